// CQDSEquippedItems and CQDSItemRepository: what a creature carries, by item object id. The
// equipment has 18 slots, each named by its bit (slot i is 1 << i: 0x1 head, 0x2 chest, 0x10 right
// hand, 0x20 left hand, 0x40 cloak, 0x800 arrows, 0x1000 bullets, 0x2000 bolts, 0x4000 to 0x20000
// the three creature weapons and the hide). The inventory is a grid of 10 columns and 36 rows,
// shown in pages of 60 cells; each item takes one cell.
//
// Items themselves are world objects that the item subsystem owns; these containers only hold
// their ids, so a missing item never dangles here.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "tavbase/tavarraylist.h"

class CQDSEquippedItems {
public:
    static constexpr int kSlots = 18;

    // The slot number of a single slot bit; -1 for anything else (0, two bits, bits above 0x20000).
    static int SlotIndex(uint32_t a_nSlotBit);
    // The item in the slot of that bit; invalid for an empty slot or a bit that names no slot.
    uint32_t GetItemInSlot(uint32_t a_nSlotBit) const;
    // Nothing for a bit that names no slot.
    void SetItemInSlot(uint32_t a_nSlotBit, uint32_t a_oidItem);
    // The slot bit that holds the item; 0 when it is not equipped.
    uint32_t GetSlotFromItem(uint32_t a_oidItem) const;
    void ClearSlotOfItem(uint32_t a_oidItem);

    uint32_t m_aSlots[kSlots] = {QD_OBJECT_INVALID, QD_OBJECT_INVALID, QD_OBJECT_INVALID, QD_OBJECT_INVALID,
                                 QD_OBJECT_INVALID, QD_OBJECT_INVALID, QD_OBJECT_INVALID, QD_OBJECT_INVALID,
                                 QD_OBJECT_INVALID, QD_OBJECT_INVALID, QD_OBJECT_INVALID, QD_OBJECT_INVALID,
                                 QD_OBJECT_INVALID, QD_OBJECT_INVALID, QD_OBJECT_INVALID, QD_OBJECT_INVALID,
                                 QD_OBJECT_INVALID, QD_OBJECT_INVALID};
};

class CQDSItemRepository {
public:
    static constexpr uint8_t kAnyCell = 255;

    struct Entry {
        uint32_t m_oidItem = QD_OBJECT_INVALID;
        uint8_t m_nX = 0;
        uint8_t m_nY = 0;
    };

    CQDSItemRepository(uint32_t a_oidOwner, uint8_t a_nColumns, uint8_t a_nRows, uint8_t a_nPageCells)
        : m_oidOwner(a_oidOwner), m_nColumns(a_nColumns), m_nRows(a_nRows), m_nPageCells(a_nPageCells)
    {
    }

    // Puts the item at the cell, or (255, 255) at the first free cell; 1 when placed. An item that
    // is already held, a cell outside the grid or a taken cell is refused.
    int AddItem(uint32_t a_oidItem, uint8_t a_nX, uint8_t a_nY);
    int RemoveItem(uint32_t a_oidItem);
    int ContainsItem(uint32_t a_oidItem) const;
    // Invalid when the cell is empty or outside the grid.
    uint32_t GetItemIdAt(uint8_t a_nX, uint8_t a_nY) const;
    // 1 and the item's cell when it is held.
    int GetItemCell(uint32_t a_oidItem, uint8_t& r_nX, uint8_t& r_nY) const;
    int32_t GetItemCount() const { return m_lstItems.num; }
    // Entry i in the order the items were added.
    const Entry& GetEntry(int32_t a_nIndex) const { return m_lstItems[a_nIndex]; }

    uint32_t m_oidOwner;
    uint8_t m_nColumns;
    uint8_t m_nRows;
    uint8_t m_nPageCells;

private:
    bool FindFreeCell(uint8_t& r_nX, uint8_t& r_nY) const;
    CTavArrayList<Entry> m_lstItems;
};
