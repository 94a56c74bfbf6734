/*
 * Builds small bytecode programs in memory, runs them on the virtual machine and compares the
 * printed stack or the reported error code with an expected value. Table rows pair a builder
 * function with its outcome; RunTable assembles the row, appends the return, runs it and checks
 * the answer, the stack or error, and the recursion level. Tests that need truncated bytes, exact
 * limits or a missing implementer bypass the table, and some call ExecuteCode directly to see its
 * raw code. In the expected text a cell is a type letter followed by its value, so "i1 i2" is int
 * 1 with int 2 above it.
 */
#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "scriptvm/ncsformat.h"
#include "vmtestsupport.h"

namespace {

using qdv::test::NcsAssembler;
using qdv::test::VmTest;
namespace cmd = qdv::test;

using Build = std::function<void(NcsAssembler&)>;

// One table row. The stack text is compared only when error is 0; for a failing row RunTable
// expects an empty stack whatever this row holds, so those rows carry an empty text.
struct OpcodeCase {
    const char* name;
    Build build;  // the program; a RETN is appended
    // The tables use -636 for an operation that does not accept its type byte, -639 for cells that
    // are missing, out of reach or of the wrong type, -644 for a division by zero, -646 for
    // reading or jumping outside the code, and -638 for calls nested too deep.
    int error;    // 0 for a clean run
    const char* stack;  // the cells left by a clean run, bottom first
};

// Two int operands and one binary operation.
Build IntOp(int32_t a_nLeft, int32_t a_nRight, uint8_t a_nOpcode)
{
    // The operands are captured by value because the builder runs later, inside RunTable, when
    // these parameters no longer exist. The left operand is pushed first and lies below the right
    // one, so 2 and 3 with OP_SUB leave 2 - 3 = -1.
    return [=](NcsAssembler& a) { a.CONSTI(a_nLeft).CONSTI(a_nRight).Op(a_nOpcode, ncs::TYPE_INT_INT); };
}

Build FloatOp(float a_fLeft, float a_fRight, uint8_t a_nOpcode)
{
    // Both cells are floats and the type byte says so; rows that mix int and float build their own
    // program, because the type byte must name the operands in push order.
    return [=](NcsAssembler& a) { a.CONSTF(a_fLeft).CONSTF(a_fRight).Op(a_nOpcode, ncs::TYPE_FLOAT_FLOAT); };
}

Build Vec(float x, float y, float z)
{
    // A vector is three separate float cells with x lowest, which is why results are printed as
    // three cells and a byte count for one would be 12.
    return [=](NcsAssembler& a) { a.CONSTF(x).CONSTF(y).CONSTF(z); };
}

// Joins two builders into one that emits the first and then the second into the same assembler.
// The result is again a Build, so calls nest: two vectors and an operation need two levels of
// Then.
Build Then(Build a_first, Build a_second)
{
    return [=](NcsAssembler& a) {
        a_first(a);
        a_second(a);
    };
}

// Emits an operation without operands, for use as the last part of a Then chain whose earlier
// parts have pushed the cells.
Build Ops(uint8_t a_nOpcode, uint8_t a_nType)
{
    return [=](NcsAssembler& a) { a.Op(a_nOpcode, a_nType); };
}

class VirtualMachineExecute : public VmTest {
protected:
    // Uses EXPECT checks throughout, so a failing row is reported by name and the remaining rows
    // still run.
    void RunTable(const std::vector<OpcodeCase>& a_cases)
    {
        for (const OpcodeCase& l_case : a_cases) {
            // Errors collected by an earlier row would otherwise be quoted in this row's failure
            // message or be taken for its own code.
            m_commands.m_errors.clear();
            NcsAssembler l_asm;
            l_case.build(l_asm);
            // The appended return ends the main program, but in a row that emits its own RETN and
            // then a function body, it becomes the return of that function.
            l_asm.RETN();
            const int l_nAnswer = RunCode(l_asm.Code());
            if (l_case.error == 0) {
                EXPECT_EQ(l_nAnswer, 1) << l_case.name << " errors: " << (m_commands.m_errors.empty() ? "" : m_commands.m_errors.back());
                EXPECT_EQ(Stack(), l_case.stack) << l_case.name;
            } else {
                EXPECT_EQ(l_nAnswer, 0) << l_case.name;
                EXPECT_EQ(LastError(), l_case.error) << l_case.name;
                EXPECT_EQ(Stack(), "") << l_case.name << ": a failed run leaves the stack where it started";
            }
            // The level is -1 while no script runs. Checking it after failing rows too shows that
            // an error path undoes the entry into the run, which later runs depend on.
            EXPECT_EQ(m_pVM->m_nRecursionLevel, -1) << l_case.name;
        }
    }
};

// Pins down results that plain C++ leaves undefined, such as signed overflow and INT_MIN / -1, so
// the machine has to compute them without using the native signed operation unguarded. Sums and
// products keep the low 32 bits: 65536 * 65536 is 2^32 and leaves 0.
TEST_F(VirtualMachineExecute, IntegerArithmeticWrapsAndDefinesEveryDivision)
{
    // The shifts are the least obvious rows. A left shift by 33 uses 33 modulo 32 = 1, giving 2.
    // OP_SHRIGHT on -7 shifts the magnitude, 7 >> 1 = 3, and negates it to -3, where an arithmetic
    // shift would give -4. The smallest int has no positive magnitude, so negating wraps back to
    // itself, the shift gives -1073741824 and the second negation makes it positive. OP_USHRIGHT
    // keeps the sign despite its name: -8 by 1 leaves -4.
    RunTable({
        {"add", IntOp(2, 3, ncs::OP_ADD), 0, "i5"},
        {"add wraps", IntOp(INT_MAX, 1, ncs::OP_ADD), 0, "i-2147483648"},
        {"sub", IntOp(2, 3, ncs::OP_SUB), 0, "i-1"},
        {"mul wraps", IntOp(65536, 65536, ncs::OP_MUL), 0, "i0"},
        {"div truncates toward zero", IntOp(-7, 2, ncs::OP_DIV), 0, "i-3"},
        {"smallest int div -1", IntOp(INT_MIN, -1, ncs::OP_DIV), 0, "i-2147483648"},
        {"div by zero", IntOp(1, 0, ncs::OP_DIV), -644, ""},
        {"mod keeps the left sign", IntOp(7, -3, ncs::OP_MOD), 0, "i1"},
        {"negative mod", IntOp(-7, 3, ncs::OP_MOD), 0, "i-1"},
        {"smallest int mod -1", IntOp(INT_MIN, -1, ncs::OP_MOD), 0, "i0"},
        {"mod by zero", IntOp(7, 0, ncs::OP_MOD), -644, ""},
        {"shift left counts modulo 32", IntOp(1, 33, ncs::OP_SHLEFT), 0, "i2"},
        {"shift right of a negative shifts its magnitude", IntOp(-7, 1, ncs::OP_SHRIGHT), 0, "i-3"},
        {"shift right of a positive", IntOp(16, 2, ncs::OP_SHRIGHT), 0, "i4"},
        {"shift right of the smallest int wraps", IntOp(INT_MIN, 1, ncs::OP_SHRIGHT), 0, "i1073741824"},
        {"unsigned shift is arithmetic", IntOp(-8, 1, ncs::OP_USHRIGHT), 0, "i-4"},
        {"logical and", IntOp(2, 3, ncs::OP_LOGAND), 0, "i1"},
        {"logical and with zero", IntOp(2, 0, ncs::OP_LOGAND), 0, "i0"},
        {"logical or", IntOp(0, 0, ncs::OP_LOGOR), 0, "i0"},
        {"bitwise or", IntOp(5, 2, ncs::OP_INCOR), 0, "i7"},
        {"exclusive or", IntOp(6, 3, ncs::OP_EXCOR), 0, "i5"},
        {"bitwise and", IntOp(6, 3, ncs::OP_BOOLAND), 0, "i2"},
        {"mod of floats is refused", FloatOp(1, 2, ncs::OP_MOD), -636, ""},
        {"second operand missing", [](NcsAssembler& a) { a.CONSTI(1).Op(ncs::OP_ADD, ncs::TYPE_INT_INT); }, -639, ""},
        {"operand of the wrong type", [](NcsAssembler& a) { a.CONSTF(1).CONSTI(1).Op(ncs::OP_ADD, ncs::TYPE_INT_INT); }, -639, ""},
        {"negate", [](NcsAssembler& a) { a.CONSTI(5).Op(ncs::OP_NEG, ncs::TYPE_INT); }, 0, "i-5"},
        {"negate the smallest int", [](NcsAssembler& a) { a.CONSTI(INT_MIN).Op(ncs::OP_NEG, ncs::TYPE_INT); }, 0, "i-2147483648"},
        {"negate a string type", [](NcsAssembler& a) { a.CONSTS("x").Op(ncs::OP_NEG, ncs::TYPE_STRING); }, -636, ""},
        {"complement", [](NcsAssembler& a) { a.CONSTI(0).Op(ncs::OP_COMP, ncs::TYPE_INT); }, 0, "i-1"},
        {"not of zero", [](NcsAssembler& a) { a.CONSTI(0).NOT(); }, 0, "i1"},
        {"not of five", [](NcsAssembler& a) { a.CONSTI(5).NOT(); }, 0, "i0"},
        {"not of a float cell", [](NcsAssembler& a) { a.CONSTF(0).NOT(); }, -639, ""},
    });
}

// Comparisons leave a single int cell in place of both operands. Float equality looks at the bit
// pattern, so 0.0 and -0.0, which C++ calls equal, differ here by their sign bit.
TEST_F(VirtualMachineExecute, ComparisonsAnswerOneOrZeroAndFloatsEqualByBits)
{
    // Structure sizes are in bytes, four per cell, so 8 covers two cells on each side and needs
    // four cells in total. The size operand is read as a signed 16-bit number, which makes 0xFFFC
    // equal to -4 and refused. Unlike arithmetic, equality accepts cells of differing types and
    // answers unequal instead of failing. The object constants 1 and 2 both become the invalid
    // object, hence they compare equal.
    RunTable({
        {"geq", IntOp(3, 3, ncs::OP_GEQ), 0, "i1"},
        {"gt", IntOp(3, 3, ncs::OP_GT), 0, "i0"},
        {"lt", IntOp(2, 3, ncs::OP_LT), 0, "i1"},
        {"leq", IntOp(4, 3, ncs::OP_LEQ), 0, "i0"},
        {"float gt", FloatOp(2.5f, 1.0f, ncs::OP_GT), 0, "i1"},
        {"float equal", FloatOp(1.0f, 1.0f, ncs::OP_EQUAL), 0, "i1"},
        {"zero and minus zero differ", FloatOp(0.0f, -0.0f, ncs::OP_EQUAL), 0, "i0"},
        {"int not equal", IntOp(3, 4, ncs::OP_NEQUAL), 0, "i1"},
        {"strings compare with case",
         [](NcsAssembler& a) { a.CONSTS("abc").CONSTS("ABC").Op(ncs::OP_EQUAL, ncs::TYPE_STRING_STRING); }, 0, "i0"},
        {"equal strings", [](NcsAssembler& a) { a.CONSTS("abc").CONSTS("abc").Op(ncs::OP_EQUAL, ncs::TYPE_STRING_STRING); }, 0, "i1"},
        {"two invalid objects", [](NcsAssembler& a) { a.CONSTO(1).CONSTO(2).Op(ncs::OP_EQUAL, ncs::TYPE_OBJECT_OBJECT); }, 0, "i1"},
        {"structures differing in the first cell",
         [](NcsAssembler& a) {
             // The 99 lies below both structures and must survive. The size 12 takes (1, 2, 3) and
             // (9, 2, 3) off the stack, and the one differing cell makes the answer 0.
             a.CONSTI(99).CONSTI(1).CONSTI(2).CONSTI(3).CONSTI(9).CONSTI(2).CONSTI(3).CompareStructs(ncs::OP_EQUAL, 12);
         },
         0, "i99 i0"},
        {"equal structures, not-equal",
         [](NcsAssembler& a) { a.CONSTI(1).CONSTS("a").CONSTI(1).CONSTS("a").CompareStructs(ncs::OP_NEQUAL, 8); }, 0, "i0"},
        {"a string against an int is unequal",
         [](NcsAssembler& a) { a.CONSTS("a").CONSTI(0).CompareStructs(ncs::OP_EQUAL, 4); }, 0, "i0"},
        {"an int against a string is unequal",
         [](NcsAssembler& a) { a.CONSTI(0).CONSTS("a").Op(ncs::OP_EQUAL, ncs::TYPE_STRING_STRING); }, 0, "i0"},
        {"engine structures by the implementer",
         [](NcsAssembler& a) {
             // Makes two separate structures from the same value 4. They are distinct instances,
             // so the answer 1 has to come from the implementer comparing their contents.
             a.CONSTI(4).ACTION(cmd::CMD_MAKE_STRUCTURE, 1).CONSTI(4).ACTION(cmd::CMD_MAKE_STRUCTURE, 1);
             a.Op(ncs::OP_EQUAL, ncs::TYPE_ENGST0_ENGST0);
         },
         0, "i1"},
        {"structure larger than the stack", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(1).CompareStructs(ncs::OP_EQUAL, 8); }, -639, ""},
        {"negative structure size", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(1).CompareStructs(ncs::OP_EQUAL, 0xFFFC); }, -639, ""},
        {"compare of type 0x25", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(1).Op(ncs::OP_EQUAL, 0x25); }, -636, ""},
        {"gt of strings", [](NcsAssembler& a) { a.CONSTS("a").CONSTS("b").Op(ncs::OP_GT, ncs::TYPE_STRING_STRING); }, -636, ""},
    });
}

