// CQDSModule: the server's module, the one object that stands for the loaded adventure. It holds
// the settings of module.ifo, owns its areas (by id), its lists of expansions, cut scenes, saved
// players and departed-player records, the module scripts and their event context, its local
// variables, the tag table and the creatures that stand in no area.
//
// The module is loaded in three stages, one per server frame: LoadModule reads module.ifo,
// LoadNextArea creates one area per call, CompleteLoad finishes. Each answers a result code
// (QD_MODULE_LOAD_*); a non-zero one stops the load.
#pragma once

#include <cstdint>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "servermodule/qdstagtable.h"
#include "servermodule/resifo.h"
#include "serverobject/qdsvartable.h"
#include "tavbase/res.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDSArea;
class CQDSPathfindInfo;
class CQDSPlayerTurd;
class CQDSPlayer;
class CScriptSituation;
class CTavArchiveWriter;
struct CQDSCharacterChoice;
struct CResGFFStructRef;

// Results of the load stages.
enum : int32_t {
    QD_MODULE_LOAD_OK = 0,
    QD_MODULE_LOAD_NO_INFO = 1,
    QD_MODULE_LOAD_NO_HAK = 2,
    QD_MODULE_LOAD_NO_MEMORY = 3,
    QD_MODULE_LOAD_AREA_FAILED = 4,
    QD_MODULE_LOAD_TOO_NEW = 6,
    QD_MODULE_LOAD_NO_EXPANSION1 = 7,  // 8 to 12: the expansions of mask bits 2, 4, 8, 16, 32
    QD_MODULE_LOAD_NO_TALK_TABLE = 13,
};

// Indexes of the module scripts (m_sScripts).
enum : int32_t {
    QD_MODULE_SCRIPT_HEARTBEAT = 0,
    QD_MODULE_SCRIPT_USER_DEFINED = 1,
    QD_MODULE_SCRIPT_MODULE_LOAD = 2,
    QD_MODULE_SCRIPT_MODULE_START = 3,
    QD_MODULE_SCRIPT_CLIENT_ENTER = 4,
    QD_MODULE_SCRIPT_CLIENT_LEAVE = 5,
    QD_MODULE_SCRIPT_ACTIVATE_ITEM = 6,
    QD_MODULE_SCRIPT_ACQUIRE_ITEM = 7,
    QD_MODULE_SCRIPT_UNACQUIRE_ITEM = 8,
    QD_MODULE_SCRIPT_PLAYER_DEATH = 9,
    QD_MODULE_SCRIPT_PLAYER_DYING = 10,
    QD_MODULE_SCRIPT_RESPAWN_BUTTON = 11,
    QD_MODULE_SCRIPT_PLAYER_REST = 12,
    QD_MODULE_SCRIPT_PLAYER_LEVEL_UP = 13,
    QD_MODULE_SCRIPT_CUTSCENE_ABORT = 14,
    QD_MODULE_SCRIPT_PLAYER_EQUIP_ITEM = 15,
    QD_MODULE_SCRIPT_PLAYER_UNEQUIP_ITEM = 16,
    QD_MODULE_SCRIPT_PLAYER_CHAT = 17,
    QD_MODULE_SCRIPT_COUNT = 18,
};

// Day phases (m_nDayPhase); 0 before the first computation.
enum : uint8_t {
    QD_DAY_PHASE_DAY = 1,
    QD_DAY_PHASE_NIGHT = 2,
    QD_DAY_PHASE_DAWN = 3,
    QD_DAY_PHASE_DUSK = 4,
};

struct CQDSModuleExpansion {
    CTavLocString m_sName;
    int32_t m_nId = 0;
};

struct CQDSModuleCutScene {
    CResRef m_cName;
    uint32_t m_nId = 0;
};

struct CQDSModuleSavedPlayer {
    CTavString m_sCommunityName;
    CTavLocString m_sFirstName;
    CTavLocString m_sLastName;
    uint8_t m_bIsPrimaryPlayer = 0;
};

struct CQDSModuleId {
    uint8_t m_aId[32] = {};
    int32_t m_nCreatorId = 0;
    uint32_t m_nVersion = 0;
};

// One journal note of the list that everybody in the module shares.
struct CQDSJournalNote {
    CTavString m_sName;
    CTavString m_sText;
    // World calendar day and time of day (milliseconds) when it was added.
    uint32_t m_nDay = 0;
    uint32_t m_nTime = 0;
    uint32_t m_nSpare = 0;
    // Unique among the notes of the same kind.
    uint32_t m_nId = 0;
    // 0 for notes that players add; non-zero for the other kind.
    uint32_t m_nKind = 0;
    // The name of the player who added it; empty for a note no player added, which only a game
    // master may remove.
    CTavString m_sOwner;
};

