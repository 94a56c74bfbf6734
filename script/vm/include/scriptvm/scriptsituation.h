// CScriptSituation: a piece of script code saved for later (a delayed or assigned action) with the
// stack cells it needs; the same record also describes each running nesting level of the machine.
//
// A situation owns its stack copy and its code buffer. It is handed to the machine's
// RunScriptSituation, which consumes it, or to DeleteScriptSituation.
#pragma once

#include <cstdint>
#include <memory>

#include "scriptvm/virtualmachinestack.h"
#include "tavbase/tavstring.h"

class CScriptProgram;

class CScriptSituation {
public:
    CScriptSituation();
    ~CScriptSituation();
    CScriptSituation(const CScriptSituation&) = delete;
    CScriptSituation& operator=(const CScriptSituation&) = delete;

    // Frees the stack copy and the code and resets every field (the instruction pointer to 13, as
    // an empty level holds it).
    void Clear();

    std::unique_ptr<CVirtualMachineStack> m_pStack;
    // The machine's stack pointer when the situation was saved; stored, not used to run.
    int32_t m_nStackSize;
    // Where a saved situation resumes (an instruction pointer, 0 = first instruction).
    int32_t m_nInstructPtr;
    int32_t m_nSecondaryInstructPtr;
    // The code without its 13-byte header.
    std::unique_ptr<uint8_t[]> m_pCode;
    int32_t m_nCodeSize;
    CTavString m_sScriptName;
    // 1 when the code travels with the situation instead of being reloaded by name.
    int32_t m_bCodeCarried;
    // The machine's decoded form of m_pCode, once a run has needed it (running levels only).
    std::shared_ptr<CScriptProgram> m_pProgram;
};
