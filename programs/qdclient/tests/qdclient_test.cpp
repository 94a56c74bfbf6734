// The built client as a process in a temporary installation: one copy per user, a run that ends on
// a quit with its shut-down steps in order, and a direct connection without an address that ends
// at once. Every copy runs headless and the runs are bounded in time and frames.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace {

// A client process with its standard output read through a pipe.
class ClientProcess {
public:
    ClientProcess(const TempInstall& a_install, std::vector<std::string> a_arguments,
                  std::vector<std::string> a_environment = {}, bool a_bHeadless = true)
    {
        int l_aPipe[2];
        if (::pipe(l_aPipe) != 0) {
            return;
        }
        m_nPid = ::fork();
        if (m_nPid == 0) {
            ::dup2(l_aPipe[1], 1);
            ::dup2(l_aPipe[1], 2);
            ::close(l_aPipe[0]);
            ::close(l_aPipe[1]);
            if (::chdir(a_install.Root().c_str()) != 0) {
                ::_exit(97);
            }
            ::setenv("XDG_RUNTIME_DIR", a_install.Root().c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", a_install.Root().c_str(), 1);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            for (const std::string& r_sEntry : a_environment) {
                ::putenv(const_cast<char*>(r_sEntry.c_str()));
            }
            std::vector<char*> l_argv;
            l_argv.push_back(const_cast<char*>(QDV_QDCLIENT_PATH));
            if (a_bHeadless) {
                l_argv.push_back(const_cast<char*>("-headless"));
            }
            for (std::string& r_sArgument : a_arguments) {
                l_argv.push_back(r_sArgument.data());
            }
            l_argv.push_back(nullptr);
            ::execv(QDV_QDCLIENT_PATH, l_argv.data());
            ::_exit(98);
        }
        ::close(l_aPipe[1]);
        m_nOutput = l_aPipe[0];
    }
    ~ClientProcess()
    {
        if (m_nPid > 0 && !m_bReaped) {
            ::kill(m_nPid, SIGKILL);
            ::waitpid(m_nPid, nullptr, 0);
        }
        if (m_nOutput >= 0) {
            ::close(m_nOutput);
        }
    }

    // Reads output until the text appears or the time is up.
    bool WaitFor(const std::string& a_sText, int a_nMilliseconds)
    {
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
        while (m_sOutput.find(a_sText) == std::string::npos) {
            const auto l_left =
                std::chrono::duration_cast<std::chrono::milliseconds>(l_end - std::chrono::steady_clock::now()).count();
            if (l_left <= 0 || !ReadSome(static_cast<int>(l_left))) {
                return false;
            }
        }
        return true;
    }
    // The exit code once the process ended within the time; -1000 otherwise.
    int Wait(int a_nMilliseconds)
    {
        while (ReadSome(a_nMilliseconds)) {
        }
        for (int i = 0; i < a_nMilliseconds / 10; ++i) {
            int l_nStatus = 0;
            if (::waitpid(m_nPid, &l_nStatus, WNOHANG) == m_nPid) {
                m_bReaped = true;
                return WIFEXITED(l_nStatus) ? static_cast<int8_t>(WEXITSTATUS(l_nStatus)) : -2000;
            }
            ::usleep(10000);
        }
        return -1000;
    }
    void Terminate() { ::kill(m_nPid, SIGTERM); }
    const std::string& Output() const { return m_sOutput; }

private:
    bool ReadSome(int a_nMilliseconds)
    {
        pollfd l_poll = {m_nOutput, POLLIN, 0};
        if (::poll(&l_poll, 1, a_nMilliseconds) <= 0) {
            return false;
        }
        char l_aBuffer[4096];
        const ssize_t l_nRead = ::read(m_nOutput, l_aBuffer, sizeof(l_aBuffer));
        if (l_nRead <= 0) {
            return false;
        }
        m_sOutput.append(l_aBuffer, static_cast<size_t>(l_nRead));
        return true;
    }

    pid_t m_nPid = -1;
    int m_nOutput = -1;
    bool m_bReaped = false;
    std::string m_sOutput;
};

// The position of each step in the output; a step missing counts as past the end.
std::vector<size_t> Positions(const std::string& a_sOutput, const std::vector<std::string>& a_steps)
{
    std::vector<size_t> l_positions;
    for (const std::string& r_sStep : a_steps) {
        const size_t l_nAt = a_sOutput.find("qdclient: " + r_sStep + "\n");
        l_positions.push_back(l_nAt == std::string::npos ? a_sOutput.size() + 1 : l_nAt);
    }
    return l_positions;
}

