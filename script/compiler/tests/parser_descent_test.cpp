// Expressions nested past the depth the parser reads on the C++ stack: the parse stack reads the
// rest, and the trees, the errors and the tokens after them are the same as at any depth.
#include <gtest/gtest.h>

#include <string>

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

TEST_P(ParserDescentTest, ReportsTheErrorOfTheShallowestNestingAtEveryDepth)
{
    // The innermost levels of a deep nesting are read by the parse stack, those of a shallow one
    // by descent: an error in the middle must come out the same, code, text and line (and what
    // compiles shallow compiles deep).
    const char* const kInnerTexts[] = {
        "\n1 +", "Foo(1)", "1 ? 2", "s.", "s.a = 1", "(1", "[1.0, ]", "a b", "++", "\n}",
    };
    const NestingCase& c = GetParam();
    for (const char* l_pInner : kInnerTexts) {
        const std::string l_sSuffix = ";\n}";
        CompilerFixture l_shallow;
        const std::string l_sShallow = "void main() {\n x = " + Repeat(c.m_shape.m_pOpen, 1) + l_pInner +
                                       Repeat(c.m_shape.m_pClose, 1) + l_sSuffix;
        const int l_nShallow = l_shallow.Compile("main", l_sShallow);
        CompilerFixture l_deep;
        EXPECT_EQ(l_deep.Compile("main", "void main() {\n x = " + Nested(l_pInner) + l_sSuffix), l_nShallow)
            << l_pInner;
        EXPECT_EQ(l_deep.LastError(), l_shallow.LastError()) << l_pInner;
    }
}

TEST_P(ParserDescentTest, EndOfFileInsideTheNestingFailsAsWhenShallow)
{
    const NestingCase& c = GetParam();
    CompilerFixture l_shallow;
    EXPECT_EQ(l_shallow.Compile("main", "void main() { x = " + Repeat(c.m_shape.m_pOpen, 1) + "1\n"),
              SCRIPT_ERROR_ALREADY_REPORTED);
    CompilerFixture l_deep;
    EXPECT_EQ(l_deep.Compile("main", "void main() { x = " + Repeat(c.m_shape.m_pOpen, c.m_nDepth) + "1\n"),
              SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(l_deep.LastError(), l_shallow.LastError());
}

INSTANTIATE_TEST_SUITE_P(Nesting, ParserDescentTest, ::testing::ValuesIn(AllNestingCases()),
                         [](const ::testing::TestParamInfo<NestingCase>& a_info) {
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
