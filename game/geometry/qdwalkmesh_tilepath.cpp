// The tile path search: a path over one tile's walk mesh, from where a creature stands to the goal
// in this tile or to the side through which its route leaves the tile.
//
//   nodes       level-2 faces (each walkable face split in four, twice); a node stands at a point
//               of its face: the start, the centroid of a face entered, or the goal
//   steps       through the midpoint of an edge of the node's face or of one of its coarser
//               ancestors into the face beyond; coarser steps first, so that far parts of a path
//               are planned in large strides
//   search      iterative deepening on the cost bound (start estimate + 10, then + 5 up to 40)
//               with a 128-bucket, two-way table of the bound still left at each face, which
//               stops a face from being expanded again with less left
//   time        node visits and successor lists are counted against the caller's microsecond
//               budget; a search that runs out keeps its table, bound and the successor lists of
//               the nodes on its path in the path-finding state, and the next call goes on from
//               the very successor where it stopped
//
// Coordinates are in the mesh frame relative to the tile's corner (0 to 10) unless said otherwise;
// the walk and swept tests of the mesh and the area's corridor test see the same steps the
// creature would walk.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "gamegeometry/qdarea.h"
#include "gamegeometry/qdareatile.h"
#include "gamegeometry/qdwalkmesh.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"

namespace tilepath {

// The first bound is the start's estimate plus this margin. Each failed pass raises it by
// kBoundStep for as long as it stays at or under kLastBound: an estimate of 7 gives passes at 17,
// 22, 27, 32 and 37, and the next, 42, is not run.
constexpr float kFirstBoundMargin = 10.0f;
constexpr float kBoundStep = 5.0f;
constexpr float kLastBound = 40.0f;
// Floor of a call's budget, so that a call whose time went into loading the mesh still makes
// headway. Opening a node costs 12 + 300 = 312; a second one brings the count to 624, past 500,
// and the search stops before trying its successors.
constexpr int64_t kLeastBudget = 500;
// Fixed charges against a budget in microseconds. The clock is not read while the search runs, so
// a change in the work done per node or per list calls for new figures here.
constexpr int64_t kNodeCost = 12;
constexpr int64_t kSuccessorCost = 300;
constexpr float kGoalPointBox = 0.0001f;
// Taken off what is remembered for a face, so that a node met again at the very same cost still
// passes the table. A resumed search depends on this, since it walks back through faces that it
// entered in the table itself.
constexpr float kRemainingMargin = 0.0001f;
// Beyond this squared distance from the reference point a node is planned coarsely.
constexpr float kFineDistanceSquared = 100.0f;

uint64_t NowMicroseconds()
{
    // Without the base or its timers a local timer is read instead, so the search does not depend
    // on the base being set up.
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

float Distance(float a_fX1, float a_fY1, float a_fX2, float a_fY2)
{
    const float l_fDx = a_fX2 - a_fX1;
    const float l_fDy = a_fY2 - a_fY1;
    return std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy);
}

// The ancestor of a level-2 face at a level.
int32_t AncestorAt(int32_t a_nFace, int32_t a_nLevel) { return a_nFace >> (2 * (2 - a_nLevel)); }

// One node of the search on its way through its successors.
struct Frame {
    // Length of the way from the start to this node.
    float cost;
    CQDTileSuccessorList list;
    // The successor being tried. It moves on only once that successor has failed, so a saved frame
    // points at the one to take up again.
    int32_t position;
    int32_t length;
};

}  // namespace tilepath


void CQDWalkMesh::GetGoalBox(float& r_fMinX, float& r_fMaxX, float& r_fMinY, float& r_fMaxY) const
{
    r_fMinX = m_fGoalMinX;
    r_fMaxX = m_fGoalMaxX;
    r_fMinY = m_fGoalMinY;
    r_fMaxY = m_fGoalMaxY;
}

void CQDWalkMesh::SetGoalBox(float a_fMinX, float a_fMaxX, float a_fMinY, float a_fMaxY)
{
    m_fGoalMinX = a_fMinX;
    m_fGoalMaxX = a_fMaxX;
    m_fGoalMinY = a_fMinY;
    m_fGoalMaxY = a_fMaxY;
}

// Clamps the point into the box and measures to the clamped point: 0 inside, and never more than
// the real way that is left. With a box from x 3 to 7 at y 10, the point (0, 6) clamps to (3, 10)
// and gives 5. Needs each minimum at or below its maximum.
float CQDWalkMesh::DistanceToGoalBox(float a_fX, float a_fY) const
{
    const float l_fX = a_fX < m_fGoalMinX ? m_fGoalMinX : (a_fX > m_fGoalMaxX ? m_fGoalMaxX : a_fX);
    const float l_fY = a_fY < m_fGoalMinY ? m_fGoalMinY : (a_fY > m_fGoalMaxY ? m_fGoalMaxY : a_fY);
    return tilepath::Distance(a_fX, a_fY, l_fX, l_fY);
}

// The limits count as inside, which the box corners offered by GetSuccessors rely on.
bool CQDWalkMesh::InGoalBox(float a_fX, float a_fY) const
{
    return a_fX >= m_fGoalMinX && a_fX <= m_fGoalMaxX && a_fY >= m_fGoalMinY && a_fY <= m_fGoalMaxY;
}

// Leaves the cost table alone: with the kept flag at 0, PlotTilePath discards that table itself
// before it starts afresh.
void CQDWalkMesh::DropSearch(CQDSPathfindInfo* a_pState)
{
    a_pState->FreeSearchTable();
    a_pState->m_bTileSearchSaved = 0;
    a_pState->m_bTileSearchKept = 0;
}

