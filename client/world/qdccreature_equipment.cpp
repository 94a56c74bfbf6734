// The creature's equipment slots and its looks: what the panel and appearance updates change.
#include "clientworld/qdccreature.h"

#include <bit>

#include "clientworld/qdcitem.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

void CQDCCreature::EquipToHand(uint32_t a_nSlot, uint32_t a_oidItem)
{
    const uint32_t l_oidItem = a_oidItem;
    SetItemInSlot(a_nSlot, a_oidItem);
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        CTavString l_sLine;
        l_sLine.Format("Creature %x: EquipToHand %d %x\n", m_idSelf, static_cast<int>(a_nSlot), l_oidItem);
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
    }
}

void CQDCCreature::EquipToHand(uint32_t a_nSlot, CQDCItem* a_pItem)
{
    EquipToHand(a_nSlot, a_pItem != nullptr ? a_pItem->m_idSelf : QD_OBJECT_INVALID);
    if (a_pItem != nullptr) {
        a_pItem->SetPossessor(m_idSelf);
    }
}

namespace qdccreature_equipment {

// The slot of a single bit among the creature's slots; -1 for anything else (no bit, several, or
// beyond the last slot), so that a slot value off the wire never indexes past the array.
int SlotIndex(uint32_t a_nSlot)
{
    if (a_nSlot == 0 || (a_nSlot & (a_nSlot - 1)) != 0) {
        return -1;
    }
    const int l_nIndex = std::countr_zero(a_nSlot);
    return l_nIndex < CQDCCreature::kEquipmentSlots ? l_nIndex : -1;
}

}  // namespace qdccreature_equipment

uint32_t CQDCCreature::GetItemInSlot(uint32_t a_nSlot) const
{
    const int l_nIndex = qdccreature_equipment::SlotIndex(a_nSlot);
    return l_nIndex >= 0 ? m_aEquipment[l_nIndex] : QD_OBJECT_INVALID;
}

void CQDCCreature::SetItemInSlot(uint32_t a_nSlot, uint32_t a_oidItem)
{
    const int l_nIndex = qdccreature_equipment::SlotIndex(a_nSlot);
    if (l_nIndex >= 0) {
        m_aEquipment[l_nIndex] = a_oidItem;
    }
}

CQDCAppearanceData CQDCCreature::GetAppearance() const
{
    CQDCAppearanceData l_appearance = m_appearance;
    l_appearance.m_nAppearanceType = m_nAppearanceType;
    return l_appearance;
}

int CQDCCreature::RebuildAppearance(const CQDCAppearanceData& a_appearance, uint32_t a_nFlags)
{
    m_appearance = a_appearance;
    m_nAppearanceType = a_appearance.m_nAppearanceType;
    ++m_nModelRebuilds;
    m_nLastRebuildFlags = a_nFlags;
    m_nPendingRebuildFlags = 0;
    m_nRebuildDelay = 0;
    // Data stored earlier and never built is built whole now. The record is taken either way: a
    // model that does not load leaves the creature without it (the builder logs it), and the next
    // update tries again.
    m_bLastAppearanceBuilt =
        m_bAppearanceBuildPending != 0 ? BuildPendingAppearance() : ApplyAppearance(a_appearance, a_nFlags);
    return 1;
}

int CQDCCreature::StoreAppearance(const CQDCAppearanceData& a_appearance, uint32_t a_nFlags)
{
    m_appearance = a_appearance;
    m_nAppearanceType = a_appearance.m_nAppearanceType;
    m_nPendingRebuildFlags |= a_nFlags;
    PreloadAppearance(a_appearance, a_nFlags);
    return 1;
}
