// The item panels with their layouts on the engine: what binds, what a page or tab sends, the
// container page, icons placed on their blocks, a drag through the GUI manager and the barter and
// store panels' controls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "clientapp/qdclientappinternal.h"
#include "clientcontrol/usetarget.h"
#include "clientgui/panelbarter.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstore.h"
#include "clienthud/qdctlktable.h"
#include "clienthud/qdguiingame.h"
#include "guitoolkit/guidragtracker.h"
#include "itemguifixture.h"
#include "clientworld/qdccreature.h"
#include "clientvisuals/qdcanimbase.h"
#include "tavbase/twoda.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdrules.h"
#include "clientworld/qdcstore.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

bool IsDislodged(const CGuiObject& a_object)
{
    Gob* l_pModel = a_object.GetModel();
    auto* l_pAttach = l_pModel != nullptr ? dynamic_cast<CGuiAttachBehavior*>(l_pModel->GetAttachBehavior(-1)) : nullptr;
    return l_pAttach == nullptr || l_pAttach->IsDislodged();
}

class ItemGuiPanels : public ItemGuiTest {
protected:
    void TearDown() override
    {
        In().m_pGuiInGame = nullptr;
        m_pHud.reset();
        ItemGuiTest::TearDown();
    }
    CQDGuiInGame& MakeHud()
    {
        m_pHud = std::make_unique<CQDGuiInGame>();
        In().m_pGuiInGame = m_pHud.get();
        return *m_pHud;
    }
    std::unique_ptr<CQDGuiInGame> m_pHud;
};

TEST_F(ItemGuiPanels, TheInventoryBindsItsLayoutAndATabAsksForItsPage)
{
    CPanelInventory l_panel(&App(), 1);
    l_panel.SetOpen(1, 0, kNone);
    ASSERT_TRUE(l_panel.IsOpen());
    ASSERT_TRUE(l_panel.IsBound());
    for (const CGuiObject* l_pObject : {static_cast<const CGuiObject*>(&l_panel.m_inspectButton),
                                        static_cast<const CGuiObject*>(&l_panel.m_goldButton),
                                        static_cast<const CGuiObject*>(&l_panel.m_closeButton),
                                        static_cast<const CGuiObject*>(&l_panel.GetOwnBoxes())}) {
        EXPECT_NE(l_pObject->GetModel(), nullptr);
    }
    EXPECT_EQ(l_panel.m_goldButton.m_nTooltipStrRef, 7059);
    for (int i = 0; i < CPanelInventory::kPages; ++i) {
        EXPECT_NE(l_panel.m_aTabs[i].GetModel(), nullptr) << "tab " << i;
    }
    for (int i = 0; i < kEquipSlotRows; ++i) {
        EXPECT_EQ(l_panel.m_equip.m_aBoxes[i].m_sBoundTag, CTavString(g_aEquipSlotTable[i].m_pTag));
    }
    EXPECT_FALSE(IsDislodged(l_panel.m_equip));
    EXPECT_TRUE(IsDislodged(l_panel.m_container)) << "no container is open";

    m_pMessage->Clear();
    CGuiTabGroup::OnTabClicked(&l_panel.m_aTabs[3], 1);
    EXPECT_EQ(l_panel.GetPage(), 3u);
    EXPECT_EQ(l_panel.GetOwnBoxes().GetPage(), 3u);
    ASSERT_EQ(m_pMessage->Count(13, 2), 1u);
    EXPECT_EQ(Payload(m_pMessage->Sent(13, 2)[0]), std::vector<uint8_t>{3});
}

TEST_F(ItemGuiPanels, AContainerTakesTheEquipmentPagesPlaceWithItsPictureAndTitle)
{
    CPanelInventory l_panel(&App(), 1);
    l_panel.SetOpen(1, 0, kNone);
    ASSERT_TRUE(l_panel.IsBound());
    CQDCItem* l_pBag = AddShownItem(0x80000500u, kBag);
    l_pBag->m_sName = CTavString("Sack");
    l_panel.m_oidOpenContainer = 0x80000500u;
    l_panel.ShowContainer(1, 0, 1, kNone);
    EXPECT_TRUE(IsDislodged(l_panel.m_equip));
    EXPECT_FALSE(IsDislodged(l_panel.m_container));
    EXPECT_EQ(l_panel.m_sContainerTitle, CTavString("Sack"));
    EXPECT_NE(l_panel.m_container.m_pPicture, nullptr) << "the bag's icon is the picture";
    EXPECT_EQ(l_panel.GetContainerGrid().m_oidContainer, 0x80000500u);

    l_panel.SetContainerPages(0, 2);
    EXPECT_TRUE(IsDislodged(l_panel.m_container.m_rightButton)) << "a page count without show hides the pages";
    l_panel.SetContainerPages(1, 2);
    EXPECT_FALSE(IsDislodged(l_panel.m_container.m_rightButton));

    l_panel.ShowContainer(0, 0, 0, kNone);
    EXPECT_FALSE(IsDislodged(l_panel.m_equip));
    EXPECT_TRUE(IsDislodged(l_panel.m_container));
    EXPECT_EQ(l_panel.GetContainerGrid().m_oidContainer, kNone);
}

