// From the editor to the game: demo blueprints read by the editor's item and store classes,
// changed, saved, and loaded by the server's own loaders, which must see what the editor wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "qddemobuild/gfftext.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtcreaturelistfiles.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtstores.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsstore.h"
#include "tavbase/resgff.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/scriptedprompter.h"

namespace {

std::string DemoFile(const std::string& a_sName)
{
    std::ifstream l_file(std::string(QDV_SOURCE_DIR) + "/data/demo/module/" + a_sName, std::ios::binary);
    std::stringstream l_text;
    l_text << l_file.rdbuf();
    return l_text.str();
}

// The demo text resource as a GFF of the file type, through the demo builder's reader.
std::vector<uint8_t> DemoGff(const std::string& a_sName, const char* a_pFileType)
{
    qdv::demobuild::GffTextNode l_root;
    std::string l_sError;
    // Shared field files ("+ npc.part") are read from the same folder.
    const qdv::demobuild::GffIncludeReader l_include = [](const std::string& a_sPart, std::string& r_sText,
                                                          std::string& r_sShownName) {
        r_sText = DemoFile(a_sPart);
        r_sShownName = a_sPart;
        return !r_sText.empty();
    };
    EXPECT_TRUE(qdv::demobuild::ParseGffText(DemoFile(a_sName), a_sName, l_include, l_root, l_sError)) << l_sError;
    CResGFF l_gff;
    EXPECT_TRUE(qdv::demobuild::WriteGffTree(l_root, a_pFileType, l_gff, l_sError)) << l_sError;
    std::vector<uint8_t> l_bytes;
    EXPECT_TRUE(l_gff.SaveToBuffer(l_bytes));
    return l_bytes;
}

class ToolsetItemServerRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetToolsetBaseItems(m_world.m_pRules->m_pBaseItemArray.get());
        // Item properties reach an item as effects, which the effect list handler applies.
        auto* l_pHandler = new CQDSEffectListHandler;
        l_pHandler->InitializeEffects();
        m_world.m_pMaster->SetEffectListHandler(l_pHandler);
        // Goods are registered objects, as every object of a running module.
        m_world.m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_world.m_install.MakeDir("override");
    }
    void TearDown() override
    {
        SetToolsetBaseItems(nullptr);
        m_world.DropObjects();
    }
    // Writes the bytes as a resource of the override folder, where the server's loaders find it.
    void Install(const std::string& a_sFile, const std::vector<uint8_t>& a_bytes)
    {
        ASSERT_TRUE(m_world.m_install.WriteFile("override/" + a_sFile, std::string(a_bytes.begin(), a_bytes.end())));
        m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }
    std::string OverridePath(const std::string& a_sFile) { return m_world.m_install.Path("override/" + a_sFile); }

    // Every property type is allowed on every base item, so that the server keeps what it reads.
    qdv::test::FuzzServerWorld m_world{[](qdv::test::TempInstall& r_install) {
        std::string l_sTable = "2DA V2.0\n\n  ";
        for (int c = 0; c < 32; ++c) {
            l_sTable += " C" + std::to_string(c);
        }
        l_sTable += "\n";
        for (int r = 0; r < 100; ++r) {
            l_sTable += std::to_string(r);
            for (int c = 0; c < 32; ++c) {
                l_sTable += " 1";
            }
            l_sTable += "\n";
        }
        r_install.WriteFile("override/itemprops.2da", l_sTable);
        // The rules data gives its appearances no size, and a creature without one wields no
        // weapon: here every appearance is of medium size (3).
        std::istringstream l_appearance(qdv::test::RulesDataText("appearance.2da"));
        std::string l_sSized;
        int l_nLine = 0;
        for (std::string l_sLine; std::getline(l_appearance, l_sLine); ++l_nLine) {
            l_sSized += l_sLine + (l_nLine == 2 ? "  SIZECATEGORY" : l_nLine > 2 && !l_sLine.empty() ? "  3" : "") + "\n";
        }
        r_install.WriteFile("override/appearance.2da", l_sSized);
    }};
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ToolsetItemServerRoundTrip, AnEditedSwordLoadsInTheServerAsWritten)
{
    const std::vector<uint8_t> l_bytes = DemoGff("demo_sword.uti", "UTI ");
    CResGFF l_gff;
    ASSERT_TRUE(l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())));
    TQDItemTemplate l_sword;
    l_sword.ReadGFF(&l_gff);
    const size_t l_nBefore = l_sword.m_lProperties.size();
    QDItemPropertyDef l_property;
    l_property.PropertyName = 6;  // an enhancement bonus
    l_property.CostTable = 2;
    l_property.CostValue = 1;
    l_sword.AddProperty(l_property);
    if (l_sword.m_pParts != nullptr) {
        for (int32_t i = 0; i < l_sword.m_nPartCount; ++i) {
            l_sword.m_pParts[i] = static_cast<uint8_t>(i + 2);
        }
    }
    ASSERT_NE(l_sword.Save(CTavString(OverridePath("demo_sword.uti").c_str())), 0);
    m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");

    CQDSItem l_loaded(QD_OBJECT_INVALID);
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString("demo_sword"), CTavString()), 1);
    EXPECT_EQ(l_loaded.m_nBaseItem, l_sword.BaseItem);
    EXPECT_EQ(static_cast<size_t>(l_loaded.GetPassivePropertyCount() + l_loaded.GetActivePropertyCount()),
              l_nBefore + 1);
    bool l_bFound = false;
    for (int32_t i = 0; i < l_loaded.GetPassivePropertyCount(); ++i) {
        const CQDItemProperty* l_pProperty = l_loaded.GetPassiveProperty(i);
        l_bFound = l_bFound || (l_pProperty->m_nPropertyName == 6 && l_pProperty->m_nCostValue == 1);
    }
    EXPECT_TRUE(l_bFound) << "the new property";
    int32_t l_nParts = 0;
    int32_t l_nColors = 0;
    l_sword.GetPartAndColorCounts(l_nParts, l_nColors);
    for (int32_t i = 0; i < l_nParts && i < CQDSItem::kModelParts && l_sword.m_nModelType != 3; ++i) {
        EXPECT_EQ(l_loaded.m_nModelPart[i], l_sword.m_pParts[i]) << i;
    }
    for (int32_t i = 0; i < l_nColors; ++i) {
        EXPECT_EQ(l_loaded.m_nLayeredTextureColors[i], l_sword.m_pColors[i]) << i;
    }
}

