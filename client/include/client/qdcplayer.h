// CQDCPlayer: one player of the game as the client knows it, kept in the client's player list. This
// holds what the chat lines read (the ids, the names and the portrait); the player list messages
// fill the rest of the record.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCPlayer {
public:
    CQDCPlayer() = default;
    CQDCPlayer(uint32_t a_nPlayerId, uint32_t a_nCreatureId) : m_nPlayerId(a_nPlayerId), m_nCreatureId(a_nCreatureId) {}

    void SetPlayerName(const CTavString& a_sName) { m_sPlayerName = a_sName; }
    void SetCharacterName(const CTavString& a_sName) { m_sCharacterName = a_sName; }

    // The server's id of the player.
    uint32_t m_nPlayerId = 0;
    CTavString m_sPlayerName;
    CResRef m_cPortrait;
    uint16_t m_nPortraitId = 0xFFFF;
    // The player's creature.
    uint32_t m_nCreatureId = QD_OBJECT_INVALID;
    CTavString m_sCharacterName;
};
