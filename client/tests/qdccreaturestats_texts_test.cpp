/*
 * Checks the texts and indexes a character sheet shows, built from a statistics record, its combat
 * summary and, for some, the creature it belongs to. The fixture loads the rules, then a test
 * fills the fields and compares the finished strings. Where an expected text has # and a number,
 * it shows a string reference instead of the wording. Attack and damage lines start from the
 * record's base values, add the summary's unconditional modifiers for the hand, and leave the
 * conditional ones to entry lines of their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/qdccreaturestats.h"
#include "clientworld/qdccreature.h"
#include "creaturestats_rules_fixture.h"

namespace qdccreaturestats_texts_test {

// Turns the result into a std::string, so that a comparison looks at the characters and a failure
// prints both texts.
std::string Str(const CTavString& a_sText)
{
    return a_sText.CStr();
}

// The damage cost rows the texts name above a modifier of 5: row 6 a text with its own sign,
// row 7 one without.
const char* const kDamageCost =
    "   Name  Label   Cost  NumDice  Die  GameString\n"
    "0  ****  Random  0     0        0    ****\n"
    "1  703   1d4     1.0   1        4    ****\n"
    "2  ****  ****    ****  ****     ****  ****\n"
    "3  ****  ****    ****  ****     ****  ****\n"
    "4  ****  ****    ****  ****     ****  ****\n"
    "5  ****  ****    ****  ****     ****  ****\n"
    "6  ****  2d6     1.0   2        6    701\n"
    "7  ****  1d8     1.0   1        8    700\n";

class CreatureStatsTextsTest : public CreatureStatsRulesTest {
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which sets up the tables; a table added afterwards
        // would be missing from the rules.
        m_extraTables.emplace_back("iprp_damagecost", kDamageCost);
        CreatureStatsRulesTest::SetUp();
    }

    // A combat summary held by the statistics, emptied of the computed entries' values.
    CQDCombatInformation& Summary(CQDCCreatureStats& r_stats)
    {
        // The record owns the summary, so the returned reference is valid until the next
        // SetCombatInformation on that record or the record's end.
        r_stats.SetCombatInformation(std::make_unique<CQDCombatInformation>());
        return *r_stats.m_pCombatInformation;
    }

    // In these tests wield 1 is the on-hand, 2 the off-hand, 6 either hand and 7 unarmed. A
    // law-chaos or good-evil value of 0 means no condition. Race needs its own constant for that,
    // because race 0 is a real race that an entry can name. The modifier type is left alone; the
    // damage tests set it afterwards through the list.
    static CQDCombatModifier* Modifier(int8_t a_nValue, uint8_t a_nWield, uint8_t a_nLawChaos = 0,
                                       uint8_t a_nGoodEvil = 0, uint8_t a_nRace = CQDCombatModifier::kVersusAnyRace)
    {
        auto* l_pEntry = new CQDCombatModifier();
        l_pEntry->m_nModifier = a_nValue;
        l_pEntry->m_nWeaponWield = a_nWield;
        l_pEntry->m_nVersusLawChaos = a_nLawChaos;
        l_pEntry->m_nVersusGoodEvil = a_nGoodEvil;
        l_pEntry->m_nVersusRace = a_nRace;
        return l_pEntry;
    }
};

TEST_F(CreatureStatsTextsTest, ChallengeColourIndexByRatingAgainstTheTotalLevel)
{
    struct Case {
        float m_fRating;
        uint8_t m_nLevel;
        uint8_t m_nIndex;
    };
    // Small ratings are told apart by fractions: at level 1, ratings of 0.15, 0.3 and 0.45 give 1,
    // 2 and 3. The same rating counts for less at a higher level, as 0.1 gives 1 at level 1 and 0
    // at level 2. The last case is a rating far beyond a 32-bit integer, which must still end at
    // the highest index, 6.
    const Case l_aCases[] = {
        {3.0f, 5, 2},  {0.1f, 1, 1},  {0.1f, 2, 0}, {0.45f, 1, 3}, {0.3f, 1, 2}, {0.2f, 2, 1},
        {0.15f, 1, 1}, {1.0f, 6, 1},  {1.5f, 1, 3}, {20.0f, 1, 6}, {14.0f, 10, 5}, {1.0e12f, 40, 6},
    };
    for (const Case& r_case : l_aCases) {
        CQDCCreatureStats l_stats;
        // A new record has one class in use, so the level of this slot is the total level.
        l_stats.m_ClassInfo[0].m_nLevel = r_case.m_nLevel;
        EXPECT_EQ(l_stats.GetChallengeColourIndex(r_case.m_fRating), r_case.m_nIndex)
            << "rating " << r_case.m_fRating << " level " << int(r_case.m_nLevel);
    }
}

TEST_F(CreatureStatsTextsTest, ChallengeColourTokenOfACreatureRatesAnUnratedOneByItsLevel)
{
    CQDCCreatureStats l_viewer;
    l_viewer.m_ClassInfo[0].m_nLevel = 5;
    CQDCCreature l_creature(0x80000001u);
    ASSERT_NE(l_creature.GetStats(), nullptr);
    l_creature.GetStats()->m_fChallengeRating = 3.0f;
    // A rating of 3 against level 5 is index 2 in the cases above, here as its colour. The token
    // carries the colour as three raw bytes; the dark ones are 1, because a zero byte would end
    // the string.
    EXPECT_EQ(Str(l_viewer.GetChallengeColour(&l_creature)), "<c\x01\x01\xff>");
    // Unrated at level 3: rated 8, which reads as 13 against 5, the red.
    l_creature.GetStats()->m_fChallengeRating = 0.0f;
    l_creature.GetStats()->m_ClassInfo[0].m_nLevel = 3;
    EXPECT_EQ(Str(l_viewer.GetChallengeColour(&l_creature)), "<c\xff\x01\x01>");
    // 0.1 is a rating, however small. Just 0 counts as unrated and brings in the creature's level.
    l_creature.GetStats()->m_fChallengeRating = 0.1f;
    EXPECT_EQ(Str(l_viewer.GetChallengeColour(&l_creature)), "<c\xff\xff\xff>");
    EXPECT_EQ(Str(l_viewer.GetChallengeColour(nullptr)), "");
}

TEST_F(CreatureStatsTextsTest, ClassListShowsDrainedLevelsInRed)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nNumClasses = 2;
    l_stats.m_ClassInfo[0].m_nClass = 4;
    l_stats.m_ClassInfo[0].m_nLevel = 3;
    l_stats.m_ClassInfo[1].m_nClass = 10;
    l_stats.m_ClassInfo[1].m_nLevel = 2;
    // The text shows the levels that are left, 2 - 1 = 1, and the colour surrounds that number
    // alone. A class without drained levels gets no colour tag.
    l_stats.m_ClassInfo[1].m_nDrainedLevels = 1;
    EXPECT_EQ(Str(l_stats.GetClassListText('/')), "Fighter (3)/Wizard (<c\xff\x01\x01>1</c>)");
    // The second class is still in its slot, but the count ends the list before it, and no
    // separator is left behind.
    l_stats.m_nNumClasses = 1;
    EXPECT_EQ(Str(l_stats.GetClassListText('/')), "Fighter (3)");
}

TEST_F(CreatureStatsTextsTest, AlignmentGridAndExactAlignments)
{
    struct Case {
        uint8_t m_nLawChaos;
        uint8_t m_nGoodEvil;
        uint32_t m_nStrRef;
        uint32_t m_nExact;
    };
    // On each axis 70 and above is one side, 30 and below the other, and the values between are
    // neutral. So 70/31 is lawful and neutral, 113, while 69/30 is neutral and evil, 117. The
    // exact names exist for 0, 50 and 100 alone, which is why the last three cases expect 0 there.
    const Case l_aCases[] = {
        {50, 50, 116, 10505},  {100, 100, 112, 10500}, {0, 0, 120, 10509},   {100, 0, 114, 10503},
        {0, 100, 118, 10507},  {50, 100, 115, 10504},  {100, 50, 113, 10502}, {50, 0, 117, 10506},
        {0, 50, 119, 10508},   {70, 31, 113, 0},       {69, 30, 117, 0},      {30, 70, 118, 0},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(std::to_string(r_case.m_nLawChaos) + "/" + std::to_string(r_case.m_nGoodEvil));
        CQDCCreatureStats l_stats;
        l_stats.m_nLawfulChaotic = r_case.m_nLawChaos;
        l_stats.m_nGoodEvil = r_case.m_nGoodEvil;
        EXPECT_EQ(l_stats.GetAlignmentStrRef(0), r_case.m_nStrRef);
        // The other form of the nine names lies at a fixed distance: 116 becomes 4949.
        EXPECT_EQ(l_stats.GetAlignmentStrRef(1), r_case.m_nStrRef + 4833);
        EXPECT_EQ(Str(l_stats.GetAlignmentName(0)), "#" + std::to_string(r_case.m_nStrRef));
        // With 1 an alignment between the exact points gives 0. With 0 it falls back to the name
        // from the grid, as checked below.
        EXPECT_EQ(l_stats.GetExactAlignmentStrRef(1), r_case.m_nExact);
        const uint32_t l_nFallback = r_case.m_nExact != 0 ? r_case.m_nExact : r_case.m_nStrRef;
        EXPECT_EQ(l_stats.GetExactAlignmentStrRef(0), l_nFallback);
        // Reference 0 must become an empty text and not be looked up as a string.
        EXPECT_EQ(Str(l_stats.GetExactAlignmentName(1)),
                  r_case.m_nExact != 0 ? "#" + std::to_string(r_case.m_nExact) : std::string());
        // The static form needs no record and takes the law-chaos value first. Like the call with
        // 1 it has no fallback.
        EXPECT_EQ(Str(CQDCCreatureStats::GetAlignmentNameForValues(r_case.m_nLawChaos, r_case.m_nGoodEvil)),
                  r_case.m_nExact != 0 ? "#" + std::to_string(r_case.m_nExact) : std::string());
    }
}

TEST_F(CreatureStatsTextsTest, AlignmentTextNamesBothAxesWithTheirValues)
{
    CQDCCreatureStats l_stats;
    // A new record stands at 15 on the law-chaos axis and 85 on the good-evil axis. The law-chaos
    // part comes first in the text.
    EXPECT_EQ(Str(l_stats.GetAlignmentText()), "#267 (15), #265 (85)");
    l_stats.m_nLawfulChaotic = 70;
    l_stats.m_nGoodEvil = 50;
    EXPECT_EQ(Str(l_stats.GetAlignmentText()), "#268 (70), #264 (50)");
}

TEST_F(CreatureStatsTextsTest, AttackBonusTextListsEveryAttackOfTheRound)
{
    CQDCCreatureStats l_stats;
    // The record's class is the fighter it starts with, whose base attack bonus equals his level,
    // here 11.
    l_stats.m_ClassInfo[0].m_nLevel = 11;
    CQDCombatInformation& r_info = Summary(l_stats);
    r_info.m_nNumAttacks = 3;
    r_info.m_nOnHandAttackModifier = 2;
    EXPECT_EQ(l_stats.GetBaseAttackBonus(), 11);
    // The first attack is 11 + 2 = 13 and each further one is 5 lower. How many are listed comes
    // from the summary.
    EXPECT_EQ(Str(l_stats.GetAttackBonusText(nullptr, 0)), "+13/+8/+3");

    // Unconditional entries of this hand count; conditional ones and the other hand's do not.
    r_info.m_lstAttackModifiers.Add(Modifier(1, 1));
    r_info.m_lstAttackModifiers.Add(Modifier(4, 2));
    r_info.m_lstAttackModifiers.Add(Modifier(1, 6));
    r_info.m_lstAttackModifiers.Add(Modifier(5, 1, 0, 5));
    // Two of the four entries count, the +1 of the on-hand and the +1 of either hand: 13 + 1 + 1 =
    // 15. The +4 belongs to the off-hand, and the +5 applies just against some opponents.
    EXPECT_EQ(Str(l_stats.GetAttackBonusText(nullptr, 0)), "+15/+10/+5");

    // The off hand: one attack with the weapon, two with feat 20; values at and below 0.
    r_info.m_bOffHandWeaponEquipped = 1;
    r_info.m_nOffHandAttackModifier = -20;
    // 11 - 20 = -9, then +4 for the off-hand and +1 for either hand give -4.
    EXPECT_EQ(Str(l_stats.GetAttackBonusText(nullptr, 1)), "-4");
    l_stats.m_aFeats = {20};
    r_info.m_nOffHandAttackModifier = -16;
    // 11 - 16 + 4 + 1 = 0, which is written without a sign, and the second attack is 5 lower.
    EXPECT_EQ(Str(l_stats.GetAttackBonusText(nullptr, 1)), "0/-5");

    CQDCCreatureStats l_bare;
    // Without a summary the text is empty, even though the base attack bonus could be computed.
    l_bare.SetCombatInformation(nullptr);
    EXPECT_EQ(Str(l_bare.GetAttackBonusText(nullptr, 0)), "");
}

TEST_F(CreatureStatsTextsTest, ActionModesLowerTheAttacksAndRaiseTheDamage)
{
    CQDCCreature l_creature(0x80000002u);
    CQDCCreatureStats& r_stats = *l_creature.GetStats();
    r_stats.m_ClassInfo[0].m_nClass = 4;
    r_stats.m_ClassInfo[0].m_nLevel = 11;
    CQDCombatInformation& r_info = Summary(r_stats);
    r_info.m_nNumAttacks = 1;
    r_info.m_nOnHandAttackModifier = 2;
    r_info.m_nOnHandDamageModifier = 2;
    r_info.m_nUnarmedDamageDice = 1;
    r_info.m_nUnarmedDamageDie = 3;
    struct Case {
        // 0 stands for no mode; otherwise one more than the index into the creature's mode flags.
        int m_nFlag;
        const char* m_pAttack;
        const char* m_pDamage;
    };
    // Flags counted from 1: the fourth and fifth lower attacks by 5 and 10 and raise damage as
    // much, the seventh and eighth lower attacks by 2, the ninth and tenth by 5 and 10, the
    // eleventh adds a d4.
    const Case l_aCases[] = {
        {0, "+13", "1-3 + 2"},  {4, "+8", "1-3 + 7"},  {5, "+3", "1-3 + 12"},  {7, "+11", "1-3 + 2"},
        {8, "+11", "1-3 + 2"},  {9, "+8", "1-3 + 2"},  {10, "+3", "1-3 + 2"},  {11, "+13", "1-3 + 1-4 + 2"},
        {12, "+13", "1-3 + 2"}, {6, "+13", "1-3 + 2"},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_nFlag);
        // One creature serves all the cases, so the flag of the case before has to be cleared or
        // the modes would add up.
        for (int32_t& r_bFlag : l_creature.m_abActionModes) {
            r_bFlag = 0;
        }
        if (r_case.m_nFlag > 0) {
            l_creature.m_abActionModes[r_case.m_nFlag - 1] = 1;
        }
        EXPECT_EQ(Str(r_stats.GetAttackBonusText(&l_creature, 0)), r_case.m_pAttack);
        EXPECT_EQ(Str(r_stats.GetDamageText(&l_creature, 0)), r_case.m_pDamage);
    }
}

TEST_F(CreatureStatsTextsTest, ConditionalEntriesNameTheirConditions)
{
    CQDCCreatureStats l_stats;
    l_stats.m_ClassInfo[0].m_nLevel = 6;
    CQDCombatInformation& r_info = Summary(l_stats);
    r_info.m_nNumAttacks = 2;
    r_info.m_nOnHandAttackModifier = 1;
    r_info.m_lstAttackModifiers.Add(Modifier(2, 1, 0, 5));
    r_info.m_lstAttackModifiers.Add(Modifier(1, 6, 1, 1, 0));
    r_info.m_lstAttackModifiers.Add(Modifier(3, 2, 2));
    r_info.m_lstAttackModifiers.Add(Modifier(3, 1));
    r_info.m_lstAttackModifiers.Add(Modifier(1, 7, 3, 4));
    // 6 + 1 + 2 = 9, with the second attack 5 lower. The unconditional +3 in the same list is not
    // part of this line.
    EXPECT_EQ(Str(l_stats.GetAttackEntryText(nullptr, 0, 0)), "    +9/+4 versus #266");
    EXPECT_EQ(Str(l_stats.GetAttackEntryText(nullptr, 1, 0)), "    +8/+3 versus #116 #264 #403");
    // An off-hand entry on the on-hand line, an entry without a condition, one past the list.
    EXPECT_EQ(Str(l_stats.GetAttackEntryText(nullptr, 2, 0)), "");
    EXPECT_EQ(Str(l_stats.GetAttackEntryText(nullptr, 3, 0)), "");
    EXPECT_EQ(Str(l_stats.GetAttackEntryText(nullptr, 9, 0)), "");
    EXPECT_EQ(Str(l_stats.GetAttackEntryText(nullptr, 4, 0)), "    +8/+3 versus #267 #265");
    // The unarmed entry goes once the right hand holds something.
    CQDCCreature l_armed(0x80000003u);
    l_armed.SetItemInSlot(16, 0x80000004u);
    EXPECT_EQ(Str(l_stats.GetAttackEntryText(&l_armed, 4, 0)), "");
    // The off hand's own entries, on its own count.
    r_info.m_bOffHandWeaponEquipped = 1;
    r_info.m_nOffHandAttackModifier = -3;
    // The off-hand starts from its own modifier, 6 - 3 + 3 = 6, and has one attack here, although
    // the summary gives the on-hand two.
    EXPECT_EQ(Str(l_stats.GetAttackEntryText(nullptr, 2, 1)), "    +6 versus #268");
    EXPECT_EQ(Str(l_stats.GetAttackEntryText(nullptr, 0, 1)), "");

    r_info.m_lstDamageModifiers.Add(Modifier(3, 1, 0, 4));
    r_info.m_lstDamageModifiers.Add(Modifier(-2, 6, 0, 0, 2));
    r_info.m_lstDamageModifiers.Add(Modifier(6, 1, 2));
    r_info.m_lstDamageModifiers.Add(Modifier(7, 1, 3));
    // The type chooses the damage name that follows the amount. The helper does not set it, so it
    // is filled in through the list, by the order in which the entries were added.
    r_info.m_lstDamageModifiers.element[0]->m_nModifierType = 1;
    r_info.m_lstDamageModifiers.element[1]->m_nModifierType = 12;
    r_info.m_lstDamageModifiers.element[2]->m_nModifierType = 0;
    r_info.m_lstDamageModifiers.element[3]->m_nModifierType = 13;
    EXPECT_EQ(Str(l_stats.GetDamageEntryText(nullptr, 0, 0)), "    +3 #58341 versus #265");
    EXPECT_EQ(Str(l_stats.GetDamageEntryText(nullptr, 1, 0)), "    -2 #58301 versus #421");
    // A modifier of 6 is not six points but row 6 of the damage cost table, two six-sided dice.
    // Its text brings its own plus sign, so none is put in front.
    EXPECT_EQ(Str(l_stats.GetDamageEntryText(nullptr, 2, 0)), "    +2d6 #58345 versus #268");
    // Row 7's text has no sign, so one is added. Type 13 has no name, and the blanks on both sides
    // of it remain.
    EXPECT_EQ(Str(l_stats.GetDamageEntryText(nullptr, 3, 0)), "    +#700  versus #267");
    EXPECT_EQ(Str(l_stats.GetDamageEntryText(nullptr, 0, 1)), "");
}

TEST_F(CreatureStatsTextsTest, DamageTextTakesTheSummarysDiceOverTheUnarmedOnes)
{
    CQDCCreature l_creature(0x80000005u);
    CQDCCreatureStats& r_stats = *l_creature.GetStats();
    EXPECT_EQ(Str(r_stats.GetDamageText(nullptr, 0)), "");
    CQDCombatInformation& r_info = Summary(r_stats);
    r_info.m_nUnarmedDamageDice = 1;
    r_info.m_nUnarmedDamageDie = 6;
    r_info.m_nOnHandDamageModifier = -1;
    r_info.m_nOffHandDamageModifier = 0;
    // The modifier is set off from the dice with its sign as an operator. A modifier of 0 is left
    // out, as the next check shows.
    EXPECT_EQ(Str(r_stats.GetDamageText(&l_creature, 0)), "1-6 - 1");
    EXPECT_EQ(Str(r_stats.GetDamageText(&l_creature, 1)), "1-6");
    r_info.m_nDamageDice = 2;
    r_info.m_nDamageDie = 6;
    // Two six-sided dice range from 2 to 12. The unarmed values are still set, so this also shows
    // which of the two has priority.
    EXPECT_EQ(Str(r_stats.GetDamageText(&l_creature, 0)), "2-12 - 1");

    r_info.m_nCreatureDamageDice[1] = 1;
    r_info.m_nCreatureDamageDie[1] = 8;
    r_info.m_nCreatureDamageModifier[1] = 3;
    EXPECT_EQ(Str(r_stats.GetCreatureWeaponDamageText(&l_creature, 1)), "1-8 + 3");
    // Nothing was set for index 3, and the text is empty.
    EXPECT_EQ(Str(r_stats.GetCreatureWeaponDamageText(&l_creature, 3)), "");
}

// A damage bonus without a condition (a weapon's enhancement) is part of the hand's damage: a
// plain amount joins the damage line as the attack bonus's joins the attack line, a bonus of dice
// keeps a line of its own. Before, neither showed anywhere and the sheet's damage was short.
TEST_F(CreatureStatsTextsTest, UnconditionalDamageBonusesJoinTheirHandsDamage)
{
    CQDCCreature l_creature(0x80000006u);
    CQDCCreatureStats& r_stats = *l_creature.GetStats();
    CQDCombatInformation& r_info = Summary(r_stats);
    r_info.m_nUnarmedDamageDice = 1;
    r_info.m_nUnarmedDamageDie = 8;
    r_info.m_nOnHandDamageModifier = 3;
    r_info.m_nOffHandDamageModifier = 1;
    r_info.m_lstDamageModifiers.Add(Modifier(1, 1));
    r_info.m_lstDamageModifiers.Add(Modifier(2, 2));
    r_info.m_lstDamageModifiers.Add(Modifier(1, 6));
    r_info.m_lstDamageModifiers.Add(Modifier(4, 1, 0, 5));
    r_info.m_lstDamageModifiers.Add(Modifier(7, 1));
    // One type for all the entries, so that their lines can differ by value, hand and condition
    // alone.
    for (int32_t i = 0; i < r_info.m_lstDamageModifiers.num; ++i) {
        r_info.m_lstDamageModifiers.element[i]->m_nModifierType = 2;
    }
    // 3 + 1 + 1 = 5 for this hand, and 1 + 2 + 1 = 4 for the other one below. The conditional +4
    // and the dice of entry 4 are in neither sum.
    EXPECT_EQ(Str(r_stats.GetDamageText(&l_creature, 0)), "1-8 + 5") << "on-hand +1 and either hand's +1";
    EXPECT_EQ(Str(r_stats.GetDamageText(&l_creature, 1)), "1-8 + 4") << "off-hand +2 and either hand's +1";
    // These three are already in the sums above; a line of their own would show them twice.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Str(r_stats.GetDamageEntryText(&l_creature, static_cast<uint32_t>(i), 0)), "") << i;
    }
    EXPECT_EQ(Str(r_stats.GetDamageEntryText(&l_creature, 3, 0)), "    +4 #58344 versus #266");
    // The number of the condition follows the damage name; the dice entry after it has no
    // condition, and so no versus part.
    EXPECT_EQ(Str(r_stats.GetDamageEntryText(&l_creature, 4, 0)), "    +#700 #58344");
    EXPECT_EQ(Str(r_stats.GetDamageEntryText(&l_creature, 4, 1)), "") << "an on-hand bonus";
}

TEST_F(CreatureStatsTextsTest, CriticalTextHasTwoForms)
{
    CQDCCreatureStats l_stats;
    l_stats.SetCombatInformation(nullptr);
    EXPECT_EQ(Str(l_stats.GetCriticalText(0)), "");
    CQDCombatInformation& r_info = Summary(l_stats);
    r_info.m_nOnHandCriticalRange = 1;
    r_info.m_nOnHandCriticalMultiplier = 2;
    r_info.m_nOffHandCriticalRange = 2;
    r_info.m_nOffHandCriticalMultiplier = 3;
    // The range counts the winning faces from 20 downwards, so the lowest is 21 minus the range: 1
    // gives 20 alone and 2 gives 19-20.
    EXPECT_EQ(Str(l_stats.GetCriticalText(0)), " (Critical 20 / x2)");
    EXPECT_EQ(Str(l_stats.GetCriticalText(1)), " (Critical 19-20 / x3)");
    // A range of 0 would give 21, which no die shows, so it reads like a range of 1.
    r_info.m_nOnHandCriticalRange = 0;
    EXPECT_EQ(Str(l_stats.GetCriticalText(0)), " (Critical 20 / x2)");
}

TEST_F(CreatureStatsTextsTest, ResistanceFailureAndPenaltyTexts)
{
    CQDCCreatureStats l_stats;
    l_stats.SetCombatInformation(nullptr);
    EXPECT_EQ(Str(l_stats.GetSpellResistanceText()), "");
    EXPECT_EQ(Str(l_stats.GetArcaneSpellFailureText()), "");
    EXPECT_EQ(Str(l_stats.GetArmourCheckPenaltyText()), "");
    CQDCombatInformation& r_info = Summary(l_stats);
    r_info.m_nSpellResistance = 12;
    r_info.m_nArcaneSpellFailure = 15;
    // The summary holds the penalty as a positive number and the text puts the minus in front,
    // except for 0.
    r_info.m_nArmorCheckPenalty = 3;
    EXPECT_EQ(Str(l_stats.GetSpellResistanceText()), "12");
    EXPECT_EQ(Str(l_stats.GetArcaneSpellFailureText()), "15%");
    EXPECT_EQ(Str(l_stats.GetArmourCheckPenaltyText()), "-3");
    r_info.m_nArmorCheckPenalty = 0;
    EXPECT_EQ(Str(l_stats.GetArmourCheckPenaltyText()), "0");
}

TEST_F(CreatureStatsTextsTest, NameLineFillsTheFirstCustomTokenWithTheFullName)
{
    CQDCCreatureStats l_stats;
    l_stats.m_sFirstName = "Ann";
    l_stats.m_sLastName = "Bel";
    EXPECT_EQ(Str(l_stats.GetNameText()), "Name: Ann Bel");
    l_stats.m_sFirstName = "";
    // Asking again after the name has changed gives the new name, so the token is filled on each
    // call and not left from the first.
    EXPECT_EQ(Str(l_stats.GetNameText()), "Name: Bel");
}

}  // namespace qdccreaturestats_texts_test
