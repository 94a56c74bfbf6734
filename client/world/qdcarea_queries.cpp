// The area's tile queries: every question is cut into one piece per tile along
// the way, and each piece is asked of that tile's walk mesh in area terms
// (CQDAreaTile), the same code the server's areas ask.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "lumarin/scene.h"
#include "math3d/list.h"
#include "math3d/vector.h"

namespace qdcarea_queries {

constexpr float kNear = 0.0001f;
constexpr float kFar = CQDAreaTile::kTileSize - kNear;
constexpr uint32_t kNoObject = 0x7f000000;

// The cell whose span [10 i, 10 i + 10) holds the value; false outside 0 ..
// a_nCount - 1 and for values that are not numbers.
bool StartCell(float a_fValue, int32_t a_nCount, int32_t& r_nCell)
{
    const float l_fScaled = a_fValue / CQDAreaTile::kTileSize;
    if (!(l_fScaled >= 0.0f) || !(l_fScaled < static_cast<float>(a_nCount))) {
        return false;
    }
    r_nCell = static_cast<int32_t>(l_fScaled);
    return true;
}

// The whole part of value / 10, as the overshoot check compares cells; a value
// no cell has for values that are not numbers or lie far off any grid.
int64_t WholeCell(float a_fValue)
{
    constexpr float kFarOff = 1.0e9f;
    const float l_fScaled = a_fValue / CQDAreaTile::kTileSize;
    return l_fScaled > -kFarOff && l_fScaled < kFarOff ? static_cast<int64_t>(l_fScaled) : INT64_MIN;
}

bool Reached(float a_fX, float a_fY, float a_fEndX, float a_fEndY)
{
    return std::fabs(a_fX - a_fEndX) <= kNear && std::fabs(a_fY - a_fEndY) <= kNear;
}

// The next tile of a walk that left the tile (column, row) at the exit point,
// moving in the direction signs; false when the exit lies on no border the walk
// moves toward.
bool StepTile(float a_fExitX, float a_fExitY, int32_t a_nDirX, int32_t a_nDirY, int32_t& r_nColumn, int32_t& r_nRow)
{
    const float l_fInX = a_fExitX - static_cast<float>(r_nColumn) * CQDAreaTile::kTileSize;
    const float l_fInY = a_fExitY - static_cast<float>(r_nRow) * CQDAreaTile::kTileSize;
    bool l_bMoved = false;
    if (a_nDirX > 0 ? l_fInX >= kFar : l_fInX <= kNear) {
        r_nColumn += a_nDirX;
        l_bMoved = true;
    }
    if (a_nDirY > 0 ? l_fInY >= kFar : l_fInY <= kNear) {
        r_nRow += a_nDirY;
        l_bMoved = true;
    }
    return l_bMoved;
}

bool InArea(float a_fX, float a_fY, int32_t a_nWidth, int32_t a_nHeight)
{
    int32_t l_nCell = 0;
    return StartCell(a_fX, a_nWidth, l_nCell) && StartCell(a_fY, a_nHeight, l_nCell);
}

// One tile's piece of a walk: where the segment enters and leaves the tile and
// the lowest and highest ground it crosses there.
struct WalkPiece {
    float m_fEntryX = 0.0f, m_fEntryY = 0.0f, m_fExitX = 0.0f, m_fExitY = 0.0f;
    float m_fLowest = 0.0f, m_fHighest = 0.0f;
};

// Walks the segment over the ground tile by tile, handing each tile's piece to
// a_fnPiece, which answers whether the walk may go on. 1 once a piece reaches
// the end; 0 for a start off the grid, a tile without ground, a refused piece,
// a piece ending short of the end inside its tile, or a walk crossing more
// tiles than a straight segment can.
template <typename Piece>
int WalkTilePieces(CQDCArea& r_area, float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, Piece&& a_fnPiece)
{
    int32_t l_nColumn = 0;
    int32_t l_nRow = 0;
    if (!StartCell(a_fStartX, r_area.m_nWidth, l_nColumn) || !StartCell(a_fStartY, r_area.m_nHeight, l_nRow)) {
        return 0;
    }
    const int32_t l_nDirX = a_fStartX <= a_fEndX ? 1 : -1;
    const int32_t l_nDirY = a_fStartY <= a_fEndY ? 1 : -1;
    // A straight segment crosses every column and every row at most once.
    const int32_t l_nMaxSteps = r_area.m_nWidth + r_area.m_nHeight + 2;
    for (int32_t l_nStep = 0; l_nStep < l_nMaxSteps; ++l_nStep) {
        CQDCTile* l_pTile = r_area.GetTile(l_nColumn, l_nRow);
        if (l_pTile == nullptr) {
            return 0;
        }
        WalkPiece l_piece;
        if (!l_pTile->WalkSegment(a_fStartX, a_fStartY, a_fEndX, a_fEndY, &l_piece.m_fEntryX, &l_piece.m_fEntryY,
                                  &l_piece.m_fExitX, &l_piece.m_fExitY, &l_piece.m_fLowest, &l_piece.m_fHighest)) {
            return 0;
        }
        if (!a_fnPiece(*l_pTile, l_piece)) {
            return 0;
        }
        if (Reached(l_piece.m_fExitX, l_piece.m_fExitY, a_fEndX, a_fEndY)) {
            return 1;
        }
        if (!StepTile(l_piece.m_fExitX, l_piece.m_fExitY, l_nDirX, l_nDirY, l_nColumn, l_nRow)) {
            return 0;
        }
    }
    return 0;
}

}  // namespace qdcarea_queries

