/*
 * Checks the image operations on arrays small enough to work out by hand, mostly as tables of
 * input and expected bytes. Operations that return a new buffer are wrapped in Take, which frees
 * it and turns null into an empty vector; others change the caller's bytes in place. Much of the
 * expected data pins the rounding, since halving, block averages, gamma and blur truncate while
 * resampling rounds to nearest. Refused arguments must give null.
 */
#include "lumarin/imageops.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/crtrand.h"

namespace imageops_test {

using Bytes = std::vector<uint8_t>;

// Takes an operation's new[] buffer; empty for null.
Bytes Take(uint8_t* a_pBuffer, size_t a_nCount)
{
    // The unique_ptr frees the buffer after the returned copy is made. a_nCount must not exceed
    // the buffer's size, as nothing here can check it.
    std::unique_ptr<uint8_t[]> l_pOwned(a_pBuffer);
    return a_pBuffer != nullptr ? Bytes(a_pBuffer, a_pBuffer + a_nCount) : Bytes();
}

TEST(ImageOps, CompressedChainsHalveToOneByOneAndDropLevels)
{
    struct Case {
        int m_nWidth, m_nHeight, m_nBytesPerPixel;
        uint64_t m_nTop, m_nChain;
    };
    // Sizes count 4x4 blocks, rounded up, at 8 bytes for 3 bytes per pixel and 16 for 4. So 16x8
    // at 3 is 4 x 2 blocks = 64 bytes, then 8x4 takes 16 and 4x2, 2x1 and 1x1 take 8 each. A side
    // of 0 gives 0.
    const Case l_aCases[] = {
        {1, 1, 4, 16, 16},  // one block
        {5, 2, 3, 16, 32},  // 5x2 (2 blocks), 2x1, 1x1
        {4, 4, 4, 16, 48},  // 4x4, 2x2, 1x1
        {8, 1, 3, 16, 40},  // the short side stays 1: 8x1, 4x1, 2x1, 1x1
        {16, 8, 3, 64, 64 + 16 + 8 + 8 + 8},
        {0, 4, 4, 0, 0},
    };
    for (const Case& c : l_aCases) {
        EXPECT_EQ(CompressedLevelSize(c.m_nWidth, c.m_nHeight, c.m_nBytesPerPixel), c.m_nTop)
            << c.m_nWidth << "x" << c.m_nHeight;
        EXPECT_EQ(CompressedChainSize(c.m_nWidth, c.m_nHeight, c.m_nBytesPerPixel), c.m_nChain)
            << c.m_nWidth << "x" << c.m_nHeight;
    }

    // Every byte holds its own offset, so a result shows where it was copied from. The levels of
    // 5x2 start at 0, 16 and 24.
    Bytes l_chain(32);
    for (size_t i = 0; i < l_chain.size(); ++i) {
        l_chain[i] = static_cast<uint8_t>(i);
    }
    // Dropping no level still gives a separate buffer, which Take can free without touching
    // l_chain.
    EXPECT_EQ(Take(ExtractCompressedLevels(5, 2, 3, l_chain.data(), 0), 32), l_chain);
    EXPECT_EQ(Take(ExtractCompressedLevels(5, 2, 3, l_chain.data(), 1), 16),
              Bytes(l_chain.begin() + 16, l_chain.end()));
    EXPECT_EQ(Take(ExtractCompressedLevels(5, 2, 3, l_chain.data(), 2), 8), Bytes(l_chain.begin() + 24, l_chain.end()));
    // The chain has three levels, so dropping three leaves nothing.
    EXPECT_EQ(ExtractCompressedLevels(5, 2, 3, l_chain.data(), 3), nullptr);
    EXPECT_EQ(ExtractCompressedLevels(5, 2, 3, l_chain.data(), -1), nullptr);
}

TEST(ImageOps, HalvingAveragesBytesOrNibblesTruncated)
{
    struct Case {
        const char* m_pWhat;
        int m_nWidth, m_nHeight, m_nBytesPerPixel;
        Bytes m_in, m_out;
    };
    // Two-byte pixels are averaged per nibble, as a byte average would carry between channels. The
    // second bytes 00, 00, FF, FF give 30 / 4 = 7 in each nibble, hence 0x77. Grey is 7 / 4 = 1,
    // and the last rgb channel 1019 / 4 = 254.
    const Case l_aCases[] = {
        // 4-bit channels: low nibbles 15, 15, 15, 14 give 14; high nibbles 1, 2, 3, 4 give 2.
        {"nibbles", 2, 2, 2, {0x1F, 0x00, 0x2F, 0x00, 0x3F, 0xFF, 0x4E, 0xFF}, {0x2E, 0x77}},
        {"grey", 2, 2, 1, {1, 2, 2, 2}, {1}},
        {"rgb", 2, 2, 3, {0, 10, 255, 4, 10, 255, 0, 10, 255, 0, 11, 254}, {1, 10, 254}},
        // Odd sides drop the last column and row.
        {"odd", 3, 3, 1, {4, 8, 99, 12, 16, 99, 99, 99, 99}, {10}},
    };
    for (const Case& c : l_aCases) {
        const size_t l_nOut = size_t(c.m_nWidth / 2) * size_t(c.m_nHeight / 2) * size_t(c.m_nBytesPerPixel);
        EXPECT_EQ(Take(HalveImage(c.m_nWidth, c.m_nHeight, c.m_nBytesPerPixel, c.m_in.data()), l_nOut), c.m_out)
            << c.m_pWhat;
    }
    const Bytes l_one = {7, 7, 7, 7, 7};
    EXPECT_EQ(HalveImage(1, 1, 4, l_one.data()), nullptr);  // nothing left
    // 2 x 2 pixels of 5 bytes would need 20 bytes and the buffer has 5, so the pixel size must be
    // refused before a pixel is read.
    EXPECT_EQ(HalveImage(2, 2, 5, l_one.data()), nullptr);
}

TEST(ImageOps, AverageBlocksTruncatesTheMeanOfEachBlock)
{
    // 4x2 RGBA: the left block's red is 1, 2, 2, 2 (mean 1.75), the right one's 10, 20, 30, 41.
    const Bytes l_in = {1, 0, 0, 255, 2, 0, 0, 255, 10, 0, 0, 0, 20, 0, 0, 0,
                        2, 0, 0, 255, 2, 0, 0, 255, 30, 0, 0, 0, 41, 0, 0, 0};
    // The right block's red is 101 / 4 = 25.25, stored as 25. A block size of 1, checked next,
    // returns the image as it was.
    EXPECT_EQ(Take(AverageBlocks(4, 2, l_in.data(), 2), 8), (Bytes{1, 0, 0, 255, 25, 0, 0, 0}));
    EXPECT_EQ(Take(AverageBlocks(4, 2, l_in.data(), 1), 32), l_in);
    EXPECT_EQ(AverageBlocks(4, 2, l_in.data(), 4), nullptr);  // no whole block
    EXPECT_EQ(AverageBlocks(4, 2, l_in.data(), 0), nullptr);
}

TEST(ImageOps, ResamplingWeighsTheCoveredAreaAndRoundsToNearest)
{
    struct Case {
        const char* m_pWhat;
        int m_nWidth, m_nHeight, m_nNewWidth, m_nNewHeight;
        Bytes m_in, m_out;
    };
    // Halves go up: 15.5 gives 16 and 100.5 gives 101. The two-axis case is 555 / 4 = 138.75,
    // stored as 139, where truncation would give 138.
    const Case l_aCases[] = {
        {"half up", 2, 1, 1, 1, {10, 21}, {16}},
        // Output texels cover 1.5 source texels: (2 x 0 + 30) / 3 and (30 + 2 x 90) / 3.
        {"thirds", 3, 1, 2, 1, {0, 30, 90}, {10, 70}},
        {"both axes", 2, 2, 1, 1, {0, 100, 200, 255}, {139}},
        {"enlarged", 1, 1, 2, 2, {77}, {77, 77, 77, 77}},
        {"rows only", 1, 4, 1, 2, {0, 10, 100, 101}, {5, 101}},
    };
    for (const Case& c : l_aCases) {
        const size_t l_nOut = size_t(c.m_nNewWidth) * size_t(c.m_nNewHeight);
        EXPECT_EQ(Take(ResampleImage(c.m_in.data(), c.m_nWidth, c.m_nHeight, 1, c.m_nNewWidth, c.m_nNewHeight), l_nOut),
                  c.m_out)
            << c.m_pWhat;
    }
    // Channels stay apart.
    const Bytes l_rgb = {0, 100, 255, 10, 200, 255};
    EXPECT_EQ(Take(ResampleImage(l_rgb.data(), 2, 1, 3, 1, 1), 3), (Bytes{5, 150, 255}));
    // A new side of zero or less is refused.
    EXPECT_EQ(ResampleImage(l_rgb.data(), 2, 1, 3, 0, 1), nullptr);
    EXPECT_EQ(ResampleImage(l_rgb.data(), 2, 1, 3, 1, -1), nullptr);
}

TEST(ImageOps, GammaOneLeavesEveryByteAndOtherGammasFollowTheCurve)
{
    Bytes l_all(256);
    for (int v = 0; v < 256; ++v) {
        l_all[size_t(v)] = static_cast<uint8_t>(v);
    }
    Bytes l_image = l_all;
    ApplyGamma(16, 16, 1, l_image.data(), 1.0f);
    EXPECT_EQ(l_image, l_all);
    // Gammas of zero and below have no usable exponent 1 / gamma and must leave the image alone.
    // The same buffer can be reused because no call so far changed it.
    for (float l_fGamma : {0.0f, -2.0f}) {
        ApplyGamma(16, 16, 1, l_image.data(), l_fGamma);
        EXPECT_EQ(l_image, l_all) << l_fGamma;
    }
    Bytes l_rgb = {0, 64, 255};
    // The ends 0 and 255 stay fixed; the middle value is truncated, not rounded.
    ApplyGamma(1, 1, 3, l_rgb.data(), 2.0f);
    EXPECT_EQ(l_rgb, (Bytes{0, 127, 255}));  // 255 x sqrt(64 / 255) = 127.75
}

TEST(ImageOps, FlipSwapCopyAndRectangles)
{
    Bytes l_rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 3 at 2 bytes
    // With an odd number of rows the middle one stays where it is.
    FlipRows(l_rows.data(), 2, 3, 2);
    EXPECT_EQ(l_rows, (Bytes{9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}));

    Bytes l_grey = {1, 2, 3};
    // One-channel images have no red and blue to swap. With four channels the alpha byte keeps its
    // place.
    SwapRedBlue(l_grey.data(), 3, 1, 1);
    EXPECT_EQ(l_grey, (Bytes{1, 2, 3}));
    Bytes l_rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    SwapRedBlue(l_rgba.data(), 2, 1, 4);
    EXPECT_EQ(l_rgba, (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));

    Bytes l_copy(8);
    CopyImage(l_copy.data(), l_rgba.data(), 2, 1, 4);
    EXPECT_EQ(l_copy, l_rgba);

    const Bytes l_source = {1, 2, 3, 4, 5, 6};  // 3 x 2 grey
    // The arguments after the pixel size are x, y, width and height. Row 1 is 4, 5, 6, so two
    // texels from column 1 are 5 and 6.
    EXPECT_EQ(Take(CopyRect(l_source.data(), 3, 2, 1, 1, 1, 2, 1), 2), (Bytes{5, 6}));
    EXPECT_EQ(Take(CopyRect(l_source.data(), 3, 2, 1, 0, 0, 3, 2), 6), l_source);
    EXPECT_EQ(CopyRect(l_source.data(), 3, 2, 1, 2, 0, 2, 1), nullptr);  // past the right edge
    EXPECT_EQ(CopyRect(l_source.data(), 3, 2, 1, 0, 1, 1, 2), nullptr);  // past the top
    EXPECT_EQ(CopyRect(l_source.data(), 3, 2, 1, -1, 0, 1, 1), nullptr);
}

TEST(ImageOps, PaletteLooksUpSelectedRowsAndRefusesWhatTheTableCannotHold)
{
    // Three table rows; colour c of row r is (r, c, 7, 9).
    Bytes l_table(3 * 1024);
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 256; ++c) {
            uint8_t* l_pColour = l_table.data() + r * 1024 + c * 4;
            l_pColour[0] = static_cast<uint8_t>(r);
            l_pColour[1] = static_cast<uint8_t>(c);
            l_pColour[2] = 7;
            l_pColour[3] = 9;
        }
    }
    const int l_aRows[2] = {2, 0};
    // (column, layer): layer 0 reads row 2, layer 1 row 0, layers past the count read nothing.
    const Bytes l_index = {1, 0, 5, 1, 3, 2, 4, 200};
    // (1, 0) takes colour 1 of row 2 and (5, 1) colour 5 of row 0. Layers 2 and 200 lie past the
    // two selected rows and come out as four zero bytes.
    EXPECT_EQ(Take(ApplyPalette(l_index.data(), 2, 2, l_table.data(), 3, l_aRows, 2), 16),
              (Bytes{2, 1, 7, 9, 0, 5, 7, 9, 0, 0, 0, 0, 0, 0, 0, 0}));

    const int l_aTooMany[16] = {};
    EXPECT_EQ(ApplyPalette(l_index.data(), 2, 2, l_table.data(), 3, l_aTooMany, 16), nullptr);
    // 15 selected rows are the most accepted; one more was refused above.
    EXPECT_NE(Take(ApplyPalette(l_index.data(), 2, 2, l_table.data(), 3, l_aTooMany, 15), 16), Bytes());
    // With three rows in the table the valid numbers are 0 to 2, so these lie just outside either
    // end.
    for (int l_nRow : {3, -1}) {
        const int l_aRow[1] = {l_nRow};
        EXPECT_EQ(ApplyPalette(l_index.data(), 2, 2, l_table.data(), 3, l_aRow, 1), nullptr) << l_nRow;
    }
}

