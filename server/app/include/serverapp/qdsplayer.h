// CQDSClient, CQDSPlayer, CQDSDungeonMaster and CQDSServerAdmin: the server's view of one
// connection. The player id is the network layer's connection id (0 to 95). The server
// application keeps players and game masters in its player list and administrator connections in
// its administrator list, and deletes them through their virtual destructors.
//
//   CQDSClient            player id, language; every kind query answers null
//   +- CQDSServerAdmin    a remote administrator: AsServerAdmin answers itself, AsPlayer and
//   |                     AsDungeonMaster null, so every walk over players passes it by
//   +- CQDSPlayer         AsPlayer answers itself: the controlled object, the client state last
//      |                  sent, the character's origin, cutscene and login state
//      +- CQDSDungeonMaster  AsDungeonMaster and AsPlayer answer itself; possession of other
//                            creatures
//
// The language is the one the connection reported when it joined, copied into the object when
// it is made; a later change of the network layer's record does not reach it.
//
// A player never owns the creature it controls: the world (its area and the object array) does.
// The player finds creatures, areas and the module by id in the server's object array and calls
// them directly.
#pragma once

#include <cstdint>
#include <memory>

#include "gamerules/qdgameobject.h"
#include "serverapp/qdsplayerrecords.h"
#include "tavbase/resref.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavstring.h"

class CQDSPlayer;
class CQDSDungeonMaster;
class CQDSServerAdmin;
class CQDSPlayerTurd;
class CQDSLastSentCharacter;
class CQDSCreature;
class CQDSItem;

class CQDSClient {
public:
    explicit CQDSClient(int32_t a_nPlayerId) : m_nPlayerId(a_nPlayerId) {}
    virtual ~CQDSClient() = default;
    CQDSClient(const CQDSClient&) = delete;
    CQDSClient& operator=(const CQDSClient&) = delete;

    virtual CQDSDungeonMaster* AsDungeonMaster() { return nullptr; }
    virtual CQDSPlayer* AsPlayer() { return nullptr; }
    virtual CQDSServerAdmin* AsServerAdmin() { return nullptr; }

    int32_t m_nPlayerId;
    uint32_t m_nLanguage = 0;
};

// A remote administrator's connection: neither a player nor a game master.
class CQDSServerAdmin : public CQDSClient {
public:
    explicit CQDSServerAdmin(int32_t a_nPlayerId, uint32_t a_nLanguage = 0) : CQDSClient(a_nPlayerId)
    {
        m_nLanguage = a_nLanguage;
    }
    CQDSServerAdmin* AsServerAdmin() override { return this; }
};

class CQDSPlayer : public CQDSClient {
public:
    // Character sources.
    enum : uint8_t { SOURCE_NONE = 0, SOURCE_UPLOADED = 1, SOURCE_DM_UPLOAD = 2, SOURCE_VAULT = 3, SOURCE_OWN_VAULT = 4 };
    // Login states.
    enum : uint8_t { LOGIN_CONNECTED = 0, LOGIN_LOADING = 1, LOGIN_IN_GAME = 2 };

    explicit CQDSPlayer(int32_t a_nPlayerId);
    ~CQDSPlayer() override;
    CQDSPlayer* AsPlayer() override { return this; }

    // ---- Queries ----
    uint32_t GetGameObjectId() const { return m_nGameObjectId; }
    // The controlled object; null when there is none or it is a module or an area.
    CQDGameObject* GetGameObject() const;
    // The game object when it is a creature.
    CQDGameObject* GetCreature() const;
    // From the network layer's record; empty without one.
    CTavString GetPlayerName() const;
    // Expansion 0 always; otherwise by the record's expansion flags (with a_bOrLater: the flags as
    // a number are at least the expansion's bit).
    int HasExpansionPack(uint8_t a_nExpansion, int a_bOrLater) const;
    int IsPrimaryPlayerOrDM();
    int CanControlCreature(uint32_t a_nCreatureId);
    // A game master any existing creature; a player its own creature and those whose master it is.
    int MayViewCharacterSheet(uint32_t a_nCreatureId);
    CQDSLastUpdateObject* GetLastSentObject(uint32_t a_nObjectId) const;

