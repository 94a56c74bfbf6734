// TfrmFrame: the module editor's main window. Every editor window reaches it through frmFrame; it
// owns the open module document, the palette frame and the module contents frame, and keeps the
// module's modified state, which it shows as a "*" after the window caption.
//
// Constructed bare it is an empty window (the editor's other windows are tested beside one);
// CreateForm lays out its designed contents (tool bars, panes, menus, actions and shortcuts) and
// StartUp creates the editor's application-wide objects in their fixed order; ShutDown takes them
// down again in theirs.
#pragma once

#include <QMainWindow>

#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/prompter.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CLumarinInterface;
class CQDBaseItemArray;
class CTavBase;
class CTavResMan;
class CTavSound;
class CTlkTable;
class QAction;
class QDialog;
class QKeyEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class TArea;
class TGITFile;
class TIFO;
class TQDCreature;
class TQDDoor;
class TQDEncounter;
class TQDPlaceable;
class TQDSituated;
class TQDTrigger;
class TMainClipBoard;
class TdlgAreaWizard;
class TMessageQueue;
class TModule;
class TQDTOptions;
class TQDResourceNameList;
class TdlgVerifyModule;
class TfraMainPalette;
class TfraMainInventory;
class TfrmPreview;
class TdlgProgress;
class TdlgWelcome;
class TdlgFindInstance;
class TfrmViewerArea;
class Scene;
class TQDStartPositionInstance;
class QTimer;


template <class T>
class TCommand;

namespace qdv::forms {
struct LocalizeRow;
}
namespace qdv::pakwright {
class TArchiveStream;
}
class QTreeWidget;
class QTreeWidgetItem;
class TQDTemplate;
class TdlgModuleSelect;

// What the start-up reads from outside, and where a test puts its fakes.
struct TFrameStartup {
    std::vector<std::string> arguments;  // the command line without the program name
    CTavString sProgramFolder;           // empty: the folder of the program file
    std::function<bool()> registryKeyExists;
    // Each step's name as it runs ("MessageQueue", "Preferences", ...), for tests.
    std::function<void(const char*)> trace;
    // Replaces creating the sound object: answers null when sound failed to start.
    std::function<std::unique_ptr<CTavSound>(int32_t a_n2DVoices, int32_t a_n3DVoices, const CTavString&)> createSound;
};

class TfrmFrame : public QMainWindow {
public:
    explicit TfrmFrame(QWidget* a_pParent = nullptr);
    ~TfrmFrame() override;
    // The base item table read at start-up; null before and after.
    CQDBaseItemArray* BaseItems() const { return m_pBaseItems.get(); }

    // The designed window: regions, the five tool bar bands, the action list with its shortcuts,
    // the main menu, the tool bar pop-up and the file dialogs' settings. Once.
    void CreateForm();
    // The start-up steps in order. False when the editor cannot run (no talk table, no preview
    // window); the program then ends with exit code 1.
    bool StartUp(const TFrameStartup& a_startup);
    // The shutdown order, run by the program entry after the message loop.
    void ShutDown();

    // The window, its menus and actions from the main window's caption table.
    void LocalizeFrame();
    static const qdv::forms::LocalizeRow kCaptions[];
    static const int kCaptionRows;

    // The flag becomes the modified state; set, the caption gains a trailing "*" (once); cleared,
    // a caption that ends with "*" is rebuilt from the module path.
    void SetModified(bool a_bModified);
    // "Journal Editor": the journal editor, modally; OK marks the module modified.
    void actJournalEditExecute();
    // The conversation editor on the named conversation (a new one for an empty name); the name of
    // the conversation it showed last.
    void actEditorConversationExecute();
    CTavString EditConversation(const CTavString& a_sName);
    // "Build Module": the Build Module window with its options kept in the ini file, modally.
    void actVerifyModuleExecute();
    // A Build Module run without the ini options, quiet (the window never waits for the user) or
    // shown modally; the window stays until the next call. False when no module is open, else the
    // window's answer (true when the run found nothing).
    bool ShowBuildModule(bool a_bQuiet);
    bool IsModified() const { return m_bModified; }
    // The caption for a module path: the application title (string 7791) alone for an empty path,
    // else the title, " - " and the path's file-name part.
    void SetModuleCaption(const CTavString& a_sModulePath);
    // The script editor's report after it saved scripts: the modified state becomes the flag.
    void UpdateFromModuleScriptEditor(bool a_bModified);
    // A module script's or conversation's deletion (from the contents tree or the resource
    // dialog): Yes of a Yes/No/Cancel question first empties every reference to it in the module
    // (No keeps them), then its files leave the work folder (a script's source, byte code and
    // debug information; a missing one is no error). True when it was deleted; false for a name
    // that is no plain resource name, one the work folder does not hold, or Cancel.
    bool DeleteScript(QWidget* a_pOwner, const CTavString& a_sResRef);
    bool DeleteConversation(QWidget* a_pOwner, const CTavString& a_sResRef);

