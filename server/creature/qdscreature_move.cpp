// Moving to a point: the move-to-point handler that turns a node into a path request and lets the
// module's planner work on it over several updates, the walk step that advances the creature
// along the found waypoints, the blocker test with bumping, and the enter and exit events of the
// triggers and areas of effect the creature passes.
//
// Speeds are thousandths of units per second. The walk speed factor (0.1 .. 1.0 while walking)
// carries over between steps and moves, so a creature accelerates from rest to full speed in one
// second and slows down over its last unit.
#include <algorithm>
#include <cmath>

#include "gamegeometry/qddoorobstacle.h"
#include "gamerules/qdworldtimer.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdseventrecords.h"
#include "serverworld/qdsdelayedaction.h"
#include "serverobject/serveraimaster.h"

namespace qdscreature_move {

using qdscreature_internal::App;
using qdscreature_internal::Log;

// Passed on each PlotPath call. The move handler can call PlotPath twice in one run, so one update
// may spend up to two of these budgets on a single creature.
constexpr uint64_t kPlanBudget = 1000;
constexpr uint32_t kEventEnter = 12;
constexpr uint32_t kEventExit = 13;
constexpr uint32_t kEventTransition = 30;
// Unlike the enter, exit and transition events, which are posted to the object and name the
// creature, this one is posted to the creature itself and names what stands in its way.
constexpr uint32_t kEventBlocked = 31;
// Compared with squared distances, so it stands for 0.1 units, not 0.01.
constexpr float kAlreadyThere = 0.01f;

// Resolves an id to a server object and gives null when there is no application, the id is
// invalid, nothing is found or the object has no server side. Callers can therefore test the
// result once and need no check of the id beforehand.
CQDSObject* MoveObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

CQDSArea* MoveArea(uint32_t a_oidArea)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oidArea != QD_OBJECT_INVALID ? l_pApp->GetAreaById(a_oidArea) : nullptr;
}

float PlanarSquared(const float* a_vA, const float* a_vB)
{
    const float l_fDX = a_vA[0] - a_vB[0];
    const float l_fDY = a_vA[1] - a_vB[1];
    return l_fDX * l_fDX + l_fDY * l_fDY;
}

void Copy3(float* r_vTo, const float* a_vFrom)
{
    for (int i = 0; i < 3; ++i) {
        r_vTo[i] = a_vFrom[i];
    }
}

bool Contains(const CTavArrayList<uint32_t>& a_list, uint32_t a_oidObject)
{
    for (int32_t i = 0; i < a_list.num; ++i) {
        if (a_list[i] == a_oidObject) {
            return true;
        }
    }
    return false;
}

// The format must take one integer followed by six floating point values in that order, since the
// arguments are passed on unchecked.
void LogPoints(const char* a_pFormat, int32_t a_nPath, const float* a_vFrom, const float* a_vTo)
{
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_nPath, static_cast<double>(a_vFrom[0]), static_cast<double>(a_vFrom[1]),
                   static_cast<double>(a_vFrom[2]), static_cast<double>(a_vTo[0]), static_cast<double>(a_vTo[1]),
                   static_cast<double>(a_vTo[2]));
    Log(l_sLine);
}

// Whether the goal (the target object, else the area and point) is the one whose failed search
// was logged last: the same goal tried again gives no new line.
bool IsLoggedFailedGoal(const CQDSPathfindInfo& a_info, uint32_t a_oidArea, const float* a_vPoint,
                        uint32_t a_oidTarget)
{
    // The target id is compared first, so a failure logged for a bare point does not silence one
    // for an object that happens to stand at that point, and the reverse.
    if (a_info.m_bFailedGoalLogged == 0 || a_oidTarget != a_info.m_oidFailedGoalTarget) {
        return false;
    }
    // With a target object the point is ignored: the object may have moved between tries, and each
    // new position would otherwise write another line.
    if (a_oidTarget != QD_OBJECT_INVALID) {
        return true;
    }
    const float l_fDX = a_vPoint[0] - a_info.m_vFailedGoal[0];
    const float l_fDY = a_vPoint[1] - a_info.m_vFailedGoal[1];
    const float l_fDZ = a_vPoint[2] - a_info.m_vFailedGoal[2];
    return a_oidArea == a_info.m_oidFailedGoalArea && l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ < kAlreadyThere;
}

// Stores the goal in the form IsLoggedFailedGoal compares. It holds a single goal, so two
// unreachable goals tried in turn are logged each time. A successful search clears the flag, after
// which a later failure of the same goal is logged again.
void RememberFailedGoal(CQDSPathfindInfo& r_info, uint32_t a_oidArea, const float* a_vPoint, uint32_t a_oidTarget)
{
    r_info.m_bFailedGoalLogged = 1;
    r_info.m_oidFailedGoalTarget = a_oidTarget;
    r_info.m_oidFailedGoalArea = a_oidArea;
    Copy3(r_info.m_vFailedGoal, a_vPoint);
}

// A door object that yields no door interface counts as closed, so the creature treats it as an
// obstacle rather than walking through. Null and objects of other types answer false.
bool IsClosedDoor(CQDSObject* a_pObject)
{
    if (a_pObject == nullptr || a_pObject->m_nObjectType != QD_OBJECT_TYPE_DOOR) {
        return false;
    }
    CQDDoorObstacle* l_pDoor = a_pObject->AsServerDoor();
    return l_pDoor == nullptr || l_pDoor->GetOpenState() == CQDDoorObstacle::STATE_CLOSED;
}

}  // namespace qdscreature_move

using namespace qdscreature_move;

void CQDSCreature::ResetMovementRecordOf(CQDSPlayer* a_pPlayer, int32_t a_nClientPath)
{
    // The record of what the player was last sent of this creature forgets the position and takes a
    // path state that no creature has, so that the next object update sends the creature where it
    // stands with its path state and the client drops the path it was walking ahead.
    auto* l_pRecord = a_pPlayer != nullptr ? dynamic_cast<CQDSLastSentObject*>(a_pPlayer->GetLastSentObject(m_idSelf))
                                           : nullptr;
    // Covers a missing player, a creature the player has no record of, and a record of another
    // type. The cast passes a null pointer through, so one test is enough.
    if (l_pRecord == nullptr) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        l_pRecord->m_vPosition[i] = 0.0f;
    }
    l_pRecord->m_nPathState = CQDSLastSentObject::kNoPathState;
    l_pRecord->m_nPathPointsSent = 0;
    // One less than the number the client gave its path, so the record does not match it: for
    // client path 7 it holds 6.
    l_pRecord->m_nLastClientPathNumber = a_nClientPath - 1;
}

