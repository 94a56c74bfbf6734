// The debugger session: messages in both directions, the source, call-stack and variable views,
// the watch table and stepping. The byte layout of every message is drawn in scriptdebugger.h.
#include "scriptvm/scriptdebugger.h"

#include <climits>
#include <new>

#include "platform/os.h"
#include "scriptvm/ncsformat.h"
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/resref.h"

namespace {

// The eight captions of the greeting, in the order of the implementer's caption index.
const char* const kCaptionHeads[8] = {"G2T", "G3T", "G3O", "G3V", "G4E", "G4O", "G4I", "G4G"};

// Bytes of an 'i' item and of the head of an 's' item.
constexpr int32_t kIntItem = 5;
constexpr int32_t kStringHead = 5;

// A text taken from a debugger message stops at a zero byte, as every text of the machine does.
CTavString TextOf(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    // The scan is bounded by a_nLength as well, since message bytes need no terminator. Five bytes
    // holding "ab", a zero and "cd" give the two-character text "ab".
    uint32_t l_nLength = 0;
    while (l_nLength < a_nLength && a_pBytes[l_nLength] != 0) {
        ++l_nLength;
    }
    return CTavString(reinterpret_cast<const char*>(a_pBytes), static_cast<int>(l_nLength));
}

// The stack cell of a variable in a frame; -1 (no cell) when the sum leaves the int32 range.
int32_t CellOf(int32_t a_nBottom, int32_t a_nLocation)
{
    // Locations are byte offsets and cells are four bytes wide: bottom 10 with location 8 is cell
    // 12. Adding in 64 bits lets the range check below see a sum that would overflow in 32.
    const int64_t l_nCell = static_cast<int64_t>(a_nBottom) + a_nLocation / 4;
    return (l_nCell < 0 || l_nCell > INT32_MAX) ? -1 : static_cast<int32_t>(l_nCell);
}

}  // namespace

int32_t ParseDebuggerCommand(const uint8_t* a_pBytes, int32_t a_nSize, int32_t& r_nPosition,
                             CScriptDebuggerCommand& r_command)
{
    // r_nPosition moves only when a whole message was recognised. On every return of 0 both it and
    // r_command are left as they were, so the caller can tell that nothing was consumed.
    if (a_pBytes == nullptr || r_nPosition < 0 || r_nPosition >= a_nSize) {
        return 0;
    }
    const uint8_t* l_p = a_pBytes + r_nPosition;
    const int64_t l_nLeft = static_cast<int64_t>(a_nSize) - r_nPosition;
    auto l_is = [l_p, l_nLeft](const char* a_pText, int32_t a_nLength) {
        // The length test comes before any byte is compared, so a message cut short simply fails
        // to match instead of being read past its end.
        if (l_nLeft < a_nLength) {
            return false;
        }
        for (int32_t i = 0; i < a_nLength; ++i) {
            if (l_p[i] != static_cast<uint8_t>(a_pText[i])) {
                return false;
            }
        }
        return true;
    };
    struct Simple {
        const char* text;
        CScriptDebuggerCommand::Kind kind;
    };
    static const Simple kSimple[] = {
        {"D0Xe", CScriptDebuggerCommand::End},
        {"D41e", CScriptDebuggerCommand::Continue},
        {"D42e", CScriptDebuggerCommand::StepInto},
        {"D43e", CScriptDebuggerCommand::StepOver},
    };
    for (const Simple& l_simple : kSimple) {
        if (l_is(l_simple.text, 4)) {
            r_command = CScriptDebuggerCommand();
            r_command.m_eKind = l_simple.kind;
            r_nPosition += 4;
            return 1;
        }
    }
    // "D2F" 'i' frame 'e'
    if (l_is("D2Fi", 4)) {
        // The whole message is nine bytes: a head of three, an integer item of five and the
        // closing 'e'. The size is tested first because the second condition reads index 8.
        if (l_nLeft < 3 + kIntItem + 1 || l_p[3 + kIntItem] != 'e') {
            return 0;
        }
        r_command = CScriptDebuggerCommand();
        r_command.m_eKind = CScriptDebuggerCommand::SelectFrame;
        r_command.m_nFrame = ncs::ReadInt32(l_p + 4);
        r_nPosition += 3 + kIntItem + 1;
        return 1;
    }
    // "D3F" 's' length bytes 'e': the length is checked against the bytes that arrived.
    if (l_is("D3Fs", 4)) {
        if (l_nLeft < 3 + kStringHead) {
            return 0;
        }
        // Read as unsigned, a negative length turns into a huge one, and the 64-bit total below
        // then exceeds l_nLeft instead of wrapping. A length of 3 gives 3 + 5 + 3 + 1 = 12 bytes,
        // with the 'e' expected at index 11.
        const uint32_t l_nLength = static_cast<uint32_t>(ncs::ReadInt32(l_p + 4));
        const int64_t l_nTotal = 3 + kStringHead + static_cast<int64_t>(l_nLength) + 1;
        if (l_nTotal > l_nLeft || l_p[l_nTotal - 1] != 'e') {
            return 0;
        }
        r_command = CScriptDebuggerCommand();
        r_command.m_eKind = CScriptDebuggerCommand::Toggle;
        r_command.m_sId = TextOf(l_p + 3 + kStringHead, l_nLength);
        r_nPosition += static_cast<int32_t>(l_nTotal);
        return 1;
    }
    return 0;
}

