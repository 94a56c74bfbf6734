#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "creaturefixture.h"
#include "serverworld/qdsbarter.h"

namespace qdv::test {
namespace {

constexpr uint32_t kCreatureId = 0x100;
constexpr uint32_t kSword = 0x200;
constexpr uint32_t kArmour = 0x201;
constexpr uint32_t kPotion = 0x202;
constexpr uint32_t kGem = 0x203;
constexpr uint32_t kHenchman = 0x300;
constexpr uint32_t kSummon = 0x301;
constexpr uint32_t kDominatedForm = 0x302;

// Items are real ones of the rules' data set: 0 longsword, 2 armour, 4 trinket (one cell).
class CreatureFileTest : public CreatureTest {
protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        InstallRules();
        MakeRules();
    }

    // An item worth its base value plus a_nAddCost, held by the possessor.
    CQDSItem* Item(uint32_t a_oidItem, int32_t a_nBase, int32_t a_nAddCost, uint32_t a_oidPossessor)
    {
        CQDSItem* l_pItem = NewItem(a_oidItem, a_nBase);
        l_pItem->m_nAddCost = a_nAddCost;
        l_pItem->m_oidPossessor = a_oidPossessor;
        return l_pItem;
    }

    static void SetAbilitiesToTen(CQDSCreatureStats& r_stats)
    {
        r_stats.SetSTRBase(10);
        r_stats.SetDEXBase(10);
        r_stats.SetCONBase(10, 0);
        r_stats.SetINTBase(10);
        r_stats.SetWISBase(10);
        r_stats.SetCHABase(10);
    }