namespace qaq = qdcarea_queries;

int32_t CQDCArea::GetSurfaceMaterialAt(float a_fX, float a_fY)
{
    CQDCTile* l_pTile = GetTileAt(Vector{a_fX, a_fY, 0.0f});
    if (l_pTile == nullptr) {
        return 0;
    }
    return l_pTile->GetSurfaceMaterial(a_fX - l_pTile->GetCornerX(), a_fY - l_pTile->GetCornerY());
}

int CQDCArea::TestWalkSegment(CQDCCreature* a_pCreature, float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY,
                              float a_fRadius, float a_fHeight, int32_t a_bTestCreatures)
{
    const uint32_t l_oidMover = a_pCreature != nullptr ? a_pCreature->m_idSelf : qaq::kNoObject;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDClientAIList* l_pList = l_pApp != nullptr ? l_pApp->GetAIList() : nullptr;
    const int l_bReached = qaq::WalkTilePieces(
        *this, a_fStartX, a_fStartY, a_fEndX, a_fEndY, [&](CQDCTile& r_tile, const qaq::WalkPiece& a_piece) {
            const float l_fBottom = a_piece.m_fLowest - 0.1f;
            const float l_fTop = a_piece.m_fHighest + a_fHeight + 0.1f;
            if (!r_tile.TestSweptBox(a_piece.m_fEntryX, a_piece.m_fEntryY, a_piece.m_fExitX, a_piece.m_fExitY,
                                     l_fBottom, l_fTop, a_fRadius)) {
                return false;
            }
            if (!TestCorridor(a_piece.m_fEntryX, a_piece.m_fEntryY, a_piece.m_fExitX, a_piece.m_fExitY, l_fBottom,
                              l_fTop, a_fRadius, qaq::kNoObject, nullptr)) {
                return false;
            }
            return a_bTestCreatures == 0 || l_pList == nullptr ||
                   l_pList->IsPathClear(a_piece.m_fEntryX, a_piece.m_fEntryY, a_piece.m_fExitX, a_piece.m_fExitY,
                                        l_oidMover, a_fRadius) != 0;
        });
    if (!l_bReached) {
        return 0;
    }
    const int32_t l_nDirX = a_fStartX <= a_fEndX ? 1 : -1;
    const int32_t l_nDirY = a_fStartY <= a_fEndY ? 1 : -1;
    // A creature stopping less than its radius from a tile border reaches into
    // the next tile: there must be ground there too.
    const float l_fOverX = a_fEndX + static_cast<float>(l_nDirX) * a_fRadius;
    const float l_fOverY = a_fEndY + static_cast<float>(l_nDirY) * a_fRadius;
    if (qaq::WholeCell(l_fOverX) == qaq::WholeCell(a_fEndX) && qaq::WholeCell(l_fOverY) == qaq::WholeCell(a_fEndY)) {
        return 1;
    }
    return TestSegmentInArea(a_fEndX, a_fEndY, l_fOverX, l_fOverY);
}

