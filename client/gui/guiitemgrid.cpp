/*
 * Lays items out as blocks in a grid of cells and turns drags between inventories, containers,
 * barter, store and equipment boxes into client messages. Each cell holds the index of the entry
 * covering it, and that entry belongs to the block's top left cell. A drag over a grid goes to
 * NegotiateDrop, which answers in flags and passes a plain placement on to the grid's own
 * DropItem. Where the item is expected to arrive, ShowPending then puts up a ghost. EndItemDrag
 * deals with a drag let go over the ground, a creature, a portrait or the spell book.
 */
#include "clientgui/guiitemgrid.h"

#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientcontrol/usetarget.h"
#include "clientgui/guiequipmentbox.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "tavbase/twoda.h"
#include "clientvisuals/qdcanimbase.h"

namespace guiitemgrid {

constexpr uint8_t kAnyCell = 255;
// The gold piece base item: dropping it into an inventory adds to the gold, no icon stays.
constexpr uint32_t kBaseItemGold = 76;
constexpr uint32_t kBaseItemPotion = 49;
constexpr uint32_t kBaseItemHealersKit = 104;
constexpr uint32_t kBaseItemSpellScroll = 75;

// Messages carry a cell as one byte in which 255 names no particular cell, so -1 and 255 both
// become 255 while 254 passes through. Cells within one page always fit, but a row counted over
// several pages may not: row 260 is sent as 255.
uint8_t CellByte(int32_t a_nValue)
{
    return a_nValue < 0 || a_nValue > 254 ? kAnyCell : static_cast<uint8_t>(a_nValue);
}

// The flag on the item itself decides, not its base item, so two items of one kind can answer
// differently.
bool IsUndroppable(const CQDCItem& a_item)
{
    return a_item.m_bCursed != 0;
}

// An item whose base item is unknown counts as no container, so callers need no null test of their
// own.
bool IsContainerItem(const CQDCItem& a_item)
{
    const CQDBaseItem* l_pBase = a_item.GetBaseItem();
    return l_pBase != nullptr && l_pBase->m_bContainer != 0;
}

// Tells whether the kind can stack, not whether this item is a stack now: a single piece of a kind
// with a stack size of 99 answers true and can therefore be merged into.
bool Stacks(const CQDCItem& a_item)
{
    const CQDBaseItem* l_pBase = a_item.GetBaseItem();
    return l_pBase != nullptr && l_pBase->m_nStackSize > 1;
}

bool IsContainerGrid(uint32_t a_nKind)
{
    return a_nKind == itemkind::kContainer || a_nKind == itemkind::kOtherContainer;
}

}  // namespace guiitemgrid

// ---- item model variants ----
void RefreshItemModelVariant(uint32_t a_oidItem, uint32_t a_oidHolder)
{
    // Changes the letter on the item's own icon, so it has to run before that icon is cloned for
    // display; clones made earlier are not touched. It does nothing unless the holder has an
    // animation base with a model, the base item has model type 3 and the icon is an armor icon.
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCItem* l_pItem = l_pApp != nullptr ? l_pApp->GetClientItem(a_oidItem) : nullptr;
    const CQDCCreature* l_pHolder =
        l_pApp != nullptr && a_oidHolder != itemkind::kNoObject ? l_pApp->GetClientCreature(a_oidHolder) : nullptr;
    if (l_pItem == nullptr || l_pHolder == nullptr || l_pHolder->GetAnimBase() == nullptr ||
        l_pHolder->GetAnimBase()->HasModel() == 0) {
        return;
    }
    const CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
    CGuiArmorIcon* l_pIcon = l_pItem->GetIcon() != nullptr ? l_pItem->GetIcon()->AsArmorIcon() : nullptr;
    if (l_pBase == nullptr || l_pBase->m_nModelType != 3 || l_pIcon == nullptr) {
        return;
    }
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pAppearance = l_pTables != nullptr ? l_pTables->m_pAppearance.get() : nullptr;
    CTavString l_sGender;
    // A row the table does not hold, or an empty cell, leaves the letter the item has.
    if (l_pAppearance == nullptr || static_cast<int32_t>(l_pHolder->m_nAppearanceType) >= l_pAppearance->m_nNumRows ||
        l_pAppearance->GetCTavStringEntry(static_cast<int32_t>(l_pHolder->m_nAppearanceType), CTavString("GENDER"),
                                          l_sGender) == 0 ||
        l_sGender.IsEmpty()) {
        return;
    }
    // Only the first character of the cell counts: a cell that reads "F" sets the letter F.
    l_pIcon->SetPartLetter(l_sGender[0]);
}
// ---- end item model variants ----

namespace itemkind {

// Store, barter, gold and scene sources are not in this set; the drop code tests for those
// separately.
bool IsInventoryHolder(uint32_t a_nKind)
{
    return a_nKind == kInventory || a_nKind == kOtherInventory || a_nKind == kContainer ||
           a_nKind == kOtherContainer || a_nKind == kEquip || a_nKind == kOtherEquip;
}

bool IsOtherPanelKind(uint32_t a_nKind)
{
    return a_nKind == kOtherInventory || a_nKind == kOtherContainer || a_nKind == kOtherEquip;
}

}  // namespace itemkind

CGuiItemGrid::CGuiItemGrid(uint8_t a_nColumns, uint8_t a_nRows, uint32_t a_nKind) : m_nKind(a_nKind)
{
    SetSize(a_nColumns, a_nRows);
}

CGuiItemGrid::~CGuiItemGrid()
{
    Clear();
    RemovePreview();
    RemoveHoverBox();
}

CQDClientApp* CGuiItemGrid::App() const
{
    return m_pApp != nullptr ? m_pApp : GetQDClientApp();
}

// Null when there is no app or no message object. The senders here test for that and skip only the
// sending: the drag is still answered and the ghost still shown.
CQDCMessage* CGuiItemGrid::Message() const
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

void CGuiItemGrid::Feedback(uint16_t a_nMessage) const
{
    if (CQDClientApp* l_pApp = App()) {
        l_pApp->AddFeedbackMessage(a_nMessage);
    }
}

// Clear runs before the size changes because ClearEntry works out an entry's column and row from
// the old column count. Sizes are held to 0 to 255, so -3 becomes 0 and 300 becomes 255. Items are
// not carried over; whoever resizes the grid has to place them again.
void CGuiItemGrid::SetSize(int32_t a_nColumns, int32_t a_nRows)
{
    Clear();
    m_nColumns = a_nColumns < 0 ? 0 : (a_nColumns > 255 ? 255 : a_nColumns);
    m_nRows = a_nRows < 0 ? 0 : (a_nRows > 255 ? 255 : a_nRows);
    const size_t l_nCells = static_cast<size_t>(m_nColumns) * static_cast<size_t>(m_nRows);
    m_aCellMap.assign(l_nCells, -1);
    m_aEntries.clear();
    m_aEntries.resize(l_nCells);
}

// The grid holds entries for the shown page only, so a new page starts empty and its items have to
// be placed again. The number is capped at 65535, and setting the current page once more leaves
// the entries alone.
void CGuiItemGrid::SetPage(uint32_t a_nPage)
{
    const int32_t l_nPage = a_nPage > 0xFFFFu ? 0xFFFF : static_cast<int32_t>(a_nPage);
    if (l_nPage != m_nPage) {
        m_nPage = l_nPage;
        Clear();
    }
}

// The icon's size wins over the base item's, and an unknown item takes one cell. A size counts
// only if both sides are at least 1: an icon of 2 by 0 is passed over for the base item. The
// results are therefore never below 1, which the block loops rely on.
void CGuiItemGrid::ItemCells(uint32_t a_oidItem, int32_t& r_nWidth, int32_t& r_nHeight)
{
    r_nWidth = 1;
    r_nHeight = 1;
    const CQDCItem* l_pItem = GetClientItemById(a_oidItem);
    if (l_pItem == nullptr) {
        return;
    }
    if (const CGuiIcon* l_pIcon = l_pItem->GetIcon()) {
        if (l_pIcon->m_nCellsX >= 1 && l_pIcon->m_nCellsY >= 1) {
            r_nWidth = l_pIcon->m_nCellsX;
            r_nHeight = l_pIcon->m_nCellsY;
            return;
        }
    }
    if (const CQDBaseItem* l_pBase = l_pItem->GetBaseItem()) {
        if (l_pBase->m_nInvSlotWidth >= 1 && l_pBase->m_nInvSlotHeight >= 1) {
            r_nWidth = l_pBase->m_nInvSlotWidth;
            r_nHeight = l_pBase->m_nInvSlotHeight;
        }
    }
}

