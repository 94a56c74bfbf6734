// Helpers that the creature's source files share: the running server's objects and the log.
#pragma once

#include <cstdint>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavstring.h"
#include "scriptvm/virtualmachine.h"

namespace qdscreature_internal {

inline CServerTavApp* App()
{
    return GetServerTavApp();
}

inline CQDSCreature* CreatureById(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetCreatureById(a_oidCreature) : nullptr;
}

// The server's message object; null while no server (or no message object) runs.
inline CQDSMessage* Message()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

// The server's faction manager; null while no server runs.
inline CQDSFactionManager* FactionManager()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
}

// The player's last-sent object state is forgotten, so that the next update sends every object
// in full.
inline void ForgetSentObjects(CQDSPlayer* a_pPlayer)
{
    while (a_pPlayer->m_lstLastUpdateObjects.Count() > 0) {
        delete a_pPlayer->m_lstLastUpdateObjects.RemoveHead();
    }
}

// Players are addressed on the wire by their connection id.
inline uint32_t PlayerNumber(const CQDSPlayer* a_pPlayer)
{
    return static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
}

// An inventory answer (major 12) about the item to the player: equip replies (minors 1 and 2)
// carry the slot flag, the others only the item and whether another creature asked.
inline void SendInventoryReply(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, uint32_t a_oidItem, int a_bFromAnother,
                               uint32_t a_nSlotFlag)
{
    CQDSMessage* l_pMessage = Message();
    if (l_pMessage == nullptr || a_pPlayer == nullptr) {
        return;
    }
    if (a_nMinor == 1) {
        l_pMessage->SendInventoryEquipped(PlayerNumber(a_pPlayer), a_oidItem, a_nSlotFlag, a_bFromAnother);
    } else if (a_nMinor == 2) {
        l_pMessage->SendInventoryEquipResult(PlayerNumber(a_pPlayer), a_oidItem, a_nSlotFlag, a_bFromAnother);
    } else {
        l_pMessage->SendInventoryItem(PlayerNumber(a_pPlayer), a_nMinor, a_oidItem, a_bFromAnother);
    }
}

// Runs the script with the object as caller; an empty name, or no virtual machine, runs nothing.
inline void RunScript(const CTavString& a_sName, uint32_t a_oidCaller)
{
    if (g_pVirtualMachine != nullptr && !a_sName.IsEmpty()) {
        g_pVirtualMachine->RunScript(a_sName, a_oidCaller, 1);
    }
}

// The spell an item's active property (by its index on the item) casts: "SpellIndex" of
// "IPRP_Spells" at the property's subtype; -1 when the item, property or row is missing.
int32_t ItemPropertySpell(uint32_t a_oidItem, int32_t a_nPropertyIndex);

// The icon a combat round's special attack kind shows in the player's action queue; -1 for kinds
// not shown.
int16_t RoundAttackIcon(int16_t a_nKind);

// The icon an action id shows in the player's action queue; -1 for actions it does not show.
int16_t QueuedActionIcon(uint32_t a_nActionId);

// A trigger that is a trap, or a trapped door or placeable.
inline bool IsTrapObject(CQDSObject* a_pObject)
{
    if (a_pObject == nullptr) {
        return false;
    }
    if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
        return l_pDoor->m_bTrapped != 0;
    }
    if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
        return l_pPlaceable->m_bTrapped != 0;
    }
    CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger();
    return l_pTrigger != nullptr && l_pTrigger->IsTrap();
}

// A door that leads to another area (its transition link is set).
inline bool IsTransitionDoor(CQDSObject* a_pObject)
{
    CQDSDoor* l_pDoor = a_pObject != nullptr ? a_pObject->AsServerDoor() : nullptr;
    return l_pDoor != nullptr && l_pDoor->IsAreaTransition() != 0;
}

inline void Log(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

// The rules' base item row of an item, or null.
inline CQDBaseItem* BaseItemOf(uint32_t a_oidItem)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    return l_pItem != nullptr ? l_pItem->GetBaseItem() : nullptr;
}

// Figures of the item of that id; 0 (or -1 for the base item) when there is none.
inline int32_t ItemBaseItem(uint32_t a_oidItem)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    return l_pItem != nullptr ? l_pItem->m_nBaseItem : -1;
}
inline int32_t ItemArmorClass(uint32_t a_oidItem)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    return l_pItem != nullptr ? l_pItem->m_nArmorValue : 0;
}
inline int32_t ItemWeight(uint32_t a_oidItem)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    return l_pItem != nullptr ? l_pItem->GetWeight() : 0;
}
inline int32_t ItemValue(uint32_t a_oidItem)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    return l_pItem != nullptr ? static_cast<int32_t>(l_pItem->GetCost(1, 0, 0, 0)) : 0;
}
inline uint8_t ItemVisual(uint32_t a_oidItem)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    return l_pItem != nullptr ? l_pItem->m_nWeaponVisualEffect : 0;
}
inline CQDSItemRepository* ItemContents(uint32_t a_oidItem)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    return l_pItem != nullptr ? l_pItem->m_pItemRepository.get() : nullptr;
}

// The uses left of the active property that a quick-bar parameter names (its low 16 bits); 1 when
// the property keeps no count.
inline int32_t ItemUsesLeft(uint32_t a_oidItem, int32_t a_nParameter)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    const int32_t l_nIndex = a_nParameter & 0xffff;
    CQDItemProperty* l_pProperty = l_pItem != nullptr ? l_pItem->GetActiveProperty(l_nIndex) : nullptr;
    if (l_pProperty == nullptr || l_pProperty->m_nPropertyName != CQDSItem::kPropertyCastSpell ||
        l_pProperty->m_nCostValue == 7 || l_pProperty->m_nCostValue == 13) {
        return 1;
    }
    return l_pItem->GetUsesAvailable(l_nIndex);
}

// The type and subtype of the item's first active property; false when it has none.
inline bool FirstActiveProperty(uint32_t a_oidItem, uint16_t& r_nType, uint16_t& r_nSubType)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    CQDItemProperty* l_pProperty = l_pItem != nullptr ? l_pItem->GetActiveProperty(0) : nullptr;
    if (l_pProperty == nullptr) {
        return false;
    }
    r_nType = l_pProperty->m_nPropertyName;
    r_nSubType = l_pProperty->m_nSubType;
    return true;
}

}  // namespace qdscreature_internal
