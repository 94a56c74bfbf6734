// Camera collision and placement against generated geometry in the area's scene: square slabs (one
// sided, as every face of the engine) hung between the camera and the player, behind the camera,
// or around a new target. The player stands at the origin facing +y with its eye 1 unit up; the
// free camera looks at it from 20 units at pitch 50, so the camera stands behind (-y) and above.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "camerafixture.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "math3d/quaternion.h"
#include "testsupport/modelwriter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace {

const float kCos50 = std::cos(50.0f / 57.29578f);

class CameraCollisionTest : public CameraFixture {
protected:
    CameraCollisionTest()
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        // The eye height of the free camera (1.5 - 0.5) matches the followed point's.
        m_pPlayer = MakePlayer(Vector{0.0f, 0.0f, 0.0f}, Vector{0.0f, 1.0f, 0.0f}, 1.5f);
        Frame(0.1f);
    }
    ~CameraCollisionTest() override
    {
        for (Gob* l_pSlab : m_slabs) {
            l_pSlab->SetScene(nullptr);
            delete l_pSlab;
        }
        m_objects.clear();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        // Each slab's model went with the slab's last reference to it.
        SetLumErrorLogPath("LM_ERROR.LOG");
    }

    // A square slab from (x, y) over the size at height z, its face up or down.
    Gob* Slab(float a_fX, float a_fY, float a_fSize, float a_fZ, bool a_bFacingDown)
    {
        // The generated quad (0..1 square at height 1, facing up) stretched to the size.
        const std::string l_sName = "slab" + std::to_string(m_models.size());
        Model* l_pModel = testsupport::MakeQuadModel(l_sName.c_str());
        MdlNodeTriMesh* l_pQuad = l_pModel->m_pRoot->m_children[0]->AsTriMesh();
        for (int i = 0; i < l_pQuad->m_pPostProcess->m_verts.Num(); ++i) {
            l_pQuad->m_pPostProcess->m_verts[i].x *= a_fSize;
            l_pQuad->m_pPostProcess->m_verts[i].y *= a_fSize;
        }
        testsupport::FinishModelReading(l_pModel);
        m_models.push_back(l_pModel);
        Gob* l_pSlab = NewGob(l_sName.c_str(), "slab", nullptr);
        EXPECT_NE(l_pSlab, nullptr);
        if (l_pSlab == nullptr) {
            return nullptr;
        }
        if (a_bFacingDown) {
            // Half a turn about x: the quad's y runs backwards and its height below the origin.
            l_pSlab->SetOrientation(Quaternion{0.0f, 1.0f, 0.0f, 0.0f});
            l_pSlab->SetPosition(a_fX, a_fY + a_fSize, a_fZ + 1.0f);
        } else {
            l_pSlab->SetPosition(a_fX, a_fY, a_fZ - 1.0f);
        }
        l_pSlab->SetScene(&AreaScene());
        m_slabs.push_back(l_pSlab);
        return l_pSlab;
    }
    // The distance from the eye at which the camera's line of sight reaches the height.
    static float AlongSight(float a_fHeight) { return (a_fHeight - 1.0f) / kCos50; }
    void MovePlayer(const Vector& a_vTo)
    {
        m_pPlayer->m_vPosition = a_vTo;
        m_pPlayer->GetAnimBase()->m_pModel->SetPosition(a_vTo.x, a_vTo.y, a_vTo.z);
    }
    // One frame up to the collision, answering its zoom rate (the rest of Frame follows).
    float Collide(float a_fZoom, float a_fSeconds = 0.1f)
    {
        Module().UpdateCameraShake(a_fSeconds);
        Module().UpdateCamera(a_fSeconds);
        const float l_fZoom = Module().ApplyCameraCollision(a_fSeconds, a_fZoom);
        if (std::fabs(l_fZoom) > 0.0001f) {
            Module().AddCameraZoomRate(l_fZoom);
        }
        Module().m_nCameraMoved = 0;
        EngineCamera().Update(a_fSeconds);
        return l_fZoom;
    }
    float Remembered() const { return CQDCModule::s_standardCollision.m_fRememberedDistance; }

    TempInstall m_install;
    std::vector<Model*> m_models;
    CQDCCreature* m_pPlayer = nullptr;
    std::vector<Gob*> m_slabs;
};