// The instruction pointer is kept by address, so each read sees the position its owner holds at
// that moment. That variable, the code and the machine must all outlive the session; nothing here
// copies or frees them.
CScriptDebugger::CScriptDebugger(CVirtualMachine* a_pVM, int32_t* a_pInstructPtr, const uint8_t* a_pCode,
                                 int32_t a_nCodeSize)
    : m_nSelectedFrame(0), m_pVM(a_pVM), m_pInstructPtr(a_pInstructPtr), m_pCode(a_pCode), m_nCodeSize(a_nCodeSize),
      m_pReceiveBuffer(nullptr), m_pSendBuffer(nullptr), m_nReceived(0), m_nToSend(0), m_bMessageFailed(false),
      m_bLinkOpen(0), m_bDebugInfoLoaded(0), m_bDebugInfoHeld(0), m_bSourceShown(0), m_nSentThisUpdate(0), m_nLastMessageTick(0), m_nStepError(0)
{
    // Allocated at once so that the views can be built (and tested) without a link; Start refuses
    // a session whose buffers are missing.
    m_pReceiveBuffer = new (std::nothrow) uint8_t[kBufferSize];
    m_pSendBuffer = new (std::nothrow) uint8_t[kBufferSize];
}

CScriptDebugger::~CScriptDebugger()
{
    Stop();
}

// ---- Session ------------------------------------------------------------------------------------

int32_t CScriptDebugger::Start()
{
    CScriptCommandInterface* l_pImplementer = m_pVM->GetCommandImplementer();
    // The recursion level indexes m_aLevels further down, so it has to be proved in range before
    // the script name is read.
    if (l_pImplementer == nullptr || m_pVM->m_nRecursionLevel < 0 || m_pVM->m_nRecursionLevel >= CVirtualMachine::kMaxLevels) {
        return 0;
    }
    // The order of the conditions matters: with a buffer missing, the link is never opened.
    // m_bLinkOpen is set only after a successful open, so the Stop in this branch does not close a
    // link that was refused.
    if (m_pReceiveBuffer == nullptr || m_pSendBuffer == nullptr || !l_pImplementer->OpenDebuggerLink()) {
        Stop();
        return 0;
    }
    m_bLinkOpen = 1;
    const CTavString l_sScript = m_pVM->m_aLevels[m_pVM->m_nRecursionLevel].m_sScriptName;
    if (!LoadDebugInfo(l_sScript) || !ParseDebugInfo()) {
        Stop();
        return 0;
    }
    ReleaseDebugInfo();
    // The idle timeout in ServeCommands is measured from this tick. Left at the constructor's 0,
    // the first call without a message could end the session at once.
    m_nLastMessageTick = qdv::os::GetClock().TickCount();
    SendState(0, 0);
    return 1;
}

void CScriptDebugger::Stop()
{
    // Stop can run repeatedly, as when Start fails and the destructor follows: the buffer pointers
    // become null and the flag is cleared before the link is closed. Afterwards Start refuses the
    // session, because the buffers are allocated only in the constructor.
    ReleaseDebugInfo();
    delete[] m_pReceiveBuffer;
    delete[] m_pSendBuffer;
    m_pReceiveBuffer = nullptr;
    m_pSendBuffer = nullptr;
    if (m_bLinkOpen) {
        m_bLinkOpen = 0;
        CScriptCommandInterface* l_pImplementer = m_pVM->GetCommandImplementer();
        if (l_pImplementer != nullptr) {
            l_pImplementer->CloseDebuggerLink();
        }
    }
}

int32_t CScriptDebugger::ServeCommands()
{
    CScriptCommandInterface* l_pImplementer = m_pVM->GetCommandImplementer();
    // A result of 0 tells the caller to stop serving commands; 1 means the debugger is still in
    // control and the function should be called again.
    if (l_pImplementer == nullptr || m_pReceiveBuffer == nullptr) {
        return 0;
    }
    // l_nSize goes in as the room in the buffer and comes back as the number of bytes that
    // arrived. It is clamped again below, so parsing stays within the buffer whatever the
    // implementer reports.
    int32_t l_nSize = kBufferSize;
    const int32_t l_bArrived = l_pImplementer->ReceiveFromDebugger(m_pReceiveBuffer, l_nSize);
    const uint32_t l_nNow = qdv::os::GetClock().TickCount();
    if (l_bArrived && l_nSize > 0) {
        m_nLastMessageTick = l_nNow;
        m_nReceived = l_nSize > kBufferSize ? kBufferSize : l_nSize;
        int32_t l_nPosition = 0;
        // One arrival may hold several messages. Each successful parse advances the position by at
        // least four bytes, so the loop ends.
        while (l_nPosition < m_nReceived) {
            CScriptDebuggerCommand l_command;
            if (!ParseDebuggerCommand(m_pReceiveBuffer, m_nReceived, l_nPosition, l_command)) {
                break;  // an unknown or cut message: the rest of this buffer cannot be trusted
            }
            if (!HandleCommand(l_command)) {
                // Messages behind the one that ended the session are dropped with the buffer, and
                // DebuggerIdle is not called.
                return 0;
            }
        }
    } else if (l_nNow - m_nLastMessageTick >= kIdleTimeoutMs) {
        // A debugger that says nothing for this long is taken as gone; the game must go on.
        return 0;
    }
    l_pImplementer->DebuggerIdle();
    return 1;
}

