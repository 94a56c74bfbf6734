// Base attack bonus, attacks per round, the attack modifier with its texts and the summary bonuses.
#include <gtest/gtest.h>

#include <string>

#include "combatfixture.h"

namespace qdv::test {
namespace {

// Checks the attack figures of creatures whose classes, feats, equipment and current attack are
// set up by hand. A test edits the stats, the base item rows and the attack data of the combat
// round, then asks for a modifier and compares it with a sum worked out from its parts. Asking is
// not free of side effects: GetAttackModifierVersus advances the off-hand and extra attack
// counters and, while debugging, writes a text into the attack data. The order and number of calls
// within a test therefore matter, and some tests reset a counter or the text between calls.
class AttackTest : public CombatTest {};

TEST_F(AttackTest, AttacksPerRoundFollowTheNormalAndTheUnarmedTable)
{
    StatsCreature* l_pFighter = NewFighter();
    // A bonus of 16 gives four attacks in steps of five (16, 11, 6, 1). The same bonus gives the
    // monk below six in steps of three (16, 13, 10, 7, 4, 1).
    SetClasses(*l_pFighter->m_pStats, {{4, 16}});
    EXPECT_EQ(l_pFighter->m_pStats->GetBaseAttackBonus(0), 16);
    EXPECT_EQ(l_pFighter->m_pStats->GetAttacksPerRound(), 4);

    // A monk's unarmed table: the override gives the same bonus of 16.
    StatsCreature* l_pMonk = NewFighter();
    SetClasses(*l_pMonk->m_pStats, {{5, 1}});
    l_pMonk->m_pStats->m_nBaseAttackBonusOverride = 16;
    EXPECT_EQ(l_pMonk->m_pStats->GetUseUnarmedAttackTable(0), 1);
    EXPECT_EQ(l_pMonk->m_pStats->GetAttacksPerRound(), 6);
    // A weapon other than base item 40 leaves the table.
    Equip(l_pMonk, 0x10, 0);
    EXPECT_EQ(l_pMonk->m_pStats->GetUseUnarmedAttackTable(0), 0);
    EXPECT_EQ(l_pMonk->m_pStats->GetUseUnarmedAttackTable(1), 0);
    EXPECT_EQ(l_pMonk->m_pStats->GetAttacksPerRound(), 4);
    // Base item 40 keeps it while the left hand is empty or holds 40 or 15.
    Equip(l_pMonk, 0x10, 40);
    EXPECT_EQ(l_pMonk->m_pStats->GetUseUnarmedAttackTable(0), 1);
    // The right hand still holds item 40 from the step before, so from here on the left hand alone
    // decides.
    Equip(l_pMonk, 0x20, 15);
    EXPECT_EQ(l_pMonk->m_pStats->GetUseUnarmedAttackTable(0), 1);
    Equip(l_pMonk, 0x20, 2);
    EXPECT_EQ(l_pMonk->m_pStats->GetUseUnarmedAttackTable(0), 0);

    // Nothing below one attack, nothing above six.
    l_pFighter->m_pStats->m_nBaseAttackBonusOverride = 0;
    // With no levels and no override the bonus is 0, which still has to give one attack.
    SetClasses(*l_pFighter->m_pStats, {{4, 0}});
    EXPECT_EQ(l_pFighter->m_pStats->GetAttacksPerRound(), 1);
    // Steps of five from 60 would give twelve attacks, so this value reaches the upper limit.
    l_pFighter->m_pStats->m_nBaseAttackBonusOverride = 60;
    EXPECT_EQ(l_pFighter->m_pStats->GetAttacksPerRound(), 6);
}

TEST_F(AttackTest, EpicLevelsAddTheEpicTableAndTheOverrideReplacesEverything)
{
    StatsCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 25}});
    // 20 levels of the full table, 5 epic levels of the epic table (1 a level in the data set).
    EXPECT_EQ(r_stats.GetBaseAttackBonus(1), 20);
    EXPECT_EQ(r_stats.GetBaseAttackBonus(0), 25);
    // The override wins for both arguments, so the form without epic levels cannot be used to get
    // at the class tables while it is set.
    r_stats.m_nBaseAttackBonusOverride = 7;
    EXPECT_EQ(r_stats.GetBaseAttackBonus(0), 7);
    EXPECT_EQ(r_stats.GetBaseAttackBonus(1), 7);
}

