// The buddy page on the demo installation: buddy lists from the master server (fed to the online
// services as the master server's datagrams) into waiting rows and addresses, the status message
// of the first record, answers of the browse into the rows of every buddy on that server, the
// no-reply mark, its own sort, removal and the availability choice. Requests are read at the fake
// master server on a loopback port.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientmultiplayer/panelbuddypage.h"
#include "loginfixture.h"
#include "tavbase/tlktable.h"

namespace mplogin_test {
namespace {

// A buddy as the master server lists it: the server's address bytes in the order they travel.
struct BuddyListing {
    std::string m_sName;
    uint8_t m_aAddress[4];
    uint16_t m_nPort;
};

std::string BuddyAddressBytes(const uint8_t a_aAddress[4])
{
    return std::string(reinterpret_cast<const char*>(a_aAddress), 4);
}

// VMBF status(2) count(2) {name value(4) detail(2)}.
std::string BuddyListDatagram(uint16_t a_nStatus, const std::vector<BuddyListing>& a_buddies)
{
    std::string l_sBytes = "VMBF" + Le16(a_nStatus) + Le16(static_cast<uint32_t>(a_buddies.size()));
    for (const BuddyListing& r_buddy : a_buddies) {
        l_sBytes += Text(r_buddy.m_sName) + BuddyAddressBytes(r_buddy.m_aAddress) + Le16(r_buddy.m_nPort);
    }
    return l_sBytes;
}

std::string BuddyTlk(uint32_t a_nStrRef)
{
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef).CStr();
}

class BuddyPageTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        Start("[Profile]\nPlayer Name=Ann\n");
        App().ReadPlayerName();
        GoOnline();
        m_pPage = new CPanelBuddyPage();
        m_pPage->LoadLayoutFile();
        m_pPage->OnModelLoaded();
        m_pPage->BuildFromLayout();
    }
    void TearDown() override
    {
        delete m_pPage;
        LoginTest::TearDown();
    }
    CPanelBuddyPage& Page() { return *m_pPage; }
    // The list arrives as the master server sends it and the page is rebuilt from it.
    void ListArrives(uint16_t a_nStatus, const std::vector<BuddyListing>& a_buddies, int32_t a_bShowMessages = 0)
    {
        Feed(BuddyListDatagram(a_nStatus, a_buddies));
        Page().FillFromBuddyList(a_bShowMessages);
    }
    std::string Line(int32_t a_nColumn, int32_t a_nRow) { return Page().GetLine(a_nColumn, a_nRow).CStr(); }
    std::string Address(int32_t a_nRow)
    {
        const CTavArrayList<CTavString>& r_addresses = Page().Addresses();
        return a_nRow < r_addresses.num ? r_addresses.element[a_nRow].CStr() : "<none>";
    }
    // The answer of browse record a_nRecord from the server at host and port.
    void ServerAnswers(int32_t a_nRecord, const char* a_pName, const char* a_pHost, int32_t a_nPort,
                       int32_t a_nPing = 30, int32_t a_bPassword = 0, uint32_t a_nExpansions = 0)
    {
        Page().UpdateRow(a_nRecord, CTavString(a_pName), CTavString(a_pHost), CTavString("Demo"), 2, 6, 1, 20,
                         CTavString("Party"), a_nPing, a_bPassword, a_nPort, 0, 0, CTavString(), CTavString(), 0, 0,
                         0, 1, a_nExpansions);
        Page().UpdateRowKind(a_nRecord);
    }
    // Whether the master server received a request of the identifier since the requests were
    // last forgotten; it waits a little for one on its way.
    bool Sent(const std::string& a_sId)
    {
        return Driver().RunUntil(
            [&] {
                m_master.Pump();
                return LastRequest(a_sId) != nullptr;
            },
            0.5);
    }
    void ForgetRequests()
    {
        m_master.Pump();
        m_master.received.clear();
    }
    const std::string* LastRequest(const std::string& a_sId)
    {
        const std::string* l_pLast = nullptr;
        for (const auto& l_datagram : m_master.received) {
            if (l_datagram.bytes.compare(0, 4, a_sId) == 0) {
                l_pLast = &l_datagram.bytes;
            }
        }
        return l_pLast;
    }

    CPanelBuddyPage* m_pPage = nullptr;
};

