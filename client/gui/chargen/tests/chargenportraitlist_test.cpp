// The portrait grid over a portrait table of the test's own and a portrait folder: the race's
// portraits first, plot and expansion rows left out, the player's own portraits by their "m"
// pictures, and the grid's placement six a row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientchargen/chargenportraitlist.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "tavbase/tavbase.h"

namespace chargen_test {
namespace {

// Drives the portrait list directly, without the portrait screen around it. SetUp puts a table and
// a folder of pictures into the installation before the start; each test then fills a list for sex
// 0 and race 6 and reads its names, placements, selection or viewport. Which table rows count
// depends on the global content flags, so a test that relies on them sets them before it calls
// Fill.
class PortraitListTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        // Rows 6 to 949 are empty; row 950 belongs to the second expansion.
        std::string l_sTable = "2DA V2.0\n\n   BaseResRef  Sex  Race  Plot\n";
        l_sTable += "0  other_m_  0  0  0\n";
        l_sTable += "1  six_a_    0  6  0\n";
        l_sTable += "2  six_f_    1  6  0\n";
        l_sTable += "3  plot_m_   0  6  1\n";
        l_sTable += "4  six_b_    0  6  0\n";
        l_sTable += "5  ****      0  6  0\n";
        // The filler makes 950 the row's position as well as its label: rows 0 to 949 come before
        // it.
        for (int i = 6; i < 950; ++i) {
            l_sTable += std::to_string(i) + "  ****  ****  ****  ****\n";
        }
        l_sTable += "950  exp_m_  0  6  0\n";
        ASSERT_TRUE(m_install.WriteFile("override/portraits.2da", l_sTable));
        // "abcm" and "abcs" give one entry, "abc", because just the "m" picture counts. "defM"
        // shows that the suffix matches in either case. "m" has no name before its suffix, and the
        // 26-character name stays out as well.
        for (const char* l_pName : {"abcm", "abcs", "m", "a_very_long_portrait_namem", "defM", "ghim"}) {
            WriteTga("portraits", l_pName);
        }
        Start();
    }
    static std::vector<std::string> Names(const CCharGenPortraitList& a_list)
    {
        // Keeps the list's own order, so the comparisons below check the sorting as well as the
        // content.
        std::vector<std::string> l_names;
        for (const CResRef& r_name : a_list.m_names) {
            l_names.push_back(r_name.GetResRefStr().CStr());
        }
        return l_names;
    }
};

TEST_F(PortraitListTest, TheRacesOwnComeFirstAndPlotExpansionAndShortFileNamesStayOut)
{
    g_pTavBase->m_nContentFlags = 0;
    CCharGenPortraitList l_list;
    // Sex filters, while race only sorts: six_f_ (sex 1) drops out, but other_m_ (race 0) stays,
    // behind the race's own. Table names gain "po_"; names from the folder don't.
    l_list.Fill(0, 6);
    EXPECT_EQ(Names(l_list), (std::vector<std::string>{"po_six_a_", "po_six_b_", "po_other_m_", "abc", "def", "ghi"}));
}

TEST_F(PortraitListTest, TheSecondExpansionListsItsRows)
{
    // With these flags row 950 counts. Its race is 6, so it lands after po_six_b_ and ahead of
    // po_other_m_, though its row is the last.
    g_pTavBase->m_nContentFlags = 3;
    CCharGenPortraitList l_list;
    l_list.Fill(0, 6);
    EXPECT_EQ(Names(l_list),
              (std::vector<std::string>{"po_six_a_", "po_six_b_", "po_exp_m_", "po_other_m_", "abc", "def", "ghi"}));
}

TEST_F(PortraitListTest, SixARowTheSeventhHangsOnTheSixthsNextRow)
{
    g_pTavBase->m_nContentFlags = 3;
    CCharGenPortraitList l_list;
    l_list.Fill(0, 6);
    l_list.Fill(0, 6);
    ASSERT_EQ(l_list.GetCount(), 7) << "a second fill starts afresh";
    ASSERT_EQ(l_list.m_placements.size(), 7u);
    // The first entry has none before it, hence -1. Later ones hang on their predecessor: entry 5
    // on 4 by "next", entry 6 on 5 by "nextrow", as six fill a row.
    EXPECT_EQ(l_list.m_placements[0].m_nOn, -1);
    EXPECT_EQ(l_list.m_placements[0].m_sNode, "nextrow");
    EXPECT_EQ(l_list.m_placements[5].m_nOn, 4);
    EXPECT_EQ(l_list.m_placements[5].m_sNode, "next");
    EXPECT_EQ(l_list.m_placements[6].m_nOn, 5);
    EXPECT_EQ(l_list.m_placements[6].m_sNode, "nextrow");
    EXPECT_EQ(l_list.ScrollPositions(), 1) << "one row down is still less than the three shown";
    EXPECT_EQ(l_list.m_scrollBar.m_nRange, 1);
    EXPECT_EQ(l_list.m_scrollBar.m_nVisibleCount, 321);
}

TEST_F(PortraitListTest, SelectingANameNotListedKeepsTheSelection)
{
    CCharGenPortraitList l_list;
    l_list.Fill(0, 6);
    ASSERT_TRUE(l_list.SelectResRef(CResRef("po_six_b_")));
    EXPECT_STREQ(l_list.GetSelectedResRef().GetResRefStr().CStr(), "po_six_b_");
    EXPECT_FALSE(l_list.SelectResRef(CResRef("po_none_")));
    EXPECT_STREQ(l_list.GetSelectedResRef().GetResRefStr().CStr(), "po_six_b_");
    // An index just outside either end, -1 or the count, gives an empty name.
    EXPECT_TRUE(l_list.GetResRef(-1).IsEmpty());
    EXPECT_TRUE(l_list.GetResRef(l_list.GetCount()).IsEmpty());
}

TEST_F(PortraitListTest, TheGridIsClippedToTheListsViewportBetweenBottomAndTop)
{
    g_pTavBase->m_nContentFlags = 3;
    CCharGenPortraitList l_list;
    l_list.Open();
    l_list.Fill(0, 6);
    ASSERT_EQ(l_list.GetCount(), 7);
    GuiLayer* l_pLayer = l_list.m_viewport.GetLayer();
    ASSERT_NE(l_pLayer, nullptr);
    // Every entry, the second row too, is drawn by the viewport's camera, not the list's.
    for (const auto& r_entry : l_list.m_entries) {
        ASSERT_NE(r_entry->GetModel(), nullptr);
        EXPECT_EQ(r_entry->GetModel()->m_pScene, l_pLayer->m_pScene);
    }
    EXPECT_EQ(l_pLayer->m_bListed, 1) << "the open list shows its viewport";
    ASSERT_TRUE(m_pDriver->Run(0.1));
    int32_t l_aViewport[4] = {0, 0, 0, 0};
    l_pLayer->m_pCamera->GetViewportInUse(l_aViewport);
    // The demo list frames 640 x 330 pixels from "bottom" to "top".
    EXPECT_EQ(l_aViewport[2], 640);
    EXPECT_EQ(l_aViewport[3], 330);
    // The layer is read again after this call, so closing must only unlist it and not free it
    // while the list still exists.
    l_list.Close(0);
    EXPECT_EQ(l_pLayer->m_bListed, 0);
}

}  // namespace
}  // namespace chargen_test
