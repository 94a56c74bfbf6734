// The client area's tile queries on grids of the generated tiles: straight walks (checked against
// the server's area on the same grid), camera segments, reachability and its kept search,
// exploration, footstep materials and the tile path node lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworldfixture.h"
#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "lumarin/scene.h"
#include "math3d/vector.h"
#include "serverarea/qdsarea.h"
#include "tavbase/twoda.h"
#include "testsupport/tilegridarea.h"

namespace qdcarea_queries_test {

using qdv::test::GeneratedTileRecords;
using qdv::test::GridTile;
using qdv::test::kGeneratedFloor;
using qdv::test::kGeneratedPillar;
using qdv::test::kGeneratedWall;
using qdv::test::kGeneratedWallGap;

// 2 "Obscuring" is neither walked on nor seen through; 3 "Grass" is walked on.
constexpr char kSurfaceMat[] = "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n"
                               "3 Grass 1 0\n";
constexpr int32_t kNoRecord = -1;

// The client's and the server's area over the same grid of generated tiles (kNoRecord: a tile
// without a record).
class TileQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1));
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        // The path-node letters the generated tileset's description gives its tiles.
        const char l_acLetters[qdv::test::kGeneratedTileCount] = {'A', 'C', 'C', 'A'};
        for (int32_t l_nTile = 0; l_nTile < qdv::test::kGeneratedTileCount; ++l_nTile) {
            m_pRecords->Get(l_nTile)->GetWalkMesh()->SetPathNode(l_acLetters[l_nTile]);
        }
    }
    void TearDown() override { CQDWalkMesh::SetSurfaceMaterialTable(nullptr); }

    void Place(int32_t a_nWidth, int32_t a_nHeight, const std::vector<GridTile>& a_tiles = {})
    {
        delete[] m_area.m_pTiles;
        m_area.m_nWidth = a_nWidth;
        m_area.m_nHeight = a_nHeight;
        m_area.m_pTiles = new CQDCTile[static_cast<size_t>(a_nWidth) * static_cast<size_t>(a_nHeight)];
        std::vector<GridTile> l_serverTiles;
        for (int32_t l_nRow = 0; l_nRow < a_nHeight; ++l_nRow) {
            for (int32_t l_nColumn = 0; l_nColumn < a_nWidth; ++l_nColumn) {
                const size_t l_nIndex = static_cast<size_t>(l_nColumn + l_nRow * a_nWidth);
                const GridTile l_tile = l_nIndex < a_tiles.size() ? a_tiles[l_nIndex] : GridTile();
                CQDCTile* l_pTile = m_area.GetTile(l_nColumn, l_nRow);
                l_pTile->SetTileId(l_tile.m_nTile);
                l_pTile->SetOrientation(l_tile.m_nOrientation);
                l_pTile->SetGridPosition(l_nColumn, l_nRow, l_tile.m_nHeightLevel, 1.0f);
                l_pTile->SetTileRecord(m_pRecords->Get(l_tile.m_nTile));
                l_serverTiles.push_back(l_tile);
            }
        }
        PlaceGeneratedTiles(m_server, *m_pRecords, a_nWidth, a_nHeight, l_serverTiles);
    }

    // The server's straight-walk test of the same segment, without creatures in the way.
    int ServerWalk(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fRadius, float a_fHeight)
    {
        CQDSPathfindInfo l_request;
        l_request.m_oidOwner = CQDSArea::kInvalidObject;
        l_request.m_fCreaturePersonalSpace = a_fRadius;
        m_server.m_pCurrentRequest = &l_request;
        const int l_nAnswer = m_server.TestDirectLine(a_fX1, a_fY1, a_fX2, a_fY2, a_fRadius, a_fHeight, 0);
        m_server.m_pCurrentRequest = nullptr;
        return l_nAnswer == CQDSArea::kLineClear ? 1 : 0;
    }

    C2DA m_table;
    CQDTileSetCache m_cache;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
    CQDSArea m_server{CResRef("srvq"), 0, CQDSArea::kInvalidObject};
    CQDCArea m_area;
};

// ---- straight walks ----

struct WalkCase {
    const char* m_pName;
    float m_fX1, m_fY1, m_fX2, m_fY2;
    float m_fRadius;
    int m_nFree;
};

