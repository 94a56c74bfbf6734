// TdlgScriptWizard: writes a conversation node's condition or action script from choices on
// pages, so that an author gets a working script without typing source. A form of its own (not
// a TdlgWizard): 19 pages moved between by index, two chains of pages selected by the options
// pages' check boxes, then the Done page with the script's name. Finish writes "<name>.nss" into
// the module's work folder, tells the editor about a new file and compiles it there.
//
// The pages' contents become text through scriptwizardtext.h: CollectConditionPages and
// CollectActionPages read the controls into the plain records, with every table row turned into
// its "Constant".
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/localize.h"
#include "qdtoolset/scriptwizardtext.h"
#include "tavbase/tavstring.h"

class C2DA;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

class TdlgScriptWizard : public QDialog {
public:
    enum Page {
        tsTypePage = 0,
        tsCondOptionsPage,
        tsCondAbilitiesPage,
        tsCondClassPage,
        tsCondFeatsPage,
        tsCondGenderPage,
        tsCondItemPage,
        tsCondLocalPage,
        tsCondRacePage,
        tsCondSkillPage,
        tsCondSkillCheckPage,
        tsActionRewardPage,
        tsActionLocalPage,
        tsDonePage,
        tsActionOptionsPage,
        tsActionActionsPage,
        tsCondRandomPage,
        tsActionTakePage,
        tsCondAlignmentPage,
        kPageCount
    };
    // The number an entry of the class drop-down and grid carries for "the total level".
    static constexpr int kAnyClass = -10;

    explicit TdlgScriptWizard(QWidget* a_pOwner);

    void SetFolder(const CTavString& a_sFolder) { FFolder = a_sFolder; }
    // 0 condition, 1 action: chooses the kind and presses Next; another value does nothing.
    void SetScriptKind(int a_nKind);
    CTavString GetScriptName() const;
    bool GetStartEditor() const;
    int CurrentPage() const;

    // The page Next (Back) leads to from a page, with the buttons set as on arrival.
    int NextStep(int a_nPage);
    int PrevStep(int a_nPage);
    void actNextStepExecute();
    void actPrevStepExecute();
    // False when Finish stayed open (No to the overwrite question, no module, a failed write).
    bool actFinishExecute();
    // The compiler's result of the last Finish (0: compiled), -1 before any compilation.
    int32_t LastCompileResult() const { return m_nCompileResult; }

    // The pages' state as the text builders read it.
    scriptwizard::TConditionPages CollectConditionPages() const;
    scriptwizard::TActionPages CollectActionPages() const;
    void BuildConditionScript();
    void BuildActionScript();
    const std::string& GetScript() const { return FScript; }

    // Page fillers and handlers.
    void PrepareConditionPages();
    void PrepareActionPages();
    void FillFeatLists();
    void FillSkillLists();
    void bCondClass_AddClick();
    void bCondClass_RemoveClick();
    void rbCondClass_AllowOnlyClick();
    void bCondLocal_AddClick();
    void cbCondLocal_LHandTypeChange();
    void bCondSkillCheck_AddClick();
    void bActionRewards_AddClick();
    void bAction_ItemsClick();
    void bActionLocal_AddClick();
    void cbActionLocal_LHandTypeChange();
    void actActionActionButtonPressExecute();
    void eDone_ScriptNameChange();

    // The buttons' actions.
    QAction* actPrevStep = nullptr;
    QAction* actNextStep = nullptr;
    QAction* actFinish = nullptr;

    QStackedWidget* pcSteps = nullptr;
    QPushButton *bHelp = nullptr, *bBack = nullptr, *bNext = nullptr, *bFinish = nullptr, *bCancel = nullptr;
    QWidget* tsPages[kPageCount] = {};

    QRadioButton *rbConditionScript = nullptr, *rbActionScript = nullptr;
    // Condition options, in the order of the script's sections.
    QCheckBox *xbCondOptions_Ability = nullptr, *xbCondOptions_Class = nullptr, *xbCondOptions_Feats = nullptr,
              *xbCondOptions_Gender = nullptr, *xbCondOptions_Item = nullptr, *xbCondOptions_LocalVariable = nullptr,
              *xbCondOptions_Race = nullptr, *xbCondOptions_Alignment = nullptr, *xbCondOptions_Skills = nullptr,
              *xbCondOptions_SkillCheck = nullptr, *xbCondOptions_Random = nullptr;
    // Strength, Dexterity, Constitution, Intelligence, Wisdom, Charisma.
    QCheckBox* xbCondAbility[6] = {};
    QComboBox* cbCondAbility_Operator[6] = {};
    QSpinBox* udCondAbility[6] = {};
    QComboBox* cbCondClass_Classes = nullptr;
    QPushButton *bCondClass_Add = nullptr, *bCondClass_Remove = nullptr;
    QTableWidget* sgCondClass_All = nullptr;
    QRadioButton *rbCondClass_Any = nullptr, *rbCondClass_Specific = nullptr, *rbCondClass_AllowAny = nullptr,
                 *rbCondClass_AllowOnly = nullptr;
    QSpinBox* udCondClass_Level = nullptr;
    QListWidget *lbCondFeats_All = nullptr, *lbCondFeats_Required = nullptr;
    QPushButton *bCondFeats_ToRequired = nullptr, *bCondFeats_ToAll = nullptr;
    QListWidget* lbCondGender = nullptr;
    QListWidget* lbCondItem = nullptr;
    QLineEdit* eCondItem_Tag = nullptr;
    QPushButton *bCondItem_Add = nullptr, *bCondItem_Remove = nullptr;
    QListWidget* lbCondLocal = nullptr;
    QLineEdit *eCondLocal_LHand = nullptr, *eCondLocal_RHand = nullptr;
    QComboBox *cbCondLocal_LHandType = nullptr, *cbCondLocal_Operator = nullptr, *cbCondLocal_RHandType = nullptr;
    QPushButton *bCondLocal_Add = nullptr, *bCondLocal_Remove = nullptr;
    QListWidget *lbCondRace_Player_Accept = nullptr, *lbCondRace_Other_Accept = nullptr,
                *lbCondRace_Player_Reject = nullptr, *lbCondRace_Other_Reject = nullptr;
    QPushButton *bCondRace_Player_ToAccept = nullptr, *bCondRace_Other_ToAccept = nullptr,
                *bCondRace_Player_ToReject = nullptr, *bCondRace_Other_ToReject = nullptr;
    QListWidget *lbCondSkills_All = nullptr, *lbCondSkills_Required = nullptr;
    QPushButton *bCondSkills_ToRequired = nullptr, *bCondSkills_ToAll = nullptr;
    QListWidget *lbCondSkillcheck_All = nullptr, *lbCondSkillCheck_Checks = nullptr;
    QRadioButton *rbCondSkillCheck_Easy = nullptr, *rbCondSkillCheck_Medium = nullptr, *rbCondSkillCheck_Hard = nullptr;
    QPushButton *bCondSkillCheck_Add = nullptr, *bCondSkillCheck_Remove = nullptr;
    QSpinBox *udCondRandom_1 = nullptr, *udCondRandom_2 = nullptr;
    // Good, Neutral, Evil, Lawful, Neutral, Chaotic.
    QCheckBox* xbCondAlignment[6] = {};