int32_t CScriptDebugger::HandleCommand(const CScriptDebuggerCommand& a_command)
{
    // The result is passed on through ServeCommands: 1 keeps waiting for commands, 0 ends the
    // serving. End and Continue are treated alike here.
    switch (a_command.m_eKind) {
    case CScriptDebuggerCommand::End:
    case CScriptDebuggerCommand::Continue:
        return 0;
    case CScriptDebuggerCommand::SelectFrame:
        // Frames are counted from 1 in messages and from 0 inside, matching the index
        // SendCallStack sends: a request for 2 selects frame 1. Zero and negative numbers are
        // ignored without ending the session.
        if (a_command.m_nFrame >= 1) {
            SendState(a_command.m_nFrame - 1, 0);
        }
        return 1;
    case CScriptDebuggerCommand::Toggle: {
        // Only the flag is flipped here. The SendVariables call after the loop reads it and sends
        // or omits the children, and it keeps the watch entries, since clearing them would lose
        // the new state.
        for (int32_t i = 0; i < m_lWatches.num; ++i) {
            CScriptDebuggerWatch& l_watch = m_lWatches.element[i];
            if (!l_watch.m_bFree && l_watch.m_sId == a_command.m_sId) {
                l_watch.m_bExpanded = l_watch.m_bExpanded ? 0 : 1;
                break;
            }
        }
        SendVariables(m_nSelectedFrame);
        // The id is echoed after the new variable list, so it refers to a row the debugger has
        // already received. An empty id still refreshes the list but gets no echo.
        if (!a_command.m_sId.IsEmpty()) {
            BeginMessage("G3S");
            AddString(a_command.m_sId, 1);
            SendMessage();
        }
        return 1;
    }
    case CScriptDebuggerCommand::StepInto:
        return Step(0);
    case CScriptDebuggerCommand::StepOver:
        return Step(1);
    }
    return 0;
}

int32_t CScriptDebugger::Step(int32_t a_bOver)
{
    CScriptDebuggerStep l_step;
    l_step.m_bStepInto = a_bOver ? 0 : 1;
    l_step.m_bStepOver = a_bOver ? 1 : 0;
    l_step.m_pDebugger = this;
    // FindLine gives an index into m_lLines, not a source line number. Line and depth are taken
    // before ExecuteCode runs, so l_step describes where the step began.
    l_step.m_nStartLine = FindLine(*m_pInstructPtr, 0);
    l_step.m_nStartDepth = m_pVM->m_nReturnDepth;
    const int32_t l_nResult = m_pVM->ExecuteCode(*m_pInstructPtr, m_pCode, m_nCodeSize, &l_step);
    if (l_nResult < 0) {
        // The error code is stored before returning 0, because the result alone looks the same as
        // a plain End or Continue.
        m_nStepError = l_nResult;
        return 0;
    }
    // SendState returns 0 when the step has left nothing to show, and that 0 ends the serving just
    // as Continue does.
    return SendState(0, 1);
}

int32_t CScriptDebugger::SendState(int32_t a_nFrame, int32_t a_bAfterStep)
{
    int32_t l_nPointer = 0;
    int32_t l_nFunction = -1;
    int32_t l_nBottom = 0;
    if (!GetFrame(a_nFrame, l_nPointer, l_nFunction, l_nBottom)) {
        return 0;
    }
    // After a step the script may have finished or landed outside the functions worth showing,
    // such as one whose name starts with '#'. The check precedes all sending, so the debugger's
    // views stay untouched then. The index is tested for being negative before it is used.
    if (a_bAfterStep) {
        const int32_t l_nCurrent = FindFunction(*m_pInstructPtr);
        if (*m_pInstructPtr == -1 || l_nCurrent < 0 || m_cInfo.m_lFunctions.element[l_nCurrent].m_sName[0] == '#') {
            return 0;
        }
    }
    const int32_t l_nLine = FindLine(l_nPointer, 0);
    int32_t l_nFile = 0;
    int32_t l_nLineNumber = 0;
    if (l_nLine >= 0) {
        l_nFile = m_cInfo.m_lLines.element[l_nLine].m_nFile;
        l_nLineNumber = m_cInfo.m_lLines.element[l_nLine].m_nLine;
    }
    // An index outside the file table falls back to file 0, and an empty table gives an empty
    // name. With no line record found, the line number stays 0.
    if (l_nFile < 0 || l_nFile >= m_cInfo.m_lFiles.num) {
        l_nFile = 0;
    }
    const CTavString l_sFile = m_cInfo.m_lFiles.num > 0 ? m_cInfo.m_lFiles.element[l_nFile].m_sName : CTavString();
    SendSource(l_sFile, l_nLineNumber);
    SendCallStack();
    // A step keeps the watch entries, so SendVariable can compare old and new values and mark
    // changes. At the session's start or on a change of frame they are all freed, which also
    // closes every expanded row.
    if (!a_bAfterStep) {
        for (int32_t i = 0; i < m_lWatches.num; ++i) {
            m_lWatches.element[i].m_bFree = 1;
        }
    }
    SendVariables(a_nFrame);
    // Remembered for Toggle, which redraws the variables of this frame. An early return above
    // leaves the former selection in force.
    m_nSelectedFrame = a_nFrame;
    return 1;
}

