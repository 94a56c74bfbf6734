#include "serverscript/serverscriptservices.h"

#include <new>

#include "serverscript/qdsscriptcommands.h"

CQDSScriptCommands* CServerScriptServices::CreateScriptCommands()
{
    return new (std::nothrow) CQDSScriptCommands();
}

void CServerScriptServices::DeleteScriptCommands(CQDSScriptCommands* a_pCommands)
{
    delete a_pCommands;
}

CScriptCommandInterface* CServerScriptServices::GetCommandImplementer(CQDSScriptCommands* a_pCommands)
{
    return a_pCommands;
}
