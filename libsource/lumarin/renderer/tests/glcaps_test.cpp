/*
 * Checks how extension strings become capability bits, and how the engine's yes-or-no questions
 * are answered from those bits and the host kind. Most tests script the string through a
 * GLRecorder, run detection and then ask; two run on a real offscreen context and compare the bits
 * with the string it reports. Bits accumulate over detections and many answers are kept once
 * given, so a test that wants a fresh answer must call ResetGLCapabilities first, as the fixture
 * does around each test.
 */
#include "lumarin/glcaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "lumarin/lumhost.h"
#include "platform/nvprogram.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"

namespace {

class GLCapsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGLCapabilities();
        SetLumHostKind(LumHostKind::kEditor);
    }
    void TearDown() override
    {
        ResetGLCapabilities();
        SetLumHostKind(LumHostKind::kEditor);
    }
    // Detection over a fake extension string.
    void Detect(const char* a_pExtensions)
    {
        // The recorder lives for this call only, so the scripted string goes with it while the
        // detected bits stay. Tests that query values afterwards keep a recorder of their own.
        qdv::test::GLRecorder l_recorder;
        l_recorder.SetString(GL_EXTENSIONS, a_pExtensions);
        DetectGLExtensions();
    }
};

TEST_F(GLCapsTest, ExtensionNamesMatchWholeEntriesOnly)
{
    struct Case {
        const char* m_pList;
        bool m_bFound;
    };
    const Case l_aCases[] = {
        {"GL_ARB_multitexture_plus GL_EXT_bgra", false},  // a prefix of a longer entry
        {"GL_EXT_bgra GL_ARB_multitexture", true},        // the last entry, no trailing blank
        {"GL_ARB_multitexture GL_EXT_bgra", true},
        {"GL_EXT_bgra  GL_ARB_multitexture ", true},
        {"XGL_ARB_multitexture", false},
        {"GL_ARB_multitextur", false},
        {"", false},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pList);
        EXPECT_EQ(HasExtensionName("GL_ARB_multitexture", l_case.m_pList), l_case.m_bFound);
    }
    // An empty name would match at any position in a plain substring search, so it has to be
    // refused. A null list counts as naming nothing.
    EXPECT_FALSE(HasExtensionName("", "GL_EXT_bgra"));
    EXPECT_FALSE(HasExtensionName("GL_EXT_bgra", nullptr));
}

TEST_F(GLCapsTest, DetectionSetsNamedBitsAndNeverClearsThem)
{
    Detect("GL_ARB_multitexture_plus GL_EXT_bgra WGL_EXT_swap_control WGL_ARB_multisample GL_EXT_vertex_shader");
    // The longer multitexture name sets no bit, as names match whole. The multisample name is in
    // the string too, yet it leaves the window-system word at 0.
    EXPECT_EQ(GetGLCapabilityWord(), (1u << kGLCapBGRA) | (1u << kGLCapSwapControl) | (1u << kGLCapVertexShader));
    EXPECT_EQ(GetWGLCapabilityWord(), 0u);  // only the window-system query sets the multisample bit
    EXPECT_EQ(HasSwapControl(), 1);
    Detect("GL_ARB_multitexture");
    // The second string names only multitexture, and its bit is added to the three already there.
    EXPECT_EQ(GetGLCapabilityWord(),
              (1u << kGLCapBGRA) | (1u << kGLCapMultitexture) | (1u << kGLCapSwapControl) | (1u << kGLCapVertexShader));
}

TEST_F(GLCapsTest, AnswersAreKeptExceptMipmapGenerationBeforeAnyDetection)
{
    // Both questions are asked before any detection and both give 0, but only the multitexture
    // answer is kept. Mipmap generation is looked up again after detection and becomes 1.
    EXPECT_EQ(HasGenerateMipmap(), 0);
    EXPECT_EQ(HasMultitexture(), 0);
    Detect("GL_SGIS_generate_mipmap GL_ARB_multitexture");
    EXPECT_EQ(HasGenerateMipmap(), 1);
    EXPECT_EQ(HasMultitexture(), 0);  // asked before: kept for the life of the process
}

