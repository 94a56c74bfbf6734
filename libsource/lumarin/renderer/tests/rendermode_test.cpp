/*
 * Checks which OpenGL calls SetRenderMode makes, by reading them back from a recorder instead of
 * looking at drawn pixels. The fixture gives the recorder an extension list, runs detection on it
 * and clears it, so that a test sees just the calls of the modes it selects. Those calls are then
 * compared as text, reduced to the last enable or disable of a capability, or fed to a small model
 * of the register combiners that works out the resulting colour. The render-mode state, the
 * detected capabilities and the error log path are global, so the fixture puts them back around a
 * test, and loops over cases reset the mode state themselves. The last test goes through context
 * creation instead and does its set-up by hand.
 */
#include "lumarin/rendermode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "lumarin/glcaps.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/texture.h"
#include "testsupport/glrecorder.h"
#include "testsupport/tempinstall.h"

namespace rendermode_test {

using qdv::test::GLCall;
using qdv::test::GLRecorder;

// The two lists differ just in GL_NV_texture_shader, which decides whether the bump reflection
// mode programs the texture units or merely switches the combiners on.
const char* const kCombiners = "GL_EXT_bgra GL_ARB_multitexture GL_NV_register_combiners GL_EXT_texture_cube_map";
const char* const kTextureShaders =
    "GL_EXT_bgra GL_ARB_multitexture GL_NV_register_combiners GL_EXT_texture_cube_map GL_NV_texture_shader";

// The recorder holds arguments as doubles, which represent any 32-bit GLenum exactly, so the cast
// back loses nothing. A missing argument makes at() throw and fails the test instead of reading
// past the end.
GLenum Arg(const GLCall& a_call, size_t a_nIndex)
{
    return static_cast<GLenum>(a_call.m_args.at(a_nIndex));
}

// Whether the last glEnable or glDisable of the capability left it on; off when neither came.
bool LeftOn(const GLRecorder& a_recorder, GLenum a_nCapability)
{
    // The answer covers just the calls since the recorder was last cleared: a capability switched
    // on before that reads as off.
    bool l_bOn = false;
    for (const GLCall& l_call : a_recorder.Calls()) {
        if ((l_call.m_sName == "glEnable" || l_call.m_sName == "glDisable") && Arg(l_call, 0) == a_nCapability) {
            l_bOn = l_call.m_sName == "glEnable";
        }
    }
    return l_bOn;
}

// What the register combiners compute from the recorded set-up, for one grey channel and alpha:
// each general stage writes A x B, C x D or their sum to its output registers, and the final
// combiner gives rgb = A x B + (1 - A) x C + D and alpha = G. Inputs never set read zero.
class CombinerModel {
public:
    // One number stands for red, green and blue alike, so a formula can be checked with a single
    // comparison.
    struct Value {
        float m_fRgb = 0.0f;
        float m_fAlpha = 0.0f;
    };
    // The start values are kept unchanged; Evaluate works on a copy, so one stage's results never
    // leak into a later evaluation.
    explicit CombinerModel(std::map<GLenum, Value> a_registers) : m_registers(std::move(a_registers)) {}

