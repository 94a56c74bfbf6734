// The command object's side of the script debugger: the byte pipe that the machine speaks the
// debugger's protocol over. The link is trusted only as far as it is built: the machine opens it
// only when debugging is enabled in its settings, it goes to loopback unless the player settings
// name another address, every wait on it is bounded, and no debugger program is ever started.
#include "serverscript/qdsscriptcommands.h"

int32_t CQDSScriptCommands::OpenDebuggerLink()
{
    // One session at a time: a second connect must not cut the link a session is using.
    if (m_cDebuggerLink.IsOpen()) {
        return 0;
    }
    return m_cDebuggerLink.Open();
}

void CQDSScriptCommands::CloseDebuggerLink()
{
    m_cDebuggerLink.Close();
}

int32_t CQDSScriptCommands::SendToDebugger(const uint8_t* a_pBytes, int32_t a_nLength)
{
    return m_cDebuggerLink.Send(a_pBytes, a_nLength);
}

int32_t CQDSScriptCommands::ReceiveFromDebugger(uint8_t* r_pBuffer, int32_t& r_nLength)
{
    return m_cDebuggerLink.Receive(r_pBuffer, r_nLength);
}
