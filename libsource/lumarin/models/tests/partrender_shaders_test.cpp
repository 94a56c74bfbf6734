// Environment-mapped objects and bump-mapped shiny parts on the client's shader programs, with
// and without NV vertex programs (the extension string the part renderer sees may leave them
// out): an object drawn through its render runs the lit pass with L, the reflection with C and D
// together and the fog with B, and the fog's alpha grows with the eye distance of each vertex as
// the fog range says; an object's environment map runs the two-texture program with the part's
// alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lumarin/glbackends.h"
#include "lumarin/lumhost.h"
#include "lumarin/material.h"
#include "lumarin/rendermode.h"
#include "lumarin/vendorshaders.h"
#include "partrenderfixture.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"

namespace partrender_shaders_test {

constexpr int kSize = 32;
constexpr float kHalfView = 2.5f;
constexpr float kDepth = 5.0f;

// The driver's extensions without the NV vertex programs (nor the ARB programs the NV layer
// offers them over).
std::string WithoutNVVertexPrograms(const char* a_pExtensions)
{
    std::istringstream l_in(a_pExtensions != nullptr ? a_pExtensions : "");
    std::string l_sName;
    std::string l_sKept;
    while (l_in >> l_sName) {
        if (l_sName.rfind("GL_NV_vertex_program", 0) != 0 && l_sName.rfind("GL_ARB_vertex_program", 0) != 0) {
            l_sKept += (l_sKept.empty() ? "" : " ") + l_sName;
        }
    }
    return l_sKept;
}

// The parameter: whether the driver offers NV vertex programs.
class ShinyPartTest : public partrender_test::PartRenderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        PartRenderTest::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        SetLumHostKind(LumHostKind::kClient);
        if (!GetParam()) {
            const GLubyte* l_pExtensions = qdv::gl::DriverDispatch().glGetString(GL_EXTENSIONS);
            m_gl.SetString(GL_EXTENSIONS, WithoutNVVertexPrograms(reinterpret_cast<const char*>(l_pExtensions)));
        }
        DetectGLExtensions();
        ConnectGLBackends();
        ASSERT_EQ(HasNVVertexProgram(), GetParam() ? 1 : 0);
        ASSERT_EQ(BuildVendorShaders(), 1);
        ASSERT_TRUE(UseVendorBumpReflection());
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glDisable(GL_DITHER);
        r_gl.glDisable(GL_CULL_FACE);
        r_gl.glDisable(GL_DEPTH_TEST);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT);
        r_gl.glEnableClientState(GL_VERTEX_ARRAY);
        r_gl.glEnableClientState(GL_NORMAL_ARRAY);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadIdentity();
        r_gl.glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, 1.0, 20.0);
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadIdentity();
        r_gl.glTranslatef(0.0f, 0.0f, -kDepth);
    }
    void TearDown() override
    {
        SetRenderMode(kRenderModeFixedFunction);
        ReleaseVendorShaders();
        // The normalisation cube map a test made goes with it, so that no later test finds it made.
        CLumTexture::Release(FindTexture("NormCubeMap", "NormCubeMap"));
        DisconnectGLBackends();
        SetLumHostKind(LumHostKind::kEditor);
        SetCurrentFog(CurrentFog{});
        PartRenderTest::TearDown();
    }

    qdv::test::OffscreenGL m_context{kSize, kSize};
};

