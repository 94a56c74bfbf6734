// Packages as a player gets them: built by the builder, then started as real processes. The stub
// unpacks into a private folder of its own, runs the installer it unpacked from there and removes
// the folder; a package it cannot trust starts nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "../tests/builderfixture.h"
#include "tavbase/erffile.h"
#include "testsupport/patchfixtures.h"

namespace {

using namespace qdpack_test;
namespace fs = std::filesystem;

// A started program; its exit status once waited for.
class Child {
public:
    // a_sErrors: a file that takes the program's standard error, when given.
    Child(const std::string& a_sProgram, const std::vector<std::string>& a_environment,
          const std::string& a_sErrors = std::string())
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            for (const std::string& l_sVariable : a_environment) {
                ::putenv(const_cast<char*>(l_sVariable.c_str()));
            }
            if (!a_sErrors.empty()) {
                const int l_fd = ::open(a_sErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (l_fd >= 0) {
                    ::dup2(l_fd, 2);
                }
            }
            char* l_argv[] = {const_cast<char*>(a_sProgram.c_str()), nullptr};
            ::execv(a_sProgram.c_str(), l_argv);
            ::_exit(126);
        }
    }
    ~Child()
    {
        if (m_pid > 0 && !m_bWaited) {
            // The installer first, so that no orphan keeps running (and holding the test's output).
            for (const pid_t l_child : Children()) {
                ::kill(l_child, SIGKILL);
            }
            ::kill(m_pid, SIGKILL);
            Wait();
        }
    }
    pid_t Pid() const { return m_pid; }
    int Wait()
    {
        int l_nStatus = 0;
        while (::waitpid(m_pid, &l_nStatus, 0) < 0 && errno == EINTR) {
        }
        m_bWaited = true;
        return WIFEXITED(l_nStatus) ? WEXITSTATUS(l_nStatus) : -1;
    }
    // The processes this one started (the stub's installer).
    std::vector<pid_t> Children() const
    {
        std::vector<pid_t> l_children;
        std::ifstream l_in("/proc/" + std::to_string(m_pid) + "/task/" + std::to_string(m_pid) + "/children");
        for (pid_t l_pid = 0; l_in >> l_pid;) {
            l_children.push_back(l_pid);
        }
        return l_children;
    }

private:
    pid_t m_pid = -1;
    bool m_bWaited = false;
};

