/*
 * Translates a script's byte code into a list of instructions with ready-made operands, for a
 * faster run than reading the bytes each time. One sweep decodes the code in order, a second pass
 * turns jump targets from byte offsets into list indexes, and a third marks common sequences with
 * a single fused operation. The passes must run in this order, because fusing relies on finished
 * indexes. Whatever has no typed form is left as GENERIC, and SLOW entries mark places where the
 * byte-code loop takes over.
 */
#include "scriptprogram.h"

#include <cstring>

#include "scriptvm/ncsformat.h"

namespace program_decode {

using Op = EScriptOp;

// Cells back from a base for a negative byte offset, as base - ((-offset) >> 2).
int32_t CellsBack(int32_t a_nOffset)
{
    // An offset of -8 gives 2 cells. The negation is done in 64 bits because the lowest int32 has
    // no positive counterpart in 32.
    return static_cast<int32_t>((-static_cast<int64_t>(a_nOffset)) >> 2);
}

int32_t CellCount(uint16_t a_nBytes)
{
    // The byte count is taken as signed: 4 gives 1 cell, 0xFFFC gives -1.
    return static_cast<int16_t>(a_nBytes) >> 2;
}

// The typed handler of a binary opcode for a type byte, or GENERIC.
Op BinaryOp(uint8_t a_nOpcode, uint8_t a_nType)
{
    // The type byte picks the table, so an opcode gets a typed handler only for operand pairs
    // listed here.
    if (a_nType == ncs::TYPE_INT_INT) {
        switch (a_nOpcode) {
        case ncs::OP_ADD: return Op::ADD_II;
        case ncs::OP_SUB: return Op::SUB_II;
        case ncs::OP_MUL: return Op::MUL_II;
        case ncs::OP_DIV: return Op::DIV_II;
        case ncs::OP_MOD: return Op::MOD_II;
        case ncs::OP_LOGAND: return Op::LOGAND_II;
        case ncs::OP_LOGOR: return Op::LOGOR_II;
        case ncs::OP_INCOR: return Op::INCOR_II;
        case ncs::OP_EXCOR: return Op::EXCOR_II;
        case ncs::OP_BOOLAND: return Op::BOOLAND_II;
        case ncs::OP_SHLEFT: return Op::SHLEFT_II;
        case ncs::OP_SHRIGHT: return Op::SHRIGHT_II;
        case ncs::OP_USHRIGHT: return Op::USHRIGHT_II;
        case ncs::OP_GEQ: return Op::GEQ_II;
        case ncs::OP_GT: return Op::GT_II;
        case ncs::OP_LT: return Op::LT_II;
        case ncs::OP_LEQ: return Op::LEQ_II;
        case ncs::OP_EQUAL: return Op::EQUAL_II;
        case ncs::OP_NEQUAL: return Op::NEQUAL_II;
        default: return Op::GENERIC;
        }
    }
    // Float EQUAL, NEQUAL and MOD are not in this table and stay GENERIC.
    if (a_nType == ncs::TYPE_FLOAT_FLOAT) {
        switch (a_nOpcode) {
        case ncs::OP_ADD: return Op::ADD_FF;
        case ncs::OP_SUB: return Op::SUB_FF;
        case ncs::OP_MUL: return Op::MUL_FF;
        case ncs::OP_DIV: return Op::DIV_FF;
        case ncs::OP_GEQ: return Op::GEQ_FF;
        case ncs::OP_GT: return Op::GT_FF;
        case ncs::OP_LT: return Op::LT_FF;
        case ncs::OP_LEQ: return Op::LEQ_FF;
        default: return Op::GENERIC;
        }
    }
    if (a_nType == ncs::TYPE_STRING_STRING) {
        switch (a_nOpcode) {
        case ncs::OP_ADD: return Op::ADD_SS;
        case ncs::OP_EQUAL: return Op::EQUAL_SS;
        case ncs::OP_NEQUAL: return Op::NEQUAL_SS;
        default: return Op::GENERIC;
        }
    }
    return Op::GENERIC;
}

// The fused form of an int comparison followed by JZ, or GENERIC.
Op CompareJumpOp(Op a_eCompare)
{
    // Only int comparisons have a form joined with the jump. A JNZ is not fused at all.
    switch (a_eCompare) {
    case Op::GEQ_II: return Op::GEQ_II_JZ;
    case Op::GT_II: return Op::GT_II_JZ;
    case Op::LT_II: return Op::LT_II_JZ;
    case Op::LEQ_II: return Op::LEQ_II_JZ;
    case Op::EQUAL_II: return Op::EQUAL_II_JZ;
    case Op::NEQUAL_II: return Op::NEQUAL_II_JZ;
    default: return Op::GENERIC;
    }
}

// The fused form of an int constant followed by an int operation (and a JZ), or GENERIC.
Op ConstantOp(Op a_eOperation, bool a_bBranch, int32_t a_nConstant)
{
    // Only comparisons exist with a branch, so arithmetic followed by JZ gives GENERIC here.
    // Callers then ask again without the branch and fuse the shorter sequence.
    if (a_bBranch) {
        switch (a_eOperation) {
        case Op::GEQ_II: return Op::CONST_GEQ_II_JZ;
        case Op::GT_II: return Op::CONST_GT_II_JZ;
        case Op::LT_II: return Op::CONST_LT_II_JZ;
        case Op::LEQ_II: return Op::CONST_LEQ_II_JZ;
        case Op::EQUAL_II: return Op::CONST_EQUAL_II_JZ;
        case Op::NEQUAL_II: return Op::CONST_NEQUAL_II_JZ;
        default: return Op::GENERIC;
        }
    }
    switch (a_eOperation) {
    case Op::ADD_II: return Op::CONST_ADD_II;
    case Op::SUB_II: return Op::CONST_SUB_II;
    case Op::MUL_II: return Op::CONST_MUL_II;
    // A division by a constant 0 stays unfused: the byte-code loop gives its error.
    case Op::DIV_II: return a_nConstant != 0 ? Op::CONST_DIV_II : Op::GENERIC;
    case Op::MOD_II: return a_nConstant != 0 ? Op::CONST_MOD_II : Op::GENERIC;
    case Op::GEQ_II: return Op::CONST_GEQ_II;
    case Op::GT_II: return Op::CONST_GT_II;
    case Op::LT_II: return Op::CONST_LT_II;
    case Op::LEQ_II: return Op::CONST_LEQ_II;
    case Op::EQUAL_II: return Op::CONST_EQUAL_II;
    case Op::NEQUAL_II: return Op::CONST_NEQUAL_II;
    default: return Op::GENERIC;
    }
}

// The same for a cell copied from below the stack pointer (CPTOPSP of one cell) as right operand.
Op LocalOp(Op a_eOperation, bool a_bBranch)
{
    // Unlike with a constant, a divisor of 0 cannot be ruled out here, as the local's value is
    // known only when the script runs. The handlers of the division forms have to deal with it.
    if (a_bBranch) {
        switch (a_eOperation) {
        case Op::GEQ_II: return Op::LOCAL_GEQ_II_JZ;
        case Op::GT_II: return Op::LOCAL_GT_II_JZ;
        case Op::LT_II: return Op::LOCAL_LT_II_JZ;
        case Op::LEQ_II: return Op::LOCAL_LEQ_II_JZ;
        case Op::EQUAL_II: return Op::LOCAL_EQUAL_II_JZ;
        case Op::NEQUAL_II: return Op::LOCAL_NEQUAL_II_JZ;
        default: return Op::GENERIC;
        }
    }
    switch (a_eOperation) {
    case Op::ADD_II: return Op::LOCAL_ADD_II;
    case Op::SUB_II: return Op::LOCAL_SUB_II;
    case Op::MUL_II: return Op::LOCAL_MUL_II;
    case Op::DIV_II: return Op::LOCAL_DIV_II;
    case Op::MOD_II: return Op::LOCAL_MOD_II;
    case Op::GEQ_II: return Op::LOCAL_GEQ_II;
    case Op::GT_II: return Op::LOCAL_GT_II;
    case Op::LT_II: return Op::LOCAL_LT_II;
    case Op::LEQ_II: return Op::LOCAL_LEQ_II;
    case Op::EQUAL_II: return Op::LOCAL_EQUAL_II;
    case Op::NEQUAL_II: return Op::LOCAL_NEQUAL_II;
    default: return Op::GENERIC;
    }
}

// The same operation in another run of fused forms listed in the same order.
Op Shifted(Op a_eOperation, Op a_eFrom, Op a_eTo)
{
    // Keeps the distance from the start of the run: the operation three places after a_eFrom
    // becomes the one three places after a_eTo.
    return static_cast<Op>(static_cast<uint16_t>(a_eOperation) - static_cast<uint16_t>(a_eFrom) + static_cast<uint16_t>(a_eTo));
}
// These checks compare only the lengths of the runs. Two entries swapped within one run would
// still pass, so a new fused form must be added at the same place in both.
static_assert(static_cast<int>(Op::CONST_NEQUAL_II_JZ) - static_cast<int>(Op::CONST_ADD_II) ==
              static_cast<int>(Op::LOCAL_CONST_NEQUAL_II_JZ) - static_cast<int>(Op::LOCAL_CONST_ADD_II));
static_assert(static_cast<int>(Op::LOCAL_NEQUAL_II_JZ) - static_cast<int>(Op::LOCAL_ADD_II) ==
              static_cast<int>(Op::LOCAL_LOCAL_NEQUAL_II_JZ) - static_cast<int>(Op::LOCAL_LOCAL_ADD_II));

}  // namespace program_decode

