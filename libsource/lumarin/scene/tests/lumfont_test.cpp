#include "lumarin/lumfont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/imageloaders.h"
#include "lumarin/leadbytes.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumerrorlog.h"
#include "platform/gldispatch.h"
#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"
#include "testsupport/fontwriter.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"
#include "testsupport/tempinstall.h"

namespace lumfont_test {

using qdv::test::FontGlyphBox;
using qdv::test::GeneratedFont;
using qdv::test::GlyphCoords;

// A Latin font of 128 x 16 texels at 100 texels a unit: letters 10 texels (0.1) wide, the blank
// 4, the marks 6; a line feed has an empty box. Code 255 has a glyph, so every byte has
// coordinates and draws a glyph (an empty one for most).
GeneratedFont LatinFont()
{
    GeneratedFont l_font;
    l_font.m_nWidth = 128;
    l_font.m_nHeight = 16;
    l_font.m_fFontHeight = 0.16f;
    l_font.m_fBaselineHeight = 0.12f;
    l_font.m_fTextureWidth = 1.28f;
    l_font.m_fSpacingR = 0.01f;
    const char* l_pLetters = "abchelowrd";
    for (int i = 0; l_pLetters[i] != '\0'; ++i) {
        l_font.m_glyphs.push_back({static_cast<uint8_t>(l_pLetters[i]), 10 * i, 0, 10, 16});
    }
    l_font.m_glyphs.push_back({' ', 100, 0, 4, 16});
    l_font.m_glyphs.push_back({'<', 104, 0, 6, 16});
    l_font.m_glyphs.push_back({'/', 110, 0, 6, 16});
    l_font.m_glyphs.push_back({'*', 116, 0, 6, 16});
    l_font.m_glyphs.push_back({0xFF, 122, 0, 6, 16});
    l_font.m_glyphs.push_back({'\n', 0, 0, 0, 16});
    return l_font;
}

// A double-byte font: a 4 x 4 grid of 16-texel cells on 64-texel sheets (0.64 units), 16 cells a
// sheet, 32 characters, so three sheets, on a texture of two tiles. 'a' and '*' also have
// single-byte boxes. The mapping stops short of the codes with lead byte 0xC0 and above.
GeneratedFont DoubleByteFont()
{
    GeneratedFont l_font;
    l_font.m_nWidth = 64;
    l_font.m_nHeight = 64;
    l_font.m_nNumChars = 32;
    l_font.m_fFontHeight = 0.16f;
    l_font.m_fBaselineHeight = 0.12f;
    l_font.m_fTextureWidth = 0.64f;
    l_font.m_fSpacingR = 0.01f;
    l_font.m_glyphs = {{'*', 0, 0, 6, 16}, {'a', 16, 0, 10, 16}};
    l_font.m_nIsDoubleByte = 1;
    l_font.m_fFontWidth = 0.16f;
    l_font.m_nNumCharsPerSheet = 16;
    l_font.m_nCols = 4;
    l_font.m_nRows = 4;
    l_font.m_nNumX = 2;
    l_font.m_dbMapping.assign(0xC000, -1);
    l_font.m_dbMapping['a' * 256] = 1;        // sheet 0, column 1, row 0
    l_font.m_dbMapping['*' * 256] = 3;        // sheet 0, column 3, row 0
    l_font.m_dbMapping[0xB0 * 256 + 0xA1] = 22;  // sheet 1, column 2, row 1
    l_font.m_dbMapping[0xB0 * 256 + 0xA3] = 60;  // sheet 3: past the font's sheets
    return l_font;
}

struct DrawnVertex {
    float u, v;
    int r, g, b, a;
    float x, y, z;
};

struct DrawnBatch {
    double m_fTexture;  // the name bound when the batch began
    std::vector<DrawnVertex> m_vertices;
};

// The triangle batches the recorder saw, each vertex from its colour, texture and position calls.
std::vector<DrawnBatch> Batches(const qdv::test::GLRecorder& a_recorder)
{
    std::vector<DrawnBatch> l_batches;
    double l_fBound = -1.0;
    DrawnVertex l_vertex{};
    for (const qdv::test::GLCall& l_call : a_recorder.Calls()) {
        const std::vector<double>& a = l_call.m_args;
        if (l_call.m_sName == "glBindTexture") {
            l_fBound = a[1];
        } else if (l_call.m_sName == "glBegin") {
            EXPECT_EQ(a[0], GL_TRIANGLES);
            l_batches.push_back({l_fBound, {}});
        } else if (l_call.m_sName == "glColor4ub") {
            l_vertex.r = int(a[0]), l_vertex.g = int(a[1]), l_vertex.b = int(a[2]), l_vertex.a = int(a[3]);
        } else if (l_call.m_sName == "glTexCoord2f") {
            l_vertex.u = float(a[0]), l_vertex.v = float(a[1]);
        } else if (l_call.m_sName == "glVertex3f" && !l_batches.empty()) {
            l_vertex.x = float(a[0]), l_vertex.y = float(a[1]), l_vertex.z = float(a[2]);
            l_batches.back().m_vertices.push_back(l_vertex);
        }
    }
    return l_batches;
}

std::vector<DrawnVertex> AllVertices(const qdv::test::GLRecorder& a_recorder)
{
    std::vector<DrawnVertex> l_all;
    for (const DrawnBatch& l_batch : Batches(a_recorder)) {
        l_all.insert(l_all.end(), l_batch.m_vertices.begin(), l_batch.m_vertices.end());
    }
    return l_all;
}

// The colour byte a tag's channel byte gives: the channel over 255, times 255, truncated.
int TagChannel(int a_nByte) { return static_cast<int>(static_cast<float>(a_nByte) / 255.0f * 255.0f); }

// The double-byte switch needs a talk table to count.
class DoubleByteSwitch {
public:
    explicit DoubleByteSwitch(bool a_bOn) : m_pTable(std::make_unique<CTlkTable>()) { TavSetDoubleByteMode(a_bOn); }
    ~DoubleByteSwitch() { TavSetDoubleByteMode(false); }

private:
    std::unique_ptr<CTlkTable> m_pTable;
};

class LumFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        m_nRegistered = GetTextureRegistry().Num();
        SetCurrentTextColor({});
        ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_install, "font_latin", LatinFont()));
        ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_install, "font_db", DoubleByteFont()));
    }
    void TearDown() override
    {
        DeleteAllFonts();
        EXPECT_EQ(GetFontList().Num(), 0);
        // Every font let go of its texture.
        EXPECT_EQ(GetTextureRegistry().Num(), m_nRegistered);
    }

    // A listed font of the name.
    CLumFont* Font(const char* a_pName)
    {
        auto* l_pFont = new CLumFont(a_pName);
        EXPECT_GE(l_pFont->GetIndex(), 0) << a_pName;
        return l_pFont;
    }

    qdv::test::TempInstall m_install;
    int32_t m_nRegistered = 0;
};

