// The panel item updates of the game object update ('G'): the router of the panel letters, the
// grids of both inventory panels, of their container views and of the barter panel, the equipment
// boxes, the store's grid and the uses of items; and the item that an add hands to a panel.
#include <algorithm>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientprotocol/qdcaddobjects.h"
#include "clientprotocol/qdcclientitem.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"

namespace qdcmessage_panelitems {

// Item properties whose value in the uses update is the stack size, as is any of cost value 1.
constexpr uint16_t kStackPropertyA = 80;
constexpr uint16_t kStackPropertyB = 55;

// The creature whose panel lists an item: the panel's, else for the player's panel its creature.
uint32_t PanelCreature(CQDClientApp* a_pApp, CPanelInventory* a_pPanel, int32_t a_bOwn)
{
    // The panel's creature comes first even for the player's own panel, so a panel that shows
    // another creature lists its items under that one. Another creature's panel that is null or
    // has no creature yields QD_OBJECT_INVALID.
    if (a_pPanel != nullptr && a_pPanel->GetCreature() != QD_OBJECT_INVALID) {
        return a_pPanel->GetCreature();
    }
    return a_bOwn != 0 ? a_pApp->GetPlayerCreatureId() : QD_OBJECT_INVALID;
}

// An item remembers a single cell, whichever grid it was last put in, so the same coordinates in
// this grid may hold something else. The cell is emptied only if it still shows this very item:
// with a stored cell of column 2, row 1, another item at 2, 1 here stays. A null grid is accepted.
void ClearStoredCell(CGuiItemGrid* a_pGrid, const CQDCItem* a_pItem)
{
    if (a_pGrid != nullptr && a_pGrid->GetItemAt(a_pItem->m_nGridColumn, a_pItem->m_nGridRow) == a_pItem->m_idSelf) {
        a_pGrid->RemoveItemAt(a_pItem->m_nGridColumn, a_pItem->m_nGridRow);
    }
}

}  // namespace qdcmessage_panelitems

// Finds the item by its id or creates and registers a new one. The caller gets a pointer it must
// not delete, or null when the id is taken by another kind of object or registration fails.
CQDCItem* CQDCMessage::TakeHandedItem(uint32_t a_oidItem, const CQDCItemAppearance& a_looks, uint8_t a_nGenderLetter)
{
    // An item already known is returned as it is; the looks and the gender letter passed in go
    // into new items only.
    if (CQDCItem* l_pKnown = m_pApp->GetClientItem(a_oidItem)) {
        return l_pKnown;
    }
    if (m_pApp->GetGameObject(a_oidItem) != nullptr) {
        // The id belongs to an object of another kind: no item can take it.
        return nullptr;
    }
    auto* l_pItem = new CQDCItem(a_oidItem, a_looks.m_nBaseItem);
    std::copy(std::begin(a_looks.m_aModelParts), std::end(a_looks.m_aModelParts), l_pItem->m_aAppearance);
    std::copy(std::begin(a_looks.m_aColors), std::end(a_looks.m_aColors), l_pItem->m_aColors);
    l_pItem->m_nExtraAppearance = a_looks.m_nExtra;
    l_pItem->m_nVariantLetter = a_nGenderLetter;
    // A result other than 0 means the object was not registered, so it is still owned here and
    // must be deleted. After a result of 0 the pointer is handed on without ownership.
    if (m_pApp->AddClientObject(l_pItem) != 0) {
        delete l_pItem;
        return nullptr;
    }
    return l_pItem;
}

