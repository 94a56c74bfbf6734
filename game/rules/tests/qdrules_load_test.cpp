/*
 * Checks how table cells turn into the fields of feat, skill, domain and race records. The fixture
 * loads the full data set for each test, and the tests then compare chosen rows, among them rows
 * with empty, negative or unusual cells. GetFeat and GetDomain answer null for unused rows, so
 * those rows are read straight from the arrays. The last test works on a race record of its own
 * and loads racial feat tables into it directly.
 */
#include <gtest/gtest.h>

#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "testsupport/rulestest.h"

namespace qdrules_load_test {

using qdv::test::RulesTest;

// The set-up runs before each test, so every test has freshly loaded rules in m_pRules.
class RulesLoadTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
    }
    // Reports a feat that cannot be found and goes on with a default one, so the remaining
    // expectations still run. ASSERT_NE cannot be used here, because it returns without a value
    // and this function has to return a reference.
    const CQDFeat& Feat(uint16_t a_nId)
    {
        const CQDFeat* l_pFeat = m_pRules->GetFeat(a_nId);
        EXPECT_NE(l_pFeat, nullptr) << a_nId;
        // Static, because the returned reference must stay valid after the call.
        static const CQDFeat s_empty;
        return l_pFeat != nullptr ? *l_pFeat : s_empty;
    }
};

TEST_F(RulesLoadTest, AnEmptyFeatRowIsInvalidAndLeftOutOfTheIndexWhileLaterRowsKeepTheirIds)
{
    EXPECT_EQ(m_pRules->m_lstFeats[2].m_bValid, 0);
    EXPECT_EQ(m_pRules->m_lstFeats[2].m_nNameStrref, -1);
    // The index holds feat ids, so the search is for the value 2 and not for position 2.
    for (uint16_t i = 0; i < m_pRules->m_nNumFeatIndex; ++i) {
        EXPECT_NE(m_pRules->m_pnFeatIndex[i], 2);
    }
    // A feat's id is its row number, and requirements name feats by it. If the empty row were
    // closed up, Dodge would move to 2 and feat 4 would require the wrong feat.
    EXPECT_EQ(Feat(3).GetNameText(), "Dodge");
    EXPECT_EQ(Feat(4).m_nRequiredFeats[0], 3);
}

TEST_F(RulesLoadTest, FeatCellsFollowTheirReadModesAndSpecialRules)
{
    const CQDFeat& r_alertness = Feat(0);
    EXPECT_EQ(r_alertness.GetNameText(), "Alertness");
    EXPECT_EQ(r_alertness.GetDescriptionText(), "Alertness: the character notices more and hides from fewer.");
    EXPECT_EQ(r_alertness.m_cIcon, CResRef("qdf_alertness"));
    // The value for an empty cell depends on the field: 255 for the master feat and the class,
    // 0xFFFF for feat and skill ids, -1 for the successor and the spell.
    EXPECT_EQ(r_alertness.m_nMasterFeat, 255);  // "****"
    EXPECT_EQ(r_alertness.m_nRequiredFeats[0], 0xFFFF);
    EXPECT_EQ(r_alertness.m_nSuccessor, -1);
    EXPECT_EQ(r_alertness.m_nSpellId, -1);
    EXPECT_EQ(r_alertness.m_nMinLevelClass, 255);
    EXPECT_EQ(r_alertness.m_nRequiredSkill, 0xFFFF);
    // A new feat has 0 here, so this 1 was read from the table.
    EXPECT_EQ(r_alertness.m_bAllClassesCanUse, 1);
    EXPECT_EQ(r_alertness.m_bReqAction, 1);

    // Flags do not share one reading rule: a 2 here leaves the flag clear, while a 5 in the epic
    // flag below sets it and is stored as 1.
    EXPECT_EQ(Feat(6).m_bGainMultiple, 0);  // 2: only the value 1 counts
    EXPECT_EQ(Feat(7).m_bGainMultiple, 1);
    EXPECT_EQ(Feat(7).m_nMasterFeat, 0);
    // A cell of -1 ends up as the same 255 as an empty cell, so both mean that the feat has no
    // master feat.
    EXPECT_EQ(Feat(10).m_nMasterFeat, 255);  // -1
    EXPECT_EQ(Feat(11).m_bRequiresEpic, 1);  // 5
    EXPECT_EQ(Feat(11).m_bReqAction, 1);  // "****" keeps the default
    EXPECT_EQ(Feat(11).m_nMinLevel, 21);
    EXPECT_EQ(Feat(11).m_nMaxLevel, 40);
    EXPECT_EQ(Feat(12).m_bReqAction, 0);

    const CQDFeat& r_critical = Feat(7);
    EXPECT_EQ(r_critical.m_nMinAttackBonus, 8);
    // Alternative feats keep their column's slot. Slot 1 is empty while slot 3 is filled, so code
    // that walks the list may not stop at the first 0xFFFF.
    EXPECT_EQ(r_critical.m_lstOrPrereqFeats[0], 9);
    EXPECT_EQ(r_critical.m_lstOrPrereqFeats[1], 0xFFFF);
    EXPECT_EQ(r_critical.m_lstOrPrereqFeats[3], 10);
    EXPECT_EQ(r_critical.m_nRequiredSkill, 3);
    EXPECT_EQ(r_critical.m_nMinRequiredSkillRank, 4);

    const CQDFeat& r_turn = Feat(12);
    EXPECT_EQ(r_turn.m_nSpellId, 7);
    EXPECT_EQ(r_turn.m_nUsesPerDay, 3);
    EXPECT_EQ(r_turn.m_bTargetSelf, 1);
    EXPECT_EQ(r_turn.m_nMinLevelClass, 2);
    EXPECT_EQ(r_turn.m_nMinFortSave, 2);
    // Feat 0 is a real requirement, so only 0xFFFF may be taken as none.
    EXPECT_EQ(r_turn.m_nRequiredFeats[1], 0);
    EXPECT_EQ(r_turn.m_nRequiredSkill2, 4);
    EXPECT_EQ(r_turn.m_nMinRequiredSkillRank2, 1);
    EXPECT_EQ(r_turn.m_bAllClassesCanUse, 0);

    const CQDFeat& r_zeal = Feat(13);
    // The four ability minimums differ, so two columns read into each other's fields would be
    // noticed.
    EXPECT_EQ(r_zeal.m_nMinCON, 12);
    EXPECT_EQ(r_zeal.m_nMinCHA, 14);
    EXPECT_EQ(r_zeal.m_nMinINT, 11);
    EXPECT_EQ(r_zeal.m_nMinWIS, 15);
    EXPECT_EQ(r_zeal.m_nMinSpellLevel, 2);
    EXPECT_EQ(Feat(3).m_nMinDEX, 13);
    EXPECT_EQ(Feat(5).m_nMinSTR, 13);
    EXPECT_EQ(Feat(5).m_bHostileFeat, 1);
    EXPECT_EQ(Feat(3).m_nMaxCR, 1);
}

