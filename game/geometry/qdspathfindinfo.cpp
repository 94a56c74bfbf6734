/*
 * Holds what a path request carries from one step to the next: the final goal, the goal and start
 * of the current leg, the area route, the tile route with its search table, the grid search and
 * the path being walked. The clearing methods are layered: ClearRequest drops the goals and calls
 * ClearSearch, which does the work of ClearAreaRoute and also resets the request flags and the
 * excluded transitions. Reset instead puts back the mover's settings, such as personal space and
 * height, and doesn't touch the tile route. The search table is three parallel arrays under one
 * count, so they must be sized and freed together.
 */
#include "gamegeometry/qdspathfindinfo.h"

#include <algorithm>
#include <utility>

#include "gamerules/appdiagnostics.h"

namespace qdspathfindinfo {

void Zero3(float r_v[3]) { r_v[0] = r_v[1] = r_v[2] = 0.0f; }

// Frees a list: a cleared list holds no memory.
template <typename T>
void Free(std::vector<T>& r_list)
{
    std::vector<T>().swap(r_list);
}

}  // namespace qdspathfindinfo

void CQDTileCostTable::Clear()
{
    for (int32_t l_nBucket = 0; l_nBucket < kBuckets; ++l_nBucket) {
        for (int32_t l_nWay = 0; l_nWay < kWays; ++l_nWay) {
            // -1 is no face number, so a cleared way matches no face.
            m_aKeys[l_nBucket][l_nWay] = -1;
            m_aValues[l_nBucket][l_nWay] = -1.0f;
        }
    }
}

int32_t CQDTileCostTable::BucketOf(int32_t a_nFace)
{
    // Faces are never negative here; unsigned arithmetic keeps a stray one inside the table.
    const uint32_t l_nSum = static_cast<uint32_t>(a_nFace) + static_cast<uint32_t>(a_nFace >> 8);
    // Adding the shifted number puts faces that lie 256 apart at a distance of 257: face 5 gives
    // the sum 5 and face 261 gives 261 + 1 = 262. With a bucket count that divides 256 they would
    // otherwise share a bucket.
    return static_cast<int32_t>(l_nSum % kBuckets);
}

CQDSPathfindInfo::CQDSPathfindInfo()
    : m_bNoPartial(0),
      m_fPersonalSpace(kDefaultPersonalSpace),
      m_fCreaturePersonalSpace(kDefaultPersonalSpace),
      m_fHeight(kDefaultHeight),
      m_fHitDistance(kDefaultHitDistance),
      m_bRawPath(0),
      m_bPartialResult(0),
      m_nClientPathNumber(0),
      m_oidOwner(0),
      m_oidTarget(0),
      m_nCallCount(0),
      m_vFinalGoal{},
      m_fFinalGoalRange(0.0f),
      m_oidFinalGoalArea(0),
      m_bNewRequest(0),
      m_vGoal{},
      m_fGoalRange(0.0f),
      m_nGoalRadius(0),
      m_oidGoalArea(0),
      m_vStart{},
      m_oidStartArea(0),
      m_bReversed(0),
      m_bFinished(1),
      m_nWalkProgress(0),
      m_bAreaRouteInUse(0),
      m_bLegInProgress(0),
      m_nAreaRouteLength(0),
      m_oidExcludedDoor(kInvalidObjectId),
      m_bTileSearchKept(0),
      m_fTileSearchBound(0.0f),
      m_bTileSearchSaved(0),
      m_nSearchTableCount(0),
      m_bWalkCut(0),
      m_nWalkCutValue(0),
      m_nWalkCutCounter(0),
      m_nWalkCutPointsLeft(0),
      m_vWalkCutPosition{},
      m_vWalkCutFacing{1.0f, 0.0f, 0.0f},
      m_nGridStart{},
      m_vGridOrigin{},
      m_vGridSide{},
      m_vGridForward{},
      m_vGridVertical{},
      m_nGridPathLength(0),
      m_nGridSavedBound(0),
      m_vGridSavedStart{},
      m_vGridSavedGoal{},
      m_nGridBestPathLength(0),
      m_fGridBestDistance(kNoBestDistance),
      m_bGridSearch(0),
      m_bApproach(0),
      m_nDirectLineResult(0)
{
    // Reset alone wouldn't be enough: fields it leaves out, such as m_fHitDistance, m_nCallCount
    // and m_fFinalGoalRange, get their first value from the list above.
    Reset();
}

CQDSPathfindInfo::~CQDSPathfindInfo() = default;

