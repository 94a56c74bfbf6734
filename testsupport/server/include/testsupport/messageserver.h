// A game server made for the tests and fuzz targets of the server's messages: a temporary
// installation (the game port chosen by the system), the base library with its log, the app
// manager, and a server started as a program starts it, with its own message object, AI master,
// faction manager and script commands. A caller may put a message object of its own in place of
// the server's (one whose send path a test replaces, SendBytesToPlayer); the server's own comes
// back before the server goes. Connections are admitted in the roles a test asks for, as the
// network layer's handshake would leave them, and a module is made when a test asks for one.
//
// One fixture at a time: it installs the process-wide pointers (base library, app manager, the
// server's services) and takes them away again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "testsupport/tempinstall.h"

class CTavBase;
class CQDAppManager;
class CQDSMessage;
class CQDSModule;
class CServerTavApp;
class CServerTavAppInternal;

namespace qdv::test {

class MessageServer {
public:
    // a_pMessage: the message object the server uses in place of its own, kept by the caller and
    // outliving the fixture; null for the server's own. a_bMultiplayer: a networked game, whose
    // server takes connections on its UDP game port (on loopback too).
    explicit MessageServer(CQDSMessage* a_pMessage = nullptr, bool a_bMultiplayer = false);
    ~MessageServer();
    MessageServer(const MessageServer&) = delete;
    MessageServer& operator=(const MessageServer&) = delete;

    CServerTavApp& App();
    CServerTavAppInternal& Internal();
    // The message object the server uses.
    CQDSMessage& Message();

    // Admits a connection: its network record gets the name, roles and language, then the server
    // is told that it joined.
    void Admit(int32_t a_nPlayerId, const char* a_pName, bool a_bPlayer, bool a_bGameMaster, bool a_bAdmin,
               uint32_t a_nLanguage = 0);
    // The server's module, made on first use under the name (no archive behind it) and named so
    // in the first language; it goes before the server (unless a module load or unload took it).
    CQDSModule& Module(const char* a_pName = "testmodule");
    // The save the server started, as "<save folder alias> <module file>", or "" when none is
    // pending.
    std::string StartedSave();
    // The server's log so far.
    std::string Log();

    TempInstall& Install() { return m_install; }

private:
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    // The message object start-up made, while the caller's stands in its place.
    CQDSMessage* m_pOwnMessage = nullptr;
    // The module the fixture made, the server's until a load or unload deletes it.
    CQDSModule* m_pModule = nullptr;
};

}  // namespace qdv::test
