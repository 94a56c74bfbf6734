// TdlgVerifyModule: the Build Module window. One run (button "Build") walks the module open in the
// work folder and, by its filter boxes, in this fixed order
//   gathers unused candidates -> looks for missing resources -> compiles and recomputes ->
//   spell-checks the files -> visits every area once (the per-area halves of those checks) ->
//   reports the unused survivors,
// and lists every finding as one line of lbResults with a VerifyReport that a double click
// follows to the editor that fixes it. Every line is also posted to the message queue. The compile
// pass is the only part of a run that writes into the work folder.
//
// The filter rule: a check of a group runs when the group's master box is checked and either
// xbAdvanced is off or the check's own box is checked.
//
// The options live in section "Build Module" of the editor's ini file; a window made without
// KeepSettings (the quiet run before saving) neither reads nor writes them.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/qdtobjectdependencies.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CResGFF;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;
class TArea;
class TdlgProgress;
class TGITFile;
class TIFO;
class TMessageQueue;
struct CResGFFStructRef;

namespace qdv::forms {
struct LocalizeRow;
}

// One result line's record. Kind 0 unused resource, 1 missing resource or module-level problem,
// 2 compile or spelling error. Index is the placed object's position in its area's list of that
// kind, -1 when the finding is not about a placed object.
struct VerifyReport {
    VerifyReport(uint8_t a_nKind, const CTavString& a_sName, int32_t a_nResType)
        : Kind(a_nKind), Name(a_sName), ResType(a_nResType)
    {
    }
    uint8_t Kind = 0;
    CTavString Name;
    int32_t ResType = 0;
    int32_t Index = -1;
};

// The structure check of the spell check: the localized texts of the structure (labels holding
// "Name" skipped, texts equal to their talk-table entry skipped), its structures and its lists
// ("VarTable" skipped) in stored order. True when no text was misspelled; false at the first one,
// and false when the structures nest deeper than any real file does, or when one structure is
// reached twice (it refers back to itself, or two parents share it).
using TSpellChecker = std::function<bool(const CTavString& a_sText)>;  // true: misspelled
bool SpellCheckStructure(CResGFF& r_gff, const CResGFFStructRef& a_struct, const TSpellChecker& a_misspelled);
inline constexpr int kSpellCheckMaxDepth = 64;

class TdlgVerifyModule : public QDialog {
public:
    // a_pModuleInfo: the module info of the open module (its GFF is the one the spell check reads).
    TdlgVerifyModule(QWidget* a_pOwner, bool a_bKeepSettings, TIFO* a_pModuleInfo);
    ~TdlgVerifyModule() override;

    static const qdv::forms::LocalizeRow kCaptions[];
    static const int kCaptionRows;
    static constexpr const char* kSection = "Build Module";
    // The client size of the designed form.
    static constexpr int kDesignWidth = 542;
    static constexpr int kDesignHeight = 559;

    // Quiet: runs at once without modality and hides again; otherwise shows modally and builds
    // right after it appears. Both buttons are disabled meanwhile. Answers LastRunClean.
    bool Execute(bool a_bQuiet);
    void actVerifyExecute();
    void actEnableFiltersExecute();
    void actSetAdvancedPanelExecute();
    void lbResultsDblClick();
    void actExportExecute();
    void FormShow();
    void FormDestroy();

    // The filters as the passes consult them.
    bool FilterOn(const QCheckBox* a_pMaster, const QCheckBox* a_pBox) const;
    bool UnusedConversationsOn() const;
    bool UnusedScriptsOn() const;
    bool UnusedBlueprintsOn() const;
    bool MissingAreasOn() const;
    bool MissingConversationsOn() const;
    // The nine blueprint kinds in walking order: creatures, doors, encounters, items, placeables,
    // sounds, stores, triggers, waypoints.
    bool MissingKindOn(int a_nKind) const;
    bool CompileScriptsOn() const;
    bool CompileItemsOn() const;
    bool CompileCreaturesOn() const;
    bool CompileEncountersOn() const;
    bool CompilePalettesOn() const;
    bool SpellAreasOn() const;
    bool SpellConversationsOn() const;
    bool SpellBlueprintsOn() const;
    // The kind's own box (a blueprint resource type), for files with the blueprints filter and
    // for placed objects with the areas filter.
    bool SpellKindBoxOn(int32_t a_nResType) const;

    // The lines and their records (null for a plain line).
    int ResultCount() const;
    QString ResultText(int a_nRow) const;
    const VerifyReport* ResultReport(int a_nRow) const;
    // Adds a line with its record (null: a plain line) and posts the text.
    void AddResult(const CTavString& a_sText, std::unique_ptr<VerifyReport> a_pReport);
    void ClearResults();

    // The ini file of the options: the program's own, beside it.
    static std::string OptionsFile();
    void ReadOptions();
    void WriteOptions();

    // The passes (each sees the progress window's Cancel).
    void GatherUnused();
    void RemoveUnusedInArea(TGITFile& r_git);
    void ReportUnused(bool a_bReport);
    void MissingPass();
    void MissingAreaCheck(const CResRef& a_cArea);
    void ReportNewMissing();
    void ClearMissing();
    void CompilePass();
    void CompileScripts();
    void RecomputeBlueprints(int32_t a_nResType);
    bool RecomputeInstances(TGITFile& r_git);
    void SpellCheckFiles();
    bool SpellCheckArea(const CResRef& a_cArea);
    // The per-area step over one area's instance lists; answers whether the area changed.
    bool AreaStep(TGITFile& r_git, bool& r_bStop);
    void AreaPass();
    bool Cancelled() const;

