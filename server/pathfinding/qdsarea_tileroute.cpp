// The tile-route search: a route over the area's tiles through the exits of their path nodes,
// then a walk-mesh search inside each tile of the route, from where the creature stands to the
// exit into the next tile (or to the goal on the last tile). A tile whose inner search fails
// becomes a blocked passage (tile, entry exit, leaving exit) and the route is planned again
// around it.
//
//   route      iterative deepening from the Manhattan tile distance to 22 more, one step per
//              tile; visited marks per tile and region keep the bound a node was reached with
//   successors the exits of the current region, best first: 1.0 when the line from the region's
//              centre to the goal passes through the exit's opening, else the best cosine toward
//              either end of the opening
//   time       the per-tile searches spend the caller's budget; an interrupted one is resumed on
//              the next call from the tile it stopped in
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtilerecord.h"
#include "searchsupport.h"
#include "serverarea/qdsarea.h"
#include "walkgrid.h"

namespace qdsarea_tileroute {

// Sizes the visited table: each tile has this many marks, one per region. SearchTileRoute turns
// away a region number outside 0 to 5, which would otherwise land on a neighbouring tile's marks.
constexpr int32_t kRegions = 6;
// Row width of m_aRouteSuccessors: depth d owns the records from 12 d to 12 d + 11.
// TileRouteSuccessors looks at no more exits than this, so a row cannot spill into the next
// depth's.
constexpr int32_t kMaxExits = 12;
// In tiles. It bounds the recursion depth of SearchTileRoute, and the route list, which holds two
// numbers per tile, is reserved for this length.
constexpr int32_t kRouteCapacity = 1024;
// PlanTileRoute tries another bound while the last one was below the tile distance plus this. With
// steps of two, the last bound tried is the distance plus 22.
constexpr int32_t kBoundReach = 21;
// Rows of the successor table beyond the tile distance. It must stay above the largest bound's
// excess of 22: a node is expanded only with at least one step left, so the deepest expanded depth
// is the distance plus 21. Raise it together with kBoundReach.
constexpr int32_t kDepthSlack = 23;
constexpr float kTileSize = 10.0f;
// Exit points are in tile coordinates, 0 to 10. A coordinate below this counts as lying on the
// left or bottom border, one at or above kBorderHigh as lying on the right or top border.
constexpr float kBorderLow = 0.0001f;
constexpr float kBorderHigh = 9.9999f;
// Largest difference per axis at which an exit point and the point where the route enters a tile
// count as the same.
constexpr float kSamePoint = 0.0001f;
// A request stops collecting blocked passages here: a route that keeps failing beyond this many
// distinct passages is hopeless, and the list must not grow without end.
constexpr int32_t kMaxBlockedPassages = 256;

// The tile of a column and row with a record; null otherwise.
CQDSTile* RecordedTile(CQDSArea& r_area, int32_t a_nColumn, int32_t a_nRow)
{
    CQDSTile* l_pTile = r_area.GetTileAt(a_nColumn, a_nRow);
    return l_pTile != nullptr && l_pTile->GetTileRecord() != nullptr ? l_pTile : nullptr;
}

// The cosine between two vectors; a vector with both components below 0.0001 in size is used as
// it stands.
float Cosine(float a_fAX, float a_fAY, float a_fBX, float a_fBY)
{
    const auto l_fnNormalise = [](float& r_fX, float& r_fY) {
        // Keeps a zero vector out of the division below. The product is then close to 0, so an
        // opening's end that coincides with the region's centre gives no preference.
        if (std::fabs(r_fX) < 0.0001f && std::fabs(r_fY) < 0.0001f) {
            return;
        }
        const float l_fLength = std::sqrt(r_fX * r_fX + r_fY * r_fY);
        r_fX /= l_fLength;
        r_fY /= l_fLength;
    };
    l_fnNormalise(a_fAX, a_fAY);
    l_fnNormalise(a_fBX, a_fBY);
    return a_fAX * a_fBX + a_fAY * a_fBY;
}

}  // namespace qdsarea_tileroute

