// The creature's AI update: the per-update steps in their order (AI level rules, script events
// with heartbeat and perception timing, the world-time step that runs effects and the action
// queue, height, combat time-outs and the periodic ticks), and the script events it runs.
//
// Nothing here waits: every periodic step is a countdown compared with the elapsed world time.
#include <algorithm>
#include <vector>

#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "qdscreatureinternal.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/serverframephases.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsworldobjects.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tavrand.h"
#include "tavbase/tavtimers.h"
#include "tavbase/twoda.h"

namespace qdscreature_aiupdate {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

// The three kScript values are indices into m_sScripts, as RunScriptSlot takes them.
constexpr int32_t kScriptHeartbeat = 0;
constexpr int32_t kScriptEndOfRound = 6;
constexpr int32_t kScriptSpawn = 8;
// Both perception intervals are in milliseconds of world time.
constexpr uint32_t kPlayerPerception = 200;
constexpr uint32_t kOtherPerception = 4000;
// Due checks that a creature at AI level 0 counts up to before it really looks. The counter
// restarts at a random 0 to 49, so 101 to 150 due checks pass between two real ones.
constexpr int32_t kSleepingPerceptionChecks = 150;
// Due heartbeat passes between two runs of UpdatePersonalReputation.
constexpr int32_t kReputationPasses = 30;
constexpr int32_t kEndOfRoundInterval = 6000;
constexpr int32_t kProvokeInterval = 1500;
constexpr uint64_t kPlayerTickMicroseconds = 300000;
constexpr int32_t kRunningChatInterval = 8000;

uint64_t NowMicroseconds()
{
    // The shared timers are preferred; a local timer object still gives AIUpdate a start value
    // when the base or its timers are absent.
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

// Milliseconds from (day, time) to (now day, now time) on the timer; 0 when it lies ahead.
uint32_t Since(CQDWorldTimer* a_pTimer, uint32_t a_nNowDay, uint32_t a_nNowTime, uint32_t a_nDay, uint32_t a_nTime)
{
    uint32_t l_nDays = 0;
    uint32_t l_nTime = 0;
    // A missing timer and a nonzero result both yield 0 elapsed milliseconds, so the countdowns
    // that use it stand still instead of jumping.
    if (a_pTimer == nullptr ||
        a_pTimer->GetTimeDifference(a_nNowDay, a_nNowTime, a_nDay, a_nTime, &l_nDays, &l_nTime) != 0) {
        return 0;
    }
    // The product is formed in 64 bits because days in milliseconds outgrow 32 bits. Longer spans
    // are held at 0xffffffff, about 49.7 real days, instead of wrapping to a small number.
    const uint64_t l_nTotal = static_cast<uint64_t>(l_nDays) * a_pTimer->GetMillisecondsPerDay() + l_nTime;
    return l_nTotal > 0xffffffffull ? 0xffffffffu : static_cast<uint32_t>(l_nTotal);
}

// Effect states that take the creature out of its own control and run a state script.
bool RunsStateScript(uint8_t a_nState)
{
    // State 7 is not in the list: UpdateScriptEvents runs that row for associate type 6 instead,
    // whatever the effect state is.
    switch (a_nState) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 9: return true;
    default: return false;
    }
}

// The effect state number serves directly as the row of the state script table. Without the rules,
// the arrays or the table, the name comes back as it was constructed.
CTavString StateScript(int32_t a_nRow)
{
    CTavString l_sName;
    if (g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        if (C2DA* l_pTable = g_pRules->GetTwoDimArrays()->m_pStateScripts.get()) {
            l_pTable->GetCTavStringEntry(a_nRow, CTavString("SCRIPTNAME"), l_sName);
        }
    }
    return l_sName;
}

void RunNamedScript(const CTavString& a_sName, uint32_t a_oidCaller)
{
    qdscreature_internal::RunScript(a_sName, a_oidCaller);
}

bool IsPlayerOrGameMaster(const CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr && (a_pCreature->m_pStats->m_bIsPC != 0 || a_pCreature->m_pStats->m_bIsDM != 0);
}

}  // namespace qdscreature_aiupdate

using namespace qdscreature_aiupdate;

// The AI master carries out the change and gives the result. Without one, the level is just stored
// in the creature and 1 is returned.
int CQDSCreature::SetCreatureAILevel(int32_t a_nLevel)
{
    CServerTavApp* l_pApp = App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pMaster == nullptr) {
        m_nAILevel = a_nLevel;
        return 1;
    }
    return l_pMaster->SetAILevel(this, a_nLevel);
}

