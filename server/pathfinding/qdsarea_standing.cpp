// Where a creature may stand: ground heights, the standing test for a creature's size, and the
// searches for a free point near a wanted one, hidden from the players, or away from something.
#include <algorithm>
#include <cmath>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdstile.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "walkgrid.h"

namespace qdsarea_standing {

// A personal space of 0 is allowed; the scans then step by this much instead.
constexpr float kLeastStep = 0.1f;
// The standing test's diagonal reaches this far past the point.
constexpr float kReach = 0.01f;
// How far the standing test moves a point, at most, to find the tile after a border.
constexpr int32_t kMaxBorderSteps = 1000;
constexpr float kBorderStep = 0.001f;
constexpr float kHiddenSearchRange = 20.0f;
constexpr int32_t kHiddenMostSeers = 96;
constexpr float kSeeingRangeSquared = 900.0f;
constexpr float kEyeHeight = 1.0f;

float Step(const CQDSPathfindInfo* a_pRequest) { return std::fmax(a_pRequest->m_fPersonalSpace, kLeastStep); }

float DistanceSquared(const float a_vA[3], const float a_vB[3])
{
    const float l_fX = a_vA[0] - a_vB[0];
    const float l_fY = a_vA[1] - a_vB[1];
    const float l_fZ = a_vA[2] - a_vB[2];
    return l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ;
}

void Set(float* r_pPoint, float a_fX, float a_fY, float a_fZ)
{
    r_pPoint[0] = a_fX;
    r_pPoint[1] = a_fY;
    r_pPoint[2] = a_fZ;
}

// The area's rectangle, in units: x from 0 to width, y from 0 to height (borders included).
struct Bounds {
    float width;
    float height;
};

Bounds AreaBounds(const CQDSArea& a_area)
{
    return {static_cast<float>(a_area.m_nWidth) * CQDAreaTile::kTileSize,
            static_cast<float>(a_area.m_nHeight) * CQDAreaTile::kTileSize};
}

// How far the point lies outside the rectangle along the farther axis; 0 inside. Any point nearer
// to it than this, along both axes, is outside too.
float Outside(const Bounds& a_bounds, float a_fX, float a_fY)
{
    return std::fmax(std::fmax(std::fmax(-a_fX, a_fX - a_bounds.width), std::fmax(-a_fY, a_fY - a_bounds.height)),
                     0.0f);
}

// How far the rectangle reaches from the point along the farther axis: any point farther than
// this along either axis is outside.
float Reach(const Bounds& a_bounds, float a_fX, float a_fY)
{
    return std::fmax(std::fmax(std::fabs(a_fX), std::fabs(a_bounds.width - a_fX)),
                     std::fmax(std::fabs(a_fY), std::fabs(a_bounds.height - a_fY)));
}

// A point more than this outside the area has no standing point anywhere near it.
constexpr float kFarthestSearch = 1000.0f;
// Slack for the rounding of the index arithmetic of the scans.
constexpr float kIndexSlack = 1.0e-4f;

// The indices i of a_fFrom + i step, for i from a_nFirst to a_nLast, that lie within [0, a_fSpan].
void ClipIndices(float a_fFrom, float a_fStep, float a_fSpan, int32_t& r_nFirst, int32_t& r_nLast)
{
    const float l_fFirst = std::ceil((0.0f - a_fFrom) / a_fStep - kIndexSlack);
    const float l_fLast = std::floor((a_fSpan - a_fFrom) / a_fStep + kIndexSlack);
    if (l_fFirst > static_cast<float>(r_nFirst)) {
        r_nFirst = l_fFirst > static_cast<float>(r_nLast) ? r_nLast + 1 : static_cast<int32_t>(l_fFirst);
    }
    if (l_fLast < static_cast<float>(r_nLast)) {
        r_nLast = l_fLast < static_cast<float>(r_nFirst) ? r_nFirst - 1 : static_cast<int32_t>(l_fLast);
    }
}

bool Within(float a_fValue, float a_fSpan) { return a_fValue >= 0.0f && a_fValue <= a_fSpan; }

// Visits the points of the square ring of half-size s around (x, y), a step apart: the bottom and
// top edges with their corners, then the left and right edges between them. Points outside the
// area are passed over (nothing stands there). Stops at the first point for which the visitor
// answers true, and answers true then.
template <class F>
bool ScanRing(const Bounds& a_bounds, float a_fX, float a_fY, float a_fHalf, float a_fStep, F&& a_fnVisit)
{
    const int32_t l_nSteps = static_cast<int32_t>(std::floor(2.0f * a_fHalf / a_fStep + kIndexSlack));
    const float l_fLeft = a_fX - a_fHalf;
    const float l_fRight = a_fX + a_fHalf;
    const float l_fBottom = a_fY - a_fHalf;
    const float l_fTop = a_fY + a_fHalf;
    const bool l_bBottom = Within(l_fBottom, a_bounds.height);
    const bool l_bTop = Within(l_fTop, a_bounds.height);
    int32_t l_nFirst = 0;
    int32_t l_nLast = l_nSteps;
    ClipIndices(l_fLeft, a_fStep, a_bounds.width, l_nFirst, l_nLast);
    for (int32_t i = l_nFirst; (l_bBottom || l_bTop) && i <= l_nLast; ++i) {
        const float l_fAt = l_fLeft + static_cast<float>(i) * a_fStep;
        if ((l_bBottom && a_fnVisit(l_fAt, l_fBottom)) || (l_bTop && a_fnVisit(l_fAt, l_fTop))) {
            return true;
        }
    }
    const bool l_bLeft = Within(l_fLeft, a_bounds.width);
    const bool l_bRight = Within(l_fRight, a_bounds.width);
    l_nFirst = 1;
    l_nLast = l_nSteps - 1;
    ClipIndices(l_fBottom, a_fStep, a_bounds.height, l_nFirst, l_nLast);
    for (int32_t j = l_nFirst; (l_bLeft || l_bRight) && j <= l_nLast; ++j) {
        const float l_fAt = l_fBottom + static_cast<float>(j) * a_fStep;
        if ((l_bLeft && a_fnVisit(l_fLeft, l_fAt)) || (l_bRight && a_fnVisit(l_fRight, l_fAt))) {
            return true;
        }
    }
    return false;
}

// Rings of half-size 1, 1 + step, 1 + 2 step, ... below the limit. Rings that lie wholly outside
// the area, nearer than it or beyond its far side, are not scanned.
template <class F>
bool ScanRings(const CQDSArea& a_area, float a_fX, float a_fY, float a_fLimit, float a_fStep, F&& a_fnVisit)
{
    const Bounds l_bounds = AreaBounds(a_area);
    const float l_fOutside = Outside(l_bounds, a_fX, a_fY);
    if (!(a_fLimit > 1.0f) || !(l_fOutside <= kFarthestSearch)) {
        return false;
    }
    const float l_fLimit = std::fmin(a_fLimit, Reach(l_bounds, a_fX, a_fY) + a_fStep);
    const int32_t l_nFirstRing =
        l_fOutside > 1.0f ? std::max(static_cast<int32_t>(std::floor((l_fOutside - 1.0f) / a_fStep)) - 1, 0) : 0;
    for (int32_t k = l_nFirstRing;; ++k) {
        const float l_fHalf = 1.0f + static_cast<float>(k) * a_fStep;
        if (!(l_fHalf < l_fLimit)) {
            return false;
        }
        if (ScanRing(l_bounds, a_fX, a_fY, l_fHalf, a_fStep, a_fnVisit)) {
            return true;
        }
    }
}

bool Finite(float a_fX, float a_fY, float a_fZ)
{
    return std::isfinite(a_fX) && std::isfinite(a_fY) && std::isfinite(a_fZ);
}

}  // namespace qdsarea_standing

