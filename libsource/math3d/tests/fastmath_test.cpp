/*
 * Checks the fast trigonometry, bit search, rounding and Bezier helpers against fixed values. The
 * angle tables have 32 steps per turn, 11.25 degrees each, so the expected sines and cosines
 * belong to the chosen step and not to the exact angle passed in.
 */
#include "math3d/fastmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mathtestutil.h"

using math3d_test::SameBits;

TEST(FastMath, FastCosAndSinReadTheNearestOfThirtyTwoSteps)
{
    struct Case {
        float m_fAngle;
        float m_fCos;
        float m_fSin;
    };
    const Case l_aCases[] = {
        {0.0f, 1.0f, 0.0f},
        {0.1f, 0.98078525f, 0.19509032f},            // index 1
        {-0.1f, 0.98078525f, -0.19509032f},          // cosine even, sine odd
        {6.2f, 1.0f, 0.0f},                          // index 32 stands for 0
        {-1.5708f, 0.0f, -1.0f},                     // a quarter turn backwards
        {3.14159274f, -1.0f, 0.0f},                  // half a turn: 16.5 steps truncate to 16
        {100.0f, 0.8314696f, -0.55557024f},          // reduced with fmod first (index 29)
        {6.2831855f, 1.0f, 0.0f},                    // exactly the reduction limit
        {-12.566371f, 1.0f, 0.0f},                   // two turns backwards reduce to -0
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_TRUE(SameBits(FastCos(l_case.m_fAngle), l_case.m_fCos)) << l_case.m_fAngle;
        EXPECT_TRUE(SameBits(FastSin(l_case.m_fAngle), l_case.m_fSin)) << l_case.m_fAngle;
    }
    // Index 8 is a quarter turn and index 16 half a turn. Both entries must be plain zeros, where
    // a library call on the rounded float angle would give a tiny nonzero number.
    EXPECT_TRUE(SameBits(g_aFastCosTable[8], 0.0f));
    EXPECT_TRUE(SameBits(g_aFastSinTable[16], 0.0f));
}

TEST(FastMath, NonFiniteAnglesReadTheFirstEntryInsteadOfLeavingTheTable)
{
    // The last value is finite but far beyond the range of an int, so it must be reduced before it
    // can become an index.
    const float l_aAngles[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), 3.0e38f};
    for (float l_fAngle : l_aAngles) {
        const float l_fCos = FastCos(l_fAngle);
        EXPECT_TRUE(l_fCos == 1.0f || std::fabs(l_fCos) <= 1.0f) << l_fAngle;
        // A NaN result would fail this comparison as well, so the bound also proves that a number
        // came back.
        EXPECT_LE(std::fabs(FastSin(l_fAngle)), 1.0f) << l_fAngle;
    }
    EXPECT_EQ(FastCos(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

// Zero has no set bit yet gives 0, the same answer as 1, so a caller that must tell them apart has
// to test for zero itself.
TEST(FastMath, HighestBitIndexSearchesFiveMasks)
{
    const struct {
        uint32_t m_nValue;
        int m_nIndex;
    } l_aCases[] = {{0, 0}, {1, 0}, {2, 1}, {6, 2}, {0x80000000u, 31}, {0xFFFFFFFFu, 31}, {0x00010000u, 16}, {255, 7}};
    for (const auto& l_case : l_aCases) {
        EXPECT_EQ(HighestBitIndex(l_case.m_nValue), l_case.m_nIndex) << l_case.m_nValue;
    }
}

TEST(FastMath, RoundingAnglesAndBezierAreExactInFloat)
{
    EXPECT_TRUE(SameBits(RoundToMultiple(7.4f, 2.0f), 8.0f));
    // -2.5 lies halfway between two multiples, and the upper one is expected.
    EXPECT_TRUE(SameBits(RoundToMultiple(-2.5f, 1.0f), -2.0f));
    EXPECT_TRUE(SameBits(RoundToMultiple(0.3f, 0.25f), 0.25f));
    EXPECT_TRUE(SameBits(DegreesToRadians(180.0f), 180.0f * 0.017453292f));

    // Control values p0 = 1, p1 = 2, p2 = -3, p3 = 4, passed in the order p0, p3, p1, p2.
    EXPECT_TRUE(SameBits(Bezier(1.0f, 4.0f, 2.0f, -3.0f, 0.3f), 0x1.883124p-1f));
    EXPECT_TRUE(SameBits(Bezier(1.0f, 4.0f, 2.0f, -3.0f, 0.0f), 1.0f));
    EXPECT_TRUE(SameBits(Bezier(1.0f, 4.0f, 2.0f, -3.0f, 1.0f), 4.0f));
    const Vector l_v = BezierVector({1.0f, 0.0f, 1.0f}, {4.0f, 0.0f, 4.0f}, {2.0f, 0.0f, 2.0f}, {-3.0f, 0.0f, -3.0f}, 0.3f);
    // At t = 0.3 the four terms are 0.343 + 0.882 - 0.567 + 0.108 = 0.766, the value of the hex
    // literal.
    EXPECT_TRUE(SameBits(l_v, Vector{0x1.883124p-1f, 0.0f, 0x1.883124p-1f}));
}
