// Effect bonus totals: stacking by spell and by item, the weapon-attack-type filter, the race and
// alignment filters, the ceilings of each kind, and damage rows by rank, maximised, rolled and
// multiplied on a critical hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qdscreature_itemactions_fixture.h"

namespace qdv::test {
namespace qdscreature_effectbonus_test {

class EffectBonusTest : public EquipTest {};

// Type 10 is a bonus and 11 a penalty; a penalty's amount is given as a positive number and lowers
// the total.
struct AttackEffect {
    uint16_t type;
    int32_t amount;
    // 0 applies whatever the attack; other values are matched against the current attack's weapon
    // attack type.
    int32_t attackFilter;
    // -1 stands for no spell. Effects of the same spell do not add up, effects without one do.
    int32_t spell;
};

struct AttackCase {
    const char* name;
    std::vector<AttackEffect> effects;
    uint8_t attackType;
    // Kind 1 counts effects with an attack filter, 6 leaves out filtered bonuses, and 7 is past
    // the last known kind.
    uint8_t kind;
    int32_t expected;
};

void PrintTo(const AttackCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class AttackBonusCases : public EffectBonusTest, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(AttackBonusCases, StackAndCapAsTheRulesSay)
{
    const AttackCase& c = GetParam();
    HearingCreature* l_pCreature = NewHearing();
    for (const AttackEffect& r_effect : c.effects) {
        // 28, 0 and 0 let through any race and alignment, which the call below needs because it
        // passes no opponent.
        AddEffect(l_pCreature, r_effect.type, {r_effect.amount, r_effect.attackFilter, 28, 0, 0}, r_effect.spell);
    }
    Attack(l_pCreature).m_nWeaponAttackType = c.attackType;
    const int l_bOffHand = c.attackType == 2 ? 1 : 0;
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(c.kind, nullptr, 0, 0, 0, 0, 255, 255, l_bOffHand), c.expected);
}

// Two effects of spell 7 worth 3 and 5 give 5, while spells 7 and 8 give 3 + 5 = 8. Filtered
// bonuses of 2 and 3 do not add: the larger joins the unfiltered 1 for 4. Bonuses and penalties
// are limited apart from each other, so a penalty of 25 is cut to 20 before the bonus of 2 is
// added, giving -18. Attack type 6 accepts filters 1 and 3, and type 8 accepts filter 7.
INSTANTIATE_TEST_SUITE_P(
    Table, AttackBonusCases,
    ::testing::Values(
        AttackCase{"OneSpellKeepsItsLarger", {{10, 3, 0, 7}, {10, 5, 0, 7}}, 1, 1, 5},
        AttackCase{"TwoSpellsAdd", {{10, 3, 0, 7}, {10, 5, 0, 8}}, 1, 1, 8},
        AttackCase{"NoSpellIdsAdd", {{10, 3, 0, -1}, {10, 5, 0, -1}}, 1, 1, 8},
        AttackCase{"MainHandBonusSkipsTheOffHand", {{10, 4, 1, -1}}, 2, 1, 0},
        AttackCase{"MainHandBonusCountsForTheMainHand", {{10, 4, 1, -1}}, 1, 1, 4},
        AttackCase{"ExtraAttackCountsTheMainHandFilter", {{10, 2, 1, -1}}, 6, 1, 2},
        AttackCase{"ExtraAttackCountsTheFirstCreatureWeaponFilter", {{10, 3, 3, -1}}, 6, 1, 3},
        AttackCase{"ExtraUnarmedCountsTheUnarmedFilter", {{10, 3, 7, -1}}, 8, 1, 3},
        AttackCase{"OnlyTheLargestFilteredBonusJoinsTheSum", {{10, 2, 1, -1}, {10, 3, 1, -1}, {10, 1, 0, -1}}, 1, 1, 4},
        AttackCase{"BonusesStopAtTwenty", {{10, 5, 0, -1}, {10, 5, 0, -1}, {10, 5, 0, -1}, {10, 5, 0, -1}, {10, 5, 0, -1}},
                   1, 1, 20},
        AttackCase{"PenaltiesStopAtTwenty", {{11, 25, 0, -1}, {10, 2, 0, -1}}, 1, 1, -18},
        AttackCase{"WithoutWeaponBonusesTheFilteredBonusIsLeftOut", {{10, 4, 1, -1}, {10, 1, 0, -1}}, 1, 6, 1},
        AttackCase{"WithoutWeaponBonusesAFilteredPenaltyStillCounts", {{11, 3, 1, -1}}, 1, 6, -3},
        AttackCase{"KindOutsideTheSixIsZero", {{10, 3, 0, -1}}, 1, 7, 0}),
    [](const ::testing::TestParamInfo<AttackCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(EffectBonusTest, AbilityEffectsStackBySpellAndStopAtTheirCeilings)
{
    HearingCreature* l_pCreature = NewHearing();
    // Twelve different spells, so that none replaces another: 12 * 3 = 36, cut to the ceiling of
    // 12.
    for (int32_t l_nSpell = 1; l_nSpell <= 12; ++l_nSpell) {
        AddEffect(l_pCreature, 36, {0, 3}, l_nSpell);
    }
    AddEffect(l_pCreature, 37, {1, 20});
    // No spell is named, so both decreases add: 20 + 15 = 35, cut to 30. The ceiling for losses is
    // wider than the one for gains.
    AddEffect(l_pCreature, 37, {1, 15});
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(4, nullptr, 0, 0, 0, 0, 255, 0, 0), 12);
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(4, nullptr, 0, 0, 0, 0, 255, 1, 0), -30);
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(4, nullptr, 0, 0, 0, 0, 255, 2, 0), 0);
}

TEST_F(EffectBonusTest, SaveEffectsOfOneItemCountOnceAndTheDivineBonusComesAfterTheCeiling)
{
    HearingCreature* l_pCreature = NewHearing();
    CQDSItem* l_pRing = Give(l_pCreature, 4);
    CQDSItem* l_pAmulet = Give(l_pCreature, 4);
    // Save type 2 only; save-versus any; every race and alignment.
    AddEffect(l_pCreature, 26, {2, 2, 0, 28, 0, 0}, 5, l_pRing->m_idSelf);
    // Same item as the effect above but another spell: the item still counts once, with its larger
    // 4.
    AddEffect(l_pCreature, 26, {4, 2, 0, 28, 0, 0}, 6, l_pRing->m_idSelf);
    // Save type 0 applies to every save, so this 3 joins both totals: 4 + 3 = 7 for save 2 and 9 +
    // 3 = 12 for save 1.
    AddEffect(l_pCreature, 26, {3, 0, 0, 28, 0, 0}, -1, l_pAmulet->m_idSelf);
    AddEffect(l_pCreature, 26, {9, 1, 0, 28, 0, 0});
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(3, nullptr, 0, 0, 2, 0, 255, 255, 0), 7);
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(3, nullptr, 0, 0, 1, 0, 255, 255, 0), 12);

    for (int i = 0; i < 3; ++i) {
        AddEffect(l_pCreature, 26, {6, 0, 0, 28, 0, 0});
    }
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(3, nullptr, 0, 0, 2, 0, 255, 255, 0), 20);
    l_pCreature->m_pStats->m_lstFeats.Add(904);
    l_pCreature->m_pStats->m_nNumClasses = 2;
    l_pCreature->m_pStats->m_aClasses[1].m_nClass = 32;
    l_pCreature->m_pStats->m_aClasses[1].m_nLevel = 5;
    // The three bonuses of 6 brought the raw sum to 7 + 18 = 25, cut to 20. With feat 904 and five
    // levels of class 32 the total is 22, so that extra 2 is added after the cut, not before.
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(3, nullptr, 0, 0, 2, 0, 255, 255, 0), 22);
}

