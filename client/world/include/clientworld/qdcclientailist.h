// CQDClientAIList: the client objects that need time. It holds their ids (not pointers) in the
// order they were added and walks them with a rotating cursor: each frame's update starts one
// object further along, and every walk resolves each id through the client's object array, so an
// id whose object is gone is skipped. Each listed object keeps its own node, so removal never
// searches; an object that deletes itself inside its own update moves the cursor on before its
// node goes.
//
// Main thread only. The client application's internal object creates, owns and deletes it.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "tavbase/tavlist.h"

class CQDClientAppInternal;
class CQDCObject;

class CQDClientAIList {
public:
    // The owner is stored for the owner's own use; the list never reads it.
    explicit CQDClientAIList(CQDClientAppInternal* a_pOwner);
    // Every remaining object leaves the list (its node cleared); the objects stay.
    ~CQDClientAIList();
    CQDClientAIList(const CQDClientAIList&) = delete;
    CQDClientAIList& operator=(const CQDClientAIList&) = delete;

    // 1 when added; 0, with nothing changed, when an entry of the object's id is there already.
    int AddObject(CQDCObject* a_pObject);
    // 0 when removed; 1 when the object was not listed.
    int RemoveObject(CQDCObject* a_pObject);
    // The next object of the rotating walk; null for an empty list or an id that does not resolve.
    CQDCObject* GetNextObject();
    // Every listed object's per-frame update once, then the module camera's update with the
    // third world timer's last frame in seconds.
    void UpdateObjects();
    // 1 when no other creature stands in the way of the straight step from (x1, y1) to (x2, y2)
    // for the moving creature with the given extra radius; 0 when one does.
    int IsPathClear(float a_fX1, float a_fY1, float a_fX2, float a_fY2, uint32_t a_oidMover, float a_fRadius);

    int32_t GetCount() const { return m_nCount; }
    // The number of the update pass running now (counted from 1), 0 outside UpdateObjects: what
    // every object of one pass shares may be worked out once for the pass.
    uint32_t GetRunningPass() const { return m_bInPass ? m_nPasses : 0; }
    // Whether an entry of the id is listed.
    int HasObject(uint32_t a_oidObject) const;
    // The listed ids in order of addition.
    std::vector<uint32_t> GetObjectIds() const;

    CQDClientAppInternal* m_pOwner;
    int32_t m_nCount = 0;
    // The ids travel in the list's data pointers.
    CTavLinkedListInternal* m_pIds;
    TavListPos m_pCursor = nullptr;

private:
    // The listed ids once more, so that an add's test for its id does not walk the list: a server
    // adding thousands of objects would otherwise pay for every object already there.
    std::unordered_set<uint32_t> m_listedIds;
    uint32_t m_nPasses = 0;
    bool m_bInPass = false;
    // One step of the rotating walk: the cursor moves on (from the tail, or from no cursor, to the
    // head) and its id is resolved; null when the list is empty or the id does not resolve.
    CQDCObject* StepCursor();
    static uint32_t IdAt(TavListPos a_pPos);
};
