// Straight walks over the area's tiles: the full test (walk meshes, placed objects and doors,
// creatures) and the walk-mesh-only test, and the creature collision test they share with the
// standing-point searches.
#include <climits>
#include <cmath>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdstile.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "walkgrid.h"

namespace qdsarea_directline {

// A segment crosses at most every column and every row of a 32 x 32 grid once; a walk that takes
// more tile steps than this is not making progress.
constexpr int32_t kMaxTileSteps = 2 * CQDSArea::kMaxTiles + 2;
// Half-width of the slice of the x-sorted object list that the creature test looks at, beyond
// the segment's own x range.
constexpr float kCreatureWindow = 6.0f;

bool Reached(float a_fX, float a_fY, float a_fEndX, float a_fEndY)
{
    return std::fabs(a_fX - a_fEndX) <= qdsarea_walkgrid::kBorderTolerance &&
           std::fabs(a_fY - a_fEndY) <= qdsarea_walkgrid::kBorderTolerance;
}

// The next tile of a walk that left the tile (column, row) at the exit point, moving in the
// direction signs; false when the exit lies on no border the walk moves toward.
bool StepTile(float a_fExitX, float a_fExitY, int32_t a_nDirX, int32_t a_nDirY, int32_t& r_nColumn, int32_t& r_nRow)
{
    const float l_fInX = a_fExitX - static_cast<float>(r_nColumn) * CQDAreaTile::kTileSize;
    const float l_fInY = a_fExitY - static_cast<float>(r_nRow) * CQDAreaTile::kTileSize;
    constexpr float kFar = CQDAreaTile::kTileSize - qdsarea_walkgrid::kBorderTolerance;
    bool l_bMoved = false;
    if (a_nDirX > 0 ? l_fInX >= kFar : l_fInX <= qdsarea_walkgrid::kBorderTolerance) {
        r_nColumn += a_nDirX;
        l_bMoved = true;
    }
    if (a_nDirY > 0 ? l_fInY >= kFar : l_fInY <= qdsarea_walkgrid::kBorderTolerance) {
        r_nRow += a_nDirY;
        l_bMoved = true;
    }
    return l_bMoved;
}

// The tile of a column and row that has a record; null off the grid.
CQDSTile* RecordedTile(CQDSArea& r_area, int32_t a_nColumn, int32_t a_nRow)
{
    CQDSTile* l_pTile = r_area.GetTileAt(a_nColumn, a_nRow);
    return l_pTile != nullptr && l_pTile->GetTileRecord() != nullptr ? l_pTile : nullptr;
}

// The tile index of a coordinate by truncation, as the overshoot check counts tiles; a value no
// tile can have for coordinates that are not numbers or lie far off the grid.
int32_t TruncatedTile(float a_fValue)
{
    constexpr float kFar = 1.0e6f;
    const float l_fTiles = a_fValue * 0.1f;
    return l_fTiles > -kFar && l_fTiles < kFar ? static_cast<int32_t>(l_fTiles) : INT32_MIN;
}

float CreaturePersonalSpace(CQDSObject* a_pCreature)
{
    CQDSCreature* l_pCreature = a_pCreature->AsServerCreature();
    CQDSPathfindInfo* l_pInfo = l_pCreature != nullptr ? l_pCreature->m_pPathfindInfo.get() : nullptr;
    return l_pInfo != nullptr ? l_pInfo->m_fCreaturePersonalSpace : CQDSPathfindInfo::kDefaultPersonalSpace;
}

// A creature that walks through others and lets them walk through it (a game master, or
// collisions lifted by an effect, a script command or a cutscene).
bool IsExemptFromCreatureCollision(CQDSObject* a_pObject)
{
    CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
    return l_pCreature != nullptr && l_pCreature->IsExemptFromCreatureCollision() != 0;
}

}  // namespace qdsarea_directline

