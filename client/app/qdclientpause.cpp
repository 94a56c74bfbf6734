// The three clocks of game time: the world timer stops for a game pause and a time stop, the pause
// timer runs during a game pause for the objects the pause spares, the time-stop timer always runs.
// Switching a pause freezes the clocks and hands the frozen reading on, so that the calendar reads
// on without a jump.
#include <algorithm>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientappinternal.h"
#include "gamerules/qdworldtimer.h"

namespace client_pause {

constexpr uint8_t kGamePause = 1;
constexpr uint8_t kTimeStop = 2;
constexpr uint16_t kTimeStopOnMessage = 205;
constexpr uint16_t kTimeStopOffMessage = 206;
// Stopped time is told in red.
constexpr const char* kTimeStopColor = "<c\xff\x01\x01>";

void Freeze(CQDWorldTimer* a_pTimer)
{
    if (a_pTimer != nullptr) {
        a_pTimer->PauseWorldTime();
    }
}

// Updated and made to count from now.
void Restart(CQDWorldTimer* a_pTimer)
{
    if (a_pTimer != nullptr) {
        a_pTimer->Update();
        a_pTimer->m_nPreviousTime = a_pTimer->m_nCurrentTime;
    }
}

void RunOn(CQDWorldTimer* a_pTimer)
{
    if (a_pTimer != nullptr) {
        a_pTimer->UnPauseWorldTime();
    }
}

void Copy(CQDWorldTimer* a_pTarget, const CQDWorldTimer* a_pSource)
{
    if (a_pTarget != nullptr && a_pSource != nullptr) {
        *a_pTarget = *a_pSource;
    }
}

}  // namespace client_pause

int32_t CQDClientAppInternal::GetPauseState() const
{
    using namespace client_pause;
    if (m_nPauseFlags & kTimeStop) {
        return 2;
    }
    return (m_nPauseFlags & kGamePause) ? 1 : 0;
}

CQDWorldTimer* CQDClientAppInternal::GetActiveTimer(uint32_t a_nObjectId) const
{
    using namespace client_pause;
    if (a_nObjectId == kInvalidObjectId || (m_nPauseFlags & (kGamePause | kTimeStop)) == 0) {
        return m_pWorldTimer;
    }
    const bool l_bExempt =
        m_pPauseExempt == nullptr ||
        std::find(m_pPauseExempt->begin(), m_pPauseExempt->end(), a_nObjectId) != m_pPauseExempt->end();
    if (!l_bExempt) {
        return m_pWorldTimer;
    }
    return (m_nPauseFlags & kTimeStop) ? m_pTimeStopTimer : m_pPauseTimer;
}

void CQDClientAppInternal::ReleasePauseExempt()
{
    if (m_pPauseExempt != nullptr) {
        m_pPauseExempt->clear();
    }
}

void CQDClientAppInternal::SetPauseState(uint8_t a_nKind, int32_t a_bOn,
                                         std::unique_ptr<std::vector<uint32_t>> a_pExempt)
{
    using namespace client_pause;
    const uint8_t l_nBit = a_nKind == 2 ? kTimeStop : a_nKind == 1 ? kGamePause : 0;
    if (l_nBit == 0 || ((m_nPauseFlags & l_nBit) != 0) == (a_bOn != 0)) {
        return;
    }
    CQDCArea* l_pArea = m_pModule != nullptr ? m_pModule->GetCurrentArea() : nullptr;
    if (a_bOn) {
        m_nPauseFlags = static_cast<uint8_t>(m_nPauseFlags | l_nBit);
        Freeze(m_pWorldTimer);
        for (int i = 0; i < 2 && m_pWorldTimer != nullptr; ++i) {
            m_pWorldTimer->Update();
        }
        if (m_nPauseFlags & kTimeStop) {
            Freeze(m_pPauseTimer);
            for (int i = 0; i < 2 && m_pPauseTimer != nullptr; ++i) {
                m_pPauseTimer->Update();
            }
            AddFeedbackMessage(kTimeStopOnMessage, nullptr, CTavString(kTimeStopColor));
        }
        if (l_pArea != nullptr) {
            l_pArea->SetScenePaused(1);
        }
    } else if (l_nBit == kTimeStop) {
        m_nPauseFlags = static_cast<uint8_t>(m_nPauseFlags & ~kTimeStop);
        Freeze(m_pTimeStopTimer);
        Copy(m_pTimeStopTimer, m_pPauseTimer);
        Restart(m_pPauseTimer);
        Restart(m_pTimeStopTimer);
        if ((m_nPauseFlags & kGamePause) == 0) {
            Restart(m_pWorldTimer);
            RunOn(m_pWorldTimer);
            if (l_pArea != nullptr) {
                l_pArea->SetScenePaused(0);
            }
        }
        RunOn(m_pPauseTimer);
        RunOn(m_pTimeStopTimer);
        AddFeedbackMessage(kTimeStopOffMessage, nullptr, CTavString(kTimeStopColor));
    } else {
        m_nPauseFlags = static_cast<uint8_t>(m_nPauseFlags & ~kGamePause);
        Freeze(m_pPauseTimer);
        Freeze(m_pTimeStopTimer);
        Copy(m_pPauseTimer, m_pWorldTimer);
        Copy(m_pTimeStopTimer, m_pWorldTimer);
        for (CQDWorldTimer* l_pTimer : {m_pWorldTimer, m_pPauseTimer, m_pTimeStopTimer}) {
            Restart(l_pTimer);
        }
        for (CQDWorldTimer* l_pTimer : {m_pWorldTimer, m_pPauseTimer, m_pTimeStopTimer}) {
            RunOn(l_pTimer);
        }
        if (l_pArea != nullptr) {
            l_pArea->SetScenePaused(0);
        }
    }

    ReleasePauseExempt();
    if (a_pExempt != nullptr) {
        if (m_pPauseExempt == nullptr) {
            m_pPauseExempt = std::make_unique<std::vector<uint32_t>>();
        }
        for (uint32_t l_nId : *a_pExempt) {
            if (std::find(m_pPauseExempt->begin(), m_pPauseExempt->end(), l_nId) == m_pPauseExempt->end()) {
                m_pPauseExempt->push_back(l_nId);
            }
        }
    }
}
