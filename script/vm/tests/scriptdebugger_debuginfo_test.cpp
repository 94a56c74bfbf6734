/*
 * Feeds small debug texts to CScriptDebugger and checks the lookups that rest on them: lines and
 * functions by instruction pointer, frame sizes, live variables, parameters, and the names, sizes
 * and value texts of types. Parse must succeed before a lookup, and each call to it starts with a
 * new debugger. Addresses in the texts are 13 higher than the pointers passed to the lookups, so
 * 0000000d means pointer 0. No script runs here; the value texts come from cells that a test
 * pushes on the machine's stack itself.
 */
#include <string>

#include <gtest/gtest.h>

#include "scriptvm/scriptdebugger.h"
#include "vmtestsupport.h"

namespace {

using qdv::test::VmTest;

// Debug information whose addresses are code addresses: instruction pointer + 13.
std::string Ndb(const std::string& a_sCounts, const std::string& a_sBody)
{
    // The counts stand for files, structures, functions, variables and lines, and may be given
    // without leading zeros.
    return "NDB V1.0\n" + a_sCounts + "\n" + a_sBody;
}

class ScriptDebugInfo : public VmTest {
protected:
    int32_t Parse(const std::string& a_sText)
    {
        m_pDebugger = std::make_unique<CScriptDebugger>(m_pVM.get(), &m_nInstructPtr, nullptr, 0);
        return m_pDebugger->ParseDebugText(a_sText.data(), static_cast<int64_t>(a_sText.size()));
    }