    // A creature with a value in every field of its file.
    CQDSCreature* Rich()
    {
        CQDSCreature* l_pCreature = NewCreature(kCreatureId);
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        r_stats.m_bIsPC = 0;
        r_stats.m_nFactionId = 3;
        r_stats.m_nGender = 1;
        r_stats.m_cConversation = CResRef("chat");
        r_stats.m_lstFeats.Add(13);
        // Martial weapons, which the longsword (base item 0) needs in a hand.
        r_stats.m_lstFeats.Add(8);
        r_stats.m_nNumClasses = 1;
        r_stats.m_aClasses[0].m_nClass = 4;
        r_stats.m_aClasses[0].m_nLevel = 6;
        // Abilities of 10 add nothing, so hit points and saves read back as written.
        SetAbilitiesToTen(r_stats);
        l_pCreature->m_nBaseMaxHitPoints = 40;
        l_pCreature->m_nCurrentHitPoints = 30;
        l_pCreature->m_cAppearance.m_nAppearanceType = 6;
        l_pCreature->m_sDisplayName = "Brakk";
        l_pCreature->SetActivity(CQDSCreature::ACTIVITY_DETECT, 1);
        // The size its body's appearance row gives: loading the body takes the size from there.
        l_pCreature->m_nCreatureSize = 3;
        l_pCreature->m_bDestroyable = 0;
        l_pCreature->m_bImmortal = 1;
        l_pCreature->m_bLootable = 1;
        // A lootable creature reads back dead-selectable and not raiseable.
        l_pCreature->m_bDeadSelectable = 1;
        l_pCreature->m_bRaiseable = 0;
        l_pCreature->m_oidBodyBag = 0x77;
        l_pCreature->m_nDecayTime = 7777;
        l_pCreature->m_sTemplateResRef = "orc_chief";
        l_pCreature->m_nAILevel = 2;
        l_pCreature->m_bAILevelSet = 1;
        l_pCreature->SetScript(3, CTavString("on_hit"));
        l_pCreature->m_oidArea = 0x700;
        l_pCreature->m_oidOpenSitObject = 0x44;
        l_pCreature->m_bSpawnScriptFired = 1;
        l_pCreature->m_bListening = 1;
        l_pCreature->SetPosition(4.5f, 6.25f, 1.0f, 1);
        l_pCreature->SetOrientation(0.0f, 1.0f, 0.0f);
        l_pCreature->m_nAnimationDay = 12;
        l_pCreature->m_nAnimationTime = 3456;
        l_pCreature->m_oidEncounter = 0x66;
        l_pCreature->SetPerceptionEntry(0x55, 0x10);

        l_pCreature->m_pEquippedItems->EquipItem(0x10, Item(kSword, 0, 50, kCreatureId));
        l_pCreature->m_pEquippedItems->EquipItem(0x2, Item(kArmour, 2, 80, kCreatureId));
        CQDSItem* l_pPotion = Item(kPotion, 4, 5, kCreatureId);
        EXPECT_EQ(l_pCreature->m_pItemRepository->AddItem(l_pPotion, 1, 2, 0), 1);
        CQDSItem* l_pGem = Item(kGem, 4, 9, kCreatureId);
        EXPECT_EQ(l_pCreature->m_pItemRepository->AddItem(l_pGem, 0, 0, 0), 1);

        CQDSCreature* l_pHenchman = NewCreature(kHenchman);
        l_pHenchman->m_pStats->m_bIsPC = 0;
        // Associates stand in their master's faction: reading them back makes them join it again.
        l_pHenchman->m_pStats->m_nFactionId = 3;
        l_pHenchman->m_pStats->m_nOriginalFactionId = 3;
        l_pHenchman->m_nLastAssociateCommand = 5;
        SetAbilitiesToTen(*l_pHenchman->m_pStats);
        CQDSCreature* l_pSummon = NewCreature(kSummon);
        l_pSummon->m_pStats->m_bIsPC = 0;
        l_pSummon->m_pStats->m_nFactionId = 3;
        l_pSummon->m_pStats->m_nOriginalFactionId = 3;
        SetAbilitiesToTen(*l_pSummon->m_pStats);
        // The associates' size is their body's (appearance row 0, medium), which loading them sets.
        l_pHenchman->m_nCreatureSize = 3;
        l_pSummon->m_nCreatureSize = 3;
        l_pCreature->AddAssociate(kHenchman, 1);
        l_pHenchman->AddAssociate(kSummon, 4);
        CQDSCreature* l_pForm = NewCreature(kDominatedForm);
        l_pCreature->AddAssociate(kDominatedForm, 7);
        (void)l_pForm;

        l_pCreature->CreateQuickBar();
        l_pCreature->SetQuickBarItem(0, kSword, 3 + 65536, kPotion);
        l_pCreature->SetQuickBarSpell(1, 0, 77, 2, 1);
        l_pCreature->SetQuickBarTypeAndParam(2, 4, 28);
        l_pCreature->SetQuickBarResRefButton(3, 12, CResRef("emote"), CTavString("Wave"));
        l_pCreature->SetQuickBarCommand(4, CTavString("Hail"), CTavString("/say hail"));
        l_pCreature->SetQuickBarAssociate(5, 6, 1, kHenchman);
        l_pCreature->SetQuickBarType44(6, 9, 2);

        const uint32_t l_aAreas[] = {0x10, 0x11};
        l_pCreature->PrepareExploredMaps(l_aAreas, 2);
        l_pCreature->m_lstExploredBlocks[1][5] = 0x81;

        CQDSPersonalReputation l_entry;
        l_entry.m_oidObject = 0x88;
        l_entry.m_nAmount = -40;
        l_entry.m_nDay = 4;
        l_entry.m_nTimeOfDay = 900;
        l_pCreature->m_lstPersonalReputation.Add(l_entry);
        l_pCreature->m_pReputation = std::make_unique<CTavArrayList<int32_t>>();
        for (int32_t l_nAmount : {10, 50, 95}) {
            l_pCreature->m_pReputation->Add(l_nAmount);
        }
        return l_pCreature;
    }

    std::string Save(CQDSCreature* a_pCreature)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        EXPECT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2")), 1);
        EXPECT_EQ(a_pCreature->SaveCreature(&l_gff, &l_root, 1, 0, 0), 1);
        a_pCreature->SavePersonalReputation(&l_gff, &l_root);
        a_pCreature->SaveMapData(&l_gff, &l_root);
        return GffBytes(l_gff, m_install);
    }

