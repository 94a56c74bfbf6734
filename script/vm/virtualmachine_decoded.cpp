// The instruction loop over the decoded form of a script (scriptprogram.h).
//
// Dispatch is direct-threaded where the compiler has label addresses (each decoded instruction holds
// the address of its handler), with a switch elsewhere. Each handler runs the common case of its
// instruction on the stack arrays held in locals: ints, floats and objects are plain words, texts are
// shared. Whatever a handler does not take (a wrong cell type, an index out of range, a full stack, a
// division by zero, an engine structure) is handed to the byte-code loop for that one instruction
// (the generic step), which gives exactly the result and the error it always gave. Nothing is
// changed before a handler decides, so the byte-code loop starts from the state the instruction met.
//
// The instruction limit is a countdown kept in a register. While the debugger steps, the countdown is
// held at zero, so that every instruction first passes the step check; fused forms need a countdown
// for all their instructions and so never run while stepping.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "scriptprogram.h"
#include "scriptvm/ncsformat.h"
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/scriptdebugger.h"
#include "scriptvm/virtualmachine.h"

#if defined(__GNUC__) && !defined(QDV_SCRIPT_SWITCH_DISPATCH)
// Compilers that define __GNUC__ offer label addresses. Defining QDV_SCRIPT_SWITCH_DISPATCH
// selects the switch form on them too.
#define QDV_SCRIPT_THREADED 1
#else
#define QDV_SCRIPT_THREADED 0
#endif

namespace decoded_loop {

using Stack = CVirtualMachineStack;
constexpr uint8_t kInt = Stack::kTypeInt;
constexpr uint8_t kFloat = Stack::kTypeFloat;
constexpr uint8_t kString = Stack::kTypeString;

// Programs kept for scripts that ran; a module's busiest scripts fit many times over.
constexpr size_t kMaxCachedPrograms = 64;
// The decoded form takes about twenty times the bytes of its code. No compiled script comes near
// this size; larger code (only a hostile saved situation carries such) runs from its byte code.
constexpr int32_t kMaxDecodedCodeSize = 2 << 20;

// A cell's word is unsigned, and int arithmetic that may overflow is done on it, because unsigned
// overflow wraps where signed overflow would be undefined. Floats pass through with their exact
// bits: 1.0f is the word 0x3F800000.
inline int32_t WordToInt(uint32_t a_nWord) { return static_cast<int32_t>(a_nWord); }
inline uint32_t IntToWord(int32_t a_nValue) { return static_cast<uint32_t>(a_nValue); }
inline float WordToFloat(uint32_t a_nWord) { return std::bit_cast<float>(a_nWord); }
inline uint32_t FloatToWord(float a_fValue) { return std::bit_cast<uint32_t>(a_fValue); }

// A negative value is shifted by its magnitude and negated again, so the result rounds toward
// zero: -7 shifted by 1 takes 7 to 3 and gives -3, where a plain signed shift gives -4. The count
// must be 0 to 31, which the caller ensures by masking it.
inline int32_t DecodedShiftRight(int32_t a_nLeft, int32_t a_nCount)
{
    if (a_nLeft >= 0) {
        return a_nLeft >> a_nCount;
    }
    const uint32_t l_nMagnitude = 0u - static_cast<uint32_t>(a_nLeft);
    return static_cast<int32_t>(0u - static_cast<uint32_t>(static_cast<int32_t>(l_nMagnitude) >> a_nCount));
}

// A null pointer stands for the empty text, so lengths are compared first. Two empty texts are
// equal whether or not either pointer is null, and once the lengths match and are not zero both
// pointers can be read. Two cells that share one text are equal without looking at its bytes.
inline bool SameText(const CScriptText* a_pLeft, const CScriptText* a_pRight)
{
    const int32_t l_nLength = CScriptText::LengthOf(a_pLeft);
    if (l_nLength != CScriptText::LengthOf(a_pRight)) {
        return false;
    }
    return l_nLength == 0 || a_pLeft == a_pRight || std::memcmp(a_pLeft->Text(), a_pRight->Text(), l_nLength) == 0;
}

}  // namespace decoded_loop

// Finds the decoded form in three steps: the one the current level already has, one kept from an
// earlier run, or a new decoding. The returned pointer is shared with the level and the list, so
// the program stays alive for its caller even if both let go of it.
std::shared_ptr<CScriptProgram> CVirtualMachine::ProgramFor(const uint8_t* a_pCode, int32_t a_nCodeSize)
{
    CScriptSituation* l_pLevel = nullptr;
    // Both the address and the size must match the current level's code. Other code has no level
    // to take a name from, so it is decoded for this call and not kept.
    if (m_nRecursionLevel >= 0 && m_nRecursionLevel < kMaxLevels && m_aLevels[m_nRecursionLevel].m_pCode.get() == a_pCode &&
        m_aLevels[m_nRecursionLevel].m_nCodeSize == a_nCodeSize) {
        l_pLevel = &m_aLevels[m_nRecursionLevel];
        // Reached when the level's code is entered again, for example after a debugger session or
        // a stop. It spares the search and the byte comparison.
        if (l_pLevel->m_pProgram != nullptr) {
            return l_pLevel->m_pProgram;
        }
        // The same script run again: its code is compared byte for byte, since a module may have
        // changed the script under the same name.
        for (auto l_it = m_lPrograms.begin(); l_it != m_lPrograms.end(); ++l_it) {
            const CScriptProgram& l_program = **l_it;
            if (l_program.m_sName == l_pLevel->m_sScriptName && static_cast<int32_t>(l_program.m_lCode.size()) == a_nCodeSize &&
                (a_nCodeSize == 0 || std::memcmp(l_program.m_lCode.data(), a_pCode, a_nCodeSize) == 0)) {
                l_pLevel->m_pProgram = *l_it;
                return l_pLevel->m_pProgram;
            }
        }
    }
    auto l_pProgram = std::make_shared<CScriptProgram>();
    l_pProgram->Decode(a_pCode, a_nCodeSize);
    if (l_pLevel != nullptr) {
        l_pProgram->m_sName = l_pLevel->m_sScriptName;
        l_pLevel->m_pProgram = l_pProgram;
        for (auto l_it = m_lPrograms.begin(); l_it != m_lPrograms.end(); ++l_it) {
            // Being here means no kept program matched name, size and bytes, so one with the same
            // name holds other code. It is replaced, which keeps at most one program per name in
            // the list.
            if ((*l_it)->m_sName == l_pProgram->m_sName) {
                m_lPrograms.erase(l_it);
                break;
            }
        }
        if (m_lPrograms.size() >= decoded_loop::kMaxCachedPrograms) {
            // The front of the list is the program that was added first. A hit does not move a
            // program back, so the order is that of decoding, not of last use. With 64 programs
            // kept, adding another drops the first one; a run still using it holds it by its own
            // pointer.
            m_lPrograms.erase(m_lPrograms.begin());
        }
        m_lPrograms.push_back(l_pProgram);
    }
    return l_pProgram;
}

int32_t CVirtualMachine::ExecuteCode(int32_t& r_nInstructPtr, const uint8_t* a_pCode, int32_t a_nCodeSize,
                                     CScriptDebuggerStep* a_pStep)
{
    // Null or empty code, and code above 2097152 bytes, runs from its bytes. The last argument
    // false lets the byte-code loop go on past one instruction, while the generic step passes
    // true.
    if (!m_bDecodedCode || a_pCode == nullptr || a_nCodeSize <= 0 || a_nCodeSize > decoded_loop::kMaxDecodedCodeSize) {
        return ExecuteByteCode(r_nInstructPtr, a_pCode, a_nCodeSize, a_pStep, false);
    }
    // Held by value for the whole run: a nested script may push this program out of the list, and
    // the instructions that pc points into must outlive that.
    const std::shared_ptr<CScriptProgram> l_pProgram = ProgramFor(a_pCode, a_nCodeSize);
    return ExecuteDecoded(*l_pProgram, r_nInstructPtr, a_pCode, a_nCodeSize, a_pStep);
}

