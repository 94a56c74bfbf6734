#include "gamegeometry/qdstile.h"

#include <gtest/gtest.h>

#include <string>

#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "tavbase/twoda.h"
#include "testsupport/walkmeshwriter.h"

namespace qdv::test {
namespace qdstile_test {

// 1 walkable; 5 blocks walking and sight.
constexpr char kSurfaceMat[] = "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 X 0 0\n3 Y 1 0\n"
                               "4 Z 1 0\n5 Wall 0 1\n";

TEST(ServerTile, ATileWithoutARecordAnswersNothing)
{
    CQDSTile l_tile;
    l_tile.SetPosition(1, 1, 0, 1.0f);
    float l_f[6] = {};
    int32_t l_nRegion = 0;
    EXPECT_EQ(l_tile.ComputeHeight(5, 5), -6.0f);
    EXPECT_EQ(l_tile.TestLineOfSight(1, 11, 11, 1, 19, 19, 1, &l_f[0], &l_f[1], &l_f[2]), 0);
    EXPECT_EQ(l_tile.WalkSegment(11, 11, 19, 19, &l_f[0], &l_f[1], &l_f[2], &l_f[3], &l_f[4], &l_f[5]), 0);
    EXPECT_EQ(l_tile.ClipSegment(11, 11, 0, 19, 19, 0, &l_f[0], &l_f[1], &l_f[2], &l_f[3], &l_f[4], &l_f[5]), 0);
    EXPECT_EQ(l_tile.GetSurfaceMaterial(5, 5), 0);
    EXPECT_EQ(l_tile.GetRegionAt(15, 15), 0);
    EXPECT_EQ(l_tile.GetExitCount(), 0);
    EXPECT_EQ(l_tile.GetExit(0, &l_f[0], &l_f[1], &l_nRegion), 0);
    EXPECT_EQ(l_tile.GetRegionPoint(0, &l_f[0], &l_f[1]), 0);
    EXPECT_EQ(l_tile.FindExitAt(5, 0), 0);
    EXPECT_EQ(l_tile.GetExitRegion(5, 0), 0);
    EXPECT_EQ(l_tile.TestSweptBox(11, 11, 19, 19, 0, 2, 0.1f), 0);
}

TEST(ServerTile, LightChangesAreFlaggedAndTriggersListed)
{
    CQDSTile l_tile;
    l_tile.SetMainLights(3, 4);
    EXPECT_EQ(l_tile.m_bMainLightsChanged, 1);
    l_tile.SetMainLights(3, 4);
    EXPECT_EQ(l_tile.m_bMainLightsChanged, 0);
    l_tile.SetMainLights(3, 5);
    EXPECT_EQ(l_tile.m_bMainLightsChanged, 1);
    l_tile.SetSourceLights(0, 0);
    EXPECT_EQ(l_tile.m_bSourceLightsChanged, 0);
    l_tile.SetSourceLights(0, 9);
    EXPECT_EQ(l_tile.m_bSourceLightsChanged, 1);
    uint8_t l_n1 = 0;
    uint8_t l_n2 = 0;
    l_tile.GetSourceLights(&l_n1, &l_n2);
    EXPECT_EQ(l_n2, 9);

    for (uint32_t l_nId = 1; l_nId <= 20; ++l_nId) {
        l_tile.AddTrigger(l_nId);
    }
    ASSERT_EQ(l_tile.GetTriggerCount(), 20);
    EXPECT_EQ(l_tile.GetTrigger(19), 20u);
}

// A tile at column 1, row 2, height 1, turned a quarter: its mesh rises by 0.1 per unit of u and
// has a sight-blocking wall at u = 7 from height 0 to 3. With the turn, mesh u is the area's
// offset q from the corner (10, 20), so the wall stands at y = 27.
class ServerTileMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1));
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        TileWalkMeshLayout l_layout;
        l_layout.vertices = {{-5, -5, 0}, {5, -5, 1}, {-5, 5, 0}, {5, 5, 1}, {2, -5, 0}, {2, 5, 0}, {2, 5, 3}, {2, -5, 3}};
        l_layout.faces = {{0, 1, 2, 1}, {1, 3, 2, 1}, {4, 5, 6, 5}, {4, 6, 7, 5}};
        const std::string l_sBytes = WriteTileWalkMesh(l_layout);
        m_record.GetWalkMesh()->LoadFromData(reinterpret_cast<const uint8_t*>(l_sBytes.data()), l_sBytes.size());
        m_record.GetWalkMesh()->SetPathNode('A');
        m_record.GetWalkMesh()->SetOrientation(0);
        m_tile.SetTileRecord(&m_record);
        m_tile.SetPosition(1, 2, 2, 0.5f);
        m_tile.SetOrientation(1);
    }
    void TearDown() override { CQDWalkMesh::SetSurfaceMaterialTable(nullptr); }

    C2DA m_table;
    CQDTileSetCache m_cache;
    CQDTileRecord m_record;
    CQDSTile m_tile;
};