TEST_F(RulesLoadTest, SkillKeyAbilitiesMatchOnlyUpperCaseNames)
{
    struct Case {
        uint8_t m_nSkill;
        int32_t m_nKeyAbility;
    };
    // Each pair is a skill row and its ability number. The 0 of skill 3 is also what a record
    // holds when no ability was read, so that case alone does not prove a match.
    for (const Case& l_case : {Case{0, 5}, Case{1, 2}, Case{2, 3}, Case{3, 0}, Case{4, 4}, Case{5, 1}}) {
        // The cast prints the row as a number; a uint8_t would be written to the message as a
        // character.
        EXPECT_EQ(m_pRules->m_lstSkills[l_case.m_nSkill].m_nKeyAbility, l_case.m_nKeyAbility) << int(l_case.m_nSkill);
    }
    const CQDSkill& r_hide = m_pRules->m_lstSkills[5];
    EXPECT_EQ(r_hide.GetNameText(), "Hide");
    EXPECT_EQ(r_hide.m_sIconName, "qds_hide");
    EXPECT_EQ(r_hide.m_bArmorCheckPenalty, 1);
    EXPECT_EQ(r_hide.m_bUntrained, 1);
    // The default is 1, so this 0 shows that the cell was read.
    EXPECT_EQ(m_pRules->m_lstSkills[0].m_bAllClassesCanUse, 0);
    EXPECT_EQ(m_pRules->m_lstSkills[0].m_nCategory, 2);
    EXPECT_EQ(m_pRules->m_lstSkills[18].m_sIconName, "qds_taunt");
    EXPECT_EQ(m_pRules->m_lstSkills[18].m_bHostileSkill, 1);
    EXPECT_EQ(m_pRules->m_lstSkills[6].m_bHostileSkill, 0);
}

TEST_F(RulesLoadTest, DomainsReadTheirSpellsAndFeatsOnlyWhenPresent)
{
    const CQDDomain* l_pAir = m_pRules->GetDomain(0);
    ASSERT_NE(l_pAir, nullptr);
    EXPECT_EQ(l_pAir->GetNameText(), "Air Domain");
    EXPECT_EQ(l_pAir->m_nDescriptionStrref, 253);
    EXPECT_EQ(l_pAir->m_cIcon, CResRef("qdd_air"));
    // The position is the spell level: level 1 grants spell 6 and level 3 spell 7. Empty levels
    // hold -1, because 0 is a valid spell row.
    const int32_t l_aAirSpells[] = {-1, 6, -1, 7, -1, -1, -1, -1, -1, -1};
    for (int i = 0; i < CQDDomain::kSpellLevels; ++i) {
        EXPECT_EQ(l_pAir->m_lstSpells[i], l_aAirSpells[i]) << i;
    }
    // This is feat 0 itself; a domain without a granted feat holds 0xFFFF, as the unused row below
    // does.
    EXPECT_EQ(l_pAir->m_nGrantedFeat, 0);

    // GetDomain answers null for this row, so the array is the way to see that its fields kept
    // their defaults.
    const CQDDomain& r_unused = m_pRules->m_lstDomains[1];
    EXPECT_EQ(r_unused.m_bValid, 0);
    for (int32_t l_nSpell : r_unused.m_lstSpells) {
        EXPECT_EQ(l_nSpell, -1);
    }
    EXPECT_EQ(r_unused.m_nGrantedFeat, 0xFFFF);

    const CQDDomain* l_pWar = m_pRules->GetDomain(2);
    ASSERT_NE(l_pWar, nullptr);
    EXPECT_EQ(l_pWar->m_nDescriptionStrref, 254);
    EXPECT_TRUE(l_pWar->m_cIcon.IsEmpty());
    EXPECT_EQ(l_pWar->m_nGrantedFeat, 5);
    EXPECT_EQ(l_pWar->m_nCastableFeat, 12);
}

