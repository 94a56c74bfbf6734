// The statistics a game master reads and changes by index.
#include <cmath>

#include "serverstats/qdscreaturestats.h"

namespace qdscreaturestats_gamemaster {

// The value rounded toward zero and held inside [a_nLow, a_nHigh]; a value that is no number
// counts as 0.
int32_t ClampStat(float a_fValue, int32_t a_nLow, int32_t a_nHigh)
{
    // A NaN fails both comparisons and ends as 0, while each infinity goes to the bound on its own
    // side.
    if (!std::isfinite(a_fValue)) {
        return a_fValue > 0.0f ? a_nHigh : (a_fValue < 0.0f ? a_nLow : 0);
    }
    if (a_fValue <= static_cast<float>(a_nLow)) {
        return a_nLow;
    }
    // As a float, INT32_MAX rounds up to 2147483648, one past the largest int32_t. Testing with >=
    // catches that value here, so the cast below only sees values between the bounds and cannot
    // overflow.
    if (a_fValue >= static_cast<float>(a_nHigh)) {
        return a_nHigh;
    }
    return static_cast<int32_t>(a_fValue);
}

}  // namespace qdscreaturestats_gamemaster

// Indexes 0 to 12 mean the same stats as in SetStatByIndex, so the two switches must change
// together. An unknown index reads as 0, which a caller cannot tell from a stat that is 0.
float CQDSCreatureStats::GetStatByIndex(int32_t a_nIndex) const
{
    switch (a_nIndex) {
    case 0:
        return static_cast<float>(m_nAge);
    case 1:
        return m_fChallengeRating;
    case 2:
        return static_cast<float>(m_nFortSavingThrowBonus);
    case 3:
        return static_cast<float>(m_nReflexSavingThrowBonus);
    case 4:
        return static_cast<float>(m_nWillSavingThrowBonus);
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        // Index 5 reads ability 0 and index 10 reads ability 5.
        return static_cast<float>(m_aAbilityScores[a_nIndex - 5]);
    case 11:
        return static_cast<float>(m_nBaseAttackBonusOverride);
    case 12:
        return static_cast<float>(m_nSpellResistanceBonus);
    default:
        return 0.0f;
    }
}

// Integer stats are clamped before they are narrowed: 300 for index 2 is stored as 127, where a
// bare cast to int8_t would wrap it to 44. An unknown index changes nothing.
void CQDSCreatureStats::SetStatByIndex(int32_t a_nIndex, float a_fValue)
{
    using qdscreaturestats_gamemaster::ClampStat;
    switch (a_nIndex) {
    case 0:
        m_nAge = ClampStat(a_fValue, 0, INT32_MAX);
        break;
    case 1:
        // This stat stays a float and has no bounds, so only NaN and the infinities are replaced;
        // negative values pass.
        m_fChallengeRating = std::isfinite(a_fValue) ? a_fValue : 0.0f;
        break;
    case 2:
        m_nFortSavingThrowBonus = static_cast<int8_t>(ClampStat(a_fValue, INT8_MIN, INT8_MAX));
        break;
    case 3:
        m_nReflexSavingThrowBonus = static_cast<int8_t>(ClampStat(a_fValue, INT8_MIN, INT8_MAX));
        break;
    case 4:
        m_nWillSavingThrowBonus = static_cast<int8_t>(ClampStat(a_fValue, INT8_MIN, INT8_MAX));
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        // The ability setter brings the modifiers and, for constitution, the hit points along.
        SetAbilityBase(static_cast<uint8_t>(a_nIndex - 5), static_cast<uint8_t>(ClampStat(a_fValue, 0, UINT8_MAX)), 1);
        break;
    case 11:
        m_nBaseAttackBonusOverride = static_cast<uint8_t>(ClampStat(a_fValue, 0, UINT8_MAX));
        break;
    case 12:
        m_nSpellResistanceBonus = static_cast<uint8_t>(ClampStat(a_fValue, 0, UINT8_MAX));
        break;
    default:
        break;
    }
}
