#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "serverarea/qdsarea.h"
#include "serverworld/qdspolygon.h"

namespace qdv::test {
namespace {

CQDSPolygon Outline(std::vector<CQDSPolygon::Point> a_aCorners)
{
    CQDSPolygon l_polygon;
    std::vector<uint32_t> l_aOrder;
    for (uint32_t i = 0; i < a_aCorners.size(); ++i) {
        l_aOrder.push_back(i);
    }
    EXPECT_TRUE(l_polygon.SetOutline(std::move(a_aCorners), std::move(l_aOrder), "test"));
    return l_polygon;
}

CQDSPolygon Square()
{
    return Outline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
}

struct PointCase {
    const char* m_pName;
    float m_fX;
    float m_fY;
    int m_nInside;
};

// The case prints by its name in test listings and failures.
void PrintTo(const PointCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class PolygonPointTest : public ::testing::TestWithParam<PointCase> {};

// Borders belong to one side only, and a point straight below a corner counts that corner twice:
// (0, -5) lies inside, as the ray rules answer.
TEST_P(PolygonPointTest, SquareAnswersByTheRayRules)
{
    const CQDSPolygon l_square = Square();
    EXPECT_EQ(l_square.IsPointInside(GetParam().m_fX, GetParam().m_fY), GetParam().m_nInside);
}

INSTANTIATE_TEST_SUITE_P(Square, PolygonPointTest,
                         ::testing::Values(PointCase{"Middle", 5, 5, 1}, PointCase{"LowerEdge", 5, 0, 1},
                                           PointCase{"UpperEdge", 5, 10, 0}, PointCase{"LeftEdge", 0, 5, 0},
                                           PointCase{"RightEdge", 10, 5, 0}, PointCase{"BelowCorner", 0, -5, 1},
                                           PointCase{"FarOutside", 20, 5, 0}, PointCase{"Above", 5, 15, 0}),
                         [](const auto& r_info) { return std::string(r_info.param.m_pName); });

TEST(PolygonTest, SteepAndSlantedEdgesCountOnce)
{
    // A thin diamond: its edges are steep, so the y-range rule decides.
    const CQDSPolygon l_diamond = Outline({{5, 0, 0}, {6, 10, 0}, {5, 20, 0}, {4, 10, 0}});
    EXPECT_EQ(l_diamond.IsPointInside(5.0f, 10.0f), 1);
    EXPECT_EQ(l_diamond.IsPointInside(5.0f, 1.0f), 1);
    EXPECT_EQ(l_diamond.IsPointInside(5.9f, 3.0f), 0);
    EXPECT_EQ(l_diamond.IsPointInside(3.0f, 10.0f), 0);
}

TEST(PolygonTest, OutlinesWithoutThreeEdgesContainNothing)
{
    CQDSPolygon l_none;
    EXPECT_EQ(l_none.IsPointInside(0.0f, 0.0f), 0);
    // Two edges back and forth: the ray would count one crossing.
    const CQDSPolygon l_line = Outline({{0, 0, 0}, {10, 10, 0}});
    EXPECT_EQ(l_line.IsPointInside(5.0f, 0.0f), 0);
}

TEST(PolygonTest, HostileOutlinesAreRefused)
{
    const float l_fNaN = std::numeric_limits<float>::quiet_NaN();
    CQDSPolygon l_polygon = Square();
    EXPECT_FALSE(l_polygon.SetOutline({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}, "bad index"));
    EXPECT_TRUE(l_polygon.IsEmpty());
    EXPECT_FALSE(l_polygon.SetOutline({{0, 0, 0}, {l_fNaN, 0, 0}, {0, 1, 0}}, {0, 1, 2}, "not a number"));
    EXPECT_FALSE(l_polygon.SetOutline({{0, 0, 0}, {1e9f, 0, 0}, {0, 1, 0}}, {0, 1, 2}, "far away"));
    std::vector<CQDSPolygon::Point> l_aMany(CQDSPolygon::kMaxCorners + 1, CQDSPolygon::Point{0, 0, 0});
    EXPECT_FALSE(l_polygon.SetOutline(l_aMany, {0, 1, 2}, "too many"));
    EXPECT_TRUE(l_polygon.IsEmpty());
}

TEST(PolygonTest, BoundingBoxIsCachedOnceItIsARectangle)
{
    CQDSPolygon l_point = Outline({{3, 4, 0}, {3, 4, 0}, {3, 4, 0}});
    float l_fMinX = 0, l_fMinY = 0, l_fMaxX = 0, l_fMaxY = 0;
    l_point.GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
    EXPECT_EQ(l_fMinX, 3.0f);
    // Still a single point: the next look-up sees the new corners.
    l_point.m_aCorners[1] = {7, 9, 0};
    l_point.GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
    EXPECT_EQ(l_fMaxX, 7.0f);
    EXPECT_EQ(l_fMaxY, 9.0f);
    // A real rectangle stays as it was after the corners move, until it is recomputed.
    l_point.m_aCorners[1] = {20, 20, 0};
    l_point.GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
    EXPECT_EQ(l_fMaxX, 7.0f);
    l_point.RecomputeBoundingBox();
    l_point.GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
    EXPECT_EQ(l_fMaxX, 20.0f);
}

TEST(PolygonTest, CentreIsTheMiddleOfTheRectangleOnTheGround)
{
    CQDSArea l_area(0x100u);
    CQDSPolygon l_square = Square();
    float l_vCentre[3];
    l_square.GetCenter(&l_area, l_vCentre);
    EXPECT_EQ(l_vCentre[0], 5.0f);
    EXPECT_EQ(l_vCentre[1], 5.0f);
    // An area without tiles has no ground.
    EXPECT_EQ(l_vCentre[2], -6.0f);
}

TEST(PolygonTest, NearestBoundaryPoint)
{
    const CQDSPolygon l_square = Square();
    float l_vNear[3];
    const float l_vInside[3] = {3, 4, 0};
    EXPECT_EQ(l_square.FindNearestPointOnEdge(l_vInside, l_vNear), 1);
    EXPECT_EQ(l_vNear[0], 0.0f);
    EXPECT_EQ(l_vNear[1], 4.0f);
    // Beyond the end of the first edge and the start of the second: the shared corner.
    const float l_vBeyond[3] = {15, -5, 0};
    l_square.FindNearestPointOnEdge(l_vBeyond, l_vNear);
    EXPECT_EQ(l_vNear[0], 10.0f);
    EXPECT_EQ(l_vNear[1], 0.0f);
    CQDSPolygon l_none;
    l_vNear[0] = 7.0f;
    EXPECT_EQ(l_none.FindNearestPointOnEdge(l_vBeyond, l_vNear), 1);
    EXPECT_EQ(l_vNear[0], 0.0f);
}

TEST(PolygonTest, NearestInteriorPointSamplesTheRectangle)
{
    CQDSPolygon l_square = Square();
    float l_vNear[3] = {9, 9, 9};
    const float l_vFar[3] = {30, 30, 0};
    ASSERT_EQ(l_square.FindNearestPointInside(l_vFar, l_vNear), 1);
    // The upper and right borders are outside: the best sample is one step in.
    EXPECT_FLOAT_EQ(l_vNear[0], 8.0f);
    EXPECT_FLOAT_EQ(l_vNear[1], 8.0f);
    EXPECT_EQ(l_vNear[2], 0.0f);

    // An outline of no width is searched along its one column (and the search ends).
    CQDSPolygon l_column = Outline({{5, 0, 0}, {5, 10, 0}, {5, 5, 0}});
    if (l_column.FindNearestPointInside(l_vFar, l_vNear) != 0) {
        EXPECT_EQ(l_vNear[0], 5.0f);
    }
    // A rectangle turned inside out finds nothing.
    l_square.m_fMinX = 20.0f;
    EXPECT_EQ(l_square.FindNearestPointInside(l_vFar, l_vNear), 0);
}

TEST(PolygonTest, SegmentMeetsTheOutlineOnlyAtAnEdge)
{
    const CQDSPolygon l_square = Square();
    EXPECT_EQ(l_square.IntersectsSegment(-5, 5, 5, 5), 1);
    EXPECT_EQ(l_square.IntersectsSegment(2, 2, 8, 8), 0);
    EXPECT_EQ(l_square.IntersectsSegment(-5, -5, -1, 20), 0);
}

TEST(PolygonTest, SquaresAroundAPointAndAlongAFacing)
{
    CQDSArea l_area(0x100u);
    CQDSPolygon l_polygon;
    l_polygon.SetSquare(10, 20, 0, 2, &l_area);
    ASSERT_EQ(l_polygon.m_aCorners.size(), 4u);
    const float l_aExpected[4][2] = {{8, 22}, {8, 18}, {12, 18}, {12, 22}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(l_polygon.m_aCorners[i][0], l_aExpected[i][0]);
        EXPECT_EQ(l_polygon.m_aCorners[i][1], l_aExpected[i][1]);
    }
    EXPECT_EQ(l_polygon.m_aOrder, (std::vector<uint32_t>{0, 1, 2, 3}));

    // Facing north, half size 5: corners on the diagonals about 7.07 from the centre.
    const float l_vCentre[3] = {50, 50, 0};
    const float l_vNorth[3] = {0, 1, 0};
    l_polygon.SetFacingSquare(5, l_vCentre, l_vNorth, &l_area);
    ASSERT_EQ(l_polygon.m_aCorners.size(), 4u);
    for (const auto& r_corner : l_polygon.m_aCorners) {
        const float l_fDX = r_corner[0] - 50.0f;
        const float l_fDY = r_corner[1] - 50.0f;
        EXPECT_NEAR(std::fabs(l_fDX), 5.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(l_fDY), 5.0f, 1e-3f);
    }
    EXPECT_EQ(l_polygon.IsPointInside(50, 50), 1);
    EXPECT_EQ(l_polygon.IsPointInside(50, 56), 0);
    // A facing without length counts as east; without an area nothing is built.
    const float l_vNone[3] = {0, 0, 0};
    l_polygon.SetFacingSquare(1, l_vCentre, l_vNone, &l_area);
    EXPECT_NEAR(l_polygon.m_aCorners[0][0], 51.0f, 1e-3f);
    EXPECT_NEAR(l_polygon.m_aCorners[0][1], 51.0f, 1e-3f);
    l_polygon.SetSquare(0, 0, 0, 1, nullptr);
    EXPECT_TRUE(l_polygon.IsEmpty());
}

}  // namespace
}  // namespace qdv::test
