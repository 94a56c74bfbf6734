#include "hostshell/framestats.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

uint32_t CFrameTimeStats::PeriodFromEnvironment()
{
    const char* l_pValue = std::getenv("QDHOST_FRAMESTATS");
    if (l_pValue == nullptr || l_pValue[0] == '\0') {
        return 0;
    }
    char* l_pEnd = nullptr;
    const long l_nSeconds = std::strtol(l_pValue, &l_pEnd, 10);
    if (l_pEnd == nullptr || *l_pEnd != '\0' || l_nSeconds < 1 || l_nSeconds > 86400) {
        return 0;
    }
    return static_cast<uint32_t>(l_nSeconds) * 1000u;
}

// Exact below 1024 us; above, 64 steps per power of two keep the fixed table small whatever the
// frame lengths, so the statistics never grow the server's memory.
uint32_t CFrameTimeStats::BucketOf(uint64_t a_nMicroseconds)
{
    if (a_nMicroseconds < kExactBuckets) {
        return static_cast<uint32_t>(a_nMicroseconds);
    }
    const uint32_t l_nExponent = static_cast<uint32_t>(std::bit_width(a_nMicroseconds)) - 1;  // 10..63
    const uint32_t l_nSub = static_cast<uint32_t>(a_nMicroseconds >> (l_nExponent - 6)) & (kSubBuckets - 1);
    return kExactBuckets + (l_nExponent - 10) * kSubBuckets + l_nSub;
}

uint64_t CFrameTimeStats::LowestOf(uint32_t a_nBucket)
{
    if (a_nBucket < kExactBuckets) {
        return a_nBucket;
    }
    const uint32_t l_nExponent = (a_nBucket - kExactBuckets) / kSubBuckets + 10;
    const uint64_t l_nSub = (a_nBucket - kExactBuckets) % kSubBuckets;
    return (kSubBuckets + l_nSub) << (l_nExponent - 6);
}

uint64_t CFrameTimeStats::Percentile(double a_fShare) const
{
    if (m_nFrames == 0) {
        return 0;
    }
    uint64_t l_nRank = static_cast<uint64_t>(a_fShare * static_cast<double>(m_nFrames) + 0.999999);
    l_nRank = l_nRank < 1 ? 1 : (l_nRank > m_nFrames ? m_nFrames : l_nRank);
    uint64_t l_nSeen = 0;
    for (uint32_t l_nBucket = 0; l_nBucket < kBuckets; ++l_nBucket) {
        l_nSeen += m_counts[l_nBucket];
        if (l_nSeen >= l_nRank) {
            return LowestOf(l_nBucket);
        }
    }
    return m_nLongest;
}

void CFrameTimeStats::Clear()
{
    m_counts.fill(0);
    m_nFrames = 0;
    m_nLongest = 0;
}

bool CFrameTimeStats::AddFrame(uint64_t a_nMicroseconds, uint32_t a_nNowMs, std::string& r_sLine)
{
    if (m_nPeriodMs == 0) {
        return false;
    }
    if (!m_bStarted) {
        m_bStarted = true;
        m_nStartMs = a_nNowMs;
    }
    uint32_t& r_nCount = m_counts[BucketOf(a_nMicroseconds)];
    if (r_nCount != UINT32_MAX) {
        ++r_nCount;
        ++m_nFrames;
    }
    if (a_nMicroseconds > m_nLongest) {
        m_nLongest = a_nMicroseconds;
    }
    const uint32_t l_nElapsed = a_nNowMs - m_nStartMs;  // wraps with the tick count
    if (l_nElapsed < m_nPeriodMs) {
        return false;
    }
    char l_aLine[200];
    std::snprintf(l_aLine, sizeof(l_aLine),
                  "Frame time over %u ms: %llu frames, median %llu us, 99th percentile %llu us, longest %llu us",
                  static_cast<unsigned>(l_nElapsed), static_cast<unsigned long long>(m_nFrames),
                  static_cast<unsigned long long>(Percentile(0.5)), static_cast<unsigned long long>(Percentile(0.99)),
                  static_cast<unsigned long long>(m_nLongest));
    r_sLine = l_aLine;
    Clear();
    m_nStartMs = a_nNowMs;
    return true;
}