TEST_F(BuddyPageTest, BuddiesWaitWithTheirServerAddressesUntilTheServerAnswers)
{
    ListArrives(0, {{"Bob", {127, 0, 0, 5}, 5121}, {"Cy", {0, 0, 0, 0}, 0}});
    ASSERT_EQ(Page().GetLineCount(), 2);
    EXPECT_EQ(Page().GetRowCount(), 2);
    EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, 0), "Bob");
    EXPECT_EQ(Line(CPanelBuddyPage::kServerName, 0), BuddyTlk(CPanelBuddyPage::kTextWaiting));
    for (int32_t l_nColumn = CPanelBuddyPage::kModule; l_nColumn < CPanelBuddyPage::kColumns; ++l_nColumn) {
        EXPECT_EQ(Line(l_nColumn, 0), "") << l_nColumn;
    }
    EXPECT_EQ(Address(0), "127.0.0.5:5121");
    EXPECT_EQ(std::string(Page().GetRow(0)->m_sHost.CStr()), "127.0.0.5");
    EXPECT_EQ(Page().GetRow(0)->m_nPort, 5121);
    EXPECT_EQ(Page().GetRow(0)->m_nRecordIndex, -1);
    // No server: empty host and address, the row waits all the same.
    EXPECT_EQ(Address(1), "");
    EXPECT_EQ(std::string(Page().GetRow(1)->m_sHost.CStr()), "");
    for (int32_t l_nRow = 0; l_nRow < 2; ++l_nRow) {
        EXPECT_EQ(Page().GetRowKind(l_nRow), CPanelServerListPage::kKindWaiting) << l_nRow;
    }
    // A waiting row can be neither joined nor kept as a favourite.
    Page().SelectRow(0);
    EXPECT_EQ(std::string(Page().GetSelectedAddress().CStr()), "0");
    EXPECT_EQ(Page().GetSelectedPort(), -1);
    EXPECT_EQ(Page().GetSelectedRecordIndex(), -1);
    EXPECT_EQ(std::string(Page().GetSelectedBuddyName().CStr()), "Bob");

    // A new list replaces the rows; an empty one empties the page.
    ListArrives(0, {{"Dee", {127, 0, 0, 9}, 5122}});
    ASSERT_EQ(Page().GetLineCount(), 1);
    EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, 0), "Dee");
    EXPECT_EQ(Address(0), "127.0.0.9:5122");
    ListArrives(0, {});
    EXPECT_EQ(Page().GetLineCount(), 0);
    EXPECT_EQ(Page().Addresses().num, 0);
    EXPECT_EQ(Page().m_rows.Num(), 0);
}

