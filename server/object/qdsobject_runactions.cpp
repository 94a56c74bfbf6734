// The action runner of CQDSObject: one pass over the head of the action queue per AI update.
//
// The runner owns the bookkeeping around a handler call (start stamp, current action, the
// orientation lock released when an action ends, what the creature's targets were while the
// action ran) so that handlers only answer their status. Ids that every kind of object runs are
// handled here; the kinds add their own by overriding HandleAction.
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavstring.h"
#include "tavbase/tavtimers.h"

namespace qdsobject_runactions {

// Works through an object's action queue until it is empty, an action is still in progress, a
// moving action has been tried or the time budget is spent, then checks the queue and the effect
// list for excess. RunActions first stores the update's day and time, which GetMillisecondsSince
// uses as its present moment, so handlers that measure time depend on being called from within a
// run. The start stamp belongs to the action at the head: it is set on the first attempt, kept
// while the action goes on and zeroed when it ends.
constexpr uint32_t kActionMoveToPoint = 1;
constexpr uint32_t kActionJumpToPoint = 5;
constexpr uint32_t kActionAttack = 12;
constexpr uint32_t kActionCastSpell = 15;
constexpr uint32_t kActionWait = 30;
constexpr uint32_t kActionUseItem = 46;
constexpr uint32_t kActionJumpToObject = 48;
constexpr uint32_t kActionDrive = 51;
constexpr uint32_t kActionBarter = 59;
constexpr uint16_t kDurationTemporary = 1;
constexpr uint16_t kDurationPermanent = 2;
constexpr int32_t kFeedbackQueueLong = 161;
constexpr int32_t kFeedbackEffectsMany = 162;
constexpr int32_t kFeedbackQueueCut = 164;
constexpr int32_t kFeedbackEffectsTooMany = 165;
constexpr int32_t kEffectWarning = 500;
constexpr int32_t kEffectLimit = 1000;

// The result is only used as a difference from the update's start, so the caller must have read
// that start from the same clock.
uint64_t NowMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

// Moving actions end the update: a creature takes at most one step per update.
bool EndsTheUpdate(uint32_t a_nActionId)
{
    return a_nActionId == kActionMoveToPoint || a_nActionId == kActionJumpToPoint ||
           a_nActionId == kActionJumpToObject || a_nActionId == kActionDrive;
}

void LogUnlock(uint32_t a_oidObject, uint32_t a_oidLock)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        CTavString l_sLine;
        l_sLine.Format("ORIENTATION LOCK: RunActions unlock %x (was %x)\n", a_oidObject, a_oidLock);
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
    }
}

}  // namespace qdsobject_runactions

uint32_t CQDSObject::GetMillisecondsSince(uint32_t a_nDay, uint32_t a_nTimeOfDay) const
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer == nullptr) {
        return 0;
    }
    uint32_t l_nDays = 0;
    uint32_t l_nTime = 0;
    // A nonzero answer from the timer means no usable difference, and the elapsed time is then
    // taken as 0.
    if (l_pTimer->GetTimeDifference(m_nActionRunDay, m_nActionRunTime, a_nDay, a_nTimeOfDay, &l_nDays, &l_nTime) != 0) {
        return 0;
    }
    // The product is formed in 64 bits and capped at the largest 32-bit value. With days of
    // 86400000 milliseconds, 50 days make 4320000000, which would wrap to a small number if merely
    // cut down.
    const uint64_t l_nTotal = static_cast<uint64_t>(l_nDays) * l_pTimer->GetMillisecondsPerDay() + l_nTime;
    return l_nTotal > 0xffffffffull ? 0xffffffffu : static_cast<uint32_t>(l_nTotal);
}

int CQDSObject::HandleWaitAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    // The node holds seconds as a float. A wait of 2.5 becomes 2500 milliseconds: at 2499 the
    // action is still in progress, at 2500 it is complete.
    const float l_fSeconds = a_pNode->GetFloat(0);
    const uint32_t l_nWaited = GetMillisecondsSince(m_nActionStartDay, m_nActionStartTime);
    return l_nWaited < static_cast<uint32_t>(l_fSeconds * 1000.0f) ? ACTION_IN_PROGRESS : ACTION_COMPLETE;
}

int CQDSObject::HandleAction(CQDSActionNode* a_pNode)
{
    const uint32_t l_nActionId = a_pNode->m_nActionId;
    if (IsCreatureOnlyAction(l_nActionId)) {
        // A creature hands down only the ids it has no handler for yet.
        return ACTION_FAILED;
    }
    // Ids without a case fail, and RunActions then drops the action and moves on, so one unknown
    // id does not block the queue.
    switch (l_nActionId) {
    case 6: return RunPlayAnimationAction(a_pNode);
    case 14: return RunSpeakAction(a_pNode);
    case 23: return RunNearbyMessageAction(a_pNode);
    case qdsobject_runactions::kActionWait: return HandleWaitAction(a_pNode);
    case 31: return RunPauseConversationAction(a_pNode);
    case 32: return RunResumeConversationAction(a_pNode);
    case 33: return RunSpeakStrRefAction(a_pNode);
    case 37: return RunStoredScriptAction(a_pNode);
    case 47: return RunSetCommandableAction(a_pNode);
    case 20: return RunOpenObjectAction(a_pNode);
    case 21: return RunCloseObjectAction(a_pNode);
    case 38: return RunUnlockObjectAction(a_pNode);
    case 39: return RunLockObjectAction(a_pNode);
    case 40: return RunOpenInventoryAction(a_pNode);
    case 24: return RunStartConversationAction(a_pNode);
    case 34: return RunGiveItemAction(a_pNode);
    case 35: return RunTakeItemAction(a_pNode);
    // Casting (15) is the placeable's and the creature's own.
    default: return ACTION_FAILED;
    }
}

