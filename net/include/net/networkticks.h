// Wrap-safe arithmetic on the network layer's 32-bit millisecond ticks and 16-bit frame sequence
// numbers. Every deadline and every sequence comparison of the connection windows goes through
// these, so that a connection behaves the same just before and just after the tick count wraps
// (about every 49.7 days) and when sequence numbers pass from 65535 to 0.
//
// A deadline is stored as now + interval, wrapping; it is due once the signed distance from the
// deadline to now is not negative. This holds for intervals below 2^31 ms (about 24 days), which
// every interval of the layer is kept under.
#pragma once

#include <cstdint>

// Signed distance a - b of two tick readings.
inline int32_t NetTickDiff(uint32_t a_nA, uint32_t a_nB)
{
    return static_cast<int32_t>(a_nA - a_nB);
}

// Now has reached the deadline (due at or after it).
inline bool NetTickReached(uint32_t a_nNow, uint32_t a_nDeadline)
{
    return NetTickDiff(a_nNow, a_nDeadline) >= 0;
}

// The deadline lies strictly before now.
inline bool NetTickPassed(uint32_t a_nNow, uint32_t a_nDeadline)
{
    return NetTickDiff(a_nNow, a_nDeadline) > 0;
}

// Intervals are kept below 2^31 ms so that the comparisons above stay exact.
constexpr uint32_t kNetMaxInterval = 0x7FFFFFFFu;

// x lies in the ring interval [low, high) of 16-bit sequence numbers; low == high is empty.
inline bool NetSeqInRange(uint32_t a_nX, uint32_t a_nLow, uint32_t a_nHigh)
{
    a_nX &= 0xFFFFu;
    a_nLow &= 0xFFFFu;
    a_nHigh &= 0xFFFFu;
    if (a_nLow <= a_nHigh) {
        return a_nLow <= a_nX && a_nX < a_nHigh;
    }
    return a_nX >= a_nLow || a_nX < a_nHigh;
}

inline uint32_t NetSeqNext(uint32_t a_nSeq)
{
    return (a_nSeq + 1) & 0xFFFFu;
}
