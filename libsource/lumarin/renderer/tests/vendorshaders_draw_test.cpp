// The client's shader programs bound where the renderer binds them, drawn on Mesa and read back:
// the two-texture mode through A, bump-mapped reflection through C with D, and the lit pass
// through L over a scene's light manager, each against the value the formulas give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumhost.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/rendermode.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "lumarin/vendorshaders.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"

namespace vendorshaders_draw_test {

// Draws through the shader programs into a 32 x 32 offscreen view and compares the pixels read
// back with values worked out on the CPU. The base fixture fixes the host kind, the detected
// capabilities and a plain GL state before a test body runs, and puts that shared state back
// afterwards. The tests switch programs through the render modes and vendor binding calls, load
// constants once a program is chosen, draw in immediate mode and then read pixels. The lit pass
// adds a camera, a scene and two lights; its reference walks the same triangle list as the
// drawing, so both interpolate vertex colours alike.
constexpr int kSize = 32;
// Read-back channels may differ from the formula by rounding and texel steps.
constexpr int kTolerance = 3;

// Channels on the scale 0 to 1, as the formulas give them; Channel turns them into bytes for the
// comparison.
struct Colour {
    float r, g, b, a;
};

// Clamps before rounding, as a fixed-point framebuffer does, so a formula that runs past 1 still
// has a byte to match. 0.6 gives 153 and 1.3 gives 255.
int Channel(float a_f) { return static_cast<int>(std::lround(std::clamp(a_f, 0.0f, 1.0f) * 255.0f)); }

// A context of the client's build with the programs built, an identity view and no lighting.
class ShaderDrawTest : public ::testing::Test {
protected:
    // The host kind is chosen and the old capabilities are dropped before detection, so nothing
    // detected in an earlier test's context carries over. The programs are built last. A failed
    // assertion ends the set-up and the test body is skipped.
    void SetUp() override
    {
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        SetLumHostKind(LumHostKind::kClient);
        ResetGLCapabilities();
        DetectGLExtensions();
        ASSERT_EQ(BuildVendorShaders(), 1);
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        // Dithering could move channels away from the formula. Culling or a depth test could drop
        // the quad, and blending would mix in the clear colour, which matters because alpha is
        // compared as well.
        r_gl.glDisable(GL_DITHER);
        r_gl.glDisable(GL_CULL_FACE);
        r_gl.glDisable(GL_DEPTH_TEST);
        r_gl.glDisable(GL_BLEND);
        r_gl.glDisable(GL_LIGHTING);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadIdentity();
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadIdentity();
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    // Mode 0 comes first so that no program is in use when the programs are released. The GL calls
    // here still have a context, since m_context is a member and is destroyed after TearDown.
    void TearDown() override
    {
        SetRenderMode(kRenderModeFixedFunction);
        ReleaseVendorShaders();
        // The normalisation cube map a test made goes with it, so that no later test finds it made.
        CLumTexture::Release(FindTexture("NormCubeMap", "NormCubeMap"));
        for (GLuint l_nName : m_textures) {
            qdv::gl::GL().glDeleteTextures(1, &l_nName);
        }
        // The host kind and the capabilities live outside the fixture, so they are put back here,
        // or the next test in the process would start as the client with this context's
        // capabilities.
        SetLumHostKind(LumHostKind::kEditor);
        ResetGLCapabilities();
    }

    // A 2 x 2 texture of one colour on the unit, sampled without filtering.
    void OneColourTexture(GLenum a_nUnit, const uint8_t a_aTexel[4])
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        GLuint l_nName = 0;
        r_gl.glGenTextures(1, &l_nName);
        m_textures.push_back(l_nName);
        // Selects the unit that the bind, the parameters and the enable below act on; these are
        // per-unit or per-binding state.
        r_gl.glActiveTextureARB(a_nUnit);
        r_gl.glBindTexture(GL_TEXTURE_2D, l_nName);
        std::vector<uint8_t> l_texels;
        // Four copies of the texel fill the 2 x 2 image, 16 bytes in all. With one colour
        // throughout, the result does not depend on the texture coordinates.
        for (int i = 0; i < 4; ++i) {
            l_texels.insert(l_texels.end(), a_aTexel, a_aTexel + 4);
        }
        r_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        r_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, l_texels.data());
        // The default minification filter needs mipmaps, and level 0 is the one level uploaded, so
        // without this line the texture would be incomplete and could not be sampled properly.
        r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        r_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Fixed-function drawing needs this enable; GLSL programs sample the bound texture without
        // it. The two-texture test draws both ways from the same textures.
        r_gl.glEnable(GL_TEXTURE_2D);
        // Unit 0 is left active, so later calls that do not name a unit act on that one.
        r_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    }

