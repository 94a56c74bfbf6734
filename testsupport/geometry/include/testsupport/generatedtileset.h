// A generated tileset for area and path tests: four tiles of 10 x 10 units, each a grid of cells
// that are either walkable floor (material 3, "Grass") or a block of wall 3 units high (material 2,
// "Obscuring": neither walked nor seen through), in the mesh frame (x, y from 0 to 10):
//
//   0 floor       the whole square                                   path node 'A'
//   1 wall        a wall from x = 4.5 to 5.5 across the whole tile     path node 'C' (left, right)
//   2 wall gap    the same wall with a gap from y = 4 to 6           path node 'C'
//   3 pillar      a pillar from 4.5 to 5.5 in x and in y             path node 'A'
//
// Every walkable cell shares its edges with its walkable neighbours, so walks cross from cell to
// cell; the floor around a wall or pillar has a hole where the block stands.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qdv::test {

class TempInstall;

enum GeneratedTile { kGeneratedFloor = 0, kGeneratedWall = 1, kGeneratedWallGap = 2, kGeneratedPillar = 3 };
constexpr int kGeneratedTileCount = 4;
constexpr float kGeneratedWallHeight = 3.0f;
constexpr int kGeneratedFloorMaterial = 3;
constexpr int kGeneratedWallMaterial = 2;

// The "wok" bytes of one tile.
std::string GeneratedTileWalkMesh(int a_nTile);
// The model (and walk-mesh) name of a tile of the tileset: "<name>_floor", "<name>_wall",
// "<name>_gap", "<name>_pillar".
std::string GeneratedTileModel(const std::string& a_sTileSet, int a_nTile);
// (file name, bytes): "<name>.set" and one "<model>.wok" per tile.
std::vector<std::pair<std::string, std::string>> GeneratedTileSetFiles(const std::string& a_sTileSet = "tgen");
// Writes the files into <folder>/ of the installation; false when a write fails.
bool InstallGeneratedTileSet(const TempInstall& a_install, const std::string& a_sTileSet = "tgen",
                             const std::string& a_sFolder = "override");

}  // namespace qdv::test
