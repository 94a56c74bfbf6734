/*
 * Checks the tree that BuildGridPartition makes from a box and its cell counts, in two ways. The
 * parameterized cases turn small trees into text with Shape and compare the whole string, which
 * pins the split order and positions. A larger grid is walked by CheckNode, which tests boxes,
 * planes and polygons node by node and gathers the leaf corners that the lookup test then uses.
 * The tile size is state shared by the whole process, so every test that changes it has to put 10
 * back.
 */
#include "lumarin/gridpartition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "math3d/bsp.h"

namespace gridpartition_test {

// %g drops trailing zeros, so 10.0f gives "10" and 2.5f gives "2.5", as the expected strings spell
// them.
std::string Number(float a_f)
{
    char l_aText[32];
    std::snprintf(l_aText, sizeof(l_aText), "%g", static_cast<double>(a_f));
    return l_aText;
}

// "x=10(<back>,<front>)" for a split, "[x0..x1,y0..y1]" for a leaf (its x-y box).
std::string Shape(const BSPNode* a_pNode)
{
    // A missing child appears in the text and fails the comparison instead of crashing the
    // recursion.
    if (a_pNode == nullptr) {
        return "null";
    }
    if (a_pNode->IsLeaf()) {
        return "[" + Number(a_pNode->m_vBoxMin.x) + ".." + Number(a_pNode->m_vBoxMax.x) + "," +
               Number(a_pNode->m_vBoxMin.y) + ".." + Number(a_pNode->m_vBoxMax.y) + "]";
    }
    const Plane& r_plane = a_pNode->m_plane;
    // A normal that is not exactly +x or +y gives "?=", which no expected string contains.
    const char* l_pAxis = r_plane.n.x == 1.0f ? "x=" : r_plane.n.y == 1.0f ? "y=" : "?=";
    // A point on the plane satisfies n.p + d = 0, so with a unit axis normal the split lies at -d:
    // d = -10 prints as 10. The back child, on the lower side, comes first.
    return l_pAxis + Number(-r_plane.d) + "(" + Shape(a_pNode->m_pBack) + "," + Shape(a_pNode->m_pFront) + ")";
}

struct ShapeCase {
    const char* m_pName;
    float m_fTileSize;
    float m_aMin[2];
    float m_aMax[2];
    int32_t m_nCellsX;
    int32_t m_nCellsY;
    const char* m_pShape;
};

void PrintTo(const ShapeCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class GridPartitionShape : public ::testing::TestWithParam<ShapeCase> {
protected:
    // Runs even when the test body has failed, so a case with 2.5 tiles cannot disturb later tests
    // that rely on 10.
    void TearDown() override { SetTileSize(10.0f); }
};

TEST_P(GridPartitionShape, SplitsOnTileBoundaries)
{
    const ShapeCase& r_case = GetParam();
    // The builder takes no tile size argument, so the size has to be set before the call.
    ASSERT_TRUE(SetTileSize(r_case.m_fTileSize));
    std::unique_ptr<BSPNode> l_pRoot(BuildGridPartition(r_case.m_aMin[0], r_case.m_aMin[1], -30.0f, r_case.m_aMax[0],
                                                        r_case.m_aMax[1], 110.0f, r_case.m_nCellsX, r_case.m_nCellsY));
    EXPECT_EQ(Shape(l_pRoot.get()), r_case.m_pShape);
}

// The longer side in cells is cut first, x on a tie, and the back half gets the rounded-down
// share. Five cells of 10 from 0 split after 5 / 2 = 2 cells, at x=20; the three in front split
// after one more, at x=30.
const ShapeCase kShapeCases[] = {
    {"OneByOneIsOneLeaf", 10.0f, {0, 0}, {10, 10}, 1, 1, "[0..10,0..10]"},
    {"NoCellsIsOneLeaf", 10.0f, {0, 0}, {10, 10}, 0, 0, "[0..10,0..10]"},
    {"ThreeByOneSplitsInXBelowTheMiddle", 10.0f, {0, 0}, {30, 10}, 3, 1,
     "x=10([0..10,0..10],x=20([10..20,0..10],[20..30,0..10]))"},
    {"OneByThreeSplitsInY", 10.0f, {0, 0}, {10, 30}, 1, 3,
     "y=10([0..10,0..10],y=20([0..10,10..20],[0..10,20..30]))"},
    {"ASquareSplitsInXFirst", 10.0f, {0, 0}, {20, 20}, 2, 2,
     "x=10(y=10([0..10,0..10],[0..10,10..20]),y=10([10..20,0..10],[10..20,10..20]))"},
    {"TheLargerCountSplitsFirst", 10.0f, {0, 0}, {20, 30}, 2, 3,
     "y=10(x=10([0..10,0..10],[10..20,0..10]),x=10(y=20([0..10,10..20],[0..10,20..30]),"
     "y=20([10..20,10..20],[10..20,20..30])))"},
    {"FiveSplitsTwoAgainstThree", 10.0f, {0, 0}, {50, 10}, 5, 1,
     "x=20(x=10([0..10,0..10],[10..20,0..10]),x=30([20..30,0..10],x=40([30..40,0..10],[40..50,0..10])))"},
    // Two tiles and a border tile on either side: the box starts at minus one tile.
    {"ABorderedAreaSplitsOnItsOwnTiles", 10.0f, {-10, -10}, {30, 0}, 4, 1,
     "x=10(x=0([-10..0,-10..0],[0..10,-10..0]),x=20([10..20,-10..0],[20..30,-10..0]))"},
    {"TheTileSizeSetsTheBoundaries", 2.5f, {0, 0}, {7.5f, 2.5f}, 3, 1,
     "x=2.5([0..2.5,0..2.5],x=5([2.5..5,0..2.5],[5..7.5,0..2.5]))"},
};

INSTANTIATE_TEST_SUITE_P(Grids, GridPartitionShape, ::testing::ValuesIn(kShapeCases),
                         [](const ::testing::TestParamInfo<ShapeCase>& a_info) { return a_info.param.m_pName; });

// Results travel through this struct because the ASSERT macros only compile in functions returning
// void.
struct Walk {
    std::set<std::pair<float, float>> m_leafCorners;
    int32_t m_nSplits = 0;
};

// Checks every node of the subtree: leaves are kind 2 with a zero plane and no polygon and cover
// one tile; a split's polygon is its plane's rectangle across its box, and its children's boxes
// meet at the plane.
void CheckNode(const BSPNode* a_pNode, Walk& r_walk)
{
    ASSERT_NE(a_pNode, nullptr);
    EXPECT_EQ(a_pNode->m_vBoxMin.z, -30.0f);
    EXPECT_EQ(a_pNode->m_vBoxMax.z, 110.0f);
    if (a_pNode->IsLeaf()) {
        EXPECT_EQ(a_pNode->m_nLeafKind, kGridLeafKind);
        EXPECT_EQ(a_pNode->m_plane.n, (Vector{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(a_pNode->m_plane.d, 0.0f);
        EXPECT_EQ(a_pNode->m_lPolygon.Num(), 0);
        EXPECT_EQ(a_pNode->m_pBack, nullptr);
        EXPECT_EQ(a_pNode->m_pFront, nullptr);
        EXPECT_EQ(a_pNode->m_vBoxMax.x - a_pNode->m_vBoxMin.x, 10.0f);
        EXPECT_EQ(a_pNode->m_vBoxMax.y - a_pNode->m_vBoxMin.y, 10.0f);
        // For a corner at -10 fmod returns -0.0f, which still compares equal to 0.0f.
        EXPECT_EQ(std::fmod(a_pNode->m_vBoxMin.x, 10.0f), 0.0f);
        EXPECT_EQ(std::fmod(a_pNode->m_vBoxMin.y, 10.0f), 0.0f);
        // The insert reports false for a repeated corner, so two leaves over the same tile fail
        // here.
        EXPECT_TRUE(r_walk.m_leafCorners.insert({a_pNode->m_vBoxMin.x, a_pNode->m_vBoxMin.y}).second);
        return;
    }
    ++r_walk.m_nSplits;
    ASSERT_EQ(a_pNode->m_lPolygon.Num(), 4);
    const bool l_bX = a_pNode->m_plane.n == Vector{1.0f, 0.0f, 0.0f};
    EXPECT_TRUE(l_bX || a_pNode->m_plane.n == (Vector{0.0f, 1.0f, 0.0f}));
    for (int32_t i = 0; i < 4; ++i) {
        // Exact equality holds because the coordinates are small multiples of 10, which floats
        // represent without rounding.
        EXPECT_EQ(a_pNode->PlaneValue(a_pNode->m_lPolygon[i]), 0.0f);
    }
    const Vector& r_lo = a_pNode->m_vBoxMin;
    const Vector& r_hi = a_pNode->m_vBoxMax;
    const float l_fAt = -a_pNode->m_plane.d;
    // The order matters as well as the positions: along the low z edge first, then back along the
    // high one. The same rectangle started at another corner would fail.
    const Vector l_aExpected[4] = {
        l_bX ? Vector{l_fAt, r_lo.y, r_lo.z} : Vector{r_lo.x, l_fAt, r_lo.z},
        l_bX ? Vector{l_fAt, r_hi.y, r_lo.z} : Vector{r_hi.x, l_fAt, r_lo.z},
        l_bX ? Vector{l_fAt, r_hi.y, r_hi.z} : Vector{r_hi.x, l_fAt, r_hi.z},
        l_bX ? Vector{l_fAt, r_lo.y, r_hi.z} : Vector{r_lo.x, l_fAt, r_hi.z},
    };
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a_pNode->m_lPolygon[i], l_aExpected[i]) << "corner " << i;
    }
    ASSERT_NE(a_pNode->m_pBack, nullptr);
    ASSERT_NE(a_pNode->m_pFront, nullptr);
    EXPECT_EQ(a_pNode->m_pBack->m_vBoxMin, r_lo);
    EXPECT_EQ(a_pNode->m_pFront->m_vBoxMax, r_hi);
    EXPECT_EQ(l_bX ? a_pNode->m_pBack->m_vBoxMax.x : a_pNode->m_pBack->m_vBoxMax.y, l_fAt);
    EXPECT_EQ(l_bX ? a_pNode->m_pFront->m_vBoxMin.x : a_pNode->m_pFront->m_vBoxMin.y, l_fAt);
    CheckNode(a_pNode->m_pBack, r_walk);
    CheckNode(a_pNode->m_pFront, r_walk);
}

// The editor's area (8 x 8 tiles with a border of one) as the scene builds it: one leaf per tile,
// found by the tree's own lookups.
TEST(GridPartition, EveryLeafIsOneTileOfTheArea)
{
    std::unique_ptr<BSPNode> l_pRoot(BuildGridPartition(-10.0f, -10.0f, -30.0f, 90.0f, 90.0f, 110.0f, 10, 10));
    Walk l_walk;
    CheckNode(l_pRoot.get(), l_walk);
    EXPECT_EQ(l_walk.m_leafCorners.size(), 100u);
    // Each split has two children, so a tree with 100 leaves has 100 - 1 = 99 splits.
    EXPECT_EQ(l_walk.m_nSplits, 99);
    for (const std::pair<float, float>& r_corner : l_walk.m_leafCorners) {
        // Radius 1 about the tile's centre stays 4 units clear of its sides, so no split plane
        // cuts the sphere and the lookup can reach the leaf.
        const BSPNode* l_pLeaf =
            FindBSPNodeForSphere(l_pRoot.get(), {r_corner.first + 5.0f, r_corner.second + 5.0f, 0.0f}, 1.0f);
        ASSERT_NE(l_pLeaf, nullptr);
        EXPECT_TRUE(l_pLeaf->IsLeaf());
        EXPECT_EQ(l_pLeaf->m_vBoxMin.x, r_corner.first);
        EXPECT_EQ(l_pLeaf->m_vBoxMin.y, r_corner.second);
    }
    // A sphere across a tile boundary stays in the split that cuts it.
    const BSPNode* l_pStraddling = FindBSPNodeForSphere(l_pRoot.get(), {40.0f, 5.0f, 0.0f}, 1.0f);
    ASSERT_NE(l_pStraddling, nullptr);
    EXPECT_FALSE(l_pStraddling->IsLeaf());
}

TEST(GridPartition, TheTileSizeMustBePositive)
{
    EXPECT_EQ(GetTileSize(), 10.0f);
    // NaN fails every ordered comparison, while infinity would pass a bare "greater than zero"
    // test, so both are tried beside zero and a negative size.
    const float l_aRefused[] = {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity()};
    for (float l_fSize : l_aRefused) {
        EXPECT_FALSE(SetTileSize(l_fSize)) << l_fSize;
        // A refused size must leave the former one in force.
        EXPECT_EQ(GetTileSize(), 10.0f);
    }
    EXPECT_TRUE(SetTileSize(2.5f));
    EXPECT_EQ(GetTileSize(), 2.5f);
    // This test has no fixture to restore the size, so it does so itself.
    EXPECT_TRUE(SetTileSize(10.0f));
}

}  // namespace gridpartition_test
