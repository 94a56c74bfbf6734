// Instance numbering: slots of "qdvpid" in one process (with a liveness test the test decides),
// then two real copies of the program in one temporary installation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostshell/hostinstance.h"
#include "testsupport/tempinstall.h"

extern char** environ;

namespace qdv::test {
namespace {

class HostInstanceTest : public ::testing::Test {
protected:
    std::string File() const { return m_install.Path("qdvpid"); }
    std::string Text() const { return m_install.ReadFile("qdvpid"); }
    CHostInstance::LivenessFunction Live() const
    {
        return [this](int32_t a_nId) { return m_live.count(a_nId) != 0; };
    }

    TempInstall m_install;
    std::set<int32_t> m_live;
};

TEST_F(HostInstanceTest, CopiesTakeTheLowestFreeSlot)
{
    CHostInstance l_first(File(), Live());
    ASSERT_TRUE(l_first.Claim(101, 0));
    EXPECT_EQ(l_first.GetIndex(), 0);
    EXPECT_FALSE(l_first.LockTimedOut());
    EXPECT_EQ(Text(), "101\n");
    m_live.insert(101);

    CHostInstance l_second(File(), Live());
    ASSERT_TRUE(l_second.Claim(102, 0));
    EXPECT_EQ(l_second.GetIndex(), 1);
    EXPECT_EQ(Text(), "101\n102\n");
    m_live.insert(102);

    // A normal exit zeroes only its own line; the next copy fills the first zero.
    l_first.Release(0);
    m_live.erase(101);
    EXPECT_EQ(Text(), "0\n102\n");
    CHostInstance l_third(File(), Live());
    ASSERT_TRUE(l_third.Claim(103, 0));
    EXPECT_EQ(l_third.GetIndex(), 0);
    EXPECT_EQ(Text(), "103\n102\n");
}

TEST_F(HostInstanceTest, SlotOfACopyThatIsGoneIsReusedAndGarbageEndsTheList)
{
    EXPECT_TRUE(CHostInstance::ParseSlots("5\n7\nxyz\n9\n") == (std::vector<int32_t>{5, 7}));

    ASSERT_TRUE(m_install.WriteFile("qdvpid", "111\n222\ntrailing"));
    m_live = {222};
    CHostInstance l_copy(File(), Live());
    ASSERT_TRUE(l_copy.Claim(333, 0));
    EXPECT_EQ(l_copy.GetIndex(), 0);
    EXPECT_EQ(Text(), "333\n222\n");
}

TEST_F(HostInstanceTest, OnlyAsMuchOfTheFileIsReadAsItsSlotsCanFill)
{
    // Padding past the longest file the slots can make hides what follows it.
    const std::string l_sPadding(static_cast<size_t>(CHostInstance::kMaxSlots) * 12, ' ');
    ASSERT_TRUE(m_install.WriteFile("qdvpid", "111\n" + l_sPadding + "222\n"));
    m_live = {111, 222};
    CHostInstance l_copy(File(), Live());
    ASSERT_TRUE(l_copy.Claim(333, 0));
    EXPECT_EQ(l_copy.GetIndex(), 1);
    EXPECT_EQ(Text(), "111\n333\n");
}

TEST_F(HostInstanceTest, TwoCopiesNeverShareAnIndexWithoutTheFileLock)
{
    qdv::instance::FileLock l_holder;
    ASSERT_TRUE(l_holder.Open(File(), 0));
    ASSERT_TRUE(l_holder.IsLocked());

    // Neither copy gets the lock, and the liveness test even calls every holder gone: the slot
    // claims still keep them apart.
    CHostInstance l_first(File(), [](int32_t) { return false; });
    ASSERT_TRUE(l_first.Claim(501, 0));
    EXPECT_TRUE(l_first.LockTimedOut());
    CHostInstance l_second(File(), [](int32_t) { return false; });
    ASSERT_TRUE(l_second.Claim(502, 0));
    EXPECT_TRUE(l_second.LockTimedOut());
    EXPECT_NE(l_first.GetIndex(), l_second.GetIndex());

    // A copy that ended gives its claim back with its line.
    l_first.Release(0);
    CHostInstance l_third(File(), [](int32_t) { return false; });
    ASSERT_TRUE(l_third.Claim(503, 0));
    EXPECT_EQ(l_third.GetIndex(), l_first.GetIndex());
}

// ---- Two real copies of the program ----

class HostProcess {
public:
    HostProcess(const std::string& a_sFolder, const std::string& a_sOutput, const std::string& a_sExtraEnvironment = "")
    {
        int l_aPipe[2];
        if (::pipe2(l_aPipe, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t l_actions;
        posix_spawn_file_actions_init(&l_actions);
        posix_spawn_file_actions_adddup2(&l_actions, l_aPipe[0], 0);
        posix_spawn_file_actions_addopen(&l_actions, 1, a_sOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&l_actions, a_sFolder.c_str());
        std::string l_sProgram = QDV_QDHOST_PROGRAM;
        std::string l_sHeadless = "-headless";
        char* l_aArguments[] = {l_sProgram.data(), l_sHeadless.data(), nullptr};
        std::vector<char*> l_environment;
        for (char** l_p = environ; *l_p != nullptr; ++l_p) {
            l_environment.push_back(*l_p);
        }
        std::string l_sExtra = a_sExtraEnvironment;
        if (!l_sExtra.empty()) {
            l_environment.push_back(l_sExtra.data());
        }
        l_environment.push_back(nullptr);
        if (::posix_spawn(&m_nPid, l_sProgram.c_str(), &l_actions, nullptr, l_aArguments, l_environment.data()) != 0) {
            m_nPid = -1;
        }
        posix_spawn_file_actions_destroy(&l_actions);
        ::close(l_aPipe[0]);
        m_hInput = l_aPipe[1];
    }
    ~HostProcess()
    {
        if (m_nPid > 0) {
            ::kill(m_nPid, SIGKILL);
            Wait();
        }
        if (m_hInput >= 0) {
            ::close(m_hInput);
        }
    }

    void Say(const std::string& a_sLine)
    {
        ASSERT_EQ(::write(m_hInput, a_sLine.data(), a_sLine.size()), static_cast<ssize_t>(a_sLine.size()));
    }
    void Kill() { ::kill(m_nPid, SIGKILL); }
    // The exit status; -1 when the process was killed or is not there.
    int Wait()
    {
        int l_nStatus = 0;
        if (m_nPid <= 0 || ::waitpid(m_nPid, &l_nStatus, 0) != m_nPid) {
            return -1;
        }
        m_nPid = -1;
        return WIFEXITED(l_nStatus) ? WEXITSTATUS(l_nStatus) : -1;
    }
    pid_t Pid() const { return m_nPid; }

private:
    pid_t m_nPid = -1;
    int m_hInput = -1;
};

// Waits (at most ten seconds) until the condition holds.
bool Eventually(const std::function<bool()>& a_condition)
{
    const auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!a_condition()) {
        if (std::chrono::steady_clock::now() > l_deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST_F(HostInstanceTest, TwoProgramCopiesNumberThemselvesAndLogApart)
{
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Server Options]\nGame Port=0\n"));
    const auto l_has = [this](const std::string& a_sText) { return [this, a_sText]() { return Text() == a_sText; }; };
    const auto l_logged = [this](const char* a_pLog) {
        return [this, a_pLog]() {
            return m_install.ReadFile(a_pLog).find("---- End Server Options ----") != std::string::npos;
        };
    };

    // The player password comes from the environment, out of the process list and the log.
    HostProcess l_first(m_install.Root(), m_install.Path("first.out"), "QDHOST_PLAYERPASSWORD=Sesame42");
    ASSERT_GT(l_first.Pid(), 0);
    const std::string l_sFirst = std::to_string(l_first.Pid());
    ASSERT_TRUE(Eventually(l_has(l_sFirst + "\n"))) << Text();
    ASSERT_TRUE(Eventually(l_logged("logs.0/qdhostLog1.txt")));
    EXPECT_NE(m_install.ReadFile("logs.0/qdhostLog1.txt").find("Player Password: YES\n"), std::string::npos);
    EXPECT_EQ(m_install.ReadFile("logs.0/qdhostLog1.txt").find("Sesame42"), std::string::npos);

    HostProcess l_second(m_install.Root(), m_install.Path("second.out"));
    const std::string l_sSecond = std::to_string(l_second.Pid());
    ASSERT_TRUE(Eventually(l_has(l_sFirst + "\n" + l_sSecond + "\n"))) << Text();
    ASSERT_TRUE(Eventually(l_logged("logs.1/qdhostLog1.txt")));
    EXPECT_NE(m_install.ReadFile("logs.1/qdhostLog1.txt").find("Player Password: NO\n"), std::string::npos);
    EXPECT_NE(m_install.ReadFile("second.out").find("qdhost: instance 1"), std::string::npos);

    // A killed copy leaves its line; the next copy takes its slot.
    l_second.Kill();
    EXPECT_EQ(l_second.Wait(), -1);
    HostProcess l_third(m_install.Root(), m_install.Path("third.out"));
    const std::string l_sThird = std::to_string(l_third.Pid());
    ASSERT_TRUE(Eventually(l_has(l_sFirst + "\n" + l_sThird + "\n"))) << Text();

    // A normal exit zeroes only its own line.
    l_first.Say("shutdown\n");
    EXPECT_EQ(l_first.Wait(), 0);
    EXPECT_EQ(Text(), "0\n" + l_sThird + "\n");
    l_third.Say("shutdown\n");
    EXPECT_EQ(l_third.Wait(), 0);
    EXPECT_EQ(Text(), "0\n0\n");
}

}  // namespace
}  // namespace qdv::test
