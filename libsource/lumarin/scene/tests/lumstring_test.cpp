#include "lumarin/lumstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/behavior.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "platform/gldispatch.h"
#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"
#include "testsupport/fontwriter.h"
#include "testsupport/glrecorder.h"
#include "testsupport/tempinstall.h"

namespace lumstring_test {

using qdv::test::GeneratedFont;

// Letters 0.1 wide, the blank 0.04, the cursor bar 0.02, spacing 0.01; lines 0.16 high with the
// baseline 0.12 up, so "ab" is 0.21 wide and "ab " 0.26.
GeneratedFont TextFont()
{
    GeneratedFont l_font;
    l_font.m_nWidth = 128;
    l_font.m_nHeight = 16;
    l_font.m_fFontHeight = 0.16f;
    l_font.m_fBaselineHeight = 0.12f;
    l_font.m_fTextureWidth = 1.28f;
    l_font.m_fSpacingR = 0.01f;
    const char* l_pLetters = "abcdehlorw";
    for (int i = 0; l_pLetters[i] != '\0'; ++i) {
        l_font.m_glyphs.push_back({static_cast<uint8_t>(l_pLetters[i]), 10 * i, 0, 10, 16});
    }
    l_font.m_glyphs.push_back({' ', 100, 0, 4, 16});
    l_font.m_glyphs.push_back({'|', 104, 0, 2, 16});
    l_font.m_glyphs.push_back({'\n', 0, 0, 0, 16});
    return l_font;
}

// A double-byte font: 'a' has a box of its own, every lead byte of 128 and above a grid cell 0.16
// wide.
GeneratedFont WideFont()
{
    GeneratedFont l_font = TextFont();
    l_font.m_nWidth = 64;
    l_font.m_nHeight = 64;
    l_font.m_nNumChars = 16;
    l_font.m_fTextureWidth = 0.64f;
    l_font.m_glyphs = {{'a', 0, 0, 10, 16}, {'\n', 0, 0, 0, 16}};
    l_font.m_nIsDoubleByte = 1;
    l_font.m_fFontWidth = 0.16f;
    l_font.m_nNumCharsPerSheet = 16;
    l_font.m_nCols = 4;
    l_font.m_nRows = 4;
    return l_font;
}

class DoubleByteSwitch {
public:
    explicit DoubleByteSwitch(bool a_bOn) : m_pTable(std::make_unique<CTlkTable>()) { TavSetDoubleByteMode(a_bOn); }
    ~DoubleByteSwitch() { TavSetDoubleByteMode(false); }

private:
    std::unique_ptr<CTlkTable> m_pTable;
};

class StringGobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLumErrorLogPath(m_install.Path("LM_ERROR.LOG"));
        ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_install, "font_text", TextFont()));
        ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_install, "font_wide", WideFont()));
    }
    void TearDown() override
    {
        m_objects.clear();
        DeleteAllFonts();
    }

    // A text object with the font and a box of the width (0: none) and no height limit.
    StringGob& Text(float a_fWidth, const char* a_pFont = "font_text", int32_t a_nMaxLines = -1)
    {
        m_objects.push_back(std::make_unique<StringGob>(a_nMaxLines));
        StringGob& r_text = *m_objects.back();
        EXPECT_GE(r_text.SetFont(a_pFont), 0);
        EXPECT_GE(r_text.GetFontIndex(), 0);
        r_text.SetWidth(a_fWidth);
        return r_text;
    }

    static std::vector<std::string> Lines(StringGob& a_text)
    {
        std::vector<std::string> l_lines;
        for (int32_t i = 0; i < a_text.GetLineCount(); ++i) {
            l_lines.emplace_back(a_text.GetLineText(i));
        }
        return l_lines;
    }

    qdv::test::TempInstall m_install;
    std::vector<std::unique_ptr<StringGob>> m_objects;
};

using Texts = std::vector<std::string>;

