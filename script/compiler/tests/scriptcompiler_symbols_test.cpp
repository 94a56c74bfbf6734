// Name lookup and the script's own functions in the identifier list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "compilertestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "testsupport/casename.h"

namespace qdv::test {
namespace {

struct FunctionCase {
    const char* m_pSource;
    // The non-zero value is the negative number printed in the error line, not what the compile
    // call returns.
    int m_nCode;  // 0: compiles
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// the type. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const FunctionCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << ::testing::PrintToString(a_case.m_pSource);
}

// The plain TESTs below share this name without a clash: the instantiated cases run under the
// prefixed suite name Declarations/UserFunctionTest, so gtest does not see two fixtures in one
// suite.
class UserFunctionTest : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(UserFunctionTest, DeclarationsAreCheckedAsTheyComplete)
{
    CompilerFixture f;
    const FunctionCase& c = GetParam();
    // main goes on a line of its own after the case text, so the lines of the case keep their
    // numbers.
    const int l_nResult = f.Compile("main", std::string(c.m_pSource) + "\nvoid main() {}\n");
    if (c.m_nCode == 0) {
        EXPECT_EQ(l_nResult, 0) << c.m_pSource << ": " << f.LastError();
    } else {
        // The return value says only that a message was written. Which rule was broken can be read
        // from the error line alone, so both are checked.
        EXPECT_EQ(l_nResult, SCRIPT_ERROR_ALREADY_REPORTED) << c.m_pSource;
        EXPECT_EQ(f.LastError(), ErrorLine("main", 1, c.m_nCode)) << c.m_pSource;
    }
}

// clang-format off
const FunctionCase kFunctionCases[] = {
    {"int f(int a = 1, int b);", -628},
    {"void f(vector v = [1.0, 2.0, 3.0]);", 0},
    {"void f(object o = OBJECT_SELF);", 0},
    {"void f(int a = -1, float b = -2.5, string s = \"x\", object o = OBJECT_INVALID);", 0},
    {"void f(int a); void f(float a) {}", -617},
    {"void f(int a); void f(int a, int b) {}", -617},
    {"void f(struct S s); void f(struct T s) {}", -617},
    {"void f(int a); void f(int b) {}", 0},
    {"int f(int a); float f(int a) { return 1.0; }", 0},  // the return type is not compared
    {"void f(effect e = 1);", -629},
    {"void f(struct S s = [1.0, 2.0, 3.0]);", -629},
    {"void f(int a = 1.5);", -630},
    {"void f(int a = x);", -630},
    {"void f(string s = -\"x\");", -630},
    {"const int f();", -608},
    {"void PrintString(string s);", 0},
    {"void PrintString(int n);", -617},
    {"void f(int a) {}\nvoid f(int a);", 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Declarations, UserFunctionTest, ::testing::ValuesIn(kFunctionCases),
                         [](const ::testing::TestParamInfo<FunctionCase>& a_info) {
                             // gtest needs test names that are unique and made of letters, digits
                             // and underscores, which the source text is not, so the text goes
                             // through CaseName together with its index.
                             return CaseName(a_info.param.m_pSource, a_info.index);
                         });

// Two bodies for one name are an error, while a declaration repeated after the body is accepted,
// as the last row of the table shows.
TEST(UserFunctionTest, SecondDefinitionIsReportedWithTheFunctionsName)
{
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "void f() {}\nvoid f() {}\nvoid main() {}"), SCRIPT_ERROR_ALREADY_REPORTED);
    // This message carries no line number, unlike the errors built with ErrorLine. It names the
    // function instead.
    EXPECT_EQ(f.LastError(), "main.nss: Error -609 (f)\n");
}

// The body is what makes the difference: the table above accepts "void PrintString(string s);" as
// a matching declaration of an engine command, but giving a command a body counts as defining it
// again.
TEST(UserFunctionTest, DefinitionOfAnEngineCommandIsASecondDefinition)
{
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "int Random(int n) { return n; }\nvoid main() {}"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), "main.nss: Error -609 (Random)\n");
}

