/*
 * Keeps the ids of a creature's equipped items in an array of slots, and treats a slot in its
 * interface as a flag with one bit set. SlotIndex turns that flag into an array index for the id
 * getter and setter, and the item calls are built on those two. Items are held by id and looked up
 * when needed, yet the destructor deletes the ones that still resolve.
 */
#include "serverworld/qdsequippeditems.h"

#include "serverworld/qdsitem.h"

CQDSEquippedItems::CQDSEquippedItems()
{
    for (uint32_t& r_oid : m_aSlots) {
        r_oid = QD_OBJECT_INVALID;
    }
}

CQDSEquippedItems::~CQDSEquippedItems()
{
    // The slot is emptied before its item is deleted, so code reached from the item's destructor
    // no longer finds the id here.
    for (uint32_t& r_oid : m_aSlots) {
        const uint32_t l_oidItem = r_oid;
        r_oid = QD_OBJECT_INVALID;
        if (CQDSItem* l_pItem = GetServerItem(l_oidItem)) {
            delete l_pItem;
        }
    }
}

int CQDSEquippedItems::SlotIndex(uint32_t a_nSlotFlag)
{
    // The flag must equal one bit exactly: 16 gives index 4, while 0 or a mask of two bits such as
    // 24 gives -1.
    for (int i = 0; i < kSlots; ++i) {
        if (a_nSlotFlag == (1u << i)) {
            return i;
        }
    }
    return -1;
}

void CQDSEquippedItems::EquipItem(uint32_t a_nSlotFlag, CQDSItem* a_pItem)
{
    if (a_pItem != nullptr) {
        SetItemIdInSlot(a_nSlotFlag, a_pItem->m_idSelf);
    }
}

int CQDSEquippedItems::UnequipItem(CQDSItem* a_pItem)
{
    if (a_pItem == nullptr) {
        return 0;
    }
    for (uint32_t& r_oid : m_aSlots) {
        if (r_oid == a_pItem->m_idSelf) {
            r_oid = QD_OBJECT_INVALID;
            return 1;
        }
    }
    return 0;
}

CQDSItem* CQDSEquippedItems::GetItemInSlot(uint32_t a_nSlotFlag) const
{
    return GetServerItem(GetItemIdInSlot(a_nSlotFlag));
}

uint32_t CQDSEquippedItems::GetSlotFromItem(CQDSItem* a_pItem) const
{
    return a_pItem != nullptr ? GetSlotFromItemId(a_pItem->m_idSelf) : 0;
}

int CQDSEquippedItems::IsItemEquipped(CQDSItem* a_pItem) const
{
    return GetSlotFromItem(a_pItem) != 0 ? 1 : 0;
}

uint32_t CQDSEquippedItems::GetItemIdInSlot(uint32_t a_nSlotFlag) const
{
    const int l_nSlot = SlotIndex(a_nSlotFlag);
    return l_nSlot >= 0 ? m_aSlots[l_nSlot] : QD_OBJECT_INVALID;
}

void CQDSEquippedItems::SetItemIdInSlot(uint32_t a_nSlotFlag, uint32_t a_oidItem)
{
    const int l_nSlot = SlotIndex(a_nSlotFlag);
    if (l_nSlot >= 0) {
        m_aSlots[l_nSlot] = a_oidItem;
    }
}

uint32_t CQDSEquippedItems::GetSlotFromItemId(uint32_t a_oidItem) const
{
    // Empty slots hold the invalid id, so without this test an invalid id would match the first
    // empty slot.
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