void CQDSCreature::RunScriptSlot(int32_t a_nSlot)
{
    // A slot outside 0 to kScripts - 1 is ignored, so callers need no check of their own.
    if (a_nSlot >= 0 && a_nSlot < kScripts) {
        RunNamedScript(m_sScripts[a_nSlot], m_idSelf);
    }
}

// The order matters. Script events come first, then effects and actions on the same world time,
// then the combat and timer steps, and the AI level is settled last from the combat state those
// steps leave. The countdowns subtract the same l_nSigned, the world time since the previous
// update.
void CQDSCreature::AIUpdate()
{
    const uint64_t l_nStart = NowMicroseconds();
    CServerTavApp* l_pApp = App();
    CQDSCreature* l_pMaster = CreatureById(m_oidMaster);
    // A creature whose master is a player character is brought back to level 3 at the start of an
    // update.
    if (l_pMaster != nullptr && l_pMaster->m_pStats != nullptr && l_pMaster->m_pStats->m_bIsPC != 0 &&
        m_nAILevel != 3) {
        SetCreatureAILevel(3);
    }
    // Placed after the master rule so that level 4 wins for a player character or game master that
    // itself has a player character as master.
    if (IsPlayerOrGameMaster(this) && m_nAILevel != 4) {
        CTavString l_sLine;
        l_sLine.Format("%x : Player Character's AI Level was not Very High! Reset to Very High.\n", m_idSelf);
        Log(l_sLine);
        SetCreatureAILevel(4);
    }
    UpdateScriptEvents(1);

    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetActiveTimer(m_idSelf) : nullptr;
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    const uint32_t l_nElapsed = Since(l_pTimer, l_nDay, l_nTime, m_nLastUpdateDay, m_nLastUpdateTime);
    // The clamp keeps the cast from turning a huge span negative, which would make the countdowns
    // grow.
    const int32_t l_nSigned = static_cast<int32_t>(std::min<uint32_t>(l_nElapsed, 0x7fffffff));
    // Must be stored before UpdateRoundPause, which reads the member instead of taking a
    // parameter.
    m_nElapsedMilliseconds = l_nElapsed;
    UpdateRoundPause();

    // Zero means no excitement is running. The countdown is pinned to 0 when it runs out, so the
    // music is switched off once, and just for a creature that belongs to a player.
    if (m_nExcitedDuration != 0) {
        m_nExcitedDuration -= l_nSigned;
        if (m_nExcitedDuration <= 0) {
            m_nExcitedDuration = 0;
            CQDSArea* l_pExcitedArea = GetArea();
            if (l_pExcitedArea != nullptr && l_pApp != nullptr && l_pApp->GetPlayerByObjectId(m_idSelf) != nullptr) {
                if (l_pExcitedArea->m_pAmbientSound != nullptr) {
                    l_pExcitedArea->m_pAmbientSound->SetBattleMusicOn(0);
                }
            }
        }
    }

    UpdateEffectList(l_nDay, l_nTime);
    RunActions(l_nDay, l_nTime, l_nStart);
    // Stamped after the effects and actions, so code they call still finds the time of the
    // previous update in these members.
    m_nLastUpdateDay = l_nDay;
    m_nLastUpdateTime = l_nTime;

    CQDSArea* l_pArea = GetArea();
    if (l_pArea != nullptr) {
        // The height is taken again after RunActions because an action may have moved the creature
        // to another x and y.
        m_vPosition[2] = l_pArea->ComputeHeight(m_vPosition[0], m_vPosition[1], m_vPosition[2]);
    }
    RecomputeActionState();
    if (l_pArea != nullptr) {
        DoTrapDetection();
    }

    if (m_bInCombat != 0) {
        // Combat ends one update after the countdown runs out. With 100 left and 150 elapsed, this
        // update leaves -50; the next one takes the other branch, closes the round, drops the
        // target and clears m_bInCombat.
        if (m_nCombatTimeout > 0) {
            m_nCombatTimeout -= l_nSigned;
        } else {
            m_nCombatTimeout = 0;
            m_nPostCombatValue = 100;
            m_bRollInitiative = 1;
            if (m_pCombatRound != nullptr) {
                m_pCombatRound->EndCombatRound();
            }
            m_oidAttackTarget = QD_OBJECT_INVALID;
            m_bInCombat = 0;
        }
    }
    // The combat flag is tested anew because the step above may have cleared it.
    if (m_bInCombat != 0 && !GetIsPlayerControlled()) {
        // A timer at or below 0 fires at once, then restarts at 6000 and loses this update's time
        // too: with 40 ms elapsed it stands at 5960. A dead creature skips the script but its
        // timer restarts all the same.
        if (m_nEndRoundScriptTimer <= 0) {
            if (!IsDead()) {
                RunScriptSlot(kScriptEndOfRound);
            }
            m_nEndRoundScriptTimer = kEndOfRoundInterval;
        }
        m_nEndRoundScriptTimer -= l_nSigned;
    }
    // Handled before the provoke check below, which reads the flag: once the countdown ends, the
    // creature can provoke in the same update.
    if (m_bMadeAttackOfOpportunity != 0) {
        m_nAttackOfOpportunityTimer -= l_nSigned;
        if (m_nAttackOfOpportunityTimer <= 0) {
            m_nAttackOfOpportunityTimer = 0;
            m_bMadeAttackOfOpportunity = 0;
        }
    }
    // The provoke timer runs down in these three animations and keeps its value in the others, so
    // a short break in the animation does not restart it.
    if (m_nAnimation == 4 || m_nAnimation == 86 || m_nAnimation == 87) {
        m_nProvokeCheckTimer -= l_nSigned;
        if (m_nProvokeCheckTimer <= 0) {
            // Feat 392 matters in combat alone: a creature that has it provokes nothing there,
            // while out of combat it is treated like one without. The timer restarts whether or
            // not anything was provoked.
            if (m_bMadeAttackOfOpportunity == 0 && (m_pStats == nullptr || m_pStats->HasFeat(392) == 0 || m_bInCombat == 0)) {
                ProvokeAttacksOfOpportunity(QD_OBJECT_INVALID, 1);
            }
            m_nProvokeCheckTimer = kProvokeInterval;
        }
    }
    // The queue summary follows the second pause timer, the one clock that runs through every
    // pause: a paused player still sees its queue change.
    if (GetIsPlayerControlled() && l_pApp != nullptr && l_pApp->GetSecondPauseTimer() != nullptr) {
        const uint64_t l_nTick = l_pApp->GetSecondPauseTimer()->GetCurrentMicroseconds();
        // Microseconds compared with microseconds: the display is refreshed at most once in 0.3
        // seconds of this timer.
        if (l_nTick - m_nLastPlayerTick >= kPlayerTickMicroseconds) {
            UpdateActionQueueDisplay();
            m_nLastPlayerTick = l_nTick;
        }
    }
    if (m_pSkillTimers != nullptr && g_pRules != nullptr) {
        // At least one timer is visited even if the rules report no skills, so m_pSkillTimers must
        // hold max(m_nNumSkills, 1) entries.
        const int32_t l_nSkills = std::max<int32_t>(g_pRules->m_nNumSkills, 1);
        for (int32_t i = 0; i < l_nSkills; ++i) {
            if (m_pSkillTimers[i] != 0) {
                // Held at 0, which is also the value that marks a timer as not running.
                m_pSkillTimers[i] = std::max(m_pSkillTimers[i] - l_nSigned, 0);
            }
        }
    }
    if (l_pApp != nullptr && l_pApp->GetInternal()->m_bRunningSpeedReport == 1) {
        m_nRunningDebugTimer -= l_nSigned;
        if (m_nRunningDebugTimer <= 0) {
            // Restarted before the player and message are looked up, so a failed lookup also waits
            // the full interval.
            m_nRunningDebugTimer = kRunningChatInterval;
            CTavString l_sLine;
            l_sLine.Format("Wooohoo! I'm running! Look at me run! I'm movin' at about: %f",
                           static_cast<double>(GetMovementRateFactor()));
            CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(m_idSelf);
            if (CQDSMessage* l_pMessage = l_pApp->GetQDSMessage(); l_pMessage != nullptr && l_pPlayer != nullptr) {
                l_pMessage->SendChatMessage(QD_CHAT_MODE_SERVER, QD_OBJECT_INVALID, l_sLine,
                                            qdscreature_internal::PlayerNumber(l_pPlayer), CTavString());
            }
        }
    }
    // The flag stays set while nobody views the stats, so several changes cost one recomputation
    // when a viewer is there.
    if (m_bUpdateStats == 1 && m_nStatsViewerCount > 0) {
        if (m_pStats != nullptr) {
            m_pStats->ComputeDerivedValues();
            m_pStats->UpdateCombatInformation();
        }
        m_bUpdateStats = 0;
    }
    // Combat lifts levels 0 and 1 to 2; when it is over, 2 falls back to 1 with players in the
    // area and to 0 without. Levels 3 and 4, set at the top of the update, are left alone.
    if (m_bInCombat != 0 && (m_nAILevel == 0 || m_nAILevel == 1)) {
        SetCreatureAILevel(2);
    } else if (m_bInCombat == 0 && m_nAILevel == 2 && l_pArea != nullptr) {
        SetCreatureAILevel(l_pArea->m_nPlayersInArea > 0 ? 1 : 0);
    }
}

