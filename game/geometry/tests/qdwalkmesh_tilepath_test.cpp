#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "gamegeometry/qdarea.h"
#include "gamegeometry/qdareatile.h"
#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "platform/os.h"
#include "tavbase/twoda.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/walkmeshwriter.h"

namespace qdv::test {
namespace qdwalkmesh_tilepath_test {

// The generated tileset's materials: 3 floor, 2 wall (neither walked nor seen through).
constexpr char kSurfaceMat[] = "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n"
                               "3 Grass 1 0\n";

// Every reading of the counter moves time on by a fixed step.
class SteppingClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        m_nNow += m_nStep;
        r_nValue = m_nNow;
        return true;
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(m_nNow / 1000); }

    int64_t m_nNow = 1000000;
    int64_t m_nStep = 1;
};

// Doors never block; every step query is counted.
class StepArea : public CQDArea {
public:
    int TestDoorObstacle(uint32_t, float, float, float, float, float, float, float, uint32_t, int) override
    {
        return 1;
    }
    int TestStepObjects(float, float, float, float, CQDSPathfindInfo*) override
    {
        ++m_nStepQueries;
        return 1;
    }
    int m_nStepQueries = 0;
};

class TilePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1));
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        qdv::os::SetClock(&m_clock);
        m_tile.SetPosition(1, 2, 0, 1.0f);
    }
    void TearDown() override
    {
        qdv::os::SetClock(nullptr);
        CQDWalkMesh::SetSurfaceMaterialTable(nullptr);
    }

    static void Load(CQDWalkMesh& r_mesh, const std::string& a_sBytes)
    {
        r_mesh.LoadFromData(reinterpret_cast<const uint8_t*>(a_sBytes.data()), a_sBytes.size());
    }
    void LoadGenerated(int a_nTile) { Load(m_mesh, GeneratedTileWalkMesh(a_nTile)); }

    // A one-tile request for a goal given in the mesh frame.
    void SetGoal(float a_fX, float a_fY, float a_fRange = 0.0f)
    {
        m_state.m_vGoal[0] = a_fX;
        m_state.m_vGoal[1] = a_fY;
        m_state.m_fGoalRange = a_fRange;
    }

    int Plot(float a_fX, float a_fY, uint32_t a_nBudget = 10000000, float a_fRefX = -1.0f, float a_fRefY = -1.0f)
    {
        return m_mesh.PlotTilePath(m_tile, &m_area, &m_state, a_fX, a_fY, a_fRefX < 0 ? a_fX : a_fRefX,
                                   a_fRefY < 0 ? a_fY : a_fRefY, a_nBudget, 0);
    }

    // The raw waypoints back in the mesh frame.
    std::vector<float> MeshPath() const
    {
        std::vector<float> l_path = m_state.m_aRawPath;
        for (size_t l_n = 0; l_n + 1 < l_path.size(); l_n += 2) {
            l_path[l_n] -= m_tile.GetCornerX();
            l_path[l_n + 1] -= m_tile.GetCornerY();
        }
        return l_path;
    }

    // Every leg of a path walks on the mesh to its end and sweeps clear of walls.
    void ExpectWalkable(const std::vector<float>& a_path)
    {
        for (size_t l_n = 0; l_n + 3 < a_path.size(); l_n += 2) {
            float l_fBottom = 0, l_fTop = 0;
            EXPECT_EQ(m_mesh.TestWalkStep(a_path[l_n], a_path[l_n + 1], a_path[l_n + 2], a_path[l_n + 3], l_fBottom,
                                          l_fTop, &m_state, m_tile, 1),
                      1)
                << "leg " << l_n / 2 << " from (" << a_path[l_n] << ", " << a_path[l_n + 1] << ")";
        }
    }

    C2DA m_table;
    CQDTileSetCache m_cache;
    SteppingClock m_clock;
    StepArea m_area;
    CQDWalkMesh m_mesh;
    CQDAreaTile m_tile;
    CQDSPathfindInfo m_state;
};

