// CVirtualMachine: the script virtual machine of the game programs. One per process, created at
// server start-up and reached by the script commands through g_pVirtualMachine.
//
// It holds the value stack, up to eight nesting levels of running scripts (a command that runs
// another script nests one level deeper), the return stack of subroutine calls, the state recorded
// by the last STORE_STATE, the command implementer (its only view of the game), the scripts kept in
// the resource cache, and the profiling, logging and debugger options of ".\qdvplayer.ini".
//
// A level runs its own copy of a script's code (the file without its 13-byte header), so the
// resource is never kept demanded while a script runs. Its instructions are decoded once, with
// every operand bounded, into a form kept with the script (scriptprogram.h); what does not decode
// cleanly still runs through the loop that decodes byte code as it goes. Byte code from modules and
// saved games is untrusted: both loops check every stack index as they run and stop with one of the
// error codes below instead of reading or writing outside their buffers.
//
// Runs happen on the main thread only; the machine is reentrant only through nested RunScript
// calls made by commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scriptvm/resncs.h"
#include "scriptvm/scriptsituation.h"
#include "scriptvm/virtualmachinestack.h"
#include "tavbase/res.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;
class CScriptCommandInterface;
class CScriptDebugger;
struct CScriptDebuggerStep;
class CScriptProgram;

using CResHelperNCS = CResHelper<CResNCS, CResNCS::kResType>;

// Run errors. The script command library answers some of them too (-638, -639, -642).
enum : int32_t {
    VM_ERROR_TOO_MANY_INSTRUCTIONS = -632,  // the instruction count reached 131072
    VM_ERROR_TOO_MANY_LEVELS = -633,        // a ninth nested script
    VM_ERROR_FILE_NOT_FOUND = -634,         // the compiled script does not exist
    VM_ERROR_INVALID_FILE = -635,           // not a version 1.0 compiled script of kind 'B'
    VM_ERROR_INVALID_TYPE = -636,           // a type byte that the opcode does not accept
    VM_ERROR_STACK_OVERFLOW = -638,         // a push failed, the return stack is full, no implementer for RSADD
    VM_ERROR_STACK_UNDERFLOW = -639,        // an operand missing or of the wrong type, a bad stack index
    VM_ERROR_INVALID_OPCODE = -640,         // opcode 0 or above 0x2D
    VM_ERROR_INVALID_COMMAND = -642,        // no command of that number (from the implementer)
    VM_ERROR_DIVIDE_BY_ZERO = -644,         // integer, float or vector division or modulo by zero
    VM_ERROR_OUT_OF_CODE = -646,            // the instruction pointer or an operand left the code
    VM_ERROR_NO_IMPLEMENTER = -647,         // ACTION or an engine-structure comparison without implementer
    VM_ERROR_UNKNOWN_CELL_TYPE = -648,      // a structure comparison met a cell of an unknown type
};

// Runs and time of one script name, for the profile report.
struct CVirtualMachineProfileRecord {
    CTavString m_sName;
    int32_t m_nTimesRun = 0;
    int32_t m_nTotalTime = 0;
};

// A three-float vector as commands pass it.
struct CScriptVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A string argument of a command, read in place (CVirtualMachine::PopString). A script's texts
// hold no zero byte, so the length is that of the text a CTavString would hold.
class CScriptStringArgument {
public:
    CScriptStringArgument() = default;
    ~CScriptStringArgument() { CScriptText::Drop(m_pText); }
    CScriptStringArgument(const CScriptStringArgument&) = delete;
    CScriptStringArgument& operator=(const CScriptStringArgument&) = delete;

    // Never null; zero-terminated.
    const char* CStr() const { return m_pText != nullptr ? m_pText->Text() : ""; }
    int32_t GetLength() const { return CScriptText::LengthOf(m_pText); }
    CTavString ToString() const { return m_pText != nullptr ? CTavString(m_pText->Text(), m_pText->m_nLength) : CTavString(); }

private:
    friend class CVirtualMachine;
    CScriptText* m_pText = nullptr;
};

class CVirtualMachine {
public:
    static constexpr int32_t kMaxLevels = 8;
    static constexpr int32_t kMaxReturnDepth = 128;
    static constexpr int32_t kMaxInstructions = 0x20000;
    // Bounds for code carried by a saved situation; no compiled script comes near it.
    static constexpr int32_t kMaxSituationCodeSize = 16 << 20;