    // ---- Changes ----
    // Binds the player to the object it controls (null: none); tells the party of a new creature
    // and moves the player counts of the areas.
    void SetGameObject(CQDGameObject* a_pObject);
    void SetTransitionPicture(int32_t a_nKind, const CTavString& a_sName);
    // The vault file name of the character (no extension); empty until a file is chosen.
    void SetCharacterFile(const CResRef& a_cResRef) { m_cCharacterResRef = a_cResRef; }
    void AllocateSelection(int32_t a_nCount);
    int AddToSelection(uint32_t a_nObjectId);
    CQDSCreatureSnapshot* NewCreatureSnapshot();
    // Forgets what was sent to the client, for the next module.
    void ResetClientState();
    void StoreCameraFacing();
    void RestoreCameraFacing();
    // ---- Last-sent state: the controlled creature's lists, made afresh (uses bytes 0) by the
    // character record; gone when the controlled object changes ----
    CQDSLastSentCharacter* CreateLastSentCharacter();
    CQDSLastSentCharacter* GetLastSentCharacter() const;

    // ---- Departed-player records ----
    void DropTurd();
    void RestoreFromTurd(CQDSPlayerTurd* a_pTurd);
    void RemoveTurds();
    // Turns a loaded character into a game master's creature.
    void PrepareDMCreature(CQDGameObject* a_pCreature);

    // ---- The character: its files, the saved players' lists and the arrival check (defined
    // under server/creature) ----
    // The loaders: a fresh registered creature becomes the game object with the source set (1
    // upload, 2 game master's upload, 3 vault), the file is read by LoadCharacterFile, and on an
    // error the creature is destroyed and the player keeps none. A game master's upload is taken
    // only from a game master (63767 and a log line otherwise).
    int LoadUploadedCharacter();
    int LoadDMCharacter();
    int LoadVaultCharacter(const CResRef& a_cResRef, int a_bInPlayerFolder);
    // Opens the resource of type 2015 and reads it into the constructed creature; 63767 when it
    // is missing or unreadable, else the statistics reader's number or 0.
    int LoadCharacterFile(const CResRef& a_cResRef, CQDSCreature* a_pCreature);
    // The creature from entry a_nEntryIndex of the saved game's module info, or with -1 from the
    // player's place in the carried list: registered under the entry's "ObjectId" (a new id when
    // that one is taken) when a_bRegister, statistics, modes, items, spells, polymorph state and
    // map data, and from a saved game its reputations, associates and object state; the saved
    // place is remembered (a saved game), kept for the player (a_bKeepLocation, a saved game
    // only) and taken at once (a_bPlace). Null when the list, the entry or its statistics fail;
    // the player then has no game object.
    CQDSCreature* LoadCreatureFromPlayerList(int32_t a_nEntryIndex, int a_bKeepLocation, int a_bPostProcess,
                                             int a_bRegister, int a_bPlace);
    // The saved game's reputations, associates, object state, map data and place of the entry
    // onto the present creature; nothing without a creature or an entry.
    void LoadLocationFromPlayerList(int32_t a_nEntryIndex);
    // The experience and at most three classes with levels of the saved-game entry
    // (playerListIndex); 0 and the outputs unchanged when the entry is missing.
    int GetPlayerListClassInfo(uint8_t& r_nClassCount, int32_t* r_pClasses, uint8_t* r_pLevels,
                               uint32_t& r_nExperience);
    // The character into the server vault (sources 3 and 4 only): the controlled creature, or for
    // a possessed familiar or a game master's possession its master; a polymorphed creature is
    // written in its true form and polymorphed again afterwards. 1 when written, 0 otherwise.
    int SaveServerCharacter(int a_bBackup);
    // Copies path.bic to path.bak in blocks of 1024 bytes; 1 when copied.
    static int BackupCharacterFile(const CTavString& a_sPath);
    // The character packed for the player's client (3.10): the creature in its own form written
    // to "TEMP:temp_charfile", read back and sent with its names; the file is deleted again.
    // 1 when sent.
    int ExportCharacter();
    // The limits every server applies to an arriving character, and when the server enforces
    // legal characters the replay of its levels from level 1 against the rule tables. 0 when
    // accepted, else the refusal number (the first rule broken), r_bLimitOnly set for a plain
    // limit (which the character choice does not log).
    int32_t ValidateCharacter(int& r_bLimitOnly);
    // StripItemProperties for every equipped item and every item of the inventory.
    void StripInvalidItemProperties(CQDSCreature* a_pCreature);
    // Passive properties naming a cost table that does not exist, or a cost value beyond its
    // rows, are removed; items inside containers too.
    static void StripItemProperties(CQDSItem* a_pItem);

