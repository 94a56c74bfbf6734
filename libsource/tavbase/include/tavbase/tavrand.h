// CTavRand: the random source, a combined Tausworthe generator of four components (degrees 31, 29,
// 28, 25) seeded from a 128-byte entropy pool that the game programs keep feeding.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CTavRandInternal {
public:
    static constexpr int kPoolSize = 128;

    CTavRandInternal();
    ~CTavRandInternal();
    CTavRandInternal(const CTavRandInternal&) = delete;
    CTavRandInternal& operator=(const CTavRandInternal&) = delete;

    uint32_t Next();
    // Takes a seed for a component only when it is above 2^(k - s); answers one number.
    uint32_t Seed(uint32_t a_nSeed1, uint32_t a_nSeed2, uint32_t a_nSeed3, uint32_t a_nSeed4);
    // n (at most 128) random bytes, none of them 0.
    CTavString GetRandomString(int a_nLength);
    void AddToPool(const uint8_t* a_pBytes, int a_nCount);
    void GatherEntropy();

    uint32_t m_aState[4];
    uint32_t m_aMask[4];
    int32_t m_aRightShift[4];
    int32_t m_aDegree[4];
    int32_t m_aLeftShift[4];
    int32_t m_aStepShift[4];
    int32_t m_bSeeded;
    uint8_t* m_pPool;
    uint16_t m_nPoolPosition;
    // One counter reading per timing-entropy channel.
    int64_t m_aLastCounter[4];
    uint32_t m_nStartTick;
    // The input value of the last input-entropy feed that added anything.
    uint32_t m_nLastInput;
};

class CTavRand {
public:
    CTavRand();
    ~CTavRand();
    CTavRand(const CTavRand&) = delete;
    CTavRand& operator=(const CTavRand&) = delete;

    uint32_t Next();
    // n (at most 128) random bytes, none of them 0; the programs ask for 32.
    CTavString GetRandomString(int a_nLength);
    // Feeds the time of an event (a window message, an input event, received network data) into
    // the pool: the difference to the last counter reading of a randomly picked channel.
    void AddTimingEntropy();
    // Feeds a value that the input code read from a device into the pool, when its low 16 bits
    // differ from the last value fed.
    void AddInputEntropy(uint32_t a_nValue);

    CTavRandInternal* m_pInternal;
};