// Turns a row counted over all pages into a row of the shown page, or -1 if it lies on another
// page. With 10 rows and page 2, row 23 gives 23 / 10 = 2, the shown page, and 23 % 10 = 3; row 19
// is on page 1 and gives -1. The test for zero rows comes first because it guards the division.
int32_t CGuiItemGrid::LocalRow(int32_t a_nRow) const
{
    if (m_nRows <= 0 || a_nRow < 0 || a_nRow / m_nRows != m_nPage) {
        return -1;
    }
    return a_nRow % m_nRows;
}

// Every cell of a block answers with the same index, that of its top left cell. In a grid of 10
// columns, an item of 2 by 3 cells placed at column 3, row 1 has index 13, and so does its cell at
// column 4, row 3. Cells that are free or outside the grid give -1.
int32_t CGuiItemGrid::GetEntryIndex(int32_t a_nColumn, int32_t a_nRow) const
{
    if (!InGrid(a_nColumn, a_nRow)) {
        return -1;
    }
    return m_aCellMap[static_cast<size_t>(a_nColumn + a_nRow * m_nColumns)];
}

// Takes an entry index, not a cell: pass what GetEntryIndex returns for a cell inside a block. An
// index of -1 or an empty entry is ignored, so callers can hand over cell map values unchecked.
void CGuiItemGrid::ClearEntry(int32_t a_nIndex)
{
    if (a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= m_aEntries.size()) {
        return;
    }
    Entry& r_entry = m_aEntries[static_cast<size_t>(a_nIndex)];
    if (r_entry.m_oidItem == kNoItem) {
        return;
    }
    // Undoes column + row * columns: index 23 in 10 columns is column 3, row 2. A grid without
    // columns has no entries, so the range check has returned before this division.
    const int32_t l_nColumn = a_nIndex % m_nColumns;
    const int32_t l_nRow = a_nIndex / m_nColumns;
    for (int32_t y = l_nRow; y < l_nRow + r_entry.m_nHeight && y < m_nRows; ++y) {
        for (int32_t x = l_nColumn; x < l_nColumn + r_entry.m_nWidth && x < m_nColumns; ++x) {
            int32_t& r_cell = m_aCellMap[static_cast<size_t>(x + y * m_nColumns)];
            // Only cells that still name this entry are freed; one taken over by another entry
            // keeps its new owner.
            if (r_cell == a_nIndex) {
                r_cell = -1;
            }
        }
    }
    // Resetting the whole entry drops the icon copy and the plain pointer to its model together,
    // so no pointer to a dropped icon's model stays behind.
    r_entry = Entry();
    m_bContentsChanged = 1;
}

// The row is one of the shown page; PlaceItemAbs takes rows counted over all pages. Returns 1 if
// the item stands at the cell afterwards, even when no icon could be shown for it. The item is not
// looked for elsewhere in the grid, so an entry it has outside the new block stays.
int CGuiItemGrid::PlaceItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, int32_t a_bGhost)
{
    if (a_oidItem == kNoItem || !InGrid(a_nColumn, a_nRow)) {
        return 0;
    }
    int32_t l_nWidth = 1;
    int32_t l_nHeight = 1;
    ItemCells(a_oidItem, l_nWidth, l_nHeight);
    // A block reaching past the grid's edge would write outside the cell map: refused whole.
    if (a_nColumn + l_nWidth > m_nColumns || a_nRow + l_nHeight > m_nRows) {
        return 0;
    }
    const int32_t l_nIndex = a_nColumn + a_nRow * m_nColumns;
    Entry& r_entry = m_aEntries[static_cast<size_t>(l_nIndex)];
    // The same item with the same block at the same place only changes between ghost and solid.
    // The icon copy and the caption are kept, which means a new stack count has to come through
    // SetStackCount.
    if (r_entry.m_oidItem == a_oidItem && r_entry.m_nWidth == l_nWidth && r_entry.m_nHeight == l_nHeight &&
        m_aCellMap[static_cast<size_t>(l_nIndex)] == l_nIndex) {
        r_entry.m_fAlpha = a_bGhost != 0 ? itemkind::kGhostAlpha : 1.0f;
        if (r_entry.m_pModel != nullptr) {
            r_entry.m_pModel->SetColorShift(1.0f, 1.0f, 1.0f, r_entry.m_fAlpha, 1);
        }
        return 1;
    }
    // The icon shows the item as its holder wears it.
    RefreshItemModelVariant(a_oidItem, GetHolderCreature());
    // Whatever covers the block goes first, so that no stale entry keeps a cell.
    for (int32_t y = a_nRow; y < a_nRow + l_nHeight; ++y) {
        for (int32_t x = a_nColumn; x < a_nColumn + l_nWidth; ++x) {
            // One covered cell is enough to clear a neighbour's whole block, including the part
            // outside the new one. Once that is done its other cells read -1, which ClearEntry
            // ignores.
            ClearEntry(m_aCellMap[static_cast<size_t>(x + y * m_nColumns)]);
        }
    }
    // The entry at the anchor may hold an item even if the cell map no longer points to it, so it
    // is cleared by index too.
    ClearEntry(l_nIndex);
    for (int32_t y = a_nRow; y < a_nRow + l_nHeight; ++y) {
        for (int32_t x = a_nColumn; x < a_nColumn + l_nWidth; ++x) {
            m_aCellMap[static_cast<size_t>(x + y * m_nColumns)] = l_nIndex;
        }
    }
    Entry& r_new = m_aEntries[static_cast<size_t>(l_nIndex)];
    r_new.m_oidItem = a_oidItem;
    r_new.m_nWidth = l_nWidth;
    r_new.m_nHeight = l_nHeight;
    r_new.m_fAlpha = a_bGhost != 0 ? itemkind::kGhostAlpha : 1.0f;
    if (const CQDCItem* l_pItem = GetClientItemById(a_oidItem)) {
        // A single item gets no number; the fresh entry's caption is empty already.
        if (l_pItem->m_nStackSize >= 2) {
            r_new.m_sCaption.Format("%u", l_pItem->m_nStackSize);
        }
    }
    ShowIcon(r_new, a_nColumn, a_nRow);
    return 1;
}

// Leaves the entry without a model whenever a step fails. The item still holds its cells then, and
// later colour changes are skipped because they test the model pointer.
void CGuiItemGrid::ShowIcon(Entry& r_entry, int32_t a_nColumn, int32_t a_nRow)
{
    if (m_pModel == nullptr) {
        return;
    }
    const CQDCItem* l_pItem = GetClientItemById(r_entry.m_oidItem);
    const CGuiIcon* l_pIcon = l_pItem != nullptr ? l_pItem->GetIcon() : nullptr;
    if (l_pIcon == nullptr) {
        return;
    }
    // The entry gets a copy of its own because the item's icon may be on show elsewhere, and the
    // text and the attached model belong to this place.
    r_entry.m_pIcon.reset(l_pIcon->Clone());
    r_entry.m_pIcon->SetText(r_entry.m_sCaption);
    Gob* l_pModel = r_entry.m_pIcon->GetLargeModel();
    if (l_pModel == nullptr) {
        return;
    }
    // The icon's centre over its block; GUI y runs up while rows run down.
    const int32_t l_nWidth = r_entry.m_nWidth;
    const int32_t l_nHeight = r_entry.m_nHeight;
    // Works in pixels, then scales by 0.01 to GUI units. Half the block is added to its corner to
    // reach the centre, and the last term adds one pixel for every two cells, rounded down:
    // nothing for a width of 1, one pixel for 2 or 3.
    const Vector l_vAt{static_cast<float>(a_nColumn * kCellPixels + (l_nWidth * kCellPixels) / 2 + l_nWidth / 2) * 0.01f,
                       -static_cast<float>(a_nRow * kCellPixels + (l_nHeight * kCellPixels) / 2 + l_nHeight / 2) * 0.01f,
                       0.0f};
    // Picks on the icon reach the grid.
    l_pModel->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
    l_pModel->SetUserData(this);
    // The model pointer is stored only once attached, so GetIconModelAt does not hand out a model
    // that hangs nowhere.
    if (AttachGuiModel(l_pModel, m_pModel, "root", &l_vAt) == 0) {
        return;
    }
    r_entry.m_pModel = l_pModel;
    l_pModel->SetColorShift(1.0f, 1.0f, 1.0f, r_entry.m_fAlpha, 1);
}

