/*
 * Checks how the engine switches answer, using a scripted window and a recorder of GL calls in
 * place of a real driver. The switches, the GL capabilities and the context state are shared by
 * the whole process, so the fixture resets what the tests change before and after each test. A
 * typical check resets, gives the recorder an extension string, runs detection, asks a switch and
 * then compares its answer with the calls and window requests that resulted. Order matters,
 * because some answers are kept from the first time they are asked.
 */
#include "lumarin/engineswitches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumarin/consolefunc.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumhost.h"
#include "tavbase/tavstring.h"
#include "testsupport/glrecorder.h"

namespace engineswitches_test {

// A window whose window system offers formats up to a number of samples and records what it was asked.
class SampleWindow final : public qdv::window::GLWindow {
public:
    int32_t m_nMostSamples = 4;
    std::vector<qdv::window::PixelFormat> m_asked;

    void Hide() override {}
    void Show() override {}
    bool IsVisible() const override { return false; }
    void SetStyle(qdv::window::WindowStyle, bool) override {}
    qdv::window::WindowStyle GetStyle() const override { return qdv::window::WindowStyle::kChild; }
    bool IsTopmost() const override { return false; }
    void SetClientRect(int32_t, int32_t, int32_t, int32_t) override {}
    int32_t GetClientWidth() const override { return 0; }
    int32_t GetClientHeight() const override { return 0; }
    void PostSizeEvent(uint32_t, uint32_t) override {}
    bool HasSurface() const override { return true; }
    bool SetPixelFormat(const qdv::window::PixelFormat&, qdv::window::PixelFormat&) override { return false; }
    qdv::window::GLContext* CreateContext() override { return nullptr; }
    bool MakeCurrent(qdv::window::GLContext*) override { return false; }
    bool SetSwapInterval(int) override { return false; }
    void SwapBuffers() override {}
    bool QueryMultisample() override { return m_nMostSamples > 0; }
    bool OffersPixelFormat(const qdv::window::PixelFormat& a_request) override
    {
        m_asked.push_back(a_request);
        // The limit is inclusive: with a limit of 2, a request for 2 samples is accepted and one
        // for 4 is refused.
        return a_request.m_nSamples <= m_nMostSamples;
    }
};

class EngineSwitches : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGLCapabilities();
        ResetEngineSwitches();
    }
    void TearDown() override
    {
        // The window is a local of the test body and is already gone here, so the shared state
        // must not keep a pointer to it.
        GetLumContextState().m_pContextWindow = nullptr;
        SetLumHostKind(LumHostKind::kEditor);
        ResetGLCapabilities();
        ResetEngineSwitches();
        TavSetDoubleByteMode(false);
    }
    void Detect(const char* a_pExtensions)
    {
        m_recorder.SetString(GL_EXTENSIONS, a_pExtensions);
        DetectGLExtensions();
        // Drops the calls made during detection, so that later counts cover only what the switch
        // under test does.
        m_recorder.Clear();
    }
    // As a fixture member it is built before SetUp and destroyed after TearDown, so it outlives
    // both resets.
    qdv::test::GLRecorder m_recorder;
};

TEST_F(EngineSwitches, TheVertexProgramAnswerIsKeptFromTheFirstQuestion)
{
    EXPECT_EQ(HasNVVertexProgram(), 0) << "asked before any context";
    Detect("GL_NV_vertex_program");
    EXPECT_EQ(HasNVVertexProgram(), 0) << "the early answer stays";

    // Forgets only the kept answer. The detected extension remains, so the next question finds it.
    ResetEngineSwitches();
    EXPECT_NE(HasNVVertexProgram(), 0);
    ResetGLCapabilities();
    EXPECT_NE(HasNVVertexProgram(), 0) << "kept once asked";
}

