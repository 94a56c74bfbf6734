// The grid search: an iterative-deepening depth-first search over a small grid centred on the goal
// and turned toward the start, whose every step passes the straight-walk test. A node table of 256
// buckets of two ways remembers, across the passes, the cost at which a node was reached and the
// bound it still had; a search whose time runs out keeps that table in the request and goes on
// under the next bound on a later frame.
//
//   grid     step = the request's personal space (at least 0.1); node (side, forward) lies at
//            goal + side x side axis + forward x forward axis; the start is (0, N), the goal (0, 0)
//   passes   bounds N + 4, N + 6, ... up to N + 36, each pass expanding at most 64 nodes
//   budget   a single overrunning pass may accept the closest partial path found (4x the budget,
//            or 1x without progress) or give up (40x, or 10x without progress)
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamerules/appdiagnostics.h"
#include "searchsupport.h"
#include "serverarea/qdsarea.h"

namespace qdsarea_gridpath {

constexpr int32_t kBuckets = 256;
constexpr int32_t kEntryInts = 4;
// Two ways of 256 entries of four ints each (side, forward, cost, remaining bound), 2048 ints in
// all. A table of any other size counts as absent: the lookup misses, the store does nothing and a
// search does not resume.
constexpr int32_t kTableInts = 2 * kBuckets * kEntryInts;
constexpr int32_t kExpansionLimit = 64;
constexpr int32_t kBoundReach = 36;
// Each step costs at least 1, so with a goal radius of 0 and the last bound of N + 36 the deepest
// node sits at depth N + 36 and needs N + 37 pairs. Raising kBoundReach means raising this as
// well.
constexpr int32_t kPathSlack = 38;
constexpr float kLeastStep = 0.1f;
// Compared with a squared distance, so two points count as the same up to 0.01 units apart.
constexpr float kSamePoint = 0.0001f;
// No two points of one area are farther apart than its 32 x 32 tiles of 10 units allow; a
// request beyond that (or not a number) cannot be planned on a grid.
constexpr float kLongestDistance = 32.0f * 10.0f * 1.5f;
constexpr float kJumpShare = 0.8333333f;

// The sum is taken in 64 bits so that large indices cannot overflow. Node (0, 10) gives 230 + 6000
// = 6230, bucket 86. Node (-400, 0) gives -800, whose remainder in C++ is -32, hence the
// correction to 224.
int32_t Bucket(int32_t a_nSide, int32_t a_nForward)
{
    const int64_t l_nValue = 17 * static_cast<int64_t>(a_nSide) + 23 * static_cast<int64_t>(a_nForward) + 6000;
    int64_t l_nBucket = l_nValue % kBuckets;
    if (l_nBucket < 0) {
        l_nBucket += kBuckets;
    }
    return static_cast<int32_t>(l_nBucket);
}

// Widened before taking the absolute value, since the absolute value of INT32_MIN does not fit in
// 32 bits.
int64_t Manhattan(int32_t a_nSide, int32_t a_nForward)
{
    return std::llabs(static_cast<int64_t>(a_nSide)) + std::llabs(static_cast<int64_t>(a_nForward));
}

float SquaredDistance(const float a_vA[3], const float a_vB[3])
{
    const float l_fX = a_vA[0] - a_vB[0];
    const float l_fY = a_vA[1] - a_vB[1];
    const float l_fZ = a_vA[2] - a_vB[2];
    return l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ;
}

// The trace lines print times as 32-bit values, as their readers expect.
long TraceValue(uint64_t a_nValue) { return static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(a_nValue))); }

}  // namespace qdsarea_gridpath

