#include "serverobject/serverobjectservices.h"

#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverworld/qdsfaction.h"
#include "serverobject/serveraimaster.h"

CQDSFactionManager* CServerObjectServices::CreateFactionManager()
{
    return new CQDSFactionManager();
}

void CServerObjectServices::DeleteFactionManager(CQDSFactionManager* a_pManager)
{
    delete a_pManager;
}

CServerAIMaster* CServerObjectServices::CreateAIMaster(CServerTavAppInternal* a_pOwner)
{
    CServerAIMaster* l_pMaster = new CServerAIMaster();
    l_pMaster->m_pOwner = a_pOwner;
    return l_pMaster;
}

void CServerObjectServices::DeleteAIMaster(CServerAIMaster* a_pMaster)
{
    delete a_pMaster;
}

void CServerObjectServices::UpdateAIMaster(CServerTavAppInternal* a_pServer)
{
    if (a_pServer != nullptr && a_pServer->m_pAIMaster != nullptr) {
        a_pServer->m_pAIMaster->Update();
    }
}
