/*
 * Checks the level-up rules of CQDCCreatureStats: skill points and ranks, feat prerequisites and
 * picks, automatic feats, the reset, and the choices made from package tables. SetClasses writes
 * the slots directly and points the level-up at slot 0, so the first class of a list is the one
 * being raised, while the others only add to the total level. The new level is already included in
 * the class levels when a rule is asked about it. Pending feats live in a list the caller passes
 * in, and the rules weigh them beside the feats the creature owns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "client/qdccreaturestats.h"
#include "creaturestats_rules_fixture.h"

namespace qdccreaturestats_levelup_test {

using ClassLevels = std::initializer_list<std::pair<uint8_t, uint8_t>>;

// Slots filled in order with (class, level), the level-up going to slot 0.
void SetClasses(CQDCCreatureStats& r_stats, ClassLevels a_classes)
{
    // Only fields are written, so scores are set after this call where a test needs values that
    // depend on the classes. The list may hold at most kClassSlots pairs.
    uint8_t l_nSlot = 0;
    for (const auto& [l_nClass, l_nLevel] : a_classes) {
        r_stats.m_ClassInfo[l_nSlot].m_nClass = l_nClass;
        r_stats.m_ClassInfo[l_nSlot].m_nLevel = l_nLevel;
        ++l_nSlot;
    }
    r_stats.m_nNumClasses = l_nSlot;
    // The remaining slots are emptied explicitly because a test may call this twice on one object,
    // and a class left from the first call would still count.
    for (; l_nSlot < CQDCCreatureStats::kClassSlots; ++l_nSlot) {
        r_stats.m_ClassInfo[l_nSlot].m_nClass = QD_CLASS_NONE;
        r_stats.m_ClassInfo[l_nSlot].m_nLevel = 0;
    }
    r_stats.m_nLevelUpClass = 0;
}

class CreatureStatsLevelUpTest : public CreatureStatsRulesTest {};

TEST_F(CreatureStatsLevelUpTest, SkillPointsOfTheNewLevel)
{
    // At the first total level the points are four times max(1, base + INT modifier), plus 4 for
    // race 6. A fighter with INT 10 gets 4 x 2 + 4 = 12; INT 3 is -4, so 2 - 4 is raised to 1 and
    // gives 4 + 4 = 8. Later levels take the sum once: 2 + 1 for race 6, 8 + 1 for the rogue with
    // INT 12.
    struct Case {
        const char* m_pName;
        uint16_t m_nRace;
        ClassLevels m_classes;
        uint8_t m_nIntelligence;
        uint16_t m_nPoints;
    };
    // Fighter 2 points a level, rogue 8.
    const Case l_aCases[] = {
        {"race 6 at first level", 6, {{4, 1}}, 10, 12},
        {"race 6 with INT 3 keeps one point a level", 6, {{4, 1}}, 3, 8},
        {"another race at first level", 0, {{4, 1}}, 10, 8},
        {"race 6 at a later level", 6, {{4, 1}, {8, 1}}, 10, 3},
        {"the level-up class's own base", 0, {{8, 2}}, 12, 9},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDCCreatureStats l_stats;
        l_stats.m_nRace = r_case.m_nRace;
        SetClasses(l_stats, r_case.m_classes);
        l_stats.SetINTBase(r_case.m_nIntelligence);
        // The points are added to what is left over, so the count starts from a known 0.
        l_stats.m_nSkillPoints = 0;
        l_stats.AddLevelSkillPoints();
        EXPECT_EQ(l_stats.m_nSkillPoints, r_case.m_nPoints);
    }
}

TEST_F(CreatureStatsLevelUpTest, RanksRiseToTheCapOfTheSkillsKindAndArePaidFor)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    SetClasses(l_stats, {{4, 4}});
    // Plenty of points, so that the loops below end at the rank cap and not for want of points.
    l_stats.m_nSkillPoints = 100;
    // Fighter: 3 discipline a class skill, 5 hide usable across classes, 0 animal empathy unusable.
    int l_nRaised = 0;
    // IncreaseSkillRank both raises the rank and reports whether it did; the loop relies on it
    // refusing at the cap.
    while (l_stats.IncreaseSkillRank(3)) {
        ++l_nRaised;
    }
    // A class skill stops at level + 3 = 7 and costs one point a rank: 100 - 7 = 93.
    EXPECT_EQ(l_nRaised, 7);
    EXPECT_EQ(l_stats.GetSkillRank(3), 7);
    EXPECT_EQ(l_stats.m_nSkillPoints, 93);
    l_nRaised = 0;
    while (l_stats.IncreaseSkillRank(5)) {
        ++l_nRaised;
    }
    // Across classes the cap is half of that, 7 / 2 = 3, and a rank costs two points: 93 - 6 = 87.
    EXPECT_EQ(l_nRaised, 3);
    EXPECT_EQ(l_stats.m_nSkillPoints, 87);
    EXPECT_FALSE(l_stats.IncreaseSkillRank(0));
    EXPECT_FALSE(l_stats.IncreaseSkillRank(99));

    CQDCCreatureStats l_poor;
    l_poor.m_nRace = 6;
    SetClasses(l_poor, {{4, 4}});
    l_poor.m_nSkillPoints = 1;
    // One point does not pay for a rank that costs two. The refusal must leave the point unspent,
    // since the class skill is bought with it next.
    EXPECT_FALSE(l_poor.IncreaseSkillRank(5));
    EXPECT_EQ(l_poor.GetSkillRank(5), 0);
    EXPECT_TRUE(l_poor.IncreaseSkillRank(3));
    EXPECT_EQ(l_poor.m_nSkillPoints, 0);
    // Buying a rank refreshes the stored total as well, with no separate update.
    EXPECT_EQ(l_poor.GetSkillTotal(3), l_poor.GetSkillRank(3) + l_poor.GetSkillKeyAbilityModifier(3));
}

TEST_F(CreatureStatsLevelUpTest, LoweredRanksStopAtTheRankBeforeTheLevelAndRefund)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    SetClasses(l_stats, {{4, 4}});
    // SetSkillRank places ranks without charging for them, so the refunds below start from 0
    // points.
    l_stats.SetSkillRank(3, 2);
    l_stats.SetSkillRank(5, 2);
    l_stats.m_nSkillPoints = 0;
    // The second argument is the floor, the rank at the start of the level. At the floor nothing
    // moves and nothing is paid back.
    l_stats.DecreaseSkillRank(3, 2);
    EXPECT_EQ(l_stats.GetSkillRank(3), 2);
    EXPECT_EQ(l_stats.m_nSkillPoints, 0);
    l_stats.DecreaseSkillRank(3, 1);
    EXPECT_EQ(l_stats.GetSkillRank(3), 1);
    EXPECT_EQ(l_stats.m_nSkillPoints, 1);
    l_stats.DecreaseSkillRank(3, 1);
    EXPECT_EQ(l_stats.GetSkillRank(3), 1);
    l_stats.DecreaseSkillRank(5, 0);
    EXPECT_EQ(l_stats.GetSkillRank(5), 1);
    // The refund equals the price paid: 1 for the class skill and 2 for the skill across classes.
    EXPECT_EQ(l_stats.m_nSkillPoints, 3);
    // A rank below the one the level began with does not fall further.
    l_stats.DecreaseSkillRank(5, 4);
    EXPECT_EQ(l_stats.GetSkillRank(5), 1);
}

TEST_F(CreatureStatsLevelUpTest, FeatPrerequisites)
{
    // For prerequisites a feat counts when it is owned or pending, but not when it is only a bonus
    // feat. That differs from the combat summary, which takes both lists.
    struct Case {
        const char* m_pName;
        uint16_t m_nFeat;
        ClassLevels m_classes;
        std::vector<uint16_t> m_aFeats;
        std::vector<uint16_t> m_aBonusFeats;
        std::vector<uint16_t> m_aPending;
        bool m_bMeets;
    };
    const Case l_aCases[] = {
        {"either focus: the second owned", 14, {{4, 1}}, {9}, {}, {}, true},
        {"either focus: the second pending", 14, {{4, 1}}, {}, {}, {9}, true},
        {"either focus: the first owned", 14, {{4, 1}}, {8}, {}, {}, true},
        {"either focus: neither", 14, {{4, 1}}, {10}, {}, {}, false},
        {"prerequisite owned", 4, {{4, 1}}, {3}, {}, {}, true},
        {"prerequisite pending", 4, {{4, 1}}, {}, {}, {3}, true},
        {"prerequisite as a bonus feat does not count", 4, {{4, 1}}, {}, {3}, {}, false},
        {"epic needs the epic feat", 11, {{4, 1}}, {}, {}, {}, false},
        {"epic with the epic feat", 11, {{4, 1}}, {1001}, {}, {}, true},
        {"epic feat as a bonus feat does not count", 11, {{4, 1}}, {}, {1001}, {}, false},
        {"attack bonus 8 at fighter 8", 7, {{4, 8}}, {}, {}, {}, true},
        {"attack bonus 8 at fighter 7", 7, {{4, 7}}, {}, {}, {}, false},
        {"fourth fighter level", 15, {{4, 4}}, {}, {}, {}, true},
        {"third fighter level", 15, {{4, 3}}, {}, {}, {}, false},
        {"level 4 without the class", 15, {{8, 4}}, {}, {}, {}, false},
        {"beyond the most levels", 15, {{4, 11}}, {}, {}, {}, false},
        {"granted at level 2 of the class", 10, {{4, 1}}, {}, {}, {}, false},
        {"granted level reached", 10, {{4, 2}}, {}, {}, {}, true},
        {"no such feat", 2, {{4, 1}}, {}, {}, {}, false},
        {"past the feat table", 500, {{4, 1}}, {}, {}, {}, false},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDCCreatureStats l_stats;
        l_stats.m_nRace = 6;
        SetClasses(l_stats, r_case.m_classes);
        l_stats.m_aFeats = r_case.m_aFeats;
        l_stats.m_aBonusFeats = r_case.m_aBonusFeats;
        // An empty pending list is passed as a pointer to an empty vector here; the next test
        // passes null for the same meaning.
        EXPECT_EQ(l_stats.MeetsFeatRequirements(r_case.m_nFeat, &r_case.m_aPending), r_case.m_bMeets);
    }
}

TEST_F(CreatureStatsLevelUpTest, FeatPrerequisitesOfScoresSkillsSavesAndSpells)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    SetClasses(l_stats, {{4, 1}});
    l_stats.SetDEXBase(12);
    EXPECT_FALSE(l_stats.MeetsFeatRequirements(3, nullptr));
    // The minimum itself is enough: 13 passes where 12 fails.
    l_stats.SetDEXBase(13);
    EXPECT_TRUE(l_stats.MeetsFeatRequirements(3, nullptr));

    // Heal is usable untrained: a class that may use it and two ranks.
    l_stats.SetSkillRank(4, 1);
    EXPECT_FALSE(l_stats.MeetsFeatRequirements(16, nullptr));
    l_stats.SetSkillRank(4, 2);
    EXPECT_TRUE(l_stats.MeetsFeatRequirements(16, nullptr));

    // The total save is read, not the base save. It is written directly, after the dexterity, so
    // that no setter works it out again.
    l_stats.m_nFortitudeSave = 4;
    EXPECT_FALSE(l_stats.MeetsFeatRequirements(17, nullptr));
    l_stats.m_nFortitudeSave = 5;
    EXPECT_TRUE(l_stats.MeetsFeatRequirements(17, nullptr));

    // Second-level spells: a cleric of level 3 with wisdom 15 prepares one, of level 1 none.
    CQDCCreatureStats l_cleric;
    l_cleric.m_nRace = 6;
    SetClasses(l_cleric, {{2, 1}});
    l_cleric.SetWISBase(15);
    EXPECT_FALSE(l_cleric.MeetsFeatRequirements(13, nullptr));
    // The level goes through the setter this time, so what depends on it is brought up to date
    // before the feat is asked about.
    l_cleric.SetClassLevel(0, 3);
    EXPECT_TRUE(l_cleric.MeetsFeatRequirements(13, nullptr));
    // One point less of wisdom closes the feat again with the level unchanged, so the score
    // matters apart from the level.
    l_cleric.SetWISBase(14);
    EXPECT_FALSE(l_cleric.MeetsFeatRequirements(13, nullptr));
}

TEST_F(CreatureStatsLevelUpTest, ChoosingAFeatCountsThePicksThePendingFeatsTake)
{
    // The general and bonus numbers are the picks of the whole level; the pending feats are taken
    // off first. A pending feat of either kind uses a bonus pick if there is one and a general
    // pick otherwise: with 1 and 1, power attack leaves the general pick for dodge, with 1 and 0
    // it leaves none.
    struct Case {
        const char* m_pName;
        uint16_t m_nFeat;
        uint8_t m_nGeneral;
        uint8_t m_nBonus;
        std::vector<uint16_t> m_aPending;
        bool m_bChoosable;
    };
    // For the fighter: 0 alertness general only, 3 dodge general only (all classes, not listed),
    // 5 power attack either, 7 improved critical bonus only, 1 armour granted (no kind).
    const Case l_aCases[] = {
        {"a general pick already taken", 3, 1, 0, {0}, false},
        {"a free general pick", 3, 1, 0, {}, true},
        {"a bonus pick beside a general one taken", 7, 1, 1, {0}, true},
        {"a bonus pick taken by a pending bonus feat", 5, 0, 1, {7}, false},
        {"an either feat waits for the general pick", 3, 1, 0, {5}, false},
        {"an either feat takes the bonus pick", 3, 1, 1, {5}, true},
        {"an either feat itself takes what is left", 5, 0, 1, {}, true},
        {"no picks", 3, 0, 0, {}, false},
        {"already pending", 3, 2, 0, {3}, false},
        {"a feat of no kind", 1, 1, 1, {}, false},
        {"prerequisites unmet", 6, 1, 1, {}, false},
        {"prerequisite pending", 6, 2, 0, {5}, true},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDCCreatureStats l_stats;
        l_stats.m_nRace = 6;
        // Fighter 8 has the attack bonus that feat 7 asks for, and dexterity 13 is what feat 3
        // needs, so those rows turn on the picks alone.
        SetClasses(l_stats, {{4, 8}});
        l_stats.SetSTRBase(13);
        l_stats.SetDEXBase(13);
        EXPECT_EQ(l_stats.CanChooseFeat(r_case.m_nFeat, r_case.m_nGeneral, r_case.m_nBonus, &r_case.m_aPending),
                  r_case.m_bChoosable);
    }

    CQDCCreatureStats l_owner;
    l_owner.m_nRace = 6;
    SetClasses(l_owner, {{4, 8}});
    l_owner.m_aFeats = {0};
    // Both kinds of pick are free, so the refusal comes from the feat being owned already.
    EXPECT_FALSE(l_owner.CanChooseFeat(0, 1, 1, nullptr));
}

TEST_F(CreatureStatsLevelUpTest, FeatsToChooseByTotalLevelRaceAndBonusTable)
{
    // General picks go by the total level: one at the first level and one at every third, with one
    // more for race 6 at the first. Bonus picks go by the level of the raised class only, so
    // wizard 3 beside fighter 4 gets none, although the fighter's table gives one at 4.
    struct Case {
        const char* m_pName;
        uint16_t m_nRace;
        ClassLevels m_classes;
        uint8_t m_nGeneral;
        uint8_t m_nBonus;
    };
    // The fighter's bonus table gives one at its levels 1, 2 and 4, none at 3.
    const Case l_aCases[] = {
        {"total level 6", 0, {{4, 4}, {10, 2}}, 1, 1},
        {"total level 7", 0, {{10, 3}, {4, 4}}, 0, 0},
        {"first level of race 6", 6, {{4, 1}}, 2, 1},
        {"first level of another race", 0, {{4, 1}}, 1, 1},
        {"fighter 3", 0, {{4, 3}}, 1, 0},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDCCreatureStats l_stats;
        l_stats.m_nRace = r_case.m_nRace;
        SetClasses(l_stats, r_case.m_classes);
        // Starting at 99 shows that both outputs are assigned, also when the answer is 0, and not
        // added to.
        uint8_t l_nGeneral = 99;
        uint8_t l_nBonus = 99;
        l_stats.GetFeatsToChoose(l_nGeneral, l_nBonus);
        EXPECT_EQ(l_nGeneral, r_case.m_nGeneral);
        EXPECT_EQ(l_nBonus, r_case.m_nBonus);
    }
}

TEST_F(CreatureStatsLevelUpTest, AutomaticFeatsOfTheRaceAtFirstLevelAndOfTheClassAtItsLevel)
{
    // The dwarf's list holds toughness (10) and alertness (0); the fighter grants armour (1) at
    // level 1 and toughness at level 2.
    CQDCCreatureStats l_dwarf;
    l_dwarf.m_nRace = 0;
    SetClasses(l_dwarf, {{4, 1}});
    l_dwarf.GrantAutomaticFeats();
    // The second call must add nothing: a feat that is already owned is not granted again.
    l_dwarf.GrantAutomaticFeats();
    // The expected list is in ascending order, not in the order of the grants, where the race list
    // has 10 before 0.
    EXPECT_EQ(l_dwarf.m_aFeats, (std::vector<uint16_t>{0, 1, 10}));

    CQDCCreatureStats l_veteran;
    l_veteran.m_nRace = 0;
    SetClasses(l_veteran, {{4, 2}});
    // Past the first level the race's list no longer applies, and the class gives only what
    // belongs to level 2. The armour feat of level 1 is therefore missing, and 10 comes from the
    // fighter.
    l_veteran.m_nExperience = 1000;
    l_veteran.GrantAutomaticFeats();
    EXPECT_EQ(l_veteran.m_aFeats, (std::vector<uint16_t>{10}));

    CQDCCreatureStats l_human;
    l_human.m_nRace = 6;
    SetClasses(l_human, {{4, 1}});
    l_human.GrantAutomaticFeats();
    EXPECT_EQ(l_human.m_aFeats, (std::vector<uint16_t>{1}));
}

TEST_F(CreatureStatsLevelUpTest, ResetClearsTheBuildAndStartsItAgain)
{
    // Everything the reset should clear is given a value first, so that an empty result below
    // means something.
    CQDCCreatureStatsFull l_stats;
    l_stats.m_nRace = 6;
    SetClasses(l_stats, {{2, 1}});
    l_stats.SetCHABase(14);
    l_stats.SetINTBase(10);
    l_stats.m_aFeats = {3, 5};
    l_stats.m_aBonusFeats = {7};
    l_stats.SetFeatUses(3, 2);
    l_stats.SetSkillRank(0, 4);
    l_stats.SetSkillRank(4, 4);
    l_stats.m_nSkillPoints = 40;
    // Domain 0 is an ordinary entry, which is why the cleared value below is 255 and not 0.
    l_stats.m_ClassInfo[0].m_nDomain1 = 0;
    l_stats.m_ClassInfo[0].m_nDomain2 = 2;
    l_stats.m_ClassInfo[0].m_aKnownSpells[1] = {1};
    l_stats.SetNumMemorizedSpells(0, 1, 2);
    l_stats.SetMemorizedSpell(l_stats.m_ClassInfo[0], 1, 0, 1, 0, 0);
    l_stats.m_acInventoryResources.push_back(CResRef("sword"));

    l_stats.ResetForLevelUp();
    // Cleric 2 points: 4 x 2 + 4.
    EXPECT_EQ(l_stats.m_nSkillPoints, 12);
    EXPECT_EQ(l_stats.GetSkillRank(0), 0);
    EXPECT_EQ(l_stats.GetSkillRank(4), 0);
    // Untrained skills keep their key ability; trained-only ones read 0.
    EXPECT_EQ(l_stats.GetSkillTotal(0), 0);
    EXPECT_EQ(l_stats.GetSkillTotal(18), 2);
    EXPECT_FALSE(l_stats.IsSkillUsable(4));
    EXPECT_TRUE(l_stats.m_aBonusFeats.empty());
    EXPECT_TRUE(l_stats.m_aFeatUses.empty());
    // The cleric grants turn undead at level 1.
    EXPECT_EQ(l_stats.m_aFeats, (std::vector<uint16_t>{12}));
    EXPECT_EQ(l_stats.GetNumKnownSpells(0, 1), 0);
    // The number of memorised slots stays at 2; only the spell inside is cleared, and an empty
    // slot reads as -1.
    EXPECT_EQ(l_stats.GetNumMemorizedSpells(0, 1), 2);
    EXPECT_EQ(l_stats.GetMemorizedSpell(0, 1, 0), -1);
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_nDomain1, 255);
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_nDomain2, 255);
    EXPECT_TRUE(l_stats.m_acInventoryResources.empty());
}

TEST_F(CreatureStatsLevelUpTest, AFirstLevelWizardPicksSpellsPastTheCantripsAndItsOppositeSchool)
{
    // The first-level picks are counted down by the spells taken. Evocation skips 5 and 7, goes on
    // to 9, and runs out of table with five of six chosen, which leaves 1. The cantrips do not use
    // up these picks, and at level 2 the count is a flat two.
    struct Case {
        const char* m_pName;
        uint8_t m_nLevel;
        uint8_t m_nSchool;
        uint8_t m_nLeft;
        std::vector<int32_t> m_aCantrips;
        std::vector<int32_t> m_aFirst;
    };
    // INT 16 chooses 3 + 3 first-level spells; fireball (10) has no spells per day yet. Evocation
    // (5) may not take conjuration: acid splash (0), grease (5) and mage armour (7).
    const Case l_aCases[] = {
        {"no school", 1, 0, 0, {0, 8}, {2, 3, 4, 5, 6, 7}},
        {"evocation", 1, 5, 1, {8}, {2, 3, 4, 6, 9}},
        {"a later level chooses two", 2, 0, 0, {0, 8}, {2, 3}},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDCCreatureStats l_stats;
        l_stats.m_nRace = 6;
        SetClasses(l_stats, {{10, r_case.m_nLevel}});
        l_stats.m_ClassInfo[0].m_nSchool = r_case.m_nSchool;
        l_stats.SetINTBase(16);
        // Set to 99 so that the 1 below must have been written by the call; it is the highest
        // spell level the picks went to.
        uint8_t l_nHighest = 99;
        EXPECT_EQ(l_stats.ChooseSpellsFromTable(CTavString("qd_pkspell_wiz"), l_nHighest), r_case.m_nLeft);
        EXPECT_EQ(l_nHighest, 1);
        EXPECT_EQ(l_stats.m_ClassInfo[0].m_aKnownSpells[0], r_case.m_aCantrips);
        EXPECT_EQ(l_stats.m_ClassInfo[0].m_aKnownSpells[1], r_case.m_aFirst);
        EXPECT_TRUE(l_stats.m_ClassInfo[0].m_aKnownSpells[3].empty());
    }
}

TEST_F(CreatureStatsLevelUpTest, ASorcererLearnsWhatItsKnownTableLeaves)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    SetClasses(l_stats, {{9, 1}});
    l_stats.SetCHABase(14);
    l_stats.m_ClassInfo[0].m_aKnownSpells[1] = {6};
    // The known table allows two first-level spells and one is already there, so one is left. No
    // cantrip is known yet, and all four are open.
    EXPECT_EQ(l_stats.GetSpellsLeftToLearn(0), 4);
    EXPECT_EQ(l_stats.GetSpellsLeftToLearn(1), 1);
    uint8_t l_nHighest = 99;
    // Two of the four cantrips stay open because the table offers only 0 and 8, so the 0 returned
    // does not count them.
    EXPECT_EQ(l_stats.ChooseSpellsFromTable(CTavString("qd_pkspell_wiz"), l_nHighest), 0);
    EXPECT_EQ(l_nHighest, 1);
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_aKnownSpells[0], (std::vector<int32_t>{0, 8}));
    // New spells go to the end of the list and it is not sorted: 2 is the table's first spell not
    // yet known.
    EXPECT_EQ(l_stats.m_ClassInfo[0].m_aKnownSpells[1], (std::vector<int32_t>{6, 2}));
    EXPECT_EQ(l_stats.GetSpellsLeftToLearn(1), 0);
    EXPECT_EQ(l_stats.GetSpellsLeftToLearn(255), 0);

    // Not a spontaneous caster: nothing to learn this way.
    SetClasses(l_stats, {{10, 1}});
    EXPECT_EQ(l_stats.GetSpellsLeftToLearn(0), 0);
    // A table that does not load changes nothing.
    EXPECT_EQ(l_stats.ChooseSpellsFromTable(CTavString("qd_nosuchtable"), l_nHighest), 0);
    // The output is still written when the table fails to load, so the 1 from the earlier call
    // does not linger.
    EXPECT_EQ(l_nHighest, 0);
}

TEST_F(CreatureStatsLevelUpTest, CastingAbilityIsTheBaseScoreWithTheRace)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 5;
    SetClasses(l_stats, {{10, 1}, {4, 1}});
    // Half-orc: INT -2.
    l_stats.SetINTBase(13);
    // 13 - 2 = 11 meets the 10 + 1 of first-level spells but not the 10 + 2 of the second. The
    // fighter in slot 1 has no casting ability, so even level 0 fails there, and slot 3 lies past
    // the array.
    EXPECT_TRUE(l_stats.HasCastingAbility(0, 1));
    EXPECT_FALSE(l_stats.HasCastingAbility(0, 2));
    EXPECT_FALSE(l_stats.HasCastingAbility(1, 0));
    EXPECT_FALSE(l_stats.HasCastingAbility(3, 0));
}

TEST_F(CreatureStatsLevelUpTest, PackageTablesSpendPointsAndPicks)
{
    CQDCCreatureStats l_stats;
    l_stats.m_nRace = 6;
    SetClasses(l_stats, {{4, 1}});
    l_stats.SetINTBase(10);
    l_stats.SetSTRBase(14);
    l_stats.SetDEXBase(14);
    l_stats.m_nSkillPoints = 0;
    // Gives 4 x 2 + 4 = 12 points, exactly what the three skills cost. At level 1 the caps are 4
    // for a class skill and 4 / 2 = 2 across classes, where two ranks cost four points.
    l_stats.AddLevelSkillPoints();
    // Fighter package: discipline to 4 (4 points), taunt to 4 (4), hide to 2 (4).
    l_stats.ChooseSkillsFromTable(CTavString("qd_pkskill_fig"));
    EXPECT_EQ(l_stats.GetSkillRank(3), 4);
    EXPECT_EQ(l_stats.GetSkillRank(18), 4);
    EXPECT_EQ(l_stats.GetSkillRank(5), 2);
    EXPECT_EQ(l_stats.m_nSkillPoints, 0);

    // Three picks at first level (two general for race 6, one bonus): the empty row is skipped,
    // power attack takes the bonus pick and the walk ends before toughness.
    std::vector<uint16_t> l_aChosen;
    EXPECT_EQ(l_stats.ChooseFeatsFromTable(CTavString("qd_pkfeat_test"), l_aChosen), 0);
    // Alertness and dodge can use only the two general picks, so power attack has to take the
    // bonus one.
    EXPECT_EQ(l_aChosen, (std::vector<uint16_t>{0, 3, 5}));
    std::vector<uint16_t> l_aNone;
    // Picks are counted against the list passed in: with an empty list and no table, all three are
    // reported as left.
    EXPECT_EQ(l_stats.ChooseFeatsFromTable(CTavString("qd_nosuchtable"), l_aNone), 3);
    EXPECT_TRUE(l_aNone.empty());
}

}  // namespace qdccreaturestats_levelup_test