// Plans on the grid from the request's start to its goal and returns found, failed or going on.
// The recursive helpers take no request: they read m_pCurrentRequest, the frame stored in the
// request and m_aNodeTable, so all three must be set before the first pass. When a path is found
// it is left in m_aRawPath and then smoothed.
int CQDSArea::PlotGridPath(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget)
{
    qdsarea_search::MarkGridSearch();
    const uint64_t l_nStart = qdsarea_search::NowMicroseconds();
    if (a_pRequest == nullptr) {
        return kSearchFailed;
    }
    m_pCurrentRequest = a_pRequest;
    CQDSPathfindInfo& r_request = *a_pRequest;

    const float l_fStartX = r_request.m_vStart[0];
    const float l_fStartY = r_request.m_vStart[1];
    const float l_fGoalX = r_request.m_vGoal[0];
    const float l_fGoalY = r_request.m_vGoal[1];
    QDWriteDebugLog("%x Exact(%f,%f)-(%f,%f)\n", r_request.m_oidOwner, static_cast<double>(l_fStartX),
                    static_cast<double>(l_fStartY), static_cast<double>(l_fGoalX), static_cast<double>(l_fGoalY));

    // The frame: origin at the goal, forward axis one step toward the start.
    const float l_fStep = r_request.m_fPersonalSpace > qdsarea_gridpath::kLeastStep ? r_request.m_fPersonalSpace
                                                                                   : qdsarea_gridpath::kLeastStep;
    const float l_fDX = l_fStartX - l_fGoalX;
    const float l_fDY = l_fStartY - l_fGoalY;
    const float l_fDistance = std::sqrt(l_fDX * l_fDX + l_fDY * l_fDY);
    // Written as negated comparisons so that a distance that is not a number fails too. The limit
    // is 480 units and the least step 0.1, so N stays at or below 4800 and its conversion to an
    // integer is in range.
    if (!(l_fDistance <= qdsarea_gridpath::kLongestDistance) || !(l_fStep <= qdsarea_gridpath::kLongestDistance)) {
        r_request.ClearGridSearch();
        // Assigning an empty vector releases the memory, which clear() would not do.
        r_request.m_aGridNodeTable = std::vector<int32_t>();
        return kSearchFailed;
    }
    float l_fUnitX = 1.0f;
    float l_fUnitY = 0.0f;
    // With start and goal at the same place there is no direction to normalise; the default axis
    // stands in and avoids a division by zero.
    if (l_fDistance > 0.0f) {
        l_fUnitX = l_fDX / l_fDistance;
        l_fUnitY = l_fDY / l_fDistance;
    }
    // N is rounded to the nearest step, so node (0, N) is only near the real start. A distance of
    // 5.2 with a step of 0.5 gives N = 10, a node 5.0 from the goal. The first step and the first
    // output point therefore use the real start.
    const int32_t l_nN = static_cast<int32_t>(l_fDistance / l_fStep + 0.5f);
    r_request.m_nGridStart[0] = 0;
    r_request.m_nGridStart[1] = l_nN;
    r_request.m_nGridStart[2] = 0;
    r_request.m_vGridOrigin[0] = l_fGoalX;
    r_request.m_vGridOrigin[1] = l_fGoalY;
    r_request.m_vGridOrigin[2] = 0.0f;
    r_request.m_vGridForward[0] = l_fStep * l_fUnitX;
    r_request.m_vGridForward[1] = l_fStep * l_fUnitY;
    r_request.m_vGridForward[2] = 0.0f;
    // The side axis is the forward axis turned a quarter clockwise, at the same length: forward
    // (1, 0) gives side (0, -1). GridSuccessors and the conversion to points below must use the
    // same axes.
    r_request.m_vGridSide[0] = r_request.m_vGridForward[1];
    r_request.m_vGridSide[1] = -r_request.m_vGridForward[0];
    r_request.m_vGridSide[2] = 0.0f;
    r_request.m_vGridVertical[0] = 0.0f;
    r_request.m_vGridVertical[1] = 0.0f;
    r_request.m_vGridVertical[2] = 1.0f;
    r_request.m_nGridPathLength = 0;
    r_request.m_bPartialResult = 1;

    // Path buffers: a best path kept from an earlier call of another size grows to this one's.
    const size_t l_nPathInts = 2 * static_cast<size_t>(l_nN + qdsarea_gridpath::kPathSlack);
    r_request.m_aGridPath.assign(l_nPathInts, 0);
    if (r_request.m_aGridBestPath.size() < l_nPathInts) {
        r_request.m_aGridBestPath.resize(l_nPathInts, 0);
    }

    const float l_vStart[3] = {l_fStartX, l_fStartY, 0.0f};
    const float l_vGoal[3] = {l_fGoalX, l_fGoalY, 0.0f};
    // The same search goes on with the table it saved; any other starts on a zeroed one.
    const bool l_bResume =
        r_request.m_aGridNodeTable.size() == static_cast<size_t>(qdsarea_gridpath::kTableInts) &&
        qdsarea_gridpath::SquaredDistance(r_request.m_vGridSavedStart, l_vStart) <= qdsarea_gridpath::kSamePoint &&
        qdsarea_gridpath::SquaredDistance(r_request.m_vGridSavedGoal, l_vGoal) <= qdsarea_gridpath::kSamePoint;
    // The area's table is on loan for this call only. It is moved in from the request here, and
    // moved back or dropped before returning, so that requests sharing the area do not see each
    // other's nodes.
    m_aNodeTable = std::move(r_request.m_aGridNodeTable);
    r_request.m_aGridNodeTable = std::vector<int32_t>();
    int32_t l_nBoundBase = l_nN + 2;
    if (l_bResume) {
        l_nBoundBase = r_request.m_nGridSavedBound + 2;
    } else {
        m_aNodeTable.assign(static_cast<size_t>(qdsarea_gridpath::kTableInts), 0);
    }

    uint64_t l_nNow = qdsarea_search::NowMicroseconds();
    uint64_t l_nElapsed = qdsarea_search::Elapsed(l_nStart, l_nNow);
    // A reversed request starts out as failed: the loop is skipped and the cleanup below still
    // runs.
    int l_nResult = r_request.m_bReversed ? kSearchFailed : kSearchGoingOn;

    m_nGridExpansions = 0;
    m_bGridStop = 0;
    // The cap lets the start node, at Manhattan distance N, register as the first best path. With
    // N = 10 the value becomes 11, and the root then lowers it to 10. So a pass that runs after
    // the cap was applied counts as progress.
    if (r_request.m_fGridBestDistance > static_cast<float>(l_nN + 1)) {
        QDWriteDebugLog("%x First boom! %d > %d \n", r_request.m_oidOwner,
                        static_cast<int32_t>(r_request.m_fGridBestDistance), l_nN + 1);
        r_request.m_fGridBestDistance = static_cast<float>(l_nN + 1);
    }
    const float l_fBestAtEntry = r_request.m_fGridBestDistance;

    const int32_t l_nBoundLimit = l_nN + qdsarea_gridpath::kBoundReach;
    int32_t l_nPasses = 0;
    // Passes stop at the budget or at the frame's slice of search time, whichever comes first;
    // how a long pass is judged stays with the budget. A slice always lets one pass run, so that a
    // pass longer than the slice still moves the search on.
    while (l_nBoundBase < l_nBoundLimit && l_nResult == kSearchGoingOn && l_nElapsed < a_nBudget &&
           (l_nPasses == 0 || l_nElapsed < m_nSearchSlice)) {
        ++l_nPasses;
        l_nBoundBase += 2;
        const int32_t l_nBound = l_nBoundBase;
        QDWriteDebugLog("%x Exact(%f,%f)-(%f,%f) Grid:(%d,%d)-(%d,%d) MaxD:%d TD:%ld TN:%ld TS:%ld\n",
                        r_request.m_oidOwner, static_cast<double>(l_fStartX), static_cast<double>(l_fStartY),
                        static_cast<double>(l_fGoalX), static_cast<double>(l_fGoalY), 0, l_nN, 0, 0, l_nBound,
                        qdsarea_gridpath::TraceValue(l_nElapsed), qdsarea_gridpath::TraceValue(l_nNow),
                        qdsarea_gridpath::TraceValue(l_nStart));
        // The expansion limit holds per pass, so the count and the stop flag are reset before each
        // descent.
        m_nGridExpansions = 0;
        m_bGridStop = 0;
        // The root has depth 0, nothing spent and the whole bound left; cost spent plus bound left
        // stays equal to the pass's bound all the way down.
        if (GridSearchNode(0, 0, l_nBound, 0, l_nN, 0)) {
            l_nResult = kSearchFound;
        }
        l_nNow = qdsarea_search::NowMicroseconds();
        l_nElapsed = qdsarea_search::Elapsed(l_nStart, l_nNow);
        const bool l_bNoProgress = !(r_request.m_fGridBestDistance < l_fBestAtEntry);
        // Only the first pass of a call can end this way, and only with a best path longer than
        // the start node alone. With a budget of 1000, a pass taking 1000 to 3999 is accepted if
        // it came no closer than earlier calls did, and one of 4000 or more in either case.
        if (l_nResult == kSearchGoingOn && r_request.m_bPartialResult && r_request.m_nGridBestPathLength > 1 &&
            l_nPasses == 1 && (l_nElapsed >= 4 * a_nBudget || (l_nElapsed >= a_nBudget && l_bNoProgress))) {
            QDWriteDebugLog("%x Final boom! %d size:%d (%d %d)\n", r_request.m_oidOwner,
                            static_cast<int32_t>(r_request.m_fGridBestDistance), r_request.m_nGridBestPathLength,
                            static_cast<int32_t>(l_fBestAtEntry), static_cast<int32_t>(r_request.m_fGridBestDistance));
            const size_t l_nInts = 2 * static_cast<size_t>(r_request.m_nGridBestPathLength);
            std::copy_n(r_request.m_aGridBestPath.begin(), l_nInts, r_request.m_aGridPath.begin());
            r_request.m_nGridPathLength = r_request.m_nGridBestPathLength;
            l_nResult = kSearchFound;
        }
        QDWriteDebugLog("%x Finished N: %d TD:%ld TN:%ld TS:%ld\n", r_request.m_oidOwner, m_nGridExpansions,
                        qdsarea_gridpath::TraceValue(l_nElapsed), qdsarea_gridpath::TraceValue(l_nNow),
                        qdsarea_gridpath::TraceValue(l_nStart));
    }

    if (l_nResult != kSearchFound) {
        const bool l_bNoProgress = !(r_request.m_fGridBestDistance < l_fBestAtEntry);
        // With the widest bound used up the search fails, even if a partial path is at hand. The
        // time limits below are reached only where no partial path was accepted above, for
        // instance because nothing beyond the start was reached. With a budget of 1000 they are
        // 10000 without progress and 40000 with it.
        if (l_nBoundBase >= l_nBoundLimit) {
            l_nResult = kSearchFailed;
        } else if (l_nPasses == 1 &&
                   (l_nElapsed >= 40 * a_nBudget || (l_nElapsed >= 10 * a_nBudget && l_bNoProgress))) {
            l_nResult = kSearchFailed;
        }
    }

    if (l_nResult == kSearchGoingOn) {
        r_request.m_vGridSavedStart[0] = l_fStartX;
        r_request.m_vGridSavedStart[1] = l_fStartY;
        r_request.m_vGridSavedStart[2] = 0.0f;
        r_request.m_vGridSavedGoal[0] = l_fGoalX;
        r_request.m_vGridSavedGoal[1] = l_fGoalY;
        r_request.m_vGridSavedGoal[2] = 0.0f;
        r_request.m_nGridSavedBound = l_nBoundBase;
        // The table goes back together with the start, goal and bound it belongs to; the resume
        // test checks the start and goal before using it.
        r_request.m_aGridNodeTable = std::move(m_aNodeTable);
    } else {
        for (float& r_fValue : r_request.m_vGridSavedStart) {
            r_fValue = 0.0f;
        }
        for (float& r_fValue : r_request.m_vGridSavedGoal) {
            r_fValue = 0.0f;
        }
        r_request.m_nGridSavedBound = 0;
        // The missing table is what prevents a later resume. The zeroed points alone would match a
        // search that starts and ends at the origin.
        r_request.m_aGridNodeTable = std::vector<int32_t>();
    }
    m_aNodeTable = std::vector<int32_t>();

    if (l_nResult == kSearchFound) {
        std::vector<float> l_aPoints;
        l_aPoints.reserve(2 * static_cast<size_t>(std::max(r_request.m_nGridPathLength, 1)));
        // The real start replaces slot 0 of the grid path, and the loop begins at 1. A path that
        // ended within the goal radius keeps its last node as the end; the goal itself is not
        // appended.
        l_aPoints.push_back(l_fStartX);
        l_aPoints.push_back(l_fStartY);
        QDWriteDebugLog("Point 0: %f %f\n", static_cast<double>(l_fStartX), static_cast<double>(l_fStartY));
        for (int32_t i = 1; i < r_request.m_nGridPathLength; ++i) {
            const float l_fSide = static_cast<float>(r_request.m_aGridPath[2 * static_cast<size_t>(i)]);
            const float l_fForward = static_cast<float>(r_request.m_aGridPath[2 * static_cast<size_t>(i) + 1]);
            const float l_fX = l_fGoalX + l_fSide * r_request.m_vGridSide[0] + l_fForward * r_request.m_vGridForward[0];
            const float l_fY = l_fGoalY + l_fSide * r_request.m_vGridSide[1] + l_fForward * r_request.m_vGridForward[1];
            QDWriteDebugLog("Point %d: %f %f\n", i, static_cast<double>(l_fX), static_cast<double>(l_fY));
            l_aPoints.push_back(l_fX);
            l_aPoints.push_back(l_fY);
        }
        r_request.m_aRawPath = std::move(l_aPoints);
    }
    // While the search goes on, the best path stays in the request so that a later call can still
    // improve or accept it.
    if (l_nResult != kSearchGoingOn) {
        r_request.m_aGridBestPath = std::vector<int32_t>();
        r_request.m_nGridBestPathLength = 0;
    }
    r_request.m_aGridPath = std::vector<int32_t>();
    if (l_nResult == kSearchFound) {
        SmoothPath();
    }
    return l_nResult;
}

