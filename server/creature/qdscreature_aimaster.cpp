// The creature as the reputation rules see it: its perception entries and its personal
// reputation.
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "qdscreatureinternal.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsfaction.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/serveraimaster.h"

// The pointer returned points into m_lstPerception itself, so don't hold it across a call that
// adds or removes entries. nullptr means the object has no entry.
CQDSPerceptionEntry* CQDSCreature::GetPerceptionEntry(uint32_t a_oidObject)
{
    for (int32_t i = 0; i < m_lstPerception.num; ++i) {
        if (m_lstPerception[i].m_oidObject == a_oidObject) {
            return &m_lstPerception[i];
        }
    }
    return nullptr;
}

// Flags are overwritten, not merged: an entry with kSeen and kHeard that is set to kSeen loses
// kHeard.
void CQDSCreature::SetPerceptionEntry(uint32_t a_oidObject, uint8_t a_nFlags)
{
    if (CQDSPerceptionEntry* l_pEntry = GetPerceptionEntry(a_oidObject)) {
        l_pEntry->m_nFlags = a_nFlags;
        return;
    }
    CQDSPerceptionEntry l_entry;
    l_entry.m_oidObject = a_oidObject;
    l_entry.m_nFlags = a_nFlags;
    m_lstPerception.Add(l_entry);
}

void CQDSCreature::RemovePerceptionEntry(uint32_t a_oidObject)
{
    // Walking down from the end means that RemoveAt shifts entries already checked, so none is
    // skipped and duplicates go too.
    for (int32_t i = m_lstPerception.num - 1; i >= 0; --i) {
        if (m_lstPerception[i].m_oidObject == a_oidObject) {
            m_lstPerception.RemoveAt(i);
        }
    }
}

void CQDSCreature::SetId(uint32_t a_nId)
{
    // Kept because m_idSelf is overwritten below, while the perception and PVP entries still have
    // to be found under the old id.
    const uint32_t l_nOldId = m_idSelf;
    SetPerceptionEntry(a_nId, CQDSPerceptionEntry::kSeen | CQDSPerceptionEntry::kHeard);
    m_idSelf = a_nId;
    m_pPathfindInfo->m_oidOwner = a_nId;
    // With an unchanged id, the removal would delete the self entry that was written a moment ago.
    if (l_nOldId != a_nId) {
        RemovePerceptionEntry(l_nOldId);
    }
    if (m_pPVPList != nullptr) {
        for (int32_t i = 0; i < m_pPVPList->num; ++i) {
            if ((*m_pPVPList)[i].m_oidObject == l_nOldId) {
                (*m_pPVPList)[i].m_oidObject = a_nId;
            }
        }
    }
}

int32_t CQDSCreature::GetFactionId() const
{
    // A creature without stats counts as faction 0.
    return m_pStats != nullptr ? m_pStats->m_nFactionId : 0;
}

CQDSFaction* CQDSCreature::GetFaction()
{
    CQDSFactionManager* l_pFactions = qdscreature_internal::FactionManager();
    return l_pFactions != nullptr ? l_pFactions->GetFaction(GetFactionId()) : nullptr;
}

void CQDSCreature::SetPersonalReputation(uint32_t a_oidObject, int32_t a_nAmount, int32_t a_bDecays, float a_fDuration)
{
    AddPersonalReputation(a_oidObject, a_nAmount, a_bDecays, a_fDuration);
}
