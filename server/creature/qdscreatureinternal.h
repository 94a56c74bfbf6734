// Helpers that the creature's source files share: the running server's objects and the log.
#pragma once

#include <cstdint>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/servercreatureservices.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavstring.h"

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
