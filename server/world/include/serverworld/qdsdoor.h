// CQDSDoor: a door (object type 10). It opens to the side it faces (state 1) or the other (2),
// closes (0) or lies destroyed (3; a door type without a visible model is always so), blocks
// walking and sight with the shape of its walk mesh for that state, may be locked or trapped, and
// may lead to another door or a waypoint by tag (an area transition). The area's path and sight
// tests reach it through its obstacle interface; it keeps a box in the area's door boxes and its
// id in the door lists of the tiles around it.
//
// File form (the area's "Door List" and saved games): see LoadDoor/SaveDoor. Fields a struct lacks
// keep the door's current value, so an instance read over a blueprint keeps the blueprint's.
//
// Ownership: the door owns its walk mesh.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamegeometry/qddoorobstacle.h"
#include "serverobject/qdsobject.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDDoorWalkMesh;
class CResGFF;
struct CResGFFStructRef;

class CQDSDoor : public CQDSObject, public CQDDoorObstacle {
public:
    static constexpr int kScripts = 15;
    enum Script : int {
        SCRIPT_OPEN = 0,
        SCRIPT_CLOSED = 1,
        SCRIPT_DAMAGED = 2,
        SCRIPT_DEATH = 3,
        SCRIPT_DISARM = 4,
        SCRIPT_HEARTBEAT = 5,
        SCRIPT_LOCK = 6,
        SCRIPT_MELEE_ATTACKED = 7,
        SCRIPT_SPELL_CAST_AT = 8,
        SCRIPT_TRAP_TRIGGERED = 9,
        SCRIPT_UNLOCK = 10,
        SCRIPT_USER_DEFINED = 11,
        SCRIPT_CLICK = 12,
        SCRIPT_DIALOG = 13,
        SCRIPT_FAIL_TO_OPEN = 14,
    };
    enum : int32_t { ANIMATION_CLOSED = 22, ANIMATION_OPEN1 = 50, ANIMATION_OPEN2 = 51, ANIMATION_DESTROYED = 72 };
    static constexpr uint16_t kDefaultPortrait = 558;

    explicit CQDSDoor(uint32_t a_nId = QD_OBJECT_INVALID);
    ~CQDSDoor() override;

    CQDSDoor* AsServerDoor() override { return this; }
    void AIUpdate() override;
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;
    CResRef GetDialogResRef() override { return CResRef(m_sConversation); }
    CTavLocString& GetFirstName() override { return m_sLocName; }
    int16_t DoDamage(int32_t a_nAmount) override;

    // ---- Obstacle ----
    int32_t GetOpenState() override;
    int TestWalkMeshSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                            float a_fRadius) override;

    // ---- State ----
    void SetOpenState(int32_t a_nState);
    int IsAreaTransition() const { return m_nLinkedToFlags == 1 || m_nLinkedToFlags == 2 ? 1 : 0; }
    // The destination object (found by tag once and remembered); null for no transition.
    CQDSObject* GetTransitionTarget();
    const CTavString& GetLinkedTo() const { return m_sLinkedTo; }
    uint16_t GetLoadScreenId() const { return m_nLoadScreenId; }
    // 1 when the segment passes through the door in its current state (ends in area coordinates).
    int IntersectsSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fZ1, float a_fZ2, int a_bFlag);
    void GetUsePoint(int32_t a_nAnimation, int32_t a_nIndex, float* r_vPoint);
    void GetNearestUsePoint(const float* a_vPosition, int a_bClosedOnly, float* r_vPoint);

    // ---- Area ----
    void AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts);
    void RemoveFromArea();

    // ---- File ----
    // A door of an area's instance list (or a saved game's): registered under the element's id (a
    // fresh one for the invalid id), turned to the facing (may be null), read and given its object
    // state; null when the id is taken or the element does not read.
    static CQDSDoor* LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                      const float* a_pFacing);
    int LoadDoor(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    int SaveDoor(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void PostProcess();
    void ApplyHardness();
    // The door's walk mesh from the door tables (the model of its appearance or generic type).
    void LoadWalkMesh();

    // ---- Members ----
    uint32_t m_nAppearance = 0;
    uint32_t m_nGenericType = 0;
    int32_t m_bVisibleModel = 1;
    uint8_t m_nOpenState = 0;
    float m_fBearing = 0.0f;
    CTavLocString m_sLocName;
    CTavString m_sDisplayName;
    CTavLocString m_sDescription;
    CTavString m_sDescriptionOverride;
    CTavString m_sConversation;
    int32_t m_nFactionId = 0;
    uint8_t m_nHardness = 0;
    uint8_t m_nFortitude = 0;
    uint8_t m_nWill = 0;
    uint8_t m_nReflex = 0;
    uint8_t m_nSecretDoorDC = 0;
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
    // Transition.
    uint8_t m_nLinkedToFlags = 0;
    CTavString m_sLinkedTo;
    uint32_t m_oidLinkedTo = QD_OBJECT_INVALID;
    uint16_t m_nLoadScreenId = 0;
    // Blocking.
    std::unique_ptr<CQDDoorWalkMesh> m_pWalkMesh;
    float m_vBoxMin[3] = {};
    float m_vBoxMax[3] = {};
    // The tiles (column, row) whose door lists hold this door.
    std::vector<std::pair<int32_t, int32_t>> m_aTiles;
    CTavString m_sScripts[kScripts];
    // Last actors; the clicker, trap victim and failed opener share one.
    uint32_t m_oidLastOpener = QD_OBJECT_INVALID;
    uint32_t m_oidLastCloser = QD_OBJECT_INVALID;
    uint32_t m_oidLastLocker = QD_OBJECT_INVALID;
    uint32_t m_oidLastUnlocker = QD_OBJECT_INVALID;
    uint32_t m_oidLastDisarmer = QD_OBJECT_INVALID;
    uint32_t m_oidLastActor = QD_OBJECT_INVALID;
    uint32_t m_oidLastAttacker = QD_OBJECT_INVALID;
    // Type and result codes of the last attack on it.
    uint16_t m_nLastAttackType = 0;
    uint8_t m_nLastAttackResult = 0;
    uint32_t m_nHeartbeatDay = 0;
    uint32_t m_nHeartbeatTime = 0;

private:
    void RunScript(int a_nSlot);
    void HandleScriptEvent(uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay, uint32_t a_nTimeOfDay);
    void HandleDestroy();
    // The destination when it is a door.
    CQDSDoor* GetDestinationDoor();
    void LeaveTrapList();
};

// The door of that id on the running server; null.
CQDSDoor* GetServerDoor(uint32_t a_oidDoor);