// ---- Views --------------------------------------------------------------------------------------

void CScriptDebugger::SendGreeting()
{
    CScriptCommandInterface* l_pImplementer = m_pVM->GetCommandImplementer();
    if (l_pImplementer == nullptr) {
        return;
    }
    // Kinds without a name are skipped, and the message carries only the name, so its place in the
    // sequence is not the kind number. The captions below are sent even when empty, each under its
    // own head.
    for (int32_t l_nKind = 0; l_nKind < CVirtualMachineStack::kEngineStructureKinds; ++l_nKind) {
        CTavString l_sName;
        l_pImplementer->GetEngineStructureName(l_sName, l_nKind);
        if (!l_sName.IsEmpty()) {
            BeginMessage("G1K");
            AddString(l_sName, 1);
            SendMessage();
        }
    }
    for (int32_t i = 0; i < 8; ++i) {
        CTavString l_sCaption;
        l_pImplementer->GetDebuggerCaption(l_sCaption, i);
        BeginMessage(kCaptionHeads[i]);
        AddString(l_sCaption, 1);
        SendMessage();
    }
}

void CScriptDebugger::SendSource(const CTavString& a_sFileName, int32_t a_nLine)
{
    if (!m_bSourceShown) {
        SendGreeting();
    }
    // The text is sent again only when the file changes; a step within the same file costs just
    // the closing line message. m_bSourceShown also limits the greeting to once per session.
    if (!m_bSourceShown || !(m_sShownFile == a_sFileName)) {
        SendSimple("G1Ce");
        SendSimple("G1Ne");
        m_cSourceHolder.SetResRef(CResRef(a_sFileName));
        CResNSS* l_pSource = m_cSourceHolder.m_pRes;
        // Each successful Demand is paired with the Release below, after the last use of l_pText.
        // If the source cannot be loaded, the file still counts as shown, so the load is not tried
        // again at each step.
        if (l_pSource != nullptr && l_pSource->Demand() != nullptr) {
            const char* l_pText = l_pSource->GetNSSDataPtr();
            const int64_t l_nSize = l_pText != nullptr ? l_pSource->GetNSSSize() : 0;
            int64_t l_nPosition = 0;
            int32_t l_nNumber = 1;
            while (l_nPosition < l_nSize) {
                int64_t l_nEnd = l_nPosition;
                while (l_nEnd < l_nSize && l_pText[l_nEnd] != '\n' && l_pText[l_nEnd] != '\r') {
                    ++l_nEnd;
                }
                // Cutting at kMaxSourceLine shortens only what is sent. l_nPosition still moves on
                // from the true line end, so a long line keeps one number and the numbers after it
                // stay right.
                const int64_t l_nLength = l_nEnd - l_nPosition;
                BeginMessage("G1L");
                AddInt(l_nNumber++);
                AddString(l_pText + l_nPosition, static_cast<int32_t>(l_nLength > kMaxSourceLine ? kMaxSourceLine : l_nLength), 1);
                SendMessage();
                // One line end: a line feed or carriage return, or a pair of both in either order.
                if (l_nEnd < l_nSize) {
                    const char l_cFirst = l_pText[l_nEnd++];
                    if (l_nEnd < l_nSize && (l_pText[l_nEnd] == '\n' || l_pText[l_nEnd] == '\r') &&
                        l_pText[l_nEnd] != l_cFirst) {
                        ++l_nEnd;
                    }
                }
                l_nPosition = l_nEnd;
            }
            l_pSource->Release();
        }
        m_cSourceHolder.SetResRef(CResRef(""));
        m_sShownFile = a_sFileName;
        m_bSourceShown = 1;
        SendSimple("G1Ue");
    }
    BeginMessage("G1D");
    AddInt(a_nLine);
    SendMessage();
}

