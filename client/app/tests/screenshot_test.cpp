// Screenshots and save-game pictures: the names and their two counters, the TGA of a known
// offscreen frame byte for byte, the width read in multiples of 4, and the thumbnail's picture
// over its grey rows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientscreenshot.h"
#include "lumarin/enginehooks.h"
#include "platform/gldispatch.h"
#include "testsupport/offscreengl.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace screenshot_test {

struct NameCase {
    const char* name;
    const char* given;
    std::string expected;
};

void PrintTo(const NameCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.name; }

// Longer than the 63 characters a fixed name buffer would hold.
const std::string kLongName(100, 'x');

class ScreenshotNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ScreenshotNameTest, GetsTheExtensionOnlyWhenItLacksIt)
{
    int32_t l_nCounter = 0;
    EXPECT_EQ(ScreenshotFileName(GetParam().given, l_nCounter), GetParam().expected);
    EXPECT_EQ(l_nCounter, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, ScreenshotNameTest,
                         ::testing::Values(NameCase{"Plain", "shot", "shot.tga"},
                                           NameCase{"UpperCaseExtension", "shot.TGA", "shot.TGA"},
                                           NameCase{"ThreeLetters", "abc", "abc.tga"},
                                           NameCase{"ExtensionAlone", ".tga", ".tga"},
                                           NameCase{"OtherExtension", "shot.jpg", "shot.jpg.tga"},
                                           NameCase{"LongerThanTheOldBuffer", kLongName.c_str(), kLongName + ".tga"}),
                         [](const ::testing::TestParamInfo<NameCase>& a_info) { return std::string(a_info.param.name); });

TEST(ScreenshotNames, NullAndNullTextCountUp)
{
    int32_t l_nCounter = 0;
    EXPECT_EQ(ScreenshotFileName(nullptr, l_nCounter), "snap1.tga");
    EXPECT_EQ(ScreenshotFileName("NULL", l_nCounter), "snap2.tga");
    // Only the exact text counts as none.
    EXPECT_EQ(ScreenshotFileName("null", l_nCounter), "null.tga");
}

TEST(ScreenshotWidth, IsRaisedToAMultipleOfFour)
{
    EXPECT_EQ(ScreenshotReadWidth(1022), 1024);
    EXPECT_EQ(ScreenshotReadWidth(1024), 1024);
    EXPECT_EQ(ScreenshotReadWidth(1), 4);
    EXPECT_EQ(ScreenshotReadWidth(801), 804);
}

TEST(Thumbnail, AWideViewLiesOverGreyRows)
{
    // 800 x 600 of one colour: a 256 x 192 picture over 64 grey rows.
    std::vector<uint8_t> l_view(800 * 600 * 3);
    for (size_t i = 0; i < l_view.size(); i += 3) {
        l_view[i] = 10;
        l_view[i + 1] = 200;
        l_view[i + 2] = 30;
    }
    int32_t l_nSide = 0;
    const std::vector<uint8_t> l_square = BuildThumbnail(l_view.data(), 800, 600, 256, l_nSide);
    ASSERT_EQ(l_nSide, 256);
    ASSERT_EQ(l_square.size(), 256u * 256u * 3u);
    // Rows top first: the picture's last row is 191, the grey starts at 192.
    EXPECT_EQ(l_square[191 * 256 * 3 + 255 * 3 + 1], 200);
    EXPECT_EQ(l_square[192 * 256 * 3], 127);
    EXPECT_EQ(l_square[255 * 256 * 3 + 255 * 3 + 2], 127);
}

TEST(Thumbnail, ATallViewKeepsItsHeightAtTheSize)
{
    std::vector<uint8_t> l_view(300 * 600 * 3, 50);
    int32_t l_nSide = 0;
    const std::vector<uint8_t> l_square = BuildThumbnail(l_view.data(), 300, 600, 256, l_nSide);
    ASSERT_EQ(l_nSide, 256);
    // The 128-wide picture fills the first 128 columns of every row; the rest is grey.
    EXPECT_EQ(l_square[255 * 256 * 3 + 127 * 3], 50);
    EXPECT_EQ(l_square[255 * 256 * 3 + 128 * 3], 127);
}

TEST(TgaFile, HeaderAndPixelOrder)
{
    // 2 x 2, rows top first: red, green / blue, white.
    const uint8_t l_aPixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const std::vector<uint8_t> l_file = BuildTgaFile(l_aPixels, 2, 2, 3);
    const std::vector<uint8_t> l_expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0,
                                             // bottom row first, blue-green-red
                                             255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
    EXPECT_EQ(l_file, l_expected);
    EXPECT_TRUE(BuildTgaFile(l_aPixels, 0, 2, 3).empty());
    EXPECT_TRUE(BuildTgaFile(l_aPixels, 70000, 1, 3).empty());
}

// A frame drawn into an offscreen context: red, with the top-left quarter green and the
// bottom-right quarter blue.
class ScreenshotFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetScreenshotCounters();
        m_pGL = std::make_unique<OffscreenGL>(8, 4);
        ASSERT_TRUE(m_pGL->IsReady()) << m_pGL->Error();
        gl::Dispatch& r_gl = gl::GL();
        r_gl.glViewport(0, 0, 8, 4);
        r_gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT);
        r_gl.glEnable(GL_SCISSOR_TEST);
        r_gl.glScissor(0, 2, 4, 2);
        r_gl.glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT);
        r_gl.glScissor(4, 0, 4, 2);
        r_gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT);
        r_gl.glDisable(GL_SCISSOR_TEST);
        r_gl.glFinish();
    }
    void TearDown() override
    {
        m_pGL.reset();
        ResetScreenshotCounters();
    }
    std::vector<uint8_t> File(const char* a_pName)
    {
        const std::string l_sBytes = m_install.ReadFile(a_pName);
        return std::vector<uint8_t>(l_sBytes.begin(), l_sBytes.end());
    }

    TempInstall m_install;
    std::unique_ptr<OffscreenGL> m_pGL;
};