    // The whole view as one quad at depth a_fZ, texture sets 0 and 1 across it.
    static void DrawQuad(float a_fZ)
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        const float l_aCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
        r_gl.glBegin(GL_QUADS);
        for (const auto& r_corner : l_aCorners) {
            // Maps a corner from -1..1 to 0..1: -1 gives 0 and 1 gives 1, so the texture spans the
            // view once.
            const float l_fS = (r_corner[0] + 1.0f) * 0.5f;
            const float l_fT = (r_corner[1] + 1.0f) * 0.5f;
            r_gl.glMultiTexCoord3fARB(GL_TEXTURE0_ARB, l_fS, l_fT, 0.0f);
            r_gl.glMultiTexCoord3fARB(GL_TEXTURE1_ARB, l_fS, l_fT, 0.0f);
            r_gl.glNormal3f(0.0f, 0.0f, 1.0f);
            r_gl.glVertex3f(r_corner[0], r_corner[1], a_fZ);
        }
        r_gl.glEnd();
        // Waits until the drawing is done, before the pixels are read.
        r_gl.glFinish();
    }

    // The pixel at (x, y) from the bottom left, as 0..255 channels.
    std::vector<int> PixelAt(int a_nX, int a_nY) const
    {
        // Pixel counts rows from the top while the tests count from the bottom as GL does, so y =
        // 0 reads row 31.
        const uint32_t l_nPixel = m_context.Pixel(a_nX, kSize - 1 - a_nY);
        // Red sits in the top byte and alpha in the lowest: 0xC8642840 unpacks to 200, 100, 40,
        // 64.
        return {static_cast<int>(l_nPixel >> 24), static_cast<int>((l_nPixel >> 16) & 0xff),
                static_cast<int>((l_nPixel >> 8) & 0xff), static_cast<int>(l_nPixel & 0xff)};
    }

    // Counts wrong channels over the whole view and checks the count once. A wholly wrong picture
    // therefore gives one message with the centre pixel, not 32 x 32 x 4 = 4096 failures.
    void ExpectEveryPixel(const Colour& a_expected, const char* a_pWhat)
    {
        const int l_aExpected[4] = {Channel(a_expected.r), Channel(a_expected.g), Channel(a_expected.b),
                                    Channel(a_expected.a)};
        int l_nWrong = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const std::vector<int> l_pixel = PixelAt(x, y);
                for (int c = 0; c < 4; ++c) {
                    // A difference equal to the tolerance still passes; with 3, an expected 65
                    // accepts 62 to 68.
                    l_nWrong += std::abs(l_pixel[static_cast<size_t>(c)] - l_aExpected[c]) > kTolerance ? 1 : 0;
                }
            }
        }
        const std::vector<int> l_centre = PixelAt(kSize / 2, kSize / 2);
        EXPECT_EQ(l_nWrong, 0) << a_pWhat << ": centre " << l_centre[0] << " " << l_centre[1] << " " << l_centre[2]
                               << " " << l_centre[3] << ", expected " << l_aExpected[0] << " " << l_aExpected[1]
                               << " " << l_aExpected[2] << " " << l_aExpected[3];
    }

    // Made with the fixture object, so it exists before SetUp runs and outlasts TearDown.
    qdv::test::OffscreenGL m_context{kSize, kSize};
    // Names made by OneColourTexture, kept so that TearDown can delete them.
    std::vector<GLuint> m_textures;
};

