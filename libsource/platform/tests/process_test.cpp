#include "platform/process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/tempinstall.h"

namespace process_test {

using Arguments = std::vector<std::string>;

TEST(ProcessCommandLine, SplitsByTheWindowsRuntimeRules)
{
    struct Case {
        const char* line;
        Arguments expected;
    };
    const Case l_aCases[] = {
        {"prog a b c", {"prog", "a", "b", "c"}},
        {"prog \"a b c\" d e", {"prog", "a b c", "d", "e"}},
        {"prog a\\\\\\b d\"e f\"g h", {"prog", "a\\\\\\b", "de fg", "h"}},
        {"prog a\\\\\\\"b c d", {"prog", "a\\\"b", "c", "d"}},
        {"prog a\\\\\\\\\"b c\" d e", {"prog", "a\\\\b c", "d", "e"}},
        {"prog a\"b\"\" c d", {"prog", "ab\" c d"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"prog \"unterminated arg", {"prog", "unterminated arg"}},
        {"  prog\ta \t b  ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\Quarrydeep\\qdv.exe\" -log", {"C:\\Program Files\\Quarrydeep\\qdv.exe", "-log"}},
        {"utils\\Tracewell.exe", {"utils\\Tracewell.exe"}},
        {"C:\\dir\\\"x y\"\\p.exe a", {"C:\\dir\\x y\\p.exe", "a"}},
        {"prog $(touch x);rm *", {"prog", "$(touch", "x);rm", "*"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(qdv::process::SplitCommandLine(l_case.line), l_case.expected) << l_case.line;
    }
}

class ProcessStart : public testing::Test {
protected:
    // A program that writes its arguments after the program name, one a line, to args.txt beside it (complete once the
    // file exists, as it is renamed into place).
    std::string MakeRecorder()
    {
        const std::string l_sOut = m_install.Path("args.txt");
        m_install.WriteFile("recorder.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + l_sOut + ".tmp'\nmv '" +
                                               l_sOut + ".tmp' '" + l_sOut + "'\n");
        const std::string l_sProgram = m_install.Path("recorder.sh");
        ::chmod(l_sProgram.c_str(), 0755);
        return l_sProgram;
    }

    // What the recorder wrote, waiting up to ten seconds for it.
    std::string WaitForRecord()
    {
        for (int i = 0; i < 1000 && !m_install.Exists("args.txt"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_install.ReadFile("args.txt");
    }

    qdv::test::TempInstall m_install;
};

TEST_F(ProcessStart, HandsTheArgumentsOverAsTheyAreWithoutAShell)
{
    const std::string l_sProgram = MakeRecorder();
    ASSERT_TRUE(qdv::process::Start(l_sProgram, {"recorder", "a b", "$(touch pwned)", ";", "*", "'q'"}));
    EXPECT_EQ(WaitForRecord(), "a b\n$(touch pwned)\n;\n*\n'q'\n");
    EXPECT_FALSE(m_install.Exists("pwned"));
}

TEST_F(ProcessStart, AProgramThatCannotRunIsNotStarted)
{
    m_install.WriteFile("plain.txt", "not a program\n");
    EXPECT_FALSE(qdv::process::Start(m_install.Path("missing"), {"missing"}));
    EXPECT_FALSE(qdv::process::Start(m_install.Path("plain.txt"), {"plain.txt"}));
    EXPECT_FALSE(qdv::process::Start(m_install.Root(), {"folder"}));
    EXPECT_FALSE(qdv::process::Start(MakeRecorder(), {}));
    EXPECT_FALSE(qdv::process::Start("", {"x"}));
}

// The opener is the desktop's "xdg-open" from the PATH; a recorder of that name stands in for it.
TEST_F(ProcessStart, OpensAnAbsolutePathThroughTheDesktopsOpener)
{
    const std::string l_sRecorder = MakeRecorder();
    ASSERT_TRUE(m_install.MakeDir("bin"));
    ASSERT_EQ(::rename(l_sRecorder.c_str(), m_install.Path("bin/xdg-open").c_str()), 0);
    const char* l_pPath = std::getenv("PATH");
    const std::string l_sOldPath = l_pPath != nullptr ? l_pPath : "";
    ::setenv("PATH", (m_install.Path("bin") + ":" + l_sOldPath).c_str(), 1);
    const bool l_bRelative = qdv::process::OpenExternal("docs/readme.txt");
    const bool l_bOption = qdv::process::OpenExternal("--help");
    const bool l_bOpened = qdv::process::OpenExternal("/games/qdv/docs/read me.txt");
    ::setenv("PATH", l_sOldPath.c_str(), 1);
    EXPECT_FALSE(l_bRelative);
    EXPECT_FALSE(l_bOption);
    ASSERT_TRUE(l_bOpened);
    EXPECT_EQ(WaitForRecord(), "/games/qdv/docs/read me.txt\n");
}

}  // namespace process_test

namespace process_test {

// Only web addresses reach the opener; a file or script address, or one with a blank, does not.
TEST_F(ProcessStart, OpensOnlyAWebAddressThroughTheDesktopsOpener)
{
    const std::string l_sRecorder = MakeRecorder();
    ASSERT_TRUE(m_install.MakeDir("bin"));
    ASSERT_EQ(::rename(l_sRecorder.c_str(), m_install.Path("bin/xdg-open").c_str()), 0);
    const char* l_pPath = std::getenv("PATH");
    const std::string l_sOldPath = l_pPath != nullptr ? l_pPath : "";
    ::setenv("PATH", (m_install.Path("bin") + ":" + l_sOldPath).c_str(), 1);
    const bool l_bFile = qdv::process::OpenWebAddress("file:///etc/passwd");
    const bool l_bScript = qdv::process::OpenWebAddress("javascript:alert(1)");
    const bool l_bBlank = qdv::process::OpenWebAddress("http://a b");
    const bool l_bBare = qdv::process::OpenWebAddress("https://");
    const bool l_bOpened = qdv::process::OpenWebAddress("HTTPS://store.example/qdv");
    ::setenv("PATH", l_sOldPath.c_str(), 1);
    EXPECT_FALSE(l_bFile);
    EXPECT_FALSE(l_bScript);
    EXPECT_FALSE(l_bBlank);
    EXPECT_FALSE(l_bBare);
    ASSERT_TRUE(l_bOpened);
    EXPECT_EQ(WaitForRecord(), "HTTPS://store.example/qdv\n");
}

}  // namespace process_test
