/*
 * Drives a line edit bound to a localized string, and the larger dialog for such strings, with
 * real key presses, clicks and focus changes. The fixture writes a small talk table, opens it and
 * resets the editing language, so each test starts with English and spell checking off. Tests hand
 * a string to the binder or the dialog, act as a user would, then read the result from LocString,
 * WorkingCopy or the caller's own string. The last test loads a two-word dictionary and switches
 * spell checking on for itself.
 */
#include "qdtoolset/dlglocstring.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <memory>

#include "qdtoolset/qtext.h"
#include "qdtoolset/spellcheck.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"
#include "dialoggrab.h"

namespace {

std::string Text(const CTavLocString& a_sString, int a_nLanguage, uint8_t a_nGender)
{
    CTavString l_sText;
    if (a_sString.GetLanguageString(a_nLanguage, l_sText, a_nGender) == 0) {
        return "<none>";
    }
    return l_sText.CStr();
}

// A talk table whose entry 500 reads "Rusty Key"; the editing language is English (0) unless a
// test sets another.
class LocEdit : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        // The table file has to be on disk before OpenMainTable looks for it through the HD0
        // alias.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(60000, {{500, "Rusty Key"}})));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
        SetTextLanguage(0);
        m_options.EnableSpellCheck = 0;
    }
    void TearDown() override
    {
        // The editing language is set through a free function and not held by the fixture, so a
        // test that chose another one must not pass it on to the next.
        SetTextLanguage(0);
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }
    std::unique_ptr<CTlkTable> m_pTable;
};

TEST_F(LocEdit, TheTalkTableMarkFollowsTheText)
{
    QWidget l_window;
    auto* l_pEdit = new QLineEdit(&l_window);
    auto* l_pOther = new QLineEdit(&l_window);
    l_pOther->move(0, 40);
    // Declared after the window, the binder is destroyed before it, so the edits, which the window
    // owns as children, outlive the binder.
    TQDTLocEdit l_binder(l_pEdit);
    CTavLocString l_sString;
    // The string gets a reference and no text of its own, so what the edit shows can only come
    // from talk table entry 500.
    l_sString.m_nStringRef = 500;
    l_binder.SetLocString(l_sString);
    l_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_window));
    EXPECT_EQ(l_pEdit->text(), "Rusty Key");
    EXPECT_TRUE(l_binder.m_bStrRefMark);
    const QPalette l_standard = QApplication::palette();
    EXPECT_EQ(l_pEdit->palette().color(QPalette::Base), l_standard.color(QPalette::ToolTipBase));
    EXPECT_EQ(l_pEdit->palette().color(QPalette::Text), l_standard.color(QPalette::ToolTipText));
    SaveDialogGrab(l_window, "locedit-marked");

    l_pEdit->setFocus();
    // End puts the caret behind the last letter, so that 's' turns "Rusty Key" into "Rusty Keys".
    QTest::keyClick(l_pEdit, Qt::Key_End);
    QTest::keyClick(l_pEdit, 's');
    EXPECT_FALSE(l_binder.m_bStrRefMark);
    EXPECT_EQ(l_pEdit->palette().color(QPalette::Base), l_standard.color(QPalette::Base));
    EXPECT_EQ(Text(l_binder.LocString(), 0, 0), "Rusty Keys");
    QTest::keyClick(l_pEdit, Qt::Key_Backspace);
    // The text equals entry 500 again, yet the mark stays off while the field has the focus; it is
    // the move to the other edit that brings it back.
    EXPECT_FALSE(l_binder.m_bStrRefMark);
    l_pOther->setFocus();
    QTRY_VERIFY(l_pOther->hasFocus());
    EXPECT_TRUE(l_binder.m_bStrRefMark);
    EXPECT_EQ(l_pEdit->palette().color(QPalette::Base), l_standard.color(QPalette::ToolTipBase));
}

TEST_F(LocEdit, TypingReplacesBothGendersOfTheEditingLanguage)
{
    SetTextLanguage(1);
    QLineEdit l_edit;
    TQDTLocEdit l_binder(&l_edit);
    CTavLocString l_sString;
    l_sString.AddString(1, "Le chat", 0);
    l_sString.AddString(1, "La chatte", 1);
    l_sString.AddString(0, "The cat", 0);
    l_binder.SetLocString(l_sString);
    // With two genders stored for the language, the edit shows the gender 0 text.
    EXPECT_EQ(l_edit.text(), "Le chat");
    l_edit.show();
    l_edit.setFocus();
    QTest::keyClick(&l_edit, '!');
    EXPECT_EQ(Text(l_binder.LocString(), 1, 0), "Le chat!");
    // One key stroke rewrites gender 0 and drops the gender 1 entry, since the edit holds a single
    // text for the language. The English entry is left alone.
    EXPECT_EQ(Text(l_binder.LocString(), 1, 1), "<none>");
    EXPECT_EQ(Text(l_binder.LocString(), 0, 0), "The cat");
}