// Runs again on each update for as long as it answers ACTION_IN_PROGRESS. Each run first checks
// whether the target has moved or been reached, then compares the wanted goal with the request
// held in the pathfind info, and then either walks the finished path or lets the planner continue.
// When the goal itself must change, the node is not edited: a new move is queued through
// RequeueMove and this one completes.
int CQDSCreature::HandleMoveToPointAction(CQDSActionNode* a_pNode)
{
    CQDSPathfindInfo* l_pInfo = m_pPathfindInfo.get();
    if (IsDead() || IsDying() || l_pInfo == nullptr) {
        return ACTION_FAILED;
    }
    const uint16_t l_nCount = a_pNode->m_nParamCount;
    float l_vPoint[3] = {a_pNode->GetFloat(0), a_pNode->GetFloat(1), a_pNode->GetFloat(2)};
    uint32_t l_oidArea = a_pNode->GetObjectId(3);
    // Nodes may carry fewer parameters than nine. The tests on the count give the later ones
    // defaults, while the point and the area in parameters 0 to 3 are read without a test and must
    // be present.
    uint32_t l_oidTarget = l_nCount > 4 ? a_pNode->GetObjectId(4) : QD_OBJECT_INVALID;
    const int32_t l_nFlags = l_nCount > 5 ? a_pNode->GetInteger(5) : 0;
    const float l_fRange = l_nCount > 6 ? a_pNode->GetFloat(6) : 0.0f;
    const int32_t l_nClientPath = l_nCount > 7 ? a_pNode->GetInteger(7) : 0;
    const float l_fTimeout = l_nCount > 8 ? a_pNode->GetFloat(8) : 0.0f;

    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule != nullptr) {
        l_pModule->PlotPath(l_pInfo, kPlanBudget);
    }
    bool l_bRun = (l_nFlags & MOVE_RUN) != 0;
    // The order matters: a player going to an object runs whatever the flags say, and the forced
    // walk comes last so that it overrides both the flag and this rule.
    if (GetIsPlayerControlled() && l_oidTarget != QD_OBJECT_INVALID) {
        l_bRun = true;
    }
    if (m_bForceWalk != 0) {
        l_bRun = false;
    }

    // Both the flag and a positive time are needed. RequeueMove receives the flags, with
    // MOVE_TIMEOUT still set, but not the time, so the flag by itself must not arm a second timer
    // for the same move.
    if ((l_nFlags & MOVE_TIMEOUT) != 0 && l_fTimeout > 0.0f) {
        CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
        CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
        if (l_pMaster != nullptr && l_pTimer != nullptr) {
            auto* l_pRecord = new CQDSDelayedAction;
            l_pRecord->m_nActionId = 1;
            // The delayed action carries the group of this node, which ties it to the move it is
            // meant to time out.
            l_pRecord->m_nGroupId = static_cast<uint16_t>(a_pNode->m_nGroupId);
            l_pRecord->m_oidTargetArea = l_oidArea;
            l_pRecord->m_oidTargetObject = l_oidTarget;
            Copy3(l_pRecord->m_vTargetLocation, l_vPoint);
            // On success the event master takes over the record and it must not be touched here
            // again. A zero answer means it was not accepted, so it is still owned here and has to
            // be deleted.
            if (l_pMaster->AddEventAfterDelay(l_pTimer->ConvertSecondsToDays(l_fTimeout),
                                              l_pTimer->ConvertSecondsToTimeOfDay(l_fTimeout), m_idSelf, m_idSelf,
                                              QD_AI_EVENT_ACTION, l_pRecord) == 0) {
                delete l_pRecord;
            }
        }
        RequeueMove(a_pNode, l_vPoint, l_oidArea, l_oidTarget, l_nFlags, l_fRange);
        return ACTION_COMPLETE;
    }

    // A target that no longer resolves skips this whole block, and the move goes on towards the
    // stored point.
    if (CQDSObject* l_pTarget = MoveObject(l_oidTarget)) {
        if (CQDSCreature* l_pCreature = l_pTarget->AsServerCreature()) {
            if (CQDSArea* l_pTargetArea = MoveArea(l_pCreature->m_oidArea)) {
                float l_vAt[3];
                Copy3(l_vAt, l_pCreature->m_vPosition);
                const int32_t l_nFollow = (l_nFlags & MOVE_FOLLOW_MASK) >> MOVE_FOLLOW_SHIFT;
                uint32_t l_oidTracked = l_oidTarget;
                // The two follow modes aim at a spot three ranges behind (1) or ahead (2) of the
                // creature. With range 2 and a target at (10, 5) facing along +X, mode 1 gives (4,
                // 5) and mode 2 gives (16, 5). The object id is dropped, because the spot and not
                // the creature is now the goal.
                if (l_nFollow == 1 || l_nFollow == 2) {
                    const float l_fSign = l_nFollow == 1 ? -3.0f : 3.0f;
                    for (int i = 0; i < 3; ++i) {
                        l_vAt[i] += l_fSign * l_fRange * l_pCreature->m_vOrientation[i];
                    }
                    l_oidTracked = QD_OBJECT_INVALID;
                }
                // The tolerated drift of the target grows with distance: 0.16 on squares is 0.4 of
                // the distance, but at least two units. From 10 units away the goal may be 4 units
                // stale, from 5 units or nearer only 2. Without this a far chase would plan anew
                // for small movements of the target.
                const float l_fThreshold = std::max(0.16f * PlanarSquared(m_vPosition, l_vAt), 4.0f);
                const bool l_bMoved =
                    l_pCreature->m_oidArea != l_oidArea || PlanarSquared(l_vPoint, l_vAt) > l_fThreshold;
                if (l_bMoved) {
                    float l_vBetter[3] = {0.0f, 0.0f, 0.0f};
                    // The new goal must be walkable and lie nearer to the target than the present
                    // one. If either fails, the present goal is kept, so a target standing in an
                    // unreachable spot does not cause requeueing without progress.
                    if (l_pTargetArea->FindNearestWalkablePoint(l_vAt[0], l_vAt[1], l_vAt[2], 20.0f, l_pInfo, 0,
                                                                l_vBetter) != 0 &&
                        PlanarSquared(l_vBetter, l_pCreature->m_vPosition) <
                            PlanarSquared(l_vPoint, l_pCreature->m_vPosition)) {
                        RequeueMove(a_pNode, l_vBetter, l_pCreature->m_oidArea, l_oidTracked, l_nFlags, l_fRange);
                        return ACTION_COMPLETE;
                    }
                }
                // Tested on each run before any planning or walking, so a chase ends as soon as
                // the target is in range, even when the path has not been walked to its end.
                if (l_oidTracked != QD_OBJECT_INVALID) {
                    float l_vUse[3] = {0.0f, 0.0f, 0.0f};
                    float l_fReach = 0.0f;
                    GetUseRange(l_oidTarget, l_vUse, l_fReach);
                    if (GetIsInUseRange(l_oidTarget, l_fRange - l_fReach, 0) != 0) {
                        l_pInfo->ClearRequest();
                        SetAnimation(0);
                        return ACTION_COMPLETE;
                    }
                }
                l_oidTarget = l_oidTracked;
            } else if (l_pCreature->m_oidDesiredArea != l_oidArea ||
                       PlanarSquared(l_pCreature->m_vDesiredAreaPosition, l_vPoint) > 4.0f) {
                RequeueMove(a_pNode, l_pCreature->m_vDesiredAreaPosition, l_pCreature->m_oidDesiredArea, l_oidTarget,
                            l_nFlags, l_fRange);
                return ACTION_COMPLETE;
            }
        } else if (l_pTarget->m_nObjectType == QD_OBJECT_TYPE_TRIGGER) {
            if (qdscreature_internal::IsTrapObject(l_pTarget)) {
                float l_vNear[3];
                Copy3(l_vNear, l_pTarget->m_vPosition);
                l_pTarget->AsServerTrigger()->FindNearestPointInside(m_vPosition, l_vNear);
                float l_vStop[3];
                Copy3(l_vStop, l_vNear);
                // Stops half a unit short of the trap, on the side the creature comes from: from
                // (0, 0) with the nearest point at (4, 0) it stops at (3.5, 0). A creature only
                // 0.3 units away is sent 0.2 units back. At zero distance there is no direction,
                // and the nearest point itself is used.
                const float l_fLength = std::sqrt(PlanarSquared(m_vPosition, l_vNear));
                if (l_fLength > 0.0f) {
                    l_vStop[0] += 0.5f * (m_vPosition[0] - l_vNear[0]) / l_fLength;
                    l_vStop[1] += 0.5f * (m_vPosition[1] - l_vNear[1]) / l_fLength;
                }
                // The trap's id is replaced by the invalid id, so the requeued move is a plain
                // move to a point and does not enter this branch again.
                RequeueMove(a_pNode, l_vStop, l_oidArea, QD_OBJECT_INVALID, l_nFlags, l_fRange);
                Log("Trigger? Did someone say move to a trigger?\n");
                return ACTION_COMPLETE;
            }
            if (GetIsInUseRange(l_oidTarget, 0.0f, 0) != 0) {
                PostScriptEvent(l_oidTarget, kEventTransition, m_idSelf);
                return ACTION_COMPLETE;
            }
        } else if (qdscreature_internal::IsTransitionDoor(l_pTarget) && GetIsInUseRange(l_oidTarget, 0.0f, 0) != 0) {
            if (!IsClosedDoor(l_pTarget)) {
                PostScriptEvent(l_oidTarget, kEventTransition, m_idSelf);
                SetAnimation(0);
                l_pInfo->ClearGridSearch();
                l_pInfo->ResetWalk();
                l_pInfo->ResetTileRoute();
                return ACTION_COMPLETE;
            }
            PostScriptEvent(m_idSelf, kEventBlocked, l_oidTarget);
            // The action stays current behind a closed door. It comes back here on the next
            // update, posts the blocked event again, and goes through once the door is open.
            return ACTION_IN_PROGRESS;
        } else if ((l_pTarget->m_nObjectType == QD_OBJECT_TYPE_DOOR ||
                    l_pTarget->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE) &&
                   (l_nFlags & MOVE_NO_USE_POINT) == 0) {
            float l_vUse[3];
            Copy3(l_vUse, l_vPoint);
            float l_fReach = 0.0f;
            GetUseRange(l_oidTarget, l_vUse, l_fReach);
            const float l_fDX = l_vUse[0] - l_vPoint[0];
            const float l_fDY = l_vUse[1] - l_vPoint[1];
            const float l_fDZ = l_vUse[2] - l_vPoint[2];
            // Exchanges the stored point for the place from which the object is used, together
            // with its reach. The flag added to the requeued move keeps it out of this branch, so
            // the exchange happens once and cannot loop.
            if (l_fRange != l_fReach || l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ > 0.000001f) {
                RequeueMove(a_pNode, l_vUse, l_oidArea, l_oidTarget, l_nFlags | MOVE_NO_USE_POINT, l_fReach);
                return ACTION_COMPLETE;
            }
        }
    }

    CQDSPlayer* l_pPlayer = (l_nFlags & MOVE_PLAYER_PATH) != 0 && l_pApp != nullptr
                                ? l_pApp->GetPlayerByObjectId(m_idSelf)
                                : nullptr;
    // The client may already be walking ahead on its own path, so the record is reset before
    // failing and the next update puts the creature back where it stands.
    if ((m_nAbilityMask & ABILITY_WALK) == 0) {
        if (l_pPlayer != nullptr) {
            ResetMovementRecordOf(l_pPlayer, l_nClientPath);
        }
        Log("I have no legs! I can't feel my legs!!!!\n");
        SetAnimation(1);
        return ACTION_FAILED;
    }
    CQDSArea* l_pArea = GetArea();
    // A creature outside any area cannot plan or walk. The move is kept and tried again on the
    // next update rather than failed.
    if (l_pArea == nullptr) {
        return ACTION_IN_PROGRESS;
    }
    // Within 0.1 units no search is worth starting. The creature is set exactly on the point only
    // if it can stand there; otherwise it stays put. The move counts as complete in both cases.
    if (l_oidArea == m_oidArea && PlanarSquared(l_vPoint, m_vPosition) <= kAlreadyThere) {
        if (l_pArea->TestStandingPoint(l_vPoint[0], l_vPoint[1], l_vPoint[2], l_pInfo) != 0) {
            LogPoints("nClientPathNumber %d bailed. m_vPosition %f %f %f, Point Desired %f %f %f\n", l_nClientPath,
                      m_vPosition, l_vPoint);
            SetPosition(l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
        } else {
            LogPoints("nClientPathNumber %d bailed- Desired Point Unsafe!. m_vPosition %f %f %f, Point Desired %f %f %f\n",
                      l_nClientPath, m_vPosition, l_vPoint);
        }
        SetAnimation(1);
        return ACTION_COMPLETE;
    }

    l_pInfo->m_bNoPartial = (l_nFlags & MOVE_PLAYER_PATH) != 0 ? 1 : 0;
    l_pInfo->m_oidOwner = m_idSelf;
    l_pInfo->m_oidTarget = l_oidTarget;
    m_bDriving = 0;
    // A reversed request is searched from the goal back to the creature, so its start fields hold
    // the real destination. Comparing the goal fields alone would take such a request for a
    // different one and restart it.
    const float* l_vLegGoal = l_pInfo->m_bReversed != 0 ? l_pInfo->m_vStart : l_pInfo->m_vGoal;
    const uint32_t l_oidLegArea = l_pInfo->m_bReversed != 0 ? l_pInfo->m_oidStartArea : l_pInfo->m_oidGoalArea;
    float l_fGoalDX = l_vLegGoal[0] - l_vPoint[0];
    float l_fGoalDY = l_vLegGoal[1] - l_vPoint[1];
    float l_fGoalDZ = l_vLegGoal[2] - l_vPoint[2];
    // A new request is set up only when the area differs or the point is 0.1 units or more away
    // from the one held. For an unchanged goal the fields stay as they are, which is what lets a
    // search spread over several updates, or a finished path, carry on.
    if (l_oidLegArea != l_oidArea || l_fGoalDX * l_fGoalDX + l_fGoalDY * l_fGoalDY + l_fGoalDZ * l_fGoalDZ >= 0.01f) {
        Copy3(l_pInfo->m_vGoal, l_vPoint);
        l_pInfo->m_oidGoalArea = l_oidArea;
        l_pInfo->m_fGoalRange = l_fRange;
        l_pInfo->UpdateGoalRadius();
        Copy3(l_pInfo->m_vStart, m_vPosition);
        l_pInfo->m_oidStartArea = m_oidArea;
        l_pInfo->m_bReversed = 0;
        l_pInfo->m_bNewRequest = 1;
        l_pInfo->m_bFinished = 0;
    }

    // The usual case once a path exists: the goal is unchanged, so planning is skipped and this
    // update goes straight to the next step.
    if (l_pInfo->m_bFinished != 0 && l_pInfo->m_bNewRequest == 0) {
        // Must come before the walk step, which picks its speed from the animation number. With a
        // number other than 2, 3 or 4 the speed is zero and the creature would not move.
        SetAnimation(l_bRun ? 4 : 2);
        ClearActivities(ACTIVITY_COMBAT_MODES);
        return HandleWalkStepAction();
    }

    // Set only around the planner call and cleared right after it, so that it does not leak into
    // other searches that use the same pathfind info.
    l_pInfo->m_bApproach = (l_nFlags & MOVE_APPROACH) != 0 ? 1 : 0;
    // An idle creature may try an unreachable goal every few frames for as long as the server
    // runs; only its first failure goes to the log.
    const bool l_bKnownFailure = IsLoggedFailedGoal(*l_pInfo, l_oidArea, l_vPoint, l_oidTarget);
    if (!l_bKnownFailure) {
        CTavString l_sLine;
        l_sLine.Format("%x Plotting Path from (%f,%f) to (%f,%f)\n", m_idSelf, static_cast<double>(m_vPosition[0]),
                       static_cast<double>(m_vPosition[1]), static_cast<double>(l_vPoint[0]),
                       static_cast<double>(l_vPoint[1]));
        Log(l_sLine);
    }
    const int l_nResult = l_pModule != nullptr ? l_pModule->PlotPath(l_pInfo, kPlanBudget) : CQDSArea::kSearchFailed;
    l_pInfo->m_bApproach = 0;
    CTavString l_sResult;
    if (l_nResult == CQDSArea::kSearchFound) {
        l_sResult.Format("%x Plot Path Successful\n", m_idSelf);
        Log(l_sResult);
        l_pInfo->m_bFailedGoalLogged = 0;
        // The planner may settle on another target than the one asked for. It is written back into
        // parameter 4, because the next run reads the target from the node and would otherwise aim
        // at the old one. Nodes that had no fifth parameter gain it here.
        if (l_pInfo->m_oidTarget != l_oidTarget || (l_nCount <= 4 && l_pInfo->m_oidTarget != QD_OBJECT_INVALID)) {
            uint32_t l_oidChosen = l_pInfo->m_oidTarget;
            a_pNode->SetParameter(4, CQDSActionNode::PARAM_OBJECT, &l_oidChosen);
        }
        // Client path numbers are kept to one byte, so 258 is stored as 2.
        l_pInfo->m_nClientPathNumber = static_cast<uint32_t>(l_nClientPath) & 0xff;
        l_pInfo->m_nWalkProgress = 0;
        // Reached once for each successful search. Later steps along the same path do not pass
        // here, so the path number does not change while it is walked.
        AnnouncePath(l_pInfo->m_aFinalPath);
        SetAnimation(l_bRun ? 4 : 2);
        ClearActivities(ACTIVITY_COMBAT_MODES);
        return HandleWalkStepAction();
    }
    if (l_nResult == CQDSArea::kSearchFailed) {
        if (!l_bKnownFailure) {
            l_sResult.Format("%x Plot Path Not Successful\n", m_idSelf);
            Log(l_sResult);
            RememberFailedGoal(*l_pInfo, l_oidArea, l_vPoint, l_oidTarget);
        }
        l_pInfo->m_nClientPathNumber = static_cast<uint32_t>(l_nClientPath) & 0xff;
        SetAnimation(0);
        if (l_pPlayer != nullptr) {
            ResetMovementRecordOf(l_pPlayer, l_nClientPath);
        }
        // The creature's own position replaces the failed goal, so that for a request that is not
        // reversed the next try at the same point no longer matches it and starts a fresh search
        // instead of meeting the old result.
        Copy3(l_pInfo->m_vGoal, m_vPosition);
        l_pInfo->m_oidGoalArea = m_oidArea;
        AddWaitActionToFront(static_cast<uint16_t>(a_pNode->m_nGroupId));
        return ACTION_FAILED;
    }
    // The search has used up its budget without an answer. The request stays in the pathfind info
    // and the next update continues it.
    return ACTION_IN_PROGRESS;
}

