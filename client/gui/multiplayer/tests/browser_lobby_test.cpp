// The server browser's own lobby connection on the demo installation, against the loopback online
// service: once per listing, into the room the browser chose from the rooms the lobby lists, and
// nothing joined when the lobby lists none of the game's rooms. Then what the connection brings:
// the version filter, the chat line, the message of the day, and the listing's servers on the
// internet page.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "clientmultiplayer/browserpages.h"
#include "clientmultiplayer/panellobbychat.h"
#include "clientmultiplayer/panellobbyconnect.h"
#include "clientmultiplayer/panelnotices.h"
#include "clientmultiplayer/paneldirectconnect.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "loginfixture.h"
#include "platform/online.h"

namespace browser_lobby_test {

using mplogin_test::LoginTest;
using mplogin_test::Text;

// The lobby rooms of the game: group 100 and group 200, named by talk-table texts.
constexpr const char* kRoomsTable = "2DA V2.0\n\n   Label  Name  GroupId\n0  Casual  53185  100\n1  Roleplay  53184  200\n";

// Runs the client and the loopback service in one process. A test calls StartOnline, then
// OpenBrowser, then waits with RunUntil, which keeps both sides moving.
class BrowserLobbyTest : public LoginTest {
protected:
    void TearDown() override
    {
        // The driver is null when a test stopped before the client started; there is then no
        // browser or lobby to close.
        if (m_pDriver != nullptr) {
            // m_pBrowser keeps its old value after the browser is destroyed, so the watched life
            // object decides whether there is still something to delete.
            if (m_alive.Get() != nullptr) {
                delete m_pBrowser;
            }
            Services().CloseLobby();
        }
        // The address is set outside the fixture and before the client starts, so it is cleared
        // even when no driver exists. Otherwise the next test would inherit this test's service.
        qdv::online::SetServiceAddress({});
        LoginTest::TearDown();
    }
    // The client on the installation with the online services on and the loopback service as
    // the lobby; a_bRooms: the installation knows the game's rooms.
    void StartOnline(const std::string& a_sPlayerIni, bool a_bRooms)
    {
        // The ASSERT macros return from the enclosing function without a value, which is why this
        // helper returns void.
        ASSERT_TRUE(m_service.IsOpen());
        // The ids match the GroupId column of kRoomsTable. The service offers both rooms even when
        // a_bRooms is false, so that case has a lobby with rooms but a game that recognises none
        // of them.
        m_service.AddRoom(100, "Casual");
        m_service.AddRoom(200, "Roleplay");
        qdv::online::SetServiceAddress(m_service.Address());
        if (a_bRooms) {
            // Written before Start, so the table is already in place when the client comes up.
            ASSERT_TRUE(m_install.WriteFile("override/onlinerooms.2da", kRoomsTable));
        }
        // The extra text lands inside the [Profile] section, so it must consist of whole key
        // lines, each with its own line break, such as "Group Room=200\n".
        Start("[Profile]\nPlayer Name=Bo\n" + a_sPlayerIni);
        Services().SetEnabled(1);
        App().ReadPlayerName();
    }
    CPanelServerBrowser& OpenBrowser()
    {
        m_pBrowser = new CPanelServerBrowser();
        // The watch is set before the browser opens, so it covers the browser's whole time on
        // screen.
        m_alive.Assign(&m_pBrowser->m_life);
        m_pBrowser->OpenOnTop();
        return *m_pBrowser;
    }
    // Returns false when the time runs out. The service is pumped before each check, because it
    // answers only when this process gives it a turn; waiting on the driver alone would leave the
    // lobby without replies.
    bool RunUntil(const std::function<bool()>& a_done, double a_fSeconds = 5.0)
    {
        return Driver().RunUntil(
            [&] {
                m_service.Pump();
                return a_done();
            },
            a_fSeconds);
    }
    // -1 means nobody is connected, 0 means connected but in no room, and any other value is the
    // group id of the joined room.
    int PeerRoom() const { return m_service.Peers().empty() ? -1 : m_service.Peers()[0].room; }
    // The lobby connection's retry question, when it shows.
    CPanelOkCancel* RetryQuestion() { return Panel<CPanelOkCancel>("OKCANCELPANEL"); }

