// Edit boxes: the key table with its caret moves, the number box's refusals and limit, the
// save-name whitelist, focus with the keyboard's text mode, tab order, read-only boxes, pastes
// and double-byte characters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientprogram.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/panelinputmethod.h"
#include "guitoolkitfixture.h"
#include "lumarin/engineswitches.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"

namespace guieditbox_test {

using guitoolkit_test::GuiToolkitTest;

// Hears a box's callbacks and what the box held at each.
struct BoxListener {
    void OnEnter() { m_aEnterTexts.push_back(Text()); }
    void OnEscape() { ++m_nEscapes; }
    void OnClick() { ++m_nClicks; }
    std::string Text() const
    {
        const CTavString l_sText = m_pBox->GetText();
        return l_sText.CStr() != nullptr ? l_sText.CStr() : "";
    }
    void Listen(CGuiEditBox& r_box)
    {
        m_pBox = &r_box;
        r_box.m_enter.Set(this, &BoxListener::OnEnter);
        r_box.m_escape.Set(this, &BoxListener::OnEscape);
        r_box.m_click.Set(this, &BoxListener::OnClick);
    }

    CGuiEditBox* m_pBox = nullptr;
    std::vector<std::string> m_aEnterTexts;
    int32_t m_nEscapes = 0;
    int32_t m_nClicks = 0;
};

class GuiEditBoxTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        GetClientProgram().m_pInput = std::make_unique<CTavInput>();
    }
    void TearDown() override
    {
        GetClientProgram().m_pInput.reset();
        ResetDoubleByteText();
        g_pTlkTable = nullptr;
        GuiToolkitTest::TearDown();
    }
    static std::string TextOf(const CGuiEditBox& a_box)
    {
        const CTavString l_sText = a_box.GetText();
        return l_sText.CStr() != nullptr ? l_sText.CStr() : "";
    }
    static CTavInput& Input() { return *GetClientProgram().m_pInput; }
    // Double-byte text is on only beside a talk table.
    void EnableDoubleByteText()
    {
        g_pTlkTable = &m_talkTable;
        SetDoubleByteText();
    }

    CTlkTable m_talkTable;
};

struct KeyCase {
    const char* m_pName;
    const char* m_pText;
    int32_t m_nLine;
    int32_t m_nColumn;
    int32_t m_nKey;
    const char* m_pAfter;
    int32_t m_nLineAfter;
    int32_t m_nColumnAfter;
};