TEST_F(GLCapsTest, CombinedTestsNeedEveryBitAndTheClientAddsItsPaths)
{
    const std::string l_sNV =
        "GL_EXT_bgra GL_ARB_multitexture GL_NV_register_combiners GL_EXT_texture_cube_map GL_NV_vertex_program";
    // The same string is used for both host kinds below: in the editor the ATI extensions open no
    // path, in the client they stand in for the NV ones.
    const std::string l_sATI = "GL_EXT_bgra GL_ARB_multitexture GL_EXT_texture_cube_map GL_ATI_fragment_shader "
                               "GL_EXT_vertex_shader GL_ATI_vertex_array_object";
    struct Case {
        const char* m_pName;
        std::string m_sExtensions;
        LumHostKind m_eKind;
        std::function<int()> m_test;
        int m_nExpected;
    };
    const Case l_aCases[] = {
        {"nv path", l_sNV, LumHostKind::kEditor, HasNVShaderPath, 1},
        {"nv texture shader needs bit 10", l_sNV, LumHostKind::kEditor, HasNVTextureShaderPath, 0},
        {"nv texture shader", l_sNV + " GL_NV_texture_shader", LumHostKind::kEditor, HasNVTextureShaderPath, 1},
        {"combiners", "GL_ARB_multitexture GL_NV_register_combiners", LumHostKind::kEditor, HasRegisterCombiners, 1},
        {"combiners without multitexture", "GL_NV_register_combiners", LumHostKind::kEditor, HasRegisterCombiners, 0},
        {"range without fences", "GL_NV_vertex_array_range GL_NV_vertex_array_range2", LumHostKind::kEditor,
         HasVertexArrayRange, 0},
        {"range", "GL_NV_vertex_array_range GL_NV_vertex_array_range2 GL_NV_fence", LumHostKind::kEditor,
         HasVertexArrayRange, 1},
        {"compression needs s3tc", "GL_ARB_texture_compression", LumHostKind::kEditor, HasTextureCompression, 0},
        {"cube map", "GL_ARB_multitexture GL_EXT_texture_cube_map", LumHostKind::kEditor, HasCubeMap, 1},
        {"ati path in the editor", l_sATI, LumHostKind::kEditor, HasNVShaderPath, 0},
        {"ati path in the client", l_sATI, LumHostKind::kClient, HasNVShaderPath, 1},
        {"ati texture shader in the client", l_sATI, LumHostKind::kClient, HasNVTextureShaderPath, 1},
        {"ati combiners in the client", l_sATI, LumHostKind::kClient, HasRegisterCombiners, 1},
        {"object buffers in the editor", l_sATI, LumHostKind::kEditor, UseObjectBuffers, 0},
        {"object buffers in the client", l_sATI, LumHostKind::kClient, UseObjectBuffers, 1},
        {"fragment shaders in the editor", l_sATI, LumHostKind::kEditor, UseFragmentShaderPath, 0},
        {"vertex shaders in the client", l_sATI, LumHostKind::kClient, UseVertexShaderPath, 1},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        // Needed in every round: without it the bits of earlier cases would add up, and a function
        // asked in an earlier case would repeat its kept answer.
        ResetGLCapabilities();
        SetLumHostKind(l_case.m_eKind);
        Detect(l_case.m_sExtensions.c_str());
        EXPECT_EQ(l_case.m_test(), l_case.m_nExpected);
    }
}

TEST_F(GLCapsTest, NVVertexProgramsAreSeenWhereThePlatformLayerServesThem)
{
    qdv::test::OffscreenGL l_gl(4, 4);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    ASSERT_TRUE(qdv::gl::IsNVProgramLayerActive());
    struct Case {
        // With the layer on, GL_ARB_vertex_program in the string is enough for the NV bit, since
        // the layer serves NV programs through it. With the layer off, only the NV name itself
        // counts.
        const char* m_pExtensions;  // null: the driver's own string
        bool m_bLayerOff;
        bool m_bExpected;
    };
    const Case l_aCases[] = {
        {"GL_EXT_bgra GL_ARB_vertex_program", false, true},
        {"GL_EXT_bgra", false, false},
        {"GL_NV_vertex_program", true, true},
        {"GL_EXT_bgra GL_ARB_vertex_program", true, false},
        {nullptr, false, true},
        {nullptr, true, false},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(testing::Message() << (l_case.m_pExtensions != nullptr ? l_case.m_pExtensions : "driver")
                                        << (l_case.m_bLayerOff ? ", layer off" : ""));
        if (l_case.m_bLayerOff) {
            // Set before the reload, so that the entries are loaded with the layer off. It is
            // unset at the end of the round, so the next one starts with the layer on.
            setenv("QDV_GL_NO_NV_PROGRAM_LAYER", "1", 1);
        }
        qdv::gl::ReloadDriverEntries();
        ResetGLCapabilities();
        if (l_case.m_pExtensions != nullptr) {
            Detect(l_case.m_pExtensions);
        } else {
            DetectGLExtensions();
            // The extension string the engine reads agrees with the bit.
            const char* l_pList = reinterpret_cast<const char*>(qdv::gl::GL().glGetString(GL_EXTENSIONS));
            EXPECT_EQ(HasExtensionName("GL_NV_vertex_program", l_pList), l_case.m_bExpected);
        }
        EXPECT_EQ((GetGLCapabilityWord() >> kGLCapNVVertexProgram) & 1u, l_case.m_bExpected ? 1u : 0u);
        unsetenv("QDV_GL_NO_NV_PROGRAM_LAYER");
    }
    // The last case ran with the layer off; this reload, with the variable unset, brings the layer
    // back for later tests.
    qdv::gl::ReloadDriverEntries();
}

