#include "servermodule/servermoduleservices.h"

#include "servermodule/qdsmodule.h"

void CServerModuleServices::UpdateModule(CQDGameObject* a_pModule)
{
    if (CQDSModule* l_pModule = a_pModule != nullptr ? a_pModule->AsServerModule() : nullptr) {
        l_pModule->AIUpdate();
    }
}

bool CServerModuleServices::HandleModuleEvent(CQDGameObject* a_pModule, uint32_t a_nEventId, uint32_t a_oidCaller,
                                              void* a_pEventData, uint32_t a_nDay, uint32_t a_nTimeOfDay)
{
    CQDSModule* l_pModule = a_pModule != nullptr ? a_pModule->AsServerModule() : nullptr;
    if (l_pModule == nullptr) {
        return false;
    }
    l_pModule->EventHandler(a_nEventId, a_oidCaller, a_pEventData, a_nDay, a_nTimeOfDay);
    return true;
}
