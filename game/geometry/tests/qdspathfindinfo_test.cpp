/*
 * Checks the record that carries one path request: its defaults, how far each clearing method
 * reaches, the two swaps, the goal radius and the table of saved search entries. FillRequest sets
 * up a busy record, one method runs on it, and the Expect helpers compare groups of fields with
 * either the cleared values or the filled ones. In what is checked here the clears nest:
 * ClearAreaRoute drops the routes, the walk and the search state, ClearSearch also ends the
 * request and forgets excluded transitions, and ClearRequest drops the goals and the start as
 * well. Reset goes another way and also restores sizes and ids.
 */
#include "gamegeometry/qdspathfindinfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace qdspathfindinfo_test {

// A request in the middle of a trip: every list holds something, every goal is set.
void FillRequest(CQDSPathfindInfo& r_info)
{
    // Fields that are checked after a clear get values unlike their cleared ones, so a field that
    // a clear skips shows up. A new field needs the same care here.
    r_info.m_bNoPartial = 1;
    r_info.m_fPersonalSpace = 0.3f;
    r_info.m_fCreaturePersonalSpace = 0.4f;
    r_info.m_fHeight = 2.0f;
    r_info.m_fHitDistance = 0.9f;
    r_info.m_bRawPath = 1;
    r_info.m_bPartialResult = 1;
    r_info.m_nClientPathNumber = 7;
    r_info.m_oidOwner = 11;
    r_info.m_oidTarget = 12;
    r_info.m_nCallCount = 4;
    // The final goal, the goal of the current leg and the start hold different points and areas
    // (21, 22 and 23), so the swap test can tell which one ended up where.
    r_info.m_vFinalGoal[0] = 50.0f;
    r_info.m_vFinalGoal[1] = 60.0f;
    r_info.m_vFinalGoal[2] = 1.0f;
    r_info.m_fFinalGoalRange = 2.5f;
    r_info.m_oidFinalGoalArea = 21;
    r_info.m_bNewRequest = 1;
    r_info.m_vGoal[0] = 5.0f;
    r_info.m_vGoal[1] = 6.0f;
    r_info.m_vGoal[2] = 0.5f;
    r_info.m_fGoalRange = 1.5f;
    r_info.m_nGoalRadius = 5;
    r_info.m_oidGoalArea = 22;
    r_info.m_vStart[0] = 1.0f;
    r_info.m_vStart[1] = 2.0f;
    r_info.m_vStart[2] = 3.0f;
    r_info.m_oidStartArea = 23;
    r_info.m_bReversed = 1;
    // A cleared record counts as finished, so a busy one has to hold 0 here for the clears to show
    // their effect.
    r_info.m_bFinished = 0;
    r_info.m_aFinalPath = {1, 2, 3, 4};
    r_info.m_aRawPath = {1, 2};
    r_info.m_nWalkProgress = 2;
    r_info.m_bAreaRouteInUse = 1;
    r_info.m_bLegInProgress = 1;
    r_info.m_nAreaRouteLength = 2;
    r_info.m_aAreaRouteAreas = {21, 22};
    r_info.m_aAreaRouteTransitions = {31, 32};
    r_info.m_aExcludedTransitions = {33};
    r_info.m_oidExcludedDoor = 41;
    r_info.m_aBlockedTiles = {1, 1};
    r_info.m_aBlockedExits = {0, 2};
    r_info.m_aTileRoute = {0, 0, 1, 0};
    r_info.m_aTilePassages = {10.0f, 5.0f};
    r_info.m_bTileSearchKept = 1;
    r_info.m_fTileSearchBound = 25.0f;
    r_info.m_bTileSearchSaved = 1;
    // The table must exist before an entry is set, because an entry outside the table is dropped
    // without notice. Three entries make index 1 valid.
    r_info.AllocateSearchTable(3);
    r_info.SetSearchEntry(1, 2, 1, CQDTileSuccessorList(1));
    r_info.m_pTileCostTable = std::make_unique<CQDTileCostTable>();
    r_info.m_bWalkCut = 1;
    r_info.m_nWalkCutPointsLeft = 3;
    r_info.m_vWalkCutPosition[0] = 9.0f;
    // The cleared facing is (1, 0), so (0, 1) differs from it in both parts.
    r_info.m_vWalkCutFacing[0] = 0.0f;
    r_info.m_vWalkCutFacing[1] = 1.0f;
    r_info.m_nGridSavedBound = 17;
    r_info.m_vGridSavedStart[0] = 1.0f;
    r_info.m_vGridSavedGoal[0] = 5.0f;
    r_info.m_aGridBestPath = {0, 3, 0, 2};
    r_info.m_nGridBestPathLength = 2;
    r_info.m_fGridBestDistance = 2.0f;
    r_info.m_bGridSearch = 1;
    r_info.m_bApproach = 1;
    r_info.m_nDirectLineResult = -3;
}

