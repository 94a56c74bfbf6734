// The server browser on the demo installation: its pages, the browse records of the history and
// favourites fed into their rows, the staleness check, joining, and the settings it writes. The
// network layer's browse runs for real; the servers' answers are written into its records as its
// listing code fills them, on the driver's still clock. Every address is on the loopback range.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/browserpages.h"
#include "clientmultiplayer/panelbuddypage.h"
#include "clientmultiplayer/paneldirectconnect.h"
#include "clientmultiplayer/panellobbychat.h"
#include "clientmultiplayer/panellobbyconnect.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "clientmultiplayer/panelserverdetails.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumstring.h"
#include "net/networklayer.h"
#include "tavbase/tlktable.h"
#include "testsupport/multiplayerfixture.h"

namespace browser_test {

using qdv::test::MultiplayerTest;

// Opens the real browser panel on a scripted player ini and plays the servers by writing into the
// network layer's records. Start supplies the ini, OpenBrowser builds the panel and starts the
// browse, Answers fills a record and marks it changed, and Driver().Run passes the frames in which
// the pages copy records into rows. Tests then read rows, tabs, the top panel and the ini, closing
// the browser first for settings it writes on leaving. Joining and cancelling delete the browser,
// so the fixture watches its life before freeing it. Expected texts come from the talk table
// itself, with the gender fixed at 0.
std::string TlkText(uint32_t a_nStrRef)
{
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef).CStr();
}

class BrowserTest : public MultiplayerTest {
protected:
    // A join or a cancel has already deleted the browser, and a second delete would be undefined
    // behaviour, so the life pointer is asked first. The panel goes before the base teardown
    // because it was built on what the fixture set up.
    void TearDown() override
    {
        if (m_alive.Get() != nullptr) {
            delete m_pBrowser;
        }
        MultiplayerTest::TearDown();
    }
    // May be called again after CloseBrowser, as the language tests do. Calling it with a browser
    // still open would lose the pointer to the first one, and nothing would free it.
    CPanelServerBrowser& OpenBrowser()
    {
        m_pBrowser = new CPanelServerBrowser();
        // Follows the browser's life member and reads null once the browser is destroyed;
        // m_pBrowser itself keeps the old address.
        m_alive.Assign(&m_pBrowser->m_life);
        return OpenRecorded(m_pBrowser);
    }
    bool BrowserAlive() const { return m_alive.Get() != nullptr; }
    void CloseBrowser()
    {
        // After the delete m_alive is null, so a second call and TearDown both do nothing.
        if (m_alive.Get() != nullptr) {
            delete m_pBrowser;
        }
    }
    CNetworkLayerInternal& Net() { return *App().GetNetworkLayer()->GetInternal(); }
    // The clock counts microseconds and the result is milliseconds. The cast to 32 bits makes it
    // wrap as the tick count does: 4294967296 ms reads as 0.
    uint32_t Now() { return static_cast<uint32_t>(Driver().Clock().m_nValue / 1000); }
    // Record a_nIndex as the listing leaves it after the server's answer.
    void Answers(int32_t a_nIndex, const char* a_pName, const char* a_pHost, int32_t a_nPort, uint32_t a_nLastSeen)
    {
        // The records belong to the running browse, so a browser must have been opened before this
        // is called.
        ASSERT_NE(Net().m_aServerEntries, nullptr);
        // The cast turns a negative index into a huge one, so this single comparison rejects both
        // ends.
        ASSERT_LT(static_cast<uint32_t>(a_nIndex), Net().m_nTotalEntries);
        CNetworkServerEntry& r_entry = Net().m_aServerEntries[a_nIndex];
        // Gives each record its own address id, for example 9033 for record 33.
        r_entry.m_nReceiveAddressId = 9000 + a_nIndex;
        r_entry.m_nSendAddressId = 9000 + a_nIndex;
        r_entry.m_sServerName = CTavString(a_pName);
        r_entry.m_nPort = a_nPort;
        r_entry.m_sAddressText = CTavString(a_pHost);
        // The ping column shows the average, here 30 / 3 = 10.
        r_entry.m_nPingSum = 30;
        r_entry.m_nPingSamples = 3;
        r_entry.m_nLastSeen = a_nLastSeen;
        // A second answer to the same record keeps its details object and overwrites the fields
        // below.
        if (r_entry.m_pDetails == nullptr) {
            r_entry.m_pDetails = std::make_unique<CNetworkServerDetails>();
        }
        r_entry.m_pDetails->m_sModuleName = CTavString("Demo");
        r_entry.m_pDetails->m_nMaxPlayers = 6;
        r_entry.m_pDetails->m_nPVPSetting = 1;
        // The mark by which the pages notice the answer; they clear it when they have copied the
        // record, so each new answer has to set it again.
        r_entry.m_bChanged = true;
    }
    std::string Line(CPanelServerListPage& r_page, int32_t a_nColumn, int32_t a_nRow)
    {
        return r_page.GetLine(a_nColumn, a_nRow).CStr();
    }