TEST(ImageOps, BilinearSamplesWrapAndOctavesSumAroundTheMiddle)
{
    const Bytes l_image = {0, 100, 200, 50};  // 2 x 2
    struct Case {
        float x, y;
        int m_nValue;
    };
    // Integer coordinates hit texels exactly and both axes wrap. At x = 1.5 the sample lies
    // between texel 1 (100) and texel 0 again (0), giving 50, and -0.5 lands on the same spot. The
    // centre is 350 / 4 = 87.5, truncated to 87.
    const Case l_aCases[] = {{0.0f, 0.0f, 0},   {0.5f, 0.0f, 50}, {1.5f, 0.0f, 50}, {-0.5f, 0.0f, 50},
                             {0.0f, 0.5f, 100}, {1.0f, 1.0f, 50}, {0.5f, 0.5f, 87}, {2.0f, -2.0f, 0}};
    for (const Case& c : l_aCases) {
        EXPECT_EQ(SampleBilinear(l_image.data(), c.x, c.y, 2, 2), c.m_nValue) << c.x << "," << c.y;
    }

    // Constant octaves return their own value at any position, so only the sum is tested: 127 +
    // (130 - 127) + (120 - 127) = 123.
    const Bytes l_octave0(4, 130), l_octave1(16, 120);
    const uint8_t* l_apOctaves[2] = {l_octave0.data(), l_octave1.data()};
    EXPECT_EQ(SampleOctaves(l_apOctaves, 0.3f, 0.7f, 2, 2, 1.0f), 123);
    // The sum wraps as a byte: 127 + 4 x 128.
    const Bytes l_high(2 * 2 * 64 * 64, 255);
    const uint8_t* l_apHigh[4] = {l_high.data(), l_high.data(), l_high.data(), l_high.data()};
    // 127 + 512 is 639, which is 127 modulo 256.
    EXPECT_EQ(SampleOctaves(l_apHigh, 0.5f, 0.5f, 2, 4, 1.0f), 127);
}

