// The pieces of texture upload that work on one image at a time: the own mip chain of 16-bit
// images, cube face turns, the normal maps that bump-map heights become and the faces of the
// normalisation cube map. CLumTextureBasic::Upload (texture.h) drives them.
//
// Images are bottom row first, as everywhere in the engine; "row i" is the i-th row in buffer
// order. Every buffer an operation returns is new[] and belongs to the caller. Upload operations
// send to the texture bound on GL_TEXTURE_2D (or to the cube face they are given) through the
// engine's GL table. Main thread only.
#pragma once

#include <cstdint>

#include "math3d/vector.h"

// Uploads a tw x th tile of b bytes per texel with a mip chain of its own, down to 1 x 1: a tile
// that is not square is resampled to a square of its longer side first, and each next level
// averages 2 x 2 texels (16-bit 4444 texels per nibble). b = 2 goes up as GL_UNSIGNED_SHORT_4_4_4_4
// at every level. a_bUpdate uploads sub-images into the levels that are there.
void UploadMipChain(int32_t a_nTileWidth, int32_t a_nTileHeight, int32_t a_nBytesPerPixel, const uint8_t* a_pData,
                    bool a_bUpdate);

// The quarter turns of a cube face.
enum class CubeFaceTurn { kNone, k90, k180, k270 };
// A copy of a square face of side s turned: 90 moves source row i, column j to row j, column
// s - 1 - i; 180 to row s - 1 - i, column s - 1 - j; 270 to row s - 1 - j, column i. Null for a
// side below 1.
uint8_t* RotateCubeFace(const uint8_t* a_pFace, int32_t a_nSide, int32_t a_nBytesPerPixel, CubeFaceTurn a_eTurn);

// Uploads a tw x th tile of one-byte heights as a normal map: each side must be a power of two or
// one more (the last column or row is then left out); anything else uploads nothing and answers
// false.
bool UploadBumpMap(const uint8_t* a_pHeights, float a_fScaling, int32_t a_nTileWidth, int32_t a_nTileHeight);
// The used width x used height normal map of heights a_nWidth wide and a_nHeight high (slopes wrap
// at the full size): per texel bytes n, -dx n, dy n (each x 127 + 128) and 255, for uploading as
// BGRA. Null for sizes outside the heights.
uint8_t* BuildNormalMap(const uint8_t* a_pHeights, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nUsedWidth,
                        int32_t a_nUsedHeight, float a_fScaling);
// Uploads the normal map and its levels (each made by DownsampleNormalMap) as RGBA8 from BGRA
// texels, with linear filters.
void UploadNormalMap(const uint8_t* a_pNormals, int32_t a_nWidth, int32_t a_nHeight);
// The next level of a normal map: max(w / 2, 1) x max(h / 2, 1) texels, each the alpha-weighted sum
// of a 2 x 2 block (wrapping) normalised, with the sum's length / 4 (at most 1) as its alpha.
uint8_t* DownsampleNormalMap(const uint8_t* a_pNormals, int32_t a_nWidth, int32_t a_nHeight);

// The unit direction through texel (column, row) of face 0-5 (+x, -x, +y, -y, +z, -z) of a cube map
// of the size.
void CubeFaceDirection(int32_t a_nFace, int32_t a_nSize, int32_t a_nColumn, int32_t a_nRow, Vector* r_pDirection);
// Fills the six faces of the cube map bound on GL_TEXTURE_CUBE_MAP with the directions as RGB bytes
// (trunc(127 x component + 128)), with clamped edges and linear filters.
void BuildNormalisationCubeFaces(int32_t a_nSize);
