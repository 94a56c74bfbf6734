/*
 * Checks the file helpers under the archive editor against real files in a temporary folder:
 * splitting paths, listing folders, opening an archive with its lock, and the assertion exit. The
 * fixture gives each test a fresh folder and removes it afterwards. The lock test depends on
 * lifetimes, because a stream holds its lock until it is destroyed.
 */
#include "pakwright/commonfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace qdv::pakwright;

class CommonFileServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("pw_common_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    // Answers the full path, in the form in which ListFiles is expected to report it.
    std::string Put(const std::string& a_sRelative, const std::string& a_sBytes = "x")
    {
        const fs::path l_path = m_folder / a_sRelative;
        fs::create_directories(l_path.parent_path());
        std::ofstream(l_path, std::ios::binary) << a_sBytes;
        return l_path.string();
    }
    fs::path m_folder;
};

TEST_F(CommonFileServices, BaseNameDropsTheFolderAndOnlyTheLastExtension)
{
    struct Case {
        const char* pPath;
        const char* pBase;
        const char* pExtension;
    };
    // A dot in a folder name starts no extension, as "/dotted.dir/noext" shows. The extension
    // keeps its dot and its case, so callers that compare it must allow for ".HAK".
    const Case l_cases[] = {
        {"/data/armour.set.uti", "armour.set", ".uti"},
        {"/data/readme", "readme", ""},
        {"relative/a.b/c.2da", "c", ".2da"},
        {"plain.HAK", "plain", ".HAK"},
        {"/dotted.dir/noext", "noext", ""},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(BaseName(l_case.pPath), l_case.pBase) << l_case.pPath;
        EXPECT_EQ(ExtensionOf(l_case.pPath), l_case.pExtension) << l_case.pPath;
    }
}

TEST_F(CommonFileServices, ListFilesGivesEveryFileBelowAndNoFolderAndDoesNotFollowLinks)
{
    const std::string l_sA = Put("a.txt");
    const std::string l_sB = Put("sub/b.txt");
    // A link back to the top folder would make a walk that follows links loop.
    fs::create_directory_symlink(m_folder, m_folder / "sub" / "loop");
    std::vector<std::string> l_list;
    ListFiles(m_folder.string(), "*.*", l_list, true);
    // Folder order is not fixed, so the list is sorted before comparing.
    std::sort(l_list.begin(), l_list.end());
    EXPECT_EQ(l_list, (std::vector<std::string>{l_sA, l_sB}));

    l_list.clear();
    ListFiles(m_folder.string() + "/", "*.*", l_list, false);
    EXPECT_EQ(l_list, std::vector<std::string>{l_sA});
}

TEST_F(CommonFileServices, ArchiveStreamLockedByAnotherOpenIsReadOnly)
{
    const std::string l_sPath = Put("held.hak", "bytes");
    {
        TArchiveStream l_first;
        // The answer is true when the file is held elsewhere and opens read-only, so false is the
        // normal case here.
        EXPECT_FALSE(OpenArchiveStream(l_sPath, l_first));
        ASSERT_TRUE(l_first.IsOpen());
        EXPECT_FALSE(l_first.IsReadOnly());
        // A second open file description conflicts with the first's lock as another process's does.
        TArchiveStream l_second;
        EXPECT_TRUE(OpenArchiveStream(l_sPath, l_second));
        ASSERT_TRUE(l_second.IsOpen());
        char l_bytes[5] = {};
        // Reading by explicit offset leaves the shared file position alone.
        EXPECT_EQ(::pread(l_second.Handle(), l_bytes, 5, 0), 5);
        EXPECT_EQ(std::string(l_bytes, 5), "bytes");
        EXPECT_LT(::write(l_second.Handle(), "x", 1), 0);
    }
    // Both streams ended with the block above; a lock outliving its stream would make this open
    // read-only.
    TArchiveStream l_again;
    EXPECT_FALSE(OpenArchiveStream(l_sPath, l_again)) << "the lock goes with the stream";

    const std::string l_sNew = (m_folder / "new.hak").string();
    TArchiveStream l_created;
    // A missing file is created empty, so callers that merely want to look must test for it first.
    EXPECT_FALSE(OpenArchiveStream(l_sNew, l_created));
    EXPECT_TRUE(fs::exists(l_sNew));
    EXPECT_EQ(fs::file_size(l_sNew), 0U);

    TArchiveStream l_nowhere;
    // False comes back for a failed open too. The answer alone doesn't tell success; IsOpen does.
    EXPECT_FALSE(OpenArchiveStream((m_folder / "missing" / "x.hak").string(), l_nowhere));
    EXPECT_FALSE(l_nowhere.IsOpen());
}

TEST(CommonFileServicesDeathTest, AssertionFailedReportsFileAndLineAndEnds)
{
    // This style starts the test program afresh for the child instead of carrying on after a bare
    // fork, which is unreliable once other threads run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(AssertionFailed("frame.cpp", 42), ::testing::ExitedWithCode(EXIT_FAILURE),
                "Assertion Failed: frame\\.cpp, Line: 42");
}

}  // namespace
