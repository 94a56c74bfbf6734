/*
 * Checks how inventory item grids, equipment boxes and the end of a drag answer the player, and
 * which network messages they send. Most tests add items to the client, describe a drag in a
 * CItemDragSource or CItemDragEnd, call NegotiateDrop or EndItemDrag, and then compare the
 * returned answer bits with the messages recorded in m_pMessage->m_aSent. The incoming notice
 * (kHoverTest or kDropped) comes back as part of the answer, so expectations either include it or
 * mask it out. State carries over between calls within a test: a sent move leaves the item pending
 * and shown ghosted, so the order of the drops matters. Two parameter tables cover the
 * combinations of source and target.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientgui/guiequipmentbox.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/panelinventory.h"
#include "itempanelfixture.h"

namespace itemgrid_test {

using qdv::test::ItemPanelTest;
using qdv::test::Payload;

constexpr uint32_t kItem = 0x80000100u;
constexpr uint32_t kOther = 0x80000101u;
constexpr uint32_t kBagItem = 0x80000102u;
// Used as a container id but never added as an item of its own, so looking it up as a client item
// finds nothing. The bag test relies on this to tell a placeable from a bag.
constexpr uint32_t kChest = 0x80000200u;

// Gives the four bytes of an object id, lowest byte first, as they stand in a message payload. For
// example, 0x80000100 becomes 00 01 00 80.
std::vector<uint8_t> Id(uint32_t a_oid)
{
    return {static_cast<uint8_t>(a_oid), static_cast<uint8_t>(a_oid >> 8), static_cast<uint8_t>(a_oid >> 16),
            static_cast<uint8_t>(a_oid >> 24)};
}

// Concatenates byte groups in order to form an expected payload. A braced part such as {4, 17}
// becomes a vector holding those two bytes, not four elements of value 17, so ids and literal
// fields can be mixed in one call.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> a_parts)
{
    std::vector<uint8_t> l_bytes;
    for (const std::vector<uint8_t>& r_part : a_parts) {
        l_bytes.insert(l_bytes.end(), r_part.begin(), r_part.end());
    }
    return l_bytes;
}

// A pointer offset (GUI units) at the centre of a cell.
float At(int32_t a_nCell)
{
    // Cells are 0.33 GUI units wide and high, so the same formula serves columns and rows. At(5)
    // gives (165 + 16) / 100 = 1.81, which lies between the cell edges 1.65 and 1.98 and is
    // therefore well away from rounding trouble.
    return (static_cast<float>(a_nCell) * 33.0f + 16.0f) / 100.0f;
}

// Adds nothing to the base fixture; it gives the tests their suite name and serves as the common
// base of both parameter tables.
class ItemGridTest : public ItemPanelTest {};

TEST_F(ItemGridTest, BlocksCoverTheirCellsAndHostilePlacementsChangeNothing)
{
    AddItem(kItem, kShield);  // 3 x 4
    AddItem(kOther, kMisc);
    CGuiItemGrid l_grid(10, 6);
    // A 3 x 4 block at column 9, row 5 of a 10 x 6 grid would reach past both edges.
    EXPECT_EQ(l_grid.PlaceItem(kItem, 9, 5, 0), 0);
    // Each placement breaks one bound: columns 8 to 10 pass the right edge, rows 3 to 6 pass the
    // bottom, and then come a negative column, a negative absolute row and a huge unsigned row.
    // All must return 0 and leave the count at zero, so a block is never stored in part.
    EXPECT_EQ(l_grid.PlaceItem(kItem, 8, 0, 0), 0);
    EXPECT_EQ(l_grid.PlaceItem(kItem, 0, 3, 0), 0);
    EXPECT_EQ(l_grid.PlaceItem(kItem, -1, 0, 0), 0);
    EXPECT_EQ(l_grid.PlaceItemAbs(kItem, 0, -6, 0), 0);
    EXPECT_EQ(l_grid.AddItemAt(kItem, 250, 0xFFFFFFF0u, 0), 0);
    EXPECT_EQ(l_grid.GetItemCount(), 0u);

    // The largest position that still fits: columns 7 to 9 and rows 2 to 5 of the 10 x 6 grid. The
    // last argument, 1, asks for the ghosted look, which is why the alpha below is 0.4.
    ASSERT_EQ(l_grid.PlaceItem(kItem, 7, 2, 1), 1);
    EXPECT_EQ(l_grid.GetItemIdAt(9, 5), kItem) << "the block's last cell";
    // A covered cell leads back to the entry of the block's top left cell, numbered row by row:
    // column 7 plus row 2 times 10 columns gives 27.
    EXPECT_EQ(l_grid.GetEntryIndex(9, 5), 7 + 2 * 10);
    EXPECT_FLOAT_EQ(l_grid.GetAlphaAt(8, 3), 0.4f);
    EXPECT_EQ(l_grid.GetClientItemAt(8, 3)->m_idSelf, kItem);
    // Another item on a covered cell replaces the block whole.
    ASSERT_EQ(l_grid.PlaceItem(kOther, 9, 5, 0), 1);
    EXPECT_EQ(l_grid.GetItemIdAt(7, 2), CGuiItemGrid::kNoItem);
    // The count is of items, not of occupied cells; the twelve cells of the old block are gone
    // along with it.
    EXPECT_EQ(l_grid.GetItemCount(), 1u);
    l_grid.RemoveAt(9, 5);
    EXPECT_EQ(l_grid.GetItemCount(), 0u);
    EXPECT_EQ(l_grid.m_bContentsChanged, 1);
    // Reads outside the grid return the empty values instead of touching an entry, here one column
    // past the right edge and one before the left.
    EXPECT_EQ(l_grid.GetItemIdAt(10, 0), CGuiItemGrid::kNoItem);
    EXPECT_EQ(l_grid.GetClientItemAt(-1, 0), nullptr);
}

// Methods ending in Abs count rows through all pages, the others count them within the page shown.
// With six rows a page, absolute row 9 on page 1 is row 9 - 6 = 3, so (2, 9) and (2, 3) name the
// same cell below.
TEST_F(ItemGridTest, AbsoluteRowsActOnlyOnThePageShownAndCountsShowFromTwo)
{
    CQDCItem* l_pItem = AddItem(kItem, kArrows);
    CGuiItemGrid l_grid(10, 6);
    l_grid.SetPage(1);
    EXPECT_EQ(l_grid.PlaceItemAbs(kItem, 2, 3, 0), 0) << "row 3 lies on page 0";
    EXPECT_EQ(l_grid.GetItemCount(), 0u);
    ASSERT_EQ(l_grid.PlaceItemAbs(kItem, 2, 9, 0), 1);
    EXPECT_EQ(l_grid.GetItemIdAt(2, 3), kItem);
    EXPECT_EQ(l_grid.GetItemAtAbs(2, 9), l_pItem);
    EXPECT_EQ(l_grid.GetItemAtAbs(2, 3), nullptr);
    // Absolute row 3 belongs to page 0, so the removal must not hit the item that is at row 3 of
    // the page shown.
    l_grid.RemoveAtAbs(2, 3);
    EXPECT_EQ(l_grid.GetItemCount(), 1u);

    EXPECT_EQ(l_grid.SetStackCountAbs(kItem, 2, 9, 7), 1);
    EXPECT_EQ(std::string(l_grid.GetStackText(2, 9).CStr()), "7");
    // The count is set through the page row and read back through the absolute row. A count of 1
    // clears the text, so a single item shows no number.
    EXPECT_EQ(l_grid.SetStackCount(kItem, 2, 3, 1), 1);
    EXPECT_TRUE(l_grid.GetStackText(2, 9).IsEmpty());
    EXPECT_EQ(l_grid.SetStackCount(kOther, 2, 3, 5), 0) << "another item's count";
    // The return value tells whether something was removed, so the second call for the same id
    // gives 0.
    EXPECT_EQ(l_grid.RemoveItem(kItem), 1);
    EXPECT_EQ(l_grid.RemoveItem(kItem), 0);
}

TEST_F(ItemGridTest, TargetCellKeepsTheBlockInsideTheGrid)
{
    CGuiItemGrid l_grid(10, 6);
    int32_t l_nColumn = 0;
    int32_t l_nRow = 0;
    // The pointer at the grid's right edge with a 2 x 3 icon.
    l_grid.TargetCell(3.30f, 0.0f, 2, 3, l_nColumn, l_nRow);
    EXPECT_EQ(l_nColumn, 8);
    EXPECT_EQ(l_nRow, 0);
    l_grid.TargetCell(3.30f, 1.98f, 2, 3, l_nColumn, l_nRow);
    EXPECT_EQ(l_nRow, 3);
    // Without an icon the upper clamp is the last cell.
    l_grid.TargetCell(3.30f, 1.98f, 0, 0, l_nColumn, l_nRow);
    EXPECT_EQ(l_nColumn, 9);
    EXPECT_EQ(l_nRow, 5);
    // A pointer left of the grid is clamped to column 0, and 0.34 lies just past the first cell
    // edge at 0.33, so it falls in row 1.
    l_grid.CellUnderPointer(-0.5f, 0.34f, l_nColumn, l_nRow);
    EXPECT_EQ(l_nColumn, 0);
    EXPECT_EQ(l_nRow, 1);
}

// ---- Drops ----

enum class Expect { Refused, Accepted, Passed };

// One drag from a kind of holder onto a kind of grid, with the expected answer and message. An
// answer of 0 means that the notice comes back as it was, which differs from kRefused. A non-zero
// m_nFeedback on a refused case marks a refusal that appears only at the drop, so the hover is
// then expected to be without kRefused.
struct DropCase {
    const char* m_pName;
    uint32_t m_nSource;
    uint32_t m_nGrid;  // 'InvR', 'InvO', 'Ctnr', 'Bart', 'Stor', 'InvM'
    uint32_t m_nBase;
    int32_t m_bUndroppable;
    int32_t m_bDeposit;
    int32_t m_nAnswer;  // answer bits beyond the incoming 0x40
    uint8_t m_nMajor;   // 0: nothing sent
    uint8_t m_nMinor;
    uint16_t m_nFeedback;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the raw bytes of the struct. It must stay in the namespace of DropCase to be found.
void PrintTo(const DropCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// The fixture already brings in the GoogleTest base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class ItemDropTable : public ItemGridTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ItemDropTable, DropOnAFreeCellSendsTheRequestOrRefuses)
{
    const DropCase& r_case = GetParam();
    CQDCItem* l_pItem = AddItem(kItem, r_case.m_nBase);
    l_pItem->m_bCursed = r_case.m_bUndroppable;
    CPanelInventory l_panel(&App(), 1);
    // The panel owns its inventory and container grids, while other kinds are created here and
    // owned by this pointer. It is declared at test scope so that l_pGrid stays valid until the
    // last check.
    std::unique_ptr<CGuiItemGrid> l_pPlain;
    CGuiItemGrid* l_pGrid = nullptr;
    if (r_case.m_nGrid == itemkind::kInventory) {
        l_pGrid = &l_panel.GetOwnBoxes();
    } else if (r_case.m_nGrid == itemkind::kContainer) {
        l_pGrid = &l_panel.GetContainerGrid();
        l_pGrid->m_oidContainer = kChest;
        // Deposits are switched only for the container grid; in the other branches the m_bDeposit
        // column has no effect.
        l_pGrid->m_bDepositAllowed = r_case.m_bDeposit;
    } else if (r_case.m_nGrid == itemkind::kOtherInventory) {
        l_pGrid = &l_panel.GetOwnBoxes();
        l_pGrid->SetKind(itemkind::kOtherInventory);
    } else {
        l_pPlain = std::make_unique<CGuiItemGrid>(3, 10, r_case.m_nGrid);
        l_pGrid = l_pPlain.get();
    }
    CItemDragSource l_source;
    l_source.m_nKind = r_case.m_nSource;
    l_source.m_oidItem = kItem;
    // The hover must come before the drop, because a drop that sends a move makes the item
    // pending. Both aim at cell (1, 2), so any difference between the answers comes from the
    // notice.
    const int32_t l_nHover = l_pGrid->NegotiateDrop(itemkind::kHoverTest, l_source, At(1), At(2));
    EXPECT_EQ(m_pMessage->m_aSent.size(), 0u) << "a hover test sends nothing";
    const int32_t l_nAnswer = l_pGrid->NegotiateDrop(itemkind::kDropped, l_source, At(1), At(2));
    EXPECT_EQ(l_nAnswer & ~itemkind::kDropped, r_case.m_nAnswer);
    // The grid's rules refuse already on the hover; an undroppable item only when it is dropped.
    if (r_case.m_nAnswer == itemkind::kRefused) {
        // A case refused by the grid's rules, such as SceneIntoClosedContainerRefused with
        // feedback 0, must show kRefused on the hover too. UndroppableIntoContainerRefused has
        // 246, so its hover must leave that bit clear.
        EXPECT_EQ(l_nHover & itemkind::kRefused, r_case.m_nFeedback == 0 ? itemkind::kRefused : 0);
    }
    if (r_case.m_nMajor == 0) {
        EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
    } else {
        ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
        EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, r_case.m_nMajor);
        EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, r_case.m_nMinor);
    }
    // The ghosted item is expected only where a move was sent. A store purchase answers kAccepted
    // alone and so skips this block, and the gold piece is left out because it is not shown in the
    // grid, although its move is sent.
    if ((r_case.m_nAnswer & itemkind::kMoveSent) != 0 && r_case.m_nBase != kGoldPiece) {
        EXPECT_EQ(l_pItem->m_bPending, 1);
        EXPECT_EQ(l_pGrid->GetItemIdAt(1, 2), kItem) << "shown ghosted at the cell";
        EXPECT_FLOAT_EQ(l_pGrid->GetAlphaAt(1, 2), 0.4f);
    }
}

// The answer to a drop that was taken and sent as a move request. Without kMoveSent, the item is
// not marked pending.
constexpr int32_t kSent = itemkind::kAccepted | itemkind::kMoveSent;
using namespace itemkind;

// Walk through one row: EquipToInventoryUnequips drops a worn item on the own inventory, expects
// kSent, exactly one message 12/7, and the item ghosted at (1, 2). The request depends on the
// source: a scene item gives 12/5 for both the inventory and an open container. Names become part
// of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    SourceAndTarget, ItemDropTable,
    ::testing::Values(
        DropCase{"ContainerToInventoryMoves", kContainer, kInventory, ItemPanelTest::kMisc, 0, 1, kSent, 12, 9, 0},
        DropCase{"EquipToInventoryUnequips", kEquip, kInventory, ItemPanelTest::kMisc, 0, 1, kSent, 12, 7, 0},
        DropCase{"SceneToInventoryPicksUp", kWorldItem, kInventory, ItemPanelTest::kMisc, 0, 1, kSent, 12, 5, 0},
        DropCase{"BarterToInventoryWithdraws", kBarter, kInventory, ItemPanelTest::kMisc, 0, 1, kSent, 35, 6, 0},
        DropCase{"UndroppableBarterWithdrawRefused", kBarter, kInventory, ItemPanelTest::kMisc, 1, 1, kRefused, 0, 0,
                 246},
        DropCase{"StoreToInventoryBuysUnshown", kStore, kInventory, ItemPanelTest::kMisc, 0, 1, kAccepted, 7, 1, 0},
        DropCase{"GoldPieceIsNotShown", kContainer, kInventory, ItemPanelTest::kGoldPiece, 0, 1, kSent, 12, 9, 0},
        DropCase{"UndroppableToSecondPanelRefused", kContainer, kOtherInventory, ItemPanelTest::kMisc, 1, 1,
                 kAccepted, 0, 0, 246},
        DropCase{"StoreRefusedByContainer", kStore, kContainer, ItemPanelTest::kMisc, 0, 1, kRefused, 0, 0, 0},
        DropCase{"BarterRefusedByContainer", kBarter, kContainer, ItemPanelTest::kMisc, 0, 1, kRefused, 0, 0, 0},
        DropCase{"InventoryToContainerMoves", kInventory, kContainer, ItemPanelTest::kMisc, 0, 1, kSent, 12, 9, 0},
        DropCase{"UndroppableIntoContainerRefused", kInventory, kContainer, ItemPanelTest::kMisc, 1, 1, kRefused, 0,
                 0, 246},
        DropCase{"SceneIntoClosedContainerRefused", kWorldItem, kContainer, ItemPanelTest::kMisc, 0, 0, kRefused, 0,
                 0, 0},
        DropCase{"SceneIntoOpenContainerPicksUp", kWorldItem, kContainer, ItemPanelTest::kMisc, 0, 1, kSent, 12, 5,
                 0},
        DropCase{"BarterGridRefusesContainers", kContainer, kBarter, ItemPanelTest::kMisc, 0, 1, kRefused, 0, 0, 0},
        DropCase{"PlainGridTakesNothing", kInventory, kPlain, ItemPanelTest::kMisc, 0, 1, 0, 0, 0, 0},
        DropCase{"UnknownHolderIgnored", ItemKindTag("Xxxx"), kInventory, ItemPanelTest::kMisc, 0, 1, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<DropCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ItemGridTest, GoldenBytesOfAMoveIntoTheSecondPageOfTheInventory)
{
    AddItem(kItem, kMisc);
    CPanelInventory l_panel(&App(), 1);
    CGuiItemGrid& r_grid = l_panel.GetOwnBoxes();
    // The page counts from 0, so page 2 starts at absolute row 12. The pointer still gives a row
    // within the page, and the grid must add the offset before sending.
    r_grid.SetPage(2);
    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kContainer;
    l_source.m_oidItem = kItem;
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(4), At(5)), itemkind::kDropped | kSent);
    ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
    // Item, creature, column 4, absolute row 2 x 6 + 5.
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), Join({Id(kItem), Id(kPlayer), {4, 17}}));
    // The cell just above the target stays empty. GetItemIdAt takes a row of the page shown, while
    // GetItemAt takes the absolute row 17.
    EXPECT_EQ(CGuiItemGrid::kNoItem, r_grid.GetItemIdAt(4, 4));
    EXPECT_EQ(r_grid.GetItemAt(4, 17), kItem);
}

TEST_F(ItemGridTest, OwnPlaceIsOccupiedAndOccupiedDropsGoAnywhere)
{
    AddItem(kItem, kMisc);
    AddItem(kOther, kMisc);
    CPanelInventory l_panel(&App(), 1);
    CGuiItemGrid& r_grid = l_panel.GetOwnBoxes();
    ASSERT_EQ(r_grid.PlaceItem(kItem, 1, 1, 0), 1);
    ASSERT_EQ(r_grid.PlaceItem(kOther, 3, 1, 0), 1);
    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kInventory;
    l_source.m_oidItem = kItem;
    // The holder tells the grid that the drag started in itself, which is the situation in which
    // occupied cells refuse the drop.
    l_source.m_pHolder = &r_grid;
    // Back onto its own place, and onto another item, within the same grid: refused.
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(1), At(1)) & itemkind::kRefused,
              itemkind::kRefused);
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(3), At(1)) & itemkind::kRefused,
              itemkind::kRefused);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
    // From the container grid onto an occupied cell: any place (255, 255).
    l_source.m_nKind = itemkind::kContainer;
    // The same occupied cell now gets the opposite answer, since the drag comes from another grid.
    // The item is accepted, and the placement is left open.
    l_source.m_pHolder = &l_panel.GetContainerGrid();
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kHoverTest, l_source, At(3), At(1)), itemkind::kHoverTest | 8);
    // The hover also picks a texture that shows the player that the cell under the pointer is
    // taken.
    EXPECT_STREQ(r_grid.m_pHoverTexture, "gui_invm_ocupied");
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(3), At(1)), itemkind::kDropped | kSent);
    ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), Join({Id(kItem), Id(kPlayer), {255, 255}}));
}

TEST_F(ItemGridTest, PutIntoAContainerAndMergeStacks)
{
    AddItem(kItem, kArrows);
    AddItem(kOther, kArrows);
    AddItem(kBagItem, kBag);
    CPanelInventory l_panel(&App(), 1);
    CGuiItemGrid& r_grid = l_panel.GetOwnBoxes();
    ASSERT_EQ(r_grid.PlaceItem(kOther, 0, 0, 0), 1);
    ASSERT_EQ(r_grid.PlaceItem(kBagItem, 5, 0, 0), 1);
    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kContainer;
    l_source.m_oidItem = kItem;
    // A drop on a matching stack merges and answers without kMoveSent. The dragged item is thus
    // not held as a pending move, and the next line can drop it again, onto the bag.
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(0), At(0)), itemkind::kDropped | 8);
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(5), At(0)), itemkind::kDropped | kSent);
    ASSERT_EQ(m_pMessage->m_aSent.size(), 2u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, 6);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, 22);
    // The merge names the stack under the pointer first and the dragged one second. The put into
    // the bag names the item, then the bag as its target, with 255, 255 in place of a cell.
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), Join({Id(kOther), Id(kItem)}));
    EXPECT_EQ(Payload(m_pMessage->m_aSent[1]), Join({Id(kItem), Id(kBagItem), {255, 255}}));
    // Into the bag that the source container grid shows: refused.
    m_pMessage->Clear();
    l_source.m_oidSourceContainer = kBagItem;
    EXPECT_NE(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(5), At(0)) & itemkind::kRefused, 0);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
}

TEST_F(ItemGridTest, BagsGoIntoPlaceablesButNotIntoBags)
{
    AddItem(kItem, kBag);
    AddItem(kBagItem, kBag);
    CPanelInventory l_panel(&App(), 1);
    CGuiItemGrid& r_grid = l_panel.GetContainerGrid();
    r_grid.m_bDepositAllowed = 1;
    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kInventory;
    l_source.m_oidItem = kItem;
    // The id of the open container decides the case: kBagItem is known to the client as an item,
    // so a bag may not go into it. The refusal leaves the dragged bag free for the second attempt.
    r_grid.m_oidContainer = kBagItem;
    EXPECT_NE(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(0), At(0)) & itemkind::kRefused, 0);
    r_grid.m_oidContainer = kChest;  // a placeable: no client item
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(0), At(0)), itemkind::kDropped | kSent);
}

TEST_F(ItemGridTest, GoldGoesOnlyToBarterAndOpenContainers)
{
    CPanelInventory l_panel(&App(), 1);
    CItemDragSource l_gold;
    // A gold drag carries an amount and no item id, so it has to be handled before a lookup of the
    // dragged item would fail.
    l_gold.m_nKind = itemkind::kGold;
    l_gold.m_nGold = 40;
    EXPECT_NE(l_panel.GetOwnBoxes().NegotiateDrop(itemkind::kHoverTest, l_gold, At(0), At(0)) & itemkind::kRefused, 0);
    CGuiItemGrid& r_container = l_panel.GetContainerGrid();
    r_container.m_oidContainer = kChest;
    EXPECT_NE(r_container.NegotiateDrop(itemkind::kDropped, l_gold, At(0), At(0)) & itemkind::kRefused, 0);
    r_container.m_bDepositAllowed = 1;
    // Gold that is sent answers with the bare notice, without the accepted or move bits; only the
    // recorded message shows that it went out.
    EXPECT_EQ(r_container.NegotiateDrop(itemkind::kDropped, l_gold, At(0), At(0)), itemkind::kDropped);
    CGuiItemGrid l_barter(3, 10, itemkind::kBarter);
    EXPECT_EQ(l_barter.NegotiateDrop(itemkind::kDropped, l_gold, At(2), At(4)), itemkind::kDropped);
    ASSERT_EQ(m_pMessage->m_aSent.size(), 2u);
    // Target, amount, then the cell only for the barter grid; the barter flag rides in the bit fields.
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), Join({Id(kChest), {40, 0, 0, 0}}));
    // The amount is four bytes, lowest first, so 40 is 40, 0, 0, 0. The barter message names the
    // player as its target and ends with column 2, row 4, the cell under the pointer.
    EXPECT_EQ(Payload(m_pMessage->m_aSent[1]), Join({Id(kPlayer), {40, 0, 0, 0}, {2, 4}}));
    EXPECT_NE(qdv::test::BitFields(m_pMessage->m_aSent[0]), qdv::test::BitFields(m_pMessage->m_aSent[1]));
}

TEST_F(ItemGridTest, NoticesAlreadyAnsweredDisabledGridsAndGoneItemsPassThrough)
{
    CPanelInventory l_panel(&App(), 1);
    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kContainer;
    l_source.m_oidItem = kItem;  // not known to the client
    CGuiItemGrid& r_grid = l_panel.GetOwnBoxes();
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(0), At(0)), itemkind::kDropped);
    // From here the item exists, so the following answers come from the refusal already set and
    // from the disabled grid, not from a missing item.
    AddItem(kItem, kMisc);
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped | itemkind::kRefused, l_source, At(0), At(0)),
              itemkind::kDropped | itemkind::kRefused);
    r_grid.SetEnabled(0);
    EXPECT_EQ(r_grid.NegotiateDrop(itemkind::kDropped, l_source, At(0), At(0)), itemkind::kDropped);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
}

// ---- Container grid clicks ----

TEST_F(ItemGridTest, ContainerClicksTakeTheItem)
{
    AddItem(kItem, kMisc, kChest);
    CPanelInventory l_panel(&App(), 1);
    CGuiItemGrid& r_grid = l_panel.GetContainerGrid();
    // While deposits are allowed, a single click does nothing and only an activation takes the
    // item. With deposits off, the single click takes it. That makes two 12/9 messages in all.
    r_grid.m_bDepositAllowed = 1;
    EXPECT_EQ(r_grid.OnItemClick(kItem), 0);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
    EXPECT_EQ(r_grid.OnItemActivate(kItem), 1);
    r_grid.m_bDepositAllowed = 0;
    EXPECT_EQ(r_grid.OnItemClick(kItem), 1);
    ASSERT_EQ(m_pMessage->Count(12, 9), 2u);
    // The target id is kNone here, not the player's, and 255, 255 leaves the place open.
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), Join({Id(kItem), Id(kNone), {255, 255}}));
}

// ---- Drag ends ----

struct DragEndCase {
    const char* m_pName;
    uint32_t m_nSource;
    uint32_t m_nBase;
    CItemDragEnd::Target m_nTarget;
    int32_t m_nTargetCreature;  // 0 the player, 1 an associate, 2 a stranger
    uint32_t m_nRootKind;
    int32_t m_nAnswer;
    uint8_t m_nMajor;
    uint8_t m_nMinor;
};

void PrintTo(const DragEndCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DragEndTable : public ItemGridTest, public ::testing::WithParamInterface<DragEndCase> {};

TEST_P(DragEndTable, EndOfADragSendsWhatTheTargetAsksFor)
{
    const DragEndCase& r_case = GetParam();
    constexpr uint32_t kAssociate = 0x80000300u;
    constexpr uint32_t kStranger = 0x80000301u;
    CQDCCreature* l_pAssociate = AddCreature(kAssociate);
    // The type and the master together set the associate apart from the stranger, which gets
    // neither. Only then can the same creature target lead to using a kit or to starting a barter.
    l_pAssociate->m_nAssociateType = 2;
    l_pAssociate->m_oidMaster = kPlayer;
    AddCreature(kStranger);
    CQDCItem* l_pItem = AddItem(kItem, r_case.m_nBase);
    CItemDragEnd l_end;
    l_end.m_nTarget = r_case.m_nTarget;
    l_end.m_vPosition = Vector{1.0f, 2.0f, 3.0f};
    const uint32_t l_aCreatures[3] = {kPlayer, kAssociate, kStranger};
    l_end.m_oidCreature = l_aCreatures[r_case.m_nTargetCreature];
    l_end.m_nRootKind = r_case.m_nRootKind;
    const int32_t l_nAnswer = EndItemDrag(&App(), itemkind::kDropped, r_case.m_nSource, kItem, 0, l_end);
    EXPECT_EQ(l_nAnswer & ~itemkind::kDropped, r_case.m_nAnswer);
    if (r_case.m_nMajor == 0) {
        EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
    } else {
        ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
        EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, r_case.m_nMajor);
        EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, r_case.m_nMinor);
    }
    // Only a sent move leaves the item pending. Using a potion or opening a barter also sends a
    // message, but the item stays free.
    EXPECT_EQ(l_pItem->m_bPending, (r_case.m_nAnswer & itemkind::kMoveSent) != 0 ? 1 : 0);
}

// The same target can act differently by source and item: a plain item from the inventory on a
// stranger opens a barter with 35/1, from a container it does nothing, and a scroll on the spell
// book sends 12/13 where another item sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Targets, DragEndTable,
    ::testing::Values(
        DragEndCase{"GroundDrops", kInventory, ItemPanelTest::kMisc, CItemDragEnd::TARGET_GROUND, 0, 0, kSent, 12, 3},
        DragEndCase{"GroundFromSecondPanelNothing", kOtherInventory, ItemPanelTest::kMisc,
                    CItemDragEnd::TARGET_GROUND, 0, 0, 0, 0, 0},
        DragEndCase{"PotionOnSelfUses", kInventory, ItemPanelTest::kPotion, CItemDragEnd::TARGET_CREATURE, 0, 0, 8, 6,
                    9},
        DragEndCase{"KitOnAssociateUses", kContainer, ItemPanelTest::kKit, CItemDragEnd::TARGET_CREATURE, 1, 0, 8, 6,
                    9},
        DragEndCase{"ItemOnStrangerStartsBarter", kInventory, ItemPanelTest::kMisc, CItemDragEnd::TARGET_CREATURE, 2,
                    0, 8, 35, 1},
        DragEndCase{"ContainerItemOnStrangerNothing", kContainer, ItemPanelTest::kMisc,
                    CItemDragEnd::TARGET_CREATURE, 2, 0, 0, 0, 0},
        DragEndCase{"ScrollOnSpellBook", kInventory, ItemPanelTest::kScroll, CItemDragEnd::TARGET_GUI, 0,
                    ItemKindTag("SpBk"), kSent, 12, 13},
        DragEndCase{"OtherItemOnSpellBookNothing", kInventory, ItemPanelTest::kMisc, CItemDragEnd::TARGET_GUI, 0,
                    ItemKindTag("SpBk"), 0, 0, 0},
        DragEndCase{"StoreDragEndsQuietly", kStore, ItemPanelTest::kMisc, CItemDragEnd::TARGET_GROUND, 0, 0, 0, 0,
                    0}),
    [](const ::testing::TestParamInfo<DragEndCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ItemGridTest, DragEndsThatAreHoversRefusalsOrGoneItemsSendNothing)
{
    CItemDragEnd l_end;
    l_end.m_nTarget = CItemDragEnd::TARGET_GROUND;
    // The item is not added yet, so this ground drop comes back unchanged. It is added next so
    // that the remaining calls fail to send for their own reasons.
    EXPECT_EQ(EndItemDrag(&App(), itemkind::kDropped, itemkind::kInventory, kItem, 0, l_end), itemkind::kDropped);
    AddItem(kItem, kMisc);
    EXPECT_EQ(EndItemDrag(&App(), itemkind::kHoverTest, itemkind::kInventory, kItem, 0, l_end), itemkind::kHoverTest);
    EXPECT_EQ(EndItemDrag(&App(), itemkind::kDropped | itemkind::kRefused, itemkind::kInventory, kItem, 0, l_end),
              itemkind::kDropped | itemkind::kRefused);
    // Beside the drop notice 0x40 another bit, 0x04, is already set, so the notice counts as
    // answered and passes through untouched.
    EXPECT_EQ(EndItemDrag(&App(), 0x44, itemkind::kInventory, kItem, 0, l_end), 0x44);
    EXPECT_EQ(EndItemDrag(&App(), itemkind::kDropped, itemkind::kContainer, kItem, 1, l_end), itemkind::kDropped);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
}

// ---- Equipment boxes ----

TEST_F(ItemGridTest, EquipBoxesTakeFittingItemsAndRefuseTheRest)
{
    CQDCItem* l_pShield = AddItem(kItem, kShield);
    AddItem(kOther, kRing);
    CPanelInventory l_panel(&App(), 1);
    int32_t l_nIndex = -1;
    // The slot is a bit mask, and the index written back is not its bit number: 0x20 is bit 5 but
    // index 10. The index is written even if there is no box, as 0x4000 shows with a null result
    // and 14.
    CGuiEquipBox* l_pLeft = l_panel.GetEquipBox(0x20, &l_nIndex);
    ASSERT_NE(l_pLeft, nullptr);
    EXPECT_EQ(l_nIndex, 10);
    EXPECT_EQ(l_panel.GetEquipBox(0x4000, &l_nIndex), nullptr);
    EXPECT_EQ(l_nIndex, 14);
    CGuiEquipBox* l_pRing = l_panel.GetEquipBox(0x80);

    l_panel.ShowFitOutlines(kItem);
    EXPECT_EQ(l_pLeft->IsOutlineShown(), 1);
    EXPECT_EQ(l_pRing->IsOutlineShown(), 0);
    l_panel.ClearFitOutlines();
    EXPECT_EQ(l_pLeft->IsOutlineShown(), 0);

    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kInventory;
    l_source.m_oidItem = kItem;
    // A hover sends nothing, but sets the box texture either way, so the player sees the refusal
    // or the fit before letting go.
    EXPECT_NE(l_pRing->NegotiateDrop(itemkind::kHoverTest, l_source) & itemkind::kRefused, 0);
    EXPECT_STREQ(l_pRing->m_pTexture, "gui_inv_unhilite");
    EXPECT_EQ(l_pLeft->NegotiateDrop(itemkind::kHoverTest, l_source), itemkind::kHoverTest | 8);
    EXPECT_STREQ(l_pLeft->m_pTexture, "gui_inv_hilite");
    EXPECT_EQ(l_pLeft->NegotiateDrop(itemkind::kDropped, l_source), itemkind::kDropped | kSent);
    ASSERT_EQ(m_pMessage->m_aSent.size(), 1u);
    // The request ends with the slot mask as four bytes, lowest first, where a grid move ends with
    // a column and a row.
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), Join({Id(kItem), Id(kPlayer), {0x20, 0, 0, 0}}));
    EXPECT_EQ(l_pLeft->GetItem(), kItem);
    EXPECT_FLOAT_EQ(l_pLeft->GetAlpha(), 0.4f);
    EXPECT_EQ(l_pShield->m_nPendingEquipmentSlot, 0x20);
    // Pending now: a second drop is refused.
    EXPECT_NE(l_pLeft->NegotiateDrop(itemkind::kDropped, l_source) & itemkind::kRefused, 0);
    // From a box of the same slot: refused.
    l_pShield->m_bPending = 0;
    l_source.m_nKind = itemkind::kEquip;
    l_source.m_nSourceSlot = 0x20;
    EXPECT_NE(l_pLeft->NegotiateDrop(itemkind::kDropped, l_source) & itemkind::kRefused, 0);
    // Still the one message of the first drop: neither refused drop sent anything.
    EXPECT_EQ(m_pMessage->m_aSent.size(), 1u);
}

TEST_F(ItemGridTest, EquipBoxMergesStacksExceptFromTheOtherPanelsGrid)
{
    CQDCItem* l_pDragged = AddItem(kItem, kArrows);
    AddItem(kOther, kArrows);
    CPanelInventory l_panel(&App(), 1);
    CGuiEquipBox* l_pAmmo = l_panel.GetEquipBox(0x800);
    l_pAmmo->SetItem(kOther, 0);
    CItemDragSource l_source;
    l_source.m_nKind = itemkind::kOtherInventory;
    l_source.m_oidItem = kItem;
    // From the other panel's grid the drop is accepted but has no effect: no message, no pending
    // item, and the box keeps its stack. The later drop from the own inventory therefore starts
    // from the same state.
    EXPECT_EQ(l_pAmmo->NegotiateDrop(itemkind::kDropped, l_source), itemkind::kDropped | 8);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 0u);
    EXPECT_EQ(l_pDragged->m_bPending, 0);
    EXPECT_EQ(l_pAmmo->GetItem(), kOther);
    l_source.m_nKind = itemkind::kInventory;
    // In a box the merge answers with kMoveSent, unlike a merge in a grid, and the box shows the
    // dragged stack in place of the old one.
    EXPECT_EQ(l_pAmmo->NegotiateDrop(itemkind::kDropped, l_source), itemkind::kDropped | kSent);
    ASSERT_EQ(m_pMessage->Count(6, 22), 1u);
    EXPECT_EQ(Payload(m_pMessage->m_aSent[0]), Join({Id(kOther), Id(kItem)}));
    // Shown ghosted until the server's update.
    EXPECT_EQ(l_pAmmo->GetItem(), kItem);
    EXPECT_FLOAT_EQ(l_pAmmo->GetAlpha(), 0.4f);
}

}  // namespace itemgrid_test
