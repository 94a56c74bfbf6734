/*
 * Builds and runs a four-page dialog that turns one selected object into a working merchant: a
 * store, a shopkeeper, an open-store script and a conversation that runs it. The object selected
 * at the start decides the route, since a selected store skips the store page and a selected
 * creature, door or placeable skips the shopkeeper page. The pages only gather choices, and
 * CreateMerchant does the work when Finish is pressed. It places the missing instance, writes and
 * compiles the script, saves the conversation and last of all changes the shopkeeper. A failure on
 * the way goes through Fail, which takes placed instances back so that Finish can be tried again.
 */
#include "qdtoolset/storesetupwizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdtoolset/blueprintselectframe.h"
#include "qdtoolset/blueprintwizard.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"

namespace storesetupwizard_cpp {

constexpr uint16_t kStoreType = 2051;
constexpr uint16_t kCreatureType = 2027;
constexpr uint16_t kConversationType = 2029;
constexpr uint16_t kScriptType = 2009;

// LocalizeForm appends these nineteen rows, in this order, after the base captions. The
// constructor numbers this dialog's own controls 7 to 25, which is also nineteen, so a control
// added or removed there needs the same change here.
const qdv::forms::LocalizeRow kOwnRows[] = {
    {7382, -1, -1}, {2397, -1, -1}, {2398, -1, -1}, {2414, -1, -1}, {2399, -1, -1}, {2400, -1, -1},
    {2401, -1, -1}, {2402, -1, -1}, {2403, -1, -1}, {2404, -1, -1}, {2405, -1, -1}, {7731, -1, -1},
    {2406, -1, -1}, {2407, -1, -1}, {2408, -1, -1}, {2415, -1, -1}, {2416, -1, -1}, {2417, -1, -1},
    {3856, -1, -1}};

// A store tag goes into the script between quotes: only letters, digits and underscores may.
bool IsPlainTag(const CTavString& a_sTag)
{
    // An empty tag is refused as well, since the script finds the store by its tag.
    if (a_sTag.IsEmpty()) {
        return false;
    }
    // One bad character is enough to refuse the tag. "shop_1" passes, while "my shop" stops at the
    // space, and a quote would have ended the string literal in the generated script.
    for (const char* l_p = a_sTag.CStr(); *l_p != 0; ++l_p) {
        const char l_c = *l_p;
        const bool l_bOk = (l_c >= 'a' && l_c <= 'z') || (l_c >= 'A' && l_c <= 'Z') || (l_c >= '0' && l_c <= '9') ||
                           l_c == '_';
        if (!l_bOk) {
            return false;
        }
    }
    return true;
}

// Left edge, width and height are fixed, so callers give just the top. A maximum length of 0
// leaves Qt's own limit in place, and the two resource name fields pass 16.
QLineEdit* AddEdit(QWidget* a_pSheet, const char* a_pName, int a_nTop, int a_nMaxLength)
{
    auto* l_pEdit = new QLineEdit(a_pSheet);
    l_pEdit->setObjectName(a_pName);
    l_pEdit->setGeometry(16, a_nTop, 300, 22);
    if (a_nMaxLength > 0) {
        l_pEdit->setMaxLength(a_nMaxLength);
    }
    return l_pEdit;
}

// Asks the resource manager for an unused name built from the base name. An empty result means
// there is no manager or it found no name, and the constructor then leaves the field as it is.
CTavString FreeName(const char* a_pBase, uint16_t a_nType)
{
    CResRef l_cFree;
    if (g_pTavResMan == nullptr || g_pTavResMan->GetNewResRef(CResRef(a_pBase), a_nType, l_cFree) == 0) {
        return CTavString();
    }
    return l_cFree.GetResRefStr();
}

}  // namespace storesetupwizard_cpp

using namespace storesetupwizard_cpp;