int CQDCArea::TestSegmentInArea(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY)
{
    return qaq::WalkTilePieces(*this, a_fStartX, a_fStartY, a_fEndX, a_fEndY,
                               [](CQDCTile&, const qaq::WalkPiece&) { return true; });
}

int CQDCArea::TestCameraSegment(const Vector& a_vStart, const Vector& a_vEnd, Vector& r_vHit)
{
    const uint32_t l_nDirections =
        (a_vStart.x > a_vEnd.x ? 8u : 1u) | (a_vStart.y > a_vEnd.y ? 16u : 2u) | (a_vStart.z > a_vEnd.z ? 32u : 4u);
    const int32_t l_nDirX = (l_nDirections & 8u) != 0 ? -1 : 1;
    const int32_t l_nDirY = (l_nDirections & 16u) != 0 ? -1 : 1;
    const int64_t l_nStartColumn = qaq::WholeCell(a_vStart.x);
    const int64_t l_nStartRow = qaq::WholeCell(a_vStart.y);
    if (l_nStartColumn < 0 || l_nStartColumn >= m_nWidth || l_nStartRow < 0 || l_nStartRow >= m_nHeight) {
        return 1;
    }
    int32_t l_nColumn = static_cast<int32_t>(l_nStartColumn);
    int32_t l_nRow = static_cast<int32_t>(l_nStartRow);
    const bool l_bStartOut = !qaq::InArea(a_vStart.x, a_vStart.y, m_nWidth, m_nHeight);
    const bool l_bEndOut = !qaq::InArea(a_vEnd.x, a_vEnd.y, m_nWidth, m_nHeight);
    const int32_t l_nMaxSteps = m_nWidth + m_nHeight + 2;
    for (int32_t l_nStep = 0; l_nStep < l_nMaxSteps; ++l_nStep) {
        if (l_nColumn < 0 || l_nColumn >= m_nWidth || l_nRow < 0 || l_nRow >= m_nHeight) {
            return 1;
        }
        CQDCTile* l_pTile = GetTile(l_nColumn, l_nRow);
        Vector l_vFrom = a_vStart;
        Vector l_vTo = a_vEnd;
        if (l_pTile == nullptr ||
            !l_pTile->ClipSegment(a_vStart.x, a_vStart.y, a_vStart.z, a_vEnd.x, a_vEnd.y, a_vEnd.z, &l_vFrom.x,
                                  &l_vFrom.y, &l_vFrom.z, &l_vTo.x, &l_vTo.y, &l_vTo.z)) {
            // A tile that cannot say keeps the camera at the start.
            r_vHit = a_vStart;
            return 0;
        }
        // Ends outside the area are tested with the piece; the walk still goes on
        // from the tile's own exit, so that an end beyond the area's edge does not
        // pass the tiles between.
        const Vector l_vExit = l_vTo;
        if (l_bStartOut) {
            l_vFrom = a_vStart;
        }
        if (l_bEndOut) {
            l_vTo = a_vEnd;
        }
        Vector l_vHit = l_vTo;
        if (!l_pTile->TestLineOfSight(l_nDirections, l_vFrom.x, l_vFrom.y, l_vFrom.z, l_vTo.x, l_vTo.y, l_vTo.z,
                                      &l_vHit.x, &l_vHit.y, &l_vHit.z)) {
            r_vHit = l_vHit;
            return 0;
        }
        if (qaq::Reached(l_vExit.x, l_vExit.y, a_vEnd.x, a_vEnd.y)) {
            return 1;
        }
        if (!qaq::StepTile(l_vExit.x, l_vExit.y, l_nDirX, l_nDirY, l_nColumn, l_nRow)) {
            // The piece ended inside the tile short of the end: the camera goes no
            // further.
            r_vHit = l_vExit;
            return 0;
        }
    }
    return 1;
}