TEST_F(ShaderDrawTest, TheTwoTextureModeLaysTextureZeroOverOneByItsAlphaAndModeZeroGoesBack)
{
    // The alpha of 64 is the weight of this texture over the other. It is far from one half, so
    // swapping the two layers would change the picture clearly.
    const uint8_t l_aOver[4] = {200, 100, 40, 64};
    const uint8_t l_aUnder[4] = {20, 220, 120, 255};
    OneColourTexture(GL_TEXTURE0_ARB, l_aOver);
    OneColourTexture(GL_TEXTURE1_ARB, l_aUnder);
    // No environment texture: unit 1 keeps the one bound above.
    SetRenderMode(kRenderModeEnvironment);
    EXPECT_EQ(GetBoundVendorFragmentShader(), kVendorShaderTwoTexture);
    // The 0.6 is expected back as the output alpha. The vertex alpha is 1 and the texture alphas
    // are 64 and 255, so none of those could pass for it.
    const float l_aConstant[4] = {1.0f, 1.0f, 1.0f, 0.6f};
    SetVendorShaderVector(kVendorShaderTwoTexture, "CON1", l_aConstant);
    // The tint differs per channel, so a swapped channel or a missing tint shows up.
    const Colour l_primary{1.0f, 0.5f, 0.8f, 1.0f};
    qdv::gl::GL().glColor4f(l_primary.r, l_primary.g, l_primary.b, l_primary.a);
    DrawQuad(0.0f);
    const float l_fA = 64.0f / 255.0f;
    // Blends the two texels by texture 0's alpha, then tints. For green: 0.251 x 100 + 0.749 x 220
    // = 189.9, times 0.5 gives 95.
    auto l_lay = [&](int c, float a_fTint) {
        return (l_fA * static_cast<float>(l_aOver[c]) + (1.0f - l_fA) * static_cast<float>(l_aUnder[c])) / 255.0f *
               a_fTint;
    };
    ExpectEveryPixel({l_lay(0, l_primary.r), l_lay(1, l_primary.g), l_lay(2, l_primary.b), 0.6f}, "mode 11");

    // Back in the fixed pipeline: texture 0 modulated by the colour, unit 1 cleaned up.
    SetRenderMode(kRenderModeFixedFunction);
    EXPECT_EQ(GetVendorProgramInUse(), 0u);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // With lighting on, the primary colour would come from lights and materials instead of
    // glColor4f.
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glActiveTextureARB(GL_TEXTURE1_ARB);
    // OneColourTexture enabled texturing on unit 1. Left on, the fixed pipeline would combine that
    // texture into the result too.
    r_gl.glDisable(GL_TEXTURE_2D);
    r_gl.glActiveTextureARB(GL_TEXTURE0_ARB);
    r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    r_gl.glColor4f(l_primary.r, l_primary.g, l_primary.b, l_primary.a);
    DrawQuad(0.0f);
    // Modulation multiplies texture 0 by the primary colour: 200 x 1, 100 x 0.5 and 40 x 0.8 give
    // 200, 50 and 32, with the texture's alpha of 64 unchanged.
    ExpectEveryPixel({200.0f / 255.0f * l_primary.r, 100.0f / 255.0f * l_primary.g, 40.0f / 255.0f * l_primary.b,
                      64.0f / 255.0f},
                     "mode 0");
}

// A unit direction as the normalisation cube map stores it, read back as the shader reads it.
float Stored(float a_fComponent)
{
    // The cast drops the fraction. 1 is stored as 255, -1 as 1 and 0 as 128, so a zero component
    // reads back as 128 / 255 and expands to about 0.004. The reference has to carry this error
    // along to match the pixels.
    const float l_fByte = static_cast<float>(static_cast<int>(a_fComponent * 127.0f + 128.0f));
    return l_fByte / 255.0f;
}

// Needs a vector of non-zero length. The eye vectors given to it have z = 0.5, and a reflection
// has the length (n.n)|e|, which is not zero for the bump normal used here.
Vector Normalised(const Vector& a_v)
{
    const float l_fLength = std::sqrt(a_v.x * a_v.x + a_v.y * a_v.y + a_v.z * a_v.z);
    return Vector{a_v.x / l_fLength, a_v.y / l_fLength, a_v.z / l_fLength};
}

