// The portrait conversion command: the centre crop to the portrait aspect, the area-averaged
// scaling and the zero padding on pictures made in memory, and the whole command on JPEGs the
// test writes into a temporary installation: the five TGA files, the name rules, the rescan of
// the portraits folder and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientconvertportrait.h"
#include "lumarin/consolefunc.h"
#include "platform/safewrite.h"
#include "tavbase/resref.h"
#include "tavbase/restga.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/imagewriters.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace convertportrait_test {

// Checks portrait conversion in layers: the message texts, then PortraitCrop and BuildPortrait on
// plain numbers and pixel buffers, then ConvertPortrait on real files, and last the same command
// through the console. The file tests share a fixture that installs a global base and resource
// manager over a temporary folder, writes JPEGs whose colours encode their pixel positions, and
// reads the TGA results back. Comparing colours at the edges then shows which part of the
// photograph was kept and which way up it lies.
TEST(PortraitMessages, ReadAsThePlayerSeesThem)
{
    EXPECT_STREQ(kConvertPortraitReadError,
                 "Read error. Usage: \"ConvertPortrait file\" converts ./Portraits/file.jpg to QDV portrait files.");
    EXPECT_STREQ(kConvertPortraitDone, "Portrait file converted.  Proceed to character gen.");
}

// m_crop is compared only where m_bCropped is true, so the refused rows can leave it empty.
struct CropCase {
    const char* m_pName;
    int32_t m_nWidth;
    int32_t m_nHeight;
    bool m_bCropped;
    CPortraitCrop m_crop;
};

