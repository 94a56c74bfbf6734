#include "serverapp/serverappservices.h"

#include "serverapp/qdappmanager.h"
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

void CServerAppServices::HandleAdminMessage(CServerTavAppInternal* a_pServer, int32_t a_nPlayerId,
                                            const uint8_t* a_pData, uint32_t a_nLength)
{
    if (a_pServer != nullptr && a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->HandleAdminMessage(a_nPlayerId, a_pData, a_nLength);
    }
}

void CServerAppServices::SendAdminListing(const CTavString& a_sText)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr) {
        l_pMessage->SendAdminReply(-11, CTavString("ServerStatus.PlayerList ") + a_sText);
    }
}

void CServerAppServices::HandleClientMessage(CServerTavAppInternal* a_pServer, int32_t a_nPlayerId,
                                             const uint8_t* a_pData, uint32_t a_nLength)
{
    if (a_pServer != nullptr && a_pServer->m_pMessage != nullptr) {
        a_pServer->m_pMessage->HandleClientMessage(a_nPlayerId, a_pData, a_nLength);
    }
}
