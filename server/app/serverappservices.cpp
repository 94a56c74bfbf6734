#include "serverapp/serverappservices.h"

#include "gamerules/qdfeedbackmessage.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"

namespace {
CServerAppServices g_leastServices;
CServerAppServices* g_pServices = nullptr;
}  // namespace

CServerAppServices& GetServerAppServices()
{
    return g_pServices != nullptr ? *g_pServices : g_leastServices;
}

void SetServerAppServices(CServerAppServices* a_pServices)
{
    g_pServices = a_pServices;
}

void CServerAppServices::HandleClientMessage(CServerTavAppInternal* a_pServer, int32_t a_nPlayerId,
                                             const uint8_t* a_pData, uint32_t a_nLength)
{
    if (a_pServer != nullptr && a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->HandleClientMessage(a_nPlayerId, a_pData, a_nLength);
    }
}

// ---- The messages of the server application, written by the server's message object ----

namespace serverappservices_messages {

CQDSMessage* Writer()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

}  // namespace serverappservices_messages

void CServerAppServices::SendPartyChange(int32_t a_nTarget, int32_t a_nPlayerId, uint32_t a_nObjectId)
{
    if (CQDSMessage* l_pMessage = serverappservices_messages::Writer()) {
        l_pMessage->SendPartyControl(a_nTarget, a_nPlayerId, a_nObjectId);
    }
}

void CServerAppServices::SendPlayerLeft(int32_t a_nTarget, bool /*a_bShowDMJoined*/, int32_t a_nPlayerId)
{
    // The message reads the same server option itself.
    if (CQDSMessage* l_pMessage = serverappservices_messages::Writer()) {
        l_pMessage->SendPlayerListRemove(a_nTarget, a_nPlayerId);
    }
}

void CServerAppServices::SendShutdownNotice(int32_t a_nPlayerId, uint32_t a_nValue)
{
    if (CQDSMessage* l_pMessage = serverappservices_messages::Writer()) {
        l_pMessage->SendShutDownNotice(static_cast<uint32_t>(a_nPlayerId), a_nValue);
    }
}

void CServerAppServices::SendCharacterListEntry(int32_t a_nPlayerId, uint32_t a_nCreatureId, int a_bAdd)
{
    if (CQDSMessage* l_pMessage = serverappservices_messages::Writer()) {
        l_pMessage->SendPlayCharacterEntry(static_cast<uint32_t>(a_nPlayerId), a_nCreatureId, a_bAdd);
    }
}

void CServerAppServices::SendFeedbackMessage(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* a_pPlayer,
                                             uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord)
{
    CQDSMessage* l_pMessage = serverappservices_messages::Writer();
    if (l_pMessage == nullptr || a_pPlayer == nullptr) {
        return;
    }
    // The number travels as the record's integer 9; the caller's record stays as it was.
    CQDFeedbackMessage l_record;
    if (a_pRecord != nullptr) {
        a_pRecord->CopyTo(&l_record);
    }
    l_record.SetInteger(9, a_nNumber);
    l_pMessage->SendFeedbackMessage(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), 11, &l_record, nullptr);
}

void CServerAppServices::SendStoreOpen(CQDSPlayer* a_pPlayer, uint32_t a_nStoreId, uint8_t a_nTab)
{
    CQDSMessage* l_pMessage = serverappservices_messages::Writer();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendStoreOpen(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_nStoreId, a_nTab);
    }
}

void CServerAppServices::SendStoreClose(CQDSPlayer* a_pPlayer)
{
    CQDSMessage* l_pMessage = serverappservices_messages::Writer();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendStoreClose(static_cast<uint32_t>(a_pPlayer->m_nPlayerId));
    }
}
