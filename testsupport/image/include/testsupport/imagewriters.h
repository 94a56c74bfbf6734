// Writers of the image files the engine's default readers take, for fixtures. Pixels are given as
// the engine holds them: bottom row first, red-green-blue(-alpha); each writer puts them in its
// file's order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

// Targa: an 18-byte header (type 2, or 3 for one byte per pixel) and the pixels, blue and red
// exchanged for 3 and 4 bytes per pixel.
std::string TargaImage(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const std::vector<uint8_t>& a_pixels);

// JPEG at best quality without chroma subsampling (1 or 3 bytes per pixel), rows written top
// first, so that a decoder that flips gives the pixels back, within the codec's error.
std::string JpegImage(int a_nWidth, int a_nHeight, int a_nComponents, const std::vector<uint8_t>& a_pixels);

// One level in 4 x 4 blocks, in buffer order (the first block row holds the first four rows):
// 8-byte colour blocks for 3 bytes per pixel (four-colour mode, alpha ignored), 16-byte blocks of
// an alpha part and a colour part for 4. Edge blocks repeat the last row and column. Pixels are
// RGBA.
std::vector<uint8_t> EncodeBlocks(int a_nWidth, int a_nHeight, int a_nBytesPerPixel,
                                  const std::vector<uint8_t>& a_rgba);
// The engine's compressed layout: the header (width, height, bytes per pixel, top-level size,
// alpha value) and the whole level chain, every smaller level made by averaging 2 x 2 texels of
// the one above (a side of 1 stays 1) and encoded with EncodeBlocks.
std::string CompressedImage(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const std::vector<uint8_t>& a_rgba,
                            float a_fAlpha);

// Packed 16-bit image: width, height, value word, format word, then the pixels.
std::string PackedImage(int a_nWidth, int a_nHeight, uint32_t a_nValue, uint32_t a_nFormat,
                        const std::vector<uint16_t>& a_pixels);

// Paletted image: "PLT V1  ", the value word, coding 0, width, height, then (column, layer) pairs.
std::string PalettedImage(int a_nWidth, int a_nHeight, const std::vector<uint8_t>& a_pairs, uint32_t a_nValue = 0);

}  // namespace qdv::test
