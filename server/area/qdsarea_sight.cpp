/*
 * Decides whether a straight line between two points of an area is free to see along, and where it
 * stops if not. TestLineOfSight first follows the line from tile to tile, then hands the stretch
 * it could cover to TestCorridor for placed objects and doors; the result is 1 only when both
 * stages find nothing. An exclusion list runs through the second stage and names objects that must
 * not block. PassDoorForSight extends that list with a door one can see through and tests the
 * corridor again.
 */
#include <algorithm>
#include <cmath>

#include "gamegeometry/qdstile.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsdoor.h"
#include "tavbase/twoda.h"

namespace qdsarea_sight {

constexpr float kExitNear = 0.0001f;
constexpr float kExitFar = 9.9999f;
constexpr float kDoorHitRaise = 1.0f;
constexpr float kDoorHitBack = 0.3f;

CQDSObject* ServerObjectOfType(uint32_t a_oidObject, uint8_t a_nType)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    // The type is compared before the conversion, so an id that names an object of another kind
    // gives null just as an unknown id does.
    return l_pObject != nullptr && l_pObject->m_nObjectType == a_nType ? l_pObject->AsServerObject() : nullptr;
}

// The sight line's source or target, when it is a door or a placeable (they must not block their
// own line).
CQDSObject* DoorOrPlaceable(uint32_t a_oidObject)
{
    CQDSObject* l_pObject = ServerObjectOfType(a_oidObject, QD_OBJECT_TYPE_DOOR);
    return l_pObject != nullptr ? l_pObject : ServerObjectOfType(a_oidObject, QD_OBJECT_TYPE_PLACEABLE);
}

// The grid cell of a start coordinate: truncated toward zero, so that -10 < v < 0 gives 0. False
// when the cell lies outside 0 .. a_nCount - 1 (or the value is no number).
bool StartCell(float a_fValue, int32_t a_nCount, int32_t& r_nCell)
{
    const float l_fScaled = a_fValue * 0.1f;
    // Both comparisons are negated on purpose: a NaN fails each of them and is refused here,
    // before the cast to an integer, which would be undefined for it. With 3 columns, 29.9 scales
    // to 2.99 and gives cell 2, while 30 scales to 3.0 and is refused.
    if (!(l_fScaled > -1.0f) || !(l_fScaled < static_cast<float>(a_nCount))) {
        return false;
    }
    r_nCell = static_cast<int32_t>(l_fScaled);
    return true;
}

}  // namespace qdsarea_sight

