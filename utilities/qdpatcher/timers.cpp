/*
 * Delivers numbered timer ticks to clients through Qt timers, behind a source that can be
 * exchanged. Current answers the installed source or, without one, a shared Qt source made on
 * first use. A client's timers live in one map until StopAll removes them.
 */
#include "qdpatcher/timers.h"

#include <QTimer>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace qdv::patcher {

namespace {

// Qt's timers, one QTimer per client and number.
class QtTimerSource : public TimerSource {
public:
    void Start(TimerClient* a_pClient, int a_nTimer, int a_nMs) override
    {
        // The first start for a client and number creates an empty entry, which is filled and
        // connected once. A later start only restarts the same QTimer, so a tick is not delivered
        // twice.
        auto& l_pTimer = m_timers[{a_pClient, a_nTimer}];
        if (!l_pTimer) {
            l_pTimer = std::make_unique<QTimer>();
            QObject::connect(l_pTimer.get(), &QTimer::timeout, [a_pClient, a_nTimer] { a_pClient->OnTimer(a_nTimer); });
        }
        l_pTimer->start(a_nMs);
    }
    // Keeps the stopped timer in the map for its next start; an unknown timer is ignored.
    void Stop(TimerClient* a_pClient, int a_nTimer) override
    {
        auto l_found = m_timers.find({a_pClient, a_nTimer});
        if (l_found != m_timers.end()) {
            l_found->second->stop();
        }
    }
    // Destroys the client's timers. They hold its plain pointer, so a client has to call this
    // before it goes away.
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

// Returns the earlier source for the caller to put back; null brings the Qt timers back. Ownership
// stays with the caller.
TimerSource* TimerSource::Install(TimerSource* a_pSource)
{
    TimerSource* l_pOld = g_pTimerSource;
    g_pTimerSource = a_pSource;
    return l_pOld;
}

}  // namespace qdv::patcher
