// The camera console commands: the limits "unlockcamera" sets by argument and camera mode, and the
// far clipping and fog end "setfogdistance" moves together.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientapp/qdclientoptions.h"
#include "clientworld/qdccameracommands.h"
#include "clientworldfixture.h"
#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/scene.h"

namespace qdv::test {
namespace {

// Console commands are called with a text argument and judged by the answer they return and by the
// state they leave. That state lies in several places: the client options, the shared camera
// limits, the follow behaviour on the camera, and the near and far distances and fog of camera and
// scene. MakeCamera has to run before a command that is meant to succeed, since without a module
// camera both commands fail. The limits outlive a single test, so the fixture resets them before
// and after.
class CameraCommandsTest : public ClientWorldTest {
protected:
    CameraCommandsTest()
    {
        GetCameraLimits() = CQDCCameraLimits{};
        // The options are a member of the fixture and only lent to the client, so the destructor
        // takes the pointer back before the member goes.
        In().m_pOptions = &m_options;
    }
    ~CameraCommandsTest() override
    {
        In().m_pOptions = nullptr;
        GetCameraLimits() = CQDCCameraLimits{};
    }
    // The module's camera, following a target as the camera control has it; the camera owns its
    // behaviour.
    Camera* MakeCamera()
    {
        EXPECT_EQ(App().GetModule()->CreateCamera(), 1);
        Camera* l_pCamera = App().GetModule()->GetEngineCamera();
        // The follow behaviour starts without a target, as these tests only look at its limits.
        // m_pFollow is a plain view of it and is valid only as long as the camera that owns it.
        m_pFollow = new CLumBehaviorCameraFollow(l_pCamera, nullptr);
        l_pCamera->SetAttachBehavior(m_pFollow);
        return l_pCamera;
    }
    std::string Unlock(const char* a_pArgument)
    {
        // The command takes a writable buffer, which a string literal is not, so it gets a copy
        // that lives until the answer is returned.
        std::string l_sArgument = a_pArgument;
        return UnlockCameraCommand(l_sArgument.data());
    }
    std::string SetFog(const char* a_pArgument)
    {
        std::string l_sArgument = a_pArgument;
        return SetFogDistanceCommand(l_sArgument.data());
    }