CTavString CScriptDebugger::FrameText(int32_t a_nFrame) const
{
    int32_t l_nPointer = 0;
    int32_t l_nFunction = -1;
    int32_t l_nBottom = 0;
    // The result is empty when the frame has no known function. A function whose name starts with
    // '#' gives its bare name, without parameters or line.
    if (!GetFrame(a_nFrame, l_nPointer, l_nFunction, l_nBottom) || l_nFunction < 0) {
        return CTavString();
    }
    const CScriptDebugFunction& l_func = m_cInfo.m_lFunctions.element[l_nFunction];
    if (l_func.m_sName[0] == '#') {
        return l_func.m_sName;
    }
    CTavString l_sParameters;
    for (int32_t i = 0; i < l_func.m_lParameterTypes.num; ++i) {
        const CTavString& l_sType = l_func.m_lParameterTypes.element[i];
        const int32_t l_nVariable = GetParameterVariable(l_nFunction, i);
        CTavString l_sName;
        CTavString l_sValue;
        // A parameter with no variable record still appears with its type, but its name and value
        // stay empty, so the parameter list keeps its full length.
        if (l_nVariable >= 0) {
            const CScriptDebugVariable& l_var = m_cInfo.m_lVariables.element[l_nVariable];
            l_sName = l_var.m_sName;
            l_sValue = GetValueText(l_sType, CellOf(l_nBottom, l_var.m_nLocation));
        }
        CTavString l_sOne;
        l_sOne.Format("%s%s %s = %s", i > 0 ? ", " : "", GetTypeName(l_sType).CStr(), l_sName.CStr(), l_sValue.CStr());
        l_sParameters = l_sParameters + l_sOne;
    }
    const int32_t l_nLine = FindLine(l_nPointer, 0);
    CTavString l_sText;
    l_sText.Format("%s %s(%s) at line %d", GetTypeName(l_func.m_sReturnType).CStr(), l_func.m_sName.CStr(),
                   l_sParameters.CStr(), l_nLine >= 0 ? m_cInfo.m_lLines.element[l_nLine].m_nLine : 0);
    return l_sText;
}

void CScriptDebugger::SendCallStack()
{
    SendSimple("G2Ce");
    const int32_t l_nFrames = GetFrameCount();
    // The index sent is one above the frame number: with a count of 4, frames 0, 1 and 2 go out as
    // 1, 2 and 3. The list stops at the first frame that cannot be resolved.
    for (int32_t l_nIndex = 1; l_nIndex < l_nFrames; ++l_nIndex) {
        int32_t l_nPointer = 0;
        int32_t l_nFunction = -1;
        int32_t l_nBottom = 0;
        if (!GetFrame(l_nIndex - 1, l_nPointer, l_nFunction, l_nBottom) || l_nPointer == -1 || l_nFunction < 0) {
            break;
        }
        BeginMessage("G2L");
        AddInt(l_nIndex);
        AddString(FrameText(l_nIndex - 1), 1);
        SendMessage();
    }
}

void CScriptDebugger::SendVariables(int32_t a_nFrame)
{
    // The watch table is refreshed by marking: every entry starts as not seen, SendVariable marks
    // those it sends, and the last loop resets the rest.
    for (int32_t i = 0; i < m_lWatches.num; ++i) {
        m_lWatches.element[i].m_bSeen = 0;
    }
    m_nSentThisUpdate = 0;
    SendSimple("G3Ce");

    CScriptCommandInterface* l_pImplementer = m_pVM->GetCommandImplementer();
    CTavString l_sSelf;
    // Exactly eight hex digits are written because SendVariable reads the object id back from this
    // text. This row has cell -1, so the text is its only source.
    l_sSelf.Format("%08x", (l_pImplementer != nullptr && l_pImplementer->m_bValidObjectRunScript == 1)
                               ? l_pImplementer->m_oidObjectRunScript
                               : CVirtualMachineStack::kInvalidObject);
    SendVariable("1", "OBJECT_SELF", l_sSelf, "o", -1, 0);

    int32_t l_nPointer = 0;
    int32_t l_nFunction = -1;
    int32_t l_nBottom = 0;
    if (GetFrame(a_nFrame, l_nPointer, l_nFunction, l_nBottom) && l_nFunction >= 0) {
        int32_t l_nId = 2;
        const CScriptDebugFunction& l_func = m_cInfo.m_lFunctions.element[l_nFunction];
        // The locals start above the return value and the parameters.
        int32_t l_nLocation = -1;
        // A return type of "v" takes no variable record; any other takes one.
        const int32_t l_nReturn = l_func.m_sReturnType == "v" ? 0 : 1;
        int32_t l_nSeen = 0;
        // This relies on the records of the return value and parameters coming before those of
        // other variables with the same start. With one return value and two parameters at
        // locations 0, 4 and 8, the scan stops after three records and the locals are searched
        // above 8.
        for (int32_t i = 0; i < m_cInfo.m_lVariables.num && l_nSeen < l_nReturn + l_func.m_lParameterTypes.num; ++i) {
            const CScriptDebugVariable& l_var = m_cInfo.m_lVariables.element[i];
            if (l_var.m_nStart == l_func.m_nStart) {
                ++l_nSeen;
                l_nLocation = l_var.m_nLocation > l_nLocation ? l_var.m_nLocation : l_nLocation;
            }
        }
        for (int32_t i = 0; i < l_func.m_lParameterTypes.num; ++i) {
            const int32_t l_nVariable = GetParameterVariable(l_nFunction, i);
            // A skipped parameter uses up no id, so the numbers sent stay consecutive from 2.
            if (l_nVariable < 0) {
                continue;
            }
            const CScriptDebugVariable& l_var = m_cInfo.m_lVariables.element[l_nVariable];
            const CTavString& l_sType = l_func.m_lParameterTypes.element[i];
            const int32_t l_nCell = CellOf(l_nBottom, l_var.m_nLocation);
            SendVariable(CTavString(l_nId++), l_var.m_sName, GetValueText(l_sType, l_nCell), l_sType, l_nCell, 0);
        }
        for (int32_t l_nVariable = GetNextLiveVariable(l_nFunction, l_nPointer, l_nLocation); l_nVariable >= 0;
             l_nVariable = GetNextLiveVariable(l_nFunction, l_nPointer, l_nLocation)) {
            const CScriptDebugVariable& l_var = m_cInfo.m_lVariables.element[l_nVariable];
            // The location is the search's only progress. Without this update the loop header
            // would ask for the same variable again with the same arguments.
            l_nLocation = l_var.m_nLocation;
            const int32_t l_nCell = CellOf(l_nBottom, l_var.m_nLocation);
            SendVariable(CTavString(l_nId++), l_var.m_sName, GetValueText(l_var.m_sType, l_nCell), l_var.m_sType,
                         l_nCell, 0);
        }
    }

    // An entry not sent this time belongs to a variable that is no longer visible. Resetting it
    // keeps its old value and expanded state from passing to a later variable with the same name,
    // type and cell.
    for (int32_t i = 0; i < m_lWatches.num; ++i) {
        CScriptDebuggerWatch& l_watch = m_lWatches.element[i];
        if (!l_watch.m_bFree && !l_watch.m_bSeen) {
            l_watch = CScriptDebuggerWatch();
        }
    }
}

