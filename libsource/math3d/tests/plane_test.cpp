/*
 * Checks plane distances, box extremes, the move into a local frame and triangle normals. A plane
 * is a normal n with an offset d, and its value at a point is n * p + d. Several expected values
 * are hexadecimal floats because they include the rounding of each step.
 */
#include "math3d/plane.h"

#include <gtest/gtest.h>

#include "mathtestutil.h"

using math3d_test::SameBits;

TEST(Plane, DistanceAndBoxExtremes)
{
    const Plane l_plane = {{0.0f, 0.6f, -0.8f}, 2.0f};
    // The value is 0.6 * 5 - 0.8 * 1 + 2 = 4.2, less the 0.5 passed in, so about 3.7.
    EXPECT_TRUE(SameBits(PlaneDistance({1.0f, 5.0f, 1.0f}, 0.5f, l_plane), 0x1.d99998p+1f));
    // Box from (-1, -1, -1) to (1, 2, 3): smallest value at (?, -1, 3), largest at (?, 2, -1).
    EXPECT_TRUE(SameBits(BoxPlaneExtreme({-1.0f, -1.0f, -1.0f}, {1.0f, 2.0f, 3.0f}, l_plane), -0x1.000002p+0f));
    // Swapping the two corners asks for the largest value instead of the smallest.
    EXPECT_TRUE(SameBits(BoxPlaneExtreme({1.0f, 2.0f, 3.0f}, {-1.0f, -1.0f, -1.0f}, l_plane), 2.0f + 1.2f + 0.8f));

    Plane* l_pShared = MakePlane({1.0f, 0.0f, 0.0f}, 3.0f);
    // Both calls return the same object, so the second overwrites the first plane; copy a result
    // that must last.
    EXPECT_EQ(MakePlane({0.0f, 1.0f, 0.0f}, 4.0f), l_pShared);
    EXPECT_EQ(l_pShared->n.y, 1.0f);
    EXPECT_EQ(l_pShared->d, 4.0f);
}

TEST(Plane, TransformToLocalMovesAndTurnsThePlane)
{
    // The plane z = 5 seen from (0, 0, 2) without rotation is z = 3.
    Plane l_plane = {{0.0f, 0.0f, 1.0f}, -5.0f};
    TransformPlaneToLocal(l_plane, {0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(SameBits(l_plane.n, Vector{0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(SameBits(l_plane.d, -3.0f));

    // Seen from (1, 2, 2) turned a quarter about X, every step rounded in float.
    l_plane = {{0.0f, 0.0f, 1.0f}, -5.0f};
    TransformPlaneToLocal(l_plane, {1.0f, 2.0f, 2.0f}, {0.70710677f, 0.70710677f, 0.0f, 0.0f});
    // Without rounding this would be (0, 1, 0) with d = -5 + 2 = -3.
    EXPECT_TRUE(SameBits(l_plane.n, Vector{0.0f, 0x1.fffffep-1f, 0x1p-24f}));
    EXPECT_TRUE(SameBits(l_plane.d, -0x1.7ffffcp+1f));
}

TEST(Plane, TriangleNormalOrDefaultForADegenerateTriangle)
{
    EXPECT_TRUE(SameBits(TriangleNormal({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 3.0f, 0.0f}), Vector{0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(SameBits(TriangleNormal({1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}, {3.0f, 3.0f, 3.0f}), Vector{1.0f, 0.0f, 0.0f}));
}
