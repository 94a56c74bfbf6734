// The client's network port: opened when the client starts or goes online, closed when it leaves.
#include <cstdio>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tlktable.h"

namespace client_network {

constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr int32_t kDefaultClientPort = 5120;
// The first port and nine above it.
constexpr int32_t kPortTries = 10;
constexpr int kKindIp = 1;
constexpr int kKindIpx = 2;
constexpr uint32_t kMasterServerLookupSeconds = 300000;

bool ReadNumber(const char* a_pSection, const char* a_pKey, int32_t& r_nValue)
{
    CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
    CTavString l_sValue;
    if (l_pIni == nullptr ||
        l_pIni->ReadIniEntry(l_sValue, CTavString(kPlayerIni), CTavString(a_pSection), CTavString(a_pKey)) == 0) {
        return false;
    }
    r_nValue = l_sValue.AsINT();
    return true;
}

void WriteNumber(const char* a_pSection, const char* a_pKey, int32_t a_nValue)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pIni == nullptr) {
        return;
    }
    char l_aText[16];
    std::snprintf(l_aText, sizeof(l_aText), "%d", a_nValue);
    g_pTavBase->m_pIni->WriteValue(CTavString(l_aText), CTavString(kPlayerIni), CTavString(a_pSection),
                                   CTavString(a_pKey));
}

bool OpenIpPort(CNetworkLayer& r_layer, int32_t a_nPort)
{
    // A port number outside 16 bits names no port.
    if (a_nPort < 0 || a_nPort > 0xffff) {
        return false;
    }
    const uint16_t l_nPort = static_cast<uint16_t>(a_nPort);
    return r_layer.OpenPort(kKindIp, l_nPort, l_nPort, 0);
}

}  // namespace client_network

void CQDClientAppInternal::SetNetworkActive(int32_t a_bOn)
{
    using namespace client_network;
    if (m_pNetworkLayer == nullptr) {
        return;
    }
    CNetworkLayer& r_layer = *m_pNetworkLayer;
    if (!a_bOn) {
        r_layer.ClosePort(kKindIpx);
        r_layer.ClosePort(kKindIp);
        return;
    }
    int32_t l_nPort = kDefaultClientPort;
    if (!ReadNumber("Profile", "Client Port", l_nPort) || l_nPort == -1) {
        l_nPort = kDefaultClientPort;
    }
    int32_t l_nGamePort = -1;
    if (!ReadNumber("Server Options", "Game Port", l_nGamePort)) {
        l_nGamePort = -1;
    }
    // The in-process server of a hosted game takes the game port.
    if (l_nPort == l_nGamePort) {
        ++l_nPort;
    }
    bool l_bOpen = OpenIpPort(r_layer, l_nPort);
    for (int32_t l_nTry = 1; !l_bOpen && l_nTry < kPortTries; ++l_nTry) {
        r_layer.ClosePort(kKindIp);
        ++l_nPort;
        // Stepping over the game port costs a try of its own.
        if (l_nPort == l_nGamePort) {
            continue;
        }
        l_bOpen = OpenIpPort(r_layer, l_nPort);
    }
    WriteNumber("Profile", "Client Port", l_bOpen ? l_nPort : -1);
    r_layer.OpenPort(kKindIpx, 0, 0, 0);

    if (m_pOnlineServices != nullptr && !m_pOnlineServices->IsEnabled()) {
        m_pOnlineServices->SetRegion(g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : 0);
        m_nMasterServerLookup =
            r_layer.StartHostLookup(m_pOnlineServices->GetMasterServerHost(), kMasterServerLookupSeconds, 0) ? 1 : 0;
    }
}

void CQDClientApp::SetNetworkActive(int32_t a_bOn)
{
    m_pInternal->SetNetworkActive(a_bOn);
}
