// Abilities, saves, derived values, statistics by number, immunity and movement rate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "gamerules/qdcombatinformation.h"
#include "statsfixture.h"

namespace qdv::test {
namespace {

// Checks the numbers a creature's statistics work out from base scores, race, classes, feats,
// armour and effects. Most tests make a bare creature, write its inputs straight into the fields
// or lists, and compare what the getters return. The base score setters also return the resulting
// modifier, so race, ability bonuses and movement state are put in place before the setter whose
// result depends on them. Expected values are often written as sums, one term for each source, so
// that a failure can be traced to the part that moved.
class StatsAbilityTest : public StatsTest {};

TEST_F(StatsAbilityTest, ModifierIsTheFloorOfHalfTheDistanceFromTen)
{
    // The odd scores below ten tell a floor from a plain integer division: 9 is half a point under
    // and gives -1, where cutting toward zero would give 0, and 3 gives -4 instead of -3. The top
    // score 255 gives 122, which still fits the signed byte.
    const std::pair<uint8_t, int8_t> l_cases[] = {{0, -5}, {3, -4}, {9, -1}, {10, 0}, {11, 0}, {18, 4}, {255, 122}};
    for (const auto& [l_nScore, l_nModifier] : l_cases) {
        EXPECT_EQ(CQDSCreatureStats::CalcStatModifier(l_nScore), l_nModifier) << int(l_nScore);
    }
}

TEST_F(StatsAbilityTest, EffectiveScoreAddsRaceAndEffectsAndIsAtLeastThree)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    EXPECT_EQ(r_stats.GetSTRStat(), 3);  // base 0
    // The modifier follows the raised score: 3 gives -4, while the base of 0 would give -5.
    EXPECT_EQ(r_stats.SetSTRBase(0), -4);

    r_stats.m_nRace = 0;  // charisma -2, constitution +2
    EXPECT_EQ(r_stats.SetCHABase(5), -4);
    EXPECT_EQ(r_stats.GetCHAStat(), 3);
    // 12 and the race's 2 make 14, which is a modifier of 2.
    EXPECT_EQ(r_stats.SetCONBase(12, 0), 2);
    EXPECT_EQ(r_stats.GetCONStat(), 14);

