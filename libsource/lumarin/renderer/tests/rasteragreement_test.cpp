// The reference rasterizer of the tests and the software rasterizer draw the same triangles alike,
// so images the reference draws can stand as the expected output of the engine's drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gldispatch.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"
#include "testsupport/tempinstall.h"

namespace rasteragreement_test {

using qdv::test::Rgba;
using qdv::test::RgbaImage;

constexpr int kSize = 32;

// A vertex at window position (x, y), texture coordinates (x, y) / 32: texel borders of a 4 x 4
// texture then fall on whole pixels, half a pixel from every centre.
struct WindowVertex {
    float m_fX, m_fY;
    float m_aColour[4];
};

qdv::test::RefVertex ToRef(const WindowVertex& a_vertex)
{
    qdv::test::RefVertex l_ref;
    l_ref.m_aPosition[0] = a_vertex.m_fX * 2.0f / kSize - 1.0f;
    l_ref.m_aPosition[1] = a_vertex.m_fY * 2.0f / kSize - 1.0f;
    for (int i = 0; i < 4; ++i) {
        l_ref.m_aColour[i] = a_vertex.m_aColour[i];
    }
    l_ref.m_aTexCoord[0] = a_vertex.m_fX / kSize;
    l_ref.m_aTexCoord[1] = a_vertex.m_fY / kSize;
    return l_ref;
}

class RasterAgreementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
    }
    void TearDown() override
    {
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    // Draws the triangle with both rasterizers (textured when a texture is given) and compares.
    void ExpectAgreement(const char* a_pName, const WindowVertex (&a_triangle)[3], const RgbaImage* a_pTexture)
    {
        qdv::test::OffscreenGL l_context(kSize, kSize);
        ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        l_gl.glViewport(0, 0, kSize, kSize);
        l_gl.glDisable(GL_DITHER);
        l_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        l_gl.glClear(GL_COLOR_BUFFER_BIT);
        GLuint l_nTexture = 0;
        if (a_pTexture != nullptr) {
            l_gl.glGenTextures(1, &l_nTexture);
            l_gl.glBindTexture(GL_TEXTURE_2D, l_nTexture);
            l_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Both keep row 0 at the bottom, so the bytes go in as they are.
            l_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, a_pTexture->Width(), a_pTexture->Height(), 0, GL_RGBA,
                              GL_UNSIGNED_BYTE, a_pTexture->Bytes().data());
            l_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            l_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            l_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            l_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            l_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            l_gl.glEnable(GL_TEXTURE_2D);
        }
        l_gl.glBegin(GL_TRIANGLES);
        for (const WindowVertex& l_vertex : a_triangle) {
            const qdv::test::RefVertex l_ref = ToRef(l_vertex);
            l_gl.glColor4f(l_ref.m_aColour[0], l_ref.m_aColour[1], l_ref.m_aColour[2], l_ref.m_aColour[3]);
            l_gl.glTexCoord2f(l_ref.m_aTexCoord[0], l_ref.m_aTexCoord[1]);
            l_gl.glVertex3f(l_ref.m_aPosition[0], l_ref.m_aPosition[1], l_ref.m_aPosition[2]);
        }
        l_gl.glEnd();
        l_gl.glFinish();
        std::vector<uint8_t> l_bytes(static_cast<size_t>(kSize * kSize * 4));
        l_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        l_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes.data());
        if (l_nTexture != 0) {
            l_gl.glDeleteTextures(1, &l_nTexture);
        }
        const RgbaImage l_actual = RgbaImage::FromBytes(kSize, kSize, l_bytes.data(), l_bytes.size());

        qdv::test::RefRasterizer l_reference(kSize, kSize);
        l_reference.Clear({0, 0, 0, 255});
        l_reference.SetTexture(a_pTexture);
        ASSERT_TRUE(l_reference.DrawTriangle(ToRef(a_triangle[0]), ToRef(a_triangle[1]), ToRef(a_triangle[2])));

        // The triangle must cover a good part of the image away from its edges, or agreement
        // would say little.
        int l_nInside = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                l_nInside += !l_reference.EdgeMask().IsSet(x, y) && l_reference.Image().Get(x, y) != Rgba{0, 0, 0, 255};
            }
        }
        EXPECT_GT(l_nInside, 150);

        const std::string l_sName = std::string("agree_") + a_pName;
        const qdv::test::ImageCompareOptions l_options{.m_pForgiven = &l_reference.EdgeMask(),
                                                       .m_sOutputName = "LOGS:" + l_sName};
        const qdv::test::ImageCompareResult l_result =
            qdv::test::CompareImages(l_reference.Image(), l_actual, l_options);
        EXPECT_TRUE(l_result.m_bMatch) << l_result.m_sMessage;
        if (!l_result.m_bMatch) {
            // The temporary installation goes with the test: keep the two images beside it.
            std::error_code l_error;
            for (const char* l_pSuffix : {"_expected.tga", "_actual.tga"}) {
                std::filesystem::copy_file(m_install.Path("logs/" + l_sName + l_pSuffix), l_sName + l_pSuffix,
                                           std::filesystem::copy_options::overwrite_existing, l_error);
            }
        }
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
};

TEST_F(RasterAgreementTest, AFlatColouredTriangleCoversTheSamePixelsInTheSameColour)
{
    const WindowVertex l_triangle[3] = {{3.3f, 2.7f, {0.2f, 0.6f, 0.9f, 1.0f}},
                                        {28.6f, 9.1f, {0.2f, 0.6f, 0.9f, 1.0f}},
                                        {11.2f, 29.4f, {0.2f, 0.6f, 0.9f, 1.0f}}};
    ExpectAgreement("flat", l_triangle, nullptr);
}

TEST_F(RasterAgreementTest, ANearestTexturedTriangleTakesTheSameTexels)
{
    RgbaImage l_texture(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            l_texture.Set(x, y, {uint8_t(40 + 60 * x), uint8_t(250 - 50 * y), uint8_t((x + y) % 2 ? 255 : 30), 255});
        }
    }
    // A colour below white shows that both modulate the texel by it.
    const WindowVertex l_triangle[3] = {{2.4f, 3.1f, {1.0f, 0.5f, 1.0f, 1.0f}},
                                        {29.7f, 5.2f, {1.0f, 0.5f, 1.0f, 1.0f}},
                                        {6.3f, 28.8f, {1.0f, 0.5f, 1.0f, 1.0f}}};
    ExpectAgreement("textured", l_triangle, &l_texture);
}

}  // namespace rasteragreement_test
