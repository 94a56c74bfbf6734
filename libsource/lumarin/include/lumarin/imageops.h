// Pixel operations that texture loading and the texture controllers apply to loaded images.
//
// Pixels are width x height x bytes-per-pixel bytes, bottom row first; multi-byte pixels are red,
// green, blue(, alpha). Every buffer an operation returns is allocated with new[] and belongs to
// the caller (delete[]). An operation given sizes it cannot work with (a size of 0 or less, a
// factor below 1, an image of more than kMaxImageBytes) returns null or does nothing, so no size
// taken from a file can make it read or write outside its buffers.
#pragma once

#include <cstdint>

// The largest pixel buffer an operation works on (and a default reader returns).
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;

// Byte count of a width x height x bpp image; 0 when any size is 0 or less or the image is larger
// than kMaxImageBytes.
uint64_t ImageByteCount(int a_nWidth, int a_nHeight, int a_nBytesPerPixel);

// Reverses the row order in place.
void FlipRows(uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel);
// Exchanges bytes 0 and 2 of every pixel; nothing below 3 bytes per pixel.
void SwapRedBlue(uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel);
void CopyImage(uint8_t* a_pDest, const uint8_t* a_pSource, int a_nWidth, int a_nHeight, int a_nBytesPerPixel);

// Area-weighted resampling to the new size, each channel rounded to nearest; null for an empty
// new size.
uint8_t* ResampleImage(const uint8_t* a_pSource, int a_nWidth, int a_nHeight, int a_nBytesPerPixel, int a_nNewWidth,
                       int a_nNewHeight);
// 4-byte pixels: (width / factor) x (height / factor) pixels, each byte the truncated mean of a
// factor x factor block.
uint8_t* AverageBlocks(int a_nWidth, int a_nHeight, const uint8_t* a_pPixels, int a_nFactor);
// 2 x 2 box filter to (width / 2) x (height / 2); 1, 3 and 4 bytes per pixel average whole bytes,
// 2 bytes per pixel (four 4-bit channels) average every nibble apart. Null for other depths or an
// empty result.
uint8_t* HalveImage(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const uint8_t* a_pPixels);

// Compressed level chains: a w x h level holds ((w + 3) / 4) x ((h + 3) / 4) blocks of 16 bytes at
// 4 bytes per pixel, of 8 bytes otherwise; each next level halves both sides, a side that reaches
// 0 while the other does not counts as 1, and the chain ends when both are 0.
uint64_t CompressedLevelSize(int a_nWidth, int a_nHeight, int a_nBytesPerPixel);
// Size of the whole chain; 0 for a side of 0 or less.
uint64_t CompressedChainSize(int a_nWidth, int a_nHeight, int a_nBytesPerPixel);
// Copy of the chain from level a_nFirstLevel to its end; null when the chain has no such level.
uint8_t* ExtractCompressedLevels(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const uint8_t* a_pChain,
                                 int a_nFirstLevel);

// Every byte v becomes trunc(255 x (v / 255) ^ (1 / gamma)); nothing when gamma is 1, and nothing
// for a gamma that is not above 0 (no curve exists for it).
void ApplyGamma(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, uint8_t* a_pPixels, float a_fGamma);

// The most layers one paletted image uses.
constexpr int kMaxPaletteLayers = 15;
// Turns 2-byte (palette column, palette layer) pixels into 4-byte colours: layer l < layer count
// reads column c of palette-table row a_pLayerRows[l]; other layers read a zero colour. The table
// holds a_nTableRows rows of 256 colours of 4 bytes. Null for more than kMaxPaletteLayers layers
// or a selected row outside the table.
uint8_t* ApplyPalette(const uint8_t* a_pIndexPixels, int a_nWidth, int a_nHeight, const uint8_t* a_pTable,
                      int a_nTableRows, const int* a_pLayerRows, int a_nLayerCount);

// Bilinear sample of a one-byte image with wrap-around in both directions, truncated.
int SampleBilinear(const uint8_t* a_pBytes, float a_fX, float a_fY, int a_nWidth, int a_nHeight);
// size x size bytes, each trunc(amplitude x (r - 64) + 127) with r = qdv::CrtRand() mod 128.
uint8_t* MakeNoise(int a_nSize, float a_fAmplitude);
// 127 plus the sum over the octaves of (SampleBilinear of octave image i at (x / period x size_i,
// y / period x size_i) - 127), size_0 = a_nSize and doubling per octave, kept as a byte.
uint8_t SampleOctaves(const uint8_t* const* a_pImages, float a_fX, float a_fY, int a_nSize, int a_nOctaves,
                      float a_fPeriod);

// Mean of alpha / 255; 1.0 below 4 bytes per pixel.
float MeanAlpha(const uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel);
// 3 x 3 filter with wrap-around at all edges (corners 0.025, edges 0.1, centre 0.5): every byte
// becomes the sum of the truncated weighted neighbour bytes of its channel.
void Blur(uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel);
// New buffer with the width x height rectangle at (x, y) of the source; null when the rectangle
// does not lie inside the source.
uint8_t* CopyRect(const uint8_t* a_pSource, int a_nSourceWidth, int a_nSourceHeight, int a_nBytesPerPixel, int a_nX,
                  int a_nY, int a_nWidth, int a_nHeight);
// 4-byte pixels only: rgb := alpha x rgb + (1 - alpha) x colour (colour components 0 to 1, alpha =
// byte / 255, result x 255 truncated) and alpha := 255.
void FlattenAlpha(uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const float a_aColour[3]);