    l_pCreature->SetAbilityBonus(CQDSCreatureStats::kAbilitySTR, 4);
    // The bonus is set before the base, so the setter already works with 10 + 4 = 14 and returns
    // 2.
    EXPECT_EQ(r_stats.SetSTRBase(10), 2);
    EXPECT_EQ(r_stats.GetSTRStat(), 14);
    EXPECT_EQ(r_stats.GetEffectSTRBonus(), 4);
    EXPECT_GE(l_pCreature->m_nEncumbranceUpdates, 1);
}

struct HeldCase {
    const char* m_pName;
    // Bit 0x1 holds the creature, and either 0x2 or 0x4 beside it lifts the hold again, so 0x3 and
    // 0x5 both count as free.
    uint32_t m_nMovementState;
    uint8_t m_nCombatMode;
    bool m_bHeld;
};

void PrintTo(const HeldCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class HeldDexterityTest : public StatsTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldDexterityTest, HeldCreatureHasDexterityThree)
{
    StatsCreature* l_pCreature = NewCreature();
    l_pCreature->m_nMovementState = GetParam().m_nMovementState;
    l_pCreature->m_nCombatMode = GetParam().m_nCombatMode;
    // State and combat mode have to be set first, because the setter works out the modifier at
    // once: -4 for the score of 3, or 4 for 18.
    const int8_t l_nModifier = l_pCreature->m_pStats->SetDEXBase(18);
    EXPECT_EQ(l_pCreature->m_pStats->GetDEXStat(), GetParam().m_bHeld ? 3 : 18);
    EXPECT_EQ(l_nModifier, GetParam().m_bHeld ? -4 : 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldDexterityTest,
                         ::testing::Values(HeldCase{"Free", 0, 0, false}, HeldCase{"Held", 0x1, 0, true},
                                           HeldCase{"HeldButMayMove", 0x3, 0, false},
                                           HeldCase{"HeldWithTheOtherFreeBit", 0x5, 0, false},
                                           HeldCase{"HeldInCombatModeEleven", 0x1, 11, false}),
                         [](const ::testing::TestParamInfo<HeldCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(StatsAbilityTest, ArmourCapOnlyLowersAPositiveDexterityModifier)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.SetDEXBase(16);
    // The argument 1 asks for the modifier as limited by armour; 0 asks for the full one.
    EXPECT_EQ(r_stats.GetDEXMod(1), 3);  // no armour
    WearArmour(l_pCreature, 4);        // cap +1
    EXPECT_EQ(r_stats.GetDEXMod(1), 1);
    EXPECT_EQ(r_stats.GetDEXMod(0), 3);
    WearArmour(l_pCreature, 3);  // a cap of 0 is none
    EXPECT_EQ(r_stats.GetDEXMod(1), 3);
    WearArmour(l_pCreature, 7);  // no row
    EXPECT_EQ(r_stats.GetDEXMod(1), 3);
    WearArmour(l_pCreature, 4);
    // A score of 6 gives -2, and the cap of +1 must not pull that up.
    r_stats.SetDEXBase(6);
    EXPECT_EQ(r_stats.GetDEXMod(1), -2);
}

TEST_F(StatsAbilityTest, SavesSumClassTablesFeatsAbilitiesAndEffects)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 5}, {10, 3}});  // fighter 4/1/1, wizard 1/3/1
    r_stats.SetCONBase(14, 0);
    r_stats.SetWISBase(8);
    r_stats.SetDEXBase(12);
    // The base saves hold the class tables alone: 4 + 1, 1 + 3 and 1 + 1. The abilities set above
    // do not show until the full saves further down.
    EXPECT_EQ(r_stats.GetBaseFortSavingThrow(), 5);
    EXPECT_EQ(r_stats.GetBaseWillSavingThrow(), 4);
    EXPECT_EQ(r_stats.GetBaseReflexSavingThrow(), 2);

    r_stats.m_lstFeats.Add(14);   // fortitude +2
    r_stats.m_lstFeats.Add(248);  // every save +1
    r_stats.m_lstFeats.Add(217);  // the charisma modifier when positive
    r_stats.SetCHABase(9);
    // Charisma 9 has a modifier of -1, which the feat ignores: 5 + 2 + 1 = 8. With charisma 16 the
    // same sum gains 3 and becomes 11.
    EXPECT_EQ(r_stats.GetBaseFortSavingThrow(), 8);
    EXPECT_EQ(r_stats.GetBaseWillSavingThrow(), 5);
    r_stats.SetCHABase(16);
    EXPECT_EQ(r_stats.GetBaseFortSavingThrow(), 11);
    EXPECT_EQ(r_stats.GetBaseReflexSavingThrow(), 6);

    r_stats.m_nFortSavingThrowBonus = 1;
    r_stats.m_lstFeats.Add(382);
    l_pCreature->SetSaveBonus(1, 2);
    l_pCreature->SetSaveBonus(3, -1);
    // The terms are the base, constitution, the bonus field and feat 382. The argument 1 leaves
    // effects out; with 0 the effect bonus of 2 comes on top.
    EXPECT_EQ(r_stats.GetFortSavingThrow(1), 11 + 2 + 1 + 1);
    EXPECT_EQ(r_stats.GetFortSavingThrow(0), 11 + 2 + 1 + 1 + 2);
    EXPECT_EQ(r_stats.GetWillSavingThrow(0), 8 + (-1) + 1 - 1);
    EXPECT_EQ(r_stats.GetReflexSavingThrow(0), 6 + 1 + 1);
}

TEST_F(StatsAbilityTest, SpellResistanceTakesTheBetterOfFeatsAndEffects)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{5, 7}, {4, 2}});
    EXPECT_EQ(r_stats.GetSpellResistance(), 0);
    r_stats.m_lstFeats.Add(215);
    r_stats.m_lstFeats.Add(703);
    r_stats.m_lstFeats.Add(699);  // only the strongest feat counts
    EXPECT_EQ(r_stats.GetSpellResistance(), 27);
    // Bonus and penalty are settled before the comparison: 30 - 5 = 25 loses to the 27 from the
    // feats, and 40 - 5 = 35 beats it.
    r_stats.SetSpellResistanceBonus(30);
    r_stats.SetSpellResistancePenalty(5);
    EXPECT_EQ(r_stats.GetSpellResistance(), 27);
    r_stats.SetSpellResistanceBonus(40);
    EXPECT_EQ(r_stats.GetSpellResistance(), 35);
}