Gob* CGuiItemGrid::GetIconModelAt(int32_t a_nColumn, int32_t a_nRow) const
{
    const int32_t l_nIndex = GetEntryIndex(a_nColumn, a_nRow);
    return l_nIndex < 0 ? nullptr : m_aEntries[static_cast<size_t>(l_nIndex)].m_pModel;
}

void CGuiItemGrid::RemoveAt(int32_t a_nColumn, int32_t a_nRow)
{
    ClearEntry(GetEntryIndex(a_nColumn, a_nRow));
}

void CGuiItemGrid::Clear()
{
    for (size_t i = 0; i < m_aEntries.size(); ++i) {
        ClearEntry(static_cast<int32_t>(i));
    }
}

// Searches column by column and clears the first entry with this item, then stops.
int CGuiItemGrid::RemoveItem(uint32_t a_oidItem)
{
    if (a_oidItem == kNoItem) {
        return 0;
    }
    for (int32_t x = 0; x < m_nColumns; ++x) {
        for (int32_t y = 0; y < m_nRows; ++y) {
            const int32_t l_nIndex = x + y * m_nColumns;
            if (m_aEntries[static_cast<size_t>(l_nIndex)].m_oidItem == a_oidItem) {
                ClearEntry(l_nIndex);
                return 1;
            }
        }
    }
    return 0;
}

uint32_t CGuiItemGrid::GetItemIdAt(int32_t a_nColumn, int32_t a_nRow) const
{
    const int32_t l_nIndex = GetEntryIndex(a_nColumn, a_nRow);
    return l_nIndex < 0 ? kNoItem : m_aEntries[static_cast<size_t>(l_nIndex)].m_oidItem;
}

CQDCItem* CGuiItemGrid::GetClientItemAt(int32_t a_nColumn, int32_t a_nRow) const
{
    const uint32_t l_oidItem = GetItemIdAt(a_nColumn, a_nRow);
    return l_oidItem == kNoItem ? nullptr : GetClientItemById(l_oidItem);
}

// Succeeds only if the cell is covered by the named item, which keeps a late count from landing on
// another one. It also makes a ghost solid again. Counts of 0 and 1 both show no number, and an
// item is not removed at 0.
int CGuiItemGrid::SetStackCount(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, uint32_t a_nCount)
{
    const int32_t l_nIndex = GetEntryIndex(a_nColumn, a_nRow);
    if (l_nIndex < 0 || m_aEntries[static_cast<size_t>(l_nIndex)].m_oidItem != a_oidItem) {
        return 0;
    }
    Entry& r_entry = m_aEntries[static_cast<size_t>(l_nIndex)];
    r_entry.m_fAlpha = 1.0f;
    r_entry.m_sCaption = CTavString();
    if (a_nCount >= 2) {
        r_entry.m_sCaption.Format("%u", a_nCount);
    }
    if (r_entry.m_pIcon != nullptr) {
        r_entry.m_pIcon->SetText(r_entry.m_sCaption);
    }
    if (r_entry.m_pModel != nullptr) {
        r_entry.m_pModel->SetColorShift(1.0f, 1.0f, 1.0f, 1.0f, 1);
    }
    return 1;
}

// The Abs methods take rows counted over all pages and do nothing for a row that is not on the
// shown page. A return of 0 can thus mean either another page or a refused block.
int CGuiItemGrid::PlaceItemAbs(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, int32_t a_bGhost)
{
    const int32_t l_nRow = LocalRow(a_nRow);
    return l_nRow < 0 ? 0 : PlaceItem(a_oidItem, a_nColumn, l_nRow, a_bGhost);
}

CQDCItem* CGuiItemGrid::GetItemAtAbs(int32_t a_nColumn, int32_t a_nRow) const
{
    const int32_t l_nRow = LocalRow(a_nRow);
    return l_nRow < 0 ? nullptr : GetClientItemAt(a_nColumn, l_nRow);
}

void CGuiItemGrid::RemoveAtAbs(int32_t a_nColumn, int32_t a_nRow)
{
    const int32_t l_nRow = LocalRow(a_nRow);
    if (l_nRow >= 0) {
        RemoveAt(a_nColumn, l_nRow);
    }
}

int CGuiItemGrid::SetStackCountAbs(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, uint32_t a_nCount)
{
    const int32_t l_nRow = LocalRow(a_nRow);
    return l_nRow < 0 ? 0 : SetStackCount(a_oidItem, a_nColumn, l_nRow, a_nCount);
}

uint32_t CGuiItemGrid::GetItemAt(uint8_t a_nColumn, uint32_t a_nRow) const
{
    // A row above the signed range would turn negative in the cast.
    if (a_nRow > 0x7FFFFFFFu) {
        return kNoItem;
    }
    const int32_t l_nRow = LocalRow(static_cast<int32_t>(a_nRow));
    return l_nRow < 0 ? kNoItem : GetItemIdAt(a_nColumn, l_nRow);
}

CTavString CGuiItemGrid::GetStackText(uint8_t a_nColumn, uint32_t a_nRow) const
{
    const int32_t l_nRow = a_nRow > 0x7FFFFFFFu ? -1 : LocalRow(static_cast<int32_t>(a_nRow));
    const int32_t l_nIndex = l_nRow < 0 ? -1 : GetEntryIndex(a_nColumn, l_nRow);
    return l_nIndex < 0 ? CTavString() : m_aEntries[static_cast<size_t>(l_nIndex)].m_sCaption;
}

// An alpha of 0 stands for a free cell or one outside the grid.
float CGuiItemGrid::GetAlphaAt(int32_t a_nColumn, int32_t a_nRow) const
{
    const int32_t l_nIndex = GetEntryIndex(a_nColumn, a_nRow);
    return l_nIndex < 0 ? 0.0f : m_aEntries[static_cast<size_t>(l_nIndex)].m_fAlpha;
}

// Counts entries, not cells, so an item of 2 by 3 cells counts once.
uint32_t CGuiItemGrid::GetItemCount() const
{
    uint32_t l_nCount = 0;
    for (const Entry& r_entry : m_aEntries) {
        l_nCount += r_entry.m_oidItem != kNoItem ? 1u : 0u;
    }
    return l_nCount;
}

// The offsets are in GUI units of 100 pixels and grow with the columns and rows. A pointer outside
// is pulled to the nearest edge cell: with 10 columns the answer stays within 0 to 9, and without
// columns it is 0.
void CGuiItemGrid::CellUnderPointer(float a_fDx, float a_fDy, int32_t& r_nColumn, int32_t& r_nRow) const
{
    const auto l_cell = [](float a_fOffset, int32_t a_nCount) {
        int32_t l_nCell = static_cast<int32_t>(std::trunc(a_fOffset * 100.0f / static_cast<float>(kCellPixels)));
        if (l_nCell > a_nCount - 1) {
            l_nCell = a_nCount - 1;
        }
        return l_nCell < 0 ? 0 : l_nCell;
    };
    r_nColumn = l_cell(a_fDx, m_nColumns);
    r_nRow = l_cell(a_fDy, m_nRows);
}

// Finds where the top left cell of a dragged block goes. For each cell of size 16 pixels come off
// the offset, so a block 2 wide starts 32 pixels before the pointer, and adding 0.5 before cutting
// picks the nearest cell. The block is kept inside: 2 wide in 10 columns goes no further than
// column 8. A size of 0 asks for a single cell. A block larger than the grid ends at 0 and is
// turned down later by BlockFree.
void CGuiItemGrid::TargetCell(float a_fDx, float a_fDy, int32_t a_nWidth, int32_t a_nHeight, int32_t& r_nColumn,
                              int32_t& r_nRow) const
{
    const auto l_cell = [](float a_fOffset, int32_t a_nSize, int32_t a_nCount) {
        const int32_t l_nSize = a_nSize >= 1 ? a_nSize : 1;
        int32_t l_nCell = static_cast<int32_t>(
            std::trunc((a_fOffset * 100.0f - 16.0f * static_cast<float>(l_nSize)) / static_cast<float>(kCellPixels) +
                       0.5f));
        const int32_t l_nUpper = a_nSize >= 1 ? a_nCount - a_nSize : a_nCount - 1;
        if (l_nCell > l_nUpper) {
            l_nCell = l_nUpper;
        }
        return l_nCell < 0 ? 0 : l_nCell;
    };
    r_nColumn = l_cell(a_fDx, a_nWidth, m_nColumns);
    r_nRow = l_cell(a_fDy, a_nHeight, m_nRows);
}