TEST_F(ToolsetItemServerRoundTrip, AStoreWithANewMarkUpAndAnInfiniteSwordLoadsInTheServer)
{
    Install("demo_sword.uti", DemoGff("demo_sword.uti", "UTI "));
    Install("demo_charm.uti", DemoGff("demo_charm.uti", "UTI "));
    const std::vector<uint8_t> l_bytes = DemoGff("demo_store.utm", "UTM ");
    CResGFF l_gff;
    ASSERT_TRUE(l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())));
    TQDStoreTemplate l_store;
    l_store.ReadGFF(&l_gff);
    l_store.m_nResType = 2051;
    l_store.MarkUp = 140;
    auto l_pSword = std::make_unique<CResRef>("demo_sword");
    TQDContainer& r_weapons = *l_store.m_pStocks[TQDStore::kWeapons];
    ASSERT_TRUE(r_weapons.AddItemTemplate(l_pSword));
    r_weapons.m_lItems->back()->m_nFlags = QDInventoryObjectRef::kInfinite;
    ASSERT_NE(l_store.Save(CTavString(OverridePath("demo_store.utm").c_str())), 0);
    m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");

    auto* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
    CQDSStore& l_loaded = *l_pStore;
    ASSERT_EQ(l_loaded.LoadFromTemplate(CTavString("demo_store"), CTavString()), 1);
    EXPECT_EQ(l_loaded.m_nMarkUp, 140);
    bool l_bSword = false;
    for (const auto& l_pPage : l_loaded.m_aPages) {
        for (int32_t i = 0; l_pPage != nullptr && i < l_pPage->GetItemCount(); ++i) {
            const CQDSItem* l_pItem = l_pPage->GetItemAtPos(i);
            if (l_pItem != nullptr && l_pItem->m_sTemplateResRef == CTavString("demo_sword")) {
                l_bSword = true;
                EXPECT_EQ(l_pPage.get(), l_loaded.m_aPages[CQDSStore::GetItemPage(const_cast<CQDSItem*>(l_pItem))].get());
                EXPECT_EQ(l_pItem->m_bInfinite, 1);
            }
        }
    }
    EXPECT_TRUE(l_bSword);
}

}  // namespace