// Icons hang over the middle of their block, rows running down; a press on one starts its drag and
// a release over another free block of the same grid asks the server to move it there.
TEST_F(ItemGuiPanels, AnIconHangsOverItsBlockAndADragToAFreeBlockAsksForTheMove)
{
    CPanelInventory l_panel(&App(), 1);
    l_panel.SetOpen(1, 0, kNone);
    ASSERT_TRUE(l_panel.IsBound());
    CGuiItemGrid& r_grid = l_panel.GetOwnBoxes();
    AddShownItem(0x80000600u, kArmor, 2, 3);
    ASSERT_EQ(r_grid.PlaceItem(0x80000600u, 3, 1, 0), 1);
    Gob* l_pIcon = r_grid.GetIconModelAt(4, 3);
    ASSERT_NE(l_pIcon, nullptr) << "every cell of the block names the icon";
    m_pGui->Update(0.0f);
    const Vector l_vGrid = WorldOf(r_grid.GetModel());
    const Vector l_vIcon = WorldOf(l_pIcon);
    // (3 x 33 + 66 / 2 + 1) and (1 x 33 + 99 / 2 + 1) pixels from the top-left.
    EXPECT_NEAR(l_vIcon.x - l_vGrid.x, 1.33f, 0.011f);
    EXPECT_NEAR(l_vIcon.y - l_vGrid.y, -0.83f, 0.011f);

    // Press in the block's top-left cell, move to the block at column 6, row 2, release.
    const auto l_cell = [&](float a_fColumn, float a_fRow) {
        return PixelOf(Vector{l_vGrid.x + a_fColumn * 0.33f, l_vGrid.y - a_fRow * 0.33f, l_vGrid.z});
    };
    const Vector l_vPress = l_cell(3.5f, 1.5f);
    m_pGui->OnMouseMove(static_cast<int32_t>(l_vPress.x), static_cast<int32_t>(l_vPress.y));
    m_pGui->OnLeftButtonDown(0);
    EXPECT_EQ(r_grid.m_oidDragged, 0x80000600u);
    EXPECT_EQ(m_pGui->GetCapture(), &m_pGui->m_dragTracker);
    m_pMessage->Clear();
    // The pointer at the middle of the target block: column 6 .. 7, rows 2 .. 4.
    const Vector l_vDrop = l_cell(7.0f, 3.5f);
    m_pGui->OnMouseMove(static_cast<int32_t>(l_vDrop.x), static_cast<int32_t>(l_vDrop.y));
    m_pGui->OnLeftButtonUp();
    ASSERT_EQ(m_pMessage->Count(12, 9), 1u) << "the move request";
    const std::vector<uint8_t> l_payload = Payload(m_pMessage->Sent(12, 9)[0]);
    ASSERT_EQ(l_payload.size(), 10u);
    EXPECT_EQ(l_payload[8], 6) << "column";
    EXPECT_EQ(l_payload[9], 2) << "absolute row";
    EXPECT_EQ(GetClientItemById(0x80000600u)->m_bPending, 1);
    EXPECT_EQ(r_grid.m_oidDragged, kNone) << "the grid forgets the dragged item";
    EXPECT_NE(m_pGui->GetCapture(), &m_pGui->m_dragTracker);
}

