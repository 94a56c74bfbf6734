// The lexer: what reaches the parser for the tricky character sequences, and its limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compilertestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"

namespace qdv::test {
namespace {

TEST(LexerTest, BackslashBeforeAQuoteDoesNotKeepTheQuote)
{
    // The backslash is dropped and the quote ends the string: b" then starts a word.
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "void main() { s = \"a\\\"b\"; }"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("main", 1, -573));
}

TEST(LexerTest, EscapedLineFeedIsOneCharacter)
{
    CompilerFixture f;
    ASSERT_EQ(f.Compile("main", "void main() { s = \"a\\nb\"; }"), 0) << f.LastError();
    const CScriptParseTreeNode* l_pString = f.FirstStatement("main")->m_pLeft;
    ASSERT_EQ(l_pString->m_nKind, NODE_CONSTANT_STRING);
    EXPECT_STREQ(l_pString->m_psStringData->CStr(), "a\nb");
}

TEST(LexerTest, StringOpenAtTheEndOfTheFileIsNoLexerError)
{
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "void main() {}\n#include \"never closed"), 0) << f.LastError();
}

TEST(LexerTest, TokensMayHoldFiveHundredElevenCharacters)
{
    const std::string l_sLongest(511, 'n');
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "void main() { int " + l_sLongest + "; }"), 0) << f.LastError();
    EXPECT_EQ(f.Compile("main", "void main() { int " + l_sLongest + "n; }"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("main", 1, -610));
    EXPECT_EQ(f.Compile("main", "void main() { s = \"" + std::string(600, 's') + "\"; }"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("main", 1, -610));
    EXPECT_EQ(f.Compile("main", "void main() { x = " + std::string(600, '7') + "; }"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("main", 1, -610));
}

// Blanks, tabs, carriage returns and line ends are taken a run at a time: the line of an error
// after such runs, and a name that reaches the buffer's limit at the very end of the text.
TEST(LexerTest, RunsOfWhiteSpaceAndNamesKeepTheLineCount)
{
    struct Case {
        const char* m_pName;
        std::string m_sSource;
        int32_t m_nLine;
    };
    const Case kCases[] = {
        {"crlf", "void main()\r\n{\r\n\t \r\n   int x = ;\r\n}", 4},
        {"blank lines", "\n\n\n\nvoid main() {\n\n  \t\t\n x = ; }", 8},
        {"tabs only", "void\tmain()\t{\t\t\tint\tx\t=\t;\t}", 1},
        {"long name last", "void main() {}\n\n" + std::string(512, 'q'), 3},
    };
    for (const Case& l_case : kCases) {
        CompilerFixture f;
        EXPECT_EQ(f.Compile("main", l_case.m_sSource), SCRIPT_ERROR_ALREADY_REPORTED) << l_case.m_pName;
        EXPECT_NE(f.LastError().find("main.nss(" + std::to_string(l_case.m_nLine) + ")"), std::string::npos)
            << l_case.m_pName << ": " << f.LastError();
    }
}

// The column after a run of blanks counts every character since the run's last line end; runs of
// spaces are taken several at a time, so runs of every length and mix are checked.
TEST(LexerTest, RunsOfWhiteSpaceKeepTheColumn)
{
    struct Case {
        const char* m_pName;
        std::string m_sBlanks;  // between "{" and "x = 1;"
        int32_t m_nLine;
        int32_t m_nColumn;  // of the assignment, two past the "x"
    };
    const Case kCases[] = {
        {"one space", " ", 2, 5},
        {"ten spaces after a line end", "\n" + std::string(10, ' '), 3, 13},
        {"eight spaces and a tab", "\n        \t", 3, 12},
        {"blank lines with trailing spaces", "   \n   \n      ", 4, 9},
        {"seventeen spaces after crlf", "\r\n" + std::string(17, ' '), 3, 20},
        {"spaces and a tab on one line", std::string(9, ' ') + "\t   ", 2, 17},
    };
    for (const Case& l_case : kCases) {
        CompilerFixture f;
        ASSERT_EQ(f.Compile("main", "void main()\n{" + l_case.m_sBlanks + "x = 1;\n}\n"), 0)
            << l_case.m_pName << ": " << f.LastError();
        const CScriptParseTreeNode* l_pAssignment = f.FirstStatement("main");
        EXPECT_EQ(l_pAssignment->m_nLine, l_case.m_nLine) << l_case.m_pName;
        EXPECT_EQ(l_pAssignment->m_nChar, l_case.m_nColumn) << l_case.m_pName;
    }
}

// A name or number that the end of the text or byte 0xFF cuts off is dropped; one that a blank or
// punctuation ends is read, and here each of them is an error at the program level.
TEST(LexerTest, WordsCutOffByTheEndOfTheTextAreDropped)
{
    struct Case {
        const char* m_pName;
        std::string m_sLast;  // after "void main() {}\n"
        int32_t m_nError;     // 0 when the compile succeeds
    };
    const Case kCases[] = {
        {"name at the end", "void", 0},
        {"name before 0xFF", "void\xFF;", 0},
        {"number before 0xFF", "77\xFF", 0},
        {"number at the end", "7", 0},
        {"name and a blank", "void ", -597},
        {"name and a semicolon", "void;", -597},
        {"number and a blank", "77 ", -567},
    };
    for (const Case& l_case : kCases) {
        CompilerFixture f;
        const int32_t l_nResult = f.Compile("main", "void main() {}\n" + l_case.m_sLast);
        if (l_case.m_nError == 0) {
            EXPECT_EQ(l_nResult, 0) << l_case.m_pName << ": " << f.LastError();
        } else {
            EXPECT_EQ(l_nResult, SCRIPT_ERROR_ALREADY_REPORTED) << l_case.m_pName;
            EXPECT_EQ(f.LastError(), ErrorLine("main", 2, l_case.m_nError)) << l_case.m_pName;
        }
    }
}

TEST(LexerTest, PointStartsNoNumber)
{
    // ".5" is a structure part and then the integer 5.
    CompilerFixture f;
    ASSERT_EQ(f.Compile("main", "void main() { x = v.5; }"), 0) << f.LastError();
    EXPECT_EQ(DumpTree(f.FirstStatement("main")), "(= (. v 5) x)");
}

TEST(LexerTest, LongCommentsAndBytesAboveSevenBitsAreSkippedInScripts)
{
    CompilerFixture f;
    const std::string l_sSource = "// " + std::string(2000, 'c') + "\n/* " + std::string(2000, '*') +
                                  " */ void main() { s = \"caf\xE9\"; }\xA0\xB0";
    ASSERT_EQ(f.Compile("main", l_sSource), 0) << f.LastError();
    EXPECT_STREQ(f.FirstStatement("main")->m_pLeft->m_psStringData->CStr(), "caf\xE9");
}

// Comments are skipped a run at a time: the lines they span still count, a block comment ends
// at the first "*/" whatever stars come before it, and byte 0xFF ends the text inside a comment
// as anywhere else.
TEST(LexerTest, CommentsKeepTheLineCountAndEndWhereTheyShould)
{
    struct Case {
        const char* m_pName;
        std::string m_sSource;
        int32_t m_nLine;  // of the error, 0: compiles
    };
    const Case kCases[] = {
        {"block over lines", "/* one\ntwo\r\nthree\n*/ void main() {\n x = ; }", 5},
        {"stars before the end", "/***/ void main() { /* ** * **/ }", 0},
        {"slash star slash is open", "/*/ void main() {} */ void main() {\n x = ; }", 2},
        {"star slash split by a line", "/* *\n/ still open */ void main() {\n\n x = ; }", 4},
        {"line comment then code", "// a // b /* c\nvoid main() { }\n// last", 0},
        {"line comment with carriage return", "// a\r\n// b\r\nvoid main() {\r\n x = ; }", 4},
        {"0xFF in a line comment", "void main() { }\n// a \xFF\n x = ;", 0},
        {"0xFF in a block comment", "void main() { }\n/* a \xFF */ x = ;", 0},
        {"block comment open at the end", "void main() { }\n/* never closed\n\n", 0},
        {"comments between tokens", "void/**/main(/*a*/)//\n{int/*\n\n*/x=;}", 4},
    };
    for (const Case& l_case : kCases) {
        CompilerFixture f;
        const int l_nResult = f.Compile("main", l_case.m_sSource);
        if (l_case.m_nLine == 0) {
            EXPECT_EQ(l_nResult, 0) << l_case.m_pName << ": " << f.LastError();
            continue;
        }
        EXPECT_EQ(l_nResult, SCRIPT_ERROR_ALREADY_REPORTED) << l_case.m_pName;
        EXPECT_NE(f.LastError().find("main.nss(" + std::to_string(l_case.m_nLine) + ")"), std::string::npos)
            << l_case.m_pName << ": " << f.LastError();
    }
}

// Numbers and operators written without blanks, right after names and digits: which tokens the
// characters become, as the tree shows them.
TEST(LexerTest, NumbersAndOperatorsWithoutBlanksSplitWhereTheyShould)
{
    struct Case {
        const char* m_pStatement;
        const char* m_pTree;
    };
    const Case kCases[] = {
        {"x=12+3;", "(= (+ 12 3) x)"},
        {"x=0x1F;", "(= 31 x)"},
        {"x=1.5f*2;", "(= (* 1.5f 2) x)"},
        {"x=7.;", "(= 7f x)"},
        {"a<<=b;", "(= (<< a b) a)"},
        {"a>>>=b;", "(= (>>> a b) a)"},
        {"x=a<=b;", "(= (<= a b) x)"},
        {"x=a&&b||c;", "(= (|| (&& a b) c) x)"},
        {"x&=b;", "(= (& x b) x)"},
        {"x=!b;", "(= (! b) x)"},
        {"x=a--;", "(= (POST-- a) x)"},
        {"x=a- -b;", "(= (- a (NEG b)) x)"},
        {"x=a==b!=c;", "(= (!= (== a b) c) x)"},
        {"x=9%a^2;", "(= (^ (% 9 a) 2) x)"},
    };
    for (const Case& l_case : kCases) {
        CompilerFixture f;
        ASSERT_EQ(f.Compile("main", std::string("void main() { ") + l_case.m_pStatement + " }"), 0)
            << l_case.m_pStatement << ": " << f.LastError();
        EXPECT_EQ(DumpTree(f.FirstStatement("main")), l_case.m_pTree) << l_case.m_pStatement;
    }
}

TEST(LexerTest, FloatLiteralsRoundEveryStepToFloat)
{
    EXPECT_EQ(CScriptCompiler::ParseFloatLiteral("1.5", 3), 1.5f);
    EXPECT_EQ(CScriptCompiler::ParseFloatLiteral("-2.25", 5), -2.25f);
    EXPECT_EQ(CScriptCompiler::ParseFloatLiteral("10.", 3), 10.0f);
    EXPECT_EQ(CScriptCompiler::ParseFloatLiteral("0.5", 3), 0.5f);
}

TEST(LexerTest, CharacterThatCannotContinueTheTokenIsRefused)
{
    CompilerFixture f;
    CScriptCompiler& c = f.m_compiler;
    c.ClearToken();
    c.m_nTokenStatus = TOKEN_SHIFT_RIGHT;  // as after ">>"
    EXPECT_EQ(c.ParseCharacter('(', ' '), SCRIPT_ERROR_UNEXPECTED_CHARACTER);
    c.ClearToken();
    c.m_nTokenStatus = TOKEN_HEX_INTEGER_LITERAL;
    EXPECT_EQ(c.ParseCharacter('_', ' '), SCRIPT_ERROR_UNEXPECTED_CHARACTER);
    c.ClearToken();
}

}  // namespace
}  // namespace qdv::test
