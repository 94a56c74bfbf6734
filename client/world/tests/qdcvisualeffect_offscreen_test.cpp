// Visual effects drawn by the engine on offscreen Mesa: a tint effect colours the creature's model
// at its centre, and a light effect hung over its head lights it as far as the light reaches.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lightmanager.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "testsupport/imagewriters.h"
#include "testsupport/offscreengl.h"
#include "visualeffectfixture.h"

namespace qdv::test {
namespace qdcvisualeffect_offscreen_test {

constexpr int kSize = 64;
constexpr std::array<uint8_t, 3> kTexel = {200, 180, 160};
// The mesh glows this much by itself; it takes light on its diffuse side only from the lights.
constexpr float kGlow = 0.3f;
constexpr int kTint = 10;
constexpr int kLight = 11;

// A square of side 2 facing up (+z) around the origin, lit by diffuse light and glowing by itself;
// its conjure node stands so that the effect light (raised 0.75 forward and 0.5 up from it) comes
// to rest 2.5 above the square's centre.
std::string LitBody()
{
    return "newmodel fx_lit\nbeginmodelgeom fx_lit\nnode dummy fx_lit\n parent NULL\nendnode\n"
           "node trimesh body\n parent fx_lit\n bitmap fxlittex\n ambient 0 0 0\n diffuse 1 1 1\n"
           " specular 0 0 0\n selfillumcolor 0.3 0.3 0.3\n"
           " verts 4\n  -1 -1 0\n  1 -1 0\n  1 1 0\n  -1 1 0\n"
           " tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n"
           " faces 2\n  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\nendnode\n"
           "node dummy headconjure\n parent fx_lit\n position 0 -0.75 2\nendnode\n"
           "endmodelgeom fx_lit\ndonemodel fx_lit\n";
}

// Draws the objects as an area's object pass does: the current colour black and not tracked into
// the materials.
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

class VisualEffectOffscreen : public VisualEffectTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        std::map<int, EffectRow> l_rows;
        l_rows[kTint].m_sProgDuration = "200";
        l_rows[kLight].m_sProgDuration = "305";
        LoadRules(l_rows);
        ASSERT_TRUE(m_install.WriteFile("fxlittex.tga", TargaImage(1, 1, 4, {kTexel[0], kTexel[1], kTexel[2], 255})));
        ASSERT_TRUE(m_install.WriteFile("fxlittex.txi", "mipmap 0\nfilter 0\n"));
        ASSERT_TRUE(m_install.WriteFile("fx_lit.mdl", LitBody()));
        m_pScene = std::make_unique<ObjectPassScene>("fxlitscene");
        m_pCreature = MakeCreature(kTarget, 3, "fx_lit");
        // Square to the eye, which looks down -z from the origin.
        m_pCreature->SetPosition(0.0f, 0.0f, -3.0f);
        m_pCreature->SetScene(m_pScene.get());
        LoadPendingTextures();
        m_camera.SetScene(m_pScene.get());
        m_camera.SetFieldOfView(60.0f);
        m_camera.SetNearFar(0.5f, 20.0f);
    }
    void TearDown() override
    {
        m_camera.SetScene(nullptr);
        m_objects.clear();
        m_pScene.reset();
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
    }
    std::array<int, 3> Centre()
    {
        m_pScene->GetLightManager()->UpdateLightPositions();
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
            EXPECT_NEAR(a_pixel[c], l_fExpected, 4.0f) << "channel " << c;
        }
    }
    // The diffuse light a white point light of the radius gives a corner of the square, lit per
    // vertex: the light falls to 2/11 at its radius (quadratic) and with the cosine to the normal.
    // The centre lies on the diagonal between two corners, and all four corners are alike.
    static float CornerLight(float a_fHeight, float a_fRadius)
    {
        const float l_fSquared = 1.0f + 1.0f + a_fHeight * a_fHeight;
        const float l_fCosine = a_fHeight / std::sqrt(l_fSquared);
        const float l_fAttenuation = 1.0f / (1.0f + 9.0f / (2.0f * a_fRadius * a_fRadius) * l_fSquared);
        return l_fCosine * l_fAttenuation;
    }

    OffscreenGL m_context{kSize, kSize};
    std::unique_ptr<Scene> m_pScene;
    Camera m_camera{"fxliteye"};
    CQDCCreature* m_pCreature = nullptr;
};

TEST_F(VisualEffectOffscreen, ATintEffectColoursTheModelUntilItEnds)
{
    ExpectColour(Centre(), {kGlow, kGlow, kGlow});
    ASSERT_EQ(m_pCreature->ApplyVisualEffect(kTint, 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f), 1);
    ExpectColour(Centre(), {kGlow + 1.0f, kGlow, kGlow});
    m_pCreature->RemoveVisualEffect(kTint);
    ExpectColour(Centre(), {kGlow, kGlow, kGlow});
}

TEST_F(VisualEffectOffscreen, ALightEffectOverTheHeadLightsTheModelBelowIt)
{
    ExpectColour(Centre(), {kGlow, kGlow, kGlow});
    ASSERT_EQ(m_pCreature->ApplyVisualEffect(kLight, 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f), 1);
    ASSERT_NE(m_pCreature->FindVisualEffect(kLight)->GetProgFxModel(), nullptr);
    // The lamp of "fx_light_clr" is white with a radius of 5.
    const float l_fLit = kGlow + CornerLight(2.5f, 5.0f);
    ExpectColour(Centre(), {l_fLit, l_fLit, l_fLit});
    m_pCreature->RemoveVisualEffect(kLight);
    Run(*m_pCreature, 1000);
    ExpectColour(Centre(), {kGlow, kGlow, kGlow});
}

}  // namespace qdcvisualeffect_offscreen_test
}  // namespace qdv::test