TEST_F(ShaderDrawTest, BumpReflectionThroughTheTangentProgramReflectsTheEyeVectorAboutTheBumpedNormal)
{
    // One cube map serves twice here: it is passed as the environment the reflection is looked up
    // in, and the reference also takes the eye vector through its stored precision.
    CLumTextureBasic* l_pCube = GetNormalisationCubeMap();
    ASSERT_NE(l_pCube, nullptr);
    // The bump map's normal, tilted towards +x, on unit 0 where mode 16 leaves it without a bump map.
    const uint8_t l_aBump[4] = {170, 128, 230, 255};
    OneColourTexture(GL_TEXTURE0_ARB, l_aBump);
    // The mesh's tangent rows (the identity the mesh preparation gives).
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glMultiTexCoord3fARB(GL_TEXTURE1_ARB, 1.0f, 0.0f, 0.0f);
    r_gl.glMultiTexCoord3fARB(GL_TEXTURE2_ARB, 0.0f, 1.0f, 0.0f);
    r_gl.glMultiTexCoord3fARB(GL_TEXTURE3_ARB, 0.0f, 0.0f, 1.0f);

    // The vertex program is bound and given its rows before the fragment side is chosen by the
    // render modes below.
    BindVendorVertexShader(kVendorShaderTangentSpace);
    LoadVendorRows(kVendorShaderTangentSpace);
    // The reflection looked up in the normalisation cube map: the picture is the reflected direction.
    SetRenderMode(kRenderModeBumpReflect, nullptr, nullptr, nullptr, l_pCube);
    // The bump effect is entered in two steps, reflection first and then output; the program in
    // use is checked after both.
    SetRenderMode(kRenderModeBumpOutput);
    const uint32_t l_nPair = GetVendorProgramInUse();
    EXPECT_NE(l_nPair, 0u);
    // The program in use must be neither of the two single ones: the vertex and fragment halves
    // run as a third program made from the pair.
    EXPECT_NE(l_nPair, GetVendorShader(kVendorShaderTangentSpace));
    EXPECT_NE(l_nPair, GetVendorShader(kVendorShaderBumpReflection));
    // Immediate-mode corners keep the tangent rows set above; only sets 0 and 1 change, so set 1
    // again at every corner.
    const float l_fZ = -0.5f;
    const float l_aCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    r_gl.glBegin(GL_QUADS);
    for (const auto& r_corner : l_aCorners) {
        // The bump texture has one colour, so a fixed coordinate is enough and the normal is the
        // same across the quad.
        r_gl.glMultiTexCoord3fARB(GL_TEXTURE0_ARB, 0.5f, 0.5f, 0.0f);
        r_gl.glMultiTexCoord3fARB(GL_TEXTURE1_ARB, 1.0f, 0.0f, 0.0f);
        r_gl.glVertex3f(r_corner[0], r_corner[1], l_fZ);
    }
    r_gl.glEnd();
    r_gl.glFinish();
    // Mode 0 followed by the bump end mode takes away the fragment half alone. The vertex program
    // stays in use by itself until it is unbound explicitly below.
    SetRenderMode(kRenderModeFixedFunction);
    SetRenderMode(kRenderModeBumpEnd);
    EXPECT_EQ(GetBoundVendorFragmentShader(), kVendorShaderNone);
    EXPECT_EQ(GetVendorProgramInUse(), GetVendorShader(kVendorShaderTangentSpace));
    BindVendorVertexShader(kVendorShaderNone);
    EXPECT_EQ(GetVendorProgramInUse(), 0u);

    // The reference at sample points away from the cube's face edges: the eye vector at the
    // pixel centre is -position, n the bump texel expanded, the reflection 2(n.e)n - (n.n)e.
    const Vector l_n{static_cast<float>(l_aBump[0]) / 255.0f * 2.0f - 1.0f,
                     static_cast<float>(l_aBump[1]) / 255.0f * 2.0f - 1.0f,
                     static_cast<float>(l_aBump[2]) / 255.0f * 2.0f - 1.0f};
    int l_nChecked = 0;
    // Four columns by three rows give the 12 samples counted at the end.
    for (const int l_nX : {4, 12, 20, 27}) {
        for (const int l_nY : {5, 16, 26}) {
            // View and projection are the identity, so the position is the pixel centre on the
            // scale -1 to 1. Pixel (4, 5) lies at x = 4.5 / 32 x 2 - 1 = -0.719 and y = -0.656.
            const Vector l_position{(static_cast<float>(l_nX) + 0.5f) / kSize * 2.0f - 1.0f,
                                    (static_cast<float>(l_nY) + 0.5f) / kSize * 2.0f - 1.0f, l_fZ};
            const Vector l_eyeDirection = Normalised(Vector{-l_position.x, -l_position.y, -l_position.z});
            // Passes the eye vector through one byte per component and expands it again, as a
            // lookup in the cube map does. At pixel (4, 5) z goes from 0.457 to byte 186 and comes
            // back as 0.459.
            const Vector l_e{Stored(l_eyeDirection.x) * 2.0f - 1.0f, Stored(l_eyeDirection.y) * 2.0f - 1.0f,
                             Stored(l_eyeDirection.z) * 2.0f - 1.0f};
            const float l_fNE = l_n.x * l_e.x + l_n.y * l_e.y + l_n.z * l_e.z;
            // The bump normal expands to about (0.333, 0.004, 0.804), whose square is 0.757 rather
            // than 1. The reflection keeps this factor so that its direction is right without
            // normalising n first.
            const float l_fNN = l_n.x * l_n.x + l_n.y * l_n.y + l_n.z * l_n.z;
            // A cube map lookup depends on direction alone, so the reflection's length is removed
            // before the stored texel is worked out.
            const Vector l_r = Normalised(Vector{2.0f * l_fNE * l_n.x - l_fNN * l_e.x,
                                                 2.0f * l_fNE * l_n.y - l_fNN * l_e.y,
                                                 2.0f * l_fNE * l_n.z - l_fNN * l_e.z});
            const int l_aExpected[3] = {Channel(Stored(l_r.x)), Channel(Stored(l_r.y)), Channel(Stored(l_r.z))};
            const std::vector<int> l_pixel = PixelAt(l_nX, l_nY);
            // Alpha is left out of this comparison, and the limit is 4 rather than kTolerance.
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(l_pixel[static_cast<size_t>(c)], l_aExpected[c], 4)
                    << "pixel " << l_nX << ", " << l_nY << " channel " << c;
            }
            ++l_nChecked;
        }
    }
    EXPECT_EQ(l_nChecked, 12);
}