    // The one-time start-up work, from the first resize: the module named last on the command
    // line, else (no arguments at all) the welcome dialog.
    void FirstShow();
    // Set, it takes the path in place of opening it (tests of the callers: command line, drop,
    // welcome dialog).
    std::function<void(const CTavString&)> OpenModuleHandler;
    // Closes the open module (asking), checks the path's length, the file, the free space, locks
    // the archive (asking when another program holds it) and unpacks it; every failure is
    // reported and leaves no module open.
    void OpenModule(const CTavString& a_sPath);
    // The MODULES folder, the path's base name and ".mod" fit in 260 characters; else a warning.
    bool CheckModulePathLength(const CTavString& a_sPath);
    // A new module (the module wizard's), named when a name is given: the open one closed without
    // asking, a new one with its work folder and module info opened in its place. False when none
    // could be made.
    bool NewModule(const CTavString& a_sName = CTavString());
    // After a load: the hak question, the haks, the panes and the module commands.
    void ModuleOpened();
    void LoadModuleHaks();
    // The resource manager's view of the module's files: every cached resource released, the work
    // folder's and the haks' key tables rebuilt (haks last to first) and the hak list opened
    // anew; the haks that could not be opened are added to a_pRefused.
    void RefreshModuleResources(TdlgProgress& r_progress, std::vector<CTavString>* a_pRefused);
    void actNewExecute();
    void actOpenExecute();
    void actSaveAsExecute();
    // A copy of the archive as "<name>.BackupMod" beside it; on failure the user retries, goes
    // on without one (true) or cancels (false).
    bool BackupModuleFile(const CTavString& a_sPath);
    // The instance updater's reports: the module, or the open area, changed.
    void UpdateFromInstanceUpdaterModule();
    void UpdateFromInstanceUpdaterArea();
    // The free space of the folder holding the path (tests replace the file system's answer);
    // false when it is not known, which never stops an open.
    std::function<bool(const std::string&, uint64_t&)> FreeSpaceOf;
    // How the module chooser is run (true on OK); tests replace it.
    std::function<bool(TdlgModuleSelect&)> ModuleSelectRunner;
    // Whether the archive of the open module is locked for writing by this editor.
    bool ModuleFileLocked() const;

    // Blueprints from the palette: the property dialog of the node's blueprint (or of a copy of it
    // when a_bCopy), only while an area is open; the dialog's modal result (1 OK), 0 when none
    // was shown.
    int EditBlueprint(QTreeWidgetItem* a_pNode, bool a_bCopy, bool a_bHideUpdateButton);
    // The blueprint the area view places (resource type and name), shown in the preview; a null
    // reference clears it.
    void SetPlacementBlueprint(int32_t a_nResType, const CResRef* a_pResRef);
    QTreeWidget* GetActivePaletteTree() const;
    // The blueprint object the area view places; null when none.
    TQDTemplate* PlacementTemplate() const { return m_pPlacementTemplate.get(); }
    // How a blueprint dialog is run (its modal result); tests replace it.
    std::function<int(QDialog&)> BlueprintDialogRunner;

    // Test Module: saves first when asked, then starts the game client on the module's name.
    void miTestModuleClick();
    // Starts "qdclient" of ClientFolder with "+TestNewModule" and the name (one argument),
    // without waiting; the process id of the last start (0 when it failed).
    void TestModule(const CTavString& a_sModuleName);
    int LastClientPid = 0;
    // The editor's program folder, where the client program lies; set at start-up.
    std::string ClientFolder;
    // Save To Savegame: the module's scripts, conversations and blueprints into a saved game.
    void actSaveToSavegameExecute();
    // Copies the files of a folder matching the pattern (ignoring case) into the other folder
    // under their names, replacing files there; a failed copy is skipped.
    void CopyWorkFiles(const std::string& a_sSource, const std::string& a_sTarget, const char* a_pPattern);
    void actVerifyAreaExecute();
    void actShowAreaStatsExecute();
    // The help hook: a context help request (command 1) shows that topic in the help window,
    // made when none exists; other commands do nothing. Always handled, and never calls the
    // system's help.
    bool ApplicationHelp(uint16_t a_nCommand, int32_t a_nData, bool& r_bCallHelp);
    // How the welcome dialog is run (its modal result); tests replace it.
    std::function<int(TdlgWelcome&)> WelcomeRunner;

