/*
 * Checks how CQDAreaTile places a 10 by 10 tile on the area's grid and translates between area
 * coordinates, offsets from the tile's corner and its walk mesh. Queries are turned into mesh
 * coordinates, answered by the mesh of the tile's record, and turned back with the tile's height
 * added. The fixture sets the shared surface table, loads a small mesh into a record and then
 * gives the tile its record, position and orientation. Some calls take area coordinates and others
 * corner offsets, so the expected numbers differ by the corner.
 */
#include "gamegeometry/qdareatile.h"

#include <gtest/gtest.h>

#include <string>

#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "tavbase/twoda.h"
#include "testsupport/walkmeshwriter.h"

namespace qdareatile_test {

TEST(AreaTile, APlacedTileStandsAtItsCentreAndLevelHeight)
{
    CQDAreaTile l_tile;
    EXPECT_EQ(l_tile.m_vPosition[0], 0.0f);
    // The arguments are column, row, level and height per level. The centre is at 3 * 10 + 5 = 35
    // and 2 * 10 + 5 = 25, and the height is 1 * 0.5.
    l_tile.SetPosition(3, 2, 1, 0.5f);
    EXPECT_EQ(l_tile.m_vPosition[0], 35.0f);
    EXPECT_EQ(l_tile.m_vPosition[1], 25.0f);
    EXPECT_EQ(l_tile.m_vPosition[2], 0.5f);
    EXPECT_EQ(l_tile.GetHeightLevel(), 1);

    int32_t l_nColumn = -1;
    int32_t l_nRow = -1;
    // With one pointer null nothing is written, not even to the valid one.
    l_tile.GetGridPosition(&l_nColumn, nullptr);
    EXPECT_EQ(l_nColumn, -1);
    l_tile.GetGridPosition(&l_nColumn, &l_nRow);
    EXPECT_EQ(l_nColumn, 3);
    EXPECT_EQ(l_nRow, 2);

    l_tile.SetAnimLoops(1, 0, 1);
    uint8_t l_nLoops[3] = {9, 9, 9};
    l_tile.GetAnimLoops(&l_nLoops[0], &l_nLoops[1], &l_nLoops[2]);
    EXPECT_EQ(l_nLoops[0], 1);
    EXPECT_EQ(l_nLoops[1], 0);
}

TEST(AreaTile, MeshPointsAndAreaPointsConvertBothWaysInEveryOrientation)
{
    // With mesh offsets (u, v), orientation 1 gives (10 - v, u), 2 gives (10 - u, 10 - v) and 3
    // gives (v, 10 - u). For (10, 0) these are (10, 10), (0, 10) and (0, 0).
    struct Case {
        int32_t m_nOrientation;
        float m_fCornerX, m_fCornerY;  // where the mesh point (10, 0) lies, as an offset
    };
    // Orientation 1 turns the mesh a quarter counter-clockwise about the tile's centre.
    const Case l_cases[] = {{0, 10, 0}, {1, 10, 10}, {2, 0, 10}, {3, 0, 0}};
    // These values are exact in binary, so the round trips can be compared without a tolerance.
    const float l_points[][2] = {{0, 0}, {10, 0}, {2.5f, 7.25f}, {10, 10}, {5, 5}, {0.125f, 9.5f}};
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE("orientation " + std::to_string(l_case.m_nOrientation));
        CQDAreaTile l_tile;
        l_tile.SetPosition(2, 3, 0, 1.0f);
        l_tile.SetOrientation(l_case.m_nOrientation);
        float l_fP = 0;
        float l_fQ = 0;
        l_tile.MeshToAreaOffset(10, 0, &l_fP, &l_fQ);
        EXPECT_EQ(l_fP, l_case.m_fCornerX);
        EXPECT_EQ(l_fQ, l_case.m_fCornerY);
        float l_fX = 0;
        float l_fY = 0;
        // MeshToArea takes the mesh point with the tile's corner added: (30, 30) is the corner
        // (20, 30) plus the offset (10, 0).
        l_tile.MeshToArea(30, 30, &l_fX, &l_fY);
        EXPECT_EQ(l_fX, 20 + l_case.m_fCornerX);
        EXPECT_EQ(l_fY, 30 + l_case.m_fCornerY);
        for (const auto& l_point : l_points) {
            float l_fU = 0;
            float l_fV = 0;
            l_tile.MeshToAreaOffset(l_point[0], l_point[1], &l_fP, &l_fQ);
            l_tile.AreaOffsetToMesh(l_fP, l_fQ, &l_fU, &l_fV);
            EXPECT_EQ(l_fU, l_point[0]);
            EXPECT_EQ(l_fV, l_point[1]);
            l_tile.AreaToMesh(20 + l_point[0], 30 + l_point[1], &l_fX, &l_fY);
            l_tile.MeshToArea(l_fX, l_fY, &l_fU, &l_fV);
            EXPECT_EQ(l_fU, 20 + l_point[0]);
            EXPECT_EQ(l_fV, 30 + l_point[1]);
        }
    }
}

