// The suite as one person uses it, step by step on one installation folder. Each step starts from
// the installation the step before left and leaves its own: the folder is kept as a snapshot after
// every step, so that a case restores the snapshot of the step before it (making that one first
// when it is missing or older than the programs) and runs only its own step. The installation's
// path never changes within a run (the run's own folder, SuiteRoot), since the registry record
// and the settings name it.
//
// Every process the programs start sees the installation's own registry (XDG_CONFIG_HOME), locks
// (XDG_RUNTIME_DIR) and home folder, never the user's.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/scriptedprompter.h"

namespace qdv::test::suitebyhand {

namespace fs = std::filesystem;

inline constexpr const char* kInstallKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";

// The programs of an installation: the name in the installation and the built file.
struct InstalledProgram {
    const char* pName;
    const char* pBuilt;
};
inline const std::vector<InstalledProgram>& Programs()
{
    static const std::vector<InstalledProgram> s_programs = {
        {"qdv", QDV_PROGRAM_QDV},
        {"qdboot", QDV_PROGRAM_QDBOOT},
        {"qdclient", QDV_PROGRAM_QDCLIENT},
        {"qdsetup", QDV_PROGRAM_QDSETUP_PROGRAM},
        {"qdpatcher", QDV_PROGRAM_QDPATCHER},
        {"libqdvpatch.so", QDV_PROGRAM_QDVPATCH},
        {"qdforge", QDV_PROGRAM_QDFORGE},
        {"pakwright", QDV_PROGRAM_PAKWRIGHT},
        {"qdhost", QDV_PROGRAM_QDHOST},
        {"utils/qdstub", QDV_PROGRAM_QDSTUB},
        {"utils/qdpackmaker", QDV_PROGRAM_QDPACKMAKER},
        {"utils/qdunpacker", QDV_PROGRAM_QDUNPACKER},
        {"utils/qdsfx", QDV_PROGRAM_QDSFX},
    };
    return s_programs;
}

// The run's own folder under the build's suite folder, so that two test runs on one build (a
// developer's and CI's, two ctest invocations) never meet. A run is the process that starts the
// cases one after another: ctest, or the shell a case is started from by hand; QDV_SUITE_RUN
// (letters and digits) names one instead. Folders of runs whose process is gone are removed.
inline std::string SuiteRunName()
{
    const char* l_pNamed = std::getenv("QDV_SUITE_RUN");
    if (l_pNamed != nullptr && *l_pNamed != '\0' &&
        std::all_of(l_pNamed, l_pNamed + std::strlen(l_pNamed), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
        return std::string("run-") + l_pNamed;
    }
    return "run-" + std::to_string(static_cast<long>(::getppid()));
}

inline void RemoveEndedRuns(const std::string& a_sOwn)
{
    std::error_code l_error;
    for (auto l_it = fs::directory_iterator(QDV_SUITE_FOLDER, l_error); !l_error && l_it != fs::end(l_it); l_it.increment(l_error)) {
        const std::string l_sName = l_it->path().filename().string();
        if (l_sName == a_sOwn || l_sName.rfind("run-", 0) != 0 || l_sName.size() == 4 ||
            !std::all_of(l_sName.begin() + 4, l_sName.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const long l_nPid = std::strtol(l_sName.c_str() + 4, nullptr, 10);
        if (l_nPid > 0 && ::kill(static_cast<pid_t>(l_nPid), 0) != 0 && errno == ESRCH) {
            std::error_code l_ignored;
            fs::remove_all(l_it->path(), l_ignored);
        }
    }
}

inline std::string SuiteRoot()
{
    static const std::string s_sRoot = [] {
        const std::string l_sRun = SuiteRunName();
        RemoveEndedRuns(l_sRun);
        return std::string(QDV_SUITE_FOLDER) + "/" + l_sRun;
    }();
    return s_sRoot;
}
// The installation the steps work on.
inline std::string Game(const std::string& a_sRelative = std::string())
{
    return a_sRelative.empty() ? SuiteRoot() + "/game" : SuiteRoot() + "/game/" + a_sRelative;
}
inline std::string Suite(const std::string& a_sRelative)
{
    return SuiteRoot() + "/" + a_sRelative;
}

inline std::string ReadFile(const std::string& a_sPath)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
}
inline bool WriteFile(const std::string& a_sPath, const std::string& a_bytes)
{
    std::error_code l_error;
    fs::create_directories(fs::path(a_sPath).parent_path(), l_error);
    std::ofstream l_out(a_sPath, std::ios::binary | std::ios::trunc);
    l_out << a_bytes;
    l_out.close();
    return static_cast<bool>(l_out);
}
inline bool Contains(const std::string& a_sText, const std::string& a_sPart)
{
    return a_sText.find(a_sPart) != std::string::npos;
}

// Copies a folder tree. Big files (the programs) become hard links: nothing in the suite writes
// into a program file, the updater and the editor write beside a file and rename over it.
inline bool CopyTree(const std::string& a_sFrom, const std::string& a_sTo)
{
    std::error_code l_error;
    fs::remove_all(a_sTo, l_error);
    if (!fs::create_directories(a_sTo, l_error) && l_error) {
        return false;
    }
    for (auto l_it = fs::recursive_directory_iterator(a_sFrom, l_error); !l_error && l_it != fs::end(l_it);
         l_it.increment(l_error)) {
        const fs::path l_target = fs::path(a_sTo) / fs::relative(l_it->path(), a_sFrom);
        const fs::file_status l_status = l_it->symlink_status();
        if (fs::is_directory(l_status)) {
            fs::create_directories(l_target, l_error);
            fs::permissions(l_target, fs::status(l_it->path()).permissions(), l_error);
        } else if (fs::is_regular_file(l_status)) {
            const bool l_bBig = l_it->file_size() > (4u << 20);
            if (!l_bBig || ::link(l_it->path().c_str(), l_target.c_str()) != 0) {
                fs::copy_file(l_it->path(), l_target, fs::copy_options::overwrite_existing, l_error);
            }
        } else if (fs::is_symlink(l_status)) {
            fs::copy_symlink(l_it->path(), l_target, l_error);
        }
        if (l_error) {
            return false;
        }
    }
    return !l_error;
}

// What makes a snapshot stale: the programs and this test program, by size and time.
inline std::string BuildStamp()
{
    std::string l_sStamp;
    std::vector<std::string> l_files = {"/proc/self/exe", std::string(QDV_DEMO_INSTALL) + "/modules/demo.mod"};
    for (const InstalledProgram& r_program : Programs()) {
        l_files.emplace_back(r_program.pBuilt);
    }
    for (const std::string& r_sFile : l_files) {
        struct stat l_info {};
        if (::stat(r_sFile.c_str(), &l_info) == 0) {
            l_sStamp += r_sFile + " " + std::to_string(l_info.st_size) + " " + std::to_string(l_info.st_mtim.tv_sec) +
                        "." + std::to_string(l_info.st_mtim.tv_nsec) + "\n";
        }
    }
    return l_sStamp;
}

// One step of the chain: its name, the step it starts from, and its body, which works on Game().
struct Step {
    std::string sName;
    std::string sAfter;
    std::function<void()> run;
};
inline std::map<std::string, Step>& Steps()
{
    static std::map<std::string, Step> s_steps;
    return s_steps;
}
struct StepRegistration {
    StepRegistration(const std::string& a_sName, const std::string& a_sAfter, std::function<void()> a_run)
    {
        Steps()[a_sName] = Step{a_sName, a_sAfter, std::move(a_run)};
    }
};

inline std::string SnapshotFolder(const std::string& a_sStep)
{
    return Suite("states/" + a_sStep);
}
inline bool SnapshotIsCurrent(const std::string& a_sStep)
{
    return fs::exists(SnapshotFolder(a_sStep)) && ReadFile(SnapshotFolder(a_sStep) + ".stamp") == BuildStamp();
}

// Puts the installation as the step left it into Game(), running the steps that are not current.
inline void Reach(const std::string& a_sStep);

// Runs a step on the installation of the step before it and keeps what it leaves.
inline void RunStep(const std::string& a_sStep)
{
    const auto l_it = Steps().find(a_sStep);
    ASSERT_NE(l_it, Steps().end()) << "no step " << a_sStep;
    const Step& r_step = l_it->second;
    if (!r_step.sAfter.empty()) {
        ASSERT_NO_FATAL_FAILURE(Reach(r_step.sAfter));
    }
    std::error_code l_error;
    fs::remove(SnapshotFolder(a_sStep) + ".stamp", l_error);
    ASSERT_NO_FATAL_FAILURE(r_step.run()) << "the step " << a_sStep;
    if (::testing::Test::HasFailure()) {
        return;
    }
    ASSERT_TRUE(CopyTree(Game(), SnapshotFolder(a_sStep)));
    ASSERT_TRUE(WriteFile(SnapshotFolder(a_sStep) + ".stamp", BuildStamp()));
}

inline void Reach(const std::string& a_sStep)
{
    if (!SnapshotIsCurrent(a_sStep)) {
        SCOPED_TRACE("the step " + a_sStep + " first");
        ASSERT_NO_FATAL_FAILURE(RunStep(a_sStep));
        ASSERT_FALSE(::testing::Test::HasFailure()) << "the step " << a_sStep << " failed";
    }
    ASSERT_TRUE(CopyTree(SnapshotFolder(a_sStep), Game())) << "the installation after " << a_sStep;
}

// The environment of every program of the suite: the installation's registry, locks and home.
class SuiteEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        fs::create_directories(Suite("home/Desktop"));
        fs::create_directories(Game("run"));
        ::chmod(Game("run").c_str(), 0700);
        ::setenv("XDG_CONFIG_HOME", Game("config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", Game("run").c_str(), 1);
        ::setenv("HOME", Suite("home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", Suite("home/share").c_str(), 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        qdv::test::EnsureQtApplication();
    }
};

// A program of the installation replaced while a step runs by a script that notes its start
// ("<name> <arguments>" in starts.txt of the suite) and, unless it stands in for a window the test
// drives itself, runs the real program (kept beside it as "<name>.real", so that it still finds
// its installation beside its own file) with the extra arguments, noting its exit status.
class StartWitness {
public:
    enum class Kind { kRecordOnly, kRunsTheProgram };
    StartWitness(const std::string& a_sName, Kind a_kind, const std::string& a_sExtraArguments = std::string(),
                 const std::string& a_sOutput = std::string())
        : m_sPath(Game(a_sName)), m_sReal(Game(a_sName + ".real"))
    {
        // The program file may be a link to the built one: it is moved aside, never written.
        m_bMoved = ::rename(m_sPath.c_str(), m_sReal.c_str()) == 0;
        EXPECT_TRUE(m_bMoved) << m_sPath;
        if (!m_bMoved) {
            return;
        }
        const std::string l_sStarts = Suite("starts.txt");
        std::string l_sScript = "#!/bin/sh\necho \"" + a_sName + " $*\" >> '" + l_sStarts + "'\n";
        if (a_kind == Kind::kRunsTheProgram) {
            const std::string l_sOutput = a_sOutput.empty() ? "/dev/null" : a_sOutput;
            l_sScript += "'" + m_sReal + "' " + a_sExtraArguments + " \"$@\" > '" + l_sOutput + "' 2>&1\n" +
                         "echo \"" + a_sName + " ended $?\" >> '" + l_sStarts + "'\n";
        }
        EXPECT_TRUE(WriteFile(m_sPath, l_sScript));
        ::chmod(m_sPath.c_str(), 0755);
    }
    ~StartWitness()
    {
        if (m_bMoved) {
            ::rename(m_sReal.c_str(), m_sPath.c_str());
        }
    }
    StartWitness(const StartWitness&) = delete;
    StartWitness& operator=(const StartWitness&) = delete;

private:
    std::string m_sPath;
    std::string m_sReal;
    bool m_bMoved = false;
};

// The lines of starts.txt (waiting up to a_nMs for a_nCount of them), and a fresh record.
inline std::vector<std::string> Starts(size_t a_nCount = 0, int a_nMs = 10000)
{
    std::vector<std::string> l_lines;
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMs);
    for (;;) {
        l_lines.clear();
        std::istringstream l_in(ReadFile(Suite("starts.txt")));
        for (std::string l_sLine; std::getline(l_in, l_sLine);) {
            while (!l_sLine.empty() && l_sLine.back() == ' ') {
                l_sLine.pop_back();
            }
            l_lines.push_back(l_sLine);
        }
        if (l_lines.size() >= a_nCount || std::chrono::steady_clock::now() > l_end) {
            return l_lines;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
inline void ClearStarts()
{
    std::error_code l_error;
    fs::remove(Suite("starts.txt"), l_error);
}

// Runs a_action on the first modal dialog of type T once it is up (windows show their dialogs
// modally from inside their own handlers); the timer ends with the action or with the guard.
template <typename T>
class WhenModal {
public:
    explicit WhenModal(std::function<void(T&)> a_action)
    {
        m_pTimer = new QTimer(QCoreApplication::instance());
        m_pTimer->setInterval(5);
        QObject::connect(m_pTimer, &QTimer::timeout, m_pTimer, [this, a_action] {
            if (auto* l_pDialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
                m_pTimer->stop();
                m_bRan = true;
                a_action(*l_pDialog);
            }
        });
        m_pTimer->start();
    }
    ~WhenModal() { delete m_pTimer; }
    WhenModal(const WhenModal&) = delete;
    WhenModal& operator=(const WhenModal&) = delete;
    bool Ran() const { return m_bRan; }

private:
    QTimer* m_pTimer = nullptr;
    bool m_bRan = false;
};

// Every file below a folder with its bytes, but for the named top-level folders.
inline std::map<std::string, std::string> TreeContents(const std::string& a_sRoot,
                                                       const std::vector<std::string>& a_skipped)
{
    std::map<std::string, std::string> l_files;
    std::error_code l_error;
    for (auto l_it = fs::recursive_directory_iterator(a_sRoot, l_error); !l_error && l_it != fs::end(l_it);
         l_it.increment(l_error)) {
        const std::string l_sName = fs::relative(l_it->path(), a_sRoot).string();
        const std::string l_sTop = l_sName.substr(0, l_sName.find('/'));
        if (std::find(a_skipped.begin(), a_skipped.end(), l_sTop) != a_skipped.end()) {
            if (l_it->is_directory()) {
                l_it.disable_recursion_pending();
            }
            continue;
        }
        if (l_it->is_regular_file()) {
            const std::string l_bytes = ReadFile(l_it->path().string());
            l_files[l_sName] = std::to_string(l_bytes.size()) + " " + std::to_string(std::hash<std::string>{}(l_bytes));
        }
    }
    return l_files;
}

}  // namespace qdv::test::suitebyhand