TEST(UserFunctionTest, DefaultsAreStoredAndDetachedFromTheTree)
{
    CompilerFixture f;
    // The function is declared without a body, which is why the entry must report no
    // implementation below. The four parameters cover one without a default, a negative number, an
    // object and a vector.
    ASSERT_EQ(f.Compile("main", "void f(int a, int b = -3, object o = OBJECT_SELF, vector v = [1.0, 2.0, 3.0]);\n"
                                "void main() {}"), 0) << f.LastError();
    const int32_t l_nIndex = f.m_compiler.FindIdentifier("f");
    ASSERT_GE(l_nIndex, 0);
    const CScriptCompilerIdListEntry& l_entry = f.m_compiler.GetIdentifier(l_nIndex);
    EXPECT_EQ(l_entry.m_nParameters, 4);
    // Only a has no default, so one of the four parameters must be passed by a caller.
    EXPECT_EQ(l_entry.m_nNonOptionalParameters, 1);
    EXPECT_EQ(l_entry.m_nIdIdentifier, -1);
    EXPECT_EQ(l_entry.m_bImplementationInPlace, 0);
    // The default arrays are indexed by the parameter's position, not by a count of defaults: b is
    // parameter 1, so its -3 sits at index 1.
    EXPECT_EQ(l_entry.m_pnOptionalParameterIntegerData[1], -3);
    EXPECT_EQ(l_entry.m_poidOptionalParameterObjectData[0], SCRIPT_OBJECT_INVALID);  // no default
    // OBJECT_SELF is stored as 0, so 0 cannot also mean "no object". That is why parameter 0 above
    // holds SCRIPT_OBJECT_INVALID.
    EXPECT_EQ(l_entry.m_poidOptionalParameterObjectData[2], 0u);
    // Vectors take three floats per parameter. v is parameter 3, so its components start at 3 * 3
    // = 9, and index 10 is the second one, 2.0.
    EXPECT_EQ(l_entry.m_pfOptionalParameterVectorData[3 * 3 + 1], 2.0f);
    // The parameter nodes keep their types but not the default values.
    const CScriptParseTreeNode* l_pParameter = f.Tree()->m_pLeft->m_pLeft->m_pRight;
    // In the dump the first child of a parameter is the next parameter and the second is its type.
    // v is the last one, so "-" fills its first place. A default left in the tree would show up as
    // a further node, such as one for -3.
    EXPECT_EQ(DumpTree(l_pParameter), "(56:a (56:b (56:o (56:v - (struct:vector)) object) int) int)");
}

TEST(UserFunctionTest, MoreThanThirtyTwoParametersAreRefused)
{
    std::string l_sParameters;
    // The loop runs from p0 to p32, which is 33 parameters, one more than the limit.
    for (int i = 0; i < 33; ++i) {
        l_sParameters += (i ? ", int p" : "int p") + std::to_string(i);
    }
    CompilerFixture f;
    EXPECT_EQ(f.Compile("main", "void f(" + l_sParameters + ");"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), ErrorLine("main", 1, -4835));
}

// The parameter arrays grow by doubling from 4, in one step for a whole list, and keep what the
// used places held; the places beyond start empty, objects at "no object".
struct ParameterSpaceCase {
    int32_t m_nFilled;    // parameters written before the growth
    int32_t m_nAskedFor;  // capacity asked for
    // A capacity that was granted is at least 4, so 0 is free to mark a refused request.
    int32_t m_nSpace;     // capacity expected, 0 on refusal
};

void PrintTo(const ParameterSpaceCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_nFilled << " filled, " << a_case.m_nAskedFor << " asked for";
}

class ParameterSpaceTest : public ::testing::TestWithParam<ParameterSpaceCase> {};