int CQDSArea::TestDirectLine(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fRadius, float a_fHeight,
                             int32_t a_bLenient)
{
    int32_t l_nColumn = qdsarea_walkgrid::GridIndex(a_fX1);
    int32_t l_nRow = qdsarea_walkgrid::GridIndex(a_fY1);
    const int32_t l_nDirX = a_fX1 > a_fX2 ? -1 : 1;
    const int32_t l_nDirY = a_fY1 > a_fY2 ? -1 : 1;
    const uint32_t l_nExcludedDoor =
        m_pCurrentRequest != nullptr ? m_pCurrentRequest->m_oidExcludedDoor : CQDSPathfindInfo::kInvalidObjectId;
    const int l_bStrict = a_bLenient == 0 ? 1 : 0;
    for (int32_t l_nStep = 0;; ++l_nStep) {
        if (l_nStep >= qdsarea_directline::kMaxTileSteps) {
            return kLineWalkMesh;
        }
        CQDSTile* l_pTile = qdsarea_directline::RecordedTile(*this, l_nColumn, l_nRow);
        if (l_pTile == nullptr) {
            return kLineOffGrid;
        }
        float l_fEntryX = 0.0f, l_fEntryY = 0.0f, l_fExitX = 0.0f, l_fExitY = 0.0f;
        float l_fLowest = 0.0f, l_fHighest = 0.0f;
        if (!l_pTile->WalkSegment(a_fX1, a_fY1, a_fX2, a_fY2, &l_fEntryX, &l_fEntryY, &l_fExitX, &l_fExitY, &l_fLowest,
                                  &l_fHighest)) {
            return kLineWalkMesh;
        }
        const float l_fBottom = l_fLowest - 0.1f;
        const float l_fTop = l_fHighest + a_fHeight + 0.1f;
        if (!l_pTile->TestSweptBox(l_fEntryX, l_fEntryY, l_fExitX, l_fExitY, l_fBottom, l_fTop, a_fRadius)) {
            return kLineWalkMesh;
        }
        if (!TestCorridor(l_fEntryX, l_fEntryY, l_fExitX, l_fExitY, l_fBottom, l_fTop, a_fRadius, l_nExcludedDoor,
                          nullptr, l_bStrict)) {
            return kLineObject;
        }
        if (m_pCurrentRequest == nullptr || !(a_fRadius > 0.0f) ||
            !NoCreatureOnLine(l_fEntryX, l_fEntryY, l_fExitX, l_fExitY, m_pCurrentRequest, 1, a_bLenient, nullptr, 0)) {
            return kLineCreature;
        }
        if (qdsarea_directline::Reached(l_fExitX, l_fExitY, a_fX2, a_fY2)) {
            break;
        }
        if (!qdsarea_directline::StepTile(l_fExitX, l_fExitY, l_nDirX, l_nDirY, l_nColumn, l_nRow)) {
            return kLineWalkMesh;
        }
    }
    // A creature stopping less than its radius from a tile border reaches into the next tile:
    // there must be ground there too.
    const float l_fOverX = a_fX2 + static_cast<float>(l_nDirX) * a_fRadius;
    const float l_fOverY = a_fY2 + static_cast<float>(l_nDirY) * a_fRadius;
    if ((qdsarea_directline::TruncatedTile(l_fOverX) != qdsarea_directline::TruncatedTile(a_fX2) ||
         qdsarea_directline::TruncatedTile(l_fOverY) != qdsarea_directline::TruncatedTile(a_fY2)) &&
        !TestWalkMeshLine(a_fX2, a_fY2, l_fOverX, l_fOverY)) {
        return kLineWalkMesh;
    }
    return kLineClear;
}

int CQDSArea::TestWalkMeshLine(float a_fX1, float a_fY1, float a_fX2, float a_fY2)
{
    int32_t l_nColumn = qdsarea_walkgrid::GridIndex(a_fX1);
    int32_t l_nRow = qdsarea_walkgrid::GridIndex(a_fY1);
    const int32_t l_nDirX = a_fX1 > a_fX2 ? -1 : 1;
    const int32_t l_nDirY = a_fY1 > a_fY2 ? -1 : 1;
    for (int32_t l_nStep = 0; l_nStep < qdsarea_directline::kMaxTileSteps; ++l_nStep) {
        CQDSTile* l_pTile = qdsarea_directline::RecordedTile(*this, l_nColumn, l_nRow);
        if (l_pTile == nullptr) {
            return 0;
        }
        float l_fEntryX = 0.0f, l_fEntryY = 0.0f, l_fExitX = 0.0f, l_fExitY = 0.0f;
        float l_fLowest = 0.0f, l_fHighest = 0.0f;
        if (!l_pTile->WalkSegment(a_fX1, a_fY1, a_fX2, a_fY2, &l_fEntryX, &l_fEntryY, &l_fExitX, &l_fExitY, &l_fLowest,
                                  &l_fHighest)) {
            return 0;
        }
        if (qdsarea_directline::Reached(l_fExitX, l_fExitY, a_fX2, a_fY2)) {
            return 1;
        }
        if (!qdsarea_directline::StepTile(l_fExitX, l_fExitY, l_nDirX, l_nDirY, l_nColumn, l_nRow)) {
            return 0;
        }
    }
    return 0;
}

