// CHitInfo: the request and the answer of one ray test. A ray test asks where a segment from a
// start to an end point first meets the scene, an object or a part: every hit moves the segment's
// end to the hit point, so later tests can only find nearer hits, and what the record holds at the
// end describes the nearest hit.
//
//   request (the caller's)                      answer (written by the tests)
//     static only        static geometry only     result kind    nothing, static geometry, object
//     surface mask       bit (1 << surface id)    hit point      the nearest hit
//                        of the faces accepted    face hit point the point as the face test saw it
//     excluded objects   skipped by the object    surface bit    1 << surface id of the face hit
//                        stage                    hit object     the object hit (safe pointer)
//     caller value       kept for the caller      face index     the box-tree face hit, -1: none
//     accept box hits    a box test that starts   hit normal     the normal of the surface hit
//                        inside its box keeps     part name      the part whose own geometry
//                        the end and names no                    was hit (its node's name)
//                        part
//     skip characters    character models skipped
//     alpha check        faded objects skipped (alpha not above the pick threshold)
//     box only           mesh parts test their bounding boxes only (widened by the console
//                        vector "g_HitCheckBoxExpansion")
//
// The excluded list holds objects the record does not own. The hit object clears itself when its
// object dies. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/lumobject.h"
#include "lumarin/safepointer.h"
#include "math3d/list.h"
#include "math3d/vector.h"

// Every surface but bit 30, the trigger parts': the mask of every request the engine makes.
constexpr uint32_t kHitSurfacesButTriggers = 0xBFFFFFFFu;
// The trigger parts' bit of the mask; a trigger part's hit puts it alone into the result kind.
constexpr uint32_t kHitTriggerParts = 0x40000000u;
// What a box test answers when the segment starts inside the box.
constexpr int kHitStartsInsideBox = -1;

class CHitInfo {
public:
    // Result kinds.
    static constexpr int32_t kResultNothing = 0;
    static constexpr int32_t kResultStatic = 1;
    static constexpr int32_t kResultObject = 2;

    // An empty excluded list and no hit object, then Set.
    CHitInfo(int32_t a_nStaticOnly, uint32_t a_nSurfaceMask, int32_t a_nCallerValue);

    // A new request: the three values stored, the excluded list emptied, box hits not accepted,
    // characters not skipped, faded objects skipped, box-only off, then Reset.
    void Set(int32_t a_nStaticOnly, uint32_t a_nSurfaceMask, int32_t a_nCallerValue);
    // Clears the answer: nothing hit, no object, surface bit, normal and part name zero, face index
    // -1, both points at the origin. The request stays.
    void Reset();
    // The bit of a surface id; 0 for an id that names no bit of the mask.
    static uint32_t SurfaceBit(int32_t a_nSurfaceId);

    int32_t m_nStaticOnly = 0;
    uint32_t m_nSurfaceMask = kHitSurfacesButTriggers;
    // Not owned.
    List<CLumObject*> m_excludedObjects;
    int32_t m_nCallerValue = 0;
    int32_t m_nResultKind = kResultNothing;
    Vector m_vHitPoint{0.0f, 0.0f, 0.0f};
    Vector m_vFaceHitPoint{0.0f, 0.0f, 0.0f};
    uint32_t m_nSurfaceBit = 0;
    SafePointer<CLumObject> m_hitObject;
    int32_t m_nFaceIndex = -1;
    Vector m_vHitNormal{0.0f, 0.0f, 0.0f};
    // The hit part's name, owned by its model.
    const char* m_pPartName = nullptr;
    int32_t m_nAcceptBoxHits = 0;
    uint8_t m_nSkipCharacters = 0;
    uint8_t m_nAlphaCheck = 1;
    uint8_t m_nBoxOnly = 0;
    // The owner of the trigger part hit (lumarin/parttrigger.h), null when none; not owned.
    void* m_pTriggerOwner = nullptr;
};

// The record a ray test uses when its caller gives none: the caller's own, else one process-wide
// scratch record, made as (0, every surface but the triggers', 0).
CHitInfo* HitInfoOrScratch(CHitInfo* a_pHitInfo);

// The alpha an object must exceed to be hit while the alpha check is on (0.25 at start; the module
// editor's door dialog raises it to 1.0 while it is open).
float GetPickThreshold();
void SetPickThreshold(float a_fThreshold);