TEST_F(ServerTileMeshTest, HeightsAndMaterialsAtCornerOffsets)
{
    EXPECT_FLOAT_EQ(m_tile.ComputeHeight(3, 4), 1.4f);
    EXPECT_FLOAT_EQ(m_tile.ComputeHeight(9, 1), 1.1f);
    EXPECT_EQ(m_tile.GetSurfaceMaterial(3, 4), 1);
    m_tile.SetOrientation(0);
    EXPECT_FLOAT_EQ(m_tile.ComputeHeight(3, 4), 1.3f);
}

TEST_F(ServerTileMeshTest, WalksClipsAndSightLinesInAreaCoordinates)
{
    float l_f[6] = {};
    ASSERT_EQ(m_tile.WalkSegment(12, 22, 18, 25, &l_f[0], &l_f[1], &l_f[2], &l_f[3], &l_f[4], &l_f[5]), 1);
    EXPECT_FLOAT_EQ(l_f[0], 12.0f);
    EXPECT_FLOAT_EQ(l_f[1], 22.0f);
    EXPECT_FLOAT_EQ(l_f[2], 18.0f);
    EXPECT_FLOAT_EQ(l_f[3], 25.0f);
    EXPECT_FLOAT_EQ(l_f[4], 1.2f);
    EXPECT_FLOAT_EQ(l_f[5], 1.5f);

    // Entering at x = 10 halfway along, leaving at the end.
    ASSERT_EQ(m_tile.ClipSegment(5, 25, 0, 15, 25, 10, &l_f[0], &l_f[1], &l_f[2], &l_f[3], &l_f[4], &l_f[5]), 1);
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
    EXPECT_EQ(m_tile.TestLineOfSight(2, 15, 22, 5, 15, 29, 5, &l_f[0], &l_f[1], &l_f[2]), 1);

    EXPECT_EQ(m_tile.TestSweptBox(15, 22, 15, 29, 1, 3, 0.1f), 0);
    EXPECT_EQ(m_tile.TestSweptBox(15, 22, 15, 29, 4.5f, 6, 0.1f), 1);
    EXPECT_EQ(m_tile.TestSweptBox(15, 22, 15, 26, 1, 3, 0.1f), 1);
}

TEST_F(ServerTileMeshTest, ExitsComeBackAsCornerOffsets)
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
    EXPECT_EQ(m_tile.GetExitRegion(0, 4), -1);
    EXPECT_EQ(m_tile.GetExit(4, &l_fX, &l_fY, &l_nRegion), 0);
    ASSERT_EQ(m_tile.GetRegionPoint(0, &l_fX, &l_fY), 1);
    EXPECT_EQ(l_fX, 5.0f);
    EXPECT_EQ(m_tile.GetRegionAt(15, 25), 0);
}

}  // namespace qdstile_test
}  // namespace qdv::test
