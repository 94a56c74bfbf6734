/*
 * Shows the other players in the game as rows and lets the user message them, set an attitude
 * towards them, run party commands and, as server admin, boot or ban them. Rows are built from the
 * client's player list; Update polls that list, a reaction flag and the invitation state about
 * once a second. Row actions go through m_nSelected: OnRowSelected sets it and dresses the
 * buttons, and SelectedPlayer turns it back into a player entry. A pending invitation turns three
 * of the party buttons into accept, reject and ignore. The controls have to be bound by
 * OnLayoutLoaded before rows or label are filled.
 */
#include "clientpanels/panelplayerlist.h"

#include <memory>

#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/panelpartybar.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelchat.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/gob.h"
#include "tavbase/tlktable.h"

namespace panelplayerlist_cpp {

// Texture name in the loaded models that ReplaceTexture swaps out, used for the button icons and
// for the faces on the rows.
constexpr const char* kPlaceholder = "gui_replace01";
constexpr const char* kRowFont = "fnt_galahad14";
constexpr uint32_t kMemberStrRef = 63803;
constexpr uint32_t kUncheckedStrRef = 7999;
constexpr uint32_t kCheckedStrRef = 8000;
constexpr uint16_t kFeedbackNotLeader = 201;
constexpr uint8_t kGenderFemale = 1;

// Starting look of one button. Invite, transfer and leave get other icons and tooltips later, from
// OnRowSelected.
struct ButtonSpec {
    const char* m_pTag;
    const char* m_pIcon;
    int32_t m_nTooltip;
};
// ORDER: CPanelPlayerList::EButton.
constexpr ButtonSpec kButtons[CPanelPlayerList::kButtons] = {
    {"BootButton", "ir_boot", 7998},         {"BanButton", "ir_ban", 7997},  {"InviteButton", "ir_invite", 1067},
    {"TransferButton", "ir_transleader", 6383}, {"TellButton", "ir_chat", 66779}, {"LeaveButton", "ir_leave", 1071},
};

// Party command kinds.
constexpr int32_t kPartyLeave = 0;
// These values go into the party message unchanged, so they are part of the protocol and can't be
// renumbered freely.
constexpr int32_t kPartyKick = 1;
constexpr int32_t kPartyTransfer = 3;
constexpr int32_t kPartyInvite = 4;
constexpr int32_t kPartyIgnore = 5;
constexpr int32_t kPartyAccept = 6;
constexpr int32_t kPartyReject = 7;

// Text and RGBA colour of a reaction. Entries 0 to 2 match the creature's reaction byte; entry 3
// is the grey fallback ShowReaction uses when the reaction can't be shown.
struct ReactionLook {
    uint32_t m_nStrRef;
    float m_afColour[4];
};
constexpr ReactionLook kReactions[4] = {
    {6424, {0.26f, 0.29f, 0.8f, 1.0f}},
    {6425, {0.16f, 0.59f, 0.06f, 1.0f}},
    {6423, {0.83f, 0.14f, 0.09f, 1.0f}},
    {67435, {0.5f, 0.5f, 0.5f, 1.0f}},
};

// Gives an empty string while no talk table is loaded, so callers can pass the result straight to
// a text control.
CTavString Talk(uint32_t a_nStrRef)
{
    return g_pTlkTable != nullptr ? g_pTlkTable->FetchText(a_nStrRef) : CTavString();
}

CQDClientApp* App() { return GetQDClientApp(); }

CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

}  // namespace panelplayerlist_cpp

namespace ppl = panelplayerlist_cpp;

// ---- Rows ----

