/*
 * Tests the editor's text layer: clean-up and searching of raw strings, decoding by language, and
 * texts taken from the talk table by number. The table tests share a fixture whose entries mostly
 * spell their own number, so a wrong index shows directly in a failed comparison. The decoding
 * test changes a charset that later conversions read.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "platform/localize.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/warning.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

TEST(ForgeTlkText, PlainTextSpellsOutTypographicCharacters)
{
    EXPECT_STREQ(ToPlainText(CTavString("\x92\x85\x80\r\n")).CStr(), "'...\n");
    // The dashes 96 and 97 make three hyphens together, A0 and 7F leave nothing, and E9 passes
    // unchanged.
    EXPECT_STREQ(ToPlainText(CTavString("\x91q\x93w\x94\x96\x97\x99\xA9\xAE\xA0\x7F\xE9")).CStr(),
                 "'q\"w\"---TM(c)(R)\xE9");
    EXPECT_STREQ(StripCarriageReturns(CTavString("a\r\nb\r")).CStr(), "a\nb");
}

TEST(ForgeTlkText, FindTextPositionFindsWholeWordsByFixedRules)
{
    struct Case {
        const char* pText;
        const char* pPattern;
        bool bCase;
        bool bWord;
        int nPosition;
    };
    // Positions count from 1 and 0 means not found. In "domain main" the match at 3 sits inside a
    // word, so 8 is returned. An underscore belongs to the word, which leaves "Main" at 14 once
    // case is ignored.
    const Case l_cases[] = {
        {"main()", "main", true, true, 1},
        {"domain main", "main", true, true, 8},
        {"mains", "main", true, true, 0},
        {"mains", "main", true, false, 1},
        {"x_main main_ Main", "main", true, true, 0},
        {"x_main main_ Main", "main", false, true, 14},
        {"\xC9T\xC9", "\xE9t\xE9", false, false, 1},
        {"\xC9T\xC9", "\xE9t\xE9", true, false, 0},
        {"abc", "", false, false, 0},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(FindTextPosition(l_case.pText, l_case.pPattern, l_case.bCase, l_case.bWord), l_case.nPosition)
            << l_case.pText << " / " << l_case.pPattern;
    }
}

TEST(ForgeTlkText, Language130DecodesAs129Does)
{
    // Four bytes that form two double-byte characters, hence the size of 2 below.
    const CTavString l_sBig5("\xA4\xA4\xA4\xE5");
    SetFontCharsetForLanguage(129);
    const QString l_s129 = TavToQString(l_sBig5);
    SetFontCharsetForLanguage(130);
    EXPECT_EQ(qdv::forms::GetFontCharset(), 136);
    EXPECT_EQ(TavToQString(l_sBig5), l_s129);
    EXPECT_EQ(l_s129.size(), 2);
    // The charset outlives the call, so leaving language 0 set also keeps the double-byte decoding
    // out of later tests.
    SetFontCharsetForLanguage(0);
    EXPECT_EQ(TavToQString(CTavString("\xE9")), QString::fromUtf8("\xC3\xA9"));
}

// A talk table in which entry n reads "#n", open as the program's table.
class TalkTableTest : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::ToolsetFixture::SetUp();
        qdv::test::EnsureToolsetApplication();
        ASSERT_TRUE(m_install.WriteFile(
            "dialog.tlk", qdv::test::BuildNumberedTalkTable(
                              70000, {{100, "%d items"}, {101, "%s and %d"}, {102, "%n%s"}, {103, "100%%"}})));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    }
    void TearDown() override
    {
        // Released before the base fixture takes down the set-up the table was opened on.
        m_pTable.reset();
        qdv::test::ToolsetFixture::TearDown();
    }

    std::unique_ptr<CTlkTable> m_pTable;
};
// Both classes are empty: they give the tests suite names of their own on the same fixture.
class ForgeTlkFormat : public TalkTableTest {};
class ForgeLocalizeControls : public TalkTableTest {};

TEST_F(ForgeTlkFormat, FormatsTalkTableTextsSafely)
{
    EXPECT_STREQ(FormatTlkString(100, 3).CStr(), "3 items");
    EXPECT_STREQ(FormatTlkString(101, CTavString("a"), 2).CStr(), "a and 2");
    // A number passes over a text placeholder: "%s" stays as it is and 2 goes to "%d".
    EXPECT_STREQ(FormatTlkString(101, 2).CStr(), "%s and 2");
    // "%n" stays plain text. The C printf family would instead write a count through a pointer
    // argument.
    EXPECT_STREQ(FormatTlkString(102, "t").CStr(), "%nt");
    EXPECT_STREQ(FormatTlkString(103).CStr(), "100%");
    EXPECT_STREQ(FormatTlkString(-1, 5).CStr(), "");
    // Always the masculine text, whatever gender a caller left set.
    m_pTable->m_nGender = 1;
    EXPECT_STREQ(GetTlkString(7).CStr(), "#7");
}

TEST_F(ForgeLocalizeControls, WarningDialogTakesItsCaptionTable)
{
    TdlgWarning l_dialog(nullptr);
    EXPECT_EQ(l_dialog.bOk->text().toStdString(), "#5197");
    EXPECT_EQ(l_dialog.bOk->toolTip().toStdString(), "#7205");
    EXPECT_EQ(l_dialog.bOk->statusTip().toStdString(), "#7206");
    EXPECT_EQ(l_dialog.bYes->text().toStdString(), "#7824");
    EXPECT_EQ(l_dialog.bNo->text().toStdString(), "#7825");
    EXPECT_EQ(l_dialog.xbNoDisplay->text().toStdString(), "#67274");
    // Its own caption is the caller's: the window carries no Tag, and the message label -1.
    EXPECT_EQ(l_dialog.windowTitle().toStdString(), "dlgWarning");
    // An index of -1 gives an empty text, as it does for FormatTlkString.
    EXPECT_TRUE(l_dialog.lWarning->text().isEmpty());
}

}  // namespace
