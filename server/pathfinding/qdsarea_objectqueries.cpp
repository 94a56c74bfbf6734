// The area's object queries for movement and route planning: the triggers, areas of effect and
// encounters a straight move passes through or a point lies in, and the transitions that lead to
// areas the route planner has not visited yet. Shapes, transition targets and door links are the
// world objects' own answers.
#include <algorithm>

#include "serverapp/qdappmanager.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdstrigger.h"
#include "walkgrid.h"

namespace qdsarea_objectqueries {

// Answers two kinds of question from the area's own object lists. The segment and point queries
// both run through Collect, which walks m_aFootprintObjects, resolves each id, filters by kind and
// hands the survivors to a test passed in by the query. They append to the caller's list without
// clearing it, so one list can gather the results of several queries. The transition query walks
// m_aGameObjects instead and shares state with its caller through m_bLinkVisited on the target
// areas, which it reads and sets but does not reset.
bool IsFootprintKind(const CQDSObject* a_pObject)
{
    return a_pObject->m_nObjectType == QD_OBJECT_TYPE_TRIGGER ||
           a_pObject->m_nObjectType == QD_OBJECT_TYPE_AREA_OF_EFFECT ||
           a_pObject->m_nObjectType == QD_OBJECT_TYPE_ENCOUNTER;
}

// Linear scan that keeps the result list free of duplicates, including ids the caller put there
// before the query.
bool Listed(const CTavArrayList<uint32_t>& a_list, uint32_t a_oidObject)
{
    for (int32_t i = 0; i < a_list.num; ++i) {
        if (a_list[i] == a_oidObject) {
            return true;
        }
    }
    return false;
}

// Whether the segment meets the shape of a trigger, area of effect or encounter.
bool FootprintMeetsSegment(CQDSObject* a_pObject, const float* a_vStart, const float* a_vEnd)
{
    // The three casts are tried in turn and the first that succeeds decides which shape is tested;
    // an object that is none of the three counts as not met.
    if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger()) {
        return l_pTrigger->IntersectsSegment(a_vStart[0], a_vStart[1], a_vStart[2], a_vEnd[0], a_vEnd[1], a_vEnd[2]) != 0;
    }
    if (CQDSAreaOfEffectObject* l_pZone = a_pObject->AsServerAreaOfEffectObject()) {
        return l_pZone->IntersectsSegment(a_vStart[0], a_vStart[1], a_vStart[2], a_vEnd[0], a_vEnd[1], a_vEnd[2]) != 0;
    }
    if (CQDSEncounter* l_pEncounter = a_pObject->AsServerEncounter()) {
        return l_pEncounter->IntersectsSegment(a_vStart[0], a_vStart[1], a_vStart[2], a_vEnd[0], a_vEnd[1],
                                               a_vEnd[2]) != 0;
    }
    return false;
}

bool FootprintContainsPoint(CQDSObject* a_pObject, const float* a_vPoint)
{
    if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger()) {
        return l_pTrigger->IsPointInside(a_vPoint[0], a_vPoint[1], a_vPoint[2]) != 0;
    }
    if (CQDSAreaOfEffectObject* l_pZone = a_pObject->AsServerAreaOfEffectObject()) {
        return l_pZone->IsPointInside(a_vPoint[0], a_vPoint[1], a_vPoint[2]) != 0;
    }
    if (CQDSEncounter* l_pEncounter = a_pObject->AsServerEncounter()) {
        return l_pEncounter->IsPointInside(a_vPoint[0], a_vPoint[1], a_vPoint[2]) != 0;
    }
    return false;
}

