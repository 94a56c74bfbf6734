// Running scripts by name on behalf of an object, and the stack operations of the script commands.
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"

// Runs a named script on its own recursion level and gives script commands typed access to the
// runtime stack. A run loads the code onto a new level, records which object it runs for, executes
// it through RunScriptFrame and leaves the level again, so a command can start another script in
// the middle of a run. Nested runs share one stack, so the height at entry is the measure by which
// a run is judged and, after a failure, repaired. The pops check the type of the top cell before
// they touch it, and pops and pushes alike answer 0 on failure.
int32_t CVirtualMachine::RunScript(const CTavString& a_sName, uint32_t a_oidObject, int32_t a_bValidObject)
{
    if (a_sName.IsEmpty()) {
        return 0;
    }
    // Level -1 means that no script is running. A nested run skips this block and leaves the outer
    // script's cells, instruction count and return depth as they stand.
    if (m_nRecursionLevel == -1) {
        // The cells go; the arrays stay for the next run, so a run does not grow them again.
        m_cRunTimeStack.Empty();
        m_cRunTimeStack.m_pVMachine = this;
        m_cRunTimeStack.Reserve(CVirtualMachineStack::kGrowth);
        m_nInstructionsExecuted = 0;
        m_nReturnDepth = 0;
    }
    if (LoadScript(a_sName) != 0) {
        return 0;
    }
    // A nested run measures itself; the outer run's record and start continue afterwards.
    CVirtualMachineProfileRecord* const l_pOuterProfile = m_pCurrentProfile;
    const uint32_t l_nOuterStartTick = m_nProfileStartTick;
    if (m_bEnableProfiling) {
        StartProfile(a_sName);
    }
    if (m_bEnableLogging) {
        LogRun(a_sName, a_oidObject);
    }
    // LoadScript has opened a new level by now, so these entries belong to this run and those of
    // the outer script stay intact below them.
    m_abValidObjectRunScript[m_nRecursionLevel] = a_bValidObject;
    m_aoidObjectRunScript[m_nRecursionLevel] = a_oidObject;
    if (m_pCmdImplementer != nullptr) {
        m_pCmdImplementer->NoteScriptRun(a_sName);
        ApplySelfToImplementer();
    }

    const int32_t l_nStackPointer0 = m_cRunTimeStack.m_nStackPointer;
    const int32_t l_nResult = RunScriptFrame(0);

    LeaveLevel();
    if (m_bEnableProfiling) {
        EndProfile();
        m_pCurrentProfile = l_pOuterProfile;
        m_nProfileStartTick = l_nOuterStartTick;
    }
    // The level index points at the outer script again, whose object must be made current because
    // this run had put its own in place.
    if (m_nRecursionLevel >= 0) {
        ApplySelfToImplementer();
    }

    int32_t l_nAnswer = 0;
    if (l_nResult == 0) {
        const int32_t l_nStackPointer = m_cRunTimeStack.m_nStackPointer;
        // One cell more than at entry is taken as the return value: if the height went from 5 to
        // 6, cell 5 is read if it is an integer and then dropped. A cell of another type still
        // makes a successful run, but leaves no value to fetch.
        if (l_nStackPointer == l_nStackPointer0 + 1) {
            if (m_cRunTimeStack.GetType(l_nStackPointer - 1) == CVirtualMachineStack::kTypeInt) {
                m_nReturnValueType = CVirtualMachineStack::kTypeInt;
                m_nReturnValue = m_cRunTimeStack.GetInteger(l_nStackPointer - 1);
            }
            m_cRunTimeStack.SetStackPointer(l_nStackPointer0);
            l_nAnswer = 1;
        } else if (l_nStackPointer == l_nStackPointer0) {
            l_nAnswer = 1;
        } else {
            RestoreStack(l_nStackPointer0);
        }
    }
    // The return value already sits in members of the machine, so emptying the stack does not lose
    // it.
    if (m_nRecursionLevel == -1) {
        m_cRunTimeStack.Empty();
    }
    return l_nAnswer;
}

