// The command line: which options are recognised (case rules, the order of the table), what a
// value-less last option does, and the game-master client's clearing of the module names.
#include <ostream>
#include <string>
#include <vector>

#include "clientfixture.h"

namespace qdv::test {
namespace {

// One command line and the state expected of the client after it. The rows fill the fields by
// position, so the order of the fields is part of the table.
struct CommandLineCase {
    const char* m_pLabel;
    std::vector<std::string> m_arguments;
    const char* m_pDMModule;
    const char* m_pNewModule;
    int32_t m_bTestModule;
    int32_t m_bDungeonMaster;
    // Null when no direct-connect request is expected.
    const char* m_pAddress;
    // Compared only when m_pAddress is not null.
    const char* m_pPassword;
    // Empty when no capture or playback starts.
    const char* m_pCaptureFile;
    // 30 is the expected rate wherever no value was read for it.
    int32_t m_nPlaybackRate;
};

void PrintTo(const CommandLineCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

class CommandLineTest : public ClientTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, SetsTheClientValues)
{
    const CommandLineCase& l_case = GetParam();
    // The first argument is the program's name, as in main, and the options start after it.
    std::vector<std::string> l_texts = {"qdclient"};
    l_texts.insert(l_texts.end(), l_case.m_arguments.begin(), l_case.m_arguments.end());
    std::vector<char*> l_arguments;
    // The pointers are taken once l_texts is complete, because adding another string could move
    // the earlier ones and leave the pointers dangling. No null pointer ends the list as it would
    // in main, so the parser has to go by the count.
    for (std::string& r_sText : l_texts) {
        l_arguments.push_back(r_sText.data());
    }
    ParseCommandLine(static_cast<int>(l_arguments.size()), l_arguments.data());

