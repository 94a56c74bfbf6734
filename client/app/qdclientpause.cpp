// The three clocks of game time: the world timer stops for a game pause and a time stop, the pause
// timer runs during a game pause for the objects the pause spares, the time-stop timer always runs.
// Switching a pause freezes the clocks and hands the frozen reading on, so that the calendar reads
// on without a jump.
#include <algorithm>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"

namespace client_pause {

constexpr uint8_t kGamePause = 1;
constexpr uint8_t kTimeStop = 2;
constexpr uint16_t kTimeStopOnMessage = 205;
constexpr uint16_t kTimeStopOffMessage = 206;
// The in-game GUI's notices of the two pause kinds.
constexpr uint32_t kGamePauseNotice = 2;
constexpr uint32_t kTimeStopNotice = 4;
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

// The object's time reads on from the clock it follows from now on.
void TakeTimeFrom(CQDCObject* a_pObject, const CQDWorldTimer* a_pClock)
{
    if (a_pClock != nullptr) {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        a_pClock->GetWorldTime(&l_nDay, &l_nTime);
        a_pObject->SetWorldTime(l_nDay, l_nTime);
    }
}

CQDCObject* FindClientObject(const CQDClientApp* a_pApp, uint32_t a_nObjectId)
{
    CQDGameObject* l_pObject = a_pApp != nullptr ? a_pApp->GetGameObject(a_nObjectId) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

bool Contains(const std::vector<uint32_t>& a_ids, uint32_t a_nObjectId)
{
    return std::find(a_ids.begin(), a_ids.end(), a_nObjectId) != a_ids.end();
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
    const bool l_bExempt = m_pPauseExempt == nullptr || Contains(*m_pPauseExempt, a_nObjectId);
    if (!l_bExempt) {
        return m_pWorldTimer;
    }
    return (m_nPauseFlags & kTimeStop) ? m_pTimeStopTimer : m_pPauseTimer;
}

void CQDClientAppInternal::ReleasePauseExempt()
{
    using namespace client_pause;
    if (m_pPauseExempt == nullptr) {
        return;
    }
    while (!m_pPauseExempt->empty()) {
        const uint32_t l_nId = m_pPauseExempt->front();
        m_pPauseExempt->erase(m_pPauseExempt->begin());
        CQDCObject* l_pObject = FindClientObject(m_pApp, l_nId);
        if (l_pObject != nullptr) {
            // Out of the list, the clock the object follows is the world's again.
            TakeTimeFrom(l_pObject, GetActiveTimer(l_nId));
            if (CQDCAnimBase* l_pModel = l_pObject->GetAnimBase()) {
                l_pModel->SetAnimateWhilePaused(0);
            }
        }
    }
}

void CQDClientAppInternal::RefreshExemptObject(uint32_t a_nObjectId)
{
    using namespace client_pause;
    if (m_pPauseExempt == nullptr || !Contains(*m_pPauseExempt, a_nObjectId)) {
        return;
    }
    CQDCObject* l_pObject = FindClientObject(m_pApp, a_nObjectId);
    if (l_pObject != nullptr) {
        if (CQDCAnimBase* l_pModel = l_pObject->GetAnimBase()) {
            l_pModel->SetAnimateWhilePaused(1);
        }
        TakeTimeFrom(l_pObject, GetActiveTimer(a_nObjectId));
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
            if (!Contains(*m_pPauseExempt, l_nId)) {
                m_pPauseExempt->push_back(l_nId);
            }
            RefreshExemptObject(l_nId);
        }
    }

    if (m_pGuiInGame != nullptr) {
        // The indicator tells the player that their own creature stands still; without a list
        // nothing does.
        const bool l_bShown = (m_nPauseFlags & (kGamePause | kTimeStop)) != 0 &&
                              (m_pPlayOptions == nullptr || m_pPlayOptions->m_bPauseIndicatorDisabled != 1) &&
                              m_pPauseExempt != nullptr && !Contains(*m_pPauseExempt, m_nPlayerCreatureId);
        m_pGuiInGame->ShowPauseIndicator(l_bShown ? 1 : 0);
        m_pGuiInGame->OnPauseNotice(l_nBit == kTimeStop ? kTimeStopNotice : kGamePauseNotice, a_bOn);
        // ---- portrait buttons ----
        // The portrait's buttons count a time stop as kind 1 and a game pause as kind 2.
        m_pGuiInGame->OnPauseChange(l_nBit == kTimeStop ? 1u : 2u, a_bOn);
        // ---- end of portrait buttons ----
    }
}
