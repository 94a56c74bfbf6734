/*
 * Tests the network layer through its public calls: setup, server settings, send targets,
 * disconnects and whole exchanges. Most tests join nodes by a fake wire, one uses loopback
 * sockets, and the last few hand frames over within the process. In each exchange the server must
 * be in server mode before a client asks to connect, and some passes must run before results are
 * read. The same mix of message sizes goes through sockets and hand-over, so both ways have to
 * give equal results.
 */
#include "net/networklayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "netharness.h"

using namespace qdv::test;

namespace {

// The sizes sit around the layer's limits: 127 and 128 bytes on either side of the compression
// threshold, and 949 one byte above the 948 that a full frame carries after its header.
const size_t kMessageSizes[] = {1, 127, 128, 949, 2000, 200000};

// Gives seven messages with consecutive seeds, so the two of 200000 bytes differ in content and
// cannot be mistaken for each other.
std::vector<std::string> MessageMix(uint32_t a_nSeed)
{
    std::vector<std::string> l_mix;
    for (size_t l_nSize : kMessageSizes) {
        l_mix.push_back(Pattern(l_nSize, a_nSeed++));
    }
    // The largest once more without compression, in 212 pieces.
    l_mix.push_back(Pattern(200000, a_nSeed));
    return l_mix;
}

void SendMix(CNetworkLayer& a_layer, int32_t a_nTarget, const std::vector<std::string>& a_mix)
{
    for (size_t i = 0; i < a_mix.size(); ++i) {
        // Only the last message is sent uncompressed, which matches the way MessageMix() builds
        // the list.
        uint32_t l_nFlags = i + 1 == a_mix.size() ? kNetSendNoCompression : 0;
        // A failed ASSERT leaves this helper only; the calling test goes on and fails later in
        // ExpectMix().
        ASSERT_TRUE(Send(a_layer, a_nTarget, a_mix[i], l_nFlags)) << i;
    }
}

void ExpectMix(const FakeApp& a_app, int32_t a_nSender, const std::vector<std::string>& a_mix)
{
    std::vector<ReceivedMessage> l_got = a_app.Framed();
    // Has to stop here on a mismatch, because the loop below indexes l_got by the length of a_mix.
    ASSERT_EQ(l_got.size(), a_mix.size());
    for (size_t i = 0; i < a_mix.size(); ++i) {
        EXPECT_EQ(l_got[i].sender, a_nSender);
        EXPECT_EQ(l_got[i].bytes.size(), a_mix[i].size()) << i;
        // The sizes are compared first for a readable failure. The contents go through a plain
        // bool, so that a failure does not print up to 200000 bytes.
        EXPECT_TRUE(l_got[i].bytes == a_mix[i]) << i;
    }
}

// ---- Facade ----------------------------------------------------------------------------------

TEST(NetworkLayerTest, AnUninitialisedLayerAnswersNeutrallyAndInitialisesOnce)
{
    FakeClock l_clock;
    FakeApp l_app;
    CNetworkLayer l_layer(&l_clock);
    // Every call before Initialize() must answer with false or 0 and not touch state that does not
    // exist yet.
    EXPECT_FALSE(l_layer.Shutdown());
    EXPECT_EQ(l_layer.ProcessReceivedPackets(true), 0);
    EXPECT_EQ(l_layer.UpdateTimers(kNetSideClient), 0);
    EXPECT_FALSE(Send(l_layer, kNetTargetAll, "x"));
    EXPECT_FALSE(l_layer.QueueInProcessFrame(reinterpret_cast<const uint8_t*>("x"), 1));
    EXPECT_TRUE(l_layer.Initialize(&l_app));
    // The second call is refused and leaves the layer running, so the first Shutdown() still has
    // something to end.
    EXPECT_FALSE(l_layer.Initialize(&l_app));
    EXPECT_TRUE(l_layer.Shutdown());
    EXPECT_FALSE(l_layer.Shutdown());
}

TEST(NetworkLayerTest, ServerSettingsAreCappedAndPasswordsNeedServerMode)
{
    FakeClock l_clock;
    FakeApp l_app;
    CNetworkLayer l_layer(&l_clock);
    ASSERT_TRUE(l_layer.Initialize(&l_app));
    // Valid player numbers run from 0 to 95; both neighbours of the range give null.
    EXPECT_EQ(l_layer.GetPlayerInfo(96), nullptr);
    EXPECT_EQ(l_layer.GetPlayerInfo(-1), nullptr);
    EXPECT_NE(l_layer.GetPlayerInfo(95), nullptr);
    // Passwords belong to server mode, so before StartServerMode() all three setters refuse and
    // nothing is stored.
    EXPECT_FALSE(l_layer.SetPlayerPassword("p"));
    EXPECT_FALSE(l_layer.SetGameMasterPassword("g"));
    EXPECT_FALSE(l_layer.SetAdminPassword("a"));
    EXPECT_FALSE(l_layer.IsPlayerPasswordSet());
    EXPECT_FALSE(l_layer.DisconnectPlayer(0, kNetTextConnectionEnded, true));

    EXPECT_TRUE(l_layer.StartServerMode("Big", 200));
    // Refused while server mode runs. The 4 must not take effect either, as the next line shows
    // with 96, the cap applied to the 200 asked for above.
    EXPECT_FALSE(l_layer.StartServerMode("Again", 4));
    EXPECT_EQ(l_layer.GetMaxPlayers(), 96);
    l_layer.SetMaxPlayers(500);
    EXPECT_EQ(l_layer.GetMaxPlayers(), 96);
    EXPECT_TRUE(l_layer.SetAdminPassword("a"));
    EXPECT_EQ(std::string(l_layer.GetAdminPassword().CStr()), "a");
    EXPECT_TRUE(l_layer.StopServerMode());
    EXPECT_FALSE(l_layer.StopServerMode());
}

// ---- Targets, disconnects --------------------------------------------------------------------

class ServerWithThreeTest : public ::testing::Test {
protected:
    // Brings up a server and three clients, one for each role, and runs the handshakes. The
    // clients connect in order, so client i is expected in the server's window i.
    ServerWithThreeTest() : server(clock, wire, 0x0A000001u, 5121)
    {
        server.side = kNetSideServer;
        server.layer.StartServerMode("Three", 8);
        server.layer.SetGameMasterPassword("dm");
        server.layer.SetAdminPassword("root");
        const uint8_t l_aRoles[] = {kNetRolePlayer, kNetRoleGameMaster, kNetRoleAdministrator};
        // The player's password is empty because the server sets none for players; the other two
        // match the passwords set above.
        const char* l_aPasswords[] = {"", "dm", "root"};
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<NetNode>(clock, wire, 0x0A000010u + i, 5120));
            Link(*clients[i], server);
            int32_t l_nServer = clients[i]->AddressOf(server);
            clients[i]->layer.ConnectToServerAt(l_nServer, l_nServer, ("C" + std::to_string(i)).c_str(), 0, 8109,
                                                l_aPasswords[i], 10, l_aRoles[i]);
        }
        // May be called only here, after the loop, since RunAll() reaches for all three clients.
        // An ASSERT cannot stand in a constructor, so the first test checks that the connections
        // were made.
        RunAll(10);
    }
    void RunAll(int a_nSteps)
    {
        RunFrames(clock, wire, {&server, clients[0].get(), clients[1].get(), clients[2].get()}, a_nSteps);
    }
    // Gives one number per client, in client order, to compare with the table of a test.
    std::vector<size_t> Counts()
    {
        std::vector<size_t> l_counts;
        for (auto& l_pClient : clients) {
            l_counts.push_back(l_pClient->app.Framed().size());
        }
        return l_counts;
    }

    FakeClock clock{100};
    FakeWire wire;
    NetNode server;
    std::vector<std::unique_ptr<NetNode>> clients;
};

