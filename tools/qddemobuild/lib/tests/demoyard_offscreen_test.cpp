// The demo yard drawn by llvmpipe: the demo installation built into a fresh installation folder,
// the yard laid out from its area file and baked, then rendered through a fixed camera. The
// picture must be the one the baked vertex colours give, drawn by the reference rasterizer from
// the very triangles and colours the scene holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "demoyard.h"
#include "lumarin/engineclock.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/texture.h"
#include "lumarin/tiledata.h"
#include "platform/os.h"
#include "platform/gldispatch.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/imagecompare.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"
#include "testsupport/stillclock.h"
#include "testsupport/tempinstall.h"

namespace qdv::demoyard {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// The materials of the demo tiles' grass and blocks, as this drawing (baked vertex colours, no
// texture) shows them.
const Vector kFloorColour{107.0f / 255.0f, 140.0f / 255.0f, 77.0f / 255.0f};
const Vector kBlockColour{158.0f / 255.0f, 153.0f / 255.0f, 140.0f / 255.0f};

class DemoYardOffscreen : public ::testing::Test {
protected:
    struct Frame {
        qdv::test::RgbaImage m_image;
        float m_aProjection[16] = {};
        float m_aView[16] = {};
    };

    void SetUp() override
    {
        // The build renames the folder it fills, so nothing may hold a file in it yet.
        std::string l_sError;
        ASSERT_TRUE(BuildDemoInto(m_install.Root(), l_sError)) << l_sError;
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        SetLumHostKind(LumHostKind::kClient);
        m_pYard = std::make_unique<DemoYard>();
        ASSERT_TRUE(m_pYard->Open(l_sError)) << l_sError;
        m_camera.SetScene(m_pYard->GetScene());
        m_camera.SetViewport(0, 0, kWidth, kHeight);
        AimAtYard(m_camera);
    }
    void TearDown() override
    {
        if (m_pYard != nullptr && m_pYard->GetScene() != nullptr) {
            m_pYard->GetScene()->ClearRenderLists();
        }
        m_camera.SetScene(nullptr);
        m_pYard.reset();
        ReleaseEmptyTexture();
        // The headlight as a fresh context has it.
        GetLumContextState().m_nHeadlightState = -1;
        SetLumHostKind(LumHostKind::kEditor);
        if (m_context.IsReady()) {
            DisconnectGLBackends();
        }
        ResetGLCapabilities();
        ResetEngineSwitches();
        SetLumErrorLogPath("LM_ERROR.LOG");
        g_pTavBase = nullptr;
    }

    // One frame as a host draws it, read back with row 0 at the bottom; the camera's matrices too.
    Frame Render()
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kWidth, kHeight);
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_CULL_FACE);
        r_gl.glEnable(GL_LIGHTING);
        // Default lighting off, so that the yard shows its static light alone: a fresh context's
        // headlight state lets the static pass switch the headlight on.
        DisableLight0();
        r_gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        r_gl.glClearDepth(1.0);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_camera.Render();
        r_gl.glFinish();
        Frame l_result;
        r_gl.glGetFloatv(GL_PROJECTION_MATRIX, l_result.m_aProjection);
        r_gl.glGetFloatv(GL_MODELVIEW_MATRIX, l_result.m_aView);
        EXPECT_EQ(r_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> l_pixels(static_cast<size_t>(kWidth * kHeight * 4));
        r_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        r_gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_pixels.data());
        l_result.m_image = qdv::test::RgbaImage::FromBytes(kWidth, kHeight, l_pixels.data(), l_pixels.size());
        return l_result;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    qdv::test::OffscreenGL m_context{kWidth, kHeight};
    std::unique_ptr<DemoYard> m_pYard;
    Camera m_camera{"yardeye"};
};

// Column-major 4 x 4 times (x, y, z, 1).
void ToClip(const float a_aProjection[16], const float a_aView[16], const Vector& a_v, float r_aClip[4])
{
    float l_aEye[4];
    for (int r = 0; r < 4; ++r) {
        l_aEye[r] = a_aView[r] * a_v.x + a_aView[4 + r] * a_v.y + a_aView[8 + r] * a_v.z + a_aView[12 + r];
    }
    for (int r = 0; r < 4; ++r) {
        r_aClip[r] = a_aProjection[r] * l_aEye[0] + a_aProjection[4 + r] * l_aEye[1] +
                     a_aProjection[8 + r] * l_aEye[2] + a_aProjection[12 + r] * l_aEye[3];
    }
}