    CQDSCreature* Load(const std::string& a_sBytes, uint32_t a_nId, CResGFF& r_gff)
    {
        EXPECT_EQ(r_gff.LoadFromMemory(a_sBytes.data(), static_cast<uint32_t>(a_sBytes.size())), 1);
        CResGFFStructRef l_root;
        r_gff.GetTopLevelStruct(&l_root);
        CQDSCreature* l_pCreature = NewCreature(a_nId);
        EXPECT_EQ(l_pCreature->LoadCreature(&r_gff, &l_root, 1, 0, 1, 0), 1);
        // The place is the caller's to read, as the area and the player list do.
        int32_t l_bOk = 0;
        l_pCreature->SetPosition(r_gff.ReadFieldFLOAT(&l_root, "XPosition", &l_bOk),
                                 r_gff.ReadFieldFLOAT(&l_root, "YPosition", &l_bOk),
                                 r_gff.ReadFieldFLOAT(&l_root, "ZPosition", &l_bOk), 1);
        l_pCreature->SetOrientation(r_gff.ReadFieldFLOAT(&l_root, "XOrientation", &l_bOk),
                                    r_gff.ReadFieldFLOAT(&l_root, "YOrientation", &l_bOk),
                                    r_gff.ReadFieldFLOAT(&l_root, "ZOrientation", &l_bOk));
        l_pCreature->ReadPersonalReputation(&r_gff, &l_root);
        l_pCreature->ReadMapData(&r_gff, &l_root);
        return l_pCreature;
    }

    // Takes every creature and item away, so that the file's ids are free again.
    void Forget(std::initializer_list<uint32_t> a_ids)
    {
        for (uint32_t l_oid : a_ids) {
            delete GetServerTavApp()->GetCreatureById(l_oid);
        }
        for (uint32_t l_oid : {kSword, kArmour, kPotion, kGem}) {
            delete GetServerItem(l_oid);
        }
    }
};

