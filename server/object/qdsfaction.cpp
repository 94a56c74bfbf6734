/*
 * Owns factions found by id through a linear search; adding reuses an existing entry, so each id
 * occurs once.
 */
#include "serverobject/qdsfaction.h"

CQDSFactionManager::~CQDSFactionManager()
{
    for (int32_t i = 0; i < m_lstFactions.num; ++i) {
        delete m_lstFactions[i];
    }
}

CQDSFaction* CQDSFactionManager::GetFaction(int32_t a_nFactionId) const
{
    for (int32_t i = 0; i < m_lstFactions.num; ++i) {
        if (m_lstFactions[i]->m_nFactionId == a_nFactionId) {
            return m_lstFactions[i];
        }
    }
    return nullptr;
}

CQDSFaction* CQDSFactionManager::AddFaction(int32_t a_nFactionId, int32_t a_bGlobal)
{
    CQDSFaction* l_pFaction = GetFaction(a_nFactionId);
    if (l_pFaction == nullptr) {
        l_pFaction = new CQDSFaction;
        l_pFaction->m_nFactionId = a_nFactionId;
        m_lstFactions.Add(l_pFaction);
    }
    // Applies to an existing faction too: adding id 3 twice leaves one entry with the second flag.
    l_pFaction->m_bGlobal = a_bGlobal;
    return l_pFaction;
}