// GoogleTest picks this overload up for its messages, which then show the case's name instead of
// the bytes of the struct.
void PrintTo(const CropCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class PortraitCropTest : public ::testing::TestWithParam<CropCase> {};

TEST_P(PortraitCropTest, KeepsTheCentreOfThePortraitAspect)
{
    // The crop starts at -1 in each field, which no row expects, so a success that leaves a field
    // unset is noticed. For refused sizes only the return value is checked, not what becomes of
    // the crop.
    CPortraitCrop l_crop{-1, -1, -1, -1};
    ASSERT_EQ(PortraitCrop(GetParam().m_nWidth, GetParam().m_nHeight, l_crop), GetParam().m_bCropped);
    if (GetParam().m_bCropped) {
        EXPECT_EQ(l_crop.m_nX, GetParam().m_crop.m_nX);
        EXPECT_EQ(l_crop.m_nY, GetParam().m_crop.m_nY);
        EXPECT_EQ(l_crop.m_nWidth, GetParam().m_crop.m_nWidth);
        EXPECT_EQ(l_crop.m_nHeight, GetParam().m_crop.m_nHeight);
    }
}

// The aspect is 16:25. At 640 x 480 the height limits the crop: 480 * 16 / 25 = 307.2 gives 307
// columns, and (640 - 307) / 2 = 166.5 gives a left edge of 166. At 320 x 600 the width limits it:
// 320 * 25 / 16 = 500 rows, starting at (600 - 500) / 2 = 50. A single pixel must stay one pixel,
// although 16/25 of it is less than one.
INSTANTIATE_TEST_SUITE_P(
    Crops, PortraitCropTest,
    ::testing::Values(CropCase{"WideKeepsTheMiddleColumns", 640, 480, true, {166, 0, 307, 480}},
                      CropCase{"TallKeepsTheMiddleRows", 320, 600, true, {0, 50, 320, 500}},
                      CropCase{"ExactlyThePortraitAspectStaysWhole", 64, 100, true, {0, 0, 64, 100}},
                      CropCase{"OnePixel", 1, 1, true, {0, 0, 1, 1}},
                      CropCase{"NoWidth", 0, 480, false, {}}, CropCase{"NoHeight", 640, 0, false, {}},
                      CropCase{"NegativeSides", -640, -480, false, {}}),
    [](const ::testing::TestParamInfo<CropCase>& a_info) { return std::string(a_info.param.m_pName); });

// The red byte of a pixel of a portrait picture (rows top first).
uint8_t RedAt(const std::vector<uint8_t>& a_portrait, int32_t a_nWidth, int32_t a_nX, int32_t a_nY)
{
    // Pixels are three bytes with red first, so the start of the pixel is already the red byte; in
    // the TGA files red comes last instead.
    return a_portrait[(static_cast<size_t>(a_nY) * static_cast<size_t>(a_nWidth) + static_cast<size_t>(a_nX)) * 3];
}

TEST(BuildPortrait, ATwoColourPictureIsAreaAveragedAtTheBoundaryAndPaddedAbove)
{
    // 48 x 75 has the portrait aspect, so "T" (16 x 25) takes 3 x 3 pixels each: columns 0-21
    // dark, 22-47 red 200, so that target column 7 covers one dark and two red columns.
    std::vector<uint8_t> l_photo(48 * 75 * 3, 0);
    for (int32_t y = 0; y < 75; ++y) {
        for (int32_t x = 22; x < 48; ++x) {
            // Only red is set; green and blue stay 0 from the vector's fill, as does the whole
            // dark part.
            l_photo[(static_cast<size_t>(y) * 48 + static_cast<size_t>(x)) * 3] = 200;
        }
    }
    // The size is taken by index, so its suffix is asserted first: the numbers below hold for the
    // 16-wide picture only.
    const CPortraitSize& r_tiny = kPortraitSizes[4];
    ASSERT_STREQ(r_tiny.m_pSuffix, "T");
    const std::vector<uint8_t> l_portrait = BuildPortrait(l_photo.data(), 48, 75, 3, r_tiny);
    ASSERT_EQ(l_portrait.size(), 16u * 32u * 3u);
    // Rows 7 to 31 are the 25 picture rows of the 32 in the result. Column 7 averages source
    // columns 21 to 23, so (0 + 200 + 200) / 3 = 133.3 and 133 is expected; its neighbours lie
    // wholly on one side of the boundary.
    for (int32_t y = 7; y < 32; ++y) {
        EXPECT_EQ(RedAt(l_portrait, 16, 6, y), 0) << y;
        EXPECT_EQ(RedAt(l_portrait, 16, 7, y), 133) << y << ": two thirds of 200, to the nearest";
        EXPECT_EQ(RedAt(l_portrait, 16, 8, y), 200) << y;
    }
    // The 7 padding rows lie above the picture and hold zeros only.
    EXPECT_TRUE(std::all_of(l_portrait.begin(), l_portrait.begin() + 7 * 16 * 3, [](uint8_t b) { return b == 0; }));
    // A side of zero or a null picture must give an empty vector, not a portrait made of padding.
    EXPECT_TRUE(BuildPortrait(l_photo.data(), 0, 75, 3, r_tiny).empty());
    EXPECT_TRUE(BuildPortrait(nullptr, 48, 75, 3, r_tiny).empty());
}

// A TGA file as the command writes it.
struct Targa {
    // A default Targa has type 0 and no pixels, so a file too short to hold a header fails the
    // callers' checks on type or size.
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBits = 0;
    int32_t m_nType = 0;
    std::string m_sPixels;

    // Blue-green-red of the pixel in stored row r (the file's rows go bottom first).
    int32_t Channel(int32_t a_nX, int32_t a_nStoredRow, int32_t a_nChannel) const
    {
        // a_nChannel counts 0 red, 1 green, 2 blue, while the file stores blue first; 2 -
        // a_nChannel turns one order into the other, so red is read from byte 2 of the pixel.
        const size_t l_nAt = (static_cast<size_t>(a_nStoredRow) * static_cast<size_t>(m_nWidth) +
                              static_cast<size_t>(a_nX)) * 3 + static_cast<size_t>(2 - a_nChannel);
        // Plain char may be signed; without this cast a stored 200 could come back as -56.
        return static_cast<uint8_t>(m_sPixels[l_nAt]);
    }
};

class ConvertPortraitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        // The folder has to exist before it is registered with the resource manager below. It
        // holds no portraits yet, so any that are found later were added during the test.
        ASSERT_TRUE(m_install.MakeDir("portraits"));
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        // The global is a borrowed pointer to an object the fixture owns, so TearDown has to clear
        // it.
        g_pTavResMan = m_pResMan.get();
        ASSERT_EQ(m_pResMan->AddResourceDirectory("PORTRAITS:"), 1);
    }
    void TearDown() override
    {
        // The resource manager goes first, while the global base is still in place. Each global is
        // cleared here because the objects behind them end with the fixture, while the globals
        // live on into the next test.
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    // A JPEG whose pixel (x, y from the top) has the colour the function gives.
    template <class F>
    void WritePhoto(const std::string& a_sFile, int32_t a_nWidth, int32_t a_nHeight, F a_colour)
    {
        std::vector<uint8_t> l_pixels(static_cast<size_t>(a_nWidth) * static_cast<size_t>(a_nHeight) * 3);
        for (int32_t y = 0; y < a_nHeight; ++y) {
            for (int32_t x = 0; x < a_nWidth; ++x) {
                // The writer takes rows bottom first.
                uint8_t* l_p = &l_pixels[(static_cast<size_t>(a_nHeight - 1 - y) * static_cast<size_t>(a_nWidth) +
                                          static_cast<size_t>(x)) * 3];
                // The callback sees y counted from the top and writes three bytes, red first. In a
                // photograph 100 rows high, y = 0 fills buffer row 99.
                a_colour(x, y, l_p);
            }
        }
        ASSERT_TRUE(m_install.WriteFile(a_sFile, JpegImage(a_nWidth, a_nHeight, 3, l_pixels)));
    }
    Targa ReadTarga(const std::string& a_sFile) const
    {
        const std::string l_sBytes = m_install.ReadFile(a_sFile);
        Targa l_targa;
        // 18 bytes is the fixed TGA header; anything shorter returns the default Targa, so the
        // reads below stay inside the string.
        if (l_sBytes.size() < 18) {
            return l_targa;
        }
        auto l_byte = [&](size_t i) { return static_cast<int32_t>(static_cast<uint8_t>(l_sBytes[i])); };
        l_targa.m_nType = l_byte(2);
        // Width and height are 16-bit values with the low byte first: a height of 512 is stored as
        // 0, 2 and read as 0 | (2 << 8).
        l_targa.m_nWidth = l_byte(12) | (l_byte(13) << 8);
        l_targa.m_nHeight = l_byte(14) | (l_byte(15) << 8);
        l_targa.m_nBits = l_byte(16);
        // Everything after the header counts as pixels, so the size check in the caller also
        // catches extra bytes at the end of the file.
        l_targa.m_sPixels = l_sBytes.substr(18);
        return l_targa;
    }
    // Every file of the installation, below its root.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> l_files;
        for (const auto& r_entry : std::filesystem::recursive_directory_iterator(m_install.Root())) {
            if (r_entry.is_regular_file()) {
                l_files.push_back(std::filesystem::relative(r_entry.path(), m_install.Root()).string());
            }
        }
        // Directory iteration has no fixed order; sorting lets two listings be compared with ==.
        // Only names are listed, so a file rewritten in place would not show.
        std::sort(l_files.begin(), l_files.end());
        return l_files;
    }
    bool Known(const char* a_pResource) { return m_pResMan->Exists(CResRef(a_pResource), TAV_RESTYPE_TGA, nullptr) != 0; }

    TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
};

