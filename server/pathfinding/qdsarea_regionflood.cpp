// The tile-region flood of CQDSArea: how far a player's creature sees into the area (the tiles it
// has explored) and whether two points are joined within a few tiles, both answered from the
// tiles' regions and exits rather than the walk meshes. A closed door on a tile border that faces
// over it stops the flood there, unless its generic type does not block sight.
//
// Marks: one byte per tile, the highest depth left with which the tile was reached.
#include <cmath>
#include <vector>

#include "gamegeometry/qddoorobstacle.h"
#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsdoor.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdsarea_regionflood {

// Runs two depth-limited recursive searches over the tile grid, both stepping from a tile through
// the exits of the region they stand in. ExploreAreaForCreature floods with ExploreFromTile and
// then copies the marked tiles to the creature, while IsGoalReachableByRegions uses
// SearchRegionReach and stops at the first way found. Both choose a node per tile, turn an exit
// into a neighbour and an entry point, and ask IsFloodStoppedByDoor before crossing. The marks
// vector belongs to one search and must start at zero; the reach search also reads its goal from
// m_pCurrentRequest, which has to be set for its whole run.
constexpr float kHighEdge = 9.9999f;
constexpr float kLowEdge = 0.0001f;
// About the cosine of 45 degrees: with a unit facing vector, a door counts as facing over the
// border when it points within roughly 45 degrees of the direction of travel.
constexpr float kFacingOverBorder = 0.707f;
// The start tile uses one level itself, so a goal can be at most four tile crossings away: the
// depths along the way are 5, 4, 3, 2, 1.
constexpr int32_t kReachDepth = 5;

// One step of a flood: the tile to go to, the entry point in that tile's own 0 to 10 coordinates,
// and whether the step changes rows, which tells the door test along which axis the border lies.
struct Neighbour {
    int32_t m_nColumn;
    int32_t m_nRow;
    float m_fEntryX;
    float m_fEntryY;
    bool m_bBetweenRows;
};

// The tile beyond an exit, and where the flood enters it.
Neighbour Across(int32_t a_nColumn, int32_t a_nRow, float a_fExitX, float a_fExitY)
{
    // Starts as the same tile and point, so an exit that touches no edge leads back to its own
    // tile, where the mark already set ends the step.
    Neighbour l_next{a_nColumn, a_nRow, a_fExitX, a_fExitY, false};
    // Tiles are 10 units wide, so leaving on one side means entering on the opposite one: exit
    // (10, 5) of tile (2, 3) becomes entry (0, 5) of tile (3, 3).
    if (a_fExitX > kHighEdge) {
        l_next.m_nColumn = a_nColumn + 1;
        l_next.m_fEntryX = 0.0f;
    } else if (a_fExitX < kLowEdge) {
        l_next.m_nColumn = a_nColumn - 1;
        l_next.m_fEntryX = 10.0f;
    }
    // Tested apart from x, so an exit in a corner moves diagonally: (10, 10) of tile (2, 3) leads
    // to (0, 0) of tile (3, 4) and counts as a step between rows.
    if (a_fExitY > kHighEdge) {
        l_next.m_nRow = a_nRow + 1;
        l_next.m_fEntryY = 0.0f;
        l_next.m_bBetweenRows = true;
    } else if (a_fExitY < kLowEdge) {
        l_next.m_nRow = a_nRow - 1;
        l_next.m_fEntryY = 10.0f;
        l_next.m_bBetweenRows = true;
    }
    return l_next;
}

// The index of the tile in the marks, -1 when it lies outside them.
int32_t MarkIndex(const CQDSArea& a_area, const std::vector<uint8_t>& a_marks, int32_t a_nColumn, int32_t a_nRow)
{
    // The column must be checked by itself, because a column past the width would otherwise give
    // the index of a tile in the next row.
    if (a_nColumn < 0 || a_nRow < 0 || a_nColumn >= a_area.m_nWidth || a_nRow >= a_area.m_nHeight) {
        return -1;
    }
    // Row by row, so column 3 of row 2 in an area 8 wide is 19. The sum is done in 64 bits so that
    // the product cannot overflow before it is compared with the size of the marks.
    const int64_t l_nIndex = static_cast<int64_t>(a_nColumn) + static_cast<int64_t>(a_nRow) * a_area.m_nWidth;
    return l_nIndex < static_cast<int64_t>(a_marks.size()) ? static_cast<int32_t>(l_nIndex) : -1;
}

