// The module's own turn in the AI master's update: the heartbeat every 6 seconds of world time,
// and between heartbeats the calendar and day phase kept in step with the world timer, every
// player told what changed.
#include <algorithm>
#include <climits>

#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverarea/qdsarea.h"

namespace qdsmodule_clock {

constexpr uint32_t kHeartbeatMilliseconds = 6000;
// The effect that pauses the game for everybody but its carrier.
constexpr uint16_t kPausingEffectType = 64;

// The millisecond part of a - b; 0 when a lies before b.
uint32_t MillisecondsSince(const CQDWorldTimer& a_timer, uint32_t a_nDay, uint32_t a_nTime, uint32_t a_nSinceDay,
                           uint32_t a_nSinceTime, bool* r_pBackwards = nullptr)
{
    uint32_t l_nDays = 0;
    uint32_t l_nMilliseconds = 0;
    const bool l_bBackwards =
        a_timer.GetTimeDifference(a_nDay, a_nTime, a_nSinceDay, a_nSinceTime, &l_nDays, &l_nMilliseconds) != 0;
    if (r_pBackwards != nullptr) {
        *r_pBackwards = l_bBackwards;
    }
    return l_bBackwards ? 0 : l_nMilliseconds;
}

bool CarriesPausingEffect(const CQDSObject& a_object)
{
    return std::any_of(a_object.m_lstEffects.element, a_object.m_lstEffects.element + a_object.m_lstEffects.num,
                       [](const CGameEffect* a_pEffect) {
                           return a_pEffect != nullptr && a_pEffect->m_nType == kPausingEffectType;
                       });
}

}  // namespace qdsmodule_clock

void CQDSModule::AIUpdate()
{
    if (m_nAIUpdatePos == -1) {
        // Without areas the module's own turn comes round at every call.
        m_nAIUpdatePos = m_aAreaIds.num > 0 ? 0 : -1;
        UpdateClock();
        return;
    }
    if (m_nAIUpdatePos < m_aAreaIds.num) {
        CServerTavApp* l_pApp = GetServerTavApp();
        if (CQDSArea* l_pArea = l_pApp != nullptr ? l_pApp->GetAreaById(m_aAreaIds[m_nAIUpdatePos]) : nullptr) {
            l_pArea->AIUpdate();
        }
    }
    // Also past an area list that shrank meanwhile: back to the module's own turn.
    if (++m_nAIUpdatePos >= m_aAreaIds.num) {
        m_nAIUpdatePos = -1;
    }
}

int32_t CQDSModule::UpdateClock()
{
    using namespace qdsmodule_clock;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer == nullptr) {
        return 0;
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    l_pTimer->GetWorldTime(&l_nDay, &l_nTime);

    // Only the millisecond part counts: a day and 3 seconds is not yet a heartbeat. A clock set
    // back before the last heartbeat starts the count again at once rather than holding every
    // heartbeat back until the world time catches up.
    bool l_bBackwards = false;
    const uint32_t l_nSinceHeartbeat =
        MillisecondsSince(*l_pTimer, l_nDay, l_nTime, m_nLastHeartbeatDay, m_nLastHeartbeatTime, &l_bBackwards);
    if (l_bBackwards || l_nSinceHeartbeat >= kHeartbeatMilliseconds) {
        // The first call after construction only starts the count.
        if (m_nLastHeartbeatTime != 0) {
            RunModuleScript(m_sScripts[QD_MODULE_SCRIPT_HEARTBEAT]);
        }
        m_nLastHeartbeatDay = l_nDay;
        m_nLastHeartbeatTime = l_nTime;
        return 1;
    }

    const uint32_t l_nElapsed = MillisecondsSince(*l_pTimer, l_nDay, l_nTime, m_nLastUpdateDay, m_nLastUpdateTime);
    UpdateCalendar(l_nDay, l_nTime, l_nElapsed);
    m_nLastUpdateDay = l_nDay;
    m_nLastUpdateTime = l_nTime;
    if (l_pApp->GetPauseState() == QD_PAUSE_FIRST) {
        CheckPauseEnd();
    }
    return 0;
}

uint8_t CQDSModule::ComputeDayPhase(uint32_t a_nHour, uint8_t a_nDawnHour, uint8_t a_nDuskHour)
{
    if (a_nDawnHour == a_nDuskHour) {
        return QD_DAY_PHASE_DAY;
    }
    if (a_nHour == a_nDawnHour) {
        return QD_DAY_PHASE_DAWN;
    }
    if (a_nHour == a_nDuskHour) {
        return QD_DAY_PHASE_DUSK;
    }
    if (a_nDawnHour < a_nDuskHour) {
        return a_nHour < a_nDawnHour || a_nHour > a_nDuskHour ? QD_DAY_PHASE_NIGHT : QD_DAY_PHASE_DAY;
    }
    // Dawn after dusk: the day runs over midnight.
    return a_nHour < a_nDuskHour || a_nHour > a_nDawnHour ? QD_DAY_PHASE_DAY : QD_DAY_PHASE_NIGHT;
}

