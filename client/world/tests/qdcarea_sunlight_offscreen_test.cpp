// A 2 x 2 area of grey ground drawn by the engine on offscreen Mesa after a GUI layer. The client's
// world is never lit by the engine's headlight: the first GUI layer drawn (a scene without an area)
// switches it off for the process, so only a sun with lights of its own makes the ground visible.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "areapicturefixture.h"
#include "lumarin/camera.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"

namespace qdcarea_sunlight_offscreen_test {

constexpr const char* kTileSet = "tsun";
constexpr int kSize = 32;

// The sun's two lights, far above the area where the area places its sun.
const char kLitSun[] = "newmodel gidy_sun\nbeginmodelgeom gidy_sun\nnode dummy gidy_sun\n parent NULL\nendnode\n"
                       "node light gidy_sun_amb\n parent gidy_sun\n position 0 0 0\n color 0.4 0.4 0.4\n"
                       " radius 100000\n ambientonly 1\n isdynamic 0\n affectdynamic 1\n shadow 0\nendnode\n"
                       "node light gidy_sun_diff\n parent gidy_sun\n position 0 0 0\n color 0.8 0.8 0.8\n"
                       " radius 100000\n ambientonly 0\n isdynamic 0\n affectdynamic 1\n shadow 0\nendnode\n"
                       "endmodelgeom gidy_sun\ndonemodel gidy_sun\n";

// A flat grey square over the tile that shows only the light that reaches it.
std::string GreyTileModel(const std::string& a_sName)
{
    return "newmodel " + a_sName + "\nclassification tile\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode trimesh " + a_sName + "_ground\n parent " + a_sName +
           "\n bitmap NULL\n diffuse 0.5 0.5 0.5\n ambient 0.5 0.5 0.5"
           "\n verts 4\n  -5 -5 0\n  5 -5 0\n  5 5 0\n  -5 5 0\n faces 2\n  0 1 2 1 0 0 0 3\n  0 2 3 1 0 0 0 3\n"
           "endnode\nendmodelgeom " +
           a_sName + "\ndonemodel " + a_sName + "\n";
}

struct SunCase {
    const char* m_pName;
    bool m_bLitSun;
    // The grey the middle of the area shows; 0 for black.
    int m_nGrey;
};

void PrintTo(const SunCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.m_pName; }

// Ground (0.5) x (ambient 0.4 x reach + diffuse 0.8 x facing x reach) with the sun at (4000, 4500,
// 7000) seen from (10, 10, 0): reach 1 - d / 100000, facing 7000 / d.
int SunlitGrey()
{
    const double l_fDistance = std::sqrt(3990.0 * 3990.0 + 4490.0 * 4490.0 + 7000.0 * 7000.0);
    const double l_fReach = 1.0 - l_fDistance / 100000.0;
    const double l_fValue = 0.5 * (0.4 * l_fReach + 0.8 * (7000.0 / l_fDistance) * l_fReach);
    return static_cast<int>(std::lround(l_fValue * 255.0));
}

class AreaSunlightPicture : public qdv::test::AreaPictureFixture, public ::testing::WithParamInterface<SunCase> {
protected:
    AreaSunlightPicture() : AreaPictureFixture(kTileSet, kSize, "sunlighteye") {}
    static void SetUpTestSuite()
    {
        s_body = qdv::test::ServerAreaBody(2, 2, kTileSet, [](CQDSArea& r_area) {
            r_area.m_bDayNightCycle = 0;
            r_area.m_bIsNight = 0;
        });
    }
    void SetUp() override
    {
        PrepareEngine([](const std::string& a_sModel, int) { return GreyTileModel(a_sModel); });
        // As after a new context: no one has switched the headlight yet.
        GetLumContextState().m_nHeadlightState = -1;
    }
    // What a GUI panel's layer draws: its own scene, without an area, through an orthographic camera.
    static void DrawGuiLayer()
    {
        Scene l_layer("sceneGUI_test");
        Camera l_camera("cameraGUI_test");
        l_camera.SetNearFar(0.1f, 1000.0f);
        l_camera.SetFieldOfView(0.0f);
        l_camera.SetViewport(0, 0, kSize, kSize);
        l_camera.SetScene(&l_layer);
        l_camera.Render();
        l_camera.SetScene(nullptr);
    }