// Reads the id, looks and details that end each add record, and makes the item ready for whichever
// panel asked. Null means that the record was short or the id could not become an item; the
// callers then stop with 0 and leave their grids alone.
CQDCItem* CQDCMessage::ReadHandedItem()
{
    // The item is read as an item add reads it: looks, then details.
    const uint32_t l_oidItem = ReadObjectId();
    CQDCItemAppearance l_looks;
    CQDCItemDetails l_details;
    // The order of these tests matters: the base item read with the looks decides whether the
    // details are read in their armor form, so the looks must be complete first.
    if (IsReadOverflow() || ReadItemAppearance(l_looks) == 0 ||
        ReadItemDetailsRecord(l_looks.m_nBaseItem == kBaseItemArmor ? 1 : 0, l_details) == 0) {
        return nullptr;
    }
    // The item is looked up or created after the whole record has been read, so a short record
    // neither leaves a half-filled item behind nor alters a known one.
    CQDCItem* l_pItem = TakeHandedItem(l_oidItem, l_looks, GetPlayerGenderLetter());
    if (l_pItem == nullptr) {
        return nullptr;
    }
    // This is the default for every add; the container view sets the flag back to 1 after this
    // call.
    l_pItem->m_bInContainer = 0;
    l_pItem->RemoveFromArea();
    // The details are applied to known items as well as new ones, so a repeated add refreshes them
    // although it leaves the looks alone.
    ApplyItemDetails(*l_pItem, l_details);
    // An item first met in a panel has no icon yet: it is built from its looks and details.
    if (l_pItem->GetIcon() == nullptr) {
        l_pItem->CreateIcon();
    }
    return l_pItem;
}

// Reads one letter to choose the panel and passes the rest of the record to its handler, which
// reads a second letter for the operation. For the inventory, container and equipment letters,
// upper case means the player's panel and lower case the other creature's.
int CQDCMessage::HandleGuiUpdate()
{
    const uint8_t l_nPanel = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    switch (l_nPanel) {
    // Both barter letters use the same handler and differ in the side: 0 picks the grid from
    // GetBarterItems, 1 the one from GetPlayerItems. They pass 1 for own, so the player's
    // inventory panel is the one whose cells and boxes get cleared.
    case 'A':
        return HandleItemGridUpdate(1, 0, 1);
    case 'B':
        return HandleItemGridUpdate(1, 1, 1);
    case 'R':
        return HandleItemGridUpdate(0, 0, 1);
    case 'r':
        return HandleItemGridUpdate(0, 0, 0);
    case 'C':
        return HandleContainerGridUpdate(1);
    case 'c':
        return HandleContainerGridUpdate(0);
    case 'I':
        return HandleEquipmentUpdate(1);
    case 'i':
        return HandleEquipmentUpdate(0);
    case 'M':
        return HandleStoreGridUpdate();
    case 'Q':
        return HandleItemUsesUpdate();
    case 'S':
        return HandleStatisticsUpdate();
    default:
        return 0;
    }
}

