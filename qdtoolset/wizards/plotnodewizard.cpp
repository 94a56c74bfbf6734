/*
 * Runs a step-by-step dialog that edits one node of a plot: who takes part, what kind of task it
 * is, its conversation, items, lock, prerequisite and journal entry. The constructor builds the
 * controls, binds the localized texts, fills the combo boxes from the plot and then copies the
 * node into the controls; the node's own fields are written back only when the wizard finishes. In
 * between, the controls themselves hold the state, and small predicates read them to decide which
 * steps are skipped and which are complete. Two flags keep program changes apart from user
 * changes: m_bLoading silences handlers while a node is shown, and m_bSettingText stops texts set
 * by code from counting as edited by hand. Storing also keeps counters on the cast members in
 * balance, so it compares the node's old state with the new one before overwriting it.
 */
#include "qdtoolset/plotnodewizard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/plotmodel.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scriptcreator.h"
#include "qdtoolset/scripteditor.h"
#include "qdtoolset/situatedframelock.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/tokenselector.h"
#include "tavbase/tavresman.h"

namespace plotnodewizard_cpp {

// Width of the strip on the left that holds the progress panel. BuildForm adds it to the form, and
// EditNonPlotConversation takes it off again when the panel is hidden.
constexpr int kProgressWidth = 170;
constexpr int32_t kWarningCaption = 63840;
// Upper bound for both gold fields, applied when the field is left rather than while typing.
constexpr int32_t kGoldMaximum = 65000;
// Bound in both directions: experience may run from -2000000 to 2000000, while gold starts at 0.
constexpr int32_t kExperienceLimit = 2000000;
// The reputation below which a faction attacks the players.
constexpr int32_t kHostileBelow = 10;

// The tag is the control's row number in kCaptions. The title of the conversation type page has
// tag 26, and row 26 holds 3575, the same string UpdateProgress uses for that step. Controls with
// no caption row get -1.
void SetTagOf(QObject* a_pObject, int a_nTag)
{
    qdv::forms::SetTag(a_pObject, a_nTag);
}

// Stores an address as a plain number in a combo item. The combo owns nothing, so the plot's
// members, props and nodes must outlive the dialog. A null pointer becomes 0 and serves as the
// data of the blank "none" entries.
QVariant PointerData(const void* a_pPointer)
{
    return QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<uintptr_t>(a_pPointer)));
}

// Null comes back both when nothing is selected and when the blank entry is selected. Callers that
// must tell these apart look at currentIndex as well, as StoreNode does for items and gold.
void* DataPointer(const QComboBox* a_pCombo)
{
    if (a_pCombo == nullptr || a_pCombo->currentIndex() < 0) {
        return nullptr;
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(a_pCombo->currentData().toULongLong()));
}

// Finds the item whose stored address equals the pointer, or -1. Null gives -1 even if the list
// has a blank entry with null data, so LoadNode picks index 0 itself where it wants that entry.
int IndexOfPointer(const QComboBox* a_pCombo, const void* a_pPointer)
{
    if (a_pPointer == nullptr) {
        return -1;
    }
    for (int i = 0; i < a_pCombo->count(); ++i) {
        if (reinterpret_cast<void*>(static_cast<uintptr_t>(a_pCombo->itemData(i).toULongLong())) == a_pPointer) {
            return i;
        }
    }
    return -1;
}

// A radio button refuses to be unchecked by hand while it is exclusive.
void UncheckRadio(QRadioButton* a_pButton)
{
    if (!a_pButton->isChecked()) {
        return;
    }
    // The button leaves its exclusive group just long enough to be cleared and then rejoins it.
    // This emits no clicked signal, so the page handlers do not run and the caller must refresh
    // the dependent controls itself.
    a_pButton->setAutoExclusive(false);
    a_pButton->setChecked(false);
    a_pButton->setAutoExclusive(true);
}

// True only if the string has a non-empty entry in the current text language; text in other
// languages alone does not count. For a cast member's GreetPlotless this is the test for whether
// the member already has its own greetings.
bool HasLanguageText(const CTavLocString& a_sText)
{
    CTavString l_sText;
    return a_sText.GetLanguageString(GetTextLanguage(), l_sText) != 0 && !l_sText.IsEmpty();
}

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

}  // namespace plotnodewizard_cpp

using namespace plotnodewizard_cpp;

// The position of a row matters, because controls refer to it by tag: inserting or removing a row
// in the middle would shift the captions of all controls with higher tags. One row may serve
// several controls, as row 10 does for most of the "..." buttons.
const qdv::forms::LocalizeRow TdlgPlotNodeWizard::kCaptions[kLocalizeRows] = {
    {0, 0, 0},          {3560, -1, -1},     {7729, 7733, 7733}, {7730, 7734, 7734}, {7731, 7732, 7732},
    {67, 7207, 7208},   {5844, -1, -1},     {3561, -1, -1},     {3562, -1, -1},     {3563, -1, -1},
    {7304, 7118, 7117}, {3564, -1, -1},     {966, -1, -1},      {154, -1, -1},      {7094, -1, -1},
    {3565, -1, -1},     {3566, -1, -1},     {7382, -1, -1},     {3567, -1, -1},     {3568, -1, -1},
    {3569, -1, -1},     {3570, -1, -1},     {3571, -1, -1},     {3572, -1, -1},     {3573, -1, -1},
    {3574, -1, -1},     {3575, -1, -1},     {3576, -1, -1},     {3577, -1, -1},     {3578, -1, -1},
    {3580, -1, -1},     {3581, -1, -1},     {3582, -1, -1},     {3583, -1, -1},     {7682, -1, -1},
    {3585, -1, -1},     {7441, -1, -1},     {-1, -1, -1},       {3586, -1, -1},     {-1, -1, -1},
    {3587, -1, -1},     {7368, -1, -1},     {3588, -1, -1},     {3600, -1, -1},     {3589, -1, -1},
    {-1, -1, -1},       {3590, -1, -1},     {3591, -1, -1},     {-1, -1, -1},       {3592, -1, -1},
    {3593, -1, -1},     {-1, -1, -1},       {3594, -1, -1},     {3595, -1, -1},     {-1, -1, -1},
    {3592, -1, -1},     {7382, -1, -1},     {66502, -1, -1},    {3597, -1, -1},     {68796, -1, -1},
    {3613, -1, -1},     {3596, -1, -1},     {3602, -1, -1},     {3603, -1, -1},     {3604, -1, -1},
    {3607, -1, -1},     {3608, -1, -1},     {3609, -1, -1},     {3610, -1, -1},     {3611, -1, -1},
    {3612, -1, -1},     {-1, -1, -1},       {3615, -1, -1},     {3617, -1, -1},     {3618, -1, -1},
    {3619, -1, -1},     {3620, -1, -1},     {3621, -1, -1},     {3622, -1, -1},     {3623, -1, -1},
    {7304, 7118, 7117}, {7304, 7118, 7117}, {10562, -1, -1},    {3624, -1, -1},     {3625, -1, -1},
    {3626, -1, -1},     {-1, -1, -1},       {7304, 7118, 7117}, {3627, -1, -1},     {314, -1, -1},
    {3628, -1, -1},     {-1, -1, -1},       {5197, -1, -1},     {3847, -1, -1},     {-1, -1, -1},
    {-1, 3775, 3775},   {-1, 3775, 3775},   {63666, -1, -1},
};

// Edits the given node in place, or creates one when a_pNode is null. The plot may be null too;
// Setup then leaves the cast, prop and prerequisite lists unfilled.
TdlgPlotNodeWizard::TdlgPlotNodeWizard(QWidget* a_pOwner, int32_t a_nIndex, TPlotNode* a_pNode, TPlotSummary* a_pPlot)
    : TdlgWizard(a_pOwner), m_pPlot(a_pPlot), m_nIndex(a_nIndex), m_pNode(a_pNode)
{
    setObjectName(QStringLiteral("dlgPlotNodeWizard"));
    if (m_pNode == nullptr) {
        // The new node is owned by the dialog until TakeNode hands it over. m_pNode points to the
        // node in both cases, so later code need not know who owns it.
        m_pOwnedNode = std::make_unique<TPlotNode>();
        m_pOwnedNode->Summary = a_pPlot;
        m_pNode = m_pOwnedNode.get();
        m_bIsNew = true;
    }
    // The order matters: Setup reads and binds controls made by BuildForm, and LoadNode writes
    // through the text editors and selects in the lists that Setup prepares.
    BuildForm();
    LocalizeForm();
    Setup();
    SetStepCount(kStepCount);
    LoadNode();
    if (!m_bIsNew) {
        // A stored node already has all its data, so its progress panel is filled at once, with
        // each step counted as visited.
        UpdateProgress(true);
    }
}

TdlgPlotNodeWizard::~TdlgPlotNodeWizard() = default;

// Moves the new node out to the caller, who then owns it. The result is null if the wizard was
// opened on an existing node or if the node was taken before. m_pNode keeps pointing to the node,
// so the new owner must keep it alive while the dialog can still store into it.
std::unique_ptr<TPlotNode> TdlgPlotNodeWizard::TakeNode()
{
    return std::move(m_pOwnedNode);
}

void TdlgPlotNodeWizard::LocalizeForm()
{
    LocalizeControls(this, kCaptions, kLocalizeRows);
}

