// The update dialog's window: skins drawn centred or cut, the move by its top edge, the log's
// scrolling, Enter and Escape; the checks of its start-up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <thread>

#include "patcherfixture.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/versionquery.h"
#include "testsupport/loopbackservers.h"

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

namespace update_run_startup_test {

using qdv::patcher::kLogGreen;
using qdv::patcher::kLogRed;

// The checks of the dialog's start-up, each of which keeps an update from starting.
class UpdateRunStartup : public qdv::test::PatcherTest {
protected:
    // The index of the first pane line with a text; the line count when none has it.
    size_t LineOf(const QString& a_sText)
    {
        const auto l_lines = PaneLines();
        size_t l_nAt = 0;
        while (l_nAt < l_lines.size() && l_lines[l_nAt].first != a_sText) {
            ++l_nAt;
        }
        return l_nAt;
    }
    void ExpectBlocked()
    {
        EXPECT_FALSE(m_pUpdater->m_bCanWrite);
        EXPECT_FALSE(Dialog().UpdateButton()->isEnabled());
        EXPECT_EQ(Dialog().CancelButton()->text(), QStringLiteral("Close"));
        EXPECT_EQ(Dialog().Run(), nullptr);  // not even an automatic run starts
        EXPECT_FALSE(Dialog().IsClosed());
    }
};

TEST_F(UpdateRunStartup, ARegistryThatCannotBeWrittenBlocks)
{
    MakeInstallation();
    // The registry's folder is a plain file: nothing can be written there, by root neither.
    ASSERT_TRUE(m_install.WriteFile("config/qdv", "not a folder"));
    m_options.bAutoStart = true;
    Dialog().OnInitDialog();
    const auto l_lines = PaneLines();
    const size_t l_nAt = LineOf(m_pUpdater->Text(2127));
    ASSERT_LT(l_nAt, l_lines.size());
    EXPECT_EQ(l_lines[l_nAt].second, kLogRed);
    ExpectBlocked();
}

TEST_F(UpdateRunStartup, AGameFolderThatTakesNoFileBlocks)
{
    MakeInstallation();
    ASSERT_TRUE(m_install.MakeDir("tempupdate"));
    m_options.bAutoStart = true;
    Dialog().OnInitDialog();
    const auto l_lines = PaneLines();
    const size_t l_nAt = LineOf(m_pUpdater->Text(2128));
    ASSERT_LT(l_nAt + 1, l_lines.size());
    EXPECT_EQ(l_lines[l_nAt].second, kLogRed);
    EXPECT_EQ(l_lines[l_nAt + 1].first.toStdString(), m_install.Path("tempupdate"));
    EXPECT_EQ(l_lines[l_nAt + 1].second, kLogRed);
    ExpectBlocked();
    EXPECT_TRUE(m_install.Exists("tempupdate"));  // the folder in the way is left alone
}

// Started while another program holds the game's lock: the box says so, the window closes and the
// launcher starts again.
TEST_F(UpdateRunStartup, TheGameRunningElsewhereClosesTheWindowAndStartsTheLauncher)
{
    MakeInstallation();
    MakeFakeLauncher();
    std::unique_ptr<qdv::instance::FileLock> l_pGame;
    qdv::patcher::TakeNamedLock(qdv::patcher::kGameLockName, l_pGame);
    ASSERT_NE(l_pGame, nullptr);
    qdv::patcher::ReadCommandLine({"qdpatcher", "-launch"}, m_options);
    qdv::patcher::TakeStartupLocks(m_options);
    ASSERT_TRUE(m_options.bGameRunning);
    qdv::test::ScriptedPrompter l_prompter;
    Dialog().OnInitDialog();
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_prompter.Prompts()[0].sText, qdv::patcher::Updater::English(2137));
    EXPECT_EQ(l_prompter.Prompts()[0].sCaption, QStringLiteral("Quarrydeep Vigil patching system"));
    EXPECT_TRUE(Dialog().IsClosed());
    EXPECT_EQ(WaitForFile("starts.txt"), m_install.Path("qdv") + " \n");
    qdv::patcher::ReleaseLocks(m_options);
}