// Mixed operands are converted to float and the type byte follows push order: TYPE_FLOAT_INT means
// the float was pushed first, so 0.5 and 2 subtract to -1.5. Vector operations work cell by cell.
TEST_F(VirtualMachineExecute, FloatStringAndVectorOperations)
{
    // The zero check of a division is by value, so -0.0 is refused like 0.0 even though equality
    // tells the two apart. Dividing a vector by 4 multiplies by 0.25, so (1, 2, 3) becomes (0.25,
    // 0.5, 0.75); for other divisors this may round differently from three divisions. A type byte
    // naming an unsupported vector pair gives -636, while a supported one over an int cell gives
    // -639.
    RunTable({
        {"float add", FloatOp(1.5f, 2.25f, ncs::OP_ADD), 0, "f3.75"},
        {"int plus float", [](NcsAssembler& a) { a.CONSTI(1).CONSTF(0.5f).Op(ncs::OP_ADD, ncs::TYPE_INT_FLOAT); }, 0, "f1.5"},
        {"float minus int", [](NcsAssembler& a) { a.CONSTF(0.5f).CONSTI(2).Op(ncs::OP_SUB, ncs::TYPE_FLOAT_INT); }, 0, "f-1.5"},
        {"float division", FloatOp(1.0f, 4.0f, ncs::OP_DIV), 0, "f0.25"},
        {"float division by zero", FloatOp(1.0f, 0.0f, ncs::OP_DIV), -644, ""},
        {"float division by minus zero", FloatOp(1.0f, -0.0f, ncs::OP_DIV), -644, ""},
        {"negate a float", [](NcsAssembler& a) { a.CONSTF(1.5f).Op(ncs::OP_NEG, ncs::TYPE_FLOAT); }, 0, "f-1.5"},
        {"string concatenation",
         [](NcsAssembler& a) { a.CONSTS("ab").CONSTS("cd").Op(ncs::OP_ADD, ncs::TYPE_STRING_STRING); }, 0, "s'abcd'"},
        {"vector add", Then(Then(Vec(1, 2, 3), Vec(4, 5, 6)), Ops(ncs::OP_ADD, ncs::TYPE_VECTOR_VECTOR)), 0, "f5 f7 f9"},
        {"vector sub", Then(Then(Vec(1, 2, 3), Vec(4, 5, 6)), Ops(ncs::OP_SUB, ncs::TYPE_VECTOR_VECTOR)), 0, "f-3 f-3 f-3"},
        {"vector times float",
         Then(Vec(1, 2, 3), [](NcsAssembler& a) { a.CONSTF(2).Op(ncs::OP_MUL, ncs::TYPE_VECTOR_FLOAT); }), 0, "f2 f4 f6"},
        {"float times vector",
         Then([](NcsAssembler& a) { a.CONSTF(2); }, Then(Vec(1, 2, 3), Ops(ncs::OP_MUL, ncs::TYPE_FLOAT_VECTOR))), 0, "f2 f4 f6"},
        {"vector divided by four multiplies by a quarter",
         Then(Vec(1, 2, 3), [](NcsAssembler& a) { a.CONSTF(4).Op(ncs::OP_DIV, ncs::TYPE_VECTOR_FLOAT); }), 0,
         "f0.25 f0.5 f0.75"},
        {"vector divided by zero",
         Then(Vec(1, 2, 3), [](NcsAssembler& a) { a.CONSTF(0).Op(ncs::OP_DIV, ncs::TYPE_VECTOR_FLOAT); }), -644, ""},
        {"vector times vector is refused", Then(Then(Vec(1, 2, 3), Vec(4, 5, 6)), Ops(ncs::OP_MUL, ncs::TYPE_VECTOR_VECTOR)), -636, ""},
        {"vector by vector is refused", Then(Then(Vec(1, 2, 3), Vec(4, 5, 6)), Ops(ncs::OP_DIV, ncs::TYPE_VECTOR_VECTOR)), -636, ""},
        {"vector minus float is refused",
         Then(Vec(1, 2, 3), [](NcsAssembler& a) { a.CONSTF(1).Op(ncs::OP_SUB, ncs::TYPE_VECTOR_FLOAT); }), -636, ""},
        {"a vector with an int cell",
         [](NcsAssembler& a) { a.CONSTF(1).CONSTI(2).CONSTF(3).CONSTF(1).Op(ncs::OP_MUL, ncs::TYPE_VECTOR_FLOAT); }, -639, ""},
    });
}