int32_t CScriptDebugger::FindWatch(const CTavString& a_sName, const CTavString& a_sType, int32_t a_nCell) const
{
    for (int32_t i = 0; i < m_lWatches.num; ++i) {
        const CScriptDebuggerWatch& l_watch = m_lWatches.element[i];
        // The id is not part of the match, because ids are handed out anew in each update and
        // shift as locals come and go. Name, type and cell together identify the variable.
        if (!l_watch.m_bFree && l_watch.m_nCell == a_nCell && l_watch.m_sName == a_sName && l_watch.m_sType == a_sType) {
            return i;
        }
    }
    return -1;
}

int32_t CScriptDebugger::TakeWatch()
{
    // The entry is returned still marked free. The caller must clear m_bFree before asking again,
    // or it would get the same index twice.
    for (int32_t i = 0; i < m_lWatches.num; ++i) {
        if (m_lWatches.element[i].m_bFree) {
            return i;
        }
    }
    if (m_lWatches.num >= kMaxWatchEntries) {
        return -1;
    }
    const int32_t l_nFirst = m_lWatches.num;
    m_lWatches.SetSize(l_nFirst + kWatchGrowth);
    // The size is read back rather than assumed, so a table that failed to grow gives -1. Growing
    // may also move the entries, so references taken before this call must not be used after it.
    return m_lWatches.num > l_nFirst ? l_nFirst : -1;
}