CGuiPlayerListRow::CGuiPlayerListRow()
{
    // The toggle needs its row to select it on a press. The row's own m_pPanel is set later, in
    // RebuildList, which is why the press handler tests both pointers.
    m_attitudeToggle.m_pRow = this;
    m_text.SetFont(ppl::kRowFont);
    m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_attitudeToggle.m_text.SetFont(ppl::kRowFont);
    m_attitudeToggle.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_reactionLabel.m_text.SetFont(ppl::kRowFont);
    m_reactionLabel.m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void CGuiAttitudeToggle::OnLeftButtonDown()
{
    // The row is selected before the base class handles the press, because OnAttitudeToggled gets
    // no row and acts on the selected player. In the other order the change could go to the player
    // selected before.
    if (m_pRow != nullptr && m_pRow->m_pPanel != nullptr) {
        m_pRow->m_pPanel->SelectRow(m_pRow);
    }
    CGuiTextCheckBox::OnLeftButtonDown();
}

void CGuiPlayerListRow::SetTheirAttitude(int32_t a_bLikes)
{
    // Any nonzero value is stored as 1, so RefreshRows can compare it with its own 0 or 1. The
    // value is kept even without a model, but the face is then not drawn, so LoadModel has to come
    // first.
    m_bTheirAttitude = a_bLikes != 0 ? 1 : 0;
    if (m_pModel != nullptr) {
        m_pModel->ReplaceTexture(ppl::kPlaceholder, m_bTheirAttitude != 0 ? "gui_ig_happyface" : "gui_ig_madface");
    }
}

// ---- The panel ----

CPanelPlayerList::CPanelPlayerList()
{
    SetLayoutName("INGAME_PVP");
}

CPanelPlayerList::~CPanelPlayerList()
{
    // Rows hold a pointer to this panel and their toggles a callback into it, so they are taken
    // out while the panel is still whole.
    m_playerList.RemoveAllItems();
}

int32_t CPanelPlayerList::IsServerAdmin()
{
    return GetClientConnectionKind() == kConnectionKindServerAdmin ? 1 : 0;
}

void CPanelPlayerList::SetButtonLook(EButton a_nButton, const char* a_pIcon, int32_t a_nTooltip)
{
    // The placeholder name is passed at each swap, not the name of the icon shown at that moment.
    // Without a model the tooltip still changes.
    CGuiFeedbackButton& r_button = m_aButtons[a_nButton];
    if (r_button.m_pModel != nullptr) {
        r_button.m_pModel->ReplaceTexture(ppl::kPlaceholder, a_pIcon);
    }
    r_button.m_nTooltipStrRef = a_nTooltip;
}

void CPanelPlayerList::OnLayoutLoaded()
{
    m_bBound = 1;
    m_playerList.BindByTag(this, "playerlist");
    m_playerList.m_tabs.SetSelectionCallback(this, &CPanelPlayerList::OnRowSelected);
    m_closeButton.BindByTag(this, "XButton");
    m_closeButton.SetClickCallback(this, &CPanelPlayerList::OnCloseClicked);
    using Click = void (CPanelPlayerList::*)();
    // Must stay in the same order as EButton and the spec table, since the loop below uses one
    // index for all three. Here kButtons is the class's count, while ppl::kButtons is the table.
    constexpr Click l_aClicks[kButtons] = {&CPanelPlayerList::OnBootClicked,     &CPanelPlayerList::OnBanClicked,
                                           &CPanelPlayerList::OnInviteClicked,   &CPanelPlayerList::OnTransferClicked,
                                           &CPanelPlayerList::OnTellClicked,     &CPanelPlayerList::OnLeaveClicked};
    for (int32_t i = 0; i < kButtons; ++i) {
        m_aButtons[i].BindByTag(this, ppl::kButtons[i].m_pTag);
        SetButtonLook(static_cast<EButton>(i), ppl::kButtons[i].m_pIcon, ppl::kButtons[i].m_nTooltip);
        m_aButtons[i].SetClickCallback(this, l_aClicks[i]);
        // Buttons start disabled; OnRowSelected enables those that fit the selected row.
        m_aButtons[i].SetEnabled(0);
    }
    m_pvpLabel.BindByTag(this, "PvPSettingLabel");
    // The admin state is read once, at binding, and kept. OnRowSelected tests the stored value
    // before it enables boot and ban.
    m_bAdminButtons = IsServerAdmin();
    if (m_bAdminButtons == 0) {
        for (EButton l_nButton : {kBoot, kBan}) {
            // Without admin rights both buttons lose their model and their parent, so they are
            // taken off the panel and not merely greyed out.
            m_aButtons[l_nButton].DislodgeModel();
            m_aButtons[l_nButton].m_pParent = nullptr;
        }
    }
}

void CPanelPlayerList::Refresh()
{
    CPanel::Refresh();
    // Binds on the first refresh only, as OnLayoutLoaded sets m_bBound. It has to happen before
    // the two calls below, which fill the bound list and label.
    if (m_bBound == 0) {
        OnLayoutLoaded();
    }
    RebuildList();
    UpdatePvPLabel();
}

// Pairs of player id and creature id in list order. Comparing two snapshots therefore notices a
// join, a departure, a changed creature or a new order, but not a changed name. Empty when there
// is no app or internal state.
std::vector<std::pair<uint32_t, uint32_t>> CPanelPlayerList::PlayerListSnapshot() const
{
    std::vector<std::pair<uint32_t, uint32_t>> l_players;
    CQDClientApp* l_pApp = ppl::App();
    if (l_pApp == nullptr || l_pApp->GetInternal() == nullptr) {
        return l_players;
    }
    for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : l_pApp->GetInternal()->m_aPlayerList) {
        l_players.emplace_back(r_pPlayer->m_nPlayerId, r_pPlayer->m_nCreatureId);
    }
    return l_players;
}