struct CQDSModuleEntryLocation {
    CResRef m_cArea;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    float m_fDirX = 0.0f;
    float m_fDirY = 0.0f;
};

class CQDSModule : public CResHelper<CResIFO, TAV_RESTYPE_IFO>, public CQDGameObject {
public:
    // Registers "CURRENTGAME:" plus the name as the module's archive, binds the module info and
    // adds the module to the server's object array. A non-zero request flag asks for the module
    // info to be read in the background.
    CQDSModule(const CTavString& a_sModuleName, int32_t a_bRequest);
    ~CQDSModule() override;

    CQDSModule* AsServerModule() override { return this; }

    // ---- Loading (module.ifo and the areas) ----
    int32_t LoadModule(const CTavString& a_sModuleName);
    int32_t LoadNextArea(int32_t a_nIndex, int32_t a_nTotal);
    int32_t CompleteLoad();
    void LoadLimboCreatures(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int32_t a_bSavedGame);
    void LoadTURDList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Explored-map storage for every module area, for each player-controlled creature standing in
    // a loaded area.
    void PrepareExploredMaps();

    // ---- Factions and departed players in a save ----
    // "FactionList" and "RepList" of the server's faction manager into the structure; 0 without one.
    int32_t SaveRepute(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // "Mod_TURDList": every record, newest first.
    void SaveTURDList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // A record replaces the one of the same account and character and stands at the head.
    void AddTURD(CQDSPlayerTurd* a_pTurd);
    // The record of the player's account and character. The account must be one the server
    // verified (or the player runs in the server's own process): a name a client merely
    // claims never finds anyone's record.
    CQDSPlayerTurd* FindTURDForPlayer(CQDSPlayer* a_pPlayer);
    // Takes that record out of the list and deletes it.
    void RemoveTURDForPlayer(CQDSPlayer* a_pPlayer);

    // ---- Saved players (a saved game's player list and the player files beside its archive) ----
    // Writes "Mod_PlayerList" (SavePlayerList) and "Mod_TURDList" into the module info and adds
    // it to the archive as "Module"; 1, or 0 when the archive refused it. The GFF stays the
    // caller's. a_pPlayerIds: the player creatures the areas met while they were saved.
    int32_t SavePlayersAndTURDs(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, CTavArchiveWriter* a_pWriter,
                                const CTavString& a_sSaveFolder, CTavArrayList<uint32_t>* a_pPlayerIds);
    // The entries of the players in the game and of those in the loaded save who are gone, or,
    // in a multiplayer game that keeps no characters in saves, a departed-player record for each
    // player. 1, or 0 when the earlier list could not be read (the save goes on).
    int32_t SavePlayerList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, CTavArchiveWriter* a_pWriter,
                           const CTavString& a_sSaveFolder, CTavArrayList<uint32_t>* a_pPlayerIds);
    // The saved-player entry of the player's character; -1 when none. In a multiplayer game a
    // name the server did not verify finds nothing.
    int32_t FindPlayerListIndex(CQDSPlayer* a_pPlayer);
    // The first entry marked primary; -1 when none.
    int32_t GetPrimaryPlayerIndex() const;
    // The saved characters the player may take (all of them in a single-player game, the
    // player's own otherwise), one per first and last name.
    void AddSavedCharacterChoices(CQDSPlayer* a_pPlayer, std::vector<CQDSCharacterChoice>& r_lstChoices);

