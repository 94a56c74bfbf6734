// The updater's log: debug lines, colours, the file copy in debug mode and two threads logging at
// once.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <sstream>
#include <thread>

#include "patcherfixture.h"

namespace updater_log_test {

using qdv::patcher::kLogGreen;
using qdv::patcher::kLogRed;
using qdv::patcher::kLogWhite;

// Logs lines through the updater's log and reads them back from both places a line can reach: the
// dialog's pane, by PaneLines, and the file in the temporary installation, by LogFile. SetUp makes
// the updater, then the installation files, then the dialog that shows the updater's log. The
// third argument of LogLine marks a debug line. Outside debug mode such a line is dropped and an
// ordinary one stops at the pane; in debug mode both reach pane and file, provided the logs folder
// is there.
class UpdaterLog : public qdv::test::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        MakeInstallation();
        // The fixture builds the dialog on the first call, so this call puts the pane in place
        // before a test logs its first line.
        Dialog();
    }

    std::string LogFile() { return m_install.ReadFile(qdv::patcher::kLogFile); }
};

TEST_F(UpdaterLog, OutsideDebugModeADebugLineChangesNothing)
{
    // With the folder in place, a missing log file can be put down to debug mode being off.
    ASSERT_TRUE(m_install.MakeDir("logs"));
    m_pUpdater->Log().LogLine(QStringLiteral("Left = "), QStringLiteral("10"), true, kLogWhite);
    EXPECT_TRUE(PaneLines().empty());
    EXPECT_FALSE(m_install.Exists(qdv::patcher::kLogFile));
    // An ordinary line shows, and still reaches no file outside debug mode.
    m_pUpdater->Log().LogLine(QStringLiteral("Done"), QString(), false, kLogGreen);
    ASSERT_EQ(PaneLines().size(), 1u);
    EXPECT_FALSE(m_install.Exists(qdv::patcher::kLogFile));
}

TEST_F(UpdaterLog, InDebugModeLinesReachTheFileAndTheirColours)
{
    ASSERT_TRUE(m_install.MakeDir("logs"));
    // Text from before the run must still be there afterwards: lines are appended and the file is
    // not started anew.
    ASSERT_TRUE(m_install.WriteFile(qdv::patcher::kLogFile, "earlier run\r\n"));
    m_pUpdater->Log().SetDebugMode(true);
    m_pUpdater->Log().LogLine(QStringLiteral("Ping failed. "), QStringLiteral("no answer"), true, kLogRed);
    m_pUpdater->Log().LogLine(QStringLiteral("Top = "), QStringLiteral("5"), true, kLogWhite);
    m_pUpdater->Log().LogLine(QStringLiteral("PatchUpdateGame success."), QString(), true, kLogGreen);
    // In the file a red line gets "!!" in front, and each line ends in CR LF whatever its colour.
    EXPECT_EQ(LogFile(), "earlier run\r\n!!Ping failed. no answer\r\nTop = 5\r\nPatchUpdateGame success.\r\n");
    const auto l_lines = PaneLines();
    ASSERT_EQ(l_lines.size(), 3u);
    EXPECT_EQ(l_lines[0].second, QColor(255, 0, 0));
    // A debug line logged as white shows yellow in the pane, while red and green debug lines keep
    // their colours.
    EXPECT_EQ(l_lines[1].second, QColor(255, 255, 0));
    EXPECT_EQ(l_lines[2].second, QColor(0, 255, 0));
}

TEST_F(UpdaterLog, WithoutALogsFolderOnlyThePaneShowsTheLine)
{
    m_pUpdater->Log().SetDebugMode(true);
    m_pUpdater->Log().LogResource(2158, QString(), false, kLogGreen);
    ASSERT_EQ(PaneLines().size(), 1u);
    EXPECT_EQ(PaneLines()[0].first, QStringLiteral("Done"));
    EXPECT_FALSE(m_install.Exists("logs"));
}

