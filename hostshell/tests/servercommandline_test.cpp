// The command line against a recording server: every option's accepted and rejected values, the
// two passes, and the port move with its fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakehostserver.h"
#include "hostshell/servercommandline.h"

namespace qdv::test {
namespace {

// What one parse gives back besides the changes it makes to the server: the return value, the port
// flag and two separate text streams.
struct ParseResult {
    // 0 when the line stops early or a load is refused, 1 when a line runs through with no load,
    // otherwise whatever the server's load returned.
    int result = 0;
    int portGiven = 0;
    std::string trace;
    std::string said;  // the console lines
};

// Runs the parser as main would. The server is the caller's, so several calls on one server build
// on each other's settings, while the result starts fresh each time.
ParseResult Parse(FakeHostServer& r_server, std::vector<std::string> a_arguments)
{
    // The program name takes index 0. It has to go in before the pointers are collected, because
    // inserting moves the strings.
    a_arguments.insert(a_arguments.begin(), "qdhost");
    std::vector<const char*> l_pointers;
    for (const std::string& l_sArgument : a_arguments) {
        // These pointers borrow from a_arguments, which stays unchanged until the parser returns.
        // No null entry follows the last one, so the count alone marks the end.
        l_pointers.push_back(l_sArgument.c_str());
    }
    ParseResult l_result;
    l_result.result = ParseServerCommandLine(static_cast<int>(l_pointers.size()), l_pointers.data(),
                                             &l_result.portGiven, r_server,
                                             [&](const CTavString& a_sLine) { l_result.trace += a_sLine.CStr(); },
                                             nullptr,
                                             [&](const CTavString& a_sLine) { l_result.said += a_sLine.CStr(); });
    return l_result;
}

// One option with one value: what the server holds afterwards, and whether it was rejected.
struct OptionCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    std::vector<std::string> arguments;
    // True when at least one option of the line is reported as invalid; the others may still have
    // been applied.
    bool rejected;
    // Reads the setting the option changes, as text.
    std::string (*read)(FakeHostServer&);
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OptionCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const OptionCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

// The limit is kept in two places, and both must follow the option. A rejected value leaves both
// alone, which reads "8/0".
std::string MaxPlayers(FakeHostServer& s) { return std::to_string(s.maxConnections) + "/" + std::to_string(s.options.m_nMaxPlayers); }
std::string GamePort(FakeHostServer& s) { return std::to_string(s.gamePort); }
// The stored setting is the opposite of the option: "-servervault 1" must read 0 here.
std::string LocalVault(FakeHostServer& s) { return std::to_string(s.options.m_bAllowLocalChars); }
std::string Internet(FakeHostServer& s) { return s.postToInternet ? "1" : "0"; }
std::string Pvp(FakeHostServer& s) { return std::to_string(s.options.m_nPVPSetting); }
// Gives the range and one bit of the first leading value. The bit is masked but not shifted, so it
// reads 2 or 0. It is set once either level option is accepted, even when the other one is
// rejected.
std::string Levels(FakeHostServer& s)
{
    return std::to_string(s.options.m_nMinLevel) + "-" + std::to_string(s.options.m_nMaxLevel) + " flag " +
           std::to_string(s.options.m_nLeadingValues[0] & 2);
}
std::string Reload(FakeHostServer& s) { return s.reloadWhenEmpty ? "1" : "0"; }
std::string Pausing(FakeHostServer& s) { return std::to_string(s.options.m_bPauseAndPlay); }
std::string Name(FakeHostServer& s) { return s.sessionName; }
std::string GameType(FakeHostServer& s) { return std::to_string(s.options.m_nGameType); }
// The interval and its switch are set together: 10 gives "10 1", and 0 also turns the switch off,
// "0 0".
std::string AutoSave(FakeHostServer& s)
{
    return std::to_string(s.options.m_nInterval) + " " + std::to_string(s.options.m_bAtIntervals);
}
// The separators make a password stored in the wrong slot visible.
std::string Passwords(FakeHostServer& s) { return s.playerPassword + "|" + s.dmPassword + "|" + s.adminPassword; }
std::string Flags(FakeHostServer& s)
{
    return std::to_string(s.options.m_bEnforceLegalCharacters) + std::to_string(s.options.m_bItemLevelRestrictions) +
           std::to_string(s.options.m_bOnePartyOnly);
}
std::string Difficulty(FakeHostServer& s) { return std::to_string(s.options.m_nDifficultyLevel); }
// Gives the first call the fake recorded, so an option that should touch nothing fails with the
// name of the call it made.
std::string Nothing(FakeHostServer& s) { return s.calls.empty() ? "" : s.calls.front(); }

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

// Each case gets its own server, so the untouched values in the table are the fake's starting
// values.
TEST_P(OptionTest, AcceptsOrRejectsTheValue)
{
    const OptionCase& l_case = GetParam();
    FakeHostServer l_server;
    const ParseResult l_result = Parse(l_server, l_case.arguments);
    EXPECT_EQ(l_case.read(l_server), l_case.expected);
    // The trace is the only sign of a rejected value, since the return value is the same either
    // way.
    const bool l_bRejected = l_result.trace.find("Invalid argument to") != std::string::npos;
    EXPECT_EQ(l_bRejected, l_case.rejected) << l_result.trace;
    // Holds for rejected values too: a bad value is skipped and the rest of the line still runs.
    EXPECT_EQ(l_result.result, 1);
}

// The rows sit mostly on the edges of each range. A level is checked against the other end as it
// stands at that moment, so order matters: "-minlevel 25" fails while the maximum is still 20 and
// the later 30 gives 1-30, but with the maximum set first the result is 25-30. On/off options take
// only "1" as on, so "yes", "x" and "2" read as off. The game type keeps its low 16 bits: 65543 -
// 65536 = 7.
const OptionCase kOptionCases[] = {
    {"MaxClients8", {"-maxclients", "8"}, false, MaxPlayers, "8/8"},
    {"MaxClients96", {"-maxclients", "96"}, false, MaxPlayers, "96/96"},
    {"MaxClients0", {"-maxclients", "0"}, true, MaxPlayers, "8/0"},
    {"MaxClients97", {"-maxclients", "97"}, true, MaxPlayers, "8/0"},
    {"Port1", {"-port", "1"}, false, GamePort, "1"},
    {"Port65535", {"-port", "65535"}, false, GamePort, "65535"},
    {"Port0", {"-port", "0"}, true, GamePort, "5121"},
    {"PortMinus1", {"-port", "-1"}, true, GamePort, "5121"},
    {"Port70000", {"-port", "70000"}, true, GamePort, "5121"},
    {"ServerVault1", {"-servervault", "1"}, false, LocalVault, "0"},
    {"ServerVault0", {"-servervault", "0"}, false, LocalVault, "1"},
    {"PublicServer1", {"-publicserver", "1"}, false, Internet, "1"},
    {"PublicServer2", {"-publicserver", "2"}, false, Internet, "0"},
    {"Pvp2", {"-pvp", "2"}, false, Pvp, "2"},
    {"Pvp0", {"-pvp", "0"}, false, Pvp, "0"},
    {"Pvp3", {"-pvp", "3"}, true, Pvp, "1"},
    {"MinLevel5", {"-minlevel", "5"}, false, Levels, "5-20 flag 2"},
    {"MinLevel0", {"-minlevel", "0"}, true, Levels, "1-20 flag 0"},
    {"MinLevel25AboveMax", {"-minlevel", "25", "-maxlevel", "30"}, true, Levels, "1-30 flag 2"},
    {"MaxLevelFirst", {"-maxlevel", "30", "-minlevel", "25"}, false, Levels, "25-30 flag 2"},
    {"MaxLevel41", {"-maxlevel", "41"}, true, Levels, "1-20 flag 0"},
    {"MaxLevelBelowMin", {"-minlevel", "10", "-maxlevel", "9"}, true, Levels, "10-20 flag 2"},
    {"ReloadWhenEmpty1", {"-reloadwhenempty", "1"}, false, Reload, "1"},
    {"ReloadWhenEmptyYes", {"-reloadwhenempty", "yes"}, false, Reload, "0"},
    {"Cpu40", {"-cpu", "40"}, false, Nothing, ""},
    {"PauseAndPlay1", {"-pauseandplay", "1"}, false, Pausing, "1"},
    {"PauseAndPlay0", {"-pauseandplay", "0"}, false, Pausing, "0"},
    {"ServerName", {"-servername", "Night Keep"}, false, Name, "Night Keep"},
    {"GameType", {"-gametype", "7"}, false, GameType, "7"},
    {"GameTypeIsSixteenBits", {"-gametype", "65543"}, false, GameType, "7"},
    {"AutoSave10", {"-autosaveinterval", "10"}, false, AutoSave, "10 1"},
    {"AutoSave0", {"-autosaveinterval", "0"}, false, AutoSave, "0 0"},
    {"Passwords", {"-playerpassword", "a", "-dmpassword", "b", "-adminpassword", "c"}, false, Passwords, "a|b|c"},
    {"LegalItemsParty", {"-elc", "1", "-ilr", "1", "-oneparty", "1"}, false, Flags, "111"},
    {"LegalItemsPartyOff", {"-elc", "2", "-ilr", "0", "-oneparty", "x"}, false, Flags, "000"},
    {"Difficulty4", {"-difficulty", "4"}, false, Difficulty, "4"},
    {"Difficulty0", {"-difficulty", "0"}, true, Difficulty, "2"},
    {"Difficulty5", {"-difficulty", "5"}, true, Difficulty, "2"},
};

INSTANTIATE_TEST_SUITE_P(Options, OptionTest, ::testing::ValuesIn(kOptionCases),
                         [](const ::testing::TestParamInfo<OptionCase>& a_info) { return std::string(a_info.param.name); });

// The server is shared, but the flag is new in each call, so the last line's 1 can only come from
// its own port.
TEST(ServerCommandLineTest, PortGivenOnlyForAnAcceptedPort)
{
    FakeHostServer l_server;
    EXPECT_EQ(Parse(l_server, {"-port", "0"}).portGiven, 0);
    EXPECT_EQ(Parse(l_server, {"-port", "-1"}).portGiven, 0);
    EXPECT_EQ(Parse(l_server, {"-port", "5200"}).portGiven, 1);
}

// A fault in the line's shape ends the parse with 0, unlike a bad value, which is reported and
// passed over.
TEST(ServerCommandLineTest, StopsOnStrayArgumentsUnknownOptionsAndMissingParameters)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string trace;
    };
    // Each row begins with a good option to show that earlier settings survive. In the last row
    // "-module" and "x" look like a module to load, so the empty load list also shows that the
    // second pass is not reached.
    const Case l_cases[] = {
        {{"-maxclients", "4", "stray", "-pvp", "2"}, "stray not understood\n"},
        {{"-maxclients", "4", "-bogus", "1", "-pvp", "2"}, "-bogus not understood\n"},
        {{"-maxclients", "4", "-pvp"}, "-pvp requires one parameter\n"},
        // The first pass takes "-module" as the name; "x" is then a stray argument.
        {{"-maxclients", "4", "-servername", "-module", "x"}, "x not understood\n"},
    };
    for (const Case& l_case : l_cases) {
        FakeHostServer l_server;
        const ParseResult l_result = Parse(l_server, l_case.arguments);
        EXPECT_EQ(l_result.result, 0);
        EXPECT_EQ(l_result.trace, l_case.trace);
        // What came before the stop stays; nothing after it is applied or loaded.
        EXPECT_EQ(l_server.maxConnections, 4);
        // 1 is the starting value; a "-pvp 2" applied after the stop would make it 2.
        EXPECT_EQ(l_server.options.m_nPVPSetting, 1);
        EXPECT_TRUE(l_server.Calls("Load").empty());
    }
}

