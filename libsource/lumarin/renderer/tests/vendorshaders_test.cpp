// The client's shader programs on Mesa: built only with GLSL, rebuilt over the old program and
// released to zero ids; the distance fade's alpha ramp and the lighting of the headlight and seven
// lights matched on read-back pixels against a CPU reference of the same formulas.
#include "lumarin/vendorshaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lumarin/glcaps.h"
#include "lumarin/lumhost.h"
#include "lumarin/rendermode.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"

namespace vendorshaders_test {

// Checks when the programs are built, replaced and released, and what the distance fade and
// lighting programs put out. The fixture gives each test its own offscreen context and starts from
// no programs; a recorder stands in where a test needs a driver without GLSL or has to count
// calls. A pixel test builds its program, loads the matrix rows and constants, draws one point
// over the whole view and compares the pixels with one expected colour. For lighting, that colour
// comes from a CPU function which is itself checked against a number worked out by hand.
constexpr int kSize = 4;
// Read-back channels may differ from the reference by rounding.
constexpr int kTolerance = 2;

struct Rgba {
    float r, g, b, a;
};

// The context is held by pointer so that TearDown can end it at a chosen moment, after the
// programs have been released.
class VendorShaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pGL = std::make_unique<qdv::test::OffscreenGL>(kSize, kSize);
        ASSERT_TRUE(m_pGL->IsReady()) << m_pGL->Error();
        // The program ids are kept outside the fixture, so this makes a test start with none
        // built, whichever test ran before it.
        ReleaseVendorShaders();
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadIdentity();
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadIdentity();
        // Blending would mix the result with the clear colour, and the tests compare alpha too.
        r_gl.glDisable(GL_BLEND);
        r_gl.glDisable(GL_DEPTH_TEST);
        r_gl.glDisable(GL_LIGHTING);
    }
    void TearDown() override
    {
        // The programs go while their context still exists; the context is destroyed last.
        ReleaseVendorShaders();
        qdv::gl::GL().glUseProgram(0);
        m_pGL.reset();
    }
    // One point covering the whole 4 x 4 view, drawn with the vertex program bound.
    void DrawPoint(VendorShader a_eShader, const Rgba& a_colour)
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        // Clears alpha to 0 as well, so a point that was not drawn leaves zeros in all four
        // channels.
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT);
        r_gl.glUseProgram(GetVendorShader(a_eShader));
        // A point of size 4 centred in a 4 x 4 view reaches its edges. It has a single vertex, so
        // the pixels share one colour and one reference value is enough.
        r_gl.glPointSize(static_cast<float>(kSize));
        r_gl.glColor4f(a_colour.r, a_colour.g, a_colour.b, a_colour.a);
        r_gl.glNormal3f(0.0f, 0.0f, 1.0f);
        r_gl.glBegin(GL_POINTS);
        r_gl.glVertex3f(0.0f, 0.0f, 0.0f);
        r_gl.glEnd();
        r_gl.glFinish();
        r_gl.glUseProgram(0);
    }
    // Rows of the modelview and second matrices: identity, the modelview moved back by a_fDepth.
    static void LoadRows(VendorShader a_eShader, float a_fDepth)
    {
        const float l_aRows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            float l_aMv[4] = {l_aRows[i][0], l_aRows[i][1], l_aRows[i][2], l_aRows[i][3]};
            if (i == 2) {
                // Row 2 becomes (0, 0, 1, -depth), so the vertex at the origin gets the eye z
                // -depth. A depth of 3 therefore puts it 3 in front of the eye.
                l_aMv[3] = -a_fDepth;
            }
            // Array elements are addressed one at a time by name, from MV[0] to MV[3] and RT[0] to
            // RT[3].
            SetVendorShaderVector(a_eShader, ("MV[" + std::to_string(i) + "]").c_str(), l_aMv);
            SetVendorShaderVector(a_eShader, ("RT[" + std::to_string(i) + "]").c_str(), l_aRows[i]);
        }
    }
    void ExpectEveryPixel(const Rgba& a_expected)
    {
        const auto l_channel = [](float a_f) { return static_cast<int>(std::lround(std::clamp(a_f, 0.0f, 1.0f) * 255.0f)); };
        const int l_aExpected[4] = {l_channel(a_expected.r), l_channel(a_expected.g), l_channel(a_expected.b),
                                    l_channel(a_expected.a)};
        const std::vector<uint8_t> l_pixels = m_pGL->ReadPixels();
        // Stops here on a wrong size; an empty read-back would otherwise run no comparison and
        // pass.
        ASSERT_EQ(l_pixels.size(), static_cast<size_t>(kSize * kSize * 4));
        for (size_t i = 0; i < l_pixels.size(); ++i) {
            // Four bytes make a pixel, so the index modulo 4 picks red, green, blue or alpha.
            EXPECT_NEAR(l_pixels[i], l_aExpected[i % 4], kTolerance) << "byte " << i;
        }
    }

    std::unique_ptr<qdv::test::OffscreenGL> m_pGL;
};