// The lit pass: a quad lit by a scene's lights through L, loaded from the light manager's
// selection, seen by a turned camera whose rotation and position the rows carry.
constexpr int kCells = 6;
// The quad is 4 units wide in a view of 5, which is 4 / 5 x 32 = 25.6 pixels, so its turned
// outline leaves some background in the view.
constexpr float kHalfQuad = 2.0f;
constexpr float kHalfView = 2.5f;
// The camera stands at z = 10 and the quad lies at z = 0, so its depth of 10 falls between the
// near and far planes.
constexpr float kNear = 1.0f;
constexpr float kFar = 20.0f;
const Vector kEmissive{0.05f, 0.04f, 0.03f};
const Vector kDiffuse{0.9f, 0.8f, 0.7f};
const Vector kHeadlightAmbient{0.1f, 0.15f, 0.05f};

// The values copied onto a PartLight in SetUp and read again by LitColour, so the drawn light and
// the reference come from one source. The effective strength is the colour times the multiplier.
struct LightSpec {
    Vector m_position;
    Vector m_colour;
    float m_fRadius;
    int32_t m_nAmbientOnly;
    float m_fMultiplier;
};
// The first light has the attenuation 9 / (2 x 4) = 1.125 and depends on facing. The second has 9
// / (2 x 9) = 0.5 and is ambient-only, so both kinds of light are covered.
const LightSpec kLights[2] = {{{-1.5f, 1.0f, 1.5f}, {0.45f, 0.3f, 0.15f}, 2.0f, 0, 2.0f},
                              {{1.5f, -1.0f, 0.8f}, {0.2f, 0.4f, 0.6f}, 3.0f, 1, 1.0f}};

struct LitCase {
    const char* name;
    bool headlight;
    // The first light casts a dynamic shadow and the shadow lights are suspended: L leaves it out.
    bool suspended;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const LitCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

// Sets up the same view twice, as a Camera object and as GL matrices, and the same lights twice,
// as parts in the scene and as the kLights table. A change to one side of either pair needs the
// same change on the other.
class LitPassTest : public ShaderDrawTest, public ::testing::WithParamInterface<LitCase> {
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        // A quaternion holds half the angle of its rotation, so 15 degrees here turns the camera
        // by 30 degrees about z.
        const float l_fHalfAngle = 15.0f * 3.14159265f / 180.0f;
        m_camera.SetPosition(0.3f, -0.2f, 10.0f);
        m_camera.SetOrientation(Quaternion{std::cos(l_fHalfAngle), 0.0f, 0.0f, std::sin(l_fHalfAngle)});
        SetCurrentCamera(&m_camera);
        SetCurrentScene(&m_scene);
        SetHeadlightProperties(0.8f, 0.8f, 0.8f, kHeadlightAmbient.x, kHeadlightAmbient.y, kHeadlightAmbient.z);
        for (const LightSpec& r_spec : kLights) {
            m_nodes.push_back(NewMdlNodeOfKind(kMdlNodeLight, "light"));
            MdlNodeLight* l_pNode = m_nodes.back()->AsLight();
            l_pNode->m_nFadingLight = 0;
            // The part is built over the node made just before it, so the nodes have to outlive
            // the parts; TearDown frees them in that order.
            m_lights.push_back(std::make_unique<PartLight>(l_pNode, &m_object));
            PartLight& r_light = *m_lights.back();
            r_light.m_position = r_spec.m_position;
            r_light.m_colour = r_spec.m_colour;
            r_light.m_fRadius = r_spec.m_fRadius;
            r_light.m_nAmbientOnly = r_spec.m_nAmbientOnly;
            r_light.m_fMultiplier = r_spec.m_fMultiplier;
            m_scene.AddPartSubtree(&r_light);
            m_scene.GetLightManager()->AddFrameLight(&r_light);
        }
        // Marked before the manager selects and suspends below, so that this light is one the
        // suspension applies to.
        if (GetParam().suspended) {
            m_lights[0]->m_nShadow = 1;
            m_lights[0]->m_nIsDynamic = 1;
        }
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadIdentity();
        r_gl.glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, kNear, kFar);
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadIdentity();
        // The inverse of the camera's placement: GL applies the translation by minus its position
        // first and then the turn by -30 degrees. ExpectedImage derives the same view from
        // m_camera.
        r_gl.glRotatef(-30.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glTranslatef(-0.3f, 0.2f, -10.0f);
        if (GetParam().headlight) {
            EnableLight0();
        } else {
            DisableLight0();
        }
        LightManager& r_manager = *m_scene.GetLightManager();
        r_manager.UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
        r_manager.SelectAllLights();
        // Both lights must be selected before any suspension, or the pictures would be compared
        // for a smaller set than LitColour assumes.
        ASSERT_EQ(r_manager.GetFullSelection().Num(), 2);
        if (GetParam().suspended) {
            r_manager.SuspendShadowLights();
            ASSERT_TRUE(r_manager.AreShadowLightsSuspended());
        }
    }
    void TearDown() override
    {
        // Camera and scene are members of this fixture, so the global pointers to them must not
        // remain once it is destroyed.
        SetCurrentCamera(nullptr);
        SetCurrentScene(nullptr);
        SetHeadlightProperties(0.8f, 0.8f, 0.8f, 0.2f, 0.2f, 0.2f);
        GetLumContextState().m_nHeadlightState = -1;
        // Parts leave the scene while they still exist, then they are destroyed, and the nodes
        // under them go last. Another order would leave a pointer to a freed object.
        for (const std::unique_ptr<PartLight>& l_pLight : m_lights) {
            m_scene.RemovePartSubtree(l_pLight.get());
        }
        m_lights.clear();
        for (MdlNode* l_pNode : m_nodes) {
            MdlNode::Delete(l_pNode);
        }
        ShaderDrawTest::TearDown();
    }