struct IndexCase {
    const char* m_pName;
    bool m_bMonk;
    uint8_t m_nIndex;
    uint16_t m_nAttackType;
    int32_t m_nExpected;
};

// GoogleTest finds this overload by argument lookup and uses it to print a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const IndexCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class AttackIndexTest : public CombatTest, public ::testing::WithParamInterface<IndexCase> {};

// Strength 10, medium, no feats: the modifier is the base part alone (the target-free form).
TEST_P(AttackIndexTest, LaterAttacksOfTheRoundLoseFivePerIndexOrThreeUnarmed)
{
    StatsCreature* l_pCreature = NewFighter();
    SetClasses(*l_pCreature->m_pStats, {{GetParam().m_bMonk ? uint8_t{5} : uint8_t{4}, 1}});
    // Both classes get the same bonus, so the rows differ by attack index, attack type and table
    // alone. At index 2 the normal table gives 16 - 2 * 5 = 6 and the unarmed one 16 - 2 * 3 = 10;
    // at index 3 the two special attack types still keep 16.
    l_pCreature->m_pStats->m_nBaseAttackBonusOverride = 16;
    l_pCreature->m_pCombatRound->m_nCurrentAttack = GetParam().m_nIndex;
    Attack(l_pCreature).m_nAttackType = GetParam().m_nAttackType;
    Attack(l_pCreature).m_nWeaponAttackType = GetParam().m_bMonk ? 7 : 1;
    // The total includes the special attack modifier, so it is read separately and subtracted to
    // leave the base part.
    const int32_t l_nSpecial = l_pCreature->m_pStats->GetSpecialAttackModifier(nullptr);
    EXPECT_EQ(l_pCreature->m_pStats->GetAttackModifierVersus(nullptr) - l_nSpecial, GetParam().m_nExpected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttackIndexTest,
                         ::testing::Values(IndexCase{"FirstAttack", false, 0, 0, 16},
                                           IndexCase{"ThirdAttack", false, 2, 0, 6},
                                           IndexCase{"ThirdUnarmed", true, 2, 0, 10},
                                           IndexCase{"OpportunityKeepsFull", false, 3, 65002, 16},
                                           IndexCase{"CleaveKeepsFull", false, 3, 391, 16}),
                         [](const ::testing::TestParamInfo<IndexCase>& a_info) {
                             // The name becomes part of the test name, so it must be unique among
                             // the cases and hold nothing but letters, digits and underscores.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(AttackTest, OffHandAndExtraCountersAdvanceOncePerCall)
{
    StatsCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_nBaseAttackBonusOverride = 10;
    CQDSCombatRound& r_round = *l_pCreature->m_pCombatRound;

    Attack(l_pCreature).m_nWeaponAttackType = 2;  // off-hand, no off-hand weapon: no penalty
    // Two identical calls give different results because each one counts an off-hand attack: the
    // first sees a count of 0 and gives 10, the second sees 1 and gives 10 - 5.
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), 10);
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), 5);
    EXPECT_EQ(r_round.m_nOffHandTaken, 2);
    EXPECT_EQ(r_round.m_nExtraTaken, 0);

    // Weapon attack types 6 and 8 share the extra counter. The circle kick pays nothing itself but
    // is counted, so the third call sees two earlier attacks and gives 10 - 2 * 5 = 0.
    Attack(l_pCreature).m_nWeaponAttackType = 6;
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), 10);
    Attack(l_pCreature).m_nAttackType = 867;  // a circle kick keeps the full bonus, still counted
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), 10);
    Attack(l_pCreature).m_nAttackType = 0;
    Attack(l_pCreature).m_nWeaponAttackType = 8;
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), 0);
    EXPECT_EQ(r_round.m_nExtraTaken, 3);
    EXPECT_EQ(r_round.m_nOffHandTaken, 2);
}

