#include "clientworld/qdcitem.h"

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"

void CQDCItem::SetStackSize(uint32_t a_nStackSize)
{
    m_nStackSize = a_nStackSize;
    if (m_pIcon == nullptr) {
        return;
    }
    const CQDBaseItem* l_pBase = g_pRules != nullptr && g_pRules->m_pBaseItemArray != nullptr
                                     ? g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(m_nBaseItem))
                                     : nullptr;
    CTavString l_sCount;
    if (a_nStackSize > 1 && (l_pBase == nullptr || l_pBase->m_nStackSize != 1)) {
        l_sCount.Format("%u", a_nStackSize);
    }
    m_pIcon->SetCountText(l_sCount);
}
