// The two pause kinds and the clocks that keep running through them.
//
//   flags     world timer   first pause timer   second pause timer
//   0         runs          runs                runs
//   1         frozen        runs                runs
//   2, 3      frozen        frozen              runs
//
// An object exempt from the active pause kind reads its time from that kind's pause timer (the
// second kind wins when both are on); every other object reads the world timer. When a kind ends,
// its exempt objects take the present time of their clock as their last update, and the clocks are
// re-aligned so that the time nobody else saw pass is not counted twice.
#include "gamerules/qdgameobject.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"

namespace server_pause {

void Stamp(CQDWorldTimer* a_pTimer)
{
    a_pTimer->m_nPreviousTime = a_pTimer->GetCurrentMicroseconds();
}

void UpdateAndStamp(CQDWorldTimer* a_pTimer)
{
    a_pTimer->Update();
    Stamp(a_pTimer);
}

}  // namespace server_pause

uint8_t CServerTavAppInternal::GetPauseState() const
{
    if (m_nPauseFlags & QD_PAUSE_SECOND) {
        return 2;
    }
    return (m_nPauseFlags & QD_PAUSE_FIRST) ? 1 : 0;
}

void CServerTavAppInternal::TogglePauseState(uint8_t a_nKind)
{
    SetPauseState(a_nKind, (m_nPauseFlags & a_nKind) == 0 ? 1 : 0);
}

CQDWorldTimer* CServerTavAppInternal::GetActiveTimer(uint32_t a_nObjectId) const
{
    if (a_nObjectId == QD_OBJECT_INVALID || (m_nPauseFlags & (QD_PAUSE_FIRST | QD_PAUSE_SECOND)) == 0) {
        return m_pWorldTimer;
    }
    if (m_nPauseFlags & QD_PAUSE_SECOND) {
        return m_lstSecondPauseExempt.Contains(a_nObjectId) ? m_pSecondPauseTimer : m_pWorldTimer;
    }
    return m_lstFirstPauseExempt.Contains(a_nObjectId) ? m_pFirstPauseTimer : m_pWorldTimer;
}

bool CServerTavAppInternal::IsPauseExemptObject(uint32_t a_nObjectId) const
{
    if (m_nPauseFlags & QD_PAUSE_SECOND) {
        return m_lstSecondPauseExempt.Contains(a_nObjectId) != 0;
    }
    if (m_nPauseFlags & QD_PAUSE_FIRST) {
        return m_lstFirstPauseExempt.Contains(a_nObjectId) != 0;
    }
    return true;
}

void CServerTavAppInternal::AddPauseExemptObject(uint32_t a_nObjectId, uint8_t a_nKind)
{
    CTavArrayList<uint32_t>* l_pList = a_nKind == 2 ? &m_lstSecondPauseExempt
                                       : a_nKind == 1 ? &m_lstFirstPauseExempt
                                                      : nullptr;
    if (l_pList != nullptr && l_pList->Contains(a_nObjectId) == 0) {
        l_pList->Add(a_nObjectId);
    }
}

void CServerTavAppInternal::RemovePauseExemptObject(uint32_t a_nObjectId, uint8_t a_nKind)
{
    CTavArrayList<uint32_t>* l_pList = a_nKind == 2 ? &m_lstSecondPauseExempt
                                       : a_nKind == 1 ? &m_lstFirstPauseExempt
                                                      : nullptr;
    if (l_pList != nullptr) {
        l_pList->Remove(a_nObjectId);
    }
}

CTavArrayList<uint32_t>* CServerTavAppInternal::GetPauseExemptList()
{
    if (m_nPauseFlags & QD_PAUSE_SECOND) {
        return &m_lstSecondPauseExempt;
    }
    return (m_nPauseFlags & QD_PAUSE_FIRST) ? &m_lstFirstPauseExempt : nullptr;
}

void CServerTavAppInternal::SetPauseState(uint8_t a_nKind, int a_bOn)
{
    using namespace server_pause;
    const bool l_bOn = a_bOn != 0;
    if ((a_nKind & (QD_PAUSE_FIRST | QD_PAUSE_SECOND)) == 0 || ((m_nPauseFlags & a_nKind) != 0) == l_bOn) {
        return;
    }
    CQDWorldTimer* l_pWorld = m_pWorldTimer;
    CQDWorldTimer* l_pFirst = m_pFirstPauseTimer;
    CQDWorldTimer* l_pSecond = m_pSecondPauseTimer;
    const bool l_bTimers = l_pWorld != nullptr && l_pFirst != nullptr && l_pSecond != nullptr;
    // Exempt objects of the ending kind take the present time of their clock as their last update.
    const auto l_stampExempt = [this](const CTavArrayList<uint32_t>& a_list) {
        for (int32_t i = 0; i < a_list.num; ++i) {
            CQDGameObject* l_pGameObject = GetGameObject(a_list[i]);
            CQDSObject* l_pObject = l_pGameObject != nullptr ? l_pGameObject->AsServerObject() : nullptr;
            CQDWorldTimer* l_pTimer = GetActiveTimer(a_list[i]);
            if (l_pObject != nullptr && l_pTimer != nullptr) {
                uint32_t l_nDay = 0;
                uint32_t l_nTime = 0;
                l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
                l_pObject->SetLastUpdateTime(l_nDay, l_nTime);
            }
        }
    };

    if (l_bOn) {
        m_nPauseFlags |= a_nKind;
        if (l_bTimers) {
            l_pWorld->PauseWorldTime();
            if (m_nPauseFlags & QD_PAUSE_SECOND) {
                l_pFirst->PauseWorldTime();
            }
        }
    } else if (a_nKind == QD_PAUSE_SECOND) {
        m_nPauseFlags &= static_cast<uint8_t>(~QD_PAUSE_SECOND);
        if (l_bTimers) {
            l_pSecond->PauseWorldTime();
        }
        // With the flag gone each object reads the clock it follows from now on.
        l_stampExempt(m_lstSecondPauseExempt);
        if (l_bTimers) {
            *l_pSecond = *l_pFirst;
            UpdateAndStamp(l_pSecond);
            UpdateAndStamp(l_pFirst);
            if (m_nPauseFlags & QD_PAUSE_FIRST) {
                l_pFirst->UnPauseWorldTime();
                l_pSecond->UnPauseWorldTime();
            } else {
                UpdateAndStamp(l_pWorld);
                l_pWorld->UnPauseWorldTime();
                l_pFirst->UnPauseWorldTime();
                l_pSecond->UnPauseWorldTime();
            }
        }
    } else if (a_nKind == QD_PAUSE_FIRST) {
        m_nPauseFlags &= static_cast<uint8_t>(~QD_PAUSE_FIRST);
        if (l_bTimers) {
            l_pFirst->PauseWorldTime();
            l_pSecond->PauseWorldTime();
        }
        l_stampExempt(m_lstFirstPauseExempt);
        if (l_bTimers) {
            *l_pFirst = *l_pWorld;
            *l_pSecond = *l_pWorld;
            l_pWorld->Update();
            l_pFirst->Update();
            l_pSecond->Update();
            Stamp(l_pSecond);
            Stamp(l_pFirst);
            Stamp(l_pWorld);
            l_pWorld->UnPauseWorldTime();
            l_pFirst->UnPauseWorldTime();
            l_pSecond->UnPauseWorldTime();
        }
    } else {
        m_nPauseFlags &= static_cast<uint8_t>(~a_nKind);
    }
    // The message reads the exempt list in force from the server itself.
    if (m_pMessage != nullptr) {
        m_pMessage->SendModulePause(a_nKind, l_bOn ? 1 : 0);
    }
}