// The test fills some places, asks for more room and then checks both halves of the arrays: the
// used places must hold their old values and the rest must be in the empty state. These checks
// also run after a refusal, which must leave the entry as it was.
TEST_P(ParameterSpaceTest, GrowsInOneStepAndKeepsTheUsedPlaces)
{
    const ParameterSpaceCase& c = GetParam();
    CScriptCompilerIdListEntry l_entry;
    // The arrays need room before they are written to directly. A request for 0 places must
    // succeed too, since two of the cases start with nothing filled.
    ASSERT_EQ(l_entry.ReserveParameterSpace(c.m_nFilled), 0);
    for (int32_t i = 0; i < c.m_nFilled; ++i) {
        // Values start at 1 so that a kept place differs from an empty one, which holds 0. Several
        // of the numbers below are 0 for i = 0, so for those it is the later places that tell the
        // two apart.
        l_entry.m_pchParameters[i] = static_cast<uint8_t>(i + 1);
        // The long text would not fit the small inline buffer of a string type that has one, so
        // growth has to carry over text held elsewhere. The number at the end exposes names that
        // land in the wrong place.
        l_entry.m_psStructureParameterNames[i] = ("a structure name longer than inline" + std::to_string(i)).c_str();
        l_entry.m_pbOptionalParameters[i] = 1;
        l_entry.m_pnOptionalParameterIntegerData[i] = -i;
        l_entry.m_pfOptionalParameterFloatData[i] = 0.5f * i;
        l_entry.m_psOptionalParameterStringData[i] = std::to_string(i).c_str();
        l_entry.m_poidOptionalParameterObjectData[i] = static_cast<uint32_t>(i);
        // Writing the last of the three components reaches the end of the used range: with 3
        // places filled the highest index is 2 * 3 + 2 = 8.
        l_entry.m_pfOptionalParameterVectorData[i * 3 + 2] = 2.0f * i;
    }
    // The places were written directly, so the count of used ones has to be set by hand before the
    // next growth.
    l_entry.m_nParameters = c.m_nFilled;
    const int32_t l_nBefore = l_entry.m_nParameterSpace;
    const int32_t l_nResult = l_entry.ReserveParameterSpace(c.m_nAskedFor);
    if (c.m_nSpace == 0) {
        EXPECT_EQ(l_nResult, SCRIPT_ERROR_TOO_MANY_PARAMETERS);
        EXPECT_EQ(l_entry.m_nParameterSpace, l_nBefore);
    } else {
        EXPECT_EQ(l_nResult, 0);
        EXPECT_EQ(l_entry.m_nParameterSpace, c.m_nSpace);
    }
    for (int32_t i = 0; i < c.m_nFilled; ++i) {
        EXPECT_EQ(l_entry.m_pchParameters[i], i + 1);
        EXPECT_EQ(l_entry.m_psStructureParameterNames[i], ("a structure name longer than inline" + std::to_string(i)).c_str());
        EXPECT_EQ(l_entry.m_pbOptionalParameters[i], 1);
        EXPECT_EQ(l_entry.m_pnOptionalParameterIntegerData[i], -i);
        EXPECT_EQ(l_entry.m_pfOptionalParameterFloatData[i], 0.5f * i);
        EXPECT_EQ(l_entry.m_psOptionalParameterStringData[i], std::to_string(i).c_str());
        EXPECT_EQ(l_entry.m_poidOptionalParameterObjectData[i], static_cast<uint32_t>(i));
        EXPECT_EQ(l_entry.m_pfOptionalParameterVectorData[i * 3 + 2], 2.0f * i);
    }
    // For 4 filled and 17 asked for, this covers places 4 to 31. For the refused request with 2
    // filled, it covers places 2 and 3 of the old capacity of 4. With 32 filled it does not run.
    for (int32_t i = c.m_nFilled; i < l_entry.m_nParameterSpace; ++i) {
        EXPECT_EQ(l_entry.m_pchParameters[i], 0);
        EXPECT_TRUE(l_entry.m_psStructureParameterNames[i].IsEmpty());
        EXPECT_EQ(l_entry.m_pbOptionalParameters[i], 0);
        EXPECT_EQ(l_entry.m_pnOptionalParameterIntegerData[i], 0);
        EXPECT_TRUE(l_entry.m_psOptionalParameterStringData[i].IsEmpty());
        EXPECT_EQ(l_entry.m_poidOptionalParameterObjectData[i], SCRIPT_OBJECT_INVALID);
        EXPECT_EQ(l_entry.m_pfOptionalParameterVectorData[i * 3], 0.0f);
    }
}

// The request for 17 with 4 filled must pass 8 and 16 and end at 32 in one call, while the request
// for 4 with 3 filled already fits. 32 is still granted and 33 is not. The last case shows that
// the size of the request decides, even when only 2 places are used.
INSTANTIATE_TEST_SUITE_P(Capacities, ParameterSpaceTest,
                         ::testing::Values(ParameterSpaceCase{0, 1, 4}, ParameterSpaceCase{0, 5, 8},
                                           ParameterSpaceCase{3, 4, 4}, ParameterSpaceCase{4, 17, 32},
                                           ParameterSpaceCase{8, 9, 16}, ParameterSpaceCase{16, 32, 32},
                                           ParameterSpaceCase{32, 33, 0}, ParameterSpaceCase{2, 40, 0}));

