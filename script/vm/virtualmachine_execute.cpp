// The instruction loop over byte code, decoding each instruction as it runs it. The decoded form
// (virtualmachine_decoded.cpp) hands it the instructions that its handlers do not take, one at a
// time, and the points its decoding cannot reach, so this loop defines what every instruction does.
// Byte code comes from modules and saved games, so it is decoded with every read bounded: the opcode and type bytes by the loop, each operand by ReadCodeInt32/ReadCodeUInt16,
// and every stack index against [0, SP) before it is used. A check that fails stops the run with an
// error code; nothing is read or written outside the code buffer or the stack arrays.
//
// Stack addressing: a byte offset from an instruction is negative and counts back from SP (or BP):
// the cell is base - ((-offset) >> 2). Sizes are signed 16-bit byte counts, shifted right by 2.
#include <bit>
#include <climits>
#include <cstdint>

#include "scriptvm/ncsformat.h"
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/scriptdebugger.h"
#include "scriptvm/virtualmachine.h"

namespace {

using Stack = CVirtualMachineStack;

// Widens to 64 bits before negating, so that an offset of -2147483648 cannot overflow, and returns
// 64 bits so that callers can test the index against 0 and SP before narrowing it. With a base of
// 10, an offset of -8 gives 10 - (8 >> 2) = 8, an offset of 0 gives the base itself, and a
// positive offset of 4 gives 11, above the base. The result is not range-checked here; each caller
// does that for its own use.
int64_t CellIndex(int32_t a_nBase, int32_t a_nOffset)
{
    return static_cast<int64_t>(a_nBase) - ((-static_cast<int64_t>(a_nOffset)) >> 2);
}

// The operand is read unsigned, and the cast gives it back its sign: 12 bytes are 3 cells, while
// 0xFFFC is -4 and gives -1 cell. Callers must expect a negative count; the copies treat it as
// nothing to do, OP_DESTRUCT refuses it.
int32_t CellCount(uint16_t a_nBytes)
{
    return static_cast<int16_t>(a_nBytes) >> 2;
}

// Pops follow the machine's rule: the top cell must exist and have the type, else -639.
bool StackPopInt(Stack& a_stack, int32_t& r_nValue)
{
    // The lower bound is tested first, so an empty stack (SP 0, top -1) never reaches GetType. On
    // failure neither the stack nor r_nValue changes.
    const int32_t l_nTop = a_stack.m_nStackPointer - 1;
    if (l_nTop < 0 || a_stack.GetType(l_nTop) != Stack::kTypeInt) {
        return false;
    }
    // The value is read while its cell is still below SP; only then is the cell given up.
    r_nValue = a_stack.GetInteger(l_nTop);
    a_stack.SetStackPointer(l_nTop);
    return true;
}

bool StackPopFloat(Stack& a_stack, float& r_fValue)
{
    const int32_t l_nTop = a_stack.m_nStackPointer - 1;
    if (l_nTop < 0 || a_stack.GetType(l_nTop) != Stack::kTypeFloat) {
        return false;
    }
    r_fValue = a_stack.GetFloat(l_nTop);
    a_stack.SetStackPointer(l_nTop);
    return true;
}

// The same order matters here: the string is assigned to the caller's variable before
// SetStackPointer drops the cell that holds it.
bool StackPopString(Stack& a_stack, CTavString& r_sValue)
{
    const int32_t l_nTop = a_stack.m_nStackPointer - 1;
    if (l_nTop < 0 || a_stack.GetType(l_nTop) != Stack::kTypeString) {
        return false;
    }
    r_sValue = a_stack.GetString(l_nTop);
    a_stack.SetStackPointer(l_nTop);
    return true;
}

// Three floats that take three separate float cells on the stack, one for each component, with no
// vector cell type of their own.
struct Vector3 {
    float x, y, z;
};

// z is on top.
bool StackPopVector(Stack& a_stack, Vector3& r_vValue)
{
    // The && chain stops at the first cell that is not a float, and the components popped before
    // it stay popped. A false result therefore means that the stack may be partly consumed, which
    // is acceptable because the callers end the run with an error.
    return StackPopFloat(a_stack, r_vValue.z) && StackPopFloat(a_stack, r_vValue.y) && StackPopFloat(a_stack, r_vValue.x);
}

// Pushes x first so that z ends on top, the order StackPopVector relies on. If a push fails
// midway, the components already pushed remain.
bool StackPushVector(Stack& a_stack, const Vector3& a_vValue)
{
    return a_stack.PushFloat(a_vValue.x) && a_stack.PushFloat(a_vValue.y) && a_stack.PushFloat(a_vValue.z);
}

// Integer arithmetic wraps at 32 bits, as the machine's 32-bit registers did.
int32_t WrapAdd(int32_t a_nLeft, int32_t a_nRight)
{
    // Signed overflow is undefined in C++, unsigned overflow is not, so the sum is formed unsigned
    // and cast back: 2147483647 + 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a_nLeft) + static_cast<uint32_t>(a_nRight));
}
int32_t WrapSub(int32_t a_nLeft, int32_t a_nRight)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a_nLeft) - static_cast<uint32_t>(a_nRight));
}
int32_t WrapMul(int32_t a_nLeft, int32_t a_nRight)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a_nLeft) * static_cast<uint32_t>(a_nRight));
}
// Negation as an unsigned subtraction from 0. The smallest int has no positive counterpart and
// comes back unchanged, which Divide and ShiftRightMagnitude both build on.
int32_t WrapNeg(int32_t a_nValue)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a_nValue));
}

// The smallest int divided by -1 overflows, which the processor answers with a trap; the result is
// defined as the wrapped quotient (the smallest int) and the remainder 0.
int32_t Divide(int32_t a_nLeft, int32_t a_nRight)
{
    // The divisor must not be 0; IntOperation tests that before calling. Division by -1 goes
    // through WrapNeg for every left operand, since negating gives the same quotient without the
    // one case that overflows.
    return a_nRight == -1 ? WrapNeg(a_nLeft) : a_nLeft / a_nRight;
}
int32_t Modulo(int32_t a_nLeft, int32_t a_nRight)
{
    // Any int modulo -1 is 0, so the early answer changes no result and only keeps the smallest
    // int away from the % operator. Elsewhere the remainder takes the sign of the left operand: -7
    // % 3 is -1.
    return a_nRight == -1 ? 0 : a_nLeft % a_nRight;
}

