// The built program run as a real process, as a build script packs a folder with it.
#include "pakwright/commonfiles.h"
#include "tavbase/erffile.h"
#include "tavbase/tavversion.h"

#include "platform/os.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

// Handed to posix_spawn in Run, so the child process sees the same environment variables as the
// test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

class pakwright : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folders.
        m_folder = fs::temp_directory_path() / ("pw_batch_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run leaves its folder behind and process ids come round again, so old contents
        // go first.
        fs::remove_all(m_folder);
        // Just "in" is packed. The archive and stderr.txt lie beside it, so they don't count as
        // input files.
        fs::create_directories(m_folder / "in");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string Path(const std::string& a_sRelative) const { return (m_folder / a_sRelative).string(); }
    void Put(const std::string& a_sRelative, const std::string& a_sBytes)
    {
        fs::create_directories((m_folder / a_sRelative).parent_path());
        // The unnamed stream is closed at the end of the statement, so the bytes are in the file
        // before a child process reads it.
        std::ofstream(m_folder / a_sRelative, std::ios::binary) << a_sBytes;
    }
    static std::string Read(const std::string& a_sPath)
    {
        std::ifstream l_in(a_sPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
    }
    // Runs the program with the arguments; answers its exit status and what it wrote to stderr.
    int Run(const std::vector<std::string>& a_arguments, std::string& r_sError)
    {
        const std::string l_sErrorFile = Path("stderr.txt");
        posix_spawn_file_actions_t l_actions;
        posix_spawn_file_actions_init(&l_actions);
        // Opened in the child as descriptor 2. O_TRUNC drops the text of an earlier run, so
        // r_sError holds the output of this run alone.
        posix_spawn_file_actions_addopen(&l_actions, 2, l_sErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // With an empty standard input the program can't sit waiting for a terminal.
        posix_spawn_file_actions_addopen(&l_actions, 0, "/dev/null", O_RDONLY, 0);
        std::vector<std::string> l_strings{PAKWRIGHT_PROGRAM};
        l_strings.insert(l_strings.end(), a_arguments.begin(), a_arguments.end());
        std::vector<char*> l_argv;
        for (std::string& l_sArgument : l_strings) {
            // These pointers lead into l_strings, which must not grow or change until the spawn is
            // done.
            l_argv.push_back(l_sArgument.data());
        }
        // The argument array has to end with a null pointer, as for main.
        l_argv.push_back(nullptr);
        pid_t l_nPid = 0;
        const int l_nSpawn = posix_spawn(&l_nPid, PAKWRIGHT_PROGRAM, &l_actions, nullptr, l_argv.data(), environ);
        posix_spawn_file_actions_destroy(&l_actions);
        EXPECT_EQ(l_nSpawn, 0);
        int l_nStatus = 0;
        // Waiting for the end of the child comes before reading stderr.txt, which is complete only
        // then.
        EXPECT_EQ(::waitpid(l_nPid, &l_nStatus, 0), l_nPid);
        r_sError = Read(l_sErrorFile);
        // A child ended by a signal has no exit status; -1 matches none of the statuses 0, 1 and 2
        // that the tests expect.
        return WIFEXITED(l_nStatus) ? WEXITSTATUS(l_nStatus) : -1;
    }
    fs::path m_folder;
};

TEST_F(pakwright, BatchPacksEveryFileOfTheFolderIntoAHakPak)
{
    Put("in/a.uti", "item a");
    Put("in/b.txt", "text b");
    Put("in/sub/c.2da", "2DA V2.0");
    std::string l_sError;
    EXPECT_EQ(Run({Path("out.hak"), Path("in")}, l_sError), 0) << l_sError;
    EXPECT_EQ(l_sError, "");
    TERFFile l_archive;
    ASSERT_TRUE(l_archive.ReadFromFile(Path("out.hak"))) << l_archive.GetReadError();
    EXPECT_EQ(l_archive.GetTypeTag(), "HAK V1.0");
    EXPECT_EQ(l_archive.GetStringCount(), 0);
    ASSERT_EQ(l_archive.GetCount(), 3);
    // Keyed by name, since the order in which a folder lists its files is not fixed. The ids, by
    // contrast, must run 0, 1, 2 in archive order.
    std::map<std::string, std::pair<uint16_t, std::string>> l_found;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l_archive.GetKey(i)->m_nResourceId, uint32_t(i));
        const auto& l_data = l_archive.GetResource(i)->m_data;
        l_found[l_archive.GetKey(i)->GetName()] = {l_archive.GetKey(i)->m_nType,
                                                   std::string(l_data.begin(), l_data.end())};
    }
    // The resource type follows from the file extension: .uti gives 2025, .txt gives 10 and .2da
    // gives 2017. The name loses both folder and extension, so "in/sub/c.2da" becomes "c".
    EXPECT_EQ(l_found["a"], (std::pair<uint16_t, std::string>{2025, "item a"}));
    EXPECT_EQ(l_found["b"], (std::pair<uint16_t, std::string>{10, "text b"}));
    EXPECT_EQ(l_found["c"], (std::pair<uint16_t, std::string>{2017, "2DA V2.0"}));
}

