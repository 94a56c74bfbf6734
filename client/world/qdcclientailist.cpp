/*
 * Keeps a rotating list of object ids, used to update the client's objects each frame and to test
 * whether creatures block a straight path. The linked list, the id set and the count describe the
 * same entries and must change together. One cursor serves the frame update, the path check and
 * single stepping, so a walk goes on from where the last one stopped. Ids are looked up again at
 * each step, so an entry whose object is gone yields null. The frame update ends by running the
 * camera.
 */
#include "clientworld/qdcclientailist.h"

#include <cmath>
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdworldtimer.h"
#include "math3d/vector.h"

namespace qdcclientailist {

CQDCObject* ResolveClientObject(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

// The planar distance of the path check: a three-component length with a zero third component.
float PlanarDistance(float a_fX1, float a_fY1, float a_fX2, float a_fY2)
{
    return Vector{a_fX1 - a_fX2, a_fY1 - a_fY2, 0.0f}.Magnitude();
}

}  // namespace qdcclientailist

CQDClientAIList::CQDClientAIList(CQDClientAppInternal* a_pOwner)
    : m_pOwner(a_pOwner), m_pIds(new CTavLinkedListInternal)
{
}

CQDClientAIList::~CQDClientAIList()
{
    // Both branches take away the head node, so the loop ends even when ids no longer resolve to
    // objects.
    while (m_pIds->m_pHead != nullptr) {
        CQDCObject* l_pObject = qdcclientailist::ResolveClientObject(IdAt(m_pIds->m_pHead));
        if (l_pObject != nullptr && l_pObject->m_pAIListPosition == m_pIds->m_pHead) {
            RemoveObject(l_pObject);
        } else {
            // An id whose object is gone (or was listed under another node) still gives up its node.
            if (m_pCursor == m_pIds->m_pHead) {
                m_pCursor = nullptr;
            }
            m_listedIds.erase(IdAt(m_pIds->m_pHead));
            m_pIds->RemoveHead();
            --m_nCount;
        }
    }
    delete m_pIds;
}

uint32_t CQDClientAIList::IdAt(TavListPos a_pPos)
{
    // The id itself sits in the node's data pointer, so an entry has no allocation of its own to
    // free.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a_pPos->m_pData));
}

int CQDClientAIList::HasObject(uint32_t a_oidObject) const
{
    return m_listedIds.count(a_oidObject) != 0 ? 1 : 0;
}

std::vector<uint32_t> CQDClientAIList::GetObjectIds() const
{
    std::vector<uint32_t> l_aIds;
    for (TavListPos l_pPos = m_pIds->m_pHead; l_pPos != nullptr; l_pPos = l_pPos->m_pNext) {
        l_aIds.push_back(IdAt(l_pPos));
    }
    return l_aIds;
}

int CQDClientAIList::AddObject(CQDCObject* a_pObject)
{
    // Refusing an id that is already listed keeps one node per id, which the set and the count
    // rely on.
    if (a_pObject == nullptr || HasObject(a_pObject->m_idSelf) != 0) {
        return 0;
    }
    ++m_nCount;
    m_listedIds.insert(a_pObject->m_idSelf);
    a_pObject->m_pAIListPosition = m_pIds->AddTail(reinterpret_cast<void*>(static_cast<uintptr_t>(a_pObject->m_idSelf)));
    if (m_pCursor == nullptr) {
        m_pCursor = a_pObject->m_pAIListPosition;
    }
    return 1;
}

// Returns 0 when a node was removed and 1 when there was none, the reverse of AddObject. The node
// stored in the object must belong to this list.
int CQDClientAIList::RemoveObject(CQDCObject* a_pObject)
{
    if (a_pObject == nullptr || a_pObject->m_pAIListPosition == nullptr) {
        return 1;
    }
    TavListPos l_pPos = a_pObject->m_pAIListPosition;
    // The cursor has to leave the node before the list drops it. It moves to the next node, from
    // the tail back to the head, or to null when this was the last entry.
    if (l_pPos == m_pCursor) {
        m_pCursor = l_pPos->m_pNext;
        if (m_pCursor == nullptr) {
            m_pCursor = m_pIds->m_pHead != l_pPos ? m_pIds->m_pHead : nullptr;
        }
    }
    --m_nCount;
    m_listedIds.erase(IdAt(l_pPos));
    m_pIds->Remove(l_pPos);
    a_pObject->m_pAIListPosition = nullptr;
    return 0;
}

CQDCObject* CQDClientAIList::StepCursor()
{
    if (m_pIds->m_pHead == nullptr) {
        return nullptr;
    }
    // Steps first and reads afterwards, wrapping from the tail to the head; a list of one gives
    // the same object each time. The cursor has moved even when the id there resolves to null.
    m_pCursor = m_pCursor != nullptr ? m_pCursor->m_pNext : nullptr;
    if (m_pCursor == nullptr) {
        m_pCursor = m_pIds->m_pHead;
    }
    return qdcclientailist::ResolveClientObject(IdAt(m_pCursor));
}

CQDCObject* CQDClientAIList::GetNextObject()
{
    return StepCursor();
}

void CQDClientAIList::UpdateObjects()
{
    ++m_nPasses;
    m_bInPass = true;
    CQDCObject* l_pObject = StepCursor();
    if (l_pObject != nullptr) {
        // The count is read once: an object that deletes itself, or one added on the way, changes
        // the list but not the number of steps of this frame.
        const int32_t l_nCount = m_nCount;
        for (int32_t i = 0; i < l_nCount; ++i) {
            if (l_pObject != nullptr) {
                l_pObject->AIUpdate();
            }
            // This also runs after the last update, so the starting object shifts each frame. With
            // A, B, C and the cursor on A, an unchanged list is updated as B, C, A; the cursor
            // ends on B, and the next frame runs C, A, B.
            l_pObject = StepCursor();
        }
    }
    m_bInPass = false;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    CQDWorldTimer* l_pTimer = l_pApp->GetTimeStopTimer();
    CQDCModule* l_pModule = l_pApp->GetModule();
    if (l_pTimer != nullptr && l_pModule != nullptr) {
        // The camera's frame: shakes, the controller, then the walls decide how much of the zoom the
        // input step asked for is applied.
        const float l_fSeconds = static_cast<float>(l_pTimer->GetMicrosecondsSinceUpdate()) * 0.000001f;
        l_pModule->UpdateCameraShake(l_fSeconds);
        l_pModule->UpdateCamera(l_fSeconds);
        const float l_fZoom = l_pModule->ApplyCameraCollision(l_fSeconds, l_pModule->m_fPendingZoomRate);
        // Cleared once it has been used, so a zoom request counts for one frame only.
        l_pModule->m_fPendingZoomRate = 0.0f;
        if (std::fabs(l_fZoom) > 0.0001f) {
            l_pModule->AddCameraZoomRate(l_fZoom);
        }
        l_pModule->m_nCameraMoved = 0;
    }
}

// Returns 1 for a clear path and 0 for a blocked one. The path is a segment, and a creature blocks
// it when its personal space plus the mover's radius reaches the segment.
int CQDClientAIList::IsPathClear(float a_fX1, float a_fY1, float a_fX2, float a_fY2, uint32_t a_oidMover,
                                 float a_fRadius)
{
    if (a_fX1 == a_fX2 && a_fY1 == a_fY2) {
        return 1;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pMoverObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidMover) : nullptr;
    CQDCCreature* l_pMover = l_pMoverObject != nullptr ? l_pMoverObject->AsClientCreature() : nullptr;
    // A mover that does not resolve to a creature skips these exemptions, but its id is still left
    // out of the walk below.
    if (l_pMover != nullptr) {
        if (l_pMover->WalksThroughCreatures() != 0) {
            return 1;
        }
        if (l_pApp->GetPlayerCreatureId() == a_oidMover && l_pApp->IsCutsceneMode() != 0) {
            return 1;
        }
    }

    const float l_fMinX = std::fmin(a_fX1, a_fX2);
    const float l_fMaxX = std::fmax(a_fX1, a_fX2);
    const float l_fMinY = std::fmin(a_fY1, a_fY2);
    const float l_fMaxY = std::fmax(a_fY1, a_fY2);
    // A vertical path has no slope, since the division would be by zero, so it gets its own test.
    const bool l_bVertical = a_fX2 == a_fX1;
    float l_fSlope = 0.0f;
    float l_fOffset = 0.0f;
    float l_fScale = 0.0f;
    if (!l_bVertical) {
        l_fSlope = (a_fY2 - a_fY1) / (a_fX2 - a_fX1);
        l_fOffset = a_fY1 - l_fSlope * a_fX1;
        // The cosine of the line's angle, which turns a vertical gap into a perpendicular
        // distance. A slope of 0.75 gives 0.8.
        l_fScale = std::sqrt(1.0f / (l_fSlope * l_fSlope + 1.0f));
    }

    // One round of the rotating walk: as many steps as there are entries.
    const int32_t l_nCount = m_nCount;
    for (int32_t i = 0; i < l_nCount; ++i) {
        // Moves the shared cursor. A full round brings it back to its start, while an early return
        // leaves it on the blocking creature.
        CQDCObject* l_pObject = StepCursor();
        if (l_pObject == nullptr || l_pObject->m_idSelf == a_oidMover ||
            l_pObject->m_nObjectType != QD_OBJECT_TYPE_CREATURE) {
            continue;
        }
        CQDCCreature* l_pCreature = l_pObject->AsClientCreature();
        if (l_pCreature == nullptr) {
            continue;
        }
        const float l_fX = l_pObject->m_vPosition.x;
        const float l_fY = l_pObject->m_vPosition.y;
        const float l_fR = l_pCreature->GetPersonalSpaceRadius() + a_fRadius;
        if (l_bVertical) {
            // Between the ends only the sideways distance counts; beyond them it is the distance
            // to the nearer end point.
            if (l_fY > l_fMinY && l_fY < l_fMaxY) {
                if (l_fX >= l_fMaxX - l_fR && l_fX <= l_fMaxX + l_fR) {
                    return 0;
                }
            } else if (l_fY >= l_fMaxY) {
                if (qdcclientailist::PlanarDistance(l_fX, l_fY, l_fMaxX, l_fMaxY) <= l_fR) {
                    return 0;
                }
            } else if (qdcclientailist::PlanarDistance(l_fX, l_fY, l_fMinX, l_fMinY) <= l_fR) {
                return 0;
            }
            continue;
        }
        // For a path from (0,0) to (4,3) and a creature at (2,4), the line is at 1.5, the gap is
        // 2.5 and the distance is 2.5 * 0.8 = 2.0.
        const float l_fLineY = l_fSlope * l_fX + l_fOffset;
        const float l_fDistance = std::fabs(l_fY - l_fLineY) * l_fScale;
        if (l_fDistance < l_fR) {
            const float l_fSide = l_fY < l_fLineY ? -1.0f : 1.0f;
            // X of the nearest point on the endless line: in the same example 2 + 2.0 * 0.8 * 0.75
            // = 3.2, which lies between 0 and 4, so a combined radius above 2.0 blocks the path.
            const float l_fFootX = l_fX + l_fSide * l_fDistance * l_fScale * l_fSlope;
            if (l_fFootX >= l_fMinX && l_fFootX <= l_fMaxX) {
                return 0;
            }
        }
        // A creature whose nearest point falls outside the segment can still reach over the
        // destination.
        if (qdcclientailist::PlanarDistance(l_fX, l_fY, a_fX2, a_fY2) <= l_fR) {
            return 0;
        }
    }
    return 1;
}
