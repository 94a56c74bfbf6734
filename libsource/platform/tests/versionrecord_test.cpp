#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/os.h"
#include "tavbase/tavversion.h"
#include "testsupport/bytes.h"
#include "testsupport/elfwriter.h"
#include "testsupport/tempinstall.h"

namespace {

using qdv::test::ElfWriter;
using qdv::test::PutU16;
using qdv::test::PutU32;

std::string RecordOf(const std::string& a_sPath, const char* a_pKey)
{
    std::string l_sValue = "stale";
    const bool l_bFound = qdv::os::ReadVersionRecord(a_sPath, a_pKey, l_sValue);
    EXPECT_EQ(l_bFound, !l_sValue.empty()) << a_pKey;
    return l_sValue;
}

ElfWriter FixtureProgram()
{
    ElfWriter l_elf;
    l_elf.AddSection(".text", std::string(40, '\x90'));
    l_elf.AddVersionRecord({{"FileVersion", "2.3.4.5"}, {"PrivateBuild", "77"}, {"ProductVersion", "2.3"}});
    l_elf.AddSection(".data", "after the record");
    return l_elf;
}

TEST(VersionRecord, ReadsEachKeyOfAFixtureProgram)
{
    qdv::test::TempInstall l_dir;
    ASSERT_TRUE(l_dir.WriteFile("prog", FixtureProgram().Build()));
    const std::string l_sPath = l_dir.Path("prog");
    EXPECT_EQ(RecordOf(l_sPath, "FileVersion"), "2.3.4.5");
    EXPECT_EQ(RecordOf(l_sPath, "PrivateBuild"), "77");
    EXPECT_EQ(RecordOf(l_sPath, "ProductVersion"), "2.3");
    EXPECT_EQ(RecordOf(l_sPath, "Product"), "");
    EXPECT_EQ(RecordOf(l_sPath, "Comments"), "");
    EXPECT_EQ(RecordOf(l_sPath, ""), "");
}

TEST(VersionRecord, FilesWithoutARecordGiveAnEmptyText)
{
    ElfWriter::Layout l_layout;
    const std::string l_good = FixtureProgram().Build(&l_layout);
    const size_t l_nRecordHeader = l_layout.m_nSectionHeaderOffset + 64 * 2;
    struct Case {
        const char* m_pWhat;
        std::function<void(std::string&)> m_change;
    };
    const Case l_cases[] = {
        {"no record section",
         [](std::string& b) {
             ElfWriter l_elf;
             l_elf.AddSection(".text", "code");
             b = l_elf.Build();
         }},
        {"cut inside the section headers", [&](std::string& b) { b.resize(l_layout.m_nSectionHeaderOffset + 100); }},
        {"cut inside the record", [&](std::string& b) { b.resize(l_layout.m_sectionOffsets[1] + 5); }},
        {"cut inside the ELF header", [](std::string& b) { b.resize(40); }},
        {"an empty file", [](std::string& b) { b.clear(); }},
        {"a text file", [](std::string& b) { b = "FileVersion=1.0.0.1\n"; }},
        {"32-bit class", [](std::string& b) { b[4] = 1; }},
        {"big-endian", [](std::string& b) { b[5] = 2; }},
        {"section headers past the end", [](std::string& b) { PutU32(b, 40, 0xFFFFFF00); }},
        {"section header size below 64", [](std::string& b) { PutU16(b, 58, 40); }},
        {"name table index past the count", [](std::string& b) { PutU16(b, 62, 9); }},
        {"record offset past the end", [&](std::string& b) { PutU32(b, l_nRecordHeader + 24, 0xFFFFFFF0); }},
        {"record size past the end", [&](std::string& b) { PutU32(b, l_nRecordHeader + 36, 1); }},
        {"record without bytes in the file", [&](std::string& b) { PutU32(b, l_nRecordHeader + 4, 8); }},
        {"record name past the name table", [&](std::string& b) { PutU32(b, l_nRecordHeader, 0x7FFFFFFF); }},
    };
    qdv::test::TempInstall l_dir;
    for (const Case& l_case : l_cases) {
        std::string l_bytes = l_good;
        l_case.m_change(l_bytes);
        ASSERT_TRUE(l_dir.WriteFile("prog", l_bytes));
        EXPECT_EQ(RecordOf(l_dir.Path("prog"), "FileVersion"), "") << l_case.m_pWhat;
    }
    EXPECT_EQ(RecordOf(l_dir.Path("missing"), "FileVersion"), "");
    EXPECT_EQ(RecordOf(l_dir.Root(), "FileVersion"), "");
}

TEST(VersionRecord, TheBuiltProgramsCarryTheVersionTextsOfTheTree)
{
    EXPECT_EQ(RecordOf(QDV_VERSIONED_PROGRAM, "FileVersion"), TAV_VERSION_FILE_VERSION);
    EXPECT_EQ(RecordOf(QDV_VERSIONED_PROGRAM, "PrivateBuild"), TAV_VERSION_PRIVATE_BUILD);
    EXPECT_EQ(RecordOf(QDV_VERSIONED_PROGRAM, "ProductVersion"), TAV_VERSION_PRODUCT_VERSION);
    // This test program is built the same way.
    EXPECT_EQ(qdv::os::GetOwnVersionRecord("ProductVersion"), TAV_VERSION_PRODUCT_VERSION);
    EXPECT_EQ(qdv::os::GetOwnVersionRecord("InternalName"), "");
}

}  // namespace