// A negative left operand is shifted as its magnitude and negated back (-7 >> 1 is -3), with the
// 32-bit wrap of the negations.
int32_t ShiftRightMagnitude(int32_t a_nLeft, int32_t a_nCount)
{
    // The count must already lie in 0..31, as the caller's mask ensures; a larger or negative
    // count would be undefined.
    if (a_nLeft >= 0) {
        return a_nLeft >> a_nCount;
    }
    // -7 by 1: the magnitude 7 shifts to 3 and is negated to -3, so the result rounds toward zero.
    // The smallest int keeps its sign when negated, so by 1 it shifts to -1073741824 and comes
    // back as +1073741824.
    return WrapNeg(WrapNeg(a_nLeft) >> a_nCount);
}

// Outcome of one binary int or float operation: the value pushed, or an error.
enum class Arith { Ok, DivideByZero, BadType };

// Works on operands already popped and writes r_nResult only when it returns Ok. Comparisons and
// logical operations answer exactly 1 or 0, whereas the bitwise ones keep all 32 bits: 6 and 3
// give 1 for OP_LOGAND but 2 for OP_BOOLAND.
Arith IntOperation(uint8_t a_nOpcode, int32_t a_nLeft, int32_t a_nRight, int32_t& r_nResult)
{
    switch (a_nOpcode) {
    case ncs::OP_ADD: r_nResult = WrapAdd(a_nLeft, a_nRight); return Arith::Ok;
    case ncs::OP_SUB: r_nResult = WrapSub(a_nLeft, a_nRight); return Arith::Ok;
    case ncs::OP_MUL: r_nResult = WrapMul(a_nLeft, a_nRight); return Arith::Ok;
    case ncs::OP_DIV:
        if (a_nRight == 0) {
            return Arith::DivideByZero;
        }
        r_nResult = Divide(a_nLeft, a_nRight);
        return Arith::Ok;
    case ncs::OP_MOD:
        if (a_nRight == 0) {
            return Arith::DivideByZero;
        }
        r_nResult = Modulo(a_nLeft, a_nRight);
        return Arith::Ok;
    // Both operands are already values on the stack by now, so nothing is short-circuited in the
    // script; any nonzero int counts as true.
    case ncs::OP_LOGAND: r_nResult = (a_nLeft != 0 && a_nRight != 0) ? 1 : 0; return Arith::Ok;
    case ncs::OP_LOGOR: r_nResult = (a_nLeft != 0 || a_nRight != 0) ? 1 : 0; return Arith::Ok;
    case ncs::OP_INCOR: r_nResult = a_nLeft | a_nRight; return Arith::Ok;
    case ncs::OP_EXCOR: r_nResult = a_nLeft ^ a_nRight; return Arith::Ok;
    case ncs::OP_BOOLAND: r_nResult = a_nLeft & a_nRight; return Arith::Ok;
    case ncs::OP_GEQ: r_nResult = a_nLeft >= a_nRight ? 1 : 0; return Arith::Ok;
    case ncs::OP_GT: r_nResult = a_nLeft > a_nRight ? 1 : 0; return Arith::Ok;
    case ncs::OP_LT: r_nResult = a_nLeft < a_nRight ? 1 : 0; return Arith::Ok;
    case ncs::OP_LEQ: r_nResult = a_nLeft <= a_nRight ? 1 : 0; return Arith::Ok;
    case ncs::OP_SHLEFT:
        // The count is masked to its low five bits because shifting a 32-bit value by 32 or more
        // is undefined: a count of 33 shifts by 1 and a count of -1 by 31. The unsigned cast lets
        // bits run out of the top without signed overflow.
        r_nResult = static_cast<int32_t>(static_cast<uint32_t>(a_nLeft) << (a_nRight & 31));
        return Arith::Ok;
    case ncs::OP_SHRIGHT: r_nResult = ShiftRightMagnitude(a_nLeft, a_nRight & 31); return Arith::Ok;
    // Shifts the signed value directly, so the sign is kept and the result rounds down: -7 by 1
    // gives -4, where OP_SHRIGHT gives -3.
    case ncs::OP_USHRIGHT: r_nResult = a_nLeft >> (a_nRight & 31); return Arith::Ok;
    default: return Arith::BadType;
    }
}

// Float arithmetic answers a float; the comparisons answer an int (r_bIsInt set).
Arith FloatOperation(uint8_t a_nOpcode, float a_fLeft, float a_fRight, float& r_fResult, int32_t& r_nResult,
                     bool& r_bIsInt)
{
    // Cleared first so that the caller pushes r_fResult unless a comparison says otherwise.
    // Exactly one of the two results is meaningful after Ok, and r_bIsInt tells which.
    r_bIsInt = false;
    switch (a_nOpcode) {
    case ncs::OP_ADD: r_fResult = a_fLeft + a_fRight; return Arith::Ok;
    case ncs::OP_SUB: r_fResult = a_fLeft - a_fRight; return Arith::Ok;
    case ncs::OP_MUL: r_fResult = a_fLeft * a_fRight; return Arith::Ok;
    case ncs::OP_DIV:
        // The test also catches -0.0, which compares equal to 0.0, so dividing by either zero is
        // an error and never yields an infinity. A NaN divisor passes the test and gives NaN.
        if (a_fRight == 0.0f) {
            return Arith::DivideByZero;
        }
        r_fResult = a_fLeft / a_fRight;
        return Arith::Ok;
    // With a NaN on either side all four comparisons answer 0, so OP_LT is not simply the opposite
    // of OP_GEQ for floats.
    case ncs::OP_GEQ: r_bIsInt = true; r_nResult = a_fLeft >= a_fRight ? 1 : 0; return Arith::Ok;
    case ncs::OP_GT: r_bIsInt = true; r_nResult = a_fLeft > a_fRight ? 1 : 0; return Arith::Ok;
    case ncs::OP_LT: r_bIsInt = true; r_nResult = a_fLeft < a_fRight ? 1 : 0; return Arith::Ok;
    case ncs::OP_LEQ: r_bIsInt = true; r_nResult = a_fLeft <= a_fRight ? 1 : 0; return Arith::Ok;
    default: return Arith::BadType;
    }
}

// Call only with a result other than Ok: everything that is not DivideByZero is reported as an
// invalid type.
int32_t ArithError(Arith a_eResult)
{
    return a_eResult == Arith::DivideByZero ? VM_ERROR_DIVIDE_BY_ZERO : VM_ERROR_INVALID_TYPE;
}