// Treats a tile without a record like no tile at all, so callers need only one null test before
// they use its exits.
CQDSTile* RecordedTile(CQDSArea& r_area, int32_t a_nColumn, int32_t a_nRow)
{
    CQDSTile* l_pTile = r_area.GetTileAt(a_nColumn, a_nRow);
    return l_pTile != nullptr && l_pTile->GetTileRecord() != nullptr ? l_pTile : nullptr;
}

CQDSObject* ObjectById(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// The node of a tile that the flood follows: the record's door-closed node while one of the
// typed doors listed on the tile is closed, else the record's sight node, else (letter 0) the
// tile's own path node.
struct FloodNode {
    char m_cLetter;
    int32_t m_nOrientation;
};

FloodNode ChooseFloodNode(CQDSTile* a_pTile)
{
    const CQDWalkMesh* l_pMesh =
        a_pTile->GetTileRecord() != nullptr ? a_pTile->GetTileRecord()->GetWalkMesh() : nullptr;
    if (l_pMesh == nullptr) {
        return {0, 0};
    }
    // The doors are looked up only when the mesh has a node for the closed state; otherwise their
    // state cannot change the choice.
    if (l_pMesh->GetDoorVisibilityNode() != 0) {
        for (const uint32_t l_oidDoor : a_pTile->m_aDoors) {
            CQDSObject* l_pObject = ObjectById(l_oidDoor);
            CQDSDoor* l_pDoor = l_pObject != nullptr ? l_pObject->AsServerDoor() : nullptr;
            // One closed door with a nonzero m_nAppearance is enough. Doors with 0 there do not
            // change the node; they matter only in the border test of IsFloodStoppedByDoor.
            if (l_pDoor != nullptr && l_pDoor->m_nAppearance != 0 &&
                l_pDoor->GetOpenState() == CQDDoorObstacle::STATE_CLOSED) {
                return {l_pMesh->GetDoorVisibilityNode(), l_pMesh->GetDoorVisibilityOrientation()};
            }
        }
    }
    if (l_pMesh->GetVisibilityNode() != 0) {
        return {l_pMesh->GetVisibilityNode(), l_pMesh->GetVisibilityOrientation()};
    }
    return {0, 0};
}

// The region of the node at the entry point (tile coordinates), else at the area point.
int32_t RegionAtEntry(CQDSTile* a_pTile, const FloodNode& a_node, int32_t a_nColumn, int32_t a_nRow, float a_fEntryX,
                      float a_fEntryY)
{
    // The exit lookup is tried first because an entry point lies on the tile's edge, where it
    // should coincide with one of the tile's own exits; -1 means that none matched.
    const int32_t l_nRegion = a_pTile->GetExitRegion(a_fEntryX, a_fEntryY, a_node.m_cLetter, a_node.m_nOrientation);
    if (l_nRegion != -1) {
        return l_nRegion;
    }
    // This lookup takes area coordinates, so the tile's origin is added back: entry x 0 on column
    // 3 becomes 30.
    return a_pTile->GetRegionAt(static_cast<float>(a_nColumn) * 10.0f + a_fEntryX,
                                static_cast<float>(a_nRow) * 10.0f + a_fEntryY, a_node.m_cLetter,
                                a_node.m_nOrientation);
}

// A generic door whose "BlockSight" is not 1 never stops a flood.
bool GenericDoorBlocksSight(int32_t a_nGenericRow)
{
    // Blocking is the default. Without rules, without the table or without a readable entry, a
    // closed generic door stops the flood.
    int32_t l_nBlocks = 1;
    if (g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        if (C2DA* l_pTable = g_pRules->GetTwoDimArrays()->m_pGenericDoors.get()) {
            if (l_pTable->GetINTEntry(a_nGenericRow, CTavString("BlockSight"), l_nBlocks) == 0) {
                l_nBlocks = 1;
            }
        }
    }
    return l_nBlocks == 1;
}

bool HasWalkMesh(CQDSTile* a_pTile)
{
    return a_pTile->GetTileRecord() != nullptr && a_pTile->GetTileRecord()->GetWalkMesh() != nullptr;
}

}  // namespace qdsarea_regionflood