    EXPECT_STREQ(App().GetNewDMModuleName().CStr(), l_case.m_pDMModule);
    EXPECT_STREQ(App().GetNewModuleName().CStr(), l_case.m_pNewModule);
    EXPECT_EQ(App().IsTestModule(), l_case.m_bTestModule);
    EXPECT_EQ(App().IsDungeonMasterClient(), l_case.m_bDungeonMaster);
    // The connection kind follows the game-master option: 32 with it, 16 without.
    EXPECT_EQ(GetClientConnectionKind(), l_case.m_bDungeonMaster ? 32 : 16);
    // This getter creates nothing, so null proves that no option asked for a connection. An empty
    // address is a different result: a password alone makes a request that names no server.
    CQDClientConnectTarget* l_pTarget = App().GetConnectTargetIfAny();
    if (l_case.m_pAddress == nullptr) {
        EXPECT_EQ(l_pTarget, nullptr);
    } else {
        ASSERT_NE(l_pTarget, nullptr);
        EXPECT_STREQ(l_pTarget->m_sAddress.CStr(), l_case.m_pAddress);
        EXPECT_STREQ(l_pTarget->m_sPassword.CStr(), l_case.m_pPassword);
    }
    // A capture file name and a running capture or playback must come together; neither may appear
    // without the other.
    EXPECT_EQ(App().IsCapturingInput() || App().IsPlayingBackInput(), l_case.m_pCaptureFile[0] != '\0');
    EXPECT_STREQ(App().GetCaptureFileName().CStr(), l_case.m_pCaptureFile);
    EXPECT_EQ(Internal().m_nPlaybackRate, l_case.m_nPlaybackRate);
}

// Some rows are told by what is consumed. In "+LoadNewModule -dmc" the second word is taken as the
// module's name, so the client does not become a game master. "-dmcx" does count as "-dmc", since
// four characters are compared. In the row that clears the module names "-dmc" stands first, so
// the clearing must also cover options that come after it.
const CommandLineCase kCommandLines[] = {
    {"ConnectAsLastArgumentMakesNoRequest", {"+connect"}, "", "", 0, 0, nullptr, "", "", 30},
    {"ConnectAndPassword", {"+CONNECT", "10.0.0.1:5121", "+password", "pw"}, "", "", 0, 0, "10.0.0.1:5121", "pw", "",
     30},
    {"PasswordAloneMakesARequestWithoutAddress", {"+password", "pw"}, "", "", 0, 0, "", "pw", "", 30},
    {"CaptureAsLastArgumentRecordsIntoCapture", {"-ecf"}, "", "", 0, 0, nullptr, "", "capture", 30},
    {"CaptureInUpperCaseIsSkipped", {"-ECF", "mine"}, "", "", 0, 0, nullptr, "", "", 30},
    {"PlaybackWithItsFileAndRate", {"-epf", "mine", "-epr", "12"}, "", "", 0, 0, nullptr, "", "mine", 12},
    {"RateAsLastArgumentIs30", {"-epr"}, "", "", 0, 0, nullptr, "", "", 30},
    {"DashOptionsCompareFourCharacters", {"-dmcx"}, "", "", 0, 1, nullptr, "", "", 30},
    {"TestModuleInLowerCase", {"+testnewmodule", "Mod"}, "", "Mod", 1, 0, nullptr, "", "", 30},
    {"DDModuleIsNotTakenForNewModule", {"+LoadNewDDModule", "DD"}, "DD", "", 0, 0, nullptr, "", "", 30},
    {"GameMasterClearsTheModuleOptions", {"-dmc", "+LoadNewModule", "M", "+TestNewModule", "T", "+LoadNewDDModule", "D"},
     "", "", 0, 1, nullptr, "", "", 30},
    {"UnknownArgumentsAreSkipped", {"stray", "-zzz", "+LoadNewModule", "M"}, "", "M", 0, 0, nullptr, "", "", 30},
    {"AValueMayLookLikeAnOption", {"+LoadNewModule", "-dmc"}, "", "-dmc", 0, 0, nullptr, "", "", 30},
    {"IgnoredOptionTakesNoValue", {"-epm", "+LoadNewModule", "M"}, "", "M", 0, 0, nullptr, "", "", 30},
};

INSTANTIATE_TEST_SUITE_P(Options, CommandLineTest, ::testing::ValuesIn(kCommandLines),
                         [](const ::testing::TestParamInfo<CommandLineCase>& a_info) {
                             // The label becomes part of the test's name and therefore has to be
                             // unique and free of blanks and punctuation.
                             return std::string(a_info.param.m_pLabel);
                         });

// The program stops before it starts on what the walk above would skip or leave without a
// value; a line the walk takes whole passes, with the walk's own matching rules.
TEST(ClientCommandLineCheck, RefusesUnknownOptionsStrayArgumentsAndMissingValues)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* problem;  // null: accepted
    };
    // "-ecf" may stand last because the walk has a default file for it, while "+connect" in the
    // same place is refused. The line break in the last row must come back as a backslash and an
    // n, which keeps the message on one line.
    const Case l_cases[] = {
        {{"+connect", "10.0.0.1:5121", "+password", "pw"}, nullptr},
        {{"-ecf"}, nullptr},
        {{"-epf", "mine", "-epr", "12", "-epm"}, nullptr},
        {{"-dmcx", "+testnewmodule", "Mod"}, nullptr},
        {{"+LoadNewModule", "-dmc"}, nullptr},
        {{"+connect"}, "the option '+connect' needs a value"},
        {{"-headles"}, "unknown option '-headles'"},
        {{"-ECF", "mine"}, "unknown option '-ECF'"},
        {{"+LoadModule", "demo"}, "unknown option '+LoadModule'"},
        {{"demo"}, "'demo' is not an option"},
        {{"+TestNewModule", "demo", "stray"}, "'stray' is not an option"},
        {{"de\nmo"}, "'de\\nmo' is not an option"},
    };
    for (const Case& l_case : l_cases) {
        std::vector<std::string> l_texts = {"qdclient"};
        l_texts.insert(l_texts.end(), l_case.arguments.begin(), l_case.arguments.end());
        std::vector<char*> l_arguments;
        for (std::string& r_sText : l_texts) {
            l_arguments.push_back(r_sText.data());
        }
        // Declared inside the loop so that no text from an earlier case can pass for this one's
        // problem.
        std::string l_sProblem;
        const bool l_bAccepted = CheckCommandLine(static_cast<int>(l_arguments.size()), l_arguments.data(), l_sProblem);
        EXPECT_EQ(l_bAccepted, l_case.problem == nullptr) << l_sProblem;
        if (l_case.problem != nullptr) {
            EXPECT_EQ(l_sProblem, l_case.problem);
        }
    }
}

class EnvironmentPasswordTest : public ClientTest {};

TEST_F(EnvironmentPasswordTest, FillsOnlyANamedServersMissingPassword)
{
    // The variable belongs to the whole process, so it is removed at the end to keep later tests
    // from picking it up.
    setenv("QDCLIENT_PASSWORD", "secret", 1);
    // Alone it makes no request: the client would otherwise end at once.
    ApplyEnvironmentPassword();
    EXPECT_EQ(App().GetConnectTargetIfAny(), nullptr);
    // GetConnectTarget, unlike the getter above, creates the request when there is none. It now
    // has an address and no password, which is the one state the environment may fill.
    App().GetConnectTarget()->SetAddress(CTavString("10.0.0.1"));
    ApplyEnvironmentPassword();
    EXPECT_STREQ(App().GetConnectTargetIfAny()->m_sPassword.CStr(), "secret");
    // The command line's own password wins.
    App().GetConnectTarget()->SetPassword(CTavString("typed"));
    // The password is no longer empty, so this call must leave it alone even though the variable
    // is still set.
    ApplyEnvironmentPassword();
    EXPECT_STREQ(App().GetConnectTargetIfAny()->m_sPassword.CStr(), "typed");
    unsetenv("QDCLIENT_PASSWORD");
}

}  // namespace
}  // namespace qdv::test
