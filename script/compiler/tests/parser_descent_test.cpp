// Expressions and statements nested past the depth the parser reads on the C++ stack: the parse
// stack reads the rest, and the trees, the errors and the tokens after them are the same as at any
// depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compilertestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "testsupport/casename.h"

namespace qdv::test {
namespace {

std::string Repeat(const std::string& a_sText, int a_nTimes)
{
    std::string l_sResult;
    for (int i = 0; i < a_nTimes; ++i) {
        l_sResult += a_sText;
    }
    return l_sResult;
}

// What a compile gives: its answer, its last error line and the first statement's tree.
struct CompileOutcome {
    int m_nResult = 0;
    std::string m_sError;
    std::string m_sTree;
    bool operator==(const CompileOutcome&) const = default;
};

// The compile as it runs, or with every rule on the parse stack: a compiler that starts at the
// descent's depth limit reads nothing by descent, which makes it the reference to compare with.
CompileOutcome CompileOne(const std::string& a_sSource, bool a_bStackOnly)
{
    CompilerFixture f;
    if (a_bStackOnly) {
        f.m_compiler.m_nDescentDepth = CScriptCompiler::kMaxDescentDepth;
    }
    CompileOutcome l_outcome;
    l_outcome.m_nResult = f.Compile("main", a_sSource);
    l_outcome.m_sError = f.LastError();
    if (l_outcome.m_nResult == 0) {
        l_outcome.m_sTree = DumpTree(f.FirstStatement("main"));
    }
    return l_outcome;
}

// The same outcome by descent and on the parse stack alone (trees of hundreds of levels are not
// printed).
void ExpectSameAsOnTheStack(const std::string& a_sSource)
{
    const CompileOutcome l_descent = CompileOne(a_sSource, false);
    const CompileOutcome l_stack = CompileOne(a_sSource, true);
    EXPECT_EQ(l_descent.m_nResult, l_stack.m_nResult) << a_sSource.substr(0, 300);
    EXPECT_EQ(l_descent.m_sError, l_stack.m_sError) << a_sSource.substr(0, 300);
    EXPECT_TRUE(l_descent.m_sTree == l_stack.m_sTree) << a_sSource.substr(0, 300);
}

// An expression "open^n inner close^n" assigned to x, and its tree "treeOpen^n 1 treeClose^n".
struct NestingShape {
    const char* m_pName;
    const char* m_pOpen;
    const char* m_pClose;
    const char* m_pTreeOpen;
    const char* m_pTreeClose;
};

// clang-format off
const NestingShape kShapes[] = {
    {"Parentheses", "(", ")", "", ""},
    {"Negations", "-(", ")", "(NEG ", ")"},
    {"CallArguments", "Random(", ")", "(CALL (ARG - (VAL ", ")) Random)"},
    {"LaterArguments", "GetDistance(o, ", ")", "(CALL (ARG (ARG - (VAL ", ")) (VAL o)) GetDistance)"},
    {"FirstChoices", "a ? ", " : b", "(?: (COND a) (CHOICES ", " b))"},
    {"SecondChoices", "a ? b : ", "", "(?: (COND a) (CHOICES b ", "))"},
    {"AssignedParentheses", "(y = ", ")", "(= ", " y)"},
};
// clang-format on

constexpr int kDepths[] = {1, CScriptCompiler::kMaxDescentDepth - 1, CScriptCompiler::kMaxDescentDepth,
                           CScriptCompiler::kMaxDescentDepth + 1, 3 * CScriptCompiler::kMaxDescentDepth};

struct NestingCase {
    NestingShape m_shape;
    int m_nDepth;
};

void PrintTo(const NestingCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_shape.m_pName << " x" << a_case.m_nDepth;
}

std::vector<NestingCase> AllNestingCases()
{
    std::vector<NestingCase> l_cases;
    for (const NestingShape& l_shape : kShapes) {
        for (int l_nDepth : kDepths) {
            l_cases.push_back({l_shape, l_nDepth});
        }
    }
    return l_cases;
}

class ParserDescentTest : public ::testing::TestWithParam<NestingCase> {
protected:
    std::string Nested(const std::string& a_sInner) const
    {
        const NestingCase& c = GetParam();
        return Repeat(c.m_shape.m_pOpen, c.m_nDepth) + a_sInner + Repeat(c.m_shape.m_pClose, c.m_nDepth);
    }
};

TEST_P(ParserDescentTest, BuildsTheSameTreeAtEveryDepth)
{
    const NestingCase& c = GetParam();
    CompilerFixture f;
    ASSERT_EQ(f.Compile("main", "void main() { x = " + Nested("1") + "; }"), 0) << f.LastError();
    const std::string l_sTree = "(= " + Repeat(c.m_shape.m_pTreeOpen, c.m_nDepth) + "1" +
                                Repeat(c.m_shape.m_pTreeClose, c.m_nDepth) + " x)";
    EXPECT_EQ(DumpTree(f.FirstStatement("main")), l_sTree);
}

TEST_P(ParserDescentTest, ReadsTheTokensAfterTheNestingOnTheirLines)
{
    // The statement after the nested one fails at its own line: the tokens after the nesting
    // come back to the statement rules in order.
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "void main() {\n x = " + Nested("1") + ";\n y = ;\n}"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("main", 3, SCRIPT_ERROR_SYNTAX));
}

TEST_P(ParserDescentTest, FailsAndSucceedsAsTheParseStackAlone)
{
    // The innermost levels of a deep nesting are read by the parse stack, the outer ones by
    // descent: whatever comes in the middle, the outcome is the parse stack's.
    const char* const kInnerTexts[] = {
        "1",     "\n1 +", "Foo(1)", "1 ? 2",   "s.",   "s.a = 1", "(1",  "[1.0, ]", "a b", "++",
        "\n}",  "a = b", "x(1)",   "-(-1)",   "",     "s.a++ + b--", "\"s\"", "Random(1, ", "[1.0, 2.0, 3.0]",
    };
    const NestingCase& c = GetParam();
    for (const char* l_pInner : kInnerTexts) {
        ExpectSameAsOnTheStack("void main() {\n x = " + Nested(l_pInner) + ";\n}");
        // Cut off in the middle: the end of the file inside the nesting.
        ExpectSameAsOnTheStack("void main() {\n x = " + Repeat(c.m_shape.m_pOpen, c.m_nDepth) + l_pInner + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Nesting, ParserDescentTest, ::testing::ValuesIn(AllNestingCases()),
                         [](const ::testing::TestParamInfo<NestingCase>& a_info) {
                             return std::string(a_info.param.m_shape.m_pName) + "_" +
                                    std::to_string(a_info.param.m_nDepth);
                         });

// Statements nested in statements: "open^n x = 1; close^n" as a function's body.
struct StatementShape {
    const char* m_pName;
    const char* m_pOpen;
    const char* m_pClose;
};

// clang-format off
const StatementShape kStatementShapes[] = {
    {"Blocks", "{ ", " }"},
    {"IfBodies", "if (a) ", ""},
    {"ElseBodies", "if (a) y = 2; else ", ""},
    {"WhileBodies", "while (a) ", ""},
    {"ForBodies", "for (i = 0; i < 2; i++) ", ""},
    {"DoBodies", "do ", " while (a);"},
    {"SwitchBodies", "switch (a) ", ""},
    {"BlocksAfterAStatement", "{ y = 2; ", " }"},
};
// clang-format on

struct StatementCase {
    StatementShape m_shape;
    int m_nDepth;
};

void PrintTo(const StatementCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_shape.m_pName << " x" << a_case.m_nDepth;
}

std::vector<StatementCase> AllStatementCases()
{
    std::vector<StatementCase> l_cases;
    for (const StatementShape& l_shape : kStatementShapes) {
        for (int l_nDepth : kDepths) {
            l_cases.push_back({l_shape, l_nDepth});
        }
    }
    return l_cases;
}

class ParserStatementDescentTest : public ::testing::TestWithParam<StatementCase> {
protected:
    std::string Body(int a_nDepth, const std::string& a_sInner) const
    {
        const StatementShape& l_shape = GetParam().m_shape;
        return "void main() {\n" + Repeat(l_shape.m_pOpen, a_nDepth) + a_sInner + Repeat(l_shape.m_pClose, a_nDepth) +
               "\n}";
    }
};

TEST_P(ParserStatementDescentTest, RepeatsTheShallowTreeAtEveryDepth)
{
    // The tree of two levels is the outer level's part around the tree of one: at n levels that
    // part repeats n - 1 times around the tree of one.
    std::string l_asDumps[2];
    for (int l_nLevels = 1; l_nLevels <= 2; ++l_nLevels) {
        CompilerFixture l_shallow;
        ASSERT_EQ(l_shallow.Compile("main", Body(l_nLevels, "x = 1;")), 0) << l_shallow.LastError();
        l_asDumps[l_nLevels - 1] = DumpTree(l_shallow.FirstStatement("main"));
    }
    const size_t l_nInner = l_asDumps[1].find(l_asDumps[0]);
    ASSERT_NE(l_nInner, std::string::npos) << l_asDumps[1];
    const std::string l_sPrefix = l_asDumps[1].substr(0, l_nInner);
    const std::string l_sSuffix = l_asDumps[1].substr(l_nInner + l_asDumps[0].size());

    const int l_nDepth = GetParam().m_nDepth;
    CompilerFixture l_deep;
    ASSERT_EQ(l_deep.Compile("main", Body(l_nDepth, "x = 1;")), 0) << l_deep.LastError();
    const std::string l_sExpected = Repeat(l_sPrefix, l_nDepth - 1) + l_asDumps[0] + Repeat(l_sSuffix, l_nDepth - 1);
    // Compared as a whole, without printing trees of several hundred levels.
    EXPECT_TRUE(DumpTree(l_deep.FirstStatement("main")) == l_sExpected) << "expected " << l_sExpected.substr(0, 200);
}

TEST_P(ParserStatementDescentTest, FailsAndSucceedsAsTheParseStackAlone)
{
    const char* const kInnerTexts[] = {
        "x = 1;",   "x = ;",  "x = 1",       "else x;",    "case 1 x", "int;",  "int a, ;", "for (;;",
        "do x; while (1)", "y(1);", "return 1", "if (a)", "while (Foo(1)) {}", "PrintString(1;", "default x",
        "break",    "const object o;", "struct S", "{", "\n#include \"lib\"\n", "int a = 1, b = a; b++;",
        "switch (a) { case 1: break; default: x = 2; }", "for (i = 0; i < 2; i++) ;", "do ; while (a);",
    };
    const StatementShape& l_shape = GetParam().m_shape;
    const int l_nDepth = GetParam().m_nDepth;
    for (const char* l_pInner : kInnerTexts) {
        ExpectSameAsOnTheStack(Body(l_nDepth, l_pInner));
        ExpectSameAsOnTheStack("void main() {\n" + Repeat(l_shape.m_pOpen, l_nDepth) + l_pInner + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Nesting, ParserStatementDescentTest, ::testing::ValuesIn(AllStatementCases()),
                         [](const ::testing::TestParamInfo<StatementCase>& a_info) {
                             return std::string(a_info.param.m_shape.m_pName) + "_" +
                                    std::to_string(a_info.param.m_nDepth);
                         });

TEST(ParserDescentTest, DeepNestingLeavesTheDescentAtTheTop)
{
    // A compile that failed inside deep nesting leaves nothing behind for the next one.
    CompilerFixture f;
    const std::string l_sDeep = Repeat("(", 3 * CScriptCompiler::kMaxDescentDepth);
    EXPECT_EQ(f.Compile("bad", "void main() { x = " + l_sDeep + "; }"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.m_compiler.m_nDescentDepth, 0);
    ASSERT_EQ(f.Compile("main", "void main() { x = (1); }"), 0) << f.LastError();
    EXPECT_EQ(DumpTree(f.FirstStatement("main")), "(= 1 x)");
}

}  // namespace
}  // namespace qdv::test
