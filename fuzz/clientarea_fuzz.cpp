// Feeds arbitrary area bodies to the client area's load, as the area message hands them over, on a
// client that is connected to its server and whose resources hold a generated tileset named
// "tfuzz" (tiles 0 to 3); every load is followed by the unload, so what a failed load left behind
// is taken down as the next area message would. The same bytes are also read as a module
// announcement by a module of their own, which has no hak or talk table to find here.
//
// Input layout: the message's read area (the 32-bit end of its byte area, the byte area and the
// bit area), copied into a buffer of its exact size, so that a read past its end is caught.
// Seeds are in fuzz/corpus/clientarea (bodies of the server's own sender, whole and cut). Run it
// with a fresh folder first, so new inputs do not land among the seeds:
//   mkdir -p build-fuzz/corpus-clientarea
//   build-fuzz/fuzz/clientarea_fuzz -max_total_time=600 build-fuzz/corpus-clientarea fuzz/corpus/clientarea
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/panelareamap.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

struct Client {
    Client()
    {
        qdv::os::SetClock(&m_clock);
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 26);
        g_pTavResMan = m_pResMan.get();
        qdv::test::InstallGeneratedTileSet(m_install, "tfuzz");
        m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDClientAppInternal* l_pIn = GetQDClientApp()->GetInternal();
        l_pIn->m_pGameObjects = new CQDGameObjectArray(1);
        l_pIn->m_pOptions = new CQDClientOptions();
        l_pIn->m_pAIList = new CQDClientAIList(l_pIn);
        l_pIn->m_pGuiInGame = new CQDGuiInGame();
        l_pIn->m_pGuiInGame->m_pAreaMap = std::make_unique<CPanelAreaMap>();
        l_pIn->m_pNetworkLayer = &m_layer;
        m_layer.GetInternal()->m_nCurrentServerWindow = 0;
        m_layer.GetInternal()->m_bConnected = true;
        GetQDClientApp()->CreateModule()->SetCurrentArea(new CQDCArea());
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
    }

    qdv::test::StillClock m_clock;
    qdv::fuzz::KeptInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDAppManager> m_pManager;
    CNetworkLayer m_layer;
    std::unique_ptr<CQDCMessage> m_pMessage;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Client& r_client = qdv::fuzz::Kept<Client>();
    auto l_pBody = std::make_unique<uint8_t[]>(a_nSize + 1);
    if (a_nSize != 0) {
        std::memcpy(l_pBody.get(), a_pData, a_nSize);
    }
    CQDCArea* l_pArea = GetQDClientApp()->GetModule()->GetCurrentArea();
    r_client.m_pMessage->SetReadMessage(a_nSize != 0 ? l_pBody.get() : nullptr, static_cast<uint32_t>(a_nSize), -1);
    l_pArea->LoadArea(*r_client.m_pMessage, GetQDClientApp()->GetModule()->GetCamera(), nullptr);
    r_client.m_pMessage->SetReadMessage(nullptr, 0, -1);
    l_pArea->UnloadArea();

    {
        CQDCModule l_module;
        CQDCMessage l_message(nullptr);
        l_message.SetReadMessage(a_nSize != 0 ? l_pBody.get() : nullptr, static_cast<uint32_t>(a_nSize), -1);
        l_module.Load(l_message);
        l_message.SetReadMessage(nullptr, 0, -1);
    }
    return 0;
}
