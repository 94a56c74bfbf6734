#include "gamerules/qdclass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gamerules/qdrules.h"
#include "testsupport/rulestest.h"

namespace qdclass_test {

using qdv::test::RulesTest;

class ClassTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
    }
    const CQDClass& Class(uint8_t a_nId) { return m_pRules->m_lstClasses[a_nId]; }
};

TEST_F(ClassTest, ClassRowsGiveTheirNamesDiceAbilitiesAndLimits)
{
    const CQDClass& r_fighter = Class(4);
    EXPECT_EQ(r_fighter.GetNameText(), "Fighter");
    EXPECT_EQ(r_fighter.GetLowerNameText(), "fighter");
    EXPECT_EQ(std::string(r_fighter.GetDescriptionText().CStr()).rfind("Fighters are the masters of weapons", 0), 0u);
    EXPECT_EQ(r_fighter.m_nPlural, 64605);
    EXPECT_EQ(r_fighter.m_sIcon, "qdc_fighter");
    EXPECT_EQ(r_fighter.m_nHitDie, 10);
    EXPECT_EQ(r_fighter.m_nSkillPointBase, 2);
    EXPECT_EQ(r_fighter.m_bIsPlayerClass, 1);
    EXPECT_EQ(r_fighter.m_bIsSpellCasterClass, 0);
    EXPECT_EQ(r_fighter.m_nPrimaryAbility, 0);
    const uint8_t l_aFighter[] = {16, 14, 14, 12, 10, 10};
    EXPECT_EQ(std::memcmp(r_fighter.m_lstRecommendedAbilities, l_aFighter, 6), 0);
    EXPECT_EQ(r_fighter.m_nDefaultPackage, 4);
    EXPECT_EQ(r_fighter.m_nEpicLevel, 21);
    EXPECT_EQ(r_fighter.m_lstEffectiveCRForLevel[0], 0);
    EXPECT_EQ(r_fighter.m_lstEffectiveCRForLevel[1], 1);
    EXPECT_EQ(r_fighter.m_lstEffectiveCRForLevel[40], 20);
    EXPECT_EQ(r_fighter.m_nXPPenalty, 1);

    const uint8_t l_aWizard[] = {8, 14, 14, 16, 12, 12};
    EXPECT_EQ(std::memcmp(Class(10).m_lstRecommendedAbilities, l_aWizard, 6), 0);
    EXPECT_EQ(Class(10).m_nPrimaryAbility, 3);
    EXPECT_EQ(Class(9).m_nPrimaryAbility, 5);
    EXPECT_EQ(Class(7).m_nPrimaryAbility, 1);
    EXPECT_EQ(Class(5).m_nPrimaryAbility, 0);  // "Wis" is not one of the six names
    EXPECT_EQ(Class(0).m_nDefaultPackage, 0);
    EXPECT_EQ(Class(1).m_nArcSpellLvlMod, 1);
    EXPECT_EQ(Class(2).m_nDivSpellLvlMod, 1);
    EXPECT_EQ(Class(6).m_nAlignRestrict, 0x10);
    EXPECT_EQ(Class(6).m_nAlignRstrctType, 0x02);

    const CQDClass& r_champion = Class(11);
    EXPECT_EQ(r_champion.GetPreReqTable(), "QD_PRE_CHAMP");
    EXPECT_EQ(r_champion.m_nMaxLevel, 10);
    EXPECT_EQ(r_champion.m_nEpicLevel, 10);
    // "****" table names load nothing: the record keeps its defaults.
    EXPECT_EQ(r_champion.m_nNumClassFeats, 0);
    EXPECT_EQ(r_champion.m_nNumClassSkills, 0);
    EXPECT_EQ(r_champion.GetBonusFeats(1), 0);
    EXPECT_EQ(r_champion.m_pSpellsKnown, nullptr);
    EXPECT_EQ(Class(4).GetPreReqTable(), "");
}

