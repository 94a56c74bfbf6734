#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "pathfixture.h"

namespace qdv::test {
namespace gridpath_test {

constexpr uint64_t kBudget = 1000;

// A 3 x 3 field of floor tiles (a pillar tile in the middle when asked) with a creature standing
// on the straight line from (5, 15) to (25, 15).
class GridPathTest : public PathAreaTest {
public:
    void SetUp() override
    {
        PathAreaTest::SetUp();
        Tiles(3, 3);
        AddCreature(15.0f, 15.0f);
        Request(5.0f, 15.0f, 25.0f, 15.0f);
    }
    // Runs the grid search until it stops searching; its answer, and the calls it took.
    int Search(int& r_nCalls, int a_nMaxCalls = 50)
    {
        int l_nResult = CQDSArea::kSearchGoingOn;
        for (r_nCalls = 0; r_nCalls < a_nMaxCalls && l_nResult == CQDSArea::kSearchGoingOn; ++r_nCalls) {
            l_nResult = m_pArea->PlotGridPath(&m_request, kBudget);
        }
        return l_nResult;
    }
    // The goal (15, 15) inside the pillar of the middle tile, the creature out of the way.
    void GoalInPillar()
    {
        Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedPillar}});
        m_objects.back()->m_vPosition[1] = 25.0f;
        m_pArea->UpdateObjectPosition(m_objects.back().get());
        Request(5.0f, 15.0f, 15.0f, 15.0f);
    }
};

TEST_F(GridPathTest, FindsAWalkableWayAroundACreature)
{
    int l_nCalls = 0;
    ASSERT_EQ(Search(l_nCalls), CQDSArea::kSearchFound);
    EXPECT_EQ(l_nCalls, 1);
    const std::vector<float>& r_path = m_request.m_aFinalPath;
    ExpectWalkable(r_path);
    EXPECT_FLOAT_EQ(r_path[0], 5.0f);
    EXPECT_FLOAT_EQ(r_path[r_path.size() - 2], 25.0f);
    EXPECT_FLOAT_EQ(r_path[r_path.size() - 1], 15.0f);
    // The interrupted search leaves nothing behind in the request.
    EXPECT_TRUE(m_request.m_aGridNodeTable.empty());
    EXPECT_TRUE(m_request.m_aGridBestPath.empty());
}

TEST_F(GridPathTest, ResumedSearchEndsAsAnUninterruptedOne)
{
    int l_nCalls = 0;
    ASSERT_EQ(Search(l_nCalls), CQDSArea::kSearchFound);
    const std::vector<float> l_uninterrupted = m_request.m_aFinalPath;

    // Half the budget passes before the first pass and the rest during it: one pass a call.
    m_request.ClearSearch();
    m_clock.m_nStep = kBudget / 2;
    ASSERT_EQ(m_pArea->PlotGridPath(&m_request, kBudget), CQDSArea::kSearchGoingOn);
    EXPECT_FALSE(m_request.m_aGridNodeTable.empty());
    EXPECT_TRUE(m_request.m_aFinalPath.empty());
    ASSERT_EQ(Search(l_nCalls), CQDSArea::kSearchFound);
    EXPECT_EQ(m_request.m_aFinalPath, l_uninterrupted);
}

TEST_F(GridPathTest, ReversedRequestFailsAtOnce)
{
    m_request.m_bReversed = 1;
    EXPECT_EQ(m_pArea->PlotGridPath(&m_request, kBudget), CQDSArea::kSearchFailed);
    EXPECT_TRUE(m_request.m_aRawPath.empty());
}

TEST_F(GridPathTest, GoalWithinHalfAStepIsTheStart)
{
    Request(5.0f, 15.0f, 5.2f, 15.0f);
    EXPECT_EQ(m_pArea->PlotGridPath(&m_request, kBudget), CQDSArea::kSearchFound);
    EXPECT_EQ(m_request.m_aRawPath, (std::vector<float>{5.0f, 15.0f}));
}

TEST_F(GridPathTest, GoalRadiusEndsThePathShortOfTheGoal)
{
    Request(5.0f, 15.0f, 25.0f, 15.0f, 2.0f);
    ASSERT_EQ(m_pArea->PlotGridPath(&m_request, kBudget), CQDSArea::kSearchFound);
    const std::vector<float>& r_raw = m_request.m_aRawPath;
    const float l_fDistance = std::hypot(r_raw[r_raw.size() - 2] - 25.0f, r_raw[r_raw.size() - 1] - 15.0f);
    EXPECT_GT(l_fDistance, 0.1f);
    EXPECT_LE(l_fDistance, 2.0f + 0.01f);
}

TEST_F(GridPathTest, UnreachableGoalFailsOnceTheBoundsRunOut)
{
    GoalInPillar();
    EXPECT_EQ(m_pArea->PlotGridPath(&m_request, kBudget), CQDSArea::kSearchFailed);
    EXPECT_TRUE(m_request.m_aRawPath.empty());
    EXPECT_TRUE(m_request.m_aGridNodeTable.empty());
}

// A single pass that overruns the budget takes the closest partial path: at 4x the budget at
// once, at 1x only when the pass came no closer than the call before.
struct OverrunCase {
    const char* name;
    std::vector<uint64_t> firstCall;
    int firstResult;
    std::vector<uint64_t> secondCall;
    int secondResult;
};

