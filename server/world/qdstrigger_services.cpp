// The world table's entries for triggers, areas of effect and waypoints: the area's instance
// readers and placement, the region tests of movement and route planning, the transition answers
// and the trigger side of the trap entries.
#include "gamerules/qdgameobjectarray.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "serverworld/serverworldservices.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdstrigger_services {

// A registered object of the kind under the id (a fresh one for the invalid id); null when another
// object holds the id or the array would not take it.
template <class Kind>
Kind* NewRegionUnderId(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr || (a_oidObject != QD_OBJECT_INVALID && l_pApp->GetGameObject(a_oidObject) != nullptr)) {
        return nullptr;
    }
    auto* l_pObject = new Kind(a_oidObject);
    if (l_pApp->GetGameObject(l_pObject->m_idSelf) != l_pObject) {
        delete l_pObject;
        return nullptr;
    }
    return l_pObject;
}

CQDSTrigger* AsTrigger(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerTrigger() : nullptr;
}
CQDSAreaOfEffectObject* AsZone(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerAreaOfEffectObject() : nullptr;
}

}  // namespace qdstrigger_services


// ---- Trap entries ----

bool GetTriggerTrapData(CQDSObject* a_pObject, CServerCreatureServices::CQDSTrapData& r_trap)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pObject);
    if (l_pTrigger == nullptr || !l_pTrigger->IsTrap()) {
        return false;
    }
    r_trap.m_bTrapped = l_pTrigger->m_bTrapFlag;
    r_trap.m_bDetectable = l_pTrigger->m_bTrapDetectable;
    r_trap.m_bDisarmable = l_pTrigger->m_bTrapDisarmable;
    r_trap.m_bFlagged = l_pTrigger->m_bTrapFlagged;
    r_trap.m_bOneShot = l_pTrigger->m_bTrapOneShot;
    r_trap.m_bRecoverable = l_pTrigger->m_bTrapRecoverable;
    r_trap.m_bActive = l_pTrigger->m_bTrapActive;
    r_trap.m_nTrapType = l_pTrigger->m_nTrapType;
    r_trap.m_nDetectDC = l_pTrigger->m_nTrapDetectDC;
    r_trap.m_nDisarmDC = l_pTrigger->m_nDisarmDC;
    r_trap.m_oidCreator = l_pTrigger->m_oidCreator;
    r_trap.m_nFaction = l_pTrigger->m_nFaction;
    r_trap.m_sScript = l_pTrigger->m_sScripts[CQDSTrigger::SCRIPT_TRAP_TRIGGERED];
    return true;
}

bool SetTriggerTrapData(CQDSObject* a_pObject, const CServerCreatureServices::CQDSTrapData& a_trap)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pObject);
    if (l_pTrigger == nullptr) {
        return false;
    }
    l_pTrigger->m_bTrapFlag = a_trap.m_bTrapped != 0 ? 1 : 0;
    l_pTrigger->m_bTrapDetectable = a_trap.m_bDetectable;
    l_pTrigger->m_bTrapDisarmable = a_trap.m_bDisarmable;
    l_pTrigger->m_bTrapFlagged = a_trap.m_bFlagged;
    l_pTrigger->m_bTrapOneShot = a_trap.m_bOneShot;
    l_pTrigger->m_bTrapRecoverable = a_trap.m_bRecoverable;
    l_pTrigger->m_bTrapActive = a_trap.m_bActive;
    l_pTrigger->m_nTrapType = a_trap.m_nTrapType >= 0 && a_trap.m_nTrapType < CQDSTrigger::kNoTrapType
                                  ? static_cast<uint8_t>(a_trap.m_nTrapType)
                                  : CQDSTrigger::kNoTrapType;
    l_pTrigger->m_nTrapDetectDC = a_trap.m_nDetectDC;
    l_pTrigger->m_nDisarmDC = a_trap.m_nDisarmDC;
    l_pTrigger->m_oidCreator = a_trap.m_oidCreator;
    l_pTrigger->m_nFaction = a_trap.m_nFaction;
    l_pTrigger->SetScript(CQDSTrigger::SCRIPT_TRAP_TRIGGERED, a_trap.m_sScript);
    if (l_pTrigger->IsTrap()) {
        // A trap shows no transition cursor.
        l_pTrigger->m_bAreaTransition = 0;
        l_pTrigger->m_nCursor = 0;
    }
    return true;
}

bool GetTriggerTrapState(CQDSObject* a_pObject, CServerCreatureServices::CQDSTrapState& r_state)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pObject);
    if (l_pTrigger == nullptr || !l_pTrigger->IsTrap()) {
        return false;
    }
    r_state.m_bDetectable = l_pTrigger->m_bTrapDetectable != 0;
    r_state.m_nDetectDC = l_pTrigger->m_nTrapDetectDC;
    r_state.m_bFlagged = l_pTrigger->m_bTrapFlagged != 0;
    r_state.m_nFaction = l_pTrigger->m_nFaction;
    return true;
}

