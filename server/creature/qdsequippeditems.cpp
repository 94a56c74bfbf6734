/*
 * Keeps two records of a creature's items: what it wears, by slot, and what lies in a grid of
 * cells. Both hold object ids only, with QD_OBJECT_INVALID standing for an empty slot or cell, and
 * neither creates or deletes an item. Slots are named by a single bit that is turned into an array
 * index, while the grid is a plain list of entries searched from the front.
 */
#include "servercreature/qdsequippeditems.h"

// Only an exact single bit matches: 0x10 gives 4, while 0 or two bits together give -1.
int CQDSEquippedItems::SlotIndex(uint32_t a_nSlotBit)
{
    for (int i = 0; i < kSlots; ++i) {
        if (a_nSlotBit == (1u << i)) {
            return i;
        }
    }
    return -1;
}

uint32_t CQDSEquippedItems::GetItemInSlot(uint32_t a_nSlotBit) const
{
    const int l_nSlot = SlotIndex(a_nSlotBit);
    return l_nSlot >= 0 ? m_aSlots[l_nSlot] : QD_OBJECT_INVALID;
}

void CQDSEquippedItems::SetItemInSlot(uint32_t a_nSlotBit, uint32_t a_oidItem)
{
    const int l_nSlot = SlotIndex(a_nSlotBit);
    if (l_nSlot >= 0) {
        m_aSlots[l_nSlot] = a_oidItem;
    }
}

uint32_t CQDSEquippedItems::GetSlotFromItem(uint32_t a_oidItem) const
{
    // Empty slots hold this same value, so without the test the first empty slot would be reported
    // as the item's.
    if (a_oidItem == QD_OBJECT_INVALID) {
        return 0;
    }
    for (int i = 0; i < kSlots; ++i) {
        if (m_aSlots[i] == a_oidItem) {
            return 1u << i;
        }
    }
    return 0;
}

void CQDSEquippedItems::ClearSlotOfItem(uint32_t a_oidItem)
{
    // The walk goes on after a match, so an id held in several slots leaves them all.
    for (int i = 0; i < kSlots; ++i) {
        if (m_aSlots[i] == a_oidItem) {
            m_aSlots[i] = QD_OBJECT_INVALID;
        }
    }
}

int CQDSItemRepository::AddItem(uint32_t a_oidItem, uint8_t a_nX, uint8_t a_nY)
{
    if (a_oidItem == QD_OBJECT_INVALID || ContainsItem(a_oidItem)) {
        return 0;
    }
    uint8_t l_nX = a_nX;
    uint8_t l_nY = a_nY;
    // The search runs only when both coordinates are kAnyCell; otherwise they are taken as a cell,
    // which must lie inside the grid and be empty.
    if (a_nX == kAnyCell && a_nY == kAnyCell) {
        if (!FindFreeCell(l_nX, l_nY)) {
            return 0;
        }
    } else if (l_nX >= m_nColumns || l_nY >= m_nRows || GetItemIdAt(l_nX, l_nY) != QD_OBJECT_INVALID) {
        return 0;
    }
    Entry l_entry;
    l_entry.m_oidItem = a_oidItem;
    l_entry.m_nX = l_nX;
    l_entry.m_nY = l_nY;
    m_lstItems.Add(l_entry);
    return 1;
}

int CQDSItemRepository::RemoveItem(uint32_t a_oidItem)
{
    for (int32_t i = 0; i < m_lstItems.num; ++i) {
        if (m_lstItems[i].m_oidItem == a_oidItem) {
            m_lstItems.RemoveAt(i);
            return 1;
        }
    }
    return 0;
}

int CQDSItemRepository::ContainsItem(uint32_t a_oidItem) const
{
    uint8_t l_nX = 0;
    uint8_t l_nY = 0;
    return GetItemCell(a_oidItem, l_nX, l_nY);
}

uint32_t CQDSItemRepository::GetItemIdAt(uint8_t a_nX, uint8_t a_nY) const
{
    for (int32_t i = 0; i < m_lstItems.num; ++i) {
        if (m_lstItems[i].m_nX == a_nX && m_lstItems[i].m_nY == a_nY) {
            return m_lstItems[i].m_oidItem;
        }
    }
    return QD_OBJECT_INVALID;
}

int CQDSItemRepository::GetItemCell(uint32_t a_oidItem, uint8_t& r_nX, uint8_t& r_nY) const
{
    for (int32_t i = 0; i < m_lstItems.num; ++i) {
        if (m_lstItems[i].m_oidItem == a_oidItem) {
            r_nX = m_lstItems[i].m_nX;
            r_nY = m_lstItems[i].m_nY;
            return 1;
        }
    }
    return 0;
}

// Goes row by row from the top left: with three columns and cells (0,0) and (1,0) taken, it gives
// (2,0).
bool CQDSItemRepository::FindFreeCell(uint8_t& r_nX, uint8_t& r_nY) const
{
    for (uint8_t y = 0; y < m_nRows; ++y) {
        for (uint8_t x = 0; x < m_nColumns; ++x) {
            if (GetItemIdAt(x, y) == QD_OBJECT_INVALID) {
                r_nX = x;
                r_nY = y;
                return true;
            }
        }
    }
    return false;
}