TEST(QdclientProgramTest, ASecondCopyEndsAtOnceAndTheFirstShutsDownInOrderOnAQuit)
{
    TempInstall l_install;
    ClientProcess l_first(l_install, {"-frames", "200000"});
    ASSERT_TRUE(l_first.WaitFor("qdclient: running\n", 20000)) << l_first.Output();

    ClientProcess l_second(l_install, {});
    // It says why it stops, and ends with a status of its own (not the 255 of a crash-like -1).
    EXPECT_EQ(l_second.Wait(10000), 1);
    EXPECT_NE(l_second.Output().find("qdclient: Another copy of the game is already running for this user"),
              std::string::npos)
        << l_second.Output();

    l_first.Terminate();
    EXPECT_EQ(l_first.Wait(20000), 0) << l_first.Output();
    const std::vector<size_t> l_positions =
        Positions(l_first.Output(), {"running", "server destroyed", "shutdown", "uninitialize: disconnected",
                                     "uninitialize: gui", "uninitialize: network", "uninitialize: renderer",
                                     "uninitialize: resources", "uninitialized", "app manager deleted"});
    for (size_t i = 0; i < l_positions.size(); ++i) {
        EXPECT_LT(l_positions[i], l_first.Output().size()) << i << "\n" << l_first.Output();
        if (i > 0) {
            EXPECT_LT(l_positions[i - 1], l_positions[i]) << i << "\n" << l_first.Output();
        }
    }
    EXPECT_NE(l_first.Output().find("loop ended after "), std::string::npos);
    // The lock went with the first copy: a new one starts and ends after its frames.
    // Its frame report, asked for, gives the frame rate and the slowest frame when the loop ends.
    ClientProcess l_third(l_install, {"-frames", "3", "--frames-report"});
    EXPECT_EQ(l_third.Wait(20000), 0);
    EXPECT_NE(l_third.Output().find("qdclient: loop ended after 3 frames\n"), std::string::npos) << l_third.Output();
    const size_t l_nReport = l_third.Output().find("qdclient: 3 frames in ");
    ASSERT_NE(l_nReport, std::string::npos) << l_third.Output();
    EXPECT_NE(l_third.Output().find(" frames per second, slowest frame ", l_nReport), std::string::npos)
        << l_third.Output();
}

// Under test a headless client draws no faster than the least frame time it is given; a value that
// is not a number of milliseconds ends the run before the loop, saying so.
TEST(QdclientProgramTest, AHeadlessClientUnderTestPacesItsFramesAndRefusesABadPace)
{
    TempInstall l_install;
    ClientProcess l_paced(l_install, {"-frames", "11", "--frames-report"}, {"QDCLIENT_LEAST_FRAME_MS=40"});
    EXPECT_EQ(l_paced.Wait(20000), 0) << l_paced.Output();
    const std::string l_sMark = "qdclient: 11 frames in ";
    const size_t l_nReport = l_paced.Output().find(l_sMark);
    ASSERT_NE(l_nReport, std::string::npos) << l_paced.Output();
    // Ten timed frames of at least 40 ms each.
    const double l_fSeconds = std::strtod(l_paced.Output().c_str() + l_nReport + l_sMark.size(), nullptr);
    EXPECT_GE(l_fSeconds, 0.39) << l_paced.Output();

    for (const char* l_pBad : {"QDCLIENT_LEAST_FRAME_MS=fast", "QDCLIENT_LEAST_FRAME_MS=16ms",
                               "QDCLIENT_LEAST_FRAME_MS=5000"}) {
        ClientProcess l_refused(l_install, {"-frames", "3"}, {l_pBad});
        EXPECT_NE(l_refused.Wait(20000), 0) << l_pBad;
        EXPECT_NE(l_refused.Output().find("QDCLIENT_LEAST_FRAME_MS is a number of milliseconds"), std::string::npos)
            << l_pBad << "\n" << l_refused.Output();
        EXPECT_EQ(l_refused.Output().find("qdclient: running\n"), std::string::npos) << l_pBad;
    }
}

