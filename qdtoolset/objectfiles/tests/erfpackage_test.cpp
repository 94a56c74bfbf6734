/*
 * Checks packing a folder into an archive and unpacking an archive into a folder, on real files
 * below a temporary install. The fixture makes an empty source folder and an empty output folder
 * before a test body runs. Packed results are examined as raw header bytes or through TERFFile,
 * while archives to unpack come from ErfWriter and are written to disk first. The failure cases
 * look at what is left on disk as well as at the return value.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/safewrite.h"
#include "qdtoolset/qdtfterf.h"
#include "tavbase/erffile.h"
#include "testsupport/erfwriter.h"
#include "testsupport/tempinstall.h"

namespace erfpackage_test {

namespace fs = std::filesystem;

// Works from the highest byte down, so A0 00 00 00 in hex gives 160. The at() call throws on a
// short file, which fails the test instead of reading past the end.
uint32_t LE32(const std::string& a_bytes, size_t a_nOffset)
{
    uint32_t l_nValue = 0;
    for (int i = 3; i >= 0; --i) {
        l_nValue = (l_nValue << 8) | static_cast<uint8_t>(a_bytes.at(a_nOffset + static_cast<size_t>(i)));
    }
    return l_nValue;
}

class ErfPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_install.MakeDir("folder"));
        ASSERT_TRUE(m_install.MakeDir("out"));
    }
    std::string Path(const char* a_pRelative) const { return m_install.Path(a_pRelative); }
    qdv::test::TempInstall m_install;
};

TEST_F(ErfPackage, EmptyFolderPacksIntoAHeader)
{
    ASSERT_TRUE(PackFolder(Path("x.erf"), Path("folder")));
    const std::string l_bytes = m_install.ReadFile("x.erf");
    ASSERT_EQ(l_bytes.size(), 160u);
    EXPECT_EQ(l_bytes.substr(0, 8), "ERF V1.0");
    EXPECT_EQ(LE32(l_bytes, 16), 0u);
    EXPECT_EQ(LE32(l_bytes, 24), 160u);
    // Both offsets equal the file size of 160, since nothing follows the header.
    EXPECT_EQ(LE32(l_bytes, 28), 160u);
    EXPECT_EQ(LE32(l_bytes, 40), 0u) << "no description";
}

TEST_F(ErfPackage, FilesBecomeKeysBySizeAndExtension)
{
    // The 20-letter name is cut to its first 16 characters, and a file without an extension gets
    // type 0xFFFF. The count of 2 below shows that the subfolder's file and the link were left
    // out.
    ASSERT_TRUE(m_install.WriteFile("folder/abcdefghijklmnopqrst.nss", "long"));
    ASSERT_TRUE(m_install.WriteFile("folder/README", "no extension"));
    ASSERT_TRUE(m_install.WriteFile("folder/sub/inside.nss", "not packed"));
    fs::create_symlink(Path("folder/README"), Path("folder/link.nss"));
    std::vector<std::string> l_unread;
    ASSERT_TRUE(PackFolder(Path("x.erf"), Path("folder"), &l_unread));
    EXPECT_TRUE(l_unread.empty());
    TERFFile l_archive;
    ASSERT_TRUE(l_archive.ReadFromFile(Path("x.erf"))) << l_archive.GetReadError();
    ASSERT_EQ(l_archive.GetCount(), 2);
    EXPECT_GE(l_archive.IndexOf("abcdefghijklmnop", 2009), 0);
    EXPECT_GE(l_archive.IndexOf("README", 0xFFFF), 0);

    // A package that cannot be written completely leaves the old one.
    const std::string l_old = m_install.ReadFile("x.erf");
    ASSERT_TRUE(m_install.WriteFile("folder/more.uti", std::string(10000, 'u')));
    {
        // The braces confine the forced write failure to this one call.
        qdv::safewrite::ScopedFailure l_full(qdv::safewrite::FailurePoint::kWrite, 300);
        EXPECT_FALSE(PackFolder(Path("x.erf"), Path("folder")));
    }
    EXPECT_EQ(m_install.ReadFile("x.erf"), l_old);
}

TEST_F(ErfPackage, UnpackingReplacesFilesWholeForEveryArchiveType)
{
    for (const char* l_pType : {"ERF ", "MOD ", "SAV ", "HAK "}) {
        SCOPED_TRACE(l_pType);
        qdv::test::ErfWriter l_writer(l_pType, "V1.0");
        l_writer.Add("short", 2009, "abc");
        l_writer.Add("blank", 2012, "");
        ASSERT_TRUE(m_install.WriteFile("in.erf", l_writer.Build()));
        // Longer than the three bytes of the entry, so leftovers of an overwrite in place would
        // show.
        ASSERT_TRUE(m_install.WriteFile("out/short.nss", "a much longer file than the entry"));
        std::vector<std::string> l_failed;
        EXPECT_TRUE(UnpackToFolder(Path("in.erf"), Path("out"), &l_failed));
        EXPECT_TRUE(l_failed.empty());
        EXPECT_EQ(m_install.ReadFile("out/short.nss"), "abc");
        // An entry of no bytes still makes a file.
        EXPECT_TRUE(fs::exists(Path("out/blank.are")));
    }
}

TEST_F(ErfPackage, UnsafeEntriesAreSkippedAndReported)
{
    qdv::test::ErfWriter l_writer("ERF ", "V1.0");
    l_writer.Add("../up", 2009, "escaped");
    l_writer.Add("c:drive", 2009, "drive");
    l_writer.Add("typeless", 0xFFFF, "no extension");
    l_writer.Add("fine", 2009, "kept");
    ASSERT_TRUE(m_install.WriteFile("in.erf", l_writer.Build()));
    // The target does not exist, so its appearance later would prove a write through the link.
    fs::create_symlink(Path("target.txt"), Path("out/linked.nss"));
    l_writer.Add("linked", 2009, "through a link");
    ASSERT_TRUE(m_install.WriteFile("in.erf", l_writer.Build()));
    std::vector<std::string> l_failed;
    EXPECT_FALSE(UnpackToFolder(Path("in.erf"), Path("out"), &l_failed));
    // Four of the five entries: two names with path characters, the one without a type and the
    // linked one.
    EXPECT_EQ(l_failed.size(), 4u);
    EXPECT_EQ(m_install.ReadFile("out/fine.nss"), "kept");
    // From the output folder, "../up" would land here in the install root.
    EXPECT_FALSE(fs::exists(Path("up.nss")));
    EXPECT_FALSE(fs::exists(Path("target.txt"))) << "a link in the folder is not followed";

    // A damaged package unpacks nothing.
    std::string l_bytes = l_writer.Build();
    // This is the low byte of the entry count, so the header now claims 127 entries instead of 5.
    l_bytes[16] = '\x7F';
    ASSERT_TRUE(m_install.WriteFile("bad.erf", l_bytes));
    EXPECT_FALSE(UnpackToFolder(Path("bad.erf"), Path("folder")));
    EXPECT_TRUE(fs::is_empty(Path("folder")));

    // The header alone, for hak lists.
    TERFFile l_header;
    const std::string l_good = l_writer.Build();
    TERFMemoryInput l_input(l_good.data(), l_good.size());
    uint32_t l_nCount = 0;
    ASSERT_TRUE(l_header.ReadHeaderCount(&l_input, l_nCount));
    EXPECT_EQ(l_nCount, 5u);
    // 100 bytes end inside the 160-byte header.
    TERFMemoryInput l_short(l_good.data(), 100);
    EXPECT_FALSE(l_header.ReadHeaderCount(&l_short, l_nCount));
}

}  // namespace erfpackage_test
