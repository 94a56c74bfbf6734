// CServerTavApp: the game server as the rest of the program sees it. It implements the application
// interface (CTavApp) that the network layer calls, and the plain operations through which server
// code reaches the server's shared objects: the module, the game objects, the players, the
// network layer, the AI master, the clocks and the pending requests. The facade holds one pointer
// to CServerTavAppInternal, which holds all state, and forwards every call unchanged.
//
// The app manager (CQDAppManager) owns the one server application; server code finds it as
// g_pAppManager->GetServerApp(). Everything runs on the host's main thread.
//
// Start-up makes the server's own objects (factions, online services, campaign database, message
// object, AI master, script commands) and shut-down deletes them; the server calls them, the
// module and the game objects directly.
#pragma once

#include <cstdint>
#include <memory>

#include "gamerules/qdgameobject.h"
#include "net/tavapp.h"
#include "serverapp/qdsplayer.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CNetworkLayer;
class CServerTavApp;
class CQDGameObjectArray;
class CQDWorldTimer;
class CQDPlayOptions;
class CQDPlaceableWalkMeshCache;
class CServerAIMaster;
class CQDSFactionManager;
class CQDSMessage;
class CQDOnlineServices;
class CQDSScriptCommands;
class CQDCampaignDB;
class CQDSObject;
class CTavResMan;
class CTlkTable;
class CVirtualMachine;
class CQDRules;
struct CQDSCharacterChoiceRequest;

// One profiled connection's traffic.
struct CQDSTrafficRecord {
    int32_t m_nPlayerId = 0;
    CTavString m_sName;
    uint64_t m_nStart = 0;
    uint64_t m_nSent = 0;
    uint64_t m_nReceived = 0;
};

// CQDServerOptions is the play-options record of the game rules.
using CQDServerOptions = CQDPlayOptions;

// Server states.
constexpr uint16_t QD_SERVER_STATE_IDLE = 0;
constexpr uint16_t QD_SERVER_STATE_MODULE_LOADED = 1;
constexpr uint16_t QD_SERVER_STATE_MODULE_RUNNING = 2;

// Pause flags.
constexpr uint8_t QD_PAUSE_FIRST = 1;
constexpr uint8_t QD_PAUSE_SECOND = 2;

// The export target that means every player.
constexpr uint32_t QD_PLAYER_ID_ALL = 0x7f000000;

class CServerTavAppInternal {
public:
    static constexpr uint64_t kHeartbeatInterval = 10000000;
    static constexpr uint64_t kDefaultShutdownWarning = 180000000;
    static constexpr uint64_t kMaxShutdownWarning = 300000000;

    // a_bMultiplayer is the app manager's multiplayer flag when the server is made.
    explicit CServerTavAppInternal(CServerTavApp* a_pApp, bool a_bMultiplayer);
    ~CServerTavAppInternal();
    CServerTavAppInternal(const CServerTavAppInternal&) = delete;
    CServerTavAppInternal& operator=(const CServerTavAppInternal&) = delete;

    // ---- Start-up, frame, shut-down ----
    void Initialize();
    int MainLoop();
    void Uninitialize();
    // The resource manager's budget in bytes for "Max Memory Usage" (megabytes); 0, no limit, for
    // less than 16.
    static int64_t MemoryLimitFromSetting(int32_t a_nMegabytes);

    // ---- Settings and ban lists ----
    void OpenGamePort();
    void ReadServerOptions();
    void WriteServerOptionsReport();
    void ReloadBanListsIfChanged();
    void WriteBanLists();
    // The application-interface form: adds the text unless present; the file is not written.
    int AddAddressBan(int a_nKind, const CTavString& a_sAddress, int a_nFlag);
    // The administrator forms: add unless present, reload, write.
    void AddAddressBan(const CTavString& a_sAddress);
    void AddPlayerNameBan(const CTavString& a_sName);
    void RemoveAddressBan(const CTavString& a_sAddress);
    void RemovePlayerNameBan(const CTavString& a_sName);
    bool IsAddressBanned(const CTavString& a_sAddress) const;
    bool IsPlayerNameBanned(const CTavString& a_sName) const;
    // The rules' difficulty setting a_nIndex (0..6) for the options' difficulty; 0 without rules.
    int32_t GetDifficultyValue(int32_t a_nIndex) const;

