/*
 * Checks the values a CQDCCreatureStats derives from its raw fields: ability modifiers, armour
 * class, saves, hit points, attacks, spells per day, hit dice and skill totals. A test writes
 * race, classes and base scores into a fresh object, calls a setter or getter, and compares the
 * result with figures worked out by hand. SetClasses writes the slots as bare fields, so derived
 * values move only when a setter, an Update call or a computing getter runs afterwards; this makes
 * the order of lines inside a test matter. The combat debugging switch and the posted strings
 * outlive a single object, so the test that uses them puts them back.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "client/qdccreaturestats.h"
#include "creaturestats_rules_fixture.h"
#include "lumarin/consolefunc.h"

namespace qdccreaturestats_derived_test {

using ClassLevels = std::initializer_list<std::pair<uint8_t, uint8_t>>;

// Slots filled in order with (class, level); the rest empty.
void SetClasses(CQDCCreatureStats& r_stats, ClassLevels a_classes)
{
    // Fields are written directly rather than through SetClass or SetClassLevel, so no hit points,
    // cached attack bonus or spell slots follow from this. The list may hold at most kClassSlots
    // pairs, because the index is not checked.
    uint8_t l_nSlot = 0;
    for (const auto& [l_nClass, l_nLevel] : a_classes) {
        r_stats.m_ClassInfo[l_nSlot].m_nClass = l_nClass;
        r_stats.m_ClassInfo[l_nSlot].m_nLevel = l_nLevel;
        ++l_nSlot;
    }
    // The count is the number of pairs given, so a pair naming QD_CLASS_NONE makes a slot that is
    // counted and still empty.
    r_stats.m_nNumClasses = l_nSlot;
    for (; l_nSlot < CQDCCreatureStats::kClassSlots; ++l_nSlot) {
        r_stats.m_ClassInfo[l_nSlot].m_nClass = QD_CLASS_NONE;
        r_stats.m_ClassInfo[l_nSlot].m_nLevel = 0;
    }
}

TEST(CQDCCreatureStatsDerived, AbilityModifierIsHalfTheScoreLessFive)
{
    // The score is halved with rounding down before 5 is taken off: 9 gives 4 - 5 = -1, where (9 -
    // 10) / 2 would truncate to 0. The ends of the byte are 0 - 5 = -5 and 127 - 5 = 122.
    const std::pair<uint8_t, int> l_aCases[] = {{10, 0}, {11, 0}, {9, -1}, {0, -5}, {18, 4}, {255, 122}};
    for (const auto& [l_nScore, l_nModifier] : l_aCases) {
        EXPECT_EQ(CQDCCreatureStats::GetAbilityModifier(l_nScore), l_nModifier) << "score " << int(l_nScore);
    }
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class CreatureStatsDerivedTest : public CreatureStatsRulesTest {};

TEST_F(CreatureStatsDerivedTest, DexterityGivesArmourClassAndReflexWithItsBonus)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    l_stats.m_nBaseReflexSave = 1;
    // Race 6 leaves the score at 14, a modifier of +2: armour class 10 + 2 and reflex 1 + 2. Race
    // and base save are set first because both results are read as stored fields, and this is the
    // last call that can work them out.
    l_stats.SetDEXBase(14);
    EXPECT_EQ(l_stats.m_anAbilities[CQDCCreatureStats::kDexterity], 14);
    EXPECT_EQ(l_stats.m_nArmorClass, 12);
    EXPECT_EQ(l_stats.m_nReflexSave, 3);

    // The elf's +2 reaches the same score from 12; the modifier bonus adds to both.
    CQDCCreatureStats l_elf;
    l_elf.m_nRace = 1;
    // Base 12 + 2 is 14, so the modifier is 2 + 1 = 3. Armour class becomes 13, and reflex 3 with
    // no base save set.
    l_elf.m_nDexModifierBonus = 1;
    l_elf.SetDEXBase(12);
    EXPECT_EQ(l_elf.m_anAbilities[CQDCCreatureStats::kDexterity], 14);
    EXPECT_EQ(l_elf.m_nArmorClass, 13);
    EXPECT_EQ(l_elf.m_nReflexSave, 3);
}

TEST_F(CreatureStatsDerivedTest, EffectiveScoresStayWithinAByteAndUnknownRacesAdjustNothing)
{
    // The first and third rows step just outside a byte: 1 - 2 must stop at 0 instead of wrapping
    // to 255, and 254 + 2 must stop at 255 instead of wrapping to 0. The rows from 10 show the
    // plain adjustment.
    struct Case {
        uint16_t m_nRace;
        uint8_t m_nBase;
        uint8_t m_nStrength;
    };
    // Gnome -2, half-orc +2; race 99 lies past the table.
    const Case l_aCases[] = {{2, 1, 0}, {2, 10, 8}, {5, 254, 255}, {5, 10, 12}, {99, 10, 10}};
    for (const Case& r_case : l_aCases) {
        CQDCCreatureStats l_stats;
        l_stats.m_nRace = r_case.m_nRace;
        l_stats.SetSTRBase(r_case.m_nBase);
        EXPECT_EQ(l_stats.m_anAbilities[CQDCCreatureStats::kStrength], r_case.m_nStrength)
            << "race " << r_case.m_nRace << " base " << int(r_case.m_nBase);
        // The base keeps the score as entered, even where the effective one was clamped, so the
        // racial adjustment can be applied again from it without adding up.
        EXPECT_EQ(l_stats.m_anBaseAbilities[CQDCCreatureStats::kStrength], r_case.m_nBase);
    }
}

TEST_F(CreatureStatsDerivedTest, ConstitutionSetsFirstLevelHitPointsOnly)
{
    // CON 6 is a modifier of -2, so 10 base hit points give 8 at first level. CON 0 is -5, and 2 -
    // 5 stops at 1. One more level, or any experience at level 1, is enough to leave the maximum
    // alone.
    struct Case {
        const char* m_pName;
        uint8_t m_nLevel;
        uint32_t m_nExperience;
        int16_t m_nHitPoints;
        uint8_t m_nConstitution;
        int16_t m_nMaximum;
    };
    const Case l_aCases[] = {
        {"first level", 1, 0, 10, 6, 8},
        {"never below one", 1, 0, 2, 0, 1},
        {"second level keeps them", 2, 0, 10, 6, 40},
        {"experience keeps them", 1, 100, 10, 6, 40},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDCCreatureStats l_stats;
        l_stats.m_nRace = 6;
        SetClasses(l_stats, {{4, r_case.m_nLevel}});
        l_stats.m_nExperience = r_case.m_nExperience;
        l_stats.m_nBaseHitPoints = r_case.m_nHitPoints;
        // Maximum and current start at 40, a value none of the first-level sums gives, so a row
        // that expects 40 shows that the setter did not touch them.
        l_stats.m_nMaxHitPoints = 40;
        l_stats.m_nPregameCurrentHitPoints = 40;
        l_stats.m_nBaseFortitudeSave = 2;
        l_stats.SetCONBase(r_case.m_nConstitution);
        EXPECT_EQ(l_stats.m_nMaxHitPoints, r_case.m_nMaximum);
        EXPECT_EQ(l_stats.m_nPregameCurrentHitPoints, r_case.m_nMaximum);
        // The modifier goes into the maximum only. Were it folded into the base, a second change
        // of constitution would count it twice.
        EXPECT_EQ(l_stats.m_nBaseHitPoints, r_case.m_nHitPoints);
        // Fortitude follows constitution in every row, including those whose hit points stay, and
        // it may go negative: 2 - 5 = -3 for CON 0.
        EXPECT_EQ(l_stats.m_nFortitudeSave, 2 + CQDCCreatureStats::GetAbilityModifier(r_case.m_nConstitution));
    }
}

TEST_F(CreatureStatsDerivedTest, AttacksFollowTheAttackBonusWithTheMonksOwnRate)
{
    // The first two rows reach the same bonus, 3 + 4 = 7, and differ only in the monk levels,
    // which turn 7 into three attacks instead of two. The last row keeps the minimum of one attack
    // at bonus 0.
    struct Case {
        const char* m_pName;
        ClassLevels m_classes;
        uint8_t m_nBaseAttackBonus;
        uint8_t m_nAttacks;
    };
    // Monk 4 and rogue 4 give 3, cleric 6 gives 4, fighter 1 gives 1.
    const Case l_aCases[] = {
        {"monk and cleric", {{5, 4}, {2, 6}}, 7, 3},
        {"rogue and cleric", {{8, 4}, {2, 6}}, 7, 2},
        {"one fighter level", {{4, 1}}, 1, 1},
        {"no bonus still attacks once", {{10, 1}}, 0, 1},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDCCreatureStats l_stats;
        SetClasses(l_stats, r_case.m_classes);
        l_stats.UpdateCombatSummary();
        // A fatal check, because the pointer is dereferenced below.
        ASSERT_NE(l_stats.m_pCombatInformation.get(), nullptr);
        // This has to come before the getter: it shows that the summary worked out the attacks
        // without storing the bonus, which still holds its "not computed" mark.
        EXPECT_EQ(l_stats.m_nBaseAttackBonus, CQDCCreatureStats::kAttackBonusNotComputed);
        EXPECT_EQ(l_stats.GetBaseAttackBonus(), r_case.m_nBaseAttackBonus);
        EXPECT_EQ(l_stats.m_pCombatInformation->m_nNumAttacks, r_case.m_nAttacks);
    }
}

TEST_F(CreatureStatsDerivedTest, TheAttackBonusCacheAnswersUntilAClassChanges)
{
    CQDCCreatureStats l_stats;
    SetClasses(l_stats, {{4, 5}});
    // Fighter 5 would give 5, so the answer 9 can only come from the stored value.
    l_stats.m_nBaseAttackBonus = 9;
    EXPECT_EQ(l_stats.GetBaseAttackBonus(), 9);
    // SetClassLevel drops the stored bonus, and the next call computes 6 from fighter 6. A direct
    // write to m_nLevel would leave the old 9 in place.
    l_stats.SetClassLevel(0, 6);
    EXPECT_EQ(l_stats.GetBaseAttackBonus(), 6);
}

TEST_F(CreatureStatsDerivedTest, CombatSummaryEntriesFollowFeatsAbilitiesAndTheMonkLevel)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    SetClasses(l_stats, {{4, 1}});
    l_stats.SetSTRBase(12);
    l_stats.SetDEXBase(16);
    // This reference is kept across the later update, so the summary has to be refilled in place;
    // replacing the object would leave r_info dangling.
    const CQDCombatInformation& r_info = *l_stats.m_pCombatInformation;
    // Strength 12 gives +1 to attack and damage. Dexterity 16 is higher but does not count for
    // attack until the finesse feat is owned.
    EXPECT_EQ(r_info.m_nOnHandAttackModifier, 1);
    EXPECT_EQ(r_info.m_nOnHandDamageModifier, 1);
    EXPECT_EQ(r_info.m_nOnHandCriticalRange, 1);
    EXPECT_EQ(r_info.m_nUnarmedDamageDice, 1);
    EXPECT_EQ(r_info.m_nUnarmedDamageDie, 3);

    // Finesse takes the better dexterity, focus adds 1, specialization 2, improved critical
    // doubles the range.
    l_stats.m_aFeats = {42, 138};
    // The four feats are split over both lists, so the summary has to search the bonus feats as
    // well as the ordinary ones.
    l_stats.m_aBonusFeats = {100, 62};
    // The feat lists are plain vectors and assigning them recalculates nothing, hence the explicit
    // update.
    l_stats.UpdateCombatSummary();
    // Attack is dexterity 3 + focus 1 = 4. Damage stays with strength: 1 + specialization 2 = 3.
    EXPECT_EQ(r_info.m_nOnHandAttackModifier, 4);
    EXPECT_EQ(r_info.m_nOnHandDamageModifier, 3);
    EXPECT_EQ(r_info.m_nOnHandCriticalRange, 2);

    struct Case {
        uint16_t m_nRace;
        uint8_t m_nMonkLevel;
        uint8_t m_nDice;
        uint8_t m_nDie;
    };
    // Race 3 is small.
    const Case l_aCases[] = {{6, 1, 1, 6},  {3, 1, 1, 4},   {6, 7, 1, 8},   {3, 8, 1, 8},
                             {6, 15, 1, 12}, {6, 16, 1, 20}, {3, 16, 2, 6}, {3, 0, 1, 2}};
    for (const Case& r_case : l_aCases) {
        CQDCCreatureStats l_monk;
        l_monk.m_nRace = r_case.m_nRace;
        if (r_case.m_nMonkLevel != 0) {
            // The monk sits in the second slot, so its level has to be found by class and not read
            // from slot 0.
            SetClasses(l_monk, {{4, 1}, {5, r_case.m_nMonkLevel}});
        }
        EXPECT_EQ(l_monk.ComputeUnarmedDamageDice(), r_case.m_nDice)
            << "race " << r_case.m_nRace << " monk " << int(r_case.m_nMonkLevel);
        EXPECT_EQ(l_monk.ComputeUnarmedDamageDie(), r_case.m_nDie)
            << "race " << r_case.m_nRace << " monk " << int(r_case.m_nMonkLevel);
    }
}

TEST_F(CreatureStatsDerivedTest, SpellsPerDayTakeBonusSpellsSchoolAndCasterLevels)
{
    // A spell level needs a score of 10 plus that level, and a bonus spell needs a modifier at
    // least as high as the level. INT 15 may cast third-level spells but its +2 earns no extra
    // one; INT 18 adds one first-level spell to the table's 2.
    struct Case {
        const char* m_pName;
        ClassLevels m_classes;
        uint8_t m_nSlot;
        uint8_t m_nIntelligence;
        uint8_t m_nSchool;
        uint8_t m_nLevel;
        uint8_t m_nSpells;
    };
    // The wizard's gain table: level 5 gives 1 of the third level, level 3 none; level 1 gives 2
    // of the first.
    const Case l_aCases[] = {
        {"no bonus below the level", {{10, 5}}, 0, 15, 0, 3, 1},
        {"a school adds one", {{10, 5}}, 0, 15, 1, 3, 2},
        {"too low a score", {{10, 5}}, 0, 12, 0, 3, 0},
        {"bonus spells", {{10, 1}}, 0, 18, 0, 1, 3},
        {"cantrips take no bonus", {{10, 1}}, 0, 18, 0, 0, 3},
        {"beyond the table", {{10, 1}}, 0, 18, 0, 2, 0},
        {"prestige levels raise the caster level", {{10, 3}, {11, 2}}, 0, 15, 0, 3, 1},
        {"the class without the raise", {{10, 3}}, 0, 15, 0, 3, 0},
        {"a higher arcane third class takes the raise", {{10, 3}, {11, 2}, {9, 4}}, 0, 15, 0, 3, 0},
        {"an equal arcane third class in a later slot takes it", {{10, 3}, {11, 2}, {9, 3}}, 0, 15, 0, 3, 0},
        {"a lower arcane third class leaves it", {{10, 3}, {11, 2}, {9, 2}}, 0, 15, 0, 3, 1},
        {"a divine third class leaves it", {{10, 3}, {11, 2}, {2, 9}}, 0, 15, 0, 3, 1},
        {"no casting ability", {{4, 5}}, 0, 18, 0, 1, 0},
        {"a slot past the three", {{10, 5}}, 3, 18, 0, 1, 0},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDCCreatureStats l_stats;
        l_stats.m_nRace = 6;
        SetClasses(l_stats, r_case.m_classes);
        l_stats.m_ClassInfo[0].m_nSchool = r_case.m_nSchool;
        // Race 6 adjusts nothing, so the score in the row is the one the spell rules see.
        l_stats.SetINTBase(r_case.m_nIntelligence);
        EXPECT_EQ(l_stats.GetSpellsPerDay(r_case.m_nSlot, r_case.m_nLevel), r_case.m_nSpells);
    }
}

TEST_F(CreatureStatsDerivedTest, DivineCasterLevelsRiseByTheDivineRateAndSlotsFollow)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    // Cleric 3 with champion 2: one more divine caster level (2 / 2), so the second spell level
    // of caster level 4 gives 2.
    SetClasses(l_stats, {{2, 3}, {11, 2}});
    // SetClasses left the memorised slots as they were; this setter brings them into step with the
    // spells per day. Wisdom 12 just meets the 10 + 2 of second-level spells, and its +1 is too
    // small for a bonus spell there.
    l_stats.SetWISBase(12);
    EXPECT_EQ(l_stats.GetSpellsPerDay(0, 2), 2);
    EXPECT_EQ(l_stats.GetNumMemorizedSpells(0, 0), 4);
    EXPECT_EQ(l_stats.GetNumMemorizedSpells(0, 1), 4);
    EXPECT_EQ(l_stats.GetNumMemorizedSpells(0, 2), 2);
    EXPECT_EQ(l_stats.GetNumMemorizedSpells(0, 3), 0);
    // The raising class has no spell slots of its own.
    EXPECT_EQ(l_stats.GetNumMemorizedSpells(1, 0), 0);
}

TEST_F(CreatureStatsDerivedTest, HitDieOfClass37ComesFromItsFeats)
{
    struct Case {
        const char* m_pName;
        std::vector<uint16_t> m_aFeats;
        std::vector<uint16_t> m_aBonusFeats;
        uint8_t m_nDie;
    };
    const Case l_aCases[] = {
        {"the strongest feat wins", {1043, 987}, {}, 12},
        {"a bonus feat counts", {}, {1044}, 10},
        {"the weakest", {1042}, {}, 6},
        {"no feat gives the table's die", {}, {}, 10},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDCCreatureStats l_stats;
        SetClasses(l_stats, {{37, 1}});
        l_stats.m_aFeats = r_case.m_aFeats;
        l_stats.m_aBonusFeats = r_case.m_aBonusFeats;
        // Slot 0 is filled, so the class passed in, 4, is ignored: its die is 10, yet the first
        // row expects 12 and the third 6.
        EXPECT_EQ(l_stats.GetHitDie(0, 4), r_case.m_nDie);
    }
}

TEST_F(CreatureStatsDerivedTest, HitDieTakesTheSlotsClassOrElseTheGivenOne)
{
    CQDCCreatureStats l_stats;
    // Slot 1 is counted but empty, which sets it apart from slot 2, past the count, and slot 7,
    // past the array. All three fall back on the class passed in.
    SetClasses(l_stats, {{0, 1}, {QD_CLASS_NONE, 0}});
    EXPECT_EQ(l_stats.GetHitDie(0, 10), 12);
    EXPECT_EQ(l_stats.GetHitDie(1, 10), 4);
    EXPECT_EQ(l_stats.GetHitDie(2, 4), 10);
    EXPECT_EQ(l_stats.GetHitDie(7, 8), 6);
    // With neither a class in the slot nor a known one given, the answer is 0, so a caller must
    // not take the result as a positive die.
    EXPECT_EQ(l_stats.GetHitDie(1, QD_CLASS_NONE), 0);
    EXPECT_EQ(l_stats.GetHitDie(2, 200), 0);
}

TEST_F(CreatureStatsDerivedTest, ANewCreaturesFirstClassGivesItsHitDie)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 0;
    l_stats.SetCONBase(12);
    // Set after the constitution, so the fortitude of 2 + 2 = 4 below shows that SetClass
    // refreshes the save too.
    l_stats.m_nBaseFortitudeSave = 2;
    l_stats.SetClass(0, 4);
    // Fighter 10; the dwarf's CON 14 adds 2.
    EXPECT_EQ(l_stats.m_nBaseHitPoints, 10);
    EXPECT_EQ(l_stats.m_nMaxHitPoints, 12);
    EXPECT_EQ(l_stats.m_nPregameCurrentHitPoints, 12);
    EXPECT_EQ(l_stats.m_nFortitudeSave, 4);

    // Later classes leave the hit points alone.
    l_stats.SetClass(1, 10);
    EXPECT_EQ(l_stats.m_nBaseHitPoints, 10);
    EXPECT_EQ(l_stats.m_ClassInfo[1].m_nClass, 10);
    // Slot 3 is one past the last. Nothing is compared afterwards; the call has only to return
    // without writing there.
    l_stats.SetClass(3, 10);
}

TEST_F(CreatureStatsDerivedTest, CombatDebuggingPostsTheStartingHitDieOfANewCreatureOnly)
{
    // Switch values 1 and 2 by whether the creature has levels yet: only 1 with none posts.
    for (const auto& [l_nSwitch, l_nHitPoints, l_bPosted] :
         {std::tuple{1, 0, true}, std::tuple{2, 0, false}, std::tuple{0, 0, false}, std::tuple{1, 6, false}}) {
        SCOPED_TRACE(testing::Message() << "switch " << l_nSwitch << ", hit points " << l_nHitPoints);
        ClearPostedStrings();
        CQDCCreatureStats::CombatDebugging() = l_nSwitch;
        CQDCCreatureStats l_stats;
        // Non-zero base hit points are what marks a creature as already begun; the class slots are
        // the same in every row.
        l_stats.m_nBaseHitPoints = static_cast<int16_t>(l_nHitPoints);
        l_stats.SetClass(0, 4);
        // The switch is shared by every object, so it goes back to 0 before the first check; a
        // fatal failure below then cannot leave it on for later tests.
        CQDCCreatureStats::CombatDebugging() = 0;
        if (!l_bPosted) {
            EXPECT_EQ(GetPostedStrings().Num(), 0);
            continue;
        }
        ASSERT_EQ(GetPostedStrings().Num(), 1);
        EXPECT_STREQ(GetPostedStrings()[0]->m_aText, "Starting HitDie: 10");
        EXPECT_FLOAT_EQ(GetPostedStrings()[0]->m_fLifetime, 5.0f);
    }
    ClearPostedStrings();
}

TEST_F(CreatureStatsDerivedTest, ArmourClassAddsWisdomOnlyWithTheFeatAndTheFlag)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    // Written straight to the field, and SetWISBase must leave it at 15. Wisdom joins only in the
    // getter's result: 15 + 2 with feat 260 and the flag, 15 if either is missing.
    l_stats.m_nArmorClass = 15;
    l_stats.SetWISBase(14);
    EXPECT_EQ(l_stats.GetArmorClass(1), 15);
    l_stats.m_aFeats = {260};
    EXPECT_EQ(l_stats.GetArmorClass(1), 17);
    EXPECT_EQ(l_stats.GetArmorClass(0), 15);
    l_stats.SetWISBase(10);
    EXPECT_EQ(l_stats.GetArmorClass(1), 15);
}

TEST_F(CreatureStatsDerivedTest, SkillTotalsAddTheKeyAbilityWhereTheSkillIsUsable)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    l_stats.SetCHABase(14);
    l_stats.SetDEXBase(12);
    // Set after the dexterity, so it is the skill code that has to read the bonus: skill 5 at rank
    // 0 totals 1 + 1 = 2.
    l_stats.m_nDexModifierBonus = 1;
    // 0 animal empathy (charisma, trained only), 5 hide (dexterity, untrained).
    l_stats.SetSkillRank(0, 0);
    // A trained-only skill without ranks totals 0 and not the +2 of charisma 14; with 3 ranks the
    // modifier counts and gives 5.
    EXPECT_EQ(l_stats.GetSkillTotal(0), 0);
    l_stats.SetSkillRank(0, 3);
    EXPECT_EQ(l_stats.GetSkillTotal(0), 5);
    l_stats.SetSkillRank(5, 0);
    EXPECT_EQ(l_stats.GetSkillTotal(5), 2);
    EXPECT_EQ(l_stats.GetSkillKeyAbilityModifier(5), 2);
    EXPECT_EQ(l_stats.GetSkillKeyAbilityModifier(99), 0);
    // An index past the skill table is ignored on writing and reads as 0.
    l_stats.SetSkillRank(99, 4);
    EXPECT_EQ(l_stats.GetSkillRank(99), 0);

    // A lower charisma comes into every total at once.
    l_stats.SetCHABase(6);
    l_stats.UpdateSkillTotals();
    // Charisma 6 is -2, so 3 ranks come to 1.
    EXPECT_EQ(l_stats.GetSkillTotal(0), 1);
}

}  // namespace qdccreaturestats_derived_test

namespace qdccreaturestats_derived_test {

// A record as a hostile file or message may leave it: a class count past the slots, classes and a
// race the tables lack, the highest levels, a level-up slot past the three. Every derived value,
// level-up check and text stays within its bounds.
TEST_F(CreatureStatsDerivedTest, AHostileRecordKeepsEveryValueInBounds)
{
    CQDCCreatureStatsFull l_stats;
    l_stats.m_nNumClasses = 200;
    l_stats.m_nRace = 999;
    l_stats.m_nLevelUpClass = 7;
    for (CQDCClassSlot& r_slot : l_stats.m_ClassInfo) {
        r_slot.m_nClass = 250;
        // Three levels of 255 add up to 765, more than a byte can hold.
        r_slot.m_nLevel = 255;
        // As many levels are drained as the slot has, so the class list below shows 0 for each
        // class.
        r_slot.m_nDrainedLevels = 255;
        r_slot.m_nSchool = 255;
    }
    // Two known classes beside the unknown one let the calls get past the class lookup and into
    // the tables, with levels far above ordinary ones.
    l_stats.m_ClassInfo[1].m_nClass = 10;
    l_stats.m_ClassInfo[2].m_nClass = 11;
    // The second pass runs on what the first left behind, the reset included, so the calls must
    // also bear being repeated.
    for (uint8_t l_nScore : {uint8_t{0}, uint8_t{255}}) {
        l_stats.SetSTRBase(l_nScore);
        l_stats.SetDEXBase(l_nScore);
        l_stats.SetCONBase(l_nScore);
        l_stats.SetINTBase(l_nScore);
        l_stats.SetWISBase(l_nScore);
        l_stats.SetCHABase(l_nScore);
        for (uint8_t l_nSlot : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{3}, uint8_t{255}}) {
            for (uint8_t l_nLevel : {uint8_t{0}, uint8_t{9}, uint8_t{10}, uint8_t{255}}) {
                // Calls whose result is dropped have only to return; slots 3 and 255 lie past the
                // array.
                l_stats.GetSpellsPerDay(l_nSlot, l_nLevel);
                l_stats.HasCastingAbility(l_nSlot, l_nLevel);
            }
            EXPECT_LE(l_stats.GetHitDie(l_nSlot, 250), 12);
        }
        for (uint8_t l_nLevel = 0; l_nLevel < CQDCCreatureStats::kSpellLevels; ++l_nLevel) {
            // The slots sized by the setters must match the spells per day at every spell level,
            // even with these scores and levels.
            EXPECT_EQ(l_stats.GetNumMemorizedSpells(1, l_nLevel), l_stats.GetSpellsPerDay(1, l_nLevel));
        }
        EXPECT_GE(l_stats.ComputeNumAttacks(), 1);
        l_stats.GetBaseAttackBonus();
        l_stats.SetSkillRank(0xffff, 5);
        l_stats.UpdateSkillTotals();
        l_stats.AddLevelSkillPoints();
        // The level-up slot is 7, so there is no class to buy ranks for; picks offered to
        // CanChooseFeat below do not help either.
        EXPECT_FALSE(l_stats.IncreaseSkillRank(1));
        l_stats.DecreaseSkillRank(1, 0);
        EXPECT_FALSE(l_stats.MeetsFeatRequirements(0xffff, nullptr));
        EXPECT_FALSE(l_stats.CanChooseFeat(15, 1, 1, nullptr));
        uint8_t l_nGeneral = 0;
        uint8_t l_nBonus = 0;
        l_stats.GetFeatsToChoose(l_nGeneral, l_nBonus);
        EXPECT_EQ(l_nBonus, 0);
        l_stats.GrantAutomaticFeats();
        EXPECT_EQ(l_stats.GetSpellsLeftToLearn(9), 0);
        uint8_t l_nHighest = 0;
        EXPECT_EQ(l_stats.ChooseSpellsFromTable(CTavString("qd_pkspell_wiz"), l_nHighest), 0);
        l_stats.ResetForLevelUp();
        // Three slots at most; a class the table lacks has no name.
        EXPECT_STREQ(l_stats.GetClassListText('/').CStr(),
                     " (<c\xff\x01\x01>0</c>)/Wizard (<c\xff\x01\x01>0</c>)/#344 (<c\xff\x01\x01>0</c>)");
        l_stats.GetChallengeColourIndex(-1.0f);
        l_stats.GetAttackBonusText(nullptr, 1);
        l_stats.GetCriticalText(1);
    }
}

}  // namespace qdccreaturestats_derived_test
