#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakeworld.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "servermessages/qdslastsent.h"

namespace qdv::test {
namespace {

class FakeObject : public CQDGameObject {
public:
    FakeObject(uint8_t a_nType, uint32_t a_nId) : CQDGameObject(a_nType, a_nId) {}
};

// The fake world with stores, placeables, repositories and sheet values of the tests' own.
class PanelWorld : public FakeWorld {
public:
    struct Shape {
        uint32_t m_nWidth;
        uint32_t m_nHeight;
        uint32_t m_nPageSize;
    };

    uint8_t GetFirstStockedStoreTab(CQDGameObject* a_pStore) override { return stockedTab[a_pStore->m_idSelf]; }
    void AddStoreCustomer(CQDGameObject* a_pStore, CQDSPlayer*, int8_t a_nMarkup, int8_t a_nMarkdown) override
    {
        Record("AddStoreCustomer " + Id(a_pStore) + " " + std::to_string(a_nMarkup) + " " + std::to_string(a_nMarkdown));
    }
    void RemoveStoreCustomer(CQDGameObject* a_pStore, CQDSPlayer*) override { Record("RemoveStoreCustomer " + Id(a_pStore)); }
    void QueueObjectScriptEvent(uint32_t a_nType, uint32_t a_nCaller, uint32_t a_nObject) override
    {
        Record("ScriptEvent " + std::to_string(a_nType) + " " + Hex(a_nCaller) + " " + Hex(a_nObject));
    }
    void SendStoreOpen(CQDSPlayer*, uint32_t a_nStore, uint8_t a_nTab) override
    {
        Record("SendStoreOpen " + Hex(a_nStore) + " " + std::to_string(a_nTab));
    }
    void SendStoreClose(CQDSPlayer*) override { Record("SendStoreClose"); }
    void SetInventoryViewed(CQDGameObject* a_pCreature, int a_bViewed) override
    {
        Record("SetInventoryViewed " + Id(a_pCreature) + " " + std::to_string(a_bViewed));
    }
    bool GetItemRepositoryShape(CQDGameObject* a_pObject, uint32_t& r_nWidth, uint32_t& r_nHeight,
                                uint32_t& r_nPageSize) override
    {
        auto l_it = shapes.find(a_pObject->m_idSelf);
        if (l_it == shapes.end()) {
            return false;
        }
        r_nWidth = l_it->second.m_nWidth;
        r_nHeight = l_it->second.m_nHeight;
        r_nPageSize = l_it->second.m_nPageSize;
        return true;
    }
    bool ReadSheetValues(CQDGameObject* a_pCreature, CQDSPlayerSheetSnapshot& r_values) override
    {
        r_values = sheet;
        r_values.m_oidCreature = a_pCreature->m_idSelf;
        return true;
    }