void PrintTo(const OverrunCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class GridOverrunCases : public GridPathTest, public ::testing::WithParamInterface<OverrunCase> {};

TEST_P(GridOverrunCases, PartialPathOnlyByTheBudgetRules)
{
    const OverrunCase& c = GetParam();
    GoalInPillar();
    // Readings of a call: its start, before the first pass, after it.
    m_clock.Schedule(c.firstCall);
    EXPECT_EQ(m_pArea->PlotGridPath(&m_request, kBudget), c.firstResult);
    if (c.firstResult == CQDSArea::kSearchGoingOn) {
        m_clock.Schedule(c.secondCall);
        EXPECT_EQ(m_pArea->PlotGridPath(&m_request, kBudget), c.secondResult);
    }
    if (m_request.m_aRawPath.empty()) {
        return;
    }
    // A partial path: walkable, and short of the goal inside the pillar.
    ExpectWalkable(m_request.m_aFinalPath);
    const std::vector<float>& r_raw = m_request.m_aRawPath;
    EXPECT_GT(std::hypot(r_raw[r_raw.size() - 2] - 15.0f, r_raw[r_raw.size() - 1] - 15.0f), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GridOverrunCases,
    ::testing::Values(OverrunCase{"FourTimesTheBudget", {0, 5 * kBudget}, CQDSArea::kSearchFound, {}, 0},
                      OverrunCase{"OnceWithProgressThenWithout",
                                  {0, 2 * kBudget},
                                  CQDSArea::kSearchGoingOn,
                                  {0, 2 * kBudget},
                                  CQDSArea::kSearchFound},
                      OverrunCase{"BudgetSpentBeforeThePass",
                                  {kBudget, 0},
                                  CQDSArea::kSearchGoingOn,
                                  {},
                                  CQDSArea::kSearchFailed}),
    [](const ::testing::TestParamInfo<OverrunCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(GridPathTest, NodeTableTakesNodesOfNegativeBuckets)
{
    m_pArea->m_aNodeTable.assign(2048, 0);
    // 17 x -400 + 6000 is negative.
    m_pArea->StoreGridNode(-400, 0, 5, 7);
    int32_t l_nCost = -1;
    int32_t l_nRemaining = -1;
    ASSERT_EQ(m_pArea->FindGridNode(-400, 0, &l_nCost, &l_nRemaining), 1);
    EXPECT_EQ(l_nCost, 5);
    EXPECT_EQ(l_nRemaining, 7);
    EXPECT_EQ(m_pArea->FindGridNode(3, 3, &l_nCost, &l_nRemaining), 0);
    EXPECT_EQ(l_nCost, 0);
    EXPECT_EQ(l_nRemaining, 0);
}

TEST_F(PathAreaTest, GridSearchPassesTheGapOfAWall)
{
    Tiles(3, 1, {{kGeneratedFloor}, {kGeneratedWallGap}, {kGeneratedFloor}});
    Request(5.0f, 2.0f, 25.0f, 2.0f);
    m_pArea->m_pCurrentRequest = &m_request;
    ASSERT_EQ(m_pArea->PlotGridPath(&m_request, kBudget), CQDSArea::kSearchFound);
    ExpectWalkable(m_request.m_aFinalPath);
    // Through the gap (y 4 to 6 at x 14.5 to 15.5).
    bool l_bThroughGap = false;
    for (size_t i = 0; i + 1 < m_request.m_aFinalPath.size(); i += 2) {
        l_bThroughGap = l_bThroughGap || m_request.m_aFinalPath[i + 1] > 3.5f;
    }
    EXPECT_TRUE(l_bThroughGap);
}

}  // namespace gridpath_test
}  // namespace qdv::test

namespace qdv::test {
namespace gridpath_test {

// The jump toward a goal radius of 15 steps: each index is taken along the node's direction and
// scaled by the radius, then by five sixths, and truncated; for the node (-21, 72) that lands on
// (-3, 11), where scaling by the five sixths of the radius at once would give (-3, 12).
TEST_F(PathAreaTest, JumpTowardTheGoalRadiusScalesInTheFrameOrder)
{
    Tiles(3, 3);
    m_request.m_fPersonalSpace = 0.1f;
    m_request.m_nGoalRadius = 15;
    m_request.m_vGridOrigin[0] = 15.0f;
    m_request.m_vGridOrigin[1] = 15.0f;
    m_request.m_vGridForward[0] = 0.0f;
    m_request.m_vGridForward[1] = 0.1f;
    m_request.m_vGridSide[0] = 0.1f;
    m_request.m_vGridSide[1] = 0.0f;
    m_request.m_vStart[0] = 15.0f - 2.1f;
    m_request.m_vStart[1] = 15.0f + 7.2f;
    m_pArea->m_pCurrentRequest = &m_request;
    std::vector<CQDSArea::CGridSuccessor> l_list;
    ASSERT_EQ(m_pArea->GridSuccessors(0, 4, -21, 72, 0, l_list), 1);
    EXPECT_EQ(l_list[0].m_nSide, -3);
    EXPECT_EQ(l_list[0].m_nForward, 11);
    EXPECT_EQ(l_list[0].m_nCost, 18 + 61);
    m_pArea->m_pCurrentRequest = nullptr;
}

}  // namespace gridpath_test
}  // namespace qdv::test
