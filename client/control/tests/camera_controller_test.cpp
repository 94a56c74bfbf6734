// The camera controller under an injected frame time: mode entry and limits, turning behind the
// player, the conversation camera, timed transitions, store and restore, bumps and quakes, and the
// fog and far clip the module frame derives from the area.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "camerafixture.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace {

// Adds nothing to the fixture; it exists so that the parameterised turning test further down can
// derive from it.
class CameraControllerTest : public CameraFixture {};

TEST_F(CameraControllerTest, TheFirstFrameEntersTheFreeCameraWithItsDistancePitchAndHeight)
{
    // The followed height is the model's height less 0.5, but not under 1: 2.0 gives 1.5, while
    // 1.2 would give 0.7 and comes out as 1.0.
    struct {
        float m_fModelHeight;
        float m_fFollowHeight;
    } const kCases[] = {{2.0f, 1.5f}, {1.2f, 1.0f}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.m_fModelHeight);
        // The previous case's player has to go first, since MakePlayer registers the next one
        // under the same id and expects that to succeed.
        m_objects.clear();
        // 255 means that no mode has been entered yet. Without the reset the second case would
        // stay in mode 1 and the entry that sets the height would not run again.
        Module().m_nLastCameraMode = 255;
        MakePlayer(Vector{0.0f, 0.0f, 0.0f}, Vector{0.0f, 1.0f, 0.0f}, c.m_fModelHeight);
        Frame(0.1f);
        EXPECT_EQ(Module().m_nLastCameraMode, 1);
        EXPECT_FLOAT_EQ(Follow().m_fDist, 20.0f);
        EXPECT_FLOAT_EQ(Follow().m_fPitch, 50.0f);
        EXPECT_FLOAT_EQ(Follow().m_vOffset.z, c.m_fFollowHeight);
        EXPECT_FLOAT_EQ(Follow().m_fMinDist, 5.0f);
        EXPECT_FLOAT_EQ(Follow().m_fMaxDist, 20.0f);
        EXPECT_FLOAT_EQ(Follow().m_fMaxPitch, 50.0f);
    }
}

TEST_F(CameraControllerTest, TheChaseCameraKeepsTheServersDistanceLockAndOtherwiseJumpsClose)
{
    for (const bool l_bLocked : {true, false}) {
        SCOPED_TRACE(l_bLocked ? "locked" : "free");
        m_objects.clear();
        // A frame in mode 0 comes first so that the change to 2 below is a real mode entry; on the
        // second pass the last mode would otherwise still be 2.
        m_options.m_nCameraMode = 0;
        MakePlayer();
        Frame(0.1f);
        // Equal minimum and maximum distances are what counts as a lock. It is set between the two
        // frames, so the entry into mode 2 is the step that meets it.
        if (l_bLocked) {
            Follow().m_fMinDist = 8.0f;
            Follow().m_fMaxDist = 8.0f;
        }
        m_options.m_nCameraMode = 2;
        Frame(0.1f);
        EXPECT_FLOAT_EQ(Follow().m_fMinDist, l_bLocked ? 8.0f : 6.0f);
        EXPECT_FLOAT_EQ(Follow().m_fMaxDist, l_bLocked ? 8.0f : 6.0f);
        EXPECT_FLOAT_EQ(Follow().m_fDist, l_bLocked ? 8.0f : 6.0f) << "the engine clamps into the lock";
        EXPECT_FLOAT_EQ(Follow().m_fPitch, 62.0f);
        EXPECT_FLOAT_EQ(CQDCModule::s_fSceneViewAngleA, 20.0f);
    }
}

TEST_F(CameraControllerTest, TheUnlockedCameraWidensEveryMode)
{
    m_options.m_bUnlockCamera = 1;
    for (uint8_t l_nMode : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(l_nMode));
        m_objects.clear();
        m_options.m_nCameraMode = l_nMode;
        Module().m_nLastCameraMode = 255;
        MakePlayer();
        Frame(0.1f);
        EXPECT_FLOAT_EQ(Follow().m_fMinDist, 1.0f);
        EXPECT_FLOAT_EQ(Follow().m_fMaxDist, 25.0f);
        EXPECT_FLOAT_EQ(Follow().m_fMinPitch, 1.0f);
        EXPECT_FLOAT_EQ(Follow().m_fMaxPitch, 89.0f);
        // The four limits come in a fixed order: lowest and highest distance, then lowest and
        // highest pitch.
        const float* l_pLimits = CQDCModule::CameraLimits();
        EXPECT_EQ(std::vector<float>(l_pLimits, l_pLimits + 4), (std::vector<float>{1.0f, 25.0f, 1.0f, 89.0f}));
    }
}