TEST_F(CreatureFileTest, SavedCreatureReadsBackFieldByFieldAndSavesTheSameBytes)
{
    // The race's effects are made afresh by every finishing step; they stay out of the bytes.
    m_pHandler->m_refused = {68, 69};
    const std::string l_sFirst = Save(Rich());
    Forget({kCreatureId, kHenchman, kSummon, kDominatedForm});

    CResGFF l_gff;
    CQDSCreature* l_pLoaded = Load(l_sFirst, kCreatureId, l_gff);
    EXPECT_EQ(std::string(l_pLoaded->m_sDisplayName.CStr()), "Brakk");
    EXPECT_EQ(l_pLoaded->m_nDetectMode, 1);
    EXPECT_EQ(l_pLoaded->m_nCreatureSize, 3);
    EXPECT_EQ(l_pLoaded->m_bDestroyable, 0);
    EXPECT_EQ(l_pLoaded->m_bImmortal, 1);
    EXPECT_EQ(l_pLoaded->m_nDecayTime, 7777u);
    EXPECT_EQ(l_pLoaded->m_nAILevel, 2);
    EXPECT_EQ(std::string(l_pLoaded->m_sTemplateResRef.CStr()), "orc_chief");
    EXPECT_EQ(std::string(l_pLoaded->m_sScripts[3].CStr()), "on_hit");
    EXPECT_EQ(std::string(l_pLoaded->m_sScripts[4].CStr()), "default");
    EXPECT_EQ(l_pLoaded->m_oidArea, 0x700u);
    EXPECT_EQ(l_pLoaded->m_oidOpenSitObject, 0x44u);
    EXPECT_FLOAT_EQ(l_pLoaded->m_vPosition[1], 6.25f);
    EXPECT_FLOAT_EQ(l_pLoaded->m_vOrientation[1], 1.0f);
    EXPECT_EQ(l_pLoaded->m_oidEncounter, 0x66u);
    EXPECT_EQ(l_pLoaded->m_pStats->m_nFactionId, 3);
    EXPECT_EQ(l_pLoaded->m_pStats->GetClassLevel(0, 0), 6);
    ASSERT_NE(l_pLoaded->GetPerceptionEntry(0x55), nullptr);
    EXPECT_EQ(l_pLoaded->GetPerceptionEntry(0x55)->m_nFlags, 0x02);  // 0x10 is written as 0x02

    // Equipment and inventory.
    EXPECT_EQ(l_pLoaded->m_pEquippedItems->GetItemIdInSlot(0x10), kSword);
    EXPECT_EQ(l_pLoaded->m_pEquippedItems->GetItemIdInSlot(0x2), kArmour);
    EXPECT_EQ(l_pLoaded->m_pItemRepository->GetItemIdAtCell(1, 2), kPotion);
    EXPECT_EQ(l_pLoaded->m_pItemRepository->GetItemIdAtCell(0, 0), kGem);
    ASSERT_NE(GetServerItem(kGem), nullptr);
    EXPECT_EQ(GetServerItem(kGem)->m_oidPossessor, kCreatureId);
    EXPECT_EQ(GetServerItem(kSword)->m_nAddCost, 50);

    // Associates, nested, and the one of kind 7 left out.
    ASSERT_EQ(l_pLoaded->m_lstAssociates.num, 1);
    CQDSCreature* l_pHenchman = GetServerTavApp()->GetCreatureById(kHenchman);
    ASSERT_NE(l_pHenchman, nullptr);
    EXPECT_EQ(l_pHenchman->m_nAssociateType, 1);
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, 5);
    EXPECT_EQ(l_pHenchman->m_bAssociatePlacementPending, 1);
    EXPECT_EQ(l_pHenchman->m_bAreaLoaded, 0);
    ASSERT_EQ(l_pHenchman->m_lstAssociates.num, 1);
    EXPECT_EQ(GetServerTavApp()->GetCreatureById(kSummon)->m_nAssociateType, 4);
    EXPECT_EQ(GetServerTavApp()->GetCreatureById(kDominatedForm), nullptr);

    // Quick bar.
    ASSERT_NE(l_pLoaded->m_pQuickBar, nullptr);
    const CQDSQuickBarButton* l_pBar = l_pLoaded->m_pQuickBar.get();
    EXPECT_EQ(l_pBar[0].m_nType, 1);
    EXPECT_EQ(l_pBar[0].m_oidItem, kSword);
    EXPECT_EQ(l_pBar[0].m_oidSecondaryItem, kPotion);
    EXPECT_EQ(l_pBar[0].m_nParameter, 3 + 65536);
    EXPECT_EQ(l_pBar[1].m_nParameter, 77);
    EXPECT_EQ(l_pBar[1].m_nMetaType, 2);
    EXPECT_EQ(l_pBar[2].m_nType, 4);
    EXPECT_EQ(std::string(l_pBar[3].m_sToolTip.CStr()), "Wave");
    EXPECT_EQ(std::string(l_pBar[4].m_sCommandLine.CStr()), "/say hail");
    EXPECT_EQ(l_pBar[5].m_oidAssociate, kHenchman);
    EXPECT_EQ(l_pBar[6].m_nDomainLevel, 2);
    EXPECT_EQ(l_pBar[7].m_nType, 0);

    // Explored map and personal reputation.
    ASSERT_EQ(l_pLoaded->m_aExploredAreas.num, 2);
    EXPECT_EQ(l_pLoaded->m_aExploredAreas[1], 0x11u);
    EXPECT_EQ(l_pLoaded->m_lstExploredBlocks[1][5], 0x81);
    ASSERT_EQ(l_pLoaded->m_lstPersonalReputation.num, 1);
    EXPECT_EQ(l_pLoaded->m_lstPersonalReputation[0].m_nAmount, -40);
    EXPECT_EQ(l_pLoaded->m_lstPersonalReputation[0].m_nTimeOfDay, 900u);
    ASSERT_NE(l_pLoaded->m_pReputation, nullptr);
    EXPECT_EQ((*l_pLoaded->m_pReputation)[2], 95);

    EXPECT_EQ(Save(l_pLoaded), l_sFirst);
}

