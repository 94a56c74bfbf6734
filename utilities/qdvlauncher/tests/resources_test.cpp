// The launcher's picture reader over loose files and key files: which source wins and where a
// lookup ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include "qdvlauncher/resources.h"
#include "testsupport/keybifwriter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace resources_test {

// The tests write small key files and BIF archives, register them with a CResources in a chosen
// order, and look at what a lookup by name and type returns. Folders and key files act as a list
// of sources: an unusable key file is passed over, but one that lists the name decides the result,
// even when its archive cannot be read. The last fixture test damages one field at a time to check
// that counts and offsets are held against the real file sizes.
class LauncherResources : public testing::Test {
protected:
    // A key file listing the resources of one BIF named a_sBifName, each at its index.
    void WriteKeyAndBif(const std::string& a_sKey, const std::string& a_sBifName, const std::string& a_sBifFile,
                        const std::vector<std::pair<std::string, std::pair<uint16_t, std::string>>>& a_resources)
    {
        BifWriter l_bif;
        KeyWriter l_key;
        const std::string l_sBif = [&] {
            for (const auto& l_resource : a_resources) {
                // Resources go into the archive in list order, so a resource's position here is
                // the index its key entry must carry below.
                l_bif.Add(l_resource.second.first, l_resource.second.second);
            }
            return l_bif.Build();
        }();
        // An empty file name leaves the archive unwritten while the key file still names it, which
        // is how a missing archive is made.
        if (!a_sBifFile.empty()) {
            ASSERT_TRUE(m_install.WriteFile(a_sBifFile, l_sBif));
        }
        // The name stored in the key file and the place the archive is written to are separate
        // arguments, so a test can make them disagree.
        const uint32_t l_nArchive = l_key.AddBif(a_sBifName, static_cast<uint32_t>(l_sBif.size()));
        for (uint32_t i = 0; i < a_resources.size(); ++i) {
            l_key.AddKey(a_resources[i].first, a_resources[i].second.first, l_nArchive, i);
        }
        ASSERT_TRUE(m_install.WriteFile(a_sKey, l_key.Build()));
    }
    std::string Get(launcher::CResources& a_resources, const std::string& a_sName, uint16_t a_nType = 1)
    {
        // The old content shows whether a failed lookup empties the stream and a successful one
        // replaces it.
        QByteArray l_stream("stale");
        if (!a_resources.GetResource(a_sName, a_nType, &l_stream)) {
            EXPECT_TRUE(l_stream.isEmpty());
            // A marker that differs from an empty resource, so the two cannot be confused.
            return "(none)";
        }
        return l_stream.toStdString();
    }

    TempInstall m_install;
};

