/*
 * Checks splitting a command line, starting programs, handing files and web addresses to the
 * desktop's opener, and checking a program's options. The ProcessStart fixture starts real
 * processes: a small script records its arguments in a file, and the test waits for that file. Two
 * tests put the script in place of xdg-open by changing PATH, and another installs a function as
 * the opener, so no desktop program is needed.
 */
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
    // Backslashes are special just before a quote: each pair gives one, and an odd one left over
    // makes the quote literal. Three and a quote thus give \" as text, while four give two
    // backslashes and the quote opens a quoted part. A doubled quote inside quotes gives one quote
    // and quoting goes on. The first word differs: in "C:\dir\"x y"\p.exe" the backslash before
    // the quote stays a plain character. Shell signs such as $( and ; mean nothing here.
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

// Each test gets a fresh folder, so a record left by one cannot satisfy the wait of another.
class ProcessStart : public testing::Test {
protected:
    // A program that writes its arguments after the program name, one a line, to args.txt beside it (complete once the
    // file exists, as it is renamed into place).
    std::string MakeRecorder()
    {
        const std::string l_sOut = m_install.Path("args.txt");
        // The output path is written into the script in full, so the script still records to the
        // same place after being moved or renamed.
        m_install.WriteFile("recorder.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + l_sOut + ".tmp'\nmv '" +
                                               l_sOut + ".tmp' '" + l_sOut + "'\n");
        const std::string l_sProgram = m_install.Path("recorder.sh");
        ::chmod(l_sProgram.c_str(), 0755);
        return l_sProgram;
    }