void PrintTo(const WalkCase& a_case, std::ostream* r_pStream) { *r_pStream << a_case.m_pName; }

class WalkSegmentTest : public TileQueryTest, public ::testing::WithParamInterface<WalkCase> {};

// A 3 x 3 yard: a pillar in the middle, a wall with a gap in the south-east, floor elsewhere.
TEST_P(WalkSegmentTest, AnswersAsTheServersAreaDoesOnTheSameTiles)
{
    std::vector<GridTile> l_tiles(9);
    l_tiles[2].m_nTile = kGeneratedWallGap;
    l_tiles[4].m_nTile = kGeneratedPillar;
    Place(3, 3, l_tiles);
    const WalkCase& l_case = GetParam();
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, l_case.m_fX1, l_case.m_fY1, l_case.m_fX2, l_case.m_fY2, l_case.m_fRadius,
                                     1.0f, 0),
              l_case.m_nFree);
    EXPECT_EQ(ServerWalk(l_case.m_fX1, l_case.m_fY1, l_case.m_fX2, l_case.m_fY2, l_case.m_fRadius, 1.0f),
              l_case.m_nFree);
}

INSTANTIATE_TEST_SUITE_P(
    Yard, WalkSegmentTest,
    ::testing::Values(WalkCase{"ThroughTheWallsGap", 22, 5, 28, 5, 0.3f, 1},
                      WalkCase{"IntoTheWall", 22, 2, 28, 2, 0.3f, 0},
                      WalkCase{"BackOutOfTheWall", 28, 8, 22, 8, 0.3f, 0},
                      WalkCase{"IntoThePillar", 12, 15, 18, 15, 0.3f, 0},
                      WalkCase{"BesideThePillar", 12, 12, 18, 12, 0.3f, 1},
                      // Bodies up to 0.65 across squeeze past as if thin; a wider one brushes it.
                      WalkCase{"CloseByThePillar", 12, 14.2f, 18, 14.2f, 0.6f, 1},
                      WalkCase{"TooWideToPassThePillar", 12, 14.2f, 18, 14.2f, 0.8f, 0},
                      WalkCase{"OverThreeTilesDiagonally", 2, 2, 28, 18, 0.05f, 1},
                      WalkCase{"WithinOneTile", 2, 2, 8, 8, 0.3f, 1},
                      WalkCase{"DownAndLeft", 18, 28, 2, 22, 0.3f, 1},
                      WalkCase{"OffTheGrid", 25, 25, 35, 25, 0.3f, 0},
                      WalkCase{"StartingOffTheGrid", -1, 5, 5, 5, 0.3f, 0},
                      // The body reaches the radius past the end: over the grid's edge there is no
                      // ground.
                      WalkCase{"StoppingAtTheEdge", 25, 25, 29.8f, 25, 0.3f, 0},
                      WalkCase{"StoppingShortOfTheEdge", 25, 25, 29.5f, 25, 0.3f, 1},
                      WalkCase{"StoppingAtAnInnerBorder", 2, 5, 9.9f, 5, 0.3f, 1}),
    [](const ::testing::TestParamInfo<WalkCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(TileQueryTest, PlaceablesStandingInTheWayStopAWalk)
{
    Place(2, 2);
    // A box 1 x 1 and 2 high at (5, 15), as a placeable's walk mesh adds it to both areas.
    const float l_afVertices[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0,
                                  -0.5f, -0.5f, 2, 0.5f, -0.5f, 2, 0.5f, 0.5f, 2, -0.5f, 0.5f, 2};
    const int32_t l_anFaces[] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6,
                                 3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7};
    for (CQDArea* l_pArea : {static_cast<CQDArea*>(&m_area), static_cast<CQDArea*>(&m_server)}) {
        ASSERT_EQ(l_pArea->AddObjectMesh(7, 0.0f, 1.0f, 5.0f, 15.0f, 0.0f, 8, l_afVertices, 10, l_anFaces), 0);
    }
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, 2, 15, 8, 15, 0.3f, 1.0f, 0), 0);
    EXPECT_EQ(ServerWalk(2, 15, 8, 15, 0.3f, 1.0f), 0);
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, 2, 12, 18, 12, 0.3f, 1.0f, 0), 1);
    EXPECT_EQ(ServerWalk(2, 12, 18, 12, 0.3f, 1.0f), 1);
}