TEST_F(BuddyPageTest, TwoBuddiesOnOneServerBothTakeItsAnswer)
{
    ListArrives(0, {{"Bob", {127, 0, 0, 5}, 5121},
                    {"Cy", {127, 0, 0, 5}, 5121},
                    {"Dee", {127, 0, 0, 5}, 5122},
                    {"Eve", {127, 0, 0, 6}, 5121}});
    ServerAnswers(96, "Hall", "127.0.0.5", 5121);
    for (int32_t l_nRow : {0, 1}) {
        EXPECT_EQ(Line(CPanelBuddyPage::kServerName, l_nRow), "Hall") << l_nRow;
        EXPECT_EQ(Line(CPanelBuddyPage::kModule, l_nRow), "Demo") << l_nRow;
        EXPECT_EQ(Line(CPanelBuddyPage::kPlayers, l_nRow), "2/6") << l_nRow;
        EXPECT_EQ(Line(CPanelBuddyPage::kLevels, l_nRow), "1-20") << l_nRow;
        EXPECT_EQ(Line(CPanelBuddyPage::kPvp, l_nRow), "Party") << l_nRow;
        EXPECT_EQ(Line(CPanelBuddyPage::kPing, l_nRow), "30") << l_nRow;
        EXPECT_EQ(Page().GetRow(l_nRow)->m_nRecordIndex, 96) << l_nRow;
        EXPECT_EQ(Page().GetRowKind(l_nRow), CPanelServerListPage::kKindJoinable) << l_nRow;
    }
    EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, 1), "Cy") << "the buddy's name stays";
    // Another port of the host and another host are other servers.
    for (int32_t l_nRow : {2, 3}) {
        EXPECT_EQ(Line(CPanelBuddyPage::kServerName, l_nRow), BuddyTlk(CPanelBuddyPage::kTextWaiting)) << l_nRow;
        EXPECT_EQ(Page().GetRow(l_nRow)->m_nRecordIndex, -1) << l_nRow;
    }
    Page().SelectRow(1);
    EXPECT_EQ(std::string(Page().GetSelectedAddress().CStr()), "127.0.0.5");
    EXPECT_EQ(Page().GetSelectedPort(), 5121);
    EXPECT_EQ(Page().GetSelectedRecordIndex(), 96);
    EXPECT_EQ(std::string(Page().GetSelectedName().CStr()), "Hall");

    // The server stops answering: both its rows wait again with their addresses gone, so the next
    // browse leaves them out; host and port stay for a later answer.
    Page().MarkNoReply(96);
    for (int32_t l_nRow : {0, 1}) {
        EXPECT_EQ(Page().GetRowKind(l_nRow), CPanelServerListPage::kKindWaiting) << l_nRow;
        EXPECT_EQ(Line(CPanelBuddyPage::kServerName, l_nRow), "") << l_nRow;
        EXPECT_EQ(Line(CPanelBuddyPage::kPing, l_nRow), "") << l_nRow;
        EXPECT_EQ(Address(l_nRow), "") << l_nRow;
        EXPECT_EQ(Page().GetRow(l_nRow)->m_nRecordIndex, -1) << l_nRow;
        EXPECT_EQ(std::string(Page().GetRow(l_nRow)->m_sHost.CStr()), "127.0.0.5") << l_nRow;
    }
    EXPECT_EQ(Address(2), "127.0.0.5:5122");
    ServerAnswers(97, "Hall", "127.0.0.5", 5121);
    EXPECT_EQ(Page().GetRow(0)->m_nRecordIndex, 97);
}

struct BuddyKindCase {
    const char* m_pName;
    int32_t m_bPassword;
    uint32_t m_nRequired;
    uint32_t m_nInstalled;
    int32_t m_nKind;
};