// A dynamic_cast of a null pointer gives null, so an empty selection is refused here too.
// CreateMerchant relies on one of these four kinds being selected, because it takes the position
// of the new instance from it.
bool TdlgStoreSetupWizard::CanRun(TQDBase* a_pSelected)
{
    return dynamic_cast<TQDStoreInstance*>(a_pSelected) != nullptr ||
           dynamic_cast<TQDCreatureInstance*>(a_pSelected) != nullptr ||
           dynamic_cast<TQDDoorInstance*>(a_pSelected) != nullptr ||
           dynamic_cast<TQDPlaceableInstance*>(a_pSelected) != nullptr;
}

TdlgStoreSetupWizard::TdlgStoreSetupWizard(QWidget* a_pOwner, TQDBase* a_pSelected, TGITFile* a_pInstances)
    : TdlgWizard(a_pOwner), m_pInstances(a_pInstances)
{
    setObjectName("dlgStoreSetupWizard");
    setWindowTitle("Store Setup Wizard");
    qdv::forms::SetTag(this, 1);
    // 1.
    Store = dynamic_cast<TQDStoreInstance*>(a_pSelected);
    if ((ShopkeeperCreature = dynamic_cast<TQDCreatureInstance*>(a_pSelected)) != nullptr) {
        Shopkeeper = a_pSelected;
        ShopkeeperType = 2027;
    } else if ((ShopkeeperDoor = dynamic_cast<TQDDoorInstance*>(a_pSelected)) != nullptr) {
        Shopkeeper = a_pSelected;
        ShopkeeperType = 2042;
    } else if ((ShopkeeperPlaceable = dynamic_cast<TQDPlaceableInstance*>(a_pSelected)) != nullptr) {
        Shopkeeper = a_pSelected;
        ShopkeeperType = 2044;
    }
    tsConversation = AddSheet("tsConversation");
    AddWizardLabel(tsConversation, "lTitleConversation", "Conversation", 7, 8, true);
    AddWizardLabel(tsConversation, "lConversationInstructions", "Write what the merchant and the player say.", 8,
                   30, false);
    AddWizardLabel(tsConversation, "lGreeting", "Greeting", 9, 60, true);
    mGreeting = new QPlainTextEdit(tsConversation);
    mGreeting->setObjectName("mGreeting");
    mGreeting->setGeometry(16, 80, 440, 60);
    AddWizardLabel(tsConversation, "lReplyYes", "Reply that opens the store", 10, 144, true);
    eReplyYes = AddEdit(tsConversation, "eReplyYes", 164, 0);
    AddWizardLabel(tsConversation, "lReplyNo", "Reply that declines", 11, 190, true);
    eReplyNo = AddEdit(tsConversation, "eReplyNo", 210, 0);
    xbUseAppraiseCheck = new QCheckBox(QStringLiteral("Use Appraise Check"), tsConversation);
    xbUseAppraiseCheck->setObjectName("xbUseAppraiseCheck");
    xbUseAppraiseCheck->setGeometry(16, 236, 300, 22);
    // Checked by default. LocalizeForm runs later in this constructor and may clear and hide the
    // box, so this line has to stay ahead of that call.
    xbUseAppraiseCheck->setChecked(true);
    qdv::forms::SetTag(xbUseAppraiseCheck, 25);
    AddWizardLabel(tsConversation, "lConversationResRef", "Conversation name", 12, 262, true);
    eConversationResRef = AddEdit(tsConversation, "eConversationResRef", 282, 16);
    AddWizardLabel(tsConversation, "lOpenStoreScriptResRef", "Open-store script name", 13, 308, true);
    eOpenStoreScriptResRef = AddEdit(tsConversation, "eOpenStoreScriptResRef", 328, 16);

    tsChooseStore = AddSheet("tsChooseStore");
    AddWizardLabel(tsChooseStore, "lTitleChooseStore", "Choose Store", 14, 8, true);
    AddWizardLabel(tsChooseStore, "lChooseStoreInstructions", "Choose the store blueprint to place.", 15, 30, false);
    pPalettesStore = new QWidget(tsChooseStore);
    pPalettesStore->setObjectName("pPalettesStore");
    pPalettesStore->setGeometry(16, 64, 440, 280);
    tsChooseShopkeeper = AddSheet("tsChooseShopkeeper");
    AddWizardLabel(tsChooseShopkeeper, "lTitleChooseShopkeeper", "Choose Shopkeeper", 16, 8, true);
    AddWizardLabel(tsChooseShopkeeper, "lChooseShopkeeper", "Choose the creature that sells.", 17, 30, false);
    pPalettesShopkeeper = new QWidget(tsChooseShopkeeper);
    pPalettesShopkeeper->setObjectName("pPalettesShopkeeper");
    pPalettesShopkeeper->setGeometry(16, 64, 440, 280);

    tsFinish = AddSheet("tsFinish");
    AddWizardLabel(tsFinish, "lTitleFinish", "Finish", 18, 8, true);
    AddWizardLabel(tsFinish, "lInstructionsFinish1", "Press Finish to set up the merchant.", 19, 30, false);
    AddWizardLabel(tsFinish, "lInstructionsFinish2", "", 20, 60, false);
    AddWizardLabel(tsFinish, "lInstructionsFinish3", "", 21, 90, false);
    pFaction = new QWidget(tsFinish);
    pFaction->setObjectName("pFaction");
    pFaction->setGeometry(16, 130, 440, 140);
    AddWizardLabel(pFaction, "lChangeFaction", "The shopkeeper is hostile to the player.", 22, 0, false);
    AddWizardLabel(pFaction, "lOldFaction", "Current faction", 23, 30, true);
    eOldFaction = AddEdit(pFaction, "eOldFaction", 50, 0);
    // The field just reports the faction that CheckFaction found; the new one is picked in
    // cbFaction.
    eOldFaction->setReadOnly(true);
    qdv::forms::SetTag(eOldFaction, 23);
    xbUseSuggestedFaction = new QCheckBox(QStringLiteral("Use selected faction instead:"), pFaction);
    xbUseSuggestedFaction->setObjectName("xbUseSuggestedFaction");
    xbUseSuggestedFaction->setGeometry(0, 80, 300, 22);
    qdv::forms::SetTag(xbUseSuggestedFaction, 24);
    cbFaction = new QComboBox(pFaction);
    cbFaction->setObjectName("cbFaction");
    cbFaction->setGeometry(0, 106, 300, 22);
    // 2.
    LocalizeForm();
    // 3.
    const auto l_frame = [this](TfraBlueprintSelect*& r_pFrame, const char* a_pName, uint16_t a_nType,
                                QWidget* a_pHolder) {
        r_pFrame = new TfraBlueprintSelect(a_pHolder);
        r_pFrame->setObjectName(a_pName);
        auto* l_pLayout = new QVBoxLayout(a_pHolder);
        l_pLayout->setContentsMargins(0, 0, 0, 0);
        l_pLayout->addWidget(r_pFrame);
        r_pFrame->SetSelectionCallback(
            [this](QWidget*, bool a_bActivated, const CTavString&) { FrameChanged(a_bActivated); });
        r_pFrame->SetResType(a_nType);
    };
    l_frame(fraBlueprintSelectStore, "fraBlueprintSelectStore", kStoreType, pPalettesStore);
    // The type matches the selected shopkeeper's kind where there is one. In that case the page is
    // skipped anyway.
    l_frame(fraBlueprintSelectShopkeeper, "fraBlueprintSelectShopkeeper", ShopkeeperType, pPalettesShopkeeper);
    // 4.
    mGreeting->setPlainText(TavToQString(GetTlkString(2388)));
    eReplyYes->setText(TavToQString(GetTlkString(2389)));
    eReplyNo->setText(TavToQString(GetTlkString(2390)));
    // Suggested names are free ones, so accepting them unchanged normally raises no replace
    // question in ConfirmNames.
    const CTavString l_sConversation = FreeName("store", kConversationType);
    if (!l_sConversation.IsEmpty()) {
        eConversationResRef->setText(TavToQString(l_sConversation));
    }
    const CTavString l_sScript = FreeName("openstore", kScriptType);
    if (!l_sScript.IsEmpty()) {
        eOpenStoreScriptResRef->setText(TavToQString(l_sScript));
    }
    // These signals are connected after the default texts are set, so filling in the defaults does
    // not call UpdateNextButton.
    for (QLineEdit* l_pEdit : {eReplyYes, eReplyNo}) {
        QObject::connect(l_pEdit, &QLineEdit::textChanged, this, [this] { UpdateNextButton(); });
    }
    QObject::connect(mGreeting, &QPlainTextEdit::textChanged, this, [this] { UpdateNextButton(); });
    for (QLineEdit* l_pEdit : {eConversationResRef, eOpenStoreScriptResRef}) {
        // Unlike textChanged, textEdited is emitted for the user's typing and not for setText.
        // Validation may therefore rewrite the field without calling itself again.
        QObject::connect(l_pEdit, &QLineEdit::textEdited, this, [this, l_pEdit] {
            ValidateResRefEdit(l_pEdit);
            UpdateNextButton();
        });
    }
    // 5.
    pFaction->hide();
    m_pFactions = std::make_unique<FactionSystem>();
    m_pFactions->Load();
    std::vector<int32_t> l_ids;
    m_pFactions->GetFactions(&l_ids);
    // Starts at 1, so the first id in the list is not offered. Each item carries its faction id as
    // data, which CheckFaction searches for and CreateMerchant reads back, so neither depends on
    // the position in the list.
    for (size_t i = 1; i < l_ids.size(); ++i) {
        cbFaction->addItem(TavToQString(m_pFactions->GetFactionName(l_ids[i])), l_ids[i]);
    }
    // No selection means no faction change. CheckFaction picks one when the shopkeeper turns out
    // to be hostile.
    cbFaction->setCurrentIndex(-1);
    xbUseSuggestedFaction->setChecked(true);
    // 6.
    SetStepCount(4);
    // CreateMerchant's result goes back to the base wizard as the outcome of Finish.
    SetOnFinish([this] { return CreateMerchant(); });
}