TEST_F(UpdaterLog, FileErrorCausesNameTheFileLayersErrors)
{
    // Outside debug mode the cause of a file error is not shown at all.
    m_pUpdater->Log().LogFileErrorCause(ENOENT);
    EXPECT_TRUE(PaneLines().empty());
    m_pUpdater->Log().SetDebugMode(true);
    for (int l_nError : {ENOENT, EACCES, EMFILE, ENOSPC, EXDEV}) {
        m_pUpdater->Log().LogFileErrorCause(l_nError);
    }
    std::vector<QString> l_texts;
    for (const auto& l_line : PaneLines()) {
        EXPECT_EQ(l_line.second, QColor(255, 0, 0));
        l_texts.push_back(l_line.first);
    }
    // Four of the codes have a text of their own; EXDEV has none and falls back to its number.
    EXPECT_EQ(l_texts, (std::vector<QString>{"File not found.", "Access Denied.", "Too many open files.", "Disk Full.",
                                             "File Open Error Number: " + QString::number(EXDEV)}));
}

// Two workers log at once: every file line is whole and every pane line keeps its own colour.
TEST_F(UpdaterLog, LinesOfTwoThreadsNeverMix)
{
    constexpr int kLines = 10000;
    ASSERT_TRUE(m_install.MakeDir("logs"));
    m_pUpdater->Log().SetDebugMode(true);
    const auto l_worker = [this](char a_cMark, QColor a_colour) {
        // Forty equal letters tell which thread wrote a line, and a break in the run would show
        // two lines mixed.
        const QString l_sBody(40, QLatin1Char(a_cMark));
        for (int l_n = 0; l_n < kLines; ++l_n) {
            m_pUpdater->Log().LogLine(l_sBody, QString::number(l_n), false, a_colour);
        }
    };
    std::thread l_first(l_worker, 'a', kLogRed);
    std::thread l_second(l_worker, 'b', kLogGreen);
    l_first.join();
    l_second.join();
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The pane is filled while this thread runs its event loop, so joining the workers is not
    // enough. The wait ends once there are more than 20000 blocks, or after 60 seconds; PaneLines
    // skips empty blocks, so 20000 lines remain to be counted.
    while (Dialog().LogPane()->document()->blockCount() <= 2 * kLines && std::chrono::steady_clock::now() < l_end) {
        QCoreApplication::processEvents();
    }
    const auto l_lines = PaneLines();
    ASSERT_EQ(l_lines.size(), 2u * kLines);
    for (const auto& [l_sLine, l_colour] : l_lines) {
        const bool l_bFirst = l_sLine.startsWith(QString(40, QLatin1Char('a')));
        ASSERT_TRUE(l_bFirst || l_sLine.startsWith(QString(40, QLatin1Char('b')))) << l_sLine.toStdString();
        ASSERT_EQ(l_colour, l_bFirst ? QColor(255, 0, 0) : QColor(0, 255, 0)) << l_sLine.toStdString();
    }
    std::istringstream l_file(LogFile());
    std::string l_sLine;
    int l_nCount = 0;
    while (std::getline(l_file, l_sLine)) {
        ++l_nCount;
        const bool l_bFirst = l_sLine.rfind("!!" + std::string(40, 'a'), 0) == 0;
        ASSERT_TRUE(l_bFirst || l_sLine.rfind(std::string(40, 'b'), 0) == 0) << l_sLine;
        // getline takes off the LF and leaves the CR. The prefix check above has already ruled out
        // an empty line, on which back() would be undefined.
        ASSERT_EQ(l_sLine.back(), '\r') << l_sLine;
        // After the body come the digits of the counter, and the first other character must be the
        // closing CR. For a red line numbered 17 that is 42 + 2 = 44, the last index of 45
        // characters.
        ASSERT_EQ(l_sLine.find_first_not_of("0123456789", (l_bFirst ? 42 : 40)), l_sLine.size() - 1) << l_sLine;
    }
    EXPECT_EQ(l_nCount, 2 * kLines);
}

}  // namespace updater_log_test