TEST_F(TilePathTest, StartAndGoalInOneSmallTriangleGiveStartAndGoalTwice)
{
    LoadGenerated(kGeneratedFloor);
    SetGoal(1.2f, 1.1f);
    ASSERT_EQ(Plot(1.0f, 1.0f), 2);
    EXPECT_EQ(m_state.m_aRawPath, (std::vector<float>{11.0f, 21.0f, 11.2f, 21.1f, 11.2f, 21.1f}));
    EXPECT_EQ(m_state.m_bTileSearchKept, 0);
    EXPECT_EQ(m_state.m_pTileCostTable, nullptr);
    EXPECT_EQ(m_state.GetSearchTableCount(), 0);
}

TEST_F(TilePathTest, APathGoesThroughTheGapAndEveryLegCanBeWalked)
{
    LoadGenerated(kGeneratedWallGap);
    SetGoal(8.0f, 2.0f);
    ASSERT_EQ(Plot(2.0f, 2.0f), 2);
    const std::vector<float> l_path = MeshPath();
    ASSERT_GT(l_path.size(), 6u);
    EXPECT_FLOAT_EQ(l_path[0], 2.0f);
    EXPECT_FLOAT_EQ(l_path[1], 2.0f);
    EXPECT_FLOAT_EQ(l_path[l_path.size() - 2], 8.0f);
    EXPECT_FLOAT_EQ(l_path[l_path.size() - 1], 2.0f);
    ExpectWalkable(l_path);
    bool l_bThroughGap = false;
    for (size_t l_n = 0; l_n < l_path.size(); l_n += 2) {
        l_bThroughGap = l_bThroughGap || (l_path[l_n] > 4.0f && l_path[l_n] < 6.0f && l_path[l_n + 1] > 4.0f &&
                                          l_path[l_n + 1] < 6.0f);
    }
    EXPECT_TRUE(l_bThroughGap);
    EXPECT_GT(m_area.m_nStepQueries, 0);
}

TEST_F(TilePathTest, AGoalRangeEndsTheSearchAtTheFirstNodeWithinIt)
{
    LoadGenerated(kGeneratedWallGap);
    SetGoal(8.0f, 2.0f);
    ASSERT_EQ(Plot(2.0f, 2.0f), 2);
    const size_t l_nFullLength = m_state.m_aRawPath.size();

    m_state.m_aRawPath.clear();
    SetGoal(8.0f, 2.0f, 5.0f);
    ASSERT_EQ(Plot(2.0f, 2.0f), 2);
    const std::vector<float> l_path = MeshPath();
    ASSERT_GE(l_path.size(), 6u);
    EXPECT_LT(l_path.size(), l_nFullLength);
    const float l_fLastX = l_path[l_path.size() - 2];
    const float l_fLastY = l_path[l_path.size() - 1];
    EXPECT_LT(std::hypot(l_fLastX - 8.0f, l_fLastY - 2.0f), 5.0f);
    EXPECT_FALSE(l_fLastX == 8.0f && l_fLastY == 2.0f);
    // Nothing before the last node was within the range.
    for (size_t l_n = 0; l_n + 2 < l_path.size(); l_n += 4) {
        EXPECT_GE(std::hypot(l_path[l_n] - 8.0f, l_path[l_n + 1] - 2.0f), 5.0f) << "node " << l_n / 4;
    }
    ExpectWalkable(l_path);
}

