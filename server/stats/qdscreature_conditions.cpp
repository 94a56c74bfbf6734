// Whether a creature is caught flat-footed or flanked, whether an attack counts as a hit, and a
// single attack on its own.
#include "servercreature/qdscreature.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"

namespace qdsconditions_impl {

// Answers questions about a creature's state from its current fields, without changing them, and
// forwards single attacks to ResolveAttack. GetFlatFooted and GetFlanked decide whether an attack
// roll earns its sneak or death mark, and the former also rules out arrow deflection.
constexpr uint16_t kFeatUncannyDodge = 226;
constexpr uint16_t kFeatImprovedFlankingDefence = 950;
constexpr uint8_t kConditionHelpless = 6;

}  // namespace qdsconditions_impl

int CQDSCreature::GetFlatFooted()
{
    using namespace qdsconditions_impl;
    if (m_nConditionCode == kConditionHelpless) {
        return 1;
    }
    // Both bits of 0x6 must be set unless the combat mode is 11. This and the condition above come
    // before the feat, which therefore cannot prevent them.
    if ((m_nAbilityMask & 0x6) != 0x6 && m_nCombatMode != 11) {
        return 1;
    }
    if (m_pStats != nullptr && m_pStats->HasFeat(kFeatUncannyDodge) != 0) {
        return 0;
    }
    const uint8_t l_nBits = m_nConditionBits;
    // Either bit of 0x24 cancels this test. Otherwise 0x10 is enough, while 0x8 counts only
    // without 0x2: 0x08 returns 1, but 0x0A goes on to the animation.
    if ((l_nBits & 0x24) == 0 && ((l_nBits & 0x10) != 0 || ((l_nBits & 0x8) != 0 && (l_nBits & 0x2) == 0))) {
        return 1;
    }
    const int8_t l_nAnimation = static_cast<int8_t>(m_nAnimation);
    if (l_nAnimation == 0 || (l_nAnimation >= 10 && l_nAnimation <= 13) || (l_nAnimation >= 15 && l_nAnimation <= 32)) {
        return 1;
    }
    return 0;
}

// Positions play no part: a creature is flanked when it is busy with somebody else. If it attacks
// B and has no other targets, it is flanked for A but not for B; an idle one is not flanked.
int CQDSCreature::GetFlanked(CQDSCreature* a_pAttacker)
{
    using namespace qdsconditions_impl;
    if (a_pAttacker == nullptr || (m_pStats != nullptr && m_pStats->HasFeat(kFeatImprovedFlankingDefence) != 0)) {
        return 0;
    }
    const uint32_t l_oidAttacker = a_pAttacker->m_idSelf;
    const uint32_t l_oidArea = a_pAttacker->m_oidArea;
    const uint32_t l_oidTarget = m_idSelf;
    const uint32_t l_aFields[4] = {m_oidAttackTarget, m_oidAttemptedAttackTarget, m_oidSpellTarget,
                                   m_oidAttemptedSpellTarget};
    if (l_aFields[0] == l_oidAttacker || l_aFields[1] == l_oidAttacker) {
        return 0;
    }
    if (l_aFields[2] == l_oidAttacker || l_aFields[2] == l_oidArea || l_aFields[2] == l_oidTarget) {
        return 0;
    }
    const bool l_bAllInvalid = l_aFields[0] == QD_OBJECT_INVALID && l_aFields[1] == QD_OBJECT_INVALID &&
                               l_aFields[2] == QD_OBJECT_INVALID && l_aFields[3] == QD_OBJECT_INVALID;
    const bool l_bFourthElsewhere =
        l_aFields[3] != l_oidAttacker && l_aFields[3] != l_oidArea && l_aFields[3] != l_oidTarget;
    return l_bFourthElsewhere && !l_bAllInvalid ? 1 : 0;
}

// Resisted and ineffective attacks still count as hits, since the blow landed; a null record does
// not.
int CQDSCreature::GetAttackResultIsHit(const CQDSAttackData* a_pAttack)
{
    if (a_pAttack == nullptr) {
        return 0;
    }
    switch (a_pAttack->m_nAttackResult) {
    case CQDSAttackData::kResultHit:
    case CQDSAttackData::kResultCritical:
    case CQDSAttackData::kResultResisted:
    case CQDSAttackData::kResultNoEffect:
    case CQDSAttackData::kResultCoupDeGrace:
    case CQDSAttackData::kResultKilled: return 1;
    default: return 0;
    }
}

void CQDSCreature::ResolveSingleAttack(uint32_t a_oidTarget, int32_t a_nDelay)
{
    ResolveAttack(a_oidTarget, 1, a_nDelay);
}
