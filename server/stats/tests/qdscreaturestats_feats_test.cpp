// Feats, their daily uses, and skills.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "serverarea/qdsarea.h"
#include "statsfixture.h"

namespace qdv::test {
namespace {

// Follows feats from being added to being spent, and skills from base rank to final figure, on
// creatures built by the StatsTest fixture. AddFeat stores a feat and, where it has limited daily
// uses, a record of how many are spent; the remaining uses are the maximum, worked out from feats,
// classes and charisma, less that count. Tests that add to m_lstFeats directly skip this record,
// which changes the answers about uses. Skill figures start from the base rank and add effects,
// ability, armour, feats and drain. Steps within a test build on each other, so their order
// matters.
class StatsFeatTest : public StatsTest {
protected:
    // A player controlling the creature; without a network layer it has no expansion.
    void Control(CQDSCreature* a_pCreature)
    {
        // The link runs by object id from the player to the creature, while the creature itself
        // carries only a flag, so both ends are set here.
        auto* l_pPlayer = new CQDSPlayer(7);
        l_pPlayer->m_nGameObjectId = a_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        a_pCreature->m_bPlayerCharacter = 1;
    }
};

TEST_F(StatsFeatTest, FeatsComeFromBothListsTheExpansionAndUnarmouredRanks)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_lstBonusFeats.Add(12);
    r_stats.m_lstFeats.Add(400);  // needs the first expansion
    EXPECT_EQ(r_stats.HasFeat(12), 1);
    EXPECT_EQ(r_stats.HasFeat(400), 1);
    EXPECT_EQ(r_stats.GetSecondFeatByIndex(0), 12);
    // The main list holds a single feat, so index 1 is past its end and answers kNoFeat rather
    // than reading beyond it.
    EXPECT_EQ(r_stats.GetFeatByIndex(1), CQDSCreatureStats::kNoFeat);

    // Feats 1 and 41 are in neither list here; they are granted while the creature wears no armour
    // or armour of 3, and lost at 4. Once 41 is in the list itself, armour no longer matters to
    // it.
    SetClasses(r_stats, {{4, 2}, {7, 3}});
    EXPECT_EQ(r_stats.HasFeat(1), 1);  // no armour at all
    WearArmour(l_pCreature, 3);
    EXPECT_EQ(r_stats.HasFeat(41), 1);
    WearArmour(l_pCreature, 4);
    EXPECT_EQ(r_stats.HasFeat(1), 0);
    EXPECT_EQ(r_stats.HasFeat(41), 0);
    r_stats.m_lstFeats.Add(41);
    EXPECT_EQ(r_stats.HasFeat(41), 1);

    // Until now no player controlled the creature and feat 400 counted. A player without the
    // expansion makes HasFeat deny it although it is still in the list, while feat 12 is
    // unaffected.
    Control(l_pCreature);
    EXPECT_EQ(r_stats.HasFeat(400), 0);
    EXPECT_EQ(r_stats.HasFeat(12), 1);
}

TEST_F(StatsFeatTest, AddingAndRemovingKeepsOneUsesRecordPerLimitedFeat)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.AddFeat(1500);  // not in the table
    EXPECT_EQ(r_stats.m_lstFeats.num, 0);
    r_stats.AddFeat(3);  // no daily uses
    r_stats.AddFeat(304);
    // The second call must change nothing: a duplicate would show as a third feat or as a second
    // uses record.
    r_stats.AddFeat(304);
    EXPECT_EQ(r_stats.m_lstFeats.num, 2);
    ASSERT_EQ(r_stats.m_lstFeatUses.num, 1);
    EXPECT_EQ(r_stats.m_lstFeatUses[0]->m_nFeat, 304);