TEST_F(ServerWithThreeTest, EachTargetReachesItsWindows)
{
    for (auto& l_pClient : clients) {
        ASSERT_TRUE(l_pClient->layer.IsConnectedToServer());
    }
    struct Case {
        int32_t target;
        std::vector<size_t> reached;
    };
    // Client 0 is a player, client 1 a game master and client 2 an administrator. The players'
    // target also reaches the game master but not the administrator. The last two rows reach
    // nobody, and 50 is a number without a connection.
    const Case l_aCases[] = {
        {1, {0, 1, 0}},
        {kNetTargetAll, {1, 1, 1}},
        {kNetTargetPlayers, {1, 1, 0}},
        {kNetTargetGameMasters, {0, 1, 0}},
        {kNetTargetAdministrators, {0, 0, 1}},
        {kNetTargetNone, {0, 0, 0}},
        {50, {0, 0, 0}},
    };
    for (const Case& l_case : l_aCases) {
        for (auto& l_pClient : clients) {
            // Counts() adds up everything received so far, so each case has to start from empty
            // lists.
            l_pClient->app.messages.clear();
        }
        // True is expected even where nobody is reached: a target without a receiver is not an
        // error.
        EXPECT_TRUE(Send(server.layer, l_case.target, "hello", kNetSendNow));
        RunAll(3);
        EXPECT_EQ(Counts(), l_case.reached) << l_case.target;
    }
}