void CScriptDebugger::SendVariable(const CTavString& a_sId, const CTavString& a_sName, const CTavString& a_sValue,
                                   const CTavString& a_sType, int32_t a_nCell, int32_t a_nDepth)
{
    // The budget covers nested rows too, since they come through this same function, so one update
    // sends a bounded number of messages however many structures are open.
    if (m_nSentThisUpdate >= kMaxWatchEntries) {
        return;
    }
    ++m_nSentThisUpdate;
    int32_t l_nWatch = FindWatch(a_sName, a_sType, a_nCell);
    const char l_cCode = a_sType[0];
    // 0 means the row cannot be opened, 1 that it is closed and 2 that it is open. A variable seen
    // for the first time is closed and not marked as changed.
    int32_t l_nExpandable = 0;
    if (l_cCode == 'e' || l_cCode == 'o' || l_cCode == 't') {
        l_nExpandable = (l_nWatch >= 0 && m_lWatches.element[l_nWatch].m_bExpanded) ? 2 : 1;
    }
    const int32_t l_bChanged = (l_nWatch >= 0 && !(m_lWatches.element[l_nWatch].m_sValue == a_sValue)) ? 1 : 0;

    BeginMessage("G3L");
    // Each reserve is the room the rest of the message needs at least: after the id 1 + 5 + 5 + 5
    // + 5 = 21 bytes, after the name 11, after the value 1. An overlong text is therefore cut
    // itself and leaves space for the items behind it.
    AddString(a_sId, 1 + kIntItem + kStringHead + kIntItem + kStringHead);
    AddInt(l_nExpandable);
    AddString(a_sName, 1 + kIntItem + kStringHead);
    AddInt(l_bChanged);
    AddString(a_sValue, 1);
    SendMessage();

    if (l_nWatch < 0) {
        l_nWatch = TakeWatch();
        // The row has already been sent, so a full table costs only the memory of its value and
        // its children, not the row.
        if (l_nWatch < 0) {
            return;
        }
        CScriptDebuggerWatch& l_new = m_lWatches.element[l_nWatch];
        l_new = CScriptDebuggerWatch();
        l_new.m_bFree = 0;
        l_new.m_sName = a_sName;
        l_new.m_sType = a_sType;
        l_new.m_nCell = a_nCell;
    }
    CScriptDebuggerWatch& l_watch = m_lWatches.element[l_nWatch];
    // The id is renewed in each update because Toggle finds the entry by the id the debugger last
    // received.
    l_watch.m_sId = a_sId;
    l_watch.m_sValue = a_sValue;
    l_watch.m_bSeen = 1;
    // Copied out because the recursive calls below may grow the table in TakeWatch and leave
    // l_watch dangling.
    const int32_t l_bExpanded = l_watch.m_bExpanded;

    const CVirtualMachineStack& l_stack = m_pVM->m_cRunTimeStack;
    const bool l_bCellValid = a_nCell >= 0 && a_nCell < l_stack.m_nStackPointer;
    CScriptCommandInterface* l_pImplementer = m_pVM->GetCommandImplementer();
    if (l_bExpanded && l_pImplementer != nullptr && (l_cCode == 'o' || l_cCode == 'e')) {
        CTavString l_asNames[CScriptCommandInterface::kDebuggerViewEntries];
        CTavString l_asValues[CScriptCommandInterface::kDebuggerViewEntries];
        int32_t l_nCount = 0;
        if (l_cCode == 'o') {
            uint32_t l_oidObject = CVirtualMachineStack::kInvalidObject;
            bool l_bHave = false;
            if (a_nCell == -1) {
                // OBJECT_SELF has no cell: its id is the 8 hex digits of its value.
                const char* l_pText = a_sValue.CStr();
                uint32_t l_nValue = 0;
                int l_nDigits = 0;
                // The loop stops at the first character that is not a hex digit, including the
                // terminating zero, so a short text is not read past its end. "0000002a" gives 42;
                // "002a" stops after four digits and is not taken as an id.
                for (; l_nDigits < 8; ++l_nDigits) {
                    const char l_c = l_pText[l_nDigits];
                    const int l_nDigit = (l_c >= '0' && l_c <= '9') ? l_c - '0'
                                         : (l_c >= 'a' && l_c <= 'f') ? l_c - 'a' + 10
                                         : (l_c >= 'A' && l_c <= 'F') ? l_c - 'A' + 10
                                                                      : -1;
                    if (l_nDigit < 0) {
                        break;
                    }
                    l_nValue = (l_nValue << 4) | static_cast<uint32_t>(l_nDigit);
                }
                l_oidObject = l_nValue;
                l_bHave = l_nDigits == 8;
            } else if (l_bCellValid && l_stack.GetType(a_nCell) == CVirtualMachineStack::kTypeObject) {
                l_oidObject = l_stack.GetWord(a_nCell);
                l_bHave = true;
            }
            if (l_bHave) {
                l_pImplementer->DebugViewObject(l_oidObject, l_nCount, l_asNames, l_asValues);
            }
        } else {
            // The type recorded in the cell must agree with the declared one before the structure
            // is handed to the implementer, and the cell must lie below the stack pointer.
            const int32_t l_nKind = EngineKindOf(a_sType);
            if (l_nKind >= 0 && l_bCellValid &&
                l_stack.GetType(a_nCell) == CVirtualMachineStack::kTypeEngineStructure + l_nKind) {
                l_pImplementer->DebugViewEngineStructure(l_nKind, l_stack.GetEngineStructure(a_nCell), l_nCount,
                                                       l_asNames, l_asValues);
            }
        }
        // The implementer reports the count, so it is limited to the array size before the entries
        // are read. A negative count sends nothing.
        if (l_nCount > CScriptCommandInterface::kDebuggerViewEntries) {
            l_nCount = CScriptCommandInterface::kDebuggerViewEntries;
        }
        for (int32_t i = 0; i < l_nCount; ++i) {
            CTavString l_sId;
            l_sId.Format("%s.%d", a_sId.CStr(), i + 1);
            // Children go out as type "s" with no cell, which makes them rows that cannot be
            // opened. Their ids count from 1, as in "1.1", while structure fields below count from
            // 0, as in "3.0".
            SendVariable(l_sId, l_asNames[i], l_asValues[i], "s", -1, a_nDepth + 1);
        }
    }

    // A structure always shows its fields; nested structures only name earlier ones, which bounds
    // the depth.
    const int32_t l_nStruct = StructureOf(a_sType);
    if (l_nStruct >= 0 && a_nDepth < m_cInfo.m_lStructures.num) {
        const CScriptDebugStructure& l_struct = m_cInfo.m_lStructures.element[l_nStruct];
        int64_t l_nCell = a_nCell;
        for (int32_t i = 0; i < l_struct.m_lFields.num; ++i) {
            const CScriptDebugField& l_field = l_struct.m_lFields.element[i];
            const int32_t l_nNested = StructureOf(l_field.m_sType);
            // Only a structure with a lower index is opened. In structure 2, a field of structure
            // 1 is expanded, while one of structure 2 or 3 is shown with type "?". Plain types
            // have a negative index and pass unchanged.
            const bool l_bRecursive = l_nNested >= l_nStruct;
            const CTavString l_sFieldType = l_bRecursive ? CTavString("?") : l_field.m_sType;
            const int32_t l_nFieldCell = l_nCell < INT32_MIN || l_nCell > INT32_MAX ? -1 : static_cast<int32_t>(l_nCell);
            CTavString l_sId;
            l_sId.Format("%s.%d", a_sId.CStr(), i);
            SendVariable(l_sId, l_field.m_sName, GetValueText(l_sFieldType, l_nFieldCell), l_sFieldType, l_nFieldCell,
                         a_nDepth + 1);
            // Sizes are in bytes and cells hold four. Starting at cell 5, fields of 4 and 12 bytes
            // lie at cells 5 and 6, and the next field at 9.
            l_nCell += GetTypeSize(l_sFieldType) / 4;
        }
    }
}

