// The world table's entries for doors and placeables: the area's instance readers and placement,
// and what movement, sight, route planning and keys ask of them.
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/serverworldservices.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsdoorplaceable_services {

// A registered object of the kind under the id (a fresh one for the invalid id); null when
// another object holds the id or the array would not take it.
template <class Kind>
Kind* NewUnderId(uint32_t a_oidObject)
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

CQDSDoor* AsDoor(CQDSObject* a_pObject) { return a_pObject != nullptr ? a_pObject->AsServerDoor() : nullptr; }
CQDSPlaceable* AsPlaceable(CQDSObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerPlaceable() : nullptr;
}

}  // namespace qdsdoorplaceable_services

using namespace qdsdoorplaceable_services;

CQDSObject* CServerWorldServices::LoadDoorInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                   uint32_t a_oidObject, const float* a_pFacing)
{
    if (a_pGff == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    CQDSDoor* l_pDoor = NewUnderId<CQDSDoor>(a_oidObject);
    if (l_pDoor == nullptr) {
        return nullptr;
    }
    if (a_pFacing != nullptr) {
        l_pDoor->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    if (l_pDoor->LoadDoor(a_pGff, a_pElement) == 0) {
        delete l_pDoor;
        return nullptr;
    }
    l_pDoor->LoadObjectState(a_pGff, a_pElement);
    return l_pDoor;
}

void CServerWorldServices::AddDoorToArea(CQDSObject* a_pDoor, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                                         int a_bNotRestoring)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pDoor)) {
        l_pDoor->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

CQDSObject* CServerWorldServices::LoadPlaceableInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                        uint32_t a_oidObject, float a_fBearing, const float* a_pFacing)
{
    if (a_pGff == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    CQDSPlaceable* l_pPlaceable = NewUnderId<CQDSPlaceable>(a_oidObject);
    if (l_pPlaceable == nullptr) {
        return nullptr;
    }
    // Read from a file: not made at run time, whatever id it came with.
    l_pPlaceable->m_bCreatedAtRunTime = 0;
    l_pPlaceable->m_fBearing = a_fBearing;
    if (a_pFacing != nullptr) {
        l_pPlaceable->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    if (l_pPlaceable->LoadPlaceable(a_pGff, a_pElement, CTavString()) == 0) {
        delete l_pPlaceable;
        return nullptr;
    }
    l_pPlaceable->LoadObjectState(a_pGff, a_pElement);
    return l_pPlaceable;
}

void CServerWorldServices::AddPlaceableToArea(CQDSObject* a_pPlaceable, CQDSArea* a_pArea, float a_fX, float a_fY,
                                              float a_fZ, int a_bNotRestoring)
{
    if (CQDSPlaceable* l_pPlaceable = AsPlaceable(a_pPlaceable)) {
        l_pPlaceable->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

bool CServerWorldServices::IsTrapInstance(CQDSObject* a_pObject)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pObject)) {
        return l_pDoor->m_bTrapped != 0;
    }
    if (CQDSPlaceable* l_pPlaceable = AsPlaceable(a_pObject)) {
        return l_pPlaceable->m_bTrapped != 0;
    }
    return CServerCreatureServices::IsTrapInstance(a_pObject);
}

bool CServerWorldServices::HasHeartbeatScript(CQDSObject* a_pDoor)
{
    CQDSDoor* l_pDoor = AsDoor(a_pDoor);
    return l_pDoor != nullptr && !l_pDoor->m_sScripts[CQDSDoor::SCRIPT_HEARTBEAT].IsEmpty();
}

bool CServerWorldServices::IsStaticPlaceable(CQDSObject* a_pPlaceable)
{
    CQDSPlaceable* l_pPlaceable = AsPlaceable(a_pPlaceable);
    return l_pPlaceable != nullptr && l_pPlaceable->m_bStatic != 0;
}

void CServerWorldServices::GetBlockerApproachPoint(uint32_t a_oidBlocker, CQDSObject* a_pCreature, float* r_pPoint)
{
    if (a_pCreature == nullptr) {
        return;
    }
    if (CQDSDoor* l_pDoor = GetServerDoor(a_oidBlocker)) {
        l_pDoor->GetNearestUsePoint(a_pCreature->m_vPosition, 0, r_pPoint);
    } else if (CQDSPlaceable* l_pPlaceable = GetServerPlaceable(a_oidBlocker)) {
        l_pPlaceable->GetNearestUsePoint(a_pCreature->m_vPosition, r_pPoint);
    }
}

CQDDoorObstacle* CServerWorldServices::GetDoorObstacle(CQDSObject* a_pDoor) { return AsDoor(a_pDoor); }

void CServerWorldServices::GetDoorTypes(CQDSObject* a_pDoor, int32_t& r_nAppearance, int32_t& r_nGeneric)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pDoor)) {
        r_nAppearance = static_cast<int32_t>(l_pDoor->m_nAppearance);
        r_nGeneric = static_cast<int32_t>(l_pDoor->m_nGenericType);
    }
}

