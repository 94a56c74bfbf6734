// The online listing's rows arriving one at a time on a page that is not opened: each arrival is
// put in its place among the sorted rows, and the page must end exactly as the whole sort leaves
// it. The yardstick is a second page that takes the same rows as browse rows (appended, never
// sorted on arrival) and sorts them once: the sort order breaks ties by row index, so sorting on
// every arrival and sorting once at the end give the same rows.
#include "clientmultiplayer/serverlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace serverlist_arrival_test {

using Page = CPanelServerListPage;

// One server of the listing; the host is the row's identity.
struct ArrivalRow {
    std::string m_sName;
    std::string m_sModule;
    int32_t m_nPlayers = 0;
    int32_t m_nMaxPlayers = 8;
    int32_t m_nMinLevel = 1;
    int32_t m_nMaxLevel = 20;
    std::string m_sPvp;
    int32_t m_nPing = 10;
    int32_t m_bPassword = 0;
    // Bit 1: an expansion nobody has installed, so the row waits in grey.
    uint32_t m_nExpansions = 0;
    std::string m_sHost;
    int32_t m_nPort = 5121;
};

void ArriveOnline(Page& r_page, uint32_t a_nHandle, const ArrivalRow& a_row)
{
    r_page.AddInternetRow(a_nHandle, CTavString(a_row.m_sName.c_str()), CTavString(a_row.m_sModule.c_str()),
                          a_row.m_nPlayers, a_row.m_nMaxPlayers, a_row.m_nMinLevel, a_row.m_nMaxLevel,
                          CTavString(a_row.m_sPvp.c_str()), a_row.m_nPing, a_row.m_bPassword,
                          CTavString(a_row.m_sHost.c_str()), a_row.m_nPort, 0, 0, CTavString(), CTavString(), 0, 0, 0,
                          1, a_row.m_nExpansions, 0);
}

void UpdateOnline(Page& r_page, uint32_t a_nHandle, const ArrivalRow& a_row)
{
    r_page.UpdateInternetRow(a_nHandle, CTavString(a_row.m_sName.c_str()), CTavString(a_row.m_sModule.c_str()),
                             a_row.m_nPlayers, a_row.m_nMaxPlayers, a_row.m_nMinLevel, a_row.m_nMaxLevel,
                             CTavString(a_row.m_sPvp.c_str()), a_row.m_nPing, a_row.m_bPassword,
                             CTavString(a_row.m_sHost.c_str()), a_row.m_nPort, 0, 0, CTavString(), CTavString(), 0, 0,
                             0, 1, a_row.m_nExpansions, 0);
}

// The yardstick: the rows appended in arrival order, then one whole sort.
void SortedOnce(Page& r_page, const std::vector<ArrivalRow>& a_rows)
{
    int32_t l_nRecord = 0;
    for (const ArrivalRow& r_row : a_rows) {
        r_page.AddQueryRow(l_nRecord++, CTavString(r_row.m_sName.c_str()), CTavString(r_row.m_sHost.c_str()),
                           CTavString(r_row.m_sModule.c_str()), r_row.m_nPlayers, r_row.m_nMaxPlayers,
                           r_row.m_nMinLevel, r_row.m_nMaxLevel, CTavString(r_row.m_sPvp.c_str()), r_row.m_nPing,
                           r_row.m_bPassword, r_row.m_nPort, 0, 0, CTavString(), CTavString(), 0, 0, 0, 1,
                           r_row.m_nExpansions);
    }
    r_page.Sort();
}

// Everything a row shows and carries that the sort moves: its lines and their colours in every
// column, its kind, its address and its keys.
std::vector<std::string> PageRows(Page& r_page)
{
    std::vector<std::string> l_rows;
    for (int32_t i = 0; i < r_page.GetLineCount(); ++i) {
        std::string l_sRow;
        for (int32_t c = 0; c < Page::kColumns; ++c) {
            l_sRow += std::string(r_page.GetLine(c, i).CStr()) + "|" +
                      std::to_string(r_page.m_aColumns[c].m_text.GetString()->GetLineColor(i)) + "|";
        }
        const CServerListEntry* l_pEntry = r_page.GetRow(i);
        l_sRow += "kind " + std::to_string(r_page.GetRowKind(i));
        if (l_pEntry != nullptr) {
            l_sRow += " at " + std::string(l_pEntry->m_sHost.CStr()) + ":" + std::to_string(l_pEntry->m_nPort) +
                      " keys " + std::to_string(l_pEntry->m_nPlayersKey) + " " + std::to_string(l_pEntry->m_nLevelKey);
        }
        l_rows.push_back(l_sRow);
    }
    return l_rows;
}

