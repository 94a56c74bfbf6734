#include "servercreature/qdscreature.h"

int CQDSCreature::GetActionMode(int32_t a_nMode) const
{
    switch (a_nMode) {
    case 0: return m_nDetectMode != 0 ? 1 : 0;
    case 1: return m_nStealthMode != 0 ? 1 : 0;
    default: return a_nMode >= 2 && a_nMode <= 12 && m_nCombatMode == a_nMode - 1 ? 1 : 0;
    }
}

void CQDSCreature::SetActionMode(int32_t a_nMode, int a_bOn)
{
    const uint8_t l_nOn = a_bOn != 0 ? 1 : 0;
    if (a_nMode == 0) {
        m_nDetectMode = l_nOn;
    } else if (a_nMode == 1) {
        m_nStealthMode = l_nOn;
    } else if (a_nMode >= 2 && a_nMode <= 12) {
        const auto l_nCombatMode = static_cast<uint8_t>(a_nMode - 1);
        if (l_nOn != 0) {
            m_nCombatMode = l_nCombatMode;
        } else if (m_nCombatMode == l_nCombatMode) {
            m_nCombatMode = 0;
        }
    }
}
