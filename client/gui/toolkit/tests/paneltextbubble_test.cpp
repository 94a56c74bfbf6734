// The text bubble's plate choice with a generated font: letters 10 pixels wide, lines 16 high.
#include <gtest/gtest.h>

#include <string>

#include "guitoolkit/guifont.h"
#include "guitoolkit/paneltextbubble.h"
#include "guitoolkitfixture.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"

namespace paneltextbubble_test {

using guitoolkit_test::GuiToolkitTest;

// Words of five letters: 27 of them fill a line of the widest plate.
std::string ManyWords(int a_nCount)
{
    // The blank goes before each word but the first, so the text ends without one; a count of 0
    // gives an empty text.
    std::string l_s;
    for (int i = 0; i < a_nCount; ++i) {
        l_s += i == 0 ? "abcde" : " abcde";
    }
    return l_s;
}

// Gives each test a dialog font and a model for each entry of the plate table, so that whichever
// plate a text picks has something to load.
class TextBubbleTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteDialogFont();
        // The quads take their sizes from the same table the bubble picks from, so a changed table
        // needs no change here.
        for (const CTextBubblePlate& r_plate : CPanelTextBubble::s_aPlates) {
            WriteQuad(r_plate.m_pModel, r_plate.m_fWidth, r_plate.m_fHeight, {60, 60, 60});
        }
    }
    void TearDown() override
    {
        GuiToolkitTest::TearDown();
        DeleteAllFonts();
    }
};

