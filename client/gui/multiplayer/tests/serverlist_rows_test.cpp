// The server list control's rows, sorting and selection on a page that is not opened: the columns
// hold their lines without a GUI manager, so these cases need no client.
#include "clientmultiplayer/serverlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace serverlist_rows_test {

using Page = CPanelServerListPage;

// A browse row of a server at host:port, everything else plain.
struct QueryRow {
    // Updates and MarkNoReply find a browse row by this number, not by its line in the list.
    int32_t m_nRecord = 0;
    std::string m_sName = "Server";
    std::string m_sHost = "10.0.0.1";
    int32_t m_nPort = 5121;
    // Together with the maximum this gives the sort key, players * 100 + maximum: 2 of 6 is 206.
    int32_t m_nPlayers = 0;
    int32_t m_nMaxPlayers = 8;
    int32_t m_nMinLevel = 1;
    int32_t m_nMaxLevel = 20;
    int32_t m_nPing = 10;
    int32_t m_bPassword = 0;
    uint32_t m_nExpansions = 0;
    std::string m_sModule = "Module";
    std::string m_sPvp = "None";
};

// A new browse row brings its host and port, which let a later answer from the same address find
// the row again.
void AddQuery(Page& r_page, const QueryRow& a_row)
{
    r_page.AddQueryRow(a_row.m_nRecord, CTavString(a_row.m_sName.c_str()), CTavString(a_row.m_sHost.c_str()),
                       CTavString(a_row.m_sModule.c_str()), a_row.m_nPlayers, a_row.m_nMaxPlayers, a_row.m_nMinLevel,
                       a_row.m_nMaxLevel, CTavString(a_row.m_sPvp.c_str()), a_row.m_nPing, a_row.m_bPassword,
                       a_row.m_nPort, 0, 0, CTavString(), CTavString(), 0, 0, 0, 1, a_row.m_nExpansions);
}

// No host or port is passed here: the record number alone picks the row, and its address stays as
// it was added.
void UpdateQuery(Page& r_page, const QueryRow& a_row)
{
    r_page.UpdateQueryRow(a_row.m_nRecord, CTavString(a_row.m_sName.c_str()), CTavString(a_row.m_sModule.c_str()),
                          a_row.m_nPlayers, a_row.m_nMaxPlayers, a_row.m_nMinLevel, a_row.m_nMaxLevel,
                          CTavString(a_row.m_sPvp.c_str()), a_row.m_nPing, a_row.m_bPassword, 0, 0, CTavString(),
                          CTavString(), 0, 0, 0, 1, a_row.m_nExpansions);
}

// Every row gets the same host, port and ping, so only the handle tells two listed servers apart.
void AddInternet(Page& r_page, uint32_t a_nHandle, const std::string& a_sName, int32_t a_bPassword = 0,
                 uint32_t a_bNotJoinable = 0, const std::string& a_sDetails = "")
{
    r_page.AddInternetRow(a_nHandle, CTavString(a_sName.c_str()), CTavString("Mod"), 1, 8, 1, 20, CTavString("Full"),
                          30, a_bPassword, CTavString("host"), 5121, 0, 0, CTavString("999"),
                          CTavString(a_sDetails.c_str()), 0, 0, 0, 1, 0, a_bNotJoinable);
}

// Returns the texts of one column from the top line down, so a single comparison checks the order,
// the texts and the number of lines. An empty page gives an empty vector.
std::vector<std::string> Column(const Page& a_page, int32_t a_nColumn)
{
    std::vector<std::string> l_lines;
    for (int32_t i = 0; i < a_page.GetLineCount(); ++i) {
        l_lines.emplace_back(a_page.GetLine(a_nColumn, i).CStr());
    }
    return l_lines;
}

// ---- Sorting by one column ----

struct SortCase {
    // This also becomes the test's name in GoogleTest, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* m_pName;
    int32_t m_nColumn;
    // The rows' values in the column's own terms.
    std::vector<QueryRow> m_rows;
    // The column's texts after an ascending sort. The descending check reads this list backwards,
    // so a case must not hold texts that tie but look different, such as "Alpha" and "ALPHA".
    std::vector<std::string> m_ascending;
};

