#include "serverapp/serverframephases.h"

#include <chrono>

const char* CServerFramePhases::Name(int a_nPhase)
{
    static constexpr const char* kNames[kPhaseCount] = {
        "other",        "network",      "AI level 0",    "AI level 1",   "AI level 2",
        "AI level 3",   "AI level 4",   "path searches", "combat rounds", "update pass"};
    return a_nPhase >= 0 && a_nPhase < kPhaseCount ? kNames[a_nPhase] : "?";
}

uint64_t CServerFramePhases::NowNanoseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void CServerFramePhases::SetEnabled(bool a_bEnabled)
{
    m_bEnabled = a_bEnabled;
    m_bInFrame = false;
    m_nDepth = 0;
}

void CServerFramePhases::Charge(uint64_t a_nNow)
{
    m_aTimes[m_nCurrent] += a_nNow > m_nMark ? a_nNow - m_nMark : 0;
    m_nMark = a_nNow;
}

void CServerFramePhases::BeginFrame()
{
    if (!m_bEnabled) {
        return;
    }
    m_aTimes.fill(0);
    m_nDepth = 0;
    m_nCurrent = kOther;
    m_bInFrame = true;
    m_nMark = NowNanoseconds();
}

void CServerFramePhases::EndFrame()
{
    if (!m_bEnabled || !m_bInFrame) {
        return;
    }
    Charge(NowNanoseconds());
    m_bInFrame = false;
    m_nDepth = 0;
    m_nCurrent = kOther;
}

void CServerFramePhases::Enter(EPhase a_nPhase)
{
    if (!m_bEnabled || !m_bInFrame) {
        return;
    }
    if (m_nDepth < kMaxDepth) {
        Charge(NowNanoseconds());
        m_aStack[static_cast<size_t>(m_nDepth)] = m_nCurrent;
        m_nCurrent = a_nPhase < kPhaseCount ? a_nPhase : kOther;
    }
    ++m_nDepth;
}

void CServerFramePhases::Leave()
{
    if (!m_bEnabled || !m_bInFrame || m_nDepth == 0) {
        return;
    }
    --m_nDepth;
    if (m_nDepth < kMaxDepth) {
        Charge(NowNanoseconds());
        m_nCurrent = m_aStack[static_cast<size_t>(m_nDepth)];
    }
}

uint64_t CServerFramePhases::Time(int a_nPhase) const
{
    return a_nPhase >= 0 && a_nPhase < kPhaseCount ? m_aTimes[static_cast<size_t>(a_nPhase)] : 0;
}

CServerFramePhases& ServerFramePhases()
{
    static CServerFramePhases s_phases;
    return s_phases;
}
