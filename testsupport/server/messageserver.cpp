#include "testsupport/messageserver.h"

#include "gamerules/programkind.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdv::test {

MessageServer::MessageServer(CQDSMessage* a_pMessage, MessageServerServices* a_pServices, bool a_bMultiplayer)
{
    if (a_pServices != nullptr) {
        m_pServices = a_pServices;
    }
    // The system picks the game port, so that servers of tests running side by side never meet.
    m_install.WriteFile("qdvplayer.ini", "[Server Options]\nGame Port=0\n");
    m_pBase = std::make_unique<CTavBase>();
    g_pTavBase = m_pBase.get();
    m_pBase->LoadAliases("qdv.ini");
    m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
    if (a_pMessage == nullptr) {
        m_pOwnMessage = std::make_unique<CQDSMessage>();
        a_pMessage = m_pOwnMessage.get();
    }
    m_pServices->message = a_pMessage;
    SetServerAppServices(m_pServices);
    ProgramKind = PROGRAM_KIND_CLIENT;
    m_pManager = std::make_unique<CQDAppManager>();
    g_pAppManager = m_pManager.get();
    m_pManager->m_bMultiplayer = a_bMultiplayer;
    m_pManager->CreateServerApp();
}

MessageServer::~MessageServer()
{
    m_pManager->DestroyServerApp();
    g_pAppManager = nullptr;
    m_pManager.reset();
    SetServerAppServices(nullptr);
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

std::string MessageServer::Log()
{
    m_pBase->m_pDebug->FlushLogFile();
    return m_install.ReadFile("logs/testLog1.txt");
}

}  // namespace qdv::test
