// The command object's side of the script debugger: the byte pipe that the machine speaks the
// debugger's protocol over. The link is trusted only as far as it is built: the machine opens it
// only when debugging is enabled in its settings, it goes to loopback unless the player settings
// name another address, and every wait on it is bounded. When nothing answers, the client of the
// process starts its debug-server program (only one the player configured, never a shell) and the
// link is tried once more; while the link is up the client holds the game behind its wait panel.
#include "serverscript/qdsscriptcommands.h"

#include "serverapp/qdappmanager.h"

int32_t CQDSScriptCommands::OpenDebuggerLink()
{
    // One session at a time: a second connect must not cut the link a session is using.
    if (m_cDebuggerLink.IsOpen()) {
        return 0;
    }
    int32_t l_bOpen = m_cDebuggerLink.Open();
    if (l_bOpen == 0 && g_pAppManager != nullptr && g_pAppManager->StartDebuggerProgram() != 0) {
        l_bOpen = m_cDebuggerLink.Open();
    }
    if (l_bOpen != 0 && g_pAppManager != nullptr) {
        g_pAppManager->ShowDebuggerWaitPanel();
    }
    return l_bOpen;
}

void CQDSScriptCommands::CloseDebuggerLink()
{
    m_cDebuggerLink.Close();
    if (g_pAppManager != nullptr) {
        g_pAppManager->HideDebuggerWaitPanel();
    }
}

int32_t CQDSScriptCommands::SendToDebugger(const uint8_t* a_pBytes, int32_t a_nLength)
{
    return m_cDebuggerLink.Send(a_pBytes, a_nLength);
}

int32_t CQDSScriptCommands::ReceiveFromDebugger(uint8_t* r_pBuffer, int32_t& r_nLength)
{
    return m_cDebuggerLink.Receive(r_pBuffer, r_nLength);
}