    // The window's layout from the preferences: placement, panes, the five tool bars, the sound
    // preview switches and the text language. At start-up and after the preferences dialog.
    void ApplyLayoutOptions();
    // The layout back into the preferences, which are then saved.
    void SaveLayoutOptions();
    // The sound preview switches from the preferences.
    void ApplyPreviewOptions();
    // Check marks from what is shown.
    void UpdatePaneActions();
    void UpdateToolbarActions();
    // The tool bar bands in the preferences' order (File, Display, SelectionMode, Filters, Preview);
    // null past the last.
    QToolBar* Band(int a_nIndex) const;

    // Recent files: an existing file goes to the front of the list (once); each change of the
    // list rebuilds the File menu's recent-file items between Export's separator and Exit.
    void AddRecentFile(const CTavString& a_sPath);
    void slMRUListChange();
    // A recent-file item: its caption names the module, "&&" standing for "&".
    void miMRUFileClick(QAction* a_pItem);

    // Closing the module, asking first when it is modified; with no module it resets every
    // command to the no-module state. The result is CloseAccepted.
    void actCloseExecute();
    void CloseModule(bool a_bAsk);
    bool CloseAccepted = true;
    void EnableModuleCommands();
    void DisableModuleCommands();
    void FreeModule();
    void HidePalettePane();
    // Closes the open area view (none open: true at once); a modified area is saved first, after
    // asking when a_bAsk is set. False when the user kept the view open.
    bool CloseArea(bool a_bAsk);
    // After the hak paks changed: the rule tables, the resource manager's view of its files, the
    // open module's hak resource lists and the base items are read again, under a progress window.
    void ReloadGameData();
    // Set, it answers ShowBuildModule in place of the window (tests of its callers).
    std::function<bool(bool)> BuildModuleHandler;
    // "Module Properties": the module properties dialog; OK takes the entry area from it and
    // marks the module modified.
    void miViewPropertiesClick();
    // A selection mode chosen (the sender: sbModeTerrain, sbModeObject or their actions): the
    // buttons and menu items agree, the area view drops what is half drawn and its selection and
    // selects terrain or objects, and the contents tree loses its selection.
    void sbModeChange(QObject* a_pSender);
    // Status bar panel 1: the hint of selection mode 1 or 2; nothing for any other.
    void SetStatusHint(int a_nMode);
    void EnableDrawFilterButtons(bool a_bEnable);
    void EnablePreviewCommands(bool a_bEnable);
    void EnableSelectModeButtons(bool a_bEnable);
    void EnableBlueprintWizards(bool a_bEnable);

    // The texture quality of the game's settings ("qdv.ini" [Display Options] "TexturePack"), or
    // the preferences' own: the engine's texture-pack archives and texture budget. Once, at
    // start-up.
    void ApplyTexturePack();
    // The engine interface of the 3D views; null before start-up.
    CLumarinInterface* EngineInterface() const { return m_pLumarin.get(); }

    // The idle routine: while the application is active the engine clock advances and the
    // visible views are drawn, and the idle call comes back at once (r_bDone false); inactive,
    // the editor sleeps until the next activation (r_bDone true).
    void RestoreIdleHandler();
    void RemoveIdleHandler();
    void IdleRender(bool& r_bDone);
    bool IdleHandlerInstalled() const;
    // Idle calls that ran while active, for tests.
    int IdleRenders = 0;

    // The work folder "temp0" in the modules folder: true when a module may be opened or created.
    // A module left over there may be taken up again or deleted; other files are deleted on
    // request.
    bool CheckWorkFolder();
    bool RecoverWorkFolder();
    // The native path of the work folder.
    std::string WorkFolderPath() const;

    // The file dialogs that the import, export and save-to-savegame commands show.
    qdv::forms::FileRequest dlgOpenImport;
    qdv::forms::FileRequest dlgSaveExport;
    qdv::forms::FileRequest sdSaveToSavegame;

