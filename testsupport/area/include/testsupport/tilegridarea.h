// Server areas with a tile grid of the generated tileset (testsupport/generatedtileset.h), built
// in memory: the tile records are read from their walk-mesh bytes, without a resource manager or
// a tileset file. The walk meshes take their surface materials from the rules' SURFACEMAT unless
// a test sets a table of its own (CQDWalkMesh::SetSurfaceMaterialTable).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "testsupport/generatedtileset.h"

class CQDSArea;
class CQDTileRecord;

namespace qdv::test {

// One placed tile: which generated tile, turned by quarter turns, at a height level.
struct GridTile {
    int32_t m_nTile = kGeneratedFloor;
    int32_t m_nOrientation = 0;
    int32_t m_nHeightLevel = 0;
};

// The records of the four generated tiles, loaded at construction: make them once the surface
// materials are known. They must outlive the areas whose tiles use them.
class GeneratedTileRecords {
public:
    GeneratedTileRecords();
    ~GeneratedTileRecords();
    GeneratedTileRecords(const GeneratedTileRecords&) = delete;
    GeneratedTileRecords& operator=(const GeneratedTileRecords&) = delete;

    CQDTileRecord* Get(int32_t a_nTile) const;

private:
    std::vector<std::unique_ptr<CQDTileRecord>> m_records;
};

// Gives the area a grid of width x height tiles (row-major; tiles missing from the list are
// floor), replacing the tiles it had. Heights are the level times the step.
void PlaceGeneratedTiles(CQDSArea& r_area, const GeneratedTileRecords& a_records, int32_t a_nWidth, int32_t a_nHeight,
                         const std::vector<GridTile>& a_tiles = {}, float a_fHeightStep = 1.0f);

}  // namespace qdv::test