TEST(AreaTile, TheQuarterTurnOfTheFirstTile)
{
    // The tile is not placed, so its corner is the origin and m_vPosition does not hold a centre.
    // The turn still goes about (5, 5); about the origin, (10, 0) would land on (0, 10).
    CQDAreaTile l_tile;
    l_tile.SetOrientation(1);
    float l_fX = 0;
    float l_fY = 0;
    l_tile.MeshToArea(10, 0, &l_fX, &l_fY);
    EXPECT_EQ(l_fX, 10.0f);
    EXPECT_EQ(l_fY, 10.0f);
    l_tile.AreaToMesh(10, 10, &l_fX, &l_fY);
    EXPECT_EQ(l_fX, 10.0f);
    EXPECT_EQ(l_fY, 0.0f);
}

using qdv::test::TileWalkMeshLayout;
using qdv::test::WriteTileWalkMesh;

// 1 walkable; 5 blocks walking and sight.
constexpr char kSurfaceMat[] = "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 X 0 0\n3 Y 1 0\n"
                               "4 Z 1 0\n5 Wall 0 1\n";

TEST(AreaTile, ATileWithoutARecordAnswersNothing)
{
    CQDAreaTile l_tile;
    l_tile.SetPosition(1, 1, 0, 1.0f);
    float l_f[6] = {};
    int32_t l_nRegion = 0;
    // A missing height is reported as -6, not 0.
    EXPECT_EQ(l_tile.ComputeHeight(5, 5), -6.0f);
    // 0 is also the answer for a blocked line, so a tile without a record stops sight; the swept
    // box below behaves the same way.
    EXPECT_EQ(l_tile.TestLineOfSight(1, 11, 11, 1, 19, 19, 1, &l_f[0], &l_f[1], &l_f[2]), 0);
    EXPECT_EQ(l_tile.WalkSegment(11, 11, 19, 19, &l_f[0], &l_f[1], &l_f[2], &l_f[3], &l_f[4], &l_f[5]), 0);
    EXPECT_EQ(l_tile.ClipSegment(11, 11, 0, 19, 19, 0, &l_f[0], &l_f[1], &l_f[2], &l_f[3], &l_f[4], &l_f[5]), 0);
    EXPECT_EQ(l_tile.GetSurfaceMaterial(5, 5), 0);
    EXPECT_EQ(l_tile.GetRegionAt(15, 15), 0);
    EXPECT_EQ(l_tile.GetExitCount(), 0);
    EXPECT_EQ(l_tile.GetExit(0, &l_f[0], &l_f[1], &l_nRegion), 0);
    EXPECT_EQ(l_tile.GetRegionPoint(0, &l_f[0], &l_f[1]), 0);
    // 0 is a valid exit number too, so this answer cannot be told from a hit on exit 0 without
    // looking at GetExitCount.
    EXPECT_EQ(l_tile.FindExitAt(5, 0), 0);
    EXPECT_EQ(l_tile.GetExitRegion(5, 0), 0);
    EXPECT_EQ(l_tile.TestSweptBox(11, 11, 19, 19, 0, 2, 0.1f), 0);
}