TEST_F(TileQueryTest, AWalkStartingOnAColumnBorderStartsInTheHigherColumnWhereTheLookUpFindsTheLower)
{
    Place(2, 1, {GridTile{kGeneratedFloor}, GridTile{kNoRecord}});
    EXPECT_EQ(m_area.GetTileAt(Vector{10.0f, 0.0f, 0.0f}), m_area.GetTile(0, 0));
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, 10.0f, 2.0f, 10.0f, 8.0f, 0.05f, 1.0f, 0), 0);
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, 9.9f, 2.0f, 9.9f, 8.0f, 0.05f, 1.0f, 0), 1);
    EXPECT_EQ(m_area.TestSegmentInArea(10.0f, 2.0f, 10.0f, 8.0f), 0);
    EXPECT_EQ(m_area.TestSegmentInArea(9.9f, 2.0f, 9.9f, 8.0f), 1);
}

TEST_F(TileQueryTest, WalksStartInAnyColumnOfAWideGrid)
{
    Place(40, 1);
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, 355.0f, 5.0f, 395.0f, 5.0f, 0.3f, 1.0f, 0), 1);
    EXPECT_EQ(m_area.TestSegmentInArea(395.0f, 5.0f, 5.0f, 5.0f), 1);
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, 400.0f, 5.0f, 395.0f, 5.0f, 0.3f, 1.0f, 0), 0);
}

TEST_F(TileQueryTest, WalksThatCannotReachTheirEndStop)
{
    Place(3, 3);
    const float l_fNaN = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, 5.0f, 5.0f, l_fNaN, 5.0f, 0.3f, 1.0f, 0), 0);
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, 5.0f, 5.0f, 1.0e30f, 5.0f, 0.3f, 1.0f, 0), 0);
    EXPECT_EQ(m_area.TestWalkSegment(nullptr, l_fNaN, 5.0f, 5.0f, 5.0f, 0.3f, 1.0f, 0), 0);
    EXPECT_EQ(m_area.TestSegmentInArea(5.0f, 5.0f, 5.0f, l_fNaN), 0);
    Vector l_vHit{};
    const int l_nCamera = m_area.TestCameraSegment(Vector{5.0f, 5.0f, 1.0f}, Vector{l_fNaN, 5.0f, 1.0f}, l_vHit);
    EXPECT_TRUE(l_nCamera == 0 || l_nCamera == 1);
    // An area without tiles answers every walk with 0.
    CQDCArea l_empty;
    EXPECT_EQ(l_empty.TestWalkSegment(nullptr, 5.0f, 5.0f, 6.0f, 5.0f, 0.3f, 1.0f, 0), 0);
    EXPECT_EQ(l_empty.IsReachable(Vector{5.0f, 5.0f, 0.0f}, Vector{6.0f, 5.0f, 0.0f}), 0);
    EXPECT_EQ(l_empty.GetSurfaceMaterialAt(5.0f, 5.0f), 0);
}

// The walks of a creature of the client's world, with the other creatures of its AI list.
class CreatureWalkTest : public qdv::test::ClientWorldTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1));
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        CQDCArea* l_pArea = Area();
        l_pArea->m_nWidth = 2;
        l_pArea->m_nHeight = 1;
        l_pArea->m_pTiles = new CQDCTile[2];
        for (int32_t l_nColumn = 0; l_nColumn < 2; ++l_nColumn) {
            l_pArea->GetTile(l_nColumn, 0)->SetGridPosition(l_nColumn, 0, 0, 1.0f);
            l_pArea->GetTile(l_nColumn, 0)->SetTileRecord(m_pRecords->Get(kGeneratedFloor));
        }
    }
    void TearDown() override { CQDWalkMesh::SetSurfaceMaterialTable(nullptr); }

    C2DA m_table;
    CQDTileSetCache m_cache;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
};