// The renderer's end takes the fonts with the context their textures belong to.
TEST_F(LumFontTest, TheRenderersEndDeletesTheFonts)
{
    Font("font_latin");
    ASSERT_EQ(GetFontList().Num(), 1);
    {
        CLumInternalGL l_renderer;
    }
    EXPECT_EQ(GetFontList().Num(), 0);
}

TEST_F(LumFontTest, GlyphsAreTwoTrianglesInTheirTagsColours)
{
    CLumFont* l_pFont = Font("font_latin");
    qdv::test::GLRecorder l_recorder;
    const char l_aText[] = "a<c\xFF\x01\x01>b</c>c";
    EXPECT_EQ(l_pFont->DrawText(l_aText, 13), 13);
    const std::vector<DrawnBatch> l_batches = Batches(l_recorder);
    ASSERT_EQ(l_batches.size(), 1u);
    const std::vector<DrawnVertex>& l_vertices = l_batches[0].m_vertices;
    ASSERT_EQ(l_vertices.size(), 18u);

    // The first glyph corner by corner: lower left, lower right, upper left, upper left, lower
    // right, upper right; the box from the baseline minus the font height to the baseline.
    const GeneratedFont l_font = LatinFont();
    const qdv::test::FontBoxCoords l_a = GlyphCoords(l_font, l_font.m_glyphs[0]);
    const float l_fRight = 0.01f + (l_a.m_fURight - l_a.m_fULeft) * 1.28f;
    const float l_aExpected[6][4] = {{l_a.m_fULeft, l_a.m_fVLower, 0.01f, -0.04f},
                                     {l_a.m_fURight, l_a.m_fVLower, l_fRight, -0.04f},
                                     {l_a.m_fULeft, l_a.m_fVUpper, 0.01f, 0.12f},
                                     {l_a.m_fULeft, l_a.m_fVUpper, 0.01f, 0.12f},
                                     {l_a.m_fURight, l_a.m_fVLower, l_fRight, -0.04f},
                                     {l_a.m_fURight, l_a.m_fVUpper, l_fRight, 0.12f}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l_vertices[i].u, l_aExpected[i][0]);
        EXPECT_EQ(l_vertices[i].v, l_aExpected[i][1]);
        EXPECT_FLOAT_EQ(l_vertices[i].x, l_aExpected[i][2]);
        EXPECT_FLOAT_EQ(l_vertices[i].y, l_aExpected[i][3]);
        EXPECT_EQ(l_vertices[i].z, 0.0f);
    }
    // The tags take no room: b starts one spacing after a.
    EXPECT_FLOAT_EQ(l_vertices[6].x, l_fRight + 0.01f);

    const int l_nLow = TagChannel(1);
    const int l_aColours[3][4] = {{255, 255, 255, 255}, {255, l_nLow, l_nLow, 255}, {255, 255, 255, 255}};
    for (int l_nGlyph = 0; l_nGlyph < 3; ++l_nGlyph) {
        for (int l_nCorner = 0; l_nCorner < 6; ++l_nCorner) {
            const DrawnVertex& l_v = l_vertices[l_nGlyph * 6 + l_nCorner];
            EXPECT_EQ((std::vector<int>{l_v.r, l_v.g, l_v.b, l_v.a}),
                      (std::vector<int>(l_aColours[l_nGlyph], l_aColours[l_nGlyph] + 4)))
                << "glyph " << l_nGlyph;
        }
    }
    EXPECT_EQ(GetCurrentTextColor().g, 1.0f);
}

