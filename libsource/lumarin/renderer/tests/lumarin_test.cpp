/*
 * Drives the renderer's context object through creation, failure, full-screen switching and
 * destruction on offscreen windows, and checks what each step leaves behind: the current context,
 * the window's style and visibility, the shared context state, the recorded GL calls and the error
 * log. The fixture redirects the log, resets the GL capabilities and installs a fixed list of
 * display modes before it acquires the shared instance. A forwarding window adds scripted failures
 * and keeps the pixel formats asked for. The first-context flag lives outside the fixture and
 * carries over between tests, so the window-context test reads it before creating anything.
 */
#include "lumarin/lumarin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/texture.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"

namespace {

using qdv::window::DisplayMode;
using qdv::window::GLWindow;
using qdv::window::WindowStyle;

// An offscreen window whose context creation or make-current can be made to fail, as a driver
// out of memory would.
class FailingWindow final : public GLWindow {
public:
    // The real window is wrapped, so whatever is not scripted to fail behaves as on an ordinary
    // offscreen window.
    FailingWindow() : m_pInner(qdv::window::CreateOffscreenWindow(8, 8)) {}
    // The flags are read at the time of each call, so a test sets them after construction and
    // before it hands the window over.
    bool m_bFailCreate = false;
    bool m_bFailMakeCurrent = false;
    // A driver without the asked-for multisample format; every request is kept.
    bool m_bRefuseSamples = false;
    // Kept in the order asked: front() is the first attempt and back() the one creation ended
    // with.
    std::vector<qdv::window::PixelFormat> m_requests;

    void Hide() override { m_pInner->Hide(); }
    void Show() override { m_pInner->Show(); }
    bool IsVisible() const override { return m_pInner->IsVisible(); }
    void SetStyle(WindowStyle a_eStyle, bool a_bTopmost) override { m_pInner->SetStyle(a_eStyle, a_bTopmost); }
    WindowStyle GetStyle() const override { return m_pInner->GetStyle(); }
    bool IsTopmost() const override { return m_pInner->IsTopmost(); }
    void SetClientRect(int32_t a_nX, int32_t a_nY, int32_t a_nW, int32_t a_nH) override
    {
        m_pInner->SetClientRect(a_nX, a_nY, a_nW, a_nH);
    }
    int32_t GetClientWidth() const override { return m_pInner->GetClientWidth(); }
    int32_t GetClientHeight() const override { return m_pInner->GetClientHeight(); }
    void PostSizeEvent(uint32_t a_nW, uint32_t a_nH) override { m_pInner->PostSizeEvent(a_nW, a_nH); }
    bool HasSurface() const override { return m_pInner->HasSurface(); }
    bool SetPixelFormat(const qdv::window::PixelFormat& a_request, qdv::window::PixelFormat& r_chosen) override
    {
        // Stored before the refusal below, so a refused request counts too: asking for 4 samples
        // and then falling back leaves two entries.
        m_requests.push_back(a_request);
        // A request for 0 samples still gets through while refusing, which is what lets the
        // fallback succeed.
        if (m_bRefuseSamples && a_request.m_nSamples > 0) {
            return false;
        }
        return m_pInner->SetPixelFormat(a_request, r_chosen);
    }
    qdv::window::GLContext* CreateContext() override
    {
        if (m_bFailCreate) {
            // The inner window is not reached on this path, so the layer's last error has to be
            // set here; the failure test looks for this very text in the log.
            qdv::window::SetLastError("eglCreateContext: EGL_BAD_ALLOC");
            return nullptr;
        }
        return m_pInner->CreateContext();
    }
    bool MakeCurrent(qdv::window::GLContext* a_pContext) override
    {
        // Failing applies to binding a context. A null argument, which unbinds, is still
        // forwarded, so cleanup after a failed creation can leave no context current.
        if (m_bFailMakeCurrent && a_pContext != nullptr) {
            qdv::window::SetLastError("eglMakeCurrent: EGL_BAD_MATCH");
            return false;
        }
        return m_pInner->MakeCurrent(a_pContext);
    }
    bool SetSwapInterval(int a_nInterval) override { return m_pInner->SetSwapInterval(a_nInterval); }
    void SwapBuffers() override { m_pInner->SwapBuffers(); }
    bool QueryMultisample() override { return m_pInner->QueryMultisample(); }
    bool OffersPixelFormat(const qdv::window::PixelFormat& a_request) override
    {
        return m_pInner->OffersPixelFormat(a_request);
    }

private:
    // Sole owner of the real window, which is destroyed together with the wrapper.
    std::unique_ptr<GLWindow> m_pInner;
};

// Gives each test its own log, a fresh 16 by 8 window and one counted reference to the shared
// instance. A test that acquires more references must release them itself.
class LumarinContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running side by side from writing to the
        // same log.
        m_sLog = (std::filesystem::temp_directory_path() / ("lm_error_" + std::to_string(getpid()) + ".log")).string();
        // Starting without a file means that text found by Log() was written during this test.
        std::filesystem::remove(m_sLog);
        SetLumErrorLogPath(m_sLog);
        ResetGLCapabilities();
        // The address of a member is handed over, so TearDown has to set the modes back to null
        // before the fixture is destroyed.
        qdv::window::SetDisplayModes(&m_modes);
        m_pWindow = qdv::window::CreateOffscreenWindow(16, 8);
        ASSERT_NE(m_pWindow, nullptr) << qdv::window::LastError();
        m_pLum = AcquireInternalGL();
    }
    void TearDown() override
    {
        // This gives back the reference taken in SetUp. The null check after it fails if a test
        // left the count unbalanced.
        ReleaseInternalGL();
        EXPECT_EQ(GetInternalGL(), nullptr);
        qdv::window::SetDisplayModes(nullptr);
        SetLumErrorLogPath("LM_ERROR.LOG");
        std::filesystem::remove(m_sLog);
    }
    // Reads the file afresh on each call. If nothing was logged the file does not exist and the
    // result is an empty string, so a search in it finds nothing.
    std::string Log() const
    {
        std::ifstream l_file(m_sLog);
        std::stringstream l_text;
        l_text << l_file.rdbuf();
        return l_text.str();
    }

    std::string m_sLog;
    // The full-screen and search tests depend on these entries: no mode runs at 75 Hz, 1024x768
    // comes at 60 Hz, and the largest size needs 85 Hz.
    qdv::window::ListedDisplayModes m_modes{{{640, 480, 16, 60}, {1024, 768, 32, 60}, {1280, 1024, 32, 85}}};
    std::unique_ptr<GLWindow> m_pWindow;
    // A borrowed pointer to the shared instance, which goes away with the last release.
    CLumarin* m_pLum = nullptr;
};