TEST_F(StringGobTest, LongLinesBreakAtTheBlankAndLineFeedsAlways)
{
    StringGob& r_wrap = Text(1.0f);
    r_wrap.SetText("hello world");
    EXPECT_EQ(Lines(r_wrap), (Texts{"hello ", "world"}));
    EXPECT_EQ(r_wrap.GetLines()[0]->count, 5);
    // The width met at the blank.
    EXPECT_NEAR(r_wrap.GetLineWidth(0), 55.0f, 0.001f);

    // Without wrap the line keeps its text and draws what fits: "hello wor" ends at 0.92.
    StringGob& r_plain = Text(1.0f);
    r_plain.SetWordWrap(0);
    r_plain.SetText("hello world");
    EXPECT_EQ(Lines(r_plain), (Texts{"hello world"}));
    EXPECT_EQ(r_plain.GetLines()[0]->count, 9);

    StringGob& r_feed = Text(0.0f);
    r_feed.SetText("ab\ncd");
    EXPECT_EQ(Lines(r_feed), (Texts{"ab\n", "cd"}));
    // A continuation takes over its line's tag; appending continues the last line.
    r_feed.SetLineTag(1, 7);
    r_feed.AppendText(" e\nwo");
    EXPECT_EQ(Lines(r_feed), (Texts{"ab\n", "cd e\n", "wo"}));
    EXPECT_EQ(r_feed.GetLineTag(2), 7);

    // A one-line object does not wrap; the maximum stops the breaking.
    StringGob& r_single = Text(1.0f, "font_text", 1);
    r_single.SetText("hello world");
    EXPECT_EQ(Lines(r_single), (Texts{"hello world"}));
    StringGob& r_two = Text(0.3f, "font_text", 2);
    r_two.SetText("ab cd ee");
    EXPECT_EQ(Lines(r_two), (Texts{"ab ", "cd ee"}));
    EXPECT_EQ(r_two.AddLine("x"), -1);
}

TEST_F(StringGobTest, VisibleLinesWithAndWithoutSmoothScrolling)
{
    StringGob& r_text = Text(0.0f);
    for (const char* l_pLine : {"a", "b", "c", "d", "e"}) {
        r_text.AddLine(l_pLine);
    }
    // No height limit: all are visible.
    EXPECT_EQ(r_text.GetViewState().m_nVisibleLines, 5);

    StringGob& r_box = Text(0.0f);
    r_box.SetText("a\nb\nc");
    for (int32_t i = 0; i < 3; ++i) {
        r_box.SetLineHeight(i, 20.0f);
    }
    r_box.SetHeight(0.5f);
    r_box.Relayout();
    EXPECT_FLOAT_EQ(r_box.GetTotalHeight(), 0.6f);
    LumStringViewState l_view = r_box.GetViewState();
    EXPECT_EQ(l_view.m_nFirstLine, 0);
    EXPECT_EQ(l_view.m_nVisibleLines, 2);
    EXPECT_EQ(l_view.m_nLinesThatFit, 2);

    EXPECT_EQ(r_box.ScrollToPixel(5.0f), -1);
    EXPECT_FLOAT_EQ(r_box.GetScrollOffset(), 0.05f);
    l_view = r_box.GetViewState();
    EXPECT_EQ(l_view.m_nFirstLine, 0);
    EXPECT_EQ(l_view.m_nVisibleLines, 3);
    EXPECT_FLOAT_EQ(r_box.GetVisibleHeight(), 0.6f);

    // Into the second line; beyond the end the last line comes first.
    r_box.ScrollToPixel(25.0f);
    EXPECT_EQ(r_box.GetViewState().m_nFirstLine, 1);
    EXPECT_FLOAT_EQ(r_box.GetScrollOffset(), 0.05f);
    EXPECT_EQ(r_box.GetViewState().m_nLinesThatFit, 3);
    r_box.ScrollToPixel(1000.0f);
    EXPECT_EQ(r_box.GetViewState().m_nFirstLine, 2);
    EXPECT_EQ(r_box.GetScrollOffset(), 0.0f);
    EXPECT_EQ(r_box.SetFirstLine(-4), 0);
    EXPECT_EQ(r_box.SetFirstLine(99), 3);

    // Deleting a line above the view moves it up.
    r_box.SetFirstLine(2);
    r_box.DeleteLine(0);
    EXPECT_EQ(r_box.GetViewState().m_nFirstLine, 1);
}