// What stops the program before it starts: the same pairing as the first pass, so a line the
// parser takes whole is never refused, and a line it would stop on always is.
TEST(ServerCommandLineTest, TheCheckBeforeStartNamesWhatIsWrong)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* problem;  // null: the line is accepted
    };
    // A leading dash decides which message is given: without one the argument "is not an option",
    // with one it is an "unknown option". Names are compared with case. Control characters come
    // back escaped, so a newline turns into a backslash and an n.
    const Case l_cases[] = {
        {{"-port", "5122", "-module", "demo"}, nullptr},
        {{}, nullptr},
        // The server name may be "-module": the next argument is always the value.
        {{"-servername", "-module", "-module", "x"}, nullptr},
        {{"--headless", "-port", "5122", "-module", "demo"}, "unknown option '--headless'"},
        {{"-port", "5122", "-prot", "5123", "-module", "demo"}, "unknown option '-prot'"},
        {{"-module", "demo", "stray"}, "'stray' is not an option"},
        {{"-port", "5122", "-module"}, "the option '-module' needs a value"},
        {{"-Port", "5122"}, "unknown option '-Port'"},
        // The problem stays one line of plain text, whatever the argument holds.
        {{"-port\n5122", "x"}, "unknown option '-port\\n5122'"},
        {{"-port", "5122", "\x1b[2J"}, "'\\x1b[2J' is not an option"},
    };
    for (const Case& l_case : l_cases) {
        // A copy, because Parse below adds the program name itself and needs the bare list.
        std::vector<std::string> l_arguments = l_case.arguments;
        l_arguments.insert(l_arguments.begin(), "qdhost");
        std::vector<const char*> l_pointers;
        for (const std::string& l_sArgument : l_arguments) {
            l_pointers.push_back(l_sArgument.c_str());
        }
        std::string l_sProblem;
        const bool l_bAccepted = CheckServerCommandLine(static_cast<int>(l_pointers.size()), l_pointers.data(), l_sProblem);
        EXPECT_EQ(l_bAccepted, l_case.problem == nullptr) << l_sProblem;
        if (l_case.problem != nullptr) {
            // The text is compared only for refused lines; what it holds after an accepted one is
            // left open.
            EXPECT_EQ(l_sProblem, l_case.problem);
        }
        // Where the check accepts, the parser never stops on the line's shape.
        if (l_bAccepted) {
            FakeHostServer l_server;
            EXPECT_EQ(Parse(l_server, l_case.arguments).trace.find("not understood"), std::string::npos);
        }
    }
}