    // Replays the calls in order, a later setting replacing an earlier one for the same stage and
    // variable, as GL state does. For general stages just the GL_RGB portion is kept. The scale,
    // bias, dot product and mux arguments of the outputs are dropped, so the model fits set-ups
    // that use plain products and sums.
    void Apply(const std::vector<GLCall>& a_calls)
    {
        for (const GLCall& l_call : a_calls) {
            if (l_call.m_sName == "glCombinerParameteriNV" && Arg(l_call, 0) == GL_NUM_GENERAL_COMBINERS_NV) {
                m_nStages = static_cast<int>(l_call.m_args.at(1));
            } else if (l_call.m_sName == "glCombinerInputNV" && Arg(l_call, 1) == GL_RGB) {
                m_inputs[{Arg(l_call, 0), Arg(l_call, 2)}] = {Arg(l_call, 3), Arg(l_call, 4), Arg(l_call, 5)};
            } else if (l_call.m_sName == "glCombinerOutputNV" && Arg(l_call, 1) == GL_RGB) {
                m_outputs[Arg(l_call, 0)] = {Arg(l_call, 2), Arg(l_call, 3), Arg(l_call, 4)};
            } else if (l_call.m_sName == "glFinalCombinerInputNV") {
                m_final[Arg(l_call, 0)] = {Arg(l_call, 1), Arg(l_call, 2), Arg(l_call, 3)};
            }
        }
    }
    Value Evaluate()
    {
        std::map<GLenum, Value> l_registers = m_registers;
        for (int l_nStage = 0; l_nStage < m_nStages; ++l_nStage) {
            const GLenum l_nCombiner = GL_COMBINER0_NV + static_cast<GLenum>(l_nStage);
            // For an input never set, operator[] creates a tuple of zeros. Its register 0 is not
            // among the start values, so Read gives 0.
            auto l_read = [&](GLenum a_nVariable) { return Read(l_registers, m_inputs[{l_nCombiner, a_nVariable}]); };
            const float l_fAB = l_read(GL_VARIABLE_A_NV) * l_read(GL_VARIABLE_B_NV);
            const float l_fCD = l_read(GL_VARIABLE_C_NV) * l_read(GL_VARIABLE_D_NV);
            const auto [l_nAB, l_nCD, l_nSum] = m_outputs[l_nCombiner];
            // All three results are computed before one is stored, so a stage can write to a
            // register that it also reads.
            const std::pair<GLenum, float> l_aResults[3] = {{l_nAB, l_fAB}, {l_nCD, l_fCD}, {l_nSum, l_fAB + l_fCD}};
            for (const auto& [l_nRegister, l_fValue] : l_aResults) {
                // Register 0 here means that no output was recorded for the stage. Just the colour
                // of the target is written; its alpha keeps the value it had before.
                if (l_nRegister != GL_DISCARD_NV && l_nRegister != 0) {
                    l_registers[l_nRegister].m_fRgb = l_fValue;
                }
            }
        }
        auto l_final = [&](GLenum a_nVariable) {
            // The lookup uses find, not operator[], so evaluating adds no entry and SetsFinal
            // still tells which inputs the mode really set.
            const auto l_it = m_final.find(a_nVariable);
            return l_it != m_final.end() ? Read(l_registers, l_it->second) : 0.0f;
        };
        const float l_fA = l_final(GL_VARIABLE_A_NV);
        const float l_fRgb =
            l_fA * l_final(GL_VARIABLE_B_NV) + (1.0f - l_fA) * l_final(GL_VARIABLE_C_NV) + l_final(GL_VARIABLE_D_NV);
        return {l_fRgb, l_final(GL_VARIABLE_G_NV)};
    }
    // Tells an input set to zero from one never set, which Evaluate cannot: both give 0 there.
    bool SetsFinal(GLenum a_nVariable) const { return m_final.count(a_nVariable) != 0; }

private:
    // Register, mapping, component usage.
    using Input = std::tuple<GLenum, GLenum, GLenum>;

    // Clamps first and inverts afterwards, so 1.3 inverted gives 0 and -0.2 inverted gives 1. A
    // register without a value reads 0, or 1 when inverted. Mappings other than the unsigned
    // inversion pass the clamped value through, and a usage other than GL_ALPHA takes the colour.
    static float Read(const std::map<GLenum, Value>& a_registers, const Input& a_input)
    {
        const auto [l_nRegister, l_nMapping, l_nUsage] = a_input;
        const auto l_it = a_registers.find(l_nRegister);
        const Value l_value = l_it != a_registers.end() ? l_it->second : Value{};
        const float l_fValue = std::clamp(l_nUsage == GL_ALPHA ? l_value.m_fAlpha : l_value.m_fRgb, 0.0f, 1.0f);
        return l_nMapping == GL_UNSIGNED_INVERT_NV ? 1.0f - l_fValue : l_fValue;
    }

