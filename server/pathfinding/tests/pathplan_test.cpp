// The module's path planner, driven as the move handler drives it: a fresh request, then calls
// with the handler's budget until it stops searching.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "pathfixture.h"
#include "serverapp/servertavapp.h"
#include "serverobject/serveraimaster.h"

namespace qdv::test {
namespace pathplan_test {

class PathPlanTest : public PathAreaTest {
public:
    void SetUp() override
    {
        PathAreaTest::SetUp();
        Tiles(3, 3);
    }
    void NewRequest(float a_fStartX, float a_fStartY, float a_fGoalX, float a_fGoalY, float a_fRange = 0.0f,
                    uint32_t a_oidGoalArea = QD_OBJECT_INVALID)
    {
        Request(a_fStartX, a_fStartY, a_fGoalX, a_fGoalY, a_fRange);
        m_request.m_oidGoalArea = a_oidGoalArea == QD_OBJECT_INVALID ? m_pArea->m_idSelf : a_oidGoalArea;
        m_request.m_bNewRequest = 1;
    }
};

struct StraightCase {
    const char* name;
    float goalX, goalY, range;
    std::vector<float> path;
};

void PrintTo(const StraightCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class StraightCases : public PathPlanTest, public ::testing::WithParamInterface<StraightCase> {};

TEST_P(StraightCases, ClearLineIsThePathAtTheFirstCall)
{
    const StraightCase& c = GetParam();
    NewRequest(5.0f, 5.0f, c.goalX, c.goalY, c.range);
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchFound);
    ASSERT_EQ(m_request.m_aFinalPath.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(m_request.m_aFinalPath[i], c.path[i], 0.0001f) << i;
    }
    EXPECT_TRUE(m_request.m_bFinished);
    // A finished request answers at once.
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchFound);
    EXPECT_EQ(m_request.m_nCallCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StraightCases,
    ::testing::Values(StraightCase{"ToTheGoal", 25.0f, 5.0f, 0.0f, {5, 5, 25, 5}},
                      StraightCase{"StopsAtTheRange", 25.0f, 5.0f, 2.0f, {5, 5, 23, 5}},
                      StraightCase{"StartWithinTheRange", 6.0f, 5.0f, 2.0f, {5, 5, 5, 5}}),
    [](const ::testing::TestParamInfo<StraightCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(PathPlanTest, ApproachEndsAtTheFarthestClearProbe)
{
    Tiles(3, 1);
    AddPlaceableBox(20.0f, 5.0f, 1.0f);
    NewRequest(5.0f, 5.0f, 28.0f, 5.0f);
    m_request.m_bApproach = 1;
    m_request.m_bGridSearch = 1;
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchFound);
    // Probes at 1/2, 3/4, 5/8, 9/16, 19/32 and 39/64 of the way: the box's side at x = 19 lets
    // the walker reach 19/32 but not 39/64.
    ASSERT_EQ(m_request.m_aFinalPath.size(), 4u);
    const float l_fReached = 5.0f + 23.0f * 19.0f / 32.0f;
    EXPECT_FLOAT_EQ(m_request.m_aFinalPath[2], l_fReached);
    EXPECT_FLOAT_EQ(m_request.m_aFinalPath[3], 5.0f);
    EXPECT_EQ(Line(5.0f, 5.0f, l_fReached, 5.0f), CQDSArea::kLineClear);
    EXPECT_NE(Line(5.0f, 5.0f, 5.0f + 23.0f * 39.0f / 64.0f, 5.0f), CQDSArea::kLineClear);
    EXPECT_FALSE(m_request.m_bApproach);
    EXPECT_FALSE(m_request.m_bGridSearch);
}

TEST_F(PathPlanTest, WalksAroundACreatureWithTheGridSearch)
{
    AddCreature(15.0f, 15.0f);
    NewRequest(5.0f, 15.0f, 25.0f, 15.0f);
    EXPECT_EQ(PlanUntilDone(10), CQDSArea::kSearchFound);
    ExpectWalkable(m_request.m_aFinalPath);
}

TEST_F(PathPlanTest, UnreachableGoalFails)
{
    Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedPillar}});
    NewRequest(5.0f, 15.0f, 15.0f, 15.0f);
    m_request.m_bNoPartial = 1;
    EXPECT_EQ(PlanUntilDone(300), CQDSArea::kSearchFailed);
    EXPECT_TRUE(m_request.m_aFinalPath.empty());
    EXPECT_TRUE(m_request.m_bFinished);
}

// A player's creature at search level 3 may search for one call; an unfinished search then ends
// in the fallback walk toward the goal, or fails when the request wants no partial walk.
struct LevelCase {
    const char* name;
    int32_t noPartial;
    int expected;
};