// Serves four panel letters with one set of operations: the grid is chosen once at the top, then
// add, update, delete and move work on it without knowing which it is. An item that is not known
// in an update, delete or move is passed over and still gives 1, as the record was read in full.
int CQDCMessage::HandleItemGridUpdate(int32_t a_bBarter, int32_t a_nSide, int32_t a_bOwn)
{
    using namespace qdcmessage_panelitems;
    const char l_cOperation = static_cast<char>(ReadChar(8));
    if (IsReadOverflow()) {
        return 0;
    }
    // The inventory panel is fetched for barter too, because an item put into a barter grid must
    // also vanish from the inventory's container view and equipment boxes.
    CPanelInventory* l_pPanel = a_bOwn != 0 ? m_pApp->GetInventoryPanel() : m_pApp->GetOtherInventoryPanel();
    CGuiItemGrid* l_pGrid = nullptr;
    if (a_bBarter != 0) {
        CPanelBarter* l_pBarter = m_pApp->GetBarterPanel();
        if (l_pBarter != nullptr) {
            l_pGrid = a_nSide != 0 ? &l_pBarter->GetPlayerItems() : &l_pBarter->GetBarterItems();
        }
    } else if (l_pPanel != nullptr) {
        l_pGrid = &l_pPanel->GetOwnBoxes();
    }
    switch (l_cOperation) {
    case 'A': {
        // The cell comes before the item in the record, so it has to be read before
        // ReadHandedItem.
        const uint8_t l_nColumn = ReadByte(8);
        const uint8_t l_nRow = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        CQDCItem* l_pItem = ReadHandedItem();
        if (l_pItem == nullptr) {
            return 0;
        }
        l_pItem->m_oidHolder = PanelCreature(m_pApp, l_pPanel, a_bOwn);
        if (a_bBarter == 0) {
            // The creature whose inventory holds the item possesses it: its radial menu offers the
            // item's uses and the drop, its quick-bar slot and the grid's activation use it.
            l_pItem->SetPossessor(l_pItem->m_oidHolder);
        }
        // The old places are cleared while the item still holds its old cell. An item going from
        // 3, 0 in the container view to 1, 2 here has 3, 0 emptied first; once 1, 2 were stored,
        // the old cell could no longer be found.
        ClearStoredCell(l_pGrid, l_pItem);
        if (l_pPanel != nullptr) {
            ClearStoredCell(&l_pPanel->GetContainerGrid(), l_pItem);
            l_pPanel->ClearEquipmentBoxesOf(l_pItem->m_idSelf);
        }
        // Without a grid the item keeps its previous cell, since it was placed nowhere new.
        if (l_pGrid != nullptr) {
            l_pGrid->AddItemAt(l_pItem->m_idSelf, l_nColumn, l_nRow, 1);
            l_pItem->m_nGridColumn = l_nColumn;
            l_pItem->m_nGridRow = l_nRow;
        }
        l_pItem->m_bInContainer = 0;
        if (a_bBarter != 0) {
            l_pItem->m_bPending = 0;
        }
        return 1;
    }
    case 'U': {
        const uint32_t l_oidItem = ReadObjectId();
        const uint32_t l_nStackSize = ReadDword(32);
        const uint32_t l_nCost = ReadDword(32);
        if (IsReadOverflow() || l_pGrid == nullptr) {
            return 0;
        }
        if (CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem)) {
            l_pItem->SetStackSize(l_nStackSize);
            // The record carries no cell, so the one stored in the item tells the grid where to
            // write the stack text.
            l_pGrid->SetStackText(l_oidItem, l_pItem->m_nGridColumn, l_pItem->m_nGridRow, l_nStackSize);
            l_pItem->m_nCost = l_nCost;
        }
        return 1;
    }
    case 'D': {
        const uint32_t l_oidItem = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        if (CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem)) {
            // Out of the inventory it has no possessor, unless its creature wears it.
            if (a_bBarter == 0 && l_pItem->m_nEquipmentSlot < 0 && l_pItem->m_oidPossessor == l_pItem->m_oidHolder) {
                l_pItem->SetPossessor(QD_OBJECT_INVALID);
            }
            // The holder is cleared after the possessor test above, which compares the two; in the
            // reverse order the test would compare with QD_OBJECT_INVALID and the possessor would
            // stay.
            l_pItem->m_oidHolder = QD_OBJECT_INVALID;
            if (l_pGrid != nullptr) {
                l_pGrid->RemoveItem(l_oidItem);
            }
            if (a_bBarter != 0) {
                l_pItem->m_bPending = 0;
            }
        }
        return 1;
    }
    case 'M': {
        const uint8_t l_nColumn = ReadByte(8);
        const uint8_t l_nRow = ReadByte(8);
        const uint32_t l_oidItem = ReadObjectId();
        if (IsReadOverflow() || l_pGrid == nullptr) {
            return 0;
        }
        if (CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem)) {
            // The old cell is known only from the item, so it is emptied before the new one is
            // stored. For a move from 0, 0 to 4, 1 the grid drops 0, 0, gains the item at 4, 1,
            // and then the item remembers 4, 1.
            l_pGrid->RemoveItemAt(l_pItem->m_nGridColumn, l_pItem->m_nGridRow);
            l_pGrid->AddItemAt(l_oidItem, l_nColumn, l_nRow, 1);
            l_pItem->m_nGridColumn = l_nColumn;
            l_pItem->m_nGridRow = l_nRow;
            if (a_bBarter != 0) {
                l_pItem->m_bPending = 0;
            }
            if (l_pPanel != nullptr) {
                // An item moved within the grid may still be shown in an equipment box, and would
                // otherwise appear in both places.
                l_pPanel->ClearEquipmentBoxesOf(l_oidItem);
            }
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Works on the view of an opened container inside an inventory panel. It follows the inventory
// grid's operations but leaves the possessor alone, and marks added items as lying in a container.
int CQDCMessage::HandleContainerGridUpdate(int32_t a_bOwn)
{
    using namespace qdcmessage_panelitems;
    const char l_cOperation = static_cast<char>(ReadChar(8));
    if (IsReadOverflow()) {
        return 0;
    }
    CPanelInventory* l_pPanel = a_bOwn != 0 ? m_pApp->GetInventoryPanel() : m_pApp->GetOtherInventoryPanel();
    // The grid is null exactly when the panel is, so a test of either one covers both below.
    CGuiItemGrid* l_pGrid = l_pPanel != nullptr ? &l_pPanel->GetContainerGrid() : nullptr;
    switch (l_cOperation) {
    case 'P': {
        const uint8_t l_nPages = ReadByte(8);
        if (!IsReadOverflow() && l_pPanel != nullptr) {
            l_pPanel->SetContainerPages(1, l_nPages);
        }
        return 0;
    }
    case 'A': {
        const uint8_t l_nColumn = ReadByte(8);
        const uint8_t l_nRow = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        CQDCItem* l_pItem = ReadHandedItem();
        if (l_pItem == nullptr) {
            return 0;
        }
        // The holder is the creature whose panel shows the container, not the container itself.
        l_pItem->m_oidHolder = PanelCreature(m_pApp, l_pPanel, a_bOwn);
        if (l_pPanel != nullptr) {
            // The stored cell may belong to either grid, so both are checked, and this happens
            // before the new cell is written to the item.
            ClearStoredCell(&l_pPanel->GetOwnBoxes(), l_pItem);
            ClearStoredCell(l_pGrid, l_pItem);
            l_pGrid->AddItemAt(l_pItem->m_idSelf, l_nColumn, l_nRow, 1);
        }
        // The cell is stored even when there is no panel, unlike in the inventory grid's add.
        l_pItem->m_nGridColumn = l_nColumn;
        l_pItem->m_nGridRow = l_nRow;
        // This must follow ReadHandedItem, which sets the flag to 0.
        l_pItem->m_bInContainer = 1;
        return 1;
    }
    case 'U': {
        const uint32_t l_oidItem = ReadObjectId();
        const uint32_t l_nStackSize = ReadDword(32);
        const uint32_t l_nCost = ReadDword(32);
        if (IsReadOverflow() || l_pGrid == nullptr) {
            return 0;
        }
        if (CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem)) {
            l_pItem->SetStackSize(l_nStackSize);
            l_pGrid->SetStackText(l_oidItem, l_pItem->m_nGridColumn, l_pItem->m_nGridRow, l_nStackSize);
            l_pItem->m_nCost = l_nCost;
        }
        return 1;
    }
    case 'D': {
        const uint32_t l_oidItem = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        if (CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem)) {
            // Leaving the container view does not end the holding: the item stays with the panel's
            // creature, whereas a delete from the inventory grid clears the holder.
            l_pItem->m_oidHolder = PanelCreature(m_pApp, l_pPanel, a_bOwn);
            if (l_pGrid != nullptr) {
                l_pGrid->RemoveItem(l_oidItem);
            }
        }
        return 1;
    }
    case 'M': {
        const uint8_t l_nColumn = ReadByte(8);
        const uint8_t l_nRow = ReadByte(8);
        const uint32_t l_oidItem = ReadObjectId();
        // The overflow test comes first so that an id from a short record is not looked up. A
        // short record and an unknown item both end with 0 here.
        CQDCItem* l_pItem = IsReadOverflow() ? nullptr : m_pApp->GetClientItem(l_oidItem);
        if (l_pItem == nullptr) {
            return 0;
        }
        if (l_pGrid != nullptr) {
            l_pGrid->RemoveItemAt(l_pItem->m_nGridColumn, l_pItem->m_nGridRow);
            l_pGrid->AddItemAt(l_oidItem, l_nColumn, l_nRow, 1);
        }
        l_pItem->m_nGridColumn = l_nColumn;
        l_pItem->m_nGridRow = l_nRow;
        return 1;
    }
    default:
        return 0;
    }
}