std::string SelectedHost(Page& r_page)
{
    const CServerListEntry* l_pEntry = r_page.GetRow(r_page.GetSelectedRow());
    return l_pEntry != nullptr ? std::string(l_pEntry->m_sHost.CStr()) : std::string();
}

// ---- Arrivals against the whole sort ----

enum class ERowsKind {
    // Every column drawn from a few values each, so that many rows tie on the sort column.
    kRandom,
    // Every row equal on the sort column, the others drawn.
    kEqualOnColumn,
    // Every row equal on every column: only the arrival order tells them apart.
    kAllEqual
};

struct ArrivalCase {
    const char* m_pName;
    int32_t m_nColumn;
    int32_t m_nDirection;
    ERowsKind m_eRows;
};

void PrintTo(const ArrivalCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

std::vector<ArrivalRow> MakeArrivals(const ArrivalCase& a_case, int32_t a_nCount, uint32_t a_nSeed)
{
    // Names differing only in case compare equal; ping texts sort by length first.
    static const char* const kNames[] = {"Amber Hall", "amber hall", "Keep", "Old Road", "Moor", "Zed"};
    static const char* const kModules[] = {"Vale", "Town", "vale"};
    static const char* const kPvp[] = {"None", "Party", "Full"};
    static const int32_t kPings[] = {-1, 5, 40, 120, 7, 999};
    std::mt19937 l_random(a_nSeed);
    auto l_pick = [&l_random](int32_t a_nCount) {
        return static_cast<int32_t>(l_random() % static_cast<uint32_t>(a_nCount));
    };
    std::vector<ArrivalRow> l_rows;
    for (int32_t i = 0; i < a_nCount; ++i) {
        ArrivalRow l_row;
        l_row.m_sName = kNames[l_pick(6)];
        l_row.m_sModule = kModules[l_pick(3)];
        l_row.m_nPlayers = l_pick(4);
        l_row.m_nMaxPlayers = 4 + l_pick(3);
        l_row.m_nMinLevel = 1 + l_pick(3);
        l_row.m_nMaxLevel = 20 + l_pick(2);
        l_row.m_sPvp = kPvp[l_pick(3)];
        l_row.m_nPing = kPings[l_pick(6)];
        l_row.m_bPassword = l_pick(4) == 0 ? 1 : 0;
        l_row.m_nExpansions = l_pick(6) == 0 ? 1u : 0u;
        l_rows.push_back(l_row);
    }
    for (ArrivalRow& r_row : l_rows) {
        if (a_case.m_eRows == ERowsKind::kAllEqual) {
            r_row = ArrivalRow{"Keep", "Vale", 2, 6, 1, 20, "Party", 40, 0, 0, "", 5121};
        } else if (a_case.m_eRows == ERowsKind::kEqualOnColumn) {
            const ArrivalRow& r_first = l_rows.front();
            switch (a_case.m_nColumn) {
                case Page::kName:
                    r_row.m_sName = r_first.m_sName;
                    break;
                case Page::kModule:
                    r_row.m_sModule = r_first.m_sModule;
                    break;
                case Page::kPlayers:
                    r_row.m_nPlayers = r_first.m_nPlayers;
                    r_row.m_nMaxPlayers = r_first.m_nMaxPlayers;
                    break;
                case Page::kLevels:
                    r_row.m_nMinLevel = r_first.m_nMinLevel;
                    r_row.m_nMaxLevel = r_first.m_nMaxLevel;
                    break;
                case Page::kPvp:
                    r_row.m_sPvp = r_first.m_sPvp;
                    break;
                default:
                    r_row.m_nPing = r_first.m_nPing;
                    break;
            }
        }
    }
    for (size_t i = 0; i < l_rows.size(); ++i) {
        l_rows[i].m_sHost = "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256);
        l_rows[i].m_nPort = 5121 + static_cast<int32_t>(i % 3);
    }
    return l_rows;
}

void SortBy(Page& r_page, const ArrivalCase& a_case)
{
    r_page.MoveColumnToFront(a_case.m_nColumn);
    r_page.m_aDirections[a_case.m_nColumn] = a_case.m_nDirection;
}

class ServerListArrivalTest : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(ServerListArrivalTest, EveryArrivalInItsPlaceEndsAsTheWholeSort)
{
    const ArrivalCase& r_case = GetParam();
    constexpr int32_t kFirst = 60;
    constexpr int32_t kRows = 150;
    const std::vector<ArrivalRow> l_rows = MakeArrivals(r_case, kRows, 7u + static_cast<uint32_t>(r_case.m_nColumn));

    Page l_page;
    SortBy(l_page, r_case);
    for (int32_t i = 0; i < kFirst; ++i) {
        ArriveOnline(l_page, static_cast<uint32_t>(i + 1), l_rows[static_cast<size_t>(i)]);
    }
    Page l_once;
    SortBy(l_once, r_case);
    SortedOnce(l_once, std::vector<ArrivalRow>(l_rows.begin(), l_rows.begin() + kFirst));
    EXPECT_EQ(PageRows(l_page), PageRows(l_once));
    // The first arrival was selected, and the selection went with it.
    EXPECT_EQ(SelectedHost(l_page), l_rows.front().m_sHost);
    EXPECT_EQ(l_page.GetSelectedRow(), l_once.GetSelectedRow());

    // A row the player picked and a scrolled view: the rest of the listing arrives.
    l_page.SelectRow(kFirst / 2);
    const std::string l_sPicked = SelectedHost(l_page);
    l_page.m_aColumns[Page::kName].ScrollToLineLinked(5);
    for (int32_t i = kFirst; i < kRows; ++i) {
        ArriveOnline(l_page, static_cast<uint32_t>(i + 1), l_rows[static_cast<size_t>(i)]);
    }
    Page l_all;
    SortBy(l_all, r_case);
    SortedOnce(l_all, l_rows);
    // The yardstick selected its first row; the looks compared are those of the same selection.
    for (int32_t i = 0; i < l_all.GetLineCount(); ++i) {
        if (std::string(l_all.GetRow(i)->m_sHost.CStr()) == l_sPicked) {
            l_all.SelectRow(i);
        }
    }
    EXPECT_EQ(PageRows(l_page), PageRows(l_all));
    EXPECT_EQ(SelectedHost(l_page), l_sPicked);
    // The view shows the same lines of the list, as the whole sort leaves it.
    for (const CGuiListBox& r_column : l_page.m_aColumns) {
        EXPECT_EQ(r_column.m_text.GetView().m_nFirstLine, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ServerListArrivalTest,
    ::testing::Values(ArrivalCase{"NameRandom", Page::kName, 1, ERowsKind::kRandom},
                      ArrivalCase{"NameDescendingRandom", Page::kName, 0, ERowsKind::kRandom},
                      ArrivalCase{"NameEqual", Page::kName, 1, ERowsKind::kEqualOnColumn},
                      ArrivalCase{"ModuleRandom", Page::kModule, 1, ERowsKind::kRandom},
                      ArrivalCase{"ModuleEqual", Page::kModule, 0, ERowsKind::kEqualOnColumn},
                      ArrivalCase{"PlayersRandom", Page::kPlayers, 1, ERowsKind::kRandom},
                      ArrivalCase{"PlayersDescendingRandom", Page::kPlayers, 0, ERowsKind::kRandom},
                      ArrivalCase{"PlayersEqual", Page::kPlayers, 1, ERowsKind::kEqualOnColumn},
                      ArrivalCase{"LevelsRandom", Page::kLevels, 1, ERowsKind::kRandom},
                      ArrivalCase{"LevelsEqual", Page::kLevels, 0, ERowsKind::kEqualOnColumn},
                      ArrivalCase{"PvpRandom", Page::kPvp, 0, ERowsKind::kRandom},
                      ArrivalCase{"PvpEqual", Page::kPvp, 1, ERowsKind::kEqualOnColumn},
                      ArrivalCase{"PingRandom", Page::kPing, 1, ERowsKind::kRandom},
                      ArrivalCase{"PingDescendingRandom", Page::kPing, 0, ERowsKind::kRandom},
                      ArrivalCase{"PingEqual", Page::kPing, 1, ERowsKind::kEqualOnColumn},
                      ArrivalCase{"AllEqual", Page::kName, 1, ERowsKind::kAllEqual},
                      ArrivalCase{"AllEqualDescending", Page::kPing, 0, ERowsKind::kAllEqual}),
    [](const ::testing::TestParamInfo<ArrivalCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Rows out of their order before an arrival ----

// Rows of distinct names, so that one order only is sorted.
ArrivalRow NamedArrival(const std::string& a_sName, int32_t a_nIndex)
{
    ArrivalRow l_row;
    l_row.m_sName = a_sName;
    l_row.m_sModule = "Vale";
    l_row.m_sPvp = "None";
    l_row.m_nPing = 10 + a_nIndex;
    l_row.m_sHost = "10.1.0." + std::to_string(a_nIndex);
    return l_row;
}

struct DisturbanceCase {
    const char* m_pName;
    std::function<void(Page&)> m_disturb;
};

void PrintTo(const DisturbanceCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class ServerListDisturbedArrivalTest : public ::testing::TestWithParam<DisturbanceCase> {};

TEST_P(ServerListDisturbedArrivalTest, TheNextArrivalLeavesEveryRowSorted)
{
    static const char* const kNames[] = {"Delta", "Alpha", "Kilo", "Echo", "Bravo", "Hotel", "Golf", "Juliet"};
    Page l_page;
    for (int32_t i = 0; i < 8; ++i) {
        ArriveOnline(l_page, static_cast<uint32_t>(i + 1), NamedArrival(kNames[i], i));
    }
    GetParam().m_disturb(l_page);
    ArriveOnline(l_page, 100, NamedArrival("Foxtrot", 100));
    bool l_bArrived = false;
    for (int32_t i = 0; i < l_page.GetLineCount(); ++i) {
        l_bArrived = l_bArrived || std::string(l_page.GetRow(i)->m_sHost.CStr()) == "10.1.0.100";
    }
    ASSERT_TRUE(l_bArrived);
    for (int32_t i = 0; i + 1 < l_page.GetLineCount(); ++i) {
        EXPECT_LT(l_page.CompareRows(i, i + 1), 0) << "rows " << i << " and " << i + 1;
    }
    // A whole sort finds nothing to move.
    const std::vector<std::string> l_before = PageRows(l_page);
    const std::string l_sSelected = SelectedHost(l_page);
    l_page.Sort();
    EXPECT_EQ(PageRows(l_page), l_before);
    EXPECT_EQ(SelectedHost(l_page), l_sSelected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ServerListDisturbedArrivalTest,
    ::testing::Values(
        // A renamed server leaves its place: the arrival after it sorts everything.
        DisturbanceCase{"UpdateMovesARow", [](Page& r_page) { UpdateOnline(r_page, 1, NamedArrival("Zulu", 0)); }},
        DisturbanceCase{"UpdateKeepsItsPlace",
                        [](Page& r_page) { UpdateOnline(r_page, 1, NamedArrival("Delta Two", 0)); }},
        // A new ping changes the row's lines but not its name, which sorts first.
        DisturbanceCase{"ReportedAgainThroughArrival",
                        [](Page& r_page) { ArriveOnline(r_page, 4, NamedArrival("Echo", 77)); }},
        DisturbanceCase{"DirectionChangedWithoutSort", [](Page& r_page) { r_page.m_aDirections[Page::kName] = 0; }},
        DisturbanceCase{"ColumnMovedWithoutSort", [](Page& r_page) { r_page.MoveColumnToFront(Page::kPing); }},
        DisturbanceCase{"RowRemoved", [](Page& r_page) { r_page.RemoveInternetRow(3); }},
        DisturbanceCase{"SortButton", [](Page& r_page) { r_page.OnSortButton(Page::kPing); }},
        DisturbanceCase{"Cleared", [](Page& r_page) {
                            r_page.ClearRows();
                            for (int32_t i = 0; i < 8; ++i) {
                                ArriveOnline(r_page, static_cast<uint32_t>(i + 20), NamedArrival("Row", i));
                            }
                        }}),
    [](const ::testing::TestParamInfo<DisturbanceCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- The selection when nothing is selected ----

// Counts what the sort tells the page about the row it selects.
class CountingArrivalPage : public Page {
public:
    void OnRowSelected(int32_t a_nRow) override
    {
        ++m_nSelections;
        Page::OnRowSelected(a_nRow);
    }
    int32_t m_nSelections = 0;
};

TEST(ServerListArrivalSelectionTest, WithoutASelectionTheFirstRowIsSelectedWhereverItGoes)
{
    struct Case {
        const char* m_pName;
        const char* m_pArriving;
        int32_t m_nSelected;
    };
    // The rows hold "Bravo" and "Delta"; the arrival sorts first, between or last.
    const Case kCases[] = {{"ArrivalFirst", "Alpha", 1}, {"ArrivalBetween", "Charlie", 0}, {"ArrivalLast", "Echo", 0}};
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pName);
        CountingArrivalPage l_page;
        ArriveOnline(l_page, 1, NamedArrival("Bravo", 1));
        // The first arrival on an empty list is selected and announced.
        EXPECT_EQ(l_page.GetSelectedRow(), 0);
        EXPECT_EQ(l_page.m_nSelections, 1);
        ArriveOnline(l_page, 2, NamedArrival("Delta", 2));
        EXPECT_EQ(l_page.m_nSelections, 1);
        l_page.m_aColumns[Page::kName].SelectRow(-1);
        ASSERT_EQ(l_page.GetSelectedRow(), -1);
        ArriveOnline(l_page, 3, NamedArrival(r_case.m_pArriving, 3));
        EXPECT_EQ(l_page.GetSelectedRow(), r_case.m_nSelected);
        EXPECT_EQ(SelectedHost(l_page), "10.1.0.1");
        EXPECT_EQ(l_page.m_nSelections, 2);
    }
}

}  // namespace serverlist_arrival_test