    std::map<GLenum, Value> m_registers;
    int m_nStages = 0;
    // Keyed by combiner stage and variable.
    std::map<std::pair<GLenum, GLenum>, Input> m_inputs;
    // Per stage, the registers that take A x B, C x D and the sum, in that order.
    std::map<GLenum, std::tuple<GLenum, GLenum, GLenum>> m_outputs;
    std::map<GLenum, Input> m_final;
};

class RenderModeTest : public ::testing::Test {
protected:
    // The log goes into the temporary installation so that a test can read back what SetRenderMode
    // reported.
    void SetUp() override
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        GetRenderModeState() = RenderModeState{};
    }
    // Runs before the members are destroyed, so the recorder and the installation still exist
    // while the textures are released and the log path is turned away from the temporary
    // directory.
    void TearDown() override
    {
        for (CLumTexture* l_pTexture : m_textures) {
            CLumTexture::Release(l_pTexture);
        }
        GetRenderModeState() = RenderModeState{};
        ResetGLCapabilities();
        SetLumErrorLogPath("LM_ERROR.LOG");
    }
    // Old capabilities are dropped before the new list is detected, and the recorder is cleared
    // last so that nothing from detection shows up in exact text comparisons. The render-mode
    // state stays as it is.
    void Extensions(const char* a_pList)
    {
        ResetGLCapabilities();
        m_recorder.SetString(GL_EXTENSIONS, a_pList);
        DetectGLExtensions();
        m_recorder.Clear();
    }
    // A texture with one GL name; cube or 2D.
    CLumTexture* Texture(const char* a_pName, int32_t a_nGLName, bool a_bCube)
    {
        CLumTexture* l_pTexture = GetTexture(a_pName, nullptr);
        // The GL name is set directly, so the tests know which number to expect in glBindTexture
        // without uploading an image.
        l_pTexture->Basic()->m_nCurrentGLName = a_nGLName;
        l_pTexture->Basic()->m_bCube = a_bCube;
        // Remembered for TearDown, which releases it.
        m_textures.push_back(l_pTexture);
        return l_pTexture;
    }
    // Takes a request for two general combiners as the mark of the environment set-up. Another
    // mode asking for two stages would be counted as well.
    size_t EnvironmentConfigurations() const
    {
        size_t l_nCount = 0;
        for (const GLCall& l_call : m_recorder.CallsOf("glCombinerParameteriNV")) {
            l_nCount += l_call.m_args == std::vector<double>{GL_NUM_GENERAL_COMBINERS_NV, 2};
        }
        return l_nCount;
    }

    qdv::test::TempInstall m_install;
    GLRecorder m_recorder;
    std::vector<CLumTexture*> m_textures;
};

TEST_F(RenderModeTest, TheEnvironmentCombinersAreSetUpOnceUntilAnotherModeIsSelected)
{
    struct Case {
        const char* m_pWhat;
        std::vector<int> m_modes;
        size_t m_nConfigurations;
    };
    // With 11 twice, the second call finds the combiners already set and skips them, giving 1.
    // Modes 0, 2 and 18 in between force a second set-up, giving 2. The unknown mode 5 is logged
    // and leaves the set-up valid, so the count stays 1.
    const Case l_cases[] = {
        {"11 twice", {11, 11}, 1},
        {"11, 0, 11", {11, 0, 11}, 2},
        {"11, 2, 11", {11, 2, 11}, 2},
        {"11, 18, 11", {11, 18, 11}, 2},
        {"11, an unknown mode, 11", {11, 5, 11}, 1},
    };
    Extensions(kCombiners);
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pWhat);
        // Without this reset the flag left at 1 by the previous case would let the first 11 skip
        // its set-up, and the count would come out one too low.
        GetRenderModeState() = RenderModeState{};
        m_recorder.Clear();
        for (const int l_nMode : l_case.m_modes) {
            SetRenderMode(l_nMode);
        }
        EXPECT_EQ(EnvironmentConfigurations(), l_case.m_nConfigurations);
        EXPECT_EQ(GetRenderModeState().m_bEnvironmentCombinersSet, 1);
        EXPECT_TRUE(LeftOn(m_recorder, GL_REGISTER_COMBINERS_NV));
    }
    EXPECT_NE(m_install.ReadFile("LM_ERROR.LOG").find("SetRenderMode: mode 5"), std::string::npos);
}