    qdv::test::LoopbackOnlineService m_service{"qdv", OnlineServiceKey().CStr()};
    CPanelServerBrowser* m_pBrowser = nullptr;
    SafePointer<CGuiObjectLife> m_alive;
};

TEST_F(BrowserLobbyTest, TheBrowserConnectsOnceAndTakesThePlayerIntoTheRoomItChose)
{
    // 200 is the second room listed. Without a saved room the browser takes the first, 100, so
    // this value shows that the saved one was used.
    StartOnline("Group Room=200\n", true);
    // Set before the browser opens, since the connection hands this number to the services as the
    // own build, read back below as 8109.
    g_sBuildNumber = "8109";
    CPanelServerBrowser& r_browser = OpenBrowser();
    EXPECT_STREQ(Services().GetNickName().CStr(), "Bo");
    Driver().Run(0.05);
    ASSERT_NE(r_browser.LobbyConnect(), nullptr) << "the first frame on the internet tab connects";
    EXPECT_EQ(r_browser.InternetPage()->m_bLobbyStarted, 1);
    CPanel* l_pFirst = r_browser.LobbyConnect();
    // The browser drops its connection panel when the attempt is over, so a null pointer marks the
    // end of the wait.
    ASSERT_TRUE(RunUntil([&] { return r_browser.LobbyConnect() == nullptr; }));
    EXPECT_EQ(PeerRoom(), 200) << "the saved room, which the lobby lists";
    EXPECT_EQ(Services().GetLobbyState(), 8);
    ASSERT_EQ(m_service.Peers().size(), 1u);
    EXPECT_EQ(m_service.Peers()[0].nick, "Bo");
    // Both room lists show the lobby's rooms with the current one selected.
    ASSERT_EQ(r_browser.InternetPage()->m_roomList.m_rowValues.num, 2);
    // Rows follow the order 100, 200, so room 200 is row 1.
    EXPECT_EQ(r_browser.InternetPage()->m_roomList.m_nSelectedRow, 1);
    EXPECT_EQ(r_browser.LobbyChat()->m_roomList.m_nSelectedRow, 1);

    // What the connection brings.
    EXPECT_EQ(PlayerValue("ServerList Show All Versions"), "0");
    EXPECT_EQ(Services().GetOwnBuild(), 8109);
    EXPECT_FALSE(r_browser.LobbyChat()->m_chatBox.IsReadOnly());

    // A room chosen in the chat or on the internet page takes the lobby there and both lists follow.
    r_browser.LobbyChat()->OnRoomSelected(0);
    EXPECT_EQ(r_browser.m_nGameRoom, 100);
    EXPECT_EQ(r_browser.InternetPage()->m_roomList.m_nSelectedRow, 0);
    EXPECT_EQ(r_browser.LobbyChat()->m_roomList.m_nSelectedRow, 0);
    // The state may still be 8 from the previous room, so the wait also checks which room the
    // service has the player in.
    ASSERT_TRUE(RunUntil([&] { return Services().GetLobbyState() == 8 && PeerRoom() == 100; }));
    r_browser.InternetPage()->OnGameRoomSelected(1);
    EXPECT_EQ(r_browser.m_nGameRoom, 200);
    EXPECT_EQ(r_browser.LobbyChat()->m_roomList.m_nSelectedRow, 1);
    ASSERT_TRUE(RunUntil([&] { return Services().GetLobbyState() == 8 && PeerRoom() == 200; }));

    // Once per listing: no second connection while the listing stands.
    Driver().Run(0.5);
    EXPECT_EQ(r_browser.LobbyConnect(), nullptr);
    EXPECT_NE(l_pFirst, nullptr);
    EXPECT_EQ(m_service.Peers().size(), 1u);
}

TEST_F(BrowserLobbyTest, WithoutAGameRoomNothingIsJoinedAndTheInternetTabsClose)
{
    StartOnline("", false);
    CPanelServerBrowser& r_browser = OpenBrowser();
    // The lobby lists its rooms, but none belongs to the game, so the attempt fails and the retry
    // question appears. The connection panel is still there behind it and holds the reason.
    ASSERT_TRUE(RunUntil([&] { return RetryQuestion() != nullptr; }));
    auto* l_pConnect = dynamic_cast<CPanelLobbyConnect*>(r_browser.LobbyConnect());
    ASSERT_NE(l_pConnect, nullptr);
    EXPECT_EQ(l_pConnect->m_nFailure, CPanelLobbyConnect::kFailureNoRoom);
    EXPECT_EQ(r_browser.GetGameRoom(), 0);
    // 0 rather than -1: the player did reach the service, but entered no room.
    EXPECT_EQ(PeerRoom(), 0) << "no room was joined";

    // The player gives up: the browser goes on without the lobby.
    RetryQuestion()->CloseOnTopWithCancel();
    // The frames after the cancel let the browser drop the panel, disable the two online tabs and
    // move to the history page.
    Driver().Run(0.05);
    EXPECT_EQ(r_browser.LobbyConnect(), nullptr);
    EXPECT_EQ(r_browser.m_nCurrentPage, CPanelServerBrowser::kPageHistory);
    EXPECT_EQ(r_browser.m_aTabs[CPanelServerBrowser::kPageInternet].IsEnabled(), 0);
    EXPECT_EQ(r_browser.m_aTabs[CPanelServerBrowser::kPageChat].IsEnabled(), 0);
    EXPECT_STREQ(r_browser.LobbyChat()->m_chatBox.GetText().CStr(), CPanelServerBrowser::kNotConnected);
    EXPECT_TRUE(r_browser.LobbyChat()->m_chatBox.IsReadOnly());
    EXPECT_FALSE(Services().HasLobby());
}

TEST_F(BrowserLobbyTest, JoiningAServerEndsTheLobbyAndAFailedJoinConnectsAgain)
{
    StartOnline("", true);
    CPanelServerBrowser& r_browser = OpenBrowser();
    ASSERT_TRUE(RunUntil([&] { return Services().GetLobbyState() == 8 && r_browser.LobbyConnect() == nullptr; }));
    EXPECT_EQ(PeerRoom(), 100) << "no saved room: the first listed";
    // The lambda is called on the spot to fill the entry, which puts one server into the listing
    // without the service sending it.
    App().OnServerListEntry([] {
        CQDOnlineServerEntry l_entry;
        l_entry.m_nHandle = 5;
        l_entry.m_sHostName = "Keep";
        l_entry.m_sMapName = "Demo";
        l_entry.m_sAddress = "127.0.0.1";
        l_entry.m_nPort = 5121;
        return l_entry;
    }());
    CPanelInternetPage& r_internet = *r_browser.InternetPage();
    ASSERT_EQ(r_internet.GetLineCount(), 1);
    // The row is selected first, so that Connect has a server to join.
    r_internet.SelectRow(0);
    r_browser.Connect();
    EXPECT_FALSE(Services().HasLobby()) << "the join ends the listing";
    ASSERT_NE(Panel<CPanel>("SERVER_CONNECT"), nullptr);
    // Ends the join as a failure. The browser then starts a new lobby connection by itself, which
    // the next wait follows to its end.
    Panel<CPanel>("SERVER_CONNECT")->CloseOnTop(2);
    Driver().Run(0.05);
    ASSERT_TRUE(RunUntil([&] { return Services().GetLobbyState() == 8 && r_browser.LobbyConnect() == nullptr; }));
    EXPECT_EQ(PeerRoom(), 100);
    // The second connection listed the rooms again; each shows once.
    EXPECT_EQ(r_browser.m_rooms.size(), 2u);
    EXPECT_EQ(r_browser.InternetPage()->m_roomList.m_rowValues.num, 2);
    EXPECT_EQ(r_browser.LobbyChat()->m_roomList.m_rowValues.num, 2);
}

TEST_F(BrowserLobbyTest, ADirectConnectionLeavesTheLobby)
{
    StartOnline("", true);
    CPanelServerBrowser& r_browser = OpenBrowser();
    ASSERT_TRUE(RunUntil([&] { return Services().GetLobbyState() == 8 && r_browser.LobbyConnect() == nullptr; }));
    r_browser.OnDirectConnect();
    ASSERT_NE(r_browser.DirectConnect(), nullptr);
    r_browser.DirectConnect()->Connect();
    EXPECT_FALSE(Services().HasLobby());
    ASSERT_NE(Panel<CPanel>("SERVER_CONNECT"), nullptr);
    // The join panel is closed and a few frames run before the teardown deletes the browser.
    Panel<CPanel>("SERVER_CONNECT")->CloseOnTop(2);
    Driver().Run(0.05);
}

struct MotdCase {
    const char* m_pName;
    const char* m_pProfile;
    const char* m_pMessage;
    // True when the message must be the last line of the chat history.
    bool m_bInChat;
    bool m_bPopup;
};

void PrintTo(const MotdCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class BrowserMotdTest : public BrowserLobbyTest, public ::testing::WithParamInterface<MotdCase> {};

TEST_P(BrowserMotdTest, TheMessageOfTheDayGoesToTheChatAndToAPopupUnlessDeclined)
{
    StartOnline(GetParam().m_pProfile, true);
    CPanelServerBrowser& r_browser = OpenBrowser();
    // The message is fed in before the connection result is reported, because the browser passes
    // it on while handling that result. Both are handed over directly, so the test waits for no
    // real connection.
    Feed("VMMB" + Text(GetParam().m_pMessage));
    r_browser.OnLobbyConnected(CPanelServerBrowser::kResultLobbyConnected);
    const std::vector<CTavString>& r_lines = r_browser.LobbyChat()->GetHistory();
    // back() on an empty vector is undefined, so the empty check comes first.
    const bool l_bInChat = !r_lines.empty() && r_lines.back() == CTavString(GetParam().m_pMessage);
    EXPECT_EQ(l_bInChat, GetParam().m_bInChat);
    CPanelMotdNotice* l_pNotice = Panel<CPanelMotdNotice>("PRE_MOTD_POPUP");
    ASSERT_EQ(l_pNotice != nullptr, GetParam().m_bPopup);
    if (l_pNotice != nullptr) {
        const std::string l_sShown = l_pNotice->m_messageBox.GetText().CStr();
        // The popup puts other text and a blank line before the message, so the test searches for
        // that ending instead of comparing the whole text.
        EXPECT_NE(l_sShown.find(std::string("\n\n") + GetParam().m_pMessage), std::string::npos) << l_sShown;
    }
}

// A missing key counts as 1. The value 0 stops only the popup, and the chat still gets the
// message; an empty message reaches neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserMotdTest,
    ::testing::Values(MotdCase{"key_missing", "", "Welcome back", true, true},
                      MotdCase{"key_one", "ShowMessageOfTheDay=1\n", "Welcome back", true, true},
                      MotdCase{"declined", "ShowMessageOfTheDay=0\n", "Welcome back", true, false},
                      MotdCase{"empty_message", "", "", false, false}),
    [](const ::testing::TestParamInfo<MotdCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace browser_lobby_test

namespace browser_lobby_test {

TEST_F(BrowserLobbyTest, OnlyAnotherPlayersNameIsSentAsABuddy)
{
    StartOnline("", false);
    ASSERT_NO_FATAL_FAILURE(GoOnline());
    CPanelServerBrowser& r_browser = OpenBrowser();
    // Received hands over what has arrived since the last call, so this discards the traffic of
    // going online and opening the browser.
    Received();
    // The player's own name goes first; a request wrongly sent for it would be counted along with
    // the one for "Cy".
    r_browser.OnBuddyNameEntered("Bo");
    r_browser.OnBuddyNameEntered("Cy");
    std::vector<std::string> l_buddyRequests;
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            // Each call takes the messages away, so matches are collected across calls; other
            // kinds are dropped.
            for (const std::string& l_sBytes : Received()) {
                if (l_sBytes.compare(0, 4, "VMBA") == 0) {
                    l_buddyRequests.push_back(l_sBytes);
                }
            }
            return !l_buddyRequests.empty();
        },
        2.0));
    // The wait ended at the first request, so a little more time lets a second one arrive before
    // the count is checked.
    Driver().Run(0.2);
    for (const std::string& l_sBytes : Received()) {
        if (l_sBytes.compare(0, 4, "VMBA") == 0) {
            l_buddyRequests.push_back(l_sBytes);
        }
    }
    ASSERT_EQ(l_buddyRequests.size(), 1u) << "oneself is no buddy";
    EXPECT_NE(l_buddyRequests[0].find("Cy"), std::string::npos);
}

}  // namespace browser_lobby_test
