#include "clientworld/qdcitem.h"

#include "clientgui/guisound.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"

namespace qdcitem {

// The property type whose uses the item falls back on when its current property runs out.
constexpr uint16_t kCastSpellProperty = 15;

}  // namespace qdcitem

void CQDCItem::SetStackSize(uint32_t a_nStackSize)
{
    m_nStackSize = a_nStackSize;
    const CQDBaseItem* l_pBase = g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
                                     ? g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(m_nBaseItem))
                                     : nullptr;
    CTavString l_sText;
    if (a_nStackSize > 1 && (l_pBase == nullptr || l_pBase->m_nStackSize != 1)) {
        l_sText.Format("%u", a_nStackSize);
    }
    m_sStackText = l_sText;
    if (m_pIcon != nullptr) {
        m_pIcon->SetCountText(l_sText);
    }
}

CQDCItemProperty* CQDCItem::GetItemProperty(uint32_t a_nIndex)
{
    return a_nIndex < m_aProperties.size() ? &m_aProperties[a_nIndex] : nullptr;
}

void CQDCItem::SetPropertyCount(uint32_t a_nCount)
{
    m_aProperties.assign(a_nCount, CQDCItemProperty());
}

void CQDCItem::SetPropertyUses(uint32_t a_nSlot, uint16_t a_nUses)
{
    if (a_nSlot >= kUsesSlots) {
        return;
    }
    m_anPropertyUses[a_nSlot] = a_nUses;
    if (a_nSlot != m_nCurrentProperty || a_nUses != 0) {
        return;
    }
    m_nCurrentProperty = kNoProperty;
    for (uint32_t i = 0; i < kUsesSlots && i < m_aProperties.size(); ++i) {
        if (m_aProperties[i].m_nPropertyId == qdcitem::kCastSpellProperty && m_anPropertyUses[i] != 0) {
            m_nCurrentProperty = static_cast<uint8_t>(i);
            return;
        }
    }
}

void CQDCItem::PlayInventorySound()
{
    static constexpr uint32_t kArmor = 16;
    static constexpr const char* s_aArmorSounds[] = {"it_armorleather", "it_armorchain", "it_armorplate",
                                                     "it_materialcloth"};
    ++m_nInventorySounds;
    // The sound of other base items comes from the table of inventory sounds, which the client
    // does not load yet: they play nothing.
    if (m_nBaseItem == kArmor && m_nArmorKind < 4) {
        PlayGuiSound(CResRef(s_aArmorSounds[m_nArmorKind]), 0);
    }
}