TEST_F(DemoYardOffscreen, LaidOutFromTheAreaFileTheYardShowsItsBakedColours)
{
    // The area file's grid: the pillar in the middle, the wall tile in the south-east, the path west
    // of it, open ground elsewhere, none of them turned.
    ASSERT_EQ(m_pYard->Columns(), 3);
    ASSERT_EQ(m_pYard->Rows(), 3);
    EXPECT_EQ(m_pYard->Models(), (std::vector<std::string>{"demo_path", "demo_path", "demo_wall", "demo_floor",
                                                           "demo_pillar", "demo_floor", "demo_floor", "demo_floor",
                                                           "demo_floor"}));
    EXPECT_EQ(m_pYard->Orientations(), std::vector<int32_t>(9, 0));
    // Every static mesh lies in the light's reach, so every one was baked.
    EXPECT_EQ(m_pYard->MeshesWithoutColours(), 0);
    ASSERT_FALSE(m_pYard->Triangles().empty());

    const Frame l_frame = Render();

    qdv::test::RefRasterizer l_reference(kWidth, kHeight);
    l_reference.Clear(qdv::test::Rgba{0, 0, 255, 255});
    l_reference.SetDepthTest(true, qdv::test::RefDepthFunc::LessEqual);
    int l_nDrawn = 0;
    for (const YardTriangle& r_triangle : m_pYard->Triangles()) {
        qdv::test::RefVertex l_aVertices[3];
        float l_aWindow[3][2];
        for (int k = 0; k < 3; ++k) {
            ToClip(l_frame.m_aProjection, l_frame.m_aView, r_triangle.m_aPoints[k], l_aVertices[k].m_aPosition);
            for (int c = 0; c < 4; ++c) {
                l_aVertices[k].m_aColour[c] = static_cast<float>(r_triangle.m_aColours[k][c]) / 255.0f;
            }
            const float l_fW = l_aVertices[k].m_aPosition[3];
            l_aWindow[k][0] = l_aVertices[k].m_aPosition[0] / l_fW;
            l_aWindow[k][1] = l_aVertices[k].m_aPosition[1] / l_fW;
        }
        // Back faces are culled, as the scene draws with culling on.
        const float l_fArea = (l_aWindow[1][0] - l_aWindow[0][0]) * (l_aWindow[2][1] - l_aWindow[0][1]) -
                              (l_aWindow[2][0] - l_aWindow[0][0]) * (l_aWindow[1][1] - l_aWindow[0][1]);
        if (l_fArea <= 0.0f) {
            continue;
        }
        ASSERT_TRUE(l_reference.DrawTriangle(l_aVertices[0], l_aVertices[1], l_aVertices[2]));
        ++l_nDrawn;
    }
    ASSERT_GT(l_nDrawn, 0);

    qdv::test::ImageCompareOptions l_options;
    l_options.m_nTolerance = 3;
    l_options.m_pForgiven = &l_reference.EdgeMask();
    const qdv::test::ImageCompareResult l_compare = CompareImages(l_reference.Image(), l_frame.m_image, l_options);
    EXPECT_TRUE(l_compare.m_bMatch) << l_compare.m_sMessage;

    // By region, against the light's formula: where a vertex of the baked meshes lies (the middle
    // of the pillar's top straight under the light, floor corners of the open tiles) and in the
    // middle of a wall top, where the colours around change too little to matter.
    struct Spot {
        Vector m_at;
        Vector m_material;
        const char* m_pWhat;
    };
    const Vector l_light{15.0f, 15.0f, DemoYard::kLightHeight};
    for (const Spot& r_spot : {Spot{{15.0f, 15.0f, 3.0f}, kBlockColour, "pillar top"},
                               Spot{{10.0f, 10.0f, 0.0f}, kFloorColour, "floor south-west of the pillar"},
                               Spot{{20.0f, 20.0f, 0.0f}, kFloorColour, "floor north-east of the pillar"},
                               Spot{{5.0f, 8.0f, 0.0f}, kFloorColour, "grass north of the path in the south-west"},
                               Spot{{25.5f, 2.5f, 3.0f}, kBlockColour, "wall top in the south-east tile"}}) {
        SCOPED_TRACE(r_spot.m_pWhat);
        float l_aClip[4];
        ToClip(l_frame.m_aProjection, l_frame.m_aView, r_spot.m_at, l_aClip);
        ASSERT_GT(l_aClip[3], 0.0f);
        const int l_nX = static_cast<int>((l_aClip[0] / l_aClip[3] + 1.0f) * 0.5f * kWidth);
        const int l_nY = static_cast<int>((l_aClip[1] / l_aClip[3] + 1.0f) * 0.5f * kHeight);
        ASSERT_TRUE(l_frame.m_image.Contains(l_nX, l_nY));
        const Vector l_toLight = l_light - r_spot.m_at;
        const float l_fDistance =
            std::sqrt(l_toLight.x * l_toLight.x + l_toLight.y * l_toLight.y + l_toLight.z * l_toLight.z);
        // Every spot faces up.
        const float l_fLit = (1.0f - l_fDistance / DemoYard::kLightRadius) * (l_toLight.z / l_fDistance);
        const qdv::test::Rgba l_pixel = l_frame.m_image.Get(l_nX, l_nY);
        EXPECT_NEAR(l_pixel.m_nR, l_fLit * r_spot.m_material.x * 255.0f, 4.0f);
        EXPECT_NEAR(l_pixel.m_nG, l_fLit * r_spot.m_material.y * 255.0f, 4.0f);
        EXPECT_NEAR(l_pixel.m_nB, l_fLit * r_spot.m_material.z * 255.0f, 4.0f);
    }
}

