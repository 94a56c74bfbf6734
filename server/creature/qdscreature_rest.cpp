// Resting (starting, the rest action, interrupting it), the progress bar, sitting on a placeable
// and the timed animations of appearing and disappearing.
//
// A rest lasts the "DURATION" of the creature's level row of "RestDuration" from its first call.
// Hit points come back linearly over that time; spell levels come back one after another in the
// last two thirds; the end restores everything for sure.
#include <algorithm>
#include <cmath>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsplaceable.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/twoda.h"

namespace qdscreature_rest {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

constexpr uint32_t kRestAction = 42;
constexpr uint32_t kSitFaceObject = 19;
constexpr uint32_t kRestActivity = CQDSCreature::ACTIVITY_RESTING;
constexpr uint8_t kProgressRest = 6;
constexpr uint16_t kEffectDisease = 5;
constexpr uint16_t kEffectPoison = 35;
constexpr int32_t kRestAnimation = 47;
constexpr int32_t kScriptRested = 9;
constexpr uint32_t kScriptEventRest = 35;
// The rest action scans for enemies at most once in this many milliseconds, however often it is
// called.
constexpr uint32_t kEnemyCheckInterval = 500;
// Used both for the refusal at the start in Rest and for the repeated scans during the rest, so
// both judge enemies by the same distance.
constexpr float kRestEnemyRange = 30.0f;
constexpr int32_t kTimedAnimationMs = 2000;
constexpr int32_t kAssociateReleased = -12;
// Spell levels 0 to 9, refreshed together when the rest completes.
constexpr uint8_t kSpellLevelCount = 10;

// Gives null both without a server application and when no player belongs to the object id, so
// callers need a single null test.
CQDSPlayer* PlayerOf(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidCreature) : nullptr;
}

// A script event of the type with integer 0 = the value, to the module.
void PostModuleEvent(uint32_t a_oidCaller, int32_t a_nValue)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    // The event is allocated after this test, so leaving here has nothing to free.
    if (l_pModule == nullptr || l_pMaster == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    // Integer 0 tells the module the stage of the rest: 1 started, 2 completed, 3 interrupted.
    l_pEvent->m_nType = kScriptEventRest;
    l_pEvent->SetInteger(0, a_nValue);
    l_pEvent->SetObject(0, a_oidCaller);
    // A return of 0 means that the event was not queued, so the record still belongs to this
    // function and has to be deleted here.
    if (l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, l_pModule->m_idSelf, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent) ==
        0) {
        delete l_pEvent;
    }
}

// Milliseconds of rest the creature's level asks for; 0 when the table has no value.
int32_t RestDuration(CQDSCreature* a_pCreature)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->m_pRestDuration.get() : nullptr;
    // The preset 0 covers a table that is not loaded and a creature without stats. With a duration
    // of 0 the rest action finishes on its first call, because no elapsed time is below it.
    int32_t l_nDuration = 0;
    if (l_pTable != nullptr && a_pCreature->m_pStats != nullptr) {
        l_pTable->GetINTEntry(a_pCreature->m_pStats->GetLevel(0), CTavString("DURATION"), l_nDuration);
    }
    return l_nDuration > 0 ? l_nDuration : 0;
}

// Associate types 1 to 3 with a master go through the timed rest even though no player started it
// for them. HandleRestAction lets other creatures without a player start finish at once.
bool RestsWithMaster(const CQDSCreature* a_pCreature)
{
    return a_pCreature->m_oidMaster != QD_OBJECT_INVALID &&
           (a_pCreature->m_nAssociateType == 1 || a_pCreature->m_nAssociateType == 2 ||
            a_pCreature->m_nAssociateType == 3);
}

}  // namespace qdscreature_rest

// Zero counters also switch off the gradual recovery: HandleRestAction skips the hit point step
// without points to gain and the spell step without a time per level, which keeps that time from
// being a zero divisor.
void CQDSCreature::ClearRestCounters()
{
    m_nRestMsPerHitPoint = 0;
    m_nRestHitPointsToGain = 0;
    m_nRestMsPerSpellLevel = 0;
    m_nRestSpellLevelsDone = 0;
}