// Offsets count bytes from the top of the stack, or from the base pointer for the BP forms, and
// are negative for existing cells: -4 is the top cell. A range must lie wholly inside the stack,
// so both its start and its end are tested.
TEST_F(VirtualMachineExecute, PushesCopiesAndStructureOperationsStayInsideTheStack)
{
    // With 1, 2, 9 on the stack, CPDOWNSP(-12, 4) writes the top cell over the lowest one and
    // leaves the 9 in place. DESTRUCT takes the total size, then the offset and size of the part
    // to keep: (12, 4, 4) removes three cells except the middle one. An increment whose type byte
    // is not int is skipped before its offset is checked, so even -400 passes.
    RunTable({
        {"reserve every type",
         [](NcsAssembler& a) {
             // The expected text shows the default of each reserved type. An object cell starts as
             // the invalid object 7f000000, not as 0, and the engine structure starts as type 0
             // with value 0.
             a.RSADD(ncs::TYPE_INT).RSADD(ncs::TYPE_FLOAT).RSADD(ncs::TYPE_STRING).RSADD(ncs::TYPE_OBJECT).RSADD(ncs::TYPE_ENGST0);
         },
         0, "i0 f0 s'' o7f000000 e0:0"},
        {"reserve an unknown type", [](NcsAssembler& a) { a.RSADD(7); }, -636, ""},
        {"object constant 0 is self", [](NcsAssembler& a) { a.CONSTO(0).CONSTO(1).CONSTO(0x10); }, 0, "o10 o7f000000 o7f000000"},
        {"constant of an unknown type", [](NcsAssembler& a) { a.Raw(std::string("\x04\x07\0\0\0\0", 6)); }, -636, ""},
        {"copy to top", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(2).CPTOPSP(-8, 8); }, 0, "i1 i2 i1 i2"},
        {"copy a string to top keeps both",
         [](NcsAssembler& a) { a.CONSTS("t").CPTOPSP(-4, 4).MOVSP(-4); }, 0, "s't'"},
        {"copy down", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(2).CONSTI(9).CPDOWNSP(-12, 4); }, 0, "i9 i2 i9"},
        {"copy down below the stack", [](NcsAssembler& a) { a.CONSTI(1).CPDOWNSP(-8, 4); }, -639, ""},
        {"copy down more than the stack holds", [](NcsAssembler& a) { a.CONSTI(1).CPDOWNSP(-4, 8); }, -639, ""},
        {"copy down above the stack", [](NcsAssembler& a) { a.CONSTI(1).CPDOWNSP(8, 4); }, -639, ""},
        {"copy to top from below the stack", [](NcsAssembler& a) { a.CONSTI(1).CPTOPSP(-8, 4); }, -639, ""},
        {"copy to top past the top", [](NcsAssembler& a) { a.CONSTI(1).CPTOPSP(-4, 8); }, -639, ""},
        {"copy to top from above the stack", [](NcsAssembler& a) { a.CONSTI(1).CPTOPSP(4, 4); }, -639, ""},
        {"pop two", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(2).CONSTS("x").MOVSP(-8); }, 0, "i1"},
        {"pop more than the stack", [](NcsAssembler& a) { a.CONSTI(1).MOVSP(-8); }, -639, ""},
        {"a positive move changes nothing", [](NcsAssembler& a) { a.CONSTI(1).MOVSP(8); }, 0, "i1"},
        {"destruct keeps the middle", [](NcsAssembler& a) { a.CONSTI(1).CONSTS("two").CONSTI(3).DESTRUCT(12, 4, 4); }, 0, "s'two'"},
        {"destruct keeps the first", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(2).CONSTI(3).DESTRUCT(12, 0, 4); }, 0, "i1"},
        {"destruct keeps the last", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(2).CONSTI(3).DESTRUCT(12, 8, 4); }, 0, "i3"},
        {"destruct of more than the stack", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(2).DESTRUCT(12, 0, 4); }, -639, ""},
        {"destruct keeping past the structure", [](NcsAssembler& a) { a.CONSTI(1).CONSTI(2).DESTRUCT(8, 8, 4); }, -639, ""},
        {"decrement", [](NcsAssembler& a) { a.CONSTI(5).IncDec(ncs::OP_DECISP, -4); }, 0, "i4"},
        {"increment", [](NcsAssembler& a) { a.CONSTI(INT_MAX).IncDec(ncs::OP_INCISP, -4); }, 0, "i-2147483648"},
        {"decrement a float does nothing", [](NcsAssembler& a) { a.CONSTF(1.5f).IncDec(ncs::OP_DECISP, -4); }, 0, "f1.5"},
        {"decrement below the stack", [](NcsAssembler& a) { a.CONSTI(5).IncDec(ncs::OP_DECISP, -8); }, -639, ""},
        {"increment the cell at the stack pointer", [](NcsAssembler& a) { a.CONSTI(5).IncDec(ncs::OP_INCISP, 0); }, -639, ""},
        {"another type byte makes it a no-op",
         [](NcsAssembler& a) { a.CONSTI(5).IncDec(ncs::OP_INCISP, -400, ncs::TYPE_FLOAT); }, 0, "i5"},
        {"base pointer addressing",
         [](NcsAssembler& a) {
             // Traced: the global 7 is copied to the top, the increment makes the global 8, and
             // the copy down writes the 7 back. MOVSP then drops the copy so that the saved base
             // pointer is on top again, where RESTOREBP needs it. The final 7 shows that the copy
             // reached the global.
             a.CONSTI(7).SAVEBP().CPTOPBP(-4, 4).IncDec(ncs::OP_INCIBP, -4).CPDOWNBP(-4, 4).MOVSP(-4).RESTOREBP();
         },
         0, "i7"},
        {"base pointer increments the global",
         [](NcsAssembler& a) { a.CONSTI(7).SAVEBP().IncDec(ncs::OP_INCIBP, -4).IncDec(ncs::OP_INCIBP, -4).RESTOREBP(); }, 0,
         "i9"},
        {"base pointer copy from below the stack", [](NcsAssembler& a) { a.SAVEBP().CPTOPBP(-8, 4); }, -639, ""},
        {"restore from a float", [](NcsAssembler& a) { a.CONSTF(1).RESTOREBP(); }, -639, ""},
    });
}

