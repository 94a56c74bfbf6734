// The LAN server list on the demo installation. The network layer's browse runs for real; the
// answers of the servers are written into its records as its listing code fills them, so that
// each case decides who answers when, and the sweeps run on the driver's still clock.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/paneldirectconnect.h"
#include "clientmultiplayer/panellanserverlist.h"
#include "clientmultiplayer/panelplayerpassword.h"
#include "clientmultiplayer/panelserverdetails.h"
#include "net/networklayer.h"
#include "net/tavapp.h"
#include "tavbase/tlktable.h"
#include "testsupport/multiplayerfixture.h"

namespace lan_list_test {

using qdv::test::MultiplayerTest;

// The expected texts come from the same table the panels read, so the tests do not depend on the
// language of the installation. The table has to be loaded, which means calling this after Start.
std::string TlkText(uint32_t a_nStrRef)
{
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef).CStr();
}

// The defaults describe a server without password or expansion needs. Tests fill the fields by
// position, so their order matters: in Answer{"Vault", "Demo", 1, 0, 6, 1} the last 1 is the
// password flag.
struct Answer {
    std::string m_sName = "Server";
    std::string m_sModule = "Demo";
    int32_t m_nProtocol = 1;
    uint8_t m_nPlayers = 0;
    uint8_t m_nMaxPlayers = 6;
    int32_t m_bPassword = 0;
    uint8_t m_nPvp = 1;
    uint8_t m_nExpansions = 0;
    // The list shows the sum divided by the count: 30 over 3 reads 10. A count of 0 reads -1.
    uint32_t m_nPingSum = 0;
    uint32_t m_nPingCount = 0;
};

// The list under test can be destroyed by its own actions, such as a cancel or a successful join,
// so the fixture follows its life through a safe pointer beside the plain one.
class LanListTest : public MultiplayerTest {
protected:
    void TearDown() override
    {
        // A list that has already gone must not be deleted a second time, and m_pList alone cannot
        // tell, since it keeps its old value.
        if (m_listAlive.Get() != nullptr) {
            delete m_pList;
        }
        MultiplayerTest::TearDown();
    }
    CPanelLanServerList& OpenList()
    {
        m_pList = new CPanelLanServerList();
        // Tied to the list before it is opened, so that its end is noticed from the start.
        m_listAlive.Assign(&m_pList->m_life);
        return OpenRecorded(m_pList);
    }
    bool ListAlive() const { return m_listAlive.Get() != nullptr; }
    CNetworkLayerInternal& Net() { return *App().GetNetworkLayer()->GetInternal(); }
    // Record a_nIndex as the listing leaves it after a server's answer.
    void Answers(int32_t a_nIndex, const Answer& a_answer)
    {
        // A failing ASSERT leaves only this function and not the test that called it. That is why
        // the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(Net().m_aServerEntries, nullptr);
        // The cast turns a negative index into a very large number, so this one comparison rejects
        // both ends.
        ASSERT_LT(static_cast<uint32_t>(a_nIndex), Net().m_nTotalEntries);
        CNetworkServerEntry& r_entry = Net().m_aServerEntries[a_nIndex];
        // Each index gets its own id, so two answers never look like one server, and answering
        // again with the same index refreshes the same server.
        r_entry.m_nReceiveAddressId = 9000 + a_nIndex;
        r_entry.m_nSendAddressId = 9000 + a_nIndex;
        r_entry.m_sServerName = CTavString(a_answer.m_sName.c_str());
        r_entry.m_nProtocol = a_answer.m_nProtocol;
        r_entry.m_nPort = 5121 + a_nIndex;
        r_entry.m_sAddressText = CTavString(("10.0.0." + std::to_string(a_nIndex + 1)).c_str());
        r_entry.m_nPingSum = a_answer.m_nPingSum;
        r_entry.m_nPingSamples = a_answer.m_nPingCount;
        // Existing details are reused, so a repeated answer keeps the fields that are not written
        // here, such as the build text.
        if (r_entry.m_pDetails == nullptr) {
            r_entry.m_pDetails = std::make_unique<CNetworkServerDetails>();
        }
        CNetworkServerDetails& r_info = *r_entry.m_pDetails;
        r_info.m_sModuleName = CTavString(a_answer.m_sModule.c_str());
        r_info.m_nPlayers = a_answer.m_nPlayers;
        r_info.m_nMaxPlayers = a_answer.m_nMaxPlayers;
        r_info.m_nMinLevel = 1;
        r_info.m_nMaxLevel = 20;
        r_info.m_bPasswordRequired = a_answer.m_bPassword;
        r_info.m_nPVPSetting = a_answer.m_nPvp;
        r_info.m_nRequiredExpansions = a_answer.m_nExpansions;
        // This marks the record as news for the list, which picks it up during the next driver run
        // and clears the flag.
        r_entry.m_bChanged = true;
    }
    // This reads through the plain pointer, so it may be called only while ListAlive holds.
    std::string Line(int32_t a_nColumn, int32_t a_nRow) const { return m_pList->GetLine(a_nColumn, a_nRow).CStr(); }

