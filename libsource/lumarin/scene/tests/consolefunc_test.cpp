/*
 * Runs text lines through the console and compares the answer, and where it matters the order in
 * which handlers ran, with what is expected. A ConsoleFunc enters its name in a registry when
 * built and leaves it when destroyed, so the objects of a fixture or test decide which names exist
 * while it runs. The handlers note their calls in one shared list, cleared before each line.
 * Registry, history, traces and posted strings outlive a single test, so the tests clear them,
 * restore them or compare counts with an earlier one. The later tests cover completion, the vector
 * text functions and the debug font.
 */
#include "lumarin/consolefunc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/tempinstall.h"

namespace consolefunc_test {

// Every command and text function of the fixture writes "name(arguments)" here.
std::vector<std::string> s_calls;
// BigText and HugeText return pointers into these strings, so they have to outlive the call. SetUp
// fills them.
std::string s_bigResult;
std::string s_hugeResult;

// One buffer serves x, y, a and b, so in "x [y [z]]" the outer call overwrites the inner one's
// result. That works as long as the console has put the inner text into its own line by then,
// since snprintf may not read from the buffer it writes.
char* Echo(const char* a_pName, char* a_pArguments)
{
    static char s_aText[2048];
    s_calls.push_back(std::string(a_pName) + "(" + a_pArguments + ")");
    std::snprintf(s_aText, sizeof(s_aText), "%s:%s", a_pName, a_pArguments);
    return s_aText;
}

char* EchoX(char* a_pArguments) { return Echo("x", a_pArguments); }
char* EchoY(char* a_pArguments) { return Echo("y", a_pArguments); }
char* EchoA(char* a_pArguments) { return Echo("a", a_pArguments); }
char* EchoB(char* a_pArguments) { return Echo("b", a_pArguments); }
// Notes its arguments but leaves them out of the result, so "zz" in an answer shows that z ran and
// nothing more.
char* TextZ(char* a_pArguments)
{
    s_calls.push_back(std::string("z(") + a_pArguments + ")");
    static char s_aText[] = "zz";
    return s_aText;
}
// A variable's text that looks like a command.
char* TextHoldingBrackets(char*)
{
    static char s_aText[] = "[cmd]";
    return s_aText;
}
// Neither this nor HugeText notes its call, which is why the cases that use them list no call for
// them.
char* BigText(char*) { return s_bigResult.data(); }
char* HugeText(char*) { return s_hugeResult.data(); }
void Command(char* a_pArguments) { s_calls.push_back(std::string("cmd(") + a_pArguments + ")"); }
void BareCommand() { s_calls.push_back("bare()"); }

// m_calls holds the handlers in the order they must run. An empty list means that no recording
// handler ran.
struct LineCase {
    std::string m_sName;
    std::string m_sLine;
    std::string m_sResult;
    std::vector<std::string> m_calls;
};

void PrintTo(const LineCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_sName; }

// Depth counts bracket levels, and the outermost command has none of its own: Nested("x", 1) is "x
// [z]" and Nested("x", 3) is "x [x [x [z]]]".
std::string Nested(const std::string& a_sCommand, int a_nDepth)
{
    std::string l_sLine = "[z]";
    for (int i = 1; i < a_nDepth; ++i) {
        l_sLine = "[" + a_sCommand + " " + l_sLine + "]";
    }
    return a_sCommand + " " + l_sLine;
}

// "x [x [... [z]]]" with a_nDepth levels of brackets: z runs first, then every x.
LineCase NestedCase(const std::string& a_sName, int a_nDepth)
{
    // Each level wraps the previous result, so depth 2 expects z(), x(zz), x(x:zz) and the answer
    // "x:x:zz".
    LineCase l_case{a_sName, Nested("x", a_nDepth), "zz", {"z()"}};
    for (int i = 0; i < a_nDepth; ++i) {
        l_case.m_calls.push_back("x(" + l_case.m_sResult + ")");
        l_case.m_sResult = "x:" + l_case.m_sResult;
    }
    return l_case;
}

std::vector<LineCase> LineCases()
{
    // As typed this line has 103 characters, but each of the 17 brackets is replaced by 1000. The
    // limit therefore has to be checked again as results are put in, not just on the line as it
    // arrives.
    std::string l_sTooManyResults = "x";
    for (int i = 0; i < 17; ++i) {
        l_sTooManyResults += " [big]";
    }
    // Brackets are matched up before anything runs, so "a [b" calls nothing, while an unknown name
    // is noticed after its brackets have run. Text put in for a bracket is not searched for
    // brackets again, but it may become the command name, as with "[z]". A name of kNameSize
    // characters, or a result of kConsoleResultSize, is already one too long. When a result is
    // refused, the inner z has run but the outer x does not.
    return {
        {"IntegerVariableInBrackets", "x [items.num]", "x:7", {"x(7)"}},
        {"NestedBracketsRunInnermostFirst", "x [y [z]]", "x:y:zz", {"z()", "y(zz)", "x(y:zz)"}},
        {"QuotedBracketsArePassedOn", "a \"[b]\" c", "a:\"[b]\" c", {"a(\"[b]\" c)"}},
        {"UnclosedQuoteProtectsTheRest", "a \"[b] c", "a:\"[b] c", {"a(\"[b] c)"}},
        {"UnbalancedBracketRunsNothing", "a [b", "missing ']'", {}},
        {"EmptyLineLooksUpTheEmptyName", "", "Function  not found", {}},
        {"UnknownNameIgnoresTheRest", "nosuch [z] 1", "Function nosuch not found", {"z()"}},
        {"BracketAloneNamesTheCommandToRun", "[z]", "Function zz not found", {"z()"}},
        {"EqualsSign", "fogstart=12", "12.000000", {}},
        {"EqualsSignWithBlanks", "fogstart = 12", "12.000000", {}},
        {"NameAloneReportsTheValue", "fogstart", "3.000000", {}},
        {"FloatFormat", "f 2.5", "2.500000", {}},
        {"NonNumberKeepsTheValue", "f abc", "0.500000", {}},
        {"IntegerVariableSet", "items.num -12", "-12", {}},
        {"VectorGivenTwoNumbersKeepsZ", "v 1 2", "1.000000 2.000000 9.000000", {}},
        {"TrailingBlanksAndLineEndsAreCut", "  x hi \t\r\n", "x:hi", {"x(hi)"}},
        {"TabDoesNotEndAName", "f\t2.5", "Function f\t2.5 not found", {}},
        {"CommandLeavesNoResult", "cmd go now", "", {"cmd(go now)"}},
        {"ArgumentLessCommandRunsOnce", "bare", "", {"bare()"}},
        {"ArgumentLessCommandIgnoresTrailingText", "bare with text", "", {"bare()"}},
        {"ArgumentLessCommandReportsNoValue", "x [bare]", "x:", {"bare()", "x()"}},
        {"SubstitutedTextIsNotRunAgain", "x [t]", "x:[cmd]", {"x([cmd])"}},
        NestedCase("SixteenLevelsOfBrackets", 16),
        {"SeventeenLevelsAreRefused", Nested("x", 17), "ERROR: brackets nested too deeply", {}},
        {"LineTooLong", "x " + std::string(kConsoleLineSize, 'q'), "ERROR: line too long", {}},
        {"LineGrownPastTheLimit", l_sTooManyResults, "ERROR: line too long", {}},
        {"NameTooLong", std::string(ConsoleFunc::kNameSize, 'n') + " 1", "ERROR: name too long", {}},
        {"ResultTooLong", "x [huge [z]]", "ERROR: result too long", {"z()"}},
    };
}

// gtest builds a fresh fixture for each case, so a line that sets a variable can't affect the next
// case.
class ConsoleLine : public ::testing::TestWithParam<LineCase> {
protected:
    void SetUp() override
    {
        // The list is shared by the whole program and still holds the calls of the case before.
        s_calls.clear();
        s_bigResult = std::string(1000, 'r');
        s_hugeResult = std::string(kConsoleResultSize, 'h');
    }

