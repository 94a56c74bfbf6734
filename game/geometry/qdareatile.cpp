/*
 * Turns points between the area's coordinates and the tile's walk mesh, and puts geometric
 * questions to that mesh. A typical query fetches the mesh through the tile record, turns its
 * points by m_nOrientation, takes off the tile's height where heights matter, asks the mesh and
 * turns any returned point back. Some methods take positions in the area and others take offsets
 * from the tile's corner, so a caller has to match the form each one expects. The grid position,
 * orientation and tile record must be in place before the answers mean anything.
 */
#include "gamegeometry/qdareatile.h"

#include <cmath>

#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdwalkmesh.h"

namespace qdareatile {

// Where a point of a segment lies along it, 0 at the start and 1 at the end, measured on x (on y
// for a segment of hardly any x extent); 0 for a segment of hardly any extent at all.
float FractionAlong(float a_fX, float a_fY, float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY)
{
    const float l_fDx = a_fEndX - a_fStartX;
    const float l_fDy = a_fEndY - a_fStartY;
    // The threshold keeps a near-zero extent out of the division. From (2, 0) to (2, 8) the x
    // extent is 0, so the point (2, 6) is measured on y and gives 6 / 8 = 0.75. The result isn't
    // clamped: a point beyond either end gives a value below 0 or above 1.
    if (std::fabs(l_fDx) >= 0.001f) {
        return (a_fX - a_fStartX) / l_fDx;
    }
    if (std::fabs(l_fDy) >= 0.001f) {
        return (a_fY - a_fStartY) / l_fDy;
    }
    return 0.0f;
}

// Compares each axis on its own, so the tolerance is a square reaching 0.001 each way, not a
// distance.
bool Near(float a_fX1, float a_fY1, float a_fX2, float a_fY2)
{
    return std::fabs(a_fX1 - a_fX2) <= 0.001f && std::fabs(a_fY1 - a_fY2) <= 0.001f;
}

}  // namespace qdareatile

// A new tile has no tile record, so GetWalkMesh gives null and the mesh queries return their
// no-mesh values until one is attached.
CQDAreaTile::CQDAreaTile()
    : m_vPosition{},
      m_nTileId(0),
      m_nHeight(0),
      m_nColumn(0),
      m_nRow(0),
      m_nOrientation(0),
      m_nMainLight1(0),
      m_nMainLight2(0),
      m_nSourceLight1(0),
      m_nSourceLight2(0),
      m_nReplaceTexture(0),
      m_nAnimLoop1(0),
      m_nAnimLoop2(0),
      m_nAnimLoop3(0),
      m_pTileRecord(nullptr)
{
}

CQDAreaTile::~CQDAreaTile() = default;

void CQDAreaTile::SetMainLights(uint8_t a_nLight1, uint8_t a_nLight2)
{
    m_nMainLight1 = a_nLight1;
    m_nMainLight2 = a_nLight2;
}

void CQDAreaTile::SetSourceLights(uint8_t a_nLight1, uint8_t a_nLight2)
{
    m_nSourceLight1 = a_nLight1;
    m_nSourceLight2 = a_nLight2;
}

void CQDAreaTile::SetReplaceTexture(uint8_t a_nIndex) { m_nReplaceTexture = a_nIndex; }

void CQDAreaTile::SetAnimLoops(uint8_t a_nLoop1, uint8_t a_nLoop2, uint8_t a_nLoop3)
{
    m_nAnimLoop1 = a_nLoop1;
    m_nAnimLoop2 = a_nLoop2;
    m_nAnimLoop3 = a_nLoop3;
}