TEST(ParameterSpaceTest, ExpandingDoublesUpToThirtyTwoAndAMovedEntryKeepsItsTexts)
{
    CScriptCompilerIdListEntry l_entry;
    // An entry starts without any space, so the first call gives 4 and each later one doubles it.
    // The fifth call, after the loop, is refused.
    for (int32_t l_nSpace : {4, 8, 16, 32}) {
        ASSERT_EQ(l_entry.ExpandParameterSpace(), 0);
        EXPECT_EQ(l_entry.m_nParameterSpace, l_nSpace);
    }
    EXPECT_EQ(l_entry.ExpandParameterSpace(), SCRIPT_ERROR_TOO_MANY_PARAMETERS);
    // Place 31 is the last one and exists only once the capacity has reached 32.
    l_entry.m_psOptionalParameterStringData[31] = "the last default, kept across the move";
    l_entry.m_nParameters = 32;
    CScriptCompilerIdListEntry l_moved(std::move(l_entry));
    EXPECT_EQ(l_moved.m_psOptionalParameterStringData[31], "the last default, kept across the move");
    l_entry.Clear();  // the moved-from entry is reusable and frees nothing of the moved one's
    EXPECT_EQ(l_entry.m_nParameterSpace, 0);
    EXPECT_EQ(l_entry.m_pchParameters.Get(), nullptr);
    // Repeating the check after Clear proves that the two entries share no storage. Had the move
    // copied the pointers and left them in the source as well, Clear would have released the text
    // read here.
    EXPECT_EQ(l_moved.m_psOptionalParameterStringData[31], "the last default, kept across the move");
}

TEST(NameTableTest, KeywordsConstantsFunctionsAndStructuresAreClassified)
{
    CompilerFixture f;
    CScriptCompiler& c = f.m_compiler;
    // The helper puts a word straight into the token buffer as if the reader had just finished it,
    // so ClassifyName is tested without any parsing. A negative result is an error code and is
    // returned in place of the token kind.
    auto Classify = [&c](const char* a_pWord) {
        // The word is copied without its terminating zero, so the length set here is the only
        // thing that marks its end.
        c.m_nTokenCharacters = static_cast<int32_t>(strlen(a_pWord));
        memcpy(c.m_pchToken, a_pWord, static_cast<size_t>(c.m_nTokenCharacters));
        c.m_nTokenStatus = TOKEN_NAME;
        const int32_t l_nResult = c.ClassifyName();
        return l_nResult < 0 ? l_nResult : c.m_nTokenStatus;
    };
    EXPECT_EQ(Classify("while"), TOKEN_KEYWORD_WHILE);
    EXPECT_EQ(Classify("#include"), TOKEN_KEYWORD_INCLUDE);
    EXPECT_EQ(Classify("ENGINE_STRUCTURE_7"), TOKEN_KEYWORD_ENGINE_STRUCTURE_DEFINITION);
    EXPECT_EQ(Classify("location"), TOKEN_ENGINE_STRUCTURE_0 + 1);
    EXPECT_EQ(Classify("EffectHeal"), TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0);
    EXPECT_EQ(Classify("GetPosition"), TOKEN_STRUCT_IDENTIFIER);
    EXPECT_EQ(Classify("PrintString"), TOKEN_VOID_IDENTIFIER);
    EXPECT_EQ(Classify("Whilst"), TOKEN_IDENTIFIER);
    // A word that starts with # and is no known directive is an error, whereas an unknown plain
    // word such as "Whilst" is simply an identifier.
    EXPECT_EQ(Classify("#includes"), SCRIPT_ERROR_UNKNOWN_DIRECTIVE);
    EXPECT_EQ(Classify("NEGATIVE"), TOKEN_INTEGER_LITERAL);
    // Classifying a constant replaces the name in the token buffer with its value as text. This
    // has to be read before the next call to Classify overwrites the buffer.
    EXPECT_EQ(std::string(c.m_pchToken, static_cast<size_t>(c.m_nTokenCharacters)), "-1");
    EXPECT_EQ(Classify("ORIGIN"), TOKEN_NAME);  // a vector constant has no literal form
}

// A name must not resolve to a longer one that begins with it, even when their hashes collide.
TEST(NameTableTest, LookupComparesTheFullName)
{
    CompilerFixture f;
    CScriptCompiler& c = f.m_compiler;
    const std::string l_sShort = "ab";
    const uint32_t l_nHash = c.HashText(l_sShort.data(), 2);
    std::string l_sLong;
    // The search tries up to 26^4 = 456,976 six-letter names that begin with "ab". The test for an
    // empty l_sLong in each loop ends all four as soon as one collides.
    for (char a = 'a'; a <= 'z' && l_sLong.empty(); ++a) {
        for (char b = 'a'; b <= 'z' && l_sLong.empty(); ++b) {
            for (char d = 'a'; d <= 'z' && l_sLong.empty(); ++d) {
                for (char e = 'a'; e <= 'z' && l_sLong.empty(); ++e) {
                    // The sum starts with a string, so each letter is appended as a character
                    // rather than added up as a number.
                    const std::string l_sName = l_sShort + a + b + d + e;
                    if (c.HashText(l_sName.data(), 6) == l_nHash) {
                        l_sLong = l_sName;
                    }
                }
            }
        }
    }
    // Without a colliding name the checks below would pass without testing the comparison, so the
    // test stops here.
    ASSERT_FALSE(l_sLong.empty()) << "no colliding name in the search space";

    f.AddSource("spec2", "void " + l_sLong + "();\n");
    c.SetIdentifierSpecification("spec2");
    // The long name must be in the table first. Only then does the failed lookup of "ab", which
    // has the same hash, show that the names themselves are compared.
    ASSERT_GE(c.LookupName(l_sLong.data(), 6), 0);
    EXPECT_EQ(c.LookupName(l_sShort.data(), 2), SCRIPT_ERROR_UNDEFINED_IDENTIFIER);
    // "ab" stays a plain name that a script can declare.
    EXPECT_EQ(f.Compile("main", "void main() { int ab = 1; }"), 0) << f.LastError();
}

