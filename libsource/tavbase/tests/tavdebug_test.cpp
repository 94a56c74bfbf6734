/*
 * Checks the log side of CTavDebug: opening the log and error files in the folder behind the LOGS
 * alias, writing, rotating through four numbered files by size, and closing. The fixture supplies
 * a root with that alias in a temporary installation, writes lines of known length and compares
 * the files on disk with the expected text. Further tests cover the time stamp, the observer hook
 * for misuse reports and the fatal exit.
 */
#include "tavbase/tavdebug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "tavbase/tavalias.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavassert.h"
#include "tavbase/tavbase.h"
#include "platform/walltime.h"
#include "testsupport/tempinstall.h"

namespace {

// Registers LOGS without creating its folder, so a test that opens the log also depends on the
// folder being made. Tests that write files there beforehand do so through m_install.
class TavDebugLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.m_pAliases->Add("LOGS", ".\\logs");
    }
    void TearDown() override { g_pTavBase = nullptr; }

    CTavDebug& Log() { return *m_base.m_pDebug; }
    // Reads from disk, so text still held in the open log has to be flushed, or the file closed,
    // before this is called.
    std::string File(const char* a_pName) { return m_install.ReadFile(std::string("logs/") + a_pName); }
    // Lines of 25 bytes: with a cap of 400 a file holds five of them, since four make exactly 100
    // bytes, which does not exceed a quarter of the cap.
    void WriteLines(char a_cFirst, int a_nCount)
    {
        for (int i = 0; i < a_nCount; ++i) {
            // Formats into the debug object's own m_sLine and passes that same string to the
            // writer, so the writer is also tried with an argument that belongs to its object.
            Log().m_sLine.Format("%s", Line(static_cast<char>(a_cFirst + i)).c_str());
            Log().WriteToLogFile(Log().m_sLine);
        }
    }
    // Builds the text WriteLines should have produced. The mark rises by one per line, so
    // Lines('a', 2) is a line of a's and a line of b's, and a lost or misplaced line shows.
    static std::string Lines(char a_cFirst, int a_nCount)
    {
        std::string l_sText;
        for (int i = 0; i < a_nCount; ++i) {
            l_sText += Line(static_cast<char>(a_cFirst + i));
        }
        return l_sText;
    }
    static std::string Line(char a_cMark) { return std::string(24, a_cMark) + "\n"; }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
};

TEST_F(TavDebugLogTest, OpeningCreatesTheMissingLogsFolderAndEmptyFiles)
{
    ASSERT_FALSE(m_install.Exists("logs"));
    Log().OpenLogFiles("qdgame", 10000000);
    ASSERT_TRUE(Log().IsOpen());
    EXPECT_TRUE(m_install.Exists("logs/qdgameLog1.txt"));
    EXPECT_TRUE(m_install.Exists("logs/qdgameError1.txt"));
    Log().FlushLogFile();
    EXPECT_EQ(File("qdgameLog1.txt"), "");
}

// Here the parent "deep" is missing as well. Opening creates one folder level at most, so it fails
// and leaves nothing behind.
TEST_F(TavDebugLogTest, OnlyTheLogsFolderItselfIsCreated)
{
    // The fixture's entry has to go first: lookups take the first entry of a name, so a second
    // LOGS would have no effect.
    m_base.m_pAliases->Remove("LOGS");
    m_base.m_pAliases->Add("LOGS", ".\\deep\\logs");
    Log().OpenLogFiles("qdgame", 10000000);
    EXPECT_FALSE(Log().IsOpen());
    EXPECT_FALSE(m_install.Exists("deep"));

    // Every later write is ignored without a trace.
    Log().WriteToLogFile("ignored");
    EXPECT_FALSE(Log().IsOpen());
}

TEST_F(TavDebugLogTest, TheLogAddsNothingToTheLinesItIsGiven)
{
    Log().OpenLogFiles("qdgame", 10000000);
    Log().WriteToLogFile("first");
    Log().WriteToLogFile("");
    Log().WriteToLogFile(" second\n");
    Log().FlushLogFile();
    EXPECT_EQ(File("qdgameLog1.txt"), "first second\n");
    // 5 bytes for "first", 0 for the empty line and 8 for " second" with its space and newline.
    EXPECT_EQ(Log().m_pInternal->m_nBytesWritten, 13);
    Log().CloseLogFiles();
    EXPECT_EQ(File("qdgameError1.txt"), "");
}