int CQDSArea::NoCreatureOnLine(float a_fX1, float a_fY1, float a_fX2, float a_fY2, CQDSPathfindInfo* a_pRequest,
                               int32_t a_bIgnoreStartOverlap, int32_t a_bBump, uint32_t* r_pBlocker,
                               int32_t a_bIgnoreNearTarget)
{
    if (r_pBlocker != nullptr) {
        *r_pBlocker = kInvalidObject;
    }
    if (a_fX1 == a_fX2 && a_fY1 == a_fY2) {
        return 1;
    }
    if (a_pRequest == nullptr) {
        return 0;
    }
    CQDSObject* l_pMover = qdsarea_walkgrid::Creature(a_pRequest->m_oidOwner);
    const float l_fMoverRadius = a_pRequest->m_fCreaturePersonalSpace + 0.01f;
    if (l_pMover != nullptr && qdsarea_directline::IsExemptFromCreatureCollision(l_pMover)) {
        return 1;
    }
    if (l_pMover == nullptr) {
        a_bBump = 0;
    }

    const float l_fMinX = std::fmin(a_fX1, a_fX2);
    const float l_fMaxX = std::fmax(a_fX1, a_fX2);
    const float l_fMinY = std::fmin(a_fY1, a_fY2);
    const float l_fMaxY = std::fmax(a_fY1, a_fY2);
    const bool l_bVertical = a_fX2 - a_fX1 == 0.0f;
    float l_fSlope = 0.0f;
    float l_fIntercept = 0.0f;
    float l_fNormal = 0.0f;
    if (!l_bVertical) {
        l_fSlope = (a_fY2 - a_fY1) / (a_fX2 - a_fX1);
        l_fIntercept = a_fY1 - l_fSlope * a_fX1;
        l_fNormal = std::sqrt(1.0f / (l_fSlope * l_fSlope + 1.0f));
    }
    const float l_fLength = std::sqrt((a_fX2 - a_fX1) * (a_fX2 - a_fX1) + (a_fY2 - a_fY1) * (a_fY2 - a_fY1));

    int32_t l_nFirst = 0;
    if (!FindObjectIndex(l_fMinX - qdsarea_directline::kCreatureWindow, l_nFirst)) {
        l_nFirst = 0;
    }
    int32_t l_nLast = m_aGameObjects.num - 1;
    if (!FindObjectIndex(l_fMaxX + qdsarea_directline::kCreatureWindow, l_nLast)) {
        l_nLast = m_aGameObjects.num - 1;
    }
    for (int32_t i = l_nFirst; i <= l_nLast && i < m_aGameObjects.num; ++i) {
        const uint32_t l_oidCandidate = m_aGameObjects[i];
        if (l_oidCandidate == a_pRequest->m_oidOwner || l_oidCandidate == a_pRequest->m_oidTarget) {
            continue;
        }
        CQDSObject* l_pCandidate = qdsarea_walkgrid::Creature(l_oidCandidate);
        if (l_pCandidate == nullptr || l_pCandidate->IsDead()) {
            continue;
        }
        // The geometry comes first: whether the mover may push a creature aside (its reputation
        // and queue) costs far more, and only matters for a creature on the line.
        const float l_fRadius = qdsarea_directline::CreaturePersonalSpace(l_pCandidate) + l_fMoverRadius;
        const float l_fX = l_pCandidate->m_vPosition[0];
        const float l_fY = l_pCandidate->m_vPosition[1];
        const float l_fReach = l_fLength + l_fRadius;
        if (l_fReach * l_fReach < (l_fX - a_fX1) * (l_fX - a_fX1) + (l_fY - a_fY1) * (l_fY - a_fY1)) {
            continue;
        }
        bool l_bCollides = false;
        if (l_bVertical) {
            const auto l_fnWithin = [l_fX, l_fY, l_fRadius](float a_fPX, float a_fPY) {
                return (l_fX - a_fPX) * (l_fX - a_fPX) + (l_fY - a_fPY) * (l_fY - a_fPY) <= l_fRadius * l_fRadius;
            };
            if (l_fY <= l_fMinY) {
                l_bCollides = l_fnWithin(l_fMinX, l_fMinY);
            } else if (l_fY >= l_fMaxY) {
                l_bCollides = l_fnWithin(l_fMaxX, l_fMaxY);
            } else {
                l_bCollides = l_fMinX - l_fRadius <= l_fX && l_fX <= l_fMaxX + l_fRadius;
            }
        } else {
            const float l_fLineY = l_fSlope * l_fX + l_fIntercept;
            const float l_fDistance = std::fabs(l_fY - l_fLineY) * l_fNormal;
            if (l_fDistance < l_fRadius) {
                const float l_fSide = l_fY >= l_fLineY ? 1.0f : -1.0f;
                const float l_fFoot = l_fX + l_fSide * l_fDistance * l_fNormal * l_fSlope;
                const float l_fHalfChord = std::sqrt(l_fRadius * l_fRadius - l_fDistance * l_fDistance) * l_fNormal;
                l_bCollides = !(l_fFoot + l_fHalfChord < l_fMinX || l_fFoot - l_fHalfChord > l_fMaxX);
            }
        }
        if (l_bCollides) {
            // A creature the mover may push aside does not block it.
            CQDSCreature* l_pWalker = a_bBump ? l_pMover->AsServerCreature() : nullptr;
            if (l_pWalker != nullptr && l_pWalker->GetCanBump(l_pCandidate->AsServerCreature()) != 0) {
                continue;
            }
            if (qdsarea_directline::IsExemptFromCreatureCollision(l_pCandidate)) {
                continue;
            }
            const float l_vPosition[3] = {l_fX, l_fY, 0.0f};
            if (!CanIgnoreBlockingCreature(a_pRequest, l_vPosition, l_oidCandidate, a_fX1, a_fY1, l_fRadius,
                                           a_bIgnoreStartOverlap, a_bIgnoreNearTarget, r_pBlocker)) {
                return 0;
            }
        }
    }
    if (r_pBlocker != nullptr) {
        *r_pBlocker = kInvalidObject;
    }
    return 1;
}

