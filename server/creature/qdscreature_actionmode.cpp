#include "servercreature/qdscreature.h"

int CQDSCreature::GetActionMode(int32_t a_nMode)
{
    switch (a_nMode) {
    case 0: return GetDetectMode() == 1 ? 1 : 0;
    case 1: return m_nStealthMode == 1 ? 1 : 0;
    default: return a_nMode >= 2 && a_nMode <= 12 && m_nCombatMode == a_nMode - 1 ? 1 : 0;
    }
}

// Through the toggle, so a script that switches stealth or detect gets the same activity changes
// (movement rate, the hide-in-plain-sight sweep, the associates' signal) as a player's button.
void CQDSCreature::SetActionMode(int32_t a_nMode, int a_bOn)
{
    if (GetActionMode(a_nMode) != (a_bOn != 0 ? 1 : 0)) {
        ToggleActionMode(a_nMode);
    }
}