// Creates the pages and their controls first and connects the signals last, so the starting texts
// set along the way reach no handler.
void TdlgPlotNodeWizard::BuildForm()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The page area is 499 wide, so the form becomes 499 + 170 = 669 with the progress strip.
    setFixedSize(499 + kProgressWidth, 370);
    pcSteps->setGeometry(kProgressWidth, 0, 499, 318);
    for (QWidget* l_pButton : {static_cast<QWidget*>(bHelp), static_cast<QWidget*>(bBack),
                               static_cast<QWidget*>(bNext), static_cast<QWidget*>(bFinish),
                               static_cast<QWidget*>(bCancel)}) {
        // The buttons keep their places relative to the pages by moving as far as the pages did.
        // The shift is relative, so it may run only once per dialog.
        l_pButton->move(l_pButton->x() + kProgressWidth, l_pButton->y());
    }
    bvDivider->setGeometry(6, 326, 487 + kProgressWidth, 3);
    fraProgress = new TfraProgress(this);
    fraProgress->setObjectName(QStringLiteral("fraProgress"));
    fraProgress->setGeometry(4, 4, kProgressWidth - 8, 314);
    SetTagOf(fraProgress, -1);
    bConvOtherOK = new QPushButton(QStringLiteral("OK"), this);
    bConvOtherOK->setObjectName(QStringLiteral("bConvOtherOK"));
    // Lies exactly over the Next button, so this must come after the buttons were shifted.
    // EditNonPlotConversation shows it and hides Next.
    bConvOtherOK->setGeometry(bNext->geometry());
    bConvOtherOK->setVisible(false);
    SetTagOf(bConvOtherOK, 92);
    connect(bConvOtherOK, &QPushButton::clicked, this, [this] { bConvOtherOKClick(); });

    // These helpers append to the parent's layout, so the parent must have one before the first
    // call, and the order of calls is the order on the page.
    const auto l_label = [](QWidget* a_pPage, const char* a_pName, const char* a_pText, int a_nTag) {
        auto* l_pLabel = new QLabel(QString::fromLatin1(a_pText), a_pPage);
        l_pLabel->setObjectName(QString::fromLatin1(a_pName));
        l_pLabel->setWordWrap(true);
        SetTagOf(l_pLabel, a_nTag);
        a_pPage->layout()->addWidget(l_pLabel);
        return l_pLabel;
    };
    const auto l_check = [](QWidget* a_pPage, const char* a_pName, const char* a_pText, int a_nTag) {
        auto* l_pBox = new QCheckBox(QString::fromLatin1(a_pText), a_pPage);
        l_pBox->setObjectName(QString::fromLatin1(a_pName));
        SetTagOf(l_pBox, a_nTag);
        a_pPage->layout()->addWidget(l_pBox);
        return l_pBox;
    };
    // Qt makes radio buttons with the same parent exclusive. Giving each page its own parent is
    // what keeps the plot type, conversation type and prerequisite choices as three separate
    // groups.
    const auto l_radio = [](QWidget* a_pPage, const char* a_pName, const char* a_pText, int a_nTag) {
        auto* l_pButton = new QRadioButton(QString::fromLatin1(a_pText), a_pPage);
        l_pButton->setObjectName(QString::fromLatin1(a_pName));
        SetTagOf(l_pButton, a_nTag);
        a_pPage->layout()->addWidget(l_pButton);
        return l_pButton;
    };
    // Combos start without a caption row; those that need one get their tag set again right after
    // the call.
    const auto l_combo = [](QWidget* a_pPage, const char* a_pName) {
        auto* l_pCombo = new QComboBox(a_pPage);
        l_pCombo->setObjectName(QString::fromLatin1(a_pName));
        SetTagOf(l_pCombo, -1);
        a_pPage->layout()->addWidget(l_pCombo);
        return l_pCombo;
    };
    const auto l_edit = [](QWidget* a_pPage, const char* a_pName, int a_nTag) {
        auto* l_pEdit = new QLineEdit(a_pPage);
        l_pEdit->setObjectName(QString::fromLatin1(a_pName));
        SetTagOf(l_pEdit, a_nTag);
        a_pPage->layout()->addWidget(l_pEdit);
        return l_pEdit;
    };
    const auto l_memo = [](QWidget* a_pPage, const char* a_pName, int a_nTag) {
        auto* l_pMemo = new QPlainTextEdit(a_pPage);
        l_pMemo->setObjectName(QString::fromLatin1(a_pName));
        SetTagOf(l_pMemo, a_nTag);
        a_pPage->layout()->addWidget(l_pMemo);
        return l_pMemo;
    };
    const auto l_button = [](QWidget* a_pPage, const char* a_pName, const char* a_pText, int a_nTag) {
        auto* l_pButton = new QPushButton(QString::fromLatin1(a_pText), a_pPage);
        l_pButton->setObjectName(QString::fromLatin1(a_pName));
        // Push buttons in a QDialog are auto-default, so Enter in a text field could press one of
        // them. Turning this off leaves Enter to the wizard's own buttons.
        l_pButton->setAutoDefault(false);
        SetTagOf(l_pButton, a_nTag);
        a_pPage->layout()->addWidget(l_pButton);
        return l_pButton;
    };
    // Adds a sheet and gives it the vertical layout that the helpers above rely on.
    const auto l_page = [this](const char* a_pName) {
        QWidget* l_pPage = AddSheet(a_pName);
        SetTagOf(l_pPage, -1);
        auto* l_pLayout = new QVBoxLayout(l_pPage);
        l_pLayout->setSpacing(2);
        return l_pPage;
    };

    tsBasic = l_page("tsBasic");
    l_label(tsBasic, "lTitleBasic", "Basic", 7);
    l_label(tsBasic, "lDescBasic", "", 8);
    l_label(tsBasic, "lPlotNodeName", "Name", 9);
    ePlotNodeName = l_edit(tsBasic, "ePlotNodeName", -1);
    bPlotNodeName = l_button(tsBasic, "bPlotNodeName", "...", 10);
    // Hidden and read-only: LoadNode shows the node's tag here, but StoreNode does not read it
    // back.
    eTag = l_edit(tsBasic, "eTag", -1);
    eTag->setReadOnly(true);
    eTag->setVisible(false);
    l_label(tsBasic, "lCastMemberToInteractWith", "", 11);
    l_label(tsBasic, "lCastType", "Type", 12);
    cbCastType = l_combo(tsBasic, "cbCastType");
    l_label(tsBasic, "lCastName", "Name", 13);
    // The three cast lists take turns in one place; ShowCastCombo shows the one that fits the
    // chosen type and hides the others.
    cbCreatures = l_combo(tsBasic, "cbCreatures");
    cbDoors = l_combo(tsBasic, "cbDoors");
    cbPlaceables = l_combo(tsBasic, "cbPlaceables");
    l_label(tsBasic, "lComments", "Comments", 14);
    mComments = l_memo(tsBasic, "mComments", -1);

    tsPlotType = l_page("tsPlotType");
    l_label(tsPlotType, "lTitlePlotType", "Plot Type", 15);
    l_label(tsPlotType, "lDescPlotType", "", 16);
    rbPlotTypeConversation = l_radio(tsPlotType, "rbPlotTypeConversation", "Conversation", 17);
    l_label(tsPlotType, "lPlotTypeConversation", "", 18);
    rbPlotTypeVillain = l_radio(tsPlotType, "rbPlotTypeVillain", "Conflict with Villain", 19);
    lPlotTypeVillain = l_label(tsPlotType, "lPlotTypeVillain", "", 20);
    xbVillainTalks = l_check(tsPlotType, "xbVillainTalks", "Villain talks to player before attacking.", 21);
    xbVillainHasInventory =
        l_check(tsPlotType, "xbVillainHasInventory", "Villain carries items that drop on death.", 22);
    rbPlotTypeOpenObject = l_radio(tsPlotType, "rbPlotTypeOpenObject", "Open a Door or Container", 23);
    lPlotTypeOpenObject = l_label(tsPlotType, "lPlotTypeOpenObject", "", 24);
    xbContainer =
        l_check(tsPlotType, "xbContainer", "The object contains an item that the player must obtain.", 25);

    tsConvType = l_page("tsConvType");
    l_label(tsConvType, "lTitleConvType", "Conversation Type", 26);
    l_label(tsConvType, "lDescConvType", "", 27);
    rbConvTypeQuest = l_radio(tsConvType, "rbConvTypeQuest", "Quest/Informational", 28);
    l_label(tsConvType, "lDescConvTypeQuest", "", 29);
    rbConvTypeSingle = l_radio(tsConvType, "rbConvTypeSingle", "Single Statement", 30);
    l_label(tsConvType, "lDescConvTypeSingle", "", 31);
    rbConvTypeExchangeItems = l_radio(tsConvType, "rbConvTypeExchangeItems", "Exchange Items", 32);
    l_label(tsConvType, "lDescConvTypeExchange", "", 33);
    // Never visible, so a user cannot choose it. It is there to hold the state of a stored
    // free-form conversation, and it is cleared as soon as one of the visible types is clicked.
    rbConvTypeFreeForm = l_radio(tsConvType, "rbConvTypeFreeForm", "Free-form", -1);
    rbConvTypeFreeForm->setVisible(false);

    tsLock = l_page("tsLock");
    l_label(tsLock, "lTitleLock", "Lock", 34);
    l_label(tsLock, "lDescLock", "", 35);
    fraLock = new TfraSituatedLock(tsLock);
    fraLock->setObjectName(QStringLiteral("fraLock"));
    SetTagOf(fraLock, -1);
    tsLock->layout()->addWidget(fraLock);
    l_label(tsLock, "lKeyName", "Key", 36);
    cbItemKeyTags = l_combo(tsLock, "cbItemKeyTags");
    // Replaces the -1 set by l_combo, since this list does have a row in kCaptions.
    SetTagOf(cbItemKeyTags, 37);
    l_label(tsLock, "lPlaceableUnlocker", "", 38);
    cbPlaceableUnlocker = l_combo(tsLock, "cbPlaceableUnlocker");
    SetTagOf(cbPlaceableUnlocker, 39);
    xbUnlockerConversation =
        l_check(tsLock, "xbUnlockerConversation", "On using object, display descriptive text", 40);

    tsItems = l_page("tsItems");
    l_label(tsItems, "lTitleItems", "Items", 41);
    l_label(tsItems, "lDescItems", "", 42);
    xbTakeItemFromPlayer = l_check(tsItems, "xbTakeItemFromPlayer", "Take Item from Player", 43);
    lTakeItem = l_label(tsItems, "lTakeItemFromPlayerDesc", "", 44);
    cbTakeItemFromPlayer = l_combo(tsItems, "cbTakeItemFromPlayer");
    SetTagOf(cbTakeItemFromPlayer, 45);
    lGoldToTakeFromPlayer = l_label(tsItems, "lGoldToTakeFromPlayer", "Gold", 93);
    eGoldToTakeFromPlayer = l_edit(tsItems, "eGoldToTakeFromPlayer", 94);
    xbGiveItemToPlayer = l_check(tsItems, "xbGiveItemToPlayer", "Give Item to Player", 46);
    lGiveItem = l_label(tsItems, "lGiveItemToPlayerDesc", "", 47);
    cbGiveItemToPlayer = l_combo(tsItems, "cbGiveItemToPlayer");
    SetTagOf(cbGiveItemToPlayer, 48);
    xbItemToGivePickpocketable = l_check(tsItems, "xbItemToGivePickpocketable", "Player can steal item.", 49);
    lGoldToGiveToPlayer = l_label(tsItems, "lGoldToGiveToPlayer", "Gold", 50);
    eGoldToGiveToPlayer = l_edit(tsItems, "eGoldToGiveToPlayer", 51);
    lItemLootTitle = l_label(tsItems, "lItemLootTitle", "", 52);
    lLootItem = l_label(tsItems, "lLootItem", "", 53);
    cbLootItem = l_combo(tsItems, "cbLootItem");
    SetTagOf(cbLootItem, 54);
    xbItemToLootPickpocketable = l_check(tsItems, "xbItemToLootPickpocketable", "Player can steal item.", 55);

    tsConv = l_page("tsConv");
    lDescConv = l_label(tsConv, "lTitleConv", "Conversation", 56);
    l_label(tsConv, "lTitleGreeting", "", 57);
    lDescGreeting = l_label(tsConv, "lDescGreeting", "", 9);
    mGreeting = l_memo(tsConv, "mGreeting", -1);
    bGreeting = l_button(tsConv, "bGreeting", "...", 10);
    bConvGreetingScript = l_button(tsConv, "bConvGreetingScript", "Script", 95);
    // Holds the accept, action and reject lines in one panel, so PrepareConversationPage can hide
    // them with a single call when only a greeting is needed.
    pConvSubNodes = new QWidget(tsConv);
    pConvSubNodes->setObjectName(QStringLiteral("pConvSubNodes"));
    SetTagOf(pConvSubNodes, -1);
    // The helpers add controls through the parent's layout, so the panel needs its own layout
    // before the labels below are made.
    new QVBoxLayout(pConvSubNodes);
    tsConv->layout()->addWidget(pConvSubNodes);
    l_label(pConvSubNodes, "lTitleAcceptance", "", 58);
    lDescAccept = l_label(pConvSubNodes, "lDescAccept", "", 10);
    eAccept = l_edit(pConvSubNodes, "eAccept", -1);
    // Setup picks this up as the first value of the bound localized string.
    eAccept->setText(QStringLiteral("Yes, please tell me."));
    bAccept = l_button(pConvSubNodes, "bAccept", "...", 10);
    l_label(pConvSubNodes, "lTitleAction", "", 59);
    lDescAction = l_label(pConvSubNodes, "lDescAction", "", 9);
    mAction = l_memo(pConvSubNodes, "mAction", -1);
    bAction = l_button(pConvSubNodes, "bAction", "...", 10);
    bConvActionScript = l_button(pConvSubNodes, "bConvActionScript", "Script", 96);
    l_label(pConvSubNodes, "lTitleRejection", "", 60);
    lDescReject = l_label(pConvSubNodes, "lDescReject", "", 11);
    eReject = l_edit(pConvSubNodes, "eReject", -1);
    eReject->setText(QStringLiteral("No, I do not wish to know."));
    bReject = l_button(pConvSubNodes, "bReject", "...", 10);

    tsConvCondition = l_page("tsConvCondition");
    l_label(tsConvCondition, "lTitlePrerequisite", "", 61);
    l_label(tsConvCondition, "lDescPrerequisite", "", 62);
    l_label(tsConvCondition, "lDescPrerequisite2", "", 63);
    rbPrerequisiteNone = l_radio(tsConvCondition, "rbPrerequisiteNone", "No Prerequisite", 64);
    l_label(tsConvCondition, "lDescPrerequisiteNone", "", 65);
    rbPrerequisiteIsPlotState = l_radio(tsConvCondition, "rbPrerequisiteIsPlotState", "Simple Prerequisite", 66);
    lDescPrereqState = l_label(tsConvCondition, "lDescPrereqState", "", 67);
    rbPrerequisiteIsConversation =
        l_radio(tsConvCondition, "rbPrerequisiteIsConversation", "Cast-Specific Prerequisite", 68);
    lDescPrereqCast = l_label(tsConvCondition, "lDescPrereqCast", "", 69);
    lPrerequisitePlotNode = l_label(tsConvCondition, "lPrerequisitePlotNode", "", 70);
    cbCompletionPlotNode = l_combo(tsConvCondition, "cbCompletionPlotNode");
    SetTagOf(cbCompletionPlotNode, 71);

    tsConvOther = l_page("tsConvOther");
    l_label(tsConvOther, "lTitleConvOther", "", 72);
    mDescConvOther = l_memo(tsConvOther, "mDescConvOther", 73);
    mDescConvOther->setReadOnly(true);
    l_label(tsConvOther, "lPlotlessGreeting", "", 74);
    l_label(tsConvOther, "lDescPlotlessGreeting", "", 75);
    mPlotlessGreeting = l_memo(tsConvOther, "mPlotlessGreeting", 76);
    bPlotlessGreeting = l_button(tsConvOther, "bPlotlessGreeting", "...", 80);
    l_label(tsConvOther, "lUndefinedGreeting", "", 77);
    l_label(tsConvOther, "lDescUndefinedGreeting", "", 78);
    mUndefinedGreeting = l_memo(tsConvOther, "mUndefinedGreeting", 79);
    bUndefinedGreeting = l_button(tsConvOther, "bUndefinedGreeting", "...", 81);

    tsJournal = l_page("tsJournal");
    l_label(tsJournal, "lTitleJournal", "", 82);
    l_label(tsJournal, "lDescJournal", "", 83);
    l_label(tsJournal, "lJournalPrerequisite", "", 84);
    lJournalCompletionCondition = l_label(tsJournal, "lJournalCompletionCondition", "", -1);
    xbJournal = l_check(tsJournal, "xbJournal", "Create Journal Entry on completion", 85);
    mJournalEntry = l_memo(tsJournal, "mJournalEntry", 86);
    bEditJournalEntry = l_button(tsJournal, "bEditJournalEntry", "...", 87);
    xbEnd = l_check(tsJournal, "xbEnd", "This journal entry appears in the Completed Quests list.", 88);
    l_label(tsJournal, "lTitleExperience", "", 89);
    l_label(tsJournal, "lDescExperience", "", 90);
    eExperience = l_edit(tsJournal, "eExperience", 91);
    eExperience->setText(QStringLiteral("0"));

    // One menu serves the six conversation fields. The field that was right-clicked is remembered
    // in m_pTokenTarget, because the menu action cannot tell where the menu was opened.
    pmConversation = new QMenu(this);
    pmConversation->setObjectName(QStringLiteral("pmConversation"));
    miInsertToken = pmConversation->addAction(QStringLiteral("Insert Token..."));
    miInsertToken->setObjectName(QStringLiteral("miInsertToken"));
    SetTagOf(miInsertToken, 97);
    connect(miInsertToken, &QAction::triggered, this, [this] { InsertToken(m_pTokenTarget); });
    for (QWidget* l_pControl : {static_cast<QWidget*>(mGreeting), static_cast<QWidget*>(eAccept),
                                static_cast<QWidget*>(eReject), static_cast<QWidget*>(mAction),
                                static_cast<QWidget*>(mPlotlessGreeting), static_cast<QWidget*>(mUndefinedGreeting)}) {
        // The custom policy makes the field send a signal in place of opening its standard context
        // menu.
        l_pControl->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l_pControl, &QWidget::customContextMenuRequested, this, [this, l_pControl](const QPoint& a_pos) {
            m_pTokenTarget = l_pControl;
            pmConversation->popup(l_pControl->mapToGlobal(a_pos));
        });
    }

    // The change handlers.
    connect(cbCastType, &QComboBox::currentIndexChanged, this, [this] {
        // LoadNode sets the type itself and updates the dependent controls in its own order, so
        // the handler keeps out while loading.
        if (!m_bLoading) {
            cbCastTypeChange();
        }
    });
    for (QComboBox* l_pCombo : {cbCreatures, cbDoors, cbPlaceables}) {
        connect(l_pCombo, &QComboBox::currentIndexChanged, this, [this, l_pCombo] {
            // The two hidden cast lists may also change their selection. Only the list that
            // matches the chosen type decides the member, so changes in the others are ignored.
            if (!m_bLoading && l_pCombo == CastCombo(ChosenKind())) {
                cbCastMemberChange();
            }
        });
    }
    connect(ePlotNodeName, &QLineEdit::textChanged, this, [this] { ChangeDone(); });
    connect(mComments, &QPlainTextEdit::textChanged, this, [this] { ChangeDone(); });
    for (QRadioButton* l_pButton : {rbPlotTypeConversation, rbPlotTypeVillain, rbPlotTypeOpenObject}) {
        // The clicked signal comes from the user and not from setChecked. Code that ticks one of
        // these buttons itself must therefore call the handler as well, as the step closures do.
        connect(l_pButton, &QRadioButton::clicked, this, [this] { rbPlotTypeClick(); });
    }
    for (QRadioButton* l_pButton : {rbConvTypeQuest, rbConvTypeSingle, rbConvTypeExchangeItems}) {
        connect(l_pButton, &QRadioButton::clicked, this, [this] { rbConvTypeClick(); });
    }
    connect(xbVillainTalks, &QCheckBox::clicked, this, [this] { xbVillainTalksClick(); });
    connect(xbContainer, &QCheckBox::clicked, this, [this] { xbLootSwitchClick(); });
    connect(xbVillainHasInventory, &QCheckBox::clicked, this, [this] { xbLootSwitchClick(); });
    connect(xbTakeItemFromPlayer, &QCheckBox::clicked, this, [this] { xbTakeItemFromPlayerClick(); });
    connect(xbGiveItemToPlayer, &QCheckBox::clicked, this, [this] { xbGiveItemToPlayerClick(); });
    for (QComboBox* l_pCombo : {cbTakeItemFromPlayer, cbGiveItemToPlayer, cbLootItem}) {
        // Not guarded by m_bLoading, so it also runs while a node is loaded. That does no harm to
        // the order, since it just sets enabled states and ChangeDone checks the flag itself.
        connect(l_pCombo, &QComboBox::currentIndexChanged, this, [this, l_pCombo] { cbItemChange(l_pCombo); });
    }
    connect(cbCompletionPlotNode, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_bLoading) {
            cbCompletionPlotNodeChange();
        }
    });
    for (QRadioButton* l_pButton : {rbPrerequisiteNone, rbPrerequisiteIsPlotState, rbPrerequisiteIsConversation}) {
        connect(l_pButton, &QRadioButton::clicked, this, [this] { rbPrerequisiteClick(); });
    }
    connect(cbPlaceableUnlocker, &QComboBox::currentIndexChanged, this, [this] { cbPlaceableUnlockerChange(); });
    connect(xbUnlockerConversation, &QCheckBox::clicked, this, [this] { ChangeDone(); });
    connect(xbJournal, &QCheckBox::clicked, this, [this] { xbJournalClick(); });
    for (QLineEdit* l_pEdit : {eGoldToTakeFromPlayer, eGoldToGiveToPlayer, eExperience}) {
        // textEdited is sent for typing only, so the numbers LoadNode puts in with setText do not
        // pass through here.
        connect(l_pEdit, &QLineEdit::textEdited, this, [this, l_pEdit] {
            KeepDigitsEdit(l_pEdit);
            ChangeDone();
        });
        // Lets eventFilter see the moment the field gets the focus, when the value before editing
        // must be remembered.
        l_pEdit->installEventFilter(this);
    }
    connect(eGoldToTakeFromPlayer, &QLineEdit::editingFinished, this,
            [this] { GoldEditExit(eGoldToTakeFromPlayer, 0, kGoldMaximum); });
    connect(eGoldToGiveToPlayer, &QLineEdit::editingFinished, this,
            [this] { GoldEditExit(eGoldToGiveToPlayer, 0, kGoldMaximum); });
    connect(eExperience, &QLineEdit::editingFinished, this,
            [this] { GoldEditExit(eExperience, -kExperienceLimit, kExperienceLimit); });
    connect(bConvGreetingScript, &QPushButton::clicked, this, [this] { EditCustomScript(true); });
    connect(bConvActionScript, &QPushButton::clicked, this, [this] { EditCustomScript(false); });
    for (QWidget* l_pControl : {static_cast<QWidget*>(mGreeting), static_cast<QWidget*>(eAccept),
                                static_cast<QWidget*>(mAction), static_cast<QWidget*>(eReject)}) {
        // Tells typing from program changes. Text typed by the user marks the field as edited,
        // which protects it from SetDefaultText; text set by code under m_bSettingText leaves the
        // mark alone. In both cases the Next button is checked again, unless a node is being
        // loaded.
        const auto l_changed = [this, l_pControl] {
            if (!m_bSettingText) {
                MarkEdited(l_pControl, true);
            }
            ChangeDone();
        };
        if (auto* l_pEdit = qobject_cast<QLineEdit*>(l_pControl)) {
            connect(l_pEdit, &QLineEdit::textChanged, this, l_changed);
        } else if (auto* l_pMemo = qobject_cast<QPlainTextEdit*>(l_pControl)) {
            connect(l_pMemo, &QPlainTextEdit::textChanged, this, l_changed);
        }
    }
    for (QPlainTextEdit* l_pMemo : {mPlotlessGreeting, mUndefinedGreeting}) {
        // The two greetings that belong to the cast member follow the same rule as the lines of
        // the node's own conversation.
        connect(l_pMemo, &QPlainTextEdit::textChanged, this, [this, l_pMemo] {
            if (!m_bSettingText) {
                MarkEdited(l_pMemo, true);
            }
            ChangeDone();
        });
    }
}

