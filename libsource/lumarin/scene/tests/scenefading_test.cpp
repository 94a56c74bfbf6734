// Geometry fading with an injected frame time: which list each tile mesh goes to under the fade
// modes and the camera's view of its followed object, the side planes handed to the camera, and
// the tile timers (0.1 s of delay, then 0.25 s for a whole fade, restarted on a change of direction).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../../models/tests/gobfixture.h"
#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "platform/os.h"
#include "testsupport/glrecorder.h"
#include "testsupport/stillclock.h"

namespace scenefading_test {

// A tile mesh without geometry, placed by its world box.
std::unique_ptr<PartTriMesh> MakeTileMesh(TileData* a_pTile, int32_t a_nTileFade, const Vector& a_vMin,
                                          const Vector& a_vMax)
{
    auto l_pMesh = std::make_unique<PartTriMesh>(nullptr);
    l_pMesh->m_pTileData = a_pTile;
    l_pMesh->m_nTileFade = a_nTileFade;
    l_pMesh->m_vWorldBoxMin = a_vMin;
    l_pMesh->m_vWorldBoxMax = a_vMax;
    return l_pMesh;
}

bool Holds(const List<PartTriMesh*>* a_pList, const PartTriMesh* a_pMesh)
{
    for (int32_t i = 0; a_pList != nullptr && i < a_pList->Num(); ++i) {
        if ((*a_pList)[i] == a_pMesh) {
            return true;
        }
    }
    return false;
}

bool InListA(const PartTriMesh* a_pMesh) { return Holds(GetStaticMeshBuckets().Find(0), a_pMesh); }
bool InListB(const PartTriMesh* a_pMesh) { return Holds(GetFadingMeshBuckets().Find(0), a_pMesh); }
bool InListC(const PartTriMesh* a_pMesh) { return Holds(&GetPlainTileMeshes(), a_pMesh); }

// A camera at (0, -10, 5) following an object at the origin over one tile: its wall (tilefade 1)
// stands between them at y = -5, its cap (tilefade 2) on top; a neighbour tile shares a cap
// (tilefade 4) with it.
class SceneFadingTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        qdv::os::SetClock(&m_clock);
        ResetEngineClock();
        UpdateEngineClock();
        m_pWall = MakeTileMesh(&m_tile, 1, {-2.0f, -6.0f, 0.0f}, {2.0f, -5.0f, 6.0f});
        m_pFloor = MakeTileMesh(&m_tile, 0, {-5.0f, -10.0f, 0.0f}, {5.0f, 0.0f, 0.1f});
        m_pCap = MakeTileMesh(&m_tile, 2, {-2.0f, -6.0f, 6.0f}, {2.0f, -5.0f, 6.5f});
        m_pSharedCap = MakeTileMesh(&m_neighbour, 4, {2.0f, -6.0f, 6.0f}, {3.0f, -5.0f, 6.5f});
        m_tile.m_parts.Add(m_pWall.get());
        m_tile.m_parts.Add(m_pFloor.get());
        m_tile.m_tileFade2Meshes.Add(m_pCap.get());
        m_tile.m_secondMeshes.Add(m_pSharedCap.get());
        m_meshes.Add(m_pWall.get());
        m_meshes.Add(m_pFloor.get());
        m_camera.SetPosition(0.0f, -10.0f, 5.0f);
        m_camera.Follow(&m_target);
        SetCurrentCamera(&m_camera);
    }
    void TearDown() override
    {
        SetCurrentCamera(nullptr);
        m_camera.Follow(nullptr);
        m_scene.SetFadeMode(1);
        m_scene.ClearRenderLists();
        // The tiles own their tilefade lists, which point at the test's meshes.
        m_tile.m_tileFade2Meshes.SetEmpty();
        m_neighbour.m_tileFade4Meshes.SetEmpty();
        m_pWall.reset();
        m_pFloor.reset();
        m_pCap.reset();
        m_pSharedCap.reset();
        qdv::os::SetClock(nullptr);
        ResetEngineClock();
        GobTest::TearDown();
    }

    // One frame of a_nMilliseconds as the scene runs it: fade planes, the decision for the
    // node's meshes, the tile timers, then the passes that settle the tiles' alpha.
    void Frame(int a_nMilliseconds, const List<Plane>* a_pPlanes = nullptr)
    {
        m_clock.m_nValue += static_cast<int64_t>(a_nMilliseconds) * 1000;
        UpdateEngineClock();
        m_scene.GetVisibleTiles().SetEmpty();
        m_scene.ComputeFadePlanes();
        m_scene.ClearRenderLists();
        m_scene.GetVisibleTiles().Add(&m_tile);
        m_scene.DecideMeshFading(m_meshes, a_pPlanes);
        AdvanceFadingInTiles();
        AdvanceFadingOutTiles();
        qdv::test::GLRecorder l_recorder;
        m_scene.DrawStaticMeshes();
        m_scene.DrawFadingTileMeshes();
    }

    qdv::test::StillClock m_clock;
    Scene m_scene;
    Camera m_camera;
    Gob m_target{"fadetarget"};
    TileData m_tile;
    TileData m_neighbour;
    std::unique_ptr<PartTriMesh> m_pWall;
    std::unique_ptr<PartTriMesh> m_pFloor;
    std::unique_ptr<PartTriMesh> m_pCap;
    std::unique_ptr<PartTriMesh> m_pSharedCap;
    List<PartTriMesh*> m_meshes;
};