TEST_F(TilePathTest, AnInterruptedSearchResumesToTheSamePath)
{
    LoadGenerated(kGeneratedWallGap);
    SetGoal(8.0f, 8.5f);
    ASSERT_EQ(Plot(2.0f, 1.0f), 2);
    const std::vector<float> l_whole = m_state.m_aRawPath;

    // The two clock readings of each call are 600 apart: the 300 left of the 900 are raised to
    // the least budget of 500, about one successor list a call.
    m_clock.m_nStep = 600;
    m_state.m_aRawPath.clear();
    int l_nCalls = 0;
    int32_t l_nDeepestSaved = 0;
    int l_nAnswer = 1;
    while (l_nAnswer == 1 && l_nCalls < 1000) {
        l_nAnswer = Plot(2.0f, 1.0f, 900);
        ++l_nCalls;
        if (l_nAnswer == 1) {
            EXPECT_EQ(m_state.m_bTileSearchKept, 1);
            EXPECT_NE(m_state.m_pTileCostTable, nullptr);
            EXPECT_TRUE(m_state.m_aRawPath.empty());
            l_nDeepestSaved = std::max(l_nDeepestSaved, m_state.GetSearchTableCount());
        }
    }
    EXPECT_EQ(l_nAnswer, 2);
    EXPECT_GE(l_nCalls, 3);
    // Some call stopped below the root, so that its successors were taken up again in depth.
    EXPECT_GT(l_nDeepestSaved, 1);
    EXPECT_EQ(m_state.m_aRawPath, l_whole);
    EXPECT_EQ(m_state.m_bTileSearchKept, 0);
    EXPECT_EQ(m_state.m_bTileSearchSaved, 0);
}

TEST_F(TilePathTest, AFailedSearchLeavesNothingKept)
{
    struct Case {
        const char* name;
        int tile;
        float startX, startY;
    };
    // The first starts inside the wall's hole; the second faces a wall with no way round.
    for (const Case& l_case : {Case{"StartOffTheMesh", kGeneratedWall, 5.0f, 5.0f},
                               Case{"NoWayThrough", kGeneratedWall, 2.0f, 5.0f}}) {
        SCOPED_TRACE(l_case.name);
        CQDWalkMesh l_fresh;
        Load(l_fresh, GeneratedTileWalkMesh(l_case.tile));
        SetGoal(8.0f, 5.0f);
        m_state.m_bTileSearchKept = 1;
        m_state.m_bTileSearchSaved = 1;
        m_state.AllocateSearchTable(2);
        EXPECT_EQ(l_fresh.PlotTilePath(m_tile, &m_area, &m_state, l_case.startX, l_case.startY, l_case.startX,
                                       l_case.startY, 10000000, 0),
                  3);
        EXPECT_EQ(m_state.m_bTileSearchKept, 0);
        EXPECT_EQ(m_state.m_bTileSearchSaved, 0);
        EXPECT_EQ(m_state.GetSearchTableCount(), 0);
        EXPECT_TRUE(m_state.m_aRawPath.empty());
    }
}

TEST_F(TilePathTest, PlaceablesAreOnlyAvoidedNearTheReferencePoint)
{
    LoadGenerated(kGeneratedFloor);
    // A placeable standing across the straight line from (12, 25) to (18, 25) in area terms.
    const float l_aVertices[] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 2.0f, -0.5f, 0.5f, 2.0f};
    const int32_t l_aIndices[] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(m_area.AddObjectMesh(77, 0.0f, 1.0f, 15.0f, 25.0f, 0.0f, 4, l_aVertices, 2, l_aIndices), 0);
    SetGoal(8.0f, 5.0f);

    // Near: the path goes round it, and every leg clears it.
    ASSERT_EQ(Plot(2.0f, 5.0f), 2);
    const std::vector<float>& l_path = m_state.m_aRawPath;
    EXPECT_GT(l_path.size(), 6u);
    for (size_t l_n = 0; l_n + 3 < l_path.size(); l_n += 2) {
        EXPECT_EQ(m_area.TestCorridor(l_path[l_n], l_path[l_n + 1], l_path[l_n + 2], l_path[l_n + 3], -0.1f, 0.6f,
                                      m_state.m_fPersonalSpace, CQDSPathfindInfo::kInvalidObjectId, nullptr),
                  1)
            << "leg " << l_n / 2;
    }

    // Far (more than 10 units away), the step is planned coarsely, straight through.
    m_state.m_aRawPath.clear();
    ASSERT_EQ(Plot(2.0f, 5.0f, 10000000, 2.0f, 25.0f), 2);
    EXPECT_EQ(m_state.m_aRawPath.size(), 6u);
}