TEST_F(RulesLoadTest, RacesKeepSignedAdjustmentsAndTheirDefaultsForEmptyCells)
{
    const CQDRace& r_dwarf = m_pRules->m_lstRaces[0];
    EXPECT_EQ(r_dwarf.GetNameText(), "Dwarf");
    EXPECT_EQ(r_dwarf.GetConverNameLowerText(), "dwarf");
    EXPECT_EQ(r_dwarf.m_nNamePluralStrref, 64609);
    EXPECT_EQ(r_dwarf.GetBiographyText(), "Dwarves keep to the mountains.");
    // The adjustment needs a signed field; an unsigned 8-bit one would turn -2 into 254.
    EXPECT_EQ(r_dwarf.m_nCHAAdjust, -2);
    EXPECT_EQ(r_dwarf.m_nCONAdjust, 2);
    EXPECT_EQ(r_dwarf.m_nFavoredClass, 4);
    EXPECT_EQ(r_dwarf.m_bIsPlayerRace, 1);
    EXPECT_EQ(r_dwarf.m_nEndurance, 1);
    EXPECT_EQ(r_dwarf.m_nAge, 40);
    // The count has to be right before the list is searched; the dwarf's table lists feats 10 and
    // 0 but not 3.
    ASSERT_EQ(r_dwarf.m_nNumberOfRacialFeats, 2);
    EXPECT_EQ(r_dwarf.IsRacialFeat(10), 1);
    EXPECT_EQ(r_dwarf.IsRacialFeat(0), 1);
    EXPECT_EQ(r_dwarf.IsRacialFeat(3), 0);

    const CQDRace& r_elf = m_pRules->m_lstRaces[1];
    EXPECT_EQ(r_elf.m_bIsPlayerRace, 1);  // 2
    EXPECT_EQ(r_elf.m_nDEXAdjust, 2);
    EXPECT_EQ(r_elf.m_nCONAdjust, -2);
    // "****" in "FeatIndex" lists feat 0.
    ASSERT_EQ(r_elf.m_nNumberOfRacialFeats, 2);
    // An empty cell still takes a slot here and reads as 0, unlike an empty requirement in the
    // feat table, which becomes 0xFFFF.
    EXPECT_EQ(r_elf.m_pRacialFeats[0], 0);
    EXPECT_EQ(r_elf.IsRacialFeat(0), 1);

    const CQDRace& r_human = m_pRules->m_lstRaces[7];
    EXPECT_EQ(r_human.m_nBiographyStrref, -1);
    EXPECT_EQ(r_human.GetBiographyText(), "");
    EXPECT_EQ(r_human.m_nFavoredClass, 255);
    EXPECT_EQ(r_human.m_nNumberOfRacialFeats, 0);
    // Without racial feats there is no array at all, so IsRacialFeat must answer from the count
    // and not read through the pointer.
    EXPECT_EQ(r_human.m_pRacialFeats, nullptr);
    EXPECT_EQ(r_human.IsRacialFeat(0), 0);
    EXPECT_EQ(r_human.m_nDefaultAppearance, 6);

    const CQDRace& r_goblin = m_pRules->m_lstRaces[8];
    EXPECT_EQ(r_goblin.m_bIsPlayerRace, 0);
    EXPECT_EQ(r_goblin.m_nSTRAdjust, -2);
    EXPECT_EQ(r_goblin.m_nCHAAdjust, -2);
    EXPECT_EQ(r_goblin.m_nDefaultAppearance, 8) << "the goblin appearance row";
}

// The same record is loaded twice. The failed second load has to drop the two feats of the first,
// or the race would keep the feats of another table.
TEST_F(RulesLoadTest, ARacialFeatTableThatDoesNotLoadGivesAnEmptyList)
{
    CQDRace l_race;
    l_race.LoadFeatTable("qd_race_dwarf");
    EXPECT_EQ(l_race.m_nNumberOfRacialFeats, 2);
    l_race.LoadFeatTable("qd_no_such_table");
    EXPECT_EQ(l_race.m_nNumberOfRacialFeats, 0);
    EXPECT_EQ(l_race.m_pRacialFeats, nullptr);
    EXPECT_EQ(l_race.IsRacialFeat(10), 0);
}

}  // namespace qdrules_load_test
