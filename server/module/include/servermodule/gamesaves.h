// Saved games: a save runs as one stage a server frame into a folder "SAVES:<slot> - <name>"
// holding the saved module archive; loading one is a module load of that archive.
//
// A save never harms the slot it replaces, even when the process is killed at any point: the new
// save is written into ".saving-X" beside the slot's folder X and takes its place only once its
// archive is complete, in steps whose every state is recognisable by the folders' names:
//
//   .saving-X            the save being written; whole once its archive reads as complete
//   X -> ~X              the slot's folder, and a previous folder P of another name -> ~P,
//                        moved aside
//   .saving-X -> X       the new save stands
//   ~X, ~P removed
//
// RecoverSavedGames, run at start-up and before every save, repairs whatever a kill left between
// two of these steps. A refused or failed save leaves the old slot as it was and ends the save bar
// with a failure.
#pragma once
#include <cstdint>

#include "tavbase/tavstring.h"

class CServerTavAppInternal;
class CQDSPlayer;

namespace game_saves {

// Save numbers a loader can find again: the slot folder's name holds six digits. 0 is the quick
// save and 1 the automatic save; they save and load like any other number.
constexpr int32_t kLastSaveNumber = 999999;

// Why a save number and name given by an operator (console, command line, administrator) cannot be
// used; empty when they can. The number is the text as typed, so that values beyond any integer are
// refused instead of being cut to a different slot.
CTavString RefuseSaveNumberOrName(const CTavString& a_sNumber, const CTavString& a_sName);

// The save's folder name, "%06d - %s".
CTavString SaveFolderName(int32_t a_nSlot, const CTavString& a_sName);
// The module name with every character dropped that may not stand in a file name.
CTavString CleanModuleName(const CTavString& a_sName);
// Starts a save (request kind 2). The previous folder (empty: none) is a folder of the slot under
// another name that the new save replaces once it stands. False when refused: a player watches a
// cutscene (45.1 (4, 2) to the requesting player), the slot lies outside 0 to kLastSaveNumber, a
// name is not a plain folder name, another save is under way (each logged), the folder cannot be
// made, or the drive lacks the space the loaded module needs (45.1 (2, 1)).
bool SaveGame(CServerTavAppInternal* a_pServer, int32_t a_nSlot, const CTavString& a_sName,
              const CTavString& a_sModuleName, CQDSPlayer* a_pPlayer, bool a_bAutomatic,
              const CTavString& a_sPreviousFolder);
// One stage of the pending save: the module's first stage, one area, or the last stage and the
// move of the finished folder into the slot.
void FinishSaveStep(CServerTavAppInternal* a_pServer);
// Loads the saved game of the slot (-1: a_sName is the folder name). False when the slot lies
// outside 0 to kLastSaveNumber, a name is refused, the folder or its archive a_sModuleFile (no
// extension) is missing, or the module load refuses; the reason is logged and, when r_pWhy is
// given, written there.
bool LoadGame(CServerTavAppInternal* a_pServer, int32_t a_nSlot, const CTavString& a_sName,
              const CTavString& a_sModuleFile, CQDSPlayer* a_pPlayer, CTavString* r_pWhy = nullptr);

// Whether the folder "SAVES:<folder>" holds a whole saved game: a "sav" archive whose header,
// key and resource tables and every resource lie inside the file.
bool IsWholeSavedGame(const CTavString& a_sFolder);
// Repairs in "SAVES:" what a save killed half-way left, one log line per action:
//   a whole ".saving-X" is the newest save of its slot: the slot's folders go aside, it becomes X;
//   a ".saving-X" that is not whole is removed;
//   "~X" (or ".saving-X.old" of earlier versions) is removed when a folder of the same number
//   holds a whole saved game, else it becomes X again.
// Nothing is touched while a save of this process or of another server sharing the folder is
// under way. True when no leftover remains.
bool RecoverSavedGames();

}  // namespace game_saves