// Runs from the offset in r_nInstructPtr until the script ends, fails, stops for the debugger or
// is handed to the byte-code loop for good. On a return the stack pointer and the instruction
// count are back in the machine, and r_nInstructPtr is -1 after a finished run or else the offset
// where it stopped. A result below zero is an error.
int32_t CVirtualMachine::ExecuteDecoded(CScriptProgram& a_program, int32_t& r_nInstructPtr, const uint8_t* a_pCode,
                                        int32_t a_nCodeSize, CScriptDebuggerStep* a_pStep)
{
    using namespace decoded_loop;
#if QDV_SCRIPT_THREADED
#define QDV_SCRIPT_LABEL_ADDRESS(name) &&L_##name,
    // Indexed by the value of m_eOp, so the list macro must name the operations in the order of
    // the enumeration. The assertion below checks only that the counts agree.
    static const void* const s_aLabels[] = {QDV_SCRIPT_PROGRAM_OPS(QDV_SCRIPT_LABEL_ADDRESS)};
#undef QDV_SCRIPT_LABEL_ADDRESS
    static_assert(sizeof(s_aLabels) / sizeof(s_aLabels[0]) == static_cast<size_t>(EScriptOp::Count));
    // The label addresses exist only inside this function, so decoding cannot fill them in. They
    // stay the same for the life of the process, and a program needs this pass just once however
    // often it runs.
    if (!a_program.m_bThreaded) {
        for (CScriptInstruction& l_insn : a_program.m_lInstructions) {
            l_insn.m_pHandler = s_aLabels[static_cast<size_t>(l_insn.m_eOp)];
        }
        a_program.m_bThreaded = true;
    }
#define HANDLER(name) L_##name:
// The two macros are alike here but not in the switch form, where only HANDLER_TARGET adds a
// label. A handler that a fused form or a shared tail enters with goto must therefore use
// HANDLER_TARGET, or the switch build does not compile.
#define HANDLER_TARGET(name) L_##name:
#define DISPATCH() goto* pc->m_pHandler
#else
#define HANDLER(name) case EScriptOp::name:
#define HANDLER_TARGET(name) \
    case EScriptOp::name:    \
    L_##name:
#define DISPATCH() goto dispatch
#endif

    Stack& S = m_cRunTimeStack;
    CScriptInstruction* const l_pFirst = a_program.m_lInstructions.data();
    // Fixed for the whole call, so LOAD_COUNT splits the budget the same way each time it runs.
    const bool l_bStepping = a_pStep != nullptr && (a_pStep->m_bStepInto || a_pStep->m_bStepOver) && a_pStep->m_pDebugger != nullptr;
    CScriptInstruction* pc = nullptr;
    // Copies of the stack's pointer and array addresses. The machine's stack object is out of date
    // between SAVE_STACK calls, so the pointer is saved before a call that reads it, and all three
    // are reloaded after a call that may move the arrays.
    int32_t sp = 0;
    uint8_t* T = nullptr;
    CVirtualMachineValue* V = nullptr;
    // Instructions that may still run: l_nLeft in the countdown, l_nSlack held back while stepping.
    int32_t l_nLeft = 0;
    int32_t l_nSlack = 0;
    // Operands of the shared tails below.
    int32_t l_nFrom = 0;
    int32_t l_nTo = 0;
    int32_t l_nTarget = 0;
    uint32_t l_nStep = 0;
    bool l_bInvert = false;

// Needed after a call that may grow the stack, since growing can give the arrays new addresses and
// the old T and V would then dangle.
#define RELOAD_STACK() (sp = S.m_nStackPointer, T = S.m_pTypes, V = S.m_pValues)
#define SAVE_STACK() (S.m_nStackPointer = sp)
// The inverse of LOAD_COUNT: with N for kMaxInstructions, 10 instructions done and no stepping,
// l_nLeft is N - 11 and the formula gives 10 again. Including l_nSlack makes the result the same
// while stepping.
#define SAVE_COUNT() (m_nInstructionsExecuted = (kMaxInstructions - 1) - l_nLeft - l_nSlack)
#define LOAD_COUNT()                                                            \
    do {                                                                        \
        const int32_t l_nReal = (kMaxInstructions - 1) - m_nInstructionsExecuted; \
        l_nLeft = l_bStepping ? 0 : l_nReal;                                    \
        l_nSlack = l_bStepping ? l_nReal : 0;                                   \
    } while (0)
// Takes the instruction from the countdown before its handler changes anything. When too little is
// left the amount is given back, so out_of_budget sees the count as it was before this instruction
// and can dispatch it again.
#define COUNT(n)              \
    do {                      \
        if ((l_nLeft -= (n)) < 0) { \
            l_nLeft += (n);   \
            goto out_of_budget; \
        }                     \
    } while (0)
#define NEXT()  \
    do {        \
        ++pc;   \
        DISPATCH(); \
    } while (0)
// Takes an index into the decoded instructions, not a byte-code offset. Offsets, such as those on
// the return stack, go through jump_to_pointer instead.
#define GO(index)                        \
    do {                                 \
        pc = l_pFirst + (index);         \
        DISPATCH();                      \
    } while (0)
    // Room for one more cell, or the generic step (which then fails as a full stack does).
#define ROOM()                                              \
    do {                                                    \
        if (sp >= S.m_nTotalSize) {                         \
            SAVE_STACK();                                   \
            if (!S.Grow()) {                                \
                goto generic;                               \
            }                                               \
            RELOAD_STACK();                                 \
        }                                                   \
    } while (0)
// The pointer drops first, so sp is the index of the cell being released. Ints, floats and objects
// own nothing and need no more than the decrement.
#define POP_CELL()                          \
    do {                                    \
        --sp;                               \
        if (Stack::IsOwningType(T[sp])) {   \
            S.DestroyOwned(sp);             \
        }                                   \
    } while (0)

    RELOAD_STACK();
    LOAD_COUNT();
    // The start is treated like a jump, so a run can begin or resume at an offset in the middle of
    // the script. An offset of -1 ends it at once.
    l_nTarget = r_nInstructPtr;
    goto jump_to_pointer;

#if !QDV_SCRIPT_THREADED
dispatch:
    switch (pc->m_eOp) {
#endif

    HANDLER(SLOW)
    {
        // Gives the rest of the run to the byte-code loop, beginning with this instruction. There
        // is no COUNT here, because that loop counts the instruction itself.
        SAVE_STACK();
        SAVE_COUNT();
        r_nInstructPtr = pc->m_nPointer;
        return ExecuteByteCode(r_nInstructPtr, a_pCode, a_nCodeSize, a_pStep, false);
    }

    HANDLER(GENERIC)
    {
        // The count is taken even though nothing runs here, since the generic tail gives one back
        // before it calls the byte-code loop.
        COUNT(1);
        goto generic;
    }

    HANDLER(NOP)
    {
        COUNT(1);
        NEXT();
    }

    HANDLER_TARGET(CPDOWNSP)
    {
        COUNT(1);
        l_nTo = sp - pc->m_nA;
        // Also covers the empty stack: with sp at 0 an index is either below 0 or not below sp. So
        // past this test there is a top cell at sp - 1 to copy from.
        if (l_nTo < 0 || l_nTo >= sp) {
            goto generic;
        }
        l_nFrom = sp - 1;
        goto copy_down;
    }

    HANDLER_TARGET(CPDOWNBP)
    {
        COUNT(1);
        l_nTo = S.m_nBasePointer - pc->m_nA;
        // The base pointer comes from a cell that the script can write, so the index is checked
        // against the live cells and not assumed to be in range.
        if (l_nTo < 0 || l_nTo >= sp) {
            goto generic;
        }
        l_nFrom = sp - 1;
        goto copy_down;
    }

    HANDLER_TARGET(CPTOPSP)
    {
        COUNT(1);
        l_nFrom = sp - pc->m_nA;
        goto copy_top;
    }

    HANDLER(CPTOPBP)
    {
        COUNT(1);
        l_nFrom = S.m_nBasePointer - pc->m_nA;
        goto copy_top;
    }

    HANDLER(RSADD_WORD)
    {
        COUNT(1);
        ROOM();
        // One handler serves the types that are a plain word. The decoded instruction supplies
        // both the type and the starting word.
        T[sp] = pc->m_nType;
        V[sp].m_nWord = IntToWord(pc->m_nB);
        ++sp;
        NEXT();
    }

    HANDLER(RSADD_STRING)
    {
        COUNT(1);
        ROOM();
        T[sp] = kString;
        // A new string cell is the empty text. Null needs no allocation and adds nothing to the
        // string budget.
        V[sp].m_pText = nullptr;
        ++sp;
        NEXT();
    }

    HANDLER_TARGET(CONST_WORD)
    {
        COUNT(1);
        ROOM();
        T[sp] = pc->m_nType;
        V[sp].m_nWord = IntToWord(pc->m_nB);
        ++sp;
        NEXT();
    }

    HANDLER(CONST_OBJECT)
    {
        COUNT(1);
        ROOM();
        uint32_t l_oidValue = Stack::kInvalidObject;
        // Looked up at run time and not stored in the instruction, because a decoded program is
        // shared between runs and the object belongs to the level. A level without a valid object,
        // or an operand other than 0, gives the invalid object.
        if (pc->m_nB == 0 && m_nRecursionLevel >= 0 && m_abValidObjectRunScript[m_nRecursionLevel] == 1) {
            l_oidValue = m_aoidObjectRunScript[m_nRecursionLevel];
        }
        T[sp] = Stack::kTypeObject;
        V[sp].m_nWord = l_oidValue;
        ++sp;
        NEXT();
    }

    HANDLER(CONST_STRING)
    {
        COUNT(1);
        ROOM();
        CScriptText* const l_pText = a_program.m_lTexts[pc->m_nA];
        // The cell's bytes are counted although the text is shared with the program, since the
        // budget goes by cells. The count comes before the hold, so a refused text leaves nothing
        // to undo.
        if (!S.CountText(CScriptText::LengthOf(l_pText))) {
            goto generic;
        }
        CScriptText::Hold(l_pText);
        T[sp] = kString;
        V[sp].m_pText = l_pText;
        ++sp;
        NEXT();
    }

#define QDV_BINARY_II(kind, name, expression)                             \
    kind(name)                                                            \
    {                                                                     \
        COUNT(1);                                                         \
        if (sp < 2 || T[sp - 1] != kInt || T[sp - 2] != kInt) {           \
            goto generic;                                                 \
        }                                                                 \
        const int32_t R = WordToInt(V[sp - 1].m_nWord);                   \
        const int32_t L = WordToInt(V[sp - 2].m_nWord);                   \
        (void)R;                                                          \
        (void)L;                                                          \
        V[sp - 2].m_nWord = IntToWord(expression);                        \
        --sp;                                                             \
        NEXT();                                                           \
    }
    // Both operands are ints, so the result cell already has the right type and only its word is
    // written. Add, subtract and multiply wrap: 2147483647 + 1 gives -2147483648. Shift counts use
    // their low five bits, so a shift by 33 is a shift by 1.
    QDV_BINARY_II(HANDLER, ADD_II, static_cast<int32_t>(IntToWord(L) + IntToWord(R)))
    QDV_BINARY_II(HANDLER, SUB_II, static_cast<int32_t>(IntToWord(L) - IntToWord(R)))
    QDV_BINARY_II(HANDLER, MUL_II, static_cast<int32_t>(IntToWord(L) * IntToWord(R)))
    QDV_BINARY_II(HANDLER, LOGAND_II, (L != 0 && R != 0) ? 1 : 0)
    QDV_BINARY_II(HANDLER, LOGOR_II, (L != 0 || R != 0) ? 1 : 0)
    QDV_BINARY_II(HANDLER, INCOR_II, L | R)
    QDV_BINARY_II(HANDLER, EXCOR_II, L ^ R)
    QDV_BINARY_II(HANDLER, BOOLAND_II, L & R)
    QDV_BINARY_II(HANDLER, SHLEFT_II, static_cast<int32_t>(IntToWord(L) << (R & 31)))
    QDV_BINARY_II(HANDLER, SHRIGHT_II, DecodedShiftRight(L, R & 31))
    QDV_BINARY_II(HANDLER, USHRIGHT_II, L >> (R & 31))
    QDV_BINARY_II(HANDLER_TARGET, GEQ_II, L >= R ? 1 : 0)
    QDV_BINARY_II(HANDLER_TARGET, GT_II, L > R ? 1 : 0)
    QDV_BINARY_II(HANDLER_TARGET, LT_II, L < R ? 1 : 0)
    QDV_BINARY_II(HANDLER_TARGET, LEQ_II, L <= R ? 1 : 0)
    QDV_BINARY_II(HANDLER_TARGET, EQUAL_II, L == R ? 1 : 0)
    QDV_BINARY_II(HANDLER_TARGET, NEQUAL_II, L != R ? 1 : 0)
#undef QDV_BINARY_II

    HANDLER(DIV_II)
    {
        COUNT(1);
        if (sp < 2 || T[sp - 1] != kInt || T[sp - 2] != kInt || V[sp - 1].m_nWord == 0) {
            goto generic;
        }
        const int32_t R = WordToInt(V[sp - 1].m_nWord);
        const int32_t L = WordToInt(V[sp - 2].m_nWord);
        // The lowest int divided by -1 does not fit an int and would be undefined as a signed
        // division. Negating the unsigned word wraps, so -2147483648 / -1 stays -2147483648, while
        // 7 / -1 still gives -7.
        V[sp - 2].m_nWord = R == -1 ? 0u - IntToWord(L) : IntToWord(L / R);
        --sp;
        NEXT();
    }

    HANDLER(MOD_II)
    {
        COUNT(1);
        if (sp < 2 || T[sp - 1] != kInt || T[sp - 2] != kInt || V[sp - 1].m_nWord == 0) {
            goto generic;
        }
        const int32_t R = WordToInt(V[sp - 1].m_nWord);
        const int32_t L = WordToInt(V[sp - 2].m_nWord);
        // The remainder by -1 is 0 for every int. Computing it with % would be undefined for the
        // lowest int, so that case does not reach the operator.
        V[sp - 2].m_nWord = R == -1 ? 0u : IntToWord(L % R);
        --sp;
        NEXT();
    }

#define QDV_BINARY_FF(name, type, expression)                             \
    HANDLER(name)                                                         \
    {                                                                     \
        COUNT(1);                                                         \
        if (sp < 2 || T[sp - 1] != kFloat || T[sp - 2] != kFloat) {       \
            goto generic;                                                 \
        }                                                                 \
        const float R = WordToFloat(V[sp - 1].m_nWord);                   \
        const float L = WordToFloat(V[sp - 2].m_nWord);                   \
        T[sp - 2] = (type);                                               \
        V[sp - 2].m_nWord = (expression);                                 \
        --sp;                                                             \
        NEXT();                                                           \
    }
    // Unlike the int forms these write the result's type, because a comparison of two floats
    // leaves an int. NaN operands make each of the four comparisons 0.
    QDV_BINARY_FF(ADD_FF, kFloat, FloatToWord(L + R))
    QDV_BINARY_FF(SUB_FF, kFloat, FloatToWord(L - R))
    QDV_BINARY_FF(MUL_FF, kFloat, FloatToWord(L * R))
    QDV_BINARY_FF(GEQ_FF, kInt, L >= R ? 1u : 0u)
    QDV_BINARY_FF(GT_FF, kInt, L > R ? 1u : 0u)
    QDV_BINARY_FF(LT_FF, kInt, L < R ? 1u : 0u)
    QDV_BINARY_FF(LEQ_FF, kInt, L <= R ? 1u : 0u)
#undef QDV_BINARY_FF

    HANDLER(DIV_FF)
    {
        COUNT(1);
        // Compared as a float and not as a word, so -0.0, whose word is 0x80000000, also counts as
        // a zero divisor and goes to the generic step.
        if (sp < 2 || T[sp - 1] != kFloat || T[sp - 2] != kFloat || WordToFloat(V[sp - 1].m_nWord) == 0.0f) {
            goto generic;
        }
        const float R = WordToFloat(V[sp - 1].m_nWord);
        const float L = WordToFloat(V[sp - 2].m_nWord);
        V[sp - 2].m_nWord = FloatToWord(L / R);
        --sp;
        NEXT();
    }

    HANDLER_TARGET(ADD_SS)
    {
        COUNT(1);
        if (sp < 2 || T[sp - 1] != kString || T[sp - 2] != kString) {
            goto generic;
        }
        // The result takes the left operand's cell; the budget counts the same bytes before and
        // after, so the concatenation cannot fail on it.
        CScriptText* const l_pRight = V[sp - 1].m_pText;
        // A null left text takes a hold on the right one, so joining to the empty text copies no
        // bytes. An empty right text leaves the left cell as it is.
        CScriptText* l_pLeft = V[sp - 2].m_pText;
        const int32_t l_nRight = CScriptText::LengthOf(l_pRight);
        if (l_nRight > 0) {
            if (l_pLeft == nullptr) {
                CScriptText::Hold(l_pRight);
                V[sp - 2].m_pText = l_pRight;
            } else {
                const int32_t l_nLeft = l_pLeft->m_nLength;
                const int32_t l_nTotal = l_nLeft + l_nRight;
                // The left text may be written in place only when this cell is its one holder,
                // since another holder would see its own text change. This also covers s + s with
                // one shared text: it has at least two holders, so the left side is copied first
                // and the right side stays readable.
                if (l_pLeft->m_nHolders != 1 || l_pLeft->m_nCapacity < l_nTotal) {
                    // Room to grow, so that a text built piece by piece is copied only now and then.
                    CScriptText* const l_pJoined = CScriptText::New(l_pLeft->Text(), l_nLeft, std::max(32, 2 * l_nTotal));
                    if (l_pJoined == nullptr) {
                        goto generic;
                    }
                    // Dropped only after the copy exists. When the allocation fails both cells are
                    // still untouched and the generic step can start over. For lengths 20 and 5
                    // the new text has room for 50, so later joins up to that length need no copy.
                    CScriptText::Drop(l_pLeft);
                    l_pLeft = l_pJoined;
                    V[sp - 2].m_pText = l_pLeft;
                }
                std::memcpy(l_pLeft->Text() + l_nLeft, l_pRight->Text(), static_cast<size_t>(l_nRight));
                l_pLeft->Text()[l_nTotal] = '\0';
                l_pLeft->m_nLength = l_nTotal;
            }
        }
        // The right operand's bytes now belong to the left cell's count.
        CScriptText::Drop(l_pRight);
        // The hold is gone, so no stale pointer is left in the cell above the stack pointer.
        V[sp - 1].m_pText = nullptr;
        --sp;
        NEXT();
    }

    HANDLER(EQUAL_SS)
    {
        COUNT(1);
        l_bInvert = false;
        goto compare_texts;
    }

    HANDLER(NEQUAL_SS)
    {
        COUNT(1);
        l_bInvert = true;
        goto compare_texts;
    }

    HANDLER(NEG_I)
    {
        COUNT(1);
        if (sp < 1 || T[sp - 1] != kInt) {
            goto generic;
        }
        // Negating the unsigned word wraps, so the lowest int stays as it is instead of
        // overflowing.
        V[sp - 1].m_nWord = 0u - V[sp - 1].m_nWord;
        NEXT();
    }

    HANDLER(NEG_F)
    {
        COUNT(1);
        if (sp < 1 || T[sp - 1] != kFloat) {
            goto generic;
        }
        V[sp - 1].m_nWord = FloatToWord(-WordToFloat(V[sp - 1].m_nWord));
        NEXT();
    }

    HANDLER(COMP_I)
    {
        COUNT(1);
        if (sp < 1 || T[sp - 1] != kInt) {
            goto generic;
        }
        V[sp - 1].m_nWord = ~V[sp - 1].m_nWord;
        NEXT();
    }

    HANDLER(NOT_I)
    {
        COUNT(1);
        if (sp < 1 || T[sp - 1] != kInt) {
            goto generic;
        }
        V[sp - 1].m_nWord = V[sp - 1].m_nWord == 0 ? 1u : 0u;
        NEXT();
    }

    HANDLER_TARGET(MOVSP)
    {
        COUNT(1);
        const int32_t l_nTo = sp - pc->m_nA;
        if (l_nTo < 0) {
            goto generic;
        }
        // Goes cell by cell because texts and engine structures must be released one at a time. An
        // operand below 0 puts the mark above sp, and then nothing is popped.
        while (sp > l_nTo) {
            POP_CELL();
        }
        NEXT();
    }

    HANDLER(STORE_STATE)
    {
        COUNT(1);
        // Added in 64 bits and capped, so an offset near the top of the range cannot wrap to a
        // negative resume point.
        const int64_t l_nPoint = static_cast<int64_t>(pc->m_nPointer) + pc->m_nType;
        m_nResumePoint = l_nPoint > INT32_MAX ? INT32_MAX : static_cast<int32_t>(l_nPoint);
        m_nGlobalsSize = pc->m_nA;
        m_nLocalsSize = pc->m_nB;
        NEXT();
    }

    HANDLER_TARGET(JMP)
    {
        COUNT(1);
        GO(pc->m_nA);
    }

    HANDLER(JSR)
    {
        COUNT(1);
        // Refuses the call when the depth has reached kMaxReturnDepth - 1 and leaves the error to
        // the generic step. The address is written at the current depth, which is then raised.
        if (m_nReturnDepth < 0 || m_nReturnDepth >= kMaxReturnDepth - 1) {
            goto generic;
        }
        // The return address is the byte offset just after this instruction, not a decoded index,
        // so the byte-code loop can use the same return stack.
        m_anReturnStack[m_nReturnDepth++] = pc->m_nPointer + ncs::kSizeInt32Operand;
        GO(pc->m_nA);
    }

    HANDLER(JZ)
    {
        COUNT(1);
        if (sp < 1 || T[sp - 1] != kInt) {
            goto generic;
        }
        // An int owns nothing, so popping it is a decrement and its word can still be read from
        // the cell just above the stack.
        --sp;
        if (V[sp].m_nWord == 0) {
            GO(pc->m_nA);
        }
        NEXT();
    }

    HANDLER(JNZ)
    {
        COUNT(1);
        if (sp < 1 || T[sp - 1] != kInt) {
            goto generic;
        }
        --sp;
        if (V[sp].m_nWord != 0) {
            GO(pc->m_nA);
        }
        NEXT();
    }

    HANDLER(RETN)
    {
        COUNT(1);
        if (m_nReturnDepth <= 0 || m_nReturnDepth > kMaxReturnDepth) {
            goto generic;
        }
        // The depth drops first, so the slot read is the last one JSR wrote. The value is a byte
        // offset and has to be looked up; -1 there ends the run.
        l_nTarget = m_anReturnStack[--m_nReturnDepth];
        goto jump_to_pointer;
    }

    HANDLER(INCISP)
    {
        COUNT(1);
        l_nFrom = sp - pc->m_nA;
        l_nStep = 1u;
        goto increment;
    }

    HANDLER(DECISP)
    {
        COUNT(1);
        l_nFrom = sp - pc->m_nA;
        // All bits set is -1 modulo 2 to the power 32, so the shared tail can add for both
        // directions: 5 + 0xFFFFFFFF wraps to 4.
        l_nStep = ~0u;
        goto increment;
    }

    HANDLER(INCIBP)
    {
        COUNT(1);
        l_nFrom = S.m_nBasePointer - pc->m_nA;
        l_nStep = 1u;
        goto increment;
    }

    HANDLER(DECIBP)
    {
        COUNT(1);
        l_nFrom = S.m_nBasePointer - pc->m_nA;
        l_nStep = ~0u;
        goto increment;
    }

    HANDLER(SAVEBP)
    {
        COUNT(1);
        ROOM();
        T[sp] = kInt;
        V[sp].m_nWord = IntToWord(S.m_nBasePointer);
        // The base becomes the index of the cell that holds the old base. With a base of 0 and
        // five cells on the stack, cell 5 gets the 0 and the base becomes 5, so an operand of 1
        // reaches cell 4, the last one below it.
        S.m_nBasePointer = sp;
        ++sp;
        NEXT();
    }

    HANDLER(RESTOREBP)
    {
        COUNT(1);
        if (sp < 1 || T[sp - 1] != kInt) {
            goto generic;
        }
        --sp;
        // The value is taken as it is, without a range check. The handlers that use the base check
        // the index they work out from it.
        S.m_nBasePointer = WordToInt(V[sp].m_nWord);
        NEXT();
    }

    // ---- Fused forms: the first instruction's handler when the countdown or the cells do not fit ----

    HANDLER(CPDOWNSP_POP)
    {
        // Two instructions must fit in the countdown. With one left the plain handler runs and the
        // next instruction meets the limit, so a fused form stops at the same instruction as the
        // plain ones would.
        if (l_nLeft < 2) {
            goto L_CPDOWNSP;
        }
        l_nTo = sp - pc->m_nA;
        goto copy_down_pop;
    }

    HANDLER(CPDOWNBP_POP)
    {
        if (l_nLeft < 2) {
            goto L_CPDOWNBP;
        }
        l_nTo = S.m_nBasePointer - pc->m_nA;
        goto copy_down_pop;
    }

    HANDLER(CPTOPSP_INCISP_POP)
    {
        // The case of a statement such as i++ whose value is not used: the pushed copy is thrown
        // away, so only the step on the variable matters.
        l_nStep = 1u;
        goto copy_increment_pop;
    }

    HANDLER(CPTOPSP_DECISP_POP)
    {
        l_nStep = ~0u;
        goto copy_increment_pop;
    }

#define QDV_COMPARE_JZ(name, plain, expression)                               \
    HANDLER(name)                                                             \
    {                                                                         \
        if (l_nLeft < 2 || sp < 2 || T[sp - 1] != kInt || T[sp - 2] != kInt) { \
            goto L_##plain;                                                   \
        }                                                                     \
        l_nLeft -= 2;                                                         \
        const int32_t R = WordToInt(V[sp - 1].m_nWord);                       \
        const int32_t L = WordToInt(V[sp - 2].m_nWord);                       \
        sp -= 2;                                                              \
        if (!(expression)) {                                                  \
            GO(pc->m_nC);                                                     \
        }                                                                     \
        pc += 2;                                                              \
        DISPATCH();                                                           \
    }
    // The int result that the comparison would push is consumed at once by the jump, so neither
    // happens on the stack. As with JZ, the jump is taken when the comparison is false, and m_nC
    // is the index of its target. Otherwise pc steps over both instructions.
    QDV_COMPARE_JZ(GEQ_II_JZ, GEQ_II, L >= R)
    QDV_COMPARE_JZ(GT_II_JZ, GT_II, L > R)
    QDV_COMPARE_JZ(LT_II_JZ, LT_II, L < R)
    QDV_COMPARE_JZ(LEQ_II_JZ, LEQ_II, L <= R)
    QDV_COMPARE_JZ(EQUAL_II_JZ, EQUAL_II, L == R)
    QDV_COMPARE_JZ(NEQUAL_II_JZ, NEQUAL_II, L != R)
#undef QDV_COMPARE_JZ

    HANDLER(MOVSP_MOVSP)
    {
        // Two pops in a row, as one when both are plain moves down.
        const int32_t l_nTo = sp - pc->m_nA - pc->m_nC;
        // A pop with an operand below 0 moves nothing, so two operands may be added only when
        // neither is negative. Operands -1 and 2 pop two cells one after the other, but their sum
        // would pop one.
        if (l_nLeft < 2 || pc->m_nA < 0 || pc->m_nC < 0 || l_nTo < 0) {
            goto L_MOVSP;
        }
        l_nLeft -= 2;
        while (sp > l_nTo) {
            POP_CELL();
        }
        pc += 2;
        DISPATCH();
    }

    // An int constant and the int operation that takes it as its right operand: the constant is
    // never pushed. The push could not have failed, since the top cell's room is checked.
#define QDV_CONSTANT_II(name, expression)                                                      \
    HANDLER(name)                                                                              \
    {                                                                                          \
        if (l_nLeft < 2 || sp < 1 || T[sp - 1] != kInt || sp >= S.m_nTotalSize) {             \
            goto L_CONST_WORD;                                                                 \
        }                                                                                      \
        l_nLeft -= 2;                                                                          \
        const int32_t R = pc->m_nB;                                                            \
        const int32_t L = WordToInt(V[sp - 1].m_nWord);                                        \
        V[sp - 1].m_nWord = IntToWord(expression);                                             \
        pc += 2;                                                                               \
        DISPATCH();                                                                            \
    }
    // The left operand's cell becomes the result, so the stack pointer does not move. The constant
    // comes from pc itself, and pc then steps over the operation too.
    QDV_CONSTANT_II(CONST_ADD_II, static_cast<int32_t>(IntToWord(L) + IntToWord(R)))
    QDV_CONSTANT_II(CONST_SUB_II, static_cast<int32_t>(IntToWord(L) - IntToWord(R)))
    QDV_CONSTANT_II(CONST_MUL_II, static_cast<int32_t>(IntToWord(L) * IntToWord(R)))
    QDV_CONSTANT_II(CONST_DIV_II, R == -1 ? static_cast<int32_t>(0u - IntToWord(L)) : L / R)
    QDV_CONSTANT_II(CONST_MOD_II, R == -1 ? 0 : L % R)
    QDV_CONSTANT_II(CONST_GEQ_II, L >= R ? 1 : 0)
    QDV_CONSTANT_II(CONST_GT_II, L > R ? 1 : 0)
    QDV_CONSTANT_II(CONST_LT_II, L < R ? 1 : 0)
    QDV_CONSTANT_II(CONST_LEQ_II, L <= R ? 1 : 0)
    QDV_CONSTANT_II(CONST_EQUAL_II, L == R ? 1 : 0)
    QDV_CONSTANT_II(CONST_NEQUAL_II, L != R ? 1 : 0)
#undef QDV_CONSTANT_II

#define QDV_CONSTANT_II_JZ(name, expression)                                                   \
    HANDLER(name)                                                                              \
    {                                                                                          \
        if (l_nLeft < 3 || sp < 1 || T[sp - 1] != kInt || sp >= S.m_nTotalSize) {             \
            goto L_CONST_WORD;                                                                 \
        }                                                                                      \
        l_nLeft -= 3;                                                                          \
        const int32_t R = pc->m_nB;                                                            \
        const int32_t L = WordToInt(V[sp - 1].m_nWord);                                        \
        --sp;                                                                                  \
        if (!(expression)) {                                                                   \
            GO(pc->m_nC);                                                                      \
        }                                                                                      \
        pc += 3;                                                                               \
        DISPATCH();                                                                            \
    }
    QDV_CONSTANT_II_JZ(CONST_GEQ_II_JZ, L >= R)
    QDV_CONSTANT_II_JZ(CONST_GT_II_JZ, L > R)
    QDV_CONSTANT_II_JZ(CONST_LT_II_JZ, L < R)
    QDV_CONSTANT_II_JZ(CONST_LEQ_II_JZ, L <= R)
    QDV_CONSTANT_II_JZ(CONST_EQUAL_II_JZ, L == R)
    QDV_CONSTANT_II_JZ(CONST_NEQUAL_II_JZ, L != R)
#undef QDV_CONSTANT_II_JZ

    // A copy of an int cell from below the stack pointer and the int operation that takes it as its
    // right operand: the copy is never pushed.
#define QDV_LOCAL_II(name, divides, expression)                                                \
    HANDLER(name)                                                                              \
    {                                                                                          \
        const int32_t l_nSource = sp - pc->m_nA;                                               \
        if (l_nLeft < 2 || l_nSource < 0 || l_nSource >= sp || T[l_nSource] != kInt ||        \
            T[sp - 1] != kInt || sp >= S.m_nTotalSize || ((divides) && V[l_nSource].m_nWord == 0)) { \
            goto L_CPTOPSP;                                                                    \
        }                                                                                      \
        l_nLeft -= 2;                                                                          \
        const int32_t R = WordToInt(V[l_nSource].m_nWord);                                     \
        const int32_t L = WordToInt(V[sp - 1].m_nWord);                                        \
        V[sp - 1].m_nWord = IntToWord(expression);                                             \
        pc += 2;                                                                               \
        DISPATCH();                                                                            \
    }
    QDV_LOCAL_II(LOCAL_ADD_II, false, static_cast<int32_t>(IntToWord(L) + IntToWord(R)))
    QDV_LOCAL_II(LOCAL_SUB_II, false, static_cast<int32_t>(IntToWord(L) - IntToWord(R)))
    QDV_LOCAL_II(LOCAL_MUL_II, false, static_cast<int32_t>(IntToWord(L) * IntToWord(R)))
    QDV_LOCAL_II(LOCAL_DIV_II, true, R == -1 ? static_cast<int32_t>(0u - IntToWord(L)) : L / R)
    QDV_LOCAL_II(LOCAL_MOD_II, true, R == -1 ? 0 : L % R)
    QDV_LOCAL_II(LOCAL_GEQ_II, false, L >= R ? 1 : 0)
    QDV_LOCAL_II(LOCAL_GT_II, false, L > R ? 1 : 0)
    QDV_LOCAL_II(LOCAL_LT_II, false, L < R ? 1 : 0)
    QDV_LOCAL_II(LOCAL_LEQ_II, false, L <= R ? 1 : 0)
    QDV_LOCAL_II(LOCAL_EQUAL_II, false, L == R ? 1 : 0)
    QDV_LOCAL_II(LOCAL_NEQUAL_II, false, L != R ? 1 : 0)
#undef QDV_LOCAL_II

#define QDV_LOCAL_II_JZ(name, expression)                                                      \
    HANDLER(name)                                                                              \
    {                                                                                          \
        const int32_t l_nSource = sp - pc->m_nA;                                               \
        if (l_nLeft < 3 || l_nSource < 0 || l_nSource >= sp || T[l_nSource] != kInt ||        \
            T[sp - 1] != kInt || sp >= S.m_nTotalSize) {                                       \
            goto L_CPTOPSP;                                                                    \
        }                                                                                      \
        l_nLeft -= 3;                                                                          \
        const int32_t R = WordToInt(V[l_nSource].m_nWord);                                     \
        const int32_t L = WordToInt(V[sp - 1].m_nWord);                                        \
        --sp;                                                                                  \
        if (!(expression)) {                                                                   \
            GO(pc->m_nC);                                                                      \
        }                                                                                      \
        pc += 3;                                                                               \
        DISPATCH();                                                                            \
    }
    QDV_LOCAL_II_JZ(LOCAL_GEQ_II_JZ, L >= R)
    QDV_LOCAL_II_JZ(LOCAL_GT_II_JZ, L > R)
    QDV_LOCAL_II_JZ(LOCAL_LT_II_JZ, L < R)
    QDV_LOCAL_II_JZ(LOCAL_LEQ_II_JZ, L <= R)
    QDV_LOCAL_II_JZ(LOCAL_EQUAL_II_JZ, L == R)
    QDV_LOCAL_II_JZ(LOCAL_NEQUAL_II_JZ, L != R)
#undef QDV_LOCAL_II_JZ

    HANDLER(ACTION)
    {
        // The command works on the machine's stack and count, which are brought up to date for it
        // and read back after it: it may push, pop, grow the stack or run a nested script.
        COUNT(1);
        // Without an implementer the generic step produces the error, so it is the same one the
        // byte-code loop gives.
        if (m_pCmdImplementer == nullptr) {
            goto generic;
        }
        SAVE_STACK();
        // Saved before the command, because a nested script counts against the same limit. Reading
        // the count back afterwards makes this loop pay for the instructions that script ran.
        SAVE_COUNT();
        const int32_t l_nResult = m_pCmdImplementer->RunCommand(pc->m_nA, pc->m_nB);
        // Reloaded before the result is looked at: the command may have moved the arrays, and the
        // code below goes on using sp, T and V.
        RELOAD_STACK();
        LOAD_COUNT();
        if (l_nResult < 0) {
            // Points at the command itself, so the caller can tell which instruction failed.
            r_nInstructPtr = pc->m_nPointer;
            return l_nResult;
        }
        if (m_bDebuggerRequested != 0) {
            // As the byte-code loop does: a request is consumed here in every case; inside a step it
            // stops the step, otherwise the debugger opens after the command.
            m_bDebuggerRequested = 0;
            // The command has already run, so work resumes behind it; stopping on its own offset
            // would run it a second time.
            int32_t l_nAfter = pc->m_nPointer + ncs::kSizeAction;
            r_nInstructPtr = l_nAfter;
            if (a_pStep != nullptr) {
                return 0;
            }
            // Returns 0 at once when no session can be opened, and the script simply goes on. The
            // offset is passed by reference and may be moved by the session, which also works on
            // the stack and the count, hence the reloads after it.
            const int32_t l_nStepError = RunDebugger(l_nAfter, a_pCode, a_nCodeSize);
            RELOAD_STACK();
            LOAD_COUNT();
            r_nInstructPtr = l_nAfter;
            if (l_nStepError < 0) {
                return l_nStepError;
            }
            // Continues from the offset the session left and not from pc + 1, since the two can
            // differ by now. An offset of -1 ends the run.
            l_nTarget = l_nAfter;
            goto jump_to_pointer;
        }
        NEXT();
    }

    HANDLER(MOVSP_RETN)
    {
        // A function's exit: its locals popped, then the return.
        l_nTo = sp - pc->m_nA;
        // The return depth is tested together with the pop, before a cell is released. Otherwise a
        // return that fails would leave the locals already gone when the plain form starts.
        if (l_nLeft < 2 || l_nTo < 0 || m_nReturnDepth <= 0 || m_nReturnDepth > kMaxReturnDepth) {
            goto L_MOVSP;
        }
        l_nLeft -= 2;
        while (sp > l_nTo) {
            POP_CELL();
        }
        l_nTarget = m_anReturnStack[--m_nReturnDepth];
        goto jump_to_pointer;
    }

    HANDLER(JMP_MOVSP_RETN)
    {
        // A return statement's jump to that exit.
        l_nTo = sp - l_pFirst[pc->m_nA].m_nA;
        if (l_nLeft < 3 || l_nTo < 0 || m_nReturnDepth <= 0 || m_nReturnDepth > kMaxReturnDepth) {
            goto L_JMP;
        }
        l_nLeft -= 3;
        while (sp > l_nTo) {
            POP_CELL();
        }
        l_nTarget = m_anReturnStack[--m_nReturnDepth];
        goto jump_to_pointer;
    }

    HANDLER(ADD_SS_CPDOWNSP_POP)
    {
        // s += t: a copy of a local's text, a text joined to it and the result stored back into the
        // local. When the local and its copy are the text's only holders, both holds end here, so
        // the text grows in place instead of being copied on every join.
        if (l_nLeft < 3 || sp < 2 || T[sp - 1] != kString || T[sp - 2] != kString) {
            goto L_ADD_SS;
        }
        // The store counts from the stack as the join leaves it, one cell lower. With sp at 10 and
        // an operand of 5, the local is cell 4, the copy is cell 8 and the joined text is cell 9.
        l_nTo = (sp - 1) - pc[1].m_nA;
        CScriptText* const l_pRight = V[sp - 1].m_pText;
        CScriptText* const l_pLeft = V[sp - 2].m_pText;
        // The target must lie below the copy and hold the very same text, and the two must be its
        // only holders. With a third holder, growing the text in place would change that cell as
        // well.
        if (l_nTo < 0 || l_nTo >= sp - 2 || T[l_nTo] != kString || l_pLeft == nullptr || l_pRight == nullptr ||
            V[l_nTo].m_pText != l_pLeft || l_pLeft->m_nHolders != 2) {
            goto L_ADD_SS;
        }
        const int32_t l_nLeftLength = l_pLeft->m_nLength;
        const int32_t l_nTotal = l_nLeftLength + l_pRight->m_nLength;
        // The store would have counted the joined text before the copy was popped.
        if (S.GetStringBytes() + l_nTotal > Stack::kMaxStringBytes) {
            goto L_ADD_SS;
        }
        CScriptText* l_pJoined = l_pLeft;
        // A new text is made while all three cells are untouched, so a failed allocation can still
        // fall back to the plain join.
        if (l_pLeft->m_nCapacity < l_nTotal) {
            l_pJoined = CScriptText::New(l_pLeft->Text(), l_nLeftLength, std::max(32, 2 * l_nTotal));
            if (l_pJoined == nullptr) {
                goto L_ADD_SS;
            }
        }
        l_nLeft -= 3;
        std::memcpy(l_pJoined->Text() + l_nLeftLength, l_pRight->Text(), static_cast<size_t>(l_pRight->m_nLength));
        l_pJoined->Text()[l_nTotal] = '\0';
        l_pJoined->m_nLength = l_nTotal;
        if (l_pJoined != l_pLeft) {
            // The copy and the local were the only two holders and both give it up here, so the
            // old text is freed at once instead of being dropped twice.
            std::free(l_pLeft);
        } else {
            // The copy's hold ends with its cell, and the local is the one holder left. The next
            // join can then again find exactly two.
            l_pLeft->m_nHolders = 1;
        }
        V[l_nTo].m_pText = l_pJoined;
        // Dropped only after its bytes have been joined, since this may be the last hold on it.
        CScriptText::Drop(l_pRight);
        // The local's old text is gone; the joined text is counted once, as the copy's was.
        S.CountText(-static_cast<int64_t>(l_nLeftLength));
        // Both holds have been settled above. The cells are emptied by hand because popping them
        // the usual way would release the texts again.
        V[sp - 1].m_pText = nullptr;
        V[sp - 2].m_pText = nullptr;
        sp -= 2;
        pc += 3;
        DISPATCH();
    }

    // A copy of an int local, an int constant and the operation on both: neither is pushed. The
    // pushes could not have failed, since room for both is checked.
#define QDV_LOCAL_CONSTANT_II(name, expression)                                                         \
    HANDLER(name)                                                                                       \
    {                                                                                                   \
        const int32_t l_nSource = sp - pc->m_nA;                                                        \
        if (l_nLeft < 3 || l_nSource < 0 || l_nSource >= sp || T[l_nSource] != kInt || sp + 1 >= S.m_nTotalSize) { \
            goto L_CPTOPSP;                                                                             \
        }                                                                                               \
        l_nLeft -= 3;                                                                                   \
        const int32_t L = WordToInt(V[l_nSource].m_nWord);                                              \
        const int32_t R = pc[1].m_nB;                                                                   \
        T[sp] = kInt;                                                                                   \
        V[sp].m_nWord = IntToWord(expression);                                                          \
        ++sp;                                                                                           \
        pc += 3;                                                                                        \
        DISPATCH();                                                                                     \
    }
    // The source stays where it is and the result goes into the cell the copy would have taken, so
    // the stack grows by one. With x = 7 in the source cell and a constant of 3, subtracting
    // pushes 4. The constant belongs to the second instruction, so it is read from pc[1].
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_ADD_II, static_cast<int32_t>(IntToWord(L) + IntToWord(R)))
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_SUB_II, static_cast<int32_t>(IntToWord(L) - IntToWord(R)))
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_MUL_II, static_cast<int32_t>(IntToWord(L) * IntToWord(R)))
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_DIV_II, R == -1 ? static_cast<int32_t>(0u - IntToWord(L)) : L / R)
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_MOD_II, R == -1 ? 0 : L % R)
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_GEQ_II, L >= R ? 1 : 0)
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_GT_II, L > R ? 1 : 0)
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_LT_II, L < R ? 1 : 0)
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_LEQ_II, L <= R ? 1 : 0)
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_EQUAL_II, L == R ? 1 : 0)
    QDV_LOCAL_CONSTANT_II(LOCAL_CONST_NEQUAL_II, L != R ? 1 : 0)
