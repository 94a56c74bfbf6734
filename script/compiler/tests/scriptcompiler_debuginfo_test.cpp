// The debug information written beside the byte code.
#include <gtest/gtest.h>

#include <map>

#include "codegentestsupport.h"
#include "scriptvm/ndbformat.h"

namespace qdv::test {
namespace {

std::string Text(const CTavString& a_sText)
{
    return a_sText.CStr();
}

TEST(ScriptCompilerDebugInfoTest, FilesStructuresFunctionsVariablesAndLinesAtTheirFinalAddresses)
{
    CompileRunFixture f;
    f.AddSource("lib", "void Unused() { int hidden; }\nint Twice(int n) { return n * 2; }\n");
    ASSERT_EQ(f.Compile("main", "#include \"lib\"\nvector gv;\nconst int K = 3;\nvoid main()\n{\n    int a = Twice(K);\n}\n"), 0)
        << f.LastError();
    const std::string l_text = f.m_install.ReadFile("override/main.ndb");
    ASSERT_FALSE(l_text.empty());
    CScriptDebugInfo l_info;
    ASSERT_EQ(l_info.Read(l_text.data(), static_cast<int64_t>(l_text.size())), 1) << l_text;

    ASSERT_EQ(l_info.m_lFiles.num, 2) << l_text;
    EXPECT_EQ(Text(l_info.m_lFiles[0].m_sName), "main");
    EXPECT_EQ(l_info.m_lFiles[0].m_bCompiledScript, 1);
    EXPECT_EQ(Text(l_info.m_lFiles[1].m_sName), "lib");
    EXPECT_EQ(l_info.m_lFiles[1].m_bCompiledScript, 0);

    ASSERT_GE(l_info.m_lStructures.num, 1);
    EXPECT_EQ(Text(l_info.m_lStructures[0].m_sName), "vector");
    ASSERT_EQ(l_info.m_lStructures[0].m_lFields.num, 3);
    EXPECT_EQ(Text(l_info.m_lStructures[0].m_lFields[1].m_sType), "f");
    EXPECT_EQ(Text(l_info.m_lStructures[0].m_lFields[1].m_sName), "y");

    // Unused, Twice, main, the constant K, "#loader", "#globals"; the function left out has no code.
    std::map<std::string, const CScriptDebugFunction*> l_functions;
    for (int32_t i = 0; i < l_info.m_lFunctions.num; ++i) {
        l_functions[Text(l_info.m_lFunctions[i].m_sName)] = &l_info.m_lFunctions[i];
    }
    ASSERT_EQ(l_functions.size(), 6u) << l_text;
    EXPECT_EQ(l_functions["Unused"]->m_nStart, -1);
    EXPECT_EQ(l_functions["K"]->m_nStart, -1);
    EXPECT_EQ(Text(l_functions["K"]->m_sReturnType), "i");
    EXPECT_EQ(l_functions["#loader"]->m_nStart, 13);
    EXPECT_EQ(l_functions["#globals"]->m_nStart, l_functions["#loader"]->m_nEnd);
    EXPECT_EQ(l_functions["main"]->m_nStart, l_functions["#globals"]->m_nEnd);
    EXPECT_EQ(l_functions["Twice"]->m_nStart, l_functions["main"]->m_nEnd);
    EXPECT_EQ(static_cast<size_t>(l_functions["Twice"]->m_nEnd), f.Bytes("main").size());
    ASSERT_EQ(l_functions["Twice"]->m_lParameterTypes.num, 1);

    // Variables in final order: the global, main's local, Twice's result and parameter; nothing of Unused.
    std::string l_variables;
    for (int32_t i = 0; i < l_info.m_lVariables.num; ++i) {
        const CScriptDebugVariable& v = l_info.m_lVariables[i];
        l_variables += Text(v.m_sName) + ":" + Text(v.m_sType) + "@" + std::to_string(v.m_nLocation) + " ";
        EXPECT_GE(v.m_nStart, 13);
        if (v.m_nEnd != -1) {  // a global stays in scope to the end
            EXPECT_GE(v.m_nEnd, v.m_nStart);
        }
    }
    EXPECT_EQ(l_variables, "gv:t0000@0 a:i@0 #retval:i@0 n:i@4 ");

    // main's declaration line (6) lies inside main; every line lies inside the code.
    bool l_bSawDeclaration = false;
    for (int32_t i = 0; i < l_info.m_lLines.num; ++i) {
        const CScriptDebugLine& l = l_info.m_lLines[i];
        EXPECT_LE(l.m_nStart, l.m_nEnd);
        if (l.m_nFile == 0 && l.m_nLine == 6) {
            l_bSawDeclaration = true;
            EXPECT_GE(l.m_nStart, l_functions["main"]->m_nStart);
            EXPECT_LE(l.m_nEnd, l_functions["main"]->m_nEnd);
        }
    }
    EXPECT_TRUE(l_bSawDeclaration) << l_text;
}

TEST(ScriptCompilerDebugInfoTest, NothingIsWrittenWithoutTheOption)
{
    CompileRunFixture f;
    f.m_pCompiler->SetGenerateDebuggerOutput(0);
    ASSERT_EQ(f.Compile("main", "void main() { int a; }"), 0) << f.LastError();
    EXPECT_FALSE(f.m_install.Exists("override/main.ndb"));
    EXPECT_FALSE(f.Bytes("main").empty());
}

}  // namespace
}  // namespace qdv::test