// Answers kSearchFound with the path appended to m_aRawPath, kSearchInterrupted when it should be
// called again, or kSearchFailed. A call that resumes must bring the same start and reference
// point, because the saved successor lists were worked out from them.
int CQDWalkMesh::PlotTilePath(const CQDAreaTile& a_tile, CQDArea* a_pArea, CQDSPathfindInfo* a_pState, float a_fStartX,
                              float a_fStartY, float a_fReferenceX, float a_fReferenceY, uint32_t a_nTimeBudget,
                              int a_bCoarse)
{
    if (a_pState == nullptr) {
        return kSearchFailed;
    }
    // Read before the mesh is loaded and subdivided, so that this work is charged to the caller's
    // budget too.
    const uint64_t l_nStarted = tilepath::NowMicroseconds();
    LoadWalkMesh();
    BuildSubdivisions();

    // With no further tile on the route the goal is a point in this tile, and a tiny box around it
    // lets the rest of the search treat points and side stretches alike.
    if (a_pState->GetTileRouteCount() <= 1) {
        m_fGoalX = a_pState->m_vGoal[0];
        m_fGoalY = a_pState->m_vGoal[1];
        const float l_fHalf = tilepath::kGoalPointBox;
        SetGoalBox(m_fGoalX - l_fHalf, m_fGoalX + l_fHalf, m_fGoalY - l_fHalf, m_fGoalY + l_fHalf);
        m_nGoalFace = FindFace(0, 2, m_fGoalX, m_fGoalY, -1);
    } else if (!ChooseTileExitPoint(a_tile, a_pArea, a_pState, a_fStartX, a_fStartY)) {
        DropSearch(a_pState);
        return kSearchFailed;
    }

    const int32_t l_nStartFace = FindFace(0, 2, a_fStartX, a_fStartY, -1);
    if (l_nStartFace < 0) {
        DropSearch(a_pState);
        return kSearchFailed;
    }

    const float l_fEstimate = DistanceToGoalBox(a_fStartX, a_fStartY);
    // Each point takes two floats. A node at depth d owns points 2d (itself) and 2d + 1 (the
    // midpoint it leaves through), so a capacity of 100 points serves depths 0 to 49.
    const int32_t l_nCapacity = GetPathCapacity();
    m_aPathPoints.assign(2 * static_cast<size_t>(l_nCapacity), 0.0f);
    m_aFaceStack.assign(static_cast<size_t>(l_nCapacity), -1);
    m_nPathLength = 0;
    m_nDeepestNode = 0;
    m_fSmallestExceeded = FLT_MAX;

    float l_fBound;
    // The table moves into the mesh for the length of the call and back into the state if the
    // search is to go on; just one of them owns it at a time.
    if (a_pState->m_bTileSearchKept && a_pState->m_pTileCostTable != nullptr) {
        m_pCostTable = std::move(a_pState->m_pTileCostTable);
        l_fBound = a_pState->m_fTileSearchBound;
    } else {
        // A fresh search owes nothing to whatever an abandoned one left behind.
        a_pState->m_pTileCostTable.reset();
        DropSearch(a_pState);
        m_pCostTable = std::make_unique<CQDTileCostTable>();
        l_fBound = l_fEstimate + tilepath::kFirstBoundMargin;
    }

    const uint64_t l_nNow = tilepath::NowMicroseconds();
    // A clock that seems to run backwards counts as no time spent, and the cap keeps a huge
    // difference within the signed range.
    const int64_t l_nSpent =
        l_nNow > l_nStarted ? static_cast<int64_t>(std::min<uint64_t>(l_nNow - l_nStarted, INT32_MAX)) : 0;
    m_nNodeBudget = std::max<int64_t>(static_cast<int64_t>(a_nTimeBudget) - l_nSpent, tilepath::kLeastBudget);
    m_nNodeCounter = 0;

    int l_nAnswer = kSearchFailed;
    float l_fPassBound = l_fBound;
    do {
        // Remembers the bound of the pass about to run, since l_fBound is raised before the answer
        // is looked at.
        l_fPassBound = l_fBound;
        m_fBound = l_fBound;
        l_nAnswer = SearchNode(a_tile, a_pArea, a_pState, 0, 0.0f, l_nStartFace, a_fStartX, a_fStartY, a_fReferenceX,
                               a_fReferenceY, a_bCoarse);
        l_fBound += tilepath::kBoundStep;
        if (l_nAnswer == kSearchInterrupted) {
            a_pState->m_bTileSearchSaved = 1;
        } else {
            // A finished pass must leave no saved lists, or the next pass would follow them
            // instead of starting from the first successor. The cost table stays: the higher bound
            // leaves more at each face, so faces reached as cheaply as before open again.
            a_pState->FreeSearchTable();
            a_pState->m_bTileSearchSaved = 0;
        }
    } while (l_nAnswer == kSearchFailed && m_nNodeCounter <= m_nNodeBudget && l_fBound <= tilepath::kLastBound);

    int l_nResult = l_nAnswer;
    // A failure with the bound still in range means that the loop ended for lack of budget. The
    // caller is told it was interrupted, so that it calls again.
    if (l_nAnswer == kSearchInterrupted || (l_nAnswer == kSearchFailed && l_fBound <= tilepath::kLastBound)) {
        // An interrupted pass resumes under its own bound; a pass that ended without a path is
        // not run again: the next call starts the next one.
        a_pState->m_bTileSearchKept = 1;
        // If the pass at 22 was interrupted, 22 is kept; if it ended without a path, 27 is kept.
        a_pState->m_fTileSearchBound = l_nAnswer == kSearchInterrupted ? l_fPassBound : l_fBound;
        a_pState->m_pTileCostTable = std::move(m_pCostTable);
        l_nResult = kSearchInterrupted;
    } else {
        a_pState->m_bTileSearchKept = 0;
        a_pState->m_pTileCostTable.reset();
        m_pCostTable.reset();
        if (l_nAnswer == kSearchFound) {
            const float l_fCornerX = a_tile.GetCornerX();
            const float l_fCornerY = a_tile.GetCornerY();
            // m_nPathLength is the index of the last point, not a count, hence the inclusive end.
            // A direct step to the goal has equal midpoint and target, so the goal then stands
            // twice in the raw path.
            for (int32_t l_n = 0; l_n <= m_nPathLength; ++l_n) {
                a_pState->m_aRawPath.push_back(m_aPathPoints[2 * static_cast<size_t>(l_n)] + l_fCornerX);
                a_pState->m_aRawPath.push_back(m_aPathPoints[2 * static_cast<size_t>(l_n) + 1] + l_fCornerY);
            }
        }
    }
    // Assigning empty vectors gives the buffers back; clear() would hold on to their memory
    // between calls.
    m_aPathPoints = std::vector<float>();
    m_aFaceStack = std::vector<int32_t>();
    return l_nResult;
}

