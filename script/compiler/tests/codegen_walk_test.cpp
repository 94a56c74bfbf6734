// The walk over hand-made trees: kinds that have no place in generated code are refused at the
// node, wherever the kind's number lies, and nothing of the tree is generated after them.
#include <string>

#include <gtest/gtest.h>

#include "compilertestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

struct RefusedKindCase {
    const char* m_pName;
    int32_t m_nKind;
    int m_nCode;
};

void PrintTo(const RefusedKindCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class WalkRefusedKindTest : public ::testing::TestWithParam<RefusedKindCase> {};

// The refused node is the operand of a statement, after a constant that was generated: the walk
// stops at it with its error and its line, and the statement's end is never reached.
TEST_P(WalkRefusedKindTest, StopsAtTheNodeWithItsError)
{
    CompilerFixture f;
    CScriptCompiler& c = f.m_compiler;
    const RefusedKindCase& l_case = GetParam();
    CScriptParseTreeNode* l_pRefused = c.CreateNode(l_case.m_nKind);
    l_pRefused->m_nLine = 4;
    CScriptParseTreeNode* l_pConstant = c.CreateNode(NODE_CONSTANT_INT);
    l_pConstant->m_nIntegerData = 7;
    CScriptParseTreeNode* l_pSum = c.CreateNode(NODE_ADD, l_pConstant, l_pRefused);
    CScriptParseTreeNode* l_pExpression = c.CreateNode(NODE_VALUE_EXPRESSION, l_pSum);
    const int32_t l_nLengthBefore = c.m_nOutputCodeLength;
    const int32_t l_nDepthBefore = c.m_nStackCurrentDepth;

    EXPECT_EQ(c.WalkParseTree(l_pExpression), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_NE(f.LastError().find(std::to_string(l_case.m_nCode)), std::string::npos) << f.LastError();
    EXPECT_NE(f.LastError().find("(4)"), std::string::npos) << f.LastError();
    // The constant before it was pushed; neither the sum nor the expression's check ran.
    EXPECT_GT(c.m_nOutputCodeLength, l_nLengthBefore);
    EXPECT_EQ(c.m_nStackCurrentDepth, l_nDepthBefore + 1);
    EXPECT_EQ(l_pSum->m_nResultType, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WalkRefusedKindTest,
                         ::testing::Values(RefusedKindCase{"GapInTheKinds", 71, SCRIPT_ERROR_UNKNOWN_NODE},
                                           RefusedKindCase{"PastTheLastKind", NODE_CONST + 1, SCRIPT_ERROR_UNKNOWN_NODE},
                                           RefusedKindCase{"FarPastTheKinds", 4096, SCRIPT_ERROR_UNKNOWN_NODE},
                                           RefusedKindCase{"Negative", -2, SCRIPT_ERROR_UNKNOWN_NODE},
                                           RefusedKindCase{"ConstantDeclaration", NODE_CONST, SCRIPT_ERROR_CONST_IN_CODE}),
                         [](const ::testing::TestParamInfo<RefusedKindCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace
}  // namespace qdv::test