namespace {

// The demo goblin read by the editor, given feats, a skill rank and an equipped item and saved,
// loads in the server's creature loader with its class, feats, skills, abilities and equipment.
TEST_F(ToolsetItemServerRoundTrip, AnEditedGoblinLoadsInTheServerAsWritten)
{
    Install("demo_sword.uti", DemoGff("demo_sword.uti", "UTI "));
    const std::vector<uint8_t> l_bytes = DemoGff("demo_goblin.utc", "UTC ");
    CResGFF l_gff;
    ASSERT_TRUE(l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())));
    TQDCreatureTemplate l_goblin;
    l_goblin.ReadGFF(&l_gff);
    ASSERT_EQ(l_goblin.GetClass(0).m_nClassId, 4);
    l_goblin.m_lFeats.push_back(std::make_unique<uint16_t>(3));  // Dodge
    l_goblin.m_lFeats.push_back(std::make_unique<uint16_t>(5));  // Power Attack
    // The server equips a weapon only on a creature proficient with it: the goblin learns the
    // sword's proficiency feat as well when its base item asks one (the shipped longsword asks
    // none).
    const CQDBaseItem* l_pSwordBase = m_world.m_pRules->m_pBaseItemArray->GetBaseItem(0);
    ASSERT_NE(l_pSwordBase, nullptr);
    const uint16_t l_nProficiency = l_pSwordBase->m_nRequiredFeatCount > 0 ? l_pSwordBase->m_pRequiredFeats[0] : 5;
    if (l_nProficiency != 5) {
        l_goblin.m_lFeats.push_back(std::make_unique<uint16_t>(l_nProficiency));
    }
    // The demo file has no skill list, which reads as an empty one; the property sheet gives the
    // creature its full list before ranks are set.
    l_goblin.m_lSkills.assign(static_cast<size_t>(SkillCount), 0);
    l_goblin.SetSkillRank(1, 3);
    auto l_pSword = std::make_unique<QDInventoryObjectRef>();
    l_pSword->m_pResRef = std::make_unique<CResRef>("demo_sword");
    (*l_goblin.m_lEquipped)[4] = std::move(l_pSword);
    ASSERT_NE(l_goblin.Save(CTavString(OverridePath("demo_goblin.utc").c_str())), 0);
    m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");

    CQDSCreature* l_pLoaded = new CQDSCreature(QD_OBJECT_INVALID, 0);
    std::unique_ptr<CQDSCreature> l_owner(l_pLoaded);
    ASSERT_EQ(l_pLoaded->LoadFromTemplate(CResRef("demo_goblin"), CTavString()), 1);
    CQDSCreatureStats* l_pStats = l_pLoaded->GetCreatureStats();
    ASSERT_EQ(l_pStats->GetNumClasses(), 1);
    EXPECT_EQ(l_pStats->GetClass(0), 4);
    EXPECT_EQ(l_pStats->GetClassLevel(0, 0), 1);
    EXPECT_TRUE(l_pStats->HasFeat(3));
    EXPECT_TRUE(l_pStats->HasFeat(l_nProficiency));
    EXPECT_EQ(l_pStats->GetSkillRank(1, nullptr, 1), 3);
    ASSERT_NE(l_pLoaded->m_pEquippedItems, nullptr);
    CQDSItem* l_pWielded = l_pLoaded->m_pEquippedItems->GetItemInSlot(1u << 4);
    ASSERT_NE(l_pWielded, nullptr) << "the sword is in the right hand";
    EXPECT_STREQ(l_pWielded->m_sTemplateResRef.CStr(), "demo_sword");
    // The base scores, before the race's adjustments.
    EXPECT_EQ(l_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilitySTR], l_goblin.Str);
    EXPECT_EQ(l_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityINT], l_goblin.Int);
    EXPECT_EQ(l_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityCHA], l_goblin.Cha);
}

// A creature levelled by the rules' packages (three fighter and two wizard levels) and saved as a
// blueprint loads in the server with those classes, feats, skills and spells.
class ClassLevelsServerRoundTrip : public ToolsetItemServerRoundTrip {};