// GoogleTest finds this function through the namespace of SortCase and prints the case name
// instead of the raw bytes of the struct.
void PrintTo(const SortCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

QueryRow Ping(int32_t a_nRecord, int32_t a_nPing)
{
    QueryRow l_row;
    l_row.m_nRecord = a_nRecord;
    l_row.m_sHost = "10.0.0." + std::to_string(a_nRecord);
    l_row.m_nPing = a_nPing;
    return l_row;
}

// The ping is the same in all these rows, so the order can come only from the player numbers.
QueryRow Players(int32_t a_nRecord, int32_t a_nPlayers, int32_t a_nMax)
{
    QueryRow l_row = Ping(a_nRecord, 10);
    l_row.m_nPlayers = a_nPlayers;
    l_row.m_nMaxPlayers = a_nMax;
    return l_row;
}

QueryRow Named(int32_t a_nRecord, const std::string& a_sName)
{
    QueryRow l_row = Ping(a_nRecord, 10);
    l_row.m_sName = a_sName;
    return l_row;
}

QueryRow Levels(int32_t a_nRecord, int32_t a_nMin, int32_t a_nMax)
{
    QueryRow l_row = Ping(a_nRecord, 10);
    l_row.m_nMinLevel = a_nMin;
    l_row.m_nMaxLevel = a_nMax;
    return l_row;
}

class ServerListSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(ServerListSortTest, AscendingThenDescending)
{
    const SortCase& r_case = GetParam();
    Page l_page;
    for (const QueryRow& r_row : r_case.m_rows) {
        AddQuery(l_page, r_row);
    }
    // Moving the column changes only which one is compared first. The lines stay where they are
    // until Sort runs.
    l_page.MoveColumnToFront(r_case.m_nColumn);
    l_page.Sort();
    EXPECT_EQ(Column(l_page, r_case.m_nColumn), r_case.m_ascending);
    // The record of each row moved with its lines.
    for (int32_t i = 0; i < l_page.GetLineCount(); ++i) {
        const CServerListEntry* l_pEntry = l_page.GetRow(i);
        ASSERT_NE(l_pEntry, nullptr);
        // The record number serves as an index into the case's rows, so each case must number its
        // rows 0, 1, 2 in the order it lists them.
        const QueryRow& r_source = r_case.m_rows[static_cast<size_t>(l_pEntry->m_nRecordIndex)];
        EXPECT_EQ(std::string(l_page.GetLine(Page::kPing, i).CStr()), std::to_string(r_source.m_nPing));
        EXPECT_EQ(std::string(l_pEntry->m_sHost.CStr()), r_source.m_sHost);
    }
    // A direction of 1 is ascending and 0 descending. Setting it directly moves no line, so the
    // second sort starts from rows in ascending order and has to turn them round.
    l_page.m_aDirections[r_case.m_nColumn] = 0;
    l_page.Sort();
    std::vector<std::string> l_descending(r_case.m_ascending.rbegin(), r_case.m_ascending.rend());
    EXPECT_EQ(Column(l_page, r_case.m_nColumn), l_descending);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ServerListSortTest,
    ::testing::Values(
        // The text -1 (no ping yet) sorts after every one-digit ping and before three digits.
        SortCase{"PingByLengthThenCodes", Page::kPing, {Ping(0, -1), Ping(1, 5), Ping(2, 120)}, {"5", "-1", "120"}},
        // Players compare by their keys: 10/64 is 1064, 9/10 is 910.
        SortCase{"PlayersByKey", Page::kPlayers, {Players(0, 10, 64), Players(1, 9, 10)}, {"9/10", "10/64"}},
        SortCase{"LevelsByKey", Page::kLevels, {Levels(0, 5, 10), Levels(1, 1, 40)}, {"1-40", "5-10"}},
        // Names compare without regard to case.
        SortCase{"NamesIgnoreCase", Page::kName, {Named(0, "beta"), Named(1, "Alpha"), Named(2, "GAMMA")},
                 {"Alpha", "beta", "GAMMA"}}),
    [](const ::testing::TestParamInfo<SortCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(ServerListPingTest, ComparesByLengthThenUnsignedCodes)
{
    // The shorter text comes first whatever its characters are, so one character sorts before two,
    // and two before three.
    EXPECT_LT(Page::ComparePing("5", "-1"), 0);
    EXPECT_LT(Page::ComparePing("-1", "120"), 0);
    EXPECT_EQ(Page::ComparePing("42", "42"), 0);
    // Both texts have one character, so the codes decide: 0xE9 is 233 and '9' is 57. Compared as
    // signed characters, 0xE9 would be negative and sort first.
    EXPECT_GT(Page::ComparePing("\xe9", "9"), 0);
    // A null text counts as an empty one.
    EXPECT_EQ(Page::ComparePing(nullptr, ""), 0);
}

// ---- Sort buttons ----

TEST(ServerListSortButtonTest, FirstColumnFlipsAndOthersMoveToTheFront)
{
    Page l_page;
    // A click on the first sort column flips its direction; a second click restores it.
    l_page.OnSortButton(Page::kName);
    // A new page sorts by name first and ascending, so the first click takes the direction from 1
    // to 0.
    EXPECT_EQ(l_page.m_aDirections[Page::kName], 0);
    l_page.OnSortButton(Page::kName);
    EXPECT_EQ(l_page.m_aDirections[Page::kName], 1);
    // Another column becomes first without changing its direction; the others keep their order.
    l_page.m_aDirections[Page::kPing] = 0;
    l_page.OnSortButton(Page::kPing);
    // The order was 0 to 5. Ping is column 5, so it leaves the end and the other five each move
    // back one place.
    EXPECT_EQ(std::vector<int32_t>(l_page.m_aOrder, l_page.m_aOrder + Page::kColumns),
              (std::vector<int32_t>{5, 0, 1, 2, 3, 4}));
    EXPECT_EQ(l_page.m_aDirections[Page::kPing], 0);
    l_page.MoveColumnToFront(Page::kLevels);
    // Levels is column 3. Taken out of 5, 0, 1, 2, 3, 4 and put in front, it leaves the rest in
    // the order they had.
    EXPECT_EQ(std::vector<int32_t>(l_page.m_aOrder, l_page.m_aOrder + Page::kColumns),
              (std::vector<int32_t>{3, 5, 0, 1, 2, 4}));
    // A column outside the six changes nothing.
    EXPECT_EQ(l_page.OnSortButton(6), 0);
    // The valid columns are 0 to 5, so 6 is the first one refused, and the levels column from the
    // move above is still in front.
    EXPECT_EQ(l_page.m_aOrder[0], 3);
}

// The hosts differ so that each row is added as a server of its own, but the host is no sort
// column, so all 40 rows tie on all six.
TEST(ServerListSortButtonTest, SortingRowsEqualOnEveryColumnKeepsThemAll)
{
    Page l_page;
    for (int32_t i = 0; i < 40; ++i) {
        QueryRow l_row = Ping(i, 10);
        l_row.m_sHost = "10.0.0." + std::to_string(i);
        AddQuery(l_page, l_row);
    }
    l_page.Sort();
    // Equal rows keep their order by row index.
    for (int32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(l_page.GetRow(i)->m_nRecordIndex, i);
    }
    // Only a row compared with itself gives 0. The row index settles every other tie, so the
    // result does not depend on the sort being stable.
    EXPECT_EQ(l_page.CompareRows(3, 3), 0);
    EXPECT_LT(l_page.CompareRows(2, 3), 0);
    EXPECT_GT(l_page.CompareRows(3, 2), 0);
}

// ---- Internet rows ----

TEST(ServerListInternetRowTest, KnownHandleUpdatesAndRowsLeaveByHandle)
{
    Page l_page;
    AddInternet(l_page, 7, "First");
    AddInternet(l_page, 9, "Second", 1);
    // A handle already listed updates its row instead of adding one.
    AddInternet(l_page, 7, "Renamed");
    ASSERT_EQ(l_page.GetLineCount(), 2);
    // Lines and records are held apart, and line i must belong to record i, so their counts have
    // to agree.
    ASSERT_EQ(l_page.m_rows.Num(), 2);
    EXPECT_EQ(Column(l_page, Page::kName), (std::vector<std::string>{"Renamed", "Second"}));
    EXPECT_EQ(l_page.GetRowKind(0), Page::kKindJoinable);
    EXPECT_EQ(l_page.GetRowKind(1), Page::kKindPassword);
    // A row of the online listing has no browse record. Its handle identifies it.
    EXPECT_EQ(l_page.GetRow(0)->m_nRecordIndex, -1);

    // A password that comes later turns the row red; not joinable makes it grey.
    AddInternet(l_page, 7, "Renamed", 1);
    EXPECT_EQ(l_page.GetRowKind(0), Page::kKindPassword);
    AddInternet(l_page, 9, "Second", 1, 1);
    // The row has a password as well, so this shows that grey wins over red.
    EXPECT_EQ(l_page.GetRowKind(1), Page::kKindWaiting);

    l_page.RemoveInternetRow(7);
    EXPECT_EQ(Column(l_page, Page::kName), (std::vector<std::string>{"Second"}));
    EXPECT_EQ(Column(l_page, Page::kPing), (std::vector<std::string>{"30"}));
    EXPECT_EQ(l_page.GetRow(0)->m_nServerHandle, 9u);
    // An unknown handle removes nothing.
    l_page.RemoveInternetRow(12345);
    EXPECT_EQ(l_page.GetLineCount(), 1);

    l_page.ClearRows();
    EXPECT_EQ(l_page.GetLineCount(), 0);
    EXPECT_EQ(l_page.m_rows.Num(), 0);
    EXPECT_EQ(l_page.GetRowCount(), 0);
    for (int32_t c = 0; c < Page::kColumns; ++c) {
        EXPECT_TRUE(Column(l_page, c).empty()) << c;
    }
}

TEST(ServerListInternetRowTest, TextsFromTheListingLoseTheirColourTokens)
{
    Page l_page;
    // A colour token is "<c", three colour bytes and ">". None of the bytes is zero, because the
    // text is passed on as a C string and would end there.
    AddInternet(l_page, 1, "<c\xff\x01\x01>Red</c> Keep", 0, 0, "<c\x01\x02\x03>about</c>");
    EXPECT_EQ(std::string(l_page.GetLine(Page::kName, 0).CStr()).find("<c"), std::string::npos);
    EXPECT_EQ(std::string(l_page.GetRow(0)->m_sDetails.CStr()).find("<c"), std::string::npos);
    // Position 0 shows that the whole opening token went, its colour bytes included, while the
    // text behind it stayed.
    EXPECT_EQ(std::string(l_page.GetRow(0)->m_sDetails.CStr()).find("about"), 0u);
}

// ---- Browse rows ----

TEST(ServerListQueryRowTest, NoReplyKeepsTheAddressAndALaterAnswerFillsTheRowAgain)
{
    Page l_page;
    QueryRow l_row;
    l_row.m_nRecord = 3;
    l_row.m_sName = "Hall";
    l_row.m_nPlayers = 2;
    l_row.m_nMaxPlayers = 6;
    AddQuery(l_page, l_row);
    ASSERT_EQ(l_page.GetLineCount(), 1);
    EXPECT_EQ(Column(l_page, Page::kPlayers), (std::vector<std::string>{"2/6"}));
    EXPECT_EQ(l_page.GetRow(0)->m_nPlayersKey, 206);

    l_page.MarkNoReply(3);
    // This refers to a record inside the page's own array, which may move when it grows, so it
    // must not be used after the next AddQuery.
    const CServerListEntry& r_waiting = *l_page.GetRow(0);
    EXPECT_EQ(std::string(r_waiting.m_sHost.CStr()), "10.0.0.1");
    EXPECT_EQ(r_waiting.m_nPort, 5121);
    // With the record number gone, only the host and port can still lead an answer to this row.
    EXPECT_EQ(r_waiting.m_nRecordIndex, -1);
    EXPECT_EQ(r_waiting.m_nPlayersKey, 0);
    EXPECT_EQ(l_page.GetRowKind(0), Page::kKindWaiting);
    EXPECT_EQ(Column(l_page, Page::kName), (std::vector<std::string>{"10.0.0.1"}));
    EXPECT_EQ(Column(l_page, Page::kPlayers), (std::vector<std::string>{""}));

    // The same host and port answer again under another record: the row fills, none is added.
    l_row.m_nRecord = 5;
    l_row.m_bPassword = 1;
    AddQuery(l_page, l_row);
    ASSERT_EQ(l_page.GetLineCount(), 1);
    // The row takes over the new record number, so later updates must use 5, not 3.
    EXPECT_EQ(l_page.GetRow(0)->m_nRecordIndex, 5);
    EXPECT_EQ(Column(l_page, Page::kName), (std::vector<std::string>{"Hall"}));
    EXPECT_EQ(l_page.GetRowKind(0), Page::kKindPassword);

    // Another port of the same host is another server.
    l_row.m_nPort = 5122;
    l_row.m_nRecord = 6;
    AddQuery(l_page, l_row);
    EXPECT_EQ(l_page.GetLineCount(), 2);
}

TEST(ServerListQueryRowTest, UpdatesFollowThePasswordAndTheExpansions)
{
    Page l_page;
    QueryRow l_row;
    l_row.m_nRecord = 0;
    AddQuery(l_page, l_row);
    EXPECT_EQ(l_page.GetRowKind(0), Page::kKindJoinable);

    l_row.m_bPassword = 1;
    l_row.m_nPing = 77;
    UpdateQuery(l_page, l_row);
    EXPECT_EQ(l_page.GetRowKind(0), Page::kKindPassword);
    EXPECT_EQ(l_page.GetRow(0)->m_bPassword, 1);
    EXPECT_EQ(Column(l_page, Page::kPing), (std::vector<std::string>{"77"}));

    // An expansion this installation lacks makes the row grey, and the final colour stays grey.
    l_row.m_nExpansions = 4;
    UpdateQuery(l_page, l_row);
    EXPECT_EQ(l_page.GetRowKind(0), Page::kKindWaiting);
    l_page.UpdateRowKind(0);
    EXPECT_EQ(l_page.GetRowKind(0), Page::kKindWaiting);
    // The test reads the record alone, so it needs neither the page nor the row's colour.
    EXPECT_FALSE(Page::IsJoinable(*l_page.GetRow(0)));

    // The password flag is still 1, so the row goes back to red, not to the joinable colour.
    l_row.m_nExpansions = 0;
    UpdateQuery(l_page, l_row);
    l_page.UpdateRowKind(0);
    EXPECT_EQ(l_page.GetRowKind(0), Page::kKindPassword);

    // A record no row carries changes nothing.
    l_row.m_nRecord = 9;
    l_row.m_sName = "Other";
    UpdateQuery(l_page, l_row);
    l_page.MarkNoReply(9);
    l_page.UpdateRowKind(9);
    EXPECT_EQ(Column(l_page, Page::kName), (std::vector<std::string>{"Server"}));
}

// ---- Selection ----

TEST(ServerListSelectionTest, NextAndPreviousWrapAndNeedASelectionToGoBack)
{
    Page l_page;
    // Both calls return 0 on an empty list. With rows they return 1, even when Previous finds no
    // selection to move from.
    EXPECT_EQ(l_page.SelectNext(), 0);
    EXPECT_EQ(l_page.SelectPrevious(), 0);
    for (int32_t i = 0; i < 3; ++i) {
        AddQuery(l_page, Named(i, "S" + std::to_string(i)));
    }
    // Browse rows are appended without selecting any of them, unlike the first row of the online
    // listing.
    EXPECT_EQ(l_page.GetSelectedRow(), -1);
    // Previous without a selection selects nothing.
    EXPECT_EQ(l_page.SelectPrevious(), 1);
    EXPECT_EQ(l_page.GetSelectedRow(), -1);
    EXPECT_EQ(l_page.GetSelectedName().GetLength(), 0);
    // Next without a selection selects line 0; Next on the last wraps to the first.
    EXPECT_EQ(l_page.SelectNext(), 1);
    EXPECT_EQ(l_page.GetSelectedRow(), 0);
    EXPECT_EQ(std::string(l_page.GetSelectedName().CStr()), "S0");
    l_page.SelectRow(2);
    l_page.SelectNext();
    EXPECT_EQ(l_page.GetSelectedRow(), 0);
    // Previous on line 0 wraps to the last.
    l_page.SelectPrevious();
    EXPECT_EQ(l_page.GetSelectedRow(), 2);
    // Lines outside the list are ignored, so passing -1 here does not clear the selection.
    l_page.SelectRow(-1);
    l_page.SelectRow(99);
    EXPECT_EQ(l_page.GetSelectedRow(), 2);
}

TEST(ServerListSelectionTest, SortKeepsTheSelectedServerOrSelectsWhereRowZeroWent)
{
    Page l_page;
    // Sorting an empty list does nothing.
    l_page.Sort();
    EXPECT_EQ(l_page.GetSelectedRow(), -1);
    AddQuery(l_page, Named(0, "Zed"));
    AddQuery(l_page, Named(1, "Amber"));
    AddQuery(l_page, Named(2, "Moss"));
    // No selection: the line where row 0 went is selected.
    l_page.Sort();
    EXPECT_EQ(std::string(l_page.GetSelectedName().CStr()), "Zed");
    EXPECT_EQ(l_page.GetSelectedRow(), 2);
    l_page.SelectRow(1);
    // Name is already the first sort column, so the click turns it to descending and sorts at
    // once, with no call to Sort.
    l_page.OnSortButton(Page::kName);
    EXPECT_EQ(std::string(l_page.GetSelectedName().CStr()), "Moss");
    EXPECT_EQ(Column(l_page, Page::kName), (std::vector<std::string>{"Zed", "Moss", "Amber"}));
}

// ---- The record array ----

TEST(ServerListEntryArrayTest, GrowsByDoublingRemovesInPlaceAndFreesAtZero)
{
    CServerListEntryArray l_array;
    EXPECT_EQ(l_array.Capacity(), 0);
    for (int32_t i = 0; i < 17; ++i) {
        CServerListEntry l_entry;
        // The port marks each entry with its place of arrival, so the checks after the removal can
        // tell which entries moved.
        l_entry.m_nPort = i;
        ASSERT_EQ(l_array.Add(l_entry), 1);
        // The first Add makes room for 16 entries, and the seventeenth, at i = 16, doubles that to
        // 32.
        EXPECT_EQ(l_array.Capacity(), i < 16 ? 16 : 32);
    }
    l_array.RemoveAt(0);
    l_array.RemoveAt(-1);
    // After the first removal 16 entries are left, at 0 to 15, so index 16 is now just past the
    // end and is ignored, as -1 is.
    l_array.RemoveAt(16);
    ASSERT_EQ(l_array.Num(), 16);
    // Ports 1 to 16 are left and each moved down one place, so index 0 holds port 1 and index 15
    // holds port 16.
    EXPECT_EQ(l_array.At(0)->m_nPort, 1);
    EXPECT_EQ(l_array.At(15)->m_nPort, 16);
    EXPECT_EQ(l_array.At(16), nullptr);
    l_array.SetSize(0);
    EXPECT_EQ(l_array.Num(), 0);
    EXPECT_EQ(l_array.Capacity(), 0);
}

}  // namespace serverlist_rows_test

namespace serverlist_rows_test {

TEST(ServerListQueryRowTest, KeysOfNumbersBeyondTheirRangeStopAtTheEnds)
{
    Page l_page;
    // The key would be INT32_MAX * 100 + 8, far beyond 32 bits, so it stops at INT32_MAX instead
    // of wrapping round.
    AddQuery(l_page, Players(0, INT32_MAX, 8));
    AddQuery(l_page, Players(1, INT32_MIN, 8));
    EXPECT_EQ(l_page.GetRow(0)->m_nPlayersKey, INT32_MAX);
    EXPECT_EQ(l_page.GetRow(1)->m_nPlayersKey, INT32_MIN);
    // A negative key counts as 0.
    l_page.MoveColumnToFront(Page::kPlayers);
    l_page.Sort();
    // Record 1 counts as 0 and comes before the largest key, so the two rows have changed places.
    EXPECT_EQ(l_page.GetRow(0)->m_nRecordIndex, 1);
}

}  // namespace serverlist_rows_test
