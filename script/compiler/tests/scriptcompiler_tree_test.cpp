// Parse-tree nodes, the node pool and the parse stack.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compilertestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

// Builds parse trees by hand with CreateNode, or compiles short scripts through CompilerFixture,
// and then inspects what the compiler holds: nodes, interned texts, node blocks and stack entries.
// Whole trees are compared as DumpTree text, while pointer comparisons show whether storage is
// shared, copied or reused. Every test makes its own fixture or text pool, so no state passes from
// one test to the next. Within a test the order matters, since a second compile or a Clear takes
// over storage that earlier results point into.
TEST(ParseTreeTest, DuplicateTreeCopiesValuesAndTextsDeeply)
{
    CompilerFixture f;
    CScriptCompiler& c = f.m_compiler;
    CScriptParseTreeNode* l_pLeft = c.CreateNode(NODE_VARIABLE);
    l_pLeft->m_psStringData = c.m_cNodeTexts.Intern("s", 1);
    CScriptParseTreeNode* l_pRight = c.CreateNode(NODE_VARIABLE);
    l_pRight->m_psStringData = c.m_cNodeTexts.Intern("field", 5);
    CScriptParseTreeNode* l_pPart = c.CreateNode(NODE_STRUCTURE_PART, l_pLeft, l_pRight);
    l_pPart->m_nLine = 7;
    l_pPart->m_nIntegerData2 = 11;
    l_pPart->m_nStackPointer = 12;
    l_pPart->m_nIntegerData3 = 13;  // not copied

    CScriptParseTreeNode* l_pCopy = c.DuplicateTree(l_pPart);
    ASSERT_NE(l_pCopy, l_pPart);
    EXPECT_EQ(DumpTree(l_pCopy), "(. s field)");
    EXPECT_EQ(l_pCopy->m_nLine, 7);
    EXPECT_EQ(l_pCopy->m_nIntegerData2, 11);
    EXPECT_EQ(l_pCopy->m_nStackPointer, 12);
    // The source node holds 13 here, so 0 shows that the copy keeps the value of a freshly created
    // node for this field.
    EXPECT_EQ(l_pCopy->m_nIntegerData3, 0);
    EXPECT_NE(l_pCopy->m_pLeft, l_pLeft);
    // Interning "s" again would return the same pointer, so a different one shows that the copy
    // has a text object of its own and does not share the original's.
    EXPECT_NE(l_pCopy->m_pLeft->m_psStringData, l_pLeft->m_psStringData);
    EXPECT_EQ(c.DuplicateTree(nullptr), nullptr);
}

// A constant's value shares its words with the code generator's; a copy keeps the value whole.
TEST(ParseTreeTest, DuplicateTreeKeepsTheValuesOfFloatAndVectorConstants)
{
    CompilerFixture f;
    CScriptCompiler& c = f.m_compiler;
    CScriptParseTreeNode* l_pFloat = c.CreateNode(NODE_CONSTANT_FLOAT);
    l_pFloat->m_fFloatData = -2.5f;
    CScriptParseTreeNode* l_pVector = c.CreateNode(NODE_CONSTANT_VECTOR);
    l_pVector->m_fVectorData[0] = 1.5f;
    l_pVector->m_fVectorData[1] = -0.25f;
    l_pVector->m_fVectorData[2] = 3.0f;
    // The sum only serves as a common parent, so that one call copies both kinds of constant as
    // children.
    CScriptParseTreeNode* l_pSum = c.CreateNode(NODE_ADD, l_pFloat, l_pVector);

    const CScriptParseTreeNode* l_pCopy = c.DuplicateTree(l_pSum);
    EXPECT_EQ(DumpTree(l_pCopy), DumpTree(l_pSum));
    // Values such as -2.5 and -0.25 are exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(l_pCopy->m_pLeft->m_fFloatData, -2.5f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(l_pCopy->m_pRight->m_fVectorData[k], l_pVector->m_fVectorData[k]) << k;
    }
}