// Defaulted here, where factionclass.h is included, so that the unique_ptr in m_pFactions sees the
// complete type it has to delete.
TdlgStoreSetupWizard::~TdlgStoreSetupWizard() = default;

void TdlgStoreSetupWizard::LocalizeForm()
{
    // Works on a copy of the shared captions, so replacing row 1 affects this dialog alone.
    std::vector<qdv::forms::LocalizeRow> l_rows(std::begin(kBaseCaptions), std::end(kBaseCaptions));
    l_rows[1] = {2418, -1, -1};
    l_rows.insert(l_rows.end(), std::begin(kOwnRows), std::end(kOwnRows));
    LocalizeControls(this, l_rows.data(), static_cast<int>(l_rows.size()));
    // Without content flags the appraise option is withdrawn. Clearing the box matters as much as
    // hiding it, because CreateMerchant reads its checked state and would otherwise write the
    // script with the include.
    if (g_pTavBase == nullptr || g_pTavBase->m_nContentFlags == 0) {
        xbUseAppraiseCheck->setChecked(false);
        xbUseAppraiseCheck->hide();
    }
}

// Wires the pages to their checks and jumps. With a store selected the route is 0, 2, 3, and with
// a shopkeeper selected it is 0, 1, 3. The back handlers mirror the same jumps, so a change to one
// direction needs the matching change in the other.
void TdlgStoreSetupWizard::DefineSteps()
{
    DefineStep(0, tsConversation, {}, [this] { return ConfirmNames(); }, {}, [this] { return IsConversationComplete(); });
    DefineStep(1, tsChooseStore, {}, [this] { return SkipShopkeeperStep(); }, {}, [this] { return IsStoreChosen(); });
    DefineStep(2, tsChooseShopkeeper, {}, {}, [this] { return BackOverStoreStep(); },
               [this] { return IsShopkeeperChosen(); });
    DefineStep(3, tsFinish, [this] { return CheckFaction(); }, {}, [this] { return BackOverShopkeeperStep(); });
}

