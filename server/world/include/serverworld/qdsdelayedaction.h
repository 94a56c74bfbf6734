// CQDSDelayedAction: the data of AI event 18, an action of a creature remembered with its target so
// that it can be resumed (or, for a move with a time-out, cancelled) when the event fires. The event
// owns the record; whoever consumes or discards the event frees it.
//
// GFF form (the queue's "EventData", struct id 0x8888), written and read in this order:
//   "ActionId" DWORD, "GroupId" WORD, "Target_Area" DWORD, "Target_Object" DWORD,
//   "Target_LocX", "Target_LocY", "Target_LocZ" FLOAT.
// Missing numbers read as 0, but a missing area or object reads as the invalid id: 0 would name a
// real object.
#pragma once

#include <cstdint>

class CResGFF;
struct CResGFFStructRef;

class CQDSDelayedAction {
public:
    static constexpr uint32_t kInvalidObject = 0x7f000000;

    // 1, or 0 without a GFF or struct or when a write failed.
    int Save(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;
    // 1 (0 without a GFF or struct).
    int Load(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    uint32_t m_nActionId = 0;
    uint16_t m_nGroupId = 0;
    uint32_t m_oidTargetArea = kInvalidObject;
    float m_vTargetLocation[3] = {};
    uint32_t m_oidTargetObject = kInvalidObject;
};
