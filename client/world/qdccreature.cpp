#include "clientworld/qdccreature.h"

namespace qdccreature {

// The effect that marks an invisible creature.
constexpr uint16_t kInvisibilityVisual = 295;

}  // namespace qdccreature

CQDCCreature::CQDCCreature(uint32_t a_nId)
    : CQDCObject(QD_OBJECT_TYPE_CREATURE, a_nId), m_pStats(std::make_unique<CQDCCreatureStats>())
{
}

CQDCCreature::~CQDCCreature() = default;

bool CQDCCreature::IsMovingAnimation(uint16_t a_nAnimation)
{
    switch (a_nAnimation) {
    case 2:
    case 3:
    case 4:
    case 78:
    case 79:
    case 84:
    case 85:
    case 86:
    case 87:
        return true;
    default:
        return false;
    }
}

bool CQDCCreature::IsFireOnceAnimation(uint16_t a_nAnimation)
{
    return (a_nAnimation >= 9 && a_nAnimation <= 20) || a_nAnimation == 61 || a_nAnimation >= 100;
}

bool CQDCCreature::IsLoopingAnimation(uint16_t a_nAnimation)
{
    return !IsMovingAnimation(a_nAnimation) && !IsFireOnceAnimation(a_nAnimation);
}

void CQDCCreature::FollowPath(const std::vector<Vector>& a_aPoints, uint8_t a_nSequence)
{
    m_aPath = a_aPoints;
    m_nPathSequence = a_nSequence;
    if (!m_aPath.empty()) {
        m_bHasDestination = 1;
        m_vDestination = m_aPath.back();
    }
}

void CQDCCreature::StopPath()
{
    m_aPath.clear();
    m_bMoving = 0;
    m_bHasDestination = 0;
}

void CQDCCreature::SetInvisible(int32_t a_bInvisible)
{
    const int32_t l_bInvisible = a_bInvisible != 0 ? 1 : 0;
    if (l_bInvisible == m_bInvisible) {
        return;
    }
    m_bInvisible = l_bInvisible;
    if (l_bInvisible != 0) {
        ApplyVisualEffect(qdccreature::kInvisibilityVisual, QD_OBJECT_INVALID, 0);
    } else {
        RemoveVisualEffect(qdccreature::kInvisibilityVisual);
    }
}

void CQDCCreature::RemoveFromArea()
{
    StopPath();
    m_bInArea = 0;
}

void CQDCCreature::UpdateCombatAnimation(int32_t a_nAction, int32_t a_bCombat)
{
    if (m_aCombatAnimationUpdates.size() >= kRecentAnimations) {
        m_aCombatAnimationUpdates.erase(m_aCombatAnimationUpdates.begin());
    }
    m_aCombatAnimationUpdates.emplace_back(a_nAction, a_bCombat);
}

CQDCRelation* CQDCCreature::FindRelation(uint32_t a_oidObject)
{
    for (CQDCRelation& r_relation : m_aRelations) {
        if (r_relation.m_oidObject == a_oidObject) {
            return &r_relation;
        }
    }
    return nullptr;
}
