// Functions, globals, the entry stub, linking and the written file.
#include <gtest/gtest.h>

#include <string>

#include "codegentestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

// Pins the smallest complete program byte for byte. A header of 13 bytes, a six-byte call, the
// two-byte return after it and main's own two-byte return add up to 23, which is 0x17, the size
// that the header states for the whole file.
TEST(ScriptCompilerOutputTest, EmptyMainIsTheEntryStubAndOneReturn)
{
    CompileRunFixture f;
    ASSERT_EQ(f.Compile("empty", "void main() {}"), 0) << f.LastError();
    // The length goes to the constructor explicitly because the text holds zero bytes; without it
    // the string would end at the first one, after nine characters.
    const std::string l_expected("NCS V1.0B\x00\x00\x00\x17\x1e\x00\x00\x00\x00\x08\x20\x00\x20\x00", 23);
    EXPECT_EQ(f.Bytes("empty"), l_expected);
    EXPECT_EQ(f.Run("empty"), 1);
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

// Both scripts must give identical bytes, so leaving a function out may not shift or renumber
// anything in the code that stays.
TEST(ScriptCompilerOutputTest, FunctionsThatAreNeverReachedAreLeftOut)
{
    CompileRunFixture f;
    ASSERT_EQ(f.Compile("plain", "void Used() { PrintString(\"used\"); }\nvoid main() { Used(); }"), 0) << f.LastError();
    const std::string l_plain = f.Bytes("plain");
    // Unused2 does have a caller, but only Unused, which nothing calls. A function counts as
    // reached through a chain of calls from main, not because a call to it exists somewhere.
    ASSERT_EQ(f.Compile("extra",
                        "void Unused2() { PrintString(\"never called\"); }\n"
                        "void Unused() { Unused2(); }\n"
                        "void Used() { PrintString(\"used\"); }\nvoid main() { Used(); }"),
              0)
        << f.LastError();
    EXPECT_EQ(f.Bytes("extra"), l_plain);
    EXPECT_EQ(f.Bytes("extra").find("never called"), std::string::npos);

    // The listing keeps every function, in source order, at its unlinked address.
    f.m_pCompiler->SetOutputListing(1);
    ASSERT_EQ(f.Compile("extra", "void Unused() { PrintString(\"never called\"); }\nvoid main() {}"), 0) << f.LastError();
    const std::string l_listing = f.Bytes("extra");
    // The header of a listing is 20 characters long: ten of fixed text, eight hex digits of size
    // and two line ends. The size is that of the finished listing, header included, so it is
    // computed from the result itself.
    EXPECT_EQ(l_listing.substr(0, 20), "NCS V1.0T " + [&] {
        char l_aSize[16];
        snprintf(l_aSize, sizeof l_aSize, "%08x\n\n", static_cast<unsigned>(l_listing.size()));
        return std::string(l_aSize);
    }());
    // For a label that is not there, find gives npos, the largest value, so this also fails when
    // FE_Unused is not listed.
    EXPECT_LT(l_listing.find("FE_Unused:"), l_listing.find("FE_main:"));
    // The stub takes 0x0d to 0x14, so the first function starts at 0x15 even though nothing calls
    // it. The 000c after CONSTS is the length of the text, twelve characters.
    EXPECT_NE(l_listing.find("  00000015   CONSTS 000c never called"), std::string::npos) << l_listing;
}

TEST(ScriptCompilerOutputTest, ConditionalScriptWithGlobalsHasTheStubAndGlobalsOfItsKind)
{
    CompileRunFixture f;
    // With this flag set the compiler looks for StartingConditional instead of main, and the stub
    // first reserves a cell for its integer result.
    f.m_pCompiler->SetCompileConditionalFile(1);
    f.m_pCompiler->SetGenerateDebuggerOutput(0);
    f.m_pCompiler->SetOutputListing(1);
    ASSERT_EQ(f.Compile("cond", "int a; int b;\nint StartingConditional() { return a; }"), 0) << f.LastError();
    const std::string l_listing = f.Bytes("cond");
    // The reserved result lies below everything else on the stack. Because the script has globals,
    // the stub calls FE_#globals, and the entry function is called from there once a and b exist.
    const std::string l_stub = "  0000000d   RSADDI\nVar In! #retval at 0000000f:Loc 00000\nVar Type: i\n"
                               "  0000000f   JSR FE_#globals\n  00000015   RETN\nFE_#globals:\n";
    EXPECT_NE(l_listing.find(l_stub), std::string::npos) << l_listing;
    // The result is copied to 20 bytes below the top (ffffffec is -20), because five cells of four
    // bytes lie there: #retval, a, b, the saved base pointer and the new result. Then -4 drops the
    // new result, RESTOREBP takes back the base pointer that lies above the globals, and -8 drops
    // a and b. The order follows the stack; dropping the globals first would lose the saved base
    // pointer.
    EXPECT_NE(l_listing.find("  0000001b   SAVEBP\n  0000001d   RSADDI\n  0000001f   JSR FE_StartingConditional\n"
                             "  00000025   CPDOWNSP ffffffec,0004\n  0000002d   MOVSP fffffffc\n"
                             "  00000033   RESTOREBP\n  00000035   MOVSP fffffff8\n  0000003b   RET\n"),
              std::string::npos)
        << l_listing;
}

struct GenerationErrorCase {
    const char* m_pSource;
    // The complete message with the file name, the line where there is one, and the closing line
    // end.
    const char* m_pLine;
};

TEST(ScriptCompilerOutputTest, ErrorsAreReportedWithTheirTextFileAndLine)
{
    // A wrong left operand of && answers "Integer expected", a wrong right one "Logical operation
    // on non-integers". An if (1) with a return still leaves a path without one, since the
    // constant condition is not evaluated. The last four rows carry no line, because they concern
    // a function without a body or the entry function as a whole.
    const GenerationErrorCase l_aCases[] = {
        {"void main() {\n  int a;\n  b = 1;\n}", "script.nss(3): Variable not declared\n"},
        {"void main() {\n  int a;\n  int a;\n}", "script.nss(3): Variable already used in this scope\n"},
        {"void main() { int a = \"s\"; }", "script.nss(1): Mismatched types in assignment\n"},
        {"void main() { string s; s++; }", "script.nss(1): Only integer variables can be incremented\n"},
        {"void main() { if (\"s\") {} }", "script.nss(1): Condition is not an integer\n"},
        {"void main() { int n = 1 && 2.0; }", "script.nss(1): Logical operation on non-integers\n"},
        {"void main() { int n = 1 == \"a\"; }", "script.nss(1): Equality test on mismatched types\n"},
        {"void main() { int n = \"a\" < \"b\"; }", "script.nss(1): Comparison of mismatched types\n"},
        {"void main() { int n = 1 << 2.0; }", "script.nss(1): Shift of non-integers\n"},
        {"void main() { string s = \"a\" - \"b\"; }", "script.nss(1): Arithmetic on mismatched types\n"},
        {"void main() { struct S s; }", "script.nss(1): Undefined structure\n"},
        {"void main() { int n; float f = n.x; }", "script.nss(1): Not a structure\n"},
        {"void main() { vector v; float f = v.w; }", "script.nss(1): Unknown field\n"},
        {"struct S { int a; };\nstruct S { int b; };\nvoid main() {}", "script.nss(2): Structure defined twice\n"},
        {"struct S { int a; float a; };\nvoid main() {}", "script.nss(1): Field repeated\n"},
        {"int F() { return \"s\"; }\nvoid main() { F(); }", "script.nss(1): Return type mismatch\n"},
        {"int F() { if (1) return 1; }\nvoid main() { F(); }", "script.nss(1): Not all paths return a value\n"},
        {"void main() { PrintInteger(); }", "script.nss(1): Arguments do not match the function\n"},
        {"void main() { PrintInteger(1.0); }", "script.nss(1): Arguments do not match the function\n"},
        {"void main() { string s = 1 ? \"a\" : 2; }", "script.nss(1): Both results must have the same type\n"},
        {"void main() { switch (1) { default: break; default: break; } }", "script.nss(1): Second default label\n"},
        {"void main() { switch (1) { case 2: case 2: break; } }", "script.nss(1): Case value repeated\n"},
        {"void main() { int n; switch (1) { case n: break; } }", "script.nss(1): Case value is not a constant\n"},
        {"void main() { switch (\"s\") { case 1: break; } }", "script.nss(1): Condition is not an integer\n"},
        {"void main() { int n = \"s\" && 1; }", "script.nss(1): Integer expected\n"},
        {"void main() {\n  break;\n}", "script.nss(2): break outside a loop or switch\n"},
        {"void main() { switch (1) { int n; case 1: break; } }", "script.nss(1): Case label inside a block with variables\n"},
        {"void main() { switch (1) { int n; default: break; } }", "script.nss(1): Default label inside a block with variables\n"},
        {"void main() { const int n = 1; }", "script.nss(1): const inside a function\n"},
        {"void F();\nvoid main() { F(); }", "script.nss: Undefined identifier (F)\n"},
        {"void Main() {}", "script.nss: No main function\n"},
        {"int main() { return 1; }", "script.nss: main must not return a value\n"},
        {"void main(int n) {}", "script.nss: main takes no parameters\n"},
    };
    // One fixture serves all rows, so a refused compile must also leave nothing behind that
    // changes the message of the next one.
    CompileRunFixture f;
    f.UseErrorTexts();
    for (const GenerationErrorCase& c : l_aCases) {
        const int l_nResult = f.Compile("script", c.m_pSource);
        EXPECT_LT(l_nResult, 0) << c.m_pSource;
        EXPECT_EQ(f.LastError(), c.m_pLine) << c.m_pSource;
        // Nothing may be written for a refused script. The rows share one output name, so a file
        // left by an earlier row would show up here as well.
        EXPECT_TRUE(f.Bytes("script").empty()) << c.m_pSource;
    }
}

// Whether every path returns does not depend on how long the body is: the return is found behind
// many statements, and a long body without one is still refused.
TEST(ScriptCompilerOutputTest, LongBodiesAreSearchedWholeForTheirReturn)
{
    CompileRunFixture f;
    f.UseErrorTexts();
    // The counts lie closely around 16 and then go far beyond it, so a search that gives up after
    // some number of statements shows itself.
    for (const int l_nStatements : {1, 15, 16, 17, 64, 300}) {
        std::string l_sBody;
        for (int i = 0; i < l_nStatements; ++i) {
            l_sBody += "  n = n + " + std::to_string(i) + ";\n";
        }
        // Here the return stands before the filler, so F counts as returning although statements
        // that cannot be reached follow.
        const std::string l_sReturning = "int F() {\n  int n = 0;\n  return n;\n" + l_sBody + "}\nvoid main() { F(); }";
        EXPECT_EQ(f.Compile("script", l_sReturning), 0) << l_nStatements << ": " << f.LastError();
        // The first if returns on one side only and settles nothing. The last one returns on both
        // sides, and that makes the function complete.
        const std::string l_sBranching = "int F() {\n  int n = 0;\n" + l_sBody +
                                         "  if (n) { n = 1; } else { return 2; }\n  if (n) return 1; else return 0;\n}\n"
                                         "void main() { F(); }";
        EXPECT_EQ(f.Compile("script", l_sBranching), 0) << l_nStatements << ": " << f.LastError();
        const std::string l_sMissing = "int F() {\n  int n = 0;\n" + l_sBody + "  if (n) return 1;\n}\nvoid main() { F(); }";
        EXPECT_LT(f.Compile("script", l_sMissing), 0) << l_nStatements;
        EXPECT_EQ(f.LastError(), "script.nss(1): Not all paths return a value\n") << l_nStatements;
    }
}

// The output buffer is sized by the main script and grows as code comes in: a short script that
// includes a long library gets the same code as the two written as one, and it runs.
TEST(ScriptCompilerOutputTest, CodeFromAnIncludeOutgrowsTheFirstBuffer)
{
    std::string l_sLibrary;
    for (int i = 0; i < 400; ++i) {
        const std::string k = std::to_string(i);
        // A function whose number divides by 20 calls no other, which cuts the chain: F39 reaches
        // down to F20 and stops there, so the library's calls nest at most twenty deep.
        l_sLibrary += "int F" + k + "(int a) { int b = a * " + k + "; b += a; string s = \"f" + k + "\"; " +
                      (i % 20 != 0 ? "b += F" + std::to_string(i - 1) + "(a % 3);" : "") + " return b; }\n";
    }
    // Each function calls the one before within a run of 20; main calls the last of every run.
    std::string l_sMain = "void main() {";
    // The twenty calls go to F19, F39 and so on up to F399. Together their chains cover all 400
    // functions, which matters because a function that main cannot reach is left out and the code
    // would shrink.
    for (int i = 19; i < 400; i += 20) {
        l_sMain += " PrintInteger(F" + std::to_string(i) + "(5));";
    }
    l_sMain += " }";
    CompileRunFixture f;
    f.AddSource("library", l_sLibrary);
    ASSERT_EQ(f.Compile("short", "#include \"library\"\n" + l_sMain), 0) << f.LastError();
    ASSERT_EQ(f.Compile("whole", l_sLibrary + l_sMain), 0) << f.LastError();
    const std::string l_sCode = f.Bytes("short");
    // The short script itself has fewer than 500 characters, so this much code is far more than a
    // size taken from the main script alone would allow for.
    EXPECT_GT(l_sCode.size(), size_t{65536});
    EXPECT_EQ(l_sCode, f.Bytes("whole"));
    EXPECT_EQ(f.Run("short"), 1);
}

TEST(ScriptCompilerOutputTest, EntryStubErrorsAnswerTheirOwnCode)
{
    struct Case {
        int m_bConditional;
        const char* m_pSource;
        // The value that Compile returns. A syntax error answers SCRIPT_ERROR_ALREADY_REPORTED,
        // while an entry function that is absent or has the wrong signature keeps a code of its
        // own, by which a caller can tell the cases apart.
        int m_nCode;
    };
    // In conditional mode a main does not stand in for StartingConditional, and the result has to
    // be an integer: a float is refused.
    const Case l_aCases[] = {
        {0, "void Other() {}", SCRIPT_ERROR_NO_MAIN},
        {0, "int main() { return 0; }", SCRIPT_ERROR_MAIN_HAS_RESULT},
        {0, "void main(int n) {}", SCRIPT_ERROR_MAIN_HAS_PARAMETERS},
        {1, "void main() {}", SCRIPT_ERROR_NO_CONDITIONAL},
        {1, "float StartingConditional() { return 1.0; }", SCRIPT_ERROR_CONDITIONAL_NOT_INTEGER},
        {1, "int StartingConditional(int n) { return n; }", SCRIPT_ERROR_CONDITIONAL_HAS_PARAMETERS},
    };
    for (const Case& c : l_aCases) {
        CompileRunFixture f;
        f.UseErrorTexts();
        f.m_pCompiler->SetCompileConditionalFile(c.m_bConditional);
        EXPECT_EQ(f.Compile("script", c.m_pSource), c.m_nCode) << c.m_pSource;
    }
}

TEST(ScriptCompilerOutputTest, OwnTextsStandInForTheTalkTableAndNameTheIdentifierOrFile)
{
    struct Case {
        bool m_bTalkTable;
        const char* m_pSource;
        const char* m_pLine;
    };
    // An own text follows the number, and the name concerned is added in brackets. A text of the
    // talk table replaces the number as well. With neither text only the bare number remains.
    const Case l_aCases[] = {
        {false, "void main() {\n  b = 3;\n}", "script.nss(2): Error -582: variable not declared (b)\n"},
        {false, "void main() { int a; int a; }", "script.nss(1): Error -581: declared twice (a)\n"},
        {false, "#include \"nothere\"\nvoid main() {}", "script.nss(1): Error -603: file not found (nothere)\n"},
        {false, "void main() { x = (1; }", "script.nss(1): Error -566: syntax error\n"},
        {false, "void main() { F(); }", "script.nss(1): Error -622: unknown identifier (F)\n"},
        {false, "void main() { else }", "script.nss(1): Error -6823\n"},  // no text of ours either
        // The talk table's texts win; ours fill only its gaps.
        {true, "void main() {\n  b = 3;\n}", "script.nss(2): Variable not declared\n"},
        {true, "void main() { else }", "script.nss(1): Error -6823: else without if\n"},
    };
    for (const Case& c : l_aCases) {
        CompileRunFixture f;
        if (c.m_bTalkTable) {
            f.UseErrorTexts();
        }
        f.m_pCompiler->SetOwnErrorTexts({{-566, "syntax error"}, {-581, "declared twice"}, {-582, "variable not declared"},
                                         {-603, "file not found"}, {-622, "unknown identifier"}});
        // Just these rows get a text for -6823, so the stray else yields a bare number without the
        // table and a text with it. The text for -582 is offered too and must lose to the table's.
        if (c.m_bTalkTable) {
            f.m_pCompiler->SetOwnErrorTexts({{-582, "variable not declared"}, {-6823, "else without if"}});
        }
        EXPECT_LT(f.Compile("script", c.m_pSource), 0) << c.m_pSource;
        EXPECT_EQ(f.LastError(), c.m_pLine) << c.m_pSource;
    }
}

TEST(ScriptCompilerOutputTest, UndefinedIdentifierOfTheParserNamesItInTheLine)
{
    CompileRunFixture f;
    f.UseErrorTexts();
    EXPECT_EQ(f.Compile("script", "void main() {\n  int x;\n  x = Foo(1);\n}"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), "script.nss(3): Undefined identifier (Foo)\n");
    EXPECT_EQ(f.Compile("script", "void main() {\n\n  x = 1\n}"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), "script.nss(4): Semicolon expected\n");
}

TEST(ScriptCompilerOutputTest, CompilesInARowGiveTheSameBytes)
{
    CompileRunFixture f;
    // The source has a global, a structure and functions, all of which the compiler must forget
    // between runs. If S survived, the second compile would be refused for a structure defined
    // twice.
    const char* l_pSource = "int g = 2;\nstruct S { int a; };\nint F(int n) { return n * g; }\nvoid main() { struct S s; s.a = F(3); }";
    ASSERT_EQ(f.Compile("a", l_pSource), 0) << f.LastError();
    // A compile that breaks off in the middle of a declaration has to leave the compiler as
    // reusable as one that succeeds.
    ASSERT_EQ(f.Compile("bad", "void main() { int x = ; }"), SCRIPT_ERROR_ALREADY_REPORTED);
    ASSERT_EQ(f.Compile("b", l_pSource), 0) << f.LastError();
    EXPECT_EQ(f.Bytes("a"), f.Bytes("b"));
    // Two empty results would compare equal too, so the content is checked separately.
    EXPECT_FALSE(f.Bytes("a").empty());
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

TEST(ScriptCompilerOutputTest, OutputThatCannotBeWrittenAnswersWithoutAMessage)
{
    CompileRunFixture f;
    f.m_pCompiler->SetOutputAlias("NOWHERE");
    EXPECT_EQ(f.Compile("script", "void main() {}"), SCRIPT_ERROR_WRITE_FAILED);
    // No text explains this failure; a caller learns of it from the returned code alone.
    EXPECT_EQ(f.LastError(), "");
    // The next compile into a folder that exists works as before.
    f.m_pCompiler->SetOutputAlias("OVERRIDE");
    EXPECT_EQ(f.Compile("script", "void main() {}"), 0) << f.LastError();
    EXPECT_EQ(f.Bytes("script").size(), 23u);
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

// A compiler object keeps its code buffers between compiles and does not clear them: a short
// script after a long one (which leaves code in every byte the short one needs) must come out as
// from a fresh compiler, so no instruction may leave a byte of its own unwritten.
TEST(ScriptCompilerOutputTest, AShortScriptAfterALongOneComesOutAsFromAFreshCompiler)
{
    std::string l_sLong;
    std::string l_sCalls;
    for (int i = 0; i < 300; ++i) {
        const std::string k = std::to_string(i);
        l_sLong += "int Long" + k + "(int n) { int r = n * " + k + "; if (r > 7) { r -= 3; } return r; }\n";
        l_sCalls += "    n += Long" + k + "(n);\n";
    }
    l_sLong += "void main()\n{\n    int n = 1;\n" + l_sCalls + "    PrintString(\"long\");\n}\n";
    // Unused comes first in the source and is left out, so the functions behind it end up at other
    // addresses than those they were generated at.
    const std::string l_sShort = "void Unused() { PrintString(\"never called\"); }\n"
                                 "int Used(int n) { return n + n; }\n"
                                 "void main() { int k = Used(4); if (k == 8) { PrintString(\"used\"); } }\n";

    CompileRunFixture l_reused;
    ASSERT_EQ(l_reused.Compile("long", l_sLong), 0) << l_reused.LastError();
    ASSERT_EQ(l_reused.Compile("short", l_sShort), 0) << l_reused.LastError();
    CompileRunFixture l_fresh;
    ASSERT_EQ(l_fresh.Compile("short", l_sShort), 0) << l_fresh.LastError();
    EXPECT_EQ(l_reused.Bytes("short"), l_fresh.Bytes("short"));
    // Equal bytes could still be equally wrong, so the script is run as well: Used(4) is 8, the
    // comparison holds and the text is printed.
    EXPECT_EQ(l_reused.Run("short"), 1);
    EXPECT_EQ(l_reused.Output(), "used");
}

}  // namespace
}  // namespace qdv::test
