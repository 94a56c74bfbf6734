// Saved games: a save runs as one stage a server frame into a folder "SAVES:<slot> - <name>"
// holding the saved module archive; loading one is a module load of that archive.
//
// A save never harms the slot it replaces: it is written into a temporary folder beside the
// slots and takes the slot's place only once its last stage succeeded. A refused or failed save
// leaves the old slot as it was and ends the save bar with a failure.
#pragma once
#include <cstdint>

#include "tavbase/tavstring.h"

class CServerTavAppInternal;
class CQDSPlayer;

namespace game_saves {

// Save numbers a loader can find again: the slot folder's name holds six digits.
constexpr int32_t kLastSaveNumber = 999999;

// Why a save number and name given by an operator (console, command line, administrator) cannot be
// used; empty when they can. The number is the text as typed, so that values beyond any integer are
// refused instead of being cut to a different slot.
CTavString RefuseSaveNumberOrName(const CTavString& a_sNumber, const CTavString& a_sName);

// The save's folder name, "%06d - %s".
CTavString SaveFolderName(int32_t a_nSlot, const CTavString& a_sName);
// The module name with every character dropped that may not stand in a file name.
CTavString CleanModuleName(const CTavString& a_sName);
// Starts a save (request kind 2). False when refused: a player watches a cutscene (45.1 (4, 2)
// to the requesting player), a name is not a plain folder name (logged), the folder cannot be
// made, or the drive lacks the space the loaded module needs (45.1 (2, 1)).
bool SaveGame(CServerTavAppInternal* a_pServer, int32_t a_nSlot, const CTavString& a_sName,
              const CTavString& a_sModuleName, CQDSPlayer* a_pPlayer, bool a_bAutomatic,
              const CTavString& a_sPreviousFolder);
// One stage of the pending save: the module's first stage, one area, or the last stage and the
// move of the finished folder into the slot.
void FinishSaveStep(CServerTavAppInternal* a_pServer);
// Loads the saved game of the slot (-1: a_sName is the folder name); false when it does not exist
// or a name is refused.
bool LoadGame(CServerTavAppInternal* a_pServer, int32_t a_nSlot, const CTavString& a_sName,
              const CTavString& a_sModuleFile, CQDSPlayer* a_pPlayer);

}  // namespace game_saves
