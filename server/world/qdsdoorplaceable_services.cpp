// The world table's entries for doors and placeables: each forwards to the object's own members or
// to the world functions of qdsworldobjects.h.
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdsworldobjects.h"
#include "serverworld/serverworldservices.h"

namespace qdsdoorplaceable_services {

// Narrows a generic object pointer to a door or placeable, then reads or changes it, and copies
// trap and lock records between the table's types and the world's. AsDoor and AsPlaceable turn
// both a null pointer and an object of another kind into null, so the entries built on them need
// one test and then do nothing or return false, null or the invalid id. Lock and trap entries pass
// the object on unnarrowed and leave that decision to the world functions. Seat entries start from
// an object id instead and share one piece of state, the placeable's m_oidOccupant.
CQDSDoor* AsDoor(CQDSObject* a_pObject) { return a_pObject != nullptr ? a_pObject->AsServerDoor() : nullptr; }
CQDSPlaceable* AsPlaceable(CQDSObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerPlaceable() : nullptr;
}

// The table's trap records and the world's carry the same fields.
CQDSTrapData ToWorld(const CServerCreatureServices::CQDSTrapData& a_trap)
{
    CQDSTrapData l_trap;
    l_trap.m_bTrapped = a_trap.m_bTrapped;
    l_trap.m_bDetectable = a_trap.m_bDetectable;
    l_trap.m_bDisarmable = a_trap.m_bDisarmable;
    l_trap.m_bFlagged = a_trap.m_bFlagged;
    l_trap.m_bOneShot = a_trap.m_bOneShot;
    l_trap.m_bRecoverable = a_trap.m_bRecoverable;
    l_trap.m_bActive = a_trap.m_bActive;
    l_trap.m_nTrapType = a_trap.m_nTrapType;
    l_trap.m_nDetectDC = a_trap.m_nDetectDC;
    l_trap.m_nDisarmDC = a_trap.m_nDisarmDC;
    l_trap.m_oidCreator = a_trap.m_oidCreator;
    l_trap.m_nFaction = a_trap.m_nFaction;
    l_trap.m_sScript = a_trap.m_sScript;
    return l_trap;
}

// The reverse of ToWorld, used by GetTrapData. It overwrites each field listed here in the
// caller's record, so nothing held in those fields before survives.
void FromWorld(const CQDSTrapData& a_trap, CServerCreatureServices::CQDSTrapData& r_trap)
{
    r_trap.m_bTrapped = a_trap.m_bTrapped;
    r_trap.m_bDetectable = a_trap.m_bDetectable;
    r_trap.m_bDisarmable = a_trap.m_bDisarmable;
    r_trap.m_bFlagged = a_trap.m_bFlagged;
    r_trap.m_bOneShot = a_trap.m_bOneShot;
    r_trap.m_bRecoverable = a_trap.m_bRecoverable;
    r_trap.m_bActive = a_trap.m_bActive;
    r_trap.m_nTrapType = a_trap.m_nTrapType;
    r_trap.m_nDetectDC = a_trap.m_nDetectDC;
    r_trap.m_nDisarmDC = a_trap.m_nDisarmDC;
    r_trap.m_oidCreator = a_trap.m_oidCreator;
    r_trap.m_nFaction = a_trap.m_nFaction;
    r_trap.m_sScript = a_trap.m_sScript;
}

}  // namespace qdsdoorplaceable_services

using namespace qdsdoorplaceable_services;

CQDSObject* CServerWorldServices::LoadDoorInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement,
                                                   uint32_t a_oidObject, const float* a_pFacing)
{
    return CQDSDoor::LoadAreaInstance(a_pGff, a_pElement, a_oidObject, a_pFacing);
}

// An object that is null or not a door is ignored without any report to the caller.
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
    return CQDSPlaceable::LoadAreaInstance(a_pGff, a_pElement, a_oidObject, a_fBearing, a_pFacing);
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
    return IsTrapObject(a_pObject);
}

// Answers for doors only: a placeable gives false even if it has a heartbeat script of its own.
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

// The creature serves only to supply a position. Without one, a null position is handed on and
// GetBlockerUsePoint has to deal with it.
void CServerWorldServices::GetBlockerApproachPoint(uint32_t a_oidBlocker, CQDSObject* a_pCreature, float* r_pPoint)
{
    GetBlockerUsePoint(a_oidBlocker, a_pCreature != nullptr ? a_pCreature->m_vPosition : nullptr, r_pPoint);
}

// The door converts implicitly to its obstacle base, which needs the full CQDSDoor definition
// included above. Null stays null through the conversion.
CQDDoorObstacle* CServerWorldServices::GetDoorObstacle(CQDSObject* a_pDoor) { return AsDoor(a_pDoor); }

// Both outputs keep the caller's values when the object is not a door, so set them to a meaningful
// default before the call.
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

// Gives the invalid id in three cases alike: no object, an object that is not a door, and a door
// whose target does not resolve. HasDoorTransitionLink tells the last case apart when the door
// does have a link.
uint32_t CServerWorldServices::GetDoorTransitionTarget(CQDSObject* a_pDoor)
{
    CQDSDoor* l_pDoor = AsDoor(a_pDoor);
    CQDSObject* l_pTarget = l_pDoor != nullptr ? l_pDoor->GetTransitionTarget() : nullptr;
    return l_pTarget != nullptr ? l_pTarget->m_idSelf : QD_OBJECT_INVALID;
}