    EXPECT_EQ(r_stats.GetFeatRemainingUses(3), 100);  // no record: unlimited
    EXPECT_EQ(r_stats.GetFeatRemainingUses(304), 3);
    r_stats.m_lstFeatUses[0]->m_nUsed = 1;
    EXPECT_EQ(r_stats.GetFeatRemainingUses(304), 2);
    // More uses spent than the three allowed gives 0, not a negative or wrapped number.
    r_stats.m_lstFeatUses[0]->m_nUsed = 5;
    EXPECT_EQ(r_stats.GetFeatRemainingUses(304), 0);
    EXPECT_EQ(r_stats.GetFeatRemainingUses(39), 0);    // not held
    EXPECT_EQ(r_stats.GetFeatRemainingUses(1500), 0);  // not in the table
    // The flag overrides even the test for holding the feat, so 39 goes from 0 to 100.
    r_stats.m_bIsDM = 1;
    EXPECT_EQ(r_stats.GetFeatRemainingUses(39), 100);
    r_stats.m_bIsDM = 0;

    // Removing the feat has to drop its uses record too, or adding the feat again later could meet
    // a stale count.
    r_stats.RemoveFeat(304);
    EXPECT_EQ(r_stats.HasFeat(304), 0);
    EXPECT_EQ(r_stats.m_lstFeatUses.num, 0);
}

TEST_F(StatsFeatTest, SpentUsesStopAtZeroAndAtTheDailyMaximum)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.AddFeat(304);  // three a day
    // Five attempts against a maximum of three: the last two leave the spent count at 3, so that a
    // single restore gives exactly one use back.
    for (int i = 0; i < 5; ++i) {
        r_stats.DecrementFeatRemainingUses(304);
    }
    EXPECT_EQ(r_stats.m_lstFeatUses[0]->m_nUsed, 3);
    EXPECT_EQ(r_stats.GetFeatRemainingUses(304), 0);
    r_stats.RestoreFeatUse(304);
    EXPECT_EQ(r_stats.GetFeatRemainingUses(304), 1);
    r_stats.ResetFeatUses();
    // With nothing spent there is nothing to give back, and the count stays at 0.
    r_stats.RestoreFeatUse(304);
    EXPECT_EQ(r_stats.m_lstFeatUses[0]->m_nUsed, 0);
    // The wanted remainder is stored as spent uses, 3 - 1 = 2. A remainder of 9 is above the
    // maximum and is treated as full, with 0 spent.
    r_stats.SetFeatRemainingUses(304, 1);
    EXPECT_EQ(r_stats.m_lstFeatUses[0]->m_nUsed, 2);
    r_stats.SetFeatRemainingUses(304, 9);
    EXPECT_EQ(r_stats.m_lstFeatUses[0]->m_nUsed, 0);
}

// One row of the daily maximum table: feats held, pairs of class and level, base charisma, the
// feat asked about and the expected maximum.
struct UsesCase {
    const char* m_pName;
    std::vector<uint16_t> m_feats;
    std::vector<std::pair<uint8_t, uint8_t>> m_classes;
    uint8_t m_nCharisma;
    uint16_t m_nAsked;
    uint8_t m_nMaximum;
};