// Builds a box around the border being crossed and returns 1 when a closed, sight-blocking door
// stands in it and faces over it. The exit is given in tile coordinates, the doors' positions in
// area coordinates. A tile that does not exist stops nothing.
int CQDSArea::IsFloodStoppedByDoor(int32_t a_nColumn, int32_t a_nRow, float a_fExitX, float a_fExitY,
                                   bool a_bBetweenRows)
{
    using namespace qdsarea_regionflood;
    const float l_fLeft = static_cast<float>(a_nColumn) * 10.0f;
    const float l_fBottom = static_cast<float>(a_nRow) * 10.0f;
    float l_fMinX = l_fLeft;
    float l_fMaxX = l_fLeft + 10.0f;
    float l_fMinY = l_fBottom;
    float l_fMaxY = l_fBottom + 10.0f;
    if (a_bBetweenRows) {
        // The box becomes a strip one unit deep across the border and keeps the full 10 units
        // along it. Leaving column 3 at exit x 10 tests x from 39.5 to 40.5 over the whole height
        // of the tile.
        l_fMinY = l_fBottom + a_fExitY - 0.5f;
        l_fMaxY = l_fBottom + a_fExitY + 0.5f;
    } else {
        l_fMinX = l_fLeft + a_fExitX - 0.5f;
        l_fMaxX = l_fLeft + a_fExitX + 0.5f;
    }
    CQDSTile* l_pTile = GetTileAt(a_nColumn, a_nRow);
    if (l_pTile == nullptr) {
        return 0;
    }
    // A door within half a unit of a border is listed on the tiles of both sides.
    for (const uint32_t l_oidDoor : l_pTile->m_aDoors) {
        CQDSObject* l_pObject = ObjectById(l_oidDoor);
        CQDSDoor* l_pDoor = l_pObject != nullptr ? l_pObject->AsServerDoor() : nullptr;
        if (l_pDoor == nullptr) {
            continue;
        }
        const float* l_vAt = l_pDoor->m_vPosition;
        if (l_pDoor->GetOpenState() != CQDDoorObstacle::STATE_CLOSED) {
            continue;
        }
        const int32_t l_nType = static_cast<int32_t>(l_pDoor->m_nAppearance);
        // Only type 0 asks the generic door table; a closed door of another type goes on to the
        // position test whatever the table says.
        if (l_nType == 0 && !GenericDoorBlocksSight(static_cast<int32_t>(l_pDoor->m_nGenericType))) {
            continue;
        }
        if (l_vAt[0] < l_fMinX || l_vAt[0] > l_fMaxX || l_vAt[1] < l_fMinY || l_vAt[1] > l_fMaxY) {
            continue;
        }
        // Only the facing component along the direction of travel counts, y between rows and x
        // between columns. Its sign is dropped, so a door facing either way blocks both ways.
        const float l_fAcross = a_bBetweenRows ? l_pDoor->m_vOrientation[1] : l_pDoor->m_vOrientation[0];
        if (std::fabs(l_fAcross) > kFacingOverBorder) {
            return 1;
        }
    }
    return 0;
}

