// Every tool started as a user would start it from a terminal, with a mistyped switch, a missing
// value or a word too many: each ends at once (before any lock, window or work) with exit status
// 2, one line naming what it could not follow, and its usage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/childprocess.h"
#include "testsupport/tempinstall.h"

namespace {

struct CommandLineCase {
    const char* pName;
    const char* pProgram;
    std::vector<std::string> arguments;
    const char* pProblem;  // the first line, after "<program>: "
};
void PrintTo(const CommandLineCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class ToolCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ToolCommandLine, EndsWithOneLineAndTheUsage)
{
    const CommandLineCase& l_case = GetParam();
    qdv::test::TempInstall l_folder;
    qdv::test::ChildProcess l_child(l_case.pProgram, l_folder.Root(), l_case.arguments,
                                    {"XDG_CONFIG_HOME=" + l_folder.Path("config")});
    ASSERT_TRUE(l_child.Started());
    EXPECT_EQ(l_child.Wait(30000), 2);
    const std::string& l_sOutput = l_child.Output();
    const size_t l_nEnd = l_sOutput.find('\n');
    ASSERT_NE(l_nEnd, std::string::npos) << l_sOutput;
    const std::string l_sProgram = std::string(l_case.pProgram).substr(std::string(l_case.pProgram).rfind('/') + 1);
    EXPECT_EQ(l_sOutput.substr(0, l_nEnd), l_sProgram + ": " + l_case.pProblem);
    EXPECT_EQ(l_sOutput.compare(l_nEnd + 1, 6, "usage:"), 0) << l_sOutput;
    // Nothing was started or written: no lock file, no settings, no log in the folder.
    EXPECT_FALSE(l_folder.Exists("config"));
    EXPECT_FALSE(l_folder.Exists("logs"));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolCommandLine,
    ::testing::Values(
        CommandLineCase{"qdsetup_Typo", QDV_PROGRAM_QDSETUP_PROGRAM, {"-lgo"}, "unknown option '-lgo'"},
        CommandLineCase{"qdsetup_StrayWord", QDV_PROGRAM_QDSETUP_PROGRAM, {"-qdv", "qdclient", "-dmc", "now"},
                        "'now' is not an option"},
        CommandLineCase{"qdv_Typo", QDV_PROGRAM_QDV, {"-upate"}, "unknown option '-upate'"},
        CommandLineCase{"qdboot_AnyWord", QDV_PROGRAM_QDBOOT, {"demo"}, "'demo' is not an option"},
        CommandLineCase{"qdpatcher_Typo", QDV_PROGRAM_QDPATCHER, {"-lauch"}, "unknown option '-lauch'"},
        CommandLineCase{"qdpatcher_LineBreakShown", QDV_PROGRAM_QDPATCHER, {"-auto", "-au\nto"},
                        "unknown option '-au\\nto'"},
        CommandLineCase{"qdpackmaker_Typo", QDV_PROGRAM_QDPACKMAKER, {"--manfest", "list.txt"},
                        "unknown option '--manfest'"},
        CommandLineCase{"qdunpacker_AnyWord", QDV_PROGRAM_QDUNPACKER, {"-y"}, "unknown option '-y'"},
        CommandLineCase{"qdsfx_AnyWord", QDV_PROGRAM_QDSFX, {"--list"}, "unknown option '--list'"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& a_info) { return std::string(a_info.param.pName); });

// The updater of a folder that holds the game's program but not the game (no data, no key file,
// no talk table) cannot update it: it says so in one line on standard error as soon as it knows,
// while its window waits to be closed.
TEST(ToolFailure, qdpatcherOfABrokenInstallationSaysSoInOneLine)
{
    qdv::test::TempInstall l_folder;
    ASSERT_TRUE(l_folder.WriteFile("qdclient", ""));
    std::filesystem::copy_file(QDV_PROGRAM_QDPATCHER, l_folder.Path("qdpatcher"));
    std::filesystem::create_directory(l_folder.Path("run"));
    std::filesystem::permissions(l_folder.Path("run"), std::filesystem::perms::owner_all);
    qdv::test::ChildProcess l_child(l_folder.Path("qdpatcher"), l_folder.Root(), {},
                                    {"XDG_CONFIG_HOME=" + l_folder.Path("config"), "XDG_RUNTIME_DIR=" + l_folder.Path("run")});
    ASSERT_TRUE(l_child.Started());
    const std::string l_sLine =
        "qdpatcher: The game is not installed. You must install the game. (no game in " + l_folder.Root() + ")\n";
    EXPECT_TRUE(l_child.WaitFor(l_sLine, 60000)) << l_child.Output();
    l_child.Terminate();
    l_child.Wait(30000);
    EXPECT_EQ(l_child.Output().find("qdpatcher: "), l_child.Output().rfind("qdpatcher: ")) << l_child.Output();
}

}  // namespace