#undef QDV_LOCAL_CONSTANT_II

    // The same compared and branched on (a loop's or an if's test): the stack does not change.
#define QDV_LOCAL_CONSTANT_II_JZ(name, expression)                                                      \
    HANDLER(name)                                                                                       \
    {                                                                                                   \
        const int32_t l_nSource = sp - pc->m_nA;                                                        \
        if (l_nLeft < 4 || l_nSource < 0 || l_nSource >= sp || T[l_nSource] != kInt || sp + 1 >= S.m_nTotalSize) { \
            goto L_CPTOPSP;                                                                             \
        }                                                                                               \
        l_nLeft -= 4;                                                                                   \
        const int32_t L = WordToInt(V[l_nSource].m_nWord);                                              \
        const int32_t R = pc[1].m_nB;                                                                   \
        if (!(expression)) {                                                                            \
            GO(pc[3].m_nA);                                                                             \
        }                                                                                               \
        pc += 4;                                                                                        \
        DISPATCH();                                                                                     \
    }
    QDV_LOCAL_CONSTANT_II_JZ(LOCAL_CONST_GEQ_II_JZ, L >= R)
    QDV_LOCAL_CONSTANT_II_JZ(LOCAL_CONST_GT_II_JZ, L > R)
    QDV_LOCAL_CONSTANT_II_JZ(LOCAL_CONST_LT_II_JZ, L < R)
    QDV_LOCAL_CONSTANT_II_JZ(LOCAL_CONST_LEQ_II_JZ, L <= R)
    QDV_LOCAL_CONSTANT_II_JZ(LOCAL_CONST_EQUAL_II_JZ, L == R)
    QDV_LOCAL_CONSTANT_II_JZ(LOCAL_CONST_NEQUAL_II_JZ, L != R)