// Binds the localized texts, fills the lists from the plot and turns off the prerequisite choices
// when there is nothing to choose. It runs once, before LoadNode, which looks up its selections in
// these lists.
void TdlgPlotNodeWizard::Setup()
{
    // The eight localized texts, each bound to its control and "..." button.
    struct Binding {
        // Must be a QLineEdit or a QPlainTextEdit: the loop below treats whatever is not the first
        // as the second, without a further check.
        QWidget* m_pControl;
        QPushButton* m_pButton;
    };
    // The order must agree with the index constants such as kNodeName, kGreeting and kPlotless,
    // because the rest of the class reaches the editors through m_apLocEdits by those constants.
    // Swapping two rows would store one text in the other's field.
    const Binding l_bindings[kLocEditorCount] = {
        {ePlotNodeName, bPlotNodeName}, {mJournalEntry, bEditJournalEntry}, {mGreeting, bGreeting},
        {eAccept, bAccept},             {mAction, bAction},                 {eReject, bReject},
        {mPlotlessGreeting, bPlotlessGreeting}, {mUndefinedGreeting, bUndefinedGreeting},
    };
    for (int i = 0; i < kLocEditorCount; ++i) {
        auto l_pEditor = std::make_unique<TQDTLocEdit>();
        l_pEditor->m_nLanguage = GetTextLanguage();
        // Reads the text BuildForm left in the control before the editor is attached, so that it
        // becomes the editor's first string. For eAccept this is "Yes, please tell me.".
        const QString l_sInitial = [&] {
            if (auto* l_pEdit = qobject_cast<QLineEdit*>(l_bindings[i].m_pControl)) {
                return l_pEdit->text();
            }
            return static_cast<QPlainTextEdit*>(l_bindings[i].m_pControl)->toPlainText();
        }();
        if (auto* l_pEdit = qobject_cast<QLineEdit*>(l_bindings[i].m_pControl)) {
            l_pEditor->AttachEdit(l_pEdit);
        } else {
            l_pEditor->AttachMemo(static_cast<QPlainTextEdit*>(l_bindings[i].m_pControl));
        }
        l_pEditor->AttachButton(l_bindings[i].m_pButton);
        CTavLocString l_sText;
        // An empty control gives a string with no entry at all, not an entry with empty text.
        if (!l_sInitial.isEmpty()) {
            l_sText.AddString(GetTextLanguage(), QStringToTav(l_sInitial));
        }
        // Without the flag, the change handlers would take this for typing and mark the field as
        // edited, and no default text could replace it later.
        m_bSettingText = true;
        l_pEditor->SetLocString(l_sText);
        m_bSettingText = false;
        m_apLocEdits[i] = std::move(l_pEditor);
    }
    // These stay unmarked, so choosing a cast member with greetings of its own can still replace
    // them.
    SetDefaultText(mPlotlessGreeting, 3620);
    SetDefaultText(mUndefinedGreeting, 3623);
    // The kind is stored as item data and read back through currentData, so the order of the
    // entries is free to change.
    cbCastType->addItem(Tlk(7241), TPlotCastMember::kCreature);
    cbCastType->addItem(Tlk(6591), TPlotCastMember::kPlaceable);
    cbCastType->addItem(Tlk(62019), TPlotCastMember::kDoor);
    // A combo box selects the first item added to an empty list. The choice is cleared here so
    // that the user has to make one.
    cbCastType->setCurrentIndex(-1);
    ShowCastCombo(-1);
    fraLock->Initialize();
    if (m_pPlot != nullptr) {
        // The blank first entry stands for "no unlocker". It also puts this list one ahead of
        // cbPlaceables: the first placeable has index 0 there and index 1 here.
        cbPlaceableUnlocker->addItem(QString(), PointerData(nullptr));
        for (const auto& r_pMember : m_pPlot->Cast) {
            // A member that some node already has killed is not offered again. The node's own
            // member is the exception, or an existing fight could not show its villain.
            if (r_pMember->IsToBeKilled != 0 && r_pMember.get() != m_pNode->CastMember) {
                continue;
            }
            AddCastMember(r_pMember.get());
        }
        for (QComboBox* l_pCombo : {cbGiveItemToPlayer, cbItemKeyTags, cbTakeItemFromPlayer, cbLootItem}) {
            // Index 0 is the "none" entry in all four lists. LoadNode falls back to it, and
            // StoreNode relies on it when it tests the key's index with "> 0".
            l_pCombo->addItem(QString(), PointerData(nullptr));
        }
        for (const auto& r_pProp : m_pPlot->Props) {
            const QString l_sName =
                r_pProp->Item != nullptr ? TavToQString(PlotLocText(r_pProp->Item->LocalizedName)) : QString();
            for (QComboBox* l_pCombo : {cbGiveItemToPlayer, cbTakeItemFromPlayer, cbLootItem}) {
                l_pCombo->addItem(l_sName, PointerData(r_pProp.get()));
            }
            // The key list shows tags, not names, because a door or placeable refers to its key by
            // tag: StoreNode writes the shown text to KeyName and LoadNode searches for it.
            cbItemKeyTags->addItem(r_pProp->Item != nullptr ? TavToQString(r_pProp->Item->Tag) : QString(),
                                   PointerData(r_pProp.get()));
        }
        // Only nodes before this one can be a prerequisite, so a node cannot wait for a later one.
        // With m_nIndex 3 the candidates are nodes 0, 1 and 2. The second test covers an index
        // beyond the end of the plot.
        for (int32_t i = 0; i < m_nIndex && i < m_pPlot->GetNodeCount(); ++i) {
            TPlotNode* l_pNode = m_pPlot->GetNode(i);
            if (l_pNode != m_pNode) {
                cbCompletionPlotNode->addItem(TavToQString(l_pNode->GetNameText()), PointerData(l_pNode));
            }
        }
    }
    for (QComboBox* l_pCombo : {cbCreatures, cbDoors, cbPlaceables, cbPlaceableUnlocker, cbCompletionPlotNode}) {
        // Filling the lists selected their first items, so that is undone here; LoadNode then sets
        // the real choices.
        l_pCombo->setCurrentIndex(-1);
    }
    // With no earlier node there is nothing to depend on, so "No Prerequisite" is the one choice
    // left enabled.
    if (cbCompletionPlotNode->count() == 0) {
        for (QWidget* l_pControl : {static_cast<QWidget*>(rbPrerequisiteIsPlotState),
                                    static_cast<QWidget*>(rbPrerequisiteIsConversation),
                                    static_cast<QWidget*>(lDescPrereqState), static_cast<QWidget*>(lDescPrereqCast),
                                    static_cast<QWidget*>(cbCompletionPlotNode),
                                    static_cast<QWidget*>(lPrerequisitePlotNode)}) {
            l_pControl->setEnabled(false);
        }
        rbPrerequisiteNone->setChecked(true);
    }
}

