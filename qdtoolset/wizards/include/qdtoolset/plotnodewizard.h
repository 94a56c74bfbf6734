// TdlgPlotNodeWizard: the step wizard in which an author describes one node of a plot: which cast
// member the player meets, what happens (a conversation, a fight with the villain, opening a door
// or a container), what is said, which items and gold change hands, what the node depends on, and
// which journal entry and experience it gives.
//
//   step 0 Basic, 1 Plot Type, 2 Conversation Type, 3 Lock, 4 Items, 5 Conversation,
//   6 Conversation Condition, 7 Other Conversation, 8 Journal
//
// Nothing reaches the plot while the wizard runs, except the faction check of the Plot Type step,
// which may make the member's creature blueprint hostile or friendly at once. Finish stores the
// controls into the node (StoreNode), keeping the members' conversation and kill counters in
// step. A node the wizard made itself belongs to the wizard until the opener takes it (TakeNode);
// a cancelled wizard frees it.
//
// EditNonPlotConversation turns the window into one page with the member's plotless and undefined
// greetings, stored back into the member on its OK.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qdtoolset/wizarddialog.h"
#include "tavbase/tavstring.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TfraProgress;
class TfraSituatedLock;
class TPlotCastMember;
class TPlotNode;
class TPlotProp;
class TPlotSummary;
class TQDTLocEdit;

class TdlgPlotNodeWizard : public TdlgWizard {
public:
    static constexpr int kStepCount = 9;
    static constexpr int kLocalizeRows = 98;
    // The localized-string editors, in the order of their table.
    enum LocEditor { kNodeName, kJournalEntry, kGreeting, kAccept, kAction, kReject, kPlotless, kUndefined,
                     kLocEditorCount };

    TdlgPlotNodeWizard(QWidget* a_pOwner, int32_t a_nIndex, TPlotNode* a_pNode, TPlotSummary* a_pPlot);
    ~TdlgPlotNodeWizard() override;

    void LocalizeForm() override;
    static const qdv::forms::LocalizeRow kCaptions[kLocalizeRows];

    void SetFirstNode(bool a_bFirst);
    void EditNonPlotConversation(TPlotCastMember* a_pMember);
    TPlotNode* GetNode() const { return m_pNode; }
    // A node the wizard made: handed to the opener (null for an edited node).
    std::unique_ptr<TPlotNode> TakeNode();
    bool IsNewNode() const { return m_bIsNew; }

    // ---- the transfers ----
    void LoadNode();
    void StoreNode();

    // ---- the step logic ----
    // Whether all nine steps could be passed; with a_bRefresh the progress list is rebuilt.
    bool UpdateProgress(bool a_bRefresh);
    bool CanNextStep(int a_nStep) const;
    bool IsStepSkipped(int a_nStep) const;
    bool CheckFaction();
    void PrepareConversationPage();
    void SetJournalConditionText();
    void SetDefaultText(QWidget* a_pControl, int32_t a_nStrRef);
    void ForceJournalEnd(bool a_bForce);
    void EditCustomScript(bool a_bGreeting);
    void InsertToken(QWidget* a_pControl);
    bool IsConversationNode() const { return m_bConversationNode; }
    bool IsEndForced() const { return m_bEndForced; }
    // The member chosen on the Basic page (null with none).
    TPlotCastMember* ChosenMember() const;
    int32_t ChosenKind() const;
    bool IsEdited(const QWidget* a_pControl) const;

    // Handlers (public so that tests and the pages reach them as a click would).
    void cbCastTypeChange();
    void cbCastMemberChange();
    void rbPlotTypeClick();
    void rbConvTypeClick();
    void xbVillainTalksClick();
    void xbLootSwitchClick();
    void xbTakeItemFromPlayerClick();
    void xbGiveItemToPlayerClick();
    void cbItemChange(QComboBox* a_pCombo);
    void cbCompletionPlotNodeChange();
    void rbPrerequisiteClick();
    void cbPlaceableUnlockerChange();
    void xbJournalClick();
    void bConvOtherOKClick();
    void EnterPlotTypeStep();
    void UpdateExchangeControls();

    // The custom texts of the node as the wizard holds them.
    CTavString HeaderGreet, HeaderAccept, HeaderAction, HeaderReject;
    CTavString CondGreet, CondAccept, ActAction, ActReject;

    TfraProgress* fraProgress = nullptr;
    QPushButton* bConvOtherOK = nullptr;
    QMenu* pmConversation = nullptr;
    QAction* miInsertToken = nullptr;

    QWidget* tsBasic = nullptr;
    QLineEdit* ePlotNodeName = nullptr;
    QPushButton* bPlotNodeName = nullptr;
    QLineEdit* eTag = nullptr;
    QComboBox* cbCastType = nullptr;
    QComboBox* cbCreatures = nullptr;
    QComboBox* cbDoors = nullptr;
    QComboBox* cbPlaceables = nullptr;
    QPlainTextEdit* mComments = nullptr;

    QWidget* tsPlotType = nullptr;
    QRadioButton* rbPlotTypeConversation = nullptr;
    QRadioButton* rbPlotTypeVillain = nullptr;
    QRadioButton* rbPlotTypeOpenObject = nullptr;
    QLabel* lPlotTypeVillain = nullptr;
    QLabel* lPlotTypeOpenObject = nullptr;
    QCheckBox* xbVillainTalks = nullptr;
    QCheckBox* xbVillainHasInventory = nullptr;
    QCheckBox* xbContainer = nullptr;

