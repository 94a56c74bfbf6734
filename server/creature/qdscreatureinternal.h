// Helpers that the creature's source files share: the running server's objects and the log.
#pragma once

#include <cstdint>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/servercreatureservices.h"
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
    if (a_oidItem == QD_OBJECT_INVALID || g_pRules == nullptr || g_pRules->m_pBaseItemArray == nullptr) {
        return nullptr;
    }
    const int32_t l_nBase = GetCreatureServices().GetItemBaseItem(a_oidItem);
    return l_nBase >= 0 ? g_pRules->m_pBaseItemArray->GetBaseItem(l_nBase) : nullptr;
}

}  // namespace qdscreature_internal