// Sorts a member into the list of its kind, with its address as item data. Creatures show first
// and last name, the others their localized name.
void TdlgPlotNodeWizard::AddCastMember(TPlotCastMember* a_pMember)
{
    switch (a_pMember->GetKind()) {
    case TPlotCastMember::kCreature: {
        const TQDCreatureTemplate* l_pCreature = a_pMember->GetCreature();
        CTavString l_sName = PlotLocText(l_pCreature->FirstName);
        const CTavString l_sLast = PlotLocText(l_pCreature->LastName);
        l_sName = l_sName + CTavString(" ") + l_sLast;
        cbCreatures->addItem(TavToQString(l_sName), PointerData(a_pMember));
        break;
    }
    case TPlotCastMember::kDoor:
        cbDoors->addItem(TavToQString(PlotLocText(a_pMember->GetDoor()->LocalizedName)), PointerData(a_pMember));
        break;
    case TPlotCastMember::kPlaceable: {
        const QString l_sName = TavToQString(PlotLocText(a_pMember->GetPlaceable()->LocalizedName));
        cbPlaceables->addItem(l_sName, PointerData(a_pMember));
        // Placeables appear twice, because one can be the object of the node or the thing that
        // unlocks it.
        cbPlaceableUnlocker->addItem(l_sName, PointerData(a_pMember));
        break;
    }
    default:
        break;
    }
}

// Maps a kind to its list. Null for -1 and for other values, so callers must check the result or
// pass it to a function that accepts null, such as DataPointer.
QComboBox* TdlgPlotNodeWizard::CastCombo(int32_t a_nKind) const
{
    switch (a_nKind) {
    case TPlotCastMember::kCreature:
        return cbCreatures;
    case TPlotCastMember::kDoor:
        return cbDoors;
    case TPlotCastMember::kPlaceable:
        return cbPlaceables;
    default:
        return nullptr;
    }
}

// For -1 CastCombo gives null, which matches none of the lists, so all three are hidden.
void TdlgPlotNodeWizard::ShowCastCombo(int32_t a_nKind)
{
    for (QComboBox* l_pCombo : {cbCreatures, cbDoors, cbPlaceables}) {
        l_pCombo->setVisible(l_pCombo == CastCombo(a_nKind));
    }
}

// Returns -1 while no type is chosen, the same value a node without a cast is tested for in
// LoadNode.
int32_t TdlgPlotNodeWizard::ChosenKind() const
{
    return cbCastType->currentIndex() < 0 ? -1 : cbCastType->currentData().toInt();
}

// Null in three cases: no type chosen, no entry selected in its list, or an unknown kind.
// DataPointer absorbs the null list, so no check is needed here.
TPlotCastMember* TdlgPlotNodeWizard::ChosenMember() const
{
    return MemberOf(CastCombo(ChosenKind()));
}

// The item data has lost its type, so the cast is right only for lists filled with TPlotProp
// addresses: the give, take, loot and key lists.
TPlotProp* TdlgPlotNodeWizard::PropOf(const QComboBox* a_pCombo)
{
    return static_cast<TPlotProp*>(DataPointer(a_pCombo));
}

// For cbCompletionPlotNode only, whose items hold TPlotNode addresses.
TPlotNode* TdlgPlotNodeWizard::NodeOf(const QComboBox* a_pCombo)
{
    return static_cast<TPlotNode*>(DataPointer(a_pCombo));
}

// For the three cast lists and cbPlaceableUnlocker, whose items hold TPlotCastMember addresses.
TPlotCastMember* TdlgPlotNodeWizard::MemberOf(const QComboBox* a_pCombo)
{
    return static_cast<TPlotCastMember*>(DataPointer(a_pCombo));
}

// The whole trimmed text must be one number that fits 32 bits; otherwise the result is 0. So "250"
// gives 250 and "-40" gives -40, while "", "12a", "+5" and "99999999999" all give 0.
int32_t TdlgPlotNodeWizard::ReadNumber(const QLineEdit* a_pEdit)
{
    const std::string l_sText = a_pEdit->text().trimmed().toStdString();
    int32_t l_nValue = 0;
    const auto l_result = std::from_chars(l_sText.data(), l_sText.data() + l_sText.size(), l_nValue);
    if (l_result.ec != std::errc() || l_result.ptr != l_sText.data() + l_sText.size()) {
        return 0;
    }
    return l_nValue;
}

// Also used for experience, despite the name. It works with the value eventFilter remembered when
// the field got the focus, and checks the step again because the text may have changed.
void TdlgPlotNodeWizard::GoldEditExit(QLineEdit* a_pEdit, int32_t a_nMinimum, int32_t a_nMaximum)
{
    ClampNumericEdit(g_RememberedEditValue, a_pEdit, a_nMinimum, a_nMaximum);
    ChangeDone();
}

// Keeps m_edited as a set: a control is added once at most, and removing one that is not listed
// does nothing. Controls in it are left alone by SetDefaultText.
void TdlgPlotNodeWizard::MarkEdited(QWidget* a_pControl, bool a_bEdited)
{
    const auto l_it = std::find(m_edited.begin(), m_edited.end(), a_pControl);
    if (a_bEdited && l_it == m_edited.end()) {
        m_edited.push_back(a_pControl);
    } else if (!a_bEdited && l_it != m_edited.end()) {
        m_edited.erase(l_it);
    }
}

bool TdlgPlotNodeWizard::IsEdited(const QWidget* a_pControl) const
{
    return std::find(m_edited.begin(), m_edited.end(), a_pControl) != m_edited.end();
}

// Common end of the change handlers. While a node is loaded the controls are half filled, so the
// Next button is left for LoadNode to update once at the end.
void TdlgPlotNodeWizard::ChangeDone()
{
    if (!m_bLoading) {
        UpdateNextButton();
    }
}

bool TdlgPlotNodeWizard::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    // One remembered value is enough for three fields, since just one of them can have the focus
    // at a time.
    if (a_pEvent->type() == QEvent::FocusIn &&
        (a_pWatched == eGoldToTakeFromPlayer || a_pWatched == eGoldToGiveToPlayer || a_pWatched == eExperience)) {
        RememberEditValue(g_RememberedEditValue, a_pWatched);
    }
    // The event is only watched, so it goes on to the base class and the field still receives it.
    return TdlgWizard::eventFilter(a_pWatched, a_pEvent);
}

// ---- steps ----

void TdlgPlotNodeWizard::DefineSteps()
{
    // The place in this array is the step number, 0 for the basic page to 8 for the journal. Those
    // numbers are used bare in CanNextStep, IsStepSkipped, the text table of UpdateProgress and
    // EditNonPlotConversation, so moving a page means changing them all.
    QWidget* const l_apSheets[kStepCount] = {tsBasic, tsPlotType, tsConvType, tsLock, tsItems,
                                             tsConv,  tsConvCondition, tsConvOther, tsJournal};
    for (int i = 0; i < kStepCount; ++i) {
        TWizardClosure l_onEnter = [this, i] {
            switch (i) {
            case 1:
                EnterPlotTypeStep();
                break;
            case 3:
                // Opening an object that holds no wanted item makes the lock the point of the
                // task, so it is ticked whenever this page is entered in that case.
                if (rbPlotTypeOpenObject->isChecked() && !xbContainer->isChecked()) {
                    fraLock->xbLocked->setChecked(true);
                    fraLock->UpdateLockControls();
                }
                break;
            case 5:
                PrepareConversationPage();
                break;
            case 6:
                // Suggests a prerequisite kind once, on the first visit, and only for a new
                // conversation node. m_bPrereqEntered keeps later visits from overriding what the
                // user chose since.
                if (m_bIsNew && !m_bPrereqEntered && m_bConversationNode && cbCompletionPlotNode->count() > 0) {
                    auto* l_pLast = static_cast<TPlotNode*>(reinterpret_cast<void*>(static_cast<uintptr_t>(
                        cbCompletionPlotNode->itemData(cbCompletionPlotNode->count() - 1).toULongLong())));
                    // The last entry is the nearest earlier node. If that node has a conversation,
                    // the cast-specific kind is the one suggested.
                    if (l_pLast != nullptr && l_pLast->HasConv) {
                        rbPrerequisiteIsConversation->setChecked(true);
                        // setChecked does not emit clicked, so the list is enabled by calling the
                        // handler directly.
                        rbPrerequisiteClick();
                    }
                }
                m_bPrereqEntered = true;
                break;
            case 8:
                SetJournalConditionText();
                break;
            default:
                break;
            }
            // Comes after the switch, so the panel shows the state the page's own preparation has
            // just produced.
            UpdateProgress(true);
            return true;
        };
        TWizardClosure l_onNext = [this, i] {
            if (i == 0) {
                TPlotCastMember* l_pMember = ChosenMember();
                // For a new node with such a creature, the villain type is preselected on the way
                // to the plot type page. Once that page has been left with Next, m_bPlotTypeLeft
                // stops this, so going back to the first page does not undo the user's own choice.
                if (m_bIsNew && !m_bPlotTypeLeft && l_pMember != nullptr && l_pMember->Role == 1 &&
                    ChosenKind() == TPlotCastMember::kCreature) {
                    rbPlotTypeVillain->setChecked(true);
                    rbPlotTypeClick();
                }
            } else if (i == 1) {
                // Returning false keeps the wizard on the page, which happens when the user
                // cancels a faction question or the creature still has conversations.
                if (!CheckFaction()) {
                    return false;
                }
                m_bPlotTypeLeft = true;
            }
            return true;
        };
        DefineStep(i, l_apSheets[i], l_onEnter, l_onNext, [] { return true; }, [this, i] { return CanNextStep(i); },
                   [this] { return UpdateProgress(false); });
        // Steps 0, 1 and 8 take part in each run. The others depend on earlier choices, so their
        // skip rule is asked anew rather than fixed here.
        if (i == 2 || i == 3 || i == 4 || i == 5 || i == 6 || i == 7) {
            SetStepSkip(i, [this, i] { return IsStepSkipped(i); });
        }
    }
    SetOnFinish([this] {
        StoreNode();
        return true;
    });
}

// The enabled state is tested too, because a disabled check box keeps its tick. A box ticked for
// one plot type must not count after the user has switched to another.
bool TdlgPlotNodeWizard::UnlockerConversationNow() const
{
    return rbPlotTypeOpenObject->isChecked() && xbUnlockerConversation->isEnabled() &&
           xbUnlockerConversation->isChecked();
}

// Derives from the current controls whether a page has nothing to ask. The panel and the wizard
// use the same answer, so a step left out of one is also left out of the other.
bool TdlgPlotNodeWizard::IsStepSkipped(int a_nStep) const
{
    const bool l_bExchange = rbConvTypeExchangeItems->isChecked();
    switch (a_nStep) {
    case 2:
    case 6:
        // The conversation type and its prerequisite matter only when the cast member talks in
        // this node.
        return !m_bConversationNode;
    case 3:
        return !rbPlotTypeOpenObject->isChecked();
    case 4: {
        // The items page is needed for loot in a container, for loot on a villain, or for an
        // exchange in a conversation. A silent villain who carries an item still shows it,
        // although there is no conversation.
        const bool l_bShown =
            (rbPlotTypeOpenObject->isChecked() && xbContainer->isChecked()) ||
            (rbPlotTypeConversation->isChecked() && l_bExchange) ||
            (rbPlotTypeVillain->isChecked() &&
             ((xbVillainTalks->isChecked() && l_bExchange) || xbVillainHasInventory->isChecked()));
        return !l_bShown;
    }
    case 5:
        // Besides the member's own conversation, the descriptive text of an unlocking object is
        // entered on this page. A free-form conversation has no lines to enter here.
        return !((m_bConversationNode && !rbConvTypeFreeForm->isChecked()) ||
                 (xbUnlockerConversation->isEnabled() && xbUnlockerConversation->isChecked()));
    case 7: {
        const TPlotCastMember* l_pMember = ChosenMember();
        // The general greetings belong to the member, not to the node, so they are asked for once.
        // A member that already has a plotless greeting in the current language skips the page.
        return !(m_bConversationNode && (l_pMember == nullptr || !HasLanguageText(l_pMember->GreetPlotless)));
    }
    default:
        return false;
    }
}

// Checks giving, taking and loot separately, and all three must hold. A part that does not apply
// counts as complete.
bool TdlgPlotNodeWizard::ItemsComplete() const
{
    const bool l_bExchange = rbConvTypeExchangeItems->isChecked();
    const bool l_bContainer = xbContainer->isChecked();
    const bool l_bInventory = xbVillainHasInventory->isChecked();
    if (!l_bExchange && !l_bContainer && !l_bInventory) {
        return true;
    }
    bool l_bGive = true;
    bool l_bTake = true;
    if (l_bExchange) {
        // A ticked "give" needs an item, or gold if the member is a creature. With the blank item
        // and gold 50, a creature passes; a placeable does not, since its gold field is disabled.
        l_bGive = !xbGiveItemToPlayer->isChecked() || PropOf(cbGiveItemToPlayer) != nullptr ||
                  (ChosenKind() == TPlotCastMember::kCreature && ReadNumber(eGoldToGiveToPlayer) != 0);
        // Taking accepts gold for any kind of member, so here the kind is not tested.
        l_bTake = !xbTakeItemFromPlayer->isChecked() || PropOf(cbTakeItemFromPlayer) != nullptr ||
                  ReadNumber(eGoldToTakeFromPlayer) != 0;
        // An exchange that neither gives nor takes is not an exchange. Failing one of the two
        // parts is enough to fail the result.
        if (!xbGiveItemToPlayer->isChecked() && !xbTakeItemFromPlayer->isChecked()) {
            l_bTake = false;
        }
    }
    // A container or a villain's inventory must name its item; gold is no substitute here.
    const bool l_bLoot = (!l_bContainer && !l_bInventory) || PropOf(cbLootItem) != nullptr;
    return l_bGive && l_bTake && l_bLoot;
}

