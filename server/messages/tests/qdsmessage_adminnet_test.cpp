// A remote administrator over real sockets: a network layer of the test joins the server on
// loopback UDP with the administrator's password, sends text commands and reads the 'S' replies
// as they arrive, a refusal among them; a player's connection sending the same text gets nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/tavapp.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "testsupport/messageserver.h"

namespace qdv::test::admin_net {

// The administrator's application keeps every message the server sends it.
class AdminClientApp : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw) override
    {
        // Raw messages are dropped, so `received` holds just those with a_bRaw at zero. Each is
        // copied by its length, which needs no terminator and keeps a zero byte inside the text.
        if (!a_bRaw) {
            received.emplace_back(reinterpret_cast<const char*>(a_pBytes), a_nLength);
        }
        return 1;
    }
    std::vector<std::string> received;
};

class AdminOverNetworkTest : public ::testing::Test {
protected:
    AdminOverNetworkTest() : m_server(nullptr, true) {}
    void SetUp() override
    {
        // The password has to stand before the first Join, because the administrator's join below
        // presents the same "secret"; the player joins with an empty one.
        m_server.Internal().m_pNetworkLayer->SetAdminPassword(CTavString("secret"));
        ASSERT_TRUE(Join(m_admin, m_adminApp, "Root", "secret", kNetRoleAdministrator));
        ASSERT_TRUE(Join(m_player, m_playerApp, "Ann", "", kNetRolePlayer));
        // Join only starts a connection; the lists fill while both sides are pumped. The loop ends
        // early once each list holds one entry, and the asserts after it turn a timeout into a
        // failure.
        for (int i = 0; i < 2000 && (m_server.App().GetAdminList().Count() != 1 ||
                                     m_server.App().GetPlayerList().Count() != 1);
             ++i) {
            Pump();
        }
        ASSERT_EQ(m_server.App().GetAdminList().Count(), 1);
        ASSERT_EQ(m_server.App().GetPlayerList().Count(), 1);
        // These extra rounds let late messages of the joins arrive before the lists are cleared. A
        // leftover would otherwise be taken for a reply by the first Command.
        for (int i = 0; i < 50; ++i) {
            Pump();
        }
        m_adminApp.received.clear();
        m_playerApp.received.clear();
    }
    // GoogleTest calls this even after a failed assertion in SetUp, so Shutdown can also reach a
    // layer that never joined.
    void TearDown() override
    {
        m_admin.Shutdown();
        m_player.Shutdown();
    }

    bool Join(CNetworkLayer& r_layer, AdminClientApp& r_app, const char* a_pName, const char* a_pPassword,
              uint8_t a_nRole)
    {
        if (!r_layer.Initialize(&r_app) || !r_layer.OpenPort(kNetKindIp, 0, 0, 0)) {
            return false;
        }
        const int l_nServerPort = m_server.Internal().m_pNetworkLayer->GetLocalPort();
        const int32_t l_nServer = r_layer.GetInternal()->m_pSocketLayer->FindOrAddAddress(
            kNetKindIp, 0x7F000001u, nullptr, static_cast<uint16_t>(l_nServerPort));
        return r_layer.ConnectToServerAt(l_nServer, l_nServer, a_pName, 0, m_server.App().GetBuildNumber(),
                                         a_pPassword, 10, a_nRole);
    }
    // The clients read before the server runs its frame, so what a frame sends is seen in the next
    // round at the earliest. That is why callers pump in loops.
    void Pump()
    {
        for (CNetworkLayer* l_pLayer : {&m_admin, &m_player}) {
            l_pLayer->ProcessReceivedPackets(true);
            l_pLayer->UpdateTimers(kNetSideClient);
        }
        g_pAppManager->RunServerFrame();
    }
    // Sends the line from the connection and runs the server until the administrator received
    // a_nReplies messages (or a while has passed).
    std::vector<std::string> Command(CNetworkLayer& r_from, const std::string& a_sText, size_t a_nReplies)
    {
        const std::string l_sMessage = "s" + a_sText;
        EXPECT_TRUE(r_from.SendMessageToPlayer(kNetTargetServer, reinterpret_cast<const uint8_t*>(l_sMessage.data()),
                                               static_cast<uint32_t>(l_sMessage.size()), 0));
        // With a_nReplies at 0 this loop ends at once and just the 20 rounds below run. When an
        // expected reply never comes, all 2000 rounds pass.
        for (int i = 0; i < 2000 && m_adminApp.received.size() < a_nReplies; ++i) {
            Pump();
        }
        // A surplus reply would arrive in these rounds and break the exact comparisons of the
        // callers.
        for (int i = 0; i < 20; ++i) {
            Pump();
        }
        // Handing the list over also empties it, so the next call counts its replies from zero.
        return std::exchange(m_adminApp.received, {});
    }