// Hands out the draws it was given.
class ScriptedRand : public qdv::CrtRandSource {
public:
    explicit ScriptedRand(std::vector<int> a_draws) : m_draws(std::move(a_draws)) {}
    // Starts over after the last draw, so the list must not be empty: the modulo would divide by
    // zero.
    int Next() override { return m_draws[m_nNext++ % m_draws.size()]; }

private:
    std::vector<int> m_draws;
    size_t m_nNext = 0;
};

TEST(ImageOps, NoiseScalesDrawsReducedToSevenBits)
{
    // Modulo 128 the draws are 0, 127, 63 and 127. Each 2x2 image uses four, so the second call
    // starts again at the first draw.
    ScriptedRand l_rand({0, 127, 128 + 63, 32767});
    qdv::SetCrtRandSource(&l_rand);
    // Amplitude 1: 127 + r - 64. Amplitude 0.5 truncates 127 + (r - 64) / 2.
    EXPECT_EQ(Take(MakeNoise(2, 1.0f), 4), (Bytes{63, 190, 126, 190}));
    EXPECT_EQ(Take(MakeNoise(2, 0.5f), 4), (Bytes{95, 158, 126, 158}));
    // The global source points at a local object and has to be reset before that goes out of
    // scope.
    qdv::SetCrtRandSource(nullptr);
    EXPECT_EQ(MakeNoise(0, 1.0f), nullptr);
}

