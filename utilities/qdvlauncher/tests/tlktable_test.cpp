// The launcher's talk-table reader and the captions walk with the launcher's and the
// configuration program's rules.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>

#include "platform/localize.h"
#include "qdvlauncher/captions.h"
#include "qdvlauncher/debug.h"
#include "qdvlauncher/tlktable.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace tlktable_test {

// Writes the value low byte first, the order the reader expects: 1000 (0x3E8) becomes E8 03 00 00.
// It overwrites in place and never grows the string, so a_nAt + 4 must not exceed its size.
void PutU32(std::string& r_bytes, size_t a_nAt, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        r_bytes[a_nAt + static_cast<size_t>(i)] = static_cast<char>(a_nValue >> (8 * i));
    }
}

class LauncherTlk : public testing::Test {
protected:
    // Each call overwrites the same dialog.tlk and reopens the same m_table, so a reference from
    // an earlier call shows the newest file. The result of the table's own Open is not checked
    // here, because some tests pass bytes it must refuse.
    launcher::CTlkTable& Open(const std::string& a_sBytes)
    {
        EXPECT_TRUE(m_install.WriteFile("dialog.tlk", a_sBytes));
        m_table.Open(m_install.Path("dialog.tlk"));
        return m_table;
    }
    TempInstall m_install;
    launcher::CTlkTable m_table;
};

TEST_F(LauncherTlk, ReadsTextsOfBothEntrySizesAndNothingOutsideTheTable)
{
    // The two versions differ in entry size, 40 bytes against 36, so a wrong stride shows up only
    // after entry 0: entry 2 sits at 20 + 2 * 40 = 100 in one and at 20 + 2 * 36 = 92 in the
    // other.
    for (const char* l_pVersion : {"V3.0", "V2.0"}) {
        SCOPED_TRACE(l_pVersion);
        TlkWriter l_writer(0, l_pVersion);
        l_writer.AddText("zero");
        l_writer.AddText("");
        l_writer.AddText("two");
        launcher::CTlkTable& l_table = Open(l_writer.Build());
        ASSERT_TRUE(l_table.IsLoaded());
        EXPECT_EQ(l_table.GetLanguage(), 0);
        EXPECT_EQ(l_table.GetString(0), "zero");
        EXPECT_EQ(l_table.GetString(1), "");
        EXPECT_EQ(l_table.GetString(2), "two");
        // A reference equal to the string count, and one below zero, give nothing.
        EXPECT_EQ(l_table.GetString(3), "");
        EXPECT_EQ(l_table.GetString(-1), "");
    }
}

TEST_F(LauncherTlk, ATextReachingPastTheEndOfTheFileIsNotRead)
{
    TlkWriter l_writer;
    l_writer.AddText("abc");
    std::string l_sBytes = l_writer.Build();
    const size_t l_nEntry = l_writer.EntryOffset(0);
    struct Case {
        const char* name;
        uint32_t offset;
        uint32_t length;
        const char* expected;
    };
    // Only the first case fits, since the text's three bytes end the file. The last two are chosen
    // for 32-bit wrap: a base of 60 plus 1 plus 0xFFFFFFFF would come back to 60, and 60 plus
    // 0xFFFFFFF0 would come to 44, both seemingly inside the file.
    const Case l_aCases[] = {
        {"whole", 0, 3, "abc"},
        {"one byte too long", 0, 4, ""},
        {"start inside, length wraps", 1, 0xFFFFFFFF, ""},
        {"start past the end", 0xFFFFFFF0, 1, ""},
    };
    for (const Case& l_case : l_aCases) {
        // Offset and length are both rewritten every round, because the bytes are shared by all
        // cases and would otherwise carry over the previous values.
        PutU32(l_sBytes, l_nEntry + 28, l_case.offset);
        PutU32(l_sBytes, l_nEntry + 32, l_case.length);
        EXPECT_EQ(Open(l_sBytes).GetString(0), l_case.expected) << l_case.name;
    }
    // More strings claimed than the file has entries for.
    PutU32(l_sBytes, 12, 1000);
    // Reference 999 passes the check against the claimed count, so it is the entry's own position,
    // at least 20 + 999 * 36 = 35984, that has to be refused.
    EXPECT_EQ(Open(l_sBytes).GetString(999), "");
}

