// CQDSPlaceable: furniture, containers, levers, lights and the body bags that the dead leave
// (object type 9). It stands in an area with the walk mesh of its appearance registered there and
// two use points, runs its heartbeat and action queue every AI update, turns events into runs of
// its sixteen scripts, holds an inventory that players open and close, and may carry a lock and a
// trap (read by the open, close, lock and unlock actions).
//
// File form (blueprints "UTP " and the area's "Placeable List"): see LoadPlaceable/SavePlaceable.
// Items of "ItemList" are module content: an id that another object holds is replaced with a log
// line, cells outside the grid go to the first free cell, and a list longer than the grid holds
// stops at the grid's size.
//
// Ownership: the placeable owns its inventory and with it every item inside.
#pragma once

#include <cstdint>
#include <memory>

#include "serverobject/qdsobject.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDSItem;
class CQDSItemRepository;
class CQDSCreature;
class CQDSSpellScriptData;
class CResGFF;
struct CResGFFStructRef;

class CQDSPlaceable : public CQDSObject {
public:
    static constexpr int kScripts = 16;
    enum Script : int {
        SCRIPT_CLOSED = 0,
        SCRIPT_DAMAGED = 1,
        SCRIPT_DEATH = 2,
        SCRIPT_DISARM = 3,
        SCRIPT_HEARTBEAT = 4,
        SCRIPT_INV_DISTURBED = 5,
        SCRIPT_LOCK = 6,
        SCRIPT_MELEE_ATTACKED = 7,
        SCRIPT_OPEN = 8,
        SCRIPT_SPELL_CAST_AT = 9,
        SCRIPT_TRAP_TRIGGERED = 10,
        SCRIPT_UNLOCK = 11,
        SCRIPT_USED = 12,
        SCRIPT_USER_DEFINED = 13,
        SCRIPT_DIALOG = 14,
        SCRIPT_CLICK = 15,
    };
    // The longest "ItemList" read: more than fits the grid many times over is no placeable's.
    static constexpr uint32_t kMaxListedItems = 7 * 5 * 16;

    explicit CQDSPlaceable(uint32_t a_nId = QD_OBJECT_INVALID);
    ~CQDSPlaceable() override;

    CQDSPlaceable* AsServerPlaceable() override { return this; }
    void AIUpdate() override;
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;
    CResRef GetDialogResRef() override { return CResRef(m_sConversation); }
    CTavLocString& GetFirstName() override { return m_sLocName; }
    int32_t GetCurrentSpellId() override { return m_nCurrentSpellId; }
    void SetCurrentSpellId(int32_t a_nSpellId) override { m_nCurrentSpellId = a_nSpellId; }