    // Members are destroyed in reverse order: the layers go before the applications whose
    // addresses Initialize received, and the server goes last.
    MessageServer m_server;
    AdminClientApp m_adminApp;
    AdminClientApp m_playerApp;
    CNetworkLayer m_admin;
    CNetworkLayer m_player;
};

TEST_F(AdminOverNetworkTest, CommandsOfTheAdministratorsConnectionGetExactReplies)
{
    EXPECT_EQ(Command(m_admin, "ServerStatus.GetStatus", 1), std::vector<std::string>{"SServerStatus.Idle"});
    EXPECT_EQ(Command(m_admin, "ServerStatus.GetModuleList", 1),
              std::vector<std::string>{"SServerStatus.ModuleList 0"});
    // The trailing space alone keeps the command from being answered.
    EXPECT_EQ(Command(m_admin, "ServerStatus.GetStatus ", 0), std::vector<std::string>{});
    // One message may carry several lines; each gets its own reply, in the order of the lines.
    EXPECT_EQ(Command(m_admin, "JoiningRestrictions.MaxPlayers 6\nPlayOptions.ELC 1", 2),
              (std::vector<std::string>{"SJoiningRestrictions.MaxPlayers 6", "SPlayOptions.ELC 1"}));
    EXPECT_EQ(m_server.Internal().m_pNetworkLayer->GetMaxPlayers(), 6);

    const std::vector<std::string> l_settings = Command(m_admin, "ServerStatus.GetSettings", 1);
    ASSERT_EQ(l_settings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(l_settings[0].rfind("SServerStatus.GetSettings AllowLocal ", 0), 0u);
    size_t l_nLines = 0;
    for (char l_c : l_settings[0]) {
        l_nLines += l_c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(l_nLines, 15u);
    EXPECT_EQ(l_settings[0].back(), '\n');
}

TEST_F(AdminOverNetworkTest, APlayersTextIsIgnoredAndABootEndsTheNamedConnection)
{
    EXPECT_TRUE(Command(m_player, "ServerStatus.GetStatus", 1).empty());
    EXPECT_TRUE(Command(m_player, "JoiningRestrictions.MaxPlayers 2", 1).empty());
    EXPECT_NE(m_server.Internal().m_pNetworkLayer->GetMaxPlayers(), 2);

    int32_t l_nPlayerId = -1;
    CTavLinkedList<CQDSPlayer>& r_players = m_server.App().GetPlayerList();
    l_nPlayerId = r_players.GetAtPos(r_players.GetHeadPos())->m_nPlayerId;
    char l_aBoot[32];
    // The id is padded to eight digits: 5 gives "Control.Boot00000005". Without the dot the player
    // stays listed; "Control.Boot.00000005" removes the entry.
    std::snprintf(l_aBoot, sizeof(l_aBoot), "Control.Boot%08d", l_nPlayerId);
    EXPECT_TRUE(Command(m_admin, l_aBoot, 0).empty());
    EXPECT_EQ(m_server.App().GetPlayerList().Count(), 1);
    std::snprintf(l_aBoot, sizeof(l_aBoot), "Control.Boot.%08d", l_nPlayerId);
    Command(m_admin, l_aBoot, 0);
    EXPECT_EQ(m_server.App().GetPlayerList().Count(), 0);
}

}  // namespace qdv::test::admin_net
