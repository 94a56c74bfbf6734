// The base item table the equipment tests use in place of the data set's few rows: 112 rows, each
// a medium (size 3) one-handed 1d6 melee weapon for both hands and the creature weapon slots, one
// inventory cell, no stacking, no feat needed; tests change the rows they need.
#pragma once

#include <memory>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"

namespace qdv::test {

constexpr int32_t kTestBaseItems = 112;

inline void FillTestBaseItems()
{
    CQDBaseItemArray& r_array = *g_pRules->m_pBaseItemArray;
    r_array.m_pBaseItems = std::make_unique<CQDBaseItem[]>(kTestBaseItems);
    r_array.m_nNumBaseItems = kTestBaseItems;
    for (int32_t i = 0; i < kTestBaseItems; ++i) {
        CQDBaseItem& r_base = r_array.m_pBaseItems[i];
        r_base.m_nEquipableSlots = 0x1C030;
        r_base.m_nWeaponType = 1;
        r_base.m_nWeaponWield = 0;
        r_base.m_nWeaponSize = 3;
        r_base.m_nWeaponRanged = 0;
        r_base.m_nNumDice = 1;
        r_base.m_nDieToRoll = 6;
        r_base.m_nCritThreat = 1;
        r_base.m_nCritMult = 2;
        r_base.m_nInvSlotWidth = 1;
        r_base.m_nInvSlotHeight = 1;
        r_base.m_nStackSize = 1;
    }
}

inline CQDBaseItem& TestBaseItem(int32_t a_nId)
{
    return g_pRules->m_pBaseItemArray->m_pBaseItems[a_nId];
}

}  // namespace qdv::test