TEST_F(AttackTest, TwoWeaponPenaltyByWeightAndFeats)
{
    StatsCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    Equip(l_pCreature, 0x10, 0);
    Equip(l_pCreature, 0x20, 1);  // size 2 against size 3: light
    Attack(l_pCreature).m_nWeaponAttackType = 2;
    // Together the two feats are worth 6 to the off-hand attack but 2 to the on-hand one, which is
    // why both end at -2.
    r_stats.AddFeat(1);
    r_stats.AddFeat(41);
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), -2);  // -8 + 4 + 2
    Attack(l_pCreature).m_nWeaponAttackType = 1;
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), -2);  // -4 + 2

    // A weapon as large as the creature is not light.
    Base(1).m_nWeaponSize = 3;
    r_stats.RemoveFeat(1);
    r_stats.RemoveFeat(41);
    // Compared with the light case, the on-hand attack loses 2 for the heavier weapon and 2 for
    // the missing feats: -2 - 2 - 2 = -6.
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), -6);
    Attack(l_pCreature).m_nWeaponAttackType = 2;
    // The first off-hand call of this test raised the counter to 1. Left as it was, it would take
    // another 5 from the -10 expected here.
    l_pCreature->m_pCombatRound->m_nOffHandTaken = 0;
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), -10);
    // A left-hand item that is no weapon costs the on-hand attack nothing.
    Base(1).m_nWeaponType = 0;
    Attack(l_pCreature).m_nWeaponAttackType = 1;
    EXPECT_EQ(r_stats.GetAttackModifierVersus(nullptr), 0);
}

TEST_F(AttackTest, RangedAttackInsideTheTargetsReachAndPointBlank)
{
    StatsCreature* l_pArcher = NewFighter();
    StatsCreature* l_pTarget = NewFighter();
    CQDSCreatureStats& r_stats = *l_pArcher->m_pStats;
    Base(5).m_nWeaponRanged = 6;
    Equip(l_pArcher, 0x10, 5);
    Attack(l_pArcher).m_bRangedAttack = 1;
    // Without a seen entry the sight penalty of 4 would be added to each result below and hide the
    // effect of distance.
    l_pArcher->SetPerceptionEntry(l_pTarget->m_idSelf, CQDSPerceptionEntry::kSeen);
    l_pTarget->m_vPosition[0] = 4.0f;  // squared distance 16
    l_pTarget->m_fPreferredAttackDistance = 3.0f;
    const int32_t l_nInside = r_stats.GetAttackModifierVersus(l_pTarget);
    EXPECT_EQ(l_nInside, -4);
    // The feat lifts the penalty of 4 and adds 1 of its own, which takes the result from -4 to 1.
    r_stats.AddFeat(27);
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), 1);
    r_stats.RemoveFeat(27);
    // Out of the target's reach, or a target with a ranged weapon itself: no penalty.
    l_pTarget->m_vPosition[0] = 3.0f + 1.5f + l_pArcher->GetHitDistance() + 0.1f;
    // The target now stands 0.1 beyond the sum of its preferred distance, 1.5 and the archer's hit
    // distance. A distance check that left out one of these parts would treat other positions as
    // inside.
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), 0);
    l_pTarget->m_vPosition[0] = 4.0f;
    Equip(l_pTarget, 0x10, 5);
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), 0);
}

