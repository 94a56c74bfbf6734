// Feeds arbitrary server messages of every major and minor to the client's dispatcher, on a client
// application whose start-up has not run (the handlers that reach for the client's objects find
// none), as if it were connected to its server.
//
// Input layout:
//   byte 0   major
//   byte 1   minor
//   rest     the message's read area: the 32-bit length field, byte area and bit area
// The message is copied into a buffer of its exact size, so that a read past its end is caught.
// Run it with a fresh folder:
//   mkdir -p build-fuzz/corpus-servermsg
//   build-fuzz/fuzz/servermsg_fuzz -max_total_time=600 build-fuzz/corpus-servermsg
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "gamerules/programkind.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/tempinstall.h"

namespace {

struct Client {
    Client()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
    }

    qdv::test::TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDCMessage> m_pMessage;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Client* s_pClient = new Client();
    if (a_nSize < 2 || a_nSize > 65536) {
        return 0;
    }
    const size_t l_nLength = a_nSize + 1;
    std::unique_ptr<uint8_t[]> l_pMessage(new uint8_t[l_nLength]);
    l_pMessage[0] = 'P';
    std::memcpy(l_pMessage.get() + 1, a_pData, a_nSize);
    s_pClient->m_pMessage->HandleConnectedServerMessage(l_pMessage.get(), static_cast<uint32_t>(l_nLength));
    return 0;
}
