/*
 * Runs the client side of a barter between the player's creature and one other party. StartTrade
 * decides which role the player has and opens the panel, and SetAccept, SetLock and SetAllStates
 * then take in each side's state. That state lives in member arrays, where index 0 is the player
 * and index 1 the other party, and in a set of bits that decides which controls may be used.
 * ApplyBoxes copies it to the widgets once the layout is bound, so state may arrive before the
 * layout does. Clicks travel the other way, as messages through CQDCMessage.
 */
#include "clientgui/panelbarter.h"

#include "clientapp/qdclientapp.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelstacksplit.h"
#include "clienthud/portraits.h"
#include "clienthud/qdctlktable.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "guitoolkit/guiicon.h"
#include "tavbase/tlktable.h"

namespace panelbarter {

constexpr float kGrey = 0.6f;
constexpr int kPortraitSize = 3;

// Null when there is no client app. Callers test the result and skip the send, while their local
// state still changes.
CQDCMessage* Message()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

void ShowPortrait(CGuiObject& r_object, uint32_t a_oidCreature)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetClientCreature(a_oidCreature) : nullptr;
    if (l_pCreature != nullptr && r_object.GetModel() != nullptr) {
        SetPortraitTexture(r_object.GetModel(), l_pCreature->GetPortraitResRef(kPortraitSize));
    }
}

// The text speaks of the creature: its tokens resolve with it as the subject and its gender picks
// the form. The table's own subject and gender come back afterwards.
CTavString TextAbout(uint32_t a_nStrRef, CQDCCreature* a_pCreature)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    // Only the client's table type carries a token subject; with another type the cast gives null
    // and just the gender is swapped.
    auto* l_pClientTable = dynamic_cast<CQDCTlkTable*>(g_pTlkTable);
    CQDGameObject* const l_pFormerSubject = l_pClientTable != nullptr ? l_pClientTable->m_pTokenSubject : nullptr;
    const uint8_t l_nFormerGender = g_pTlkTable->m_nGender;
    if (l_pClientTable != nullptr) {
        l_pClientTable->m_pTokenSubject = a_pCreature;
    }
    const CQDCCreatureStatsFull* l_pStats = a_pCreature != nullptr ? a_pCreature->GetStats() : nullptr;
    // Only a stats gender of 1 selects form 1. Any other value, such as 2, and a creature without
    // stats fall back to 0.
    g_pTlkTable->m_nGender = l_pStats != nullptr && l_pStats->m_nGender == 1 ? 1 : 0;
    CTlkFetchResult l_result;
    const int l_bFound = g_pTlkTable->Fetch(a_nStrRef, l_result, 1);
    g_pTlkTable->m_nGender = l_nFormerGender;
    if (l_pClientTable != nullptr) {
        l_pClientTable->m_pTokenSubject = l_pFormerSubject;
    }
    return l_bFound != 0 ? l_result.m_sText : CTavString();
}

}  // namespace panelbarter

CPanelBarter::CPanelBarter() : m_playerItems(kColumns, kRows), m_barterItems(kColumns, kRows)
{
    SetLayoutName("INGAME_BARTER");
    m_barterItems.SetEnabled(0);
}

CPanelBarter::~CPanelBarter() = default;

CPanelBarter* CPanelBarter::GetBarter()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetBarterPanel() : nullptr;
}

// Hands back a panel with a freshly reset trade, whether it was just created or already existed,
// or null if there is no app or creation fails. The other party is not reset here; StartTrade sets
// it.
CPanelBarter* CPanelBarter::GetOrCreateBarter()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return nullptr;
    }
    CPanelBarter* l_pPanel = l_pApp->GetBarterPanel();
    if (l_pPanel == nullptr) {
        l_pPanel = l_pApp->CreateBarterPanel();
        if (l_pPanel == nullptr) {
            return nullptr;
        }
    } else {
        l_pPanel->ClearTrade();
    }
    l_pPanel->ResetTrade();
    return l_pPanel;
}