    // What the recorder wrote, waiting up to ten seconds for it.
    std::string WaitForRecord()
    {
        // The recorder runs as a process of its own, so its file may appear after the start call
        // has returned. If it never appears, the loop ends and the comparison in the test fails.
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
    // The first item is the program's own name and is not recorded; the rest would be split,
    // expanded or run if a shell saw them.
    ASSERT_TRUE(qdv::process::Start(l_sProgram, {"recorder", "a b", "$(touch pwned)", ";", "*", "'q'"}));
    EXPECT_EQ(WaitForRecord(), "a b\n$(touch pwned)\n;\n*\n'q'\n");
    EXPECT_FALSE(m_install.Exists("pwned"));
}

// Start must report these failures through its result, so the caller learns of them at once.
TEST_F(ProcessStart, AProgramThatCannotRunIsNotStarted)
{
    m_install.WriteFile("plain.txt", "not a program\n");
    EXPECT_FALSE(qdv::process::Start(m_install.Path("missing"), {"missing"}));
    // Unlike the recorder, this file is not given execute permission.
    EXPECT_FALSE(qdv::process::Start(m_install.Path("plain.txt"), {"plain.txt"}));
    EXPECT_FALSE(qdv::process::Start(m_install.Root(), {"folder"}));
    // The program could run here; the empty list is what is refused, as it lacks even the
    // program's name.
    EXPECT_FALSE(qdv::process::Start(MakeRecorder(), {}));
    EXPECT_FALSE(qdv::process::Start("", {"x"}));
}

// The opener is the desktop's "xdg-open" from the PATH; a recorder of that name stands in for it.
TEST_F(ProcessStart, OpensAnAbsolutePathThroughTheDesktopsOpener)
{
    const std::string l_sRecorder = MakeRecorder();
    ASSERT_TRUE(m_install.MakeDir("bin"));
    // Moving the script under the opener's name is enough, since the lookup goes by PATH and the
    // new folder is put first.
    ASSERT_EQ(::rename(l_sRecorder.c_str(), m_install.Path("bin/xdg-open").c_str()), 0);
    const char* l_pPath = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer returned by getenv.
    const std::string l_sOldPath = l_pPath != nullptr ? l_pPath : "";
    ::setenv("PATH", (m_install.Path("bin") + ":" + l_sOldPath).c_str(), 1);
    ASSERT_TRUE(m_install.WriteFile("docs/read me.txt", "read me\n"));
    const std::string l_sFile = m_install.Path("docs/read me.txt");
    // Results are kept in variables and checked after PATH is restored, so a failed assertion
    // cannot leave the changed PATH to other tests.
    const bool l_bRelative = qdv::process::OpenExternal("docs/readme.txt");
    // Passed on, this text would be taken by the opener as an option and not as a file.
    const bool l_bOption = qdv::process::OpenExternal("--help");
    // Only a file that is there is handed over.
    const bool l_bMissing = qdv::process::OpenExternal(m_install.Path("docs/gone.txt"));
    const bool l_bOpened = qdv::process::OpenExternal(l_sFile);
    ::setenv("PATH", l_sOldPath.c_str(), 1);
    EXPECT_FALSE(l_bRelative);
    EXPECT_FALSE(l_bOption);
    EXPECT_FALSE(l_bMissing);
    ASSERT_TRUE(l_bOpened);
    // The file name holds a blank and must arrive as one argument, hence one line.
    EXPECT_EQ(WaitForRecord(), l_sFile + "\n");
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
    // All calls run before the checks, while PATH points at the recorder; the old value is put
    // back first.
    const bool l_bFile = qdv::process::OpenWebAddress("file:///etc/passwd");
    const bool l_bScript = qdv::process::OpenWebAddress("javascript:alert(1)");
    const bool l_bBlank = qdv::process::OpenWebAddress("http://a b");
    // A scheme with nothing after it is not an address.
    const bool l_bBare = qdv::process::OpenWebAddress("https://");
    // The scheme is matched without case, and the record below shows that the address is handed on
    // with its spelling unchanged.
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

namespace process_test {

// The opener is a plain function with no room for state, so it reaches the test's list through
// this pointer, which must be set before the first call.
std::vector<std::string>* g_pOpened = nullptr;

// Returning true stands for a successful start, so a false from OpenExternal means the target was
// turned away earlier.
bool RecordOpen(const std::string& a_sTarget)
{
    g_pOpened->push_back(a_sTarget);
    return true;
}

// The one opener takes web addresses and existing files; every other scheme stops before it.
TEST(ProcessOpener, HandsOnlyWebAddressesAndExistingFilesToTheOpener)
{
    std::vector<std::string> l_opened;
    g_pOpened = &l_opened;
    qdv::process::SetOpenerForTests(&RecordOpen);
    // "/" passes because it exists and is absolute, so a folder will do as well as a file.
    // "/no/such/file/here" is absolute but absent, and "relative/file" fails for its form.
    const struct {
        const char* m_pTarget;
        bool m_bOpened;
    } kCases[] = {{"https://example.org/qdv", true}, {"Http://example.org", true}, {"ftp://example.org", false},
                  {"file:///etc/passwd", false},     {"/", true},                  {"relative/file", false},
                  {"/no/such/file/here", false},     {"mailto:a@b", false}};
    for (const auto& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pTarget);
        EXPECT_EQ(qdv::process::OpenExternal(r_case.m_pTarget), r_case.m_bOpened);
    }
    // The opener is removed before the pointer is cleared, so RecordOpen is not left installed
    // with a null list.
    qdv::process::SetOpenerForTests(nullptr);
    g_pOpened = nullptr;
    // The list proves that refused targets did not reach the opener and that accepted ones arrived
    // once, unchanged and in order.
    EXPECT_EQ(l_opened, (std::vector<std::string>{"https://example.org/qdv", "Http://example.org", "/"}));
}

}  // namespace process_test

namespace process_test {

// What a program's command line check takes and refuses: the options ignoring case, their values,
// an optional value (a word that is empty or no option), the plain words allowed, and the first
// word it cannot follow named in one line.
TEST(ProcessCommandLine, ChecksAProgramsOptions)
{
    using qdv::process::CommandLineProblem;
    // The number is how many values must follow the option; kOptionalValue lets the next word be
    // taken or left.
    const std::vector<qdv::process::CommandOption> l_options = {
        {"-qdv", qdv::process::kOptionalValue}, {"-log", 0}, {"-port", 1}};
    // In "-qdv -log" the second word is itself an option, so it is not taken as a value. In "-qdv
    // a b" the value is "a", and "b" is left over with no plain words allowed. With nPlain at 2
    // the third plain word is the one named. An empty result means no problem, and control
    // characters are written as escapes so that the message stays on one line.
    const struct {
        std::vector<std::string> arguments;
        size_t nPlain;
        const char* pProblem;
    } l_cases[] = {
        {{}, 0, ""},
        {{"-QDV"}, 0, ""},
        {{"-qdv", "qdclient", "-log"}, 0, ""},
        {{"-qdv", "", "-log"}, 0, ""},
        {{"-qdv", "-log"}, 0, ""},
        {{"-port", "5121"}, 0, ""},
        {{"-port"}, 0, "the option '-port' needs a value"},
        {{"-lgo"}, 0, "unknown option '-lgo'"},
        {{"-qdv", "a", "b"}, 0, "'b' is not an option"},
        {{"a.hak", "folder"}, 2, ""},
        {{"a.hak", "folder", "more"}, 2, "'more' is not an option"},
        {{"-x\n\x1b"}, 0, "unknown option '-x\\n\\x1b'"},
    };
    for (const auto& l_case : l_cases) {
        // The label handles the empty list apart, because front() on an empty vector is undefined.
        EXPECT_EQ(CommandLineProblem(l_case.arguments, l_options, l_case.nPlain), l_case.pProblem)
            << (l_case.arguments.empty() ? std::string("(none)") : l_case.arguments.front());
    }
}

}  // namespace process_test