TEST_F(EngineSwitches, MultisampleLevelsAreRefusedByTheEditorAndTestedByTheClient)
{
    // The host kind is not set here, so the loop relies on the editor being in force. Even level 0
    // is refused, which the client accepts.
    for (int32_t l_nLevel = -1; l_nLevel <= 5; ++l_nLevel) {
        EXPECT_EQ(RequestMultisampleLevel(l_nLevel), 0) << l_nLevel;
    }
    EXPECT_EQ(GetMultisampleLevel(), 0);

    struct Case {
        const char* m_pWhat;
        bool m_bWindowSystem;
        const char* m_pExtensions;
        int32_t m_nLevel;
        int m_nAnswer;
        GLenum m_nHint;  // 0: no hint set
        int32_t m_nMostSamples = 4;
        bool m_bWindow = true;
        int32_t m_nAskedSamples = 0;  // 0: the window is not asked
    };
    // Levels 1 and 2 ask the window for 2 samples, levels 3 and 4 for 4. Level 2 without the hint
    // extension is refused although the window accepts 2 of at most 4 samples, so the missing
    // extension decides; level 3 on a two-sample window fails because 4 exceeds 2. In the last row
    // the hint is sent even though the request then fails for want of a window.
    const Case l_aCases[] = {
        {"level 0 always", false, "", 0, 1, 0},
        {"beyond 4", true, "GL_NV_multisample_filter_hint", 5, 0, 0},
        {"below 0", true, "GL_NV_multisample_filter_hint", -1, 0, 0},
        {"no multisample formats", false, "GL_NV_multisample_filter_hint", 2, 0, 0},
        {"level 1 without the hint", true, "", 1, 1, 0, 4, true, 2},
        {"level 2 without the hint", true, "", 2, 0, 0, 4, true, 2},
        {"level 4 without the hint", true, "", 4, 0, 0, 4, true, 4},
        {"level 2 with the hint", true, "GL_NV_multisample_filter_hint", 2, 1, GL_NICEST, 4, true, 2},
        {"level 3 with the hint", true, "GL_NV_multisample_filter_hint", 3, 1, GL_FASTEST, 4, true, 4},
        {"level 3 with only two samples", true, "", 3, 0, 0, 2, true, 4},
        {"level 1 with only two samples", true, "", 1, 1, 0, 2, true, 2},
        {"no context window", true, "GL_NV_multisample_filter_hint", 1, 0, GL_FASTEST, 4, false, 0},
    };
    SetLumHostKind(LumHostKind::kClient);
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pWhat);
        ResetGLCapabilities();
        ResetEngineSwitches();
        if (l_case.m_bWindowSystem) {
            SetWGLMultisampleBit();
        }
        Detect(l_case.m_pExtensions);
        // A new window for each row starts with an empty request list, so the count below belongs
        // to this row alone.
        SampleWindow l_window;
        l_window.m_nMostSamples = l_case.m_nMostSamples;
        LumContextState& r_state = GetLumContextState();
        r_state.m_pContextWindow = l_case.m_bWindow ? &l_window : nullptr;
        r_state.m_nColourBits = 32;
        r_state.m_nDepthBits = 24;
        EXPECT_EQ(RequestMultisampleLevel(l_case.m_nLevel), l_case.m_nAnswer);
        // A refused request leaves the level at 0.
        EXPECT_EQ(GetMultisampleLevel(), l_case.m_nAnswer == 1 ? l_case.m_nLevel : 0);
        // Cleared before the ASSERT checks, which return from the test at once on failure and
        // would leave a pointer to a destroyed window.
        r_state.m_pContextWindow = nullptr;
        if (l_case.m_nAskedSamples == 0) {
            EXPECT_TRUE(l_window.m_asked.empty());
        } else {
            ASSERT_EQ(l_window.m_asked.size(), 1u);
            const qdv::window::PixelFormat& l_asked = l_window.m_asked[0];
            EXPECT_EQ(l_asked.m_nSamples, l_case.m_nAskedSamples);
            EXPECT_EQ(l_asked.m_nSampleBuffers, 1);
            EXPECT_EQ(l_asked.m_nColourBits, 32) << "the context's own";
            EXPECT_EQ(l_asked.m_nDepthBits, 24);
            // Unlike colour and depth, this value is not put into the context state by the test.
            EXPECT_EQ(l_asked.m_nStencilBits, 8);
            EXPECT_TRUE(l_asked.m_bDoubleBuffer);
        }
        const std::vector<qdv::test::GLCall> l_hints = m_recorder.CallsOf("glHint");
        if (l_case.m_nHint == 0) {
            EXPECT_TRUE(l_hints.empty());
        } else {
            ASSERT_EQ(l_hints.size(), 1u);
            EXPECT_EQ(l_hints[0].m_args, (std::vector<double>{GL_MULTISAMPLE_FILTER_HINT_NV, double(l_case.m_nHint)}));
        }
        m_recorder.Clear();
    }
}

TEST_F(EngineSwitches, SwitchesStartAtTheirProgramStartValues)
{
    EXPECT_EQ(GetTileLightColour(), (Vector{1.0f, 1.0f, 1.0f}));
    SetTileLightColour(0.5f, 0.25f, 0.0f);
    EXPECT_EQ(GetTileLightColour(), (Vector{0.5f, 0.25f, 0.0f}));
    EXPECT_EQ(CurrentFogColour(), (Vector{0.0f, 0.0f, 0.0f}));
    // Compared with the context state instead of a fixed number, so the two must agree whatever
    // the value is.
    EXPECT_EQ(GetHeadlightState(), GetLumContextState().m_nHeadlightState);

    // The shadow distance is a console variable.
    EXPECT_EQ(GetMaxShadowDistance(), 25.0f);
    RunConsoleCommand("maxshadowdist 40");
    EXPECT_EQ(GetMaxShadowDistance(), 40.0f);

    // The double-byte switch is the base library's flag.
    SetDoubleByteText();
    // Either outcome of the set call passes, provided both sides agree; after the reset both must
    // be off.
    EXPECT_EQ(IsDoubleByteText(), TavIsDoubleByteMode() ? 1 : 0);
    ResetDoubleByteText();
    EXPECT_EQ(IsDoubleByteText(), 0);
    EXPECT_FALSE(TavIsDoubleByteMode());
}

TEST_F(EngineSwitches, AnisotropyIsSetOnlyWithinTheDriversMaximum)
{
    EXPECT_EQ(SetTextureAnisotropy(2), 0) << "no anisotropic filtering";
    ResetGLCapabilities();
    // The limit has to be in the recorder before anything queries it.
    m_recorder.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 8);
    Detect("GL_EXT_texture_filter_anisotropic");
    // The two requests below test the edge of the limit, 9 just above and 8 exactly on it, so they
    // mean nothing unless it is 8.
    ASSERT_EQ(GetMaxAnisotropy(), 8);
    EXPECT_EQ(SetTextureAnisotropy(9), 0);
    EXPECT_TRUE(m_recorder.CallsOf("glTexParameterf").empty());
    EXPECT_EQ(SetTextureAnisotropy(8), 1);
    ASSERT_EQ(m_recorder.CallsOf("glTexParameterf").size(), 1u);
    // The arguments are target, parameter name and value, so index 2 holds the anisotropy.
    EXPECT_EQ(m_recorder.CallsOf("glTexParameterf")[0].m_args[2], 8.0);
}

}  // namespace engineswitches_test