void CQDSPathfindInfo::Reset()
{
    m_bNoPartial = 0;
    m_fPersonalSpace = kDefaultPersonalSpace;
    m_fCreaturePersonalSpace = kDefaultPersonalSpace;
    m_fHeight = kDefaultHeight;
    m_bRawPath = 0;
    m_bPartialResult = 0;
    m_nClientPathNumber = 0;
    m_oidOwner = 0;
    m_oidTarget = 0;
    qdspathfindinfo::Zero3(m_vFinalGoal);
    m_oidFinalGoalArea = 0;
    m_bNewRequest = 0;
    ClearLegGoalAndStart();
    m_nGoalRadius = 0;
    m_bReversed = 0;
    m_bFinished = 1;
    qdspathfindinfo::Free(m_aFinalPath);
    qdspathfindinfo::Free(m_aRawPath);
    m_nWalkProgress = 0;
    ClearAreaRouteLists();
    qdspathfindinfo::Free(m_aGridBestPath);
    m_nGridBestPathLength = 0;
    m_fGridBestDistance = kNoBestDistance;
    m_bGridSearch = 0;
    m_bApproach = 0;
    m_oidExcludedDoor = kInvalidObjectId;
}

// Keeps the mover's settings, such as m_fPersonalSpace and m_fHeight, so that they hold for the
// next request too.
void CQDSPathfindInfo::ClearRequest()
{
    m_bGridSearch = 0;
    qdspathfindinfo::Zero3(m_vFinalGoal);
    m_oidFinalGoalArea = 0;
    ClearLegGoalAndStart();
    ClearSearch();
}

void CQDSPathfindInfo::ClearSearch()
{
    m_bNewRequest = 0;
    m_bReversed = 0;
    // With no search under way the state counts as finished, as it does after construction.
    m_bFinished = 1;
    m_bRawPath = 0;
    m_bPartialResult = 0;
    qdspathfindinfo::Free(m_aExcludedTransitions);
    ClearAreaRouteLists();
    ClearGridSearch();
    ResetWalk();
    ResetTileRoute();
}

void CQDSPathfindInfo::ClearAreaRoute()
{
    ClearAreaRouteLists();
    ClearGridSearch();
    ResetWalk();
    ResetTileRoute();
}

void CQDSPathfindInfo::ClearGridSearch()
{
    qdspathfindinfo::Zero3(m_vGridSavedStart);
    qdspathfindinfo::Zero3(m_vGridSavedGoal);
    m_nGridSavedBound = 0;
    qdspathfindinfo::Free(m_aGridBestPath);
    m_nGridBestPathLength = 0;
    m_fGridBestDistance = kNoBestDistance;
}

void CQDSPathfindInfo::ResetWalk()
{
    qdspathfindinfo::Free(m_aFinalPath);
    qdspathfindinfo::Free(m_aRawPath);
    m_nWalkProgress = 0;
    QDWriteDebugLog("Walked Path Cut FALSE\n");
    m_bWalkCut = 0;
    m_nWalkCutPointsLeft = 0;
    qdspathfindinfo::Zero3(m_vWalkCutPosition);
    // The facing goes back to the unit x vector and not to zero, so it still names a direction.
    m_vWalkCutFacing[0] = 1.0f;
    m_vWalkCutFacing[1] = 0.0f;
    m_vWalkCutFacing[2] = 0.0f;
}

void CQDSPathfindInfo::ResetTileRoute()
{
    qdspathfindinfo::Free(m_aBlockedTiles);
    qdspathfindinfo::Free(m_aBlockedExits);
    qdspathfindinfo::Free(m_aTileRoute);
    qdspathfindinfo::Free(m_aTilePassages);
    FreeSearchTable();
    m_bTileSearchKept = 0;
    m_fTileSearchBound = 0.0f;
    m_bTileSearchSaved = 0;
    m_pTileCostTable.reset();
}

// Takes the entry's list out of the table instead of copying it. A second call for the same index
// gives the same position and length but an empty list, unless SetSearchEntry has put one back. An
// index outside the table reads like a fresh entry: 0, 0 and an empty list.
void CQDSPathfindInfo::GetSearchEntry(int32_t a_nIndex, int32_t& r_nPosition, int32_t& r_nLength,
                                      CQDTileSuccessorList& r_list)
{
    if (a_nIndex < 0 || a_nIndex >= m_nSearchTableCount) {
        r_nPosition = 0;
        r_nLength = 0;
        r_list.clear();
        return;
    }
    const size_t l_nIndex = static_cast<size_t>(a_nIndex);
    r_nPosition = m_aSearchPositions[l_nIndex];
    r_nLength = m_aSearchLengths[l_nIndex];
    r_list = std::move(m_aSearchLists[l_nIndex]);
    // Moving leaves the source in an unspecified state, so the slot gets a new empty list.
    m_aSearchLists[l_nIndex] = CQDTileSuccessorList();
}