void PrintTo(const LevelCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class LevelThreeCases : public PathPlanTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelThreeCases, SecondUnfinishedCallEndsTheSearch)
{
    const LevelCase& c = GetParam();
    CQDSCreature* l_pWalker = AddCreature(5.0f, 15.0f);
    MakePlayerControlled(l_pWalker);
    AddCreature(15.0f, 15.0f);
    m_pModule->SetPathSearchLevel(3);
    NewRequest(5.0f, 15.0f, 25.0f, 15.0f);
    m_request.m_oidOwner = l_pWalker->m_idSelf;
    m_request.m_bNoPartial = c.noPartial;
    // Every reading spends the level's whole budget: no pass ever runs.
    m_clock.m_nStep = 50000;
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchGoingOn);
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000), c.expected);
    EXPECT_EQ(m_request.m_nCallCount, 2);
    if (c.expected == CQDSArea::kSearchFound) {
        // Start, then the farthest point toward the goal that a straight walk reaches.
        ASSERT_EQ(m_request.m_aFinalPath.size(), 4u);
        EXPECT_FLOAT_EQ(m_request.m_aFinalPath[0], 5.0f);
        EXPECT_GT(m_request.m_aFinalPath[2], 5.0f);
        EXPECT_LT(m_request.m_aFinalPath[2], 15.0f);
        ExpectWalkable(m_request.m_aFinalPath);
    } else {
        EXPECT_TRUE(m_request.m_aFinalPath.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LevelThreeCases,
                         ::testing::Values(LevelCase{"FallbackWalk", 0, CQDSArea::kSearchFound},
                                           LevelCase{"NoPartialWalk", 1, CQDSArea::kSearchFailed}),
                         [](const ::testing::TestParamInfo<LevelCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

// Searches share a slice of every frame (the AI master's update starts a frame). A search the share
// cuts goes on in the next frames without the cut calls counting as attempts, so a player's creature
// at level 3 (one attempt of 50 ms) still gets its whole budget; until the search is done the
// request answers "still searching" and holds no path.
TEST_F(PathPlanTest, ASearchCutByTheFrameShareGoesOnInLaterFramesAndAnswersTheWholePath)
{
    CQDSCreature* l_pWalker = AddCreature(5.0f, 15.0f);
    MakePlayerControlled(l_pWalker);
    AddCreature(15.0f, 15.0f);
    // The AI master only starts the frames here; the creatures keep the levels they were given.
    CServerAIMaster l_master;
    m_app.GetInternal()->m_pAIMaster = &l_master;
    struct Restore {
        CServerTavAppInternal* m_pInternal;
        ~Restore() { m_pInternal->m_pAIMaster = nullptr; }
    } l_restore{m_app.GetInternal()};
    m_pModule->SetPathSearchLevel(3);
    NewRequest(5.0f, 15.0f, 25.0f, 15.0f);
    m_request.m_oidOwner = l_pWalker->m_idSelf;
    m_request.m_bNoPartial = 1;
    // Each clock reading takes 1.5 ms: one grid pass runs over the 1 ms share of a frame, and the
    // share still lets that one pass run in each frame, so the search moves on frame by frame.
    m_clock.m_nStep = 1500;
    int l_nResult = CQDSArea::kSearchGoingOn;
    int l_nFrames = 0;
    for (; l_nFrames < 40 && l_nResult == CQDSArea::kSearchGoingOn; ++l_nFrames) {
        l_master.Update();
        l_nResult = m_pModule->PlotPath(&m_request, 1000);
        if (l_nResult == CQDSArea::kSearchGoingOn) {
            EXPECT_FALSE(m_request.m_bFinished);
            // A second search call in the same frame finds the share spent and waits.
            const int32_t l_nSliced = m_request.m_nSlicedCalls;
            EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchGoingOn);
            EXPECT_EQ(m_request.m_nSlicedCalls, l_nSliced + 1);
        }
    }
    ASSERT_EQ(l_nResult, CQDSArea::kSearchFound);
    EXPECT_GT(l_nFrames, 1) << "the search fitted in one frame: the fixture no longer cuts it";
    EXPECT_LE(m_request.m_nCallCount - m_request.m_nSlicedCalls, 1);
    // The whole way round the creature to the goal, not the part found before a cut.
    ExpectWalkable(m_request.m_aFinalPath);
    EXPECT_NEAR(m_request.m_aFinalPath[m_request.m_aFinalPath.size() - 2], 25.0f, 0.5f);
    EXPECT_NEAR(m_request.m_aFinalPath.back(), 15.0f, 0.5f);
}

TEST_F(PathPlanTest, LevelOutsideTheTableGivesThePlayerNoMoreThanLevelThree)
{
    CQDSCreature* l_pWalker = AddCreature(5.0f, 15.0f);
    MakePlayerControlled(l_pWalker);
    AddCreature(15.0f, 15.0f);
    m_pModule->m_nPathSearchLevel = 200;
    NewRequest(5.0f, 15.0f, 25.0f, 15.0f);
    m_request.m_oidOwner = l_pWalker->m_idSelf;
    m_request.m_bNoPartial = 1;
    m_clock.m_nStep = 1000000;
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000000000), CQDSArea::kSearchGoingOn);
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000000000), CQDSArea::kSearchFailed);
}