// Walks the trigger-like list and appends, once, every object the test accepts; 1 when any was
// added.
template <class Test>
int Collect(const CTavArrayList<uint32_t>& a_footprints, CTavArrayList<uint32_t>* r_pList, Test&& a_fnTest)
{
    if (r_pList == nullptr) {
        return 0;
    }
    // Tells whether this call added something, not whether something matched. If the list already
    // holds A, and A and B both pass, only B is appended and the result is 1; repeating the same
    // call gives 0.
    int l_bAdded = 0;
    for (int32_t i = 0; i < a_footprints.num; ++i) {
        const uint32_t l_oidObject = a_footprints[i];
        CQDSObject* l_pObject = qdsarea_walkgrid::ServerObject(l_oidObject);
        // The cheap checks come before the shape test. An id that no longer resolves to a server
        // object is passed over and stays in the area's list.
        if (l_pObject == nullptr || !IsFootprintKind(l_pObject) || Listed(*r_pList, l_oidObject)) {
            continue;
        }
        if (a_fnTest(l_pObject)) {
            r_pList->Add(l_oidObject);
            l_bAdded = 1;
        }
    }
    return l_bAdded;
}

}  // namespace qdsarea_objectqueries

int CQDSArea::CollectObjectsOnSegment(const float a_vStart[3], const float a_vEnd[3], CTavArrayList<uint32_t>* r_pList)
{
    // The lambda captures the end points by reference, which holds because Collect uses it only
    // during this call.
    return qdsarea_objectqueries::Collect(m_aFootprintObjects, r_pList, [&](CQDSObject* a_pObject) {
        return qdsarea_objectqueries::FootprintMeetsSegment(a_pObject, a_vStart, a_vEnd);
    });
}

int CQDSArea::CollectObjectsAtPoint(const float a_vPoint[3], CTavArrayList<uint32_t>* r_pList)
{
    return qdsarea_objectqueries::Collect(m_aFootprintObjects, r_pList, [&](CQDSObject* a_pObject) {
        return qdsarea_objectqueries::FootprintContainsPoint(a_pObject, a_vPoint);
    });
}

// Counts the transitions whose target area is not yet marked visited. With a list, the first
// transition found to an area marks it, so a second one to the same area is skipped: two doors
// into one area give a count of 1. Without a list nothing is marked and the same two doors count
// as 2.
int32_t CQDSArea::GetTransitionsToUnvisitedAreas(std::vector<uint32_t>* r_pIds, int32_t a_nExcludeCount,
                                                 const uint32_t* a_pExcludeIds)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < m_aGameObjects.num; ++i) {
        const uint32_t l_oidObject = m_aGameObjects[i];
        CQDSObject* l_pObject = qdsarea_walkgrid::ServerObject(l_oidObject);
        if (l_pObject == nullptr) {
            continue;
        }
        CQDSArea* l_pTarget = nullptr;
        CQDSTrigger* l_pTrigger = l_pObject->AsServerTrigger();
        CQDSDoor* l_pDoor = l_pObject->AsServerDoor();
        if (l_pTrigger != nullptr && l_pTrigger->IsAreaTransition()) {
            l_pTarget = l_pApp->GetAreaById(l_pTrigger->GetTransitionTargetAreaId());
        } else if (l_pDoor != nullptr && l_pDoor->IsAreaTransition() != 0) {
            // A door names a destination object rather than an area, so the area is the one that
            // object is in; without a destination or an area the door is skipped below.
            CQDSObject* l_pDestination = l_pDoor->GetTransitionTarget();
            l_pTarget = l_pDestination != nullptr ? l_pDestination->GetArea() : nullptr;
        }
        if (l_pTarget == nullptr || l_pTarget->m_bLinkVisited) {
            continue;
        }
        // The excluded ids are those of the transition objects, not of areas. The check comes
        // before the marking, so an excluded transition leaves its target unvisited and another
        // one to the same area can still be taken.
        if (a_nExcludeCount > 0 && a_pExcludeIds != nullptr &&
            std::find(a_pExcludeIds, a_pExcludeIds + a_nExcludeCount, l_oidObject) != a_pExcludeIds + a_nExcludeCount) {
            continue;
        }
        ++l_nCount;
        if (r_pIds != nullptr) {
            r_pIds->push_back(l_oidObject);
            l_pTarget->m_bLinkVisited = 1;
        }
    }
    return l_nCount;
}
