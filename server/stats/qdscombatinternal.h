// Helpers shared by the attack, armour class and damage code of the statistics.
#pragma once

#include <cstdint>

#include "gamerules/qdbaseitem.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "serverstats/qdscombatitems.h"
#include "serverstats/qdscombatround.h"
#include "tavbase/tavstring.h"

namespace qdscombat {

constexpr uint32_t kSlotGloves = 0x8;
constexpr uint32_t kSlotRightHand = 0x10;
constexpr uint32_t kSlotLeftHand = 0x20;
constexpr uint32_t kSlotCreatureWeapon = 0x4000;
constexpr uint8_t kWieldDouble = 8;
constexpr uint8_t kWieldThrown = 11;
constexpr uint8_t kEffectBonusAttack = 1;
constexpr uint8_t kEffectBonusDamage = 2;
constexpr uint8_t kEffectBonusCreatureAttack = 6;

// The current attack of the creature's round; null without a creature or round.
inline CQDSAttackData* CurrentAttack(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_pCombatRound != nullptr
               ? a_pCreature->m_pCombatRound->GetCurrentAttack()
               : nullptr;
}

inline uint32_t EquippedItem(const CQDSCreature* a_pCreature, uint32_t a_nSlot)
{
    return a_pCreature != nullptr && a_pCreature->m_pEquippedItems != nullptr
               ? a_pCreature->m_pEquippedItems->GetItemIdInSlot(a_nSlot)
               : QD_OBJECT_INVALID;
}

inline uint32_t OffHandWeapon(const CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_pCombatRound != nullptr
               ? a_pCreature->m_pCombatRound->GetOffHandWeapon()
               : QD_OBJECT_INVALID;
}

// Size modifier to attack and armour class: tiny +2, small +1, large -1, huge -2.
inline int32_t SizeModifier(int32_t a_nSize)
{
    switch (a_nSize) {
    case 1: return 2;
    case 2: return 1;
    case 4: return -1;
    case 5: return -2;
    default: return 0;
    }
}

// Appends the formatted component to the text when debugging and the value is not 0.
inline void AppendDebug(CTavString* r_pText, bool a_bDebug, const char* a_pFormat, int32_t a_nValue)
{
    if (!a_bDebug || r_pText == nullptr || a_nValue == 0) {
        return;
    }
    CTavString l_sPart;
    l_sPart.Format(a_pFormat, a_nValue);
    *r_pText = *r_pText + l_sPart;
}

inline void AppendDebug2(CTavString* r_pText, bool a_bDebug, const char* a_pFormat, int32_t a_nValue,
                         int32_t a_nSecond)
{
    if (!a_bDebug || r_pText == nullptr || a_nValue == 0) {
        return;
    }
    CTavString l_sPart;
    l_sPart.Format(a_pFormat, a_nValue, a_nSecond);
    *r_pText = *r_pText + l_sPart;
}

// Alignment bands of a 0..100 value: law-chaos 2 lawful, 1 neutral, 3 chaotic; good-evil 4 good,
// 1 neutral, 5 evil.
inline int32_t LawChaosBand(uint16_t a_nValue)
{
    return a_nValue >= 70 ? 2 : (a_nValue > 30 ? 1 : 3);
}

inline int32_t GoodEvilBand(uint16_t a_nValue)
{
    return a_nValue >= 70 ? 4 : (a_nValue > 30 ? 1 : 5);
}

// The arrow enchantment feats: 1059..1045 give 20..6, else 449..445 give 5..1.
template <typename Stats>
int32_t ArrowEnchantment(const Stats& a_stats)
{
    for (uint16_t l_nFeat = 1059; l_nFeat >= 1045; --l_nFeat) {
        if (a_stats.HasFeat(l_nFeat) != 0) {
            return l_nFeat - 1039;
        }
    }
    for (uint16_t l_nFeat = 449; l_nFeat >= 445; --l_nFeat) {
        if (a_stats.HasFeat(l_nFeat) != 0) {
            return l_nFeat - 444;
        }
    }
    return 0;
}

}  // namespace qdscombat