TEST(ServerCommandLineTest, SecondPassStartsTheFirstModuleOrSavedGame)
{
    {
        FakeHostServer l_server;
        // Neither 0 nor 1, so getting 7 back proves that the load's own result is returned.
        l_server.loadResult = 7;
        // Only the first "-module" counts; the second one and the "-load" after it are ignored.
        const ParseResult l_result = Parse(l_server, {"-module", "Keep", "-pvp", "2", "-module", "Other", "-load", "3"});
        EXPECT_EQ(l_result.result, 7);
        EXPECT_EQ(l_server.Calls("Load"), std::vector<std::string>{"LoadModule Keep"});
        // Applied although it stands after the module name, because loading waits for the second
        // pass.
        EXPECT_EQ(l_server.options.m_nPVPSetting, 2);
    }
    {
        // "-module" last: everything else applies, the second pass reports and loads nothing.
        FakeHostServer l_server;
        const ParseResult l_result = Parse(l_server, {"-pvp", "0", "-module"});
        EXPECT_EQ(l_result.result, 0);
        EXPECT_EQ(l_result.trace, "-module requires one parameter\n");
        EXPECT_EQ(l_server.options.m_nPVPSetting, 0);
        EXPECT_TRUE(l_server.Calls("Load").empty());
    }
    {
        FakeHostServer l_server;
        // Save 3 is listed second, so the match must go by the number at the front of the folder
        // name and not by position.
        l_server.folders = {"000004 - Day", "000003 - Night"};
        l_server.saveFiles = {{"000003 - Night", "night.sav"}, {"000004 - Day", "day.sav"}};
        EXPECT_EQ(Parse(l_server, {"-load", "3"}).result, 1);
        // The number, then the folder name after "000003 - ", then the file name without its
        // extension.
        EXPECT_EQ(l_server.Calls("Load"), std::vector<std::string>{"LoadSavedGame 3 Night night"});
    }
    {
        FakeHostServer l_server;
        l_server.folders = {"000003 - Night"};
        l_server.saveFiles = {{"000003 - Night", "night.sav"}};
        // No folder has number 5. That counts as a bad value and not a stop, so the result is 1
        // and the later option still applies.
        const ParseResult l_result = Parse(l_server, {"-load", "5", "-maxclients", "5"});
        EXPECT_EQ(l_result.result, 1);
        EXPECT_EQ(l_result.trace, "Invalid argument to -load\n");
        EXPECT_TRUE(l_server.Calls("Load").empty());
        EXPECT_EQ(l_server.maxConnections, 5);
    }
    {
        // A folder name too short to hold a display name gives an empty one.
        FakeHostServer l_server;
        l_server.folders = {"3"};
        l_server.saveFiles = {{"3", "x.sav"}};
        EXPECT_EQ(Parse(l_server, {"-load", "3"}).result, 1);
        // The two spaces stand on either side of the empty display name.
        EXPECT_EQ(l_server.Calls("Load"), std::vector<std::string>{"LoadSavedGame 3  x"});
    }
    {
        FakeHostServer l_server;
        EXPECT_EQ(Parse(l_server, {"-load"}).trace, "-load requires three parameters\n");
    }
}

