// The server's answers to the player's item requests (Inventory, major 12) and its requests of the
// inventory panels (GuiInventory, major 13).
//
//   12 all but 14  ObjectId item, Bool second panel (0 the player's, 1 the other creature's)
//   12.1, 12.2     then Dword(32) slot bit (equip done, refused)
//   12.3 - 12.10   nothing more (drop, place to another, unequip, pick-up: done and refused in turn)
//   12.14          ObjectId item alone (a scroll was learnt)
//   12.15          nothing more (a barter offer was refused)
//   13.1           Bool show, ObjectId creature
//   13.2           Byte(8) page
//
// The player's panel moved the item's icon when the player acted and marked the item pending; a
// confirmation keeps the move, a refusal puts the icon back.
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdgameobjectarray.h"

namespace qdcmessage_inventory {

// The helmet slot: the server confirms it, but the helmet's model follows other updates.
constexpr uint32_t kHelmetSlot = 0x1;
// Slots are single bits, so the loop in RefreshItemIcon runs from 1 << 0 to 1 << 17.
constexpr int kEquipmentSlots = 18;
// Named because HandleInventoryMessage must know it before reading on: this minor has no panel
// flag after the item.
constexpr uint8_t kMinorScroll = 14;

// Both parts must be set; an item with only a column or only a row counts as having no cell.
bool HasCell(const CQDCItem& a_item)
{
    return a_item.m_nGridColumn != CQDCItem::kNoCell && a_item.m_nGridRow != CQDCItem::kNoCell;
}

// Empties the cell when it holds the item.
void ClearCellOf(CGuiItemGrid& r_grid, uint32_t a_oidItem, uint8_t a_nColumn, uint32_t a_nRow)
{
    if (r_grid.GetItemAt(a_nColumn, a_nRow) == a_oidItem) {
        r_grid.RemoveItemAt(a_nColumn, a_nRow);
    }
}

// Takes the icon out of the cell the player asked for, but only while that cell still shows this
// item, so another item that has since come there is left alone. The container grid is cleared as
// well only on request.
void ClearRequestedCell(CPanelInventory& r_panel, const CQDCItem& a_item, bool a_bContainerToo)
{
    ClearCellOf(r_panel.GetOwnBoxes(), a_item.m_idSelf, a_item.m_nRequestedColumn, a_item.m_nRequestedRow);
    if (a_bContainerToo) {
        ClearCellOf(r_panel.GetContainerGrid(), a_item.m_idSelf, a_item.m_nRequestedColumn, a_item.m_nRequestedRow);
    }
}

// The equipment slot the item stands in, as a slot bit; the slot of the message when the item
// was never shown in a box.
uint32_t ItemSlot(const CQDCItem& a_item, uint32_t a_nFallback)
{
    return a_item.m_nEquipmentSlot >= 0 ? static_cast<uint32_t>(a_item.m_nEquipmentSlot) : a_nFallback;
}

}  // namespace qdcmessage_inventory

// Puts the icon back where the item's own record says it belongs: the equipment box if it has a
// slot, otherwise its grid cell. A null panel means the player's. An item with neither a slot nor
// a cell is left as it is.
void CQDCMessage::RestoreItemPlacement(CQDCItem* a_pItem, CPanelInventory* a_pPanel)
{
    using namespace qdcmessage_inventory;
    CPanelInventory* l_pPanel = a_pPanel != nullptr ? a_pPanel : m_pApp->GetInventoryPanel();
    if (a_pItem == nullptr || l_pPanel == nullptr) {
        return;
    }
    const uint32_t l_oidItem = a_pItem->m_idSelf;
    if (a_pItem->m_nEquipmentSlot >= 0) {
        CGuiEquipmentBox* l_pBox = l_pPanel->GetEquipmentBox(static_cast<uint32_t>(a_pItem->m_nEquipmentSlot));
        // The box is written only if it is empty or already shows this item, so an item that took
        // the slot meanwhile keeps its icon.
        if (l_pBox != nullptr && (l_pBox->GetItem() == CGuiEquipmentBox::kNoItem || l_pBox->GetItem() == l_oidItem)) {
            l_pBox->SetItem(l_oidItem, 0);
        }
        return;
    }
    if (!HasCell(*a_pItem)) {
        return;
    }
    const uint8_t l_nColumn = a_pItem->m_nGridColumn;
    const uint32_t l_nRow = a_pItem->m_nGridRow;
    CGuiItemGrid& r_container = l_pPanel->GetContainerGrid();
    bool l_bTaken = false;
    // The record holds a column and a row but not the grid they belong to. The container grid is
    // believed only if it still shows the item at that cell.
    if (r_container.GetItemAt(l_nColumn, l_nRow) == l_oidItem) {
        r_container.AddItemAt(l_oidItem, l_nColumn, l_nRow, 0);
        l_bTaken = true;
    }
    CGuiItemGrid& r_own = l_pPanel->GetOwnBoxes();
    const uint32_t l_oidThere = r_own.GetItemAt(l_nColumn, l_nRow);
    // An empty cell in the own boxes takes the item only if the container did not have it, or the
    // icon would appear in both. For cell (2, 3), an item found in the container leaves an empty
    // (2, 3) in the own boxes empty.
    if (l_oidThere == l_oidItem || (!l_bTaken && l_oidThere == CGuiItemGrid::kNoItem)) {
        r_own.AddItemAt(l_oidItem, l_nColumn, l_nRow, 0);
    }
}