// Explores one node depth first and returns 1 once the goal is reached. Each call writes its node
// at its own depth, so siblings overwrite one another; on success the recursion unwinds without
// entering further nodes, which leaves the complete path in m_aGridPath. a_nCost is what has been
// spent, a_nBound what is left.
int CQDSArea::GridSearchNode(int32_t a_nDepth, int32_t a_nCost, int32_t a_nBound, int32_t a_nSide, int32_t a_nForward,
                             int32_t a_nVertical)
{
    CQDSPathfindInfo& r_request = *m_pCurrentRequest;
    const size_t l_nSlot = 2 * static_cast<size_t>(a_nDepth);
    // With a goal radius the bound left may drop below zero before a node is cut, so depth is
    // checked against both buffers. Running out of room counts as a dead end.
    if (a_nDepth < 0 || l_nSlot + 1 >= r_request.m_aGridPath.size() ||
        l_nSlot + 1 >= r_request.m_aGridBestPath.size()) {
        return 0;
    }
    r_request.m_aGridPath[l_nSlot] = a_nSide;
    r_request.m_aGridPath[l_nSlot + 1] = a_nForward;
    r_request.m_nGridPathLength = a_nDepth + 1;

    const int64_t l_nManhattan = qdsarea_gridpath::Manhattan(a_nSide, a_nForward);
    // This comes before the bound test, so the closest partial path may end at a node that is then
    // cut. Only a strictly smaller distance replaces the best path; ties keep the earlier one.
    if (static_cast<float>(l_nManhattan) < r_request.m_fGridBestDistance) {
        QDWriteDebugLog("%x Lower the boom! %d > %d size:%d\n", r_request.m_oidOwner,
                        static_cast<int32_t>(r_request.m_fGridBestDistance), static_cast<int32_t>(l_nManhattan),
                        a_nDepth + 1);
        r_request.m_fGridBestDistance = static_cast<float>(l_nManhattan);
        std::copy(r_request.m_aGridPath.begin(), r_request.m_aGridPath.begin() + static_cast<ptrdiff_t>(l_nSlot + 2),
                  r_request.m_aGridBestPath.begin());
        r_request.m_nGridBestPathLength = a_nDepth + 1;
    }

    if (a_nSide == 0 && a_nForward == 0 && a_nVertical == 0) {
        return 1;
    }
    const int64_t l_nRadius = r_request.m_nGoalRadius;
    const int64_t l_nSquare = static_cast<int64_t>(a_nSide) * a_nSide + static_cast<int64_t>(a_nForward) * a_nForward +
                              static_cast<int64_t>(a_nVertical) * a_nVertical;
    const double l_fRadius = static_cast<double>(l_nRadius);
    // The radius is a circle measured in grid steps: with radius 3, node (2, 2) ends the search (8
    // <= 9) and (3, 1) does not (10 > 9). The start is excluded, so a search that begins inside
    // the circle still takes a step.
    if (a_nDepth > 0 && static_cast<double>(l_nSquare) <= l_fRadius * l_fRadius) {
        return 1;
    }

    // At Manhattan distance 7 with a goal radius of 2, a node is cut when less than 5 is left.
    if (static_cast<int64_t>(a_nBound) < l_nManhattan - l_nRadius) {
        return 0;
    }
    int32_t l_nStoredCost = 0;
    int32_t l_nStoredRemaining = 0;
    // Suppose a pass with bound 14 stored a node at cost 3 with 11 left. Under bound 16 the same
    // cost leaves 13, so the node is searched again, while arriving at cost 4 is cut. A zeroed
    // entry reads as node (0, 0), but that is the goal and has returned before the lookup.
    if (FindGridNode(a_nSide, a_nForward, &l_nStoredCost, &l_nStoredRemaining) &&
        (l_nStoredCost < a_nCost || l_nStoredRemaining >= a_nBound)) {
        return 0;
    }

    // The node that reaches the limit still builds its successor list but follows none of it, and
    // the flag then stops the loops of all its ancestors.
    if (++m_nGridExpansions >= qdsarea_gridpath::kExpansionLimit) {
        m_bGridStop = 1;
    }

    std::vector<CGridSuccessor> l_list;
    const int32_t l_nCount = GridSuccessors(a_nCost, a_nBound, a_nSide, a_nForward, a_nVertical, l_list);
    int l_nFound = 0;
    for (int32_t i = 0; i < l_nCount && !l_nFound && !m_bGridStop; ++i) {
        const CGridSuccessor& r_next = l_list[static_cast<size_t>(i)];
        l_nFound = GridSearchNode(a_nDepth + 1, a_nCost + r_next.m_nCost, a_nBound - r_next.m_nCost, r_next.m_nSide,
                                  r_next.m_nForward, r_next.m_nVertical);
    }
    // Stored after the descent, so a walk below this node that comes back to it may not find it in
    // the table. The shrinking bound is what ends such loops. Nodes cut short by the expansion
    // limit are stored too.
    StoreGridNode(a_nSide, a_nForward, a_nCost, a_nBound);
    return l_nFound;
}