// Answers kSearchGoingOn until the front tile of the route has been searched often enough to empty
// the list, then kSearchFound; kSearchFailed ends the request's route. Everything needed to go on
// (remaining tiles, passage points, raw path, blocked passages) is kept in the request, so the
// caller repeats the call with the same request.
int CQDSArea::PlotTileRoutePath(CQDSPathfindInfo* a_pRequest, uint64_t a_nBudget)
{
    qdsarea_search::MarkTileRouteSearch();
    const uint64_t l_nStart = qdsarea_search::NowMicroseconds();
    if (a_pRequest == nullptr) {
        return kSearchFailed;
    }
    m_pCurrentRequest = a_pRequest;
    CQDSPathfindInfo& r_request = *a_pRequest;

    const float l_fStartX = r_request.m_vStart[0];
    const float l_fStartY = r_request.m_vStart[1];
    float l_fGoalX = 0.0f;
    float l_fGoalY = 0.0f;
    if (r_request.m_oidStartArea == r_request.m_oidGoalArea) {
        l_fGoalX = r_request.m_vGoal[0];
        l_fGoalY = r_request.m_vGoal[1];
    }

    const int32_t l_nStartColumn = qdsarea_walkgrid::GridIndex(l_fStartX);
    const int32_t l_nStartRow = qdsarea_walkgrid::GridIndex(l_fStartY);
    const int32_t l_nGoalColumn = qdsarea_walkgrid::GridIndex(l_fGoalX);
    const int32_t l_nGoalRow = qdsarea_walkgrid::GridIndex(l_fGoalY);
    CQDSTile* l_pStartTile = qdsarea_tileroute::RecordedTile(*this, l_nStartColumn, l_nStartRow);
    CQDSTile* l_pGoalTile = qdsarea_tileroute::RecordedTile(*this, l_nGoalColumn, l_nGoalRow);
    // Both ends need a tile with a record, since their regions are read from it. A route kept from
    // an earlier call is dropped here as well.
    if (l_pStartTile == nullptr || l_pGoalTile == nullptr) {
        r_request.ResetTileRoute();
        return kSearchFailed;
    }
    const int32_t l_nStartRegion = l_pStartTile->GetRegionAt(l_fStartX, l_fStartY);
    // The goal's tile and region are fields of the area, not of the request, so each call sets
    // them anew before any planning reads them.
    m_nRouteGoalColumn = l_nGoalColumn;
    m_nRouteGoalRow = l_nGoalRow;
    m_nRouteGoalRegion = l_pGoalTile->GetRegionAt(l_fGoalX, l_fGoalY);
    // Two below the tile distance, because PlanTileRoute adds two before its first search. From
    // tile (3, 4) to (6, 8) the distance is 7: this starts at 5, and the searches run with 7, 9,
    // 11 and so on up to 29.
    int32_t l_nBound = std::abs(l_nGoalColumn - l_nStartColumn) + std::abs(l_nGoalRow - l_nStartRow) - 2;

    const bool l_bRouteAtEntry = r_request.GetTileRouteCount() > 0;
    // A route left in the request means that an earlier call was interrupted, and its front tile
    // is taken up again. With no route and m_bFinished set, nothing is planned: the loop is
    // skipped and the answer is kSearchFound.
    if (!l_bRouteAtEntry && !r_request.m_bFinished) {
        r_request.m_aTileRoute.clear();
        r_request.m_aTilePassages.clear();
        r_request.m_aTileRoute.reserve(2 * qdsarea_tileroute::kRouteCapacity);
        m_fRouteGoalX = l_fGoalX;
        m_fRouteGoalY = l_fGoalY;
        // A failed plan leaves the tiles it tried last in m_aTileRoute. Without the reset the next
        // call would take them for a route to resume.
        if (!PlanTileRoute(l_nBound, l_nStartColumn, l_nStartRow, l_nStartRegion)) {
            r_request.ResetTileRoute();
            return kSearchFailed;
        }
    }

    int l_nResult = kSearchGoingOn;
    bool l_bTileFinished = false;
    // The point the walk stands at, in the current tile's coordinates, once it is known.
    bool l_bHaveCurrent = false;
    float l_fCurrentX = 0.0f;
    float l_fCurrentY = 0.0f;
    // Taken after the planning, so its time counts against the budget too. If planning used it up,
    // the loop does not run and the new route waits in the request for the next call.
    uint64_t l_nElapsed = qdsarea_search::Elapsed(l_nStart, qdsarea_search::NowMicroseconds());
    // The budget, or the frame's slice of search time when that is less.
    const uint64_t l_nStopAfter = std::min(a_nBudget, m_nSearchSlice);
    while (r_request.GetTileRouteCount() > 0 && l_nElapsed < l_nStopAfter) {
        // The first pair of the route is the tile being walked. Finished tiles are erased from the
        // front, which is why resuming needs no separate position.
        const int32_t l_nColumn = r_request.m_aTileRoute[0];
        const int32_t l_nRow = r_request.m_aTileRoute[1];
        const float l_fCornerX = static_cast<float>(l_nColumn) * qdsarea_tileroute::kTileSize;
        const float l_fCornerY = static_cast<float>(l_nRow) * qdsarea_tileroute::kTileSize;
        // Needed at the start of a call and after a new plan. The raw path holds x, y pairs in
        // area coordinates, so its last pair is where the walk has got to; with no pair yet it is
        // the request's start. Subtracting the tile's corner gives tile coordinates.
        if (!l_bHaveCurrent) {
            const size_t l_nRaw = r_request.m_aRawPath.size();
            const float l_fX = l_nRaw >= 2 ? r_request.m_aRawPath[l_nRaw - 2] : l_fStartX;
            const float l_fY = l_nRaw >= 2 ? r_request.m_aRawPath[l_nRaw - 1] : l_fStartY;
            l_fCurrentX = l_fX - l_fCornerX;
            l_fCurrentY = l_fY - l_fCornerY;
            l_bHaveCurrent = true;
        }
        CQDSTile* l_pTile = qdsarea_tileroute::RecordedTile(*this, l_nColumn, l_nRow);
        // The loop condition keeps the elapsed time below the limit, so this subtraction cannot
        // wrap round. The tile search takes the rest of the budget as 32 bits.
        const uint32_t l_nLeft = static_cast<uint32_t>((l_nStopAfter - l_nElapsed) & 0xffffffffu);
        int l_nTileAnswer = kSearchFailed;
        if (l_pTile != nullptr) {
            l_nTileAnswer = l_pTile->PlotTilePath(this, &r_request, l_fCurrentX, l_fCurrentY, l_fStartX - l_fCornerX,
                                                  l_fStartY - l_fCornerY, l_nLeft);
            // An answer of 0 is handled as a failure, like a tile without a record, and leads to a
            // blocked passage.
            if (l_nTileAnswer == 0) {
                l_nTileAnswer = kSearchFailed;
            }
        }

        if (l_nTileAnswer == kSearchGoingOn) {
            // The tile search spent what was left of the budget; it goes on at the next call.
            break;
        }
        if (l_nTileAnswer == kSearchFound) {
            l_bTileFinished = true;
            const size_t l_nRaw = r_request.m_aRawPath.size();
            if (l_nRaw >= 2) {
                l_fCurrentX = r_request.m_aRawPath[l_nRaw - 2] - l_fCornerX;
                l_fCurrentY = r_request.m_aRawPath[l_nRaw - 1] - l_fCornerY;
            }
            // That was the goal's tile. Assigning fresh vectors empties the lists and ends the
            // loop, since the route count becomes 0.
            if (r_request.GetTileRouteCount() <= 1) {
                r_request.m_aTileRoute = std::vector<int32_t>();
                r_request.m_aTilePassages = std::vector<float>();
            } else {
                const int32_t l_nNextColumn = r_request.m_aTileRoute[2];
                const int32_t l_nNextRow = r_request.m_aTileRoute[3];
                // Moves the point into the next tile's coordinates. Leaving column 3 for column 4
                // at x = 10 becomes x = 0 there, and going back to column 2 becomes x = 10; y
                // stays as it is while the row is the same. The crossed coordinate is set exactly,
                // so that FindExitAt is later asked about a point on the border.
                if (l_nNextColumn != l_nColumn) {
                    l_fCurrentX = l_nNextColumn > l_nColumn ? 0.0f : qdsarea_tileroute::kTileSize;
                }
                if (l_nNextRow != l_nRow) {
                    l_fCurrentY = l_nNextRow > l_nRow ? 0.0f : qdsarea_tileroute::kTileSize;
                }
                // Drops one tile and the passage point that led out of it. Both lists must move
                // together: the first passage point has to stay the exit from the first tile of
                // the route.
                r_request.m_aTileRoute.erase(r_request.m_aTileRoute.begin(), r_request.m_aTileRoute.begin() + 2);
                const size_t l_nPassageDrop = std::min<size_t>(2, r_request.m_aTilePassages.size());
                std::vector<float>& r_passages = r_request.m_aTilePassages;
                r_passages.erase(r_passages.begin(), r_passages.begin() + static_cast<ptrdiff_t>(l_nPassageDrop));
            }
        } else {
            l_bTileFinished = true;
            // Names the failed passage by its exits: the one at the point where the walk entered
            // and the one at the tile's passage point. The last tile has no passage point, so its
            // leaving exit stays kRouteGoal.
            int32_t l_nEntry = kRouteGoal;
            int32_t l_nLeaving = kRouteGoal;
            if (l_pTile != nullptr) {
                l_nEntry = l_pTile->FindExitAt(l_fCurrentX, l_fCurrentY);
                if (r_request.GetTileRouteCount() > 1 && r_request.m_aTilePassages.size() >= 2) {
                    l_nLeaving = l_pTile->FindExitAt(r_request.m_aTilePassages[0], r_request.m_aTilePassages[1]);
                }
            }
            // A passage blocked before that fails again means the planner chose it through a
            // point it cannot tell from the blocked one: replanning would go round for ever.
            bool l_bKnown = false;
            const std::vector<int32_t>& r_tiles = r_request.m_aBlockedTiles;
            const std::vector<int32_t>& r_exits = r_request.m_aBlockedExits;
            // Passage i takes the elements 2i and 2i + 1 of both lists: column and row in one,
            // entry and leaving exit in the other. Passage 3 is thus at 6 and 7. All four numbers
            // must agree.
            for (int32_t i = 0; i < r_request.GetBlockedPassageCount(); ++i) {
                const size_t l_n = 2 * static_cast<size_t>(i);
                l_bKnown = l_bKnown || (r_tiles[l_n] == l_nColumn && r_tiles[l_n + 1] == l_nRow &&
                                        r_exits[l_n] == l_nEntry && r_exits[l_n + 1] == l_nLeaving);
            }
            if (l_bKnown || r_request.GetBlockedPassageCount() >= qdsarea_tileroute::kMaxBlockedPassages) {
                r_request.ResetTileRoute();
                return kSearchFailed;
            }
            AddBlockedPassage(l_nColumn, l_nRow, l_nEntry, l_nLeaving);
            // The exits are scored against this point. A call that resumed a route has not set it
            // yet, as that is otherwise done only when the first route is planned.
            m_fRouteGoalX = l_fGoalX;
            m_fRouteGoalY = l_fGoalY;
            // The new route begins at the start tile again, not at the tile that failed, so the
            // walk made so far has to go.
            r_request.ResetWalk();
            // Cancels the step PlanTileRoute makes first. If this call found its route with bound
            // 9, the new search starts at 9 again instead of repeating the shorter bounds. In a
            // resumed call it starts two below the tile distance, which costs one short extra
            // pass.
            l_nBound -= 2;
            r_request.m_aTileRoute.clear();
            r_request.m_aTilePassages.clear();
            r_request.m_aTileRoute.reserve(2 * qdsarea_tileroute::kRouteCapacity);
            if (!PlanTileRoute(l_nBound, l_nStartColumn, l_nStartRow, l_nStartRegion)) {
                r_request.ResetTileRoute();
                return kSearchFailed;
            }
            // The stored point is in the coordinates of the abandoned tile, while the front of the
            // route is now the start tile.
            l_bHaveCurrent = false;
        }
        l_nElapsed = qdsarea_search::Elapsed(l_nStart, qdsarea_search::NowMicroseconds());
    }

    if (r_request.GetTileRouteCount() > 0) {
        // Planning reserved room for 1024 tiles. An unfinished request asks to keep only what its
        // remaining route needs between calls.
        r_request.m_aTileRoute.shrink_to_fit();
        r_request.m_aTilePassages.shrink_to_fit();
    } else {
        l_nResult = kSearchFound;
    }
    // Smooths in the one call that completed the last tile. A call that finds the route already
    // done answers kSearchFound without smoothing the path a second time.
    if (l_bTileFinished && l_nResult == kSearchFound) {
        SmoothPath();
    }
    return l_nResult;
}