TEST_F(RenderModeTest, CombinersComputeTheFormulasOfTheSkinnedEnvironmentAndBumpOutputModes)
{
    // The values differ between registers so that a mode reading the wrong one gives a different
    // result. Fog carries its colour, 0.2, in rgb and its factor, 0.9, in alpha.
    const std::map<GLenum, CombinerModel::Value> l_registers = {
        {GL_TEXTURE0_ARB, {0.6f, 0.25f}}, {GL_TEXTURE1_ARB, {0.3f, 1.0f}}, {GL_TEXTURE3_ARB, {0.7f, 1.0f}},
        {GL_PRIMARY_COLOR_NV, {0.5f, 1.0f}}, {GL_SECONDARY_COLOR_NV, {0.8f, 1.0f}}, {GL_FOG, {0.2f, 0.9f}},
        {GL_CONSTANT_COLOR0_NV, {1.0f, 0.4f}}};
    // Texture 0 gives 0.6 x 0.5 x 0.25 = 0.075 and texture 1 gives 0.3 x 0.5 x 0.75 = 0.1125,
    // together 0.1875.
    const float l_fMixed = 0.6f * 0.5f * 0.25f + 0.3f * 0.5f * 0.75f;
    struct Case {
        const char* m_pWhat;
        int m_nMode;
        float m_fRgb;
        float m_fAlpha;  // negative: the mode leaves alpha alone
    };
    // The expected colours come to 0.24 + 0.04 = 0.28 for skinned, 0.16875 + 0.02 = 0.18875 for
    // environment and 0.7 for bump output. Skinned takes its alpha from texture 0, environment
    // from constant colour 0.
    const Case l_cases[] = {
        {"skinned: secondary fogs tex0 x primary", 2, 0.8f * 0.6f * 0.5f + 0.2f * 0.2f, 0.25f},
        {"environment: tex1 over tex0 by tex0 alpha, fogged", 11, 0.9f * l_fMixed + 0.1f * 0.2f, 0.4f},
        {"bump output: tex3 alone", 12, 0.7f, -1.0f},
    };
    Extensions(kCombiners);
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pWhat);
        GetRenderModeState() = RenderModeState{};
        m_recorder.Clear();
        SetRenderMode(l_case.m_nMode);
        // A new model per case keeps the settings of the previous mode from filling in for
        // something this mode fails to set.
        CombinerModel l_model(l_registers);
        l_model.Apply(m_recorder.Calls());
        const CombinerModel::Value l_result = l_model.Evaluate();
        EXPECT_NEAR(l_result.m_fRgb, l_case.m_fRgb, 1e-6f);
        if (l_case.m_fAlpha >= 0.0f) {
            EXPECT_NEAR(l_result.m_fAlpha, l_case.m_fAlpha, 1e-6f);
        } else {
            EXPECT_FALSE(l_model.SetsFinal(GL_VARIABLE_G_NV));
        }
        EXPECT_TRUE(LeftOn(m_recorder, GL_REGISTER_COMBINERS_NV));
    }
}

TEST_F(RenderModeTest, EnvironmentModeMapsTextureTwoOnUnitOneByReflectionOrSphere)
{
    Extensions(kCombiners);
    // The calls between selecting unit 1 and going back to unit 0.
    auto l_unitOne = [&] {
        std::string l_sText;
        bool l_bOnUnitOne = false;
        for (const GLCall& l_call : m_recorder.Calls()) {
            if (l_call.m_sName == "glActiveTextureARB") {
                l_bOnUnitOne = Arg(l_call, 0) == GL_TEXTURE1_ARB;
            } else if (l_bOnUnitOne && l_call.m_sText != "glEnable(34067)" && l_call.m_sText != "glDisable(34067)") {
                l_sText += l_call.m_sText + "\n";  // the cube-map target follows the tracked state
            }
        }
        return l_sText;
    };
    struct Case {
        const char* m_pWhat;
        CLumTexture* m_pTexture;
        std::string m_sUnitOne;
    };
    // The recorder writes GL constants as decimal numbers. A reflection lookup in a cube map needs
    // three generated coordinates, S, T and R, while a sphere map is two-dimensional and needs
    // just S and T.
    const Case l_cases[] = {
        {"cube map", Texture("envcube", 7, true),
         "glBindTexture(34067, 7)\nglTexGeni(8192, 9472, 34066)\nglTexGeni(8193, 9472, 34066)\n"
         "glTexGeni(8194, 9472, 34066)\nglEnable(3168)\nglEnable(3169)\nglEnable(3170)\n"},
        {"sphere map", Texture("envsphere", 8, false),
         "glBindTexture(3553, 8)\nglEnable(3553)\nglTexGeni(8192, 9472, 9218)\nglTexGeni(8193, 9472, 9218)\n"
         "glEnable(3168)\nglEnable(3169)\n"},
        {"no texture", nullptr, ""},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pWhat);
        GetRenderModeState() = RenderModeState{};
        m_recorder.Clear();
        SetRenderMode(kRenderModeEnvironment, nullptr, l_case.m_pTexture);
        EXPECT_EQ(l_unitOne(), l_case.m_sUnitOne);
        // Unit 0 must be the active one afterwards, with or without a texture, or later texture
        // calls would land on unit 1.
        EXPECT_EQ(m_recorder.CallsOf("glActiveTextureARB").back().m_sText, "glActiveTextureARB(33984)");
        EXPECT_EQ(EnvironmentConfigurations(), 1u) << "combiners set up with or without a texture";
        EXPECT_EQ(GetRenderModeState().m_bUnit1InUse, 1);
        EXPECT_EQ(GetRenderModeState().m_bUnit1Texturing, 1);
    }

    // Mode 0 cleans unit 1 up again.
    m_recorder.Clear();
    // The mode state is deliberately still that of the last case, where unit 1 counts as in use
    // although no texture was given; the clean-up has to happen even then.
    SetRenderMode(kRenderModeFixedFunction);
    EXPECT_EQ(l_unitOne(), "glBindTexture(3553, 0)\nglDisable(3553)\nglBindTexture(34067, 0)\n");
    EXPECT_EQ(GetRenderModeState().m_bUnit1InUse, 0);
    EXPECT_FALSE(LeftOn(m_recorder, GL_REGISTER_COMBINERS_NV));
    EXPECT_TRUE(LeftOn(m_recorder, GL_LIGHTING));
}

