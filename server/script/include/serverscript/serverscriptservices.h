// CServerScriptServices: the server application's services table with the script commands filled
// in: start-up makes the command object that the virtual machine calls for every engine command,
// shut-down deletes it. The top of the table chain today; a program installs it
// (SetServerAppServices) before it creates the server.
#pragma once

#include "serverworld/serverworldservices.h"

class CServerScriptServices : public CServerWorldServices {
public:
    CQDSScriptCommands* CreateScriptCommands() override;
    void DeleteScriptCommands(CQDSScriptCommands* a_pCommands) override;
    CScriptCommandInterface* GetCommandImplementer(CQDSScriptCommands* a_pCommands) override;
    // The campaign database front end the campaign commands use.
    CQDCampaignDB* CreateCampaignDatabase() override;
    void DeleteCampaignDatabase(CQDCampaignDB* a_pDatabase) override;
};