TEST_F(ServerWithThreeTest, ALeavingClientIsDisconnectedAndTheServerTellsThePlayerItEnds)
{
    // The client leaves: the second call finds nothing left to leave.
    EXPECT_TRUE(clients[0]->layer.DisconnectFromServer());
    EXPECT_FALSE(clients[0]->layer.DisconnectFromServer());
    RunAll(3);
    // The entry holds the window number first and then 1 for a join or 0 for a leave.
    EXPECT_EQ(server.app.players.back(), std::make_tuple(0, 0, 0));
    EXPECT_FALSE(server.In().m_aWindows[0].IsOpen());

    // The server ends a player with a reason text the player reads.
    EXPECT_TRUE(server.layer.DisconnectPlayer(1, 1234, true));
    RunAll(3);
    EXPECT_FALSE(clients[1]->layer.IsConnectedToServer());
    // The number given to DisconnectPlayer() travels to the client and is read there after the
    // connection has gone.
    EXPECT_EQ(clients[1]->layer.GetDisconnectText(), 1234);
    EXPECT_EQ(clients[1]->app.disconnectMessages, 1);
    EXPECT_FALSE(clients[1]->app.serverInSameProcess);
}

TEST_F(ServerWithThreeTest, ADisconnectMessageFromAnotherAddressIsIgnored)
{
    NetNode& l_client = *clients[2];
    // The explicit length keeps the zero bytes at the end. The bytes 01 02 after the four letters
    // are the text number, low byte first, hence 0x0201 below.
    const std::string l_sBye("VNDP\x01\x02\0\0", 8);
    // The same bytes are injected twice and only the source address differs, so the address alone
    // decides whether the client leaves.
    int32_t l_nOther = l_client.AddressOf(*clients[0]);
    l_client.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(l_sBye.data()), 8, l_nOther);
    l_client.layer.ProcessReceivedPackets(true);
    EXPECT_TRUE(l_client.layer.IsConnectedToServer());
    l_client.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(l_sBye.data()), 8, l_client.AddressOf(server));
    l_client.layer.ProcessReceivedPackets(true);
    EXPECT_FALSE(l_client.layer.IsConnectedToServer());
    EXPECT_EQ(l_client.layer.GetDisconnectText(), 0x0201);
}