    CPanelLanServerList* m_pList = nullptr;
    SafePointer<CGuiObjectLife> m_listAlive;
};

TEST_F(LanListTest, TheFirstServerFoundIsSelectedAndLaterOnesKeepTheSelection)
{
    Start();
    CPanelLanServerList& r_list = OpenList();
    EXPECT_TRUE(CPanelLanServerList::IsBrowseRunning());
    // The last four values are the PvP setting 2, no expansions, and a ping sum of 30 over 3
    // samples, which the checks find again as a text and as "10".
    ASSERT_NO_FATAL_FAILURE(Answers(0, Answer{"Hall", "Demo", 1, 0, 6, 0, 2, 0, 30, 3}));
    // The list takes in records only while the driver runs. A step of 0.1 is enough for that and
    // stays far from the 10.0 that brings a sweep.
    Driver().Run(0.1);
    ASSERT_EQ(r_list.GetLineCount(), 1);
    EXPECT_EQ(Line(CPanelServerListPage::kName, 0), "Hall");
    EXPECT_EQ(Line(CPanelServerListPage::kModule, 0), "Demo");
    EXPECT_EQ(Line(CPanelServerListPage::kPlayers, 0), "0/6");
    EXPECT_EQ(Line(CPanelServerListPage::kPing, 0), "10");
    EXPECT_EQ(Line(CPanelServerListPage::kPvp, 0), TlkText(53183));
    EXPECT_EQ(r_list.GetSelectedRow(), 0);
    EXPECT_EQ(r_list.GetSelectedRecordIndex(), 0);
    EXPECT_EQ(r_list.GetSelectedPort(), 5121);
    EXPECT_EQ(std::string(r_list.GetSelectedAddress().CStr()), "10.0.0.1");
    // The list has taken the news, so the same answer does not count again in a later period.
    EXPECT_FALSE(Net().m_aServerEntries[0].m_bChanged);

    // A server over IPX says so after its name; without pings its ping reads -1.
    ASSERT_NO_FATAL_FAILURE(Answers(1, Answer{"Attic", "Demo", 2}));
    Driver().Run(0.1);
    ASSERT_EQ(r_list.GetLineCount(), 2);
    EXPECT_EQ(std::string(r_list.GetSelectedName().CStr()), "Hall");
    // The place of the new row is not fixed here, so it is found as the one that is not Hall. For
    // the same reason the selection is checked by name and not by row.
    const int32_t l_nAttic = Line(CPanelServerListPage::kName, 0) == "Hall" ? 1 : 0;
    EXPECT_EQ(Line(CPanelServerListPage::kName, l_nAttic), "Attic " + TlkText(CPanelLanServerList::kTextIpx));
    EXPECT_EQ(Line(CPanelServerListPage::kPing, l_nAttic), "-1");
}

// A text number other than 0 is looked up in the table; with 0 the fixed text is expected as it
// stands.
struct PvpCase {
    int32_t m_nValue;
    uint32_t m_nText;
    const char* m_pFixed;
};

// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of PvpCase. Otherwise failures would show the raw bytes of the case.
void PrintTo(const PvpCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << "PvP " << a_case.m_nValue;
}

// The parameter interface is mixed into the existing fixture, because the texts need the started
// installation.
class LanPvpTest : public LanListTest, public ::testing::WithParamInterface<PvpCase> {};