void TdlgStoreSetupWizard::FrameChanged(bool a_bActivated)
{
    // The button is refreshed first because the test below reads its state, which must reflect the
    // new selection. An activated item then moves on as if Next had been pressed, but just where
    // Next is allowed.
    UpdateNextButton();
    if (a_bActivated && bNext->isEnabled() && bNext->isVisible()) {
        NextStep();
    }
}

// Decides whether Next is enabled on the first page. A greeting of one line holding nothing but
// spaces counts as empty, and so do replies of spaces.
bool TdlgStoreSetupWizard::IsConversationComplete() const
{
    const QStringList l_lines = mGreeting->toPlainText().split(QLatin1Char('\n'));
    if (mGreeting->toPlainText().isEmpty() || (l_lines.size() == 1 && l_lines.front().trimmed().isEmpty())) {
        return false;
    }
    return !eReplyYes->text().trimmed().isEmpty() && !eReplyNo->text().trimmed().isEmpty() &&
           !eConversationResRef->text().isEmpty();
}

// Asks before an existing conversation or script is overwritten, with No as the default answer. A
// refusal returns false, which keeps the user on the page to choose another name. The jump is set
// after both names are settled.
bool TdlgStoreSetupWizard::ConfirmNames()
{
    const struct {
        QLineEdit* m_pEdit;
        uint16_t m_nType;
    } l_names[] = {{eConversationResRef, kConversationType}, {eOpenStoreScriptResRef, kScriptType}};
    for (const auto& l_name : l_names) {
        const CTavString l_sName = QStringToTav(l_name.m_pEdit->text());
        // An empty name or one not yet in use needs no question.
        if (l_sName.IsEmpty() || g_pTavResMan->Exists(CResRef(l_sName), l_name.m_nType, nullptr) == 0) {
            continue;
        }
        const qdv::forms::Answer l_answer = MessageBoxHidingPreview(
            this, TavToQString(FormatTlkString(kReplaceFileRef, l_sName)), TavToQString(GetTlkString(kReplaceCaptionRef)),
            qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo, qdv::forms::Answer::kNo);
        if (l_answer != qdv::forms::Answer::kYes) {
            return false;
        }
    }
    // The store is already there, so page 1 has nothing to ask.
    if (Store != nullptr) {
        SetNextJump(2);
    }
    return true;
}