// The turn-behind camera at a facing difference: the difference the camera lags after each frame.
struct TurnCase {
    std::string name;
    // In degrees, counterclockwise seen from above: 35 turns the facing from (0, 1) to about
    // (-0.57, 0.82).
    float facingDifference;
    bool turns;
};
void PrintTo(const TurnCase& c, std::ostream* a_pOut)
{
    *a_pOut << c.name;
}

class TurnBehindTest : public CameraControllerTest, public ::testing::WithParamInterface<TurnCase> {
protected:
    // Reads the heading the engine camera really has after its update, not the yaw asked of the
    // follow behaviour. As the camera starts at 0, this is how far it has turned, and the facing
    // difference less this value is what remains.
    float Lag() { return QuaternionHeadingDegrees(EngineCamera().GetOrientation()); }
};

TEST_P(TurnBehindTest, TurnsOnlyPastTheThresholdAndThenUntilBehind)
{
    const TurnCase& c = GetParam();
    m_options.m_nCameraMode = 0;
    CQDCCreature* l_pPlayer = MakePlayer();
    Frame(0.5f);
    ASSERT_NEAR(Lag(), 0.0f, 0.01f);
    // The player turns; the camera's yaw is 0.
    const float l_fRadians = c.facingDifference / 57.29578f;
    l_pPlayer->m_vOrientation = Vector{-std::sin(l_fRadians), std::cos(l_fRadians), 0.0f};
    Frame(0.5f);
    if (!c.turns) {
        EXPECT_NEAR(Lag(), 0.0f, 0.01f);
        EXPECT_EQ(Module().m_bCameraTurning, 0);
        return;
    }
    EXPECT_NEAR(Lag(), c.facingDifference * 0.5f, 0.05f) << "half the difference in half a second";
    // With a difference of 35 the first frame turns 17.5 and leaves 17.5, which is already under
    // the threshold of 30. The loop below therefore shows that a turn once begun does not stop
    // there.
    EXPECT_LT(c.facingDifference - Lag(), 30.0f);
    // Halving the rest each frame would bring 35 under one degree in six frames; the bound of 20
    // only keeps a turn that never ends from hanging the test.
    for (int i = 0; i < 20 && Module().m_bCameraTurning != 0; ++i) {
        Frame(0.5f);
    }
    EXPECT_EQ(Module().m_bCameraTurning, 0);
    EXPECT_LE(std::fabs(c.facingDifference - Lag()), 1.0f) << "it went on below the threshold";
}

INSTANTIATE_TEST_SUITE_P(Differences, TurnBehindTest,
                         ::testing::Values(TurnCase{"BelowThreshold", 25.0f, false},
                                           TurnCase{"AboveThreshold", 35.0f, true},
                                           TurnCase{"AboveThresholdLeft", -35.0f, true}),
                         [](const ::testing::TestParamInfo<TurnCase>& a_info) { return a_info.param.name; });

TEST_F(CameraControllerTest, ARateInputSuspendsTurningUntilThePlayerMovesAfterStanding)
{
    m_options.m_nCameraMode = 0;
    CQDCCreature* l_pPlayer = MakePlayer();
    Frame(0.5f);
    // Checked before any frame runs, because Frame sets m_nCameraMoved back to 0 at its end and
    // would hide a wrongly counted input.
    Module().AddCameraYawRate(0.0f);
    EXPECT_EQ(Module().m_nCameraMoved, 0u) << "a zero rate is no input";
    // 2 degrees per second over the half second frame gives the yaw of 1 expected further down.
    Module().AddCameraYawRate(2.0f);
    Frame(0.5f);
    EXPECT_EQ(Module().m_bCameraOverride, 1);
    // Facing -x is 90 degrees away from the camera's yaw, far past the threshold, so only the
    // override can hold the camera still.
    l_pPlayer->m_vOrientation = Vector{-1.0f, 0.0f, 0.0f};
    Frame(0.5f);
    EXPECT_FLOAT_EQ(Follow().m_fYaw, 1.0f) << "no automatic turn while overridden";
    l_pPlayer->m_nAnimation = 4;
    Frame(0.5f);
    EXPECT_EQ(Module().m_bCameraOverride, 0);
    EXPECT_GT(Follow().m_fYaw, 1.0f) << "running after standing gives the turning back";
}