// Marks the tile with the depth left and goes on to the neighbours with one less, through exits in
// the region where the flood came in. The entry point is in tile coordinates, and it selects that
// region, so parts of the tile that are walled off from the entry do not pass the flood on.
void CQDSArea::ExploreFromTile(std::vector<uint8_t>& r_marks, int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow,
                               float a_fEntryX, float a_fEntryY)
{
    using namespace qdsarea_regionflood;
    const int32_t l_nIndex = MarkIndex(*this, r_marks, a_nColumn, a_nRow);
    // A tile may be entered again with more depth than before, because the first way to it may
    // have been longer. A tile marked 2 is flooded again when reached with 4, but not with 2 or 1.
    if (l_nIndex < 0 || a_nDepth <= 0 || r_marks[static_cast<size_t>(l_nIndex)] >= a_nDepth) {
        return;
    }
    // The cap keeps a large depth from wrapping in the byte, where 256 would become 0 and read as
    // not reached.
    r_marks[static_cast<size_t>(l_nIndex)] = static_cast<uint8_t>(a_nDepth > 255 ? 255 : a_nDepth);
    CQDSTile* l_pTile = RecordedTile(*this, a_nColumn, a_nRow);
    // The mark is set before this return, so the outermost tiles count as seen although nothing is
    // followed beyond them.
    if (a_nDepth == 1 || l_pTile == nullptr) {
        return;
    }
    const FloodNode l_node = ChooseFloodNode(l_pTile);
    const int32_t l_nRegion = RegionAtEntry(l_pTile, l_node, a_nColumn, a_nRow, a_fEntryX, a_fEntryY);
    const int32_t l_nExits = l_pTile->GetExitCount(l_node.m_cLetter, l_node.m_nOrientation);
    for (int32_t l_nExit = 0; l_nExit < l_nExits; ++l_nExit) {
        float l_fX = 0.0f;
        float l_fY = 0.0f;
        int32_t l_nExitRegion = 0;
        if (!l_pTile->GetExit(l_nExit, &l_fX, &l_fY, &l_nExitRegion, l_node.m_cLetter, l_node.m_nOrientation) ||
            l_nExitRegion != l_nRegion) {
            continue;
        }
        const Neighbour l_next = Across(a_nColumn, a_nRow, l_fX, l_fY);
        const int32_t l_nNext = MarkIndex(*this, r_marks, l_next.m_nColumn, l_next.m_nRow);
        CQDSTile* l_pNext = RecordedTile(*this, l_next.m_nColumn, l_next.m_nRow);
        // Checks the neighbour's mark before the door test and the call, which also ends steps
        // back to the tile the flood came from, since that tile holds a higher depth.
        if (l_nNext < 0 || l_pNext == nullptr || r_marks[static_cast<size_t>(l_nNext)] >= a_nDepth - 1) {
            continue;
        }
        // Doors are tested only between two tiles that both have a walk mesh; where one lacks it,
        // the flood crosses without asking.
        if (HasWalkMesh(l_pTile) && HasWalkMesh(l_pNext) &&
            IsFloodStoppedByDoor(a_nColumn, a_nRow, l_fX, l_fY, l_next.m_bBetweenRows) != 0) {
            continue;
        }
        ExploreFromTile(r_marks, a_nDepth - 1, l_next.m_nColumn, l_next.m_nRow, l_next.m_fEntryX, l_next.m_fEntryY);
    }
}

// Returns 0 and changes nothing when the area is not among the creature's explored areas. The
// column and row must be those of the tile the creature stands on, as its position relative to
// that tile becomes the entry point: x 37.5 on column 3 gives 7.5.
int CQDSArea::ExploreAreaForCreature(CQDSCreature* a_pCreature, int32_t a_nColumn, int32_t a_nRow, int32_t a_nDepth)
{
    if (a_pCreature == nullptr || a_pCreature->m_aExploredAreas.Contains(m_idSelf) == 0 || m_nWidth <= 0 ||
        m_nHeight <= 0) {
        return 0;
    }
    std::vector<uint8_t> l_marks(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), 0);
    const float l_fEntryX = a_pCreature->m_vPosition[0] - static_cast<float>(a_nColumn) * 10.0f;
    const float l_fEntryY = a_pCreature->m_vPosition[1] - static_cast<float>(a_nRow) * 10.0f;
    // One more than the depth asked for, because the start tile uses a level: depth 2 starts at 3
    // and reaches tiles two crossings away, and depth 0 marks just the creature's own tile.
    ExploreFromTile(l_marks, a_nDepth + 1, a_nColumn, a_nRow, l_fEntryX, l_fEntryY);
    for (int32_t l_nRow = 0; l_nRow < m_nHeight; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < m_nWidth; ++l_nColumn) {
            if (l_marks[static_cast<size_t>(l_nColumn + l_nRow * m_nWidth)] != 0) {
                a_pCreature->SetTileExplored(m_idSelf, l_nColumn, l_nRow);
            }
        }
    }
    return 1;
}

