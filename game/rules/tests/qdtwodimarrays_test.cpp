/*
 * Checks how the set of rules tables is loaded, looked up and dropped. Load fills the named
 * tables, the numbered cost tables and the epic columns, and the tests leave chosen tables out of
 * the installation to see where loading stops and what stays null. GetCached2DA is a separate path
 * that loads a table by name on demand into one of two lists, chosen by its second argument. Those
 * lists are kept in order of use, most recent first, and live independently of the tables that
 * Load owns.
 */
#include "gamerules/qdtwodimarrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/rulestest.h"

namespace qdtwodimarrays_test {

using qdv::test::RulesTest;

class TwoDimArraysTest : public RulesTest {
protected:
    // Copies the list's table pointers from head to tail, so the front of the result is the most
    // recently used table and the back is the next to be evicted. The pointers are borrowed from
    // the cache and last only as long as their entries.
    std::vector<C2DA*> Cache(const CTavLinkedList<C2DA>& a_cache)
    {
        std::vector<C2DA*> l_tables;
        for (TavListPos l_pos = a_cache.GetHeadPos(); l_pos != nullptr; a_cache.GetNext(l_pos)) {
            l_tables.push_back(a_cache.GetAtPos(l_pos));
        }
        return l_tables;
    }
};

TEST_F(TwoDimArraysTest, TheDataSetLoadsEveryNamedTableAndTheCostTables)
{
    InstallRules();
    CQDTwoDimArrays l_set;
    ASSERT_EQ(l_set.Load(), 1);
    // A sample of the named tables, among them ones that a dedicated server skips and the cloak
    // model, whose absence would not fail the load.
    for (C2DA* l_pTable : {l_set.m_pAppearance.get(), l_set.m_pCAPart.get(), l_set.m_pCloakModel.get(),
                           l_set.m_pKeymap.get(), l_set.m_pStateScripts.get(), l_set.m_pIprp_feats.get(),
                           l_set.m_pRanges.get(), l_set.m_pXPTable.get()}) {
        ASSERT_NE(l_pTable, nullptr);
        EXPECT_GT(l_pTable->m_nNumRows, 0);
    }
    EXPECT_EQ(l_set.m_pRanges->m_nNumRows, 14);

    // With 26 rows the usable ids run from 1 to 25; both row 0 and an id equal to the count answer
    // null.
    ASSERT_EQ(l_set.m_nNumIPRPCostTables, 26);
    // Row 0 of the cost table list is never handed out.
    EXPECT_EQ(l_set.GetIPRPCostTable(0), nullptr);
    ASSERT_NE(l_set.GetIPRPCostTable(1), nullptr);
    EXPECT_EQ(l_set.GetIPRPCostTable(1)->m_cResRef, CResRef("iprp_bonuscost"));
    EXPECT_EQ(l_set.GetIPRPCostTable(4)->m_cResRef, CResRef("iprp_damagecost"));
    EXPECT_EQ(l_set.GetIPRPCostTable(25)->m_cResRef, CResRef("iprp_spellimm"));
    EXPECT_EQ(l_set.GetIPRPCostTable(26), nullptr);
    EXPECT_EQ(l_set.GetIPRPCostTable(255), nullptr);
}

TEST_F(TwoDimArraysTest, EpicColumnsAnswerByLevelOneToSixty)
{
    InstallRules();
    CQDTwoDimArrays l_set;
    EXPECT_EQ(l_set.GetEpicFortSave(60), 0);  // nothing loaded yet
    ASSERT_EQ(l_set.Load(), 1);
    struct Case {
        uint8_t m_nLevel;
        uint8_t m_nFort, m_nWill, m_nRef, m_nAttack;
    };
    // Levels 1 to 60 are the valid range, and anything outside it answers 0 instead of reading
    // past the columns. The values after the level are fortitude, will, reflex and base attack, so
    // level 60 expects 32, 26, 26 and 40.
    for (const Case& l_case : {Case{0, 0, 0, 0, 0}, Case{1, 2, 0, 0, 1}, Case{60, 32, 26, 26, 40},
                               Case{61, 0, 0, 0, 0}, Case{255, 0, 0, 0, 0}}) {
        EXPECT_EQ(l_set.GetEpicFortSave(l_case.m_nLevel), l_case.m_nFort) << int(l_case.m_nLevel);
        EXPECT_EQ(l_set.GetEpicWillSave(l_case.m_nLevel), l_case.m_nWill) << int(l_case.m_nLevel);
        EXPECT_EQ(l_set.GetEpicRefSave(l_case.m_nLevel), l_case.m_nRef) << int(l_case.m_nLevel);
        EXPECT_EQ(l_set.GetEpicBaseAttack(l_case.m_nLevel), l_case.m_nAttack) << int(l_case.m_nLevel);
    }
}

TEST_F(TwoDimArraysTest, TheDedicatedServerSkipsTheClientOnlyTables)
{
    InstallRules();
    // The kind of program has to be set before Load, which uses it to decide which tables to read.
    // Skipped tables stay null and Load still answers 1, so code shared with the server must not
    // count on them.
    ProgramKind = PROGRAM_KIND_DEDICATED_SERVER;
    CQDTwoDimArrays l_set;
    ASSERT_EQ(l_set.Load(), 1);
    EXPECT_EQ(l_set.m_pCAPart, nullptr);
    EXPECT_EQ(l_set.m_pKeymap, nullptr);
    EXPECT_EQ(l_set.m_pCursors, nullptr);
    EXPECT_EQ(l_set.m_pPhenotype, nullptr);
    EXPECT_NE(l_set.m_pStateScripts, nullptr);
    EXPECT_NE(l_set.m_pIprp_feats, nullptr);
    EXPECT_NE(l_set.m_pPackages, nullptr);
}

TEST_F(TwoDimArraysTest, AMissingCloakModelIsSkippedButAMissingCursorsTableStopsTheLoad)
{
    // The names given to InstallRules are the tables to leave out. One call covers both cases: the
    // load passes over the cloak model and goes on until the cursors table fails.
    InstallRules({"CloakModel", "cursors"});
    CQDTwoDimArrays l_set;
    EXPECT_EQ(l_set.Load(), 0);
    EXPECT_EQ(l_set.m_pCloakModel, nullptr);
    // The table that failed stays, empty; everything after it stays null.
    ASSERT_NE(l_set.m_pCursors, nullptr);
    EXPECT_EQ(l_set.m_pCursors->m_nNumRows, 0);
    EXPECT_EQ(l_set.m_pActions, nullptr);
    EXPECT_EQ(l_set.m_pIprp_feats, nullptr);
    // Everything before it was loaded.
    EXPECT_NE(l_set.m_pWingModel, nullptr);
    EXPECT_NE(l_set.m_pPackages, nullptr);
}

TEST_F(TwoDimArraysTest, AMissingCostTableLeavesItsSlotEmptyAndTheLaterSlotsNull)
{
    // "qd_cost_charges" belongs to slot 3. The count is still the full 26, so an id below the
    // count can answer null (slot 4) or a table without rows (slot 3), and callers have to allow
    // for both.
    InstallRules({"qd_cost_charges", "EpicSaves"});
    CQDTwoDimArrays l_set;
    EXPECT_EQ(l_set.Load(), 1);  // the cost tables and the epic columns do not decide the answer
    ASSERT_EQ(l_set.m_nNumIPRPCostTables, 26);
    EXPECT_NE(l_set.GetIPRPCostTable(2), nullptr);
    ASSERT_NE(l_set.GetIPRPCostTable(3), nullptr);
    EXPECT_EQ(l_set.GetIPRPCostTable(3)->m_nNumRows, 0);
    EXPECT_EQ(l_set.GetIPRPCostTable(4), nullptr);
    // The saves and the base attack fail separately: without "EpicSaves" the save is 0, while the
    // attack column still gives 1 for level 1.
    EXPECT_EQ(l_set.GetEpicFortSave(1), 0);
    EXPECT_EQ(l_set.GetEpicBaseAttack(1), 1);
}

TEST_F(TwoDimArraysTest, ACostTableListOfMoreThan255RowsKeepsItsSlotsInBounds)
{
    // Builds a list of 300 rows that all name the same cost table, so the row count alone is being
    // tested.
    std::string l_sText = "Name Label\n";
    for (int i = 0; i < 300; ++i) {
        l_sText += std::to_string(i) + " IPRP_BONUSCOST x\n";
    }
    // The standard list is left out of the installation below, so that this override file supplies
    // the rows.
    ASSERT_TRUE(m_install.WriteFile("override/iprp_costtable.2da", "2DA V2.0\n\n" + l_sText));
    InstallRules({"iprp_costtable"});
    CQDTwoDimArrays l_set;
    ASSERT_EQ(l_set.Load(), 1);
    // The count is kept in eight bits, so 300 wraps to 44. The slots must follow the wrapped
    // count: 43 is the last id that answers and 44 is already out of range.
    EXPECT_EQ(l_set.m_nNumIPRPCostTables, 300 % 256);
    EXPECT_NE(l_set.GetIPRPCostTable(43), nullptr);
    EXPECT_EQ(l_set.GetIPRPCostTable(44), nullptr);
}

TEST_F(TwoDimArraysTest, TheFirstCacheEvictsItsLeastRecentlyUsedTable)
{
    InstallRules();
    CQDTwoDimArrays l_set;
    // Twelve names for a cache that holds eleven tables: the loop below fills it exactly, and the
    // last name forces an eviction.
    const char* l_aNames[] = {"gender", "surfacemat", "loadscreens", "doortypes",  "placeables", "armor",
                              "portraits", "traps",  "poison",      "disease",    "polymorph",  "bodybag"};
    std::vector<C2DA*> l_tables;
    for (int i = 0; i < 11; ++i) {
        l_tables.push_back(l_set.GetCached2DA(l_aNames[i], 0));
        ASSERT_NE(l_tables.back(), nullptr) << l_aNames[i];
    }
    EXPECT_EQ(l_set.m_lstCached2DAs.Count(), 11);
    // Asking again answers the same table and moves it to the front.
    EXPECT_EQ(l_set.GetCached2DA("gender", 0), l_tables[0]);
    EXPECT_EQ(Cache(l_set.m_lstCached2DAs).front(), l_tables[0]);
    // The twelfth table evicts the least recently used one, which is now the second table.
    C2DA* l_pTwelfth = l_set.GetCached2DA(l_aNames[11], 0);
    ASSERT_NE(l_pTwelfth, nullptr);
    const std::vector<C2DA*> l_cache = Cache(l_set.m_lstCached2DAs);
    ASSERT_EQ(l_cache.size(), 11u);
    EXPECT_EQ(l_cache.front(), l_pTwelfth);
    EXPECT_EQ(l_cache[1], l_tables[0]);
    // The evicted table is looked for by address alone; its old pointer must not be followed any
    // more.
    EXPECT_EQ(std::count(l_cache.begin(), l_cache.end(), l_tables[1]), 0);
    EXPECT_EQ(l_cache.back(), l_tables[2]);
    // The evicted table is loaded anew when asked for.
    C2DA* l_pAgain = l_set.GetCached2DA(l_aNames[1], 0);
    ASSERT_NE(l_pAgain, nullptr);
    EXPECT_GT(l_pAgain->m_nNumRows, 0);
    // Each call above passed 0, so the second cache must still be empty.
    EXPECT_EQ(l_set.m_lstCached2DAsSecond.Count(), 0);
}

TEST_F(TwoDimArraysTest, ATableOfTheOtherCacheIsFoundWithoutMovingOrCopyingIt)
{
    InstallRules();
    CQDTwoDimArrays l_set;
    C2DA* l_pFirst = l_set.GetCached2DA("traps", 0);
    C2DA* l_pOther = l_set.GetCached2DA("poison", 1);
    C2DA* l_pSecond = l_set.GetCached2DA("disease", 1);
    ASSERT_NE(l_pOther, nullptr);
    // The lookup ignores case and searches both caches, whichever one the caller asked for.
    EXPECT_EQ(l_set.GetCached2DA("POISON", 0), l_pOther);
    EXPECT_EQ(l_set.GetCached2DA("Traps", 1), l_pFirst);
    EXPECT_EQ(Cache(l_set.m_lstCached2DAs), (std::vector<C2DA*>{l_pFirst}));
    // "poison" is still behind "disease", although it was just found through the other cache; a
    // move to the front would have swapped them.
    EXPECT_EQ(Cache(l_set.m_lstCached2DAsSecond), (std::vector<C2DA*>{l_pSecond, l_pOther}));
    // A hit in the own cache moves the table to the front of that cache.
    EXPECT_EQ(l_set.GetCached2DA("poison", 1), l_pOther);
    EXPECT_EQ(Cache(l_set.m_lstCached2DAsSecond), (std::vector<C2DA*>{l_pOther, l_pSecond}));
}

TEST_F(TwoDimArraysTest, NamesTooLongForAResourceNameNeverHitTheCache)
{
    InstallRules();
    CQDTwoDimArrays l_set;
    // "appearancesndset" fills all 16 characters; a longer name loads that table but never matches it.
    C2DA* l_pOne = l_set.GetCached2DA("appearancesndsetx", 0);
    C2DA* l_pTwo = l_set.GetCached2DA("appearancesndsetx", 0);
    ASSERT_NE(l_pOne, nullptr);
    ASSERT_NE(l_pTwo, nullptr);
    EXPECT_NE(l_pOne, l_pTwo);
    EXPECT_EQ(l_set.m_lstCached2DAs.Count(), 2);
    // The name of exactly 16 characters does match, and it finds the second copy because that one
    // stands nearer the front.
    EXPECT_EQ(l_set.GetCached2DA("AppearanceSndSet", 0), l_pTwo);
}

TEST_F(TwoDimArraysTest, EmptyNamesAndMissingTablesAreNotCached)
{
    InstallRules();
    CQDTwoDimArrays l_set;
    // A failed lookup must leave no entry behind in either cache, or a later call could be handed
    // an empty table as a hit.
    EXPECT_EQ(l_set.GetCached2DA("", 0), nullptr);
    EXPECT_EQ(l_set.GetCached2DA("nosuchtable", 0), nullptr);
    EXPECT_EQ(l_set.GetCached2DA("nosuchtable", 1), nullptr);
    EXPECT_EQ(l_set.m_lstCached2DAs.Count(), 0);
    EXPECT_EQ(l_set.m_lstCached2DAsSecond.Count(), 0);
    ASSERT_NE(l_set.GetCached2DA("traps", 0), nullptr);
    l_set.ClearCached2DAs();
    EXPECT_EQ(l_set.m_lstCached2DAs.Count(), 0);
}

TEST_F(TwoDimArraysTest, ClearTablesDropsTheNamedAndCostTablesButKeepsTheCaches)
{
    InstallRules();
    CQDTwoDimArrays l_set;
    ASSERT_EQ(l_set.Load(), 1);
    ASSERT_NE(l_set.GetCached2DA("traps", 0), nullptr);
    // After this call the pointers to named and cost tables are gone and the cost table count is
    // back to 0, so ids are refused as before a load. Cached tables need ClearCached2DAs instead.
    l_set.ClearTables();
    EXPECT_EQ(l_set.m_pAppearance, nullptr);
    EXPECT_EQ(l_set.m_pIprp_feats, nullptr);
    EXPECT_EQ(l_set.m_nNumIPRPCostTables, 0);
    EXPECT_EQ(l_set.GetIPRPCostTable(1), nullptr);
    EXPECT_EQ(l_set.m_lstCached2DAs.Count(), 1);
}

}  // namespace qdtwodimarrays_test
