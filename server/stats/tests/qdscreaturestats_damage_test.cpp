// Armour class against an attacker, critical threat and multiplier, unarmed dice, the damage
// modifier and the damage roll.
#include <gtest/gtest.h>

#include <string>

#include "combatfixture.h"

namespace qdv::test {
namespace {

// Pins the combat figures of creature stats: creatures from the CombatTest fixture get scores,
// feats, effects, items and a current attack written straight into them, and what m_pStats then
// returns is compared with sums spelled out term by term. Weapon figures come from rows reached
// through Base and from properties on the equipped item. Both are read when the question is asked,
// so a later change shows in the next answer. Dice come from m_dice, where a draw of 0 is a face
// of 1. State builds up within a test, so its steps depend on their order, and each written
// ability score is followed by ComputeDerivedValues.
class ArmourClassTest : public CombatTest {
protected:
    // Size tiny, natural 1, armour 4, shield 2, dexterity 14 and the unconditional effect totals:
    // armour +2, deflection +3 -1, shield +1, natural +2, dodge +5.
    CombatCreature* NewDefender()
    {
        CombatCreature* l_pDefender = NewFighter();
        l_pDefender->m_nCreatureSize = 1;
        CQDSCreatureStats& r_stats = *l_pDefender->m_pStats;
        r_stats.m_nNaturalAC = 1;
        r_stats.m_nArmorAC = 4;
        r_stats.m_nShieldAC = 2;
        r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityDEX] = 14;
        r_stats.ComputeDerivedValues();
        // The ten entries are five pairs of increase and decrease, in the order armour,
        // deflection, shield, natural, dodge. Deflection is therefore 3 - 1 = 2, and index 8 is
        // the dodge increase that the cap test overwrites.
        const int8_t l_aTotals[10] = {2, 0, 3, 1, 1, 0, 2, 0, 5, 0};
        for (int i = 0; i < 10; ++i) {
            r_stats.m_aEffectACTotals[i] = l_aTotals[i];
        }
        return l_pDefender;
    }
    // An attacker the defender sees.
    CombatCreature* NewSeenAttacker(CombatCreature* a_pDefender)
    {
        CombatCreature* l_pAttacker = NewFighter();
        // The perception entry belongs to the defender and is keyed by the attacker's id. Without
        // it the attacker counts as unnoticed, and the defender loses dexterity and dodge.
        a_pDefender->SetPerceptionEntry(l_pAttacker->m_idSelf, CQDSPerceptionEntry::kSeen);
        return l_pAttacker;
    }
};

// The second argument selects a touch attack. The full figure without an attacker is 26; touch
// keeps only 10, size 2 and net deflection 2, which is 14. A seen attacker adds dexterity 2 and
// dodge 5 to either, giving 33 and 21.
TEST_F(ArmourClassTest, TouchDropsArmourShieldAndNaturalButKeepsTheRest)
{
    CombatCreature* l_pDefender = NewDefender();
    CQDSCreatureStats& r_stats = *l_pDefender->m_pStats;
    // No attacker: dexterity and dodge are left out.
    EXPECT_EQ(r_stats.GetArmorClassVersus(nullptr, 0), 10 + 2 + 1 + 4 + 2 + 2 + 2 + 2 + 1);
    EXPECT_EQ(r_stats.GetArmorClassVersus(nullptr, 1), 10 + 2 + 2);
    CombatCreature* l_pAttacker = NewSeenAttacker(l_pDefender);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pAttacker, 0), 26 + 2 + 5);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pAttacker, 1), 14 + 2 + 5);
    // Expertise is kept by touch attacks too.
    l_pDefender->m_nCombatMode = 8;
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pAttacker, 1), 14 + 2 + 5 + 10);
}

