// The grammar: the error code and line of every syntax error, and the shape of the trees the
// code generator walks.
#include <gtest/gtest.h>

#include "compilertestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "testsupport/casename.h"

namespace qdv::test {
namespace {

// One refused script per row. Some rows mark limits of the grammar that are easy to miss:
// assignment is no operator within an expression, so a = b = c misses its semicolon at the second
// equals sign, and a minus may not directly follow another one, although -(-y) is accepted.
struct ErrorCase {
    const char* m_pSource;
    // The same missing token has different codes by place. A semicolon is -573 after an
    // assignment, -606 after return and -1603 after break or continue; a closing bracket is -569
    // after a condition but -566 within an expression.
    int m_nCode;
    int m_nLine;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter. Without
// it the struct would be printed as raw bytes; PrintToString also quotes the source and escapes
// its line ends, so it stays on one line.
void PrintTo(const ErrorCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << ::testing::PrintToString(a_case.m_pSource);
}

class ParserErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Each row is its own test with its own fixture, so no row depends on what an earlier error left
// behind.
TEST_P(ParserErrorTest, ReportsTheListedCodeAtTheLine)
{
    // Number rows differ in who notices the fault. 0x1g is refused by the lexer with -560, but
    // 12abc is read as the number 12 followed by a name, so the parser misses a semicolon and
    // answers -573.
    CompilerFixture f;
    const ErrorCase& c = GetParam();
    EXPECT_EQ(f.Compile("main", c.m_pSource), SCRIPT_ERROR_ALREADY_REPORTED) << c.m_pSource;
    // No talk table is loaded here, so the line holds the bare code, and the comparison does not
    // depend on the wording of any text.
    EXPECT_EQ(f.LastError(), ErrorLine("main", c.m_nLine, c.m_nCode)) << c.m_pSource;
}

// clang-format off
const ErrorCase kErrorCases[] = {
    {"void main() { int x; ", -563, 1},
    {"void main() {} #include x;", -564, 1},
    {"void main() { int 5; }", -565, 1},
    {"void main() { int x y; }", -565, 1},
    {"int PrintString;", -565, 1},
    {"struct S { int a b; };", -565, 1},
    {"void main() { x = ; }", -566, 1},
    {"void main() { PrintString(}", -566, 1},
    {"void main() { x = - -y; }", -566, 1},
    {"void main() { x = (y; }", -566, 1},
    {"void f() x", -566, 1},
    {"void f(int a b) {}", -566, 1},
    {"void x;", -567, 1},
    {"struct 5 s;", -567, 1},
    {"foo x;", -567, 1},
    {"void main() { if x; }", -568, 1},
    {"void main() { while x; }", -568, 1},
    {"void main() { switch x; }", -568, 1},
    {"void main() { for x; }", -568, 1},
    {"void main() { do x++; while x; }", -568, 1},
    {"void main() { if (x; }", -569, 1},
    {"void main() { while (x; }", -569, 1},
    {"void main() { PrintString; }", -571, 1},
    {"void main()\n{\n    x = 1\n}\n", -573, 4},
    {"void main() { a = b = c; }", -573, 1},
    {"void main() { for (x = 1 y) {} }", -573, 1},
    {"void main() { for (;; x++ y) {} }", -573, 1},
    {"void main() { do x++; while (y) }", -573, 1},
    {"void main() { 1 = x; }", -575, 1},
    {"void main() { Random(1) = x; }", -575, 1},
    {"void main() { do x++; x; }", -596, 1},
    {"int 5;", -597, 1},
    {"int x )", -598, 1},
    {"struct S { int a; x", -600, 1},
    {"struct S { const int a; };", -600, 1},
    {"struct S { int a; } x", -601, 1},
    {"int f() { return 1 }", -606, 1},
    {"void f(int) {}", -627, 1},
    {"void main() { v = [1, 2, 3]; }", -631, 1},
    {"void main() { v = [1.0 2.0]; }", -631, 1},
    {"void main() { v = [1.0, 2.0, 3.0, 4.0]; }", -631, 1},
    {"void main() { x = a ? b ; }", -1595, 1},
    {"void main() { switch (x) { default x } }", -1601, 1},
    {"void main() { switch (x) { case 1; } }", -1602, 1},
    {"void main() { while (1) { break } }", -1603, 1},
    {"void main() { while (1) { continue x; } }", -1603, 1},
    {"const object O;", -3741, 1},
    {"const vector V;", -3741, 1},
    {"void main() { else x; }", -6823, 1},
    {"void main()\n{\n    switch (x);\n}\n", -9081, 4},
    {"void main()\n{\n    while (x);\n}\n", -9082, 4},
    {"void main()\n{\n    do ; while (x);\n}\n", -9082, 3},
    {"void main()\n{\n    for (;;);\n}\n", -9083, 4},
    {"void main()\n{\n    if (x);\n}\n", -10407, 4},
    {"void main()\n{\n    if (x) y++; else ;\n}\n", -40104, 4},
    {"const int A = 1.5;", -3752, 1},
    {"const string S = -\"a\";", -3752, 1},
    // Lexer.
    {"void main() { x = 1.2.3; }", -560, 1},
    {"void main() { x = 0x1g; }", -560, 1},
    {"#includes \"a\"", -602, 1},
    {"void main()\n{\n    PrintString(\"open\n\");\n}\n", -4855, 3},
    {"void main() { x = 1f; }", -573, 1},
    {"void main() { x = 12abc; }", -573, 1},
    // The first operand of an expression, a value or a condition, followed at once by what ends it.
    {"void main() { x = s.a ? b c; }", -1595, 1},
    {"void main() { x = a++ ? b c; }", -1595, 1},
    {"void main() { x = s.a = 1; }", -573, 1},
    {"void main() { s.a++ = 1; }", -575, 1},
    {"void main() { if (a++ b) {} }", -569, 1},
    {"void main() { PrintString(s.a b); }", -566, 1},
    {"void main() { x = a.; }", -573, 1},  // any token names a field: the ";" too
    {"void main() { x = a.", -566, 1},
    {"void main(){x=a;y=b}", -573, 1},
    {"void main(){x=a+;}", -566, 1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(SyntaxErrors, ParserErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& a_info) {
                             // GoogleTest wants a unique name of letters, digits and underscores
                             // for each instance. Source text offers neither, so the helper gets
                             // the index of the row as well.
                             return CaseName(a_info.param.m_pSource, a_info.index);
                         });

TEST(ParserTest, CallOfAnUnknownNameNamesItInTheMessage)
{
    // The unknown call stands in each place where the parser starts an operand: an assigned value,
    // a condition, a first and a later argument, and a statement of its own. The name has to reach
    // the message from all of them.
    const char* const l_aSources[] = {
        "void main() { x = Foo(1); }",
        "void main() { while (Foo(1)) {} }",
        "void main() { PrintString(Foo(1)); }",
        "void main() { PrintString(\"a\", Foo(1)); }",
        "void main() { Foo(1); }",
    };
    for (const char* l_pSource : l_aSources) {
        CompilerFixture f;
        EXPECT_EQ(f.Compile("main", l_pSource), SCRIPT_ERROR_ALREADY_REPORTED) << l_pSource;
        EXPECT_EQ(f.LastError(), "main.nss(1): Error -622 (Foo)\n") << l_pSource;
    }
}

struct TreeCase {
    const char* m_pStatement;
    // The expected tree in the notation of DumpTree, a node followed by its children. An
    // assignment has the value first and the target second, so x = 1 reads (= 1 x). Compound
    // assignments are plain ones by then: a += 1 becomes (= (+ a 1) a), with the target in the
    // tree twice.
    const char* m_pTree;
};

void PrintTo(const TreeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << ::testing::PrintToString(a_case.m_pStatement);
}

// The trees show how loops and calls are normalised. A for becomes a WHILE whose third clause
// hangs under CONTPOINT, and a missing condition becomes the constant 1. In a call the first
// argument is outermost and later ones lie deeper on the left, so a walk that goes left first
// meets the last argument first.
class ParserTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(ParserTreeTest, BuildsTheTreeTheCodeGeneratorWalks)
{
    CompilerFixture f;
    const TreeCase& c = GetParam();
    // The statement shares its line with the closing brace. A row that ends in a line comment
    // therefore brings its own line end, or the comment would swallow the brace.
    const std::string l_sSource = std::string("void main() { ") + c.m_pStatement + " }";
    // Names such as x and s are declared nowhere and the compile still answers 0: this fixture
    // exercises the grammar, not the checks of types and declarations.
    ASSERT_EQ(f.Compile("main", l_sSource), 0) << f.LastError();
    EXPECT_EQ(DumpTree(f.FirstStatement("main")), c.m_pTree) << c.m_pStatement;
}

// clang-format off
const TreeCase kTreeCases[] = {
    {"x = 1 + 2 * 3 - 4;", "(= (- (+ 1 (* 2 3)) 4) x)"},
    {"x = a || b && c | d ^ e & f;", "(= (|| a (&& b (| c (^ d (& e f))))) x)"},
    {"x = a == b != c;", "(= (!= (== a b) c) x)"},
    {"x = a < b <= c > d >= e;", "(= (>= (> (<= (< a b) c) d) e) x)"},
    {"x = a << b >> c >>> d;", "(= (>>> (>> (<< a b) c) d) x)"},
    {"x = a / b % c;", "(= (% (/ a b) c) x)"},
    {"a += 1;", "(= (+ a 1) a)"},
    {"a>>>=b;", "(= (>>> a b) a)"},
    {"a<<=b;", "(= (<< a b) a)"},
    {"a -= 1; ", "(= (- a 1) a)"},
    {"a |= b;", "(= (| a b) a)"},
    {"s.a.b = 1;", "(= 1 (. (. s a) b))"},
    {"s.a += 1;", "(= (+ (. s a) 1) (. s a))"},
    {"x = -(-y);", "(= (NEG (NEG y)) x)"},
    {"x = !(~y);", "(= (! (~ y)) x)"},
    {"x = ++y + y--;", "(= (+ (PRE++ y) (POST-- y)) x)"},
    {"x = a ? b : c ? d : e;", "(= (?: (COND a) (CHOICES b (?: (COND c) (CHOICES d e)))) x)"},
    {"x = NEGATIVE;", "(= -1 x)"},
    {"x = HALF;", "(= 0.5f x)"},
    {"x = GREETING;", "(= \"hello\" x)"},
    {"x = 0x1F + 0X10 + 0x;", "(= (+ (+ 31 16) 0) x)"},
    {"x = 1.5f;", "(= 1.5f x)"},
    {"v = [1.0, 2.0];", "(= [1,2,0] v)"},
    {"v = [];", "(= [0,0,0] v)"},
    {"o = OBJECT_SELF;", "(= OBJECT_SELF o)"},
    {"x = /*/ y */ 2;", "(= 2 x)"},
    {"x = /* a ** / b */ 3;", "(= 3 x)"},
    {"x = 4; // y = 5;\n", "(= 4 x)"},
    {"PrintString(\"a\");", "(CALL (ARG - (VAL \"a\")) PrintString)"},
    {"DelayCommand(1.0, PrintString(\"b\"));",
     "(CALL (ARG (ARG - (VAL (ACTION (CALL (ARG - (VAL \"b\")) PrintString)))) (VAL 1f)) DelayCommand)"},
    {"x = Random(10);", "(= (CALL (ARG - (VAL 10)) Random) x)"},
    {"if (a) b++; else c++;", "(IF (IFCOND (INT (VAL a))) (CHOICE (ITEM (POST++ b)) (ITEM (POST++ c))))"},
    {"while (a) { }", "(WHILE (LOOPCOND (INT (VAL a))) (BODY (CTRL (COMPOUND) (CTRL (CONTPOINT)))))"},
    {"for (;;) {}",
     "(FOR (ITEM - (CTRL (WHILE (LOOPCOND (INT (VAL 1))) (BODY (CTRL (COMPOUND)) (CTRL (CONTPOINT) (ITEM)))))))"},
    {"for (i = 0; i < 3; i++) x;",
     "(FOR (ITEM (INT (VAL (= 0 i))) (CTRL (WHILE (LOOPCOND (INT (VAL (< i 3)))) (BODY (ITEM x) (CTRL (CONTPOINT) (ITEM (INT (VAL (POST++ i))))))))))"},
    {"do x++; while (a);", "(DO (ITEM (POST++ x)) (DOCOND (INT (VAL a))))"},
    {"switch (a) { case -1: default: break; }",
     "(SWITCH (SWCOND (INT (VAL a))) (CTRL (COMPOUND (LIST (ITEM (CASE (NEG 1)) (ITEM (DEFAULT) (ITEM (BREAK))))))))"},
    {"int a = 1, b;", "(LIST (ITEM (DECL int (VARLIST a)) (ITEM (= (VAL 1) a) (ITEM (DECL int (VARLIST b))))))"},
    {"return;", "(RETURN)"},
    // A first operand's postfix part, then what follows it, in each place an operand starts.
    {"x = s.a++ + 1;", "(= (+ (POST++ (. s a)) 1) x)"},
    {"x = a-- ? s.b : c;", "(= (?: (COND (POST-- a)) (CHOICES (. s b) c)) x)"},
    {"s.a.b++;", "(POST++ (. (. s a) b))"},
    {"x = s.a;", "(= (. s a) x)"},
    {"PrintString(s.a, t.b + 1);", "(CALL (ARG (ARG - (VAL (+ (. t b) 1))) (VAL (. s a))) PrintString)"},
    {"if (s.a--) x++;", "(IF (IFCOND (INT (VAL (POST-- (. s a))))) (CHOICE (ITEM (POST++ x))))"},
    {"while (a && s.b) { }", "(WHILE (LOOPCOND (INT (VAL (&& a (. s b))))) (BODY (CTRL (COMPOUND) (CTRL (CONTPOINT)))))"},
    {"x=(a+b)*c;y=d;", "(= (* (+ a b) c) x)"},
    {"x=a<<b>=c?d:e;", "(= (?: (COND (>= (<< a b) c)) (CHOICES d e)) x)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Statements, ParserTreeTest, ::testing::ValuesIn(kTreeCases),
                         [](const ::testing::TestParamInfo<TreeCase>& a_info) {
                             return CaseName(a_info.param.m_pStatement, a_info.index);
                         });

TEST(ParserTest, EmptyFileCompilesToAnEmptyDeclarationList)
{
    CompilerFixture f;
    // A file without main is no error at this level; the entry function is not looked for here.
    EXPECT_EQ(f.Compile("main", "// nothing here\n"), 0);
    // An empty program is a null tree rather than an empty node, so code that walks either list
    // has to accept null.
    EXPECT_EQ(f.Tree(), nullptr);
    EXPECT_EQ(f.m_compiler.m_pGlobalVariableParseTree, nullptr);
}

TEST(ParserTest, ConstGlobalBecomesANamedConstantNotAVariable)
{
    CompilerFixture f;
    ASSERT_EQ(f.Compile("main", "const int A = -5;\nconst float B = 2.5;\nconst string C = \"c\";\n"
                                "void main() { x = A + B + C; }"), 0) << f.LastError();
    // The values stand in the tree in place of the names, the sign already applied to -5. Adding
    // an integer, a float and a string passes here because types are not checked.
    EXPECT_EQ(DumpTree(f.FirstStatement("main")), "(= (+ (+ -5 2.5f) \"c\") x)");
    EXPECT_EQ(f.m_compiler.m_pGlobalVariableParseTree, nullptr);
    const int32_t l_nIndex = f.m_compiler.FindIdentifier("B");
    ASSERT_GE(l_nIndex, 0);
    EXPECT_EQ(f.m_compiler.GetIdentifier(l_nIndex).m_nIdentifierType, SCRIPT_IDENTIFIER_CONSTANT);
    // The text is made anew from the value with six decimals; it is not the 2.5 of the source.
    // Constants of the identifier specification keep the text as written.
    EXPECT_STREQ(f.m_compiler.GetIdentifier(l_nIndex).m_sStringData.CStr(), "2.500000");
}

TEST(ParserTest, GlobalsAndStructuresGoToTheGlobalListInOrder)
{
    CompilerFixture f;
    ASSERT_EQ(f.Compile("main", "int g = 3, h;\nstruct S { int a, b; float c; };\nvoid main() {}"), 0)
        << f.LastError();
    // Globals and structure definitions share one list, so their order in the source is kept. The
    // declaration of g and h is split into a declaration of g, its assignment and a declaration of
    // h, while the fields a and b stay together in one declaration.
    EXPECT_EQ(DumpTree(f.m_compiler.m_pGlobalVariableParseTree),
              "(GLOBALS - (ITEM (LIST (ITEM (DECL:g int (VARLIST g)) (ITEM (= (VAL 3) g) (ITEM (DECL int (VARLIST h)))))) "
              "(ITEM (STRUCTDEF (struct:S) (ITEM (DECL int (VARLIST a (VARLIST b))) (ITEM (DECL float (VARLIST c))))))))");
}

TEST(ParserTest, FunctionsKeepDeclarationOrderInTheTopLevelList)
{
    CompilerFixture f;
    // The default value of b is given in the prototype only; the later definition repeats the
    // parameters without it and is still accepted.
    ASSERT_EQ(f.Compile("main", "int f(int a, float b = -1.5);\nvoid main() {}\nint f(int a, float b) { return a; }"), 0)
        << f.LastError();
    std::string l_sNames;
    // Items are chained through the right child, and the function's name lies three steps to the
    // left of its item. The prototype and the definition of f are separate items, hence f appears
    // twice.
    for (const CScriptParseTreeNode* l_pItem = f.Tree(); l_pItem != nullptr; l_pItem = l_pItem->m_pRight) {
        l_sNames += std::string(l_pItem->m_pLeft->m_pLeft->m_pLeft->m_psStringData->CStr()) + " ";
    }
    EXPECT_EQ(l_sNames, "f main f ");
}

TEST(ParserTest, DeepNestingGrowsTheParseStack)
{
    CompilerFixture f;
    // Each level of parentheses holds two entries: 1000 levels need more than the first stack.
    const std::string l_sSource = "void main() { x = " + std::string(1000, '(') + "1" + std::string(1000, ')') + "; }";
    ASSERT_EQ(f.Compile("main", l_sSource), 0) << f.LastError();
    // Without this check the test could pass on the first stack alone if its initial size were
    // ever raised above what 1000 levels need.
    EXPECT_GT(f.m_compiler.m_nSRStackEntries, CScriptCompiler::kInitialParseStackSize);
    // Parentheses leave no nodes of their own, so the tree is as flat as that of x = 1.
    EXPECT_EQ(DumpTree(f.FirstStatement("main")), "(= 1 x)");
}

}  // namespace
}  // namespace qdv::test
