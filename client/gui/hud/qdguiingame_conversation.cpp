// The HUD's conversation panel driver: the server's entries and replies go onto the conversation
// panel ("PNL_DIALOG"), docked beside the other side panels as a conversation (kind 0x40, which an
// ordinary panel never evicts), and the player's choice goes back as a Dialog message.
//
//   server message        HUD operation               panel
//   entry (20/1)          ShowConversationEntry       made and docked, or cleared; portrait, name
//   replies (20/2)        SetConversationReplies      replies, state value, single-reply flag
//   chosen (20/4)         ConfirmConversationReply    the reply marked, the list coloured
//   end (20/5)            EndConversation             deleted
//   player's choice       OnReplyChosen               20/3 sent; waiting, or deleted on an end
#include <cstdint>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clienthud/portraits.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdgameobject.h"
#include "tavbase/tlktable.h"

namespace qdguiingame_conversation {

constexpr const char* kDefaultPortrait = "po_hu_m_99_m";
constexpr uint32_t kNoNameStrRef = 5189;
// The refresh of a new panel also closes the character sheet and refreshes the inventory.
constexpr uint32_t kRefreshNewPanel = 0x69A;
constexpr uint32_t kRefreshPanel = 0x298;

// The talk-table text with its tokens applied; empty without a talk table.
CTavString TalkTextWithTokens(uint32_t a_nStrRef)
{
    if (g_pTlkTable == nullptr) {
        return CTavString();
    }
    CTlkFetchResult l_result;
    g_pTlkTable->Fetch(a_nStrRef, l_result, 1);
    return l_result.m_sText;
}

// The speaker's portrait image and whether the speaker counts as named without a name.
CResRef SpeakerPortrait(CQDClientApp* a_pApp, uint32_t a_oidSpeaker, bool& r_bNamed)
{
    r_bNamed = false;
    CQDGameObject* l_pObject = a_pApp != nullptr ? a_pApp->GetGameObject(a_oidSpeaker) : nullptr;
    if (l_pObject == nullptr) {
        return CResRef(kDefaultPortrait);
    }
    if (CQDCCreature* l_pCreature = l_pObject->AsClientCreature()) {
        if (CQDCCreatureStats* l_pStats = l_pCreature->GetStats()) {
            r_bNamed = true;
            return PortraitResRefForSize(l_pStats->m_cPortrait, kPortraitSizeMedium);
        }
    }
    CQDCObject* l_pClient = l_pObject->AsClientObject();
    CResRef l_cBase;
    if (l_pClient != nullptr && l_pClient->GetPortrait(l_cBase) != 0) {
        const CResRef l_cImage = l_pClient->GetPortraitResRef(kPortraitSizeMedium);
        return l_cImage.IsEmpty() ? CResRef(kDefaultPortrait) : l_cImage;
    }
    return CResRef(kDefaultPortrait);
}

CQDCMessage* ClientMessage()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

}  // namespace qdguiingame_conversation

void CQDGuiInGame::ShowConversationEntry(const CTavString& a_sText, uint32_t a_oidConversation,
                                         uint32_t a_oidSpeaker)
{
    using namespace qdguiingame_conversation;
    const bool l_bNew = m_pDialog == nullptr;
    if (l_bNew) {
        m_pDialog = std::make_unique<CPanelConversation>();
        m_pDialog->SetDoneCallback(this, &CQDGuiInGame::OnConversationDone);
    } else {
        m_pDialog->Clear();
    }
    CPanelConversation& r_panel = *m_pDialog;
    r_panel.m_oidConversation = a_oidConversation;
    r_panel.m_oidSpeaker = a_oidSpeaker;
    if (!r_panel.IsOpen()) {
        DockAndOpen(&r_panel, kDockConversation);
    }

    CQDClientApp* l_pApp = GetQDClientApp();
    // The window names the speaker: the name tag the pointer resting on him showed comes down.
    if (CQDCCreature* l_pSpeaker = l_pApp != nullptr ? l_pApp->GetClientCreature(a_oidSpeaker) : nullptr) {
        l_pSpeaker->HideNameTag();
    }
    bool l_bNamed = false;
    r_panel.SetPortrait(SpeakerPortrait(l_pApp, a_oidSpeaker, l_bNamed));
    const CTavString l_sName = l_pApp != nullptr ? l_pApp->GetObjectName(a_oidSpeaker) : CTavString();
    r_panel.SetSpeakerName(!l_sName.IsEmpty() || l_bNamed ? l_sName : TalkTextWithTokens(kNoNameStrRef));

    r_panel.SetReplyHook(this, &CQDGuiInGame::OnReplyChosen);
    r_panel.SetEntryText(a_sText);
    r_panel.Layout();
    Refresh(l_bNew ? kRefreshNewPanel : kRefreshPanel);
}