void ExpectGoalsAndStartCleared(const CQDSPathfindInfo& a_info)
{
    for (int l_n = 0; l_n < 3; ++l_n) {
        EXPECT_EQ(a_info.m_vFinalGoal[l_n], 0.0f);
        EXPECT_EQ(a_info.m_vGoal[l_n], 0.0f);
        EXPECT_EQ(a_info.m_vStart[l_n], 0.0f);
    }
    // The range of the final goal is not checked, because Reset and ClearRequest both leave it as
    // it was.
    EXPECT_EQ(a_info.m_oidFinalGoalArea, 0u);
    EXPECT_EQ(a_info.m_fGoalRange, 0.0f);
    EXPECT_EQ(a_info.m_oidGoalArea, 0u);
    EXPECT_EQ(a_info.m_oidStartArea, 0u);
}

void ExpectGoalsAndStartKept(const CQDSPathfindInfo& a_info)
{
    // One part of each vector stands for the whole. The numbers are those of FillRequest, so this
    // helper only fits a record filled there.
    EXPECT_EQ(a_info.m_vFinalGoal[0], 50.0f);
    EXPECT_EQ(a_info.m_oidFinalGoalArea, 21u);
    EXPECT_EQ(a_info.m_vGoal[1], 6.0f);
    EXPECT_EQ(a_info.m_fGoalRange, 1.5f);
    EXPECT_EQ(a_info.m_oidGoalArea, 22u);
    EXPECT_EQ(a_info.m_vStart[2], 3.0f);
    EXPECT_EQ(a_info.m_oidStartArea, 23u);
}

void ExpectWalkAndTileRouteCleared(const CQDSPathfindInfo& a_info)
{
    EXPECT_TRUE(a_info.m_aFinalPath.empty());
    EXPECT_TRUE(a_info.m_aRawPath.empty());
    EXPECT_EQ(a_info.m_nWalkProgress, 0);
    EXPECT_EQ(a_info.m_bWalkCut, 0);
    EXPECT_EQ(a_info.m_nWalkCutPointsLeft, 0);
    EXPECT_EQ(a_info.m_vWalkCutPosition[0], 0.0f);
    // The facing goes back to the unit vector (1, 0) and not to zero, unlike the position above.
    EXPECT_EQ(a_info.m_vWalkCutFacing[0], 1.0f);
    EXPECT_EQ(a_info.m_vWalkCutFacing[1], 0.0f);
    EXPECT_EQ(a_info.GetBlockedPassageCount(), 0);
    EXPECT_TRUE(a_info.m_aBlockedExits.empty());
    EXPECT_EQ(a_info.GetTileRouteCount(), 0);
    EXPECT_TRUE(a_info.m_aTilePassages.empty());
    EXPECT_EQ(a_info.m_bTileSearchKept, 0);
    EXPECT_EQ(a_info.m_fTileSearchBound, 0.0f);
    EXPECT_EQ(a_info.m_bTileSearchSaved, 0);
    EXPECT_EQ(a_info.GetSearchTableCount(), 0);
    EXPECT_TRUE(a_info.m_aSearchLists.empty());
    // The record owns the cost table, so a null pointer here also means that the table was freed.
    EXPECT_EQ(a_info.m_pTileCostTable, nullptr);
}