uint8_t CQDSModule::UpdateCalendar(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint32_t a_nElapsed)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer == nullptr) {
        return 0;
    }
    uint32_t l_nYear = 0;
    uint32_t l_nMonth = 0;
    uint32_t l_nDay = 0;
    l_pTimer->ConvertDayToCalendar(a_nDay, &l_nYear, &l_nMonth, &l_nDay);
    uint32_t l_nHour = 0;
    uint32_t l_nMinute = 0;
    uint32_t l_nSecond = 0;
    uint32_t l_nMillisecond = 0;
    l_pTimer->ConvertTimeOfDay(a_nTimeOfDay, &l_nHour, &l_nMinute, &l_nSecond, &l_nMillisecond);
    const uint8_t l_nPhase = ComputeDayPhase(l_nHour, m_nDawnHour, m_nDuskHour);

    // The time since the last update was spent in the phase held until now.
    if (m_nDayPhase == QD_DAY_PHASE_DAWN || m_nDayPhase == QD_DAY_PHASE_DUSK) {
        const int64_t l_nSum = static_cast<int64_t>(m_nTransitionTime) + a_nElapsed;
        m_nTransitionTime = static_cast<int32_t>(std::min<int64_t>(l_nSum, INT32_MAX));
    } else {
        m_nTransitionTime = 0;
    }

    uint8_t l_nFlags = 0;
    if (m_nDayPhase != l_nPhase) {
        m_nDayPhase = l_nPhase;
        l_nFlags |= QD_TIME_CHANGED_PHASE;
    }
    if (m_nHour != l_nHour) {
        m_nHour = l_nHour;
        l_nFlags |= QD_TIME_CHANGED_HOUR;
    }
    if (m_nDay != l_nDay) {
        m_nDay = l_nDay;
        l_nFlags |= QD_TIME_CHANGED_DAY;
    }
    if (m_nMonth != l_nMonth) {
        m_nMonth = l_nMonth;
        l_nFlags |= QD_TIME_CHANGED_MONTH;
    }
    if (m_nYear != l_nYear) {
        m_nYear = l_nYear;
        l_nFlags |= QD_TIME_CHANGED_YEAR;
    }

    if (l_nFlags != 0) {
        if (CQDSMessage* l_pMessage = l_pApp->GetQDSMessage()) {
            CTavLinkedList<CQDSPlayer>& l_players = l_pApp->GetPlayerList();
            for (TavListPos l_pos = l_players.GetHeadPos(); l_pos != nullptr; l_players.GetNext(l_pos)) {
                if (CQDSPlayer* l_pPlayer = l_players.GetAtPos(l_pos)) {
                    l_pMessage->SendModuleTime(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), l_nFlags, m_nYear,
                                               m_nMonth, m_nDay, m_nHour, m_nDayPhase, m_nTransitionTime);
                }
            }
        }
    }
    return l_nFlags;
}

void CQDSModule::GetCalendar(uint32_t& r_nYear, uint32_t& r_nMonth, uint32_t& r_nDay, uint32_t& r_nHour,
                             uint8_t& r_nDayPhase, int32_t& r_nTransitionTime) const
{
    r_nYear = m_nYear;
    r_nMonth = m_nMonth;
    r_nDay = m_nDay;
    r_nHour = m_nHour;
    r_nDayPhase = m_nDayPhase;
    r_nTransitionTime = m_nTransitionTime;
}

void CQDSModule::CheckPauseEnd()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return;
    }
    // A toggle while the first pause is off would start a pause instead of ending one.
    if (!l_pApp->TestPauseFlags(QD_PAUSE_FIRST)) {
        return;
    }
    // The pausing effect puts its carrier on the first pause's list.
    const CTavArrayList<uint32_t>& l_list = l_pApp->GetInternal()->m_lstFirstPauseExempt;
    for (int32_t i = 0; i < l_list.num; ++i) {
        const CQDSCreature* l_pCreature = l_pApp->GetCreatureById(l_list.element[i]);
        if (l_pCreature != nullptr && qdsmodule_clock::CarriesPausingEffect(*l_pCreature)) {
            return;
        }
    }
    l_pApp->TogglePauseState(QD_PAUSE_FIRST);
}
