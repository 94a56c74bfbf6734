// The keyed text list on the real engine: a 100-pixel box of the dialog font (16-pixel lines), so
// that "abcdefgh abcdefgh abcdefgh" wraps onto three lines, one word each.
#include "guitoolkit/guikeyedtextlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "lumarin/lumstring.h"

namespace guikeyedtextlist_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::kScreenHeight;
using guitoolkit_test::kScreenWidth;
using guitoolkit_test::RecordingPanel;

// Drives a list of two columns, prefixes and texts, in which each laid-out line carries the key of
// the entry it came from. The fixture writes a holder and a list model, opens a panel, hangs the
// list on the panel's node and registers a listener. Tests add entries, then either call OnHover
// with a line number or place the pointer and press, so that the line under it is turned into a
// key for the listener. Line numbers must agree between the texts, the prefixes and m_aKeys, and
// most checks guard that.
constexpr const char* kThreeLines = "abcdefgh abcdefgh abcdefgh";
// Used for both the slot node and the pointer, so the box and the presses move together.
constexpr int32_t kBoxX = 20;
constexpr int32_t kBoxY = 20;
constexpr int32_t kLineHeight = 16;
constexpr int32_t kFirstLineMiddle = 128;

// Collects the reported keys in order, so a test can check both which presses were reported and
// that others were not.
struct KeyListener {
    void OnKey(int32_t a_nKey) { m_aKeys.push_back(a_nKey); }
    std::vector<int32_t> m_aKeys;
};

class GuiKeyedTextListTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        // The font file has to exist before GuiDialogFont is used below.
        WriteDialogFont();
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {},
                  {{"slot", static_cast<float>(kBoxX), static_cast<float>(kBoxY), 1.0f}});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(),
                                             qdv::test::ScrollEditModel("tst_keyed", 100, 110, {0, 0, 120})));
        OpenAt(m_panel, "tst_holder", 0, 0);
        m_list.LoadModel("tst_keyed");
        m_list.AttachToNode(&m_panel, "slot");
        m_list.m_text.SetFont(GuiDialogFont());
        // Both columns take the same font; with different line heights a prefix would drift away
        // from its text.
        m_list.m_prefix.m_text.SetFont(GuiDialogFont());
        m_list.SetClickCallback(&m_listener, &KeyListener::OnKey);
    }
    StringGob* Text() { return m_list.m_text.GetString(); }
    StringGob* Prefix() { return m_list.m_prefix.m_text.GetString(); }
    // Returns a std::string so that comparisons look at the characters and not at pointers.
    std::string PrefixLine(int32_t a_nLine) { return Prefix()->GetLineText(a_nLine); }
    // The pointer over the middle of a line's height. The pointer's y counts up from the screen's
    // bottom and the box's first line has its middle at 128.
    void PointAtLine(float a_fLine)
    {
        m_pGui->m_nMouseX = kBoxX + 30;
        m_pGui->m_nMouseY = kFirstLineMiddle - static_cast<int32_t>(a_fLine * kLineHeight);
    }
    // One colour index per line, top to bottom. In these tests 0 is an ordinary line and 1 a
    // highlighted one.
    std::vector<uint16_t> Colours()
    {
        std::vector<uint16_t> l_aColours;
        for (int32_t i = 0; i < Text()->GetLineCount(); ++i) {
            l_aColours.push_back(Text()->GetLineColor(i));
        }
        return l_aColours;
    }

    // Declared before the list, so the panel outlives the list that hangs on its node.
    RecordingPanel m_panel;
    CGuiKeyedTextList m_list;
    KeyListener m_listener;
};

TEST_F(GuiKeyedTextListTest, AWrappedEntryKeepsItsKeyOnEveryLineAndItsPrefixOnce)
{
    m_list.AddEntry(CTavString("1."), CTavString("abc"), 0);
    m_list.AddEntry(CTavString("2."), CTavString(kThreeLines), 1);
    ASSERT_EQ(m_list.GetLineCount(), 4) << "the second entry wraps over three lines";
    // The key is repeated for every wrapped line, which lets a line number index m_aKeys directly.
    EXPECT_EQ(m_list.m_aKeys, (std::vector<int32_t>{0, 1, 1, 1}));
    ASSERT_EQ(Prefix()->GetLineCount(), 4) << "one prefix line for every line of the text";
    EXPECT_EQ(PrefixLine(0), "1.");
    EXPECT_EQ(PrefixLine(1), "2.");
    EXPECT_EQ(PrefixLine(2), "");
    EXPECT_EQ(PrefixLine(3), "");
}

TEST_F(GuiKeyedTextListTest, HoverHighlightsTheWholeEntryAndTheFirstPrefixLine)
{
    m_list.AddEntry(CTavString("1."), CTavString("abc"), 0);
    m_list.AddEntry(CTavString("2."), CTavString(kThreeLines), 1);
    m_list.AddEntry(CTavString("3."), CTavString("def"), 2);
    for (int32_t l_nLine : {1, 2, 3}) {
        m_list.OnHover(l_nLine);
        EXPECT_EQ(Colours(), (std::vector<uint16_t>{0, 1, 1, 1, 0})) << "hovering line " << l_nLine;
        EXPECT_EQ(Prefix()->GetLineColor(1), 1);
        // The prefix stands only on the entry's first line; the empty prefix lines below it keep
        // their colour.
        EXPECT_EQ(Prefix()->GetLineColor(2), 0);
    }
    // Moves straight from one entry to another, without a call for leaving the first.
    m_list.OnHover(4);
    EXPECT_EQ(Colours(), (std::vector<uint16_t>{0, 0, 0, 0, 1})) << "the highlight moves on whole";
    EXPECT_EQ(Prefix()->GetLineColor(1), 0);
    m_list.OnHover(-1);
    // The parentheses make five zeros; braces would make a vector of the two values 5 and 0.
    EXPECT_EQ(Colours(), (std::vector<uint16_t>(5, 0))) << "over no line, nothing is highlighted";
    EXPECT_EQ(m_list.GetHighlightFirst(), CGuiKeyedTextList::kNoHighlightFirst);
    EXPECT_EQ(m_list.GetHighlightLast(), CGuiKeyedTextList::kNoHighlightLast);
}