// An item pressed on the ground rides on the pointer without a GUI source; let go over the
// inventory grid it asks the server to pick it up into that block. One the server took away
// meanwhile drops nowhere. Either way the drag's end takes the fit outlines down.
TEST_F(ItemGuiPanels, AnItemDraggedOffTheGroundIsPickedUpIntoTheBlockItIsDroppedOn)
{
    // Opened before the HUD takes it, the panel stands where it would without a dock.
    auto l_pPanel = std::make_unique<CPanelInventory>(&App(), 1);
    CPanelInventory& r_panel = *l_pPanel;
    r_panel.SetOpen(1, 0, kNone);
    ASSERT_TRUE(r_panel.IsBound());
    MakeHud().m_pInventoryPanel = std::move(l_pPanel);
    CGuiItemGrid& r_grid = r_panel.GetOwnBoxes();
    m_pGui->Update(0.0f);
    const Vector l_vGrid = WorldOf(r_grid.GetModel());
    const auto l_cell = [&](float a_fColumn, float a_fRow) {
        return PixelOf(Vector{l_vGrid.x + a_fColumn * 0.33f, l_vGrid.y - a_fRow * 0.33f, l_vGrid.z});
    };
    CGuiEquipBox* l_pArmourBox = r_panel.GetEquipBox(0x2);
    ASSERT_NE(l_pArmourBox, nullptr);

    struct Case {
        const char* name;
        bool takenAway;
        int column;
    } const l_cases[] = {{"lying", false, 4}, {"taken away", true, 7}};
    uint32_t l_oidItem = 0x80000700u;
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        CQDCItem* l_pItem = AddShownItem(++l_oidItem, kArmor, 2, 3);
        l_pItem->SetPossessor(kNone);
        // What the select press does over an item lying there with the inventory open.
        In().m_oidGroundDragItem = l_oidItem;
        r_panel.ShowFitOutlines(l_oidItem);
        EXPECT_EQ(l_pArmourBox->IsOutlineShown(), 1) << "the armour fits the empty armour box";
        const Vector l_vPress = l_cell(-3.0f, -3.0f);
        m_pGui->OnMouseMove(static_cast<int32_t>(l_vPress.x), static_cast<int32_t>(l_vPress.y));
        m_pGui->StartDrag(nullptr, l_pItem->GetIcon(), &In(), &CQDClientAppInternal::OnGroundDragReport);
        ASSERT_EQ(m_pGui->GetCapture(), &m_pGui->m_dragTracker);
        if (r_case.takenAway) {
            l_pItem->SetPossessor(kPlayer);
        }
        m_pMessage->Clear();
        // The pointer in the middle of the block at the case's column, row 1.
        const Vector l_vDrop = l_cell(static_cast<float>(r_case.column) + 1.0f, 2.5f);
        m_pGui->OnMouseMove(static_cast<int32_t>(l_vDrop.x), static_cast<int32_t>(l_vDrop.y));
        m_pGui->OnLeftButtonUp();
        EXPECT_NE(m_pGui->GetCapture(), &m_pGui->m_dragTracker);
        EXPECT_EQ(In().m_oidGroundDragItem, CQDClientAppInternal::kInvalidObjectId) << "the drag's end forgets it";
        EXPECT_EQ(l_pArmourBox->IsOutlineShown(), 0);
        if (r_case.takenAway) {
            EXPECT_TRUE(m_pMessage->m_aSent.empty());
            EXPECT_EQ(r_grid.GetItemIdAt(r_case.column, 1), kNone);
            continue;
        }
        ASSERT_EQ(m_pMessage->Count(12, 5), 1u) << "the pick-up into the grid";
        const std::vector<uint8_t> l_payload = Payload(m_pMessage->Sent(12, 5)[0]);
        ASSERT_EQ(l_payload.size(), 10u);
        EXPECT_EQ(l_payload[0] | l_payload[1] << 8 | l_payload[2] << 16 | static_cast<uint32_t>(l_payload[3]) << 24,
                  l_oidItem);
        EXPECT_EQ(l_payload[8], 4) << "column";
        EXPECT_EQ(l_payload[9], 1) << "absolute row";
        EXPECT_EQ(l_pItem->m_bPending, 1);
        EXPECT_EQ(r_grid.GetItemIdAt(4, 1), l_oidItem) << "shown ghosted until the server places it";
    }
}

