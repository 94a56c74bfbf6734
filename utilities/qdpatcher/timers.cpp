#include "qdpatcher/timers.h"

#include <QTimer>

#include <memory>
#include <vector>

namespace qdv::patcher {

namespace {

// Qt's timers, one QTimer per client and number.
class QtTimerSource : public TimerSource {
public:
    void Start(TimerClient* a_pClient, int a_nTimer, int a_nMs) override
    {
        auto& l_pTimer = m_timers[{a_pClient, a_nTimer}];
        if (!l_pTimer) {
            l_pTimer = std::make_unique<QTimer>();
            QObject::connect(l_pTimer.get(), &QTimer::timeout, [a_pClient, a_nTimer] { a_pClient->OnTimer(a_nTimer); });
        }
        l_pTimer->start(a_nMs);
    }
    void Stop(TimerClient* a_pClient, int a_nTimer) override
    {
        auto l_found = m_timers.find({a_pClient, a_nTimer});
        if (l_found != m_timers.end()) {
            l_found->second->stop();
        }
    }
    void StopAll(TimerClient* a_pClient) override
    {
        for (auto l_it = m_timers.begin(); l_it != m_timers.end();) {
            l_it = l_it->first.first == a_pClient ? m_timers.erase(l_it) : std::next(l_it);
        }
    }

private:
    std::map<std::pair<TimerClient*, int>, std::unique_ptr<QTimer>> m_timers;
};

TimerSource* g_pTimerSource = nullptr;

}  // namespace

TimerSource& TimerSource::Current()
{
    static QtTimerSource s_qtTimers;
    return g_pTimerSource != nullptr ? *g_pTimerSource : s_qtTimers;
}

TimerSource* TimerSource::Install(TimerSource* a_pSource)
{
    TimerSource* l_pOld = g_pTimerSource;
    g_pTimerSource = a_pSource;
    return l_pOld;
}

void SteppedTimerSource::Start(TimerClient* a_pClient, int a_nTimer, int a_nMs)
{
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
        l_next->second.nDue += l_next->second.nPeriod;
        const auto l_key = l_next->first;
        l_key.first->OnTimer(l_key.second);
    }
    m_nNow = l_nEnd;
}

}  // namespace qdv::patcher