TEST_F(LumarinContextTest, EditorContextIsCreatedClearedReadBackAndSized)
{
    // The last argument asks for a window rather than full screen. This path turns the window into
    // a child, where CreateWindowContext makes it an overlapped one.
    ASSERT_EQ(m_pLum->CreateContext(m_pWindow.get(), 16, 8, 32, 60, 0), 1) << Log();
    ASSERT_NE(m_pLum->GetContext(), nullptr);
    EXPECT_EQ(qdv::window::GetCurrentContext(), m_pLum->GetContext());
    EXPECT_TRUE(m_pWindow->IsVisible());
    EXPECT_EQ(m_pWindow->GetStyle(), WindowStyle::kChild);
    EXPECT_EQ(m_pLum->IsFullScreen(), 0);
    EXPECT_EQ(m_pLum->IsReady(), 0);  // only the window-context path marks the object ready
    // SetUp reset the capabilities, so a non-zero word shows that creating the context detected
    // them.
    EXPECT_NE(GetGLCapabilityWord(), 0u);

    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    l_gl.glClear(GL_COLOR_BUFFER_BIT);
    uint8_t l_aPixel[4] = {};
    // Reading back a pixel inside the 16 by 8 area shows that the context really draws to the
    // window's surface.
    l_gl.glReadPixels(3, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_aPixel);
    EXPECT_EQ(l_aPixel[0], 0);
    EXPECT_EQ(l_aPixel[1], 255);
    EXPECT_EQ(l_aPixel[3], 255);

    // A size of 0 by 0 reaches GL as a 1 by 1 viewport, while the object goes on reporting the 0
    // by 0 it was given.
    m_pLum->Resize(0, 0);
    // Seeded with -1 so that values the query failed to write cannot pass for a result.
    GLint l_aViewport[4] = {-1, -1, -1, -1};
    l_gl.glGetIntegerv(GL_VIEWPORT, l_aViewport);
    EXPECT_EQ(l_aViewport[2], 1);
    EXPECT_EQ(l_aViewport[3], 1);
    // The viewport getters belong to the internal class; the cast relies on the shared instance
    // being of that type.
    auto* l_pInternal = static_cast<CLumInternal*>(m_pLum);
    EXPECT_EQ(l_pInternal->GetViewportWidth(), 0u);
    EXPECT_EQ(l_pInternal->GetViewportHeight(), 0u);

    m_pLum->DestroyContext(0);
    EXPECT_EQ(m_pLum->GetContext(), nullptr);
    EXPECT_EQ(qdv::window::GetCurrentContext(), nullptr);
    // The recorder starts after the destruction, so a call found in it could come from Resize
    // alone. The stored width must stay 0 as well and not become 20.
    qdv::test::GLRecorder l_recorder;
    m_pLum->Resize(20, 10);  // no context: nothing
    EXPECT_TRUE(l_recorder.Calls().empty());
    EXPECT_EQ(l_pInternal->GetViewportWidth(), 0u);
}

