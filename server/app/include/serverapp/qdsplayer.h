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
    CQDSLastUpdateObject* GetLastUpdateObject(uint32_t a_nObjectId) const;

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
    std::unique_ptr<CQDSPlayerStorePanel> m_pStoreState;
    std::unique_ptr<CQDSPlayerSheetPanel> m_pCharacterSheetState;
    std::unique_ptr<CQDSPlayerInventoryPanel> m_pInventoryState;
    std::unique_ptr<CQDSPlayerInventoryPanel> m_pOtherInventoryState;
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