void PrintTo(const BuddyKindCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class BuddyKindTest : public BuddyPageTest, public ::testing::WithParamInterface<BuddyKindCase> {};

TEST_P(BuddyKindTest, AnAnsweredRowTakesTheKindOfItsServerInAllSevenColumns)
{
    const int32_t l_nSaved = g_pTavBase->m_nContentFlags;
    g_pTavBase->m_nContentFlags = static_cast<int32_t>(GetParam().m_nInstalled);
    ListArrives(0, {{"Bob", {127, 0, 0, 5}, 5121}});
    ServerAnswers(96, "Hall", "127.0.0.5", 5121, 30, GetParam().m_bPassword, GetParam().m_nRequired);
    EXPECT_EQ(Page().GetRowKind(0), GetParam().m_nKind);
    const uint16_t l_nColour = static_cast<uint16_t>(CPanelServerListPage::kKindColourBase + GetParam().m_nKind);
    for (int32_t l_nColumn = 0; l_nColumn < CPanelBuddyPage::kColumns; ++l_nColumn) {
        EXPECT_EQ(Page().m_aColumns[l_nColumn].m_text.GetString()->GetLineColor(0), l_nColour) << l_nColumn;
    }
    g_pTavBase->m_nContentFlags = l_nSaved;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BuddyKindTest,
    ::testing::Values(BuddyKindCase{"open", 0, 0, 0, CPanelServerListPage::kKindJoinable},
                      BuddyKindCase{"password", 1, 0, 0, CPanelServerListPage::kKindPassword},
                      BuddyKindCase{"expansion_missing", 1, 2, 1, CPanelServerListPage::kKindWaiting},
                      BuddyKindCase{"expansion_installed", 0, 2, 3, CPanelServerListPage::kKindJoinable}),
    [](const ::testing::TestParamInfo<BuddyKindCase>& a_info) { return std::string(a_info.param.m_pName); });

struct BuddyMessageCase {
    const char* m_pName;
    int32_t m_bShow;
    uint16_t m_nStatus;
    uint32_t m_nMessage;
};

void PrintTo(const BuddyMessageCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class BuddyMessageTest : public BuddyPageTest, public ::testing::WithParamInterface<BuddyMessageCase> {};

TEST_P(BuddyMessageTest, TheFirstRecordsStatusShowsItsMessageOnlyWhenAsked)
{
    ListArrives(GetParam().m_nStatus, {{"Bob", {0, 0, 0, 0}, 0}, {"Cy", {0, 0, 0, 0}, 0}}, GetParam().m_bShow);
    EXPECT_EQ(ShownMessage(), GetParam().m_nMessage);
    EXPECT_EQ(Page().GetLineCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Codes, BuddyMessageTest,
                         ::testing::Values(BuddyMessageCase{"added", 1, 256, 3012},
                                           BuddyMessageCase{"code_257", 1, 257, 3009},
                                           BuddyMessageCase{"code_258", 1, 258, 3010},
                                           BuddyMessageCase{"code_259", 1, 259, 3011},
                                           BuddyMessageCase{"code_260", 1, 260, 3013},
                                           BuddyMessageCase{"code_0", 1, 0, 0},
                                           BuddyMessageCase{"code_261", 1, 261, 0},
                                           BuddyMessageCase{"not_asked", 0, 256, 0}),
                         [](const ::testing::TestParamInfo<BuddyMessageCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(BuddyPageTest, LaterRecordsNeverShowAMessageAndAnAnswerAloneKeepsTheRows)
{
    // The list's first record has status 0; the add answer after it is a later record.
    Feed(BuddyListDatagram(0, {{"Bob", {127, 0, 0, 5}, 5121}}));
    Feed("VMBB" + Text("Cy") + Le16(256));
    Page().FillFromBuddyList(1);
    EXPECT_EQ(ShownMessage(), 0u);
    ASSERT_EQ(Page().GetLineCount(), 1) << "an answer is no buddy of the list";
    EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, 0), "Bob");

    // An answer without a list tells its outcome and leaves the list as it was.
    Feed("VMBB" + Text("Cy") + Le16(257));
    Page().FillFromBuddyList(1);
    EXPECT_EQ(ShownMessage(), 3009u);
    ASSERT_EQ(Page().GetLineCount(), 1);
    EXPECT_EQ(Address(0), "127.0.0.5:5121");
}

TEST_F(BuddyPageTest, NamesFromTheMasterServerLoseTheirColourTokens)
{
    ListArrives(0, {{"<c\x01\xff\x01>Bob</c>", {0, 0, 0, 0}, 0}});
    EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, 0), "Bob");
}

TEST_F(BuddyPageTest, TheSortKeepsEveryAddressWithItsRowAndTheRowIndexBreaksTies)
{
    ListArrives(0, {{"Cy", {127, 0, 0, 3}, 5121},
                    {"amy", {127, 0, 0, 1}, 5121},
                    {"Bob", {127, 0, 0, 2}, 5121},
                    {"Amy", {127, 0, 0, 4}, 5121}});
    ServerAnswers(96, "Zed", "127.0.0.3", 5121, 120);
    ServerAnswers(97, "Inn", "127.0.0.1", 5121, 5);
    ServerAnswers(98, "Inn", "127.0.0.2", 5121, -1);
    // By buddy name, ascending (the order at the start): "amy" and "Amy" are equal, row order decides.
    Page().Sort();
    const std::vector<std::pair<std::string, std::string>> l_byName = {
        {"amy", "127.0.0.1:5121"}, {"Amy", "127.0.0.4:5121"}, {"Bob", "127.0.0.2:5121"}, {"Cy", "127.0.0.3:5121"}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, i), l_byName[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(Address(i), l_byName[static_cast<size_t>(i)].second) << i;
        EXPECT_EQ(Page().GetRow(i)->m_sHost.CStr() + std::string(":5121"), Address(i)) << i;
    }
    // No selection before: the row where row 0 ("Cy") went is selected.
    EXPECT_EQ(Page().GetSelectedRow(), 3);

    // By ping: the shorter text first, so 5, -1, 120; the waiting row's empty ping before all.
    EXPECT_EQ(Page().OnSortButton(CPanelBuddyPage::kPing), 1);
    EXPECT_EQ(Page().m_aOrder[0], CPanelBuddyPage::kPing);
    const char* l_aByPing[] = {"Amy", "amy", "Bob", "Cy"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, i), l_aByPing[i]) << i;
        EXPECT_EQ(Page().GetRow(i)->m_sHost.CStr() + std::string(":5121"), Address(i)) << i;
    }
    // The same button again: descending.
    Page().OnSortButton(CPanelBuddyPage::kPing);
    EXPECT_EQ(Page().m_aDirections[CPanelBuddyPage::kPing], 0);
    EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, 0), "Cy");
    EXPECT_EQ(Address(0), "127.0.0.3:5121");
    // The selection follows its row.
    Page().SelectRow(0);
    Page().OnSortButton(CPanelBuddyPage::kPing);
    EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, Page().GetSelectedRow()), "Cy");

    // Rows equal on every column: no row before itself, and of two rows only one comes first.
    ListArrives(0, {{"Same", {0, 0, 0, 0}, 0}, {"Same", {0, 0, 0, 0}, 0}});
    EXPECT_EQ(Page().CompareRows(1, 1), 0);
    EXPECT_LT(Page().CompareRows(0, 1), 0);
    EXPECT_GT(Page().CompareRows(1, 0), 0);
}

