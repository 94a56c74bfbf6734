// A clock for tests: the tick count is whatever the test sets.
#pragma once

#include <cstdint>

#include "platform/os.h"

namespace qdv::test {

class FakeClock : public qdv::os::Clock {
public:
    explicit FakeClock(uint32_t a_nTick = 1000) : m_nTick(a_nTick) {}
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = m_nTick;
        return true;
    }
    uint32_t TickCount() override { return m_nTick; }

    void Set(uint32_t a_nTick) { m_nTick = a_nTick; }
    void Advance(uint32_t a_nMs) { m_nTick += a_nMs; }

private:
    uint32_t m_nTick;
};

}  // namespace qdv::test