void CQDSCreature::StartProgressBar(uint32_t a_nDuration, uint8_t a_nKind)
{
    // The bar exists on a player's client only, so creatures that are neither player characters
    // nor possessed familiars leave before the player lookup.
    if (!m_bPlayerCharacter && !GetIsPossessedFamiliar()) {
        return;
    }
    if (CQDSPlayer* l_pPlayer = qdscreature_rest::PlayerOf(m_idSelf)) {
        if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
            l_pMessage->SendTimedActionBar(qdscreature_internal::PlayerNumber(l_pPlayer), 1, a_nKind, a_nDuration);
        }
    }
}

// Sends the same message as StartProgressBar with state 0 in place of 1; kind and duration are 0
// then. It keeps the same creature test, so callers may use it for creatures that never had a bar.
void CQDSCreature::StopProgressBar()
{
    if (!m_bPlayerCharacter && !GetIsPossessedFamiliar()) {
        return;
    }
    if (CQDSPlayer* l_pPlayer = qdscreature_rest::PlayerOf(m_idSelf)) {
        if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
            l_pMessage->SendTimedActionBar(qdscreature_internal::PlayerNumber(l_pPlayer), 0, 0, 0);
        }
    }
}

// Checks whether a rest may begin, resets the rest state and queues the rest action; the recovery
// itself happens in HandleRestAction. The checks run from the creature's own state to its
// surroundings, and each refusal returns before the action is queued.
void CQDSCreature::Rest(int a_bFollowMaster, int a_bMustSee)
{
    using namespace qdscreature_rest;
    if (IsDead() || IsDying()) {
        return;
    }
    CQDSCreature* l_pMaster = CreatureById(m_oidMaster);
    // An associate sent to rest with its master searches for enemies from the master's position.
    // Without a master that can be found it searches from its own.
    CQDSCreature* l_pSearcher = a_bFollowMaster != 0 && l_pMaster != nullptr ? l_pMaster : this;
    // A familiar rests along with its master but not on its own order.
    if (m_nAssociateType == ASSOCIATE_FAMILIAR && a_bFollowMaster == 0) {
        SendFeedbackMessage(153, nullptr, nullptr);
        return;
    }
    CQDSArea* l_pArea = GetArea();
    // The area's rest ban is applied here to player-controlled creatures; others pass on to the
    // enemy search.
    if (GetIsPlayerControlled() && l_pArea != nullptr && l_pArea->m_bNoRest != 0) {
        SendFeedbackMessage(54, nullptr, nullptr);
        return;
    }
    if (l_pSearcher->GetNearestEnemy(kRestEnemyRange, QD_OBJECT_INVALID, a_bMustSee, 0) != QD_OBJECT_INVALID) {
        SendFeedbackMessage(186, nullptr, nullptr);
        return;
    }
    // The queue is emptied before the test of m_nExcitedDuration, so a refusal with feedback 17
    // also drops what was queued.
    ClearAllActions();
    CQDSPlayer* l_pPlayer = PlayerOf(m_idSelf);
    if (l_pPlayer != nullptr && m_nExcitedDuration > 0) {
        SendFeedbackMessage(17, nullptr, nullptr);
        return;
    }
    // The clocks are only zeroed here. HandleRestAction sets them on its first call, so time spent
    // before the action runs does not count as rest.
    m_nRestDay = 0;
    m_nRestTime = 0;
    m_nRestCheckDay = 0;
    m_nRestCheckTime = 0;
    ClearRestCounters();
    // The mask is cleared before the resting activity is set, so the clearing cannot take away the
    // new state.
    SetActivity(0x1f, 0);
    SetActivity(kRestActivity, 1);
    if (l_pPlayer != nullptr) {
        RecomputeActionState();
        ClearAllActions();
        SendFeedbackMessage(18, nullptr, nullptr);
        PostModuleEvent(m_idSelf, 1);
    } else {
        RunScriptSlot(kScriptRested);
    }
    int32_t l_nZero = 0;
    // A marker of 0 makes the handler treat its next call as the first one and do the setup of the
    // rest.
    int32_t l_nMarker = 0;
    AddAction(kRestAction, kNewGroup,
              {{CQDSActionNode::PARAM_INTEGER, &l_nZero}, {CQDSActionNode::PARAM_INTEGER, &l_nMarker}});
}