// Sets the icon again at the place where it is now shown, without moving it. Unlike
// RestoreItemPlacement it searches for the item instead of using the recorded slot or cell, so an
// item shown nowhere stays unshown.
void CQDCMessage::RefreshItemIcon(CQDCItem* a_pItem, CPanelInventory* a_pPanel)
{
    using namespace qdcmessage_inventory;
    CPanelInventory* l_pPanel = a_pPanel != nullptr ? a_pPanel : m_pApp->GetInventoryPanel();
    if (a_pItem == nullptr || l_pPanel == nullptr) {
        return;
    }
    const uint32_t l_oidItem = a_pItem->m_idSelf;
    if (const CQDCCreature* l_pHolder = m_pApp->GetClientCreature(a_pItem->m_oidPossessor)) {
        for (int i = 0; i < kEquipmentSlots; ++i) {
            // Turns the index into the slot's bit: index 4 asks for slot 16.
            const uint32_t l_nSlot = 1u << i;
            if (l_pHolder->GetItemInSlot(l_nSlot) != l_oidItem) {
                continue;
            }
            CGuiEquipmentBox* l_pBox = l_pPanel->GetEquipmentBox(l_nSlot);
            if (l_pBox != nullptr && l_pBox->GetItem() == l_oidItem) {
                l_pBox->SetItem(l_oidItem, 0);
            }
            // An item the holder wears is in no grid, so the search ends here even when the box
            // showed something else.
            return;
        }
    }
    // Columns outer, rows inner, over the page the boxes show.
    CGuiItemGrid& r_own = l_pPanel->GetOwnBoxes();
    // Rows are numbered through all pages, counted from 0: page 2 of a grid with 7 rows covers
    // rows 14 to 20.
    const uint32_t l_nFirstRow = r_own.GetPage() * r_own.GetRows();
    for (uint8_t l_nColumn = 0; l_nColumn < r_own.GetColumns(); ++l_nColumn) {
        for (uint32_t l_nRow = l_nFirstRow; l_nRow < l_nFirstRow + r_own.GetRows(); ++l_nRow) {
            if (r_own.GetItemAt(l_nColumn, l_nRow) == l_oidItem) {
                r_own.AddItemAt(l_oidItem, l_nColumn, l_nRow, 0);
                return;
            }
        }
    }
}