CTavArrayList<uint32_t>* GetTriggerTrapFinders(CQDSObject* a_pObject)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pObject);
    return l_pTrigger != nullptr ? &l_pTrigger->m_lstTrapFinders : nullptr;
}

uint32_t CreateTrapTriggerAt(CQDSArea* a_pArea, const float* a_vPoint, float a_fSide, const float* a_vPosition,
                             const CServerCreatureServices::CQDSTrapData& a_trap)
{
    if (a_pArea == nullptr || a_vPoint == nullptr || a_vPosition == nullptr) {
        return QD_OBJECT_INVALID;
    }
    CQDSTrigger* l_pTrigger = qdstrigger_services::NewRegionUnderId<CQDSTrigger>(QD_OBJECT_INVALID);
    if (l_pTrigger == nullptr) {
        return QD_OBJECT_INVALID;
    }
    CServerCreatureServices::CQDSTrapData l_trap = a_trap;
    l_trap.m_bTrapped = 1;
    SetTriggerTrapData(l_pTrigger, l_trap);
    const float l_vEast[3] = {1.0f, 0.0f, 0.0f};
    l_pTrigger->SetFacingSquareGeometry(a_fSide / 2.0f, a_vPoint, l_vEast, a_pArea);
    l_pTrigger->AddToArea(a_pArea, a_vPosition[0], a_vPosition[1], a_vPosition[2], 1);
    return l_pTrigger->m_idSelf;
}

uint32_t CServerWorldServices::CreateTrapTrigger(CQDSArea* a_pArea, const float* a_vPoint, float a_fSide,
                                                 const float* a_vPosition, const CQDSTrapData& a_trap)
{
    return CreateTrapTriggerAt(a_pArea, a_vPoint, a_fSide, a_vPosition, a_trap);
}

// ---- The area's instance readers and placement ----