TEST_F(UpdateRunStartup, APendingRestartClosesTheWindow)
{
    MakeInstallation();
    ASSERT_TRUE(m_install.WriteFile("RTab12", "left by the patch engine"));
    qdv::test::ScriptedPrompter l_prompter;
    Dialog().OnInitDialog();
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_prompter.Prompts()[0].sText, qdv::patcher::Updater::English(2135));
    EXPECT_EQ(l_prompter.Prompts()[0].sCaption, qdv::patcher::Updater::English(2136));
    EXPECT_TRUE(Dialog().IsClosed());
}

// Back from a successful self-update: the result in green, the built-in picture though a skin is
// chosen, and the run begins at once.
TEST_F(UpdateRunStartup, ASuccessfulSelfUpdateShowsItsLineAndTheBuiltInPicture)
{
    MakeInstallation();
    ASSERT_TRUE(m_install.WriteFile("utils/qdpatcherskins/blue.bmp",
                                    qdv::test::PatcherBitmap(618, 447, [](int, int) { return QColor(0, 0, 255); })));
    ASSERT_TRUE(m_pUpdater->WriteSetting("Skin", "blue.bmp"));
    // A server on this machine with nothing on it: the run that starts ends at its self-update.
    qdv::test::LoopbackHttpServer l_server;
    ASSERT_TRUE(m_install.WriteFile(qdv::patcher::kServerSettingsFile,
                                    "[Server]\nPatchBase=http://" + l_server.HostPort() +
                                        "/patch/\nVersionHost=127.0.0.1\nVersionPort=" +
                                        std::to_string(qdv::test::ClosedUdpPort()) + "\n"));
    ASSERT_TRUE(m_pUpdater->WriteSetting("Internet Connect", "1"));
    qdv::patcher::ReadCommandLine({"qdpatcher", "success"}, m_options);
    ASSERT_EQ(m_options.nSelfUpdateMessage, 2071);
    Dialog().OnInitDialog();
    const auto l_lines = PaneLines();
    ASSERT_FALSE(l_lines.empty());
    EXPECT_EQ(l_lines[0].first, qdv::patcher::Updater::English(2071));
    EXPECT_EQ(l_lines[0].second, kLogGreen);
    EXPECT_TRUE(Dialog().BuiltInPictureShown());
    EXPECT_TRUE(Dialog().Skin().isNull());
    ASSERT_NE(Dialog().Run(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialog().Run()->Running(); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dialog().UpdateButton()->isEnabled(); }, 10000));  // ready again
    EXPECT_FALSE(l_server.Requests().empty());
}

// The Update button: a "temp" that is a plain file cannot take the downloads, so no run starts;
// the buttons stay as the press left them and Cancel still closes.
TEST_F(UpdateRunStartup, ATempThatIsNoFolderKeepsTheRunFromStarting)
{
    MakeInstallation();
    ASSERT_TRUE(m_install.WriteFile("temp", "a file"));
    Dialog().OnInitDialog();
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    QTest::mouseClick(Dialog().UpdateButton(), Qt::LeftButton);
    const auto l_lines = PaneLines();
    const size_t l_nAt = LineOf(m_pUpdater->Text(2117) + QStringLiteral("temp"));
    ASSERT_LT(l_nAt + 1, l_lines.size());
    EXPECT_EQ(l_lines[l_nAt].second, kLogRed);
    EXPECT_EQ(l_lines[l_nAt + 1], std::make_pair(m_pUpdater->Text(2057), kLogRed));
    ASSERT_NE(Dialog().Run(), nullptr);
    EXPECT_FALSE(Dialog().Run()->Running());
    EXPECT_FALSE(Dialog().UpdateButton()->isEnabled());
    EXPECT_EQ(Dialog().CancelButton()->text(), m_pUpdater->Text(2002));
    QTest::mouseClick(Dialog().CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(Dialog().IsClosed());
    QTest::mouseClick(Dialog().CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(Dialog().IsClosed());
}

}  // namespace update_run_startup_test