void PrintTo(const KeyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiEditBoxKeys : public GuiEditBoxTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GuiEditBoxKeys, EditTheTextAndMoveTheCaret)
{
    CGuiEditBox l_box(-1);
    l_box.m_text.SetText(GetParam().m_pText);
    l_box.SetCaret(GetParam().m_nLine, GetParam().m_nColumn);
    EXPECT_EQ(l_box.OnChar(GetParam().m_nKey), 1);
    EXPECT_EQ(TextOf(l_box), GetParam().m_pAfter);
    StringGob* l_pText = l_box.m_text.GetString();
    EXPECT_EQ(l_pText->GetCursorLine(), GetParam().m_nLineAfter);
    if (GetParam().m_nColumnAfter >= 0) {
        EXPECT_EQ(l_pText->GetCursorColumn(), GetParam().m_nColumnAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GuiEditBoxKeys,
    ::testing::Values(KeyCase{"BackspaceAtTheStart", "ab\ncd", 0, 0, 8, "ab\ncd", 0, 0},
                      KeyCase{"BackspaceInALine", "abc", 0, 2, 8, "ac", 0, 1},
                      KeyCase{"BackspaceAtALineStartJoins", "ab\ncd\nef", 2, 0, 8, "ab\ncdef", 1, 2},
                      KeyCase{"DeleteAtALineEndJoins", "ab\ncd", 0, 2, 302, "abcd", 0, 2},
                      KeyCase{"EndStopsBeforeTheBreak", "ab\ncd", 0, 0, 291, "ab\ncd", 0, 2},
                      KeyCase{"EndOfTheLastLine", "ab\ncd", 1, 0, 291, "ab\ncd", 1, 2},
                      KeyCase{"Home", "abc", 0, 2, 292, "abc", 0, 0},
                      KeyCase{"LeftWrapsToThePreviousLine", "ab\ncd", 1, 0, 293, "ab\ncd", 0, 2},
                      KeyCase{"RightWrapsToTheNextLine", "ab\ncd", 0, 2, 295, "ab\ncd", 1, 0},
                      KeyCase{"Down", "ab\ncd", 0, 1, 296, "ab\ncd", 1, -1},
                      KeyCase{"UpAtTheTop", "ab\ncd", 0, 1, 294, "ab\ncd", 0, 1},
                      KeyCase{"ACharacter", "ac", 0, 1, 'b', "abc", 0, 2},
                      KeyCase{"ZeroInsertsNothing", "ab", 0, 1, 0x4100, "ab", 0, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(GuiEditBoxTest, EnterInsertsTheBreakBeforeTheCallbackAndEscapeCallsBack)
{
    CGuiEditBox l_box(-1);
    BoxListener l_listener;
    l_listener.Listen(l_box);
    l_box.m_text.SetText("ab");
    l_box.SetCaret(0, 2);
    EXPECT_EQ(l_box.OnChar(13), 1);
    ASSERT_EQ(l_listener.m_aEnterTexts.size(), 1u);
    EXPECT_EQ(l_listener.m_aEnterTexts[0], "ab\n");
    EXPECT_EQ(l_box.OnChar(27), 1);
    EXPECT_EQ(l_listener.m_nEscapes, 1);
}

TEST_F(GuiEditBoxTest, ABoxWithoutFullEditingLeavesKeysAbove255ToOthers)
{
    CGuiEditBox l_box(1);
    l_box.m_bFullEditing = 0;
    l_box.m_text.SetText("ab");
    EXPECT_EQ(l_box.OnChar(292), 0);
    EXPECT_EQ(l_box.OnChar('c'), 1);
}

struct NumberCase {
    const char* m_pName;
    const char* m_pText;
    int32_t m_nKey;
    int m_nAnswer;
    const char* m_pAfter;
};

void PrintTo(const NumberCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiNumberEditBoxKeys : public GuiEditBoxTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(GuiNumberEditBoxKeys, TakeCodesBelow58WithinTheMaximumLength)
{
    CGuiNumberEditBox l_box(1);
    BoxListener l_listener;
    l_listener.Listen(l_box);
    l_box.m_nMaxLength = 3;
    l_box.m_text.SetText(GetParam().m_pText);
    l_box.SetCaret(0, static_cast<int32_t>(std::string(GetParam().m_pText).size()));
    EXPECT_EQ(l_box.OnChar(GetParam().m_nKey), GetParam().m_nAnswer);
    EXPECT_EQ(TextOf(l_box), GetParam().m_pAfter);
    EXPECT_EQ(l_listener.m_aEnterTexts.size(), GetParam().m_nKey == 13 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, GuiNumberEditBoxKeys,
                         ::testing::Values(NumberCase{"ADigit", "12", '3', 1, "123"},
                                           NumberCase{"PastTheMaximum", "123", '4', 1, "123"},
                                           NumberCase{"ALetter", "12", 'a', 0, "12"},
                                           NumberCase{"AColon", "12", ':', 0, "12"},
                                           NumberCase{"ASpecialKey", "12", 292, 0, "12"},
                                           NumberCase{"Backspace", "123", 8, 1, "12"},
                                           NumberCase{"EnterInsertsNothing", "12", 13, 1, "12"}),
                         [](const ::testing::TestParamInfo<NumberCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

struct SaveNameCase {
    const char* m_pName;
    int32_t m_nLength;
    int32_t m_nKey;
    int32_t m_nLengthAfter;
};

void PrintTo(const SaveNameCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiSaveNameKeys : public GuiEditBoxTest, public ::testing::WithParamInterface<SaveNameCase> {};

TEST_P(GuiSaveNameKeys, TakeOnlyPlainNameCharactersUpTo26)
{
    CGuiSaveNameEditBox l_box(1);
    const std::string l_sName(static_cast<size_t>(GetParam().m_nLength), 'x');
    l_box.m_text.SetText(l_sName.c_str());
    l_box.SetCaret(0, GetParam().m_nLength);
    EXPECT_EQ(l_box.OnChar(GetParam().m_nKey), 1) << "a refused code is eaten";
    EXPECT_EQ(static_cast<int32_t>(TextOf(l_box).size()), GetParam().m_nLengthAfter);
}

INSTANTIATE_TEST_SUITE_P(Keys, GuiSaveNameKeys,
                         ::testing::Values(SaveNameCase{"ALetter", 3, 'a', 4}, SaveNameCase{"ABracket", 3, '[', 4},
                                           SaveNameCase{"ASlash", 3, '/', 3}, SaveNameCase{"ADot", 3, '.', 3},
                                           SaveNameCase{"ABackslash", 3, '\\', 3}, SaveNameCase{"AColon", 3, ':', 3},
                                           SaveNameCase{"APaste", 3, 22, 3}, SaveNameCase{"TheTwentySixth", 25, 'a', 26},
                                           SaveNameCase{"TheTwentySeventh", 26, 'a', 26},
                                           SaveNameCase{"BackspaceAtTheLimit", 26, 8, 25},
                                           SaveNameCase{"EndIsRefused", 3, 291, 3}),
                         [](const ::testing::TestParamInfo<SaveNameCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiEditBoxTest, ASaveNameTakesNoDoubleByteCharacterWhoseTrailByteIsASeparator)
{
    EnableDoubleByteText();
    CGuiSaveNameEditBox l_box(1);
    EXPECT_EQ(l_box.OnChar(0x2F81), 1);
    EXPECT_EQ(l_box.OnChar(0x5C81), 1) << "the file layer reads a backslash as a separator";
    EXPECT_EQ(TextOf(l_box), "");
    EXPECT_EQ(l_box.OnChar(0x4081), 1);
    EXPECT_EQ(TextOf(l_box), "\x81\x40");
}

TEST_F(GuiEditBoxTest, TakingTheFocusSwitchesToTextModeAndLosingItSwitchesBack)
{
    CGuiEditBox l_box(1);
    l_box.m_text.SetText("abc");
    l_box.TakeFocus();
    EXPECT_EQ(m_pGui->m_pFocus, &l_box);
    EXPECT_EQ(Input().IsKeyboardFromMessages(), 1);
    EXPECT_EQ(l_box.m_text.GetString()->GetCursorColumn(), 3) << "the caret goes to the end";
    l_box.ReleaseFocus();
    EXPECT_EQ(m_pGui->m_pFocus, nullptr);
    EXPECT_EQ(Input().IsKeyboardFromMessages(), 0);
}

TEST_F(GuiEditBoxTest, ABoxThatFoundTextModeOnLeavesItOn)
{
    CGuiEditBox l_box(1);
    Input().ReleaseKeyboard();
    l_box.TakeFocus();
    l_box.ReleaseFocus();
    EXPECT_EQ(Input().IsKeyboardFromMessages(), 1);
}

TEST_F(GuiEditBoxTest, AReadOnlyBoxThatIsClickedTakesNoFocusButCallsBack)
{
    CGuiEditBox l_box(1);
    BoxListener l_listener;
    l_listener.Listen(l_box);
    l_box.SetReadOnly(true);
    l_box.OnLeftButtonDown();
    EXPECT_EQ(l_listener.m_nClicks, 1);
    EXPECT_NE(m_pGui->m_pFocus, &l_box);
    EXPECT_EQ(Input().IsKeyboardFromMessages(), 0);
    l_box.TakeFocus();
    EXPECT_NE(m_pGui->m_pFocus, &l_box);
}

TEST_F(GuiEditBoxTest, AClickOnTheInputMethodPanelOrTheBoxKeepsTheFocusAndAnyOtherReleasesIt)
{
    CGuiEditBox l_box(1);
    CPanelInputMethod* l_pPanel = GetInputMethodPanel(true);
    ASSERT_EQ(l_pPanel->m_charsetToggle.m_pParent, l_pPanel);
    CGuiObject l_other;
    l_box.TakeFocus();
    l_box.OnFocusClick(&l_pPanel->m_charsetToggle);
    l_box.OnFocusClick(&l_box);
    EXPECT_EQ(m_pGui->m_pFocus, &l_box);
    l_box.OnFocusClick(&l_other);
    EXPECT_EQ(m_pGui->m_pFocus, nullptr);
    EXPECT_EQ(Input().IsKeyboardFromMessages(), 0);
}

TEST_F(GuiEditBoxTest, TabMovesTheFocusAlongTheTabOrderAndADeletedBoxLeavesIt)
{
    CGuiEditBox l_first(1);
    auto l_pSecond = std::make_unique<CGuiEditBox>(1);
    l_first.SetTabNext(l_pSecond.get());
    l_first.TakeFocus();
    l_first.OnChar(9);
    EXPECT_EQ(m_pGui->m_pFocus, l_pSecond.get());
    l_pSecond->OnChar(9);
    EXPECT_EQ(m_pGui->m_pFocus, l_pSecond.get()) << "no next box: nothing happens";
    Input().GetKeyState()[2] = 1;
    l_pSecond->OnChar(9);
    EXPECT_EQ(m_pGui->m_pFocus, &l_first) << "Shift+Tab goes back";
    l_pSecond->TakeFocus();
    l_pSecond.reset();
    EXPECT_EQ(m_pGui->m_pFocus, nullptr);
    EXPECT_EQ(l_first.GetTabNext(), nullptr);
    EXPECT_EQ(Input().IsKeyboardFromMessages(), 0) << "the dying box gave text mode back";
}

TEST_F(GuiEditBoxTest, APasteInsertsTheClipboardWithinTheLineLimit)
{
    CGuiEditBox l_box(2);
    l_box.m_text.SetText("ab");
    l_box.SetCaret(0, 1);
    m_env.Clipboard().m_sText = "xy";
    EXPECT_EQ(l_box.OnChar(22), 1);
    EXPECT_EQ(TextOf(l_box), "axyb");
    m_env.Clipboard().m_sText = "1\n2\n3\n4\n5";
    l_box.OnChar(22);
    EXPECT_LE(l_box.m_text.GetString()->GetLineCount(), 2);
    m_env.Clipboard().m_bAvailable = false;
    const std::string l_sBefore = TextOf(l_box);
    l_box.OnChar(22);
    EXPECT_EQ(TextOf(l_box), l_sBefore);
}

TEST_F(GuiEditBoxTest, ALeadByteWithoutItsTrailByteIsOneCharacter)
{
    EnableDoubleByteText();
    CGuiEditBox l_box(1);
    EXPECT_EQ(l_box.OnChar(0x4082), 1);
    EXPECT_EQ(TextOf(l_box), "\x82\x40") << "lead byte first, then the trail byte";
    EXPECT_EQ(l_box.OnChar(0x81), 1);
    EXPECT_EQ(TextOf(l_box), "\x82\x40\x81");
    l_box.OnChar(8);
    EXPECT_EQ(TextOf(l_box), "\x82\x40") << "the cut-off lead byte goes alone";
}

}  // namespace guieditbox_test