TEST_F(ConvertPortraitTest, AWidePhotographBecomesFivePaddedPortraitsOfItsMiddleColumns)
{
    // Red climbs with the column, so each portrait's edge columns tell where the crop began
    // (166) and ended (472).
    WritePhoto("portraits/face.jpg", 640, 480, [](int32_t x, int32_t, uint8_t* p) {
        // Column 0 gives 0 and column 639 gives 255. The crop's outer columns, 166 and 472, give
        // 66 and 188, far enough apart to tell a shifted crop.
        p[0] = static_cast<uint8_t>(x * 255 / 639);
        p[1] = 90;
        p[2] = 40;
    });
    // The portrait must be unknown beforehand; otherwise the check at the end would not prove that
    // the command made it known.
    EXPECT_FALSE(Known("faceh"));
    EXPECT_STREQ(ConvertPortrait("face"), kConvertPortraitDone);
    for (const CPortraitSize& r_size : kPortraitSizes) {
        const std::string l_sFile = std::string("portraits/face") + r_size.m_pSuffix + ".tga";
        SCOPED_TRACE(l_sFile);
        const Targa l_targa = ReadTarga(l_sFile);
        // Type 2 is uncompressed true colour, and with 24 bits each pixel takes three bytes, which
        // Channel relies on.
        ASSERT_EQ(l_targa.m_nType, 2);
        ASSERT_EQ(l_targa.m_nBits, 24);
        ASSERT_EQ(l_targa.m_nWidth, r_size.m_nWidth);
        ASSERT_EQ(l_targa.m_nHeight, r_size.m_nFileHeight);
        ASSERT_EQ(l_targa.m_sPixels.size(), static_cast<size_t>(r_size.m_nWidth * r_size.m_nFileHeight * 3));
        // The first stored rows hold the picture, the rest zeros.
        const int32_t l_nLast = r_size.m_nWidth - 1;
        // Each target column averages 307 / width source columns, centred at start + step / 2 -
        // 0.5. For the 16-wide portrait the step is 19.19, so the left column is centred on 175.1
        // and should have a red of about 69.9. The tolerance of 2 leaves room for rounding and
        // JPEG loss.
        const double l_fStep = 307.0 / r_size.m_nWidth;
        for (int32_t l_nRow : {0, r_size.m_nImageHeight - 1}) {
            EXPECT_NEAR(l_targa.Channel(0, l_nRow, 0), (166.0 + l_fStep / 2 - 0.5) * 255 / 639, 2.0) << l_nRow;
            EXPECT_NEAR(l_targa.Channel(l_nLast, l_nRow, 0), (473.0 - l_fStep / 2 - 0.5) * 255 / 639, 2.0) << l_nRow;
            EXPECT_NEAR(l_targa.Channel(0, l_nRow, 1), 90, 2.0);
        }
        const size_t l_nImageBytes = static_cast<size_t>(r_size.m_nWidth * r_size.m_nImageHeight * 3);
        EXPECT_TRUE(std::all_of(l_targa.m_sPixels.begin() + static_cast<std::ptrdiff_t>(l_nImageBytes),
                                l_targa.m_sPixels.end(), [](char c) { return c == 0; }));
        // Two bytes before the end of the picture lies the green of its last pixel, about 90 here.
        // A picture one row too short would have a zero there.
        EXPECT_NE(l_targa.m_sPixels[l_nImageBytes - 2], 0) << "the picture's last stored row is no padding";
    }
    // Known to the resource manager at once, for character generation.
    EXPECT_TRUE(Known("faceh"));
    EXPECT_TRUE(Known("facet"));
}