int32_t CPanelPlayerList::Update(float a_fSeconds)
{
    // Limits the polling. With 1.0 on the countdown and calls of 0.25 seconds, three calls leave
    // 0.75, 0.5 and 0.25 and return here; the fourth reaches 0 and does the work.
    if (m_fCountdown > 0.0f) {
        m_fCountdown -= a_fSeconds;
        if (m_fCountdown > 0.0f) {
            return 0;
        }
    }
    CQDClientApp* l_pApp = ppl::App();
    CQDClientAppInternal* l_pInternal = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    // RebuildList stores the new snapshot itself, so an unchanged player list costs only this
    // comparison.
    if (PlayerListSnapshot() != m_lastPlayers) {
        RebuildList();
    }
    if (l_pInternal != nullptr && l_pInternal->m_abReactionsChanged[0] != 0) {
        // The flag is cleared once taken, otherwise the rows would be refreshed on each poll.
        l_pInternal->m_abReactionsChanged[0] = 0;
        RefreshRows();
    }
    const CQDCCreature* l_pPlayer = ppl::Player();
    // An association with m_bHasController set counts as an invitation waiting for an answer.
    const int32_t l_bPending =
        l_pPlayer != nullptr && l_pPlayer->m_pAssociation != nullptr && l_pPlayer->m_pAssociation->m_bHasController != 0
            ? 1
            : 0;
    if (l_bPending != m_bInvitationPending) {
        m_bInvitationPending = l_bPending;
        // The index is unchanged; the call is made to switch the buttons between their party and
        // invitation looks.
        OnRowSelected(m_nSelected);
    }
    m_fCountdown = 1.0f;
    return 0;
}

CTavString CPanelPlayerList::PvPLabelText(int32_t a_nSetting)
{
    // Indexed by the area's setting, and the string refs are not in rising order. Setting 0 gives
    // text 8017, a colon and text 8020; setting 1 ends in 8018 and setting 2 in 8019. Setting 3
    // gives an empty label.
    static constexpr uint32_t s_anSettings[] = {8020, 8018, 8019};
    if (a_nSetting >= 0 && a_nSetting <= 2) {
        return ppl::Talk(8017) + CTavString(": ") + ppl::Talk(s_anSettings[a_nSetting]);
    }
    return a_nSetting == 3 ? CTavString() : CTavString("ahh");
}

void CPanelPlayerList::UpdatePvPLabel()
{
    CQDClientApp* l_pApp = ppl::App();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    const CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    // Without a current area the label keeps its last text.
    if (l_pArea != nullptr) {
        m_pvpLabel.m_text.SetText(PvPLabelText(l_pArea->m_nPVPSetting));
    }
}

