// CServerAppServices: what the server application asks of the subsystems above it (the AI master,
// the module, the players, the save games, the server messages, the online services, the script
// commands and the campaign database). Those live in libraries that link this one, so the server
// reaches them through this table: each library that provides a subsystem overrides the entries of
// its subsystem in a table of its own and installs it with SetServerAppServices before the server
// is created.
//
// The bodies here are the least a server needs while a subsystem is missing: objects are not
// created, requests find nothing to do, questions answer "no". Owned objects are deleted through the
// matching Delete entry, because this library only knows their names.
#pragma once

#include <cstdint>

#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CServerTavAppInternal;
class CServerTavApp;
class CServerAIMaster;
class CQDSFactionManager;
class CQDSMessage;
class CQDOnlineServices;
class CQDSScriptCommands;
class CQDSCampaignDatabase;
class CQDSPlayer;
class CQDSClient;
class CScriptCommandInterface;
class CQDFeedbackMessage;

class CServerAppServices {
public:
    virtual ~CServerAppServices() = default;

    // ---- Owned objects of the internal object (created by start-up, deleted by shut-down) ----
    virtual CQDSFactionManager* CreateFactionManager() { return nullptr; }
    virtual void DeleteFactionManager(CQDSFactionManager* /*a_pManager*/) {}
    virtual CQDOnlineServices* CreateOnlineServices(CServerTavApp* /*a_pApp*/) { return nullptr; }
    virtual void DeleteOnlineServices(CQDOnlineServices* /*a_pServices*/) {}
    virtual CQDSCampaignDatabase* CreateCampaignDatabase() { return nullptr; }
    virtual void DeleteCampaignDatabase(CQDSCampaignDatabase* /*a_pDatabase*/) {}
    virtual CQDSMessage* CreateMessage() { return nullptr; }
    virtual void DeleteMessage(CQDSMessage* /*a_pMessage*/) {}
    virtual CServerAIMaster* CreateAIMaster(CServerTavAppInternal* /*a_pOwner*/) { return nullptr; }
    virtual void DeleteAIMaster(CServerAIMaster* /*a_pMaster*/) {}
    // The script command object; the server registers it with the virtual machine.
    virtual CQDSScriptCommands* CreateScriptCommands() { return nullptr; }
    virtual void DeleteScriptCommands(CQDSScriptCommands* /*a_pCommands*/) {}
    // The virtual machine's view of the command object (its command implementer); null when none.
    virtual CScriptCommandInterface* GetCommandImplementer(CQDSScriptCommands* /*a_pCommands*/) { return nullptr; }

    // ---- Players ----
    // Per-player update of the server frame.
    virtual void UpdatePlayer(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* /*a_pPlayer*/, uint64_t /*a_nNow*/,
                              int /*a_bForce*/)
    {
    }
    // Admission and removal of a player the network layer reports.
    virtual void AddPlayer(CServerTavAppInternal* /*a_pServer*/, int32_t /*a_nPlayerId*/, int /*a_bJoining*/,
                           int /*a_bSameProcess*/)
    {
    }

    // ---- Server messages ----
    virtual void HandleClientMessage(CServerTavAppInternal* /*a_pServer*/, int32_t /*a_nPlayerId*/,
                                     const uint8_t* /*a_pData*/, uint32_t /*a_nLength*/)
    {
    }
    virtual void HandleAdminMessage(CServerTavAppInternal* /*a_pServer*/, int32_t /*a_nPlayerId*/,
                                    const uint8_t* /*a_pData*/, uint32_t /*a_nLength*/)
    {
    }
    // 3.11 to every player: the server switches modules.
    virtual void SendModuleChange(CServerTavAppInternal* /*a_pServer*/) {}
    // 3.14 with the movie name to a player.
    virtual void SendEndGame(CServerTavAppInternal* /*a_pServer*/, int32_t /*a_nPlayerId*/,
                             const CTavString& /*a_sMovie*/)
    {
    }
    // 2.16 to a player.
    virtual void SendCharacterPrompt(CServerTavAppInternal* /*a_pServer*/, int32_t /*a_nPlayerId*/) {}
    // A feedback message (major 18) with that number to a player; the record stays the caller's.
    virtual void SendFeedbackMessage(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* /*a_pPlayer*/,
                                     uint16_t /*a_nNumber*/, CQDFeedbackMessage* /*a_pRecord*/)
    {
    }
    // 5.5 to a player: floating text (a talk-table string reference) over an object.
    virtual void SendFloatingStrRef(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* /*a_pPlayer*/,
                                    uint32_t /*a_oidObject*/, uint32_t /*a_nStrRef*/)
    {
    }

