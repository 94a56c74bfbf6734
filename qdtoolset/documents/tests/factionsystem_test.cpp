// The editor's faction table: the defaults from the rule table, adding with the parent's
// reputations, removing with the ids (and parents) closing up, and the file read back as written.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "qdtoolset/factionclass.h"
#include "tavbase/resgff.h"
#include "testsupport/toolsetfixture.h"

namespace factionsystem_test {

// Rows are the regarded factions, columns the four holders.
constexpr const char* kRepute =
    "2DA V2.0\n\n"
    "   LABEL     HOSTILE  COMMONER  MERCHANT  DEFENDER\n"
    "0  Player    5        80        81        82\n"
    "1  Hostile   100      10        11        12\n"
    "2  Commoner  7        100       90        91\n"
    "3  Merchant  8        92        100       93\n"
    "4  Defender  ****     94        95        100\n";

class FactionSystemTable : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        ASSERT_TRUE(WriteWorkFile("repute.2da", kRepute));
    }
    // A faction file of the given factions (name, parent, global) and records (regarded, holder,
    // value).
    static std::string FactionFile(const std::vector<std::tuple<const char*, uint32_t, uint16_t>>& a_factions,
                                   const std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>& a_records,
                                   bool a_bRepList = true)
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        l_gff.CreateGFFFile(&l_top, CTavString("FAC "), CTavString("V3.2"));
        CResGFFListRef l_list;
        l_gff.AddList(&l_list, &l_top, "FactionList");
        uint32_t l_nId = 0;
        for (const auto& [l_pName, l_nParent, l_nGlobal] : a_factions) {
            CResGFFStructRef l_element;
            l_gff.AddListElement(&l_element, &l_list, l_nId++);
            l_gff.WriteFieldDWORD(&l_element, l_nParent, "FactionParentID");
            l_gff.WriteFieldCTavString(&l_element, CTavString(l_pName), "FactionName");
            l_gff.WriteFieldWORD(&l_element, l_nGlobal, "FactionGlobal");
        }
        if (a_bRepList) {
            l_gff.AddList(&l_list, &l_top, "RepList");
        }
        l_nId = 0;
        for (const auto& [l_nRegarded, l_nHolder, l_nValue] : a_records) {
            CResGFFStructRef l_element;
            l_gff.AddListElement(&l_element, &l_list, l_nId++);
            l_gff.WriteFieldDWORD(&l_element, l_nRegarded, "FactionID1");
            l_gff.WriteFieldDWORD(&l_element, l_nHolder, "FactionID2");
            l_gff.WriteFieldDWORD(&l_element, l_nValue, "FactionRep");
        }
        std::vector<uint8_t> l_bytes;
        l_gff.SaveToBuffer(l_bytes);
        return std::string(l_bytes.begin(), l_bytes.end());
    }
};

TEST_F(FactionSystemTable, ANewTableHoldsTheFiveDefaultsWithTheRuleTablesReputations)
{
    FactionSystem l_table;
    ASSERT_EQ(l_table.GetCount(), 5);
    for (int32_t l_nId = 0; l_nId < 5; ++l_nId) {
        EXPECT_EQ(l_table.GetParentFaction(l_nId), -1);
        EXPECT_TRUE(l_table.GetGlobal(l_nId));
        EXPECT_EQ(l_table.GetReputation(l_nId, 0, false), -1) << "faction 0 holds nothing";
    }
    EXPECT_EQ(l_table.GetReputation(2, 1, false), 7) << "HOSTILE of row 2";
    EXPECT_EQ(l_table.GetReputation(0, 3, false), 81);
    EXPECT_EQ(l_table.GetReputation(4, 1, false), 0) << "**** reads 0";
    EXPECT_EQ(l_table.GetReputation(9, 1, false), -1);
    EXPECT_EQ(l_table.GetReputation(1, 9, false), -1);
}