void PrintTo(const UsesCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class FeatUsesTest : public StatsTest, public ::testing::WithParamInterface<UsesCase> {};

TEST_P(FeatUsesTest, DailyMaximumFollowsTheFeatRules)
{
    const UsesCase& l_case = GetParam();
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_nNumClasses = 0;
    for (const auto& [l_nClass, l_nLevel] : l_case.m_classes) {
        r_stats.m_aClasses[r_stats.m_nNumClasses].m_nClass = l_nClass;
        r_stats.m_aClasses[r_stats.m_nNumClasses].m_nLevel = l_nLevel;
        ++r_stats.m_nNumClasses;
    }
    r_stats.SetCHABase(l_case.m_nCharisma);
    // Feats go in through AddFeat so that limited ones get their uses record. A held feat without
    // a record answers 100, as the last row shows.
    for (uint16_t l_nFeat : l_case.m_feats) {
        r_stats.AddFeat(l_nFeat);
    }
    EXPECT_EQ(r_stats.GetFeatMaxUses(l_case.m_nAsked), l_case.m_nMaximum);
}

// For feat 39 the levels of class 5 alone count when there are any, and otherwise a quarter of the
// levels, 8 / 4 = 2; feat 410 adds 3 to either. Feat 294 gives the charisma modifier plus 3, or
// plus 9 with feat 13, so charisma 14 gives 5 or 11, and a result below zero becomes 0. Half of
// class 36 is rounded up, 5 giving 3. Where a chain decides, the highest link held sets the
// figure.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeatUsesTest,
    ::testing::Values(
        UsesCase{"StunningByMonkLevels", {39}, {{5, 12}, {4, 3}}, 10, 39, 12},
        UsesCase{"StunningByMonkLevelsAndFeat", {39, 410}, {{5, 12}}, 10, 39, 15},
        UsesCase{"StunningByQuarterOfOtherLevels", {39}, {{4, 8}}, 10, 39, 2},
        UsesCase{"StunningByOtherLevelsAndFeat", {39, 410}, {{4, 8}}, 10, 39, 5},
        UsesCase{"CharismaPlusThree", {294}, {{4, 1}}, 14, 294, 5},
        UsesCase{"CharismaPlusNineWithFeat", {294, 13}, {{4, 1}}, 14, 294, 11},
        UsesCase{"CharismaTooLowMeansNone", {294}, {{4, 1}}, 3, 294, 0},
        UsesCase{"LimitedFeat", {304}, {{4, 1}}, 10, 304, 3},
        UsesCase{"UnlimitedWithItsFeat", {304, 1069}, {{4, 1}}, 10, 304, 100},
        UsesCase{"ClassTwentyEightAtTwelve", {441}, {{28, 12}}, 10, 441, 4},
        UsesCase{"ClassTwentyEightTooLow", {441}, {{28, 5}}, 10, 441, 1},
        UsesCase{"LowClassZeroAddsNothing", {331}, {{0, 12}}, 10, 331, 3},
        UsesCase{"HighClassZeroAdds", {331}, {{0, 28}}, 10, 331, 5},
        UsesCase{"LowClassThirtyFourAddsNothing", {893}, {{34, 4}}, 10, 893, 2},
        UsesCase{"HighClassThirtyFourAdds", {893}, {{34, 16}}, 10, 893, 4},
        UsesCase{"HalfOfClassThirtySix", {947}, {{36, 5}}, 10, 947, 3},
        UsesCase{"NoClassThirtySix", {947}, {{4, 5}}, 10, 947, 0},
        UsesCase{"ChainWithoutAnyLink", {871}, {{4, 1}}, 10, 871, 0},
        UsesCase{"ChainToItsHead", {871, 257}, {{4, 1}}, 10, 871, 3},
        UsesCase{"ChainToFeatFive", {871, 257, 355, 5}, {{4, 1}}, 10, 871, 2},
        UsesCase{"NotHeld", {3}, {{4, 1}}, 10, 304, 0},
        UsesCase{"HeldWithoutRecord", {3}, {{4, 1}}, 10, 3, 100}),
    [](const ::testing::TestParamInfo<UsesCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(StatsFeatTest, ChainEndsAtTheLastFeatTheTableHas)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // No link of the chain is held yet, so there is no highest one. Each feat added below moves
    // the answer further along.
    EXPECT_EQ(r_stats.GetHighestFeatInChain(257), CQDSCreatureStats::kNoFeat);
    r_stats.m_lstFeats.Add(355);
    EXPECT_EQ(r_stats.GetHighestFeatInChain(257), 355);
    r_stats.m_lstFeats.Add(5);
    EXPECT_EQ(r_stats.GetHighestFeatInChain(257), 65000);  // feat 5 under its successor name
    r_stats.m_lstFeats.Add(1091);
    EXPECT_EQ(r_stats.GetHighestFeatInChain(1090), 1091);  // a looping chain still ends
    // A record of a feat without daily uses still answers none.
    r_stats.m_lstFeats.Add(600);
    // The record is added by hand because AddFeat makes none for a feat without daily uses. Its
    // presence turns the answer from 100 into 0.
    r_stats.m_lstFeatUses.Add(new CQDSFeatUses{600, 0});
    EXPECT_EQ(r_stats.GetFeatMaxUses(600), 0);
}

TEST_F(StatsFeatTest, SkillUseNeedsRanksOrAClassThatAllowsIt)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 1}});
    EXPECT_EQ(r_stats.CanUseSkill(0), 0);  // trained only
    r_stats.SetBaseSkillRank(0, 1);
    EXPECT_EQ(r_stats.CanUseSkill(0), 1);
    EXPECT_EQ(r_stats.CanUseSkill(1), 1);    // every class may use it untrained
    EXPECT_EQ(r_stats.CanUseSkill(101), 0);  // shares skill 2, trained only
    // Rank is set on skill 2, yet it is 101 that becomes usable: the shared id is looked up under
    // the skill it stands for.
    r_stats.SetBaseSkillRank(2, 2);
    EXPECT_EQ(r_stats.CanUseSkill(101), 1);
    EXPECT_EQ(r_stats.CanUseSkill(23), 0);  // beyond the table
    r_stats.m_bIsDM = 1;
    // The flag lifts the need for ranks, as skill 3 has been given none.
    EXPECT_EQ(r_stats.CanUseSkill(3), 1);
}

