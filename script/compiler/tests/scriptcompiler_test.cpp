// The compile driver: include chains, the error line, missing files and repeated compiles.
#include <gtest/gtest.h>

#include "compilertestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

// No declaration precedes the include, so main is not yet known as a file already read, only as
// one that is open. The next test has a declaration first and gets a different answer.
TEST(ScriptCompilerTest, SelfIncludeOnTheFirstLineIsRecursive)
{
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "#include \"main\"\nvoid main() {}"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("main", 1, -604));
}

// The declaration has entered main in the table of files, so the include counts as a repeated one
// and is skipped. The capitals show that file names are compared without regard to case.
TEST(ScriptCompilerTest, SelfIncludeAfterADeclarationIsSkipped)
{
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "void main() {}\n#include \"MAIN\"\n"), 0) << f.LastError();
}

TEST(ScriptCompilerTest, IncludeThroughAnotherFileBackToAnOpenFileIsRecursive)
{
    CompilerFixture f;
    f.AddSource("a", "#include \"b\"\n");
    f.AddSource("b", "\n#include \"a\"\n");
    EXPECT_EQ(f.Compile("main", "#include \"a\"\nvoid main() {}"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("b", 2, -604));
}

// f0 includes f1, ..., the last one declares a function.
void AddChain(CompilerFixture& f, int a_nFiles)
{
    for (int i = 0; i < a_nFiles; ++i) {
        // The last file has no include of its own. With 3 files, f0 includes f1, f1 includes f2,
        // and f2 declares f.
        const std::string l_sBody = i + 1 < a_nFiles ? "#include \"f" + std::to_string(i + 1) + "\"\n"
                                                     : std::string("void f() {}\n");
        f.AddSource("f" + std::to_string(i), l_sBody);
    }
}

TEST(ScriptCompilerTest, SixteenNestedFilesCompileAndASeventeenthIsTooDeep)
{
    CompilerFixture f;
    AddChain(f, 15);  // the main script and 15 includes: 16 open files
    EXPECT_EQ(f.Compile("main", "#include \"f0\"\nvoid main() { f(); }"), 0) << f.LastError();

    CompilerFixture g;
    AddChain(g, 16);
    EXPECT_EQ(g.Compile("main", "#include \"f0\"\nvoid main() { f(); }"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(g.LastError(), ErrorLine("f14", 1, -605));
    EXPECT_EQ(g.m_compiler.m_nCompileFileLevel, 0);
    // A failure deep in the chain must still close each open file and hand its source back to the
    // loader.
    EXPECT_EQ(g.m_sources.Outstanding(), 0);
}

TEST(ScriptCompilerTest, SecondIncludeOfAFileIsSkipped)
{
    CompilerFixture f;
    f.AddSource("lib", "void Helper() {}\n");
    EXPECT_EQ(f.Compile("main", "#include \"lib\"\n#include \"Lib\"\nvoid main() { Helper(); }"), 0) << f.LastError();
    // Once for the identifier specification, once for main, once for lib.
    EXPECT_EQ(f.m_sources.Demands(), 3);
    std::string l_sNames;
    for (const CScriptParseTreeNode* l_pItem = f.Tree(); l_pItem != nullptr; l_pItem = l_pItem->m_pRight) {
        // The top-level items are linked through their right children, and the function's name
        // lies three left steps below each item's own left child.
        l_sNames += std::string(l_pItem->m_pLeft->m_pLeft->m_pLeft->m_psStringData->CStr()) + " ";
    }
    EXPECT_EQ(l_sNames, "Helper main ");  // the include's declarations are spliced in place
}

TEST(ScriptCompilerTest, MissingIncludeIsReportedAtTheIncludersLine)
{
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "void main() {}\n#include \"nothere\"\n"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("main", 2, -603));
}

TEST(ScriptCompilerTest, ErrorInAnIncludeIsReportedOnceWithTheIncludesNameAndLine)
{
    CompilerFixture f;
    f.AddSource("inner", "void g()\n{\n    x = 1\n}\n");
    f.AddSource("outer", "#include \"inner\"\n");
    const int l_nLines = f.ErrorLines();
    EXPECT_EQ(f.Compile("main", "#include \"outer\"\nvoid main() {}"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("inner", 4, -573));
    // The error passes through outer and main on its way out, and neither may add a message of its
    // own.
    EXPECT_EQ(f.ErrorLines(), l_nLines + 1);
    EXPECT_EQ(f.m_compiler.m_nCompileFileLevel, 0);
    EXPECT_EQ(f.m_sources.Outstanding(), 0);
}

TEST(ScriptCompilerTest, MissingMainScriptAnswersWithoutAMessage)
{
    CompilerFixture f;
    const int l_nLines = f.ErrorLines();
    // CompileFile is called directly because the fixture's Compile takes a source text for the
    // script. The caller gets the file error itself here, not the "already reported" code.
    EXPECT_EQ(f.m_compiler.CompileFile("nothere"), SCRIPT_ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(f.ErrorLines(), l_nLines);
}

TEST(ScriptCompilerTest, FileNameWithExclamationMarkIsWrittenWithoutItAndWithoutExtension)
{
    CompilerFixture f;
    EXPECT_EQ(f.Compile("!temp", "void main()\n{\n    x = 1 y;\n}\n"), SCRIPT_ERROR_ALREADY_REPORTED);
    // Other scripts are reported as "main.nss(3)", so both the mark and the extension have to be
    // dropped for this one.
    EXPECT_EQ(f.LastError(), "temp(3): Error -573\n");
}

TEST(ScriptCompilerTest, ByteFFEndsTheSourceText)
{
    CompilerFixture f;
    // The text after the byte would be a syntax error if it were read. The space behind \xFF also
    // ends the escape, which would otherwise take in any hex digits that follow.
    EXPECT_EQ(f.Compile("main", "void main() {}\xFF this is not script"), 0) << f.LastError();
}

TEST(ScriptCompilerTest, CompilingTwiceWithOneObjectGivesTheSameResult)
{
    CompilerFixture f;
    // x is not declared anywhere and the compile must still succeed, so these tests do not depend
    // on variables being checked.
    const std::string l_sGood = "int g = 2;\nint Twice(int n) { return n * 2; }\nvoid main() { x = Twice(g); }\n";
    ASSERT_EQ(f.Compile("main", l_sGood), 0) << f.LastError();
    // Global variables have a tree of their own, so both dumps are joined for the comparison.
    const std::string l_sFirst = DumpTree(f.Tree()) + DumpTree(f.m_compiler.m_pGlobalVariableParseTree);
    const int32_t l_nIdentifiers = f.m_compiler.m_nOccupiedIdentifiers;
    ASSERT_EQ(f.Compile("main", l_sGood), 0) << f.LastError();  // no second definition of Twice
    EXPECT_EQ(DumpTree(f.Tree()) + DumpTree(f.m_compiler.m_pGlobalVariableParseTree), l_sFirst);
    EXPECT_EQ(f.m_compiler.m_nOccupiedIdentifiers, l_nIdentifiers);

    const std::string l_sBad = "void f() {}\nvoid main()\n{\n    x = ;\n}\n";
    EXPECT_EQ(f.Compile("bad", l_sBad), SCRIPT_ERROR_ALREADY_REPORTED);
    const std::string l_sError = f.LastError();
    EXPECT_EQ(f.Compile("bad", l_sBad), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), l_sError);
    // After the failed compile only the predefined identifiers are left. f, which was read before
    // the error, is gone as well.
    EXPECT_EQ(f.m_compiler.m_nOccupiedIdentifiers, f.m_compiler.m_nPredefinedIdentifiers);
    EXPECT_EQ(f.m_sources.Outstanding(), 0);
}

TEST(ScriptCompilerTest, ASixtyFifthSourceFileFailsCleanly)
{
    CompilerFixture f;
    std::string l_sMain;
    for (int i = 0; i < 64; ++i) {
        const std::string l_sName = "i" + std::to_string(i);
        // Each include needs a declaration, since a file without one would take no place in the
        // table.
        f.AddSource(l_sName, "void F" + std::to_string(i) + "();\n");
        l_sMain += "#include \"" + l_sName + "\"\n";
    }
    l_sMain += "void main() {}\n";
    // A file enters the table with its first node: i0..i63 fill it, and main, whose first node
    // is made at its own first declaration, is the 65th.
    EXPECT_EQ(f.Compile("main", l_sMain), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("main", 65, -605));
    EXPECT_EQ(f.m_compiler.m_nNumCompileFileNames, CScriptCompiler::kMaxCompileFileNames);
}

TEST(ScriptCompilerTest, MissingSpecificationIsReportedAndFailsEveryCompile)
{
    // The compiler keeps a pointer to the sources, so they are declared first and therefore
    // destroyed after it.
    MemorySources l_sources;
    l_sources.Add("main", "void main() {}");
    CScriptCompiler l_compiler;
    l_compiler.SetSourceLoader(&l_sources);
    l_compiler.SetIdentifierSpecification("nospec");
    // The specification is read as soon as it is set, so the error is there before any compile.
    // The loader has to be set before that.
    EXPECT_STREQ(l_compiler.GetLastError().CStr(), ErrorLine("nospec", 1, -603).c_str());
    EXPECT_EQ(l_compiler.CompileFile("main"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_STREQ(l_compiler.GetLastError().CStr(), ErrorLine("nospec", 1, -603).c_str());
    EXPECT_EQ(l_compiler.m_nCompileFileLevel, 0);
    EXPECT_EQ(l_sources.Outstanding(), 0);
}

TEST(ScriptCompilerTest, TokenWithAnEmptyParseStackIsRefused)
{
    CompilerFixture f;  // reading the identifier specification leaves the parse stack empty
    const char l_aText[] = "int";
    EXPECT_EQ(f.m_compiler.ParseCharacter(l_aText[0], l_aText[1]), 0);
    f.m_compiler.ParseCharacter(l_aText[1], l_aText[2]);
    f.m_compiler.ParseCharacter(l_aText[2], ' ');
    // A word is complete only when the character after it arrives, so "int" reaches the parser
    // with this space. The -1 tells it that nothing follows.
    EXPECT_EQ(f.m_compiler.ParseCharacter(' ', -1), SCRIPT_ERROR_EMPTY_PARSE_STACK);
}

}  // namespace
}  // namespace qdv::test
