/*
 * Offers lock, trap, footprint and save functions that take a plain CQDSObject and find out its
 * kind themselves. They ask the object for one supported kind after another through its AsServer
 * methods and use the first that answers. Doors and placeables keep their trap values in members
 * of the same names, so trap data takes one shared path through TrapMembers, while triggers handle
 * the same structures with methods of their own. For an unsupported kind the queries give false
 * and the setters do nothing, but saving still writes the common object state.
 */
#include "serverworld/qdsworldobjects.h"

#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/resgff.h"

namespace qdsworldobjects {

// Null goes in and comes out as null, so callers can test the result alone for both a missing
// object and a wrong kind.
CQDSDoor* AsDoor(CQDSObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerDoor() : nullptr;
}

CQDSPlaceable* AsPlaceable(CQDSObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerPlaceable() : nullptr;
}

CQDSTrigger* AsTrigger(CQDSObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerTrigger() : nullptr;
}

// The trap members that doors and placeables share, by reference into either kind.
struct TrapMembers {
    // These are references, so a TrapMembers must not outlive its object, and writing to a field
    // changes the door or placeable itself.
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
    // Handed in separately, because the script sits in an array whose trap index is defined by
    // each class on its own.
    CTavString& m_sScript;
    CTavArrayList<uint32_t>& m_lstFinders;
};

// Works for any type that has these member names. The initialisers are matched to TrapMembers by
// position, and many neighbours share the type int32_t&, so swapping two of them would still
// compile and mix up the flags.
template <class Kind>
TrapMembers MembersOf(Kind& r_object, CTavString& r_sScript)
{
    return {r_object.m_bTrapped,        r_object.m_bTrapFlagged,     r_object.m_bTrapDetectable,
            r_object.m_bTrapDisarmable, r_object.m_bTrapOneShot,     r_object.m_bTrapRecoverable,
            r_object.m_bTrapActive,     r_object.m_nTrapType,        r_object.m_nTrapDetectDC,
            r_object.m_nDisarmDC,       r_object.m_nTrapFaction,     r_object.m_oidTrapCreator,
            r_sScript,                  r_object.m_lstTrapFinders};
}

// Calls a_fnUse with the trap members of a door or placeable; false for any other object.
template <class F>
bool WithDoorOrPlaceableTrap(CQDSObject* a_pObject, F&& a_fnUse)
{
    // The callback runs at most once and before the function returns, so lambdas may capture the
    // caller's locals by reference.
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

// The list of creatures that found the trap of a door, placeable or trigger; null for others.
CTavArrayList<uint32_t>* TrapFinders(CQDSObject* a_pObject)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pObject)) {
        return &l_pDoor->m_lstTrapFinders;
    }
    if (CQDSPlaceable* l_pPlaceable = AsPlaceable(a_pObject)) {
        return &l_pPlaceable->m_lstTrapFinders;
    }
    if (CQDSTrigger* l_pTrigger = AsTrigger(a_pObject)) {
        return &l_pTrigger->m_lstTrapFinders;
    }
    return nullptr;
}

// Limits a value to 0..255 before narrowing: -5 becomes 0 and 300 becomes 255, where a bare cast
// would turn 300 into 44.
uint8_t ClampToByte(int32_t a_nValue)
{
    return static_cast<uint8_t>(a_nValue < 0 ? 0 : (a_nValue > 255 ? 255 : a_nValue));
}

}  // namespace qdsworldobjects

using namespace qdsworldobjects;

// ---- Locks ----

bool GetObjectLockState(CQDSObject* a_pObject, CQDSLockState& r_state)
{
    // The integer flags become bools here. When the object is neither a door nor a placeable,
    // r_state is left untouched, so its content means something only after true.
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
    return false;
}

// ---- Traps ----

bool IsTrapObject(CQDSObject* a_pObject)
{
    if (CQDSDoor* l_pDoor = AsDoor(a_pObject)) {
        return l_pDoor->m_bTrapped != 0;
    }
    if (CQDSPlaceable* l_pPlaceable = AsPlaceable(a_pObject)) {
        return l_pPlaceable->m_bTrapped != 0;
    }
    // A trigger may exist without being a trap, so the kind alone is not enough and the trigger is
    // asked.
    CQDSTrigger* l_pTrigger = AsTrigger(a_pObject);
    return l_pTrigger != nullptr && l_pTrigger->IsTrap();
}