TEST_F(LauncherTlk, AFileWithoutTheSignatureLeavesCaptionsEmptyAndTheWesternCodePage)
{
    // Language 5 is written to the header so that the -1 expected below proves that nothing was
    // taken from a refused file.
    TlkWriter l_writer(5, "V3.0", "TLX ");
    l_writer.AddText("caption");
    launcher::CTlkTable& l_table = Open(l_writer.Build());
    EXPECT_FALSE(l_table.IsLoaded());
    EXPECT_EQ(l_table.GetLanguage(), -1);
    EXPECT_EQ(l_table.GetString(0), "");
    forms::SetFontCharsetForLanguage(l_table.GetLanguage());
    EXPECT_EQ(forms::GetFontCharset(), 0);
    EXPECT_EQ(launcher::GetTlkString(&l_table, 0), "");
}

TEST_F(LauncherTlk, TextsAreReadInTheCodePageOfTheTablesLanguage)
{
    struct Case {
        int32_t language;
        std::string bytes;
        QString text;
    };
    // Byte E8 appears under languages 5 and 0 with different results, so a fixed code page could
    // not pass both. The Hangul case needs two bytes to make one character.
    const Case l_aCases[] = {
        {5, "\xe8", QString::fromUtf8("\xc4\x8d")},          // c with caron
        {128, "\xb0\xa1", QString::fromUtf8("\xea\xb0\x80")},  // the first Hangul syllable
        {0, "\xe8", QString::fromUtf8("\xc3\xa8")},          // e with grave
    };
    for (const Case& l_case : l_aCases) {
        TlkWriter l_writer(static_cast<uint32_t>(l_case.language));
        l_writer.AddText(l_case.bytes);
        launcher::CTlkTable& l_table = Open(l_writer.Build());
        // The charset is program-wide state and not part of the table, so it has to follow each
        // newly opened table before its text is fetched.
        forms::SetFontCharsetForLanguage(l_table.GetLanguage());
        EXPECT_EQ(launcher::GetTlkString(&l_table, 0), l_case.text) << l_case.language;
    }
    // Puts the shared charset back to that of language 0, so that the last case does not leak into
    // later tests.
    forms::SetFontCharsetForLanguage(0);
}

// The captions walk over a small window: a table of rows 0-3.
class LauncherCaptions : public testing::Test {
protected:
    // The application object comes first because Qt allows no widget without one. The position of
    // each text in the list is its string reference: kRows relies on 0 to 4, the format test on 5
    // and 6.
    void SetUp() override
    {
        EnsureQtApplication();
        TlkWriter l_writer;
        for (const char* l_pText : {"Caption", "Row one", "Short", "Long", "Tag two", "Hello %s", "%s and %s %n %d"}) {
            l_writer.AddText(l_pText);
        }
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", l_writer.Build()));
        ASSERT_TRUE(m_table.Open(m_install.Path("dialog.tlk")));
    }
    TempInstall m_install;
    launcher::CTlkTable m_table;
};

// The Tag is the index of the row. Its numbers are string references for caption, tool tip and
// status tip, with -1 for none: Tag 1 gives "Row one", "Short" and "Long", and Tag 2 gives string
// 4, "Tag two".
constexpr forms::LocalizeRow kRows[] = {{0, -1, -1}, {1, 2, 3}, {4, -1, -1}};