void CQDCArea::ReleaseReachability()
{
    m_pReachBuffer.reset();
    m_nReachBufferSize = 0;
    m_nReachStartColumn = -1;
    m_nReachStartRow = -1;
    m_nReachStartRegion = -1;
    m_bReachCacheValid = 0;
}

int CQDCArea::IsReachable(const Vector& a_vFrom, const Vector& a_vTo)
{
    CQDCTile* l_pFrom = GetTileAt(a_vFrom);
    CQDCTile* l_pTo = GetTileAt(a_vTo);
    if (l_pFrom == nullptr || l_pTo == nullptr) {
        return 0;
    }
    const int32_t l_nFromColumn = l_pFrom->m_nColumn;
    const int32_t l_nFromRow = l_pFrom->m_nRow;
    const int32_t l_nToColumn = l_pTo->m_nColumn;
    const int32_t l_nToRow = l_pTo->m_nRow;
    if (std::abs(l_nFromColumn - l_nToColumn) + std::abs(l_nFromRow - l_nToRow) > kReachTileDistance) {
        return 0;
    }
    const size_t l_nSize = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) * kRegionsPerTile;
    if (m_pReachBuffer == nullptr || m_nReachBufferSize != l_nSize) {
        m_pReachBuffer = std::make_unique<uint8_t[]>(l_nSize);
        m_nReachBufferSize = l_nSize;
        m_bReachCacheValid = 0;
    }
    const int32_t l_nFromRegion = l_pFrom->GetRegionAt(a_vFrom.x, a_vFrom.y);
    const int32_t l_nToRegion = l_pTo->GetRegionAt(a_vTo.x, a_vTo.y);
    if (l_pFrom == l_pTo && l_nFromRegion == l_nToRegion) {
        return 1;
    }
    if (m_bReachCacheValid != 0 && m_nReachStartColumn == l_nFromColumn && m_nReachStartRow == l_nFromRow &&
        m_nReachStartRegion == l_nFromRegion) {
        if (l_nToRegion < 0 || l_nToRegion >= kRegionsPerTile) {
            return 0;
        }
        const size_t l_nIndex =
            static_cast<size_t>(l_nToRegion) +
            (static_cast<size_t>(l_nToColumn) + static_cast<size_t>(l_nToRow) * m_nWidth) * kRegionsPerTile;
        return m_pReachBuffer[l_nIndex] != 0 ? 1 : 0;
    }
    std::memset(m_pReachBuffer.get(), 0, m_nReachBufferSize);
    m_bReachCacheValid = 0;
    if (SearchRegions(kReachDepth, l_nFromColumn, l_nFromRow, l_nFromRegion, l_nToColumn, l_nToRow, l_nToRegion)) {
        return 1;
    }
    m_nReachStartColumn = l_nFromColumn;
    m_nReachStartRow = l_nFromRow;
    m_nReachStartRegion = l_nFromRegion;
    m_bReachCacheValid = 1;
    return 0;
}

