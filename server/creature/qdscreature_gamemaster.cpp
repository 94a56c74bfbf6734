// What a game master switches on a creature: its AI and its standing as a target.
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"

// Each reason from 0 to 1 has its own flag, so suspending twice for one reason is undone by a
// single resume. Other reasons, or missing stats, change nothing.
void CQDSCreature::SuspendAI(int32_t a_nReason)
{
    if (m_pStats != nullptr && a_nReason >= 0 && a_nReason < 2) {
        m_pStats->m_aAISuspended[a_nReason] = 1;
    }
}

void CQDSCreature::ResumeAI(int32_t a_nReason)
{
    if (m_pStats != nullptr && a_nReason >= 0 && a_nReason < 2) {
        m_pStats->m_aAISuspended[a_nReason] = 0;
    }
}

// Answers for one reason alone: with reason 0 set and reason 1 clear, asking about 1 gives 0. An
// out-of-range reason also gives 0.
int CQDSCreature::IsAISuspended(int32_t a_nReason) const
{
    return m_pStats != nullptr && a_nReason >= 0 && a_nReason < 2 && m_pStats->m_aAISuspended[a_nReason] != 0 ? 1 : 0;
}

// Walks the objects of this creature's own area, so creatures elsewhere keep their targets.
void CQDSCreature::DropAsTarget()
{
    CQDSArea* l_pArea = GetArea();
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObjectArray* l_pObjects = l_pApp != nullptr ? l_pApp->GetObjectArray() : nullptr;
    if (l_pArea == nullptr || l_pObjects == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = nullptr;
        l_pObjects->GetGameObject(l_pArea->m_aGameObjects[i], l_pObject);
        CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
        // Ids that no longer resolve and objects that are not creatures are passed over here.
        if (l_pCreature == nullptr || l_pCreature == this) {
            continue;
        }
        // Both target fields are tested separately, since either may hold this creature's id.
        if (l_pCreature->m_oidAttackTarget == m_idSelf) {
            l_pCreature->m_oidAttackTarget = QD_OBJECT_INVALID;
        }
        if (l_pCreature->m_oidSecondAttackTarget == m_idSelf) {
            l_pCreature->m_oidSecondAttackTarget = QD_OBJECT_INVALID;
        }
    }
}
