// The console commands that show ("showpartynames") and hide ("hidepartynames") the party members'
// names under their portraits on the party bar. Each answers the bar's names-shown flag, "1" or
// "0"; a command that finds the names as it would leave them changes nothing.
#pragma once

char* ShowPartyNamesCommand(char* a_pArgument);
char* HidePartyNamesCommand(char* a_pArgument);

// While the program runs both commands stand registered.
void RegisterPartyNameCommands();
void UnregisterPartyNameCommands();