    // Gives 6 x 6 cells of two triangles, 216 vertices. Lighting is worked out per vertex, so the
    // reference and the drawing must share this exact split to interpolate alike.
    static std::vector<Vector> QuadTriangles()
    {
        std::vector<Vector> l_vertices;
        const float l_fStep = 2.0f * kHalfQuad / kCells;
        for (int j = 0; j < kCells; ++j) {
            for (int i = 0; i < kCells; ++i) {
                const float l_fX0 = -kHalfQuad + l_fStep * static_cast<float>(i);
                const float l_fY0 = -kHalfQuad + l_fStep * static_cast<float>(j);
                const Vector l_a{l_fX0, l_fY0, 0.0f};
                const Vector l_b{l_fX0 + l_fStep, l_fY0, 0.0f};
                const Vector l_c{l_fX0 + l_fStep, l_fY0 + l_fStep, 0.0f};
                const Vector l_d{l_fX0, l_fY0 + l_fStep, 0.0f};
                // Both triangles run counter-clockwise and share the diagonal from a to c. A
                // different diagonal would change the interpolated colours inside the cell.
                for (const Vector& l_v : {l_a, l_b, l_c, l_a, l_c, l_d}) {
                    l_vertices.push_back(l_v);
                }
            }
        }
        return l_vertices;
    }

    // The formula of the lit pass at a vertex of the quad (normal +z): the emissive colour, the
    // headlight's ambient colour once plain and once by its facing, and each light kept, by
    // 1 / (1 + 9 / (2 r^2) / d^2), all times the diffuse colour.
    Vector LitColour(const Vector& a_vertex) const
    {
        Vector l_colour = kEmissive;
        if (GetParam().headlight) {
            const Vector l_toCamera = m_camera.GetPosition() - a_vertex;
            // With the normal at +z, the cosine of the angle is just the z part over the length.
            // From the quad's middle, the vector (0.3, -0.2, 10) gives 0.999.
            const float l_fFacing = std::max(l_toCamera.z / l_toCamera.Magnitude(), 0.0f);
            l_colour += MultiplyComponents(kHeadlightAmbient, kDiffuse) * (1.0f + l_fFacing);
        }
        for (int i = 0; i < 2; ++i) {
            const LightSpec& r_light = kLights[i];
            // The suspended light is the first one, the same index SetUp marks as a dynamic shadow
            // light.
            if (i == 0 && GetParam().suspended) {
                continue;
            }
            const Vector l_toLight = r_light.m_position - a_vertex;
            // Cannot be zero, as the quad lies at z = 0 and the lights at z = 1.5 and 0.8.
            const float l_fSquare = l_toLight.x * l_toLight.x + l_toLight.y * l_toLight.y + l_toLight.z * l_toLight.z;
            const float l_fAttenuation = 9.0f / (2.0f * r_light.m_fRadius * r_light.m_fRadius);
            // Right below the first light the square is 2.25, so the factor is 1 / (1 + 1.125 /
            // 2.25) = 0.667.
            const float l_fA = 1.0f / (1.0f + l_fAttenuation / l_fSquare);
            const Vector l_strength = r_light.m_colour * r_light.m_fMultiplier;
            const float l_fFacing =
                r_light.m_nAmbientOnly != 0 ? 1.0f : std::max(l_toLight.z / std::sqrt(l_fSquare), 0.0f);
            l_colour += MultiplyComponents(l_strength, kDiffuse) * (l_fA * l_fFacing);
        }
        return l_colour;
    }

