/*
 * Carries out work for a module that reaches into other parts of the server: areas, factions and
 * the records of departed players. Callers get the object through GetModuleWorld, which gives a
 * built-in one unless SetModuleWorld has installed another. An area is created first and loaded in
 * a separate call. The faction calls look up the manager anew each time and do without it when
 * there is none.
 */
#include "servermodule/qdsmoduleworld.h"

#include <new>

#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplayerturd.h"
#include "servermodule/qdsmodule.h"

namespace {
CQDSModuleWorld g_leastModuleWorld;
// Borrowed, not owned; null selects the built-in object.
CQDSModuleWorld* g_pModuleWorld = nullptr;
}  // namespace

CQDSModuleWorld& GetModuleWorld()
{
    return g_pModuleWorld != nullptr ? *g_pModuleWorld : g_leastModuleWorld;
}

// The installed object must outlive its use here, since nothing is copied or deleted. Passing null
// brings the built-in one back.
void SetModuleWorld(CQDSModuleWorld* a_pWorld)
{
    g_pModuleWorld = a_pWorld;
}

// Returns null when there is no memory for the area; LoadArea and DeleteArea both accept that
// null.
CQDSArea* CQDSModuleWorld::CreateArea(const CResRef& a_cResRef, uint32_t a_oidArea)
{
    return new (std::nothrow) CQDSArea(a_cResRef, 0, a_oidArea);
}

int32_t CQDSModuleWorld::LoadArea(CQDSArea* a_pArea, int32_t a_bSavedGame)
{
    return a_pArea != nullptr ? a_pArea->LoadArea(a_bSavedGame) : 0;
}

// Takes the area out of the server's object table before freeing it, so the table keeps no pointer
// to freed memory. Without a server or table the area is just deleted.
void CQDSModuleWorld::DeleteArea(CQDSArea* a_pArea)
{
    if (a_pArea == nullptr) {
        return;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    if (l_pServer != nullptr && l_pServer->m_pGameObjects != nullptr) {
        CQDGameObject* l_pRegistered = nullptr;
        // A result of 0 means the id was found. The pointer is compared too, because the id may
        // lead to a different object, whose entry must stay.
        if (l_pServer->m_pGameObjects->GetGameObject(a_pArea->m_idSelf, l_pRegistered) == 0 &&
            l_pRegistered == a_pArea) {
            l_pServer->m_pGameObjects->Delete(a_pArea->m_idSelf, l_pRegistered);
        }
    }
    delete a_pArea;
}

namespace qdsmoduleworld_factions {

CQDSFactionManager* Manager()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
}

}  // namespace qdsmoduleworld_factions

// False stands for a missing manager as well as for a failed read.
bool CQDSModuleWorld::LoadFactions(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CQDSFactionManager* l_pManager = qdsmoduleworld_factions::Manager();
    return l_pManager != nullptr && l_pManager->ReadFactions(a_pGFF, a_pStruct) != 0;
}

void CQDSModuleWorld::LoadReputations(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (CQDSFactionManager* l_pManager = qdsmoduleworld_factions::Manager()) {
        l_pManager->ReadReputations(a_pGFF, a_pStruct);
    }
}

void CQDSModuleWorld::CreateDefaultFactions()
{
    if (CQDSFactionManager* l_pManager = qdsmoduleworld_factions::Manager()) {
        l_pManager->CreateDefaultFactions();
    }
}

// On success the caller owns the record, which is not yet in a module's list. If reading fails,
// the half-filled record is deleted here and null returned.
CQDSPlayerTurd* CQDSModuleWorld::LoadTurd(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    auto* l_pTurd = new CQDSPlayerTurd(QD_OBJECT_INVALID);
    if (l_pTurd->LoadTurd(a_pGFF, a_pStruct) == 0) {
        delete l_pTurd;
        return nullptr;
    }
    return l_pTurd;
}

uint32_t CQDSModuleWorld::GetTurdAreaId(CQDSPlayerTurd* a_pTurd)
{
    return a_pTurd != nullptr ? a_pTurd->m_oidArea : QD_OBJECT_INVALID;
}

void CQDSModuleWorld::SetTurdArea(CQDSPlayerTurd* a_pTurd, CQDSArea* a_pArea)
{
    if (a_pTurd != nullptr) {
        a_pTurd->AddToArea(a_pArea, 0);
    }
}

// Returns 0 before any saving starts if the module, the file or the writer is absent; otherwise
// the module's own result is passed through.
int32_t CQDSModuleWorld::SavePlayersAndTURDs(CQDSModule* a_pModule, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct,
                                             CTavArchiveWriter* a_pWriter, const CTavString& a_sSaveFolder,
                                             CTavArrayList<uint32_t>* a_pPlayerIds)
{
    if (a_pModule == nullptr || a_pGFF == nullptr || a_pWriter == nullptr) {
        return 0;
    }
    return a_pModule->SavePlayersAndTURDs(a_pGFF, a_pStruct, a_pWriter, a_sSaveFolder, a_pPlayerIds);
}
