/*
 * Works on tightly packed byte images in plain memory: flips, channel swaps, resampling, palette
 * lookup, gamma, blur, noise, sampling and the size arithmetic of block-compressed mip chains.
 * Uncompressed sizes go through ImageByteCount, whose 0 stands for an unusable size as well as one
 * above kMaxImageBytes, so a single test guards the loops and allocations after it. Functions that
 * return a pixel pointer hand the caller a new[] array from NewPixels, or null when the input is
 * refused or memory runs out. The in-place functions leave the buffer untouched on refused input.
 */
#include "lumarin/imageops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/crtrand.h"

namespace imageops_detail {

// A zeroed buffer of the size, or null when it cannot be had.
uint8_t* NewPixels(uint64_t a_nBytes) { return new (std::nothrow) uint8_t[static_cast<size_t>(a_nBytes)](); }

// a mod b for a positive b, also for negative a.
int WrapIndex(int a_nValue, int a_nSize)
{
    // The remainder takes the sign of the dividend in C++, so -1 % 8 is -1 and needs the size
    // added to become 7, while -8 % 8 is 0 and must stay 0.
    const int l_nRest = a_nValue % a_nSize;
    return l_nRest < 0 ? l_nRest + a_nSize : l_nRest;
}

}  // namespace imageops_detail

namespace iod = imageops_detail;

// Multiplies in 64 bits: 65536 x 65536 x 4 is 2^34, which 32 bits would reduce to 0. Callers treat
// 0 as a refusal, so they need no separate test for zero or negative sides.
uint64_t ImageByteCount(int a_nWidth, int a_nHeight, int a_nBytesPerPixel)
{
    if (a_nWidth <= 0 || a_nHeight <= 0 || a_nBytesPerPixel <= 0) {
        return 0;
    }
    const uint64_t l_nBytes = uint64_t(a_nWidth) * uint64_t(a_nHeight) * uint64_t(a_nBytesPerPixel);
    return l_nBytes <= kMaxImageBytes ? l_nBytes : 0;
}

// Swaps rows from the outside inwards until the two indices meet. With 5 rows the pairs are (0, 4)
// and (1, 3); row 2 stays where it is, and a single row needs no work. Flipping twice restores the
// image.
void FlipRows(uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel)
{
    if (a_pPixels == nullptr || ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel) == 0) {
        return;
    }
    const size_t l_nRow = size_t(a_nWidth) * size_t(a_nBytesPerPixel);
    // One spare row is enough, since only one pair is in flight at a time.
    std::vector<uint8_t> l_swap(l_nRow);
    for (int l_nTop = 0, l_nBottom = a_nHeight - 1; l_nTop < l_nBottom; ++l_nTop, --l_nBottom) {
        uint8_t* l_pTop = a_pPixels + size_t(l_nTop) * l_nRow;
        uint8_t* l_pBottom = a_pPixels + size_t(l_nBottom) * l_nRow;
        std::memcpy(l_swap.data(), l_pTop, l_nRow);
        std::memcpy(l_pTop, l_pBottom, l_nRow);
        std::memcpy(l_pBottom, l_swap.data(), l_nRow);
    }
}

// Exchanges bytes 0 and 2 of each texel, so it turns RGB into BGR and back again. A fourth byte is
// left alone, and texels of fewer than three bytes have no byte 2 to swap.
void SwapRedBlue(uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel)
{
    const uint64_t l_nBytes = ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel);
    if (a_pPixels == nullptr || a_nBytesPerPixel < 3 || l_nBytes == 0) {
        return;
    }
    for (uint64_t i = 0; i < l_nBytes; i += uint64_t(a_nBytesPerPixel)) {
        const uint8_t l_nRed = a_pPixels[i];
        a_pPixels[i] = a_pPixels[i + 2];
        a_pPixels[i + 2] = l_nRed;
    }
}

// Both buffers must hold the full byte count and must not overlap, as memcpy demands.
void CopyImage(uint8_t* a_pDest, const uint8_t* a_pSource, int a_nWidth, int a_nHeight, int a_nBytesPerPixel)
{
    const uint64_t l_nBytes = ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel);
    if (a_pDest != nullptr && a_pSource != nullptr && l_nBytes > 0) {
        std::memcpy(a_pDest, a_pSource, static_cast<size_t>(l_nBytes));
    }
}

