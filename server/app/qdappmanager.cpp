/*
 * Holds the server application, a client host, two connection slot tables and a tileset cache. A
 * server is created or adopted and then driven by repeated RunServerFrame calls. Replacement, a
 * destroy request and the manager's own end all go through DestroyServerApp, which shuts the
 * server down before deleting it. The window, screenshot and debugger panel calls are passed on to
 * the owned client host and do nothing without one.
 */
#include "serverapp/qdappmanager.h"

#include "gamegeometry/qdtilesetcache.h"
#include "gamerules/chapterprogress.h"
#include "gamerules/programkind.h"
#include "platform/process.h"
#include "serverapp/qdclienthost.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tavtimers.h"

CQDAppManager* g_pAppManager = nullptr;

CQDAppManager::CQDAppManager() : m_nProgramKind(ProgramKind)
{
    CTavTimers l_timers;
    m_nStartTick = l_timers.GetTickCount();
    m_pTileSetCache = std::make_unique<CQDTileSetCache>();
    m_pClientSlots = std::make_unique<CQDConnectionSlotTable>();
    m_pServerSlots = std::make_unique<CQDConnectionSlotTable>();
}

CQDAppManager::~CQDAppManager()
{
    // The server goes before the client application: its shut-down still hands frames to the
    // client of this process. The server's areas give their tilesets back to the cache as they go.
    DestroyServerApp();
    // The plain pointer is cleared only when it names the owned client; a pointer to some other
    // client is left in place.
    if (m_pClientApp == m_pOwnedClientApp.get()) {
        m_pClientApp = nullptr;
    }
    m_pOwnedClientApp.reset();
    m_pClientSlots.reset();
    m_pServerSlots.reset();
    m_pTileSetCache.reset();
}

void CQDAppManager::TakeClientApp(std::unique_ptr<CQDClientHost> a_pApp)
{
    m_pOwnedClientApp = std::move(a_pApp);
    m_pClientApp = m_pOwnedClientApp.get();
}

CQDConnectionSlotTable* CQDAppManager::GetSlotTable(int32_t a_nIndex)
{
    if (a_nIndex == 0) {
        return m_pClientSlots.get();
    }
    if (a_nIndex == 1) {
        return m_pServerSlots.get();
    }
    return nullptr;
}

void CQDAppManager::UpdateMainWindowTitle()
{
    if (m_pOwnedClientApp != nullptr) {
        m_pOwnedClientApp->UpdateMainWindowTitle();
    }
}

void CQDAppManager::SaveScreenshot(const CTavString& a_sFile)
{
    if (m_pOwnedClientApp != nullptr) {
        m_pOwnedClientApp->SaveScreenshot(a_sFile, 256);
    }
}

void CQDAppManager::ShowDebuggerWaitPanel()
{
    if (!m_bMultiplayer && m_pOwnedClientApp != nullptr) {
        m_pOwnedClientApp->ShowDebuggerWaitPanel();
    }
}

void CQDAppManager::HideDebuggerWaitPanel()
{
    if (!m_bMultiplayer && m_pOwnedClientApp != nullptr) {
        m_pOwnedClientApp->HideDebuggerWaitPanel();
    }
}

int CQDAppManager::StartDebuggerProgram()
{
    if (m_pOwnedClientApp != nullptr && m_pOwnedClientApp->IsFullScreen()) {
        return 0;
    }
    // A relative name would start whatever lies in the current folder under that name.
    if (m_sDebuggerProgram.empty() || m_sDebuggerProgram[0] != '/') {
        return 0;
    }
    qdv::process::Start(m_sDebuggerProgram, {m_sDebuggerProgram});
    return 1;
}

uint8_t CQDAppManager::GetChapterLevelOfWord(const CTavString& a_sWord)
{
    return chapter_progress::LevelOfWord(a_sWord);
}

uint8_t CQDAppManager::GetCampaignChapterLevel(int32_t a_nCampaign)
{
    using namespace chapter_progress;
    // The range check has to come first because the campaign number indexes kCampaignKeys below. A
    // bad number, a missing ini and a missing entry all read as level 0.
    if (a_nCampaign < 0 || a_nCampaign >= kCampaignCount || g_pTavBase == nullptr || g_pTavBase->m_pIni == nullptr) {
        return 0;
    }
    CTavString l_sWord;
    if (!g_pTavBase->m_pIni->ReadIniEntry(l_sWord, CTavString(kPlayerIni), CTavString(kGameOptions),
                                          CTavString(kCampaignKeys[a_nCampaign]))) {
        return 0;
    }
    return LevelOfCampaignWord(a_nCampaign, l_sWord);
}

CServerTavApp* CQDAppManager::CreateServerApp()
{
    DestroyServerApp();
    m_bDestroyRequested = false;
    // The manager already holds the new server while Initialize runs.
    m_pServerApp = new CServerTavApp();
    m_pServerApp->Initialize();
    return m_pServerApp;
}

void CQDAppManager::AdoptServerApp(CServerTavApp* a_pApp)
{
    // Adopting the server already held must stop here: DestroyServerApp would delete it and the
    // dead pointer would be stored again. Any other pointer becomes the manager's to delete, and
    // null merely ends the present server.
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
    UpdateMainWindowTitle();
}

int CQDAppManager::RunServerFrame()
{
    int l_nAnswer = 0;
    if (m_pServerApp != nullptr) {
        l_nAnswer = m_pServerApp->MainLoop();
    }
    // The request is honoured only after MainLoop has returned, since destroying the server during
    // its own frame would delete the object whose method is running. The frame's answer sits in a
    // local and outlives the server.
    if (m_bDestroyRequested) {
        DestroyServerApp();
    }
    return l_nAnswer;
}

int CQDAppManager::ReleaseConnectionSlot(int32_t a_nPlayerId)
{
    // A slot that is already empty gives 0, so of two releases in a row for one player the second
    // reports that nothing was freed.
    if (m_pServerSlots == nullptr || a_nPlayerId < 0 || a_nPlayerId >= kConnectionSlots ||
        !m_pServerSlots->m_aSlots[a_nPlayerId]) {
        return 0;
    }
    m_pServerSlots->m_aSlots[a_nPlayerId].reset();
    return 1;
}