    // ---- Fields (owned records are never null except the snapshot) ----
    CTavLinkedList<CQDSLastUpdateObject> m_lstLastUpdateObjects;
    CTavLinkedList<CQDSLastUpdatePartyMember>* m_pLastUpdatePartyMembers;
    int32_t m_nTransitionPictureKind = -1;
    CTavString m_sTransitionPictureName;
    int32_t m_nDMSelectionCount = 0;
    uint32_t* m_pDMSelection = nullptr;
    uint8_t m_nLoginState = LOGIN_CONNECTED;
    uint32_t m_nGameObjectId = QD_OBJECT_INVALID;
    uint64_t m_nLastUpdateTime = 0;
    uint32_t m_nLastUpdateAreaId = QD_OBJECT_INVALID;
    uint32_t m_nCreatureId = QD_OBJECT_INVALID;
    int32_t m_bIsPrimaryPlayer = 0;
    // Console switch (cheat message): only such players are sent the object-event message.
    int32_t m_bReceivesObjectEvents = 0;
    int32_t m_bHasSavedLocation = 0;
    int32_t m_bRestoredFromTurd = 0;
    int32_t m_nPlayerListIndex = -1;
    int32_t m_bWantsCharacterList = 0;
    std::unique_ptr<CQDSJournalPanelState> m_pJournal;
    std::unique_ptr<CQDSStorePanelState> m_pStoreState;
    std::unique_ptr<CQDSCharacterSheetState> m_pCharacterSheetState;
    std::unique_ptr<CQDSInventoryPanelState> m_pInventoryState;
    std::unique_ptr<CQDSInventoryPanelState> m_pOtherInventoryState;
    std::unique_ptr<CQDSCreatureSnapshot> m_pCreatureSnapshot;
    uint8_t m_nCharacterSource = SOURCE_NONE;
    CResRef m_cCharacterResRef;
    int32_t m_bModuleInfoLoaded = 0;
    int32_t m_nTempPlayerListIndex = -1;
    int32_t m_bCutsceneMode = 0;
    // The id last announced to the client as the object it controls (message 5.2).
    uint32_t m_nAnnouncedObjectId = QD_OBJECT_INVALID;
    // ---- Game-master search areas (held in the selection slots) ----
    // A new list of n free slots (none for n <= 0).
    void SetSearchAreaCount(int32_t a_nCount) { AllocateSelection(a_nCount > 0 ? a_nCount : 0); }
    // Stores the area id in the first free slot; 0 when none is free.
    int AddSearchArea(uint32_t a_oidArea) { return AddToSelection(a_oidArea); }
    // Login: the creature was placed in the running module after the client reported it ready.
    int32_t m_bPlaced = 0;
    // The module-ready report announced the player; the area-loaded report that follows it does
    // not announce it again.
    bool m_bArrivalAnnounced = false;
    // Scripts cannot drop a protected player.
    int32_t m_bProtected = 0;
    // Set by the client's Input order 26; nothing in the server reads it.
    int32_t m_bClientFlag = 1;

private:
    void ClearLastUpdateObjects();
};

class CQDSDungeonMaster : public CQDSPlayer {
public:
    enum : uint8_t { POSSESSION_NONE = 0, POSSESSION_FULL = 1, POSSESSION_OTHER = 2 };

    explicit CQDSDungeonMaster(int32_t a_nPlayerId) : CQDSPlayer(a_nPlayerId) {}
    CQDSDungeonMaster* AsDungeonMaster() override { return this; }

    // Takes control of the creature a_nTargetId with the kind (7 or 8), or gives it back (the
    // invalid id or the game master's own creature).
    void PossessCreature(uint32_t a_nTargetId, uint8_t a_nKind);

    uint32_t m_nDMOwnCreatureId = QD_OBJECT_INVALID;
    uint8_t m_nPossessionMode = POSSESSION_NONE;
};
