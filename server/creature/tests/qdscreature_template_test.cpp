#include <gtest/gtest.h>

#include <sstream>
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
                   "   LABEL  MODELTYPE  PERSPACE  CREPERSPACE  HITDIST  SIZECATEGORY  PERCEPTIONDIST  WEAPONSCALE\n"
                   "0  Human  P          0.4       0.5          0.3      3             10              1.5\n"
                   "1  Ogre   S          0.9       1.1          0.8      4             2               ****\n");
        std::string l_sRanges = "   Label  PrimaryRange  SecondaryRange\n";
        for (int i = 0; i < 14; ++i) {
            const char* l_pPrimary = i == 10 ? "20" : (i == 13 ? "3" : "1");
            const char* l_pSecondary = i == 10 ? "15" : (i == 13 ? "2.5" : "1");
            l_sRanges += std::to_string(i) + "  R" + std::to_string(i) + "  " + l_pPrimary + "  " + l_pSecondary + "\n";
        }
        WriteTable("ranges", l_sRanges);
        WriteTable("iprp_spells", "   Label  SpellIndex\n0  Heal   32\n1  Sleep  5\n");
        // Rows 7 to 49 (potions) become copies of the one-cell trinket; the rows after them stay.
        std::string l_sItems = m_install.ReadFile("override/baseitems.2da");
        // A row by its number, however wide the table's columns are padded.
        const auto l_row = [&l_sItems](int a_nRow) {
            const std::string l_sHead = "\n" + std::to_string(a_nRow) + " ";
            return l_sItems.find(l_sHead);
        };
        const size_t l_nTrinketRow = l_row(4);
        ASSERT_NE(l_nTrinketRow, std::string::npos);
        const size_t l_nTrinket = l_sItems.find("Trinket", l_nTrinketRow);
        ASSERT_NE(l_nTrinket, std::string::npos);
        const std::string l_sRest = l_sItems.substr(l_nTrinket + 7, l_sItems.find('\n', l_nTrinket) - l_nTrinket - 7);
        const size_t l_nFirstEmpty = l_row(7);
        const size_t l_nAfterPotions = l_row(50);
        ASSERT_NE(l_nFirstEmpty, std::string::npos);
        ASSERT_NE(l_nAfterPotions, std::string::npos);
        std::string l_sPotions;
        for (int i = 7; i <= 49; ++i) {
            l_sPotions += "\n" + std::to_string(i) + "  Potion" + l_sRest;
        }
        l_sItems.replace(l_nFirstEmpty, l_nAfterPotions - l_nFirstEmpty, l_sPotions);
        ASSERT_TRUE(m_install.WriteFile("override/baseitems.2da", l_sItems));
        // Feat rows up to 486 (the guard's special sight), each named but otherwise empty.
        std::string l_sFeats = m_install.ReadFile("override/feat.2da");
        const size_t l_nHeader = l_sFeats.find("LABEL");
        ASSERT_NE(l_nHeader, std::string::npos);
        std::istringstream l_columns(l_sFeats.substr(l_nHeader, l_sFeats.find('\n', l_nHeader) - l_nHeader));
        int l_nColumns = 0;
        for (std::string l_sColumn; l_columns >> l_sColumn;) {
            ++l_nColumns;
        }
        // The shipped table's first fourteen rows (heading lines 0 to 2, rows on lines 3 to 16).
        size_t l_nEnd = 0;
        for (int l_nLine = 0; l_nLine < 3 + 14 && l_nEnd != std::string::npos; ++l_nLine) {
            l_nEnd = l_sFeats.find('\n', l_nEnd);
            l_nEnd = l_nEnd == std::string::npos ? l_nEnd : l_nEnd + 1;
        }
        ASSERT_NE(l_nEnd, std::string::npos);
        l_sFeats.resize(l_nEnd);
        for (int i = 14; i <= 486; ++i) {
            l_sFeats += std::to_string(i) + "  Feat" + std::to_string(i) + "  100";
            for (int c = 2; c < l_nColumns; ++c) {
                l_sFeats += "  ****";
            }
            l_sFeats += "\n";
        }
        ASSERT_TRUE(m_install.WriteFile("override/feat.2da", l_sFeats));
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
        l_gff.WriteFieldBYTE(&l_root, 0, "IsPC");
        l_gff.WriteFieldBYTE(&l_root, a_bGameMaster, "IsDM");
        l_gff.WriteFieldWORD(&l_root, a_nFaction, "FactionID");
        l_gff.WriteFieldBYTE(&l_root, 3, "Race");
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
    EXPECT_FLOAT_EQ(l_pGuard->GetHitDistance(), 0.8f);
    EXPECT_FLOAT_EQ(l_pGuard->m_pPathfindInfo->m_fHeight, 1.0f);  // no HEIGHT column
    EXPECT_EQ(std::string(l_pGuard->GetModelType().CStr()), "S");
    EXPECT_FLOAT_EQ(l_pGuard->m_fWeaponScale, 1.0f);
    EXPECT_EQ(l_pGuard->m_bUpdateStats, 1);
    // Innate race effect, kept from being applied again out of a saved state.
    ASSERT_EQ(l_pGuard->m_lstEffects.num, 1);
    EXPECT_EQ(l_pGuard->m_lstEffects[0]->m_nType, 68);
    EXPECT_EQ(l_pGuard->m_lstEffects[0]->GetInteger(0), 3);
    EXPECT_EQ(l_pGuard->m_lstEffects[0]->m_bSkipOnLoad, 1);
    // A creature of no player that sees less than the combat range takes the short ranges; its
    // special sight (feat 486, 4 units) is cut to them.
    EXPECT_FLOAT_EQ(l_pGuard->m_fSightRangeCombat, 3.0f);
    EXPECT_FLOAT_EQ(l_pGuard->m_fHearingRangeCombat, 2.5f);
    EXPECT_EQ(l_pGuard->m_nSenseFlags & 0x20, 0x20);
    EXPECT_FLOAT_EQ(l_pGuard->m_fSenseRange, 3.0f);

    // The file's game-master mark leaves the live flag alone: the keeper is a game master's.
    CQDSCreature* l_pKeeper = NewCreature();
    l_pKeeper->m_pStats->m_bIsDM = 1;
    ASSERT_EQ(l_pKeeper->LoadFromTemplate(CResRef("keeper"), CTavString()), 1);
    EXPECT_EQ(l_pKeeper->m_pStats->m_bFileIsDM, 1);
    EXPECT_EQ(l_pKeeper->m_nAILevel, 4);
    EXPECT_EQ(l_pKeeper->m_pStats->m_nMovementRate, 8);
    // A faction of its own, the first after the default ones, with the keeper its only member.
    EXPECT_EQ(l_pKeeper->m_pStats->m_nFactionId, 5);
    EXPECT_EQ(l_pKeeper->m_pStats->m_nOriginalFactionId, 5);
    ASSERT_NE(m_factions.GetFaction(5), nullptr);
    EXPECT_EQ(m_factions.GetFaction(5)->GetMembers().num, 1);
    EXPECT_EQ(m_factions.GetFaction(5)->GetMembers()[0], l_pKeeper->m_idSelf);
}

