/*
 * Checks the paged item grid and the equipment boxes of the inventory panel. The grid tests follow
 * which page is shown while items are added, looked up and removed; the panel tests address boxes
 * by slot bit and look at the panel's own notice list.
 */
#include "clientgui/panelinventory.h"

#include <gtest/gtest.h>

#include <string>

namespace panelinventory_test {

constexpr uint32_t kItem = 0x80000020u;
constexpr uint32_t kOther = 0x80000021u;

TEST(CGuiItemGrid, RowsCountOverAllPagesAndOnlyTheShownPageTakesItems)
{
    // Ten columns and six rows to a page: rows 0 to 5 belong to page 0 and rows 6 to 11 to page 1.
    CGuiItemGrid l_grid(10, 6);
    // Row 8 lies on page 1 while page 0 shows.
    EXPECT_EQ(l_grid.AddItemAt(kItem, 2, 8, 0), 0);
    EXPECT_EQ(l_grid.GetItemCount(), 0u);
    EXPECT_EQ(l_grid.AddItemAt(kItem, 2, 5, 0), 1);
    EXPECT_EQ(l_grid.GetItemAt(2, 5), kItem);
    EXPECT_EQ(l_grid.GetItemAt(10, 5), CGuiItemGrid::kNoItem) << "column beyond the grid";
    l_grid.SetStackText(kItem, 2, 5, 7);
    EXPECT_EQ(std::string(l_grid.GetStackText(2, 5).CStr()), "7");
    // A stack of one shows no number, so the earlier 7 is cleared.
    l_grid.SetStackText(kItem, 2, 5, 1);
    EXPECT_TRUE(l_grid.GetStackText(2, 5).IsEmpty());

    l_grid.SetPage(1);
    EXPECT_EQ(l_grid.GetItemAt(2, 5), CGuiItemGrid::kNoItem);
    EXPECT_EQ(l_grid.AddItemAt(kOther, 0, 6, 0), 1);
    EXPECT_EQ(l_grid.GetItemAt(0, 6), kOther);
    l_grid.RemoveItemAt(0, 0);  // page 0: nothing happens
    EXPECT_EQ(l_grid.GetItemAt(0, 6), kOther);
    // kItem was laid on page 0. With page 1 shown it is neither found nor removed, and the count
    // of 0 below leaves it out.
    EXPECT_EQ(l_grid.RemoveItem(kItem), 0);
    EXPECT_EQ(l_grid.RemoveItem(kOther), 1);
    EXPECT_EQ(l_grid.GetItemCount(), 0u);
}

TEST(CPanelInventory, HasOneBoxForEachOfTheFourteenSlotBits)
{
    CPanelInventory l_panel(nullptr, 1);
    EXPECT_STREQ(CPanelInventory::GetEquipmentBoxName(0x1), "HelmetBox");
    EXPECT_STREQ(CPanelInventory::GetEquipmentBoxName(0x10), "RightWeaponBox");
    EXPECT_STREQ(CPanelInventory::GetEquipmentBoxName(0x2000), "AmmoBox2");
    // Bits 0x1 to 0x2000 make the fourteen slots. 0x4000 lies one past the last, 0x3 names two
    // slots and 0 names none, so each gives null.
    EXPECT_EQ(l_panel.GetEquipmentBox(0x4000), nullptr);
    EXPECT_EQ(l_panel.GetEquipmentBox(0x3), nullptr);
    EXPECT_EQ(l_panel.GetEquipmentBox(0), nullptr);

    l_panel.GetEquipmentBox(0x4)->SetItem(kItem, 1);
    // The second argument of 1 dims the box to an alpha of 0.4.
    EXPECT_FLOAT_EQ(l_panel.GetEquipmentBox(0x4)->GetAlpha(), 0.4f);
    l_panel.GetEquipmentBox(0x80)->SetItem(kItem, 0);
    l_panel.GetEquipmentBox(0x100)->SetItem(kOther, 0);
    // The same item sits in two boxes, 0x4 and 0x80, and one call empties both; the box holding
    // kOther keeps its item.
    l_panel.ClearEquipmentBoxesOf(kItem);
    EXPECT_EQ(l_panel.GetEquipmentBox(0x4)->GetItem(), CGuiEquipmentBox::kNoItem);
    EXPECT_EQ(l_panel.GetEquipmentBox(0x80)->GetItem(), CGuiEquipmentBox::kNoItem);
    EXPECT_EQ(l_panel.GetEquipmentBox(0x100)->GetItem(), kOther);
}

// The panel's own notices (shown again after the options menu hid the HUD) reach its own
// handler: the panel is on its own notice list from the start.
TEST(CPanelInventory, HearsItsOwnNotices)
{
    CPanelInventory l_panel(nullptr, 1);
    EXPECT_NE(l_panel.m_notices.Contains(&l_panel), 0);
}

}  // namespace panelinventory_test