// Two walkable faces shrunk to one point contain every point and lead into each other at no
// cost; a wall keeps the goal out of reach. Starting on that point, which no other face holds,
// the search dives between them until the path buffer is full.
TEST_F(TilePathTest, ADeepBranchIsCutAtThePathBufferAndEveryResumedCallGoesOn)
{
    TileWalkMeshLayout l_layout;
    const int32_t m = kGeneratedFloorMaterial;
    // Floor left of the wall (mesh x 0 to 4) and right of it (6 to 10), the wall at x = 5, then the
    // two faces at (4.5, 5).
    l_layout.vertices = {{-5, -5, 0}, {-1, -5, 0}, {-5, 5, 0}, {-1, 5, 0}, {1, -5, 0}, {5, -5, 0}, {1, 5, 0}, {5, 5, 0},
                         {0, -5, 0},  {0, 5, 0},   {0, 5, 3},  {0, -5, 3}, {-0.5f, 0, 0}};
    l_layout.faces = {{0, 1, 2, m}, {1, 3, 2, m}, {4, 5, 6, m},    {5, 7, 6, m},
                      {8, 9, 10, kGeneratedWallMaterial}, {8, 10, 11, kGeneratedWallMaterial},
                      {12, 12, 12, m}, {12, 12, 12, m}};
    Load(m_mesh, WriteTileWalkMesh(l_layout));
    ASSERT_EQ(m_mesh.GetWalkable().m_nFaces, 6);

    SetGoal(8.0f, 5.0f);
    EXPECT_EQ(Plot(4.5f, 5.0f, 200000), 1);
    const int32_t l_nCapacity = m_mesh.GetPathCapacity();
    EXPECT_EQ(l_nCapacity, 384);
    EXPECT_EQ(m_mesh.GetDeepestSearchNode(), l_nCapacity / 2 - 1);
    EXPECT_LE(m_state.GetSearchTableCount(), l_nCapacity / 2);

    // Walking back down 191 saved nodes would cost more than a whole call of the least budget:
    // each call must still go on from where the last one stopped.
    m_clock.m_nStep = 600;
    std::vector<int32_t> l_previous;
    for (int l_nCall = 0; l_nCall < 3; ++l_nCall) {
        l_previous.assign(m_state.m_aSearchPositions.begin(),
                          m_state.m_aSearchPositions.begin() + m_state.GetSearchTableCount());
        ASSERT_EQ(Plot(4.5f, 5.0f, 900), 1);
        const std::vector<int32_t> l_now(m_state.m_aSearchPositions.begin(),
                                         m_state.m_aSearchPositions.begin() + m_state.GetSearchTableCount());
        EXPECT_NE(l_now, l_previous) << "call " << l_nCall;
    }
}

// A route that leaves a floor tile over its right side (x = 10); one exit there ('A').
class TileExitTest : public TilePathTest {
protected:
    void SetUp() override
    {
        TilePathTest::SetUp();
        LoadGenerated(kGeneratedFloor);
        m_mesh.SetPathNode('A');
        m_mesh.SetOrientation(0);
        m_state.m_aTileRoute = {1, 2, 2, 2};
        m_state.m_aTilePassages = {10.0f, 5.0f};
    }
};

TEST_F(TileExitTest, ASideWithOneExitOffersItsWholeLength)
{
    // The start's candidate (y = 9, its band 8 to 10 holds 8.6) ranks one higher.
    ASSERT_EQ(m_mesh.ChooseTileExitPoint(m_tile, &m_area, &m_state, 2.0f, 8.6f), 1);
    EXPECT_FLOAT_EQ(m_mesh.GetGoalX(), 10.0f);
    EXPECT_FLOAT_EQ(m_mesh.GetGoalY(), 9.0f);
    float l_fMinX = 0, l_fMaxX = 0, l_fMinY = 0, l_fMaxY = 0;
    m_mesh.GetGoalBox(l_fMinX, l_fMaxX, l_fMinY, l_fMaxY);
    EXPECT_NEAR(l_fMinX, 9.9999f, 1e-6f);
    EXPECT_NEAR(l_fMaxX, 10.0001f, 1e-6f);
    EXPECT_NEAR(l_fMinY, 9.0f - 0.45f, 1e-5f);
    EXPECT_NEAR(l_fMaxY, 9.0f + 0.45f, 1e-5f);
    EXPECT_GE(m_mesh.GetGoalFace(), 0);

    // The search then ends on the side within that stretch.
    ASSERT_EQ(Plot(2.0f, 8.6f), 2);
    const std::vector<float> l_path = MeshPath();
    EXPECT_FLOAT_EQ(l_path[l_path.size() - 2], 10.0f);
    EXPECT_NEAR(l_path[l_path.size() - 1], 9.0f, 0.45f);
}