TEST_F(CameraControllerTest, TheChaseCameraTurnsAtItsCappedRateAndLandsOnTheFacing)
{
    m_options.m_nCameraMode = 2;
    MakePlayer();
    Frame(0.25f);
    Follow().m_fYaw = -60.0f;
    Frame(0.25f);
    // The rate is five times the difference: 60 degrees ask for 300 per second, and the cap of 180
    // over 0.25 s moves 45, from -60 to -15.
    EXPECT_FLOAT_EQ(Follow().m_fYaw, -15.0f) << "300 per second capped to 180";
    Frame(0.25f);
    // The remaining 15 degrees ask for 75 per second, or 18.75 in this frame, which would
    // overshoot.
    EXPECT_FLOAT_EQ(Follow().m_fYaw, 0.0f) << "the step that would pass lands exactly";
    Frame(0.0f);
    EXPECT_FLOAT_EQ(Follow().m_fYaw, 0.0f);
}

TEST_F(CameraControllerTest, WithoutDialogZoomEveryConversationRequestSwitchesTheCameraOff)
{
    MakePlayer();
    Frame(0.1f);
    m_options.m_bDialogZoom = 0;
    // Kind 1 focuses on the speaker, 2 returns from it and 0 switches off; with the option off all
    // three must leave the same idle state.
    for (int32_t l_nKind : {1, 2, 0}) {
        Module().SetDialogCamera(l_nKind, kSpeakerId);
        EXPECT_EQ(Module().m_nDialogKind, 0) << l_nKind;
        EXPECT_EQ(Module().m_oidDialogSpeaker, CQDCModule::kCameraNoObject);
    }
    m_options.m_bDialogZoom = 1;
    Module().SetDialogCamera(2, kSpeakerId);
    EXPECT_EQ(Module().m_nDialogKind, 0) << "a return without a focus is refused";
    Module().SetDialogCamera(1, kSpeakerId);
    EXPECT_EQ(Module().m_nDialogKind, 1);
    // The distance held at the start of the focus is kept, so that the return can go back to it.
    EXPECT_FLOAT_EQ(Module().m_fDialogSavedDistance, 20.0f);
}

TEST_F(CameraControllerTest, AHugeSpeakerDrawsTheCameraBesideAndOutToThirteen)
{
    auto l_pRules = std::make_unique<CQDRules>();
    // The global only borrows the rules, which die with this test's locals; it is cleared at the
    // end, before the fixture's destructor deletes the creatures.
    g_pRules = l_pRules.get();
    auto l_pAppearance = std::make_unique<C2DA>();
    const std::string l_sTable = "\n\n   SIZECATEGORY\n0  3\n1  5\n";
    ASSERT_EQ(l_pAppearance->Load2DArrayFromText(l_sTable.data(), static_cast<uint32_t>(l_sTable.size())), 1);
    l_pRules->GetTwoDimArrays()->m_pAppearance = std::move(l_pAppearance);
    CQDCCreature* l_pPlayer = MakePlayer();
    // Row 1 of the table, with size category 5, is given to the player's creature; the speaker
    // keeps the appearance type it was made with.
    l_pPlayer->m_nAppearanceType = 1;
    MakeCreature(kSpeakerId, Vector{0.0f, 10.0f, 0.0f}, Vector{0.0f, -1.0f, 0.0f});
    Frame(0.1f);
    Module().SetDialogCamera(1, kSpeakerId);
    // Stops as soon as the focus is complete, and after ten seconds of camera time at the latest.
    for (int i = 0; i < 200 && Module().m_bDialogFocusComplete == 0; ++i) {
        Frame(0.05f);
    }
    EXPECT_EQ(Module().m_bDialogFocusComplete, 1);
    EXPECT_FLOAT_EQ(Follow().m_fYaw, 30.0f);
    EXPECT_FLOAT_EQ(Follow().m_fDist, 13.0f);
    // The return swings back and switches the conversation camera off.
    Module().SetDialogCamera(2, CQDCModule::kCameraNoObject);
    for (int i = 0; i < 200 && Module().m_nDialogKind != 0; ++i) {
        Frame(0.05f);
    }
    EXPECT_EQ(Module().m_nDialogKind, 0);
    EXPECT_FLOAT_EQ(Follow().m_fDist, 20.0f);
    EXPECT_FLOAT_EQ(Module().m_fDialogSavedDistance, 0.0f);
    g_pRules = nullptr;
}