TEST_F(ClassTest, PerLevelTablesAnswerLevelsOneToSixty)
{
    const CQDClass& r_fighter = Class(4);
    struct Case {
        uint8_t m_nLevel;
        uint8_t m_nAttack, m_nFort, m_nWill, m_nRef, m_nBonus;
    };
    for (const Case& l_case : {Case{0, 0, 0, 0, 0, 0}, Case{1, 1, 2, 0, 0, 1}, Case{3, 3, 3, 1, 1, 0},
                               Case{20, 20, 12, 6, 6, 1}, Case{21, 21, 0, 0, 0, 0}, Case{59, 59, 0, 0, 0, 0},
                               Case{60, 60, 0, 0, 0, 1}, Case{61, 0, 0, 0, 0, 0}, Case{255, 0, 0, 0, 0, 0}}) {
        EXPECT_EQ(r_fighter.GetAttackBonus(l_case.m_nLevel), l_case.m_nAttack) << int(l_case.m_nLevel);
        EXPECT_EQ(r_fighter.GetFortSave(l_case.m_nLevel), l_case.m_nFort) << int(l_case.m_nLevel);
        EXPECT_EQ(r_fighter.GetWillSave(l_case.m_nLevel), l_case.m_nWill) << int(l_case.m_nLevel);
        EXPECT_EQ(r_fighter.GetRefSave(l_case.m_nLevel), l_case.m_nRef) << int(l_case.m_nLevel);
        EXPECT_EQ(r_fighter.GetBonusFeats(l_case.m_nLevel), l_case.m_nBonus) << int(l_case.m_nLevel);
    }
    // A 20-row attack table leaves the levels above 20 at 0.
    EXPECT_EQ(Class(10).GetAttackBonus(20), 10);
    EXPECT_EQ(Class(10).GetAttackBonus(21), 0);
}

TEST_F(ClassTest, ALongBonusFeatTableChangesNoOtherField)
{
    CQDClass l_class;
    l_class.m_nPrimaryAbility = 4;
    l_class.m_lstRecommendedAbilities[0] = 17;
    l_class.m_nAlignRestrict = 0x10;
    l_class.m_nAlignRstrctType = 0x02;
    l_class.m_bInvertRestrict = 1;
    l_class.m_lstEffectiveCRForLevel[1] = 9;
    l_class.LoadBonusFeatsTable("qd_bonus_fight");
    EXPECT_EQ(l_class.GetBonusFeats(60), 1);
    EXPECT_EQ(l_class.GetBonusFeats(41), 0);
    EXPECT_EQ(l_class.GetBonusFeats(42), 1);
    EXPECT_EQ(l_class.m_nPrimaryAbility, 4);
    EXPECT_EQ(l_class.m_lstRecommendedAbilities[0], 17);
    EXPECT_EQ(l_class.m_nAlignRestrict, 0x10);
    EXPECT_EQ(l_class.m_nAlignRstrctType, 0x02);
    EXPECT_EQ(l_class.m_bInvertRestrict, 1);
    EXPECT_EQ(l_class.m_lstEffectiveCRForLevel[1], 9);
    EXPECT_EQ(l_class.GetAttackBonus(1), 0);
}

TEST_F(ClassTest, AClassFeatTableKeepsOnlyFeatsTheRulesHaveInRowOrder)
{
    const CQDClass& r_fighter = Class(4);
    // Rows naming feat 2 (an empty feat row) and feat 999 (past the table) are left out.
    ASSERT_EQ(r_fighter.m_nNumClassFeats, 6);
    const uint16_t l_aFeats[] = {0, 1, 5, 7, 5, 10};
    const uint8_t l_aKinds[] = {1, 0, 3, 2, 0, 0};
    for (uint16_t i = 0; i < 6; ++i) {
        const CQDClassFeat* l_pEntry = r_fighter.GetFeatTableEntry(i);
        ASSERT_NE(l_pEntry, nullptr);
        EXPECT_EQ(l_pEntry->m_nFeat, l_aFeats[i]) << i;
        EXPECT_EQ(l_pEntry->m_nListKind, l_aKinds[i]) << i;
    }
    EXPECT_EQ(r_fighter.GetFeatTableEntry(6), nullptr);
    const CQDClassFeat* l_pPower = r_fighter.GetFeatTableEntry(2);
    EXPECT_EQ(l_pPower->m_bOnMenu, 1);
    EXPECT_EQ(l_pPower->m_nCategory, 2);
    EXPECT_EQ(l_pPower->m_nMaxCR, 3);
    EXPECT_EQ(l_pPower->m_nLevelGranted, 255);  // -1
}

