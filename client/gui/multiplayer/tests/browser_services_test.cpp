// What the server browser asks of the online services, over the scripted online layer: the
// lobby's nickname, the minimum build and region of listed servers (a running listing is asked
// again when they change), one frame of the lobby's work, and the end of the listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/qdonlineservices.h"
#include "net/tavapp.h"
#include "testsupport/loopbackonline.h"
#include "testsupport/rulestest.h"

namespace browser_services_test {

using qdv::online::KeyValue;
using qdv::online::ServerRecord;

// Runs CQDOnlineServices between a recording app and a scripted service, so both sides of each
// exchange can be read back. A test calls the services, fires the script's callbacks to play the
// service's answers, then checks the calls the script logged and the lines the app heard. The
// filter tests go through InRoom first, because a filter set without a lobby is dropped. Listed
// servers come back through the app's OnServerListEntry once the filters have let them pass.
class ListingApp final : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t*, uint32_t, int) override { return 0; }
    void OnServerListEntry(const CQDOnlineServerEntry& a_entry) override
    {
        // Name and newer mark go into one string, so a single vector comparison checks which
        // servers passed, their order and their marks.
        heard.push_back("entry " + std::string(a_entry.m_sHostName.CStr()) + " newer " +
                        std::to_string(a_entry.m_nNewerBuild));
    }
    void OnServerListClear() override { heard.push_back("clear"); }
    std::vector<std::string> heard;
};

class BrowserServicesTest : public qdv::test::RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        services.SetEnabled(1);
    }
    // Connected, in room 100, the listing running.
    void InRoom(const char* a_pNick = "Ann")
    {
        // A fatal assertion leaves this helper but not its caller, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE. ConnectLobby has to hand its callback to the script before that
        // callback can be fired.
        ASSERT_EQ(services.ConnectLobby(a_pNick), 1);
        ASSERT_TRUE(script.connected);
        script.connected(true);
        script.roomListed(true, 0, "");
        ASSERT_EQ(services.JoinGameRoom(100), 1);
        script.joined(true);
        ASSERT_EQ(services.GetLobbyState(), 8);
    }
    int Calls(const std::string& a_sPrefix) const
    {
        // rfind from position 0 is a starts-with test, so logged arguments after the call's name
        // do not matter.
        return static_cast<int>(std::count_if(script.calls.begin(), script.calls.end(), [&](const std::string& a_s) {
            return a_s.rfind(a_sPrefix, 0) == 0;
        }));
    }
    // Name and build travel as text, the region as a number. The record lives on the stack, so its
    // pointer holds for the length of the callback.
    void List(uint32_t a_nHandle, const char* a_pName, const char* a_pBuild, int32_t a_nRegion = 0)
    {
        ServerRecord l_server;
        l_server.handle = a_nHandle;
        l_server.keys[kOnlineKeyHostName] = KeyValue{true, 0, a_pName};
        l_server.keys[kOnlineKeyBuild] = KeyValue{true, 0, a_pBuild};
        l_server.keys[kOnlineKeyLocation] = KeyValue{false, a_nRegion, {}};
        ASSERT_TRUE(script.serverListed);
        script.serverListed(true, qdv::online::kServerAdded, &l_server);
    }

    ListingApp app;
    qdv::test::ScriptedOnline script;
    // Declared after the app and the script it points to, so it is built last and destroyed first,
    // while both still exist.
    CQDOnlineServices services{&app, &script};
};

TEST_F(BrowserServicesTest, TheNickNameServesAConnectThatNamesNone)
{
    services.SetNickName("Bo Rix");
    EXPECT_STREQ(services.GetNickName().CStr(), "Bo_Rix") << "kept as the lobby takes it";
    ASSERT_EQ(services.ConnectLobby(""), 1);
    EXPECT_EQ(script.nicksTried, std::vector<std::string>{"Bo_Rix"});
    // Ends the first lobby, so the next connect makes a new try with its own name.
    services.StopServerListing();
    ASSERT_EQ(services.ConnectLobby("Ann"), 1);
    EXPECT_EQ(script.nicksTried.back(), "Ann") << "a named connect keeps its name";
}

TEST_F(BrowserServicesTest, TheMinimumBuildDropsOlderServersAndMarksNewerOnes)
{
    ASSERT_NO_FATAL_FAILURE(InRoom());
    // Counted after InRoom, so the listing it started stays out of the sums below.
    const int l_nListings = Calls("StartListingGames");
    services.SetVersionFilter("8109");
    EXPECT_EQ(services.GetOwnBuild(), 8109);
    EXPECT_EQ(Calls("StartListingGames"), l_nListings + 1) << "the running listing is asked again";
    services.SetVersionFilter("8109");
    EXPECT_EQ(Calls("StartListingGames"), l_nListings + 1) << "an unchanged minimum asks nothing";
    app.heard.clear();
    // Against a minimum of 8109, build 8000 is dropped, 8109 passes unmarked and 8200 passes
    // marked as newer.
    List(1, "Old", "8000");
    List(2, "Same", "8109");
    List(3, "New", "8200");
    EXPECT_EQ(app.heard, (std::vector<std::string>{"entry Same newer 0", "entry New newer 1"}));

    // An empty text lists every build.
    services.SetVersionFilter("");
    EXPECT_EQ(services.GetOwnBuild(), 0);
    app.heard.clear();
    List(1, "Old", "8000");
    EXPECT_EQ(app.heard.size(), 1u);
}

TEST_F(BrowserServicesTest, TheRegionFilterListsOnlyServersOfTheRegion)
{
    ASSERT_NO_FATAL_FAILURE(InRoom());
    const int l_nListings = Calls("StartListingGames");
    services.SetRegionFilter(3);
    EXPECT_EQ(Calls("StartListingGames"), l_nListings + 1);
    app.heard.clear();
    List(1, "Home", "1", 3);
    List(2, "Abroad", "1", 0);
    // No minimum build was set here, so build 1 counts as newer; region 0 does not pass a filter
    // for region 3.
    EXPECT_EQ(app.heard, std::vector<std::string>{"entry Home newer 1"});
}

TEST_F(BrowserServicesTest, StepsMoveTheLobbyAndFreeItWhenItEndedAndStopEndsItAtOnce)
{
    // Both calls come before a lobby exists and must simply return.
    services.StepServerListing();
    services.StopServerListing();
    ASSERT_NO_FATAL_FAILURE(InRoom());
    const int l_nThinks = Calls("PeerThink");
    services.StepServerListing();
    EXPECT_EQ(Calls("PeerThink"), l_nThinks + 1);
    EXPECT_TRUE(services.HasLobby());
    // The service let go of the player: the next step frees the lobby.
    script.peer.disconnected("bye");
    services.StepServerListing();
    EXPECT_FALSE(services.HasLobby());
    // Read after the lobby is freed, so the reason has to outlive it.
    EXPECT_EQ(services.GetLobbyCloseReason(), 3);

    // The same services must be able to open a second lobby after the first has ended.
    ASSERT_NO_FATAL_FAILURE(InRoom());
    services.StopServerListing();
    EXPECT_FALSE(services.HasLobby());
    // The shutdown comes from the stop itself, with no step between, and is the last call the peer
    // gets.
    EXPECT_EQ(script.calls.back(), "PeerShutdown");
    services.SetVersionFilter("5");
    services.SetRegionFilter(2);
    EXPECT_EQ(services.GetOwnBuild(), 0) << "without a lobby nothing is kept";
}

}  // namespace browser_services_test