// Decides whether a node is worth expanding. 0 means yes, and its face is then in the cost table;
// kSearchFound means the goal is reached, kSearchFailed that the node is cut off. The callers tell
// these apart by value, so neither constant may be 0.
int CQDWalkMesh::EnterSearchNode(CQDSPathfindInfo* a_pState, int32_t a_nDepth, float a_fCost, int32_t a_nFace,
                                 float a_fX, float a_fY)
{
    m_nNodeCounter += tilepath::kNodeCost;
    // Two path points a depth: a branch deeper than the buffers allow is cut off.
    const int64_t l_nPoint = 2 * static_cast<int64_t>(a_nDepth);
    // Checks room for the midpoint as well as the node, so SearchNode can write point 2d + 1
    // without a test of its own.
    if (l_nPoint + 1 >= static_cast<int64_t>(GetPathCapacity())) {
        return kSearchFailed;
    }
    m_nDeepestNode = std::max(m_nDeepestNode, a_nDepth);
    m_aPathPoints[2 * static_cast<size_t>(l_nPoint)] = a_fX;
    m_aPathPoints[2 * static_cast<size_t>(l_nPoint) + 1] = a_fY;
    m_nPathLength = static_cast<int32_t>(l_nPoint);

    // The box of a point goal is 0.0002 wide, which passes with room for rounding. The stretch on
    // a tile side is at least 0.18 long and does not, so the goal range is not applied to it.
    const bool l_bGoalIsAPoint = m_fGoalMaxX - m_fGoalMinX <= 0.0003f && m_fGoalMaxY - m_fGoalMinY <= 0.0003f;
    // The start itself does not count as being in range; it ends the search at once only if it
    // lies in the goal box.
    if (a_pState->m_fGoalRange > 0.01f && a_nDepth > 0 && l_bGoalIsAPoint &&
        tilepath::Distance(a_fX, a_fY, m_fGoalX, m_fGoalY) < a_pState->m_fGoalRange) {
        return kSearchFound;
    }
    // Tested before the bound, so a goal that has been reached is accepted even when its cost
    // exceeds the bound.
    if (InGoalBox(a_fX, a_fY)) {
        return kSearchFound;
    }

    // The least total length of a path through this node. With a bound of 17, a cost of 9 and 8
    // still to go, the node is cut.
    const float l_fTotal = a_fCost + DistanceToGoalBox(a_fX, a_fY);
    if (l_fTotal >= m_fBound) {
        m_fSmallestExceeded = std::min(m_fSmallestExceeded, l_fTotal);
        return kSearchFailed;
    }

    const int32_t l_nBucket = CQDTileCostTable::BucketOf(a_nFace);
    int32_t* l_pKeys = m_pCostTable->m_aKeys[l_nBucket];
    float* l_pValues = m_pCostTable->m_aValues[l_nBucket];
    float l_fRemembered = 0.0f;
    if (l_pKeys[0] == a_nFace) {
        l_fRemembered = l_pValues[0];
    } else if (l_pKeys[1] == a_nFace) {
        l_fRemembered = l_pValues[1];
    }
    // With a bound of 17 and a cost of 6, 11 is left; if the face was opened before with 12 left,
    // nothing new can come of it. A face that is not in the bucket counts as 0 and passes.
    if (l_fRemembered >= m_fBound - a_fCost) {
        return kSearchFailed;
    }
    m_aFaceStack[static_cast<size_t>(a_nDepth)] = a_nFace;
    const float l_fRemaining = m_fBound - a_fCost - tilepath::kRemainingMargin;
    // The first way keeps the entry with the most left and the second takes the others, newest
    // over older. An entry pushed out costs repeated work but no path.
    const int l_nWay = l_fRemaining >= l_pValues[0] ? 0 : 1;
    l_pKeys[l_nWay] = a_nFace;
    l_pValues[l_nWay] = l_fRemaining;
    return 0;
}