// A "-module" or "-load" that starts nothing says why, on the console and in the log.
TEST(ServerCommandLineTest, ALoadThatCannotStartSaysWhy)
{
    // The result tells who refused: 1 when the parser finds nothing to load, 0 when the server was
    // asked and its load returned 0. Number 0 is a valid save and gets as far as the server.
    const struct {
        std::vector<std::string> arguments;
        const char* said;
        int result;
    } kCases[] = {
        {{"-load", "5"}, "-load 5: no saved game numbered 5 in the saves folder\n", 1},
        {{"-load", "4"}, "-load 4: the folder of saved game 4 holds no saved-game file\n", 1},
        {{"-load", "-1"}, "-load -1: save numbers run from 0 to 999999\n", 1},
        {{"-load", "1000000"}, "-load 1000000: save numbers run from 0 to 999999\n", 1},
        {{"-load", "0"}, "-load 0: refused here\n", 0},
        {{"-load", "3"}, "-load 3: refused here\n", 0},
        {{"-module", "Nowhere"}, "-module Nowhere: refused here\n", 0},
    };
    for (const auto& l_case : kCases) {
        SCOPED_TRACE(l_case.arguments[0] + " " + l_case.arguments[1]);
        FakeHostServer l_server;
        l_server.folders = {"000000 - quicksave", "000003 - Night", "000004 - Day", "001000 - Far"};
        // "000004 - Day" has no entry here, which makes it the folder without a saved game.
        l_server.saveFiles = {
            {"000000 - quicksave", "keep.sav"}, {"000003 - Night", "night.sav"}, {"001000 - Far", "far.sav"}};
        l_server.loadResult = 0;
        l_server.loadRefusal = "refused here";
        const ParseResult l_result = Parse(l_server, l_case.arguments);
        EXPECT_EQ(l_result.result, l_case.result);
        EXPECT_EQ(l_result.said, l_case.said);
        // Comparing the whole log also shows that the reason is written once and nothing else is
        // logged.
        EXPECT_EQ(l_server.log, std::string("[now] ") + l_case.said);
    }
}