// A tile at column 1, row 2, height 1, turned a quarter: its mesh rises by 0.1 per unit of u and
// has a sight-blocking wall at u = 7 from height 0 to 3. With the turn, mesh u is the area's
// offset q from the corner (10, 20), so the wall stands at y = 27.
class AreaTileMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The size leaves out the terminating zero that sizeof counts.
        ASSERT_TRUE(m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1));
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        TileWalkMeshLayout l_layout;
        // Mesh coordinates are centred on the tile, so x = -5 to 5 corresponds to u = 0 to 10 and
        // the wall at x = 2 stands at u = 7. The first four vertices form the sloping floor and
        // the other four the wall.
        l_layout.vertices = {{-5, -5, 0}, {5, -5, 1}, {-5, 5, 0}, {5, 5, 1},
                             {2, -5, 0},  {2, 5, 0},  {2, 5, 3},  {2, -5, 3}};
        // Each face is three vertex numbers followed by its surface material: 1 for the floor, 5
        // for the wall.
        l_layout.faces = {{0, 1, 2, 1}, {1, 3, 2, 1}, {4, 5, 6, 5}, {4, 6, 7, 5}};
        const std::string l_sBytes = WriteTileWalkMesh(l_layout);
        m_record.GetWalkMesh()->LoadFromData(reinterpret_cast<const uint8_t*>(l_sBytes.data()), l_sBytes.size());
        m_record.GetWalkMesh()->SetPathNode('A');
        m_record.GetWalkMesh()->SetOrientation(0);
        m_tile.SetTileRecord(&m_record);
        m_tile.SetPosition(1, 2, 2, 0.5f);
        m_tile.SetOrientation(1);
    }
    // The table is shared by the walk mesh class, not held per mesh, so it is taken away before
    // m_table is destroyed with the fixture.
    void TearDown() override { CQDWalkMesh::SetSurfaceMaterialTable(nullptr); }

    C2DA m_table;
    CQDTileSetCache m_cache;
    CQDTileRecord m_record;
    CQDAreaTile m_tile;
};

TEST_F(AreaTileMeshTest, HeightsAndMaterialsAtCornerOffsets)
{
    // The tile's base is 2 * 0.5 = 1. Turned a quarter, u is the second offset, so (3, 4) gives 1
    // + 0.4 and (9, 1) gives 1 + 0.1. Unturned, u is the first offset and (3, 4) gives 1.3.
    EXPECT_FLOAT_EQ(m_tile.ComputeHeight(3, 4), 1.4f);
    EXPECT_FLOAT_EQ(m_tile.ComputeHeight(9, 1), 1.1f);
    EXPECT_EQ(m_tile.GetSurfaceMaterial(3, 4), 1);
    m_tile.SetOrientation(0);
    EXPECT_FLOAT_EQ(m_tile.ComputeHeight(3, 4), 1.3f);
}