float CQDSArea::ComputeHeight(float a_fX, float a_fY, float /*a_fZ*/)
{
    const int32_t l_nColumn = qdsarea_walkgrid::GridIndex(a_fX);
    const int32_t l_nRow = qdsarea_walkgrid::GridIndex(a_fY);
    CQDSTile* l_pTile = l_nColumn >= 0 && l_nRow >= 0 ? GetTileAt(l_nColumn, l_nRow) : nullptr;
    if (l_pTile == nullptr) {
        return CQDSTile::kNoHeight;
    }
    return l_pTile->ComputeHeight(a_fX - l_pTile->GetCornerX(), a_fY - l_pTile->GetCornerY());
}

int CQDSArea::TestStandingPoint(float a_fX, float a_fY, float a_fZ, CQDSPathfindInfo* a_pRequest)
{
    if (a_pRequest == nullptr) {
        a_pRequest = m_pPathState;
    }
    if (a_pRequest == nullptr) {
        return 0;
    }
    m_pCurrentRequest = a_pRequest;
    const float l_fAreaX = static_cast<float>(m_nWidth) * CQDAreaTile::kTileSize;
    const float l_fAreaY = static_cast<float>(m_nHeight) * CQDAreaTile::kTileSize;
    if (!(a_fX >= 0.0f && a_fX <= l_fAreaX && a_fY >= 0.0f && a_fY <= l_fAreaY) || !std::isfinite(a_fZ)) {
        return 0;
    }
    const float l_fRadius = a_pRequest->m_fPersonalSpace;
    const float l_fHeight = a_pRequest->m_fHeight;
    // The creature's footprint, tested as the diagonal from its lower left corner to just past
    // the point.
    const float l_vStart[3] = {a_fX - l_fRadius, a_fY - l_fRadius, a_fZ - 0.1f};
    const float l_vEnd[3] = {a_fX + qdsarea_standing::kReach, a_fY + qdsarea_standing::kReach, a_fZ + l_fHeight + 0.1f};

    int32_t l_nColumn = qdsarea_walkgrid::GridIndex(l_vStart[0]);
    int32_t l_nRow = qdsarea_walkgrid::GridIndex(l_vStart[1]);
    for (int32_t l_nTiles = 0;; ++l_nTiles) {
        CQDSTile* l_pTile = l_nColumn >= 0 && l_nRow >= 0 ? GetTileAt(l_nColumn, l_nRow) : nullptr;
        if (l_pTile == nullptr || l_nTiles > 2 * kMaxTiles + 2) {
            return 0;
        }
        float l_vClipIn[3] = {}, l_vClipOut[3] = {};
        if (!l_pTile->ClipSegment(l_vStart[0], l_vStart[1], l_vStart[2], l_vEnd[0], l_vEnd[1], l_vEnd[2],
                                  &l_vClipIn[0], &l_vClipIn[1], &l_vClipIn[2], &l_vClipOut[0], &l_vClipOut[1],
                                  &l_vClipOut[2])) {
            return 0;
        }
        float l_fEntryX = 0.0f, l_fEntryY = 0.0f, l_fExitX = 0.0f, l_fExitY = 0.0f;
        float l_fLowest = 0.0f, l_fHighest = 0.0f;
        if (!l_pTile->WalkSegment(l_vStart[0], l_vStart[1], l_vEnd[0], l_vEnd[1], &l_fEntryX, &l_fEntryY, &l_fExitX,
                                  &l_fExitY, &l_fLowest, &l_fHighest)) {
            return 0;
        }
        // Both the ground met on the way and the standing height: a creature standing at z must be
        // clear of walls over all of its footprint.
        const float l_fBottom = std::fmin(l_fLowest, a_fZ) - 0.1f;
        const float l_fTop = std::fmax(l_fHighest, a_fZ) + l_fHeight + 0.1f;
        if (!l_pTile->TestSweptBox(l_fEntryX, l_fEntryY, l_fExitX, l_fExitY, l_fBottom, l_fTop, l_fRadius)) {
            return 0;
        }
        if (std::fabs(l_vClipOut[0] - l_vEnd[0]) <= qdsarea_walkgrid::kBorderTolerance &&
            std::fabs(l_vClipOut[1] - l_vEnd[1]) <= qdsarea_walkgrid::kBorderTolerance) {
            break;
        }
        float l_fX = l_fExitX;
        float l_fY = l_fExitY;
        int32_t l_nNextColumn = l_nColumn;
        int32_t l_nNextRow = l_nRow;
        for (int32_t l_nStep = 0; l_nStep < qdsarea_standing::kMaxBorderSteps && l_nNextColumn == l_nColumn &&
                                  l_nNextRow == l_nRow;
             ++l_nStep) {
            l_fX += qdsarea_standing::kBorderStep;
            l_fY += qdsarea_standing::kBorderStep;
            l_nNextColumn = qdsarea_walkgrid::GridIndex(l_fX);
            l_nNextRow = qdsarea_walkgrid::GridIndex(l_fY);
        }
        if (l_nNextColumn == l_nColumn && l_nNextRow == l_nRow) {
            return 0;
        }
        if (l_fX > l_vEnd[0]) {
            break;
        }
        // Past the area's far border the footprint reaches no further tile: the point lies on the
        // border and what the area holds of the footprint has been tested.
        if (l_fX >= l_fAreaX || l_fY >= l_fAreaY) {
            break;
        }
        l_nColumn = l_nNextColumn;
        l_nRow = l_nNextRow;
    }
    if (!TestCorridor(l_vStart[0], l_vStart[1], l_vEnd[0], l_vEnd[1], a_fZ - 0.1f, a_fZ + l_fHeight + 0.1f, l_fRadius,
                      a_pRequest->m_oidExcludedDoor, nullptr, 1)) {
        return 0;
    }
    // The target counts as an obstacle here: nobody stands inside it.
    const uint32_t l_oidTarget = a_pRequest->m_oidTarget;
    a_pRequest->m_oidTarget = kInvalidObject;
    const int l_bFree = NoCreatureOnLine(l_vStart[0], l_vStart[1], l_vEnd[0], l_vEnd[1], a_pRequest, 0, 0, nullptr, 0);
    a_pRequest->m_oidTarget = l_oidTarget;
    return l_bFree != 0 ? 1 : 0;
}