// Armour shown in a grid wears its holder's body: the icon's parts take the gender letter of the
// holder's appearance row. A holder without a model, or a grid that shows nobody's items, leaves it.
TEST_F(ItemGuiPanels, ArmourInAGridTakesTheGenderLetterOfItsHolder)
{
    const std::string l_sBody =
        "newmodel c_body\nbeginmodelgeom c_body\nnode dummy c_body\n parent NULL\nendnode\n"
        "endmodelgeom c_body\ndonemodel c_body\n";
    ASSERT_TRUE(m_env.Install().WriteFile("override/c_body.mdl", l_sBody));
    m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    m_pRules->m_p2DArrays = std::make_unique<CQDTwoDimArrays>();
    const std::string l_sAppearance = "\n\n   LABEL  GENDER\n0  Man  M\n1  Woman  F\n2  Thing  ****\n";
    m_pRules->m_p2DArrays->m_pAppearance = std::make_unique<C2DA>();
    ASSERT_EQ(m_pRules->m_p2DArrays->m_pAppearance->Load2DArrayFromText(
                  l_sAppearance.data(), static_cast<uint32_t>(l_sAppearance.size())),
              1);
    m_pRules->m_pBaseItemArray->m_pBaseItems[kArmor].m_nModelType = 3;
    constexpr uint32_t kHenchman = 0x80000031u;
    CQDCCreature* l_pHenchman = AddCreature(kHenchman);
    CPanelInventory l_own(&App(), 1);
    CPanelInventory l_second(&App(), 0);
    l_second.SetOpen(1, 0, kHenchman);

    struct Case {
        const char* name;
        bool secondPanel;
        bool holderHasModel;
        uint16_t appearance;
        const char* part;
    } const l_cases[] = {
        {"own grid, woman", false, true, 1, "ipf_chest001"},
        {"own grid, man", false, true, 0, "ipm_chest001"},
        {"own grid, row without a letter", false, true, 2, "ipx_chest001"},
        {"own grid, row past the table", false, true, 9, "ipx_chest001"},
        {"second panel, creature without a model", true, false, 1, "ipx_chest001"},
        {"second panel, its creature", true, true, 1, "ipf_chest001"},
    };
    uint32_t l_oidItem = 0x80000800u;
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        CQDCCreature* l_pHolder = r_case.secondPanel ? l_pHenchman : m_pCreature;
        l_pHolder->m_nAppearanceType = r_case.appearance;
        if (r_case.holderHasModel && l_pHolder->GetAnimBase() == nullptr) {
            ASSERT_NE(l_pHolder->LoadModel(CResRef("c_body"), CQDCAnimBase::kBodyPart), 0);
            ASSERT_NE(l_pHolder->GetAnimBase(), nullptr);
            ASSERT_EQ(l_pHolder->GetAnimBase()->HasModel(), 1);
        }
        CQDCItem* l_pItem = AddItem(++l_oidItem, kArmor, r_case.secondPanel ? kHenchman : kPlayer);
        l_pItem->ReplaceIcon(std::make_unique<CGuiArmorIcon>(
            std::array<CResRef, CGuiIcon::kArmorLayers>{CResRef("ipx_chest001")}, 0, CGuiIcon::ColorTable{}));
        CGuiItemGrid& r_grid = r_case.secondPanel ? l_second.GetOwnBoxes() : l_own.GetOwnBoxes();
        ASSERT_EQ(r_grid.PlaceItem(l_oidItem, 0, 0, 0), 1);
        EXPECT_STREQ(l_pItem->GetIcon()->m_acTextures[0].GetTextStatic(), r_case.part);
        r_grid.RemoveItem(l_oidItem);
    }
    // The store's grid shows nobody's items.
    m_pCreature->m_nAppearanceType = 1;
    CQDCItem* l_pStock = AddItem(++l_oidItem, kArmor, kNone);
    l_pStock->ReplaceIcon(std::make_unique<CGuiArmorIcon>(std::array<CResRef, CGuiIcon::kArmorLayers>{CResRef("ipx_chest001")},
                                                          0, CGuiIcon::ColorTable{}));
    CGuiStoreGrid l_stock(10, 10);
    ASSERT_EQ(l_stock.PlaceItem(l_oidItem, 0, 0, 0), 1);
    EXPECT_STREQ(l_pStock->GetIcon()->m_acTextures[0].GetTextStatic(), "ipx_chest001");
}