TEST_F(ClassLevelsServerRoundTrip, ALevelledCreatureLoadsInTheServerWithItsClasses)
{
    RebuildTwoDimArrays(nullptr);
    TQDCreatureTemplate l_creature;
    l_creature.m_lSkills.assign(static_cast<size_t>(SkillCount), 0);
    l_creature.Int = 14;
    l_creature.StartingPackage = 255;
    float l_fHitPoints = 0.0f;
    {
        TCreatureListFiles l_rules(&l_creature, nullptr);
        const CTavString l_sFighter = l_rules.m_slClassNames.Text(l_rules.m_slClassLabels.IndexOf(CTavString("Fighter")));
        const CTavString l_sWizard = l_rules.m_slClassNames.Text(l_rules.m_slClassLabels.IndexOf(CTavString("Wizard")));
        ASSERT_FALSE(l_sFighter.IsEmpty());
        ASSERT_FALSE(l_sWizard.IsEmpty());
        ASSERT_EQ(l_rules.AddClassLevels(l_sFighter, 3, l_fHitPoints, 1), 0) << l_rules.GetMessages().CStr();
        ASSERT_EQ(l_rules.AddClassLevels(l_sWizard, 2, l_fHitPoints, 2), 0) << l_rules.GetMessages().CStr();
    }
    DestroyTwoDimArrays();
    l_creature.HitPoints = static_cast<int16_t>(l_fHitPoints);
    l_creature.CurrentHitPoints = l_creature.HitPoints;
    ASSERT_FALSE(l_creature.m_lFeats.empty());
    int32_t l_nSpells = 0;
    for (int32_t l_nLevel = 0; l_nLevel < 10; ++l_nLevel) {
        l_nSpells += static_cast<int32_t>(l_creature.GetClass(1).m_aSpells[l_nLevel].size());
    }
    ASSERT_GT(l_nSpells, 0) << "the wizard package gives spells";
    l_creature.TemplateResRef = "qd_levelled";
    ASSERT_NE(l_creature.Save(CTavString(OverridePath("qd_levelled.utc").c_str())), 0);
    m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");

    CQDSCreature* l_pLoaded = new CQDSCreature(QD_OBJECT_INVALID, 0);
    std::unique_ptr<CQDSCreature> l_owner(l_pLoaded);
    ASSERT_EQ(l_pLoaded->LoadFromTemplate(CResRef("qd_levelled"), CTavString()), 1);
    CQDSCreatureStats* l_pStats = l_pLoaded->GetCreatureStats();
    ASSERT_EQ(l_pStats->GetNumClasses(), 2);
    for (uint8_t l_nEntry = 0; l_nEntry < 2; ++l_nEntry) {
        const TQDClass& l_class = l_creature.GetClass(l_nEntry);
        EXPECT_EQ(l_pStats->GetClass(l_nEntry), l_class.m_nClassId);
        EXPECT_EQ(l_pStats->GetClassLevel(l_nEntry, 0), l_class.m_nLevel);
    }
    for (const auto& l_pFeat : l_creature.m_lFeats) {
        EXPECT_TRUE(l_pStats->HasFeat(*l_pFeat)) << *l_pFeat;
    }
    for (int32_t l_nSkill = 0; l_nSkill < SkillCount; ++l_nSkill) {
        EXPECT_EQ(l_pStats->GetSkillRank(static_cast<uint8_t>(l_nSkill), nullptr, 1), l_creature.GetSkillRank(l_nSkill))
            << l_nSkill;
    }
    const TQDClass& l_wizard = l_creature.GetClass(1);
    for (uint8_t l_nLevel = 0; l_nLevel < 10; ++l_nLevel) {
        const auto& l_spells = l_wizard.m_aSpells[l_nLevel];
        ASSERT_EQ(l_pStats->GetNumMemorizedSpellSlots(1, l_nLevel) >= static_cast<int32_t>(l_spells.size()), true)
            << static_cast<int>(l_nLevel);
        for (size_t i = 0; i < l_spells.size(); ++i) {
            int32_t l_nSpell = -1;
            uint8_t l_nMeta = 0;
            uint8_t l_nDomain = 0;
            ASSERT_EQ(l_pStats->GetMemorizedSpellInSlot(1, l_nLevel, static_cast<int32_t>(i), l_nSpell, l_nMeta,
                                                        l_nDomain),
                      1);
            EXPECT_EQ(l_nSpell, l_spells[i]->m_nSpellId);
        }
    }
}

}  // namespace