// The text of an unlocking object is tested first, because it needs a greeting even though the
// node itself may have no conversation.
bool TdlgPlotNodeWizard::ConversationComplete() const
{
    const bool l_bGreeting = !mGreeting->toPlainText().isEmpty();
    if (rbPlotTypeOpenObject->isChecked() && xbUnlockerConversation->isChecked()) {
        return l_bGreeting;
    }
    // Nothing to enter on the page, so nothing can be lacking.
    if (!m_bConversationNode || rbConvTypeFreeForm->isChecked()) {
        return true;
    }
    if (rbConvTypeSingle->isChecked()) {
        return l_bGreeting;
    }
    // Quest and exchange conversations use all four lines: greeting, acceptance, action and
    // rejection.
    return l_bGreeting && !eAccept->text().isEmpty() && !mAction->toPlainText().isEmpty() &&
           !eReject->text().isEmpty();
}

// Tells whether a page has what it needs. UpdateProgress asks this for skipped pages as well, so a
// page that does not apply has to answer true by itself, as the item and conversation checks do.
bool TdlgPlotNodeWizard::CanNextStep(int a_nStep) const
{
    switch (a_nStep) {
    case 0: {
        const QComboBox* l_pCombo = CastCombo(ChosenKind());
        // A name and a selected member are both needed. CastCombo is null until a type is chosen,
        // so that is tested before the index.
        return !ePlotNodeName->text().isEmpty() && l_pCombo != nullptr && l_pCombo->currentIndex() >= 0;
    }
    case 1:
        return rbPlotTypeConversation->isChecked() || rbPlotTypeVillain->isChecked() ||
               rbPlotTypeOpenObject->isChecked();
    case 2:
        return rbConvTypeQuest->isChecked() || rbConvTypeSingle->isChecked() ||
               rbConvTypeExchangeItems->isChecked() || rbConvTypeFreeForm->isChecked();
    case 4:
        return ItemsComplete();
    case 5:
        return ConversationComplete();
    case 6:
        // Either no prerequisite is wanted or an earlier node is selected. An empty list leaves
        // the index at -1.
        return rbPrerequisiteNone->isChecked() || cbCompletionPlotNode->currentIndex() >= 0;
    case 7:
        return !mUndefinedGreeting->toPlainText().isEmpty() && !mPlotlessGreeting->toPlainText().isEmpty();
    default:
        return true;
    }
}

// Returns whether all steps are complete and, if asked, also rebuilds the panel. The call with
// false changes nothing on the form, so it can serve as a plain test.
bool TdlgPlotNodeWizard::UpdateProgress(bool a_bRefresh)
{
    bool l_bAll = true;
    for (int i = 0; i < kStepCount; ++i) {
        l_bAll = CanNextStep(i) && l_bAll;
    }
    if (!a_bRefresh) {
        return l_bAll;
    }
    // String numbers of the step names, in the same order as the pages in DefineSteps.
    static const int32_t s_anTexts[kStepCount] = {3561, 3565, 3575, 7682, 7368, 7382, 3596, 3615, 10562};
    fraProgress->Clear();
    for (int i = 0; i < kStepCount; ++i) {
        if (IsStepSkipped(i)) {
            // The step is left off the panel, yet it was still counted in the result above.
            continue;
        }
        fraProgress->AddStep(GetTlkString(s_anTexts[i]), i);
        // The pages of a stored node count as visited even if the user has not opened them in this
        // run.
        const bool l_bVisited = !m_bIsNew || WasStepVisited(i);
        const bool l_bOk = CanNextStep(i);
        // The state combines two answers: 1 for complete and visited, 3 for complete but not
        // visited, 0 for incomplete and visited, 2 for incomplete and not visited. A new node's
        // unopened page with nothing lacking therefore shows state 3.
        fraProgress->SetStepState(i, l_bOk ? (l_bVisited ? 1 : 3) : (l_bVisited ? 0 : 2));
    }
    fraProgress->SetCurrentStep(GetCurrentStep());
    return l_bAll;
}

// Choices on the first two pages decide what the later ones ask, so a change there makes the later
// pages count as not yet seen. On the panel of a new node, a step in state 1 goes back to 3, and
// one in state 0 to 2.
void TdlgPlotNodeWizard::ClearLaterVisits()
{
    for (int i = 2; i < kStepCount; ++i) {
        SetStepVisited(i, false);
    }
}

// ---- the pages' handlers ----

void TdlgPlotNodeWizard::cbCastTypeChange()
{
    const int32_t l_nKind = ChosenKind();
    ShowCastCombo(l_nKind);
    // Only doors and placeables have a lock. With no type chosen (-1) the lock stays disabled too.
    const bool l_bLock = l_nKind != TPlotCastMember::kCreature && l_nKind != -1;
    fraLock->setEnabled(l_bLock);
    cbItemKeyTags->setEnabled(l_bLock);
    ChangeDone();
}

// Shows the general greetings that go with the newly chosen member: its own if it has any,
// otherwise the default texts, unless the user has typed something.
void TdlgPlotNodeWizard::cbCastMemberChange()
{
    TPlotCastMember* l_pMember = ChosenMember();
    if (l_pMember != nullptr && HasLanguageText(l_pMember->GreetPlotless)) {
        // SetLocString changes the text, and the flag keeps the change handlers from taking it for
        // typing.
        m_bSettingText = true;
        m_apLocEdits[kPlotless]->SetLocString(l_pMember->GreetPlotless);
        m_apLocEdits[kUndefined]->SetLocString(l_pMember->GreetUndefined);
        m_bSettingText = false;
        // Marked by hand, because the flag above suppressed it. The mark protects the member's own
        // greetings from the default texts.
        MarkEdited(mPlotlessGreeting, true);
        MarkEdited(mUndefinedGreeting, true);
    } else if (!IsEdited(mPlotlessGreeting)) {
        SetDefaultText(mPlotlessGreeting, 3620);
        SetDefaultText(mUndefinedGreeting, 3623);
    }
    ChangeDone();
}

// m_bConversationNode is the single answer to "does the cast member talk in this node". Skipping,
// completeness and storing all read it, so it must be set through here whenever the plot type or
// the talking villain box changes.
void TdlgPlotNodeWizard::SetConversationNode(bool a_bConversation)
{
    m_bConversationNode = a_bConversation;
    UpdateExchangeControls();
}

// Brings all controls that depend on the plot type into line. It runs on a click, and code that
// ticks a plot type calls it directly, LoadNode among them.
void TdlgPlotNodeWizard::rbPlotTypeClick()
{
    const bool l_bVillain = rbPlotTypeVillain->isChecked();
    const bool l_bOpen = rbPlotTypeOpenObject->isChecked();
    xbVillainTalks->setEnabled(l_bVillain);
    xbVillainHasInventory->setEnabled(l_bVillain);
    // Only a placeable can contain the wanted item; a door can be opened but holds nothing.
    xbContainer->setEnabled(l_bOpen && ChosenKind() == TPlotCastMember::kPlaceable);
    // A villain counts as a conversation only if he talks before attacking.
    SetConversationNode(rbPlotTypeConversation->isChecked() || (l_bVillain && xbVillainTalks->isChecked()));
    fraLock->setEnabled(l_bOpen);
    cbItemKeyTags->setEnabled(l_bOpen);
    cbPlaceableUnlockerChange();
    UpdateLootControls();
    ClearLaterVisits();
    // While a node is loaded the later controls are not filled yet, so the panel and the Next
    // button would be judged on half the data.
    if (!m_bLoading) {
        UpdateProgress(true);
        UpdateNextButton();
    }
}

// The member may have changed on the first page since the last visit. Types that do not fit its
// kind are disabled and unticked, which can leave none chosen; CanNextStep then holds the user
// here until one is picked.
void TdlgPlotNodeWizard::EnterPlotTypeStep()
{
    const int32_t l_nKind = ChosenKind();
    const bool l_bCreature = l_nKind == TPlotCastMember::kCreature;
    const bool l_bObject = l_nKind == TPlotCastMember::kDoor || l_nKind == TPlotCastMember::kPlaceable;
    rbPlotTypeVillain->setEnabled(l_bCreature);
    lPlotTypeVillain->setEnabled(l_bCreature);
    if (!l_bCreature) {
        UncheckRadio(rbPlotTypeVillain);
    }
    // UncheckRadio and setChecked call no click handler, so the dependent boxes and the
    // conversation flag are worked out again here, after the radio buttons have settled.
    xbVillainTalks->setEnabled(rbPlotTypeVillain->isChecked());
    xbVillainHasInventory->setEnabled(rbPlotTypeVillain->isChecked());
    rbPlotTypeOpenObject->setEnabled(l_bObject);
    lPlotTypeOpenObject->setEnabled(l_bObject);
    if (!l_bObject) {
        UncheckRadio(rbPlotTypeOpenObject);
    }
    xbContainer->setEnabled(rbPlotTypeOpenObject->isChecked() && l_nKind == TPlotCastMember::kPlaceable);
    SetConversationNode(rbPlotTypeConversation->isChecked() ||
                        (rbPlotTypeVillain->isChecked() && xbVillainTalks->isChecked()));
}

void TdlgPlotNodeWizard::rbConvTypeClick()
{
    UpdateExchangeControls();
    ChangeDone();
}

void TdlgPlotNodeWizard::xbVillainTalksClick()
{
    // The box is enabled only for the villain type, so its tick alone decides whether the node has
    // a conversation.
    SetConversationNode(xbVillainTalks->isChecked());
    ClearLaterVisits();
    UpdateProgress(true);
    ChangeDone();
}

// Shared by the container box and the villain's inventory box, since both decide whether the items
// page asks for loot.
void TdlgPlotNodeWizard::xbLootSwitchClick()
{
    UpdateLootControls();
    ClearLaterVisits();
    UpdateProgress(true);
    ChangeDone();
}

// Without a conversation the exchange controls are left as they are, because no visible page uses
// them then.
void TdlgPlotNodeWizard::UpdateExchangeControls()
{
    if (!m_bConversationNode) {
        return;
    }
    const bool l_bExchange = rbConvTypeExchangeItems->isChecked();
    xbGiveItemToPlayer->setEnabled(l_bExchange);
    xbTakeItemFromPlayer->setEnabled(l_bExchange);
    UpdateGiveControls();
    UpdateTakeControls();
}

// Each part depends on the one before: the tick enables the item list, a creature also enables
// gold, and a selected item enables the stealing box. For a door, ticking gives the item list
// alone.
void TdlgPlotNodeWizard::UpdateGiveControls()
{
    const bool l_bOn = xbGiveItemToPlayer->isChecked();
    cbGiveItemToPlayer->setEnabled(l_bOn);
    lGiveItem->setEnabled(l_bOn);
    const bool l_bGold = l_bOn && ChosenKind() == TPlotCastMember::kCreature;
    lGoldToGiveToPlayer->setEnabled(l_bGold);
    eGoldToGiveToPlayer->setEnabled(l_bGold);
    // l_bGold already implies a ticked box and a creature, so only the item has to be tested here.
    xbItemToGivePickpocketable->setEnabled(l_bGold && PropOf(cbGiveItemToPlayer) != nullptr);
}

// The same for each kind of member, since the player is the one who pays.
void TdlgPlotNodeWizard::UpdateTakeControls()
{
    const bool l_bOn = xbTakeItemFromPlayer->isChecked();
    for (QWidget* l_pControl : {static_cast<QWidget*>(cbTakeItemFromPlayer), static_cast<QWidget*>(lTakeItem),
                                static_cast<QWidget*>(lGoldToTakeFromPlayer),
                                static_cast<QWidget*>(eGoldToTakeFromPlayer)}) {
        l_pControl->setEnabled(l_bOn);
    }
}

// The enabled state set here is more than display: StoreNode keeps the loot only while cbLootItem
// is enabled, and clears it otherwise.
void TdlgPlotNodeWizard::UpdateLootControls()
{
    const bool l_bOn = (rbPlotTypeVillain->isChecked() && xbVillainHasInventory->isChecked()) ||
                       (rbPlotTypeOpenObject->isChecked() && xbContainer->isChecked());
    lItemLootTitle->setEnabled(l_bOn);
    lLootItem->setEnabled(l_bOn);
    cbLootItem->setEnabled(l_bOn);
    xbItemToLootPickpocketable->setEnabled(l_bOn && ChosenKind() == TPlotCastMember::kCreature &&
                                           PropOf(cbLootItem) != nullptr);
}

void TdlgPlotNodeWizard::xbTakeItemFromPlayerClick()
{
    UpdateTakeControls();
    ChangeDone();
}

void TdlgPlotNodeWizard::xbGiveItemToPlayerClick()
{
    UpdateGiveControls();
    ChangeDone();
}