// Executes the code of the current level from a given offset. A run ends well only if the result
// is not negative and the return stack is back at its entry depth. With an entry depth of 3, the
// marker goes into slot 3, the depth becomes 4 for the run and has to be 3 afterwards.
int32_t CVirtualMachine::RunScriptFrame(int32_t a_nInstructPtr)
{
    // Cleared before the checks, so that a run that fails early does not leave the value of a
    // previous run behind.
    m_nReturnValueType = 0;
    m_nReturnValue = 0;
    if (m_nRecursionLevel < 0 || m_nRecursionLevel >= kMaxLevels) {
        return VM_ERROR_OUT_OF_CODE;
    }
    CScriptSituation& l_level = m_aLevels[m_nRecursionLevel];
    const int32_t l_nDepth0 = m_nReturnDepth;
    if (l_nDepth0 < 0 || l_nDepth0 >= kMaxReturnDepth) {
        if (m_pCmdImplementer != nullptr) {
            m_pCmdImplementer->ReportScriptError(l_level.m_sScriptName, -VM_ERROR_STACK_OVERFLOW);
        }
        return VM_ERROR_STACK_OVERFLOW;
    }
    // -1 cannot be an offset into the code, so it marks the bottom of this frame on a return stack
    // that outer runs use too.
    m_anReturnStack[l_nDepth0] = -1;
    m_nReturnDepth = l_nDepth0 + 1;
    const int32_t l_nStackPointer0 = m_cRunTimeStack.m_nStackPointer;

    int32_t l_nInstructPtr = a_nInstructPtr;
    const int32_t l_nResult = ExecuteCode(l_nInstructPtr, l_level.m_pCode.get(), l_level.m_nCodeSize);
    if (l_nResult >= 0 && m_nReturnDepth == l_nDepth0) {
        return l_nResult;
    }
    if (m_pCmdImplementer != nullptr) {
        m_pCmdImplementer->ReportScriptError(l_level.m_sScriptName, -l_nResult);
    }
    RestoreStack(l_nStackPointer0);
    m_nReturnDepth = l_nDepth0;
    return l_nResult;
}

// Brings the stack to a given height, whichever way a script left it. From 8 to 5 the top three
// cells are released; from 3 to 5 two zero integers are pushed. Cells that the script popped do
// not get their old values back, only the height is regained.
void CVirtualMachine::RestoreStack(int32_t a_nStackPointer)
{
    if (m_cRunTimeStack.m_nStackPointer > a_nStackPointer) {
        m_cRunTimeStack.SetStackPointer(a_nStackPointer);
    }
    while (m_cRunTimeStack.m_nStackPointer < a_nStackPointer) {
        if (!m_cRunTimeStack.PushInteger(0)) {
            break;
        }
    }
}

// Returns 0 and leaves both outputs untouched when the last run left no integer. That includes
// runs of a situation, which reset the value but never store one.
int32_t CVirtualMachine::GetRunScriptReturnValue(int32_t& r_nType, int32_t& r_nValue) const
{
    if (m_nReturnValueType != CVirtualMachineStack::kTypeInt) {
        return 0;
    }
    r_nType = m_nReturnValueType;
    r_nValue = m_nReturnValue;
    return 1;
}

int32_t CVirtualMachine::PopInteger(int32_t& r_nValue)
{
    // The stack pointer counts cells, so the top one lies just below it, and an empty stack gives
    // -1 here.
    const int32_t l_nTop = m_cRunTimeStack.m_nStackPointer - 1;
    if (l_nTop < 0 || m_cRunTimeStack.GetType(l_nTop) != CVirtualMachineStack::kTypeInt) {
        return 0;
    }
    r_nValue = m_cRunTimeStack.GetInteger(l_nTop);
    m_cRunTimeStack.SetStackPointer(l_nTop);
    return 1;
}

int32_t CVirtualMachine::PushInteger(int32_t a_nValue)
{
    return m_cRunTimeStack.PushInteger(a_nValue);
}

// Nothing is converted: an integer on top makes this fail and stays where it is.
int32_t CVirtualMachine::PopFloat(float& r_fValue)
{
    const int32_t l_nTop = m_cRunTimeStack.m_nStackPointer - 1;
    if (l_nTop < 0 || m_cRunTimeStack.GetType(l_nTop) != CVirtualMachineStack::kTypeFloat) {
        return 0;
    }
    r_fValue = m_cRunTimeStack.GetFloat(l_nTop);
    m_cRunTimeStack.SetStackPointer(l_nTop);
    return 1;
}

int32_t CVirtualMachine::PushFloat(float a_fValue)
{
    return m_cRunTimeStack.PushFloat(a_fValue);
}

// Takes the components in the reverse of PushVector's order: after pushing (1, 2, 3) the 3 is on
// top, so z comes off first.
int32_t CVirtualMachine::PopVector(CScriptVector& r_vValue)
{
    return PopFloat(r_vValue.z) && PopFloat(r_vValue.y) && PopFloat(r_vValue.x) ? 1 : 0;
}