// Writes r_vPoint only when there is both a door and a position to measure from; otherwise the
// caller's point is left as it was.
void CServerWorldServices::GetDoorApproachPoint(CQDSObject* a_pDoor, const float* a_vPosition, float* r_vPoint)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pDoor); l_pDoor != nullptr && a_vPosition != nullptr) {
        l_pDoor->GetNearestUsePoint(a_vPosition, 0, r_vPoint);
    }
}

bool CServerWorldServices::GetObjectLocked(CQDSObject* a_pObject)
{
    return IsObjectLocked(a_pObject);
}

// The world function fills a local record of the global type, named with :: because the plain name
// could find the table's nested one. The caller's record is touched only on success, so after
// false it still holds its old contents.
bool CServerWorldServices::GetLockState(CQDSObject* a_pObject, CServerCreatureServices::CQDSLockState& r_state)
{
    ::CQDSLockState l_state;
    if (!GetObjectLockState(a_pObject, l_state)) {
        return false;
    }
    r_state.m_sKeyTag = l_state.m_sKeyTag;
    r_state.m_bLocked = l_state.m_bLocked;
    r_state.m_bAutoRemoveKey = l_state.m_bAutoRemoveKey;
    return true;
}

void CServerWorldServices::SetLocked(CQDSObject* a_pObject, int a_bLocked)
{
    SetObjectLocked(a_pObject, a_bLocked);
}

// Carries just four trap fields; callers that need the type, disarm DC, creator or script use
// GetTrapData. As with GetLockState, r_state is unchanged when the result is false.
bool CServerWorldServices::GetTrapState(CQDSObject* a_pObject, CServerCreatureServices::CQDSTrapState& r_state)
{
    ::CQDSTrapState l_state;
    if (!GetObjectTrapState(a_pObject, l_state)) {
        return false;
    }
    r_state.m_bDetectable = l_state.m_bDetectable;
    r_state.m_nDetectDC = l_state.m_nDetectDC;
    r_state.m_bFlagged = l_state.m_bFlagged;
    r_state.m_nFaction = l_state.m_nFaction;
    return true;
}

bool CServerWorldServices::GetTrapData(CQDSObject* a_pObject, CServerCreatureServices::CQDSTrapData& r_trap)
{
    ::CQDSTrapData l_trap;
    if (!GetObjectTrapData(a_pObject, l_trap)) {
        return false;
    }
    FromWorld(l_trap, r_trap);
    return true;
}

// Replaces the trap as a whole record. To change one field, read the record with GetTrapData
// first, alter it and pass it back, or the other fields take whatever a_trap holds.
void CServerWorldServices::SetTrapData(CQDSObject* a_pObject, const CServerCreatureServices::CQDSTrapData& a_trap)
{
    SetObjectTrapData(a_pObject, ToWorld(a_trap));
}

bool CServerWorldServices::HasFoundTrap(CQDSObject* a_pObject, uint32_t a_oidCreature)
{
    return HasFoundObjectTrap(a_pObject, a_oidCreature);
}

void CServerWorldServices::AddTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature)
{
    AddObjectTrapFinder(a_pObject, a_oidCreature);
}

void CServerWorldServices::RemoveTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature)
{
    RemoveObjectTrapFinder(a_pObject, a_oidCreature);
}

// Clears the seat whoever is in it, since no creature id is passed to compare. An id that yields
// no placeable is ignored.
void CServerWorldServices::ReleaseSeat(uint32_t a_oidPlaceable)
{
    if (CQDSPlaceable* l_pPlaceable = GetServerPlaceable(a_oidPlaceable)) {
        l_pPlaceable->m_oidOccupant = QD_OBJECT_INVALID;
    }
}

// The invalid id means either an empty seat or an id that yields no placeable; the two cannot be
// told apart here.
uint32_t CServerWorldServices::GetSeatSitter(uint32_t a_oidPlaceable)
{
    CQDSPlaceable* l_pPlaceable = GetServerPlaceable(a_oidPlaceable);
    return l_pPlaceable != nullptr ? l_pPlaceable->m_oidOccupant : QD_OBJECT_INVALID;
}

// Stores the new sitter over any earlier one without checking. A caller that must not displace
// somebody asks GetSeatSitter first.
void CServerWorldServices::TakeSeat(uint32_t a_oidPlaceable, uint32_t a_oidCreature)
{
    if (CQDSPlaceable* l_pPlaceable = GetServerPlaceable(a_oidPlaceable)) {
        l_pPlaceable->m_oidOccupant = a_oidCreature;
    }
}

// CQDSTrapData is looked up in class scope here, so it names the table's record and not the global
// one, which is why it still passes through ToWorld. The returned id comes straight from
// CreateTrap.
uint32_t CServerWorldServices::CreateTrapTrigger(CQDSArea* a_pArea, const float* a_vPoint, float a_fSide,
                                                 const float* a_vPosition, const CQDSTrapData& a_trap)
{
    return CQDSTrigger::CreateTrap(a_pArea, a_vPoint, a_fSide, a_vPosition, ToWorld(a_trap));
}
