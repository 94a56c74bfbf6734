// The GUI's share of a client frame with the in-game HUD built: 600 frames of CGuiMan::Update (the
// update list, every layer advanced and drawn) with two chat windows of 264 lines, the quick bar
// of 36 slots, the party bar and the compass, while the pointer moves across the screen; beside it
// the same layers drawn by one render of each layer's camera, without the GUI manager.
//
//   BM_LayersOnly   one camera render per listed layer, 600 frames
//   BM_GuiFrames    600 frames of the GUI manager; counter "ratio" (its time over the layers'
//                   time, measured just before in the same run)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clienthud/qdguiingame.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiman.h"
#include "lumarin/camera.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/guienvironment.h"
#include "testsupport/guimodelwriter.h"

namespace {

// Builds the HUD once in an offscreen environment and times two ways of drawing it. HudScreen owns
// the whole client set-up, and Screen shares one instance between the benchmarks. BM_LayersOnly
// leaves its seconds per pass of 600 frames in a global, and BM_GuiFrames divides its own by that,
// so the registration order of the two matters. Without a ready screen both are skipped with an
// error.
constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int kFrames = 600;
constexpr int kChatLines = 264;

class HudScreen {
public:
    // The order follows the dependencies: panel models on disk, then the base and its aliases, the
    // app manager with the client app, the internals the HUD works with, the GUI manager at its
    // screen size, and last the HUD itself with its chat lines.
    HudScreen()
    {
        for (const char* l_pName : {"GUI_mouse", "GUI_empty", "GUI_EMPTY", "GUI_SCREEN"}) {
            Write(l_pName, 4, 4);
        }
        Write("PNL_QUICK_BAR", 800, 36);
        Write("pnl_compass", 80, 75);
        Write("ctl_compass", 60, 60);
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        // The client app must be in place before the next line, which reaches its internals
        // through GetQDClientApp.
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        r_in.m_pGameObjects = new CQDGameObjectArray(1);
        r_in.m_pOptions = &m_options;
        m_pGui = std::make_unique<CGuiMan>();
        m_pGui->Initialize();
        m_pGui->OnScreenResize(kWidth, kHeight);
        m_pHud = std::make_unique<CQDGuiInGame>();
        r_in.m_pGuiInGame = m_pHud.get();
        m_bReady = m_pHud->Build() == 1;
        m_pHud->OpenChatWindows();
        m_pHud->m_pRightChat->OpenIfClosed();
        for (int i = 0; i < kChatLines; ++i) {
            m_pHud->AddChatMessage(CTavString("A line of chat that the windows keep, number ") + CTavString(i), 1, 0,
                                   0, CResRef());
        }
        // Called here so that this loading is over before a timed loop starts.
        m_env.LoadTextures();
    }
    // Takes things down in reverse: the HUD goes while the GUI manager and the client app still
    // exist. r_in belongs to the client app, so its pointers are cleared and the game object
    // array, made with a plain new, is deleted before m_pManager is reset.
    ~HudScreen()
    {
        CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
        m_pHud.reset();
        r_in.m_pGuiInGame = nullptr;
        r_in.m_pOptions = nullptr;
        delete r_in.m_pGameObjects;
        r_in.m_pGameObjects = nullptr;
        m_pGui.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
    }

    bool IsReady() const { return m_env.IsReady() && m_bReady; }
    // The remainders keep the pointer on the screen: frame 100 gives (700, 500), frame 154 wraps
    // to (54, 2).
    void MovePointer(int a_nFrame)
    {
        m_pGui->OnMouseMove((a_nFrame * 7) % kWidth, (a_nFrame * 5) % kHeight);
    }
    // The step is fixed, so 600 frames advance the GUI by 10 seconds however long they take to
    // draw.
    void GuiFrame() { m_pGui->Update(1.0f / 60.0f); }
    // Walks the manager's own layer list but neither updates nor advances anything; layers without
    // a camera are passed over.
    void LayersOnly()
    {
        for (int32_t l = 0; l < m_pGui->m_layers.num; ++l) {
            if (m_pGui->m_layers[l]->m_pCamera != nullptr) {
                m_pGui->m_layers[l]->m_pCamera->Render();
            }
        }
    }

private:
    void Write(const char* a_pName, float a_fWidth, float a_fHeight)
    {
        qdv::test::GuiModel l_model = qdv::test::FlatPanelModel(a_pName, a_fWidth, a_fHeight, {90, 90, 90}, {});
        qdv::test::WriteGuiModel(m_env.Install(), l_model);
    }

    // First member, so destroyed last: the environment outlives the GUI objects declared after it.
    qdv::test::GuiEnvironment m_env{kWidth, kHeight};
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    CQDClientOptions m_options;
    std::unique_ptr<CGuiMan> m_pGui;
    std::unique_ptr<CQDGuiInGame> m_pHud;
    bool m_bReady = false;
};

HudScreen& Screen()
{
    static HudScreen s_screen;
    return s_screen;
}

// Seconds per pass from the latest BM_LayersOnly run; 0 means not measured.
double g_fLayersSecondsPerPass = 0.0;

void BM_LayersOnly(benchmark::State& a_state)
{
    HudScreen& r_screen = Screen();
    if (!r_screen.IsReady()) {
        a_state.SkipWithError("no offscreen GL context or no HUD");
        return;
    }
    // Timed by hand beside the library's own timer, because the result has to be passed on to
    // BM_GuiFrames.
    const auto l_start = std::chrono::steady_clock::now();
    for (auto _ : a_state) {
        for (int i = 0; i < kFrames; ++i) {
            r_screen.LayersOnly();
        }
    }
    const double l_fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
    g_fLayersSecondsPerPass = a_state.iterations() > 0 ? l_fSeconds / static_cast<double>(a_state.iterations()) : 0.0;
}
BENCHMARK(BM_LayersOnly)->Unit(benchmark::kMillisecond);

void BM_GuiFrames(benchmark::State& a_state)
{
    HudScreen& r_screen = Screen();
    if (!r_screen.IsReady()) {
        a_state.SkipWithError("no offscreen GL context or no HUD");
        return;
    }
    const auto l_start = std::chrono::steady_clock::now();
    for (auto _ : a_state) {
        for (int i = 0; i < kFrames; ++i) {
            r_screen.MovePointer(i);
            r_screen.GuiFrame();
        }
    }
    const double l_fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
    const double l_fPasses = static_cast<double>(a_state.iterations());
    // Both sides are per pass, so differing iteration counts do not matter: 1.2 s over 4 passes is
    // 0.3 s, and against 0.2 s for the layers the ratio is 1.5. If BM_LayersOnly was filtered out,
    // the counter reads 0.
    a_state.counters["ratio"] =
        g_fLayersSecondsPerPass > 0.0 && l_fPasses > 0.0 ? (l_fSeconds / l_fPasses) / g_fLayersSecondsPerPass : 0.0;
}
BENCHMARK(BM_GuiFrames)->Unit(benchmark::kMillisecond);

}  // namespace