    // How a double click reaches the editors; the defaults call the editor's entry points, tests
    // replace them.
    struct Openers {
        std::function<void(QWidget*, const CTavString&, bool)> editScript;
        std::function<void(const CTavString&)> areaProperties;
        std::function<void()> moduleProperties;
        std::function<void(const CTavString&)> conversation;
        std::function<void()> journal;
        std::function<void(int32_t, const CTavString&)> selectBlueprint;
        // Opens the area in the area view and selects the placed object; false when it could not.
        std::function<bool(const CTavString&, int32_t, int32_t)> selectInstance;
        // The resref of the area open in the area view; empty when none.
        std::function<CTavString()> openArea;
        // Closes the area view, asking to save a modified area; false when the user kept it open.
        std::function<bool()> closeAreaView;
    };
    Openers Open;

    // Controls of the form.
    QGroupBox* gbFilter = nullptr;
    QWidget* pAdvanced = nullptr;
    QCheckBox* xbAdvanced = nullptr;
    QGroupBox* gbResults = nullptr;
    QListWidget* lbResults = nullptr;
    QWidget* pBase = nullptr;
    QPushButton* bVerify = nullptr;
    QPushButton* bDone = nullptr;
    QWidget* pSpellCheck = nullptr;
    QLabel* lMissingBlueprints = nullptr;
    QMenu* pmResults = nullptr;
    QAction* actVerify = nullptr;
    QAction* actEnableFilters = nullptr;
    QAction* actSetAdvancedPanel = nullptr;
    QAction* actExport = nullptr;

    QCheckBox* xbUnused = nullptr;
    QCheckBox* xbUnusedScripts = nullptr;
    QCheckBox* xbUnusedConversations = nullptr;
    QCheckBox* xbUnusedBlueprints = nullptr;
    QCheckBox* xbMissing = nullptr;
    QCheckBox* xbMissingAreas = nullptr;
    QCheckBox* xbMissingConversations = nullptr;
    QCheckBox* xbMissingCreatures = nullptr;
    QCheckBox* xbMissingDoors = nullptr;
    QCheckBox* xbMissingEncounters = nullptr;
    QCheckBox* xbMissingItems = nullptr;
    QCheckBox* xbMissingPlaceables = nullptr;
    QCheckBox* xbMissingSounds = nullptr;
    QCheckBox* xbMissingStores = nullptr;
    QCheckBox* xbMissingTriggers = nullptr;
    QCheckBox* xbMissingWaypoints = nullptr;
    QCheckBox* xbCompile = nullptr;
    QCheckBox* xbCompileScripts = nullptr;
    QCheckBox* xbCompileCreatureCR = nullptr;
    QCheckBox* xbCompileEncounter = nullptr;
    QCheckBox* xbCompilePalettes = nullptr;
    QCheckBox* xbSpellCheck = nullptr;
    QCheckBox* xbSpellCheckAreas = nullptr;
    QCheckBox* xbSpellCheckConversations = nullptr;
    QCheckBox* xbSpellCheckBlueprints = nullptr;
    QCheckBox* xbSpellCheckCreatures = nullptr;
    QCheckBox* xbSpellCheckDoors = nullptr;
    QCheckBox* xbSpellCheckEncounters = nullptr;
    QCheckBox* xbSpellCheckItems = nullptr;
    QCheckBox* xbSpellCheckPlaceables = nullptr;
    QCheckBox* xbSpellCheckSounds = nullptr;
    QCheckBox* xbSpellCheckStores = nullptr;
    QCheckBox* xbSpellCheckTriggers = nullptr;
    QCheckBox* xbSpellCheckWaypoints = nullptr;

    // Every filter box with its ini key, in the table's order (xbAdvanced last).
    struct FilterBox {
        QCheckBox* m_pBox;
        const char* m_pKey;
    };
    std::vector<FilterBox> FilterBoxes() const;

    TIFO* ModuleInfo = nullptr;
    TQDObjectDependencies Dependencies;
    TQDResourceNameList FoundResources;
    TQDMissingList MissingRecords;
    size_t MissingReported = 0;
    CTavString AreaDisplayName;
    CTavString AreaResRef;
    bool LastRunClean = false;
    bool KeepSettings = false;
    bool BuildOnShow = false;
    std::unique_ptr<TdlgProgress> Progress;
    // The queue the lines are posted to: the main window's when there is one.
    TMessageQueue* Messages = nullptr;
    // Called after each area's step (tests cancel there).
    std::function<void()> AfterAreaStep;
    // Areas whose instance files the per-area pass could not handle (their files stay as they
    // were).
    QStringList FailedAreas;

protected:
    void showEvent(QShowEvent* a_pEvent) override;

private:
    struct UnusedLists;
    void CreateForm();
    QCheckBox* AddBox(QWidget* a_pParent, const char* a_pName, const char* a_pCaption, bool a_bChecked, int a_nTag);
    void ProcessMessages();
    // True at most every kProgressPaceMs: the long loops show their item then.
    bool ProgressDue();
    static constexpr qint64 kProgressPaceMs = 50;
    void StrikeOff(QStringList* a_pList, const CResRef& a_cName);
    void StrikeScriptsOfArea(TGITFile& r_git);

    std::unique_ptr<UnusedLists> m_pUnused;
    std::vector<std::unique_ptr<VerifyReport>> m_reports;
    bool m_bShowing = false;
    QElapsedTimer m_progressClock;
};