// A double click on an item of the player's that casts a spell aims its first such power; any
// other item, or one of another creature's, starts no pick.
TEST_F(ItemGuiPanels, ADoubleClickAimsTheFirstSpellOfAnItemThatCastsOne)
{
    CPanelInventory l_panel(&App(), 1);
    CGuiItemGrid& r_grid = l_panel.GetOwnBoxes();
    constexpr uint32_t kOther = 0x80000077u;
    AddCreature(kOther);
    struct Case {
        const char* name;
        std::vector<uint16_t> properties;
        uint32_t possessor;
        int32_t answer;
        uint32_t selector;
    } const l_cases[] = {
        {"second property casts", {6, 15, 15}, kPlayer, 1, 0xff0001u},
        {"first property casts", {15}, kPlayer, 1, 0xff0000u},
        {"no spell", {6, 55}, kPlayer, 0, 0},
        {"another creature's", {15}, kOther, 0, 0},
    };
    uint32_t l_oidItem = 0x80000900u;
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        CQDCItem* l_pItem = AddItem(++l_oidItem, kMisc, r_case.possessor);
        for (uint16_t l_nProperty : r_case.properties) {
            CQDCItemProperty l_property;
            l_property.m_nPropertyId = l_nProperty;
            l_pItem->m_aProperties.push_back(l_property);
        }
        EXPECT_EQ(r_grid.OnItemActivate(l_oidItem), r_case.answer);
        auto* l_pPicker = dynamic_cast<CGuiUseItemPicker*>(In().m_pCurrentTargetPicker);
        if (r_case.answer == 0) {
            EXPECT_EQ(l_pPicker, nullptr);
            continue;
        }
        ASSERT_NE(l_pPicker, nullptr);
        EXPECT_EQ(l_pPicker->m_oidItem, l_oidItem);
        EXPECT_EQ(l_pPicker->m_nSelector, r_case.selector);
        l_pPicker->DeleteActionPicker();
    }
    EXPECT_TRUE(m_pMessage->m_aSent.empty()) << "nothing is used before a target is picked";
}

TEST_F(ItemGuiPanels, TheBarterPanelIsMadeOnceAndResetByASecondStart)
{
    constexpr uint32_t kOther = 0x80000042u;
    MakeHud();
    AddCreature(kOther);
    CPanelBarter* l_pPanel = CPanelBarter::GetOrCreateBarter();
    ASSERT_NE(l_pPanel, nullptr);
    m_pMessage->Clear();
    l_pPanel->StartTrade(kOther, kPlayer);
    ASSERT_TRUE(l_pPanel->IsOpen());
    ASSERT_TRUE(l_pPanel->IsBound());
    EXPECT_EQ(l_pPanel->m_bInitiator, 0);
    EXPECT_EQ(l_pPanel->m_oidOtherParty, kOther);
    EXPECT_EQ(m_pMessage->Count(35, 12), 1u) << "the window state on open";
    EXPECT_EQ(l_pPanel->m_ownAccept.IsEnabled(), 0);
    EXPECT_EQ(l_pPanel->m_otherLock.IsEnabled(), 0);
    EXPECT_EQ(l_pPanel->m_ownLock.IsEnabled(), 1);

    // The responder's side: flag 1 is the initiator's lock, the other party's box.
    l_pPanel->SetAllStates(0x1);
    EXPECT_EQ(l_pPanel->m_otherLock.IsChecked(), 1);
    EXPECT_EQ(l_pPanel->m_ownLock.IsChecked(), 0);

    AddShownItem(0x80000700u, kMisc);
    ASSERT_EQ(l_pPanel->GetPlayerItems().PlaceItem(0x80000700u, 0, 0, 0), 1);
    l_pPanel->OnOwnLockToggled(1);
    EXPECT_EQ(m_pMessage->Count(35, 7), 1u);
    EXPECT_EQ(l_pPanel->m_ownLock.IsEnabled(), 0) << "the lock waits for the server";
    EXPECT_EQ(CPanelBarter::GetOrCreateBarter(), l_pPanel) << "a second start keeps the one panel";
    EXPECT_EQ(l_pPanel->GetPlayerItems().GetItemCount(), 0u);
    EXPECT_EQ(l_pPanel->m_otherLock.IsChecked(), 0);
    EXPECT_EQ(l_pPanel->m_nStateBits, CPanelBarter::kOwnUnlocked | CPanelBarter::kOtherUnlocked);
    EXPECT_EQ(l_pPanel->m_ownLock.IsEnabled(), 1);

    m_pMessage->Clear();
    CPanelBarter::CloseBarter(0);
    EXPECT_EQ(CPanelBarter::GetBarter(), nullptr);
    EXPECT_EQ(In().m_aFeedbackShown, std::vector<uint16_t>{185});
    EXPECT_EQ(m_pMessage->Count(35, 3), 0u) << "the server ended the trade: no cancel";
    EXPECT_EQ(m_pMessage->Count(35, 12), 1u);
}

