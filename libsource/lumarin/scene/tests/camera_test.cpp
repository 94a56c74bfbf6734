// The camera on a real context of 800 x 600: its view volume after a render, the projection of the
// viewport in use, the conversions between pixels and directions, the pick segment, the entry
// depth, the follow behaviour and its console prefix.
#include "lumarin/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

#include "lumarin/behavior.h"
#include "lumarin/consolefunc.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"
#include "testsupport/offscreengl.h"

namespace camera_test {

// The projection tests take their expected aspect from this pair (800 / 600 = 4:3), and the pixel
// picks take their centre, so a new size also means new pixel numbers there.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr float kPi = 3.14159265358979f;

// Builds a unit quaternion in w, x, y, z order. Dividing by 360 instead of 180 turns degrees
// straight into the half angle in radians: 70 degrees gives 0.611, so w is cos(35 degrees) =
// 0.819. The axis is normalized first, so callers may pass one of any length but zero.
Quaternion AxisAngle(const Vector& a_vAxis, float a_fDegrees)
{
    const float l_fHalf = a_fDegrees * kPi / 360.0f;
    const Vector l_vAxis = NormalizeVector(a_vAxis) * std::sin(l_fHalf);
    return Quaternion{std::cos(l_fHalf), l_vAxis.x, l_vAxis.y, l_vAxis.z};
}

void ExpectNear(const Vector& a_actual, const Vector& a_expected, float a_fTolerance)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, a_fTolerance);
    EXPECT_NEAR(a_actual.y, a_expected.y, a_fTolerance);
    EXPECT_NEAR(a_actual.z, a_expected.z, a_fTolerance);
}

class CameraTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test draws without a usable
    // context. The viewport set here is the one a camera without its own viewport draws into.
    void SetUp() override
    {
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        qdv::gl::GL().glViewport(0, 0, kWidth, kHeight);
        m_camera.SetScene(&m_scene);
    }
    void TearDown() override { m_camera.SetScene(nullptr); }

    // The projection matrix GL holds after a render, and the viewport.
    void ReadProjection(float r_aMatrix[16]) { qdv::gl::GL().glGetFloatv(GL_PROJECTION_MATRIX, r_aMatrix); }

    // The order matters: members are destroyed from last to first, so the camera goes before the
    // scene and the GL context outlives both.
    qdv::test::OffscreenGL m_context{kWidth, kHeight};
    Scene m_scene;
    Camera m_camera{"eye"};
};

// A placement of the camera; the test points lie along its view axis.
struct Placement {
    const char* m_pName;
    Vector m_position;
    Quaternion m_orientation;
};

// Found by argument-dependent lookup, so it has to stay in the namespace of Placement. Without it
// a failure prints the parameter's raw bytes.
void PrintTo(const Placement& a_placement, std::ostream* a_pOut) { *a_pOut << a_placement.m_pName; }

class CameraVolume : public CameraTest, public ::testing::WithParamInterface<Placement> {};

