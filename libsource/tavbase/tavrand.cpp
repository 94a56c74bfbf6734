#include "tavbase/tavrand.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/os.h"

namespace {

// Component constants: degree k, left shift q and step shift s of the four Tausworthe generators.
constexpr int32_t kDegrees[4] = {31, 29, 28, 25};
constexpr int32_t kLeftShifts[4] = {6, 2, 13, 3};
constexpr int32_t kStepShifts[4] = {20, 12, 7, 15};

// Start states, used only by a component whose seed is too small. Each is non-zero in the bits
// its mask keeps, so no component can start stuck at zero.
constexpr uint32_t kStartStates[4] = {0x9E3779B9u, 0x7F4A7C15u, 0x6A09E667u, 0xBB67AE85u};

void PutCounter(uint8_t* a_pOut, int64_t a_nValue)
{
    uint64_t l_nValue = static_cast<uint64_t>(a_nValue);
    for (int i = 0; i < 8; ++i) {
        a_pOut[i] = static_cast<uint8_t>(l_nValue >> (8 * i));
    }
}

uint32_t GetU32(const uint8_t* a_pIn)
{
    return uint32_t{a_pIn[0]} | uint32_t{a_pIn[1]} << 8 | uint32_t{a_pIn[2]} << 16 | uint32_t{a_pIn[3]} << 24;
}

}  // namespace

CTavRandInternal::CTavRandInternal()
    : m_bSeeded(0), m_pPool(new uint8_t[kPoolSize]()), m_nPoolPosition(0), m_aLastCounter{0, 0, 0, 0},
      m_nStartTick(0), m_nLastInput(0)
{
    for (int i = 0; i < 4; ++i) {
        m_aDegree[i] = kDegrees[i];
        m_aLeftShift[i] = kLeftShifts[i];
        m_aStepShift[i] = kStepShifts[i];
        // The shifts and masks are ready before seeding, because the random string that makes the
        // seeds may already need a step to replace a zero byte.
        m_aRightShift[i] = m_aDegree[i] - m_aStepShift[i];
        m_aMask[i] = 0xFFFFFFFFu << (32 - m_aDegree[i]);
        m_aState[i] = kStartStates[i];
    }

    GatherEntropy();

    CTavString l_sSeeds = GetRandomString(16);
    uint8_t l_aSeeds[16];
    for (int i = 0; i < 16; ++i) {
        l_aSeeds[i] = static_cast<uint8_t>(l_sSeeds[i]);
    }
    Seed(GetU32(l_aSeeds), GetU32(l_aSeeds + 4), GetU32(l_aSeeds + 8), GetU32(l_aSeeds + 12));

    qdv::os::Clock& l_clock = qdv::os::GetClock();
    int64_t l_nCounter = 0;
    if (!l_clock.Counter(l_nCounter)) {
        l_nCounter = 0;
    }
    for (int64_t& l_nLast : m_aLastCounter) {
        l_nLast = l_nCounter;
    }
    m_nStartTick = l_clock.TickCount();
}

CTavRandInternal::~CTavRandInternal()
{
    delete[] m_pPool;
}

uint32_t CTavRandInternal::Next()
{
    uint32_t l_nResult = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t l_nState = m_aState[i];
        uint32_t l_nFeedback = ((l_nState << m_aLeftShift[i]) ^ l_nState) >> m_aRightShift[i];
        m_aState[i] = ((l_nState & m_aMask[i]) << m_aStepShift[i]) ^ l_nFeedback;
        l_nResult ^= m_aState[i];
    }
    return l_nResult;
}

uint32_t CTavRandInternal::Seed(uint32_t a_nSeed1, uint32_t a_nSeed2, uint32_t a_nSeed3, uint32_t a_nSeed4)
{
    m_bSeeded = 1;
    const uint32_t l_aSeeds[4] = {a_nSeed1, a_nSeed2, a_nSeed3, a_nSeed4};
    for (int i = 0; i < 4; ++i) {
        m_aRightShift[i] = m_aDegree[i] - m_aStepShift[i];
        m_aMask[i] = 0xFFFFFFFFu << (32 - m_aDegree[i]);
        // Seeds up to 2^(k - s) are ignored: they include the states whose masked bits are all
        // zero, and a component in such a state gives nothing but zeros.
        if (l_aSeeds[i] > (1u << m_aRightShift[i])) {
            m_aState[i] = l_aSeeds[i];
        }
    }
    return Next();
}

