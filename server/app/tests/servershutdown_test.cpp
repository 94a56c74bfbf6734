// The shut-down procedure and its countdown: notices to warned players, disconnects with the
// texts of their kind, and the end of the server.
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "playerworld.h"

namespace qdv::test {
namespace {

class ServerShutdownTest : public PlayerWorldTest {
protected:
    // Leaves the server counting down with two waiting players. The warning time is stored in
    // microseconds, so 90 becomes 90000000.
    void TwoWarnedPlayers(uint64_t a_nWarningSeconds)
    {
        // Must be set before ShutDownServer: the tests that clear this flag get a countdown of one
        // second instead of the configured time.
        m_pServer->m_pServerOptions->m_bAllowLocalChars = 1;
        m_pServer->m_nShutdownWarningTime = a_nWarningSeconds * 1000000;
        for (int32_t l_nId : {1, 2}) {
            Admit(l_nId, "P", true, false, false);
            m_pServer->AddPlayer(l_nId, 1, 0);
        }
        // Drops what the two joins sent, so that the shut-down's own first notices are all that
        // Notices() can find.
        Sent().sent.clear();
        m_pServer->ShutDownServer(1, 0);
    }
    // The shut-down notices kept since the last clear: "player seconds".
    std::vector<std::string> Notices()
    {
        std::vector<std::string> l_out;
        for (const SentMessage& r_message : Sent().Of(QD_MAJOR_SHUT_DOWN_SERVER, 0)) {
            const uint32_t l_nSeconds = BodyReader(r_message)->ReadDword();
            l_out.push_back(std::to_string(r_message.player) + " " + std::to_string(l_nSeconds));
        }
        return l_out;
    }
};

TEST_F(ServerShutdownTest, WarnedPlayersHearTheConfiguredTimeInWholeSeconds)
{
    TwoWarnedPlayers(90);
    // The whole vector is compared, so order counts: player 2, added last, is told first.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"2 90", "1 90"}));
    EXPECT_EQ(m_pServer->m_nShutdownCountdown, 90000000u);
    EXPECT_EQ(m_pServer->m_lstShutdownWaiters.num, 2);
    EXPECT_FALSE(m_pServer->m_bMultiplayer);

    // Kept as a copy because each check charges the elapsed time to the countdown and moves the
    // start along. Offsets taken from the field itself would drift after the first check.
    const uint64_t l_nStart = m_pServer->m_nShutdownCountdownStart;
    EXPECT_EQ(l_nStart, m_clock.m_nMicroseconds);
    // Offsets count from the start of the shut-down, not from the previous call: 20000000 and then
    // 30500000 are 10.5 s apart.
    const auto l_at = [&](uint64_t a_nMicroseconds) {
        m_clock.m_nMicroseconds = l_nStart + a_nMicroseconds;
        return m_pServer->CheckShutdownCountdown(m_clock.m_nMicroseconds);
    };
    Sent().sent.clear();
    EXPECT_FALSE(l_at(20000000));  // 70 s left
    EXPECT_TRUE(Notices().empty());
    EXPECT_FALSE(l_at(30500000));  // 59.5 s left
    EXPECT_FALSE(l_at(31000000));  // 59 s: said already
    EXPECT_FALSE(l_at(61000000));  // 29 s left
    // A notice goes out when the rest falls below 60 s and again below 30 s, with the fraction cut
    // off: 90 - 30.5 = 59.5 is sent as 59, and 90 - 61 = 29 as 29.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"2 59", "1 59", "2 29", "1 29"}));

    // Both leave early: the countdown shrinks to a microsecond and the next frame ends the server.
    m_pServer->AddPlayer(1, 0, 0);
    // One waiter remains, so the countdown keeps what the last check left: 90 - 61 = 29 s.
    EXPECT_EQ(m_pServer->m_nShutdownCountdown, 29000000u);
    m_pServer->AddPlayer(2, 0, 0);
    EXPECT_EQ(m_pServer->m_nShutdownCountdown, 1u);
    m_clock.AdvanceMicroseconds(10);
    m_pManager->RunServerFrame();
    EXPECT_EQ(m_pManager->GetServerApp(), nullptr);
}

TEST_F(ServerShutdownTest, AChargeAcrossBothMarksSendsOneNotice)
{
    TwoWarnedPlayers(180);
    // Overrides the 180 s after the waiters are in place. With the start at 0, the times passed
    // below read as time elapsed: 65 - 45 = 20 s, below both 60 and 30 in a single charge.
    m_pServer->m_nShutdownCountdown = 65000000;
    m_pServer->m_nShutdownCountdownStart = 0;
    Sent().sent.clear();
    EXPECT_FALSE(m_pServer->CheckShutdownCountdown(45000000));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"2 20", "1 20"}));
    // Run out: true once.
    EXPECT_TRUE(m_pServer->CheckShutdownCountdown(65000001));
    EXPECT_FALSE(m_pServer->CheckShutdownCountdown(99000000));
}

