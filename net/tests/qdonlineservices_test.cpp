/*
 * Tests the CQDOnlineServices facade against a scripted online layer that stores the callbacks it
 * is given, so each test plays the service and decides when an answer arrives and whether it
 * succeeds. What the facade tells the game is read from FakeApp: lobby events as lines of text,
 * listed servers as entries. A lobby goes through connecting, listing rooms and joining one, and
 * each step needs the answer to the step before. A link that fails in a callback stays until
 * ThinkLobby closes it and leaves a close reason behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/qdonlineservices.h"
#include "netharness.h"
#include "testsupport/loopbackonline.h"
#include "testsupport/rulestest.h"

namespace online_test {

using namespace qdv::test;
using qdv::online::KeyValue;
using qdv::online::ServerRecord;

KeyValue Int(int32_t a_n)
{
    return {false, a_n, {}};
}

KeyValue Text(const std::string& a_s)
{
    return {true, 0, a_s};
}

bool Contains(const std::vector<std::string>& a_lines, const std::string& a_sLine)
{
    return std::find(a_lines.begin(), a_lines.end(), a_sLine) != a_lines.end();
}

// The facade over the scripted online layer, with the game rooms 100 and 300 in "OnlineRooms".
class OnlineServicesTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        // The row with **** has no group and is dropped when the rooms are loaded, so Roleplay
        // moves up to index 1.
        WriteTable("onlinerooms", "Label Name GroupId\n0 Casual 500 100\n1 Broken 501 ****\n2 Roleplay 502 300\n");
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        node.app.getLayer = &node.layer;
        services.SetEnabled(1);
    }
    // Connects and lists the rooms; the lobby is then at state 5.
    void ConnectAndListRooms()
    {
        // A failed assert in a helper only leaves the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(services.ConnectLobby("Ann"), 1);
        ASSERT_TRUE(script.connected);
        script.connected(true);
        ASSERT_TRUE(script.roomListed);
        script.roomListed(true, 100, "Casual Room");
        script.roomListed(true, 999, "Unknown Room");
        // Group 0 ends the list and brings the lobby to state 5; group 999 is not in the table and
        // is passed over.
        script.roomListed(true, 0, "");
    }
    // Needs a finished room list. The successful join makes the facade hand over the serverListed
    // callback that List uses.
    void JoinRoom(int a_nGroup)
    {
        ASSERT_EQ(services.JoinGameRoom(a_nGroup), 1);
        ASSERT_TRUE(script.joined);
        script.joined(true);
        ASSERT_TRUE(script.serverListed);
    }
    void List(const ServerRecord& a_server, int a_nMessage = qdv::online::kServerAdded)
    {
        script.serverListed(true, a_nMessage, &a_server);
    }

    FakeClock clock{1000};
    FakeWire wire;
    NetNode node{clock, wire, 0x7F000001u, 0};
    ScriptedOnline script;
    CQDOnlineServices services{&node.app, &script};
};

TEST_F(OnlineServicesTest, GameRoomsAreLoadedOnceAndBadRowsSkipped)
{
    services.LoadGameRooms();
    ASSERT_EQ(services.GetGameRoomCount(), 2);
    EXPECT_EQ(services.GetGameRoomNameStrRef(1), 502);
    // Indices outside 0 to 1 give 0, while a search for an unknown group gives -1, since 0 is a
    // valid index.
    EXPECT_EQ(services.GetGameRoomNameStrRef(-1), 0);
    EXPECT_EQ(services.GetGameRoomGroupId(2), 0);
    EXPECT_EQ(services.FindGameRoomIndex(7), -1);
    EXPECT_EQ(services.GetGameRoomNameStrRefByGroup(300), 502);
}

TEST_F(OnlineServicesTest, SettingsComeFromTheIniAndMissingKeysKeepTheirValues)
{
    CQDOnlineSettings l_settings;
    l_settings.m_sServiceKey = "kept";
    SetOnlineSettings(l_settings);
    // The file has no service key, so the value set before must stay. Fallback addresses count
    // from 1 in the file and from 0 in the array.
    ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Online Services]\nMaster Server Host=master.example\n"
                                               "Fallback Address 2=10.0.0.2:5121\nService Address=127.0.0.1:6500\n"));
    LoadOnlineSettings();
    EXPECT_STREQ(GetOnlineSettings().m_sMasterServerHost.CStr(), "master.example");
    EXPECT_STREQ(GetOnlineSettings().m_aFallbackAddresses[1].CStr(), "10.0.0.2:5121");
    EXPECT_STREQ(GetOnlineSettings().m_sServiceKey.CStr(), "kept");
    EXPECT_STREQ(OnlineServiceKey().CStr(), "kept");
    EXPECT_EQ(qdv::online::GetServiceAddress().address, 0x7F000001u);
    EXPECT_EQ(qdv::online::GetServiceAddress().port, 6500);
    SetOnlineSettings(CQDOnlineSettings());
    EXPECT_EQ(qdv::online::GetServiceAddress().address, 0u);
    EXPECT_EQ(OnlineServiceKey().GetLength(), 6);
}

TEST_F(OnlineServicesTest, ReportingDeclaresItsKeysAndPassesQueriesOn)
{
    const std::string l_sQuery("\xFE\xFD" "Q1234", 7);
    const auto* l_pQuery = reinterpret_cast<const uint8_t*>(l_sQuery.data());
    const int32_t l_nSender = node.Sockets().FindOrAddAddress(kNetKindIp, 0x0A000005u, nullptr, 6000);
    EXPECT_EQ(services.HandleReportingQuery(l_nSender, l_pQuery, 7), 0) << "not reporting";
    services.SetEnabled(0);
    EXPECT_EQ(services.StartReporting(3), 0);
    services.SetEnabled(1);
    script.reportingStartResult = 5;
    EXPECT_EQ(services.StartReporting(3), 0);
    EXPECT_FALSE(services.IsReporting());
    script.reportingStartResult = 0;
    ASSERT_EQ(services.StartReporting(3), 1);
    EXPECT_EQ(script.calls.back(), "StateChanged");
    // 16 matches the ids from 51 up in the two lists below: 13 server keys and 3 player keys.
    EXPECT_EQ(script.registeredKeys.size(), 16u);
    EXPECT_EQ(script.registeredKeys[57], "details");
    EXPECT_EQ(script.registeredKeys[64], "playertype_p");

    std::vector<int> l_keys;
    script.reporting.keyList(qdv::online::KeyType::Server, l_keys);
    EXPECT_EQ(l_keys, (std::vector<int>{1, 5, 8, 10, 19, 4, 20, 3, 6, 11, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61,
                                        62, 63}));
    l_keys.clear();
    script.reporting.keyList(qdv::online::KeyType::Player, l_keys);
    EXPECT_EQ(l_keys, (std::vector<int>{21, 64, 65, 66}));
    l_keys.clear();
    script.reporting.keyList(qdv::online::KeyType::Team, l_keys);
    EXPECT_TRUE(l_keys.empty());
    EXPECT_EQ(script.reporting.count(qdv::online::KeyType::Player), 0);
    script.reporting.error(3, "socket closed");
    EXPECT_NE(m_install.ReadFile("logs/testLog1.txt").find("\nOnline Service Error: socket closed\n"), std::string::npos);

    // The key is set after reporting started and is still found, because the value is fetched from
    // the app when it is asked for.
    node.app.keys[5] = Text("Keep");
    qdv::online::KeyBuffer l_buffer;
    script.reporting.serverKey(5, l_buffer);
    EXPECT_EQ(l_buffer.Value().text, "Keep");

    EXPECT_EQ(services.HandleReportingQuery(l_nSender, l_pQuery, 7), 1);
    ASSERT_EQ(script.parsedQueries.size(), 1u);
    EXPECT_EQ(script.parsedQueries[0], l_sQuery + "@10.0.0.5:6000");
    const std::string l_sOther = "VNES";
    // A message without the two lead bytes of the query gives 0, which tells the caller that it
    // was not taken.
    EXPECT_EQ(services.HandleReportingQuery(l_nSender, reinterpret_cast<const uint8_t*>(l_sOther.data()), 4), 0);
    services.ThinkReporting();
    services.StopReporting();
    EXPECT_EQ(script.calls.back(), "Shutdown");
    EXPECT_EQ(services.HandleReportingQuery(l_nSender, l_pQuery, 7), 0);
}

TEST(OnlineServicesNoServiceTest, WithoutAServiceReportingAndTheLobbyFailCleanly)
{
    qdv::online::SetServiceAddress({});
    FakeApp l_app;
    CQDOnlineServices l_services(&l_app);
    EXPECT_EQ(l_services.StartReporting(-1), 0);
    EXPECT_EQ(l_services.ConnectLobby("Ann"), 0);
    // Reason 0 and reason 1 tell two refusals apart: a disabled facade leaves the reason alone, an
    // enabled one without a service records 1.
    EXPECT_EQ(l_services.GetLobbyCloseReason(), 0) << "a disabled facade does not try";
    l_services.SetEnabled(1);
    EXPECT_EQ(l_services.StartReporting(-1), 0);
    EXPECT_FALSE(l_services.IsReporting());
    EXPECT_EQ(l_services.ConnectLobby("Ann"), 0);
    EXPECT_EQ(l_services.GetLobbyCloseReason(), 1);
    EXPECT_FALSE(l_services.HasLobby());
    l_services.ThinkLobby();
    l_services.ThinkReporting();
}

TEST(OnlineServicesNicknameTest, NicknamesAreSanitized)
{
    // A leading digit or dash becomes _. Some accented letters have a plain counterpart, such as
    // byte E9 giving e, and others like F4 become _, as do the slash and the space. Brackets,
    // backslash and the bar are kept. Each byte gives one character, so the length stays.
    const struct {
        const char* in;
        const char* out;
    } l_cases[] = {
        {"", ""},
        {"Ann", "Ann"},
        {"9lives", "_lives"},
        {"-dash", "_dash"},
        {"Ren\xE9", "Rene"},
        {"R\xF4le", "R_le"},
        {"a/b", "a_b"},
        {"a\\b|c", "a\\b|c"},
        {"[Tag]`^{}", "[Tag]`^{}"},
        {"\xC4\xDF\xF1 x", "ABn_x"},
    };
    for (const auto& l_case : l_cases) {
        EXPECT_STREQ(CQDOnlineServices::SanitizeNickname(l_case.in).CStr(), l_case.out) << l_case.in;
    }
}

TEST_F(OnlineServicesTest, TakenNicknamesAreRetriedWithSuffixesAndGivenUpAfterAHundred)
{
    script.takenNicks = {"QDV_Player", "QDV_Player_0", "QDV_Player_1"};
    // An empty name is replaced by QDV_Player. Each refusal is answered with the next suffix,
    // starting at _0 and put on the plain name, not on the last attempt.
    ASSERT_EQ(services.ConnectLobby(""), 1);
    EXPECT_EQ(script.nicksTried, (std::vector<std::string>{"QDV_Player", "QDV_Player_0", "QDV_Player_1", "QDV_Player_2"}));
    EXPECT_TRUE(Contains(node.app.lobby, "state 2 QDV_Player_2"));
    services.CloseLobby();

    script.nicksTried.clear();
    script.takenNicks = {"Al|b"};
    ASSERT_EQ(services.ConnectLobby("Al|b"), 1);
    // The bar passes in the first attempt but is dropped from the base of the retries.
    EXPECT_EQ(script.nicksTried, (std::vector<std::string>{"Al|b", "Alb_0"}));
    services.CloseLobby();

    script.nicksTried.clear();
    script.everyNickTaken = true;
    ASSERT_EQ(services.ConnectLobby("Ann"), 1);
    // The plain name, the suffixes _0 to _99 and a final empty nickname that gives up make 1 + 100
    // + 1 = 102 attempts. Index 0 is the plain name, so index 10 is Ann_9.
    ASSERT_EQ(script.nicksTried.size(), 102u);
    EXPECT_EQ(script.nicksTried[10], "Ann_9");
    EXPECT_EQ(script.nicksTried.back(), "");
    // Giving up does not remove the link at once; it goes with the next ThinkLobby.
    EXPECT_TRUE(services.HasLobby());
    services.ThinkLobby();
    EXPECT_FALSE(services.HasLobby());
    EXPECT_EQ(services.GetLobbyCloseReason(), 4);
}

TEST_F(OnlineServicesTest, LobbyFailuresCloseWithTheirReasons)
{
    // Failures before ConnectLobby returns close at once and make it return 0, with no ThinkLobby
    // needed. A refused title comes after the peer was set up, so the peer has to be shut down
    // too.
    script.peerInitializes = false;
    EXPECT_EQ(services.ConnectLobby("Ann"), 0);
    EXPECT_EQ(services.GetLobbyCloseReason(), 1);
    script.peerInitializes = true;
    script.titleAccepted = false;
    EXPECT_EQ(services.ConnectLobby("Ann"), 0);
    EXPECT_EQ(services.GetLobbyCloseReason(), 2);
    EXPECT_EQ(script.calls.back(), "PeerShutdown");
    EXPECT_FALSE(services.HasLobby());
    script.titleAccepted = true;

    // The reason also selects which callback reports the failure. Each of them leaves the link in
    // place until ThinkLobby, and the next round shows that a new connection is possible
    // afterwards.
    const struct {
        const char* name;
        uint8_t reason;
    } l_cases[] = {{"connect failed", 4}, {"room list failed", 5}, {"service disconnected", 3}};
    for (const auto& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        ASSERT_EQ(services.ConnectLobby("Ann"), 1);
        EXPECT_EQ(services.ConnectLobby("Bob"), 0) << "one link at a time";
        if (l_case.reason == 4) {
            script.connected(false);
        } else if (l_case.reason == 5) {
            script.connected(true);
            script.roomListed(false, 0, "");
        } else {
            script.peer.disconnected("bye");
        }
        EXPECT_TRUE(services.HasLobby());
        services.ThinkLobby();
        EXPECT_FALSE(services.HasLobby());
        EXPECT_EQ(services.GetLobbyCloseReason(), l_case.reason);
    }
}

TEST_F(OnlineServicesTest, OnlyRoomsOfTheTableAreShown)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndListRooms());
    // The room line carries the group and the name reference from the table, while the title from
    // the service comes with state 4. Room 999 leaves no line at all.
    EXPECT_EQ(node.app.lobby, (std::vector<std::string>{"state 1 Ann", "state 3 ", "room 100 500",
                                                        "state 4 Casual Room", "state 5 "}));
    EXPECT_EQ(services.GetLobbyState(), 5);
}

TEST_F(OnlineServicesTest, JoiningARoomListsItsPlayersAndServers)
{
    EXPECT_EQ(services.JoinGameRoom(100), 0) << "no link";
    ASSERT_NO_FATAL_FAILURE(ConnectAndListRooms());
    node.app.lobby.clear();
    ASSERT_EQ(services.JoinGameRoom(100), 1);
    EXPECT_EQ(services.JoinGameRoom(300), 0) << "while joining";
    EXPECT_EQ(node.app.lobby, (std::vector<std::string>{"clear", "state 6 "}));
    // A failed join still keeps 100 as the current group, so joining it again is refused while
    // another room is accepted.
    script.joined(false);
    EXPECT_EQ(node.app.lobby.back(), "state 7 ");
    EXPECT_EQ(services.JoinGameRoom(100), 0) << "the current group";
    node.app.lobby.clear();
    ASSERT_EQ(services.JoinGameRoom(300), 1);
    script.joined(true);
    ASSERT_TRUE(script.playerListed);
    script.playerListed(true, 0, "Bob");
    // Index -1 ends the player list. Players already present are shown with the text ENUM, those
    // who enter later with an empty one.
    script.playerListed(true, -1, "");
    EXPECT_EQ(node.app.lobby, (std::vector<std::string>{"clear", "state 6 ", "state 8 ", "chat 0 Bob ENUM"}));
    EXPECT_EQ(script.calls.back(), "StartListingGames 20");

    node.app.lobby.clear();
    script.peer.playerJoined("Cy");
    script.peer.playerLeft("Cy");
    script.peer.playerChangedNick("Bob", "Rob");
    script.peer.roomMessage("Rob", "hello");
    script.peer.playerMessage("Rob", "psst");
    script.peer.playerMessage("SERVERBOT", "spam");
    EXPECT_EQ(node.app.lobby, (std::vector<std::string>{"chat 0 Cy ", "chat 1 Cy ", "chat 2 Bob Rob",
                                                        "chat 3 Rob hello", "chat 4 Rob psst"}));
    services.SendRoomMessage("hi all");
    services.SendPrivateMessage("Rob", "hi");
    EXPECT_TRUE(Contains(script.calls, "MessageRoom hi all"));
    EXPECT_TRUE(Contains(script.calls, "MessagePlayer Rob hi"));
}

TEST_F(OnlineServicesTest, ListedServersPassTheFilterWithTheirDefaults)
{
    ASSERT_NO_FATAL_FAILURE(ConnectAndListRooms());
    ASSERT_NO_FATAL_FAILURE(JoinRoom(100));
    ServerRecord l_bare;
    l_bare.handle = 9;
    l_bare.address = 0x7F000001u;
    l_bare.ping = 30;
    List(l_bare);
    ASSERT_EQ(node.app.entries.size(), 1u);
    const CQDOnlineServerEntry& l_entry = node.app.entries[0];
    EXPECT_EQ(l_entry.m_nHandle, 9u);
    EXPECT_STREQ(l_entry.m_sHostName.CStr(), "QDV Server");
    EXPECT_STREQ(l_entry.m_sMapName.CStr(), "QDV Module");
    EXPECT_STREQ(l_entry.m_sPvp.CStr(), "NONE");
    EXPECT_STREQ(l_entry.m_sBuild.CStr(), "Unknown");
    EXPECT_STREQ(l_entry.m_sDetails.CStr(), "No Description");
    EXPECT_STREQ(l_entry.m_sAddress.CStr(), "127.0.0.1");
    EXPECT_EQ(l_entry.m_nPing, 30);
    EXPECT_EQ(l_entry.m_nOnePartyOnly, 1);
    EXPECT_EQ(l_entry.m_nLegalChars, 1);
    EXPECT_EQ(l_entry.m_nLocalVault, 1);
    EXPECT_EQ(l_entry.m_nNewerBuild, 0);

    script.serverListed(true, qdv::online::kServerRemoved, &l_bare);
    script.serverListed(true, qdv::online::kListClear, nullptr);
    script.serverListed(true, qdv::online::kListComplete, nullptr);
    // An unsuccessful answer is ignored even with a server attached, and the end of the list adds
    // no line, so clear remains the last one.
    script.serverListed(false, qdv::online::kServerAdded, &l_bare);
    EXPECT_EQ(node.app.lobby.back(), "clear");
    EXPECT_TRUE(Contains(node.app.lobby, "removed 9"));
    EXPECT_EQ(node.app.entries.size(), 1u);

    struct Case {
        const char* name;
        uint32_t flags;
        std::string filterText;
        int32_t ownBuild;
        int32_t clientLanguage;
        std::map<int, KeyValue> keys;
        int32_t ping;
        bool shown;
        int32_t newer;
    };
    // Flag 0x20 turns the ping filter on and 0x80 gives it the limit 100, which itself still
    // passes; 0x20 alone limits nothing. With own build 0 a server of build 8109 is shown and
    // marked newer, with 8109 a server of 8108 is hidden. A missing key takes its default: the
    // vault key counts as 1, so 0x4 hides a server without it, and a server without player counts
    // is hidden as empty by 0x8.
    const std::vector<Case> l_cases = {
        {"no language key", 0, "", 0, 0, {}, 10, true, 0},
        {"language 3 to a client of 0", 0, "", 0, 0, {{63, Int(3)}}, 10, true, 0},
        {"language 130 to a client of 0", 0, "", 0, 0, {{63, Int(130)}}, 10, false, 0},
        {"language 130 to a client of 130", 0, "", 0, 130, {{63, Int(130)}}, 10, true, 0},
        {"ping 100 under 100", 0x20 | 0x80, "", 0, 0, {}, 100, true, 0},
        {"ping 101 under 100", 0x20 | 0x80, "", 0, 0, {}, 101, false, 0},
        {"ping filter without a limit", 0x20, "", 0, 0, {}, 5000, true, 0},
        {"own build 0 marks newer builds", 0, "", 0, 0, {{56, Text("8109")}}, 10, true, 1},
        {"an older build", 0, "", 8109, 0, {{56, Text("8108")}}, 10, false, 0},
        {"the same build", 0, "", 8109, 0, {{56, Text("8109")}}, 10, true, 0},
        {"another location", 0, "", 0, 0, {{62, Int(2)}}, 10, false, 0},
        {"password", 0x1, "", 0, 0, {{19, Int(1)}}, 10, false, 0},
        {"local vault off", 0x2, "", 0, 0, {{60, Int(0)}}, 10, false, 0},
        {"local vault by default", 0x4, "", 0, 0, {}, 10, false, 0},
        {"empty server", 0x8, "", 0, 0, {}, 10, false, 0},
        {"full server", 0x10, "", 0, 0, {{8, Int(4)}, {10, Int(4)}}, 10, false, 0},
        {"module name in any case", 0x400, "keep", 0, 0, {{5, Text("KEEP")}}, 10, true, 0},
        {"another module", 0x400, "keep", 0, 0, {{5, Text("Tower")}}, 10, false, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        node.app.entries.clear();
        const CTavString l_sText(l_case.filterText.c_str());
        // The facade keeps filter, build and region between listings, so each case sets all three
        // again.
        services.SetServerFilter(l_case.flags, &l_sText);
        services.SetOwnBuild(std::to_string(l_case.ownBuild).c_str());
        services.SetRegion(l_case.clientLanguage);
        ServerRecord l_server;
        l_server.handle = 1;
        l_server.keys = l_case.keys;
        l_server.ping = l_case.ping;
        // An update goes through the filter like a new server.
        List(l_server, qdv::online::kServerUpdated);
        ASSERT_EQ(node.app.entries.size(), l_case.shown ? 1u : 0u);
        if (l_case.shown) {
            EXPECT_EQ(node.app.entries[0].m_nNewerBuild, l_case.newer);
        }
    }
}

}  // namespace online_test