TEST_P(LanPvpTest, ThePvpSettingNamesItsText)
{
    Start();
    const PvpCase& r_case = GetParam();
    const std::string l_sExpected = r_case.m_nText != 0 ? TlkText(r_case.m_nText) : r_case.m_pFixed;
    EXPECT_EQ(std::string(CPanelLanServerList::GetPvpText(r_case.m_nValue).CStr()), l_sExpected);
}

// The numbers run against each other: 0 to 2 map to 53185 down to 53183. 3 has a fixed text, and 7
// and -1 stand for values outside the range, which give an empty text.
INSTANTIATE_TEST_SUITE_P(Settings, LanPvpTest,
                         ::testing::Values(PvpCase{0, 53185, ""}, PvpCase{1, 53184, ""}, PvpCase{2, 53183, ""},
                                           PvpCase{3, 0, CPanelLanServerList::kPvpThree}, PvpCase{7, 0, ""},
                                           PvpCase{-1, 0, ""}),
                         [](const ::testing::TestParamInfo<PvpCase>& a_info) {
                             // Test names may hold only letters, digits and underscores, so a
                             // minus sign is not allowed. Adding 1 makes -1 into Value0 and 7 into
                             // Value8, and keeps the names distinct.
                             return "Value" + std::to_string(a_info.param.m_nValue + 1);
                         });

// A sweep removes the servers that gave no answer since the previous one. The first sweep after a
// start is spared, since its period may have been too short for everyone to answer.
TEST_F(LanListTest, AServerThatStopsAnsweringSurvivesTheFirstSweepAndGoesAtTheSecond)
{
    Start();
    CPanelLanServerList& r_list = OpenList();
    ASSERT_NO_FATAL_FAILURE(Answers(0, Answer{"Quiet"}));
    ASSERT_NO_FATAL_FAILURE(Answers(1, Answer{"Loud"}));
    Driver().Run(0.1);
    ASSERT_EQ(r_list.GetLineCount(), 2);
    // The first sweep after the start removes nothing, whoever answered.
    Driver().Run(10.0);
    EXPECT_EQ(r_list.GetLineCount(), 2);
    // The flag marks the spared sweep, which clears it. From here on a silent server is removed.
    EXPECT_EQ(r_list.m_bRestarted, 0);
    // Only the loud one answers in the second period.
    ASSERT_NO_FATAL_FAILURE(Answers(1, Answer{"Loud"}));
    Driver().Run(10.0);
    ASSERT_EQ(r_list.GetLineCount(), 1);
    EXPECT_EQ(Line(CPanelServerListPage::kName, 0), "Loud");
    // The row data goes along with the visible line; otherwise line and row numbers would drift
    // apart.
    EXPECT_EQ(r_list.m_rows.Num(), 1);

    // Refresh empties the list and the first sweep after it removes nothing again.
    r_list.Refresh();
    EXPECT_EQ(r_list.GetLineCount(), 0);
    EXPECT_EQ(r_list.m_bRestarted, 1);
    EXPECT_TRUE(CPanelLanServerList::IsBrowseRunning());
}