TEST_F(SceneFadingTest, TheFadePlaneFacesAwayFromTheCameraThroughTheTargetAndTheSidePlanesGoToTheCamera)
{
    m_scene.ComputeFadePlanes();
    ASSERT_EQ(m_scene.GetFadePlanesState(), 2);
    const Plane& r_plane = m_camera.GetFadePlane();
    EXPECT_FLOAT_EQ(r_plane.n.x, 0.0f);
    EXPECT_FLOAT_EQ(r_plane.n.y, 1.0f);
    EXPECT_FLOAT_EQ(r_plane.n.z, 0.0f);
    EXPECT_FLOAT_EQ(r_plane.d, 0.0f);
    // Both side planes are vertical, each passes beside the camera by the horizontal share of the
    // view direction, and they meet two thirds of the way to the target, the camera inside both.
    const float l_fShare = 10.0f / std::sqrt(125.0f);
    const float* l_apPlanes[2] = {m_camera.GetHostValue(0), m_camera.GetHostValue(1)};
    const Vector l_aBeside[2] = {{-l_fShare, -10.0f, 5.0f}, {l_fShare, -10.0f, 5.0f}};
    const Vector l_vMeet{0.0f, -10.0f + 10.0f * (1.0f - 0.3333f), 5.0f};
    const Vector l_vCamera{0.0f, -10.0f, 5.0f};
    for (int i = 0; i < 2; ++i) {
        const float* l_pPlane = l_apPlanes[i];
        auto l_value = [l_pPlane](const Vector& a_p) {
            return l_pPlane[0] * a_p.x + l_pPlane[1] * a_p.y + l_pPlane[2] * a_p.z + l_pPlane[3];
        };
        EXPECT_FLOAT_EQ(l_pPlane[2], 0.0f) << i;
        EXPECT_NEAR(l_pPlane[0] * l_pPlane[0] + l_pPlane[1] * l_pPlane[1], 1.0f, 1e-5f) << i;
        EXPECT_NEAR(l_value(l_aBeside[i]), 0.0f, 1e-4f) << i;
        EXPECT_NEAR(l_value(l_vMeet), 0.0f, 1e-4f) << i;
        EXPECT_LT(l_value(l_vCamera), 0.0f) << i;
    }
}