TEST_F(StatsAbilityTest, SpellResistanceAndSpellFailureSettersRefreshTheCombatSummary)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // Reads the pointer anew on each use, so it can be defined before the first setter has run and
    // the assertion below has shown that a summary exists.
    const auto l_summary = [&]() -> const CQDCombatInformation& { return *r_stats.m_pCombatInformation; };
    r_stats.SetSpellResistanceBonus(30);
    ASSERT_NE(r_stats.m_pCombatInformation, nullptr);
    EXPECT_EQ(l_summary().m_nSpellResistance, 30);
    r_stats.SetSpellResistancePenalty(10);
    EXPECT_EQ(l_summary().m_nSpellResistance, 20);
    // Statistic 12 replaces the bonus and leaves the penalty of 10 standing, hence 45 - 10 = 35.
    r_stats.SetStatValue(12, 45.0f);
    EXPECT_EQ(l_summary().m_nSpellResistance, 35);
    r_stats.SetArcaneSpellFailure(25);
    EXPECT_EQ(l_summary().m_nArcaneSpellFailure, 25);
}

TEST_F(StatsAbilityTest, NaturalArmourLeavesTheClassPartsOutOfATouch)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{5, 10}, {39, 6}, {37, 8}});
    r_stats.SetWISBase(16);
    r_stats.m_lstFeats.Add(260);
    r_stats.m_lstFeats.Add(961);
    r_stats.m_nNaturalAC = 1;
    // The argument 1 asks for the touch value. Only the unarmoured bonus is in it: wisdom 16 gives
    // 3 and ten monk levels give 2. Armour takes away exactly those 5 points, in the full value
    // too, and the other 2 + 3 + 1 stay.
    EXPECT_EQ(r_stats.GetNaturalAC(1), 3 + 2);               // wisdom and monk levels / 5
    EXPECT_EQ(r_stats.GetNaturalAC(0), 5 + 2 + 3 + 1);       // class 39 / 3, class 37 at 8, natural
    WearArmour(l_pCreature, 4);                              // no unarmoured bonus in armour
    EXPECT_EQ(r_stats.GetNaturalAC(1), 0);
    EXPECT_EQ(r_stats.GetNaturalAC(0), 2 + 3 + 1);
}

TEST_F(StatsAbilityTest, PreEpicLevelsCountRecordsOnlyWithAFullHistory)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 15}, {10, 10}});
    EXPECT_EQ(r_stats.GetPreEpicLevels(4, 0), 15);
    // Without a history the first 20 levels are shared out in class order: the first class takes
    // 15 and leaves 5 of the second's 10.
    EXPECT_EQ(r_stats.GetPreEpicLevels(10, 0), 5);
    EXPECT_EQ(r_stats.GetPreEpicLevels(10, 1), 5);
    SetHistory(r_stats, 4, 25);
    // Turns records 15 to 24 into levels of class 10 and marks those from 22 on as epic. That
    // leaves 15 to 21, seven levels, so the flags on the records decide and not the limit of 20.
    for (int i = 15; i < 25; ++i) {
        r_stats.m_lstLevelStats[i]->m_nClass = 10;
        r_stats.m_lstLevelStats[i]->m_bEpic = i >= 22 ? 1 : 0;
    }
    EXPECT_EQ(r_stats.GetPreEpicLevels(10, 0), 7);
    EXPECT_EQ(r_stats.GetPreEpicLevels(4, 0), 15);
}

TEST_F(StatsAbilityTest, FavouredEnemyComesFromTheRaceFeat)
{
    StatsCreature* l_pCreature = NewCreature();
    StatsCreature* l_pTarget = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{7, 4}, {28, 5}});
    l_pTarget->m_pStats->m_nRace = 3;
    EXPECT_EQ(r_stats.GetFavoredEnemyBonus(l_pTarget), 0);
    r_stats.m_lstFeats.Add(264);
    EXPECT_EQ(r_stats.GetFavoredEnemyBonus(l_pTarget), 2);  // 9 levels / 5 + 1
    l_pTarget->m_pStats->m_nRace = 22;
    EXPECT_EQ(r_stats.GetFavoredEnemyBonus(l_pTarget), 0);

    // A player character counts the class of the level that took the feat.
    r_stats.m_bIsPC = 1;
    l_pTarget->m_pStats->m_nRace = 24;
    r_stats.m_lstFeats.Add(285);
    SetHistory(r_stats, 7, 9);
    // Holding the feat is not enough for a player character; a level record has to name it.
    EXPECT_EQ(r_stats.GetFavoredEnemyBonus(l_pTarget), 0);  // no level took the feat
    // Only the levels of this record's class now count, and for class 28 they are divided by 4: 5
    // / 4 + 1 = 2.
    r_stats.m_lstLevelStats[6]->m_nClass = 28;
    r_stats.m_lstLevelStats[6]->AddFeat(285);
    EXPECT_EQ(r_stats.GetFavoredEnemyBonus(l_pTarget), 5 / 4 + 1);
}