TEST(ImageOps, MeanAlphaBlurAndFlatten)
{
    const Bytes l_halfOpaque = {9, 9, 9, 0, 9, 9, 9, 255};
    EXPECT_FLOAT_EQ(MeanAlpha(l_halfOpaque.data(), 2, 1, 4), 0.5f);
    // The same bytes read as 3 per pixel have no alpha channel, which counts as fully opaque.
    EXPECT_FLOAT_EQ(MeanAlpha(l_halfOpaque.data(), 2, 1, 3), 1.0f);

    // A lone bright texel spreads by the kernel's weights, truncated per neighbour.
    Bytes l_dot(9, 0);
    l_dot[4] = 100;
    // The centre weighs 1/2, the four sides 1/10 and the four corners 1/40, which add up to 1.
    // From 100 that is 50, 10 and 2.5, the last truncated to 2.
    Blur(l_dot.data(), 3, 3, 1);
    EXPECT_EQ(l_dot, (Bytes{2, 10, 2, 10, 50, 10, 2, 10, 2}));
    // Wrap-around: a 1x1 image is its own eight neighbours (4 x 5 + 4 x 20 + 100).
    Bytes l_single = {200, 0};
    Blur(l_single.data(), 1, 1, 2);
    EXPECT_EQ(l_single, (Bytes{200, 0}));
    // Channels stay apart, and the wrap reaches across the edges: 2x1 texels (a, b).
    Bytes l_pair = {100, 0, 0, 40};
    // The second channel works the same way with 40 in texel 1: texel 0 gets 4 x 1 + 2 x 4 = 12
    // and texel 1 gets 4 + 20 + 4 = 28.
    Blur(l_pair.data(), 2, 1, 2);
    // One row: a texel is its own neighbour above and below, the other texel both left and right.
    // Texel 0 red: 10 + 50 + 10; texel 1 red: 4 x trunc(2.5) + 2 x 10.
    EXPECT_EQ(l_pair, (Bytes{70, 12, 28, 28}));

    const float l_aBlue[3] = {0.0f, 0.0f, 1.0f};
    Bytes l_texels = {255, 0, 0, 255, 255, 0, 0, 0};
    // The opaque texel keeps its colour, the transparent one takes the background, and the result
    // is opaque throughout.
    FlattenAlpha(l_texels.data(), 2, 1, 4, l_aBlue);
    EXPECT_EQ(l_texels, (Bytes{255, 0, 0, 255, 0, 0, 255, 255}));
    Bytes l_rgb = {1, 2, 3};
    // Without an alpha channel there is nothing to blend and the bytes stay as they are.
    FlattenAlpha(l_rgb.data(), 1, 1, 3, l_aBlue);
    EXPECT_EQ(l_rgb, (Bytes{1, 2, 3}));
}

}  // namespace imageops_test