TEST_F(ConvertPortraitTest, ATallPhotographKeepsItsMiddleRowsTheRightWayUp)
{
    // Green climbs from the top row down: the portrait's top comes from row 50, its bottom from
    // row 549.
    WritePhoto("portraits/tall.jpg", 320, 600, [](int32_t, int32_t y, uint8_t* p) {
        p[0] = 30;
        p[1] = static_cast<uint8_t>(y * 255 / 599);
        p[2] = 60;
    });
    ASSERT_STREQ(ConvertPortrait("tall"), kConvertPortraitDone);
    const Targa l_targa = ReadTarga("portraits/tallH.tga");
    ASSERT_EQ(l_targa.m_nHeight, 512);
    // The crop is 500 rows and the picture 400, so the top row should have a green of about 21 and
    // the bottom row about 234. A picture stored upside down would swap the two.
    const double l_fStep = 500.0 / 400.0;
    // Stored row 0 is the picture's bottom row, stored row 399 its top.
    EXPECT_NEAR(l_targa.Channel(10, 399, 1), (50.0 + l_fStep / 2 - 0.5) * 255 / 599, 2.0);
    EXPECT_NEAR(l_targa.Channel(10, 0, 1), (550.0 - l_fStep / 2 - 0.5) * 255 / 599, 2.0);
}