// Publishes a new path: the points are copied, the count of sent points starts at zero, and the
// raised number tells this path from the one before. The copy keeps the published points
// independent of later searches that overwrite the final path.
void CQDSCreature::AnnouncePath(const std::vector<float>& a_aPoints)
{
    m_lstPathPoints = a_aPoints;
    m_nPathPointsSent = 0;
    ++m_nPathNumber;
}

float CQDSCreature::GetRemainingPathLength()
{
    const std::vector<float>& r_path = m_pPathfindInfo->m_aFinalPath;
    size_t l_nIndex = static_cast<size_t>(std::max(m_pPathfindInfo->m_nWalkProgress, 0));
    if (l_nIndex + 1 >= r_path.size()) {
        return 0.0f;
    }
    const float l_fDX = r_path[l_nIndex] - m_vPosition[0];
    const float l_fDY = r_path[l_nIndex + 1] - m_vPosition[1];
    float l_fLength = std::sqrt(l_fDX * l_fDX + l_fDY * l_fDY + m_vPosition[2] * m_vPosition[2]);
    for (; l_nIndex + 3 < r_path.size(); l_nIndex += 2) {
        const float l_fLegX = r_path[l_nIndex + 2] - r_path[l_nIndex];
        const float l_fLegY = r_path[l_nIndex + 3] - r_path[l_nIndex + 1];
        l_fLength += std::sqrt(l_fLegX * l_fLegX + l_fLegY * l_fLegY);
    }
    return l_fLength;
}

