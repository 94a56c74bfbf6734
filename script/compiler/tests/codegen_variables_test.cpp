// A name finds the innermost variable of exactly that name: names alike in their first letter or
// their length stay apart, an inner one covers an outer one until its scope ends, and a slot used
// by a switch's hidden value answers to the name declared in it afterwards.
#include <string>

#include <gtest/gtest.h>

#include "codegentestsupport.h"

namespace qdv::test {
namespace {

struct VariableLookupCase {
    const char* m_pName;
    const char* m_pSource;
    const char* m_pOutput;  // what the run prints, or "compile error: <line>"
};

void PrintTo(const VariableLookupCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class VariableLookupTest : public ::testing::TestWithParam<VariableLookupCase> {};

TEST_P(VariableLookupTest, FindsTheVariableOfThatName)
{
    CompileRunFixture f;
    EXPECT_EQ(f.CompileAndRun(GetParam().m_pSource), GetParam().m_pOutput);
}

const VariableLookupCase kVariableLookupCases[] = {
    {"SameFirstLetterOtherLengths",
     "void main() { int abc = 3; int ab = 2; int a = 1; PrintInteger(a); PrintInteger(ab); PrintInteger(abc); }",
     "1|2|3"},
    {"SameLengthOtherLaterLetter",
     "void main() { int ab = 1; int ac = 2; int ba = 3; PrintInteger(ab); PrintInteger(ac); PrintInteger(ba); }",
     "1|2|3"},
    {"InnerScopeCoversTheOuterUntilItEnds",
     "void main() { int x = 1; { int x = 2; PrintInteger(x); } PrintInteger(x); }", "2|1"},
    {"GlobalFoundBeneathTheLocals", "int g = 4;\nvoid main() { int h = 1; int gg = 9; PrintInteger(g + h); }", "5"},
    {"SlotOfASwitchValueTakesTheNextName",
     "void main() { int n = 1; switch (n) { case 1: n = 2; } int s = 5; PrintInteger(s + n); }", "7"},
    {"NameOnlyAlikeIsUndefined", "void main() { int ab = 1; PrintInteger(ac); }",
     "compile error: script.nss(1): Error -582\n"},
};

INSTANTIATE_TEST_SUITE_P(Runs, VariableLookupTest, ::testing::ValuesIn(kVariableLookupCases),
                         [](const ::testing::TestParamInfo<VariableLookupCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace
}  // namespace qdv::test