// Cells the item itself covers count as free, so an item 2 wide at column 3 can be moved to column
// 4 although the two blocks overlap. Only dropping it exactly where it already stands is turned
// down.
bool CGuiItemGrid::BlockFree(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, int32_t a_nWidth,
                             int32_t a_nHeight) const
{
    if (a_nColumn < 0 || a_nRow < 0 || a_nColumn + a_nWidth > m_nColumns || a_nRow + a_nHeight > m_nRows) {
        return false;
    }
    const int32_t l_nIndex = a_nColumn + a_nRow * m_nColumns;
    if (m_aEntries[static_cast<size_t>(l_nIndex)].m_oidItem == a_oidItem) {
        return false;  // its own place
    }
    for (int32_t y = a_nRow; y < a_nRow + a_nHeight; ++y) {
        for (int32_t x = a_nColumn; x < a_nColumn + a_nWidth; ++x) {
            const int32_t l_nEntry = m_aCellMap[static_cast<size_t>(x + y * m_nColumns)];
            if (l_nEntry >= 0 && m_aEntries[static_cast<size_t>(l_nEntry)].m_oidItem != a_oidItem) {
                return false;
            }
        }
    }
    return true;
}

// Shows a move as a ghost after the message has gone out. The row is counted over all pages, so a
// move to another page marks the item as pending but draws nothing here. A drop without a named
// cell comes with -1, which is kept on the item as 255 and draws no ghost either.
int32_t CGuiItemGrid::ShowPending(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow)
{
    CQDCItem* l_pItem = GetClientItemById(a_oidItem);
    // The answer stays the same for an item that is gone, since the caller has already sent its
    // message.
    if (l_pItem == nullptr) {
        return itemkind::kAccepted | itemkind::kMoveSent;
    }
    if (l_pItem->m_nBaseItem == guiitemgrid::kBaseItemGold) {
        return itemkind::kAccepted | itemkind::kMoveSent;
    }
    l_pItem->m_bPending = 1;
    l_pItem->m_nRequestedColumn = guiitemgrid::CellByte(a_nColumn);
    l_pItem->m_nRequestedRow = guiitemgrid::CellByte(a_nRow);
    if (a_nColumn >= 0 && a_nRow >= 0) {
        PlaceItemAbs(a_oidItem, a_nColumn, a_nRow, 1);
    }
    return itemkind::kAccepted | itemkind::kMoveSent;
}

void CGuiItemGrid::RemoveLastPressed()
{
    // The pressed cell is one of the shown page, so it goes to RemoveAt without a page conversion.
    RemoveAt(m_nLastPressedColumn, m_nLastPressedRow);
}

int32_t CGuiItemGrid::OnItemClick(uint32_t /*a_oidItem*/)
{
    return 0;
}

// Returns 1 if the activation was used up here. A container item is opened whoever holds it;
// casting from an item is offered only for what the player's creature possesses.
int32_t CGuiItemGrid::OnItemActivate(uint32_t a_oidItem)
{
    CQDCItem* l_pItem = GetClientItemById(a_oidItem);
    if (l_pItem == nullptr) {
        return 0;
    }
    if (guiitemgrid::IsContainerItem(*l_pItem)) {
        l_pItem->Use();
        return 1;
    }
    // An item of the player's that casts a spell is aimed at once with its first such power; the
    // picker reads the spell's own targets.
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    // The pick takes the pointer through the GUI manager; without one it could never end.
    if (l_pPlayer == nullptr || l_pItem->GetPossessor() != l_pPlayer || GetGuiMan() == nullptr) {
        return 0;
    }
    for (int32_t i = 0; i < l_pItem->GetPropertyCount(); ++i) {
        const CQDCItemProperty* l_pProperty = l_pItem->GetItemProperty(i);
        if (l_pProperty != nullptr && l_pProperty->m_nPropertyId == CGuiUseItemPicker::kPropertyCastSpell) {
            // The low 16 bits carry the property's index and the high bits the mark for no sub
            // spell, so the third property gives 2 in the low part.
            const uint32_t l_nSelector = static_cast<uint32_t>(i) | (CGuiUseItemPicker::kNoSubSpell << 16);
            // The picker frees itself when the pick ends or cannot begin.
            (new CGuiUseItemPicker())->Start(a_oidItem, l_nSelector, "");
            return 1;
        }
    }
    return 0;
}

// PlaceItem uses this to fit armor icons to their wearer. The base knows only the player's own
// grids; kNoObject for the rest makes RefreshItemModelVariant leave the icon as it is. The
// inventory and container grids answer for the other panel's creature themselves.
uint32_t CGuiItemGrid::GetHolderCreature() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && (m_nKind == itemkind::kInventory || m_nKind == itemkind::kContainer)) {
        return l_pApp->GetPlayerCreatureId();
    }
    return itemkind::kNoObject;
}

uint32_t CGuiInventoryGrid::GetHolderCreature() const
{
    return m_nKind == itemkind::kOtherInventory && m_pPanel != nullptr ? m_pPanel->GetCreature()
                                                                       : CGuiItemGrid::GetHolderCreature();
}

uint32_t CGuiContainerGrid::GetHolderCreature() const
{
    return m_nKind == itemkind::kOtherContainer && m_pPanel != nullptr ? m_pPanel->GetCreature()
                                                                       : CGuiItemGrid::GetHolderCreature();
}

// A plain grid takes nothing: 0 adds no flag to the drag's answer. The derived grids decide by the
// source's kind and return the flags NegotiateDrop adds.
int32_t CGuiItemGrid::DropItem(uint32_t /*a_oidItem*/, int32_t /*a_nColumn*/, int32_t /*a_nRow*/,
                               const CItemDragSource& /*a_source*/)
{
    return 0;
}

