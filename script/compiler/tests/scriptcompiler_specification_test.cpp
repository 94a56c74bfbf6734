// The identifier specification reader: command numbers, constants, defaults, engine structures
// and the errors of a broken identifier specification.
#include <gtest/gtest.h>

#include "compilertestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "testsupport/casename.h"

namespace qdv::test {
namespace {

// The result refers into the compiler's own list, so it should not be kept across another call of
// SetIdentifierSpecification, which replaces that list.
const CScriptCompilerIdListEntry& Entry(const CScriptCompiler& a_compiler, const char* a_pName)
{
    const int32_t l_nIndex = a_compiler.FindIdentifier(a_pName);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a reference.
    EXPECT_GE(l_nIndex, 0) << a_pName;
    // After a failed search the index is a negative error code. Entry 0 is read instead to keep
    // the access in range, so once the name above was not found, further failures of the caller
    // speak of the wrong entry.
    return a_compiler.GetIdentifier(l_nIndex < 0 ? 0 : l_nIndex);
}

TEST(SpecificationTest, CommandsAreNumberedInDeclarationOrderPastConstants)
{
    CompilerFixture f;
    const char* const l_aCommands[] = {"PrintString", "Random", "GetDistance", "DelayCommand",
                                       "EffectHeal", "GetPosition", "Location", "IntToString"};
    for (int32_t i = 0; i < 8; ++i) {
        const CScriptCompilerIdListEntry& l_entry = Entry(f.m_compiler, l_aCommands[i]);
        EXPECT_EQ(l_entry.m_nIdIdentifier, i) << l_aCommands[i];
        EXPECT_EQ(l_entry.m_nIdentifierType, SCRIPT_IDENTIFIER_FUNCTION);
        // A command has no body in any script, so it is marked as implemented as soon as it is
        // declared.
        EXPECT_EQ(l_entry.m_bImplementationInPlace, 1);
    }
    // A constant takes a place in the same list but no command number, which is why the numbers
    // above run without gaps.
    EXPECT_EQ(Entry(f.m_compiler, "TRUE").m_nIdIdentifier, -1);
    EXPECT_EQ(f.m_compiler.m_nPredefinedIdentifiers, 14);
    EXPECT_EQ(f.m_compiler.m_nPredefinedIdentifierDeclarations, 14);
}

TEST(SpecificationTest, ReadsTypesParametersAndDefaults)
{
    CompilerFixture f;
    const CScriptCompilerIdListEntry& l_distance = Entry(f.m_compiler, "GetDistance");
    EXPECT_EQ(l_distance.m_nReturnType, TOKEN_FLOAT_IDENTIFIER);
    EXPECT_EQ(l_distance.m_nParameters, 2);
    // Both parameters have defaults, so GetDistance may be called without arguments.
    EXPECT_EQ(l_distance.m_nNonOptionalParameters, 0);
    EXPECT_EQ(l_distance.m_poidOptionalParameterObjectData[0], 0u);  // OBJECT_SELF
    EXPECT_EQ(l_distance.m_poidOptionalParameterObjectData[1], 1u);  // OBJECT_INVALID

    const CScriptCompilerIdListEntry& l_location = Entry(f.m_compiler, "Location");
    // Return types and parameters use separate sets of tokens. The engine structure with number 1
    // is the first identifier token plus 1 here, and a vector is returned as a structure
    // identifier but accepted as TOKEN_KEYWORD_STRUCT, with its name stored beside it.
    EXPECT_EQ(l_location.m_nReturnType, TOKEN_ENGINE_STRUCTURE_IDENTIFIER_0 + 1);
    EXPECT_EQ(l_location.m_pchParameters[0], TOKEN_KEYWORD_STRUCT);
    EXPECT_STREQ(l_location.m_psStructureParameterNames[0].CStr(), "vector");
    EXPECT_EQ(l_location.m_nNonOptionalParameters, 1);
    // Defaults are stored by the position of the parameter, not by a count of the optional ones:
    // the second parameter's value is at index 1 although it is the first that has a default.
    EXPECT_EQ(l_location.m_pfOptionalParameterFloatData[1], -1.5f);

    const CScriptCompilerIdListEntry& l_position = Entry(f.m_compiler, "GetPosition");
    EXPECT_EQ(l_position.m_nReturnType, TOKEN_STRUCT_IDENTIFIER);
    EXPECT_STREQ(l_position.m_sStructureReturnName.CStr(), "vector");
    // Vector defaults lie flat in one array, three floats per parameter, so the parameter at
    // position 1 owns the indices 3 to 5.
    EXPECT_EQ(l_position.m_pfOptionalParameterVectorData[3], 1.0f);
    EXPECT_EQ(l_position.m_pfOptionalParameterVectorData[4], 2.0f);
    EXPECT_EQ(l_position.m_pfOptionalParameterVectorData[5], 3.0f);

    const CScriptCompilerIdListEntry& l_delay = Entry(f.m_compiler, "DelayCommand");
    EXPECT_EQ(l_delay.m_pchParameters[1], TOKEN_KEYWORD_ACTION);
    EXPECT_EQ(Entry(f.m_compiler, "EffectHeal").m_pnOptionalParameterIntegerData[0], 1);
}

TEST(SpecificationTest, ConstantsKeepTheirValueAndSubstitutedText)
{
    // Declared before the compiler, so it is destroyed after it; the compiler is handed only a
    // pointer to the loader.
    MemorySources l_sources;
    // B refers to a constant declared above it. Both its value and its text must come out as if -5
    // had been written, as it is for C.
    l_sources.Add("spec", "int A = 5;\nint B = -A;\nint C = -5;\n");
    CScriptCompiler l_compiler;
    l_compiler.SetSourceLoader(&l_sources);
    l_compiler.SetIdentifierSpecification("spec");
    EXPECT_STREQ(l_compiler.GetLastError().CStr(), "");
    EXPECT_EQ(Entry(l_compiler, "B").m_nIntegerData, -5);
    EXPECT_STREQ(Entry(l_compiler, "B").m_sStringData.CStr(), "-5");
    EXPECT_EQ(Entry(l_compiler, "C").m_nIntegerData, -5);
    EXPECT_STREQ(Entry(l_compiler, "C").m_sStringData.CStr(), "-5");

    l_sources.Add("spec2", "float G = -0.25;\nstring S = \"text\";\nvector V = [1.0, 2.0, 3.0];\n");
    l_compiler.SetIdentifierSpecification("spec2");
    EXPECT_EQ(Entry(l_compiler, "G").m_fFloatData, -0.25f);
    // The text is kept as it was written, sign included, without being padded to a fixed number of
    // decimals.
    EXPECT_STREQ(Entry(l_compiler, "G").m_sStringData.CStr(), "-0.25");
    EXPECT_STREQ(Entry(l_compiler, "S").m_sStringData.CStr(), "text");
    EXPECT_EQ(Entry(l_compiler, "V").m_fVectorData[2], 3.0f);
    // A name that is not found gives a negative error code instead of an index.
    EXPECT_EQ(l_compiler.FindIdentifier("A"), SCRIPT_ERROR_UNDEFINED_IDENTIFIER);  // the old list is gone
}

TEST(SpecificationTest, EngineStructureCountAboveNineMeansTen)
{
    MemorySources l_sources;
    // The count of 12 is lowered to ten, and structure 9 is then the highest that can be defined,
    // so talent sits in the last usable place.
    l_sources.Add("spec", "#define ENGINE_NUM_STRUCTURES 12\n#define ENGINE_STRUCTURE_9 talent\n"
                          "talent GetTalent(talent t);\n");
    CScriptCompiler l_compiler;
    l_compiler.SetSourceLoader(&l_sources);
    l_compiler.SetIdentifierSpecification("spec");
    EXPECT_STREQ(l_compiler.GetLastError().CStr(), "");
    EXPECT_EQ(l_compiler.m_nNumEngineDefinedStructures, 10);
    EXPECT_EQ(Entry(l_compiler, "GetTalent").m_nReturnType, TOKEN_ENGINE_STRUCTURE_IDENTIFIER_9);
    // The same name yields one token as a return type and another as a parameter type; both must
    // belong to structure 9.
    EXPECT_EQ(Entry(l_compiler, "GetTalent").m_pchParameters[0], TOKEN_ENGINE_STRUCTURE_9);
}

// One broken specification per row. For a constant of the wrong type the code follows the value
// that was given: -578 for an integer, -579 for a float and -580 for a string. Many other faults
// share -607, among them a function body and a second declaration of the same command.
struct BadSpecification {
    const char* m_pText;
    int m_nCode;
    int m_nLine;
};

void PrintTo(const BadSpecification& a_case, std::ostream* a_pOut)
{
    *a_pOut << ::testing::PrintToString(a_case.m_pText);
}

class BadSpecificationTest : public ::testing::TestWithParam<BadSpecification> {};

TEST_P(BadSpecificationTest, IsReportedAtItsLine)
{
    const BadSpecification& c = GetParam();
    MemorySources l_sources;
    l_sources.Add("spec", c.m_pText);
    CScriptCompiler l_compiler;
    l_compiler.SetSourceLoader(&l_sources);
    l_compiler.SetIdentifierSpecification("spec");
    // SetIdentifierSpecification is judged by the last error alone: it is empty after success and
    // holds one line after a failure.
    EXPECT_STREQ(l_compiler.GetLastError().CStr(), ErrorLine("spec", c.m_nLine, c.m_nCode).c_str()) << c.m_pText;
    // Giving up early must not keep a source on loan, so each error path has to hand back the text
    // that the loader supplied.
    EXPECT_EQ(l_sources.Outstanding(), 0);
}

// clang-format off
const BadSpecification kBadSpecifications[] = {
    // A structure before the count, or beyond it, would land outside the table.
    {"#define ENGINE_STRUCTURE_0 effect\n", -607, 1},
    {"#define ENGINE_NUM_STRUCTURES 2\n#define ENGINE_STRUCTURE_2 talent\n", -607, 2},
    {"int X = 1.5;\n", -579, 1},
    {"float X = 1;\n", -578, 1},
    {"int X = \"a\";\n", -580, 1},
    {"action Act();\n", -607, 1},
    {"void f(= 1);\n", -607, 1},
    {"vector V = [1.0, 2.0, 3.0, 4.0];\n", -607, 1},
    {"void f(int a, int a2)\n{\n", -607, 2},
    {"int Random(int n);\nint Random(int n);\n", -607, 2},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Errors, BadSpecificationTest, ::testing::ValuesIn(kBadSpecifications),
                         [](const ::testing::TestParamInfo<BadSpecification>& a_info) {
                             return CaseName(a_info.param.m_pText, a_info.index);
                         });

TEST(SpecificationTest, MoreThanThirtyTwoParametersAreRefused)
{
    std::string l_sSpec = "void f(";
    // Gives p0 to p32, one parameter more than the 32 that are accepted.
    for (int i = 0; i < 33; ++i) {
        l_sSpec += (i ? ", int p" : "int p") + std::to_string(i);
    }
    l_sSpec += ");\n";
    MemorySources l_sources;
    l_sources.Add("spec", l_sSpec);
    CScriptCompiler l_compiler;
    l_compiler.SetSourceLoader(&l_sources);
    l_compiler.SetIdentifierSpecification("spec");
    EXPECT_STREQ(l_compiler.GetLastError().CStr(), ErrorLine("spec", 1, -4835).c_str());
    // The entry stays in the list with the 32 parameters read so far; the 33rd is reported before
    // it is counted.
    EXPECT_EQ(Entry(l_compiler, "f").m_nParameters, 32);
}

// A command's number is the 16-bit operand of ACTION: the command past the last number fails
// with -577 at its line, and the commands before it keep their numbers.
TEST(SpecificationTest, CommandsPastTheNumbersOfTheByteCodeAreRefused)
{
    std::string l_sSpec;
    for (int i = 0; i < CScriptCompiler::kMaxEngineCommands + 5; ++i) {
        // One command per line, so command number i stands on line i + 1, and the first one
        // refused is on line kMaxEngineCommands + 1.
        l_sSpec += "void f" + std::to_string(i) + "();\n";
    }
    MemorySources l_sources;
    l_sources.Add("spec", l_sSpec);
    CScriptCompiler l_compiler;
    l_compiler.SetSourceLoader(&l_sources);
    l_compiler.SetIdentifierSpecification("spec");
    EXPECT_STREQ(l_compiler.GetLastError().CStr(), ErrorLine("spec", CScriptCompiler::kMaxEngineCommands + 1, -577).c_str());
    const int32_t l_nLast = l_compiler.FindIdentifier(("f" + std::to_string(CScriptCompiler::kMaxEngineCommands - 1)).c_str());
    ASSERT_GE(l_nLast, 0);
    EXPECT_EQ(l_compiler.GetIdentifier(l_nLast).m_nIdIdentifier, CScriptCompiler::kMaxEngineCommands - 1);
    // The refused command still occupies an entry, but reading stops with it: of the five commands
    // too many, the last four are not added.
    EXPECT_EQ(l_compiler.m_nOccupiedIdentifiers, CScriptCompiler::kMaxEngineCommands + 1);
}

// The list is stored in blocks made as they are reached: entries on both sides of a block edge
// are found and numbered in order, a second table of commands replaces the first across the edge,
// and a place never filled reads as an unused entry.
TEST(SpecificationTest, IdentifierListEntriesAcrossBlockEdgesKeepTheirOrder)
{
    MemorySources l_sources;
    // The prefix serves as the name of the source and as the start of its command names, so both
    // tables have the same size but no name in common.
    for (const char* l_pPrefix : {"a", "b"}) {
        std::string l_sSpec;
        // Three entries more than a block holds, so the last three land in the second block.
        for (int i = 0; i < CScriptCompilerIdList::kBlockEntries + 3; ++i) {
            l_sSpec += std::string("void ") + l_pPrefix + std::to_string(i) + "();\n";
        }
        l_sources.Add(l_pPrefix, l_sSpec);
    }
    CScriptCompiler l_compiler;
    l_compiler.SetSourceLoader(&l_sources);
    for (const char* l_pPrefix : {"a", "b"}) {
        SCOPED_TRACE(l_pPrefix);
        l_compiler.SetIdentifierSpecification(l_pPrefix);
        // The count must be the same in the second round, which shows that the new table replaces
        // the old one instead of being appended to it.
        ASSERT_EQ(l_compiler.m_nOccupiedIdentifiers, CScriptCompilerIdList::kBlockEntries + 3);
        // The first entry, both sides of the block edge and the last entry. As the specification
        // holds nothing but commands, place in the list and command number are equal.
        for (const int l_nIndex : {0, CScriptCompilerIdList::kBlockEntries - 1, CScriptCompilerIdList::kBlockEntries,
                                   CScriptCompilerIdList::kBlockEntries + 2}) {
            const std::string l_sName = l_pPrefix + std::to_string(l_nIndex);
            EXPECT_EQ(l_compiler.FindIdentifier(l_sName.c_str()), l_nIndex);
            EXPECT_STREQ(l_compiler.GetIdentifier(l_nIndex).m_sIdentifier.CStr(), l_sName.c_str());
            EXPECT_EQ(l_compiler.GetIdentifier(l_nIndex).m_nIdIdentifier, l_nIndex);
        }
        // In the first round the other name has not been read yet; in the second it belongs to the
        // table that was replaced and must no longer be found.
        EXPECT_LT(l_compiler.FindIdentifier(l_pPrefix[0] == 'a' ? "b1" : "a1"), 0);
    }
    // An index far above the occupied entries. Reading it must give an entry with an empty name
    // and -1 in its numbers, not fail or show remains of a command.
    const CScriptCompilerIdListEntry& l_unused = l_compiler.GetIdentifier(CScriptCompiler::kFirstIdentifierCapacity * 4 - 1);
    EXPECT_TRUE(l_unused.m_sIdentifier.IsEmpty());
    EXPECT_EQ(l_unused.m_nIdIdentifier, -1);
    EXPECT_EQ(l_unused.m_nBinaryStartLocation, -1);
}

TEST(SpecificationTest, LineCommentsOfTheSpecificationAreBoundedLikeTokens)
{
    MemorySources l_sources;
    // The space counts too, so 601 characters follow the slashes.
    l_sources.Add("spec", "// " + std::string(600, 'c') + "\nvoid f();\n");
    CScriptCompiler l_compiler;
    l_compiler.SetSourceLoader(&l_sources);
    l_compiler.SetIdentifierSpecification("spec");
    EXPECT_STREQ(l_compiler.GetLastError().CStr(), ErrorLine("spec", 1, -610).c_str());
}

// The bound is the token buffer's: 511 characters after the "//" pass, 512 do not, on any line.
TEST(SpecificationTest, SpecificationCommentsPassUpToTheTokenLimit)
{
    struct Case {
        std::string m_sText;
        int32_t m_nErrorLine;  // 0: accepted
    };
    const Case kCases[] = {
        {"//" + std::string(511, 'c') + "\nvoid f();\n", 0},
        {"//" + std::string(512, 'c') + "\nvoid f();\n", 1},
        {"void f(); //" + std::string(510, 'c') + "\r\n//\n//" + std::string(511, 'd') + "\nvoid g();\n", 0},
        {"void f();\n\n//" + std::string(511, 'c') + "\n// x" + std::string(511, 'd') + "\n", 4},
        {"void f(); //" + std::string(700, 'c'), 1},
    };
    for (const Case& l_case : kCases) {
        MemorySources l_sources;
        l_sources.Add("spec", l_case.m_sText);
        CScriptCompiler l_compiler;
        l_compiler.SetSourceLoader(&l_sources);
        l_compiler.SetIdentifierSpecification("spec");
        if (l_case.m_nErrorLine == 0) {
            // A failure prints the length of the text, since the text itself would be hundreds of
            // repeated letters.
            EXPECT_STREQ(l_compiler.GetLastError().CStr(), "") << l_case.m_sText.size();
            // In the first row f stands behind the long comment, so finding it shows that the
            // comment ended at its line end and did not take the declaration with it.
            EXPECT_GE(l_compiler.FindIdentifier("f"), 0);
        } else {
            EXPECT_STREQ(l_compiler.GetLastError().CStr(), ErrorLine("spec", l_case.m_nErrorLine, -610).c_str());
        }
    }
}

}  // namespace
}  // namespace qdv::test
