/*
 * Runs a game server inside the test's own process by constructing the server app and setting its
 * object array, timers, AI master, message object and faction manager directly. Start does this
 * once, LoadModule calls Start and then loads a module from a test install, and Stop takes
 * everything down again. The clock and g_pAppManager are process-wide, so a second game started
 * meanwhile would replace the first one's.
 */
#include "testsupport/inprocessgame.h"

#include <filesystem>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "serverapp/servertavapp.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/tavstring.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

InProcessGame::InProcessGame() = default;

InProcessGame::~InProcessGame()
{
    Stop();
}

CServerTavAppInternal* InProcessGame::Start()
{
    // A repeated call hands back the running server and resets nothing, which lets LoadModule call
    // Start every time.
    if (m_pApp != nullptr) {
        return m_pApp->GetInternal();
    }
    // The clock and the manager go in before the app and the timers are constructed, so whatever
    // those read while being built comes from this game.
    qdv::os::SetClock(&m_clock);
    g_pAppManager = &m_manager;
    m_pApp = std::make_unique<CServerTavApp>();
    CServerTavAppInternal* l_pServer = m_pApp->GetInternal();
    l_pServer->m_pGameObjects = new CQDGameObjectArray(1);
    l_pServer->m_pWorldTimer = new CQDWorldTimer;
    l_pServer->m_pWorldTimer->Update();
    l_pServer->m_pFirstPauseTimer = new CQDWorldTimer;
    l_pServer->m_pSecondPauseTimer = new CQDWorldTimer;
    l_pServer->m_pAIMaster = new CServerAIMaster;
    l_pServer->m_pAIMaster->m_pOwner = l_pServer;
    l_pServer->m_pMessage = &m_message;
    l_pServer->m_pFactionManager = new CQDSFactionManager;
    m_manager.SetServerApp(m_pApp.get());
    return l_pServer;
}

int32_t InProcessGame::LoadModule(const TempInstall& a_install, const std::string& a_sName)
{
    Start();
    // A module loaded before goes first: two at once would share the server's object array.
    m_pModule.reset();
    std::error_code l_error;
    // File errors land in l_error instead of being thrown; the caller learns the outcome from the
    // module load's own return value.
    std::filesystem::create_directories(a_install.Path("currentgame"), l_error);
    std::filesystem::copy_file(a_install.Path("modules/" + a_sName + ".mod"),
                               a_install.Path("currentgame/" + a_sName + ".mod"),
                               std::filesystem::copy_options::overwrite_existing, l_error);
    m_pModule = std::make_unique<CQDSModule>(CTavString(a_sName.c_str()), 0);
    return m_pModule->LoadModule(CTavString(a_sName.c_str()));
}

// Returns at once when nothing runs, so the destructor may follow an explicit Stop. The module
// goes first, while the server it belongs to still exists; the globals are cleared last, after the
// app's teardown.
void InProcessGame::Stop()
{
    if (m_pApp == nullptr) {
        return;
    }
    m_pModule.reset();
    CServerTavAppInternal* l_pServer = m_pApp->GetInternal();
    // The server's teardown frees neither the message object (this one's) nor the faction manager.
    l_pServer->m_pMessage = nullptr;
    delete l_pServer->m_pFactionManager;
    l_pServer->m_pFactionManager = nullptr;
    m_manager.SetServerApp(nullptr);
    m_pApp.reset();
    g_pAppManager = nullptr;
    qdv::os::SetClock(nullptr);
}

CServerTavAppInternal* InProcessGame::Server() const
{
    return m_pApp != nullptr ? m_pApp->GetInternal() : nullptr;
}

}  // namespace qdv::test