void ExpectAreaRouteAndGridSearchCleared(const CQDSPathfindInfo& a_info)
{
    EXPECT_EQ(a_info.m_bAreaRouteInUse, 0);
    EXPECT_EQ(a_info.m_bLegInProgress, 0);
    EXPECT_EQ(a_info.m_nAreaRouteLength, 0);
    EXPECT_TRUE(a_info.m_aAreaRouteAreas.empty());
    EXPECT_TRUE(a_info.m_aAreaRouteTransitions.empty());
    EXPECT_EQ(a_info.m_nGridSavedBound, 0);
    EXPECT_EQ(a_info.m_vGridSavedStart[0], 0.0f);
    EXPECT_EQ(a_info.m_vGridSavedGoal[0], 0.0f);
    EXPECT_TRUE(a_info.m_aGridBestPath.empty());
    EXPECT_EQ(a_info.m_nGridBestPathLength, 0);
    // The best distance starts at 700 and not at 0. A search that looks for smaller distances
    // could never improve on 0.
    EXPECT_EQ(a_info.m_fGridBestDistance, 700.0f);
}

TEST(PathfindInfo, ANewRecordIsAnIdleRequestOfDefaultSize)
{
    CQDSPathfindInfo l_info;
    EXPECT_EQ(l_info.m_fPersonalSpace, 0.6f);
    EXPECT_EQ(l_info.m_fCreaturePersonalSpace, 0.6f);
    EXPECT_EQ(l_info.m_fHeight, 0.5f);
    EXPECT_EQ(l_info.m_bFinished, 1);
    // The excluded door starts at the invalid id, whereas the area ids of the goals and the start
    // begin at 0. The two must not be mixed up when testing for an unset id.
    EXPECT_EQ(l_info.m_oidExcludedDoor, CQDSPathfindInfo::kInvalidObjectId);
    EXPECT_EQ(l_info.m_fGridBestDistance, 700.0f);
    EXPECT_EQ(l_info.m_vWalkCutFacing[0], 1.0f);
    ExpectWalkAndTileRouteCleared(l_info);
    ExpectAreaRouteAndGridSearchCleared(l_info);
    ExpectGoalsAndStartCleared(l_info);
}

TEST(PathfindInfo, ResetRestoresTheDefaultsButLeavesWhatItsUsersSetFirst)
{
    CQDSPathfindInfo l_info;
    FillRequest(l_info);
    // Unlike ClearRequest, Reset also puts back the sizes, the owner, the excluded door and the
    // goal radius.
    l_info.Reset();

    EXPECT_EQ(l_info.m_bNoPartial, 0);
    EXPECT_EQ(l_info.m_fPersonalSpace, 0.6f);
    EXPECT_EQ(l_info.m_fCreaturePersonalSpace, 0.6f);
    EXPECT_EQ(l_info.m_fHeight, 0.5f);
    EXPECT_EQ(l_info.m_bRawPath, 0);
    EXPECT_EQ(l_info.m_bPartialResult, 0);
    EXPECT_EQ(l_info.m_nClientPathNumber, 0u);
    EXPECT_EQ(l_info.m_oidOwner, 0u);
    EXPECT_EQ(l_info.m_oidTarget, 0u);
    EXPECT_EQ(l_info.m_bNewRequest, 0);
    EXPECT_EQ(l_info.m_nGoalRadius, 0);
    EXPECT_EQ(l_info.m_bReversed, 0);
    EXPECT_EQ(l_info.m_bFinished, 1);
    EXPECT_TRUE(l_info.m_aFinalPath.empty());
    EXPECT_TRUE(l_info.m_aRawPath.empty());
    EXPECT_EQ(l_info.m_nWalkProgress, 0);
    EXPECT_EQ(l_info.m_bGridSearch, 0);
    EXPECT_EQ(l_info.m_bApproach, 0);
    EXPECT_EQ(l_info.m_oidExcludedDoor, CQDSPathfindInfo::kInvalidObjectId);
    ExpectGoalsAndStartCleared(l_info);
    EXPECT_EQ(l_info.m_bAreaRouteInUse, 0);
    EXPECT_TRUE(l_info.m_aAreaRouteAreas.empty());
    EXPECT_TRUE(l_info.m_aGridBestPath.empty());
    EXPECT_EQ(l_info.m_fGridBestDistance, 700.0f);

    // Left alone: the creature's hit distance and what the planner writes before it reads.
    EXPECT_EQ(l_info.m_fHitDistance, 0.9f);
    EXPECT_EQ(l_info.m_nCallCount, 4);
    EXPECT_EQ(l_info.m_fFinalGoalRange, 2.5f);
    EXPECT_EQ(l_info.m_nDirectLineResult, -3);
}

