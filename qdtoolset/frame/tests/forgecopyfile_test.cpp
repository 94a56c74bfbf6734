/*
 * Checks file copying with its replace and failure rules, then the warning and message boxes that
 * hide the preview window while they are up. The copy tests pass relative backslash paths and look
 * at the results through a temporary installation. The box tests answer without a user, through a
 * warning runner that closes or clicks the dialog or through a prompter that returns the default.
 * The runner, the prompter, the preview pointer and the simulated read failure are set globally,
 * so each has to be put back before the next test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/warning.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace {

class ForgeCopyFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_install.WriteFile("source.bin", std::string(5000, 's'))); }
    // The read failure outlives a test: the second test leaves it at 3000 and relies on this call
    // to go back to -1.
    void TearDown() override { SetCopyReadFailureAfter(-1); }

    qdv::test::TempInstall m_install;
};

TEST_F(ForgeCopyFile, CopiesWholeFilesAndKeepsOrReplacesTargetsAsAsked)
{
    EXPECT_TRUE(CopyFileContents(".\\source.bin", ".\\copy.bin", false));
    EXPECT_EQ(m_install.ReadFile("copy.bin"), std::string(5000, 's'));
    ASSERT_TRUE(m_install.WriteFile("kept.bin", "old"));
    EXPECT_FALSE(CopyFileContents(".\\source.bin", ".\\kept.bin", false));
    EXPECT_EQ(m_install.ReadFile("kept.bin"), "old");
    EXPECT_TRUE(CopyFileContents(".\\source.bin", ".\\kept.bin", true));
    EXPECT_EQ(m_install.ReadFile("kept.bin").size(), 5000u);
    EXPECT_FALSE(CopyFileContents(".\\missing.bin", ".\\other.bin", true));
    // A missing source must not leave an empty target behind, even where replacing was allowed.
    EXPECT_FALSE(m_install.Exists("other.bin"));
}

TEST_F(ForgeCopyFile, UnwritableTargetOrReadErrorLeavesNoTarget)
{
    if (::geteuid() == 0) {
        // Root writes anywhere; a target in a folder that does not exist cannot be opened either.
        EXPECT_FALSE(CopyFileContents(".\\source.bin", ".\\nofolder\\copy.bin", false));
        EXPECT_FALSE(m_install.Exists("nofolder"));
    } else {
        ASSERT_TRUE(m_install.MakeDir("locked"));
        // Mode 0500 lets the owner list and enter the folder but create nothing in it. Root passes
        // over these bits, hence the other branch.
        ASSERT_EQ(::chmod(m_install.Path("locked").c_str(), 0500), 0);
        EXPECT_FALSE(CopyFileContents(".\\source.bin", ".\\locked\\copy.bin", false));
        ::chmod(m_install.Path("locked").c_str(), 0700);
        EXPECT_FALSE(m_install.Exists("locked/copy.bin"));
    }
    // A read that fails half-way through fails the copy and takes the partial target away.
    SetCopyReadFailureAfter(3000);
    EXPECT_FALSE(CopyFileContents(".\\source.bin", ".\\partial.bin", false));
    EXPECT_FALSE(m_install.Exists("partial.bin"));
}

// The zero timer is queued before exec() and fires inside the dialog's own event loop. A direct
// close() would come too early, and exec() would then wait for a user.
int CloseWithTheCloseBox(TdlgWarning& r_dialog)
{
    QTimer::singleShot(0, &r_dialog, [&r_dialog] { r_dialog.close(); });
    return r_dialog.exec();
}

int PressNo(TdlgWarning& r_dialog)
{
    r_dialog.xbNoDisplay->setChecked(true);
    QTimer::singleShot(0, &r_dialog, [&r_dialog] { r_dialog.bNo->click(); });
    return r_dialog.exec();
}

TEST_F(ForgeCopyFile, WarningClosedWithTheCloseBoxAnswersTrueAndNoAnswersFalse)
{
    qdv::test::EnsureToolsetApplication();
    QWidget l_preview;
    l_preview.show();
    SetPreviewWindowToHide(&l_preview);
    const TWarningRunner l_old = SetWarningRunner(&CloseWithTheCloseBox);
    bool l_bWarnAgain = false;
    EXPECT_TRUE(ShowWarningDialogHidingPreview("text", "caption", l_bWarnAgain, false));
    EXPECT_TRUE(l_bWarnAgain);
    EXPECT_TRUE(l_preview.isVisible()) << "the preview is shown again afterwards";
    SetWarningRunner(&PressNo);
    EXPECT_FALSE(ShowWarningDialogHidingPreview("text", "caption", l_bWarnAgain, true));
    EXPECT_FALSE(l_bWarnAgain);
    // l_preview is a local, so besides the runner the registered pointer has to be cleared before
    // the widget is destroyed.
    SetWarningRunner(l_old);
    SetPreviewWindowToHide(nullptr);
}

}  // namespace

namespace {

// Records whether the window to hide was visible while each box was up.
class VisibilityPrompter : public qdv::forms::CPrompter {
public:
    // Install() hands back the prompter active until now, which the destructor puts back, so
    // nested objects have to go in reverse order.
    explicit VisibilityPrompter(QWidget* a_pWatched) : m_pWatched(a_pWatched), m_pOld(CPrompter::Install(this)) {}
    ~VisibilityPrompter() override { CPrompter::Install(m_pOld); }
    qdv::forms::Answer Show(QWidget*, const QString&, const QString&, qdv::forms::Icon, qdv::forms::Buttons,
                            qdv::forms::Answer a_default) override
    {
        m_seen.push_back(m_pWatched->isVisible());
        return a_default;
    }

    std::vector<bool> m_seen;

private:
    QWidget* m_pWatched;
    qdv::forms::CPrompter* m_pOld;
};

TEST(ForgeMessageBoxes, ThePreviewOrTheGivenFormIsHiddenWhileTheBoxShows)
{
    qdv::test::EnsureToolsetApplication();
    QWidget l_preview;
    QWidget l_form;
    l_preview.show();
    SetPreviewWindowToHide(&l_preview);
    VisibilityPrompter l_watchPreview(&l_preview);
    EXPECT_EQ(MessageBoxHidingPreview(nullptr, "t", "c", qdv::forms::Icon::kWarning, qdv::forms::Buttons::kYesNo),
              qdv::forms::Answer::kYes);
    AppMessageBoxHidingPreview("t", "c", qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk);
    // With another form given, the preview stays as it is.
    AppMessageBoxHidingForm("t", "c", qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk, &l_form);
    MessageBoxHidingForm(nullptr, "t", "c", nullptr, qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk);
    // One entry per box in call order: the first two calls hid the preview, the two form variants
    // left it visible, the last one even with a null form.
    EXPECT_EQ(l_watchPreview.m_seen, std::vector<bool>({false, false, true, true}));
    EXPECT_TRUE(l_preview.isVisible());
    // A hidden preview stays hidden afterwards.
    l_preview.hide();
    MessageBoxHidingPreview(nullptr, "t", "c", qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk);
    EXPECT_FALSE(l_preview.isVisible());
    SetPreviewWindowToHide(nullptr);
}

}  // namespace
