// The skill and feat records as the rules object makes them before the tables fill them: every
// default of the two tables, and the texts of a reference of -1; empty cells keep the defaults.
#include <gtest/gtest.h>

#include "gamerules/qdfeat.h"
#include "gamerules/qdskill.h"
#include "testsupport/rulestest.h"

namespace qdrecords_test {

using qdv::test::RulesTest;

// The records are tested with the data set and its texts installed, so an empty text comes from
// the reference of -1 and not from an installation that has no texts.
class RecordsTest : public RulesTest {
protected:
    void SetUp() override
    {
        // The override replaces the base set-up, so it has to be called by hand. InstallRules must
        // come before MakeRules, because the rules read their tables while they are being made.
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
    }
};

TEST_F(RecordsTest, ANewSkillHasTheTablesDefaultsAndEmptyTexts)
{
    const CQDSkill l_skill;
    EXPECT_EQ(l_skill.m_nNameStrref, -1);
    EXPECT_EQ(l_skill.m_nDescriptionStrref, -1);
    EXPECT_EQ(l_skill.m_sIconName.GetLength(), 0u);
    EXPECT_EQ(l_skill.m_bHostileSkill, 0);
    EXPECT_EQ(l_skill.m_bUntrained, 0);
    EXPECT_EQ(l_skill.m_bArmorCheckPenalty, 0);
    // A skill starts out open to every class, while a new feat has 0 in the field of the same
    // name.
    EXPECT_EQ(l_skill.m_bAllClassesCanUse, 1);
    EXPECT_EQ(l_skill.GetNameText(), "");
    EXPECT_EQ(l_skill.GetDescriptionText(), "");
}

TEST_F(RecordsTest, ANewFeatHasTheTablesDefaultsAndEmptyTexts)
{
    const CQDFeat l_feat;
    EXPECT_EQ(l_feat.m_nNameStrref, -1);
    EXPECT_EQ(l_feat.m_nDescriptionStrref, -1);
    EXPECT_TRUE(l_feat.m_cIcon.IsEmpty());
    EXPECT_EQ(l_feat.m_bGainMultiple, 0);
    EXPECT_EQ(l_feat.m_bAllClassesCanUse, 0);
    EXPECT_EQ(l_feat.m_bTargetSelf, 0);
    EXPECT_EQ(l_feat.m_bHostileFeat, 0);
    // The braced list takes a single element type, so these fields must share one; changing the
    // type of one field alone stops the loop from compiling.
    for (uint8_t l_nMinimum : {l_feat.m_nMinAttackBonus, l_feat.m_nMinSTR, l_feat.m_nMinDEX, l_feat.m_nMinINT,
                               l_feat.m_nMinWIS, l_feat.m_nMinCON, l_feat.m_nMinCHA, l_feat.m_nMinSpellLevel,
                               l_feat.m_nMinLevel, l_feat.m_nMaxLevel, l_feat.m_nMinFortSave, l_feat.m_nUsesPerDay}) {
        EXPECT_EQ(l_nMinimum, 0);
    }
    // The ids are unsigned 16-bit numbers, so an unset one reads as 65535. The cast turns it back
    // into -1; without it the comparison would fail.
    EXPECT_EQ(static_cast<int16_t>(l_feat.m_nRequiredFeats[0]), -1);
    EXPECT_EQ(static_cast<int16_t>(l_feat.m_nRequiredFeats[1]), -1);
    for (uint16_t l_nOr : l_feat.m_lstOrPrereqFeats) {
        EXPECT_EQ(static_cast<int16_t>(l_nOr), -1);
    }
    EXPECT_EQ(static_cast<int16_t>(l_feat.m_nRequiredSkill), -1);
    EXPECT_EQ(l_feat.m_nMinRequiredSkillRank, 0);
    EXPECT_EQ(static_cast<int16_t>(l_feat.m_nRequiredSkill2), -1);
    EXPECT_EQ(l_feat.m_nMinRequiredSkillRank2, 0);
    EXPECT_EQ(l_feat.m_nSuccessor, -1);
    // Here the unset value is 255 instead of -1, so a test for a negative number would not find
    // it.
    EXPECT_EQ(l_feat.m_nMasterFeat, 255);
    EXPECT_EQ(l_feat.m_nMinLevelClass, 255);
    EXPECT_EQ(l_feat.m_nSpellId, -1);
    EXPECT_EQ(l_feat.m_bValid, 1);
    EXPECT_EQ(l_feat.m_bRequiresEpic, 0);
    EXPECT_EQ(l_feat.m_bReqAction, 1);
    EXPECT_EQ(l_feat.GetNameText(), "");
    EXPECT_EQ(l_feat.GetDescriptionText(), "");
}

// Tables whose cells are empty: the loader leaves the records' defaults.
class EmptyCellsTest : public RulesTest {};

// A loader that stored 0 for an empty cell would give a name reference of 0 instead of -1 and
// close the skill to classes that may use it by default.
TEST_F(EmptyCellsTest, KeepTheRecordsDefaults)
{
    WriteTable("skills",
               "   Label Name Description Icon Untrained KeyAbility ArmorCheckPenalty AllClassesCanUse "
               "Category MaxCR HostileSkill\n"
               "0  Blank **** **** **** **** **** **** **** 1 1 ****\n");
    // The name cell needs a value, because a feat row with an empty one is invalid and GetFeat
    // would answer null for it.
    WriteTable("feat", "   LABEL FEAT DESCRIPTION ICON\n0 Bare 100 **** ****\n");
    // The tables named here are left out of the installed data set, so the two written above are
    // the ones that get read.
    InstallRules({"skills", "feat"});
    const CQDRules& r_rules = MakeRules();
    // The test must stop here when no row was made, since the next line takes a reference to
    // record 0.
    ASSERT_EQ(r_rules.m_nNumSkills, 1);
    const CQDSkill& r_skill = r_rules.m_lstSkills[0];
    EXPECT_EQ(r_skill.m_nNameStrref, -1);
    EXPECT_EQ(r_skill.m_nDescriptionStrref, -1);
    EXPECT_EQ(r_skill.m_nKeyAbility, 0);
    EXPECT_EQ(r_skill.m_bUntrained, 0);
    EXPECT_EQ(r_skill.m_bArmorCheckPenalty, 0);
    EXPECT_EQ(r_skill.m_bHostileSkill, 0);
    EXPECT_EQ(r_skill.m_bAllClassesCanUse, 1) << "no class restriction unless the table names one";
    EXPECT_EQ(r_skill.GetNameText(), "");
    EXPECT_EQ(r_skill.GetDescriptionText(), "");
    const CQDFeat* l_pFeat = r_rules.GetFeat(0);
    ASSERT_NE(l_pFeat, nullptr);
    EXPECT_EQ(l_pFeat->m_nDescriptionStrref, -1);
    EXPECT_EQ(l_pFeat->GetDescriptionText(), "");
    EXPECT_TRUE(l_pFeat->m_cIcon.IsEmpty());
}

}  // namespace qdrecords_test