TEST_F(CameraCollisionTest, TheSlabsAreSolidFromTheirFrontOnly)
{
    Slab(-10.0f, -20.0f, 20.0f, 6.0f, true);
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    Vector l_vPoint{0.0f, 0.0f, 0.0f};
    EXPECT_NE(AreaScene().HitCheck(Vector{0.0f, -5.0f, 1.0f}, Vector{0.0f, -5.0f, 10.0f}, &l_vPoint, &l_hit), 0);
    EXPECT_NEAR(l_vPoint.z, 6.0f, 1e-4f);
    CHitInfo l_back(0, kHitSurfacesButTriggers, 0);
    EXPECT_EQ(AreaScene().HitCheck(Vector{0.0f, -5.0f, 10.0f}, Vector{0.0f, -5.0f, 1.0f}, &l_vPoint, &l_back), 0);
}

TEST_F(CameraCollisionTest, AWallInTheWayPullsTheCameraInAndWalkingOutEasesItBack)
{
    Slab(-10.0f, -20.0f, 20.0f, 6.0f, true);
    EXPECT_FLOAT_EQ(Collide(2.0f), 0.0f) << "the zoom is cancelled";
    EXPECT_NEAR(Follow().m_fDist, AlongSight(6.0f) - 0.001f, 2e-4f) << "just in front of the wall";
    EXPECT_FLOAT_EQ(Remembered(), 20.0f);
    EXPECT_FLOAT_EQ(Follow().m_fClampDist, 1.0f);

    MovePlayer(Vector{0.0f, 40.0f, 0.0f});
    float l_fBefore = Follow().m_fDist;
    Collide(0.0f);
    EXPECT_NEAR(Follow().m_fDist, l_fBefore + (20.0f - l_fBefore) * 0.1f * 3.5f, 1e-4f);
    for (int i = 0; i < 100 && Remembered() != 0.0f; ++i) {
        l_fBefore = Follow().m_fDist;
        Collide(0.0f);
        EXPECT_GT(Follow().m_fDist, l_fBefore);
    }
    EXPECT_FLOAT_EQ(Remembered(), 0.0f);
    EXPECT_EQ(Follow().m_fDist, 20.0f) << "the last step lands exactly";
}

TEST_F(CameraCollisionTest, ZoomingInOnTheWayOutForgetsTheRememberedDistance)
{
    Slab(-10.0f, -20.0f, 20.0f, 6.0f, true);
    Collide(0.0f);
    ASSERT_FLOAT_EQ(Remembered(), 20.0f);
    MovePlayer(Vector{0.0f, 40.0f, 0.0f});
    EXPECT_FLOAT_EQ(Collide(2.0f), 2.0f) << "letting out keeps the zoom";
    EXPECT_FLOAT_EQ(Remembered(), 0.0f);
    const float l_fAfter = Follow().m_fDist;
    Collide(0.0f);
    Collide(0.0f);
    EXPECT_FLOAT_EQ(Follow().m_fDist, l_fAfter) << "no easing out any more";
}

TEST_F(CameraCollisionTest, AWallCloserThanTheMinimumUnclampsTheDistance)
{
    Follow().m_fClampDist = 0.0f;
    Follow().m_fDist = 4.0f;
    EngineCamera().Update(0.1f);
    Slab(-10.0f, -20.0f, 20.0f, 1.0f + 3.0f * kCos50, true);
    Collide(0.0f);
    EXPECT_FLOAT_EQ(Follow().m_fClampDist, 0.0f);
    EXPECT_NEAR(Follow().m_fDist, 3.0f - 0.001f, 2e-4f) << "below the minimum of 5";
    EXPECT_FLOAT_EQ(Remembered(), 5.0f) << "the remembered 4 is raised to the minimum";
}

TEST_F(CameraCollisionTest, ZoomingOutAgainstAWallBehindTheCameraStopsAtIt)
{
    Follow().m_fDist = 10.0f;
    EngineCamera().Update(0.1f);
    Slab(-10.0f, -20.0f, 20.0f, 1.0f + 15.0f * kCos50, false);
    EXPECT_FLOAT_EQ(Collide(-2.0f), 0.0f);
    EXPECT_NEAR(Follow().m_fDist, 15.0f + 0.001f, 2e-4f);
    EXPECT_FLOAT_EQ(Remembered(), 0.0f);
}