TEST_F(ArmourClassTest, AwarenessDecidesDexterityAndDodge)
{
    CombatCreature* l_pDefender = NewDefender();
    CQDSCreatureStats& r_stats = *l_pDefender->m_pStats;
    CombatCreature* l_pUnseen = NewFighter();
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pUnseen, 0), 26);  // no perception entry
    // A seen entry is not enough on its own: the invisible flag on the attacker takes the 7 points
    // of dexterity and dodge away again, until feat 408 gives them back.
    CombatCreature* l_pInvisible = NewSeenAttacker(l_pDefender);
    l_pInvisible->m_bInvisible = 1;
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pInvisible, 0), 26);
    r_stats.AddFeat(408);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pInvisible, 0), 33);
    // Heard only: feat 408 helps against melee, not against a ranged attack.
    l_pDefender->SetPerceptionEntry(l_pUnseen->m_idSelf, CQDSPerceptionEntry::kHeard);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pUnseen, 0), 33);
    // The ranged flag is read from the attacker's current attack, not from the defender, so the
    // same heard attacker drops from 33 to 26.
    Attack(l_pUnseen).m_bRangedAttack = 1;
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pUnseen, 0), 26);

    // Flat-footed: a negative dexterity modifier still counts, a positive one only with 195 or 949.
    l_pDefender->m_nConditionCode = 6;
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pInvisible, 0), 26);
    // Feat 195 brings back only the dexterity modifier, 26 + 2 = 28. The dodge effect of 5 stays
    // out while the defender is flat-footed.
    r_stats.AddFeat(195);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pInvisible, 0), 28);
    // Dexterity 6 gives -2, which is applied even with no attacker named: 26 - 2 = 24. Feat 195
    // plays no part in that.
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilityDEX] = 6;
    r_stats.ComputeDerivedValues();
    EXPECT_EQ(r_stats.GetArmorClassVersus(nullptr, 0), 24);
}

TEST_F(ArmourClassTest, DodgeCapAndConditionalEffects)
{
    CombatCreature* l_pDefender = NewDefender();
    CQDSCreatureStats& r_stats = *l_pDefender->m_pStats;
    CombatCreature* l_pAttacker = NewSeenAttacker(l_pDefender);
    l_pAttacker->m_pStats->m_nRace = 12;
    // The dodge total of 25 is cut to 20, so the figure is 26 + 2 + 20 = 48.
    r_stats.m_aEffectACTotals[8] = 25;
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pAttacker, 0), 26 + 2 + 20);
    // A versus-race dodge effect is beyond the cap; deflections take the best, not the sum; an
    // unconditional effect is already in the totals and is not counted again.
    AddACEffect(l_pDefender, 48, 0, 5, 12);
    AddACEffect(l_pDefender, 48, 4, 2, 12);
    AddACEffect(l_pDefender, 48, 4, 4, 12);
    AddACEffect(l_pDefender, 48, 1, 9);
    // The race-bound dodge adds its full 5 on top of the capped 20. For deflection the best of the
    // total 3 and the effects 2 and 4 is 4, one more than before. The natural bonus of 9 has no
    // condition and so adds nothing here.
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pAttacker, 0), 48 + 5 + 1);
    // Conditions that do not hold: another race, the attacker's alignment, the weapon's damage.
    AddACEffect(l_pDefender, 48, 4, 9, 13);
    AddACEffect(l_pDefender, 48, 4, 9, 28, 2);
    AddACEffect(l_pDefender, 48, 4, 9, 28, 0, 0, 0x4);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pAttacker, 0), 54);
    // Now the last of the three effects holds, and its 9 takes the place of the best deflection so
    // far, 4, giving 54 + 5 = 59. A race argument of 28 does not restrict the effect to one race.
    l_pAttacker->m_nDamageFlags = 0x4;
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pAttacker, 0), 54 + 9 - 4);
    // A decrease raises the penalty; without an attacker only the totals count.
    AddACEffect(l_pDefender, 49, 4, 6, 12);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pAttacker, 0), 59 - 5);
    EXPECT_EQ(r_stats.GetArmorClassVersus(nullptr, 0), 26);
}