// Two areas joined by a door: the route exists only while the door is open.
TEST_F(PathPlanTest, DoorJoinsTwoAreasOnlyWhenOpen)
{
    CQDSArea* l_pOther = AddArea();
    CQDSDoor* l_pDoor = AddLinkedDoor(m_pArea.get(), l_pOther, {25.0f, 5.0f, 0.0f});
    NewRequest(5.0f, 5.0f, 7.0f, 7.0f, 0.0f, l_pOther->m_idSelf);
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchFailed);

    SetDoorState(l_pDoor, CQDSDoor::ANIMATION_OPEN1);
    NewRequest(5.0f, 5.0f, 7.0f, 7.0f, 0.0f, l_pOther->m_idSelf);
    ASSERT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchFound);
    EXPECT_EQ(m_request.m_nAreaRouteLength, 2);
    EXPECT_EQ(m_request.m_aAreaRouteAreas[1], l_pOther->m_idSelf);
    EXPECT_EQ(m_request.m_aAreaRouteTransitions[0], l_pDoor->m_idSelf);
    EXPECT_EQ(m_request.m_oidTarget, l_pDoor->m_idSelf);
    // Between calls the leg-goal fields hold the trip's goal and the final-goal fields the leg.
    EXPECT_EQ(m_request.m_oidGoalArea, l_pOther->m_idSelf);
    EXPECT_FLOAT_EQ(m_request.m_vGoal[0], 7.0f);
    EXPECT_EQ(m_request.m_oidFinalGoalArea, m_pArea->m_idSelf);
    // The leg ends at the door's approach point on the walker's side.
    float l_vApproach[3] = {};
    const float l_vStart[3] = {5.0f, 5.0f, 0.0f};
    l_pDoor->GetNearestUsePoint(l_vStart, 0, l_vApproach);
    EXPECT_FLOAT_EQ(l_vApproach[0], 24.0f) << "one unit in front of the door";
    EXPECT_FLOAT_EQ(m_request.m_vFinalGoal[0], l_vApproach[0]);
    const float l_fRange = m_request.m_fPersonalSpace + 0.5f;
    EXPECT_FLOAT_EQ(m_request.m_fFinalGoalRange, l_fRange);
    // The walk stops the range short of the approach point.
    ASSERT_EQ(m_request.m_aFinalPath.size(), 4u);
    EXPECT_NEAR(m_request.m_aFinalPath[2], l_vApproach[0] - l_fRange, 0.001f);
}

// A chain of areas, each with a transition trigger into the next: nine transitions are found, a
// tenth is beyond the planner's reach.
struct ChainCase {
    const char* name;
    int goalArea;
    int expected;
};