int CQDCArea::SearchRegions(int32_t a_nDepth, int32_t a_nColumn, int32_t a_nRow, int32_t a_nRegion, int32_t a_nToColumn,
                            int32_t a_nToRow, int32_t a_nToRegion)
{
    if (a_nColumn == a_nToColumn && a_nRow == a_nToRow && a_nRegion == a_nToRegion) {
        return 1;
    }
    // A region beyond the tile's share of the buffer would land in the next
    // tile's.
    if (a_nColumn < 0 || a_nColumn >= m_nWidth || a_nRow < 0 || a_nRow >= m_nHeight || a_nRegion < 0 ||
        a_nRegion >= kRegionsPerTile) {
        return 0;
    }
    const size_t l_nIndex =
        static_cast<size_t>(a_nRegion) +
        (static_cast<size_t>(a_nColumn) + static_cast<size_t>(a_nRow) * static_cast<size_t>(m_nWidth)) *
            kRegionsPerTile;
    if (l_nIndex >= m_nReachBufferSize || m_pReachBuffer[l_nIndex] >= a_nDepth) {
        return 0;
    }
    m_pReachBuffer[l_nIndex] = static_cast<uint8_t>(a_nDepth);
    if (a_nDepth == 1) {
        return 0;
    }
    CQDCTile* l_pTile = GetTile(a_nColumn, a_nRow);
    if (l_pTile == nullptr) {
        return 0;
    }
    const int32_t l_nExits = l_pTile->GetExitCount();
    for (int32_t l_nExit = 0; l_nExit < l_nExits; ++l_nExit) {
        float l_fX = 0.0f;
        float l_fY = 0.0f;
        int32_t l_nRegion = -1;
        if (!l_pTile->GetExit(l_nExit, &l_fX, &l_fY, &l_nRegion) || l_nRegion != a_nRegion) {
            continue;
        }
        int32_t l_nColumn = a_nColumn;
        int32_t l_nRow = a_nRow;
        float l_fEntryX = l_fX;
        float l_fEntryY = l_fY;
        if (l_fX > qaq::kFar) {
            ++l_nColumn;
            l_fEntryX = 0.0f;
        } else if (l_fX < qaq::kNear) {
            --l_nColumn;
            l_fEntryX = CQDAreaTile::kTileSize;
        }
        if (l_fY > qaq::kFar) {
            ++l_nRow;
            l_fEntryY = 0.0f;
        } else if (l_fY < qaq::kNear) {
            --l_nRow;
            l_fEntryY = CQDAreaTile::kTileSize;
        }
        CQDCTile* l_pNext = (l_nColumn != a_nColumn || l_nRow != a_nRow) ? GetTile(l_nColumn, l_nRow) : nullptr;
        if (l_pNext == nullptr) {
            continue;
        }
        const int32_t l_nNextRegion =
            l_pNext->GetRegionAt(l_pNext->GetCornerX() + l_fEntryX, l_pNext->GetCornerY() + l_fEntryY);
        if (SearchRegions(a_nDepth - 1, l_nColumn, l_nRow, l_nNextRegion, a_nToColumn, a_nToRow, a_nToRegion)) {
            return 1;
        }
    }
    return 0;
}