// Serves both the hover and the drop. Without kDropped it only picks the texture and the preview
// cell; with it, messages go out. The answer is added to the flags passed in, and flags returned
// unchanged leave the drag unanswered.
int32_t CGuiItemGrid::NegotiateDrop(int32_t a_nFlags, const CItemDragSource& a_source, float a_fDx, float a_fDy)
{
    using namespace itemkind;
    // Wiped before the early returns, so that an answered drag or a disabled grid does not keep
    // the texture or stack target of the previous call.
    m_pHoverTexture = nullptr;
    m_oidStackTarget = kNoItem;
    m_nDropState = kDropPlace;
    if ((a_nFlags & kAnswered) != 0 || IsEnabled() == 0) {
        return a_nFlags;
    }
    if ((a_nFlags & kLeft) != 0) {
        m_nPreviewColumn = -1;
        m_nPreviewRow = -1;
        return a_nFlags;
    }
    const bool l_bDrop = (a_nFlags & kDropped) != 0;
    const uint32_t l_nSource = a_source.m_nKind;
    const bool l_bContainerGrid = guiitemgrid::IsContainerGrid(m_nKind);
    // For use before anything is sent: it marks the refusal and the texture but takes nothing
    // back.
    const auto l_refuse = [&](const char* a_pTexture) {
        m_pHoverTexture = a_pTexture;
        return a_nFlags | kRefused;
    };

    if (l_nSource == kGold) {
        // Gold is an amount without an item, so it is settled before the item lookup further down,
        // which would find nothing. Barter grids take it always, container grids only while
        // deposits are allowed.
        const bool l_bTakes = m_nKind == kBarter || (l_bContainerGrid && m_bDepositAllowed != 0);
        if (!l_bTakes) {
            return l_refuse("gui_invm_unhl");
        }
        TargetCell(a_fDx, a_fDy, 1, 1, m_nPreviewColumn, m_nPreviewRow);
        m_pHoverTexture = "gui_invm_hl";
        if (!l_bDrop) {
            return a_nFlags | kAccepted;
        }
        CQDClientApp* l_pApp = App();
        if (CQDCMessage* l_pMessage = Message()) {
            const bool l_bBarter = m_nKind == kBarter;
            // In barter the gold is sent under the player's own creature, otherwise under the
            // container.
            const uint32_t l_oidTarget =
                l_bBarter ? (l_pApp != nullptr ? l_pApp->GetPlayerCreatureId() : kNoObject) : m_oidContainer;
            // The row is sent counted over all pages: preview row 4 on page 1 of a grid with 10
            // rows goes out as 14.
            l_pMessage->SendGoldMessage(l_oidTarget, a_source.m_nGold, l_bBarter ? 1 : 0, Vector{0.0f, 0.0f, 0.0f},
                                        guiitemgrid::CellByte(m_nPreviewColumn),
                                        guiitemgrid::CellByte(m_nPreviewRow + m_nPage * m_nRows));
        }
        return a_nFlags;
    }

    // Offered items can go back to the player's inventory or move within the barter grid, but not
    // straight into a bag or to another creature.
    if (l_nSource == kBarter && m_nKind != kInventory && m_nKind != kBarter) {
        return l_refuse("gui_invm_unhl");
    }
    if (l_nSource == kStore && m_nKind != kInventory && m_nKind != kOtherInventory) {
        return l_refuse("gui_invm_unhl");
    }
    // A source of a kind not known here is left unanswered rather than refused.
    if (l_nSource != kBarter && l_nSource != kStore && l_nSource != kWorldItem && !IsInventoryHolder(l_nSource)) {
        return a_nFlags;
    }
    // What is offered has to come from the player's inventory grid itself; items worn or inside a
    // bag are refused.
    if (m_nKind == kBarter && l_nSource != kInventory && l_nSource != kBarter) {
        return l_refuse("gui_invm_unhl");
    }
    CQDCItem* l_pItem = GetClientItemById(a_source.m_oidItem);
    if (l_pItem == nullptr) {
        return a_nFlags;
    }
    if (l_bContainerGrid) {
        // No bags in bags; nothing from the scene into a container that takes no deposits.
        const CQDCItem* l_pContainerItem = GetClientItemById(m_oidContainer);
        // Applies only if the container is itself an item the client knows. Any other container
        // can take a bag.
        if (l_pContainerItem != nullptr && guiitemgrid::IsContainerItem(*l_pItem)) {
            return l_refuse("gui_invm_unhl");
        }
        if (l_nSource == kWorldItem && m_bDepositAllowed == 0) {
            return l_refuse("gui_invm_unhl");
        }
    }

    int32_t l_nWidth = 1;
    int32_t l_nHeight = 1;
    ItemCells(a_source.m_oidItem, l_nWidth, l_nHeight);
    int32_t l_nColumn = 0;
    int32_t l_nRow = 0;
    TargetCell(a_fDx, a_fDy, l_nWidth, l_nHeight, l_nColumn, l_nRow);
    bool l_bOccupied = false;
    const bool l_bFromHere = a_source.m_pHolder == this;

    // With a store grid, store goods or a barter grid, what lies under the pointer is neither
    // merged with nor filled. Such drags go by the free block alone.
    const bool l_bLooksAtTarget = m_nKind != kStore && l_nSource != kStore && m_nKind != kBarter;
    int32_t l_nPointerColumn = 0;
    int32_t l_nPointerRow = 0;
    // The stack or bag meant is the one under the pointer, not the one at the block's corner. For
    // a large item the two cells differ, hence the second lookup with size 0.
    TargetCell(a_fDx, a_fDy, 0, 0, l_nPointerColumn, l_nPointerRow);
    const uint32_t l_oidUnder = l_bLooksAtTarget ? GetItemIdAt(l_nPointerColumn, l_nPointerRow) : kNoItem;
    // The dragged item's own cells do not count as a target, so a short move within its own block
    // falls through to BlockFree.
    if (l_oidUnder != kNoItem && l_oidUnder != a_source.m_oidItem) {
        CQDCItem* l_pTarget = GetClientItemById(l_oidUnder);
        if (l_pTarget != nullptr && guiitemgrid::IsContainerItem(*l_pTarget) &&
            !guiitemgrid::IsContainerItem(*l_pItem)) {
            // The item already lies in that bag, so dropping it on the bag's icon would move
            // nothing.
            if (l_oidUnder == a_source.m_oidSourceContainer) {
                return l_refuse("gui_invm_unhl");
            }
            m_nDropState = kDropIntoContainer;
        } else if (l_pTarget != nullptr && guiitemgrid::Stacks(*l_pTarget) &&
                   l_pTarget->m_nBaseItem == l_pItem->m_nBaseItem) {
            // Merging adds to the container's contents, so it needs the same permission as a
            // deposit.
            if (l_bContainerGrid && m_bDepositAllowed == 0) {
                return l_refuse("gui_invm_unhl");
            }
            m_nDropState = kDropMerge;
        } else {
            // In the item's own grid an occupied place is a refusal. An item from elsewhere is
            // still accepted and goes out without a named cell.
            if (l_bFromHere) {
                return l_refuse("gui_invm_unhl");
            }
            l_bOccupied = true;
        }
        m_oidStackTarget = m_nDropState != kDropPlace ? l_oidUnder : kNoItem;
    } else if (!BlockFree(a_source.m_oidItem, l_nColumn, l_nRow, l_nWidth, l_nHeight)) {
        if (l_bFromHere) {
            return l_refuse("gui_invm_unhl");
        }
        l_bOccupied = true;
    }
    // The preview frame belongs to a placement only; a merge or a drop into a bag shows none.
    m_nPreviewColumn = m_nDropState == kDropPlace ? l_nColumn : -1;
    m_nPreviewRow = m_nDropState == kDropPlace ? l_nRow : -1;

    // A hover ends here, before anything is sent or marked. An occupied place has its own texture
    // but is accepted all the same.
    if (!l_bDrop) {
        m_pHoverTexture = l_bOccupied ? "gui_invm_ocupied" : "gui_invm_hl";
        return a_nFlags | kAccepted;
    }
    m_nPreviewColumn = -1;
    m_nPreviewRow = -1;
    if (m_nDropState == kDropPlace) {
        // An occupied place is passed on as -1, which CellByte turns into 255, so the message asks
        // for no particular cell.
        return a_nFlags | DropItem(a_source.m_oidItem, l_bOccupied ? -1 : l_nColumn, l_bOccupied ? -1 : l_nRow,
                                   a_source);
    }
    // A placement leaves this test to DropItem. Merges and drops into a bag do not go through
    // DropItem, so they are tested here.
    if (guiitemgrid::IsUndroppable(*l_pItem)) {
        Feedback(kFeedbackUndroppable);
        return a_nFlags | kRefused;
    }
    CQDCMessage* l_pMessage = Message();
    if (m_nDropState == kDropIntoContainer) {
        if (l_pMessage != nullptr) {
            // Equipped items go out through another message than carried ones; a slot of 0 or
            // above means the item is equipped.
            if (l_pItem->m_nEquipmentSlot < 0) {
                l_pMessage->SendInventoryPlace9(a_source.m_oidItem, l_oidUnder, guiitemgrid::kAnyCell,
                                                guiitemgrid::kAnyCell);
            } else {
                l_pMessage->SendInventoryPlace7(a_source.m_oidItem, l_oidUnder, guiitemgrid::kAnyCell,
                                                guiitemgrid::kAnyCell);
            }
        }
        l_pItem->m_bPending = 1;
        return a_nFlags | kAccepted | kMoveSent;
    }
    // A merge neither marks the item as pending nor reports kMoveSent, unlike the move into a bag
    // above.
    if (l_pMessage != nullptr) {
        l_pMessage->SendPutItemInContainer(l_oidUnder, a_source.m_oidItem);
    }
    return a_nFlags | kAccepted;
}

// ---------------------------------------------------------------------------------------------
// The inventory and container grids

