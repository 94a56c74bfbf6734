/*
 * Generates a small tile set: a .set file plus one walkmesh per tile kind. LayoutOf() cuts a 10 x
 * 10 tile into a grid of cells, and GeneratedTileWalkMesh() turns open cells into floor and
 * blocked ones into boxes. GeneratedTileSetFiles() pairs names with contents, and
 * InstallGeneratedTileSet() writes them out.
 */
#include "testsupport/generatedtileset.h"

#include "testsupport/tempinstall.h"
#include "testsupport/walkmeshwriter.h"

namespace qdv::test {

namespace generatedtileset {

// The cuts are ascending cell borders, so n cuts make n - 1 columns or rows.
struct Layout {
    std::vector<float> xCuts;
    std::vector<float> yCuts;
    // (column, row) of the blocked cells.
    std::vector<std::pair<int, int>> blocked;
    char pathNode;
};

Layout LayoutOf(int a_nTile)
{
    switch (a_nTile) {
    case kGeneratedWall:
        return {{0, 4.5f, 5.5f, 10}, {0, 10}, {{1, 0}}, 'C'};
    case kGeneratedWallGap:
        // Columns 4.5 to 5.5 are blocked in rows 0 and 2; cell (1, 1) stays open, a gap 1 wide
        // from y = 4 to y = 6.
        return {{0, 4.5f, 5.5f, 10}, {0, 4, 6, 10}, {{1, 0}, {1, 2}}, 'C'};
    case kGeneratedPillar:
        return {{0, 4.5f, 5.5f, 10}, {0, 4.5f, 5.5f, 10}, {{1, 1}}, 'A'};
    // Plain floor, also for ids that are not known.
    default:
        return {{0, 10}, {0, 10}, {}, 'A'};
    }
}

bool Blocked(const Layout& a_layout, int a_nColumn, int a_nRow)
{
    for (const auto& l_cell : a_layout.blocked) {
        if (l_cell.first == a_nColumn && l_cell.second == a_nRow) {
            return true;
        }
    }
    return false;
}

const char* KindName(int a_nTile)
{
    static const char* const kNames[kGeneratedTileCount] = {"floor", "wall", "gap", "pillar"};
    // An id out of range is named "floor", in line with the default of LayoutOf(). The names must
    // stand in the order of the tile ids.
    return kNames[a_nTile >= 0 && a_nTile < kGeneratedTileCount ? a_nTile : 0];
}

// A quad a, b, c, d (counter-clockwise seen from above, or facing outward for walls) as two faces.
void AddQuad(TileWalkMeshLayout& r_layout, const WalkMeshVertex& a_a, const WalkMeshVertex& a_b, const WalkMeshVertex& a_c,
             const WalkMeshVertex& a_d, int a_nMaterial)
{
    // Indices start after the vertices already there. With 8 present, the faces are 8, 9, 10 and
    // 8, 10, 11, which share a diagonal and keep the winding of the quad.
    const int32_t l_nFirst = static_cast<int32_t>(r_layout.vertices.size());
    r_layout.vertices.insert(r_layout.vertices.end(), {a_a, a_b, a_c, a_d});
    r_layout.faces.push_back({l_nFirst, l_nFirst + 1, l_nFirst + 2, a_nMaterial});
    r_layout.faces.push_back({l_nFirst, l_nFirst + 2, l_nFirst + 3, a_nMaterial});
}

}  // namespace generatedtileset

std::string GeneratedTileWalkMesh(int a_nTile)
{
    using namespace generatedtileset;
    const Layout l_layout = LayoutOf(a_nTile);
    TileWalkMeshLayout l_mesh;
    l_mesh.name = "tgen";
    // Meshes are authored about the tile's centre; the reader moves them into the square.
    const auto l_at = [](float a_fX, float a_fY, float a_fZ) { return WalkMeshVertex{a_fX - 5.0f, a_fY - 5.0f, a_fZ}; };
    const float h = kGeneratedWallHeight;
    // Stops one short of the last cut because each cell also reads the next one.
    for (size_t r = 0; r + 1 < l_layout.yCuts.size(); ++r) {
        for (size_t c = 0; c + 1 < l_layout.xCuts.size(); ++c) {
            const float x0 = l_layout.xCuts[c];
            const float x1 = l_layout.xCuts[c + 1];
            const float y0 = l_layout.yCuts[r];
            const float y1 = l_layout.yCuts[r + 1];
            if (!Blocked(l_layout, static_cast<int>(c), static_cast<int>(r))) {
                AddQuad(l_mesh, l_at(x0, y0, 0), l_at(x1, y0, 0), l_at(x1, y1, 0), l_at(x0, y1, 0),
                        kGeneratedFloorMaterial);
                continue;
            }
            const int m = kGeneratedWallMaterial;
            // Four sides and a top, with no floor beneath. The corner order makes each side face
            // outward: this one, at y0, faces towards -y. The wall tile thus has 2 floor quads and
            // 5 box quads, 14 faces in all.
            AddQuad(l_mesh, l_at(x0, y0, 0), l_at(x1, y0, 0), l_at(x1, y0, h), l_at(x0, y0, h), m);
            AddQuad(l_mesh, l_at(x1, y0, 0), l_at(x1, y1, 0), l_at(x1, y1, h), l_at(x1, y0, h), m);
            AddQuad(l_mesh, l_at(x1, y1, 0), l_at(x0, y1, 0), l_at(x0, y1, h), l_at(x1, y1, h), m);
            AddQuad(l_mesh, l_at(x0, y1, 0), l_at(x0, y0, 0), l_at(x0, y0, h), l_at(x0, y1, h), m);
            AddQuad(l_mesh, l_at(x0, y0, h), l_at(x1, y0, h), l_at(x1, y1, h), l_at(x0, y1, h), m);
        }
    }
    return WriteTileWalkMesh(l_mesh);
}

// Used for both the Model entry and the .wok file name, which must agree; index 3 of "tgen" gives
// "tgen_pillar".
std::string GeneratedTileModel(const std::string& a_sTileSet, int a_nTile)
{
    return a_sTileSet + "_" + generatedtileset::KindName(a_nTile);
}

std::vector<std::pair<std::string, std::string>> GeneratedTileSetFiles(const std::string& a_sTileSet)
{
    std::string l_sSet = "[GENERAL]\nName=Generated\nType=SET\nVersion=V1.0\nTransition=1\n\n[TILES]\nCount=" +
                         std::to_string(kGeneratedTileCount) + "\n";
    std::vector<std::pair<std::string, std::string>> l_files;
    for (int l_nTile = 0; l_nTile < kGeneratedTileCount; ++l_nTile) {
        const std::string l_sModel = GeneratedTileModel(a_sTileSet, l_nTile);
        l_sSet += "\n[TILE" + std::to_string(l_nTile) + "]\n";
        l_sSet += "TopLeft=Floor\nTopRight=Floor\nBottomLeft=Floor\nBottomRight=Floor\n";
        // The left operand is already a std::string here, so the char pathNode is appended as a
        // letter.
        l_sSet += "Model=" + l_sModel + "\nPathNode=" + generatedtileset::LayoutOf(l_nTile).pathNode +
                  "\nOrientation=0\nDoors=0\n";
        l_files.emplace_back(l_sModel + ".wok", GeneratedTileWalkMesh(l_nTile));
    }
    // The .set text is complete only after the loop, yet it goes first in the list.
    l_files.emplace(l_files.begin(), a_sTileSet + ".set", l_sSet);
    return l_files;
}

bool InstallGeneratedTileSet(const TempInstall& a_install, const std::string& a_sTileSet, const std::string& a_sFolder)
{
    for (const auto& [l_sName, l_sBytes] : GeneratedTileSetFiles(a_sTileSet)) {
        // Stops at the first failed write; files written before it stay in place.
        if (!a_install.WriteFile(a_sFolder + "/" + l_sName, l_sBytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace qdv::test