// n nested pushes of distinct reds around 'a', n pops, then 'b': the 16-entry stack gives the
// starting colour back after 16, but the 17th push wrapped and overwrote the first saved colour,
// so after 17 'b' takes the colour of the 16th push.
TEST_F(LumFontTest, SeventeenNestedPushesWrapTheColourStack)
{
    CLumFont* l_pFont = Font("font_latin");
    SetCurrentTextColor({0.0f, 0.0f, 0.0f, 1.0f});
    for (const int l_nPushes : {16, 17}) {
        SCOPED_TRACE(l_nPushes);
        std::string l_sText;
        for (int i = 1; i <= l_nPushes; ++i) {
            l_sText += std::string("<c") + char(10 * i) + "\x01\x01>";
        }
        l_sText += 'a';
        for (int i = 0; i < l_nPushes; ++i) {
            l_sText += "</c>";
        }
        l_sText += 'b';
        qdv::test::GLRecorder l_recorder;
        l_pFont->DrawText(l_sText.data(), static_cast<int32_t>(l_sText.size()));
        const std::vector<DrawnVertex> l_vertices = AllVertices(l_recorder);
        ASSERT_EQ(l_vertices.size(), 12u);
        EXPECT_EQ(l_vertices[0].r, TagChannel(10 * l_nPushes));
        const int l_nAfter = l_nPushes == 16 ? 0 : TagChannel(160);
        EXPECT_EQ(l_vertices[6].r, l_nAfter);
        EXPECT_EQ(l_vertices[6].g, l_nPushes == 16 ? 0 : TagChannel(1));
    }
}

struct TagCase {
    const char* m_pName;
    std::string m_sText;
    int32_t m_nLength;
    size_t m_nGlyphs;
};