TEST_F(VirtualMachineExecute, JumpsCallsAndReturns)
{
    // Makes a program with a conditional jump over one push. The tested cell is popped either way,
    // since the condition appears in none of the expected stacks.
    auto l_jumpOver = [](uint8_t a_nOpcode, int32_t a_nCondition) {
        return [=](NcsAssembler& a) {
            NcsAssembler::Label l_skip = a.NewLabel();
            a.CONSTI(a_nCondition);
            if (a_nOpcode == ncs::OP_JZ) {
                a.JZ(l_skip);
            } else {
                a.JNZ(l_skip);
            }
            // A taken jump skips the 1 and leaves only 2; a jump not taken leaves 1 and 2.
            a.CONSTI(1).Bind(l_skip).CONSTI(2);
        };
    };
    // Jump offsets are relative to the start of the jump instruction. The largest offset is used
    // behind a two-byte NOP so that adding it to the position, 2 + INT_MAX, overflows 32 bits; the
    // range check must not be fooled by a wrapped sum. An error returned by a command becomes the
    // error of the run, here -644 taken from the pushed argument.
    RunTable({
        {"jump", [](NcsAssembler& a) {
             NcsAssembler::Label l_skip = a.NewLabel();
             a.JMP(l_skip).CONSTI(1).Bind(l_skip).CONSTI(2);
         }, 0, "i2"},
        {"jz taken", l_jumpOver(ncs::OP_JZ, 0), 0, "i2"},
        {"jz not taken", l_jumpOver(ncs::OP_JZ, 5), 0, "i1 i2"},
        {"jnz taken", l_jumpOver(ncs::OP_JNZ, 5), 0, "i2"},
        {"jnz not taken", l_jumpOver(ncs::OP_JNZ, 0), 0, "i1 i2"},
        {"jz on a string", [](NcsAssembler& a) { a.CONSTS("s").JumpRaw(ncs::OP_JZ, 6); }, -639, ""},
        {"call and return", [](NcsAssembler& a) {
             // The function body pushes 1 before the caller pushes 2, so the order "i1 i2" shows
             // that the call happened and came back to the instruction after the JSR.
             NcsAssembler::Label l_function = a.NewLabel();
             a.JSR(l_function).CONSTI(2).RETN().Bind(l_function).CONSTI(1);
         }, 0, "i1 i2"},
        {"jump before the code", [](NcsAssembler& a) { a.JumpRaw(ncs::OP_JMP, -100); }, -646, ""},
        {"jump past the code", [](NcsAssembler& a) { a.JumpRaw(ncs::OP_JMP, 1000); }, -646, ""},
        {"jump by the largest offset", [](NcsAssembler& a) { a.NOP().JumpRaw(ncs::OP_JMP, INT_MAX); }, -646, ""},
        {"endless recursion", [](NcsAssembler& a) {
             // The function calls itself before it can return, so each pass adds a return address
             // until the return stack is full.
             NcsAssembler::Label l_function = a.NewLabel();
             a.Bind(l_function).JSR(l_function);
         }, -638, ""},
        {"opcode 0", [](NcsAssembler& a) { a.Raw(std::string("\0\0", 2)); }, -640, ""},
        {"opcode 0x2E", [](NcsAssembler& a) { a.Raw("\x2E\x00"); }, -640, ""},
        {"opcode 0xFF", [](NcsAssembler& a) { a.Raw("\xFF\x00"); }, -640, ""},
        {"unknown command", [](NcsAssembler& a) { a.ACTION(848, 0); }, -642, ""},
        {"a command's own error", [](NcsAssembler& a) { a.CONSTI(-644).ACTION(cmd::CMD_FAIL, 1); }, -644, ""},
        {"a command without its argument", [](NcsAssembler& a) { a.ACTION(cmd::CMD_RECORD_INT, 1); }, -639, ""},
        {"a command that pushes two cells", [](NcsAssembler& a) { a.ACTION(cmd::CMD_PUSH_TWO, 0); }, 0, "i1 i2"},
    });
}