// Works out how far the creature gets in the elapsed time, has StepAlongPath find the resulting
// place, then applies events, position and facing. It uses the pathfind info without a test; the
// move handler has checked it by then.
int CQDSCreature::HandleWalkStepAction()
{
    const uint32_t l_nElapsed = m_nElapsedMilliseconds;
    if (l_nElapsed == 0) {
        return ACTION_IN_PROGRESS;
    }
    float l_fSpeed = 0.0f;
    if (m_nAnimation == 2 || m_nAnimation == 3) {
        l_fSpeed = GetWalkRate();
    } else if (m_nAnimation == 4) {
        l_fSpeed = GetRunRate();
    }
    // Without a speed the creature stays where it is and keeps its factor for the next step.
    if (!(l_fSpeed > 0.0f)) {
        return ACTION_IN_PROGRESS;
    }
    const float l_fElapsed = static_cast<float>(l_nElapsed);
    const float l_fRemaining = GetRemainingPathLength();
    const float l_fSlowDown = l_fSpeed * 0.0005f;
    float l_fFactor = 1.0f;
    // Braking starts at half a second's worth of full speed. At speed 4000 that is 2 units; with
    // 0.5 units left the share is 0.25, its root 0.5, and a step of 50 ms lowers the factor to
    // 0.45.
    if (l_fRemaining <= l_fSlowDown) {
        const float l_fShare = l_fRemaining / l_fSlowDown;
        l_fFactor = (l_fShare < 0.01f ? 0.1f : std::sqrt(l_fShare)) - l_fElapsed * 0.001f;
    }
    const float l_fPrevious = m_fWalkSpeedFactor;
    // Limits the gain to 0.1 for each 100 ms: from 0.3 such a step reaches at most 0.4. A carried
    // factor above 1.0 is not limited this way and drops at once to the computed one.
    if (l_fPrevious <= 1.0f) {
        l_fFactor = std::min(l_fFactor, l_fPrevious + l_fElapsed * 0.001f);
    }
    // The floor keeps the creature moving. Braking subtracts the elapsed time and could otherwise
    // reach zero or less, leaving it short of the last waypoint.
    l_fFactor = std::max(l_fFactor, 0.1f);
    // Uses the mean of the old and new factor, as for even acceleration. Milliseconds times
    // thousandths of units explain the 0.000001: factors 0.3 and 0.4 over 100 ms at speed 4000
    // give 0.14 units.
    const float l_fDistance = (l_fFactor + l_fPrevious) * l_fElapsed * l_fSpeed * 0.5f * 0.000001f;
    m_fWalkSpeedFactor = l_fFactor;

    const int32_t l_nProgress = m_pPathfindInfo->m_nWalkProgress;
    float l_vNew[3];
    float l_vFacing[3];
    CTavArrayList<uint32_t> l_lstPassed;
    int l_bEnd = StepAlongPath(l_fDistance, l_vNew, l_vFacing, &l_lstPassed);
    const float l_fRise = l_vNew[2] - m_vPosition[2];
    // StepAlongPath measures on the plane, so on a slope the first result is too far. The flat
    // distance is shortened and the step taken again: 0.3 units with a rise of 0.4 become 0.18.
    // Walk progress and the list of passed objects must be put back first, or waypoints would be
    // skipped and objects listed twice. A blocked first try returns the old position, has no rise
    // and is not repeated.
    if (std::fabs(l_fRise) >= 0.001f && l_fDistance > 0.0f) {
        const float l_fFlat = l_fDistance * l_fDistance / std::sqrt(l_fDistance * l_fDistance + l_fRise * l_fRise);
        m_pPathfindInfo->m_nWalkProgress = l_nProgress;
        l_lstPassed.SetSize(0);
        l_bEnd = StepAlongPath(l_fFlat, l_vNew, l_vFacing, &l_lstPassed);
    }

    CloseDistantInteractions(1);
    float l_vOld[3];
    Copy3(l_vOld, m_vPosition);
    // Passes 0 for transitions, so walking into an area transition posts a plain enter event here.
    // The transition event is posted further down, and only when that trigger or door is the
    // target of the move.
    UpdateContainingObjects(l_vOld, l_vNew, 1, &l_lstPassed, 0);
    SetPosition(l_vNew[0], l_vNew[1], l_vNew[2], 0);
    const float l_fFacingLength =
        std::sqrt(l_vFacing[0] * l_vFacing[0] + l_vFacing[1] * l_vFacing[1] + l_vFacing[2] * l_vFacing[2]);
    // A facing of zero length has no direction to normalise; the creature then keeps its
    // orientation.
    if (l_fFacingLength > 0.0f) {
        SetOrientation(l_vFacing[0] / l_fFacingLength, l_vFacing[1] / l_fFacingLength, l_vFacing[2] / l_fFacingLength);
    }

    // Checked after the creature has been placed, so the transition fires in the step that brings
    // it into range and the rest of the path is not walked.
    const uint32_t l_oidTarget = m_pPathfindInfo->m_oidTarget;
    if (CQDSObject* l_pTarget = MoveObject(l_oidTarget)) {
        if (l_pTarget->m_nObjectType == QD_OBJECT_TYPE_TRIGGER && !qdscreature_internal::IsTrapObject(l_pTarget) &&
            GetIsInUseRange(l_oidTarget, 0.0f, 0) != 0) {
            PostScriptEvent(l_oidTarget, kEventTransition, m_idSelf);
            SetAnimation(0);
            return ACTION_COMPLETE;
        }
        if (qdscreature_internal::IsTransitionDoor(l_pTarget) && GetIsInUseRange(l_oidTarget, 0.0f, 0) != 0) {
            if (!IsClosedDoor(l_pTarget)) {
                PostScriptEvent(l_oidTarget, kEventTransition, m_idSelf);
                return ACTION_COMPLETE;
            }
            PostScriptEvent(m_idSelf, kEventBlocked, l_oidTarget);
            return ACTION_IN_PROGRESS;
        }
    }
    // Set at the last waypoint and also when the step was blocked, so a blocked walk ends here as
    // completed too.
    if (l_bEnd != 0) {
        m_pPathfindInfo->ClearRequest();
        SetAnimation(0);
        return ACTION_COMPLETE;
    }
    return ACTION_IN_PROGRESS;
}