// ---- Messages -----------------------------------------------------------------------------------

void CScriptDebugger::BeginMessage(const char* a_pHead)
{
    // Starting a message discards whatever was left unfinished and clears an earlier failure. Once
    // set, the failure flag lasts until the next start, so callers add items without checking each
    // one.
    m_nToSend = 0;
    m_bMessageFailed = m_pSendBuffer == nullptr;
    for (const char* l_p = a_pHead; *l_p != '\0' && !m_bMessageFailed; ++l_p) {
        if (m_nToSend >= kBufferSize) {
            m_bMessageFailed = true;
        } else {
            m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(*l_p);
        }
    }
}

void CScriptDebugger::AddInt(int32_t a_nValue)
{
    if (m_bMessageFailed || m_nToSend + kIntItem > kBufferSize) {
        m_bMessageFailed = true;
        return;
    }
    // The value goes out with its highest byte first: 258 becomes 0, 0, 1, 2. The unsigned form
    // gives negative numbers their two's complement bytes, so -1 is sent as four bytes of 255.
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    m_pSendBuffer[m_nToSend++] = 'i';
    m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(l_nValue >> 24);
    m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(l_nValue >> 16);
    m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(l_nValue >> 8);
    m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(l_nValue);
}

void CScriptDebugger::AddString(const char* a_pText, int32_t a_nLength, int32_t a_nReserve)
{
    if (m_bMessageFailed) {
        return;
    }
    // With 20 bytes left and a reserve of 1, 20 - 5 - 1 = 14 bytes of text fit and the rest is
    // cut. A room of exactly 0 still sends an empty item; only a negative one fails the message.
    const int32_t l_nRoom = kBufferSize - m_nToSend - kStringHead - a_nReserve;
    if (l_nRoom < 0) {
        m_bMessageFailed = true;
        return;
    }
    const int32_t l_nLength = a_nLength < 0 ? 0 : (a_nLength > l_nRoom ? l_nRoom : a_nLength);
    const uint32_t l_nWire = static_cast<uint32_t>(l_nLength);
    m_pSendBuffer[m_nToSend++] = 's';
    m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(l_nWire >> 24);
    m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(l_nWire >> 16);
    m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(l_nWire >> 8);
    m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(l_nWire);
    for (int32_t i = 0; i < l_nLength; ++i) {
        m_pSendBuffer[m_nToSend++] = static_cast<uint8_t>(a_pText[i]);
    }
}

void CScriptDebugger::SendMessage()
{
    // One byte must remain for the closing 'e'. A message that failed or fills the buffer is
    // dropped whole, so the debugger does not receive half of one.
    if (m_bMessageFailed || m_nToSend >= kBufferSize) {
        m_nToSend = 0;
        return;
    }
    m_pSendBuffer[m_nToSend++] = 'e';
    CScriptCommandInterface* l_pImplementer = m_pVM->GetCommandImplementer();
    // Without an open link the message is still built and then discarded, which lets the views run
    // without a debugger.
    if (l_pImplementer != nullptr && m_bLinkOpen) {
        l_pImplementer->SendToDebugger(m_pSendBuffer, m_nToSend);
    }
    m_nToSend = 0;
}

void CScriptDebugger::SendSimple(const char* a_pMessage)
{
    // The four-byte messages already end with 'e'.
    BeginMessage(a_pMessage);
    if (m_bMessageFailed || m_nToSend < 1) {
        return;
    }
    // The 'e' is taken off because SendMessage adds its own: "G1Ce" shrinks to three bytes and
    // goes out as four.
    --m_nToSend;
    SendMessage();
}
