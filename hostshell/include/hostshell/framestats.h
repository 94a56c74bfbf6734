// Frame-time statistics of the dedicated server, for operators and the soak bench: opted into with
// the QDHOST_FRAMESTATS environment variable (seconds between lines), it writes one log line per
// period with the number of frames, the median, the 99th percentile and the longest frame. Given
// the names of the frame's phases, it also keeps the slowest frames of the period with their time
// per phase and writes a second line: what the slowest 1 % of frames spent their time on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CFrameTimeStats {
public:
    // a_nPeriodMs: how long one line's period lasts; 0 turns the statistics off.
    explicit CFrameTimeStats(uint32_t a_nPeriodMs) : m_nPeriodMs(a_nPeriodMs) {}
    // With phases: at most kMaxPhases names (more are dropped).
    CFrameTimeStats(uint32_t a_nPeriodMs, std::vector<std::string> a_phaseNames);

    static constexpr size_t kMaxPhases = 16;
    // The slowest frames of a period kept with their phases; the 1 % line covers at most these.
    static constexpr size_t kSlowestKept = 256;

    // The period from the environment's QDHOST_FRAMESTATS (whole seconds, 1 to 86400); 0 when it
    // is unset or not such a number.
    static uint32_t PeriodFromEnvironment();

    bool Enabled() const { return m_nPeriodMs != 0; }

    // Counts one frame that took a_nMicroseconds, ending at tick a_nNowMs (milliseconds of the
    // process clock). When the period is over, r_sLine receives the period's line (without time
    // stamp), the counts start again and the answer is true.
    bool AddFrame(uint64_t a_nMicroseconds, uint32_t a_nNowMs, std::string& r_sLine);
    // The same with the frame's time per phase (microseconds, one per name; missing ones count 0).
    // At the end of a period with phase names, r_sPhaseLine receives the line of the slowest 1 %
    // of its frames: their count, their mean length and their mean time per phase.
    bool AddFrame(uint64_t a_nMicroseconds, uint32_t a_nNowMs, const std::vector<uint32_t>& a_phases,
                  std::string& r_sLine, std::string& r_sPhaseLine);

    uint64_t Frames() const { return m_nFrames; }
    // The smallest frame time (microseconds, within 1/64 above 1 ms) that at least a_fShare of the
    // period's frames do not exceed; 0 with no frames.
    uint64_t Percentile(double a_fShare) const;
    uint64_t Longest() const { return m_nLongest; }

private:
    static constexpr uint32_t kExactBuckets = 1024;
    static constexpr uint32_t kSubBuckets = 64;
    static constexpr uint32_t kBuckets = kExactBuckets + (64 - 10) * kSubBuckets;

    static uint32_t BucketOf(uint64_t a_nMicroseconds);
    static uint64_t LowestOf(uint32_t a_nBucket);
    void Clear();
    void KeepIfSlow(uint64_t a_nMicroseconds, const std::vector<uint32_t>& a_phases);
    std::string SlowestLine(uint32_t a_nElapsedMs);

    struct SlowFrame {
        uint64_t m_nMicroseconds = 0;
        std::array<uint32_t, kMaxPhases> m_aPhases{};
    };

    uint32_t m_nPeriodMs;
    bool m_bStarted = false;
    uint32_t m_nStartMs = 0;
    uint64_t m_nFrames = 0;
    uint64_t m_nLongest = 0;
    std::array<uint32_t, kBuckets> m_counts{};
    std::vector<std::string> m_phaseNames;
    // A min-heap on the frame length once full: the shortest kept frame is replaced first.
    std::vector<SlowFrame> m_slowest;
};