// Fills the list with either one long jump or up to eight neighbours, nearest to the goal first,
// and returns the count. Each entry's cost is the Manhattan length of its step.
int32_t CQDSArea::GridSuccessors(int32_t a_nCost, int32_t a_nBound, int32_t a_nSide, int32_t a_nForward,
                                 int32_t a_nVertical, std::vector<CGridSuccessor>& r_list)
{
    CQDSPathfindInfo& r_request = *m_pCurrentRequest;
    r_list.clear();
    r_list.reserve(9);
    const auto l_fnWorld = [&r_request](int32_t a_nS, int32_t a_nF, float& r_fX, float& r_fY) {
        const float l_fS = static_cast<float>(a_nS);
        const float l_fF = static_cast<float>(a_nF);
        r_fX = r_request.m_vGridOrigin[0] + l_fS * r_request.m_vGridSide[0] + l_fF * r_request.m_vGridForward[0];
        r_fY = r_request.m_vGridOrigin[1] + l_fS * r_request.m_vGridSide[1] + l_fF * r_request.m_vGridForward[1];
    };
    float l_fPX = 0.0f;
    float l_fPY = 0.0f;
    // Every step costs at least 1, so cost 0 identifies the root, which is tested from the real
    // start instead of its rounded node.
    if (a_nCost == 0) {
        l_fPX = r_request.m_vStart[0];
        l_fPY = r_request.m_vStart[1];
    } else {
        l_fnWorld(a_nSide, a_nForward, l_fPX, l_fPY);
    }
    // The line test runs leniently, for the request's own size. TestDirectLine does not report a
    // clear line for a radius of zero or less, so a request without personal space gets no
    // successors, even though its grid step is raised to 0.1.
    const auto l_fnClear = [&](int32_t a_nS, int32_t a_nF) {
        float l_fX = 0.0f;
        float l_fY = 0.0f;
        l_fnWorld(a_nS, a_nF, l_fX, l_fY);
        return TestDirectLine(l_fPX, l_fPY, l_fX, l_fY, r_request.m_fPersonalSpace, r_request.m_fHeight, 1) ==
               kLineClear;
    };
    const auto l_fnManhattan = [](int32_t a_nS, int32_t a_nF) {
        return static_cast<int32_t>(std::min<int64_t>(qdsarea_gridpath::Manhattan(a_nS, a_nF), INT32_MAX));
    };

    // In a pass with bound 14, jumps are tried at cost 4 (10 left) and at cost 10 (4 left); cost 5
    // goes straight to the neighbours. Spacing the jumps out limits how many long line tests a
    // pass makes.
    if (a_nBound == 4 || (a_nBound > 4 && a_nCost % 6 == 4)) {
        const int32_t l_nRadius = r_request.m_nGoalRadius;
        int32_t l_nJumpSide = 0;
        int32_t l_nJumpForward = 0;
        if (l_nRadius <= 1) {
            if (TestDirectLine(l_fPX, l_fPY, r_request.m_vGridOrigin[0], r_request.m_vGridOrigin[1],
                               r_request.m_fPersonalSpace, r_request.m_fHeight, 1) == kLineClear) {
                // GridSearchNode checks for the goal before it checks the bound, so this step
                // succeeds even if its cost exceeds what is left.
                r_list.push_back({l_fnManhattan(a_nSide, a_nForward), 0, 0, 0});
                return 1;
            }
        } else {
            const double l_fSquare = static_cast<double>(a_nSide) * a_nSide +
                                     static_cast<double>(a_nForward) * a_nForward +
                                     static_cast<double>(a_nVertical) * a_nVertical;
            // The length is not zero, because the goal node has already returned. For node (6, 8)
            // and radius 5 the target is 2.5 and 3.33, truncated to (2, 3). That lies 3.6 steps
            // from the goal, well within the radius, so landing there ends the search.
            const float l_fLength = static_cast<float>(std::sqrt(l_fSquare));
            const float l_fRadius = static_cast<float>(l_nRadius);
            // Direction, then radius, then five sixths, one rounding each: the truncated index
            // depends on the order.
            l_nJumpSide = static_cast<int32_t>(static_cast<float>(a_nSide) / l_fLength * l_fRadius *
                                               qdsarea_gridpath::kJumpShare);
            l_nJumpForward = static_cast<int32_t>(static_cast<float>(a_nForward) / l_fLength * l_fRadius *
                                                  qdsarea_gridpath::kJumpShare);
            if (l_fSquare >= static_cast<double>(l_nRadius) * l_nRadius && l_fnClear(l_nJumpSide, l_nJumpForward)) {
                r_list.push_back({l_fnManhattan(a_nSide - l_nJumpSide, a_nForward - l_nJumpForward), l_nJumpSide,
                                  l_nJumpForward, 0});
                return 1;
            }
        }
        // Halving toward the jump target: the farthest clear probe of six.
        float l_fFraction = 0.5f;
        float l_fStep = 0.25f;
        bool l_bFound = false;
        CGridSuccessor l_best;
        while (true) {
            const int32_t l_nProbeSide =
                a_nSide + static_cast<int32_t>(static_cast<float>(l_nJumpSide - a_nSide) * l_fFraction);
            const int32_t l_nProbeForward =
                a_nForward + static_cast<int32_t>(static_cast<float>(l_nJumpForward - a_nForward) * l_fFraction);
            // A probe that truncates back to the node itself is not tested and leaves the fraction
            // alone. The fraction stays below 1, so a target at most one step away on both axes
            // yields no probe and the neighbours are used.
            if (l_nProbeSide != a_nSide || l_nProbeForward != a_nForward) {
                if (l_fnClear(l_nProbeSide, l_nProbeForward)) {
                    l_best = {l_fnManhattan(l_nProbeSide - a_nSide, l_nProbeForward - a_nForward), l_nProbeSide,
                              l_nProbeForward, 0};
                    l_bFound = true;
                    // Clear at 0.5 leads to 0.75, blocked to 0.25. The later corrections add up to
                    // less than this increase, so no later probe falls behind a clear one and the
                    // last clear probe is the farthest.
                    l_fFraction += l_fStep;
                } else {
                    l_fFraction -= l_fStep;
                }
            }
            l_fStep *= 0.5f;
            if (!(l_fStep > 0.005f)) {
                break;
            }
        }
        if (l_bFound) {
            r_list.push_back(l_best);
            return 1;
        }
    }

    for (int32_t l_nForwardStep = -1; l_nForwardStep <= 1; ++l_nForwardStep) {
        for (int32_t l_nSideStep = -1; l_nSideStep <= 1; ++l_nSideStep) {
            if (l_nSideStep == 0 && l_nForwardStep == 0) {
                continue;
            }
            const int32_t l_nNextSide = a_nSide + l_nSideStep;
            const int32_t l_nNextForward = a_nForward + l_nForwardStep;
            if (!l_fnClear(l_nNextSide, l_nNextForward)) {
                continue;
            }
            // Straight steps cost 1 and diagonal ones 2. From (0, 5) with all lines clear, the
            // first three records end up as (0, 4), (1, 4), (-1, 4): the tie at distance 5 goes to
            // the later one.
            r_list.push_back({std::abs(l_nSideStep) + std::abs(l_nForwardStep), l_nNextSide, l_nNextForward, 0});
            // One backward pass keeps the list ordered by distance to the goal, nearest first; a
            // later record that is not farther moves in front.
            for (size_t i = r_list.size() - 1; i > 0; --i) {
                if (l_fnManhattan(r_list[i].m_nSide, r_list[i].m_nForward) <=
                    l_fnManhattan(r_list[i - 1].m_nSide, r_list[i - 1].m_nForward)) {
                    std::swap(r_list[i], r_list[i - 1]);
                }
            }
        }
    }
    return static_cast<int32_t>(r_list.size());
}

