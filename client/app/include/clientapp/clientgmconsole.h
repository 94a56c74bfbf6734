// The console commands of game masters and of players on a server with cheats: each checks the
// client's rights itself, answers "Failure" without them and "Success" once its message is sent.
// The server checks every command again.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

void RegisterGameMasterConsoleCommands();
void UnregisterGameMasterConsoleCommands();

// The appearance row of a race word ("human", "halforc", "halfling", "dwarf", "gnome", "halfelf",
// matched against the appearance table's labels) or of a number; -1 for anything else.
int32_t ConsoleRaceAppearance(const CTavString& a_sWord);