TEST_F(StringGobTest, TheColourTableGrowsWithinItsIndexRange)
{
    StringGob& r_text = Text(0.0f);
    EXPECT_EQ(r_text.GetColorCount(), 1);
    EXPECT_EQ(r_text.SetColorEntry(3, 1.0f, 0.0f, 0.0f, 0.5f), 1);
    EXPECT_EQ(r_text.GetColorCount(), 4);
    for (int32_t i : {1, 2}) {
        const LumTextColor& l_entry = r_text.GetColorEntry(i);
        EXPECT_EQ((std::vector<float>{l_entry.r, l_entry.g, l_entry.b, l_entry.a}),
                  (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    }
    EXPECT_EQ(r_text.GetColorEntry(3).g, 0.0f);
    r_text.SetSecondColor(0.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(r_text.GetColorEntry(1).g, 0.5f);
    // A line's colour index has 16 bits: no entry beyond reaches a line.
    EXPECT_EQ(r_text.SetColorEntry(-1, 0.0f, 0.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(r_text.SetColorEntry(65536, 0.0f, 0.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(r_text.SetColorEntry(INT32_MAX, 0.0f, 0.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(r_text.GetColorCount(), 4);
}

TEST_F(StringGobTest, FontsAreSharedAndTheLastReleaseDeletes)
{
    StringGob& r_first = Text(0.0f);
    StringGob& r_second = Text(0.0f);
    EXPECT_EQ(r_first.GetFont(), r_second.GetFont());
    EXPECT_EQ(r_first.GetFont()->GetReferences(), 2);
    EXPECT_FLOAT_EQ(r_first.GetLineHeightInPixels(), 16.0f);
    // A new object takes the first listed font.
    StringGob l_third(-1);
    EXPECT_EQ(l_third.GetFont(), r_first.GetFont());
    EXPECT_EQ(l_third.ReleaseFont(), 0);
    EXPECT_EQ(r_first.ReleaseFont(), 0);
    EXPECT_EQ(GetFontList().Num(), 1);
    EXPECT_EQ(r_second.ReleaseFont(), 1);
    EXPECT_EQ(GetFontList().Num(), 0);
    EXPECT_EQ(r_second.GetFontIndex(), -1);
    EXPECT_EQ(r_second.ReleaseFont(), 0);

    // The masked variant is made once and kept by the base.
    EXPECT_EQ(r_first.SetFont("font_text"), 0);
    EXPECT_EQ(r_first.SetMaskedFont("font_text", '*'), 1);
    EXPECT_TRUE(r_first.GetFont()->IsMasked());
    EXPECT_EQ(r_second.SetMaskedFont("font_text", '#'), 1);
    EXPECT_EQ(r_second.GetFont(), r_first.GetFont());
    EXPECT_EQ(GetFontList()[0]->GetReferences(), 0);
    // A name without metrics gives an unlisted font that leaves with its last user.
    EXPECT_EQ(r_first.SetFont("no_such_font"), 2);
    EXPECT_EQ(r_first.GetFontIndex(), -1);
    EXPECT_EQ(r_first.SetFont("font_text"), 0);
    EXPECT_EQ(GetFontList().Num(), 2);

    // The fonts may go first, with the engine window: the objects then leave them alone.
    DeleteAllFonts();
    EXPECT_EQ(r_first.ReleaseFont(), 0);
    m_objects.clear();
}

TEST_F(StringGobTest, HostileLineIndexesDoNothing)
{
    StringGob& r_text = Text(0.0f, "font_text", 4);
    // Named in creation order.
    StringGob l_next(-1);
    EXPECT_EQ(std::string(r_text.GetName()).rfind("string", 0), 0u);
    EXPECT_EQ(std::stoi(l_next.GetName() + 6), std::stoi(r_text.GetName() + 6) + 1);
    l_next.ReleaseFont();
    EXPECT_EQ(r_text.AsStringGob(), &r_text);
    EXPECT_EQ(r_text.AsGob(), nullptr);
    for (int32_t l_nLine : {-1, 0, 3, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(l_nLine);
        EXPECT_STREQ(r_text.GetLineText(l_nLine), "");
        EXPECT_EQ(r_text.GetLineWidth(l_nLine), 0.0f);
        EXPECT_EQ(r_text.GetLineObject(l_nLine), nullptr);
        r_text.SetLineHeight(l_nLine, 5.0f);
        r_text.SetLineColor(l_nLine, 3);
        r_text.SetLineTag(l_nLine, 3);
        r_text.SetLineObject(&r_text, l_nLine);
        r_text.DeleteLine(l_nLine);
        EXPECT_EQ(r_text.InsertLine("x", l_nLine < 0 || l_nLine > 0 ? l_nLine : -1), 0);
    }
    EXPECT_EQ(r_text.GetLineCount(), 0);
    // Lines are added up to an index within the maximum only.
    EXPECT_EQ(r_text.SetLineText(4, "x"), 0);
    EXPECT_EQ(r_text.SetLineText(-1, "x"), 0);
    EXPECT_EQ(r_text.SetLineText(2, "ab"), 1);
    EXPECT_EQ(Lines(r_text), (Texts{"", "", "ab"}));
    EXPECT_EQ(r_text.InsertLine("c", 3), 1);
    EXPECT_EQ(r_text.InsertLine("c", 0), 0);
    r_text.SetText(nullptr);
    EXPECT_EQ(Lines(r_text), (Texts{""}));
}

TEST_F(StringGobTest, EmbeddedObjectsAreHeldSafely)
{
    StringGob& r_text = Text(0.0f);
    r_text.SetText("a\nb");
    auto l_pObject = std::make_unique<Gob>("marker");
    r_text.SetLineObject(l_pObject.get(), 1);
    EXPECT_EQ(r_text.GetLineObject(1), l_pObject.get());
    // Another text object is no plain object.
    StringGob& r_other = Text(0.0f);
    r_text.SetLineObject(&r_other, 0);
    EXPECT_EQ(r_text.GetLineObject(0), nullptr);
    l_pObject.reset();
    EXPECT_EQ(r_text.GetLineObject(1), nullptr);
    // Objects embedded in each other, or one in itself, are drawn and tested once.
    r_other.SetText("c");
    r_other.SetLineObject(&r_text, 0);
    r_text.SetLineObject(&r_text, 1);
    r_text.SetHeight(1.0f);
    r_text.SetWidth(1.0f);
    r_other.SetWidth(1.0f);
    r_other.SetHeight(1.0f);
    qdv::test::GLRecorder l_recorder;
    r_text.Render(0);
    EXPECT_EQ(l_recorder.CallsOf("glBegin").size(), 3u);
    EXPECT_EQ(r_text.HitTest({0.05f, -0.1f, 1.0f}, {0.05f, -0.1f, -1.0f}, nullptr), &r_text);
}

struct DrawnBatch {
    float m_fX, m_fY, m_fZ;
    int m_aColour[4];
    size_t m_nVertices;
};

// The glyph batches with the offset the translations gave them (the object is not turned) and the
// colour of their first vertex.
std::vector<DrawnBatch> Batches(const qdv::test::GLRecorder& a_recorder)
{
    std::vector<DrawnBatch> l_batches;
    std::vector<std::vector<float>> l_stack{{0.0f, 0.0f, 0.0f}};
    bool l_bOpen = false;
    for (const qdv::test::GLCall& l_call : a_recorder.Calls()) {
        const std::vector<double>& a = l_call.m_args;
        std::vector<float>& r_top = l_stack.back();
        if (l_call.m_sName == "glPushMatrix") {
            l_stack.push_back(r_top);
        } else if (l_call.m_sName == "glPopMatrix") {
            l_stack.pop_back();
        } else if (l_call.m_sName == "glTranslatef") {
            for (int i = 0; i < 3; ++i) {
                r_top[i] += float(a[i]);
            }
        } else if (l_call.m_sName == "glRotatef") {
            EXPECT_EQ(a[0], 0.0);
        } else if (l_call.m_sName == "glBegin") {
            l_batches.push_back({r_top[0], r_top[1], r_top[2], {}, 0});
            l_bOpen = true;
        } else if (l_call.m_sName == "glColor4ub" && l_bOpen) {
            for (int i = 0; i < 4; ++i) {
                l_batches.back().m_aColour[i] = int(a[i]);
            }
            l_bOpen = false;
        } else if (l_call.m_sName == "glVertex3f" && !l_batches.empty()) {
            ++l_batches.back().m_nVertices;
        }
    }
    return l_batches;
}

TEST_F(StringGobTest, RenderDrawsTheVisibleLinesAlignedWithTheirColoursAndTheCursor)
{
    StringGob& r_text = Text(1.0f);
    r_text.SetText("ab\nc");
    r_text.SetHorizontalAlignment(1.0f);
    r_text.SetSecondColor(1.0f, 0.0f, 0.0f, 1.0f);
    r_text.SetLineColor(1, 1);
    r_text.SetPosition(2.0f, 3.0f, 4.0f);
    r_text.SetCursorLine(0);
    r_text.SetCursorColumn(1);
    r_text.ShowCursor(1);
    qdv::test::GLRecorder l_recorder;
    r_text.Render(0);
    const std::vector<DrawnBatch> l_batches = Batches(l_recorder);
    ASSERT_EQ(l_batches.size(), 3u);
    // "ab" (0.21 wide) right-aligned in the box: 0.79 in, its baseline 0.119 down.
    EXPECT_FLOAT_EQ(l_batches[0].m_fX, 2.79f);
    EXPECT_FLOAT_EQ(l_batches[0].m_fY, 3.0f - 0.119f);
    EXPECT_FLOAT_EQ(l_batches[0].m_fZ, 4.001f);
    EXPECT_EQ(l_batches[0].m_nVertices, 12u);
    EXPECT_EQ((std::vector<int>(l_batches[0].m_aColour, l_batches[0].m_aColour + 4)),
              (std::vector<int>{255, 255, 255, 255}));
    // The cursor after 'a'.
    EXPECT_FLOAT_EQ(l_batches[1].m_fX, 2.79f + 0.11f);
    EXPECT_EQ(l_batches[1].m_nVertices, 6u);
    EXPECT_EQ((std::vector<int>(l_batches[1].m_aColour, l_batches[1].m_aColour + 4)),
              (std::vector<int>{255, 229, 51, 255}));
    // "c" in entry 1, one line lower.
    EXPECT_FLOAT_EQ(l_batches[2].m_fX, 2.9f);
    EXPECT_FLOAT_EQ(l_batches[2].m_fY, 3.0f - 0.279f);
    EXPECT_EQ((std::vector<int>(l_batches[2].m_aColour, l_batches[2].m_aColour + 4)),
              (std::vector<int>{255, 0, 0, 255}));
    EXPECT_FALSE(l_recorder.CallsOf("glColor4f").empty());

    // The cursor on the line after the last draws below it when a line fits.
    r_text.AppendText("\n");
    ASSERT_TRUE(r_text.SetCursorLine(2));
    // Moving there scrolled the view by a line; back to the top.
    EXPECT_EQ(r_text.GetViewState().m_nFirstLine, 1);
    r_text.SetFirstLine(0);
    l_recorder.Clear();
    r_text.Render(0);
    const std::vector<DrawnBatch> l_after = Batches(l_recorder);
    ASSERT_EQ(l_after.size(), 3u);
    EXPECT_FLOAT_EQ(l_after[2].m_fY, 3.0f - 0.319f - 0.12f);
    EXPECT_FLOAT_EQ(l_after[2].m_fX, 2.0f);
    r_text.SetHeight(0.4f);
    l_recorder.Clear();
    r_text.Render(0);
    EXPECT_EQ(Batches(l_recorder).size(), 2u);
}

TEST_F(StringGobTest, AScaledTextScalesAboutItsAnchorAndAnUnscaledOneDoesNot)
{
    StringGob& r_text = Text(1.0f);
    r_text.SetText("ab");
    r_text.SetPosition(2.0f, 3.0f, 4.0f);
    qdv::test::GLRecorder l_recorder;
    r_text.Render(0);
    EXPECT_TRUE(l_recorder.CallsOf("glScalef").empty());
    r_text.m_fScale = 0.62f;
    l_recorder.Clear();
    r_text.Render(0);
    const auto l_scales = l_recorder.CallsOf("glScalef");
    ASSERT_EQ(l_scales.size(), 1u);
    EXPECT_FLOAT_EQ(float(l_scales[0].m_args[0]), 0.62f);
    EXPECT_FLOAT_EQ(float(l_scales[0].m_args[1]), 0.62f);
    EXPECT_FLOAT_EQ(float(l_scales[0].m_args[2]), 1.0f);
    // After the move to the anchor: the text shrinks towards its own place.
    const auto& r_calls = l_recorder.Calls();
    size_t l_nTranslate = r_calls.size();
    size_t l_nScale = r_calls.size();
    for (size_t i = 0; i < r_calls.size(); ++i) {
        if (r_calls[i].m_sName == "glTranslatef" && l_nTranslate == r_calls.size()) {
            l_nTranslate = i;
        } else if (r_calls[i].m_sName == "glScalef") {
            l_nScale = i;
        }
    }
    EXPECT_LT(l_nTranslate, l_nScale);
}

TEST_F(StringGobTest, RaysHitTheBoxFace)
{
    StringGob& r_text = Text(1.0f);
    r_text.SetHeight(0.5f);
    r_text.SetText("ab");
    r_text.SetPosition(1.0f, 2.0f, 0.0f);
    Vector l_vPoint{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(r_text.HitTest({1.5f, 1.8f, 1.0f}, {1.5f, 1.8f, -1.0f}, &l_vPoint), &r_text);
    EXPECT_FLOAT_EQ(l_vPoint.x, 1.5f);
    EXPECT_FLOAT_EQ(l_vPoint.y, 1.8f);
    EXPECT_FLOAT_EQ(l_vPoint.z, 0.0f);
    // Above the box, right of it, a ray that stays in front of it, one along its face.
    EXPECT_EQ(r_text.HitTest({1.5f, 2.1f, 1.0f}, {1.5f, 2.1f, -1.0f}, nullptr), nullptr);
    EXPECT_EQ(r_text.HitTest({2.1f, 1.8f, 1.0f}, {2.1f, 1.8f, -1.0f}, nullptr), nullptr);
    EXPECT_EQ(r_text.HitTest({1.5f, 1.8f, 1.0f}, {1.5f, 1.8f, 0.5f}, nullptr), nullptr);
    EXPECT_EQ(r_text.HitTest({1.5f, 1.8f, 0.0f}, {1.6f, 1.8f, 0.0f}, nullptr), nullptr);
    // The margin widens the face.
    r_text.SetMargin(0.2f);
    EXPECT_EQ(r_text.HitTest({2.1f, 1.8f, 1.0f}, {2.1f, 1.8f, -1.0f}, nullptr), &r_text);
}

// ---------------------------------------------------------------------------------------------
// Editing

TEST_F(StringGobTest, ColumnMovesCrossLines)
{
    StringGob& r_text = Text(0.0f);
    r_text.SetText("ab\ncd");
    ASSERT_TRUE(r_text.SetCursorLine(1));
    EXPECT_EQ(r_text.GetCursor().column, 0);
    // Back one from the second line's start: before the line feed, the first line's last character.
    EXPECT_EQ(r_text.SetCursorColumn(-1), 1);
    EXPECT_EQ(r_text.GetCursorLine(), 0);
    EXPECT_EQ(r_text.GetCursorColumn(), 2);
    EXPECT_FLOAT_EQ(r_text.GetCursor().x, 0.22f);
    EXPECT_EQ(r_text.SetCursorColumn(-1), 0);
    EXPECT_EQ(r_text.GetCursorLine(), 0);
    // At the line feed the cursor goes on to the next line; past the last line's end it stops.
    EXPECT_EQ(r_text.SetCursorColumn(3), 1);
    EXPECT_EQ(r_text.GetCursorLine(), 1);
    EXPECT_EQ(r_text.GetCursorColumn(), 0);
    EXPECT_EQ(r_text.SetCursorColumn(40), 1);
    EXPECT_EQ(r_text.GetCursorLine(), 1);
    EXPECT_EQ(r_text.GetCursorColumn(), 2);
    EXPECT_EQ(r_text.SetCursorColumn(INT32_MIN), 0);
    EXPECT_EQ(r_text.SetCursorColumn(INT32_MAX), 1);
    EXPECT_EQ(r_text.GetCursorColumn(), 2);
}

TEST_F(StringGobTest, TheLineAfterTheLastFollowsALineFeedOnly)
{
    StringGob& r_text = Text(0.0f, "font_text", 2);
    r_text.SetText("ab");
    EXPECT_FALSE(r_text.SetCursorLine(1));
    EXPECT_FALSE(r_text.SetCursorLine(-1));
    r_text.SetText("ab\n");
    ASSERT_TRUE(r_text.SetCursorLine(1));
    EXPECT_TRUE(r_text.InsertAtCursor("cd\n"));
    EXPECT_EQ(Lines(r_text), (Texts{"ab\n", "cd\n"}));
    // At the maximum there is no line after the last.
    EXPECT_FALSE(r_text.SetCursorLine(2));
    EXPECT_EQ(r_text.GetCursorLine(), 1);

    // No lines at all: the line after the last is the first.
    StringGob& r_empty = Text(0.0f);
    EXPECT_TRUE(r_empty.SetCursorLine(0));
    EXPECT_TRUE(r_empty.InsertAtCursor("ab"));
    EXPECT_EQ(Lines(r_empty), (Texts{"ab"}));
    EXPECT_EQ(r_empty.GetCursorColumn(), 2);
}

TEST_F(StringGobTest, InsertingMovesTheCursorOnAcrossTheBreak)
{
    StringGob& r_text = Text(0.3f);
    r_text.SetText("ab");
    ASSERT_TRUE(r_text.SetCursorLine(0));
    ASSERT_EQ(r_text.SetCursorColumn(2), 1);
    EXPECT_TRUE(r_text.InsertAtCursor(" cd"));
    EXPECT_EQ(Lines(r_text), (Texts{"ab ", "cd"}));
    EXPECT_EQ(r_text.GetCursorLine(), 1);
    EXPECT_EQ(r_text.GetCursorColumn(), 2);
    EXPECT_FLOAT_EQ(r_text.GetCursor().x, 0.22f);

    // Without wrap the line takes only what fits.
    StringGob& r_field = Text(0.35f, "font_text", 1);
    r_field.SetText("ab");
    r_field.SetCursorColumn(2);
    EXPECT_TRUE(r_field.InsertAtCursor("cde"));
    EXPECT_EQ(Lines(r_field), (Texts{"abc"}));
    EXPECT_EQ(r_field.GetCursorColumn(), 3);

    // A cursor on no line takes nothing.
    StringGob& r_none = Text(0.0f);
    r_none.SetText("ab");
    r_none.SetCursorLine(0);
    EXPECT_FALSE(r_none.InsertAtCursor(nullptr));
    EXPECT_FALSE(r_none.DeleteAtCursor(-1));
}

struct DeleteCase {
    const char* m_pName;
    float m_fWidth;
    const char* m_pText;
    int32_t m_nLine;
    int32_t m_nColumn;
    int32_t m_nCount;
    Texts m_lines;
    int32_t m_nWantLine;
    int32_t m_nWantColumn;
};

void PrintTo(const DeleteCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class DeleteAtCursor : public StringGobTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteAtCursor, RemovesBytesAndJoinsLines)
{
    const DeleteCase& l_case = GetParam();
    StringGob& r_text = Text(l_case.m_fWidth);
    r_text.SetText(l_case.m_pText);
    ASSERT_TRUE(r_text.SetCursorLine(l_case.m_nLine));
    ASSERT_EQ(r_text.SetCursorColumn(l_case.m_nColumn), 1);
    EXPECT_TRUE(r_text.DeleteAtCursor(l_case.m_nCount));
    EXPECT_EQ(Lines(r_text), l_case.m_lines);
    EXPECT_EQ(r_text.GetCursorLine(), l_case.m_nWantLine);
    EXPECT_EQ(r_text.GetCursorColumn(), l_case.m_nWantColumn);
}

// In a box 0.3 wide "ab cd" breaks into "ab " and "cd".
INSTANTIATE_TEST_SUITE_P(
    Deletes, DeleteAtCursor,
    ::testing::Values(DeleteCase{"PullsTheNextLineUp", 0.3f, "ab cd", 0, 0, 2, {" cd"}, 0, 0},
                      DeleteCase{"TheLineFeedJoinsTheLines", 0.0f, "ab\ncd", 0, 2, 1, {"abcd"}, 0, 2},
                      DeleteCase{"KeepsALineFeedBreak", 0.0f, "ab\ncd", 0, 0, 1, {"b\n", "cd"}, 0, 0},
                      DeleteCase{"AWholeLineGoes", 0.0f, "ab\ncd", 1, 0, 2, {"ab\n"}, 1, 0},
                      DeleteCase{"TheCountStopsAtTheLineEnd", 0.0f, "ab\ncd", 0, 1, 50, {"acd"}, 0, 1},
                      DeleteCase{"NothingOfNothing", 0.0f, "ab", 0, 1, 0, {"ab"}, 0, 1}),
    [](const ::testing::TestParamInfo<DeleteCase>& a_info) { return a_info.param.m_pName; });

TEST_F(StringGobTest, DoubleByteCharactersCountOnce)
{
    DoubleByteSwitch l_switch(true);
    StringGob& r_text = Text(0.0f, "font_wide");
    r_text.SetText("\xB0\xA1\xB0\xA2" "a");
    EXPECT_EQ(r_text.CountCharacters("\xB0\xA1\xB0\xA2" "a", 5), 3);
    ASSERT_TRUE(r_text.SetCursorLine(0));
    ASSERT_EQ(r_text.SetCursorColumn(1), 1);
    EXPECT_EQ(r_text.GetCursor().column, 2);
    EXPECT_FLOAT_EQ(r_text.GetCursor().x, 0.17f);
    EXPECT_TRUE(r_text.DeleteAtCursor(1));
    EXPECT_EQ(Lines(r_text), (Texts{"\xB0\xA1" "a"}));
    EXPECT_EQ(r_text.GetCursorColumn(), 1);
    EXPECT_TRUE(r_text.InsertAtCursor("\xB0\xA3"));
    EXPECT_EQ(Lines(r_text), (Texts{"\xB0\xA1\xB0\xA3" "a"}));
    EXPECT_EQ(r_text.GetCursorColumn(), 2);
    EXPECT_EQ(r_text.GetCursor().column, 4);
    // A lead byte at the very end has no trail byte and is a character of its own.
    r_text.SetCursorColumn(2);
    EXPECT_TRUE(r_text.InsertAtCursor("\xB0"));
    EXPECT_EQ(r_text.GetCursorColumn(), 3);
    EXPECT_EQ(r_text.CountCharacters("a\xB0", 2), 2);
}

TEST_F(StringGobTest, PlaceCursorAtAWorldPoint)
{
    StringGob& r_text = Text(1.0f);
    r_text.SetText("ab\ncd");
    r_text.SetPosition(1.0f, 1.0f, 0.0f);
    // Right of the end of the second line: after its last character.
    EXPECT_EQ(r_text.PlaceCursorAt(1.9f, 1.0f - 0.2f, 0.0f), 1);
    EXPECT_EQ(r_text.GetCursorLine(), 1);
    EXPECT_EQ(r_text.GetCursorColumn(), 2);
    // Right of the first line's end stops at its line feed; between characters by their middle.
    EXPECT_EQ(r_text.PlaceCursorAt(1.9f, 0.95f, 0.0f), 1);
    EXPECT_EQ(r_text.GetCursorLine(), 0);
    EXPECT_EQ(r_text.GetCursorColumn(), 2);
    EXPECT_EQ(r_text.PlaceCursorAt(1.16f, 0.95f, 0.0f), 1);
    EXPECT_EQ(r_text.GetCursorColumn(), 1);
    // A centred line moves its columns with it.
    r_text.SetHorizontalAlignment(0.5f);
    EXPECT_EQ(r_text.PlaceCursorAt(1.0f + 0.40f + 0.16f, 0.95f, 0.0f), 1);
    EXPECT_EQ(r_text.GetCursorColumn(), 1);
    // Below every line: the end of the last.
    EXPECT_EQ(r_text.PlaceCursorAt(1.0f, -5.0f, 0.0f), 0);
    EXPECT_EQ(r_text.GetCursorLine(), 1);
    EXPECT_EQ(r_text.GetCursorColumn(), 2);

    StringGob& r_empty = Text(1.0f);
    EXPECT_EQ(r_empty.PlaceCursorAt(0.5f, -0.1f, 0.0f), 0);
    EXPECT_EQ(r_empty.GetCursorLine(), 0);
    EXPECT_EQ(r_empty.GetCursor().x, 0.0f);
}

TEST_F(StringGobTest, MovingByLinesKeepsTheScreenColumnAndScrolls)
{
    StringGob& r_text = Text(1.0f);
    r_text.SetText("abc\na\nabc");
    r_text.SetHeight(0.33f);
    r_text.Relayout();
    ASSERT_EQ(r_text.GetViewState().m_nVisibleLines, 2);
    ASSERT_TRUE(r_text.SetCursorLine(0));
    r_text.SetCursorColumn(2);
    ASSERT_TRUE(r_text.SetCursorLine(2));
    EXPECT_EQ(r_text.GetCursorColumn(), 2);
    EXPECT_EQ(r_text.GetViewState().m_nFirstLine, 1);
    ASSERT_TRUE(r_text.SetCursorLine(1));
    EXPECT_EQ(r_text.GetCursorColumn(), 1);
    ASSERT_TRUE(r_text.SetCursorLine(0));
    EXPECT_EQ(r_text.GetViewState().m_nFirstLine, 0);
    EXPECT_EQ(r_text.GetCursorColumn(), 1);
}

}  // namespace lumstring_test

namespace lumstring_test {

// A registered model "frame" of a root with two plain nodes, "from" and "to", below it.
Model* MakeFrameModel()
{
    auto* l_pModel = new Model("frame");
    auto l_add = [&](MdlNode* a_pParent, const char* a_pName) {
        MdlNode* l_pNode = NewMdlNodeOfKind(kMdlNodePlain, a_pName);
        l_pNode->m_pTree = l_pModel;
        if (a_pParent == nullptr) {
            l_pModel->m_pRoot = l_pNode;
        } else {
            a_pParent->AddChild(l_pNode);
        }
        l_pModel->NumberNode(l_pNode);
        return l_pNode;
    };
    MdlNode* l_pRoot = l_add(nullptr, "frame");
    l_add(l_pRoot, "from");
    l_add(l_pRoot, "to");
    return l_pModel;
}

TEST_F(StringGobTest, FitsBetweenTwoPartsAndFollowsTheFirst)
{
    Model* l_pModel = MakeFrameModel();
    Model::AddRef(l_pModel, this);
    {
        std::unique_ptr<Gob> l_frame(NewGob("frame", nullptr, nullptr));
        ASSERT_NE(l_frame, nullptr);
        // "from" turned a quarter about z: the span (0, 2, 0) lies along its x.
        const Quaternion l_quarter{std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)};
        l_frame->SetPartTransform("from", Vector{1.0f, 1.0f, 0.0f}, l_quarter);
        l_frame->SetPartTransform("to", Vector{1.5f, 3.0f, 0.0f}, Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        StringGob& r_text = Text(0.0f);
        r_text.SetWordWrap(0);
        r_text.SetText("ab cd ab cd ab cd ab cd");
        ASSERT_EQ(r_text.GetLines()[0]->count, 23);
        EXPECT_EQ(r_text.FitBetweenPoints(l_frame.get(), "from", "to"), 1);
        // Laid out again at the new width: what fits in 2 units.
        EXPECT_EQ(r_text.GetLines()[0]->count, 22);
        EXPECT_EQ(r_text.GetAttachBehavior(-1)->GetTypeCode(), CLumBehavior::kTypeAttach);
        EXPECT_FLOAT_EQ(r_text.GetPosition().x, 1.0f);
        EXPECT_FLOAT_EQ(r_text.GetPosition().y, 1.0f);
        // The span in the part's frame.
        EXPECT_NEAR(r_text.GetBoxWidth(), 2.0f, 1e-5f);
        EXPECT_NEAR(r_text.GetBoxHeight(), 0.5f, 1e-5f);
        EXPECT_EQ(r_text.SetAttachOffset(0.0f, 0.0f, 1.0f), 0);
        EXPECT_EQ(r_text.FitBetweenPoints(l_frame.get(), "from", "nosuch"), 0);
        EXPECT_EQ(r_text.FitBetweenPoints(nullptr, "from", "to"), 0);

        ASSERT_NE(r_text.AttachTo(l_frame.get(), "to", 1), nullptr);
        EXPECT_EQ(r_text.SetAttachOffset(0.0f, 0.0f, 1.0f), 1);
        EXPECT_EQ(static_cast<CLumBehaviorAttachTranslate*>(r_text.GetAttachBehavior(-1))->m_vTranslation.z, 1.0f);
        m_objects.clear();
    }
    MaxTree::Unref(l_pModel, this);
    while (GetModelRegistry().Num() > 0) {
        MaxTree::Delete(GetModelRegistry()[0]);
    }
}

}  // namespace lumstring_test