TEST_F(EffectBonusTest, RaceAndAlignmentFiltersNeedAnOpponentUnlessTheyAllowAll)
{
    HearingCreature* l_pCreature = NewHearing();
    HearingCreature* l_pOrc = NewHearing();
    l_pOrc->m_pStats->m_nRace = 3;
    l_pOrc->m_pStats->m_nLawChaos = 80;
    l_pOrc->m_pStats->m_nGoodEvil = 10;
    // Skill 255 (all), amount, race, law-chaos, good-evil.
    AddEffect(l_pCreature, 55, {255, 5, 28, 0, 0});
    AddEffect(l_pCreature, 55, {255, 4, 3, 0, 0});
    AddEffect(l_pCreature, 55, {255, 2, 28, 2, 5});
    AddEffect(l_pCreature, 55, {255, 1, 28, 3, 0});
    AddEffect(l_pCreature, 55, {7, 10, 28, 0, 0});
    // Without an opponent a filter that asks for something cannot match, so only the first effect
    // counts.
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(5, nullptr, 0, 0, 0, 0, 1, 255, 0), 5);
    // The opponent has race 3, law-chaos 80 and good-evil 10, so the filter for race 3 and the one
    // for alignments 2 and 5 both match: 5 + 4 + 2 = 11. Law-chaos filter 3 does not match, which
    // leaves its 1 out. Skill 7 adds its own 10 to the same sum below.
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(5, l_pOrc, 0, 0, 0, 0, 1, 255, 0), 11);
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(5, l_pOrc, 0, 0, 0, 0, 7, 255, 0), 21);
}