TEST_F(CameraControllerTest, TransitionsCapTheirSpeedAndEndOnceReached)
{
    MakePlayer();
    Frame(0.1f);
    Module().SetCameraTransition(10.0f, 90.0f, 30.0f, 200);
    EXPECT_FLOAT_EQ(Module().m_fTransitionSpeed, 180.0f);
    // A speed of zero is the sign that the transition has ended, so the loop waits for that and
    // not for the values themselves.
    for (int i = 0; i < 400 && Module().m_fTransitionSpeed != 0.0f; ++i) {
        Frame(0.05f);
    }
    EXPECT_FLOAT_EQ(Module().m_fTransitionSpeed, 0.0f);
    EXPECT_FLOAT_EQ(Follow().m_fYaw, 90.0f);
    EXPECT_FLOAT_EQ(Follow().m_fDist, 10.0f);
    EXPECT_FLOAT_EQ(Follow().m_fPitch, 30.0f);
    // Already there: done in the first frame.
    Module().SetCameraTransition(10.0f, 90.0f, 30.0f, 60);
    Frame(0.05f);
    EXPECT_FLOAT_EQ(Module().m_fTransitionSpeed, 0.0f);
    // Out of the limits: clamped.
    Module().SetCameraTransition(100.0f, 0.0f, -5.0f, 30);
    // The clamping happens in the call itself, with no frame in between: 100 comes down to the
    // maximum distance of 20 and -5 up to the lowest pitch of 1.
    EXPECT_FLOAT_EQ(Module().m_fTransitionDistance, 20.0f);
    EXPECT_FLOAT_EQ(Module().m_fTransitionPitch, 1.0f);
}

TEST_F(CameraControllerTest, RestoringAZeroPitchInTheChaseCameraTakesItsDefault)
{
    m_options.m_nCameraMode = 2;
    MakePlayer();
    Frame(0.1f);
    Follow().m_fPitch = 0.0f;
    Module().StoreCamera();
    EXPECT_EQ(Module().m_nStoredCameraMode, 2);
    // Differs from both the stored 0 and the default 62, so the pitch found afterwards must come
    // from the restore.
    Follow().m_fPitch = 40.0f;
    Module().RestoreCamera();
    EXPECT_FLOAT_EQ(Follow().m_fPitch, 62.0f);
    EXPECT_STREQ(Module().GetCamera()->m_aCommands.back().CStr(), "pitch 62.000000");
    EXPECT_EQ(Module().m_nStoredCameraMode, 255) << "the stored view is used once";
}

TEST_F(CameraControllerTest, ABumpRisesAndFallsAndALongFrameEndsItAtTheBase)
{
    MakePlayer();
    Frame(0.1f);
    const float l_fBase = Module().m_vCameraBaseOffset.z;
    // The bump climbs to 0.25 in 50 ms and falls back in another 50. After 30 ms it is at 0.15
    // with 20 left of the climb; the next 40 finish the climb and go 20 into the fall, again 0.15
    // with 30 left; the last 40 run past the end.
    struct {
        uint32_t m_nMs;
        float m_fRise;
        uint32_t m_nRemaining;
    } const kSteps[] = {{30, 0.15f, 20}, {40, 0.15f, 30}, {40, 0.0f, 0}};
    Module().StartCameraBump(0);
    for (const auto& r_step : kSteps) {
        Module().UpdateCameraShake(static_cast<float>(r_step.m_nMs) / 1000.0f);
        EXPECT_NEAR(Follow().m_vOffset.z, l_fBase + r_step.m_fRise, 1e-5f) << r_step.m_nMs;
        EXPECT_EQ(Module().m_nBumpRemaining, r_step.m_nRemaining);
    }
    Module().StartCameraBump(0);
    // 120 ms is longer than the climb and the fall together, so a single step has to pass through
    // both and still end on the base.
    Module().UpdateCameraShake(0.12f);
    EXPECT_EQ(Module().m_nBumpRemaining, 0u);
    EXPECT_FLOAT_EQ(Follow().m_vOffset.z, l_fBase);
}