void CPanelBarter::StartTrade(uint32_t a_oidInitiator, uint32_t a_oidOther)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const uint32_t l_oidPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreatureId() : kNoObject;
    // SetAccept, SetLock and SetAllStates use this flag to tell the player's side from the other,
    // so it has to be set before they run. If the player's id is the first argument, the flag is 1
    // and the second id becomes the other party; otherwise the flag is 0 and the first id does.
    m_bInitiator = a_oidInitiator == l_oidPlayer ? 1 : 0;
    SetOtherParty(m_bInitiator != 0 ? a_oidOther : a_oidInitiator);
    m_bShowingTrade = 1;
    if (!IsOpen()) {
        Open();
    }
}

// Acts on the panel that GetBarter returns, not on this. The feedback line appears only if that
// panel was open and a_bSilent is 0.
void CPanelBarter::CloseBarter(int32_t a_bSilent)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CPanelBarter* l_pPanel = GetBarter();
    if (l_pPanel == nullptr) {
        return;
    }
    if (l_pPanel->IsOpen()) {
        // OnClose sends a cancel while this flag is set, so it is cleared before Close to keep
        // this path from sending one.
        l_pPanel->m_bTradeActive = 0;
        l_pPanel->Close(0);
        if (a_bSilent == 0) {
            l_pApp->AddFeedbackMessage(kFeedbackCancelled);
        }
    }
    if (CQDGuiInGame* l_pGui = l_pApp->GetGuiInGame()) {
        // Gives up the GUI's hold on the panel even if it was not open. l_pPanel must not be used
        // after this.
        l_pGui->m_pBarterPanel.reset();
    }
}

// ---- The layout ----

void CPanelBarter::OnModelLoaded()
{
    // Binding happens once per panel; m_bBound also tells ApplyBoxes and ShowPortraits that the
    // widgets can be used.
    if (m_bBound != 0 || m_pModel == nullptr) {
        return;
    }
    m_bBound = 1;
    m_titleLabel.BindByTag(this, "TitleText");
    m_playerItems.BindByTag(this, "PlayerItems");
    m_barterItems.BindByTag(this, "BarterItems");
    m_ownAccept.BindByTag(this, "LeftAcceptBut");
    m_otherAccept.BindByTag(this, "RightAcceptBut");
    m_ownLock.BindByTag(this, "LeftDeclineBut");
    m_otherLock.BindByTag(this, "RightDeclineBut");
    m_cancelButton.BindByTag(this, "LeftCancelBut");
    m_playerPortrait.BindByTag(this, "PlayerPortrait");
    m_otherPortrait.BindByTag(this, "BarratorPortrait");
    m_closeButton.BindByTag(this, "XButton");
    m_examineButton.BindByTag(this, "ExamineButton");
    m_goldButton.BindByTag(this, "GoldButton");
    m_ownAccept.SetToggledCallback(this, &CPanelBarter::OnOwnAcceptToggled);
    m_ownLock.SetToggledCallback(this, &CPanelBarter::OnOwnLockToggled);
    m_cancelButton.SetClickCallback(this, &CPanelBarter::OnCancelClicked);
    m_closeButton.SetClickCallback(this, &CPanelBarter::OnCloseClicked);
    m_examineButton.SetClickCallback(this, &CPanelBarter::OnExamineClicked);
    m_goldButton.SetClickCallback(this, &CPanelBarter::OnGoldClicked);
    m_barterItems.SetEnabled(0);
    // Trade state and the other party may have been set before the layout loaded, when both of
    // these calls returned early, so they are repeated now.
    ApplyBoxes();
    ShowPortraits();
}

void CPanelBarter::OnOpened()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr) {
        l_pGui->DockPanel(this, CQDGuiInGame::kDockPanel);
        l_pGui->Refresh(0x280);
    }
    if (CQDCMessage* l_pMessage = panelbarter::Message()) {
        l_pMessage->SendBarterPanelShown(1);
    }
}