    // ---- Application interface ----
    int HandleMessage(int32_t a_nSender, const uint8_t* a_pData, uint32_t a_nLength, int a_bRaw);
    void GetServerInfo(CNetworkServerDetails& r_details);
    CTavLocString GetModuleDescription();
    // The loaded module's name (language 0); empty without a module.
    CTavString GetCurrentModuleName() const;

    // ---- Lookups ----
    CQDGameObject* GetGameObject(uint32_t a_nId) const;
    CQDSCreature* GetCreatureById(uint32_t a_nId) const;
    CQDSItem* GetItemById(uint32_t a_nId) const;
    CQDSArea* GetAreaById(uint32_t a_nId) const;
    CQDSModule* GetModuleById(uint32_t a_nId) const;
    CQDSPlaceable* GetPlaceableById(uint32_t a_nId) const;
    CQDSDoor* GetDoorById(uint32_t a_nId) const;
    CQDSTrigger* GetTriggerById(uint32_t a_nId) const;
    CQDSEncounter* GetEncounterById(uint32_t a_nId) const;
    CQDSWaypoint* GetWaypointById(uint32_t a_nId) const;
    CQDSSound* GetSoundObjectById(uint32_t a_nId) const;
    CQDSStore* GetStoreById(uint32_t a_nId) const;
    CQDSAreaOfEffectObject* GetAreaOfEffectObjectById(uint32_t a_nId) const;
    CQDSModule* GetModule() const;
    CQDSPlayer* GetPlayerByObjectId(uint32_t a_nId) const;
    // Kind 1 the player list, 2 the administrator list, 0 the players first, then the
    // administrators.
    CQDSClient* GetClientObject(int32_t a_nPlayerId, int a_nKind) const;
    uint32_t GetFirstPlayerObjectId();
    uint32_t GetNextPlayerObjectId();
    // The setting "One Party Only"; off when the server has no settings record.
    bool IsOnePartyOnly() const;
    CTavString GetListedModuleName() const;
    uint32_t GetPlayerLanguage(int32_t a_nPlayerId) const;
    // -2 when no player controls the object (and for the invalid id).
    int32_t GetPlayerIdByObjectId(uint32_t a_nId) const;
    // The first player whose creature's name, as that player reads it, is the name; the invalid
    // object id when none.
    int32_t GetPlayerIdByCharacterName(const CTavString& a_sName) const;
    bool GetFactionOfObject(uint32_t a_nId, int32_t& r_nFaction) const;
    bool IsGameLoadPending() const;

    // ---- Players: admission, departure, updates ----
    // The network layer's report of an admitted (joined 1) or ended (0) connection.
    void AddPlayer(int32_t a_nPlayerId, int a_bJoined, int a_bSameProcess);
    // The departure clean-up of the player's creature.
    void RemovePlayerFromGame(CQDSPlayer* a_pPlayer);
    void MovePlayerToArea(CQDSPlayer* a_pPlayer);
    // Sends the player its object update when due (with a_bForce at once); a_nNow 0 with force
    // reads the clock.
    void SendPlayerUpdate(CQDSPlayer* a_pPlayer, int a_bForce, uint64_t a_nNow);
    // The frame's pass over the players' updates, begun at a_nNow: the players in list order, from
    // where the last pass stopped, until the updates sent have taken a_nBudget microseconds by
    // a_pClock (one is always sent). The players left are reached in the next frames, where those
    // updated now are not due yet, so that players who fell due together do not stay together.
    void UpdatePlayers(uint64_t a_nNow, uint64_t a_nBudget, uint64_t (*a_pClock)());
    // Removes "<c...>" and "</c...>" tokens; false and the text unchanged when there are none.
    static bool StripColourTokens(CTavString& r_sText);
    void CreateLostAndFoundFolder();
    // The player listing to every administrator.
    void SendPlayerListingToAdmins();
    // A script event of that type (object 0 = a_nObjectId) for the module, due at once, from the
    // caller; nothing without a module or AI master.
    void QueueModuleEvent(uint32_t a_nEventType, uint32_t a_nObjectId, uint32_t a_nCallerId);

