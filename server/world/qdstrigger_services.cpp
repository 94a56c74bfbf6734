// The world table's entries for triggers, areas of effect and waypoints: each forwards to the
// object's own members or to the world functions of qdsworldobjects.h.
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "serverworld/qdsworldobjects.h"
#include "serverworld/serverworldservices.h"
#include "worldinternal.h"

namespace qdstrigger_services {

// Turns a null object into a null trigger, so each trigger entry below needs just one test, on the
// result, before it touches a trigger member.
CQDSTrigger* AsTrigger(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerTrigger() : nullptr;
}
// The same null-tolerant cast for areas of effect. AttachAreaEffect hands it the result of an id
// lookup directly, so an id that finds no object ends as a null zone instead of a call through a
// null pointer.
CQDSAreaOfEffectObject* AsZone(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerAreaOfEffectObject() : nullptr;
}

}  // namespace qdstrigger_services

// ---- The area's instance readers and placement ----

CQDSObject* CServerWorldServices::LoadTriggerInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                      uint32_t a_oidObject)
{
    return CQDSTrigger::LoadAreaInstance(a_pGff, a_pElement, a_oidObject);
}

void CServerWorldServices::AddTriggerToArea(CQDSObject* a_pTrigger, CQDSArea* a_pArea, float a_fX, float a_fY,
                                            float a_fZ, int a_bNotRestoring)
{
    // An object that does not cast to a trigger is passed over silently: nothing is placed, and
    // the void return gives the caller no sign of it.
    if (CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pTrigger)) {
        l_pTrigger->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

// Gives back a waypoint whose fields are filled but which has not been put in an area;
// AddWaypointToArea is the separate step for that. The result is null when the reader or the
// element is null.
CQDSObject* CServerWorldServices::LoadWaypointInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                       uint32_t a_oidObject)
{
    return CQDSWaypoint::LoadAreaInstance(a_pGff, a_pElement, a_oidObject);
}

// The coordinates must be passed even if the instance was just loaded with a position, because
// CQDSWaypoint::AddToArea zeroes the stored position before it sets the one given here. The last
// flag arrives there as a_bRunScripts and goes on to the area's AddObjectToArea. A null area takes
// the waypoint out of its present one.
void CServerWorldServices::AddWaypointToArea(CQDSObject* a_pWaypoint, CQDSArea* a_pArea, float a_fX, float a_fY,
                                             float a_fZ, int a_bNotRestoring)
{
    if (CQDSWaypoint* l_pWaypoint = a_pWaypoint != nullptr ? a_pWaypoint->AsServerWaypoint() : nullptr) {
        l_pWaypoint->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

CQDSObject* CServerWorldServices::LoadAreaEffectInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                         uint32_t a_oidObject, const float* a_pFacing)
{
    return CQDSAreaOfEffectObject::LoadAreaInstance(a_pGff, a_pElement, a_oidObject, a_pFacing);
}

// Placement follows the trigger pattern: the cast decides, and an object that is not an area of
// effect is left alone without a report.
void CServerWorldServices::AddAreaEffectToArea(CQDSObject* a_pAreaEffect, CQDSArea* a_pArea, float a_fX, float a_fY,
                                               float a_fZ, int a_bNotRestoring)
{
    if (CQDSAreaOfEffectObject* l_pZone = qdstrigger_services::AsZone(a_pAreaEffect)) {
        l_pZone->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

// Handles the pairing of a creature with an area of effect itself and leaves other combinations to
// the creature services. Both lookups must succeed before anything is changed, so a failed one
// never leaves half a link.
bool CServerWorldServices::AttachAreaEffect(CQDSObject* a_pCreature, uint32_t a_oidAreaEffect)
{
    // A zone that follows a creature is still placed in the area; it goes back on the creature's
    // list of zones that follow it.
    CQDSCreature* l_pCreature = a_pCreature != nullptr ? a_pCreature->AsServerCreature() : nullptr;
    CQDSAreaOfEffectObject* l_pZone = qdstrigger_services::AsZone(qdsworld_internal::ObjectById(a_oidAreaEffect));
    if (l_pCreature != nullptr && l_pZone != nullptr) {
        // The link is stored on the zone as the creature's id, not as a pointer. The false
        // returned next therefore follows a link that was made; it does not tell the caller that a
        // lookup failed.
        l_pZone->SetLinkedObject(l_pCreature->m_idSelf);
        return false;
    }
    // Reached when either the creature or the zone is missing. The qualified name runs the
    // creature services' own version with the original arguments, not this function again.
    return CServerCreatureServices::AttachAreaEffect(a_pCreature, a_oidAreaEffect);
}

CQDSObject* CServerWorldServices::CreateAreaEffectObject(uint32_t a_oidCreator, int32_t a_nShape,
                                                         uint16_t a_nDurationType, float a_fDuration,
                                                         const float* a_pFacing, int32_t a_nSpellId,
                                                         const CTavString* a_pScripts)
{
    return CQDSAreaOfEffectObject::CreateForEffect(a_oidCreator, a_nShape, a_nDurationType, a_fDuration, a_pFacing,
                                                   a_nSpellId, a_pScripts);
}

// ---- Region tests and transitions ----

bool CServerWorldServices::FootprintMeetsSegment(CQDSObject* a_pObject, const float* a_vStart, const float* a_vEnd)
{
    // No cast to a trigger or zone is made here, so the test is open to other kinds of object; the
    // pointers go on exactly as received.
    return ObjectFootprintMeetsSegment(a_pObject, a_vStart, a_vEnd);
}

bool CServerWorldServices::FootprintContainsPoint(CQDSObject* a_pObject, const float* a_vPoint)
{
    return ObjectFootprintContainsPoint(a_pObject, a_vPoint);
}

bool CServerWorldServices::IsAreaTransitionTrigger(CQDSObject* a_pTrigger)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pTrigger);
    // A null object or one of another kind answers false, the same as a trigger that is no
    // transition, so callers cannot tell these cases apart.
    return l_pTrigger != nullptr && l_pTrigger->IsAreaTransition();
}

uint32_t CServerWorldServices::GetTriggerTransitionArea(CQDSObject* a_pTrigger)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pTrigger);
    // QD_OBJECT_INVALID stands in for the area id when there is no trigger to ask, so compare the
    // result with it before looking up an area.
    return l_pTrigger != nullptr ? l_pTrigger->GetTransitionTargetAreaId() : QD_OBJECT_INVALID;
}

bool CServerWorldServices::GetTriggerNearestPoint(CQDSObject* a_pTrigger, const float* a_vPosition, float* r_vPoint)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pTrigger);
    // The order of the tests matters: the trigger and both arrays are checked before the member
    // call uses them. If a check fails, r_vPoint is not written, so read it only after a true
    // result. The comparison with zero turns the member's integer answer into a bool.
    return l_pTrigger != nullptr && a_vPosition != nullptr && r_vPoint != nullptr &&
           l_pTrigger->FindNearestPointInside(a_vPosition, r_vPoint) != 0;
}