TEST_F(LauncherCaptions, EachProgramKeepsItsOwnTagZeroAndGroupBoxRules)
{
    struct Case {
        const char* name;
        launcher::CaptionProgram program;
        const char* zero;      // the caption of a Tag-0 label
        int zeroTagAfter;
        const char* group;     // the title of a Tag-0 group box
    };
    // With the launcher, Tag 0 takes row 0 and a group box title gains a space on both sides. With
    // the configuration program, Tag 0 turns into 1, so the caption comes from row 1 and the title
    // is not padded.
    const Case l_aCases[] = {
        {"launcher", launcher::CaptionProgram::kLauncher, "Caption", 0, " Caption "},
        {"configuration program", launcher::CaptionProgram::kConfiguration, "Row one", 1, "Row one"},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.name);
        // The walk changes captions and Tags, so each program gets a new window, which also owns
        // and deletes the controls. Tag -1 keeps a control out of the walk.
        QWidget l_window;
        forms::SetTag(&l_window, -1);
        QLabel* l_pUntouched = new QLabel("as designed", &l_window);
        forms::SetTag(l_pUntouched, -1);
        QLabel* l_pZero = new QLabel("x", &l_window);
        forms::SetTag(l_pZero, 0);
        QGroupBox* l_pGroup = new QGroupBox("x", &l_window);
        forms::SetTag(l_pGroup, 0);
        QPushButton* l_pHinted = new QPushButton("x", &l_window);
        forms::SetTag(l_pHinted, 1);
        QLabel* l_pBeyond = new QLabel("beyond", &l_window);
        l_pBeyond->setObjectName("lBeyond");
        forms::SetTag(l_pBeyond, 7);
        QMenuBar* l_pBar = new QMenuBar(&l_window);
        QMenu* l_pMenu = l_pBar->addMenu("x");
        // A menu carries its Tag on its menu action, not on the QMenu itself.
        forms::SetTag(l_pMenu->menuAction(), 2);
        QAction* l_pSeparator = l_pMenu->addAction("-");
        // This Tag has a valid row, so the "-" surviving below shows that the text alone exempts a
        // separator.
        forms::SetTag(l_pSeparator, 2);
        QAction* l_pAction = new QAction("x", &l_window);
        forms::SetTag(l_pAction, 0);

        launcher::CDebug l_debug(m_install.Path("qdv"));
        l_debug.m_bEnabled = false;
        // The 3 is the number of rows in kRows and must change with it; Tag 7 is beyond it.
        forms::LocalizeControls(&l_window, launcher::CaptionTable(kRows, 3, l_case.program, &m_table, &l_debug));
        EXPECT_EQ(l_pUntouched->text(), "as designed");
        EXPECT_EQ(l_pZero->text(), l_case.zero);
        EXPECT_EQ(forms::GetTag(l_pZero), l_case.zeroTagAfter);
        EXPECT_EQ(l_pGroup->title(), l_case.group);
        EXPECT_EQ(l_pHinted->text(), "Row one");
        EXPECT_EQ(l_pHinted->toolTip(), "Short");
        EXPECT_EQ(l_pHinted->statusTip(), "Long");
        EXPECT_EQ(l_pMenu->title(), "Tag two");
        EXPECT_EQ(l_pSeparator->text(), "-");
        EXPECT_EQ(l_pAction->text(), l_case.zero);
        // A Tag beyond the table leaves the control as it was, with a log line.
        EXPECT_EQ(l_pBeyond->text(), "beyond");
        // The line is kept even though m_bEnabled is false. Exactly one is expected, so no other
        // control may log, and the assertion stops the test before element 0 of an empty list is
        // read.
        ASSERT_EQ(l_debug.GetLines().size(), 1u);
        EXPECT_NE(l_debug.GetLines()[0].find("lBeyond has Tag 7"), std::string::npos) << l_debug.GetLines()[0];
    }
}

TEST_F(LauncherCaptions, FormatFillsOnlyWhatItsArgumentsCover)
{
    // Without arguments the placeholders stay as written. One argument fills only the first %s,
    // leaving the second as well as %n and %d. A negative reference or a null table gives an empty
    // text.
    EXPECT_EQ(launcher::FormatTlkString(&m_table, 5), "Hello %s");
    EXPECT_EQ(launcher::FormatTlkString(&m_table, 5, {std::string("qdforge")}), "Hello qdforge");
    EXPECT_EQ(launcher::FormatTlkString(&m_table, 6, {std::string("one")}), "one and %s %n %d");
    EXPECT_EQ(launcher::FormatTlkString(&m_table, -1, {std::string("one")}), "");
    EXPECT_EQ(launcher::FormatTlkString(nullptr, 5), "");
}

}  // namespace tlktable_test
}  // namespace qdv::test
