// CServerObjectServices: the server application's services table with the entries of this
// library filled in: the faction manager is made and deleted; the AI master is made, updated once per running frame and deleted here. A
// program installs it (SetServerAppServices) before it creates the server; the libraries above
// this one derive their tables from it.
#pragma once

#include "serverapp/serverappservices.h"

class CServerObjectServices : public CServerAppServices {
public:
    // The module's factions (empty until the module sets them up).
    CQDSFactionManager* CreateFactionManager() override;
    void DeleteFactionManager(CQDSFactionManager* a_pManager) override;
    // A new AI master owned by the server's internal object, its owner set.
    CServerAIMaster* CreateAIMaster(CServerTavAppInternal* a_pOwner) override;
    void DeleteAIMaster(CServerAIMaster* a_pMaster) override;
    // Runs the server's AI master (nothing without one).
    void UpdateAIMaster(CServerTavAppInternal* a_pServer) override;

    // ---- Player panels: object places and script events ----
    void GetPosition(CQDGameObject* a_pObject, float* r_pPosition) override;
    void QueueObjectScriptEvent(uint32_t a_nEventType, uint32_t a_nCallerId, uint32_t a_nObjectId) override;
};
