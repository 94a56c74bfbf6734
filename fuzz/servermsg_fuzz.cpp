// Feeds arbitrary server messages of every major and minor to the client's dispatcher, on a client
// application whose start-up has not run (the handlers that reach for the client's objects find
// none), as if it were connected to its server.
//
// Input layout:
//   byte 0   major
//   byte 1   minor
//   rest     the message's read area: the 32-bit length field, byte area and bit area
// The message is copied into a buffer of its exact size, so that a read past its end is caught.
// The client holds just enough for the chat handlers to show what they read: options, a ready
// in-game GUI, a module and one creature (0x80000001, with a player and a sound set).
// Seeds are in fuzz/corpus/servermsg. Run it with a fresh folder first, so new inputs do not land
// among the seeds:
//   mkdir -p build-fuzz/corpus-servermsg
//   build-fuzz/fuzz/servermsg_fuzz -max_total_time=600 build-fuzz/corpus-servermsg fuzz/corpus/servermsg
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "client/qdccreature.h"
#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "gamerules/qdgameobjectarray.h"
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

        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pOptions = new CQDClientOptions();
        r_in.m_pOptions->m_bChatLogging = 1;
        r_in.m_pOptions->m_bSwearFilter = 1;
        r_in.m_aWordFilter.push_back({CTavString("grob"), CTavString("grob grob"), 0, {CTavString("grobling")}});
        r_in.m_pGuiInGame = new CQDGuiInGame();
        r_in.m_pGuiInGame->m_bReady = 1;
        r_in.m_pModule = new CQDCModule();
        r_in.m_pGameObjects = new CQDGameObjectArray(1);
        CQDCCreature* l_pCreature = new CQDCCreature(0x80000001u);
        l_pCreature->m_bSoundSetLoaded = 1;
        l_pCreature->m_soundSet[3] = {CTavString("Attack!"), CResRef("vs_attack")};
        r_in.m_pGameObjects->AddObjectAtPos(l_pCreature->m_idSelf, l_pCreature);
        auto l_pPlayer = std::make_unique<CQDCPlayer>();
        l_pPlayer->m_nCreatureId = l_pCreature->m_idSelf;
        r_in.m_aPlayerList.push_back(std::move(l_pPlayer));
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
