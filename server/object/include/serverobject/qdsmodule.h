// CQDSModule: the running module as the server objects see it: an object of type 3 that receives
// module-wide events and, once per server frame, takes its turn in the area cycle (its own update,
// then one area per call). The module and area subsystem fills this class in; until then the
// cycle does nothing and events release their data.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"

class CQDSModule : public CQDGameObject {
public:
    explicit CQDSModule(uint32_t a_nId) : CQDGameObject(QD_OBJECT_TYPE_MODULE, a_nId) {}
    CQDSModule* AsServerModule() override { return this; }

    // A queued event for the module; takes over the data.
    virtual void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                              uint32_t a_nTimeOfDay);
    // One step of the area cycle: the module's own update when the cursor is at the start,
    // otherwise the area at the cursor; the cursor then moves on (back to the start after the
    // last area).
    virtual void UpdateAreaCycle() {}
};
