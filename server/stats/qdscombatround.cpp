// The combat round's attack records and weapons, the item reader of the combat rules and the
// combat debugging switch.
#include "serverstats/qdscombatround.h"

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "qdscombatinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servercreature/qdsequippeditems.h"
#include "servercreature/servercreatureservices.h"
#include "serverstats/qdscombatitems.h"

namespace qdscombatround {

CQDSCombatItems g_defaultItems;
CQDSCombatItems* g_pItems = nullptr;

}  // namespace qdscombatround

using namespace qdscombatround;
using namespace qdscombat;

// ---- Item reader and debugging switch ----

int32_t CQDSCombatItems::GetBaseItem(uint32_t a_oidItem)
{
    return a_oidItem == QD_OBJECT_INVALID ? -1 : GetCreatureServices().GetItemBaseItem(a_oidItem);
}

int CQDSCombatItems::GetProperty(uint32_t /*a_oidItem*/, uint16_t /*a_nType*/, uint16_t& /*r_nCostValue*/)
{
    return 0;
}

CQDSCombatItems& GetCombatItems()
{
    return g_pItems != nullptr ? *g_pItems : g_defaultItems;
}

void SetCombatItems(CQDSCombatItems* a_pItems)
{
    g_pItems = a_pItems;
}

CQDBaseItem* GetCombatBaseItem(uint32_t a_oidItem)
{
    if (a_oidItem == QD_OBJECT_INVALID || g_pRules == nullptr || g_pRules->m_pBaseItemArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pBaseItemArray->GetBaseItem(GetCombatItems().GetBaseItem(a_oidItem));
}

bool GetCombatDebugging()
{
    const CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetDebugMode() != 0;
}

// ---- Attack records ----

void CQDSAttackData::Reset()
{
    *this = CQDSAttackData();
}

CQDSAttackData* CQDSCombatRound::GetAttack(uint8_t a_nIndex)
{
    return &m_aAttacks[a_nIndex < kAttacks ? a_nIndex : (m_nCurrentAttack < kAttacks ? m_nCurrentAttack : 0)];
}

uint32_t CQDSCombatRound::GetOffHandWeapon() const
{
    if (m_pOwner == nullptr || m_pOwner->m_pEquippedItems == nullptr) {
        return QD_OBJECT_INVALID;
    }
    const uint32_t l_oidLeft = m_pOwner->m_pEquippedItems->GetItemInSlot(kSlotLeftHand);
    if (l_oidLeft != QD_OBJECT_INVALID) {
        return l_oidLeft;
    }
    const uint32_t l_oidRight = m_pOwner->m_pEquippedItems->GetItemInSlot(kSlotRightHand);
    const CQDBaseItem* l_pBase = GetCombatBaseItem(l_oidRight);
    return l_pBase != nullptr && l_pBase->m_nWeaponWield == kWieldDouble ? l_oidRight : QD_OBJECT_INVALID;
}

uint32_t CQDSCombatRound::GetCurrentAttackWeapon(uint8_t a_nWeaponAttackType) const
{
    if (m_pOwner == nullptr || m_pOwner->m_pEquippedItems == nullptr) {
        return QD_OBJECT_INVALID;
    }
    const CQDSEquippedItems& l_equipped = *m_pOwner->m_pEquippedItems;
    switch (a_nWeaponAttackType) {
    case CQDSAttackData::kOnHand:
    case CQDSAttackData::kExtraOnHand: return l_equipped.GetItemInSlot(kSlotRightHand);
    case CQDSAttackData::kOffHand: return GetOffHandWeapon();
    case CQDSAttackData::kCreatureWeapon1:
    case CQDSAttackData::kCreatureWeapon2:
    case CQDSAttackData::kCreatureWeapon3:
        return l_equipped.GetItemInSlot(kSlotCreatureWeapon << (a_nWeaponAttackType - CQDSAttackData::kCreatureWeapon1));
    case CQDSAttackData::kUnarmed:
    case CQDSAttackData::kExtraUnarmed: return l_equipped.GetItemInSlot(kSlotGloves);
    default: return QD_OBJECT_INVALID;
    }
}
