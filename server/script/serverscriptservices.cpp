/*
 * Pairs each creation of the command object and the campaign database with its own delete, so
 * callers never call new or delete themselves; creation answers null when memory runs out, which
 * they must check.
 */
#include "serverscript/serverscriptservices.h"

#include <new>

#include "serverscript/qdcampaigndb.h"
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

CQDCampaignDB* CServerScriptServices::CreateCampaignDatabase()
{
    return new (std::nothrow) CQDCampaignDB();
}

void CServerScriptServices::DeleteCampaignDatabase(CQDCampaignDB* a_pDatabase)
{
    delete a_pDatabase;
}