// Scales by area: each output texel is the average of the source texels it covers, weighted by the
// covered area, in both directions of scaling. Three columns of 10, 40 and 70 shrunk to two give
// (2 x 10 + 1 x 40) / 3 = 20 and (1 x 40 + 2 x 70) / 3 = 60.
uint8_t* ResampleImage(const uint8_t* a_pSource, int a_nWidth, int a_nHeight, int a_nBytesPerPixel, int a_nNewWidth,
                       int a_nNewHeight)
{
    const uint64_t l_nOutBytes = ImageByteCount(a_nNewWidth, a_nNewHeight, a_nBytesPerPixel);
    if (a_pSource == nullptr || ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel) == 0 || l_nOutBytes == 0) {
        return nullptr;
    }
    uint8_t* l_pOut = iod::NewPixels(l_nOutBytes);
    if (l_pOut == nullptr) {
        return nullptr;
    }
    // Lengths along x are in units of 1 / (old width x new width) of the image: source column sx
    // covers [sx x new width, (sx + 1) x new width), output column ox covers [ox x old width,
    // (ox + 1) x old width); the same along y. The weights of one output texel add up to
    // old width x old height. The sums are 64-bit so that large images cannot overflow them.
    const int64_t W = a_nWidth, H = a_nHeight, NW = a_nNewWidth, NH = a_nNewHeight, B = a_nBytesPerPixel;
    const uint64_t l_nTotal = uint64_t(W * H);
    // Sums for one output row, one per byte of it. Source rows are read from left to right and
    // scattered into these sums, so no whole image of sums is needed.
    std::vector<uint64_t> l_sums(size_t(NW * B), 0);
    for (int64_t oy = 0; oy < NH; ++oy) {
        const int64_t y0 = oy * H, y1 = (oy + 1) * H;
        // Starts at the source row holding the upper edge y0 and stops at the first one beginning
        // at or past y1. A source row that straddles two output rows is visited for both, with a
        // share of its weight each time.
        for (int64_t sy = y0 / NH; sy < H && sy * NH < y1; ++sy) {
            const int64_t wy = std::min(y1, (sy + 1) * NH) - std::max(y0, sy * NH);
            if (wy <= 0) {
                continue;
            }
            const uint8_t* l_pRow = a_pSource + size_t(sy * W * B);
            for (int64_t sx = 0; sx < W; ++sx) {
                const int64_t x0 = sx * NW, x1 = (sx + 1) * NW;
                for (int64_t ox = x0 / W; ox < NW && ox * W < x1; ++ox) {
                    const int64_t wx = std::min(x1, (ox + 1) * W) - std::max(x0, ox * W);
                    if (wx <= 0) {
                        continue;
                    }
                    // The overlap area is the product of the two overlap lengths, so the weights
                    // along x and y can be found separately.
                    const uint64_t l_nWeight = uint64_t(wx * wy);
                    for (int64_t c = 0; c < B; ++c) {
                        l_sums[size_t(ox * B + c)] += l_nWeight * l_pRow[sx * B + c];
                    }
                }
            }
        }
        uint8_t* l_pOutRow = l_pOut + size_t(oy * NW * B);
        for (size_t i = 0; i < l_sums.size(); ++i) {
            // Adding half the total before dividing rounds to the nearest value. The sum is at
            // most 255 times the total, so the result still fits a byte.
            l_pOutRow[i] = static_cast<uint8_t>((l_sums[i] + l_nTotal / 2) / l_nTotal);
            // Cleared here because the same sums serve the next output row.
            l_sums[i] = 0;
        }
    }
    return l_pOut;
}