// Here the damage type has to be worked out from what the attacker holds, as no damage flags are
// set on it. Each effect replaces a smaller total of its own kind: unarmed, 5 replaces 2 for a
// gain of 3; with the piercing weapon, 9 replaces the deflection of 3 for a gain of 6, and the
// first gain is lost.
TEST_F(ArmourClassTest, DamageLimitedEffectsFollowTheAttackersWeapon)
{
    CombatCreature* l_pDefender = NewDefender();
    StatsCreature* l_pAttacker = NewCreature();
    l_pDefender->SetPerceptionEntry(l_pAttacker->m_idSelf, CQDSPerceptionEntry::kSeen);
    AddACEffect(l_pDefender, 48, 4, 9, 28, 0, 0, 0x2);
    AddACEffect(l_pDefender, 48, 2, 5, 28, 0, 0, 0x4);
    // Unarmed strikes bludgeon (4); a weapon of type 1 pierces (2).
    EXPECT_EQ(l_pDefender->m_pStats->GetArmorClassVersus(l_pAttacker, 0), 33 + 3);
    Base(1).m_nWeaponType = 1;
    Equip(l_pAttacker, 0x10, 1);
    EXPECT_EQ(l_pDefender->m_pStats->GetArmorClassVersus(l_pAttacker, 0), 33 + 6);
}

// Asking for armour class is not free of side effects. The first attacker asked about is stored in
// the defender's combat round and keeps the extra point from feat 10, even after a question about
// someone else, so the order of these calls matters.
TEST_F(ArmourClassTest, FeatDodgeStaysWithTheFirstAttacker)
{
    CombatCreature* l_pDefender = NewDefender();
    CQDSCreatureStats& r_stats = *l_pDefender->m_pStats;
    r_stats.AddFeat(10);
    CombatCreature* l_pFirst = NewSeenAttacker(l_pDefender);
    CombatCreature* l_pSecond = NewSeenAttacker(l_pDefender);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pFirst, 0), 34);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pSecond, 0), 33);
    EXPECT_EQ(r_stats.GetArmorClassVersus(l_pFirst, 0), 34);
    EXPECT_EQ(l_pDefender->m_pCombatRound->m_oidDodgeTarget, l_pFirst->m_idSelf);
}

TEST_F(ArmourClassTest, DebugTextGoesToTheAttackersCurrentAttack)
{
    CombatCreature* l_pDefender = NewDefender();
    CombatCreature* l_pAttacker = NewSeenAttacker(l_pDefender);
    l_pAttacker->m_pStats->m_nRace = 18;
    l_pDefender->m_pStats->AddFeat(233);
    SetDebugging(true);
    // Only the text is of interest, so the result is dropped. Debugging has to be on before the
    // call, since the text is written while the figure is added up; its terms come to 25.
    l_pDefender->m_pStats->GetArmorClassVersus(l_pAttacker, 1);
    EXPECT_EQ(std::string(Attack(l_pAttacker).m_sAttackDebugText.CStr()),
              " Versus AC 10 + 2 (Size Modifier) + 2 (Dex Mod) + 5 (Dodge Mod)"
              " + 4 (Defensive Training Bonus (vs Race)) + 2 (Effect AC Deflection Bonus)");
    EXPECT_EQ(std::string(Attack(l_pDefender).m_sAttackDebugText.CStr()), "");
}

class DamageTest : public CombatTest {};

