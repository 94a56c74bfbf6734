// The server browser's buddy steps on the demo installation: the buddy list asked for in the first
// frame, its arrival rebuilding the buddy page and restarting the browse with the buddies'
// addresses, the buddy group's answers into the page, the staleness check, adding a buddy (never
// oneself), favourites and joins from the buddy page. The master server is a fake on a loopback
// port; the servers' answers are written into the browse records as the listing code fills them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientmultiplayer/panelbuddypage.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "guitoolkit/panelmessage.h"
#include "lumarin/safepointer.h"
#include "loginfixture.h"
#include "net/networklayer.h"
#include "tavbase/tlktable.h"

namespace mplogin_test {
namespace {

class BuddyBrowserTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        Start("[Profile]\nPlayer Name=Ann\n");
        App().ReadPlayerName();
        GoOnline();
        m_pBrowser = new CPanelServerBrowser();
        m_browserLife.Assign(&m_pBrowser->m_life);
        m_pBrowser->OpenOnTop();
    }
    void TearDown() override
    {
        if (m_browserLife.Get() != nullptr) {
            delete m_pBrowser;
        }
        LoginTest::TearDown();
    }
    CPanelServerBrowser& Browser() { return *m_pBrowser; }
    CPanelBuddyPage& Buddies() { return *m_pBrowser->BuddyPage(); }
    CNetworkLayerInternal& Net() { return *App().GetNetworkLayer()->GetInternal(); }
    uint32_t Now() { return static_cast<uint32_t>(Driver().Clock().m_nValue / 1000); }
    bool SentToMaster(const std::string& a_sId)
    {
        return Driver().RunUntil(
            [&] {
                m_master.Pump();
                for (const auto& l_datagram : m_master.received) {
                    if (l_datagram.bytes.compare(0, 4, a_sId) == 0) {
                        return true;
                    }
                }
                return false;
            },
            0.5);
    }
    void ForgetMasterRequests()
    {
        m_master.Pump();
        m_master.received.clear();
    }
    // The list as the master server sends it: each buddy's server address and port.
    void BuddyListArrives(uint16_t a_nStatus, const std::vector<std::pair<std::string, std::string>>& a_buddies)
    {
        std::string l_sBytes = "VMBF" + Le16(a_nStatus) + Le16(static_cast<uint32_t>(a_buddies.size()));
        for (const auto& r_buddy : a_buddies) {
            l_sBytes += Text(r_buddy.first) + r_buddy.second;
        }
        Feed(l_sBytes);
        Driver().Run(0.1);
    }
    // Record a_nIndex as the listing leaves it after the server's answer.
    void RecordAnswers(int32_t a_nIndex, const char* a_pName, const char* a_pHost, int32_t a_nPort,
                       uint32_t a_nLastSeen)
    {
        ASSERT_NE(Net().m_aServerEntries, nullptr);
        ASSERT_LT(static_cast<uint32_t>(a_nIndex), Net().m_nTotalEntries);
        CNetworkServerEntry& r_entry = Net().m_aServerEntries[a_nIndex];
        r_entry.m_nReceiveAddressId = 9000 + a_nIndex;
        r_entry.m_nSendAddressId = 9000 + a_nIndex;
        r_entry.m_sServerName = CTavString(a_pName);
        r_entry.m_nPort = a_nPort;
        r_entry.m_sAddressText = CTavString(a_pHost);
        r_entry.m_nPingSum = 40;
        r_entry.m_nPingSamples = 2;
        r_entry.m_nLastSeen = a_nLastSeen;
        if (r_entry.m_pDetails == nullptr) {
            r_entry.m_pDetails = std::make_unique<CNetworkServerDetails>();
        }
        r_entry.m_pDetails->m_sModuleName = CTavString("Demo");
        r_entry.m_pDetails->m_nPlayers = 2;
        r_entry.m_pDetails->m_nMaxPlayers = 6;
        r_entry.m_bChanged = true;
    }
    std::string BuddyLine(int32_t a_nColumn, int32_t a_nRow) { return Buddies().GetLine(a_nColumn, a_nRow).CStr(); }

    CPanelServerBrowser* m_pBrowser = nullptr;
    SafePointer<CGuiObjectLife> m_browserLife;
};

// 127.0.0.5:5121 as the master server sends it (address bytes in order, then the port).
const std::string kBuddyServer = std::string("\x7f\x00\x00\x05", 4) + std::string("\x01\x14", 2);
const std::string kNoServer = std::string(6, '\0');