int CQDSArea::FindNearestWalkablePoint(float a_fX, float a_fY, float a_fZ, float a_fDistance,
                                       CQDSPathfindInfo* a_pRequest, int32_t a_bReachable, float* r_pPoint)
{
    if (a_pRequest == nullptr) {
        a_pRequest = m_pPathState;
    }
    if (a_pRequest == nullptr || !qdsarea_standing::Finite(a_fX, a_fY, a_fZ)) {
        return 0;
    }
    const float l_fZ = ComputeHeight(a_fX, a_fY, a_fZ);
    if (TestStandingPoint(a_fX, a_fY, l_fZ, a_pRequest)) {
        qdsarea_standing::Set(r_pPoint, a_fX, a_fY, l_fZ);
        return 1;
    }
    const float l_fRadius = a_pRequest->m_fPersonalSpace;
    const float l_fHeight = a_pRequest->m_fHeight;
    if (a_bReachable &&
        (!GetSurfaceWalkable(a_fX, a_fY, l_fZ) ||
         !TestDoorBoxes(a_fX - 0.01f, a_fY - 0.01f, a_fX + 0.01f, a_fY + 0.01f, l_fZ, l_fZ + l_fHeight, l_fRadius,
                        kInvalidObject, nullptr, 1))) {
        a_bReachable = 0;
    }
    const auto l_fnAccept = [&](float a_fCX, float a_fCY) {
        const float l_fCZ = ComputeHeight(a_fCX, a_fCY, a_fZ);
        if (!TestStandingPoint(a_fCX, a_fCY, l_fCZ, a_pRequest)) {
            return false;
        }
        if (a_bReachable &&
            (!TestWalkMeshLine(a_fCX, a_fCY, a_fX, a_fY) ||
             !TestDoorBoxes(a_fCX, a_fCY, a_fX, a_fY, std::fmin(l_fCZ, a_fZ) - 0.1f,
                            std::fmax(l_fCZ, a_fZ) + l_fHeight, l_fRadius, kInvalidObject, nullptr, 1))) {
            return false;
        }
        qdsarea_standing::Set(r_pPoint, a_fCX, a_fCY, l_fCZ);
        return true;
    };
    const float l_fStep = qdsarea_standing::Step(a_pRequest);
    return qdsarea_standing::ScanRings(*this, a_fX, a_fY, a_fDistance, l_fStep, l_fnAccept) ? 1 : 0;
}