TEST_F(ClassTest, TheListKindDecidesNormalBonusAndGrantedFeats)
{
    const CQDClass& r_fighter = Class(4);
    struct Case {
        uint16_t m_nFeat;
        int m_nNormal, m_nBonus, m_nGranted;
        uint8_t m_nLevel, m_nGrantedLevel;
    };
    const Case l_aCases[] = {
        {0, 1, 0, 0, 255, 255},    // "List" 0
        {1, 0, 0, 1, 1, 1},        // "List" 3: granted at level 1
        {5, 1, 1, 0, 255, 255},    // "List" 1; the later "List" 3 row of feat 5 is not the first
        {7, 0, 1, 0, 255, 255},    // "List" 2
        {10, 0, 0, 1, 2, 2},       // any other "List" value grants the feat
        {3, 1, 0, 0, 255, 255},    // not listed: the feat's own all-classes-can-use
        {12, 0, 0, 0, 255, 255},   // not listed, not usable by all classes
        {2, 0, 0, 0, 255, 255},    // not a feat
        {999, 0, 0, 0, 255, 255},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(r_fighter.IsNormalFeat(l_case.m_nFeat, m_pRules.get()), l_case.m_nNormal) << l_case.m_nFeat;
        EXPECT_EQ(r_fighter.IsBonusFeat(l_case.m_nFeat), l_case.m_nBonus) << l_case.m_nFeat;
        uint8_t l_nLevel = 77;
        EXPECT_EQ(r_fighter.IsGrantedFeat(l_case.m_nFeat, l_nLevel), l_case.m_nGranted) << l_case.m_nFeat;
        EXPECT_EQ(l_nLevel, l_case.m_nLevel) << l_case.m_nFeat;
        EXPECT_EQ(r_fighter.GetFeatGrantedLevel(l_case.m_nFeat), l_case.m_nGrantedLevel) << l_case.m_nFeat;
    }
}

TEST_F(ClassTest, ClassSkillsAndSkillsEveryClassCanUse)
{
    const CQDClass& r_fighter = Class(4);
    const CQDClass& r_druid = Class(3);
    // The class asks the rules object it is given, not the process-wide one.
    g_pRules = nullptr;
    EXPECT_EQ(r_fighter.IsClassSkill(3, m_pRules.get()), 1);
    EXPECT_EQ(r_fighter.IsClassSkill(4, m_pRules.get()), 0);  // listed as not a class skill
    EXPECT_EQ(r_fighter.IsClassSkill(5, m_pRules.get()), 0);
    EXPECT_EQ(r_fighter.IsClassSkill(7, m_pRules.get()), 0);  // past the skill table
    EXPECT_EQ(r_druid.IsClassSkill(0, m_pRules.get()), 1);
    // Skill 0 is not for every class: only classes that list it can use it.
    EXPECT_EQ(r_fighter.CanUseSkill(0, m_pRules.get()), 0);
    EXPECT_EQ(r_druid.CanUseSkill(0, m_pRules.get()), 1);
    EXPECT_EQ(r_fighter.CanUseSkill(4, m_pRules.get()), 1);
    EXPECT_EQ(r_fighter.CanUseSkill(200, m_pRules.get()), 0);
}

TEST_F(ClassTest, SpellsPerDayAnswer255OutsideTheTableAndForEmptyCells)
{
    const CQDClass& r_bard = Class(1);
    struct Case {
        uint8_t m_nClassLevel, m_nSpellLevel, m_nGain;
    };
    for (const Case& l_case : {Case{1, 0, 3}, Case{1, 1, 2}, Case{1, 2, 255},  // spell level = count
                               Case{6, 0, 4}, Case{6, 1, 255},                 // "****"
                               Case{6, 3, 1}, Case{0, 0, 255}, Case{41, 0, 255}, Case{21, 0, 255}}) {
        EXPECT_EQ(r_bard.GetSpellGain(l_case.m_nClassLevel, l_case.m_nSpellLevel), l_case.m_nGain)
            << int(l_case.m_nClassLevel) << "," << int(l_case.m_nSpellLevel);
    }
    EXPECT_EQ(Class(4).GetSpellGain(1, 0), 255);
    // A known cell "****" reads 0.
    EXPECT_EQ(r_bard.GetSpellsKnown(6, 2, 1, 2, 30, m_pRules.get()), 0);
    EXPECT_EQ(r_bard.GetSpellsKnown(6, 1, 1, 2, 30, m_pRules.get()), 4);
    EXPECT_EQ(r_bard.GetSpellsKnown(41, 0, 1, 2, 30, m_pRules.get()), 0);
    // A class without a spells-known table knows nothing.
    EXPECT_EQ(Class(10).GetSpellsKnown(5, 0, 10, 2, 30, m_pRules.get()), 0);
}

TEST_F(ClassTest, AKnownTableWithoutAGainTableGivesFortyEmptyRows)
{
    CQDClass l_class;
    l_class.LoadSpellKnownTable("qd_known_bard");
    ASSERT_NE(l_class.m_pSpellsKnown, nullptr);
    for (int i = 0; i < CQDClass::kSpellClassLevels; ++i) {
        EXPECT_EQ(l_class.m_pSpellsKnown[i], nullptr) << i;
    }
    EXPECT_EQ(l_class.GetSpellsKnown(1, 0, 1, 0, 18, m_pRules.get()), 0);
}

