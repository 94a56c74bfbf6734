// The decoded form against the byte-code loop: the same programs, run both ways, must give the same
// answer, error, cells and instruction count; the expected outcome pins the pair down.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "scriptvm/ncsformat.h"
#include "vmtestsupport.h"

namespace {

using qdv::test::NcsAssembler;
using qdv::test::VmTest;

// One row of the table: a program and the outcome that both ways of running it must reach. The
// error is written as 0 for a clean run, although the machine itself then reports 1; the checking
// loop translates between the two.
struct DecodedCase {
    const char* name;
    // Receives a fresh assembler and must write the closing RETN itself, since nothing is added
    // after it; the cases about running off the end of the code rely on that.
    std::function<void(NcsAssembler&)> build;  // the whole program
    int error;           // 0 for a clean run
    // Cells are separated by spaces, with a type letter before the value: i for an int, f for a
    // float, s with quotes for a text, as in "i6 s'ab'". A failing run is expected to leave no
    // cells, so those rows hold an empty text.
    const char* stack;   // the cells a clean run leaves, bottom first
};

// What a run shows from outside.
struct Outcome {
    // 1 for a clean run, 0 for a failed one.
    int answer;
    int error;
    std::string stack;
    // No row states this number; it is only compared between the two runs, so a fused form must
    // count as many instructions as the byte code it stands for.
    int32_t instructions;
    std::string recorded;  // what the commands popped, in order