    qdv::test::RgbaImage ExpectedImage() const
    {
        qdv::test::RefRasterizer l_reference(kSize, kSize);
        l_reference.Clear({0, 0, 0, 255});
        const std::vector<Vector> l_vertices = QuadTriangles();
        const Quaternion l_inverse = m_camera.GetOrientation().Inverse();
        qdv::test::RefVertex l_triangle[3];
        for (size_t i = 0; i < l_vertices.size(); ++i) {
            // Moves the vertex into the camera's space: first relative to its position, then
            // turned by the inverse orientation.
            const Vector l_eye = RotateVectorByQuaternion(l_inverse, l_vertices[i] - m_camera.GetPosition());
            qdv::test::RefVertex& r_vertex = l_triangle[i % 3];
            r_vertex.m_aPosition[0] = l_eye.x / kHalfView;
            r_vertex.m_aPosition[1] = l_eye.y / kHalfView;
            // The orthographic depth formula. The quad's eye z of -10 gives (20 - 21) / 19 =
            // -0.053.
            r_vertex.m_aPosition[2] = (-2.0f * l_eye.z - (kFar + kNear)) / (kFar - kNear);
            r_vertex.m_aPosition[3] = 1.0f;
            const Vector l_colour = LitColour(l_vertices[i]);
            // Clamped per vertex, before interpolation, which differs from clamping the pixel:
            // corners of 1.4 and 0.6 meet at 0.8 halfway, not at 1.
            r_vertex.m_aColour[0] = std::min(l_colour.x, 1.0f);
            r_vertex.m_aColour[1] = std::min(l_colour.y, 1.0f);
            r_vertex.m_aColour[2] = std::min(l_colour.z, 1.0f);
            r_vertex.m_aColour[3] = 1.0f;
            // Three vertices are collected in turn, and the triangle is drawn when its last one is
            // in place.
            if (i % 3 == 2) {
                EXPECT_TRUE(l_reference.DrawTriangle(l_triangle[0], l_triangle[1], l_triangle[2]));
            }
        }
        return l_reference.Image();
    }

    // Turns the read-back into the reference's layout. Alpha is set to 255 on this side, so the
    // comparison says nothing about the alpha the program writes.
    qdv::test::RgbaImage ReadImage() const
    {
        const std::vector<uint8_t> l_topDown = m_context.ReadPixels();
        qdv::test::RgbaImage l_image(kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // The bytes start with the top row while the image counts from the bottom, so y =
                // 0 starts at byte 31 x 32 x 4 = 3968.
                const size_t l_nAt = (static_cast<size_t>(kSize - 1 - y) * kSize + static_cast<size_t>(x)) * 4;
                l_image.Set(x, y, {l_topDown[l_nAt], l_topDown[l_nAt + 1], l_topDown[l_nAt + 2], 255});
            }
        }
        return l_image;
    }

    Scene m_scene;
    Camera m_camera;
    Gob m_object;
    // Raw pointers owned by the fixture and freed through MdlNode::Delete in TearDown.
    std::vector<MdlNode*> m_nodes;
    std::vector<std::unique_ptr<PartLight>> m_lights;
};

