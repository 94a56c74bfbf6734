/*
 * Tests how CResBmp turns the bytes of a bitmap file into pointers and values, and which files it
 * refuses. A BmpLayout describes a file, Bmp turns it into bytes, and the fixture stores them
 * under a resource name. Good files go through LoadBmp and are checked against fixed offsets. Bad
 * ones come from a bad layout or are spoiled afterwards, then attached and demanded in separate
 * steps.
 */
#include "tavbase/resbmp.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/resloadfixture.h"
#include "testsupport/bytes.h"

namespace qdv::test {
namespace {

// Tests set these with designated initialisers, which C++ accepts only in declaration order, so
// reordering the fields breaks the calls.
struct BmpLayout {
    int32_t m_nWidth = 17;
    int32_t m_nHeight = 2;
    uint16_t m_nBits = 8;
    uint32_t m_nCompression = 0;
    uint32_t m_nColorsUsed = 0;
    // Size of the info header; only its first 40 bytes carry fields.
    uint32_t m_nInfoSize = 40;
};

// Counts 32-bit words, not bytes, rounding up: 17 pixels at 4 bits are 68 bits, and (68 + 31) / 32
// = 3 words. Bmp multiplies by 4 to get bytes.
int32_t StrideOf(const BmpLayout& a_layout) { return (a_layout.m_nWidth * a_layout.m_nBits + 31) / 32; }

// File header, info header, the palette the depth needs, then every row filled with 0x5A.
std::string Bmp(const BmpLayout& a_layout)
{
    // A colour count of 0 stands for the full palette, so 8 bits give 256 entries of 4 bytes; 24
    // bits give none.
    const uint32_t l_nPalette = a_layout.m_nBits == 24 ? 0 : (a_layout.m_nColorsUsed ? a_layout.m_nColorsUsed : 1u << a_layout.m_nBits);
    const uint32_t l_nPixelOffset = 14 + a_layout.m_nInfoSize + l_nPalette * 4;
    const uint32_t l_nRows = static_cast<uint32_t>(a_layout.m_nHeight < 0 ? -a_layout.m_nHeight : a_layout.m_nHeight);
    const uint32_t l_nPixelBytes = static_cast<uint32_t>(StrideOf(a_layout)) * 4 * l_nRows;
    std::string l_bytes = "BM";
    AppendU32(l_bytes, l_nPixelOffset + l_nPixelBytes);
    AppendU32(l_bytes, 0);
    AppendU32(l_bytes, l_nPixelOffset);
    AppendU32(l_bytes, a_layout.m_nInfoSize);
    AppendU32(l_bytes, static_cast<uint32_t>(a_layout.m_nWidth));
    AppendU32(l_bytes, static_cast<uint32_t>(a_layout.m_nHeight));
    AppendU16(l_bytes, 1);
    AppendU16(l_bytes, a_layout.m_nBits);
    AppendU32(l_bytes, a_layout.m_nCompression);
    AppendU32(l_bytes, l_nPixelBytes);
    AppendU32(l_bytes, 2835);
    AppendU32(l_bytes, 2835);
    AppendU32(l_bytes, a_layout.m_nColorsUsed);
    AppendU32(l_bytes, 0);
    // The size must be at least 40; a smaller one would wrap the unsigned subtraction into a huge
    // append.
    l_bytes.append(a_layout.m_nInfoSize - 40, '\0');
    for (uint32_t i = 0; i < l_nPalette; ++i) {
        AppendU32(l_bytes, 0x00010203u * (i + 1));
    }
    l_bytes.append(l_nPixelBytes, '\x5A');
    return l_bytes;
}

class BmpTest : public ResLoadFixture {
protected:
    CResBmp* LoadBmp(const std::string& a_sName, const std::string& a_bytes)
    {
        Put(a_sName + ".bmp", a_bytes);
        return Load<CResBmp, TAV_RESTYPE_BMP>(a_sName.c_str());
    }
};

TEST_F(BmpTest, RowStrideFollowsTheDepthInThirtyTwoBitWords)
{
    struct Case {
        uint16_t m_nBits;
        int32_t m_nStride;
        int32_t m_nColorsUsed;
    };
    // With a zero count in the header, the paletted depths report 0 rather than 16 or 256, while
    // 24 bits report -1.
    const Case l_cases[] = {{4, 3, 0}, {8, 5, 0}, {24, 13, -1}};
    for (const Case& l_case : l_cases) {
        const std::string l_sName = "depth" + std::to_string(l_case.m_nBits);
        CResBmp* l_pBmp = LoadBmp(l_sName, Bmp({.m_nWidth = 17, .m_nHeight = 3, .m_nBits = l_case.m_nBits}));
        ASSERT_NE(l_pBmp, nullptr) << l_case.m_nBits;
        EXPECT_EQ(l_pBmp->m_nStride, l_case.m_nStride) << l_case.m_nBits;
        EXPECT_EQ(l_pBmp->m_nColorsUsed, l_case.m_nColorsUsed) << l_case.m_nBits;
        EXPECT_EQ(l_pBmp->m_pPalette, l_case.m_nBits == 24 ? nullptr : l_pBmp->m_pFileHeader + 54) << l_case.m_nBits;
        EXPECT_EQ(l_pBmp->m_pInfoHeader, l_pBmp->m_pFileHeader + 14);
        // The first palette entry holds no 0x5A byte, so a pixel pointer that landed there would
        // show.
        EXPECT_EQ(l_pBmp->m_pPixels[0], 0x5A);
        EXPECT_EQ(l_pBmp->GetWidth(), 17);
        EXPECT_EQ(l_pBmp->GetBitsPerPixel(), l_case.m_nBits);
    }
}

TEST_F(BmpTest, PaletteIsReadAtByteFiftyFourWhateverTheInfoHeaderSize)
{
    CResBmp* l_pBmp = LoadBmp("v4", Bmp({.m_nWidth = 4, .m_nHeight = -2, .m_nBits = 8, .m_nColorsUsed = 16, .m_nInfoSize = 108}));
    ASSERT_NE(l_pBmp, nullptr);
    // The info header spans bytes 14 to 121, so byte 54 lies in its zero filler and Bmp's palette
    // starts at 122. The pointer stays at 54 all the same; only the pixel pointer follows the
    // larger header, to 14 + 108 + 16 * 4 = 186.
    EXPECT_EQ(l_pBmp->m_pPalette, l_pBmp->m_pFileHeader + 54);
    EXPECT_EQ(l_pBmp->m_nColorsUsed, 16);
    EXPECT_EQ(l_pBmp->m_pPixels, l_pBmp->m_pFileHeader + 14 + 108 + 64);
    EXPECT_EQ(l_pBmp->GetHeight(), -2);
}

TEST_F(BmpTest, BitmapsThatAreCompressedUnsupportedOrLyingAreRefused)
{
    struct Case {
        const char* m_pWhat;
        std::string m_bytes;
    };
    std::string l_pixelsPastEnd = Bmp({.m_nWidth = 8, .m_nHeight = 4, .m_nBits = 24});
    // Eight 24-bit pixels take 24 bytes a row, so the file is 54 + 96 = 150 bytes and loses its
    // last one.
    l_pixelsPastEnd.resize(l_pixelsPastEnd.size() - 1);
    std::string l_offsetPastEnd = Bmp({.m_nWidth = 8, .m_nHeight = 1, .m_nBits = 24});
    // Byte 10 holds the pixel offset. Adding the 24-byte row gives 0x80000008, which no longer
    // fits a signed 32-bit integer.
    PutU32(l_offsetPastEnd, 10, 0x7FFFFFF0);
    std::string l_tallHeight = Bmp({.m_nWidth = 8, .m_nHeight = 1, .m_nBits = 24});
    // Byte 22 holds the height. This is the lowest int32_t, whose negation does not fit the type,
    // so taking its absolute value needs care.
    PutU32(l_tallHeight, 22, 0x80000000);
    std::string l_paletteLie = Bmp({.m_nWidth = 8, .m_nHeight = 1, .m_nBits = 4});
    // Byte 46 holds the colour count; 4 bits can index only 16 entries, so 17 is one too many.
    PutU32(l_paletteLie, 46, 17);
    std::string l_notBm = Bmp({});
    l_notBm[1] = 'A';
    const Case l_cases[] = {
        {"not a bitmap", l_notBm},
        {"shorter than its headers", Bmp({}).substr(0, 53)},
        {"run-length compressed", Bmp({.m_nCompression = 1})},
        {"16 bits per pixel", Bmp({.m_nBits = 16})},
        {"last row cut short", l_pixelsPastEnd},
        {"pixel offset past the end", l_offsetPastEnd},
        {"height beyond the data", l_tallHeight},
        {"more colours than the depth has", l_paletteLie},
    };
    for (const Case& l_case : l_cases) {
        Put("bad.bmp", l_case.m_bytes);
        // The object itself exists even for a bad file; the refusal shows only in Demand, which
        // must also leave the pointers null.
        CResBmp* l_pBmp = Attach<CResBmp, TAV_RESTYPE_BMP>("bad");
        ASSERT_NE(l_pBmp, nullptr);
        EXPECT_EQ(l_pBmp->Demand(), nullptr) << l_case.m_pWhat;
        EXPECT_EQ(l_pBmp->m_pPixels, nullptr) << l_case.m_pWhat;
        EXPECT_EQ(l_pBmp->m_pFileHeader, nullptr) << l_case.m_pWhat;
    }
}

}  // namespace
}  // namespace qdv::test