// Repeats the depth-first search with a growing bound until a route is found or the detour limit
// is reached. r_nBound comes in two below the first bound to try and goes out as the last one
// tried. On success the request holds the tiles and their passage points. The work tables exist
// only while this runs.
int CQDSArea::PlanTileRoute(int32_t& r_nBound, int32_t a_nColumn, int32_t a_nRow, int32_t a_nRegion)
{
    const int32_t l_nManhattan = std::abs(m_nRouteGoalColumn - a_nColumn) + std::abs(m_nRouteGoalRow - a_nRow);
    m_aRouteRegions.assign(static_cast<size_t>(kMaxTiles * kMaxTiles), 0);
    // Cleared once per plan, not once per bound. A later pass reaches the start with two more
    // steps than its mark records, say 9 against 7, so old marks do not stop it.
    m_aRouteVisited.assign(static_cast<size_t>(kMaxTiles * kMaxTiles * qdsarea_tileroute::kRegions), 0);
    m_aRouteSuccessors.assign(
        static_cast<size_t>(l_nManhattan + qdsarea_tileroute::kDepthSlack) * qdsarea_tileroute::kMaxExits,
        CTileRouteSuccessor());
    // One entry per exit number, with kRouteGoal as the last index.
    m_aRouteExitMask.assign(static_cast<size_t>(kRouteGoal + 1), 0);

    int l_nFound = 0;
    do {
        // A step across one tile border changes the tile distance by one, so a detour that leaves
        // the direct way and returns costs two steps.
        r_nBound += 2;
        l_nFound = SearchTileRoute(0, r_nBound, a_nColumn, a_nRow, a_nRegion);
    } while (!l_nFound && r_nBound < l_nManhattan + qdsarea_tileroute::kBoundReach);

    if (l_nFound && m_pCurrentRequest != nullptr) {
        // One passage point for every tile but the last.
        const size_t l_nPassages = 2 * static_cast<size_t>(m_pCurrentRequest->GetTileRouteCount() - 1);
        m_pCurrentRequest->m_aTilePassages.resize(l_nPassages);
    }
    // Assigning empty vectors gives the memory back, which clear() would not do.
    m_aRouteRegions = std::vector<int32_t>();
    m_aRouteVisited = std::vector<uint8_t>();
    m_aRouteSuccessors = std::vector<CTileRouteSuccessor>();
    m_aRouteExitMask = std::vector<uint8_t>();
    return l_nFound;
}