void CPanelPlayerList::RebuildList()
{
    CQDClientApp* l_pApp = ppl::App();
    const CQDCCreature* l_pPlayer = ppl::Player();
    // Leaving here keeps the old rows and also the old m_lastPlayers, so a list that differs from
    // it is tried again on the next poll in Update.
    if (l_pApp == nullptr || l_pPlayer == nullptr || l_pApp->GetPlayerCreatureId() == QD_OBJECT_INVALID) {
        return;
    }
    m_lastPlayers = PlayerListSnapshot();
    // Read before the list is emptied, so that the same position can be selected again at the end.
    const int32_t l_nPrevious = m_nSelected;
    m_playerList.RemoveAllItems();
    CPanelPartyBar* l_pBar = l_pApp->GetPartyBar();
    for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : l_pApp->GetInternal()->m_aPlayerList) {
        // Entries without a creature, the user's own entry and that of the creature's m_oidMaster
        // get no row. Row indexes therefore don't match positions in the player list, and rows are
        // tied to players by m_nPlayerId instead.
        const uint32_t l_oidCharacter = r_pPlayer->m_nCreatureId;
        // A game master's entry names no creature of its own.
        if (l_oidCharacter == QD_OBJECT_INVALID || l_oidCharacter == l_pPlayer->m_oidMaster ||
            l_oidCharacter == l_pApp->GetPlayerCreatureId()) {
            continue;
        }
        auto* l_pRow = new CGuiPlayerListRow();
        // The model has to be loaded before SetTheirAttitude below, which puts the face on it.
        l_pRow->LoadModel("CTL_IG_BTN_PVP");
        l_pRow->m_text.SetText(r_pPlayer->m_sCharacterName);
        l_pRow->m_nPlayerId = r_pPlayer->m_nPlayerId;
        l_pRow->m_pPanel = this;
        l_pRow->m_bMember = l_pBar != nullptr ? l_pBar->IsMember(l_oidCharacter) : 0;
        l_pRow->m_attitudeToggle.LoadModel("CTL_IG_BTN_ATTIT");
        l_pRow->m_attitudeToggle.AttachToNode(l_pRow, "attitudebutton");
        l_pRow->m_attitudeToggle.SetToggledCallback(this, &CPanelPlayerList::OnAttitudeToggled);
        l_pRow->m_reactionLabel.AttachToParent(l_pRow, "reaction");
        CQDClientAppInternal* l_pInternal = l_pApp->GetInternal();
        l_pRow->SetTheirAttitude(l_pInternal->GetOtherReaction(r_pPlayer->m_nPlayerId));
        // The box is the reverse of the stored reaction: a reaction of 0 means dislike and checks
        // it.
        const int32_t l_bDislikes = l_pInternal->GetPlayerReaction(r_pPlayer->m_nPlayerId) == 0 ? 1 : 0;
        l_pRow->m_attitudeToggle.SetChecked(l_bDislikes);
        l_pRow->m_attitudeToggle.m_text.SetText(ppl::Talk(l_bDislikes != 0 ? ppl::kCheckedStrRef : ppl::kUncheckedStrRef));
        // Party members get a fixed text and a disabled toggle, so the attitude towards them can't
        // be changed from here.
        if (l_pRow->m_bMember != 0) {
            l_pRow->m_attitudeToggle.m_text.SetText(ppl::Talk(ppl::kMemberStrRef));
            l_pRow->m_attitudeToggle.SetEnabled(0);
        }
        // The row goes into the list before ShowReaction is called, because that method finds it
        // by searching the list for the player id.
        m_playerList.AddItem(l_pRow, static_cast<int32_t>(r_pPlayer->m_nPlayerId));
        const CQDCCreature* l_pCharacter = l_pApp->GetClientCreature(l_oidCharacter);
        ShowReaction(r_pPlayer.get(), l_pCharacter != nullptr ? l_pCharacter->m_nReactionByte : 3);
    }
    const int32_t l_nCount = GetRowCount();
    if (l_nCount == 0) {
        m_nSelected = -1;
        return;
    }
    // Keeps the old position if it still exists, else takes the last row. With 3 rows now, an old
    // index of 1 stays 1, while an old index of 4 or -1 becomes 2.
    const int32_t l_nSelect = l_nPrevious >= 0 && l_nPrevious < l_nCount ? l_nPrevious : l_nCount - 1;
    m_playerList.m_tabs.Select(l_nSelect);
    // Runs even for an unchanged index, since the row there is new and may differ in party
    // membership, on which the buttons depend.
    OnRowSelected(l_nSelect);
}