// Polls until the condition holds, for at most a minute.
template <class F>
bool WaitUntil(F a_condition)
{
    const auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!a_condition()) {
        if (std::chrono::steady_clock::now() > l_deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class Package : public BuilderTest {
protected:
    Package()
    {
        m_install.MakeDir("tmp");
        m_install.MakeDir("runtime");
        ::chmod(Path("runtime").c_str(), 0700);
    }
    std::vector<std::string> TempEntries() const
    {
        std::vector<std::string> l_names;
        for (const auto& l_entry : fs::directory_iterator(Path("tmp"))) {
            l_names.push_back(l_entry.path().filename().string());
        }
        return l_names;
    }
    std::string Environment() const { return "TMPDIR=" + Path("tmp"); }
    std::string Runtime() const { return "XDG_RUNTIME_DIR=" + Path("runtime"); }
};

TEST_F(Package, RunsItsInstallerFromAPrivateFolderAndRemovesIt)
{
    // A fake installer that records where it runs and what lies there.
    const std::string l_sRecord = Path("record.txt");
    Put("utils/qdunpacker", "#!/bin/sh\n{ pwd; ls -a; echo \"$0\"; } > '" + l_sRecord + "'\n");
    ::chmod(Path("utils/qdunpacker").c_str(), 0755);
    auto& l_dialog = Make();
    Drop({QString::fromStdString(Put("content/Castle.mod", "module")),
          QString::fromStdString(Put("content/Castle.txt", "readme"))});
    l_dialog.NameBox()->setText(QStringLiteral("castle"));
    l_dialog.BuildInstaller();
    ASSERT_TRUE(Exists("utils/castle.run")) << Joined(Texts());

    Child l_package(Path("utils/castle.run"), {Environment()});
    EXPECT_EQ(l_package.Wait(), 0);
    const std::string l_sSeen = Read("record.txt");
    const std::string l_sPrefix = Path("tmp") + "/qdsfx.";
    ASSERT_EQ(l_sSeen.rfind(l_sPrefix, 0), 0u) << l_sSeen;
    const std::string l_sFolder = l_sSeen.substr(0, l_sSeen.find('\n'));
    EXPECT_EQ(l_sSeen, l_sFolder + "\n.\n..\nCastle.mod\nCastle.txt\nmanifest.txt\nqdunpacker\n" + l_sFolder +
                           "/qdunpacker\n");
    EXPECT_TRUE(TempEntries().empty());
}

struct BadMember {
    const char* pName;
    qdv::test::ZipMember member;
};
void PrintTo(const BadMember& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class PackageRefused : public Package, public ::testing::WithParamInterface<BadMember> {};

TEST_P(PackageRefused, StartsNothingAndExitsOne)
{
    const std::string l_sRecord = Path("record.txt");
    const std::string l_sInstaller = "#!/bin/sh\necho started > '" + l_sRecord + "'\n";
    ASSERT_TRUE(qdv::test::WriteZip(Path("archive.zip"), {{"qdunpacker", l_sInstaller}, GetParam().member}));
    Put("bad.run", ReadPath(QDSFX_PROGRAM) + Read("archive.zip"));
    ::chmod(Path("bad.run").c_str(), 0755);
    Child l_package(Path("bad.run"), {Environment()}, Path("errors.txt"));
    EXPECT_EQ(l_package.Wait(), 1);
    EXPECT_EQ(Read("errors.txt"),
              "qdsfx: the package holds a member that is no plain file name or is a link: refused, nothing installed\n");
    EXPECT_FALSE(Exists("record.txt"));
    EXPECT_FALSE(Exists("x"));
    EXPECT_TRUE(TempEntries().empty());
}

INSTANTIATE_TEST_SUITE_P(Members, PackageRefused,
                         ::testing::Values(BadMember{"ParentName", {"../x", "escaped"}},
                                           BadMember{"Link", {"link", "/etc/passwd", true, true}}),
                         [](const ::testing::TestParamInfo<BadMember>& a_info) {
                             return std::string(a_info.param.pName);
                         });

// A package that cannot run says what is wrong in one line, starts nothing and leaves nothing.
TEST_F(Package, ACutDamagedOrHomelessPackageSaysWhyAndExitsOne)
{
    const std::string l_sRecord = Path("record.txt");
    ASSERT_TRUE(qdv::test::WriteZip(Path("archive.zip"),
                                    {{"qdunpacker", "#!/bin/sh\necho started > '" + l_sRecord + "'\n"},
                                     {"Castle.mod", std::string(4096, 'm')}}));
    const std::string l_stub = ReadPath(QDSFX_PROGRAM);
    const std::string l_archive = Read("archive.zip");
    std::string l_damaged = l_archive;
    // A byte of the first member's data: its check value no longer matches.
    l_damaged[40] = static_cast<char>(l_damaged[40] ^ 0x55);
    const struct {
        const char* pName;
        std::string bytes;
        std::string temp;
        std::string says;
    } l_cases[] = {
        {"cut.run", l_stub + l_archive.substr(0, l_archive.size() / 2), Environment(),
         "qdsfx: the package holds no archive after its program: it is cut short or is no package\n"},
        {"damaged.run", l_stub + l_damaged, Environment(),
         "qdsfx: the package's archive is damaged: a member does not read back, nothing installed\n"},
        {"homeless.run", l_stub + l_archive, "TMPDIR=" + Path("no-such-folder"),
         "qdsfx: no folder to unpack the package into can be made in " + Path("no-such-folder") +
             ": No such file or directory\n"},
    };
    for (const auto& l_case : l_cases) {
        SCOPED_TRACE(l_case.pName);
        Put(l_case.pName, l_case.bytes);
        ::chmod(Path(l_case.pName).c_str(), 0755);
        Child l_package(Path(l_case.pName), {l_case.temp}, Path("errors.txt"));
        EXPECT_EQ(l_package.Wait(), 1);
        EXPECT_EQ(Read("errors.txt"), l_case.says);
        EXPECT_FALSE(Exists("record.txt"));
        EXPECT_TRUE(TempEntries().empty());
    }
}

// The real installer that cannot install says why in one line on standard error as soon as it
// knows, while its window still waits for the player's OK, and copies nothing.
TEST_F(Package, TheInstallerSaysWhyItFailedInOneLine)
{
    auto& l_dialog = Make();
    Drop({QString::fromStdString(Put("content/Castle.mod", "module"))});
    l_dialog.NameBox()->setText(QStringLiteral("castle"));
    l_dialog.BuildInstaller();
    ASSERT_TRUE(Exists("utils/castle.run")) << Joined(Texts());
    const struct {
        const char* pName;
        bool bLanguage;
        const char* pModulesFile;  // a file where the modules folder belongs
        std::string says;
    } l_cases[] = {
        {"NoLanguage", false, nullptr,
         "qdunpacker: the installation's record holds no language (run qdv or qdpatcher once to write it); nothing "
         "was installed\n"},
        {"ModulesIsAFile", true, "not a folder", ""},
    };
    for (const auto& l_case : l_cases) {
        SCOPED_TRACE(l_case.pName);
        qdv::test::TempInstall l_player;
        {
            qdv::test::ScopedEnvironment l_config("XDG_CONFIG_HOME", l_player.Path("config"));
            if (l_case.bLanguage) {
                ASSERT_TRUE(qdv::registry::WriteNumber(kKey, "Language", 0));
            }
            ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Location", l_player.Root()));
        }
        if (l_case.pModulesFile != nullptr) {
            ASSERT_TRUE(l_player.WriteFile("modules", l_case.pModulesFile));
        }
        const std::string l_sSays =
            !l_case.says.empty() ? l_case.says
                                 : "qdunpacker: cannot copy Castle.mod to " + l_player.Root() +
                                       "/modules/Castle.mod: Not a directory; 0 files were installed before it\n";
        Child l_package(Path("utils/castle.run"),
                        {Environment(), Runtime(), "XDG_CONFIG_HOME=" + l_player.Path("config")}, Path("errors.txt"));
        // The programs' own lines; the window system's notes about the offscreen screen aside.
        const auto l_ownLines = [this] {
            std::string l_sOwn;
            std::istringstream l_in(Read("errors.txt"));
            for (std::string l_sLine; std::getline(l_in, l_sLine);) {
                if (l_sLine.rfind("qd", 0) == 0) {
                    l_sOwn += l_sLine + "\n";
                }
            }
            return l_sOwn;
        };
        ASSERT_TRUE(WaitUntil([&] { return l_ownLines() == l_sSays; })) << Read("errors.txt");
        // The player closes the window that shows the same.
        ASSERT_TRUE(WaitUntil([&] { return !l_package.Children().empty(); }));
        for (const pid_t l_installer : l_package.Children()) {
            ::kill(l_installer, SIGTERM);
        }
        l_package.Wait();
        EXPECT_EQ(l_ownLines(), l_sSays);
        EXPECT_FALSE(l_player.Exists("modules/Castle.mod"));
        EXPECT_TRUE(TempEntries().empty());
    }
}

// The author's whole way and the player's: the demo module and its readme added in the builder's
// window, the package built with F7, then run on another installation, where the module lands in
// the folder the game loads modules from.
TEST_F(Package, DemoContentBuiltInTheWindowInstallsWhereTheGameFindsIt)
{
    const std::string l_sModule = std::string(QDPACK_DEMO_INSTALL) + "/modules/demo.mod";
    ASSERT_TRUE(fs::exists(l_sModule));
    const QString l_sReadme = QString::fromStdString(Put("content/demo.txt", "The demo module.\r\n"));
    auto& l_dialog = Make();
    l_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    m_prompter.AnswerFiles({QString::fromStdString(l_sModule), l_sReadme});
    QTest::keyClick(&l_dialog, Qt::Key_Insert);
    ASSERT_EQ(l_dialog.Entries().size(), 2);
    QTest::keyClicks(l_dialog.NameBox(), QStringLiteral("demopack"));
    QTest::keyClick(&l_dialog, Qt::Key_F7);
    ASSERT_TRUE(Exists("utils/demopack.run")) << Joined(Texts());

    // The player's installation: its own registry, nothing of the author's.
    qdv::test::TempInstall l_player;
    {
        qdv::test::ScopedEnvironment l_config("XDG_CONFIG_HOME", l_player.Path("config"));
        ASSERT_TRUE(qdv::registry::WriteNumber(kKey, "Language", 0));
        ASSERT_TRUE(qdv::registry::WriteValue(kKey, "Location", l_player.Root()));
    }
    Child l_package(Path("utils/demopack.run"), {Environment(), Runtime(), "XDG_CONFIG_HOME=" + l_player.Path("config")});
    // The installer copies, then shows its summary and waits for the player to close it.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::string> l_entries = TempEntries();
        return l_player.Exists("modules/demo.txt") && l_entries.size() == 1 &&
               !fs::exists(Path("tmp/" + l_entries[0] + "/manifest.txt"));
    }));
    ASSERT_TRUE(WaitUntil([&] { return !l_package.Children().empty(); }));
    for (const pid_t l_installer : l_package.Children()) {
        ::kill(l_installer, SIGTERM);
    }
    EXPECT_EQ(l_package.Wait(), 0);
    EXPECT_TRUE(TempEntries().empty());
    EXPECT_EQ(ReadPath(l_player.Path("modules/demo.mod")), ReadPath(l_sModule));
    EXPECT_EQ(l_player.ReadFile("modules/demo.txt"), "The demo module.\r\n");
    TERFFile l_archive;
    EXPECT_TRUE(l_archive.ReadFromFile(l_player.Path("modules/demo.mod"))) << l_archive.GetReadError();
}

}  // namespace