// The size is checked after a write, not before it, so a line is never split between files. With a
// cap of 400 the limit is 100: four lines reach it exactly and stay, the fifth makes 125 and
// causes the switch.
TEST_F(TavDebugLogTest, ALineThatPassesAQuarterOfTheCapIsWrittenWholeAndTheNextGoesToTheNextFile)
{
    Log().OpenLogFiles("qdgame", 400);
    WriteLines('a', 4);  // exactly 100 bytes: not past a quarter
    EXPECT_EQ(Log().m_pInternal->m_nLogNumber, 1);
    WriteLines('e', 1);  // 125 bytes: written whole, then the switch
    EXPECT_EQ(Log().m_pInternal->m_nLogNumber, 2);
    EXPECT_EQ(Log().m_pInternal->m_nBytesWritten, 0);
    // Read without a flush, so the switch itself must have brought the first file's text to disk.
    EXPECT_EQ(File("qdgameLog1.txt"), Lines('a', 5));
    WriteLines('f', 1);
    Log().FlushLogFile();
    EXPECT_EQ(File("qdgameLog2.txt"), Lines('f', 1));
}

// Twenty lines fill four files with A-E, F-J, K-O and P-T, and the last switch returns to number
// 1. File 2 keeps its old F-J lines until the rotation reaches it again.
TEST_F(TavDebugLogTest, AfterTheFourthFileTheFirstIsTruncatedAndReused)
{
    Log().OpenLogFiles("qdgame", 400);
    WriteLines('A', 20);  // files 1 to 4, five lines each
    EXPECT_EQ(Log().m_pInternal->m_nLogNumber, 1);
    EXPECT_EQ(File("qdgameLog4.txt"), Lines('P', 5));
    WriteLines('a', 2);
    Log().FlushLogFile();
    EXPECT_EQ(File("qdgameLog1.txt"), Lines('a', 2));
    EXPECT_EQ(File("qdgameLog2.txt"), Lines('F', 5));
    EXPECT_FALSE(m_install.Exists("logs/qdgameLog5.txt"));
    EXPECT_EQ(File("qdgameError1.txt"), "");
}

// Ten lines make 250 bytes, well past the 100 at which rotation would switch. Keeping earlier text
// applies to the log alone; the error file is emptied on opening either way.
TEST_F(TavDebugLogTest, WithoutRotationTheLogIsAppendedAndNeverSwitches)
{
    m_install.WriteFile("logs/qdgameLog1.txt", "earlier run\n");
    m_install.WriteFile("logs/qdgameError1.txt", "old errors\n");
    Log().SetRotateLogs(0);
    Log().OpenLogFiles("qdgame", 400);
    WriteLines('a', 10);
    Log().FlushLogFile();
    EXPECT_EQ(File("qdgameLog1.txt"), "earlier run\n" + Lines('a', 10));
    EXPECT_FALSE(m_install.Exists("logs/qdgameLog2.txt"));
    EXPECT_EQ(File("qdgameError1.txt"), "");
}

// With rotation on, opening empties the first file, so "earlier run" is gone and five new lines
// fill it before the sixth moves on.
TEST_F(TavDebugLogTest, RotationCanBeSwitchedBackOnForTheNextOpen)
{
    Log().SetRotateLogs(0);
    Log().SetRotateLogs(1);
    m_install.WriteFile("logs/qdgameLog1.txt", "earlier run\n");
    Log().OpenLogFiles("qdgame", 400);
    WriteLines('a', 6);
    Log().FlushLogFile();
    EXPECT_EQ(File("qdgameLog1.txt"), Lines('a', 5));
    EXPECT_EQ(File("qdgameLog2.txt"), Lines('f', 1));
}

