// CQDCPlayer: one player of the game as the client's player list keeps it: the server's id of the
// player and the object id of the player's creature.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CQDCPlayer {
public:
    static constexpr uint32_t kNoCreature = 0x7f000000u;

    CQDCPlayer(uint32_t a_nPlayerId, uint32_t a_oidCreature) : m_nPlayerId(a_nPlayerId), m_oidCreature(a_oidCreature) {}

    uint32_t m_nPlayerId;
    uint32_t m_oidCreature;
};
