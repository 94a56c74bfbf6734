// Segment, swept-body, sight and region queries of a tile walk mesh.
#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <string>

#include "gamegeometry/qdwalkmesh.h"
#include "gamegeometry/qdtilesetcache.h"
#include "tavbase/twoda.h"
#include "testsupport/walkmeshwriter.h"

using qdv::test::TileWalkMeshLayout;
using qdv::test::WalkMeshFace;
using qdv::test::WalkMeshVertex;

namespace {

// 1 and 3 walkable; 2 blocks walking and sight; 7 blocks walking only.
constexpr char kSurfaces[] =
    "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n3 Grass 1 0\n"
    "4 Stone 1 0\n5 Wall 0 1\n6 Glass 0 0\n7 Nonwalk 0 0\n";

class WalkMeshQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_table.Load2DArrayFromText(kSurfaces, sizeof(kSurfaces) - 1));
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
    }
    void TearDown() override { CQDWalkMesh::SetSurfaceMaterialTable(nullptr); }

    static void Load(CQDWalkMesh& r_mesh, std::vector<WalkMeshVertex> a_vertices, std::vector<WalkMeshFace> a_faces)
    {
        TileWalkMeshLayout l_layout;
        l_layout.position[0] = -5.0f;
        l_layout.position[1] = -5.0f;
        l_layout.vertices = std::move(a_vertices);
        l_layout.faces = std::move(a_faces);
        const std::string l_sBytes = WriteTileWalkMesh(l_layout);
        r_mesh.LoadFromData(reinterpret_cast<const uint8_t*>(l_sBytes.data()), l_sBytes.size());
    }

    // A floor rising 0.1 per unit of x.
    static void LoadSlope(CQDWalkMesh& r_mesh)
    {
        Load(r_mesh, {{0, 0, 0}, {10, 0, 1}, {0, 10, 0}, {10, 10, 1}}, {{0, 1, 2, 1}, {1, 3, 2, 1}});
    }

    // A 3 x 3 grid of squares of 10/3 with the middle square missing.
    static void LoadRing(CQDWalkMesh& r_mesh)
    {
        std::vector<WalkMeshVertex> l_v;
        for (int l_nY = 0; l_nY < 4; ++l_nY) {
            for (int l_nX = 0; l_nX < 4; ++l_nX) {
                l_v.push_back({l_nX * 10.0f / 3.0f, l_nY * 10.0f / 3.0f, 0});
            }
        }
        std::vector<WalkMeshFace> l_f;
        for (int l_nY = 0; l_nY < 3; ++l_nY) {
            for (int l_nX = 0; l_nX < 3; ++l_nX) {
                if (l_nX == 1 && l_nY == 1) {
                    continue;
                }
                const int l_n = 4 * l_nY + l_nX;
                l_f.push_back({l_n, l_n + 1, l_n + 4, 1});
                l_f.push_back({l_n + 1, l_n + 5, l_n + 4, 1});
            }
        }
        Load(r_mesh, l_v, l_f);
    }

    // A flat floor with an upright wall across x = 5 from y = 4 to y = 6, height 0 to 2, of the
    // given material.
    static void LoadWall(CQDWalkMesh& r_mesh, int32_t a_nMaterial)
    {
        Load(r_mesh, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {5, 4, 0}, {5, 6, 0}, {5, 5, 2}},
             {{0, 1, 2, 1}, {1, 3, 2, 1}, {4, 5, 6, a_nMaterial}});
    }

    C2DA m_table;
};

TEST_F(WalkMeshQueryTest, ClipSegmentToTile)
{
    float l_aOut[4] = {};
    // Across the tile at column 1, row 0, from the left to the right.
    ASSERT_EQ(CQDWalkMesh::ClipSegmentToTile(1, 0, 5, 5, 25, 5, l_aOut[0], l_aOut[1], l_aOut[2], l_aOut[3]), 1);
    EXPECT_EQ((std::vector<float>{l_aOut[0], l_aOut[1], l_aOut[2], l_aOut[3]}), (std::vector<float>{10, 5, 20, 5}));
    // From above through the top side, ending inside.
    ASSERT_EQ(CQDWalkMesh::ClipSegmentToTile(0, 0, 4, 14, 4, 6, l_aOut[0], l_aOut[1], l_aOut[2], l_aOut[3]), 1);
    EXPECT_EQ((std::vector<float>{l_aOut[0], l_aOut[1], l_aOut[2], l_aOut[3]}), (std::vector<float>{4, 10, 4, 6}));
    EXPECT_EQ(CQDWalkMesh::ClipSegmentToTile(0, 0, 12, 1, 12, 9, l_aOut[0], l_aOut[1], l_aOut[2], l_aOut[3]), 0);
}