#undef QDV_LOCAL_CONSTANT_II_JZ

    // Copies of two int locals and the operation on both. The second copy counts from the stack
    // with the first on it; a second copy of the first copy itself takes the plain path.
#define QDV_LOCAL_LOCAL_CHECK(count, divides)                                                           \
    const int32_t l_nFirst = sp - pc->m_nA;                                                             \
    const int32_t l_nSecond = sp + 1 - pc[1].m_nA;                                                      \
    if (l_nLeft < (count) || l_nFirst < 0 || l_nFirst >= sp || l_nSecond < 0 || l_nSecond >= sp ||    \
        T[l_nFirst] != kInt || T[l_nSecond] != kInt || sp + 1 >= S.m_nTotalSize ||                     \
        ((divides) && V[l_nSecond].m_nWord == 0)) {                                                     \
        goto L_CPTOPSP;                                                                                 \
    }                                                                                                   \
    l_nLeft -= (count);                                                                                 \
    const int32_t L = WordToInt(V[l_nFirst].m_nWord);                                                   \
    const int32_t R = WordToInt(V[l_nSecond].m_nWord)
#define QDV_LOCAL_LOCAL_II(name, divides, expression)                                                   \
    HANDLER(name)                                                                                       \
    {                                                                                                   \
        QDV_LOCAL_LOCAL_CHECK(3, divides);                                                              \
        T[sp] = kInt;                                                                                   \
        V[sp].m_nWord = IntToWord(expression);                                                          \
        ++sp;                                                                                           \
        pc += 3;                                                                                        \
        DISPATCH();                                                                                     \
    }
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_ADD_II, false, static_cast<int32_t>(IntToWord(L) + IntToWord(R)))
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_SUB_II, false, static_cast<int32_t>(IntToWord(L) - IntToWord(R)))
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_MUL_II, false, static_cast<int32_t>(IntToWord(L) * IntToWord(R)))
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_DIV_II, true, R == -1 ? static_cast<int32_t>(0u - IntToWord(L)) : L / R)
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_MOD_II, true, R == -1 ? 0 : L % R)
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_GEQ_II, false, L >= R ? 1 : 0)
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_GT_II, false, L > R ? 1 : 0)
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_LT_II, false, L < R ? 1 : 0)
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_LEQ_II, false, L <= R ? 1 : 0)
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_EQUAL_II, false, L == R ? 1 : 0)
    QDV_LOCAL_LOCAL_II(LOCAL_LOCAL_NEQUAL_II, false, L != R ? 1 : 0)
