// The effects that area-of-effect objects keep on the objects standing in them.
#include <cstdint>
#include <vector>

#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsobject.h"

void CQDSObject::RemoveSustainedEffects()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return;
    }
    // Collect first: a remove handler may reorder the list.
    std::vector<uint64_t> l_lstIds;
    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = m_lstEffects[i];
        if (l_pEffect->m_oidCreator == m_idSelf) {
            continue;
        }
        CQDGameObject* l_pCreator = l_pApp->GetGameObject(l_pEffect->m_oidCreator);
        if (l_pCreator != nullptr && l_pCreator->AsServerAreaOfEffectObject() != nullptr) {
            l_lstIds.push_back(l_pEffect->m_nId);
        }
    }
    for (const uint64_t l_nId : l_lstIds) {
        RemoveEffectById(l_nId);
    }
}