TEST_F(BuddyPageTest, SelectingStepsRoundTheRows)
{
    EXPECT_EQ(Page().SelectNext(), 0);
    EXPECT_EQ(Page().SelectPrevious(), 0);
    ListArrives(0, {{"Bob", {0, 0, 0, 0}, 0}, {"Cy", {0, 0, 0, 0}, 0}});
    EXPECT_EQ(Page().SelectPrevious(), 1);
    EXPECT_EQ(Page().GetSelectedRow(), -1) << "nothing selected stays so";
    EXPECT_EQ(Page().SelectNext(), 1);
    EXPECT_EQ(Page().GetSelectedRow(), 0);
    Page().SelectPrevious();
    EXPECT_EQ(Page().GetSelectedRow(), 1);
    Page().SelectNext();
    EXPECT_EQ(Page().GetSelectedRow(), 0);
}

TEST_F(BuddyPageTest, RemovingABuddyTakesItsRowAtOnceAndTellsTheMasterServer)
{
    ListArrives(0, {{"Bob", {127, 0, 0, 5}, 5121}, {"Cy", {127, 0, 0, 6}, 5121}});
    ForgetRequests();
    Page().OnRemoveBuddy();
    EXPECT_EQ(Page().GetLineCount(), 2) << "nothing selected: nothing removed";
    Page().SelectRow(0);
    Page().OnRemoveBuddy();
    ASSERT_EQ(Page().GetLineCount(), 1);
    EXPECT_EQ(Page().m_rows.Num(), 1);
    for (int32_t l_nColumn = 0; l_nColumn < CPanelBuddyPage::kColumns; ++l_nColumn) {
        EXPECT_EQ(Page().m_aColumns[l_nColumn].m_text.GetString()->GetLineCount(), 1) << l_nColumn;
    }
    EXPECT_EQ(Line(CPanelBuddyPage::kPlayerName, 0), "Cy");
    EXPECT_EQ(Page().Addresses().num, 1);
    EXPECT_EQ(Address(0), "127.0.0.6:5121");
    ASSERT_TRUE(Sent("VMBC"));
    const std::string* l_pRemove = LastRequest("VMBC");
    ASSERT_NE(l_pRemove, nullptr);
    // VMBC port own buddy.
    EXPECT_EQ(l_pRemove->substr(6), Text("Ann") + Text("Bob"));
}