TEST_F(VendorShaderTest, WithoutGlslNothingIsBuilt)
{
    qdv::test::GLRecorder l_recorder;
    // GLSL became part of core OpenGL with 2.0, so a driver reporting 1.5 stands for one without
    // it.
    l_recorder.SetString(GL_VERSION, "1.5 Fake");
    EXPECT_FALSE(HasVendorShaderPath());
    EXPECT_EQ(BuildVendorShaders(), 0);
    EXPECT_EQ(BuildLightingVertexShader(VendorLightSet{}), 0);
    for (int i = 0; i < kVendorShaderCount; ++i) {
        EXPECT_EQ(GetVendorShader(static_cast<VendorShader>(i)), 0u);
    }
    // Beyond the zero ids, no program may even have been created and thrown away.
    EXPECT_TRUE(l_recorder.CallsOf("glCreateProgram").empty());
}

TEST_F(VendorShaderTest, ARebuildDeletesTheOldProgramsAndReleaseLeavesNothing)
{
    ASSERT_TRUE(HasVendorShaderPath());
    EXPECT_EQ(BuildVendorShaders(), 1);
    std::vector<uint32_t> l_first;
    // The programs below the lighting entry are the ones BuildVendorShaders makes. The lighting
    // program depends on a set of lights and stays 0 until it is built by its own call.
    for (int i = 0; i < kVendorShaderLighting; ++i) {
        l_first.push_back(GetVendorShader(static_cast<VendorShader>(i)));
        EXPECT_NE(l_first.back(), 0u) << "shader " << i;
    }
    EXPECT_EQ(GetVendorShader(kVendorShaderLighting), 0u);
    {
        // In a block of its own, so this recorder has ended before the lighting program is built
        // below.
        qdv::test::GLRecorder l_recorder;
        EXPECT_EQ(BuildVendorShaders(), 1);
        const std::vector<qdv::test::GLCall> l_deletes = l_recorder.CallsOf("glDeleteProgram");
        // Checked with an assertion before l_first is indexed. The deletes have to come in the
        // order of the enumerators to match one by one.
        ASSERT_EQ(l_deletes.size(), 4u);
        for (size_t i = 0; i < l_deletes.size(); ++i) {
            EXPECT_EQ(l_deletes[i].m_args[0], l_first[i]);
        }
    }
    ASSERT_EQ(BuildLightingVertexShader(VendorLightSet{}), 1);
    ReleaseVendorShaders();
    // Created after the first release, so it sees just the second one, which must find no ids left
    // to delete.
    qdv::test::GLRecorder l_recorder;
    ReleaseVendorShaders();
    EXPECT_TRUE(l_recorder.CallsOf("glDeleteProgram").empty());
    for (int i = 0; i < kVendorShaderCount; ++i) {
        EXPECT_EQ(GetVendorShader(static_cast<VendorShader>(i)), 0u);
    }
}