// The password prompt sits between the list and the connect panel, so the data goes from the
// selected row through the prompt to that panel. One pass fails and one succeeds, on the same
// list.
TEST_F(LanListTest, ConnectAsksForThePasswordAndAFailedJoinRestartsTheSearch)
{
    Start();
    CPanelLanServerList& r_list = OpenList();
    ASSERT_NO_FATAL_FAILURE(Answers(0, Answer{"Vault", "Demo", 1, 0, 6, 1}));
    Driver().Run(0.1);
    ASSERT_EQ(r_list.GetSelectedRow(), 0);
    EXPECT_EQ(r_list.GetRowKind(0), CPanelServerListPage::kKindPassword);
    ASSERT_TRUE(Driver().Press("SERVERLIST_LAN", "ConnectButton"));
    ASSERT_TRUE(IsOnTop("PLAYERPASSWORD"));
    CPanelPlayerPassword* l_pPrompt = r_list.PasswordPrompt();
    ASSERT_NE(l_pPrompt, nullptr);
    // The text has to be in the box before OnOk, which passes it on to the connect panel.
    l_pPrompt->m_passwordBox.SetText(CTavString("wrong"));
    l_pPrompt->OnOk();
    ASSERT_TRUE(IsOnTop("SERVER_CONNECT"));
    // The check before this makes sure the panel exists, so the cast pointer can be used without a
    // test for null.
    auto* l_pConnect = static_cast<CPanelServerConnect*>(Driver().FindPanel("SERVER_CONNECT"));
    EXPECT_EQ(std::string(l_pConnect->m_sPassword.CStr()), "wrong");
    EXPECT_EQ(std::string(l_pConnect->m_sAddress.CStr()), "10.0.0.1");
    EXPECT_EQ(l_pConnect->m_nPort, 5121);
    // The server refused the password and the player gave up: the list starts the search again.
    l_pConnect->OnCancel();
    // This stops the test if the list has gone, because the checks after it read through r_list.
    ASSERT_TRUE(ListAlive());
    EXPECT_TRUE(IsOnTop("SERVERLIST_LAN"));
    EXPECT_EQ(r_list.GetLineCount(), 0);
    EXPECT_EQ(r_list.m_bRestarted, 1);
    // The restarted search fills the records anew, so an index kept from the old one could mean a
    // different server.
    EXPECT_EQ(r_list.m_nChosenRecord, -1);
    EXPECT_TRUE(CPanelLanServerList::IsBrowseRunning());

    // The right one joins: character selection with Back leading here, and the list is gone.
    ASSERT_NO_FATAL_FAILURE(Answers(0, Answer{"Vault", "Demo", 1, 0, 6, 1}));
    // The restart emptied the list, so the server has to answer and be picked up again before
    // there is a selection to connect to.
    Driver().Run(0.1);
    r_list.OnConnect();
    ASSERT_NE(r_list.PasswordPrompt(), nullptr);
    r_list.PasswordPrompt()->m_passwordBox.SetText(CTavString("right"));
    r_list.PasswordPrompt()->OnOk();
    l_pConnect = static_cast<CPanelServerConnect*>(Driver().FindPanel("SERVER_CONNECT"));
    ASSERT_NE(l_pConnect, nullptr);
    l_pConnect->CloseOnTop(CPanelServerConnect::kResultConnected);
    // Closing with a result does not free the connect panel, so that is done here.
    delete l_pConnect;
    EXPECT_FALSE(ListAlive());
    // A single result: the refused attempt before it left none, since the list stayed open.
    EXPECT_EQ(m_results, (std::vector<uint32_t>{0}));
    EXPECT_EQ(App().GetPlayModuleBack(), 7);
}

TEST_F(LanListTest, AServerNeedingAMissingExpansionCannotBeJoined)
{
    Start();
    // The server will ask for 4. An installation with 1 does not meet that, and one with 7, set
    // further down, does.
    SetExpansions(1);
    CPanelLanServerList& r_list = OpenList();
    Answer l_answer;
    l_answer.m_nExpansions = 4;
    ASSERT_NO_FATAL_FAILURE(Answers(0, l_answer));
    Driver().Run(0.1);
    ASSERT_EQ(r_list.GetSelectedRow(), 0);
    // The waiting kind also serves servers that have answered but cannot be joined, so it does not
    // by itself mean that an answer is outstanding.
    EXPECT_EQ(r_list.GetRowKind(0), CPanelServerListPage::kKindWaiting);
    EXPECT_EQ(r_list.m_connectButton.IsEnabled(), 0);
    EXPECT_EQ(r_list.m_detailsButton.m_bEncouraged, 1);
    // A double click on it does not connect either.
    CGuiMan* l_pGui = GetGuiMan();
    // The flag belongs to the global GUI manager and stays set until the end of the test, so each
    // selection in between happens as if during a double click.
    l_pGui->m_bDoubleClick = 1;
    r_list.OnRowClicked(0);
    EXPECT_TRUE(IsOnTop("SERVERLIST_LAN"));
    EXPECT_EQ(r_list.PasswordPrompt(), nullptr);

    // Once the server is joinable, a double click on its row connects; a selection that sorting
    // or stepping makes never counts as one.
    SetExpansions(7);
    // The kind of a row is stored and not worked out on each click, so the new expansions take
    // effect only after this update.
    r_list.UpdateRowKind(0);
    // With the double click flag still set, stepping must select and nothing more. There is one
    // row, so row 0 is still the one clicked next.
    r_list.SelectNext();
    EXPECT_TRUE(IsOnTop("SERVERLIST_LAN"));
    r_list.OnRowClicked(0);
    EXPECT_TRUE(IsOnTop("SERVER_CONNECT"));
    l_pGui->m_bDoubleClick = 0;
}