TEST_P(LitPassTest, LightsTheQuadAsTheFormulaSaysForTheManagersSelection)
{
    const VendorLightSet l_set = GatherVendorLights(m_scene.GetLightManager(), 1);
    // Two lights are expected in the suspended case as well: suspension does not shorten the list,
    // and it is the picture that shows the light is left out.
    ASSERT_EQ(l_set.m_lights.size(), 2u);
    EXPECT_EQ(l_set.m_bHeadlightOn, GetParam().headlight);
    ASSERT_EQ(UseLightingVertexShader(l_set), 1);
    EXPECT_EQ(GetBoundVendorVertexShader(), kVendorShaderLighting);
    LoadVendorRows(kVendorShaderLighting);
    const float l_aEmissive[4] = {kEmissive.x, kEmissive.y, kEmissive.z, 1.0f};
    const float l_aDiffuse[4] = {kDiffuse.x, kDiffuse.y, kDiffuse.z, 1.0f};
    const float l_aOne[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Set after the program is chosen, because uniform values belong to a program object and a
    // newly built one would not have earlier values. AMBIENT carries the emissive colour that
    // starts the sum in LitColour.
    SetVendorShaderVector(kVendorShaderLighting, "AMBIENT", l_aEmissive);
    SetVendorShaderVector(kVendorShaderLighting, "MATDIF", l_aDiffuse);
    SetVendorShaderVector(kVendorShaderLighting, "MATCOL", l_aOne);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // The lit pass starts its sum from the colour mesh drawing gives.
    r_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    r_gl.glBegin(GL_TRIANGLES);
    for (const Vector& l_v : QuadTriangles()) {
        r_gl.glNormal3f(0.0f, 0.0f, 1.0f);
        r_gl.glVertex3f(l_v.x, l_v.y, l_v.z);
    }
    r_gl.glEnd();
    r_gl.glFinish();
    BindVendorVertexShader(kVendorShaderNone);

    const qdv::test::RgbaImage l_expected = ExpectedImage();
    // The inside of the quad (its outline may fall either way), where the light must vary for the
    // match to say something.
    qdv::test::PixelMask l_outside{kSize, kSize, std::vector<uint8_t>(kSize * kSize, 0)};
    // Start at the opposite ends, so that the first pixel inside sets both.
    int l_nLow = 255;
    int l_nHigh = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The quad's centre falls near pixel (15, 18) and its sides are 12.8 pixels away from
            // it. The farthest corner of this block is about 10.7 pixels off, so the block stays
            // inside the quad at any turn.
            const bool l_bInside = x >= 10 && x <= 21 && y >= 10 && y <= 21;
            // A set entry marks a pixel whose difference is forgiven.
            l_outside.m_bits[static_cast<size_t>(y * kSize + x)] = l_bInside ? 0 : 1;
            if (l_bInside) {
                l_nLow = std::min<int>(l_nLow, l_expected.Get(x, y).m_nB);
                l_nHigh = std::max<int>(l_nHigh, l_expected.Get(x, y).m_nB);
            }
        }
    }
    EXPECT_GT(l_nHigh - l_nLow, 20);
    // The options hold a pointer to the mask, which therefore has to live until the comparison is
    // done.
    const qdv::test::ImageCompareOptions l_options{.m_nTolerance = kTolerance, .m_pForgiven = &l_outside};
    const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(l_expected, ReadImage(), l_options);
    EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;
}

INSTANTIATE_TEST_SUITE_P(Selections, LitPassTest,
                         ::testing::Values(LitCase{"TwoLights", false, false},
                                           LitCase{"HeadlightAndTwoLights", true, false},
                                           LitCase{"ShadowLightSuspended", false, true}),
                         [](const ::testing::TestParamInfo<LitCase>& a_info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(a_info.param.name);
                         });

TEST_F(ShaderDrawTest, TheLightingProgramIsBuiltAgainOnlyWhenItsSlotsChangeKind)
{
    VendorLightSet l_set;
    VendorLight l_light;
    l_light.m_vPosition = {0.0f, 0.0f, 1.0f};
    l_light.m_vColour = {0.5f, 0.5f, 0.5f};
    l_set.m_lights.push_back(l_light);
    // Built before the recorder exists, so this first program is not in the counts below.
    ASSERT_EQ(UseLightingVertexShader(l_set), 1);
    qdv::test::GLRecorder l_recorder;
    // A fade changes the values only: the program stays and runs them.
    l_set.m_lights[0].m_vColour = {0.1f, 0.2f, 0.3f};
    ASSERT_EQ(UseLightingVertexShader(l_set), 1);
    // No new program may appear, yet uniforms must still be written, or the old colour would go on
    // being used.
    EXPECT_TRUE(l_recorder.CallsOf("glCreateProgram").empty());
    EXPECT_FALSE(l_recorder.CallsOf("glUniform4fv").empty());
    EXPECT_EQ(GetVendorProgramInUse(), GetVendorShader(kVendorShaderLighting));
    // An ambient-type light in the slot needs other code, and so does the headlight's slot.
    l_set.m_lights[0].m_bAmbient = true;
    ASSERT_EQ(UseLightingVertexShader(l_set), 1);
    // The recorder is not cleared between the steps, so the counts add up: one after the ambient
    // change, two after the headlight.
    EXPECT_EQ(l_recorder.CallsOf("glCreateProgram").size(), 1u);
    l_set.m_bHeadlightOn = true;
    ASSERT_EQ(UseLightingVertexShader(l_set), 1);
    EXPECT_EQ(l_recorder.CallsOf("glCreateProgram").size(), 2u);
    EXPECT_EQ(GetVendorProgramInUse(), GetVendorShader(kVendorShaderLighting));
    // Rules out the case where the equality above holds just because both ids are zero.
    EXPECT_NE(GetVendorProgramInUse(), 0u);
}

}  // namespace vendorshaders_draw_test