int CQDSArea::CanIgnoreBlockingCreature(CQDSPathfindInfo* a_pRequest, const float a_vPosition[3],
                                        uint32_t a_oidCreature, float a_fX1, float a_fY1, float a_fRadius,
                                        int32_t a_bIgnoreStartOverlap, int32_t a_bIgnoreNearTarget,
                                        uint32_t* r_pBlocker)
{
    if (a_bIgnoreStartOverlap) {
        const float l_fDX = a_fX1 - a_vPosition[0];
        const float l_fDY = a_fY1 - a_vPosition[1];
        const float l_fDZ = a_vPosition[2];
        if (a_fRadius * a_fRadius >= l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ) {
            return 1;
        }
    }
    if (r_pBlocker != nullptr) {
        *r_pBlocker = a_oidCreature;
    }
    if (a_bIgnoreNearTarget && a_pRequest != nullptr) {
        CQDSObject* l_pTarget = qdsarea_walkgrid::Creature(a_pRequest->m_oidTarget);
        CQDSObject* l_pBlocker = qdsarea_walkgrid::Creature(a_oidCreature);
        if (l_pTarget != nullptr && l_pBlocker != nullptr) {
            const float l_fDX = l_pTarget->m_vPosition[0] - l_pBlocker->m_vPosition[0];
            const float l_fDY = l_pTarget->m_vPosition[1] - l_pBlocker->m_vPosition[1];
            const float l_fTouch = qdsarea_directline::CreaturePersonalSpace(l_pTarget) +
                                   qdsarea_directline::CreaturePersonalSpace(l_pBlocker);
            if (l_fDX * l_fDX + l_fDY * l_fDY < l_fTouch * l_fTouch) {
                return 1;
            }
        }
    }
    return 0;
}