// Bonuses of one spell and one flag compete by rank: rows 1 and 2 maximised give 8, not 4 + 8.
// With different spells or flags both count, for 12. Filtered rows compete per flag even without a
// spell.
struct DamageCase {
    const char* name;
    // (row, flags, spell, weapon attack type filter) per bonus effect.
    std::vector<std::vector<int32_t>> bonuses;
    std::vector<std::vector<int32_t>> penalties;
    // 0 counts physical flags, 1 elemental ones and 2 neither.
    int damageClass;
    // 1 takes each die at its maximum; 0 and 2 roll the draws.
    int damageMode;
    // 3 and 10 are critical hits here and double the dice: 2d6 maximised gives 24 instead of 12.
    uint8_t attackResult;
    // Draws count from 0, so a die shows the draw plus 1: {2, 4} on 2d6 is 3 + 5 = 8, and {0, 1,
    // 2, 3} on a critical is 1 + 2 + 3 + 4 = 10.
    std::vector<int> draws;
    int32_t expected;
};

void PrintTo(const DamageCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class DamageBonusCases : public EffectBonusTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageBonusCases, RowsCountByRankAndDice)
{
    const DamageCase& c = GetParam();
    HearingCreature* l_pCreature = NewHearing();
    for (const auto& r_bonus : c.bonuses) {
        AddEffect(l_pCreature, 13, {r_bonus[0], r_bonus[1], 28, 0, 0, r_bonus[3]}, r_bonus[2]);
    }
    for (const auto& r_penalty : c.penalties) {
        AddEffect(l_pCreature, 14, {r_penalty[0], r_penalty[1], 28, 0, 0, r_penalty[3]}, r_penalty[2]);
    }
    Attack(l_pCreature).m_nAttackResult = c.attackResult;
    m_dice.m_draws.assign(c.draws.begin(), c.draws.end());
    // A physical penalty is taken off the total, 8 - 4 = 4. An elemental one lowers it only when
    // it has an attack filter; without one the total stays 8 and only the damage list is lowered.
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(2, nullptr, c.damageClass, c.damageMode, 0, 0, 255, 255, 0), c.expected);
}

// Rows: 1 is 1d4 of rank 2, 2 is 1d8 of rank 5, 3 is 2d6 of rank 7, 4 the constant 3. Flag 8 is an
// elemental type, 1 a physical one.
INSTANTIATE_TEST_SUITE_P(
    Table, DamageBonusCases,
    ::testing::Values(
        DamageCase{"OneSpellCountsItsHigherRank", {{1, 8, 4, 0}, {2, 8, 4, 0}}, {}, 1, 1, 0, {}, 8},
        DamageCase{"TwoSpellsBothCount", {{1, 8, 4, 0}, {2, 8, 5, 0}}, {}, 1, 1, 0, {}, 12},
        DamageCase{"OneSpellOfTwoTypesCountsBoth", {{1, 8, 4, 0}, {2, 16, 4, 0}}, {}, 1, 1, 0, {}, 12},
        DamageCase{"FilteredRowsKeepTheHighestRankPerType", {{2, 8, -1, 1}, {1, 8, -1, 1}}, {}, 1, 1, 0, {}, 8},
        DamageCase{"MaximisedTwoDiceOfSix", {{3, 8, -1, 0}}, {}, 1, 1, 0, {}, 12},
        DamageCase{"MaximisedCriticalTimesTwo", {{3, 8, -1, 0}}, {}, 1, 1, 3, {}, 24},
        DamageCase{"RolledDice", {{3, 8, -1, 0}}, {}, 1, 0, 0, {2, 4}, 8},
        DamageCase{"RolledCriticalRollsTwice", {{3, 8, -1, 0}}, {}, 1, 2, 10, {0, 1, 2, 3}, 10},
        DamageCase{"ConstantRow", {{4, 8, -1, 0}}, {}, 1, 0, 0, {}, 3},
        DamageCase{"PhysicalOnlyForClassZero", {{2, 1, -1, 0}, {1, 8, -1, 0}}, {}, 0, 1, 0, {}, 8},
        DamageCase{"ElementalOnlyForClassOne", {{2, 1, -1, 0}, {1, 8, -1, 0}}, {}, 1, 1, 0, {}, 4},
        DamageCase{"OtherClassCountsNothing", {{2, 1, -1, 0}}, {}, 2, 1, 0, {}, 0},
        DamageCase{"PhysicalPenaltyIsSubtracted", {{2, 1, -1, 0}}, {{1, 2, -1, 0}}, 0, 1, 0, {}, 4},
        DamageCase{"GroupedElementalPenaltyOnlyReachesTheList", {{2, 8, -1, 0}}, {{1, 8, -1, 0}}, 1, 1, 0, {}, 8},
        DamageCase{"FilteredElementalPenaltyCounts", {{2, 8, -1, 0}}, {{1, 8, -1, 1}}, 1, 1, 0, {}, 4},
        DamageCase{"RowOutsideTheTableGivesNothing", {{99, 8, -1, 0}, {-4, 8, -1, 0}}, {}, 1, 1, 0, {}, 0}),
    [](const ::testing::TestParamInfo<DamageCase>& a_info) { return std::string(a_info.param.name); });

