// The dedicated server program: HostMain builds the program-wide objects, numbers the instance,
// points the per-run folders at per-instance folders, opens the log, applies the command line,
// makes sure the game port is usable and runs the server frames under the control window, or, on
// a machine without a display (or with "-headless"), under the terminal console. Everything it
// made is undone at the end, and the instance slot is given back.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CHostServer;
class CHostPrompter;

// The program's entry; answers the exit code.
int HostMain(int a_nCount, char** a_pArguments);

// The per-instance form of an alias folder: "...\temp\" becomes "...\temp.<index>\".
CTavString InstanceFolder(const CTavString& a_sAliasPath, uint16_t a_nIndex);
// Re-points "TEMP", "CURRENTGAME" and "LOGS" of the base library at their per-instance folders
// and creates the temporary one; an alias that is not defined stays undefined.
void RedirectInstanceFolders(uint16_t a_nIndex);

// When the game socket is not open (or the command line asked for a port that could not be
// taken), tries the ports after a_nIniPort ("Game Port", only when the command line gave none)
// and otherwise tells the operator. True when the server has the port it should have.
bool CheckGamePort(CHostServer& r_server, CHostPrompter& r_prompter, bool a_bPortGiven, int32_t a_nPortRequested,
                   int32_t a_nIniPort);

// The text of the message shown when no game port could be had.
constexpr const char* kHostPortMessage = "Could not establish network communication, port may be in use";