TEST_F(DamageTest, CriticalRollsTheDiceAndTheModifierByTheMultiplierButEffectsOnce)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    Base(2).m_nDieToRoll = 8;
    Base(2).m_nCritMult = 3;
    Equip(l_pCreature, 0x10, 2);
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilitySTR] = 14;
    r_stats.ComputeDerivedValues();
    r_stats.AddFeat(148);  // specialization with base item 2
    l_pCreature->m_bonuses[{2, 0, 255, 255}] = 5;
    Attack(l_pCreature).m_nAttackResult = 3;
    SetDebugging(true);
    // Three draws for a multiplier of 3, one d8 for each roll: faces 1, 2 and 3. Strength 2 and
    // specialization 2 are taken three times for 12, while the effect bonus of 5 is added once,
    // making 23.
    m_dice.m_draws = {0, 1, 2};
    m_dice.m_nDraws = 0;
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 1, 0, 0, 0), 1 + 2 + 3 + 3 * 4 + 5);
    EXPECT_EQ(m_dice.m_nDraws, 3);
    EXPECT_EQ(std::string(Attack(l_pCreature).m_sDamageDebugText.CStr()),
              "Damage Roll: 6 (Critical x3) + 6 (Strength Bonus) (Critical x3)"
              " + 6 (Weapon Specialization Bonus) (Critical x3) + 5 (Effect Damage Bonus) (Critical x3)");

    // The critical damage feat adds a d6 to each of the three rolls.
    r_stats.AddFeat(730);
    m_dice.m_nDraws = 0;
    // The draws alternate between the weapon's d8 and the feat's d6, so the d8 faces are again 1,
    // 2 and 3 and every d6 shows 6. The order of the list depends on that alternation.
    m_dice.m_draws = {0, 5, 1, 5, 2, 5};
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 1, 0, 0, 0), 6 + 18 + 12 + 5);
    EXPECT_EQ(m_dice.m_nDraws, 6);
    // The estimate takes the dice at their maximum.
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 0, 0, 0, 1), 8 + 4 + 5);
}

TEST_F(DamageTest, TotalsFloorAtTheEffectBonusThenAtOne)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    Equip(l_pCreature, 0x10, 2);
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilitySTR] = 1;  // modifier -4
    r_stats.ComputeDerivedValues();
    Attack(l_pCreature).m_nAttackType = 39;  // -4 without a monk class
    // The die shows 1 and the two penalties take 8 away, leaving -7, which is raised to 1.
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 0, 0, 0, 0), 1);
    // With an effect bonus present the floor is the bonus itself: the sum is still below zero, yet
    // the result is 2 and not 1.
    l_pCreature->m_bonuses[{2, 0, 255, 255}] = 2;
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 0, 0, 0, 0), 2);
}

TEST_F(DamageTest, NoDamagePropertyLeavesModifiersAndSneakDice)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const uint32_t l_oidWeapon = Equip(l_pCreature, 0x10, 2);
    AddProperty(l_oidWeapon, 47, 0);
    r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilitySTR] = 14;
    r_stats.ComputeDerivedValues();
    r_stats.AddFeat(221);   // one sneak die
    r_stats.AddFeat(1020);  // ten death dice
    // The weapon die is still drawn although the property makes it count for nothing. It uses up
    // the 5, and the sneak die gets the 3, a face of 4, to which strength adds 2.
    m_dice.m_draws = {5, 3};
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 0, 1, 0, 0), 0 + 4 + 2);
    m_dice.m_nDraws = 0;
    // The two draws were used up by the roll before, so each of the ten death dice shows 1. The
    // count of 11 proves that the weapon die is drawn as well and that the sneak die is not added
    // to a death attack.
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 0, 0, 1, 0), 0 + 10 + 2);
    EXPECT_EQ(m_dice.m_nDraws, 1 + 10);
}

TEST_F(DamageTest, TargetImmunityResistanceAndReductionActInOrder)
{
    CombatCreature* l_pCreature = NewFighter();
    CombatCreature* l_pTarget = NewFighter();
    Equip(l_pCreature, 0x10, 2);
    l_pCreature->m_nDamageFlags = 4;
    l_pCreature->m_nPower = 2;
    l_pTarget->m_nImmunity = 1;
    l_pTarget->m_nResistance = 2;
    l_pTarget->m_nReduction = 1;
    m_dice.m_draws = {5};
    EXPECT_EQ(l_pCreature->m_pStats->GetDamageRoll(l_pTarget, 0, 0, 0, 0, 0), 2);
    // Each step receives what the one before it left: 6 less 1 is 5, less 2 is 3, less 1 is 2.
    // Reduction is also handed the attacker's power of 2. Swapping steps would change these
    // arguments.
    EXPECT_EQ(l_pTarget->m_calls, "immunity(6,4) resistance(5) reduction(3,2)");
    l_pTarget->m_nReduction = 10;
    // The floor of 1 applies to the attacker's own total only; the target's defences may bring the
    // damage down to 0.
    EXPECT_EQ(l_pCreature->m_pStats->GetDamageRoll(l_pTarget, 0, 0, 0, 0, 0), 0);
}