// Plane values are negative inside the volume and positive outside. Plane 0 is the near one and 1
// the far one, and the default far distance has to lie between 50 and 150 for this to hold.
TEST_P(CameraVolume, APointFiftyAheadIsInsideAllSixAndOneFiftyAheadOnlyBeyondTheFar)
{
    m_camera.SetPosition(GetParam().m_position.x, GetParam().m_position.y, GetParam().m_position.z);
    m_camera.SetOrientation(GetParam().m_orientation);
    // The planes do not exist until the first Render builds them, so code that reads them has to
    // ask HasFrustum first.
    EXPECT_EQ(m_camera.HasFrustum(), 0);
    m_camera.Render();
    ASSERT_EQ(m_camera.HasFrustum(), 1);
    const Vector l_vAhead = RotateVectorByQuaternion(GetParam().m_orientation, Vector{0.0f, 0.0f, -1.0f});
    const Vector l_vInside = GetParam().m_position + l_vAhead * 50.0f;
    const Vector l_vBeyond = GetParam().m_position + l_vAhead * 150.0f;
    const Vector l_vBehind = GetParam().m_position - l_vAhead * 1.0f;
    for (int i = 0; i < Camera::kPlaneCount; ++i) {
        const Plane l_plane = m_camera.GetFrustumPlane(i);
        EXPECT_LT(l_plane.Value(l_vInside), 0.0f) << i;
        if (i == 1) {
            EXPECT_GT(l_plane.Value(l_vBeyond), 0.0f);
        } else {
            EXPECT_LT(l_plane.Value(l_vBeyond), 0.0f) << i;
        }
    }
    EXPECT_GT(m_camera.GetFrustumPlane(0).Value(l_vBehind), 0.0f);
    EXPECT_FLOAT_EQ(GetLastNearPlane().d, m_camera.GetFrustumPlane(0).d);
    // A point just off to the left leaves through the left plane (2), one above through the top (4).
    const Vector l_vLeft = RotateVectorByQuaternion(GetParam().m_orientation, Vector{-60.0f, 0.0f, -50.0f});
    // At depth 50 the half height is 50 * tan(22.5 degrees) = 20.7 and the half width 27.6, so 30
    // up and 60 to the left are clearly outside. Each point must still be inside the opposite
    // plane, which catches a swapped pair.
    const Vector l_vUp = RotateVectorByQuaternion(GetParam().m_orientation, Vector{0.0f, 30.0f, -50.0f});
    EXPECT_GT(m_camera.GetFrustumPlane(2).Value(GetParam().m_position + l_vLeft), 0.0f);
    EXPECT_LT(m_camera.GetFrustumPlane(3).Value(GetParam().m_position + l_vLeft), 0.0f);
    EXPECT_GT(m_camera.GetFrustumPlane(4).Value(GetParam().m_position + l_vUp), 0.0f);
    EXPECT_LT(m_camera.GetFrustumPlane(5).Value(GetParam().m_position + l_vUp), 0.0f);
    // Render leaves no current camera behind once it has returned.
    EXPECT_EQ(GetCurrentCamera(), nullptr);
}

