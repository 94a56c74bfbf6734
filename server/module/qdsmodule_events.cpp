// Least forms of the module's clock and event entries; the module clock replaces them.
#include "servermodule/qdsmodule.h"

#include "serverobject/serveraimaster.h"

void CQDSModule::AIUpdate() {}

void CQDSModule::EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData, uint32_t /*a_nDay*/,
                              uint32_t /*a_nTimeOfDay*/)
{
    CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
}
