/*
 * Runs one reporting server and two lobby clients against an online service living in the same
 * process, with real datagrams on the loopback address. Nothing works in the background: RunUntil
 * gives the service, the server's network layer and the three facades a turn each until a
 * condition holds. Queries to the server arrive on its game socket, go from the layer to the
 * FakeApp callback and from there to the reporting facade. The service address is shared by the
 * facades, so a test must set it before it starts reporting or connects.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/qdonlineservices.h"
#include "netharness.h"
#include "platform/onlineprotocol.h"
#include "testsupport/loopbackonline.h"

namespace loopback_test {

using namespace qdv::test;

// A game server reporting to the loopback service and two lobby clients, all over the online
// layer's UDP implementation on 127.0.0.1.
class OnlineLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.IsOpen());
        service.AddRoom(100, "Casual");
        service.AddRoom(300, "Roleplay");
        qdv::online::SetServiceAddress(service.Address());
        server.app.sockets = true;
        server.app.getLayer = &server.layer;
        server.side = kNetSideServer;
        ASSERT_TRUE(server.layer.OpenPort(kNetKindIp, 0, 0, 1));
        server.layer.StartServerMode("Keep Server", 8);
        // Reporting shares the game socket, so the layer receives the service's queries and hands
        // them over as raw messages; without this forwarding no query would reach the reporting
        // facade.
        server.app.onMessage = [this](const ReceivedMessage& a_message) {
            if (a_message.raw != 0) {
                serverServices.HandleReportingQuery(a_message.sender,
                                                    reinterpret_cast<const uint8_t*>(a_message.bytes.data()),
                                                    static_cast<uint32_t>(a_message.bytes.size()));
            }
        };
        // Each value is a text flag, a number and a text, and the flag tells which of the two
        // counts. Keys 8 and 10 come out at the client as 1 of 8 players.
        server.app.keys = {{1, {true, 0, "Keep Server"}},
                           {5, {true, 0, "No Module"}},
                           {8, {false, 1, {}}},
                           {10, {false, 8, {}}},
                           {11, {true, 0, "busy"}},
                           {20, {false, 100, {}}},
                           {53, {true, 0, "PARTY"}},
                           {56, {true, 0, "8109"}},
                           {57, {true, 0, "A quiet server\nThe keep"}},
                           {63, {false, 0, {}}}};
        serverServices.SetEnabled(1);
        annServices.SetEnabled(1);
        bobServices.SetEnabled(1);
    }
    // The address outlives the fixture, so it is cleared for the next test.
    void TearDown() override { qdv::online::SetServiceAddress({}); }

    // One frame of everybody; true once the condition holds (the loopback needs no waiting, but a
    // busy machine may take a moment to schedule the datagrams).
    bool RunUntil(const std::function<bool()>& a_done)
    {
        // 2000 rounds with pauses of at least 200 microseconds give up after 0.4 seconds at the
        // earliest.
        for (int i = 0; i < 2000; ++i) {
            service.Pump();
            server.layer.ProcessReceivedPackets(true);
            serverServices.ThinkReporting();
            annServices.ThinkLobby();
            bobServices.ThinkLobby();
            if (a_done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    bool HasLine(FakeApp& a_app, const std::string& a_sLine)
    {
        return std::find(a_app.lobby.begin(), a_app.lobby.end(), a_sLine) != a_app.lobby.end();
    }

    LoopbackOnlineService service{"qdv", OnlineServiceKey().CStr()};
    FakeClock clock{1000};
    FakeWire wire;
    NetNode server{clock, wire, 0x7F000001u, 0};
    FakeApp ann;
    FakeApp bob;
    // Members are destroyed in reverse order, so the facades go before the apps they point to.
    CQDOnlineServices serverServices{&server.app};
    CQDOnlineServices annServices{&ann};
    CQDOnlineServices bobServices{&bob};
};

TEST_F(OnlineLoopbackTest, AReportingServerReachesALobbyClientInItsRoomAndChatIsRelayed)
{
    ASSERT_EQ(serverServices.StartReporting(server.layer.GetSocketHandle()), 1);
    // A server can be in the list before its proof is accepted, so being listed is not enough
    // here.
    ASSERT_TRUE(RunUntil([&] { return !service.Servers().empty() && service.Servers()[0].verified; }));
    const auto& l_keys = service.Servers()[0].keys;
    EXPECT_EQ(l_keys.at(5).text, "No Module");
    EXPECT_EQ(l_keys.at(11).text, "busy");
    EXPECT_EQ(l_keys.count(21), 0u) << "no player rows";
    EXPECT_EQ(service.m_nRefusedProofs, 0);

    ASSERT_EQ(annServices.ConnectLobby("Ann"), 1);
    ASSERT_EQ(bobServices.ConnectLobby("Ann"), 1);
    ASSERT_TRUE(RunUntil([&] { return annServices.GetLobbyState() == 5 && bobServices.GetLobbyState() == 5; }));
    EXPECT_TRUE(HasLine(bob, "state 2 Ann_0")) << "the second Ann is renamed";

    ASSERT_EQ(annServices.JoinGameRoom(100), 1);
    ASSERT_TRUE(RunUntil([&] { return !ann.entries.empty(); }));
    const CQDOnlineServerEntry& l_entry = ann.entries[0];
    EXPECT_STREQ(l_entry.m_sHostName.CStr(), "Keep Server");
    EXPECT_STREQ(l_entry.m_sMapName.CStr(), "No Module");
    EXPECT_EQ(l_entry.m_nPlayers, 1);
    EXPECT_EQ(l_entry.m_nMaxPlayers, 8);
    EXPECT_STREQ(l_entry.m_sPvp.CStr(), "PARTY");
    EXPECT_STREQ(l_entry.m_sBuild.CStr(), "8109");
    EXPECT_STREQ(l_entry.m_sDetails.CStr(), "A quiet server\nThe keep");
    EXPECT_EQ(l_entry.m_nGroupId, 100);
    EXPECT_STREQ(l_entry.m_sAddress.CStr(), "127.0.0.1");
    EXPECT_GE(l_entry.m_nPing, 0);
    EXPECT_LT(l_entry.m_nPing, 9999) << "the layer measured the server itself";
    // The client never set its own build, so build 8109 counts as newer.
    EXPECT_EQ(l_entry.m_nNewerBuild, 1);
    EXPECT_EQ(annServices.GetLobbyState(), 8);

    ASSERT_EQ(bobServices.JoinGameRoom(100), 1);
    // Ann must have seen Bob enter before he speaks, or his message might be sent while the join
    // is still under way.
    ASSERT_TRUE(RunUntil([&] { return HasLine(ann, "chat 0 Ann_0 "); }));
    bobServices.SendRoomMessage("hello");
    annServices.SendPrivateMessage("Ann_0", "psst");
    ASSERT_TRUE(RunUntil([&] { return HasLine(ann, "chat 3 Ann_0 hello") && HasLine(bob, "chat 4 Ann psst"); }));

    // A room without the server lists nothing; the server's end removes it from the list.
    serverServices.StopReporting();
    // The number is the handle of the removed server.
    ASSERT_TRUE(RunUntil([&] { return HasLine(ann, "removed 1"); }));
    annServices.CloseLobby();
    bobServices.CloseLobby();
    ASSERT_TRUE(RunUntil([&] { return service.Peers().empty(); }));
}

TEST_F(OnlineLoopbackTest, AServerWithTheWrongKeyIsNotListed)
{
    LoopbackOnlineService l_strict("qdv", "other");
    ASSERT_TRUE(l_strict.IsOpen());
    qdv::online::SetServiceAddress(l_strict.Address());
    ASSERT_EQ(serverServices.StartReporting(server.layer.GetSocketHandle()), 1);
    bool l_bDone = false;
    // RunUntil would pump the fixture's service, which nobody reports to here, so this loop pumps
    // the strict one.
    for (int i = 0; i < 2000 && !l_bDone; ++i) {
        l_strict.Pump();
        server.layer.ProcessReceivedPackets(true);
        l_bDone = l_strict.m_nRefusedProofs > 0;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(l_bDone);
    // The refused server stays in the service's own list; only the verified flag tells it apart.
    ASSERT_EQ(l_strict.Servers().size(), 1u);
    EXPECT_FALSE(l_strict.Servers()[0].verified);
}

}  // namespace loopback_test