TEST_F(TileExitTest, TwoExitsOnTheSideHalveTheStretch)
{
    m_mesh.SetPathNode('C');
    // 'C' leaves its top side (y = 10) at x = 2.5 and 7.5.
    m_state.m_aTilePassages = {2.5f, 10.0f};
    ASSERT_EQ(m_mesh.ChooseTileExitPoint(m_tile, &m_area, &m_state, 0.4f, 5.0f), 1);
    EXPECT_FLOAT_EQ(m_mesh.GetGoalX(), 0.5f);
    EXPECT_FLOAT_EQ(m_mesh.GetGoalY(), 10.0f);
    float l_fMinX = 0, l_fMaxX = 0, l_fMinY = 0, l_fMaxY = 0;
    m_mesh.GetGoalBox(l_fMinX, l_fMaxX, l_fMinY, l_fMaxY);
    EXPECT_NEAR(l_fMaxX - l_fMinX, 2.0f * 0.09f * 2.5f, 1e-5f);
}

TEST_F(TileExitTest, CandidatesThatCannotBeReachedScoreByTheRoomInFrontOfThem)
{
    // From left of the wall no point of the top side right of it can be walked to. In front of
    // x = 5.5 a body does not fit at all; the farther from the wall, the deeper the probe that
    // still fits: x = 9.5 takes the most room (2.1 deep) and wins.
    CQDWalkMesh l_wall;
    Load(l_wall, GeneratedTileWalkMesh(kGeneratedWall));
    l_wall.SetPathNode('C');
    m_state.m_aTilePassages = {7.5f, 10.0f};
    ASSERT_EQ(l_wall.ChooseTileExitPoint(m_tile, &m_area, &m_state, 2.0f, 5.0f), 1);
    EXPECT_FLOAT_EQ(l_wall.GetGoalX(), 9.5f);

    // A body walking on the right of the wall takes the plainly reachable candidate its own
    // rank favours (its own: x = 7.5, between 7 and 8).
    ASSERT_EQ(l_wall.ChooseTileExitPoint(m_tile, &m_area, &m_state, 7.4f, 5.0f), 1);
    EXPECT_FLOAT_EQ(l_wall.GetGoalX(), 7.5f);

    // A blocked start candidate loses to any clear one.
    CQDWalkMesh l_pillar;
    Load(l_pillar, GeneratedTileWalkMesh(kGeneratedPillar));
    l_pillar.SetPathNode('A');
    m_state.m_aTilePassages = {10.0f, 5.0f};
    ASSERT_EQ(l_pillar.ChooseTileExitPoint(m_tile, &m_area, &m_state, 2.0f, 5.0f), 1);
    EXPECT_FLOAT_EQ(l_pillar.GetGoalY(), 1.0f);
}

struct RouteTurnCase {
    const char* name;
    int32_t orientation;
    int32_t afterRow;
    float expectedY;
};

