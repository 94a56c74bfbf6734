// The offer dialog of an optional content package, driven through its buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "qdpatcher/optionalcontent.h"
#include "testsupport/scriptedprompter.h"

namespace optionalcontent_test {

using namespace qdv::patcher;

// Shows the offer dialog as a real window, clicks its controls and checks what a caller can read
// afterwards: the dialog's result, its NeverNotify value and the web pages it asked for. The
// fixture puts RecordWebPage in place of the opener for web pages, so an address lands in this
// list and no browser starts. The list is shared by the tests, which is why the constructor
// empties it. A test builds a dialog from Texts, calls Open and then clicks, since clicks need an
// exposed window.
std::vector<std::string> g_webPages;
bool RecordWebPage(const std::string& a_sAddress)
{
    // Keeps the address for comparison and, by returning true below, reports the page as opened.
    g_webPages.push_back(a_sAddress);
    return true;
}

class OptionalContentDialog : public ::testing::Test {
protected:
    OptionalContentDialog()
    {
        // Qt allows no widget before the application object exists, so this comes before a test
        // body can build its dialog.
        qdv::test::EnsureQtApplication();
        g_webPages.clear();
        SetExternalOpenersForTests(nullptr, &RecordWebPage);
    }
    // Takes the recorder out again, so that it does not stay installed after the test.
    ~OptionalContentDialog() override { SetExternalOpenersForTests(nullptr, nullptr); }

    // The texts are filled in by position and so must follow the member order of OfferTexts. Just
    // the web address differs between tests.
    static OfferTexts Texts(const char* a_pAddress)
    {
        return {QStringLiteral("QDPatcher"),   QStringLiteral("The new package \"Keep\" is now available."),
                QStringLiteral("Never notify"), QStringLiteral("Get It Now"),
                QStringLiteral("Go To Web Page"), QString::fromLatin1(a_pAddress),
                QStringLiteral("No Thanks"),    QStringLiteral("File Size: 1 MB"),
                QStringLiteral("Time: 2 min")};
    }
    // A click on the box's indicator (its label ends well before the box's right edge).
    static void Tick(COptionalContentDlg& a_dialog)
    {
        QCheckBox* l_pBox = a_dialog.NeverNotifyBox();
        QTest::mouseClick(l_pBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, l_pBox->height() / 2));
    }
    // Shows the dialog and waits until it can take clicks.
    static void Open(COptionalContentDlg& a_dialog)
    {
        a_dialog.show();
        // ASSERT_TRUE needs a function returning void, and a failure returns from Open alone, not
        // from the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&a_dialog));
    }
};

TEST_F(OptionalContentDialog, ShowsItsNineTexts)
{
    COptionalContentDlg l_dialog(nullptr, Texts("https://store.example/keep"));
    Open(l_dialog);
    EXPECT_EQ(l_dialog.windowTitle(), QStringLiteral("QDPatcher"));
    EXPECT_EQ(l_dialog.MessageBox()->toPlainText(), QStringLiteral("The new package \"Keep\" is now available."));
    EXPECT_TRUE(l_dialog.MessageBox()->isReadOnly());
    EXPECT_EQ(l_dialog.NeverNotifyBox()->text(), QStringLiteral("Never notify"));
    EXPECT_EQ(l_dialog.OkButton()->text(), QStringLiteral("Get It Now"));
    EXPECT_EQ(l_dialog.WebButton()->text(), QStringLiteral("Go To Web Page"));
    EXPECT_EQ(l_dialog.CancelButton()->text(), QStringLiteral("No Thanks"));
    EXPECT_EQ(l_dialog.SizeLabel()->text(), QStringLiteral("File Size: 1 MB"));
    EXPECT_EQ(l_dialog.TimeLabel()->text(), QStringLiteral("Time: 2 min"));
    // A box that was not touched reads as 0.
    EXPECT_EQ(l_dialog.NeverNotify(), 0);
    // Enter takes the default button.
    QTest::keyClick(&l_dialog, Qt::Key_Return);
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
}

TEST_F(OptionalContentDialog, TickThenNoThanksAndTickTwice)
{
    COptionalContentDlg l_dialog(nullptr, Texts("https://store.example/keep"));
    Open(l_dialog);
    Tick(l_dialog);
    QTest::mouseClick(l_dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Rejected);
    // The tick counts even when the offer is declined, and it can still be read after the dialog
    // has closed.
    EXPECT_EQ(l_dialog.NeverNotify(), 1);
    COptionalContentDlg l_again(nullptr, Texts("https://store.example/keep"));
    Open(l_again);
    Tick(l_again);
    // The second click takes the tick back, so the accepted dialog reports 0.
    Tick(l_again);
    QTest::mouseClick(l_again.OkButton(), Qt::LeftButton);
    EXPECT_EQ(l_again.result(), QDialog::Accepted);
    EXPECT_EQ(l_again.NeverNotify(), 0);
}

TEST_F(OptionalContentDialog, TheWebButtonOpensOnlyAWebAddressAndEndsAsCancel)
{
    COptionalContentDlg l_dialog(nullptr, Texts("https://store.example/keep"));
    Open(l_dialog);
    Tick(l_dialog);
    QTest::mouseClick(l_dialog.WebButton(), Qt::LeftButton);
    // Going to the web page gives the same result as No Thanks, so the result alone does not tell
    // a caller which button was used.
    EXPECT_EQ(l_dialog.result(), QDialog::Rejected);
    EXPECT_EQ(l_dialog.NeverNotify(), 1);
    EXPECT_EQ(g_webPages, std::vector<std::string>{"https://store.example/keep"});
    // Two addresses have another scheme, and the third has the right one but a space in its host.
    // The dialog closes as cancelled for each of them, just as it does for a good address.
    for (const char* l_pAddress : {"file:///etc/passwd", "javascript:alert(1)", "https://a b"}) {
        SCOPED_TRACE(l_pAddress);
        COptionalContentDlg l_other(nullptr, Texts(l_pAddress));
        Open(l_other);
        QTest::mouseClick(l_other.WebButton(), Qt::LeftButton);
        EXPECT_EQ(l_other.result(), QDialog::Rejected);
    }
    // The one entry is still that of the first dialog: none of the three refused addresses reached
    // the opener.
    EXPECT_EQ(g_webPages.size(), 1u);
}

}  // namespace optionalcontent_test
