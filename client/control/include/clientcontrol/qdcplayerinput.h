// Player control's console variables: "fps", the frame-rate readout, registered at program start
// and removed at exit.
#pragma once

void RegisterPlayerControlConsoleCommands();
void UnregisterPlayerControlConsoleCommands();
