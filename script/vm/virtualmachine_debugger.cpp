// Opening a debugger session from the instruction loop.
#include <memory>

#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/scriptdebugger.h"
#include "scriptvm/virtualmachine.h"

int32_t CVirtualMachine::RunDebugger(int32_t& r_nInstructPtr, const uint8_t* a_pCode, int32_t a_nCodeSize)
{
    // One session at a time: a script run by a command while a session steps cannot open another
    // one on the same link.
    if (!m_bEnableDebugger || m_pDebugger != nullptr || m_pCmdImplementer == nullptr) {
        return 0;
    }
    auto l_pDebugger = std::make_unique<CScriptDebugger>(this, &r_nInstructPtr, a_pCode, a_nCodeSize);
    m_pDebugger = l_pDebugger.get();
    if (l_pDebugger->Start()) {
        while (l_pDebugger->ServeCommands()) {
        }
        l_pDebugger->Stop();
    }
    m_pDebugger = nullptr;
    return l_pDebugger->GetStepError();
}
