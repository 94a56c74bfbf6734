// Client items over a small world of their own: a talk table with the base item names, a resource
// manager over the installation's override folder, rules with a base item table set up field by
// field and the item tables the icons read, and models written as text that the engine loads.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "clientworld/qdcitem.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test::items {

// Base items of the fixture (rows of its table).
constexpr uint32_t kGem = 1;    // simple, stacks
constexpr uint32_t kRing = 2;   // simple, never stacks
constexpr uint32_t kHelm = 3;   // layered
constexpr uint32_t kSword = 5;  // three parts
constexpr uint32_t kClaw = 6;   // three parts, a creature weapon
constexpr uint32_t kBlade = 4;  // three parts whose effect hangs on the blade's node
constexpr uint32_t kArmor = 16;
constexpr uint32_t kScroll = 75;
constexpr uint32_t kCloak = 80;
constexpr int kBaseItems = 112;
constexpr int32_t kGemName = 100;
constexpr int32_t kUnidentified = CQDCItem::kUnidentifiedText;

// A model whose top node has a "root" dummy and an "fx_node" dummy below it.
inline std::string ItemModel(const std::string& a_sName)
{
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode dummy root\n parent " + a_sName + "\nendnode\nnode dummy fx_node\n parent " +
           a_sName + "\nendnode\nendmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
}

// The base item table of the fixture, set up field by field.
inline std::unique_ptr<CQDBaseItemArray> FixtureBaseItems()
{
    auto l_pItems = std::make_unique<CQDBaseItemArray>();
    l_pItems->m_nNumBaseItems = kBaseItems;
    l_pItems->m_pBaseItems = std::make_unique<CQDBaseItem[]>(kBaseItems);
    auto l_set = [&l_pItems](uint32_t a_nId, uint8_t a_nType, const char* a_pClass) -> CQDBaseItem& {
        CQDBaseItem& r_item = l_pItems->m_pBaseItems[a_nId];
        r_item.m_nModelType = a_nType;
        std::snprintf(r_item.m_ItemClass, sizeof(r_item.m_ItemClass), "%s", a_pClass);
        r_item.m_cDefaultIcon = CResRef("iit_default");
        r_item.m_nInvSlotWidth = 1;
        r_item.m_nInvSlotHeight = 2;
        r_item.m_nStackSize = 20;
        r_item.m_nName = kGemName;
        r_item.m_InventorySoundType = 1;
        return r_item;
    };
    l_set(kGem, 0, "it_gem");
    l_set(kRing, 0, "it_ring").m_nStackSize = 1;
    l_set(kHelm, 1, "helm");
    l_set(kSword, 2, "wswd").m_nRotateOnGround = 1;
    l_set(kClaw, 2, "wclaw").m_nWeaponWield = 11;
    l_set(kBlade, 2, "wblad");
    l_set(kArmor, 3, "armor");
    l_set(kScroll, 0, "it_scroll");
    l_set(kCloak, 1, "cloak").m_bGenderSpecific = 1;
    return l_pItems;
}

class ItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nLiveObjects = Gob::CountLive();
        ASSERT_TRUE(m_install.MakeDir("override"));
        ASSERT_TRUE(m_install.WriteFile(
            "dialog.tlk", BuildNumberedTalkTable(6000, {{kGemName, "Gem"}, {kUnidentified, "(Unidentified)"}})));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        GameTalkTable = m_pTalk.get();
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        m_pRules->m_pBaseItemArray = FixtureBaseItems();
        SetTable(&CQDTwoDimArrays::m_pIPRP_Spells, "   Label  SpellIndex  Icon\n0 a 10 ****\n1 b 27 is_bless\n");
        SetTable(&CQDTwoDimArrays::m_pCloakModel, "   Label  ICON\n0 a 0\n1 b 1\n2 c 7\n");
        SetTable(&CQDTwoDimArrays::m_pParts_Robe,
                 "   HIDEPELVIS  HIDECHEST  HIDEBELT  HIDESHOR  HIDESHOL\n0 0 0 0 0 0\n1 0 0 0 0 0\n"
                 "2 0 0 0 0 0\n3 0 1 0 0 0\n");
        SetTable(&CQDTwoDimArrays::m_pCAPart,
                 "   Label  MDLNAME\n0 a ****\n1 b ****\n2 c ****\n3 d ****\n4 e ****\n5 f ****\n6 pelvis pelvis\n"
                 "7 chest chest\n8 belt belt\n9 j ****\n10 k ****\n11 l ****\n12 m ****\n13 n ****\n"
                 "14 shor shor\n15 shol shol\n16 q ****\n17 r ****\n18 robe robe\n");
    }
    void TearDown() override
    {
        GameTalkTable = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        m_pTalk.reset();
        EXPECT_EQ(Gob::CountLive(), m_nLiveObjects);
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        SetLumErrorLogPath("LM_ERROR.LOG");
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    void SetTable(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, const std::string& a_sBody)
    {
        // The text of a table after its header line and its (empty) default line.
        const std::string l_sText = "\n\n" + a_sBody;
        auto l_pTable = std::make_unique<C2DA>();
        ASSERT_EQ(l_pTable->Load2DArrayFromText(l_sText.data(), static_cast<uint32_t>(l_sText.size())), 1);
        m_pRules->GetTwoDimArrays()->*a_pTable = std::move(l_pTable);
    }
    // A resource of the override folder (an icon texture is any bytes).
    void WriteResource(const std::string& a_sFile, const std::string& a_sContent = "fixture")
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sFile, a_sContent));
        m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }
    // A model the engine loads and the resource manager knows.
    void WriteModel(const std::string& a_sName)
    {
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", ItemModel(a_sName)));
        WriteResource(a_sName + ".mdl", ItemModel(a_sName));
    }

    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    int32_t m_nLiveObjects = 0;
};

}  // namespace qdv::test::items