int CQDSArea::FindNearestWalkablePoint(const float* a_vFrom, float a_fDistance, float* r_vPoint)
{
    return FindNearestWalkablePoint(a_vFrom[0], a_vFrom[1], a_vFrom[2], a_fDistance, m_pPathState, 0, r_vPoint);
}

int CQDSArea::FindStandingPointNear(float a_fX, float a_fY, float a_fZ, const float a_vOffset[3], float a_fDistance,
                                    CQDSPathfindInfo* a_pRequest, int32_t a_bReachable, float* r_pPoint)
{
    if (a_pRequest == nullptr) {
        a_pRequest = m_pPathState;
    }
    if (a_pRequest == nullptr || !qdsarea_standing::Finite(a_fX, a_fY, a_fZ) ||
        !qdsarea_standing::Finite(a_vOffset[0], a_vOffset[1], a_vOffset[2])) {
        return 0;
    }
    const float l_fTX = a_fX + a_vOffset[0];
    const float l_fTY = a_fY + a_vOffset[1];
    const float l_fTZ = ComputeHeight(l_fTX, l_fTY, a_fZ + a_vOffset[2]);
    if (TestStandingPoint(l_fTX, l_fTY, l_fTZ, a_pRequest)) {
        qdsarea_standing::Set(r_pPoint, l_fTX, l_fTY, l_fTZ);
        return 1;
    }
    const float l_fRadius = a_pRequest->m_fPersonalSpace;
    const float l_fHeight = a_pRequest->m_fHeight;
    const float l_fZ = ComputeHeight(a_fX, a_fY, a_fZ);
    if (a_bReachable &&
        (!GetSurfaceWalkable(a_fX, a_fY, l_fZ) ||
         !TestDoorBoxes(a_fX - 0.01f, a_fY - 0.01f, a_fX + 0.01f, a_fY + 0.01f, l_fZ, l_fZ + l_fHeight, l_fRadius,
                        kInvalidObject, nullptr, 1))) {
        a_bReachable = 0;
    }
    const float l_fLength = std::sqrt(a_vOffset[0] * a_vOffset[0] + a_vOffset[1] * a_vOffset[1]);
    const qdsarea_standing::Bounds l_bounds = qdsarea_standing::AreaBounds(*this);
    // Candidates more than this many units ahead lie outside the area.
    const float l_fReach = qdsarea_standing::Reach(l_bounds, a_fX, a_fY) + 1.0f;
    if (l_fLength > 0.0f && qdsarea_standing::Outside(l_bounds, a_fX, a_fY) <= qdsarea_standing::kFarthestSearch) {
        const float l_fUX = a_vOffset[0] / l_fLength;
        const float l_fUY = a_vOffset[1] / l_fLength;
        const float l_fVX = l_fUY;
        const float l_fVY = -l_fUX;
        const float l_fStep = qdsarea_standing::Step(a_pRequest);
        // Candidates lie whole units apart while the scan runs in steps of the personal space.
        for (int32_t l_nScan = 1;; ++l_nScan) {
            const float l_fAlong = static_cast<float>(l_nScan) * l_fStep;
            const float l_fAhead = std::trunc((l_fAlong + 0.01f) / l_fStep);
            if (!(l_fAlong < a_fDistance) || !(l_fAhead <= l_fReach)) {
                break;
            }
            const int32_t l_nAhead = static_cast<int32_t>(l_fAhead);
            for (int32_t i = -l_nAhead; i <= l_nAhead; ++i) {
                const float l_fCX = a_fX + static_cast<float>(l_nAhead) * l_fUX + static_cast<float>(i) * l_fVX;
                const float l_fCY = a_fY + static_cast<float>(l_nAhead) * l_fUY + static_cast<float>(i) * l_fVY;
                const float l_fCZ = ComputeHeight(l_fCX, l_fCY, a_fZ);
                if (!TestStandingPoint(l_fCX, l_fCY, l_fCZ, a_pRequest)) {
                    continue;
                }
                const float l_fLow = std::fmin(l_fCZ, a_fZ);
                if (a_bReachable && (!TestWalkMeshLine(l_fCX, l_fCY, a_fX, a_fY) ||
                                     !TestDoorBoxes(a_fX, a_fY, l_fCX, l_fCY, l_fLow - 0.1f, l_fLow + l_fHeight,
                                                    l_fRadius, kInvalidObject, nullptr, 1))) {
                    continue;
                }
                qdsarea_standing::Set(r_pPoint, l_fCX, l_fCY, l_fCZ);
                return 1;
            }
        }
    }
    return FindNearestWalkablePoint(a_fX, a_fY, a_fZ, a_fDistance, a_pRequest, a_bReachable, r_pPoint);
}

