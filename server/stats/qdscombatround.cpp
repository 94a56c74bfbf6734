// The combat round's attack records and weapons, the item reader of the combat rules and the
// combat debugging switch.
#include "serverstats/qdscombatround.h"

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "qdscombatinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverstats/qdscombatitems.h"

using namespace qdscombat;

// ---- Item reader and debugging switch ----

int32_t GetCombatItemBaseItem(uint32_t a_oidItem)
{
    const CQDSItem* l_pItem = a_oidItem != QD_OBJECT_INVALID ? GetServerItem(a_oidItem) : nullptr;
    return l_pItem != nullptr ? l_pItem->m_nBaseItem : -1;
}

int GetCombatItemProperty(uint32_t a_oidItem, uint16_t a_nType, uint16_t& r_nCostValue)
{
    CQDSItem* l_pItem = a_oidItem != QD_OBJECT_INVALID ? GetServerItem(a_oidItem) : nullptr;
    CQDItemProperty l_property;
    if (l_pItem == nullptr || l_pItem->GetItemProperty(l_property, a_nType, 0) == 0) {
        return 0;
    }
    r_nCostValue = l_property.m_nCostValue;
    return 1;
}

CQDBaseItem* GetCombatBaseItem(uint32_t a_oidItem)
{
    if (a_oidItem == QD_OBJECT_INVALID || g_pRules == nullptr || g_pRules->m_pBaseItemArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pBaseItemArray->GetBaseItem(GetCombatItemBaseItem(a_oidItem));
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
    const uint32_t l_oidLeft = m_pOwner->m_pEquippedItems->GetItemIdInSlot(kSlotLeftHand);
    if (l_oidLeft != QD_OBJECT_INVALID) {
        return l_oidLeft;
    }
    const uint32_t l_oidRight = m_pOwner->m_pEquippedItems->GetItemIdInSlot(kSlotRightHand);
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
    case CQDSAttackData::kExtraOnHand: return l_equipped.GetItemIdInSlot(kSlotRightHand);
    case CQDSAttackData::kOffHand: return GetOffHandWeapon();
    case CQDSAttackData::kCreatureWeapon1:
    case CQDSAttackData::kCreatureWeapon2:
    case CQDSAttackData::kCreatureWeapon3:
        return l_equipped.GetItemIdInSlot(kSlotCreatureWeapon << (a_nWeaponAttackType - CQDSAttackData::kCreatureWeapon1));
    case CQDSAttackData::kUnarmed:
    case CQDSAttackData::kExtraUnarmed: return l_equipped.GetItemIdInSlot(kSlotGloves);
    default: return QD_OBJECT_INVALID;
    }
}