TEST_F(WalkMeshQueryTest, WalkInsideOneFace)
{
    CQDWalkMesh l_mesh;
    LoadSlope(l_mesh);
    float l_fEx = 0, l_fEy = 0, l_fXx = 0, l_fXy = 0, l_fLow = 0, l_fHigh = 0;
    ASSERT_EQ(l_mesh.WalkSegment(0, 0, 1, 1, 3, 2, l_fEx, l_fEy, l_fXx, l_fXy, l_fLow, l_fHigh), 1);
    EXPECT_EQ((std::vector<float>{l_fEx, l_fEy, l_fXx, l_fXy}), (std::vector<float>{1, 1, 3, 2}));
    EXPECT_FLOAT_EQ(l_fLow, 0.1f);
    EXPECT_FLOAT_EQ(l_fHigh, 0.3f);
}

TEST_F(WalkMeshQueryTest, WalkOverTheBorderAndAcrossFaces)
{
    CQDWalkMesh l_mesh;
    LoadSlope(l_mesh);
    float l_fEx = 0, l_fEy = 0, l_fXx = 0, l_fXy = 0, l_fLow = 0, l_fHigh = 0;
    // Tile at column 2: from inside across the diagonal and out through x = 30.
    ASSERT_EQ(l_mesh.WalkSegment(2, 0, 21, 5, 35, 5, l_fEx, l_fEy, l_fXx, l_fXy, l_fLow, l_fHigh), 1);
    EXPECT_EQ((std::vector<float>{l_fEx, l_fEy, l_fXx, l_fXy}), (std::vector<float>{21, 5, 30, 5}));
    EXPECT_FLOAT_EQ(l_fLow, 0.1f);
    EXPECT_FLOAT_EQ(l_fHigh, 1.0f);  // the height where the walk reached the border
}

TEST_F(WalkMeshQueryTest, WalkThroughAHoleFails)
{
    CQDWalkMesh l_mesh;
    LoadRing(l_mesh);
    float l_fEx = 0, l_fEy = 0, l_fXx = 0, l_fXy = 0, l_fLow = 0, l_fHigh = 0;
    EXPECT_EQ(l_mesh.WalkSegment(0, 0, 1, 5, 9, 5, l_fEx, l_fEy, l_fXx, l_fXy, l_fLow, l_fHigh), 0);
    EXPECT_EQ(l_mesh.WalkSegment(0, 0, 5, 5, 5, 9, l_fEx, l_fEy, l_fXx, l_fXy, l_fLow, l_fHigh), 0);  // starts in it
    // Around the hole along the bottom row is fine.
    EXPECT_EQ(l_mesh.WalkSegment(0, 0, 1, 1, 9, 1.5f, l_fEx, l_fEy, l_fXx, l_fXy, l_fLow, l_fHigh), 1);
}

// Open ground of one-unit squares, each its own two faces, as tile grids are made: a walk from
// square to square crosses level and upright edges at points no authoring tool lines up.
TEST_F(WalkMeshQueryTest, WalkAcrossAGridOfSquaresReachesItsEnd)
{
    std::vector<WalkMeshVertex> l_v;
    std::vector<WalkMeshFace> l_f;
    for (int l_nY = 0; l_nY < 10; ++l_nY) {
        for (int l_nX = 0; l_nX < 10; ++l_nX) {
            const int l_n = static_cast<int>(l_v.size());
            const float l_fX = static_cast<float>(l_nX);
            const float l_fY = static_cast<float>(l_nY);
            l_v.insert(l_v.end(), {{l_fX, l_fY, 0}, {l_fX + 1, l_fY, 0}, {l_fX + 1, l_fY + 1, 0}, {l_fX, l_fY + 1, 0}});
            l_f.push_back({l_n, l_n + 1, l_n + 2, 1});
            l_f.push_back({l_n, l_n + 2, l_n + 3, 1});
        }
    }
    CQDWalkMesh l_mesh;
    Load(l_mesh, l_v, l_f);
    const float l_aCases[][4] = {
        {4.997f, 5.007f, 4.526f, 6.122f},  // up and a little left over one level edge
        {5.0f, 5.0f, 4.519f, 6.133f},      // from a corner shared by four squares
        {1.3f, 0.4f, 2.9f, 8.7f},          // steeply over eight level edges
        {8.6f, 9.2f, 0.7f, 1.1f},          // down and left across the whole grid
        {0.5f, 3.25f, 9.5f, 3.75f},        // nearly level, over nine upright edges
    };
    for (const auto& r_case : l_aCases) {
        float l_fEx = 0, l_fEy = 0, l_fXx = 0, l_fXy = 0, l_fLow = 0, l_fHigh = 0;
        EXPECT_EQ(l_mesh.WalkSegment(0, 0, r_case[0], r_case[1], r_case[2], r_case[3], l_fEx, l_fEy, l_fXx, l_fXy, l_fLow,
                                     l_fHigh),
                  1)
            << "(" << r_case[0] << ", " << r_case[1] << ") to (" << r_case[2] << ", " << r_case[3] << ")";
    }
}