// The program owns one reference for each decoded string constant. Entries for empty texts are
// null and go through Drop like the others.
CScriptProgram::~CScriptProgram()
{
    for (CScriptText* l_pText : m_lTexts) {
        CScriptText::Drop(l_pText);
    }
}

// A size of 0 or less leaves the list with nothing but the closing SLOW entry, so there is an
// instruction to start from even then.
void CScriptProgram::Decode(const uint8_t* a_pCode, int32_t a_nSize)
{
    using namespace program_decode;
    // The program works on its own copy of the bytes, so the caller's buffer is not needed after
    // this call. Each m_nPointer is an offset into this copy.
    m_lCode.assign(a_pCode, a_pCode + (a_nSize > 0 ? a_nSize : 0));
    // One slot for each byte offset. Those where no instruction begins keep -1, which is how a
    // jump into the middle of an instruction is noticed later.
    m_lIndexOf.assign(m_lCode.size(), -1);
    m_lInstructions.clear();
    const int32_t l_nSize = static_cast<int32_t>(m_lCode.size());
    const uint8_t* l_pCode = m_lCode.data();

    // Jumps hold their target offset in m_nA until the sweep is done.
    std::vector<int32_t> l_lJumps;
    int32_t l_nPos = 0;
    // An instruction needs at least its opcode and type byte, so a single byte left at the end is
    // not decoded.
    while (static_cast<int64_t>(l_nPos) + 1 < l_nSize) {
        const uint8_t l_nOpcode = l_pCode[l_nPos];
        const uint8_t l_nType = l_pCode[l_nPos + 1];
        CScriptInstruction l_insn{};
        l_insn.m_eOp = Op::GENERIC;
        l_insn.m_nType = l_nType;
        l_insn.m_nPointer = l_nPos;
        int32_t l_nLength = ncs::GetFixedInstructionSize(l_nOpcode, l_nType);
        // The length of a string constant stands in the two bytes after the type, which must lie
        // inside the code before they are read. A text of 5 bytes makes an instruction of 4 + 5 =
        // 9.
        if (l_nOpcode == ncs::OP_CONST && l_nType == ncs::TYPE_STRING && static_cast<int64_t>(l_nPos) + 4 <= l_nSize) {
            l_nLength = ncs::kSizeConstStringHead + ncs::ReadUInt16(l_pCode + l_nPos + 2);
        }
        // The size is unknown, or the instruction runs past the end of the code. The sweep stops
        // without moving l_nPos, so the closing entry carries the same offset as this one.
        if (l_nLength < 0 || static_cast<int64_t>(l_nPos) + l_nLength > l_nSize) {
            // Nothing after it can be found by the sweep; the byte-code loop answers for it.
            m_lIndexOf[l_nPos] = static_cast<int32_t>(m_lInstructions.size());
            m_lInstructions.push_back(l_insn);
            break;
        }
        // The size field has 8 bits, and 0 stands for a length that does not fit. A string
        // constant with 251 bytes of text gives 255, one with 252 gives 0.
        l_insn.m_nSize = static_cast<uint8_t>(l_nLength > 255 ? 0 : l_nLength);
        const uint8_t* l_pOperands = l_pCode + l_nPos + 2;
        switch (l_nOpcode) {
        case ncs::OP_CPDOWNSP:
        case ncs::OP_CPDOWNBP:
        case ncs::OP_CPTOPSP:
        case ncs::OP_CPTOPBP:
            // Only copies of a single cell get a typed handler. Other sizes stay GENERIC, with no
            // operands filled in.
            if (CellCount(ncs::ReadUInt16(l_pOperands + 4)) == 1) {
                l_insn.m_eOp = l_nOpcode == ncs::OP_CPDOWNSP   ? Op::CPDOWNSP
                               : l_nOpcode == ncs::OP_CPDOWNBP ? Op::CPDOWNBP
                               : l_nOpcode == ncs::OP_CPTOPSP  ? Op::CPTOPSP
                                                               : Op::CPTOPBP;
                l_insn.m_nA = CellsBack(ncs::ReadInt32(l_pOperands));
                l_insn.m_nB = 1;
            }
            break;
        case ncs::OP_RSADD:
            if (l_nType == ncs::TYPE_INT || l_nType == ncs::TYPE_FLOAT || l_nType == ncs::TYPE_OBJECT) {
                l_insn.m_eOp = Op::RSADD_WORD;
                // The value the new cell starts with. Zero bits serve both int 0 and float 0.0,
                // while an object starts as the invalid object.
                l_insn.m_nB = l_nType == ncs::TYPE_OBJECT ? static_cast<int32_t>(CVirtualMachineStack::kInvalidObject) : 0;
            } else if (l_nType == ncs::TYPE_STRING) {
                l_insn.m_eOp = Op::RSADD_STRING;
            }
            break;
        case ncs::OP_CONST:
            if (l_nType == ncs::TYPE_INT || l_nType == ncs::TYPE_FLOAT) {
                l_insn.m_eOp = Op::CONST_WORD;
                // A float constant is carried as its raw bits, so one operation serves both types.
                // Code that needs an int must look at m_nType as well, as the fusing pass does.
                l_insn.m_nB = ncs::ReadInt32(l_pOperands);
            } else if (l_nType == ncs::TYPE_OBJECT) {
                l_insn.m_eOp = Op::CONST_OBJECT;
                l_insn.m_nB = ncs::ReadInt32(l_pOperands);
            } else if (l_nType == ncs::TYPE_STRING) {
                // A text stops at its first zero byte, as it always has.
                const char* l_pText = reinterpret_cast<const char*>(l_pOperands + 2);
                // The text has no terminator of its own in the code, so the scan is bounded by the
                // stored length. Five bytes holding ab, a zero byte and cd give a length of 2.
                const int32_t l_nText = static_cast<int32_t>(strnlen(l_pText, static_cast<size_t>(l_nLength - 4)));
                CScriptText* l_pConstant = nullptr;
                if (l_nText > 0) {
                    l_pConstant = CScriptText::New(l_pText, l_nText, l_nText);
                    // Without memory for the text the instruction stays GENERIC, since its
                    // operation is set only further down.
                    if (l_pConstant == nullptr) {
                        break;
                    }
                }
                l_insn.m_eOp = Op::CONST_STRING;
                // The instruction refers to its text by index, which stays valid while the list
                // grows.
                l_insn.m_nA = static_cast<int32_t>(m_lTexts.size());
                m_lTexts.push_back(l_pConstant);
            }
            break;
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
        case ncs::OP_EQUAL:
        case ncs::OP_NEQUAL:
            l_insn.m_eOp = BinaryOp(l_nOpcode, l_nType);
            break;
        case ncs::OP_NEG:
            l_insn.m_eOp = l_nType == ncs::TYPE_INT ? Op::NEG_I : l_nType == ncs::TYPE_FLOAT ? Op::NEG_F : Op::GENERIC;
            break;
        case ncs::OP_COMP:
            l_insn.m_eOp = l_nType == ncs::TYPE_INT ? Op::COMP_I : Op::GENERIC;
            break;
        case ncs::OP_NOT:
            l_insn.m_eOp = l_nType == ncs::TYPE_INT ? Op::NOT_I : Op::GENERIC;
            break;
        case ncs::OP_MOVSP:
            // The operand becomes a count of cells to drop: an offset of -12 gives 3.
            l_insn.m_eOp = Op::MOVSP;
            l_insn.m_nA = CellsBack(ncs::ReadInt32(l_pOperands));
            break;
        case ncs::OP_STORE_STATE:
            l_insn.m_eOp = Op::STORE_STATE;
            // Both sizes stay in bytes here, unlike the stack offsets of the other instructions.
            l_insn.m_nA = ncs::ReadInt32(l_pOperands);
            l_insn.m_nB = ncs::ReadInt32(l_pOperands + 4);
            break;
        case ncs::OP_JMP:
        case ncs::OP_JSR:
        case ncs::OP_JZ:
        case ncs::OP_JNZ: {
            // A target outside int32 is the byte-code loop's error to give.
            const int64_t l_nTarget = static_cast<int64_t>(l_nPos) + ncs::ReadInt32(l_pOperands);
            if (l_nTarget < INT32_MIN || l_nTarget > INT32_MAX) {
                break;
            }
            l_insn.m_eOp = l_nOpcode == ncs::OP_JMP   ? Op::JMP
                           : l_nOpcode == ncs::OP_JSR ? Op::JSR
                           : l_nOpcode == ncs::OP_JZ  ? Op::JZ
                                                      : Op::JNZ;
            l_insn.m_nA = static_cast<int32_t>(l_nTarget);
            // Remembered for the second pass, because a forward target has not been decoded yet
            // and has no index.
            l_lJumps.push_back(static_cast<int32_t>(m_lInstructions.size()));
            break;
        }
        case ncs::OP_RETN:
            l_insn.m_eOp = Op::RETN;
            break;
        case ncs::OP_DECISP:
        case ncs::OP_INCISP:
        case ncs::OP_DECIBP:
        case ncs::OP_INCIBP:
            // Any type byte but int makes the instruction do nothing.
            if (l_nType != ncs::TYPE_INT) {
                // The operand is not read in this case, and m_nA keeps its 0.
                l_insn.m_eOp = Op::NOP;
                break;
            }
            l_insn.m_eOp = l_nOpcode == ncs::OP_DECISP   ? Op::DECISP
                           : l_nOpcode == ncs::OP_INCISP ? Op::INCISP
                           : l_nOpcode == ncs::OP_DECIBP ? Op::DECIBP
                                                         : Op::INCIBP;
            l_insn.m_nA = CellsBack(ncs::ReadInt32(l_pOperands));
            break;
        case ncs::OP_SAVEBP:
            l_insn.m_eOp = Op::SAVEBP;
            break;
        case ncs::OP_RESTOREBP:
            l_insn.m_eOp = Op::RESTOREBP;
            break;
        case ncs::OP_NOP:
            l_insn.m_eOp = Op::NOP;
            break;
        case ncs::OP_ACTION:
            l_insn.m_eOp = Op::ACTION;
            // The 16-bit number is sign-extended, so 0xFFFF becomes -1 rather than 65535.
            l_insn.m_nA = static_cast<int16_t>(ncs::ReadUInt16(l_pOperands));
            l_insn.m_nB = l_pOperands[2];
            break;
        default:
            // DESTRUCT, STORE_STATE_WHOLE and the shapes above without a typed handler.
            break;
        }
        // Must be set before the push, while the list's size is still this instruction's index.
        m_lIndexOf[l_nPos] = static_cast<int32_t>(m_lInstructions.size());
        m_lInstructions.push_back(l_insn);
        l_nPos += l_nLength;
    }
    // Falling off the sweep: the end of the code (or the point after an unknown instruction).
    CScriptInstruction l_end{};
    // Keeps a run from walking off the list and gives the last decoded instruction a successor.
    // This entry itself is not recorded in m_lIndexOf.
    l_end.m_eOp = Op::SLOW;
    l_end.m_nPointer = l_nPos;
    m_lInstructions.push_back(l_end);

    // Jump targets to instruction indexes; a target that is no decoded instruction gets a stub that
    // hands the run to the byte-code loop there.
    for (const int32_t l_nJump : l_lJumps) {
        // Up to this point m_nA is a byte offset. It is copied out first because adding a stub may
        // move the list in memory.
        const int32_t l_nTarget = m_lInstructions[l_nJump].m_nA;
        int32_t l_nIndex = IndexOf(l_nTarget);
        if (l_nIndex < 0) {
            CScriptInstruction l_stub{};
            l_stub.m_eOp = Op::SLOW;
            l_stub.m_nPointer = l_nTarget;
            // Stubs go behind the closing entry, so indexes already handed out stay right. Each
            // such jump gets a stub of its own, even when two share a target.
            l_nIndex = static_cast<int32_t>(m_lInstructions.size());
            m_lInstructions.push_back(l_stub);
        }
        // From here on m_nA is a list index in range for every jump. The fusing pass depends on
        // that when it looks up the instruction a JMP leads to.
        m_lInstructions[l_nJump].m_nA = l_nIndex;
    }

    // Fused forms replace only the first instruction of a sequence: entering at any later one (a
    // jump, a return, a resumed situation, the debugger) still finds it whole. Sequences are matched
    // on the instructions as decoded, before any of them was fused.
    const size_t l_nCount = m_lInstructions.size();
    // Matching on the live list would miss sequences. A JMP leading back to a MOVSP and RETN pair
    // would find that MOVSP already marked MOVSP_RETN and no longer recognise it.
    std::vector<Op> l_lOps(l_nCount);
    for (size_t i = 0; i < l_nCount; ++i) {
        l_lOps[i] = m_lInstructions[i].m_eOp;
    }
    // Reading past the end gives SLOW, which no pattern contains. A match on the third or fourth
    // operation therefore also proves that the entry exists.
    auto OpAt = [&](size_t a_nIndex) { return a_nIndex < l_nCount ? l_lOps[a_nIndex] : Op::SLOW; };
    for (size_t i = 0; i + 1 < l_nCount; ++i) {
        CScriptInstruction& l_first = m_lInstructions[i];
        const CScriptInstruction& l_second = m_lInstructions[i + 1];
        const Op l_eFirst = l_lOps[i];
        const Op l_eSecond = l_lOps[i + 1];
        const Op l_eThird = OpAt(i + 2);
        const bool l_bThirdBranch = OpAt(i + 3) == Op::JZ;
        Op l_eLocalConstant = Op::GENERIC;
        Op l_eLocalLocal = Op::GENERIC;
        // A local compared with an int constant and a JZ becomes one step: CPTOPSP, CONST_WORD,
        // LT_II, JZ turns into LOCAL_CONST_LT_II_JZ. The type test matters because float constants
        // are CONST_WORD too.
        if (l_eFirst == Op::CPTOPSP && l_eSecond == Op::CONST_WORD && l_second.m_nType == ncs::TYPE_INT) {
            l_eLocalConstant = ConstantOp(l_eThird, l_bThirdBranch, l_second.m_nB);
            // Arithmetic has no branch form, so x + 1 followed by JZ is matched again without the
            // jump, which then stays a step of its own.
            if (l_eLocalConstant == Op::GENERIC && l_bThirdBranch) {
                l_eLocalConstant = ConstantOp(l_eThird, false, l_second.m_nB);
            }
        } else if (l_eFirst == Op::CPTOPSP && l_eSecond == Op::CPTOPSP) {
            l_eLocalLocal = LocalOp(l_eThird, l_bThirdBranch);
            if (l_eLocalLocal == Op::GENERIC && l_bThirdBranch) {
                l_eLocalLocal = LocalOp(l_eThird, false);
            }
        }
        // The tests run from here to the end of the chain and the first match wins, so these
        // sequences must come before the shorter ones that also begin with CPTOPSP. Only the
        // operation changes in the first entry; the other operands stay in the entries that
        // follow.
        if (l_eLocalConstant != Op::GENERIC) {
            // A local, an int constant and the operation on both (and the branch on its result).
            l_first.m_eOp = Shifted(l_eLocalConstant, Op::CONST_ADD_II, Op::LOCAL_CONST_ADD_II);
        } else if (l_eLocalLocal != Op::GENERIC) {
            // Two locals and the operation on both (and the branch on its result).
            l_first.m_eOp = Shifted(l_eLocalLocal, Op::LOCAL_ADD_II, Op::LOCAL_LOCAL_ADD_II);
        } else if (l_eFirst == Op::ADD_SS && l_eSecond == Op::CPDOWNSP && l_eThird == Op::MOVSP &&
                   m_lInstructions[i + 2].m_nA == 1) {
            // A string sum stored in a variable and then dropped from the top, as an assignment
            // statement does. The MOVSP must drop exactly one cell, the sum itself.
            l_first.m_eOp = Op::ADD_SS_CPDOWNSP_POP;
        } else if (l_eFirst == Op::MOVSP && l_eSecond == Op::RETN) {
            l_first.m_eOp = Op::MOVSP_RETN;
        } else if (l_eFirst == Op::JMP && l_lOps[static_cast<size_t>(l_first.m_nA)] == Op::MOVSP &&
                   OpAt(static_cast<size_t>(l_first.m_nA) + 1) == Op::RETN) {
            // The jump to a function's exit, which pops its locals and returns.
            l_first.m_eOp = Op::JMP_MOVSP_RETN;
        } else if (l_eFirst == Op::CONST_WORD && l_first.m_nType == ncs::TYPE_INT) {
            // The left operand is already on the stack here, and the constant is the right one.
            const bool l_bBranch = l_eThird == Op::JZ;
            Op l_eFused = ConstantOp(l_eSecond, l_bBranch, l_first.m_nB);
            // Falls back to the form without the branch. A division by a constant 0 gives GENERIC
            // both times, and the CONST_WORD stays as it was.
            if (l_eFused == Op::GENERIC && l_bBranch) {
                l_eFused = ConstantOp(l_eSecond, false, l_first.m_nB);
            } else if (l_bBranch) {
                // The branch form keeps the JZ's target index in m_nC, because m_nB already holds
                // the constant. Without a branch m_nC stays 0.
                l_first.m_nC = m_lInstructions[i + 2].m_nA;
            }
            if (l_eFused != Op::GENERIC) {
                l_first.m_eOp = l_eFused;
            }
        } else if (l_eFirst == Op::CPTOPSP && LocalOp(l_eSecond, false) != Op::GENERIC) {
            // The chain's test accepts arithmetic as well, so whether a branch form exists has to
            // be asked separately. A subtraction followed by JZ becomes LOCAL_SUB_II and leaves
            // the jump alone.
            const bool l_bBranch = l_eThird == Op::JZ && LocalOp(l_eSecond, true) != Op::GENERIC;
            l_first.m_eOp = LocalOp(l_eSecond, l_bBranch);
            if (l_bBranch) {
                // m_nA goes on naming the local's cell, so the jump's target index needs a field
                // of its own.
                l_first.m_nC = m_lInstructions[i + 2].m_nA;
            }
        } else if (l_eFirst == Op::MOVSP && l_eSecond == Op::MOVSP) {
            l_first.m_eOp = Op::MOVSP_MOVSP;
            // The counts are kept apart: drops of 4 and 8 bytes give m_nA 1 and m_nC 2.
            l_first.m_nC = l_second.m_nA;
        } else if ((l_eFirst == Op::CPDOWNSP || l_eFirst == Op::CPDOWNBP) && l_eSecond == Op::MOVSP && l_second.m_nA == 1) {
            // A store followed by dropping the stored value. A larger drop is not matched, because
            // the fused form has no field set for the count.
            l_first.m_eOp = l_eFirst == Op::CPDOWNSP ? Op::CPDOWNSP_POP : Op::CPDOWNBP_POP;
        } else if (l_eFirst == Op::CPTOPSP && (l_eSecond == Op::INCISP || l_eSecond == Op::DECISP) && l_eThird == Op::MOVSP &&
                   m_lInstructions[i + 2].m_nA == 1) {
            l_first.m_eOp = l_eSecond == Op::INCISP ? Op::CPTOPSP_INCISP_POP : Op::CPTOPSP_DECISP_POP;
            // This offset counts from a stack one cell higher, after the copy was pushed. For
            // CPTOPSP at -8 and INCISP at -12, m_nA is 2 and m_nC is 3, yet both name the same
            // cell. A handler that skips the push has to allow for that difference.
            l_first.m_nC = l_second.m_nA;
        } else if (l_eSecond == Op::JZ && CompareJumpOp(l_eFirst) != Op::GENERIC) {
            l_first.m_eOp = CompareJumpOp(l_eFirst);
            // Both operands come from the stack, so the JZ's target index is the only operand this
            // form carries.
            l_first.m_nC = l_second.m_nA;
        }
    }
}
