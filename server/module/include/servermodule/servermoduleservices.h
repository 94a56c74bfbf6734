// CServerModuleServices: the server application's services table with the module's entries
// filled in. A program installs it (SetServerAppServices) before it creates the server.
#pragma once

#include "serverobject/serverobjectservices.h"

class CServerModuleServices : public CServerObjectServices {
public:
    void UpdateModule(CQDGameObject* a_pModule) override;
    bool HandleModuleEvent(CQDGameObject* a_pModule, uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData,
                           uint32_t a_nDay, uint32_t a_nTimeOfDay) override;
};