TEST_F(CreatureTemplateTest, ReachComesFromTheWeaponScaledForTheModel)
{
    CQDSCreature* l_pFighter = NewCreature();
    CQDSCreature* l_pTarget = NewCreature();
    l_pTarget->m_pPathfindInfo->m_fHitDistance = 0.3f;
    l_pFighter->m_fPreferredAttackDistance = 1.0f;
    l_pFighter->m_fWeaponScale = 2.0f;
    EXPECT_FLOAT_EQ(l_pFighter->GetMeleeReach(l_pTarget->m_idSelf, 0), 1.3f);  // unarmed: its own reach

    CQDSItem* l_pWeapon = NewItem(0x600, 0);  // longsword, preferred distance 0.5
    l_pFighter->m_pEquippedItems->SetItemIdInSlot(0x10, 0x600);
    l_pFighter->SetModelType(CTavString("P"));  // the weapon scales
    EXPECT_FLOAT_EQ(l_pFighter->GetMeleeReach(QD_OBJECT_INVALID, 0), 1.0f);
    EXPECT_FLOAT_EQ(l_pFighter->GetMeleeReach(QD_OBJECT_INVALID, 1), 1.0f);
    l_pFighter->SetModelType(CTavString("S"));  // it does not
    EXPECT_FLOAT_EQ(l_pFighter->GetMeleeReach(QD_OBJECT_INVALID, 0), 0.5f);
    EXPECT_FLOAT_EQ(l_pFighter->GetMaxAttackRange(l_pTarget->m_idSelf, 0, 0), 0.8f + 1.5f);

    l_pWeapon->m_nBaseItem = 5;  // shortbow
    EXPECT_EQ(l_pFighter->HasRangedWeapon(), 1);
    EXPECT_FLOAT_EQ(l_pFighter->GetMaxAttackRange(l_pTarget->m_idSelf, 0, 0), 40.0f);
    EXPECT_FLOAT_EQ(l_pFighter->GetMaxAttackRange(l_pTarget->m_idSelf, 0, 1), 20.0f);
}