bool TdlgStoreSetupWizard::SkipShopkeeperStep()
{
    // Shopkeeper holds the user's own selection and is not set for a creature made by
    // CreateMerchant, so the route stays the same after a failed Finish.
    if (Shopkeeper != nullptr) {
        SetNextJump(3);
    }
    return true;
}

bool TdlgStoreSetupWizard::BackOverStoreStep()
{
    // Going back from page 2 would otherwise land on the store page that was skipped on the way
    // forward.
    if (Store != nullptr) {
        SetBackJump(0);
    }
    return true;
}

bool TdlgStoreSetupWizard::BackOverShopkeeperStep()
{
    if (Shopkeeper != nullptr) {
        SetBackJump(1);
    }
    return true;
}

bool TdlgStoreSetupWizard::IsStoreChosen() const
{
    return !fraBlueprintSelectStore->GetSelectedResRef().IsEmpty();
}

bool TdlgStoreSetupWizard::IsShopkeeperChosen() const
{
    return !fraBlueprintSelectShopkeeper->GetSelectedResRef().IsEmpty();
}

// Prepares the faction panel for the finish page. The page may be reached again with another
// blueprint, so both outcomes set the panel and the combo box afresh. It returns true in either
// case, so a hostile shopkeeper does not block the page.
bool TdlgStoreSetupWizard::CheckFaction()
{
    // 1.
    int32_t l_nFaction = -1;
    if (ShopkeeperCreature != nullptr) {
        l_nFaction = ShopkeeperCreature->FactionID;
    } else if (Shopkeeper == nullptr) {
        TQDCreatureTemplate l_blueprint;
        if (l_blueprint.Load(fraBlueprintSelectShopkeeper->GetSelectedResRef(), kCreatureType) != 0) {
            l_nFaction = l_blueprint.FactionID;
        }
    }
    // 2. A missing entry counts as the full 100.
    const bool l_bHostile =
        l_nFaction >= 0 && m_pFactions->GetReputation(0, l_nFaction, true) >= 0 &&
        m_pFactions->GetReputation(0, l_nFaction, true) < kHostileBelow;
    // 3.
    if (l_bHostile) {
        pFaction->show();
        // findData gives -1 if the suggested faction is not in the list, which leaves nothing
        // selected and so no faction change.
        cbFaction->setCurrentIndex(cbFaction->findData(kSuggestedFaction));
        eOldFaction->setText(TavToQString(m_pFactions->GetFactionName(l_nFaction)));
    } else {
        pFaction->hide();
        cbFaction->setCurrentIndex(-1);
    }
    return true;
}