    QWidget* tsConvType = nullptr;
    QRadioButton* rbConvTypeQuest = nullptr;
    QRadioButton* rbConvTypeSingle = nullptr;
    QRadioButton* rbConvTypeExchangeItems = nullptr;
    QRadioButton* rbConvTypeFreeForm = nullptr;

    QWidget* tsLock = nullptr;
    TfraSituatedLock* fraLock = nullptr;
    QComboBox* cbItemKeyTags = nullptr;
    QComboBox* cbPlaceableUnlocker = nullptr;
    QCheckBox* xbUnlockerConversation = nullptr;

    QWidget* tsItems = nullptr;
    QCheckBox* xbTakeItemFromPlayer = nullptr;
    QLabel* lTakeItem = nullptr;
    QComboBox* cbTakeItemFromPlayer = nullptr;
    QLabel* lGoldToTakeFromPlayer = nullptr;
    QLineEdit* eGoldToTakeFromPlayer = nullptr;
    QCheckBox* xbGiveItemToPlayer = nullptr;
    QLabel* lGiveItem = nullptr;
    QComboBox* cbGiveItemToPlayer = nullptr;
    QLabel* lGoldToGiveToPlayer = nullptr;
    QLineEdit* eGoldToGiveToPlayer = nullptr;
    QCheckBox* xbItemToGivePickpocketable = nullptr;
    QLabel* lItemLootTitle = nullptr;
    QLabel* lLootItem = nullptr;
    QComboBox* cbLootItem = nullptr;
    QCheckBox* xbItemToLootPickpocketable = nullptr;

    QWidget* tsConv = nullptr;
    QLabel* lDescConv = nullptr;
    QLabel* lDescGreeting = nullptr;
    QLabel* lDescAccept = nullptr;
    QLabel* lDescAction = nullptr;
    QLabel* lDescReject = nullptr;
    QPlainTextEdit* mGreeting = nullptr;
    QWidget* pConvSubNodes = nullptr;
    QLineEdit* eAccept = nullptr;
    QPlainTextEdit* mAction = nullptr;
    QLineEdit* eReject = nullptr;
    QPushButton* bGreeting = nullptr;
    QPushButton* bAccept = nullptr;
    QPushButton* bAction = nullptr;
    QPushButton* bReject = nullptr;
    QPushButton* bConvGreetingScript = nullptr;
    QPushButton* bConvActionScript = nullptr;

    QWidget* tsConvCondition = nullptr;
    QRadioButton* rbPrerequisiteNone = nullptr;
    QRadioButton* rbPrerequisiteIsPlotState = nullptr;
    QRadioButton* rbPrerequisiteIsConversation = nullptr;
    QLabel* lDescPrereqState = nullptr;
    QLabel* lDescPrereqCast = nullptr;
    QLabel* lPrerequisitePlotNode = nullptr;
    QComboBox* cbCompletionPlotNode = nullptr;

    QWidget* tsConvOther = nullptr;
    QPlainTextEdit* mPlotlessGreeting = nullptr;
    QPlainTextEdit* mUndefinedGreeting = nullptr;
    QPushButton* bPlotlessGreeting = nullptr;
    QPushButton* bUndefinedGreeting = nullptr;
    QPlainTextEdit* mDescConvOther = nullptr;

    QWidget* tsJournal = nullptr;
    QCheckBox* xbJournal = nullptr;
    QPlainTextEdit* mJournalEntry = nullptr;
    QPushButton* bEditJournalEntry = nullptr;
    QCheckBox* xbEnd = nullptr;
    QLabel* lJournalCompletionCondition = nullptr;
    QLineEdit* eExperience = nullptr;

    TQDTLocEdit* LocEditor(LocEditor a_nEditor) const { return m_apLocEdits[a_nEditor].get(); }

protected:
    void DefineSteps() override;
    // The number fields remember their value on entering.
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void BuildForm();
    void Setup();
    void AddCastMember(TPlotCastMember* a_pMember);
    void ShowCastCombo(int32_t a_nKind);
    QComboBox* CastCombo(int32_t a_nKind) const;
    void SetConversationNode(bool a_bConversation);
    void ClearLaterVisits();
    void UpdateGiveControls();
    void UpdateTakeControls();
    void UpdateLootControls();
    void MarkEdited(QWidget* a_pControl, bool a_bEdited);
    void ChangeDone();
    // The Items step's three sides.
    bool ItemsComplete() const;
    bool ConversationComplete() const;
    // The prop carried by a combo's current item (null for the empty one).
    static TPlotProp* PropOf(const QComboBox* a_pCombo);
    static TPlotNode* NodeOf(const QComboBox* a_pCombo);
    static TPlotCastMember* MemberOf(const QComboBox* a_pCombo);
    static int32_t ReadNumber(const QLineEdit* a_pEdit);
    bool UnlockerConversationNow() const;
    void GoldEditExit(QLineEdit* a_pEdit, int32_t a_nMinimum, int32_t a_nMaximum);

    TPlotSummary* m_pPlot = nullptr;
    int32_t m_nIndex = 0;
    TPlotNode* m_pNode = nullptr;
    std::unique_ptr<TPlotNode> m_pOwnedNode;
    bool m_bIsNew = false;
    bool m_bConversationNode = false;
    bool m_bEndForced = false;
    bool m_bLoading = false;
    bool m_bPrereqEntered = false;
    bool m_bPlotTypeLeft = false;
    TPlotCastMember* m_pNonPlotMember = nullptr;
    std::unique_ptr<TQDTLocEdit> m_apLocEdits[kLocEditorCount];
    // The controls the author typed into since they were last given a default.
    std::vector<const QWidget*> m_edited;
    bool m_bSettingText = false;
    QWidget* m_pTokenTarget = nullptr;
};