bool CServerWorldServices::HasDoorTransitionLink(CQDSObject* a_pDoor)
{
    CQDSDoor* l_pDoor = AsDoor(a_pDoor);
    return l_pDoor != nullptr && l_pDoor->IsAreaTransition() != 0;
}

uint32_t CServerWorldServices::GetDoorTransitionTarget(CQDSObject* a_pDoor)
{
    CQDSDoor* l_pDoor = AsDoor(a_pDoor);
    CQDSObject* l_pTarget = l_pDoor != nullptr ? l_pDoor->GetTransitionTarget() : nullptr;
    return l_pTarget != nullptr ? l_pTarget->m_idSelf : QD_OBJECT_INVALID;
}

void CServerWorldServices::GetDoorApproachPoint(CQDSObject* a_pDoor, const float* a_vPosition, float* r_vPoint)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pDoor); l_pDoor != nullptr && a_vPosition != nullptr) {
        l_pDoor->GetNearestUsePoint(a_vPosition, 0, r_vPoint);
    }
}

bool CServerWorldServices::GetObjectLocked(CQDSObject* a_pObject)
{
    CQDSLockState l_state;
    return GetLockState(a_pObject, l_state) && l_state.m_bLocked;
}

bool CServerWorldServices::GetLockState(CQDSObject* a_pObject, CQDSLockState& r_state)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pObject)) {
        r_state.m_sKeyTag = l_pDoor->m_sKeyName;
        r_state.m_bLocked = l_pDoor->m_bLocked != 0;
        r_state.m_bAutoRemoveKey = l_pDoor->m_bAutoRemoveKey != 0;
        return true;
    }
    if (CQDSPlaceable* l_pPlaceable = AsPlaceable(a_pObject)) {
        r_state.m_sKeyTag = l_pPlaceable->m_sKeyName;
        r_state.m_bLocked = l_pPlaceable->m_bLocked != 0;
        r_state.m_bAutoRemoveKey = l_pPlaceable->m_bAutoRemoveKey != 0;
        return true;
    }
    return CServerCreatureServices::GetLockState(a_pObject, r_state);
}

void CServerWorldServices::SetLocked(CQDSObject* a_pObject, int a_bLocked)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pObject)) {
        l_pDoor->m_bLocked = a_bLocked != 0 ? 1 : 0;
    } else if (CQDSPlaceable* l_pPlaceable = AsPlaceable(a_pObject)) {
        l_pPlaceable->m_bLocked = a_bLocked != 0 ? 1 : 0;
    }
}

namespace qdsdoorplaceable_services {

// The trap members that doors and placeables share, by reference into either kind.
struct TrapMembers {
    int32_t& m_bTrapped;
    int32_t& m_bFlagged;
    int32_t& m_bDetectable;
    int32_t& m_bDisarmable;
    int32_t& m_bOneShot;
    int32_t& m_bRecoverable;
    int32_t& m_bActive;
    uint8_t& m_nType;
    uint8_t& m_nDetectDC;
    uint8_t& m_nDisarmDC;
    int32_t& m_nFaction;
    uint32_t& m_oidCreator;
    CTavString& m_sScript;
    CTavArrayList<uint32_t>& m_lstFinders;
};

template <class Kind>
TrapMembers MembersOf(Kind& r_object, CTavString& r_sScript)
{
    return {r_object.m_bTrapped,       r_object.m_bTrapFlagged,   r_object.m_bTrapDetectable,
            r_object.m_bTrapDisarmable, r_object.m_bTrapOneShot,   r_object.m_bTrapRecoverable,
            r_object.m_bTrapActive,    r_object.m_nTrapType,      r_object.m_nTrapDetectDC,
            r_object.m_nDisarmDC,      r_object.m_nTrapFaction,   r_object.m_oidTrapCreator,
            r_sScript,                 r_object.m_lstTrapFinders};
}

// Calls a_fnUse with the trap members of a door or placeable; false for any other object.
template <class F>
bool WithTrap(CQDSObject* a_pObject, F&& a_fnUse)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pObject)) {
        a_fnUse(MembersOf(*l_pDoor, l_pDoor->m_sScripts[CQDSDoor::SCRIPT_TRAP_TRIGGERED]));
        return true;
    }
    if (CQDSPlaceable* l_pPlaceable = AsPlaceable(a_pObject)) {
        a_fnUse(MembersOf(*l_pPlaceable, l_pPlaceable->m_sScripts[CQDSPlaceable::SCRIPT_TRAP_TRIGGERED]));
        return true;
    }
    return false;
}

uint8_t ClampToByte(int32_t a_nValue)
{
    return static_cast<uint8_t>(a_nValue < 0 ? 0 : (a_nValue > 255 ? 255 : a_nValue));
}

}  // namespace qdsdoorplaceable_services

bool CServerWorldServices::GetTrapState(CQDSObject* a_pObject, CQDSTrapState& r_state)
{
    bool l_bArmed = false;
    if (WithTrap(a_pObject, [&](const TrapMembers& r_trap) {
            l_bArmed = r_trap.m_bTrapped != 0;
            r_state.m_bDetectable = r_trap.m_bDetectable != 0;
            r_state.m_nDetectDC = r_trap.m_nDetectDC;
            r_state.m_bFlagged = r_trap.m_bFlagged != 0;
            r_state.m_nFaction = r_trap.m_nFaction;
        })) {
        // Only an armed trap is there to be found.
        return l_bArmed;
    }
    return CServerCreatureServices::GetTrapState(a_pObject, r_state);
}