    CQDClientOptions m_options;
    CLumBehaviorCameraFollow* m_pFollow = nullptr;
};

// A refused argument is described by an answer of Failure, an unlocked value of 7 and the limits
// of kBefore: everything as the test had set it.
struct UnlockCase {
    std::string name;
    const char* argument;
    uint8_t cameraMode;
    const char* answer;
    int32_t unlocked;
    CQDCCameraLimits limits;
};

void PrintTo(const UnlockCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

class UnlockCameraTest : public CameraCommandsTest, public ::testing::WithParamInterface<UnlockCase> {};

// The starting limits are set apart from every answer, so that an untouched limit shows.
constexpr CQDCCameraLimits kBefore = {3.0f, 40.0f, 7.0f, 15.0f};

TEST_P(UnlockCameraTest, SetsTheLimitsOfTheFollowBehaviourAndTheCameraControl)
{
    MakeCamera();
    m_options.m_nCameraMode = GetParam().cameraMode;
    // Neither 0 nor 1, the two values a command can store, so a 7 afterwards proves that the flag
    // was left alone.
    m_options.m_bUnlockCamera = 7;
    GetCameraLimits() = kBefore;
    // The behaviour keeps its own copy of the limits. It starts with the same values as the shared
    // ones, so a command that updates only one of the two shows below.
    m_pFollow->m_fMinPitch = kBefore.m_fMinPitch;
    m_pFollow->m_fMaxPitch = kBefore.m_fMaxPitch;
    m_pFollow->m_fMinDist = kBefore.m_fMinDistance;
    m_pFollow->m_fMaxDist = kBefore.m_fMaxDistance;

    EXPECT_EQ(Unlock(GetParam().argument), GetParam().answer);
    EXPECT_EQ(m_options.m_bUnlockCamera, GetParam().unlocked);
    const CQDCCameraLimits& r_want = GetParam().limits;
    const CQDCCameraLimits& r_limits = GetCameraLimits();
    EXPECT_EQ(r_limits.m_fMinPitch, r_want.m_fMinPitch);
    EXPECT_EQ(r_limits.m_fMaxPitch, r_want.m_fMaxPitch);
    EXPECT_EQ(r_limits.m_fMinDistance, r_want.m_fMinDistance);
    EXPECT_EQ(r_limits.m_fMaxDistance, r_want.m_fMaxDistance);
    EXPECT_EQ(m_pFollow->m_fMinPitch, r_want.m_fMinPitch);
    EXPECT_EQ(m_pFollow->m_fMaxPitch, r_want.m_fMaxPitch);
    EXPECT_EQ(m_pFollow->m_fMinDist, r_want.m_fMinDistance);
    EXPECT_EQ(m_pFollow->m_fMaxDist, r_want.m_fMaxDistance);
}

// Unlocking widens the pitch to 1 to 89 and the distance to 1 to 25. Locking depends on the camera
// mode: modes 0 and 1 share one set, mode 2 pins the distance at 6 with equal limits, and mode 3
// changes the flag but no limit. Spaces around the number are accepted, while other text behind it
// is not.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UnlockCameraTest,
    ::testing::Values(UnlockCase{"OneUnlocks", "1", 1, "Success", 1, {1.0f, 89.0f, 1.0f, 25.0f}},
                      UnlockCase{"ZeroInModeZeroLocksToTheStart", "0", 0, "Success", 0, {1.0f, 50.0f, 5.0f, 20.0f}},
                      UnlockCase{"ZeroInModeOneLocksToTheStart", " 0 ", 1, "Success", 0, {1.0f, 50.0f, 5.0f, 20.0f}},
                      UnlockCase{"ZeroInTheCloseModeHoldsTheDistance", "0", 2, "Success", 0, {1.0f, 62.0f, 6.0f, 6.0f}},
                      UnlockCase{"ZeroInModeThreeOnlyLocks", "0", 3, "Success", 0, kBefore},
                      UnlockCase{"TwoIsRefused", "2", 1, "Failure", 7, kBefore},
                      UnlockCase{"TextIsRefused", "yes", 1, "Failure", 7, kBefore},
                      UnlockCase{"TrailingTextIsRefused", "1x", 1, "Failure", 7, kBefore},
                      UnlockCase{"NothingIsRefused", "", 1, "Failure", 7, kBefore}),
    [](const ::testing::TestParamInfo<UnlockCase>& r_info) { return r_info.param.name; });

TEST_F(CameraCommandsTest, WithoutAModuleCameraBothCommandsFail)
{
    // No camera has been made here. The two commands word their failure differently, one with a
    // full stop and one without.
    EXPECT_EQ(Unlock("1"), "Failure");
    EXPECT_EQ(SetFog("60"), "Failure.");
    // The flag reads 1 although the command answered Failure.
    EXPECT_EQ(m_options.m_bUnlockCamera, 1);
    delete In().m_pModule;
    // The pointer is cleared along with the delete, so that the commands find no module and not a
    // freed one.
    In().m_pModule = nullptr;
    EXPECT_EQ(Unlock("1"), "Failure");
    EXPECT_EQ(SetFog("60"), "Failure.");
}

TEST_F(CameraCommandsTest, TheFogEndMovesWithTheFarClippingDistance)
{
    Camera* l_pCamera = MakeCamera();
    // The flag is set before the scene is asked for; the test without an area scene leaves it
    // alone.
    Area()->m_bHasScene = 1;
    Scene* l_pScene = Area()->GetMainScene();
    ASSERT_NE(l_pScene, nullptr);
    l_pCamera->SetNearFar(0.5f, 45.0f);
    l_pScene->SetFogRange(10.0f, 40.0f);

    EXPECT_EQ(SetFog("60"), "Success");
    float l_fNear = 0.0f;
    float l_fFar = 0.0f;
    l_pCamera->GetNearFar(l_fNear, l_fFar);
    EXPECT_FLOAT_EQ(l_fNear, 0.5f);
    EXPECT_FLOAT_EQ(l_fFar, 60.0f);
    float l_fStart = 0.0f;
    float l_fEnd = 0.0f;
    l_pScene->GetFogRange(l_fStart, l_fEnd);
    EXPECT_FLOAT_EQ(l_fStart, 10.0f);
    // The far distance went from 45 to 60 and the fog's end from 40 to 55, so the gap of 5 between
    // them is kept. The near distance and the fog's start stay where they were.
    EXPECT_FLOAT_EQ(l_fEnd, 55.0f);
    EXPECT_EQ(App().GetModule()->m_nCameraMoved, 1u);

    // Not a number is the subtle one: every comparison with it is false, so a mere test for zero
    // or less would let it through.
    for (const char* l_pRefused : {"0", "-5", "far", "nan"}) {
        EXPECT_EQ(SetFog(l_pRefused), "Failure.") << l_pRefused;
    }
    l_pCamera->GetNearFar(l_fNear, l_fFar);
    EXPECT_FLOAT_EQ(l_fFar, 60.0f);
}

TEST_F(CameraCommandsTest, WithoutAnAreaSceneTheFogCommandSucceedsAndChangesNothing)
{
    Camera* l_pCamera = MakeCamera();
    EXPECT_EQ(SetFog("60"), "Success");
    float l_fNear = 0.0f;
    float l_fFar = 0.0f;
    l_pCamera->GetNearFar(l_fNear, l_fFar);
    EXPECT_FLOAT_EQ(l_fFar, CQDCModule::kCameraFar);
    // The answer is Success all the same, so only the untouched far distance and this count tell
    // that nothing was moved.
    EXPECT_EQ(App().GetModule()->m_nCameraMoved, 0u);
}

}  // namespace
}  // namespace qdv::test