TEST_F(LauncherResources, TheOverrideFolderAndTheFirstKeyFileAddedWin)
{
    ASSERT_TRUE(m_install.WriteFile("override/qdl_bg.bmp", "loose"));
    // Both names are also offered by another source: qdl_bg by the override folder and qdlbut1c by
    // chitin.key. The backslash in the archive name must lead to the file in the data folder.
    WriteKeyAndBif("xp1.key", "data\\xp1.bif", "data/xp1.bif", {{"qdl_bg", {1, "xp1 bg"}}, {"qdlbut1c", {1, "xp1 c"}}});
    WriteKeyAndBif("chitin.key", "data\\base.bif", "data/base.bif",
                   {{"qdlbut1c", {1, "base c"}}, {"qdlbut1h", {1, "base h"}}, {"qdlbut2h", {4, "a wave"}}});
    // 8 characters of signature and 55 zero bytes make 63 bytes, one short of the header's 64.
    ASSERT_TRUE(m_install.WriteFile("short.key", std::string("KEY V1  ") + std::string(55, '\0')));
    launcher::CResources l_resources;
    l_resources.AddFolder(m_install.Path("override") + "/");
    // The short and the missing key file are added ahead of the good ones, so the lookups below
    // also show that neither stops the search.
    l_resources.AddKeyFile(m_install.Path("short.key"));
    l_resources.AddKeyFile(m_install.Path("missing.key"));
    l_resources.AddKeyFile(m_install.Path("xp1.key"));
    l_resources.AddKeyFile(m_install.Path("chitin.key"));
    EXPECT_EQ(Get(l_resources, "qdl_bg"), "loose");
    EXPECT_EQ(Get(l_resources, "qdlbut1c"), "xp1 c");
    EXPECT_EQ(Get(l_resources, "qdlbut1h"), "base h");
    // The name is held with another type only: no source gives it.
    EXPECT_EQ(Get(l_resources, "qdlbut2h"), "(none)");
    EXPECT_EQ(Get(l_resources, "qdlbut2h", 4), "a wave");
    // Names compare exactly and end at 16 characters or a zero byte.
    EXPECT_EQ(Get(l_resources, "QDLBUT1H"), "(none)");
    // The length 13 is given because the text holds a zero byte: 8 characters, the zero and 4
    // more. Without it the string would end at the zero and the case would test nothing.
    EXPECT_EQ(Get(l_resources, std::string("qdlbut1h\0junk", 13)), "base h");
    // The name exists, so the refusal comes from the missing stream alone.
    EXPECT_FALSE(l_resources.GetResource("qdl_bg", 1, nullptr));
    // A key file of 63 bytes is no key file.
    EXPECT_FALSE(l_resources.OpenKeyFile(m_install.Path("short.key")));
    EXPECT_TRUE(l_resources.OpenKeyFile(m_install.Path("chitin.key")));
    // Closing works for the key file that was opened last, not for one that merely took part in
    // lookups.
    EXPECT_FALSE(l_resources.CloseKeyFile(m_install.Path("xp1.key")));
    EXPECT_TRUE(l_resources.CloseKeyFile(m_install.Path("chitin.key")));
}

TEST_F(LauncherResources, AKeyFileThatListsTheNameEndsTheLookupWhenItsArchiveFails)
{
    struct Case {
        const char* name;
        const char* bifName;
        const char* bifFile;  // empty: not written
    };
    const Case l_aCases[] = {
        {"missing archive", "data\\gone.bif", ""},
        {"archive above the key's folder", "../x.bif", "../x.bif"},
        {"absolute archive", "/tmp/x.bif", ""},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.name);
        // Asserted in every round, so it has to succeed for a folder that is already there.
        ASSERT_TRUE(m_install.MakeDir("sub"));
        ::unlink(m_install.Path("x.bif").c_str());
        // For "../x.bif" the file is written to sub/../x.bif, beside the sub folder. The archive
        // exists and is sound, so only its place above the key file can be the reason for refusing
        // it.
        WriteKeyAndBif("sub/first.key", l_case.bifName, l_case.bifFile[0] != '\0' ? std::string("sub/") + l_case.bifFile : "",
                       {{"qdl_bg", {1, "first"}}});
        // A good second source: if the lookup went on after the failure it would return "second".
        WriteKeyAndBif("sub/second.key", "second.bif", "sub/second.bif", {{"qdl_bg", {1, "second"}}});
        launcher::CResources l_resources;
        l_resources.AddKeyFile(m_install.Path("sub/first.key"));
        l_resources.AddKeyFile(m_install.Path("sub/second.key"));
        EXPECT_EQ(Get(l_resources, "qdl_bg"), "(none)");
    }
}