void CQDGuiInGame::SetConversationReplies(uint32_t a_nCount, const std::vector<CTavString>& a_aTexts,
                                          const std::vector<uint32_t>& a_aIds, uint32_t a_nState,
                                          int32_t a_bSingleReply, uint32_t a_nInactive)
{
    using namespace qdguiingame_conversation;
    if (m_pDialog == nullptr) {
        return;
    }
    m_pDialog->SetReplies(a_nCount, a_aTexts, a_aIds, a_nInactive);
    m_pDialog->m_nConversation = a_nState;
    m_pDialog->m_bSingleReply = a_bSingleReply;
    // New replies may be chosen again.
    m_pDialog->m_bWaiting = 0;
    m_pDialog->Layout();
    Refresh(kRefreshPanel);
}

void CQDGuiInGame::ConfirmConversationReply(uint32_t a_nState, uint32_t a_nReplyId, const CTavString& a_sText)
{
    if (m_pDialog == nullptr || m_pDialog->m_nConversation != a_nState) {
        return;
    }
    CPanelConversation& r_panel = *m_pDialog;
    r_panel.ShowChosenReply(a_nReplyId, a_sText);
    uint32_t l_nIndex = 0;
    while (l_nIndex < r_panel.GetReplyCount() && r_panel.m_aReplyIds[l_nIndex] != a_nReplyId) {
        ++l_nIndex;
    }
    r_panel.HighlightReply(static_cast<int32_t>(l_nIndex));
    // The chosen reply alone stays (a reply the panel did not list was appended under the next key).
    r_panel.m_replyList.BlankAllExcept(static_cast<int32_t>(l_nIndex));
    r_panel.SetReplyColor(0.7f, 0.2f, 0.4f, 1.0f);
    r_panel.m_bWaiting = 1;
}

bool CQDGuiInGame::EndConversation()
{
    if (m_pDialog == nullptr) {
        return false;
    }
    DestroyMember(m_pDialog);
    Refresh(qdguiingame_conversation::kRefreshPanel);
    return true;
}

void CQDGuiInGame::SelectConversationReply(int32_t a_nNumber)
{
    // The keys give 1 to 10; only a number that names one of the replies reaches the panel.
    if (m_pDialog == nullptr || a_nNumber < 1 || static_cast<uint32_t>(a_nNumber) > m_pDialog->GetReplyCount()) {
        return;
    }
    m_pDialog->Select(a_nNumber - 1);
}

void CQDGuiInGame::OnReplyChosen(int32_t a_nIndex)
{
    using namespace qdguiingame_conversation;
    if (m_pDialog == nullptr) {
        return;
    }
    CPanelConversation& r_panel = *m_pDialog;
    if (a_nIndex == CPanelConversation::kSelectClose) {
        // The end reply of a step without replies ends the conversation on the server too.
        if (r_panel.IsEndMode() == 0) {
            EndConversation();
            return;
        }
        a_nIndex = CPanelConversation::kSelectEnd;
    }
    // Any other negative choice ends; an index past the replies sends nothing.
    if (a_nIndex >= 0 && static_cast<uint32_t>(a_nIndex) >= r_panel.GetReplyCount()) {
        return;
    }
    uint32_t l_nReplyId = a_nIndex >= 0 ? r_panel.m_aReplyIds[static_cast<size_t>(a_nIndex)] : 0xFFFFFFFFu;
    bool l_bEnd = a_nIndex == CPanelConversation::kSelectEnd;
    if (l_bEnd && r_panel.m_bSingleReply == 1 && r_panel.IsEndMode() == 0 && r_panel.GetReplyCount() > 0) {
        // The end of a conversation that goes on with a single reply answers with that reply.
        l_nReplyId = r_panel.m_aReplyIds[0];
        l_bEnd = false;
        a_nIndex = 0;
    }
    if (CQDCMessage* l_pMessage = ClientMessage()) {
        l_pMessage->SendDialogMessage(r_panel.m_oidConversation, l_nReplyId, l_bEnd ? 1 : 0, r_panel.m_nConversation);
    }
    if (l_bEnd) {
        EndConversation();
        return;
    }
    r_panel.HighlightReply(a_nIndex);
    r_panel.SetReplyColor(0.7f, 0.4f, 0.2f, 1.0f);
    r_panel.m_bWaiting = 1;
}

void CQDGuiInGame::OnConversationDone(uint32_t a_nResult)
{
    if (m_pDialog == nullptr) {
        return;
    }
    UndockPanel(m_pDialog.get());
    // The dock closed it for another panel: the conversation ends as if the player left it.
    if (a_nResult == 2) {
        m_pDialog->Select(CPanelConversation::kSelectEnd);
    }
}