    // ---- A player's character: choice, entry, placing, export (server/creature) ----
    // Turns the choice into the player's creature (unless it has one), checks it against the
    // server's limits and rules (not for game masters or their uploads), and lets the player in,
    // or first asks whether it plays its saved game's character (2.10). A refusal is sent (2.18)
    // and answers false; a rule violation is also logged. A game master's upload is taken only
    // from a game master; an upload's clean-up deletes only "TEMP:temp_char".
    bool HandleCharacterChoice(const CQDSCharacterChoiceRequest& a_choice);
    // A new character for the player's vault folder: no experience (9176), not invulnerable
    // (9177), one class at level 1 (9178), gold and items within its starting package (9175,
    // 9174), at most one worn item of the new characters' clothes (9174); then it is loaded and
    // written into the vault (9179 when that fails). 0 when accepted, 57921 when the file cannot
    // be stored or read.
    uint32_t CreateServerVaultCharacter(CQDSPlayer* a_pPlayer, const uint8_t* a_pData, uint32_t a_nLength);
    // The player enters: it is told it is loading (once); with a_bUseSavedCharacter the saved
    // game's character of its entry replaces its own, with a_bUseSavedLocation its own creature
    // takes the entry's place; otherwise a departed-player record of it is restored. The module
    // gets the enter event (14) and, for a dead creature, the death event (10); players who
    // follow the character list get the creature.
    void PlayerEnterModule(CQDSPlayer* a_pPlayer, bool a_bUseSavedCharacter, bool a_bUseSavedLocation);
    // The player's creature into its area: a restored or saved place, else the module's entry;
    // the creature leaves any area until the client confirms, and the player is sent the area.
    void PlacePlayerInArea(CQDSPlayer* a_pPlayer);
    // A vault character into the server vault (with a backup when the server keeps backups), an
    // upload to the player's client as a character file; a game master's file stays. Always 1.
    int ExportPlayerCharacter(CQDSClient* a_pClient);
    // The client's request for its character: an uploaded character comes back as a file (43.2);
    // a vault character is saved into the vault and the client told its file name (43.3). 1 when
    // the answer was sent.
    int DownloadCharacter(CQDSPlayer* a_pPlayer);

    // ---- Pause ----
    uint8_t GetPauseState() const;
    bool TestPauseFlags(uint8_t a_nMask) const { return (m_nPauseFlags & a_nMask) != 0; }
    void TogglePauseState(uint8_t a_nKind);
    void SetPauseState(uint8_t a_nKind, int a_bOn);
    // The clock whose time applies to the object.
    CQDWorldTimer* GetActiveTimer(uint32_t a_nObjectId) const;
    bool IsPauseExemptObject(uint32_t a_nObjectId) const;
    void AddPauseExemptObject(uint32_t a_nObjectId, uint8_t a_nKind);
    void RemovePauseExemptObject(uint32_t a_nObjectId, uint8_t a_nKind);
    // The list of the active pause kind; null when not paused.
    CTavArrayList<uint32_t>* GetPauseExemptList();

    // ---- Shut-down ----
    void ShutDownServer(int a_bWarn, int a_bKeepPlayers);
    // True once, when the armed countdown runs out.
    bool CheckShutdownCountdown(uint64_t a_nNow);