CQDSObject* CServerWorldServices::LoadTriggerInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                      uint32_t a_oidObject)
{
    if (a_pGff == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    CQDSTrigger* l_pTrigger = qdstrigger_services::NewRegionUnderId<CQDSTrigger>(a_oidObject);
    if (l_pTrigger == nullptr) {
        return nullptr;
    }
    l_pTrigger->LoadTrigger(a_pGff, a_pElement);
    l_pTrigger->LoadObjectState(a_pGff, a_pElement);
    return l_pTrigger;
}

void CServerWorldServices::AddTriggerToArea(CQDSObject* a_pTrigger, CQDSArea* a_pArea, float a_fX, float a_fY,
                                            float a_fZ, int a_bNotRestoring)
{
    if (CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pTrigger)) {
        l_pTrigger->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

CQDSObject* CServerWorldServices::LoadWaypointInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                       uint32_t a_oidObject)
{
    if (a_pGff == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    CQDSWaypoint* l_pWaypoint = qdstrigger_services::NewRegionUnderId<CQDSWaypoint>(a_oidObject);
    if (l_pWaypoint != nullptr) {
        l_pWaypoint->LoadWaypoint(a_pGff, a_pElement, CTavString());
    }
    return l_pWaypoint;
}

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
    if (a_pGff == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    CQDSAreaOfEffectObject* l_pZone = qdstrigger_services::NewRegionUnderId<CQDSAreaOfEffectObject>(a_oidObject);
    if (l_pZone == nullptr) {
        return nullptr;
    }
    l_pZone->LoadAreaEffect(a_pGff, a_pElement);
    if (a_pFacing != nullptr) {
        l_pZone->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    return l_pZone;
}

void CServerWorldServices::AddAreaEffectToArea(CQDSObject* a_pAreaEffect, CQDSArea* a_pArea, float a_fX, float a_fY,
                                               float a_fZ, int a_bNotRestoring)
{
    if (CQDSAreaOfEffectObject* l_pZone = qdstrigger_services::AsZone(a_pAreaEffect)) {
        l_pZone->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

bool CServerWorldServices::AttachAreaEffect(CQDSObject* a_pCreature, uint32_t a_oidAreaEffect)
{
    // A zone that follows a creature is still placed in the area; it goes back on the creature's
    // list of zones that follow it.
    CQDSCreature* l_pCreature = a_pCreature != nullptr ? a_pCreature->AsServerCreature() : nullptr;
    CServerTavApp* l_pApp = App();
    CQDSAreaOfEffectObject* l_pZone = l_pApp != nullptr ? qdstrigger_services::AsZone(l_pApp->GetGameObject(a_oidAreaEffect)) : nullptr;
    if (l_pCreature != nullptr && l_pZone != nullptr) {
        l_pZone->SetLinkedObject(l_pCreature->m_idSelf);
        return false;
    }
    return CServerCreatureServices::AttachAreaEffect(a_pCreature, a_oidAreaEffect);
}

CQDSObject* CServerWorldServices::CreateAreaEffectObject(uint32_t a_oidCreator, int32_t a_nShape,
                                                         uint16_t a_nDurationType, float a_fDuration,
                                                         const float* a_pFacing, int32_t a_nSpellId,
                                                         const CTavString* a_pScripts)
{
    CQDSAreaOfEffectObject* l_pZone = qdstrigger_services::NewRegionUnderId<CQDSAreaOfEffectObject>(QD_OBJECT_INVALID);
    if (l_pZone == nullptr) {
        return nullptr;
    }
    l_pZone->LoadEffect(a_nShape);
    l_pZone->SetCreator(a_oidCreator);
    l_pZone->SetDuration(static_cast<uint8_t>(a_nDurationType), a_fDuration);
    if (a_pFacing != nullptr) {
        l_pZone->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    l_pZone->SetSpellId(a_nSpellId);
    if (a_pScripts != nullptr) {
        static constexpr int kSlots[3] = {CQDSAreaOfEffectObject::SCRIPT_ENTER,
                                          CQDSAreaOfEffectObject::SCRIPT_HEARTBEAT,
                                          CQDSAreaOfEffectObject::SCRIPT_EXIT};
        for (int i = 0; i < 3; ++i) {
            if (!a_pScripts[i].IsEmpty()) {
                l_pZone->SetScript(kSlots[i], a_pScripts[i]);
            }
        }
    }
    return l_pZone;
}

// ---- Region tests and transitions ----

bool CServerWorldServices::FootprintMeetsSegment(CQDSObject* a_pObject, const float* a_vStart, const float* a_vEnd)
{
    if (CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pObject)) {
        return l_pTrigger->IntersectsSegment(a_vStart[0], a_vStart[1], a_vStart[2], a_vEnd[0], a_vEnd[1], a_vEnd[2]) !=
               0;
    }
    if (CQDSAreaOfEffectObject* l_pZone = qdstrigger_services::AsZone(a_pObject)) {
        return l_pZone->IntersectsSegment(a_vStart[0], a_vStart[1], a_vStart[2], a_vEnd[0], a_vEnd[1], a_vEnd[2]) != 0;
    }
    if (CQDSEncounter* l_pEncounter = a_pObject != nullptr ? a_pObject->AsServerEncounter() : nullptr) {
        return l_pEncounter->IntersectsSegment(a_vStart[0], a_vStart[1], a_vStart[2], a_vEnd[0], a_vEnd[1],
                                               a_vEnd[2]) != 0;
    }
    return CServerCreatureServices::FootprintMeetsSegment(a_pObject, a_vStart, a_vEnd);
}

bool CServerWorldServices::FootprintContainsPoint(CQDSObject* a_pObject, const float* a_vPoint)
{
    if (CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pObject)) {
        return l_pTrigger->IsPointInside(a_vPoint[0], a_vPoint[1], a_vPoint[2]) != 0;
    }
    if (CQDSAreaOfEffectObject* l_pZone = qdstrigger_services::AsZone(a_pObject)) {
        return l_pZone->IsPointInside(a_vPoint[0], a_vPoint[1], a_vPoint[2]) != 0;
    }
    if (CQDSEncounter* l_pEncounter = a_pObject != nullptr ? a_pObject->AsServerEncounter() : nullptr) {
        return l_pEncounter->IsPointInside(a_vPoint[0], a_vPoint[1], a_vPoint[2]) != 0;
    }
    return CServerCreatureServices::FootprintContainsPoint(a_pObject, a_vPoint);
}

bool CServerWorldServices::IsAreaTransitionTrigger(CQDSObject* a_pTrigger)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pTrigger);
    return l_pTrigger != nullptr && l_pTrigger->IsAreaTransition();
}

uint32_t CServerWorldServices::GetTriggerTransitionArea(CQDSObject* a_pTrigger)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pTrigger);
    return l_pTrigger != nullptr ? l_pTrigger->GetTransitionTargetAreaId() : QD_OBJECT_INVALID;
}

bool CServerWorldServices::GetTriggerNearestPoint(CQDSObject* a_pTrigger, const float* a_vPosition, float* r_vPoint)
{
    CQDSTrigger* l_pTrigger = qdstrigger_services::AsTrigger(a_pTrigger);
    return l_pTrigger != nullptr && a_vPosition != nullptr && r_vPoint != nullptr &&
           l_pTrigger->FindNearestPointInside(a_vPosition, r_vPoint) != 0;
}
