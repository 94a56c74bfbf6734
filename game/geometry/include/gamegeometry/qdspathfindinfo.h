// CQDSPathfindInfo: one movement request and everything the path searches keep about it while they
// work on it over several server frames. Every server creature owns one; every server area owns
// one more as the scratch request of its own tests. Not persisted.
//
//   request        who moves (owner), toward what (target), its size for collision tests
//                  (personal space, creature personal space, height, hit distance), the leg goal
//                  and the final goal of a trip over several areas, the start
//   area route     the areas and transitions of a trip over several areas
//   tile route     the tiles the tile-route search chose, their passage points and the blocked
//                  passages; the tile search's kept state (flags, bound, cost table, saved stack)
//   grid search    the grid frame and the interrupted grid search (node table, bound, paths)
//   walk           the raw and final waypoint lists (x, y pairs) and the walk along them
//   log            the last goal whose failure the owner logged
//
// The record owns every list it holds; clearing a list frees it, and every clear may run twice.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One successor of a node of the tile path search: the edge midpoint the step goes through, the
// point it reaches, what the step costs and the level-2 face it ends in. The level (0 coarsest)
// and the estimated total orders the successor list.
struct CQDTileSuccessor {
    float m_fMidX = 0.0f;
    float m_fMidY = 0.0f;
    float m_fTargetX = 0.0f;
    float m_fTargetY = 0.0f;
    float m_fCost = 0.0f;
    int32_t m_nFace = 0;
    int32_t m_nLevel = 0;
    float m_fEstimate = 0.0f;
};
using CQDTileSuccessorList = std::vector<CQDTileSuccessor>;

// The tile search's table of remaining costs: 128 buckets of two ways, each way a level-2 face
// (-1 when empty) and the cost bound still left when the face was last expanded (-1.0 when empty).
struct CQDTileCostTable {
    static constexpr int32_t kBuckets = 128;
    static constexpr int32_t kWays = 2;

    CQDTileCostTable() { Clear(); }
    void Clear();
    static int32_t BucketOf(int32_t a_nFace);

    int32_t m_aKeys[kBuckets][kWays];
    float m_aValues[kBuckets][kWays];
};

class CQDSPathfindInfo {
public:
    static constexpr float kDefaultPersonalSpace = 0.6f;
    static constexpr float kDefaultHeight = 0.5f;
    static constexpr float kDefaultHitDistance = 0.5f;
    static constexpr float kNoBestDistance = 700.0f;
    static constexpr uint32_t kInvalidObjectId = 0x7f000000;

    CQDSPathfindInfo();
    ~CQDSPathfindInfo();
    CQDSPathfindInfo(const CQDSPathfindInfo&) = delete;
    CQDSPathfindInfo& operator=(const CQDSPathfindInfo&) = delete;

    // Full reset to an idle request of default size. The hit distance, the call count, the final
    // goal's range, the tile route, the grid frame and the stored direct-line result are left as
    // they are: their users set them before reading them.
    void Reset();
    // Cancels the present request (the creature's actions were cleared). The final goal's range
    // and the goal radius in steps stay.
    void ClearRequest();
    // As ClearRequest, but the goals, the start and the grid flag stay (the request restarts with
    // the same goal).
    void ClearSearch();
    // Drops the area route, the grid search, the walk and the tile route (a leg failed).
    void ClearAreaRoute();
    void ClearGridSearch();
    // Frees both waypoint lists, restarts the walk and clears the walk cut.
    void ResetWalk();
    // Frees the blocked passages, the tile route and all of the tile search's kept state.
    void ResetTileRoute();

    // The tile search's saved stack: one entry per depth (position in the successor list, list
    // length, the list). GetSearchEntry hands the entry's list over to the caller and leaves the
    // entry's list empty. An index outside the table reads zeros and an empty list, and is
    // ignored when written.
    void GetSearchEntry(int32_t a_nIndex, int32_t& r_nPosition, int32_t& r_nLength, CQDTileSuccessorList& r_list);
    void SetSearchEntry(int32_t a_nIndex, int32_t a_nPosition, int32_t a_nLength, CQDTileSuccessorList a_list);
    // Frees any old table and makes one of n empty entries.
    void AllocateSearchTable(int32_t a_nCount);
    void FreeSearchTable();
    // The saved stack no longer reaches below the depth: entries from it on are freed.
    void CutSearchTable(int32_t a_nDepth);
    int32_t GetSearchTableCount() const { return m_nSearchTableCount; }

    void SwapStartAndGoal();
    void SwapLegAndFinalGoal();
    // Goal radius in grid steps: the range over the personal space, truncated (the range itself,
    // truncated, with no personal space). Run whenever either changes.
    void UpdateGoalRadius();

    // Counts of the pair lists.
    int32_t GetFinalPathCount() const { return static_cast<int32_t>(m_aFinalPath.size()); }
    int32_t GetRawPathCount() const { return static_cast<int32_t>(m_aRawPath.size()); }
    int32_t GetTileRouteCount() const { return static_cast<int32_t>(m_aTileRoute.size() / 2); }
    int32_t GetBlockedPassageCount() const { return static_cast<int32_t>(m_aBlockedTiles.size() / 2); }