TEST_F(LumarinContextTest, WindowContextSetsTheStartStateOnceAndMarksReady)
{
    ResetEngineSwitches();  // the vertex-program answer is asked after this context's detection
    qdv::test::GLRecorder l_recorder;
    // Only the process's first window context sets the start state; an earlier test may have made it.
    const bool l_bFirst = GetLumContextState().m_bFirstContext != 0;
    ASSERT_EQ(m_pLum->CreateWindowContext(m_pWindow.get(), 16, 8, 32, 60, 0, 32, 24), 1) << Log();
    EXPECT_EQ(m_pLum->IsReady(), 1);
    EXPECT_EQ(m_pWindow->GetStyle(), WindowStyle::kOverlapped);
    EXPECT_TRUE(m_pWindow->IsVisible());
    LumContextState& r_state = GetLumContextState();
    EXPECT_EQ(r_state.m_nProbePending, 0);
    EXPECT_EQ(r_state.m_nColourBits, 32);
    EXPECT_EQ(r_state.m_nDepthBits, 24);
    // These are the renderer's own blend codes and not GL constants: 2 and 3 go with the GL_ONE
    // and GL_ZERO expected in the glBlendFunc call below.
    EXPECT_EQ(r_state.m_nBlendSource, 2);
    EXPECT_EQ(r_state.m_nBlendDestination, 3);
    EXPECT_EQ(r_state.m_bFirstContext, 0);
    // When an earlier test made the first context, this pointer was set for that one, so it is
    // compared only on a first run.
    if (l_bFirst) {
        EXPECT_EQ(r_state.m_pRenderStateContext, m_pLum->GetContext());
    }
    // at() throws when no such call was recorded, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(l_recorder.CallsOf("glBlendFunc").at(0).m_args, (std::vector<double>{GL_ONE, GL_ZERO}));
    // The vertex programs' three tracked matrices are set up with the context.
    ASSERT_EQ(HasNVVertexProgram(), 1) << "the layer offers NV vertex programs over ARB ones";
    EXPECT_EQ(l_recorder.CallsOf("glTrackMatrixNV").size(), 3u);
    EXPECT_EQ(l_recorder.CallsOf("glDisableClientState").size(), 4u);
    // glDepthFunc serves as the mark of the start state: one call when it is set, none when it is
    // skipped.
    EXPECT_EQ(l_recorder.CallsOf("glDepthFunc").size(), l_bFirst ? 1u : 0u);
    GLint l_nAlphaTest = 0;
    qdv::gl::GL().glGetIntegerv(GL_ALPHA_TEST, &l_nAlphaTest);
    // GL starts a context with alpha testing off, so a 1 here comes from the start state.
    EXPECT_EQ(l_nAlphaTest, l_bFirst ? 1 : 0);

    // A second window context is a re-creation: no second probe, no second start state.
    LumContext* l_pFirst = m_pLum->GetContext();
    auto l_pSecond = qdv::window::CreateOffscreenWindow(8, 8);
    l_recorder.Clear();
    ASSERT_EQ(m_pLum->CreateWindowContext(l_pSecond.get(), 8, 8, 32, 60, 0, 32, 24), 1) << Log();
    EXPECT_TRUE(l_recorder.CallsOf("glDepthFunc").empty());
    // The first context is still alive here, so a different address proves that a new one was
    // made.
    EXPECT_NE(m_pLum->GetContext(), l_pFirst);
    qdv::window::DeleteContext(l_pFirst);  // the first view's own context
    // Only the last context's destruction takes the shared empty texture with it.
    CLumTexture* l_pEmpty = GetEmptyTexture();
    m_pLum->DestroyContext(0);
    EXPECT_TRUE(IsEmptyTexture(l_pEmpty));
    // No context is left by now, yet the flag of 1 still releases the shared empty texture.
    // Calling with 0 first shows that the flag decides this and not the loss of the context.
    m_pLum->DestroyContext(1);
    EXPECT_FALSE(IsEmptyTexture(l_pEmpty));
    EXPECT_EQ(m_pLum->IsReady(), 0);
}

