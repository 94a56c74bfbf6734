/*
 * Checks the resource manager's work on real folders: emptying and removing trees, deleting and
 * creating entries, free space, and the entry counts of a module. The tests lay out files under
 * the fixture's install folder, call ResMan with alias names such as "SAVES:x", and then look at
 * the disk directly. An answer of 0 does not mean that nothing happened, since a removal that
 * fails may already have deleted files.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testsupport/resfixture.h"
#include "tavbase/tavresman.h"

namespace qdv::test {
namespace resman_disk_test {

// Numeric types stand for file extensions here: 2012 is .are and 2014 is .ifo.
constexpr uint16_t kTypeAre = 2012;
constexpr uint16_t kTypeIfo = 2014;

using ResManDiskTest = ResFixture;

TEST_F(ResManDiskTest, EmptyDirectoryDeletesResourceFilesAndCleansButKeepsSubfolders)
{
    ASSERT_TRUE(m_install.WriteFile("saves/x/a.2da", "a"));
    ASSERT_TRUE(m_install.WriteFile("saves/x/b.xyz", "b"));
    // The extension begins with "2da" but is longer, so a comparison by prefix would wrongly
    // delete this file.
    ASSERT_TRUE(m_install.WriteFile("saves/x/a.2dax", "not a resource type"));
    ASSERT_TRUE(m_install.WriteFile("saves/x/sub/c.are", "c"));
    // The last argument 1 takes the clean-up into subfolders, which is why sub/c.are goes. The
    // answer is 1 even though files of foreign types remain.
    EXPECT_EQ(ResMan().EmptyDirectory("SAVES:x", 0, 1), 1);
    EXPECT_FALSE(m_install.Exists("saves/x/a.2da"));
    EXPECT_FALSE(m_install.Exists("saves/x/sub/c.are"));
    EXPECT_TRUE(m_install.Exists("saves/x/b.xyz"));
    EXPECT_TRUE(m_install.Exists("saves/x/a.2dax"));
    EXPECT_TRUE(m_install.Exists("saves/x/sub"));
    EXPECT_TRUE(m_install.Exists("saves/x"));
}

TEST_F(ResManDiskTest, RemoveDirectoryTakesTheTreeAndFailsWhereAForeignFileStays)
{
    ASSERT_TRUE(m_install.WriteFile("saves/x/a.sav", "a"));
    ASSERT_TRUE(m_install.WriteFile("saves/x/sub/deeper/c.are", "c"));
    EXPECT_EQ(ResMan().RemoveDirectory("SAVES:x", 1, 1), 1);
    EXPECT_FALSE(m_install.Exists("saves/x"));
    EXPECT_TRUE(m_install.Exists("saves"));

    ASSERT_TRUE(m_install.WriteFile("saves/y/a.sav", "a"));
    ASSERT_TRUE(m_install.WriteFile("saves/y/sub/notes.xyz", "keep"));
    // There is no rollback: a.sav is already gone when notes.xyz keeps its folder, and with it the
    // parent, from being removed.
    EXPECT_EQ(ResMan().RemoveDirectory("SAVES:y", 1, 1), 0);
    EXPECT_FALSE(m_install.Exists("saves/y/a.sav"));
    EXPECT_TRUE(m_install.Exists("saves/y/sub/notes.xyz"));
}

TEST_F(ResManDiskTest, RemovingATreeNeverFollowsALinkOutOfIt)
{
    ASSERT_TRUE(m_install.WriteFile("outside/inner.2da", "inner"));
    ASSERT_TRUE(m_install.WriteFile("outside/keep.2da", "keep"));
    ASSERT_TRUE(m_install.WriteFile("saves/x/a.2da", "a"));
    // Three kinds of link are set up: one to a folder and one to a file, both with a resource
    // extension, and one to a folder without any. Unlinking has to act on the link itself, never
    // on what it points to.
    ASSERT_EQ(::symlink(m_install.Path("outside").c_str(), m_install.Path("saves/x/linked.2da").c_str()), 0);
    ASSERT_EQ(::symlink(m_install.Path("outside/keep.2da").c_str(), m_install.Path("saves/x/file.2da").c_str()), 0);
    ASSERT_EQ(::symlink(m_install.Path("outside").c_str(), m_install.Path("saves/x/plainlink").c_str()), 0);

    // The links with resource names go as links; the other one stays, so the folder does too.
    EXPECT_EQ(ResMan().RemoveDirectory("SAVES:x", 1, 1), 0);
    EXPECT_EQ(m_install.ReadFile("outside/inner.2da"), "inner");
    EXPECT_EQ(m_install.ReadFile("outside/keep.2da"), "keep");
    EXPECT_FALSE(m_install.Exists("saves/x/a.2da"));
    EXPECT_FALSE(m_install.Exists("saves/x/file.2da"));
    EXPECT_TRUE(m_install.Exists("saves/x/plainlink"));

    // Named through the link, nothing is reached at all.
    EXPECT_EQ(ResMan().DeleteFile("SAVES:x\\plainlink\\inner", kType2da), 0);
    // Emptying through the link answers 1 without deleting anything, while removing through it
    // answers 0.
    EXPECT_EQ(ResMan().EmptyDirectory("SAVES:x\\plainlink", 1, 1), 1);
    EXPECT_EQ(ResMan().RemoveDirectory("SAVES:x\\plainlink", 1, 1), 0);
    EXPECT_TRUE(m_install.Exists("outside/inner.2da"));
}

TEST_F(ResManDiskTest, NamesThatLeaveTheAliasFolderOrAreNotPlainAreNotUsed)
{
    // The file lies one level above the SAVES folder, exactly where "..\victim" would lead.
    // "SAVES:x\..\.." would likewise end in the install folder itself.
    ASSERT_TRUE(m_install.WriteFile("victim.2da", "v"));
    ASSERT_TRUE(m_install.WriteFile("saves/keep.2da", "k"));
    EXPECT_EQ(ResMan().DeleteFile("SAVES:..\\victim", kType2da), 0);
    EXPECT_EQ(ResMan().RemoveDirectory("SAVES:..", 1, 1), 0);
    EXPECT_EQ(ResMan().EmptyDirectory("SAVES:x\\..\\..", 1, 1), 0);
    EXPECT_EQ(ResMan().DeleteFile("NOSUCHALIAS:victim", kType2da), 0);
    EXPECT_TRUE(m_install.Exists("victim.2da"));
    EXPECT_TRUE(m_install.Exists("saves/keep.2da"));

    // A name found on disk that the alias layer would read as a path is left alone, and so is the
    // file it would name.
    ASSERT_TRUE(m_install.WriteFile("saves/x/a\\b.2da", "odd"));
    ASSERT_TRUE(m_install.WriteFile("saves/x/a/b.2da", "other"));
    // The last argument 0 keeps the walk out of subfolder a. If a/b.2da disappeared, it could only
    // be because the odd name "a\b.2da", which is a single file name on this platform, had been
    // turned into a path.
    EXPECT_EQ(ResMan().EmptyDirectory("SAVES:x", 0, 0), 1);
    EXPECT_TRUE(m_install.Exists("saves/x/a\\b.2da"));
    EXPECT_TRUE(m_install.Exists("saves/x/a/b.2da"));
}

TEST_F(ResManDiskTest, DeleteFileTakesReadOnlyFilesButNeverFoldersOrMissingNames)
{
    ASSERT_TRUE(m_install.WriteFile("saves/ro.sav", "r"));
    // On POSIX, unlinking needs write permission on the folder and not on the file, so mode 0444
    // does not stop the deletion.
    ASSERT_EQ(::chmod(m_install.Path("saves/ro.sav").c_str(), 0444), 0);
    ASSERT_TRUE(m_install.MakeDir("saves/folder.sav"));
    EXPECT_EQ(ResMan().DeleteFile("SAVES:ro", 2057), 1);
    EXPECT_FALSE(m_install.Exists("saves/ro.sav"));
    // Name and type both match "folder.sav", so it is the kind of entry that has to make this
    // fail.
    EXPECT_EQ(ResMan().DeleteFile("SAVES:folder", 2057), 0);
    EXPECT_TRUE(m_install.Exists("saves/folder.sav"));
    EXPECT_EQ(ResMan().DeleteFile("SAVES:missing", 2057), 0);
}

TEST_F(ResManDiskTest, CreateDirectoryMakesOneFolderAndFreeSpaceIsSixtyFourBit)
{
    ASSERT_TRUE(m_install.MakeDir("saves"));
    EXPECT_EQ(ResMan().CreateDirectory("SAVES:new"), 1);
    EXPECT_TRUE(m_install.Exists("saves/new"));
    EXPECT_EQ(ResMan().CreateDirectory("SAVES:new"), 0);
    // Missing parents are not created: neither a nor a\b exists, so the call fails.
    EXPECT_EQ(ResMan().CreateDirectory("SAVES:a\\b\\c"), 0);
    EXPECT_EQ(ResMan().CreateDirectory("NOSUCHALIAS:x"), 0);

    uint64_t l_nFree = 0;
    EXPECT_EQ(ResMan().GetFreeDiskSpace("SAVES:", l_nFree), 1);
    EXPECT_GT(l_nFree, 0u);
    // The preset 7 shows that a failed call leaves the caller's variable untouched.
    l_nFree = 7;
    EXPECT_EQ(ResMan().GetFreeDiskSpace("NOSUCHALIAS:", l_nFree), 0);
    EXPECT_EQ(l_nFree, 7u);
}

TEST_F(ResManDiskTest, EntryCountsOfAModuleLeaveOutItsContentTypesUnlessAllAreAsked)
{
    WriteArchive("modules/m.mod", {{"area", kTypeAre, "a"}, {"script", kTypeNcs, "s"}, {"module", kTypeIfo, "i"}},
                 "MOD ");
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("MODULES:m"), 1);
    CResTest* l_pArea = Hold<kTypeAre>("area");
    // With 0, the area and the script are left out as module content and just the .ifo entry
    // counts; with 1 all three do. An object without a table entry gives -1, which differs from a
    // count of 0.
    EXPECT_EQ(ResMan().GetKeyTableEntryCount(l_pArea, 0), 1);
    EXPECT_EQ(ResMan().GetKeyTableEntryCount(l_pArea, 1), 3);
    EXPECT_EQ(ResMan().GetKeyTableEntryCount(Hold("absent"), 1), -1);
}

TEST(ResManModuleContent, SeventeenTypesAreModuleContent)
{
    const uint16_t l_content[] = {2009, 2010, 2012, 2025, 2027, 2029, 2030, 2032, 2035,
                                  2040, 2042, 2044, 2046, 2051, 2056, 2058, 2064};
    int l_nCount = 0;
    // The counter is wider than the type it covers, because a uint16_t would wrap from 65535 to 0
    // and the loop would never end.
    for (uint32_t l_nType = 0; l_nType <= 0xFFFF; ++l_nType) {
        l_nCount += CTavResMan::IsModuleContentType(static_cast<uint16_t>(l_nType));
    }
    // The total and the list work together: 17 hits over the whole range, with each of the 17
    // listed types answering 1, leave no room for an unlisted type.
    EXPECT_EQ(l_nCount, 17);
    for (uint16_t l_nType : l_content) {
        EXPECT_EQ(CTavResMan::IsModuleContentType(l_nType), 1) << l_nType;
    }
}

}  // namespace resman_disk_test
}  // namespace qdv::test