TEST_F(FactionSystemTable, AddingWithAParentCopiesItsReputationsBothWays)
{
    FactionSystem l_table;
    EXPECT_EQ(l_table.AddFaction(-1, CTavString("Guards"), 4), 5);
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(l_table.GetReputation(5, k, false), l_table.GetReputation(4, k, false)) << k;
        EXPECT_EQ(l_table.GetReputation(k, 5, false), l_table.GetReputation(k, 4, false)) << k;
    }
    EXPECT_EQ(l_table.GetReputation(4, 0, false), 100);
    EXPECT_EQ(l_table.GetReputation(5, 0, false), 100);
    EXPECT_EQ(l_table.GetReputation(5, 5, false), l_table.GetReputation(4, 4, false));
    // An id in use keeps its faction.
    EXPECT_EQ(l_table.AddFaction(5, CTavString("Other"), 1), 5);
    EXPECT_EQ(l_table.GetFactionName(5), CTavString("Guards"));
    EXPECT_EQ(l_table.GetParentFaction(5), 4);
}

TEST_F(FactionSystemTable, RemovingLowersTheHigherIdsWithTheirEntriesAndParents)
{
    FactionSystem l_table;
    l_table.AddFaction(-1, CTavString("Five"), 1);
    l_table.AddFaction(-1, CTavString("Six"), 5);
    l_table.AddFaction(-1, CTavString("Seven"), 6);
    ASSERT_TRUE(l_table.SetReputation(6, 2, 33));
    ASSERT_TRUE(l_table.SetReputation(3, 6, 44));
    l_table.RemoveFaction(5);
    ASSERT_EQ(l_table.GetCount(), 7);
    EXPECT_EQ(l_table.GetFactionName(5), CTavString("Six"));
    EXPECT_EQ(l_table.GetFactionName(6), CTavString("Seven"));
    EXPECT_EQ(l_table.GetReputation(5, 2, false), 33);
    EXPECT_EQ(l_table.GetReputation(3, 5, false), 44);
    EXPECT_EQ(l_table.GetReputation(7, 2, false), -1);
    EXPECT_EQ(l_table.GetParentFaction(5), 1) << "the removed faction's child takes its parent";
    EXPECT_EQ(l_table.GetParentFaction(6), 5) << "a parent id moves down with its faction";
    std::vector<int32_t> l_ids;
    l_table.GetFactions(&l_ids);
    EXPECT_EQ(l_ids, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    l_table.RemoveFaction(42);
    EXPECT_EQ(l_table.GetCount(), 7);
}

TEST_F(FactionSystemTable, CreatingAMissingPairAnswersAFullReputationThatIsSaved)
{
    FactionSystem l_table;
    l_table.AddFaction(-1, CTavString("Loners"), -1);
    EXPECT_EQ(l_table.GetReputation(5, 1, false), -1);
    EXPECT_EQ(l_table.GetReputation(1, 5, false), -1) << "reading without creating adds nothing";
    EXPECT_EQ(l_table.GetReputation(1, 5, true), 100);
    ASSERT_TRUE(l_table.Save());
    FactionSystem l_read;
    ASSERT_TRUE(l_read.Load());
    EXPECT_EQ(l_read.GetReputation(1, 5, false), 100);
    EXPECT_EQ(l_read.GetReputation(5, 1, false), -1);
}

TEST_F(FactionSystemTable, SaveAndLoadKeepNamesParentsFlagsAndReputationsWithoutGaps)
{
    FactionSystem l_table;
    l_table.AddFaction(7, CTavString("Bandits"), 1);
    l_table.AddFaction(8, CTavString("Outlaws"), 7);
    l_table.AddFaction(9, CTavString("Strays"), 99);
    l_table.SetGlobal(7, false);
    l_table.SetReputation(2, 7, 12);
    ASSERT_TRUE(l_table.Save()) << "the gap 5..6 closes";
    FactionSystem l_read;
    ASSERT_TRUE(l_read.Load());
    ASSERT_EQ(l_read.GetCount(), 8);
    EXPECT_EQ(l_read.GetParentFaction(7), -1) << "a parent naming no faction would name the one taking its id";
    EXPECT_EQ(l_read.GetFactionName(5), CTavString("Bandits"));
    EXPECT_EQ(l_read.GetFactionName(6), CTavString("Outlaws"));
    EXPECT_EQ(l_read.GetParentFaction(6), 5);
    EXPECT_FALSE(l_read.GetGlobal(5));
    EXPECT_TRUE(l_read.GetGlobal(6));
    for (int32_t a = 0; a < 8; ++a) {
        for (int32_t b = 0; b < 8; ++b) {
            EXPECT_EQ(l_read.GetReputation(a, b, false), l_table.GetReputation(a, b, false)) << a << " by " << b;
        }
    }
    EXPECT_EQ(l_read.GetReputation(2, 5, false), 12);
}

TEST_F(FactionSystemTable, LoadingKeepsTheDefaultNamesAndClampsReputations)
{
    ASSERT_TRUE(WriteWorkFile("repute.fac", FactionFile({{"Players", 0xFFFFFFFFu, 0},
                                                         {"Mean", 0xFFFFFFFFu, 1},
                                                         {"Folk", 0xFFFFFFFFu, 0},
                                                         {"Shop", 0xFFFFFFFFu, 1},
                                                         {"Watch", 0xFFFFFFFFu, 1},
                                                         {"Thieves", 3, 1}},
                                                        {{0, 1, 0}, {5, 2, 250}, {2, 5, 0xFFFFFFF0u}, {9, 1, 3}})));
    FactionSystem l_table;
    const CTavString l_sDefault = l_table.GetFactionName(0);
    ASSERT_TRUE(l_table.Load());
    EXPECT_EQ(l_table.GetFactionName(0), l_sDefault);
    EXPECT_FALSE(l_table.GetGlobal(0));
    EXPECT_FALSE(l_table.GetGlobal(2));
    EXPECT_EQ(l_table.GetFactionName(5), CTavString("Thieves"));
    EXPECT_EQ(l_table.GetParentFaction(5), 3);
    EXPECT_EQ(l_table.GetReputation(0, 1, false), 0);
    EXPECT_EQ(l_table.GetReputation(5, 2, false), 100);
    EXPECT_EQ(l_table.GetReputation(2, 5, false), 100) << "a negative value read unsigned is above 100";
}

TEST_F(FactionSystemTable, AFileWithMoreFactionsThanTheGameTakesIsRefused)
{
    std::vector<std::tuple<const char*, uint32_t, uint16_t>> l_factions(FactionSystem::kMaxFactions + 1,
                                                                        {"Many", 1, 1});
    ASSERT_TRUE(WriteWorkFile("repute.fac", FactionFile(l_factions, {})));
    FactionSystem l_table;
    EXPECT_FALSE(l_table.Load());
    EXPECT_EQ(l_table.GetCount(), 5);
    l_factions.resize(FactionSystem::kMaxFactions);
    ASSERT_TRUE(WriteWorkFile("repute.fac", FactionFile(l_factions, {}, false)));
    EXPECT_FALSE(l_table.Load()) << "no RepList";
    EXPECT_EQ(l_table.GetCount(), FactionSystem::kMaxFactions);
}

TEST_F(FactionSystemTable, NamesAreFoundCaseSensitivelyAndIdsFromTheLowestFree)
{
    FactionSystem l_table;
    l_table.AddFaction(-1, CTavString("Bandits"), 1);
    l_table.AddFaction(-1, CTavString("bandits"), 1);
    l_table.AddFaction(-1, CTavString("Bandits"), 1);
    EXPECT_EQ(l_table.FindFactionByName(CTavString("Bandits")), 5);
    EXPECT_EQ(l_table.FindFactionByName(CTavString("bandits")), 6);
    EXPECT_EQ(l_table.FindFactionByName(CTavString("BANDITS")), -1);
    EXPECT_EQ(l_table.GetFreeId(), 8);
    EXPECT_EQ(l_table.NextUsedId(8), -1);
    EXPECT_EQ(l_table.NextUsedId(6), 6);
    l_table.SetFactionName(9, CTavString("Nobody"));
    EXPECT_EQ(l_table.GetFactionName(9), CTavString());
}

}  // namespace factionsystem_test