// At the origin with no turn, planes that ignored the camera's position or orientation would still
// pass. The second placement has both, about an axis that is not a main one.
INSTANTIATE_TEST_SUITE_P(
    Placements, CameraVolume,
    ::testing::Values(Placement{"AtTheOrigin", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
                      Placement{"MovedAndTurned", {10.0f, -4.0f, 3.0f}, AxisAngle(Vector{1.0f, 2.0f, 0.5f}, 70.0f)}),
    [](const ::testing::TestParamInfo<Placement>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CameraTest, AZeroViewportDrawsIntoTheWindowAndAnOwnOneIsUsedAndRestored)
{
    float l_aMatrix[16];
    m_camera.Render();
    ReadProjection(l_aMatrix);
    // GL stores the matrix by columns, so element 5 is the vertical scale and element 0 the
    // horizontal one. With 45 degrees the focal value is 2.414, and the window's 4:3 shape turns
    // it into 1.811 for element 0.
    const float l_fFocal = 1.0f / std::tan(22.5f * kPi / 180.0f);
    EXPECT_NEAR(l_aMatrix[5], l_fFocal, 1e-4f);
    EXPECT_NEAR(l_aMatrix[0], l_fFocal * kHeight / kWidth, 1e-4f);

    m_camera.SetViewport(10, 20, 400, 100);
    m_camera.Render();
    ReadProjection(l_aMatrix);
    // The camera's own viewport is 400 x 100, so the aspect is 4 and the scale 2.414 / 4 = 0.604.
    EXPECT_NEAR(l_aMatrix[0], l_fFocal / 4.0f, 1e-4f);
    GLint l_aViewport[4];
    qdv::gl::GL().glGetIntegerv(GL_VIEWPORT, l_aViewport);
    // Render must put the window's viewport back, or whatever draws next would land in the
    // camera's 400 x 100 area.
    EXPECT_EQ(l_aViewport[2], kWidth);
    EXPECT_EQ(l_aViewport[3], kHeight);

    // A height below 1 is raised to 1, which keeps the aspect from dividing by zero or changing
    // sign.
    m_camera.SetViewport(10, 10, 0, -5);
    EXPECT_EQ(m_camera.GetViewportHeight(), 1);
}

TEST_F(CameraTest, NothingRendersWithoutAScene)
{
    m_camera.SetScene(nullptr);
    m_camera.Render();
    EXPECT_EQ(m_camera.HasFrustum(), 0);
    EXPECT_EQ(m_camera.Pick(400, 300, nullptr, nullptr), 0);
}

TEST_F(CameraTest, AnOrthographicViewIsOneHundredthOfTheHeightAndPicksStraightDown)
{
    // A field of view of 0 selects the orthographic projection. Its height comes from the
    // viewport, 600 / 100 = 6 units.
    m_camera.SetFieldOfView(0.0f);
    m_camera.SetNearFar(0.5f, 20.0f);
    m_camera.SetPosition(1.0f, 2.0f, 3.0f);
    m_camera.Render();
    EXPECT_FLOAT_EQ(m_camera.GetOrthographicHeight(), 6.0f);
    EXPECT_FLOAT_EQ(m_camera.GetFrustumPlane(3).d, -(8.0f + 1.0f));
    EXPECT_FLOAT_EQ(m_camera.GetFrustumPlane(5).d, -(6.0f + 2.0f));
    Vector l_vStart;
    Vector l_vEnd;
    ASSERT_TRUE(m_camera.GetPickSegment(0, 0, l_vStart, l_vEnd));
    // 6 units over 600 pixels make a pixel 0.01 wide, so half a pixel is 0.005.
    const float l_fOffset = 0.5f / 600.0f * 6.0f;
    ExpectNear(l_vStart, Vector{1.0f + l_fOffset, 2.0f + l_fOffset, 2.5f}, 1e-6f);
    // The far distance counts from the start of the segment here: it runs from z 2.5 to z -17.5
    // and is 20 long. In perspective both distances count from the eye.
    ExpectNear(l_vEnd, Vector{1.0f + l_fOffset, 2.0f + l_fOffset, 3.0f - 0.5f - 20.0f}, 1e-6f);
    // Rows run from 0 to 599, so kHeight is the first one refused, as -1 is the last column
    // refused on the left.
    EXPECT_FALSE(m_camera.GetPickSegment(-1, 0, l_vStart, l_vEnd));
    EXPECT_FALSE(m_camera.GetPickSegment(0, kHeight, l_vStart, l_vEnd));
    // The point is straight ahead of the eye, yet an orthographic camera answers with the zero
    // vector. Callers can't tell that from a real pixel at 0, 0.
    EXPECT_EQ(m_camera.WorldToScreen(Vector{1.0f, 2.0f, -10.0f}, 0), (Vector{0.0f, 0.0f, 0.0f}));
}

TEST_F(CameraTest, TheForwardPointLandsOnTheViewportCentreAndPixelsTurnBackIntoTheirDirections)
{
    const Quaternion l_turn = AxisAngle(Vector{0.3f, -1.0f, 0.2f}, 40.0f);
    m_camera.SetPosition(5.0f, 6.0f, 7.0f);
    m_camera.SetOrientation(l_turn);
    m_camera.SetViewport(100, 50, 400, 300);
    const Vector l_vForward = Vector{5.0f, 6.0f, 7.0f} + RotateVectorByQuaternion(l_turn, Vector{0.0f, 0.0f, -1.0f});
    // The centre is the viewport's corner plus half its size: 100 + 200 and 50 + 150. No Render
    // has run, so the conversion works from the camera's own settings.
    ExpectNear(m_camera.WorldToScreen(l_vForward, 0), Vector{300.0f, 200.0f, 0.0f}, 1e-3f);
    // Mode 1 divides the pixel by the viewport's size and flips y: 300 / 400 = 0.75 and 1 - 200 /
    // 300 = 0.333. The viewport's corner is not subtracted first.
    ExpectNear(m_camera.WorldToScreen(l_vForward, 1), Vector{0.75f, 1.0f - 200.0f / 300.0f, 0.0f}, 1e-5f);

    // The second point lies at x / depth = 0.75, past the viewport's half width of 0.552, so this
    // also shows that neither conversion clamps to the viewport.
    for (const Vector& r_local : {Vector{1.0f, 2.0f, -10.0f}, Vector{-3.0f, -1.0f, -4.0f}}) {
        const Vector l_vPoint = Vector{5.0f, 6.0f, 7.0f} + RotateVectorByQuaternion(l_turn, r_local);
        const Vector l_vPixel = m_camera.WorldToScreen(l_vPoint, 0);
        const Vector l_vDirection = m_camera.ScreenToDirection(static_cast<int32_t>(std::lround(l_vPixel.x)),
                                                               static_cast<int32_t>(std::lround(l_vPixel.y)));
        // A pixel holds the direction to within half a pixel's angle.
        EXPECT_GT(DotProduct(l_vDirection, NormalizeVector(l_vPoint - Vector{5.0f, 6.0f, 7.0f})), 0.99999f);
    }
    // The centre pixel's direction is the view axis, and a point in the eye's own plane has none.
    ExpectNear(m_camera.ScreenToDirection(300, 200), RotateVectorByQuaternion(l_turn, Vector{0.0f, 0.0f, -1.0f}),
               1e-5f);
    // With the identity turn the eye looks down -z, so a point at the eye's own z has depth 0 and
    // could not be divided by it.
    m_camera.SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(m_camera.WorldToScreen(Vector{6.0f, 6.0f, 7.0f}, 0), (Vector{0.0f, 0.0f, 0.0f}));
}

TEST_F(CameraTest, APerspectivePickRunsFromTheNearToTheFarDistance)
{
    // The eye is at z 2, so the segment runs from 2 - 1 = 1 to 2 - 50 = -48. The centre pixel
    // gives the view axis itself, without the half pixel of the orthographic pick.
    m_camera.SetPosition(0.0f, 0.0f, 2.0f);
    m_camera.SetNearFar(1.0f, 50.0f);
    Vector l_vStart;
    Vector l_vEnd;
    ASSERT_TRUE(m_camera.GetPickSegment(400, 300, l_vStart, l_vEnd));
    ExpectNear(l_vStart, Vector{0.0f, 0.0f, 1.0f}, 1e-5f);
    ExpectNear(l_vEnd, Vector{0.0f, 0.0f, -48.0f}, 1e-4f);
}

TEST_F(CameraTest, TheEntryDepthIsWhereALineFirstMeetsASideOfTheVolume)
{
    m_camera.Render();
    Vector l_vPoint;
    int l_nFound = 0;
    const float l_fDepth = m_camera.GetEntryDepth(Vector{-100.0f, 0.0f, -10.0f}, Vector{100.0f, 0.0f, -10.0f},
                                                  l_vPoint, l_nFound);
    // The line crosses the left plane at x = -5.52. The answer is the depth along the view axis,
    // 10, and not the distance from the eye, which would be 11.4.
    EXPECT_EQ(l_nFound, 1);
    EXPECT_NEAR(l_fDepth, 10.0f, 1e-4f);
    const float l_fHalfWidth = std::tan(22.5f * kPi / 180.0f) * kWidth / kHeight * 10.0f;
    ExpectNear(l_vPoint, Vector{-l_fHalfWidth, 0.0f, -10.0f}, 1e-3f);

    // Behind the eye the line meets no side face inside the volume.
    EXPECT_FLOAT_EQ(m_camera.GetEntryDepth(Vector{-100.0f, 0.0f, 10.0f}, Vector{100.0f, 0.0f, 10.0f}, l_vPoint,
                                           l_nFound),
                    100.0f);
    // The flag was 1 from the first call, so a miss has to write 0. The 100 returned with it could
    // pass for a depth, which is why a caller must look at the flag.
    EXPECT_EQ(l_nFound, 0);
}

TEST(CameraConsole, ADyingCameraWithdrawsItsOwnPrefixOnly)
{
    // The entries made below point at these integers, so they are declared before the cameras and
    // outlive them.
    int l_nShort = 0;
    int l_nLong = 0;
    auto l_pShort = std::make_unique<Camera>("cam1");
    Camera l_long("cam10");
    new ConsoleFunc("cam1.zoom", &l_nShort);
    new ConsoleFunc("cam10.zoom", &l_nLong);
    // The prefix removed has to include the dot: "cam1" alone would also match "cam10.zoom".
    l_pShort.reset();
    EXPECT_EQ(FindConsoleFunc("cam1.zoom"), nullptr);
    EXPECT_NE(FindConsoleFunc("cam10.zoom"), nullptr);
    RemoveConsoleFuncs("cam10.");
}

TEST(CameraFollow, TheCameraSpringsTowardsItsTargetAndLetsGoWhenItDies)
{
    Camera l_camera("follower");
    auto l_pTarget = std::make_unique<Gob>("followed");
    l_pTarget->SetPosition(10.0f, 0.0f, 0.0f);
    // Without a follow behaviour the getters answer 0. Attaching one brings in its defaults,
    // distance 8 and pitch 45.
    EXPECT_EQ(l_camera.GetFollowDistance(), 0.0f);
    l_camera.Follow(l_pTarget.get());
    ASSERT_NE(l_camera.GetAttachBehavior(CLumBehavior::kTypeCameraFollow), nullptr);
    EXPECT_EQ(l_camera.GetFollowDistance(), 8.0f);
    EXPECT_EQ(l_camera.GetFollowPitch(), 45.0f);
    CLumBehaviorCameraFollow* l_pFollow = l_camera.GetAttachBehavior(-1)->AsCameraFollow();
    ASSERT_NE(l_pFollow, nullptr);

    // Time 0 moves nothing.
    l_pTarget->SetPosition(20.0f, 0.0f, -1.0f);
    const Quaternion l_before = l_camera.GetOrientation();
    l_camera.Update(0.0f);
    EXPECT_EQ(l_pFollow->m_vFocus, (Vector{10.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l_camera.GetOrientation().w, l_before.w);

    // One second at spring 1 goes halfway to the target point (its position plus the offset).
    EXPECT_EQ(l_camera.SendToAttachBehavior("speed 2"), 1);
    // The focus moves from x 10 to 15, half of the way to 20. Its z stays 0 although the target is
    // at -1, because the offset makes up the difference.
    l_camera.Update(1.0f);
    ExpectNear(l_pFollow->m_vFocus, Vector{15.0f, 0.0f, 0.0f}, 1e-5f);
    EXPECT_FLOAT_EQ(l_camera.GetFollowDistance(), 4.0f);
    // The camera looks down its own -z, so standing 4 units along its turned +z from the focus
    // keeps the focus in the middle of the view.
    const Vector l_vBack = RotateVectorByQuaternion(l_camera.GetOrientation(), Vector{0.0f, 0.0f, 1.0f});
    ExpectNear(l_camera.GetPosition(), l_pFollow->m_vFocus + l_vBack * 4.0f, 1e-4f);
    // The distance went from 8 to 4 in the first second and stays there in the next, so 4 is where
    // it settles and not one step of repeated halving.
    l_camera.Update(1.0f);
    EXPECT_FLOAT_EQ(l_camera.GetFollowDistance(), 4.0f);

    // Command names match in either case but must match whole: "turnabout" answers 0 even though
    // it starts with "turn". The yaw limit then cuts the turn of 200 to 90.
    EXPECT_EQ(l_camera.SendToAttachBehavior("CLAMPYAW 1"), 1);
    EXPECT_EQ(l_camera.SendToAttachBehavior("maxyaw 90"), 1);
    EXPECT_EQ(l_camera.SendToAttachBehavior("turn 200"), 1);
    EXPECT_EQ(l_camera.SendToAttachBehavior("turnabout 5"), 0);
    l_camera.Update(1.0f);
    EXPECT_FLOAT_EQ(l_camera.GetFollowYaw(), 90.0f);

    // The camera lets go of a dead target by itself, and by the next Update the behaviour is gone.
    // l_pFollow must not be used from here on.
    l_pTarget.reset();
    l_camera.Update(1.0f);
    EXPECT_EQ(l_camera.GetAttachBehavior(-1), nullptr);
    EXPECT_EQ(l_camera.GetFollowYaw(), 0.0f);

    Gob l_other("other");
    l_camera.Follow(&l_other);
    // Following nothing detaches at once, with no Update in between.
    l_camera.Follow(nullptr);
    EXPECT_EQ(l_camera.GetAttachBehavior(-1), nullptr);
}

TEST(CameraObject, ACameraAnswersAsACameraThroughBothInterfaces)
{
    Camera* l_pCamera = NewCamera("lens");
    CLumObject* l_pObject = l_pCamera->GetObject();
    EXPECT_EQ(l_pObject->AsCamera(), l_pCamera);
    EXPECT_EQ(l_pCamera->GetCamera(), l_pCamera);
    EXPECT_EQ(l_pCamera->ReservedQuery(), 0);
    EXPECT_EQ(Gob::FindByName("lens"), l_pCamera);
    // Both pointers name one object, so a position set through one is read through the other. The
    // delete below ends both and takes the name out of the lookup.
    l_pObject->SetPosition(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(l_pCamera->GetPosition(), (Vector{1.0f, 2.0f, 3.0f}));
    delete l_pObject;
    EXPECT_EQ(Gob::FindByName("lens"), nullptr);
}

}  // namespace camera_test
