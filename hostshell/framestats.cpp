/*
 * Counts frame times in a fixed table and, once per period, turns them into a text line with the
 * median, the 99th percentile and the longest frame. If phases are named, a second line shows
 * where the slowest frames spent their time. AddFrame drives it all: it counts the frame, and at
 * the end of a period formats the lines and clears the data for the next. The methods share their
 * state without a lock, so calls must not overlap.
 */
#include "hostshell/framestats.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <utility>

CFrameTimeStats::CFrameTimeStats(uint32_t a_nPeriodMs, std::vector<std::string> a_phaseNames)
    : m_nPeriodMs(a_nPeriodMs), m_phaseNames(std::move(a_phaseNames))
{
    // The per-phase arrays hold kMaxPhases entries, so further names are dropped here and later
    // loops can run to m_phaseNames.size().
    if (m_phaseNames.size() > kMaxPhases) {
        m_phaseNames.resize(kMaxPhases);
    }
    // Room for the slowest frames is taken once, so keeping a frame does not allocate.
    m_slowest.reserve(kSlowestKept);
}

// Takes whole seconds from 1 to 86400 and returns milliseconds: "15" gives 15000. Unset, empty,
// out of range or with other characters after the number, as in "15s", it gives 0, which switches
// the statistics off.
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
    // For 1500 us the exponent is 10. Shifting right by 4 leaves 93, the top seven bits; the mask
    // removes the leading one and leaves 29, so the bucket is 1024 + 0 + 29 = 1053.
    const uint32_t l_nExponent = static_cast<uint32_t>(std::bit_width(a_nMicroseconds)) - 1;  // 10..63
    const uint32_t l_nSub = static_cast<uint32_t>(a_nMicroseconds >> (l_nExponent - 6)) & (kSubBuckets - 1);
    return kExactBuckets + (l_nExponent - 10) * kSubBuckets + l_nSub;
}

// The inverse of BucketOf, giving the smallest time that falls into a bucket: 1053 gives (64 + 29)
// << 4 = 1488. Both must change together.
uint64_t CFrameTimeStats::LowestOf(uint32_t a_nBucket)
{
    if (a_nBucket < kExactBuckets) {
        return a_nBucket;
    }
    const uint32_t l_nExponent = (a_nBucket - kExactBuckets) / kSubBuckets + 10;
    const uint64_t l_nSub = (a_nBucket - kExactBuckets) % kSubBuckets;
    return (kSubBuckets + l_nSub) << (l_nExponent - 6);
}

// Walks up the buckets until the wanted rank is reached. The result is the bucket's lower bound,
// so above the exact range it can lie a little under the real time: 1500 us is reported as 1488.
uint64_t CFrameTimeStats::Percentile(double a_fShare) const
{
    if (m_nFrames == 0) {
        return 0;
    }
    // Adding 0.999999 rounds the rank up: half of 3 frames is 1.5, which gives rank 2. The next
    // line keeps it between 1 and the number of frames.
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
    m_slowest.clear();
}

// Keeps the longest frames in a heap whose comparison is turned round, so the front is the
// shortest one kept. A new frame needs to be compared with that one only.
void CFrameTimeStats::KeepIfSlow(uint64_t a_nMicroseconds, const std::vector<uint32_t>& a_phases)
{
    const auto l_longerFirst = [](const SlowFrame& a_left, const SlowFrame& a_right) {
        return a_left.m_nMicroseconds > a_right.m_nMicroseconds;
    };
    if (m_slowest.size() >= kSlowestKept) {
        if (a_nMicroseconds <= m_slowest.front().m_nMicroseconds) {
            return;
        }
        std::pop_heap(m_slowest.begin(), m_slowest.end(), l_longerFirst);
        m_slowest.pop_back();
    }
    SlowFrame l_frame;
    l_frame.m_nMicroseconds = a_nMicroseconds;
    // Copies no more than both sides have, so a caller may pass fewer phases than there are names,
    // or more.
    std::copy_n(a_phases.begin(), std::min(a_phases.size(), m_phaseNames.size()), l_frame.m_aPhases.begin());
    m_slowest.push_back(l_frame);
    std::push_heap(m_slowest.begin(), m_slowest.end(), l_longerFirst);
}

