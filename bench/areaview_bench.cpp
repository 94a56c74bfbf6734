// The module editor's area view drawing the demo yard at 1024 x 768: one FormPaint (the scene,
// the grid, the cursor and the read-back into the panel's image) against the scene's own render
// through the same camera in the same context (the anchor), timed side by side in every iteration.
//
// Counters: "formpaint_fps", "render_fps" and "ratio" (formpaint fps / render fps); the run fails
// below 0.5. Needs the demo installation of the ctest fixture "demo_install" (tools/qddemobuild).
//   build/bench/areaview_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "lumarin/camera.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/welcome.h"
#include "sound/tavsound.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

namespace fs = std::filesystem;

// Boxes are answered with their default and named on the error stream: a benchmark waits on no one.
class SilentPrompter : public qdv::forms::CPrompter {
public:
    // Prints the text first and the caption second, then returns the caller's default without
    // opening a box. The UTF-8 temporaries live until the fprintf call ends, so the pointers
    // passed to it stay valid.
    qdv::forms::Answer Show(QWidget*, const QString& a_sText, const QString& a_sCaption, qdv::forms::Icon, qdv::forms::Buttons,
                            qdv::forms::Answer a_default) override
    {
        std::fprintf(stderr, "box: %s %s\n", a_sText.toUtf8().constData(), a_sCaption.toUtf8().constData());
        return a_default;
    }
};

// Builds a throwaway installation, opens the yard in a real editor frame, then adds up two
// separate times over the loop: FormPaint, and a bare render of the same scene. Each set-up step
// that fails marks the run with SkipWithError and returns before the loop.
void BM_AreaViewFormPaint(benchmark::State& a_state)
{
    qdv::test::EnsureToolsetApplication();
    SilentPrompter l_prompter;
    const qdv::forms::ScopedPrompter l_scope(l_prompter);
    // The process id in the name keeps concurrent runs apart. The frame is declared after this
    // object, so on a return it is destroyed before the folder is removed.
    struct Folder {
        std::string sRoot = (fs::temp_directory_path() / ("qdv_areaview_bench_" + std::to_string(::getpid()))).string();
        ~Folder()
        {
            // The error_code overload reports a failed removal without throwing, which matters
            // inside a destructor.
            std::error_code l_ignored;
            fs::remove_all(sRoot, l_ignored);
        }
        const std::string& Root() const { return sRoot; }
    } l_install;
    std::error_code l_error;
    fs::create_directories(l_install.Root(), l_error);
    fs::copy(QDV_DEMO_INSTALL, l_install.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             l_error);
    if (l_error) {
        a_state.SkipWithError("no demo installation: run the ctest fixture demo_install first");
        return;
    }
    // Both streams are temporaries, closed at the end of their statements, so the files are
    // complete on disk before StartUp runs.
    std::ofstream(fs::path(l_install.Root()) / "dialog.tlk", std::ios::binary) << qdv::test::BuildReferenceTalkTable();
    std::ofstream(fs::path(l_install.Root()) / "qdv.ini") << "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\nMODULES=.\\modules\n";
    TFrameStartup l_startup;
    l_startup.sProgramFolder = CTavString(l_install.Root().c_str());
    l_startup.registryKeyExists = [] { return true; };
    l_startup.createSound = [](int32_t, int32_t, const CTavString&) { return std::unique_ptr<CTavSound>(); };
    auto l_pFrame = std::make_unique<TfrmFrame>();
    l_pFrame->WelcomeRunner = [](TdlgWelcome&) { return 0; };
    if (!l_pFrame->StartUp(l_startup)) {
        a_state.SkipWithError("the editor did not start");
        return;
    }
    CreateApplicationWindows(l_pFrame.get());
    l_pFrame->resize(1300, 1000);
    l_pFrame->show();
    // The start-up's own work runs from the first events of the shown window.
    QApplication::processEvents();
    l_pFrame->OpenModule(CTavString((fs::path(l_install.Root()) / "modules/demo.mod").string().c_str()));
    if (l_pFrame->Module == nullptr || !l_pFrame->OpenArea(CResRef("demo_yard"))) {
        a_state.SkipWithError("the demo yard did not open");
        return;
    }
    TfrmViewerArea* l_pView = l_pFrame->AreaView;
    // Out of its layout, the view keeps the fixed size set below; a layout would be free to resize
    // it to fit the frame.
    l_pView->parentWidget()->layout()->removeWidget(l_pView);
    l_pView->SetCameraPaneVisible(false);
    l_pView->resize(1024, 768);
    QApplication::processEvents();
    l_pFrame->RemoveIdleHandler();
    l_pView->SetEditMode(TfrmViewerArea::SelectTiles);
    l_pView->CursorPoint = Vector{25.0f, 5.0f, 0.0f};
    g_pQDTOptions->DisplayGrid = 1;
    if (!l_pView->HasRenderTarget()) {
        a_state.SkipWithError("no render target");
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    double l_fPaint = 0.0;
    double l_fRender = 0.0;
    // The time Google Benchmark reports for an iteration covers both halves; only the sums kept
    // here tell them apart.
    for (auto _ : a_state) {
        const auto l_start = std::chrono::steady_clock::now();
        l_pView->FormPaint();
        // OpenGL may return before the drawing is done. Waiting here charges the paint's remaining
        // work to the paint and not to the render that follows.
        l_gl.glFinish();
        const auto l_middle = std::chrono::steady_clock::now();
        l_pView->GLView->MakeCurrent();
        l_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The anchor's time includes this scene update as well as the clear and the render.
        l_pView->MainScene->UpdateObjects(0.1f);
        l_pView->ViewCamera->Render();
        l_gl.glFinish();
        const auto l_end = std::chrono::steady_clock::now();
        l_fPaint += std::chrono::duration<double>(l_middle - l_start).count();
        l_fRender += std::chrono::duration<double>(l_end - l_middle).count();
    }
    const double l_fFrames = static_cast<double>(a_state.iterations());
    const double l_fPaintFps = l_fPaint > 0.0 ? l_fFrames / l_fPaint : 0.0;
    const double l_fRenderFps = l_fRender > 0.0 ? l_fFrames / l_fRender : 0.0;
    // The frame count cancels out, leaving render time over paint time. With 60 frames, 0.6 s of
    // painting gives 100 fps and 0.3 s of rendering gives 200 fps, so the ratio is 0.5, which
    // still passes the strict test below.
    const double l_fRatio = l_fRenderFps > 0.0 ? l_fPaintFps / l_fRenderFps : 0.0;
    a_state.counters["formpaint_fps"] = l_fPaintFps;
    a_state.counters["render_fps"] = l_fRenderFps;
    a_state.counters["ratio"] = l_fRatio;
    // Printed here because the exit below ends the process before Google Benchmark can report this
    // run's counters.
    std::printf("area view FormPaint %.1f fps, Scene::Render %.1f fps, ratio %.3f\n", l_fPaintFps, l_fRenderFps,
                l_fRatio);
    l_pFrame->CloseAreaView();
    FreeApplicationWindows();
    l_pFrame->SetModified(false);
    l_pFrame->ShutDown();
    if (l_fRatio < 0.5) {
        std::fprintf(stderr, "FormPaint runs at less than half the scene's own render rate\n");
        std::exit(1);
    }
}
// A fixed count keeps Google Benchmark from calling the function again with growing counts, which
// would repeat the whole installation and editor start each time.
BENCHMARK(BM_AreaViewFormPaint)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