// Spends the distance leg by leg without moving the creature; the place and facing go to the
// caller. The path is a flat list of x, y pairs and m_nWalkProgress is the index of the x walked
// towards. With points (3, 0) and (3, 4) ahead of a creature at (0, 0), a distance of 5 uses 3 on
// the first leg and ends at (3, 2). Returns 1 when the walk is over, 0 when more is left.
int CQDSCreature::StepAlongPath(float a_fDistance, float* r_vPosition, float* r_vFacing,
                                CTavArrayList<uint32_t>* r_pPassed)
{
    Copy3(r_vPosition, m_vPosition);
    Copy3(r_vFacing, m_vOrientation);
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return 0;
    }
    CQDSPathfindInfo& r_info = *m_pPathfindInfo;
    const std::vector<float>& r_path = r_info.m_aFinalPath;
    // An empty path or one already walked to its end reports the end at once, with the position
    // and facing unchanged.
    if (r_info.m_nWalkProgress < 0 || static_cast<size_t>(r_info.m_nWalkProgress) + 1 >= r_path.size()) {
        return 1;
    }
    const float l_vStartFacing[2] = {m_vOrientation[0], m_vOrientation[1]};
    float l_vAt[3];
    Copy3(l_vAt, m_vPosition);
    float l_fLeft = a_fDistance;
    int l_bEnd = 0;
    while (true) {
        const size_t l_nIndex = static_cast<size_t>(r_info.m_nWalkProgress);
        if (l_nIndex + 1 >= r_path.size()) {
            l_bEnd = 1;
            break;
        }
        const float l_fLegX = r_path[l_nIndex] - l_vAt[0];
        const float l_fLegY = r_path[l_nIndex + 1] - l_vAt[1];
        const float l_fLength = std::sqrt(l_fLegX * l_fLegX + l_fLegY * l_fLegY);
        const float l_fStep = std::min(l_fLeft, l_fLength);
        float l_vNext[3] = {l_vAt[0], l_vAt[1], l_vAt[2]};
        if (l_fLength > 0.0f) {
            l_vNext[0] += l_fLegX / l_fLength * l_fStep;
            l_vNext[1] += l_fLegY / l_fLength * l_fStep;
        }
        l_vNext[2] = l_pArea->ComputeHeight(l_vNext[0], l_vNext[1], l_vAt[2]);
        // Each leg is tested from where the previous one ended, not from the creature, so a bend
        // inside one step is not cut across. Steps of zero length are skipped.
        if (l_fStep > 0.0f && TestStepForBlockers(l_vAt, l_vAt[2], l_vNext, l_vNext[2]) == 0) {
            Copy3(r_info.m_vGoal, m_vPosition);
            r_info.m_oidGoalArea = m_oidArea;
            MarkPathCut();
            // A block gives up the whole step, including legs already found free, so the creature
            // stays exactly where it was.
            Copy3(r_vPosition, m_vPosition);
            return 1;
        }
        if (r_pPassed != nullptr && l_fStep > 0.0f) {
            l_pArea->CollectObjectsOnSegment(l_vAt, l_vNext, r_pPassed);
        }
        if (l_fLength > 0.0f) {
            r_vFacing[0] = l_fLegX / l_fLength;
            r_vFacing[1] = l_fLegY / l_fLength;
            r_vFacing[2] = 0.0f;
        }
        Copy3(l_vAt, l_vNext);
        // A distance that just equals the leg goes on: the waypoint counts as reached, the
        // progress moves on by one pair, and after the last waypoint the loop reports the end in
        // this step rather than the next.
        if (l_fLeft < l_fLength) {
            break;
        }
        l_fLeft -= l_fLength;
        r_info.m_nWalkProgress += 2;
    }
    // A short single leg ending behind the creature is walked backwards rather than turned to.
    if (r_path.size() == 4) {
        const float l_fEndX = r_path[2] - l_vAt[0];
        const float l_fEndY = r_path[3] - l_vAt[1];
        // Less than -0.707 means the path points more than 135 degrees away from where the
        // creature faced at the start. The one unit is measured from the place reached in this
        // step to the end of the path.
        if (l_fEndX * l_fEndX + l_fEndY * l_fEndY <= 1.0f &&
            r_vFacing[0] * l_vStartFacing[0] + r_vFacing[1] * l_vStartFacing[1] < -0.707f) {
            r_vFacing[0] = -r_vFacing[0];
            r_vFacing[1] = -r_vFacing[1];
        }
    }
    r_vPosition[0] = l_vAt[0];
    r_vPosition[1] = l_vAt[1];
    r_vPosition[2] = l_pArea->ComputeHeight(l_vAt[0], l_vAt[1], l_vAt[2]);
    return l_bEnd;
}