TEST_F(CreatureWalkTest, AnotherCreatureInTheWayStopsTheWalkWhenCreaturesAreTested)
{
    CQDCCreature* l_pMover = Make<CQDCCreature>(0x80000010u);
    CQDCCreature* l_pOther = Make<CQDCCreature>(0x80000011u);
    ASSERT_EQ(AIList().AddObject(l_pMover), 1);
    ASSERT_EQ(AIList().AddObject(l_pOther), 1);
    l_pMover->SetPosition(2.0f, 5.0f, 0.0f);
    l_pOther->SetPosition(12.0f, 5.0f, 0.0f);
    // The other creature stands in the second tile's piece of the walk.
    EXPECT_EQ(Area()->TestWalkSegment(l_pMover, 2, 5, 18, 5, 0.4f, 1.0f, 1), 0);
    EXPECT_EQ(Area()->TestWalkSegment(l_pMover, 2, 5, 18, 5, 0.4f, 1.0f, 0), 1);
    EXPECT_EQ(Area()->TestWalkSegment(l_pMover, 2, 5, 8, 5, 0.4f, 1.0f, 1), 1);
    // The mover itself is no obstacle to its own walk.
    l_pOther->SetPosition(12.0f, 9.0f, 0.0f);
    EXPECT_EQ(Area()->TestWalkSegment(l_pMover, 2, 5, 18, 5, 0.4f, 1.0f, 1), 1);
}

// ---- camera segments ----

TEST_F(TileQueryTest, TheCameraStopsAtTheFirstWallItsSegmentMeets)
{
    // The wall tile stands in the middle of three, its wall from x = 14.5 to 15.5, 3 high.
    Place(3, 1, {GridTile{kGeneratedFloor}, GridTile{kGeneratedWall}, GridTile{kGeneratedFloor}});
    Vector l_vHit{};
    ASSERT_EQ(m_area.TestCameraSegment(Vector{5.0f, 5.0f, 1.0f}, Vector{25.0f, 5.0f, 1.0f}, l_vHit), 0);
    EXPECT_NEAR(l_vHit.x, 14.5f, 1e-3f);
    EXPECT_NEAR(l_vHit.y, 5.0f, 1e-3f);
    EXPECT_NEAR(l_vHit.z, 1.0f, 1e-3f);
    ASSERT_EQ(m_area.TestCameraSegment(Vector{25.0f, 5.0f, 2.0f}, Vector{5.0f, 5.0f, 2.0f}, l_vHit), 0);
    EXPECT_NEAR(l_vHit.x, 15.5f, 1e-3f);
    // Over the wall, short of it, and from outside the area towards a floor tile.
    EXPECT_EQ(m_area.TestCameraSegment(Vector{5.0f, 5.0f, 4.0f}, Vector{25.0f, 5.0f, 4.0f}, l_vHit), 1);
    EXPECT_EQ(m_area.TestCameraSegment(Vector{5.0f, 5.0f, 1.0f}, Vector{14.0f, 5.0f, 1.0f}, l_vHit), 1);
    EXPECT_EQ(m_area.TestCameraSegment(Vector{-20.0f, 5.0f, 1.0f}, Vector{-5.0f, 5.0f, 1.0f}, l_vHit), 1);
    // A camera pulled back beyond the area's edge still meets the wall on its way.
    ASSERT_EQ(m_area.TestCameraSegment(Vector{5.0f, 5.0f, 1.0f}, Vector{45.0f, 5.0f, 1.0f}, l_vHit), 0);
    EXPECT_NEAR(l_vHit.x, 14.5f, 1e-3f);
}

TEST_F(TileQueryTest, ATurnedWallStopsTheCameraWhereTheTurnPutsIt)
{
    // Turned a quarter, the wall runs across the tile from west to east at y = 4.5 .. 5.5.
    Place(1, 1, {GridTile{kGeneratedWall, 1}});
    Vector l_vHit{};
    ASSERT_EQ(m_area.TestCameraSegment(Vector{3.0f, 1.0f, 1.0f}, Vector{3.0f, 9.0f, 1.0f}, l_vHit), 0);
    EXPECT_NEAR(l_vHit.y, 4.5f, 1e-3f);
    EXPECT_EQ(m_area.TestCameraSegment(Vector{1.0f, 2.0f, 1.0f}, Vector{9.0f, 2.0f, 1.0f}, l_vHit), 1);
}

// ---- reachability ----

