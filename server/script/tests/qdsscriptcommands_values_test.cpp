/*
 * Runs script commands by number and compares the popped result with a table of expected values,
 * one table for each result type. The call helpers push the typed arguments, run the command and
 * check that the stack is empty afterwards. The tables concentrate on edges: indexes outside a
 * text, values outside a function's domain and counts that do not fit. Dice are checked against a
 * range, and the last tests cover mistyped arguments and talk-table text, which depends on a
 * global table pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/crtrand.h"
#include "scriptcallhelpers.h"
#include "tavbase/tlktable.h"

namespace qdv::test {
namespace {

using ValuesTest = ScriptCallTest;

TEST_F(ValuesTest, TextCommandsBoundEveryIndex)
{
    struct Case {
        int32_t m_nCommand;
        // In declared order; the helper does the reversing.
        std::vector<Arg> m_args;
        const char* m_pExpected;
    };
    // Command 3 takes a value, a width and a number of decimals. The width is cut to 18 and the
    // decimals to 0 through 9, so 2.5 with -1 decimals prints as "2", the tie going to the even
    // digit. Positions count from 0: command 65 on "dragon" with 2 and 3 gives "ago". Command 64
    // inserts before an existing character, so position 6, the length of "dragon", changes
    // nothing.
    const Case l_cases[] = {
        {3, {F(3.14159f), I(12), I(2)}, "        3.14"},
        {3, {F(2.5f), I(30), I(1)}, "               2.5"},
        {3, {F(2.5f), I(-3), I(-1)}, "2"},
        {3, {F(1.0f), I(0), I(40)}, "1.000000000"},
        {60, {S("abc-XyZ")}, "ABC-XYZ"},
        {61, {S("abc-XyZ")}, "abc-xyz"},
        {62, {S("dragon"), I(3)}, "gon"},
        {62, {S("dragon"), I(99)}, "dragon"},
        {62, {S("dragon"), I(-2)}, ""},
        {63, {S("dragon"), I(2)}, "dr"},
        {63, {S("dragon"), I(99)}, "dragon"},
        {64, {S("dragon"), S("X"), I(0)}, "Xdragon"},
        {64, {S("dragon"), S("X"), I(3)}, "draXgon"},
        {64, {S("dragon"), S("X"), I(6)}, "dragon"},
        {64, {S("dragon"), S("X"), I(-1)}, "dragon"},
        {64, {S("dragon"), S(""), I(2)}, "dragon"},
        {65, {S("dragon"), I(2), I(3)}, "ago"},
        {65, {S("dragon"), I(4), I(50)}, "on"},
        {65, {S("dragon"), I(40), I(2)}, ""},
        {65, {S("dragon"), I(-4), I(2)}, ""},
        {92, {I(407)}, "407"},
        {92, {I(-2147483647 - 1)}, "-2147483648"},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_nCommand);
        EXPECT_EQ(TextOf(l_case.m_nCommand, l_case.m_args), l_case.m_pExpected);
    }
}

TEST_F(ValuesTest, IntegerCommands)
{
    struct Case {
        int32_t m_nCommand;
        std::vector<Arg> m_args;
        int32_t m_nExpected;
    };
    // Command 66 searches from an optional start: "an" in "banana" is at 1, and from 2 on it is at
    // 3. The lowest integer has no positive counterpart and command 77 returns it unchanged; it is
    // spelled as a subtraction because 2147483648 does not fit an int. Command 231 cuts toward
    // zero and stops at the largest integer.
    const Case l_cases[] = {
        {59, {S("")}, 0},
        {59, {S("dragon")}, 6},
        {66, {S("banana"), S("an")}, 1},
        {66, {S("banana"), S("an"), I(2)}, 3},
        {66, {S("banana"), S("an"), I(20)}, -1},
        {66, {S("banana"), S("x")}, -1},
        {77, {I(-7)}, 7},
        {77, {I(-2147483647 - 1)}, -2147483647 - 1},
        {231, {F(-2.7f)}, -2},
        {231, {F(1e20f)}, 2147483647},
        {232, {S("42abc")}, 42},
        {232, {S("abc")}, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_nCommand);
        EXPECT_EQ(IntOf(l_case.m_nCommand, l_case.m_args), l_case.m_nExpected);
    }
}

TEST_F(ValuesTest, FloatCommandsWorkInDegreesAndRefuseOutOfDomainValues)
{
    struct Case {
        int32_t m_nCommand;
        std::vector<Arg> m_args;
        float m_fExpected;
    };
    // Angles are in degrees both ways: command 69 turns 30 into 0.5, and command 72 turns 1 into
    // 90. Input outside the domain gives 0, such as 1.5 for command 71 or 0 to the power -2, but 0
    // to the power 0 is 1. Command 145 gives angles from 0 upward, so (0, -1, 0) is 270 and not
    // -90.
    const Case l_cases[] = {
        {67, {F(-2.5f)}, 2.5f},
        {68, {F(60.0f)}, 0.5f},
        {69, {F(30.0f)}, 0.5f},
        {70, {F(45.0f)}, 1.0f},
        {71, {F(1.5f)}, 0.0f},
        {71, {F(-1.0f)}, 180.0f},
        {72, {F(-1.5f)}, 0.0f},
        {72, {F(1.0f)}, 90.0f},
        {73, {F(1.0f)}, 45.0f},
        {74, {F(0.0f)}, 0.0f},
        {74, {F(std::exp(2.0f))}, 2.0f},
        {75, {F(0.0f), F(-2.0f)}, 0.0f},
        {75, {F(0.0f), F(0.0f)}, 1.0f},
        {75, {F(2.0f), F(10.0f)}, 1024.0f},
        {76, {F(-4.0f)}, 0.0f},
        {76, {F(9.0f)}, 3.0f},
        {104, {V(3.0f, 4.0f, 0.0f)}, 5.0f},
        {121, {I(3)}, 18.0f},
        {123, {I(3)}, 180.0f},
        {145, {V(0.0f, -1.0f, 0.0f)}, 270.0f},
        {145, {V(0.0f, 0.0f, 0.0f)}, 0.0f},
        {145, {V(-1.0f, 1.0f, 0.0f)}, 135.0f},
        {218, {F(10.0f)}, 3.048f},
        {219, {F(10.0f)}, 9.144f},
        {230, {I(-7)}, -7.0f},
        {233, {S("2.5e1x")}, 25.0f},
        {233, {S("x")}, 0.0f},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_nCommand);
        EXPECT_NEAR(FloatOf(l_case.m_nCommand, l_case.m_args), l_case.m_fExpected, 1e-4f);
    }
    // Command 122 depends on the world timer, so it is checked apart from the table: 3 hours of 2
    // minutes are 3 * 2 * 60 = 360.
    m_app.GetWorldTimer()->SetMinutesPerHour(2);
    EXPECT_FLOAT_EQ(FloatOf(122, {I(3)}), 360.0f);
}

TEST_F(ValuesTest, VectorCommands)
{
    struct Case {
        int32_t m_nCommand;
        std::vector<Arg> m_args;
        CScriptVector m_expected;
    };
    // Command 137 scales to length 1: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero
    // vector stays zero, but even a length of 1e-12 is scaled up.
    const Case l_cases[] = {
        {137, {V(0.0f, 0.0f, 0.0f)}, {0.0f, 0.0f, 0.0f}},
        {137, {V(1e-12f, 0.0f, 0.0f)}, {1.0f, 0.0f, 0.0f}},
        {137, {V(0.0f, 3.0f, 4.0f)}, {0.0f, 0.6f, 0.8f}},
        {142, {F(1.0f), F(2.0f), F(3.0f)}, {1.0f, 2.0f, 3.0f}},
        {144, {F(90.0f)}, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_nCommand);
        const CScriptVector l_v = VectorOf(l_case.m_nCommand, l_case.m_args);
        EXPECT_NEAR(l_v.x, l_case.m_expected.x, 1e-6f);
        EXPECT_NEAR(l_v.y, l_case.m_expected.y, 1e-6f);
        EXPECT_NEAR(l_v.z, l_case.m_expected.z, 1e-6f);
    }
}

TEST_F(ValuesTest, DiceCountIsAtLeastOneAndCutToItsLowByte)
{
    // A fixed seed makes the rolls the same on each run.
    qdv::CrtSrand(7);
    struct Case {
        int32_t m_nCommand;
        std::vector<Arg> m_args;
        int32_t m_nLow;
        int32_t m_nHigh;
    };
    // The count is raised to 1 before it is cut to its low byte. So 0 and -5 roll one die, while
    // 256 passes the first step, becomes 0 and rolls nothing. 257 becomes 1.
    const Case l_cases[] = {
        {98, {}, 1, 6},          {98, {I(0)}, 1, 6},    {98, {I(-5)}, 1, 6},   {95, {I(3)}, 3, 6},
        {103, {I(2)}, 2, 200},   {102, {I(256)}, 0, 0}, {102, {I(257)}, 1, 20}, {96, {I(1)}, 1, 3},
        {103, {I(255)}, 255, 25500},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_nCommand);
        for (int i = 0; i < 20; ++i) {
            const int32_t l_n = IntOf(l_case.m_nCommand, l_case.m_args);
            EXPECT_GE(l_n, l_case.m_nLow);
            EXPECT_LE(l_n, l_case.m_nHigh);
        }
    }
}

TEST_F(ValuesTest, MistypedArgumentsFailWithoutAResult)
{
    m_vm.PushInteger(1);
    EXPECT_EQ(Run(59, 1), CQDSScriptCommands::kPopFailed);
    m_vm.PushString(CTavString("a"));
    // Three arguments are announced but just one text was pushed, so the command cannot find its
    // second text.
    EXPECT_EQ(Run(64, 3), CQDSScriptCommands::kPopFailed);
    // Drops whatever the failed commands left, because TextOf expects an empty stack at the end.
    m_vm.m_cRunTimeStack.SetStackPointer(0);
    // Talk-table text without a talk table is empty, not a failure.
    EXPECT_EQ(TextOf(239, {I(5), I(7)}), "");
}

TEST_F(ValuesTest, TalkTableTextReadsTheGenderItIsGiven)
{
    InstallRules();
    g_pTlkTable = m_pTalkTable.get();
    // Starts at 1 so that the 0 found below must have been written by the command.
    g_pTlkTable->m_nGender = 1;
    // An unknown gender reads the masculine text and leaves the selector there.
    EXPECT_EQ(TextOf(239, {I(100), I(5)}), "Alertness");
    EXPECT_EQ(g_pTlkTable->m_nGender, 0);
    EXPECT_EQ(TextOf(239, {I(101)}), "Armour Proficiency (Light)");
    EXPECT_EQ(TextOf(239, {I(99)}), "");
    // The table belongs to the fixture, so the global pointer must not outlast this test.
    g_pTlkTable = nullptr;
}

}  // namespace
}  // namespace qdv::test
