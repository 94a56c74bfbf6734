/*
 * Delivers timer ticks in a simulated time that moves as Advance is called: Start and Stop edit
 * the table of armed timers, and Advance calls OnTimer for each due tick in time order, on the
 * caller's stack.
 */
#include "testsupport/steppedtimers.h"

namespace qdv::test {

using qdv::patcher::TimerClient;

void SteppedTimerSource::Start(TimerClient* a_pClient, int a_nTimer, int a_nMs)
{
    // A period of zero would keep a timer due forever, and Advance would not return.
    const int l_nPeriod = a_nMs < 1 ? 1 : a_nMs;
    m_armed[{a_pClient, a_nTimer}] = Armed{l_nPeriod, m_nNow + l_nPeriod};
}

void SteppedTimerSource::Stop(TimerClient* a_pClient, int a_nTimer)
{
    m_armed.erase({a_pClient, a_nTimer});
}

void SteppedTimerSource::StopAll(TimerClient* a_pClient)
{
    for (auto l_it = m_armed.begin(); l_it != m_armed.end();) {
        l_it = l_it->first.first == a_pClient ? m_armed.erase(l_it) : std::next(l_it);
    }
}

bool SteppedTimerSource::IsArmed(TimerClient* a_pClient, int a_nTimer) const
{
    return m_armed.count({a_pClient, a_nTimer}) != 0;
}

void SteppedTimerSource::Advance(int a_nMs)
{
    const int l_nEnd = m_nNow + a_nMs;
    for (;;) {
        // The next tick due by the end; a tick may stop or start timers.
        auto l_next = m_armed.end();
        for (auto l_it = m_armed.begin(); l_it != m_armed.end(); ++l_it) {
            if (l_it->second.nDue <= l_nEnd && (l_next == m_armed.end() || l_it->second.nDue < l_next->second.nDue)) {
                l_next = l_it;
            }
        }
        if (l_next == m_armed.end()) {
            break;
        }
        m_nNow = l_next->second.nDue;
        // The next due time is set and the key copied before the callback, which may erase this
        // entry.
        l_next->second.nDue += l_next->second.nPeriod;
        const auto l_key = l_next->first;
        l_key.first->OnTimer(l_key.second);
    }
    m_nNow = l_nEnd;
}

}  // namespace qdv::test