// The round's damage list: elemental bonuses are added per type to the current attack's damage
// list, penalties taken off it.
TEST_F(EffectBonusTest, RolledElementalDamageIsRecordedPerTypeAndPenaltiesLowerTheEntry)
{
    HearingCreature* l_pCreature = NewHearing();
    AddEffect(l_pCreature, 13, {2, 8, 28, 0, 0, 0});
    AddEffect(l_pCreature, 13, {1, 16, 28, 0, 0, 0});
    AddEffect(l_pCreature, 14, {4, 16, 28, 0, 0, 0});
    m_dice.m_draws = {6, 1};
    CQDSAttackData& r_attack = Attack(l_pCreature);
    // The list is indexed by the flag's bit: 8 is entry 3 and 16 is entry 4. Starting at 2, entry
    // 4 goes 2 + 2 - 3 = 1, which also shows that the roll is added to what is already there.
    r_attack.m_aDamage[4] = 2;
    // 1d8 shows 7, 1d4 shows 2; the constant 3 is taken off the second type's entry.
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(2, nullptr, 1, 0, 0, 0, 255, 255, 0), 9);
    EXPECT_EQ(r_attack.m_aDamage[3], 7);
    EXPECT_EQ(r_attack.m_aDamage[4], 1);
    // Maximised damage is not recorded; the penalty still lowers the entry.
    EXPECT_EQ(l_pCreature->GetTotalEffectBonus(2, nullptr, 1, 1, 0, 0, 255, 255, 0), 12);
    EXPECT_EQ(r_attack.m_aDamage[3], 7);
    // An entry above 0 never drops below 1.
    EXPECT_EQ(r_attack.m_aDamage[4], 1);
}

TEST_F(EffectBonusTest, BonusEffectListMergesAlikeEffectsKeepingTheStronger)
{
    HearingCreature* l_pCreature = NewHearing();
    CGameEffect* l_pWeak = AddEffect(l_pCreature, 10, {3, 0, 28, 0, 0}, 7);
    CGameEffect* l_pStrong = AddEffect(l_pCreature, 10, {5, 0, 28, 0, 0}, -1);
    CGameEffect* l_pOtherSpell = AddEffect(l_pCreature, 10, {4, 0, 28, 0, 0}, 9);
    // The attack filter differs, so this one stays apart from the +5 although its spell is the one
    // the weak bonus has.
    CGameEffect* l_pFiltered = AddEffect(l_pCreature, 10, {2, 1, 28, 0, 0}, 7);
    CGameEffect* l_pPenalty = AddEffect(l_pCreature, 11, {1, 0, 28, 0, 0}, 7);
    CGameEffect* l_pLowRank = AddEffect(l_pCreature, 13, {1, 8, 28, 0, 0, 0}, 7);
    CGameEffect* l_pHighRank = AddEffect(l_pCreature, 13, {2, 8, 28, 0, 0, 0}, 7);
    (void)l_pWeak;
    (void)l_pLowRank;

    CTavArrayList<CGameEffect*> l_list;
    l_pCreature->GetBonusEffectList(l_list, 1);
    // The +5 without spell merges with the +3 of spell 7 and replaces it; the +4 of spell 9 merges
    // with the kept +5 too (either spell id may be none).
    auto l_listed = [&l_list]() {
        std::vector<CGameEffect*> l_effects;
        for (int32_t i = 0; i < l_list.num; ++i) {
            l_effects.push_back(l_list[i]);
        }
        return l_effects;
    };
    std::vector<CGameEffect*> l_got = l_listed();
    EXPECT_EQ(l_got, (std::vector<CGameEffect*>{l_pStrong, l_pFiltered, l_pPenalty}));
    (void)l_pOtherSpell;
    // The list is reused and each call starts it afresh, so nothing of kind 1 is left in it. Of
    // the two damage rows of spell 7 the one of rank 5 stays.
    l_pCreature->GetBonusEffectList(l_list, 2);
    l_got = l_listed();
    EXPECT_EQ(l_got, (std::vector<CGameEffect*>{l_pHighRank}));
    // No save effect exists, so the list must come back empty and not keep the damage row.
    l_pCreature->GetBonusEffectList(l_list, 3);
    EXPECT_EQ(l_list.num, 0);
}

}  // namespace qdscreature_effectbonus_test
}  // namespace qdv::test