// Which pairs of operand types each binary opcode accepts (the II, FF ... type byte).
bool AcceptsPair(uint8_t a_nOpcode, uint8_t a_nType)
{
    // BinaryOperation asks this before it pops anything, so a refused pair leaves the stack as it
    // was. Its later branches lean on the answer: the string branch can concatenate without
    // looking at the opcode, because only OP_ADD accepts two strings. An opcode added here needs a
    // matching case in IntOperation or FloatOperation, and a new pair needs a branch that handles
    // it.
    switch (a_nOpcode) {
    case ncs::OP_LOGAND:
    case ncs::OP_LOGOR:
    case ncs::OP_INCOR:
    case ncs::OP_EXCOR:
    case ncs::OP_BOOLAND:
    case ncs::OP_SHLEFT:
    case ncs::OP_SHRIGHT:
    case ncs::OP_USHRIGHT:
    case ncs::OP_MOD:
        return a_nType == ncs::TYPE_INT_INT;
    case ncs::OP_GEQ:
    case ncs::OP_GT:
    case ncs::OP_LT:
    case ncs::OP_LEQ:
        return a_nType == ncs::TYPE_INT_INT || a_nType == ncs::TYPE_FLOAT_FLOAT;
    case ncs::OP_ADD:
        return a_nType == ncs::TYPE_INT_INT || a_nType == ncs::TYPE_INT_FLOAT || a_nType == ncs::TYPE_FLOAT_INT ||
               a_nType == ncs::TYPE_FLOAT_FLOAT || a_nType == ncs::TYPE_STRING_STRING ||
               a_nType == ncs::TYPE_VECTOR_VECTOR;
    case ncs::OP_SUB:
        // A vector minus a float is never compiled and has no meaning: refused rather than run
        // with an unbalanced stack.
        return a_nType == ncs::TYPE_INT_INT || a_nType == ncs::TYPE_INT_FLOAT || a_nType == ncs::TYPE_FLOAT_INT ||
               a_nType == ncs::TYPE_FLOAT_FLOAT || a_nType == ncs::TYPE_VECTOR_VECTOR;
    case ncs::OP_MUL:
    case ncs::OP_DIV:
        // Likewise a vector times or divided by a vector.
        return a_nType == ncs::TYPE_INT_INT || a_nType == ncs::TYPE_INT_FLOAT || a_nType == ncs::TYPE_FLOAT_INT ||
               a_nType == ncs::TYPE_FLOAT_FLOAT || a_nType == ncs::TYPE_VECTOR_FLOAT ||
               a_nType == ncs::TYPE_FLOAT_VECTOR;
    default:
        return false;
    }
}

// Runs one binary operation on the top of the stack; 0 or an error.
int32_t BinaryOperation(Stack& a_stack, uint8_t a_nOpcode, uint8_t a_nType)
{
    if (!AcceptsPair(a_nOpcode, a_nType)) {
        return VM_ERROR_INVALID_TYPE;
    }
    // The type byte only says what the operands should be; the pops still check the real type of
    // each cell. A mismatch there is reported as a stack underflow, the same as a missing cell.
    switch (a_nType) {
    case ncs::TYPE_INT_INT: {
        int32_t l_nLeft = 0;
        int32_t l_nRight = 0;
        // The right operand was pushed last and is popped first. For 7 - 2 the stack holds 7 with
        // 2 on top, so swapping these two pops would compute 2 - 7.
        if (!StackPopInt(a_stack, l_nRight) || !StackPopInt(a_stack, l_nLeft)) {
            return VM_ERROR_STACK_UNDERFLOW;
        }
        int32_t l_nResult = 0;
        // The operands are gone by the time an error such as division by zero is found, and they
        // are not put back; the error ends the run.
        const Arith l_eResult = IntOperation(a_nOpcode, l_nLeft, l_nRight, l_nResult);
        if (l_eResult != Arith::Ok) {
            return ArithError(l_eResult);
        }
        return a_stack.PushInteger(l_nResult) ? 0 : VM_ERROR_STACK_OVERFLOW;
    }
    case ncs::TYPE_INT_FLOAT:
    case ncs::TYPE_FLOAT_INT:
    case ncs::TYPE_FLOAT_FLOAT: {
        float l_fLeft = 0.0f;
        float l_fRight = 0.0f;
        int32_t l_nInt = 0;
        bool l_bPopped = false;
        // In a mixed pair the int is converted to float before the operation, so 1 + 0.5 gives the
        // float 1.5. The first type named in the pair is the left operand and lies below the
        // second, hence the different pop orders. Ints beyond 24 significant bits may be rounded
        // by the conversion.
        if (a_nType == ncs::TYPE_INT_FLOAT) {
            l_bPopped = StackPopFloat(a_stack, l_fRight) && StackPopInt(a_stack, l_nInt);
            l_fLeft = static_cast<float>(l_nInt);
        } else if (a_nType == ncs::TYPE_FLOAT_INT) {
            l_bPopped = StackPopInt(a_stack, l_nInt) && StackPopFloat(a_stack, l_fLeft);
            l_fRight = static_cast<float>(l_nInt);
        } else {
            l_bPopped = StackPopFloat(a_stack, l_fRight) && StackPopFloat(a_stack, l_fLeft);
        }
        if (!l_bPopped) {
            return VM_ERROR_STACK_UNDERFLOW;
        }
        float l_fResult = 0.0f;
        int32_t l_nResult = 0;
        bool l_bIsInt = false;
        const Arith l_eResult = FloatOperation(a_nOpcode, l_fLeft, l_fRight, l_fResult, l_nResult, l_bIsInt);
        if (l_eResult != Arith::Ok) {
            return ArithError(l_eResult);
        }
        // Arithmetic leaves a float cell but a comparison must leave an int cell, because the
        // conditional jumps and logical operations pop ints only.
        const bool l_bPushed = l_bIsInt ? a_stack.PushInteger(l_nResult) : a_stack.PushFloat(l_fResult);
        return l_bPushed ? 0 : VM_ERROR_STACK_OVERFLOW;
    }
    case ncs::TYPE_STRING_STRING: {
        CTavString l_sLeft;
        CTavString l_sRight;
        if (!StackPopString(a_stack, l_sRight) || !StackPopString(a_stack, l_sLeft)) {
            return VM_ERROR_STACK_UNDERFLOW;
        }
        return a_stack.PushString(l_sLeft + l_sRight) ? 0 : VM_ERROR_STACK_OVERFLOW;
    }
    case ncs::TYPE_VECTOR_VECTOR: {
        Vector3 l_vLeft{};
        Vector3 l_vRight{};
        if (!StackPopVector(a_stack, l_vRight) || !StackPopVector(a_stack, l_vLeft)) {
            return VM_ERROR_STACK_UNDERFLOW;
        }
        // AcceptsPair lets just OP_ADD and OP_SUB through for two vectors, so anything that is not
        // an addition here is a subtraction.
        const bool l_bAdd = a_nOpcode == ncs::OP_ADD;
        const Vector3 l_vResult = l_bAdd ? Vector3{l_vLeft.x + l_vRight.x, l_vLeft.y + l_vRight.y, l_vLeft.z + l_vRight.z}
                                         : Vector3{l_vLeft.x - l_vRight.x, l_vLeft.y - l_vRight.y, l_vLeft.z - l_vRight.z};
        return StackPushVector(a_stack, l_vResult) ? 0 : VM_ERROR_STACK_OVERFLOW;
    }
    case ncs::TYPE_VECTOR_FLOAT:
    case ncs::TYPE_FLOAT_VECTOR: {
        Vector3 l_vValue{};
        float l_fValue = 0.0f;
        // For a vector and a float the float is on top; for a float and a vector the three
        // components are on top with the float beneath them. After the pops both orders are
        // handled alike.
        const bool l_bPopped = a_nType == ncs::TYPE_VECTOR_FLOAT
                                   ? StackPopFloat(a_stack, l_fValue) && StackPopVector(a_stack, l_vValue)
                                   : StackPopVector(a_stack, l_vValue) && StackPopFloat(a_stack, l_fValue);
        if (!l_bPopped) {
            return VM_ERROR_STACK_UNDERFLOW;
        }
        float l_fFactor = l_fValue;
        // Division becomes one multiplication by the reciprocal: a vector (4, 6, 8) with the float
        // 2 uses the factor 0.5 and gives (2, 3, 4). Because the reciprocal is itself rounded, the
        // last bit can differ from dividing each component.
        if (a_nOpcode == ncs::OP_DIV) {
            if (l_fValue == 0.0f) {
                return VM_ERROR_DIVIDE_BY_ZERO;
            }
            l_fFactor = 1.0f / l_fValue;
        }
        return StackPushVector(a_stack, Vector3{l_vValue.x * l_fFactor, l_vValue.y * l_fFactor, l_vValue.z * l_fFactor})
                   ? 0
                   : VM_ERROR_STACK_OVERFLOW;
    }
    default:
        return VM_ERROR_INVALID_TYPE;
    }
}