TEST_F(BuddyBrowserTest, TheBuddyListArrivesOnThePageAndTheBrowseQueriesItsBuddies)
{
    ASSERT_NE(Browser().BuddyPage(), nullptr) << "made with the other pages";
    EXPECT_TRUE(SentToMaster("VMBE")) << "the first frame asks for the list";
    BuddyListArrives(0, {{"Bob", kBuddyServer}, {"Cy", kBuddyServer}, {"Dee", kNoServer}});
    ASSERT_EQ(Buddies().GetLineCount(), 3);
    EXPECT_EQ(Services().GetFlags() & kMasterFlagBuddy, 0u);
    EXPECT_EQ(Browser().m_bRestarted, 1);
    // The browse was started again with the buddies' addresses as the buddy group.
    ASSERT_TRUE(Net().m_bListingActive);
    EXPECT_EQ(Net().m_aAddressListCount[2], 3);
    EXPECT_EQ(Net().m_aAddressLists[2], Buddies().Addresses().element);
    EXPECT_EQ(std::string(Net().m_aAddressLists[2][0].CStr()), "127.0.0.5:5121");

    Browser().SelectPage(CPanelServerBrowser::kPageBuddies);
    EXPECT_EQ(Browser().CurrentPage(), Browser().BuddyPage());
    EXPECT_EQ(Browser().m_nCurrentPage, CPanelServerBrowser::kPageBuddies);

    // The server of two buddies answers one record: both rows show it.
    ASSERT_NO_FATAL_FAILURE(RecordAnswers(96, "Hall", "127.0.0.5", 5121, Now()));
    Driver().Run(0.1);
    for (int32_t l_nRow = 0; l_nRow < 3; ++l_nRow) {
        const bool l_bOnHall = BuddyLine(CPanelBuddyPage::kPlayerName, l_nRow) != "Dee";
        EXPECT_EQ(BuddyLine(CPanelBuddyPage::kServerName, l_nRow) == "Hall", l_bOnHall) << l_nRow;
        EXPECT_EQ(Buddies().GetRow(l_nRow)->m_nRecordIndex, l_bOnHall ? 96 : -1) << l_nRow;
    }
    EXPECT_EQ(BuddyLine(CPanelBuddyPage::kPlayers, 0), "2/6");
    EXPECT_EQ(BuddyLine(CPanelBuddyPage::kPing, 0), "20");
    EXPECT_FALSE(Net().m_aServerEntries[96].m_bChanged);

    // The first staleness check after the restart is skipped; the next marks the silent server.
    Net().m_aServerEntries[96].m_nLastSeen = Now() - 30000;
    Driver().Run(10.0);
    EXPECT_EQ(Buddies().GetRow(0)->m_nRecordIndex, 96);
    Driver().Run(10.0);
    for (int32_t l_nRow = 0; l_nRow < 3; ++l_nRow) {
        EXPECT_EQ(Buddies().GetRow(l_nRow)->m_nRecordIndex, -1) << l_nRow;
        EXPECT_EQ(Buddies().GetRowKind(l_nRow), CPanelServerListPage::kKindWaiting) << l_nRow;
        EXPECT_EQ(std::string(Buddies().Addresses().element[l_nRow].CStr()), "") << l_nRow;
    }
}

TEST_F(BuddyBrowserTest, AddingOneselfSendsNothingAndTheNextListTellsTheOutcome)
{
    Driver().Run(0.1);
    ForgetMasterRequests();
    Browser().OnAddBuddy();
    ASSERT_NE(Browser().BuddyPrompt(), nullptr);
    EXPECT_EQ(Browser().BuddyPrompt()->m_nStrRef, CPanelServerBrowser::kTextBuddyPrompt);
    EXPECT_EQ(Browser().m_bShowBuddyMessages, 1);
    Browser().BuddyPrompt()->m_editBox.SetText("Ann");
    Browser().BuddyPrompt()->OnOk();
    EXPECT_EQ(Browser().BuddyPrompt(), nullptr);
    EXPECT_FALSE(SentToMaster("VMBA"));

    Browser().OnAddBuddy();
    Browser().BuddyPrompt()->m_editBox.SetText("Bob");
    Browser().BuddyPrompt()->OnOk();
    ASSERT_TRUE(SentToMaster("VMBA"));
    BuddyListArrives(256, {{"Bob", kNoServer}});
    EXPECT_EQ(ShownMessage(), 3012u);
    EXPECT_EQ(Browser().m_bShowBuddyMessages, 0);
    ConfirmMessage();
    // The lists after it come quietly.
    BuddyListArrives(256, {{"Bob", kNoServer}});
    EXPECT_EQ(ShownMessage(), 0u);
}