void CPanelBarter::OnClose(uint32_t a_nResult)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    // A panel dying with the in-game GUI leaves the GUI alone.
    const bool l_bDying = a_nResult == kResultDestroyed || a_nResult == kResultShutdown;
    if (CQDGuiInGame* l_pGui = l_pApp != nullptr && !l_bDying ? l_pApp->GetGuiInGame() : nullptr) {
        l_pGui->UndockPanel(this);
        l_pGui->Refresh(0x280);
    }
    CQDCMessage* l_pMessage = panelbarter::Message();
    if (l_pMessage == nullptr) {
        return;
    }
    // A trade still active when the panel closes is cancelled, ahead of the notice that the panel
    // is hidden. OnCancelClicked and CloseBarter clear the flag first, so no cancel is sent from
    // here after them.
    if (m_bTradeActive != 0) {
        l_pMessage->SendBarterCancel();
    }
    l_pMessage->SendBarterPanelShown(0);
}

void CPanelBarter::SetBoxEnabled(CGuiTextCheckBox& r_box, int32_t a_bEnabled)
{
    r_box.SetEnabled(a_bEnabled);
    const float l_fShade = a_bEnabled != 0 ? 1.0f : panelbarter::kGrey;
    r_box.m_text.SetColor(l_fShade, l_fShade, l_fShade, 1.0f);
}

// The single place where the stored state reaches the four boxes; code that changes the arrays or
// enable flags calls it afterwards. The other party's boxes are display only and so stay disabled
// whatever the state.
void CPanelBarter::ApplyBoxes()
{
    if (m_bBound == 0) {
        return;
    }
    m_ownAccept.SetChecked(m_abAccept[0]);
    m_otherAccept.SetChecked(m_abAccept[1]);
    m_ownLock.SetChecked(m_abDecline[0]);
    m_otherLock.SetChecked(m_abDecline[1]);
    SetBoxEnabled(m_ownAccept, m_bOwnAcceptEnabled);
    SetBoxEnabled(m_ownLock, m_bOwnLockEnabled);
    SetBoxEnabled(m_otherAccept, 0);
    SetBoxEnabled(m_otherLock, 0);
}

void CPanelBarter::ShowPortraits()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (m_bBound == 0 || l_pApp == nullptr) {
        return;
    }
    // The flag is set only once the player's creature exists, so an earlier call leaves the work
    // to a later one.
    if (m_bPlayerPortraitDone == 0 && l_pApp->GetPlayerCreature() != nullptr) {
        panelbarter::ShowPortrait(m_playerPortrait, l_pApp->GetPlayerCreatureId());
        m_bPlayerPortraitDone = 1;
    }
    CQDCCreature* l_pOther = m_oidOtherParty != kNoObject ? l_pApp->GetClientCreature(m_oidOtherParty) : nullptr;
    // Nothing is marked done until the creature and the widget's model are both there, so a later
    // call can try again. Once m_oidPortraitDone matches the party, the portrait and title are not
    // rebuilt.
    if (l_pOther == nullptr || m_otherPortrait.GetModel() == nullptr || m_oidPortraitDone == m_oidOtherParty) {
        return;
    }
    m_oidPortraitDone = m_oidOtherParty;
    panelbarter::ShowPortrait(m_otherPortrait, m_oidOtherParty);
    m_sTitle = panelbarter::TextAbout(kTitleStrRef, l_pOther);
    m_titleLabel.m_text.SetText(m_sTitle);
}

// ---- Controls ----

void CPanelBarter::OnOwnAcceptToggled(int32_t a_bChecked)
{
    // The new state is stored before OnOwnAcceptPressed runs and before the message goes out.
    m_abAccept[0] = a_bChecked != 0 ? 1 : 0;
    OnOwnAcceptPressed();
    if (CQDCMessage* l_pMessage = panelbarter::Message()) {
        l_pMessage->SendBarterAccept(a_bChecked);
    }
}

void CPanelBarter::OnOwnLockToggled(int32_t a_bChecked)
{
    m_abDecline[0] = a_bChecked != 0 ? 1 : 0;
    OnOwnLockPressed();
    if (CQDCMessage* l_pMessage = panelbarter::Message()) {
        l_pMessage->SendBarterDecline(a_bChecked);
    }
}

void CPanelBarter::OnCancelClicked()
{
    if (CQDCMessage* l_pMessage = panelbarter::Message()) {
        l_pMessage->SendBarterCancel();
    }
    // Cleared even if no message could be sent, so that closing the panel later does not send a
    // second cancel.
    m_bTradeActive = 0;
}