// Keeps three things in step for worn items: the boxes of the panel, the slot numbers in the item
// and the creature's own slots. Each part is updated if it exists, so a creature's equipment
// follows the record even without a panel.
int CQDCMessage::HandleEquipmentUpdate(int32_t a_bOwn)
{
    const char l_cOperation = static_cast<char>(ReadChar(8));
    if (IsReadOverflow()) {
        return 0;
    }
    CPanelInventory* l_pPanel = a_bOwn != 0 ? m_pApp->GetInventoryPanel() : m_pApp->GetOtherInventoryPanel();
    CQDCCreature* l_pCreature = nullptr;
    // The player's creature is taken directly, whatever the panel shows; the other creature is
    // known only through its panel.
    if (a_bOwn != 0) {
        l_pCreature = m_pApp->GetPlayerCreature();
    } else if (l_pPanel != nullptr) {
        l_pCreature = m_pApp->GetClientCreature(l_pPanel->GetCreature());
    }
    // An open panel whose creature is not known here has nothing to show, so it is hidden. This
    // happens before the operation is looked at, and the rest of the record is still read.
    if (l_pCreature == nullptr && l_pPanel != nullptr && l_pPanel->IsOpen()) {
        l_pPanel->Show(0, 1, l_pPanel->GetCreature());
    }
    switch (l_cOperation) {
    case 'A': {
        const uint32_t l_nSlot = ReadDword(32);
        if (IsReadOverflow()) {
            return 0;
        }
        CQDCItem* l_pItem = ReadHandedItem();
        if (l_pItem == nullptr) {
            return 0;
        }
        const uint32_t l_oidItem = l_pItem->m_idSelf;
        if (l_pCreature != nullptr) {
            l_pItem->m_oidHolder = l_pCreature->m_idSelf;
        }
        if (l_pPanel != nullptr) {
            // Empties a box only if it still shows this item, and tells whether it did; -1 stands
            // for no slot. A box that has since been given another item is left alone.
            const auto l_clearShown = [&](int32_t a_nSlot) {
                CGuiEquipmentBox* l_pBox = l_pPanel->GetEquipmentBox(static_cast<uint32_t>(a_nSlot));
                if (a_nSlot != -1 && l_pBox != nullptr && l_pBox->GetItem() == l_oidItem) {
                    l_pBox->ClearItem();
                    return true;
                }
                return false;
            };
            if (l_clearShown(l_pItem->m_nEquipmentSlot)) {
                l_pItem->m_nEquipmentSlot = -1;
            }
            // The box of the pending slot is cleared before the new one is filled. If both are
            // slot 4, clearing afterwards would empty the box that had just been set.
            l_clearShown(l_pItem->m_nPendingEquipmentSlot);
            if (CGuiEquipmentBox* l_pBox = l_pPanel->GetEquipmentBox(l_nSlot)) {
                l_pBox->SetItem(l_oidItem, 0);
            }
        }
        // The slot from the record replaces whatever the item held, and -1 ends the pending
        // change.
        l_pItem->m_nEquipmentSlot = static_cast<int32_t>(l_nSlot);
        l_pItem->m_nPendingEquipmentSlot = -1;
        if (l_pCreature != nullptr) {
            // A slot that already holds the item is left alone, so a repeated record does not
            // equip it a second time.
            if (l_pCreature->GetItemInSlot(l_nSlot) != l_oidItem) {
                l_pCreature->EquipToHand(l_nSlot, l_oidItem);
            }
            l_pItem->SetPossessor(l_pCreature->m_idSelf);
        }
        return 1;
    }
    case 'D': {
        const uint32_t l_nSlot = ReadDword(32);
        if (IsReadOverflow()) {
            return 0;
        }
        // The record names a slot and no item, so the item is found through the box that shows it.
        // Its id must be read before the box is cleared, and without a panel nothing changes.
        CGuiEquipmentBox* l_pBox = l_pPanel != nullptr ? l_pPanel->GetEquipmentBox(l_nSlot) : nullptr;
        CQDCItem* l_pItem = l_pBox != nullptr ? m_pApp->GetClientItem(l_pBox->GetItem()) : nullptr;
        if (l_pItem != nullptr) {
            l_pItem->m_oidHolder = QD_OBJECT_INVALID;
            l_pBox->ClearItem();
        }
        return 1;
    }
    case 'U': {
        const int32_t l_nWeight = ReadInt(32);
        const int16_t l_nArmorClass = ReadShort(16);
        const uint8_t l_nStrength = ReadByte(8);
        // Nothing of a short record is applied: its zeros would stand for the creature's values.
        if (IsReadOverflow()) {
            return 0;
        }
        // The values are read before the creature is tested, so the record is used up even when
        // there is nobody to apply it to.
        if (l_pCreature != nullptr) {
            l_pCreature->m_nCarriedWeight = l_nWeight;
            l_pCreature->GetStats()->m_nArmorClass = l_nArmorClass;
            l_pCreature->GetStats()->m_anAbilities[0] = l_nStrength;
            CPanelInventory* l_pOther = m_pApp->GetOtherInventoryPanel();
            if (l_pOther != nullptr && l_pOther->IsOpen()) {
                l_pOther->RefreshGoldAndWeight(l_pCreature->m_idSelf);
            }
        }
        return 0;
    }
    default:
        return 0;
    }
}