    // Pane and tool bar commands.
    void actShowPaneModuleContentsExecute();
    void actShowPaneMessageLogExecute();
    void actShowPaneVisualCameraControlsExecute();
    void actShowPanePaletteExecute();
    void actShowPaneToolbarExecute();
    void ShowToolbarExecute(int a_nIndex);

    // The image lists: 16 by 16 for the menus, the actions and four tool bars, 32 by 16 for the
    // selection modes; an image's index is its place.
    std::vector<QIcon> ilFrame;
    std::vector<QIcon> ilObjectMode;

    // The module's start location: its area, and moving it (area, orientation scalar first,
    // position in metres) into the module info and the start marker; the module is then modified.
    CResRef GetStartAreaResRef() const;
    void SetStartLocation(const CResRef& a_cArea, const Quaternion& a_qOrientation, const Vector& a_vPosition);
    // The start marker, kept only while the start location lies in the open area; the main window
    // owns it (StartPosition points at it).
    TQDStartPositionInstance* StartPosition = nullptr;
    // The one marker: an old one is destroyed before the new one is made.
    TQDStartPositionInstance* MakeStartPosition(Scene* a_pScene, const Quaternion& a_qOrientation,
                                                const Vector& a_vPosition);
    void DestroyStartPosition();
    // The area properties of an area of the module: the open area view's own dialog, or for an area
    // that is not open the dialog over its files, which OK saves.
    void EditAreaProperties(const CResRef& a_cArea);
    // The main window's Resize Area and Rotate Area on the open area view.
    void actAreaResizeExecute();
    void actAreaRotateExecute();

    // The open area's view; null when no area is open.
    TfrmViewerArea* AreaView = nullptr;
    // Destroys the open area's view (it asks nothing), then makes a new one, bound to this window
    // and embedded in the area pane.
    TfrmViewerArea* CreateAreaView();
    void CloseAreaView();
    // Opens the module's area of that name in a new view; false (and no view) when it cannot be
    // read.
    bool OpenArea(const CResRef& a_cArea);
    // Saves the module into its archive (asking for a name when it has none, with a backup when
    // the preferences ask, the open area and the palettes first); false when nothing was saved.
    bool SaveModule();
    TMessageQueue* MessageQueue() const { return m_pMessageQueue.get(); }
    TMainClipBoard* ClipBoard() const { return m_pClipBoard.get(); }
    // The floating preview window (none before the window made it).
    TfrmPreview* Preview() const;
    // "Goto Start Location": the start area opened (unless it is open) and the camera over the
    // start location.
    void GotoStartLocation();
    // The window's key events go to the open area view (false when there is none).
    bool ForwardKeyToAreaView(QKeyEvent* a_pEvent);
    // The find dialog of the application-lifetime windows.
    TdlgFindInstance* FindDialog = nullptr;
    // The resource name the area view places; empty when none.
    CTavString PlacementBlueprint;

    // ---- Deleting a conversation or a script ----
    // Each cleaner empties the object's fields that name the resource (any case) and answers
    // whether it changed anything. Doors and placeables clear the scripts they share first.
    static bool ClearCreatureConversation(TQDCreature& r_creature, const CTavString& a_sName);
    static bool ClearSituatedConversation(TQDSituated& r_object, const CTavString& a_sName);
    static bool ClearCreatureScripts(TQDCreature& r_creature, const CTavString& a_sName);
    static bool ClearSituatedScripts(TQDSituated& r_object, const CTavString& a_sName);
    static bool ClearDoorScripts(TQDDoor& r_door, const CTavString& a_sName);
    static bool ClearPlaceableScripts(TQDPlaceable& r_placeable, const CTavString& a_sName);
    static bool ClearTriggerScripts(TQDTrigger& r_trigger, const CTavString& a_sName);
    static bool ClearEncounterScripts(TQDEncounter& r_encounter, const CTavString& a_sName);
    static bool ClearModuleScripts(TIFO& r_info, const CTavString& a_sName);
    static bool ClearAreaScripts(TArea& r_area, const CTavString& a_sName);
    // Every area the resource manager knows: the open one is changed and marked modified, one of
    // the work folder is loaded, cleaned and saved at once.
    void ClearScriptInAreas(const CTavString& a_sName);
    // Passes of TGITFile::ProcessGitFiles; the data is the name. True when the file changed.
    static bool ClearConversationInInstances(void* a_pData, TGITFile* a_pFile, QStringList* a_pList, bool* r_pStop);
    static bool ClearScriptInInstances(void* a_pData, TGITFile* a_pFile, QStringList* a_pList, bool* r_pStop);
    // The blueprint files of the work folder, each written back only when it changed.
    static void ClearConversationInBlueprints(const CTavString& a_sName);
    static void ClearScriptInBlueprints(const CTavString& a_sName);
    // One conversation of the work folder: its end scripts and every node's script and condition.
    static bool ClearConversationScripts(const CTavString& a_sConversation, const CTavString& a_sScript);
    static void ClearScriptsInConversations(const CTavString& a_sName);

