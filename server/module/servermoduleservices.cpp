// The module's entries of the server application's table forward to where the work is done: the
// server's internal object loads, saves and unloads the module; the module and its areas answer
// for themselves.
#include "servermodule/servermoduleservices.h"

#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"

namespace servermoduleservices_forward {

// Null comes back for a null object and for one that is not a module, so callers need a single
// test.
CQDSModule* ModuleOf(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerModule() : nullptr;
}

CQDSArea* AreaOf(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerArea() : nullptr;
}

CQDSModule* LoadedModule(CServerTavAppInternal* a_pServer)
{
    return a_pServer != nullptr ? a_pServer->GetModule() : nullptr;
}

}  // namespace servermoduleservices_forward

using namespace servermoduleservices_forward;

// The caller owns the message and gives it back through DeleteMessage.
CQDSMessage* CServerModuleServices::CreateMessage() { return new CQDSMessage(); }

void CServerModuleServices::DeleteMessage(CQDSMessage* a_pMessage) { delete a_pMessage; }

void CServerModuleServices::UpdateModule(CQDGameObject* a_pModule)
{
    if (CQDSModule* l_pModule = ModuleOf(a_pModule)) {
        l_pModule->AIUpdate();
    }
}

// True says only that the object was a module and got the event; how the handler fared is not
// reported.
bool CServerModuleServices::HandleModuleEvent(CQDGameObject* a_pModule, uint32_t a_nEventId, uint32_t a_oidCaller,
                                              void* a_pEventData, uint32_t a_nDay, uint32_t a_nTimeOfDay)
{
    CQDSModule* l_pModule = ModuleOf(a_pModule);
    if (l_pModule != nullptr) {
        l_pModule->EventHandler(a_nEventId, a_oidCaller, a_pEventData, a_nDay, a_nTimeOfDay);
    }
    return l_pModule != nullptr;
}

bool CServerModuleServices::ModuleExists(CServerTavAppInternal* a_pServer, const CTavString& a_sName)
{
    return a_pServer != nullptr && a_pServer->ModuleExists(a_sName);
}

void CServerModuleServices::UnloadModule(CServerTavAppInternal* a_pServer)
{
    if (a_pServer != nullptr) {
        a_pServer->UnloadModule();
    }
}

// Succeeds only from the loaded state and moves the server to the running state, so a second call
// in a row returns false.
bool CServerModuleServices::RunLoadedModule(CServerTavAppInternal* a_pServer)
{
    return a_pServer != nullptr && a_pServer->RunLoadedModule();
}

// Unloads the module, closes the load request with this reason and sets the server idle. Reasons 1
// to 14 also log a text, taken at index reason minus 1.
void CServerModuleServices::LoadModuleFailed(CServerTavAppInternal* a_pServer, int32_t a_nReason)
{
    if (a_pServer != nullptr) {
        a_pServer->LoadModuleFailed(a_nReason);
    }
}

// The estimate depends on the file's size and type. A file of 10,000,000 bytes needs 15,000,000 as
// a saved game and 20,000,000 otherwise; an unreadable one counts as 50,000,000.
void CServerModuleServices::SetRequiredSaveSpace(CServerTavAppInternal* a_pServer, const std::string& a_sNativePath,
                                                 uint16_t a_nType)
{
    if (a_pServer != nullptr) {
        a_pServer->SetRequiredSaveSpace(CTavString(a_sNativePath.c_str()), a_nType);
    }
}

// True means the load request is set up, not that the module is loaded: LoadStep does that work
// afterwards. On false the old module may be running still, if the source was refused, or be
// unloaded already, if the copy would not fit on the drive.
bool CServerModuleServices::LoadModule(CServerTavAppInternal* a_pServer, const CTavString& a_sName, int a_bSavedGame,
                                       CQDSPlayer* a_pPlayer)
{
    return a_pServer != nullptr && a_pServer->LoadModule(a_sName, a_bSavedGame, a_pPlayer);
}

// Does one stage per call so that server frames go on in between: first the file copy and the new
// module, then the areas, then completion. It needs the request that LoadModule filled in and
// returns at once when that is marked finished.
void CServerModuleServices::LoadStep(CServerTavAppInternal* a_pServer)
{
    if (a_pServer != nullptr) {
        a_pServer->LoadStep();
    }
}

int CServerModuleServices::SaveCarriedPlayerList(CServerTavAppInternal* a_pServer)
{
    return a_pServer != nullptr ? a_pServer->SaveCarriedPlayerList() : 0;
}

void CServerModuleServices::WriteChapterProgress(CServerTavAppInternal* a_pServer)
{
    if (a_pServer != nullptr) {
        a_pServer->WriteChapterProgress();
    }
}

void CServerModuleServices::SaveGame(CServerTavAppInternal* a_pServer, uint32_t a_nSlot, const CTavString& a_sName,
                                     const CTavString& a_sModuleName, CQDSPlayer* a_pPlayer, int a_bAutomatic,
                                     const CTavString& a_sPreviousFolder)
{
    if (a_pServer != nullptr) {
        a_pServer->SaveGame(a_nSlot, a_sName, a_sModuleName, a_pPlayer, a_bAutomatic, a_sPreviousFolder);
    }
}

void CServerModuleServices::SaveStep(CServerTavAppInternal* a_pServer)
{
    if (a_pServer != nullptr) {
        a_pServer->SaveStep();
    }
}

// Without a server the name is empty, so callers need no null check.
CTavString CServerModuleServices::GetModuleName(CServerTavAppInternal* a_pServer)
{
    return a_pServer != nullptr ? a_pServer->GetModuleName() : CTavString();
}

// Returned by value, so the text stays usable after the module is unloaded.
CTavLocString CServerModuleServices::GetModuleDescription(CServerTavAppInternal* a_pServer)
{
    CQDSModule* l_pModule = LoadedModule(a_pServer);
    return l_pModule != nullptr ? l_pModule->m_sDescription : CTavLocString();
}

void CServerModuleServices::AdjustAreaPlayerCount(CQDGameObject* a_pArea, int a_nDelta)
{
    if (CQDSArea* l_pArea = AreaOf(a_pArea)) {
        l_pArea->AdjustPlayersInArea(a_nDelta);
    }
}

// The -1 for an object that is not an area keeps that case apart from picture 0.
int32_t CServerModuleServices::GetLoadingPicture(CQDGameObject* a_pArea)
{
    CQDSArea* l_pArea = AreaOf(a_pArea);
    return l_pArea != nullptr ? static_cast<int32_t>(l_pArea->m_nLoadScreenId) : -1;
}

// Takes the module from the running application, as the caller passes none. With no application or
// no module the event is dropped without notice.
void CServerModuleServices::QueueModuleEvent(uint32_t a_nEventType, uint32_t a_nObjectId, uint32_t a_nCallerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr) {
        l_pModule->QueueScriptEvent(a_nEventType, a_nObjectId, a_nCallerId);
    }
}
