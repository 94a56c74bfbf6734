/*
 * Checks where a named lock file is placed and that the lock really excludes another process. The
 * path tests change XDG_RUNTIME_DIR and compare the result, while the lock test forks a child that
 * holds the lock as the parent tries to take it. Two pipes fix the order: the child reports that
 * it holds the lock, and later the parent lets it go.
 */
#include "platform/instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "testsupport/scopedenvironment.h"
#include "testsupport/tempinstall.h"

namespace {

TEST(NamedLockPath, LiesInTheRuntimeFolderOnlyWhenThatIsAnAbsolutePath)
{
    const std::string l_sTmp = "/tmp/quarrydeep-" + std::to_string(static_cast<unsigned long>(::getuid()));
    struct Case {
        // An empty optional means the variable is unset, which is a different case from an empty
        // string.
        std::optional<std::string> m_runtime;
        const char* m_pName;
        std::string m_sPath;
    };
    // A trailing slash is not doubled. A relative, empty or unset folder falls back to a path
    // under /tmp that carries the user id, so users do not share it.
    const Case l_cases[] = {
        {"/run/user/1000", "quarrydeep", "/run/user/1000/quarrydeep"},
        {"/run/user/1000/", "AmbervaleToolsetMutex", "/run/user/1000/AmbervaleToolsetMutex"},
        {"run/user/1000", "quarrydeep", l_sTmp},
        {"", "quarrydeep", l_sTmp},
        {std::nullopt, "quarrydeep", l_sTmp},
    };
    for (const Case& l_case : l_cases) {
        qdv::test::ScopedEnvironment l_runtime("XDG_RUNTIME_DIR", l_case.m_runtime.value_or(""));
        // ScopedEnvironment was given a string, so the unset case has to remove the variable
        // afterwards.
        if (!l_case.m_runtime) {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        EXPECT_EQ(qdv::instance::NamedLockPath(l_case.m_pName), l_case.m_sPath) << l_case.m_runtime.value_or("(unset)");
    }
}

TEST(NamedLockPath, ALockTakenByAnotherProcessIsSeenAsHeld)
{
    qdv::test::TempInstall l_dir;
    qdv::test::ScopedEnvironment l_runtime("XDG_RUNTIME_DIR", l_dir.Root());
    const std::string l_sPath = qdv::instance::NamedLockPath("quarrydeep");
    int l_ready[2];
    int l_release[2];
    ASSERT_EQ(::pipe(l_ready), 0);
    ASSERT_EQ(::pipe(l_release), 0);
    const pid_t l_nChild = ::fork();
    ASSERT_GE(l_nChild, 0);
    if (l_nChild == 0) {
        // The child opens the file itself, so the lock is its own and not one shared with the parent.
        qdv::instance::FileLock l_lock;
        const char l_cHeld =
            l_lock.Open(qdv::instance::NamedLockPath("quarrydeep"), 0) && l_lock.IsLocked() ? 'y' : 'n';
        char l_c = 0;
        // The read blocks until the parent writes, which keeps l_lock alive. Leaving by _exit
        // skips the exit handlers and destructors the child inherited by the fork.
        if (::write(l_ready[1], &l_cHeld, 1) != 1 || ::read(l_release[0], &l_c, 1) < 0) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    char l_cHeld = 0;
    ASSERT_EQ(::read(l_ready[0], &l_cHeld, 1), 1);
    EXPECT_EQ(l_cHeld, 'y');
    {
        qdv::instance::FileLock l_second;
        // Open succeeds although the lock is held; IsLocked carries the answer.
        ASSERT_TRUE(l_second.Open(l_sPath, 0));
        EXPECT_FALSE(l_second.IsLocked());
    }
    ASSERT_EQ(::write(l_release[1], "x", 1), 1);
    int l_nStatus = 0;
    // Waiting for the child's end ensures its lock is gone before the next attempt.
    ASSERT_EQ(::waitpid(l_nChild, &l_nStatus, 0), l_nChild);
    EXPECT_TRUE(WIFEXITED(l_nStatus) && WEXITSTATUS(l_nStatus) == 0);
    qdv::instance::FileLock l_after;
    ASSERT_TRUE(l_after.Open(l_sPath, 0));
    EXPECT_TRUE(l_after.IsLocked());
    for (int l_hFile : {l_ready[0], l_ready[1], l_release[0], l_release[1]}) {
        ::close(l_hFile);
    }
}

}  // namespace