TEST_F(CreatureTemplateTest, ARowWithoutAnAttackDistanceTakesItsWeaponScale)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_cAppearance.m_nAppearanceType = 0;
    l_pCreature->m_fPreferredAttackDistance = 7.0f;
    l_pCreature->LoadAppearanceBody();
    EXPECT_FLOAT_EQ(l_pCreature->m_fWeaponScale, 1.5f);
    EXPECT_FLOAT_EQ(l_pCreature->m_fPreferredAttackDistance, 1.5f);
}

// A body the table has no row for (a blueprint of another rules set, say) takes the defaults of every
// column, and the log says it once for that row however many creatures have it.
TEST_F(CreatureTemplateTest, AnAppearanceWithoutARowTakesTheDefaultsAndIsLoggedOnce)
{
    for (int i = 0; i < 2; ++i) {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_nCreatureSize = 3;
        l_pCreature->m_cAppearance.m_nAppearanceType = 250;
        l_pCreature->LoadAppearanceSpace();
        l_pCreature->LoadAppearanceBody();
        EXPECT_FLOAT_EQ(l_pCreature->GetHitDistance(), 0.5f);
        EXPECT_FLOAT_EQ(l_pCreature->m_fWeaponScale, 1.0f);
        EXPECT_EQ(l_pCreature->m_nCreatureSize, 3);
    }
    const std::string l_sLog = LogText();
    const std::string l_sLine = "Appearance 250 is not a row of the appearance table";
    const size_t l_nFirst = l_sLog.find(l_sLine);
    ASSERT_NE(l_nFirst, std::string::npos);
    EXPECT_EQ(l_sLog.find(l_sLine, l_nFirst + 1), std::string::npos);
}

TEST_F(CreatureTemplateTest, MonkSpeedNeedsNoArmourAndFreeHands)
{
    CQDSCreature* l_pMonk = NewCreature();
    CQDSCreatureStats& r_stats = *l_pMonk->m_pStats;
    r_stats.m_nNumClasses = 1;
    r_stats.m_aClasses[0].m_nClass = 5;
    r_stats.m_aClasses[0].m_nLevel = 7;
    r_stats.m_lstFeats.Add(207);
    l_pMonk->m_fMovementRateFactor = 1.45f;
    EXPECT_FLOAT_EQ(l_pMonk->GetMovementRateFactor(), 1.65f);  // 0.1 per 3 levels, past 1.5

    NewItem(0x610, 2)->m_nArmorValue = 1;
    l_pMonk->m_pEquippedItems->SetItemIdInSlot(0x2, 0x610);
    EXPECT_EQ(l_pMonk->HasMonkSpeed(), 0);
    EXPECT_FLOAT_EQ(l_pMonk->GetMovementRateFactor(), 1.45f);
}

TEST_F(CreatureTemplateTest, MissingBlueprintIsLogged)
{
    CQDSCreature* l_pCreature = NewCreature();
    EXPECT_EQ(l_pCreature->LoadFromTemplate(CResRef("nobody"), CTavString()), 0);
    EXPECT_NE(LogText().find("Creature template nobody doesn't exist."), std::string::npos);
}

// Statistics with one memorized spell in the first entry and one known spell of a sorcerer in the
// second.
class SpellStats : public CQDSCreatureStats {
public:
    explicit SpellStats(CQDSCreature* a_pOwner) : CQDSCreatureStats(a_pOwner) {}
    int32_t GetNumMemorizedSpellSlots(uint8_t a_nEntry, uint8_t a_nLevel) const override
    {
        return a_nEntry == 0 && a_nLevel == 1 ? 2 : 0;
    }
    int GetMemorizedSpellInSlot(uint8_t /*a_nEntry*/, uint8_t /*a_nLevel*/, int32_t a_nSlot, int32_t& r_nSpell,
                                uint8_t& r_nMetaType, uint8_t& r_nDomain) const override
    {
        if (a_nSlot != 1) {
            return 0;  // an empty slot
        }
        r_nSpell = 100;
        r_nMetaType = 2;
        r_nDomain = 1;
        return 1;
    }
    int32_t GetNumKnownSpells(uint8_t a_nEntry, uint8_t a_nLevel) const override
    {
        return a_nEntry == 1 && a_nLevel == 0 ? 1 : 0;
    }
    int32_t GetKnownSpell(uint8_t /*a_nEntry*/, uint8_t /*a_nLevel*/, int32_t /*a_nIndex*/) const override { return 7; }
};