// Each frame holds a node's successor list and its place in it. A node that passes EnterSearchNode
// gets a frame on top; an exhausted list pops its frame and moves the parent to its next
// successor. A path found pops all frames and leaves the points in m_aPathPoints.
int CQDWalkMesh::SearchNode(const CQDAreaTile& a_tile, CQDArea* a_pArea, CQDSPathfindInfo* a_pState, int32_t a_nDepth,
                            float a_fCost, int32_t a_nFace, float a_fX, float a_fY, float a_fReferenceX,
                            float a_fReferenceY, int a_bCoarse)
{
    // Depth-first with an explicit stack: a walk mesh of many tiny faces may lead far deeper than
    // the thread's stack would allow.
    std::vector<tilepath::Frame> l_frames;
    int l_nAnswer = EnterSearchNode(a_pState, a_nDepth, a_fCost, a_nFace, a_fX, a_fY);
    if (l_nAnswer != 0) {
        return l_nAnswer;
    }
    // These carry the node just entered from the inner loop to the top of the outer one, where it
    // gets its frame.
    float l_fX = a_fX;
    float l_fY = a_fY;
    float l_fCost = a_fCost;
    int32_t l_nFace = a_nFace;
    for (;;) {
        // Expand the node just entered at depth a_nDepth + l_frames.size().
        const int32_t l_nDepth = a_nDepth + static_cast<int32_t>(l_frames.size());
        tilepath::Frame l_frame;
        l_frame.cost = l_fCost;
        l_frame.position = 0;
        // On the way back down, a depth inside the saved stack takes its old list and position;
        // the first depth beyond it works out a new list.
        if (l_nDepth < a_pState->GetSearchTableCount() && a_pState->m_bTileSearchSaved) {
            a_pState->GetSearchEntry(l_nDepth, l_frame.position, l_frame.length, l_frame.list);
            // The position is checked against this length alone before the list is indexed, so the
            // length must not exceed the list.
            l_frame.length = std::min(l_frame.length, static_cast<int32_t>(l_frame.list.size()));
            // Walking back down the saved path is not charged: were it, a path deeper than a
            // call's budget would be walked down and saved again on every call, forever.
            m_nNodeCounter -= tilepath::kNodeCost;
        } else {
            const float l_fDx = l_fX - a_fReferenceX;
            const float l_fDy = l_fY - a_fReferenceY;
            // Offsets of 8 and 7 give 113 and coarse planning, 6 and 7 give 85 and fine planning.
            // The choice is made for each node, so one path can mix both.
            const bool l_bFar = l_fDx * l_fDx + l_fDy * l_fDy > tilepath::kFineDistanceSquared;
            const int l_bNodeCoarse = (l_bFar || a_bCoarse) ? 1 : 0;
            l_frame.length = GetSuccessors(l_bNodeCoarse, a_tile, a_pArea, l_fX, l_fY, l_nFace, a_pState, l_frame.list);
        }
        l_frames.push_back(std::move(l_frame));
        // Stands for "try the successor at the current position" here; it does not advance that
        // position.
        l_nAnswer = kSearchFailed;

        // Run successors of the top node until one enters a new node to expand.
        bool l_bEntered = false;
        while (!l_bEntered) {
            tilepath::Frame& l_top = l_frames.back();
            const int32_t l_nTopDepth = a_nDepth + static_cast<int32_t>(l_frames.size()) - 1;
            if (l_nAnswer == kSearchFailed && l_top.position < l_top.length) {
                // Checked before a successor is entered, with the position still on it, so nothing
                // is skipped or tried twice after the break.
                if (m_nNodeCounter > m_nNodeBudget) {
                    // Out of time: every node on the path keeps its list and the successor it is
                    // on, so that the next call walks straight back down to here.
                    a_pState->AllocateSearchTable(l_nTopDepth + 1);
                    // The lists can be moved out because the frames are dropped on return.
                    for (size_t l_n = l_frames.size(); l_n-- > 0;) {
                        tilepath::Frame& l_saved = l_frames[l_n];
                        a_pState->SetSearchEntry(a_nDepth + static_cast<int32_t>(l_n), l_saved.position,
                                                 l_saved.length, std::move(l_saved.list));
                    }
                    return kSearchInterrupted;
                }
                const CQDTileSuccessor& l_next = l_top.list[static_cast<size_t>(l_top.position)];
                // The node at depth 3 writes its midpoint as point 7, floats 14 and 15; the node
                // entered next writes point 8.
                const size_t l_nMidpoint = 2 * static_cast<size_t>(l_nTopDepth) + 1;
                m_aPathPoints[2 * l_nMidpoint] = l_next.m_fMidX;
                m_aPathPoints[2 * l_nMidpoint + 1] = l_next.m_fMidY;
                m_nPathLength = static_cast<int32_t>(l_nMidpoint);
                l_fX = l_next.m_fTargetX;
                l_fY = l_next.m_fTargetY;
                l_fCost = l_top.cost + l_next.m_fCost;
                l_nFace = l_next.m_nFace;
                l_nAnswer = EnterSearchNode(a_pState, l_nTopDepth + 1, l_fCost, l_nFace, l_fX, l_fY);
                if (l_nAnswer == 0) {
                    l_bEntered = true;
                } else if (l_nAnswer == kSearchFailed) {
                    // Steps past a successor that was cut on entry. One that was expanded in vain
                    // is stepped past after its own frame is popped, so each failure moves the
                    // position once.
                    ++l_top.position;
                }
                continue;
            }
            // The list is done (or a path was found below): a saved stack no longer reaches
            // below this depth.
            if (l_nTopDepth < a_pState->GetSearchTableCount() && a_pState->m_bTileSearchSaved) {
                // Without this cut, a sibling entered next at this depth would be given the saved
                // list of the node just finished.
                a_pState->CutSearchTable(l_nTopDepth);
            }
            l_frames.pop_back();
            // The last frame popped was the start node's, so the answer is final: found, or
            // nothing under this bound.
            if (l_frames.empty()) {
                return l_nAnswer;
            }
            if (l_nAnswer == kSearchFailed) {
                ++l_frames.back().position;
            }
        }
    }
}