TEST_F(DamageTest, MassiveCriticalRollsItsCostRowAndAnUnknownRowIsNone)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const uint32_t l_oidWeapon = Equip(l_pCreature, 0x10, 2);
    AddProperty(l_oidWeapon, 74, 1);  // 1d4
    // Two critical rolls of 1 each, then the property's d4 showing 4. The extra die is rolled once
    // and is not multiplied.
    m_dice.m_draws = {0, 0, 3};
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 1, 0, 0, 0), 1 + 1 + 4);
    // The valid property has to go first, or its d4 would still be rolled and hide that row 900
    // adds nothing.
    ClearProperties(l_oidWeapon);
    AddProperty(l_oidWeapon, 74, 900);
    m_dice.m_draws = {0, 0, 3};
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 1, 0, 0, 0), 2);
    // Creature weapon dice come only from a cost row that exists.
    const uint32_t l_oidClaw = Equip(l_pCreature, 0x4000, 2);
    EXPECT_EQ(r_stats.GetCreatureDamageDice(0), 0);
    AddProperty(l_oidClaw, 77, 900);
    EXPECT_EQ(r_stats.GetCreatureDamageDice(0), 0);
    EXPECT_EQ(r_stats.GetCreatureDamageDie(3), 0);
}

TEST_F(DamageTest, ThreatRangeAndMultiplier)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    EXPECT_EQ(r_stats.GetCriticalThreatRoll(0), 20);
    EXPECT_EQ(r_stats.GetCriticalMultiplier(0), 2);
    const uint32_t l_oidGloves = Equip(l_pCreature, 0x8, 36);
    AddProperty(l_oidGloves, 43, 0);
    // The property widens the range by its base width. Unarmed, 20 alone becomes 19 and 20.
    EXPECT_EQ(r_stats.GetCriticalThreatRoll(0), 19);

    Base(2).m_nCritThreat = 2;
    Base(2).m_nCritMult = 3;
    const uint32_t l_oidWeapon = Equip(l_pCreature, 0x10, 2);
    // With a weapon in the right hand the gloves no longer matter: the range is the weapon's own
    // two numbers, 19 and 20. The property and the feat then each add the base width of 2, giving
    // 17 and 15, rather than doubling each other's result.
    EXPECT_EQ(r_stats.GetCriticalThreatRoll(0), 19);
    AddProperty(l_oidWeapon, 43, 0);
    EXPECT_EQ(r_stats.GetCriticalThreatRoll(0), 17);
    r_stats.AddFeat(72);  // improved critical with base item 2
    EXPECT_EQ(r_stats.GetCriticalThreatRoll(0), 15);
    EXPECT_EQ(r_stats.GetCriticalMultiplier(0), 3);
    // Feat 883 does nothing until the base item is also a weapon of choice, hence the unchanged 3
    // before the step to 4.
    r_stats.AddFeat(883);
    EXPECT_EQ(r_stats.GetCriticalMultiplier(0), 3);
    r_stats.AddFeat(931);  // base item 2 is a weapon of choice
    EXPECT_EQ(r_stats.GetCriticalMultiplier(0), 4);
    // The off-hand asks the left hand; an empty one counts the right only for a double weapon
    // (until then the off-hand is unarmed, with the gloves' property).
    EXPECT_EQ(r_stats.GetCriticalThreatRoll(1), 19);
    Base(2).m_nWeaponWield = 8;
    EXPECT_EQ(r_stats.GetCriticalThreatRoll(1), 15);
}

TEST_F(DamageTest, MultiplierFeatAsksTheHandsOwnWeaponNotTheCurrentAttacks)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.AddFeat(883);
    r_stats.AddFeat(931);  // base item 2 is a weapon of choice, base item 3 is not
    Base(3).m_nCritMult = 3;
    Equip(l_pCreature, 0x10, 2);
    // The right hand gives 2 + 1 and the left its plain 3. Were the weapon taken from the current
    // attack, the left would give 4 in the first pair and the right 2 in the second.
    Equip(l_pCreature, 0x20, 3);
    // The current attack is an on-hand one; the off-hand figure still asks the left-hand weapon.
    EXPECT_EQ(r_stats.GetCriticalMultiplier(0), 3);
    EXPECT_EQ(r_stats.GetCriticalMultiplier(1), 3);
    Attack(l_pCreature).m_nWeaponAttackType = CQDSAttackData::kOffHand;
    EXPECT_EQ(r_stats.GetCriticalMultiplier(0), 3);
    EXPECT_EQ(r_stats.GetCriticalMultiplier(1), 3);
}