TEST(NetworkLayerTest, ADisconnectMessageFromTheServerOfThisMachineLeavesTextZero)
{
    FakeClock l_clock;
    FakeWire l_wire;
    // Both nodes carry the loopback address and differ by port, which is what makes the server
    // count as local for the client.
    NetNode l_server(l_clock, l_wire, 0x7F000001u, 5121);
    l_server.side = kNetSideServer;
    l_server.layer.StartServerMode("Local", 4);
    NetNode l_client(l_clock, l_wire, 0x7F000001u, 5120);
    l_client.app.clientProgram = true;
    Link(l_client, l_server);
    int32_t l_nServer = l_client.AddressOf(l_server);
    ASSERT_TRUE(l_client.layer.ConnectToServerAt(l_nServer, l_nServer, "Me", 0, 8109, "", 10, kNetRolePlayer));
    RunFrames(l_clock, l_wire, {&l_server, &l_client}, 10);
    ASSERT_TRUE(l_client.layer.IsConnectedToServer());
    EXPECT_TRUE(l_client.layer.IsServerLocal());
    ASSERT_TRUE(l_server.layer.DisconnectPlayer(0, 53244, true));
    RunFrames(l_clock, l_wire, {&l_server, &l_client}, 3);
    EXPECT_FALSE(l_client.layer.IsConnectedToServer());
    // The server gave 53244 as the reason, but from a server on the same machine the client keeps
    // 0.
    EXPECT_EQ(l_client.layer.GetDisconnectText(), 0);
}

// ---- Whole exchanges -------------------------------------------------------------------------

TEST(NetworkLayerTest, TwoLayersOnLoopbackExchangeEveryMessageSizeIntact)
{
    FakeClock l_clock;
    FakeWire l_unusedWire;
    NetNode l_server(l_clock, l_unusedWire, 0, 0);
    NetNode l_client(l_clock, l_unusedWire, 0, 0);
    NetNode l_second(l_clock, l_unusedWire, 0, 0);
    for (NetNode* l_pNode : {&l_server, &l_client, &l_second}) {
        l_pNode->app.sockets = true;
        // Port 0 leaves the choice to the system, so tests running side by side do not collide.
        // The real number is known only afterwards, from GetLocalPort().
        ASSERT_TRUE(l_pNode->layer.OpenPort(kNetKindIp, 0, 0, l_pNode == &l_server));
    }
    l_server.side = kNetSideServer;
    ASSERT_TRUE(l_server.layer.StartServerMode("Loopback", 8));
    ASSERT_TRUE(l_server.layer.SetPlayerPassword("loop"));
    uint16_t l_nServerPort = static_cast<uint16_t>(l_server.layer.GetLocalPort());
    for (NetNode* l_pNode : {&l_client, &l_second}) {
        int32_t l_nServer = l_pNode->Sockets().FindOrAddAddress(kNetKindIp, 0x7F000001u, nullptr, l_nServerPort);
        // The client named "One" asks first, so it is expected in window 0, which the target 0 and
        // the last check rely on.
        ASSERT_TRUE(l_pNode->layer.ConnectToServerAt(l_nServer, l_nServer, l_pNode == &l_client ? "One" : "Two", 0,
                                                     8109, "loop", 10, kNetRolePlayer));
    }
    // Each pass lets the nodes receive and run their timers, then moves the fake clock by 5. The
    // sockets are real but the time is not, so 200 passes always mean 1000 on the clock.
    auto l_pump = [&](int a_nPasses) {
        for (int i = 0; i < a_nPasses; ++i) {
            for (NetNode* l_pNode : {&l_server, &l_client, &l_second}) {
                l_pNode->layer.ProcessReceivedPackets(true);
                l_pNode->layer.UpdateTimers(l_pNode->side);
            }
            l_clock.Advance(5);
        }
    };
    l_pump(20);
    ASSERT_TRUE(l_client.layer.IsConnectedToServer());
    ASSERT_TRUE(l_second.layer.IsConnectedToServer());
    ASSERT_EQ(l_server.app.players.size(), 2u);

    std::vector<std::string> l_mix = MessageMix(1);
    struct Case {
        int32_t target;
        std::vector<NetNode*> receivers;
    };
    for (const Case& l_case : {Case{0, {&l_client}}, Case{kNetTargetAll, {&l_client, &l_second}},
                               Case{kNetTargetPlayers, {&l_client, &l_second}}}) {
        SCOPED_TRACE(l_case.target);
        for (NetNode* l_pNode : {&l_client, &l_second}) {
            l_pNode->app.messages.clear();
        }
        SendMix(l_server.layer, l_case.target, l_mix);
        l_pump(200);
        for (NetNode* l_pReceiver : l_case.receivers) {
            // The sender is the client's own window for the server and is therefore read from the
            // receiving node.
            ExpectMix(l_pReceiver->app, l_pReceiver->layer.GetInternal()->m_nCurrentServerWindow, l_mix);
        }
    }
    SendMix(l_client.layer, kNetTargetServer, l_mix);
    l_pump(200);
    ExpectMix(l_server.app, 0, l_mix);
}