void CPanelBarter::OnExamineClicked()
{
    // Each pick starts from an empty list of kinds, then adds the one pair wanted here.
    m_picker.ClearTargetKinds();
    m_picker.AddTargetKind(6, 17);
    m_picker.m_nDefaultCursor = 19;
    const CGuiIcon l_icon{CResRef("IR_EXAMINE")};
    m_picker.SetAttachedIcon(&l_icon);
    m_picker.m_onObject.Set(this, &CPanelBarter::OnExaminePicked);
    m_picker.Begin();
}

void CPanelBarter::OnExaminePicked(uint32_t a_oidObject)
{
    OpenItemExamine(a_oidObject);
}

void CPanelBarter::OnGoldClicked()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    // The player's gold is passed to the split panel, or 0 when there is no player creature. The
    // chosen amount comes back through OnGoldAmount.
    auto* l_pSplit = new CPanelStackSplit(l_pPlayer != nullptr ? static_cast<int32_t>(l_pPlayer->m_nGold) : 0);
    l_pSplit->Show();
    l_pSplit->m_title.m_text.SetTextByStrRef(63448);
    l_pSplit->SetAmountCallback(this, &CPanelBarter::OnGoldAmount);
}

void CPanelBarter::OnGoldAmount(int32_t a_nAmount)
{
    // Zero and negative amounts start no drag.
    if (a_nAmount >= 1) {
        CGuiGoldDrag::Start(a_nAmount);
    }
}

// ---- The trade ----

void CPanelBarter::SetOtherParty(uint32_t a_oidCreature)
{
    // Repeating the same party does nothing, which spares the portrait work.
    if (a_oidCreature == m_oidOtherParty) {
        return;
    }
    m_oidOtherParty = a_oidCreature;
    ShowPortraits();
}

void CPanelBarter::SetStateBits(uint32_t a_nBits)
{
    // While a lock change is pending, the player can neither toggle the lock again nor use the
    // item grid. ClearStateBits, SetLock for the player's side, or SetAllStates lifts this.
    if ((a_nBits & kLockPending) != 0) {
        m_bOwnLockEnabled = 0;
        m_playerItems.SetEnabled(0);
    }
    m_nStateBits |= a_nBits;
    // Tests the combined bits, not just the new ones: a single bit of kAllBits is enough to
    // disable the accept box.
    if ((m_nStateBits & kAllBits) != 0) {
        m_bOwnAcceptEnabled = 0;
    }
    ApplyBoxes();
}

void CPanelBarter::ClearStateBits(uint32_t a_nBits)
{
    if ((a_nBits & kLockPending) != 0) {
        m_bOwnLockEnabled = 1;
        // The grid comes back only if the player's side is unlocked. The test reads the bits as
        // they were before a_nBits is removed below.
        if ((m_nStateBits & kOwnUnlocked) != 0) {
            m_playerItems.SetEnabled(1);
        }
    }
    m_nStateBits &= ~a_nBits;
    if ((m_nStateBits & kAllBits) == 0) {
        m_bOwnAcceptEnabled = 1;
    }
    ApplyBoxes();
}

void CPanelBarter::SetAccept(int32_t a_bAccepted, int32_t a_nSide)
{
    // A nonzero side means the initiator. With m_bInitiator 1, side 1 is the player and side 0 the
    // other party; with m_bInitiator 0 it is the reverse.
    if ((a_nSide != 0 ? 1 : 0) == m_bInitiator) {
        m_abAccept[0] = a_bAccepted != 0 ? 1 : 0;
        // kAcceptPending is left out of the test because it is cleared on the next line. Any other
        // bit here leaves the accept box's enable flag as it was.
        const bool l_bQuiet = (m_nStateBits & (kLockPending | kOwnUnlocked | kOtherUnlocked)) == 0;
        m_nStateBits &= ~kAcceptPending;
        if (l_bQuiet) {
            m_bOwnAcceptEnabled = 1;
        }
    } else {
        m_abAccept[1] = a_bAccepted != 0 ? 1 : 0;
    }
    ApplyBoxes();
}