// The title names the other party: the talk table's form for that creature's gender, and the
// table's own subject and gender afterwards.
TEST_F(ItemGuiPanels, TheBarterTitleTakesTheOtherPartysGender)
{
    constexpr uint32_t kOther = 0x80000042u;
    for (const TempInstall* l_pInstall : {static_cast<const TempInstall*>(&m_install), &m_env.Install()}) {
        ASSERT_TRUE(l_pInstall->WriteFile("barter.tlk", BuildNumberedTalkTable(7000, {{6836, "Trading with him"}})));
        ASSERT_TRUE(l_pInstall->WriteFile("barterF.tlk", BuildNumberedTalkTable(7000, {{6836, "Trading with her"}})));
    }
    CQDCTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable(CTavString("HD0:barter")), 1);
    CTlkTable* const l_pFormerTable = g_pTlkTable;
    g_pTlkTable = &l_talk;
    MakeHud();
    AddCreature(kOther)->GetStats()->m_nGender = 1;
    CPanelBarter* l_pPanel = CPanelBarter::GetOrCreateBarter();
    ASSERT_NE(l_pPanel, nullptr);
    l_pPanel->StartTrade(kPlayer, kOther);
    ASSERT_TRUE(l_pPanel->IsBound());
    l_pPanel->m_otherPortrait.LoadModel("CTL_RA_PORTRAIT");
    l_pPanel->SetOtherParty(CPanelBarter::kNoObject);
    l_pPanel->SetOtherParty(kOther);
    EXPECT_STREQ(l_pPanel->m_sTitle.CStr(), "Trading with her");
    EXPECT_EQ(l_talk.m_pTokenSubject, nullptr);
    EXPECT_EQ(l_talk.m_nGender, 0);
    CPanelBarter::CloseBarter(1);
    g_pTlkTable = l_pFormerTable;
}

TEST_F(ItemGuiPanels, TheStoreBindsItsTabsAndPagesAndTellsTheServer)
{
    CPanelStore l_panel(&App());
    l_panel.Open();
    ASSERT_TRUE(l_panel.IsBound());
    EXPECT_EQ(CPanelStore::GetOpenStore(), &l_panel);
    for (int i = 0; i < CPanelStore::kTabs; ++i) {
        EXPECT_NE(l_panel.m_aTabs[i].GetModel(), nullptr);
        EXPECT_EQ(l_panel.m_aTabs[i].m_nTooltipStrRef, 63580 + i);
    }
    EXPECT_EQ(l_panel.m_tabs.GetSelected(), &l_panel.m_aTabs[0]);
    EXPECT_EQ(l_panel.m_sPageLabel, CTavString(" 1/1"));
    m_pMessage->Clear();
    CGuiTabGroup::OnTabClicked(&l_panel.m_aTabs[2], 1);
    EXPECT_EQ(l_panel.m_nTab, 2);
    ASSERT_EQ(m_pMessage->Count(7, 4), 1u);
    EXPECT_EQ(Payload(m_pMessage->Sent(7, 4)[0]), std::vector<uint8_t>{2});
    l_panel.SetPageCount(3);
    l_panel.ScrollUp();
    EXPECT_EQ(l_panel.m_sPageLabel, CTavString(" 3/3"));
    ASSERT_EQ(m_pMessage->Count(7, 5), 1u);
    EXPECT_EQ(Payload(m_pMessage->Sent(7, 5)[0]), std::vector<uint8_t>{2});
    l_panel.Close(0);
    EXPECT_EQ(CPanelStore::GetOpenStore(), nullptr);
}

