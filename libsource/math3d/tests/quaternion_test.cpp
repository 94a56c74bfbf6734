/*
 * Checks quaternion products, normalization, conversion to and from angles and matrices, and
 * spherical interpolation, followed by the small Matrix helpers. Components are written in the
 * order w, x, y, z throughout. Results that must be reproduced exactly are compared by bits, while
 * those that pass through trigonometric functions mostly get a small tolerance. The quarter turn
 * about Z serves as the common input.
 */
#include "math3d/quaternion.h"

#include <gtest/gtest.h>

#include "math3d/fastmath.h"
#include "mathtestutil.h"

using math3d_test::SameBits;

namespace {

// 90 degrees about Z, written as the nearest floats of cos 45 and sin 45.
const Quaternion kQuarterZ = {0.70710677f, 0.0f, 0.0f, 0.70710677f};

}  // namespace

TEST(Quaternion, HamiltonProductAndInverse)
{
    const Quaternion l_i = {0.0f, 1.0f, 0.0f, 0.0f};
    const Quaternion l_j = {0.0f, 0.0f, 1.0f, 0.0f};
    // The order of the factors matters: i * j is k, while j * i is -k.
    EXPECT_TRUE(SameBits(l_i * l_j, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(SameBits(l_j * l_i, Quaternion{0.0f, 0.0f, 0.0f, -1.0f}));
    EXPECT_TRUE(SameBits(l_i * l_i, Quaternion{-1.0f, 0.0f, 0.0f, 0.0f}));
    const Quaternion l_a = {1.0f, 2.0f, 3.0f, 4.0f};
    const Quaternion l_b = {5.0f, -6.0f, 7.0f, -8.0f};
    // The scalar part is 1 * 5 - (2 * -6 + 3 * 7 + 4 * -8) = 5 + 23 = 28.
    EXPECT_TRUE(SameBits(l_a * l_b, Quaternion{28.0f, -48.0f, 14.0f, 44.0f}));
    // The sign of w is flipped rather than those of x, y and z, which for a unit quaternion is the
    // same inverse rotation. Nothing is divided by the length.
    EXPECT_TRUE(SameBits(l_a.Inverse(), Quaternion{-1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_TRUE(SameBits(l_a * 2.0f + l_b, Quaternion{7.0f, -2.0f, 13.0f, 0.0f}));
    EXPECT_TRUE(SameBits(QuaternionDot(l_a, l_b), -18.0f));
}

TEST(Quaternion, NormalizeFallsBackToTheIdentity)
{
    EXPECT_TRUE(SameBits(NormalizeQuaternion({0.0f, 0.0f, 0.0f, 0.0f}), Quaternion{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(NormalizeQuaternion({0.0f, 3.0f, 0.0f, 4.0f}), Quaternion{0.0f, 0.6f, 0.0f, 0.8f}));
}

TEST(Quaternion, RotationMatrixAndTranslationMatrixAreExact)
{
    // R of a quarter turn about Z, rounded step by step in float.
    EXPECT_TRUE(SameBits(RotateVectorByQuaternion(kQuarterZ, {1.0f, 2.0f, 3.0f}), Vector{-0x1.fffffcp+0f, 1.0f, 3.0f}));

    float l_aMatrix[16];
    RotationTranslationMatrix({7.0f, 8.0f, 9.0f}, kQuarterZ, l_aMatrix);
    // Read in groups of four, these are the images of the x, y and z axes and then the
    // translation, which puts 7, 8, 9 at elements 12 to 14.
    const float l_aExpected[16] = {0x1p-24f, 0x1.fffffep-1f, 0.0f, 0.0f, -0x1.fffffep-1f, 0x1p-24f, 0.0f, 0.0f,
                                   0.0f,     0.0f,           1.0f, 0.0f, 7.0f,            8.0f,     9.0f, 1.0f};
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(SameBits(l_aMatrix[i], l_aExpected[i])) << "element " << i;
    }
    const Matrix l_m = QuaternionToMatrix(kQuarterZ);
    // Going through the 3x3 matrix must round to the same bits as rotating by the quaternion
    // directly.
    EXPECT_TRUE(SameBits(MultiplyVectorByMatrix(l_m, {1.0f, 2.0f, 3.0f}), Vector{-0x1.fffffcp+0f, 1.0f, 3.0f}));
}

TEST(Quaternion, EulerHeadingAndFromVectors)
{
    // The first angle turns about Z, so half of it, 45 degrees, appears as cosine in w and sine in
    // z.
    const Quaternion l_q = EulerToQuaternion(90.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(l_q.w, 0.70710677f);
    EXPECT_FLOAT_EQ(l_q.z, 0.70710677f);
    EXPECT_EQ(l_q.x, 0.0f);
    EXPECT_EQ(l_q.y, 0.0f);
    EXPECT_NEAR(QuaternionHeadingDegrees(l_q), 90.0f, 1e-4f);
    // atan2(-0, 1) keeps the sign of the zero.
    EXPECT_TRUE(SameBits(QuaternionHeadingDegrees({1.0f, 0.0f, 0.0f, 0.0f}), -0.0f));
    EXPECT_NEAR(QuaternionElevationDegrees(EulerToQuaternion(0.0f, 30.0f, 0.0f)), 30.0f, 1e-4f);

    // Pitch then yaw: Z applied last on the left.
    const Vector l_v = RotateVectorByQuaternion(EulerToQuaternion(90.0f, 90.0f, 0.0f), {0.0f, 1.0f, 0.0f});
    // Pitch about X takes (0, 1, 0) to (0, 0, 1), which the yaw about Z leaves alone. In the
    // opposite order the vector would end at (-1, 0, 0).
    EXPECT_NEAR(l_v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(l_v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(l_v.z, 1.0f, 1e-6f);

    // The lengths 2 and 3 must not matter; only the directions, a quarter turn apart, decide the
    // result.
    EXPECT_TRUE(SameBits(QuaternionFromVectors({2.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f}),
                         Quaternion{0x1.6a09e6p-1f, 0.0f, 0.0f, 0x1.6a09e6p-1f}));
    EXPECT_TRUE(SameBits(QuaternionFromVectors({1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), Quaternion{0.0f, 1.0f, 0.0f, 0.0f}));
}

TEST(Quaternion, SlerpEndsAndShorterArc)
{
    const Quaternion l_identity = {1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(SameBits(Slerp(l_identity, kQuarterZ, 0.0f), l_identity));
    // For equal inputs the angle is zero, and the usual weights would divide by its sine, so this
    // case has to come out unchanged.
    EXPECT_TRUE(SameBits(Slerp(kQuarterZ, kQuarterZ, 0.7f), kQuarterZ));
    // A negative dot product negates q0 first, also for t = 0.
    const Quaternion l_negated = {-0.70710677f, 0.0f, 0.0f, -0.70710677f};
    EXPECT_TRUE(SameBits(Slerp(l_negated, l_identity, 0.0f), kQuarterZ));

    const Quaternion l_half = Slerp(l_identity, kQuarterZ, 0.5f);
    // Half of a quarter turn is 45 degrees, so w and z are the cosine and sine of 22.5.
    EXPECT_NEAR(l_half.w, 0.9238795f, 1e-6f);
    EXPECT_NEAR(l_half.z, 0.38268343f, 1e-6f);
    Quaternion l_byPointer = {};
    SlerpByPointer(&l_identity, &kQuarterZ, 0.5f, &l_byPointer);
    EXPECT_TRUE(SameBits(l_byPointer, l_half));
}

TEST(Quaternion, SlerpOfNonUnitInputGivesARotationInsteadOfStopping)
{
    const Quaternion l_q = Slerp({3.0f, 0.0f, 0.0f, 0.1f}, {0.1f, 0.0f, 0.0f, 3.0f}, 0.5f);
    // No element of a rotation matrix exceeds 1 in magnitude; the small excess leaves room for
    // rounding.
    EXPECT_LT(QuaternionToMatrix(l_q).MaxAbsElement(), 1.0001f);
    EXPECT_NEAR(QuaternionDot(l_q, l_q), 1.0f, 1e-5f);
}

TEST(Matrix, TransposeMaxElementAndIdentity)
{
    Matrix l_m = {{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, -9.5f, 8.0f}};
    l_m.Transpose();
    // Rows become columns, so the -9.5 at index 7 moves to index 5.
    const float l_aExpected[9] = {1.0f, 4.0f, 7.0f, 2.0f, 5.0f, -9.5f, 3.0f, 6.0f, 8.0f};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(l_m.m[i], l_aExpected[i]) << i;
    }
    EXPECT_EQ(l_m.MaxAbsElement(), 9.5f);
    // The shared identity is spoiled on purpose, so the check below proves that the initialization
    // writes it anew; it also leaves it intact for other tests.
    g_mIdentity.m[0] = 5.0f;
    InitializeIdentityMatrix();
    EXPECT_TRUE(SameBits(MultiplyVectorByMatrix(g_mIdentity, {1.0f, 2.0f, 3.0f}), Vector{1.0f, 2.0f, 3.0f}));
}