TEST_F(pakwright, BatchReportsFilesItCannotAddAndStillWritesTheRest)
{
    Put("in/a.uti", "a");
    Put("in/b.txt", "b");
    Put("in/sub/c.2da", "c");
    Put("in/readme", "no extension");
    Put("in/song.mp3", "mp3");
    Put("in/old.hak", "archive");
    // A larger old output keeps nothing of its old bytes; an ".erf" name still gets a hak pak.
    Put("out.erf", std::string(100000, 'X'));
    std::string l_sError;
    // Six files go in; readme, song.mp3 and old.hak are refused, which makes "3 of the 6". The
    // status is 1 even though an archive with the other three is written.
    EXPECT_EQ(Run({Path("out.erf"), Path("in")}, l_sError), 1);
    EXPECT_EQ(l_sError, "Could not add 3 of the 6 files in the specified folder.\n");
    TERFFile l_archive;
    ASSERT_TRUE(l_archive.ReadFromFile(Path("out.erf"))) << l_archive.GetReadError();
    EXPECT_EQ(l_archive.GetTypeTag(), "HAK V1.0");
    EXPECT_EQ(l_archive.GetCount(), 3);
    std::string l_sRewritten;
    ASSERT_TRUE(l_archive.WriteToMemory(l_sRewritten));
    // The archive written anew from memory gives the exact length the file should have. A tail
    // left from the 100000 old bytes would make the file longer, though it might still read well.
    EXPECT_EQ(fs::file_size(Path("out.erf")), l_sRewritten.size());
}

TEST_F(pakwright, BatchWithThreeArgumentsPrintsTheUsage)
{
    std::string l_sError;
    // A wrong argument count has its own status, 2, which a build script can tell from the 1 of a
    // failed or partial pack.
    EXPECT_EQ(Run({"a", "b", "c"}, l_sError), 2);
    EXPECT_EQ(l_sError, "USAGE: pakwright <filename> <directory to add>\r\n");
}

TEST_F(pakwright, BatchLeavesALockedOutputUntouched)
{
    Put("in/a.uti", "a");
    Put("locked.hak", "held by another editor");
    const int l_hFile = ::open(Path("locked.hak").c_str(), O_RDWR);
    ASSERT_GE(l_hFile, 0);
    // Zeroed fields matter here: a length of 0 locks to the end of the file however long it gets,
    // and F_OFD_SETLK demands a process id of 0.
    struct flock l_lock {};
    l_lock.l_type = F_WRLCK;
    l_lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(l_hFile, F_OFD_SETLK, &l_lock), 0);
    std::string l_sError;
    EXPECT_EQ(Run({Path("locked.hak"), Path("in")}, l_sError), 1);
    EXPECT_EQ(l_sError, "Cannot save.\n" + Path("locked.hak") + " is already in use.\n");
    // The old bytes survive only if the program gets its lock before it truncates or writes the
    // output.
    EXPECT_EQ(Read(Path("locked.hak")), "held by another editor");
    ::close(l_hFile);
}

TEST(VersionRecordPakwright, TheBuiltProgramCarriesItsFileVersion)
{
    EXPECT_EQ(qdv::pakwright::GetVersionString(PAKWRIGHT_PROGRAM, "FileVersion"), TAV_VERSION_FILE_VERSION);
    // An unknown key answers an empty string.
    EXPECT_EQ(qdv::pakwright::GetVersionString(PAKWRIGHT_PROGRAM, "NoSuchKey"), "");
    // The test program carries the same record, which the about box shows.
    EXPECT_EQ(qdv::pakwright::GetOwnVersionString("FileVersion"), TAV_VERSION_FILE_VERSION);
}

}  // namespace
