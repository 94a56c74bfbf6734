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
    std::string l_s;
    for (int i = 0; i < a_nCount; ++i) {
        l_s += i == 0 ? "abcde" : " abcde";
    }
    return l_s;
}

class TextBubbleTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteDialogFont();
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

struct PlateCase {
    const char* m_pName;
    std::string m_sText;
    int32_t m_nMinimumLines;
    int32_t m_nPlate;
};

class TextBubblePlateTest : public TextBubbleTest, public ::testing::WithParamInterface<PlateCase> {};

TEST_P(TextBubblePlateTest, TakesTheFirstPlateThatHoldsTheWrappedText)
{
    CPanelTextBubble l_bubble;
    l_bubble.m_nMinimumLines = GetParam().m_nMinimumLines;
    l_bubble.SetText(CTavString(GetParam().m_sText.c_str()));
    EXPECT_EQ(l_bubble.m_nPlate, GetParam().m_nPlate);
    ASSERT_NE(l_bubble.GetModel(), nullptr);
    EXPECT_STREQ(l_bubble.GetModel()->GetModelName(), CPanelTextBubble::s_aPlates[GetParam().m_nPlate].m_pModel);
    EXPECT_EQ(l_bubble.GetModel()->GetUserData(), nullptr) << "picking never reaches the bubble";
}

INSTANTIATE_TEST_SUITE_P(Texts, TextBubblePlateTest,
                         ::testing::Values(PlateCase{"OneWord", "abc", 1, 0},
                                           // 1.14 units: two lines on the narrow plate, one on the wider.
                                           PlateCase{"TwoLinesAtOneHundredOneAtOneFifty", "abcde abcde", 1, 1},
                                           PlateCase{"OverflowTakesTheLargest", ManyWords(400), 1, 14},
                                           PlateCase{"TwoLinesAtLeastSkipTheLowPlates", "abc", 2, 2}),
                         [](const ::testing::TestParamInfo<PlateCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(TextBubbleTest, TheSamePlateIsNotLoadedAgain)
{
    CPanelTextBubble l_bubble;
    l_bubble.SetText(CTavString("abc"));
    Gob* l_pModel = l_bubble.GetModel();
    l_bubble.SetText(CTavString("bcd"));
    EXPECT_EQ(l_bubble.GetModel(), l_pModel);
    EXPECT_EQ(l_bubble.GetTextObject()->GetLineCount(), 1);
    EXPECT_STREQ(l_bubble.GetTextObject()->GetLineText(0), "bcd");
}

TEST_F(TextBubbleTest, AFontWithoutLineHeightTakesTheLastPlateWithoutMeasuring)
{
    CPanelTextBubble l_bubble;
    l_bubble.SetFont("fnt_missing");
    l_bubble.SetText(CTavString("abc"));
    EXPECT_EQ(l_bubble.m_nPlate, 14);
}

TEST_F(TextBubbleTest, TheAnchorMovesThePlateAroundTheBubblesNode)
{
    CPanelTextBubble l_bubble;
    l_bubble.SetText(CTavString("abc"));
    l_bubble.SetAnchor(0.5f, 0.5f);
    Vector l_vRoot{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(l_bubble.GetModel()->GetPartTransform("root", &l_vRoot, &l_orientation), 1);
    EXPECT_FLOAT_EQ(l_vRoot.x, -0.5f);
    EXPECT_FLOAT_EQ(l_vRoot.y, 0.1f);
    l_bubble.SetHighlight(1);
    EXPECT_FLOAT_EQ(l_bubble.GetTextObject()->GetColorEntry(0).b, 0.0f) << "yellow";
    l_bubble.SetHighlight(0);
    EXPECT_FLOAT_EQ(l_bubble.GetTextObject()->GetColorEntry(0).b, 1.0f) << "white";
}

}  // namespace paneltextbubble_test

namespace paneltextbubble_test {

// A change of the interface's font reaches every bubble alive, and only those.
TEST_F(TextBubbleTest, TheFontOfAllReachesEveryLiveBubble)
{
    SetGuiLargeFont(1);
    WriteDialogFont();
    SetGuiLargeFont(0);
    const int32_t l_nBefore = CPanelTextBubble::CountLive();
    {
        CPanelTextBubble l_first;
        CPanelTextBubble l_second;
        EXPECT_EQ(CPanelTextBubble::CountLive(), l_nBefore + 2);
        ASSERT_NE(l_first.GetTextObject()->GetFont(), nullptr);
        EXPECT_STREQ(l_first.GetTextObject()->GetFont()->GetName(), GuiDialogFont());
        SetGuiLargeFont(1);
        CPanelTextBubble::SetFontOfAll(GuiDialogFont());
        SetGuiLargeFont(0);
        for (CPanelTextBubble* l_pBubble : {&l_first, &l_second}) {
            const CLumFont* l_pFont = l_pBubble->GetTextObject()->GetFont();
            ASSERT_NE(l_pFont, nullptr);
            // The engine keeps a font's name in 16 bytes with its terminator.
            EXPECT_EQ(std::string(l_pFont->GetName()), std::string("fnt_dialog_big16").substr(0, CLumFont::kNameSize - 1));
        }
    }
    EXPECT_EQ(CPanelTextBubble::CountLive(), l_nBefore);
    CPanelTextBubble::SetFontOfAll(GuiDialogFont());
}

}  // namespace paneltextbubble_test
