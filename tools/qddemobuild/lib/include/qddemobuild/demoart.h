// The demo's art, made in code at build time with fixed seeds, so that every build gives the same
// bytes: tiling textures of noise and pattern, shaped and animated models (people on a skeleton,
// the goblin, the chest, doors, torches, barrels, a well), drawn icons for spells and feats.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qdv::demobuild {

// One generated resource: its name, its extension ("mdl" a model text, "tga" a picture) and its bytes.
struct ArtFile {
    std::string name;
    std::string extension;
    std::string bytes;
};

// An uncompressed true-colour TGA of 32 bits a pixel from pixels given top row first, red, green,
// blue, alpha; the file holds them bottom row first, as the engine reads them.
std::string TgaFromRows(int32_t a_nWidth, int32_t a_nHeight, const std::vector<uint8_t>& a_aRgbaTopFirst);

// The world's textures: grass, dirt path, flagstones, stone wall, wood planks, cloth, skin, leather,
// iron, hair, fire; 128 x 128 texels each, every one tiling.
std::vector<ArtFile> DemoTextures();

// The texture a tile grid's cell wears: '.' grass, ':' the dirt path, '_' flagstones, '#' the
// stone wall; empty for any other character.
std::string TileCellTexture(char a_cCell);

// The material colour (0 to 1) of a cell's mesh under its texture: the ground's own colour, which
// a view without textures shows alone.
std::array<float, 3> TileCellColour(char a_cCell);

// A load screen's picture of a scene, a_nSize pixels square: "cellar" the torch-lit cellar, any
// other the yard under its sky.
std::string LoadScreenTga(const std::string& a_sScene, int32_t a_nSize);

// The generated models, each a model text the engine's loader reads.
std::vector<ArtFile> DemoModels();

// The heads the portraits are rendered from: the portrait's base name ("hu_m_01_", as a row of
// the rules' portraits names it) and a model of that head alone, facing +y.
struct PortraitHead {
    std::string base;
    ArtFile model;
};
std::vector<PortraitHead> DemoPortraitHeads();

// A small icon of a simple glyph in white on a coloured disc: kinds "sword", "shield", "star",
// "flame", "heart", "bolt", "eye", "boot", "fist", "book"; an unknown kind draws a ring.
std::string GlyphIconTga(const std::string& a_sKind, int32_t a_nSize, uint8_t a_nRed, uint8_t a_nGreen,
                         uint8_t a_nBlue);

}  // namespace qdv::demobuild
