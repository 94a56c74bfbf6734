/*
 * Hands out pseudo-random numbers from an installed source or, when none is set, from one seed
 * shared by the whole process. CrtSrand touches just that seed, not an installed source.
 */
#include "platform/crtrand.h"

#include <atomic>

namespace qdv {

namespace {

// The C runtime's linear congruential step; the sequence starts as if seeded with 1.
std::atomic<uint32_t> g_nSeed{1};
std::atomic<CrtRandSource*> g_pSource{nullptr};

}  // namespace

void CrtSrand(uint32_t a_nSeed)
{
    g_nSeed.store(a_nSeed, std::memory_order_relaxed);
}

int CrtRandBuiltIn()
{
    uint32_t l_nSeed = g_nSeed.load(std::memory_order_relaxed);
    uint32_t l_nNext;
    // A failed exchange reloads l_nSeed, so threads racing here each consume their own step. Seed
    // 1 becomes 2745024, whose bits from 16 up give 41.
    do {
        l_nNext = l_nSeed * 214013u + 2531011u;
    } while (!g_nSeed.compare_exchange_weak(l_nSeed, l_nNext, std::memory_order_relaxed));
    return static_cast<int>((l_nNext >> 16) & 0x7FFFu);
}

int CrtRand()
{
    if (CrtRandSource* l_pSource = g_pSource.load(std::memory_order_acquire)) {
        return l_pSource->Next();
    }
    return CrtRandBuiltIn();
}

void SetCrtRandSource(CrtRandSource* a_pSource)
{
    g_pSource.store(a_pSource, std::memory_order_release);
}

}  // namespace qdv
