/*
 * Builds a complete server app for tests, with its own temporary install, base object and log, and
 * optionally with the test's message object in place of the server's. The constructor sets the
 * globals g_pTavBase, g_pAppManager and ProgramKind, so one instance at a time can exist in a
 * process. Tests then admit players, make a module on demand, and read back the log or a started
 * save. The destructor undoes the setup roughly in reverse.
 */
#include "testsupport/messageserver.h"

#include "gamerules/programkind.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdv::test {

MessageServer::MessageServer(CQDSMessage* a_pMessage, bool a_bMultiplayer)
{
    // The system picks the game port, so that servers of tests running side by side never meet.
    m_install.WriteFile("qdvplayer.ini", "[Server Options]\nGame Port=0\n");
    m_pBase = std::make_unique<CTavBase>();
    g_pTavBase = m_pBase.get();
    m_pBase->LoadAliases("qdv.ini");
    m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
    ProgramKind = PROGRAM_KIND_CLIENT;
    m_pManager = std::make_unique<CQDAppManager>();
    g_pAppManager = m_pManager.get();
    // Set before CreateServerApp so that the server is created with the mode already decided.
    m_pManager->m_bMultiplayer = a_bMultiplayer;
    m_pManager->CreateServerApp();
    if (a_pMessage != nullptr) {
        // The server's own message object is put aside, not deleted, and the destructor puts it
        // back. The test's object must therefore outlive this server.
        m_pOwnMessage = Internal().m_pMessage;
        Internal().m_pMessage = a_pMessage;
    }
}

MessageServer::~MessageServer()
{
    // Events still queued may name the test's objects, which go first.
    if (CServerAIMaster* l_pMaster = App().GetServerAIMaster()) {
        l_pMaster->ClearEventQueue();
    }
    // Only a module that is still the server's current one is deleted. After a module load the old
    // pointer is stale, so it is compared and never followed. The id is cleared first, so the
    // server no longer names the module while it is destroyed.
    if (m_pModule != nullptr && Internal().GetModule() == m_pModule) {
        Internal().m_nModuleId = QD_OBJECT_INVALID;
        delete m_pModule;
    }
    // Restored before the app is destroyed, so that the teardown meets the server's own object and
    // leaves the test's alone.
    if (m_pOwnMessage != nullptr) {
        Internal().m_pMessage = m_pOwnMessage;
    }
    m_pManager->DestroyServerApp();
    g_pAppManager = nullptr;
    m_pManager.reset();
    m_pBase->m_pDebug->CloseLogFiles();
    g_pTavBase = nullptr;
}

CServerTavApp& MessageServer::App()
{
    return *m_pManager->GetServerApp();
}

CServerTavAppInternal& MessageServer::Internal()
{
    return *App().GetInternal();
}

CQDSMessage& MessageServer::Message()
{
    return *Internal().m_pMessage;
}

// An id the network layer does not know is ignored and no player is added. A game master also
// counts as a player: a_bPlayer false with a_bGameMaster true still sets m_bIsPlayer. The details
// are filled in before AddPlayer, which can then rely on them.
void MessageServer::Admit(int32_t a_nPlayerId, const char* a_pName, bool a_bPlayer, bool a_bGameMaster,
                          bool a_bAdmin, uint32_t a_nLanguage)
{
    CNetworkPlayerInfo* l_pInfo = Internal().m_pNetworkLayer->GetPlayerInfo(a_nPlayerId);
    if (l_pInfo == nullptr) {
        return;
    }
    l_pInfo->m_sName = a_pName;
    l_pInfo->m_bIsPlayer = a_bPlayer || a_bGameMaster;
    l_pInfo->m_bIsGameMaster = a_bGameMaster;
    l_pInfo->m_bIsAdministrator = a_bAdmin;
    l_pInfo->m_nLanguage = a_nLanguage;
    Internal().AddPlayer(a_nPlayerId, 1, 0);
}

// The name counts only when a module is made; while the fixture's module is current, a different
// name returns the same module. The reference is good until the next module load or unload.
CQDSModule& MessageServer::Module(const char* a_pName)
{
    // A module load or unload deletes the module the fixture made; a later call makes another.
    if (m_pModule == nullptr || Internal().GetModule() != m_pModule) {
        m_pModule = new CQDSModule(CTavString(a_pName), 0);
        m_pModule->m_sName.AddString(0, CTavString(a_pName));
        Internal().m_nModuleId = m_pModule->m_idSelf;
    }
    return *m_pModule;
}

// Gives the save's name, a space and the last part of its path, or an empty string when no save
// request is pending. Name "Camp" with path "saves\000002" gives "Camp 000002". Without a
// backslash, find_last_of returns npos, npos + 1 wraps to 0, and the whole path is used.
std::string MessageServer::StartedSave()
{
    const CQDLoadSaveRequest* l_pRequest = m_pManager->GetLoadSaveRequest();
    if (l_pRequest->m_bPending == 0 || l_pRequest->m_nKind != CQDLoadSaveRequest::kSaveGame) {
        return std::string();
    }
    const std::string l_sPath = l_pRequest->m_sFilePath.CStr();
    return std::string(l_pRequest->m_sName.CStr()) + " " + l_sPath.substr(l_sPath.find_last_of('\\') + 1);
}

std::string MessageServer::Log()
{
    // Flushed first, so that lines still buffered are in the file when it is read. The file name
    // follows from the "test" given to OpenLogFiles.
    m_pBase->m_pDebug->FlushLogFile();
    return m_install.ReadFile("logs/testLog1.txt");
}

}  // namespace qdv::test