// These programs are run without an appended return, because its two bytes would supply the
// missing operand bytes. The error must come from the length check before the operand is read.
TEST_F(VirtualMachineExecute, OperandsThatRunPastTheCodeAreRefused)
{
    struct Case {
        const char* name;
        std::string code;
    };
    // Lengths are given explicitly since a zero byte would otherwise end the string. The text
    // "abc" is a separate literal because a, b and c are hex digits and would extend the escape
    // before them. Length 0x8000 tests that the field is unsigned: it means 32768 bytes, not a
    // negative count. The last row shows that an increment with no effect must still have its
    // whole offset.
    const Case l_aCases[] = {
        {"no return at the end", NcsAssembler().CONSTI(1).Code()},
        {"a single byte", std::string("\x2D")},
        {"int constant cut short", std::string("\x04\x03\x00\x00", 4)},
        {"string shorter than its length", std::string("\x04\x05\x00\x05" "abc", 7)},
        {"string length 0x8000", std::string("\x04\x05\x80\x00" "abc", 7)},
        {"string length field cut", std::string("\x04\x05\x00", 3)},
        {"copy size cut", std::string("\x01\x01\xFF\xFF\xFF\xFC\x00", 7)},
        {"action count cut", std::string("\x05\x00\x00\x00", 4)},
        {"structure size cut", std::string("\x0B\x24\x00", 3)},
        {"jump offset cut", std::string("\x1D\x00\x00\x00\x00", 5)},
        {"destruct cut", std::string("\x21\x01\x00\x04\x00\x00\x00", 7)},
        {"store state cut", std::string("\x2C\x10\x00\x00\x00\x00\x00\x00\x00", 9)},
        {"no-op increment cut", std::string("\x24\x04\x00\x00", 4)},
    };
    for (const Case& l_case : l_aCases) {
        m_commands.m_errors.clear();
        EXPECT_EQ(RunCode(l_case.code), 0) << l_case.name;
        EXPECT_EQ(LastError(), -646) << l_case.name;
    }
}

