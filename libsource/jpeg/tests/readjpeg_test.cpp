#include "readjpeg/readjpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "testsupport/tempinstall.h"

namespace readjpeg_test {

// Writes a JPEG with libjpeg's encoder: ramps along the rows and down the image, at best quality
// so the decoded values stay near the originals.
bool WriteJpeg(const std::string& a_sPath, int a_nWidth, int a_nHeight, int a_nComponents, bool a_bProgressive = false)
{
    std::FILE* l_pFile = std::fopen(a_sPath.c_str(), "wb");
    if (l_pFile == nullptr) {
        return false;
    }
    jpeg_compress_struct l_info;
    jpeg_error_mgr l_error;
    l_info.err = jpeg_std_error(&l_error);
    jpeg_create_compress(&l_info);
    jpeg_stdio_dest(&l_info, l_pFile);
    l_info.image_width = static_cast<JDIMENSION>(a_nWidth);
    l_info.image_height = static_cast<JDIMENSION>(a_nHeight);
    l_info.input_components = a_nComponents;
    l_info.in_color_space = a_nComponents == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&l_info);
    jpeg_set_quality(&l_info, 100, TRUE);
    // No chroma subsampling, so colour edges stay where they are.
    for (int c = 0; c < l_info.num_components; ++c) {
        l_info.comp_info[c].h_samp_factor = 1;
        l_info.comp_info[c].v_samp_factor = 1;
    }
    if (a_bProgressive) {
        jpeg_simple_progression(&l_info);
    }
    jpeg_start_compress(&l_info, TRUE);
    std::vector<JSAMPLE> l_row(static_cast<size_t>(a_nWidth * a_nComponents));
    while (l_info.next_scanline < l_info.image_height) {
        for (int x = 0; x < a_nWidth; ++x) {
            for (int c = 0; c < a_nComponents; ++c) {
                // Red rises along the row, green falls, blue follows the row number.
                const int l_nValue = c == 0 ? x * 255 / (a_nWidth - 1)
                                            : (c == 1 ? 255 - x * 255 / (a_nWidth - 1) : static_cast<int>(l_info.next_scanline) * 16);
                l_row[static_cast<size_t>(x * a_nComponents + c)] = static_cast<JSAMPLE>(l_nValue);
            }
        }
        JSAMPROW l_pRow = l_row.data();
        jpeg_write_scanlines(&l_info, &l_pRow, 1);
    }
    jpeg_finish_compress(&l_info);
    jpeg_destroy_compress(&l_info);
    return std::fclose(l_pFile) == 0;
}

struct Decoded {
    std::unique_ptr<uint8_t, decltype(&std::free)> m_pPixels{nullptr, &std::free};
    int m_nWidth = -1;
    int m_nHeight = -1;
    int m_nComponents = -1;
};

Decoded Read(const std::string& a_sPath)
{
    Decoded l_decoded;
    l_decoded.m_pPixels.reset(ReadJpeg(a_sPath.c_str(), &l_decoded.m_nWidth, &l_decoded.m_nHeight, &l_decoded.m_nComponents));
    return l_decoded;
}

TEST(ReadJpeg, ColourImageDecodesRowsTopToBottom)
{
    qdv::test::TempInstall l_install;
    const std::string l_sPath = l_install.Path("ramp.jpg");
    ASSERT_TRUE(WriteJpeg(l_sPath, 16, 8, 3));
    const Decoded l_image = Read(l_sPath);
    ASSERT_NE(l_image.m_pPixels, nullptr);
    EXPECT_EQ(l_image.m_nWidth, 16);
    EXPECT_EQ(l_image.m_nHeight, 8);
    EXPECT_EQ(l_image.m_nComponents, 3);
    const uint8_t* l_pPixels = l_image.m_pPixels.get();
    // Row r starts at r x width x 3; compare a few samples with a JPEG's tolerance.
    auto l_near = [](int a_nActual, int a_nExpected) { return std::abs(a_nActual - a_nExpected) <= 8; };
    EXPECT_PRED2(l_near, l_pPixels[0], 0);                         // red at the left
    EXPECT_PRED2(l_near, l_pPixels[1], 255);                       // green at the left
    EXPECT_PRED2(l_near, l_pPixels[15 * 3], 255);                  // red at the right
    EXPECT_PRED2(l_near, l_pPixels[7 * 16 * 3 + 2], 7 * 16);       // blue in the last row
    EXPECT_PRED2(l_near, l_pPixels[2], 0);                         // blue in the first row
}

TEST(ReadJpeg, GreyImageGivesOneComponent)
{
    qdv::test::TempInstall l_install;
    const std::string l_sPath = l_install.Path("grey.jpg");
    ASSERT_TRUE(WriteJpeg(l_sPath, 9, 3, 1));
    const Decoded l_image = Read(l_sPath);
    ASSERT_NE(l_image.m_pPixels, nullptr);
    EXPECT_EQ(l_image.m_nWidth, 9);
    EXPECT_EQ(l_image.m_nHeight, 3);
    EXPECT_EQ(l_image.m_nComponents, 1);
    EXPECT_LE(l_image.m_pPixels.get()[0], 8);
    EXPECT_GE(l_image.m_pPixels.get()[8], 247);
}