// Ends a rest with the given feedback and tells the module with event 3. It leaves the rest
// counters alone, so HandleRestAction calls ClearRestCounters before it.
void CQDSCreature::InterruptRest(uint16_t a_nFeedback)
{
    SetAnimation(0);
    SendFeedbackMessage(a_nFeedback, nullptr, nullptr);
    SetActivity(qdscreature_rest::kRestActivity, 0);
    if (GetIsPlayerControlled()) {
        qdscreature_rest::PostModuleEvent(m_idSelf, 3);
        // The player's client shows the rest as its progress bar, which the interruption ends.
        StopProgressBar();
    }
    for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
        CQDSCreature* l_pAssociate = qdscreature_internal::CreatureById(m_lstAssociates[i]);
        // Associates of type 1 have their queues cleared here, which also removes a rest action
        // queued for them when this creature began to rest.
        if (l_pAssociate != nullptr && l_pAssociate->m_nAssociateType == 1) {
            l_pAssociate->ClearAllActions();
            l_pAssociate->SetAnimation(0);
        }
    }
}

// Runs once per action update until the rest ends. The first call sets the clocks, the rates and
// the associates' rest; each call then checks for an interruption or enemies and gives back what
// the elapsed time has earned. The finishing step restores the remainder.
int CQDSCreature::HandleRestAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_rest;
    if (GetIsPossessedFamiliar()) {
        SendFeedbackMessage(177, nullptr, nullptr);
        return ACTION_FAILED;
    }
    if (IsDead() || IsDying()) {
        SetActivity(kRestActivity, 0);
        return ACTION_FAILED;
    }
    const bool l_bPlayerStarted = a_pNode->GetInteger(0) != 0;
    CQDSArea* l_pArea = GetArea();
    // This is tested on every call and not just at the start, so a ban that appears during the
    // rest ends it.
    if (l_bPlayerStarted && l_pArea != nullptr && l_pArea->m_bNoRest != 0) {
        SetActivity(kRestActivity, 0);
        SendFeedbackMessage(54, nullptr, nullptr);
        return ACTION_FAILED;
    }
    const int32_t l_nDuration = RestDuration(this);
    // Integer 1 of the node is the first-call marker, 0 until the setup below has run.
    if (a_pNode->GetInteger(1) == 0) {
        m_nRestDay = m_nActionRunDay;
        m_nRestTime = m_nActionRunTime;
        m_nRestCheckDay = m_nActionRunDay;
        m_nRestCheckTime = m_nActionRunTime;
        int32_t l_nMarker = 1;
        // The marker is written back into the node. Without it every call would restart the clock,
        // and a rest with a positive duration would never reach its end.
        a_pNode->SetParameter(1, CQDSActionNode::PARAM_INTEGER, &l_nMarker);
        UpdateEffectList(m_nActionRunDay, m_nActionRunTime);
        // The poisons are gathered in a list of their own, so the loop that handles them does not
        // depend on m_lstEffects staying unchanged meanwhile.
        CTavArrayList<CGameEffect*> l_lstPoisons;
        for (int32_t i = 0; i < m_lstEffects.num; ++i) {
            if (m_lstEffects[i]->m_nType == kEffectPoison) {
                l_lstPoisons.Add(m_lstEffects[i]);
            }
        }
        CServerTavApp* l_pApp = App();
        CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
        for (int32_t i = 0; i < l_lstPoisons.num; ++i) {
            DoPoisonCheck(l_lstPoisons[i]);
            // The removal travels as an event that carries a copy of the effect. If the event is
            // not queued, the copy is deleted here.
            auto* l_pRemoval = new CGameEffect(*l_lstPoisons[i], 0);
            if (l_pMaster == nullptr ||
                l_pMaster->AddEventAfterDelay(0, 0, m_idSelf, m_idSelf, QD_AI_EVENT_REMOVE_EFFECT, l_pRemoval) == 0) {
                delete l_pRemoval;
            }
        }
        const int32_t l_nMaximum = GetMaxHitPoints(0);
        // Hit points above the maximum give 0 to gain rather than a negative number. With 10 of 40
        // points and a rest of 30000 ms there are 30 to gain, one per 1000 ms; the test for 0
        // avoids a division by zero.
        m_nRestHitPointsToGain = std::max(l_nMaximum - m_nCurrentHitPoints, 0);
        m_nRestMsPerHitPoint = m_nRestHitPointsToGain > 0 ? l_nDuration / m_nRestHitPointsToGain : 0;
        // At least one level is assumed, so a creature without spells does not cause a division by
        // zero. For 30000 ms and a highest level of 5 the last 20000 ms give 4000 ms per level.
        const int32_t l_nHighest = std::max(GetHighestSpellLevel(), 1);
        m_nRestMsPerSpellLevel = (l_nDuration / 3 * 2) / l_nHighest;
        m_nRestSpellLevelsDone = 0;
        StartProgressBar(static_cast<uint32_t>(l_nDuration), kProgressRest);
        for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
            CQDSCreature* l_pAssociate = CreatureById(m_lstAssociates[i]);
            if (l_pAssociate == nullptr) {
                continue;
            }
            // Types 1 to 3 rest along and search for enemies from their master, while types 5 and
            // 6 get the release command instead.
            if (l_pAssociate->m_nAssociateType >= 1 && l_pAssociate->m_nAssociateType <= 3) {
                l_pAssociate->Rest(1, 0);
            } else if (l_pAssociate->m_nAssociateType == 5 || l_pAssociate->m_nAssociateType == 6) {
                l_pAssociate->ReceiveAssociateCommand(kAssociateReleased);
            }
        }
    }
    ResetActivitiesForAction(2);

    // Shared ending for a rest that ran its time and for one that completes at once. It uses full
    // restores and not the counters, so rounding in the gradual steps leaves nothing behind.
    const auto l_finish = [&]() {
        SetAnimation(0);
        // Temporary effects go before the maximum hit points are read below, so the final value is
        // based on the creature's state without them.
        RemoveTemporaryEffects();
        CTavArrayList<CGameEffect*> l_lstDiseases;
        for (int32_t i = 0; i < m_lstEffects.num; ++i) {
            if (m_lstEffects[i]->m_nType == kEffectDisease) {
                l_lstDiseases.Add(m_lstEffects[i]);
            }
        }
        for (int32_t i = 0; i < l_lstDiseases.num; ++i) {
            DoDiseaseCheck(l_lstDiseases[i], m_nActionRunDay, m_nActionRunTime);
        }
        // The larger value wins, so points above the maximum are kept: 55 with a maximum of 50
        // stays 55.
        m_nCurrentHitPoints = std::max<int32_t>(GetMaxHitPoints(0), m_nCurrentHitPoints);
        if (m_pStats != nullptr) {
            // This includes level 0, which the gradual recovery does not refresh, since that
            // starts at level 1.
            for (uint8_t l_nLevel = 0; l_nLevel < kSpellLevelCount; ++l_nLevel) {
                m_pStats->RefreshSpellLevel(l_nLevel);
            }
        }
        RestoreItemUses();
        if (m_pStats != nullptr) {
            m_pStats->ResetFeatUses();
        }
        ClearRestCounters();
        if (l_bPlayerStarted) {
            SendFeedbackMessage(19, nullptr, nullptr);
            PostModuleEvent(m_idSelf, 2);
        }
        StopProgressBar();
        SetActivity(kRestActivity, 0);
        UpdateEncumbranceState(1);
        return ACTION_COMPLETE;
    };

    // With integer 0 of the node at zero and no master to rest with, setup and ending happen in
    // the same call.
    if (!l_bPlayerStarted && !RestsWithMaster(this)) {
        return l_finish();
    }
    if (m_bRestInterrupted != 0) {
        // The request is consumed at once, so it cannot also break off the next rest.
        m_bRestInterrupted = 0;
        // With permission bit 0x10 the full interruption runs, with module event and associates.
        // Otherwise just this creature's own rest state is undone.
        if ((m_nActionPermissions & 0x10) != 0) {
            ClearRestCounters();
            InterruptRest(214);
            SendFeedbackMessage(20, nullptr, nullptr);
        } else {
            SendFeedbackMessage(17, nullptr, nullptr);
            SetAnimation(0);
            ClearRestCounters();
            StopProgressBar();
            SetActivity(kRestActivity, 0);
        }
        return ACTION_FAILED;
    }
    SetAnimation(m_nAssociateType == 2 || m_nAssociateType == 3 ? 0 : kRestAnimation);
    if (GetMillisecondsSince(m_nRestCheckDay, m_nRestCheckTime) >= kEnemyCheckInterval) {
        if (GetNearestEnemy(kRestEnemyRange, QD_OBJECT_INVALID, 0, 0) != QD_OBJECT_INVALID) {
            ClearRestCounters();
            InterruptRest(186);
            return ACTION_FAILED;
        }
        // The check clock restarts after a scan that found nobody, which spaces the scans by at
        // least the interval.
        m_nRestCheckDay = m_nActionRunDay;
        m_nRestCheckTime = m_nActionRunTime;
    }
    const int64_t l_nElapsed = GetMillisecondsSince(m_nRestDay, m_nRestTime);
    if (l_nElapsed >= l_nDuration) {
        return l_finish();
    }
    const int32_t l_nMaximum = GetMaxHitPoints(0);
    if (m_nCurrentHitPoints < l_nMaximum && m_nRestHitPointsToGain > 0 && l_nDuration > 0) {
        // Elapsed time is 64 bits wide, so the product is too. With 30 points to gain, a maximum
        // of 40 and 15000 of 30000 ms gone, 15 are not yet due and the creature is raised to 25.
        // Taking the larger value keeps healing from elsewhere.
        const int64_t l_nNotDue = m_nRestHitPointsToGain - (m_nRestHitPointsToGain * l_nElapsed) / l_nDuration;
        m_nCurrentHitPoints = std::max(m_nCurrentHitPoints, static_cast<int32_t>(l_nMaximum - l_nNotDue));
    }
    const int64_t l_nThird = l_nDuration / 3;
    if (l_nElapsed >= l_nThird && m_nRestMsPerSpellLevel > 0 && m_pStats != nullptr) {
        const int32_t l_nHighest = std::max(GetHighestSpellLevel(), 1);
        // With 30000 ms and 4000 ms per level, nothing is due before 10000 ms; at 18000 ms the
        // result is 8000 / 4000 = 2 levels.
        int32_t l_nDue = static_cast<int32_t>((l_nElapsed - l_nThird) / m_nRestMsPerSpellLevel);
        if (l_nDue > l_nHighest) {
            l_nDue = l_nHighest - 1;
        }
        // The loop catches up when several levels fell due between two calls, and the counter
        // keeps a level from being refreshed twice here.
        while (m_nRestSpellLevelsDone < l_nDue) {
            ++m_nRestSpellLevelsDone;
            m_pStats->RefreshSpellLevel(static_cast<uint8_t>(m_nRestSpellLevelsDone));
        }
    }
    return ACTION_IN_PROGRESS;
}