TEST_F(ServerShutdownTest, KeptPlayersAreAwaitedForOneSecond)
{
    Admit(1, "P", true, false, false);
    m_pServer->AddPlayer(1, 1, 0);
    m_pServer->m_pServerOptions->m_bAllowLocalChars = 0;
    // The second argument of 1 keeps the player as a waiter. With 0 and the same flag off, the
    // loopback test below sees its players dropped within the call.
    m_pServer->ShutDownServer(1, 1);
    EXPECT_EQ(m_pServer->m_lstShutdownWaiters.num, 1);
    EXPECT_EQ(m_pServer->m_nShutdownCountdown, 1000000u);
    EXPECT_TRUE(Notices().empty());
}

// Remote clients over loopback: the texts they are disconnected with.
class LoopbackPeerApp : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    // Game traffic is swallowed; only the state of the connection matters to these tests.
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t*, uint32_t, int) override { return 1; }
};

struct LoopbackPeer {
    // Declared before the layer, which is given its address: members are destroyed in reverse
    // order, so the app outlives the layer.
    LoopbackPeerApp app;
    CNetworkLayer layer;
};

class ServerShutdownLoopbackTest : public ServerTest {
protected:
    // One round runs a server frame, then lets each peer read and run its timers, then moves the
    // test clock by 2 ms; 20 rounds make 40 ms.
    void Pump(const std::vector<std::unique_ptr<LoopbackPeer>>& a_peers, int a_nFrames)
    {
        for (int i = 0; i < a_nFrames; ++i) {
            m_pManager->RunServerFrame();
            for (const auto& l_pPeer : a_peers) {
                l_pPeer->layer.ProcessReceivedPackets(true);
                l_pPeer->layer.UpdateTimers(kNetSideClient);
            }
            m_clock.AdvanceMicroseconds(2000);
        }
    }

    std::unique_ptr<LoopbackPeer> Connect(CServerTavApp& r_app, const char* a_pName, uint8_t a_nRole,
                                          const char* a_pPassword)
    {
        auto l_pPeer = std::make_unique<LoopbackPeer>();
        // EXPECT and not ASSERT, since a fatal gtest assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(l_pPeer->layer.Initialize(&l_pPeer->app));
        EXPECT_TRUE(l_pPeer->layer.OpenPort(kNetKindIp, 0, 0, 0));
        // The test configures game port 0, so the port really in use has to be asked for.
        const int l_nPort = r_app.GetNetworkLayer()->GetLocalPort();
        const int32_t l_nServer = l_pPeer->layer.GetInternal()->m_pSocketLayer->FindOrAddAddress(
            kNetKindIp, 0x7F000001u, nullptr, static_cast<uint16_t>(l_nPort));
        EXPECT_TRUE(l_pPeer->layer.ConnectToServerAt(l_nServer, l_nServer, a_pName, 0, r_app.GetBuildNumber(),
                                                     a_pPassword, 10, a_nRole));
        // The new peer isn't in any list yet, so Pump gets an empty one and the peer is served by
        // hand. The limit of 400 rounds turns a failed connection into a failed expectation, not a
        // hang.
        for (int i = 0; i < 400 && !l_pPeer->layer.IsConnectedToServer(); ++i) {
            Pump({}, 1);
            l_pPeer->layer.ProcessReceivedPackets(true);
            l_pPeer->layer.UpdateTimers(kNetSideClient);
        }
        EXPECT_TRUE(l_pPeer->layer.IsConnectedToServer());
        return l_pPeer;
    }
};