// Updates faces, toggles and membership on the existing rows, without creating or removing any, so
// the selection stays as it is.
void CPanelPlayerList::RefreshRows()
{
    CQDClientApp* l_pApp = ppl::App();
    if (l_pApp == nullptr) {
        return;
    }
    CPanelPartyBar* l_pBar = l_pApp->GetPartyBar();
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        CGuiPlayerListRow* l_pRow = GetRow(i);
        const int32_t l_bLikes = l_pApp->GetInternal()->GetOtherReaction(l_pRow->m_nPlayerId) != 0 ? 1 : 0;
        // The texture is swapped only when the face really changes.
        if (l_bLikes != l_pRow->m_bTheirAttitude) {
            l_pRow->SetTheirAttitude(l_bLikes);
        }
        l_pRow->m_attitudeToggle.SetChecked(l_pApp->GetInternal()->GetPlayerReaction(l_pRow->m_nPlayerId) == 0 ? 1 : 0);
        const CQDCPlayer* l_pEntry = l_pApp->FindPlayerById(l_pRow->m_nPlayerId);
        if (l_pEntry != nullptr && l_pApp->GetClientCreature(l_pEntry->m_nCreatureId) != nullptr && l_pBar != nullptr &&
            l_pBar->IsMember(l_pEntry->m_nCreatureId) != 0) {
            l_pRow->m_bMember = 1;
            l_pRow->m_attitudeToggle.m_text.SetText(ppl::Talk(ppl::kMemberStrRef));
            l_pRow->m_attitudeToggle.SetEnabled(0);
        }
    }
}

void CPanelPlayerList::OnAttitudeToggled(int32_t a_bChecked)
{
    CQDClientApp* l_pApp = ppl::App();
    const CQDCPlayer* l_pEntry = SelectedPlayer();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    if (l_pEntry == nullptr) {
        return;
    }
    // Checked means dislike, so a checked box sends 0 and a cleared one sends 1.
    const int32_t l_bLikes = a_bChecked != 0 ? 0 : 1;
    if (l_pMessage != nullptr) {
        l_pMessage->SendPlayerHostility(l_pEntry->m_nPlayerId, l_bLikes);
    }
    const CQDCCreature* l_pCharacter = l_pApp->GetClientCreature(l_pEntry->m_nCreatureId);
    // Redraws the label from the creature's reaction byte as the client knows it now; 3 selects
    // the grey entry when the creature isn't there.
    ShowReaction(l_pEntry, l_pCharacter != nullptr ? l_pCharacter->m_nReactionByte : 3);
}

void CPanelPlayerList::ShowReaction(const CQDCPlayer* a_pEntry, int32_t a_nReaction)
{
    if (a_pEntry == nullptr) {
        return;
    }
    CQDClientApp* l_pApp = ppl::App();
    const CQDCCreature* l_pCharacter = l_pApp != nullptr ? l_pApp->GetClientCreature(a_pEntry->m_nCreatureId) : nullptr;
    // A creature that is absent or faded out has no reaction worth showing, whatever value was
    // passed in.
    const bool l_bKnown = l_pCharacter != nullptr && ppl::Player() != nullptr && !IsStale(l_pCharacter);
    // Also keeps the table index in range: a known creature with reaction 1 shows entry 1, while a
    // reaction of 7 or an unknown creature shows entry 3.
    const int32_t l_nShown = l_bKnown && a_nReaction >= 0 && a_nReaction <= 2 ? a_nReaction : 3;
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        CGuiPlayerListRow* l_pRow = GetRow(i);
        if (l_pRow->m_nPlayerId != a_pEntry->m_nPlayerId) {
            continue;
        }
        const ppl::ReactionLook& r_look = ppl::kReactions[l_nShown];
        l_pRow->m_nReaction = l_nShown;
        l_pRow->m_reactionLabel.m_text.SetText(ppl::Talk(r_look.m_nStrRef));
        l_pRow->m_reactionLabel.m_text.SetColor(r_look.m_afColour[0], r_look.m_afColour[1], r_look.m_afColour[2],
                                                r_look.m_afColour[3]);
    }
}