    // ---- The module: found, loaded a stage a frame, started, saved and unloaded (server/module) ----
    // An official module file ("QDMFILES:", qdm) or a module file ("MODULES:", mod) of that name.
    bool ModuleExists(const CTavString& a_sName);
    // Finds the source under "SAVES:" (a saved game, named "<folder>\<module>"), "QDMFILES:" or
    // "MODULES:" and opens it; only then unloads the running module and prepares the request, the
    // copy going under "CURRENTGAME:". A name that is not a plain file name, a missing or unreadable
    // source refuses the load with a log line and 45.1 to the asking player, and leaves the running
    // game as it was. True when the load was started.
    bool LoadModule(const CTavString& a_sName, int a_bSavedGame, CQDSPlayer* a_pPlayer);
    // One step of the pending load: the first copies the file and reads module.ifo, each further
    // one loads an area, the last completes the load; a failing stage ends the request.
    void LoadStep();
    // Ends the module: pauses lifted, the module object (its areas go with it) and the factions
    // made afresh, every player without a creature and told so, custom tokens, queued events and
    // the object table cleared, "CURRENTGAME:" removed.
    void UnloadModule();
    // Starts the loaded module (false unless it is loaded): the players with an accepted character
    // are moved into it; a single-player saved game lets its first player enter as the primary
    // player of the save, or asks for a character; carried players are announced.
    bool RunLoadedModule();
    // Ends the load request with the reason: the module is unloaded and the server is idle.
    void LoadModuleFailed(int32_t a_nReason);
    // The free space a save will need, from the size of the module's source file (twice a module
    // file, one and a half times a saved game; 50,000,000 when the file cannot be read).
    void SetRequiredSaveSpace(const CTavString& a_sNativePath, uint16_t a_nType);
    // Writes every player's character to "TEMP:pifo" for the next module; true when at least one
    // was written (nothing is written otherwise).
    bool SavePlayerList();
    // Switches to another module during play: the chapter reached is recorded and the players are
    // carried into the new module. False while another start is under way, when there was no one
    // to carry, or when the load could not start.
    bool StartNewModule(const CTavString& a_sName);
    // Records the module being left as reached when it is a chapter of an official campaign, loaded
    // from an official module file, and lies beyond the stored chapter; a key never goes back.
    static void WriteChapterProgress(const CQDSModule* a_pModule);
    // Starts a saved game (request kind 2), and one stage of it a frame (see gamesaves.h).
    void SaveGame(uint32_t a_nSlot, const CTavString& a_sName, const CTavString& a_sModuleName, CQDSPlayer* a_pPlayer,
                  int a_bAutomatic, const CTavString& a_sPreviousFolder);

    // ---- Online services and the master server ----
    void AnswerListingQuery(int a_nKey, qdv::online::KeyBuffer& r_buffer, int a_nIndex);
    void PollMasterServerLookup();
    void RunMasterServerCycle();
    // Points the master server at built-in address a_nAttempt (0 or 1; the language-128 one for a
    // talk table of that language) and asks for its status; false when the address is unusable.
    bool UseFallbackMasterServer(int32_t a_nAttempt);

    // ---- Listings and traffic ----
    CTavString GetPlayerListing();
    CTavString GetBanListing() const;
    CTavString GetPortalListing() const;
    void StartTrafficProfile(int32_t a_nPlayerId, const CTavString& a_sName);
    void EndTrafficProfile(int32_t a_nPlayerId);
    void AddBytesSent(int32_t a_nPlayerId, uint64_t a_nCount);
    void AddReceivedBytes(int32_t a_nPlayerId, uint64_t a_nCount);
    void WriteTrafficTotals();
    // The player list as the server knows it (for admission code and tests).
    void AddPlayerToList(CQDSPlayer* a_pPlayer) { m_lstPlayers.AddHead(a_pPlayer); }
    void AddAdminToList(CQDSClient* a_pClient) { m_lstAdmins.AddHead(a_pClient); }

    // Back pointer to the facade (for the online services and the network layer).
    CServerTavApp* m_pApp;

