// The client item among the client's objects: the inventory panels that show it let it go, and a
// removed item whose fade-out has run its time leaves the client by itself.
#include <gtest/gtest.h>

#include "clientapp/clientsubsystems.h"
#include "clientgui/panelinventory.h"
#include "clientworld/qdcitem.h"
#include "clientworldfixture.h"
#include "itemfixture.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"

namespace qdcitem_world_test {

// In the panel test kItem is the one that leaves, while the cell of kOther has to survive, which
// shows that removal does not empty a whole grid.
constexpr uint32_t kItem = 0x80000120u;
constexpr uint32_t kOther = 0x80000121u;

class ItemWorld : public qdv::test::ClientWorldTest {
protected:
    void SetUp() override
    {
        ClientWorldTest::SetUp();
        In().m_pGuiInGame = &m_gui;
    }
    void TearDown() override
    {
        // The pointer to m_gui is cleared before the base tears down, the reverse of SetUp; m_gui
        // itself lives until the fixture object is destroyed.
        In().m_pGuiInGame = nullptr;
        ClientWorldTest::TearDown();
    }
    CQDGuiInGame m_gui;
};

TEST_F(ItemWorld, ALeavingItemEmptiesTheCellsAndBoxesThatShowIt)
{
    CPanelInventory* l_pOwn = App().GetInventoryPanel();
    CPanelInventory* l_pOther = App().GetOtherInventoryPanel();
    ASSERT_NE(l_pOwn, nullptr);
    ASSERT_NE(l_pOther, nullptr);
    auto l_pItem = std::make_unique<CQDCItem>(kItem, 4u);
    // The item's own cell and slot agree with the places filled below.
    l_pItem->m_nGridColumn = 2;
    l_pItem->m_nGridRow = 1;
    l_pItem->m_nEquipmentSlot = 0x10;
    ASSERT_EQ(l_pOwn->GetOwnBoxes().AddItemAt(kItem, 2, 1, 0), 1);
    ASSERT_EQ(l_pOther->GetContainerGrid().AddItemAt(kItem, 2, 1, 0), 1);
    ASSERT_EQ(l_pOwn->GetOwnBoxes().AddItemAt(kOther, 3, 1, 0), 1);
    ASSERT_NE(l_pOwn->GetEquipmentBox(0x10), nullptr);
    l_pOwn->GetEquipmentBox(0x10)->SetItem(kItem, 0);

    l_pItem->RemoveFromInventoryPanels();
    EXPECT_EQ(l_pOwn->GetOwnBoxes().GetItemAt(2, 1), CGuiItemGrid::kNoItem);
    EXPECT_EQ(l_pOther->GetContainerGrid().GetItemAt(2, 1), CGuiItemGrid::kNoItem);
    EXPECT_EQ(l_pOwn->GetOwnBoxes().GetItemAt(3, 1), kOther);
    EXPECT_NE(l_pOwn->GetEquipmentBox(0x10)->GetItem(), kItem);

    // An item of a container takes its cell with it when it goes; another item's cell stays.
    ASSERT_EQ(l_pOther->GetContainerGrid().AddItemAt(kItem, 2, 1, 0), 1);
    l_pItem->m_oidContainer = 0x80000130u;
    // Destroying the item has to clear the cell by itself: RemoveFromInventoryPanels is not called
    // a second time.
    l_pItem.reset();
    EXPECT_EQ(l_pOther->GetContainerGrid().GetItemAt(2, 1), CGuiItemGrid::kNoItem);
    EXPECT_EQ(l_pOwn->GetOwnBoxes().GetItemAt(3, 1), kOther);
}

TEST_F(ItemWorld, ARemovedItemGoesOnceItsFadeOutHasRun)
{
    // The test never deletes the item; the updates have to take it out. In the loop it is looked
    // up by id, since the pointer may no longer be valid.
    auto* l_pItem = new CQDCItem(kItem, 4u);
    ASSERT_EQ(l_pItem->Register(In().m_pGameObjects), CQDGameObjectArray::RESULT_OK);
    ASSERT_EQ(AIList().AddObject(l_pItem), 1);
    AIList().UpdateObjects();
    ASSERT_EQ(GetClientItemById(kItem), l_pItem) << "an item that stays is kept";
    l_pItem->StartFinalFadeOut(500);
    l_pItem->m_bDestroyed = 1;
    // Two seconds of fading to nothing, then the 500 ms of the fade's time.
    uint32_t l_nTime = 0;
    // The clock moves before each update, and the limit of 5000 ends the loop if the item never
    // goes.
    while (GetClientItemById(kItem) != nullptr && l_nTime < 5000) {
        Advance(100);
        AIList().UpdateObjects();
        l_nTime += 100;
    }
    // 2000 ms plus 500 ms makes 2500; the upper bound leaves room for two more steps of 100 ms.
    EXPECT_GE(l_nTime, 2500u);
    EXPECT_LE(l_nTime, 2700u);
    EXPECT_TRUE(AIList().GetObjectIds().empty());
}

TEST_F(ItemWorld, DropsSoundByArmourMaterialOrByTheBaseItemsInventorySound)
{
    qdv::test::TempInstall l_install;
    m_pBase->LoadAliases("qdv.ini");
    ASSERT_TRUE(l_install.WriteFile("override/inventorysnds.2da",
                                    "2DA V2.0\n\n   Label  InventorySound\n0 a it_genericsmall\n1 b it_gem\n"));
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    // The globals point at objects this test owns, so both are cleared at the end. The checks in
    // between are EXPECTs, since a failed ASSERT would return and skip that.
    g_pTavResMan = l_pResMan.get();
    l_pResMan->AddResourceDirectory("OVERRIDE:");
    auto l_pRules = std::make_unique<CQDRules>();
    g_pRules = l_pRules.get();
    l_pRules->m_pBaseItemArray = qdv::test::items::FixtureBaseItems();
    EXPECT_EQ(App().GetInventorySoundName(0), CResRef("it_genericsmall"));
    // Row 7 is past the two rows written and gives an empty name.
    EXPECT_TRUE(App().GetInventorySoundName(7).IsEmpty());

    CQDCItem l_gem(kItem, qdv::test::items::kGem);
    l_gem.PlayDropSound();
    EXPECT_EQ(l_gem.m_cLastItemSound, CResRef("it_gem"));
    l_gem.PlayPickupSound();
    EXPECT_EQ(l_gem.m_cLastItemSound, CResRef("it_pickup"));
    CQDCItem l_armor(kOther, qdv::test::items::kArmor);
    // Armour takes its sound from its kind: it_armorchain is not in the table written above.
    l_armor.m_nArmorKind = CQDCItem::ARMOR_CHAIN;
    l_armor.PlayDropSound();
    EXPECT_EQ(l_armor.m_cLastItemSound, CResRef("it_armorchain"));
    // An item dropped in a grid sounds its drop.
    l_gem.PlayInventorySound();
    // The gem's last sound before this call was it_pickup, so it_gem can only come from the call
    // itself. The count of 1 shows that the earlier drop and pickup calls do not add to it.
    EXPECT_EQ(l_gem.m_cLastItemSound, CResRef("it_gem"));
    EXPECT_EQ(l_gem.m_nInventorySounds, 1);

    g_pRules = nullptr;
    l_pRules.reset();
    g_pTavResMan = nullptr;
}

// Deselect depends on who put the tag up. A tag that Select made is taken down and its text object
// dropped; a tag already shown when Select runs is not claimed, so the matching Deselect leaves
// it.
TEST_F(ItemWorld, ASelectionShowsTheNameTagOnlyWhenTheClientShowsNamesAndTakesOnlyItsOwnTagDown)
{
    CQDCItem l_item(kItem, 4u);
    l_item.Select();
    EXPECT_EQ(l_item.m_bNameTagShown, 0);
    App().SetShowNamesOnSelection(1);
    l_item.Select();
    EXPECT_EQ(l_item.m_bNameTagShown, 1);
    ASSERT_NE(l_item.m_pShownText, nullptr);
    l_item.Deselect();
    EXPECT_EQ(l_item.m_bNameTagShown, 0);
    EXPECT_EQ(l_item.m_pShownText, nullptr);
    // A tag shown for another reason stays through a selection.
    l_item.ShowNameTag();
    l_item.Select();
    l_item.Deselect();
    EXPECT_EQ(l_item.m_bNameTagShown, 1);
    App().SetShowNamesOnSelection(0);
}

}  // namespace qdcitem_world_test