// Returns 1 with the stored cost and remaining bound, or 0 with both outputs zeroed.
int CQDSArea::FindGridNode(int32_t a_nSide, int32_t a_nForward, int32_t* r_pCost, int32_t* r_pRemaining)
{
    *r_pCost = 0;
    *r_pRemaining = 0;
    if (m_aNodeTable.size() != static_cast<size_t>(qdsarea_gridpath::kTableInts)) {
        return 0;
    }
    const int32_t l_nBucket = qdsarea_gridpath::Bucket(a_nSide, a_nForward);
    for (int32_t l_nWay = 0; l_nWay < 2; ++l_nWay) {
        // The second way fills the upper half of the table: bucket 86 has its entries at ints 344
        // and 1368.
        const int32_t l_nEntry = (l_nBucket + l_nWay * qdsarea_gridpath::kBuckets) * qdsarea_gridpath::kEntryInts;
        const int32_t* l_pEntry = &m_aNodeTable[static_cast<size_t>(l_nEntry)];
        if (l_pEntry[0] == a_nSide && l_pEntry[1] == a_nForward) {
            *r_pCost = l_pEntry[2];
            *r_pRemaining = l_pEntry[3];
            return 1;
        }
    }
    return 0;
}

void CQDSArea::StoreGridNode(int32_t a_nSide, int32_t a_nForward, int32_t a_nCost, int32_t a_nRemaining)
{
    if (m_aNodeTable.size() != static_cast<size_t>(qdsarea_gridpath::kTableInts)) {
        return;
    }
    const int32_t l_nBucket = qdsarea_gridpath::Bucket(a_nSide, a_nForward);
    int32_t* l_pWay0 = &m_aNodeTable[static_cast<size_t>(l_nBucket * qdsarea_gridpath::kEntryInts)];
    int32_t* l_pWay1 =
        &m_aNodeTable[static_cast<size_t>((l_nBucket + qdsarea_gridpath::kBuckets) * qdsarea_gridpath::kEntryInts)];
    const bool l_bSame = l_pWay0[0] == a_nSide && l_pWay0[1] == a_nForward;
    const bool l_bCheaper = l_pWay0[2] > a_nCost || (l_pWay0[2] == a_nCost && l_pWay0[3] > a_nRemaining);
    // Way 0 is overwritten when it holds this same node, or an entry with a higher cost, or one of
    // equal cost with more bound left. Otherwise way 1 is replaced, whatever it held. A node lost
    // this way is simply searched again when next reached.
    int32_t* l_pEntry = l_bSame || l_bCheaper ? l_pWay0 : l_pWay1;
    l_pEntry[0] = a_nSide;
    l_pEntry[1] = a_nForward;
    l_pEntry[2] = a_nCost;
    l_pEntry[3] = a_nRemaining;
}