TEST_P(ShinyPartTest, TheObjectsShinyPartDrawsItsThreePassesWithTheProgramsAndFogsByEyeDistance)
{
    std::unique_ptr<Gob> l_object =
        Make("shiny", "node trimesh panel\n  parent shiny\n  bitmap NULL\n  diffuse 1 1 1\n  ambient 0 0 0\n"
                      "  verts 4\n    -2 -2 0\n    1 -2 0\n    1 0.5 0\n    -2 0.5 0\n"
                      "  tverts 4\n    0 0 0\n    1 0 0\n    1 1 0\n    0 1 0\n"
                      "  faces 2\n    0 1 2 1 0 1 2 0\n    0 2 3 1 0 2 3 0\n"
                      "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pPanel = Mesh(*l_object, "panel");
    ASSERT_NE(l_pPanel, nullptr);
    ASSERT_NE(l_pPanel->m_pMaterial, nullptr);
    ASSERT_NE(GetNormalisationCubeMap(), nullptr);
    l_pPanel->m_pMaterial->SetSlot(Material::kBumpyShiny, FindOrCreateTexture("NormCubeMap", nullptr, nullptr));
    ASSERT_TRUE(l_pPanel->m_pMaterial->HasEnvironmentCube());

    // Fog from 4.9 to 5.9 over corners between 5.1 and 5.7 units from the eye.
    const Vector l_fogColour{0.9f, 0.6f, 0.3f};
    SetCurrentFog(CurrentFog{l_fogColour, 4.9f, 5.9f});
    qdv::gl::GL().glEnable(GL_FOG);
    ClearCalls();
    l_object->Render(0);
    qdv::gl::GL().glDisable(GL_FOG);

    // The passes ran L, then C with D, then B, and ended on the fixed pipeline.
    std::vector<uint32_t> l_programs;
    for (const qdv::test::GLCall& r_call : m_gl.CallsOf("glUseProgram")) {
        const uint32_t l_nProgram = static_cast<uint32_t>(r_call.m_args[0]);
        if (l_programs.empty() || l_programs.back() != l_nProgram) {
            l_programs.push_back(l_nProgram);
        }
    }
    const uint32_t l_nLit = GetVendorShader(kVendorShaderLighting);
    const uint32_t l_nFade = GetVendorShader(kVendorShaderDistanceFade);
    auto l_find = [&](uint32_t a_nProgram, size_t a_nFrom) {
        return std::find(l_programs.begin() + static_cast<std::ptrdiff_t>(std::min(a_nFrom, l_programs.size())),
                         l_programs.end(), a_nProgram) -
               l_programs.begin();
    };
    ASSERT_NE(l_nLit, 0u);
    const size_t l_nLitAt = static_cast<size_t>(l_find(l_nLit, 0));
    ASSERT_LT(l_nLitAt, l_programs.size());
    const size_t l_nFadeAt = static_cast<size_t>(l_find(l_nFade, l_nLitAt));
    ASSERT_LT(l_nFadeAt, l_programs.size());
    EXPECT_EQ(l_programs.back(), 0u);
    EXPECT_EQ(GetVendorProgramInUse(), 0u);
    // Between them a program that is none of the five: the pair of C and D.
    bool l_bPair = false;
    for (size_t i = l_nLitAt + 1; i < l_nFadeAt; ++i) {
        bool l_bOneOfFive = false;
        for (int s = 0; s < kVendorShaderCount; ++s) {
            l_bOneOfFive = l_bOneOfFive || l_programs[i] == GetVendorShader(static_cast<VendorShader>(s));
        }
        l_bPair = l_bPair || (l_programs[i] != 0 && !l_bOneOfFive);
    }
    EXPECT_TRUE(l_bPair);

    // Without lights or emissive colour the lit pass adds nothing and the reflection multiplies
    // nothing, so the picture is the fog colour by each vertex's alpha, interpolated.
    qdv::test::RefRasterizer l_reference(kSize, kSize);
    l_reference.Clear({0, 0, 0, 255});
    const Vector l_aCorners[4] = {{-2.0f, -2.0f, 0.0f}, {1.0f, -2.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, {-2.0f, 0.5f, 0.0f}};
    auto l_vertex = [&](const Vector& a_corner) {
        qdv::test::RefVertex l_v;
        l_v.m_aPosition[0] = a_corner.x / kHalfView;
        l_v.m_aPosition[1] = a_corner.y / kHalfView;
        l_v.m_aPosition[2] = 0.0f;
        l_v.m_aPosition[3] = 1.0f;
        const float l_fDistance = std::sqrt(a_corner.x * a_corner.x + a_corner.y * a_corner.y + kDepth * kDepth);
        const float l_fAlpha = std::clamp((l_fDistance - 4.9f) / 1.0f, 0.0f, 1.0f);
        l_v.m_aColour[0] = l_fogColour.x * l_fAlpha;
        l_v.m_aColour[1] = l_fogColour.y * l_fAlpha;
        l_v.m_aColour[2] = l_fogColour.z * l_fAlpha;
        l_v.m_aColour[3] = 1.0f;
        return l_v;
    };
    EXPECT_TRUE(l_reference.DrawTriangle(l_vertex(l_aCorners[0]), l_vertex(l_aCorners[1]), l_vertex(l_aCorners[2])));
    EXPECT_TRUE(l_reference.DrawTriangle(l_vertex(l_aCorners[0]), l_vertex(l_aCorners[2]), l_vertex(l_aCorners[3])));
    const std::vector<uint8_t> l_topDown = m_context.ReadPixels();
    qdv::test::RgbaImage l_actual(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const size_t l_nAt = (static_cast<size_t>(kSize - 1 - y) * kSize + static_cast<size_t>(x)) * 4;
            l_actual.Set(x, y, {l_topDown[l_nAt], l_topDown[l_nAt + 1], l_topDown[l_nAt + 2], 255});
        }
    }
    // The quad's outline may fall either way.
    const qdv::test::ImageCompareOptions l_options{.m_nTolerance = 3, .m_pForgiven = &l_reference.EdgeMask()};
    const qdv::test::ImageCompareResult l_result = qdv::test::CompareImages(l_reference.Image(), l_actual, l_options);
    EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;
    // The fog must show and vary for the match to say something.
    EXPECT_GT(l_actual.Get(5, 5).m_nR, l_actual.Get(20, 17).m_nR + 60);
}

// An uncompressed 32-bit TGA, 2 x 2, of one colour.
std::string OneColourTga(const uint8_t a_aRgba[4])
{
    std::string l_bytes(18, '\0');
    l_bytes[2] = 2;
    l_bytes[12] = 2;
    l_bytes[14] = 2;
    l_bytes[16] = 32;
    l_bytes[17] = 8;
    for (int i = 0; i < 4; ++i) {
        for (const int c : {2, 1, 0, 3}) {
            l_bytes += static_cast<char>(a_aRgba[c]);
        }
    }
    return l_bytes;
}

TEST_P(ShinyPartTest, AnEnvironmentMappedObjectLaysItsTextureOverTheReflectionWithThePartsAlpha)
{
    const uint8_t l_aBase[4] = {240, 40, 100, 64};
    const uint8_t l_aReflection[4] = {30, 200, 160, 255};
    for (const auto& r_texture :
         {std::pair<const char*, const uint8_t*>{"envbase", l_aBase}, {"envshine", l_aReflection}}) {
        ASSERT_TRUE(m_install.WriteFile(std::string(r_texture.first) + ".tga", OneColourTga(r_texture.second)));
        ASSERT_TRUE(m_install.WriteFile(std::string(r_texture.first) + ".txi", "mipmap 0\nfilter 0\n"));
    }
    std::unique_ptr<Gob> l_object =
        Make("mirror", "node trimesh panel\n  parent mirror\n  bitmap envbase\n"
                       "  verts 4\n    -2 -2 0\n    2 -2 0\n    2 2 0\n    -2 2 0\n"
                       "  tverts 4\n    0 0 0\n    1 0 0\n    1 1 0\n    0 1 0\n"
                       "  faces 2\n    0 1 2 1 0 1 2 0\n    0 2 3 1 0 2 3 0\n"
                       "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pPanel = Mesh(*l_object, "panel");
    ASSERT_NE(l_pPanel, nullptr);
    l_pPanel->m_fAlpha = 0.6f;
    l_object->SetEnvironmentMap("envshine");
    LoadPendingTextures();
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glEnable(GL_TEXTURE_2D);
    r_gl.glEnable(GL_BLEND);
    r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    l_object->Render(0);
    r_gl.glFinish();
    EXPECT_EQ(GetVendorProgramInUse(), 0u);

    // The base over the (one-coloured) reflection by the base's alpha, then blended over black by
    // the part's alpha, which the two-texture program takes from its constant.
    const float l_fA = static_cast<float>(l_aBase[3]) / 255.0f;
    int l_nChecked = 0;
    for (const int l_nX : {10, 16, 21}) {
        for (const int l_nY : {10, 16, 21}) {
            const uint32_t l_nPixel = m_context.Pixel(l_nX, l_nY);
            const int l_aActual[3] = {static_cast<int>(l_nPixel >> 24), static_cast<int>((l_nPixel >> 16) & 0xff),
                                      static_cast<int>((l_nPixel >> 8) & 0xff)};
            for (int c = 0; c < 3; ++c) {
                const float l_fLaid = l_fA * static_cast<float>(l_aBase[c]) + (1.0f - l_fA) * l_aReflection[c];
                EXPECT_NEAR(l_aActual[c], std::lround(l_fLaid * 0.6f), 3) << l_nX << ", " << l_nY << " channel " << c;
            }
            ++l_nChecked;
        }
    }
    EXPECT_EQ(l_nChecked, 9);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ShinyPartTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& a_info) {
    return std::string(a_info.param ? "WithNVVertexPrograms" : "WithoutNVVertexPrograms");
});

}  // namespace partrender_shaders_test