// A mistyped option used to be skipped without a word and the client went on without it.
TEST(QdclientProgramTest, AnUnknownOptionOrAMissingValueEndsTheClientBeforeItStartsNamingIt)
{
    TempInstall l_install;
    const struct {
        std::vector<std::string> arguments;
        const char* named;
    } l_cases[] = {
        {{"+conect", "127.0.0.1:5121"}, "unknown option '+conect'"},
        {{"-frames", "3", "+TestNewModule"}, "the option '+TestNewModule' needs a value"},
    };
    for (const auto& l_case : l_cases) {
        ClientProcess l_client(l_install, l_case.arguments);
        EXPECT_EQ(l_client.Wait(20000), 8)  // the status of a wrong command line
            << l_client.Output();
        EXPECT_NE(l_client.Output().find(std::string("qdclient: ") + l_case.named + "\n"), std::string::npos)
            << l_client.Output();
        EXPECT_NE(l_client.Output().find("usage: qdclient"), std::string::npos) << l_client.Output();
        EXPECT_EQ(l_client.Output().find("qdclient: initialized\n"), std::string::npos) << l_client.Output();
    }
}

TEST(QdclientProgramTest, APasswordWithoutAServerEndsWithoutEnteringTheLoopAndIsNeverLogged)
{
    TempInstall l_install;
    ClientProcess l_client(l_install, {"+password", "hunter2secret"});
    EXPECT_EQ(l_client.Wait(20000), 0);
    EXPECT_NE(l_client.Output().find("qdclient: initialized\n"), std::string::npos) << l_client.Output();
    EXPECT_EQ(l_client.Output().find("qdclient: running\n"), std::string::npos);
    EXPECT_NE(l_client.Output().find("qdclient: uninitialized\n"), std::string::npos);

    // Neither the command line's password nor the environment's reaches a log.
    ClientProcess l_named(l_install, {"+connect", "127.0.0.1:1", "-frames", "5"}, {"QDCLIENT_PASSWORD=envsecret77"});
    EXPECT_EQ(l_named.Wait(20000), 0);
    for (const char* l_pLog : {"logs/qdgameLog1.txt", "logs/qdgameError1.txt", "LM_ERROR.LOG"}) {
        const std::string l_sLog = l_install.ReadFile(l_pLog);
        EXPECT_EQ(l_sLog.find("hunter2secret"), std::string::npos) << l_pLog;
        EXPECT_EQ(l_sLog.find("envsecret77"), std::string::npos) << l_pLog;
    }
    EXPECT_EQ(l_named.Output().find("envsecret77"), std::string::npos);
}

// The player's "startup.txt" in the game's folder is run as console lines once the client is up,
// before the first frame: comments are skipped and each command gets its argument.
TEST(QdclientProgramTest, TheStartupBatchFileRunsItsConsoleLinesAtStartUp)
{
    TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("startup.txt", "# the player's own lines\n\nConvertPortrait ../fromstartup  \r\n"));
    ClientProcess l_client(l_install, {"-frames", "3"});
    EXPECT_EQ(l_client.Wait(20000), 0) << l_client.Output();
    const std::string l_sLog = l_install.ReadFile("logs/qdgameLog1.txt");
    EXPECT_NE(l_sLog.find("ConvertPortrait: refused portrait name \"../fromstartup\""), std::string::npos) << l_sLog;
}

// A display named but not served ends the run with why and a failure, instead of a game going on
// where nobody can see it.
TEST(QdclientProgramTest, ADisplayNobodyServesEndsTheRunWithWhy)
{
    TempInstall l_install;
    ClientProcess l_client(l_install, {"-frames", "50"}, {"DISPLAY=:4999", "SDL_AUDIODRIVER=dummy"}, false);
    EXPECT_EQ(l_client.Wait(20000), 1) << l_client.Output();
    EXPECT_NE(l_client.Output().find("qdclient: no window: "), std::string::npos) << l_client.Output();
}

// The output of a command run through the shell, for the X tools the window case asks.
std::string CommandOutput(const std::string& a_sCommand)
{
    std::string l_sOutput;
    if (FILE* l_pPipe = ::popen(a_sCommand.c_str(), "r")) {
        char l_aBuffer[1024];
        size_t l_nRead = 0;
        while ((l_nRead = std::fread(l_aBuffer, 1, sizeof(l_aBuffer), l_pPipe)) > 0) {
            l_sOutput.append(l_aBuffer, l_nRead);
        }
        ::pclose(l_pPipe);
    }
    return l_sOutput;
}