    // ---- Object filters, view commands and the window's layout ----
    // A filter button's state into the area view; with no area open the button springs back.
    void sbDrawModeChange(QObject* a_pSender);
    // A filter menu item: its check mark flips, its button follows and is applied.
    void miFilterClick(const char* a_pItem);
    // The menu's check marks from the buttons, as the Object Filters menu opens.
    void miObjectFiltersClick();
    void SetAllDrawFilters(bool a_bDown);
    // A palette node chosen for placing, by the area view's placement kind (3 creatures, 5
    // encounters, 6 items, 7 triggers, 8 waypoints, 9 sounds, 11 placeables, 12 doors, 13 stores).
    void PaletteNodeSelected(uint8_t a_nPlacementKind, QTreeWidgetItem* a_pNode);
    void actViewFullScreenExecute();
    void actShowPreviewWindowExecute();
    // The product's website in the desktop's browser; only a fixed http or https address.
    void miHelpAVWebClick();
    static const char* const kWebsiteAddress;
    // Set (by the preferences), it is opened in place of the fixed address.
    std::string WebsiteAddress;
    void sbFrameResize();

    // ---- Areas from the main window ----
    // Yes/No/Cancel before a modified area closes; Yes/No before the start area replaces another.
    qdv::forms::Answer AskSaveArea();
    bool AskCloseStartArea();
    // The area joins the module and gets a node in the contents tree (its answer); null, after a
    // warning, when the module refuses it.
    QTreeWidgetItem* AddAreaToModule(TArea* a_pArea, const CResRef& a_cTileSet, const CTavString& a_sName);
    // The area leaves the module after the user agreed (the open one closes without saving).
    bool DeleteArea(const CResRef& a_cArea);
    // The caption of the area's node in the contents tree; the area nodes are sorted again.
    void RenameAreaInContents(const CResRef& a_cArea, const CTavString& a_sName);
    // The area into an export package; the open area, when modified, is saved first after the
    // user agreed (No cancels the export). False when nothing was exported.
    bool ExportArea(const CResRef& a_cArea);
    // Before an export writes the chosen resources: when they hold the open, modified area, the
    // user saves it (true) or cancels the export (false). Nothing to ask: true.
    bool ConfirmExportOfOpenArea(const TQDResourceNameList* a_pResources);
    // The start marker at the module's start position and facing, when the open area holds it.
    void UpdateStartMarker();
    // The area of the contents tree's current node; empty when that is no area node.
    CResRef SelectedContentsArea() const;
    Vector GetStartPosition() const;
    Quaternion GetStartOrientation() const;
    void sbRecenterClick();
    // Import bookkeeping: an area imported over the open one is refused (false); the areas
    // imported are added to the module, or their nodes refreshed, when the import ends.
    bool CheckImportedResource(const CTavString& a_sName);
    void FinishImport();
    bool AddImportedArea(const CTavString& a_sResRef);
    void actAreaImportExecute();
    void actFileImportExecute();
    // The import of the window's commands (type, 9997 for any); tests replace it.
    std::function<bool(int32_t)> ImportRunner;
    // The names of the import under way, each with whether its area was in the work folder before.
    std::unique_ptr<std::vector<std::pair<CTavString, bool>>> ImportList;

