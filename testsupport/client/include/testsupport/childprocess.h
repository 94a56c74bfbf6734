// A program of the build as a child process in a folder: its standard output and error read
// through a pipe, its environment given entries added, its end waited for with a time limit.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qdv::test {

class ChildProcess {
public:
    // Starts a_sProgram with the arguments in a_sFolder; the entries ("NAME=value") are added to
    // the environment. Started() tells whether it ran.
    ChildProcess(const std::string& a_sProgram, const std::string& a_sFolder,
                 const std::vector<std::string>& a_arguments, const std::vector<std::string>& a_environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_nPid > 0; }
    // Reads output until the text appears or the time is up.
    bool WaitFor(const std::string& a_sText, int a_nMilliseconds);
    // The exit status once the process ended within the time; -1000 when it did not, -2000 when a
    // signal ended it.
    int Wait(int a_nMilliseconds);
    // The quit request of the system (SIGTERM).
    void Terminate();
    const std::string& Output() const { return m_sOutput; }

private:
    bool ReadSome(int a_nMilliseconds);

    pid_t m_nPid = -1;
    int m_nOutput = -1;
    bool m_bReaped = false;
    std::string m_sOutput;
};

}  // namespace qdv::test