int CQDSArea::TestLineOfSight(float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX, float a_fEndY,
                              float a_fEndZ, float* r_pHit, uint32_t* r_pDoor, uint32_t a_oidSource,
                              uint32_t a_oidTarget, int32_t a_bSeeThrough)
{
    // Locals take the place of outputs the caller left null, so the code below can write the hit
    // and the door unconditionally.
    float l_vHitLocal[3] = {};
    uint32_t l_oidDoorLocal = kInvalidObject;
    float* l_pHit = r_pHit != nullptr ? r_pHit : l_vHitLocal;
    uint32_t* l_pDoor = r_pDoor != nullptr ? r_pDoor : &l_oidDoorLocal;
    l_pHit[0] = l_pHit[1] = l_pHit[2] = 0.0f;
    *l_pDoor = kInvalidObject;
    // The band spans the whole segment, not the height at each point: a line from z 0 to z 3 is
    // tested by TestCorridor with 0 to 3 along its full length.
    const float l_fBottom = std::min(a_fStartZ, a_fEndZ);
    const float l_fTop = std::max(a_fStartZ, a_fEndZ);
    // One bit per axis: 0x01, 0x02, 0x04 for rising x, y, z and 0x08, 0x10, 0x20 otherwise. An
    // axis with equal ends gets the falling bit.
    uint32_t l_nDirections = (a_fStartX < a_fEndX ? 0x01u : 0x08u) | (a_fStartY < a_fEndY ? 0x02u : 0x10u) |
                             (a_fStartZ < a_fEndZ ? 0x04u : 0x20u);

    // ---- tile walk ----
    int32_t l_nColumn = 0;
    int32_t l_nRow = 0;
    if (m_pTiles == nullptr || !qdsarea_sight::StartCell(a_fStartX, m_nWidth, l_nColumn) ||
        !qdsarea_sight::StartCell(a_fStartY, m_nHeight, l_nRow)) {
        return 0;
    }
    int l_bClear = 0;
    // A segment crosses at most width + height tiles; a walk that goes on longer, or a step that
    // moves nowhere, cannot reach the end (hostile coordinates, rounding at a corner).
    const int32_t l_nMaxSteps = m_nWidth + m_nHeight + 2;
    for (int32_t l_nStep = 0;; ++l_nStep) {
        CQDSTile* l_pTile = GetTileAt(l_nColumn, l_nRow);
        if (l_pTile == nullptr) {
            return 0;
        }
        float l_vEntry[3] = {};
        float l_vExit[3] = {};
        if (!l_pTile->ClipSegment(a_fStartX, a_fStartY, a_fStartZ, a_fEndX, a_fEndY, a_fEndZ, &l_vEntry[0], &l_vEntry[1],
                                  &l_vEntry[2], &l_vExit[0], &l_vExit[1], &l_vExit[2])) {
            break;
        }
        if (!l_pTile->TestLineOfSight(l_nDirections, l_vEntry[0], l_vEntry[1], l_vEntry[2], l_vExit[0], l_vExit[1],
                                      l_vExit[2], &l_pHit[0], &l_pHit[1], &l_pHit[2])) {
            break;
        }
        // Only x and y are compared; the height plays no part in deciding that the end is reached.
        if (std::fabs(l_vExit[0] - a_fEndX) <= qdsarea_sight::kExitNear &&
            std::fabs(l_vExit[1] - a_fEndY) <= qdsarea_sight::kExitNear) {
            l_bClear = 1;
            break;
        }
        // The exit point relative to the current tile tells which border was crossed. From (5, 5)
        // to (25, 5) the exits are x = 10, 20 and 25: the first two lie 10 into their tile and
        // move on to columns 1 and 2, the third is the end. Columns and rows are checked
        // independently, so an exit at a corner steps diagonally.
        const float l_fInX = l_vExit[0] - static_cast<float>(l_nColumn) * CQDAreaTile::kTileSize;
        const float l_fInY = l_vExit[1] - static_cast<float>(l_nRow) * CQDAreaTile::kTileSize;
        const int32_t l_nOldColumn = l_nColumn;
        const int32_t l_nOldRow = l_nRow;
        if ((l_nDirections & 0x01u) != 0 && l_fInX >= qdsarea_sight::kExitFar) {
            ++l_nColumn;
        }
        if ((l_nDirections & 0x08u) != 0 && l_fInX <= qdsarea_sight::kExitNear) {
            --l_nColumn;
        }
        if ((l_nDirections & 0x02u) != 0 && l_fInY >= qdsarea_sight::kExitFar) {
            ++l_nRow;
        }
        if ((l_nDirections & 0x10u) != 0 && l_fInY <= qdsarea_sight::kExitNear) {
            --l_nRow;
        }
        if ((l_nColumn == l_nOldColumn && l_nRow == l_nOldRow) || l_nStep + 1 >= l_nMaxSteps) {
            break;
        }
    }

    // ---- placed objects and doors ----
    CQDAreaExclusionList l_exclusions;
    CQDAreaExclusionList* l_pList = nullptr;
    for (uint32_t l_oidEnd : {a_oidSource, a_oidTarget}) {
        if (CQDSObject* l_pEnd = qdsarea_sight::DoorOrPlaceable(l_oidEnd)) {
            l_exclusions.Add(l_pEnd);
            l_pList = &l_exclusions;
        }
    }
    // When a tile stopped the line, the corridor reaches only to that hit, so objects beyond it
    // are not considered.
    const float l_fToX = l_bClear ? a_fEndX : l_pHit[0];
    const float l_fToY = l_bClear ? a_fEndY : l_pHit[1];
    if (TestCorridor(a_fStartX, a_fStartY, l_fToX, l_fToY, l_fBottom, l_fTop, 0.0f, kInvalidObject, l_pDoor, 1, l_pList,
                     a_bSeeThrough)) {
        // Free of objects, the answer is that of the tile walk; if it was blocked, the hit stays
        // the tile's.
        return l_bClear;
    }
    CQDSObject* l_pDoorObject = qdsarea_sight::ServerObjectOfType(*l_pDoor, QD_OBJECT_TYPE_DOOR);
    // A blocker that is not a door leaves the hit point as the tile walk left it.
    if (l_pDoorObject == nullptr) {
        return 0;
    }
    const float* l_pP = l_pDoorObject->m_vPosition;
    const float* l_pF = l_pDoorObject->m_vOrientation;
    // The door is taken as a segment at right angles to its facing, one unit to each side for a
    // facing of length 1. At (10, 5) facing (1, 0) it runs from (10, 4) to (10, 6).
    const float l_vQ1[2] = {l_pP[0] + l_pF[1], l_pP[1] - l_pF[0]};
    const float l_vQ2[2] = {l_pP[0] - l_pF[1], l_pP[1] + l_pF[0]};
    const float l_vS1[2] = {a_fStartX, a_fStartY};
    const float l_vS2[2] = {a_fEndX, a_fEndY};
    float l_vMeet[2] = {};
    if (IntersectSegments(l_vS1, l_vS2, l_vQ1, l_vQ2, l_vMeet)) {
        float l_vBack[3] = {a_fStartX - l_pP[0], a_fStartY - l_pP[1], a_fStartZ - l_pP[2]};
        const float l_fLength = std::sqrt(l_vBack[0] * l_vBack[0] + l_vBack[1] * l_vBack[1] + l_vBack[2] * l_vBack[2]);
        // A start exactly at the door's position has no direction back; the vector then stays zero
        // instead of being divided by zero.
        if (l_fLength > 0.0f) {
            for (float& r_fValue : l_vBack) {
                r_fValue /= l_fLength;
            }
        }
        // The hit is drawn 0.3 back towards the start and raised 1 above the door's position. For
        // the door above at z 0 and a line from (5, 5, 0) to (15, 5, 0), the result is (9.7, 5,
        // 1).
        l_pHit[0] = l_vMeet[0] + qdsarea_sight::kDoorHitBack * l_vBack[0];
        l_pHit[1] = l_vMeet[1] + qdsarea_sight::kDoorHitBack * l_vBack[1];
        l_pHit[2] = l_pP[2] + qdsarea_sight::kDoorHitRaise + qdsarea_sight::kDoorHitBack * l_vBack[2];
    }
    return 0;
}