// Fills r_list and returns its length. A clear straight step to the goal, or to a near corner of
// its box, becomes the only successor; otherwise edges are gathered from the level-0 ancestor down
// to the face itself. Coarse planning stops at level 0 and leaves the steps through edges
// untested.
int32_t CQDWalkMesh::GetSuccessors(int a_bCoarse, const CQDAreaTile& a_tile, CQDArea* a_pArea, float a_fX, float a_fY,
                                   int32_t a_nFace, CQDSPathfindInfo* a_pState, CQDTileSuccessorList& r_list)
{
    // Charged in full even if the first straight test succeeds.
    m_nNodeCounter += tilepath::kSuccessorCost;
    r_list.clear();
    r_list.reserve(a_bCoarse ? 3 : 9);
    float l_fBottom = 0.0f;
    float l_fTop = 0.0f;
    // The walk test must come first: it sets the bottom and top heights that the object test
    // reads. Coarse planning leaves objects out.
    const auto l_stepFree = [&](float a_fX1, float a_fY1, float a_fX2, float a_fY2, int a_bExact) {
        return TestWalkStep(a_fX1, a_fY1, a_fX2, a_fY2, l_fBottom, l_fTop, a_pState, a_tile, a_bExact) &&
               (a_bCoarse || TestObjectStep(a_fX1, a_fY1, a_fX2, a_fY2, l_fBottom, l_fTop, a_pState, a_tile, a_pArea));
    };
    // Cost and face keep their defaults. The point lies in the goal box, and EnterSearchNode
    // answers for that before it uses either.
    const auto l_single = [&](float a_fX2, float a_fY2) {
        CQDTileSuccessor l_record;
        l_record.m_fMidX = l_record.m_fTargetX = a_fX2;
        l_record.m_fMidY = l_record.m_fTargetY = a_fY2;
        l_record.m_fEstimate = DistanceToGoalBox(a_fX2, a_fY2);
        r_list.push_back(l_record);
        return 1;
    };

    // Not held to the exact end, unlike the steps to corners, midpoints and centroids.
    if (l_stepFree(a_fX, a_fY, m_fGoalX, m_fGoalY, 0)) {
        return l_single(m_fGoalX, m_fGoalY);
    }
    if (m_nGoalFace >= 0) {
        const float l_aCorners[4][2] = {{m_fGoalMinX, m_fGoalMinY},
                                        {m_fGoalMinX, m_fGoalMaxY},
                                        {m_fGoalMaxX, m_fGoalMinY},
                                        {m_fGoalMaxX, m_fGoalMaxY}};
        // Picks the corners on the sides of the box facing the node. For a node left of the box
        // and level with it, only the two corners at the minimum x are tried; from inside the box,
        // none.
        const bool l_aBeyond[4] = {a_fX < m_fGoalMinX || a_fY < m_fGoalMinY, a_fX < m_fGoalMinX || a_fY > m_fGoalMaxY,
                                   a_fX > m_fGoalMaxX || a_fY < m_fGoalMinY, a_fX > m_fGoalMaxX || a_fY > m_fGoalMaxY};
        for (int l_n = 0; l_n < 4; ++l_n) {
            if (l_aBeyond[l_n] && l_stepFree(a_fX, a_fY, l_aCorners[l_n][0], l_aCorners[l_n][1], 1)) {
                return l_single(l_aCorners[l_n][0], l_aCorners[l_n][1]);
            }
        }
    }

    const int32_t l_nLastLevel = a_bCoarse ? 0 : 2;
    for (int32_t l_nLevel = 0; l_nLevel <= l_nLastLevel; ++l_nLevel) {
        // Faces are numbered so that the children of f are 4f to 4f + 3, the middle one being 4f +
        // 2. Level-2 face 27 has ancestors 6 and 1.
        const int32_t l_nAncestor = tilepath::AncestorAt(a_nFace, l_nLevel);
        int32_t* l_pFlags = m_aEdgeUsed[l_nLevel];
        if (l_nLevel == 0) {
            l_pFlags[0] = l_pFlags[1] = l_pFlags[2] = 0;
        } else if (l_nAncestor % 4 != 2) {
            // For a corner child, edge n answers to edge n of its parent, so an edge already
            // stepped through at the coarser level is not offered again.
            std::copy(m_aEdgeUsed[l_nLevel - 1], m_aEdgeUsed[l_nLevel - 1] + 3, l_pFlags);
        } else {
            // A middle child's edges are the midlines of its parent: an edge is as good as used
            // when the two parent edges it runs between were both stepped through.
            const int32_t* l_pCoarser = m_aEdgeUsed[l_nLevel - 1];
            l_pFlags[2] = l_pCoarser[0] && l_pCoarser[2];
            l_pFlags[1] = l_pCoarser[1] && l_pCoarser[2];
            l_pFlags[0] = l_pCoarser[1] && l_pCoarser[0];
            // The middle face of a middle face, such as 10 under 2 under 0, has its edges parallel
            // to those of the level-0 face. Its edges 2, 0 and 1 match the coarse edges 0, 1 and
            // 2, and a coarse edge in use rules out its match.
            if (l_nLevel == 2 && tilepath::AncestorAt(a_nFace, 1) % 4 == 2) {
                l_pFlags[2] = l_pFlags[2] || m_aEdgeUsed[0][0];
                l_pFlags[0] = l_pFlags[0] || m_aEdgeUsed[0][1];
                l_pFlags[1] = l_pFlags[1] || m_aEdgeUsed[0][2];
            }
        }
        const std::vector<float>& l_verts = GetLevelVertices(l_nLevel);
        const std::vector<int32_t>& l_faces = GetLevelFaces(l_nLevel);
        const std::vector<int32_t>& l_neighbours = m_neighbours[l_nLevel];
        const size_t l_nAt = 3 * static_cast<size_t>(l_nAncestor);
        for (int l_nEdge = 0; l_nEdge < 3; ++l_nEdge) {
            const int32_t l_nNeighbour = l_neighbours[l_nAt + static_cast<size_t>(l_nEdge)];
            // kBorder is negative too but goes on, because the goal may lie on such an edge; the
            // other negative values offer no way through.
            if (l_pFlags[l_nEdge] || (l_nNeighbour < 0 && l_nNeighbour != kBorder)) {
                continue;
            }
            // Edge n runs from corner n to corner n + 1, and edge 2 back to corner 0.
            const size_t l_nFrom = static_cast<size_t>(l_faces[l_nAt + static_cast<size_t>(l_nEdge)]);
            const size_t l_nTo = static_cast<size_t>(l_faces[l_nAt + static_cast<size_t>((l_nEdge + 1) % 3)]);
            const float* l_pA = &l_verts[3 * l_nFrom];
            const float* l_pB = &l_verts[3 * l_nTo];
            const float l_fMidX = (l_pA[0] + l_pB[0]) * 0.5f;
            const float l_fMidY = (l_pA[1] + l_pB[1]) * 0.5f;
            // The exact test makes sure that the walk really arrives at the midpoint, since the
            // second half of the step sets out from there.
            if (!a_bCoarse && !l_stepFree(a_fX, a_fY, l_fMidX, l_fMidY, 1)) {
                continue;
            }
            CQDTileSuccessor l_record;
            l_record.m_fMidX = l_fMidX;
            l_record.m_fMidY = l_fMidY;
            l_record.m_nLevel = l_nLevel;
            // There is no face beyond to head for, so this edge is of use only if its midpoint is
            // already in the goal box; the path then ends on it.
            if (l_nNeighbour == kBorder) {
                if (!InGoalBox(l_fMidX, l_fMidY)) {
                    continue;
                }
                l_record.m_fTargetX = l_fMidX;
                l_record.m_fTargetY = l_fMidY;
                // Nodes hold level-2 faces, so from a coarser level the search for the face goes
                // down the levels that remain.
                l_record.m_nFace = l_nLevel < 2 ? FindFace(l_nLevel + 1, 1 - l_nLevel, l_fMidX, l_fMidY, l_nAncestor)
                                                : l_nAncestor;
                l_record.m_fCost = tilepath::Distance(a_fX, a_fY, l_fMidX, l_fMidY);
            } else {
                // When the goal lies in the face beyond, the step heads for the goal instead of
                // the centroid.
                if (m_nGoalFace >= 0 && tilepath::AncestorAt(m_nGoalFace, l_nLevel) == l_nNeighbour) {
                    l_record.m_fTargetX = m_fGoalX;
                    l_record.m_fTargetY = m_fGoalY;
                    l_record.m_nFace = l_nLevel < 2
                                           ? FindFace(l_nLevel + 1, 1 - l_nLevel, m_fGoalX, m_fGoalY, l_nNeighbour)
                                           : l_nNeighbour;
                } else {
                    // Goes down through the middle children, which share the centroid of the
                    // coarse face: neighbour 1 at level 0 becomes 6 and then 26.
                    int32_t l_nMiddle = l_nNeighbour;
                    for (int32_t l_n = l_nLevel; l_n < 2; ++l_n) {
                        l_nMiddle = 4 * l_nMiddle + 2;
                    }
                    float l_fZ = 0.0f;
                    GetSubFaceCentre(l_nMiddle, l_record.m_fTargetX, l_record.m_fTargetY, l_fZ);
                    l_record.m_nFace = l_nMiddle;
                }
                if (!a_bCoarse && !l_stepFree(l_fMidX, l_fMidY, l_record.m_fTargetX, l_record.m_fTargetY, 1)) {
                    continue;
                }
                l_record.m_fCost = tilepath::Distance(a_fX, a_fY, l_fMidX, l_fMidY) +
                                   tilepath::Distance(l_fMidX, l_fMidY, l_record.m_fTargetX, l_record.m_fTargetY);
            }
            l_record.m_fEstimate = l_record.m_fCost + DistanceToGoalBox(l_record.m_fTargetX, l_record.m_fTargetY);
            // Set only once the step has passed its tests. An edge that was refused stays open, so
            // finer levels still try the edges that answer to it.
            l_pFlags[l_nEdge] = 1;
            InsertSuccessor(r_list, l_record);
        }
    }
    return static_cast<int32_t>(r_list.size());
}