    // Being defaulted, it compares every member, so a field added to Outcome joins the comparison
    // of the two runs by itself.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when an expectation fails, so it has to stay
// in the same namespace as Outcome.
void PrintTo(const Outcome& a_outcome, std::ostream* r_pOut)
{
    *r_pOut << "answer " << a_outcome.answer << ", error " << a_outcome.error << ", stack \"" << a_outcome.stack
            << "\", " << a_outcome.instructions << " instructions, recorded \"" << a_outcome.recorded << "\"";
}

class VirtualMachineDecoded : public VmTest {
protected:
    // Runs the code once in the chosen form and gathers everything the tests compare. The machine
    // and its commands are shared by all runs within one test, so the state has to be read here,
    // before the next run replaces it.
    Outcome Run(const std::string& a_code, bool a_bDecoded)
    {
        // Without clearing, the second run of a pair would add its records to those of the first,
        // and the two outcomes would differ for no fault of the decoded form.
        m_commands.m_errors.clear();
        m_commands.m_recorded.clear();
        // Must be set before RunCode, and is set on every run because the flag stays on the
        // machine from the run before.
        m_pVM->m_bDecodedCode = a_bDecoded;
        const int l_nAnswer = RunCode(a_code);
        std::string l_sRecorded;
        for (const std::string& l_sValue : m_commands.m_recorded) {
            // The separator goes before every value but the first, so "a" and "b" give "a b".
            l_sRecorded += (l_sRecorded.empty() ? "" : " ") + l_sValue;
        }
        return Outcome{l_nAnswer, LastError(), Stack(), m_pVM->m_nInstructionsExecuted, l_sRecorded};
    }
};

TEST_F(VirtualMachineDecoded, ProgramsRunAlikeDecodedAndFromByteCode)
{
    // Each row aims at one instruction sequence or at an edge of it. Offsets are in bytes from the
    // top of the stack with four to a cell, so -4 is the top cell and -8 the one below.
    const DecodedCase l_cases[] = {
        {"a constant divisor of zero fails at the division",
         [](NcsAssembler& a) { a.CONSTI(7).CONSTI(0).Op(ncs::OP_DIV, ncs::TYPE_INT_INT).RETN(); }, -644, ""},
        {"a constant operation on a float cell takes the generic path",
         [](NcsAssembler& a) { a.CONSTF(1.0f).CONSTI(2).Op(ncs::OP_MUL, ncs::TYPE_INT_INT).RETN(); }, -639, ""},
        {"a constant divided and taken modulo",
         [](NcsAssembler& a) {
             // Division truncates towards zero, so -7 / 2 leaves -3, not -4.
             a.CONSTI(-7).CONSTI(2).Op(ncs::OP_DIV, ncs::TYPE_INT_INT);
             // The quotient of INT32_MIN and -1 does not fit in 32 bits, which makes the plain C++
             // expression undefined; the machine has to answer 0 in both forms.
             a.CONSTI(INT32_MIN).CONSTI(-1).Op(ncs::OP_MOD, ncs::TYPE_INT_INT).RETN();
         },
         0, "i-3 i0"},
        {"compare and branch on a text takes the generic path",
         [](NcsAssembler& a) {
             const auto l_end = a.NewLabel();
             // The label sits right behind the jump, so both branches would end alike and the
             // error can only come from the comparison.
             a.CONSTS("a").CONSTI(1).Op(ncs::OP_LT, ncs::TYPE_INT_INT).JZ(l_end).Bind(l_end).RETN();
         },
         -639, ""},
        {"compare and branch both ways",
         [](NcsAssembler& a) {
             const auto l_skip = a.NewLabel();
             const auto l_end = a.NewLabel();
             // JZ jumps on zero: 3 < 4 gives 1, so it falls through and pushes 1.
             a.CONSTI(3).CONSTI(4).Op(ncs::OP_LT, ncs::TYPE_INT_INT).JZ(l_skip).CONSTI(1).Bind(l_skip);
             // 5 <= 4 gives 0, so the jump is taken and the 2 is never pushed.
             a.CONSTI(5).CONSTI(4).Op(ncs::OP_LEQ, ncs::TYPE_INT_INT).JZ(l_end).CONSTI(2).Bind(l_end).RETN();
         },
         0, "i1"},
        {"a copied local as right operand",
         [](NcsAssembler& a) {
             // The copy is the right operand: 6 4 becomes 6 4 6, and 4 - 6 leaves 6 -2.
             a.CONSTI(6).CONSTI(4).CPTOPSP(-8, 4).Op(ncs::OP_SUB, ncs::TYPE_INT_INT);
             // -2 % 6 keeps the sign of the left operand and stays -2; multiplied by a copy of
             // itself it gives 4.
             a.CPTOPSP(-8, 4).Op(ncs::OP_MOD, ncs::TYPE_INT_INT).CPTOPSP(-4, 4).Op(ncs::OP_MUL, ncs::TYPE_INT_INT).RETN();
         },
         0, "i6 i4"},
        {"a copied local of zero divides",
         [](NcsAssembler& a) { a.CONSTI(0).CONSTI(4).CPTOPSP(-8, 4).Op(ncs::OP_DIV, ncs::TYPE_INT_INT).RETN(); }, -644,
         ""},
        {"a copied float local takes the generic path",
         [](NcsAssembler& a) { a.CONSTF(1.0f).CONSTI(4).CPTOPSP(-8, 4).Op(ncs::OP_ADD, ncs::TYPE_INT_INT).RETN(); },
         -639, ""},
        {"a copied local compared and branched on",
         [](NcsAssembler& a) {
             const auto l_skip = a.NewLabel();
             // The copied 3 is the right operand, so 2 >= 3 is tested; it is false and the 7 is
             // skipped.
             a.CONSTI(3).CONSTI(2).CPTOPSP(-8, 4).Op(ncs::OP_GEQ, ncs::TYPE_INT_INT).JZ(l_skip).CONSTI(7).Bind(l_skip);
             a.RETN();
         },
         0, "i3"},
        {"copy down and pop moves a text onto a text",
         [](NcsAssembler& a) { a.CONSTS("old").CONSTS("abc").CPDOWNSP(-8, 4).MOVSP(-4).RETN(); }, 0, "s'abc'"},
        {"copy down and pop onto itself only pops",
         [](NcsAssembler& a) { a.CONSTI(1).CONSTI(2).CPDOWNSP(-4, 4).MOVSP(-4).RETN(); }, 0, "i1"},
        {"copy down out of range fails",
         [](NcsAssembler& a) { a.CONSTI(1).CPDOWNSP(-12, 4).MOVSP(-4).RETN(); }, -639, ""},
        {"a local increased through its copy",
         [](NcsAssembler& a) { a.CONSTI(5).CPTOPSP(-4, 4).IncDec(ncs::OP_INCISP, -8).MOVSP(-4).RETN(); }, 0, "i6"},
        {"an increase that meets the copy itself leaves the local",
         [](NcsAssembler& a) { a.CONSTI(5).CPTOPSP(-4, 4).IncDec(ncs::OP_DECISP, -4).MOVSP(-4).RETN(); }, 0, "i5"},
        {"an increase of a float local does nothing",
         [](NcsAssembler& a) { a.CONSTF(0.5f).CPTOPSP(-4, 4).IncDec(ncs::OP_INCISP, -8).MOVSP(-4).RETN(); }, 0,
         "f0.5"},
        {"two pops in a row, and too many",
         [](NcsAssembler& a) { a.CONSTI(1).CONSTS("x").CONSTI(3).MOVSP(-4).MOVSP(-4).RETN(); }, 0, "i1"},
        {"two pops below the bottom fail at the second",
         [](NcsAssembler& a) { a.CONSTI(1).MOVSP(-4).MOVSP(-4).RETN(); }, -639, ""},
        {"concatenation leaves a shared copy of its left text alone",
         [](NcsAssembler& a) {
             // The copy and the original may share one text, so joining "b" to the copy must leave
             // the lower cell at "a".
             a.CONSTS("a").CPTOPSP(-4, 4).CONSTS("b").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING);
             a.CONSTS("c").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING).CPTOPSP(-4, 4);
             a.CONSTS("d").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING).RETN();
         },
         0, "s'a' s'abc' s'abcd'"},
        {"concatenation with empty texts on either side",
         [](NcsAssembler& a) {
             a.RSADD(ncs::TYPE_STRING).CONSTS("x").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING);
             a.CONSTS("").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING).CONSTS("x").Op(ncs::OP_EQUAL, ncs::TYPE_STRING_STRING);
             a.RETN();
         },
         0, "i1"},
        {"a text constant stops at its first zero byte",
         [](NcsAssembler& a) {
             // The explicit length of 5 carries the bytes behind the zero into the program; built
             // from the literal alone, the view would end at the zero and the case would test
             // nothing.
             a.CONSTS(std::string_view("ab\0cd", 5)).CONSTS("ab").Op(ncs::OP_NEQUAL, ncs::TYPE_STRING_STRING).RETN();
         },
         0, "i0"},
        {"a jump into the middle of an instruction runs the bytes found there",
         // The int operand 0x2d002d00 reads as two NOPs.
         [](NcsAssembler& a) { a.JumpRaw(ncs::OP_JMP, 8).CONSTI(0x2d002d00).CONSTI(9).RETN(); }, 0, "i9"},
        {"bad code behind a return is never reached",
         [](NcsAssembler& a) { a.CONSTI(1).MOVSP(-4).RETN().Raw("\xff\x00\x04"); }, 0, ""},
        {"falling off the end of the code",
         [](NcsAssembler& a) { a.CONSTI(1).MOVSP(-4); }, -646, ""},
        {"an instruction cut off by the end of the code",
         [](NcsAssembler& a) { a.CONSTI(1).Raw(std::string_view("\x1b\x00\xff\xff", 4)); }, -646, ""},
        {"a local and a constant operated on",
         [](NcsAssembler& a) {
             // 7 * 3 leaves 7 21 with the local untouched.
             a.CONSTI(7).CPTOPSP(-4, 4).CONSTI(3).Op(ncs::OP_MUL, ncs::TYPE_INT_INT);
             // The local is now one cell deeper, hence -8; 7 / -2 truncates to -3.
             a.CPTOPSP(-8, 4).CONSTI(-2).Op(ncs::OP_DIV, ncs::TYPE_INT_INT);
             a.CPTOPSP(-4, 4).CONSTI(5).Op(ncs::OP_MOD, ncs::TYPE_INT_INT).RETN();
         },
         0, "i7 i21 i-3 i-3"},
        {"a float local and an int constant take the plain path",
         [](NcsAssembler& a) { a.CONSTF(1.0f).CPTOPSP(-4, 4).CONSTI(2).Op(ncs::OP_ADD, ncs::TYPE_INT_INT).RETN(); },
         -639, ""},
        {"a local compared with a constant and branched on both ways",
         [](NcsAssembler& a) {
             const auto l_skip = a.NewLabel();
             const auto l_end = a.NewLabel();
             a.CONSTI(4).CPTOPSP(-4, 4).CONSTI(5).Op(ncs::OP_LT, ncs::TYPE_INT_INT).JZ(l_skip).CONSTI(1).Bind(l_skip);
             // The 1 pushed before lies above the local, so -8 reaches the 4 again; 4 != 4 is 0
             // and the 2 is skipped.
             a.CPTOPSP(-8, 4).CONSTI(4).Op(ncs::OP_NEQUAL, ncs::TYPE_INT_INT).JZ(l_end).CONSTI(2).Bind(l_end);
             a.CPTOPSP(-8, 4).CONSTI(3).Op(ncs::OP_GT, ncs::TYPE_INT_INT).RETN();
         },
         0, "i4 i1 i1"},
        {"two locals operated on, one of them the first copy itself",
         [](NcsAssembler& a) {
             // The same offset names two different cells, because the first copy moves the top: it
             // takes 6, then 4, and 6 - 4 leaves 2.
             a.CONSTI(6).CONSTI(4).CPTOPSP(-8, 4).CPTOPSP(-8, 4).Op(ncs::OP_SUB, ncs::TYPE_INT_INT);
             // Here the second copy reads the cell the first has just pushed, which a fused form
             // must allow for: 2 * 2 gives 4.
             a.CPTOPSP(-4, 4).CPTOPSP(-4, 4).Op(ncs::OP_MUL, ncs::TYPE_INT_INT);
             // From 6 4 2 4 the first copy takes the 6 and the second the lower 4, so 6 <= 4
             // leaves 0.
             a.CPTOPSP(-16, 4).CPTOPSP(-16, 4).Op(ncs::OP_LEQ, ncs::TYPE_INT_INT).RETN();
         },
         0, "i6 i4 i2 i4 i0"},
        {"two locals, the right one zero, divide",
         [](NcsAssembler& a) { a.CONSTI(0).CONSTI(5).CPTOPSP(-4, 4).CPTOPSP(-12, 4).Op(ncs::OP_DIV, ncs::TYPE_INT_INT).RETN(); },
         -644, ""},
        {"two locals of which one is a text take the plain path",
         [](NcsAssembler& a) { a.CONSTS("x").CONSTI(5).CPTOPSP(-4, 4).CPTOPSP(-12, 4).Op(ncs::OP_ADD, ncs::TYPE_INT_INT).RETN(); },
         -639, ""},
        {"two locals compared and branched on both ways",
         [](NcsAssembler& a) {
             const auto l_skip = a.NewLabel();
             const auto l_end = a.NewLabel();
             a.CONSTI(3).CONSTI(2).CPTOPSP(-8, 4).CPTOPSP(-8, 4).Op(ncs::OP_GT, ncs::TYPE_INT_INT).JZ(l_skip);
             // The pushed 1 has shifted the cells, so this compares 2 with 1 and jumps past the 9.
             a.CONSTI(1).Bind(l_skip).CPTOPSP(-8, 4).CPTOPSP(-8, 4).Op(ncs::OP_EQUAL, ncs::TYPE_INT_INT).JZ(l_end);
             a.CONSTI(9).Bind(l_end).RETN();
         },
         0, "i3 i2 i1"},
        {"a local text joined to in place, and left alone while a copy of it is kept",
         [](NcsAssembler& a) {
             a.CONSTS("a").CONSTS("b").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING);
             for (int i = 0; i < 3; ++i) {
                 // This is a local = local + "cd" statement: copy, join, write back over the
                 // local, drop the copy. Three rounds turn "ab" into "abcdcdcd".
                 a.CPTOPSP(-4, 4).CONSTS("cd").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING).CPDOWNSP(-8, 4).MOVSP(-4);
             }
             // Past the text's first room, so that it moves once.
             a.CPTOPSP(-4, 4).CONSTS("0123456789012345678901234567890123456789");
             a.Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING).CPDOWNSP(-8, 4).MOVSP(-4);
             // The first copy stays on the stack while "e" is joined to the local, so it must keep
             // the text without the "e".
             a.CPTOPSP(-4, 4).CPTOPSP(-8, 4).CONSTS("e").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING);
             // The joined text goes over the "f" and not over the local it was copied from, so
             // that local must not gain the "g".
             a.CPDOWNSP(-12, 4).MOVSP(-4).CONSTS("f").CPTOPSP(-12, 4).CONSTS("g").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING);
             a.CPDOWNSP(-8, 4).MOVSP(-4).RETN();
         },
         0, "s'abcdcdcd0123456789012345678901234567890123456789e' s'abcdcdcd0123456789012345678901234567890123456789' s'abcdcdcd0123456789012345678901234567890123456789eg'"},
        {"a text joined onto a text local that held another text",
         [](NcsAssembler& a) {
             a.CONSTS("x").CONSTS("y").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING).CONSTS("p").CONSTS("q");
             // The source is "xy" but the target is the cell holding "pq"; joining in place would
             // wrongly turn the source into "xyz" too.
             a.Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING).CPTOPSP(-8, 4).CONSTS("z").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING);
             a.CPDOWNSP(-8, 4).MOVSP(-4).RETN();
         },
         0, "s'xy' s'xyz'"},
        {"a function's exit pops its locals and returns",
         [](NcsAssembler& a) {
             const auto l_function = a.NewLabel();
             const auto l_exit = a.NewLabel();
             a.JSR(l_function).CONSTI(5).RETN();
             // The jump passes over the 3, and MOVSP drops the 2. The 1 survives the return
             // because the function works on the caller's stack.
             a.Bind(l_function).CONSTI(1).CONSTI(2).JMP(l_exit).CONSTI(3).Bind(l_exit).MOVSP(-4).RETN();
         },
         0, "i1 i5"},
        {"a function's exit below the bottom of the stack fails",
         [](NcsAssembler& a) {
             const auto l_function = a.NewLabel();
             const auto l_exit = a.NewLabel();
             // Nothing has been pushed when the function's exit pops a cell, so the MOVSP fails
             // instead of returning.
             a.JSR(l_function).RETN().Bind(l_function).JMP(l_exit).Bind(l_exit).MOVSP(-4).RETN();
         },
         -639, ""},
        {"commands pop their arguments and push their results",
         [](NcsAssembler& a) {
             // What these two commands pop ends up in Outcome::recorded, so the two runs must also
             // hand over the same arguments in the same order.
             a.CONSTI(4).ACTION(qdv::test::CMD_RECORD_INT, 1).CONSTS("t").ACTION(qdv::test::CMD_RECORD_STRING, 1);
             a.ACTION(qdv::test::CMD_PUSH_TWO, 0).Op(ncs::OP_ADD, ncs::TYPE_INT_INT).RETN();
         },
         0, "i3"},
        {"a command's error stops the run",
         [](NcsAssembler& a) { a.CONSTI(-639).ACTION(qdv::test::CMD_FAIL, 1).CONSTI(1).RETN(); }, -639, ""},
        {"a command that does not exist stops the run",
         [](NcsAssembler& a) { a.CONSTI(1).ACTION(200, 0).RETN(); }, -642, ""},
        {"the instruction limit met inside a loop of fused forms",
         [](NcsAssembler& a) {
             const auto l_loop = a.NewLabel();
             const auto l_end = a.NewLabel();
             a.CONSTI(0).Bind(l_loop).CPTOPSP(-4, 4).CONSTI(1000000).Op(ncs::OP_LT, ncs::TYPE_INT_INT).JZ(l_end);
             // INCISP at -8 reaches past the copy to the local itself, and MOVSP then drops the
             // copy. The count would need a million passes to leave the loop, so the limit ends
             // the run first.
             a.CPTOPSP(-4, 4).IncDec(ncs::OP_INCISP, -8).MOVSP(-4).JMP(l_loop).Bind(l_end).MOVSP(-4).RETN();
         },
         -632, ""},
    };
    for (const DecodedCase& l_case : l_cases) {
        // A new assembler for each case keeps the code of the previous program out of this one.
        NcsAssembler l_asm;
        l_case.build(l_asm);
        const Outcome l_byteCode = Run(l_asm.Code(), false);
        const Outcome l_decoded = Run(l_asm.Code(), true);
        // Once the two outcomes agree, checking the decoded one against the table covers the
        // byte-code run as well. The expectations do not abort, so one failing row still lets the
        // others run.
        EXPECT_EQ(l_decoded, l_byteCode) << l_case.name;
        EXPECT_EQ(l_decoded.answer, l_case.error == 0 ? 1 : 0) << l_case.name;
        // A clean run reports 1 here, not 0; a failed one reports the negative code from the
        // table.
        EXPECT_EQ(l_decoded.error, l_case.error == 0 ? 1 : l_case.error) << l_case.name;
        // Checked after failures too: cells pushed before the error, such as the 1 before the
        // unknown command, must be gone.
        EXPECT_EQ(l_decoded.stack, l_case.stack) << l_case.name;
    }
}