TEST_F(RenderModeTest, BumpedReflectionChainsTheShaderUnitsAndEndsWithShadersOffAndCombinersOn)
{
    Extensions(kTextureShaders);
    CLumTexture* l_pBump = Texture("bumpmap", 11, false);
    CLumTexture* l_pCube = Texture("shinycube", 12, true);
    SetRenderMode(kRenderModeBumpReflect, l_pBump, nullptr, nullptr, l_pCube);

    // Per unit: the texture-shader settings and the name bound.
    std::map<GLenum, std::map<GLenum, GLenum>> l_shaders;
    std::map<GLenum, std::string> l_bound;
    // Calls made before a unit is selected are booked on unit 0.
    GLenum l_nUnit = GL_TEXTURE0_ARB;
    for (const GLCall& l_call : m_recorder.Calls()) {
        if (l_call.m_sName == "glActiveTextureARB") {
            l_nUnit = Arg(l_call, 0);
        } else if (l_call.m_sName == "glTexEnvi" && Arg(l_call, 0) == GL_TEXTURE_SHADER_NV) {
            l_shaders[l_nUnit][Arg(l_call, 1)] = Arg(l_call, 2);
        } else if (l_call.m_sName == "glBindTexture") {
            l_bound[l_nUnit] = l_call.m_sText;
        }
    }
    // Units 1 to 3 all take the bump texel of unit 0 as input, with its components expanded from
    // 0..1 to -1..1 so that they can serve as a normal. Units 1 and 2 deliver the first two dot
    // products; unit 3 adds the third and looks up the cube map along the reflected vector.
    const std::map<GLenum, GLenum> l_dot = {{GL_SHADER_OPERATION_NV, GL_DOT_PRODUCT_NV},
                                            {GL_PREVIOUS_TEXTURE_INPUT_NV, GL_TEXTURE0_ARB},
                                            {GL_RGBA_UNSIGNED_DOT_PRODUCT_MAPPING_NV, GL_EXPAND_NORMAL_NV}};
    std::map<GLenum, GLenum> l_reflect = l_dot;
    l_reflect[GL_SHADER_OPERATION_NV] = GL_DOT_PRODUCT_REFLECT_CUBE_MAP_NV;
    // Whole maps are compared, so a superfluous shader setting on a unit fails the test just like
    // a missing one.
    EXPECT_EQ(l_shaders[GL_TEXTURE0_ARB], (std::map<GLenum, GLenum>{{GL_SHADER_OPERATION_NV, GL_TEXTURE_2D}}));
    EXPECT_EQ(l_shaders[GL_TEXTURE1_ARB], l_dot);
    EXPECT_EQ(l_shaders[GL_TEXTURE2_ARB], l_dot);
    EXPECT_EQ(l_shaders[GL_TEXTURE3_ARB], l_reflect);
    EXPECT_EQ(l_bound[GL_TEXTURE0_ARB], "glBindTexture(3553, 11)");
    EXPECT_EQ(l_bound[GL_TEXTURE3_ARB], "glBindTexture(34067, 12)");
    EXPECT_TRUE(LeftOn(m_recorder, GL_TEXTURE_SHADER_NV));

    // The recorder is not cleared in between, so the shaders read as off just if one of these
    // three modes really disables them after the bump reflection switched them on.
    SetRenderMode(kRenderModeBumpOutput);
    SetRenderMode(kRenderModeFixedFunction);
    SetRenderMode(kRenderModeBumpEnd);
    EXPECT_FALSE(LeftOn(m_recorder, GL_TEXTURE_SHADER_NV));
    EXPECT_TRUE(LeftOn(m_recorder, GL_REGISTER_COMBINERS_NV));

    // Without texture shaders the mode leaves the units alone.
    Extensions(kCombiners);
    SetRenderMode(kRenderModeBumpReflect, l_pBump, nullptr, nullptr, l_pCube);
    EXPECT_EQ(m_recorder.Text(), "glEnable(34082)\n");
}

