// The table's entries of the server application. The server calls the real functions directly;
// these entries stay only for callers in other folders and forward to them.
#include "serverapp/serverappservices.h"

#include "net/qdonlineservices.h"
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

CQDOnlineServices* CServerAppServices::CreateOnlineServices(CServerTavApp* a_pApp)
{
    return new CQDOnlineServices(a_pApp);
}

void CServerAppServices::DeleteOnlineServices(CQDOnlineServices* a_pServices)
{
    delete a_pServices;
}

void CServerAppServices::PollMasterServerLookup(CServerTavAppInternal* a_pServer)
{
    if (a_pServer != nullptr) {
        a_pServer->PollMasterServerLookup();
    }
}

void CServerAppServices::RunMasterServerCycle(CServerTavAppInternal* a_pServer)
{
    if (a_pServer != nullptr) {
        a_pServer->RunMasterServerCycle();
    }
}

bool CServerAppServices::HandleDatagram(CQDOnlineServices* a_pServices, const uint8_t* a_pData, uint32_t a_nLength)
{
    return a_pServices != nullptr && a_pServices->HandleDatagram(a_pData, a_nLength) != 0;
}

bool CServerAppServices::HandleReportingQuery(CQDOnlineServices* a_pServices, int32_t a_nAddressId,
                                              const uint8_t* a_pData, uint32_t a_nLength)
{
    return a_pServices != nullptr && a_pServices->HandleReportingQuery(a_nAddressId, a_pData, a_nLength) != 0;
}

void CServerAppServices::SetRegion(CQDOnlineServices* a_pServices, int32_t a_nLanguage)
{
    if (a_pServices != nullptr) {
        a_pServices->SetRegion(a_nLanguage);
    }
}

CTavString CServerAppServices::GetMasterServerHost(CQDOnlineServices* a_pServices)
{
    return a_pServices != nullptr ? a_pServices->GetMasterServerHost() : CTavString();
}

void CServerAppServices::EndMasterServerConnection(CQDOnlineServices* a_pServices)
{
    if (a_pServices != nullptr) {
        a_pServices->SendShutdown();
        a_pServices->StopReporting();
    }
}

void CServerAppServices::AnnounceModule(CQDOnlineServices* a_pServices, uint16_t a_nRequiredExpansions,
                                        const CTavString& a_sModuleName)
{
    if (a_pServices != nullptr) {
        a_pServices->SendModule(static_cast<uint8_t>(a_nRequiredExpansions), a_sModuleName);
    }
}

void CServerAppServices::LoadGameRooms(CQDOnlineServices* a_pServices)
{
    if (a_pServices != nullptr) {
        a_pServices->LoadGameRooms();
    }
}
