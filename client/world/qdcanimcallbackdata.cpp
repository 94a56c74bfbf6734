/*
 * Copies or hands over records that are chained through m_pNext. Copy leaves both records pointing
 * at the same successor, and Take builds on it to move the chain over to this record.
 */
#include "clientworld/qdcanimcallbackdata.h"

#include <algorithm>
#include <iterator>

void CQDCAnimCallbackData::Copy(const CQDCAnimCallbackData& a_other)
{
    if (&a_other == this) {
        return;
    }
    m_nKind = a_other.m_nKind;
    m_nSecondKind = a_other.m_nSecondKind;
    m_oidAttacker = a_other.m_oidAttacker;
    m_nDuration = a_other.m_nDuration;
    m_nDamage = a_other.m_nDamage;
    m_nAttackResult = a_other.m_nAttackResult;
    m_oidTarget = a_other.m_oidTarget;
    m_nExtraDelay = a_other.m_nExtraDelay;
    m_nReactionAnimation = a_other.m_nReactionAnimation;
    m_nReplyDuration = a_other.m_nReplyDuration;
    m_nSpecialAttack = a_other.m_nSpecialAttack;
    m_bRanged = a_other.m_bRanged;
    m_nValue = a_other.m_nValue;
    m_nAttackType = a_other.m_nAttackType;
    std::copy(std::begin(a_other.m_anBlock), std::end(a_other.m_anBlock), std::begin(m_anBlock));
    m_pNext = a_other.m_pNext;
    m_nLastValue = a_other.m_nLastValue;
    m_fSpeed = a_other.m_fSpeed;
}

void CQDCAnimCallbackData::Take(CQDCAnimCallbackData& r_other)
{
    if (&r_other == this) {
        return;
    }
    // The successor held so far is deleted first, since Copy overwrites the pointer to it.
    delete m_pNext;
    Copy(r_other);
    // Without this, both records would still hold the same chain.
    r_other.m_pNext = nullptr;
}