TEST(PathfindInfo, ClearRequestKeepsTheFinalRangeAndTheGoalRadius)
{
    CQDSPathfindInfo l_info;
    FillRequest(l_info);
    l_info.ClearRequest();

    ExpectGoalsAndStartCleared(l_info);
    // The final range and the goal radius outlive the request, so the next user of the record must
    // set them again or it works with 2.5 and 5 from the old one.
    EXPECT_EQ(l_info.m_fFinalGoalRange, 2.5f);
    EXPECT_EQ(l_info.m_nGoalRadius, 5);
    EXPECT_EQ(l_info.m_bGridSearch, 0);
    EXPECT_EQ(l_info.m_bNewRequest, 0);
    EXPECT_EQ(l_info.m_bReversed, 0);
    EXPECT_EQ(l_info.m_bFinished, 1);
    EXPECT_EQ(l_info.m_bRawPath, 0);
    EXPECT_EQ(l_info.m_bPartialResult, 0);
    EXPECT_TRUE(l_info.m_aExcludedTransitions.empty());
    ExpectAreaRouteAndGridSearchCleared(l_info);
    ExpectWalkAndTileRouteCleared(l_info);
    // The request's size and identity are not part of the request being cancelled.
    EXPECT_EQ(l_info.m_fPersonalSpace, 0.3f);
    EXPECT_EQ(l_info.m_oidOwner, 11u);
    EXPECT_EQ(l_info.m_oidExcludedDoor, 41u);

    // Every clear may run again on the cleared record.
    l_info.ClearRequest();
    // These run on empty lists, a freed search table and a null cost table, so none of the clears
    // may count on anything being allocated.
    l_info.ClearSearch();
    l_info.ClearAreaRoute();
    ExpectWalkAndTileRouteCleared(l_info);
}

TEST(PathfindInfo, ClearSearchKeepsTheGoalsTheStartAndTheGridFlag)
{
    CQDSPathfindInfo l_info;
    FillRequest(l_info);
    l_info.ClearSearch();

    ExpectGoalsAndStartKept(l_info);
    // The grid flag is what separates this from ClearRequest besides the goals and the start: it
    // stays 1 here and becomes 0 there.
    EXPECT_EQ(l_info.m_bGridSearch, 1);
    EXPECT_EQ(l_info.m_bFinished, 1);
    EXPECT_EQ(l_info.m_bReversed, 0);
    EXPECT_TRUE(l_info.m_aExcludedTransitions.empty());
    ExpectAreaRouteAndGridSearchCleared(l_info);
    ExpectWalkAndTileRouteCleared(l_info);
}

TEST(PathfindInfo, ClearAreaRouteKeepsTheRequestAndItsExcludedTransitions)
{
    CQDSPathfindInfo l_info;
    FillRequest(l_info);
    l_info.ClearAreaRoute();

    ExpectGoalsAndStartKept(l_info);
    // Excluded transitions survive, as do the unfinished state and the reversed flag, so the same
    // request can go on with a new route that still avoids transition 33.
    EXPECT_EQ(l_info.m_aExcludedTransitions, std::vector<uint32_t>{33});
    EXPECT_EQ(l_info.m_bFinished, 0);
    EXPECT_EQ(l_info.m_bReversed, 1);
    ExpectAreaRouteAndGridSearchCleared(l_info);
    ExpectWalkAndTileRouteCleared(l_info);
}

