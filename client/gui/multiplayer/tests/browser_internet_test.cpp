// The internet page of the server browser: its quick filters, which never hide both vault kinds at
// once, and the list of the filters in force.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientmultiplayer/browserpages.h"
#include "clientmultiplayer/panelserverfilter.h"
#include "net/qdonlineservices.h"
#include "tavbase/tlktable.h"
#include "testsupport/multiplayerfixture.h"

namespace browser_internet_test {

using qdv::test::MultiplayerTest;

std::string TlkText(uint32_t a_nStrRef)
{
    // The table is one global object, so the gender is set again before each fetch; expected texts
    // then don't depend on what earlier code left there.
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef).CStr();
}

class InternetPageTest : public MultiplayerTest {
protected:
    void TearDown() override
    {
        // Resetting here destroys the page before the base teardown runs. Left to the member's own
        // destructor, it would outlive that teardown.
        m_pPage.reset();
        MultiplayerTest::TearDown();
    }
    CQDOnlineServices& Services() { return *App().GetOnlineServices(); }
    uint32_t Flags() { return Services().GetServerFilter(nullptr); }
    // The filter word and module name are stored before the page is constructed, because the page
    // takes its starting state from them. The fixture keeps ownership; OpenRecorded gets a plain
    // pointer.
    CPanelInternetPage& OpenPage(uint32_t a_nFlags, const char* a_pModule = "")
    {
        const CTavString l_sModule(a_pModule);
        Services().SetServerFilter(a_nFlags, &l_sModule);
        m_pPage = std::make_unique<CPanelInternetPage>();
        return OpenRecorded(m_pPage.get());
    }
    std::string Shown() const { return m_pPage->m_filterList.GetText().CStr(); }

    std::unique_ptr<CPanelInternetPage> m_pPage;
};

TEST_F(InternetPageTest, TheQuickFiltersStartFromTheWordAndHideAtMostOneVaultKind)
{
    Start();
    ASSERT_NE(App().GetOnlineServices(), nullptr);
    // The word is 0xB: 0x2 ticks the server vault box and 0x1 the password box, while the absent
    // 0x4 leaves the local box clear. 0x8 has none of these three boxes and must survive each
    // change below.
    CPanelInternetPage& r_page = OpenPage(0x2 | 0x1 | 0x8, "Demo");
    EXPECT_EQ(r_page.m_hideServer.IsChecked(), 1);
    EXPECT_EQ(r_page.m_hidePasswords.IsChecked(), 1);
    EXPECT_EQ(r_page.m_hideLocal.IsChecked(), 0);
    EXPECT_EQ(r_page.m_bListingActive, 1);
    EXPECT_EQ(r_page.m_bLobbyStarted, 0);

    // Hiding local vaults while server vaults are hidden turns the server vault filter off.
    r_page.m_hideLocal.SetChecked(1);
    // 0xB loses 0x2 and gains 0x4, giving 0xD.
    r_page.OnHideLocal(1);
    EXPECT_EQ(r_page.m_hideServer.IsChecked(), 0);
    EXPECT_EQ(Flags(), 0x4U | 0x1U | 0x8U);
    // The reverse.
    r_page.m_hideServer.SetChecked(1);
    r_page.OnHideServer(1);
    EXPECT_EQ(r_page.m_hideLocal.IsChecked(), 0);
    EXPECT_EQ(Flags(), 0x2U | 0x1U | 0x8U);
    // These handlers are called without touching the boxes, so the stored word follows the
    // argument: 0xB drops 0x2, then 0x1, leaving 0x8.
    r_page.OnHideServer(0);
    r_page.OnHidePasswords(0);
    EXPECT_EQ(Flags(), 0x8U);
    r_page.OnHideLocal(1);
    EXPECT_EQ(Flags(), 0x4U | 0x8U);
    // The module name goes back unchanged, and the list follows every change.
    CTavString l_sModule;
    Services().GetServerFilter(&l_sModule);
    EXPECT_EQ(std::string(l_sModule.CStr()), "Demo");
    // 0xC gives two lines, with a line break between them and none at the end. "Demo" stays out of
    // the list because 0x400 is not set.
    EXPECT_EQ(Shown(), TlkText(68515) + "\n" + TlkText(2743));
}

struct FilterCase {
    const char* m_pName;
    uint32_t m_nFlags;
    // Talk-table references in the order the list must show them; empty means an empty list.
    std::vector<uint32_t> m_texts;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in its
// messages.
void PrintTo(const FilterCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class FilterListTest : public InternetPageTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterListTest, ShowsTheFiltersInForceInTheirOrder)
{
    Start();
    const FilterCase& r_case = GetParam();
    // Every case stores the same tagged name, so the cases without 0x400 also check that it is not
    // shown.
    OpenPage(r_case.m_nFlags, "Old <c=#ff0000>Town</c>");
    std::string l_sExpected;
    for (const uint32_t l_nStrRef : r_case.m_texts) {
        // Text 2745 is a lead-in that the module name follows directly, with its colour tags
        // removed.
        const std::string l_sLine = l_nStrRef == 2745 ? TlkText(2745) + "Old Town" : TlkText(l_nStrRef);
        l_sExpected += (l_sExpected.empty() ? "" : "\n") + l_sLine;
    }
    EXPECT_EQ(Shown(), l_sExpected);
}

// "all_simple" sets 0x2 and 0x4 together, a pair the page's handlers don't leave behind, and the
// list still shows both. In "pings_smallest_first", 0x20 is the switch and 0x80 the lowest of
// three limits, so 2739 wins over the 2741 that 0x200 gives alone.
INSTANTIATE_TEST_SUITE_P(
    Words, FilterListTest,
    ::testing::Values(FilterCase{"none", 0, {}},
                      FilterCase{"all_simple", 0x1 | 0x2 | 0x4 | 0x8 | 0x10, {68517, 68516, 68515, 2743, 2744}},
                      // Several ping limits show one text, the smallest limit.
                      FilterCase{"pings_smallest_first", 0x20 | 0x100 | 0x80 | 0x200, {2739}},
                      FilterCase{"ping_500", 0x20 | 0x200, {2741}},
                      // A limit without the ping switch shows nothing.
                      FilterCase{"limit_without_switch", 0x40, {}},
                      FilterCase{"module_name_cleaned", 0x400 | 0x1, {68517, 2745}}),
    [](const ::testing::TestParamInfo<FilterCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace browser_internet_test
