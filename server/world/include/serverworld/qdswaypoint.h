// CQDSWaypoint: an invisible marker (object type 12): a named, tagged position and facing in an
// area that scripts and other objects look up by tag (the destination of a transition, for
// example), optionally shown to players as a note on the area map. It has no heartbeat, actions or
// scripts and is not registered with the AI master; it is no region of its area.
//
// File form (the area's "WaypointList", "UTW " blueprints): see LoadWaypoint and SaveWaypoint.
#pragma once

#include <cstdint>

#include "serverobject/qdsobject.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

class CQDSWaypoint : public CQDSObject {
public:
    static constexpr uint16_t kResTypeBlueprint = 2058;

    explicit CQDSWaypoint(uint32_t a_nId = QD_OBJECT_INVALID);
    ~CQDSWaypoint() override;

    CQDSWaypoint* AsServerWaypoint() override { return this; }
    void AIUpdate() override {}
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;
    CTavLocString& GetFirstName() override { return m_sLocName; }

    // Leaves the current area; enters the given one unless it is null.
    void AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts);
    // 0 (logged) when the blueprint is missing. A non-empty tag argument wins over the file's.
    int LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag);
    int LoadWaypoint(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const CTavString& a_sTag);
    // A waypoint of an area's instance list: registered under the element's id (a fresh one for
    // the invalid id) and read; null when the id is taken.
    static CQDSWaypoint* LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject);
    int SaveWaypoint(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    int32_t m_bHasMapNote = 0;
    int32_t m_bMapNoteEnabled = 0;
    CTavLocString m_sMapNote;
    CTavLocString m_sLocName;
};