TEST_F(StatsFeatTest, SkillRankAddsEffectsAbilityArmourFeatsAndDrain)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 3}, {10, 2}});
    r_stats.SetCHABase(14);
    l_pCreature->SetSkillBonus(0, 5);
    EXPECT_EQ(r_stats.GetSkillRank(0, nullptr, 0), 0);  // trained only, rank 0: effects do not count
    r_stats.SetBaseSkillRank(0, 1);
    // The base rank 1, the effect bonus 5 and charisma 2 make 8. The creature passed in is handed
    // on to the effect question, and a last argument of 1 asks for the base rank alone.
    EXPECT_EQ(r_stats.GetSkillRank(0, l_pCreature, 0), 1 + 5 + 2);
    EXPECT_EQ(l_pCreature->m_pLastVersus, l_pCreature);
    EXPECT_EQ(r_stats.GetSkillRank(0, nullptr, 1), 1);

    // Hide: dexterity, armour check, its feats; blindness costs 4.
    r_stats.SetDEXBase(12);
    r_stats.SetBaseSkillRank(5, 4);
    // The two penalties are stored as negative numbers and added, -2 - 1 = -3. With dexterity 1
    // and 3 from feat 178, the base rank of 4 ends at 5.
    r_stats.m_nArmorCheckPenalty = -2;
    r_stats.m_nShieldCheckPenalty = -1;
    r_stats.m_lstFeats.Add(178);
    EXPECT_EQ(r_stats.GetSkillRank(5, nullptr, 0), 4 + 1 - 3 + 3);
    l_pCreature->m_bBlind = 1;
    EXPECT_EQ(r_stats.GetSkillRank(5, nullptr, 0), 4 + 1 - 3 + 3 - 4);
    l_pCreature->m_bBlind = 0;

    // Negative levels of every entry count.
    r_stats.m_aClasses[0].m_nNegativeLevels = 1;
    r_stats.m_aClasses[1].m_nNegativeLevels = 1;
    EXPECT_EQ(r_stats.GetSkillRank(5, nullptr, 0), 4 + 1 - 3 + 3 - 2);

    // The sums run well past 127 either way. The result is held between -127 and 127, so the lower
    // end is not -128.
    r_stats.SetBaseSkillRank(1, 120);
    l_pCreature->SetSkillBonus(1, 20);
    EXPECT_EQ(r_stats.GetSkillRank(1, nullptr, 0), 127);
    r_stats.SetBaseSkillRank(1, -120);
    l_pCreature->SetSkillBonus(1, -20);
    EXPECT_EQ(r_stats.GetSkillRank(1, nullptr, 0), -127);
    EXPECT_EQ(r_stats.GetSkillRank(9, nullptr, 0), 0);
    r_stats.m_bIsDM = 1;
    // The flag gives the top figure whatever the rank, which is still -120 here.
    EXPECT_EQ(r_stats.GetSkillRank(1, nullptr, 0), 127);
}