    // ---- Fields (in the order of the record) ----
    bool m_bMultiplayer;
    bool m_bInternetListing;
    CQDServerOptions* m_pServerOptions;
    uint16_t m_nServerState;
    CQDSScriptCommands* m_pScriptCommands;
    CQDSMessage* m_pMessage;
    int32_t m_nMasterServerLookup;
    bool m_bMasterServerLookupDone;
    // Which built-in master-server address is tried next: 0, 1 or 2.
    int32_t m_nMasterServerFallback = 0;
    CTavArrayList<int32_t> m_lstShutdownWaiters;
    uint64_t m_nShutdownCountdown;
    uint64_t m_nShutdownCountdownStart;
    uint64_t m_nShutdownWarningTime;
    bool m_bReloadModuleWhenEmpty;
    CTavString m_sLastModuleName;
    bool m_bLastModuleWasSavedGame;
    CNetworkLayer* m_pNetworkLayer;
    CServerAIMaster* m_pAIMaster;
    CQDWorldTimer* m_pWorldTimer;
    CQDWorldTimer* m_pFirstPauseTimer;
    CQDWorldTimer* m_pSecondPauseTimer;
    CQDSFactionManager* m_pFactionManager;
    CQDOnlineServices* m_pOnlineServices;
    CQDCampaignDB* m_pCampaignDatabase;
    CQDGameObjectArray* m_pGameObjects;
    uint32_t m_nModuleId;
    CTavLinkedList<CQDSPlayer> m_lstPlayers;
    // Where the next update pass begins in the player list.
    int32_t m_nUpdatePassStart = 0;
    CTavLinkedList<CQDSClient> m_lstAdmins;
    CQDPlaceableWalkMeshCache* m_pWalkmeshCache;
    int32_t m_nDebugMode;
    CTavArrayList<uint32_t> m_lstSecondPauseExempt;
    CTavArrayList<uint32_t> m_lstFirstPauseExempt;
    uint8_t m_nPauseFlags;
    bool m_bPlayerListCarried;
    bool m_bNewModuleRequested;
    CTavString m_sNewModuleName;
    bool m_bEndGameRequested;
    CTavString m_sEndGameMovie;
    bool m_bModuleStartInProgress;
    bool m_bAskForCharacterOnLoad;
    bool m_bSinglePlayerAutoSaveRequested;
    bool m_bAutoSaveDisabled;
    bool m_bCharacterExportRequested;
    uint32_t m_nCharacterExportTarget;
    bool m_bCharacterPromptRequested;
    uint64_t m_nSaveSpaceNeeded;
    uint64_t m_nHeartbeatRemaining;
    uint64_t m_nHeartbeatLastTime;
    CTavArrayList<int32_t> m_lstModuleInfoWaiters;
    CTavArrayList<CTavString> m_lstBannedAddresses;
    CTavArrayList<CTavString> m_lstBannedPlayerNames;
    uint16_t m_nBanFileHour;
    uint16_t m_nBanFileMinute;
    uint16_t m_nBanFileSecond;
    TavListPos m_pPlayerCursor;
    bool m_bPlayerCursorAtEnd;
    uint64_t m_nAutoSaveRemaining;
    uint32_t m_nAutoSaveTimer[2];
    CTavArrayList<CQDSTrafficRecord*> m_lstTrafficRecords;
    uint64_t m_nBytesSent;
    uint64_t m_nBytesReceived;
    uint64_t m_nServerStartTime;
    bool m_bTrafficProfiling;
    bool m_bHeartbeatLogging;
    bool m_bDeathLogging;

    // What the dedicated server creates for itself (the game client's belong to the client).
    CTavResMan* m_pOwnResMan;
    CTlkTable* m_pOwnTalkTable;
    CQDRules* m_pOwnRules;
    CVirtualMachine* m_pOwnVirtualMachine;
    // The world timer was updated in this frame; and the time since its previous update is game
    // time (it also ran in the frame before).
    bool m_bWorldTimerRan;
    bool m_bGameTimePassed;
    // The shut-down procedure is running (a departure inside it does not start it again).
    bool m_bShutDownRunning = false;
    // Cheats: set by the cheat message; lets players send game-master and debug commands.
    int32_t m_bCheatsEnabled = 0;
    // Debug switches of the cheat message: every saving throw reports its roll; every creature
    // reports its running speed now and then.
    int32_t m_bSavingThrowFeedback = 0;
    int32_t m_bRunningSpeedReport = 0;
    // Players waiting for the character list: answered once a module is loaded (each id once).
    CTavArrayList<int32_t> m_lstCharacterListWaiters;

    // The program's log: one line, flushed.
    void Log(const CTavString& a_sLine);
    CTavString TimeStamp();

private:
    // Deletes every owned object that is still there (pointers left null).
    void ReleaseOwnedObjects();
    // Takes the command object out of the virtual machine and deletes it.
    void ReleaseScriptCommands();
    // Takes the entry out of the player list (the script walk moves past it first); not deleted.
    void UnlinkPlayer(TavListPos a_pPos);
    // Disconnects every client of the list with the text (the departure removes the entry), each
    // id at most once, skipping the awaited players when a_bSkipAwaited.
    template <class T>
    void DisconnectAll(CTavLinkedList<T>& r_list, int32_t a_nTextId, bool a_bSkipAwaited);
    bool IsDedicatedServer() const;
    void RunAutoSave();
    void SaveAutomatically();
    void ReadBanSection(const char* a_pSection, CTavArrayList<CTavString>& r_list);
    void StoreBanFileTime();
    // Reads a key of [a_pSection] of ".\qdvplayer.ini"; false when missing or empty.
    bool ReadKey(const char* a_pSection, const char* a_pKey, CTavString& r_sValue);
    void WriteKey(const char* a_pSection, const char* a_pKey, const CTavString& a_sValue);
};