// Returns 1 when the step is free and 0 when it is blocked or there is no area. Fixed obstacles
// are tested first and creatures after them, and a creature in the way may be pushed aside, so a
// call can change the world and is not a mere query.
int CQDSCreature::TestStepForBlockers(const float* a_vFrom, float a_fFromZ, const float* a_vTo, float a_fToZ)
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return 0;
    }
    CQDSPathfindInfo& r_info = *m_pPathfindInfo;
    const uint32_t l_oidKeptTarget = r_info.m_oidTarget;
    // Both tests below run with no target set in the info. The kept id must be restored before
    // returning, which is why the paths below fall through to the end instead of returning early.
    r_info.m_oidTarget = QD_OBJECT_INVALID;
    int l_nAnswer = 0;
    uint32_t l_oidBlocker = QD_OBJECT_INVALID;
    const float l_fBottom = std::min(a_fFromZ, a_fToZ) - 0.1f;
    const float l_fTop = std::max(a_fFromZ, a_fToZ) + r_info.m_fHeight + 0.1f;
    if (l_pArea->TestCorridor(a_vFrom[0], a_vFrom[1], a_vTo[0], a_vTo[1], l_fBottom, l_fTop, r_info.m_fPersonalSpace,
                              QD_OBJECT_INVALID, &l_oidBlocker, 1) == 0) {
        CQDSObject* l_pBlocker = MoveObject(l_oidBlocker);
        // Only a closed door is reported to the creature; other obstacles block silently.
        if (IsClosedDoor(l_pBlocker)) {
            PostScriptEvent(m_idSelf, kEventBlocked, l_oidBlocker);
        }
    } else if (l_pArea->NoCreatureOnLine(a_vFrom[0], a_vFrom[1], a_vTo[0], a_vTo[1], &r_info, 1, 0, &l_oidBlocker, 0) !=
               0) {
        l_nAnswer = 1;
    } else if (CQDSCreature* l_pBlocker = qdscreature_internal::CreatureById(l_oidBlocker)) {
        if (Bump(l_pBlocker, a_vFrom, a_vTo) != 0) {
            // Bumping one creature does not prove the way free, since another may stand there as
            // well, so the line is tested again before the step is allowed.
            l_nAnswer = l_pArea->NoCreatureOnLine(a_vFrom[0], a_vFrom[1], a_vTo[0], a_vTo[1], &r_info, 1, 0, nullptr, 0)
                            != 0
                            ? 1
                            : 0;
        } else {
            PostScriptEvent(m_idSelf, kEventBlocked, l_oidBlocker);
        }
        if (l_nAnswer == 0) {
            // Remembers who blocked and where this creature stood. It is recorded for creatures
            // only, and cleared by the next free step.
            m_oidStepBlocker = l_oidBlocker;
            Copy3(m_vStepBlockedAt, m_vPosition);
        }
    }
    if (l_nAnswer != 0) {
        m_oidStepBlocker = QD_OBJECT_INVALID;
    }
    r_info.m_oidTarget = l_oidKeptTarget;
    return l_nAnswer;
}