TEST(TavDebugTimeStamp, IsTheCTimeTextWithoutTheYear)
{
    const char* l_pOldZone = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the text getenv returned. Later the old
    // pointer is compared with null but not read.
    const std::string l_sOldZone = l_pOldZone != nullptr ? l_pOldZone : "";
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    // The fixed time and the UTC zone make the result independent of the machine and the moment.
    // Both are process-wide, so they are put back at the end for the tests that follow.
    qdv::walltime::SetSource([]() -> int64_t { return 1700000000; });

    CTavDebug l_debug;
    CTavString l_sStamp("old");
    l_debug.GetTimeStamp(l_sStamp);
    // ctime would give "Tue Nov 14 22:13:20 2023" and a newline; the year and the newline are cut.
    // The previous content "old" is replaced, not extended.
    EXPECT_EQ(l_sStamp, "Tue Nov 14 22:13:20");
    l_debug.m_sLine.Format("[%s] Loading Module: %s\n", l_sStamp.CStr(), "Prelude");
    EXPECT_EQ(l_debug.m_sLine, "[Tue Nov 14 22:13:20] Loading Module: Prelude\n");

    qdv::walltime::SetSource(nullptr);
    if (l_pOldZone != nullptr) {
        ::setenv("TZ", l_sOldZone.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// While a log is open a further open is ignored as a whole. To change the name or cap, the log
// must be closed first.
TEST_F(TavDebugLogTest, ASecondOpenChangesNeitherNameNorCap)
{
    Log().OpenLogFiles("qdgame", 400);
    Log().OpenLogFiles("qdhost", 10000000);
    EXPECT_STREQ(Log().m_pInternal->m_sName.CStr(), "qdgame");
    EXPECT_EQ(Log().m_pInternal->m_nSizeCap, 400);
    EXPECT_FALSE(m_install.Exists("logs/qdhostLog1.txt"));

    // Once closed, writes are ignored and the log can be opened under another name.
    Log().CloseLogFiles();
    Log().WriteToLogFile("lost");
    Log().OpenLogFiles("qdhost", 400);
    Log().WriteToLogFile("kept");
    Log().CloseLogFiles();
    EXPECT_EQ(File("qdgameLog1.txt"), "");
    EXPECT_EQ(File("qdhostLog1.txt"), "kept");
}

// The fifth line is still written whole to file 1; then the switch fails on the folder. Both files
// are closed, and later writes are dropped rather than sent back to the first file.
TEST_F(TavDebugLogTest, ARotationThatCannotOpenTheNextFileClosesTheLog)
{
    m_install.MakeDir("logs/qdgameLog2.txt");  // a folder where the next file should go
    Log().OpenLogFiles("qdgame", 400);
    WriteLines('a', 5);
    EXPECT_FALSE(Log().IsOpen());
    EXPECT_EQ(Log().m_pInternal->m_pLogFile, nullptr);
    EXPECT_EQ(Log().m_pInternal->m_pErrorFile, nullptr);
    WriteLines('x', 1);
    EXPECT_EQ(File("qdgameLog1.txt"), Lines('a', 5));
}

// Misuse reports reach an installed observer, through the root's debug object when there is one.
struct AssertRecord {
    // A static store, since the hook is a plain function without an object to write to. It
    // outlives a test, so it is cleared before use.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> s_messages;
        return s_messages;
    }
    static void Hook(const char* /*a_pFile*/, int /*a_nLine*/, const char* a_pMessage)
    {
        Messages().emplace_back(a_pMessage);
    }
};

// Two of the four reports arrive. RemoveAt(0) on an empty list sends the text of its broken
// condition, and TavAssert works without a root too. Warning does not go to the observer, and
// nothing is recorded once the hook is null.
TEST_F(TavDebugLogTest, MisuseReportsReachTheObserverWithOrWithoutARoot)
{
    AssertRecord::Messages().clear();
    TavSetAssertHook(&AssertRecord::Hook);
    CTavArrayList<int> l_list;
    l_list.RemoveAt(0);  // through the root's debug object
    g_pTavBase = nullptr;
    TavAssert(__FILE__, __LINE__, "without root");
    m_base.m_pDebug->Warning(__LINE__, __FILE__, "warning");
    TavSetAssertHook(nullptr);
    TavAssert(__FILE__, __LINE__, "nobody listens");
    EXPECT_EQ(AssertRecord::Messages(), (std::vector<std::string>{"k>=0 && k<num", "without root"}));
}

TEST(TavFatalDeathTest, ReportsTheConditionAndStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call runs in a child process, which must end with this text on its error output. The
    // pattern is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(TavFatal("somefile.cpp", 12, "i>=0 && i<num"), "somefile.cpp\\(12\\): i>=0 && i<num");
}

}  // namespace