void PrintTo(const RouteTurnCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class TileExitTurn : public TileExitTest, public ::testing::WithParamInterface<RouteTurnCase> {};

// The route goes right, then up or down a row: the side's end toward the turn wins, as the
// tile's orientation maps it.
TEST_P(TileExitTurn, FavoursTheEndTowardTheRoutesTurn)
{
    m_tile.SetOrientation(GetParam().orientation);
    m_state.m_aTileRoute = {1, 2, 2, 2, 2, GetParam().afterRow};
    ASSERT_EQ(m_mesh.ChooseTileExitPoint(m_tile, &m_area, &m_state, 5.0f, 5.0f), 1);
    EXPECT_FLOAT_EQ(m_mesh.GetGoalY(), GetParam().expectedY);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileExitTurn,
                         ::testing::Values(RouteTurnCase{"UpUnturned", 0, 3, 9.0f},
                                           RouteTurnCase{"DownUnturned", 0, 1, 1.0f},
                                           RouteTurnCase{"UpHalfTurned", 2, 3, 1.0f},
                                           RouteTurnCase{"StraightKeepsTheStartsCandidate", 0, 2, 5.0f}),
                         [](const ::testing::TestParamInfo<RouteTurnCase>& a_info) { return a_info.param.name; });

// A door box over the whole tile hands every corridor test's radius to the door test.
class RadiusRecordingArea : public StepArea {
public:
    int TestDoorObstacle(uint32_t, float, float, float, float, float, float, float a_fRadius, uint32_t, int) override
    {
        m_aRadii.push_back(a_fRadius);
        return 1;
    }
    std::vector<float> m_aRadii;
};

TEST_F(TileExitTest, AGoalSideProbeOfANegativeBodyUsesATenthAsRadius)
{
    RadiusRecordingArea l_area;
    const float l_vMin[3] = {-1000.0f, -1000.0f, -1000.0f};
    const float l_vMax[3] = {1000.0f, 1000.0f, 1000.0f};
    l_area.AddDoorBox(77, l_vMin, l_vMax);
    m_state.m_fPersonalSpace = -0.3f;
    ASSERT_EQ(m_mesh.ChooseTileExitPoint(m_tile, &l_area, &m_state, 2.0f, 5.0f), 1);
    ASSERT_FALSE(l_area.m_aRadii.empty());
    for (const float l_fRadius : l_area.m_aRadii) {
        EXPECT_FLOAT_EQ(l_fRadius, 0.1f);
    }
}

// The server tile hands the search its goal in the mesh frame and takes the path back in area
// terms.
TEST_F(TilePathTest, TheServerTileTurnsPointsIntoTheMeshFrameAndBack)
{
    CQDTileRecord l_record;
    Load(*l_record.GetWalkMesh(), GeneratedTileWalkMesh(kGeneratedWallGap));
    CQDSTile l_tile;
    l_tile.SetTileRecord(&l_record);
    l_tile.SetPosition(1, 2, 1, 0.5f);
    l_tile.SetOrientation(1);
    // Turned a quarter, the wall runs along the area's x from y = 24.5 to 25.5, gap at x 14..16.
    m_state.m_vGoal[0] = 12.0f;
    m_state.m_vGoal[1] = 28.0f;
    ASSERT_EQ(l_tile.PlotTilePath(&m_area, &m_state, 2.0f, 2.0f, 2.0f, 2.0f, 10000000), 2);
    EXPECT_EQ(m_state.m_vGoal[0], 12.0f);
    EXPECT_EQ(m_state.m_vGoal[1], 28.0f);
    const std::vector<float>& l_path = m_state.m_aRawPath;
    ASSERT_GT(l_path.size(), 6u);
    EXPECT_NEAR(l_path[0], 12.0f, 1e-5f);
    EXPECT_NEAR(l_path[1], 22.0f, 1e-5f);
    EXPECT_NEAR(l_path[l_path.size() - 2], 12.0f, 1e-5f);
    EXPECT_NEAR(l_path[l_path.size() - 1], 28.0f, 1e-5f);
    for (size_t l_n = 0; l_n + 3 < l_path.size(); l_n += 2) {
        float l_f[6] = {};
        EXPECT_EQ(l_tile.WalkSegment(l_path[l_n], l_path[l_n + 1], l_path[l_n + 2], l_path[l_n + 3], &l_f[0], &l_f[1],
                                     &l_f[2], &l_f[3], &l_f[4], &l_f[5]),
                  1)
            << "leg " << l_n / 2;
    }

    CQDSTile l_bare;
    EXPECT_EQ(l_bare.PlotTilePath(&m_area, &m_state, 2.0f, 2.0f, 2.0f, 2.0f, 1000), 0);
}

}  // namespace qdwalkmesh_tilepath_test
}  // namespace qdv::test
