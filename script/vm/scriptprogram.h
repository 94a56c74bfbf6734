// CScriptProgram: the machine's decoded form of one code buffer, built once when a script first runs
// and kept with the script, so that the instruction loop reads no byte order, checks no operand
// bounds and switches on no type byte while it runs.
//
// Decoding sweeps the byte code from instruction pointer 0 and checks each instruction once: its
// opcode and type byte, that its operands lie inside the code, its jump target, and the shapes the
// loop can run with its typed handlers. Every instruction keeps its byte-code offset, and a table maps
// offsets back to decoded instructions, so the pointers that leave the loop (errors, the return
// stack, saved situations, the debugger) stay byte-code offsets.
//
// Code that does not decode cleanly is not refused: byte code has always run until it reaches a fault,
// and a fault that is never reached must not fail a script. An instruction the handlers do not take
// runs through the byte-code loop in place (a generic step), and a point the sweep cannot reach (the
// end of the code, the inside of an instruction, whatever follows an instruction whose size is
// unknown) hands the rest of the run to the byte-code loop at that offset, which then fails or runs
// exactly as it always has.
#pragma once

#include <cstdint>
#include <vector>

#include "scriptvm/virtualmachinestack.h"
#include "tavbase/tavstring.h"

// The decoded operations; ORDER MATTERS: the loop's label table follows this list.
#define QDV_SCRIPT_PROGRAM_OPS(X)                                                                            \
    X(SLOW) X(GENERIC) X(NOP)                                                                              \
    X(CPDOWNSP) X(CPDOWNBP) X(CPTOPSP) X(CPTOPBP)                                                          \
    X(RSADD_WORD) X(RSADD_STRING) X(CONST_WORD) X(CONST_OBJECT) X(CONST_STRING)                            \
    X(ADD_II) X(SUB_II) X(MUL_II) X(DIV_II) X(MOD_II)                                                      \
    X(LOGAND_II) X(LOGOR_II) X(INCOR_II) X(EXCOR_II) X(BOOLAND_II)                                         \
    X(SHLEFT_II) X(SHRIGHT_II) X(USHRIGHT_II)                                                              \
    X(GEQ_II) X(GT_II) X(LT_II) X(LEQ_II) X(EQUAL_II) X(NEQUAL_II)                                         \
    X(ADD_FF) X(SUB_FF) X(MUL_FF) X(DIV_FF) X(GEQ_FF) X(GT_FF) X(LT_FF) X(LEQ_FF)                          \
    X(ADD_SS) X(EQUAL_SS) X(NEQUAL_SS)                                                                     \
    X(NEG_I) X(NEG_F) X(COMP_I) X(NOT_I)                                                                   \
    X(MOVSP) X(STORE_STATE)                                                                                \
    X(JMP) X(JSR) X(JZ) X(JNZ) X(RETN)                                                                     \
    X(INCISP) X(DECISP) X(INCIBP) X(DECIBP) X(SAVEBP) X(RESTOREBP)                                         \
    X(CPDOWNSP_POP) X(CPDOWNBP_POP) X(CPTOPSP_INCISP_POP) X(CPTOPSP_DECISP_POP)                            \
    X(GEQ_II_JZ) X(GT_II_JZ) X(LT_II_JZ) X(LEQ_II_JZ) X(EQUAL_II_JZ) X(NEQUAL_II_JZ)                       \
    X(MOVSP_MOVSP)                                                                                         \
    X(CONST_ADD_II) X(CONST_SUB_II) X(CONST_MUL_II) X(CONST_DIV_II) X(CONST_MOD_II)                        \
    X(CONST_GEQ_II) X(CONST_GT_II) X(CONST_LT_II) X(CONST_LEQ_II) X(CONST_EQUAL_II) X(CONST_NEQUAL_II)     \
    X(CONST_GEQ_II_JZ) X(CONST_GT_II_JZ) X(CONST_LT_II_JZ) X(CONST_LEQ_II_JZ) X(CONST_EQUAL_II_JZ)         \
    X(CONST_NEQUAL_II_JZ)                                                                                  \
    X(LOCAL_ADD_II) X(LOCAL_SUB_II) X(LOCAL_MUL_II) X(LOCAL_DIV_II) X(LOCAL_MOD_II)                        \
    X(LOCAL_GEQ_II) X(LOCAL_GT_II) X(LOCAL_LT_II) X(LOCAL_LEQ_II) X(LOCAL_EQUAL_II) X(LOCAL_NEQUAL_II)     \
    X(LOCAL_GEQ_II_JZ) X(LOCAL_GT_II_JZ) X(LOCAL_LT_II_JZ) X(LOCAL_LEQ_II_JZ) X(LOCAL_EQUAL_II_JZ)         \
    X(LOCAL_NEQUAL_II_JZ)                                                                                  \
    X(ACTION) X(MOVSP_RETN) X(JMP_MOVSP_RETN) X(ADD_SS_CPDOWNSP_POP)                                       \
    X(LOCAL_CONST_ADD_II) X(LOCAL_CONST_SUB_II) X(LOCAL_CONST_MUL_II) X(LOCAL_CONST_DIV_II)               \
    X(LOCAL_CONST_MOD_II) X(LOCAL_CONST_GEQ_II) X(LOCAL_CONST_GT_II) X(LOCAL_CONST_LT_II)                 \
    X(LOCAL_CONST_LEQ_II) X(LOCAL_CONST_EQUAL_II) X(LOCAL_CONST_NEQUAL_II)                                \
    X(LOCAL_CONST_GEQ_II_JZ) X(LOCAL_CONST_GT_II_JZ) X(LOCAL_CONST_LT_II_JZ) X(LOCAL_CONST_LEQ_II_JZ)     \
    X(LOCAL_CONST_EQUAL_II_JZ) X(LOCAL_CONST_NEQUAL_II_JZ)                                                 \
    X(LOCAL_LOCAL_ADD_II) X(LOCAL_LOCAL_SUB_II) X(LOCAL_LOCAL_MUL_II) X(LOCAL_LOCAL_DIV_II)               \
    X(LOCAL_LOCAL_MOD_II) X(LOCAL_LOCAL_GEQ_II) X(LOCAL_LOCAL_GT_II) X(LOCAL_LOCAL_LT_II)                 \
    X(LOCAL_LOCAL_LEQ_II) X(LOCAL_LOCAL_EQUAL_II) X(LOCAL_LOCAL_NEQUAL_II)                                \
    X(LOCAL_LOCAL_GEQ_II_JZ) X(LOCAL_LOCAL_GT_II_JZ) X(LOCAL_LOCAL_LT_II_JZ) X(LOCAL_LOCAL_LEQ_II_JZ)     \
    X(LOCAL_LOCAL_EQUAL_II_JZ) X(LOCAL_LOCAL_NEQUAL_II_JZ)