    // ---- Saving the game (one stage a server frame, run by the save driver) ----
    // Opens the saved-game archive (written into a temporary file beside it; the save's name
    // takes its place only when FinishSave succeeds) and writes the header, the module info's
    // fields and "Repute". The archive reserves exactly the entries the save writes: "Repute",
    // one instance file per area, the module's copied resources and "Module". 1 started; 0 when
    // it failed (logged; nothing is left behind and an earlier save of that name is untouched).
    int32_t BeginSave(const CTavString& a_sSaveFolder, const CTavString& a_sArchive);
    // The instance file of the area at the save driver's progress index; 1 written, 0 when no save
    // is open or the area could not be written (the save is then abandoned).
    int32_t SaveNextArea();
    // The copied resources, the players and "Module", then the archive takes the save's name;
    // 1 done, 0 when no save is open or anything failed (the save is then abandoned).
    int32_t FinishSave(const CTavString& a_sSaveFolder);
    // The module info's fields but the two player lists; 0 when a write failed.
    int32_t SaveModuleInfo(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // "Repute" (FAC), built in memory; 0 when it could not be written or added.
    int32_t SaveFactions(CTavArchiveWriter* a_pWriter);
    // Every resource of the type in the module's own archive; 0 when one could not be had or added.
    int32_t CopyModuleResources(CTavArchiveWriter* a_pWriter, const char* a_pFileType, uint16_t a_nType,
                                int32_t a_bGFF);
    // The number of resources the copy would add (none for an official module file).
    int32_t CountModuleResources();
    int32_t SaveLimboCreatures(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Drops everything an open save holds; the archive's temporary file is removed.
    void AbandonSave(const char* a_pWhat);

    // ---- Areas ----
    CQDSArea* GetArea(uint32_t a_oidArea) const;
    CQDSArea* GetAreaByResRef(const CResRef& a_cResRef) const;
    CQDSArea* GetAreaByTag(const CTavString& a_sTag) const;

    // ---- Path planning (a creature's walk within an area and over several areas) ----
    // Answers: 1 still searching (ask again on a later frame), 2 the request's final waypoints
    // hold the path, 3 failed.
    int PlotPath(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget);
    int PlotPathThroughAreas(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget);
    // 1 when a chain of transitions (at most 10 areas) leads from the start area to the goal
    // area; the request then holds the route and its first leg.
    int PlotAreaRoute(CQDSPathfindInfo* a_pRequest);
    int SearchAreaRoute(int32_t a_nDepth, int32_t a_nLimit, CQDSPathfindInfo* a_pRequest);
    // Makes the request's leg the walk to the route's first transition.
    void SetUpFirstLeg(CQDSPathfindInfo* a_pRequest);
    int PlotPathInArea(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget);

    // ---- Creatures in no area ----
    int32_t AddObjectToLimbo(uint32_t a_oidObject);
    void RemoveObjectFromLimbo(uint32_t a_oidObject);
    int32_t IsObjectInLimbo(uint32_t a_oidObject) const;

    // Index 0 to 17; other indexes are ignored.
    void SetScriptName(int32_t a_nIndex, const CTavString& a_sName);
    // Levels 0 to 3; other values are ignored.
    void SetPathSearchLevel(uint8_t a_nLevel);
    // 1 to 3 for the official campaign's module files (base campaign, first and second
    // expansion), 0 for every other module.
    uint8_t GetCampaignId() const;
    CTavString GetQDMResName() const { return m_sQDMResName; }
    // A copy: the chat script may replace the line while the caller still holds the text.
    CTavString GetLastChatText() const { return m_sChatMessage; }

    // ---- Objects by tag (the table holds ids only) ----
    int AddObjectToTagTable(const CTavString& a_sTag, uint32_t a_oidObject)
    {
        return m_aTagTable.AddObjectToTagTable(a_sTag, a_oidObject);
    }
    int RemoveObjectFromTagTable(const CTavString& a_sTag, uint32_t a_oidObject)
    {
        return m_aTagTable.RemoveObjectFromTagTable(a_sTag, a_oidObject);
    }
    uint32_t FindObjectByTag(const CTavString& a_sTag, int32_t a_nNth) const
    {
        return m_aTagTable.FindObjectByTag(a_sTag, a_nNth);
    }
    // Types are those of the running server's object array.
    uint32_t FindObjectByTagAndType(const CTavString& a_sTag, uint8_t a_nObjectType, int32_t a_nNth) const;
    uint32_t FindWaypointByTag(const CTavString& a_sTag) const;

    // ---- Module data for players: the module description and the journal notes ----
    // A joining client's description counts the hak packs in one byte: a module that lists more
    // is refused at load.
    static constexpr int32_t kMaxHakPacks = 255;
    // What one player may keep in the shared journal notes.
    static constexpr int32_t kMaxJournalNotesPerPlayer = 64;
    static constexpr int32_t kMaxJournalNoteNameLength = 128;
    static constexpr int32_t kMaxJournalNoteTextLength = 4096;
    // Writes the module description for the player into the server's open message. 1, or 0
    // (nothing written) without a message object.
    int PackForClient(int32_t a_nPlayerId);
    // Appends a note of kind 0 and tells every player that has a game object.
    void AddJournalNote(uint32_t a_nId, const CTavString& a_sName, const CTavString& a_sText, uint32_t a_nDay,
                        uint32_t a_nTime, const CTavString& a_sOwner = CTavString());
    // Removes the last note of kind 0 (or of the other kind) with the id, if any, and tells every
    // player that has a game object in either case.
    void RemoveJournalNote(uint32_t a_nId);
    void RemoveOtherJournalNote(uint32_t a_nId);
    // The least id from 1 up that no note of kind 0 carries.
    uint32_t GetNextJournalNoteId() const;
    // What a player's journal request may do: add a note at the current world time (its id, or 0
    // when the name or text is too long or the player holds the most notes allowed), or remove a
    // note, which only its owner or a game master may (1 done, 0 refused and nobody told). An id
    // that no note carries is told to everybody as removed.
    uint32_t AddJournalNoteForPlayer(CQDSPlayer* a_pPlayer, const CTavString& a_sName, const CTavString& a_sText);
    int RemoveJournalNoteForPlayer(CQDSPlayer* a_pPlayer, uint32_t a_nId, int32_t a_bOtherKind);

    // ---- Clock, heartbeat and events ----
    // The AI master's turn of the module: with n areas, the module's own update (UpdateClock)
    // every n + 1 calls and one area at each of the others.
    virtual void AIUpdate();
    // Runs the heartbeat script when 6000 ms of the world time have passed since the last one
    // (answering 1); otherwise keeps the calendar in step and may end an effect's pause (0).
    int32_t UpdateClock();
    // Brings the calendar and day phase to the world time (day number, time of day), adds the
    // elapsed milliseconds to a running dawn or dusk, tells every player what changed and answers
    // the change flags (QD_TIME_CHANGED_* of the time message).
    uint8_t UpdateCalendar(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint32_t a_nElapsed);
    void GetCalendar(uint32_t& r_nYear, uint32_t& r_nMonth, uint32_t& r_nDay, uint32_t& r_nHour,
                     uint8_t& r_nDayPhase, int32_t& r_nTransitionTime) const;
    // Day phase of an hour: dawn at the dawn hour, dusk at the dusk hour, day always when they are
    // equal.
    static uint8_t ComputeDayPhase(uint32_t a_nHour, uint8_t a_nDawnHour, uint8_t a_nDuskHour);
    // Ends the first pause once no listed creature carries the pausing effect (type 64) any more.
    void CheckPauseEnd();
    // Queues a script event of that type for the module (object 0 the object, 0x7f000000 for none)
    // from the caller, without delay; nothing without an AI master.
    void QueueScriptEvent(uint32_t a_nEventType, uint32_t a_oidObject, uint32_t a_oidCaller);
    // A queued event for the module; takes over the data.
    virtual void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                              uint32_t a_nTimeOfDay);

    // How the module runs its scripts: the process's virtual machine unless one is put in place
    // (m_pScriptRunner, not owned).
    class CScriptRunner {
    public:
        virtual ~CScriptRunner() = default;
        // An empty name runs nothing.
        virtual void RunScript(const CTavString& a_sName, uint32_t a_oidObject);
        // Takes the situation over.
        virtual void RunScriptSituation(CScriptSituation* a_pSituation, uint32_t a_oidObject);
    };
    CScriptRunner* m_pScriptRunner = nullptr;
    // Runs the script on behalf of the module.
    void RunModuleScript(const CTavString& a_sName);

    // ---- Members ----
    CTavLinkedList<CQDSModuleExpansion> m_lstExpansions;
    CTavLinkedList<CQDSModuleCutScene> m_lstCutScenes;
    CTavLinkedList<CResRef> m_lstAreaNames;
    CTavArrayList<uint32_t> m_aAreaIds;
    int32_t m_nAIUpdatePos = -1;
    CTavLinkedList<CQDSModuleSavedPlayer> m_lstPlayers;
    CTavLinkedList<CQDSPlayerTurd> m_lstTURDs;
    CTavLocString m_sDescription;
    CTavString m_sCustomTlk;
    CQDSModuleId* m_pModuleId = nullptr;
    CQDSModuleEntryLocation* m_pEntryLocation = nullptr;
    CTavString m_sArchiveName;
    CTavLocString m_sName;
    CTavArrayList<CTavString> m_aHakNames;
    CResRef m_cStartMovie;
    CQDSVarTable m_cVarTable;
    CTavString m_sScripts[QD_MODULE_SCRIPT_COUNT];
    uint32_t m_nLastHeartbeatDay = 0;
    uint32_t m_nLastHeartbeatTime = 0;
    CQDSTagTable m_aTagTable;
    CTavArrayList<uint32_t> m_aEffectCreatures;
    // Event context: what the running module script may ask about the event that started it;
    // each stays until the next event of its type.
    int32_t m_nUserDefinedEventNumber = 0;
    uint32_t m_oidEnteringObject = QD_OBJECT_INVALID;
    uint32_t m_oidExitingObject = QD_OBJECT_INVALID;
    uint32_t m_oidActivatedItem = QD_OBJECT_INVALID;
    uint32_t m_oidItemActivator = QD_OBJECT_INVALID;
    uint32_t m_oidActivationTargetArea = QD_OBJECT_INVALID;
    uint32_t m_oidActivationTarget = QD_OBJECT_INVALID;
    float m_vActivationTargetPosition[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_oidAcquiredItem = QD_OBJECT_INVALID;
    uint32_t m_oidItemAcquiredBy = QD_OBJECT_INVALID;
    uint32_t m_oidItemAcquiredFrom = QD_OBJECT_INVALID;
    int32_t m_nAcquiredStackSize = 0;
    uint32_t m_oidUnacquiredItem = QD_OBJECT_INVALID;
    uint32_t m_oidItemLostBy = QD_OBJECT_INVALID;
    int32_t m_nUnacquiredStackSize = 0;
    uint32_t m_oidDeadPlayer = QD_OBJECT_INVALID;
    uint32_t m_oidDyingPlayer = QD_OBJECT_INVALID;
    uint32_t m_oidRespawningPlayer = QD_OBJECT_INVALID;
    uint32_t m_oidRestingPlayer = QD_OBJECT_INVALID;
    uint8_t m_nRestEventType = 0;
    uint32_t m_oidLevellingUpPlayer = QD_OBJECT_INVALID;
    uint32_t m_oidCutsceneAborter = QD_OBJECT_INVALID;
    uint32_t m_oidEquippedItem = QD_OBJECT_INVALID;
    uint32_t m_oidItemEquippedBy = QD_OBJECT_INVALID;
    uint32_t m_oidUnequippedItem = QD_OBJECT_INVALID;
    uint32_t m_oidItemUnequippedBy = QD_OBJECT_INVALID;
    uint8_t m_nMinutesPerHour = 5;
    uint8_t m_nDawnHour = 0;
    uint8_t m_nDuskHour = 0;
    uint8_t m_nStartMonth = 1;
    uint8_t m_nStartDay = 1;
    uint8_t m_nStartHour = 0;
    uint8_t m_nXPScale = 10;
    uint32_t m_nYear = 1340;
    uint32_t m_nMonth = 1;
    uint32_t m_nDay = 1;
    uint32_t m_nHour = 0;
    int32_t m_nTransitionTime = 0;
    uint8_t m_nDayPhase = 0;
    uint32_t m_nLastUpdateDay = 0;
    uint32_t m_nLastUpdateTime = 0;
    int32_t m_bIsSaveGame = 0;
    CTavArrayList<CQDSJournalNote> m_aJournalNotes;
    int32_t m_bInfoReleased = 1;
    int32_t m_nMaxHenchmen = 1;
    CTavArrayList<uint32_t> m_aLimboCreatures;
    CTavArchiveWriter* m_pSaveWriter = nullptr;
    CResGFFStructRef* m_pSaveInfoStruct = nullptr;
    CResGFF* m_pSaveInfoGFF = nullptr;
    CTavArrayList<uint32_t>* m_pSaveAreaList = nullptr;
    CTavString m_sTag;
    int32_t m_bIsQDMFile = 0;
    CTavString m_sQDMResName;
    int32_t m_nArchiveResCount = -1;
    uint8_t m_nPathSearchLevel = 2;
    uint8_t m_bScriptDebugAllowed = 1;
    uint32_t m_oidChatSpeaker = QD_OBJECT_INVALID;
    CTavString m_sChatMessage;
    uint8_t m_nChatChannel = 0;

private:
    // Gives back the demand LoadModule made on the module info, if it holds one.
    void ReleaseModuleInfo();
    int32_t FailLoad(int32_t a_nResult);
    // A failed area stage: the module info and the module archive are let go, the area deleted.
    int32_t FailAreaLoad(CQDSArea* a_pArea, int32_t a_nResult);

    // 1 while this module holds a demand on its module info.
    int32_t m_bInfoDemanded = 0;
};