// Insertion from the back: coarser levels stay in front, and within a level the lowest estimate
// comes first. With (level 0, 12) and (level 1, 9) in the list, (level 1, 7) goes between them.
// Equal estimates keep their order. a_record must not be an element of r_list.
void CQDWalkMesh::InsertSuccessor(CQDTileSuccessorList& r_list, const CQDTileSuccessor& a_record)
{
    r_list.push_back(a_record);
    size_t l_n = r_list.size() - 1;
    while (l_n > 0 && r_list[l_n - 1].m_nLevel >= a_record.m_nLevel &&
           r_list[l_n - 1].m_fEstimate > a_record.m_fEstimate) {
        r_list[l_n] = r_list[l_n - 1];
        --l_n;
    }
    r_list[l_n] = a_record;
}

// Walks the line over the mesh, then sweeps the creature's box along the part walked. r_fBottom
// and r_fTop are set only if the walk succeeds, so they must not be read after a walk that failed.
int CQDWalkMesh::TestWalkStep(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float& r_fBottom,
                              float& r_fTop, const CQDSPathfindInfo* a_pState, const CQDAreaTile& a_tile, int a_bExact)
{
    const float l_fCornerX = a_tile.GetCornerX();
    const float l_fCornerY = a_tile.GetCornerY();
    const float l_fEndX = a_fEndX + l_fCornerX;
    const float l_fEndY = a_fEndY + l_fCornerY;
    float l_fEntryX = 0.0f, l_fEntryY = 0.0f, l_fExitX = 0.0f, l_fExitY = 0.0f, l_fLowest = 0.0f, l_fHighest = 0.0f;
    if (!WalkSegment(a_tile.m_nColumn, a_tile.m_nRow, a_fStartX + l_fCornerX, a_fStartY + l_fCornerY, l_fEndX, l_fEndY,
                     l_fEntryX, l_fEntryY, l_fExitX, l_fExitY, l_fLowest, l_fHighest)) {
        return 0;
    }
    // A floor between 0.5 and 0.8 and a creature 2 high give a range from 0.4 to 2.9.
    r_fBottom = l_fLowest - 0.1f;
    r_fTop = l_fHighest + a_pState->m_fHeight + 0.1f;
    if (a_bExact) {
        const float l_fDx = l_fExitX - l_fEndX;
        const float l_fDy = l_fExitY - l_fEndY;
        // The limit is on the squared distance, so the walk may miss the end by up to 0.00001.
        if (l_fDx * l_fDx + l_fDy * l_fDy > 1e-10f) {
            return 0;
        }
    }
    return TestSweptBox(l_fEntryX - l_fCornerX, l_fEntryY - l_fCornerY, l_fExitX - l_fCornerX, l_fExitY - l_fCornerY,
                        r_fBottom, r_fTop, a_pState->m_fPersonalSpace);
}

// Turns the step from the tile's mesh frame into area coordinates and asks the area about the
// corridor and then about objects on the step. Without an area nothing can be in the way. A
// negative radius stands for the creature's personal space.
int CQDWalkMesh::TestObjectStep(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom,
                                float a_fTop, CQDSPathfindInfo* a_pState, const CQDAreaTile& a_tile, CQDArea* a_pArea,
                                float a_fRadius)
{
    if (a_pArea == nullptr) {
        return 1;
    }
    float l_fX1 = 0.0f, l_fY1 = 0.0f, l_fX2 = 0.0f, l_fY2 = 0.0f;
    // The offsets are converted while still relative to the tile; the corner is added afterwards,
    // as it must not go through the conversion.
    a_tile.MeshToAreaOffset(a_fStartX, a_fStartY, &l_fX1, &l_fY1);
    a_tile.MeshToAreaOffset(a_fEndX, a_fEndY, &l_fX2, &l_fY2);
    l_fX1 += a_tile.GetCornerX();
    l_fY1 += a_tile.GetCornerY();
    l_fX2 += a_tile.GetCornerX();
    l_fY2 += a_tile.GetCornerY();
    const float l_fZ = a_tile.GetZ();
    const float l_fRadius = a_fRadius >= 0.0f ? a_fRadius : a_pState->m_fPersonalSpace;
    return a_pArea->TestCorridor(l_fX1, l_fY1, l_fX2, l_fY2, a_fBottom + l_fZ, a_fTop + l_fZ, l_fRadius,
                                 a_pState->m_oidExcludedDoor, nullptr) &&
           a_pArea->TestStepObjects(l_fX1, l_fY1, l_fX2, l_fY2, a_pState);
}

