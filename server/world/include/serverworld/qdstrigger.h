// CQDSTrigger: an invisible region of an area (object type 7): an outline on the ground that
// reacts when creatures walk into it, walk out of it or click it. It comes in three kinds, by the
// file's "Type": generic (0) runs its scripts only; an area transition (1) sends whoever clicks it
// to the object tagged LinkedTo; a trap (2) springs on creatures that step in unless they carry its
// key or are spared by reputation, faction or immunity.
//
// The area lists the trigger among its regions and on each tile its bounding box covers; creature
// movement tests the outline (CQDSPolygon) and posts the enter (12), exit (13) and click (30) script
// events. The trap's armed flag is m_bTrapFlag ("Type" 2); m_bTrapFlagged is the separate mark a
// creature sets by flagging the trap, which is not saved.
//
// File form (the area's "TriggerList", saved games, "UTT "/"BTT " blueprints): see LoadTrigger,
// SaveTrigger and LoadFromTemplate. Outline corners are stored relative to the position.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "serverobject/qdsobject.h"
#include "serverworld/qdspolygon.h"
#include "serverworld/qdsworldobjects.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

class CQDSTrigger : public CQDSObject {
public:
    static constexpr int kScripts = 7;
    enum Script : int {
        SCRIPT_HEARTBEAT = 0,
        SCRIPT_ENTER = 1,
        SCRIPT_EXIT = 2,
        SCRIPT_USER_DEFINED = 3,
        SCRIPT_TRAP_TRIGGERED = 4,
        SCRIPT_DISARM = 5,
        SCRIPT_CLICK = 6,
    };
    static constexpr uint8_t kNoTrapType = 255;
    static constexpr uint16_t kResTypeBlueprint = 2032;
    static constexpr uint16_t kResTypeOldBlueprint = 2031;

    explicit CQDSTrigger(uint32_t a_nId = QD_OBJECT_INVALID);
    ~CQDSTrigger() override;

    CQDSTrigger* AsServerTrigger() override { return this; }
    void AIUpdate() override;
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;
    CTavLocString& GetFirstName() override { return m_sLocName; }

