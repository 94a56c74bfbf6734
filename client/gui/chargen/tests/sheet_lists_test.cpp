// The sheet's skills, feats and spells pages against a feat table made here (a successor chain, a
// successor cycle, two feats of the same name, an empty row) and statistics set up by each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "client/qdccreaturestats.h"
#include "clientchargen/sheetlists.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"

namespace chargen_test {
namespace sheet_lists {

// A null C string becomes "", since building a std::string from a null pointer is undefined; the
// expected and the actual text then compare by value.
std::string Text(int32_t a_nStrRef)
{
    const CTavString l_sText = g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
    return l_sText.CStr() != nullptr ? l_sText.CStr() : "";
}

// The same null guard for a CTavString already at hand, such as a description that has been
// emptied.
std::string Str(const CTavString& a_sText)
{
    return a_sText.CStr() != nullptr ? a_sText.CStr() : "";
}

// Each case fills m_stats, hands its address to a page and reads the page's entries back through
// Ids() and Names().
class SheetListsTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        // The folder and its feat.2da are written before Start(), so a table loaded there is this
        // one. A failed ASSERT leaves SetUp() early, and gtest then skips the test body.
        ASSERT_TRUE(m_install.MakeDir("override"));
        // 1 -> 2 a successor; 3 -> 4 -> 3 a cycle; 5 and 6 share a name; 7 is an empty row.
        ASSERT_TRUE(m_install.WriteFile("override/feat.2da",
                                        "2DA V2.0\n\n"
                                        "    LABEL   FEAT  DESCRIPTION  ICON     SUCCESSOR\n"
                                        "0   Alert   100   1            ic_a     ****\n"
                                        "1   Dodge   103   1            ic_d     2\n"
                                        "2   Mobil   104   92           ic_m     ****\n"
                                        "3   PowA    105   1            ic_p     4\n"
                                        "4   Cleave  106   1            ic_c     3\n"
                                        "5   LongA   107   1            ic_l1    ****\n"
                                        "6   LongB   108   1            ic_l2    ****\n"
                                        "7   Unused  ****  ****         ****     ****\n"));
        Start();
    }
    // Ids come back in the page's own order, so comparing the vector checks the count, the content
    // and the sorting at once.
    static std::vector<int32_t> Ids(const CPanelSheetList& a_page)
    {
        std::vector<int32_t> l_ids;
        for (int32_t i = 0; i < a_page.GetEntryCount(); ++i) {
            l_ids.push_back(a_page.GetEntryId(i));
        }
        return l_ids;
    }
    // Names are read from the entry buttons rather than from the rules, so they are the text the
    // page really put on them.
    static std::vector<std::string> Names(const CPanelSheetList& a_page)
    {
        std::vector<std::string> l_names;
        for (int32_t i = 0; i < a_page.GetEntryCount(); ++i) {
            l_names.push_back(Str(a_page.GetEntry(i)->GetName()));
        }
        return l_names;
    }

    // A member of the fixture, so it is new for every test and outlives the pages that the test
    // bodies create as locals and point at it.
    CQDCCreatureStats m_stats;
};