int CQDSArea::FindHiddenPoint(float a_fX, float a_fY, float a_fZ, CQDSPathfindInfo* a_pRequest, int32_t a_bReachable,
                              float* r_pPoint)
{
    if (a_pRequest == nullptr) {
        a_pRequest = m_pPathState;
    }
    qdsarea_standing::Set(r_pPoint, -1.0f, -1.0f, -1.0f);
    if (a_pRequest == nullptr || !qdsarea_standing::Finite(a_fX, a_fY, a_fZ)) {
        return 0;
    }
    int32_t l_nBest = qdsarea_standing::kHiddenMostSeers;
    const float l_fZ = ComputeHeight(a_fX, a_fY, a_fZ);
    if (TestStandingPoint(a_fX, a_fY, l_fZ, a_pRequest)) {
        const int32_t l_nSeers = CountPlayersSeeingPoint(a_fX, a_fY, a_fZ, l_nBest);
        if (l_nSeers < l_nBest) {
            l_nBest = l_nSeers;
            qdsarea_standing::Set(r_pPoint, a_fX, a_fY, l_fZ);
            if (l_nSeers == 0) {
                return 1;
            }
        }
    }
    const float l_vFrom[3] = {a_fX, a_fY, a_fZ};
    // A candidate that fewer players see becomes the best; one that nobody sees ends the search.
    const auto l_fnLessSeen = [&](float a_fCX, float a_fCY) {
        const float l_fCZ = ComputeHeight(a_fCX, a_fCY, a_fZ);
        const float l_vAt[3] = {a_fCX, a_fCY, l_fCZ};
        if (!TestStandingPoint(a_fCX, a_fCY, l_fCZ, a_pRequest) ||
            (a_bReachable && !TestWalkMeshLine(a_fCX, a_fCY, a_fX, a_fY)) ||
            qdsarea_standing::DistanceSquared(l_vFrom, l_vAt) > qdsarea_standing::kSeeingRangeSquared) {
            return false;
        }
        float l_vHit[3] = {};
        uint32_t l_oidDoor = kInvalidObject;
        if (!TestLineOfSight(a_fX, a_fY, a_fZ, a_fCX, a_fCY, l_fCZ, l_vHit, &l_oidDoor, kInvalidObject, kInvalidObject,
                             0)) {
            return false;
        }
        const int32_t l_nSeers = CountPlayersSeeingPoint(a_fCX, a_fCY, l_fCZ, l_nBest);
        if (l_nSeers >= l_nBest) {
            return false;
        }
        l_nBest = l_nSeers;
        qdsarea_standing::Set(r_pPoint, a_fCX, a_fCY, l_fCZ);
        return l_nSeers == 0;
    };
    const float l_fStep = qdsarea_standing::Step(a_pRequest);
    return qdsarea_standing::ScanRings(*this, a_fX, a_fY, qdsarea_standing::kHiddenSearchRange, l_fStep, l_fnLessSeen)
               ? 1
               : 0;
}