// Does the same invitation check as Update, but at once and without waiting for the countdown.
void CPanelPlayerList::OnInvitationStateChanged()
{
    const CQDCCreature* l_pPlayer = ppl::Player();
    m_bInvitationPending =
        l_pPlayer != nullptr && l_pPlayer->m_pAssociation != nullptr && l_pPlayer->m_pAssociation->m_bHasController != 0
            ? 1
            : 0;
    OnRowSelected(m_nSelected);
}

int CPanelPlayerList::OnRowSelected(int32_t a_nIndex)
{
    // While an invitation waits, the three buttons answer it whichever row is selected. Returning
    // before m_nSelected is written keeps the earlier selection for when the invitation is over.
    if (m_bInvitationPending != 0) {
        SetButtonLook(kInvite, "IR_ACCEPT", 66845);
        SetButtonLook(kLeave, "IR_REJECT", 66844);
        SetButtonLook(kTransfer, "IR_IGNORE", 66843);
        for (EButton l_nButton : {kInvite, kLeave, kTransfer}) {
            m_aButtons[l_nButton].SetEnabled(1);
        }
        return 1;
    }
    // Everything is switched off and put back to its plain look first, so nothing remains from the
    // previous row or from an invitation; the code below then enables what applies.
    for (CGuiFeedbackButton& r_button : m_aButtons) {
        r_button.SetEnabled(0);
    }
    m_aButtons[kInvite].m_nFeedbackMessage = 0;
    m_aButtons[kTransfer].m_nFeedbackMessage = 0;
    SetButtonLook(kInvite, "ir_invite", 1067);
    SetButtonLook(kTransfer, "ir_transleader", 6383);
    SetButtonLook(kLeave, "ir_leave", 1071);
    m_nSelected = a_nIndex >= 0 && a_nIndex < GetRowCount() ? a_nIndex : -1;
    if (m_nSelected == -1) {
        return 1;
    }
    if (m_bAdminButtons != 0) {
        m_aButtons[kBoot].SetEnabled(1);
        m_aButtons[kBan].SetEnabled(1);
    }
    m_aButtons[kTell].SetEnabled(1);
    if (GetRow(m_nSelected)->m_bMember == 0) {
        SetButtonLook(kInvite, "ir_invite", 1067);
        m_aButtons[kInvite].SetEnabled(1);
        // Mode 1 makes the click handler send an invite, mode 0 a kick. It has to change together
        // with the icon.
        m_nInviteMode = 1;
        return 1;
    }
    SetButtonLook(kInvite, "ir_kick", 1068);
    // Set for leaders too, but their button is enabled below. For anyone else, kick and transfer
    // both stay disabled and carry this message, while tell and leave are available.
    m_aButtons[kInvite].m_nFeedbackMessage = ppl::kFeedbackNotLeader;
    m_nInviteMode = 0;
    m_aButtons[kLeave].SetEnabled(1);
    const CQDCCreature* l_pPlayer = ppl::Player();
    if (l_pPlayer != nullptr && l_pPlayer->m_pAssociation != nullptr && l_pPlayer->m_pAssociation->m_bPartyLeader != 0) {
        m_aButtons[kTransfer].SetEnabled(1);
        m_aButtons[kInvite].SetEnabled(1);
    } else {
        m_aButtons[kTransfer].m_nFeedbackMessage = ppl::kFeedbackNotLeader;
    }
    return 1;
}