// A store the server opens pages through its stock: the buttons work, and the grid shows the
// rows of the page asked for (the server places the stock by absolute rows).
TEST_F(ItemGuiPanels, AnOpenedStorePagesAndItsGridShowsThePagesRows)
{
    constexpr uint32_t kStock = 0x80000710u;
    AddShownItem(kStock, kMisc);
    CQDCStore l_store;
    l_store.m_bOpen = 1;
    In().m_pStore = &l_store;
    l_store.OpenPanel(&App());
    CPanelStore* l_pPanel = l_store.GetPanel();
    ASSERT_NE(l_pPanel, nullptr);
    ASSERT_TRUE(l_pPanel->IsBound());
    EXPECT_EQ(l_pPanel->m_scrollUp.IsEnabled(), 1);
    EXPECT_EQ(l_pPanel->m_scrollDown.IsEnabled(), 1);
    l_pPanel->SetPageCount(3);
    l_pPanel->ScrollDown();
    CGuiItemGrid& r_grid = l_pPanel->GetGrid();
    EXPECT_EQ(r_grid.GetPage(), 1u);
    ASSERT_EQ(r_grid.AddItemAt(kStock, 2, 13, 0), 1) << "row 3 of the second page";
    EXPECT_EQ(r_grid.GetItemAt(2, 13), kStock);
    EXPECT_EQ(r_grid.AddItemAt(kStock, 2, 3, 0), 0) << "a row of the first page is not on this one";
    // A tab starts at its first page.
    CGuiTabGroup::OnTabClicked(&l_pPanel->m_aTabs[1], 1);
    EXPECT_EQ(r_grid.GetPage(), 0u);
    EXPECT_EQ(l_pPanel->m_nStorePage, 0u);
    l_pPanel->Close(0);
    EXPECT_EQ(l_store.GetPanel(), nullptr);
    EXPECT_EQ(m_pMessage->Count(7, 6), 1u) << "the player closed the store";
    In().m_pStore = nullptr;
}

// The item examine panel shows the item's model on "Icon" and its Identify button only while a
// store that identifies is open.
TEST_F(ItemGuiPanels, TheItemExaminePanelShowsTheModelAndIdentifyOnlyWithAStore)
{
    CQDCItem* l_pItem = AddShownItem(0x80000800u, kMisc);
    l_pItem->m_bIdentified = 0;
    l_pItem->m_acModelNames[0] = CResRef("it_model");
    CPanelExamineItem l_panel(m_pGui.get());
    l_panel.OpenOnTop();
    ASSERT_TRUE(l_panel.IsBound());
    l_panel.SetItem(0x80000800u);
    ASSERT_NE(l_panel.m_pPicture, nullptr);
    EXPECT_EQ(l_panel.m_cPictureKey, CResRef("it_model"));
    EXPECT_TRUE(IsDislodged(l_panel.m_identifyButton)) << "no store is open";

    CQDCStore l_store;
    l_store.m_bOpen = 1;
    l_store.m_nIdentifyPrice = 10;
    In().m_pStore = &l_store;
    l_pItem->m_bIdentified = 1;
    l_panel.SetItem(0x80000800u);
    l_pItem->m_bIdentified = 0;
    l_panel.SetItem(0x80000800u);
    EXPECT_FALSE(IsDislodged(l_panel.m_identifyButton));
    EXPECT_EQ(l_panel.m_identifyButton.IsEnabled(), 1);
    Gob* l_pPicture = l_panel.m_pPicture;
    l_panel.SetItem(0x80000800u);
    EXPECT_EQ(l_panel.m_pPicture, l_pPicture) << "the same item keeps its model";
    l_panel.CloseOnTop(0);
    In().m_pStore = nullptr;
}

