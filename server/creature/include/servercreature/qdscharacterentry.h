// A player's choice of character, as the login message reader hands it to the server application
// (CServerTavAppInternal::HandleCharacterChoice, defined in qdsplayerentry.cpp).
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

// What stays outside the server application: the size limit of an upload, read by the login
// message reader.
class CQDSCharacterEntry {
public:
    // The largest uploaded character file that is taken.
    static constexpr uint32_t kMaxUploadBytes = 8u << 20;
};
