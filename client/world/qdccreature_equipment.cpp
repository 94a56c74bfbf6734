// The creature's equipment slots and its looks: what the panel and appearance updates change.
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

void CQDCCreature::EquipToHand(uint32_t a_nSlot, uint32_t a_oidItem)
{
    const uint32_t l_oidItem = a_oidItem;
    if (a_oidItem != QD_OBJECT_INVALID) {
        m_equipment[a_nSlot] = a_oidItem;
    } else {
        m_equipment.erase(a_nSlot);
    }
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

uint32_t CQDCCreature::GetItemInSlot(uint32_t a_nSlot) const
{
    const auto l_it = m_equipment.find(a_nSlot);
    return l_it != m_equipment.end() ? l_it->second : QD_OBJECT_INVALID;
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
    return 1;
}

int CQDCCreature::StoreAppearance(const CQDCAppearanceData& a_appearance, uint32_t a_nFlags)
{
    m_appearance = a_appearance;
    m_nAppearanceType = a_appearance.m_nAppearanceType;
    m_nPendingRebuildFlags |= a_nFlags;
    return 1;
}