    // ---- Blueprint delete, copy, cut and paste ----
    void actTemplateDeleteExecute();
    // The display name of a blueprint of the kind of the type; empty when it cannot be read.
    static CTavString GetBlueprintName(int32_t a_nResType, const CResRef& a_cResRef);
    // Each acts on the given view, the open area's when none is given.
    void actCopyExecute(TfrmViewerArea* a_pView = nullptr);
    void actCutExecute(TfrmViewerArea* a_pView = nullptr);
    void actPasteExecute(TfrmViewerArea* a_pView = nullptr);
    // Deep copies of the view's selected objects (doors stay) into the clipboard, in selection order.
    void CopySelectionToClipboard(TfrmViewerArea* a_pView = nullptr);
    // The middle of the bounding box of the copied objects' positions; (0, 0, 0) for none. The
    // area view anchors a paste there, from the main window's clipboard or its own.
    static Vector GetClipboardCentre(const TMainClipBoard* a_pClipBoard);
    // The palette's Update Instances: the instances placed from the blueprint take its data, in the
    // open area or in every area as the user answers.
    void UpdateInstancesFromBlueprint(uint32_t a_nResType, const CResRef& a_cResRef);

    // ---- Tool windows ----
    void actEditorScriptExecute();
    void miFindInstanceClick();

    // "Area Wizard": the new area joins the open module (the first one holds the start location
    // in its middle, in whole tiles), its properties dialog and the area view follow when asked.
    void actWizardAreaExecute();
    // "Module Wizard": a module left in the work folder is dealt with first; the open module is
    // closed (asking), and only when none is left the wizard makes the new one.
    void actWizardModuleExecute();
    // Set, it runs the area wizard in place of its modal loop and answers whether it ended with OK.
    std::function<bool(TdlgAreaWizard&)> AreaWizardRunner;

    // Named objects of the designed window, by their names ("actNew", "miFileExit", "sbUndo").
    QAction* Action(const char* a_pName) const;
    QWidget* Control(const char* a_pName) const;
    const std::map<std::string, QAction*>& Actions() const { return m_actions; }

    // The open module document (not owned here until the module steps open modules); null when no
    // module is open.
    TModule* Module = nullptr;
    // The path of the module archive; empty for a new, unnamed module.
    CTavString ModulePath;
    // The panes; null until the form is created.
    TfraMainPalette* fraPalettes = nullptr;
    TfraMainInventory* fraInventory = nullptr;
    QPlainTextEdit* mMessages = nullptr;
    QStatusBar* sbFrame = nullptr;
    QMenu* pmToolbars = nullptr;

    // State of the one-time work.
    bool StartupPending = false;
    bool StartupRunning = false;
    int32_t UndoDepth = 32;
    // The language of every localised text: the talk table's.
    int32_t TextLanguage = 0;
    bool SoundStarted = false;

protected:
    void changeEvent(QEvent* a_pEvent) override;
    void resizeEvent(QResizeEvent* a_pEvent) override;
    void showEvent(QShowEvent* a_pEvent) override;
    void closeEvent(QCloseEvent* a_pEvent) override;
    bool event(QEvent* a_pEvent) override;
    void dragEnterEvent(QDragEnterEvent* a_pEvent) override;
    void dropEvent(QDropEvent* a_pEvent) override;

private:
    std::unique_ptr<TQDStartPositionInstance> m_pStartPosition;
    QAction* AddAction(const char* a_pName, int a_nTag, const char* a_pCaption, const char* a_pHint = nullptr);
    QAction* AddMenuItem(QMenu* a_pMenu, const char* a_pName, int a_nTag, const char* a_pCaption);
    QAction* AddMenuItem(QMenu* a_pMenu, const char* a_pName, const char* a_pAction);
    QMenu* AddSubMenu(QMenu* a_pParent, const char* a_pName, int a_nTag, const char* a_pCaption);
    void AddMenuSeparator(QMenu* a_pMenu, int a_nTag = 74);
    QToolBar* AddBand(const char* a_pName, const char* a_pToolbar, const char* a_pCaption, int a_nTag);
    QToolButton* AddButton(QToolBar* a_pBar, const char* a_pName, int a_nTag, const char* a_pHint, bool a_bCheck);
    QToolButton* AddActionButton(QToolBar* a_pBar, const char* a_pName, const char* a_pAction);
    void CreateActions();
    // Save and Goto Start Location of the module and area documents.
    void ConnectAreaCommands();
    // The wizard menu's commands.
    void ConnectWizardCommands();
    // Filters, view and layout commands, the palette's choice of what to place and the tool windows.
    void ConnectViewCommands();
    // The area nodes of the contents tree: open on a double click; open, properties, export and
    // delete from their pop-up menu.
    void ConnectContentsCommands();
    void CreateMenus();
    void CreateToolbars();
    void CreatePanes();
    void Trace(const char* a_pStep);
    void SetUpSound(const TFrameStartup& a_startup);
    void DisplayChecks();
    void InitSpellChecker();
    void ApplicationHint(const QString& a_sHint);
    void ShowHint(QObject* a_pSource);

