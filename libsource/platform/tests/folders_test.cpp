/*
 * Tests the folder functions that work on a path below a given root: listing, deleting, renaming,
 * removing trees, plus folder locks and free space. The fixture places links inside the root that
 * lead out of it, and the tests check that no operation passes through them or touches what they
 * point to. A relative path is refused if it contains dots or empty components. ScopedFailure
 * makes a chosen change fail so that callers' recovery can be tried.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "testsupport/tempinstall.h"

namespace {

using qdv::folders::EntryKind;

// A root folder with a file, a subfolder, and links that point out of the root: one to a folder
// outside holding a file, one to a file outside.
class FoldersTest : public ::testing::Test {
protected:
    // A failed assertion here makes GoogleTest skip the test body, so no test runs on a half-built
    // tree.
    void SetUp() override
    {
        ASSERT_TRUE(m_install.WriteFile("root/a.2da", "a"));
        ASSERT_TRUE(m_install.WriteFile("root/sub/c.are", "c"));
        ASSERT_TRUE(m_install.WriteFile("outside/keep.2da", "keep"));
        ASSERT_EQ(::symlink(m_install.Path("outside").c_str(), m_install.Path("root/dirlink").c_str()), 0);
        ASSERT_EQ(::symlink(m_install.Path("outside/keep.2da").c_str(), m_install.Path("root/filelink.2da").c_str()),
                  0);
        m_sRoot = m_install.Path("root");
    }

    qdv::test::TempInstall m_install;
    std::string m_sRoot;
};

TEST_F(FoldersTest, ListingReportsLinksAsLinksWhateverTheyPointTo)
{
    std::vector<qdv::folders::FolderEntry> l_entries;
    ASSERT_TRUE(qdv::folders::ListBelow(m_sRoot, "", l_entries));
    // Sorted because the test does not count on any order from ListBelow.
    std::sort(l_entries.begin(), l_entries.end(),
              [](const auto& a_left, const auto& a_right) { return a_left.m_sName < a_right.m_sName; });
    // One level only: a.2da, dirlink, filelink.2da and sub, without the c.are inside sub.
    ASSERT_EQ(l_entries.size(), 4u);
    EXPECT_EQ(l_entries[0].m_sName, "a.2da");
    EXPECT_EQ(l_entries[0].m_kind, EntryKind::kFile);
    EXPECT_EQ(l_entries[1].m_sName, "dirlink");
    EXPECT_EQ(l_entries[1].m_kind, EntryKind::kLink);
    EXPECT_EQ(l_entries[2].m_kind, EntryKind::kLink);
    EXPECT_EQ(l_entries[3].m_sName, "sub");
    EXPECT_EQ(l_entries[3].m_kind, EntryKind::kFolder);
}

// A link in the middle of a path makes what lies behind it count as missing, even though the file
// exists. RemoveFolderBelow also refuses the link itself, because a link to a folder is not a
// folder here.
TEST_F(FoldersTest, NothingIsReachedThroughALinkInsideTheRoot)
{
    std::vector<qdv::folders::FolderEntry> l_entries;
    EXPECT_FALSE(qdv::folders::ListBelow(m_sRoot, "dirlink", l_entries));
    EXPECT_EQ(qdv::folders::KindBelow(m_sRoot, "dirlink/keep.2da"), EntryKind::kMissing);
    EXPECT_FALSE(qdv::folders::DeleteFileBelow(m_sRoot, "dirlink/keep.2da"));
    EXPECT_FALSE(qdv::folders::RemoveFolderBelow(m_sRoot, "dirlink"));
    EXPECT_TRUE(m_install.Exists("outside/keep.2da"));
    EXPECT_TRUE(m_install.Exists("root/dirlink"));
}

TEST_F(FoldersTest, DeletingALinkRemovesTheLinkAndNeverItsTarget)
{
    EXPECT_TRUE(qdv::folders::DeleteFileBelow(m_sRoot, "filelink.2da"));
    // A link to a folder is deleted as a file would be, which is the counterpart of
    // RemoveFolderBelow refusing it.
    EXPECT_TRUE(qdv::folders::DeleteFileBelow(m_sRoot, "dirlink"));
    EXPECT_EQ(m_install.ReadFile("outside/keep.2da"), "keep");
    EXPECT_EQ(qdv::folders::KindBelow(m_sRoot, "filelink.2da"), EntryKind::kMissing);
    EXPECT_EQ(qdv::folders::KindBelow(m_sRoot, "dirlink"), EntryKind::kMissing);
}

TEST_F(FoldersTest, FilesAndFoldersAreRemovedOnlyAsWhatTheyAre)
{
    EXPECT_FALSE(qdv::folders::DeleteFileBelow(m_sRoot, "sub"));
    EXPECT_FALSE(qdv::folders::RemoveFolderBelow(m_sRoot, "a.2da"));
    EXPECT_FALSE(qdv::folders::RemoveFolderBelow(m_sRoot, "sub"));  // not empty
    // Emptying sub first is what lets the next call succeed where the same call failed above.
    EXPECT_TRUE(qdv::folders::DeleteFileBelow(m_sRoot, "sub/c.are"));
    EXPECT_TRUE(qdv::folders::RemoveFolderBelow(m_sRoot, "sub"));
    EXPECT_FALSE(m_install.Exists("root/sub"));
    EXPECT_FALSE(qdv::folders::DeleteFileBelow(m_sRoot, "missing.2da"));
}

TEST_F(FoldersTest, RelativePathsWithDotsOrEmptyComponentsAreRefused)
{
    // Lies beside the root, exactly where "../victim.2da" would lead if the dots were followed.
    ASSERT_TRUE(m_install.WriteFile("victim.2da", "v"));
    // Most of these would name an existing file if the path were tidied up first; "sub/../a.2da"
    // does not even leave the root. They are refused by their form, so KindBelow answers kMissing
    // for them too.
    for (const char* l_pBad : {"../victim.2da", "sub/../a.2da", "./a.2da", "sub//c.are", "/a.2da", "sub/"}) {
        EXPECT_FALSE(qdv::folders::DeleteFileBelow(m_sRoot, l_pBad)) << l_pBad;
        EXPECT_EQ(qdv::folders::KindBelow(m_sRoot, l_pBad), EntryKind::kMissing) << l_pBad;
    }
    EXPECT_TRUE(m_install.Exists("victim.2da"));
    EXPECT_TRUE(m_install.Exists("root/a.2da"));
}

TEST_F(FoldersTest, TheRootItselfIsRemovedOnlyWhenEmpty)
{
    // An empty relative path stands for the root itself, which still has entries here.
    EXPECT_FALSE(qdv::folders::RemoveFolderBelow(m_sRoot, ""));
    ASSERT_TRUE(qdv::folders::CreateFolder(m_install.Path("empty")));
    // Creating a folder that already exists counts as a failure.
    EXPECT_FALSE(qdv::folders::CreateFolder(m_install.Path("empty")));
    // A slash at the end of the root is accepted, unlike one at the end of the relative path.
    EXPECT_TRUE(qdv::folders::RemoveFolderBelow(m_install.Path("empty") + "/", ""));
    EXPECT_FALSE(m_install.Exists("empty"));
}

// From the first rename on, the folder sub is called moved, and the later calls use that name. The
// refused targets are an existing file, an existing folder, a path through a link and a path with
// dots; after each the source must still be in place.
TEST_F(FoldersTest, RenameNeverReplacesAnEntryNorGoesThroughALink)
{
    EXPECT_TRUE(qdv::folders::RenameBelow(m_sRoot, "sub", "moved"));
    EXPECT_EQ(m_install.ReadFile("root/moved/c.are"), "c");
    EXPECT_FALSE(qdv::folders::RenameBelow(m_sRoot, "moved", "a.2da"));
    EXPECT_EQ(m_install.ReadFile("root/a.2da"), "a");
    ASSERT_TRUE(m_install.WriteFile("root/taken/x.are", "x"));
    EXPECT_FALSE(qdv::folders::RenameBelow(m_sRoot, "moved", "taken"));
    EXPECT_TRUE(m_install.Exists("root/moved/c.are"));
    // The link is refused on the source side here and on the target side in the next call.
    EXPECT_FALSE(qdv::folders::RenameBelow(m_sRoot, "dirlink/keep.2da", "stolen.2da"));
    EXPECT_FALSE(qdv::folders::RenameBelow(m_sRoot, "moved", "dirlink/moved"));
    EXPECT_FALSE(qdv::folders::RenameBelow(m_sRoot, "moved", "../moved"));
    EXPECT_EQ(m_install.ReadFile("outside/keep.2da"), "keep");
    EXPECT_FALSE(m_install.Exists("outside/moved"));
}

TEST_F(FoldersTest, ATreeIsRemovedWithItsLinksAsLinks)
{
    ASSERT_TRUE(m_install.WriteFile("root/sub/deeper/d.are", "d"));
    // A link deep inside the tree, so that the recursive removal meets it on its way down and has
    // to remove it without entering it.
    ASSERT_EQ(::symlink(m_install.Path("outside").c_str(), m_install.Path("root/sub/deeper/out").c_str()), 0);
    EXPECT_TRUE(qdv::folders::RemoveTreeBelow(m_sRoot, "sub"));
    EXPECT_FALSE(m_install.Exists("root/sub"));
    EXPECT_TRUE(qdv::folders::RemoveTreeBelow(m_sRoot, "dirlink"));
    EXPECT_EQ(qdv::folders::KindBelow(m_sRoot, "dirlink"), EntryKind::kMissing);
    EXPECT_EQ(m_install.ReadFile("outside/keep.2da"), "keep");
    // Something already gone counts as removed, in contrast to DeleteFileBelow, which fails on a
    // missing file.
    EXPECT_TRUE(qdv::folders::RemoveTreeBelow(m_sRoot, "sub")) << "already gone";
    // The root cannot be removed as a tree, so an empty path passed by mistake does not wipe it.
    EXPECT_FALSE(qdv::folders::RemoveTreeBelow(m_sRoot, ""));
    EXPECT_TRUE(m_install.Exists("root/a.2da"));
}

TEST_F(FoldersTest, AnInjectedFailureCutsOffTheChosenChangeAndEveryLaterOne)
{
    {
        // The number counts changes from 1: creating "one" is the first, renaming it the second,
        // and removing "two" the third, which fails together with everything after it. The hit
        // flag turns true only once that third change is tried.
        qdv::folders::ScopedFailure l_failure(3);
        EXPECT_TRUE(qdv::folders::CreateFolder(m_install.Path("root/one")));
        EXPECT_TRUE(qdv::folders::RenameBelow(m_sRoot, "one", "two"));
        EXPECT_FALSE(qdv::folders::InjectedFailureHit());
        EXPECT_FALSE(qdv::folders::RemoveFolderBelow(m_sRoot, "two"));
        EXPECT_TRUE(qdv::folders::InjectedFailureHit());
        EXPECT_FALSE(qdv::folders::DeleteFileBelow(m_sRoot, "a.2da"));
        EXPECT_FALSE(qdv::folders::RemoveTreeBelow(m_sRoot, "sub"));
        EXPECT_FALSE(qdv::folders::CreateFolder(m_install.Path("root/three")));
        EXPECT_TRUE(m_install.Exists("root/two"));
        EXPECT_TRUE(m_install.Exists("root/a.2da"));
        EXPECT_TRUE(m_install.Exists("root/sub/c.are"));
    }
    // Leaving the block ended the injection and reset the flag. The folder "two" is still there
    // because its removal was cut off, so the same call now works.
    EXPECT_FALSE(qdv::folders::InjectedFailureHit());
    EXPECT_TRUE(qdv::folders::RemoveFolderBelow(m_sRoot, "two"));
}

// The three locks belong to one process and still exclude each other, so a lock belongs to its
// object. POSIX record locks, which do not conflict within a process, would not pass this.
TEST(FolderLockTest, SharedLocksStandTogetherAndAnExclusiveOneAlone)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.MakeDir("saves"));
    const std::string l_sFolder = l_install.Path("saves");
    qdv::folders::FolderLock l_first;
    qdv::folders::FolderLock l_second;
    qdv::folders::FolderLock l_exclusive;
    EXPECT_TRUE(l_first.TryLock(l_sFolder, false));
    EXPECT_TRUE(l_second.TryLock(l_sFolder, false));
    EXPECT_FALSE(l_exclusive.TryLock(l_sFolder, true));
    l_first.Unlock();
    // One shared lock is still held, so the exclusive one has to wait for the second Unlock.
    EXPECT_FALSE(l_exclusive.TryLock(l_sFolder, true));
    l_second.Unlock();
    EXPECT_TRUE(l_exclusive.TryLock(l_sFolder, true));
    EXPECT_FALSE(l_first.TryLock(l_sFolder, false));
    // A refused TryLock leaves the object unlocked, with nothing to release.
    EXPECT_FALSE(l_first.IsLocked());
    EXPECT_FALSE(l_second.TryLock(l_install.Path("missing"), false));
}

// The amount depends on the machine, so the test asks only that it is above zero.
TEST(FoldersFreeSpace, AnswersA64BitCountForAnExistingFolderOnly)
{
    qdv::test::TempInstall l_install;
    uint64_t l_nBytes = 0;
    ASSERT_TRUE(qdv::folders::FreeSpace(l_install.Root(), l_nBytes));
    EXPECT_GT(l_nBytes, 0u);
    EXPECT_FALSE(qdv::folders::FreeSpace(l_install.Path("no/such/folder"), l_nBytes));
}

}  // namespace