    // The debugger gets the address of this integer. Members are destroyed in reverse order, so
    // declaring it first lets it outlive the debugger.
    int32_t m_nInstructPtr = 0;
    std::unique_ptr<CScriptDebugger> m_pDebugger;
};

TEST_F(ScriptDebugInfo, EmptyTablesFindNoLine)
{
    ASSERT_EQ(Parse(Ndb("0000000 0000000 0000000 0000000 0000000", "")), 1);
    EXPECT_EQ(m_pDebugger->FindLine(0, 0), -1);
    EXPECT_EQ(m_pDebugger->FindFunction(0), -1);
}

TEST_F(ScriptDebugInfo, FindLineSearchesByStartWithAndWithoutExactness)
{
    // Entries at instruction pointers 0, 10 and 20.
    ASSERT_EQ(Parse(Ndb("0 0 0 0 3", "l00 0000001 0000000d 00000017\n"
                                      "l00 0000002 00000017 00000021\n"
                                      "l00 0000003 00000021 0000002b\n")),
              1);
    struct Case {
        int32_t pointer;
        int32_t exact;
        int32_t expected;
    };
    // The starts 0d, 17 and 21 become 0, 10 and 20. Without exactness the last entry that starts
    // at or before the pointer wins, so 15 gives entry 1, and a pointer before the first start
    // still gives entry 0. With exactness a pointer that is no start gives -1.
    const Case l_aCases[] = {
        {15, 0, 1}, {15, 1, -1}, {20, 1, 2}, {0, 1, 0}, {9, 0, 0}, {25, 0, 2}, {-3, 0, 0}, {-3, 1, -1},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(m_pDebugger->FindLine(l_case.pointer, l_case.exact), l_case.expected)
            << "pointer " << l_case.pointer << " exact " << l_case.exact;
    }
}

TEST_F(ScriptDebugInfo, FindLineEndsOnUnsortedEntries)
{
    std::string l_sLines;
    // These starts neither rise nor fall steadily. Which entry is found is left open; the search
    // has to end and return an index from 0 to 6.
    const int32_t l_anStarts[] = {0x40, 0x10, 0x30, 0x0d, 0x50, 0x20, 0x0e};
    for (int32_t l_nStart : l_anStarts) {
        char l_line[64];
        std::snprintf(l_line, sizeof(l_line), "l00 0000001 %08x %08x\n", l_nStart, l_nStart + 2);
        l_sLines += l_line;
    }
    ASSERT_EQ(Parse(Ndb("0 0 0 0 7", l_sLines)), 1);
    for (int32_t l_nPointer = -2; l_nPointer < 0x50; ++l_nPointer) {
        const int32_t l_nFound = m_pDebugger->FindLine(l_nPointer, 0);
        EXPECT_GE(l_nFound, 0);
        EXPECT_LT(l_nFound, 7);
    }
}

TEST_F(ScriptDebugInfo, AddressesBecomeInstructionPointersAndUnknownEndsStay)
{
    ASSERT_EQ(Parse(Ndb("0 0 1 2 0", "f 0000000d 00000040 000 v main\n"
                                      "v 00000011 ffffffff 00000000 i nA\n"
                                      "v 00000011 00000020 00000004 i nB\n")),
              1);
    // 0d less 13 is 0, and 20 less 13 is 19. The ffffffff is not moved, since -14 would no longer
    // mean unknown.
    EXPECT_EQ(m_pDebugger->m_cInfo.m_lFunctions[0].m_nStart, 0);
    EXPECT_EQ(m_pDebugger->m_cInfo.m_lVariables[0].m_nEnd, -1);
    EXPECT_EQ(m_pDebugger->m_cInfo.m_lVariables[1].m_nEnd, 19);
}

TEST_F(ScriptDebugInfo, FrameSizesCountLiveVariablesAndGlobalsGetFourMore)
{
    // main covers pointers 0..39; nA lives as long as main, nB from 4 to 19, nC in another
    // function's range with an unknown end.
    ASSERT_EQ(Parse(Ndb("0 1 3 4 0", "s 03 vector\nsf f x\nsf f y\nsf f z\n"
                                      "f 0000000d 00000035 000 v main\n"
                                      "f 00000035 00000045 000 v #globals\n"
                                      "f 00000045 00000055 000 v other\n"
                                      "v 0000000d ffffffff 00000000 i nA\n"
                                      "v 00000011 00000020 00000004 t0000 vB\n"
                                      "v 00000035 00000040 00000000 s sG\n"
                                      "v 00000050 ffffffff 00000000 o oC\n")),
              1);
    // At pointer 0 only nA counts, 4 bytes; from 4 to 19, both ends included, the vector adds 12.
    // The #globals function gets 4 on top: with its string that makes 8 at pointer 40, and the
    // bare 4 remains at 60, after sG has ended at 51. Although nA has no known end, it does not
    // count there, because it started in another function.
    EXPECT_EQ(m_pDebugger->GetFrameSize(0, 0), 4);
    EXPECT_EQ(m_pDebugger->GetFrameSize(0, 4), 16);
    EXPECT_EQ(m_pDebugger->GetFrameSize(0, 19), 16);
    EXPECT_EQ(m_pDebugger->GetFrameSize(0, 20), 4);
    EXPECT_EQ(m_pDebugger->GetFrameSize(1, 40), 8);
    EXPECT_EQ(m_pDebugger->GetFrameSize(1, 60), 4);
    // FindFunction answers -1 when nothing matches, and that index is accepted here as a frame of
    // size 0.
    EXPECT_EQ(m_pDebugger->GetFrameSize(-1, 0), 0);

    // The third argument is the index to search after, with -1 to begin. At pointer 8 the walk
    // gives 0 and then 1; an index past the table ends it with -1.
    EXPECT_EQ(m_pDebugger->GetNextLiveVariable(0, 8, -1), 0);
    EXPECT_EQ(m_pDebugger->GetNextLiveVariable(0, 8, 0), 1);
    EXPECT_EQ(m_pDebugger->GetNextLiveVariable(0, 8, 4), -1);
    EXPECT_EQ(m_pDebugger->GetNextLiveVariable(0, 30, 0), -1);
}

TEST_F(ScriptDebugInfo, ParametersAreTheVariablesStartingWithTheFunctionFromTheLast)
{
    // int Sum(int a, float b): #retval, then b, then a, all starting with the function.
    ASSERT_EQ(Parse(Ndb("0 0 2 4 0", "f 0000000d 00000020 000 v main\n"
                                      "f 00000020 00000040 002 i Sum\nfp i\nfp f\n"
                                      "v 00000020 ffffffff 00000000 i #retval\n"
                                      "v 00000020 ffffffff 00000004 f b\n"
                                      "v 00000020 ffffffff 00000008 i a\n"
                                      "v 00000024 00000030 0000000c i local\n")),
              1);
    // The first parameter is the last variable that starts with the function, so a is index 2 and
    // b index 1. The #retval entry starts there too but is not handed out as a third parameter,
    // and local starts four bytes later, so it is none either.
    EXPECT_EQ(m_pDebugger->GetParameterVariable(1, 0), 2);
    EXPECT_EQ(m_pDebugger->GetParameterVariable(1, 1), 1);
    EXPECT_EQ(m_pDebugger->GetParameterVariable(1, 2), -1);
    EXPECT_EQ(m_pDebugger->GetParameterVariable(0, 0), -1);
    EXPECT_EQ(m_pDebugger->GetParameterVariable(7, 0), -1);
}

TEST_F(ScriptDebugInfo, TypesHaveNamesSizesAndValueTexts)
{
    ASSERT_EQ(Parse(Ndb("0 3 0 0 0", "s 03 pair\nsf i a\nsf i b\nsf f c\n"
                                      "s 02 outer\nsf t0000 inner\nsf s text\n"
                                      "s 02 selfish\nsf t0002 again\nsf t0099 nowhere\n")),
              1);
    struct Case {
        const char* type;
        const char* name;
        int32_t size;
    };
    // Sizes add up through nesting: pair is 3 x 4 = 12 and outer is 12 + 4 = 16. A type that is
    // not known has an empty name and counts 4 bytes, as e7 does.
    const Case l_aCases[] = {
        {"v", "void", 0},          {"i", "int", 4},          {"f", "float", 4},
        {"s", "string", 4},        {"o", "object", 4},       {"t0000", "struct pair", 12},
        {"t0001", "struct outer", 16},
        // A structure that names itself or a missing one counts such fields as 4 bytes.
        {"t0002", "struct selfish", 8},
        {"t0099", "", 4},          {"e2", "location", 4},    {"e7", "", 4},
        {"", "", 4},               {"?", "", 4},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(std::string(m_pDebugger->GetTypeName(l_case.type).CStr()), l_case.name) << l_case.type;
        EXPECT_EQ(m_pDebugger->GetTypeSize(l_case.type), l_case.size) << l_case.type;
    }

    CVirtualMachineStack& l_stack = m_pVM->m_cRunTimeStack;
    ASSERT_TRUE(l_stack.PushInteger(-12));
    ASSERT_TRUE(l_stack.PushFloat(1.5f));
    ASSERT_TRUE(l_stack.PushObject(0x7f000000));
    ASSERT_TRUE(l_stack.PushString("hi"));
    struct Value {
        const char* type;
        int32_t cell;
        const char* text;
    };
    // The four pushes above fill cells 0 to 3. A cell outside that range, or one of another type
    // than the one asked for, gives an empty text.
    const Value l_aValues[] = {
        {"i", 0, "-12"},     {"f", 1, "1.500000"}, {"o", 2, "7f000000"}, {"s", 3, "\"hi\""},
        {"t0000", 0, "{}"},  {"e0", 0, "{}"},      {"v", 0, "{}"},       {"i", 4, ""},
        {"i", -1, ""},       {"i", 3, ""},  // a string cell is no int
        {"s", 0, ""},
    };
    for (const Value& l_value : l_aValues) {
        EXPECT_EQ(std::string(m_pDebugger->GetValueText(l_value.type, l_value.cell).CStr()), l_value.text)
            << l_value.type << " at " << l_value.cell;
    }
}

}  // namespace