// The ten rows of a tile grid of the demo sources, the first row the tile's north edge.
std::vector<std::string> GridRows(const std::string& a_sModel)
{
    std::ifstream l_in(std::string(QDV_SOURCE_DIR) + "/data/demo/tileset/" + a_sModel + ".tile");
    std::vector<std::string> l_rows;
    for (std::string l_sLine; std::getline(l_in, l_sLine);) {
        // Rows are ten cells; other lines starting with '#' are comments.
        if (l_sLine.size() >= 10 && l_sLine.substr(0, 10).find_first_not_of(".:_#") == std::string::npos) {
            l_rows.push_back(l_sLine.substr(0, 10));
        }
    }
    return l_rows;
}

// The scene's hit check straight down through the centre of every cell of every tile meets a
// block top exactly over the cells its grid walls, and the floor everywhere else.
TEST_F(DemoYardOffscreen, TheBlocksStandOnTheWallCellsOfEachTilesGrid)
{
    int l_nWalls = 0;
    for (int32_t l_nTile = 0; l_nTile < m_pYard->Columns() * m_pYard->Rows(); ++l_nTile) {
        const std::vector<std::string> l_rows = GridRows(m_pYard->Models()[static_cast<size_t>(l_nTile)]);
        ASSERT_EQ(l_rows.size(), 10u);
        ASSERT_EQ(m_pYard->Orientations()[static_cast<size_t>(l_nTile)], 0);
        const float l_fLeft = 10.0f * static_cast<float>(l_nTile % m_pYard->Columns());
        const float l_fBottom = 10.0f * static_cast<float>(l_nTile / m_pYard->Columns());
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                const bool l_bWall = l_rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#';
                l_nWalls += l_bWall ? 1 : 0;
                const float l_fX = l_fLeft + static_cast<float>(c) + 0.5f;
                const float l_fY = l_fBottom + 9.5f - static_cast<float>(r);
                CHitInfo l_request(1, kHitSurfacesButTriggers, 0);
                Vector l_point{-99.0f, -99.0f, -99.0f};
                m_pYard->GetScene()->HitCheck(Vector{l_fX, l_fY, 10.0f}, Vector{l_fX, l_fY, -1.0f}, &l_point,
                                              &l_request);
                EXPECT_NEAR(l_point.z, l_bWall ? 3.0f : 0.0f, 1e-4f) << "at " << l_fX << ", " << l_fY;
            }
        }
    }
    // The pillar's four cells and the wall's eight.
    EXPECT_EQ(l_nWalls, 12);
}