TEST_F(CreatureFileTest, PolymorphedCreatureKeepsItsOwnFormInEighteenEntries)
{
    CQDSCreature* l_pCreature = NewCreature(kCreatureId);
    l_pCreature->m_pEquippedItems->EquipItem(0x10, Item(kSword, 0, 50, kCreatureId));
    l_pCreature->m_bPolymorphed = 1;
    l_pCreature->m_aPrePolyItems[4] = Item(kArmour, 2, 80, kCreatureId)->m_idSelf;
    l_pCreature->m_nPrePolyPortraitId = 12;
    l_pCreature->m_nPrePolyHP = -3;
    l_pCreature->m_nPolyHPBonusEffect = 0x123456789ull;
    const std::string l_sBytes = Save(l_pCreature);

    CResGFF l_gff;
    ASSERT_EQ(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
    CResGFFStructRef l_root;
    l_gff.GetTopLevelStruct(&l_root);
    CResGFFListRef l_list;
    EXPECT_EQ(l_gff.GetList(&l_list, &l_root, "Equip_ItemList"), 0);
    ASSERT_EQ(l_gff.GetList(&l_list, &l_root, "PM_ItemList"), 1);
    EXPECT_EQ(l_gff.GetListCount(&l_list), 18u);

    Forget({kCreatureId});
    CResGFF l_again;
    CQDSCreature* l_pLoaded = Load(l_sBytes, kCreatureId, l_again);
    EXPECT_EQ(l_pLoaded->m_bPolymorphed, 1);
    EXPECT_EQ(l_pLoaded->m_aPrePolyItems[4], kArmour);
    EXPECT_EQ(l_pLoaded->m_aPrePolyItems[5], QD_OBJECT_INVALID);
    EXPECT_EQ(l_pLoaded->m_nPrePolyPortraitId, 12);
    EXPECT_EQ(l_pLoaded->m_nPrePolyHP, -3);
    EXPECT_EQ(l_pLoaded->m_nPolyHPBonusEffect, 0x123456789ull);
}

TEST_F(CreatureFileTest, OldQuickBarKindsAreConvertedOrCleared)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2")), 1);
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "QBList");
    const std::pair<uint8_t, int32_t> l_aButtons[] = {{10, 3}, {26, 5}, {4, 1001}, {10, 99},
                                                      {9, 0},  {60, 1}, {19, 0},   {7, 0}};
    for (const auto& [l_nKind, l_nParameter] : l_aButtons) {
        CResGFFStructRef l_element;
        l_gff.AddListElement(&l_element, &l_list, 0);
        l_gff.WriteFieldBYTE(&l_element, l_nKind, "QBObjectType");
        l_gff.WriteFieldINT(&l_element, l_nParameter, "QBINTParam1");
    }
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->ReadQuickBar(&l_gff, &l_root);
    const CQDSQuickBarButton* l_pBar = l_pCreature->m_pQuickBar.get();
    EXPECT_EQ(l_pBar[0].m_nType, 4);
    EXPECT_EQ(l_pBar[0].m_nParameter, 28);
    EXPECT_EQ(l_pBar[1].m_nType, 0);
    EXPECT_EQ(l_pBar[2].m_nParameter, 65001);
    EXPECT_EQ(l_pBar[3].m_nType, 10);
    EXPECT_EQ(l_pBar[4].m_nType, 1);
    EXPECT_EQ(l_pBar[5].m_nType, 0);
    // Kinds without fields of their own, such as a game master's tools, keep their kind.
    EXPECT_EQ(l_pBar[6].m_nType, 19);
    EXPECT_EQ(l_pBar[7].m_nType, 7);
}

// ---- Hostile structures ----

struct MapCase {
    const char* m_pName;
    int32_t m_nClaimed;
    uint32_t m_nElements;
    uint32_t m_nIdBytes;
    int32_t m_nKept;
};

class CreatureMapDataTest : public CreatureTest, public ::testing::WithParamInterface<MapCase> {};