#undef QDV_LOCAL_LOCAL_II

#define QDV_LOCAL_LOCAL_II_JZ(name, expression)                                                         \
    HANDLER(name)                                                                                       \
    {                                                                                                   \
        QDV_LOCAL_LOCAL_CHECK(4, false);                                                                \
        if (!(expression)) {                                                                            \
            GO(pc[3].m_nA);                                                                             \
        }                                                                                               \
        pc += 4;                                                                                        \
        DISPATCH();                                                                                     \
    }
    QDV_LOCAL_LOCAL_II_JZ(LOCAL_LOCAL_GEQ_II_JZ, L >= R)
    QDV_LOCAL_LOCAL_II_JZ(LOCAL_LOCAL_GT_II_JZ, L > R)
    QDV_LOCAL_LOCAL_II_JZ(LOCAL_LOCAL_LT_II_JZ, L < R)
    QDV_LOCAL_LOCAL_II_JZ(LOCAL_LOCAL_LEQ_II_JZ, L <= R)
    QDV_LOCAL_LOCAL_II_JZ(LOCAL_LOCAL_EQUAL_II_JZ, L == R)
    QDV_LOCAL_LOCAL_II_JZ(LOCAL_LOCAL_NEQUAL_II_JZ, L != R)
#undef QDV_LOCAL_LOCAL_II_JZ
#undef QDV_LOCAL_LOCAL_CHECK