int32_t CGuiInventoryGrid::DropItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow,
                                    const CItemDragSource& a_source)
{
    using namespace itemkind;
    CQDCItem* l_pItem = GetClientItemById(a_oidItem);
    if (l_pItem == nullptr) {
        return 0;
    }
    CQDClientApp* l_pApp = App();
    const uint32_t l_oidPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreatureId() : kNoObject;
    // Without a panel there is no other creature to ask for, so the player's stands in.
    const uint32_t l_oidCreature =
        m_nKind == kInventory || m_pPanel == nullptr ? l_oidPlayer : m_pPanel->GetCreature();
    // Row 3 on page 2 of a grid with 10 rows becomes 23. A row of -1 has to stay -1: adding the
    // page to it would give 19, a real cell on the page before.
    const int32_t l_nAbsRow = a_nRow < 0 ? -1 : a_nRow + static_cast<int32_t>(GetPage()) * GetRows();
    const uint8_t l_nColumnByte = guiitemgrid::CellByte(a_nColumn);
    const uint8_t l_nRowByte = guiitemgrid::CellByte(l_nAbsRow);
    const uint32_t l_nSource = a_source.m_nKind;
    const bool l_bUndroppable = guiitemgrid::IsUndroppable(*l_pItem);
    // An item that may not leave its possessor does not pass to the other panel's creature.
    const bool l_bToOther = (m_nKind == kOtherInventory && (l_nSource == kContainer || l_nSource == kEquip ||
                                                            l_nSource == kInventory)) ||
                            (m_nKind == kInventory && (l_nSource == kOtherContainer || l_nSource == kOtherEquip ||
                                                       l_nSource == kOtherInventory));
    const bool l_bBetweenInventories = l_nSource == kInventory || l_nSource == kOtherInventory;
    // Answered with kAccepted but without kMoveSent: the drag is dealt with, yet nothing was sent
    // and no ghost appears. Moves between the two inventory grids are left to their own branch
    // below.
    if (l_bUndroppable && l_bToOther && !l_bBetweenInventories) {
        Feedback(kFeedbackUndroppable);
        return kAccepted;
    }
    CQDCMessage* l_pMessage = Message();
    if (l_nSource == kBarter) {
        if (l_bUndroppable) {
            Feedback(kFeedbackUndroppable);
            return kRefused;
        }
        if (l_pMessage != nullptr) {
            l_pMessage->SendBarterToInventory(a_oidItem, l_nColumnByte, l_nRowByte);
        }
    } else if (l_nSource == kContainer || l_nSource == kOtherContainer || l_nSource == kInventory ||
               l_nSource == kOtherInventory) {
        // The test of l_bToOther lets such an item be rearranged in its own panel or taken out of
        // the same side's bag.
        if (l_bUndroppable && l_bToOther) {
            // Between the two inventory grids the player's permission lets it pass; no creature
            // carries that permission on the client, so it stays.
            Feedback(kFeedbackUndroppable);
            return kAccepted;
        }
        if (l_pMessage != nullptr) {
            l_pMessage->SendInventoryPlace9(a_oidItem, l_oidCreature, l_nColumnByte, l_nRowByte);
        }
    } else if (l_nSource == kEquip || l_nSource == kOtherEquip) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendInventoryPlace7(a_oidItem, l_oidCreature, l_nColumnByte, l_nRowByte);
        }
    } else if (l_nSource == kStore) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendStoreBuy(a_oidItem, l_nColumnByte, l_nRowByte, l_oidCreature);
        }
        // Returns before ShowPending, so goods being bought show no ghost and are not marked as
        // pending.
        return kAccepted;
    } else if (l_nSource == kWorldItem) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendInventoryPlace5(a_oidItem, l_oidCreature, l_nColumnByte, l_nRowByte);
        }
    } else {
        return 0;
    }
    // Reached by the sources whose message asks for a move into this grid. The ghost needs the row
    // counted over all pages, as PlaceItemAbs expects.
    return ShowPending(a_oidItem, a_nColumn, l_nAbsRow);
}

// In a grid that takes no deposits a single click already does what activating does; elsewhere a
// click is left unused.
int32_t CGuiContainerGrid::OnItemClick(uint32_t a_oidItem)
{
    if (m_bDepositAllowed != 0 || GetClientItemById(a_oidItem) == nullptr) {
        return 0;
    }
    return OnItemActivate(a_oidItem);
}

// Takes the item out instead of using it, so a bag or an item with a spell is not opened or aimed
// from here as it would be in the base grid.
int32_t CGuiContainerGrid::OnItemActivate(uint32_t a_oidItem)
{
    if (GetClientItemById(a_oidItem) == nullptr) {
        return 0;
    }
    if (CQDCMessage* l_pMessage = Message()) {
        // With kNoItem as the target and 255 for both cells, the message names neither a holder
        // nor a place.
        l_pMessage->SendInventoryPlace9(a_oidItem, kNoItem, guiitemgrid::kAnyCell, guiitemgrid::kAnyCell);
    }
    return 1;
}

int32_t CGuiContainerGrid::DropItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow,
                                    const CItemDragSource& a_source)
{
    using namespace itemkind;
    CQDCItem* l_pItem = GetClientItemById(a_oidItem);
    if (l_pItem == nullptr) {
        return 0;
    }
    const int32_t l_nAbsRow = a_nRow < 0 ? -1 : a_nRow + static_cast<int32_t>(GetPage()) * GetRows();
    const uint8_t l_nColumnByte = guiitemgrid::CellByte(a_nColumn);
    const uint8_t l_nRowByte = guiitemgrid::CellByte(l_nAbsRow);
    const uint32_t l_nSource = a_source.m_nKind;
    CQDCMessage* l_pMessage = Message();
    if (l_nSource == kContainer || l_nSource == kOtherContainer || l_nSource == kInventory ||
        l_nSource == kOtherInventory) {
        // An item that may not leave its holder can still be moved around within this very grid,
        // which the holder pointer tells; any other source is refused.
        if (guiitemgrid::IsUndroppable(*l_pItem) && a_source.m_pHolder != this) {
            Feedback(kFeedbackUndroppable);
            return kRefused;
        }
        if (l_pMessage != nullptr) {
            l_pMessage->SendInventoryPlace9(a_oidItem, m_oidContainer, l_nColumnByte, l_nRowByte);
        }
    } else if (l_nSource == kWorldItem) {
        // NegotiateDrop refuses this case already; the test holds for a direct call as well.
        if (m_bDepositAllowed == 0) {
            return kRefused;
        }
        if (l_pMessage != nullptr) {
            l_pMessage->SendInventoryPlace5(a_oidItem, m_oidContainer, l_nColumnByte, l_nRowByte);
        }
    } else {
        // Equipped items end here: a container grid sends nothing for them and adds no answer.
        return 0;
    }
    return ShowPending(a_oidItem, a_nColumn, l_nAbsRow);
}

int32_t CGuiBarterGrid::DropItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow,
                                 const CItemDragSource& a_source)
{
    if (GetClientItemById(a_oidItem) == nullptr) {
        return 0;
    }
    CQDCMessage* l_pMessage = Message();
    const uint8_t l_nColumnByte = guiitemgrid::CellByte(a_nColumn);
    const uint8_t l_nRowByte = guiitemgrid::CellByte(a_nRow);
    // A new offer and the moving of one already made use different messages, chosen by where the
    // drag began. Any other source returns 0 with nothing sent or marked.
    if (a_source.m_nKind == itemkind::kInventory) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendBarterFromInventory(a_oidItem, l_nColumnByte, l_nRowByte);
        }
    } else if (a_source.m_nKind == itemkind::kBarter) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendBarterMoveOffer(a_oidItem, l_nColumnByte, l_nRowByte);
        }
    } else {
        return 0;
    }
    return ShowPending(a_oidItem, a_nColumn, a_nRow);
}

// The store's owner decides what a click does through the callback it has set. Without one, or for
// an unknown item, the click is left unused.
int32_t CGuiStoreGrid::OnItemClick(uint32_t a_oidItem)
{
    if (GetClientItemById(a_oidItem) == nullptr || m_pOnClick == nullptr) {
        return 0;
    }
    m_pOnClick(m_pClickOwner, a_oidItem);
    return 1;
}