void TdlgPlotNodeWizard::cbItemChange(QComboBox* a_pCombo)
{
    if (a_pCombo == cbGiveItemToPlayer) {
        UpdateGiveControls();
    } else if (a_pCombo == cbLootItem) {
        // The take list has no controls that depend on its selection, so it needs no branch.
        UpdateLootControls();
    }
    ChangeDone();
}

void TdlgPlotNodeWizard::ForceJournalEnd(bool a_bForce)
{
    // Remembered so that xbJournalClick does not enable the box again when the journal entry is
    // switched on.
    m_bEndForced = a_bForce;
    if (a_bForce) {
        xbEnd->setChecked(true);
        xbEnd->setEnabled(false);
    } else {
        xbEnd->setChecked(false);
        xbEnd->setEnabled(xbJournal->isChecked());
    }
}

// Adjusts the kind of prerequisite to the chosen node. It needs to run before the user picks a
// kind, since it ticks one itself.
void TdlgPlotNodeWizard::cbCompletionPlotNodeChange()
{
    const TPlotNode* l_pNode = NodeOf(cbCompletionPlotNode);
    if (l_pNode != nullptr) {
        // If the prerequisite already puts the quest in the completed list, this node has to stay
        // there too, so the box is ticked and locked.
        if (l_pNode->JournalEnd) {
            ForceJournalEnd(true);
        }
        // A node with a conversation allows both kinds and selects the cast-specific one. Without
        // a conversation that kind makes no sense, so it is disabled, and a choice of it falls
        // back to the simple kind.
        if (l_pNode->HasConv) {
            rbPrerequisiteIsPlotState->setEnabled(true);
            rbPrerequisiteIsConversation->setEnabled(true);
            lDescPrereqState->setEnabled(true);
            lDescPrereqCast->setEnabled(true);
            rbPrerequisiteIsConversation->setChecked(true);
        } else {
            const bool l_bWasCast = rbPrerequisiteIsConversation->isChecked();
            rbPrerequisiteIsConversation->setEnabled(false);
            lDescPrereqCast->setEnabled(false);
            if (l_bWasCast) {
                rbPrerequisiteIsPlotState->setChecked(true);
            }
        }
    }
    ChangeDone();
}

void TdlgPlotNodeWizard::rbPrerequisiteClick()
{
    const bool l_bList = !rbPrerequisiteNone->isChecked();
    // An empty list stays disabled whichever button is ticked.
    cbCompletionPlotNode->setEnabled(l_bList && cbCompletionPlotNode->count() > 0);
    lPrerequisitePlotNode->setEnabled(l_bList && cbCompletionPlotNode->count() > 0);
    ChangeDone();
}

void TdlgPlotNodeWizard::cbPlaceableUnlockerChange()
{
    // The blank entry has a valid index but no member, so the member is tested rather than the
    // index. Also called when the plot type changes, because both conditions can turn.
    xbUnlockerConversation->setEnabled(rbPlotTypeOpenObject->isChecked() && MemberOf(cbPlaceableUnlocker) != nullptr);
    ChangeDone();
}

// Enables the journal controls to match the tick. LoadNode and the journal page call it as well,
// since setChecked does not lead here.
void TdlgPlotNodeWizard::xbJournalClick()
{
    const bool l_bOn = xbJournal->isChecked();
    mJournalEntry->setEnabled(l_bOn);
    QPalette l_palette = mJournalEntry->palette();
    // Gives the switched-off field the button colour. The colours come from the dialog's palette,
    // because the field's own base colour has been overwritten by earlier calls.
    l_palette.setColor(QPalette::Base, palette().color(l_bOn ? QPalette::Base : QPalette::Button));
    mJournalEntry->setPalette(l_palette);
    bEditJournalEntry->setEnabled(l_bOn);
    xbEnd->setEnabled(l_bOn && !m_bEndForced);
}

// Puts a standard text into a field or label unless the user has edited it. A bound field is
// changed through its localized editor, not directly, so the stored string and the visible text
// stay the same.
void TdlgPlotNodeWizard::SetDefaultText(QWidget* a_pControl, int32_t a_nStrRef)
{
    if (IsEdited(a_pControl)) {
        return;
    }
    const CTavString l_sText = GetTlkString(a_nStrRef);
    m_bSettingText = true;
    bool l_bBound = false;
    // Looks for the editor bound to this control. The node name and the journal entry match no
    // branch, so they take no default text this way.
    for (auto& r_pEditor : m_apLocEdits) {
        if (r_pEditor == nullptr) {
            continue;
        }
        QWidget* l_pField = nullptr;
        if (r_pEditor.get() == m_apLocEdits[kGreeting].get()) {
            l_pField = mGreeting;
        } else if (r_pEditor.get() == m_apLocEdits[kAccept].get()) {
            l_pField = eAccept;
        } else if (r_pEditor.get() == m_apLocEdits[kAction].get()) {
            l_pField = mAction;
        } else if (r_pEditor.get() == m_apLocEdits[kReject].get()) {
            l_pField = eReject;
        } else if (r_pEditor.get() == m_apLocEdits[kPlotless].get()) {
            l_pField = mPlotlessGreeting;
        } else if (r_pEditor.get() == m_apLocEdits[kUndefined].get()) {
            l_pField = mUndefinedGreeting;
        }
        if (l_pField == a_pControl) {
            // Works on a copy in which only the current language is replaced; entries in other
            // languages are kept.
            CTavLocString l_sString = r_pEditor->LocString();
            l_sString.RemoveString(GetTextLanguage());
            l_sString.AddString(GetTextLanguage(), l_sText);
            r_pEditor->SetLocString(l_sString);
            l_bBound = true;
            break;
        }
    }
    // Labels have no editor, so they get the text directly.
    if (!l_bBound) {
        if (auto* l_pLabel = qobject_cast<QLabel*>(a_pControl)) {
            l_pLabel->setText(TavToQString(l_sText));
        }
    }
    m_bSettingText = false;
    // A default text leaves the control open to the next one, for example when the user goes back
    // and changes the conversation type.
    MarkEdited(a_pControl, false);
}

// Chooses the set of default texts for the current kind of conversation. It runs on each visit, so
// the texts follow changes made on earlier pages while edited lines stay.
void TdlgPlotNodeWizard::PrepareConversationPage()
{
    const bool l_bUnlockerText = UnlockerConversationNow();
    // A single statement and the text of an unlocking object consist of a greeting alone.
    pConvSubNodes->setVisible(!(rbConvTypeSingle->isChecked() || l_bUnlockerText));
    const bool l_bGive = xbGiveItemToPlayer->isChecked();
    const bool l_bTake = xbTakeItemFromPlayer->isChecked();
    // Each table follows the order of l_apTargets. The first three entries cover the title, the
    // hint and the greeting, which is why the greeting-only sets stop at 3. In s_quest, 3644 goes
    // to mGreeting, 3646 to eAccept and 3650 to eReject.
    const int32_t* l_pStrings = nullptr;
    int l_nCount = 9;
    static const int32_t s_unlocker[3] = {3639, 3640, 3641};
    static const int32_t s_quest[9] = {3642, 3643, 3644, 3645, 3646, 3647, 3648, 3649, 3650};
    static const int32_t s_single[3] = {3636, 3637, 3638};
    static const int32_t s_give[9] = {3651, 3643, 3653, 3654, 3655, 3656, 3657, 3658, 3659};
    static const int32_t s_take[9] = {3660, 3661, 3662, 3663, 3664, 3665, 3666, 3667, 3668};
    static const int32_t s_both[9] = {3669, 3661, 3662, 3663, 3664, 3670, 3671, 3667, 3668};
    // Tested first, so it wins over whatever conversation type happens to be ticked.
    if (MemberOf(cbPlaceableUnlocker) != nullptr && xbUnlockerConversation->isChecked()) {
        l_pStrings = s_unlocker;
        l_nCount = 3;
    } else if (rbConvTypeQuest->isChecked()) {
        l_pStrings = s_quest;
    } else if (rbConvTypeSingle->isChecked()) {
        l_pStrings = s_single;
        l_nCount = 3;
    } else if (rbConvTypeExchangeItems->isChecked()) {
        if (l_bGive && l_bTake) {
            l_pStrings = s_both;
        } else if (l_bGive) {
            l_pStrings = s_give;
        } else if (l_bTake) {
            l_pStrings = s_take;
        }
    }
    // Free-form conversations, and exchanges with neither box ticked, have no set; the page keeps
    // the texts it has.
    if (l_pStrings == nullptr) {
        return;
    }
    QWidget* const l_apTargets[9] = {lDescConv, lDescGreeting, mGreeting, lDescAccept, eAccept,
                                     lDescAction, mAction, lDescReject, eReject};
    for (int i = 0; i < l_nCount; ++i) {
        SetDefaultText(l_apTargets[i], l_pStrings[i]);
    }
}

void TdlgPlotNodeWizard::SetJournalConditionText()
{
    // Stays -1 when no case fits, and the label then keeps its text.
    int32_t l_nStrRef = -1;
    if (rbPlotTypeConversation->isChecked()) {
        if (rbConvTypeQuest->isChecked()) {
            l_nStrRef = 3672;
        } else if (rbConvTypeSingle->isChecked()) {
            l_nStrRef = 3673;
        } else if (rbConvTypeFreeForm->isChecked()) {
            l_nStrRef = 3675;
        } else if (rbConvTypeExchangeItems->isChecked()) {
            const bool l_bGive = xbGiveItemToPlayer->isChecked();
            const bool l_bTake = xbTakeItemFromPlayer->isChecked();
            // Giving and taking gives 3677, giving alone 3674, taking alone 3676, and neither
            // leaves -1.
            l_nStrRef = l_bGive && l_bTake ? 3677 : l_bGive ? 3674 : l_bTake ? 3676 : -1;
        }
    } else if (rbPlotTypeVillain->isChecked()) {
        l_nStrRef = xbVillainHasInventory->isChecked() ? 3679 : 3678;
    } else if (rbPlotTypeOpenObject->isChecked()) {
        l_nStrRef = xbContainer->isChecked() ? 3682 : 3680;
    }
    if (l_nStrRef >= 0) {
        lJournalCompletionCondition->setText(Tlk(l_nStrRef));
    }
    // Brings the journal controls into line with the tick each time the page is entered.
    xbJournalClick();
}

// Compares the creature's attitude to the players with its part in the plot. Returns false if the
// user has to stay on the page. Doors, placeables and an empty choice pass at once.
bool TdlgPlotNodeWizard::CheckFaction()
{
    TPlotCastMember* l_pMember = ChosenMember();
    if (ChosenKind() != TPlotCastMember::kCreature || l_pMember == nullptr || l_pMember->GetCreature() == nullptr) {
        return true;
    }
    TQDCreatureTemplate* l_pCreature = l_pMember->GetCreature();
    FactionSystem l_factions;
    l_factions.Load();
    int32_t l_nReputation = l_factions.GetReputation(0, l_pCreature->FactionID);
    // A negative result is taken as friendly, so it leads to the question for a silent villain and
    // not to the one for a peaceful creature.
    if (l_nReputation < 0) {
        l_nReputation = 100;
    }
    qdv::forms::CPrompter& r_prompter = qdv::forms::CPrompter::Current();
    const QString l_sCaption = Tlk(kWarningCaption);
    // A villain who does not talk must be hostile and may have no conversations in other nodes.
    // All other cases, the talking villain included, go to the check at the end, where the
    // creature should not attack at once.
    if (rbPlotTypeVillain->isChecked() && !xbVillainTalks->isChecked()) {
        int32_t l_nTalks = l_pMember->ConversationNodeCount;
        // The count includes this node if it was stored with a conversation for the same member.
        // With a count of 1 that comes from this very node, the result is 0 and the change to a
        // silent villain is allowed.
        if (!m_bIsNew && m_pNode->HasConv && m_pNode->CastMember == l_pMember) {
            --l_nTalks;
        }
        if (l_nTalks > 0) {
            r_prompter.Warning(this, Tlk(3683), l_sCaption);
            return false;
        }
        // A reputation of 10 or more means the creature would not attack. Yes moves it to faction
        // 1, No goes on with the faction as it is, and Cancel stays on the page.
        if (l_nReputation >= kHostileBelow) {
            const qdv::forms::Answer l_answer = r_prompter.YesNoCancel(this, Tlk(3685), l_sCaption);
            if (l_answer == qdv::forms::Answer::kCancel) {
                return false;
            }
            if (l_answer == qdv::forms::Answer::kYes) {
                l_pCreature->FactionID = 1;
            }
        }
        return true;
    }
    // The opposite case: a creature with a reputation of 9 or less would attack before it could
    // play its part. Yes moves it to faction 2, and the other answers work as above.
    if (l_nReputation < kHostileBelow) {
        const qdv::forms::Answer l_answer = r_prompter.YesNoCancel(this, Tlk(3652), l_sCaption);
        if (l_answer == qdv::forms::Answer::kCancel) {
            return false;
        }
        if (l_answer == qdv::forms::Answer::kYes) {
            l_pCreature->FactionID = 2;
        }
    }
    return true;
}

// The token goes in at the cursor and replaces a selection. It changes the text outside
// m_bSettingText, so the field counts as edited, just as if the token had been typed.
void TdlgPlotNodeWizard::InsertToken(QWidget* a_pControl)
{
    if (a_pControl == nullptr) {
        return;
    }
    TdlgTokenSelector l_selector(this);
    if (qdv::forms::CPrompter::Current().RunDialog(&l_selector) != QDialog::Accepted) {
        return;
    }
    const QString l_sToken = TavToQString(l_selector.GetTokenText());
    if (auto* l_pEdit = qobject_cast<QLineEdit*>(a_pControl)) {
        l_pEdit->insert(l_sToken);
    } else if (auto* l_pMemo = qobject_cast<QPlainTextEdit*>(a_pControl)) {
        l_pMemo->insertPlainText(l_sToken);
    }
}

