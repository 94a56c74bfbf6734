// The area map's tile pictures: drawn from a tile's grid with north at the top, and the faults of a
// tileset that names them.
#include "qddemobuild/tilemaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qdv::demobuild {
namespace {

// Walls along the north edge (but its west cell) and down the east edge.
constexpr const char* kCornerGrid =
    "# north row first\n"
    ".#########\n"
    ".........#\n.........#\n.........#\n.........#\n.........#\n.........#\n.........#\n.........#\n"
    ".........#\n";

// The red, green and blue of texel (x, y), y counted from the picture's top.
std::vector<int> Texel(const std::string& a_tga, int a_nX, int a_nYFromTop)
{
    const int l_nRow = kTileMapTexels - 1 - a_nYFromTop;
    const size_t l_nAt = 18 + (static_cast<size_t>(l_nRow) * kTileMapTexels + a_nX) * 4;
    return {static_cast<unsigned char>(a_tga[l_nAt + 2]), static_cast<unsigned char>(a_tga[l_nAt + 1]),
            static_cast<unsigned char>(a_tga[l_nAt])};
}

TEST(TileMapPicture, DrawsTheGridWithNorthAtTheTopAndWestAtTheLeft)
{
    std::string l_tga;
    std::string l_sError;
    ASSERT_TRUE(TileMapPictureOf(kCornerGrid, "corner.tile", l_tga, l_sError)) << l_sError;
    ASSERT_EQ(l_tga.size(), 18u + kTileMapTexels * kTileMapTexels * 4);
    const std::vector<int> l_wall = Texel(l_tga, 20, 0);
    const std::vector<int> l_floor = Texel(l_tga, 20, kTileMapTexels - 1);
    EXPECT_NE(l_wall, l_floor);
    // The east column is wall down to the south edge; the north-west corner is floor.
    EXPECT_EQ(Texel(l_tga, kTileMapTexels - 1, kTileMapTexels - 1), l_wall);
    EXPECT_EQ(Texel(l_tga, 0, 0), l_floor);
    EXPECT_EQ(Texel(l_tga, 0, 10), l_floor);
    // Every texel opaque.
    for (size_t i = 18 + 3; i < l_tga.size(); i += 4) {
        ASSERT_EQ(static_cast<unsigned char>(l_tga[i]), 255u);
    }
}

TEST(TileMapPicture, RefusesAMalformedGridAtItsLine)
{
    std::string l_tga;
    std::string l_sError;
    EXPECT_FALSE(TileMapPictureOf("..........\n....x.....\n", "bad.tile", l_tga, l_sError));
    EXPECT_EQ(l_sError.rfind("bad.tile:2: ", 0), 0u) << l_sError;
    EXPECT_FALSE(TileMapPictureOf("..........\n", "short.tile", l_tga, l_sError));
    EXPECT_NE(l_sError.find("ten rows"), std::string::npos) << l_sError;
}

TEST(TileMapPictures, DrawsEachNamedPictureOnceAndReportsTheSetsFaults)
{
    const std::filesystem::path l_folder = std::filesystem::path(::testing::TempDir()) / "tilemaps_test";
    std::filesystem::create_directories(l_folder);
    std::ofstream(l_folder / "corner.tile") << kCornerGrid;
    const std::string l_sSet =
        "[TILE0]\nModel=corner\nImageMap2D=MI_Corner\n"   // 3
        "[TILE1]\nModel=corner\nImageMap2D=mi_corner\n"   // 6: the same picture again, drawn once
        "[TILE2]\nModel=nogrid\nImageMap2D=mi_nogrid\n"   // 9: no grid
        "[TILE3]\nImageMap2D=mi_nomodel\n"                // 11: no model
        "[TILE4]\nModel=other\nImageMap2D=mi_corner\n"    // 14: drawn from another model already
        "[TILE5]\nModel=corner\n";                        // no picture: nothing
    std::vector<TileMapPicture> l_pictures;
    std::vector<std::string> l_errors;
    TileMapPictures(l_sSet, "demo.set", l_folder, l_pictures, l_errors);
    ASSERT_EQ(l_pictures.size(), 1u);
    EXPECT_EQ(l_pictures[0].name, "mi_corner");
    EXPECT_EQ(l_pictures[0].txi, "mipmap 0\nfilter 0\n");
    ASSERT_EQ(l_errors.size(), 3u);
    EXPECT_EQ(l_errors[0].rfind("demo.set:9: ", 0), 0u) << l_errors[0];
    EXPECT_EQ(l_errors[1].rfind("demo.set:11: ", 0), 0u) << l_errors[1];
    EXPECT_EQ(l_errors[2].rfind("demo.set:14: ", 0), 0u) << l_errors[2];
    std::filesystem::remove_all(l_folder);
}

}  // namespace
}  // namespace qdv::demobuild