// Object 0 of the node is the seat and integer 1 allows walking to it. A creature out of reach
// queues the walk and a second sit action; one in reach takes the seat and stays in progress.
int CQDSCreature::HandleSitAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_rest;
    ResetActivitiesForAction(2);
    const uint32_t l_oidSeat = a_pNode->GetObjectId(0);
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject = l_pApp != nullptr && l_oidSeat != QD_OBJECT_INVALID ? l_pApp->GetGameObject(l_oidSeat)
                                                                                   : nullptr;
    CQDSObject* l_pSeat = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
    if (l_pSeat == nullptr) {
        return ACTION_FAILED;
    }
    CQDSPlaceable* l_pPlaceable = l_pSeat->AsServerPlaceable();
    // A seat that is not a placeable has no occupant to check and counts as free.
    const uint32_t l_oidSitter = l_pPlaceable != nullptr ? l_pPlaceable->m_oidOccupant : QD_OBJECT_INVALID;
    // The creature's own id passes, because the action runs again while it is already sitting
    // there.
    if (l_oidSitter != QD_OBJECT_INVALID && l_oidSitter != m_idSelf) {
        return ACTION_FAILED;
    }
    // The use point starts as the seat's own position, so a GetUseRange that writes nothing gives
    // a zero direction and the orientation is left as it is.
    float l_vUse[3] = {l_pSeat->m_vPosition[0], l_pSeat->m_vPosition[1], l_pSeat->m_vPosition[2]};
    float l_fReach = 0.0f;
    GetUseRange(l_oidSeat, l_vUse, l_fReach);
    if (a_pNode->GetInteger(1) != 0 && m_oidOpenSitObject != l_oidSeat && GetIsInUseRange(l_oidSeat, 1.0f, 0) == 0) {
        const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
        uint32_t l_oidTarget = l_oidSeat;
        int32_t l_nNoApproach = 0;
        // Actions put at the front run in the reverse of this order: move, turn to the seat, sit.
        // The repeated sit action carries 0 as its approach flag, so it does not walk again.
        AddActionToFront(a_pNode->m_nActionId, l_nGroup,
                         {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}, {CQDSActionNode::PARAM_INTEGER, &l_nNoApproach}});
        AddActionToFront(kSitFaceObject, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
        AddMoveToPointActionToFront(l_nGroup, l_vUse[0], l_vUse[1], l_vUse[2], m_oidArea, l_oidSeat, 0,
                                    l_fReach + 1.0f, 0.0f);
        return ACTION_COMPLETE;
    }
    if (l_oidSitter == QD_OBJECT_INVALID && l_pPlaceable != nullptr) {
        l_pPlaceable->m_oidOccupant = m_idSelf;
    }
    m_oidOpenSitObject = l_oidSeat;
    const float l_fX = l_vUse[0] - l_pSeat->m_vPosition[0];
    const float l_fY = l_vUse[1] - l_pSeat->m_vPosition[1];
    // The sitter looks from the seat towards its use point. A seat at (10, 10) with a use point at
    // (10, 12) gives (0, 2) / 2 = (0, 1).
    const float l_fLength = std::sqrt(l_fX * l_fX + l_fY * l_fY);
    if (l_fLength > 0.0f) {
        SetOrientation(l_fX / l_fLength, l_fY / l_fLength, 0.0f);
    }
    // The position is set only when it differs, so the repeated calls do not move a creature that
    // is already in place.
    if (m_vPosition[0] != l_pSeat->m_vPosition[0] || m_vPosition[1] != l_pSeat->m_vPosition[1] ||
        m_vPosition[2] != l_pSeat->m_vPosition[2]) {
        SetPosition(l_pSeat->m_vPosition[0], l_pSeat->m_vPosition[1], l_pSeat->m_vPosition[2], 0);
    }
    // The state change guards SetAnimation, which therefore runs when sitting begins and not on
    // each later call.
    if (m_nAmbientAnimState != 1) {
        m_nAmbientAnimState = 1;
        SetAnimation(0);
    }
    return ACTION_IN_PROGRESS;
}

int CQDSCreature::HandleTimedAnimationAction(CQDSActionNode* a_pNode)
{
    // Action 52 defaults to animation 63 and other actions to 62; a first parameter in the node
    // overrides both.
    int32_t l_nAnimation = a_pNode->m_nActionId == 52 ? 63 : 62;
    if (a_pNode->m_nParamCount > 0) {
        l_nAnimation = a_pNode->GetInteger(0);
    }
    // Time counts from the start of the action. The animation is set again on each call for 2000
    // ms, then animation 1 replaces it and the action completes.
    if (GetMillisecondsSince(m_nActionStartDay, m_nActionStartTime) < qdscreature_rest::kTimedAnimationMs) {
        m_fAnimationSpeed = 1.0f;
        SetAnimation(l_nAnimation);
        return ACTION_IN_PROGRESS;
    }
    m_fAnimationSpeed = 1.0f;
    SetAnimation(1);
    return ACTION_COMPLETE;
}