TEST_F(LauncherResources, CountsAndRangesBeyondTheFilesFindNothing)
{
    struct Case {
        const char* name;
        std::function<void(std::string& r_key, std::string& r_bif)> damage;
    };
    // Overwrites four bytes with the low byte first, as these files store numbers: 1000 is 0x3E8
    // and becomes E8 03 00 00.
    auto l_u32 = [](std::string& r_bytes, size_t a_nAt, uint32_t a_nValue) {
        for (int i = 0; i < 4; ++i) {
            r_bytes[a_nAt + static_cast<size_t>(i)] = static_cast<char>(a_nValue >> (8 * i));
        }
    };
    // The large values are chosen to catch sums that wrap: 0xFFFFFFF0 plus 16 is 0 in 32 bits and
    // would pass a careless range check. Setting a count to 0 makes even index 0 too large. In the
    // last row the offsets are fine, but the record's own number no longer matches the index the
    // key file gives.
    const Case l_aCases[] = {
        {"key count past the end", [&](std::string& r_key, std::string&) { l_u32(r_key, 12, 0x7FFFFFFF); }},
        {"key table offset past the end", [&](std::string& r_key, std::string&) { l_u32(r_key, 20, 0xFFFFFFF0); }},
        {"archive index past the archive count", [&](std::string& r_key, std::string&) { l_u32(r_key, 8, 0); }},
        {"file table past the end", [&](std::string& r_key, std::string&) { l_u32(r_key, 16, 0xFFFFFFF0); }},
        {"archive name past the end", [&](std::string& r_key, std::string&) { l_u32(r_key, 24 + 4, 0xFFFFFFF0); }},
        {"variable count too small", [&](std::string&, std::string& r_bif) { l_u32(r_bif, 8, 0); }},
        {"variable table past the end", [&](std::string&, std::string& r_bif) { l_u32(r_bif, 16, 0xFFFFFFF0); }},
        {"data past the end", [&](std::string&, std::string& r_bif) { l_u32(r_bif, BifWriter::RecordOffset(0) + 8, 1000); }},
        {"data offset past the end", [&](std::string&, std::string& r_bif) { l_u32(r_bif, BifWriter::RecordOffset(0) + 4, 0xFFFFFFFF); }},
        {"entry of another index", [&](std::string&, std::string& r_bif) { l_u32(r_bif, BifWriter::RecordOffset(0), 1); }},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.name);
        // Both files are written anew for each row, so that every row carries exactly one kind of
        // damage.
        WriteKeyAndBif("chitin.key", "data\\base.bif", "data/base.bif", {{"qdl_bg", {1, "picture"}}});
        std::string l_sKey = m_install.ReadFile("chitin.key");
        std::string l_sBif = m_install.ReadFile("data/base.bif");
        l_case.damage(l_sKey, l_sBif);
        ASSERT_TRUE(m_install.WriteFile("chitin.key", l_sKey));
        ASSERT_TRUE(m_install.WriteFile("data/base.bif", l_sBif));
        // A new reader for each row, so nothing held from the previous files can answer.
        launcher::CResources l_resources;
        l_resources.AddKeyFile(m_install.Path("chitin.key"));
        EXPECT_EQ(Get(l_resources, "qdl_bg"), "(none)");
    }
}

TEST(LauncherResourcesTypes, TheTableIsTheEditorsWithoutThreeTypesAndWithFourMore)
{
    int l_nTypes = 0;
    // The counter is wider than the type it runs through: a 16-bit one would wrap from 0xFFFF to 0
    // and the loop would not end.
    for (uint32_t l_nType = 0; l_nType <= 0xFFFF; ++l_nType) {
        l_nTypes += launcher::CResources::GetExtension(static_cast<uint16_t>(l_nType)).empty() ? 0 : 1;
    }
    // The total catches an entry added or lost anywhere; the single checks below catch a wrong
    // text for a known type.
    EXPECT_EQ(l_nTypes, 74);
    EXPECT_EQ(launcher::CResources::GetExtension(1), ".bmp");
    EXPECT_EQ(launcher::CResources::GetExtension(9998), ".bif");
    // Types outside the table give an empty text, not an error.
    for (uint16_t l_nDropped : {5, 2028, 9996, 10000, 0xFFFF}) {
        EXPECT_EQ(launcher::CResources::GetExtension(l_nDropped), "") << l_nDropped;
    }
    EXPECT_EQ(launcher::CResources::GetExtension(2063), ".bik");
    EXPECT_EQ(launcher::CResources::GetExtension(2066), ".ptt");
}

}  // namespace resources_test
}  // namespace qdv::test