// A three-part item is shown whole: its other two pieces hang on the main model in the panel's
// scene, and they go with it when another item is shown.
TEST_F(ItemGuiPanels, TheItemExaminePanelShowsAllThreePiecesOfAThreePartItem)
{
    constexpr uint32_t kSword = 7;
    g_pRules->m_pBaseItemArray->GetBaseItem(kSword)->m_nModelType = CQDCItem::MODEL_COMPOSITE;
    CQDCItem* l_pSword = AddShownItem(0x80000810u, kSword);
    l_pSword->m_acModelNames[0] = CResRef("it_hilt");
    l_pSword->m_acModelNames[1] = CResRef("it_blade");
    l_pSword->m_acModelNames[2] = CResRef("it_pommel");
    CQDCItem* l_pPlain = AddShownItem(0x80000811u, kMisc);
    l_pPlain->m_acModelNames[0] = CResRef("it_model");
    CPanelExamineItem l_panel(m_pGui.get());
    l_panel.OpenOnTop();
    ASSERT_TRUE(l_panel.IsBound());
    l_panel.SetItem(0x80000810u);
    ASSERT_NE(l_panel.m_pPicture, nullptr);
    for (Gob* l_pPiece : l_panel.m_apPicturePieces) {
        ASSERT_NE(l_pPiece, nullptr);
        EXPECT_EQ(l_pPiece->m_pScene, l_panel.m_pPicture->m_pScene);
        EXPECT_NE(l_pPiece->m_pScene, nullptr);
    }
    m_pGui->Update(0.0f);
    Vector l_vRoot{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(l_panel.m_pPicture->GetPartWorldTransform("root", &l_vRoot, &l_orientation));
    EXPECT_NEAR(l_panel.m_apPicturePieces[0]->GetPosition().x, l_vRoot.x, 1e-4f);
    EXPECT_NEAR(l_panel.m_apPicturePieces[1]->GetPosition().y, l_vRoot.y, 1e-4f);

    l_panel.SetItem(0x80000811u);
    ASSERT_NE(l_panel.m_pPicture, nullptr);
    EXPECT_EQ(l_panel.m_apPicturePieces[0], nullptr) << "a one-part item has no pieces";
    EXPECT_EQ(l_panel.m_apPicturePieces[1], nullptr);
    l_panel.CloseOnTop(0);
}

// Each effect line of a creature's examine panel carries its icon: the line's object is an icon
// model wearing the effect's picture, and setting the text anew replaces the icons.
TEST_F(ItemGuiPanels, EveryEffectLineCarriesTheEffectsIconAsItsLineObject)
{
    const std::string l_sTable = "\n\n   Icon  StrRef\n0  ief_a  610\n1  ****  611\n2  ief_d  613\n";
    auto l_pTable = std::make_unique<C2DA>();
    ASSERT_EQ(l_pTable->Load2DArrayFromText(l_sTable.c_str(), static_cast<uint32_t>(l_sTable.size())), 1);
    m_pRules->GetTwoDimArrays()->m_pEffectIcons = std::move(l_pTable);
    CPanelExamine l_panel(m_pGui.get());
    l_panel.OpenOnTop();
    ASSERT_TRUE(l_panel.IsBound());
    l_panel.SetEffectIcons({0, 1, 2});
    l_panel.m_descriptionEdit.m_text.SetText(CTavString("An orc."));
    l_panel.AddEffectLines();
    StringGob* l_pText = l_panel.m_descriptionEdit.m_text.GetString();
    ASSERT_NE(l_pText, nullptr);
    ASSERT_EQ(l_panel.m_aEffectIconModels.size(), 2u) << "the row without a picture has no line";
    const int32_t l_nLast = l_pText->GetLineCount() - 1;
    ASSERT_GE(l_nLast, 1);
    EXPECT_EQ(l_pText->GetLineObject(l_nLast - 1), l_panel.m_aEffectIconModels[0]->GetModel());
    EXPECT_EQ(l_pText->GetLineObject(l_nLast), l_panel.m_aEffectIconModels[1]->GetModel());
    EXPECT_EQ(l_pText->GetLineObject(0), nullptr) << "the description's own line carries nothing";
    l_panel.m_descriptionEdit.m_text.SetText(CTavString("An orc."));
    l_panel.AddEffectLines();
    EXPECT_EQ(l_panel.m_aEffectIconModels.size(), 2u);
    l_panel.CloseOnTop(0);
}

// An examine panel holds the keyboard focus while it is open: whatever takes the focus from it
// closes it, and closing (or going) gives the focus up, so no stale focus points at it.
TEST_F(ItemGuiPanels, AnExaminePanelClosesWhenItLosesTheFocusAndGivesItUpWhenClosed)
{
    CGuiObject l_other;
    {
        CPanelExamine l_panel(m_pGui.get());
        l_panel.OpenOnTop();
        ASSERT_TRUE(l_panel.IsOpen());
        EXPECT_EQ(m_pGui->GetFocus(), &l_panel);
        m_pGui->SetFocus(&l_other);
        EXPECT_FALSE(l_panel.IsOpen()) << "the focus went elsewhere";
        EXPECT_EQ(m_pGui->GetFocus(), &l_other);

        l_panel.OpenOnTop();
        EXPECT_EQ(m_pGui->GetFocus(), &l_panel);
        l_panel.CloseOnTop(0);
        EXPECT_EQ(m_pGui->GetFocus(), nullptr) << "closed, it gives the focus up";

        // A second examine panel opened over the first takes the focus and the first closes.
        CPanelExamineItem l_item(m_pGui.get());
        l_panel.OpenOnTop();
        l_item.OpenOnTop();
        EXPECT_FALSE(l_panel.IsOpen());
        EXPECT_TRUE(l_item.IsOpen());
        EXPECT_EQ(m_pGui->GetFocus(), &l_item);
        l_item.CloseOnTop(0);

        // A panel that goes while it holds the focus leaves none behind.
        l_panel.OpenOnTop();
    }
    EXPECT_EQ(m_pGui->GetFocus(), nullptr);
}

}  // namespace
}  // namespace qdv::test
