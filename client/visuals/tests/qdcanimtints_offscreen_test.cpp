// A tinted model drawn by the engine on offscreen Mesa: the tint shows at the model's centre, and
// the texture's own colour comes back once the tint is cleared.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "clientvisuals/qdcanimbase.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "qdcanimfixture.h"
#include "testsupport/imagewriters.h"
#include "testsupport/offscreengl.h"

namespace qdcanimtints_offscreen_test {

constexpr int kSize = 64;
// The texture's one texel.
constexpr std::array<uint8_t, 3> kTexel = {200, 180, 160};
// The mesh glows by itself this much and takes nothing from lights or the ambient light, so that
// what it shows is its glow and the object's illumination, times the texel.
constexpr float kGlow = 0.4f;

// Draws its objects as an area's scene does in its object pass: the current colour black and not
// tracked into the materials, so that the mesh's own glow and the object's illumination light it.
class ObjectPassScene : public Scene {
public:
    using Scene::Scene;
    void RenderSimple() override
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glDisable(GL_COLOR_MATERIAL);
        r_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        Scene::RenderSimple();
    }
};

class AnimTintOffscreen : public qdcanim_test::AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        ASSERT_TRUE(m_install.WriteFile(
            "bodytex.tga", qdv::test::TargaImage(1, 1, 4, {kTexel[0], kTexel[1], kTexel[2], 255})));
        ASSERT_TRUE(m_install.WriteFile("bodytex.txi", "mipmap 0\nfilter 0\n"));
        ASSERT_TRUE(m_install.WriteFile(
            "qdc_lit.mdl", qdcanim_test::BodyModel("qdc_lit", "", {},
                                                   " ambient 0 0 0\n diffuse 0 0 0\n selfillumcolor 0.4 0.4 0.4\n")));
        m_pScene = std::make_unique<ObjectPassScene>("qdctintscene");
        m_pAnim = Make("qdc_lit");
        ASSERT_NE(m_pAnim->m_pModel, nullptr);
        // Square to the eye, which looks down -z from the origin, and filling the middle of the view.
        m_pAnim->SetPosition(0.0f, 0.0f, -3.0f);
        m_pAnim->SetScene(m_pScene.get());
        LoadPendingTextures();
        m_camera.SetScene(m_pScene.get());
        m_camera.SetFieldOfView(60.0f);
        m_camera.SetNearFar(0.5f, 20.0f);
    }
    void TearDown() override
    {
        m_camera.SetScene(nullptr);
        m_models.clear();
        m_pScene.reset();
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
        AnimModelTest::TearDown();
    }
    // The centre pixel of a frame as red, green and blue.
    std::array<int, 3> Centre()
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_camera.Render();
        r_gl.glFinish();
        const uint32_t l_nPixel = m_context.Pixel(kSize / 2, kSize / 2);
        return {static_cast<int>(l_nPixel >> 24), static_cast<int>((l_nPixel >> 16) & 0xff),
                static_cast<int>((l_nPixel >> 8) & 0xff)};
    }
    static void ExpectColour(const std::array<int, 3>& a_pixel, const std::array<float, 3>& a_light)
    {
        for (int c = 0; c < 3; ++c) {
            const float l_fExpected = std::fmin(1.0f, a_light[c]) * kTexel[c];
            EXPECT_NEAR(a_pixel[c], l_fExpected, 3.0f) << "channel " << c;
        }
    }

    qdv::test::OffscreenGL m_context{kSize, kSize};
    std::unique_ptr<Scene> m_pScene;
    Camera m_camera{"qdctinteye"};
    CQDCAnimBase* m_pAnim = nullptr;
};

TEST_F(AnimTintOffscreen, TheTintShowsAtTheCentreAndTheTextureColourReturnsOnceItIsCleared)
{
    ExpectColour(Centre(), {kGlow, kGlow, kGlow});
    ASSERT_EQ(m_pAnim->SetTint(0.5f, 0.1f, 0.0f, 1, 0), 1);
    ExpectColour(Centre(), {kGlow + 0.5f, kGlow + 0.1f, kGlow});
    ASSERT_EQ(m_pAnim->ClearTint(1), 1);
    ExpectColour(Centre(), {kGlow, kGlow, kGlow});
}

}  // namespace qdcanimtints_offscreen_test