TEST_F(LanListTest, CancelStopsTheSearchAndBringsTheMultiplayerMenuBack)
{
    Start();
    OpenList();
    ASSERT_TRUE(CPanelLanServerList::IsBrowseRunning());
    // The list is destroyed during this call and m_pList dangles afterwards. The checks that
    // follow use only the safe pointer, a static method and the fixture.
    m_pList->m_cancelButton.m_click();
    EXPECT_FALSE(ListAlive());
    EXPECT_FALSE(CPanelLanServerList::IsBrowseRunning());
    EXPECT_TRUE(IsOnTop("PRE_MULTIPLAYER"));
    // Cancelling yields the same result 0 as joining does, so the panel on top is what tells the
    // two apart.
    EXPECT_EQ(m_results, (std::vector<uint32_t>{0}));
}

TEST_F(LanListTest, DirectConnectJoinsOrRestartsTheSearch)
{
    Start();
    CPanelLanServerList& r_list = OpenList();
    r_list.OnDirectConnect();
    ASSERT_TRUE(IsOnTop("DIRECTCONNECT"));
    ASSERT_NE(r_list.DirectConnect(), nullptr);
    // A server answers before the panel is closed. With none at all, the empty list checked below
    // would prove no restart.
    ASSERT_NO_FATAL_FAILURE(Answers(0, Answer{}));
    Driver().Run(0.1);
    // Closed by the player: the panel goes and the search starts again.
    r_list.DirectConnect()->OnClose5();
    EXPECT_EQ(r_list.DirectConnect(), nullptr);
    EXPECT_EQ(r_list.GetLineCount(), 0);
    EXPECT_TRUE(IsOnTop("SERVERLIST_LAN"));
    // Joined through it: character selection with Back leading here.
    r_list.OnDirectConnect();
    // The first panel has gone, so the pointer is asked for again. This call also ends the list,
    // after which r_list must not be used.
    r_list.DirectConnect()->CloseOnTop(CPanelDirectConnect::kResultConnected);
    EXPECT_FALSE(ListAlive());
    EXPECT_EQ(App().GetPlayModuleBack(), 7);
}

TEST_F(LanListTest, DetailsFollowTheRecordAndCloseWhenItVanishes)
{
    Start();
    CPanelLanServerList& r_list = OpenList();
    // No rows: no details.
    r_list.OnDetails();
    EXPECT_EQ(r_list.Details(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Answers(0, Answer{"Hall"}));
    Driver().Run(0.1);
    // The first server found was selected by itself, so the button has a row to show details for.
    ASSERT_TRUE(Driver().Press("SERVERLIST_LAN", "SrvDetailsButton"));
    ASSERT_NE(r_list.Details(), nullptr);
    EXPECT_EQ(r_list.Details()->m_nMode, CPanelServerDetails::kModeLan);
    EXPECT_EQ(std::string(r_list.Details()->ValueText(CPanelServerDetails::kServerName).CStr()), "Hall");
    // The server's details arrive.
    CNetworkServerEntry& r_entry = Net().m_aServerEntries[0];
    r_entry.m_pDetails->m_sBuildText = CTavString("77");
    r_entry.m_pDetails->m_sModuleDescription = CTavString("A hall");
    // This flag announces details as m_bChanged announces a listing answer: it is set after the
    // texts are in place, and the next run reads them and clears it.
    r_entry.m_bDetailsReceived = true;
    Driver().Run(0.1);
    EXPECT_FALSE(r_entry.m_bDetailsReceived);
    EXPECT_EQ(std::string(r_list.Details()->ValueText(CPanelServerDetails::kVersion).CStr()), "77");
    // The record goes (the search restarted without it): the details close.
    r_entry.m_nReceiveAddressId = -3;
    // Both ids lose the values that Answers gave them, which makes the record count as gone. The
    // panel notices during the next run and not at once.
    r_entry.m_nSendAddressId = -3;
    Driver().Run(0.1);
    EXPECT_EQ(r_list.Details(), nullptr);
    EXPECT_TRUE(IsOnTop("SERVERLIST_LAN"));
}

}  // namespace lan_list_test