TEST(PathfindInfo, SwappingTwiceRestoresTheRecord)
{
    CQDSPathfindInfo l_info;
    FillRequest(l_info);

    // Start (1, 2, 3) in area 23 trades places with goal (5, 6, 0.5) in area 22. The goal range
    // stays 1.5, as the start has no range to trade.
    l_info.SwapStartAndGoal();
    EXPECT_EQ(l_info.m_vStart[0], 5.0f);
    EXPECT_EQ(l_info.m_vGoal[2], 3.0f);
    EXPECT_EQ(l_info.m_oidStartArea, 22u);
    EXPECT_EQ(l_info.m_oidGoalArea, 23u);
    EXPECT_EQ(l_info.m_fGoalRange, 1.5f);
    l_info.SwapStartAndGoal();
    ExpectGoalsAndStartKept(l_info);

    // Here the ranges do travel with their points: the leg gets 2.5 and the final goal 1.5. The
    // start takes no part.
    l_info.SwapLegAndFinalGoal();
    EXPECT_EQ(l_info.m_vGoal[0], 50.0f);
    EXPECT_EQ(l_info.m_fGoalRange, 2.5f);
    EXPECT_EQ(l_info.m_oidGoalArea, 21u);
    EXPECT_EQ(l_info.m_vFinalGoal[1], 6.0f);
    EXPECT_EQ(l_info.m_fFinalGoalRange, 1.5f);
    EXPECT_EQ(l_info.m_oidFinalGoalArea, 22u);
    EXPECT_EQ(l_info.m_vStart[0], 1.0f);
    l_info.SwapLegAndFinalGoal();
    ExpectGoalsAndStartKept(l_info);
    // The helper above does not look at the final range, so it is checked on its own.
    EXPECT_EQ(l_info.m_fFinalGoalRange, 2.5f);
}

// One row of the goal radius table. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct GoalRadiusCase {
    const char* name;
    float personalSpace;
    float range;
    int32_t radius;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the struct. Without it a failure would print the raw bytes of the row.