// One text per distinct byte sequence, found again after the table has grown many times, and
// never moved: nodes keep the pointers for the whole compile.
TEST(NodeTextPoolTest, InternsEachTextOnceAndKeepsItInPlaceWhileGrowing)
{
    CScriptNodeTextPool l_pool;
    const CTavString* l_pFirst = l_pool.Intern("first", 5);
    const CTavString* l_pEmpty = l_pool.Intern("", 0);
    // The length argument bounds the text, not a terminator, so this one is three bytes long with
    // a zero byte in the middle.
    const char l_aZero[] = {'a', '\0', 'b'};
    const CTavString* l_pWithZero = l_pool.Intern(l_aZero, 3);
    std::vector<const CTavString*> l_texts;
    for (int i = 0; i < 5000; ++i) {
        const std::string l_sText = "n" + std::to_string(i);
        l_texts.push_back(l_pool.Intern(l_sText.data(), static_cast<int32_t>(l_sText.size())));
    }
    // The second pass starts only after all 5000 texts are in, so even the pointer for "n0" is
    // checked after every growth of the table.
    for (int i = 0; i < 5000; ++i) {
        const std::string l_sText = "n" + std::to_string(i);
        ASSERT_EQ(l_pool.Intern(l_sText.data(), static_cast<int32_t>(l_sText.size())), l_texts[i]) << l_sText;
        ASSERT_EQ(std::string(l_texts[i]->CStr(), l_texts[i]->GetLength()), l_sText);
    }
    EXPECT_EQ(l_pool.Intern("first", 5), l_pFirst);
    EXPECT_EQ(std::string(l_pFirst->CStr()), "first");
    EXPECT_EQ(l_pool.Intern("", 0), l_pEmpty);
    EXPECT_EQ(l_pEmpty->GetLength(), 0);
    EXPECT_EQ(l_pool.Intern(l_aZero, 3), l_pWithZero);
    EXPECT_NE(l_pool.Intern(l_aZero, 1), l_pWithZero);  // "a" alone is another text
    // A prefix of a stored text is a different text: the length takes part in the match as well as
    // the bytes.
    EXPECT_NE(l_pool.Intern("firs", 4), l_pFirst);

    // Copy bypasses the lookup: it gives a new object with equal content, where Intern would have
    // returned l_pFirst.
    const CTavString* l_pCopy = l_pool.Copy(*l_pFirst);
    EXPECT_NE(l_pCopy, l_pFirst);
    EXPECT_EQ(*l_pCopy, *l_pFirst);

    // Pointers taken before Clear must not be read after it, so the checks below use only the
    // newly interned text.
    l_pool.Clear();
    const CTavString* l_pAgain = l_pool.Intern("first", 5);
    EXPECT_EQ(std::string(l_pAgain->CStr()), "first");
    EXPECT_EQ(l_pool.Intern("first", 5), l_pAgain);
}

TEST(ParseTreeTest, AssignmentTargetsAreVariablesAndFieldsOfVariables)
{
    CompilerFixture f;
    CScriptCompiler& c = f.m_compiler;
    CScriptParseTreeNode* l_pVariable = c.CreateNode(NODE_VARIABLE);
    CScriptParseTreeNode* l_pConstant = c.CreateNode(NODE_CONSTANT_INT);
    CScriptParseTreeNode* l_pCall = c.CreateNode(NODE_CALL);
    CScriptParseTreeNode* l_pField = c.CreateNode(NODE_STRUCTURE_PART, l_pVariable, c.CreateNode(NODE_VARIABLE));
    // In script terms l_pField is v.a, l_pNested is v.a.b and l_pOfCall is f().a; the left child
    // is always the structure that the field is taken from.
    CScriptParseTreeNode* l_pNested = c.CreateNode(NODE_STRUCTURE_PART, l_pField, c.CreateNode(NODE_VARIABLE));
    CScriptParseTreeNode* l_pOfCall = c.CreateNode(NODE_STRUCTURE_PART, l_pCall, c.CreateNode(NODE_VARIABLE));
    EXPECT_EQ(c.IsInvalidAssignmentTarget(l_pVariable), 0);
    EXPECT_EQ(c.IsInvalidAssignmentTarget(l_pField), 0);
    // The leftmost node of the chain decides: nested, field, variable ends at a variable and gives
    // 0, while l_pOfCall ends at a call and gives 1.
    EXPECT_EQ(c.IsInvalidAssignmentTarget(l_pNested), 0);
    EXPECT_EQ(c.IsInvalidAssignmentTarget(l_pConstant), 1);
    EXPECT_EQ(c.IsInvalidAssignmentTarget(l_pCall), 1);
    EXPECT_EQ(c.IsInvalidAssignmentTarget(l_pOfCall), 1);
    EXPECT_EQ(c.IsInvalidAssignmentTarget(nullptr), 1);
}

TEST(ParseTreeTest, LongFieldChainsAsCompoundTargetsNeedNoDeepRecursion)
{
    CompilerFixture f;
    std::string l_sTarget = "s";
    // Each ".f" adds one structure part on top of the previous one, so the tree becomes 100000
    // levels deep on its left side. Code that used one native call per level to copy, check or
    // clear it could exhaust the thread's stack.
    for (int i = 0; i < 100000; ++i) {
        l_sTarget += ".f";
    }
    EXPECT_EQ(f.Compile("main", "void main() { " + l_sTarget + " += 1; }"), 0) << f.LastError();
    // And the same chain in a failing compile, whose trees are all cleared.
    EXPECT_EQ(f.Compile("main", "void main() { " + l_sTarget + " += 1 }"), SCRIPT_ERROR_ALREADY_REPORTED);
}