int CQDSArea::PassDoorForSight(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                               float a_fRadius, uint32_t a_nExcludedDoor, uint32_t* r_pBlocker, int a_bStrict,
                               CQDAreaExclusionList* a_pList, int /*a_bSeeThrough*/)
{
    CQDSObject* l_pDoor =
        r_pBlocker != nullptr ? qdsarea_sight::ServerObjectOfType(*r_pBlocker, QD_OBJECT_TYPE_DOOR) : nullptr;
    if (l_pDoor == nullptr) {
        return 0;
    }
    // The door's appearance (its row of "DoorTypes", 0 for a generic door) and its generic type.
    int32_t l_nAppearance = 0;
    int32_t l_nGeneric = 0;
    if (CQDSDoor* l_pServerDoor = l_pDoor->AsServerDoor()) {
        l_nAppearance = static_cast<int32_t>(l_pServerDoor->m_nAppearance);
        l_nGeneric = static_cast<int32_t>(l_pServerDoor->m_nGenericType);
    }
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = nullptr;
    if (l_pTables != nullptr) {
        // A nonzero appearance selects its row in the door types; appearance 0 selects the generic
        // doors, by generic type. Without a table the value stays 0 and the door does not block
        // sight.
        l_pTable = l_nAppearance != 0 ? l_pTables->m_pDoorTypes.get() : l_pTables->m_pGenericDoors.get();
    }
    int32_t l_nBlockSight = 0;
    if (l_pTable != nullptr) {
        l_pTable->GetINTEntry(l_nAppearance != 0 ? l_nAppearance : l_nGeneric, CTavString("BlockSight"), l_nBlockSight);
    }
    if (l_nBlockSight != 0 || a_pList == nullptr) {
        return 0;
    }
    // The door must be in the list before the corridor is tested again, or it would stop the same
    // line once more. The caller's list keeps the entry afterwards.
    a_pList->Add(l_pDoor);
    return TestCorridor(a_fX1, a_fY1, a_fX2, a_fY2, a_fBottom, a_fTop, a_fRadius, a_nExcludedDoor, r_pBlocker, a_bStrict,
                        a_pList, 0);
}

int CQDSArea::IsObjectInList(uint32_t a_nObjectId, const CQDAreaExclusionList* a_pList)
{
    return a_pList != nullptr ? a_pList->Contains(a_nObjectId) : 0;
}

int CQDSArea::TestDoorObstacle(uint32_t a_nDoorId, float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom,
                               float a_fTop, float a_fRadius, uint32_t a_nExcludedDoor, int a_bStrict)
{
    CQDSObject* l_pDoor = qdsarea_sight::ServerObjectOfType(a_nDoorId, QD_OBJECT_TYPE_DOOR);
    CQDDoorObstacle* l_pObstacle = l_pDoor != nullptr ? l_pDoor->AsServerDoor() : nullptr;
    // The rule is called even when the id names no door; it then receives a null obstacle and
    // decides what that means.
    return TestDoorObstacleRule(l_pObstacle, a_nDoorId == a_nExcludedDoor ? 1 : 0, a_fX1, a_fY1, a_fX2, a_fY2,
                                a_fBottom, a_fTop, a_fRadius, a_bStrict);
}