TEST_F(LumarinContextTest, WindowContextAsksForTheMultisampleModesSamplesAndFallsBackToThePlainFormat)
{
    // The client's anti-aliasing option is the mode a new window context offers to the engine's
    // multisample test; the software rasterizer has no filter hint, so 2 and 4 are refused.
    const struct {
        const char* m_pName;
        int m_nMode;
        bool m_bRefuse;
        int32_t m_nFirstSamples;  // 0: the first request is the plain one
        // One request when the first is granted, two when a multisample request is refused and the
        // plain one follows.
        size_t m_nRequests;
    } kCases[] = {
        {"off", 0, false, 0, 1},
        {"two samples", 1, false, 2, 1},
        {"four samples", 3, false, 4, 1},
        {"the nicest filter needs the hint", 4, false, 0, 1},
        {"refused falls back", 3, true, 4, 2},
    };
    // The host kind and the multisample mode are not put back by TearDown, so the test resets both
    // at its end.
    SetLumHostKind(LumHostKind::kClient);
    SetWGLMultisampleBit();
    for (const auto& l_case : kCases) {
        SCOPED_TRACE(l_case.m_pName);
        SetLumMultisampleMode(l_case.m_nMode);
        FailingWindow l_window;
        l_window.m_bRefuseSamples = l_case.m_bRefuse;
        // The mode's 16 colour bits differ from the 32 attribute bits on purpose: the colour depth
        // of a request tells which of the two it was built from. The depth of 32 likewise shows
        // the cap, as 24 in a multisample request and 32 in the plain one.
        ASSERT_EQ(m_pLum->CreateWindowContext(&l_window, 8, 8, 16, 60, 0, 32, 32), 1) << Log();
        ASSERT_EQ(l_window.m_requests.size(), l_case.m_nRequests);
        const qdv::window::PixelFormat& r_first = l_window.m_requests.front();
        EXPECT_EQ(r_first.m_nSamples, l_case.m_nFirstSamples);
        if (l_case.m_nFirstSamples > 0) {
            EXPECT_EQ(r_first.m_nSampleBuffers, 1);
            EXPECT_EQ(r_first.m_nColourBits, 32);  // the attribute colour bits
            EXPECT_EQ(r_first.m_nDepthBits, 24);   // at most 24
            EXPECT_EQ(r_first.m_nStencilBits, 8);
            EXPECT_TRUE(r_first.m_bDoubleBuffer);
        }
        // With a single request this is the same element as r_first; in the refused row the first
        // has 4 samples and this one 0.
        const qdv::window::PixelFormat& r_last = l_window.m_requests.back();
        if (l_case.m_nFirstSamples == 0 || l_case.m_bRefuse) {
            EXPECT_EQ(r_last.m_nSamples, 0);
            EXPECT_EQ(r_last.m_nColourBits, 16);  // the plain descriptor's colour bits
            EXPECT_EQ(r_last.m_nDepthBits, 32);
        }
        // The window is local to the loop body, so its context has to go before the iteration
        // ends.
        m_pLum->DestroyContext(0);
    }
    SetLumMultisampleMode(0);
    SetLumHostKind(LumHostKind::kEditor);
}

// The count goes from the fixture's 1 to 2 and back to 1, and both acquires give the same object.
TEST_F(LumarinContextTest, TwoAcquiresAndOneReleaseKeepTheInstance)
{
    CLumarin* l_pSecond = AcquireInternalGL();
    EXPECT_EQ(l_pSecond, m_pLum);
    ReleaseInternalGL();
    EXPECT_EQ(GetInternalGL(), m_pLum);  // the fixture's release destroys it
}