TEST_F(TileQueryTest, PointsAreReachableThroughTheRegionsOfTheTilesBetween)
{
    Place(7, 2, {GridTile{}, GridTile{}, GridTile{kGeneratedWall}});
    // One floor tile, one region: no search.
    EXPECT_EQ(m_area.IsReachable(Vector{2, 2, 0}, Vector{8, 8, 0}), 1);
    // Along the southern row the wall in the third tile is in the way; round it over the northern
    // row is two tiles longer, still within the search.
    EXPECT_EQ(m_area.IsReachable(Vector{5, 5, 0}, Vector{35, 5, 0}), 1);
    EXPECT_EQ(m_area.IsReachable(Vector{5, 15, 0}, Vector{15, 5, 0}), 1);
    // Six tiles apart is too far to look.
    EXPECT_EQ(m_area.IsReachable(Vector{5, 5, 0}, Vector{65, 5, 0}), 0);
    EXPECT_EQ(m_area.IsReachable(Vector{5, 5, 0}, Vector{95, 5, 0}), 0);
}

TEST_F(TileQueryTest, AFailedSearchIsKeptForItsStartUntilANewStartOrTheAreaGoes)
{
    // The wall in the middle tile closes the way east; its west half is reached from the west.
    Place(3, 1, {GridTile{}, GridTile{kGeneratedWall}, GridTile{}});
    const Vector l_vWest{5, 5, 0};
    const Vector l_vEast{25, 5, 0};
    EXPECT_EQ(m_area.IsReachable(l_vWest, l_vEast), 0);
    // Asked again from the same start, the kept search answers for any point.
    EXPECT_EQ(m_area.IsReachable(l_vWest, Vector{12, 5, 0}), 1);
    EXPECT_EQ(m_area.IsReachable(l_vWest, Vector{18, 5, 0}), 0);
    // The wall goes: the kept search still answers for its start, a search from another start
    // finds the way and drops what was kept.
    m_area.GetTile(1, 0)->SetTileRecord(m_pRecords->Get(kGeneratedFloor));
    EXPECT_EQ(m_area.IsReachable(l_vWest, l_vEast), 0);
    EXPECT_EQ(m_area.IsReachable(Vector{12, 5, 0}, l_vEast), 1);
    EXPECT_EQ(m_area.IsReachable(l_vWest, l_vEast), 1);

    m_area.GetTile(1, 0)->SetTileRecord(m_pRecords->Get(kGeneratedWall));
    EXPECT_EQ(m_area.IsReachable(l_vWest, l_vEast), 0);
    m_area.GetTile(1, 0)->SetTileRecord(m_pRecords->Get(kGeneratedFloor));
    m_area.ReleaseReachability();
    EXPECT_EQ(m_area.IsReachable(l_vWest, l_vEast), 1);
}

// ---- exploration ----

struct ExploreCase {
    const char* m_pName;
    uint32_t m_nFlags;
    float m_fX, m_fY;
    int m_nExplored;
};

void PrintTo(const ExploreCase& a_case, std::ostream* r_pStream) { *r_pStream << a_case.m_pName; }

class ExploredTest : public TileQueryTest, public ::testing::WithParamInterface<ExploreCase> {};