// ---- Triggers and areas of effect the creature stands in ----

void CQDSCreature::UpdateContainingObjects(const float* /*a_vOld*/, const float* a_vNew, int a_bHavePassed,
                                           CTavArrayList<uint32_t>* a_pPassed, int a_bTransition)
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    CTavArrayList<uint32_t> l_lstNow;
    l_pArea->CollectObjectsAtPoint(a_vNew, &l_lstNow);
    SendEnterExitEvents(l_lstNow, a_bHavePassed != 0 ? a_pPassed : nullptr, a_bTransition);
}

void CQDSCreature::SendEnterExitEvents(CTavArrayList<uint32_t>& a_lstNow, CTavArrayList<uint32_t>* a_pPassed,
                                       int a_bTransition)
{
    // A DM neither triggers events nor has its list of containing objects changed.
    if (m_pStats != nullptr && m_pStats->m_bIsDM != 0) {
        return;
    }
    auto l_enterType = [&](uint32_t a_oidObject) {
        CQDSObject* l_pObject = MoveObject(a_oidObject);
        CQDSTrigger* l_pTrigger = l_pObject != nullptr ? l_pObject->AsServerTrigger() : nullptr;
        return a_bTransition != 0 && l_pTrigger != nullptr && l_pTrigger->IsAreaTransition()
                   ? kEventTransition
                   : kEventEnter;
    };
    bool l_bChanged = false;
    // Exits are posted before enters, so an object being left hears of it before the next one is
    // entered.
    for (int32_t i = 0; i < m_aContainingObjects.num; ++i) {
        if (!Contains(a_lstNow, m_aContainingObjects[i])) {
            PostScriptEvent(m_aContainingObjects[i], kEventExit, m_idSelf);
            l_bChanged = true;
        }
    }
    for (int32_t i = 0; i < a_lstNow.num; ++i) {
        if (!Contains(m_aContainingObjects, a_lstNow[i])) {
            PostScriptEvent(a_lstNow[i], l_enterType(a_lstNow[i]), m_idSelf);
            l_bChanged = true;
        }
    }
    // Objects touched on the way but settled by neither loop above. One that held the creature
    // before and after gets exit then enter; one that held it at neither end gets enter then exit,
    // so a fast step across a narrow trigger is still noticed. Those with a change between the two
    // ends already have their event.
    if (a_pPassed != nullptr) {
        for (int32_t i = 0; i < a_pPassed->num; ++i) {
            const uint32_t l_oidObject = (*a_pPassed)[i];
            const bool l_bBefore = Contains(m_aContainingObjects, l_oidObject);
            const bool l_bAfter = Contains(a_lstNow, l_oidObject);
            if (l_bBefore && l_bAfter) {
                PostScriptEvent(l_oidObject, kEventExit, m_idSelf);
                PostScriptEvent(l_oidObject, kEventEnter, m_idSelf);
            } else if (!l_bBefore && !l_bAfter) {
                PostScriptEvent(l_oidObject, l_enterType(l_oidObject), m_idSelf);
                PostScriptEvent(l_oidObject, kEventExit, m_idSelf);
            }
        }
    }
    // Replaced after all comparisons, because each loop above needs the old list.
    if (l_bChanged) {
        m_aContainingObjects.SetSize(0);
        for (int32_t i = 0; i < a_lstNow.num; ++i) {
            m_aContainingObjects.Add(a_lstNow[i]);
        }
    }
}

// The area comes as a parameter instead of from GetArea, so the caller can name the one that
// applies. If it does not resolve, the list is empty and the creature exits everything that is not
// attached to it.
void CQDSCreature::UpdateContainingObjectsAfterJump(const float* a_vPosition, uint32_t a_oidArea)
{
    CTavArrayList<uint32_t> l_lstNow;
    if (CQDSArea* l_pArea = MoveArea(a_oidArea)) {
        l_pArea->CollectObjectsAtPoint(a_vPosition, &l_lstNow);
    }
    // Areas of effect attached to the creature travel with it. Adding them keeps a jump from
    // posting an exit for them, and the test prevents double entries.
    for (int32_t i = 0; i < m_aAttachedAreaEffects.num; ++i) {
        if (!Contains(l_lstNow, m_aAttachedAreaEffects[i])) {
            l_lstNow.Add(m_aAttachedAreaEffects[i]);
        }
    }
    // No list of passed objects, since a jump crosses nothing, and no transitions, so landing in
    // an area transition gives a plain enter and does not send the creature on.
    SendEnterExitEvents(l_lstNow, nullptr, 0);
}

// ---- Bumping ----

int CQDSCreature::GetCanBump(CQDSCreature* a_pOther)
{
    if (a_pOther == nullptr) {
        return 0;
    }
    // Either being an associate or a reputation of at least 90 is enough, both seen from the side
    // of the creature that pushes.
    const bool l_bFriendly = m_lstAssociates.Contains(a_pOther->m_idSelf) != 0 || GetReputation(a_pOther->m_idSelf) >= 90;
    if (a_pOther->m_nAnimation == 6 || a_pOther->m_nAnimation == 8 || !l_bFriendly) {
        return 0;
    }
    CTavLinkedList<CQDSActionNode>& r_queue = a_pOther->GetActionQueue();
    const bool l_bIdle = r_queue.GetHeadPos() == nullptr;
    const bool l_bSelfPlayer = GetIsPlayerControlled();
    const bool l_bOtherPlayer = a_pOther->GetIsPlayerControlled();
    if (l_bSelfPlayer && l_bOtherPlayer) {
        return l_bIdle ? 1 : 0;
    }
    if (l_bSelfPlayer) {
        if (l_bIdle) {
            return 1;
        }
        const uint32_t l_nFirst = r_queue.GetAtPos(r_queue.GetHeadPos())->m_nActionId;
        // A player may push a friendly creature that is busy, unless one of these actions is at
        // the head of its queue.
        return l_nFirst == 12 || l_nFirst == 15 || l_nFirst == 46 ? 0 : 1;
    }
    if (l_bOtherPlayer) {
        return 0;
    }
    // Between two creatures without players the rule is strictest: the other must be idle, out of
    // combat and without a paused round. Players are not pushed by such creatures at all.
    return l_bIdle && a_pOther->m_bInCombat == 0 && a_pOther->m_pCombatRound->m_bRoundPaused == 0 ? 1 : 0;
}

