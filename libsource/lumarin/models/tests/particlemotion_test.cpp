// Particle motion through a single emitter: its one particle is placed and given a speed by the
// test, then moved by one frame of Advance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "emitterfixture.h"

namespace particlemotion_test {

using emitter_fixture::GroundScene;
using emitter_fixture::IsFinite;

// Every test calls Start first, then overwrites the particle's place and speed, so the numbers it
// expects rest on values written in the test and on the one or few frames it advances.
class ParticleMotion : public emitter_fixture::EmitterTest {
protected:
    // The emitter with its particle started (the first frame only makes it).
    Particle* Start(Gob* a_pObject)
    {
        // The emitter is kept in m_pEmitter because the tests go on advancing it and reading its
        // state after Start has returned the particle.
        m_pEmitter = EmitterOf(a_pObject);
        // Start returns a value, so the fatal ASSERT macros can't be used here. It records the
        // failure and returns null, and each caller stops on that with its own ASSERT_NE.
        EXPECT_NE(m_pEmitter, nullptr);
        if (m_pEmitter == nullptr) {
            return nullptr;
        }
        m_pEmitter->Advance(0.05f);
        EXPECT_EQ(m_pEmitter->m_activeParticles.Num(), 1);
        return m_pEmitter->m_activeParticles.Num() == 1 ? m_pEmitter->m_activeParticles[0] : nullptr;
    }
    PartEmitter* m_pEmitter = nullptr;
};

TEST_F(ParticleMotion, GravityTakesMassTimesGOffTheVerticalSpeedEachSecond)
{
    // Only the speed is reset below, so the expected height also relies on the emitter starting
    // its particle at z = 0.
    Particle* l_pParticle = Start(MakeObject(" update Single\n birthrate 1\n mass 1\n"));
    ASSERT_NE(l_pParticle, nullptr);
    l_pParticle->m_velocity = Vector{0.0f, 0.0f, 0.0f};
    // Twenty frames of 0.05 s add up to one second, so with mass 1 the speed lost equals g itself.
    for (int i = 0; i < 20; ++i) {
        m_pEmitter->Advance(0.05f);
    }
    EXPECT_NEAR(l_pParticle->m_velocity.z, -9.81f, 1e-4f);
    // The position took each frame's speed before that frame's gravity: 0.05^2 x 9.81 x (0 + ... + 19).
    EXPECT_NEAR(l_pParticle->m_position.z, -0.0025f * 9.81f * 190.0f, 1e-3f);
}

// One fall onto the ground: m_fSpeed is the downward speed before the frame, m_fSpeedAfter the
// upward speed left after it, for landed particles too.
struct BounceCase {
    const char* m_pName;
    float m_fSpeed;
    float m_fElapsed;
    float m_fBounceCo;
    bool m_bLands;
    float m_fSpeedAfter;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// messages instead of its raw bytes.
void PrintTo(const BounceCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// ParticleMotion already derives from the GoogleTest base, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class Bounces : public ParticleMotion, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(Bounces, AFallOntoTheGroundBouncesOrLands)
{
    const BounceCase& r_case = GetParam();
    GroundScene l_scene;
    SetCurrentScene(&l_scene);
    Particle* l_pParticle =
        Start(MakeObject(" update Single\n birthrate 1\n bounce 1\n bounce_co " + std::to_string(r_case.m_fBounceCo) +
                         "\n"));
    ASSERT_NE(l_pParticle, nullptr);
    // The start is 0.01 above the ground, so even the shortest step, 2.0 x 0.01 = 0.02, reaches it
    // within the frame.
    l_pParticle->m_position = Vector{1.0f, 2.0f, 0.01f};
    l_pParticle->m_velocity = Vector{0.0f, 0.0f, -r_case.m_fSpeed};
    m_pEmitter->Advance(r_case.m_fElapsed);
    // Landing shows in m_nLanded and not in the speed: the 1.8 case lands and still carries 0.675.
    EXPECT_EQ(l_pParticle->m_nLanded != 0, r_case.m_bLands);
    EXPECT_FLOAT_EQ(l_pParticle->m_velocity.z, r_case.m_fSpeedAfter);
    if (!r_case.m_bLands) {
        // A bouncing particle ends the frame exactly where it met the ground; the new upward speed
        // first moves it in the next frame.
        EXPECT_EQ(l_pParticle->m_position, (Vector{1.0f, 2.0f, 0.0f}));
        return;
    }
    // Landed: lifted off the ground, facing up, and never moved again.
    EXPECT_FLOAT_EQ(l_pParticle->m_position.z, 0.02f);
    EXPECT_EQ(l_pParticle->m_direction, (Vector{0.0f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(l_pParticle->m_orientation.w, 1.0f);
    const Vector l_landed = l_pParticle->m_position;
    const int l_nTests = l_scene.m_nTests;
    // A second frame shows that a landed particle is left alone: its leftover speed doesn't move
    // it, and the scene's m_nTests doesn't grow.
    m_pEmitter->Advance(r_case.m_fElapsed);
    EXPECT_EQ(l_pParticle->m_position, l_landed);
    EXPECT_EQ(l_scene.m_nTests, l_nTests);
}

// The speeds after fit speed x bounce_co x 0.75 x a factor of 0.033 / elapsed held between 0.5 and
// 1. For 4.0 over 0.1 s that is 4 x 1 x 0.75 x 0.5 = 1.5. With bounce_co 0.5 and factor 1, a rise
// of 0.75 still bounces while 0.675 lands. The names become parts of test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Ground, Bounces,
    ::testing::Values(BounceCase{"Speed2Bounces", 2.0f, 0.033f, 0.5f, false, 0.75f},
                      BounceCase{"Speed1_8Lands", 1.8f, 0.033f, 0.5f, true, 0.675f},
                      BounceCase{"NoBounceCoStopsAtOnce", 2.0f, 0.033f, 0.0f, true, 0.0f},
                      // 0.033 / 0.1 is raised to the least factor 0.5.
                      BounceCase{"LongFrameHalvesTheRise", 4.0f, 0.1f, 1.0f, false, 1.5f},
                      // 0.033 / 0.01 is held at 1.
                      BounceCase{"ShortFrameKeepsTheFullRise", 2.0f, 0.01f, 0.5f, false, 0.75f}),
    [](const ::testing::TestParamInfo<BounceCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ParticleMotion, AnInheritingParticleKeepsItsPlaceInTheTurningEmitter)
{
    // Each pass makes its own object, and Start points m_pEmitter at the new emitter. The pass
    // without inherit is the control: same turn, but the particle keeps flying along X.
    for (const bool l_bInherit : {true, false}) {
        Gob* l_pObject = MakeObject(std::string(" update Single\n birthrate 1\n") + (l_bInherit ? " inherit 1\n" : ""));
        Particle* l_pParticle = Start(l_pObject);
        ASSERT_NE(l_pParticle, nullptr);
        l_pParticle->m_position = Vector{1.0f, 0.0f, 0.0f};
        l_pParticle->m_velocity = Vector{0.5f, 0.0f, 0.0f};
        const float l_fHalf = std::sqrt(0.5f);
        // The quaternion is given w first. Equal w and z of sqrt(0.5) make a 90 degree turn about
        // Z, which takes X to Y. The particle moves 0.5 x 0.1 = 0.05 along its heading, giving
        // 1.05 from the origin in both passes.
        l_pObject->m_orientation = Quaternion{l_fHalf, 0.0f, 0.0f, l_fHalf};
        m_pEmitter->Advance(0.1f);
        // Inheriting, the particle and its speed turn a quarter about Z with the emitter.
        const Vector l_expected = l_bInherit ? Vector{0.0f, 1.05f, 0.0f} : Vector{1.05f, 0.0f, 0.0f};
        EXPECT_NEAR(l_pParticle->m_position.x, l_expected.x, 1e-5f) << l_bInherit;
        EXPECT_NEAR(l_pParticle->m_position.y, l_expected.y, 1e-5f) << l_bInherit;
        EXPECT_NEAR(l_pParticle->m_velocity.y, l_bInherit ? 0.5f : 0.0f, 1e-5f) << l_bInherit;
    }
}

TEST_F(ParticleMotion, WindAndTheOwnersMovementCarryTheParticle)
{
    GroundScene l_scene;
    l_scene.SetWind(Vector{2.0f, 1.0f, 0.0f}, 0.0f, 0.0f);
    SetCurrentScene(&l_scene);
    Gob* l_pObject = MakeObject(" update Single\n birthrate 1\n affectedByWind 1\n inherit_local 1\n");
    Particle* l_pParticle = Start(l_pObject);
    ASSERT_NE(l_pParticle, nullptr);
    l_pParticle->m_position = Vector{0.0f, 0.0f, 5.0f};
    // The trail point starts level with the particle, so the check on it below shows what the
    // frame alone did to it.
    l_pParticle->m_previousPosition = l_pParticle->m_position;
    l_pParticle->m_velocity = Vector{0.0f, 0.0f, 0.0f};
    l_pObject->m_position = Vector{3.0f, 0.0f, 0.0f};
    // The wind is read at x = 3, where the owner's step will have put the particle, and not at x =
    // 0 where it is now. The result is added to the position as it stands, without another factor
    // of time.
    const Vector l_wind = l_scene.GetWindAt(3.0f, 0.0f, 5.0f, 0.2f);
    // With no wind the checks below would pass even if the emitter ignored it.
    ASSERT_GT(l_wind.Magnitude(), 0.0f);
    m_pEmitter->Advance(0.2f);
    // The owner's step moves the particle and its trail; the wind at the shifted start adds on.
    const Vector l_expected = Vector{3.0f, 0.0f, 5.0f} + l_wind;
    EXPECT_NEAR((l_pParticle->m_position - l_expected).Magnitude(), 0.0f, 1e-5f);
    // The trail point follows the owner's step but not the wind, so the stretch between it and the
    // particle is the wind's share.
    EXPECT_EQ(l_pParticle->m_previousPosition, (Vector{3.0f, 0.0f, 5.0f}));
    // The owner's step is measured from this stored place. Were it not brought up to date, the
    // next frame would add the 3 units again.
    EXPECT_EQ(m_pEmitter->m_lastOwnerPosition, l_pObject->m_position);
    // The owner at rest moves nothing but the wind.
    m_pEmitter->Advance(0.2f);
    const Vector l_second = l_expected + l_scene.GetWindAt(l_expected.x, l_expected.y, l_expected.z, 0.2f);
    EXPECT_NEAR((l_pParticle->m_position - l_second).Magnitude(), 0.0f, 1e-5f);
}

TEST_F(ParticleMotion, TheCurveRunsFromTheEmitterToTheTargetOverTheLife)
{
    Gob* l_pObject = MakeObject(" update Single\n birthrate 1\n p2p 1\n p2p_sel 1\n lifeExp 1\n combinetime 0\n"
                                " p2p_bezier2 2\n p2p_bezier3 3\n",
                                true, Vector{0.0f, 6.0f, 8.0f});
    Particle* l_pParticle = Start(l_pObject);
    ASSERT_NE(l_pParticle, nullptr);
    ASSERT_EQ(m_pEmitter->m_eMotion, PartEmitter::MotionRoutine::kBezier);
    ASSERT_NE(m_pEmitter->m_pTarget, nullptr);
    // Place and orientation are set by hand so the end of the curve and its Z axis are known
    // exactly. The identity orientation makes Zt (0, 0, 1).
    m_pEmitter->m_pTarget->m_position = Vector{0.0f, 6.0f, 8.0f};
    m_pEmitter->m_pTarget->m_orientation = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    // This speed must have no effect: the curve sets the position from the age alone, and x is
    // expected to stay 0.
    l_pParticle->m_velocity = Vector{5.0f, 0.0f, 0.0f};
    // Ages before the frame; the frame adds 0.25. Half way: W/8 + 3/8 (W + 2 Zw) + 3/8 (T + 3 Zt) + T/8.
    l_pParticle->m_fAge = 0.25f;
    // With W at the origin and T at (0, 6, 8), the inner points are (0, 0, 2) and (0, 6, 11). At
    // one half, y = 2.25 + 0.75 = 3 and z = 0.75 + 4.125 + 1 = 5.875.
    m_pEmitter->Advance(0.25f);
    EXPECT_NEAR((l_pParticle->m_position - Vector{0.0f, 3.0f, 5.875f}).Magnitude(), 0.0f, 1e-5f);
    l_pParticle->m_fAge = 0.75f;
    m_pEmitter->Advance(0.25f);
    EXPECT_EQ(l_pParticle->m_position, m_pEmitter->m_pTarget->m_position);
    // Past the life, or without one, the curve stays at its end; a negative combine time cannot
    // push the blend past it.
    m_pEmitter->m_fLifeExp = 0.0f;
    m_pEmitter->m_fCombineTime = -2.0f;
    l_pParticle->m_fAge = 0.0f;
    m_pEmitter->Advance(0.25f);
    EXPECT_EQ(l_pParticle->m_position, m_pEmitter->m_pTarget->m_position);
    m_pEmitter->m_fLifeExp = 1.0f;
    // The frame brings the age to exactly 0 while the combine time is still -2. Only a finite
    // position is asked for here, not a certain place.
    l_pParticle->m_fAge = -0.25f;
    m_pEmitter->Advance(0.25f);
    EXPECT_TRUE(IsFinite(l_pParticle->m_position));
}

// One frame of pull along X towards a target at x = 10, with m_fStart and m_fEnd as the particle's
// x before and after it.
struct PullCase {
    const char* m_pName;
    float m_fStart;
    float m_fSpeed;
    float m_fEnd;
    bool m_bRetires;
};

void PrintTo(const PullCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class Pulls : public ParticleMotion, public ::testing::WithParamInterface<PullCase> {};

TEST_P(Pulls, TheTargetPullsAndRetiresWhatComesWithinTheThreshold)
{
    const PullCase& r_case = GetParam();
    Gob* l_pObject = MakeObject(" update Single\n birthrate 1\n p2p 1\n grav 4\n drag 0.5\n threshold 0.1\n"
                                " lifeExp 10\n",
                                true, Vector{10.0f, 0.0f, 0.0f});
    Particle* l_pParticle = Start(l_pObject);
    ASSERT_NE(l_pParticle, nullptr);
    ASSERT_EQ(m_pEmitter->m_eMotion, PartEmitter::MotionRoutine::kToTarget);
    ASSERT_NE(m_pEmitter->m_pTarget, nullptr);
    m_pEmitter->m_pTarget->m_position = Vector{10.0f, 0.0f, 0.0f};
    l_pParticle->m_position = Vector{r_case.m_fStart, 0.0f, 0.0f};
    l_pParticle->m_velocity = Vector{r_case.m_fSpeed, 0.0f, 0.0f};
    // Over 0.5 s: the old speed's step, then the pull 4 x 0.5 once more times 0.5.
    m_pEmitter->Advance(0.5f);
    EXPECT_FLOAT_EQ(l_pParticle->m_position.x, r_case.m_fEnd);
    // Retiring sets the age to the full lifeExp of 10. One frame of ageing can't reach that, so
    // the exact compare tells the two outcomes apart.
    EXPECT_EQ(l_pParticle->m_fAge == 10.0f, r_case.m_bRetires);
    // An arrived particle isn't moved at all, so the speed is checked only for the others. The old
    // speed is scaled by drag to the power of the elapsed time, 0.5^0.5, and the pull adds 4 x 0.5
    // = 2.
    if (r_case.m_fStart != r_case.m_fEnd) {
        EXPECT_FLOAT_EQ(l_pParticle->m_velocity.x, r_case.m_fSpeed * std::sqrt(0.5f) + 2.0f);
        EXPECT_EQ(l_pParticle->m_direction, (Vector{1.0f, 0.0f, 0.0f}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Target, Pulls,
    ::testing::Values(PullCase{"FarAwayIsPulledOn", 0.0f, 1.0f, 1.5f, false},
                      // The path passes the target within the frame and ends beyond it.
                      PullCase{"PassingThroughRetires", 9.0f, 4.0f, 12.0f, true},
                      PullCase{"ArrivedStaysAndRetires", 9.95f, 1.0f, 9.95f, true}),
    [](const ::testing::TestParamInfo<PullCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ParticleMotion, TargetMotionsFlyPlainlyUntilTheTargetIsKnownAndStayFinite)
{
    Particle* l_pParticle = Start(MakeObject(" update Single\n birthrate 1\n p2p 1\n drag -1\n grav 2\n"
                                             " threshold 0.1\n lifeExp 10\n",
                                             true, Vector{10.0f, 0.0f, 0.0f}));
    ASSERT_NE(l_pParticle, nullptr);
    Gob* l_pTarget = m_pEmitter->m_pTarget;
    ASSERT_NE(l_pTarget, nullptr);
    // Taking the target away leaves the motion routine as chosen, so this frame runs it without a
    // target: no pull and no drag, just speed x time.
    m_pEmitter->m_pTarget = nullptr;
    l_pParticle->m_position = Vector{0.0f, 0.0f, 0.0f};
    l_pParticle->m_velocity = Vector{1.0f, 0.0f, 0.0f};
    m_pEmitter->Advance(0.5f);
    EXPECT_EQ(l_pParticle->m_position, (Vector{0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(l_pParticle->m_velocity, (Vector{1.0f, 0.0f, 0.0f}));
    // A negative drag stops the old speed instead of giving it no value.
    m_pEmitter->m_pTarget = l_pTarget;
    m_pEmitter->Advance(0.5f);
    // The value equals the one before but is reached differently: the old speed drops to 0 and the
    // pull adds 2 x 0.5 = 1. A root of -1 would have given NaN.
    EXPECT_EQ(l_pParticle->m_velocity, (Vector{1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(IsFinite(l_pParticle->m_position));
}

TEST_F(ParticleMotion, PulledParticlesTurnWithTheirOwner)
{
    Gob* l_pObject = MakeObject(" update Single\n birthrate 1\n p2p 1\n inherit_local 1\n drag 1\n threshold 0.1\n"
                                " lifeExp 10\n",
                                true, Vector{0.0f, 0.0f, 50.0f});
    Particle* l_pParticle = Start(l_pObject);
    ASSERT_NE(l_pParticle, nullptr);
    ASSERT_NE(m_pEmitter->m_pTarget, nullptr);
    m_pEmitter->m_pTarget->m_position = Vector{0.0f, 0.0f, 50.0f};
    // With no speed and no grav given, the owner's turn and step account for the whole move.
    l_pParticle->m_position = Vector{1.0f, 0.0f, 0.0f};
    l_pParticle->m_previousPosition = l_pParticle->m_position;
    l_pParticle->m_velocity = Vector{0.0f, 0.0f, 0.0f};
    // A quarter turn about Z and a step along X: the particle keeps its place beside the owner.
    const float l_fHalf = std::sqrt(0.5f);
    l_pObject->m_orientation = Quaternion{l_fHalf, 0.0f, 0.0f, l_fHalf};
    l_pObject->m_position = Vector{2.0f, 0.0f, 0.0f};
    m_pEmitter->Advance(0.1f);
    // The offset (1, 0, 0) turns to (0, 1, 0), and the owner's step of 2 along X then gives (2, 1,
    // 0).
    EXPECT_NEAR((l_pParticle->m_position - Vector{2.0f, 1.0f, 0.0f}).Magnitude(), 0.0f, 1e-5f);
    // The trail point takes the step but not the turn: 1 + 2 = 3 along X, with y still 0.
    EXPECT_EQ(l_pParticle->m_previousPosition, (Vector{3.0f, 0.0f, 0.0f}));
    EXPECT_EQ(m_pEmitter->m_lastOwnerPosition, l_pObject->m_position);
    // Place and orientation are both stored for the next frame, which would otherwise apply the
    // same turn again.
    EXPECT_FLOAT_EQ(m_pEmitter->m_lastOwnerOrientation.z, l_fHalf);
}

}  // namespace particlemotion_test