void CQDSObject::RunActions(uint32_t a_nDay, uint32_t a_nTimeOfDay, uint64_t a_nUpdateStart)
{
    using namespace qdsobject_runactions;
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    m_nActionRunDay = a_nDay;
    m_nActionRunTime = a_nTimeOfDay;

    while (m_pActionQueue->GetHeadPos() != nullptr) {
        CQDSActionNode* l_pNode = m_pActionQueue->RemoveHead();
        // Both fields at zero mean that the action has not started. An action resumed from an
        // earlier update keeps its first stamp, without which a wait would begin anew on every
        // update.
        if (m_nActionStartDay == 0 && m_nActionStartTime == 0) {
            m_nActionStartDay = a_nDay;
            m_nActionStartTime = a_nTimeOfDay;
        }
        const uint32_t l_nActionId = l_pNode->m_nActionId;
        m_pCurrentAction = l_pNode;
        m_nCurrentActionId = static_cast<uint16_t>(l_nActionId);
        // The attack's target is readable on the object only while the handler runs; the field is
        // reset right after the call.
        if (l_nActionId == kActionAttack) {
            m_oidActionObject = l_pNode->GetObjectId(0);
        }
        // Id 0 and ids above the highest known one fail here without reaching any handler.
        const int l_nStatus =
            l_nActionId == 0 || l_nActionId > kHighestActionId ? ACTION_FAILED : HandleAction(l_pNode);
        m_oidActionObject = QD_OBJECT_INVALID;
        // Cleared before the node can be deleted below, so that no pointer to a freed action
        // remains on the object.
        m_pCurrentAction = nullptr;
        if (l_pMaster != nullptr) {
            l_pMaster->m_nDiagnosticAction = static_cast<int32_t>(l_nActionId);
        }
        m_nCurrentActionId = kNoAction;
        m_nLastActionDay = a_nDay;
        m_nLastActionTime = a_nTimeOfDay;

        if (l_nStatus == ACTION_IN_PROGRESS) {
            // The unfinished action returns to the front, so it is the next to run and nothing
            // behind it overtakes it. Its start stamp is left untouched.
            m_pActionQueue->AddHead(l_pNode);
            break;
        }
        // From here on the action has ended, by success or by failure, and a lock it may have left
        // must not hold the orientation for the next one.
        const uint32_t l_oidLock = GetLockOrientationToObject();
        if (l_oidLock != QD_OBJECT_INVALID) {
            LogUnlock(m_idSelf, l_oidLock);
            SetLockOrientationToObject(QD_OBJECT_INVALID);
        }
        if (CQDSCreature* l_pCreature = AsServerCreature()) {
            if (l_nActionId == kActionCastSpell || l_nActionId == kActionUseItem) {
                l_pCreature->m_oidAttemptedSpellTarget = QD_OBJECT_INVALID;
                l_pCreature->m_oidItemSpellTarget = QD_OBJECT_INVALID;
            } else if (l_nActionId == kActionAttack) {
                l_pCreature->m_oidAttackTarget = QD_OBJECT_INVALID;
                l_pCreature->m_oidAttemptedAttackTarget = QD_OBJECT_INVALID;
            } else if (l_nActionId == kActionBarter && l_nStatus == ACTION_FAILED) {
                // Only a failed barter hands the gold item back. The id is read from the node, so
                // this has to come before the delete.
                l_pCreature->ReturnGoldItem(l_pNode->GetObjectId(2));
            }
        }
        delete l_pNode;
        m_nActionStartDay = 0;
        m_nActionStartTime = 0;
        // The budget is tested after an action, so at least one runs even in an update that is
        // already late. A moving action ends the pass even if it failed.
        if (EndsTheUpdate(l_nActionId) || NowMicroseconds() - a_nUpdateStart > kActionBudgetMicroseconds) {
            break;
        }
    }

    const int32_t l_nQueued = m_pActionQueue->Count();
    if (l_nQueued > kQueueWarning) {
        SendDebugFeedback(kFeedbackQueueLong, l_nQueued, kQueueWarning);
    }
    if (l_nQueued > kQueueCut) {
        SendDebugFeedback(kFeedbackQueueCut, l_nQueued, kQueueCut);
        while (m_pActionQueue->GetHeadPos() != nullptr) {
            CQDSActionNode* l_pNode = m_pActionQueue->RemoveHead();
            // An action that refuses to be cleared goes back to the front and stops the clearing,
            // so those queued behind it stay as well.
            if (ClearAction(l_pNode, 1) != 1) {
                m_pActionQueue->AddHead(l_pNode);
                break;
            }
            delete l_pNode;
        }
        // If too many are still left, the whole queue is deleted without asking ClearAction,
        // including the action that refused.
        if (m_pActionQueue->Count() > kQueueDrop) {
            while (m_pActionQueue->GetHeadPos() != nullptr) {
                delete m_pActionQueue->RemoveHead();
            }
        }
    }
    const int32_t l_nEffects = m_lstEffects.num;
    if (l_nEffects > kEffectWarning) {
        SendDebugFeedback(kFeedbackEffectsMany, l_nEffects, kEffectWarning);
    }
    // From 501 to 1000 effects there is only a warning; from 1001 both kinds are expired. The
    // count was taken beforehand, so permanent effects go even if expiring the temporary ones was
    // enough.
    if (l_nEffects > kEffectLimit) {
        SendDebugFeedback(kFeedbackEffectsTooMany, l_nEffects, kEffectLimit);
        ExpireEffectsOfDuration(kDurationTemporary);
        ExpireEffectsOfDuration(kDurationPermanent);
    }
}