TEST_F(CreatureTemplateTest, PlayerCharacterWithoutQuickBarGetsTheDefaultOne)
{
    CQDSCreature* l_pCreature = NewCreature();
    delete l_pCreature->m_pStats;
    l_pCreature->m_pStats = new SpellStats(l_pCreature);
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    r_stats.m_bIsPC = 1;
    r_stats.m_nNumClasses = 2;
    r_stats.m_aClasses[0].m_nClass = 3;
    r_stats.m_aClasses[1].m_nClass = 9;
    for (uint16_t l_nFeat : {39, 303, 5, 28}) {
        r_stats.m_lstFeats.Add(l_nFeat);
    }
    // Values are set through the added cost, over a longsword's 30 and a dagger's 4.
    const auto l_item = [&](uint32_t a_oidItem, int32_t a_nBase, int32_t a_nAddCost) {
        CQDSItem* l_pItem = NewItem(a_oidItem, a_nBase);
        l_pItem->m_nAddCost = a_nAddCost;
        l_pItem->m_oidPossessor = l_pCreature->m_idSelf;
        EXPECT_EQ(l_pCreature->m_pItemRepository->AddItem(l_pItem, CQDSItemRepository::kAnyCell,
                                                          CQDSItemRepository::kAnyCell, 0),
                  1);
        return l_pItem;
    };
    l_item(0x501, 0, 10);   // longsword
    l_item(0x502, 1, 100);  // dagger, worth more
    l_item(0x503, 5, 1);    // shortbow
    l_item(0x504, 49, 1);   // a potion of another spell
    l_item(0x505, 49, 1);   // one of the spell the bar offers
    l_item(0x506, 49, 1);   // another of them, newer: the inventory lists it first
    for (uint32_t l_oidPotion : {0x504u, 0x505u, 0x506u}) {
        CQDItemProperty l_spell;
        l_spell.m_nPropertyName = 15;
        l_spell.m_nSubType = l_oidPotion == 0x504 ? 1 : 0;
        GetServerItem(l_oidPotion)->AddActiveProperty(l_spell);
    }
    NewItem(0x507, 0)->m_nAddCost = 15;  // worth less than the dagger
    l_pCreature->m_pEquippedItems->SetItemIdInSlot(0x10, 0x507);

    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2")), 1);
    l_pCreature->ReadQuickBar(&l_gff, &l_root);
    ASSERT_NE(l_pCreature->m_pQuickBar, nullptr);
    const CQDSQuickBarButton* l_pBar = l_pCreature->m_pQuickBar.get();
    // Hide (5) and taunt (6) are usable untrained by every class: the two skill buttons lead.
    EXPECT_EQ(l_pBar[0].m_nType, 10);
    EXPECT_EQ(l_pBar[0].m_nParameter, 1);
    EXPECT_EQ(l_pBar[1].m_nType, 10);
    EXPECT_EQ(l_pBar[1].m_nParameter, 0);
    l_pBar += 2;
    const uint32_t l_aItems[] = {0x503, 0x502, 0x506};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l_pBar[i].m_nType, 1) << i;
        EXPECT_EQ(l_pBar[i].m_oidItem, l_aItems[i]) << i;
        EXPECT_EQ(l_pBar[i].m_nParameter, 255 + 255 * 65536) << i;
    }
    const int32_t l_aFeats[] = {303, 39, static_cast<int32_t>(0xfde80005u), static_cast<int32_t>(0xfde90005u), 28};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(l_pBar[3 + i].m_nType, 4) << i;
        EXPECT_EQ(l_pBar[3 + i].m_nParameter, l_aFeats[i]) << i;
    }
    EXPECT_EQ(l_pBar[8].m_nType, 2);
    EXPECT_EQ(l_pBar[8].m_nParameter, 100);
    EXPECT_EQ(l_pBar[8].m_nMetaType, 2);
    EXPECT_EQ(l_pBar[8].m_nDomainLevel, 1);
    EXPECT_EQ(l_pBar[9].m_nType, 2);
    EXPECT_EQ(l_pBar[9].m_nParameter, 7);
    EXPECT_EQ(l_pBar[9].m_nClass, 1);
    EXPECT_EQ(l_pBar[10].m_nType, 0);
}

}  // namespace
}  // namespace qdv::test
