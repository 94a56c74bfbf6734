// A writer of tileset descriptions as text, in the current layout (numbered [TERRAINn] sections
// under a [TERRAIN TYPES] Count) or the legacy one (TerrainN keys, no Count), with tiles, doors,
// sounds, groups and rules; and a generated tileset with several terrains and crossers for the
// tile matching tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qdv::test {

struct TileSetTileSpec {
    std::string m_sModel;
    // Corner terrains clockwise from the top-left, their heights, edge crossers top, right,
    // bottom, left ("" = none).
    std::string m_corners[4];
    int m_heights[4] = {0, 0, 0, 0};
    std::string m_edges[4];
    // Further keys of the [TILEn] section.
    std::vector<std::pair<std::string, std::string>> m_extra;
    // Keys of each [TILEnDOORj] and [TILEnSOUNDj] section.
    std::vector<std::vector<std::pair<std::string, std::string>>> m_doors;
    std::vector<std::vector<std::pair<std::string, std::string>>> m_sounds;
};

class TileSetWriter {
public:
    explicit TileSetWriter(bool a_bLegacy = false) : m_bLegacy(a_bLegacy) {}

    // A key of a section, in the order of the calls; sections keep the order of first mention.
    TileSetWriter& Set(const std::string& a_sSection, const std::string& a_sKey, const std::string& a_sValue);
    TileSetWriter& Terrains(const std::vector<std::string>& a_names);
    TileSetWriter& Crossers(const std::vector<std::string>& a_names);
    TileSetWriter& Tile(const TileSetTileSpec& a_tile);
    // Cells row by row: tile numbers, -2 leaves the key out.
    TileSetWriter& Group(const std::string& a_sName, int a_nRows, int a_nColumns, const std::vector<int>& a_cells);
    TileSetWriter& PrimaryRule(const std::string& a_sPlaced, int a_nPlacedHeight, const std::string& a_sAdjacent,
                               int a_nAdjacentHeight, const std::string& a_sChanged, int a_nChangedHeight);
    // The text: [GENERAL] with Type SET and Version V1.0 unless set otherwise.
    std::string Build() const;

private:
    bool m_bLegacy;
    int m_nTiles = 0;
    int m_nGroups = 0;
    int m_nRules = 0;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> m_sections;
};

// A tile of four equal corners and no crossers.
TileSetTileSpec PlainTile(const std::string& a_sModel, const std::string& a_sTerrain);

// "tmatch": terrains Grass, Water, Rock; crossers Road, Stream; tiles:
//   0 tm_grass   all Grass                       (fits in all four rotations)
//   1 tm_grass2  all Grass, a second variant
//   2 tm_shore   Water on the top two corners, Grass below (one rotation per turned pattern)
//   3 tm_road    all Grass, Road on top and bottom (fits in rotations 0 and 2)
//   4 tm_rock    all Rock, top-left raised by 1
//   5 tm_big0, 6 tm_big1  all Rock: a 1 x 2 group "Big"
std::string GeneratedMatchTileSet();

// A tile's signature: corner terrains and heights clockwise from the top-left, then the
// edges top, right, bottom, left ("" none).
struct TileSignature {
    std::string m_corners[4];
    int m_heights[4] = {0, 0, 0, 0};
    std::string m_edges[4];
    // The signature a tile offering this one shows turned by quarter turns, as the editor turns
    // placed tiles.
    TileSignature Turned(int a_nRotation) const;
    bool operator==(const TileSignature& a_other) const;
};

// A tileset with one tile for every signature up to rotation: corners of the given terrains,
// relative heights 0 .. levels - 1 with at least one corner at 0, no crossers; and flat tiles of
// the first terrain with the crosser on any set of edges. Signatures the omit test accepts in any
// rotation are left out (to test refusals); the extra tiles follow (variants, door slots, sound
// emitters); then a 2 x 2 group "Block" of four flat tiles of the first terrain, and the primary
// rules given. Tile models are "<name>_<index>", each with a walk mesh "<model>" through its corners
// at their levels, of a walkable material of its first corner's terrain, and a render model of the
// same quad coloured by its corners that carries the walk mesh (SignatureTileSetFiles).
struct SignatureTileSetSpec {
    std::string m_sName = "tsig";
    std::vector<std::string> m_terrains{"Grass", "Water"};
    std::string m_sCrosser = "Road";
    int m_nLevels = 2;
    float m_fTransition = 1.0f;
    bool (*m_pOmit)(const TileSignature&) = nullptr;
    std::vector<TileSetTileSpec> m_extraTiles;
    bool m_bGroup = true;
    // (placed, placed height, adjacent, adjacent height, changed, changed height)
    struct Rule {
        std::string m_sPlaced;
        int m_nPlacedHeight = 0;
        std::string m_sAdjacent;
        int m_nAdjacentHeight = 0;
        std::string m_sChanged;
        int m_nChangedHeight = -1;
    };
    std::vector<Rule> m_rules;
};

struct SignatureTileSet {
    std::string m_sText;
    // The tiles in tileset order (the generated ones, the extra ones, the group's four).
    std::vector<TileSetTileSpec> m_tiles;
    // The index of the group's first tile.
    int m_nGroupFirst = -1;
};
SignatureTileSet BuildSignatureTileSet(const SignatureTileSetSpec& a_spec);
TileSignature SignatureOf(const TileSetTileSpec& a_tile);
// (file name, bytes): "<name>.set", then "<model>.wok" and "<model>.mdl" of every tile.
std::vector<std::pair<std::string, std::string>> SignatureTileSetFiles(const SignatureTileSetSpec& a_spec,
                                                                        const SignatureTileSet& a_tileSet);

}  // namespace qdv::test
