/*
 * Tests the TGA image resource from file bytes to pixels and back to a file. Tga assembles an
 * image from a layout and a body, and the fixture stores it under one fixed name and loads it.
 * Pixels of three or four bytes come out with red and blue exchanged, smaller ones as they are,
 * and run-length images are expanded into uncompressed pixels. Header claims are checked against
 * the data at demand, and writing must restore the file's colour order.
 */
#include "tavbase/restga.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/resloadfixture.h"
#include "testsupport/bytes.h"

namespace qdv::test {
namespace {

// The defaults describe an uncompressed 24-bit image of one pixel, and tests name just the fields
// they change. Designated initialisers must follow the order of declaration, so moving a field
// here affects the callers.
struct TgaLayout {
    uint8_t m_nType = 2;
    uint16_t m_nWidth = 1;
    uint16_t m_nHeight = 1;
    uint8_t m_nBits = 24;
    uint16_t m_nMapLength = 0;
    uint8_t m_nMapBits = 0;
    const char* m_pId = "";
};

// Header, image id, a colour map of 0xCC bytes, then the body as given.
std::string Tga(const TgaLayout& a_layout, const std::string& a_body)
{
    std::string l_bytes;
    const std::string l_sId = a_layout.m_pId;
    // The fields up to the image id add up to 18 bytes, the offset at which the id begins.
    // Multi-byte fields go through AppendU16.
    l_bytes.push_back(static_cast<char>(l_sId.size()));
    l_bytes.push_back(a_layout.m_nMapLength != 0 ? 1 : 0);
    l_bytes.push_back(static_cast<char>(a_layout.m_nType));
    AppendU16(l_bytes, 0);
    AppendU16(l_bytes, a_layout.m_nMapLength);
    l_bytes.push_back(static_cast<char>(a_layout.m_nMapBits));
    AppendU16(l_bytes, 0);
    AppendU16(l_bytes, 0);
    AppendU16(l_bytes, a_layout.m_nWidth);
    AppendU16(l_bytes, a_layout.m_nHeight);
    l_bytes.push_back(static_cast<char>(a_layout.m_nBits));
    l_bytes.push_back(0);
    l_bytes += l_sId;
    // With 4 entries of 24 bits the map takes 4 * 3 = 12 bytes. The fixed filler makes it plain if
    // map bytes are ever taken for pixels.
    l_bytes.append(size_t{a_layout.m_nMapLength} * (a_layout.m_nMapBits / 8), '\xCC');
    return l_bytes + a_body;
}

std::string Pixels(const CResTGA* a_pTga)
{
    return std::string(reinterpret_cast<const char*>(a_pTga->GetPixels()), a_pTga->GetPixelDataSize());
}

class TgaTest : public ResLoadFixture {
protected:
    // Every image goes to the same file name, so a test that loads several must release and dump
    // one before loading the next, or the earlier data could still be in use.
    CResTGA* LoadTga(const std::string& a_bytes)
    {
        Put("image.tga", a_bytes);
        return Load<CResTGA, TAV_RESTYPE_TGA>("image");
    }
};

TEST_F(TgaTest, RunLengthImageOfThirtyTwoBitsDecodesWithRedAndBlueExchanged)
{
    // 2 x 2 pixels from one repeat packet of 4: blue 1, green 2, red 3, alpha 4.
    CResTGA* l_pTga = LoadTga(Tga({.m_nType = 10, .m_nWidth = 2, .m_nHeight = 2, .m_nBits = 32},
                                  std::string("\x83\x01\x02\x03\x04", 5)));
    ASSERT_NE(l_pTga, nullptr);
    EXPECT_TRUE(l_pTga->m_bDecoded && l_pTga->m_bRunLength && !l_pTga->m_bColorMapped);
    EXPECT_EQ(l_pTga->m_nCompressedSize, 5u);
    // 0x83 has its top bit set and a count of 3 + 1, so the four value bytes repeat 4 times. Each
    // comes out as 3, 2, 1, 4: bytes one and three trade places and alpha stays. The compressed
    // size of 5 is the control byte plus one pixel.
    EXPECT_EQ(Pixels(l_pTga), std::string("\x03\x02\x01\x04\x03\x02\x01\x04\x03\x02\x01\x04\x03\x02\x01\x04", 16));
    uint16_t l_nWidth = 0;
    uint16_t l_nHeight = 0;
    uint8_t l_nBits = 0;
    ASSERT_EQ(l_pTga->GetImageInfo(l_nWidth, l_nHeight, l_nBits), 1);
    EXPECT_EQ(l_nWidth, 2);
    EXPECT_EQ(l_nHeight, 2);
    EXPECT_EQ(l_nBits, 32);
}

TEST_F(TgaTest, RawAndRepeatPacketsMixInTwentyFourBitImages)
{
    // A raw packet of 2 pixels, then a repeat packet of 2.
    CResTGA* l_pTga = LoadTga(Tga({.m_nType = 10, .m_nWidth = 4, .m_nHeight = 1, .m_nBits = 24},
                                  std::string("\x01" "abc" "def" "\x81" "xyz", 11)));
    ASSERT_NE(l_pTga, nullptr);
    // 0x01 introduces 1 + 1 raw pixels, "abc" and "def", and 0x81 repeats "xyz" twice. The
    // exchange is made within each pixel, which gives "cba", "fed", "zyx", "zyx".
    EXPECT_EQ(Pixels(l_pTga), "cbafedzyxzyx");
}

TEST_F(TgaTest, ImageIdIsSkippedAndUncompressedPixelsFollowIt)
{
    const std::string l_bytes =
        Tga({.m_nType = 2, .m_nWidth = 2, .m_nHeight = 1, .m_nBits = 24, .m_pId = "12345"}, "BGRbgr");
    CResTGA* l_pTga = LoadTga(l_bytes);
    ASSERT_NE(l_pTga, nullptr);
    // The 18-byte header and the 5-byte id put the pixels at 23. They still lie in the loaded
    // block, so red and blue are exchanged there in place and no decode buffer is made.
    EXPECT_EQ(l_pTga->GetPixels(), l_pTga->GetHeader() + 23);
    EXPECT_EQ(l_pTga->m_pImageData, l_pTga->GetHeader() + 23);
    EXPECT_EQ(Pixels(l_pTga), "RGBrgb");
    EXPECT_FALSE(l_pTga->m_bDecoded);
}

TEST_F(TgaTest, PixelsOfFewerThanThreeBytesKeepTheirBytes)
{
    struct Case {
        const char* m_pWhat;
        TgaLayout m_layout;
        std::string m_body;
        bool m_bColorMapped;
    };
    const Case l_cases[] = {
        {"colour-mapped", {.m_nType = 1, .m_nWidth = 3, .m_nHeight = 1, .m_nBits = 8, .m_nMapLength = 4, .m_nMapBits = 24},
         "\x01\x02\x03",
         true},
        {"16-bit true colour", {.m_nType = 2, .m_nWidth = 3, .m_nHeight = 1, .m_nBits = 16}, "\x01\x02\x03\x04\x05\x06",
         false},
        {"grey", {.m_nType = 3, .m_nWidth = 3, .m_nHeight = 1, .m_nBits = 8}, "\x01\x02\x03", false},
        {"run-length colour-mapped",
         {.m_nType = 9, .m_nWidth = 3, .m_nHeight = 1, .m_nBits = 8, .m_nMapLength = 2, .m_nMapBits = 32},
         "\x02\x01\x02\x03",
         true},
    };
    for (const Case& l_case : l_cases) {
        CResTGA* l_pTga = LoadTga(Tga(l_case.m_layout, l_case.m_body));
        ASSERT_NE(l_pTga, nullptr) << l_case.m_pWhat;
        // Only the announced row is compared, such as 3 * 2 = 6 bytes for the 16-bit case. The
        // run-length body starts with a control byte, so its expected pixels are spelled out
        // instead of taken from the body.
        EXPECT_EQ(Pixels(l_pTga).substr(0, l_case.m_layout.m_nWidth * (l_case.m_layout.m_nBits / 8)),
                  l_case.m_layout.m_nType == 9 ? "\x01\x02\x03" : l_case.m_body)
            << l_case.m_pWhat;
        EXPECT_EQ(l_pTga->m_bColorMapped != 0, l_case.m_bColorMapped) << l_case.m_pWhat;
        // Each case replaces the file, so the next demand reads the new one.
        l_pTga->Release();
        // The release was made by hand, so the resource also comes off the fixture's list of
        // demanded ones before it is dumped.
        m_demanded.pop_back();
        l_pTga->Dump();
    }
}

TEST_F(TgaTest, RunLengthPacketsThatEndEarlyLeaveTheRestBlack)
{
    // 4 pixels announced, one raw pixel present and a repeat packet cut off before its value.
    CResTGA* l_pTga = LoadTga(
        Tga({.m_nType = 10, .m_nWidth = 4, .m_nHeight = 1, .m_nBits = 24}, std::string("\x00" "abc" "\x82" "x", 6)));
    ASSERT_NE(l_pTga, nullptr);
    // One pixel arrives whole. The repeat packet 0x82 asks for three more but has one of its three
    // value bytes, so nothing of it is used and 9 zero bytes remain. A stream that ends early is
    // thus accepted here, unlike one whose announced size is out of reach.
    EXPECT_EQ(Pixels(l_pTga), std::string("cba\0\0\0\0\0\0\0\0\0", 12));
}

TEST_F(TgaTest, HeadersThatLieAboutTheDataAreRefused)
{
    struct Case {
        const char* m_pWhat;
        std::string m_bytes;
    };
    std::string l_longId = Tga({.m_nType = 2}, "abc");
    l_longId[0] = 100;  // an image id longer than the file
    std::string l_mapPastEnd = Tga({.m_nType = 1, .m_nBits = 8, .m_nMapLength = 1, .m_nMapBits = 24}, "");
    l_mapPastEnd.resize(l_mapPastEnd.size() - 1);  // one byte of the map missing
    // The plain cases fall short by simple sums: 100 * 100 * 3 = 30000 bytes against 6, and 4 grey
    // bytes against 3. The huge run-length image would need about 17 billion bytes, while its
    // single packet gives at most 128 pixels. The streams of the last two cases are complete for
    // one pixel, so it is the depth and the image type that get them refused.
    const Case l_cases[] = {
        {"shorter than the header", std::string(17, '\0')},
        {"image id past the end", l_longId},
        {"colour map past the end", l_mapPastEnd},
        {"more pixels than bytes", Tga({.m_nType = 2, .m_nWidth = 100, .m_nHeight = 100, .m_nBits = 24}, "abcdef")},
        {"grey pixels missing", Tga({.m_nType = 3, .m_nWidth = 2, .m_nHeight = 2, .m_nBits = 8}, "abc")},
        {"run-length size no packets could give",
         Tga({.m_nType = 10, .m_nWidth = 65535, .m_nHeight = 65535, .m_nBits = 32}, "\xFF\x01\x02\x03\x04")},
        {"run-length of 16 bits", Tga({.m_nType = 10, .m_nWidth = 1, .m_nHeight = 1, .m_nBits = 16}, "\x80\x01\x02")},
        {"unknown image type", Tga({.m_nType = 11, .m_nBits = 8}, "\x80\x01")},
    };
    for (const Case& l_case : l_cases) {
        Put("bad.tga", l_case.m_bytes);
        CResTGA* l_pTga = Attach<CResTGA, TAV_RESTYPE_TGA>("bad");
        ASSERT_NE(l_pTga, nullptr);
        EXPECT_EQ(l_pTga->Demand(), nullptr) << l_case.m_pWhat;
        EXPECT_EQ(l_pTga->GetHeader(), nullptr) << l_case.m_pWhat;
        EXPECT_EQ(l_pTga->GetPixels(), nullptr) << l_case.m_pWhat;
    }
    // A refused image must give back the memory it was read into, or repeated bad files would eat
    // up the budget.
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());
}

TEST_F(TgaTest, WrittenImagesComeOutUncompressedWithoutIdAndInFileColourOrder)
{
    struct Case {
        const char* m_pWhat;
        std::string m_in;
        std::string m_out;
    };
    // Run-length types turn into their uncompressed partners, 10 into 2 and 9 into 1, with the
    // packets expanded: 0x82 0x01 becomes three bytes of 1. Loading exchanged red and blue, so
    // output equal to the input order shows that writing exchanges them again.
    const Case l_cases[] = {
        {"24 bits with an image id", Tga({.m_nType = 2, .m_nWidth = 2, .m_nHeight = 1, .m_nBits = 24, .m_pId = "id"}, "BGRbgr"),
         Tga({.m_nType = 2, .m_nWidth = 2, .m_nHeight = 1, .m_nBits = 24}, "BGRbgr")},
        {"32-bit run-length", Tga({.m_nType = 10, .m_nWidth = 2, .m_nHeight = 1, .m_nBits = 32}, "\x81" "BGRA"),
         Tga({.m_nType = 2, .m_nWidth = 2, .m_nHeight = 1, .m_nBits = 32}, "BGRABGRA")},
        {"colour-mapped keeps its map",
         Tga({.m_nType = 9, .m_nWidth = 3, .m_nHeight = 1, .m_nBits = 8, .m_nMapLength = 2, .m_nMapBits = 24}, "\x82\x01"),
         Tga({.m_nType = 1, .m_nWidth = 3, .m_nHeight = 1, .m_nBits = 8, .m_nMapLength = 2, .m_nMapBits = 24},
             "\x01\x01\x01")},
        {"grey, trailing bytes dropped", Tga({.m_nType = 3, .m_nWidth = 2, .m_nHeight = 1, .m_nBits = 8}, "ab" "footer"),
         Tga({.m_nType = 3, .m_nWidth = 2, .m_nHeight = 1, .m_nBits = 8}, "ab")},
    };
    for (const Case& l_case : l_cases) {
        CResTGA* l_pTga = LoadTga(l_case.m_in);
        ASSERT_NE(l_pTga, nullptr) << l_case.m_pWhat;
        EXPECT_EQ(l_pTga->WriteToFile("OVERRIDE:copy"), 1) << l_case.m_pWhat;
        // The name passed in had no extension; the result is found with ".tga" added.
        EXPECT_EQ(m_install.ReadFile("override/copy.tga"), l_case.m_out) << l_case.m_pWhat;
        l_pTga->Release();
        m_demanded.pop_back();
        l_pTga->Dump();
    }
    CResTGA l_empty;
    // A resource that was never loaded has nothing to write, and the call answers 0 instead of
    // making an empty file.
    EXPECT_EQ(l_empty.WriteToFile("OVERRIDE:empty"), 0);
    CResTGA* l_pTga = LoadTga(Tga({.m_nType = 3, .m_nWidth = 1, .m_nHeight = 1, .m_nBits = 8}, "a"));
    ASSERT_NE(l_pTga, nullptr);
    EXPECT_EQ(l_pTga->WriteToFile("NOSUCHALIAS:copy"), 0);
}

}  // namespace
}  // namespace qdv::test