TEST(NameTableTest, UserSymbolsLeaveTheTableWhenTheCompileEnds)
{
    CompilerFixture f;
    ASSERT_EQ(f.Compile("main", "const int LIMIT = 3;\nvoid Helper() {}\nvoid main() {}"), 0) << f.LastError();
    // After a successful compile the script's names can still be looked up. They are gone once the
    // next compile has run, even though that one fails.
    EXPECT_GE(f.m_compiler.FindIdentifier("Helper"), 0);
    ASSERT_EQ(f.Compile("other", "void main() { Helper(); }"), SCRIPT_ERROR_ALREADY_REPORTED);
    EXPECT_EQ(f.LastError(), "other.nss(1): Error -622 (Helper)\n");
    EXPECT_EQ(f.m_compiler.FindIdentifier("Helper"), SCRIPT_ERROR_UNDEFINED_IDENTIFIER);
    EXPECT_EQ(f.m_compiler.FindIdentifier("LIMIT"), SCRIPT_ERROR_UNDEFINED_IDENTIFIER);
    EXPECT_GE(f.m_compiler.FindIdentifier("PrintString"), 0);
}

// A script may declare more names than the first hash table and the first identifier list hold:
// both grow, every name stays found, and when the compile ends the script's names leave the table
// without cutting the paths of the names that stay (the command declarations', the keywords).
TEST(NameTableTest, AScriptOfManyFunctionsGrowsTheTablesAndLeavesThemClean)
{
    // One and a half times the first table size, so the functions alone outnumber its slots.
    constexpr int kFunctions = 3 * CScriptCompiler::kHashTableSize / 2;
    std::string l_sScript = "int F0() { return 0; }\n";
    for (int i = 1; i < kFunctions; ++i) {
        // Each function calls the one before it, so a name lost while the tables grow would make
        // the compile fail.
        l_sScript += "int F" + std::to_string(i) + "() { return F" + std::to_string(i - 1) + "() + 1; }\n";
    }
    l_sScript += "void main() { PrintString(IntToString(F" + std::to_string(kFunctions - 1) + "())); }\n";
    const std::string l_sSmall = "void main() { while (TRUE) { PrintString(\"x\"); break; } }";
    CompilerFixture f;
    ASSERT_EQ(f.Compile("small", l_sSmall), 0) << f.LastError();
    // The small script gives the baseline for the slots in use. It is compiled again at the end,
    // when the count must be the same.
    const uint32_t l_nSmallUsed = f.m_compiler.m_nHashTableUsed;
    // The second round starts with tables that have already grown and has to get rid of the first
    // round's names, or the functions would count as defined twice.
    for (int l_nRound = 0; l_nRound < 2; ++l_nRound) {
        SCOPED_TRACE(l_nRound);
        ASSERT_EQ(f.Compile("many", l_sScript), 0) << f.LastError();
        EXPECT_GT(f.m_compiler.m_nHashTableSize, static_cast<uint32_t>(CScriptCompiler::kHashTableSize));
        EXPECT_GE(f.m_compiler.FindIdentifier("F0"), 0);
        EXPECT_GE(f.m_compiler.FindIdentifier(("F" + std::to_string(kFunctions - 1)).c_str()), 0);
    }
    // This compile needs while, break, TRUE and PrintString to be found after the many names have
    // been removed.
    ASSERT_EQ(f.Compile("small", l_sSmall), 0) << f.LastError();
    EXPECT_EQ(f.m_compiler.m_nHashTableUsed, l_nSmallUsed);
    EXPECT_EQ(f.m_compiler.FindIdentifier("F0"), SCRIPT_ERROR_UNDEFINED_IDENTIFIER);
    EXPECT_GE(f.m_compiler.FindIdentifier("PrintString"), 0);
}

}  // namespace
}  // namespace qdv::test
