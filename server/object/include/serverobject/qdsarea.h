// CQDSArea: an area of the running module as the server objects see it: the object array finds it
// by id (object type 4), and objects that move tell it, so that it can keep its object list sorted
// by x. The module and area subsystem fills this class in.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSObject;
class CGameEffect;

class CQDSArea : public CQDGameObject {
public:
    explicit CQDSArea(uint32_t a_nId) : CQDGameObject(QD_OBJECT_TYPE_AREA, a_nId) {}
    CQDSArea* AsServerArea() override { return this; }

    // The area's turn in the module's share of the AI master's update.
    virtual void AIUpdate() {}
    // An object of this area moved to its new position: it takes its place in the sorted list.
    virtual void UpdateObjectPosition(CQDSObject* a_pObject);
    // Adds the object to the list at its place by x (nothing when it is there).
    void AddObject(CQDSObject* a_pObject);
    void RemoveObject(uint32_t a_oidObject);
    // Binary search: the first index whose object has x at least a_fX. False when there is none,
    // or when an object of the list no longer exists.
    bool FindObjectIndex(float a_fX, int32_t& r_nIndex) const;
    // The walkable point nearest to the given one within the distance; 0 when none.
    virtual int FindNearestWalkablePoint(const float* /*a_vFrom*/, float /*a_fDistance*/, float* /*r_vPoint*/)
    {
        return 0;
    }
    virtual float ComputeHeight(float /*a_fX*/, float /*a_fY*/, float a_fZ) { return a_fZ; }
    // Plays or places the effect at a point of the area; takes it over.
    virtual void ApplyEffectAtLocation(CGameEffect* a_pEffect, float a_fX, float a_fY, float a_fZ);

    // Object ids sorted by x.
    CTavArrayList<uint32_t> m_lstObjects;
    // The area's resource name (its ARE and GIT resources carry it) and its tag; the module finds
    // its areas by either.
    CResRef m_cResRef;
    CTavString m_sTag;

    // A queued event for the area; takes over the data (the area subsystem gives the kinds their
    // meaning, until then the data is released).
    virtual void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                              uint32_t a_nTimeOfDay);
};
