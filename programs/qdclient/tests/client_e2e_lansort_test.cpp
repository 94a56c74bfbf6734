// The server list's row comparison under the standard library's debug mode, which checks the
// comparison the sort is given (no row before itself, no two rows each before the other) and
// stops the program when it finds it inconsistent. The end-to-end program builds each file on its
// own, so this one alone is built in that mode; it sees no class of the client, only the functions
// client_e2e_lan_test.cpp defines over a page of 1000 rows equal on every column.
#define _GLIBCXX_DEBUG 1

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace qdv::test::client_e2e {

void* MakeEqualRowsPage(int a_nRows);
int ComparePageRows(void* a_pPage, int a_nRowA, int a_nRowB);
int PageRowCount(void* a_pPage);
void DeletePage(void* a_pPage);

namespace {

TEST(ServerListSortCheck, ThousandEqualRowsSortUnderTheDebugModeChecks)
{
    constexpr int kRows = 1000;
    void* l_pPage = MakeEqualRowsPage(kRows);
    ASSERT_EQ(PageRowCount(l_pPage), kRows);
    auto l_order = std::make_unique<int[]>(kRows);
    for (int i = 0; i < kRows; ++i) {
        // Reversed, so that the sort has work to do.
        l_order[i] = kRows - 1 - i;
    }
    const auto l_less = [l_pPage](int a_nA, int a_nB) { return ComparePageRows(l_pPage, a_nA, a_nB) < 0; };
    std::sort(l_order.get(), l_order.get() + kRows, l_less);
    // Rows equal on every column keep their order by row index.
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(l_order[i], i);
    }
    EXPECT_FALSE(l_less(7, 7));
    EXPECT_TRUE(l_less(3, 4));
    EXPECT_FALSE(l_less(4, 3));
    DeletePage(l_pPage);
}

}  // namespace
}  // namespace qdv::test::client_e2e