// Compares two structures of n cells on the top (the right one on top) cell by cell; the operands
// stay on the stack. 0 with r_bEqual, or an error.
int32_t CompareCells(Stack& a_stack, CScriptCommandInterface* a_pImplementer, int32_t a_nCells, bool& r_bEqual)
{
    // The caller must have made sure that 2 * a_nCells does not exceed SP, as no index is checked
    // here. With SP 10 and 3 cells, the loop pairs 9 with 6, 8 with 5 and 7 with 4. With 0 cells
    // the structures are equal.
    const int32_t l_nStackPointer = a_stack.m_nStackPointer;
    r_bEqual = true;
    for (int32_t i = 0; i < a_nCells; ++i) {
        const int32_t l_nRight = l_nStackPointer - 1 - i;
        const int32_t l_nLeft = l_nRight - a_nCells;
        // The right cell's type selects how the pair is compared; the left cell must then fit it,
        // or the pair counts as different instead of failing.
        const uint8_t l_nType = a_stack.GetType(l_nRight);
        const uint8_t l_nLeftType = a_stack.GetType(l_nLeft);
        bool l_bSame = false;
        if (l_nType == Stack::kTypeInt || l_nType == Stack::kTypeFloat || l_nType == Stack::kTypeObject) {
            // Plain words compare by their bits: 0.0 and -0.0 differ.
            const bool l_bPlainLeft = l_nLeftType == Stack::kTypeInt || l_nLeftType == Stack::kTypeFloat ||
                                      l_nLeftType == Stack::kTypeObject;
            // The types of two plain cells need not match, only their 32 bits. An int 0 therefore
            // equals a float 0.0, and a NaN equals another NaN with the same bits, unlike in the
            // float comparisons.
            l_bSame = l_bPlainLeft && a_stack.GetWord(l_nLeft) == a_stack.GetWord(l_nRight);
        } else if (l_nType == Stack::kTypeString) {
            l_bSame = l_nLeftType == Stack::kTypeString && a_stack.GetString(l_nLeft) == a_stack.GetString(l_nRight);
        } else if (Stack::IsEngineStructureType(l_nType)) {
            if (a_pImplementer == nullptr) {
                return VM_ERROR_NO_IMPLEMENTER;
            }
            // The type test comes first so that CompareEngineStructures is only handed two
            // structures of the same kind. The kind is the cell type less kTypeEngineStructure,
            // the numbering the implementer's calls take.
            l_bSame = l_nLeftType == l_nType &&
                      a_pImplementer->CompareEngineStructures(l_nType - Stack::kTypeEngineStructure,
                                                              a_stack.GetEngineStructure(l_nLeft),
                                                              a_stack.GetEngineStructure(l_nRight)) != 0;
        } else {
            return VM_ERROR_UNKNOWN_CELL_TYPE;
        }
        // The loop goes on after a difference, so a cell of unknown type further down is still
        // reported as an error and not hidden by an earlier mismatch.
        if (!l_bSame) {
            r_bEqual = false;
        }
    }
    return 0;
}

// The type byte of STORE_STATE counts the bytes to the deferred code. The sum is kept inside int32;
// where it points is checked when the situation runs.
int32_t ResumePoint(int32_t a_nInstructPtr, uint8_t a_nType)
{
    // For a STORE_STATE at byte 100 with type 16 the point is 116. The sum is made in 64 bits
    // because an instruction near the int32 limit could otherwise overflow.
    const int64_t l_nPoint = static_cast<int64_t>(a_nInstructPtr) + a_nType;
    return l_nPoint > INT32_MAX ? INT32_MAX : static_cast<int32_t>(l_nPoint);
}

// Two ranges of type bytes, which relies on the pair constants between the named ends being
// numbered without gaps. OP_EQUAL and OP_NEQUAL share it.
bool IsCompareType(uint8_t a_nType)
{
    return (a_nType >= ncs::TYPE_INT_INT && a_nType <= ncs::TYPE_STRUCT_STRUCT) ||
           (a_nType >= ncs::TYPE_ENGST0_ENGST0 && a_nType <= ncs::TYPE_ENGST9_ENGST9);
}

}  // namespace