TEST_F(DamageTest, AnItemOfAnUnknownBaseItemRowCountsAsNoWeapon)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const uint32_t l_oidOdd = Equip(l_pCreature, 0x10, 500);
    AddProperty(l_oidOdd, 43, 0);
    AddProperty(l_oidOdd, 47, 0);
    // Only this feat may widen the range, from 20 to 19. If the property on the odd item counted
    // too, the answer would be 18.
    r_stats.AddFeat(62);  // unarmed improved critical
    EXPECT_EQ(r_stats.GetCriticalThreatRoll(0), 19);
    EXPECT_EQ(r_stats.GetCriticalMultiplier(0), 2);
    EXPECT_EQ(r_stats.GetWeaponFocus(l_oidOdd), 0);
    EXPECT_EQ(r_stats.GetWeaponFinesse(l_oidOdd), 0);
    // The unarmed die of 3, not the property that would zero a weapon's dice.
    EXPECT_EQ(r_stats.GetDamageRoll(nullptr, 0, 0, 0, 0, 1), 3);
    EXPECT_EQ(r_stats.GetMeleeDamageBonus(0, 255), 0);
}

// One row of the unarmed table: creature size, levels in class 5 and in class 40, then the
// expected number of dice and their faces.
struct UnarmedCase {
    const char* m_pName;
    int32_t m_nSize;
    uint8_t m_nMonk;
    uint8_t m_nPrestige;
    uint8_t m_nDice;
    uint8_t m_nDie;
};