    // ---- the request ----
    // A failed in-area search does not fall back to a walk toward the goal.
    int32_t m_bNoPartial;
    // Radius of walk and corridor tests and the grid step.
    float m_fPersonalSpace;
    // Radius against other creatures.
    float m_fCreaturePersonalSpace;
    float m_fHeight;
    float m_fHitDistance;
    // The final waypoints are a plain copy of the raw ones.
    int32_t m_bRawPath;
    // The grid search may answer its best partial path.
    int32_t m_bPartialResult;
    // Low 8 bits of the number of the player's move order this request answers.
    uint32_t m_nClientPathNumber;
    uint32_t m_oidOwner;
    // Ignored by the creature collision test.
    uint32_t m_oidTarget;
    int32_t m_nCallCount;
    // Calls of the in-area planner that the frame's share of search time cut short: they do not
    // count against the attempt limit; m_nSliceSpent is the search time (microseconds) the
    // current attempt already had in such calls, so that an attempt gets its whole budget.
    int32_t m_nSlicedCalls = 0;
    uint64_t m_nSliceSpent = 0;

    // Final goal of a trip over several areas.
    float m_vFinalGoal[3];
    float m_fFinalGoalRange;
    uint32_t m_oidFinalGoalArea;

    // The next planner call resets the search state.
    int32_t m_bNewRequest;

    // Goal of the present leg; the range is how far from the goal point the walk may stop.
    float m_vGoal[3];
    float m_fGoalRange;
    int32_t m_nGoalRadius;
    uint32_t m_oidGoalArea;

    float m_vStart[3];
    uint32_t m_oidStartArea;

    // Start and goal were exchanged for the search.
    int32_t m_bReversed;
    int32_t m_bFinished;

    // ---- waypoints (x, y pairs; counts in floats) ----
    std::vector<float> m_aFinalPath;
    std::vector<float> m_aRawPath;
    // Index, in floats, of the next waypoint's x in the final list.
    int32_t m_nWalkProgress;

    // ---- area route ----
    int32_t m_bAreaRouteInUse;
    int32_t m_bLegInProgress;
    int32_t m_nAreaRouteLength;
    std::vector<uint32_t> m_aAreaRouteAreas;
    std::vector<uint32_t> m_aAreaRouteTransitions;
    std::vector<uint32_t> m_aExcludedTransitions;

    // The one door that corridor tests always test against its walk mesh.
    uint32_t m_oidExcludedDoor;

    // ---- tile route ----
    // Blocked passages: tiles as (column, row) pairs, each with its (entry exit, leaving exit).
    std::vector<int32_t> m_aBlockedTiles;
    std::vector<int32_t> m_aBlockedExits;
    // The route: tiles as (column, row) pairs and the passage points between them (x, y pairs,
    // one fewer than the tiles).
    std::vector<int32_t> m_aTileRoute;
    std::vector<float> m_aTilePassages;
    // The tile search kept between calls: whether a search is kept, its cost bound and cost
    // table, and whether its stack of successor lists is saved.
    int32_t m_bTileSearchKept;
    float m_fTileSearchBound;
    int32_t m_bTileSearchSaved;
    int32_t m_nSearchTableCount;
    std::vector<int32_t> m_aSearchPositions;
    std::vector<int32_t> m_aSearchLengths;
    std::vector<CQDTileSuccessorList> m_aSearchLists;
    std::unique_ptr<CQDTileCostTable> m_pTileCostTable;

    // ---- walk cut ----
    int32_t m_bWalkCut;
    int32_t m_nWalkCutValue;
    uint8_t m_nWalkCutCounter;
    int32_t m_nWalkCutPointsLeft;
    float m_vWalkCutPosition[3];
    float m_vWalkCutFacing[3];

    // ---- grid search ----
    // Start node (side 0, forward N, vertical 0), then the frame: origin, side, forward and
    // vertical axes.
    int32_t m_nGridStart[3];
    float m_vGridOrigin[3];
    float m_vGridSide[3];
    float m_vGridForward[3];
    float m_vGridVertical[3];
    // Grid nodes as (side, forward) pairs; the lengths count nodes.
    std::vector<int32_t> m_aGridPath;
    int32_t m_nGridPathLength;
    int32_t m_nGridSavedBound;
    // The interrupted search's node table, handed back to the area when the search resumes.
    std::vector<int32_t> m_aGridNodeTable;
    float m_vGridSavedStart[3];
    float m_vGridSavedGoal[3];
    std::vector<int32_t> m_aGridBestPath;
    int32_t m_nGridBestPathLength;
    float m_fGridBestDistance;

    // The in-area planner runs the grid search whatever the direct-line test said.
    int32_t m_bGridSearch;
    int32_t m_bApproach;
    int32_t m_nDirectLineResult;

    // ---- the log ----
    // The goal whose failed search the owner last logged: the target object, or the area and
    // point when there is none. A creature that retries an unreachable goal logs the failure once;
    // a success or another goal logs again. Kept by the owner, untouched by every reset above.
    int32_t m_bFailedGoalLogged = 0;
    uint32_t m_oidFailedGoalTarget = kInvalidObjectId;
    uint32_t m_oidFailedGoalArea = kInvalidObjectId;
    float m_vFailedGoal[3] = {0.0f, 0.0f, 0.0f};

private:
    void ClearAreaRouteLists();
    void ClearLegGoalAndStart();
};
