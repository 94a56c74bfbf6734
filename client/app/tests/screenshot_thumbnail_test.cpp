// The save-game picture through a real camera: an object named "camera" renders a scene of one
// panel of one colour over the top-left quarter of the view, and the thumbnail holds that view
// shrunk to the size asked for over its grey rows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientscreenshot.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "platform/gldispatch.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/offscreengl.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace screenshot_thumbnail_test {

constexpr int kWidth = 64;
constexpr int kHeight = 32;
constexpr int kThumbnail = 32;
const uint8_t kPanel[3] = {200, 90, 30};

// An uncompressed 24-bit TGA of one colour, 2 x 2.
std::string OneColourTga()
{
    std::string l_bytes(18, '\0');
    l_bytes[2] = 2;
    l_bytes[12] = 2;
    l_bytes[14] = 2;
    l_bytes[16] = 24;
    for (int i = 0; i < 4; ++i) {
        l_bytes += static_cast<char>(kPanel[2]);
        l_bytes += static_cast<char>(kPanel[1]);
        l_bytes += static_cast<char>(kPanel[0]);
    }
    return l_bytes;
}

// A panel from (-20, 0) to (0, 20) in its plane: in front of the camera it covers the top-left
// quarter of the view and more.
std::string PanelModel()
{
    return "newmodel thumbpanel\nbeginmodelgeom thumbpanel\nnode dummy thumbpanel\n parent NULL\nendnode\n"
           "node trimesh body\n parent thumbpanel\n bitmap thumbtex\n"
           " verts 4\n  -20 0 0\n  0 0 0\n  0 20 0\n  -20 20 0\n"
           " tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n"
           " faces 2\n  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\n"
           "endnode\nendmodelgeom thumbpanel\ndonemodel thumbpanel\n";
}

class ThumbnailThroughCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetScreenshotCounters();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        ASSERT_TRUE(m_install.WriteFile("thumbtex.tga", OneColourTga()));
        ASSERT_TRUE(m_install.WriteFile("thumbtex.txi", "mipmap 0\nfilter 0\n"));
        ASSERT_TRUE(m_install.WriteFile("thumbpanel.mdl", PanelModel()));
        m_pScene = std::make_unique<Scene>("thumbscene");
        m_pPanel.reset(NewGob("thumbpanel", nullptr, nullptr));
        ASSERT_NE(m_pPanel, nullptr);
        m_pPanel->SetPosition(0.0f, 0.0f, -5.0f);
        m_pPanel->SetScene(m_pScene.get());
        LoadPendingTextures();
        // The camera at the origin looking down -z, found by its name.
        m_pCamera = std::make_unique<Camera>("camera");
        m_pCamera->SetScene(m_pScene.get());
        m_pCamera->SetFieldOfView(45.0f);
        m_pCamera->SetNearFar(1.0f, 40.0f);
        ASSERT_EQ(Gob::FindByName("camera"), static_cast<Gob*>(m_pCamera.get()));

        // The host's frame state: the meshes show their texture as it is.
        gl::Dispatch& r_gl = gl::GL();
        r_gl.glViewport(0, 0, kWidth, kHeight);
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClearDepth(1.0);
    }
    void TearDown() override
    {
        m_pCamera.reset();
        m_pPanel.reset();
        m_pScene.reset();
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ReleaseEmptyTexture();
        DisconnectGLBackends();
        ResetGLCapabilities();
        ResetEngineSwitches();
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        ResetScreenshotCounters();
    }

    TempInstall m_install;
    CTavBase m_base;
    OffscreenGL m_context{kWidth, kHeight};
    std::unique_ptr<Scene> m_pScene;
    std::unique_ptr<Gob> m_pPanel;
    std::unique_ptr<Camera> m_pCamera;
};

TEST_F(ThumbnailThroughCamera, HoldsTheCamerasViewOfTheSceneOverGreyRows)
{
    SaveScreenshotThumbnail("saved", kThumbnail);
    const std::string l_file = m_install.ReadFile("saved.tga");
    ASSERT_EQ(l_file.size(), 18u + kThumbnail * kThumbnail * 3u);
    EXPECT_EQ(static_cast<uint8_t>(l_file[12]), kThumbnail);
    EXPECT_EQ(static_cast<uint8_t>(l_file[14]), kThumbnail);
    EXPECT_EQ(static_cast<uint8_t>(l_file[16]), 24);
    // The pixel at (x, y) from the top, as red, green, blue.
    auto l_pixel = [&](int a_nX, int a_nY) {
        const size_t l_nAt = 18u + (static_cast<size_t>(kThumbnail - 1 - a_nY) * kThumbnail + a_nX) * 3u;
        return std::vector<int>{static_cast<uint8_t>(l_file[l_nAt + 2]), static_cast<uint8_t>(l_file[l_nAt + 1]),
                                static_cast<uint8_t>(l_file[l_nAt])};
    };
    // A 64 x 32 view makes a 32 x 16 picture: the panel's quarter is its top-left 16 x 8, the
    // clear colour the rest; the columns and rows where they meet are averaged and left out.
    struct Region {
        int m_nX0, m_nY0, m_nX1, m_nY1;
        std::vector<int> m_colour;
    };
    const std::vector<int> l_panel{kPanel[0], kPanel[1], kPanel[2]};
    const std::vector<int> l_clear{0, 0, 0};
    const std::vector<int> l_grey{127, 127, 127};
    const Region l_aRegions[] = {{0, 0, 15, 7, l_panel},  {17, 0, 32, 16, l_clear}, {0, 9, 17, 16, l_clear},
                                 {0, 16, 32, 32, l_grey}};
    for (const Region& r_region : l_aRegions) {
        for (int y = r_region.m_nY0; y < r_region.m_nY1; ++y) {
            for (int x = r_region.m_nX0; x < r_region.m_nX1; ++x) {
                const std::vector<int> l_actual = l_pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_NEAR(l_actual[static_cast<size_t>(c)], r_region.m_colour[static_cast<size_t>(c)], 2)
                        << "pixel " << x << ", " << y << " channel " << c;
                }
            }
        }
    }
}

}  // namespace screenshot_thumbnail_test
}  // namespace qdv::test
