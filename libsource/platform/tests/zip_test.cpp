#include "platform/zip.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "testsupport/tempinstall.h"

namespace {

namespace fs = std::filesystem;

class ZipWriterTest : public ::testing::Test {
protected:
    std::string Put(const std::string& a_sName, const std::string& a_sBytes)
    {
        EXPECT_TRUE(m_install.WriteFile(a_sName, a_sBytes));
        return m_install.Path(a_sName);
    }
    int Zip(std::vector<std::string> a_names, const std::string& a_sArchive = "a.zip")
    {
        std::vector<std::string> l_arguments = {"zip.exe", "-6", "-j", m_install.Path(a_sArchive)};
        l_arguments.insert(l_arguments.end(), a_names.begin(), a_names.end());
        return qdv::zip::Zip(l_arguments);
    }
    qdv::test::TempInstall m_install;
};

TEST_F(ZipWriterTest, NamesWithoutFoldersAndOneMemberPerName)
{
    std::vector<std::string> l_names;
    for (int l_n = 0; l_n < 300; ++l_n) {
        l_names.push_back(Put("in/some/folder/file" + std::to_string(l_n) + ".txt", std::string(l_n, 'x')));
    }
    ASSERT_EQ(Zip(l_names), qdv::zip::kZipOk);
    // A later call adds to the archive; the same name replaces its member.
    ASSERT_EQ(Zip({Put("other/file7.txt", "replaced")}), qdv::zip::kZipOk);
    m_install.MakeDir("out");
    ASSERT_EQ(qdv::zip::UnpackFlatAt(m_install.Path("a.zip"), 0, m_install.Path("out")), qdv::zip::kOk);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_install.Path("out")), fs::directory_iterator()), 300);
    EXPECT_EQ(m_install.ReadFile("out/file7.txt"), "replaced");
    EXPECT_EQ(m_install.ReadFile("out/file299.txt"), std::string(299, 'x'));
}

TEST_F(ZipWriterTest, ResultCodesOfTheCommandLineProgram)
{
    const std::string l_sFile = Put("in/a.txt", "a");
    EXPECT_EQ(qdv::zip::Zip({"zip.exe", "-6"}), qdv::zip::kZipOk);
    EXPECT_EQ(Zip({m_install.Path("in/missing.txt")}), qdv::zip::kZipNothingToDo);
    EXPECT_FALSE(m_install.Exists("a.zip"));
    EXPECT_EQ(Zip({m_install.Path("in")}), qdv::zip::kZipCannotRead);
    EXPECT_EQ(Zip({l_sFile}, "no/such/folder/a.zip"), qdv::zip::kZipCannotWrite);
    Put("broken.zip", "not an archive at all");
    EXPECT_EQ(Zip({l_sFile}, "broken.zip"), qdv::zip::kZipCannotWrite);
}

TEST_F(ZipWriterTest, ArchiveBehindOtherBytesOpensAtItsOffset)
{
    ASSERT_EQ(Zip({Put("in/a.mod", "module")}), qdv::zip::kZipOk);
    const std::string l_sArchive = m_install.ReadFile("a.zip");
    const std::string l_sStub(1000, 's');
    Put("package.run", l_sStub + l_sArchive);
    m_install.MakeDir("out");
    EXPECT_EQ(qdv::zip::UnpackFlatAt(m_install.Path("package.run"), l_sStub.size(), m_install.Path("out")),
              qdv::zip::kOk);
    EXPECT_EQ(m_install.ReadFile("out/a.mod"), "module");
    EXPECT_EQ(qdv::zip::UnpackFlatAt(m_install.Path("package.run"), 10, m_install.Path("out")),
              qdv::zip::kNotAnArchive);
}

}  // namespace