void CPanelBarter::SetLock(int32_t a_bLocked, int32_t a_nSide)
{
    if ((a_nSide != 0 ? 1 : 0) != m_bInitiator) {
        m_abDecline[1] = a_bLocked != 0 ? 1 : 0;
        if (a_bLocked != 0) {
            // Both calls end in ApplyBoxes, so this branch can return without calling it.
            ClearStateBits(kOtherUnlocked);
        } else {
            SetStateBits(kOtherUnlocked);
        }
        return;
    }
    // Despite its name, m_abDecline holds the lock state: 1 is locked, 0 is unlocked. It must stay
    // the opposite of the matching unlocked bit.
    m_abDecline[0] = a_bLocked != 0 ? 1 : 0;
    m_nStateBits = a_bLocked != 0 ? (m_nStateBits & ~kOwnUnlocked) : (m_nStateBits | kOwnUnlocked);
    m_bOwnLockEnabled = 1;
    // Items can be changed only while the player's own side is unlocked.
    m_playerItems.SetEnabled((m_nStateBits & kOwnUnlocked) != 0 ? 1 : 0);
    const bool l_bQuiet = (m_nStateBits & (kAcceptPending | kOwnUnlocked | kOtherUnlocked)) == 0;
    m_nStateBits &= ~kLockPending;
    if (l_bQuiet) {
        m_bOwnAcceptEnabled = 1;
    }
    ApplyBoxes();
}

// Replaces the state of both sides at once. Bits 0x1 and 0x2 are the initiator's lock and accept,
// 0x4 and 0x8 the responder's. For example, 0x1 with the player as initiator sets m_abDecline[0]
// to 1 and the rest to 0; only kOtherUnlocked is then set, so the item grid and the accept box are
// both disabled. With 0x5 both sides are locked and the accept box is enabled.
void CPanelBarter::SetAllStates(uint32_t a_nFlags)
{
    const int l_nInitiatorSide = m_bInitiator != 0 ? 0 : 1;
    const int l_nResponderSide = 1 - l_nInitiatorSide;
    m_abDecline[l_nInitiatorSide] = (a_nFlags & 0x1) != 0 ? 1 : 0;
    m_abAccept[l_nInitiatorSide] = (a_nFlags & 0x2) != 0 ? 1 : 0;
    m_abDecline[l_nResponderSide] = (a_nFlags & 0x4) != 0 ? 1 : 0;
    m_abAccept[l_nResponderSide] = (a_nFlags & 0x8) != 0 ? 1 : 0;
    m_nStateBits = (m_nStateBits & ~(kOwnUnlocked | kOtherUnlocked)) |
                   (m_abDecline[0] != 0 ? 0u : kOwnUnlocked) | (m_abDecline[1] != 0 ? 0u : kOtherUnlocked);
    m_bOwnLockEnabled = 1;
    m_playerItems.SetEnabled((m_nStateBits & kOwnUnlocked) != 0 ? 1 : 0);
    // A full state settles whatever was pending, so both pending bits go.
    m_nStateBits &= ~(kLockPending | kAcceptPending);
    m_bOwnAcceptEnabled = (m_nStateBits & (kOwnUnlocked | kOtherUnlocked)) == 0 ? 1 : 0;
    ++m_nControlsEnabled;
    ApplyBoxes();
}

void CPanelBarter::ClearTrade()
{
    m_playerItems.Clear();
    m_barterItems.Clear();
    m_abAccept[0] = m_abAccept[1] = 0;
    m_abDecline[0] = m_abDecline[1] = 0;
    m_bShowingTrade = 0;
    ApplyBoxes();
}

void CPanelBarter::ResetTrade()
{
    ClearTrade();
    m_bOwnAcceptEnabled = 0;
    m_bOwnLockEnabled = 1;
    m_playerItems.SetEnabled(1);
    // Matches the lock states ClearTrade just zeroed: both sides start unlocked, so the accept box
    // starts disabled. Assigning rather than adding also drops pending bits from an earlier trade.
    m_nStateBits = kOwnUnlocked | kOtherUnlocked;
    m_bTradeActive = 1;
    ApplyBoxes();
}
