#include "lumarin/debugfont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "lumarin/consolefunc.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumhost.h"
#include "platform/gldispatch.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"

namespace {

struct Rgb {
    int r, g, b;
};
constexpr Rgb kBlack{0, 0, 0};
// The rasterizer's rounding of a colour to bytes may differ by a step or two.
constexpr int kTolerance = 6;

// Pixels of the 8 x 13 box of a glyph drawn with its baseline's left end at (a_nLeft, a_nBaseline)
// (from the bottom left) that break its table row: lit in a_lit where a bit is set, background
// elsewhere. A code without a glyph expects background only.
int GlyphMismatches(const std::vector<uint8_t>& a_pixels, int a_nWidth, int a_nHeight, int a_nCode, int a_nLeft,
                    int a_nBaseline, Rgb a_lit)
{
    const uint8_t* l_pGlyph = DebugGlyph(a_nCode);
    int l_nMismatches = 0;
    for (int l_nRow = 0; l_nRow < kDebugGlyphRows; ++l_nRow) {
        for (int l_nBit = 0; l_nBit < 8; ++l_nBit) {
            const bool l_bLit = l_pGlyph != nullptr && (l_pGlyph[l_nRow] & (0x80 >> l_nBit)) != 0;
            const Rgb l_want = l_bLit ? a_lit : kBlack;
            const int l_nX = a_nLeft + l_nBit;
            const int l_nY = a_nHeight - 1 - (a_nBaseline - 2 + l_nRow);  // read back top-down
            const size_t l_nAt = (static_cast<size_t>(l_nY) * static_cast<size_t>(a_nWidth) + l_nX) * 4;
            if (std::abs(a_pixels[l_nAt] - l_want.r) > kTolerance ||
                std::abs(a_pixels[l_nAt + 1] - l_want.g) > kTolerance ||
                std::abs(a_pixels[l_nAt + 2] - l_want.b) > kTolerance) {
                ++l_nMismatches;
            }
        }
    }
    return l_nMismatches;
}

void ClearToBlack()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    l_gl.glClear(GL_COLOR_BUFFER_BIT);
}

class DebugFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearPostedStrings();
        ReleaseDebugFont();
    }
    void TearDown() override
    {
        ClearPostedStrings();
        ReleaseDebugFont();
        SetLumHostKind(LumHostKind::kEditor);
    }
};

