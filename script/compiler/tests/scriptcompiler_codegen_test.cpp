// Code generation of expressions and statements, checked by running what is compiled and by the
// instructions the listing shows.
#include <gtest/gtest.h>

#include "codegentestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

struct ExpressionRunCase {
    const char* m_pName;
    const char* m_pSource;
    const char* m_pOutput;
};

void PrintTo(const ExpressionRunCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CompileAndRunTest : public ::testing::TestWithParam<ExpressionRunCase> {};

TEST_P(CompileAndRunTest, PrintsWhatTheScriptComputes)
{
    CompileRunFixture f;
    EXPECT_EQ(f.CompileAndRun(GetParam().m_pSource), GetParam().m_pOutput);
}

const ExpressionRunCase kExpressionCases[] = {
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
                         [](const ::testing::TestParamInfo<ExpressionRunCase>& a_info) { return a_info.param.m_pName; });

const ExpressionRunCase kStructureCases[] = {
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
                         [](const ::testing::TestParamInfo<ExpressionRunCase>& a_info) { return a_info.param.m_pName; });

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

using Lines = std::vector<std::string>;

TEST(ScriptCompilerCodegenTest, InstructionsOfSmallSnippets)
{
    struct Case {
        const char* m_pSource;
        Lines m_lines;
    };
    const Case l_aCases[] = {
        // Reading a vector's field copies the vector and keeps the field.
        {"void main() { vector v; float f = v.y; }",
         {"RSADDF", "RSADDF", "RSADDF", "RSADDF", "CPTOPSP fffffff0,000c", "DESTRUCT 000c,0004,0004",
          "CPDOWNSP fffffff8,0004", "MOVSP fffffffc", "MOVSP fffffff0", "RET"}},
        // The prefix increment runs before the copy, 4 bytes further from the top.
        {"void main() { int i; ++i; }",
         {"RSADDI", "INCISP fffffffc", "CPTOPSP fffffffc,0004", "MOVSP fffffffc", "MOVSP fffffffc", "RET"}},
        {"void main() { int i; i++; }",
         {"RSADDI", "CPTOPSP fffffffc,0004", "INCISP fffffff8", "MOVSP fffffffc", "MOVSP fffffffc", "RET"}},
        // A block with an int and a string drops 8 bytes.
        {"void main() { int a; string s; }", {"RSADDI", "RSADDS", "MOVSP fffffff8", "RET"}},
        {"void main() { vector a; vector b; int n = a == b; }",
         {"RSADDF", "RSADDF", "RSADDF", "RSADDF", "RSADDF", "RSADDF", "RSADDI", "CPTOPSP ffffffe4,000c",
          "CPTOPSP ffffffe4,000c", "EQUALTT 000c", "CPDOWNSP fffffff8,0004", "MOVSP fffffffc", "MOVSP ffffffe4", "RET"}},
        {"void main() { string s = \"\"; float f = 1.0; }",
         {"RSADDS", "CONSTS 0000 ", "CPDOWNSP fffffff8,0004", "MOVSP fffffffc", "RSADDF", "CONSTF         1.000000000",
          "CPDOWNSP fffffff8,0004", "MOVSP fffffffc", "MOVSP fffffff8", "RET"}},
        // A call leaving out two defaulted parameters pushes the last default first.
        {"void F(int a, float b = 2.0, string c = \"c\") {}\nvoid main() { F(1); }",
         {"CONSTS 0001 c", "CONSTF         2.000000000", "CONSTI 00000001", "JSR FE_F", "RET"}},
        {"int F() { return 1; }\nvoid main() { F(); PrintString(\"x\"); }",
         {"RSADDI", "JSR FE_F", "MOVSP fffffffc", "CONSTS 0001 x", "ACTION 0000 01", "RET"}},
        {"void main() { if (1) PrintInteger(2); }",
         {"CONSTI 00000001", "JZ _I1_00000065", "CONSTI 00000002", "ACTION 0001 01", "JMP _I2_00000065", "RET"}},
        {"void main() { int n; do { n++; } while (n < 3); }",
         {"RSADDI", "CPTOPSP fffffffc,0004", "INCISP fffffff8", "MOVSP fffffffc", "CPTOPSP fffffffc,0004", "CONSTI 00000003",
          "LTII", "JZ _DW2_00000088", "JMP _DW1_00000088", "MOVSP fffffffc", "RET"}},
        {"void main() { int a; int b = a || 1; }",
         {"RSADDI", "RSADDI", "CPTOPSP fffffff8,0004", "CPTOPSP fffffffc,0004", "JZ _ILO1_000000eb", "CPTOPSP fffffffc,0004",
          "JMP _ILO2_000000eb", "CONSTI 00000001", "LOGORII", "CPDOWNSP fffffff8,0004", "MOVSP fffffffc", "MOVSP fffffff8", "RET"}},
    };
    for (const Case& c : l_aCases) {
        CompileRunFixture f;
        f.m_pCompiler->SetGenerateDebuggerOutput(0);
        EXPECT_EQ(f.Instructions(c.m_pSource), c.m_lines) << c.m_pSource;
    }
}

TEST(ScriptCompilerCodegenTest, BinaryFormOfJumpsWithFixedOffsets)
{
    // An if without else jumps to the very next instruction; a do-while's JZ skips 12 bytes, a
    // logical or's 20.
    CompileRunFixture f;
    ASSERT_EQ(f.Compile("ifs", "void main() { if (1) {} }"), 0) << f.LastError();
    const std::string l_code = f.Bytes("ifs");
    // #loader (8 bytes), then main: CONSTI (6), JZ (6), JMP (6), RETN.
    const std::string l_main = l_code.substr(13 + 8);
    EXPECT_EQ(l_main.substr(6, 6), std::string("\x1f\x00\x00\x00\x00\x0c", 6));
    EXPECT_EQ(l_main.substr(12, 6), std::string("\x1d\x00\x00\x00\x00\x06", 6));

    ASSERT_EQ(f.Compile("loops", "void main() { int a; do {} while (a || a); }"), 0) << f.LastError();
    const std::string l_loops = f.Bytes("loops");
    EXPECT_NE(l_loops.find(std::string("\x1f\x00\x00\x00\x00\x14", 6)), std::string::npos);
    EXPECT_NE(l_loops.find(std::string("\x1f\x00\x00\x00\x00\x0c", 6)), std::string::npos);
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

std::string ManyDeclarations(const char* a_pFormat, int a_nCount)
{
    std::string l_sText;
    char l_aLine[128];
    for (int i = 0; i < a_nCount; ++i) {
        snprintf(l_aLine, sizeof l_aLine, a_pFormat, i);
        l_sText += l_aLine;
    }
    return l_sText;
}

TEST(ScriptCompilerCodegenTest, FixedTablesRefuseTheEntryPastTheirCapacity)
{
    CompileRunFixture f;
    // 1024 variables: "#retval" is not there for main, so 1024 locals fit and one more does not.
    EXPECT_EQ(f.Compile("ok", "void main() {\n" + ManyDeclarations("int v%d;\n", 1024) + "}"), 0) << f.LastError();
    EXPECT_EQ(f.Compile("bad", "void main() {\n" + ManyDeclarations("int v%d;\n", 1025) + "}"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), "bad.nss(1026): Error -577\n");

    // 256 structures, "vector" among them.
    EXPECT_EQ(f.Compile("ok", ManyDeclarations("struct S%d { int a; };\n", 255) + "void main() {}"), 0) << f.LastError();
    EXPECT_EQ(f.Compile("bad", ManyDeclarations("struct S%d { int a; };\n", 256) + "void main() {}"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), "bad.nss(256): Error -577\n");

    // 4096 fields, the three of "vector" among them.
    EXPECT_EQ(f.Compile("ok", "struct S {\n" + ManyDeclarations("int f%d;\n", 4093) + "};\nvoid main() {}"), 0) << f.LastError();
    EXPECT_EQ(f.Compile("bad", "struct S {\n" + ManyDeclarations("int f%d;\n", 4094) + "};\nvoid main() {}"),
              SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), "bad.nss(4095): Error -577\n");

    // A structure whose size no 16-bit size field can hold.
    EXPECT_EQ(f.Compile("bad", "struct A {\n" + ManyDeclarations("vector v%d;\n", 3000) +
                                   "};\nstruct B { struct A a; struct A b; };\nvoid main() {}"),
              SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), "bad.nss(3003): Error -566\n");
}

TEST(ScriptCompilerCodegenTest, CallWithMoreArgumentsThanAnyFunctionTakesIsRefused)
{
    CompileRunFixture f;
    std::string l_sArguments = "1";
    for (int i = 1; i < 33; ++i) {
        l_sArguments += ", 1";
    }
    EXPECT_EQ(f.Compile("bad", "void main() { Describe(" + l_sArguments + "); }"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), "bad.nss(1): Error -587\n");
}

}  // namespace
}  // namespace qdv::test