TEST_F(VirtualMachineDecoded, TheLimitCountsEveryInstructionOfAFusedForm)
{
    // A run that ends exactly at the limit, and the same one instruction longer: the last fused
    // sequence must split where the count runs out.
    for (int32_t l_nPadding = 0; l_nPadding < 8; ++l_nPadding) {
        NcsAssembler l_asm;
        const auto l_loop = l_asm.NewLabel();
        const auto l_end = l_asm.NewLabel();
        for (int32_t i = 0; i < l_nPadding; ++i) {
            // Each NOP makes the loop start one instruction later. One pass is eight instructions
            // long, so the eight paddings shift the count through every position in it.
            l_asm.NOP();
        }
        l_asm.CONSTI(0).Bind(l_loop).CPTOPSP(-4, 4).CONSTI(18724).Op(ncs::OP_LT, ncs::TYPE_INT_INT).JZ(l_end);
        l_asm.CPTOPSP(-4, 4).IncDec(ncs::OP_INCISP, -8).MOVSP(-4).JMP(l_loop).Bind(l_end).MOVSP(-4).RETN();
        const Outcome l_byteCode = Run(l_asm.Code(), false);
        const Outcome l_decoded = Run(l_asm.Code(), true);
        // Only agreement is asked for. Since Outcome holds the instruction count, a fused form
        // that stops early or late shows up even when the error is the same.
        EXPECT_EQ(l_decoded, l_byteCode) << l_nPadding;
    }
}

}  // namespace
