// CScriptDebugger: the machine's side of a script debugger session. A script asks for the debugger
// through a command; the machine then opens a session at the current instruction pointer, reads the
// script's debug information, shows the debugger program the source, call stack and variables,
// and steps the script line by line until the debugger lets it run on.
//
// Wire format, both directions, one message after the other in the byte stream:
//
//   [direction:1]['0'..'4' view:1][kind:1][items...]['e']
//     direction  'D' from the debugger, 'G' from the game
//     view       '1' source, '2' call stack, '3' variables, '4' run control ('0' session)
//     item 'i'   ['i'][int32, most significant byte first]
//     item 's'   ['s'][uint32 length, most significant byte first][length bytes, no terminator]
//
//   From the debugger:  "D0Xe" end          "D2F" i frame e   select frame (1 = innermost)
//                       "D41e" continue     "D3F" s id e      toggle a watch entry's expansion
//                       "D42e" step into    "D43e" step over
//   From the game:      "G1K" s name e (engine-structure names), "G2T" "G3T" "G3O" "G3V" "G4E"
//                       "G4O" "G4I" "G4G" s caption e (greeting); "G1Ce" "G1Ne" "G1L" i line s text
//                       e "G1Ue" "G1D" i line e (source); "G2Ce" "G2L" i index s text e (call
//                       stack); "G3Ce" "G3L" s id i expandable s name i changed s value e and
//                       "G3S" s id e (variables)
//
// The debugger's bytes are untrusted: a message whose items run past the bytes received, or that
// is not one of the six above, ends the reading of that buffer. Debug information is untrusted as
// well: every table index, structure number and stack cell it leads to is checked before use.
//
// Sessions are off unless the machine's options enable them, and a session whose debugger stays
// silent for kIdleTimeoutMs ends by itself, so the frame loop that waits on it always resumes.
#pragma once

#include <cstdint>

#include "scriptvm/ndbformat.h"
#include "scriptvm/resndb.h"
#include "tavbase/res.h"
#include "tavbase/resnss.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CScriptDebugger;
class CVirtualMachine;

using CResHelperNDB = CResHelper<CResNDB, CResNDB::kResType>;
using CResHelperNSS = CResHelper<CResNSS, 2009>;

// What the instruction loop needs to step: it stops before the first instruction that begins a
// line entry of another source line (for step-over only at a return depth no deeper than at the
// start).
struct CScriptDebuggerStep {
    int32_t m_bStepInto = 0;
    int32_t m_bStepOver = 0;
    CScriptDebugger* m_pDebugger = nullptr;
    // The line entry at which the step started (-1: none) and the return depth then.
    int32_t m_nStartLine = -1;
    int32_t m_nStartDepth = 0;
};

// One message from the debugger.
struct CScriptDebuggerCommand {
    enum Kind { End, SelectFrame, Toggle, Continue, StepInto, StepOver };
    Kind m_eKind = End;
    int32_t m_nFrame = 0;
    CTavString m_sId;
};

// Reads the message at r_nPosition of the received bytes. 1 with the command and the position
// moved past it; 0 when the bytes there are no complete, known message (the rest of the buffer is
// then to be ignored).
int32_t ParseDebuggerCommand(const uint8_t* a_pBytes, int32_t a_nSize, int32_t& r_nPosition,
                             CScriptDebuggerCommand& r_command);

// One variable shown in the variables view, kept from one update to the next to mark changes and
// remember which entries the user expanded.
struct CScriptDebuggerWatch {
    int32_t m_bFree = 1;
    int32_t m_bSeen = 0;
    int32_t m_bExpanded = 0;
    int32_t m_nCell = -1;
    CTavString m_sName;
    CTavString m_sType;
    CTavString m_sId;
    CTavString m_sValue;
};

class CScriptDebugger {
public:
    static constexpr int32_t kBufferSize = 4096;
    static constexpr int32_t kMaxSourceLine = 4080;
    static constexpr int32_t kWatchGrowth = 32;
    // Bounds what one update may show, however the structures of the debug information nest.
    static constexpr int32_t kMaxWatchEntries = 4096;
    static constexpr uint32_t kIdleTimeoutMs = 5 * 60 * 1000;

    // The session works on the machine's running level, whose loop stopped at *a_pInstructPtr in
    // the given code; stepping moves that pointer.
    CScriptDebugger(CVirtualMachine* a_pVM, int32_t* a_pInstructPtr, const uint8_t* a_pCode, int32_t a_nCodeSize);
    ~CScriptDebugger();
    CScriptDebugger(const CScriptDebugger&) = delete;
    CScriptDebugger& operator=(const CScriptDebugger&) = delete;

    // ---- Session ----
    // Opens the link, reads the debug information and sends the first state; 1, or 0 when there
    // is no link or no usable debug information (the link is closed again).
    int32_t Start();
    // One poll of the link, handling every message that arrived; 1 to go on, 0 to end.
    int32_t ServeCommands();
    void Stop();
    // Runs the script to the next source line (over = 1: of this or an outer function) and sends
    // the new state; 0 ends the session (a run error, the script's end, or a compiler-made
    // function).
    int32_t Step(int32_t a_bOver);
    // The run error the last step ended with; 0 when none did.
    int32_t GetStepError() const { return m_nStepError; }
    // Sends source line, call stack and variables of frame a_nFrame (0 = innermost); 1 or 0.
    int32_t SendState(int32_t a_nFrame, int32_t a_bAfterStep);
    void SendSource(const CTavString& a_sFileName, int32_t a_nLine);
    void SendCallStack();
    void SendVariables(int32_t a_nFrame);

