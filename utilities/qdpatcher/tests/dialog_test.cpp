// The update dialog's window: skins drawn centred or cut, the move by its top edge, the log's
// scrolling, Enter and Escape.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <thread>

#include "patcherfixture.h"

namespace update_dialog_window_test {

// A picture in which every pixel tells where it stands.
QColor Marker(int a_nX, int a_nY)
{
    return QColor(a_nX % 256, a_nY % 256, 50 + 50 * (a_nX / 256) + 10 * (a_nY / 256));
}

class UpdateDialogWindow : public qdv::test::PatcherTest {
protected:
    QImage Shown(int a_nSkinWidth, int a_nSkinHeight)
    {
        EXPECT_TRUE(m_install.WriteFile("skin.bmp", qdv::test::PatcherBitmap(a_nSkinWidth, a_nSkinHeight, Marker)));
        EXPECT_TRUE(Dialog().LoadSkin(m_install.Path("skin.bmp")));
        Dialog().ShowBuiltInPicture(false);
        return Dialog().grab().toImage();
    }
};

TEST_F(UpdateDialogWindow, ALargerSkinIsCentredAndCut)
{
    const QImage l_shown = Shown(700, 500);
    EXPECT_EQ(l_shown.size(), QSize(618, 447));
    for (const QPoint& l_at : {QPoint(0, 0), QPoint(300, 100), QPoint(617, 200), QPoint(450, 446)}) {
        EXPECT_EQ(l_shown.pixelColor(l_at), Marker(l_at.x() + 41, l_at.y() + 26)) << l_at.x() << "," << l_at.y();
    }
}

TEST_F(UpdateDialogWindow, ASmallerSkinIsCentredOverTheBackground)
{
    const QImage l_shown = Shown(400, 300);
    EXPECT_EQ(l_shown.pixelColor(109, 73), Marker(0, 0));
    EXPECT_EQ(l_shown.pixelColor(300, 150), Marker(191, 77));
    EXPECT_EQ(l_shown.pixelColor(108, 100), QColor(1, 1, 1));
    EXPECT_EQ(l_shown.pixelColor(200, 72), QColor(1, 1, 1));
    // The grey frame around the window stays where the skin does not reach.
    EXPECT_EQ(l_shown.pixelColor(0, 100), QColor(128, 128, 128));
}

TEST_F(UpdateDialogWindow, APressNearTheTopMovesTheWindow)
{
    Dialog().move(50, 50);
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    const QPoint l_start = Dialog().pos();
    QTest::mousePress(&Dialog(), Qt::LeftButton, {}, QPoint(200, 40));
    QTest::mouseMove(&Dialog(), QPoint(260, 80));
    QTest::mouseRelease(&Dialog(), Qt::LeftButton, {}, QPoint(260, 80));
    EXPECT_EQ(Dialog().pos(), l_start);
    QTest::mousePress(&Dialog(), Qt::LeftButton, {}, QPoint(200, 10));
    QTest::mouseMove(&Dialog(), QPoint(260, 30));
    QTest::mouseRelease(&Dialog(), Qt::LeftButton, {}, QPoint(260, 30));
    EXPECT_EQ(Dialog().pos(), l_start + QPoint(60, 20));
}

TEST_F(UpdateDialogWindow, OneWheelNotchScrollsTheLogThreeLinesUp)
{
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    for (int l_n = 0; l_n < 40; ++l_n) {
        m_pUpdater->Log().LogLine(QStringLiteral("line "), QString::number(l_n), false, qdv::patcher::kLogWhite);
    }
    const int l_nFirst = Dialog().LogPane()->FirstVisibleLine();
    ASSERT_GT(l_nFirst, 20);
    QWheelEvent l_wheel(QPointF(300, 100), Dialog().mapToGlobal(QPointF(300, 100)), QPoint(), QPoint(0, 120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Dialog(), &l_wheel);
    EXPECT_EQ(Dialog().LogPane()->FirstVisibleLine(), l_nFirst - 3);
    EXPECT_EQ(Dialog().LogScrollBar()->Position(), l_nFirst - 3 + 4);
    // The arrows scroll one line; down stops with the last line at the bottom.
    Dialog().OnScrollUp();
    EXPECT_EQ(Dialog().LogPane()->FirstVisibleLine(), l_nFirst - 4);
    for (int l_n = 0; l_n < 10; ++l_n) {
        Dialog().OnScrollDown();
    }
    EXPECT_EQ(Dialog().LogPane()->FirstVisibleLine(), Dialog().LogPane()->LineCount() - 9);
}

TEST_F(UpdateDialogWindow, EnterNeverClosesAndEscapeClosesAndStartsTheLauncher)
{
    MakeInstallation();
    MakeFakeLauncher();
    m_options.bRelaunchLauncher = true;
    Dialog().OnInitDialog();
    ASSERT_FALSE(Dialog().IsClosed());
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    QTest::keyClick(&Dialog(), Qt::Key_Return);
    QTest::keyClick(Dialog().UpdateButton(), Qt::Key_Enter);
    EXPECT_FALSE(Dialog().IsClosed());
    EXPECT_TRUE(Dialog().isVisible());
    QTest::keyClick(&Dialog(), Qt::Key_Escape);
    EXPECT_TRUE(Dialog().IsClosed());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(WaitForFile("starts.txt"), m_install.Path("qdv") + " \n");
    EXPECT_EQ(m_install.ReadFile("qdvpatch.ini"), "[Patch]\r\n");
    EXPECT_FALSE(Setting("Window Position").empty());
}

TEST_F(UpdateDialogWindow, TheCloseButtonClosesWithoutALauncherWhenNotAsked)
{
    MakeInstallation();
    MakeFakeLauncher();
    Dialog().OnInitDialog();
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    QTest::mouseClick(Dialog().CloseButton(), Qt::LeftButton);
    EXPECT_TRUE(Dialog().IsClosed());
    EXPECT_FALSE(m_install.Exists("starts.txt"));
}

}  // namespace update_dialog_window_test

namespace update_dialog_window_test {

// Started while the game runs: the box says so, the window closes and the launcher starts again.
TEST_F(UpdateDialogWindow, WhileTheGameRunsTheBoxShowsAndTheWindowCloses)
{
    MakeInstallation();
    MakeFakeLauncher();
    m_options.bRelaunchLauncher = true;
    m_options.bGameRunning = true;
    qdv::test::ScriptedPrompter l_prompter;
    Dialog().OnInitDialog();
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(l_prompter.Prompts()[0].sText.startsWith(QStringLiteral("Other applications for Quarrydeep Vigil")));
    EXPECT_EQ(l_prompter.Prompts()[0].sCaption, QStringLiteral("Quarrydeep Vigil patching system"));
    EXPECT_TRUE(Dialog().IsClosed());
    EXPECT_EQ(WaitForFile("starts.txt"), m_install.Path("qdv") + " \n");
}

// A worker's box is shown by the dialog's thread, and the worker waits for it.
TEST_F(UpdateDialogWindow, AWorkersMessageIsShownOnTheDialogsThread)
{
    qdv::test::ScriptedPrompter l_prompter;
    Dialog();
    std::atomic<bool> l_bDone{false};
    std::thread l_worker([this, &l_bDone] {
        Dialog().ShowMessage(QStringLiteral("from the worker"), QStringLiteral("QDPatcher"));
        l_bDone = true;
    });
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!l_bDone && std::chrono::steady_clock::now() < l_end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    l_worker.join();
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_prompter.Prompts()[0].sText, QStringLiteral("from the worker"));
}

}  // namespace update_dialog_window_test

