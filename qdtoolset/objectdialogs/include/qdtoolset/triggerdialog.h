// TdlgTriggerEdit: the modal "Trigger Properties" sheet. It edits a trigger blueprint (mode 0, or
// mode 1: a new blueprint, copied from one or made from a placed trigger) or one or several
// triggers placed in the open area.
//
// Kinds: the type combo lists 1082 (area transition), 1076 (generic) and 1663 (trap); a trigger's
// "Type" is 1 for the first, 2 for the last and 0 otherwise (also with nothing selected). The kind
// decides the pages and the cursor: a transition has cursor 1 and no faction, a trap shows the
// "Trap" page and has cursor 0, a generic trigger has a cursor only while it has an OnClick
// script (item 2 when it was on 0).
//
// Placed triggers: a field shows only where all triggers agree; OK writes only what the author
// set (a typed edit, a selected item, a check box that is not grey, a touched script, a number
// field the triggers agreed on or the author typed into), decided once before any trigger is
// written. An empty name is never written; variables are edited only with one trigger.
//
// A blueprint is written into the module's work folder as resref + ".UTT" after the resref
// checks; a write that did not reach the disk is reported and keeps the sheet open.
#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "lumarin/lumarin.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class NumberEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QWidget;
class TdlgPaletteChooser;
class TfrmTrap;
class TGITFile;
class TQDScriptVariableTable;
class TQDTLocEdit;
class TQDTrigger;
class TQDTriggerInstance;
class TQDTriggerTemplate;

class TdlgTriggerEdit : public QDialog {
public:
    static constexpr int32_t kResType = 2032;
    static constexpr int32_t kOldResType = 2031;
    static constexpr int kTriggerPalette = 15;
    static constexpr int kCursorItemHeight = 33;
    // The script-change marks: the five event combos, then the trap frame's two.
    enum Script { kOnClick, kOnEnter, kOnExit, kOnHeartbeat, kOnUserDefine, kOnDisarm, kOnTrapTriggered, kMarks };
    static constexpr int kEventScripts = 5;

    // a_nMode 0 edits the blueprint or the placed triggers, 1 makes a new blueprint. a_cResRef: the
    // blueprint, or the first placed trigger's blueprint. a_sAreaName is shown nowhere.
    TdlgTriggerEdit(QWidget* a_pOwner, int a_nMode, TQDTriggerInstance* a_pInstance, const CResRef& a_cResRef,
                    const CTavString& a_sAreaName, LumContext* a_pSharedContext);
    ~TdlgTriggerEdit() override;

    // Set-up by the callers.
    void SetFolder(const CTavString& a_sFolder);
    // "Update instances in current area" works on this file; the sheet edits only the triggers it
    // was given.
    void SetAreaFile(TGITFile* a_pFile);
    void AddInstance(TQDTriggerInstance* a_pInstance);
    void SetTriggerData(const TQDTrigger& a_trigger);
    void SetPaletteId(uint8_t a_nCategory);
    bool InstancesUpdated() const { return m_bInstancesUpdated; }

    // Results after OK.
    const CResRef& CurrentResRef() const { return m_cResRef; }
    uint8_t PaletteId() const { return m_nPaletteId; }
    const CTavLocString& LocalizedName() const;
    const TQDTriggerTemplate* Blueprint() const { return m_pBlueprint.get(); }
    int16_t PortraitId() const { return m_nPortraitId; }
    int32_t LoadScreenId() const { return m_nLoadScreenId; }

    // The kind of a type item (by list index; -1 or out of range: generic).
    int32_t KindOfItem(int a_nIndex) const;
    int32_t SelectedKind() const;
    void SelectKind(int32_t a_nKind);
    CResRef MakeCopyResRef(const CResRef& a_cResRef) const;

    // FormShow fills the lists and shows the data; ShowModal runs it modally (1 OK, 0 otherwise).
    void FormShow();
    int ShowModal();
    void FillLists();
    void FillTypes();
    void FillCursors();
    void FillFactions();
    void ClearControls();
    void ShowTrigger(const TQDTrigger& a_trigger);
    void WriteTrigger(TQDTrigger& r_trigger) const;
    void ShowInstances();
    void WriteInstances();
    void UpdateControlStates();
    bool Validate();
    bool SaveBlueprint();

    // Scripts.
    void SetScriptLists(const QStringList& a_names);
    void FillScriptLists();
    void MarkScriptChanged(QComboBox* a_pCombo);
    bool AnyScriptChanged() const;
    bool IsScriptMarked(int a_nScript) const { return m_aMarks[static_cast<size_t>(a_nScript)]; }
    QComboBox* ScriptCombo(int a_nScript) const;
    // The script set read from and written to a named file (what the buttons do after their dialog).
    void LoadScriptSet(const QString& a_sFile);
    bool SaveScriptSet(const QString& a_sFile);

    // Handlers.
    void bOkClick();
    void bCancelClick();
    void cbTriggerTypeChange();
    void cbAutoComplete(QComboBox* a_pCombo);
    void cbOnClickChange();
    void bBrowseClick(int a_nScript);
    void bEditClick(int a_nScript);
    void bEditOnClickClick();
    void bLoadScriptSetClick();
    void bSaveScriptSetClick();
    void bSetupAreaTransitionClick();
    void bBrowseAreaTransitionBitmapClick();
    void bPortraitSelectClick();
    void bPaletteCategoryClick();
    void bUpdateInstancesInAreaClick();
    void bVariablesEditClick();
    void rbLinkedToClick();
    void eTemplateNameChange();

