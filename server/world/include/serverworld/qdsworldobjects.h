// What the rest of the server asks of a world object whatever its kind: its lock and trap (doors,
// placeables and triggers carry them), its faction, whether a region covers a point or meets a
// segment (triggers, areas of effect, encounters), where a creature stands to use a door or
// placeable, which item grid it holds, and its instance in a saved area. Each answers "none" (false,
// null, nothing changed) for an object of a kind that has no such thing, and for null.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "tavbase/tavstring.h"

class CQDGameObject;
class CQDSArea;
class CQDSItemRepository;
class CQDSObject;
class CResGFF;
struct CResGFFStructRef;

// The lock of a door or placeable: the tag of the key that opens it, whether it is locked and
// whether using the key takes it away.
struct CQDSLockState {
    CTavString m_sKeyTag;
    bool m_bLocked = false;
    bool m_bAutoRemoveKey = false;
};

// What a creature's search for traps needs of an armed trap.
struct CQDSTrapState {
    bool m_bDetectable = false;
    int32_t m_nDetectDC = 0;
    bool m_bFlagged = false;
    int32_t m_nFaction = -1;
};

// A trap as creatures set, examine, disarm and recover it.
struct CQDSTrapData {
    int32_t m_bTrapped = 0;
    int32_t m_bDetectable = 0;
    int32_t m_bDisarmable = 0;
    int32_t m_bFlagged = 0;
    int32_t m_bOneShot = 0;
    int32_t m_bRecoverable = 1;
    int32_t m_bActive = 1;
    int32_t m_nTrapType = 0;
    int32_t m_nDetectDC = 0;
    int32_t m_nDisarmDC = 0;
    uint32_t m_oidCreator = QD_OBJECT_INVALID;
    int32_t m_nFaction = 0;
    CTavString m_sScript;
};

// ---- Locks (doors and placeables) ----
bool GetObjectLockState(CQDSObject* a_pObject, CQDSLockState& r_state);

// ---- Traps (doors, placeables and triggers) ----
// An armed door or placeable, or a trigger that is a trap.
bool IsTrapObject(CQDSObject* a_pObject);
// Only an armed trap is there to be found: false for a door or placeable that is not trapped and
// for a trigger that is no trap.
bool GetObjectTrapState(CQDSObject* a_pObject, CQDSTrapState& r_state);
// The trap of a door or placeable (armed or not), or of a trigger that is a trap.
bool GetObjectTrapData(CQDSObject* a_pObject, CQDSTrapData& r_trap);
// Doors and placeables keep the type and the DCs in a byte each (clamped to 0..255); setting trap
// data makes any trigger a trap.
void SetObjectTrapData(CQDSObject* a_pObject, const CQDSTrapData& a_trap);
// The creatures that found the object's trap.
bool HasFoundObjectTrap(CQDSObject* a_pObject, uint32_t a_oidCreature);
void AddObjectTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature);
void RemoveObjectTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature);

// ---- Regions ----
// Triggers, areas of effect and encounters by their outline; false for other kinds.
bool ObjectFootprintMeetsSegment(CQDSObject* a_pObject, const float* a_vStart, const float* a_vEnd);
bool ObjectFootprintContainsPoint(CQDSObject* a_pObject, const float* a_vPoint);

// ---- Saved areas ----
// The object's instance in the area's instance list of a saved game: its kind's own fields, then
// its object state (effects, local variables, action queue); 1 when both were written. An item
// writes its object state itself.
int SaveAreaObjectInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, CQDSObject* a_pObject);