int32_t CGuiStoreGrid::DropItem(uint32_t a_oidItem, int32_t /*a_nColumn*/, int32_t /*a_nRow*/,
                                const CItemDragSource& a_source)
{
    // Anything from an inventory, container or equipment box, on either panel, is offered for
    // sale. The item is not marked as pending and no cell is passed on, so the drop position has
    // no effect.
    if (itemkind::IsInventoryHolder(a_source.m_nKind)) {
        if (CQDCMessage* l_pMessage = Message()) {
            l_pMessage->SendStoreSell(a_oidItem);
        }
        return itemkind::kAccepted;
    }
    if (a_source.m_nKind == itemkind::kStore || a_source.m_nKind == itemkind::kWorldItem) {
        return itemkind::kAccepted;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The end of a drag out of a holder

int32_t EndItemDrag(CQDClientApp* a_pApp, int32_t a_nFlags, uint32_t a_nSourceKind, uint32_t a_oidItem,
                    int32_t a_bInClosedContainer, const CItemDragEnd& a_end)
{
    using namespace itemkind;
    // The caller's app comes first and the global one is the fallback. Everything below still
    // tests for null, since both can be missing.
    CQDClientApp* l_pApp = a_pApp != nullptr ? a_pApp : GetQDClientApp();
    if ((a_nFlags & kDropped) == 0) {
        return a_nFlags;
    }
    if (l_pApp != nullptr) {
        // Runs for each finished drag, cancelled ones included, and before the early returns
        // below. Otherwise the boxes would keep the outlines put up for the dragged item.
        for (CPanelInventory* l_pPanel : {l_pApp->GetInventoryPanel(), l_pApp->GetOtherInventoryPanel()}) {
            if (l_pPanel != nullptr) {
                l_pPanel->ClearFitOutlines();
            }
        }
    }
    // A refused drag must not fall through to the ground, and goods from a store or a barter offer
    // are not the player's to drop or use.
    if ((a_nFlags & kCancelled) != 0 || (a_nFlags & kRefused) != 0 || a_bInClosedContainer != 0 ||
        a_nSourceKind == kStore || a_nSourceKind == kBarter) {
        return a_nFlags;
    }
    CQDCItem* l_pItem = GetClientItemById(a_oidItem);
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    if (l_pItem == nullptr) {
        return a_nFlags;
    }
    const bool l_bOtherPanel = IsOtherPanelKind(a_nSourceKind);
    const uint32_t l_oidPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreatureId() : kNoObject;
    // Only these two kinds are used by dropping them on somebody; the rest are traded, dropped or
    // left where they are.
    const bool l_bUsable =
        l_pItem->m_nBaseItem == guiitemgrid::kBaseItemPotion || l_pItem->m_nBaseItem == guiitemgrid::kBaseItemHealersKit;
    // Adds kAccepted without kMoveSent, because the item is used and not moved to another holder.
    const auto l_use = [&](uint32_t a_oidTarget) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendUseItem(a_oidItem, 0, 255, a_oidTarget, Vector{0.0f, 0.0f, 0.0f});
        }
        return a_nFlags | kAccepted;
    };
    switch (a_end.m_nTarget) {
    case CItemDragEnd::TARGET_GROUND:
        // Items from the other panel cannot be thrown on the ground by the player.
        if (l_bOtherPanel) {
            return a_nFlags;
        }
        l_pItem->m_bPending = 1;
        if (l_pMessage != nullptr) {
            l_pMessage->SendDropItem(a_oidItem, a_end.m_vPosition);
        }
        return a_nFlags | kAccepted | kMoveSent;
    case CItemDragEnd::TARGET_CREATURE: {
        const CQDCCreature* l_pCreature =
            a_end.m_oidCreature != kNoObject && l_pApp != nullptr ? l_pApp->GetClientCreature(a_end.m_oidCreature)
                                                                  : nullptr;
        // The player counts as own, and so does a creature with an associate type whose master is
        // the player. A creature the client does not know counts only if its id is the player's.
        const bool l_bOwn = a_end.m_oidCreature == l_oidPlayer ||
                            (l_pCreature != nullptr && l_pCreature->m_nAssociateType != 0 &&
                             l_pCreature->m_oidMaster == l_oidPlayer);
        if (l_bOwn && l_bUsable) {
            return l_use(a_end.m_oidCreature);
        }
        // Comes after the use test, so a potion dropped on an own companion is used, while a sword
        // dropped there starts a barter. It has to come from the inventory grid itself; from a bag
        // or an equipment box nothing happens.
        if (a_end.m_oidCreature != l_oidPlayer && a_nSourceKind == kInventory) {
            if (l_pMessage != nullptr) {
                l_pMessage->SendBarterStart(a_end.m_oidCreature, a_oidItem);
            }
            return a_nFlags | kAccepted;
        }
        return a_nFlags;
    }
    case CItemDragEnd::TARGET_GUI:
        // A portrait stands for its creature, but only the player's own or one marked as belonging
        // to the player takes a potion or healer's kit.
        if (a_end.m_nGuiKind == kPortrait &&
            (a_end.m_oidCreature == l_oidPlayer || a_end.m_bPortraitOfPlayer != 0) && l_bUsable) {
            return l_use(a_end.m_oidCreature);
        }
        // A scroll let go over the spell book is marked as pending until the move is settled.
        // Equipped items and those of the other panel are left out.
        if (!l_bOtherPanel && a_end.m_nRootKind == kSpellBook &&
            (a_nSourceKind == kInventory || a_nSourceKind == kOtherInventory || a_nSourceKind == kContainer ||
             a_nSourceKind == kOtherContainer) &&
            l_pItem->m_nBaseItem == guiitemgrid::kBaseItemSpellScroll) {
            l_pItem->m_bPending = 1;
            if (l_pMessage != nullptr) {
                l_pMessage->SendInventoryMinor13(a_oidItem);
            }
            return a_nFlags | kAccepted | kMoveSent;
        }
        return a_nFlags;
    case CItemDragEnd::TARGET_NONE:
        break;
    }
    return a_nFlags;
}

// ---------------------------------------------------------------------------------------------
// The equipment box

const CEquipSlotRow g_aEquipSlotTable[kEquipSlotRows] = {
    {"AmmoBox1", "INV_EQPOL_AMMO", "inv_slot_sling", 1, 1, 0x1000},
    {"AmmoBox2", "INV_EQPOL_AMMO", "inv_slot_bolts", 1, 2, 0x2000},
    {"AmmoBox3", "INV_EQPOL_AMMO", "inv_slot_arrow", 1, 2, 0x800},
    {"RingBox1", "INV_EQPOL_RING", "inv_slot_ring", 1, 1, 0x80},
    {"RightWeaponBox", "INV_EQPOL_RHAND", "inv_slot_right", 2, 5, 0x10},
    {"BeltBox", "INV_EQPOL_BELT", "inv_slot_belt", 2, 1, 0x400},
    {"HelmetBox", "INV_EQPOL_HELMET", "inv_slot_helm", 2, 2, 0x1},
    {"ArmorBox", "INV_EQPOL_ARMOR", "inv_slot_armor", 2, 3, 0x2},
    {"BootBox", "INV_EQPOL_BOOT", "inv_slot_boots", 2, 2, 0x4},
    {"RingBox2", "INV_EQPOL_RING", "inv_slot_ring", 1, 1, 0x100},
    {"LeftWeaponBox", "INV_EQPOL_LHAND", "inv_slot_left", 2, 4, 0x20},
    {"GauntletBox", "INV_EQPOL_GUANT", "inv_slot_gloves", 2, 1, 0x8},
    {"CloakBox", "INV_EQPOL_CLOAK", "inv_slot_cloak", 2, 3, 0x40},
    {"AmuletBox", "INV_EQPOL_AMMO", "inv_slot_amulet", 1, 2, 0x200},
};

CGuiEquipBox::CGuiEquipBox() = default;

CGuiEquipBox::~CGuiEquipBox()
{
    // The outline is deleted by the box itself, as it is not part of any icon.
    HideFitOutline();
    // The icon takes its model with it.
    m_pIcon.reset();
    m_pIconModel = nullptr;
}

// Shows a copy of the icon passed in, or nothing for null. The old copy is dropped first, so the
// argument must not be the box's own icon.
void CGuiEquipBox::ShowIconModel(const CGuiIcon* a_pIcon)
{
    m_pIcon.reset();
    m_pIconModel = nullptr;
    if (a_pIcon == nullptr || m_pModel == nullptr) {
        return;
    }
    m_pIcon.reset(a_pIcon->Clone());
    Gob* l_pModel = m_pIcon->GetLargeModel();
    if (l_pModel == nullptr) {
        return;
    }
    // Picks on the icon reach the box.
    l_pModel->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
    l_pModel->SetUserData(this);
    // If attaching fails, m_pIconModel stays null, and SetItem then builds the icon again even for
    // the same item.
    if (AttachGuiModel(l_pModel, m_pModel, "icon") == 0) {
        return;
    }
    m_pIconModel = l_pModel;
    l_pModel->SetColorShift(1.0f, 1.0f, 1.0f, m_fAlpha, 1);
}

void CGuiEquipBox::ShowEmptyIcon()
{
    // The row gives the picture and size of the empty slot, so a box without a valid row has no
    // empty picture.
    if (m_nIndex < 0 || m_nIndex >= kEquipSlotRows) {
        return;
    }
    const CEquipSlotRow& r_row = g_aEquipSlotTable[m_nIndex];
    // A local icon is enough because ShowIconModel clones it.
    const CGuiIcon l_icon(CResRef(r_row.m_pEmptyIcon), 0, r_row.m_nWidth, r_row.m_nHeight);
    ShowIconModel(&l_icon);
}