TEST_F(BuddyBrowserTest, ABrowserClosedWithThePromptOpenTakesThePromptAlong)
{
    Browser().OnAddBuddy();
    CPanelEditPopup* l_pPrompt = Browser().BuddyPrompt();
    ASSERT_NE(l_pPrompt, nullptr);
    SafePointer<CGuiObjectLife> l_promptLife(&l_pPrompt->m_life);
    delete m_pBrowser;
    EXPECT_EQ(l_promptLife.Get(), nullptr);
    Driver().Run(0.1);
}

TEST_F(BuddyBrowserTest, OnlyABuddyOnAServerBecomesAFavouriteOrAJoin)
{
    BuddyListArrives(0, {{"Bob", kBuddyServer}, {"Dee", kNoServer}});
    Browser().SelectPage(CPanelServerBrowser::kPageBuddies);
    ASSERT_NO_FATAL_FAILURE(RecordAnswers(96, "Hall", "127.0.0.5", 5121, Now()));
    Driver().Run(0.1);
    ASSERT_EQ(BuddyLine(CPanelBuddyPage::kPlayerName, 1), "Dee");

    Buddies().SelectRow(1);
    Browser().OnAddFavorite();
    EXPECT_EQ(Browser().FavoritesPage()->GetServerCount(), 0);
    Browser().Connect();
    EXPECT_EQ(Browser().m_nJoinRecord, -1) << "a waiting buddy cannot be joined";

    Buddies().SelectRow(0);
    Browser().OnAddFavorite();
    ASSERT_EQ(Browser().FavoritesPage()->GetServerCount(), 1);
    EXPECT_EQ(std::string(Browser().FavoritesPage()->Servers().element[0].CStr()), "127.0.0.5:5121");
}

// Pressed on the browser, where the shown page's controls hang (the names only the buddy page has).
TEST_F(BuddyBrowserTest, TheBuddyPagesControlsReachTheirActions)
{
    BuddyListArrives(0, {{"Bob", kBuddyServer}, {"Dee", kNoServer}});
    // The internet page's lobby connection finds no lobby here; its retry question, on top of the
    // browser, is declined first.
    ASSERT_TRUE(Driver().RunUntil([&] { return Panel<CPanelOkCancel>("OKCANCELPANEL") != nullptr; }, 5.0));
    Panel<CPanelOkCancel>("OKCANCELPANEL")->CloseOnTopWithCancel();
    Driver().Run(0.1);
    ASSERT_EQ(Browser().LobbyConnect(), nullptr);
    Browser().SelectPage(CPanelServerBrowser::kPageBuddies);
    Driver().Run(0.1);
    ASSERT_TRUE(Driver().Press("SERVERLIST_PANEL", "AddButton"));
    ASSERT_NE(Browser().BuddyPrompt(), nullptr);
    Browser().BuddyPrompt()->OnEscape();
    EXPECT_EQ(Browser().BuddyPrompt(), nullptr);

    // The buddy name leads the sort order from the start: its button turns the direction.
    ASSERT_TRUE(Driver().Press("SERVERLIST_PANEL", "PlrNameButton"));
    EXPECT_EQ(Buddies().m_aDirections[CPanelBuddyPage::kPlayerName], 0);
    EXPECT_EQ(BuddyLine(CPanelBuddyPage::kPlayerName, 0), "Dee");
    ForgetMasterRequests();
    ASSERT_TRUE(Driver().Press("SERVERLIST_PANEL", "NeverShowBox"));
    EXPECT_TRUE(SentToMaster("VMFG"));
    EXPECT_EQ(Buddies().m_availabilityTabs.m_nSelected, CPanelBuddyPage::kNever);

    Buddies().SelectRow(0);
    ASSERT_TRUE(Driver().Press("SERVERLIST_PANEL", "RemoveButton"));
    EXPECT_TRUE(SentToMaster("VMBC"));
    EXPECT_EQ(Buddies().GetLineCount(), 1);
}

}  // namespace
}  // namespace mplogin_test
