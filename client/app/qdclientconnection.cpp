#include "clientapp/qdclientconnection.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "clientapp/qdclientapp.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "platform/sock.h"

int CQDClientConnection::ParseTarget(const CTavString& a_sText, uint32_t& r_nAddress, uint16_t& r_nPort)
{
    const std::string l_sText(a_sText.CStr());
    const size_t l_nColon = l_sText.find(':');
    const std::string l_sHost = l_sText.substr(0, l_nColon);
    uint32_t l_nPort = kDefaultPort;
    if (l_nColon != std::string::npos) {
        const std::string l_sPort = l_sText.substr(l_nColon + 1);
        if (l_sPort.empty() || l_sPort.size() > 5 || l_sPort.find_first_not_of("0123456789") != std::string::npos) {
            return 0;
        }
        l_nPort = static_cast<uint32_t>(std::strtoul(l_sPort.c_str(), nullptr, 10));
        if (l_nPort == 0 || l_nPort > 65535) {
            return 0;
        }
    }
    uint32_t l_nAddress = 0;
    if (strcasecmp(l_sHost.c_str(), "localhost") == 0) {
        l_nAddress = 0x7F000001u;
    } else if (l_sHost.empty() || !qdv::sock::ParseDotted(l_sHost, l_nAddress)) {
        return 0;
    }
    r_nAddress = l_nAddress;
    r_nPort = static_cast<uint16_t>(l_nPort);
    return 1;
}

int CQDClientConnection::StartDirect(CNetworkLayer* a_pLayer, const CTavString& a_sAddress,
                                     const CTavString& a_sPlayerName, const CTavString& a_sPassword, uint32_t a_nBuild)
{
    m_pLayer = a_pLayer;
    m_eState = kFailed;
    m_nConnectResult = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    CNetworkLayerInternal* l_pInternal = a_pLayer != nullptr ? a_pLayer->GetInternal() : nullptr;
    if (l_pInternal == nullptr || l_pInternal->m_pSocketLayer == nullptr ||
        ParseTarget(a_sAddress, l_nAddress, l_nPort) == 0) {
        return 0;
    }
    const int32_t l_nServer =
        l_pInternal->m_pSocketLayer->FindOrAddAddress(kNetKindIp, l_nAddress, nullptr, l_nPort);
    if (l_nServer < 0 || !a_pLayer->ConnectToServerAt(l_nServer, l_nServer, a_sPlayerName, 0, a_nBuild, a_sPassword,
                                                      kConnectSeconds,
                                                      static_cast<uint8_t>(GetClientConnectionKind()))) {
        return 0;
    }
    m_eState = kConnecting;
    return 1;
}

void CQDClientConnection::Step()
{
    if (m_eState != kConnecting || m_pLayer == nullptr) {
        return;
    }
    if (m_pLayer->IsConnectedToServer()) {
        m_eState = kConnected;
        return;
    }
    m_nConnectResult = m_pLayer->GetConnectResult();
    if (m_nConnectResult > 0) {
        m_eState = kFailed;
    }
}