void CPanelPlayerList::SelectRow(const CGuiPlayerListRow* a_pRow)
{
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        if (GetRow(i) == a_pRow) {
            // Pressing the toggle of the row already selected changes nothing.
            if (i != m_nSelected) {
                m_playerList.m_tabs.Select(i);
                OnRowSelected(i);
            }
            return;
        }
    }
}

// Null gives false, so a caller has to test for a missing creature itself, as ShowReaction does.
bool CPanelPlayerList::IsStale(const CQDCCreature* a_pCharacter)
{
    return a_pCharacter != nullptr && a_pCharacter->m_nFadeTarget == CQDCObject::kFadeHidden;
}

// Fetches a question worded for the gender of the player asked about. The gender is a setting of
// the shared talk table, so it is saved, changed for one fetch and put back before returning;
// otherwise later texts would come out in the wrong gender. Without creature stats the current
// setting is used.
CTavString CPanelPlayerList::QuestionText(uint32_t a_nStrRef, const CQDCPlayer& a_entry)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    CQDClientApp* l_pApp = ppl::App();
    CQDCCreature* l_pCharacter = l_pApp != nullptr ? l_pApp->GetClientCreature(a_entry.m_nCreatureId) : nullptr;
    const CQDCCreatureStats* l_pStats = l_pCharacter != nullptr ? l_pCharacter->GetStats() : nullptr;
    const uint8_t l_nTableGender = g_pTlkTable->m_nGender;
    if (l_pStats != nullptr) {
        // The feminine file for a female subject, the masculine one for every other.
        g_pTlkTable->m_nGender = l_pStats->m_nGender == ppl::kGenderFemale ? 1 : 0;
    }
    CTlkFetchResult l_result;
    const int l_bFound = g_pTlkTable->Fetch(a_nStrRef, l_result);
    g_pTlkTable->m_nGender = l_nTableGender;
    return l_bFound != 0 ? l_result.m_sText : CTavString();
}

// Looks the player up by id on each call, as the entry may have gone since the row was built. Null
// means no selection, no row or no such player, and callers must test for it.
CQDCPlayer* CPanelPlayerList::SelectedPlayer() const
{
    CQDClientApp* l_pApp = ppl::App();
    const CGuiPlayerListRow* l_pRow = m_nSelected >= 0 ? GetRow(m_nSelected) : nullptr;
    return l_pApp != nullptr && l_pRow != nullptr ? l_pApp->FindPlayerById(l_pRow->m_nPlayerId) : nullptr;
}

uint32_t CPanelPlayerList::InvitingObject() const
{
    const CQDCCreature* l_pPlayer = ppl::Player();
    return l_pPlayer != nullptr && l_pPlayer->m_pAssociation != nullptr ? l_pPlayer->m_pAssociation->m_oidController
                                                                        : QD_OBJECT_INVALID;
}

// Without an app or message object the command is dropped silently.
void CPanelPlayerList::SendPartyCommand(int32_t a_nKind, uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = ppl::App();
    if (CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr) {
        l_pMessage->SendPartyCommand(a_nKind, a_oidObject);
    }
}

// One button, three commands: accept while an invitation waits, else invite or kick depending on
// the mode OnRowSelected stored.
void CPanelPlayerList::OnInviteClicked()
{
    if (m_bInvitationPending != 0) {
        SendPartyCommand(ppl::kPartyAccept, InvitingObject());
        return;
    }
    if (const CQDCPlayer* l_pEntry = SelectedPlayer()) {
        SendPartyCommand(m_nInviteMode != 0 ? ppl::kPartyInvite : ppl::kPartyKick, l_pEntry->m_nCreatureId);
    }
}

void CPanelPlayerList::OnTransferClicked()
{
    if (m_bInvitationPending != 0) {
        SendPartyCommand(ppl::kPartyIgnore, InvitingObject());
        return;
    }
    if (const CQDCPlayer* l_pEntry = SelectedPlayer()) {
        SendPartyCommand(ppl::kPartyTransfer, l_pEntry->m_nCreatureId);
    }
}