// The length field has 16 bits, so 0xFFFF is the longest constant a program can hold. Reading it
// as signed would give -1.
TEST_F(VirtualMachineExecute, AStringConstantOfTheLargestLengthReadsWhole)
{
    const std::string l_sText(0xFFFF, 'x');
    NcsAssembler l_asm;
    l_asm.CONSTS(l_sText).RETN();
    EXPECT_EQ(RunCode(l_asm.Code()), 1);
    // ASSERT stops the test here, since reading cell 0 makes sense only if the constant was
    // pushed.
    ASSERT_EQ(m_pVM->m_cRunTimeStack.m_nStackPointer, 1);
    EXPECT_EQ(m_pVM->m_cRunTimeStack.GetString(0).GetLength(), 0xFFFF);
}

TEST_F(VirtualMachineExecute, TheObjectConstantZeroWithoutAValidSelfIsTheInvalidObject)
{
    NcsAssembler l_asm;
    l_asm.CONSTO(0).RETN();
    // The last argument marks the object as not valid, so constant 0 yields the invalid object
    // although an id is passed.
    EXPECT_EQ(RunCode(l_asm.Code(), 0, kSelf, 0), 1);
    EXPECT_EQ(Stack(), "o7f000000");
}

// The leading NOP shifts the commands onto even instruction numbers, so that number 131072 would
// be a command and leave a record if it ran.
TEST_F(VirtualMachineExecute, The131072ndInstructionOfARunIsNotExecuted)
{
    NcsAssembler l_asm;
    NcsAssembler::Label l_loop = l_asm.NewLabel();
    // NOP is instruction 1; the commands run as instructions 2, 4, ... 131070.
    l_asm.NOP().Bind(l_loop).ACTION(cmd::CMD_RECORD_SELF, 0).JMP(l_loop);
    EXPECT_EQ(RunCode(l_asm.Code()), 0);
    EXPECT_EQ(LastError(), -632);
    // Commands 2, 4, ... 131070 are 65535 records. A limit that let one more instruction run would
    // give 65536.
    EXPECT_EQ(m_commands.m_recorded.size(), 65535u);
}