TEST_F(ServerShutdownLoopbackTest, ServerCharactersAreDisconnectedAtOnceAndAdministratorsWith5838)
{
    WritePlayerIni("[Server Options]\nGame Port=0\nMax Players=4\n");
    CServerTavApp& r_app = CreateServer(true);
    CServerTavAppInternal& r_server = Internal();
    ASSERT_TRUE(r_server.m_pNetworkLayer->SetAdminPassword("root"));
    ASSERT_TRUE(r_server.m_pNetworkLayer->SetGameMasterPassword("dm"));
    std::vector<std::unique_ptr<LoopbackPeer>> l_peers;
    l_peers.push_back(Connect(r_app, "Ann", kNetRolePlayer, ""));
    l_peers.push_back(Connect(r_app, "Dora", kNetRoleGameMaster, "dm"));
    l_peers.push_back(Connect(r_app, "Root", kNetRoleAdministrator, "root"));
    Pump(l_peers, 20);
    // The game master counts as a player, the administrator only in the list of its own.
    ASSERT_EQ(r_server.m_lstPlayers.Count(), 2);
    ASSERT_EQ(r_server.m_lstAdmins.Count(), 1);
    EXPECT_NE(r_server.GetClientObject(1, 1)->AsDungeonMaster(), nullptr);
    const std::string l_sJoined = Log();
    EXPECT_NE(l_sJoined.find("] Ann (0) Joined as Player 1\n"), std::string::npos);
    EXPECT_NE(l_sJoined.find("] Dora (1) Joined as Game Master 2\n"), std::string::npos);
    const std::string l_sAdminLine = "] Root [" + std::string(r_server.m_pNetworkLayer->GetPlayerAddress(2).CStr()) +
                                     "] (2) Joined as Server Admin 1\n";
    EXPECT_NE(l_sJoined.find(l_sAdminLine), std::string::npos);

    r_server.m_pServerOptions->m_bAllowLocalChars = 0;
    // No frame is pumped before the checks below: both lists must be empty when the call returns.
    r_app.ShutDownServer(1, 0);
    EXPECT_EQ(r_server.m_lstPlayers.Count(), 0);
    EXPECT_EQ(r_server.m_lstAdmins.Count(), 0);
    EXPECT_EQ(r_server.m_nShutdownCountdown, 1000000u);
    const std::string l_sLeft = Log();
    // The counts show the order of removal: Dora goes first and leaves 1, then Ann leaves 0.
    EXPECT_NE(l_sLeft.find("] Dora Left as a Game Master (1 players left)\n"), std::string::npos);
    EXPECT_NE(l_sLeft.find("] Ann Left as a Player (0 players left)\n"), std::string::npos);
    EXPECT_NE(l_sLeft.find("] Root Left as a Server Admin (0 SA's left)\n"), std::string::npos);
    // Only the clients read here. Pump would also run server frames and move the clock, eating
    // into the one-second countdown that is measured below.
    for (int i = 0; i < 100 && l_peers[2]->layer.IsConnectedToServer(); ++i) {
        for (const auto& l_pPeer : l_peers) {
            l_pPeer->layer.ProcessReceivedPackets(true);
        }
    }
    EXPECT_EQ(l_peers[0]->layer.GetDisconnectText(), 53244);
    EXPECT_EQ(l_peers[1]->layer.GetDisconnectText(), 53244);
    EXPECT_EQ(l_peers[2]->layer.GetDisconnectText(), 5838);

    // The server ends one second later.
    m_clock.AdvanceMicroseconds(500000);
    m_pManager->RunServerFrame();
    EXPECT_NE(m_pManager->GetServerApp(), nullptr);
    m_clock.AdvanceMicroseconds(600000);
    m_pManager->RunServerFrame();
    EXPECT_EQ(m_pManager->GetServerApp(), nullptr);
    for (const auto& l_pPeer : l_peers) {
        l_pPeer->layer.Shutdown();
    }
}

}  // namespace
}  // namespace qdv::test