// Enters one tile and region at the given depth and tries its exits in order of score, with
// a_nBound steps left. On success the recursion unwinds at once, leaving m_aTileRoute and
// m_aTilePassages as the route; on failure their contents are leftovers.
int CQDSArea::SearchTileRoute(int32_t a_nDepth, int32_t a_nBound, int32_t a_nColumn, int32_t a_nRow,
                              int32_t a_nRegion)
{
    CQDSPathfindInfo* l_pRequest = m_pCurrentRequest;
    if (l_pRequest == nullptr || a_nDepth < 0 || a_nDepth >= qdsarea_tileroute::kRouteCapacity ||
        static_cast<size_t>(a_nDepth) >= m_aRouteRegions.size()) {
        return 0;
    }
    const size_t l_nTiles = 2 * static_cast<size_t>(a_nDepth + 1);
    // Resizing to this depth also cuts off the tiles of a deeper branch that failed, so the list's
    // length is the depth of the current node plus one.
    l_pRequest->m_aTileRoute.resize(l_nTiles);
    l_pRequest->m_aTileRoute[l_nTiles - 2] = a_nColumn;
    l_pRequest->m_aTileRoute[l_nTiles - 1] = a_nRow;
    m_aRouteRegions[static_cast<size_t>(a_nDepth)] = a_nRegion;

    // At depth 0 the goal counts only with a bound of 2 or less. If start and goal share a tile
    // and region but the way inside is blocked, bounds 0 and 2 fail; from 4 on the search may
    // leave the tile and come back through another exit.
    if ((a_nDepth > 0 || a_nBound <= 2) && a_nColumn == m_nRouteGoalColumn && a_nRow == m_nRouteGoalRow &&
        a_nRegion == m_nRouteGoalRegion) {
        // Returns before a mark is set, so a later arrival through a different exit is still
        // tested.
        return IsPassageBlocked(a_nDepth, a_nColumn, a_nRow) ? 0 : 1;
    }
    if (a_nBound <= 0) {
        return 0;
    }
    // Too few steps are left to cover the tile distance to the goal.
    if (a_nBound < std::abs(m_nRouteGoalColumn - a_nColumn) + std::abs(m_nRouteGoalRow - a_nRow)) {
        return 0;
    }
    if (a_nColumn < 0 || a_nColumn >= kMaxTiles || a_nRow < 0 || a_nRow >= kMaxTiles || a_nRegion < 0 ||
        a_nRegion >= qdsarea_tileroute::kRegions) {
        return 0;
    }
    const int32_t l_nMark = (a_nColumn * kMaxTiles + a_nRow) * qdsarea_tileroute::kRegions + a_nRegion;
    uint8_t& r_nMark = m_aRouteVisited[static_cast<size_t>(l_nMark)];
    // An earlier visit with at least as many steps left found nothing, or is still open further up
    // the recursion; the latter is what stops the route from running in circles.
    if (r_nMark >= a_nBound) {
        return 0;
    }
    // The marks are bytes. A larger bound is stored as 255, so such a node may be expanded again
    // but is not wrongly turned away.
    r_nMark = static_cast<uint8_t>(std::min(a_nBound, 255));

    const int32_t l_nCount = TileRouteSuccessors(a_nDepth, a_nColumn, a_nRow, a_nRegion);
    const size_t l_nFirst = static_cast<size_t>(a_nDepth) * qdsarea_tileroute::kMaxExits;
    int l_nFound = 0;
    for (int32_t i = 0; i < l_nCount && !l_nFound; ++i) {
        // Every depth has its own row of records, so the remaining exits of this node survive the
        // recursion below.
        const CTileRouteSuccessor l_next = m_aRouteSuccessors[l_nFirst + static_cast<size_t>(i)];
        const size_t l_nPassage = 2 * static_cast<size_t>(a_nDepth);
        if (l_pRequest->m_aTilePassages.size() < l_nPassage + 2) {
            l_pRequest->m_aTilePassages.resize(l_nPassage + 2);
        }
        // Must be stored before the recursive call: the next depth works out its entry point from
        // it, both for its successors and for the blocked-passage test.
        l_pRequest->m_aTilePassages[l_nPassage] = l_next.m_fExitX;
        l_pRequest->m_aTilePassages[l_nPassage + 1] = l_next.m_fExitY;
        l_nFound = SearchTileRoute(a_nDepth + 1, a_nBound - 1, l_next.m_nColumn, l_next.m_nRow, l_next.m_nRegion);
    }
    return l_nFound;
}