void CQDSArea::RefreshExplorationForPlayers()
{
    // Nothing is refreshed unless at least one of the two lowest flag bits is set.
    if ((m_nFlags & 0x3) == 0) {
        return;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return;
    }
    for (int32_t i = 0; i < m_aGameObjects.num; ++i) {
        // The list holds ids of other objects too; those that are not creatures come back null and
        // are skipped.
        CQDSCreature* l_pCreature = l_pApp->GetCreatureById(m_aGameObjects[i]);
        if (l_pCreature != nullptr && l_pCreature->GetIsPlayerControlled()) {
            l_pCreature->UpdateExploration();
        }
    }
}

int CQDSArea::IsGoalReachableByRegions(CQDSPathfindInfo* a_pRequest)
{
    using namespace qdsarea_regionflood;
    if (a_pRequest == nullptr || m_nWidth <= 0 || m_nHeight <= 0) {
        return 0;
    }
    // Written as a negated comparison so that NaN fails as well. Negative values must be stopped
    // here because the cast rounds toward zero: -3 / 10 would become column 0.
    if (!(a_pRequest->m_vStart[0] >= 0.0f) || !(a_pRequest->m_vStart[1] >= 0.0f)) {
        return 0;
    }
    const int32_t l_nColumn = static_cast<int32_t>(a_pRequest->m_vStart[0] / 10.0f);
    const int32_t l_nRow = static_cast<int32_t>(a_pRequest->m_vStart[1] / 10.0f);
    CQDSTile* l_pTile = l_nColumn < m_nWidth && l_nRow < m_nHeight ? RecordedTile(*this, l_nColumn, l_nRow) : nullptr;
    if (l_pTile == nullptr) {
        return 0;
    }
    // SearchRegionReach takes the goal from m_pCurrentRequest, so the request is put there for the
    // search and the former one restored afterwards, which lets this be called while another
    // request is being worked on.
    CQDSPathfindInfo* l_pKept = m_pCurrentRequest;
    m_pCurrentRequest = a_pRequest;
    std::vector<uint8_t> l_marks(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), 0);
    const int l_nAnswer = SearchRegionReach(l_marks, kReachDepth, l_nColumn, l_nRow,
                                            l_pTile->GetRegionAt(a_pRequest->m_vStart[0], a_pRequest->m_vStart[1]));
    m_pCurrentRequest = l_pKept;
    return l_nAnswer;
}