int CQDCArea::IsPositionExplored(const Vector& a_vPosition) const
{
    if ((m_nFlags & 0x3u) == 0) {
        return 1;
    }
    int32_t l_nColumn = 0;
    int32_t l_nRow = 0;
    if (!qaq::StartCell(a_vPosition.x, m_nWidth, l_nColumn) || !qaq::StartCell(a_vPosition.y, m_nHeight, l_nRow)) {
        return 1;
    }
    const auto l_tileAt = [this](int32_t a_nColumn, int32_t a_nRow) -> const CQDCTile* {
        if (m_pTiles == nullptr || a_nColumn < 0 || a_nRow < 0 || a_nColumn >= m_nWidth || a_nRow >= m_nHeight) {
            return nullptr;
        }
        return &m_pTiles[static_cast<size_t>(a_nColumn) + static_cast<size_t>(a_nRow) * static_cast<size_t>(m_nWidth)];
    };
    const CQDCTile* l_pTile = l_tileAt(l_nColumn, l_nRow);
    if (l_pTile == nullptr) {
        return 1;
    }
    // A point on a border is seen from the tile on its other side as well.
    const float l_fInX = a_vPosition.x - static_cast<float>(l_nColumn) * CQDAreaTile::kTileSize;
    const float l_fInY = a_vPosition.y - static_cast<float>(l_nRow) * CQDAreaTile::kTileSize;
    const CQDCTile* l_pSecond = nullptr;
    if (l_fInX <= qaq::kNear && l_nColumn > 0) {
        l_pSecond = l_tileAt(l_nColumn - 1, l_nRow);
    } else if (l_fInX >= qaq::kFar) {
        l_pSecond = l_tileAt(l_nColumn + 1, l_nRow);
    } else if (l_fInY <= qaq::kNear && l_nRow > 0) {
        l_pSecond = l_tileAt(l_nColumn, l_nRow - 1);
    } else if (l_fInY >= qaq::kFar) {
        l_pSecond = l_tileAt(l_nColumn, l_nRow + 1);
    }
    if (l_pTile->m_bExplored == 0 && (l_pSecond == nullptr || l_pSecond->m_bExplored == 0)) {
        return 0;
    }
    return 1;
}

void CQDCArea::ShowTilePathNodes()
{
    m_aPathNodePositions.clear();
    m_aPathNodeLinks.clear();
    for (int32_t l_nRow = 0; l_nRow < m_nHeight; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < m_nWidth; ++l_nColumn) {
            CQDCTile* l_pTile = GetTile(l_nColumn, l_nRow);
            if (l_pTile == nullptr || l_pTile->GetWalkMesh() == nullptr) {
                continue;
            }
            const int32_t l_nFirst = static_cast<int32_t>(m_aPathNodePositions.size() / 2);
            float l_fX = 0.0f;
            float l_fY = 0.0f;
            for (int32_t l_nNode = 0; l_pTile->GetRegionPoint(l_nNode, &l_fX, &l_fY) != 0; ++l_nNode) {
                m_aPathNodePositions.push_back(l_pTile->GetCornerX() + l_fX);
                m_aPathNodePositions.push_back(l_pTile->GetCornerY() + l_fY);
                m_aPathNodeLinks.push_back(-1);
            }
            const int32_t l_nExits = l_pTile->GetExitCount();
            for (int32_t l_nExit = 0; l_nExit < l_nExits; ++l_nExit) {
                int32_t l_nNode = 0;
                if (l_pTile->GetExit(l_nExit, &l_fX, &l_fY, &l_nNode) == 0) {
                    continue;
                }
                m_aPathNodePositions.push_back(l_pTile->GetCornerX() + l_fX);
                m_aPathNodePositions.push_back(l_pTile->GetCornerY() + l_fY);
                m_aPathNodeLinks.push_back(l_nFirst + l_nNode);
            }
        }
    }
    // The scene draws a line from every exit to its node; the nodes themselves
    // link nowhere.
    if (Scene* l_pScene = m_pMainScene.get()) {
        List<Vector> l_points;
        List<int> l_links;
        for (size_t i = 0; i < m_aPathNodeLinks.size(); ++i) {
            l_points.Add(Vector{m_aPathNodePositions[2 * i], m_aPathNodePositions[2 * i + 1], 0.0f});
            l_links.Add(m_aPathNodeLinks[i]);
        }
        l_pScene->ClearDebugLines();
        l_pScene->AddDebugLines(l_points, l_links);
    }
}

void CQDCArea::HideTilePathNodes()
{
    m_aPathNodePositions.clear();
    m_aPathNodeLinks.clear();
    if (Scene* l_pScene = m_pMainScene.get()) {
        l_pScene->ClearDebugLines();
    }
}

void CQDCArea::SetRenderTilePathNodes(int32_t a_bOn)
{
    m_bTilePathNodes = a_bOn;
    if (a_bOn != 0) {
        ShowTilePathNodes();
    } else {
        HideTilePathNodes();
    }
}