// Shrinks a four-byte image by a whole factor, averaging blocks of factor x factor texels.
// Leftover columns and rows at the far edges are not read: 10 columns with factor 4 give 2, and
// columns 8 and 9 drop out. A factor larger than either side gives an output side of 0 and so
// null.
uint8_t* AverageBlocks(int a_nWidth, int a_nHeight, const uint8_t* a_pPixels, int a_nFactor)
{
    if (a_pPixels == nullptr || a_nFactor < 1 || ImageByteCount(a_nWidth, a_nHeight, 4) == 0) {
        return nullptr;
    }
    const int l_nOutWidth = a_nWidth / a_nFactor;
    const int l_nOutHeight = a_nHeight / a_nFactor;
    const uint64_t l_nOutBytes = ImageByteCount(l_nOutWidth, l_nOutHeight, 4);
    uint8_t* l_pOut = l_nOutBytes > 0 ? iod::NewPixels(l_nOutBytes) : nullptr;
    if (l_pOut == nullptr) {
        return nullptr;
    }
    const uint64_t l_nArea = uint64_t(a_nFactor) * uint64_t(a_nFactor);
    for (int oy = 0; oy < l_nOutHeight; ++oy) {
        for (int ox = 0; ox < l_nOutWidth; ++ox) {
            uint64_t l_aSums[4] = {};
            for (int dy = 0; dy < a_nFactor; ++dy) {
                const uint8_t* l_pIn =
                    a_pPixels + (size_t(oy * a_nFactor + dy) * size_t(a_nWidth) + size_t(ox * a_nFactor)) * 4;
                for (int dx = 0; dx < a_nFactor * 4; ++dx) {
                    // The block row is walked byte by byte, and the low two bits pick the channel:
                    // dx = 5 is channel 1 of the second texel.
                    l_aSums[dx & 3] += l_pIn[dx];
                }
            }
            uint8_t* l_pOutPixel = l_pOut + (size_t(oy) * size_t(l_nOutWidth) + size_t(ox)) * 4;
            for (int c = 0; c < 4; ++c) {
                // Rounds down, unlike ResampleImage: four bytes that add up to 7 give 1.
                l_pOutPixel[c] = static_cast<uint8_t>(l_aSums[c] / l_nArea);
            }
        }
    }
    return l_pOut;
}

// Averages 2 x 2 texels into one, as for the next mip level. An odd last row or column is dropped,
// and a side of 1 halves to 0, which returns null. Two-byte texels are taken as four 4-bit
// channels, so other two-byte layouts do not belong here.
uint8_t* HalveImage(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const uint8_t* a_pPixels)
{
    const int B = a_nBytesPerPixel;
    if (a_pPixels == nullptr || B < 1 || B > 4 || ImageByteCount(a_nWidth, a_nHeight, B) == 0) {
        return nullptr;
    }
    const int l_nOutWidth = a_nWidth / 2;
    const int l_nOutHeight = a_nHeight / 2;
    const uint64_t l_nOutBytes = ImageByteCount(l_nOutWidth, l_nOutHeight, B);
    uint8_t* l_pOut = l_nOutBytes > 0 ? iod::NewPixels(l_nOutBytes) : nullptr;
    if (l_pOut == nullptr) {
        return nullptr;
    }
    const size_t l_nRow = size_t(a_nWidth) * size_t(B);
    for (int oy = 0; oy < l_nOutHeight; ++oy) {
        const uint8_t* l_pLow = a_pPixels + size_t(2 * oy) * l_nRow;
        const uint8_t* l_pHigh = l_pLow + l_nRow;
        uint8_t* l_pOutRow = l_pOut + size_t(oy) * size_t(l_nOutWidth) * size_t(B);
        for (int ox = 0; ox < l_nOutWidth; ++ox) {
            for (int c = 0; c < B; ++c) {
                // The same channel in two neighbouring texels of a row; with the two rows that
                // makes the four bytes to average.
                const size_t a = size_t(2 * ox * B + c), b = a + size_t(B);
                const int l_aBytes[4] = {l_pLow[a], l_pLow[b], l_pHigh[a], l_pHigh[b]};
                uint8_t& r_out = l_pOutRow[ox * B + c];
                if (B == 2) {
                    // Four 4-bit channels: each nibble is a value of its own.
                    int l_nLowSum = 0, l_nHighSum = 0;
                    // Averaging whole bytes would let the remainder of the high nibble spill into
                    // the low one. For 0x1F, 0x2F, 0x3F and 0x4F the high sum is 10 and the low
                    // sum 60, giving 2 and 15, so 0x2F; a plain byte average would give 0x37.
                    for (int v : l_aBytes) {
                        l_nLowSum += v & 0x0F;
                        l_nHighSum += v >> 4;
                    }
                    r_out = static_cast<uint8_t>(((l_nHighSum / 4) << 4) | (l_nLowSum / 4));
                } else {
                    r_out = static_cast<uint8_t>((l_aBytes[0] + l_aBytes[1] + l_aBytes[2] + l_aBytes[3]) >> 2);
                }
            }
        }
    }
    return l_pOut;
}