class CServerTavApp : public CTavApp {
public:
    // Takes the app manager's multiplayer flag (false without an app manager).
    CServerTavApp();
    ~CServerTavApp() override;
    CServerTavApp(const CServerTavApp&) = delete;
    CServerTavApp& operator=(const CServerTavApp&) = delete;

    CServerTavAppInternal* GetInternal() const { return m_pInternal; }

    // ---- Application interface ----
    bool IsMultiplayer() override;
    bool SendsBySocket() override;
    void HandFrameToPeer(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength) override;
    int HandleMessage(int32_t a_nSender, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw) override;
    uint32_t GetProcessStamp() override;
    uint32_t GetConnectionTimeout() override;
    uint32_t GetBuildNumber() override;
    bool IsNetworkUseEnabled() override;
    bool IsClientProgram() override;
    // ---- new game: hosting ----
    // The game client of this process, come over the network to the game it hosts: a local
    // address on the port its own network layer holds.
    bool IsInProcessClient(int a_nKind, uint32_t a_nAddress, uint16_t a_nPort) override;
    // ---- end new game: hosting ----
    void AddPlayer(int32_t a_nPlayerId, int a_bJoining, int a_bSameProcess) override;
    bool IsAddressBanned(const CTavString& a_sAddress) override;
    bool IsPlayerNameBanned(const CTavString& a_sName) override;
    void AddAddressBan(int a_nKind, const CTavString& a_sAddress, int a_nFlag) override;
    float GetFrameRate() override;
    bool IsGameLoadPending() override;
    CNetworkLayer* GetNetworkLayer() override;
    void GetServerInfo(CNetworkServerDetails& r_details) override;
    CQDOnlineServices* GetOnlineServices() override;
    CQDPlayOptions* GetServerOptions() override;
    CTavLocString GetModuleDescription() override;
    void AnswerListingQuery(int a_nKey, qdv::online::KeyBuffer& r_buffer, int a_nIndex) override;

    // ---- Start-up, frame, shut-down ----
    void Initialize();
    int MainLoop();
    void Uninitialize();

    // ---- Owned objects ----
    CQDGameObjectArray* GetObjectArray() const;
    CServerAIMaster* GetServerAIMaster() const;
    CTavLinkedList<CQDSPlayer>& GetPlayerList() const;
    CQDSMessage* GetQDSMessage() const;
    CTavLinkedList<CQDSClient>& GetAdminList() const;
    CQDPlaceableWalkMeshCache* GetWalkmeshAppearanceCache() const;
    CQDCampaignDB* GetCampaignDatabase() const;
    CQDSFactionManager* GetFactionManager() const;
    CQDWorldTimer* GetWorldTimer() const;
    CQDWorldTimer* GetFirstPauseTimer() const;
    CQDWorldTimer* GetSecondPauseTimer() const;
    CQDWorldTimer* GetActiveTimer(uint32_t a_nObjectId) const;

    // ---- Game objects (null when absent or of another kind) ----
    CQDGameObject* GetGameObject(uint32_t a_nId) const;
    CQDSCreature* GetCreatureById(uint32_t a_nId) const;
    CQDSItem* GetItemById(uint32_t a_nId) const;
    CQDSArea* GetAreaById(uint32_t a_nId) const;
    CQDSModule* GetModuleById(uint32_t a_nId) const;
    CQDSPlaceable* GetPlaceableById(uint32_t a_nId) const;
    CQDSDoor* GetDoorById(uint32_t a_nId) const;
    CQDSTrigger* GetTriggerById(uint32_t a_nId) const;
    CQDSEncounter* GetEncounterById(uint32_t a_nId) const;
    CQDSWaypoint* GetWaypointById(uint32_t a_nId) const;
    CQDSSound* GetSoundObjectById(uint32_t a_nId) const;
    CQDSStore* GetStoreById(uint32_t a_nId) const;
    CQDSAreaOfEffectObject* GetAreaOfEffectObjectById(uint32_t a_nId) const;
    CQDSModule* GetModule() const;
    uint32_t GetModuleId() const;
    // The loaded module's name (language 0); empty without a module.
    CTavString GetCurrentModuleName() const;
    int32_t GetModuleLanguage() const { return 0; }
    CTavString GetListedModuleName() const;