// Pushes the other creature sideways off the line of the step. It first tries the spot straight
// out from the line, then any standing point found near it. Returns 1 only if the other was
// actually moved; the caller still has to test the line again.
int CQDSCreature::Bump(CQDSCreature* a_pOther, const float* a_vStart, const float* a_vEnd)
{
    if (GetCanBump(a_pOther) == 0) {
        return 0;
    }
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return 0;
    }
    {
        CTavString l_sLine;
        l_sLine.Format("Bump! %x bumps %x\n", m_idSelf, a_pOther->m_idSelf);
        Log(l_sLine);
    }
    // Points at the live position, so after SetPosition on the other creature it shows the new
    // place. Everything computed from it comes before that.
    const float* l_vOther = a_pOther->m_vPosition;
    float l_vDir[3] = {a_vEnd[0] - a_vStart[0], a_vEnd[1] - a_vStart[1], a_vEnd[2] - a_vStart[2]};
    const float l_fDirSquared = l_vDir[0] * l_vDir[0] + l_vDir[1] * l_vDir[1] + l_vDir[2] * l_vDir[2];
    float l_vFoot[3];
    Copy3(l_vFoot, a_vStart);
    if (l_fDirSquared > 0.0f) {
        // Projects the other creature onto the line. The share is not limited to 0 .. 1, so the
        // foot may lie before the start or beyond the end of a short step. A step of zero length
        // uses the start itself.
        const float l_fT = ((l_vOther[0] - a_vStart[0]) * l_vDir[0] + (l_vOther[1] - a_vStart[1]) * l_vDir[1] +
                            (l_vOther[2] - a_vStart[2]) * l_vDir[2]) /
                           l_fDirSquared;
        for (int i = 0; i < 3; ++i) {
            l_vFoot[i] = a_vStart[i] + l_fT * l_vDir[i];
        }
    }
    float l_vAway[3] = {l_vOther[0] - l_vFoot[0], l_vOther[1] - l_vFoot[1], l_vOther[2] - l_vFoot[2]};
    const float l_fAway = std::sqrt(l_vAway[0] * l_vAway[0] + l_vAway[1] * l_vAway[1] + l_vAway[2] * l_vAway[2]);
    // The other stands exactly on the line and there is no sideways direction, so +X is taken to
    // avoid dividing by zero.
    if (l_fAway < 1e-9f) {
        l_vAway[0] = 1.0f;
        l_vAway[1] = 0.0f;
        l_vAway[2] = 0.0f;
    } else {
        for (float& r_f : l_vAway) {
            r_f /= l_fAway;
        }
    }
    CQDSPathfindInfo& r_other = *a_pOther->m_pPathfindInfo;
    const float l_fOtherSpace = r_other.m_fCreaturePersonalSpace;
    // Measured from the line and not from where the other stands. With a space of 0.3 for both,
    // the push is 0.424 + 0.3 = 0.724 units, which leaves room for the walker to pass.
    const float l_fPush = std::sqrt(2.0f * l_fOtherSpace * l_fOtherSpace) + m_pPathfindInfo->m_fCreaturePersonalSpace;
    float l_vTarget[3];
    for (int i = 0; i < 3; ++i) {
        l_vTarget[i] = l_vFoot[i] + l_fPush * l_vAway[i];
    }

    float l_vKept[3];
    Copy3(l_vKept, m_vPosition);
    // The area tests below run with this creature standing at the foot point, where it will pass.
    // The field is written directly, without SetPosition, and must be put back at the end, so no
    // return may be added in between.
    Copy3(m_vPosition, l_vFoot);
    int l_nAnswer = 0;
    const float l_fZ0 = std::min(l_vTarget[2], l_vOther[2]);
    // The place must be fit to stand on and the way to it free of doors; otherwise the creature
    // could be pushed through a closed one.
    if (l_pArea->TestStandingPoint(l_vTarget[0], l_vTarget[1], l_vTarget[2], &r_other) != 0 &&
        l_pArea->TestDoorBoxes(l_vOther[0], l_vOther[1], l_vTarget[0], l_vTarget[1], l_fZ0 - 0.1f,
                               l_fZ0 + r_other.m_fHeight, r_other.m_fPersonalSpace, QD_OBJECT_INVALID, nullptr, 1) !=
            0) {
        a_pOther->SetPosition(l_vTarget[0], l_vTarget[1], l_vTarget[2], 0);
        CTavString l_sLine;
        l_sLine.Format("Bumped 1 %x (%s) ends up at %f,%f\n", a_pOther->m_idSelf, a_pOther->m_sTag.CStr(),
                       static_cast<double>(l_vTarget[0]), static_cast<double>(l_vTarget[1]));
        Log(l_sLine);
        l_nAnswer = 1;
    } else {
        // Second choice: a search around the other creature, given the direction opposite to the
        // way this one faces. If it finds nothing, nobody is moved and the bump fails.
        const float l_vBehind[3] = {-m_vOrientation[0], -m_vOrientation[1], -m_vOrientation[2]};
        float l_vFound[3] = {0.0f, 0.0f, 0.0f};
        if (l_pArea->FindStandingPointNear(l_vOther[0], l_vOther[1], l_vOther[2], l_vBehind, 4.0f, &r_other, 1,
                                           l_vFound) != 0) {
            a_pOther->SetPosition(l_vFound[0], l_vFound[1], l_vFound[2], 0);
            CTavString l_sLine;
            l_sLine.Format("Bumped 2 %x (%s) ends up at %f,%f\n", a_pOther->m_idSelf, a_pOther->m_sTag.CStr(),
                           static_cast<double>(l_vFound[0]), static_cast<double>(l_vFound[1]));
            Log(l_sLine);
            l_nAnswer = 1;
        }
    }
    Copy3(m_vPosition, l_vKept);
    return l_nAnswer;
}

// A creature without stats is not taken for a DM, and the two other flags still count for it.
int CQDSCreature::IsExemptFromCreatureCollision()
{
    return (m_pStats != nullptr && m_pStats->m_bIsDM != 0) || m_bIgnoreCreatureCollision != 0 || m_bCutsceneMode != 0
               ? 1
               : 0;
}