void PrintTo(const GoalRadiusCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class PathfindInfoGoalRadius : public ::testing::TestWithParam<GoalRadiusCase> {};

TEST_P(PathfindInfoGoalRadius, IsTheRangeInStepsTruncated)
{
    CQDSPathfindInfo l_info;
    l_info.m_fPersonalSpace = GetParam().personalSpace;
    l_info.m_fGoalRange = GetParam().range;
    // The radius is the range divided by the personal space, with the fraction cut off: 2.4 / 0.5
    // = 4.8 gives 4, and 0.5 / 0.6 gives 0. A personal space of 0 cannot divide, so 3.7 itself is
    // truncated to 3.
    l_info.UpdateGoalRadius();
    EXPECT_EQ(l_info.m_nGoalRadius, GetParam().radius);
}

// In the last row 1e10 / 1e-30 is 1e40, more than a float can hold. Converting such a value to an
// integer is undefined in C++, so it has to be limited to INT32_MAX first.
INSTANTIATE_TEST_SUITE_P(Cases, PathfindInfoGoalRadius,
                         ::testing::Values(GoalRadiusCase{"Whole", 0.5f, 2.5f, 5},
                                           GoalRadiusCase{"Truncated", 0.5f, 2.4f, 4},
                                           GoalRadiusCase{"ShorterThanAStep", 0.6f, 0.5f, 0},
                                           GoalRadiusCase{"NoPersonalSpaceTakesTheRange", 0.0f, 3.7f, 3},
                                           GoalRadiusCase{"BeyondAnyCountIsTheLargest", 1e-30f, 1e10f, INT32_MAX}),
                         [](const ::testing::TestParamInfo<GoalRadiusCase>& a_info) { return a_info.param.name; });

TEST(PathfindInfo, SearchTableEntriesAreHandedOverAndOutOfRangeIndexesAreHarmless)
{
    CQDSPathfindInfo l_info;
    l_info.AllocateSearchTable(2);
    ASSERT_EQ(l_info.GetSearchTableCount(), 2);
    CQDTileSuccessorList l_list(3);
    // The mark on the last element shows later that the list itself came back, not just one of
    // equal length.
    l_list[2].m_nFace = 42;
    l_info.SetSearchEntry(1, 2, 3, std::move(l_list));
    // With two entries the valid indexes are 0 and 1, so 2 and -1 lie just outside at either end.
    // Both calls must leave the table as it is.
    l_info.SetSearchEntry(2, 9, 9, CQDTileSuccessorList(1));
    l_info.SetSearchEntry(-1, 9, 9, CQDTileSuccessorList(1));

    // Starting at -1 lets the checks tell a written 0 from a variable that was never touched.
    int32_t l_nPosition = -1;
    int32_t l_nLength = -1;
    CQDTileSuccessorList l_taken;
    l_info.GetSearchEntry(1, l_nPosition, l_nLength, l_taken);
    EXPECT_EQ(l_nPosition, 2);
    EXPECT_EQ(l_nLength, 3);
    ASSERT_EQ(l_taken.size(), 3u);
    EXPECT_EQ(l_taken[2].m_nFace, 42);
    // Reading an entry takes its list out, so a caller that still needs the list must set the
    // entry again.
    EXPECT_TRUE(l_info.m_aSearchLists[1].empty());

    // An index past the end still writes all three results. The list taken before had three
    // elements and is emptied, so no old data passes for an answer.
    l_info.GetSearchEntry(5, l_nPosition, l_nLength, l_taken);
    EXPECT_EQ(l_nPosition, 0);
    EXPECT_EQ(l_nLength, 0);
    EXPECT_TRUE(l_taken.empty());

    // A new table starts empty whatever the old one held.
    l_info.SetSearchEntry(0, 1, 1, CQDTileSuccessorList(1));
    l_info.AllocateSearchTable(4);
    ASSERT_EQ(l_info.GetSearchTableCount(), 4);
    for (int32_t l_n = 0; l_n < 4; ++l_n) {
        EXPECT_EQ(l_info.m_aSearchPositions[static_cast<size_t>(l_n)], 0);
        EXPECT_TRUE(l_info.m_aSearchLists[static_cast<size_t>(l_n)].empty());
    }
    l_info.FreeSearchTable();
    // Freeing a table that is already gone must do nothing.
    l_info.FreeSearchTable();
    EXPECT_EQ(l_info.GetSearchTableCount(), 0);
}

TEST(PathfindInfo, ANewCostTableIsEmptyAndBucketsStayInTheTable)
{
    CQDTileCostTable l_table;
    // An unused key is -1 because 0 is a valid face number.
    EXPECT_EQ(l_table.m_aKeys[0][0], -1);
    EXPECT_EQ(l_table.m_aKeys[127][1], -1);
    EXPECT_EQ(l_table.m_aValues[64][1], -1.0f);
    EXPECT_EQ(CQDTileCostTable::BucketOf(5), 5);
    // This is not the plain remainder by 128, which would give 0 for 256. The loop below checks
    // that whatever is computed stays between 0 and 127, the rows of the table.
    EXPECT_EQ(CQDTileCostTable::BucketOf(256), 1);
    EXPECT_EQ(CQDTileCostTable::BucketOf(130), 2);
    for (int32_t l_nFace : {0, 127, 128, 40000, INT32_MAX}) {
        const int32_t l_nBucket = CQDTileCostTable::BucketOf(l_nFace);
        EXPECT_GE(l_nBucket, 0) << l_nFace;
        EXPECT_LT(l_nBucket, 128) << l_nFace;
    }
}

TEST(PathfindInfo, ResettingTheWalkWritesItsLogLine)
{
    TempInstall l_install;
    CTavBase l_base;
    // The log needs the global base, the aliases and the open files, in that order, before the
    // record writes to it. At the end the files are closed while the global pointer is still set.
    g_pTavBase = &l_base;
    l_base.LoadAliases("qdv.ini");
    l_base.m_pDebug->OpenLogFiles("test", 10000000);
    {
        CQDSPathfindInfo l_info;
        l_info.ClearRequest();
        l_info.ResetWalk();
    }
    l_base.m_pDebug->FlushLogFile();
    const std::string l_sLog = l_install.ReadFile("logs/testLog1.txt");
    l_base.m_pDebug->CloseLogFiles();
    g_pTavBase = nullptr;

    size_t l_nCount = 0;
    for (size_t l_nAt = l_sLog.find("Walked Path Cut FALSE\n"); l_nAt != std::string::npos;
         l_nAt = l_sLog.find("Walked Path Cut FALSE\n", l_nAt + 1)) {
        ++l_nCount;
    }
    // Two lines are expected from two calls, because ClearRequest resets the walk as well.
    EXPECT_EQ(l_nCount, 2u);
}

}  // namespace qdspathfindinfo_test
}  // namespace qdv::test
