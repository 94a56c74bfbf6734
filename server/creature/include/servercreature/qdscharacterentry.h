// A player's way into the module once its character is chosen: the entry itself (the module's
// events, the other players told), the placing in the module's area, and the export of the
// character on request (into the server vault, or to the player's own client).
#pragma once

#include <cstdint>

class CServerTavAppInternal;
class CQDSPlayer;
class CQDSClient;

class CQDSCharacterEntry {
public:
    // The player enters: it is told it is loading (once); with a_bUseSavedCharacter the saved
    // game's character of its entry replaces its own, with a_bUseSavedLocation its own creature
    // takes the entry's place; otherwise a departed-player record of it is restored. The module
    // gets the enter event (14) and, for a dead creature, the death event (10); players who
    // follow the character list get the creature.
    static void PlayerEnterModule(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer, bool a_bUseSavedCharacter,
                                  bool a_bUseSavedLocation);
    // The player's creature into its area: a restored or saved place, else the module's entry;
    // the creature leaves any area until the client confirms, and the player is sent the area.
    static void PlacePlayerInArea(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer);
    // A vault character into the server vault (with a backup when the server keeps backups), an
    // upload to the player's client as a character file; a game master's file stays. Always 1.
    static int ExportPlayerCharacter(CServerTavAppInternal* a_pServer, CQDSClient* a_pClient);
    // The player's character packed for its client (3.10): the creature in its own form written
    // to "TEMP:temp_charfile", read back and sent with its names; the file is deleted again.
    // 1 when sent.
    static int ExportCharacter(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer);
};