// GoogleTest finds this through argument-dependent lookup and prints the case name instead of raw
// bytes, so it has to stay in the namespace of UnarmedCase.
void PrintTo(const UnarmedCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class UnarmedDiceTest : public CombatTest, public ::testing::WithParamInterface<UnarmedCase> {};

TEST_P(UnarmedDiceTest, DiceBySizeAndTheTwoClasses)
{
    CombatCreature* l_pCreature = NewFighter();
    l_pCreature->m_nCreatureSize = GetParam().m_nSize;
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // The class list is rebuilt from nothing so that classes set by the fixture cannot add levels.
    // A row with neither class gets one level of class 4, which leaves the plain die for its size.
    r_stats.m_nNumClasses = 0;
    if (GetParam().m_nMonk == 0 && GetParam().m_nPrestige == 0) {
        SetClasses(r_stats, {{4, 1}});
    }
    if (GetParam().m_nMonk > 0) {
        r_stats.m_aClasses[r_stats.m_nNumClasses].m_nClass = 5;
        r_stats.m_aClasses[r_stats.m_nNumClasses++].m_nLevel = GetParam().m_nMonk;
    }
    if (GetParam().m_nPrestige > 0) {
        r_stats.m_aClasses[r_stats.m_nNumClasses].m_nClass = 40;
        r_stats.m_aClasses[r_stats.m_nNumClasses++].m_nLevel = GetParam().m_nPrestige;
    }
    EXPECT_EQ(r_stats.GetUnarmedDamageDice(), GetParam().m_nDice);
    EXPECT_EQ(r_stats.GetUnarmedDamageDie(), GetParam().m_nDie);
}

// Sixteen combined levels give 2d20 at size 3 but 2d6 at size 2. The rows with both classes, 10 +
// 6 and 10 + 3, check that their levels are added together.
INSTANTIATE_TEST_SUITE_P(Cases, UnarmedDiceTest,
                         ::testing::Values(UnarmedCase{"PlainMedium", 3, 0, 0, 1, 3},
                                           UnarmedCase{"PlainSmall", 2, 0, 0, 1, 2},
                                           UnarmedCase{"MediumSixteenBothClasses", 3, 10, 6, 2, 20},
                                           UnarmedCase{"MediumFirstLevel", 3, 1, 0, 1, 6},
                                           UnarmedCase{"MediumPrestigeThree", 3, 0, 3, 1, 10},
                                           UnarmedCase{"MediumPrestigeFive", 3, 0, 5, 2, 6},
                                           UnarmedCase{"SmallSixteen", 2, 16, 0, 2, 6},
                                           UnarmedCase{"SmallThirteen", 2, 10, 3, 1, 10}),
                         [](const ::testing::TestParamInfo<UnarmedCase>& a_info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(DamageTest, StrengthByHandWeaponAndRange)
{
    CombatCreature* l_pCreature = NewFighter();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    const auto l_setStrength = [&](uint8_t a_nScore) {
        r_stats.m_aAbilityScores[CQDSCreatureStats::kAbilitySTR] = a_nScore;
        r_stats.ComputeDerivedValues();
    };
    // Off-hand strength is halved only when positive: 6 gives the full -2, while 16 gives 3,
    // halved and rounded down to 1.
    Equip(l_pCreature, 0x20, 1);
    l_setStrength(6);
    EXPECT_EQ(r_stats.GetDamageModifierVersus(nullptr, 1), -2);
    l_setStrength(16);
    EXPECT_EQ(r_stats.GetDamageModifierVersus(nullptr, 1), 1);
    // Size 4 is one step above the creature's own, so the right-hand weapon is used with both
    // hands: one and a half times 3, rounded down, is 4.
    Base(3).m_nWeaponSize = 4;
    Equip(l_pCreature, 0x10, 3);
    EXPECT_EQ(r_stats.GetDamageModifierVersus(nullptr, 0), 4);
    EXPECT_EQ(r_stats.GetMeleeDamageBonus(0, 255), 4);

    // Only a right-hand weapon gets the two-handed bonus: a creature weapon one size step
    // larger than the creature takes the plain modifier.
    Base(10).m_nWeaponSize = 4;
    // Both hands are emptied so that the creature weapon is the only one left to take strength
    // from.
    l_pCreature->m_pEquippedItems->SetItemIdInSlot(0x10, QD_OBJECT_INVALID);
    l_pCreature->m_pEquippedItems->SetItemIdInSlot(0x20, QD_OBJECT_INVALID);
    Equip(l_pCreature, 0x4000, 10);
    Attack(l_pCreature).m_nWeaponAttackType = CQDSAttackData::kCreatureWeapon1;
    EXPECT_EQ(r_stats.GetDamageModifierVersus(nullptr, 0), 3);
    Attack(l_pCreature).m_nWeaponAttackType = CQDSAttackData::kOnHand;

    // Ranged: a bow takes only a negative modifier, a limit property caps it, a thrown weapon
    // takes it whole.
    Base(5).m_nWeaponRanged = 6;
    const uint32_t l_oidBow = Equip(l_pCreature, 0x10, 5);
    Attack(l_pCreature).m_bRangedAttack = 1;
    EXPECT_EQ(r_stats.GetDamageModifierVersus(nullptr, 0), 0);
    EXPECT_EQ(r_stats.GetMeleeDamageBonus(0, 255), 0);
    // The limit property lets positive strength through up to its value, so of 3 only 1 is added.
    // It is cleared again before the next steps, which test the bow and the thrown weapon without
    // it.
    AddProperty(l_oidBow, 45, 1);
    EXPECT_EQ(r_stats.GetDamageModifierVersus(nullptr, 0), 1);
    EXPECT_EQ(r_stats.GetRangedDamageBonus(), 1);
    ClearProperties(l_oidBow);
    l_setStrength(6);
    EXPECT_EQ(r_stats.GetDamageModifierVersus(nullptr, 0), -2);
    Base(5).m_nWeaponWield = 11;
    l_setStrength(16);
    EXPECT_EQ(r_stats.GetRangedDamageBonus(), 3);
}

}  // namespace
}  // namespace qdv::test
