// A built program run as a process for a test, with its output read through a pipe.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

class ProgramRun {
public:
    // Runs a_sProgram in a_sFolder with the arguments after the program name and the extra
    // environment entries ("NAME=value").
    ProgramRun(const std::string& a_sProgram, const std::string& a_sFolder, std::vector<std::string> a_arguments,
               std::vector<std::string> a_environment)
    {
        int l_aPipe[2];
        if (::pipe(l_aPipe) != 0) {
            return;
        }
        m_started = std::chrono::steady_clock::now();
        m_nPid = ::fork();
        if (m_nPid == 0) {
            ::dup2(l_aPipe[1], 1);
            ::dup2(l_aPipe[1], 2);
            ::close(l_aPipe[0]);
            ::close(l_aPipe[1]);
            if (::chdir(a_sFolder.c_str()) != 0) {
                ::_exit(97);
            }
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            for (std::string& r_sEntry : a_environment) {
                ::putenv(r_sEntry.data());
            }
            std::vector<char*> l_argv{const_cast<char*>(a_sProgram.c_str())};
            for (std::string& r_sArgument : a_arguments) {
                l_argv.push_back(r_sArgument.data());
            }
            l_argv.push_back(nullptr);
            ::execv(a_sProgram.c_str(), l_argv.data());
            ::_exit(98);
        }
        ::close(l_aPipe[1]);
        m_nOutput = l_aPipe[0];
    }
    ~ProgramRun()
    {
        if (m_nPid > 0 && !m_bReaped) {
            ::kill(m_nPid, SIGKILL);
            ::waitpid(m_nPid, nullptr, 0);
        }
        if (m_nOutput >= 0) {
            ::close(m_nOutput);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Reads the output until the text appears or the time is up.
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
    // The exit status once the process ended within the time; -1000 when it did not, -2000 for a signal.
    int Wait(int a_nMilliseconds)
    {
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
        for (;;) {
            int l_nStatus = 0;
            if (::waitpid(m_nPid, &l_nStatus, WNOHANG) == m_nPid) {
                m_bReaped = true;
                m_ended = std::chrono::steady_clock::now();
                while (ReadSome(0)) {
                }
                return WIFEXITED(l_nStatus) ? WEXITSTATUS(l_nStatus) : -2000;
            }
            if (std::chrono::steady_clock::now() >= l_end) {
                return -1000;
            }
            ReadSome(10);
        }
    }
    bool IsRunning()
    {
        int l_nStatus = 0;
        return !m_bReaped && ::waitpid(m_nPid, &l_nStatus, WNOHANG) == 0;
    }
    // Milliseconds from the start to the end seen by Wait.
    long long RunMilliseconds() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_ended - m_started).count();
    }
    const std::string& Output() const { return m_sOutput; }

private:
    bool ReadSome(int a_nMilliseconds)
    {
        pollfd l_poll = {m_nOutput, POLLIN, 0};
        if (m_nOutput < 0 || ::poll(&l_poll, 1, a_nMilliseconds) <= 0) {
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
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_ended;
};

// Puts a built program into a folder (a hard link, else a copy): a program finds its installation
// beside its own file.
inline bool PlaceProgram(const std::string& a_sProgram, const std::string& a_sTarget)
{
    if (::link(a_sProgram.c_str(), a_sTarget.c_str()) == 0) {
        return true;
    }
    const int l_nIn = ::open(a_sProgram.c_str(), O_RDONLY | O_CLOEXEC);
    const int l_nOut = ::open(a_sTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    bool l_bOk = l_nIn >= 0 && l_nOut >= 0;
    char l_aBuffer[65536];
    ssize_t l_nRead = 0;
    while (l_bOk && (l_nRead = ::read(l_nIn, l_aBuffer, sizeof(l_aBuffer))) > 0) {
        l_bOk = ::write(l_nOut, l_aBuffer, static_cast<size_t>(l_nRead)) == l_nRead;
    }
    if (l_nIn >= 0) {
        ::close(l_nIn);
    }
    if (l_nOut >= 0) {
        l_bOk = ::close(l_nOut) == 0 && l_bOk;
    }
    return l_bOk && l_nRead == 0;
}

}  // namespace qdv::test
