// The built launcher as a process: any program of the game holding the "quarrydeep" lock makes it
// end at once, with status 0 and without starting anything.
#include "launcherfixture.h"
#include "processrun.h"

namespace qdv::test {
namespace launcherlock_test {

class LauncherLock : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlaceProgram(QDV_PROGRAM, m_install.ProgramPath()));
        m_install.SetFirstRun(false);
        // A version on record: the first version's warning would wait for a click nobody gives.
        ASSERT_TRUE(m_install.Install().WriteFile("config/qdv/registry.ini",
                                                  "[SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\nVersion=1.69\n"));
    }
    std::vector<std::string> Environment() const
    {
        return {"XDG_RUNTIME_DIR=" + m_install.Root(), "XDG_CONFIG_HOME=" + m_install.Root() + "/config",
                "QT_QPA_PLATFORM=offscreen", "ALSOFT_DRIVERS=null"};
    }
    // The launcher asked to start the game ends at once and starts nothing.
    void ExpectTheLauncherEndsAtOnce()
    {
        ProgramRun l_launcher(m_install.ProgramPath(), m_install.Root(), {"-main"}, Environment());
        EXPECT_EQ(l_launcher.Wait(20000), 0) << l_launcher.Output();
        // A start would have been recorded by now: the launcher starts its programs before it ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(m_install.Install().ReadFile("starts.txt"), "");
        EXPECT_EQ(m_install.Install().ReadFile("config/qdv/registry.ini"),
                  "[SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\nVersion=1.69\n");
    }

    LauncherInstall m_install;
};

TEST_F(LauncherLock, AnotherHolderOfTheLockEndsTheLauncherAtOnce)
{
    qdv::instance::FileLock l_holder;
    ASSERT_TRUE(l_holder.Open(m_install.LockPath(), 0));
    ASSERT_TRUE(l_holder.IsLocked());
    ExpectTheLauncherEndsAtOnce();
    // Free again, the launcher runs and starts the game.
    l_holder.Close();
    ProgramRun l_launcher(m_install.ProgramPath(), m_install.Root(), {"-main"}, Environment());
    EXPECT_EQ(l_launcher.Wait(20000), 0) << l_launcher.Output();
    EXPECT_EQ(m_install.Starts(2), (std::vector<std::string>{m_install.Root() + "/qdboot", m_install.Root() + "/qdclient"}));
}

TEST_F(LauncherLock, ARunningGameClientEndsTheLauncherAtOnce)
{
    ProgramRun l_client(QDV_QDCLIENT_PATH, m_install.Root(), {"-headless", "-frames", "200000"}, Environment());
    ASSERT_TRUE(l_client.WaitFor("qdclient: running\n", 30000)) << l_client.Output();
    ExpectTheLauncherEndsAtOnce();
    EXPECT_TRUE(l_client.IsRunning());
}

}  // namespace launcherlock_test
}  // namespace qdv::test