// Lets the user edit a script fragment in the full script editor by way of a temporary script. The
// result goes to the wizard's own copies, and StoreNode passes it on to the node at the end.
void TdlgPlotNodeWizard::EditCustomScript(bool a_bGreeting)
{
    // References, so the assignments further down change the members themselves. The greeting has
    // a condition as its body, the action line has an action.
    CTavString& r_sHeader = a_bGreeting ? HeaderGreet : HeaderAction;
    CTavString& r_sBody = a_bGreeting ? CondGreet : ActAction;
    const CTavString l_sName = CreateCustomScript(r_sHeader, r_sBody, a_bGreeting);
    if (g_pTavResMan != nullptr) {
        // The work folder is read again after the temporary script is made, and once more below
        // after it is deleted, so the resource manager's view follows the files.
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    CTavString l_sSavedAs;
    EditScriptModal(this, l_sName, false, l_sSavedAs, false, a_bGreeting);
    if (!l_sSavedAs.IsEmpty() && l_sSavedAs.CompareNoCase(l_sName)) {
        // Read into copies first: if the script cannot be split back into its parts, the members
        // keep their earlier text.
        CTavString l_sHeader = r_sHeader;
        CTavString l_sBody = r_sBody;
        if (ReadCustomScript(l_sName, l_sHeader, l_sBody)) {
            r_sHeader = l_sHeader;
            r_sBody = l_sBody;
        }
    }
    // The temporary script never stays in the module, whatever the editor did with it.
    QString l_sPath;
    DeleteWorkFolderResource(TavToQString(l_sName), 2009, l_sPath);
    DeleteWorkFolderResource(TavToQString(l_sName), 2010, l_sPath);
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
}

// Sets the wizard up as the plot's first node or as a later one. A first node has no prerequisite
// and starts with the plot giver as its cast member.
void TdlgPlotNodeWizard::SetFirstNode(bool a_bFirst)
{
    rbPrerequisiteNone->setChecked(a_bFirst);
    if (!a_bFirst) {
        UncheckRadio(rbPrerequisiteNone);
        // Once "No Prerequisite" is cleared, another button must be ticked. The selected node
        // decides which: cast-specific if it has a conversation, simple otherwise.
        if (cbCompletionPlotNode->currentIndex() >= 0) {
            (NodeOf(cbCompletionPlotNode) != nullptr && NodeOf(cbCompletionPlotNode)->HasConv
                 ? rbPrerequisiteIsConversation
                 : rbPrerequisiteIsPlotState)
                ->setChecked(true);
        }
    }
    cbCompletionPlotNode->setEnabled(!a_bFirst && cbCompletionPlotNode->count() > 0);
    lPrerequisitePlotNode->setEnabled(cbCompletionPlotNode->isEnabled());
    if (a_bFirst && m_pPlot != nullptr) {
        TPlotCastMember* l_pGiver = m_pPlot->GetPlotGiver();
        if (l_pGiver != nullptr) {
            const int l_nType = cbCastType->findData(l_pGiver->GetKind());
            cbCastType->setCurrentIndex(l_nType);
            ShowCastCombo(l_pGiver->GetKind());
            if (QComboBox* l_pCombo = CastCombo(l_pGiver->GetKind())) {
                // If the plot giver is not in the list, the index is -1 and the user has to
                // choose.
                l_pCombo->setCurrentIndex(IndexOfPointer(l_pCombo, l_pGiver));
            }
            // Called directly, because the list sends no signal when the plot giver was already
            // selected.
            cbCastMemberChange();
        }
    }
    UpdateNextButton();
}

// Turns the wizard into a small dialog for the two general greetings of a member, without any node
// being stored. Call it once per dialog, since each call takes the width of the progress strip off
// again.
void TdlgPlotNodeWizard::EditNonPlotConversation(TPlotCastMember* a_pMember)
{
    fraProgress->setVisible(false);
    pcSteps->move(0, 0);
    // Back from 669 to 499, the width of the pages alone. The page area is resized afterwards from
    // the new width.
    setFixedSize(width() - kProgressWidth, height());
    pcSteps->resize(width(), pcSteps->height());
    mDescConvOther->setVisible(false);
    bNext->setVisible(false);
    bBack->setVisible(false);
    bConvOtherOK->setVisible(true);
    // Step 7 is the page with the two greetings. Their texts are set after the move.
    GoToStep(7);
    m_pNonPlotMember = a_pMember;
    if (a_pMember != nullptr) {
        m_bSettingText = true;
        m_apLocEdits[kPlotless]->SetLocString(a_pMember->GreetPlotless);
        m_apLocEdits[kUndefined]->SetLocString(a_pMember->GreetUndefined);
        m_bSettingText = false;
    }
}

void TdlgPlotNodeWizard::bConvOtherOKClick()
{
    // Writes both greetings straight to the member. The pointer is cleared so that a second click
    // cannot write again; without a member the dialog ends as rejected.
    if (m_pNonPlotMember != nullptr) {
        m_pNonPlotMember->GreetPlotless = m_apLocEdits[kPlotless]->LocString();
        m_pNonPlotMember->GreetUndefined = m_apLocEdits[kUndefined]->LocString();
        m_pNonPlotMember = nullptr;
        done(QDialog::Accepted);
        return;
    }
    done(QDialog::Rejected);
}

// ---- showing and storing the node ----

void TdlgPlotNodeWizard::LoadNode()
{
    // Most handlers keep out until this is cleared at the end, so the blocks below call the ones
    // they need themselves and in a fixed order. Later blocks rely on earlier ones: the plot type
    // needs the cast, and the exchange controls need the plot type.
    m_bLoading = true;
    TPlotNode& r_node = *m_pNode;
    m_bSettingText = true;
    m_apLocEdits[kNodeName]->SetLocString(r_node.Name);
    m_apLocEdits[kJournalEntry]->SetLocString(r_node.JournalEntry);
    m_bSettingText = false;
    eTag->setText(TavToQString(r_node.Tag));
    mComments->setPlainText(TavToQString(r_node.Comments));
    xbJournal->setChecked(r_node.HasJournalEntry());
    eExperience->setText(QString::number(r_node.XP));
    xbEnd->setChecked(r_node.JournalEnd);
    // Called after xbEnd is set, since it decides whether that box can be changed.
    xbJournalClick();

    // 2. the cast
    cbCastType->setCurrentIndex(r_node.CastKind < 0 ? -1 : cbCastType->findData(r_node.CastKind));
    // Clears the selection in all three lists, so that a member left in a hidden one cannot turn
    // up when the type is changed.
    for (QComboBox* l_pCombo : {cbCreatures, cbDoors, cbPlaceables}) {
        l_pCombo->setCurrentIndex(-1);
    }
    if (QComboBox* l_pCombo = CastCombo(r_node.CastKind)) {
        l_pCombo->setCurrentIndex(IndexOfPointer(l_pCombo, r_node.CastMember));
    }
    // The handler that normally does this is silent while loading.
    ShowCastCombo(r_node.CastKind);
    const bool l_bObject = r_node.CastKind == TPlotCastMember::kDoor || r_node.CastKind == TPlotCastMember::kPlaceable;
    fraLock->setEnabled(l_bObject);
    cbItemKeyTags->setEnabled(l_bObject);

    // 3. the unlocker
    cbPlaceableUnlocker->setCurrentIndex(IndexOfPointer(cbPlaceableUnlocker, r_node.Unlocker));

    // 4. the prerequisite. A stored node without one keeps "No Prerequisite": showing it with the
    // node before it would give it a prerequisite on a Finish that never touched the page.
    int l_nPreReq = IndexOfPointer(cbCompletionPlotNode, r_node.PreReq);
    // A new node starts with the nearest earlier node as its prerequisite: with three candidates
    // that is index 2. A stored prerequisite that is not in the list is shown the same way. An
    // empty list gives 0 - 1 = -1, which means none.
    if (l_nPreReq < 0 && (m_bIsNew || r_node.PreReq != nullptr)) {
        l_nPreReq = cbCompletionPlotNode->count() - 1;
    }
    cbCompletionPlotNode->setCurrentIndex(l_nPreReq);
    if (l_nPreReq < 0) {
        rbPrerequisiteNone->setChecked(true);
    } else if (r_node.PreReqIsConv) {
        rbPrerequisiteIsConversation->setChecked(true);
    } else {
        rbPrerequisiteIsPlotState->setChecked(true);
    }
    // Enables or disables the list to match the button just ticked.
    rbPrerequisiteClick();
    if (l_nPreReq >= 0) {
        const bool l_bKeepKind = !m_bIsNew;
        // Taken before the next call, because cbCompletionPlotNodeChange ticks the cast-specific
        // kind whenever the chosen node has a conversation.
        const bool l_bCast = rbPrerequisiteIsConversation->isChecked();
        cbCompletionPlotNodeChange();
        // A stored kind stays as stored where the prerequisite allows it.
        if (l_bKeepKind && !l_bCast && rbPrerequisiteIsConversation->isChecked()) {
            rbPrerequisiteIsPlotState->setChecked(true);
        }
    }

    // 5. the plot type
    for (QCheckBox* l_pBox : {xbVillainTalks, xbVillainHasInventory, xbContainer}) {
        l_pBox->setChecked(false);
    }
    // The enemy flag is tested before the conversation flag, because a talking villain has both
    // and would otherwise be shown as a plain conversation.
    if (r_node.Enemy) {
        rbPlotTypeVillain->setChecked(true);
        xbVillainTalks->setChecked(r_node.HasConv);
        xbVillainHasInventory->setChecked(r_node.ItemLoot != nullptr);
    } else if (r_node.HasConv) {
        rbPlotTypeConversation->setChecked(true);
    } else if (r_node.CastDoor != nullptr || r_node.CastPlaceable != nullptr) {
        rbPlotTypeOpenObject->setChecked(true);
        xbContainer->setChecked(r_node.ItemLoot != nullptr);
    } else {
        // A node with nothing set, such as a new one, starts as a conversation.
        rbPlotTypeConversation->setChecked(true);
    }
    // Sets m_bConversationNode among other things. It must come before rbConvTypeClick below,
    // whose work on the exchange controls is skipped while that flag is off.
    rbPlotTypeClick();

    // 6. the unlocker's descriptive text
    xbUnlockerConversation->setChecked(r_node.UnlockerConv);
    // The tick was set above without regard to the plot type; this decides whether the box is
    // enabled and so whether the tick counts.
    cbPlaceableUnlockerChange();

    // 7. the conversation type and lines
    if (r_node.HasConv) {
        const TPlotNodeConversation& r_conv = r_node.Conversation;
        if (r_conv.IsFreeForm) {
            rbConvTypeFreeForm->setChecked(true);
        } else if (r_conv.IsSingle) {
            rbConvTypeSingle->setChecked(true);
        } else if (!r_node.ItemTakeTag.IsEmpty() || r_node.GoldTake > 0 ||
                   (IsValidResRef(r_node.ItemGiveResRef.GetResRefStr()) && !r_node.ItemGiveTag.IsEmpty()) ||
                   r_node.GoldGive > 0) {
            rbConvTypeExchangeItems->setChecked(true);
        } else {
            rbConvTypeQuest->setChecked(true);
        }
        if (!r_conv.IsFreeForm) {
            m_bSettingText = true;
            m_apLocEdits[kGreeting]->SetLocString(r_conv.Greet);
            m_apLocEdits[kAccept]->SetLocString(r_conv.Accept);
            m_apLocEdits[kAction]->SetLocString(r_conv.Action);
            m_apLocEdits[kReject]->SetLocString(r_conv.Reject);
            m_bSettingText = false;
            for (QWidget* l_pControl : {static_cast<QWidget*>(mGreeting), static_cast<QWidget*>(eAccept),
                                        static_cast<QWidget*>(mAction), static_cast<QWidget*>(eReject)}) {
                // Stored lines count as edited, or entering the conversation page would replace
                // them with default texts. The mark is set by hand because m_bSettingText kept the
                // handlers from doing it.
                MarkEdited(l_pControl, true);
            }
        }
    } else {
        rbConvTypeQuest->setChecked(true);
    }
    rbConvTypeClick();

    // 8. the member's own greetings
    if (r_node.CastMember != nullptr) {
        m_bSettingText = true;
        m_apLocEdits[kPlotless]->SetLocString(r_node.CastMember->GreetPlotless);
        m_apLocEdits[kUndefined]->SetLocString(r_node.CastMember->GreetUndefined);
        m_bSettingText = false;
        // Marked only if the member really has a greeting, so that default texts can still be used
        // for one that has none.
        if (HasLanguageText(r_node.CastMember->GreetPlotless)) {
            MarkEdited(mPlotlessGreeting, true);
            MarkEdited(mUndefinedGreeting, true);
        }
    }

    // 9. the custom texts
    const TPlotNodeConversation& r_conv = r_node.Conversation;
    // The wizard works on copies, so cancelling leaves the node's script texts as they were.
    // EditCustomScript changes those of the greeting and the action; the ones for accept and
    // reject pass through to StoreNode unchanged.
    HeaderGreet = r_conv.HeaderGreet;
    HeaderAccept = r_conv.HeaderAccept;
    HeaderAction = r_conv.HeaderAction;
    HeaderReject = r_conv.HeaderReject;
    CondGreet = r_conv.CondGreet;
    CondAccept = r_conv.CondAccept;
    ActAction = r_conv.ActAction;
    ActReject = r_conv.ActReject;

    // 10-12. take and give
    const int l_nTake = IndexOfPointer(cbTakeItemFromPlayer, r_node.ItemTake);
    // Gold alone is enough to tick the box, even if no item is stored.
    xbTakeItemFromPlayer->setChecked(l_nTake >= 0 || r_node.GoldTake > 0);
    // Falls back to the blank entry rather than to no selection, because StoreNode drops the gold
    // when the index is negative. A node with 50 gold and no item gets index 0 here, and the 50
    // survive the next store.
    cbTakeItemFromPlayer->setCurrentIndex(l_nTake >= 0 ? l_nTake : (cbTakeItemFromPlayer->count() > 0 ? 0 : -1));
    const int l_nGive = IndexOfPointer(cbGiveItemToPlayer, r_node.ItemGive);
    xbGiveItemToPlayer->setChecked(l_nGive >= 0 || r_node.GoldGive > 0);
    cbGiveItemToPlayer->setCurrentIndex(l_nGive >= 0 ? l_nGive : (cbGiveItemToPlayer->count() > 0 ? 0 : -1));
    eGoldToGiveToPlayer->setText(QString::number(r_node.GoldGive));
    eGoldToTakeFromPlayer->setText(QString::number(r_node.GoldTake));
    xbItemToGivePickpocketable->setChecked(r_node.ItemGivePickable);
    // Called directly as well, because UpdateExchangeControls returns early for a node without a
    // conversation and would leave these controls out of step with their boxes.
    UpdateTakeControls();
    UpdateGiveControls();
    UpdateExchangeControls();

    // 13. loot
    const int l_nLoot = IndexOfPointer(cbLootItem, r_node.ItemLoot);
    cbLootItem->setCurrentIndex(l_nLoot >= 0 ? l_nLoot : (cbLootItem->count() > 0 ? 0 : -1));
    xbItemToLootPickpocketable->setChecked(r_node.ItemLootPickable);
    // Comes after the plot type boxes and the loot selection are set, since it reads both.
    UpdateLootControls();

    // 14. the lock
    TQDSituated* l_pSituated = nullptr;
    if (r_node.CastDoor != nullptr) {
        l_pSituated = r_node.CastDoor;
    } else if (r_node.CastPlaceable != nullptr) {
        l_pSituated = r_node.CastPlaceable;
    }
    if (l_pSituated != nullptr) {
        fraLock->LoadFromObject(l_pSituated);
        // The key is known by its tag, which is the text shown in this list; findText gives -1
        // when no prop has that tag.
        cbItemKeyTags->setCurrentIndex(cbItemKeyTags->findText(TavToQString(l_pSituated->KeyName)));
    }
    // Shows the blank entry when no key is selected, so that the list always displays one of its
    // entries.
    if (cbItemKeyTags->currentIndex() < 0 && cbItemKeyTags->count() > 0) {
        cbItemKeyTags->setCurrentIndex(0);
    }
    m_bLoading = false;
    // The first check of the Next button with all controls filled; the calls during loading were
    // held back.
    UpdateNextButton();
}

// Writes the controls back to the node and its cast members. Conversations and fights are counted
// per member across nodes, so the old contribution is taken off first and the new one added after,
// and storing an unchanged node leaves the counts as they are.
void TdlgPlotNodeWizard::StoreNode()
{
    TPlotNode& r_node = *m_pNode;
    r_node.Name = m_apLocEdits[kNodeName]->LocString();
    r_node.Comments = QStringToTav(mComments->toPlainText());
    if (xbJournal->isChecked()) {
        r_node.JournalEntry = m_apLocEdits[kJournalEntry]->LocString();
    } else {
        // Clearing the text is how an unticked box is stored; no separate flag is written here.
        r_node.JournalEntry.ClearLocStrings();
    }
    r_node.XP = ReadNumber(eExperience);
    r_node.JournalEnd = xbEnd->isChecked();
    // The list may still have a selection while "No Prerequisite" is ticked, so the button
    // decides.
    r_node.PreReq = rbPrerequisiteNone->isChecked() ? nullptr : NodeOf(cbCompletionPlotNode);
    r_node.PreReqIsConv = rbPrerequisiteIsConversation->isChecked();
    const int32_t l_nKind = ChosenKind();
    // Without a type there is no member to work on; the cast, conversation, items and counters
    // stay as they were.
    if (l_nKind < 0) {
        return;
    }
    r_node.CastKind = l_nKind;
    // The old member, unlocker and flags are all read before anything below overwrites them. The
    // counter changes depend on comparing old with new.
    TPlotCastMember* const l_pOldMember = r_node.CastMember;
    TPlotCastMember* const l_pOldUnlocker = r_node.Unlocker;
    TPlotCastMember* const l_pNewMember = ChosenMember();
    const bool l_bOpen = rbPlotTypeOpenObject->isChecked();
    // An unlocker has a meaning only when an object is to be opened, so other plot types drop it.
    TPlotCastMember* const l_pNewUnlocker = l_bOpen ? MemberOf(cbPlaceableUnlocker) : nullptr;
    const bool l_bConversation = m_bConversationNode;
    const bool l_bUnlockerConv = UnlockerConversationNow();
    const bool l_bVillain = rbPlotTypeVillain->isChecked();
    const bool l_bHadConv = r_node.HasConv;
    const bool l_bHadUnlockerConv = r_node.UnlockerConv;
    const bool l_bWasEnemy = r_node.Enemy;
    // The old member loses a conversation if it was replaced or no longer talks. When A with a
    // count of 2 gives way to B, A drops to 1 here and B gains 1 further down; if A stays and
    // still talks, neither line runs.
    if (l_bHadConv && l_pOldMember != nullptr && (l_pOldMember != l_pNewMember || !l_bConversation)) {
        --l_pOldMember->ConversationNodeCount;
    }
    // The descriptive text of an unlocking object counts as a conversation of that object, by the
    // same rule.
    if (l_bHadUnlockerConv && l_pOldUnlocker != nullptr && (l_pOldUnlocker != l_pNewUnlocker || !l_bUnlockerConv)) {
        --l_pOldUnlocker->ConversationNodeCount;
    }
    // The same rule for fights, with a test that keeps the count from going below 0.
    if (l_bWasEnemy && l_pOldMember != nullptr && (l_pOldMember != l_pNewMember || !l_bVillain) &&
        l_pOldMember->IsToBeKilled > 0) {
        --l_pOldMember->IsToBeKilled;
        // The member left its last fight: its creature is plot again.
        if (l_pOldMember != l_pNewMember && l_pOldMember->IsToBeKilled == 0 && l_pOldMember->GetCreature() != nullptr) {
            l_pOldMember->GetCreature()->Plot = 1;
        }
    }
    r_node.SetCastMember(l_pNewMember);
    if (l_pNewMember != nullptr) {
        r_node.CastKind = l_nKind;
        // Only ever switched on here: another node of the member may be the one that starts the
        // plot.
        l_pNewMember->StartsPlot = l_pNewMember->StartsPlot || rbPrerequisiteNone->isChecked();
        // Skipped if this node already counted the same member as its villain, so storing twice
        // adds 1 and not 2.
        if (l_bVillain && !(l_bWasEnemy && l_pOldMember == l_pNewMember)) {
            ++l_pNewMember->IsToBeKilled;
        }
        if (l_nKind == TPlotCastMember::kCreature) {
            // The count covers all nodes, so a creature that talks in this node but dies in
            // another is killable here too. With a count of 1, Killable is true and Plot is 0;
            // with 0 it is the other way round.
            r_node.Killable = l_pNewMember->IsToBeKilled != 0;
            if (TQDCreatureTemplate* l_pCreature = l_pNewMember->GetCreature()) {
                l_pCreature->Plot = l_pNewMember->IsToBeKilled == 0 ? 1 : 0;
            }
        } else {
            TQDSituated* l_pSituated = nullptr;
            if (l_nKind == TPlotCastMember::kDoor) {
                l_pSituated = l_pNewMember->GetDoor();
            } else {
                l_pSituated = l_pNewMember->GetPlaceable();
            }
            if (l_pSituated != nullptr) {
                // Comes before the key test below, which reads the lock settings from the object
                // itself.
                fraLock->SaveToObject(l_pSituated);
                // Index 0 is the blank entry, so it is stored as an empty key name just like no
                // selection.
                l_pSituated->KeyName = cbItemKeyTags->currentIndex() > 0
                                           ? QStringToTav(cbItemKeyTags->currentText())
                                           : CTavString();
                // All three must hold: the object is locked, the lock asks for a key, and a key is
                // named.
                const bool l_bNeedsKey =
                    l_pSituated->Locked != 0 && l_pSituated->KeyRequired != 0 && !l_pSituated->KeyName.IsEmpty();
                // An object stays plot if it needs its key or is there to talk; otherwise it may
                // be destroyed, and Killable says so. A locked door without a named key, to be
                // opened in this node, therefore gets Plot 0.
                const bool l_bPlot = l_bNeedsKey || rbPlotTypeConversation->isChecked();
                l_pSituated->Plot = l_bPlot ? 1 : 0;
                r_node.Killable = !l_bPlot;
            }
        }
    }
    r_node.Enemy = l_bVillain;
    r_node.HasConv = l_bConversation;
    // Counterpart of the subtraction above: adds 1 only if this member was not already counted for
    // this node.
    if (l_bConversation && l_pNewMember != nullptr && !(l_pOldMember == l_pNewMember && l_bHadConv)) {
        ++l_pNewMember->ConversationNodeCount;
    }
    r_node.Unlocker = l_pNewUnlocker;
    r_node.UnlockerConv = l_bUnlockerConv;
    // Again the counterpart, this time for the unlocking object.
    if (l_bUnlockerConv && l_pNewUnlocker != nullptr && !(l_pOldUnlocker == l_pNewUnlocker && l_bHadUnlockerConv)) {
        ++l_pNewUnlocker->ConversationNodeCount;
    }
    TPlotNodeConversation& r_conv = r_node.Conversation;
    // For a free-form conversation only the flags are written, and its stored lines are left
    // alone.
    if (rbConvTypeFreeForm->isChecked()) {
        r_conv.IsFreeForm = true;
        r_conv.IsSingle = false;
    } else if (rbConvTypeSingle->isChecked() || l_bUnlockerConv) {
        r_conv.IsSingle = true;
        r_conv.IsFreeForm = false;
        r_conv.Greet = m_apLocEdits[kGreeting]->LocString();
        r_conv.Accept.ClearLocStrings();
        r_conv.Action.ClearLocStrings();
        r_conv.Reject.ClearLocStrings();
    } else {
        r_conv.IsSingle = false;
        r_conv.IsFreeForm = false;
        r_conv.Greet = m_apLocEdits[kGreeting]->LocString();
        r_conv.Accept = m_apLocEdits[kAccept]->LocString();
        r_conv.Action = m_apLocEdits[kAction]->LocString();
        r_conv.Reject = m_apLocEdits[kReject]->LocString();
    }
    // Greetings the member already has are kept, in line with the step that asks for them being
    // skipped then. A member without any takes the ones from the page.
    if (l_pNewMember != nullptr && !HasLanguageText(l_pNewMember->GreetPlotless)) {
        l_pNewMember->GreetPlotless = m_apLocEdits[kPlotless]->LocString();
        l_pNewMember->GreetUndefined = m_apLocEdits[kUndefined]->LocString();
    }
    r_conv.HeaderGreet = HeaderGreet;
    r_conv.HeaderAccept = HeaderAccept;
    r_conv.HeaderAction = HeaderAction;
    r_conv.HeaderReject = HeaderReject;
    r_conv.CondGreet = CondGreet;
    r_conv.CondAccept = CondAccept;
    r_conv.ActAction = ActAction;
    r_conv.ActReject = ActReject;
    // Index 0 passes the test on purpose: with the blank entry the item becomes null, while the
    // gold is still stored.
    if (xbTakeItemFromPlayer->isChecked() && cbTakeItemFromPlayer->currentIndex() >= 0) {
        r_node.SetItemTake(PropOf(cbTakeItemFromPlayer));
        r_node.GoldTake = ReadNumber(eGoldToTakeFromPlayer);
    } else {
        r_node.SetItemTake(nullptr);
        r_node.GoldTake = 0;
    }
    // Same rule as for taking. When nothing is given, the item, the stealing flag and the gold are
    // all reset, so no earlier gift stays behind.
    if (xbGiveItemToPlayer->isChecked() && cbGiveItemToPlayer->currentIndex() >= 0) {
        r_node.SetItemGive(PropOf(cbGiveItemToPlayer));
        r_node.ItemGivePickable = xbItemToGivePickpocketable->isChecked();
        r_node.GoldGive = ReadNumber(eGoldToGiveToPlayer);
    } else {
        r_node.SetItemGive(nullptr);
        r_node.ItemGivePickable = false;
        r_node.GoldGive = 0;
    }
    // The enabled state stands for "this plot type has loot", as set by UpdateLootControls. A
    // selection left over from another plot type is thus not stored, and the node's loot is
    // cleared.
    if (cbLootItem->isEnabled() && cbLootItem->currentIndex() >= 0) {
        r_node.ItemLootPickable = xbItemToLootPickpocketable->isChecked();
        r_node.SetItemLoot(PropOf(cbLootItem));
    } else {
        r_node.SetItemLoot(nullptr);
        r_node.ItemLootPickable = false;
    }
}