#if !QDV_SCRIPT_THREADED
    case EScriptOp::Count:
        // Not an operation: the enumerator gives the number of operations, and the case is here so
        // that the switch names each enumerator.
        break;
    }
    goto generic;
#endif

    // ---- Shared tails ----

copy_down:
    // l_nFrom = SP - 1 onto l_nTo, both live cells.
    {
        // A top cell copied onto itself needs no work, and an owning cell would otherwise be both
        // source and target of the assignment.
        if (l_nTo != l_nFrom) {
            if (!Stack::IsOwningType(T[l_nFrom]) && !Stack::IsOwningType(T[l_nTo])) {
                T[l_nTo] = T[l_nFrom];
                V[l_nTo].m_nWord = V[l_nFrom].m_nWord;
            } else {
                // AssignCell works on the stack object, so the object needs the current pointer.
                // If it refuses, the generic step repeats the instruction and reports the error.
                SAVE_STACK();
                if (!S.AssignCell(l_nFrom, l_nTo)) {
                    goto generic;
                }
            }
        }
        NEXT();
    }

copy_top:
    // A copy of cell l_nFrom pushed.
    {
        // One unsigned comparison rejects both ends, because a negative index turns into a very
        // large number. An empty stack rejects every index.
        if (static_cast<uint32_t>(l_nFrom) >= static_cast<uint32_t>(sp)) {
            goto generic;
        }
        // The cell is known by its index and its type is read after this line, since making room
        // may move the arrays.
        ROOM();
        const uint8_t l_nType = T[l_nFrom];
        if (Stack::IsOwningType(l_nType)) {
            // Only texts can be copied by sharing; engine structures go to the generic step. The
            // bytes are counted before the hold is taken, so a full budget leaves the text's
            // holders unchanged.
            if (l_nType != kString || !S.CountText(CScriptText::LengthOf(V[l_nFrom].m_pText))) {
                goto generic;
            }
            CScriptText::Hold(V[l_nFrom].m_pText);
        }
        T[sp] = l_nType;
        V[sp] = V[l_nFrom];
        ++sp;
        NEXT();
    }

