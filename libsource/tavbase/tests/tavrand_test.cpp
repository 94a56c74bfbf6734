#include "tavbase/tavrand.h"

#include <array>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "platform/os.h"

namespace {

class RandTestClock final : public qdv::os::Clock {
public:
    RandTestClock(bool a_bHasCounter, int64_t a_nCounter) : m_bHasCounter(a_bHasCounter), m_nCounter(a_nCounter) {}
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000000;
        return m_bHasCounter;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = m_nCounter;
        return m_bHasCounter;
    }
    uint32_t TickCount() override { return 1234; }

private:
    bool m_bHasCounter;
    int64_t m_nCounter;
};

// A generator made under a fixed clock, so its construction is the same every time.
std::unique_ptr<CTavRandInternal> MakeGenerator(bool a_bHasCounter = true, int64_t a_nCounter = 0x0102030405060708)
{
    RandTestClock l_clock(a_bHasCounter, a_nCounter);
    qdv::os::SetClock(&l_clock);
    auto l_pGenerator = std::make_unique<CTavRandInternal>();
    qdv::os::SetClock(nullptr);
    return l_pGenerator;
}

void SetStates(CTavRandInternal& a_generator, const std::array<uint32_t, 4>& a_aStates)
{
    std::memcpy(a_generator.m_aState, a_aStates.data(), sizeof(a_generator.m_aState));
}

std::array<uint32_t, 4> States(const CTavRandInternal& a_generator)
{
    return {a_generator.m_aState[0], a_generator.m_aState[1], a_generator.m_aState[2], a_generator.m_aState[3]};
}

uint32_t Word(const uint8_t* a_p)
{
    return uint32_t{a_p[0]} | uint32_t{a_p[1]} << 8 | uint32_t{a_p[2]} << 16 | uint32_t{a_p[3]} << 24;
}

TEST(TavRandNext, StepsEachComponentAndCombinesThem)
{
    // Worked by hand from the component recurrences (k, q, s) = (31, 6, 20), (29, 2, 12),
    // (28, 13, 7), (25, 3, 15). The first row shows the masks dropping low bits, the second the
    // feedback of high bits and bits shifted out at the top.
    struct Case {
        std::array<uint32_t, 4> before;
        std::array<uint32_t, 4> after;
        uint32_t result;
    };
    const Case l_aCases[] = {
        {{0x00000003u, 0x0000000Fu, 0x00010010u, 0x000000FFu},
         {0x00200000u, 0x00008000u, 0x00800900u, 0x00400001u},
         0x00E08901u},
        {{0x80000001u, 0x40000000u, 0x00080000u, 0x01000000u},
         {0x00100000u, 0x00002000u, 0x04000000u, 0x00024000u},
         0x04126000u},
    };
    auto l_pGenerator = MakeGenerator();
    for (const Case& l_case : l_aCases) {
        SetStates(*l_pGenerator, l_case.before);
        EXPECT_EQ(l_pGenerator->Next(), l_case.result);
        EXPECT_EQ(States(*l_pGenerator), l_case.after);
    }
}

TEST(TavRandSeed, TakesASeedOnlyAboveItsComponentsThreshold)
{
    // 2^(k - s) for each component: 2^11, 2^17, 2^21, 2^10.
    const uint32_t l_aThresholds[4] = {2048u, 131072u, 2097152u, 1024u};
    const std::array<uint32_t, 4> l_aStart = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};

    for (int i = 0; i < 4; ++i) {
        // At the threshold the seed is ignored: the same as seeding with nothing usable.
        auto l_pReference = MakeGenerator();
        SetStates(*l_pReference, l_aStart);
        const uint32_t l_nReference = l_pReference->Seed(0, 0, 0, 0);

        uint32_t l_aSeeds[4] = {0, 0, 0, 0};
        l_aSeeds[i] = l_aThresholds[i];
        auto l_pIgnored = MakeGenerator();
        SetStates(*l_pIgnored, l_aStart);
        EXPECT_EQ(l_pIgnored->Seed(l_aSeeds[0], l_aSeeds[1], l_aSeeds[2], l_aSeeds[3]), l_nReference) << i;
        EXPECT_EQ(States(*l_pIgnored), States(*l_pReference)) << i;

        // One above it the seed replaces the component's state before the step.
        l_aSeeds[i] = l_aThresholds[i] + 1;
        auto l_pTaken = MakeGenerator();
        SetStates(*l_pTaken, l_aStart);
        auto l_pExpected = MakeGenerator();
        std::array<uint32_t, 4> l_aSeeded = l_aStart;
        l_aSeeded[i] = l_aThresholds[i] + 1;
        SetStates(*l_pExpected, l_aSeeded);
        EXPECT_EQ(l_pTaken->Seed(l_aSeeds[0], l_aSeeds[1], l_aSeeds[2], l_aSeeds[3]), l_pExpected->Next()) << i;
        EXPECT_EQ(States(*l_pTaken), States(*l_pExpected)) << i;
        EXPECT_EQ(l_pTaken->m_bSeeded, 1);
    }
}