TEST_F(ConvertPortraitTest, ALongNameIsCutToFifteenCharactersForBothFiles)
{
    // The photograph carries the 15-character name while the command gets 20 characters, so the
    // conversion succeeds only if the cut is made before the JPEG is looked up. With the size
    // letter the output names come to 16 characters.
    WritePhoto("portraits/abcdefghijklmno.jpg", 64, 100, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 99; });
    ASSERT_STREQ(ConvertPortrait("abcdefghijklmnopqrst"), kConvertPortraitDone);
    for (const char* l_pSuffix : {"H", "L", "M", "S", "T"}) {
        EXPECT_TRUE(m_install.Exists(std::string("portraits/abcdefghijklmno") + l_pSuffix + ".tga")) << l_pSuffix;
    }
    EXPECT_FALSE(m_install.Exists("portraits/abcdefghijklmnopqrstH.tga"));
}

struct RefusedCase {
    const char* m_pName;
    const char* m_pArgument;
};

void PrintTo(const RefusedCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

// The fixture is already a GoogleTest class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class ConvertPortraitRefusedTest : public ConvertPortraitTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ConvertPortraitRefusedTest, ReadsAndWritesNothing)
{
    // Photographs the refused names could reach if they were followed.
    WritePhoto("x.jpg", 64, 100, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 1; });
    WritePhoto("portraits/a/b.jpg", 64, 100, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 1; });
    // The listing is taken after the photographs are written, so the command alone could change
    // it. Both pictures can be converted, so a name that was followed would also return the
    // success message.
    const std::vector<std::string> l_before = Files();
    EXPECT_STREQ(ConvertPortrait(GetParam().m_pArgument), kConvertPortraitReadError);
    EXPECT_EQ(Files(), l_before);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConvertPortraitRefusedTest,
    ::testing::Values(RefusedCase{"ParentFolder", "../x"}, RefusedCase{"SubFolder", "a/b"},
                      RefusedCase{"ParentBackslash", "..\\x"}, RefusedCase{"Backslash", "a\\b"},
                      RefusedCase{"Absolute", "/tmp/x"}, RefusedCase{"Blank", "a b"}, RefusedCase{"Dot", "a.b"},
                      RefusedCase{"Empty", ""}, RefusedCase{"Drive", "C:x"}, RefusedCase{"Null", nullptr},
                      RefusedCase{"NoSuchFile", "missing"}),
    [](const ::testing::TestParamInfo<RefusedCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ConvertPortraitTest, AFailedWriteIsReportedAndLeavesNoFile)
{
    WritePhoto("portraits/face.jpg", 64, 100, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 7; });
    {
        // The failure is tied to this block, so it covers the one conversion and has ended before
        // the checks on what is left behind.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kWrite, 100);
        EXPECT_STREQ(ConvertPortrait("face"), kConvertPortraitWriteError);
    }
    EXPECT_FALSE(m_install.Exists("portraits/faceH.tga"));
    EXPECT_FALSE(Known("faceh"));
}

TEST_F(ConvertPortraitTest, TheConsoleRunsTheCommandByItsName)
{
    WritePhoto("portraits/me.jpg", 64, 100, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 50; });
    // The command can be run by name only between this call and the unregistering below;
    // afterwards the same line must answer that the function is not found.
    RegisterConvertPortraitCommand();
    EXPECT_STREQ(RunConsoleCommand("ConvertPortrait me"), kConvertPortraitDone);
    EXPECT_STREQ(RunConsoleCommand("ConvertPortrait ../me"), kConvertPortraitReadError);
    UnregisterConvertPortraitCommand();
    EXPECT_STREQ(RunConsoleCommand("ConvertPortrait me"), "Function ConvertPortrait not found");
    EXPECT_TRUE(m_install.Exists("portraits/meT.tga"));
}

}  // namespace convertportrait_test
}  // namespace qdv::test