    // Reads "Enable Profiling", "Enable Logging" and "Enable Debugger" from [Script Options] of
    // ".\qdvplayer.ini", writing "0" back for a missing key.
    CVirtualMachine();
    // Writes the profile report (when profiling is on) and frees everything.
    ~CVirtualMachine();
    CVirtualMachine(const CVirtualMachine&) = delete;
    CVirtualMachine& operator=(const CVirtualMachine&) = delete;

    // ---- Set-up ----
    // Stores the implementer (the machine does not own it) and calls its InitializeCommands.
    void SetCommandImplementer(CScriptCommandInterface* a_pImplementer);
    CScriptCommandInterface* GetCommandImplementer() const { return m_pCmdImplementer; }
    // A command asks for the script debugger; acted on after the command returns.
    void RequestDebugger(int32_t a_bRequested) { m_bDebuggerRequested = a_bRequested; }
    // Keeps the compiled script demanded in the resource cache so later loads find it in memory.
    void CacheScript(const CTavString& a_sName);
    // Releases every cached script.
    void ClearScriptCache();
    int32_t GetCachedScriptCount() const { return m_lCachedScripts.num; }

    // ---- Loading and running ----
    // Enters a new nesting level and loads the compiled script into it: 0, or -633 (too deep),
    // -634 (missing), -635 (not valid byte code; also for resources under 13 bytes). On failure the
    // level is unchanged; on success the caller leaves the level again.
    int32_t LoadScript(const CTavString& a_sName);
    // Runs the script on behalf of an object: 1 when it loaded, ran to its end and left a balanced
    // stack (or exactly one result cell), else 0.
    int32_t RunScript(const CTavString& a_sName, uint32_t a_oidObject, int32_t a_bValidObject);
    // Runs the current level's code from the instruction pointer until its outermost return: 0 or a
    // negative error. A failure is reported to the implementer, and the stack and return depth are
    // brought back to where they were.
    int32_t RunScriptFrame(int32_t a_nInstructPtr);
    // The instruction loop over one code buffer (header removed): 0 when the pointer reached -1, or a
    // negative error with the pointer at the failing instruction. With a stepping state (the
    // debugger's) it also stops, with 0, before the first instruction of another source line, or
    // after a command that asked for the debugger.
    int32_t ExecuteCode(int32_t& r_nInstructPtr, const uint8_t* a_pCode, int32_t a_nCodeSize,
                        CScriptDebuggerStep* a_pStep = nullptr);
    // A debugger session at the pointer of the loop running that code, when the debugger option is
    // on and no session is open yet; stepping moves the pointer. Returns when the debugger lets the
    // script run on, the link breaks or stays silent too long: 0, or the run error that a step met
    // (the pointer then stands at the failing instruction, which is not run a second time).
    int32_t RunDebugger(int32_t& r_nInstructPtr, const uint8_t* a_pCode, int32_t a_nCodeSize);
    // 1 with type 3 and the int when the last completed run left an int result; 0 otherwise.
    int32_t GetRunScriptReturnValue(int32_t& r_nType, int32_t& r_nValue) const;

    // ---- Stack access for commands: 1 on success, 0 on failure ----
    int32_t PopInteger(int32_t& r_nValue);
    int32_t PushInteger(int32_t a_nValue);
    int32_t PopFloat(float& r_fValue);
    int32_t PushFloat(float a_fValue);
    // Pops z, then y, then x; stops at the first cell that is not a float (popped cells stay popped).
    int32_t PopVector(CScriptVector& r_vValue);
    int32_t PushVector(const CScriptVector& a_vValue);
    int32_t PopString(CTavString& r_sValue);
    // Pops a string that the command only reads: the argument holds the cell's own text, with no
    // copy, until it goes away (a command that scans a long text pays nothing for taking it).
    int32_t PopString(CScriptStringArgument& r_sValue);
    int32_t PushString(const CTavString& a_sValue);
    // Pushes the first a_nLength bytes of a text (a part of an argument, say) without a CTavString
    // in between; the text stops at a zero byte within them, as a CTavString's would.
    int32_t PushString(const char* a_pText, int32_t a_nLength);
    int32_t PopObject(uint32_t& r_oidValue);
    int32_t PushObject(uint32_t a_oidValue);
    // The caller owns the copy it receives.
    int32_t PopEngineStructure(int32_t a_nKind, void*& r_pObject);
    // Pushes a copy; the caller keeps its own object.
    int32_t PushEngineStructure(int32_t a_nKind, void* a_pObject);