// Fills this depth's row with the usable exits of the region and answers how many there are. An
// exit is left out when it is blocked for the way the route came in, or when the tile behind it
// has no record or no region at the matching point. The answer 0 makes the search turn back.
int32_t CQDSArea::TileRouteSuccessors(int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow, int32_t a_nRegion)
{
    CQDSPathfindInfo* l_pRequest = m_pCurrentRequest;
    CQDSTile* l_pTile = qdsarea_tileroute::RecordedTile(*this, a_nColumn, a_nRow);
    const size_t l_nFirst = static_cast<size_t>(a_nDepth) * qdsarea_tileroute::kMaxExits;
    if (l_pRequest == nullptr || l_pTile == nullptr || a_nDepth < 0 ||
        l_nFirst + qdsarea_tileroute::kMaxExits > m_aRouteSuccessors.size() ||
        m_aRouteExitMask.size() != static_cast<size_t>(kRouteGoal + 1)) {
        return 0;
    }
    const float l_fCornerX = static_cast<float>(a_nColumn) * qdsarea_tileroute::kTileSize;
    const float l_fCornerY = static_cast<float>(a_nRow) * qdsarea_tileroute::kTileSize;
    float l_fCentreX = 0.0f;
    float l_fCentreY = 0.0f;
    l_pTile->GetRegionPoint(a_nRegion, &l_fCentreX, &l_fCentreY);
    l_fCentreX += l_fCornerX;
    l_fCentreY += l_fCornerY;
    const float l_vCentre[2] = {l_fCentreX, l_fCentreY};
    const float l_vGoal[2] = {m_fRouteGoalX, m_fRouteGoalY};

    std::fill(m_aRouteExitMask.begin(), m_aRouteExitMask.end(), uint8_t{0});
    float l_fEntryX = 0.0f;
    float l_fEntryY = 0.0f;
    if (a_nDepth > 0) {
        const size_t l_nPrevious = 2 * static_cast<size_t>(a_nDepth - 1);
        const float l_fColumns = static_cast<float>(l_pRequest->m_aTileRoute[l_nPrevious] - a_nColumn);
        const float l_fRows = static_cast<float>(l_pRequest->m_aTileRoute[l_nPrevious + 1] - a_nRow);
        // The previous passage point, shifted into this tile's coordinates. Coming from column 4
        // into column 5 through x = 10 gives (4 - 5) * 10 + 10 = 0, the left border.
        l_fEntryX = l_fColumns * qdsarea_tileroute::kTileSize + l_pRequest->m_aTilePassages[l_nPrevious];
        l_fEntryY = l_fRows * qdsarea_tileroute::kTileSize + l_pRequest->m_aTilePassages[l_nPrevious + 1];
    }
    const auto l_fnMark = [this](int32_t a_nExit) {
        // Blocked exits are stored unchecked, so numbers outside the mask are ignored here.
        if (a_nExit >= 0 && a_nExit <= kRouteGoal) {
            m_aRouteExitMask[static_cast<size_t>(a_nExit)] = 1;
        }
    };
    for (int32_t i = 0; i < l_pRequest->GetBlockedPassageCount(); ++i) {
        const size_t l_n = 2 * static_cast<size_t>(i);
        if (l_pRequest->m_aBlockedTiles[l_n] != a_nColumn || l_pRequest->m_aBlockedTiles[l_n + 1] != a_nRow) {
            continue;
        }
        const int32_t l_nEntry = l_pRequest->m_aBlockedExits[l_n];
        const int32_t l_nLeaving = l_pRequest->m_aBlockedExits[l_n + 1];
        // The start tile is not entered through an exit, so its blocked leaving exits apply
        // whatever the recorded entry was. A blocked way to the goal is passed over here, since
        // marking it would close all of the tile's exits; IsPassageBlocked deals with it.
        if (a_nDepth == 0) {
            if (l_nLeaving != kRouteGoal) {
                l_fnMark(l_nLeaving);
            }
            continue;
        }
        float l_fExitX = 0.0f;
        float l_fExitY = 0.0f;
        int32_t l_nExitRegion = 0;
        if (l_nEntry != kRouteGoal && l_pTile->GetExit(l_nEntry, &l_fExitX, &l_fExitY, &l_nExitRegion) &&
            std::fabs(l_fExitX - l_fEntryX) <= qdsarea_tileroute::kSamePoint &&
            std::fabs(l_fExitY - l_fEntryY) <= qdsarea_tileroute::kSamePoint) {
            l_fnMark(l_nLeaving);
        }
    }
    // A passage from this entry to the goal inside the tile has failed before: the route does not
    // go on through the tile from here.
    if (m_aRouteExitMask[static_cast<size_t>(kRouteGoal)]) {
        return 0;
    }

    int32_t l_nCount = 0;
    const int32_t l_nExits = std::min(l_pTile->GetExitCount(), qdsarea_tileroute::kMaxExits);
    for (int32_t l_nExit = 0; l_nExit < l_nExits; ++l_nExit) {
        float l_fX = 0.0f;
        float l_fY = 0.0f;
        int32_t l_nRegion = -1;
        if (!l_pTile->GetExit(l_nExit, &l_fX, &l_fY, &l_nRegion) || l_nRegion != a_nRegion ||
            m_aRouteExitMask[static_cast<size_t>(l_nExit)]) {
            continue;
        }
        int32_t l_nNextColumn = a_nColumn;
        int32_t l_nNextRow = a_nRow;
        float l_fEntryNextX = l_fX;
        float l_fEntryNextY = l_fY;
        // An exit on a border leads into the neighbour, where the same point lies on the opposite
        // border: (10, 5) in column 3 is (0, 5) in column 4. The row is handled separately, so an
        // exit in a corner changes both.
        if (l_fX >= qdsarea_tileroute::kBorderHigh) {
            ++l_nNextColumn;
            l_fEntryNextX = 0.0f;
        } else if (l_fX < qdsarea_tileroute::kBorderLow) {
            --l_nNextColumn;
            l_fEntryNextX = qdsarea_tileroute::kTileSize;
        }
        if (l_fY >= qdsarea_tileroute::kBorderHigh) {
            ++l_nNextRow;
            l_fEntryNextY = 0.0f;
        } else if (l_fY < qdsarea_tileroute::kBorderLow) {
            --l_nNextRow;
            l_fEntryNextY = qdsarea_tileroute::kTileSize;
        }
        CQDSTile* l_pNext = qdsarea_tileroute::RecordedTile(*this, l_nNextColumn, l_nNextRow);
        if (l_pNext == nullptr) {
            continue;
        }
        const int32_t l_nNextRegion = l_pNext->GetExitRegion(l_fEntryNextX, l_fEntryNextY);
        if (l_nNextRegion < 0) {
            continue;
        }

        float l_fScore = 0.0f;
        const bool l_bHorizontal = l_fY >= qdsarea_tileroute::kBorderHigh || l_fY < qdsarea_tileroute::kBorderLow;
        const bool l_bVertical = l_fX >= qdsarea_tileroute::kBorderHigh || l_fX < qdsarea_tileroute::kBorderLow;
        if (l_bHorizontal || l_bVertical) {
            float l_vEnd1[2] = {l_fX + l_fCornerX, l_fY + l_fCornerY};
            float l_vEnd2[2] = {l_vEnd1[0], l_vEnd1[1]};
            // The opening is taken to reach equally far to both sides of the exit point, up to
            // just short of the nearer corner. An exit at (3, 10) has a half-width of min(3, 7) -
            // 0.0001, so it spans x from 0.0001 to 5.9999.
            if (l_bHorizontal) {
                const float l_fHalf = std::fmin(l_fX, qdsarea_tileroute::kTileSize - l_fX) - 0.0001f;
                l_vEnd1[0] -= l_fHalf;
                l_vEnd2[0] += l_fHalf;
            } else {
                const float l_fHalf = std::fmin(l_fY, qdsarea_tileroute::kTileSize - l_fY) - 0.0001f;
                l_vEnd1[1] -= l_fHalf;
                l_vEnd2[1] += l_fHalf;
            }
            float l_vMeet[2] = {0.0f, 0.0f};
            if (IntersectSegments(l_vCentre, l_vGoal, l_vEnd1, l_vEnd2, l_vMeet)) {
                l_fScore = 1.0f;
            } else {
                const float l_fGX = l_vGoal[0] - l_vCentre[0];
                const float l_fGY = l_vGoal[1] - l_vCentre[1];
                l_fScore = std::fmax(
                    qdsarea_tileroute::Cosine(l_fGX, l_fGY, l_vEnd1[0] - l_vCentre[0], l_vEnd1[1] - l_vCentre[1]),
                    qdsarea_tileroute::Cosine(l_fGX, l_fGY, l_vEnd2[0] - l_vCentre[0], l_vEnd2[1] - l_vCentre[1]));
            }
        }

        CTileRouteSuccessor l_record;
        l_record.m_nColumn = l_nNextColumn;
        l_record.m_nRow = l_nNextRow;
        l_record.m_nRegion = l_nNextRegion;
        l_record.m_fExitX = l_fX;
        l_record.m_fExitY = l_fY;
        l_record.m_fScore = l_fScore;
        // Descending scores; a record goes behind those of an equal score.
        int32_t l_nAt = l_nCount;
        // Insertion sort within this depth's row. Exits scoring 0.5, 1.0 and 0.5 end up in the
        // order second, first, third.
        while (l_nAt > 0 && m_aRouteSuccessors[l_nFirst + static_cast<size_t>(l_nAt - 1)].m_fScore < l_fScore) {
            m_aRouteSuccessors[l_nFirst + static_cast<size_t>(l_nAt)] =
                m_aRouteSuccessors[l_nFirst + static_cast<size_t>(l_nAt - 1)];
            --l_nAt;
        }
        m_aRouteSuccessors[l_nFirst + static_cast<size_t>(l_nAt)] = l_record;
        ++l_nCount;
    }
    return l_nCount;
}

