// The party invitation popup (see panelpartyinvitation.h).
#include "clienthud/panelpartyinvitation.h"

#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tlktable.h"

CPanelPartyInvitation::CPanelPartyInvitation(const CTavString& a_sInviter) : m_sPlayer(a_sInviter)
{
    SetLayoutName("PARTY_INVITATION");
    // Once closed, the popup deletes itself, so whoever holds a pointer to it must drop that
    // pointer in the completion callback, as OnPartyInvitationDone does.
    SetDeleteOnClose();
}

CPanelPartyInvitation::~CPanelPartyInvitation() = default;

// Adds the checkbox and a third answer, reject, to the two answers of the base class. The
// checkbox's own callback belongs to the HUD and is set in ShowPartyInvitation.
void CPanelPartyInvitation::Refresh()
{
    CPanelOkCancel::Refresh();
    m_disableCheck.BindByTag(this, "DisablePartyInviteCheck");
    m_rejectButton.BindByTag(this, "RejectButton");
    m_rejectButton.SetClickCallback(this, &CPanelPartyInvitation::Reject);
}

// Answers 1 whatever the base class returned, so the popup claims every key press it is given.
int CPanelPartyInvitation::OnKeyDown(int32_t a_nKey, int32_t a_nModifiers)
{
    CPanelOkCancel::OnKeyDown(a_nKey, a_nModifiers);
    return 1;
}

// ---- The HUD's invitation ----

namespace panelpartyinvitation_cpp {

constexpr uint32_t kMessageStrRef = 66776;
constexpr uint32_t kAcceptStrRef = 66774;
constexpr uint32_t kDeclineStrRef = 66842;
// Party commands: accept, decline, reject.
constexpr int32_t kCommandAccept = 6;
constexpr int32_t kCommandDecline = 5;
constexpr int32_t kCommandReject = 7;

}  // namespace panelpartyinvitation_cpp

int CQDGuiInGame::ShowPartyInvitation(const CTavString& a_sInviter)
{
    using namespace panelpartyinvitation_cpp;
    // This test comes before anything is closed, so with popups turned off a refused invitation
    // leaves one already on the screen alone.
    if (m_bDisablePartyInvitePopup != 0) {
        return 0;
    }
    // A newer invitation takes the place of one still up.
    ClosePartyInvitation();
    // One that never opened is still the HUD's to delete.
    delete m_pPartyInvitation;
    m_pPartyInvitation = nullptr;
    auto* l_pPopup = new CPanelPartyInvitation(a_sInviter);
    l_pPopup->m_disableCheck.SetToggledCallback(this, &CQDGuiInGame::OnPartyInvitationCheck);
    l_pPopup->SetDoneCallback(this, &CQDGuiInGame::OnPartyInvitationDone);
    m_pPartyInvitation = l_pPopup;

    CTavString l_sMessage;
    if (g_pTlkTable != nullptr) {
        // The inviter's name as token 0 and the gender below must both be in place before the
        // fetch, since the fetch puts them into the message.
        g_pTlkTable->PutCustomToken(0, a_sInviter);
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
        const CQDCCreatureStats* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
        // Gender 1 picks the second text of a gendered token; a missing player or any other value
        // counts as 0.
        g_pTlkTable->m_nGender = l_pStats != nullptr && l_pStats->m_nGender == 1 ? 1 : 0;
        CTlkFetchResult l_result;
        g_pTlkTable->Fetch(kMessageStrRef, l_result, 1);
        l_sMessage = l_result.m_sText;
    }
    // Without a talk table the message is empty, yet the popup still opens and can be answered.
    l_pPopup->ShowTextStrRefs(l_sMessage, kAcceptStrRef, kDeclineStrRef);
    return 1;
}

void CQDGuiInGame::ClosePartyInvitation()
{
    // The popup deletes itself when it closes; its completion callback clears the member.
    if (m_pPartyInvitation != nullptr && m_pPartyInvitation->IsOpen()) {
        m_pPartyInvitation->CloseOnTop(static_cast<uint32_t>(-1));
    }
}

void CQDGuiInGame::OnPartyInvitationCheck(int32_t a_bChecked)
{
    // The choice is reduced to 0 or 1 and written at once, so ticking the box stores
    // DisablePartyInvitePopup as 1 under "Game Options". The popup on the screen stays open; the
    // setting counts from the next invitation on.
    m_bDisablePartyInvitePopup = a_bChecked != 0 ? 1 : 0;
    if (CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr) {
        CTavString l_sValue;
        l_sValue.Format("%d", static_cast<int>(m_bDisablePartyInvitePopup));
        l_pIni->WriteValue(l_sValue, CTavString(".\\qdvplayer.ini"), CTavString("Game Options"),
                           CTavString("DisablePartyInvitePopup"));
    }
}

void CQDGuiInGame::OnPartyInvitationDone(uint32_t a_nResult)
{
    using namespace panelpartyinvitation_cpp;
    // The pointer is dropped before any of the returns below, because the popup is about to delete
    // itself and the next ShowPartyInvitation would otherwise delete it again.
    m_pPartyInvitation = nullptr;
    int32_t l_nCommand = -1;
    if (a_nResult == CPanelMessageBase::kResultOk) {
        l_nCommand = kCommandAccept;
    } else if (a_nResult == CPanelMessageBase::kResultCancel) {
        l_nCommand = kCommandDecline;
    } else if (a_nResult == CPanelPartyInvitation::kResultReject) {
        l_nCommand = kCommandReject;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    // A result that matches none of the three answers leaves the command at -1 and sends nothing.
    // The association is needed as well, since it names the controller the answer is addressed to.
    if (l_nCommand < 0 || l_pMessage == nullptr || l_pPlayer == nullptr || l_pPlayer->m_pAssociation == nullptr) {
        return;
    }
    l_pMessage->SendPartyCommand(l_nCommand, l_pPlayer->m_pAssociation->m_oidController);
}