void CGuiEquipBox::SetBoxTexture(const char* a_pTexture)
{
    if (m_pModel != nullptr && a_pTexture != nullptr) {
        m_pModel->ReplaceTexture("gui_boxes_ingame", a_pTexture);
    }
}

void CGuiEquipBox::SetItem(uint32_t a_oidItem, int32_t a_bGhost)
{
    // Has to be worked out before m_oidItem is overwritten. An empty box set to kNoItem again also
    // counts as the same once its empty picture is up.
    const bool l_bSame = a_oidItem == m_oidItem && m_pIconModel != nullptr;
    m_oidItem = a_oidItem;
    m_fAlpha = a_bGhost != 0 ? kDimmedAlpha : 1.0f;
    if (a_oidItem != kNoItem) {
        // Outlines mark empty boxes the dragged item would fit, so a box that gets an item loses
        // its own.
        HideFitOutline();
    }
    // For the same item only the alpha changes, which saves a new copy when a ghost turns solid.
    if (l_bSame) {
        m_pIconModel->SetColorShift(1.0f, 1.0f, 1.0f, m_fAlpha, 1);
        return;
    }
    const CQDCItem* l_pItem = a_oidItem != kNoItem ? GetClientItemById(a_oidItem) : nullptr;
    // An item the client does not know, or one without an icon, looks like an empty box although
    // m_oidItem keeps its id.
    if (l_pItem != nullptr && l_pItem->GetIcon() != nullptr) {
        ShowIconModel(l_pItem->GetIcon());
    } else if (m_pModel != nullptr) {
        ShowEmptyIcon();
    }
}

// Unlike SetItem with kNoItem, this builds the empty picture anew even if it is already up. A fit
// outline is left as it is.
void CGuiEquipBox::ClearItem()
{
    m_oidItem = kNoItem;
    m_fAlpha = 1.0f;
    if (m_pModel != nullptr) {
        ShowEmptyIcon();
    }
}

// The slots are bits, and one in common is enough: an item for 0x180 fits a box with mask 0x80 and
// one with 0x100, so both light up. Boxes that are filled or disabled and items already on the
// move are passed over.
void CGuiEquipBox::ShowFitOutline(uint32_t a_oidItem)
{
    const CQDCItem* l_pItem = GetClientItemById(a_oidItem);
    const CQDBaseItem* l_pBase = l_pItem != nullptr ? l_pItem->GetBaseItem() : nullptr;
    if (l_pBase == nullptr || l_pItem->m_bPending != 0 || IsEnabled() == 0 || m_oidItem != kNoItem ||
        (l_pBase->m_nEquipableSlots & m_nSlotMask) == 0) {
        return;
    }
    m_bOutlineShown = 1;
    // The outline is made once and reused until HideFitOutline deletes it, so repeated calls
    // during a drag add no second model.
    if (m_pOutline == nullptr && m_pModel != nullptr && m_nIndex >= 0 && m_nIndex < kEquipSlotRows) {
        m_pOutline = NewGob(g_aEquipSlotTable[m_nIndex].m_pOutline, "", nullptr);
        if (m_pOutline != nullptr) {
            m_pOutline->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
            m_pOutline->SetUserData(this);
            AttachGuiModel(m_pOutline, m_pModel, "root");
        }
    }
}

// Can be called at any time, since deleting a null pointer does nothing and the pointer is cleared
// for the next ShowFitOutline.
void CGuiEquipBox::HideFitOutline()
{
    m_bOutlineShown = 0;
    delete m_pOutline;
    m_pOutline = nullptr;
}

// Follows the same flag rules as the grid's NegotiateDrop, but a box has no cells: the slot mask
// decides whether the item fits.
int32_t CGuiEquipBox::NegotiateDrop(int32_t a_nFlags, const CItemDragSource& a_source)
{
    using namespace itemkind;
    if ((a_nFlags & kAnswered) != 0 || IsEnabled() == 0) {
        return a_nFlags;
    }
    if ((a_nFlags & kLeft) != 0) {
        m_pTexture = "gui_boxes_ingame";
        return a_nFlags;
    }
    const uint32_t l_nSource = a_source.m_nKind;
    // Gold, store goods and barter offers are left unanswered; an item has to be in a holder or in
    // the scene to be put on.
    if (l_nSource != kWorldItem && !IsInventoryHolder(l_nSource)) {
        return a_nFlags;
    }
    CQDCItem* l_pItem = GetClientItemById(a_source.m_oidItem);
    if (l_pItem == nullptr) {
        return a_nFlags;
    }
    const CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
    const bool l_bDrop = (a_nFlags & kDropped) != 0;
    CQDClientApp* l_pApp = m_pApp != nullptr ? m_pApp : GetQDClientApp();
    // Also refuses an item dropped back on the slot it came from. The test for 0 keeps a source
    // without a slot from matching.
    if (l_pItem->m_bPending != 0 || l_pBase == nullptr || (l_pBase->m_nEquipableSlots & m_nSlotMask) == 0 ||
        (a_source.m_nSourceSlot != 0 && a_source.m_nSourceSlot == m_nSlotMask)) {
        m_pTexture = "gui_inv_unhilite";
        // The sound belongs to the drop alone; hovering calls this as well and only changes the
        // texture.
        if (l_bDrop) {
            if (CGuiMan* l_pGui = GetGuiMan()) {
                l_pGui->PlayGuiSound("gui_cannotequip");
            }
        }
        return a_nFlags | kRefused;
    }
    if (!l_bDrop) {
        m_pTexture = "gui_inv_hilite";
        return a_nFlags | kAccepted;
    }
    const bool l_bFromOtherPanel =
        (m_nKind == kEquip && (l_nSource == kOtherContainer || l_nSource == kOtherInventory)) ||
        (m_nKind == kOtherEquip && (l_nSource == kContainer || l_nSource == kInventory));
    if (l_bFromOtherPanel && guiitemgrid::IsUndroppable(*l_pItem)) {
        if (l_pApp != nullptr) {
            l_pApp->AddFeedbackMessage(kFeedbackUndroppable);
        }
        return a_nFlags | kRefused;
    }
    l_pItem->m_bPending = 1;
    const uint32_t l_oidPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreatureId() : kNoObject;
    // The other panel's box equips its own creature, not the player's.
    const uint32_t l_oidCreature = m_nKind == kEquip ? l_oidPlayer : m_oidOtherCreature;
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    const CQDCItem* l_pShown = m_oidItem != kNoItem ? GetClientItemById(m_oidItem) : nullptr;
    if (l_pShown != nullptr && guiitemgrid::Stacks(*l_pShown) && l_pShown->m_nBaseItem == l_pItem->m_nBaseItem) {
        l_pItem->m_bPending = 0;
        const bool l_bFromOtherGrid = (m_nKind == kEquip && l_nSource == kOtherInventory) ||
                                      (m_nKind == kOtherEquip && l_nSource == kInventory);
        if (l_bFromOtherGrid) {
            return a_nFlags | kAccepted;
        }
        if (l_pMessage != nullptr) {
            l_pMessage->SendPutItemInContainer(m_oidItem, a_source.m_oidItem);
        }
    } else if (l_nSource == kWorldItem) {
        // The pick up message names neither a slot nor a creature, so the wanted slot is kept on
        // the item.
        l_pItem->m_nPendingEquipmentSlot = static_cast<int32_t>(m_nSlotMask);
        if (l_pMessage != nullptr) {
            l_pMessage->SendInventoryPlace5(a_source.m_oidItem, kNoItem, guiitemgrid::kAnyCell, guiitemgrid::kAnyCell);
        }
    } else if (l_pMessage != nullptr) {
        l_pMessage->SendEquipItem(a_source.m_oidItem, l_oidCreature, m_nSlotMask);
    }
    // The letter has to be set first, because SetItem copies the item's icon when it shows a new
    // item.
    RefreshItemModelVariant(a_source.m_oidItem, l_oidCreature);
    SetItem(a_source.m_oidItem, 1);
    l_pItem->m_nPendingEquipmentSlot = static_cast<int32_t>(m_nSlotMask);
    return a_nFlags | kAccepted | kMoveSent;
}