TEST_F(CameraCollisionTest, AtTheLimitsTheZoomTowardThemIsAnsweredZero)
{
    struct {
        float m_fDistance;
        float m_fZoom;
        float m_fAnswer;
    } const kCases[] = {{5.0f, 2.0f, 0.0f}, {5.0f, -2.0f, -2.0f}, {20.0f, -2.0f, 0.0f}, {20.0f, 2.0f, 2.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.m_fDistance);
        SCOPED_TRACE(c.m_fZoom);
        Follow().m_fDist = c.m_fDistance;
        EngineCamera().Update(0.1f);
        EXPECT_FLOAT_EQ(Module().CollideCamera(0.1f, c.m_fZoom), c.m_fAnswer);
    }
}

struct PlacementCase {
    const char* name;
    std::vector<Vector> slabs;  // corners (x, y) and size; all at height 8 facing up
    int placed;
    float yaw;
};
void PrintTo(const PlacementCase& c, std::ostream* a_pOut)
{
    *a_pOut << c.name;
}

class CameraPlacementTest : public CameraCollisionTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(CameraPlacementTest, ANewTargetIsSeenFromTheFirstFreeSide)
{
    const PlacementCase& c = GetParam();
    for (const Vector& r_slab : c.slabs) {
        Slab(r_slab.x, r_slab.y, r_slab.z, 8.0f, false);
    }
    Module().SetCameraTarget(kPlayerId, 1);
    float l_fYaw = 0.0f;
    float l_fPitch = 0.0f;
    EXPECT_EQ(Module().PlaceCameraOnTarget(0.1f, l_fYaw, l_fPitch), c.placed);
    if (c.placed != 0) {
        EXPECT_FLOAT_EQ(l_fYaw, c.yaw);
        EXPECT_FLOAT_EQ(l_fPitch, 50.0f);
    }
    Module().Update(0.1f);
    EXPECT_EQ(Module().m_nCameraPlacement, 0);
    EXPECT_FLOAT_EQ(Follow().m_fYaw, c.yaw);
}

TEST_F(CameraCollisionTest, ACreatureStillTurningIsSeenFromBehindTheFacingItTurnsTo)
{
    // Half way through a turn from +x to +y: the camera goes behind the +y facing (yaw 0).
    m_pPlayer->m_vOrientation = Vector{1.0f, 0.0f, 0.0f};
    m_pPlayer->m_vStationaryFacing = Vector{0.0f, 1.0f, 0.0f};
    Follow().m_fYaw = 45.0f;
    Module().SetCameraTarget(kPlayerId, 1);
    float l_fYaw = 0.0f;
    float l_fPitch = 0.0f;
    EXPECT_EQ(Module().PlaceCameraOnTarget(0.1f, l_fYaw, l_fPitch), 0);
    EXPECT_FLOAT_EQ(Follow().m_fYaw, 0.0f);
}

// The line of sight from the predicted camera crosses height 8 about 8.3 behind the target; the
// front, left and right points cross it as far in their directions.
INSTANTIATE_TEST_SUITE_P(
    Walls, CameraPlacementTest,
    ::testing::Values(PlacementCase{"Free", {}, 0, 0.0f},
                      PlacementCase{"WallBehind", {Vector{-2.0f, -10.0f, 4.0f}}, 1, 180.0f},
                      PlacementCase{"WallsBehindAndInFront", {Vector{-2.0f, -10.0f, 4.0f}, Vector{-2.0f, 6.0f, 4.0f}}, 1,
                                    -90.0f},
                      PlacementCase{"AllButTheLastSide",
                                    {Vector{-2.0f, -10.0f, 4.0f}, Vector{-2.0f, 6.0f, 4.0f}, Vector{6.0f, -2.0f, 4.0f}}, 1,
                                    90.0f},
                      PlacementCase{"Enclosed", {Vector{-20.0f, -20.0f, 40.0f}}, 0, 0.0f}),
    [](const ::testing::TestParamInfo<PlacementCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace qdv::test