TEST_F(VirtualMachineExecute, TheReturnStackHolds127CallsAndRefusesTheNext)
{
    const std::string l_code = NcsAssembler().JumpRaw(ncs::OP_JSR, 6).Code();
    const uint8_t* l_pCode = reinterpret_cast<const uint8_t*>(l_code.data());
    int32_t l_nIP = 0;
    // Sets the depth by hand to one below full, so that a single JSR reaches the limit. Its offset
    // 6 leads to the end of the six-byte code, so the call itself succeeds and the run then stops
    // with -646.
    m_pVM->m_nReturnDepth = 126;
    EXPECT_EQ(m_pVM->ExecuteCode(l_nIP, l_pCode, static_cast<int32_t>(l_code.size())), -646);
    EXPECT_EQ(m_pVM->m_nReturnDepth, 127);
    // The return address is the position after the JSR, byte 6, stored in the last of the 127
    // slots.
    EXPECT_EQ(m_pVM->m_anReturnStack[126], 6);
    l_nIP = 0;
    // With the stack full the call is refused before anything is stored, so the depth stays 127
    // and no slot beyond the last is written.
    EXPECT_EQ(m_pVM->ExecuteCode(l_nIP, l_pCode, static_cast<int32_t>(l_code.size())), -638);
    EXPECT_EQ(m_pVM->m_nReturnDepth, 127);

    const std::string l_return = NcsAssembler().RETN().Code();
    m_pVM->m_nReturnDepth = 0;
    l_nIP = 0;
    // A return with nothing on the return stack is an error and must not take the depth to -1.
    EXPECT_EQ(m_pVM->ExecuteCode(l_nIP, reinterpret_cast<const uint8_t*>(l_return.data()), 2), -639);
    EXPECT_EQ(m_pVM->m_nReturnDepth, 0);
}

