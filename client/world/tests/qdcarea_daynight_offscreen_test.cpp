// A 2 x 2 area drawn by the engine on offscreen Mesa, seen from straight above with its fog
// reaching no further than the eye's height: by day every pixel shows the area's packed sun fog
// colour, by night its moon fog colour, as the time of day hands them to the scene's console.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "arealoadfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "testsupport/offscreengl.h"

namespace qdcarea_daynight_offscreen_test {

constexpr const char* kTileSet = "tdnv";
constexpr int kSize = 32;
constexpr uint32_t kSunFog = 40u | (120u << 8) | (200u << 16);
constexpr uint32_t kMoonFog = 10u | (20u << 8) | (90u << 16);

// A flat square glowing white over the tile: without fog the picture would be white.
std::string WhiteTileModel(const std::string& a_sName)
{
    return "newmodel " + a_sName + "\nclassification tile\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\nnode trimesh " + a_sName + "_ground\n parent " + a_sName +
           "\n bitmap NULL\n diffuse 0 0 0\n ambient 0 0 0\n selfillumcolor 1 1 1"
           "\n verts 4\n  -5 -5 0\n  5 -5 0\n  5 5 0\n  -5 5 0\n faces 2\n  0 1 2 1 0 0 0 3\n  0 2 3 1 0 0 0 3\n"
           "endnode\nendmodelgeom " +
           a_sName + "\ndonemodel " + a_sName + "\n";
}

class AreaDayNightPicture : public qdv::test::AreaLoadFixture {
protected:
    AreaDayNightPicture() : AreaLoadFixture(kTileSet) {}
    static void SetUpTestSuite()
    {
        s_body = qdv::test::ServerAreaBody(2, 2, kTileSet, [](CQDSArea& r_area) {
            r_area.m_nSunFogColor = kSunFog;
            r_area.m_nMoonFogColor = kMoonFog;
            r_area.m_bDayNightCycle = 1;
            r_area.m_bIsNight = 0;
        });
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        SetLumHostKind(LumHostKind::kClient);
        ASSERT_TRUE(m_install.WriteFile("gidy_sun.mdl",
                                        "newmodel gidy_sun\nbeginmodelgeom gidy_sun\nnode dummy "
                                        "gidy_sun\n parent NULL\nendnode\nendmodelgeom gidy_sun\n"
                                        "donemodel gidy_sun\n"));
        for (int i = 0; i < qdv::test::kGeneratedTileCount; ++i) {
            const std::string l_sModel = qdv::test::GeneratedTileModel(kTileSet, i);
            ASSERT_TRUE(m_install.WriteFile(l_sModel + ".mdl", WhiteTileModel(l_sModel)));
        }
    }
    void TearDown() override
    {
        m_camera.SetScene(nullptr);
        Area().UnloadArea();
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        SetLumHostKind(LumHostKind::kEditor);
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
    }
    // Pixels whose colour lies more than the tolerance from the packed colour, over the picture.
    int CountWrongPixels(uint32_t a_nPacked)
    {
        Scene* l_pScene = Area().GetLoadedScene();
        EXPECT_NE(l_pScene, nullptr);
        l_pScene->SetFogRange(0.1f, 1.0f);
        m_camera.SetScene(l_pScene);
        m_camera.SetFieldOfView(90.0f);
        m_camera.SetNearFar(0.5f, 100.0f);
        m_camera.SetViewport(0, 0, kSize, kSize);
        m_camera.SetPosition(10.0f, 10.0f, 10.0f);
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClearDepth(1.0);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_camera.Render();
        r_gl.glFinish();
        std::vector<uint8_t> l_pixels(static_cast<size_t>(kSize * kSize * 4));
        r_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        r_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        int l_nWrong = 0;
        for (size_t i = 0; i < l_pixels.size(); i += 4) {
            for (size_t c = 0; c < 3; ++c) {
                const int l_nWanted = static_cast<int>((a_nPacked >> (8 * c)) & 0xffu);
                if (std::abs(static_cast<int>(l_pixels[i + c]) - l_nWanted) > 3) {
                    ++l_nWrong;
                    break;
                }
            }
        }
        return l_nWrong;
    }

    static std::vector<uint8_t> s_body;
    qdv::test::OffscreenGL m_context{kSize, kSize};
    Camera m_camera{"daynighteye"};
};

std::vector<uint8_t> AreaDayNightPicture::s_body;

TEST_F(AreaDayNightPicture, TheFogIsTheSunsByDayAndTheMoonsByNight)
{
    ASSERT_EQ(Load(s_body), 1);
    EXPECT_EQ(CountWrongPixels(kSunFog), 0) << "day";
    Area().SetNight();
    EXPECT_EQ(CountWrongPixels(kMoonFog), 0) << "night";
    Area().SetDay();
    EXPECT_EQ(CountWrongPixels(kSunFog), 0) << "day again";
}

}  // namespace qdcarea_daynight_offscreen_test