// Writes the script text that the first reply runs. For the tag shop_1 without appraisal, main
// looks up GetNearestObjectByTag("shop_1") and calls OpenStore on it with the speaking player, or
// speaks a fixed line if no store is found. The tag is inserted without escaping, so callers must
// pass it through IsPlainTag first.
CTavString TdlgStoreSetupWizard::BuildOpenStoreScript(const CTavString& a_sStoreTag, bool a_bAppraise)
{
    std::string l_sText;
    // The include and the appraising call further down depend on the same flag and have to change
    // together.
    if (a_bAppraise) {
        l_sText += "#include \"qd_i0_plot\"\n";
    }
    l_sText += "void main()\n{\n    object oStore = GetNearestObjectByTag(\"";
    l_sText += a_sStoreTag.CStr();
    l_sText += "\");\n    if (GetObjectType(oStore) == OBJECT_TYPE_STORE)\n    {\n";
    l_sText += a_bAppraise ? "        gplotAppraiseOpenStore(oStore, GetPCSpeaker());\n"
                           : "        OpenStore(oStore, GetPCSpeaker());\n";
    l_sText += "    }\n    else\n    {\n        ActionSpeakStringByStrRef(53090, TALKVOLUME_TALK);\n    }\n}";
    return CTavString(l_sText.c_str());
}