// One row of the plate table test: a text and a minimum line count go in, the expected index into
// s_aPlates comes out. The name also becomes part of the test's name.
struct PlateCase {
    const char* m_pName;
    std::string m_sText;
    int32_t m_nMinimumLines;
    int32_t m_nPlate;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlateCase; without it a failure prints the row as raw bytes.
void PrintTo(const PlateCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class TextBubblePlateTest : public TextBubbleTest, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(TextBubblePlateTest, TakesTheFirstPlateThatHoldsTheWrappedText)
{
    CPanelTextBubble l_bubble;
    // The minimum is set before the text, because the plate is read straight after SetText with no
    // frame in between.
    l_bubble.m_nMinimumLines = GetParam().m_nMinimumLines;
    l_bubble.SetText(CTavString(GetParam().m_sText.c_str()));
    EXPECT_EQ(l_bubble.m_nPlate, GetParam().m_nPlate);
    // A fatal check, since the next lines dereference the model.
    ASSERT_NE(l_bubble.GetModel(), nullptr);
    // Index and loaded model are checked apart, so an index that moves on while the old model
    // stays is caught.
    EXPECT_STREQ(l_bubble.GetModel()->GetModelName(), CPanelTextBubble::s_aPlates[GetParam().m_nPlate].m_pModel);
    EXPECT_EQ(l_bubble.GetModel()->GetUserData(), nullptr) << "picking never reaches the bubble";
}

// At 100 pixels a unit, "abcde abcde" is 114 pixels wide: it wraps on a plate of 100 and stays on
// one line at 150, so index 1 is expected. A minimum of 2 passes over plates 0 and 1 although
// "abc" needs one line. The 400 words are meant to fit no plate, which leaves the fallback, index
// 14.
INSTANTIATE_TEST_SUITE_P(Texts, TextBubblePlateTest,
                         ::testing::Values(PlateCase{"OneWord", "abc", 1, 0},
                                           // 1.14 units: two lines on the narrow plate, one on the wider.
                                           PlateCase{"TwoLinesAtOneHundredOneAtOneFifty", "abcde abcde", 1, 1},
                                           PlateCase{"OverflowTakesTheLargest", ManyWords(400), 1, 14},
                                           PlateCase{"TwoLinesAtLeastSkipTheLowPlates", "abc", 2, 2}),
                         [](const ::testing::TestParamInfo<PlateCase>& a_info) {
                             // GoogleTest needs these names to be unique and made of letters and
                             // digits, so a new row's name must follow that.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(TextBubbleTest, TheSamePlateIsNotLoadedAgain)
{
    CPanelTextBubble l_bubble;
    l_bubble.SetText(CTavString("abc"));
    Gob* l_pModel = l_bubble.GetModel();
    // The same length as the first text, so the same plate is picked; a longer text could rightly
    // bring another model.
    l_bubble.SetText(CTavString("bcd"));
    // The pointer must be the one from before, while the checks below show that the text did
    // change.
    EXPECT_EQ(l_bubble.GetModel(), l_pModel);
    EXPECT_EQ(l_bubble.GetTextObject()->GetLineCount(), 1);
    EXPECT_STREQ(l_bubble.GetTextObject()->GetLineText(0), "bcd");
}

TEST_F(TextBubbleTest, AFontWithoutLineHeightTakesTheLastPlateWithoutMeasuring)
{
    CPanelTextBubble l_bubble;
    // The font is named before the text is set, so that the pick already runs without a line
    // height.
    l_bubble.SetFont("fnt_missing");
    l_bubble.SetText(CTavString("abc"));
    // With the dialog font the same "abc" takes plate 0, so 14 can only come from the fallback.
    EXPECT_EQ(l_bubble.m_nPlate, 14);
}

TEST_F(TextBubbleTest, TheAnchorMovesThePlateAroundTheBubblesNode)
{
    CPanelTextBubble l_bubble;
    l_bubble.SetText(CTavString("abc"));
    l_bubble.SetAnchor(0.5f, 0.5f);
    Vector l_vRoot{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    // The part transform is relative to the model, so neither a screen position nor a frame is
    // needed here.
    ASSERT_EQ(l_bubble.GetModel()->GetPartTransform("root", &l_vRoot, &l_orientation), 1);
    // "abc" sits on plate 0, 100 by 20 pixels. Half of 1.00 moves "root" left to -0.5, and half of
    // 0.20 moves it up to 0.1, because the plate hangs down from "root".
    EXPECT_FLOAT_EQ(l_vRoot.x, -0.5f);
    EXPECT_FLOAT_EQ(l_vRoot.y, 0.1f);
    l_bubble.SetHighlight(1);
    // Yellow and white differ only in the blue channel, so entry 0's blue is enough to tell them
    // apart.
    EXPECT_FLOAT_EQ(l_bubble.GetTextObject()->GetColorEntry(0).b, 0.0f) << "yellow";
    l_bubble.SetHighlight(0);
    EXPECT_FLOAT_EQ(l_bubble.GetTextObject()->GetColorEntry(0).b, 1.0f) << "white";
}

}  // namespace paneltextbubble_test

namespace paneltextbubble_test {

// A change of the interface's font reaches every bubble alive, and only those.
TEST_F(TextBubbleTest, TheFontOfAllReachesEveryLiveBubble)
{
    // GuiDialogFont answers by this switch. The big font is written while it is on, so the change
    // further down has a font to load.
    SetGuiLargeFont(1);
    WriteDialogFont();
    SetGuiLargeFont(0);
    // Counts are compared with this start value, so bubbles that live outside the test do not
    // matter.
    const int32_t l_nBefore = CPanelTextBubble::CountLive();
    {
        CPanelTextBubble l_first;
        CPanelTextBubble l_second;
        EXPECT_EQ(CPanelTextBubble::CountLive(), l_nBefore + 2);
        ASSERT_NE(l_first.GetTextObject()->GetFont(), nullptr);
        EXPECT_STREQ(l_first.GetTextObject()->GetFont()->GetName(), GuiDialogFont());
        // The switch is on only while the big font's name is asked for and handed over.
        SetGuiLargeFont(1);
        CPanelTextBubble::SetFontOfAll(GuiDialogFont());
        SetGuiLargeFont(0);
        for (CPanelTextBubble* l_pBubble : {&l_first, &l_second}) {
            // "fnt_dialog_big16" has 16 characters, one more than fits beside the terminator, so
            // the expected name is cut to "fnt_dialog_big1".
            const CLumFont* l_pFont = l_pBubble->GetTextObject()->GetFont();
            ASSERT_NE(l_pFont, nullptr);
            // The engine keeps a font's name in 16 bytes with its terminator.
            EXPECT_EQ(std::string(l_pFont->GetName()), std::string("fnt_dialog_big16").substr(0, CLumFont::kNameSize - 1));
        }
    }
    // The inner scope has ended, so both bubbles must have left the count through their
    // destructors.
    EXPECT_EQ(CPanelTextBubble::CountLive(), l_nBefore);
    // Called once more with both bubbles gone: an entry left behind for either would be reached
    // here.
    CPanelTextBubble::SetFontOfAll(GuiDialogFont());
}

}  // namespace paneltextbubble_test

namespace paneltextbubble_test {

// Plates made as the demo makes them: the face hangs below the "root" node that carries the text,
// reaching down from it as the text box does, so that moving "root" moves both.
class TextBubblePlateBoxTest : public TextBubbleTest {
protected:
    void SetUp() override
    {
        // The base writes plain quads under the same model names, so it has to run first for the
        // models written below to be the ones that stand.
        TextBubbleTest::SetUp();
        for (const CTextBubblePlate& r_plate : CPanelTextBubble::s_aPlates) {
            qdv::test::GuiModel l_model;
            l_model.m_sName = r_plate.m_pModel;
            qdv::test::GuiQuad l_face;
            l_face.m_sName = "face";
            l_face.m_sParent = "root";
            // The quad's y is its lower edge: a plate 20 high spans -20 to 0 and so ends at
            // "root".
            l_face.m_fY = -r_plate.m_fHeight;
            l_face.m_fWidth = r_plate.m_fWidth;
            l_face.m_fHeight = r_plate.m_fHeight;
            l_face.m_colour = {40, 44, 64};
            l_model.m_quads.push_back(l_face);
            l_model.m_nodes.push_back({"root", 0.0f, 0.0f, 1.0f});
            // A fatal failure in SetUp keeps GoogleTest from running the test body; the message
            // names the plate.
            ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_model)) << r_plate.m_pModel;
        }
    }
};

// The anchors are fractions of the plate's width and height: 0 is the left or top edge, 1 the
// right or bottom.
struct AnchorCase {
    const char* m_pName;
    std::string m_sText;
    float m_fAnchorX;
    float m_fAnchorY;
};

void PrintTo(const AnchorCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class TextBubbleAnchorTest : public TextBubblePlateBoxTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(TextBubbleAnchorTest, TheWholeTextStandsInsideThePlate)
{
    CPanelTextBubble l_bubble;
    l_bubble.SetText(CTavString(GetParam().m_sText.c_str()));
    l_bubble.SetAnchor(GetParam().m_fAnchorX, GetParam().m_fAnchorY);
    l_bubble.SetScreenPosition(400, 300);
    l_bubble.Open();
    // The drawn box and the visible lines are read only after the opened bubble has been through a
    // frame.
    Frame();
    Gob* l_pModel = l_bubble.GetModel();
    ASSERT_NE(l_pModel, nullptr);
    StringGob* l_pText = l_bubble.GetTextObject();
    std::string l_sShown;
    // The visible lines are trimmed and joined with single blanks, which rebuilds the original
    // text only if the plate hides no line.
    for (int32_t i = 0; i < l_pText->GetViewState().m_nVisibleLines; ++i) {
        std::string l_sLine = l_pText->GetLineText(l_pText->GetViewState().m_nFirstLine + i);
        // A line keeps the blank it broke at.
        while (!l_sLine.empty() && l_sLine.back() == ' ') {
            l_sLine.pop_back();
        }
        l_sShown += (i == 0 ? "" : " ") + l_sLine;
    }
    EXPECT_EQ(l_sShown, GetParam().m_sText) << "every line is shown";
    // The plate reaches from "root" right and down by its size.
    Vector l_vRoot{0.0f, 0.0f, 0.0f};
    ASSERT_EQ(l_pModel->GetPartWorldTransform("root", &l_vRoot, nullptr), 1);
    // Plate sizes are in pixels, positions in units of 100 pixels.
    const float l_fWidth = l_bubble.m_fWidth / 100.0f;
    const float l_fHeight = l_bubble.m_fHeight / 100.0f;
    // The anchor places the plate round the bubble's own node (the model's origin).
    const Vector l_vOrigin = l_pModel->GetPosition();
    // The signs differ because x grows to the right and y upwards: "root", the top left corner,
    // moves left and up from the node.
    EXPECT_NEAR(l_vRoot.x - l_vOrigin.x, -GetParam().m_fAnchorX * l_fWidth, 1e-4f);
    EXPECT_NEAR(l_vRoot.y - l_vOrigin.y, GetParam().m_fAnchorY * l_fHeight, 1e-4f);
    Vector l_vMin{0.0f, 0.0f, 0.0f};
    Vector l_vMax{0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(l_pText->GetDrawnBox(l_vMin, l_vMax));
    // 0.15 of a pixel, room for rounding but not for a misplaced line or glyph.
    constexpr float kSlack = 0.0015f;
    EXPECT_GE(l_vMin.x, l_vRoot.x - kSlack);
    EXPECT_LE(l_vMax.x, l_vRoot.x + l_fWidth + kSlack);
    EXPECT_GE(l_vMin.y, l_vRoot.y - l_fHeight - kSlack);
    EXPECT_LE(l_vMax.y, l_vRoot.y + kSlack);
}

// A font that keeps 4 pixels above and below each line: 24 pixels a line as laid out, so a plate
// 20 high holds none and one 34 high one, and no plate is chosen for lines it cannot show.
TEST_F(TextBubblePlateBoxTest, ALineKeepsItsFontsSpacingWhenThePlateIsChosen)
{
    qdv::test::GeneratedFont l_font;
    l_font.m_nWidth = 128;
    l_font.m_nHeight = 16;
    l_font.m_fFontHeight = 0.16f;
    l_font.m_fBaselineHeight = 0.12f;
    l_font.m_fTextureWidth = 1.28f;
    l_font.m_fSpacingR = 0.01f;
    l_font.m_fSpacingB = 0.04f;
    const char* l_pLetters = "abcdefghij";
    for (int i = 0; l_pLetters[i] != '\0'; ++i) {
        // The glyphs stand side by side in the texture, "a" at 0 and "j" at 90; the blank follows
        // at 100, so 104 of the 128 pixels are used.
        l_font.m_glyphs.push_back({static_cast<uint8_t>(l_pLetters[i]), 10 * i, 0, 10, 16});
    }
    l_font.m_glyphs.push_back({' ', 100, 0, 4, 16});
    ASSERT_TRUE(qdv::test::WriteGeneratedFont(m_env.Install(), "fnt_spaced", l_font));
    CPanelTextBubble l_bubble;
    l_bubble.SetFont("fnt_spaced");
    // Two lines at 150 pixels: 34 pixels high would show only the first, 48 show both.
    l_bubble.SetText(CTavString("abcde abcde abcde"));
    // Fifteen letters and two blanks take 158 pixels even before glyph spacing, so at 150 the text
    // breaks into two lines, and 2 lines of 24 need 48 pixels.
    EXPECT_EQ(l_bubble.m_nPlate, 5);
    StringGob* l_pText = l_bubble.GetTextObject();
    // Checks the pick against the text object's own layout, so the two must agree on the height of
    // a line.
    EXPECT_EQ(l_pText->GetViewState().m_nVisibleLines, l_pText->GetLineCount()) << "every line is shown";
}

// With 0.5 and 1.0 the node lies in the middle of the plate's bottom edge; with 0.0 and 0.5 it
// lies in the middle of the left edge, so the plate stands to its right.
INSTANTIATE_TEST_SUITE_P(Anchors, TextBubbleAnchorTest,
                         ::testing::Values(AnchorCase{"OneLineCentred", "abc", 0.5f, 0.5f},
                                           AnchorCase{"TwoLinesBottomCentre", "abcde abcde abcde abcde abcde abc", 0.5f,
                                                      1.0f},
                                           AnchorCase{"RightOfTheNode", "abcde abcde", 0.0f, 0.5f}),
                         [](const ::testing::TestParamInfo<AnchorCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

}  // namespace paneltextbubble_test