    // The table's expected texts depend on these start values: 7 for items.num, 3 for fogstart,
    // 0.5 for "f abc" and the z of 9 that "v 1 2" leaves alone. They are declared before the
    // ConsoleFuncs, so the names leave the registry before the variables they point at are gone.
    int m_nGobs = 7;
    float m_fFogStart = 3.0f;
    float m_fF = 0.5f;
    Vector m_v{7.0f, 8.0f, 9.0f};
    ConsoleFunc m_gobs{"items.num", &m_nGobs};
    ConsoleFunc m_fogStart{"fogstart", &m_fFogStart};
    ConsoleFunc m_f{"f", &m_fF};
    ConsoleFunc m_vector{"v", &m_v};
    ConsoleFunc m_x{"x", &EchoX};
    ConsoleFunc m_y{"y", &EchoY};
    ConsoleFunc m_z{"z", &TextZ};
    ConsoleFunc m_a{"a", &EchoA};
    ConsoleFunc m_b{"b", &EchoB};
    ConsoleFunc m_t{"t", &TextHoldingBrackets};
    ConsoleFunc m_big{"big", &BigText};
    ConsoleFunc m_huge{"huge", &HugeText};
    ConsoleFunc m_cmd{"cmd", &Command};
    ConsoleFunc m_bare{"bare", &BareCommand};
};

TEST_P(ConsoleLine, AnswersAndRunsWhatItShould)
{
    const LineCase& l_case = GetParam();
    // Wrapping the answer in a string compares the text; two char pointers would be compared by
    // address.
    EXPECT_EQ(std::string(RunConsoleCommand(l_case.m_sLine.c_str())), l_case.m_sResult);
    EXPECT_EQ(s_calls, l_case.m_calls);
}

INSTANTIATE_TEST_SUITE_P(Lines, ConsoleLine, ::testing::ValuesIn(LineCases()),
                         [](const ::testing::TestParamInfo<LineCase>& a_info) { return a_info.param.m_sName; });

// Runs once and without a parameter, so it must not call GetParam. It looks at the variables
// themselves, where the table sees just the printed answers.
TEST_F(ConsoleLine, ValuesChangedByLinesAreTheVariables)
{
    RunConsoleCommand("v 1 2");
    EXPECT_EQ(m_v.x, 1.0f);
    EXPECT_EQ(m_v.y, 2.0f);
    EXPECT_EQ(m_v.z, 9.0f);
    RunConsoleCommand("fogstart = 12.25");
    EXPECT_EQ(m_fFogStart, 12.25f);
    // Text that is not a number leaves the variable as it was instead of setting it to 0.
    RunConsoleCommand("items.num abc");
    EXPECT_EQ(m_nGobs, 7);
}

// Limits are reported in the log as well as in the answer.
TEST(ConsoleLimits, OverLongInputLeavesALogLine)
{
    // Declared before the base, so the temporary installation is still there when the base is
    // destroyed.
    qdv::test::TempInstall l_install;
    CTavBase l_base;
    // The log is reached through this global. It is set back to null before l_base goes out of
    // scope, and the check comes after that, so no later test finds a dangling pointer.
    g_pTavBase = &l_base;
    l_base.LoadAliases("qdv.ini");
    l_base.m_pDebug->OpenLogFiles("test", 10000000);
    // A line of exactly kConsoleLineSize characters is already refused.
    RunConsoleCommand(std::string(kConsoleLineSize, 'q').c_str());
    // Lines may still be buffered, so the file is flushed before it is read.
    l_base.m_pDebug->FlushLogFile();
    const std::string l_sLog = l_install.ReadFile("logs/testLog1.txt");
    l_base.m_pDebug->CloseLogFiles();
    g_pTavBase = nullptr;
    EXPECT_THAT(l_sLog, ::testing::HasSubstr("Console: line too long: qqq"));
}

// Gives the place of a name in the registry's own order, or -1 if it is absent.
int IndexOf(const char* a_pName)
{
    for (int i = 0; i < CountConsoleFuncs(); ++i) {
        if (std::strcmp(ConsoleFuncName(i), a_pName) == 0) {
            return i;
        }
    }
    return -1;
}

TEST(ConsoleRegistry, KeepsNamesInByteOrderAndFindsTheOlderOfEqualNames)
{
    int l_nFirst = 1;
    int l_nSecond = 2;
    int l_nA = 0;
    float l_fC = 0.0f;
    ConsoleFunc l_b("order.b", &l_nFirst);
    ConsoleFunc l_a("order.a", &l_nA);
    ConsoleFunc l_c("order.c", &l_fC);
    ConsoleFunc l_upper("order.B", &l_nA);  // 'B' sorts before 'a' byte-wise
    EXPECT_LT(IndexOf("order.B"), IndexOf("order.a"));
    // Exact neighbours, not just a rising order: no other name may sort between these.
    EXPECT_EQ(IndexOf("order.a") + 1, IndexOf("order.b"));
    EXPECT_EQ(IndexOf("order.b") + 1, IndexOf("order.c"));
    {
        // A lookup caches the place of the entry before the one that shifts it along.
        EXPECT_EQ(FindConsoleFunc("order.c"), l_c.GetHolder());
        auto l_pNewer = std::make_unique<ConsoleFunc>("order.b", &l_nSecond);
        // The second "order.b" has moved "order.c" one place along, so a remembered place is now
        // wrong and the lookup has to notice.
        EXPECT_EQ(FindConsoleFunc("order.c"), l_c.GetHolder());
        // Of two equal names the one registered first answers, so the value behind the name does
        // not change while the newer one exists.
        EXPECT_EQ(ConsoleFunc::Find("order.b"), &l_nFirst);
        EXPECT_EQ(ConsoleFunc::Find("order.c"), nullptr);  // not an integer
        EXPECT_EQ(FindConsoleFunc("order.B"), l_upper.GetHolder());
        EXPECT_EQ(FindConsoleFunc("order.b"), l_b.GetHolder());
    }
    // Destroying the newer entry must take out that entry itself and not the first one with the
    // same name.
    EXPECT_EQ(FindConsoleFunc("order.b"), l_b.GetHolder());
    const int l_nCount = CountConsoleFuncs();
    {
        // The scope ends the object's life, and with it the registration, so the count falls back
        // by one.
        ConsoleFunc l_temporary("order.temp", &l_nA);
        EXPECT_EQ(CountConsoleFuncs(), l_nCount + 1);
    }
    EXPECT_EQ(CountConsoleFuncs(), l_nCount);
    EXPECT_EQ(FindConsoleFunc("order.temp"), nullptr);
}

TEST(ConsoleRegistry, NamesOfEightyCharactersAreNotRegistered)
{
    int l_nValue = 0;
    // kNameSize includes the end of the string, so the longest usable name is one shorter. A
    // longer one still gives a valid object, but one that stays out of the registry, and
    // IsRegistered tells the two apart.
    const std::string l_sLongest(ConsoleFunc::kNameSize - 1, 'k');
    const std::string l_sTooLong(ConsoleFunc::kNameSize, 'k');
    ConsoleFunc l_fits(l_sLongest.c_str(), &l_nValue);
    ConsoleFunc l_tooLong(l_sTooLong.c_str(), &l_nValue);
    EXPECT_TRUE(l_fits.IsRegistered());
    EXPECT_FALSE(l_tooLong.IsRegistered());
    EXPECT_EQ(ConsoleFunc::Find(l_sLongest.c_str()), &l_nValue);
    EXPECT_EQ(ConsoleFunc::Find(l_sTooLong.c_str()), nullptr);
}

TEST(ConsoleRegistry, RemovingByPrefixTakesOnlyThatObjectsVariables)
{
    float l_fValue = 0.0f;
    Vector l_v{};
    // Entries made with new belong to the registry, and RemoveConsoleFuncs deletes them, so the
    // test keeps no pointers.
    new ConsoleFunc("scene1.fog", &l_fValue);
    new ConsoleFunc("scene1.ambient", &l_v);
    new ConsoleFunc("scene10.fog", &l_fValue);
    new ConsoleFunc("scene10.ambient", &l_v);
    // Not made with new: a prefix must never delete it.
    ConsoleFunc l_static("scene1.static", &l_fValue);

    // Three names start with "scene1.", but the answer counts the two deleted. The dot in the
    // prefix keeps "scene10." out.
    EXPECT_EQ(RemoveConsoleFuncs("scene1."), 2);
    EXPECT_EQ(FindConsoleFunc("scene1.fog"), nullptr);
    EXPECT_EQ(FindConsoleFunc("scene1.ambient"), nullptr);
    EXPECT_NE(FindConsoleFunc("scene10.fog"), nullptr);
    EXPECT_NE(FindConsoleFunc("scene10.ambient"), nullptr);
    EXPECT_EQ(FindConsoleFunc("scene1.static"), l_static.GetHolder());
    EXPECT_EQ(RemoveConsoleFuncs("scene10."), 2);
    EXPECT_EQ(RemoveConsoleFuncs("scene10."), 0);
}

TEST(ConsoleRegistry, GlobalVariablesStayRegistered)
{
    // No object in this test registers these two names. A test that removed them by prefix would
    // break this one and, for "trace", the trace test as well.
    EXPECT_NE(FindConsoleFunc("trace"), nullptr);
    EXPECT_NE(ConsoleFunc::Find("g_nMaxTexMem"), nullptr);
}

TEST(ConsoleHistory, RecordsEachLineOnceWhileOn)
{
    const List<char*>& l_history = GetConsoleHistory();
    // The list may hold lines from earlier tests, so the checks below count from here.
    const int32_t l_nBefore = l_history.Num();
    RunConsoleCommand("history.off");
    EXPECT_EQ(l_history.Num(), l_nBefore);

    const int l_bWas = SetConsoleHistory(1);
    // SetConsoleHistory returns the setting it replaces, which allows it to be put back
    // afterwards.
    EXPECT_EQ(l_bWas, 0);
    // Leading blanks are cut before the line is recorded, so the next line counts as a repeat and
    // adds nothing.
    RunConsoleCommand("  history.one");
    RunConsoleCommand("history.one");
    RunConsoleCommand("history.two [history.inner]");
    SetConsoleHistory(l_bWas);

    // An ASSERT, because the lines below index the list up to this size. Unknown commands are
    // recorded too: none of these names is registered.
    ASSERT_EQ(l_history.Num(), l_nBefore + 3);
    EXPECT_STREQ(l_history[l_nBefore], "history.one");
    // The nested line is recorded as it runs, before the line that holds it finishes.
    EXPECT_STREQ(l_history[l_nBefore + 1], "history.two [history.inner]");
    EXPECT_STREQ(l_history[l_nBefore + 2], "history.inner");
    EXPECT_EQ(GetConsoleHistoryPosition(), l_history.Num());
}

TEST(ConsoleHistory, ThePositionStaysWithinTheRecordedLines)
{
    ClearConsoleHistory();
    EXPECT_EQ(GetConsoleHistory().Num(), 0);
    const int l_bWas = SetConsoleHistory(1);
    RunConsoleCommand("history.a");
    RunConsoleCommand("history.b");
    SetConsoleHistory(l_bWas);
    // With two lines recorded, the position may be 0, 1 or 2, where 2 means just past the last
    // line. So -1 becomes 0 and 3 becomes 2.
    for (const auto& [l_nAsked, l_nKept] : {std::pair{1, 1}, {-1, 0}, {3, 2}}) {
        SetConsoleHistoryPosition(l_nAsked);
        EXPECT_EQ(GetConsoleHistoryPosition(), l_nKept) << l_nAsked;
    }
    ClearConsoleHistory();
    EXPECT_EQ(GetConsoleHistory().Num(), 0);
    EXPECT_EQ(GetConsoleHistoryPosition(), 0);
}

TEST(ConsoleCompletion, GrowsTheLineToWhatAllMatchingNamesShare)
{
    int l_nValue = 0;
    ConsoleFunc l_first("tabdemo.alpha", &l_nValue);
    ConsoleFunc l_second("tabdemo.alpine", &l_nValue);
    // A name registered twice is to be offered once.
    ConsoleFunc l_again("tabdemo.alpine", &l_nValue);
    ConsoleFunc l_third("tabdemo.beta", &l_nValue);
    // "alpha" and "alpine" share "alp", so "tabdemo.al" grows by one letter. Leading blanks are
    // dropped, and a line that already has a second word is left alone.
    const struct {
        const char* m_pTyped;
        const char* m_pCompleted;
        std::vector<std::string> m_candidates;
    } kCases[] = {
        {"tabdemo.al", "tabdemo.alp", {"tabdemo.alpha", "tabdemo.alpine"}},
        {"  tabdemo.b", "tabdemo.beta", {"tabdemo.beta"}},
        {"tabdemo.", "tabdemo.", {"tabdemo.alpha", "tabdemo.alpine", "tabdemo.beta"}},
        {"tabdemo.x", "tabdemo.x", {}},
        {"tabdemo.alpha 3", "tabdemo.alpha 3", {}},
    };
    for (const auto& l_case : kCases) {
        // Starts with an entry in it to show that the candidates are replaced, even when nothing
        // matches.
        std::vector<std::string> l_candidates = {"left over"};
        EXPECT_EQ(CompleteConsoleLine(l_case.m_pTyped, l_candidates), l_case.m_pCompleted) << l_case.m_pTyped;
        EXPECT_EQ(l_candidates, l_case.m_candidates) << l_case.m_pTyped;
    }
}

TEST(ConsoleTraces, AreRecordedOnceAndDeletedByPrefix)
{
    // Null deletes all traces, so the counts below start from zero.
    DeleteTraces(nullptr);
    EXPECT_STREQ(RunConsoleCommand("trace gob.x > 3"), "gob.x > 3");
    EXPECT_STREQ(RunConsoleCommand("trace gob.x > 3"), "already being traced");
    EXPECT_STREQ(RunConsoleCommand("trace gob.y"), "gob.y");
    EXPECT_STREQ(RunConsoleCommand("trace other"), "other");
    const std::string l_sLong(300, 'l');
    // The text is cut to 255 characters. The repeat below is still recognized, so the comparison
    // has to use the cut text and not the 300 typed.
    EXPECT_EQ(std::string(RunConsoleCommand(("trace " + l_sLong).c_str())), l_sLong.substr(0, 255));
    EXPECT_STREQ(RunConsoleCommand(("trace " + l_sLong).c_str()), "already being traced");
    ASSERT_EQ(GetTraces().Num(), 4);

    // Both "gob." traces go, and the ones left keep their order, so "other" moves up to place 0.
    EXPECT_STREQ(DeleteTraces("gob."), "deleted 2 trace commands");
    ASSERT_EQ(GetTraces().Num(), 2);
    EXPECT_STREQ(GetTraces()[0].m_aText, "other");
    EXPECT_STREQ(DeleteTraces(""), "deleted 2 trace commands");
    EXPECT_EQ(GetTraces().Num(), 0);
}

// "xy" covers columns 4 and 5 and so meets the last letter of "hello", which is removed whole
// rather than trimmed. The new string goes to the end of the list, after "far" and "below".
TEST(ConsolePostedStrings, AStringReplacesTheOnesItOverlapsOnItsRow)
{
    ClearPostedStrings();
    PostString("hello", 0, 1, 2.0f);  // columns 0-4
    PostString("far", 10, 1, 2.0f);   // columns 10-12
    PostString("below", 0, 2, 2.0f);  // another row
    PostString("xy", 4, 1, 3.0f);     // overlaps "hello" only
    PostString(std::string(2000, 'p').c_str(), 100, 5, 1.0f);
    const List<PostedString*>& l_posted = GetPostedStrings();
    ASSERT_EQ(l_posted.Num(), 4);
    EXPECT_STREQ(l_posted[0]->m_aText, "far");
    EXPECT_STREQ(l_posted[1]->m_aText, "below");
    EXPECT_STREQ(l_posted[2]->m_aText, "xy");
    EXPECT_EQ(l_posted[2]->m_fTimeLeft, 3.0f);
    // Longer text is cut to 1023 characters, not refused.
    EXPECT_EQ(std::strlen(l_posted[3]->m_aText), 1023u);
    ClearPostedStrings();
    EXPECT_EQ(l_posted.Num(), 0);
}

struct VectorCase {
    const char* m_pName;
    char* (*m_pFunction)(char*);
    const char* m_pArguments;
    const char* m_pResult;
};

void PrintTo(const VectorCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class ConsoleVectorText : public ::testing::TestWithParam<VectorCase> {};

TEST_P(ConsoleVectorText, Answers)
{
    // The functions take a char* they are free to write to, so they get a copy and not the
    // literal.
    std::string l_sArguments = GetParam().m_pArguments;
    EXPECT_STREQ(GetParam().m_pFunction(l_sArguments.data()), GetParam().m_pResult);
}

// Add and subtract split the numbers into two halves and leave out an odd one at the end: "1 2 4 8
// 16" gives 1 + 4 and 2 + 8. Scale uses the last number it reads as the factor, and reading stops
// after six, so the 100 is ignored and the factor is 2. For mulqv the first three numbers are
// angles and the rest the vector; a half turn by the third angle leaves (0, 5, 0) as it is, so
// that angle turns about y.
INSTANTIATE_TEST_SUITE_P(
    Functions, ConsoleVectorText,
    ::testing::Values(VectorCase{"AddPairsTheHalves", &ConsoleVectorAdd, "1 2 3 10 20 30",
                                 " 11.000000  22.000000  33.000000 "},
                      VectorCase{"AddOddCount", &ConsoleVectorAdd, "1 2 4 8 16", " 5.000000  10.000000 "},
                      VectorCase{"SubtractPairsTheHalves", &ConsoleVectorSubtract, "5 7 1 2", " 4.000000  5.000000 "},
                      VectorCase{"ScaleByTheLast", &ConsoleVectorScale, "1 2 3 2", " 2.000000  4.000000  6.000000 "},
                      VectorCase{"AtMostSixNumbers", &ConsoleVectorScale, "1 1 1 1 1 2 100",
                                 " 2.000000  2.000000  2.000000  2.000000  2.000000 "},
                      VectorCase{"MulQVIdentity", &ConsoleMulQV, "0 0 0 1 2 3", " 1 2 3 "},
                      VectorCase{"MulQVHalfTurnAboutY", &ConsoleMulQV, "0 0 180 0 5 0", " 0 5 0 "},
                      VectorCase{"MulQVFewerThanSix", &ConsoleMulQV, "0 0 0 1 2", "mulqv: invalid operands"}),
    [](const ::testing::TestParamInfo<VectorCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(ConsoleMulQV, TurnsTheVectorByTheAngles)
{
    char l_aArguments[] = "90 0 0 1 0 0";
    float l_afOut[3] = {};
    // The answer is text, so it is read back as numbers. The ASSERT stops the test if fewer than
    // three are found.
    ASSERT_EQ(std::sscanf(ConsoleMulQV(l_aArguments), "%f %f %f", &l_afOut[0], &l_afOut[1], &l_afOut[2]), 3);
    // A quarter turn about z takes x to y.
    EXPECT_NEAR(l_afOut[0], 0.0f, 1e-6f);
    // The tolerance is needed because the cosine of 90 degrees does not come out as exactly 0 in
    // floating point.
    EXPECT_NEAR(l_afOut[1], 1.0f, 1e-6f);
    EXPECT_NEAR(l_afOut[2], 0.0f, 1e-6f);
}

TEST(DebugGlyphs, EveryPrintableCodeHasItsOwnGlyphInsideTheCell)
{
    // The font covers codes 32 to 126. These are the nearest codes on either side and a negative
    // one, as a char above 127 can become where char is signed.
    EXPECT_EQ(DebugGlyph(31), nullptr);
    EXPECT_EQ(DebugGlyph(127), nullptr);
    EXPECT_EQ(DebugGlyph(-1), nullptr);
    std::vector<std::string> l_seen;
    for (int l_nCode = 32; l_nCode <= 126; ++l_nCode) {
        const uint8_t* l_pGlyph = DebugGlyph(l_nCode);
        ASSERT_NE(l_pGlyph, nullptr) << l_nCode;
        int l_nPixels = 0;
        for (int l_nRow = 0; l_nRow < kDebugGlyphRows; ++l_nRow) {
            // One clear column on each side keeps neighbouring characters apart.
            EXPECT_EQ(l_pGlyph[l_nRow] & ~0x7C, 0) << l_nCode;
            l_nPixels += __builtin_popcount(l_pGlyph[l_nRow]);
        }
        // Space must be blank and the other codes must not, so a glyph that was never filled in
        // shows up here.
        EXPECT_EQ(l_nPixels == 0, l_nCode == ' ') << l_nCode;
        // The length is given because rows may be 0, and a plain C string would end at the first
        // of them. Comparing all rows as one string catches two codes that share a picture.
        const std::string l_sBits(reinterpret_cast<const char*>(l_pGlyph), kDebugGlyphRows);
        EXPECT_EQ(std::count(l_seen.begin(), l_seen.end(), l_sBits), 0) << l_nCode;
        l_seen.push_back(l_sBits);
    }
}

}  // namespace consolefunc_test
