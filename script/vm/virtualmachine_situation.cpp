// Saved script situations: the code of a deferred action with the stack cells it needs, captured at
// the last STORE_STATE and run later on behalf of an object.
#include <algorithm>

#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"

// Captures the running script's code, resume point and part of its stack in a heap object, and
// later runs that object as an outermost script. The caller owns a saved situation until it hands
// it to RunScriptSituation, which deletes it on success and failure alike. Running one replaces
// the machine's stack, opens a level with the carried code or the script loaded by name, and
// continues in RunScriptFrame at the saved offset.
int32_t CVirtualMachine::SaveScriptSituation(CScriptSituation*& r_pSituation)
{
    r_pSituation = nullptr;
    if (m_nRecursionLevel < 0 || m_nRecursionLevel >= kMaxLevels) {
        return 0;
    }
    const CScriptSituation& l_level = m_aLevels[m_nRecursionLevel];
    CScriptSituation* l_pSituation = new CScriptSituation();
    // The level keeps its own code, so a carried one is duplicated. Otherwise the pointer stays
    // null, which later tells RunScriptSituation to load the script by name.
    if (l_level.m_bCodeCarried && l_level.m_pCode != nullptr && l_level.m_nCodeSize > 0) {
        l_pSituation->m_pCode.reset(new uint8_t[l_level.m_nCodeSize]);
        std::copy(l_level.m_pCode.get(), l_level.m_pCode.get() + l_level.m_nCodeSize, l_pSituation->m_pCode.get());
        l_pSituation->m_nCodeSize = l_level.m_nCodeSize;
    }
    l_pSituation->m_bCodeCarried = l_level.m_bCodeCarried;
    l_pSituation->m_nSecondaryInstructPtr = 0;
    l_pSituation->m_nInstructPtr = m_nResumePoint;
    // This is the height of the full stack; the copy below may hold fewer cells.
    l_pSituation->m_nStackSize = m_cRunTimeStack.m_nStackPointer;
    l_pSituation->m_pStack = std::make_unique<CVirtualMachineStack>();
    l_pSituation->m_pStack->m_pVMachine = this;
    l_pSituation->m_pStack->CopyFrom(m_cRunTimeStack, m_nLocalsSize, m_nGlobalsSize);
    l_pSituation->m_sScriptName = l_level.m_sScriptName;
    r_pSituation = l_pSituation;
    return 1;
}

int32_t CVirtualMachine::RunScriptSituation(CScriptSituation* a_pSituation, uint32_t a_oidObject,
                                            int32_t a_bValidObject)
{
    if (a_pSituation == nullptr) {
        return 0;
    }
    // The situation replaces the machine's stack; inside a running script that would pull the cells
    // from under it.
    if (m_nRecursionLevel != -1) {
        delete a_pSituation;
        return 0;
    }
    m_cRunTimeStack.Clear();
    // Set before the copy, because engine structures are duplicated through the machine's
    // implementer.
    m_cRunTimeStack.m_pVMachine = this;
    if (a_pSituation->m_pStack != nullptr) {
        // Two zero sizes ask for all the saved cells.
        m_cRunTimeStack.CopyFrom(*a_pSituation->m_pStack, 0, 0);
    }
    a_pSituation->m_pStack.reset();
    m_nReturnDepth = 0;
    m_nInstructionsExecuted = 0;

    if (a_pSituation->m_pCode != nullptr) {
        if (EnterLevel() != 0) {
            delete a_pSituation;
            return 0;
        }
        CScriptSituation& l_level = m_aLevels[m_nRecursionLevel];
        // The situation is used up by this run, so its code can be moved instead of copied.
        l_level.m_pCode = std::move(a_pSituation->m_pCode);
        l_level.m_nCodeSize = a_pSituation->m_nCodeSize;
        l_level.m_bCodeCarried = a_pSituation->m_bCodeCarried;
    } else {
        if (LoadScript(a_pSituation->m_sScriptName) != 0) {
            delete a_pSituation;
            return 0;
        }
        // A situation saved during this run will then also refer to its script by name.
        m_aLevels[m_nRecursionLevel].m_bCodeCarried = 0;
    }
    CScriptSituation& l_level = m_aLevels[m_nRecursionLevel];
    l_level.m_sScriptName = a_pSituation->m_sScriptName;
    l_level.m_nStackSize = a_pSituation->m_nStackSize;
    l_level.m_nInstructPtr = a_pSituation->m_nInstructPtr;
    l_level.m_nSecondaryInstructPtr = a_pSituation->m_nSecondaryInstructPtr;
    m_abValidObjectRunScript[m_nRecursionLevel] = a_bValidObject;
    m_aoidObjectRunScript[m_nRecursionLevel] = a_oidObject;
    ApplySelfToImplementer();

    const int32_t l_nResult = RunScriptFrame(a_pSituation->m_nInstructPtr);
    LeaveLevel();
    delete a_pSituation;
    return l_nResult == 0 ? 1 : 0;
}

// For situations that will not be run; one already passed to RunScriptSituation is gone and must
// not come here.
void CVirtualMachine::DeleteScriptSituation(CScriptSituation* a_pSituation)
{
    delete a_pSituation;
}