// The result tells whether a trap is set, not whether r_state was filled. An untrapped door fills
// r_state and still returns false.
bool GetObjectTrapState(CQDSObject* a_pObject, CQDSTrapState& r_state)
{
    // Carries the trapped flag out of the lambda, since the return value of
    // WithDoorOrPlaceableTrap only says whether the kind matched.
    bool l_bArmed = false;
    if (WithDoorOrPlaceableTrap(a_pObject, [&](const TrapMembers& r_trap) {
            l_bArmed = r_trap.m_bTrapped != 0;
            r_state.m_bDetectable = r_trap.m_bDetectable != 0;
            r_state.m_nDetectDC = r_trap.m_nDetectDC;
            r_state.m_bFlagged = r_trap.m_bFlagged != 0;
            r_state.m_nFaction = r_trap.m_nFaction;
        })) {
        return l_bArmed;
    }
    CQDSTrigger* l_pTrigger = AsTrigger(a_pObject);
    return l_pTrigger != nullptr && l_pTrigger->GetTrapState(r_state);
}

// Unlike GetObjectTrapState, this returns true for any door or placeable, trapped or not; the
// caller has to read m_bTrapped in the result. A trigger decides its own return value.
bool GetObjectTrapData(CQDSObject* a_pObject, CQDSTrapData& r_trap)
{
    if (WithDoorOrPlaceableTrap(a_pObject, [&](const TrapMembers& r_members) {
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
    CQDSTrigger* l_pTrigger = AsTrigger(a_pObject);
    return l_pTrigger != nullptr && l_pTrigger->GetTrapData(r_trap);
}

// Overwrites the whole trap of the object from a_trap. To change one value, read the data with
// GetObjectTrapData first, alter it and write it back, or the other members are replaced as well.
void SetObjectTrapData(CQDSObject* a_pObject, const CQDSTrapData& a_trap)
{
    // The const on r_members covers the references, not what they refer to, so these assignments
    // reach the object.
    if (WithDoorOrPlaceableTrap(a_pObject, [&](const TrapMembers& r_members) {
            // Any nonzero flag is stored as 1, so a value of 4 in a_trap reads back as 1.
            r_members.m_bTrapped = a_trap.m_bTrapped != 0 ? 1 : 0;
            r_members.m_bDetectable = a_trap.m_bDetectable != 0 ? 1 : 0;
            r_members.m_bDisarmable = a_trap.m_bDisarmable != 0 ? 1 : 0;
            r_members.m_bFlagged = a_trap.m_bFlagged != 0 ? 1 : 0;
            r_members.m_bOneShot = a_trap.m_bOneShot != 0 ? 1 : 0;
            r_members.m_bRecoverable = a_trap.m_bRecoverable != 0 ? 1 : 0;
            r_members.m_bActive = a_trap.m_bActive != 0 ? 1 : 0;
            // The type and both DCs are held in single bytes on the object, hence the clamp. A DC
            // of 300 reads back as 255.
            r_members.m_nType = ClampToByte(a_trap.m_nTrapType);
            r_members.m_nDetectDC = ClampToByte(a_trap.m_nDetectDC);
            r_members.m_nDisarmDC = ClampToByte(a_trap.m_nDisarmDC);
            r_members.m_oidCreator = a_trap.m_oidCreator;
            r_members.m_nFaction = a_trap.m_nFaction;
            r_members.m_sScript = a_trap.m_sScript;
        })) {
        return;
    }
    if (CQDSTrigger* l_pTrigger = AsTrigger(a_pObject)) {
        l_pTrigger->SetTrapData(a_trap);
    }
}

// An object that cannot carry a trap gives the same false as a trap the creature has not found.
bool HasFoundObjectTrap(CQDSObject* a_pObject, uint32_t a_oidCreature)
{
    CTavArrayList<uint32_t>* l_pFinders = TrapFinders(a_pObject);
    return l_pFinders != nullptr && l_pFinders->Contains(a_oidCreature) != 0;
}

void AddObjectTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature)
{
    CTavArrayList<uint32_t>* l_pFinders = TrapFinders(a_pObject);
    // The test before adding keeps a creature from being listed twice when it finds the same trap
    // again.
    if (l_pFinders != nullptr && l_pFinders->Contains(a_oidCreature) == 0) {
        l_pFinders->Add(a_oidCreature);
    }
}

void RemoveObjectTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature)
{
    if (CTavArrayList<uint32_t>* l_pFinders = TrapFinders(a_pObject)) {
        l_pFinders->Remove(a_oidCreature);
    }
}

// ---- Regions ----

bool ObjectFootprintMeetsSegment(CQDSObject* a_pObject, const float* a_vStart, const float* a_vEnd)
{
    // Regions are triggers, areas of effect and encounters; other kinds count as having no
    // footprint. Both points must be arrays of three floats, read as x, y, z.
    if (a_pObject == nullptr) {
        return false;
    }
    if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger()) {
        return l_pTrigger->IntersectsSegment(a_vStart[0], a_vStart[1], a_vStart[2], a_vEnd[0], a_vEnd[1], a_vEnd[2]) !=
               0;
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

bool ObjectFootprintContainsPoint(CQDSObject* a_pObject, const float* a_vPoint)
{
    // Accepts the same three kinds as ObjectFootprintMeetsSegment, so a new region kind has to be
    // added in both functions.
    if (a_pObject == nullptr) {
        return false;
    }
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

// ---- Saved areas ----

int SaveAreaObjectInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, CQDSObject* a_pObject)
{
    if (a_pGff == nullptr || a_pElement == nullptr || a_pObject == nullptr) {
        return 0;
    }
    // Starts as success so that an object of none of the kinds below is judged by its object state
    // alone.
    int l_bOk = 1;
    if (CQDSCreature* l_pCreature = a_pObject->AsServerCreature()) {
        l_bOk = l_pCreature->SaveCreature(a_pGff, a_pElement, 1, 0, 0);
        // Written into the same element as the creature, but its outcome does not enter the
        // result.
        l_pCreature->SavePersonalReputation(a_pGff, a_pElement);
    } else if (CQDSItem* l_pItem = a_pObject->AsServerItem()) {
        // The item's writer puts the object state of its server-object part in itself.
        return l_pItem->SaveItem(a_pGff, a_pElement, 0);
    } else if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
        l_bOk = l_pDoor->SaveDoor(a_pGff, a_pElement);
    } else if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger()) {
        l_bOk = l_pTrigger->SaveTrigger(a_pGff, a_pElement);
    } else if (CQDSEncounter* l_pEncounter = a_pObject->AsServerEncounter()) {
        l_bOk = l_pEncounter->SaveEncounter(a_pGff, a_pElement);
    } else if (CQDSWaypoint* l_pWaypoint = a_pObject->AsServerWaypoint()) {
        l_bOk = l_pWaypoint->SaveWaypoint(a_pGff, a_pElement);
    } else if (CQDSSound* l_pSound = a_pObject->AsServerSound()) {
        l_bOk = l_pSound->SaveSound(a_pGff, a_pElement);
    } else if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
        l_bOk = l_pPlaceable->SavePlaceable(a_pGff, a_pElement);
    } else if (CQDSStore* l_pStore = a_pObject->AsServerStore()) {
        l_bOk = l_pStore->SaveStore(a_pGff, a_pElement);
    } else if (CQDSAreaOfEffectObject* l_pEffect = a_pObject->AsServerAreaOfEffectObject()) {
        l_bOk = l_pEffect->SaveAreaEffect(a_pGff, a_pElement);
    }
    // SaveObjectState stands first in the condition so that it runs even when the kind's own
    // writer failed. With the operands swapped, a failed writer would leave the common state
    // unwritten.
    return (a_pObject->SaveObjectState(a_pGff, a_pElement) != 0 && l_bOk != 0) ? 1 : 0;
}