// Keeps the grid cell and height level as integers beside the position derived from them. The two
// forms must change together, because the mesh queries use both the cell and the position.
void CQDAreaTile::SetPosition(int32_t a_nColumn, int32_t a_nRow, int32_t a_nHeightLevel, float a_fHeightStep)
{
    m_nColumn = a_nColumn;
    m_nRow = a_nRow;
    m_nHeight = a_nHeightLevel;
    // The added half tile puts the position at the middle of the cell, not at its corner: column 2
    // gives 2.5 times kTileSize.
    m_vPosition[0] = kTileSize * static_cast<float>(a_nColumn) + kTileSize * 0.5f;
    m_vPosition[1] = kTileSize * static_cast<float>(a_nRow) + kTileSize * 0.5f;
    m_vPosition[2] = static_cast<float>(a_nHeightLevel) * a_fHeightStep;
}

// Writes both values or neither: one null pointer is enough to leave the other target untouched.
void CQDAreaTile::GetGridPosition(int32_t* r_pColumn, int32_t* r_pRow) const
{
    if (r_pColumn == nullptr || r_pRow == nullptr) {
        return;
    }
    *r_pColumn = m_nColumn;
    *r_pRow = m_nRow;
}

void CQDAreaTile::GetMainLights(uint8_t* r_pLight1, uint8_t* r_pLight2) const
{
    *r_pLight1 = m_nMainLight1;
    *r_pLight2 = m_nMainLight2;
}

void CQDAreaTile::GetSourceLights(uint8_t* r_pLight1, uint8_t* r_pLight2) const
{
    *r_pLight1 = m_nSourceLight1;
    *r_pLight2 = m_nSourceLight2;
}

void CQDAreaTile::GetAnimLoops(uint8_t* r_pLoop1, uint8_t* r_pLoop2, uint8_t* r_pLoop3) const
{
    *r_pLoop1 = m_nAnimLoop1;
    *r_pLoop2 = m_nAnimLoop2;
    *r_pLoop3 = m_nAnimLoop3;
}

// Turns an offset from the tile's corner by m_nOrientation quarter turns, counterclockwise with x
// to the right and y up, so that a point inside the tile's square stays inside it.
// AreaOffsetToMesh undoes this, so a change to a case here needs the matching change there.
void CQDAreaTile::MeshToAreaOffset(float a_fU, float a_fV, float* r_pP, float* r_pQ) const
{
    float l_fP = a_fU;
    float l_fQ = a_fV;
    switch (m_nOrientation) {
    // Mesh offset (2, 0) becomes (kTileSize, 2) here, and case 1 of AreaOffsetToMesh turns that
    // back into (2, 0).
    case 1:
        l_fP = kTileSize - a_fV;
        l_fQ = a_fU;
        break;
    case 2:
        l_fP = kTileSize - a_fU;
        l_fQ = kTileSize - a_fV;
        break;
    case 3:
        l_fP = a_fV;
        l_fQ = kTileSize - a_fU;
        break;
    // Orientation 0, and any value outside 1 to 3, leaves the offset as it is.
    default:
        break;
    }
    *r_pP = l_fP;
    *r_pQ = l_fQ;
}

// Turns the other way round from MeshToAreaOffset, so cases 1 and 3 hold each other's formulas,
// while the half turn of case 2 is its own inverse.
void CQDAreaTile::AreaOffsetToMesh(float a_fP, float a_fQ, float* r_pU, float* r_pV) const
{
    float l_fU = a_fP;
    float l_fV = a_fQ;
    switch (m_nOrientation) {
    case 1:
        l_fU = a_fQ;
        l_fV = kTileSize - a_fP;
        break;
    case 2:
        l_fU = kTileSize - a_fP;
        l_fV = kTileSize - a_fQ;
        break;
    case 3:
        l_fU = kTileSize - a_fQ;
        l_fV = a_fP;
        break;
    default:
        break;
    }
    *r_pU = l_fU;
    *r_pV = l_fV;
}