TEST_F(LocEdit, TheDialogStoresTheMemoBeforeEverySwitch)
{
    CTavLocString l_sString;
    l_sString.AddString(2, "Der Kater", 0);
    l_sString.AddString(2, "Die Katze", 1);
    l_sString.m_nStringRef = 500;
    TdlgNewEditStringExternal l_dialog(nullptr);
    ASSERT_TRUE(l_dialog.Prepare(&l_sString, nullptr, false, 2));
    l_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    EXPECT_EQ(l_dialog.StringMemo->toPlainText(), "Der Kater");
    SaveDialogGrab(l_dialog, "locstring-dialog");
    // This changes only the memo. The click on the other gender must first store "Der Hund" as
    // entry (2, 0) and then load (2, 1); in the opposite order the new text would be lost.
    l_dialog.StringMemo->setPlainText("Der Hund");
    QTest::mouseClick(l_dialog.rbFemale, Qt::LeftButton);
    EXPECT_EQ(l_dialog.StringMemo->toPlainText(), "Die Katze");
    EXPECT_EQ(Text(l_dialog.WorkingCopy(), 2, 0), "Der Hund");
    // Clearing the memo removes the entry.
    l_dialog.StringMemo->clear();
    QTest::mouseClick(l_dialog.rbMale, Qt::LeftButton);
    EXPECT_EQ(Text(l_dialog.WorkingCopy(), 2, 1), "<none>");

    // Language 0 has no genders: the buttons go grey and the text is entry 0.
    l_dialog.cbLanguage->setCurrentIndex(l_dialog.cbLanguage->findData(0));
    EXPECT_FALSE(l_dialog.rbMale->isEnabled());
    EXPECT_FALSE(l_dialog.rbFemale->isEnabled());
    l_dialog.StringMemo->setPlainText("The dog");

    // An emptied reference becomes -1 and reads so.
    l_dialog.eStrRef->setFocus();
    l_dialog.eStrRef->selectAll();
    QTest::keyClick(l_dialog.eStrRef, Qt::Key_Delete);
    EXPECT_EQ(l_dialog.eStrRef->text(), "-1");
    EXPECT_EQ(l_dialog.WorkingCopy().m_nStringRef, -1);
    // The memo text has reached the working copy although neither language nor gender was switched
    // after it was set.
    EXPECT_EQ(Text(l_dialog.WorkingCopy(), 0, 0), "The dog");

    // Only OK writes the caller's string.
    EXPECT_EQ(l_sString.m_nStringRef, 500);
    QTest::mouseClick(l_dialog.OKButton, Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(l_sString.m_nStringRef, -1);
    EXPECT_EQ(Text(l_sString, 0, 0), "The dog");
    EXPECT_EQ(Text(l_sString, 2, 0), "Der Hund");
    EXPECT_EQ(Text(l_sString, 2, 1), "<none>");

    // Given null pointers the call returns Rejected at once. Were it to open a dialog, nothing
    // here would close it.
    EXPECT_EQ(EditLocStringModal(nullptr, 0, nullptr), QDialog::Rejected);
}

TEST_F(LocEdit, LanguagesAreListedByName)
{
    TdlgNewEditStringExternal l_dialog(nullptr);
    ASSERT_EQ(l_dialog.cbLanguage->count(), 10);
    // Each name is compared with the one before it. Because the order is by name, a position in
    // the box is not a language number, which is why the dialog test looks up language 0 with
    // findData.
    for (int i = 1; i < l_dialog.cbLanguage->count(); ++i) {
        EXPECT_LE(l_dialog.cbLanguage->itemText(i - 1), l_dialog.cbLanguage->itemText(i));
    }
}

}  // namespace

namespace {

TEST_F(LocEdit, LeavingAFieldChecksItsSpellingAndF7AsksInteractively)
{
    qdv::test::TempInstall l_folder;
    l_folder.WriteFile("dict/en_US.aff", "SET UTF-8\nTRY ehtca\n");
    // The first line of the word list is its word count. "cat" is a known word and "teh" is not,
    // so exactly one word of the typed text is misspelled.
    l_folder.WriteFile("dict/en_US.dic", "2\nthe\ncat\n");
    ASSERT_TRUE(SpellCheckInitialize(CTavString(l_folder.Path("dict").c_str()), 1, false, 0));
    m_options.EnableSpellCheck = 1;
    m_options.AutoSpellCheckLoc = 1;
    // With both interactive switches at 0, leaving the field only colours the text, and the dialog
    // is left to F7.
    m_options.InteractiveCheckOnEnterLoc = 0;
    m_options.InteractiveCheckOnExitLoc = 0;
    m_options.TextColorSpellingError = 0x0000FF;  // red, stored as 0x00BBGGRR

    QWidget l_window;
    auto* l_pEdit = new QLineEdit(&l_window);
    auto* l_pOther = new QLineEdit(&l_window);
    l_pOther->move(0, 40);
    TQDTLocEdit l_binder(l_pEdit);
    l_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_window));
    l_pEdit->setFocus();
    QTRY_VERIFY(l_pEdit->hasFocus());
    QTest::keyClicks(l_pEdit, "teh cat");
    l_pOther->setFocus();
    QTRY_VERIFY(l_pOther->hasFocus());
    EXPECT_TRUE(l_binder.m_bSpellingMark);
    EXPECT_EQ(l_pEdit->palette().color(QPalette::Text), QColor(255, 0, 0));
    SaveDialogGrab(l_window, "locedit-misspelled");

    // F7 opens the check dialog of the misspelled word; cancelling it leaves the text.
    l_pEdit->setFocus();
    QTRY_VERIFY(l_pEdit->hasFocus());
    bool l_bAsked = false;
    // The timer has to be queued before the key press: F7 runs the dialog modally, so keyClick
    // returns only after the dialog has closed. The timer fires inside that modal loop and cancels
    // it.
    QTimer::singleShot(0, [&] {
        if (auto* l_pDialog = dynamic_cast<TdlgSpellCheck*>(QApplication::activeModalWidget())) {
            l_bAsked = true;
            l_pDialog->reject();
        }
    });
    QTest::keyClick(l_pEdit, Qt::Key_F7);
    EXPECT_TRUE(l_bAsked);
    EXPECT_EQ(l_pEdit->text(), "teh cat");
    SpellCheckShutdown();
}

}  // namespace
