#include "testsupport/tilegridarea.h"

#include <string>

#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdwalkmesh.h"
#include "serverarea/qdsarea.h"

namespace qdv::test {

GeneratedTileRecords::GeneratedTileRecords()
{
    for (int32_t l_nTile = 0; l_nTile < kGeneratedTileCount; ++l_nTile) {
        auto l_pRecord = std::make_unique<CQDTileRecord>();
        const std::string l_sBytes = GeneratedTileWalkMesh(l_nTile);
        l_pRecord->GetWalkMesh()->LoadFromData(reinterpret_cast<const uint8_t*>(l_sBytes.data()), l_sBytes.size());
        m_records.push_back(std::move(l_pRecord));
    }
}

GeneratedTileRecords::~GeneratedTileRecords() = default;

CQDTileRecord* GeneratedTileRecords::Get(int32_t a_nTile) const
{
    return a_nTile >= 0 && a_nTile < static_cast<int32_t>(m_records.size())
               ? m_records[static_cast<size_t>(a_nTile)].get()
               : nullptr;
}

void PlaceGeneratedTiles(CQDSArea& r_area, const GeneratedTileRecords& a_records, int32_t a_nWidth, int32_t a_nHeight,
                         const std::vector<GridTile>& a_tiles, float a_fHeightStep)
{
    delete[] r_area.m_pTiles;
    r_area.m_nWidth = a_nWidth;
    r_area.m_nHeight = a_nHeight;
    r_area.m_pTiles = new CQDSTile[static_cast<size_t>(a_nWidth) * static_cast<size_t>(a_nHeight)];
    for (int32_t l_nRow = 0; l_nRow < a_nHeight; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < a_nWidth; ++l_nColumn) {
            const size_t l_nIndex =
                static_cast<size_t>(l_nRow) * static_cast<size_t>(a_nWidth) + static_cast<size_t>(l_nColumn);
            const GridTile l_tile = l_nIndex < a_tiles.size() ? a_tiles[l_nIndex] : GridTile();
            CQDSTile& r_tile = r_area.m_pTiles[l_nIndex];
            r_tile.SetTileId(l_tile.m_nTile);
            r_tile.SetOrientation(l_tile.m_nOrientation);
            r_tile.SetPosition(l_nColumn, l_nRow, l_tile.m_nHeightLevel, a_fHeightStep);
            r_tile.SetTileRecord(a_records.Get(l_tile.m_nTile));
        }
    }
}

}  // namespace qdv::test