TEST(ReadJpeg, MissingAndCorruptFilesGiveNull)
{
    qdv::test::TempInstall l_install;
    const std::string l_sGood = l_install.Path("good.jpg");
    ASSERT_TRUE(WriteJpeg(l_sGood, 16, 16, 3));
    std::string l_bytes = l_install.ReadFile("good.jpg");
    ASSERT_GT(l_bytes.size(), 200u);

    std::string l_notJpeg = l_bytes;
    l_notJpeg[1] = 'X';  // the start-of-image marker is gone
    // The frame header's precision byte: libjpeg only decodes 8-bit samples.
    std::string l_badFrame = l_bytes;
    const size_t l_nFrame = l_badFrame.find("\xFF\xC0", 2);
    ASSERT_NE(l_nFrame, std::string::npos);
    l_badFrame[l_nFrame + 4] = 3;
    const struct {
        const char* m_pName;
        std::string m_bytes;
    } l_aCases[] = {
        {"empty.jpg", ""},
        {"notjpeg.jpg", l_notJpeg},
        {"badframe.jpg", l_badFrame},
        {"header.jpg", l_bytes.substr(0, 2)},
    };
    for (const auto& l_case : l_aCases) {
        ASSERT_TRUE(l_install.WriteFile(l_case.m_pName, l_case.m_bytes));
        const Decoded l_image = Read(l_install.Path(l_case.m_pName));
        EXPECT_EQ(l_image.m_pPixels, nullptr) << l_case.m_pName;
        EXPECT_EQ(l_image.m_nWidth, -1) << l_case.m_pName;
    }
    EXPECT_EQ(Read(l_install.Path("absent.jpg")).m_pPixels, nullptr);
    // The good file still reads after all those failures.
    EXPECT_NE(Read(l_sGood).m_pPixels, nullptr);
}

// A file whose compressed data stops before its picture does is corrupt: libjpeg would only warn
// and make up the rest, which for a header that claims a huge picture takes minutes.
TEST(ReadJpeg, AFileThatEndsBeforeItsPictureGivesNull)
{
    qdv::test::TempInstall l_install;
    // The frame header's height and width (big-endian, after the marker, length and precision).
    auto l_claim = [](std::string a_bytes, uint16_t a_nHeight, uint16_t a_nWidth) {
        size_t l_nFrame = a_bytes.find("\xFF\xC0", 2);
        if (l_nFrame == std::string::npos) {
            l_nFrame = a_bytes.find("\xFF\xC2", 2);
        }
        if (l_nFrame == std::string::npos) {
            return std::string();
        }
        a_bytes[l_nFrame + 5] = static_cast<char>(a_nHeight >> 8);
        a_bytes[l_nFrame + 6] = static_cast<char>(a_nHeight & 0xFF);
        a_bytes[l_nFrame + 7] = static_cast<char>(a_nWidth >> 8);
        a_bytes[l_nFrame + 8] = static_cast<char>(a_nWidth & 0xFF);
        return a_bytes;
    };
    for (const bool l_bProgressive : {false, true}) {
        const char* l_pKind = l_bProgressive ? "progressive" : "sequential";
        ASSERT_TRUE(WriteJpeg(l_install.Path("whole.jpg"), 64, 64, 1, l_bProgressive));
        const std::string l_whole = l_install.ReadFile("whole.jpg");
        ASSERT_NE(Read(l_install.Path("whole.jpg")).m_pPixels, nullptr) << l_pKind;

        const struct {
            const char* m_pName;
            std::string m_bytes;
        } l_aCases[] = {
            {"cut.jpg", l_whole.substr(0, l_whole.size() * 2 / 3)},
            // 371 bytes of a grey picture of 12384 x 11312 pixels would pass the byte limit.
            {"huge.jpg", l_claim(l_whole, 11312, 12384).substr(0, 371)},
            // The whole data of a 64 x 64 picture behind a header that claims 4096 x 4096.
            {"claims.jpg", l_claim(l_whole, 4096, 4096)},
        };
        for (const auto& l_case : l_aCases) {
            ASSERT_FALSE(l_case.m_bytes.empty()) << l_case.m_pName;
            ASSERT_TRUE(l_install.WriteFile(l_case.m_pName, l_case.m_bytes));
            const Decoded l_image = Read(l_install.Path(l_case.m_pName));
            EXPECT_EQ(l_image.m_pPixels, nullptr) << l_pKind << " " << l_case.m_pName;
            EXPECT_EQ(l_image.m_nWidth, -1) << l_pKind << " " << l_case.m_pName;
        }
    }
}

}  // namespace readjpeg_test