namespace update_dialog_window_test {

// The game folder takes no new file: the start-up says so and no update can start.
TEST_F(UpdateDialogWindow, AGameFolderThatTakesNoFileBlocksTheUpdate)
{
    MakeInstallation();
    ASSERT_TRUE(m_install.MakeDir("tempupdate"));
    Dialog().OnInitDialog();
    EXPECT_FALSE(m_pUpdater->m_bCanWrite);
    EXPECT_FALSE(Dialog().UpdateButton()->isEnabled());
    EXPECT_EQ(Dialog().CancelButton()->text(), QStringLiteral("Close"));
    const auto l_lines = PaneLines();
    size_t l_nAt = 0;
    while (l_nAt < l_lines.size() && l_lines[l_nAt].first != m_pUpdater->Text(2128)) {
        ++l_nAt;
    }
    ASSERT_LT(l_nAt + 1, l_lines.size());
    EXPECT_EQ(l_lines[l_nAt].second, QColor(255, 0, 0));
    EXPECT_EQ(l_lines[l_nAt + 1].first.toStdString(), m_install.Path("tempupdate"));
}

// A complete installation opens ready: the title, the version label and the Update button.
TEST_F(UpdateDialogWindow, AnInstallationOpensReady)
{
    MakeInstallation(2);
    ASSERT_TRUE(qdv::patcher::WriteRegistryString(m_pUpdater->InstallKey(), "Version", "1.69"));
    Dialog().OnInitDialog();
    EXPECT_TRUE(m_pUpdater->m_bCanWrite);
    EXPECT_TRUE(Dialog().UpdateButton()->isEnabled());
    EXPECT_EQ(m_pUpdater->m_sGameVersion, "1.69.8109");
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("QDPatcher - Your game version is: 1.69.8109 German"));
    EXPECT_EQ(Dialog().TitleLabel()->text(), QStringLiteral("Your game version is: 1.69.8109 German\r\n"));
    EXPECT_EQ(Dialog().VersionLabel()->text(), QStringLiteral("QDPatcher Version: 1.00"));
    EXPECT_EQ(m_pUpdater->m_sInstallFolder, m_install.Root() + "/");
    uint32_t l_nLanguage = 0;
    ASSERT_TRUE(qdv::patcher::ReadRegistryDword(m_pUpdater->InstallKey(), "Language", l_nLanguage));
    EXPECT_EQ(l_nLanguage, 2u);
    EXPECT_EQ(m_pUpdater->StringOffset(), 400);
}

}  // namespace update_dialog_window_test
