/*
 * Starts a program with its standard output and error joined into one pipe, and lets a test wait
 * for a text or for the exit. ReadSome is the one place that reads the pipe; WaitFor and Wait call
 * it and so add to the same m_sOutput. The destructor kills and collects a child that Wait has not
 * collected.
 */
#include "testsupport/childprocess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace qdv::test {

ChildProcess::ChildProcess(const std::string& a_sProgram, const std::string& a_sFolder,
                           const std::vector<std::string>& a_arguments, const std::vector<std::string>& a_environment)
{
    int l_aPipe[2];
    if (::pipe(l_aPipe) != 0) {
        return;
    }
    posix_spawn_file_actions_t l_actions;
    posix_spawn_file_actions_init(&l_actions);
    posix_spawn_file_actions_adddup2(&l_actions, l_aPipe[1], 1);
    posix_spawn_file_actions_adddup2(&l_actions, l_aPipe[1], 2);
    posix_spawn_file_actions_addclose(&l_actions, l_aPipe[0]);
    posix_spawn_file_actions_addchdir_np(&l_actions, a_sFolder.c_str());
    std::vector<std::string> l_words{a_sProgram};
    l_words.insert(l_words.end(), a_arguments.begin(), a_arguments.end());
    std::vector<char*> l_argv;
    // l_argv points into the strings of l_words, so that vector must not change until the spawn is
    // done.
    for (std::string& r_sWord : l_words) {
        l_argv.push_back(r_sWord.data());
    }
    l_argv.push_back(nullptr);
    // The parent's environment, without a display, with the entries given in place of their names.
    std::vector<std::string> l_environment;
    for (char** l_pEntry = environ; *l_pEntry != nullptr; ++l_pEntry) {
        const std::string l_sEntry(*l_pEntry);
        // Only the part before '=' is compared, so a given "HOME=/x" replaces the parent's HOME. A
        // DISPLAY given by the caller still gets through.
        const std::string l_sName = l_sEntry.substr(0, l_sEntry.find('='));
        bool l_bReplaced = l_sName == "DISPLAY" || l_sName == "WAYLAND_DISPLAY";
        for (const std::string& r_sGiven : a_environment) {
            l_bReplaced = l_bReplaced || r_sGiven.substr(0, r_sGiven.find('=')) == l_sName;
        }
        if (!l_bReplaced) {
            l_environment.push_back(l_sEntry);
        }
    }
    l_environment.insert(l_environment.end(), a_environment.begin(), a_environment.end());
    std::vector<char*> l_envp;
    for (std::string& r_sEntry : l_environment) {
        l_envp.push_back(r_sEntry.data());
    }
    l_envp.push_back(nullptr);
    if (posix_spawn(&m_nPid, a_sProgram.c_str(), &l_actions, nullptr, l_argv.data(), l_envp.data()) != 0) {
        m_nPid = -1;
    }
    // The parent then closes its write end; otherwise reading would never report the end after the
    // child exits.
    posix_spawn_file_actions_destroy(&l_actions);
    ::close(l_aPipe[1]);
    m_nOutput = l_aPipe[0];
}

ChildProcess::~ChildProcess()
{
    // Once collected, the process number may belong to another process, so it must not be
    // signalled.
    if (m_nPid > 0 && !m_bReaped) {
        ::kill(m_nPid, SIGKILL);
        ::waitpid(m_nPid, nullptr, 0);
    }
    if (m_nOutput >= 0) {
        ::close(m_nOutput);
    }
}

// Searches all output since the start, so a text that came earlier matches at once. Gives up at
// the deadline or when the pipe ends.
bool ChildProcess::WaitFor(const std::string& a_sText, int a_nMilliseconds)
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

// Returns -1000 when there is no child or it outlives the deadline, and -2000 when a signal ended
// it. Exit codes are read as signed bytes, so 255 comes back as -1.
int ChildProcess::Wait(int a_nMilliseconds)
{
    if (m_nPid <= 0) {
        return -1000;
    }
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
    while (std::chrono::steady_clock::now() < l_end) {
        // Reading while waiting keeps the child from blocking on a full pipe.
        ReadSome(10);
        int l_nStatus = 0;
        if (::waitpid(m_nPid, &l_nStatus, WNOHANG) == m_nPid) {
            m_bReaped = true;
            // Output written just before the exit may still sit in the pipe.
            while (ReadSome(0)) {
            }
            return WIFEXITED(l_nStatus) ? static_cast<int8_t>(WEXITSTATUS(l_nStatus)) : -2000;
        }
    }
    return -1000;
}

void ChildProcess::Terminate()
{
    if (m_nPid > 0 && !m_bReaped) {
        ::kill(m_nPid, SIGTERM);
    }
}

// A timeout, the end of the pipe and an error all return false.
bool ChildProcess::ReadSome(int a_nMilliseconds)
{
    if (m_nOutput < 0) {
        return false;
    }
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

}  // namespace qdv::test
