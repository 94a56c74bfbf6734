// The lightning emitter: an object whose emitter "e" has a reference child naming the target
// model; the target is then placed by the test. Frames are handed to Advance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "emitterfixture.h"

namespace lightning_test {

using emitter_fixture::IsFinite;

// Builds one lightning emitter per MakeBolt call and reads its particles back as plain positions.
// The emitter stands at the origin until a test moves m_pObject, so the target position passed in
// is also the bolt's full extent.
class Lightning : public emitter_fixture::EmitterTest {
protected:
    // Failures are recorded with EXPECT because ASSERT macros need a function returning void. The
    // result is null when the object has no lightning emitter, so callers assert on it before use.
    // A missing target fails the test but still returns the bolt.
    LightningEmitter* MakeBolt(const std::string& a_sLines, const Vector& a_target)
    {
        Gob* l_pObject = MakeObject(" update Lightning\n" + a_sLines, true, a_target);
        m_pObject = l_pObject;
        PartEmitter* l_pEmitter = EmitterOf(l_pObject);
        LightningEmitter* l_pBolt = l_pEmitter != nullptr ? l_pEmitter->AsLightning() : nullptr;
        EXPECT_NE(l_pBolt, nullptr);
        if (l_pBolt != nullptr) {
            EXPECT_NE(l_pBolt->m_pTarget, nullptr);
            if (l_pBolt->m_pTarget != nullptr) {
                l_pBolt->m_pTarget->m_position = a_target;
            }
        }
        return l_pBolt;
    }
    // Keeps the order of the active list, which the tests read as the order along the bolt: the
    // first point at the emitter, the last at the target.
    static std::vector<Vector> Points(const PartEmitter* a_pEmitter)
    {
        std::vector<Vector> l_points;
        for (int32_t i = 0; i < a_pEmitter->m_activeParticles.Num(); ++i) {
            l_points.push_back(a_pEmitter->m_activeParticles[i]->m_position);
        }
        return l_points;
    }
    // The object made by the latest MakeBolt. Another call replaces the pointer, so a test that
    // builds several bolts can move just the last one through it.
    Gob* m_pObject = nullptr;
};

// One bolt along x that must come out straight. The point counts used are a power of two plus one,
// so halving the index range lands on whole indices down to single steps: 8, 4, 2, 1 for nine
// points.
struct StraightCase {
    const char* m_pName;
    int m_nPoints;
    float m_fRadius;
    float m_fScale;
    float m_fLength;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StraightCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StraightCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class StraightBolts : public Lightning, public ::testing::WithParamInterface<StraightCase> {};

TEST_P(StraightBolts, WithoutSidewaysRoomTheStrikeSplitsTheLineEvenly)
{
    const StraightCase& r_case = GetParam();
    LightningEmitter* l_pBolt = MakeBolt(" birthrate " + std::to_string(r_case.m_nPoints) + "\n lightningRadius " +
                                             std::to_string(r_case.m_fRadius) + "\n lightningScale " +
                                             std::to_string(r_case.m_fScale) + "\n",
                                         Vector{r_case.m_fLength, 0.0f, 0.0f});
    ASSERT_NE(l_pBolt, nullptr);
    l_pBolt->Advance(0.1f);
    const std::vector<Vector> l_points = Points(l_pBolt);
    ASSERT_EQ(static_cast<int>(l_points.size()), r_case.m_nPoints);
    // A strike resets the timer. Had the step merely passed, the timer would hold the 0.1 handed
    // to Advance.
    EXPECT_EQ(l_pBolt->m_fEventTimer, 0.0f);
    // The points include both ends, so n points bound n - 1 gaps: 8 / 8 = 1 for the long bolts,
    // 0.01 / 2 = 0.005 for the short one.
    const float l_fStep = r_case.m_fLength / static_cast<float>(r_case.m_nPoints - 1);
    for (int j = 0; j < r_case.m_nPoints; ++j) {
        EXPECT_FLOAT_EQ(l_points[j].x, l_fStep * static_cast<float>(j)) << j;
        EXPECT_EQ(l_points[j].y, 0.0f) << j;
        EXPECT_EQ(l_points[j].z, 0.0f) << j;
    }
}

// The lambda turns the case name into part of the test name, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Strike, StraightBolts,
    ::testing::Values(StraightCase{"NoRadius", 9, 0.0f, 0.0f, 8.0f},
                      StraightCase{"RadiusBelowAHundredth", 9, 0.005f, 0.0f, 8.0f},
                      // seg = 0.01 / 3 / 2 is below a hundredth: no jitter however large the scale.
                      StraightCase{"ShortBoltHasNoJitter", 3, 0.0f, 10.0f, 0.01f}),
    [](const ::testing::TestParamInfo<StraightCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(Lightning, JitterMovesInnerPointsAlongTheBoltOnly)
{
    LightningEmitter* l_pBolt = MakeBolt(" birthrate 9\n lightningScale 1\n", Vector{8.0f, 0.0f, 0.0f});
    ASSERT_NE(l_pBolt, nullptr);
    l_pBolt->Advance(0.1f);
    const std::vector<Vector> l_points = Points(l_pBolt);
    ASSERT_EQ(l_points.size(), 9u);
    EXPECT_EQ(l_points[0], (Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(l_points[8], (Vector{8.0f, 0.0f, 0.0f}));
    int l_nMoved = 0;
    for (int j = 1; j < 8; ++j) {
        // seg = 8 / 9 / 2: under 0.45 either way.
        EXPECT_LT(std::fabs(l_points[j].x - static_cast<float>(j)), 0.45f) << j;
        EXPECT_EQ(l_points[j].y, 0.0f) << j;
        EXPECT_EQ(l_points[j].z, 0.0f) << j;
        l_nMoved += l_points[j].x != static_cast<float>(j) ? 1 : 0;
    }
    // The bound above also holds for points that never moved, so this check is what proves that
    // jitter took place.
    EXPECT_GT(l_nMoved, 0);
}

TEST_F(Lightning, TheSplitRunsDepthFirstFromTheMiddle)
{
    LightningEmitter* l_pBolt = MakeBolt(" birthrate 9\n lightningRadius 0.5\n", Vector{8.0f, 0.0f, 0.0f});
    ASSERT_NE(l_pBolt, nullptr);
    // Seeded after MakeBolt, so random draws made while building the object cannot shift the
    // sequence that the strike sees.
    qdv::CrtSrand(4321);
    l_pBolt->Advance(0.1f);
    const std::vector<Vector> l_points = Points(l_pBolt);
    ASSERT_EQ(l_points.size(), 9u);

    // The same draws replayed in the expected order: each visit sets the point at the index from
    // the points half away, pushed up to 0.49 along (0, 0, 1) and (0, 1, 0) for the bolt along -x.
    const std::vector<std::pair<int, int>> l_visits = {{4, 4}, {2, 2}, {1, 1}, {1, 0}, {1, 0}, {3, 1}, {3, 0}, {3, 0},
                                                       {6, 2}, {5, 1}, {5, 0}, {5, 0}, {7, 1}, {7, 0}, {7, 0}};
    std::vector<Vector> l_expected(9, Vector{0.0f, 0.0f, 0.0f});
    l_expected[8] = Vector{8.0f, 0.0f, 0.0f};
    // The same seed again restarts the sequence for the replay. Nothing between here and the loop
    // may draw a number.
    qdv::CrtSrand(4321);
    // Takes two draws in a fixed order: the first gives the sign, odd keeping the direction and
    // even reversing it, the second the amount. With radius 0.5 the remainder by 50 gives 0 to 49
    // hundredths.
    const auto l_push = [](const Vector& a_direction) {
        const bool l_bOdd = (qdv::CrtRand() & 1) != 0;
        const float l_fAmount = static_cast<float>(qdv::CrtRand() % 50) * 0.01f;
        return (l_bOdd ? a_direction : a_direction * -1.0f) * l_fAmount;
    };
    for (const auto& [l_nIndex, l_nHalf] : l_visits) {
        // With a half of 0 both neighbours are the point itself, so the visit just pushes it
        // again. Point 1 is set midway between points 0 and 2 by {1, 1}, then pushed twice more by
        // the {1, 0} visits. Dropping those would also put every later draw out of step.
        Vector l_mid = (l_expected[l_nIndex - l_nHalf] + l_expected[l_nIndex + l_nHalf]) * 0.5f;
        // The two pushes stay separate statements: in one expression the order of the calls, and
        // so of their draws, would be unspecified.
        l_mid = l_mid + l_push(Vector{0.0f, 0.0f, 1.0f});
        l_mid = l_mid + l_push(Vector{0.0f, 1.0f, 0.0f});
        l_expected[l_nIndex] = l_mid;
    }
    for (int j = 0; j < 9; ++j) {
        EXPECT_NEAR((l_points[j] - l_expected[j]).Magnitude(), 0.0f, 1e-5f) << j;
    }
}

TEST_F(Lightning, StrikesOnceTheDelayIsExceededAndFollowsBetween)
{
    LightningEmitter* l_pBolt = MakeBolt(" birthrate 9\n lightningDelay 0.45\n", Vector{8.0f, 0.0f, 0.0f});
    ASSERT_NE(l_pBolt, nullptr);
    std::vector<int> l_strikes;
    for (int l_nFrame = 1; l_nFrame <= 15; ++l_nFrame) {
        l_pBolt->Advance(0.1f);
        if (l_pBolt->m_fEventTimer == 0.0f) {
            l_strikes.push_back(l_nFrame);
        }
    }
    // Four steps give 0.4, not yet over 0.45; the fifth gives 0.5 and strikes, and the count
    // starts again from zero. The delay lies midway between two steps, so rounding in the summed
    // time cannot move a strike to another frame.
    EXPECT_EQ(l_strikes, (std::vector<int>{5, 10, 15}));
    // The emitter steps aside and the target swings a quarter about it: the bolt keeps its shape,
    // pivoting about the emitter.
    m_pObject->m_position = Vector{1.0f, 0.0f, 0.0f};
    l_pBolt->m_pTarget->m_position = Vector{1.0f, 8.0f, 0.0f};
    // Frame 15 has just struck, so the timer reaches only 0.1 here and the points are carried
    // along without a new strike.
    l_pBolt->Advance(0.1f);
    const std::vector<Vector> l_points = Points(l_pBolt);
    ASSERT_EQ(l_points.size(), 9u);
    for (int j = 0; j < 9; ++j) {
        EXPECT_NEAR((l_points[j] - Vector{1.0f, static_cast<float>(j), 0.0f}).Magnitude(), 0.0f, 1e-5f) << j;
    }
    // The stored direction is target minus emitter, (1, 8, 0) - (1, 0, 0), and keeps its length of
    // 8.
    EXPECT_EQ(l_pBolt->m_targetDirection, (Vector{0.0f, 8.0f, 0.0f}));
    EXPECT_EQ(l_pBolt->m_emitterPosition, (Vector{1.0f, 0.0f, 0.0f}));
}

TEST_F(Lightning, AFewerPointsWaitOnTheFreeListAndComeBackUnchanged)
{
    LightningEmitter* l_pBolt =
        MakeBolt(" birthrate 9\n lightningRadius 0.5\n lightningScale 1\n", Vector{8.0f, 0.0f, 0.0f});
    ASSERT_NE(l_pBolt, nullptr);
    l_pBolt->Advance(0.1f);
    // Raised after the first strike, so the later steps cannot strike again and reshuffle the
    // points being compared.
    l_pBolt->m_fLightningDelay = 100.0f;
    std::vector<Particle*> l_tail;
    for (int j = 5; j < 9; ++j) {
        l_tail.push_back(l_pBolt->m_activeParticles[j]);
    }
    const std::vector<Vector> l_before = Points(l_pBolt);
    // The fraction is dropped, not rounded: 5.9 gives five points, and the other four particles go
    // to the free list.
    l_pBolt->m_fBirthrate = 5.9f;
    l_pBolt->Advance(0.1f);
    EXPECT_EQ(l_pBolt->m_activeParticles.Num(), 5);
    EXPECT_EQ(l_pBolt->m_freeParticles.Num(), 4);
    l_pBolt->m_fBirthrate = 9.0f;
    l_pBolt->Advance(0.1f);
    ASSERT_EQ(l_pBolt->m_activeParticles.Num(), 9);
    EXPECT_EQ(l_pBolt->m_freeParticles.Num(), 0);
    const std::vector<Vector> l_after = Points(l_pBolt);
    for (int j = 0; j < 9; ++j) {
        if (j >= 5) {
            // The same particles must return to their old places, not merely the same number of
            // them, since the shape of the bolt is kept in them.
            EXPECT_EQ(l_pBolt->m_activeParticles[j], l_tail[j - 5]) << j;
        }
        EXPECT_NEAR((l_after[j] - l_before[j]).Magnitude(), 0.0f, 1e-5f) << j;
    }
    // Without points or without a target everything waits on the free list.
    l_pBolt->m_fBirthrate = 0.0f;
    l_pBolt->Advance(0.1f);
    EXPECT_EQ(l_pBolt->m_activeParticles.Num(), 0);
    EXPECT_EQ(l_pBolt->m_freeParticles.Num(), 9);
    // A count above zero makes the missing target the sole reason for the empty list in the next
    // step.
    l_pBolt->m_fBirthrate = 3.0f;
    Gob* l_pTarget = l_pBolt->m_pTarget;
    l_pBolt->m_pTarget = nullptr;
    l_pBolt->Advance(0.1f);
    EXPECT_EQ(l_pBolt->m_activeParticles.Num(), 0);
    // Put back so that whatever runs after the test body meets the emitter with its own target.
    l_pBolt->m_pTarget = l_pTarget;
}

TEST_F(Lightning, EvenCountsKeepBothEndsAndABoltOfNoLengthWaits)
{
    // These counts do not halve evenly, so even spacing is not expected of the inner points. The
    // ends must still be exact, and the rest finite and near the bolt of length 6.
    for (const int l_nPoints : {2, 4, 8}) {
        LightningEmitter* l_pBolt = MakeBolt(" birthrate " + std::to_string(l_nPoints) + "\n lightningRadius 0.3\n",
                                             Vector{0.0f, 0.0f, 6.0f});
        ASSERT_NE(l_pBolt, nullptr);
        l_pBolt->Advance(0.1f);
        const std::vector<Vector> l_points = Points(l_pBolt);
        ASSERT_EQ(static_cast<int>(l_points.size()), l_nPoints);
        EXPECT_EQ(l_points.front(), (Vector{0.0f, 0.0f, 0.0f})) << l_nPoints;
        EXPECT_EQ(l_points.back(), (Vector{0.0f, 0.0f, 6.0f})) << l_nPoints;
        for (const Vector& r_point : l_points) {
            EXPECT_TRUE(IsFinite(r_point)) << l_nPoints;
            EXPECT_LT(r_point.Magnitude(), 7.0f) << l_nPoints;
        }
    }
    LightningEmitter* l_pBolt = MakeBolt(" birthrate 5\n", Vector{0.0f, 0.0f, 0.0f});
    ASSERT_NE(l_pBolt, nullptr);
    l_pBolt->Advance(0.1f);
    l_pBolt->Advance(0.1f);
    // The timer runs on through both steps, 0.1 + 0.1, which shows that no strike reset it. The
    // finite check below matters because normalizing a zero direction would divide by zero.
    EXPECT_FLOAT_EQ(l_pBolt->m_fEventTimer, 0.2f);
    for (const Vector& r_point : Points(l_pBolt)) {
        EXPECT_TRUE(IsFinite(r_point));
    }
}

}  // namespace lightning_test