struct SweptCase {
    const char* name;
    float startX, startY, endX, endY, bottom, top, width;
    int expected;
};

void PrintTo(const SweptCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class WalkMeshSweptTest : public WalkMeshQueryTest, public ::testing::WithParamInterface<SweptCase> {};

TEST_P(WalkMeshSweptTest, AgainstAWall)
{
    CQDWalkMesh l_mesh;
    LoadWall(l_mesh, 7);
    const SweptCase& l_c = GetParam();
    EXPECT_EQ(l_mesh.TestSweptBox(l_c.startX, l_c.startY, l_c.endX, l_c.endY, l_c.bottom, l_c.top, l_c.width),
              l_c.expected);
}

// The wall runs along x = 5 from y = 4 to 6; paths along x = 4.7 pass it at 0.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkMeshSweptTest,
    ::testing::Values(SweptCase{"Crossing", 2, 5, 8, 5, 0, 2, 0.1f, 0},
                      SweptCase{"Beside", 4.7f, 1, 4.7f, 9, 0, 2, 0.1f, 1},
                      SweptCase{"HalfWidthTakenAsTenth", 4.7f, 1, 4.7f, 9, 0, 2, 0.5f, 1},
                      SweptCase{"WidthAboveLimitKept", 4.7f, 1, 4.7f, 9, 0, 2, 0.7f, 0},
                      SweptCase{"ReachesBeyondTheEnd", 2, 5, 4.95f, 5, 0, 2, 0.1f, 0},
                      SweptCase{"NotBehindTheStart", 5.05f, 5, 8, 5, 0, 2, 0.1f, 1},
                      SweptCase{"BandAboveTheWall", 2, 5, 8, 5, 2.5f, 4, 0.1f, 1},
                      SweptCase{"EmptyBand", 2, 5, 8, 5, 1, 1, 0.1f, 1},
                      SweptCase{"NoMovement", 5, 5, 5, 5, 0, 2, 0.1f, 1}),
    [](const ::testing::TestParamInfo<SweptCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(WalkMeshQueryTest, SightBlockedOnlyBySightBlockingFaces)
{
    for (const bool l_bPolygon : {false, true}) {
        CQDWalkMesh l_wall;
        LoadWall(l_wall, 5);
        float l_aHit[3] = {-1, -1, -1};
        const auto l_test = [&](CQDWalkMesh& r_mesh, float a_fX0, float a_fX1) {
            return l_bPolygon ? r_mesh.TestLineOfSightPolygon(0, a_fX0, 5, 1, a_fX1, 5, 1, l_aHit[0], l_aHit[1], l_aHit[2])
                              : r_mesh.TestLineOfSight(0, a_fX0, 5, 1, a_fX1, 5, 1, l_aHit[0], l_aHit[1], l_aHit[2]);
        };
        EXPECT_EQ(l_test(l_wall, 2, 8), 0);
        EXPECT_FLOAT_EQ(l_aHit[0], 5.0f);
        EXPECT_FLOAT_EQ(l_aHit[2], 1.0f);
        EXPECT_EQ(l_test(l_wall, 8, 2), 0);
        EXPECT_FLOAT_EQ(l_aHit[0], 5.0f);
        EXPECT_EQ(l_test(l_wall, 6, 9), 1);
        CQDWalkMesh l_glass;
        LoadWall(l_glass, 6);
        EXPECT_EQ(l_test(l_glass, 2, 8), 1);
    }
}

TEST_F(WalkMeshQueryTest, SightReportsTheBlockingPointNearestTheStart)
{
    // Two blocking walls across the line, at x = 3 and x = 7.
    CQDWalkMesh l_mesh;
    Load(l_mesh,
         {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {3, 4, 0}, {3, 6, 0}, {3, 5, 2}, {7, 4, 0}, {7, 6, 0}, {7, 5, 2}},
         {{0, 1, 2, 1}, {1, 3, 2, 1}, {4, 5, 6, 2}, {7, 8, 9, 5}});
    float l_fX = 0, l_fY = 0, l_fZ = 0;
    ASSERT_EQ(l_mesh.TestLineOfSight(0, 1, 5, 0.5f, 9, 5, 0.5f, l_fX, l_fY, l_fZ), 0);
    EXPECT_FLOAT_EQ(l_fX, 3.0f);
    ASSERT_EQ(l_mesh.TestLineOfSight(0, 9, 5, 0.5f, 1, 5, 0.5f, l_fX, l_fY, l_fZ), 0);
    EXPECT_FLOAT_EQ(l_fX, 7.0f);
}

class WalkMeshPathNodeTest : public WalkMeshQueryTest {
protected:
    CQDTileSetCache m_cache;
};

TEST_F(WalkMeshPathNodeTest, ExitsOfTheTilesPathNode)
{
    CQDWalkMesh l_mesh;
    // 'C': regions at (2.5, 5) and (7.5, 5); exits (2.5, 10) (0, 5) (2.5, 0) to region 0,
    // (7.5, 0) (10, 5) (7.5, 10) to region 1.
    l_mesh.SetPathNode('C');
    l_mesh.SetOrientation(0);
    ASSERT_EQ(l_mesh.GetExitCount(), 6);
    float l_fX = 0, l_fY = 0;
    int32_t l_nRegion = -1;
    ASSERT_EQ(l_mesh.GetExit(4, l_fX, l_fY, l_nRegion), 1);
    EXPECT_EQ((std::vector<float>{l_fX, l_fY}), (std::vector<float>{10, 5}));
    EXPECT_EQ(l_nRegion, 1);
    EXPECT_EQ(l_mesh.GetExit(6, l_fX, l_fY, l_nRegion), 0);
    EXPECT_EQ(l_mesh.GetExitRegion(7.5f, 0.00005f, 0, 0), 1);
    EXPECT_EQ(l_mesh.GetExitRegion(7.5f, 0.001f, 0, 0), -1);
    // On the side x = 10 the stretch along y is the distance to the nearer corner.
    EXPECT_EQ(l_mesh.FindExitAt(10, 1.5f), 4);
    EXPECT_EQ(l_mesh.FindExitAt(10.0002f, 5), 12);
    EXPECT_EQ(l_mesh.FindExitAt(2.5f, 0), 2);
    ASSERT_EQ(l_mesh.GetRegionPoint(1, l_fX, l_fY, 0, 0), 1);
    EXPECT_EQ((std::vector<float>{l_fX, l_fY}), (std::vector<float>{7.5f, 5}));
    EXPECT_EQ(l_mesh.GetRegionPoint(2, l_fX, l_fY, 0, 0), 0);

    CQDWalkMesh l_none;
    l_none.SetPathNode('P');  // a letter without a graph: no exits
    EXPECT_EQ(l_none.GetExitCount(), 0);
    EXPECT_EQ(l_none.FindExitAt(5, 0), 12);
}

TEST_F(WalkMeshPathNodeTest, RegionOfAPoint)
{
    // Three strips x 0..3, 3.5..6.5, 7..10, not connected; 'C' region points lie in the outer two.
    CQDWalkMesh l_mesh;
    std::vector<WalkMeshVertex> l_v;
    std::vector<WalkMeshFace> l_f;
    for (const float l_fLeft : {0.0f, 3.5f, 7.0f}) {
        const int l_n = static_cast<int>(l_v.size());
        l_v.insert(l_v.end(), {{l_fLeft, 0, 0}, {l_fLeft + 3, 0, 0}, {l_fLeft, 10, 0}, {l_fLeft + 3, 10, 0}});
        l_f.insert(l_f.end(), {{l_n, l_n + 1, l_n + 2, 1}, {l_n + 1, l_n + 3, l_n + 2, 1}});
    }
    Load(l_mesh, l_v, l_f);
    l_mesh.SetPathNode('C');
    l_mesh.SetOrientation(0);
    EXPECT_EQ(l_mesh.GetRegionAt(0, 0, 9, 9, 0, 0), 1);
    EXPECT_EQ(l_mesh.GetRegionAt(0, 0, 1, 9, 0, 0), 0);
    EXPECT_EQ(l_mesh.GetRegionAt(1, 2, 19, 29, 0, 0), 1);  // area coordinates of the tile at (1, 2)
    // The middle strip reaches no region point: the nearest one answers.
    EXPECT_EQ(l_mesh.GetRegionAt(0, 0, 5.5f, 5, 0, 0), 1);
    EXPECT_EQ(l_mesh.GetRegionAt(0, 0, 4, 5, 0, 0), 0);
    EXPECT_EQ(l_mesh.GetRegionAt(0, 0, 3.2f, 5, 0, 0), 0);  // in no face
    // A single-region letter always answers 0.
    EXPECT_EQ(l_mesh.GetRegionAt(0, 0, 9, 9, 'A', 0), 0);
}

}  // namespace