void PrintTo(const TagCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class ColourTagBytes : public LumFontTest, public ::testing::WithParamInterface<TagCase> {};

// A tag counts only when all its bytes lie within the text; anything else is drawn as characters.
TEST_P(ColourTagBytes, DrawTheCharactersThatAreNoTag)
{
    CLumFont* l_pFont = Font("font_latin");
    qdv::test::GLRecorder l_recorder;
    const std::vector<char> l_text(GetParam().m_sText.begin(), GetParam().m_sText.end());
    l_pFont->DrawText(l_text.data(), GetParam().m_nLength);
    EXPECT_EQ(AllVertices(l_recorder).size(), 6 * GetParam().m_nGlyphs);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, ColourTagBytes,
    ::testing::Values(TagCase{"LessThanAlone", "a<b", 3, 3}, TagCase{"PopOfThreeBytes", "</c", 3, 3},
                      TagCase{"PopCutByTheLength", "</c>", 3, 3}, TagCase{"Pop", "</c>a", 5, 1},
                      TagCase{"PopSkipsAnyFourthByte", "</cab", 5, 1},
                      TagCase{"PushWithoutClose", "<c\xFF\x01\x01", 5, 5},
                      TagCase{"PushCutByTheLength", "<c\xFF\x01\x01>", 5, 5},
                      TagCase{"Push", "<c\xFF\x01\x01>a", 7, 1},
                      TagCase{"PushWithAZeroChannel", std::string("<c\xFF\0\x01>a", 7), 7, 7},
                      TagCase{"CapitalC", "<C\xFF\x01\x01>a", 7, 7}),
    [](const ::testing::TestParamInfo<TagCase>& a_info) { return a_info.param.m_pName; });

struct LayoutCase {
    const char* m_pName;
    const char* m_pFont;
    bool m_bDoubleByte;
    std::string m_sText;
    float m_fMaxWidth;
    bool m_bWrap;
    int32_t m_nCount;
    float m_fWidth;
};

void PrintTo(const LayoutCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class LayoutLines : public LumFontTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutLines, CountWhatFitsAndBreakAtBlanks)
{
    const LayoutCase& l_case = GetParam();
    DoubleByteSwitch l_switch(l_case.m_bDoubleByte);
    CLumFont* l_pFont = Font(l_case.m_pFont);
    LumLineLayout l_line;
    l_pFont->LayoutLine(l_line, l_case.m_sText.data(), static_cast<int32_t>(l_case.m_sText.size()), l_case.m_fMaxWidth,
                        l_case.m_bWrap);
    EXPECT_EQ(l_line.count, l_case.m_nCount);
    EXPECT_FLOAT_EQ(l_line.width, l_case.m_fWidth);
    EXPECT_FLOAT_EQ(l_line.ascent, 0.12f);
    EXPECT_FLOAT_EQ(l_line.height, 0.16f);
}

// Letters are 0.1 wide, the blank 0.04, the spacing 0.01; "hello" is 0.54 wide, "hello " 0.59 and
// "hello w" 0.70. The width at a break is the running width met at the blank.
INSTANTIATE_TEST_SUITE_P(
    Lines, LayoutLines,
    ::testing::Values(
        LayoutCase{"TwoCharactersAndTheirSpacing", "font_latin", false, "ab", 0.0f, false, 2, 0.21f},
        LayoutCase{"WrapStopsAtTheBlank", "font_latin", false, "hello world", 0.65f, true, 5, 0.55f},
        LayoutCase{"WithoutWrapWhatFits", "font_latin", false, "hello world", 0.65f, false, 6, 0.59f},
        LayoutCase{"ALimitMetExactly", "font_latin", false, "abc", 0.21f, false, 2, 0.21f},
        LayoutCase{"AWrappedLineEndingWithinTheSpacingOfTheLimitBreaks", "font_latin", false, "a ab", 0.37f, true, 1,
                   0.11f},
        LayoutCase{"AWrappedLineWithRoomForTheSpacingKeepsItsLastWord", "font_latin", false, "a ab", 0.38f, true, 4,
                   0.37f},
        LayoutCase{"ALeadingBlankIsNoBreak", "font_latin", false, " ab", 0.1f, true, 1, 0.04f},
        LayoutCase{"LineFeedEndsTheLine", "font_latin", false, "ab\ncd", 0.0f, false, 2, 0.21f},
        LayoutCase{"TagsTakeNoRoom", "font_latin", false, "a<c\xFF\x01\x01>b", 0.0f, false, 8, 0.21f},
        LayoutCase{"DoubleByteStopsBeforeTheLeadByte", "font_db", true, "\xB0\xA1\xB0\xA1", 0.2f, false, 2, 0.16f},
        LayoutCase{"DoubleByteWhole", "font_db", true, "\xB0\xA1\xB0\xA1", 0.0f, false, 4, 0.33f},
        LayoutCase{"LeadByteAtTheEndStandsAlone", "font_db", true, "a\xB0", 0.0f, false, 2, 0.27f}),
    [](const ::testing::TestParamInfo<LayoutCase>& a_info) { return a_info.param.m_pName; });

struct CursorCase {
    const char* m_pName;
    const char* m_pFont;
    bool m_bDoubleByte;
    std::string m_sText;
    int32_t m_nColumn;
    float m_fX;
    bool m_bKeepGoing;
    int32_t m_nWantColumn;
    float m_fWantX;
};

void PrintTo(const CursorCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class CursorPlacement : public LumFontTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorPlacement, FindsTheColumnAndItsX)
{
    const CursorCase& l_case = GetParam();
    DoubleByteSwitch l_switch(l_case.m_bDoubleByte);
    CLumFont* l_pFont = Font(l_case.m_pFont);
    LumTextCursor l_cursor;
    l_cursor.column = l_case.m_nColumn;
    l_pFont->PlaceCursor(l_cursor, l_case.m_sText.data(), static_cast<int32_t>(l_case.m_sText.size()), l_case.m_fX,
                         l_case.m_bKeepGoing);
    EXPECT_EQ(l_cursor.column, l_case.m_nWantColumn);
    EXPECT_FLOAT_EQ(l_cursor.x, l_case.m_fWantX);
}

// In "abc" the third character starts at 0.22 and its middle lies at 0.27.
INSTANTIATE_TEST_SUITE_P(
    Cursor, CursorPlacement,
    ::testing::Values(
        CursorCase{"JustLeftOfTheThirdMiddle", "font_latin", false, "abc", -1, 0.269f, false, 2, 0.22f},
        CursorCase{"JustRightOfTheThirdMiddle", "font_latin", false, "abc", -1, 0.271f, false, 3, 0.33f},
        CursorCase{"TheXOfAColumn", "font_latin", false, "abc", 1, 1000000.0f, false, 1, 0.11f},
        CursorCase{"AColumnPastTheEnd", "font_latin", false, "abc", 7, 1000000.0f, false, 3, 0.33f},
        CursorCase{"StopsAtALineFeed", "font_latin", false, "ab\ncd", -1, 1000000.0f, false, 2, 0.22f},
        CursorCase{"KeepsGoingPastLineFeeds", "font_latin", false, "ab\ncd", -1, 1000000.0f, true, 5, 0.45f},
        CursorCase{"DoubleByteUnderX", "font_db", true, "\xB0\xA1\xB0\xA1", -1, 0.2f, false, 2, 0.17f},
        CursorCase{"ATrailByteColumnIsItsCharacter", "font_db", true, "\xB0\xA1\xB0\xA1", 3, 1000000.0f, false, 2,
                   0.17f}),
    [](const ::testing::TestParamInfo<CursorCase>& a_info) { return a_info.param.m_pName; });

TEST_F(LumFontTest, AMaskedFontDrawsEveryCharacterWithTheMaskGlyph)
{
    CLumFont* l_pBase = Font("font_latin");
    auto* l_pMasked = new CLumFont(l_pBase->GetIndex(), '*');
    EXPECT_EQ(l_pMasked->GetIndex(), 1);
    EXPECT_TRUE(l_pMasked->IsMasked());
    EXPECT_EQ(l_pMasked->GetTexture(), l_pBase->GetTexture());
    EXPECT_STREQ(l_pMasked->GetName(), "font_latin");
    const GeneratedFont l_font = LatinFont();
    const qdv::test::FontBoxCoords l_star = GlyphCoords(l_font, l_font.m_glyphs[13]);
    ASSERT_EQ(l_font.m_glyphs[13].m_nCode, '*');
    {
        qdv::test::GLRecorder l_recorder;
        // A code above 127 is hidden as well.
        l_pMasked->DrawText("ab\xFF", 3);
        const std::vector<DrawnVertex> l_vertices = AllVertices(l_recorder);
        ASSERT_EQ(l_vertices.size(), 18u);
        for (int l_nGlyph = 0; l_nGlyph < 3; ++l_nGlyph) {
            SCOPED_TRACE(l_nGlyph);
            const DrawnVertex* l_pGlyph = &l_vertices[6 * l_nGlyph];
            EXPECT_EQ(l_pGlyph[0].u, l_star.m_fULeft);
            EXPECT_EQ(l_pGlyph[0].v, l_star.m_fVLower);
            EXPECT_EQ(l_pGlyph[5].u, l_star.m_fURight);
            EXPECT_EQ(l_pGlyph[5].v, l_star.m_fVUpper);
            EXPECT_FLOAT_EQ(l_pGlyph[5].x - l_pGlyph[0].x, 0.06f);
        }
    }
    // The base keeps its own glyphs.
    LumLineLayout l_line;
    l_pBase->LayoutLine(l_line, "abc", 3, 0.0f, false);
    EXPECT_FLOAT_EQ(l_line.width, 0.32f);

    // A mask without a glyph of its own hides the text instead of showing it.
    auto* l_pBlank = new CLumFont(l_pBase->GetIndex(), '~');
    EXPECT_EQ(l_pBlank->GetIndex(), 2);
    qdv::test::GLRecorder l_recorder;
    l_pBlank->DrawText("abc", 3);
    for (const DrawnVertex& l_v : AllVertices(l_recorder)) {
        EXPECT_EQ(l_v.u, 0.0f);
        EXPECT_EQ(l_v.v, 0.0f);
    }
    // A base outside the list gives a font without metrics.
    CLumFont l_orphan(7, '*');
    EXPECT_EQ(l_orphan.GetIndex(), -1);
    EXPECT_EQ(l_orphan.GetFontInfo(), nullptr);
}

TEST_F(LumFontTest, DoubleByteTextDrawsThroughTheSheetGrid)
{
    CLumFont* l_pFont = Font("font_db");
    auto* l_pMasked = new CLumFont(l_pFont->GetIndex(), '*');
    CLumTextureBasic* l_pBasic = l_pFont->GetTexture()->Basic();
    ASSERT_NE(l_pBasic, nullptr);
    ASSERT_EQ(l_pBasic->m_nNumX, 2);
    l_pBasic->m_pGLNames = new int32_t[2]{7, 9};
    qdv::test::GLRecorder l_recorder;
    const GeneratedFont l_font = DoubleByteFont();
    const qdv::test::FontBoxCoords l_a = GlyphCoords(l_font, l_font.m_glyphs[1]);
    const float l_fA = (l_a.m_fURight - l_a.m_fULeft) * 0.64f;
    // a; the character B0 A1 on sheet 1; B0 A3 on a sheet past the font's; C1 A1 past the mapping;
    // a again. Characters without a glyph still take their room.
    const char l_aText[] = "a\xB0\xA1\xB0\xA3\xC1\xA1" "a";
    {
        DoubleByteSwitch l_switch(true);
        l_pFont->DrawText(l_aText, 8);
    }
    std::vector<DrawnBatch> l_batches = Batches(l_recorder);
    ASSERT_EQ(l_batches.size(), 2u);
    EXPECT_EQ(l_batches[0].m_fTexture, 7.0);
    EXPECT_EQ(l_batches[1].m_fTexture, 9.0);
    ASSERT_EQ(l_batches[0].m_vertices.size(), 12u);
    ASSERT_EQ(l_batches[1].m_vertices.size(), 6u);
    // A single-byte character: u from its own box, v from its grid cell (row 0).
    const DrawnVertex* l_pA = l_batches[0].m_vertices.data();
    EXPECT_EQ(l_pA[0].u, l_a.m_fULeft);
    EXPECT_EQ(l_pA[5].u, l_a.m_fURight);
    EXPECT_FLOAT_EQ(l_pA[0].v, 0.75f);
    EXPECT_FLOAT_EQ(l_pA[5].v, 1.0f);
    // Cell 6 of sheet 1: column 2, row 1, each cell a quarter of the sheet; the font width.
    const DrawnVertex* l_pWide = l_batches[1].m_vertices.data();
    EXPECT_FLOAT_EQ(l_pWide[0].u, 0.5f);
    EXPECT_FLOAT_EQ(l_pWide[5].u, 0.75f);
    EXPECT_FLOAT_EQ(l_pWide[0].v, 0.5f);
    EXPECT_FLOAT_EQ(l_pWide[5].v, 0.75f);
    EXPECT_FLOAT_EQ(l_pWide[0].x, 0.02f + l_fA);
    EXPECT_FLOAT_EQ(l_pWide[5].x, 0.18f + l_fA);
    // The second a stands after five spacings, the first a and three wide characters.
    EXPECT_FLOAT_EQ(l_batches[0].m_vertices[6].x, 0.05f + l_fA + 0.48f);

    // With the switch off every byte is a character of its own, and only the a's have glyphs.
    l_recorder.Clear();
    l_pFont->DrawText(l_aText, 8);
    l_batches = Batches(l_recorder);
    ASSERT_EQ(l_batches.size(), 1u);
    EXPECT_EQ(l_batches[0].m_vertices.size(), 12u);

    // The masked font shows the star's box in its cell at the width of the character it hides.
    l_recorder.Clear();
    {
        DoubleByteSwitch l_switch(true);
        l_pMasked->DrawText("\xB0\xA1", 2);
    }
    l_batches = Batches(l_recorder);
    ASSERT_EQ(l_batches.size(), 1u);
    ASSERT_EQ(l_batches[0].m_vertices.size(), 6u);
    const qdv::test::FontBoxCoords l_star = GlyphCoords(l_font, l_font.m_glyphs[0]);
    EXPECT_EQ(l_batches[0].m_vertices[0].u, l_star.m_fULeft);
    EXPECT_EQ(l_batches[0].m_vertices[5].u, l_star.m_fURight);
    EXPECT_FLOAT_EQ(l_batches[0].m_vertices[5].x - l_batches[0].m_vertices[0].x, 0.16f);
    // Release the GL names while the recorder stands in for a driver.
    DeleteAllFonts();
}

TEST_F(LumFontTest, LeadBytesFollowTheSwitchAndTheCodePage)
{
    CLumFont* l_pFont = Font("font_db");
    EXPECT_EQ(l_pFont->GetCodePage(), kCodePageWestern);
    l_pFont->GetFontInfo()->reserved = 932;
    EXPECT_EQ(l_pFont->GetCodePage(), 932u);
    EXPECT_FALSE(l_pFont->IsLeadByte(0x81));
    DoubleByteSwitch l_switch(true);
    EXPECT_TRUE(l_pFont->IsLeadByte(0x81));
    EXPECT_TRUE(l_pFont->IsLeadByte(0xA0));  // not one of 932's, but 128 or above
    EXPECT_FALSE(l_pFont->IsLeadByte('a'));
    EXPECT_FALSE(l_pFont->IsLeadByte(0x7F));
}

TEST_F(LumFontTest, TheListKeepsIndexesAndTheLastReleaseDeletes)
{
    CLumFont* l_pFirst = Font("font_latin");
    CLumFont* l_pSecond = Font("font_db");
    EXPECT_EQ(l_pFirst->GetIndex(), 0);
    EXPECT_EQ(l_pSecond->GetIndex(), 1);
    // A texture without a texture-info text keeps an empty font info: no characters, not listed.
    auto* l_pEmpty = new CLumFont("no_font_here");
    EXPECT_EQ(l_pEmpty->GetIndex(), -1);
    EXPECT_NE(l_pEmpty->GetFontInfo(), nullptr);
    // One whose text has no coordinates loses its font info.
    ASSERT_TRUE(m_install.WriteFile("plain.txi", "numx 2\n"));
    auto* l_pPlain = new CLumFont("plain");
    EXPECT_EQ(l_pPlain->GetIndex(), -1);
    EXPECT_EQ(l_pPlain->GetFontInfo(), nullptr);
    // Fonts without metrics measure and draw nothing.
    qdv::test::GLRecorder l_recorder;
    LumLineLayout l_line;
    l_pPlain->LayoutLine(l_line, "abc", 3, 0.5f, true);
    EXPECT_EQ(l_line.count, 3);
    EXPECT_EQ(l_pPlain->DrawText("abc", 3), 3);
    l_pEmpty->DrawText("abc", 3);
    EXPECT_TRUE(l_recorder.CallsOf("glBegin").empty());
    delete l_pEmpty;
    delete l_pPlain;
    ASSERT_EQ(GetFontList().Num(), 2);
    // The name is the texture's, cut to 15 characters.
    auto* l_pLong = new CLumFont("a_long_font_name_here");
    EXPECT_STREQ(l_pLong->GetName(), "a_long_font_nam");
    delete l_pLong;

    EXPECT_EQ(l_pFirst->AddReference(), 1);
    EXPECT_EQ(l_pFirst->AddReference(), 2);
    EXPECT_EQ(CLumFont::ReleaseReference(l_pFirst), 0);
    EXPECT_EQ(GetFontList().Num(), 2);
    EXPECT_EQ(CLumFont::ReleaseReference(l_pFirst), 1);
    ASSERT_EQ(GetFontList().Num(), 1);
    EXPECT_EQ(GetFontList()[0], l_pSecond);
    EXPECT_EQ(l_pSecond->GetIndex(), 0);
    EXPECT_EQ(CLumFont::ReleaseReference(nullptr), 0);
}

// A texture can die while handles remain (a cube texture on a card without cube maps): its font
// info goes with it, and the font then has no metrics.
TEST_F(LumFontTest, AFontWhoseTextureDiedHasNoMetrics)
{
    CLumFont* l_pFont = Font("font_latin");
    delete l_pFont->GetTexture()->Basic();
    EXPECT_EQ(l_pFont->GetFontInfo(), nullptr);
    qdv::test::GLRecorder l_recorder;
    EXPECT_EQ(l_pFont->DrawText("abc", 3), 3);
    EXPECT_TRUE(l_recorder.CallsOf("glBegin").empty());
    LumLineLayout l_line;
    l_pFont->LayoutLine(l_line, "abc", 3, 0.1f, true);
    EXPECT_EQ(l_line.count, 3);
    EXPECT_EQ(l_line.width, 0.0f);
}

// "abc" drawn at 100 pixels a unit, one pixel a texel, matches the image its metrics and texels
// give: each pixel centre inside a glyph box shows the texel its texture coordinates reach.
TEST_F(LumFontTest, TextDrawnOffscreenMatchesItsMetrics)
{
    constexpr int W = 48;
    constexpr int H = 24;
    qdv::test::OffscreenGL l_context(W, H);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    CLumFont* l_pFont = Font("font_latin");

    int l_nWidth = 0, l_nHeight = 0, l_nBytes = 0;
    auto* l_pTexels = static_cast<uint8_t*>(DefaultLoadImage("font_latin", &l_nWidth, &l_nHeight, &l_nBytes));
    ASSERT_NE(l_pTexels, nullptr);
    ASSERT_EQ(l_nBytes, 4);
    const std::vector<uint8_t> l_texels(l_pTexels, l_pTexels + l_nWidth * l_nHeight * 4);
    delete[] l_pTexels;

    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    GLuint l_nTexture = 0;
    l_gl.glGenTextures(1, &l_nTexture);
    l_gl.glBindTexture(GL_TEXTURE_2D, l_nTexture);
    l_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    l_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    l_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, l_nWidth, l_nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, l_texels.data());
    l_gl.glEnable(GL_TEXTURE_2D);
    l_gl.glDisable(GL_LIGHTING);
    l_gl.glDisable(GL_DEPTH_TEST);
    l_gl.glViewport(0, 0, W, H);
    l_gl.glMatrixMode(GL_PROJECTION);
    l_gl.glLoadIdentity();
    l_gl.glOrtho(0.0, W / 100.0, 0.0, H / 100.0, -1.0, 1.0);
    l_gl.glMatrixMode(GL_MODELVIEW);
    l_gl.glLoadIdentity();
    l_gl.glTranslatef(0.02f, 0.06f, 0.0f);
    l_gl.glClearColor(0.0f, 0.0f, 0.25f, 1.0f);
    l_gl.glClear(GL_COLOR_BUFFER_BIT);
    l_pFont->DrawText("abc", 3);
    const std::vector<uint8_t> l_pixels = l_context.ReadPixels();
    l_gl.glDeleteTextures(1, &l_nTexture);

    const GeneratedFont l_font = LatinFont();
    struct Box {
        float m_fLeft, m_fRight;
        qdv::test::FontBoxCoords m_coords;
    };
    std::vector<Box> l_boxes;
    float l_fPen = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const qdv::test::FontBoxCoords l_coords = GlyphCoords(l_font, l_font.m_glyphs[i]);
        l_fPen += l_font.m_fSpacingR;
        const float l_fLeft = l_fPen;
        l_fPen += (l_coords.m_fURight - l_coords.m_fULeft) * l_font.m_fTextureWidth;
        l_boxes.push_back({l_fLeft, l_fPen, l_coords});
    }
    const float l_fLower = l_font.m_fBaselineHeight - l_font.m_fFontHeight;
    const float l_fUpper = l_font.m_fBaselineHeight;
    int l_nMismatches = 0;
    int l_nLit = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float l_fX = (x + 0.5f) / 100.0f - 0.02f;
            const float l_fY = (y + 0.5f) / 100.0f - 0.06f;
            int l_aWant[3] = {0, 0, 64};
            for (const Box& l_box : l_boxes) {
                if (l_fX < l_box.m_fLeft || l_fX >= l_box.m_fRight || l_fY < l_fLower || l_fY >= l_fUpper) {
                    continue;
                }
                const qdv::test::FontBoxCoords& l_uv = l_box.m_coords;
                const float l_fU = l_uv.m_fULeft + (l_fX - l_box.m_fLeft) / (l_box.m_fRight - l_box.m_fLeft) *
                                                       (l_uv.m_fURight - l_uv.m_fULeft);
                const float l_fV =
                    l_uv.m_fVLower + (l_fY - l_fLower) / (l_fUpper - l_fLower) * (l_uv.m_fVUpper - l_uv.m_fVLower);
                const int l_nColumn = static_cast<int>(std::floor(l_fU * l_nWidth));
                const int l_nRow = static_cast<int>(std::floor(l_fV * l_nHeight));
                const size_t l_nAt = (static_cast<size_t>(l_nRow) * l_nWidth + l_nColumn) * 4;
                for (int c = 0; c < 3; ++c) {
                    l_aWant[c] = l_texels[l_nAt + c];
                }
                ++l_nLit;
            }
            const size_t l_nAt = (static_cast<size_t>(H - 1 - y) * W + x) * 4;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(l_pixels[l_nAt + c] - l_aWant[c]) > 3) {
                    ++l_nMismatches;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(l_nLit, 3 * 10 * 16);
    EXPECT_EQ(l_nMismatches, 0);
}

}  // namespace lumfont_test