    // ---- Area ----
    // Leaves the current area first; registers with the area's object and region lists and with
    // every tile the bounding box covers.
    void AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts);
    void RemoveFromArea();

    // ---- File ----
    // 1 loaded from "UTT " (else "BTT "), 0 when neither exists.
    int LoadFromTemplate(const CTavString& a_sResRef);
    int LoadTrigger(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // A trigger of an area's instance list (or a saved game's): registered under the element's id
    // (a fresh one for the invalid id), read and given its object state; null when the id is taken.
    static CQDSTrigger* LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject);
    int SaveTrigger(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    // ---- Scripts and plain fields ----
    // Null for a slot outside 0..6; SetScript ignores such a slot.
    const CTavString* GetScript(int a_nSlot) const;
    void SetScript(int a_nSlot, const CTavString& a_sName);
    uint16_t GetLoadScreenID() const { return m_nLoadScreenId; }
    const CTavString& GetDescriptionOverride() const { return m_sDescriptionOverride; }
    void SetDescriptionOverride(const CTavString& a_sText) { m_sDescriptionOverride = a_sText; }
    bool IsAreaTransition() const { return m_bAreaTransition != 0; }
    bool IsTrap() const { return m_bTrapFlag != 0; }

    // ---- Traps and transitions ----
    // 1 when the trap springs on that object (0 when inactive; any non-creature is affected).
    // With a_bForced the reputation and faction tests are skipped, the immunity test is not.
    int GetTrapAffectsCreature(uint32_t a_oidCreature, int a_bForced);
    // The last entered object stepped into the trap.
    void OnTrapEntered(int a_bForced);
    // The area of the waypoint LinkedTo names; the invalid id for any other trigger or target.
    uint32_t GetTransitionTargetAreaId();
    // The trap's data and what a search needs of it; false for a trigger that is no trap.
    bool GetTrapData(CQDSTrapData& r_trap) const;
    bool GetTrapState(CQDSTrapState& r_state) const;
    // Setting trap data makes the trigger a trap (or none, for an unarmed one); a trap shows no
    // transition cursor. A type outside the traps table's byte range means no type.
    void SetTrapData(const CQDSTrapData& a_trap);
    // A new trap trigger: the square of the side around the point, turned east, placed into the
    // area at the position with the trap's data, armed; its id, invalid without an area.
    static uint32_t CreateTrap(CQDSArea* a_pArea, const float* a_vPoint, float a_fSide, const float* a_vPosition,
                               const CQDSTrapData& a_trap);

    // ---- Outline ----
    int IsPointInside(float a_fX, float a_fY, float a_fZ) const;
    void GetBoundingBox(float& r_fMinX, float& r_fMinY, float& r_fMaxX, float& r_fMaxY);
    void GetCenter(float* r_vPoint);
    int FindNearestPointOnEdge(const float* a_vPoint, float* r_vPoint) const;
    int FindNearestPointInside(const float* a_vPoint, float* r_vPoint);
    // 0 outside an area.
    int IntersectsSegment(float a_fX1, float a_fY1, float a_fZ1, float a_fX2, float a_fY2, float a_fZ2) const;
    // Squares around the trigger's position, or turned to a facing around a centre; both refresh
    // the bounding box.
    void SetSquareGeometry(float a_fHalfSize, CQDSArea* a_pArea);
    void SetFacingSquareGeometry(float a_fHalfSize, const float* a_vCentre, const float* a_vFacing, CQDSArea* a_pArea);
    // Replaces the outline from file data (checked; see CQDSPolygon) and refreshes the box.
    bool SetOutline(std::vector<CQDSPolygon::Point> a_aCorners, std::vector<uint32_t> a_aOrder);

    // ---- Members ----
    CTavLocString m_sLocName;
    CTavString m_sLinkedTo;
    uint8_t m_nLinkedToFlags = 0;
    CTavString m_sDescriptionOverride;
    CTavString m_sScripts[kScripts];
    CTavString m_sKeyName;
    CQDSPolygon m_cOutline;
    uint32_t m_oidLastEntered = QD_OBJECT_INVALID;
    uint32_t m_oidLastExited = QD_OBJECT_INVALID;
    uint32_t m_oidLastDisarmer = QD_OBJECT_INVALID;
    int32_t m_bAreaTransition = 0;
    int32_t m_nFaction = 0;
    // Trap.
    int32_t m_bTrapFlag = 0;
    int32_t m_bTrapFlagged = 0;
    int32_t m_bTrapDetectable = 1;
    int32_t m_bTrapDisarmable = 1;
    int32_t m_bAutoRemoveKey = 0;
    int32_t m_bTrapOneShot = 1;
    uint8_t m_nTrapType = kNoTrapType;
    int32_t m_nTrapDetectDC = 0;
    int32_t m_nDisarmDC = 0;
    int32_t m_bTrapRecoverable = 1;
    int32_t m_bTrapActive = 1;
    uint32_t m_oidCreator = QD_OBJECT_INVALID;
    CTavArrayList<uint32_t> m_lstTrapFinders;
    float m_fHighlightHeight = 0.1f;
    int32_t m_nUserEvent = 0;
    uint8_t m_nCursor = 0;
    uint32_t m_nHeartbeatDay = 0;
    uint32_t m_nHeartbeatTime = 0;
    uint16_t m_nLoadScreenId = 0;
    // The tiles (column, row) whose trigger lists hold this trigger.
    std::vector<std::pair<int32_t, int32_t>> m_aTiles;

private:
    void RunScript(int a_nSlot);
    void HandleScriptEvent(uint32_t a_oidCaller, void* a_pEventData);
    // The trap row's script when slot 4 is empty or "default".
    void TakeTrapScriptFromTable();
    void ReadOutline(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const float* a_vOrigin);
};

// The trigger of that id on the running server; null.
CQDSTrigger* GetServerTrigger(uint32_t a_oidTrigger);