// Runs from r_nInstructPtr until the run ends, a debugger step stops it, or an instruction fails.
// Returns 0 when it ended or stopped, 1 when a_bOne is set and one instruction was completed, else
// an error. The pointer moves on only after an instruction succeeds, so on an error it normally
// still names the failed one; a debugger request in OP_ACTION is the exception.
int32_t CVirtualMachine::ExecuteByteCode(int32_t& r_nInstructPtr, const uint8_t* a_pCode, int32_t a_nCodeSize,
                                         CScriptDebuggerStep* a_pStep, bool a_bOne)
{
    Stack& l_stack = m_cRunTimeStack;
    for (;;) {
        const int32_t l_nIP = r_nInstructPtr;
        // -1 marks the end of the run and must be tested before the range check below, which would
        // report it as an error.
        if (l_nIP == -1) {
            return 0;
        }
        // While stepping, stops before the first instruction that belongs to another source line,
        // with the pointer still on it. Stepping over also requires the return depth to be no
        // greater than at the start, so lines inside a called subroutine do not stop it.
        // Instructions for which FindLine answers a negative value are run through.
        if (a_pStep != nullptr && (a_pStep->m_bStepInto || a_pStep->m_bStepOver) && a_pStep->m_pDebugger != nullptr) {
            const int32_t l_nLine = a_pStep->m_pDebugger->FindLine(l_nIP, 1);
            if (l_nLine >= 0 && !a_pStep->m_pDebugger->IsSameSourceLine(l_nLine, a_pStep->m_nStartLine) &&
                (a_pStep->m_bStepInto || m_nReturnDepth <= a_pStep->m_nStartDepth)) {
                return 0;
            }
        }
        // Both the opcode and the type byte must lie in the code: with a size of 10 the last
        // position accepted is 8. The sum is 64-bit so that a pointer at the int32 limit cannot
        // wrap past the test.
        if (a_pCode == nullptr || l_nIP < 0 || static_cast<int64_t>(l_nIP) + 1 >= a_nCodeSize) {
            return VM_ERROR_OUT_OF_CODE;
        }
        // The counter is a member and is not reset here, so it adds up over separate calls,
        // including single steps. It is pinned at the limit after a hit: later calls fail again at
        // once, and it cannot climb to an overflow.
        if (++m_nInstructionsExecuted >= kMaxInstructions) {
            m_nInstructionsExecuted = kMaxInstructions;
            return VM_ERROR_TOO_MANY_INSTRUCTIONS;
        }
        const uint8_t l_nOpcode = a_pCode[l_nIP];
        const uint8_t l_nType = a_pCode[l_nIP + 1];
        // Bounded operand reads at byte a_nAt of the instruction.
        auto Int32At = [&](int32_t a_nAt, int32_t& r_nValue) {
            return ncs::ReadCodeInt32(a_pCode, a_nCodeSize, static_cast<int64_t>(l_nIP) + a_nAt, r_nValue);
        };
        auto UInt16At = [&](int32_t a_nAt, uint16_t& r_nValue) {
            return ncs::ReadCodeUInt16(a_pCode, a_nCodeSize, static_cast<int64_t>(l_nIP) + a_nAt, r_nValue);
        };
        // Instructions without operands keep this value; every case that reads operands sets its
        // own size, or the loop would take operand bytes for the next opcode.
        int64_t l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeNoOperand;
        int32_t l_nError = 0;

        switch (l_nOpcode) {
        case ncs::OP_CPDOWNSP:
        case ncs::OP_CPDOWNBP: {
            int32_t l_nOffset = 0;
            uint16_t l_nBytes = 0;
            if (!Int32At(2, l_nOffset) || !UInt16At(6, l_nBytes)) {
                return VM_ERROR_OUT_OF_CODE;
            }
            // The two opcodes differ only in the base. The base pointer can hold any int that
            // OP_RESTOREBP popped, so an index derived from it needs the same checks as one from
            // SP.
            const int32_t l_nBase = l_nOpcode == ncs::OP_CPDOWNSP ? l_stack.m_nStackPointer : l_stack.m_nBasePointer;
            const int64_t l_nTarget = CellIndex(l_nBase, l_nOffset);
            const int32_t l_nCells = CellCount(l_nBytes);
            // Tested even when the size turns out to be zero or negative and nothing would be
            // copied.
            if (l_nTarget < 0) {
                return VM_ERROR_STACK_UNDERFLOW;
            }
            if (l_nCells > 0) {
                // A target at SP grows the stack cell by cell; anything beyond would leave a gap.
                if (l_nCells > l_stack.m_nStackPointer || l_nTarget > l_stack.m_nStackPointer) {
                    return VM_ERROR_STACK_UNDERFLOW;
                }
                // Fixed before the loop, because a copy that runs past the top raises SP and would
                // otherwise shift the source. With SP 10, an offset of -16 and 8 bytes, cells 8
                // and 9 are copied to 6 and 7 and SP stays 10.
                const int32_t l_nSource = l_stack.m_nStackPointer - l_nCells;
                for (int32_t i = 0; i < l_nCells; ++i) {
                    if (!l_stack.AssignCell(l_nSource + i, static_cast<int32_t>(l_nTarget) + i)) {
                        return VM_ERROR_STACK_OVERFLOW;
                    }
                }
            }
            l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeCopy;
            break;
        }
        case ncs::OP_CPTOPSP:
        case ncs::OP_CPTOPBP: {
            int32_t l_nOffset = 0;
            uint16_t l_nBytes = 0;
            if (!Int32At(2, l_nOffset) || !UInt16At(6, l_nBytes)) {
                return VM_ERROR_OUT_OF_CODE;
            }
            const int32_t l_nBase = l_nOpcode == ncs::OP_CPTOPSP ? l_stack.m_nStackPointer : l_stack.m_nBasePointer;
            const int64_t l_nSource = CellIndex(l_nBase, l_nOffset);
            const int32_t l_nCells = CellCount(l_nBytes);
            if (l_nSource < 0) {
                return VM_ERROR_STACK_UNDERFLOW;
            }
            if (l_nCells > 0) {
                // The whole source range must lie below SP. An offset of -8 with 12 bytes asks for
                // three cells where only two exist, and is refused.
                if (l_nSource + l_nCells > l_stack.m_nStackPointer) {
                    return VM_ERROR_STACK_UNDERFLOW;
                }
                for (int32_t i = 0; i < l_nCells; ++i) {
                    // The target is read afresh as SP on each pass, since each cell assigned at
                    // the top raises it by one. The source index counts from the value taken
                    // before the loop and so does not move with it.
                    if (!l_stack.AssignCell(static_cast<int32_t>(l_nSource) + i, l_stack.m_nStackPointer)) {
                        return VM_ERROR_STACK_OVERFLOW;
                    }
                }
            }
            l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeCopy;
            break;
        }
        // Reserves one cell for a variable, of the type that the type byte names.
        case ncs::OP_RSADD: {
            int l_bPushed = 0;
            if (l_nType == ncs::TYPE_INT || l_nType == ncs::TYPE_FLOAT || l_nType == ncs::TYPE_OBJECT) {
                l_bPushed = l_stack.Push(l_nType);
            } else if (l_nType == ncs::TYPE_STRING) {
                l_bPushed = l_stack.PushString(CTavString(""));
            } else if (Stack::IsEngineStructureType(l_nType)) {
                if (m_pCmdImplementer == nullptr) {
                    return VM_ERROR_STACK_OVERFLOW;
                }
                const int32_t l_nKind = l_nType - Stack::kTypeEngineStructure;
                void* l_pObject = m_pCmdImplementer->CopyEngineStructure(l_nKind, nullptr);
                l_bPushed = l_stack.PushEngineStructure(l_nKind, l_pObject);
                // The new structure passes to the stack only if the push succeeds. When it fails
                // the object still belongs to this code and must be destroyed here, or it would
                // leak.
                if (!l_bPushed) {
                    m_pCmdImplementer->DestroyEngineStructure(l_nKind, l_pObject);
                }
            } else {
                return VM_ERROR_INVALID_TYPE;
            }
            if (!l_bPushed) {
                return VM_ERROR_STACK_OVERFLOW;
            }
            break;
        }
        case ncs::OP_CONST: {
            if (l_nType == ncs::TYPE_STRING) {
                // The length is unsigned: 0x8000 and more are long strings, not negative ones.
                uint16_t l_nLength = 0;
                // The head must be readable before the length can be trusted to bound the text,
                // hence the order. Text that ends exactly at the end of the code is accepted.
                if (!UInt16At(2, l_nLength) ||
                    static_cast<int64_t>(l_nIP) + ncs::kSizeConstStringHead + l_nLength > a_nCodeSize) {
                    return VM_ERROR_OUT_OF_CODE;
                }
                const char* l_pText = reinterpret_cast<const char*>(a_pCode + l_nIP + ncs::kSizeConstStringHead);
                // The length is passed explicitly, as the bytes in the code are followed directly
                // by the next instruction and need no terminator.
                if (!l_stack.PushString(CTavString(l_pText, l_nLength))) {
                    return VM_ERROR_STACK_OVERFLOW;
                }
                l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeConstStringHead + l_nLength;
                break;
            }
            if (l_nType != ncs::TYPE_INT && l_nType != ncs::TYPE_FLOAT && l_nType != ncs::TYPE_OBJECT) {
                return VM_ERROR_INVALID_TYPE;
            }
            int32_t l_nValue = 0;
            if (!Int32At(2, l_nValue)) {
                return VM_ERROR_OUT_OF_CODE;
            }
            int l_bPushed = 0;
            if (l_nType == ncs::TYPE_INT) {
                l_bPushed = l_stack.PushInteger(l_nValue);
            } else if (l_nType == ncs::TYPE_FLOAT) {
                // The four bytes are the float's bit pattern, so they are reinterpreted, not
                // converted: 0x3F800000 becomes 1.0.
                l_bPushed = l_stack.PushFloat(std::bit_cast<float>(l_nValue));
            } else {
                // Object constant 0 is OBJECT_SELF; every other value is the invalid object.
                uint32_t l_oidValue = Stack::kInvalidObject;
                // The recursion level is tested before it is used as an index, as it can be
                // negative. Without a valid object at this level, constant 0 also ends up as the
                // invalid object.
                if (l_nValue == 0 && m_nRecursionLevel >= 0 && m_abValidObjectRunScript[m_nRecursionLevel] == 1) {
                    l_oidValue = m_aoidObjectRunScript[m_nRecursionLevel];
                }
                l_bPushed = l_stack.PushObject(l_oidValue);
            }
            if (!l_bPushed) {
                return VM_ERROR_STACK_OVERFLOW;
            }
            l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeConst;
            break;
        }
        case ncs::OP_ACTION: {
            uint16_t l_nCommand = 0;
            // The 16-bit read covers the command number only; the second test covers the argument
            // count byte at position 4, which is read directly below.
            if (!UInt16At(2, l_nCommand) || static_cast<int64_t>(l_nIP) + ncs::kSizeAction > a_nCodeSize) {
                return VM_ERROR_OUT_OF_CODE;
            }
            const int32_t l_nArguments = a_pCode[l_nIP + 4];
            if (m_pCmdImplementer == nullptr) {
                return VM_ERROR_NO_IMPLEMENTER;
            }
            const int32_t l_nResult =
                m_pCmdImplementer->RunCommand(static_cast<int16_t>(l_nCommand), l_nArguments);
            // A negative result is the command's own error code and is passed on unchanged. The
            // pointer still names the ACTION at that moment.
            if (l_nResult < 0) {
                return l_nResult;
            }
            l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeAction;
            // A request is consumed here in every case, so that it cannot fire later inside another
            // script.
            if (m_bDebuggerRequested != 0) {
                m_bDebuggerRequested = 0;
                int32_t l_nAfter = static_cast<int32_t>(l_nNext);
                // A run that is already being stepped does not start a second debugger session. It
                // stores the position behind the command and returns 0, which hands control back
                // to the stepping caller.
                if (a_pStep != nullptr) {
                    r_nInstructPtr = l_nAfter;
                    return 0;
                }
                // A step that failed stops the run here: running the failed instruction again
                // could repeat a command's effects on a stack it already changed.
                const int32_t l_nStepError = RunDebugger(l_nAfter, a_pCode, a_nCodeSize);
                // RunDebugger takes the position by reference and may have run further
                // instructions, so it is stored even when it reports an error, and execution
                // continues from where the stepping left off.
                r_nInstructPtr = l_nAfter;
                if (l_nStepError < 0) {
                    return l_nStepError;
                }
                l_nNext = l_nAfter;
            }
            break;
        }
        case ncs::OP_LOGAND:
        case ncs::OP_LOGOR:
        case ncs::OP_INCOR:
        case ncs::OP_EXCOR:
        case ncs::OP_BOOLAND:
        case ncs::OP_GEQ:
        case ncs::OP_GT:
        case ncs::OP_LT:
        case ncs::OP_LEQ:
        case ncs::OP_SHLEFT:
        case ncs::OP_SHRIGHT:
        case ncs::OP_USHRIGHT:
        case ncs::OP_ADD:
        case ncs::OP_SUB:
        case ncs::OP_MUL:
        case ncs::OP_DIV:
        case ncs::OP_MOD:
            l_nError = BinaryOperation(l_stack, l_nOpcode, l_nType);
            break;
        case ncs::OP_EQUAL:
        case ncs::OP_NEQUAL: {
            if (!IsCompareType(l_nType)) {
                return VM_ERROR_INVALID_TYPE;
            }
            // Every pair other than two structures compares a single 4-byte cell on each side and
            // has no size operand, so l_nNext stays as set above.
            int32_t l_nBytes = 4;
            if (l_nType == ncs::TYPE_STRUCT_STRUCT) {
                uint16_t l_nSize = 0;
                if (!UInt16At(2, l_nSize)) {
                    return VM_ERROR_OUT_OF_CODE;
                }
                l_nBytes = static_cast<int16_t>(l_nSize);
                l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeCompareStructs;
            }
            const int32_t l_nCells = l_nBytes >> 2;
            // Establishes what CompareCells requires. Two structures of 12 bytes need 6 cells on
            // the stack; a size with the top bit set is negative and is refused. The halved 16-bit
            // size keeps the doubling far from overflow.
            if (l_nCells < 0 || 2 * l_nCells > l_stack.m_nStackPointer) {
                return VM_ERROR_STACK_UNDERFLOW;
            }
            bool l_bEqual = true;
            l_nError = CompareCells(l_stack, m_pCmdImplementer, l_nCells, l_bEqual);
            if (l_nError != 0) {
                return l_nError;
            }
            // The operands are dropped only after the comparison, which reads them in place. Both
            // structures, 2 * n cells, are replaced by one int.
            l_stack.SetStackPointer(l_stack.m_nStackPointer - 2 * l_nCells);
            const bool l_bAnswer = l_nOpcode == ncs::OP_EQUAL ? l_bEqual : !l_bEqual;
            if (!l_stack.PushInteger(l_bAnswer ? 1 : 0)) {
                return VM_ERROR_STACK_OVERFLOW;
            }
            break;
        }
        case ncs::OP_NEG: {
            if (l_nType == ncs::TYPE_INT) {
                int32_t l_nValue = 0;
                if (!StackPopInt(l_stack, l_nValue)) {
                    return VM_ERROR_STACK_UNDERFLOW;
                }
                // Negating the smallest int leaves it unchanged by the 32-bit wrap.
                l_nError = l_stack.PushInteger(WrapNeg(l_nValue)) ? 0 : VM_ERROR_STACK_OVERFLOW;
            } else if (l_nType == ncs::TYPE_FLOAT) {
                float l_fValue = 0.0f;
                if (!StackPopFloat(l_stack, l_fValue)) {
                    return VM_ERROR_STACK_UNDERFLOW;
                }
                l_nError = l_stack.PushFloat(-l_fValue) ? 0 : VM_ERROR_STACK_OVERFLOW;
            } else {
                return VM_ERROR_INVALID_TYPE;
            }
            break;
        }
        case ncs::OP_COMP:
        case ncs::OP_NOT: {
            if (l_nType != ncs::TYPE_INT) {
                return VM_ERROR_INVALID_TYPE;
            }
            int32_t l_nValue = 0;
            if (!StackPopInt(l_stack, l_nValue)) {
                return VM_ERROR_STACK_UNDERFLOW;
            }
            // OP_COMP flips all bits, so 5 becomes -6; OP_NOT is logical, so 5 becomes 0 and only
            // 0 becomes 1.
            const int32_t l_nResult = l_nOpcode == ncs::OP_COMP ? ~l_nValue : (l_nValue == 0 ? 1 : 0);
            l_nError = l_stack.PushInteger(l_nResult) ? 0 : VM_ERROR_STACK_OVERFLOW;
            break;
        }
        case ncs::OP_MOVSP: {
            int32_t l_nBytes = 0;
            if (!Int32At(2, l_nBytes)) {
                return VM_ERROR_OUT_OF_CODE;
            }
            const int64_t l_nTarget = CellIndex(l_stack.m_nStackPointer, l_nBytes);
            if (l_nTarget < 0) {
                return VM_ERROR_STACK_UNDERFLOW;
            }
            // Only shrinks the stack: -8 with SP 10 leaves SP 8, while zero or a positive offset
            // changes nothing and is no error. The test also ensures that the narrowing cast
            // holds.
            if (l_nTarget < l_stack.m_nStackPointer) {
                l_stack.SetStackPointer(static_cast<int32_t>(l_nTarget));
            }
            l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeInt32Operand;
            break;
        }
        case ncs::OP_STORE_STATE_WHOLE:
            // Only records the resume point and zero sizes; the cells themselves are not touched.
            // Execution goes on with the next instruction.
            m_nResumePoint = ResumePoint(l_nIP, l_nType);
            m_nLocalsSize = 0;
            m_nGlobalsSize = 0;
            break;
        case ncs::OP_STORE_STATE: {
            int32_t l_nGlobals = 0;
            int32_t l_nLocals = 0;
            // Both operands are read before any member is set, so a truncated instruction leaves
            // the earlier saved state whole. The sizes are stored in bytes as they stand, without
            // a check here.
            if (!Int32At(2, l_nGlobals) || !Int32At(6, l_nLocals)) {
                return VM_ERROR_OUT_OF_CODE;
            }
            // The deferred code starts behind the JMP that follows; the type byte (16) says how far.
            m_nResumePoint = ResumePoint(l_nIP, l_nType);
            m_nGlobalsSize = l_nGlobals;
            m_nLocalsSize = l_nLocals;
            l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeStoreState;
            break;
        }
        case ncs::OP_JMP:
        case ncs::OP_JSR:
        case ncs::OP_JZ:
        case ncs::OP_JNZ: {
            int32_t l_nOffset = 0;
            if (!Int32At(2, l_nOffset)) {
                return VM_ERROR_OUT_OF_CODE;
            }
            bool l_bJump = true;
            if (l_nOpcode == ncs::OP_JZ || l_nOpcode == ncs::OP_JNZ) {
                int32_t l_nValue = 0;
                if (!StackPopInt(l_stack, l_nValue)) {
                    return VM_ERROR_STACK_UNDERFLOW;
                }
                // OP_JZ jumps on 0 and OP_JNZ on anything else: the two comparisons agree in
                // exactly those cases. The value is popped whether or not the jump is taken.
                l_bJump = (l_nOpcode == ncs::OP_JZ) == (l_nValue == 0);
            } else if (l_nOpcode == ncs::OP_JSR) {
                // The last entry stays free: the depth may never reach the table's size.
                if (m_nReturnDepth < 0 || m_nReturnDepth >= kMaxReturnDepth - 1) {
                    return VM_ERROR_STACK_OVERFLOW;
                }
                // The return address is the instruction behind the JSR, not the JSR itself, or the
                // matching RETN would call the subroutine again. The depth has been checked, so
                // the write stays within the table.
                m_anReturnStack[m_nReturnDepth++] = l_nIP + ncs::kSizeInt32Operand;
            }
            // The target is checked by the next fetch; a target outside int32 is outside the code.
            l_nNext = l_bJump ? static_cast<int64_t>(l_nIP) + l_nOffset
                              : static_cast<int64_t>(l_nIP) + ncs::kSizeInt32Operand;
            // Needed before the cast at the end of the loop, which could otherwise wrap a far
            // target round to a position inside the code.
            if (l_nNext < INT32_MIN || l_nNext > INT32_MAX) {
                return VM_ERROR_OUT_OF_CODE;
            }
            break;
        }
        case ncs::OP_RETN:
            // The depth is checked at both ends before it indexes the table, and reset when it is
            // out of range so that no later use starts from the bad value. If the popped entry is
            // -1, the next pass of the loop ends the run.
            if (m_nReturnDepth <= 0 || m_nReturnDepth > kMaxReturnDepth) {
                m_nReturnDepth = 0;
                return VM_ERROR_STACK_UNDERFLOW;
            }
            l_nNext = m_anReturnStack[--m_nReturnDepth];
            break;
        case ncs::OP_DESTRUCT: {
            uint16_t l_nTotalBytes = 0;
            uint16_t l_nOffsetBytes = 0;
            uint16_t l_nKeptBytes = 0;
            if (!UInt16At(2, l_nTotalBytes) || !UInt16At(4, l_nOffsetBytes) || !UInt16At(6, l_nKeptBytes)) {
                return VM_ERROR_OUT_OF_CODE;
            }
            const int32_t l_nTotal = CellCount(l_nTotalBytes);
            const int32_t l_nOffset = CellCount(l_nOffsetBytes);
            const int32_t l_nKept = CellCount(l_nKeptBytes);
            // The kept cells must lie wholly inside the block to be removed, and the block wholly
            // on the stack. The three counts come from 16-bit values, so their sum cannot
            // overflow.
            if (l_nTotal < 0 || l_nOffset < 0 || l_nKept < 0 || l_nOffset + l_nKept > l_nTotal ||
                l_nTotal > l_stack.m_nStackPointer) {
                return VM_ERROR_STACK_UNDERFLOW;
            }
            // Drops the cells above the kept ones first. With SP 20, a total of 6, an offset of 2
            // and 1 kept, the block is cells 14 to 19 and cell 16 is kept: SP goes to 20 - 6 + 2 +
            // 1 = 17, which puts the kept cell on top.
            if (l_nOffset + l_nKept < l_nTotal) {
                l_stack.SetStackPointer(l_stack.m_nStackPointer - l_nTotal + l_nOffset + l_nKept);
            }
            if (l_nOffset > 0) {
                const int32_t l_nFrom = l_stack.m_nStackPointer - l_nKept;
                // Moves the kept cells down over the ones before them; in the same example cell 16
                // goes to 14 and SP ends at 15. The copy runs upward so that overlapping ranges
                // are right: each cell is read before a later pass can overwrite it.
                for (int32_t i = 0; i < l_nKept; ++i) {
                    if (!l_stack.AssignCell(l_nFrom + i, l_nFrom - l_nOffset + i)) {
                        return VM_ERROR_STACK_OVERFLOW;
                    }
                }
                l_stack.SetStackPointer(l_stack.m_nStackPointer - l_nOffset);
            }
            l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeDestruct;
            break;
        }
        case ncs::OP_DECISP:
        case ncs::OP_INCISP:
        case ncs::OP_DECIBP:
        case ncs::OP_INCIBP: {
            int32_t l_nOffset = 0;
            if (!Int32At(2, l_nOffset)) {
                return VM_ERROR_OUT_OF_CODE;
            }
            l_nNext = static_cast<int64_t>(l_nIP) + ncs::kSizeInt32Operand;
            // For any other type byte the instruction does nothing, but l_nNext is already set, so
            // its operand is still skipped.
            if (l_nType != ncs::TYPE_INT) {
                break;
            }
            const bool l_bFromSP = l_nOpcode == ncs::OP_DECISP || l_nOpcode == ncs::OP_INCISP;
            const int64_t l_nIndex =
                CellIndex(l_bFromSP ? l_stack.m_nStackPointer : l_stack.m_nBasePointer, l_nOffset);
            // The cell must be in use, so the index is held below SP even when it is counted from
            // BP.
            if (l_nIndex < 0 || l_nIndex >= l_stack.m_nStackPointer) {
                return VM_ERROR_STACK_UNDERFLOW;
            }
            const int32_t l_nCell = static_cast<int32_t>(l_nIndex);
            // A cell that holds something other than an int is left alone without an error. The
            // new value wraps: incrementing 2147483647 gives -2147483648.
            if (l_stack.GetType(l_nCell) == Stack::kTypeInt) {
                const bool l_bIncrement = l_nOpcode == ncs::OP_INCISP || l_nOpcode == ncs::OP_INCIBP;
                l_stack.SetInteger(l_nCell, l_bIncrement ? WrapAdd(l_stack.GetInteger(l_nCell), 1)
                                                         : WrapSub(l_stack.GetInteger(l_nCell), 1));
            }
            break;
        }
        case ncs::OP_SAVEBP: {
            // Taken before the push, which raises SP. BP then names the cell that holds the old
            // BP: with SP 12 and BP 3, cell 12 receives 3, BP becomes 12 and SP 13. An offset of
            // -4 from BP thus reaches cell 11, the last one before the saved value. If the push
            // fails, BP is unchanged.
            const int32_t l_nOldStackPointer = l_stack.m_nStackPointer;
            if (!l_stack.PushInteger(l_stack.m_nBasePointer)) {
                return VM_ERROR_STACK_OVERFLOW;
            }
            l_stack.m_nBasePointer = l_nOldStackPointer;
            break;
        }
        case ncs::OP_RESTOREBP: {
            int32_t l_nValue = 0;
            // The saved BP must be on top again by now, so whatever was pushed since OP_SAVEBP has
            // to be removed first.
            if (!StackPopInt(l_stack, l_nValue)) {
                return VM_ERROR_STACK_UNDERFLOW;
            }
            // Any int is accepted here; an index based on BP is checked at the point where an
            // instruction uses it.
            l_stack.m_nBasePointer = l_nValue;
            break;
        }
        case ncs::OP_NOP:
            break;
        default:
            return VM_ERROR_INVALID_OPCODE;
        }

        // Gathers the errors of the cases that end with break, before the pointer moves on, so
        // that it still names the failed instruction.
        if (l_nError != 0) {
            return l_nError;
        }
        r_nInstructPtr = static_cast<int32_t>(l_nNext);
        // Answers 1 even if the pointer has just become -1; the next call then finds it and
        // returns 0. A caller running one instruction at a time can so tell progress from the end
        // of the run.
        if (a_bOne) {
            return 1;
        }
    }
}