TEST_F(VendorShaderTest, WithoutGlslTheClientsModesKeepTheCombinersAndTextureShaders)
{
    SetLumHostKind(LumHostKind::kClient);
    // Drops what was detected before, so that DetectGLExtensions below works from the strings the
    // recorder reports.
    ResetGLCapabilities();
    qdv::test::GLRecorder l_recorder;
    l_recorder.SetString(GL_VERSION, "1.5 Fake");
    l_recorder.SetString(GL_EXTENSIONS, "GL_EXT_bgra GL_ARB_multitexture GL_NV_register_combiners "
                                        "GL_EXT_texture_cube_map GL_NV_texture_shader");
    DetectGLExtensions();
    EXPECT_EQ(BuildVendorShaders(), 0);
    EXPECT_FALSE(UseVendorTwoTexture());
    EXPECT_FALSE(UseVendorBumpReflection());
    // Mode 0 forgets a combiner set-up an earlier test left.
    SetRenderMode(kRenderModeFixedFunction);
    // The calls made so far are forgotten, so the checks below cover the mode changes that follow.
    l_recorder.Clear();
    SetRenderMode(kRenderModeEnvironment);
    EXPECT_FALSE(l_recorder.CallsOf("glCombinerParameteriNV").empty());
    SetRenderMode(kRenderModeBumpReflect);
    SetRenderMode(kRenderModeFixedFunction);
    SetRenderMode(kRenderModeBumpEnd);
    EXPECT_FALSE(l_recorder.CallsOf("glTexEnvi").empty());
    // Covers the environment and bump modes together: neither may touch a GLSL program on this
    // driver.
    EXPECT_TRUE(l_recorder.CallsOf("glUseProgram").empty());
    EXPECT_EQ(GetVendorProgramInUse(), 0u);
    // The checks above are EXPECT ones, which carry on after a failure, so the host kind is put
    // back either way.
    SetLumHostKind(LumHostKind::kEditor);
    ResetGLCapabilities();
}

// The distance is the vertex's depth in front of the eye, and alpha is what the ramp should give
// there.
struct FadeCase {
    const char* name;
    float distance;
    float alpha;
};

