// The updater's command line as the three programs that start it write it, and its hold on the
// game's and the module editor's locks.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/instance.h"
#include "qdpatcher/launchoptions.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/tempinstall.h"

namespace updater_commandline_test {

using qdv::patcher::LaunchOptions;

// One row of the table: the arguments given to ReadCommandLine and the five option values expected
// back from it.
struct CommandLineCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that GoogleTest accepts in names.
    const char* pName;
    std::vector<std::string> arguments;
    // Stays 0 when the arguments hold no result word.
    int nMessage;
    bool bRelaunch;
    bool bAuto;
    int nClientKind;
    bool bInternal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failing row is reported as raw bytes.
void PrintTo(const CommandLineCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class UpdaterCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(UpdaterCommandLine, SetsTheModeFlags)
{
    const CommandLineCase& l_case = GetParam();
    LaunchOptions l_options;
    // The options start at their defaults and are filled in place, so a row expecting 0 or false
    // also pins the default.
    qdv::patcher::ReadCommandLine(l_case.arguments, l_options);
    EXPECT_EQ(l_options.nSelfUpdateMessage, l_case.nMessage);
    EXPECT_EQ(l_options.bRelaunchLauncher, l_case.bRelaunch);
    EXPECT_EQ(l_options.bAutoStart, l_case.bAuto);
    EXPECT_EQ(l_options.nClientKind, l_case.nClientKind);
    EXPECT_EQ(l_options.bInternalStart, l_case.bInternal);
}

// The rows show that position and case matter differently. "-internal" counts as the first
// argument, but after the program's name it changes nothing. Capitals are accepted, and a result
// word is still found after "-launch". "-auto" sets the relaunch flag as well as its own.
INSTANTIATE_TEST_SUITE_P(
    Starts, UpdaterCommandLine,
    ::testing::Values(
        CommandLineCase{"SuccessAndLaunch", {"qdpatcher", "success", "-launch"}, 2071, true, false, 0, false},
        CommandLineCase{"LaunchInCapitals", {"qdpatcher", "-LAUNCH"}, 0, true, false, 0, false},
        CommandLineCase{"InternalAlone", {"-internal"}, 0, true, true, 2, true},
        CommandLineCase{"InternalAfterTheProgram", {"qdpatcher", "-internal"}, 0, false, false, 0, false},
        CommandLineCase{"Failure2AndAuto", {"qdpatcher", "failure2", "-auto"}, 2073, true, true, 0, false},
        CommandLineCase{"InternalGameMaster", {"-internaldmc"}, 0, true, true, 3, true},
        CommandLineCase{"ResultWordSecond", {"qdpatcher", "-launch", "FAILURE3"}, 2074, true, false, 0, false},
        CommandLineCase{"Nothing", {"qdpatcher"}, 0, false, false, 0, false}),
    [](const ::testing::TestParamInfo<CommandLineCase>& a_info) { return std::string(a_info.param.pName); });

class UpdaterCommandLineLocks : public ::testing::Test {
protected:
    // XDG_RUNTIME_DIR points into the test's own install while these tests run.
    UpdaterCommandLineLocks() : m_runtime("XDG_RUNTIME_DIR", m_install.Root()) {}

    // Declared before m_runtime, whose initialiser needs its Root(). Members are destroyed in
    // reverse, so the install also outlives the variable that points at it.
    qdv::test::TempInstall m_install;
    qdv::test::ScopedEnvironment m_runtime;
};

// Started by the game client, the updater takes no lock at start; otherwise it holds both.
TEST_F(UpdaterCommandLineLocks, InternalStartTakesNoLockAndANormalStartHoldsBoth)
{
    LaunchOptions l_internal;
    qdv::patcher::ReadCommandLine({"-internal"}, l_internal);
    qdv::patcher::TakeStartupLocks(l_internal);
    EXPECT_FALSE(l_internal.pGameLock);
    EXPECT_FALSE(l_internal.pEditorLock);

    LaunchOptions l_normal;
    qdv::patcher::ReadCommandLine({"qdpatcher", "-launch"}, l_normal);
    qdv::patcher::TakeStartupLocks(l_normal);
    // ASSERT rather than EXPECT, because the pointers are dereferenced next.
    ASSERT_TRUE(l_normal.pGameLock);
    ASSERT_TRUE(l_normal.pEditorLock);
    EXPECT_TRUE(l_normal.pGameLock->IsLocked());
    EXPECT_TRUE(l_normal.pEditorLock->IsLocked());
    EXPECT_FALSE(l_normal.bGameRunning);
    EXPECT_FALSE(l_normal.bEditorRunning);
    // A second updater now finds both programs "running".
    LaunchOptions l_second;
    // Untouched default options count as a normal start. The first holder is in this same process,
    // so the lock has to conflict between two openings of the file and not merely between
    // processes.
    qdv::patcher::TakeStartupLocks(l_second);
    EXPECT_TRUE(l_second.bGameRunning);
    EXPECT_TRUE(l_second.bEditorRunning);
    qdv::patcher::ReleaseLocks(l_normal);
    qdv::patcher::ReleaseLocks(l_second);
}

// Another process holds the game's lock: the updater notes the game as running, and the editor not.
TEST_F(UpdaterCommandLineLocks, AnotherProcessHoldingTheGameLockIsTheGameRunning)
{
    // l_ready carries the child's answer to the parent, l_finish the parent's permission to end.
    // Both must exist before the fork so that the child inherits them.
    int l_ready[2];
    int l_finish[2];
    ASSERT_EQ(::pipe(l_ready), 0);
    ASSERT_EQ(::pipe(l_finish), 0);
    const pid_t l_nChild = ::fork();
    ASSERT_GE(l_nChild, 0);
    // The child takes the lock, reports, and then blocks in read so that the lock stays held
    // during the parent's checks. It leaves by _exit, which skips destructors and so leaves the
    // shared test install alone.
    if (l_nChild == 0) {
        qdv::instance::FileLock l_lock;
        const char l_cAnswer =
            l_lock.Open(qdv::instance::NamedLockPath("quarrydeep"), 0) && l_lock.IsLocked() ? 'y' : 'n';
        (void)!::write(l_ready[1], &l_cAnswer, 1);
        char l_cDone = 0;
        (void)!::read(l_finish[0], &l_cDone, 1);
        ::_exit(0);
    }
    char l_cAnswer = 0;
    // Waits until the child has tried the lock, otherwise the updater could get there first.
    ASSERT_EQ(::read(l_ready[0], &l_cAnswer, 1), 1);
    ASSERT_EQ(l_cAnswer, 'y');
    LaunchOptions l_options;
    qdv::patcher::ReadCommandLine({"qdpatcher", "-launch"}, l_options);
    qdv::patcher::TakeStartupLocks(l_options);
    EXPECT_TRUE(l_options.bGameRunning);
    EXPECT_FALSE(l_options.bEditorRunning);
    qdv::patcher::ReleaseLocks(l_options);
    const char l_cDone = 'x';
    // Sent only after the checks, since the child's exit gives up its lock.
    ASSERT_EQ(::write(l_finish[1], &l_cDone, 1), 1);
    int l_nStatus = 0;
    ::waitpid(l_nChild, &l_nStatus, 0);
    for (int l_hPipe : {l_ready[0], l_ready[1], l_finish[0], l_finish[1]}) {
        ::close(l_hPipe);
    }
}

// A program the updater starts does not inherit the lock: the lock is free once the updater lets
// go, though the child still runs.
TEST_F(UpdaterCommandLineLocks, AStartedProgramDoesNotHoldTheLock)
{
    LaunchOptions l_options;
    qdv::patcher::TakeStartupLocks(l_options);
    ASSERT_TRUE(l_options.pGameLock);
    // The pipe closes when the child has become the new program.
    int l_exec[2];
    // With O_CLOEXEC a successful exec closes the child's write end. Once the parent has closed
    // its own, read reports end of file.
    ASSERT_EQ(::pipe2(l_exec, O_CLOEXEC), 0);
    const pid_t l_nChild = ::fork();
    ASSERT_GE(l_nChild, 0);
    if (l_nChild == 0) {
        ::execl("/bin/sleep", "sleep", "5", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(l_exec[1]);
    char l_cByte = 0;
    // A result of 0 is end of file, as no byte is ever written. Before the exec the child still
    // has copies of the parent's open descriptors, so a check made earlier would say nothing about
    // the started program.
    EXPECT_EQ(::read(l_exec[0], &l_cByte, 1), 0);
    ::close(l_exec[0]);
    qdv::patcher::ReleaseLocks(l_options);
    // A fresh opening of the game's lock, tried while the sleeping child is still alive.
    qdv::instance::FileLock l_after;
    ASSERT_TRUE(l_after.Open(qdv::instance::NamedLockPath("quarrydeep"), 0));
    EXPECT_TRUE(l_after.IsLocked());
    ::kill(l_nChild, SIGKILL);
    int l_nStatus = 0;
    ::waitpid(l_nChild, &l_nStatus, 0);
}

}  // namespace updater_commandline_test
