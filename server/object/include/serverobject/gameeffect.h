// CGameEffect: one game effect carried by a server object (damage resistance, haste, poison, a
// visual effect...). The object owns the effects in its list and deletes them with itself; what
// an effect holds and does is the effect system's business, which fills this class in.
#pragma once

#include <cstdint>

class CGameEffect {
public:
    CGameEffect() = default;
    virtual ~CGameEffect() = default;
    CGameEffect(const CGameEffect&) = delete;
    CGameEffect& operator=(const CGameEffect&) = delete;

    uint64_t m_nId = 0;
    uint16_t m_nType = 0;
};
