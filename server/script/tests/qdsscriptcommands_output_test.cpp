/*
 * Runs script commands 0, 1, 2, 4, 5 and 141 through the call helpers and compares their answers,
 * or the exact text they leave in the debug log. The fixture installs a scripted source of random
 * draws, so the random command can be checked against worked numbers. The print tests read the log
 * file itself, so what they see depends on the command having flushed its own line.
 */
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "platform/crtrand.h"
#include "scriptcallhelpers.h"
#include "tavbase/tavdebug.h"

namespace qdv::test {
namespace {

using Commands = CQDSScriptCommands;

// Hands out the draws a test chooses and counts every draw taken.
class ScriptedDraws : public qdv::CrtRandSource {
public:
    int Next() override
    {
        ++m_nTaken;
        if (m_draws.empty()) {
            return 0;
        }
        const int l_nDraw = m_draws.front();
        m_draws.pop_front();
        return l_nDraw;
    }
    std::deque<int> m_draws;
    int m_nTaken = 0;
};

class OutputTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        qdv::SetCrtRandSource(&m_draws);
    }
    void TearDown() override
    {
        // The source is a member of the fixture, so the global pointer to it is cleared before the
        // fixture is destroyed.
        qdv::SetCrtRandSource(nullptr);
        ScriptCallTest::TearDown();
    }
    // What the debug log holds after the flushes the commands made (the log is not flushed here,
    // so a command that forgets its flush shows as a missing line).
    std::string Log() { return m_install.ReadFile("logs/testLog1.txt"); }

    ScriptedDraws m_draws;
};

TEST_F(OutputTest, RandomStaysWithinTheRangeOnTheRangesSide)
{
    struct Case {
        int32_t m_nRange;
        int m_nDraw;
        int32_t m_nExpected;
    };
    // The answer is the draw modulo the size of the range, with the range's sign: 32767 modulo 10
    // is 7, and draw 5 with range -3 gives -2. INT_MIN has no positive counterpart in 32 bits, so
    // its row guards the negation.
    const Case l_cases[] = {
        {1, 32767, 0},     {10, 32767, 7},   {-3, 3, 0},  {-3, 4, -1},          {-3, 5, -2},
        {-3, 32767, -1},   {32768, 32767, 32767}, {INT_MIN, 5, -5}, {INT_MAX, 32767, 32767},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(std::to_string(l_case.m_nRange) + " draw " + std::to_string(l_case.m_nDraw));
        m_draws.m_draws = {l_case.m_nDraw};
        EXPECT_EQ(IntOf(0, {I(l_case.m_nRange)}), l_case.m_nExpected);
    }
    // A range of 0 answers 0 without a draw (and without dividing by it).
    m_draws.m_nTaken = 0;
    EXPECT_EQ(IntOf(0, {I(0)}), 0);
    EXPECT_EQ(m_draws.m_nTaken, 0);
}

TEST_F(OutputTest, PrintCommandsWriteTheirFormatToTheDebugLog)
{
    struct Case {
        int32_t m_nCommand;
        std::vector<Arg> m_args;
        const char* m_pExpected;
    };
    // Width and decimals are held to limits: width 25 gives 18 columns, decimals -2 gives none,
    // width -4 gives no padding and decimals 12 gives nine. A last argument of 1 or 3 adds the
    // name prefix, 0 or 2 leaves it out.
    const Case l_cases[] = {
        {1, {S("hello")}, "hello\n"},
        {1, {S("hello"), I(1)}, "PRINTSTRING: hello\n"},
        {1, {S("hello"), I(2)}, "hello\n"},
        {2, {F(1.5f)}, "       1.500000000\n"},
        {2, {F(3.25f), I(25), I(-2)}, "                 3\n"},
        {2, {F(1.5f), I(5), I(2), I(1)}, "PRINTFLOAT2:  1.50\n"},
        {2, {F(1.5f), I(12), I(1), I(3)}, "PRINTFLOAT2:          1.5\n"},
        {2, {F(-1.0f), I(-4), I(12)}, "-1.000000000\n"},
        {2, {F(0.125f), I(9), I(3), I(0)}, "    0.125\n"},
        {4, {I(-7)}, "-7\n"},
        {4, {I(7), I(1)}, "PRINTINTEGER: 7\n"},
        {4, {I(7), I(2)}, "7\n"},
        {5, {O(kInvalid)}, "7f000000\n"},
        {5, {O(0xabc), I(1)}, "PRINTOBJECT: abc\n"},
        {141, {V(1.0f, 2.5f, -3.0f)}, "1.000, 2.500, -3.000\n"},
        {141, {V(0.0f, 0.0f, 0.0f), I(1)}, "PRINTVECTOR: 0.000, 0.000, 0.000\n"},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pExpected);
        // The log grows from case to case, so only the text past the old size belongs to this
        // call.
        const size_t l_nBefore = Log().size();
        Call(l_case.m_nCommand, l_case.m_args);
        EXPECT_EQ(StackSize(), 0);
        EXPECT_EQ(Log().substr(l_nBefore), l_case.m_pExpected);
    }
}

TEST_F(OutputTest, APrintedTextOfAnyLengthArrivesWhole)
{
    const std::string l_sLong(20000, 'q');
    Call(1, {S(l_sLong), I(1)});
    EXPECT_EQ(Log(), "PRINTSTRING: " + l_sLong + "\n");
}

}  // namespace
}  // namespace qdv::test