TEST(ServerCommandLineTest, NothingWithoutAServer)
{
    FakeHostServer l_server;
    // Without a server the parser returns 0 and leaves the starting limit of 8 alone.
    l_server.hasServer = false;
    EXPECT_EQ(Parse(l_server, {"-maxclients", "4"}).result, 0);
    EXPECT_EQ(l_server.maxConnections, 8);
}

// The steps share one server and each starts from the port the last one left: 5121, then 6000,
// then a failed move back to 6000, then no port at all.
TEST(UseGamePortTest, MovesTheSocketOrRestoresTheOldPort)
{
    FakeHostServer l_server;
    std::string l_sTrace;
    const auto l_trace = [&](const CTavString& a_sLine) { l_sTrace += a_sLine.CStr(); };
    // The server already uses 5121, so the socket must not be closed and reopened.
    UseGamePort(5121, l_server, l_trace);
    EXPECT_TRUE(l_server.calls.empty());

    UseGamePort(6000, l_server, l_trace);
    EXPECT_EQ(l_server.gamePort, 6000);
    // The old socket is closed before the new one is opened, which is why a failed move has to
    // open the old port again.
    EXPECT_EQ(l_server.calls, (std::vector<std::string>{"Close", "Open 6000"}));

    l_server.calls.clear();
    l_server.busyPorts = {7000};
    UseGamePort(7000, l_server, l_trace);
    EXPECT_EQ(l_server.calls, (std::vector<std::string>{"Close", "Open 7000", "Open 6000"}));
    EXPECT_EQ(l_server.gamePort, 6000);
    // The trace has not been cleared since the start, so this also shows that the first two calls
    // wrote nothing.
    EXPECT_EQ(l_sTrace, "Unable to use port 7000\nRestored port 6000\n");

    l_sTrace.clear();
    // Now the old port is taken as well, so the fallback fails too and the port becomes -1.
    l_server.busyPorts = {7000, 6000};
    UseGamePort(7000, l_server, l_trace);
    EXPECT_EQ(l_server.gamePort, -1);
    EXPECT_EQ(l_sTrace, "Unable to use port 7000\nUnable to restore port 6000\n");
}

// A minus sign wraps, so -1 becomes 4294967295, but a number that is too large is clamped:
// wrapping 99999999999 would give 1215752191. Leading spaces are skipped, reading ends at the
// first character that is no digit, and text without digits gives 0.
TEST(ReadUnsigned32Test, ReadsAsA32BitUnsignedLong)
{
    EXPECT_EQ(ReadUnsigned32("42"), 42u);
    EXPECT_EQ(ReadUnsigned32("-1"), 4294967295u);
    EXPECT_EQ(ReadUnsigned32("99999999999"), 4294967295u);
    EXPECT_EQ(ReadUnsigned32("abc"), 0u);
    EXPECT_EQ(ReadUnsigned32("  12x"), 12u);
}

}  // namespace
}  // namespace qdv::test
