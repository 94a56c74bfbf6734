#include <gtest/gtest.h>

#include <string>

#include "creaturefixture.h"

namespace qdv::test {
namespace {

// The rules data set with an appearance and a ranges table of the test's own, and creature
// blueprints in the override folder.
class CreatureTemplateTest : public CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        WriteTable("appearance",
                   "   LABEL  MODELTYPE  PERSPACE  CREPERSPACE  HITDIST  SIZECATEGORY\n"
                   "0  Human  P          0.4       0.5          0.3      3\n"
                   "1  Ogre   S          0.9       1.1          0.8      4\n");
        std::string l_sRanges = "   Label  PrimaryRange  SecondaryRange\n";
        for (int i = 0; i < 14; ++i) {
            const char* l_pPrimary = i == 10 ? "20" : (i == 13 ? "3" : "1");
            const char* l_pSecondary = i == 10 ? "15" : (i == 13 ? "2.5" : "1");
            l_sRanges += std::to_string(i) + "  R" + std::to_string(i) + "  " + l_pPrimary + "  " + l_pSecondary + "\n";
        }
        WriteTable("ranges", l_sRanges);
        WriteBlueprint("guard", 0, 3, 486);
        WriteBlueprint("keeper", 1, 9, 0);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
    }

    void WriteBlueprint(const char* a_pName, uint8_t a_bGameMaster, uint16_t a_nFaction, uint16_t a_nFeat)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTC "), CTavString("V3.2")), 1);
        l_gff.WriteFieldBYTE(&l_root, a_bGameMaster, "IsDM");
        l_gff.WriteFieldWORD(&l_root, a_nFaction, "FactionID");
        l_gff.WriteFieldBYTE(&l_root, 5, "Race");
        l_gff.WriteFieldWORD(&l_root, 1, "Appearance_Type");
        l_gff.WriteFieldSHORT(&l_root, 12, "CurrentHitPoints");
        l_gff.WriteFieldCResRef(&l_root, CResRef("guard_death"), "ScriptDeath");
        CResGFFListRef l_feats;
        l_gff.AddList(&l_feats, &l_root, "FeatList");
        if (a_nFeat != 0) {
            CResGFFStructRef l_feat;
            l_gff.AddListElement(&l_feat, &l_feats, 1);
            l_gff.WriteFieldWORD(&l_feat, a_nFeat, "Feat");
        }
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path(std::string("override/") + a_pName + ".utc").c_str())),
                  1);
    }
};

TEST_F(CreatureTemplateTest, BlueprintGivesTheDefaultsAndTheFinishingStep)
{
    CQDSCreature* l_pGuard = NewCreature();
    ASSERT_EQ(l_pGuard->LoadFromTemplate(CResRef("guard"), CTavString("Gate Guard!")), 1);
    EXPECT_EQ(std::string(l_pGuard->m_sTemplateResRef.CStr()), "guard");
    EXPECT_EQ(std::string(l_pGuard->m_sTag.CStr()), "GateGuard");
    EXPECT_EQ(std::string(l_pGuard->m_sScripts[10].CStr()), "guard_death");
    EXPECT_EQ(std::string(l_pGuard->m_sScripts[0].CStr()), "default");
    EXPECT_EQ(l_pGuard->m_nCreatureSize, 4);  // from the appearance row
    EXPECT_EQ(l_pGuard->m_pStats->m_nFactionId, 3);
    EXPECT_EQ(l_pGuard->m_pStats->m_nOriginalFactionId, 3);
    EXPECT_EQ(l_pGuard->m_nAILevel, 0);
    EXPECT_FLOAT_EQ(l_pGuard->GetPersonalSpace(), 0.9f);
    EXPECT_FLOAT_EQ(l_pGuard->GetCreaturePersonalSpace(), 1.1f);
    // Innate race effect, kept from being applied again out of a saved state.
    ASSERT_EQ(l_pGuard->m_lstEffects.num, 1);
    EXPECT_EQ(l_pGuard->m_lstEffects[0]->m_nType, 68);
    EXPECT_EQ(l_pGuard->m_lstEffects[0]->GetInteger(0), 5);
    EXPECT_EQ(l_pGuard->m_lstEffects[0]->m_bSkipOnLoad, 1);
    // A creature of no player that sees less than the combat range takes the short ranges; its
    // special sight (feat 486, 4 units) is cut to them.
    EXPECT_FLOAT_EQ(l_pGuard->m_fSightRangeCombat, 3.0f);
    EXPECT_FLOAT_EQ(l_pGuard->m_fHearingRangeCombat, 2.5f);
    EXPECT_EQ(l_pGuard->m_nSenseFlags & 0x20, 0x20);
    EXPECT_FLOAT_EQ(l_pGuard->m_fSenseRange, 3.0f);

    CQDSCreature* l_pKeeper = NewCreature();
    ASSERT_EQ(l_pKeeper->LoadFromTemplate(CResRef("keeper"), CTavString()), 1);
    EXPECT_EQ(l_pKeeper->m_nAILevel, 4);
    EXPECT_EQ(l_pKeeper->m_pStats->m_nMovementRate, 8);
    EXPECT_EQ(l_pKeeper->m_pStats->m_nFactionId, 10);  // a faction of its own
}

TEST_F(CreatureTemplateTest, MissingBlueprintIsLogged)
{
    CQDSCreature* l_pCreature = NewCreature();
    EXPECT_EQ(l_pCreature->LoadFromTemplate(CResRef("nobody"), CTavString()), 0);
    EXPECT_NE(LogText().find("Creature template nobody doesn't exist."), std::string::npos);
}

TEST_F(CreatureTemplateTest, PlayerCharacterWithoutQuickBarGetsTheDefaultOne)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_bIsPC = 1;
    for (uint16_t l_nFeat : {39, 303, 5, 28}) {
        r_stats.m_lstFeats.Add(l_nFeat);
    }
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2")), 1);
    l_pCreature->ReadQuickBar(&l_gff, &l_root);
    ASSERT_NE(l_pCreature->m_pQuickBar, nullptr);
    const CQDSQuickBarButton* l_pBar = l_pCreature->m_pQuickBar.get();
    const int32_t l_aExpected[] = {303, 39, static_cast<int32_t>(0xfde80005u), static_cast<int32_t>(0xfde90005u), 28};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(l_pBar[i].m_nType, 4) << i;
        EXPECT_EQ(l_pBar[i].m_nParameter, l_aExpected[i]) << i;
    }
    EXPECT_EQ(l_pBar[5].m_nType, 0);
}

}  // namespace
}  // namespace qdv::test