void PrintTo(const ChainCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class ChainCases : public PathPlanTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainCases, RouteReachesTenAreas)
{
    std::vector<CQDSArea*> l_chain = {m_pArea.get()};
    CQDSTrigger* l_pFirst = nullptr;
    for (int i = 1; i <= 10; ++i) {
        l_chain.push_back(AddArea());
        CQDSTrigger* l_pTrigger =
            AddTransitionTrigger(l_chain[static_cast<size_t>(i - 1)], l_chain.back(), {20.0f, 5.0f, 0.0f});
        l_pFirst = l_pFirst != nullptr ? l_pFirst : l_pTrigger;
    }
    NewRequest(5.0f, 5.0f, 5.0f, 5.0f, 0.0f, l_chain[static_cast<size_t>(GetParam().goalArea)]->m_idSelf);
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000), GetParam().expected);
    if (GetParam().expected == CQDSArea::kSearchFound) {
        EXPECT_EQ(m_request.m_nAreaRouteLength, 10);
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(m_request.m_aAreaRouteAreas[i], l_chain[i]->m_idSelf) << i;
        }
        // The first leg ends at the first trigger's nearest point inside, just past x 20.
        float l_vNearest[3] = {};
        ASSERT_EQ(l_pFirst->FindNearestPointInside(m_request.m_vStart, l_vNearest), 1);
        EXPECT_GE(l_vNearest[0], 20.0f);
        EXPECT_LE(l_vNearest[0], 21.0f);
        EXPECT_FLOAT_EQ(m_request.m_aFinalPath[2], l_vNearest[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ChainCases,
                         ::testing::Values(ChainCase{"TenthArea", 9, CQDSArea::kSearchFound},
                                           ChainCase{"EleventhArea", 10, CQDSArea::kSearchFailed}),
                         [](const ::testing::TestParamInfo<ChainCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(PathPlanTest, FailedLegIsExcludedAndTheTripPlannedAgain)
{
    CQDSArea* l_pOther = AddArea();
    // The first trigger's nearest point lies off the grid: its leg cannot be walked.
    CQDSTrigger* l_pBad = AddTransitionTrigger(m_pArea.get(), l_pOther, {-5.0f, 5.0f, 0.0f});
    CQDSTrigger* l_pGood = AddTransitionTrigger(m_pArea.get(), l_pOther, {25.0f, 5.0f, 0.0f});
    l_pBad->m_vPosition[0] = 0.5f;
    m_pArea->UpdateObjectPosition(l_pBad);
    NewRequest(5.0f, 5.0f, 7.0f, 7.0f, 0.0f, l_pOther->m_idSelf);
    m_request.m_bNoPartial = 1;
    ASSERT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchGoingOn);
    EXPECT_EQ(m_request.m_aExcludedTransitions, (std::vector<uint32_t>{l_pBad->m_idSelf}));
    // The retry walks the new leg; it does not take the failed leg as a path that stands.
    ASSERT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchFound);
    EXPECT_EQ(m_request.m_oidTarget, l_pGood->m_idSelf);
    ASSERT_EQ(m_request.m_aFinalPath.size(), 4u);
    float l_vNearest[3] = {};
    ASSERT_EQ(l_pGood->FindNearestPointInside(m_request.m_vStart, l_vNearest), 1);
    EXPECT_GE(l_vNearest[0], 25.0f);
    EXPECT_LE(l_vNearest[0], 26.0f);
    EXPECT_FLOAT_EQ(m_request.m_aFinalPath[2], l_vNearest[0]);
}

// Points no area holds end every search at once, whichever way it is asked.
struct HostileCase {
    const char* name;
    float startX, startY, goalX, goalY;
};

void PrintTo(const HostileCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class HostileCases : public PathPlanTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileCases, EverySearchFails)
{
    const HostileCase& c = GetParam();
    AddCreature(15.0f, 15.0f);
    NewRequest(c.startX, c.startY, c.goalX, c.goalY);
    EXPECT_EQ(PlanUntilDone(200), CQDSArea::kSearchFailed);
    EXPECT_TRUE(m_request.m_aFinalPath.empty());
    for (int l_bGrid = 0; l_bGrid < 2; ++l_bGrid) {
        NewRequest(c.startX, c.startY, c.goalX, c.goalY);
        m_request.m_bFinished = 0;
        const int l_nResult = l_bGrid ? m_pArea->PlotGridPath(&m_request, 1000)
                                      : m_pArea->PlotTileRoutePath(&m_request, 1000);
        EXPECT_EQ(l_nResult, CQDSArea::kSearchFailed) << (l_bGrid ? "grid" : "tile route");
        EXPECT_TRUE(m_request.m_aRawPath.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileCases,
    ::testing::Values(HostileCase{"StartNotANumber", std::nanf(""), 15.0f, 25.0f, 15.0f},
                      HostileCase{"GoalNotANumber", 5.0f, 15.0f, 25.0f, std::nanf("")},
                      HostileCase{"GoalFarBeyondTheGrid", 5.0f, 15.0f, 1.0e30f, 15.0f},
                      HostileCase{"StartInfinite", -INFINITY, 15.0f, 25.0f, 15.0f}),
    [](const ::testing::TestParamInfo<HostileCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(PathPlanTest, StartAreaOutsideTheModuleFails)
{
    NewRequest(5.0f, 5.0f, 25.0f, 5.0f);
    m_request.m_oidStartArea = 0x7003;
    m_request.m_oidGoalArea = 0x7003;
    EXPECT_EQ(m_pModule->PlotPath(&m_request, 1000), CQDSArea::kSearchFailed);
    EXPECT_EQ(m_pModule->PlotPath(nullptr, 1000), CQDSArea::kSearchFailed);
}

}  // namespace pathplan_test
}  // namespace qdv::test