// Sets the goal point, box and face for a route that leaves the tile. It lays five candidates
// along the side around the passage point, scores each by how freely it can be reached and where
// the route turns next, and takes the best. On 0 the goal is left unchanged.
int CQDWalkMesh::ChooseTileExitPoint(const CQDAreaTile& a_tile, CQDArea* a_pArea, CQDSPathfindInfo* a_pState,
                                     float a_fStartX, float a_fStartY)
{
    if (a_pState->m_aTilePassages.size() < 2) {
        return 0;
    }
    const float l_vGoal[2] = {a_pState->m_aTilePassages[0], a_pState->m_aTilePassages[1]};
    float l_aBox[2][2] = {{l_vGoal[0] - 0.0001f, l_vGoal[0] + 0.0001f}, {l_vGoal[1] - 0.0001f, l_vGoal[1] + 0.0001f}};
    // The axis the candidates run along (0 x, 1 y), the inward direction from the side and the
    // half width of the side's stretch that belongs to this passage.
    int l_nAlong = -1;
    float l_fInward = 0.0f;
    float l_fHalf = 0.0f;
    const int32_t l_nExits = GetExitCount();
    // For a point in a corner of the tile both rounds match, and the second, for x, settles the
    // axis, the half width and the inward direction.
    for (int l_nSideAxis = 1; l_nSideAxis >= 0; --l_nSideAxis) {
        const float l_fSide = l_vGoal[l_nSideAxis];
        if (!(l_fSide > 9.9999f || l_fSide < 0.0001f)) {
            continue;
        }
        const int l_nAxis = 1 - l_nSideAxis;
        int l_nOnSide = 0;
        int l_nBelow = 0;
        for (int32_t l_n = 0; l_n < l_nExits; ++l_n) {
            float l_vExit[2] = {0.0f, 0.0f};
            int32_t l_nRegion = 0;
            GetExit(l_n, l_vExit[0], l_vExit[1], l_nRegion);
            if (std::fabs(l_vExit[l_nSideAxis] - l_fSide) <= 0.0001f) {
                ++l_nOnSide;
                l_nBelow += l_vExit[l_nAxis] < l_vGoal[l_nAxis] ? 1 : 0;
            }
        }
        // Shares the side of length 10 among its exits: two get 5 each; of three, the middle one,
        // with one exit below it, gets 6 and the outer ones 2 each. With other counts the half
        // width is 5.
        l_fHalf = l_nOnSide == 2 ? 2.5f : (l_nOnSide == 3 ? (l_nBelow == 1 ? 3.0f : 1.0f) : 5.0f);
        l_aBox[l_nAxis][0] = l_vGoal[l_nAxis] - l_fHalf;
        l_aBox[l_nAxis][1] = l_vGoal[l_nAxis] + l_fHalf;
        l_nAlong = l_nAxis;
        l_fInward = l_fSide < 0.0001f ? 1.0f : -1.0f;
    }
    if (l_nAlong < 0) {
        return 0;
    }
    const int l_nAcross = 1 - l_nAlong;

    const float l_fStep = 0.2f * l_fHalf;
    const float l_fStartAlong = l_nAlong == 0 ? a_fStartX : a_fStartY;
    float l_aCandidates[5][2];
    int l_nStartCandidate = 0;
    for (int l_n = 0; l_n < 5; ++l_n) {
        // Candidates stand at -0.8, -0.4, 0, 0.4 and 0.8 of the half width, each the middle of one
        // fifth of the stretch. Around 5 with a half width of 5 they are 1, 3, 5, 7 and 9.
        l_aCandidates[l_n][l_nAlong] = l_vGoal[l_nAlong] + static_cast<float>(2 * l_n - 4) * l_fStep;
        l_aCandidates[l_n][l_nAcross] = l_vGoal[l_nAcross];
        // The fifths include both ends, so a start on a shared limit goes to the later one: at 4
        // it belongs to the candidate at 5. A start beyond the stretch leaves candidate 0.
        if (l_fStartAlong >= l_aCandidates[l_n][l_nAlong] - l_fStep &&
            l_fStartAlong <= l_aCandidates[l_n][l_nAlong] + l_fStep) {
            l_nStartCandidate = l_n;
        }
    }

    // Prefer the end of the side toward which the route turns after the next tile.
    float l_aRanks[5] = {3.0f, 3.0f, 3.0f, 3.0f, 3.0f};
    if (a_pState->GetTileRouteCount() >= 3) {
        const int32_t l_nOrientation = a_tile.GetOrientation();
        // Which grid coordinate (0 column, 1 row) the candidates' axis runs along in the area.
        const int l_nGridAxis = (l_nAlong + l_nOrientation) % 2;
        const bool l_bReversed = l_nOrientation == 2 || l_nOrientation == 3;
        // The route is a row of column and row pairs; entries 2 and 3 are the next tile, 4 and 5
        // the one after it.
        const int32_t l_nNext = a_pState->m_aTileRoute[2 + static_cast<size_t>(l_nGridAxis)];
        const int32_t l_nAfter = a_pState->m_aTileRoute[4 + static_cast<size_t>(l_nGridAxis)];
        int l_nSense = l_nAfter > l_nNext ? 1 : (l_nAfter < l_nNext ? -1 : 0);
        if (l_bReversed) {
            l_nSense = -l_nSense;
        }
        // A turn toward higher candidates ranks them 1 to 5, the opposite turn 5 to 1. With no
        // turn along this axis they all stay at 3.
        for (int l_n = 0; l_n < 5 && l_nSense != 0; ++l_n) {
            l_aRanks[l_n] = static_cast<float>(l_nSense > 0 ? l_n + 1 : 5 - l_n);
        }
    }
    // Favours the candidate level with the start, which makes 6 the highest rank there can be.
    l_aRanks[l_nStartCandidate] += 1.0f;

    const float l_fRadius = a_pState->m_fPersonalSpace < 0.0f ? 0.1f : a_pState->m_fPersonalSpace;
    const float l_fHeight = a_pState->m_fHeight;
    const float l_fCornerX = a_tile.GetCornerX();
    const float l_fCornerY = a_tile.GetCornerY();
    const auto l_objectsClear = [&](float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop) {
        return TestObjectStep(a_fX1, a_fY1, a_fX2, a_fY2, a_fBottom, a_fTop, a_pState, a_tile, a_pArea, l_fRadius) != 0;
    };
    int l_nWinner = -1;
    float l_fBest = 0.0f;
    for (int l_n = 0; l_n < 5; ++l_n) {
        const float* l_pC = l_aCandidates[l_n];
        float l_fEntryX = 0.0f, l_fEntryY = 0.0f, l_fExitX = 0.0f, l_fExitY = 0.0f, l_fLowest = 0.0f, l_fHighest = 0.0f;
        bool l_bClear = WalkSegment(a_tile.m_nColumn, a_tile.m_nRow, a_fStartX + l_fCornerX, a_fStartY + l_fCornerY,
                                    l_pC[0] + l_fCornerX, l_pC[1] + l_fCornerY, l_fEntryX, l_fEntryY, l_fExitX,
                                    l_fExitY, l_fLowest, l_fHighest) != 0;
        const float l_fBottom = l_fLowest - 0.1f;
        const float l_fTop = l_fHighest + l_fHeight + 0.1f;
        l_bClear = l_bClear && TestSweptBox(l_fEntryX - l_fCornerX, l_fEntryY - l_fCornerY, l_fExitX - l_fCornerX,
                                            l_fExitY - l_fCornerY, l_fBottom, l_fTop, l_fRadius);
        l_bClear = l_bClear && l_objectsClear(l_fEntryX - l_fCornerX, l_fEntryY - l_fCornerY, l_fExitX - l_fCornerX,
                                              l_fExitY - l_fCornerY, l_fBottom, l_fTop);
        float l_fScore = 0.0f;
        bool l_bScored = false;
        if (l_bClear) {
            // The factor 42 puts a candidate with a clear straight way ahead of any without: at
            // radius 0.5 the lowest rank scores 21 here, while the highest rank, 6, reaches no
            // more than 18 below.
            l_fScore = l_aRanks[l_n] * l_fRadius * 6.0f * 7.0f;
            l_bScored = true;
        } else {
            // How deep a body can stand in front of the candidate: probes of growing width.
            const float l_fProbeBottom = l_fBottom - 20.01f;
            const float l_fProbeTop = l_fTop + 20.01f;
            // A body of no size would never grow its probe.
            const float l_fGrowth = l_fRadius > 0.0f ? l_fRadius : 0.1f;
            bool l_bAllPassed = true;
            // For a radius above 0 this makes six probes, at 0.5, 1.5, 2.5, 3.5, 4.5 and 5.5 times
            // the radius, each twice as wide as it is deep. The first that fails ends the row.
            for (float l_fDepth = l_fRadius * 0.5f; l_fDepth <= 6.1f * l_fRadius; l_fDepth += l_fGrowth) {
                float l_vProbe[2] = {l_pC[0], l_pC[1]};
                l_vProbe[l_nAcross] += l_fInward * l_fDepth;
                const bool l_bPassed =
                    TestSweptBox(l_vProbe[0], l_vProbe[1], l_pC[0], l_pC[1], l_fProbeBottom, l_fProbeTop,
                                 2.0f * l_fDepth) &&
                    l_objectsClear(l_vProbe[0], l_vProbe[1], l_pC[0], l_pC[1], l_fProbeBottom, l_fProbeTop);
                if (!l_bPassed) {
                    l_bAllPassed = false;
                    // A failure at half the radius leaves the candidate without a score, so it
                    // cannot win. One at 2.5 times a radius of 0.5 with rank 3 scores 1.25 * 3 *
                    // 0.5 = 1.875.
                    if (l_fDepth >= l_fRadius) {
                        l_fScore = l_fDepth * l_aRanks[l_n] * 0.5f;
                        l_bScored = true;
                    }
                    break;
                }
            }
            if (l_bAllPassed) {
                // More than any failed probe of the same rank gives: radius 0.5 and rank 3 make 9.
                l_fScore = l_aRanks[l_n] * l_fRadius * 6.0f;
                l_bScored = true;
            }
        }
        // The test for no winner yet lets a score of 0 win, which is what a radius of 0 yields. On
        // a tie the earlier candidate stays: with ranks 1, 2, 3, 5, 5 and all ways clear, the
        // fourth wins.
        if (l_bScored && (l_nWinner < 0 || l_fScore > l_fBest)) {
            l_nWinner = l_n;
            l_fBest = l_fScore;
        }
    }
    if (l_nWinner < 0) {
        return 0;
    }
    m_fGoalX = l_aCandidates[l_nWinner][0];
    m_fGoalY = l_aCandidates[l_nWinner][1];
    const float l_fWinnerAlong = l_aCandidates[l_nWinner][l_nAlong];
    // Narrows the box to the winner's own fifth of the stretch. With a half width of 5 and the
    // winner at 7 it runs from 6.55 to 7.45; across the side it keeps its margin of 0.0001.
    l_aBox[l_nAlong][0] = l_fWinnerAlong - 0.09f * l_fHalf;
    l_aBox[l_nAlong][1] = l_fWinnerAlong + 0.09f * l_fHalf;
    SetGoalBox(l_aBox[0][0], l_aBox[0][1], l_aBox[1][0], l_aBox[1][1]);
    m_nGoalFace = FindFace(0, 2, m_fGoalX, m_fGoalY, -1);
    return 1;
}