// Takes and gives full positions: the corner comes off before the turn and goes back on after it.
// The mesh side therefore still lies in this tile's cell of the area grid, merely turned within
// it.
void CQDAreaTile::MeshToArea(float a_fX, float a_fY, float* r_pX, float* r_pY) const
{
    const float l_fCornerX = GetCornerX();
    const float l_fCornerY = GetCornerY();
    float l_fP = 0.0f;
    float l_fQ = 0.0f;
    MeshToAreaOffset(a_fX - l_fCornerX, a_fY - l_fCornerY, &l_fP, &l_fQ);
    *r_pX = l_fP + l_fCornerX;
    *r_pY = l_fQ + l_fCornerY;
}

void CQDAreaTile::AreaToMesh(float a_fX, float a_fY, float* r_pX, float* r_pY) const
{
    const float l_fCornerX = GetCornerX();
    const float l_fCornerY = GetCornerY();
    float l_fU = 0.0f;
    float l_fV = 0.0f;
    AreaOffsetToMesh(a_fX - l_fCornerX, a_fY - l_fCornerY, &l_fU, &l_fV);
    *r_pX = l_fU + l_fCornerX;
    *r_pY = l_fV + l_fCornerY;
}

// Gives null when no tile record is attached, so callers check the result before use.
CQDWalkMesh* CQDAreaTile::GetWalkMesh() const
{
    return m_pTileRecord != nullptr ? m_pTileRecord->GetWalkMesh() : nullptr;
}

// Returns the mesh's own result, where nonzero means the line is clear. The hit pointers are
// written only when the mesh reports 0; without a mesh the result is also 0 but they stay
// untouched.
int CQDAreaTile::TestLineOfSight(uint32_t a_nDirections, float a_fStartX, float a_fStartY, float a_fStartZ,
                                 float a_fEndX, float a_fEndY, float a_fEndZ, float* r_pHitX, float* r_pHitY,
                                 float* r_pHitZ)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    const float l_fCornerX = GetCornerX();
    const float l_fCornerY = GetCornerY();
    float l_fU1 = 0, l_fV1 = 0, l_fU2 = 0, l_fV2 = 0;
    // ToMesh is given offsets here, so the corner comes off first; heights are made relative to
    // the tile in the same way through GetZ.
    ToMesh(a_fStartX - l_fCornerX, a_fStartY - l_fCornerY, &l_fU1, &l_fV1);
    ToMesh(a_fEndX - l_fCornerX, a_fEndY - l_fCornerY, &l_fU2, &l_fV2);
    float l_fHitU = 0, l_fHitV = 0, l_fHitZ = 0;
    const int l_nClear = l_pMesh->TestLineOfSight(a_nDirections, l_fU1, l_fV1, a_fStartZ - GetZ(), l_fU2, l_fV2,
                                                  a_fEndZ - GetZ(), l_fHitU, l_fHitV, l_fHitZ);
    if (!l_nClear) {
        float l_fP = 0, l_fQ = 0;
        FromMesh(l_fHitU, l_fHitV, &l_fP, &l_fQ);
        *r_pHitX = l_fP + l_fCornerX;
        *r_pHitY = l_fQ + l_fCornerY;
        *r_pHitZ = l_fHitZ + GetZ();
    }
    return l_nClear;
}

// Uses AreaToMesh, which keeps the tile's place in the grid, because the mesh is also told the
// column and row. The outputs are written only when the mesh returns nonzero.
int CQDAreaTile::WalkSegment(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float* r_pEntryX,
                             float* r_pEntryY, float* r_pExitX, float* r_pExitY, float* r_pLowest, float* r_pHighest)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fX1 = 0, l_fY1 = 0, l_fX2 = 0, l_fY2 = 0;
    AreaToMesh(a_fStartX, a_fStartY, &l_fX1, &l_fY1);
    AreaToMesh(a_fEndX, a_fEndY, &l_fX2, &l_fY2);
    float l_fEntryX = 0, l_fEntryY = 0, l_fExitX = 0, l_fExitY = 0, l_fLowest = 0, l_fHighest = 0;
    const int l_nWalked = l_pMesh->WalkSegment(m_nColumn, m_nRow, l_fX1, l_fY1, l_fX2, l_fY2, l_fEntryX, l_fEntryY,
                                               l_fExitX, l_fExitY, l_fLowest, l_fHighest);
    if (l_nWalked) {
        MeshToArea(l_fEntryX, l_fEntryY, r_pEntryX, r_pEntryY);
        MeshToArea(l_fExitX, l_fExitY, r_pExitX, r_pExitY);
        *r_pLowest = l_fLowest + GetZ();
        *r_pHighest = l_fHighest + GetZ();
    }
    return l_nWalked;
}