TEST_F(StatsFeatTest, TerrainFeatCountsOnlyInNaturalSurroundings)
{
    auto* l_pArea = new CQDSArea(0x300);  // the object array deletes it
    ASSERT_EQ(m_app.GetInternal()->m_pGameObjects->AddObjectAtPos(0x300, l_pArea), 0);
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.SetBaseSkillRank(5, 2);
    r_stats.m_lstFeats.Add(201);
    // The feat adds 4 only when bit 0x4 is set and bits 0x1 and 0x2 are both clear. The other
    // three rows each break one part of that.
    const std::pair<uint32_t, int8_t> l_cases[] = {{0x4, 2 + 4}, {0x5, 2}, {0x6, 2}, {0x0, 2}};
    EXPECT_EQ(r_stats.GetSkillRank(5, nullptr, 0), 2);  // in no area
    l_pCreature->m_oidArea = 0x300;
    for (const auto& [l_nFlags, l_nRank] : l_cases) {
        l_pArea->m_nFlags = l_nFlags;
        EXPECT_EQ(r_stats.GetSkillRank(5, nullptr, 0), l_nRank) << l_nFlags;
    }
    // The creature lets go of the area before the fixture is taken down, so that it does not keep
    // the id of an object about to be deleted.
    l_pCreature->m_oidArea = QD_OBJECT_INVALID;
}

// A creature of three classes answers its rule questions without asking for effect bonuses, but
// where effects belong to the answer.
TEST_F(StatsFeatTest, ThreeClassCreatureAsksForEffectsOnlyWhereTheyCount)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{5, 6}, {4, 4}, {10, 2}});
    for (uint16_t l_nFeat : {39, 215, 260, 304, 14}) {
        r_stats.AddFeat(l_nFeat);
    }
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityWIS] = 14;
    // Score and modifier are written directly and must agree, as 14 means +2; the natural armour
    // check below relies on the modifier.
    r_stats.m_aAbilityMods[CQDSCreatureStats::kAbilityWIS] = 2;
    r_stats.SetBaseSkillRank(1, 3);
    // The count is taken after set-up, so that questions asked while adding feats or ranks do not
    // blur the comparison.
    const int l_nAfterSetUp = l_pCreature->m_nBonusQuestions;

    EXPECT_EQ(r_stats.GetLevel(0), 12);
    EXPECT_EQ(r_stats.GetClassIndexById(10), 2);
    // Only the 6 levels of class 5 count; the 6 levels of the other classes add nothing.
    EXPECT_EQ(r_stats.GetFeatMaxUses(39), 6);
    EXPECT_EQ(r_stats.GetFeatRemainingUses(304), 3);
    EXPECT_EQ(r_stats.GetSpellResistance(), 16);
    EXPECT_EQ(r_stats.GetNaturalAC(1), 2 + 1);
    EXPECT_EQ(r_stats.GetPreEpicLevels(4, 0), 4);
    EXPECT_EQ(r_stats.GetBaseFortSavingThrow(), 5 + 4 + 0 + 2);  // monk 5, fighter 4, wizard 0, feat 14
    EXPECT_EQ(r_stats.CanUseSkill(1), 1);
    EXPECT_EQ(r_stats.GetSkillRank(1, nullptr, 1), 3);
    EXPECT_EQ(r_stats.GetEffectImmunity(3, l_pCreature), 0);
    EXPECT_EQ(r_stats.GetDEXMod(1), 0);
    EXPECT_EQ(r_stats.CanLevelUp(), 1);
    EXPECT_EQ(l_pCreature->m_nBonusQuestions, l_nAfterSetUp);

    // These three answers include effects and ask for them once each, hence the + 3. The saving
    // throw with argument 1 leaves effects out and must not raise the count.
    r_stats.GetFortSavingThrow(0);
    r_stats.GetSkillRank(1, nullptr, 0);
    r_stats.GetWISStat();
    EXPECT_EQ(l_pCreature->m_nBonusQuestions, l_nAfterSetUp + 3);
    r_stats.GetFortSavingThrow(1);
    EXPECT_EQ(l_pCreature->m_nBonusQuestions, l_nAfterSetUp + 3);
}

}  // namespace
}  // namespace qdv::test
