// The labels of a switch wherever its statements hold them: in blocks, under an if or a loop, next
// to expressions of every sort, and not those of a switch nested in it.
#include <string>

#include <gtest/gtest.h>

#include "codegentestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

struct SwitchLabelCase {
    const char* m_pName;
    const char* m_pSource;
    const char* m_pOutput;  // what the run prints, or "compile error: <line>"
};

void PrintTo(const SwitchLabelCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SwitchLabelTest : public ::testing::TestWithParam<SwitchLabelCase> {};

TEST_P(SwitchLabelTest, FindsEveryLabelOfTheSwitch)
{
    CompileRunFixture f;
    EXPECT_EQ(f.CompileAndRun(GetParam().m_pSource), GetParam().m_pOutput);
}

const SwitchLabelCase kSwitchLabelCases[] = {
    {"LabelsInBlocksAndBesideExpressions",
     "int Twice(int n) { return n * 2; }\n"
     "void Pick(int n) { int r = 0; switch (n) { case 1: r = Twice(n) + (n > 0 ? 1 : 2); { case 2: r += -n; }"
     " default: r = r * 10 + (n == 3 && r == 0); } PrintInteger(r); }\n"
     "void main() { Pick(1); Pick(2); Pick(3); }",
     "20|-20|1"},
    {"LabelUnderAnIfAndALoop",
     "void Pick(int n) { int r = 0; switch (n) { case 0: if (r == 0) { case 1: r += 5; } break;"
     " case 2: while (r < 3) { case 3: r++; } } PrintInteger(r); }\n"
     "void main() { Pick(0); Pick(1); Pick(2); Pick(3); }",
     "5|5|3|3"},
    {"NestedSwitchKeepsItsOwnLabels",
     "void Pick(int a, int b) { switch (a) { case 1: switch (b) { case 1: PrintString(\"inner one\"); break; default: PrintString(\"inner other\"); }"
     " break; case 2: PrintString(\"outer two\"); } }\n"
     "void main() { Pick(1, 1); Pick(1, 5); Pick(2, 1); Pick(3, 1); }",
     "inner one|inner other|outer two"},
    {"RepeatedLabelInsideABlock",
     "void main() { int n = 1; switch (n) { case 1: { case 1: n++; } } }",
     "compile error: script.nss(1): Error -1598\n"},
    {"SecondDefaultUnderAnIf",
     "void main() { int n = 1; switch (n) { default: if (n) { default: n++; } } }",
     "compile error: script.nss(1): Error -1597\n"},
};

INSTANTIATE_TEST_SUITE_P(Runs, SwitchLabelTest, ::testing::ValuesIn(kSwitchLabelCases),
                         [](const ::testing::TestParamInfo<SwitchLabelCase>& a_info) { return std::string(a_info.param.m_pName); });

// Thousands of functions with switches and loops: the labels outgrow the first chain table many
// times over, and every jump must still find its own label, in the first and the last function.
TEST(SwitchLabelTableTest, LabelsOfThousandsOfFunctionsAreEachFound)
{
    constexpr int kFunctions = 1500;
    std::string l_sSource;
    for (int k = 0; k < kFunctions; ++k) {
        const std::string l_sK = std::to_string(k);
        l_sSource += "int Pick" + l_sK + "(int n) { int r = 0; switch (n) { case 0: r = 1; break; case 1: r = 2; break;"
                     " default: r = 3; } while (r < 5) { r++; if (r == 4) { continue; } } return r * 1000 + " + l_sK +
                     " + n; }\n";
    }
    l_sSource += "void main() { PrintInteger(Pick0(0)); PrintInteger(Pick700(1)); PrintInteger(Pick1499(2)); }\n";
    CompileRunFixture f;
    EXPECT_EQ(f.CompileAndRun(l_sSource), "5000|5701|6501");
}

}  // namespace
}  // namespace qdv::test