TEST(SceneFadePlaneBox, ABoxIsBeyondOnlyWhenAllFourCornersAre)
{
    const Plane l_plane{{0.0f, 1.0f, 0.0f}, 0.0f};
    EXPECT_TRUE(IsBoxBeyondPlaneXY({-1.0f, 0.5f, -100.0f}, {1.0f, 2.0f, 100.0f}, l_plane));
    // Straddling, and touching: not strictly beyond.
    EXPECT_FALSE(IsBoxBeyondPlaneXY({-1.0f, -0.5f, 0.0f}, {1.0f, 2.0f, 1.0f}, l_plane));
    EXPECT_FALSE(IsBoxBeyondPlaneXY({-1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, l_plane));
    // A slanted plane cuts one corner only.
    const Plane l_slanted{{0.70710677f, 0.70710677f, 0.0f}, -0.70710677f};
    EXPECT_FALSE(IsBoxBeyondPlaneXY({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, l_slanted));
    EXPECT_TRUE(IsBoxBeyondPlaneXY({0.6f, 0.6f, 0.0f}, {2.0f, 2.0f, 0.0f}, l_slanted));
}

TEST_F(SceneFadingTest, ModeTwoAndACameraThatFollowsNothingDrawEveryMeshOpaque)
{
    m_tile.m_fUpperAlpha = 0.5f;
    m_tile.m_fPendingUpperAlpha = 0.5f;
    ASSERT_TRUE(m_scene.SetFadeMode(2));
    for (int i = 0; i < 10; ++i) {
        Frame(50);
        EXPECT_TRUE(InListA(m_pWall.get()));
        EXPECT_TRUE(InListA(m_pFloor.get()));
        EXPECT_FALSE(InListB(m_pWall.get()));
    }
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, 0.5f);
    ASSERT_TRUE(m_scene.SetFadeMode(1));
    m_camera.Follow(nullptr);
    Frame(50);
    EXPECT_EQ(m_scene.GetFadePlanesState(), 1);
    EXPECT_TRUE(InListA(m_pWall.get()));
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, 0.5f);
    EXPECT_EQ(GetFadingOutTiles().Num() + GetFadingInTiles().Num(), 0);
}

TEST_F(SceneFadingTest, ASteepCameraSwitchesFadingOffAndKeepsTheAlpha)
{
    Frame(50);
    Frame(50);
    Frame(50);
    const float l_fAlpha = m_tile.m_fUpperAlpha;
    ASSERT_LT(l_fAlpha, 1.0f);
    // Horizontal share of the view direction 0.3: below 0.4.
    m_camera.SetPosition(0.0f, -3.0f, 9.5394f);
    for (int i = 0; i < 5; ++i) {
        Frame(50);
        EXPECT_EQ(m_scene.GetFadePlanesState(), 1);
        EXPECT_TRUE(InListA(m_pWall.get()));
        EXPECT_FALSE(InListB(m_pWall.get()));
    }
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, l_fAlpha);
    // Just above 0.4 the plane is back.
    m_camera.SetPosition(0.0f, -4.2f, 9.0f);
    Frame(50);
    EXPECT_EQ(m_scene.GetFadePlanesState(), 2);
}

TEST_F(SceneFadingTest, AWallInFrontOfTheTargetWaitsATenthThenFadesInAQuarterSecondAndBackTheSameWay)
{
    // 0.1 s of delay: alpha stays 1 and the wall still draws through list B (its tile is fading).
    Frame(50);
    EXPECT_EQ(m_tile.m_nFadeState, TileData::kFadeUndecided);
    EXPECT_TRUE(InListB(m_pWall.get()));
    EXPECT_TRUE(InListA(m_pFloor.get()));
    EXPECT_TRUE(Holds(&GetShadowReceivers(), m_pWall.get()));
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, 1.0f);
    Frame(50);
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, 1.0f);
    // Then frame time / 0.25 a frame: 0.2 for 50 ms.
    Frame(50);
    EXPECT_NEAR(m_tile.m_fUpperAlpha, 0.8f, 1e-5f);
    // Below full alpha the tile's cap and the neighbour's shared cap (its own tile opaque) are
    // drawn plainly.
    Frame(50);
    EXPECT_TRUE(InListC(m_pCap.get()));
    EXPECT_TRUE(InListC(m_pSharedCap.get()));
    EXPECT_FALSE(Holds(&GetShadowReceivers(), m_pSharedCap.get()));
    m_neighbour.m_fUpperAlpha = 0.5f;
    Frame(50);
    EXPECT_FALSE(InListC(m_pSharedCap.get()));
    EXPECT_TRUE(InListB(m_pSharedCap.get()));
    m_neighbour.m_fUpperAlpha = 0.0f;
    Frame(50);
    EXPECT_FALSE(InListC(m_pSharedCap.get()));
    EXPECT_FALSE(InListB(m_pSharedCap.get()));
    // 0.1 + 0.25 s after the start it is gone (to the float steps: exactly 0 a frame later) and
    // no longer drawn.
    Frame(50);
    EXPECT_NEAR(m_tile.m_fUpperAlpha, 0.0f, 1e-5f);
    Frame(50);
    EXPECT_EQ(m_tile.m_fUpperAlpha, 0.0f);
    Frame(50);
    EXPECT_FALSE(InListB(m_pWall.get()));
    EXPECT_FALSE(InListA(m_pWall.get()));

    // The target steps in front of the wall: the wall's box is beyond the plane now.
    m_target.SetPosition(0.0f, -7.0f, 0.0f);
    Frame(50);
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, 0.0f);
    Frame(50);
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, 0.0f);
    Frame(50);
    EXPECT_NEAR(m_tile.m_fUpperAlpha, 0.2f, 1e-5f);
    for (int i = 0; i < 4; ++i) {
        Frame(50);
    }
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, 1.0f);
    // Opaque and not fading: back in list A, the caps out of list C.
    Frame(50);
    EXPECT_TRUE(InListA(m_pWall.get()));
    EXPECT_FALSE(InListC(m_pCap.get()));
}