    // ---- Debug information (addresses here are instruction pointers) ----
    // Demands the script's debug information and checks its header; 1/0 (0 as well when it is
    // already loaded in this session).
    int32_t LoadDebugInfo(const CTavString& a_sScriptName);
    // Builds the tables from the loaded text; 1/0.
    int32_t ParseDebugInfo();
    // Builds the tables from a text directly (LoadDebugInfo and ParseDebugInfo in one, for callers
    // that hold the text); 1/0.
    int32_t ParseDebugText(const char* a_pText, int64_t a_nSize);
    // The line entry holding the pointer (exact: beginning exactly there); -1 for none.
    int32_t FindLine(int32_t a_nInstructPtr, int32_t a_bExact) const;
    // The first function whose range holds the pointer; -1 for none.
    int32_t FindFunction(int32_t a_nInstructPtr) const;
    // Bytes of the variables of function a_nFunction live at the pointer (4 more for "#globals").
    int32_t GetFrameSize(int32_t a_nFunction, int32_t a_nInstructPtr) const;
    // The live variable with the smallest stack location above a_nLocation; -1 for none.
    int32_t GetNextLiveVariable(int32_t a_nFunction, int32_t a_nInstructPtr, int32_t a_nLocation) const;
    // The variable that holds parameter a_nParameter (from 0) of the function; -1 for none.
    int32_t GetParameterVariable(int32_t a_nFunction, int32_t a_nParameter) const;
    // "void", "int", "float", "string", "object", "struct <name>", the engine structure's name;
    // empty for an empty or unknown code.
    CTavString GetTypeName(const CTavString& a_sType) const;
    // 4 for i, f, s, o, e and unknown codes, 0 for v, the fields' sum for a structure.
    int32_t GetTypeSize(const CTavString& a_sType) const;
    // The text of stack cell a_nCell shown as the type: "%d", "%f", "%08x", the quoted string, or
    // "{}" for structures and the rest. A cell outside the stack, or one whose type does not fit
    // the code, shows an empty text.
    CTavString GetValueText(const CTavString& a_sType, int32_t a_nCell) const;
    // Where frame a_nFrame (0 = innermost) stands: its instruction pointer, function (-1 for none)
    // and bottom cell. 0 when the frame does not exist.
    int32_t GetFrame(int32_t a_nFrame, int32_t& r_nInstructPtr, int32_t& r_nFunction, int32_t& r_nBottom) const;
    // Frames of the running level: return entries above the level's own start.
    int32_t GetFrameCount() const;
    // Same file and line number.
    int32_t IsSameSourceLine(int32_t a_nLineA, int32_t a_nLineB) const;

    // The tables, with instruction pointers in place of code addresses.
    CScriptDebugInfo m_cInfo;
    // Per structure its size in bytes (fields naming a later or unknown structure count 4, so no
    // definition can refer to itself).
    CTavArrayList<int32_t> m_lStructureSizes;

    CTavArrayList<CScriptDebuggerWatch> m_lWatches;
    int32_t m_nSelectedFrame;
    CTavString m_sShownFile;

private:
    // Message building in the send buffer; a message that cannot fit is not sent.
    void BeginMessage(const char* a_pHead);
    void AddInt(int32_t a_nValue);
    // Adds a text item, cut so that a_nReserve more bytes still fit after it.
    void AddString(const char* a_pText, int32_t a_nLength, int32_t a_nReserve);
    void AddString(const CTavString& a_sText, int32_t a_nReserve) { AddString(a_sText.CStr(), a_sText.GetLength(), a_nReserve); }
    void SendMessage();
    void SendSimple(const char* a_pMessage);

    void SendGreeting();
    CTavString FrameText(int32_t a_nFrame) const;
    // Handles one command; 0 when it ends the session.
    int32_t HandleCommand(const CScriptDebuggerCommand& a_command);
    void SendVariable(const CTavString& a_sId, const CTavString& a_sName, const CTavString& a_sValue,
                      const CTavString& a_sType, int32_t a_nCell, int32_t a_nDepth);
    int32_t FindWatch(const CTavString& a_sName, const CTavString& a_sType, int32_t a_nCell) const;
    int32_t TakeWatch();
    void ComputeStructureSizes();
    void ReleaseDebugInfo();
    // The structure number of a "t" code; -1 for another code or a number outside the table.
    int32_t StructureOf(const CTavString& a_sType) const;
    // The engine-structure kind of an "e" code; -1 otherwise.
    static int32_t EngineKindOf(const CTavString& a_sType);
    int32_t IsLive(const CScriptDebugVariable& a_var, int32_t a_nFunction, int32_t a_nInstructPtr) const;

    CVirtualMachine* m_pVM;
    int32_t* m_pInstructPtr;
    const uint8_t* m_pCode;
    int32_t m_nCodeSize;
    uint8_t* m_pReceiveBuffer;
    uint8_t* m_pSendBuffer;
    int32_t m_nReceived;
    int32_t m_nToSend;
    bool m_bMessageFailed;
    int32_t m_bLinkOpen;
    CResHelperNSS m_cSourceHolder;
    CResHelperNDB m_cDebugInfoHolder;
    // Loaded once in this session; held (demanded) until the tables are built.
    int32_t m_bDebugInfoLoaded;
    int32_t m_bDebugInfoHeld;
    // The greeting and a first source went out.
    int32_t m_bSourceShown;
    int32_t m_nSentThisUpdate;
    uint32_t m_nLastMessageTick;
    int32_t m_nStepError;
};