// Takes the list over by moving it. With an index outside the table nothing is stored and the list
// is dropped.
void CQDSPathfindInfo::SetSearchEntry(int32_t a_nIndex, int32_t a_nPosition, int32_t a_nLength,
                                      CQDTileSuccessorList a_list)
{
    if (a_nIndex < 0 || a_nIndex >= m_nSearchTableCount) {
        return;
    }
    const size_t l_nIndex = static_cast<size_t>(a_nIndex);
    m_aSearchPositions[l_nIndex] = a_nPosition;
    m_aSearchLengths[l_nIndex] = a_nLength;
    m_aSearchLists[l_nIndex] = std::move(a_list);
}

void CQDSPathfindInfo::AllocateSearchTable(int32_t a_nCount)
{
    // Freeing first means that the resize below starts from nothing; otherwise lists of the
    // previous search would survive in the lower entries.
    FreeSearchTable();
    const int32_t l_nCount = std::max(a_nCount, 0);
    m_aSearchPositions.assign(static_cast<size_t>(l_nCount), 0);
    m_aSearchLengths.assign(static_cast<size_t>(l_nCount), 0);
    m_aSearchLists.resize(static_cast<size_t>(l_nCount));
    // Set last, when the three arrays have this size, so an index that passes the range checks is
    // valid in each of them.
    m_nSearchTableCount = l_nCount;
}

void CQDSPathfindInfo::FreeSearchTable()
{
    qdspathfindinfo::Free(m_aSearchPositions);
    qdspathfindinfo::Free(m_aSearchLengths);
    qdspathfindinfo::Free(m_aSearchLists);
    m_nSearchTableCount = 0;
}

// Swaps points and areas only. The goal's range stays with the goal, since the start has none.
void CQDSPathfindInfo::SwapStartAndGoal()
{
    std::swap(m_vGoal, m_vStart);
    std::swap(m_oidGoalArea, m_oidStartArea);
}

// A second call undoes the first. m_nGoalRadius isn't swapped, so it still belongs to the earlier
// range until UpdateGoalRadius runs.
void CQDSPathfindInfo::SwapLegAndFinalGoal()
{
    std::swap(m_vGoal, m_vFinalGoal);
    std::swap(m_fGoalRange, m_fFinalGoalRange);
    std::swap(m_oidGoalArea, m_oidFinalGoalArea);
}

void CQDSPathfindInfo::UpdateGoalRadius()
{
    // The radius is the range counted in steps of personal space: range 2.4 with space 0.5 gives
    // 4.8, which the cast below cuts to 4. A space of zero would divide by zero, so the range is
    // then taken as it is.
    const float l_fSteps = m_fPersonalSpace == 0.0f ? m_fGoalRange : m_fGoalRange / m_fPersonalSpace;
    // A range far beyond any area (or not a number) would not fit the count; it means "anywhere".
    if (!(l_fSteps > -2147483520.0f && l_fSteps < 2147483520.0f)) {
        // A value that is not a number fails both comparisons and ends here with 0, as do large
        // negative values. The limit 2147483520 is the largest float below 2^31, so whatever gets
        // past this check can be cast to 32 bits.
        m_nGoalRadius = l_fSteps > 0.0f ? INT32_MAX : 0;
        return;
    }
    m_nGoalRadius = static_cast<int32_t>(l_fSteps);
}

void CQDSPathfindInfo::ClearAreaRouteLists()
{
    m_bAreaRouteInUse = 0;
    m_bLegInProgress = 0;
    m_nAreaRouteLength = 0;
    qdspathfindinfo::Free(m_aAreaRouteAreas);
    qdspathfindinfo::Free(m_aAreaRouteTransitions);
}

void CQDSPathfindInfo::ClearLegGoalAndStart()
{
    qdspathfindinfo::Zero3(m_vGoal);
    m_fGoalRange = 0.0f;
    m_oidGoalArea = 0;
    qdspathfindinfo::Zero3(m_vStart);
    m_oidStartArea = 0;
}