TEST_F(DebugFontTest, GlyphsLightTheirTableRowsFromListsMadeOnce)
{
    qdv::test::OffscreenGL l_gl(48, 24);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    ClearToBlack();
    qdv::test::GLRecorder l_recorder;
    ASSERT_EQ(BuildDebugFont(), 1);
    ASSERT_EQ(BuildDebugFont(), 1);
    ASSERT_EQ(l_recorder.CallsOf("glGenLists").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glGenLists")[0].m_args, std::vector<double>{128});
    EXPECT_EQ(l_recorder.CallsOf("glNewList").size(), 128u);
    EXPECT_EQ(l_recorder.CallsOf("glBitmap").size(), 95u);  // codes 32 to 126
    const uint32_t l_nBase = GetDebugFontBase();
    ASSERT_NE(l_nBase, 0u);

    qdv::gl::GL().glEnable(GL_LIGHTING);
    qdv::gl::GL().glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // A code past the set advances as a blank instead of calling some other list.
    DrawDebugText(3, 5, "Ag\xE9#", 48, 24);
    const std::vector<uint8_t> l_pixels = l_gl.ReadPixels();
    const Rgb l_white{255, 255, 255};
    EXPECT_EQ(GlyphMismatches(l_pixels, 48, 24, 'A', 3, 5, l_white), 0);
    EXPECT_EQ(GlyphMismatches(l_pixels, 48, 24, 'g', 13, 5, l_white), 0);  // descender below the baseline
    EXPECT_EQ(GlyphMismatches(l_pixels, 48, 24, ' ', 23, 5, l_white), 0);
    EXPECT_EQ(GlyphMismatches(l_pixels, 48, 24, '#', 33, 5, l_white), 0);
    EXPECT_TRUE(qdv::gl::GL().glIsEnabled(GL_LIGHTING));

    l_recorder.Clear();
    ReleaseDebugFont();
    ReleaseDebugFont();
    ASSERT_EQ(l_recorder.CallsOf("glDeleteLists").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glDeleteLists")[0].m_args, (std::vector<double>{double(l_nBase), 128}));
    EXPECT_EQ(GetDebugFontBase(), 0u);
}

TEST_F(DebugFontTest, PostedStringsStandInTheirCellsFadeAndExpire)
{
    SetLumHostKind(LumHostKind::kClient);
    // 32 columns by 8 rows of cells.
    qdv::test::OffscreenGL l_gl(320, 112);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    ClearToBlack();
    PostString("X", -1, -1, 1.0f);     // last column, bottom row
    PostString("ABCDE", 30, 0, 2.0f);  // pushed left to column 27
    DrawPostedStrings(320, 112, 0.5f);
    std::vector<uint8_t> l_pixels = l_gl.ReadPixels();
    // Half of X's lifetime has passed, a quarter of the other's: yellow on the way to green.
    EXPECT_EQ(GlyphMismatches(l_pixels, 320, 112, 'X', 310, 2, {128, 255, 0}), 0);
    EXPECT_EQ(GlyphMismatches(l_pixels, 320, 112, 'A', 270, 100, {191, 255, 0}), 0);
    EXPECT_EQ(GlyphMismatches(l_pixels, 320, 112, 'E', 310, 100, {191, 255, 0}), 0);
    EXPECT_NE(GetDebugFontBase(), 0u);  // built by the first drawing

    ClearToBlack();
    DrawPostedStrings(320, 112, 0.6f);
    ASSERT_EQ(GetPostedStrings().Num(), 1);
    EXPECT_FLOAT_EQ(GetPostedStrings()[0]->m_fTimeLeft, 0.9f);
    l_pixels = l_gl.ReadPixels();
    EXPECT_EQ(GlyphMismatches(l_pixels, 320, 112, ' ', 310, 2, {0, 0, 0}), 0);
    // 0.55 of its lifetime gone.
    EXPECT_EQ(GlyphMismatches(l_pixels, 320, 112, 'A', 270, 100, {115, 255, 0}), 0);

    // Neither a too small viewport nor the editor draws or counts down.
    struct Case {
        LumHostKind m_eKind;
        uint32_t m_nWidth;
        uint32_t m_nHeight;
    };
    for (const Case& l_case : {Case{LumHostKind::kClient, 299, 112}, Case{LumHostKind::kClient, 320, 99},
                               Case{LumHostKind::kEditor, 320, 112}}) {
        SetLumHostKind(l_case.m_eKind);
        qdv::test::GLRecorder l_recorder;
        DrawPostedStrings(l_case.m_nWidth, l_case.m_nHeight, 0.1f);
        EXPECT_TRUE(l_recorder.Calls().empty()) << l_recorder.Text();
        EXPECT_FLOAT_EQ(GetPostedStrings()[0]->m_fTimeLeft, 0.9f);
    }
}

TEST_F(DebugFontTest, EngineDestructionClearsTracesPostedStringsAndGlyphLists)
{
    qdv::test::OffscreenGL l_gl(8, 8);
    ASSERT_TRUE(l_gl.IsReady()) << l_gl.Error();
    RunConsoleCommand("trace scene.fog");
    PostString("posted", 0, 0, 5.0f);
    ASSERT_EQ(BuildDebugFont(), 1);
    const uint32_t l_nBase = GetDebugFontBase();
    AcquireInternalGL();

    qdv::test::GLRecorder l_recorder;
    ReleaseInternalGL();
    EXPECT_EQ(GetTraces().Num(), 0);
    EXPECT_EQ(GetPostedStrings().Num(), 0);
    ASSERT_EQ(l_recorder.CallsOf("glDeleteLists").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glDeleteLists")[0].m_args, (std::vector<double>{double(l_nBase), 128}));
    EXPECT_EQ(GetDebugFontBase(), 0u);
}

}  // namespace
