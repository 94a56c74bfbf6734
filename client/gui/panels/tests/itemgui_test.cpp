// The item panels with their layouts on the engine: what binds, what a page or tab sends, the
// container page, icons placed on their blocks, a drag through the GUI manager and the barter and
// store panels' controls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "clientgui/panelbarter.h"
#include "clientgui/panelexamine.h"
#include "clientgui/panelinventory.h"
#include "clientgui/panelstore.h"
#include "clienthud/qdguiingame.h"
#include "guitoolkit/guidragtracker.h"
#include "itemguifixture.h"
#include "clientworld/qdcstore.h"
#include "lumarin/gob.h"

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

}  // namespace
}  // namespace qdv::test