TEST_F(AreaTileMeshTest, WalksClipsAndSightLinesInAreaCoordinates)
{
    float l_f[6] = {};
    // The results are entry x and y, exit x and y, then both heights. The walk goes from u = 2 to
    // u = 5, so the heights are 1.2 and 1.5, and it ends short of the wall.
    ASSERT_EQ(m_tile.WalkSegment(12, 22, 18, 25, &l_f[0], &l_f[1], &l_f[2], &l_f[3], &l_f[4], &l_f[5]), 1);
    EXPECT_FLOAT_EQ(l_f[0], 12.0f);
    EXPECT_FLOAT_EQ(l_f[1], 22.0f);
    EXPECT_FLOAT_EQ(l_f[2], 18.0f);
    EXPECT_FLOAT_EQ(l_f[3], 25.0f);
    EXPECT_FLOAT_EQ(l_f[4], 1.2f);
    EXPECT_FLOAT_EQ(l_f[5], 1.5f);

    // Entering at x = 10 halfway along, leaving at the end.
    ASSERT_EQ(m_tile.ClipSegment(5, 25, 0, 15, 25, 10, &l_f[0], &l_f[1], &l_f[2], &l_f[3], &l_f[4], &l_f[5]), 1);
    // ClipSegment returns each point whole, x, y and z, so the entry height is at index 2 and the
    // exit height at 5, unlike in WalkSegment.
    EXPECT_FLOAT_EQ(l_f[0], 10.0f);
    EXPECT_FLOAT_EQ(l_f[1], 25.0f);
    EXPECT_FLOAT_EQ(l_f[2], 5.0f);
    EXPECT_FLOAT_EQ(l_f[3], 15.0f);
    EXPECT_FLOAT_EQ(l_f[5], 10.0f);
    EXPECT_EQ(m_tile.ClipSegment(0, 0, 0, 5, 1, 0, &l_f[0], &l_f[1], &l_f[2], &l_f[3], &l_f[4], &l_f[5]), 0);

    // The wall at y = 27 blocks a line at height 2 and not one at 5; the hit comes back in area
    // coordinates.
    ASSERT_EQ(m_tile.TestLineOfSight(2, 15, 22, 2, 15, 29, 2, &l_f[0], &l_f[1], &l_f[2]), 0);
    EXPECT_NEAR(l_f[0], 15.0f, 1e-4f);
    EXPECT_NEAR(l_f[1], 27.0f, 1e-4f);
    EXPECT_NEAR(l_f[2], 2.0f, 1e-4f);
    // The wall's 0 to 3 becomes 1 to 4 in the area, so a line at 5 passes above it.
    EXPECT_EQ(m_tile.TestLineOfSight(2, 15, 22, 5, 15, 29, 5, &l_f[0], &l_f[1], &l_f[2]), 1);

    EXPECT_EQ(m_tile.TestSweptBox(15, 22, 15, 29, 1, 3, 0.1f), 0);
    EXPECT_EQ(m_tile.TestSweptBox(15, 22, 15, 29, 4.5f, 6, 0.1f), 1);
    // The sweep stops a unit before the wall. The floor under it rises from 1.2 to 1.6, inside the
    // band, and still does not block because its material is walkable.
    EXPECT_EQ(m_tile.TestSweptBox(15, 22, 15, 26, 1, 3, 0.1f), 1);
}

TEST_F(AreaTileMeshTest, ExitsComeBackAsCornerOffsets)
{
    ASSERT_EQ(m_tile.GetExitCount(), 4);
    float l_fX = 0;
    float l_fY = 0;
    int32_t l_nRegion = -1;
    // Exit 0 of "A" lies at mesh (5, 10): turned a quarter, at the offset (0, 5).
    ASSERT_EQ(m_tile.GetExit(0, &l_fX, &l_fY, &l_nRegion), 1);
    EXPECT_EQ(l_fX, 0.0f);
    EXPECT_EQ(l_fY, 5.0f);
    EXPECT_EQ(l_nRegion, 0);
    EXPECT_EQ(m_tile.FindExitAt(0, 5), 0);
    EXPECT_EQ(m_tile.GetExitRegion(0, 5), 0);
    // With a mesh present, a place without an exit answers -1, so region 0 stays distinguishable.
    EXPECT_EQ(m_tile.GetExitRegion(0, 4), -1);
    EXPECT_EQ(m_tile.GetExit(4, &l_fX, &l_fY, &l_nRegion), 0);
    ASSERT_EQ(m_tile.GetRegionPoint(0, &l_fX, &l_fY), 1);
    EXPECT_EQ(l_fX, 5.0f);
    // GetRegionAt takes area coordinates: (15, 25) is the centre that GetRegionPoint reports as an
    // offset.
    EXPECT_EQ(m_tile.GetRegionAt(15, 25), 0);
}

}  // namespace qdareatile_test