    std::map<uint32_t, uint8_t> stockedTab;
    std::map<uint32_t, Shape> shapes;
    CQDSPlayerSheetSnapshot sheet;
};

constexpr uint32_t kHall = 0x50;
constexpr uint32_t kHero = 0x100;
constexpr uint32_t kMonster = 0x101;
constexpr uint32_t kStoreA = 0x200;
constexpr uint32_t kStoreB = 0x201;
constexpr uint32_t kChest = 0x300;
constexpr uint32_t kPouch = 0x301;  // an item container: no pages here

class PlayerPanelsTest : public PlayerWorldTest {
protected:
    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        SetServerAppServices(&m_panels);
        FakeArea* l_pHall = m_panels.MakeArea(*m_pServer, kHall);
        m_pHero = m_panels.MakeCreature(*m_pServer, kHero, l_pHall);
        m_pHero->position[0] = 3.0f;
        m_pMonster = m_panels.MakeCreature(*m_pServer, kMonster, l_pHall);
        m_pMonster->playerCharacter = false;
        Add(QD_OBJECT_TYPE_STORE, kStoreA);
        Add(QD_OBJECT_TYPE_STORE, kStoreB);
        Add(QD_OBJECT_TYPE_PLACEABLE, kChest);
        Add(QD_OBJECT_TYPE_ITEM, kPouch);
        m_pPlayer = std::make_unique<CQDSPlayer>(1);
        m_pPlayer->m_nGameObjectId = kHero;
        SyncedSheet();
    }
    void TearDown() override
    {
        m_pPlayer.reset();
        for (const auto& r_pObject : m_objects) {
            m_pServer->m_pGameObjects->DeleteId(r_pObject->m_idSelf);
        }
        m_panels.Unregister(*m_pServer);
        SetServerAppServices(&m_world);
        PlayerWorldTest::TearDown();
    }
    void Add(uint8_t a_nType, uint32_t a_nId)
    {
        m_objects.push_back(std::make_unique<FakeObject>(a_nType, a_nId));
        m_pServer->m_pGameObjects->AddObjectAtPos(a_nId, m_objects.back().get());
    }
    // Sheet values every field of which a test may change.
    void SyncedSheet()
    {
        CQDSPlayerSheetSnapshot& r_sheet = m_panels.sheet;
        for (int i = 0; i < CQDSPlayerSheetSnapshot::kAbilities; ++i) {
            r_sheet.m_aAbilities[i] = 12;
            r_sheet.m_aBaseAbilities[i] = 10;
            r_sheet.m_aAbilityBonuses[i] = 2;
        }
        r_sheet.m_nArmourDexReduction = 0;
        r_sheet.m_nFortitude = r_sheet.m_nWill = r_sheet.m_nReflex = 3;
        r_sheet.m_nClassCount = 2;
        r_sheet.m_aClasses[0] = 4;
        r_sheet.m_aClasses[1] = 9;
        r_sheet.m_nCurrentHitPoints = r_sheet.m_nMaxHitPoints = 20;
        r_sheet.m_nExperience = 1000;
        r_sheet.m_nUnarmedProgression = 0;
        r_sheet.m_nBaseAttackBonus = 2;
        r_sheet.m_nBaseFortitude = r_sheet.m_nBaseWill = r_sheet.m_nBaseReflex = 1;
        r_sheet.m_nArmorClass = 14;
        r_sheet.m_bCombatInformationSent = true;
        r_sheet.m_bEffectIconsSent = true;
        r_sheet.m_lstEffectIcons = {{7, 0}};
        r_sheet.m_lstFeats = {1, 2, 3};
        r_sheet.m_lstBonusFeats = {40};
        r_sheet.m_lstSkillRanks.assign(40, 4);
    }
    // The sheet panel on the creature and page, with the values as sent.
    CQDSPlayerSheetPanel& Sheet(uint32_t a_nCreature, int8_t a_nPage, bool a_bSent)
    {
        CQDSPlayerSheetPanel& r_panel = *m_pPlayer->m_pCharacterSheetState;
        r_panel.SetCreature(a_nCreature);
        r_panel.m_nSheetPage = a_nPage;
        if (a_bSent) {
            *r_panel.m_pSheetSnapshot = m_panels.sheet;
            r_panel.m_pSheetSnapshot->m_oidCreature = a_nCreature;
        }
        return r_panel;
    }
    CQDSLastSentInventory& OwnSent() { return *m_pPlayer->m_pInventoryState->m_pLastSentInventory; }