TEST_F(GuiKeyedTextListTest, AdjacentEntriesOfOneKeyHighlightTogetherAndLinesGetTheirOwnColourBack)
{
    // Two separate entries with key 7: the highlight spreads over neighbouring lines of equal key,
    // not over one entry.
    m_list.AddEntry(CTavString("1."), CTavString("abc"), 7);
    m_list.AddEntry(CTavString("2."), CTavString("def"), 7);
    m_list.AddEntry(CTavString("3."), CTavString("ghi"), 8);
    Text()->SetLineColor(2, 2);
    m_list.OnHover(0);
    EXPECT_EQ(Colours(), (std::vector<uint16_t>{1, 1, 2}));
    m_list.OnHover(2);
    EXPECT_EQ(Colours(), (std::vector<uint16_t>{0, 0, 1}));
    m_list.ClearHighlight();
    EXPECT_EQ(Colours(), (std::vector<uint16_t>{0, 0, 2})) << "a line of colour 2 keeps it after the highlight";
}

TEST_F(GuiKeyedTextListTest, BlankAllExceptEmptiesOtherEntriesAndKeepsTheLineCount)
{
    m_list.AddEntry(CTavString("1."), CTavString("abc"), 0);
    m_list.AddEntry(CTavString("2."), CTavString(kThreeLines), 1);
    // A line added to the text directly takes no spacing: the entries' lines stand 0.1 taller, in
    // both columns, and keep it when the text is laid out again.
    ASSERT_GE(Text()->AddLine("plain"), 0);
    ASSERT_GE(Prefix()->AddLine(""), 0);
    const float l_fPlain = Text()->GetLineHeight(4);
    for (int32_t l_nLine = 0; l_nLine < 4; ++l_nLine) {
        EXPECT_NEAR(Text()->GetLineHeight(l_nLine) - l_fPlain, CGuiKeyedTextList::kLineSpacing, 1e-4f) << l_nLine;
        EXPECT_NEAR(Prefix()->GetLineHeight(l_nLine), Text()->GetLineHeight(l_nLine), 1e-4f) << l_nLine;
    }
    // The plain line has no key, so it is removed from both columns before the list works on its
    // entries again.
    Text()->DeleteLine(4);
    Prefix()->DeleteLine(4);
    m_list.BlankAllExcept(1);
    EXPECT_NEAR(Text()->GetLineHeight(2) - l_fPlain, CGuiKeyedTextList::kLineSpacing, 1e-4f);
    ASSERT_EQ(m_list.GetLineCount(), 4);
    EXPECT_STREQ(Text()->GetLineText(0), "");
    EXPECT_EQ(PrefixLine(0), "");
    EXPECT_EQ(PrefixLine(1), "2.");
    EXPECT_NE(std::string(Text()->GetLineText(1)), "");
}

TEST_F(GuiKeyedTextListTest, APressReportsTheKeyOfItsLineAndNothingOffTheLines)
{
    m_list.AddEntry(CTavString("1."), CTavString("abc"), 10);
    m_list.AddEntry(CTavString("2."), CTavString(kThreeLines), 20);
    Frame();
    for (float l_fLine : {0.0f, 1.0f, 3.0f}) {
        PointAtLine(l_fLine);
        m_list.OnLeftButtonDown();
    }
    EXPECT_EQ(m_listener.m_aKeys, (std::vector<int32_t>{10, 20, 20}));
    PointAtLine(5.0f);
    m_list.OnLeftButtonDown();
    EXPECT_EQ(m_listener.m_aKeys.size(), 3u) << "below the last line no key is reported";
    PointAtLine(2.0f);
    EXPECT_EQ(m_list.OnMouseEnter(), 1);
    EXPECT_EQ(m_list.GetHighlightFirst(), 1);
    EXPECT_EQ(m_list.GetHighlightLast(), 3);
    m_list.OnMouseExit();
    EXPECT_EQ(m_list.GetHighlightFirst(), CGuiKeyedTextList::kNoHighlightFirst);
}

TEST_F(GuiKeyedTextListTest, ClearEmptiesBothColumnsAndTheHighlight)
{
    m_list.AddEntry(CTavString("1."), CTavString(kThreeLines), 0);
    // Makes a highlight first, so that Clear has one to drop.
    m_list.OnHover(1);
    m_list.Clear();
    EXPECT_EQ(m_list.GetLineCount(), 0);
    EXPECT_EQ(Prefix()->GetLineCount(), 0);
    EXPECT_TRUE(m_list.m_aKeys.empty());
    EXPECT_EQ(m_list.GetHighlightFirst(), CGuiKeyedTextList::kNoHighlightFirst);
    // Shows that numbering starts afresh: no old key or prefix line stands before the new entry.
    m_list.AddEntry(CTavString("1."), CTavString("abc"), 4);
    EXPECT_EQ(m_list.m_aKeys, (std::vector<int32_t>{4}));
    EXPECT_EQ(PrefixLine(0), "1.");
}

}  // namespace guikeyedtextlist_test
