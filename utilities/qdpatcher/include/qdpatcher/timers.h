// Where the skinned controls take their timers from. The controls only arm and stop numbered timers;
// the source in force says when they tick: Qt timers in the program, a stepped clock in tests, so
// that a hover or an auto-repeat can be checked to the millisecond without waiting.
#pragma once

namespace qdv::patcher {

// A control that owns timers.
class TimerClient {
public:
    virtual ~TimerClient() = default;
    virtual void OnTimer(int a_nTimer) = 0;
};

// Virtual because tests replace it with a stepped one.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Starts (or restarts) timer a_nTimer of the client, ticking every a_nMs milliseconds.
    virtual void Start(TimerClient* a_pClient, int a_nTimer, int a_nMs) = 0;
    virtual void Stop(TimerClient* a_pClient, int a_nTimer) = 0;
    // Stops every timer of a client that goes away.
    virtual void StopAll(TimerClient* a_pClient) = 0;

    // The source in force: the one last installed, else Qt's timers.
    static TimerSource& Current();
    // Puts a source in force (nullptr: Qt's timers again); answers the one it replaces.
    static TimerSource* Install(TimerSource* a_pSource);
};

}  // namespace qdv::patcher