// Returns 0 when the message is short, has data left or has a minor not listed here, and 1 once it
// is read in full, even if there is nothing to update. The reads must keep the order of the
// fields.
int CQDCMessage::HandleInventoryMessage(uint8_t a_nMinor)
{
    using namespace qdcmessage_inventory;
    const uint32_t l_oidItem = ReadObjectId();
    // The scroll's answer carries the item alone.
    const int l_bSecond = a_nMinor != kMinorScroll ? ReadBool() : 0;
    if (IsReadOverflow() || m_pApp == nullptr || m_pApp->GetGameObjectArray() == nullptr) {
        return 0;
    }
    if (a_nMinor == 11 || a_nMinor == 12 || a_nMinor == 13 || a_nMinor == 0 || a_nMinor > 15) {
        return 0;
    }
    // Only the two equip answers carry a slot. It has to be read before the checks below, which
    // cover the message as a whole.
    const uint32_t l_nSlot = a_nMinor == 1 || a_nMinor == 2 ? ReadDword(32) : 0;
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    // The flag picks the panel, and the panel picks the creature: the player's own, or the one the
    // other panel is showing. The creature may be null, so the cases test it before use.
    CPanelInventory* l_pPanel = l_bSecond != 0 ? m_pApp->GetOtherInventoryPanel() : m_pApp->GetInventoryPanel();
    CQDCCreature* l_pCreature = nullptr;
    if (l_bSecond == 0) {
        l_pCreature = m_pApp->GetPlayerCreature();
    } else if (l_pPanel != nullptr) {
        l_pCreature = m_pApp->GetClientCreature(l_pPanel->GetCreature());
    }
    CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem);
    // The item may be gone or the panel not there by the time the answer comes. The message was
    // still read properly, so it counts as handled.
    if (l_pItem == nullptr || l_pPanel == nullptr) {
        return 1;
    }
    CQDCItem& r_item = *l_pItem;
    switch (a_nMinor) {
    case 1:
    case 2: {
        CGuiEquipmentBox* l_pBox = l_pPanel->GetEquipmentBox(l_nSlot);
        if (l_pBox == nullptr) {
            return 1;
        }
        if (a_nMinor == 2) {
            // The box may show another item by now, so it is emptied only if it still holds the
            // refused one.
            if (l_pBox->GetItem() == l_oidItem) {
                l_pBox->ClearItem();
                RefreshItemIcon(l_pItem, l_pPanel);
            }
            if (l_pCreature != nullptr) {
                // The creature's record, not the box, says what is worn. If sword A was worn and B
                // was refused, B is cleared above and A is put back here.
                const uint32_t l_oidHeld = l_pCreature->GetItemInSlot(l_nSlot);
                if (l_oidHeld != QD_OBJECT_INVALID) {
                    l_pBox->SetItem(l_oidHeld, 0);
                }
                if (l_pPanel->IsOpen()) {
                    l_pPanel->RefreshGoldAndWeight(l_pCreature->m_idSelf);
                }
            }
        } else {
            r_item.PlayInventorySound();
        }
        r_item.m_bPending = 0;
        // Any equip waiting for a pickup or a move is dropped with this answer; otherwise a later
        // minor 5 or 9 would send it.
        r_item.m_nQueuedEquipSlot5 = -1;
        r_item.m_nQueuedEquipSlot9 = -1;
        const uint32_t l_nItemSlot = ItemSlot(r_item, l_nSlot);
        // Skipped when the creature already holds the item in that slot, so a confirmation that
        // follows the creature's own update does not equip twice.
        if (a_nMinor == 1 && l_pCreature != nullptr && l_pCreature->GetItemInSlot(l_nItemSlot) != l_oidItem &&
            l_nSlot != kHelmetSlot) {
            l_pCreature->EquipToHand(l_nItemSlot, l_pItem);
        }
        return 1;
    }
    case 3:
    case 4: {
        if (a_nMinor == 4) {
            // Without the pending mark there is no move of the player's to undo, so the icon stays
            // where it is.
            if (r_item.m_bPending != 0) {
                RestoreItemPlacement(l_pItem, l_pPanel);
            }
        } else {
            r_item.PlayInventorySound();
            if (CQDCCreature* l_pHolder = m_pApp->GetClientCreature(r_item.m_oidPossessor)) {
                l_pHolder->RecomputeHandItems();
            }
        }
        r_item.m_bPending = 0;
        if (a_nMinor == 3 && l_pCreature != nullptr && r_item.m_nEquipmentSlot >= 0) {
            const uint32_t l_nItemSlot = static_cast<uint32_t>(r_item.m_nEquipmentSlot);
            // The slot is emptied only if it still holds this item; something equipped there since
            // must not be taken off.
            if (l_pCreature->GetItemInSlot(l_nItemSlot) == l_oidItem && l_nItemSlot != kHelmetSlot) {
                l_pCreature->EquipToHand(l_nItemSlot, nullptr);
            }
        }
        return 1;
    }
    case 5:
    case 6:
        if (a_nMinor == 6) {
            // The requested cell may be in either grid, so both are cleared of this item.
            ClearRequestedCell(*l_pPanel, r_item, true);
            r_item.m_bPending = 0;
        } else {
            r_item.PlayInventorySound();
            r_item.RemoveFromArea();
            if (r_item.m_nQueuedEquipSlot5 != -1) {
                // The equip the player asked for meanwhile goes now; the item stays pending for it.
                SendEquipItem(l_oidItem, QD_OBJECT_INVALID, static_cast<uint32_t>(r_item.m_nQueuedEquipSlot5));
            } else {
                r_item.m_bPending = 0;
            }
        }
        // Cleared after the branch above has used it, and on refusal as well, so one request leads
        // to at most one equip message.
        r_item.m_nQueuedEquipSlot5 = -1;
        return 1;
    case 7:
    case 8:
        if (a_nMinor == 8) {
            // Only the own boxes are cleared here, and the icon is then set again wherever the
            // item is still found.
            ClearRequestedCell(*l_pPanel, r_item, false);
            RefreshItemIcon(l_pItem, l_pPanel);
        } else {
            r_item.PlayInventorySound();
        }
        r_item.m_bPending = 0;
        if (a_nMinor == 7 && l_pCreature != nullptr && r_item.m_nEquipmentSlot >= 0) {
            const uint32_t l_nItemSlot = static_cast<uint32_t>(r_item.m_nEquipmentSlot);
            // The creature's record is compared first, so the slot, the box and the item's own
            // slot number change only while the item is still worn there.
            if (l_pCreature->GetItemInSlot(l_nItemSlot) == l_oidItem) {
                // The helmet skips the change of model but not the rest: its box is emptied and
                // its slot reset like any other.
                if (l_nItemSlot != kHelmetSlot) {
                    l_pCreature->EquipToHand(l_nItemSlot, nullptr);
                }
                CGuiEquipmentBox* l_pBox = l_pPanel->GetEquipmentBox(l_nItemSlot);
                if (l_pBox != nullptr && l_pBox->GetItem() == l_oidItem) {
                    l_pBox->ClearItem();
                }
                // With no slot recorded, a later RestoreItemPlacement goes to the grid cell
                // instead of the equipment box.
                r_item.m_nEquipmentSlot = -1;
            }
        }
        return 1;
    case 9:
    case 10:
        if (a_nMinor == 9) {
            r_item.PlayInventorySound();
        }
        // With nothing pending there is no icon to put back and no queued equip to send; for minor
        // 9 the sound has played by then.
        if (r_item.m_bPending == 0) {
            return 1;
        }
        if (a_nMinor == 10) {
            // If the requested cell is the item's own cell it must not be cleared.
            // RestoreItemPlacement recognises the container by the icon still being there, and
            // after a clear it would put the item in the own boxes.
            if (r_item.m_nRequestedColumn != r_item.m_nGridColumn || r_item.m_nRequestedRow != r_item.m_nGridRow) {
                ClearRequestedCell(*l_pPanel, r_item, true);
            }
            RestoreItemPlacement(l_pItem, l_pPanel);
            r_item.m_bPending = 0;
        } else if (r_item.m_nQueuedEquipSlot9 != -1) {
            // The pending mark is left set here, since the item now waits for the answer to this
            // equip.
            SendEquipItem(l_oidItem, QD_OBJECT_INVALID, static_cast<uint32_t>(r_item.m_nQueuedEquipSlot9));
        } else {
            r_item.m_bPending = 0;
        }
        r_item.m_nQueuedEquipSlot9 = -1;
        return 1;
    case 14:
        RefreshItemIcon(l_pItem, l_pPanel);
        r_item.m_bPending = 0;
        return 1;
    case 15:
        r_item.PlayInventorySound();
        return 1;
    default:
        return 0;
    }
}

