#include "serverapp/qdappmanager.h"

#include "gamegeometry/qdtilesetcache.h"
#include "gamerules/programkind.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavtimers.h"

CQDAppManager* g_pAppManager = nullptr;

CQDAppManager::CQDAppManager() : m_nProgramKind(ProgramKind)
{
    CTavTimers l_timers;
    m_nStartTick = l_timers.GetTickCount();
    m_pTileSetCache = std::make_unique<CQDTileSetCache>();
}

CQDAppManager::~CQDAppManager()
{
    // The server's areas give their tilesets back to the cache as they go.
    DestroyServerApp();
    m_pTileSetCache.reset();
}

CServerTavApp* CQDAppManager::CreateServerApp()
{
    DestroyServerApp();
    m_bDestroyRequested = false;
    m_pServerApp = new CServerTavApp();
    m_pServerApp->Initialize();
    return m_pServerApp;
}

void CQDAppManager::AdoptServerApp(CServerTavApp* a_pApp)
{
    if (a_pApp == m_pServerApp) {
        return;
    }
    DestroyServerApp();
    m_pServerApp = a_pApp;
}

void CQDAppManager::DestroyServerApp()
{
    if (m_pServerApp != nullptr) {
        m_pServerApp->Uninitialize();
        delete m_pServerApp;
        m_pServerApp = nullptr;
    }
    m_bDestroyRequested = false;
}

void CQDAppManager::RunServerFrame()
{
    if (m_pServerApp != nullptr) {
        m_pServerApp->MainLoop();
    }
    if (m_bDestroyRequested) {
        DestroyServerApp();
    }
}

int CQDAppManager::ReleaseConnectionSlot(int32_t a_nPlayerId)
{
    if (a_nPlayerId < 0 || a_nPlayerId >= kConnectionSlots || !m_aConnectionSlots[a_nPlayerId]) {
        return 0;
    }
    m_aConnectionSlots[a_nPlayerId].reset();
    return 1;
}
