// Feeds arbitrary bytes to the client as an input capture file ("-epf"), which anyone may hand a
// player, and plays what the reader made of it frame by frame the way the client's input step
// does. The whole input is the file.
//
// The client holds what the records reach: a GUI manager and input devices, a module (so that
// camera records command its camera), the player's creature 0x80000001 and an item 0x80000002
// (placements may move only the creature), and a network layer that was never started (the
// opening record asks it for a connection window). No message object: received messages are
// routed and counted only, the server-message dispatcher has its own target.
//
// Checked: what the reader keeps is made of the kinds it knows, an opening record stands right
// before the first message and nowhere else, no message is larger than the cap; every frame
// plays at least the record due first (the world clock is moved up to it), so the playback ends
// within one frame per record plus the one that finds the list empty, and that frame puts the
// world clock back in real time.
//
// Seeds are in fuzz/corpus/inputcapture (captures of the test writer):
//   mkdir -p build-fuzz/corpus-inputcapture
//   build-fuzz/fuzz/inputcapture_fuzz -max_total_time=180 build-fuzz/corpus-inputcapture fuzz/corpus/inputcapture
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientwindowproc.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumerrorlog.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavinput/tavinput.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

constexpr uint32_t kPlayer = 0x80000001u;
constexpr uint32_t kItem = 0x80000002u;
// Larger files only repeat what smaller ones reach, slower.
constexpr size_t kMaxInput = 3u << 20;

using qdv::fuzz::Check;

struct Client {
    Client()
    {
        SetLumErrorLogPath("/dev/null");
        qdv::os::SetClock(&m_clock);
        ResetClientProgram();
        GetClientProgram().m_bHeadless = true;
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDClientProgram& r_program = GetClientProgram();
        r_program.m_pInput = std::make_unique<CTavInput>();
        r_program.m_pGuiMan = std::make_unique<CGuiMan>();
        r_program.m_pGuiMan->m_nScreenWidth = 1024;
        r_program.m_pGuiMan->m_nScreenHeight = 768;
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pWorldTimer = new CQDWorldTimer();
        r_in.m_pTimeStopTimer = new CQDWorldTimer();
        r_in.m_pModule = new CQDCModule();
        r_in.m_pNetworkLayer = new CNetworkLayer(&m_clock);
        r_in.m_pGameObjects = new CQDGameObjectArray(1);
        r_in.m_pGameObjects->AddObjectAtPos(kPlayer, new CQDCCreature(kPlayer));
        r_in.m_pGameObjects->AddObjectAtPos(kItem, new CQDCItem(kItem, 1u));
        GetQDClientApp()->SetPlayerCreatureId(kPlayer);
    }

    qdv::test::StillClock m_clock;
    qdv::fuzz::KeptInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
};

bool IsKnownKind(char a_cKind)
{
    return std::string_view("IZKCMVYL").find(a_cKind) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Client& r_client = qdv::fuzz::Kept<Client>();
    if (a_nSize > kMaxInput) {
        return 0;
    }
    CQDClientApp& r_app = *GetQDClientApp();
    CQDClientAppInternal& r_in = *r_app.GetInternal();
    Check(
        r_client.m_install.WriteFile("fuzzcap.txt", std::string_view(reinterpret_cast<const char*>(a_pData), a_nSize)));
    r_in.StartInputPlayback(CTavString("fuzzcap"));
    Check(r_in.m_bPlayingBackInput != 0);

    const std::deque<CQDPlaybackRecord>& r_queue = r_in.m_aPlaybackQueue;
    bool l_bMessageSeen = false;
    for (size_t i = 0; i < r_queue.size(); ++i) {
        const CQDPlaybackRecord& r_record = r_queue[i];
        Check(IsKnownKind(r_record.m_cKind));
        Check(r_record.m_aBytes.size() <= static_cast<size_t>(CQDClientAppInternal::kMaxCaptureMessageBytes));
        Check(r_record.m_cKind == 'M' || r_record.m_aBytes.empty());
        if (r_record.m_cKind == 'L') {
            Check(!l_bMessageSeen && i + 1 < r_queue.size() && r_queue[i + 1].m_cKind == 'M' &&
                  r_queue[i + 1].m_nTime == r_record.m_nTime);
        }
        if (r_record.m_cKind == 'M') {
            Check(l_bMessageSeen || (i > 0 && r_queue[i - 1].m_cKind == 'L'));
            l_bMessageSeen = true;
        }
    }

    CQDWorldTimer& r_timer = *r_in.m_pWorldTimer;
    const size_t l_nFrames = r_queue.size() + 1;
    for (size_t l_nFrame = 0; l_nFrame < l_nFrames && r_in.m_bPlayingBackInput != 0; ++l_nFrame) {
        const size_t l_nBefore = r_queue.size();
        if (!r_queue.empty()) {
            // The clock moves up to the first record, however far ahead it lies.
            const int64_t l_nDue = std::max<int64_t>(int64_t{r_queue.front().m_nTime} + 1, 0);
            r_timer.m_nCurrentTime = std::max<uint64_t>(r_timer.m_nCurrentTime, static_cast<uint64_t>(l_nDue) * 1000);
        }
        r_in.ProcessInput();
        Check(l_nBefore == 0 || r_queue.size() < l_nBefore);
        Check(r_in.m_bScreenshotRequested == 0 || !r_in.m_sScreenshotName.IsEmpty());
    }
    Check(r_in.m_bPlayingBackInput == 0 && r_queue.empty());
    Check(r_timer.m_bFixedStep == 0 && r_timer.m_nFixedRate == CQDClientAppInternal::kDefaultPlaybackRate);

    // The next input starts from the same client: no console line open, no focus, no pending shot.
    GetConsoleLine().m_bShown = 0;
    GetClientProgram().m_pGuiMan->SetFocus(nullptr);
    r_in.m_bScreenshotRequested = 0;
    r_in.m_nClickMode = CQDClientAppInternal::kClickOrdinary;
    delete r_in.m_pCaptureFile;
    r_in.m_pCaptureFile = nullptr;
    return 0;
}