int32_t CVirtualMachine::PushVector(const CScriptVector& a_vValue)
{
    return PushFloat(a_vValue.x) && PushFloat(a_vValue.y) && PushFloat(a_vValue.z) ? 1 : 0;
}

int32_t CVirtualMachine::PopString(CTavString& r_sValue)
{
    const int32_t l_nTop = m_cRunTimeStack.m_nStackPointer - 1;
    if (l_nTop < 0 || m_cRunTimeStack.GetType(l_nTop) != CVirtualMachineStack::kTypeString) {
        return 0;
    }
    // The text has to be copied out before the pointer drops, since lowering it releases the
    // cell's hold.
    r_sValue = m_cRunTimeStack.GetString(l_nTop);
    m_cRunTimeStack.SetStackPointer(l_nTop);
    return 1;
}

int32_t CVirtualMachine::PopString(CScriptStringArgument& r_sValue)
{
    const int32_t l_nTop = m_cRunTimeStack.m_nStackPointer - 1;
    if (l_nTop < 0 || m_cRunTimeStack.GetType(l_nTop) != CVirtualMachineStack::kTypeString) {
        return 0;
    }
    // The argument takes the cell's hold on the text; the popped cell then owns nothing.
    CScriptText* const l_pText = m_cRunTimeStack.GetText(l_nTop);
    // The length leaves the byte budget here by hand, because the emptied cell no longer shows how
    // much it held.
    m_cRunTimeStack.CountText(-static_cast<int64_t>(CScriptText::LengthOf(l_pText)));
    m_cRunTimeStack.m_pValues[l_nTop].m_pText = nullptr;
    m_cRunTimeStack.SetStackPointer(l_nTop);
    CScriptText::Drop(r_sValue.m_pText);
    r_sValue.m_pText = l_pText;
    return 1;
}

int32_t CVirtualMachine::PushString(const CTavString& a_sValue)
{
    return m_cRunTimeStack.PushString(a_sValue);
}

int32_t CVirtualMachine::PushString(const char* a_pText, int32_t a_nLength)
{
    return m_cRunTimeStack.PushBytes(a_pText, a_nLength);
}

int32_t CVirtualMachine::PopObject(uint32_t& r_oidValue)
{
    const int32_t l_nTop = m_cRunTimeStack.m_nStackPointer - 1;
    if (l_nTop < 0 || m_cRunTimeStack.GetType(l_nTop) != CVirtualMachineStack::kTypeObject) {
        return 0;
    }
    r_oidValue = m_cRunTimeStack.GetWord(l_nTop);
    m_cRunTimeStack.SetStackPointer(l_nTop);
    return 1;
}

int32_t CVirtualMachine::PushObject(uint32_t a_oidValue)
{
    return m_cRunTimeStack.PushObject(a_oidValue);
}

// Hands the caller a copy of its own. It is made before the pointer drops, because the cell's
// structure is released with the cell.
int32_t CVirtualMachine::PopEngineStructure(int32_t a_nKind, void*& r_pObject)
{
    const int32_t l_nTop = m_cRunTimeStack.m_nStackPointer - 1;
    if (m_pCmdImplementer == nullptr || a_nKind < 0 || a_nKind >= CVirtualMachineStack::kEngineStructureKinds ||
        l_nTop < 0 || m_cRunTimeStack.GetType(l_nTop) != CVirtualMachineStack::kTypeEngineStructure + a_nKind) {
        return 0;
    }
    r_pObject = m_pCmdImplementer->CopyEngineStructure(a_nKind, m_cRunTimeStack.GetEngineStructure(l_nTop));
    m_cRunTimeStack.SetStackPointer(l_nTop);
    return 1;
}

int32_t CVirtualMachine::PushEngineStructure(int32_t a_nKind, void* a_pObject)
{
    if (m_pCmdImplementer == nullptr || a_nKind < 0 || a_nKind >= CVirtualMachineStack::kEngineStructureKinds) {
        return 0;
    }
    void* l_pCopy = m_pCmdImplementer->CopyEngineStructure(a_nKind, a_pObject);
    if (!m_cRunTimeStack.PushEngineStructure(a_nKind, l_pCopy)) {
        // A failed push takes no ownership, so the copy would leak if it were not destroyed here.
        m_pCmdImplementer->DestroyEngineStructure(a_nKind, l_pCopy);
        return 0;
    }
    return 1;
}
