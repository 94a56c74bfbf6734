#include "testsupport/imagecompare.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/resfixture.h"

namespace qdv::test {
namespace {

// 3 x 2 image with a different colour in every pixel.
RgbaImage Sample()
{
    RgbaImage l_image(3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            l_image.Set(x, y, {uint8_t(10 + 40 * x), uint8_t(20 + 60 * y), 100, 200});
        }
    }
    return l_image;
}

// The sample with one channel of one pixel moved by a_nDelta.
RgbaImage Changed(int a_nX, int a_nY, int a_nChannel, int a_nDelta)
{
    RgbaImage l_image = Sample();
    Rgba l_c = l_image.Get(a_nX, a_nY);
    uint8_t* l_aChannels[4] = {&l_c.m_nR, &l_c.m_nG, &l_c.m_nB, &l_c.m_nA};
    *l_aChannels[a_nChannel] = uint8_t(*l_aChannels[a_nChannel] + a_nDelta);
    l_image.Set(a_nX, a_nY, l_c);
    return l_image;
}

TEST(ImageCompareTest, EachChannelIsHeldToTheTolerance)
{
    struct Case {
        const char* m_pWhat;
        int m_nX, m_nY, m_nChannel, m_nDelta;
        bool m_bMatch;
    };
    const Case l_cases[] = {
        {"red up by the tolerance", 0, 0, 0, 2, true},
        {"red up past it", 0, 0, 0, 3, false},
        {"green down by the tolerance", 2, 1, 1, -2, true},
        {"green down past it", 2, 1, 1, -3, false},
        {"blue past it", 1, 0, 2, 3, false},
        {"alpha past it", 1, 1, 3, -3, false},
    };
    for (const Case& l_case : l_cases) {
        const ImageCompareResult l_result = CompareImages(Sample(), Changed(l_case.m_nX, l_case.m_nY, l_case.m_nChannel,
                                                                            l_case.m_nDelta));
        EXPECT_EQ(l_result.m_bMatch, l_case.m_bMatch) << l_case.m_pWhat << ": " << l_result.m_sMessage;
        EXPECT_EQ(l_result.m_nMaxDifference, std::abs(l_case.m_nDelta)) << l_case.m_pWhat;
        EXPECT_EQ(l_result.m_nBadPixels, l_case.m_bMatch ? 0 : 1) << l_case.m_pWhat;
        if (!l_case.m_bMatch) {
            EXPECT_EQ(l_result.m_nFirstBadX, l_case.m_nX) << l_case.m_pWhat;
            EXPECT_EQ(l_result.m_nFirstBadY, l_case.m_nY) << l_case.m_pWhat;
            EXPECT_FALSE(l_result.m_bWritten) << "no output name, no files";
        }
    }

    // A wider tolerance takes the larger step; images of another size never match.
    EXPECT_TRUE(CompareImages(Sample(), Changed(0, 0, 0, 9), {.m_nTolerance = 9}).m_bMatch);
    const ImageCompareResult l_sized = CompareImages(Sample(), RgbaImage(2, 3));
    EXPECT_FALSE(l_sized.m_bMatch);
    EXPECT_NE(l_sized.m_sMessage.find("3x2"), std::string::npos) << l_sized.m_sMessage;
}

TEST(ImageCompareTest, ForgivenPixelsAreSkippedAndOnlyThey)
{
    PixelMask l_mask{3, 2, {0, 0, 0, 0, 1, 0}};  // forgives (1, 1)
    const ImageCompareOptions l_options{.m_pForgiven = &l_mask};
    EXPECT_TRUE(CompareImages(Sample(), Changed(1, 1, 0, 100), l_options).m_bMatch);

    RgbaImage l_twoBad = Changed(1, 1, 0, 100);
    l_twoBad.Set(1, 0, {});
    const ImageCompareResult l_result = CompareImages(Sample(), l_twoBad, l_options);
    EXPECT_FALSE(l_result.m_bMatch);
    EXPECT_EQ(l_result.m_nBadPixels, 1);
    EXPECT_EQ(l_result.m_nFirstBadX, 1);
    EXPECT_EQ(l_result.m_nFirstBadY, 0);

    // A mask of another size is the test's mistake, not a match.
    PixelMask l_wrong{2, 3, {1, 1, 1, 1, 1, 1}};
    EXPECT_FALSE(CompareImages(Sample(), Sample(), {.m_pForgiven = &l_wrong}).m_bMatch);
}

TEST(ImageCompareTest, BytesOfAnImageAreCheckedAgainstItsSize)
{
    const uint8_t l_aBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const RgbaImage l_image = RgbaImage::FromBytes(2, 1, l_aBytes, sizeof(l_aBytes));
    EXPECT_EQ(l_image.Get(1, 0), (Rgba{5, 6, 7, 8}));
    EXPECT_TRUE(RgbaImage::FromBytes(2, 1, l_aBytes, 7).IsEmpty());
    EXPECT_TRUE(RgbaImage::FromBytes(-2, 1, l_aBytes, 8).IsEmpty());
    EXPECT_EQ(l_image.Get(2, 0), Rgba{}) << "outside reads as transparent black";
}

class ImageCompareFilesTest : public ResFixture {
};

// An uncompressed 32-bit TGA with its origin at the lower left, pixels in blue-green-red-alpha order.
std::string ExpectedTga(const RgbaImage& a_image)
{
    std::string l_bytes("\0\0\x02\0\0\0\0\0\0\0\0\0", 12);
    l_bytes += {char(a_image.Width()), 0, char(a_image.Height()), 0, 32, 0x08};
    for (int y = 0; y < a_image.Height(); ++y) {
        for (int x = 0; x < a_image.Width(); ++x) {
            const Rgba l_c = a_image.Get(x, y);
            l_bytes += {char(l_c.m_nB), char(l_c.m_nG), char(l_c.m_nR), char(l_c.m_nA)};
        }
    }
    return l_bytes;
}

TEST_F(ImageCompareFilesTest, AMismatchWritesBothImagesAsTga)
{
    const RgbaImage l_actual = Changed(2, 1, 2, 50);
    const ImageCompareResult l_result = CompareImages(Sample(), l_actual, {.m_sOutputName = "LOGS:flat"});
    EXPECT_FALSE(l_result.m_bMatch);
    EXPECT_TRUE(l_result.m_bWritten);
    EXPECT_NE(l_result.m_sMessage.find("LOGS:flat_expected.tga"), std::string::npos) << l_result.m_sMessage;
    EXPECT_EQ(m_install.ReadFile("logs/flat_expected.tga"), ExpectedTga(Sample()));
    EXPECT_EQ(m_install.ReadFile("logs/flat_actual.tga"), ExpectedTga(l_actual));

    // A match writes nothing; a folder that cannot be named is reported in the message.
    EXPECT_TRUE(CompareImages(Sample(), Sample(), {.m_sOutputName = "LOGS:same"}).m_bMatch);
    EXPECT_FALSE(m_install.Exists("logs/same_expected.tga"));
    const ImageCompareResult l_lost = CompareImages(Sample(), l_actual, {.m_sOutputName = "NOSUCHALIAS:flat"});
    EXPECT_FALSE(l_lost.m_bWritten);
    EXPECT_NE(l_lost.m_sMessage.find("could not be written"), std::string::npos) << l_lost.m_sMessage;
}

}  // namespace
}  // namespace qdv::test