void PrintTo(const FadeCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

class DistanceFadeTest : public VendorShaderTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(DistanceFadeTest, AlphaRampsFromTheOffsetOverOneOverTheScale)
{
    ASSERT_EQ(BuildVendorShaders(), 1);
    // The case's distance enters through the modelview row, not through the vertex, which stays at
    // the origin.
    LoadRows(kVendorShaderDistanceFade, GetParam().distance);
    // Alpha 0 up to the distance 2, 1 from 2 + 1 / 0.5 = 4 on.
    SetVendorShaderScalar(kVendorShaderDistanceFade, "FADEOFS", -2.0f);
    // Alpha is (distance - 2) x 0.5, held within 0 to 1: distance 3 gives 0.5, 1 gives -0.5 and so
    // 0, and 9 gives 3.5 and so 1.
    SetVendorShaderScalar(kVendorShaderDistanceFade, "FADESCALE", 0.5f);
    // The 0.9 here is not expected in any result: past the end of the ramp alpha is 1. The colour
    // channels are expected unchanged at every distance.
    const float l_aColour[4] = {0.2f, 0.4f, 0.6f, 0.9f};
    SetVendorShaderVector(kVendorShaderDistanceFade, "FADECOL", l_aColour);
    DrawPoint(kVendorShaderDistanceFade, {1.0f, 1.0f, 1.0f, 1.0f});
    ExpectEveryPixel({0.2f, 0.4f, 0.6f, GetParam().alpha});
}

// Covers both sides of the ramp, its two ends and its middle, so a wrong offset and a wrong scale
// both show.
INSTANTIATE_TEST_SUITE_P(Distances, DistanceFadeTest,
                         ::testing::Values(FadeCase{"Near", 1.0f, 0.0f}, FadeCase{"AtTheOffset", 2.0f, 0.0f},
                                           FadeCase{"HalfWay", 3.0f, 0.5f}, FadeCase{"AtTheEnd", 4.0f, 1.0f},
                                           FadeCase{"Far", 9.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<FadeCase>& a_info) { return std::string(a_info.param.name); });

// The CPU reference of the lighting program for the vertex at the origin with the normal (0, 0, 1)
// and identity rows: the sum of every slot's contribution, each times MATDIF, on the vertex colour
// and AMBIENT, times MATCOL.
Rgba ReferenceLighting(const VendorLightSet& a_set, const Rgba& a_colour)
{
    float l_aCol[4] = {a_colour.r, a_colour.g, a_colour.b, a_colour.a};
    // Adds one contribution. Alpha grows by the contribution's weight, apart from the colour, so
    // the sum can pass 1; the pixel comparison clamps it.
    auto l_add = [&](const Vector& a_vColour, float a_fFactor, float a_fAlpha) {
        l_aCol[0] += a_vColour.x * a_fFactor;
        l_aCol[1] += a_vColour.y * a_fFactor;
        l_aCol[2] += a_vColour.z * a_fFactor;
        l_aCol[3] += a_fAlpha;
    };
    int l_nSlots = 0;
    // The headlight takes the first slot, leaving one fewer for the lights. Its colour is added
    // once plain and once by facing: with the camera at (0, 3, 4) facing is 4 / 5, so red gains
    // 0.02 x 1.8 = 0.036. The camera must not be at the origin, where the length is 0.
    if (a_set.m_bHeadlightOn) {
        const Vector& r_vP = a_set.m_vCameraPosition;
        const float l_fLength = std::sqrt(r_vP.x * r_vP.x + r_vP.y * r_vP.y + r_vP.z * r_vP.z);
        l_add(a_set.m_vHeadlightFirst, 1.0f, 1.0f);
        l_add(a_set.m_vHeadlightFirst, std::max(r_vP.z / l_fLength, 0.0f), std::max(r_vP.z / l_fLength, 0.0f));
        ++l_nSlots;
    }
    for (const VendorLight& r_light : a_set.m_lights) {
        // An excluded light is passed over before the count goes up, so it uses no slot and a
        // later light moves into its place.
        if (l_nSlots >= kVendorLightSlots || r_light.m_bExcluded) {
            continue;
        }
        ++l_nSlots;
        const Vector& r_vP = r_light.m_vPosition;
        const float l_fSquare = r_vP.x * r_vP.x + r_vP.y * r_vP.y + r_vP.z * r_vP.z;
        // Needs a light away from the origin, since the square is a divisor. The attenuation
        // shrinks with distance, so a far light comes near its full strength.
        const float l_fA = 1.0f / (VendorLightAttenuation(r_light.m_fRadius) / l_fSquare + 1.0f);
        const Vector l_vColour{r_light.m_vColour.x * r_light.m_fIntensity, r_light.m_vColour.y * r_light.m_fIntensity,
                               r_light.m_vColour.z * r_light.m_fIntensity};
        const float l_fS = r_light.m_bAmbient ? 1.0f : std::max(r_vP.z / std::sqrt(l_fSquare), 0.0f);
        l_add(l_vColour, l_fA * l_fS, l_fA * l_fS);
    }
    return {l_aCol[0], l_aCol[1], l_aCol[2], l_aCol[3]};
}

struct LightingCase {
    const char* name;
    VendorLightSet set;
};

void PrintTo(const LightingCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

class LightingTest : public VendorShaderTest, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(LightingTest, MatchesTheReferenceOnTheReadBackPixels)
{
    ASSERT_EQ(BuildLightingVertexShader(GetParam().set), 1);
    LoadRows(kVendorShaderLighting, 0.0f);
    // AMBIENT at zero and the two material factors at one reduce the formula to the vertex colour
    // plus the sum over the slots, which is what ReferenceLighting works out.
    const float l_aZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float l_aOne[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    SetVendorShaderVector(kVendorShaderLighting, "AMBIENT", l_aZero);
    SetVendorShaderVector(kVendorShaderLighting, "MATDIF", l_aOne);
    SetVendorShaderVector(kVendorShaderLighting, "MATCOL", l_aOne);
    // Not zero, so a program that ignores the vertex colour would be off by 0.05, about 13 steps
    // of 255.
    const Rgba l_colour{0.05f, 0.05f, 0.05f, 0.0f};
    DrawPoint(kVendorShaderLighting, l_colour);
    const Rgba l_expected = ReferenceLighting(GetParam().set, l_colour);
    ExpectEveryPixel(l_expected);
}

// Ten small lights above the vertex, the third excluded; with the headlight the slots hold the
// headlight and lights 0, 1, 3, 4, 5, 6, 7. Lights 8 and 9 are bright red: lit, they would show.
VendorLightSet HeadlightAndTenLights()
{
    VendorLightSet l_set;
    l_set.m_bHeadlightOn = true;
    l_set.m_vHeadlightFirst = {0.02f, 0.03f, 0.04f};
    // The reference adds the first headlight colour alone. This one is far brighter, so it would
    // show if it entered the sum.
    l_set.m_vHeadlightSecond = {0.9f, 0.9f, 0.9f};
    l_set.m_vCameraPosition = {0.0f, 3.0f, 4.0f};
    for (int i = 0; i < 10; ++i) {
        VendorLight l_light;
        // Light i stands at distance 1 + i straight along the normal, so its facing factor is 1
        // and distance alone weakens it.
        l_light.m_vPosition = {0.0f, 0.0f, 1.0f + static_cast<float>(i)};
        // The expected red is about 0.22. One of the red lights adds nearly 1 x 2 = 2, so a single
        // one too many drives red to 1.
        l_light.m_vColour = i >= 8 ? Vector{1.0f, 0.0f, 0.0f} : Vector{0.01f, 0.02f * static_cast<float>(i), 0.05f};
        l_light.m_fIntensity = 2.0f;
        l_light.m_fRadius = 4.0f;
        l_light.m_bExcluded = i == 2;
        l_light.m_bAmbient = i == 5;
        l_set.m_lights.push_back(l_light);
    }
    return l_set;
}

VendorLightSet OneLightOfRadiusThree()
{
    // With the vertex red of 0.05 that the pixel test uses, the expected red is 0.05 + 0.6 / 1.5 =
    // 0.45 and the alpha 1 / 1.5 = 0.667.
    VendorLightSet l_set;
    VendorLight l_light;
    l_light.m_vPosition = {0.0f, 0.0f, 1.0f};
    l_light.m_vColour = {0.6f, 0.3f, 0.9f};
    l_light.m_fRadius = 3.0f;
    l_set.m_lights.push_back(l_light);
    return l_set;
}

INSTANTIATE_TEST_SUITE_P(Sets, LightingTest,
                         ::testing::Values(LightingCase{"HeadlightAndSevenOfTenLights", HeadlightAndTenLights()},
                                           LightingCase{"RadiusThreeAtDistanceOne", OneLightOfRadiusThree()}),
                         [](const ::testing::TestParamInfo<LightingCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// Plain arithmetic without the fixture, so it needs no GL context. It ties the reference to a
// number worked out by hand, since the pixel tests can only show that program and reference agree.
TEST(VendorLight, RadiusThreeGivesHalf)
{
    EXPECT_FLOAT_EQ(VendorLightAttenuation(3.0f), 0.5f);
    // At distance 1 the contribution is scaled by 1 / (1 + 0.5).
    const Rgba l_lit = ReferenceLighting(OneLightOfRadiusThree(), {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(l_lit.r, 0.6f / 1.5f);
}

}  // namespace vendorshaders_test