TEST_F(AttackTest, TargetStateAndSight)
{
    StatsCreature* l_pAttacker = NewFighter();
    StatsCreature* l_pTarget = NewFighter();
    CQDSCreatureStats& r_stats = *l_pAttacker->m_pStats;
    // Without a perception entry of the target: -4.
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), -4);
    // Hearing the target is not enough: the result stays at -4 until the entry says seen.
    l_pAttacker->SetPerceptionEntry(l_pTarget->m_idSelf, CQDSPerceptionEntry::kHeard);
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), -4);
    l_pAttacker->SetPerceptionEntry(l_pTarget->m_idSelf, CQDSPerceptionEntry::kSeen);
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), 0);

    l_pTarget->m_nAnimation = 33;  // prone
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), 4);
    Attack(l_pAttacker).m_bRangedAttack = 1;
    // Moves the target away so that the penalty for shooting within reach does not mix with the
    // one for a prone target, which is a gain of 4 in melee and a loss of 4 at range.
    l_pTarget->m_vPosition[0] = 100.0f;  // out of reach
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), -4);
    l_pTarget->m_nAnimation = 86;  // moving
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), -2);

    // A blind target: +2 at range; in melee not against feat 408.
    l_pTarget->m_nAnimation = 0;
    l_pTarget->m_bBlind = 1;
    l_pTarget->m_pStats->AddFeat(408);
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), 2);
    Attack(l_pAttacker).m_bRangedAttack = 0;
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), 0);
    l_pTarget->m_nConditionCode = 6;
    l_pTarget->m_pStats->m_nEnemyAttackBonus = 3;
    // Feat 408 has already taken the blindness bonus away in melee, so the 5 is made up of 3 from
    // the target's enemy attack bonus and 2 from its condition code.
    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), 5);
}

TEST_F(AttackTest, DebugTextsListTheComponentsOnlyWhileDebugging)
{
    StatsCreature* l_pAttacker = NewFighter();
    StatsCreature* l_pTarget = NewFighter();
    CQDSCreatureStats& r_stats = *l_pAttacker->m_pStats;
    r_stats.m_nBaseAttackBonusOverride = 6;
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilitySTR] = 14;
    // The strength modifier is a derived value, so it has to be computed again after the score is
    // written: 14 gives the +2 expected below.
    r_stats.ComputeDerivedValues();
    Equip(l_pAttacker, 0x10, 0);
    Equip(l_pAttacker, 0x20, 1);
    l_pAttacker->m_nCombatMode = 2;
    l_pAttacker->m_bonuses[{1, 0, 255, 255}] = 1;
    l_pAttacker->SetPerceptionEntry(l_pTarget->m_idSelf, CQDSPerceptionEntry::kSeen);

    EXPECT_EQ(r_stats.GetAttackModifierVersus(l_pTarget), 6 - 4 - 5 + 2 + 1);
    // Debugging is still off, so the call above must have left no text; the same call is then
    // repeated with debugging on.
    EXPECT_EQ(std::string(Attack(l_pAttacker).m_sAttackDebugText.CStr()), "");

    SetDebugging(true);
    r_stats.GetAttackModifierVersus(l_pTarget);
    EXPECT_EQ(std::string(Attack(l_pAttacker).m_sAttackDebugText.CStr()),
              " + 6 (Base Attack Bonus) + -4 (Offhand Attack Penalty) + -5 (Power Attack To Hit Modifier)"
              " + 2 (Str Modifier) + 1 (Effect Attack Bonus)");

    Attack(l_pAttacker).m_sAttackDebugText = CTavString();
    Attack(l_pAttacker).m_bRangedAttack = 1;
    l_pAttacker->m_nCombatMode = 0;
    // Emptying the left hand drops the off-hand penalty. The ranged attack also lists no strength,
    // and both creatures stand close together, so the -4 for shooting within reach is the last
    // part.
    l_pAttacker->m_pEquippedItems->SetItemIdInSlot(0x20, QD_OBJECT_INVALID);
    r_stats.GetAttackModifierVersus(l_pTarget);
    EXPECT_EQ(std::string(Attack(l_pAttacker).m_sAttackDebugText.CStr()),
              " + 6 (Base Attack Bonus) + 1 (Effect Attack Bonus) -4 (Ranged Attack Within Melee Distance Penalty)");
}

