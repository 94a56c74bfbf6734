// Helpers that the module's source files share: the running server, the log and the module
// info's script labels.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavstring.h"

namespace qdsmodule_internal {

inline CServerTavAppInternal* Server()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
}

// Takes the area out of the server's object array (when it is registered there) and deletes it.
inline void DeleteArea(CQDSArea* a_pArea)
{
    if (a_pArea == nullptr) {
        return;
    }
    CServerTavAppInternal* l_pServer = Server();
    if (l_pServer != nullptr && l_pServer->m_pGameObjects != nullptr) {
        CQDGameObject* l_pRegistered = nullptr;
        if (l_pServer->m_pGameObjects->GetGameObject(a_pArea->m_idSelf, l_pRegistered) == 0 &&
            l_pRegistered == a_pArea) {
            l_pServer->m_pGameObjects->Delete(a_pArea->m_idSelf, l_pRegistered);
        }
    }
    delete a_pArea;
}

inline void Log(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

// The module info's script labels, in the order the file holds them (read and written alike).
struct ModuleScriptField {
    int32_t m_nIndex;
    const char* m_pLabel;
};
inline constexpr ModuleScriptField kScriptFields[] = {
    {QD_MODULE_SCRIPT_HEARTBEAT, "Mod_OnHeartbeat"},
    {QD_MODULE_SCRIPT_USER_DEFINED, "Mod_OnUsrDefined"},
    {QD_MODULE_SCRIPT_CLIENT_ENTER, "Mod_OnClientEntr"},
    {QD_MODULE_SCRIPT_CLIENT_LEAVE, "Mod_OnClientLeav"},
    {QD_MODULE_SCRIPT_ACTIVATE_ITEM, "Mod_OnActvtItem"},
    {QD_MODULE_SCRIPT_ACQUIRE_ITEM, "Mod_OnAcquirItem"},
    {QD_MODULE_SCRIPT_UNACQUIRE_ITEM, "Mod_OnUnAqreItem"},
    {QD_MODULE_SCRIPT_MODULE_LOAD, "Mod_OnModLoad"},
    {QD_MODULE_SCRIPT_MODULE_START, "Mod_OnModStart"},
    {QD_MODULE_SCRIPT_PLAYER_DEATH, "Mod_OnPlrDeath"},
    {QD_MODULE_SCRIPT_PLAYER_DYING, "Mod_OnPlrDying"},
    {QD_MODULE_SCRIPT_RESPAWN_BUTTON, "Mod_OnSpawnBtnDn"},
    {QD_MODULE_SCRIPT_PLAYER_REST, "Mod_OnPlrRest"},
    {QD_MODULE_SCRIPT_PLAYER_LEVEL_UP, "Mod_OnPlrLvlUp"},
    {QD_MODULE_SCRIPT_CUTSCENE_ABORT, "Mod_OnCutsnAbort"},
    {QD_MODULE_SCRIPT_PLAYER_EQUIP_ITEM, "Mod_OnPlrEqItm"},
    {QD_MODULE_SCRIPT_PLAYER_UNEQUIP_ITEM, "Mod_OnPlrUnEqItm"},
    {QD_MODULE_SCRIPT_PLAYER_CHAT, "Mod_OnPlrChat"},
};

}  // namespace qdsmodule_internal
