// CQDSEquippedItems: a creature's 18 equipment slots. Slot i is named by its flag 1 << i (0x1 head,
// 0x2 chest, 0x10 right hand, 0x20 left hand, 0x40 cloak, 0x800 arrows, 0x1000 bullets, 0x2000
// bolts, 0x4000 to 0x20000 the three creature weapons and the hide), the same flags as the base
// item column "EquipableSlots". It only records which item sits where; what may be equipped and
// what equipping does belong to the creature.
//
// Ownership: the items still equipped when the set is destroyed are destroyed with it.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "serverworld/qdsitemrepository.h"

class CQDSItem;

class CQDSEquippedItems {
public:
    static constexpr int kSlots = 18;

    CQDSEquippedItems();
    virtual ~CQDSEquippedItems();
    CQDSEquippedItems(const CQDSEquippedItems&) = delete;
    CQDSEquippedItems& operator=(const CQDSEquippedItems&) = delete;

    // The slot number of a single slot flag; -1 for anything else (0, two flags, above 0x20000).
    static int SlotIndex(uint32_t a_nSlotFlag);

    // Any previous id in the slot is overwritten; another flag value does nothing.
    void EquipItem(uint32_t a_nSlotFlag, CQDSItem* a_pItem);
    // The lowest slot holding the item becomes empty; 1, or 0 when it is in no slot.
    int UnequipItem(CQDSItem* a_pItem);
    // Null for an empty slot, an id that names no item, or a value that is no slot flag.
    CQDSItem* GetItemInSlot(uint32_t a_nSlotFlag) const;
    uint32_t GetSlotFromItem(CQDSItem* a_pItem) const;
    int IsItemEquipped(CQDSItem* a_pItem) const;

    // By id: the id in the slot (invalid when empty or no slot), the flag of the lowest slot
    // holding the id (0 when none).
    uint32_t GetItemIdInSlot(uint32_t a_nSlotFlag) const;
    void SetItemIdInSlot(uint32_t a_nSlotFlag, uint32_t a_oidItem);
    uint32_t GetSlotFromItemId(uint32_t a_oidItem) const;

    uint32_t m_aSlots[kSlots];
};
