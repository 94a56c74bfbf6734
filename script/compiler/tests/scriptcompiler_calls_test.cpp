// Code generation of calls and control flow: loops, switch, break and continue, default and
// action arguments, run in the machine.
#include <gtest/gtest.h>

#include "codegentestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

struct ControlFlowRunCase {
    const char* m_pName;
    const char* m_pSource;
    const char* m_pOutput;
};

void PrintTo(const ControlFlowRunCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ControlFlowTest : public ::testing::TestWithParam<ControlFlowRunCase> {};

TEST_P(ControlFlowTest, PrintsWhatTheScriptComputes)
{
    CompileRunFixture f;
    EXPECT_EQ(f.CompileAndRun(GetParam().m_pSource), GetParam().m_pOutput);
}

const ControlFlowRunCase kControlFlowCases[] = {
    {"IfElseChains",
     "void Classify(int n) { if (n < 0) PrintString(\"neg\"); else if (n == 0) PrintString(\"zero\"); else { PrintString(\"pos\"); } }\n"
     "void main() { Classify(-2); Classify(0); Classify(5); if (1) PrintString(\"once\"); }",
     "neg|zero|pos|once"},
    {"LoopsWithBreakAndContinue",
     "void main() { int i; int s = 0; for (i = 0; i < 10; i++) { if (i == 3) continue; if (i == 7) break; s += i; } PrintInteger(s);"
     " int n = 0; while (n < 100) { n += 7; string t = \"x\"; if (n > 30) break; } PrintInteger(n);"
     " int k = 0; do { k++; if (k == 2) continue; PrintInteger(k); } while (k < 4);"
     " for (;;) { int inner = 5; break; } PrintString(\"end\"); }",
     "18|35|1|3|4|end"},
    {"NestedLoopsBreakOnlyTheInnerOne",
     "void main() { int i; int j; int c = 0; for (i = 0; i < 3; i++) { for (j = 0; j < 10; j++) { if (j == 2) break; c++; } }"
     " PrintInteger(c); }",
     "6"},
    {"SwitchFallsThroughAndTakesItsDefault",
     "void Pick(int n) { switch (n) { case 1: PrintString(\"one\"); case 2: PrintString(\"two\"); break; case -3: PrintString(\"minus three\"); break;"
     " default: PrintString(\"other\"); } }\n"
     "void main() { Pick(1); Pick(2); Pick(-3); Pick(9); switch (5) { case 1: PrintString(\"no\"); } PrintString(\"after\"); }",
     "one|two|two|minus three|other|after"},
    {"BreakInASwitchInALoopLeavesTheSwitch",
     "void main() { int i; for (i = 0; i < 3; i++) { int local = i * 10; switch (i) { case 1: { string s = \"a\"; break; } default: PrintInteger(local); } }"
     " PrintString(\"done\"); }",
     "0|20|done"},
    {"ContinueInASwitchInALoop",
     "void main() { int i = 0; while (i < 4) { i++; switch (i % 2) { case 0: continue; } PrintInteger(i); } }",
     "1|3"},
    {"RecursionAndResults",
     "int Fib(int n) { if (n < 2) return n; return Fib(n - 1) + Fib(n - 2); }\n"
     "string Twice(string s) { return s + s; }\n"
     "float Half(float f) { return f / 2; }\n"
     "void main() { PrintInteger(Fib(15)); PrintString(Twice(\"ab\")); PrintFloat(Half(3.0)); Fib(3); }",
     "610|abab|1.5"},
    {"ReturnFromInsideNestedBlocks",
     "int Find(int n) { int i; for (i = 0; i < 100; i++) { string s = \"x\"; { int k = i * i; if (k >= n) { return i; } } } return -1; }\n"
     "void main() { PrintInteger(Find(50)); PrintInteger(Find(100000)); }",
     "8|-1"},
    {"DefaultArgumentsOfEngineCommands",
     "void main() { PrintInteger(Describe(1)); Describe(2, 3, \"s\", 4.0, OBJECT_SELF, [7.0, 8.0, 9.0]); Describe(5, 6, \"t\"); }",
     "1 7 c -2.5 o7f000000 [1,2,3]|8|2 3 s 4 o10 [7,8,9]|5 6 t -2.5 o7f000000 [1,2,3]"},
    {"DefaultArgumentsOfScriptFunctions",
     "void Show(int a, string b = \"B\", vector c = [1.0, 2.0, 3.0], float d = -1.0, object o = OBJECT_SELF) {"
     " PrintInteger(a); PrintString(b); PrintVector(c); PrintFloat(d); PrintObject(o); }\n"
     "void main() { Show(1); Show(2, \"x\", [0.0, 0.0, 1.0]); }",
     "1|B|[1,2,3]|-1|o10|2|x|[0,0,1]|-1|o10"},
    {"PrototypesAndFunctionsDefinedAfterTheirCalls",
     "int Later(int n);\nvoid main() { PrintInteger(Later(4)); }\nint Later(int n) { return n * 3; }",
     "12"},
    {"GlobalsInitialisedByCalls",
     "int Seed() { return 40; }\nint g = Seed() + 2;\nstring gs = IntToString(g);\nint Read() { return g; }\n"
     "void main() { PrintInteger(Read()); PrintString(gs); g = 1; PrintInteger(Read()); }",
     "42|42|1"},
};

INSTANTIATE_TEST_SUITE_P(Runs, ControlFlowTest, ::testing::ValuesIn(kControlFlowCases),
                         [](const ::testing::TestParamInfo<ControlFlowRunCase>& a_info) { return a_info.param.m_pName; });

TEST(ScriptCompilerCallsTest, ActionArgumentIsCapturedAsASituationWithItsLocalsAndGlobals)
{
    CompileRunFixture f;
    const char* l_pSource =
        "int g = 5;\n"
        "void Report(string s, int n) { PrintString(s + IntToString(n + g)); }\n"
        "void main() { int local = 7; string name = \"late \"; DelayCommand(1.5, Report(name, local)); local = 100;"
        " PrintString(\"now\"); DelayCommand(2.0, PrintString(\"second\")); }";
    EXPECT_EQ(f.CompileAndRun(l_pSource), "delay 1.5|now|delay 2");
    EXPECT_EQ(f.RunSituation(), "late 12");
    EXPECT_EQ(f.RunSituation(), "second");
}

TEST(ScriptCompilerCallsTest, ConditionalScriptAnswersItsResult)
{
    CompileRunFixture f;
    f.m_pCompiler->SetCompileConditionalFile(1);
    ASSERT_EQ(f.Compile("cond", "int g = 3;\nint StartingConditional() { return g * 2 + 1; }"), 0) << f.LastError();
    ASSERT_EQ(f.Run("cond"), 1);
    int32_t l_nType = 0;
    int32_t l_nValue = 0;
    ASSERT_EQ(f.m_pVM->GetRunScriptReturnValue(l_nType, l_nValue), 1);
    EXPECT_EQ(l_nValue, 7);

    ASSERT_EQ(f.Compile("plain", "int StartingConditional() { return 0; }"), 0) << f.LastError();
    ASSERT_EQ(f.Run("plain"), 1);
    ASSERT_EQ(f.m_pVM->GetRunScriptReturnValue(l_nType, l_nValue), 1);
    EXPECT_EQ(l_nValue, 0);
}

}  // namespace
}  // namespace qdv::test
