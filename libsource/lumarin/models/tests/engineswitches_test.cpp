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

class EngineSwitches : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGLCapabilities();
        ResetEngineSwitches();
    }
    void TearDown() override
    {
        SetLumHostKind(LumHostKind::kEditor);
        ResetGLCapabilities();
        ResetEngineSwitches();
        TavSetDoubleByteMode(false);
    }
    void Detect(const char* a_pExtensions)
    {
        m_recorder.SetString(GL_EXTENSIONS, a_pExtensions);
        DetectGLExtensions();
        m_recorder.Clear();
    }
    qdv::test::GLRecorder m_recorder;
};

TEST_F(EngineSwitches, TheVertexProgramAnswerIsKeptFromTheFirstQuestion)
{
    EXPECT_EQ(HasNVVertexProgram(), 0) << "asked before any context";
    Detect("GL_NV_vertex_program");
    EXPECT_EQ(HasNVVertexProgram(), 0) << "the early answer stays";

    ResetEngineSwitches();
    EXPECT_NE(HasNVVertexProgram(), 0);
    ResetGLCapabilities();
    EXPECT_NE(HasNVVertexProgram(), 0) << "kept once asked";
}

TEST_F(EngineSwitches, MultisampleLevelsAreRefusedByTheEditorAndTestedByTheClient)
{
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
    };
    const Case l_aCases[] = {
        {"level 0 always", false, "", 0, 1, 0},
        {"beyond 4", true, "GL_NV_multisample_filter_hint", 5, 0, 0},
        {"below 0", true, "GL_NV_multisample_filter_hint", -1, 0, 0},
        {"no multisample formats", false, "GL_NV_multisample_filter_hint", 2, 0, 0},
        {"level 1 without the hint", true, "", 1, 1, 0},
        {"level 2 without the hint", true, "", 2, 0, 0},
        {"level 2 with the hint", true, "GL_NV_multisample_filter_hint", 2, 1, GL_NICEST},
        {"level 3 with the hint", true, "GL_NV_multisample_filter_hint", 3, 1, GL_FASTEST},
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
        EXPECT_EQ(RequestMultisampleLevel(l_case.m_nLevel), l_case.m_nAnswer);
        EXPECT_EQ(GetMultisampleLevel(), l_case.m_nAnswer == 1 ? l_case.m_nLevel : 0);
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
    EXPECT_EQ(GetHeadlightState(), GetLumContextState().m_nHeadlightState);

    // The shadow distance is a console variable.
    EXPECT_EQ(GetMaxShadowDistance(), 25.0f);
    RunConsoleCommand("maxshadowdist 40");
    EXPECT_EQ(GetMaxShadowDistance(), 40.0f);

    // The double-byte switch is the base library's flag.
    SetDoubleByteText();
    EXPECT_EQ(IsDoubleByteText(), TavIsDoubleByteMode() ? 1 : 0);
    ResetDoubleByteText();
    EXPECT_EQ(IsDoubleByteText(), 0);
    EXPECT_FALSE(TavIsDoubleByteMode());
}

TEST_F(EngineSwitches, AnisotropyIsSetOnlyWithinTheDriversMaximum)
{
    EXPECT_EQ(SetTextureAnisotropy(2), 0) << "no anisotropic filtering";
    ResetGLCapabilities();
    m_recorder.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 8);
    Detect("GL_EXT_texture_filter_anisotropic");
    ASSERT_EQ(GetMaxAnisotropy(), 8);
    EXPECT_EQ(SetTextureAnisotropy(9), 0);
    EXPECT_TRUE(m_recorder.CallsOf("glTexParameterf").empty());
    EXPECT_EQ(SetTextureAnisotropy(8), 1);
    ASSERT_EQ(m_recorder.CallsOf("glTexParameterf").size(), 1u);
    EXPECT_EQ(m_recorder.CallsOf("glTexParameterf")[0].m_args[2], 8.0);
}

}  // namespace engineswitches_test