void PrintTo(const MapCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

TEST_P(CreatureMapDataTest, CountIdsAndBlocksStayInStep)
{
    const MapCase& l_case = GetParam();
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2")), 1);
    l_gff.WriteFieldINT(&l_root, l_case.m_nClaimed, "Mod_MapNumAreas");
    std::string l_sIds;
    for (uint32_t i = 0; i < l_case.m_nIdBytes; ++i) {
        l_sIds.push_back(static_cast<char>(i % 4 == 0 ? 0x20 + i / 4 : 0));
    }
    l_gff.WriteFieldVOID(&l_root, l_sIds.data(), static_cast<uint32_t>(l_sIds.size()), "Mod_MapAreasData");
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "Mod_MapDataList");
    for (uint32_t i = 0; i < l_case.m_nElements; ++i) {
        CResGFFStructRef l_element;
        l_gff.AddListElement(&l_element, &l_list, i);
        const std::string l_sBlock(i == 0 ? 40 : 128, static_cast<char>(0x10 + i));  // a short first block
        l_gff.WriteFieldVOID(&l_element, l_sBlock.data(), static_cast<uint32_t>(l_sBlock.size()), "Mod_MapData");
    }
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->ReadMapData(&l_gff, &l_root);
    ASSERT_EQ(l_pCreature->m_aExploredAreas.num, l_case.m_nKept);
    ASSERT_EQ(static_cast<int32_t>(l_pCreature->m_lstExploredBlocks.size()), l_case.m_nKept);
    const bool l_bUneven =
        l_case.m_nClaimed != l_case.m_nKept || static_cast<int32_t>(l_case.m_nElements) != l_case.m_nKept;
    EXPECT_EQ(LogText().find("Explored map data is uneven") != std::string::npos, l_bUneven);
    if (l_case.m_nKept > 0) {
        EXPECT_EQ(l_pCreature->m_aExploredAreas[0], 0x20u);
        EXPECT_EQ(l_pCreature->m_lstExploredBlocks[0][39], 0x10);
        EXPECT_EQ(l_pCreature->m_lstExploredBlocks[0][40], 0x00);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreatureMapDataTest,
                         ::testing::Values(MapCase{"Consistent", 3, 3, 12, 3}, MapCase{"CountTooHigh", 5, 2, 8, 2},
                                           MapCase{"IdsTooShort", 3, 3, 6, 1}, MapCase{"ListTooShort", 3, 1, 12, 1},
                                           MapCase{"NegativeCount", -4, 2, 8, 0}, MapCase{"NoIds", 2, 2, 0, 0}),
                         [](const ::testing::TestParamInfo<MapCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(CreatureFileTest, HostileItemListsLoadCleanlyWithLogLines)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2")), 1);
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "Equip_ItemList");
    // Two in the right hand, one in no slot, one whose id another object holds.
    const std::pair<uint32_t, uint32_t> l_aEquipped[] = {{0x10, 0x500}, {0x10, 0x501}, {0x3, 0x502}, {0x20, kHenchman}};
    for (const auto& [l_nSlot, l_oidItem] : l_aEquipped) {
        CResGFFStructRef l_element;
        l_gff.AddListElement(&l_element, &l_list, l_nSlot);
        l_gff.WriteFieldDWORD(&l_element, l_oidItem, "ObjectId");
        l_gff.WriteFieldINT(&l_element, 0, "BaseItem");
    }
    l_gff.AddList(&l_list, &l_root, "ItemList");
    for (uint32_t i = 0; i < 361; ++i) {
        CResGFFStructRef l_element;
        l_gff.AddListElement(&l_element, &l_list, 0);
        l_gff.WriteFieldDWORD(&l_element, 0x1000 + i, "ObjectId");
        l_gff.WriteFieldINT(&l_element, 4, "BaseItem");
        l_gff.WriteFieldWORD(&l_element, static_cast<uint16_t>(i % 10), "Repos_PosX");
        l_gff.WriteFieldWORD(&l_element, static_cast<uint16_t>(i / 10), "Repos_Posy");
    }
    CQDSCreature* l_pOther = NewCreature(kHenchman);
    CQDSCreature* l_pCreature = NewCreature();
    // A medium creature that may wield longswords (base item 0) in either hand.
    l_pCreature->m_nCreatureSize = 3;
    l_pCreature->m_pStats->m_lstFeats.Add(8);
    l_pCreature->ReadItemLists(&l_gff, &l_root, 1, 0);

    EXPECT_EQ(l_pCreature->m_pEquippedItems->GetItemIdInSlot(0x10), 0x500u);
    EXPECT_EQ(GetServerItem(0x501), nullptr);
    EXPECT_EQ(GetServerItem(0x502), nullptr);
    // The item whose id was taken comes in under a new one.
    CQDSItem* l_pLeft = l_pCreature->m_pEquippedItems->GetItemInSlot(0x20);
    ASSERT_NE(l_pLeft, nullptr);
    EXPECT_NE(l_pLeft->m_idSelf, kHenchman);
    EXPECT_EQ(GetServerTavApp()->GetCreatureById(kHenchman), l_pOther);
    EXPECT_EQ(l_pCreature->m_pItemRepository->GetItemCount(), 360);
    EXPECT_EQ(GetServerItem(0x1000 + 360), nullptr);
    EXPECT_NE(GetServerItem(0x1000 + 359), nullptr);
    const std::string l_sLog = LogText();
    EXPECT_NE(l_sLog.find("cut to 360"), std::string::npos);
    EXPECT_NE(l_sLog.find("is taken by another object"), std::string::npos);
    EXPECT_NE(l_sLog.find("is not a free slot"), std::string::npos);
}

TEST_F(CreatureFileTest, AssociateWhoseIdIsTakenGetsANewOne)
{
    CQDSCreature* l_pMaster = NewCreature(kCreatureId);
    CQDSCreature* l_pHenchman = NewCreature(kHenchman);
    l_pHenchman->m_pStats->m_nFactionId = 1;
    l_pMaster->AddAssociate(kHenchman, 1);
    const std::string l_sBytes = Save(l_pMaster);
    delete l_pMaster;  // the henchman stays and keeps its id

    CResGFF l_gff;
    CQDSCreature* l_pLoaded = Load(l_sBytes, kCreatureId, l_gff);
    ASSERT_EQ(l_pLoaded->m_lstAssociates.num, 1);
    EXPECT_NE(l_pLoaded->m_lstAssociates[0], kHenchman);
    EXPECT_EQ(GetServerTavApp()->GetCreatureById(kHenchman), l_pHenchman);
    EXPECT_NE(GetServerTavApp()->GetCreatureById(l_pLoaded->m_lstAssociates[0]), nullptr);
    EXPECT_NE(LogText().find("Associate id 300 is taken"), std::string::npos);
}

TEST_F(CreatureFileTest, AssociateWhoseIdCannotBeRegisteredGetsANewOne)
{
    constexpr uint32_t kRefusedId = 0x02000000;  // between the two halves the object array keys
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2")), 1);
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "AssociateList");
    CResGFFStructRef l_element;
    l_gff.AddListElement(&l_element, &l_list, 1);
    l_gff.WriteFieldDWORD(&l_element, kRefusedId, "ObjectId");
    l_gff.WriteFieldBYTE(&l_element, 2, "Race");

    CQDSCreature* l_pMaster = NewCreature();
    l_pMaster->ReadAssociates(&l_gff, &l_root);
    ASSERT_EQ(l_pMaster->m_lstAssociates.num, 1);
    EXPECT_NE(l_pMaster->m_lstAssociates[0], kRefusedId);
    CQDSCreature* l_pAssociate = GetServerTavApp()->GetCreatureById(l_pMaster->m_lstAssociates[0]);
    ASSERT_NE(l_pAssociate, nullptr);
    EXPECT_EQ(l_pAssociate->m_oidMaster, l_pMaster->m_idSelf);
    EXPECT_NE(LogText().find("cannot be registered"), std::string::npos);
    // Its file holds no listen expressions, yet it hears its master's commands.
    EXPECT_NE(l_pAssociate->FindExpression(-7), nullptr);
}

