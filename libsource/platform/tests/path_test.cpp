/*
 * Checks how Windows style names become native paths, and which names may stay inside a folder.
 * The conversion tests need real files, because the spelling is taken from what exists on disk.
 * Drive roots are process-wide settings that the test sets and then clears, while the name checks
 * work on text alone.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

#include "testsupport/tempinstall.h"

namespace {

using qdv::path::ToNative;

TEST(PathToNative, ResolvesWindowsNamesAgainstAMixedCaseInstallation)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("Override/MyFile.TXT", "x"));
    ASSERT_TRUE(l_install.WriteFile("Data/Chitin.KEY", "x"));
    // These two names differ only in case, so the file system under the test has to keep them
    // apart.
    ASSERT_TRUE(l_install.WriteFile("same.txt", "lower"));
    ASSERT_TRUE(l_install.WriteFile("Same.txt", "upper"));
    const std::string l_sRoot = l_install.Root();

    struct Case {
        std::string windows;
        std::string native;
    };
    // Matching goes component by component: in ".\OVERRIDE\NewFile.txt" the folder becomes
    // "Override", and the new file keeps its given spelling. A trailing separator is kept as well.
    const Case l_aCases[] = {
        // separators and case of existing components
        {".\\override\\myfile.txt", l_sRoot + "/Override/MyFile.TXT"},
        {".\\OVERRIDE\\MYFILE.txt", l_sRoot + "/Override/MyFile.TXT"},
        {".\\data\\chitin.key", l_sRoot + "/Data/Chitin.KEY"},
        {"./data/chitin.key", l_sRoot + "/Data/Chitin.KEY"},
        // the exact spelling wins over a case variant
        {".\\same.txt", l_sRoot + "/same.txt"},
        {".\\Same.txt", l_sRoot + "/Same.txt"},
        // names to be created keep their spelling below the matched folder
        {".\\OVERRIDE\\NewFile.txt", l_sRoot + "/Override/NewFile.txt"},
        {".\\nothere\\Sub\\x.txt", l_sRoot + "/nothere/Sub/x.txt"},
        // the installation folder itself
        {".", l_sRoot},
        {".\\", l_sRoot + "/"},
        {".\\Override\\", l_sRoot + "/Override/"},
        // absolute Linux paths are matched too
        {l_sRoot + "/override/MYFILE.txt", l_sRoot + "/Override/MyFile.TXT"},
        {"", ""},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(ToNative(l_case.windows), l_case.native) << l_case.windows;
    }
}

TEST(PathToNative, MapsConfiguredDriveRootsAndLeavesOthersAlone)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("cd/Movies/Intro.bik", "x"));
    const std::string l_sDisc = l_install.Path("cd");
    // Set with a capital and used below with both cases, as the drive letter ignores case.
    qdv::path::SetDriveRoot('D', l_sDisc);

    EXPECT_EQ(ToNative("d:\\movies\\intro.bik"), l_sDisc + "/Movies/Intro.bik");
    EXPECT_EQ(ToNative("D:\\"), l_sDisc + "/");
    EXPECT_EQ(ToNative("d:"), l_sDisc);
    // With no root for this drive, the separators change and the rest stays, with no case
    // matching.
    EXPECT_EQ(ToNative("e:\\data\\x.bif"), "e:/data/x.bif");

    // An empty root removes the mapping, which also keeps it from reaching later tests.
    qdv::path::SetDriveRoot('d', "");
    EXPECT_EQ(ToNative("d:\\movies\\intro.bik"), "d:/movies/intro.bik");
}

TEST(PathNames, TellPlainFileNamesAndNamesThatLeaveTheirFolder)
{
    struct Case {
        std::string_view name;
        bool plain;
        bool leaves;
    };
    using namespace std::string_view_literals;
    // The two answers are separate: "sub/file" is not plain, yet it stays inside. A ".." component
    // counts as leaving even in "sub/..", which ends in the folder itself, while "..foo" is an
    // ordinary name. Drive letters and leading separators count as leaving too. The sv suffix
    // keeps the length past the zero byte; as a C string the text would end at "bad" and look
    // plain.
    const Case l_aCases[] = {
        {"module.mod", true, false},
        {"..foo", true, false},
        {"", false, false},
        {".", false, false},
        {"..", false, true},
        {"sub/file", false, false},
        {"sub\\file", false, false},
        {"../file", false, true},
        {"sub\\..\\..\\file", false, true},
        {"sub/..", false, true},
        {"/etc/passwd", false, true},
        {"\\windows", false, true},
        {"c:file", false, true},
        {"C:\\file", false, true},
        {"bad\0name"sv, false, false},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(qdv::path::IsPlainFileName(l_case.name), l_case.plain) << l_case.name;
        EXPECT_EQ(qdv::path::LeavesFolder(l_case.name), l_case.leaves) << l_case.name;
    }
}

}  // namespace