TEST(ParseTreeTest, NodePoolGrowsBeyondABlockAndIsReusedByTheNextCompile)
{
    CompilerFixture f;
    std::string l_sSource = "void main()\n{\n";
    for (int i = 0; i < 3000; ++i) {
        l_sSource += "    x = x + " + std::to_string(i) + ";\n";  // several nodes a statement
    }
    l_sSource += "}\n";
    ASSERT_EQ(f.Compile("main", l_sSource), 0) << f.LastError();
    // A second block is linked only when the first cannot hold all the nodes; without this check a
    // small tree would let the reuse test below pass without proving anything.
    ASSERT_NE(f.m_compiler.m_pParseTreeNodeBlockHead->m_pNextBlock, nullptr);
    // The tree is kept as text because the next compile reuses its nodes, which makes pointers
    // into the first tree useless for comparison.
    const std::string l_sFirst = DumpTree(f.Tree());
    const CScriptParseTreeNodeBlock* l_pSecond = f.m_compiler.m_pParseTreeNodeBlockHead->m_pNextBlock;

    ASSERT_EQ(f.Compile("main", l_sSource), 0) << f.LastError();
    EXPECT_EQ(f.m_compiler.m_pParseTreeNodeBlockHead->m_pNextBlock, l_pSecond);  // reused, not reallocated
    EXPECT_EQ(DumpTree(f.Tree()), l_sFirst);
}

TEST(ParseTreeTest, NodesCarryTheirFileAndPosition)
{
    CompilerFixture f;
    f.AddSource("lib", "\n\nint Lib() { return 1; }\n");
    ASSERT_EQ(f.Compile("main", "#include \"lib\"\nvoid main()\n{\n  x = 1;\n}\n"), 0) << f.LastError();
    const CScriptCompiler& c = f.m_compiler;
    // The included file gets its number before the file that includes it: "lib" is 0 and "main" is
    // 1.
    ASSERT_EQ(c.m_nNumCompileFileNames, 2);
    EXPECT_STREQ(c.m_psCompileFileNames[0].CStr(), "lib");
    EXPECT_STREQ(c.m_psCompileFileNames[1].CStr(), "main");
    const CScriptParseTreeNode* l_pLib = f.Tree()->m_pLeft;
    EXPECT_EQ(l_pLib->m_nFileReference, 0);
    EXPECT_EQ(l_pLib->m_nLine, 3);
    const CScriptParseTreeNode* l_pAssignment = f.FirstStatement("main");
    EXPECT_EQ(l_pAssignment->m_nFileReference, 1);
    EXPECT_EQ(l_pAssignment->m_nLine, 4);
    // In "  x = 1;" column 5, counted from 1, is the equals sign, so an assignment carries the
    // position of its operator and not of its target.
    EXPECT_EQ(l_pAssignment->m_nChar, 5);
}

TEST(ParseTreeTest, AfterAnErrorNoStackEntryRefersToATree)
{
    CompilerFixture f;
    // The error comes at the semicolon after the plus, inside a nested block and after the global
    // g is complete, so both unfinished and finished trees exist when the compile stops.
    ASSERT_EQ(f.Compile("main", "int g;\nvoid main() { if (a) { x = b + ; } }"), SCRIPT_ERROR_ALREADY_REPORTED);
    const CScriptCompiler& c = f.m_compiler;
    // m_nSRStackTop is the index of the top entry, not a count, hence the inclusive bound.
    for (int32_t i = 0; i <= c.m_nSRStackTop; ++i) {
        EXPECT_EQ(c.m_pSRStack[i].m_pNode, nullptr) << i;
        EXPECT_EQ(c.m_pSRStack[i].m_pReturnTree, nullptr) << i;
    }
    EXPECT_EQ(c.m_pGlobalVariableParseTree, nullptr);
}

TEST(ParseTreeTest, ParseStackDoublesAndKeepsItsEntries)
{
    CompilerFixture f;
    CScriptCompiler& c = f.m_compiler;
    // Initialize leaves one entry of its own on the stack, which is popped last, after the 3000
    // pushed here.
    c.Initialize();
    CScriptParseTreeNode* l_pMarker = c.CreateNode(NODE_BREAK);
    for (int32_t i = 0; i < 3000; ++i) {
        // Only the lowest pushed entry carries the marker, so it has been through every growth of
        // the stack by the time it is popped.
        c.PushStackEntry(RULE_STATEMENT, i, i + 1, i == 0 ? l_pMarker : nullptr);
    }
    // 3000 pushed entries plus the one from Initialize need room for at least 3001.
    EXPECT_GE(c.m_nSRStackEntries, 3001);
    int32_t l_nRule = 0;
    int32_t l_nAlternative = 0;
    int32_t l_nStep = 0;
    CScriptParseTreeNode* l_pNode = nullptr;
    CScriptParseTreeNode* l_pReturn = nullptr;
    for (int32_t i = 2999; i >= 0; --i) {
        ASSERT_TRUE(c.PopStackEntry(l_nRule, l_nAlternative, l_nStep, l_pNode, l_pReturn));
        ASSERT_EQ(l_nAlternative, i);
    }
    EXPECT_EQ(l_pNode, l_pMarker);
    ASSERT_TRUE(c.PopStackEntry(l_nRule, l_nAlternative, l_nStep, l_pNode, l_pReturn));  // RULE_PROGRAM
    // Popping an empty stack is an ordinary outcome reported by false.
    EXPECT_FALSE(c.PopStackEntry(l_nRule, l_nAlternative, l_nStep, l_pNode, l_pReturn));
    c.SetStackReturnTree(l_pMarker);  // nothing to set on an empty stack
}

}  // namespace
}  // namespace qdv::test