TEST_F(ClassTest, TheAbilityRuleOfSpellsKnownAppliesToClassOneAboveSpellLevelZero)
{
    // Level 1 knows 0 cantrips but 3 first-level spells; level 2 knows 5 cantrips.
    WriteTable("qd_test_gain", "NumSpellLevels\n0 2\n1 2\n");
    WriteTable("qd_test_known", "SpellLevel0 SpellLevel1\n0 0 3\n1 5 ****\n");
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    CQDClass l_class;
    l_class.LoadSpellGainTable("qd_test_gain");
    l_class.LoadSpellKnownTable("qd_test_known");
    // Spell level 1 after a level with no spells known needs ability + charisma adjustment >= 11.
    EXPECT_EQ(l_class.GetSpellsKnown(1, 1, 1, 2, 11, m_pRules.get()), 3);  // human: no adjustment
    EXPECT_EQ(l_class.GetSpellsKnown(1, 1, 1, 2, 10, m_pRules.get()), 0);
    EXPECT_EQ(l_class.GetSpellsKnown(1, 1, 1, 0, 12, m_pRules.get()), 0);  // dwarf: charisma -2
    EXPECT_EQ(l_class.GetSpellsKnown(1, 1, 1, 0, 13, m_pRules.get()), 3);
    EXPECT_EQ(l_class.GetSpellsKnown(1, 1, 1, 200, 11, m_pRules.get()), 3);  // an unknown race adjusts nothing
    // Only class id 1 has the rule.
    EXPECT_EQ(l_class.GetSpellsKnown(1, 1, 9, 2, 3, m_pRules.get()), 3);
    // Spell level 0 has no level below it: the rule does not apply.
    EXPECT_EQ(l_class.GetSpellsKnown(2, 0, 1, 2, 3, m_pRules.get()), 5);
    EXPECT_EQ(l_class.GetSpellsKnown(1, 0, 1, 2, 3, m_pRules.get()), 0);
}

TEST_F(ClassTest, AGainTableLoadedAgainCannotMakeSpellsKnownReadPastARow)
{
    CQDClass l_class;
    l_class.LoadSpellGainTable("qd_gain_bard");
    l_class.LoadSpellKnownTable("qd_known_bard");
    ASSERT_EQ(l_class.m_lstSpellLevelsPerLevel[19], 7);
    EXPECT_EQ(l_class.GetSpellsKnown(20, 6, 9, 2, 10, m_pRules.get()), 0);
    // Ten spell levels now, but the known rows still hold seven.
    l_class.LoadSpellGainTable("qd_gain_sorc");
    ASSERT_EQ(l_class.m_lstSpellLevelsPerLevel[19], 10);
    EXPECT_EQ(l_class.GetSpellsKnown(20, 8, 9, 2, 10, m_pRules.get()), 0);
    EXPECT_EQ(l_class.GetSpellsKnown(20, 0, 9, 2, 10, m_pRules.get()), 10);
    EXPECT_EQ(l_class.GetSpellGain(20, 0), 8);
    EXPECT_EQ(l_class.GetSpellGain(20, 9), 0);
}

TEST_F(ClassTest, AlignmentRestrictionsForbidOrWithInvertAllow)
{
    // Paladin: type 2 (good-evil), restriction 0x10 (evil), not inverted: no evil.
    CQDClass& r_paladin = m_pRules->m_lstClasses[6];
    EXPECT_EQ(r_paladin.IsAlignmentAllowed(5, 1), 0);
    EXPECT_EQ(r_paladin.IsAlignmentAllowed(5, 2), 0);
    EXPECT_EQ(r_paladin.IsAlignmentAllowed(4, 3), 1);
    EXPECT_EQ(r_paladin.IsAlignmentAllowed(1, 1), 1);
    r_paladin.m_bInvertRestrict = 1;
    EXPECT_EQ(r_paladin.IsAlignmentAllowed(5, 1), 1);
    EXPECT_EQ(r_paladin.IsAlignmentAllowed(4, 3), 0);

    // Barbarian: type 1 (law-chaos), restriction 0x02 (lawful): no lawful.
    EXPECT_EQ(Class(0).IsAlignmentAllowed(1, 2), 0);
    EXPECT_EQ(Class(0).IsAlignmentAllowed(4, 3), 1);
    // Druid: both axes, restriction 0x01 (neutral), inverted: neutral on either axis.
    EXPECT_EQ(Class(3).IsAlignmentAllowed(1, 2), 1);
    EXPECT_EQ(Class(3).IsAlignmentAllowed(4, 1), 1);
    EXPECT_EQ(Class(3).IsAlignmentAllowed(4, 2), 0);
    // Fighter: no restriction.
    EXPECT_EQ(Class(4).IsAlignmentAllowed(5, 3), 1);
}

}  // namespace qdclass_test
