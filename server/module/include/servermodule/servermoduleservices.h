// CServerModuleServices: the server application's services table with the module's entries
// filled in: the module's turn in the AI update and its events, the module-name test, starting a
// load and its steps (one stage of the module a frame), and the module's name and description.
// A program installs it (SetServerAppServices) before it creates the server.
#pragma once

#include <string>

#include "serverobject/serverobjectservices.h"

class CServerModuleServices : public CServerObjectServices {
public:
    // The server's message writer (the module's load progress and time messages go out through it).
    CQDSMessage* CreateMessage() override;
    void DeleteMessage(CQDSMessage* a_pMessage) override;

    void UpdateModule(CQDGameObject* a_pModule) override;
    bool HandleModuleEvent(CQDGameObject* a_pModule, uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData,
                           uint32_t a_nDay, uint32_t a_nTimeOfDay) override;

    // An official module file ("QDMFILES:", qdm) or a module file ("MODULES:", mod) of that name.
    bool ModuleExists(CServerTavAppInternal* a_pServer, const CTavString& a_sName) override;
    // Unloads the running module and prepares the request: the source found under "SAVES:" (a
    // saved game), "QDMFILES:" or "MODULES:", its copy under "CURRENTGAME:". Nothing is started
    // when the name is not a plain file name or no source exists. True when the load was started.
    bool LoadModule(CServerTavAppInternal* a_pServer, const CTavString& a_sName, int a_bSavedGame,
                    CQDSPlayer* a_pPlayer) override;
    // Writes every player's character to "TEMP:pifo" for the next module; the number written
    // (nothing is written when there is none).
    int SaveCarriedPlayerList(CServerTavAppInternal* a_pServer) override;
    // The first step copies the file and reads module.ifo, each further step loads one area, the
    // last completes the load; a failing stage ends the request with its reason.
    void LoadStep(CServerTavAppInternal* a_pServer) override;
    CTavString GetModuleName(CServerTavAppInternal* a_pServer) override;
    // The chapter progress of the module being left (official campaign chapters only).
    void WriteChapterProgress(CServerTavAppInternal* a_pServer) override;
    // Saved games: a save started and its stages (see gamesaves.h).
    void SaveGame(CServerTavAppInternal* a_pServer, uint32_t a_nSlot, const CTavString& a_sName,
                  const CTavString& a_sModuleName, CQDSPlayer* a_pPlayer, int a_bAutomatic,
                  const CTavString& a_sPreviousFolder) override;
    void SaveStep(CServerTavAppInternal* a_pServer) override;
    CTavLocString GetModuleDescription(CServerTavAppInternal* a_pServer) override;

    // The module's areas: a player arriving in or leaving an area counts in or out there (waking or
    // putting its objects to sleep), and a transition shows the target area's loading picture.
    void AdjustAreaPlayerCount(CQDGameObject* a_pArea, int a_nDelta) override;
    // A script event for the module (object 0 the object) from the caller, without delay.
    void QueueModuleEvent(uint32_t a_nEventType, uint32_t a_nObjectId, uint32_t a_nCallerId) override;
    int32_t GetLoadingPicture(CQDGameObject* a_pArea) override;

    // Ends the module: pauses lifted, the module object (its areas go with it) and the factions
    // made afresh, every player without a creature and told so (3.8, 5.2 with no object, its
    // update), custom tokens, queued events and the object table cleared, "CURRENTGAME:" removed.
    static void UnloadModule(CServerTavAppInternal* a_pServer);
    // Starts the loaded module (false unless it is loaded): the players with an accepted
    // character are moved into it; a single-player saved game lets its first player enter as the
    // primary player of the save, or asks for a character; carried players are announced (3.12).
    static bool RunLoadedModule(CServerTavAppInternal* a_pServer);
    // Ends the request with the reason: the module is unloaded and the server is idle.
    static void LoadModuleFailed(CServerTavAppInternal* a_pServer, int32_t a_nReason);
    // The free space a save will need, from the size of the module's source file (twice a module
    // file, one and a half times a saved game; 50,000,000 when the file cannot be read).
    static void SetRequiredSaveSpace(CServerTavAppInternal* a_pServer, const std::string& a_sNativePath,
                                     uint16_t a_nType);
};