    static std::vector<uint8_t> s_body;
};

std::vector<uint8_t> AreaSunlightPicture::s_body;

TEST_P(AreaSunlightPicture, AfterAGuiLayerTheAreaShowsOnlyItsSunsLight)
{
    const SunCase& r_case = GetParam();
    if (r_case.m_bLitSun) {
        ASSERT_TRUE(m_install.WriteFile("gidy_sun.mdl", kLitSun));
    }
    DrawGuiLayer();
    ASSERT_EQ(GetHeadlightState(), 0) << "a GUI layer leaves the headlight off";
    ASSERT_EQ(Load(s_body), 1);
    Scene* l_pScene = Area().GetLoadedScene();
    ASSERT_NE(l_pScene, nullptr);
    // The sun brings the scene's fog; the picture is taken inside the fog's start.
    l_pScene->SetFogRange(100.0f, 101.0f);
    const std::vector<uint8_t> l_pixels = RenderFromAbove(9.0f);
    const int l_nWanted = r_case.m_nGrey < 0 ? SunlitGrey() : r_case.m_nGrey;
    const size_t l_nMiddle = static_cast<size_t>(((kSize / 2) * kSize + kSize / 2) * 4);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(static_cast<int>(l_pixels[l_nMiddle + c]), l_nWanted, 4) << "channel " << c;
    }
}

// The module's view draws the world with the switches a host of the engine sets every frame: a
// frame drawn after something left lighting off (a movie's frame does) shows the lit ground of
// every later frame, not its unlit baked colour.
TEST_F(AreaSunlightPicture, TheModulesFirstFrameAfterLightingWasLeftOffIsLitAsTheNext)
{
    ASSERT_TRUE(m_install.WriteFile("gidy_sun.mdl", kLitSun));
    DrawGuiLayer();
    ASSERT_EQ(Load(s_body), 1);
    Scene* l_pScene = Area().GetLoadedScene();
    ASSERT_NE(l_pScene, nullptr);
    l_pScene->SetFogRange(100.0f, 101.0f);
    // A scene ambient the lit frames add to the baked colour, so that an unlit frame shows apart.
    l_pScene->SetAmbientColor(Vector{0.4f, 0.4f, 0.4f});
    CQDCModule& r_module = *App().GetModule();
    ASSERT_EQ(r_module.CreateCamera(), 1);
    Camera* l_pCamera = r_module.GetEngineCamera();
    l_pCamera->SetFieldOfView(90.0f);
    l_pCamera->SetNearFar(0.5f, 100.0f);
    l_pCamera->SetPosition(10.0f, 10.0f, 9.0f);
    const auto l_frame = [&]() {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        r_module.DrawView(kSize, kSize);
        r_gl.glFinish();
        std::vector<uint8_t> l_pixels(static_cast<size_t>(kSize * kSize * 4));
        r_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        r_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        return l_pixels;
    };
    qdv::gl::GL().glDisable(GL_LIGHTING);
    const std::vector<uint8_t> l_first = l_frame();
    const std::vector<uint8_t> l_second = l_frame();
    r_module.DeleteCamera();
    const size_t l_nMiddle = static_cast<size_t>(((kSize / 2) * kSize + kSize / 2) * 4);
    // Baked sunlight plus the ambient on the ground's 0.5.
    const int l_nLit = SunlitGrey() + static_cast<int>(std::lround(0.4 * 0.5 * 255.0));
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(static_cast<int>(l_first[l_nMiddle + c]), l_nLit, 4) << "first frame, channel " << c;
        EXPECT_NEAR(static_cast<int>(l_second[l_nMiddle + c]), l_nLit, 4) << "second frame, channel " << c;
    }
}

// A sun without lights leaves the ground black.
INSTANTIATE_TEST_SUITE_P(Suns, AreaSunlightPicture,
                         ::testing::Values(SunCase{"LitSun", true, -1}, SunCase{"SunWithoutLights", false, 0}),
                         [](const ::testing::TestParamInfo<SunCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

}  // namespace qdcarea_sunlight_offscreen_test