// Compressed images are stored in blocks of 4 x 4 texels, and a partly used block counts in full.
// A 5 x 5 level has 2 x 2 blocks, which is 64 bytes at four bytes per pixel and 32 otherwise; even
// a 1 x 1 level takes one block.
uint64_t CompressedLevelSize(int a_nWidth, int a_nHeight, int a_nBytesPerPixel)
{
    if (a_nWidth <= 0 || a_nHeight <= 0) {
        return 0;
    }
    const uint64_t l_nBlock = a_nBytesPerPixel == 4 ? 16 : 8;
    return ((uint64_t(a_nWidth) + 3) / 4) * ((uint64_t(a_nHeight) + 3) / 4) * l_nBlock;
}

// Adds up the levels from full size down to 1 x 1. When one side reaches 0 before the other it
// counts as 1. An 8 x 2 chain with 8-byte blocks has levels 8 x 2, 4 x 1, 2 x 1 and 1 x 1, so 16 +
// 8 + 8 + 8 = 40 bytes.
uint64_t CompressedChainSize(int a_nWidth, int a_nHeight, int a_nBytesPerPixel)
{
    if (a_nWidth <= 0 || a_nHeight <= 0) {
        return 0;
    }
    uint64_t l_nSize = 0;
    for (int w = a_nWidth, h = a_nHeight; w > 0 || h > 0; w /= 2, h /= 2) {
        l_nSize += CompressedLevelSize(w > 0 ? w : 1, h > 0 ? h : 1, a_nBytesPerPixel);
    }
    return l_nSize;
}

// Copies a chain without its first levels. For the 40-byte 8 x 2 chain, first level 1 skips 16
// bytes and copies 24, and first level 4 is past the end and returns null. The source must hold
// the whole chain, because its length is not passed in.
uint8_t* ExtractCompressedLevels(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const uint8_t* a_pChain,
                                 int a_nFirstLevel)
{
    const uint64_t l_nChain = CompressedChainSize(a_nWidth, a_nHeight, a_nBytesPerPixel);
    if (a_pChain == nullptr || a_nFirstLevel < 0 || l_nChain == 0 || l_nChain > kMaxImageBytes) {
        return nullptr;
    }
    uint64_t l_nSkip = 0;
    int w = a_nWidth, h = a_nHeight;
    // Must halve and clamp the sides just as CompressedChainSize does, or the skipped bytes would
    // not end on a level boundary.
    for (int l_nLevel = 0; l_nLevel < a_nFirstLevel; ++l_nLevel, w /= 2, h /= 2) {
        if (w == 0 && h == 0) {
            return nullptr;
        }
        l_nSkip += CompressedLevelSize(w > 0 ? w : 1, h > 0 ? h : 1, a_nBytesPerPixel);
    }
    // The loop can end at the very step that brings both sides to 0; the skip then equals the
    // whole chain and nothing is left to copy.
    if (w == 0 && h == 0) {
        return nullptr;
    }
    uint8_t* l_pOut = iod::NewPixels(l_nChain - l_nSkip);
    if (l_pOut != nullptr) {
        std::memcpy(l_pOut, a_pChain + l_nSkip, static_cast<size_t>(l_nChain - l_nSkip));
    }
    return l_pOut;
}

// Raises each byte, scaled to 0..1, to the power 1 / gamma, so a gamma above 1 brightens: with
// gamma 2, 64 becomes 127. A fourth channel goes through the same curve as the colours.
void ApplyGamma(int a_nWidth, int a_nHeight, int a_nBytesPerPixel, uint8_t* a_pPixels, float a_fGamma)
{
    const uint64_t l_nBytes = ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel);
    // The negated comparison also turns away a gamma that is not a number, which would pass a
    // plain <= 0 test.
    if (a_pPixels == nullptr || l_nBytes == 0 || a_fGamma == 1.0f || !(a_fGamma > 0.0f) || std::isinf(a_fGamma)) {
        return;
    }
    const float l_fExponent = 1.0f / a_fGamma;
    // With only 256 possible inputs, pow runs once per value instead of once per byte.
    uint8_t l_aCurve[256];
    for (int v = 0; v < 256; ++v) {
        const float l_fValue = 255.0f * std::pow(static_cast<float>(v) / 255.0f, l_fExponent);
        l_aCurve[v] = static_cast<uint8_t>(l_fValue < 255.0f ? l_fValue : 255.0f);
    }
    for (uint64_t i = 0; i < l_nBytes; ++i) {
        a_pPixels[i] = l_aCurve[a_pPixels[i]];
    }
}