void CPanelPlayerList::OnLeaveClicked()
{
    if (m_bInvitationPending != 0) {
        // The answer goes to the inviting object, while the plain leave command below carries the
        // selected player's creature.
        SendPartyCommand(ppl::kPartyReject, InvitingObject());
        return;
    }
    if (const CQDCPlayer* l_pEntry = SelectedPlayer()) {
        SendPartyCommand(ppl::kPartyLeave, l_pEntry->m_nCreatureId);
    }
}

void CPanelPlayerList::OnTellClicked()
{
    CQDClientApp* l_pApp = ppl::App();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    const CQDCPlayer* l_pEntry = SelectedPlayer();
    if (l_pGui == nullptr || l_pGui->m_pChatPrompt == nullptr || l_pEntry == nullptr) {
        return;
    }
    CTavString l_sText;
    // Puts the quotes round the name so that one with spaces stays in one piece. For Aria the
    // prompt starts with /t "Aria" and a space, ready for the message. A null string becomes an
    // empty one, as %s can't take null.
    l_sText.Format("/t \"%s\" ", l_pEntry->m_sCharacterName.CStr() != nullptr ? l_pEntry->m_sCharacterName.CStr() : "");
    l_pGui->m_pChatPrompt->Start(l_sText);
}

void CPanelPlayerList::AskAboutSelected(uint32_t a_nMessage, void (CPanelPlayerList::*a_pAnswer)(uint32_t))
{
    const CQDCPlayer* l_pEntry = SelectedPlayer();
    if (l_pEntry == nullptr) {
        return;
    }
    // The token, such as Aria (login), is stored before QuestionText fetches the question, so it
    // is in place by then.
    if (g_pTlkTable != nullptr) {
        CTavString l_sToken;
        l_sToken.Format("%s (%s)", l_pEntry->m_sCharacterName.CStr() != nullptr ? l_pEntry->m_sCharacterName.CStr() : "",
                        l_pEntry->m_sPlayerName.CStr() != nullptr ? l_pEntry->m_sPlayerName.CStr() : "");
        g_pTlkTable->PutCustomToken(0, l_sToken);
    }
    auto* l_pAsk = new CPanelOkCancel();
    // No pointer to the dialog is kept here, so it has to delete itself when closed. The answer
    // comes back later through the callback, not as a result of this method.
    l_pAsk->SetDeleteOnClose();
    l_pAsk->SetDoneCallback(this, a_pAnswer);
    l_pAsk->ShowTextStrRefs(QuestionText(a_nMessage, *l_pEntry), 8274, 8275);
}

void CPanelPlayerList::OnBootClicked()
{
    AskAboutSelected(66758, &CPanelPlayerList::OnBootAnswer);
}

void CPanelPlayerList::OnBanClicked()
{
    AskAboutSelected(66759, &CPanelPlayerList::OnBanAnswer);
}

void CPanelPlayerList::OnBootAnswer(uint32_t a_nResult)
{
    CQDClientApp* l_pApp = ppl::App();
    const CQDCPlayer* l_pEntry = SelectedPlayer();
    CQDClientAdmin* l_pAdmin = l_pApp != nullptr ? l_pApp->GetInternal()->m_pClientAdmin : nullptr;
    // Result 1 is the one that goes ahead. The player is looked up anew when the answer arrives,
    // so nothing is sent if the entry has gone by then.
    if (a_nResult == 1 && l_pEntry != nullptr && l_pAdmin != nullptr) {
        l_pAdmin->SendBoot(l_pEntry->m_nPlayerId);
    }
}

void CPanelPlayerList::OnBanAnswer(uint32_t a_nResult)
{
    CQDClientApp* l_pApp = ppl::App();
    const CQDCPlayer* l_pEntry = SelectedPlayer();
    CQDClientAdmin* l_pAdmin = l_pApp != nullptr ? l_pApp->GetInternal()->m_pClientAdmin : nullptr;
    // Same conditions as for a boot; the admin object is missing on clients without that role,
    // hence the test.
    if (a_nResult == 1 && l_pEntry != nullptr && l_pAdmin != nullptr) {
        l_pAdmin->SendBan(l_pEntry->m_nPlayerId);
    }
}
