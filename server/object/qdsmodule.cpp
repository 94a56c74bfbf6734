/*
 * Answers each module event by only releasing its data, so callers must not use that data
 * afterwards.
 */
#include "serverobject/qdsmodule.h"

#include "serverobject/serveraimaster.h"

void CQDSModule::EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData, uint32_t /*a_nDay*/,
                              uint32_t /*a_nTimeOfDay*/)
{
    CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
}
