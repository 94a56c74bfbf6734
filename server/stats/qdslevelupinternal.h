// Rule figures that the level-up check and the automatic level-up both need, so that a level a
// package chooses is counted exactly as a level a player's client asks for.
#pragma once

#include <cstdint>

#include "gamerules/qdclass.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"

namespace qdslevelup {

constexpr uint8_t kClassBard = 1;
constexpr uint8_t kClassCleric = 2;
constexpr uint8_t kClassSorcerer = 9;
constexpr uint8_t kClassWizard = 10;
constexpr uint8_t kClassDragon = 37;
constexpr uint16_t kRaceExtraSkillAndFeat = 6;
constexpr uint16_t kFeatEpic = 1001;

inline int32_t RaceAdjustment(const CQDRules& a_rules, uint16_t a_nRace, uint8_t a_nAbility)
{
    if (a_nRace >= a_rules.m_nNumRaces || a_rules.m_lstRaces == nullptr) {
        return 0;
    }
    const CQDRace& l_race = a_rules.m_lstRaces[a_nRace];
    switch (a_nAbility) {
    case CQDSCreatureStats::kAbilitySTR: return l_race.m_nSTRAdjust;
    case CQDSCreatureStats::kAbilityDEX: return l_race.m_nDEXAdjust;
    case CQDSCreatureStats::kAbilityCON: return l_race.m_nCONAdjust;
    case CQDSCreatureStats::kAbilityINT: return l_race.m_nINTAdjust;
    case CQDSCreatureStats::kAbilityWIS: return l_race.m_nWISAdjust;
    case CQDSCreatureStats::kAbilityCHA: return l_race.m_nCHAAdjust;
    default: return 0;
    }
}

// The base score a requirement is measured against: a polymorphed creature's own Strength,
// Dexterity and Constitution are the ones it kept from before the polymorph.
inline int32_t BaseScore(const CQDSCreatureStats& a_stats, uint8_t a_nAbility)
{
    const CQDSCreature* l_pOwner = a_stats.m_pOwner;
    if (l_pOwner != nullptr && l_pOwner->m_bPolymorphed != 0) {
        switch (a_nAbility) {
        case CQDSCreatureStats::kAbilitySTR: return l_pOwner->m_nPrePolySTR;
        case CQDSCreatureStats::kAbilityDEX: return l_pOwner->m_nPrePolyDEX;
        case CQDSCreatureStats::kAbilityCON: return l_pOwner->m_nPrePolyCON;
        default: break;
        }
    }
    return a_nAbility < CQDSCreatureStats::kAbilities ? a_stats.m_aAbilityScores[a_nAbility] : 0;
}

inline int32_t BaseWithRace(const CQDSCreatureStats& a_stats, const CQDRules& a_rules, uint8_t a_nAbility)
{
    return BaseScore(a_stats, a_nAbility) + RaceAdjustment(a_rules, a_stats.m_nRace, a_nAbility);
}

inline int32_t FloorHalf(int32_t a_nValue)
{
    return a_nValue >= 0 ? a_nValue / 2 : -((-a_nValue + 1) / 2);
}

// Skill points a level of the class gives, with the unspent points added.
inline int32_t SkillPointsAvailable(const CQDSCreatureStats& a_stats, const CQDRules& a_rules, const CQDClass& a_class,
                                    uint8_t a_nAbilityGain)
{
    const int32_t l_nOldTotal = a_stats.GetLevel(0);
    int32_t l_nInt = BaseScore(a_stats, CQDSCreatureStats::kAbilityINT) +
                     RaceAdjustment(a_rules, a_stats.m_nRace, CQDSCreatureStats::kAbilityINT);
    if (a_nAbilityGain == CQDSCreatureStats::kAbilityINT && l_nOldTotal > 0) {
        ++l_nInt;
    }
    int32_t l_nPerLevel = std::max<int32_t>(1, a_class.m_nSkillPointBase + FloorHalf(l_nInt - 10));
    if (a_stats.m_nRace == kRaceExtraSkillAndFeat) {
        ++l_nPerLevel;
    }
    return (l_nOldTotal == 0 ? 4 * l_nPerLevel : l_nPerLevel) + a_stats.m_nSkillPoints;
}

inline int32_t GeneralFeatSlots(const CQDSCreatureStats& a_stats)
{
    const int32_t l_nOldTotal = a_stats.GetLevel(0);
    int32_t l_nSlots = l_nOldTotal == 0 || (l_nOldTotal + 1) % 3 == 0 ? 1 : 0;
    if (l_nOldTotal == 0 && a_stats.m_nRace == kRaceExtraSkillAndFeat) {
        ++l_nSlots;
    }
    return l_nSlots;
}

// The class level a new level of the class reaches (1 for a class new to the creature).
inline int32_t NewClassLevel(const CQDSCreatureStats& a_stats, uint8_t a_nClass)
{
    const uint8_t l_nEntry = a_stats.GetClassIndexById(a_nClass);
    return l_nEntry == CQDSCreatureClass::kNone ? 1 : a_stats.GetClassLevel(l_nEntry, 0) + 1;
}

}  // namespace qdslevelup