TEST(NetworkLayerTest, TheInProcessHandOverGivesTheSameResultsWithoutSockets)
{
    FakeClock l_clock;
    FakeWire l_wire;
    NetNode l_server(l_clock, l_wire, 0, 0, false);
    NetNode l_client(l_clock, l_wire, 0, 0, false);
    // Each node needs the other as its peer, since traffic flows both ways and there is no socket
    // to carry it.
    l_server.localPeer = &l_client;
    l_client.localPeer = &l_server;
    l_server.side = kNetSideServer;
    ASSERT_TRUE(l_server.layer.StartServerMode("Local", 1));
    // The client connects with an empty password below and is still let in.
    ASSERT_TRUE(l_server.layer.SetPlayerPassword("ignored in a local game"));
    ASSERT_TRUE(l_client.layer.ConnectToServerAt(-3, -3, "Solo", 0, 1, "", 10, kNetRolePlayer));
    // The client counts as connected as soon as the call returns, before a frame has run; the
    // server learns of the player in the passes that follow.
    EXPECT_TRUE(l_client.layer.IsConnectedToServer());
    EXPECT_TRUE(l_client.app.serverInSameProcess);
    RunFrames(l_clock, l_wire, {&l_server, &l_client}, 3);
    ASSERT_EQ(l_server.app.players.size(), 1u);
    EXPECT_EQ(l_server.app.players[0], std::make_tuple(0, 1, 1));
    // The in-process player becomes administrator without giving a password.
    EXPECT_TRUE(l_server.layer.GetPlayerInfo(0)->m_bIsAdministrator);

    std::vector<std::string> l_mix = MessageMix(9);
    // Both directions are filled before any frame runs, so the two mixes are in transit at the
    // same time.
    SendMix(l_server.layer, 0, l_mix);
    SendMix(l_client.layer, kNetTargetServer, l_mix);
    RunFrames(l_clock, l_wire, {&l_server, &l_client}, 200);
    ExpectMix(l_client.app, 0, l_mix);
    ExpectMix(l_server.app, 0, l_mix);

    // No time-out in a local game, however long the silence.
    l_clock.Advance(600000);
    // The timers are run once after the jump of the clock, because a time-out would be noticed
    // there.
    l_server.layer.UpdateTimers(kNetSideServer);
    EXPECT_TRUE(l_server.In().m_aWindows[0].IsOpen());

    EXPECT_TRUE(l_client.layer.DisconnectFromServer());
    RunFrames(l_clock, l_wire, {&l_server, &l_client}, 3);
    EXPECT_EQ(l_server.app.players.back(), std::make_tuple(0, 0, 0));
}