// A trade still open when the creature is written ends first, so its offer is saved back home.
TEST_F(CreatureFileTest, SavingACreatureEndsItsOpenTrade)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->GetBarter(1)->StartBarter(0x4242, 1);
    Save(l_pCreature);
    EXPECT_EQ(l_pCreature->GetBarter(0)->m_oidOther, QD_OBJECT_INVALID);
    delete l_pCreature;
}

// A player character is never saved immortal; a creature a player only possesses keeps its own
// immortality.
TEST_F(CreatureFileTest, ImmortalIsSavedForEveryCreatureButAPlayerCharacter)
{
    for (const int32_t l_bIsPC : {1, 0}) {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_pStats->m_bIsPC = l_bIsPC;
        l_pCreature->m_bPlayerCharacter = 1;
        l_pCreature->m_bImmortal = 1;
        const std::string l_sBytes = Save(l_pCreature);
        CResGFF l_gff;
        ASSERT_EQ(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
        CResGFFStructRef l_root;
        l_gff.GetTopLevelStruct(&l_root);
        int32_t l_bOk = 0;
        EXPECT_EQ(l_gff.ReadFieldBYTE(&l_root, "IsImmortal", &l_bOk, 9), l_bIsPC != 0 ? 0 : 1) << l_bIsPC;
        delete l_pCreature;
    }
}

}  // namespace
}  // namespace qdv::test
