/*
 * Runs the tile-route search on small grids of 10-unit tiles and checks the path it leaves behind.
 * A test lays tiles and obstacles and places a start and a goal in the request, then calls the
 * search repeatedly until it reports found or failed. Progress lives in the request between calls,
 * so the same request must be passed each time. Results are read from it too: the final path, the
 * tile route, which is empty once a search has ended, and the blocked passages. One test skips
 * this loop and fills the area's route fields by hand to call the successor step directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gamerules/qdpathnodetemplate.h"
#include "pathfixture.h"

namespace qdv::test {
namespace tileroute_test {

// Small enough that the first call on the U stops unfinished, which the resume test asserts.
constexpr uint64_t kBudget = 1000;

class TileRouteTest : public PathAreaTest {
public:
    // Runs the search until it stops searching (time stands still: each call ends when a tile
    // search has spent its budget or the walk is done).
    int Search(int a_nMaxCalls = 200)
    {
        // Starting at "going on" lets the loop make its first call. If the calls run out this
        // value is returned, so a search that never ends fails the test instead of hanging it.
        int l_nResult = CQDSArea::kSearchGoingOn;
        for (int i = 0; i < a_nMaxCalls && l_nResult == CQDSArea::kSearchGoingOn; ++i) {
            l_nResult = m_pArea->PlotTileRoutePath(&m_request, kBudget);
        }
        return l_nResult;
    }
    void ExpectEndsAt(float a_fX, float a_fY)
    {
        const std::vector<float>& r_path = m_request.m_aFinalPath;
        // The path is a flat list of x, y pairs, so four floats are a start and an end. The check
        // also guards the indexing from the back below.
        ASSERT_GE(r_path.size(), 4u);
        EXPECT_NEAR(r_path[r_path.size() - 2], a_fX, 0.01f);
        EXPECT_NEAR(r_path[r_path.size() - 1], a_fY, 0.01f);
    }
    // Tiles lettered 'P' get one region with twelve exits, three on each side.
    void TwelveExitTiles()
    {
        auto l_pTemplate = std::make_unique<CQDPathNodeTemplate>();
        l_pTemplate->m_nNumNodes = 1;
        l_pTemplate->m_pNodes = std::make_unique<CQDPathNodePoint[]>(1);
        l_pTemplate->m_pNodes[0] = {5.0f, 5.0f};
        const float l_aAlong[3] = {2.5f, 5.0f, 7.5f};
        l_pTemplate->m_nNumExits = 12;
        l_pTemplate->m_pExits = std::make_unique<CQDPathNodePoint[]>(12);
        l_pTemplate->m_pExitLinks = std::make_unique<int32_t[]>(12);
        for (int i = 0; i < 3; ++i) {
            // Three exits a side in blocks of three: i = 1 gives (0, 5), (10, 5), (5, 0) and (5,
            // 10) at indices 1, 4, 7 and 10.
            l_pTemplate->m_pExits[i] = {0.0f, l_aAlong[i]};
            l_pTemplate->m_pExits[3 + i] = {10.0f, l_aAlong[i]};
            l_pTemplate->m_pExits[6 + i] = {l_aAlong[i], 0.0f};
            l_pTemplate->m_pExits[9 + i] = {l_aAlong[i], 10.0f};
        }
        for (int i = 0; i < 12; ++i) {
            l_pTemplate->m_pExitLinks[i] = 0;
        }
        // Each letter owns a run of orientation slots, and only its first is filled here.
        m_pCache->m_pTemplates[('P' - CQDTileSetCache::kFirstLetter) * CQDTileSetCache::kOrientations] =
            std::move(l_pTemplate);
        SetPathNode(kGeneratedFloor, 'P');
    }
};

// A U of placeable boxes open to the left around the start (15, 15); the goal lies beyond its
// base.
class UTest : public TileRouteTest {
public:
    void SetUp() override
    {
        TileRouteTest::SetUp();
        Tiles(3, 3);
        // Boxes of half-size 0.5 set 1 apart touch, so the arms and the base have no gaps. The
        // base loop runs from 13 to 17 because the arms already fill the corners.
        for (float l_fX = 12.0f; l_fX <= 18.0f; l_fX += 1.0f) {
            AddPlaceableBox(l_fX, 12.0f, 0.5f);
            AddPlaceableBox(l_fX, 18.0f, 0.5f);
        }
        for (float l_fY = 13.0f; l_fY <= 17.0f; l_fY += 1.0f) {
            AddPlaceableBox(18.0f, l_fY, 0.5f);
        }
        Request(15.0f, 15.0f, 25.0f, 15.0f);
    }
};

TEST_F(UTest, WalksAroundTheU)
{
    ASSERT_EQ(Search(), CQDSArea::kSearchFound);
    ExpectWalkable(m_request.m_aFinalPath);
    ExpectEndsAt(25.0f, 15.0f);
    EXPECT_EQ(m_request.GetTileRouteCount(), 0);
}

TEST_F(UTest, ResumedSearchEndsAsAnUninterruptedOne)
{
    ASSERT_EQ(m_pArea->PlotTileRoutePath(&m_request, 1000000000), CQDSArea::kSearchFound);
    const std::vector<float> l_uninterrupted = m_request.m_aFinalPath;

    // The same request is searched again, so the first search's state is cleared and the finished
    // flag is reset separately.
    m_request.ClearSearch();
    m_request.m_bFinished = 0;
    // Each call's budget is spent by its tile searches.
    ASSERT_EQ(m_pArea->PlotTileRoutePath(&m_request, kBudget), CQDSArea::kSearchGoingOn);
    EXPECT_GT(m_request.GetTileRouteCount(), 0);
    ASSERT_EQ(Search(), CQDSArea::kSearchFound);
    // Compared exactly, without a tolerance: stopping and resuming must not change a single
    // coordinate.
    EXPECT_EQ(m_request.m_aFinalPath, l_uninterrupted);
}

TEST_F(TileRouteTest, BlockedTileIsRecordedAndRoutedAround)
{
    // The wall tile claims a single region: the route goes through it until its walk fails.
    SetPathNode(kGeneratedWall, 'A');
    // Tiles are listed row by row, so index 4 of the 3 by 3 grid is column 1, row 1, right between
    // start and goal.
    Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedWall}});
    Request(5.0f, 15.0f, 25.0f, 15.0f);
    ASSERT_EQ(Search(), CQDSArea::kSearchFound);
    EXPECT_GE(m_request.GetBlockedPassageCount(), 1);
    EXPECT_EQ(m_request.m_aBlockedTiles[0], 1);
    EXPECT_EQ(m_request.m_aBlockedTiles[1], 1);
    ExpectWalkable(m_request.m_aFinalPath);
    ExpectEndsAt(25.0f, 15.0f);
}

TEST_F(TileRouteTest, HopelessBlockedTileEndsTheSearch)
{
    // The only way leads through the lying wall tile.
    SetPathNode(kGeneratedWall, 'A');
    Tiles(3, 1, {{}, {kGeneratedWall}});
    Request(5.0f, 5.0f, 25.0f, 5.0f);
    EXPECT_EQ(Search(), CQDSArea::kSearchFailed);
    EXPECT_EQ(m_request.GetTileRouteCount(), 0);
    EXPECT_TRUE(m_request.m_aFinalPath.empty());
}

TEST_F(TileRouteTest, OneTileRouteWalksAroundAPillar)
{
    Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedPillar}});
    // Both points lie in the middle tile, on either side of its pillar, so going straight is not
    // possible.
    Request(12.0f, 15.0f, 18.0f, 15.0f);
    ASSERT_EQ(Search(), CQDSArea::kSearchFound);
    ExpectWalkable(m_request.m_aFinalPath);
    ExpectEndsAt(18.0f, 15.0f);
}

struct FailCase {
    const char* name;
    std::vector<GridTile> tiles;
    float startX, startY, goalX, goalY;
};

void PrintTo(const FailCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class TileRouteFailCases : public TileRouteTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(TileRouteFailCases, FailsAndClearsTheRoute)
{
    const FailCase& c = GetParam();
    Tiles(2, 1, c.tiles);
    Request(c.startX, c.startY, c.goalX, c.goalY);
    // One blocked passage is planted beforehand, so the zero count below shows that a failing
    // search clears old entries too.
    m_request.m_aBlockedTiles = {0, 0};
    m_request.m_aBlockedExits = {1, 2};
    EXPECT_EQ(Search(), CQDSArea::kSearchFailed);
    EXPECT_EQ(m_request.GetTileRouteCount(), 0);
    EXPECT_EQ(m_request.GetBlockedPassageCount(), 0);
    EXPECT_TRUE(m_request.m_aFinalPath.empty());
}

// The grid spans x 0 to 20, which puts -3 and 25 outside it. In the last case both points share
// the first tile, and the second has no record that could offer a detour.
INSTANTIATE_TEST_SUITE_P(
    Table, TileRouteFailCases,
    ::testing::Values(FailCase{"StartOffTheGrid", {}, -3.0f, 5.0f, 15.0f, 5.0f},
                      FailCase{"GoalBeyondTheWidth", {}, 5.0f, 5.0f, 25.0f, 5.0f},
                      FailCase{"GoalTileWithoutRecord", {{}, {-1}}, 5.0f, 5.0f, 15.0f, 5.0f},
                      // The two sides of a wall are regions no exit joins.
                      FailCase{"GoalBehindAWall", {{kGeneratedWall}, {-1}}, 2.0f, 5.0f, 8.0f, 5.0f}),
    [](const ::testing::TestParamInfo<FailCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(TileRouteTest, TwelveExitsOfARegionStayInTheirDepth)
{
    TwelveExitTiles();
    Tiles(3, 3);
    m_pArea->m_pCurrentRequest = &m_request;
    m_pArea->m_nRouteGoalColumn = 2;
    m_pArea->m_nRouteGoalRow = 2;
    m_pArea->m_nRouteGoalRegion = 0;
    m_pArea->m_fRouteGoalX = 25.0f;
    m_pArea->m_fRouteGoalY = 25.0f;
    // Room for two depths of twelve successors each, the most this template can yield.
    m_pArea->m_aRouteSuccessors.assign(2 * 12, CQDSArea::CTileRouteSuccessor());
    m_pArea->m_aRouteExitMask.assign(13, 0);
    // The route so far: the middle tile, left through its right side at (10, 5).
    m_request.m_aTileRoute = {1, 1, 2, 1};
    m_request.m_aTilePassages = {10.0f, 5.0f};

    ASSERT_EQ(m_pArea->TileRouteSuccessors(0, 1, 1, 0), 12);
    // Copied before the next call, which writes to the same array.
    const std::vector<CQDSArea::CTileRouteSuccessor> l_depth0(m_pArea->m_aRouteSuccessors.begin(),
                                                               m_pArea->m_aRouteSuccessors.begin() + 12);
    for (size_t i = 1; i < l_depth0.size(); ++i) {
        EXPECT_GE(l_depth0[i - 1].m_fScore, l_depth0[i].m_fScore) << i;
    }
    // The right-hand tile: its three exits to the right lead off the grid.
    EXPECT_EQ(m_pArea->TileRouteSuccessors(1, 2, 1, 0), 9);
    // Nine successors at depth 1 must leave the depth 0 entries untouched. The nine include the
    // three exits leading back to the middle tile.
    for (size_t i = 0; i < l_depth0.size(); ++i) {
        const CQDSArea::CTileRouteSuccessor& r_now = m_pArea->m_aRouteSuccessors[i];
        EXPECT_EQ(r_now.m_nColumn, l_depth0[i].m_nColumn) << i;
        EXPECT_EQ(r_now.m_nRow, l_depth0[i].m_nRow) << i;
        EXPECT_EQ(r_now.m_fExitX, l_depth0[i].m_fExitX) << i;
        EXPECT_EQ(r_now.m_fExitY, l_depth0[i].m_fExitY) << i;
    }
}

TEST_F(TileRouteTest, RouteOverTwelveExitTilesIsWalked)
{
    TwelveExitTiles();
    Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedPillar}});
    // The straight line up x = 15 runs into the pillar in the middle tile, so the walk has to bend
    // inside a route of twelve-exit tiles.
    Request(15.0f, 3.0f, 15.0f, 27.0f);
    ASSERT_EQ(Search(), CQDSArea::kSearchFound);
    ExpectWalkable(m_request.m_aFinalPath);
    ExpectEndsAt(15.0f, 27.0f);
}

}  // namespace tileroute_test
}  // namespace qdv::test
