// An unknown name in an error line comes with the declared name the script most likely meant.
#include <gtest/gtest.h>

#include <string>

#include "codegentestsupport.h"

namespace qdv::test {
namespace {

struct SuggestCase {
    const char* m_pSource;
    const char* m_pLine;
};

void ExpectLines(const SuggestCase* a_pCases, size_t a_nCases, bool a_bTalkTable)
{
    for (size_t i = 0; i < a_nCases; ++i) {
        const SuggestCase& c = a_pCases[i];
        CompileRunFixture f;
        if (a_bTalkTable) {
            f.UseErrorTexts();
        } else {
            f.m_pCompiler->SetOwnErrorTexts({{-582, "variable not declared"}, {-622, "unknown identifier"}});
        }
        EXPECT_LT(f.Compile("script", c.m_pSource), 0) << c.m_pSource;
        EXPECT_EQ(f.LastError(), c.m_pLine) << c.m_pSource;
    }
}

TEST(ScriptCompilerSuggestTest, AnUnknownCallNamesTheClosestFunction)
{
    const SuggestCase l_aCases[] = {
        {"void main() { PrintStrin(\"a\"); }",
         "script.nss(1): Error -622: unknown identifier (PrintStrin); did you mean \"PrintString\"?\n"},
        // Two neighbours swapped count as one slip.
        {"void main() { PrintInetger(1); }",
         "script.nss(1): Error -622: unknown identifier (PrintInetger); did you mean \"PrintInteger\"?\n"},
        // A difference of case alone beats every other candidate.
        {"void main() { printfloat(1.0); }",
         "script.nss(1): Error -622: unknown identifier (printfloat); did you mean \"PrintFloat\"?\n"},
        // The script's own functions count, and nearer beats farther (PrintVector is two away).
        {"void PrintVectors() {}\nvoid main() { PrintVectr(); }",
         "script.nss(2): Error -622: unknown identifier (PrintVectr); did you mean \"PrintVector\"?\n"},
        {"void Greet() {}\nvoid main() { Gret(); }",
         "script.nss(2): Error -622: unknown identifier (Gret); did you mean \"Greet\"?\n"},
        // Too far from anything, or too short to tell a slip from another name: no guess.
        {"void main() { Foo(1); }", "script.nss(1): Error -622: unknown identifier (Foo)\n"},
        {"void main() { PrintNumber(1); }", "script.nss(1): Error -622: unknown identifier (PrintNumber)\n"},
        // A constant is never offered for a call.
        {"void main() { NAM(); }", "script.nss(1): Error -622: unknown identifier (NAM)\n"},
    };
    ExpectLines(l_aCases, std::size(l_aCases), false);
}

TEST(ScriptCompilerSuggestTest, AnUnknownVariableNamesTheClosestVariableOrConstant)
{
    const SuggestCase l_aCases[] = {
        {"void main() {\n  int nCount = 1;\n  nCoutn = 2;\n}",
         "script.nss(3): Error -582: variable not declared (nCoutn); did you mean \"nCount\"?\n"},
        {"int nTotal = 0;\nvoid main() {\n  nTotl = 2;\n}",
         "script.nss(3): Error -582: variable not declared (nTotl); did you mean \"nTotal\"?\n"},
        {"void main() {\n  float f = HALFF;\n}",
         "script.nss(2): Error -582: variable not declared (HALFF); did you mean \"HALF\"?\n"},
        // A function is never offered for a value.
        {"void main() {\n  string s = PrintStrin;\n}",
         "script.nss(2): Error -582: variable not declared (PrintStrin)\n"},
        // A variable of a function that ended is out of scope.
        {"void F() { int nCount = 1; }\nvoid main() {\n  nCoutn = 2;\n}",
         "script.nss(3): Error -582: variable not declared (nCoutn)\n"},
    };
    ExpectLines(l_aCases, std::size(l_aCases), false);
}

TEST(ScriptCompilerSuggestTest, TheSuggestionFollowsTheTalkTablesText)
{
    const SuggestCase l_aCases[] = {
        {"void main() { PrintStrin(\"a\"); }",
         "script.nss(1): Undefined identifier (PrintStrin); did you mean \"PrintString\"?\n"},
        {"void main() {\n  int nCount = 1;\n  nCoutn = 2;\n}",
         "script.nss(3): Variable not declared; did you mean \"nCount\"?\n"},
    };
    ExpectLines(l_aCases, std::size(l_aCases), true);
}

}  // namespace
}  // namespace qdv::test
