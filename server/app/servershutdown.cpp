// The end of a game: the shut-down procedure warns or disconnects the players and arms a
// countdown; the server frame charges the countdown every frame and ends the server when it runs
// out.
//
// Disconnecting a player runs its departure at once (the network layer reports it through
// AddPlayer), which takes the entry out of the list being walked; so each walk starts again from
// the head after a disconnect, and remembers whom it asked already, so that a connection that does
// not go away cannot keep the walk turning.
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"

namespace server_shutdown {

constexpr int32_t kTextLocalCharacters = 53245;
constexpr int32_t kTextServerCharacters = 53244;
constexpr int32_t kTextAdministrator = 5838;
constexpr uint64_t kWarnedCountdown = 180000000;
constexpr uint64_t kShortCountdown = 1000000;
constexpr uint64_t kFirstNotice = 60000000;
constexpr uint64_t kSecondNotice = 30000000;
constexpr uint64_t kSecond = 1000000;

uint64_t NowMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

}  // namespace server_shutdown

template <class T>
void CServerTavAppInternal::DisconnectAll(CTavLinkedList<T>& r_list, int32_t a_nTextId, bool a_bSkipAwaited)
{
    std::vector<int32_t> l_asked;
    bool l_bAgain = true;
    while (l_bAgain) {
        l_bAgain = false;
        TavListPos l_pPos = r_list.GetHeadPos();
        while (l_pPos != nullptr) {
            T* l_pClient = r_list.GetAtPos(l_pPos);
            r_list.GetNext(l_pPos);
            if (l_pClient == nullptr) {
                continue;
            }
            const int32_t l_nId = l_pClient->m_nPlayerId;
            bool l_bAsked = false;
            for (int32_t l_nAsked : l_asked) {
                l_bAsked = l_bAsked || l_nAsked == l_nId;
            }
            if (l_bAsked || (a_bSkipAwaited && m_lstShutdownWaiters.Contains(l_nId) != 0)) {
                continue;
            }
            l_asked.push_back(l_nId);
            if (m_pNetworkLayer != nullptr) {
                m_pNetworkLayer->DisconnectPlayer(l_nId, a_nTextId, true);
            }
            l_bAgain = true;
            break;
        }
    }
}

void CServerTavAppInternal::ShutDownServer(int a_bWarn, int a_bKeepPlayers)
{
    using namespace server_shutdown;
    // A departure during the procedure (the primary player's) must not start it over inside
    // itself; the running procedure already ends everybody.
    if (m_bShutDownRunning) {
        return;
    }
    m_bShutDownRunning = true;
    const bool l_bLocal = m_pServerOptions != nullptr && m_pServerOptions->m_bAllowLocalChars != 0;
    m_lstShutdownWaiters.SetSize(0);

    if (l_bLocal && a_bWarn) {
        // The client prints the value as seconds.
        const uint32_t l_nNotice = static_cast<uint32_t>(m_nShutdownWarningTime / kSecond);
        TavListPos l_pPos = m_lstPlayers.GetHeadPos();
        while (l_pPos != nullptr) {
            CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pPos);
            m_lstPlayers.GetNext(l_pPos);
            if (l_pPlayer != nullptr) {
                if (m_pMessage != nullptr) {
                    m_pMessage->SendShutDownNotice(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), l_nNotice);
                }
                m_lstShutdownWaiters.Add(l_pPlayer->m_nPlayerId);
            }
        }
    } else if (a_bKeepPlayers) {
        TavListPos l_pPos = m_lstPlayers.GetHeadPos();
        while (l_pPos != nullptr) {
            CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pPos);
            m_lstPlayers.GetNext(l_pPos);
            if (l_pPlayer != nullptr) {
                m_lstShutdownWaiters.Add(l_pPlayer->m_nPlayerId);
            }
        }
    } else {
        DisconnectAll(m_lstPlayers, l_bLocal ? kTextLocalCharacters : kTextServerCharacters, false);
    }
    DisconnectAll(m_lstAdmins, kTextAdministrator, true);

    // Players who may keep their characters get the configured time to leave with them.
    m_nShutdownCountdown =
        l_bLocal && a_bWarn && m_lstShutdownWaiters.num > 0 ? m_nShutdownWarningTime : kShortCountdown;
    if (m_nShutdownCountdown == 0) {
        m_nShutdownCountdown = kWarnedCountdown;
    }
    m_nShutdownCountdownStart = NowMicroseconds();
    m_bMultiplayer = false;
    m_bShutDownRunning = false;
}

bool CServerTavAppInternal::CheckShutdownCountdown(uint64_t a_nNow)
{
    using namespace server_shutdown;
    if (m_nShutdownCountdown == 0) {
        return false;
    }
    const uint64_t l_nElapsed = a_nNow >= m_nShutdownCountdownStart ? a_nNow - m_nShutdownCountdownStart : 0;
    if (l_nElapsed > m_nShutdownCountdown) {
        m_nShutdownCountdown = 0;
        return true;
    }
    const uint64_t l_nLeft = m_nShutdownCountdown - l_nElapsed;
    if ((m_nShutdownCountdown > kFirstNotice && l_nLeft < kFirstNotice) ||
        (m_nShutdownCountdown > kSecondNotice && l_nLeft < kSecondNotice)) {
        const uint32_t l_nSeconds = static_cast<uint32_t>(l_nLeft / kSecond);
        for (int32_t i = 0; i < m_lstShutdownWaiters.num && m_pMessage != nullptr; ++i) {
            m_pMessage->SendShutDownNotice(static_cast<uint32_t>(m_lstShutdownWaiters[i]), l_nSeconds);
        }
    }
    m_nShutdownCountdown = l_nLeft;
    m_nShutdownCountdownStart = a_nNow;
    return false;
}