    void CreateImages();
    void CreateFileDialogs();
    void SetControlBarVisible(bool a_bVisible);
    bool ControlBarVisible() const { return m_bControlBarVisible; }
    int SplitterIndex(const char* a_pPane) const;
    void SetPaneWidth(const char* a_pPane, int a_nWidth);
    int PaneWidth(const char* a_pPane) const;
    void SetMessagesHeight(int a_nHeight);
    int MessagesHeight() const;
    void SetPaletteShown(bool a_bShown);
    void ApplyPaneSizes();
    void ConnectLayoutCommands();
    void ConnectModuleCommands();
    void ConnectPaletteCommands();
    // The blueprint palette's popup menu (Update Instances).
    void ConnectPalettePopup();
    void ReleaseModuleLock();
    // Shows the chooser until it gives a name that fits (true, the module path becomes it) or is
    // cancelled.
    bool AskModuleName(TdlgModuleSelect& r_chooser);

    bool m_bControlBarVisible = true;
    // What full screen hid, to be shown again when it ends.
    bool m_bFullScreenControlBar = true;
    bool m_bFullScreenContents = true;
    bool m_bFullScreenMessages = true;
    bool m_bFullScreenPalette = true;
    // The palette pane is wanted (it shows only while an area is open).
    bool m_bPalettePane = true;
    bool m_bPaneSizesPending = false;
    // Each band's own visibility, kept while the control bar is hidden.
    bool m_aBandVisible[5] = {true, true, true, true, true};
    QTimer* m_pIdleTimer = nullptr;
    std::unique_ptr<TModule> m_pRecoveredModule;
    // The area view CreateAreaView made (null when none, or when AreaView is a caller's).
    TfrmViewerArea* m_pCreatedAreaView = nullptr;
    // The module OpenModule opened or NewModule made.
    std::unique_ptr<TModule> m_pOpenedModule;
    // The open archive, held under the whole-file lock while the module is open.
    std::unique_ptr<qdv::pakwright::TArchiveStream> m_pModuleLock;
    std::unique_ptr<TQDTemplate> m_pPlacementTemplate;
    bool m_bModified = false;
    bool m_bFormCreated = false;
    bool m_bShutDown = false;
    std::map<std::string, QAction*> m_actions;
    std::map<std::string, QWidget*> m_controls;
    std::vector<std::string> m_arguments;
    std::function<void(const char*)> m_trace;
    // The editor's own ini file, "qdforge.ini" in the program folder.
    std::string m_sOptionsFile;
    // The game's "qdv.ini", whose sound options the preferences read.
    std::string m_sGameIni;
    // The designed shortcuts of Cut, Copy and Paste, given back when the window is active again.
    QKeySequence m_aSavedShortcuts[3];

    std::unique_ptr<TMessageQueue> m_pMessageQueue;
    // The window of the last ShowBuildModule.
    std::unique_ptr<TdlgVerifyModule> m_pBuildModule;
    std::unique_ptr<TQDTOptions> m_pOptions;
    std::unique_ptr<TCommand<TArea>> m_pUndo;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTlkTable;
    std::unique_ptr<CLumarinInterface> m_pLumarin;
    std::unique_ptr<CQDBaseItemArray> m_pBaseItems;
    std::unique_ptr<CTavSound> m_pSound;
    std::unique_ptr<TMainClipBoard> m_pClipBoard;
    QPointer<TfrmPreview> m_pPreview;
    // The sound settings as the sound object reported them right after it started.
    float m_fInitialBias = 1.0f;
    float m_fInitialVoice = 1.0f;
    float m_fInitialMusic = 1.0f;
    float m_fInitialEffects = 1.0f;
    int32_t m_nInitialSpeaker = 0;
    bool m_bInitialRoomEffects = true;
    float m_fInitialEffectsLevel = -1.0f;
};

// The main window while it exists; null before it is created and after it is destroyed.
extern TfrmFrame* frmFrame;
// The application title, talk-table string 7791, read at start-up.
extern CTavString ApplicationTitle;