    // ---- Players ----
    CQDSPlayer* GetPlayerByObjectId(uint32_t a_nId) const;
    bool GetIsControlledByPlayer(uint32_t a_nId) const;
    CQDSClient* GetClientObject(int32_t a_nPlayerId, int a_nKind) const;
    uint32_t GetFirstPlayerObjectId();
    uint32_t GetNextPlayerObjectId();
    int32_t GetPlayerIdByObjectId(uint32_t a_nId) const;
    uint32_t GetPlayerLanguage(int32_t a_nPlayerId) const;
    int32_t GetPlayerIdByCharacterName(const CTavString& a_sName) const;
    bool GetFactionOfObject(uint32_t a_nId, int32_t& r_nFaction) const;
    void MovePlayerToArea(CQDSPlayer* a_pPlayer);
    bool StripColourTokens(CTavString& r_sText);
    void AddBytesSent(int32_t a_nPlayerId, uint64_t a_nCount);
    CTavString GetPlayerListing() const;
    CTavString GetBanListing() const;
    CTavString GetPortalListing() const;

    // ---- Pause ----
    void TogglePauseState(uint8_t a_nKind);
    void SetPauseState(uint8_t a_nKind, int a_bOn);
    void AddPauseExemptObject(uint32_t a_nObjectId, uint8_t a_nKind);
    void RemovePauseExemptObject(uint32_t a_nObjectId, uint8_t a_nKind);
    bool IsPauseExemptObject(uint32_t a_nObjectId) const;
    CTavArrayList<uint32_t>* GetPauseExemptList() const;

    // ---- State and flags ----
    uint16_t GetServerState() const;
    int32_t GetDebugMode() const;
    void SetDebugMode(int32_t a_nMode);
    bool GetInternetListing() const;
    bool GetDeathLogging() const;
    bool GetReloadModuleWhenEmpty() const;
    void SetReloadModuleWhenEmpty(bool a_bReload);
    uint8_t GetPauseState() const;
    bool TestPauseFlags(uint8_t a_nMask) const;

    // ---- Requests carried out by the next frame ----
    void SetNewModuleRequested(bool a_bRequested);
    void SetNewModuleName(const CTavString& a_sName);
    void SetEndGameRequested(bool a_bRequested);
    void SetEndGameMovie(const CTavString& a_sMovie);
    bool GetCharacterExportRequested() const;
    void SetCharacterExportRequested(bool a_bRequested);
    void SetCharacterExportTarget(uint32_t a_nPlayerId);
    bool GetModuleStartInProgress() const;
    void SetModuleStartInProgress(bool a_bInProgress);
    void SetAskForCharacterOnLoad(bool a_bAsk);
    void SetSinglePlayerAutoSaveRequested(bool a_bRequested);

    // ---- Ban lists ----
    void AddAddressBan(const CTavString& a_sAddress);
    void AddPlayerNameBan(const CTavString& a_sName);
    void RemoveAddressBan(const CTavString& a_sAddress);
    void RemovePlayerNameBan(const CTavString& a_sName);
    int32_t GetDifficultyValue(int32_t a_nIndex) const;

    // ---- Modules, saves and the end of the server ----
    bool LoadModule(const CTavString& a_sName, int a_bSavedGame, CQDSPlayer* a_pPlayer);
    // True when the save was started (it runs one stage a frame).
    bool SaveGame(uint32_t a_nSlot, const CTavString& a_sName, const CTavString& a_sModuleName, CQDSPlayer* a_pPlayer,
                  int a_bAutomatic, const CTavString& a_sPreviousFolder);
    void ShutDownServer(int a_bWarn, int a_bKeepPlayers);

    // Adds the id to the module-information wait list unless it is there.
    void AddModuleInfoWaiter(int32_t a_nPlayerId);

    // ---- Cheats: while set, any player's game-master and debug commands are obeyed ----
    int32_t GetCheatsEnabled() const { return m_pInternal->m_bCheatsEnabled; }
    void SetCheatsEnabled(int32_t a_bEnabled) { m_pInternal->m_bCheatsEnabled = a_bEnabled != 0 ? 1 : 0; }

private:
    CServerTavAppInternal* m_pInternal;
};
