/*
 * Checks Vector's arithmetic, normalization and angle functions against fixed results. Most
 * comparisons are by bits, which also fixes the sign of zero and the exact rounding. The inputs
 * include the short and vertical vectors for which the functions take their fallback.
 */
#include "math3d/vector.h"

#include <gtest/gtest.h>

#include "mathtestutil.h"

using math3d_test::SameBits;

TEST(Vector, NormalizeDividesByTheLengthOrFallsBackToTheXAxis)
{
    struct Case {
        Vector m_vIn;
        Vector m_vOut;
    };
    // The first row has length 13, so the results are the floats nearest to 3/13, 4/13 and 12/13.
    // Multiplying by a rounded reciprocal could give other bits.
    const Case l_aCases[] = {
        {{3.0f, 4.0f, 12.0f}, {0x1.d89d8ap-3f, 0x1.3b13b2p-2f, 0x1.d89d8ap-1f}},
        {{1.0f, 2.0f, 2.5f}, {0x1.314c3ep-2f, 0x1.314c3ep-1f, 0x1.7d9f4ep-1f}},
        {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{1e-10f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},  // length below 1e-9
        {{0.0f, -2.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_TRUE(SameBits(NormalizeVector(l_case.m_vIn), l_case.m_vOut));
        Vector l_v = l_case.m_vIn;
        // The member form changes the vector in place and must agree with the free function.
        l_v.Normalize();
        EXPECT_TRUE(SameBits(l_v, l_case.m_vOut));
    }
    EXPECT_TRUE(SameBits(Vector{3.0f, 4.0f, 12.0f}.Magnitude(), 13.0f));
}

TEST(Vector, ComponentHelpersFollowTheirFormulas)
{
    const Vector l_a = {1.0f, -2.0f, 3.0f};
    const Vector l_b = {4.0f, 5.0f, -6.0f};
    EXPECT_TRUE(SameBits(CrossProduct(l_a, l_b), Vector{-3.0f, 18.0f, 13.0f}));
    EXPECT_TRUE(SameBits(MultiplyComponents(l_a, l_b), Vector{4.0f, -10.0f, -18.0f}));
    EXPECT_TRUE(SameBits(VectorMin(l_a, l_b), Vector{1.0f, -2.0f, -6.0f}));
    EXPECT_TRUE(SameBits(VectorMax(l_a, l_b), Vector{4.0f, 5.0f, 3.0f}));
    // On a tie the second operand's component: visible with signed zeros.
    EXPECT_TRUE(SameBits(VectorMin({0.0f, 0.0f, 0.0f}, {-0.0f, -0.0f, -0.0f}), Vector{-0.0f, -0.0f, -0.0f}));
    EXPECT_TRUE(SameBits(VectorMax({-0.0f, 0.0f, 0.0f}, {0.0f, -0.0f, 0.0f}), Vector{0.0f, -0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(MaxAbsComponent(l_b), 6.0f));
    // At a quarter of the way x is 0.75 * 1 + 0.25 * 4 = 1.75.
    EXPECT_TRUE(SameBits(LerpVector(l_a, l_b, 0.25f), Vector{1.75f, -0.25f, 0.75f}));
    EXPECT_TRUE(SameBits(Lerp(2.0f, 10.0f, 0.5f), 6.0f));

    Vector l_v = l_a;
    l_v += l_b;
    EXPECT_TRUE(SameBits(l_v, Vector{5.0f, 3.0f, -3.0f}));
    l_v -= l_a;
    // Subtracting l_a again restores l_b exactly, since all these small integers are exact in
    // float.
    EXPECT_TRUE(l_v == l_b);
    l_v *= 0.5f;
    EXPECT_TRUE(SameBits(l_v, Vector{2.0f, 2.5f, -3.0f}));
    EXPECT_FALSE(l_v == l_b);
}

TEST(Vector, HeadingIsZeroAlongYAndNinetyAlongMinusX)
{
    EXPECT_TRUE(SameBits(VectorHeadingDegrees({0.0f, 1.0f, 0.0f}), -0.0f));  // atan2(-0, 1)
    EXPECT_TRUE(SameBits(VectorHeadingDegrees({-1.0f, 0.0f, 0.0f}), 90.0f));
    // A vertical vector has no heading and takes the early return, which gives a positive zero,
    // unlike the first check.
    EXPECT_TRUE(SameBits(VectorHeadingDegrees({0.0f, 0.0f, 5.0f}), 0.0f));
    EXPECT_FLOAT_EQ(VectorHeadingDegrees({1.0f, 0.0f, 0.0f}), -90.0f);
    EXPECT_FLOAT_EQ(VectorElevationDegrees({1.0f, 0.0f, 1.0f}), 45.0f);
    EXPECT_TRUE(SameBits(VectorElevationDegrees({0.0f, 0.0f, 2.0f}), 90.0f));
}