TEST(TavRandSeed, GivesTheSameSequenceForTheSameSeeds)
{
    auto l_pFirst = MakeGenerator(true, 1);
    auto l_pSecond = MakeGenerator(true, 2);
    EXPECT_EQ(l_pFirst->Seed(0xDEADBEEFu, 0xCAFEF00Du, 0x12345678u, 0x87654321u),
              l_pSecond->Seed(0xDEADBEEFu, 0xCAFEF00Du, 0x12345678u, 0x87654321u));
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(l_pFirst->Next(), l_pSecond->Next()) << i;
    }
}

TEST(TavRandGetRandomString, FoldsThePoolOntoTheLengthAndFeedsItBack)
{
    auto l_pGenerator = MakeGenerator();
    for (int i = 0; i < CTavRandInternal::kPoolSize; ++i) {
        l_pGenerator->m_pPool[i] = static_cast<uint8_t>(i + 1);
    }
    l_pGenerator->m_nPoolPosition = 0;

    // 128 = 100 + 28: one whole block, then pool bytes 100-127 folded onto the first 28.
    CTavString l_sText = l_pGenerator->GetRandomString(100);
    ASSERT_EQ(l_sText.GetLength(), 100);
    for (int i = 0; i < 100; ++i) {
        const uint8_t l_nExpected = static_cast<uint8_t>(i < 28 ? ((i + 1) ^ (i + 101)) : (i + 1));
        EXPECT_EQ(static_cast<uint8_t>(l_sText[i]), l_nExpected) << i;
        EXPECT_EQ(l_pGenerator->m_pPool[i], l_nExpected) << i;
    }
    EXPECT_EQ(l_pGenerator->m_nPoolPosition, 100);
    EXPECT_EQ(l_pGenerator->m_pPool[100], 101);
}

TEST(TavRandGetRandomString, NeverHoldsAZeroByte)
{
    auto l_pGenerator = MakeGenerator();
    // A pool of zeros folds to zeros everywhere: every byte must be replaced.
    std::memset(l_pGenerator->m_pPool, 0, CTavRandInternal::kPoolSize);
    for (int l_nRound = 0; l_nRound < 500; ++l_nRound) {
        CTavString l_sText = l_pGenerator->GetRandomString(16);
        ASSERT_EQ(l_sText.GetLength(), 16);
        for (int i = 0; i < 16; ++i) {
            ASSERT_NE(l_sText[i], 0) << l_nRound << " " << i;
        }
    }
}

TEST(TavRandGetRandomString, KeepsLengthsWithinThePool)
{
    auto l_pGenerator = MakeGenerator();
    EXPECT_EQ(l_pGenerator->GetRandomString(128).GetLength(), 128);
    EXPECT_EQ(l_pGenerator->GetRandomString(200).GetLength(), 128);
    EXPECT_EQ(l_pGenerator->GetRandomString(0).GetLength(), 0);
    EXPECT_EQ(l_pGenerator->GetRandomString(-5).GetLength(), 0);
    EXPECT_EQ(l_pGenerator->GetRandomString(1).GetLength(), 1);
}