TEST_F(LumarinContextTest, DisplayModeSearchRejectsOrAdjustsToTheBestListedMode)
{
    struct Case {
        const char* m_pName;
        DisplayMode m_request;
        // 0 accepts an exact match only; 1 lets the search settle for a listed mode that does not
        // exceed the request.
        int m_bAdjust;
        bool m_bFound;
        // What the arguments hold afterwards. A search that finds nothing leaves them as they
        // were.
        DisplayMode m_result;
    };
    // For 1600x1200 at 75 Hz the 1280x1024 mode fits in size, but its 85 Hz is above the request,
    // so 1024x768 at 60 Hz is taken. For 320x200x8 even the smallest listed mode is too large, so
    // adjusting does not help.
    const Case l_aCases[] = {
        {"75 Hz not listed", {1024, 768, 32, 75}, 0, false, {1024, 768, 32, 75}},
        {"75 Hz adjusted to 60", {1024, 768, 32, 75}, 1, true, {1024, 768, 32, 60}},
        {"exact", {1024, 768, 32, 60}, 0, true, {1024, 768, 32, 60}},
        {"larger size adjusted down", {1600, 1200, 32, 75}, 1, true, {1024, 768, 32, 60}},
        {"nothing small enough", {320, 200, 8, 60}, 1, false, {320, 200, 8, 60}},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        // The search writes its result into its arguments, so it works on a copy and the row stays
        // intact.
        DisplayMode l_mode = l_case.m_request;
        EXPECT_EQ(m_pLum->FindDisplayMode(l_mode.m_nWidth, l_mode.m_nHeight, l_mode.m_nBitsPerPixel,
                                          l_mode.m_nFrequency, l_case.m_bAdjust),
                  l_case.m_bFound);
        EXPECT_EQ(l_mode, l_case.m_result);
    }
    // Among modes of the same size the later one in the display's order wins.
    qdv::window::ListedDisplayModes l_sameSize({{800, 600, 32, 70}, {800, 600, 32, 60}});
    qdv::window::SetDisplayModes(&l_sameSize);
    DisplayMode l_mode{800, 600, 32, 75};
    EXPECT_TRUE(m_pLum->FindDisplayMode(l_mode.m_nWidth, l_mode.m_nHeight, l_mode.m_nBitsPerPixel,
                                        l_mode.m_nFrequency, 1));
    EXPECT_EQ(l_mode.m_nFrequency, 60u);
}

TEST_F(LumarinContextTest, FullScreenSwitchesToAListedModeAndBackOnDestroy)
{
    // The size names the display mode to switch to and is unrelated to the window's own 16 by 8.
    ASSERT_EQ(m_pLum->CreateContext(m_pWindow.get(), 1024, 768, 32, 60, 1), 1) << Log();
    auto* l_pInternal = static_cast<CLumInternal*>(m_pLum);
    EXPECT_EQ(m_pLum->IsFullScreen(), 1);
    EXPECT_EQ(m_pWindow->GetStyle(), WindowStyle::kPopup);
    EXPECT_TRUE(m_pWindow->IsTopmost());
    // The saved mode is what ReapplyDisplayMode returns to after the desktop has been restored, as
    // the steps below show.
    EXPECT_EQ(l_pInternal->GetSavedDisplayMode(), (DisplayMode{1024, 768, 32, 60}));
    DisplayMode l_switched;
    ASSERT_TRUE(m_modes.GetSwitched(l_switched));

    // Restoring the desktop keeps the saved mode; otherwise the reapply that follows would have
    // nothing to switch to.
    EXPECT_EQ(m_pLum->RestoreDesktopDisplay(), qdv::window::kDisplayChangeSuccessful);
    EXPECT_FALSE(m_modes.GetSwitched(l_switched));
    EXPECT_EQ(m_pLum->ReapplyDisplayMode(), qdv::window::kDisplayChangeSuccessful);
    ASSERT_TRUE(m_modes.GetSwitched(l_switched));
    EXPECT_EQ(l_switched, (DisplayMode{1024, 768, 32, 60}));

    // Destroying the context also gives the display back, so no separate restore is needed.
    m_pLum->DestroyContext(1);
    EXPECT_FALSE(m_modes.GetSwitched(l_switched));
    EXPECT_EQ(m_pLum->IsFullScreen(), 0);
    // Without a changed display both answer the gamma call's 1.
    EXPECT_EQ(m_pLum->RestoreDesktopDisplay(), 1);
    EXPECT_EQ(m_pLum->ReapplyDisplayMode(), 1);
}