// Clips the segment to this tile's square and works out the heights itself. The clipping is a
// static call that uses no mesh data, yet a tile without a mesh still gives 0.
int CQDAreaTile::ClipSegment(float a_fStartX, float a_fStartY, float a_fStartZ, float a_fEndX, float a_fEndY,
                             float a_fEndZ, float* r_pEntryX, float* r_pEntryY, float* r_pEntryZ, float* r_pExitX,
                             float* r_pExitY, float* r_pExitZ)
{
    if (GetWalkMesh() == nullptr) {
        return 0;
    }
    float l_fX1 = 0, l_fY1 = 0, l_fX2 = 0, l_fY2 = 0;
    AreaToMesh(a_fStartX, a_fStartY, &l_fX1, &l_fY1);
    AreaToMesh(a_fEndX, a_fEndY, &l_fX2, &l_fY2);
    float l_fEntryX = 0, l_fEntryY = 0, l_fExitX = 0, l_fExitY = 0;
    const int l_nClipped = CQDWalkMesh::ClipSegmentToTile(m_nColumn, m_nRow, l_fX1, l_fY1, l_fX2, l_fY2, l_fEntryX,
                                                          l_fEntryY, l_fExitX, l_fExitY);
    if (!l_nClipped) {
        return 0;
    }
    float l_fAx = 0, l_fAy = 0, l_fBx = 0, l_fBy = 0;
    MeshToArea(l_fEntryX, l_fEntryY, &l_fAx, &l_fAy);
    MeshToArea(l_fExitX, l_fExitY, &l_fBx, &l_fBy);
    // Heights are interpolated along the segment in area coordinates: from height 1 to 3, an entry
    // halfway along gets 1 + 0.5 * 2 = 2. An entry at the start is pinned to 0, so rounding in the
    // turns can't shift its height.
    const float l_fEntryT = qdareatile::Near(l_fAx, l_fAy, a_fStartX, a_fStartY)
                                ? 0.0f
                                : qdareatile::FractionAlong(l_fAx, l_fAy, a_fStartX, a_fStartY, a_fEndX, a_fEndY);
    // An exit at the end is pinned to 1. This matters for a segment with hardly any x or y extent,
    // where FractionAlong gives 0 and the exit would otherwise take the start's height.
    const float l_fExitT = qdareatile::Near(l_fBx, l_fBy, a_fEndX, a_fEndY)
                               ? 1.0f
                               : qdareatile::FractionAlong(l_fBx, l_fBy, a_fStartX, a_fStartY, a_fEndX, a_fEndY);
    *r_pEntryX = l_fAx;
    *r_pEntryY = l_fAy;
    *r_pEntryZ = a_fStartZ + l_fEntryT * (a_fEndZ - a_fStartZ);
    *r_pExitX = l_fBx;
    *r_pExitY = l_fBy;
    *r_pExitZ = a_fStartZ + l_fExitT * (a_fEndZ - a_fStartZ);
    return l_nClipped;
}

// Takes an offset from the tile's corner, not an area position: nothing is subtracted before
// ToMesh. The mesh's height is relative to the tile, so GetZ is added to it, but kNoHeight for a
// missing mesh is returned bare.
float CQDAreaTile::ComputeHeight(float a_fX, float a_fY)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return kNoHeight;
    }
    float l_fU = 0, l_fV = 0;
    ToMesh(a_fX, a_fY, &l_fU, &l_fV);
    return l_pMesh->ComputeHeight(l_fU, l_fV) + GetZ();
}