struct FeatCase {
    const char* m_pName;
    // Goes into m_aFeats in this order, which matters for the cycle and equal-name cases.
    std::vector<uint16_t> m_feats;
    // Goes into m_aBonusFeats, the second list a page draws feats from.
    std::vector<uint16_t> m_second;
    // The feat ids expected on the page, top entry first.
    std::vector<int32_t> m_ids;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of FeatCase; a
// failure then prints the case's name instead of raw bytes.
void PrintTo(const FeatCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class SheetFeatsTest : public SheetListsTest, public ::testing::WithParamInterface<FeatCase> {};

TEST_P(SheetFeatsTest, FeatsListOnceUnderTheirLastOwnedSuccessorInNameOrder)
{
    const FeatCase& r_case = GetParam();
    m_stats.m_aFeats = r_case.m_feats;
    m_stats.m_aBonusFeats = r_case.m_second;
    CPanelSheetFeats l_page("PNL_CHRSHT_SKIL2");
    // Both lists must be set by now: the page is filled from them in this call.
    l_page.ShowStats(&m_stats, 0);
    EXPECT_EQ(Ids(l_page), r_case.m_ids);
}

// Feat 1 names 2 as its successor, so {1, 2} shrinks to 2, also when 2 is in the second list,
// while 1 alone stays 1. In the cycle the outcome hangs on the order: {3, 4} ends at 4 and {4, 3}
// at 3, one entry either way. Of two equal names the later one goes in front, so {5, 6} gives {6,
// 5}. Row 7 has no name and 200 lies past the last row; neither makes an entry.
INSTANTIATE_TEST_SUITE_P(
    Feats, SheetFeatsTest,
    ::testing::Values(FeatCase{"SuccessorOwned", {1, 2}, {}, {2}}, FeatCase{"SuccessorNotOwned", {1}, {}, {1}},
                      FeatCase{"SuccessorInTheSecondList", {1}, {2}, {2}}, FeatCase{"InBothLists", {0}, {0}, {0}},
                      FeatCase{"SecondListOnly", {}, {0}, {0}}, FeatCase{"CycleEndsWithOneEntry", {3, 4}, {}, {4}},
                      FeatCase{"CycleFromItsOtherEnd", {4, 3}, {}, {3}},
                      FeatCase{"SortedByName", {2, 0}, {}, {0, 2}},
                      FeatCase{"EqualNamesLaterAddedFirst", {5, 6}, {}, {6, 5}},
                      FeatCase{"EmptyRowNeverOffered", {7, 200}, {7}, {}}),
    [](const ::testing::TestParamInfo<FeatCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(SheetListsTest, AFeatsDescriptionFollowsTheSelectionAndNoneEmptiesIt)
{
    m_stats.m_aFeats = {0, 2};
    CPanelSheetFeats l_page("PNL_CHRSHT_SKIL2");
    l_page.ShowStats(&m_stats, 0);
    ASSERT_EQ(Ids(l_page), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Names(l_page), (std::vector<std::string>{Text(100), Text(104)}));
    // Entry 1 is feat 2, whose row holds the icon ic_m.
    EXPECT_EQ(l_page.GetEntry(1)->GetIconResRef(), CResRef("ic_m"));
    // OnSelect() takes the position in the list, not the feat id: position 1 is feat 2, and that
    // row's description is 92.
    l_page.OnSelect(1);
    EXPECT_EQ(Str(l_page.GetDescriptionSet()), Text(92));
    // -1 means that nothing is selected.
    l_page.OnSelect(-1);
    EXPECT_EQ(Str(l_page.GetDescriptionSet()), "");
    // A refill replaces the entries.
    l_page.ShowStats(&m_stats, 0);
    // Two feats shown twice would count 4 if the second fill were added to the first.
    EXPECT_EQ(l_page.GetEntryCount(), 2);
}

TEST_F(SheetListsTest, OnlyUsableSkillsAreListedAndAGameMastersSheetListsEveryOneAt127)
{
    // The arrays get their size from the rules first, so that the rank and the usable flag of
    // skill 1 have a place to go.
    m_stats.SizeSkillArrays(g_pRules->m_nNumSkills);
    // With the mask cleared, skill 1 is the one usable skill, whatever the statistics started
    // with.
    m_stats.ClearUsableSkillMask();
    m_stats.SetSkillUsable(1, true);
    m_stats.SetSkillRank(1, 4);
    CPanelSheetSkills l_page("PNL_CHRSHT_SKIL2");
    l_page.ShowStats(&m_stats, 0);
    ASSERT_EQ(Ids(l_page), (std::vector<int32_t>{1}));
    // GetEntry() returns the common button type; the skills page fills its list with
    // CSheetSkillButton, which carries the rank and the drained state. The cast is unchecked, so
    // it holds for this page type alone.
    auto* l_pEntry = static_cast<CSheetSkillButton*>(l_page.GetEntry(0));
    EXPECT_EQ(Str(l_pEntry->GetRank()), "4");
    EXPECT_FALSE(l_pEntry->IsDrained());
    EXPECT_EQ(Str(l_pEntry->GetName()), Text(g_pRules->m_lstSkills[1].m_nNameStrref));

    m_stats.m_bAllSkillsUsable = 1;
    // One drained level in class slot 0 is enough to mark all the skills as drained, not just a
    // single one.
    m_stats.SetClassDrainedLevels(0, 1);
    l_page.ShowStats(&m_stats, 0);
    // The same page goes from one entry to the full number of skills, so the rank of 4 shown
    // before is replaced as well.
    ASSERT_EQ(l_page.GetEntryCount(), static_cast<int32_t>(g_pRules->m_nNumSkills));
    for (int32_t i = 0; i < l_page.GetEntryCount(); ++i) {
        auto* l_pSkill = static_cast<CSheetSkillButton*>(l_page.GetEntry(i));
        EXPECT_EQ(Str(l_pSkill->GetRank()), "127") << i;
        EXPECT_TRUE(l_pSkill->IsDrained()) << i;
    }
    l_page.OnSelect(0);
    // The skill is looked up by the entry's id, because position 0 in the list need not be skill
    // 0.
    EXPECT_EQ(Str(l_page.GetDescriptionSet()),
              Text(g_pRules->m_lstSkills[l_page.GetEntryId(0)].m_nDescriptionStrref));
}

TEST_F(SheetListsTest, ACasterShowsOneEntryForItsHighestSpellLevelThenItsKnownSpells)
{
    // Slot 0 is class 2, the cleric, at level 17; slot 1 is class 3, the druid, at level 1. Each
    // slot should give a summary entry of its own.
    m_stats.m_nNumClasses = 2;
    m_stats.SetClassId(0, 2);
    m_stats.SetClassLevelValue(0, 17);
    m_stats.SetClassId(1, 3);
    m_stats.SetClassLevelValue(1, 1);
    m_stats.m_anBaseAbilities[CQDCCreatureStats::kWisdom] = 19;
    m_stats.AddKnownSpell(0, 1);
    CPanelSheetSpells l_page("PNL_CHRSHT_SKIL2");
    l_page.ShowStats(&m_stats, 0);
    std::vector<int32_t> l_ids = Ids(l_page);
    // Sorting leaves the content to be compared: two summaries with the id -1 and the known spell
    // 1.
    std::sort(l_ids.begin(), l_ids.end());
    EXPECT_EQ(l_ids, (std::vector<int32_t>{-1, -1, 1}));
    bool l_bNinth = false;
    bool l_bDruidFirst = false;
    for (int32_t i = 0; i < l_page.GetEntryCount(); ++i) {
        const CSheetListButton* l_pEntry = l_page.GetEntry(i);
        if (l_page.GetEntryId(i) != -1) {
            continue;
        }
        // Name and icon have to match on the same entry, so the right text beside the other
        // class's icon does not count.
        if (Str(l_pEntry->GetName()) == Text(68530) && l_pEntry->GetIconResRef() == CResRef("IR_LEVEL789")) {
            l_bNinth = true;
        }
        if (Str(l_pEntry->GetName()) == Text(68531) && l_pEntry->GetIconResRef() == CResRef("IR_LEVEL1")) {
            l_bDruidFirst = true;
        }
    }
    EXPECT_TRUE(l_bNinth) << "the cleric reaches ninth-level spells";
    EXPECT_TRUE(l_bDruidFirst) << "the druid's first level has its own text";

    // The summary stands for no spell: selecting it keeps the description.
    int32_t l_nSpellEntry = -1;
    int32_t l_nSummary = -1;
    // The conditional picks which variable is assigned. With two summaries in the list, l_nSummary
    // ends up as the later one.
    for (int32_t i = 0; i < l_page.GetEntryCount(); ++i) {
        (l_page.GetEntryId(i) == 1 ? l_nSpellEntry : l_nSummary) = i;
    }
    // The spell is selected first so that there is a description for the summary to leave alone.
    l_page.OnSelect(l_nSpellEntry);
    const std::string l_sDescription = Str(l_page.GetDescriptionSet());
    l_page.OnSelect(l_nSummary);
    EXPECT_EQ(Str(l_page.GetDescriptionSet()), l_sDescription);
}

TEST_F(SheetListsTest, AnIdWithoutACreatureKeepsTheEntries)
{
    m_stats.m_aFeats = {0};
    CPanelSheetFeats l_page("PNL_CHRSHT_SKIL2");
    l_page.ShowStats(&m_stats, 0);
    // The id belongs to no creature here, so there are no statistics to refill from and the entry
    // made by ShowStats() stays.
    l_page.ShowCreature(0x4444, 0);
    EXPECT_EQ(l_page.GetEntryCount(), 1);
}

}  // namespace sheet_lists
}  // namespace chargen_test