    QCheckBox *xbActionOptions_Rewards = nullptr, *xbActionOptions_Take = nullptr, *xbActionOptions_Variables = nullptr,
              *xbActionOptions_Actions = nullptr;
    QLineEdit *eActionRewards_Gold = nullptr, *eActionRewards_XP = nullptr, *eActionRewards_Item = nullptr;
    QCheckBox *xbActionRewards_GoldParty = nullptr, *xbActionRewards_XPParty = nullptr;
    QPushButton *bActionRewards_Items = nullptr, *bActionRewards_Add = nullptr, *bActionRewards_Remove = nullptr;
    QListWidget* lbActionRewards = nullptr;
    QLineEdit *eActionTake_Gold = nullptr, *eActionTake_XP = nullptr, *eActionTake_Item = nullptr;
    QRadioButton *rbActionTake_GoldDestroy = nullptr, *rbActionTake_GoldKeep = nullptr,
                 *rbActionTake_ItemDestroy = nullptr, *rbActionTake_ItemKeep = nullptr;
    QListWidget* lbActionTake_Item = nullptr;
    QPushButton *bActionTake_Add = nullptr, *bActionTake_Remove = nullptr;
    QComboBox *cbActionLocal_LHandType = nullptr, *cbActionLocal_RHandType = nullptr;
    QLineEdit *eActionLocal_Name = nullptr, *eActionLocal_Value = nullptr;
    QListWidget* lbActionLocal = nullptr;
    QPushButton *bActionLocal_Add = nullptr, *bActionLocal_Remove = nullptr;
    QRadioButton *rbActionActions_OpenStore = nullptr, *rbActionActions_Attack = nullptr,
                 *rbActionActions_NoAction = nullptr;
    QLabel *lActionActions_StoreTag = nullptr, *lActionActions_ModFaction = nullptr;
    QLineEdit *eActionActions_StoreTag = nullptr, *eActionActions_ModFaction = nullptr;
    QCheckBox* xbActionActions_UseAppraise = nullptr;
    QSlider* tbActionActions_ModFaction = nullptr;
    QLabel *lActionActions_BottomRange = nullptr, *lActionActions_MidRange = nullptr,
           *lActionActions_TopRange = nullptr;

    QLineEdit* eDone_ScriptName = nullptr;
    QCheckBox* xbDone_StartEditor = nullptr;

private:
    void BuildTypeAndDonePages();
    void BuildConditionPageControls();
    void BuildActionPageControls();
    QWidget* Page(int a_nIndex, const char* a_pName, const char* a_pTitle, int32_t a_nTitle);
    // Gives the control a caption row when the talk table has the reference's text; a reference
    // the talk table lacks keeps the design caption.
    void Caption(QWidget* a_pControl, int32_t a_nCaption, int32_t a_nShortHint = -1, int32_t a_nLongHint = -1);
    void ShowPage(int a_nPage);
    void ArriveAtDone();
    bool ChainChecked(bool a_bCondition, int a_nPosition) const;
    int ChainPosition(bool a_bCondition, int a_nPage) const;
    void ShowTlkMessage(int32_t a_nStrRef);
    void UpdateClassAllowButtons();
    int ClassRowCount() const;
    // The constant of a row of a table ("Constant" or the given column); empty when not an identifier.
    static std::string RowConstant(const C2DA& a_table, int a_nRow, const char* a_pColumn);
    bool WriteScriptFile(const std::string& a_sPath);

    std::string FScript;
    CTavString FFolder;
    bool FConditionPagesPending = true;
    bool FActionPagesPending = true;
    const C2DA* FClassesTable = nullptr;
    const C2DA* FFeatTable = nullptr;
    const C2DA* FGenderTable = nullptr;
    const C2DA* FRacialTypesTable = nullptr;
    const C2DA* FSkillsTable = nullptr;
    std::vector<qdv::forms::LocalizeRow> m_captions;
    int32_t m_nCompileResult = -1;
};

// The main window's Script Wizard action: the wizard on the open module's work folder; the kind
// is the user's choice on the first page. Marks the module modified after OK.
void RunScriptWizard(QWidget* a_pOwner);
