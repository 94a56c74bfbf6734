// A player's way into the module once its character is chosen: the entry itself (the module's
// events, the other players told), the placing in the module's area, and the export of the
// character on request (into the server vault, or to the player's own client).
#pragma once

#include <cstdint>

#include "tavbase/resref.h"

class CServerTavAppInternal;
class CQDSPlayer;
class CQDSClient;

// A player's choice of character, as its login message carries it.
struct CQDSCharacterChoiceRequest {
    // 1 or 19 an uploaded file, 2 the vault's top folder, 4 a game master's upload, 14 an entry of
    // the loaded saved game, 15 the carried list, 17 the player's own vault folder.
    uint8_t m_nKind = 0;
    CQDSPlayer* m_pPlayer = nullptr;
    // Kinds 2 and 17: the file's name; kind 14: the entry number as decimal text.
    CResRef m_cName;
    // Kinds 1, 4 and 19: the uploaded character file; the bytes stay the caller's.
    const uint8_t* m_pData = nullptr;
    uint32_t m_nLength = 0;
};

class CQDSCharacterEntry {
public:
    // The largest uploaded character file that is taken.
    static constexpr uint32_t kMaxUploadBytes = 8u << 20;

    // Turns the choice into the player's creature (unless it has one), checks it against the
    // server's limits and rules (not for game masters or their uploads), and lets the player in,
    // or first asks whether it plays its saved game's character (2.10). A refusal is sent (2.18)
    // and answers false; a rule violation is also logged. A game master's upload is taken only
    // from a game master; an upload's clean-up deletes only "TEMP:temp_char".
    static bool HandleCharacterChoice(CServerTavAppInternal* a_pServer, const CQDSCharacterChoiceRequest& a_choice);
    // A new character for the player's vault folder: no experience (9176), not invulnerable
    // (9177), one class at level 1 (9178), gold and items within its starting package (9175,
    // 9174), at most one worn item of the new characters' clothes (9174); then it is loaded and
    // written into the vault (9179 when that fails). 0 when accepted, 57921 when the file cannot
    // be stored or read.
    static uint32_t CreateServerVaultCharacter(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer,
                                               const uint8_t* a_pData, uint32_t a_nLength);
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
    // The client's request for its character: an uploaded character comes back as a file (43.2);
    // a vault character is saved into the vault and the client told its file name (43.3). 1 when
    // the answer was sent.
    static int DownloadCharacter(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer);
};