CTavString CTavRandInternal::GetRandomString(int a_nLength)
{
    if (a_nLength <= 0) {
        return CTavString();
    }
    // The pool folds onto at most its own size; a longer request would read past it.
    const int l_nLength = std::min(a_nLength, static_cast<int>(kPoolSize));

    std::array<uint8_t, kPoolSize + 1> l_aBytes{};
    std::memcpy(l_aBytes.data(), m_pPool, static_cast<size_t>(l_nLength));
    int l_nPos = l_nLength;
    for (; l_nPos + l_nLength <= kPoolSize; l_nPos += l_nLength) {
        for (int i = 0; i < l_nLength; ++i) {
            l_aBytes[i] ^= m_pPool[l_nPos + i];
        }
    }
    for (int i = 0; l_nPos + i < kPoolSize; ++i) {
        l_aBytes[i] ^= m_pPool[l_nPos + i];
    }

    for (int i = 0; i < l_nLength; ++i) {
        if (l_aBytes[i] == 0) {
            l_aBytes[i] = static_cast<uint8_t>(Next() % 250 + 1);
        }
    }
    AddToPool(l_aBytes.data(), l_nLength);
    return CTavString(reinterpret_cast<const char*>(l_aBytes.data()), l_nLength);
}

void CTavRandInternal::AddToPool(const uint8_t* a_pBytes, int a_nCount)
{
    if (!a_pBytes || a_nCount <= 0) {
        return;
    }
    // Written circularly; more than a pool's worth simply goes round again, so nothing is ever
    // written past the end.
    int l_nDone = 0;
    while (l_nDone < a_nCount) {
        int l_nChunk = std::min(a_nCount - l_nDone, kPoolSize - m_nPoolPosition);
        std::memcpy(m_pPool + m_nPoolPosition, a_pBytes + l_nDone, static_cast<size_t>(l_nChunk));
        l_nDone += l_nChunk;
        m_nPoolPosition = static_cast<uint16_t>((m_nPoolPosition + l_nChunk) % kPoolSize);
    }
}

void CTavRandInternal::GatherEntropy()
{
    int64_t l_nCounter = 0;
    if (qdv::os::GetClock().Counter(l_nCounter)) {
        uint8_t l_aCounter[8];
        PutCounter(l_aCounter, l_nCounter);
        AddToPool(l_aCounter, 8);
    }
    const std::array<uint8_t, 36> l_aSystem = qdv::os::SystemInformation();
    AddToPool(l_aSystem.data(), static_cast<int>(l_aSystem.size()));
}

CTavRand::CTavRand() : m_pInternal(new CTavRandInternal()) {}

CTavRand::~CTavRand()
{
    delete m_pInternal;
}

uint32_t CTavRand::Next()
{
    return m_pInternal->Next();
}

CTavString CTavRand::GetRandomString(int a_nLength)
{
    return m_pInternal->GetRandomString(a_nLength);
}

void CTavRand::AddTimingEntropy()
{
    CTavRandInternal& l_generator = *m_pInternal;
    qdv::os::Clock& l_clock = qdv::os::GetClock();
    int64_t l_nReading = 0;
    // Without a counter the tick count is the best time there is.
    if (!l_clock.Counter(l_nReading)) {
        l_nReading = l_clock.TickCount();
    }
    const uint32_t l_nChannel = l_generator.Next() & 3;
    const uint32_t l_nDelta =
        static_cast<uint32_t>(l_generator.m_aLastCounter[l_nChannel]) - static_cast<uint32_t>(l_nReading);
    // The faster channels vary in more of their low bytes.
    static constexpr int s_aBytes[4] = {4, 4, 2, 1};
    uint8_t l_aDelta[4];
    for (int i = 0; i < 4; ++i) {
        l_aDelta[i] = static_cast<uint8_t>(l_nDelta >> (8 * i));
    }
    l_generator.AddToPool(l_aDelta, s_aBytes[l_nChannel]);
    l_generator.m_aLastCounter[l_nChannel] = l_nReading;
}

void CTavRand::AddInputEntropy(uint32_t a_nValue)
{
    CTavRandInternal& l_generator = *m_pInternal;
    const uint16_t l_nDelta = static_cast<uint16_t>(l_generator.m_nLastInput - a_nValue);
    if (l_nDelta == 0) {
        return;
    }
    const uint8_t l_aDelta[2] = {static_cast<uint8_t>(l_nDelta), static_cast<uint8_t>(l_nDelta >> 8)};
    l_generator.AddToPool(l_aDelta, 2);
    l_generator.m_nLastInput = a_nValue;
}
