// The system helper: the user's name, the program's folder and yes/no texts.
#include <gtest/gtest.h>

#include <QWidget>

#include "qdvlauncher/debug.h"
#include "qdvlauncher/system.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace system_test {

// The user name lookup is replaced by plain functions, so a known name and a failed lookup can
// both be tested on any machine. The replacement and the application title hold for the whole
// process, so the test that sets them puts them back before it ends. The other tests check path
// and text helpers with fixed inputs.
bool LowerCaseUser(std::string& r_sName)
{
    r_sName = "jdoe-Qd";
    return true;
}

bool FailingLookup(std::string&)
{
    return false;
}

TEST(ToolSystem, TheUserNameComesInCapitalsOrAsUnknown)
{
    launcher::SetUserNameLookup(LowerCaseUser);
    EXPECT_EQ(launcher::GetSystemUserName(nullptr), "JDOE-QD");
    launcher::SetUserNameLookup(FailingLookup);
    EXPECT_EQ(launcher::GetSystemUserName(nullptr), "UNKNOWN");
    // The start line then ends with that name.
    {
        EnsureQtApplication();
        TempInstall l_install;
        QWidget l_form;
        launcher::SetApplicationTitle("QDV");
        launcher::CSystem l_system(&l_form, l_install.Path("qdv"));
        // Building the CSystem already logs the start line; nothing else has to be called.
        ASSERT_EQ(l_system.GetDebug().GetLines().size(), 1u);
        const std::string& l_sLine = l_system.GetDebug().GetLines()[0];
        // The expected ending is 26 characters long: a line feed, 23 of text and two line feeds.
        // What stands before it is left unchecked.
        EXPECT_EQ(l_sLine.substr(l_sLine.size() - 26), "\nQDV started by UNKNOWN.\n\n");
        l_system.GetDebug().m_bEnabled = false;
    }
    // Null brings back a working lookup, which the next line checks without knowing the name.
    launcher::SetUserNameLookup(nullptr);
    EXPECT_FALSE(launcher::GetSystemUserName(nullptr).empty());
    launcher::SetApplicationTitle(QString());
}

TEST(ToolSystem, TheProgramFolderHasOneTrailingSlash)
{
    // For a program in the root folder the one slash is both root and ending, and must not be
    // doubled.
    EXPECT_EQ(launcher::GetProgramFolder("/qdv"), "/");
    EXPECT_EQ(launcher::GetProgramFolder("/games/quarrydeep/qdv"), "/games/quarrydeep/");
    const std::string l_sOwn = launcher::GetProgramPath();
    ASSERT_FALSE(l_sOwn.empty());
    // Ties the test to its own program name: renaming the test program means changing it here.
    EXPECT_EQ(launcher::GetProgramFolder(l_sOwn) + "qdvlauncher_tests", l_sOwn);
}

TEST(ToolSystem, StrToBooleanReadsYesAndTrueWords)
{
    struct Case {
        const char* text;
        bool value;
    };
    // Spaces around the word and its case are ignored, but the whole word must match, so "yess" is
    // false although it begins with "yes".
    for (const Case& l_case : {Case{" yes ", true}, Case{"t", true}, Case{"TRUE", true}, Case{"y", true}, Case{"1", true},
                               Case{"no", false}, Case{"0", false}, Case{"", false}, Case{"yess", false}}) {
        EXPECT_EQ(launcher::StrToBoolean(l_case.text), l_case.value) << '"' << l_case.text << '"';
    }
}

}  // namespace system_test
}  // namespace qdv::test
