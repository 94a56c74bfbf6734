// The console commands of game masters and of players on a server with cheats. The direct
// commands send one message at once or show something locally; the target-mode commands prepare
// the shared game-master target picker (GetDMTargetPicker) and answer "Entered Target Mode.". The
// client's checks are a convenience: the server checks every command again.
//
// Answers come from two process-wide holders that stay valid until the next command. Arguments
// are read in the "C" locale, word by word; words are cut to 255 characters.
#pragma once

#include <cstdint>
#include <string>

#include "math3d/vector.h"
#include "tavbase/tavstring.h"

// Makes every command entry (program start-up); a second call makes them anew.
void RegisterGameMasterConsoleCommands();
// Deletes every entry again (program exit).
void UnregisterGameMasterConsoleCommands();

// The race number of a race word ("dwarf" 0 to "human" 6, any case) or of a decimal number; -1
// for text that is neither.
int32_t ConsoleRaceNumber(const std::string& a_sWord);

// The most talk-table texts one "displaystrref" shows; a longer range shows its first texts.
constexpr uint64_t kDisplayStrRefLimit = 64;
// The most dice one command rolls (the rules roll at most a byte's worth).
constexpr int32_t kConsoleDiceLimit = 255;

// The position "dm_spawnitem" reads after its blueprint name (the text after the first blank),
// starting from the default; exposed for the command table's cases.
Vector ConsoleSpawnItemPosition(const std::string& a_sRest, const Vector& a_vDefault);
