// A timer source for tests of the updater's controls: its time moves only when the test moves it,
// so a hover or an auto-repeat is checked to the millisecond without waiting.
#pragma once

#include <map>
#include <utility>

#include "qdpatcher/timers.h"

namespace qdv::test {

class SteppedTimerSource : public qdv::patcher::TimerSource {
public:
    void Start(qdv::patcher::TimerClient* a_pClient, int a_nTimer, int a_nMs) override;
    void Stop(qdv::patcher::TimerClient* a_pClient, int a_nTimer) override;
    void StopAll(qdv::patcher::TimerClient* a_pClient) override;
    // Moves time on, ticking every armed timer whose time comes, in time order.
    void Advance(int a_nMs);
    bool IsArmed(qdv::patcher::TimerClient* a_pClient, int a_nTimer) const;
    int Now() const { return m_nNow; }

private:
    struct Armed {
        int nPeriod = 0;
        int nDue = 0;
    };
    std::map<std::pair<qdv::patcher::TimerClient*, int>, Armed> m_armed;
    int m_nNow = 0;
};

}  // namespace qdv::test