TEST_F(RenderModeTest, ResetModeOnlySwitchesTheCombinersOnAndModeZeroSwitchesThemOff)
{
    Extensions(kCombiners);
    SetRenderMode(kRenderModeReset);
    EXPECT_EQ(m_recorder.Text(), "glEnable(34082)\n");
    m_recorder.Clear();
    SetRenderMode(kRenderModeFixedFunction);
    EXPECT_EQ(m_recorder.Text(),
              "glDisable(34082)\nglActiveTextureARB(33984)\nglColor4f(0, 0, 0, 1)\nglEnable(2896)\n");

    // A driver without combiners gets none of their calls, only what the modes do besides.
    Extensions("GL_ARB_multitexture");
    // None of the modes gets a texture, so all that remains is one switch to unit 1 and back to
    // unit 0.
    for (const int l_nMode : {18, 2, 11, 12, 16, 15}) {
        SetRenderMode(l_nMode);
    }
    EXPECT_EQ(m_recorder.Text(), "glActiveTextureARB(33985)\nglActiveTextureARB(33984)\n");
}

TEST_F(RenderModeTest, NewContextsGoThroughTheResetAndTheEditorsAlsoThroughEnvironmentAndBack)
{
    qdv::window::ListedDisplayModes l_modes{{{1024, 768, 32, 60}}};
    // Hands over a pointer to a local object, so it is taken back with nullptr before the test
    // returns.
    qdv::window::SetDisplayModes(&l_modes);
    ResetGLCapabilities();
    // The extension string must be in place before the context is created. DetectGLExtensions is
    // not called here, since detection is part of what creating the context has to do.
    m_recorder.SetString(GL_EXTENSIONS, kCombiners);
    auto l_pWindow = qdv::window::CreateOffscreenWindow(8, 8);
    ASSERT_NE(l_pWindow, nullptr) << qdv::window::LastError();
    CLumarin* l_pLum = AcquireInternalGL();
    ASSERT_EQ(l_pLum->CreateContext(l_pWindow.get(), 8, 8, 32, 60, 0), 1);
    // The environment mode ran once and mode 0 followed it, which shows in the combiners being off
    // and lighting on.
    EXPECT_EQ(EnvironmentConfigurations(), 1u);
    EXPECT_FALSE(LeftOn(m_recorder, GL_REGISTER_COMBINERS_NV));
    EXPECT_TRUE(LeftOn(m_recorder, GL_LIGHTING));
    // Fetched before the window context is created, so that the test can delete this context
    // itself at the end.
    LumContext* l_pEditorContext = l_pLum->GetContext();

    // The window context leaves the combiners on until the first mode 0.
    m_recorder.Clear();
    auto l_pClientWindow = qdv::window::CreateOffscreenWindow(8, 8);
    ASSERT_EQ(l_pLum->CreateWindowContext(l_pClientWindow.get(), 8, 8, 32, 60, 0, 32, 24), 1);
    EXPECT_EQ(EnvironmentConfigurations(), 0u);
    EXPECT_TRUE(LeftOn(m_recorder, GL_REGISTER_COMBINERS_NV));
    // With the flag at 0, the first environment mode in the new context sets the combiners up
    // afresh instead of relying on what the previous context held.
    EXPECT_EQ(GetRenderModeState().m_bEnvironmentCombinersSet, 0);

    qdv::window::DeleteContext(l_pEditorContext);
    l_pLum->DestroyContext(1);
    ReleaseInternalGL();
    qdv::window::SetDisplayModes(nullptr);
}

}  // namespace rendermode_test