TEST_F(AttackTest, SpecialAttackModifiers)
{
    StatsCreature* l_pAttacker = NewFighter();
    StatsCreature* l_pTarget = NewFighter();
    CQDSCreatureStats& r_stats = *l_pAttacker->m_pStats;
    // Charisma 16 gives a modifier of 3, the result expected for type 301 against a target whose
    // good-evil value of 20 lies in the evil band. Type 472 gives 0 against the same target.
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityCHA] = 16;
    r_stats.ComputeDerivedValues();
    Base(2).m_nWeaponSize = 4;
    Equip(l_pAttacker, 0x10, 2);
    Equip(l_pTarget, 0x10, 1);
    l_pTarget->m_pStats->m_nGoodEvil = 20;
    const struct {
        uint16_t m_nType;
        CQDSCreature* m_pTarget;
        int32_t m_nExpected;
    } l_cases[] = {{9, l_pTarget, 8 - 6},  {16, nullptr, -4}, {17, nullptr, 0}, {23, l_pTarget, -4},
                   {39, nullptr, -4},      {65001, nullptr, -4}, {301, l_pTarget, 3}, {472, l_pTarget, 0},
                   {65002, nullptr, 0},    {12345, l_pTarget, 0}};
    for (const auto& l_case : l_cases) {
        // The type is read from the current attack, not passed in, so it must be set before each
        // call. A number without a rule of its own, such as 12345, gives 0.
        Attack(l_pAttacker).m_nAttackType = l_case.m_nType;
        EXPECT_EQ(r_stats.GetSpecialAttackModifier(l_case.m_pTarget), l_case.m_nExpected) << l_case.m_nType;
    }
    r_stats.AddFeat(224);
    Attack(l_pAttacker).m_nAttackType = 65002;
    EXPECT_EQ(r_stats.GetSpecialAttackModifier(nullptr), 4);
}

TEST_F(AttackTest, SummaryBonuses)
{
    StatsCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    SetClasses(r_stats, {{4, 5}});
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilitySTR] = 12;
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityDEX] = 16;
    r_stats.ComputeDerivedValues();
    l_pCreature->m_bonuses[{1, 0, 255, 255}] = 2;
    // Unarmed: finesse lets dexterity count; the unarmed focus feat adds 1.
    r_stats.AddFeat(42);
    r_stats.AddFeat(100);
    EXPECT_EQ(r_stats.GetMeleeAttackBonus(0, 0, 0), 3 + 1);
    // With the second argument set, the effect bonus of 2 and the base attack bonus of 5 join the
    // ability modifier and the feat.
    EXPECT_EQ(r_stats.GetMeleeAttackBonus(0, 1, 0), 3 + 1 + 2 + 5);
    // The creature-weapon form keeps strength and asks the creature weapon effect kind.
    l_pCreature->m_bonuses[{6, 0, 255, 255}] = 5;
    // Strength 12 gives 1, the focus feat 1, effect kind 6 gives 5 and the base attack bonus 5.
    // The bonus of 2 stored under kind 1 must not appear.
    EXPECT_EQ(r_stats.GetMeleeAttackBonus(0, 1, 1), 1 + 1 + 5 + 5);

    // A ranged weapon ends the melee figure; the ranged figure takes dexterity and the arrow feats.
    Base(8).m_nWeaponRanged = 6;
    Equip(l_pCreature, 0x10, 8);
    EXPECT_EQ(r_stats.GetMeleeAttackBonus(0, 1, 0), 0);
    r_stats.AddFeat(447);
    EXPECT_EQ(r_stats.GetRangedAttackBonus(0, 0), 3 + 3);
    // Here the first argument adds the effect and base attack bonuses, unlike the melee call,
    // where the second one does. The second argument drops the 3 that feat 447 gave in the line
    // above.
    EXPECT_EQ(r_stats.GetRangedAttackBonus(1, 1), 3 + 2 + 5);
    Equip(l_pCreature, 0x10, 0);
    EXPECT_EQ(r_stats.GetRangedAttackBonus(1, 0), 0);
}

}  // namespace
}  // namespace qdv::test
