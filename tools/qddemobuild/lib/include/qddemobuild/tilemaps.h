// The pictures the area map draws a tile with: each tile of a tileset that names a map picture
// ("ImageMap2D=" in its section) gets that picture drawn from its model's grid, the floor cells in
// one colour and the wall cells in another, north at the top, so that a player sees the yard's
// pillar and wall on the map where they stand.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qdv::demobuild {

struct TileMapPicture {
    // The resource name (lower case).
    std::string name;
    // A 32-bit targa and its texture information.
    std::string tga;
    std::string txi;
};

// The texels a map picture has along each side.
constexpr int kTileMapTexels = 32;

// The picture of one grid (ten rows of ten cells, '#' lines comments, the first row north). False
// with r_sError ("<file>:<line>: ...") on a malformed grid.
bool TileMapPictureOf(const std::string& a_sGrid, const std::string& a_sFile, std::string& r_tga,
                      std::string& r_sError);

// Every map picture a tileset text names, each from "<model>.tile" in a_folder of its tile's
// "Model=". A tile that names a picture but no model, a name that is no resource name, a picture
// given twice for other models, or a grid that does not read is a fault at the line of the set.
void TileMapPictures(const std::string& a_sSetText, const std::filesystem::path& a_setFile,
                     const std::filesystem::path& a_folder, std::vector<TileMapPicture>& r_pictures,
                     std::vector<std::string>& r_errors);

}  // namespace qdv::demobuild