TEST_F(CameraControllerTest, AShorterQuakeIsIgnoredAndALongerOneReplaces)
{
    MakePlayer();
    Frame(0.1f);
    Module().StartCameraQuake(0, 1000);
    // The delay is the first argument and the duration the second; 500 ms is shorter than the 1000
    // still remaining.
    Module().StartCameraQuake(0, 500);
    EXPECT_EQ(Module().m_nQuakeRemaining, 1000u);
    Module().StartCameraQuake(100, 2000);
    EXPECT_EQ(Module().m_nQuakeRemaining, 2000u);
    EXPECT_EQ(Module().m_nQuakeDelay, 100u);
    Module().StartCameraQuake(0, 0);
    EXPECT_EQ(Module().m_nQuakeRemaining, 2000u);
    // The delay first, then 35 ms into the first half-period: half way up.
    Module().UpdateCameraShake(0.135f);
    // 0.05 is half of a 0.1 peak, and 35 ms is half of a 70 ms half-period.
    EXPECT_NEAR(Follow().m_vOffset.z, Module().m_vCameraBaseOffset.z + 0.05f, 1e-5f);
    // Turning the option off during a quake must end it at the next step and put the offset back
    // on the base, not leave the camera displaced.
    m_options.m_bCameraShake = 0;
    Module().UpdateCameraShake(0.01f);
    EXPECT_EQ(Module().m_nQuakeRemaining, 0u);
    EXPECT_FLOAT_EQ(Follow().m_vOffset.z, Module().m_vCameraBaseOffset.z);
}

TEST_F(CameraControllerTest, TheModuleFrameDerivesFogAndFarClipFromTheArea)
{
    MakePlayer();
    Frame(0.1f);
    CQDCArea& r_area = *Module().GetCurrentArea();
    r_area.m_fFogClipDist = 30.0f;
    r_area.m_fFogAmount = 0.0f;
    r_area.m_bSkybox = 1;
    m_options.m_nSkyboxes = 1;
    EngineCamera().SetNearFar(0.5f, 45.0f);
    // Fog and far clip are set by the module's own update, which Frame does not call.
    Module().Update(0.1f);
    float l_fNear = 0.0f;
    float l_fFar = 0.0f;
    EngineCamera().GetNearFar(l_fNear, l_fFar);
    EXPECT_FLOAT_EQ(l_fNear, 0.5f);
    EXPECT_FLOAT_EQ(l_fFar, 135.0f);
    float l_fStart = 0.0f;
    float l_fEnd = 0.0f;
    AreaScene().GetFogRange(l_fStart, l_fEnd);
    // The start is held 1.01 short of the end at 30, so the range never becomes empty.
    EXPECT_FLOAT_EQ(l_fStart, 28.99f) << "distance 20 + 10 would reach the fog's end";
    EXPECT_FLOAT_EQ(l_fEnd, 30.0f);
}

TEST_F(CameraControllerTest, TheViewAngleFollowsTheDistanceAndALockGivesItsLowestValue)
{
    MakePlayer();
    Frame(0.1f);
    EXPECT_FLOAT_EQ(CQDCModule::s_fSceneViewAngleB, 22.0f) << "the maximum distance";
    // With equal limits the distance has no range to be a fraction of; dividing by it would give a
    // value that is not finite.
    Follow().m_fMinDist = 8.0f;
    Follow().m_fMaxDist = 8.0f;
    Frame(0.1f);
    EXPECT_FLOAT_EQ(CQDCModule::s_fSceneViewAngleB, 5.0f);
    EXPECT_TRUE(std::isfinite(CQDCModule::s_fSceneViewAngleB));
}

TEST_F(CameraControllerTest, NothingMovesWithoutACameraOrWhileAPlacementWaits)
{
    MakePlayer();
    // MakePlayer has set the target without a placement; this second call leaves one pending, and
    // Frame does not run the module update that would carry it out.
    Module().SetCameraTarget(kPlayerId, 1);
    Frame(0.1f);
    EXPECT_EQ(Module().m_nLastCameraMode, 255) << "no mode entry before the placement";
    EXPECT_FLOAT_EQ(Module().ApplyCameraCollision(0.1f, 3.0f), 3.0f);
    Module().DeleteCamera();
    // Without a camera these three steps answer 1 and change nothing.
    EXPECT_EQ(Module().TurnCameraToward(10.0f, 5.0f, 0.1f), 1);
    EXPECT_EQ(Module().UpdateCameraTransition(0.1f), 1);
    EXPECT_EQ(Module().UpdateDialogCamera(0.1f), 1);
    // Nothing is checked after these two calls; they only have to return without a camera to work
    // on.
    Module().UpdateCamera(0.1f);
    Module().Update(0.1f);
}

}  // namespace
}  // namespace qdv::test