// Common exit for each failure in CreateMerchant, returning false so that the caller can return it
// directly. The wait cursor is taken off before the message box opens. Qt ignores the restore when
// no override cursor is set, which is the case when the name check fails.
bool TdlgStoreSetupWizard::Fail(const QString& a_sReason)
{
    TakeBackCreated();
    QApplication::restoreOverrideCursor();
    MessageBoxHidingForm(this, a_sReason, TavToQString(GetTlkString(kErrorCaptionRef)), this,
                         qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
    return false;
}

// Removes the instances placed by this run and leaves the user's own selection alone. The working
// pointers are cleared too: if Store kept pointing at a removed store, the next Finish would skip
// placing one and use the stale pointer.
void TdlgStoreSetupWizard::TakeBackCreated()
{
    if (m_pInstances == nullptr) {
        return;
    }
    if (m_pCreatedStore != nullptr) {
        m_pInstances->UndoAddStoreInstance(m_pCreatedStore, nullptr);
        if (Store == m_pCreatedStore) {
            Store = nullptr;
        }
        m_pCreatedStore = nullptr;
    }
    if (m_pCreatedCreature != nullptr) {
        m_pInstances->UndoAddCreatureInstance(m_pCreatedCreature, nullptr);
        if (ShopkeeperCreature == m_pCreatedCreature) {
            ShopkeeperCreature = nullptr;
        }
        m_pCreatedCreature = nullptr;
    }
}

// Runs from top to bottom with the changes to the shopkeeper last, so a failure before that point
// leaves its properties as they were. Each early return goes through Fail.
bool TdlgStoreSetupWizard::CreateMerchant()
{
    // The names are checked before anything is made: the script name becomes a file name.
    const CTavString l_sScript = QStringToTav(eOpenStoreScriptResRef->text());
    const CTavString l_sConversation = QStringToTav(eConversationResRef->text());
    if (!IsValidResRef(l_sScript) || !IsValidResRef(l_sConversation) || m_pInstances == nullptr) {
        return Fail(QStringLiteral("The conversation and the script need valid names."));
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // 1.
    TQDBase* l_pAnchor = Shopkeeper != nullptr ? Shopkeeper : static_cast<TQDBase*>(Store);
    if (l_pAnchor == nullptr) {
        return Fail(QStringLiteral("Nothing is selected."));
    }
    const Quaternion l_q = l_pAnchor->m_qOrientation;
    const Vector l_v = l_pAnchor->m_vPosition;
    // 2.
    CTavString l_sTag;
    if (Store == nullptr) {
        TQDStoreTemplate l_blueprint;
        if (l_blueprint.Load(fraBlueprintSelectStore->GetSelectedResRef(), kStoreType) == 0) {
            return Fail(QStringLiteral("The store blueprint could not be read."));
        }
        // The created pointer is kept apart from Store so that TakeBackCreated can tell a store
        // placed here from one the user selected.
        m_pCreatedStore = m_pInstances->NewStoreInstance(&l_blueprint, l_q.w, l_q.x, l_q.y, l_q.z, l_v.x, l_v.y, l_v.z);
        if (m_pCreatedStore == nullptr) {
            return Fail(QStringLiteral("The store could not be placed."));
        }
        Store = m_pCreatedStore;
        l_sTag = Store->Tag;
    } else {
        l_sTag = Store->Tag;
        // Reached when the user selected a store. A failed blueprint load is not reported here:
        // ShopkeeperCreature stays null and the check after the tag test reports it.
        if (Shopkeeper == nullptr) {
            TQDCreatureTemplate l_blueprint;
            if (l_blueprint.Load(fraBlueprintSelectShopkeeper->GetSelectedResRef(), kCreatureType) != 0) {
                m_pCreatedCreature =
                    m_pInstances->NewCreatureInstance(&l_blueprint, l_q.w, l_q.x, l_q.y, l_q.z, l_v.x, l_v.y, l_v.z);
                ShopkeeperCreature = m_pCreatedCreature;
            }
        }
    }
    // The tag is known once the store exists, so the check comes after placing it. On failure Fail
    // takes the new store away again.
    if (!IsPlainTag(l_sTag)) {
        return Fail(QStringLiteral("The store's tag may hold only letters, digits and underscores."));
    }
    if (ShopkeeperCreature == nullptr && ShopkeeperDoor == nullptr && ShopkeeperPlaceable == nullptr) {
        return Fail(QStringLiteral("The shopkeeper blueprint could not be read."));
    }
    // 3.
    const CTavString l_sText = BuildOpenStoreScript(l_sTag, xbUseAppraiseCheck->isChecked());
    QFile l_file(QString::fromStdString(GetWorkFolderFile(l_sScript + CTavString(".nss"))));
    // The write counts as good when the whole text went out. The flush pushes buffered data to the
    // system, so an error shows up here and not silently at close.
    if (!l_file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        l_file.write(l_sText.CStr(), l_sText.GetLength()) != l_sText.GetLength() || !l_file.flush()) {
        return Fail(QStringLiteral("The script file could not be written."));
    }
    l_file.close();
    // 4.
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    CompileScriptToModule(CResRef(l_sScript), this);
    // 5.
    TDataFile l_data;
    const int32_t l_nLanguage = GetTextLanguage();
    // The greeting becomes the single entry node. Both replies are attached to it through its
    // index, so it has to be added first.
    auto l_pEntry = std::make_unique<SyncStruct>();
    l_pEntry->IsReply = 0;
    l_pEntry->Dialogue->Text.AddString(l_nLanguage, QStringToTav(mGreeting->toPlainText()), 0);
    SyncStruct* l_pEntryNode = l_data.AddNode(l_pEntry, false);
    const int32_t l_nEntry = l_data.Entries->IndexOf(l_pEntryNode);
    // The accepting reply comes first and alone gets the script. The declining reply has none, so
    // it just ends the talk.
    for (const auto& [l_pEdit, l_bScript] : {std::pair<QLineEdit*, bool>{eReplyYes, true}, {eReplyNo, false}}) {
        auto l_pReply = std::make_unique<SyncStruct>();
        l_pReply->IsReply = 1;
        l_pReply->Dialogue->Text.AddString(l_nLanguage, QStringToTav(l_pEdit->text()), 0);
        if (l_bScript) {
            l_pReply->Dialogue->Script = CResRef(l_sScript);
        }
        // AddNode hands back the raw pointer, and that is what the code uses from here on, not the
        // unique_ptr passed in.
        SyncStruct* l_pNode = l_data.AddNode(l_pReply, true);
        if (l_pNode == nullptr || !l_data.SetParent(l_pNode, l_nEntry)) {
            return Fail(QStringLiteral("The conversation could not be built."));
        }
    }
    if (!TDialogueFile().SaveConversationFile(&l_data, l_sConversation)) {
        return Fail(QStringLiteral("The conversation file could not be written."));
    }
    // 6.
    const CResRef l_cConversation(l_sConversation);
    if (ShopkeeperCreature != nullptr) {
        ShopkeeperCreature->Conversation = l_cConversation;
        // isHidden tells whether the panel itself was hidden, while isVisible would also depend on
        // its parents being shown. The faction changes when the panel was offered, an entry is
        // selected and the box is still checked.
        if (!pFaction->isHidden() && cbFaction->currentIndex() >= 0 && xbUseSuggestedFaction->isChecked()) {
            ShopkeeperCreature->FactionID = static_cast<uint16_t>(cbFaction->currentData().toInt());
        }
    } else if (ShopkeeperDoor != nullptr) {
        ShopkeeperDoor->Conversation = l_cConversation;
        // The door is locked on purpose: trying to open it fails, which fires OnFailToOpen and
        // with it the script named here.
        ShopkeeperDoor->Lockable = 1;
        ShopkeeperDoor->Locked = 1;
        ShopkeeperDoor->OnFailToOpen = CResRef("qd_g0_convdoor");
    } else {
        ShopkeeperPlaceable->Conversation = l_cConversation;
        // A placeable starts the talk through OnUsed, so it must be useable and not static. Its
        // inventory is switched off so that using it does not open a container.
        ShopkeeperPlaceable->Useable = 1;
        ShopkeeperPlaceable->HasInventory = 0;
        ShopkeeperPlaceable->Static = 0;
        ShopkeeperPlaceable->OnUsed = CResRef("qd_g0_convplac");
    }
    // 7.
    if (frmFrame != nullptr && frmFrame->fraInventory != nullptr) {
        frmFrame->fraInventory->RefreshConversations();
        frmFrame->fraInventory->RefreshScripts();
    }
    // From here the new instances belong to the area for good. Clearing the pointers keeps a later
    // TakeBackCreated from removing them.
    m_pCreatedStore = nullptr;
    m_pCreatedCreature = nullptr;
    m_bDone = true;
    QApplication::restoreOverrideCursor();
    return true;
}

// Entry point for the rest of the toolset. It returns true when the merchant was made, and false
// for an unsuitable selection or a dialog closed without a successful Finish.
bool RunStoreSetupWizard(QWidget* a_pOwner, TQDBase* a_pSelected, TGITFile* a_pInstances)
{
    if (!TdlgStoreSetupWizard::CanRun(a_pSelected)) {
        return false;
    }
    TdlgStoreSetupWizard l_wizard(a_pOwner, a_pSelected, a_pInstances);
    qdv::forms::CPrompter::Current().RunDialog(&l_wizard);
    return l_wizard.WasDone();
}
