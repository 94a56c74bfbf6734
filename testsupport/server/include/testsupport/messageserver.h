// A game server made for the tests and fuzz targets of the server's messages: a temporary
// installation (the game port chosen by the system), the base library with its log, the app
// manager, and a server whose services table hands it a real message object, either one of the
// fixture's own or one the caller keeps (a test double of the send path). Connections are
// admitted in the roles a test asks for, as the network layer's handshake would leave them.
//
// One fixture at a time: it installs the process-wide pointers (base library, app manager,
// services table) and takes them away again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "serverapp/serverappservices.h"
#include "testsupport/tempinstall.h"

class CTavBase;
class CQDAppManager;
class CQDSMessage;
class CServerTavApp;
class CServerTavAppInternal;

namespace qdv::test {

// The services table of the fixture: its message object is the one the fixture names.
class MessageServerServices : public CServerAppServices {
public:
    CQDSMessage* CreateMessage() override { return message; }
    void DeleteMessage(CQDSMessage* /*a_pMessage*/) override {}
    CQDSMessage* message = nullptr;
};

class MessageServer {
public:
    // a_pMessage: the message object the server uses, kept by the caller and outliving the
    // fixture; null for a plain one of the fixture's own. a_pServices: the services table the
    // server uses (a test's table that answers for subsystems the test plays), kept by the caller
    // and outliving the fixture; null for a plain one of the fixture's own. a_bMultiplayer: a
    // networked game, whose server takes connections on its UDP game port (on loopback too).
    explicit MessageServer(CQDSMessage* a_pMessage = nullptr, MessageServerServices* a_pServices = nullptr,
                           bool a_bMultiplayer = false);
    ~MessageServer();
    MessageServer(const MessageServer&) = delete;
    MessageServer& operator=(const MessageServer&) = delete;

    CServerTavApp& App();
    CServerTavAppInternal& Internal();
    CQDSMessage& Message() { return *m_pServices->message; }

    // Admits a connection: its network record gets the name, roles and language, then the server
    // is told that it joined.
    void Admit(int32_t a_nPlayerId, const char* a_pName, bool a_bPlayer, bool a_bGameMaster, bool a_bAdmin,
               uint32_t a_nLanguage = 0);
    // The server's log so far.
    std::string Log();

    TempInstall& Install() { return m_install; }

private:
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDSMessage> m_pOwnMessage;
    MessageServerServices m_ownServices;
    MessageServerServices* m_pServices = &m_ownServices;
    std::unique_ptr<CQDAppManager> m_pManager;
};

}  // namespace qdv::test