// Depth-first search that returns 1 as soon as one branch arrives. The region is passed in
// ready-made, unlike in ExploreFromTile, because the caller has already looked it up for the entry
// point. A 0 means that no way was found within the depth left, not that none exists in the area.
int CQDSArea::SearchRegionReach(std::vector<uint8_t>& r_marks, int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow,
                                int32_t a_nRegion)
{
    using namespace qdsarea_regionflood;
    const int32_t l_nIndex = MarkIndex(*this, r_marks, a_nColumn, a_nRow);
    if (l_nIndex < 0 || a_nDepth <= 0 || r_marks[static_cast<size_t>(l_nIndex)] >= a_nDepth ||
        m_pCurrentRequest == nullptr) {
        return 0;
    }
    r_marks[static_cast<size_t>(l_nIndex)] = static_cast<uint8_t>(a_nDepth > 255 ? 255 : a_nDepth);
    const float l_fGoalX = m_pCurrentRequest->m_vGoal[0];
    const float l_fGoalY = m_pCurrentRequest->m_vGoal[1];
    if (!(l_fGoalX >= 0.0f) || !(l_fGoalY >= 0.0f)) {
        return 0;
    }
    const int32_t l_nGoalColumn = static_cast<int32_t>(l_fGoalX / 10.0f);
    const int32_t l_nGoalRow = static_cast<int32_t>(l_fGoalY / 10.0f);
    CQDSTile* l_pGoalTile =
        l_nGoalColumn < m_nWidth && l_nGoalRow < m_nHeight ? RecordedTile(*this, l_nGoalColumn, l_nGoalRow) : nullptr;
    if (l_pGoalTile == nullptr) {
        return 0;
    }
    // Arriving takes the right tile and the right region. On the goal's tile but in another
    // region, the search goes on through the exits, as the way may lead out and back in.
    if (a_nColumn == l_nGoalColumn && a_nRow == l_nGoalRow && a_nRegion == l_pGoalTile->GetRegionAt(l_fGoalX, l_fGoalY)) {
        return 1;
    }
    CQDSTile* l_pTile = RecordedTile(*this, a_nColumn, a_nRow);
    if (l_pTile == nullptr) {
        return 0;
    }
    const FloodNode l_node = ChooseFloodNode(l_pTile);
    const int32_t l_nExits = l_pTile->GetExitCount(l_node.m_cLetter, l_node.m_nOrientation);
    for (int32_t l_nExit = 0; l_nExit < l_nExits; ++l_nExit) {
        float l_fX = 0.0f;
        float l_fY = 0.0f;
        int32_t l_nExitRegion = 0;
        if (!l_pTile->GetExit(l_nExit, &l_fX, &l_fY, &l_nExitRegion, l_node.m_cLetter, l_node.m_nOrientation) ||
            l_nExitRegion != a_nRegion) {
            continue;
        }
        const Neighbour l_next = Across(a_nColumn, a_nRow, l_fX, l_fY);
        const int32_t l_nNext = MarkIndex(*this, r_marks, l_next.m_nColumn, l_next.m_nRow);
        if (l_nNext < 0) {
            return 0;
        }
        // Tile steps still needed from the neighbour if nothing were in the way. A neighbour is
        // dropped when this is not below the depth left: at depth 5, one that is 5 steps from the
        // goal could not get there.
        const int32_t l_nManhattan = std::abs(l_next.m_nColumn - l_nGoalColumn) + std::abs(l_next.m_nRow - l_nGoalRow);
        CQDSTile* l_pNext = RecordedTile(*this, l_next.m_nColumn, l_next.m_nRow);
        if (r_marks[static_cast<size_t>(l_nNext)] >= a_nDepth - 1 || l_nManhattan >= a_nDepth || l_pNext == nullptr) {
            continue;
        }
        // Stricter than exploration: when either tile has no walk mesh, the search from this tile
        // ends with 0, after a log line if the debug log is there. The callers further up still
        // try their remaining exits.
        if (!HasWalkMesh(l_pTile) || !HasWalkMesh(l_pNext)) {
            if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
                CTavString l_sLine;
                l_sLine.Format("Invalid Tile Data in Area TAG(%s) : TileID(%d)\n", m_sTag.CStr(),
                               l_pTile->GetTileId());
                g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
            }
            return 0;
        }
        if (IsFloodStoppedByDoor(a_nColumn, a_nRow, l_fX, l_fY, l_next.m_bBetweenRows) != 0) {
            continue;
        }
        // The neighbour's region is looked up with the neighbour's own node, since a closed door
        // there can make it differ from the node used on this tile.
        const int32_t l_nRegion = RegionAtEntry(l_pNext, ChooseFloodNode(l_pNext), l_next.m_nColumn, l_next.m_nRow,
                                                l_next.m_fEntryX, l_next.m_fEntryY);
        if (SearchRegionReach(r_marks, a_nDepth - 1, l_next.m_nColumn, l_next.m_nRow, l_nRegion) != 0) {
            return 1;
        }
    }
    return 0;
}