int32_t CQDSArea::CountPlayersSeeingPoint(float a_fX, float a_fY, float a_fZ, int32_t a_nLimit)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    const float l_vPoint[3] = {a_fX, a_fY, a_fZ};
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < m_aGameObjects.num && l_nCount < a_nLimit; ++i) {
        CQDSObject* l_pCreature = qdsarea_walkgrid::Creature(m_aGameObjects[i]);
        if (l_pCreature == nullptr || l_pApp->GetPlayerByObjectId(l_pCreature->m_idSelf) == nullptr ||
            qdsarea_standing::DistanceSquared(l_vPoint, l_pCreature->m_vPosition) >
                qdsarea_standing::kSeeingRangeSquared) {
            continue;
        }
        float l_vHit[3] = {};
        uint32_t l_oidDoor = kInvalidObject;
        const float* l_pAt = l_pCreature->m_vPosition;
        if (TestLineOfSight(a_fX, a_fY, a_fZ + qdsarea_standing::kEyeHeight, l_pAt[0], l_pAt[1],
                            l_pAt[2] + qdsarea_standing::kEyeHeight, l_vHit, &l_oidDoor, kInvalidObject, kInvalidObject,
                            0)) {
            ++l_nCount;
        }
    }
    return l_nCount;
}

void CQDSArea::FindPointAwayFrom(const float a_vFrom[3], const float a_vAwayFrom[3], float a_fDistance,
                                 CQDSPathfindInfo* a_pRequest, float* r_pPoint)
{
    // Straight away from B counts most; the weight falls by four per 45 degrees toward B.
    static constexpr float kWeights[8] = {1.0f, 4.0f, 16.0f, 64.0f, 256.0f, 64.0f, 16.0f, 4.0f};
    // The shortened walks go down to 1/128 of the distance.
    static constexpr int32_t kShortenings = 8;
    qdsarea_standing::Set(r_pPoint, a_vFrom[0], a_vFrom[1], a_vFrom[2]);
    float l_fUX = a_vAwayFrom[0] - a_vFrom[0];
    float l_fUY = a_vAwayFrom[1] - a_vFrom[1];
    const float l_fLength = std::sqrt(l_fUX * l_fUX + l_fUY * l_fUY);
    if (l_fLength > 0.0f) {
        l_fUX /= l_fLength;
        l_fUY /= l_fLength;
    } else {
        l_fUX = 0.0f;
        l_fUY = 0.0f;
    }
    const float l_fFromDistance = std::sqrt(qdsarea_standing::DistanceSquared(a_vFrom, a_vAwayFrom));
    float l_fBest = 0.0f;
    for (int32_t k = 0; k < 8; ++k) {
        const double l_dAngle = static_cast<double>(k) * 3.14159265358979323846 / 4.0;
        const float l_fCos = static_cast<float>(std::cos(l_dAngle));
        const float l_fSin = static_cast<float>(std::sin(l_dAngle));
        const float l_fOffX = (l_fUX * l_fCos + l_fUY * l_fSin) * a_fDistance;
        const float l_fOffY = (l_fUY * l_fCos - l_fUX * l_fSin) * a_fDistance;
        float l_vPoint[3] = {a_vFrom[0] + l_fOffX, a_vFrom[1] + l_fOffY, a_vFrom[2]};
        if (qdsarea_standing::DistanceSquared(l_vPoint, a_vAwayFrom) < a_fDistance * a_fDistance) {
            qdsarea_standing::Set(l_vPoint, a_vFrom[0] + 2.0f * l_fOffX, a_vFrom[1] + 2.0f * l_fOffY, a_vFrom[2]);
        }
        if (a_pRequest == nullptr) {
            continue;
        }
        m_pCurrentRequest = a_pRequest;
        const float l_fRadius = a_pRequest->m_fPersonalSpace;
        const float l_fHeight = a_pRequest->m_fHeight;
        if (TestDirectLine(a_vFrom[0], a_vFrom[1], l_vPoint[0], l_vPoint[1], l_fRadius, l_fHeight, 1) != kLineClear) {
            bool l_bFound = false;
            float l_fShare = 1.0f;
            for (int32_t i = 0; i < kShortenings && !l_bFound; ++i, l_fShare *= 0.5f) {
                const float l_fX = a_vFrom[0] + l_fShare * l_fOffX;
                const float l_fY = a_vFrom[1] + l_fShare * l_fOffY;
                if (TestDirectLine(a_vFrom[0], a_vFrom[1], l_fX, l_fY, l_fRadius, l_fHeight, 1) == kLineClear) {
                    qdsarea_standing::Set(l_vPoint, l_fX, l_fY, a_vFrom[2]);
                    l_bFound = true;
                }
            }
            if (!l_bFound || std::sqrt(qdsarea_standing::DistanceSquared(l_vPoint, a_vAwayFrom)) < l_fFromDistance) {
                continue;
            }
        }
        const float l_fScore = std::sqrt(qdsarea_standing::DistanceSquared(l_vPoint, a_vAwayFrom)) * kWeights[k];
        if (l_fScore >= l_fBest) {
            l_fBest = l_fScore;
            qdsarea_standing::Set(r_pPoint, l_vPoint[0], l_vPoint[1], l_vPoint[2]);
        }
    }
}