    CPanelServerBrowser* m_pBrowser = nullptr;
    SafePointer<CGuiObjectLife> m_alive;
};

TEST_F(BrowserTest, OpensOnTheInternetPageWithTheSavedServersWaitingAndTheBrowseRunning)
{
    // Two history servers and one favourite, so the row counts also tell whether each page read
    // its own section.
    Start("[History Page]\nServer0=127.0.0.1:5121\nServer1=127.0.0.2:5122\n"
          "[Favorites Page]\nServer0=127.0.0.3:5123\n[Profile]\nGroup Room=7\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    EXPECT_EQ(App().GetServerBrowserPanel(), &r_browser);
    ASSERT_NE(r_browser.InternetPage(), nullptr);
    EXPECT_EQ(App().GetInternetListPage(), r_browser.InternetPage());
    EXPECT_EQ(r_browser.CurrentPage(), r_browser.InternetPage());
    EXPECT_EQ(r_browser.m_nCurrentPage, CPanelServerBrowser::kPageInternet);
    ASSERT_NE(r_browser.HistoryPage(), nullptr);
    ASSERT_NE(r_browser.FavoritesPage(), nullptr);
    EXPECT_EQ(r_browser.HistoryPage()->GetLineCount(), 2);
    EXPECT_EQ(r_browser.FavoritesPage()->GetLineCount(), 1);
    EXPECT_EQ(r_browser.HistoryPage()->GetRowKind(0), CPanelServerListPage::kKindWaiting);
    EXPECT_TRUE(Net().m_bListingActive);
    // The saved room is taken over while no room has been listed yet.
    EXPECT_EQ(r_browser.m_nGameRoom, 7);

    // The history keeps the order joined; an answer fills its waiting row by host and port.
    ASSERT_NO_FATAL_FAILURE(Answers(33, "Attic", "127.0.0.2", 5122, Now()));
    // Rows change during the browser's frame work, so a written record shows after a run and not
    // before.
    Driver().Run(0.1);
    CPanelHistoryPage& r_history = *r_browser.HistoryPage();
    ASSERT_EQ(r_history.GetLineCount(), 2);
    EXPECT_EQ(Line(r_history, CPanelServerListPage::kName, 1), "Attic");
    EXPECT_EQ(Line(r_history, CPanelServerListPage::kPing, 1), "10");
    EXPECT_EQ(Line(r_history, CPanelServerListPage::kPvp, 1), TlkText(53184));
    // The row remembers the record that filled it: row 1 points to record 33, so row and record
    // numbers are not interchangeable.
    EXPECT_EQ(r_history.GetRow(1)->m_nRecordIndex, 33);
    EXPECT_EQ(r_history.GetRowKind(1), CPanelServerListPage::kKindJoinable);
    // Cleared by the copy, otherwise an unchanged record would look like a fresh answer on the
    // next frame.
    EXPECT_FALSE(Net().m_aServerEntries[33].m_bChanged);

    // Leaving writes the page and the group room.
    r_browser.SelectPage(CPanelServerBrowser::kPageFavorites);
    EXPECT_EQ(r_browser.CurrentPage(), r_browser.FavoritesPage());
    CloseBrowser();
    // The browser takes itself and its internet page out of the app when it goes, so nobody is
    // left with a pointer to a deleted panel.
    EXPECT_EQ(App().GetServerBrowserPanel(), nullptr);
    EXPECT_EQ(App().GetInternetListPage(), nullptr);
    // Favorites is the page with index 3, counting Internet, Chat, History from 0.
    EXPECT_NE(PlayerIni().find("Current Page=3"), std::string::npos) << PlayerIni();
    // Room 7 was never listed in this run, yet it must be written back and not lost.
    EXPECT_NE(PlayerIni().find("Group Room=7"), std::string::npos) << PlayerIni();
}

// The clock stands a few seconds before the tick count wraps, so the checks run across the wrap.
TEST_F(BrowserTest, TheStalenessCheckIsSkippedOnceAfterAStartAndSurvivesTheTickWrap)
{
    Start("[History Page]\nServer0=127.0.0.1:5121\nServer1=127.0.0.2:5122\n");
    // Places the tick count 15000 ms before its highest value, at 4294952295. The sum is done in
    // 64 bits because the microsecond value does not fit in 32.
    Driver().Clock().m_nValue = (int64_t{0xFFFFFFFF} - 15000) * 1000;
    Driver().Run(0.1);
    CPanelServerBrowser& r_browser = OpenBrowser();
    CPanelHistoryPage& r_history = *r_browser.HistoryPage();
    // One server last answered 30 s ago, the other answers all along.
    ASSERT_NO_FATAL_FAILURE(Answers(32, "Hall", "127.0.0.1", 5121, Now() - 30000));
    ASSERT_NO_FATAL_FAILURE(Answers(33, "Attic", "127.0.0.2", 5122, Now()));
    Driver().Run(0.1);
    ASSERT_EQ(Line(r_history, CPanelServerListPage::kName, 0), "Hall");

    // The first check after the start is skipped.
    Driver().Run(10.0);
    EXPECT_EQ(Line(r_history, CPanelServerListPage::kName, 0), "Hall");
    // Renews Attic in the middle, so at the second check it has been silent for about 10 s and
    // Hall for about 50 s.
    Net().m_aServerEntries[33].m_nLastSeen = Now();
    // The second marks the silent one only; the tick count has wrapped by now.
    Driver().Run(10.0);
    // The runs add up to about 20.2 s from a start 15 s before the wrap, which leaves the count
    // near 5199.
    EXPECT_LT(Now(), 15000U);
    // A marked row falls back to what the ini gave it: the host takes the place of the name and
    // the row waits again.
    EXPECT_EQ(Line(r_history, CPanelServerListPage::kName, 0), "127.0.0.1");
    EXPECT_EQ(Line(r_history, CPanelServerListPage::kModule, 0), TlkText(CPanelServerListPage::kTextNoReply));
    EXPECT_EQ(r_history.GetRowKind(0), CPanelServerListPage::kKindWaiting);
    // Attic was last seen near 4294962495 and it is now near 5199. Unsigned subtraction still
    // gives about 10000 ms, whereas a signed or widened difference would not.
    EXPECT_EQ(Line(r_history, CPanelServerListPage::kName, 1), "Attic");
}

// One page to join from, with the address expected in last place of the history afterwards and the
// number of entries expected there.
struct JoinCase {
    const char* m_pName;
    int32_t m_nPage;
    const char* m_pLastHistory;
    int32_t m_nHistoryCount;
};

// GoogleTest finds this overload through the namespace of JoinCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const JoinCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class BrowserJoinTest : public BrowserTest, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(BrowserJoinTest, AJoinedServerEndsTheHistoryUnlessItWasJoinedFromThere)
{
    Start("[History Page]\nServer0=127.0.0.1:5121\nServer1=127.0.0.2:5122\n"
          "[Favorites Page]\nServer0=127.0.0.1:5121\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    r_browser.SelectPage(GetParam().m_nPage);
    ASSERT_NE(r_browser.CurrentPage(), nullptr);
    // Host and port are set by hand in place of a real connect attempt; the browser files them in
    // the history when the join succeeds.
    r_browser.CurrentPage()->m_sTargetHost = CTavString("127.0.0.1");
    r_browser.CurrentPage()->m_nTargetPort = 5121;
    // Result 3 is a successful join and deletes the browser, so r_browser must not be used after
    // this line. Result 1, used further down, leaves it open.
    r_browser.OnConnectDone(3);
    EXPECT_FALSE(BrowserAlive());
    EXPECT_TRUE(IsOnTop("PRE_PLAYMOD")) << (TopPanels().empty() ? "" : TopPanels().back());
    const std::string l_sIni = PlayerIni();
    // With a count of 2 the last key is Server1, since the keys count from 0.
    const std::string l_sLast =
        "Server" + std::to_string(GetParam().m_nHistoryCount - 1) + "=" + GetParam().m_pLastHistory;
    EXPECT_NE(l_sIni.find(l_sLast), std::string::npos) << l_sIni;
    // The key after the last entry is written empty, here Server2, so a third server in the list
    // would be noticed.
    EXPECT_NE(l_sIni.find("Server" + std::to_string(GetParam().m_nHistoryCount) + "=\n"), std::string::npos) << l_sIni;
}

INSTANTIATE_TEST_SUITE_P(Pages, BrowserJoinTest,
                         ::testing::Values(JoinCase{"from_history", CPanelServerBrowser::kPageHistory, "127.0.0.2:5122", 2},
                                           JoinCase{"from_favorites", CPanelServerBrowser::kPageFavorites,
                                                    "127.0.0.1:5121", 2}),
                         [](const ::testing::TestParamInfo<JoinCase>& a_info) {
                             // The case name becomes part of the test's name, so it has to be
                             // unique and keep to letters, digits and underscores.
                             return std::string(a_info.param.m_pName);
                         });

// Joining from the details panel ends the browser as its own Connect does, and the server joins
// the end of the history.
TEST_F(BrowserTest, AJoinThroughTheDetailsEndsTheBrowserAndEndsTheHistory)
{
    Start("[History Page]\nServer0=127.0.0.1:5121\nServer1=127.0.0.2:5122\n"
          "[Favorites Page]\nServer0=127.0.0.1:5121\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    r_browser.SelectPage(CPanelServerBrowser::kPageFavorites);
    ASSERT_EQ(r_browser.CurrentPage(), r_browser.FavoritesPage());
    // The details open for the selected row; without a selection the next call opens nothing.
    r_browser.FavoritesPage()->SelectRow(0);
    r_browser.OnServerDetails();
    CPanelServerDetails* l_pDetails = r_browser.Details();
    ASSERT_NE(l_pDetails, nullptr);
    r_browser.CurrentPage()->m_sTargetHost = CTavString("127.0.0.1");
    r_browser.CurrentPage()->m_nTargetPort = 5121;
    // The result arrives at the details panel, which has to pass it on to the browser. The browser
    // is deleted within this call, so the checks go through the app and the life pointer.
    l_pDetails->OnConnectDone(3);
    EXPECT_FALSE(BrowserAlive());
    EXPECT_EQ(App().GetServerBrowserPanel(), nullptr);
    EXPECT_TRUE(IsOnTop("PRE_PLAYMOD")) << (TopPanels().empty() ? "" : TopPanels().back());
    EXPECT_EQ(App().GetPlayModuleBack(), 2);
    const std::string l_sIni = PlayerIni();
    // The joined server stood at Server0 and is now at Server1, the same move as a join from the
    // favourites makes.
    EXPECT_NE(l_sIni.find("Server1=127.0.0.1:5121"), std::string::npos) << l_sIni;
}

TEST_F(BrowserTest, ADoubleClickOnAJoinableRowConnects)
{
    Start("[History Page]\nServer0=127.0.0.1:5121\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    r_browser.SelectPage(CPanelServerBrowser::kPageHistory);
    // The row must have its answer before the click, since a row still waiting is not joinable.
    ASSERT_NO_FATAL_FAILURE(Answers(32, "Hall", "127.0.0.1", 5121, Now()));
    Driver().Run(0.1);
    ASSERT_EQ(r_browser.HistoryPage()->GetLineCount(), 1);
    CGuiMan* l_pGui = GetGuiMan();
    r_browser.HistoryPage()->SelectRow(0);
    r_browser.HistoryPage()->OnRowClicked(0);
    EXPECT_FALSE(IsOnTop("SERVER_CONNECT")) << "a single click only selects";
    // The row asks the GUI manager whether the click was a double one, so the flag is set around
    // this one call and cleared at once to keep later clicks single.
    l_pGui->m_bDoubleClick = 1;
    r_browser.HistoryPage()->OnRowClicked(0);
    l_pGui->m_bDoubleClick = 0;
    EXPECT_TRUE(IsOnTop("SERVER_CONNECT"));
}

TEST_F(BrowserTest, AFailedJoinRebuildsTheBrowseAndReconnectsTheLobby)
{
    Start("[History Page]\nServer0=127.0.0.1:5121\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    ASSERT_NO_FATAL_FAILURE(Answers(32, "Hall", "127.0.0.1", 5121, Now()));
    Driver().Run(0.1);
    // These three flags are set to the opposite of what is expected, so the checks below prove
    // that the failed join changed them.
    r_browser.m_bRestarted = 0;
    r_browser.InternetPage()->m_bLobbyStarted = 1;
    r_browser.InternetPage()->m_bListingActive = 0;
    // Result 1 is a failed join: the browser stays, takes up the browse again and lets the lobby
    // start anew.
    r_browser.OnConnectDone(1);
    ASSERT_TRUE(BrowserAlive());
    EXPECT_EQ(r_browser.m_bRestarted, 1);
    EXPECT_EQ(r_browser.InternetPage()->m_bLobbyStarted, 0);
    EXPECT_EQ(r_browser.InternetPage()->m_bListingActive, 1);
    // The rows wait again for the renewed records.
    ASSERT_EQ(r_browser.HistoryPage()->GetLineCount(), 1);
    // The row was joinable before the failure; it has to drop its link to the old record and wait.
    EXPECT_EQ(r_browser.HistoryPage()->GetRowKind(0), CPanelServerListPage::kKindWaiting);
    EXPECT_TRUE(Net().m_bListingActive);
}

TEST_F(BrowserTest, AddingAFavouriteRebuildsTheFavouritesPage)
{
    Start("[History Page]\nServer0=127.0.0.1:5121\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    ASSERT_NO_FATAL_FAILURE(Answers(32, "Hall", "127.0.0.1", 5121, Now()));
    Driver().Run(0.1);
    r_browser.SelectPage(CPanelServerBrowser::kPageHistory);
    r_browser.HistoryPage()->SelectRow(0);
    // Adds the selected row of the current page, so both the page and the row are chosen first.
    r_browser.OnAddFavorite();
    ASSERT_EQ(r_browser.FavoritesPage()->GetServerCount(), 1);
    EXPECT_EQ(std::string(r_browser.FavoritesPage()->Servers().element[0].CStr()), "127.0.0.1:5121");
    // The saved list and the visible rows are separate, and adding has to update both.
    ASSERT_EQ(r_browser.FavoritesPage()->GetLineCount(), 1);
    // Nothing selected: nothing added.
    r_browser.SelectPage(CPanelServerBrowser::kPageInternet);
    // The history row is still selected, but the internet page is current now and has no
    // selection, so the count stays at 1.
    r_browser.OnAddFavorite();
    EXPECT_EQ(r_browser.FavoritesPage()->GetServerCount(), 1);
}

TEST_F(BrowserTest, TheLobbyConnectionWritesAMissingVersionKeyAndFailureLeavesTheInternetTabs)
{
    Start("[Profile]\nPlayer Name=Tester\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    // Opening the browser must not write the key; the next call shows that the lobby connection
    // does.
    EXPECT_EQ(PlayerIni().find("ServerList Show All Versions"), std::string::npos);
    r_browser.OnLobbyConnected(CPanelServerBrowser::kResultLobbyConnected);
    EXPECT_NE(PlayerIni().find("ServerList Show All Versions=0"), std::string::npos) << PlayerIni();

    // A failed connection disables the two pages that need the lobby. The internet page was
    // current, so the browser must also move to one that still works.
    r_browser.OnLobbyConnected(0);
    EXPECT_EQ(r_browser.m_nCurrentPage, CPanelServerBrowser::kPageHistory);
    EXPECT_EQ(r_browser.m_aTabs[CPanelServerBrowser::kPageInternet].IsEnabled(), 0);
    EXPECT_EQ(r_browser.m_aTabs[CPanelServerBrowser::kPageChat].IsEnabled(), 0);
    EXPECT_EQ(r_browser.m_aTabs[CPanelServerBrowser::kPageHistory].IsEnabled(), 1);
}

TEST_F(BrowserTest, QuickFilterStatesOtherThanZeroAndOneAreWrittenAsOne)
{
    Start();
    CPanelServerBrowser& r_browser = OpenBrowser();
    // The value 2 stands for a state other than off and on; the three boxes cover 2, 1 and 0,
    // which are written as 1, 1 and 0.
    r_browser.InternetPage()->m_hideLocal.m_bChecked = 2;
    r_browser.InternetPage()->m_hidePasswords.m_bChecked = 1;
    r_browser.InternetPage()->m_hideServer.m_bChecked = 0;
    // The filters are written as the browser goes, so the ini is read after this.
    CloseBrowser();
    const std::string l_sIni = PlayerIni();
    EXPECT_NE(l_sIni.find("ServerList Hide Local Vault=1"), std::string::npos) << l_sIni;
    EXPECT_NE(l_sIni.find("ServerList Hide Passworded=1"), std::string::npos) << l_sIni;
    EXPECT_NE(l_sIni.find("ServerList Hide Server Vault=0"), std::string::npos) << l_sIni;
}

TEST_F(BrowserTest, GameRoomsAndPvpTexts)
{
    Start("[Profile]\nGroup Room=9\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    // With no rooms listed the answer is 0, but the saved 9 must not be overwritten by asking: it
    // is needed once room 9 arrives.
    EXPECT_EQ(r_browser.GetGameRoom(), 0);
    // Room 4 arrives first and must not replace the saved choice for good, or the next check would
    // give 4.
    r_browser.AddGameRoom(4, 53185);
    r_browser.AddGameRoom(9, 53184);
    EXPECT_EQ(r_browser.GetGameRoom(), 9);
    ASSERT_EQ(r_browser.InternetPage()->m_roomList.m_rowValues.num, 2);
    // The rows keep the order of arrival, so room 4 is row 0 and room 9 is row 1, the selected
    // one.
    EXPECT_EQ(r_browser.InternetPage()->m_roomList.m_rowValues.element[1], 9);
    EXPECT_EQ(r_browser.InternetPage()->m_roomList.m_nSelectedRow, 1);
    // A room no longer listed: the first listed becomes the current one.
    r_browser.m_nGameRoom = 12;
    // This getter also writes: when the current room is not in the list it stores the first listed
    // one, as the next check shows.
    EXPECT_EQ(r_browser.GetGameRoom(), 4);
    EXPECT_EQ(r_browser.m_nGameRoom, 4);

    // The text numbers run downwards as the setting rises: 0 gives 53185, 1 gives 53184, 2 gives
    // 53183. Setting 3 has a fixed text, and values outside 0 to 3 on either side give an empty
    // one.
    const std::pair<int32_t, std::string> l_pvp[] = {{0, TlkText(53185)}, {1, TlkText(53184)}, {2, TlkText(53183)},
                                                     {3, CPanelServerBrowser::kPvpThree}, {4, ""}, {-1, ""}};
    for (const auto& r_case : l_pvp) {
        EXPECT_EQ(std::string(CPanelServerBrowser::GetPvpText(r_case.first).CStr()), r_case.second) << r_case.first;
    }
}

}  // namespace browser_test

namespace browser_test {

TEST_F(BrowserTest, CancelStopsTheBrowseAndBringsTheMultiplayerMenuBack)
{
    Start("[History Page]\nServer0=127.0.0.1:5121\n");
    OpenBrowser();
    ASSERT_TRUE(Net().m_bListingActive);
    // The browser deletes itself inside this call, so what follows asks the app, the network layer
    // and the life pointer.
    m_pBrowser->OnCancel();
    EXPECT_FALSE(BrowserAlive());
    EXPECT_FALSE(Net().m_bListingActive);
    EXPECT_TRUE(IsOnTop("PRE_MULTIPLAYER")) << (TopPanels().empty() ? "" : TopPanels().back());
    EXPECT_EQ(App().GetServerBrowserPanel(), nullptr);
}

TEST_F(BrowserTest, TheTalkTableLanguageWithoutBuddiesDisablesTheBuddyTab)
{
    Start();
    OpenBrowser();
    // The unchanged language is checked first, so the later 0 can be put down to the language id.
    EXPECT_EQ(m_pBrowser->m_aTabs[CPanelServerBrowser::kPageBuddies].IsEnabled(), 1);
    CloseBrowser();
    ASSERT_NE(g_pTlkTable->m_pTlkFile[0], nullptr);
    // The talk table is global and outlives the browser, so the id is kept and put back at the end
    // for the tests that follow.
    const uint32_t l_nLanguage = g_pTlkTable->m_pTlkFile[0]->m_nLanguageId;
    // The tab is set up while the browser opens, so the id has to change between the close and the
    // next open.
    g_pTlkTable->m_pTlkFile[0]->m_nLanguageId = CPanelServerBrowser::kLanguageWithoutBuddies;
    OpenBrowser();
    EXPECT_EQ(m_pBrowser->m_aTabs[CPanelServerBrowser::kPageBuddies].IsEnabled(), 0);
    g_pTlkTable->m_pTlkFile[0]->m_nLanguageId = l_nLanguage;
}

}  // namespace browser_test

namespace browser_test {

// The caption colour of a tab as its text object draws it.
std::string CaptionColour(const CGuiBrowserTab& a_tab)
{
    const LumTextColor& r_colour = a_tab.m_caption.GetString()->GetColorEntry(0);
    // std::to_string prints a float with six decimals, which is why the expected colours below are
    // written as 1.000000 and 0.500000.
    return std::to_string(r_colour.r) + " " + std::to_string(r_colour.g) + " " +
           std::to_string(r_colour.b);
}

const std::string kWhite = "1.000000 1.000000 1.000000";
const std::string kGrey = "0.500000 0.500000 0.500000";

TEST_F(BrowserTest, TheTabsCarryTheLayoutsWordsInWhiteAndTheUnusableOnesGreyed)
{
    Start();
    CPanelServerBrowser& r_browser = OpenBrowser();
    // The order must match the page numbers, because the loop uses the same index for word and
    // tab.
    const char* l_apWords[CPanelServerBrowser::kTabs] = {"Internet", "Chat", "History", "Favorites", "Buddies"};
    for (int32_t i = 0; i < CPanelServerBrowser::kTabs; ++i) {
        // Looks for the word inside the caption, so further text around it does not matter.
        EXPECT_NE(std::string(r_browser.m_aTabs[i].m_caption.GetAllText().CStr()).find(l_apWords[i]), std::string::npos)
            << "tab" << i;
        EXPECT_EQ(CaptionColour(r_browser.m_aTabs[i]), kWhite) << "tab" << i;
    }
    r_browser.OnLobbyConnected(CPanelLobbyConnect::kResultGaveUp);
    EXPECT_EQ(CaptionColour(r_browser.m_aTabs[CPanelServerBrowser::kPageInternet]), kGrey);
    EXPECT_EQ(CaptionColour(r_browser.m_aTabs[CPanelServerBrowser::kPageChat]), kGrey);
    EXPECT_EQ(CaptionColour(r_browser.m_aTabs[CPanelServerBrowser::kPageHistory]), kWhite);
    // The chat page cannot be reached through its tab now, but its box still has to say why it is
    // silent.
    EXPECT_STREQ(r_browser.LobbyChat()->m_chatBox.GetText().CStr(), CPanelServerBrowser::kNotConnected);

    CloseBrowser();
    const uint32_t l_nLanguage = g_pTlkTable->m_pTlkFile[0]->m_nLanguageId;
    g_pTlkTable->m_pTlkFile[0]->m_nLanguageId = CPanelServerBrowser::kLanguageWithoutBuddies;
    OpenBrowser();
    // Put back right after opening: the caption got its colour while the browser was built and
    // stays grey.
    g_pTlkTable->m_pTlkFile[0]->m_nLanguageId = l_nLanguage;
    EXPECT_EQ(CaptionColour(m_pBrowser->m_aTabs[CPanelServerBrowser::kPageBuddies]), kGrey);
}

// A tab to switch to and the list page that must be current afterwards; the two differ for the
// chat, which is shown without becoming the current list page.
struct TabCase {
    const char* m_pName;
    int32_t m_nTab;
    // The current list page after the switch, from the history page.
    int32_t m_nCurrent;
};

void PrintTo(const TabCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class BrowserTabTest : public BrowserTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(BrowserTabTest, ATabShowsItsPage)
{
    Start();
    CPanelServerBrowser& r_browser = OpenBrowser();
    // Starting from the history makes the chat case telling: the current page must still be the
    // history and not the default internet page.
    r_browser.SelectPage(CPanelServerBrowser::kPageHistory);
    r_browser.SelectPage(GetParam().m_nTab);
    // Listed in the order of the page numbers, so the tab's number picks the page expected to be
    // shown.
    const CGuiObject* l_apPages[] = {r_browser.InternetPage(), r_browser.LobbyChat(), r_browser.HistoryPage(),
                                     r_browser.FavoritesPage(), r_browser.BuddyPage()};
    ASSERT_NE(l_apPages[GetParam().m_nTab], nullptr);
    EXPECT_EQ(r_browser.GetShownPage(), l_apPages[GetParam().m_nTab]);
    EXPECT_EQ(r_browser.m_nCurrentPage, GetParam().m_nCurrent);
    EXPECT_EQ(r_browser.m_aTabs[GetParam().m_nTab].IsChecked(), 1);
}

// For the chat case the shown page is the lobby chat while m_nCurrentPage stays at the history; in
// the other four both move together.
INSTANTIATE_TEST_SUITE_P(Tabs, BrowserTabTest,
                         ::testing::Values(TabCase{"internet", CPanelServerBrowser::kPageInternet,
                                                   CPanelServerBrowser::kPageInternet},
                                           TabCase{"chat_keeps_the_list_page", CPanelServerBrowser::kPageChat,
                                                   CPanelServerBrowser::kPageHistory},
                                           TabCase{"history", CPanelServerBrowser::kPageHistory,
                                                   CPanelServerBrowser::kPageHistory},
                                           TabCase{"favorites", CPanelServerBrowser::kPageFavorites,
                                                   CPanelServerBrowser::kPageFavorites},
                                           TabCase{"buddies", CPanelServerBrowser::kPageBuddies,
                                                   CPanelServerBrowser::kPageBuddies}),
                         [](const ::testing::TestParamInfo<TabCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(BrowserTest, TheChatPageCarriesTheBrowsersRoomsAndButtons)
{
    Start("[Profile]\nGroup Room=9\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    ASSERT_EQ(r_browser.GetPage(CPanelServerBrowser::kPageChat), r_browser.LobbyChat());
    CPanelLobbyChat& r_chat = *r_browser.LobbyChat();
    EXPECT_TRUE(r_chat.m_chatBox.IsReadOnly()) << "nothing to say before the lobby stands";
    // Leaves a line in the chat before any room is known, to see which room's arrival clears it.
    r_chat.OnChatEvent(99, "", "old line");
    r_browser.AddGameRoom(4, 53185);
    // Room 4 is not the saved room 9, so its arrival leaves the history alone.
    ASSERT_EQ(r_chat.GetHistory().size(), 1u);
    r_browser.AddGameRoom(9, 53184);
    // Both pages have their own room list, and the browser has to move the selection in each.
    EXPECT_EQ(r_chat.m_roomList.m_nSelectedRow, 1);
    EXPECT_EQ(r_browser.InternetPage()->m_roomList.m_nSelectedRow, 1);
    EXPECT_TRUE(r_chat.GetHistory().empty()) << "the current room arrived: its history starts empty";

    // The buddy button asks the browser to report the answer.
    r_chat.AddPlayer("Zed");
    // The buddy button works on the selected player, so the row is chosen by hand first.
    r_chat.m_playerList.m_nSelectedRow = 0;
    r_chat.OnBuddy();
    EXPECT_EQ(r_browser.m_bShowBuddyMessages, 1);

    // The chat's direct-connect and cancel are the browser's.
    r_chat.m_directConnectButton.m_click();
    EXPECT_NE(r_browser.DirectConnect(), nullptr);
    // Deletes the browser together with its chat page, so neither r_browser nor r_chat may be used
    // from here on.
    r_chat.m_cancelButton.m_click();
    EXPECT_FALSE(BrowserAlive());
    EXPECT_TRUE(IsOnTop("PRE_MULTIPLAYER")) << (TopPanels().empty() ? "" : TopPanels().back());
}

TEST_F(BrowserTest, DirectConnectOpensOnTopAndItsCloseRebuildsTheBrowse)
{
    Start("[History Page]\nServer0=127.0.0.1:5121\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    // Cleared here so that the 1 checked after the close can be put down to the close.
    r_browser.m_bRestarted = 0;
    r_browser.InternetPage()->m_directConnectButton.m_click();
    ASSERT_NE(r_browser.DirectConnect(), nullptr);
    EXPECT_TRUE(IsOnTop("DIRECTCONNECT")) << (TopPanels().empty() ? "" : TopPanels().back());
    // An address it reaches joins the history once.
    r_browser.DirectConnect()->OnConnected(CTavString("127.0.0.9:5200"));
    // Reporting the same address twice must add it once: one server from the ini and one new one
    // make 2.
    r_browser.DirectConnect()->OnConnected(CTavString("127.0.0.9:5200"));
    ASSERT_EQ(r_browser.HistoryPage()->GetServerCount(), 2);
    EXPECT_EQ(std::string(r_browser.HistoryPage()->Servers().element[1].CStr()), "127.0.0.9:5200");
    // Closing must clear the browser's pointer to the panel as well as renew the browse.
    r_browser.DirectConnect()->OnClose5();
    EXPECT_EQ(r_browser.DirectConnect(), nullptr);
    EXPECT_EQ(r_browser.m_bRestarted, 1);
    EXPECT_TRUE(Net().m_bListingActive);
    CloseBrowser();

    // A start with "+connect" opens it at once.
    CPanelDirectConnect::CommandLineRequest() = 1;
    OpenBrowser();
    EXPECT_NE(m_pBrowser->DirectConnect(), nullptr);
    CPanelDirectConnect::CommandLineRequest() = 0;
}

TEST_F(BrowserTest, TheDetailsPanelFollowsTheRecordOfTheSelectedRow)
{
    Start("[History Page]\nServer0=127.0.0.1:5121\n");
    CPanelServerBrowser& r_browser = OpenBrowser();
    r_browser.SelectPage(CPanelServerBrowser::kPageHistory);
    // No row selected: no details.
    r_browser.OnServerDetails();
    EXPECT_EQ(r_browser.Details(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Answers(32, "Hall", "127.0.0.1", 5121, Now()));
    Driver().Run(0.1);
    r_browser.HistoryPage()->SelectRow(0);
    // Goes through the page's button to check that it is wired to the same action as the direct
    // call above.
    r_browser.HistoryPage()->m_detailsButton.m_click();
    ASSERT_NE(r_browser.Details(), nullptr);

    CNetworkServerEntry& r_record = Net().m_aServerEntries[32];
    r_record.m_pDetails->m_sServerDescription = CTavString("A quiet hall");
    r_record.m_pDetails->m_sModuleDescription = CTavString("The demo");
    r_record.m_pDetails->m_sBuildText = CTavString("8109");
    // Tells the browser that the details have arrived, so it is set after the texts are in place.
    r_record.m_bDetailsReceived = true;
    Driver().Run(0.1);
    // The browser clears the mark when it takes the details over, so later details can be noticed
    // in turn.
    EXPECT_FALSE(r_record.m_bDetailsReceived);
    ASSERT_NE(r_browser.Details(), nullptr);
    EXPECT_NE(std::string(r_browser.Details()->m_description.GetText().CStr()).find("A quiet hall"), std::string::npos)
        << r_browser.Details()->m_description.GetText().CStr();

    // The record goes (the browse stopped): the details close.
    App().GetNetworkLayer()->StopServerListing();
    Driver().Run(0.1);
    EXPECT_EQ(r_browser.Details(), nullptr);
    EXPECT_FALSE(IsOnTop("SRV_SRVDETAILS"));
}

TEST_F(BrowserTest, TheBuddyPagesDetailsFollowItsBuddysServerAndItsDirectConnectOpens)
{
    Start();
    CPanelServerBrowser& r_browser = OpenBrowser();
    r_browser.SelectPage(CPanelServerBrowser::kPageBuddies);
    ASSERT_EQ(r_browser.CurrentPage(), r_browser.BuddyPage());
    CPanelBuddyPage& r_buddies = *r_browser.BuddyPage();
    // Bob plays on 127.0.0.5:5121 (address bytes in memory order).
    r_buddies.AddBuddyRow(CTavString("Bob"), 0x0500007Fu, 5121);
    ASSERT_NO_FATAL_FAILURE(Answers(96, "Hall", "127.0.0.5", 5121, Now()));
    Driver().Run(0.1);
    // The buddy's row finds its record by the address and port of the server, not by the buddy's
    // name.
    ASSERT_EQ(r_buddies.GetRow(0)->m_nRecordIndex, 96);
    r_buddies.SelectRow(0);
    r_buddies.m_detailsButton.m_click();
    ASSERT_NE(r_browser.Details(), nullptr);
    EXPECT_TRUE(IsOnTop("SRV_SRVDETAILS")) << (TopPanels().empty() ? "" : TopPanels().back());

    CNetworkServerEntry& r_record = Net().m_aServerEntries[96];
    r_record.m_pDetails->m_sServerDescription = CTavString("Bob's hall");
    // The details follow the record of the buddy page's selected row in the same way as for the
    // history page.
    r_record.m_bDetailsReceived = true;
    Driver().Run(0.1);
    ASSERT_NE(r_browser.Details(), nullptr);
    EXPECT_NE(std::string(r_browser.Details()->m_description.GetText().CStr()).find("Bob's hall"), std::string::npos)
        << r_browser.Details()->m_description.GetText().CStr();
    // Closed from its own side, the panel must still be forgotten by the browser, or the pointer
    // would be left dangling.
    r_browser.Details()->CloseOnTop(0);
    EXPECT_EQ(r_browser.Details(), nullptr);

    r_buddies.m_directConnectButton.m_click();
    ASSERT_NE(r_browser.DirectConnect(), nullptr);
    EXPECT_TRUE(IsOnTop("DIRECTCONNECT")) << (TopPanels().empty() ? "" : TopPanels().back());
}

}  // namespace browser_test