    PanelWorld m_panels;
    FakeCreature* m_pHero = nullptr;
    FakeCreature* m_pMonster = nullptr;
    std::vector<std::unique_ptr<FakeObject>> m_objects;
    std::unique_ptr<CQDSPlayer> m_pPlayer;
};

// ---- Store ----

TEST_F(PlayerPanelsTest, ASecondStoreClosesTheFirstBeforeItOpensAndTheSameStoreDoesNothing)
{
    CQDSPlayerStorePanel& r_store = *m_pPlayer->m_pStoreState;
    EXPECT_EQ(r_store.m_nTab, 5);
    m_panels.stockedTab[kStoreA] = 3;
    r_store.OpenStore(m_pPlayer.get(), kStoreA, -20, 15);
    EXPECT_EQ(m_panels.calls, (std::vector<std::string>{"AddStoreCustomer 200 -20 15", "SendStoreOpen 200 3",
                                                        "ScriptEvent 22 100 200"}));
    EXPECT_EQ(r_store.m_nTab, 3);
    EXPECT_EQ(r_store.m_vOpenPosition[0], 3.0f);

    m_panels.calls.clear();
    m_pHero->position[0] = 9.0f;
    r_store.OpenStore(m_pPlayer.get(), kStoreA, 0, 0);
    EXPECT_TRUE(m_panels.calls.empty());
    EXPECT_EQ(r_store.m_vOpenPosition[0], 3.0f);

    OwnSent().Append(3, 0x900, 0, 0, 1, 0);
    OwnSent().m_nStoreCategory = 3;
    OwnSent().m_nStorePageCount = 4;
    r_store.m_nTabPage = 2;
    r_store.OpenStore(m_pPlayer.get(), kStoreB, 0, 0);
    EXPECT_EQ(m_panels.calls,
              (std::vector<std::string>{"ScriptEvent 23 100 200", "RemoveStoreCustomer 200", "SendStoreClose",
                                        "AddStoreCustomer 201 0 0", "SendStoreOpen 201 0",
                                        "ScriptEvent 22 100 201"}));
    EXPECT_EQ(r_store.m_nTab, 0);
    EXPECT_EQ(r_store.m_nTabPage, 0);
    EXPECT_EQ(OwnSent().GetCount(3), 0);
    EXPECT_EQ(OwnSent().m_nStoreCategory, 255);
    EXPECT_EQ(OwnSent().m_nStorePageCount, 1);

    // An id that names no store closes the open one and is kept, with nothing sent for it.
    m_panels.calls.clear();
    r_store.OpenStore(m_pPlayer.get(), 0x7777, 0, 0);
    EXPECT_EQ(m_panels.calls, (std::vector<std::string>{"ScriptEvent 23 100 201", "RemoveStoreCustomer 201",
                                                        "SendStoreClose"}));
    EXPECT_EQ(r_store.m_nStoreId, 0x7777u);
}

TEST_F(PlayerPanelsTest, ClosingForgetsTheLastSentStoreItemsEvenWithoutAStore)
{
    CQDSPlayerStorePanel& r_store = *m_pPlayer->m_pStoreState;
    r_store.OpenStore(m_pPlayer.get(), kStoreA, 0, 0);
    m_panels.calls.clear();
    r_store.CloseStore(m_pPlayer.get(), false);  // the client closed it itself
    EXPECT_EQ(m_panels.calls, (std::vector<std::string>{"ScriptEvent 23 100 200", "RemoveStoreCustomer 200"}));
    EXPECT_EQ(r_store.m_nStoreId, QD_OBJECT_INVALID);

    m_panels.calls.clear();
    OwnSent().Append(3, 0x900, 0, 0, 1, 0);
    OwnSent().m_nStoreCategory = 1;
    r_store.CloseStore(m_pPlayer.get(), true);
    EXPECT_TRUE(m_panels.calls.empty());
    EXPECT_EQ(OwnSent().GetCount(3), 0);
    EXPECT_EQ(OwnSent().m_nStoreCategory, 255);
}

// ---- Character sheet ----

TEST_F(PlayerPanelsTest, AFreshSheetSendsEverythingItsViewerMaySeeAndAnUpToDateOneNothing)
{
    constexpr uint32_t kMainBits = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x2000 | 0x4000 | 0x8000;
    EXPECT_EQ(Sheet(kHero, 0, false).GetChanges(m_pPlayer.get()), kMainBits | 0x1000);
    EXPECT_EQ(Sheet(kHero, 0, true).GetChanges(m_pPlayer.get()), 0u);
    // Another creature's sheet shows its armour class too; its hit points only to a game master.
    EXPECT_EQ(Sheet(kMonster, 0, false).GetChanges(m_pPlayer.get()), kMainBits | 0x400 | 0x1000);
    EXPECT_EQ(Sheet(kHero, 2, false).GetChanges(m_pPlayer.get()), 0x1000u) << "never 0x200 on one's own sheet";
    EXPECT_EQ(Sheet(kMonster, 2, false).GetChanges(m_pPlayer.get()), 0x200u | 0x1000u);
    EXPECT_EQ(Sheet(kMonster, 2, true).GetChanges(m_pPlayer.get()), 0u);
    EXPECT_EQ(Sheet(kHero, 5, false).GetChanges(m_pPlayer.get()), 0x1000u) << "an unknown page: classes only";
    EXPECT_EQ(Sheet(0x7654, 0, false).GetChanges(m_pPlayer.get()), 0u) << "no such creature";
    EXPECT_EQ(Sheet(kMonster, -1, false).GetChanges(m_pPlayer.get()), 0u) << "no sheet shown";
}

TEST_F(PlayerPanelsTest, EachChangedValueSetsItsBit)
{
    using Change = std::function<void(CQDSPlayerSheetSnapshot&)>;
    struct Case {
        const char* m_pName;
        int8_t m_nPage;
        Change m_change;
        uint32_t m_nMask;
    };
    const Case l_aCases[] = {
        {"effective ability", 0, [](auto& r) { r.m_aAbilities[5] = 13; }, 0x1},
        {"base ability", 0, [](auto& r) { r.m_aBaseAbilities[0] = 11; }, 0x1},
        {"armour's dexterity cap", 0, [](auto& r) { r.m_nArmourDexReduction = -1; }, 0x1},
        {"ability effect bonus", 0, [](auto& r) { r.m_aAbilityBonuses[2] = 0; }, 0x1},
        {"fortitude", 0, [](auto& r) { r.m_nFortitude = 4; }, 0x2},
        {"will", 0, [](auto& r) { r.m_nWill = 4; }, 0x4},
        {"reflex", 0, [](auto& r) { r.m_nReflex = 4; }, 0x8},
        {"experience", 0, [](auto& r) { r.m_nExperience = 1001; }, 0x10},
        {"base attack bonus", 0, [](auto& r) { r.m_nBaseAttackBonus = 3; }, 0x20},
        {"unarmed progression", 0, [](auto& r) { r.m_nUnarmedProgression = 1; }, 0x20},
        {"effect icon value", 0, [](auto& r) { r.m_lstEffectIcons[0].m_nValue = 1; }, 0x100},
        {"effect icon added", 0, [](auto& r) { r.m_lstEffectIcons.push_back({8, 0}); }, 0x100},
        {"base fortitude", 0, [](auto& r) { r.m_nBaseFortitude = 2; }, 0x2000},
        {"base will", 0, [](auto& r) { r.m_nBaseWill = 2; }, 0x4000},
        {"base reflex", 0, [](auto& r) { r.m_nBaseReflex = 2; }, 0x8000},
        {"armour class of one's own creature", 0, [](auto& r) { r.m_nArmorClass = 15; }, 0},
        {"hit points of one's own creature", 0, [](auto& r) { r.m_nCurrentHitPoints = 5; }, 0},
        {"second class entry", 0, [](auto& r) { r.m_aClasses[1] = 10; }, 0x1000},
        {"class of an unused entry", 0, [](auto& r) { r.m_aClasses[2] = 10; }, 0},
        {"skill 33", 1, [](auto& r) { r.m_lstSkillRanks[33] = 5; }, 0x80},
        {"a class on the skills page", 1, [](auto& r) { r.m_aClasses[0] = 1; }, 0x1000},
        {"feats on one's own sheet", 2, [](auto& r) { r.m_lstFeats = {1, 2, 5}; }, 0},
        {"ability on the skills page", 1, [](auto& r) { r.m_aAbilities[0] = 1; }, 0},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        CQDSPlayerSheetPanel& r_panel = Sheet(kHero, l_case.m_nPage, true);
        l_case.m_change(m_panels.sheet);
        EXPECT_EQ(r_panel.GetChanges(m_pPlayer.get()), l_case.m_nMask);
        SyncedSheet();
    }
    // Skill 33 is bit 1 of the changed-skills mask.
    CQDSPlayerSheetPanel& r_panel = Sheet(kHero, 1, true);
    m_panels.sheet.m_lstSkillRanks[33] = 5;
    r_panel.GetChanges(m_pPlayer.get());
    EXPECT_EQ(r_panel.m_pSheetSnapshot->m_nChangedSkills, 0x2u);
}

TEST_F(PlayerPanelsTest, ForeignFeatsAndHitPointsDependOnWhoIsLooking)
{
    struct Case {
        const char* m_pName;
        bool m_bGameMaster;
        uint32_t m_nCreature;
        bool m_bPlayerCharacter;
        uint32_t m_nMask;
    };
    const Case l_aCases[] = {
        {"game master, non-player creature", true, kMonster, false, 0x800},
        {"game master, player character", true, kMonster, true, 0},
        {"game master, own creature", true, kHero, false, 0},
        {"ordinary player, non-player creature", false, kMonster, false, 0},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        if (l_case.m_bGameMaster) {
            m_pPlayer = std::make_unique<CQDSDungeonMaster>(1);
        } else {
            m_pPlayer = std::make_unique<CQDSPlayer>(1);
        }
        m_pPlayer->m_nGameObjectId = kHero;
        m_pMonster->playerCharacter = l_case.m_bPlayerCharacter;
        m_pHero->playerCharacter = l_case.m_bPlayerCharacter;
        for (auto l_change : {+1, 0}) {
            CQDSPlayerSheetPanel& r_panel = Sheet(l_case.m_nCreature, 0, true);
            m_panels.sheet.m_nMaxHitPoints += l_change;
            m_panels.sheet.m_nCurrentHitPoints += 1 - l_change;
            EXPECT_EQ(r_panel.GetChanges(m_pPlayer.get()), l_case.m_nMask);
            SyncedSheet();
        }
    }
    // A feat swapped for another on a creature the player does not control.
    CQDSPlayerSheetPanel& r_panel = Sheet(kMonster, 2, true);
    m_panels.sheet.m_lstBonusFeats = {41};
    EXPECT_EQ(r_panel.GetChanges(m_pPlayer.get()), 0x200u);
}

// ---- Inventories and containers ----

TEST_F(PlayerPanelsTest, ClosingAnInventoryForgetsWhatWasSentAndItsContainer)
{
    CQDSPlayerInventoryPanel& r_panel = *m_pPlayer->m_pInventoryState;
    r_panel.SetOpen(1);
    CQDSLastSentInventory& r_sent = *r_panel.m_pLastSentInventory;
    r_sent.m_aEquipmentIds[4] = 0x900;
    r_sent.m_aEquipmentWords[4] = 3;
    r_sent.Append(1, 0x901, 0, 0, 1, 0);
    r_sent.Append(2, 0x902, 0, 0, 1, 0);
    r_sent.Append(0, 0x903, 0, 0, 1, 0);
    r_sent.m_nContainerPageCount = 3;
    r_panel.m_pContainerPanel->SetContainer(m_pPlayer.get(), kChest, 1);
    r_panel.m_pContainerPanel->m_nContainerPage = 2;
    r_panel.SetOpen(0);
    EXPECT_EQ(r_panel.m_bIsOpen, 0);
    EXPECT_EQ(r_sent.m_aEquipmentIds[4], QD_OBJECT_INVALID);
    EXPECT_EQ(r_sent.m_aEquipmentWords[4], -1);
    EXPECT_EQ(r_sent.GetCount(1), 0);
    EXPECT_EQ(r_sent.GetCount(2), 0);
    EXPECT_EQ(r_sent.GetCount(0), 0);
    EXPECT_EQ(r_sent.m_nContainerPageCount, 1);
    EXPECT_EQ(r_panel.m_pContainerPanel->m_nContainerId, QD_OBJECT_INVALID);
    EXPECT_EQ(r_panel.m_pContainerPanel->m_bOpenedPanel, 0);
    EXPECT_EQ(r_panel.m_pContainerPanel->m_nContainerPage, 0);
}

TEST_F(PlayerPanelsTest, TheViewedFlagFollowsTheOwnerOnlyWhenItChanges)
{
    CQDSPlayerInventoryPanel& r_other = *m_pPlayer->m_pOtherInventoryState;
    r_other.SetOwner(kMonster);
    r_other.SetOwner(kMonster);
    r_other.SetOwner(kHero);
    r_other.SetOwner(QD_OBJECT_INVALID);
    EXPECT_EQ(m_panels.calls,
              (std::vector<std::string>{"SetInventoryViewed 101 1", "SetInventoryViewed 101 0",
                                        "SetInventoryViewed 100 1", "SetInventoryViewed 100 0"}));
    EXPECT_EQ(r_other.m_nOwnerId, QD_OBJECT_INVALID);
}

TEST_F(PlayerPanelsTest, InventoryPagesStayWithinTheOwnCreaturesPageCount)
{
    struct Case {
        const char* m_pName;
        PanelWorld::Shape m_shape;
        uint8_t m_nPage;
        bool m_bTaken;
    };
    const Case l_aCases[] = {
        {"a page within three", {6, 10, 20}, 2, true},
        {"the page count itself", {6, 10, 20}, 3, false},
        {"the current page", {6, 10, 20}, 1, false},
        {"a page size of 0", {6, 10, 0}, 2, false},
        {"300 pages reach page 255", {30, 100, 10}, 255, true},
        {"256 pages reach page 255", {16, 16, 1}, 255, true},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        m_panels.shapes[kHero] = l_case.m_shape;
        m_panels.shapes.erase(kMonster);
        // The other panel counts the pages of the player's own creature too.
        for (CQDSPlayerInventoryPanel* l_pPanel :
             {m_pPlayer->m_pInventoryState.get(), m_pPlayer->m_pOtherInventoryState.get()}) {
            l_pPanel->m_nInventoryPage = 1;
            l_pPanel->m_nOwnerId = kMonster;
            l_pPanel->m_pLastSentInventory->Append(1, 0x900, 0, 0, 1, 0);
            l_pPanel->SetPage(m_pPlayer.get(), l_case.m_nPage);
            EXPECT_EQ(l_pPanel->m_nInventoryPage, l_case.m_bTaken ? l_case.m_nPage : 1);
            EXPECT_EQ(l_pPanel->m_pLastSentInventory->GetCount(1) == 0, l_case.m_bTaken);
        }
    }
}

TEST_F(PlayerPanelsTest, SettingTheSameContainerKeepsWhatWasSentButStartsAtItsFirstPage)
{
    CQDSPlayerContainerPanel& r_container = *m_pPlayer->m_pInventoryState->m_pContainerPanel;
    EXPECT_EQ(r_container.SetContainer(m_pPlayer.get(), kChest, 1), 1);
    OwnSent().Append(0, 0x900, 0, 0, 1, 0);
    OwnSent().m_nContainerPageCount = 4;
    r_container.m_nContainerPage = 3;
    EXPECT_EQ(r_container.SetContainer(m_pPlayer.get(), kChest, 0), 0);
    EXPECT_EQ(OwnSent().GetCount(0), 1);
    EXPECT_EQ(r_container.m_bOpenedPanel, 0);
    EXPECT_EQ(r_container.m_nContainerPage, 0);

    // Another container forgets the one sent; the other panel's list is left alone.
    CQDSLastSentInventory& r_otherSent = *m_pPlayer->m_pOtherInventoryState->m_pLastSentInventory;
    r_otherSent.Append(0, 0x901, 0, 0, 1, 0);
    r_container.SetContainer(m_pPlayer.get(), kPouch, 0);
    EXPECT_EQ(OwnSent().GetCount(0), 0);
    EXPECT_EQ(OwnSent().m_nContainerPageCount, 1);
    EXPECT_EQ(r_otherSent.GetCount(0), 1);

    // A container of the other panel empties that panel's list.
    CQDSPlayerContainerPanel& r_otherContainer = *m_pPlayer->m_pOtherInventoryState->m_pContainerPanel;
    r_otherContainer.SetContainer(nullptr, kChest, 0);
    r_otherContainer.SetContainer(m_pPlayer.get(), QD_OBJECT_INVALID, 0);
    EXPECT_EQ(r_otherSent.GetCount(0), 0);
}

TEST_F(PlayerPanelsTest, PlaceablePagesWrapBothWays)
{
    CQDSPlayerContainerPanel& r_container = *m_pPlayer->m_pInventoryState->m_pContainerPanel;
    m_panels.shapes[kChest] = {10, 6, 20};  // three pages
    r_container.SetContainer(m_pPlayer.get(), kChest, 0);
    std::vector<int> l_pages;
    for (int i = 0; i < 4; ++i) {
        OwnSent().Append(0, 0x900, 0, 0, 1, 0);
        r_container.NextPage(m_pPlayer.get());
        EXPECT_EQ(OwnSent().GetCount(0), 0);
        l_pages.push_back(r_container.m_nContainerPage);
    }
    for (int i = 0; i < 4; ++i) {
        r_container.PreviousPage(m_pPlayer.get());
        l_pages.push_back(r_container.m_nContainerPage);
    }
    EXPECT_EQ(l_pages, (std::vector<int>{1, 2, 0, 1, 0, 2, 1, 0}));

    // Nothing turns for an item container, a placeable without a repository or one whose page
    // size is 0; a placeable of 300 pages turns back from page 0 to page 255.
    struct Case {
        const char* m_pName;
        uint32_t m_nContainer;
        bool m_bShape;
        PanelWorld::Shape m_shape;
        int m_nAfterPrevious;
    };
    const Case l_aCases[] = {
        {"item container", kPouch, true, {10, 6, 20}, 0},
        {"no repository", kChest, false, {0, 0, 0}, 0},
        {"page size 0", kChest, true, {10, 6, 0}, 0},
        {"300 pages", kChest, true, {30, 100, 10}, 255},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        m_panels.shapes.erase(kChest);
        m_panels.shapes.erase(kPouch);
        if (l_case.m_bShape) {
            m_panels.shapes[l_case.m_nContainer] = l_case.m_shape;
        }
        r_container.SetContainer(m_pPlayer.get(), l_case.m_nContainer, 0);
        OwnSent().Append(0, 0x900, 0, 0, 1, 0);
        r_container.PreviousPage(m_pPlayer.get());
        EXPECT_EQ(r_container.m_nContainerPage, l_case.m_nAfterPrevious);
        EXPECT_EQ(OwnSent().GetCount(0) == 0, l_case.m_nAfterPrevious != 0);
    }
}

}  // namespace
}  // namespace qdv::test