// Turns two-byte texels into four-byte colours: byte 0 is the column in a palette row, byte 1 the
// layer, and a_pLayerRows says which table row feeds each layer. The texel {5, 1} thus gets colour
// 5 of table row a_pLayerRows[1]. Table rows are 1024 bytes, 256 colours of four.
uint8_t* ApplyPalette(const uint8_t* a_pIndexPixels, int a_nWidth, int a_nHeight, const uint8_t* a_pTable,
                      int a_nTableRows, const int* a_pLayerRows, int a_nLayerCount)
{
    const uint64_t l_nOutBytes = ImageByteCount(a_nWidth, a_nHeight, 4);
    if (a_pIndexPixels == nullptr || l_nOutBytes == 0 || a_nLayerCount < 0 || a_nLayerCount > kMaxPaletteLayers ||
        (a_nLayerCount > 0 && (a_pTable == nullptr || a_pLayerRows == nullptr))) {
        return nullptr;
    }
    // The working table: one row of 256 colours per layer, zero colours past the count.
    std::vector<uint8_t> l_layers(size_t(kMaxPaletteLayers) * 256 * 4, 0);
    for (int l_nLayer = 0; l_nLayer < a_nLayerCount; ++l_nLayer) {
        const int l_nRow = a_pLayerRows[l_nLayer];
        // One bad row number refuses the whole call. It is found before the output is allocated,
        // so there is nothing to free.
        if (l_nRow < 0 || l_nRow >= a_nTableRows) {
            return nullptr;
        }
        std::memcpy(l_layers.data() + size_t(l_nLayer) * 1024, a_pTable + size_t(l_nRow) * 1024, 1024);
    }
    uint8_t* l_pOut = iod::NewPixels(l_nOutBytes);
    if (l_pOut == nullptr) {
        return nullptr;
    }
    const uint64_t l_nPixels = l_nOutBytes / 4;
    for (uint64_t i = 0; i < l_nPixels; ++i) {
        const int l_nColumn = a_pIndexPixels[2 * i];
        const int l_nLayer = a_pIndexPixels[2 * i + 1];
        // A layer number past the working table leaves the texel at zero, which NewPixels already
        // put there.
        if (l_nLayer < kMaxPaletteLayers) {
            std::memcpy(l_pOut + 4 * i, l_layers.data() + (size_t(l_nLayer) * 256 + size_t(l_nColumn)) * 4, 4);
        }
    }
    return l_pOut;
}

// Samples a one-byte image that repeats in both directions, with texels at whole coordinates. In a
// 4-wide row x = 3.25 takes 0.75 of column 3 and 0.25 of column 0. The result is cut to a whole
// number, and refused input reads as 0.
int SampleBilinear(const uint8_t* a_pBytes, float a_fX, float a_fY, int a_nWidth, int a_nHeight)
{
    if (a_pBytes == nullptr || ImageByteCount(a_nWidth, a_nHeight, 1) == 0 || !std::isfinite(a_fX) ||
        !std::isfinite(a_fY)) {
        return 0;
    }
    // Floor rather than a cast, so that the fraction stays at or above 0 for negative coordinates:
    // -0.25 gives column -1 with fraction 0.75, and -1 wraps to the last column.
    const float l_fFloorX = std::floor(a_fX);
    const float l_fFloorY = std::floor(a_fY);
    const float fx = a_fX - l_fFloorX;
    const float fy = a_fY - l_fFloorY;
    // Reduced in double first: a float coordinate can be far outside the int range.
    const int x0 = iod::WrapIndex(static_cast<int>(std::fmod(double(l_fFloorX), double(a_nWidth))), a_nWidth);
    const int y0 = iod::WrapIndex(static_cast<int>(std::fmod(double(l_fFloorY), double(a_nHeight))), a_nHeight);
    // Wraps past the last column to the first; in an image one texel wide both columns are 0.
    const int x1 = (x0 + 1) % a_nWidth;
    const int y1 = (y0 + 1) % a_nHeight;
    const auto At = [&](int x, int y) {
        return static_cast<float>(a_pBytes[size_t(y) * size_t(a_nWidth) + size_t(x)]);
    };
    const float l_fLow = At(x0, y0) * (1.0f - fx) + At(x1, y0) * fx;
    const float l_fHigh = At(x0, y1) * (1.0f - fx) + At(x1, y1) * fx;
    return static_cast<int>(l_fLow * (1.0f - fy) + l_fHigh * fy);
}