// On a bare X server (no window manager to map anything) the game's window is mapped as it is
// made: a player never faces a black screen waiting for a window nobody shows.
TEST(QdclientProgramTest, ItsWindowIsMappedOnAnXServerWithoutAWindowManager)
{
    if (CommandOutput("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null && echo found").find("found") == std::string::npos) {
        GTEST_SKIP() << "Xvfb or xwininfo is not installed";
    }
    // Xvfb picks a free display itself and writes its number once it takes connections: a number
    // guessed from lock files can meet another server that holds its socket but left no lock here.
    int l_aReady[2];
    ASSERT_EQ(::pipe(l_aReady), 0);
    const pid_t l_nServer = ::fork();
    if (l_nServer == 0) {
        const int l_nNull = ::open("/dev/null", O_WRONLY);
        ::dup2(l_nNull, 1);
        ::dup2(l_nNull, 2);
        ::close(l_aReady[0]);
        const std::string l_sFd = std::to_string(l_aReady[1]);
        // Without -noreset the server resets whenever its last client leaves, and hangs up on whoever
        // connects meanwhile: the case's own looks at the window tree would race the game's connection.
        ::execlp("Xvfb", "Xvfb", "-displayfd", l_sFd.c_str(), "-noreset", "-screen", "0", "1024x768x24", "-nolisten",
                 "tcp", static_cast<char*>(nullptr));
        ::_exit(98);
    }
    ::close(l_aReady[1]);
    std::string l_sNumber;
    pollfd l_ready = {l_aReady[0], POLLIN, 0};
    char l_cDigit = 0;
    while (l_sNumber.find('\n') == std::string::npos && ::poll(&l_ready, 1, 60000) > 0 &&
           ::read(l_aReady[0], &l_cDigit, 1) == 1) {
        l_sNumber += l_cDigit;
    }
    ::close(l_aReady[0]);
    if (l_sNumber.find('\n') == std::string::npos) {
        ::kill(l_nServer, SIGTERM);
        ::waitpid(l_nServer, nullptr, 0);
        FAIL() << "Xvfb told no display";
    }
    const std::string l_sDisplay = ":" + l_sNumber.substr(0, l_sNumber.find('\n'));
    const std::string l_sTree = "DISPLAY=" + l_sDisplay + " xwininfo -root -tree 2>/dev/null";
    {
        TempInstall l_install;
        // An empty installation's frame on a bare X server takes microseconds: the frame bound only
        // ends a run the case forgot, it must not end it before a busy machine's first look.
        ClientProcess l_client(l_install, {"-frames", "200000000"}, {"DISPLAY=" + l_sDisplay, "SDL_AUDIODRIVER=dummy"},
                               false);
        // The window counts from the moment it exists: within two seconds it is viewable.
        const std::string l_sWindows = "DISPLAY=" + l_sDisplay + " xwininfo -root -children 2>/dev/null";
        const auto l_madeDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto l_deadline = l_madeDeadline;
        bool l_bMade = false;
        bool l_bMapped = false;
        while (!l_bMapped && std::chrono::steady_clock::now() < l_deadline) {
            // Each child of the root is a line "     0x... "title": ...".
            std::istringstream l_children(CommandOutput(l_sWindows));
            std::string l_sLine;
            while (!l_bMapped && std::getline(l_children, l_sLine)) {
                const size_t l_nId = l_sLine.find_first_not_of(' ');
                if (l_nId == std::string::npos || l_nId == 0 || l_sLine.compare(l_nId, 2, "0x") != 0) {
                    continue;
                }
                if (!l_bMade) {
                    l_bMade = true;
                    l_deadline = std::min(l_madeDeadline, std::chrono::steady_clock::now() + std::chrono::seconds(2));
                }
                const std::string l_sId = l_sLine.substr(l_nId, l_sLine.find(' ', l_nId) - l_nId);
                l_bMapped = CommandOutput("DISPLAY=" + l_sDisplay + " xwininfo -id " + l_sId + " 2>/dev/null")
                                .find("Map State: IsViewable") != std::string::npos;
            }
            if (!l_bMapped) {
                ::usleep(50000);
            }
        }
        const std::string l_sTreeSeen = CommandOutput(l_sTree);
        l_client.Terminate();
        const int l_nExit = l_client.Wait(20000);
        EXPECT_TRUE(l_bMade) << "no window was made\n" << l_client.Output() << l_install.ReadFile("logs/qdgameLog1.txt")
                             << l_install.ReadFile("LM_ERROR.LOG");
        EXPECT_TRUE(l_bMapped) << l_sTreeSeen;
        EXPECT_EQ(l_nExit, 0) << l_client.Output();
    }
    ::kill(l_nServer, SIGTERM);
    ::waitpid(l_nServer, nullptr, 0);
}

}  // namespace
}  // namespace qdv::test
