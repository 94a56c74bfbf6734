// Feeds arbitrary typed lines to the chat prompt's line processing on a client that is not
// started: a built HUD (its chat windows take the console answers), a player list and a client
// message object that records what would go to the server.
//
// Input layout:
//   byte 0   bits 0-2 the chat mode (values 5-7 are no mode and shout)
//            bit 3 connected (the message object is there), bit 4 cheats enabled
//   rest     the line (cut at its first zero byte, as a typed text is)
//
// Seeds are in fuzz/corpus/chatline. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-chatline
//   build-fuzz/fuzz/chatline_fuzz -max_total_time=180 build-fuzz/corpus-chatline fuzz/corpus/chatline
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelchat.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiman.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/recordingmessage.h"

namespace {

struct Client {
    Client()
    {
        base = std::make_unique<CTavBase>();
        g_pTavBase = base.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        manager = std::make_unique<CQDAppManager>();
        g_pAppManager = manager.get();
        manager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pGameObjects = new CQDGameObjectArray(1);
        r_in.m_pOptions = &options;
        gui = std::make_unique<CGuiMan>();
        hud = std::make_unique<CQDGuiInGame>();
        r_in.m_pGuiInGame = hud.get();
        hud->Build();
        message = std::make_unique<qdv::test::RecordingClientMessage>(GetQDClientApp());
        const char* const l_apNames[][2] = {{"bob", "Bob"}, {"Sir Player", "Sir Bob"}, {"gone", "Ghost"}};
        const uint32_t l_anIds[] = {7, 9, 0xFFFFFFFFu};
        for (int i = 0; i < 3; ++i) {
            auto l_pPlayer = std::make_unique<CQDCPlayer>(l_anIds[i], 0x80000011u + static_cast<uint32_t>(i));
            l_pPlayer->SetPlayerName(CTavString(l_apNames[i][0]));
            l_pPlayer->SetCharacterName(CTavString(l_apNames[i][1]));
            r_in.m_aPlayerList.push_back(std::move(l_pPlayer));
        }
    }

    ~Client()
    {
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pClientMessage = nullptr;
        message.reset();
        hud.reset();
        r_in.m_pGuiInGame = nullptr;
        r_in.m_pOptions = nullptr;
        r_in.m_aPlayerList.clear();
        delete r_in.m_pGameObjects;
        r_in.m_pGameObjects = nullptr;
        gui.reset();
        manager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        base.reset();
    }

    std::unique_ptr<CTavBase> base;
    std::unique_ptr<CQDAppManager> manager;
    CQDClientOptions options;
    std::unique_ptr<CGuiMan> gui;
    std::unique_ptr<CQDGuiInGame> hud;
    std::unique_ptr<qdv::test::RecordingClientMessage> message;
};

Client& TheClient()
{
    static Client s_client;
    return s_client;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    TheClient();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1) {
        return 0;
    }
    Client& r_client = TheClient();
    CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
    const uint8_t l_nControl = a_pData[0];
    r_in.m_pClientMessage = (l_nControl & 0x08) != 0 ? r_client.message.get() : nullptr;
    GetQDClientApp()->SetCheatsEnabled((l_nControl & 0x10) != 0 ? 1 : 0);
    std::string l_sLine(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1);
    l_sLine.resize(l_sLine.find('\0') == std::string::npos ? l_sLine.size() : l_sLine.find('\0'));
    CPanelChatPrompt::ProcessLine(CTavString(l_sLine.c_str()), static_cast<int32_t>(l_nControl & 0x07));
    r_client.message->Clear();
    r_in.m_pClientMessage = nullptr;
    return 0;
}