// Fills a square one-byte image with random values around 127, the level SampleOctaves takes as
// neutral. The random part runs from -64 to 63, so amplitude 1 gives bytes from 63 to 190.
// Amplitudes from 0 to about 1.98 keep the values within a byte.
uint8_t* MakeNoise(int a_nSize, float a_fAmplitude)
{
    const uint64_t l_nBytes = ImageByteCount(a_nSize, a_nSize, 1);
    uint8_t* l_pOut = l_nBytes > 0 ? iod::NewPixels(l_nBytes) : nullptr;
    if (l_pOut == nullptr) {
        return nullptr;
    }
    for (uint64_t i = 0; i < l_nBytes; ++i) {
        const int r = qdv::CrtRand() % 128;
        l_pOut[i] = static_cast<uint8_t>(static_cast<int>(a_fAmplitude * static_cast<float>(r - 64) + 127.0f));
    }
    return l_pOut;
}

// Adds up noise images at rising frequencies. Image i must be square with side a_nSize x 2^i, and
// a_pImages must hold a pointer for each octave used. Each sample counts by its distance from 127:
// samples of 137 and 122 give 127 + 10 - 5 = 132.
uint8_t SampleOctaves(const uint8_t* const* a_pImages, float a_fX, float a_fY, int a_nSize, int a_nOctaves,
                      float a_fPeriod)
{
    int l_nSum = 127;
    if (a_pImages == nullptr || a_nSize <= 0 || a_fPeriod == 0.0f) {
        return static_cast<uint8_t>(l_nSum);
    }
    int l_nOctaveSize = a_nSize;
    for (int i = 0; i < a_nOctaves && l_nOctaveSize > 0; ++i, l_nOctaveSize *= 2) {
        const float l_fScale = static_cast<float>(l_nOctaveSize);
        l_nSum += SampleBilinear(a_pImages[i], a_fX / a_fPeriod * l_fScale, a_fY / a_fPeriod * l_fScale, l_nOctaveSize,
                                 l_nOctaveSize) -
                  127;
        // Ends the octaves once the side is above 32768, before further doubling could overflow an
        // int.
        if (l_nOctaveSize > (1 << 15)) {
            break;
        }
    }
    return static_cast<uint8_t>(l_nSum);
}

// The average of byte 3 of each texel as 0..1; alphas 255 and 0 give 0.5. Images without a fourth
// byte, and refused input, count as fully opaque.
float MeanAlpha(const uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel)
{
    const uint64_t l_nBytes = ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel);
    if (a_nBytesPerPixel < 4 || a_pPixels == nullptr || l_nBytes == 0) {
        return 1.0f;
    }
    uint64_t l_nSum = 0;
    for (uint64_t i = 3; i < l_nBytes; i += uint64_t(a_nBytesPerPixel)) {
        l_nSum += a_pPixels[i];
    }
    const uint64_t l_nPixels = l_nBytes / uint64_t(a_nBytesPerPixel);
    return static_cast<float>(double(l_nSum) / 255.0 / double(l_nPixels));
}