// Lists a mode but refuses to switch to it, as a display does whose driver dropped the mode.
class RefusingModes final : public qdv::window::DisplayModes {
public:
    // Fills in the mode for whatever index is asked but reports success for index 0 alone, so a
    // search sees one entry and then the end.
    bool Enumerate(uint32_t a_nIndex, DisplayMode& r_mode) override
    {
        r_mode = {1024, 768, 32, 60};
        return a_nIndex == 0;
    }
    // Test and Switch both fail, so the outcome does not depend on which of them a caller tries
    // first.
    long Test(const DisplayMode&) override { return qdv::window::kDisplayChangeFailed; }
    long Switch(const DisplayMode&) override { return qdv::window::kDisplayChangeFailed; }
    long RestoreDesktop() override { return qdv::window::kDisplayChangeSuccessful; }
    bool GetSwitched(DisplayMode&) const override { return false; }
    bool SetGammaRamp(const uint16_t*, const uint16_t*, const uint16_t*) override { return false; }
};

TEST_F(LumarinContextTest, FullScreenFailuresLeaveNoContext)
{
    // An unlisted mode: the editor's path fails and shows the window again.
    EXPECT_EQ(m_pLum->CreateContext(m_pWindow.get(), 1024, 768, 32, 75, 1), 0);
    EXPECT_TRUE(m_pWindow->IsVisible());
    EXPECT_EQ(m_pLum->GetContext(), nullptr);
    EXPECT_NE(Log().find("no mode 1024x768x32 at 75 Hz"), std::string::npos) << Log();

    // A listed mode whose test fails: creation stops at once and the window stays hidden.
    RefusingModes l_refusing;
    qdv::window::SetDisplayModes(&l_refusing);
    // 60 Hz is the mode the refusing list does offer, so the search succeeds and the failure comes
    // from the step after it. The window was visible before this call, so finding it hidden shows
    // that creation hid it.
    EXPECT_EQ(m_pLum->CreateContext(m_pWindow.get(), 1024, 768, 32, 60, 1), 0);
    EXPECT_FALSE(m_pWindow->IsVisible());
    EXPECT_EQ(m_pLum->CreateWindowContext(m_pWindow.get(), 1024, 768, 32, 60, 1, 32, 24), 0);
    EXPECT_FALSE(m_pWindow->IsVisible());
    EXPECT_EQ(m_pLum->GetContext(), nullptr);

    // An unlisted mode on the client's path goes on in a window.
    qdv::window::SetDisplayModes(&m_modes);
    // The same unlisted mode that made CreateContext return 0 above succeeds here, but without
    // full screen.
    EXPECT_EQ(m_pLum->CreateWindowContext(m_pWindow.get(), 1024, 768, 32, 75, 1, 32, 24), 1) << Log();
    EXPECT_EQ(m_pLum->IsFullScreen(), 0);
    EXPECT_EQ(m_pWindow->GetStyle(), WindowStyle::kOverlapped);
    m_pLum->DestroyContext(1);
}

// Two kinds of failure on two creation paths give four runs, which must all end in the same clean
// state.
TEST_F(LumarinContextTest, FailedContextCreationReturnsZeroLeavesNoContextAndLogsTheLayerError)
{
    struct Case {
        const char* m_pName;
        bool m_bFailCreate;
        bool m_bFailMakeCurrent;
        // Must match the text that FailingWindow sets for the same failure.
        const char* m_pLayerError;
    };
    const Case l_aCases[] = {
        {"no context", true, false, "eglCreateContext: EGL_BAD_ALLOC"},
        {"not current", false, true, "eglMakeCurrent: EGL_BAD_MATCH"},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        // 0 runs CreateContext and 1 runs CreateWindowContext.
        for (int l_bWindowPath = 0; l_bWindowPath < 2; ++l_bWindowPath) {
            FailingWindow l_window;
            l_window.m_bFailCreate = l_case.m_bFailCreate;
            l_window.m_bFailMakeCurrent = l_case.m_bFailMakeCurrent;
            // Without this the text logged by the first path would satisfy the search made for the
            // second.
            std::filesystem::remove(m_sLog);
            const int l_nResult = l_bWindowPath ? m_pLum->CreateWindowContext(&l_window, 8, 8, 32, 60, 0, 32, 24)
                                                : m_pLum->CreateContext(&l_window, 8, 8, 32, 60, 0);
            EXPECT_EQ(l_nResult, 0);
            // In the "not current" row a context had already been created when binding failed, so
            // the stored pointer must be cleared and not merely left unset.
            EXPECT_EQ(m_pLum->GetContext(), nullptr);
            EXPECT_EQ(qdv::window::GetCurrentContext(), nullptr);
            EXPECT_EQ(m_pLum->IsReady(), 0);
            EXPECT_NE(Log().find(l_case.m_pLayerError), std::string::npos) << Log();
        }
    }
}

}  // namespace
