// CQDCPlayer: one player of the game as the client knows it, kept in the client's player list. The
// player list messages make and fill the records; the chat lines, the creature information update
// and the party bar read them.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCPlayer {
public:
    CQDCPlayer() = default;
    CQDCPlayer(uint32_t a_nPlayerId, uint32_t a_nCreatureId) : m_nPlayerId(a_nPlayerId), m_nCreatureId(a_nCreatureId) {}
    virtual ~CQDCPlayer() = default;
    CQDCPlayer(const CQDCPlayer&) = delete;
    CQDCPlayer& operator=(const CQDCPlayer&) = delete;

    // The record's kind, fixed when it is made: 1 for a player listed with a character, 0 without.
    int HasCharacter() const { return m_bHasCharacter; }

    void SetPlayerName(const CTavString& a_sName) { m_sPlayerName = a_sName; }
    void SetCharacterName(const CTavString& a_sName) { m_sCharacterName = a_sName; }

    // The server's id of the player.
    uint32_t m_nPlayerId = 0;
    uint32_t m_nWord = 0;
    CTavString m_sPlayerName;
    CResRef m_cPortrait;
    uint16_t m_nPortraitId = 0xFFFF;
    // The player's creature.
    uint32_t m_nCreatureId = QD_OBJECT_INVALID;
    // The character's own id, from the character details.
    uint32_t m_nSecondId = QD_OBJECT_INVALID;
    CTavString m_sCharacterName;

protected:
    CQDCPlayer(uint32_t a_nPlayerId, uint32_t a_nCreatureId, int32_t a_bHasCharacter)
        : m_nPlayerId(a_nPlayerId), m_nCreatureId(a_nCreatureId), m_bHasCharacter(a_bHasCharacter)
    {
    }

private:
    int32_t m_bHasCharacter = 0;
};

// A player listed with a character: it keeps the creature once more as its character's creature.
class CQDCPlayerWithCharacter final : public CQDCPlayer {
public:
    CQDCPlayerWithCharacter() : CQDCPlayer(0, QD_OBJECT_INVALID, 1) {}
    CQDCPlayerWithCharacter(uint32_t a_nPlayerId, uint32_t a_nCreatureId) : CQDCPlayer(a_nPlayerId, a_nCreatureId, 1)
    {
    }

    uint32_t m_nCharacterCreatureId = QD_OBJECT_INVALID;
};