    // The cursor pictures in item order (item 0 has none).
    const std::vector<QImage>& CursorPictures() const { return m_cursorPictures; }
    NumberEdit* HighlightHeight = nullptr;

    QStatusBar* sbStatus = nullptr;
    QLabel* stStatusNote = nullptr;
    QLabel* stStatusRight = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsProperties = nullptr;
    QWidget* tsAreaTransition = nullptr;
    QWidget* tsTrap = nullptr;
    QWidget* tsEvents = nullptr;
    QWidget* tsAdvanced = nullptr;
    QWidget* tsComments = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    QLabel* stDisplayName = nullptr;
    QLineEdit* eDisplayName = nullptr;
    QPushButton* bDisplayName = nullptr;
    QLabel* stTag = nullptr;
    QLineEdit* eTag = nullptr;
    QLabel* stPaletteCategory = nullptr;
    QLineEdit* ePaletteCategory = nullptr;
    QPushButton* bPaletteCategory = nullptr;
    QLabel* stTriggerType = nullptr;
    QComboBox* cbTriggerType = nullptr;
    QLabel* stLinkedTo = nullptr;
    QLineEdit* eLinkedTo = nullptr;
    QLabel* stLinkedToFlags = nullptr;
    QRadioButton* rbLinkedToWaypoint = nullptr;
    QRadioButton* rbLinkedToDoor = nullptr;
    QRadioButton* rbLinkedToNothing = nullptr;
    QPushButton* bSetupAreaTransition = nullptr;
    QLabel* stLoadingScreen = nullptr;
    QLineEdit* eLoadScreen = nullptr;
    QPushButton* bBrowseAreaTransitionBitmap = nullptr;
    QLabel* stPartyRequired = nullptr;
    QCheckBox* xbPartyRequired = nullptr;
    TfrmTrap* TrapFrame = nullptr;
    std::array<QLabel*, kEventScripts> stScripts{};
    std::array<QComboBox*, kEventScripts> cbScripts{};
    std::array<QPushButton*, kEventScripts> bBrowseScripts{};
    std::array<QPushButton*, kEventScripts> bEditScripts{};
    QPushButton* bLoadScriptSet = nullptr;
    QPushButton* bSaveScriptSet = nullptr;
    QLabel* stTemplateName = nullptr;
    QLineEdit* eTemplateName = nullptr;
    QLabel* stBelongsToFaction = nullptr;
    QComboBox* cbFaction = nullptr;
    QLabel* stAutoRemoveKeyTitle = nullptr;
    QCheckBox* xbAutoRemoveKey = nullptr;
    QLabel* stKeyName = nullptr;
    QLineEdit* eKeyName = nullptr;
    QLabel* stCursor = nullptr;
    QComboBox* cbCursor = nullptr;
    QLabel* stPortrait = nullptr;
    QLabel* imgPortrait = nullptr;
    QLineEdit* ePortrait = nullptr;
    QPushButton* bPortraitSelect = nullptr;
    QLabel* stHighlightHeight = nullptr;
    QLineEdit* eHighlightHeight = nullptr;
    QSpinBox* udHighlightHeight = nullptr;
    QPushButton* bUpdateInstancesInArea = nullptr;
    QLabel* stVariables = nullptr;
    QPushButton* bVariablesEdit = nullptr;
    QPlainTextEdit* mComments = nullptr;

private:
    void BuildControls();
    QWidget* BuildEventsPage();
    void LoadBlueprint();
    void Refuse(int32_t a_nText, int32_t a_nCaption);
    void SetPageVisible(QWidget* a_pPage, bool a_bVisible);
    void CheckLinkKind(int a_nKind);
    int LinkKindChecked() const;
    void ShowLoadScreen(int32_t a_nId);
    void ShowPortrait(int32_t a_nId);
    void SelectCursor(int a_nIndex);
    void SelectFaction(uint32_t a_nId);
    void RefillScripts();
    bool IsNewBlueprint() const { return m_nMode == 1 && !m_bInstance; }
    // Keeps the edit's user-modified flag across a rewrite of its text.
    static void ValidateKeepingModified(QLineEdit* a_pEdit, bool a_bTag);

    int m_nMode = 0;
    bool m_bInstance = false;
    LumContext* m_pSharedContext = nullptr;
    TQDTriggerInstance* m_pGivenInstance = nullptr;
    std::vector<TQDTriggerInstance*> m_instances;
    std::unique_ptr<TQDTriggerInstance> m_pWorkingCopy;
    std::unique_ptr<TQDTriggerTemplate> m_pBlueprint;
    CResRef m_cResRef;
    CTavString m_sFolder;
    TGITFile* m_pGitFile = nullptr;
    uint8_t m_nPaletteId = 255;
    int16_t m_nPortraitId = -1;
    int32_t m_nLoadScreenId = -1;
    std::unique_ptr<TQDScriptVariableTable> m_pVarTable;
    std::unique_ptr<TQDTLocEdit> m_pNameEditor;
    std::unique_ptr<TdlgPaletteChooser> m_pPaletteChooser;
    std::vector<int32_t> m_typeRefs;
    std::vector<QImage> m_cursorPictures;
    std::array<bool, kMarks> m_aMarks{};
    // Whether the placed triggers agreed, when shown, on the number fields the author may leave alone.
    bool m_bHeightAgreed = true;
    bool m_bDetectDCAgreed = true;
    bool m_bDisarmDCAgreed = true;
    bool m_bShowing = false;
    bool m_bInstancesUpdated = false;
};