TEST_F(StatsAbilityTest, WeaponOfChoiceFollowsTheBaseItemTable)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_lstFeats.Add(925);
    r_stats.m_lstFeats.Add(1000);
    // The two feats held cover base items 0 and 111, so the answer depends on the feat the table
    // names for the item asked about.
    EXPECT_EQ(r_stats.GetWeaponOfChoice(0), 1);
    EXPECT_EQ(r_stats.GetWeaponOfChoice(111), 1);
    EXPECT_EQ(r_stats.GetWeaponOfChoice(1), 0);  // its feat (928) is not held
    EXPECT_EQ(r_stats.GetWeaponOfChoice(6), 0);  // no feat for this type
}

// A number to write to a statistic and the value that must be read back from it.
struct StatCase {
    const char* m_pName;
    int32_t m_nNumber;
    float m_fValue;
    float m_fRead;
};

void PrintTo(const StatCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class StatValueTest : public StatsTest, public ::testing::WithParamInterface<StatCase> {};

// Game-master values arrive as floats and are kept within each field before they are cut.
TEST_P(StatValueTest, ValuesAreClampedToTheirField)
{
    StatsCreature* l_pCreature = NewCreature();
    l_pCreature->m_pStats->SetStatValue(GetParam().m_nNumber, GetParam().m_fValue);
    // Exact comparison works here. Even the age case holds: the largest 32-bit integer and the
    // expected literal round to the same float.
    EXPECT_EQ(l_pCreature->m_pStats->GetStatValue(GetParam().m_nNumber), GetParam().m_fRead);
}

// Converting a float that does not fit the integer type is undefined in C++, so the limits must be
// applied before the conversion. Saves stop at -128 and 127, abilities at 0 and 255. Inside the
// range the fraction is cut toward zero, -2.7 to -2. An infinite challenge rating and a value that
// is not a number both end as 0, and an unknown statistic reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatValueTest,
    ::testing::Values(StatCase{"AgeHuge", 0, 1e12f, 2147483647.0f}, StatCase{"ChallengeRatingKeepsItsFraction", 1, 3.5f, 3.5f},
                      StatCase{"ChallengeRatingInfinite", 1, std::numeric_limits<float>::infinity(), 0.0f},
                      StatCase{"FortitudeTooHigh", 2, 300.0f, 127.0f}, StatCase{"ReflexTooLow", 3, -500.0f, -128.0f},
                      StatCase{"WillCut", 4, -2.7f, -2.0f}, StatCase{"StrengthTooHigh", 5, 300.0f, 255.0f},
                      StatCase{"CharismaNegative", 10, -3.0f, 0.0f}, StatCase{"AttackBonusHuge", 11, 1e9f, 255.0f},
                      StatCase{"SpellResistanceNotANumber", 12, std::numeric_limits<float>::quiet_NaN(), 0.0f},
                      StatCase{"UnknownNumber", 13, 5.0f, 0.0f}),
    [](const ::testing::TestParamInfo<StatCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(StatsAbilityTest, ConstitutionByNumberKeepsHitPointsInStep)
{
    // A creature of one level with base hit points 10: its maximum gains the new constitution
    // modifier once per level (10 to 12), and the current hit points move by as much.
    StatsCreature* l_pCreature = NewCreature();
    l_pCreature->m_nBaseMaxHitPoints = 10;
    l_pCreature->m_nCurrentHitPoints = 7;
    // The expected gain is the modifier times the level, so the numbers below hold only for a
    // creature of level 1.
    ASSERT_EQ(l_pCreature->m_pStats->GetLevel(0), 1);
    l_pCreature->m_pStats->SetStatValue(7, 14.0f);
    EXPECT_EQ(l_pCreature->m_pStats->GetAbilityMod(CQDSCreatureStats::kAbilityCON), 2);
    EXPECT_EQ(l_pCreature->GetMaxHitPoints(1), 12);
    // 7 + 2 = 9: the creature was 3 points short of its maximum before the change and still is.
    EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, 9);
}

TEST_F(StatsAbilityTest, ImmunityFollowsPlotRaceAndAlignmentFilters)
{
    StatsCreature* l_pCreature = NewCreature();
    StatsCreature* l_pOther = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const auto l_immunity = [&](int32_t a_nType, int32_t a_nRace, int32_t a_nLawChaos, int32_t a_nGoodEvil) {
        // Builds an immunity effect by hand. The integers are the kind, then the race, law and
        // good filters, with 0 for any kind and 28 for any race. Because the effect goes straight
        // into the list, the creature has to be told afterwards that its effects changed.
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = 22;
        l_pEffect->SetNumIntegers(4);
        l_pEffect->SetInteger(0, a_nType);
        l_pEffect->SetInteger(1, a_nRace);
        l_pEffect->SetInteger(2, a_nLawChaos);
        l_pEffect->SetInteger(3, a_nGoodEvil);
        l_pCreature->m_lstEffects.Add(l_pEffect);
        l_pCreature->OnEffectListChanged();
    };
    EXPECT_EQ(r_stats.GetEffectImmunity(3, nullptr), 0);
    l_pCreature->m_bPlot = 1;
    EXPECT_EQ(r_stats.GetEffectImmunity(3, nullptr), 1);
    // Plot immunity needs no effect and no opponent, so it has to be off before the filters can be
    // seen at work.
    l_pCreature->m_bPlot = 0;

    l_immunity(3, 5, 0, 0);  // kind 3 against race 5
    l_pOther->m_pStats->m_nRace = 6;
    EXPECT_EQ(r_stats.GetEffectImmunity(3, l_pOther), 0);
    // An effect limited to a race does not apply when there is no opponent to compare with.
    EXPECT_EQ(r_stats.GetEffectImmunity(3, nullptr), 0);
    l_pOther->m_pStats->m_nRace = 5;
    EXPECT_EQ(r_stats.GetEffectImmunity(3, l_pOther), 1);
    EXPECT_EQ(r_stats.GetEffectImmunity(4, l_pOther), 0);

    l_immunity(0, 28, 0, 5);  // every kind against evil creatures of any race
    l_pOther->m_pStats->m_nGoodEvil = 20;
    EXPECT_EQ(r_stats.GetEffectImmunity(9, l_pOther), 1);
    // 50 is neutral, so the evil filter no longer fits. The first effect is still on the creature
    // but covers kind 3 only and cannot answer for 9.
    l_pOther->m_pStats->m_nGoodEvil = 50;
    EXPECT_EQ(r_stats.GetEffectImmunity(9, l_pOther), 0);
    EXPECT_EQ(r_stats.GetEffectImmunity(9, nullptr), 0);
}

TEST_F(StatsAbilityTest, MovementRateComesFromTheSpeedTable)
{
    StatsCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.SetMovementRate(3);
    EXPECT_EQ(r_stats.m_nMovementRate, 3);
    EXPECT_FLOAT_EQ(r_stats.m_fWalkRate, 2.25f);
    EXPECT_FLOAT_EQ(r_stats.m_fRunRate, 4.5f);

    l_pCreature->m_cAppearance.m_nAppearanceType = 0;  // "slow", any case
    r_stats.SetMovementRate(7);
    // Row 7 was asked for, but the creature gets row 1, the one its appearance names. A name
    // without a row ends at row 0 instead.
    EXPECT_EQ(r_stats.m_nMovementRate, 1);
    EXPECT_FLOAT_EQ(r_stats.m_fRunRate, 2.0f);

    l_pCreature->m_cAppearance.m_nAppearanceType = 1;  // a name no row has
    r_stats.SetMovementRate(7);
    EXPECT_EQ(r_stats.m_nMovementRate, 0);
    EXPECT_FLOAT_EQ(r_stats.m_fWalkRate, 0.5f);

    l_pCreature->m_nMovementState = 0x3;
    r_stats.SetMovementRate(1);
    // Setting a rate clears bit 0x2 and leaves the hold bit 0x1 alone.
    EXPECT_EQ(l_pCreature->m_nMovementState, 0x1u);
}

}  // namespace
}  // namespace qdv::test