void CQDSCreature::UpdateRoundPause()
{
    // The phase object lives until the function returns, so its scope covers the whole round
    // update.
    const CServerFramePhase l_phase(CServerFramePhases::kCombatRound);
    m_pCombatRound->UpdateRound(static_cast<int32_t>(std::min<uint32_t>(m_nElapsedMilliseconds, 0x7fffffff)));
}

// With a_bFromAIUpdate 0, the heartbeat and perception parts run just on the pass that fires the
// spawn script; their timing counts only in calls from AIUpdate.
void CQDSCreature::UpdateScriptEvents(int a_bFromAIUpdate)
{
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetActiveTimer(m_idSelf) : nullptr;
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    // Copied before the script runs because the flag changes below, while the rest of this pass
    // must still know that it is the first one and force a heartbeat and a perception check.
    const bool l_bSpawnFired = m_bSpawnScriptFired != 0;
    if (!l_bSpawnFired) {
        RunScriptSlot(kScriptSpawn);
        // For a creature from an encounter the flag is left unset here and is set at the end of
        // the function, so code called during this first pass can still see it as 0.
        if (m_oidEncounter == QD_OBJECT_INVALID) {
            m_bSpawnScriptFired = 1;
        }
    }

    const uint32_t l_nHeartbeatElapsed = Since(l_pTimer, l_nDay, l_nTime, m_nLastHeartbeatDay, m_nLastHeartbeatTime);
    if ((a_bFromAIUpdate != 0 && l_nHeartbeatElapsed >= m_nHeartbeatInterval) || !l_bSpawnFired) {
        ++m_nHeartbeatCounter;
        const bool l_bSleeping = m_nAILevel == 0 && l_bSpawnFired;
        // At level 0, due passes are counted first: an interval of 6000 needs 6000 >> 6 = 93 of
        // them, 7199 needs 112. The time stamp is not renewed on a skipped pass, so the heartbeat
        // stays due and the next AI update counts again.
        if (!l_bSleeping || m_nHeartbeatCounter >= static_cast<int32_t>(m_nHeartbeatInterval >> 6)) {
            m_nHeartbeatCounter = 0;
            // A stored time of 0 holds the heartbeat back: this pass just stamps the current time,
            // and the scripts wait for the next interval. PlaceAssociates writes 1 to avoid the
            // hold.
            const bool l_bHeld = l_bSpawnFired && m_nLastHeartbeatTime == 0;
            if (!l_bHeld && !IsDead() && !IsDying()) {
                const bool l_bHasMaster = m_oidMaster != QD_OBJECT_INVALID;
                // A creature with a master skips its own heartbeat script in action state 2 or
                // under any effect state, and a possessed familiar skips it too. Associate type 5
                // overrides both rules.
                bool l_bRun = !(l_bHasMaster && (m_nActionState == 2 || m_nEffectState != 0)) && !GetIsPossessedFamiliar();
                if (m_nAssociateType == 5) {
                    l_bRun = true;
                }
                const bool l_bStateScript = RunsStateScript(m_nEffectState);
                // Cleared before the heartbeat script so that it already runs uncommandable, and
                // again after the state script, since a script may have switched it back on.
                if (l_bStateScript) {
                    m_bCommandable = 0;
                }
                if (l_bRun) {
                    RunScriptSlot(kScriptHeartbeat);
                }
                if (l_bStateScript) {
                    RunNamedScript(StateScript(m_nEffectState), m_idSelf);
                    m_bCommandable = 0;
                }
                if (m_nAssociateType == 6) {
                    RunNamedScript(StateScript(7), m_idSelf);
                    m_bCommandable = 0;
                }
                UpdateInvitations(0);
            }
            CheckMasterPresence(l_nDay, l_nTime);
            m_nLastHeartbeatDay = l_nDay;
            m_nLastHeartbeatTime = l_nTime;
            // Gives 6000 to 7199 ms, drawn anew after a heartbeat, so creatures that start
            // together drift apart. The unsigned cast keeps the remainder from being negative.
            m_nHeartbeatInterval = 6000 + static_cast<uint32_t>(qdv::CrtRand()) % 1200;
        }
        // Counts due passes, including those that a sleeping creature skipped. Awake, 30 passes
        // take about 180 to 216 seconds.
        if (++m_nHeartbeatTally >= kReputationPasses) {
            UpdatePersonalReputation();
            m_nHeartbeatTally = 0;
        }
    }

    const uint32_t l_nPerceptionElapsed = Since(l_pTimer, l_nDay, l_nTime, m_nLastPerceptionDay, m_nLastPerceptionTime);
    const uint32_t l_nPerceptionInterval = GetIsPlayerControlled() ? kPlayerPerception : kOtherPerception;
    if (!l_bSpawnFired || (a_bFromAIUpdate != 0 && l_nPerceptionElapsed >= l_nPerceptionInterval)) {
        ++m_nPerceptionCounter;
        const bool l_bSleeping = m_nAILevel == 0 && l_bSpawnFired;
        // As with the heartbeat, a skipped check leaves the time stamp old, so it stays due and
        // the counter rises with the following AI updates.
        if (!l_bSleeping || m_nPerceptionCounter >= kSleepingPerceptionChecks) {
            m_nPerceptionCounter = static_cast<int32_t>(static_cast<uint32_t>(qdv::CrtRand()) % 50);
            // The same hold as for the heartbeat: a stored time of 0 costs one pass that just sets
            // the stamp.
            if (!(l_bSpawnFired && m_nLastPerceptionTime == 0)) {
                UpdatePerceptionList();
                CQDSArea* l_pArea = GetArea();
                if (l_pArea != nullptr && l_pApp->GetPlayerByObjectId(m_idSelf) != nullptr) {
                    // Tiles are 10 units wide, so x = 25 lies in column 2. Exploration is
                    // refreshed when the column, the row or the area differs from the last one
                    // explored, not on each check.
                    const int32_t l_nColumn = static_cast<int32_t>(m_vPosition[0] / 10.0f);
                    const int32_t l_nRow = static_cast<int32_t>(m_vPosition[1] / 10.0f);
                    if (l_nColumn != m_nLastExploredColumn || l_nRow != m_nLastExploredRow ||
                        m_oidArea != m_oidLastExploredArea) {
                        UpdateExploration();
                        m_nLastExploredColumn = l_nColumn;
                        m_nLastExploredRow = l_nRow;
                        m_oidLastExploredArea = m_oidArea;
                    }
                }
            }
            m_nLastPerceptionDay = l_nDay;
            m_nLastPerceptionTime = l_nTime;
            CQDSArea* l_pArea = GetArea();
            // With no players left in the area, the creature drops to level 0, and from then on
            // its heartbeats and checks go through the counters above.
            if (l_pArea != nullptr && l_pArea->m_nPlayersInArea <= 0 && m_nAILevel != 0) {
                SetCreatureAILevel(0);
            }
        }
    }
    // Closes the first pass for encounter creatures too, whose flag was left open above.
    m_bSpawnScriptFired = 1;
}