// 2 x 2 tiles; only the south-western one is explored.
TEST_P(ExploredTest, APointIsExploredWithItsTileOrTheTileAcrossItsBorder)
{
    Place(2, 2);
    m_area.GetTile(0, 0)->SetExplored(1, 1);
    for (const auto& [l_nColumn, l_nRow] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        m_area.GetTile(l_nColumn, l_nRow)->SetExplored(0, 1);
    }
    const ExploreCase& l_case = GetParam();
    m_area.m_nFlags = l_case.m_nFlags;
    EXPECT_EQ(m_area.IsPositionExplored(Vector{l_case.m_fX, l_case.m_fY, 0.0f}), l_case.m_nExplored);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, ExploredTest,
    ::testing::Values(ExploreCase{"InTheExploredTile", 1, 5, 5, 1}, ExploreCase{"InAnUnexploredTile", 1, 15, 5, 0},
                      ExploreCase{"UnexploredWithTheOtherFlag", 2, 15, 15, 0},
                      ExploreCase{"OnTheBorderToTheExploredTile", 1, 10, 5, 1},
                      ExploreCase{"OnTheRowBorderAboveTheExploredTile", 1, 5, 10, 1},
                      ExploreCase{"OnABorderBetweenUnexploredTiles", 1, 15, 10, 0},
                      ExploreCase{"AtTheGridsFarEdge", 1, 19.99995f, 15, 0},
                      ExploreCase{"OffTheGrid", 1, 25, 5, 1}, ExploreCase{"WestOfTheGrid", 1, -5, 15, 1},
                      ExploreCase{"WithoutExplorationInTheArea", 4, 15, 15, 1}),
    [](const ::testing::TestParamInfo<ExploreCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- footsteps and path nodes ----

TEST_F(TileQueryTest, TheSurfaceUnderAPointComesFromItsTurnedTile)
{
    Place(2, 1, {GridTile{kGeneratedWall, 1}, GridTile{kNoRecord}});
    // Turned a quarter, the wall (a hole in the floor) runs along y = 4.5 .. 5.5.
    EXPECT_EQ(m_area.GetSurfaceMaterialAt(5.0f, 2.0f), qdv::test::kGeneratedFloorMaterial);
    EXPECT_EQ(m_area.GetSurfaceMaterialAt(2.0f, 5.0f), 0);
    EXPECT_EQ(m_area.GetSurfaceMaterialAt(15.0f, 5.0f), 0);
    EXPECT_EQ(m_area.GetSurfaceMaterialAt(25.0f, 5.0f), 0);
}

TEST_F(TileQueryTest, PathNodesListEveryTilesNodesThenItsExitsLinkedToThem)
{
    Place(3, 1, {GridTile{}, GridTile{kNoRecord}, GridTile{kGeneratedWall}});
    m_area.SetRenderTilePathNodes(1);
    CQDCTile* l_pFloor = m_area.GetTile(0, 0);
    CQDCTile* l_pWall = m_area.GetTile(2, 0);
    const size_t l_nFloor = static_cast<size_t>(l_pFloor->GetExitCount()) + 1;
    ASSERT_EQ(m_area.m_aPathNodeLinks.size(), l_nFloor + 2 + static_cast<size_t>(l_pWall->GetExitCount()));
    ASSERT_EQ(m_area.m_aPathNodePositions.size(), 2 * m_area.m_aPathNodeLinks.size());
    EXPECT_EQ(m_area.m_aPathNodeLinks[0], -1);
    EXPECT_EQ(m_area.m_aPathNodeLinks[1], 0);
    // The wall tile's two nodes come after the floor's entries, in area coordinates.
    EXPECT_EQ(m_area.m_aPathNodeLinks[l_nFloor], -1);
    EXPECT_EQ(m_area.m_aPathNodeLinks[l_nFloor + 1], -1);
    EXPECT_GE(m_area.m_aPathNodePositions[2 * l_nFloor], 20.0f);
    for (size_t i = l_nFloor + 2; i < m_area.m_aPathNodeLinks.size(); ++i) {
        EXPECT_TRUE(m_area.m_aPathNodeLinks[i] == static_cast<int32_t>(l_nFloor) ||
                    m_area.m_aPathNodeLinks[i] == static_cast<int32_t>(l_nFloor + 1));
    }
    m_area.SetRenderTilePathNodes(0);
    EXPECT_TRUE(m_area.m_aPathNodePositions.empty());
    EXPECT_TRUE(m_area.m_aPathNodeLinks.empty());

    // With a scene the lists go to its line display, once however often they are shown, and
    // leave it when hidden.
    m_area.m_bHasScene = 1;
    Scene* l_pScene = m_area.GetMainScene();
    m_area.ShowTilePathNodes();
    m_area.ShowTilePathNodes();
    ASSERT_EQ(l_pScene->GetDebugLinks().Num(), 1);
    ASSERT_EQ(l_pScene->GetDebugPoints().Num(), 1);
    EXPECT_EQ(l_pScene->GetDebugLinks()[0]->Num(), static_cast<int32_t>(m_area.m_aPathNodeLinks.size()));
    EXPECT_EQ((*l_pScene->GetDebugLinks()[0])[1], 0);
    EXPECT_EQ((*l_pScene->GetDebugPoints()[0])[l_nFloor].x, m_area.m_aPathNodePositions[2 * l_nFloor]);
    m_area.HideTilePathNodes();
    EXPECT_EQ(l_pScene->GetDebugLinks().Num(), 0);
}

}  // namespace qdcarea_queries_test
