// The area's object queries for movement and route planning: the triggers, areas of effect and
// encounters a straight move passes through or a point lies in, and the transitions that lead to
// areas the route planner has not visited yet. Shapes, transition targets and door links are the
// world objects' own answers, reached through the services table.
#include <algorithm>

#include "serverapp/qdappmanager.h"
#include "serverapp/serverappservices.h"
#include "serverarea/qdsarea.h"
#include "walkgrid.h"

namespace qdsarea_objectqueries {

bool IsFootprintKind(const CQDSObject* a_pObject)
{
    return a_pObject->m_nObjectType == QD_OBJECT_TYPE_TRIGGER ||
           a_pObject->m_nObjectType == QD_OBJECT_TYPE_AREA_OF_EFFECT ||
           a_pObject->m_nObjectType == QD_OBJECT_TYPE_ENCOUNTER;
}

bool Listed(const CTavArrayList<uint32_t>& a_list, uint32_t a_oidObject)
{
    for (int32_t i = 0; i < a_list.num; ++i) {
        if (a_list[i] == a_oidObject) {
            return true;
        }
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
    int l_bAdded = 0;
    for (int32_t i = 0; i < a_footprints.num; ++i) {
        const uint32_t l_oidObject = a_footprints[i];
        CQDSObject* l_pObject = qdsarea_walkgrid::ServerObject(l_oidObject);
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
    CServerAppServices& r_services = GetServerAppServices();
    return qdsarea_objectqueries::Collect(m_aFootprintObjects, r_pList, [&](CQDSObject* a_pObject) {
        return r_services.FootprintMeetsSegment(a_pObject, a_vStart, a_vEnd);
    });
}

int CQDSArea::CollectObjectsAtPoint(const float a_vPoint[3], CTavArrayList<uint32_t>* r_pList)
{
    CServerAppServices& r_services = GetServerAppServices();
    return qdsarea_objectqueries::Collect(m_aFootprintObjects, r_pList, [&](CQDSObject* a_pObject) {
        return r_services.FootprintContainsPoint(a_pObject, a_vPoint);
    });
}

int32_t CQDSArea::GetTransitionsToUnvisitedAreas(std::vector<uint32_t>* r_pIds, int32_t a_nExcludeCount,
                                                 const uint32_t* a_pExcludeIds)
{
    CServerAppServices& r_services = GetServerAppServices();
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < m_lstObjects.num; ++i) {
        const uint32_t l_oidObject = m_lstObjects[i];
        CQDSObject* l_pObject = qdsarea_walkgrid::ServerObject(l_oidObject);
        if (l_pObject == nullptr) {
            continue;
        }
        CQDSArea* l_pTarget = nullptr;
        if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_TRIGGER && r_services.IsAreaTransitionTrigger(l_pObject)) {
            l_pTarget = l_pApp->GetAreaById(r_services.GetTriggerTransitionArea(l_pObject));
        } else if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR && r_services.HasDoorTransitionLink(l_pObject)) {
            CQDSObject* l_pDestination = qdsarea_walkgrid::ServerObject(r_services.GetDoorTransitionTarget(l_pObject));
            l_pTarget = l_pDestination != nullptr ? l_pDestination->GetArea() : nullptr;
        }
        if (l_pTarget == nullptr || l_pTarget->m_bLinkVisited) {
            continue;
        }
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