TEST(TavRandAddToPool, WrapsAtTheEndOfThePool)
{
    auto l_pGenerator = MakeGenerator();
    uint8_t l_aBytes[300];
    for (int i = 0; i < 300; ++i) {
        l_aBytes[i] = static_cast<uint8_t>(0x80 | (i % 100));
    }
    uint8_t* l_pPool = l_pGenerator->m_pPool;

    // Ten bytes from position 120: eight to the end, two at the start.
    std::memset(l_pPool, 0, CTavRandInternal::kPoolSize);
    l_pGenerator->m_nPoolPosition = 120;
    l_pGenerator->AddToPool(l_aBytes, 10);
    EXPECT_EQ(l_pGenerator->m_nPoolPosition, 2);
    EXPECT_EQ(l_pPool[119], 0);
    EXPECT_EQ(l_pPool[120], 0x80);
    EXPECT_EQ(l_pPool[127], 0x87);
    EXPECT_EQ(l_pPool[0], 0x88);
    EXPECT_EQ(l_pPool[1], 0x89);
    EXPECT_EQ(l_pPool[2], 0);

    // Exactly up to the end: the position comes back to 0.
    l_pGenerator->m_nPoolPosition = 120;
    l_pGenerator->AddToPool(l_aBytes, 8);
    EXPECT_EQ(l_pGenerator->m_nPoolPosition, 0);

    // More than the pool holds goes round again; the last 128 bytes written stay.
    l_pGenerator->m_nPoolPosition = 5;
    l_pGenerator->AddToPool(l_aBytes, 300);
    EXPECT_EQ(l_pGenerator->m_nPoolPosition, (5 + 300) % 128);
    EXPECT_EQ(l_pPool[48], l_aBytes[299]);  // the last byte, just before the new position
    EXPECT_EQ(l_pPool[49], l_aBytes[172]);  // the oldest byte that survived
    EXPECT_EQ(l_pPool[5], l_aBytes[256]);
}

TEST(TavRandConstruction, GathersCounterAndMachineBytesAndSeedsFromThePool)
{
    auto l_pGenerator = MakeGenerator(true, 0x0102030405060708);
    const uint8_t* l_pPool = l_pGenerator->m_pPool;
    // The counter reading, little-endian, then the machine record, then the 16-byte seed string.
    const uint8_t l_aCounter[8] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(std::memcmp(l_pPool, l_aCounter, 8), 0);
    const std::array<uint8_t, 36> l_aSystem = qdv::os::SystemInformation();
    EXPECT_EQ(std::memcmp(l_pPool + 8, l_aSystem.data(), 36), 0);
    EXPECT_EQ(l_pGenerator->m_nPoolPosition, 8 + 36 + 16);
    EXPECT_EQ(l_pGenerator->m_bSeeded, 1);
    EXPECT_EQ(l_pGenerator->m_nStartTick, 1234u);
    for (int64_t l_nLast : l_pGenerator->m_aLastCounter) {
        EXPECT_EQ(l_nLast, 0x0102030405060708);
    }

    // The seeds are the string's bytes read as four little-endian words. When all of them pass
    // their thresholds, seeding any generator with them gives the same states.
    const uint8_t* l_pSeeds = l_pPool + 44;
    const uint32_t l_aWords[4] = {Word(l_pSeeds), Word(l_pSeeds + 4), Word(l_pSeeds + 8), Word(l_pSeeds + 12)};
    if (l_aWords[0] > 2048u && l_aWords[1] > 131072u && l_aWords[2] > 2097152u && l_aWords[3] > 1024u) {
        auto l_pOther = MakeGenerator(false);
        l_pOther->Seed(l_aWords[0], l_aWords[1], l_aWords[2], l_aWords[3]);
        EXPECT_EQ(States(*l_pOther), States(*l_pGenerator));
    }

    // The same machine state gives the same generator; another counter reading another one.
    // (The change is kept out of the lowest bit, which the first component's mask discards.)
    auto l_pSame = MakeGenerator(true, 0x0102030405060708);
    auto l_pOtherTime = MakeGenerator(true, 0x0202030405060708);
    EXPECT_EQ(States(*l_pSame), States(*l_pGenerator));
    EXPECT_NE(States(*l_pOtherTime), States(*l_pGenerator));
}

TEST(TavRandConstruction, SkipsTheCounterBytesWithoutACounter)
{
    auto l_pGenerator = MakeGenerator(false);
    const std::array<uint8_t, 36> l_aSystem = qdv::os::SystemInformation();
    EXPECT_EQ(std::memcmp(l_pGenerator->m_pPool, l_aSystem.data(), 36), 0);
    EXPECT_EQ(l_pGenerator->m_nPoolPosition, 36 + 16);
    EXPECT_EQ(l_pGenerator->m_bSeeded, 1);
    EXPECT_EQ(l_pGenerator->m_aLastCounter[0], 0);
}

}  // namespace