TEST(NetworkLayerTest, TheInProcessClientAskingAgainLeavesBeforeItJoinsAgain)
{
    FakeClock l_clock;
    FakeWire l_wire;
    NetNode l_server(l_clock, l_wire, 0, 0, false);
    NetNode l_client(l_clock, l_wire, 0, 0, false);
    l_server.localPeer = &l_client;
    l_client.localPeer = &l_server;
    l_server.side = kNetSideServer;
    ASSERT_TRUE(l_server.layer.StartServerMode("Local", 1));
    ASSERT_TRUE(l_client.layer.ConnectToServerAt(-3, -3, "Solo", 0, 1, "", 10, kNetRolePlayer));
    RunFrames(l_clock, l_wire, {&l_server, &l_client}, 3);
    // Asks again without a disconnect in between. The server has room for one player, so the old
    // connection must go before the new one can be taken in.
    ASSERT_TRUE(l_client.layer.ConnectToServerAt(-3, -3, "Other", 0, 1, "", 10, kNetRolePlayer));
    RunFrames(l_clock, l_wire, {&l_server, &l_client}, 3);
    // Join, leave and join again, each in window 0.
    ASSERT_EQ(l_server.app.players.size(), 3u);
    EXPECT_EQ(l_server.app.players[0], std::make_tuple(0, 1, 1));
    EXPECT_EQ(l_server.app.players[1], std::make_tuple(0, 0, 0));
    EXPECT_EQ(l_server.app.players[2], std::make_tuple(0, 1, 1));
    EXPECT_TRUE(l_client.layer.IsConnectedToServer());
}

TEST(NetworkLayerTest, InALocalGameOnlyTheHandOverSpeaksForTheInProcessClient)
{
    FakeClock l_clock;
    FakeWire l_wire;
    NetNode l_server(l_clock, l_wire, 0, 0, false);
    NetNode l_client(l_clock, l_wire, 0, 0, false);
    l_server.localPeer = &l_client;
    l_client.localPeer = &l_server;
    l_server.side = kNetSideServer;
    ASSERT_TRUE(l_server.layer.StartServerMode("Local", 1));
    // Something outside reaches the server's socket (its first address-book entry).
    int32_t l_nOutsider = l_server.Sockets().FindOrAddAddress(kNetKindIp, 0x0A000009u, nullptr, 4000);
    const std::string l_sRequest("VNCS\0\0\x40\x01\0\0\0\0\0\0\0\0\0\0\x04Evil", 23);
    l_server.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(l_sRequest.data()),
                                      static_cast<uint32_t>(l_sRequest.size()), l_nOutsider);
    l_server.layer.ProcessReceivedPackets(true);
    // The request leaves no player and no open window, so the single place is still free for the
    // in-process client.
    EXPECT_TRUE(l_server.app.players.empty());
    EXPECT_FALSE(l_server.In().m_aWindows[0].IsOpen());

    ASSERT_TRUE(l_client.layer.ConnectToServerAt(-3, -3, "Solo", 0, 1, "", 10, kNetRolePlayer));
    RunFrames(l_clock, l_wire, {&l_server, &l_client}, 3);
    ASSERT_EQ(l_server.app.players.size(), 1u);
    // A copy of the client's frame from outside does not reach the in-process window.
    ASSERT_TRUE(Send(l_client.layer, kNetTargetServer, "once", kNetSendNow));
    ASSERT_EQ(l_wire.Pending(), 1u);
    // Takes the real frame off the wire before it arrives. The copy is identical byte for byte, so
    // nothing but its source can tell it from the original.
    std::string l_sFrame = l_wire.Queue().front().bytes;
    l_wire.Queue().clear();
    l_server.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(l_sFrame.data()),
                                      static_cast<uint32_t>(l_sFrame.size()), l_nOutsider);
    CNetworkLayerWindow& l_window = l_server.In().m_aWindows[0];
    uint32_t l_nExpected = l_window.m_nNextExpected;
    l_server.layer.ProcessReceivedPackets(true);
    // Had the copy been accepted, the window would now expect the next frame number.
    EXPECT_EQ(l_window.m_nNextExpected, l_nExpected);
    EXPECT_TRUE(l_server.app.Framed().empty());
}

}  // namespace
