// The error line and the message lookup.
#include <gtest/gtest.h>

#include "scriptcompiler/scripterrorreporter.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace {

// Drives CScriptErrorReporter directly and checks what OutputError leaves behind: the last error
// line, the line count and the debug log. OutputError hands back the code it was given, and -1
// marks an error already reported, which adds no line. GetErrorText is checked for its fallback
// when no talk table text is found.
TEST(ScriptErrorReporterTest, WritesTheLineInTheFormOfItsFileName)
{
    struct Case {
        const char* m_pFile;
        int m_nLine;
        const char* m_pExpected;
    };
    // A line number of 0 or below drops the parentheses, and a leading "!" is removed from the
    // name together with the ".nss" suffix.
    const Case l_aCases[] = {
        {"foo", 3, "foo.nss(3): message\n"},
        {"foo", 0, "foo.nss: message\n"},
        {"foo", -2, "foo.nss: message\n"},
        {"!temp", 3, "temp(3): message\n"},
        {"!temp", 0, "temp: message\n"},
    };
    for (const Case& c : l_aCases) {
        // A fresh reporter for each case keeps the line count at 1.
        CScriptErrorReporter l_reporter;
        EXPECT_EQ(l_reporter.OutputError(-566, c.m_pFile, c.m_nLine, "message"), -566);
        EXPECT_STREQ(l_reporter.GetLastError().CStr(), c.m_pExpected);
        EXPECT_EQ(l_reporter.GetErrorLineCount(), 1);
    }
}

TEST(ScriptErrorReporterTest, LineGoesToTheDebugLogAndIsFlushed)
{
    TempInstall l_install;
    CTavBase l_base;
    g_pTavBase = &l_base;
    l_base.m_pAliases->Add("LOGS", ".\\logs");
    l_base.m_pDebug->OpenLogFiles("ScriptCompiler", 10000000);
    CScriptErrorReporter l_reporter;
    l_reporter.OutputError(-573, "main", 4, "message");
    l_reporter.OutputError(-1, "main", 5, "not written");
    // The log is still open here, so the text can be read only if OutputError flushed it.
    EXPECT_EQ(l_install.ReadFile("logs/ScriptCompilerLog1.txt"), "main.nss(4): message\n");
    // The global must not outlive l_base, which is destroyed at the end of this scope.
    g_pTavBase = nullptr;
}

TEST(ScriptErrorReporterTest, AlreadyReportedErrorWritesNothing)
{
    CScriptErrorReporter l_reporter;
    l_reporter.OutputError(-573, "main", 4, "first");
    EXPECT_EQ(l_reporter.OutputError(-1, "main", 9, "second"), -1);
    EXPECT_STREQ(l_reporter.GetLastError().CStr(), "main.nss(4): first\n");
    EXPECT_EQ(l_reporter.GetErrorLineCount(), 1);
}

TEST(ScriptErrorReporterTest, MessageNamesTheCodeWhenTheTalkTableHasNoText)
{
    CScriptErrorReporter l_reporter;
    EXPECT_STREQ(l_reporter.GetErrorText(-566).CStr(), "Error -566");
    CTlkTable l_table;  // holds no strings
    EXPECT_STREQ(l_reporter.GetErrorText(-4855).CStr(), "Error -4855");
}

}  // namespace
}  // namespace qdv::test