int32_t CQDAreaTile::GetSurfaceMaterial(float a_fX, float a_fY)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fU = 0, l_fV = 0;
    ToMesh(a_fX, a_fY, &l_fU, &l_fV);
    return l_pMesh->GetSurfaceMaterial(l_fU, l_fV);
}

// Takes an area position, unlike GetSurfaceMaterial and FindExitAt, which take offsets from the
// corner.
int32_t CQDAreaTile::GetRegionAt(float a_fX, float a_fY, char a_cLetter, int32_t a_nOrientation)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fX = 0, l_fY = 0;
    AreaToMesh(a_fX, a_fY, &l_fX, &l_fY);
    return l_pMesh->GetRegionAt(m_nColumn, m_nRow, l_fX, l_fY, a_cLetter, a_nOrientation);
}

int32_t CQDAreaTile::GetExitCount(char a_cLetter, int32_t a_nOrientation)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    return l_pMesh != nullptr ? l_pMesh->GetExitCount(a_cLetter, a_nOrientation) : 0;
}

// Gives the exit as an offset from the tile's corner, since no corner is added after FromMesh. On
// a 0 result none of the outputs is written.
int CQDAreaTile::GetExit(int32_t a_nIndex, float* r_pX, float* r_pY, int32_t* r_pRegion, char a_cLetter,
                         int32_t a_nOrientation)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    float l_fU = 0, l_fV = 0;
    int32_t l_nRegion = 0;
    if (l_pMesh == nullptr || !l_pMesh->GetExit(a_nIndex, l_fU, l_fV, l_nRegion, a_cLetter, a_nOrientation)) {
        return 0;
    }
    FromMesh(l_fU, l_fV, r_pX, r_pY);
    *r_pRegion = l_nRegion;
    return 1;
}

// The point comes back as a corner offset too, so a caller wanting an area position has to add the
// corner.
int CQDAreaTile::GetRegionPoint(int32_t a_nIndex, float* r_pX, float* r_pY)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    float l_fU = 0, l_fV = 0;
    if (l_pMesh == nullptr || !l_pMesh->GetRegionPoint(a_nIndex, l_fU, l_fV, 0, 0)) {
        return 0;
    }
    FromMesh(l_fU, l_fV, r_pX, r_pY);
    return 1;
}

int32_t CQDAreaTile::FindExitAt(float a_fX, float a_fY)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fU = 0, l_fV = 0;
    ToMesh(a_fX, a_fY, &l_fU, &l_fV);
    return l_pMesh->FindExitAt(l_fU, l_fV);
}

// The point is a corner offset, in the same form that GetExit hands out.
int32_t CQDAreaTile::GetExitRegion(float a_fX, float a_fY, char a_cLetter, int32_t a_nOrientation)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fU = 0, l_fV = 0;
    ToMesh(a_fX, a_fY, &l_fU, &l_fV);
    return l_pMesh->GetExitRegion(l_fU, l_fV, a_cLetter, a_nOrientation);
}

// Takes area positions and heights and makes both relative to the tile. The width passes through
// unchanged because quarter turns keep lengths.
int CQDAreaTile::TestSweptBox(float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY, float a_fBottom,
                              float a_fTop, float a_fWidth)
{
    CQDWalkMesh* l_pMesh = GetWalkMesh();
    if (l_pMesh == nullptr) {
        return 0;
    }
    float l_fU1 = 0, l_fV1 = 0, l_fU2 = 0, l_fV2 = 0;
    ToMesh(a_fStartX - GetCornerX(), a_fStartY - GetCornerY(), &l_fU1, &l_fV1);
    ToMesh(a_fEndX - GetCornerX(), a_fEndY - GetCornerY(), &l_fU2, &l_fV2);
    return l_pMesh->TestSweptBox(l_fU1, l_fV1, l_fU2, l_fV2, a_fBottom - GetZ(), a_fTop - GetZ(), a_fWidth);
}