TEST_F(GLCapsTest, AnisotropyIsReadOnlyWithItsExtension)
{
    qdv::test::GLRecorder l_recorder;
    // The limit is available from the start, so the 0 below comes from the missing extension and
    // not from a missing value.
    l_recorder.SetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 16);
    l_recorder.SetString(GL_EXTENSIONS, "GL_EXT_bgra");
    DetectGLExtensions();
    EXPECT_EQ(GetMaxAnisotropy(), 0);
    ResetGLCapabilities();
    l_recorder.SetString(GL_EXTENSIONS, "GL_EXT_texture_filter_anisotropic");
    DetectGLExtensions();
    EXPECT_EQ(GetMaxAnisotropy(), 16);
}

TEST_F(GLCapsTest, StencilMaskLeavesTheTopBitAndAsksAgainWithoutStencil)
{
    qdv::test::GLRecorder l_recorder;
    l_recorder.SetInteger(GL_STENCIL_BITS, 0);
    // A result without stencil bits is not kept, so the next call asks the driver again. With 8
    // bits the mask is 2^7 - 1 = 127, and from then on it stays.
    EXPECT_EQ(GetStencilMask(), 0);
    l_recorder.SetInteger(GL_STENCIL_BITS, 8);
    EXPECT_EQ(GetStencilMask(), 127);
    EXPECT_EQ(GetStencilBits(), 8);
    l_recorder.SetInteger(GL_STENCIL_BITS, 0);
    EXPECT_EQ(GetStencilMask(), 127);  // known now: kept
    // Two queries for four questions: the first found 0 bits, the second found 8, and the last two
    // were answered from the kept value.
    EXPECT_EQ(l_recorder.CallsOf("glGetIntegerv").size(), 2u);
}

TEST_F(GLCapsTest, ConstantTableGroupsStartAndEndWhereTheCodesExpect)
{
    // The pairs sit mostly at the edges of groups, where a missing or extra entry would shift
    // every later code. Indices 77 to 84 are eight entries ending at attribute 15, so not every
    // attribute array has a code. The last two lie just outside the table and give 0.
    const std::pair<int, GLenum> l_aCases[] = {
        {0, GL_SRC_ALPHA},          {6, GL_ONE_MINUS_DST_ALPHA},
        {7, GL_PROJECTION},         {10, GL_TEXTURE},
        {11, GL_NEVER},             {18, GL_ALWAYS},
        {20, GL_CCW},               {26, GL_INVERT},
        {29, GL_FILL},              {32, GL_FRONT_AND_BACK},
        {42, GL_AMBIENT_AND_DIFFUSE}, {47, GL_QUADRATIC_ATTENUATION},
        {48, GL_POINTS},            {56, GL_LINE_LOOP},
        {60, GL_TEXTURE_MIN_FILTER}, {61, GL_RGBA},
        {65, GL_BGRA_EXT},          {70, GL_RGBA4},
        {72, GL_TEXTURE_COMPRESSED_IMAGE_SIZE_ARB}, {76, GL_VERTEX_ARRAY},
        {77, GL_VERTEX_ATTRIB_ARRAY1_NV}, {84, GL_VERTEX_ATTRIB_ARRAY15_NV},
        {85, GL_VERTEX_ARRAY_RANGE_WITHOUT_FLUSH_NV}, {87, GL_UNSIGNED_SHORT_4_4_4_4},
        {88, 0},                    {-1, 0},
    };
    for (const auto& [l_nIndex, l_nValue] : l_aCases) {
        EXPECT_EQ(GetGLConstant(l_nIndex), l_nValue) << "index " << l_nIndex;
    }
}

TEST_F(GLCapsTest, OnTheSoftwareRasterizerTheWordHoldsWhatItsStringNames)
{
    qdv::test::OffscreenGL l_gl(4, 4);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    DetectGLExtensions();
    // Read through the same dispatch as the engine's detection, so names added by the platform
    // layer are in both the list and the word.
    const char* l_pList = reinterpret_cast<const char*>(qdv::gl::GL().glGetString(GL_EXTENSIONS));
    ASSERT_NE(l_pList, nullptr);
    for (int l_nBit = 0; l_nBit < 27; ++l_nBit) {
        // Multisample is left out because its bit does not come from this string.
        if (l_nBit == 9 || l_nBit == kGLCapMultisample) {
            continue;
        }
        SCOPED_TRACE(GetGLCapabilityName(l_nBit));
        const bool l_bNamed = HasExtensionName(GetGLCapabilityName(l_nBit), l_pList);
        EXPECT_EQ((GetGLCapabilityWord() >> l_nBit) & 1u, l_bNamed ? 1u : 0u);
    }
    EXPECT_EQ(HasMultitexture(), 1);
    // The software rasterizer has none of the NV and ATI paths: the engine takes its plain ones.
    EXPECT_EQ(HasRegisterCombiners(), 0);
    EXPECT_EQ(HasVertexArrayRange(), 0);
    EXPECT_EQ(HasPNTriangles(), 0);
    // 127 means that the offscreen context has 8 stencil bits.
    EXPECT_EQ(GetStencilMask(), 127);
}

}  // namespace