void CQDSCreature::DoTrapDetection()
{
    constexpr uint16_t kFeatKeenSearch = 240;
    constexpr uint16_t kSkillSearch = 14;
    constexpr uint8_t kClassRogue = 8;
    CServerTavApp* l_pApp = App();
    CQDSArea* l_pArea = GetArea();
    if (l_pApp == nullptr || l_pArea == nullptr || m_pStats == nullptr || m_pStats->m_bIsDM != 0) {
        return;
    }
    // Any one of the three makes the search active, which halves the interval, doubles the radius
    // and, further down, rolls 1 to 20 instead of 1 to 10.
    const bool l_bActive = m_pStats->HasFeat(kFeatKeenSearch) != 0 || m_nAnimation == 0 || m_nDetectMode != 0;
    const uint32_t l_nInterval = l_bActive ? 3000 : 6000;
    const float l_fRadius = l_bActive ? 6.66f : 3.33f;
    CQDWorldTimer* l_pTimer = l_pApp->GetActiveTimer(m_idSelf);
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    // Returning here leaves the stamp alone, so the time keeps adding up. Without a timer the
    // elapsed time is 0 and no search takes place.
    if (Since(l_pTimer, l_nDay, l_nTime, m_nLastTrapSearchDay, m_nLastTrapSearchTime) < l_nInterval) {
        return;
    }
    if (CServerAIMaster* l_pAIMaster = l_pApp->GetServerAIMaster()) {
        l_pAIMaster->m_bTrapSearched = 1;
    }
    bool l_bRogue = false;
    for (uint8_t i = 0; i < m_pStats->GetNumClasses(); ++i) {
        l_bRogue = l_bRogue || m_pStats->GetClass(i) == kClassRogue;
    }
    CQDSCreature* l_pMaster = CreatureById(m_oidMaster);
    // The list borrows the live position arrays of the master and of this creature, so it must not
    // outlive this call.
    std::vector<const float*> l_points;
    if (l_pMaster != nullptr) {
        const float l_fDX = l_pMaster->m_vPosition[0] - m_vPosition[0];
        const float l_fDY = l_pMaster->m_vPosition[1] - m_vPosition[1];
        const float l_fDZ = l_pMaster->m_vPosition[2] - m_vPosition[2];
        // 100 is the square of 10 units. A master that near adds a second search centre, but the
        // rolls use this creature's skill for both.
        if (l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ <= 100.0f) {
            l_points.push_back(l_pMaster->m_vPosition);
        }
    }
    l_points.push_back(m_vPosition);
    for (const float* l_vFrom : l_points) {
        for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
            CQDGameObject* l_pGame = l_pApp->GetGameObject(l_pArea->m_aGameObjects[i]);
            CQDSObject* l_pTrap = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
            if (l_pTrap == nullptr || (l_pTrap->m_nObjectType != QD_OBJECT_TYPE_TRIGGER &&
                                       l_pTrap->m_nObjectType != QD_OBJECT_TYPE_DOOR &&
                                       l_pTrap->m_nObjectType != QD_OBJECT_TYPE_PLACEABLE)) {
                continue;
            }
            CQDSTrapState l_trap;
            // A trap already found by this creature is passed over, so one found from the master's
            // position is not rolled for again from its own. A trap that was missed can get a
            // second roll there.
            if (!GetObjectTrapState(l_pTrap, l_trap) || !l_trap.m_bDetectable ||
                HasFoundObjectTrap(l_pTrap, m_idSelf)) {
                continue;
            }
            const float l_fDX = l_pTrap->m_vPosition[0] - l_vFrom[0];
            const float l_fDY = l_pTrap->m_vPosition[1] - l_vFrom[1];
            const float l_fDZ = l_pTrap->m_vPosition[2] - l_vFrom[2];
            // Traps of the creature's own faction, or on objects whose reputation towards it is 90
            // or more, are not reported.
            if (l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ > l_fRadius * l_fRadius ||
                l_pTrap->GetReputation(m_idSelf) >= 90 || l_trap.m_nFaction == GetFactionId()) {
                continue;
            }
            bool l_bFound = l_trap.m_bFlagged;
            // A difficulty above 35 can be met by a rogue alone; a flagged trap is found without a
            // roll. With rank 8 against difficulty 20, a passive search reaches 18 at best and
            // fails, while an active one needs 12 or more on the die.
            if (l_trap.m_nDetectDC <= 35 || l_bRogue) {
                const int32_t l_nDie = l_bActive ? 20 : 10;
                const int32_t l_nRoll = m_pStats->GetSkillRank(kSkillSearch, nullptr, 0) +
                                        1 + static_cast<int32_t>(static_cast<uint32_t>(qdv::CrtRand()) % l_nDie);
                l_bFound = l_bFound || l_nRoll >= l_trap.m_nDetectDC;
            }
            if (!l_bFound) {
                continue;
            }
            AddObjectTrapFinder(l_pTrap, m_idSelf);
            // With a master, the master is recorded as a finder and its associates are told;
            // otherwise a player-controlled creature tells its own.
            if (l_pMaster != nullptr) {
                AddObjectTrapFinder(l_pTrap, l_pMaster->m_idSelf);
                l_pMaster->TellAssociatesTrapSeen(l_pTrap->m_idSelf);
            } else if (GetIsPlayerControlled()) {
                TellAssociatesTrapSeen(l_pTrap->m_idSelf);
            }
        }
    }
    m_nLastTrapSearchDay = l_nDay;
    m_nLastTrapSearchTime = l_nTime;
}
