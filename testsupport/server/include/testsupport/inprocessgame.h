// The game's module loader run inside a test's own process, as play loads a module: a server found
// through the app manager (object array, world and pause timers, AI master, a message object and
// the faction manager) on a still clock, and the installation's module archive copied from
// "modules" into "currentgame", where the loader opens it. The base library and the resource
// manager are the caller's, used as they stand.
//
// One at a time: Start installs the app manager and the clock, Stop (or the destructor) takes the
// module, the server and both away again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "serverapp/qdappmanager.h"
#include "servermessages/qdsmessage.h"
#include "testsupport/stillclock.h"

class CQDSModule;
class CServerTavApp;
class CServerTavAppInternal;

namespace qdv::test {

class TempInstall;

class InProcessGame {
public:
    InProcessGame();
    ~InProcessGame();
    InProcessGame(const InProcessGame&) = delete;
    InProcessGame& operator=(const InProcessGame&) = delete;

    // Starts the server (once); answers its internals.
    CServerTavAppInternal* Start();
    // Starts the server when it is not running, copies modules/<name>.mod of the installation into
    // its "currentgame" and runs the game's module loader on it: the loader's result (0 loaded).
    int32_t LoadModule(const TempInstall& a_install, const std::string& a_sName);
    void Stop();

    bool Running() const { return m_pApp != nullptr; }
    CServerTavAppInternal* Server() const;
    // The module LoadModule made; null before.
    CQDSModule* Module() const { return m_pModule.get(); }

private:
    StillClock m_clock;
    CQDAppManager m_manager;
    CQDSMessage m_message;
    std::unique_ptr<CServerTavApp> m_pApp;
    std::unique_ptr<CQDSModule> m_pModule;
};

}  // namespace qdv::test