TEST_F(SceneFadingTest, TurningBackHalfwayWaitsTheDelayAgain)
{
    for (int i = 0; i < 4; ++i) {
        Frame(50);
    }
    const float l_fHalfway = m_tile.m_fUpperAlpha;
    ASSERT_NEAR(l_fHalfway, 0.6f, 1e-5f);
    m_target.SetPosition(0.0f, -7.0f, 0.0f);
    Frame(50);
    Frame(50);
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, l_fHalfway);
    Frame(50);
    EXPECT_NEAR(m_tile.m_fUpperAlpha, l_fHalfway + 0.2f, 1e-5f);
}

TEST_F(SceneFadingTest, ModeFourFadesEveryReachedTileAndSkipsTheCullingOfItsWalls)
{
    ASSERT_TRUE(m_scene.SetFadeMode(4));
    // A view volume that has every mesh outside: x <= -100.
    List<Plane> l_planes;
    l_planes.Add(Plane{{1.0f, 0.0f, 0.0f}, 100.0f});
    // Behind the target as well: mode 4 does not ask the plane.
    m_target.SetPosition(0.0f, -20.0f, 0.0f);
    Frame(50, &l_planes);
    EXPECT_TRUE(InListB(m_pWall.get()));
    EXPECT_FALSE(InListA(m_pFloor.get()));
    EXPECT_EQ(GetFadingOutTiles().Num(), 1);
    for (int i = 0; i < 7; ++i) {
        Frame(50, &l_planes);
    }
    EXPECT_FLOAT_EQ(m_tile.m_fUpperAlpha, 0.0f);
    Frame(50, &l_planes);
    EXPECT_FALSE(InListB(m_pWall.get()));
    EXPECT_EQ(GetFadingOutTiles().Num(), 1);
}

TEST_F(SceneFadingTest, CulledMeshesAreCountedAndTheRejectingPlaneStartsTheNextTest)
{
    List<Plane> l_planes;
    // Keeps everything.
    l_planes.Add(Plane{{-1.0f, 0.0f, 0.0f}, -100.0f});
    // Rejects everything below z = 50.
    l_planes.Add(Plane{{0.0f, 0.0f, -1.0f}, 50.0f});
    MeshCullingStart() = 0;
    GetCullingCounters() = CullingCounters{};
    ASSERT_TRUE(m_scene.SetFadeMode(2));
    Frame(50, &l_planes);
    EXPECT_FALSE(InListA(m_pWall.get()));
    EXPECT_FALSE(InListA(m_pFloor.get()));
    EXPECT_EQ(GetCullingCounters().m_nMeshes, 2);
    EXPECT_EQ(MeshCullingStart(), 1);
}

}  // namespace scenefading_test