TEST_F(ScreenshotFrameTest, TheFrameIsWrittenByteForByte)
{
    SaveScreenshot("frame");
    std::vector<uint8_t> l_expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 4, 0, 24, 0};
    // Bottom row first: the two bottom rows are red then blue, the two top rows green then red.
    for (int l_nRow = 0; l_nRow < 4; ++l_nRow) {
        for (int l_nX = 0; l_nX < 8; ++l_nX) {
            const bool l_bLeft = l_nX < 4;
            const bool l_bBottom = l_nRow < 2;
            const uint8_t l_aBgr[3] = {static_cast<uint8_t>(!l_bLeft && l_bBottom ? 255 : 0),
                                       static_cast<uint8_t>(l_bLeft && !l_bBottom ? 255 : 0),
                                       static_cast<uint8_t>(l_bLeft == l_bBottom ? 255 : 0)};
            l_expected.insert(l_expected.end(), l_aBgr, l_aBgr + 3);
        }
    }
    EXPECT_EQ(File("frame.tga"), l_expected);
}

TEST_F(ScreenshotFrameTest, EachOperationCountsItsOwnNumberedNames)
{
    SaveScreenshot(nullptr);
    SaveScreenshot("NULL");
    EXPECT_TRUE(m_install.Exists("snap1.tga"));
    EXPECT_TRUE(m_install.Exists("snap2.tga"));
    // The thumbnail's own first numbered file is snap1.tga too. Without a camera object it is the
    // "gui_saveproxy" image at the image's own size.
    const EngineHooks l_saved = g_engineHooks;
    g_engineHooks.FreeTexture = nullptr;
    g_engineHooks.LoadTexture = [](const char* a_pName, int* r_pWidth, int* r_pHeight, int* r_pBpp) -> void* {
        if (std::strcmp(a_pName, "gui_saveproxy") != 0) {
            return nullptr;
        }
        *r_pWidth = 2;
        *r_pHeight = 1;
        *r_pBpp = 3;
        return new uint8_t[6]{1, 2, 3, 4, 5, 6};
    };
    SaveScreenshotThumbnail(nullptr, 256);
    g_engineHooks = l_saved;
    EXPECT_EQ(File("snap1.tga"), (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0,
                                                       3, 2, 1, 6, 5, 4}));
    EXPECT_FALSE(m_install.Exists("snap3.tga"));
}

TEST(ScreenshotWithoutContext, WritesNothing)
{
    TempInstall l_install;
    ResetScreenshotCounters();
    SaveScreenshot("none");
    EXPECT_FALSE(l_install.Exists("none.tga"));
    ResetScreenshotCounters();
}

}  // namespace screenshot_test
}  // namespace qdv::test