// The border ring's blocks (tilefade 1) standing between a following camera and the player fade
// out, as the engine fades a tile's walls: the picture's middle shows the yard's ground through
// them once they have gone, and the blocks come back once the player stands in front of them.
TEST_F(DemoYardOffscreen, TheBorderBlocksBetweenTheCameraAndThePlayerFadeOut)
{
    qdv::test::StillClock l_clock;
    qdv::os::SetClock(&l_clock);
    ResetEngineClock();
    UpdateEngineClock();
    // The yard's south-middle tile and the border tile south of it, as the client places the ring.
    Scene l_scene("borderfade");
    l_scene.BuildPartition(3, 3, 1, 1, 10.0f);
    l_scene.AddTile("demo_floor", Vector{15.0f, 5.0f, 0.0f}, 0, nullptr, nullptr);
    l_scene.AddTile("demo_edge", Vector{15.0f, -5.0f, 0.0f}, 0, nullptr, nullptr);
    TileData* l_pBorder = l_scene.TileAt(Vector{15.0f, -5.0f, 0.0f});
    ASSERT_NE(l_pBorder, nullptr);
    PartLight* l_pLight = new PartLight(nullptr, nullptr);
    l_pLight->m_position = Vector{15.0f, 0.0f, 8.0f};
    l_pLight->UpdateWorldPosition();
    l_pLight->m_fRadius = 40.0f;
    l_pLight->m_colour = Vector{1.0f, 1.0f, 1.0f};
    l_pLight->m_nIsDynamic = 0;
    ASSERT_EQ(l_scene.PlacePart(l_pLight, nullptr), 1);
    l_scene.ComputeStaticLighting();
    // The player stands just inside the yard; the camera behind it, beyond the ring, below the
    // blocks' tops, looks north and a little down at it.
    Gob l_player("borderfadeplayer");
    l_player.SetPosition(15.0f, 3.0f, 0.0f);
    Camera l_camera("borderfadeeye");
    l_camera.SetScene(&l_scene);
    l_camera.SetViewport(0, 0, kWidth, kHeight);
    l_camera.SetFieldOfView(60.0f);
    l_camera.SetNearFar(0.5f, 120.0f);
    l_camera.SetPosition(15.0f, -14.0f, 2.0f);
    const float l_fHalf = 84.0f * 3.14159265358979f / 360.0f;
    l_camera.SetOrientation(Quaternion{std::cos(l_fHalf), std::sin(l_fHalf), 0.0f, 0.0f});
    l_camera.Follow(&l_player);
    const auto l_frame = [&](int32_t a_nMilliseconds) {
        l_clock.m_nValue += int64_t{a_nMilliseconds} * 1000;
        UpdateEngineClock();
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kWidth, kHeight);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_CULL_FACE);
        r_gl.glEnable(GL_LIGHTING);
        DisableLight0();
        r_gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        l_camera.Render();
        r_gl.glFinish();
        uint8_t l_aMiddle[4] = {};
        r_gl.glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_aMiddle);
        return qdv::test::Rgba{l_aMiddle[0], l_aMiddle[1], l_aMiddle[2], l_aMiddle[3]};
    };
    const qdv::test::Rgba l_blocked = l_frame(50);
    EXPECT_FLOAT_EQ(l_pBorder->m_fUpperAlpha, 1.0f);
    // A tenth of a second of delay, then a quarter second to nothing.
    for (int i = 0; i < 10; ++i) {
        l_frame(50);
    }
    EXPECT_FLOAT_EQ(l_pBorder->m_fUpperAlpha, 0.0f);
    const qdv::test::Rgba l_through = l_frame(50);
    // The blocks' grey stone gave way to the green ground behind them.
    EXPECT_GT(l_through.m_nG, l_through.m_nR) << "the middle still shows the blocks";
    EXPECT_FALSE(l_blocked.m_nG > l_blocked.m_nR) << "the middle showed the ground through the blocks at once";
    // The player steps out in front of the ring, towards the camera: the blocks behind it return.
    l_player.SetPosition(15.0f, -12.0f, 0.0f);
    for (int i = 0; i < 10; ++i) {
        l_frame(50);
    }
    EXPECT_FLOAT_EQ(l_pBorder->m_fUpperAlpha, 1.0f);
    l_camera.Follow(nullptr);
    l_camera.SetScene(nullptr);
    l_scene.ClearRenderLists();
    qdv::os::SetClock(nullptr);
    ResetEngineClock();
}

}  // namespace
}  // namespace qdv::demoyard
