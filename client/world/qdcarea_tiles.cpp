// The tile under a world position: the grid's tiles are kTileSize units wide, column 0 and row 0
// at the origin.
#include "clientworld/qdcarea.h"
#include "math3d/vector.h"

namespace {

// The first index i among a_nCount with size x i <= coordinate <= size x (i + 1); -1 outside.
int32_t TileIndex(float a_fCoordinate, int32_t a_nCount)
{
    for (int32_t i = 0; i < a_nCount; ++i) {
        const float l_fLow = CQDCArea::kTileSize * static_cast<float>(i);
        const float l_fHigh = CQDCArea::kTileSize * static_cast<float>(i + 1);
        if (l_fLow <= a_fCoordinate && a_fCoordinate <= l_fHigh) {
            return i;
        }
    }
    return -1;
}

}  // namespace

void CQDCArea::GetTileCoordinates(const Vector& a_vPosition, float& r_fX, float& r_fY) const
{
    const int32_t l_nX = TileIndex(a_vPosition.x, m_nWidth);
    const int32_t l_nY = TileIndex(a_vPosition.y, m_nHeight);
    if (l_nX < 0 || l_nY < 0) {
        r_fX = -1.0f;
        r_fY = -1.0f;
        return;
    }
    r_fX = static_cast<float>(l_nX);
    r_fY = static_cast<float>(l_nY);
}

CQDCTile* CQDCArea::GetTileAt(const Vector& a_vPosition)
{
    float l_fX = -1.0f;
    float l_fY = -1.0f;
    GetTileCoordinates(a_vPosition, l_fX, l_fY);
    return l_fX < 0.0f ? nullptr : GetTile(static_cast<int32_t>(l_fX), static_cast<int32_t>(l_fY));
}
