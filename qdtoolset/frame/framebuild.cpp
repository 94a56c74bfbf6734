// The frame's Build Module commands: the menu's window with its kept options, and the run the save
// routine and the module properties ask for.
#include <memory>

#include "qdtoolset/frame.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/verifymodule.h"

void TfrmFrame::actVerifyModuleExecute()
{
    if (Module == nullptr) {
        return;
    }
    TdlgVerifyModule l_dialog(this, true, Module->Info.get());
    l_dialog.Messages = m_pMessageQueue.get();
    l_dialog.exec();
}

bool TfrmFrame::ShowBuildModule(bool a_bQuiet)
{
    if (Module == nullptr) {
        return false;
    }
    if (BuildModuleHandler) {
        return BuildModuleHandler(a_bQuiet);
    }
    m_pBuildModule.reset();
    m_pBuildModule = std::make_unique<TdlgVerifyModule>(this, false, Module->Info.get());
    m_pBuildModule->Messages = m_pMessageQueue.get();
    return m_pBuildModule->Execute(a_bQuiet);
}