    // ---- Saved situations ----
    // A new situation from the running level and the state of the last STORE_STATE; the caller
    // owns it. 0 (and null) when no script is running.
    int32_t SaveScriptSituation(CScriptSituation*& r_pSituation);
    // Runs and consumes the situation (deleted in every case): 1 on success, 0 on failure. Refused
    // while a script is running, since it replaces the machine's stack.
    int32_t RunScriptSituation(CScriptSituation* a_pSituation, uint32_t a_oidObject, int32_t a_bValidObject);
    // Frees a situation that will not run; null is ignored.
    void DeleteScriptSituation(CScriptSituation* a_pSituation);
    // The saved-game form, with the code always embedded.
    int32_t SaveSituationToGFF(CScriptSituation* a_pSituation, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Reads a situation that the caller then owns; 0 (and null) when the stored form is out of
    // bounds (code size, instruction pointer, stack).
    int32_t LoadSituationFromGFF(CScriptSituation*& r_pSituation, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    // ---- State, public for the script commands and the debugger ----
    int32_t m_nReturnValueType;
    int32_t m_nReturnValue;
    int32_t m_nInstructionsExecuted;
    // Index of the running level, -1 between scripts.
    int32_t m_nRecursionLevel;
    CScriptSituation m_aLevels[kMaxLevels];
    int32_t m_abValidObjectRunScript[kMaxLevels];
    uint32_t m_aoidObjectRunScript[kMaxLevels];
    CVirtualMachineStack m_cRunTimeStack;
    int32_t m_nReturnDepth;
    int32_t m_anReturnStack[kMaxReturnDepth];
    // Recorded by STORE_STATE / STORE_STATE_WHOLE for the next SaveScriptSituation.
    int32_t m_nResumePoint;
    int32_t m_nLocalsSize;
    int32_t m_nGlobalsSize;
    int32_t m_bDebuggerRequested;
    int32_t m_bEnableLogging;
    int32_t m_bEnableProfiling;
    // Sessions with the script debugger are refused unless this is on; off by default, since a
    // session hands control of the frame loop and the script's data to the debugger program.
    int32_t m_bEnableDebugger;
    // The open session, null when none.
    CScriptDebugger* m_pDebugger;
    // Scripts run through their decoded form (the default); when off, every instruction is decoded
    // from the byte code as it runs. The two give the same results; tests compare them.
    bool m_bDecodedCode = true;

private:
    // The decoded form of a code buffer: the running level's (decoded once per script and kept
    // while its code stays the same), or a fresh one for any other buffer.
    std::shared_ptr<CScriptProgram> ProgramFor(const uint8_t* a_pCode, int32_t a_nCodeSize);
    int32_t ExecuteDecoded(CScriptProgram& a_program, int32_t& r_nInstructPtr, const uint8_t* a_pCode,
                           int32_t a_nCodeSize, CScriptDebuggerStep* a_pStep);
    // The loop that decodes each instruction from the byte code as it runs it. With a_bOne it stops
    // after one instruction that completed without stopping the run, answering 1.
    int32_t ExecuteByteCode(int32_t& r_nInstructPtr, const uint8_t* a_pCode, int32_t a_nCodeSize,
                            CScriptDebuggerStep* a_pStep, bool a_bOne);
    // Raises the nesting level; 0 or -633.
    int32_t EnterLevel();
    // Empties the running level's record and lowers the nesting level.
    void LeaveLevel();
    // Sets the implementer's OBJECT_SELF from the running level.
    void ApplySelfToImplementer();
    void StartProfile(const CTavString& a_sName);
    void EndProfile();
    void LogRun(const CTavString& a_sName, uint32_t a_oidObject);
    void WriteProfileReport();
    // Brings the stack back to the height a failed run started at; cells destroyed below it are
    // refilled with default ints so that no freed value can be read as live.
    void RestoreStack(int32_t a_nStackPointer);

    CScriptCommandInterface* m_pCmdImplementer;
    CResHelperNCS m_cScriptHolder;
    CTavArrayList<CResHelperNCS*> m_lCachedScripts;
    CVirtualMachineProfileRecord* m_pCurrentProfile;
    CTavArrayList<CVirtualMachineProfileRecord*> m_lProfiles;
    uint32_t m_nProfileStartTick;
    uint32_t m_nProfileEndTick;
    // Decoded forms of the scripts that ran, oldest first.
    std::vector<std::shared_ptr<CScriptProgram>> m_lPrograms;
};

// The process's machine, published by the program that creates it; null before and after.
extern CVirtualMachine* g_pVirtualMachine;