// Minor 1 shows or hides a panel and minor 2 turns a page. Any other minor is reported as handled
// without being read.
int CQDCMessage::HandleGuiInventoryMessage(uint8_t a_nMinor)
{
    if (m_pApp == nullptr) {
        return 0;
    }
    if (a_nMinor == 1) {
        const int l_bShow = ReadBool();
        const uint32_t l_oidCreature = ReadObjectId();
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        CPanelInventory* l_pPanel = nullptr;
        // The invalid id means the player's own panel, just as the player's id does; any other id
        // leads to the second panel.
        if (l_oidCreature == QD_OBJECT_INVALID || l_oidCreature == m_pApp->GetPlayerCreatureId()) {
            l_pPanel = m_pApp->GetInventoryPanel();
        } else {
            const CQDCCreature* l_pCreature = m_pApp->GetClientCreature(l_oidCreature);
            // A creature marked destroyed is treated like an unknown one, so no panel is opened
            // for it.
            if (l_pCreature == nullptr || l_pCreature->m_bDestroyed != 0) {
                // The server keeps the panel open until the client says it is closed.
                SendInventoryPanelOpen(0, l_oidCreature);
                return 1;
            }
            l_pPanel = m_pApp->GetOtherInventoryPanel();
        }
        if (l_pPanel != nullptr) {
            l_pPanel->Show(l_bShow, 0, l_oidCreature);
        }
        return 1;
    }
    if (a_nMinor == 2) {
        const uint8_t l_nPage = ReadByte(8);
        if (IsReadOverflow() || IsReadUnderflow()) {
            return 0;
        }
        // The message names no creature, so the page is turned in the player's own panel.
        CPanelInventory* l_pPanel = m_pApp->GetInventoryPanel();
        if (l_pPanel == nullptr) {
            return 0;
        }
        l_pPanel->SetPage(l_nPage, 0);
        return 1;
    }
    return 1;
}
