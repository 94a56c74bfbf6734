// A clock that stands still unless a test moves it: the counter reads m_nValue microseconds and the
// tick count follows it in milliseconds, so timed code under test sees exactly the time it is given.
#pragma once

#include <cstdint>

#include "platform/os.h"

namespace qdv::test {

class StillClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = m_nValue;
        return true;
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(m_nValue / 1000); }

    int64_t m_nValue = 5000000;
};

}  // namespace qdv::test
