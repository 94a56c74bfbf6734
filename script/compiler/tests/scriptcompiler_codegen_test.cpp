// Code generation of expressions and statements, checked by running what is compiled and by the
// instructions the listing shows.
#include <gtest/gtest.h>

#include "codegentestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

struct RunCase {
    const char* m_pName;
    const char* m_pSource;
    const char* m_pOutput;
};

class CompileAndRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CompileAndRunTest, PrintsWhatTheScriptComputes)
{
    CompileRunFixture f;
    EXPECT_EQ(f.CompileAndRun(GetParam().m_pSource), GetParam().m_pOutput);
}

const RunCase kExpressionCases[] = {
    {"IntegerArithmetic",
     "void main() { int a = 7; int b = 3; PrintInteger(a + b * 2); PrintInteger(a / b); PrintInteger(a % b);"
     " PrintInteger(-a); PrintInteger(~a); PrintInteger(!a); PrintInteger(a << 2); PrintInteger(-16 >> 2);"
     " PrintInteger(a & b); PrintInteger(a | 8); PrintInteger(a ^ b); }",
     "13|2|1|-7|-8|0|28|-4|3|15|4"},
    {"MixedFloatArithmetic",
     "void main() { float f = 1.5; PrintFloat(f * 2); PrintFloat(3 - f); PrintFloat(f / 0.5); PrintFloat(-f);"
     " PrintInteger(f > 1.0); PrintInteger(2 <= 1); PrintInteger(1.5 == f); PrintInteger(2 != 2); }",
     "3|1.5|3|-1.5|1|0|1|0"},
    {"StringsConcatenateAndCompare",
     "void main() { string s = \"ab\"; s += \"cd\"; PrintString(s + NAME); PrintInteger(s == \"abcd\");"
     " PrintString(IntToString(42) + \"!\"); }",
     "abcdqdv|1|42!"},
    {"LogicalOperatorsShortCircuit",
     "int Side(int n) { PrintInteger(n); return n; }\n"
     "void main() { PrintInteger(Side(0) && Side(1)); PrintInteger(Side(2) || Side(3)); PrintInteger(Side(0) || Side(4));"
     " PrintInteger(Side(5) && Side(6)); }",
     "0|0|2|1|0|4|1|5|6|1"},
    {"IncrementsOfLocalsGlobalsAndFields",
     "struct P { int a; int b; };\nint g = 10;\n"
     "void Bump() { g++; ++g; PrintInteger(g--); PrintInteger(--g); }\n"
     "void main() { int i = 1; PrintInteger(i++); PrintInteger(i); PrintInteger(++i); PrintInteger(i--); PrintInteger(--i);"
     " struct P p; p.b = 5; p.b++; PrintInteger(++p.b); Bump(); PrintInteger(g); }",
     "1|2|3|3|1|7|12|10|10"},
    {"CompoundAssignments",
     "void main() { int n = 5; n += 3; n -= 1; n *= 4; n /= 2; n %= 5; PrintInteger(n); n = 6; n &= 3; n |= 8; n ^= 1;"
     " n <<= 2; n >>= 1; PrintInteger(n); float f = 1.0; f += 2; PrintFloat(f); }",
     "4|22|3"},
    {"ConditionalExpression",
     "void main() { int n = 3; PrintString(n > 2 ? \"big\" : \"small\"); vector v = n < 2 ? [1.0, 1.0, 1.0] : [2.0, 2.0, 2.0];"
     " PrintVector(v); PrintInteger(n == 3 ? 10 : 20); }",
     "big|[2,2,2]|10"},
    {"ObjectsSelfAndInvalid",
     "void main() { object o = OBJECT_SELF; PrintObject(o); PrintObject(OBJECT_INVALID); PrintInteger(o == OBJECT_SELF);"
     " object p; PrintObject(p); }",
     "o10|o7f000000|1|o7f000000"},
    {"NamedConstants",
     "const int LIMIT = -3;\nconst string WORD = \"w\";\nvoid main() { PrintInteger(TRUE + LIMIT); PrintFloat(HALF); PrintString(WORD); }",
     "-2|0.5|w"},
};

INSTANTIATE_TEST_SUITE_P(Expressions, CompileAndRunTest, ::testing::ValuesIn(kExpressionCases),
                         [](const ::testing::TestParamInfo<RunCase>& a_info) { return a_info.param.m_pName; });

const RunCase kStructureCases[] = {
    {"VectorsAddScaleAndCompare",
     "void main() { vector a = [1.0, 2.0, 3.0]; vector b = a + [1.0, 1.0, 1.0]; PrintVector(b * 2.0); PrintVector(0.5 * b);"
     " PrintVector(b - a); PrintVector(b / 2.0); PrintFloat(b.y); b.z = 9.0; PrintVector(b); PrintInteger(a == a);"
     " PrintInteger(a != b); }",
     "[4,6,8]|[1,1.5,2]|[1,1,1]|[1,1.5,2]|3|[2,3,9]|1|1"},
    {"StructuresNestAndTravelThroughFunctions",
     "struct Inner { float f; vector v; };\nstruct Outer { int n; struct Inner in; string s; };\n"
     "struct Outer Make(int n) { struct Outer o; o.n = n; o.in.f = 0.5; o.in.v = [1.0, 2.0, 3.0]; o.s = \"x\"; return o; }\n"
     "void Show(struct Outer o) { PrintInteger(o.n); PrintFloat(o.in.f); PrintVector(o.in.v); PrintFloat(o.in.v.z); PrintString(o.s); }\n"
     "void main() { struct Outer a = Make(4); Show(a); struct Outer b = a; b.in.v.y = 7.0; PrintInteger(a == b);"
     " PrintFloat(b.in.v.y); PrintFloat(Make(1).in.v.x); }",
     "4|0.5|[1,2,3]|3|x|0|7|1"},
    {"GlobalStructuresAndVectors",
     "struct Pair { int a; int b; };\nstruct Pair gp;\nvector gv = [1.0, 2.0, 3.0];\n"
     "void Set() { gp.a = 3; gp.b = gp.a * 2; gv.x = 5.0; }\n"
     "void main() { Set(); PrintInteger(gp.a + gp.b); PrintVector(gv); }",
     "9|[5,2,3]"},
    {"EngineStructures",
     "void main() { effect e = EffectHeal(5); effect d = EffectHeal(); PrintInteger(GetEffectAmount(e));"
     " PrintInteger(GetEffectAmount(d)); PrintInteger(e == d); effect c = e; PrintInteger(c == e); }",
     "5|1|0|1"},
};

INSTANTIATE_TEST_SUITE_P(Structures, CompileAndRunTest, ::testing::ValuesIn(kStructureCases),
                         [](const ::testing::TestParamInfo<RunCase>& a_info) { return a_info.param.m_pName; });

}  // namespace
}  // namespace qdv::test