bool CServerWorldServices::GetTrapData(CQDSObject* a_pObject, CQDSTrapData& r_trap)
{
    if (WithTrap(a_pObject, [&](const TrapMembers& r_members) {
            r_trap.m_bTrapped = r_members.m_bTrapped;
            r_trap.m_bDetectable = r_members.m_bDetectable;
            r_trap.m_bDisarmable = r_members.m_bDisarmable;
            r_trap.m_bFlagged = r_members.m_bFlagged;
            r_trap.m_bOneShot = r_members.m_bOneShot;
            r_trap.m_bRecoverable = r_members.m_bRecoverable;
            r_trap.m_bActive = r_members.m_bActive;
            r_trap.m_nTrapType = r_members.m_nType;
            r_trap.m_nDetectDC = r_members.m_nDetectDC;
            r_trap.m_nDisarmDC = r_members.m_nDisarmDC;
            r_trap.m_oidCreator = r_members.m_oidCreator;
            r_trap.m_nFaction = r_members.m_nFaction;
            r_trap.m_sScript = r_members.m_sScript;
        })) {
        return true;
    }
    return CServerCreatureServices::GetTrapData(a_pObject, r_trap);
}

void CServerWorldServices::SetTrapData(CQDSObject* a_pObject, const CQDSTrapData& a_trap)
{
    if (WithTrap(a_pObject, [&](const TrapMembers& r_members) {
            r_members.m_bTrapped = a_trap.m_bTrapped != 0 ? 1 : 0;
            r_members.m_bDetectable = a_trap.m_bDetectable != 0 ? 1 : 0;
            r_members.m_bDisarmable = a_trap.m_bDisarmable != 0 ? 1 : 0;
            r_members.m_bFlagged = a_trap.m_bFlagged != 0 ? 1 : 0;
            r_members.m_bOneShot = a_trap.m_bOneShot != 0 ? 1 : 0;
            r_members.m_bRecoverable = a_trap.m_bRecoverable != 0 ? 1 : 0;
            r_members.m_bActive = a_trap.m_bActive != 0 ? 1 : 0;
            // The door and placeable keep the type and the DCs in a byte each.
            r_members.m_nType = ClampToByte(a_trap.m_nTrapType);
            r_members.m_nDetectDC = ClampToByte(a_trap.m_nDetectDC);
            r_members.m_nDisarmDC = ClampToByte(a_trap.m_nDisarmDC);
            r_members.m_oidCreator = a_trap.m_oidCreator;
            r_members.m_nFaction = a_trap.m_nFaction;
            r_members.m_sScript = a_trap.m_sScript;
        })) {
        return;
    }
    CServerCreatureServices::SetTrapData(a_pObject, a_trap);
}

bool CServerWorldServices::HasFoundTrap(CQDSObject* a_pObject, uint32_t a_oidCreature)
{
    bool l_bFound = false;
    if (WithTrap(a_pObject, [&](const TrapMembers& r_trap) { l_bFound = r_trap.m_lstFinders.Contains(a_oidCreature) != 0; })) {
        return l_bFound;
    }
    return CServerCreatureServices::HasFoundTrap(a_pObject, a_oidCreature);
}

void CServerWorldServices::AddTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature)
{
    if (WithTrap(a_pObject, [&](const TrapMembers& r_trap) {
            if (r_trap.m_lstFinders.Contains(a_oidCreature) == 0) {
                r_trap.m_lstFinders.Add(a_oidCreature);
            }
        })) {
        return;
    }
    CServerCreatureServices::AddTrapFinder(a_pObject, a_oidCreature);
}

void CServerWorldServices::RemoveTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature)
{
    if (WithTrap(a_pObject, [&](const TrapMembers& r_trap) { r_trap.m_lstFinders.Remove(a_oidCreature); })) {
        return;
    }
    CServerCreatureServices::RemoveTrapFinder(a_pObject, a_oidCreature);
}

void CServerWorldServices::ReleaseSeat(uint32_t a_oidPlaceable)
{
    if (CQDSPlaceable* l_pPlaceable = GetServerPlaceable(a_oidPlaceable)) {
        l_pPlaceable->m_oidOccupant = QD_OBJECT_INVALID;
    }
}

uint32_t CServerWorldServices::GetSeatSitter(uint32_t a_oidPlaceable)
{
    CQDSPlaceable* l_pPlaceable = GetServerPlaceable(a_oidPlaceable);
    return l_pPlaceable != nullptr ? l_pPlaceable->m_oidOccupant : QD_OBJECT_INVALID;
}

void CServerWorldServices::TakeSeat(uint32_t a_oidPlaceable, uint32_t a_oidCreature)
{
    if (CQDSPlaceable* l_pPlaceable = GetServerPlaceable(a_oidPlaceable)) {
        l_pPlaceable->m_oidOccupant = a_oidCreature;
    }
}