// Smooths with a 3 x 3 kernel whose weights add up to 1. Neighbours past an edge come from the
// opposite side, so a tiling image still tiles afterwards.
void Blur(uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel)
{
    const uint64_t l_nBytes = ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel);
    if (a_pPixels == nullptr || l_nBytes == 0) {
        return;
    }
    static const float s_aWeights[3][3] = {{0.025f, 0.1f, 0.025f}, {0.1f, 0.5f, 0.1f}, {0.025f, 0.1f, 0.025f}};
    // The pixels are overwritten as the loop goes, so the neighbours have to be read from an
    // unchanged copy.
    const std::vector<uint8_t> l_source(a_pPixels, a_pPixels + l_nBytes);
    const int B = a_nBytesPerPixel;
    for (int y = 0; y < a_nHeight; ++y) {
        for (int x = 0; x < a_nWidth; ++x) {
            for (int c = 0; c < B; ++c) {
                int l_nSum = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const size_t l_nRow = size_t(iod::WrapIndex(y + dy, a_nHeight)) * size_t(a_nWidth);
                    for (int dx = -1; dx <= 1; ++dx) {
                        const size_t l_nAt =
                            (l_nRow + size_t(iod::WrapIndex(x + dx, a_nWidth))) * size_t(B) + size_t(c);
                        // Each product loses its fraction before it is added, so a flat area of 10
                        // becomes 4 x 0 + 4 x 1 + 5 = 9. The sum therefore cannot pass 255.
                        l_nSum += static_cast<int>(static_cast<float>(l_source[l_nAt]) * s_aWeights[dy + 1][dx + 1]);
                    }
                }
                a_pPixels[(size_t(y) * size_t(a_nWidth) + size_t(x)) * size_t(B) + size_t(c)] =
                    static_cast<uint8_t>(l_nSum);
            }
        }
    }
}

// Copies a rectangle that must lie wholly inside the source; one that sticks out is refused, not
// clipped. From 100 columns, x = 90 allows a width of 10 but not 11.
uint8_t* CopyRect(const uint8_t* a_pSource, int a_nSourceWidth, int a_nSourceHeight, int a_nBytesPerPixel, int a_nX,
                  int a_nY, int a_nWidth, int a_nHeight)
{
    const uint64_t l_nOutBytes = ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel);
    // The offsets are known to be non-negative before they are subtracted, and subtracting avoids
    // the overflow that a_nX + a_nWidth could have.
    if (a_pSource == nullptr || l_nOutBytes == 0 ||
        ImageByteCount(a_nSourceWidth, a_nSourceHeight, a_nBytesPerPixel) == 0 || a_nX < 0 || a_nY < 0 ||
        a_nWidth > a_nSourceWidth - a_nX || a_nHeight > a_nSourceHeight - a_nY) {
        return nullptr;
    }
    uint8_t* l_pOut = iod::NewPixels(l_nOutBytes);
    if (l_pOut == nullptr) {
        return nullptr;
    }
    const size_t l_nOutRow = size_t(a_nWidth) * size_t(a_nBytesPerPixel);
    const size_t l_nSourceRow = size_t(a_nSourceWidth) * size_t(a_nBytesPerPixel);
    for (int y = 0; y < a_nHeight; ++y) {
        std::memcpy(l_pOut + size_t(y) * l_nOutRow,
                    a_pSource + size_t(a_nY + y) * l_nSourceRow + size_t(a_nX) * size_t(a_nBytesPerPixel), l_nOutRow);
    }
    return l_pOut;
}

// Blends the image over a plain background given as 0..1 floats and makes it opaque. Where alpha
// is 0 the background replaces the pixel: a component of 0.5 is stored as 127.
void FlattenAlpha(uint8_t* a_pPixels, int a_nWidth, int a_nHeight, int a_nBytesPerPixel, const float a_aColour[3])
{
    const uint64_t l_nBytes = ImageByteCount(a_nWidth, a_nHeight, a_nBytesPerPixel);
    if (a_pPixels == nullptr || a_aColour == nullptr || a_nBytesPerPixel != 4 || l_nBytes == 0) {
        return;
    }
    for (uint64_t i = 0; i < l_nBytes; i += 4) {
        const float l_fAlpha = static_cast<float>(a_pPixels[i + 3]) / 255.0f;
        for (int c = 0; c < 3; ++c) {
            const float l_fValue = (l_fAlpha * (static_cast<float>(a_pPixels[i + size_t(c)]) / 255.0f) +
                                    (1.0f - l_fAlpha) * a_aColour[c]) *
                                   255.0f;
            // Colours outside 0 to 1 (or not numbers) would leave the byte range.
            a_pPixels[i + size_t(c)] =
                static_cast<uint8_t>(l_fValue > 0.0f ? (l_fValue < 255.0f ? l_fValue : 255.0f) : 0.0f);
        }
        a_pPixels[i + 3] = 255;
    }
}
