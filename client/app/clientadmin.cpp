// The game master's administration requests that the player list sends (boot and ban).
#include <cstdio>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "net/networklayer.h"

namespace clientadmin_cpp {

constexpr int32_t kServerConnection = -3;
constexpr uint32_t kSendAtOnce = 2;

}  // namespace clientadmin_cpp

int CQDClientAdmin::SendBoot(uint32_t a_nPlayerId)
{
    return SendControl("Boot", a_nPlayerId);
}

int CQDClientAdmin::SendBan(uint32_t a_nPlayerId)
{
    return SendControl("Ban", a_nPlayerId);
}

int CQDClientAdmin::SendControl(const char* a_pVerb, uint32_t a_nPlayerId)
{
    char l_aText[64];
    std::snprintf(l_aText, sizeof(l_aText), "%s.%s. %08i", "Control", a_pVerb, static_cast<int>(a_nPlayerId));
    m_sLastSent = l_aText;
    // The admin channel's direction letter goes first.
    const std::string l_sFrame = std::string("s") + l_aText;
    CQDClientApp* l_pApp = GetQDClientApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    if (l_pLayer == nullptr) {
        return 0;
    }
    return l_pLayer->SendMessageToPlayer(clientadmin_cpp::kServerConnection,
                                         reinterpret_cast<const uint8_t*>(l_sFrame.data()),
                                         static_cast<uint32_t>(l_sFrame.size()), clientadmin_cpp::kSendAtOnce)
               ? 1
               : 0;
}