increment:
    {
        if (static_cast<uint32_t>(l_nFrom) >= static_cast<uint32_t>(sp)) {
            goto generic;
        }
        // A cell of another type is left alone and the script goes on without an error.
        if (T[l_nFrom] == kInt) {
            V[l_nFrom].m_nWord += l_nStep;
        }
        NEXT();
    }

compare_texts:
    {
        if (sp < 2 || T[sp - 1] != kString || T[sp - 2] != kString) {
            goto generic;
        }
        // Compared before the pops, which may free either text. The result then takes the left
        // operand's old cell, so no room has to be made.
        const bool l_bSame = SameText(V[sp - 2].m_pText, V[sp - 1].m_pText);
        POP_CELL();
        POP_CELL();
        T[sp] = kInt;
        // The two flags differ exactly when the answer is 1: equal texts without inversion, or
        // different texts with it.
        V[sp].m_nWord = (l_bSame != l_bInvert) ? 1u : 0u;
        ++sp;
        NEXT();
    }

copy_down_pop:
    // CPDOWN of the top cell onto l_nTo, then MOVSP of that cell: the top cell moves, and a text
    // changes holder without being held twice.
    {
        const int32_t l_nTop = sp - 1;
        // Passing this test also means the stack is not empty, so the top cell exists.
        if (static_cast<uint32_t>(l_nTo) >= static_cast<uint32_t>(sp)) {
            goto plain_first;
        }
        const uint8_t l_nType = T[l_nTop];
        const uint8_t l_nOld = T[l_nTo];
        if (Stack::IsOwningType(l_nType) || Stack::IsOwningType(l_nOld)) {
            if (l_nType >= Stack::kTypeEngineStructure || l_nOld >= Stack::kTypeEngineStructure) {
                goto plain_first;
            }
            // The copy would have been counted before the pop: it must have fitted.
            if (l_nType == kString &&
                S.GetStringBytes() + CScriptText::LengthOf(V[l_nTop].m_pText) > Stack::kMaxStringBytes) {
                goto plain_first;
            }
            // Here the copy has no effect and only the pop remains. Going on would release the
            // text in the target cell and then read that same cell as the source.
            if (l_nTo == l_nTop) {
                POP_CELL();
                l_nLeft -= 2;
                pc += 2;
                DISPATCH();
            }
            if (l_nOld == kString) {
                // The old text is released before its cell is overwritten. If both cells share one
                // text, the top cell's hold keeps it alive for the move.
                S.DestroyOwned(l_nTo);
            }
        }
        T[l_nTo] = l_nType;
        V[l_nTo] = V[l_nTop];
        // The hold has moved to the target, so the old top cell must not keep the pointer. The
        // number of holders stays the same.
        V[l_nTop].m_pText = nullptr;
        --sp;
        l_nLeft -= 2;
        pc += 2;
        DISPATCH();
    }