TEST_F(BuddyPageTest, TheAvailabilityBoxesFollowTheMasterServer)
{
    // The page asks for the availability when it is made.
    EXPECT_TRUE(Sent("VMBI"));
    EXPECT_EQ(Page().m_availabilityTabs.m_nSelected, CPanelBuddyPage::kAlways);
    EXPECT_EQ(Page().m_sortTabs.m_nSelected, CPanelBuddyPage::kServerName);
    ForgetRequests();

    // The master server's availability selects its box and sends nothing.
    Feed("VMBJ" + Le16(2) + Le16(0));
    Page().Update(0.1f);
    EXPECT_EQ(Page().m_availabilityTabs.m_nSelected, CPanelBuddyPage::kBuddiesOnly);
    EXPECT_EQ(Services().GetFlags() & CPanelBuddyPage::kFlagAvailabilityArrived, 0u);
    Feed("VMBJ" + Le16(7) + Le16(0));
    Page().Update(0.1f);
    EXPECT_EQ(Page().m_availabilityTabs.m_nSelected, CPanelBuddyPage::kBuddiesOnly) << "an unknown value";
    EXPECT_FALSE(Sent("VMFG"));

    // The player's choice goes out with its index.
    EXPECT_EQ(Page().OnAvailability(CPanelBuddyPage::kNever), 1);
    ASSERT_TRUE(Sent("VMFG"));
    EXPECT_EQ(LastRequest("VMFG")->substr(6), Text("Ann") + Le16(0));
    ForgetRequests();

    // Accepted: nothing more. Refused: the availability is asked again and the player told.
    Feed("VMBH" + Le16(0));
    Page().Update(0.1f);
    EXPECT_EQ(ShownMessage(), 0u);
    EXPECT_FALSE(Sent("VMBI"));
    Feed("VMBH" + Le16(1));
    Page().Update(0.1f);
    EXPECT_EQ(ShownMessage(), CPanelBuddyPage::kTextAvailabilityRefused);
    EXPECT_TRUE(Sent("VMBI"));
    EXPECT_EQ(Services().GetFlags() & CPanelBuddyPage::kFlagAvailabilityChanged, 0u);
    ConfirmMessage();

    // Both answers before the page looks: each is read for what it is.
    Feed("VMBJ" + Le16(1) + Le16(0));
    Feed("VMBH" + Le16(0));
    Page().Update(0.1f);
    EXPECT_EQ(ShownMessage(), 0u) << "the change went through";
    EXPECT_EQ(Page().m_availabilityTabs.m_nSelected, CPanelBuddyPage::kAlways);
    Feed("VMBH" + Le16(1));
    Feed("VMBJ" + Le16(0) + Le16(0));
    Page().Update(0.1f);
    EXPECT_EQ(ShownMessage(), CPanelBuddyPage::kTextAvailabilityRefused);
    EXPECT_EQ(Page().m_availabilityTabs.m_nSelected, CPanelBuddyPage::kNever);
}

}  // namespace
}  // namespace mplogin_test
