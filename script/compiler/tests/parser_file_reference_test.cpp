// The file every node refers to while includes come and go: the node's file is the one being read
// when it was made, however often the reader went into another file and came back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compilertestsupport.h"
#include "testsupport/casename.h"

namespace qdv::test {
namespace {

struct FileReferenceCase {
    const char* m_pName;
    const char* m_pMain;
    // "function:file" for every function of the compile, in the order of the top-level list; the
    // file of the function's node and of its first statement.
    std::vector<std::string> m_asFunctions;
};

void PrintTo(const FileReferenceCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// clang-format off
const FileReferenceCase kCases[] = {
    {"BeforeAndAfterAnInclude", "void m1() { x = 1; }\n#include \"a\"\nvoid main() { x = 2; }\n",
     {"m1:main", "fa:a", "main:main"}},
    {"TwoIncludesInARow", "#include \"a\"\n#include \"b\"\nvoid main() { x = 2; }\n",
     {"fa:a", "fb:b", "main:main"}},
    {"IncludesBetweenFunctions", "void m1() { x = 1; }\n#include \"a\"\nvoid m2() { x = 1; }\n#include \"b\"\nvoid main() { x = 2; }\n",
     {"m1:main", "fa:a", "m2:main", "fb:b", "main:main"}},
    {"NestedInclude", "#include \"c\"\nvoid main() { x = 2; }\n", {"fa:a", "fc:c", "main:main"}},
    {"IncludedTwice", "#include \"a\"\n#include \"a\"\nvoid main() { x = 2; }\n", {"fa:a", "main:main"}},
};
// clang-format on

class ParserFileReferenceTest : public ::testing::TestWithParam<FileReferenceCase> {};

TEST_P(ParserFileReferenceTest, EveryNodeNamesTheFileItWasReadIn)
{
    CompilerFixture f;
    f.AddSource("a", "void fa() { x = 1; }\n");
    f.AddSource("b", "void fb() { x = 1; }\n");
    f.AddSource("c", "#include \"a\"\nvoid fc() { x = 1; }\n");
    ASSERT_EQ(f.Compile("main", GetParam().m_pMain), 0) << f.LastError();
    const CScriptCompiler& c = f.m_compiler;
    auto FileOf = [&c](const CScriptParseTreeNode* a_pNode) {
        const int32_t l_nFile = a_pNode->m_nFileReference;
        return l_nFile >= 0 && l_nFile < c.m_nNumCompileFileNames ? std::string(c.m_psCompileFileNames[l_nFile].CStr())
                                                                 : std::string("?");
    };
    std::vector<std::string> l_asFunctions;
    for (const CScriptParseTreeNode* l_pItem = f.Tree(); l_pItem != nullptr; l_pItem = l_pItem->m_pRight) {
        const CScriptParseTreeNode* l_pFunction = l_pItem->m_pLeft;
        const std::string l_sName = l_pFunction->m_pLeft->m_pLeft->m_psStringData->CStr();
        const CScriptParseTreeNode* l_pStatement = f.FirstStatement(l_sName);
        ASSERT_NE(l_pStatement, nullptr) << l_sName;
        EXPECT_EQ(FileOf(l_pStatement), FileOf(l_pFunction)) << l_sName;
        l_asFunctions.push_back(l_sName + ":" + FileOf(l_pFunction));
    }
    EXPECT_EQ(l_asFunctions, GetParam().m_asFunctions);
}

INSTANTIATE_TEST_SUITE_P(Includes, ParserFileReferenceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FileReferenceCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

}  // namespace
}  // namespace qdv::test