// Maintains the grid of the store's panel, reached through the application's store. Without a
// store or panel, delete, page and update records are read and ignored with 1, while an add
// without a store gives 0.
int CQDCMessage::HandleStoreGridUpdate()
{
    const char l_cOperation = static_cast<char>(ReadChar(8));
    if (IsReadOverflow()) {
        return 0;
    }
    CQDCStore* l_pStore = m_pApp->GetStore();
    switch (l_cOperation) {
    case 'A': {
        const uint8_t l_nColumn = ReadByte(8);
        const uint8_t l_nRow = ReadByte(8);
        if (IsReadOverflow()) {
            return 0;
        }
        // The item is read before the store is tested, so its record is used up and its details
        // are applied even if there is no store.
        CQDCItem* l_pItem = ReadHandedItem();
        if (l_pItem == nullptr || l_pStore == nullptr) {
            return 0;
        }
        // The first add opens the panel, and the flag keeps later adds from opening it again. The
        // panel is asked for after this step, so that a store just opened can show its first item.
        if (l_pStore->m_bOpen == 0) {
            l_pStore->m_bOpen = 1;
            l_pStore->OpenPanel(m_pApp);
        }
        l_pItem->m_nGridColumn = l_nColumn;
        l_pItem->m_nGridRow = l_nRow;
        if (CPanelStore* l_pPanel = l_pStore->GetPanel()) {
            l_pPanel->GetGrid().AddItemAt(l_pItem->m_idSelf, l_nColumn, l_nRow, 1);
        }
        return 1;
    }
    case 'D': {
        const uint32_t l_oidItem = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        if (CPanelStore* l_pPanel = l_pStore != nullptr ? l_pStore->GetPanel() : nullptr) {
            l_pPanel->GetGrid().RemoveItem(l_oidItem);
        }
        return 1;
    }
    case 'P': {
        const uint8_t l_nCount = ReadByte(8);
        const uint8_t l_nPage = ReadByte(8);
        // A short record sets no page: its zeros are no page count.
        if (IsReadOverflow()) {
            return 0;
        }
        if (CPanelStore* l_pPanel = l_pStore != nullptr ? l_pStore->GetPanel() : nullptr) {
            l_pPanel->SetPageCount(l_nCount);
            l_pPanel->SetPage(l_nPage);
        }
        return 1;
    }
    // In the store this letter moves an item to another cell; in the inventory and container grids
    // the same letter carries stack size and cost, and 'M' moves.
    case 'U': {
        const uint8_t l_nColumn = ReadByte(8);
        const uint8_t l_nRow = ReadByte(8);
        const uint32_t l_oidItem = ReadObjectId();
        if (IsReadOverflow()) {
            return 0;
        }
        CPanelStore* l_pPanel = l_pStore != nullptr ? l_pStore->GetPanel() : nullptr;
        CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem);
        if (l_pPanel != nullptr && l_pItem != nullptr) {
            // The item is removed by its id, so the move does not depend on the cell it had
            // stored.
            l_pPanel->GetGrid().RemoveItem(l_oidItem);
            l_pItem->m_nGridColumn = l_nColumn;
            l_pItem->m_nGridRow = l_nRow;
            l_pPanel->GetGrid().AddItemAt(l_oidItem, l_nColumn, l_nRow, 1);
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Reads a count and then that many records, each giving a new value for one property of one item.
// Depending on the property, the value becomes the item's stack size or the uses left of that
// property. A count of 0 gives 1 at once.
int CQDCMessage::HandleItemUsesUpdate()
{
    using namespace qdcmessage_panelitems;
    const uint8_t l_nCount = ReadByte(8);
    if (IsReadOverflow()) {
        return 0;
    }
    CPanelQuickBar* l_pQuickBar = m_pApp->GetQuickBar();
    for (uint8_t i = 0; i < l_nCount; ++i) {
        // These two bytes are not used, but must be read to reach the id that follows.
        ReadByte(8);
        ReadByte(8);
        const uint32_t l_oidItem = ReadObjectId();
        const uint8_t l_nIndex = ReadByte(8);
        const uint16_t l_nValue = ReadWord(16);
        // Records already applied stay applied: if the third of three is short, the first two have
        // taken effect and the result is 0.
        if (IsReadOverflow()) {
            return 0;
        }
        CQDCItem* l_pItem = m_pApp->GetClientItem(l_oidItem);
        // The whole record has been read by now, so an unknown item can be skipped without losing
        // the start of the next one.
        if (l_pItem == nullptr) {
            continue;
        }
        const CQDCItemProperty* l_pProperty = l_pItem->GetItemProperty(l_nIndex);
        // The null test must come first, as the others read the property. A value of 5 for a
        // missing property or one of cost value 1 sets the stack size to 5; for any other
        // property, say index 2 with value 3, it sets the uses of property 2 to 3.
        if (l_pProperty == nullptr || l_pProperty->m_nCostValue == 1 || l_pProperty->m_nPropertyId == kStackPropertyA ||
            l_pProperty->m_nPropertyId == kStackPropertyB) {
            l_pItem->SetStackSize(l_nValue);
        } else {
            l_pItem->SetPropertyUses(l_nIndex, l_nValue);
        }
        if (l_pQuickBar != nullptr) {
            // The quick bar is refreshed after the new value is in the item, whether that was a
            // stack size or a number of uses.
            l_pQuickBar->UpdateItemCounts(l_oidItem);
        }
    }
    return 1;
}
