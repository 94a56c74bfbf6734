/*
 * Pins the results of the segment, line, plane, sphere and polygon queries on inputs small enough
 * to work out by hand. Computed points go through SameBits, so a result that is merely close
 * fails; hits and face answers are compared directly. The box cases run from a table through two
 * functions that must agree, while the other tests call their functions one by one. Degenerate
 * input such as a segment without length, a parallel line or collinear vertices is covered beside
 * the ordinary cases.
 */
#include "math3d/intersect.h"

#include <gtest/gtest.h>

#include "mathtestutil.h"

using math3d_test::SameBits;

TEST(Intersect, SegmentBoxEntryAnswersTheFaceAndEntryPoint)
{
    const Vector l_vMin = {0.0f, 0.0f, 0.0f};
    const Vector l_vMax = {2.0f, 2.0f, 2.0f};
    struct Case {
        const char* m_pName;
        Vector m_p0;
        Vector m_p1;
        // -1 means the start is inside or on the box, 0 means no hit, and 1 to 6 name the entered
        // face in the order min x, max x, min y, max y, min z, max z.
        int m_nAnswer;
        Vector m_vEntry;
    };
    // For the minimum x face, x goes from -2 to 2 and reaches 0 halfway, where z is 0.5 + 0.5 * 1
    // = 1, giving (0, 1, 1). The minimum z case ends exactly on its face and still counts as a
    // hit. The edge case runs along x + y = 4.5, so y is 4.5 at x = 0 and x is 2.5 at y = 2, both
    // outside the box.
    const Case l_aCases[] = {
        {"start inside", {1.0f, 1.0f, 1.0f}, {5.0f, 5.0f, 5.0f}, -1, {}},
        {"start on a face counts as inside", {0.0f, 1.0f, 1.0f}, {-5.0f, 1.0f, 1.0f}, -1, {}},
        {"beside the box on the x side", {-1.0f, 1.0f, 1.0f}, {-1.0f, 5.0f, 1.0f}, 0, {}},
        {"both ends above y", {1.0f, 3.0f, 1.0f}, {1.5f, 4.0f, -3.0f}, 0, {}},
        {"minimum x face", {-2.0f, 1.0f, 0.5f}, {2.0f, 1.0f, 1.5f}, 1, {0.0f, 1.0f, 1.0f}},
        {"maximum x face", {4.0f, 0.5f, 1.0f}, {0.0f, 1.5f, 1.0f}, 2, {2.0f, 1.0f, 1.0f}},
        {"minimum y face", {1.0f, -1.0f, 1.0f}, {1.0f, 3.0f, 1.0f}, 3, {1.0f, 0.0f, 1.0f}},
        {"maximum y face", {1.0f, 6.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 4, {1.0f, 2.0f, 1.0f}},
        {"minimum z face", {1.0f, 1.0f, -4.0f}, {1.0f, 1.0f, 0.0f}, 5, {1.0f, 1.0f, 0.0f}},
        {"maximum z face", {1.5f, 0.5f, 3.0f}, {0.5f, 1.5f, 1.0f}, 6, {1.0f, 1.0f, 2.0f}},
        // Outside in x and y: the x face misses (y is still above at x = 0), the y face is hit.
        {"x face missed, y face hit", {-1.0f, 5.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 4, {0.5f, 2.0f, 1.0f}},
        {"both ends above z", {-1.0f, 1.0f, 3.0f}, {1.0f, 1.0f, 5.0f}, 0, {}},
        {"passing an edge outside", {-1.0f, 5.5f, 1.0f}, {5.5f, -1.0f, 1.0f}, 0, {}},
    };
    for (const Case& l_case : l_aCases) {
        // The nines match no expected entry point, so the else branch below can tell that the
        // output stayed untouched when no face was entered.
        Vector l_vEntry = {9.0f, 9.0f, 9.0f};
        EXPECT_EQ(SegmentBoxEntry(l_case.m_p0, l_case.m_p1, l_vMin, l_vMax, &l_vEntry), l_case.m_nAnswer)
            << l_case.m_pName;
        // The variant without an entry point has to give the same answer for every row.
        EXPECT_EQ(SegmentBoxEntryFace(l_case.m_p0, l_case.m_p1, l_vMin, l_vMax), l_case.m_nAnswer) << l_case.m_pName;
        if (l_case.m_nAnswer > 0) {
            EXPECT_TRUE(SameBits(l_vEntry, l_case.m_vEntry)) << l_case.m_pName;
        } else {
            EXPECT_TRUE(SameBits(l_vEntry, Vector{9.0f, 9.0f, 9.0f})) << l_case.m_pName;
        }
    }
}

TEST(Intersect, ClosestPointsAndLinePlane)
{
    const Vector l_p = {1.0f, 2.0f, 3.0f};
    // With both ends equal there is no direction to project on, and the common point itself is the
    // answer.
    EXPECT_TRUE(SameBits(ClosestPointOnSegment(l_p, l_p, {7.0f, 7.0f, 7.0f}), l_p));
    EXPECT_TRUE(SameBits(ClosestPointOnLine(l_p, l_p, {7.0f, 7.0f, 7.0f}), l_p));
    // The projection lies at 5 / 2 = 2.5 lengths from the start. The line accepts that, while the
    // segment in the next check clamps it to its end at x = 2.
    EXPECT_TRUE(SameBits(ClosestPointOnLine({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {5.0f, 1.0f, 0.0f}), Vector{5.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(ClosestPointOnSegment({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {5.0f, 1.0f, 0.0f}), Vector{2.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(ClosestPointOnSegment({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {-5.0f, 1.0f, 0.0f}), Vector{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(SameBits(ClosestPointOnSegment({0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}), Vector{1.0f, 0.0f, 0.0f}));

    // The plane z = 1 meets the line through (0, 0, 0) and (2, 4, 4) at a quarter, beyond a short segment too.
    EXPECT_TRUE(SameBits(IntersectLinePlane({0.0f, 0.0f, 1.0f}, -1.0f, {0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 4.0f}), Vector{0.5f, 1.0f, 1.0f}));
    // A plane holds the points where n * p + d is 0, so d = -1 with a +z normal is z = 1. The
    // segment climbs 0.25, so the factor is 1 / 0.25 = 4 and x becomes 0.5 * 4 = 2.
    EXPECT_TRUE(SameBits(IntersectLinePlane({0.0f, 0.0f, 1.0f}, -1.0f, {0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.25f}), Vector{2.0f, 0.0f, 1.0f}));
    // Both points have z = 3, so the line does not approach the plane and its first point is
    // returned.
    EXPECT_TRUE(SameBits(IntersectLinePlane({0.0f, 0.0f, 1.0f}, -1.0f, l_p, {5.0f, 5.0f, 3.0f}), l_p));  // parallel
}

TEST(Intersect, SegmentSphereTest)
{
    const Vector l_vCentre = {0.0f, 1.0f, 0.0f};
    // The segment passes the centre at distance 1, which is less than 1.5.
    EXPECT_TRUE(SegmentSphereTest({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, l_vCentre, 1.5f));
    EXPECT_FALSE(SegmentSphereTest({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, l_vCentre, 1.0f));  // touching is not inside
    // The infinite line would pass at distance 1, but the nearest point of the segment is (2, 0,
    // 0), about 2.24 from the centre.
    EXPECT_FALSE(SegmentSphereTest({2.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, l_vCentre, 1.5f));  // nearest end too far
    EXPECT_FALSE(SegmentSphereTest(l_vCentre, l_vCentre, l_vCentre, 10.0f));                  // no length
}

TEST(Intersect, SegmentPolygonMustCrossFromTheFrontInsideEveryEdge)
{
    // A square in the plane z = 0, counter-clockwise seen from +z.
    const Vector l_aSquare[4] = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {0.0f, 2.0f, 0.0f}};
    const Vector l_vUp = {0.0f, 0.0f, 1.0f};
    Vector l_vHit = {};
    // The height falls from 1 to -3, so the plane is crossed at a quarter of the way and y is 0.5
    // + 0.25 * 1 = 0.75.
    EXPECT_TRUE(SegmentPolygonIntersection(l_aSquare, 4, l_vUp, 0.0f, {1.0f, 0.5f, 1.0f}, {1.0f, 1.5f, -3.0f}, &l_vHit));
    EXPECT_TRUE(SameBits(l_vHit, Vector{1.0f, 0.75f, 0.0f}));
    // Same square, but approached from behind the normal, which is no hit. The null output shows
    // that a caller may ask for the answer alone.
    EXPECT_FALSE(SegmentPolygonIntersection(l_aSquare, 4, l_vUp, 0.0f, {1.0f, 1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, nullptr));
    EXPECT_FALSE(SegmentPolygonIntersection(l_aSquare, 4, l_vUp, 0.0f, {3.0f, 1.0f, 1.0f}, {3.0f, 1.0f, -1.0f}, nullptr));
    EXPECT_FALSE(SegmentPolygonIntersection(l_aSquare, 4, l_vUp, 0.0f, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, nullptr));
    // Starting on the plane counts as the front side.
    EXPECT_TRUE(SegmentPolygonIntersection(l_aSquare, 4, l_vUp, 0.0f, {1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, -1.0f}, nullptr));

    Vector l_vNormal = {};
    // Here the plane comes from the vertices themselves, so their winding decides which side is
    // the front; counter-clockwise from +z gives the +z normal.
    EXPECT_TRUE(SegmentPolygonIntersectionAutoPlane(l_aSquare, 4, {0.5f, 0.5f, 2.0f}, {0.5f, 0.5f, -2.0f}, &l_vHit, &l_vNormal));
    EXPECT_TRUE(SameBits(l_vHit, Vector{0.5f, 0.5f, 0.0f}));
    EXPECT_TRUE(SameBits(l_vNormal, l_vUp));
    const Vector l_aLine[3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
    // Three points on one line span no plane, and two vertices in the check after it form no
    // polygon; both answer false.
    EXPECT_FALSE(SegmentPolygonIntersectionAutoPlane(l_aLine, 3, {0.5f, 0.0f, 2.0f}, {0.5f, 0.0f, -2.0f}, &l_vHit, nullptr));
    EXPECT_FALSE(SegmentPolygonIntersectionAutoPlane(l_aSquare, 2, {0.5f, 0.5f, 2.0f}, {0.5f, 0.5f, -2.0f}, nullptr, nullptr));
}