// Sorting destroys the heap order KeepIfSlow relies on, so Clear must follow before another frame
// is added, as it does in AddFrame.
std::string CFrameTimeStats::SlowestLine(uint32_t a_nElapsedMs)
{
    // The slowest 1 % of the frames, at least one, as far as they were kept.
    const uint64_t l_nWanted = std::max<uint64_t>(1, (m_nFrames + 99) / 100);
    // The share is rounded up, so 250 frames want 3, but no more can be averaged than were kept.
    const size_t l_nCount = static_cast<size_t>(std::min<uint64_t>(l_nWanted, m_slowest.size()));
    std::sort(m_slowest.begin(), m_slowest.end(),
              [](const SlowFrame& a_left, const SlowFrame& a_right) { return a_left.m_nMicroseconds > a_right.m_nMicroseconds; });
    uint64_t l_nTotal = 0;
    std::array<uint64_t, kMaxPhases> l_aTotals{};
    for (size_t i = 0; i < l_nCount; ++i) {
        l_nTotal += m_slowest[i].m_nMicroseconds;
        for (size_t l_nPhase = 0; l_nPhase < m_phaseNames.size(); ++l_nPhase) {
            l_aTotals[l_nPhase] += m_slowest[i].m_aPhases[l_nPhase];
        }
    }
    const uint64_t l_nDivisor = l_nCount > 0 ? l_nCount : 1;
    char l_aPart[160];
    std::snprintf(l_aPart, sizeof(l_aPart), "Slowest 1%% of frames over %u ms: %llu frames, mean %llu us;",
                  static_cast<unsigned>(a_nElapsedMs), static_cast<unsigned long long>(l_nCount),
                  static_cast<unsigned long long>(l_nTotal / l_nDivisor));
    std::string l_sLine = l_aPart;
    for (size_t l_nPhase = 0; l_nPhase < m_phaseNames.size(); ++l_nPhase) {
        // A part that does not fit the buffer is cut, so a very long phase name can lose its time.
        std::snprintf(l_aPart, sizeof(l_aPart), "%s %s %llu us", l_nPhase == 0 ? "" : ",", m_phaseNames[l_nPhase].c_str(),
                      static_cast<unsigned long long>(l_aTotals[l_nPhase] / l_nDivisor));
        l_sLine += l_aPart;
    }
    return l_sLine;
}

bool CFrameTimeStats::AddFrame(uint64_t a_nMicroseconds, uint32_t a_nNowMs, std::string& r_sLine)
{
    std::string l_sPhaseLine;
    return AddFrame(a_nMicroseconds, a_nNowMs, {}, r_sLine, l_sPhaseLine);
}

bool CFrameTimeStats::AddFrame(uint64_t a_nMicroseconds, uint32_t a_nNowMs, const std::vector<uint32_t>& a_phases,
                               std::string& r_sLine, std::string& r_sPhaseLine)
{
    if (m_nPeriodMs == 0) {
        return false;
    }
    if (!m_phaseNames.empty()) {
        KeepIfSlow(a_nMicroseconds, a_phases);
    }
    // The first period begins with the first frame and not with the construction.
    if (!m_bStarted) {
        m_bStarted = true;
        m_nStartMs = a_nNowMs;
    }
    uint32_t& r_nCount = m_counts[BucketOf(a_nMicroseconds)];
    // A full counter stays as it is, and m_nFrames with it, so the sum of the buckets still equals
    // m_nFrames, as Percentile needs.
    if (r_nCount != UINT32_MAX) {
        ++r_nCount;
        ++m_nFrames;
    }
    if (a_nMicroseconds > m_nLongest) {
        m_nLongest = a_nMicroseconds;
    }
    // Unsigned subtraction stays right across the wrap: from 0xFFFFFFF0 to 0x10 gives 32.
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
    // The output strings are written only when the period is over, and have to be formatted before
    // Clear empties the data.
    r_sLine = l_aLine;
    r_sPhaseLine = m_phaseNames.empty() ? std::string() : SlowestLine(l_nElapsed);
    Clear();
    m_nStartMs = a_nNowMs;
    return true;
}