// Tells whether the way from the route's entry to the goal inside this last tile has failed
// before. Only passages recorded with kRouteGoal as the leaving exit count; the others are handled
// in TileRouteSuccessors. Without a request, a tile record or a passage point the answer is 0, not
// blocked.
int CQDSArea::IsPassageBlocked(int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow)
{
    CQDSPathfindInfo* l_pRequest = m_pCurrentRequest;
    if (l_pRequest == nullptr) {
        return 0;
    }
    // A route of a single tile has no entry exit, and kRouteGoal takes its place in the
    // comparison.
    int32_t l_nEntry = kRouteGoal;
    if (a_nDepth > 0) {
        CQDSTile* l_pTile = qdsarea_tileroute::RecordedTile(*this, a_nColumn, a_nRow);
        const size_t l_nPrevious = 2 * static_cast<size_t>(a_nDepth - 1);
        if (l_pTile == nullptr || l_nPrevious + 1 >= l_pRequest->m_aTilePassages.size()) {
            return 0;
        }
        const float l_fX = static_cast<float>(l_pRequest->m_aTileRoute[l_nPrevious] - a_nColumn) *
                               qdsarea_tileroute::kTileSize +
                           l_pRequest->m_aTilePassages[l_nPrevious];
        const float l_fY = static_cast<float>(l_pRequest->m_aTileRoute[l_nPrevious + 1] - a_nRow) *
                               qdsarea_tileroute::kTileSize +
                           l_pRequest->m_aTilePassages[l_nPrevious + 1];
        // Compares exit numbers here, whereas TileRouteSuccessors compares exit points.
        l_nEntry = l_pTile->FindExitAt(l_fX, l_fY);
    }
    for (int32_t i = 0; i < l_pRequest->GetBlockedPassageCount(); ++i) {
        const size_t l_n = 2 * static_cast<size_t>(i);
        if (l_pRequest->m_aBlockedTiles[l_n] == a_nColumn && l_pRequest->m_aBlockedTiles[l_n + 1] == a_nRow &&
            l_pRequest->m_aBlockedExits[l_n] == l_nEntry && l_pRequest->m_aBlockedExits[l_n + 1] == kRouteGoal) {
            return 1;
        }
    }
    return 0;
}

// Appends two numbers to each of the two parallel lists, which must grow together because readers
// index both with the same position. It does not look for duplicates; PlotTileRoutePath has done
// so before the call. Without a request nothing is stored, and the answer is 1 all the same.
int CQDSArea::AddBlockedPassage(int32_t a_nColumn, int32_t a_nRow, int32_t a_nEntryExit, int32_t a_nLeavingExit)
{
    if (m_pCurrentRequest == nullptr) {
        return 1;
    }
    m_pCurrentRequest->m_aBlockedTiles.push_back(a_nColumn);
    m_pCurrentRequest->m_aBlockedTiles.push_back(a_nRow);
    m_pCurrentRequest->m_aBlockedExits.push_back(a_nEntryExit);
    m_pCurrentRequest->m_aBlockedExits.push_back(a_nLeavingExit);
    return 1;
}
