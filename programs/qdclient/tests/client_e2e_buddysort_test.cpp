// The buddy page's row comparison under the standard library's debug mode, which checks the
// comparison the sort is given (no row before itself, no two rows each before the other) and stops
// the program when it finds it inconsistent. The end-to-end program builds each file on its own,
// so this one alone is built in that mode; it sees no class of the client, only the functions
// client_e2e_buddyrows_test.cpp defines over a page of buddies of which many are equal.
#define _GLIBCXX_DEBUG 1

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace qdv::test::client_e2e {

void* MakeBuddyRowsPage(int a_nRows, int a_nNames);
int CompareBuddyRows(void* a_pPage, int a_nRowA, int a_nRowB);
int BuddyRowCount(void* a_pPage);
void SortBuddiesBy(void* a_pPage, int a_nColumn, int a_nDirection);
void DeleteBuddyPage(void* a_pPage);

namespace {

// Columns: 0 buddy name, 3 players, 6 ping. A plain test over a table: the parameterised
// tests' registry lives in the test library, built without the debug mode.
struct BuddySortCase {
    const char* m_pName;
    int m_nNames;
    int m_nColumn;
    int m_nDirection;
};

constexpr BuddySortCase kBuddySortCases[] = {
    {"all_one_name", 1, 0, 1}, {"names_descending", 13, 0, 0}, {"players", 13, 3, 1}, {"ping_descending", 5, 6, 0}};

TEST(BuddySortCheck, ManyEqualBuddiesSortUnderTheDebugModeChecks)
{
    constexpr int kRows = 1000;
    for (const BuddySortCase& r_case : kBuddySortCases) {
        SCOPED_TRACE(r_case.m_pName);
        void* l_pPage = MakeBuddyRowsPage(kRows, r_case.m_nNames);
        ASSERT_EQ(BuddyRowCount(l_pPage), kRows);
        SortBuddiesBy(l_pPage, r_case.m_nColumn, r_case.m_nDirection);
        auto l_order = std::make_unique<int[]>(kRows);
        for (int i = 0; i < kRows; ++i) {
            // Reversed, so that the sort has work to do.
            l_order[i] = kRows - 1 - i;
        }
        const auto l_less = [l_pPage](int a_nA, int a_nB) { return CompareBuddyRows(l_pPage, a_nA, a_nB) < 0; };
        std::sort(l_order.get(), l_order.get() + kRows, l_less);
        // Every neighbour strictly before the next: rows equal on every column by their row index.
        int l_nOutOfOrder = 0;
        for (int i = 0; i + 1 < kRows; ++i) {
            l_nOutOfOrder += l_less(l_order[i], l_order[i + 1]) ? 0 : 1;
        }
        EXPECT_EQ(l_nOutOfOrder, 0);
        for (int i = 0; i < kRows; i += 97) {
            EXPECT_FALSE(l_less(i, i)) << i;
        }
        DeleteBuddyPage(l_pPage);
    }
}

}  // namespace
}  // namespace qdv::test::client_e2e