enum class EScriptOp : uint16_t {
#define QDV_SCRIPT_PROGRAM_ENUM(name) name,
    QDV_SCRIPT_PROGRAM_OPS(QDV_SCRIPT_PROGRAM_ENUM)
#undef QDV_SCRIPT_PROGRAM_ENUM
    Count
};

// One decoded instruction. Operand meanings by operation:
//   stack copies, MOVSP, increments   m_nA cells back from SP or BP (as base - m_nA), m_nB cells
//   RSADD / CONST words               m_nA type byte, m_nB value word (CONST object: the operand)
//   CONST string                      m_nA index into the program's texts
//   jumps, JSR                        m_nA target instruction index
//   STORE_STATE                       m_nA globals bytes, m_nB locals bytes, type byte in m_nType
//   ACTION                            m_nA command number, m_nB argument count
//   fused forms                       the first instruction's operands, m_nC the second's (or the
//                                     JZ target of a constant compared and branched on); forms of
//                                     three or four instructions read the later ones' operands
//                                     from the instructions that follow (pc[1], pc[2], ...)
struct CScriptInstruction {
    const void* m_pHandler;  // the loop's label for m_eOp, filled when the loop first runs the program
    EScriptOp m_eOp;
    uint8_t m_nType;
    uint8_t m_nSize;         // byte-code bytes of the (first) instruction; 0 when not known
    int32_t m_nPointer;      // byte-code offset of the instruction
    int32_t m_nA;
    int32_t m_nB;
    int32_t m_nC;
};

class CScriptProgram {
public:
    CScriptProgram() = default;
    ~CScriptProgram();
    CScriptProgram(const CScriptProgram&) = delete;
    CScriptProgram& operator=(const CScriptProgram&) = delete;

    // Decodes a code buffer (header removed) of a_nSize bytes; never fails.
    void Decode(const uint8_t* a_pCode, int32_t a_nSize);

    // The decoded instruction that starts at a byte-code offset, or -1.
    int32_t IndexOf(int32_t a_nPointer) const
    {
        return a_nPointer >= 0 && a_nPointer < static_cast<int32_t>(m_lIndexOf.size()) ? m_lIndexOf[a_nPointer] : -1;
    }

    // Which script the program was decoded from, and a copy of its bytes to recognise it again.
    CTavString m_sName;
    std::vector<uint8_t> m_lCode;
    std::vector<CScriptInstruction> m_lInstructions;
    std::vector<int32_t> m_lIndexOf;
    // The texts of CONST strings, each held once by the program (null: the empty string).
    std::vector<CScriptText*> m_lTexts;
    bool m_bThreaded = false;
};