TEST_F(VirtualMachineExecute, ACommandOrAnEngineComparisonWithoutImplementerFails)
{
    m_pVM->SetCommandImplementer(nullptr);
    EXPECT_EQ(RunCode(NcsAssembler().ACTION(cmd::CMD_RECORD_SELF, 0).RETN().Code()), 0);
    EXPECT_EQ(RunCode(NcsAssembler().RSADD(ncs::TYPE_ENGST0).RETN().Code()), 0);
    // Run directly to see the codes, since nothing is reported without an implementer.
    int32_t l_nIP = 0;
    const std::string l_action = NcsAssembler().ACTION(0, 0).Code();
    // Five bytes make one ACTION: opcode, type byte, a two-byte command number and the argument
    // count. ExecuteCode needs the exact size, since it bounds the operand reads.
    EXPECT_EQ(m_pVM->ExecuteCode(l_nIP, reinterpret_cast<const uint8_t*>(l_action.data()), 5), -647);
    l_nIP = 0;
    const std::string l_reserve = NcsAssembler().RSADD(ncs::TYPE_ENGST0).Code();
    EXPECT_EQ(m_pVM->ExecuteCode(l_nIP, reinterpret_cast<const uint8_t*>(l_reserve.data()), 2), -638);
    EXPECT_TRUE(m_commands.m_errors.empty());
}

TEST_F(VirtualMachineExecute, EngineStructuresAreCopiedAndDeletedThroughTheImplementer)
{
    NcsAssembler l_asm;
    // The copy on top is consumed by the recording command, leaving the original with value 5. The
    // structure reserved next has another engine type and is popped at once, so creation and
    // deletion must balance there too.
    l_asm.CONSTI(5).ACTION(cmd::CMD_MAKE_STRUCTURE, 1).CPTOPSP(-4, 4).ACTION(cmd::CMD_RECORD_STRUCTURE, 1);
    l_asm.RSADD(ncs::TYPE_ENGST0 + 2).MOVSP(-4).RETN();
    EXPECT_EQ(RunCode(l_asm.Code()), 1);
    EXPECT_EQ(Stack(), "e0:5");
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"e5"}));
    // The live count shows both leaks and double deletions: one structure is still on the stack
    // here, and clearing the stack must bring the count to 0.
    EXPECT_EQ(m_commands.m_nLiveStructures, 1);
    m_pVM->m_cRunTimeStack.Clear();
    EXPECT_EQ(m_commands.m_nLiveStructures, 0);
}

}  // namespace
