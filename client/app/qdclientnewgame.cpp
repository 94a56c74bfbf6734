// The client application's part in starting a game from the front end's panels: the campaign and
// its chapter levels, the wait while the server loads, and the in-process server that a single
// player game or a hosted game runs on.
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientconnection.h"
#include "clienthud/panelloadscreen.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"

namespace qdclientnewgame_cpp {

constexpr int32_t kCampaigns = 3;
// The server's in-process address, as the network layer knows it.
constexpr int32_t kInProcessAddress = -3;

}  // namespace qdclientnewgame_cpp

void CQDClientApp::RefreshChapterLevels()
{
    for (int32_t i = 0; i < qdclientnewgame_cpp::kCampaigns; ++i) {
        SetChapterFlag(i, CQDAppManager::GetCampaignChapterLevel(i));
    }
}

CPanelLoadScreen* CQDClientApp::ShowWaitPanel(int32_t a_nMode, uint32_t a_nStrRef)
{
    CPanelLoadScreen* l_pPanel = ShowLoadScreen(a_nMode, CTavString(), 0);
    if (l_pPanel != nullptr) {
        l_pPanel->m_descLabel.m_text.SetTextByStrRef(a_nStrRef);
    }
    return l_pPanel;
}

int CQDClientApp::CreateInProcessServer()
{
    if (g_pAppManager == nullptr) {
        return 0;
    }
    return g_pAppManager->CreateServerApp() != nullptr ? 1 : 0;
}

int CQDClientApp::ConnectToInProcessServer()
{
    CServerTavApp* l_pServer = g_pAppManager != nullptr ? g_pAppManager->GetServerApp() : nullptr;
    if (l_pServer == nullptr) {
        return 0;
    }
    StartJoiningServerRecord(qdclientnewgame_cpp::kInProcessAddress);
    CNetworkLayer* l_pLayer = GetNetworkLayer();
    if (l_pLayer == nullptr) {
        return 0;
    }
    ReadPlayerName();
    const CTavString l_sName = GetPlayerName().IsEmpty() ? CTavString("Player") : GetPlayerName();
    const uint8_t l_nRole = IsDungeonMasterClient() != 0 ? kNetRoleGameMaster : kNetRolePlayer;
    return l_pLayer->ConnectToServerAt(qdclientnewgame_cpp::kInProcessAddress, qdclientnewgame_cpp::kInProcessAddress,
                                       l_sName, static_cast<uint32_t>(GetLanguage()), GetBuildNumber(), CTavString(""),
                                       CQDClientConnection::kConnectSeconds, l_nRole)
               ? 1
               : 0;
}

// ---- server settings ----
void CQDClientApp::StartJoiningServerRecord(int32_t a_nAddressId)
{
    CNetworkServerDetails& r_record = *GetJoiningServerDetails();
    r_record = CNetworkServerDetails();
    if (CServerTavApp* l_pServer = g_pAppManager != nullptr ? g_pAppManager->GetServerApp() : nullptr) {
        l_pServer->GetServerInfo(r_record);
        return;
    }
    CNetworkLayer* l_pLayer = GetNetworkLayer();
    CNetworkLayerInternal* l_pInternal = l_pLayer != nullptr ? l_pLayer->GetInternal() : nullptr;
    if (l_pInternal == nullptr || l_pInternal->m_aServerEntries == nullptr || a_nAddressId < 0) {
        return;
    }
    for (uint32_t i = 0; i < l_pInternal->m_nTotalEntries; ++i) {
        const CNetworkServerEntry& l_entry = l_pInternal->m_aServerEntries[i];
        if (!l_entry.IsFree() && l_entry.m_nSendAddressId == a_nAddressId && l_entry.m_bDetailsReceived &&
            l_entry.m_pDetails != nullptr) {
            r_record = *l_entry.m_pDetails;
            return;
        }
    }
}
// ---- end server settings ----

void CQDClientApp::DestroyInProcessServer()
{
    if (g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr) {
        g_pAppManager->DestroyServerApp();
    }
}