    // ---- Area ----
    void AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts);
    void RemoveFromArea();
    void SetOrientation(float a_fX, float a_fY, float a_fZ);
    void ComputeUsePoints();
    void GetNearestUsePoint(const float* a_vPosition, float* r_vPoint) const;

    // ---- Inventory ----
    int AcquireItem(CQDSItem* a_pItem, uint32_t a_oidPreviousHolder, uint8_t a_nX, uint8_t a_nY, int a_bFeedback);
    int RemoveItem(CQDSItem* a_pItem, int a_bClearPossessor);
    void OpenInventory(uint32_t a_oidCreature);
    void CloseInventory(uint32_t a_oidCreature, int a_bCheckPlayer);
    void CloseInventoryForAllPlayers();
    int32_t GetItemCount(int a_bDroppableOnly);
    // Items moved out of the creature or placeable, widest first; a creature's gold follows as a
    // gold item.
    int32_t TakeItemsFromObject(uint32_t a_oidSource, int a_bDroppableOnly);

    // ---- Looks ----
    int32_t GetBodyBagAppearance();
    void SetName(CTavLocString a_sName) { m_sLocName = a_sName; }
    void SetDescription(CTavLocString a_sDescription) { m_sDescription = a_sDescription; }
    void SetLightState(int32_t a_nState);
    int32_t GetLightState();
    bool HasLightColor();

    // ---- Spells ----
    // Queues a cast at the target (its position when it is an object in this area) or at the
    // point; the flags carry the projectile path type byte (0: the spell's own) and bit 31 for a
    // cast that only shows the spell. 0 when the target is missing or elsewhere.
    int AddCastSpellAction(int32_t a_nSpellId, int32_t a_nUnused, uint32_t a_oidTarget, float a_fX, float a_fY,
                           float a_fZ, int a_bFake, uint8_t a_nProjectilePath);
    int RunCastSpellAction(CQDSActionNode* a_pNode);
    static constexpr uint32_t kFakeCastFlag = 0x80000000u;

    // ---- Durability ----
    void ApplyHardness();
    int16_t DoDamage(int32_t a_nAmount) override;

    // ---- File ----
    int LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag);
    int LoadPlaceable(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const CTavString& a_sTag);
    // A placeable of an area's instance list (or a saved game's): registered under the element's
    // id (a fresh one for the invalid id) and never counted as made at run time, with its bearing
    // and facing (may be null), read and given its object state; null when the id is taken or the
    // element does not read.
    static CQDSPlaceable* LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                           float a_fBearing, const float* a_pFacing);
    int SavePlaceable(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int MakeBodyBag(uint8_t a_nAppearance);

    // ---- Trap ----
    // 1 when the trap set off by the caller spares it (an ally of the trap or a creature immune to
    // traps).
    bool IsSparedByTrap(uint32_t a_oidCaller, int32_t a_nForce);
    void DisarmTrap();
    // The address a portal placeable sends its user to.
    void SetPortal(CTavString a_sPortal);

    // ---- Members ----
    CTavLocString m_sLocName;
    CTavString m_sDisplayName;
    CTavLocString m_sDescription;
    CTavString m_sDescriptionOverride;
    CTavString m_sPortal;
    uint16_t m_nAppearance = 0;
    int32_t m_nFactionId = 0;
    CTavString m_sConversation;
    int32_t m_bStatic = 0;
    int32_t m_bUseable = 0;
    int32_t m_bHasInventory = 0;
    int32_t m_bGroundPile = 0;
    uint8_t m_nBodyBagAppearance = 0;
    int32_t m_bIsBodyBag = 0;
    int32_t m_bDieWhenEmpty = 0;
    uint32_t m_oidLootCreature = QD_OBJECT_INVALID;
    int32_t m_bCreatedAtRunTime = 0;
    uint8_t m_nHardness = 0;
    uint8_t m_nFortitude = 0;
    uint8_t m_nWill = 0;
    uint8_t m_nReflex = 0;
    // Lock.
    int32_t m_bLocked = 0;
    int32_t m_bLockable = 0;
    int32_t m_bKeyRequired = 0;
    CTavString m_sKeyName;
    CTavString m_sKeyRequiredFeedback;
    int32_t m_bAutoRemoveKey = 0;
    uint8_t m_nOpenLockDC = 0;
    uint8_t m_nCloseLockDC = 0;
    // Trap: m_bTrapped is the armed trap; m_bTrapFlagged marks a trap a creature found and flagged,
    // which every later search finds without a roll.
    int32_t m_bTrapped = 0;
    int32_t m_bTrapFlagged = 0;
    uint8_t m_nTrapType = 255;
    int32_t m_bTrapDetectable = 1;
    uint8_t m_nTrapDetectDC = 0;
    int32_t m_bTrapDisarmable = 1;
    uint8_t m_nDisarmDC = 0;
    int32_t m_bTrapOneShot = 1;
    int32_t m_bTrapRecoverable = 1;
    int32_t m_bTrapActive = 1;
    int32_t m_nTrapFaction = 0;
    uint32_t m_oidTrapCreator = QD_OBJECT_INVALID;
    CTavArrayList<uint32_t> m_lstTrapFinders;
    CTavString m_sScripts[kScripts];
    std::unique_ptr<CQDSItemRepository> m_pItemRepository;
    int32_t m_nOpenCount = 0;
    int32_t m_nLightState = 1;
    int32_t m_bLightChanged = 0;
    // Last actors.
    uint32_t m_oidLastOpener = QD_OBJECT_INVALID;
    uint32_t m_oidLastCloser = QD_OBJECT_INVALID;
    uint32_t m_oidLastUser = QD_OBJECT_INVALID;
    uint32_t m_oidLastClicker = QD_OBJECT_INVALID;
    uint32_t m_oidLastDisarmer = QD_OBJECT_INVALID;
    uint32_t m_oidLastTrapVictim = QD_OBJECT_INVALID;
    uint32_t m_oidLastLocker = QD_OBJECT_INVALID;
    uint32_t m_oidLastUnlocker = QD_OBJECT_INVALID;
    uint32_t m_oidLastAttacker = QD_OBJECT_INVALID;
    // Type and result codes of the last attack on it.
    uint16_t m_nLastAttackType = 0;
    uint8_t m_nLastAttackResult = 0;
    uint32_t m_nHeartbeatDay = 0;
    uint32_t m_nHeartbeatTime = 0;
    int32_t m_nCurrentSpellId = -1;
    // Place in the area.
    float m_fBearing = 0.0f;
    float m_vUsePoints[2][3] = {};
    int32_t m_nWalkMeshEntry = -1;
    uint32_t m_oidOccupant = QD_OBJECT_INVALID;
    // The box of the registered walk mesh in area coordinates (0 without a mesh).
    float m_vMeshMin[3] = {};
    float m_vMeshMax[3] = {};

protected:
    int HandleAction(CQDSActionNode* a_pNode) override;

private:
    void RunScript(int a_nSlot);
    void HandleScriptEvent(uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay, uint32_t a_nTimeOfDay);
    void HandleAttack(uint32_t a_oidCaller, void* a_pEventData);
    void HandleSpellImpact(uint32_t a_oidCaller, const CQDSSpellScriptData* a_pImpact);
    void HandleDestroy();
    void RegisterWalkMesh();
};

// The placeable of that id on the running server; null.
CQDSPlaceable* GetServerPlaceable(uint32_t a_oidPlaceable);