copy_increment_pop:
    // CPTOPSP of a plain cell, INCISP or DECISP, MOVSP of the copy: only the increment is left.
    {
        if (l_nLeft < 3) {
            goto plain_first;
        }
        const int32_t l_nSource = sp - pc->m_nA;
        // The full-stack test stands in for the push that is skipped: where the push would have to
        // grow the stack, the plain form does it and meets any failure there.
        if (l_nSource < 0 || l_nSource >= sp || Stack::IsOwningType(T[l_nSource]) || sp >= S.m_nTotalSize) {
            goto plain_first;
        }
        // The increment counts from the stack with the copy on it.
        const int32_t l_nIndex = sp + 1 - pc->m_nC;
        // With sp at 8 and operands 3 and 4, the copy comes from cell 5 and the step goes to 9 - 4
        // = 5, the variable itself. An index equal to sp is the copy, which is popped right after,
        // so a step on it changes nothing.
        if (l_nIndex < 0 || l_nIndex > sp) {
            goto plain_first;
        }
        if (l_nIndex < sp && T[l_nIndex] == kInt) {
            V[l_nIndex].m_nWord += l_nStep;
        }
        l_nLeft -= 3;
        pc += 3;
        DISPATCH();
    }

plain_first:
    // A fused form whose cells do not fit runs its first instruction alone.
    switch (pc->m_eOp) {
    case EScriptOp::CPDOWNSP_POP:
        goto L_CPDOWNSP;
    case EScriptOp::CPDOWNBP_POP:
        goto L_CPDOWNBP;
    // Only the four fused forms that use the two tails above come here, and the two not named
    // begin with a copy to the top.
    default:
        goto L_CPTOPSP;
    }

generic:
    // The byte-code loop runs this one instruction, which the countdown already holds.
    {
        SAVE_STACK();
        SAVE_COUNT();
        // COUNT has already taken this instruction, and the byte-code loop counts it again. After
        // 10 instructions SAVE_COUNT stores 11, this line passes 10, and the loop brings it back
        // to 11.
        --m_nInstructionsExecuted;
        r_nInstructPtr = pc->m_nPointer;
        // The argument true limits the byte-code loop to this one instruction. A result of 1 means
        // that it ran and the script goes on.
        const int32_t l_nResult = ExecuteByteCode(r_nInstructPtr, a_pCode, a_nCodeSize, a_pStep, true);
        // The instruction may have pushed, popped, grown the stack or run a nested script, so
        // neither the stack copies nor the countdown can be kept.
        RELOAD_STACK();
        LOAD_COUNT();
        if (l_nResult != 1) {
            // An error at this instruction, or a stop that the instruction asked for.
            return l_nResult;
        }
        // The byte-code loop has moved the offset on, perhaps by a jump or a return, so the next
        // instruction is looked up from it and not taken as pc + 1.
        l_nTarget = r_nInstructPtr;
        goto jump_to_pointer;
    }

jump_to_pointer:
    // Continues at a byte-code offset: -1 ends the run, an offset that is no decoded instruction goes
    // to the byte-code loop.
    {
        if (l_nTarget == -1) {
            SAVE_STACK();
            SAVE_COUNT();
            r_nInstructPtr = -1;
            return 0;
        }
        const int32_t l_nIndex = a_program.IndexOf(l_nTarget);
        // The byte-code loop then finishes the run from this offset, and its result is the result
        // of the whole call.
        if (l_nIndex < 0) {
            SAVE_STACK();
            SAVE_COUNT();
            r_nInstructPtr = l_nTarget;
            return ExecuteByteCode(r_nInstructPtr, a_pCode, a_nCodeSize, a_pStep, false);
        }
        GO(l_nIndex);
    }

out_of_budget:
    // The countdown ran out: the instruction limit, or the next step check.
    {
        r_nInstructPtr = pc->m_nPointer;
        if (l_bStepping) {
            // The check comes before the instruction runs, so a stop leaves the offset on the
            // first instruction of the new line. A negative line means the offset has none, and
            // stepping goes on.
            const int32_t l_nLine = a_pStep->m_pDebugger->FindLine(pc->m_nPointer, 1);
            // Stepping over also waits until the return depth is back at or below its start. From
            // depth 2, a called function runs at depth 3 and its lines do not stop the step, while
            // returning to the caller does. Stepping into stops at either depth.
            if (l_nLine >= 0 && !a_pStep->m_pDebugger->IsSameSourceLine(l_nLine, a_pStep->m_nStartLine) &&
                (a_pStep->m_bStepInto || m_nReturnDepth <= a_pStep->m_nStartDepth)) {
                SAVE_STACK();
                SAVE_COUNT();
                return 0;
            }
        }
        // Not stepping means l_nSlack is 0, so running out of the countdown lands here directly.
        // While stepping, this is the point where the real budget is used up.
        if (l_nSlack <= 0) {
            SAVE_STACK();
            m_nInstructionsExecuted = kMaxInstructions;
            return VM_ERROR_TOO_MANY_INSTRUCTIONS;
        }
        // Moves one unit from the slack to the countdown, which leaves their sum and so the saved
        // count unchanged. The same instruction is dispatched again and its COUNT uses the unit,
        // so the next one comes back here for its own check. A fused form sees less than it needs
        // and runs its first instruction alone.
        l_nLeft = 1;
        --l_nSlack;
        DISPATCH();
    }
}