    // ---- AI master ----
    virtual void UpdateAIMaster(CServerTavAppInternal* /*a_pServer*/) {}

    // ---- Modules, saves, characters ----
    // Whether a module of that name can be loaded.
    virtual bool ModuleExists(CServerTavAppInternal* /*a_pServer*/, const CTavString& /*a_sName*/) { return false; }
    // Writes the campaign chapter progress of the current module.
    virtual void WriteChapterProgress(CServerTavAppInternal* /*a_pServer*/) {}
    // Writes the carried player list for the next module; the number of players written.
    virtual int SaveCarriedPlayerList(CServerTavAppInternal* /*a_pServer*/) { return 0; }
    virtual void LoadModule(CServerTavAppInternal* /*a_pServer*/, const CTavString& /*a_sName*/, int /*a_bSavedGame*/,
                            CQDSPlayer* /*a_pPlayer*/)
    {
    }
    // One step of a pending load (request kind 1 or 3) or save (kind 2).
    virtual void LoadStep(CServerTavAppInternal* /*a_pServer*/) {}
    virtual void SaveStep(CServerTavAppInternal* /*a_pServer*/) {}
    virtual void SaveGame(CServerTavAppInternal* /*a_pServer*/, uint32_t /*a_nSlot*/, const CTavString& /*a_sName*/,
                          const CTavString& /*a_sModuleName*/, CQDSPlayer* /*a_pPlayer*/, int /*a_bAutomatic*/,
                          const CTavString& /*a_sPreviousFolder*/)
    {
    }
    // The loaded module's name (Mod_Name, language 0); empty without a module.
    virtual CTavString GetModuleName(CServerTavAppInternal* /*a_pServer*/) { return CTavString(); }
    // The loaded module's Mod_Description; an empty localized text without a module.
    virtual CTavLocString GetModuleDescription(CServerTavAppInternal* /*a_pServer*/) { return CTavLocString(); }
    virtual void ExportPlayerCharacter(CServerTavAppInternal* /*a_pServer*/, CQDSClient* /*a_pClient*/) {}

    // ---- Shut-down countdown ----
    // True when the armed countdown has run out at that time.
    virtual bool CheckShutdownCountdown(CServerTavAppInternal* /*a_pServer*/, uint64_t /*a_nNow*/) { return false; }
    virtual void ShutDownServer(CServerTavAppInternal* /*a_pServer*/, int /*a_bWarn*/, int /*a_bKeepPlayers*/) {}

    // ---- Master server and online services ----
    virtual void PollMasterServerLookup(CServerTavAppInternal* /*a_pServer*/) {}
    virtual void RunMasterServerCycle(CServerTavAppInternal* /*a_pServer*/) {}
    virtual bool HandleDatagram(CQDOnlineServices* /*a_pServices*/, const uint8_t* /*a_pData*/,
                                uint32_t /*a_nLength*/)
    {
        return false;
    }
    virtual bool HandleReportingQuery(CQDOnlineServices* /*a_pServices*/, int32_t /*a_nAddressId*/,
                                      const uint8_t* /*a_pData*/, uint32_t /*a_nLength*/)
    {
        return false;
    }
    virtual void SetRegion(CQDOnlineServices* /*a_pServices*/, int32_t /*a_nLanguage*/) {}
    // The master server's host name; empty when the services know none.
    virtual CTavString GetMasterServerHost(CQDOnlineServices* /*a_pServices*/) { return CTavString(); }
    virtual void EndMasterServerConnection(CQDOnlineServices* /*a_pServices*/) {}
    // Loads the services' game rooms (for the options report).
    virtual void LoadGameRooms(CQDOnlineServices* /*a_pServices*/) {}
};

// The table in use; a table of least bodies until one is installed. Not owned; null restores the
// least bodies.
CServerAppServices& GetServerAppServices();
void SetServerAppServices(CServerAppServices* a_pServices);
