// The attack order from the action queue to the events that show each attack to the world: the
// attacker keeps within reach and sight of its target, starts the combat round and carries out
// its scheduled moments; a due attack group is rolled attack by attack, melee or ranged, the
// defender reacts, missiles use ammunition and land somewhere, and every consequence for the
// target travels as an AI event after its delay.
#include <algorithm>
#include <cmath>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "platform/crtrand.h"
#include "qdscombatinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/serverframephases.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"

using namespace qdscombat;

namespace qdsattackaction_impl {

// Ids of the actions that AIActionAttackObject puts back at the front of the queue while the
// target is out of reach. They have to agree with the ids under which the queue runs those
// actions.
constexpr uint32_t kAtkActionAttack = 12;
constexpr uint32_t kAtkActionCheckReached = 17;
constexpr uint32_t kAtkActionFaceObject = 19;
// Slots are single bits, which leaves 0 free to mean "no ammunition slot" in AmmunitionRule.
constexpr uint32_t kAtkSlotArrows = 0x800;
constexpr uint32_t kAtkSlotBullets = 0x1000;
constexpr uint32_t kAtkSlotBolts = 0x2000;
constexpr uint16_t kAtkPropertyUnlimitedAmmunition = 61;
constexpr uint16_t kAtkEffectDamage = 38;
constexpr uint8_t kAtkWieldShield = 7;
constexpr int32_t kAtkWarningAmmunition = 24;
constexpr int32_t kAtkNoAmmunition = 25;
constexpr int32_t kAtkAssociateOutOfAmmunition = 241;
constexpr int32_t kAtkStuck = 218;
constexpr int32_t kAtkEventItemUsed = 16;

CServerAIMaster* AtkMaster()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// Returns null for three cases alike: no server app, no object with the id, and an object that is
// not a server object. A non-null result therefore also proves that the app exists.
CQDSObject* AtkFindObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Hands the data to the AI master's queue, or frees it when the queue refuses it.
template <class Data>
void AtkPost(uint32_t a_nDelay, uint32_t a_oidCaller, uint32_t a_oidObject, int32_t a_nEvent, Data* a_pData)
{
    CServerAIMaster* l_pMaster = AtkMaster();
    // A zero return means that the queue did not take the data. Either way a_pData no longer
    // belongs to the caller and must not be touched after the call. The template keeps the real
    // type, so the delete runs the right destructor.
    if (l_pMaster == nullptr || l_pMaster->AddEventAfterDelay(0, a_nDelay, a_oidCaller, a_oidObject, a_nEvent, a_pData) == 0) {
        delete a_pData;
    }
}

// Carries the id inside the pointer argument itself instead of pointing to it. Nothing is
// allocated, so there is nothing to free on refusal, and a receiver has to turn the pointer back
// into a number, never follow it.
void AtkPostId(uint32_t a_nDelay, uint32_t a_oidCaller, uint32_t a_oidObject, int32_t a_nEvent, uint32_t a_oidData)
{
    CServerAIMaster* l_pMaster = AtkMaster();
    if (l_pMaster != nullptr) {
        l_pMaster->AddEventAfterDelay(0, a_nDelay, a_oidCaller, a_oidObject, a_nEvent,
                                      reinterpret_cast<void*>(static_cast<uintptr_t>(a_oidData)));
    }
}

// Makes a heap copy of an attack for an event, owned by the caller until AtkPost takes it. A copy
// is needed because the event arrives after a delay, when the round's own record may already hold
// another attack.
CQDSAttackRecord* AtkCopyRecord(const CQDSAttackData& a_attack, int a_bWithText)
{
    auto* l_pRecord = new CQDSAttackRecord;
    l_pRecord->m_nAttackGroup = a_attack.m_nAttackGroup;
    l_pRecord->m_nToHitRoll = a_attack.m_nToHitRoll;
    l_pRecord->m_nToHitModifier = a_attack.m_nToHitMod;
    l_pRecord->m_nAttackResult = a_attack.m_nAttackResult;
    l_pRecord->m_bCriticalThreat = static_cast<uint8_t>(a_attack.m_bCriticalThreat);
    // The record's kDamageTypes must not exceed the number of damage slots in CQDSAttackData,
    // because the same index reads the source array.
    for (int i = 0; i < CQDSAttackRecord::kDamageTypes; ++i) {
        l_pRecord->m_aDamage[i] = a_attack.m_aDamage[i];
    }
    l_pRecord->m_nWeaponAttackType = a_attack.m_nWeaponAttackType;
    l_pRecord->m_nAttackType = a_attack.m_nAttackType;
    l_pRecord->m_bRangedAttack = static_cast<uint8_t>(a_attack.m_bRangedAttack);
    std::copy(a_attack.m_vRangedTarget, a_attack.m_vRangedTarget + 3, l_pRecord->m_vRangedTarget);
    l_pRecord->m_oidAmmoItem = a_attack.m_oidAmmoItem;
    l_pRecord->m_nReactionDelay = a_attack.m_nReactionDelay;
    l_pRecord->m_nThreatRoll = a_attack.m_nThreatRoll;
    l_pRecord->m_nAttackMode = a_attack.m_nAttackMode;
    l_pRecord->m_nConcealment = a_attack.m_nConcealment;
    l_pRecord->m_bSneakAttack = a_attack.m_bSneakAttack != 0 ? 1 : 0;
    l_pRecord->m_bDeathAttack = a_attack.m_bDeathAttack != 0 ? 1 : 0;
    l_pRecord->m_bCoupDeGrace = a_attack.m_bCoupDeGrace != 0 ? 1 : 0;
    if (a_bWithText != 0) {
        l_pRecord->m_sAttackDebugText = a_attack.m_sAttackDebugText;
    }
    return l_pRecord;
}

struct AmmunitionRule {
    uint32_t m_nSlot;
    int32_t m_nBaseItem;
};

// The ammunition slot and the base item searched for, by the right hand's base item; slot 0 for
// weapons that shoot nothing.
AmmunitionRule AtkAmmunitionFor(int32_t a_nWeaponBase)
{
    // Thrown weapons are their own ammunition, so they name the right hand and their own base
    // item. The groups must stay in step with AtkIsThrown and AtkIsLauncher: a base added here but
    // not there would get the wrong flight time or ammunition use.
    switch (a_nWeaponBase) {
    case 6: case 7: return {kAtkSlotBolts, 25};
    case 8: case 11: return {kAtkSlotArrows, 20};
    case 61: return {kAtkSlotBullets, 27};
    case 31: case 59: case 63: return {kSlotRightHand, a_nWeaponBase};
    default: return {0, -1};
    }
}

bool AtkIsThrown(int32_t a_nBase)
{
    return a_nBase == 31 || a_nBase == 59 || a_nBase == 63;
}

bool AtkIsLauncher(int32_t a_nBase)
{
    return a_nBase == 6 || a_nBase == 7 || a_nBase == 8 || a_nBase == 11 || a_nBase == 61;
}

float AtkDistance(const float* a_vOne, const float* a_vTwo)
{
    float l_fSum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        l_fSum += (a_vOne[i] - a_vTwo[i]) * (a_vOne[i] - a_vTwo[i]);
    }
    return std::sqrt(l_fSum);
}

// Sums all three axes despite the 2 in its name and leaves out the root, so callers compare it
// with a squared range. Offsets of 3, 4 and 0 give 25, which a range of 5 still reaches.
float AtkDistanceSquared2(const CQDSObject& a_one, const CQDSObject& a_two)
{
    float l_fSum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        l_fSum += (a_one.m_vPosition[i] - a_two.m_vPosition[i]) * (a_one.m_vPosition[i] - a_two.m_vPosition[i]);
    }
    return l_fSum;
}

// Removes the first temporary state effect (type 8) of the state whose creator passes the test.
template <class Test>
void AtkRemoveFirstStateEffect(CQDSCreature& r_creature, int32_t a_nState, Test a_test)
{
    for (int32_t i = 0; i < r_creature.m_lstEffects.num; ++i) {
        CGameEffect* l_pEffect = r_creature.m_lstEffects[i];
        if (l_pEffect->m_nType == 8 && l_pEffect->GetDurationType() == 1 && l_pEffect->GetInteger(0) == a_nState &&
            a_test(l_pEffect->m_oidCreator)) {
            // Returning right after the removal is needed: the loop index and l_pEffect may no
            // longer be valid once the effect has left the list.
            r_creature.RemoveEffect(l_pEffect);
            return;
        }
    }
}

// Holds a round for the given time. a_oidBy is the creature that causes the pause, not the round's
// owner: ResolveMeleeAnimations passes the attacker while pausing the defender's round.
void AtkPauseRound(CQDSCombatRound& r_round, uint32_t a_oidBy, int32_t a_nMilliseconds)
{
    r_round.SetRoundPaused(1, a_oidBy);
    r_round.SetPauseTimer(a_nMilliseconds, 0);
}

}  // namespace qdsattackaction_impl

using namespace qdsattackaction_impl;

// Leaves combat posture and empties what the round still had scheduled. With a_bNotice 0 the
// attack target and the orientation lock stay, so a creature that is briefly unable to act keeps
// its target; with 1 they are dropped as well.
void CQDSCreature::StandDownFromAttack(int a_bNotice)
{
    SetAnimation(0);
    if (a_bNotice != 0) {
        m_oidAttackTarget = QD_OBJECT_INVALID;
        SetLockOrientationTarget(QD_OBJECT_INVALID);
    }
    m_nCombatMode = 0;
    m_bRetargeting = 0;
    if (m_pCombatRound != nullptr) {
        m_pCombatRound->ClearSpecialAttacks();
        m_pCombatRound->ClearScheduledActions();
        m_pCombatRound->ResetAttacks();
    }
}

// Runs once per update while the attack node is at the front. Each call checks attacker, target,
// sight and reach, and then carries out at most one due action of the round. ACTION_IN_PROGRESS
// keeps the node for the next call; when an approach is needed, the node completes after queueing
// a fresh attack behind the walk.
int CQDSCreature::AIActionAttackObject(CQDSActionNode* a_pNode)
{
    const CServerFramePhase l_phase(CServerFramePhases::kCombatRound);
    m_nEndRoundScriptTimer = 6000;
    if (IsDead() || IsDying()) {
        StandDownFromAttack(1);
        return ACTION_FAILED;
    }
    // Both bits are required: a mask of 0x84 passes, 0x80 or 0x04 alone does not. The target is
    // kept here, unlike for a dead or dying attacker.
    if ((m_nAbilityMask & 0x80) == 0 || (m_nAbilityMask & 0x4) == 0) {
        StandDownFromAttack(0);
        return ACTION_FAILED;
    }
    uint32_t l_oidTarget = a_pNode->GetObjectId(0);
    if (l_oidTarget == m_idSelf) {
        SetAnimation(0);
        return ACTION_FAILED;
    }
    CQDSObject* l_pTarget = AtkFindObject(l_oidTarget);
    // A target that is dying stays valid even if IsDead also reports true for it; one that is dead
    // and not dying does not.
    bool l_bValid = l_pTarget != nullptr && (!l_pTarget->IsDead() || l_pTarget->IsDying());
    if (l_bValid) {
        const CQDSPerceptionEntry* l_pEntry = GetPerceptionEntry(l_oidTarget);
        if (l_pEntry != nullptr) {
            const uint8_t l_nFlags = l_pEntry->m_nFlags;
            // The target is lost in two cases: bit 0x04 set without 0x08, or bit 0x10 set with
            // neither 0x01 nor 0x02. So flags 0x04 and 0x10 end the attack, while 0x0c and 0x11
            // let it go on.
            if ((l_nFlags & 0x0c) == 0x04 || ((l_nFlags & 0x10) != 0 && (l_nFlags & 0x03) == 0)) {
                l_bValid = false;
            }
        } else if (l_pTarget->AsServerCreature() != nullptr && GetIsPlayerControlled()) {
            // Without a perception entry a player-controlled attacker loses a creature target
            // unless m_bIsDM is set. Doors, placeables and attackers not controlled by a player
            // skip this branch and keep the target.
            l_bValid = m_pStats != nullptr && m_pStats->m_bIsDM != 0;
        }
    }
    if (l_bValid) {
        float l_vTarget[3] = {l_pTarget->m_vPosition[0], l_pTarget->m_vPosition[1], l_pTarget->m_vPosition[2]};
        if (l_pTarget->m_nObjectType == QD_OBJECT_TYPE_DOOR) {
            float l_fReach = 0.0f;
            // l_vTarget is handed over so that the point for reaching the door can replace the
            // door's own position. The sight test and the walk below use that point; the distance
            // test further down still measures to the door object. l_fReach is not used
            // afterwards.
            GetUseRange(l_oidTarget, l_vTarget, l_fReach);
        }
        float l_fRange = GetMaxAttackRange(l_oidTarget, 0, 0);
        float l_fDesired = GetDesiredAttackRange(l_oidTarget);
        if (m_oidAttackTarget == QD_OBJECT_INVALID) {
            m_oidAttackTarget = l_oidTarget;
        }
        CQDSArea* l_pArea = GetArea();
        // Stays false when the attacker has no area, which sends it down the same path as a
        // blocked view.
        bool l_bSight = false;
        if (l_pArea != nullptr) {
            float l_vHit[3] = {0.0f, 0.0f, 0.0f};
            uint32_t l_oidDoor = QD_OBJECT_INVALID;
            l_bSight = l_pArea->TestLineOfSight(m_vPosition[0], m_vPosition[1], m_vPosition[2] + 1.0f, l_vTarget[0],
                                                l_vTarget[1], l_vTarget[2] + 1.0f, l_vHit, &l_oidDoor, m_idSelf,
                                                l_oidTarget, HasRangedWeapon() != 0 ? 1 : 0) != 0;
            const bool l_bMelee = HasRangedWeapon() == 0 && l_pTarget->AsServerCreature() != nullptr;
            if (l_bSight && l_bMelee &&
                l_pArea->TestWalkMeshLine(m_vPosition[0], m_vPosition[1], l_vTarget[0], l_vTarget[1]) == 0) {
                // There is sight but no walkable line, so a blow from here is refused. Zero ranges
                // make the walk aim for the target point itself, and clearing l_bSight makes the
                // reach test below fail even at a small distance.
                l_fRange = 0.0f;
                l_fDesired = 0.0f;
                l_bSight = false;
            }
            // Its last step stopped by the target's own body, from where it stands now, a melee
            // attacker is against its target: walking on would only be stopped again, for ever, so
            // the blow is struck where a corner grazes the line between their centres.
            if (!l_bSight && l_bMelee && m_oidStepBlocker == l_oidTarget &&
                std::equal(m_vPosition, m_vPosition + 3, m_vStepBlockedAt)) {
                // The branch above may have zeroed both ranges, so they are fetched again; with
                // l_fRange at 0 the distance test would reject the blow in spite of l_bSight. The
                // position comparison is exact, so a single step away from the stored point
                // switches this off.
                l_fRange = GetMaxAttackRange(l_oidTarget, 0, 0);
                l_fDesired = GetDesiredAttackRange(l_oidTarget);
                l_bSight = true;
            }
        }
        if (!l_bSight) {
            // The first failed look from a place records the place, and a walk follows. If a
            // player-controlled attacker is at exactly the same coordinates on a later failed
            // look, the walk did not help and it counts as stuck. Other attackers record the place
            // again each time and keep trying.
            const bool l_bMoved = m_bHasStuckPosition == 0 || m_vStuckPosition[0] != m_vPosition[0] ||
                                  m_vStuckPosition[1] != m_vPosition[1] || m_vStuckPosition[2] != m_vPosition[2];
            if (l_bMoved || !GetIsPlayerControlled()) {
                m_bHasStuckPosition = 1;
                std::copy(m_vPosition, m_vPosition + 3, m_vStuckPosition);
            } else {
                SendFeedbackMessage(kAtkStuck, nullptr, nullptr);
                m_bHasStuckPosition = 0;
                m_oidAttackTarget = QD_OBJECT_INVALID;
                // The old target is given up, and an enemy within the attack range worked out for
                // it is looked for. If there is none, the attack ends here.
                const uint32_t l_oidEnemy =
                    GetNearestEnemy(GetMaxAttackRange(l_oidTarget, 0, 0), QD_OBJECT_INVALID, 1, 0);
                if (l_oidEnemy == QD_OBJECT_INVALID) {
                    StandDownFromAttack(1);
                    return ACTION_COMPLETE;
                }
                // An enemy is near, so the old target is treated as invalid: the reach test is
                // skipped and control falls to the search at the end of the method, which switches
                // the node over.
                l_bValid = false;
            }
        }
        const float l_fDistance = AtkDistanceSquared2(*this, *l_pTarget);
        if (l_bValid && (l_pTarget->m_oidArea != m_oidArea || l_fDistance > l_fRange * l_fRange || !l_bSight)) {
            // A target chosen as a replacement was picked for being within range. If it turns out
            // not to be reachable, the attacker gives up instead of chasing it.
            if (m_bRetargeting != 0) {
                StandDownFromAttack(1);
                return ACTION_FAILED;
            }
            const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
            int32_t l_nOne = 1;
            int32_t l_nRun = 1;
            // Each call puts its action at the front, so they run in reverse order of these lines:
            // move, face the target, check that it was reached, attack again. Changing the order
            // of the calls changes the order of the actions. All of them carry the group id of the
            // node they replace.
            AddActionToFront(kAtkActionAttack, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
            AddActionToFront(kAtkActionCheckReached, l_nGroup,
                             {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}, {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                              {CQDSActionNode::PARAM_FLOAT, &l_fDesired}, {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                              {CQDSActionNode::PARAM_INTEGER, &l_nRun}});
            AddActionToFront(kAtkActionFaceObject, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
            AddMoveToPointActionToFront(l_nGroup, l_vTarget[0], l_vTarget[1], l_vTarget[2], l_pTarget->m_oidArea,
                                        l_oidTarget, 1, l_fDesired, 0.0f);
            return ACTION_COMPLETE;
        }
        if (l_bValid) {
            // Within reach of the new target: the retarget is done.
            m_bRetargeting = 0;
        }
    }
    if (m_pCombatRound == nullptr) {
        StandDownFromAttack(1);
        return ACTION_FAILED;
    }
    CQDSCombatRound& r_round = *m_pCombatRound;
    if (l_bValid) {
        if (r_round.m_bRoundStarted == 0) {
            r_round.StartCombatRound(l_oidTarget);
        }
        // Pauses are set for the length of an animation by the actions below, so no further action
        // is taken until the running one has been shown.
        if (r_round.m_bRoundPaused != 0) {
            return ACTION_IN_PROGRESS;
        }
        // Takes ownership of one due action, or gets null when none is due. The action is
        // destroyed at the end of this block, so nothing may keep a pointer to it.
        if (std::unique_ptr<CQDSCombatRoundAction> l_pAction = r_round.TakeDueAction()) {
            CQDSCombatRoundAction& r_action = *l_pAction;
            switch (r_action.m_nActionType) {
            case CQDSCombatRoundAction::kAttack: {
                SetAnimation(r_action.m_nAnimation);
                // An attack scheduled against someone else either follows the present target or,
                // when it must not be redirected, keeps its own and records it as the second
                // attack target.
                if (r_action.m_oidTarget != l_oidTarget) {
                    if (r_action.m_bRetargettable != 0) {
                        r_action.m_oidTarget = l_oidTarget;
                    } else {
                        m_oidSecondAttackTarget = r_action.m_oidTarget;
                    }
                }
                // Blows of a group overlap by half an animation. Three attacks of 1000 ms take (3
                // + 1) * 0.5 * 1000 = 2000 ms, which fits starts at 0, 500 and 1000 with the last
                // one running to its end. A single attack takes its plain animation time.
                const int32_t l_nPause = r_action.m_nNumAttacks <= 1
                                             ? r_action.m_nAnimationTime
                                             : static_cast<int32_t>((r_action.m_nNumAttacks + 1) * 0.5 *
                                                                    r_action.m_nAnimationTime);
                // The pause must be set before ResolveAttack, which lifts it again when the target
                // cannot be attacked or no ammunition is left. The other way round, the round
                // would stand still for an attack that never took place.
                AtkPauseRound(r_round, m_idSelf, l_nPause);
                // A change of target requested during the round takes effect here. The node's
                // parameter is rewritten because the next call reads the target from it, the
                // attacks still scheduled are redirected, and the request is cleared so that it
                // works once. An action that is not retargettable still strikes its own target.
                if (r_round.m_oidNewAttackTarget != QD_OBJECT_INVALID) {
                    l_oidTarget = r_round.m_oidNewAttackTarget;
                    m_oidAttackTarget = l_oidTarget;
                    m_oidAttemptedAttackTarget = l_oidTarget;
                    a_pNode->SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidTarget);
                    r_round.RetargetAttacks(l_oidTarget);
                    if (r_action.m_bRetargettable != 0) {
                        r_action.m_oidTarget = l_oidTarget;
                    }
                    m_bRetargeting = 1;
                    r_round.m_oidNewAttackTarget = QD_OBJECT_INVALID;
                }
                m_oidAttackTarget = l_oidTarget;
                SetLockOrientationTarget(l_oidTarget);
                ResolveAttack(r_action.m_oidTarget, r_action.m_nNumAttacks, r_action.m_nAnimationTime);
                break;
            }
            case CQDSCombatRoundAction::kReaction: AtkPauseRound(r_round, m_idSelf, r_action.m_nAnimationTime); break;
            case CQDSCombatRoundAction::kCombatStep:
            case CQDSCombatRoundAction::kReposition:
                AtkPauseRound(r_round, m_idSelf, r_action.m_nAnimationTime);
                PerformCombatStep(r_action.m_nActionType == CQDSCombatRoundAction::kCombatStep ? 1 : 0,
                                  r_action.m_nAnimationTime, r_action.m_oidTarget);
                break;
            case CQDSCombatRoundAction::kEquip:
            case CQDSCombatRoundAction::kUnequip: {
                AtkPauseRound(r_round, m_idSelf, r_action.m_nAnimationTime);
                const int l_nDone =
                    r_action.m_nActionType == CQDSCombatRoundAction::kEquip
                        ? ExecuteEquip(r_action.m_oidTarget, r_action.m_nInventorySlot, QD_OBJECT_INVALID)
                        : ExecuteUnequip(r_action.m_oidTarget, r_action.m_oidTargetRepository, r_action.m_nRepositoryX,
                                         r_action.m_nRepositoryY, 0, QD_OBJECT_INVALID);
                // The attacks of the round depend on what is held, so they are worked out anew,
                // but not when the change failed.
                if (l_nDone == 1) {
                    r_round.RecomputeAttacksAfterEquip();
                }
                break;
            }
            case CQDSCombatRoundAction::kParry:
                if (r_round.IsOffHandAttack() != 0 && m_pStats != nullptr) {
                    m_pStats->GetBaseAttackBonus(0);
                    ++r_round.m_nOffHandTaken;
                }
                // Uses up one attack of the round without resolving it, and sets no pause, so the
                // next call can take another action straight away.
                r_round.SetCurrentAttack(static_cast<uint8_t>(r_round.m_nCurrentAttack + 1));
                break;
            default: break;
            }
        }
        // The target may have died of this very group; the next update looks for another.
        return ACTION_IN_PROGRESS;
    }
    // Reached when the target is gone, dead, unperceived or unreachable. A nearby creature takes
    // its place in the node and in the scheduled attacks, and nothing is struck in this call. The
    // next call checks the newcomer like any other target, with m_bRetargeting making it stand
    // down rather than give chase.
    m_oidAttackTarget = QD_OBJECT_INVALID;
    const uint32_t l_oidEnemy = GetNearestEnemy(GetMaxAttackRange(l_oidTarget, 0, 0), QD_OBJECT_INVALID, 1, 0);
    CQDSObject* l_pEnemy = AtkFindObject(l_oidEnemy);
    if (l_pEnemy != nullptr && l_pEnemy->AsServerCreature() != nullptr) {
        m_oidAttackTarget = l_oidEnemy;
        m_oidAttemptedAttackTarget = l_oidEnemy;
        uint32_t l_oidNew = l_oidEnemy;
        a_pNode->SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidNew);
        r_round.RetargetAttacks(l_oidEnemy);
        m_bRetargeting = 1;
        SetLockOrientationTarget(l_oidEnemy);
        return ACTION_IN_PROGRESS;
    }
    StandDownFromAttack(1);
    return ACTION_COMPLETE;
}

// Applies the consequences of attacking at all, such as reputation, a possessed familiar,
// associates and broken spells, then hands the group to the melee or ranged resolver. Does nothing
// without a combat round; both resolvers rely on that check and use the round directly.
void CQDSCreature::ResolveAttack(uint32_t a_oidTarget, int32_t a_nAttacks, int32_t a_nAnimationTime)
{
    if (m_pCombatRound == nullptr) {
        return;
    }
    CQDSObject* l_pTarget = AtkFindObject(a_oidTarget);
    const uint8_t l_nType = l_pTarget != nullptr ? l_pTarget->m_nObjectType : 0;
    if (l_pTarget == nullptr || (l_nType != QD_OBJECT_TYPE_CREATURE && l_nType != QD_OBJECT_TYPE_DOOR &&
                                 l_nType != QD_OBJECT_TYPE_PLACEABLE)) {
        // The caller has already paused the round for this group, so the pause is lifted here or
        // the attacker would wait out an attack that does not happen.
        m_pCombatRound->SetRoundPaused(0, QD_OBJECT_INVALID);
        SetAnimation(1);
        return;
    }
    m_oidAttackTarget = a_oidTarget;
    // From here the server app is used without a check, since l_pTarget could only be found
    // through it.
    if (CQDSCreature* l_pCreature = l_pTarget->AsServerCreature()) {
        // The attack costs the attacker standing with the victim and with whoever saw it.
        if (CServerAIMaster* l_pMaster = GetServerTavApp()->GetServerAIMaster()) {
            l_pMaster->AdjustReputationWithWitnesses(a_oidTarget, m_idSelf, 0);
        }
        // A victim whose familiar a player rides takes the player back.
        const uint32_t l_oidFamiliar = l_pCreature->GetAssociateId(CQDSCreature::ASSOCIATE_FAMILIAR, 1);
        if (CQDSCreature* l_pFamiliar = GetServerTavApp()->GetCreatureById(l_oidFamiliar);
            l_pFamiliar != nullptr && l_pFamiliar->GetIsPossessedFamiliar()) {
            l_pCreature->UnpossessFamiliar();
        }
        for (int32_t i = 0; i < l_pCreature->m_lstAssociates.num; ++i) {
            if (CQDSCreature* l_pAssociate = GetServerTavApp()->GetCreatureById(l_pCreature->m_lstAssociates[i])) {
                l_pAssociate->ReceiveAssociateCommand(-11);
            }
        }
        // Attacking a charmed or dominated creature's side, or a creature held still, ends the
        // spell that kept the attacker from doing so.
        if ((l_pCreature->m_nAssociateType == 5 || l_pCreature->m_nAssociateType == 6) &&
            l_pCreature->m_oidMaster != QD_OBJECT_INVALID && GetFactionId() == l_pCreature->GetFactionId()) {
            // The search runs over the attacker's own effects (*this), not the victim's: what has
            // to go is the spell by which the victim's master holds the attacker. The search for
            // state 1 below works on the attacker in the same way.
            AtkRemoveFirstStateEffect(*this, 7, [&](uint32_t a_oidCreator) { return a_oidCreator == l_pCreature->m_oidMaster; });
        }
        if (l_pCreature->m_nConditionCode == 1) {
            AtkRemoveFirstStateEffect(*this, 1, [&](uint32_t a_oidCreator) {
                CQDSCreature* l_pCreator = GetServerTavApp()->GetCreatureById(a_oidCreator);
                return l_pCreator != nullptr && l_pCreator->GetFactionId() == GetFactionId();
            });
        }
    }
    ResetActivitiesForAction(4);
    if (HasRangedWeapon() != 0) {
        ResolveRangedAttack(l_pTarget, a_nAttacks, a_nAnimationTime);
    } else {
        ResolveMeleeAttacks(l_pTarget, a_nAttacks, a_nAnimationTime);
    }
}

// Resolves a whole group in three passes: stamp the records with a new group number, resolve each
// blow, then send the events. The events come last because SignalMeleeDamage spaces them by
// lengths that the second pass writes into the records.
void CQDSCreature::ResolveMeleeAttacks(CQDSObject* a_pTarget, int32_t a_nAttacks, int32_t a_nAnimationTime)
{
    CQDSCombatRound& r_round = *m_pCombatRound;
    const int32_t l_nFirst = r_round.m_nCurrentAttack;
    ++r_round.m_nAttackGroup;
    for (int32_t i = 0; i < a_nAttacks; ++i) {
        CQDSAttackData& r_attack = *r_round.GetAttack(l_nFirst + i);
        r_attack.m_nAttackGroup = r_round.m_nAttackGroup;
    }
    for (int32_t i = 0; i < a_nAttacks; ++i) {
        // Has to come first in the loop: ResolveMeleeAnimations receives no record and finds it
        // through the round's current attack.
        r_round.SetCurrentAttack(static_cast<uint8_t>(l_nFirst + i));
        CQDSAttackData& r_attack = *r_round.GetCurrentAttack();
        r_attack.m_oidReactObject = a_pTarget->m_idSelf;
        r_attack.m_nAttackMode = m_nCombatMode;
        r_attack.m_nWeaponAttackType = r_round.GetWeaponAttackType();
        ResolveCoupDeGrace(a_pTarget);
        // A queued special attack is brought in only for a blow that is neither a coup de grace
        // nor already typed. The type is tested again right after, because this call may have set
        // it.
        if (r_attack.m_bCoupDeGrace == 0 && r_attack.m_nAttackType == 0) {
            r_round.MoveSpecialAttackIntoPlay();
        }
        if (r_attack.m_nAttackType != 0) {
            ResolveMeleeSpecialAttack(i, a_nAttacks, a_pTarget, a_nAnimationTime);
        } else {
            ResolveAttackRoll(a_pTarget);
            if (GetAttackResultIsHit(&r_attack) != 0) {
                ResolveDamage(a_pTarget);
                ResolvePostMeleeDamage(a_pTarget);
            }
            ResolveMeleeAnimations(i, a_nAttacks, a_pTarget, a_nAnimationTime);
        }
    }
    // Leaves the index just past the group, which SignalMeleeDamage relies on to find its start.
    // With a first attack of 2 and three blows it is 5, and 5 - 3 leads back to 2.
    r_round.SetCurrentAttack(static_cast<uint8_t>(l_nFirst + a_nAttacks));
    SignalMeleeDamage(a_pTarget, a_nAttacks);
}

// Chooses how the target visibly answers the current blow, and makes its combat round wait for
// that answer. Reaction 1 is what remains when the target is in no state to respond.
void CQDSCreature::ResolveMeleeAnimations(int32_t a_nAttack, int32_t a_nAttacks, CQDSObject* a_pTarget,
                                          int32_t a_nAnimationTime)
{
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    r_attack.m_nAnimationLength = static_cast<uint16_t>(a_nAnimationTime);
    const int32_t l_nAnimation = a_pTarget->m_nAnimation;
    // A target already in one of these animations is left in it: the record gets reaction 1, and
    // the target's round is neither paused nor shortened.
    if ((l_nAnimation >= 15 && l_nAnimation <= 20) || l_nAnimation == 61 || l_nAnimation == 70 || l_nAnimation == 71) {
        r_attack.m_nReactionAnimation = 1;
        return;
    }
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    int32_t l_nDelay = 0;
    uint16_t l_nReaction = 1;
    switch (r_attack.m_nAttackResult) {
    case CQDSAttackData::kResultParried:
        l_nReaction = 12;
        l_nDelay = a_nAnimationTime / 2;
        break;
    case CQDSAttackData::kResultMiss: {
        // On a miss, an even draw against a target that is fighting this attacker without a ranged
        // weapon gives reaction 12. Otherwise a creature answers with 11, unless its condition
        // code is 8, and everything else gets 1. The delay stays 0, whereas hits and parries are
        // answered half an animation in.
        const bool l_bEven = qdv::CrtRand() % 2 == 0;
        const bool l_bFacing = l_pTarget != nullptr && l_pTarget->m_oidAttackTarget == m_idSelf &&
                               l_pTarget->HasRangedWeapon() == 0;
        const bool l_bDodges = l_pTarget != nullptr && l_pTarget->m_nConditionCode != 8;
        l_nReaction = l_bEven && l_bFacing ? 12 : (l_bDodges ? 11 : 1);
        break;
    }
    default:
        if (GetAttackResultIsHit(&r_attack) != 0) {
            l_nReaction = 14;
            l_nDelay = a_nAnimationTime / 2;
        }
        break;
    }
    r_attack.m_nReactionAnimation = l_nReaction;
    if (l_pTarget != nullptr && l_pTarget->m_pCombatRound != nullptr &&
        l_pTarget->m_pCombatRound->GetActionResponsePossible(m_idSelf, a_nAnimationTime) != 0 &&
        l_pTarget->m_nConditionCode != 8) {
        // Delay and length are filled in only if the defender has time to respond.
        // SignalMeleeDamage also uses this length to space the blows of the group.
        r_attack.m_nReactionDelay = static_cast<uint16_t>(l_nDelay);
        r_attack.m_nReactionAnimationLength = static_cast<uint16_t>(a_nAnimationTime);
        CQDSCombatRound& r_defence = *l_pTarget->m_pCombatRound;
        // Blows before the last cost the defender half an animation and the last a whole one. For
        // three blows of 1000 ms that is 500 + 500 + 1000 = 2000 ms, the same time the attacker's
        // own round is paused.
        const int32_t l_nShift = a_nAttack + 1 < a_nAttacks ? a_nAnimationTime / 2 : a_nAnimationTime;
        AtkPauseRound(r_defence, m_idSelf, l_nShift);
        if (r_defence.m_bRoundStarted != 0) {
            r_defence.DecrementRoundLength(l_nShift, 0);
        }
    } else {
        r_attack.m_nReactionAnimation = 1;
    }
}

// The ranged counterpart of ResolveMeleeAttacks, with the number of shots limited by the
// ammunition. Three attacks with two arrows left give two records, two shots and two sets of
// events.
void CQDSCreature::ResolveRangedAttack(CQDSObject* a_pTarget, int32_t a_nAttacks, int32_t a_nAnimationTime)
{
    CQDSCombatRound& r_round = *m_pCombatRound;
    const int32_t l_nShots = GetAmmunitionAvailable(a_nAttacks);
    // As in ResolveAttack, the pause set by the caller is lifted when nothing can be shot.
    if (l_nShots == 0) {
        r_round.SetRoundPaused(0, QD_OBJECT_INVALID);
        SetAnimation(1);
        return;
    }
    const int32_t l_nFirst = r_round.m_nCurrentAttack;
    ++r_round.m_nAttackGroup;
    for (int32_t i = 0; i < l_nShots; ++i) {
        r_round.GetAttack(l_nFirst + i)->m_nAttackGroup = r_round.m_nAttackGroup;
    }
    for (int32_t i = 0; i < l_nShots; ++i) {
        r_round.SetCurrentAttack(static_cast<uint8_t>(l_nFirst + i));
        CQDSAttackData& r_attack = *r_round.GetCurrentAttack();
        r_attack.m_oidReactObject = a_pTarget->m_idSelf;
        r_attack.m_bRangedAttack = 1;
        r_attack.m_nWeaponAttackType = r_round.GetWeaponAttackType();
        ResolveCoupDeGrace(a_pTarget);
        if (r_attack.m_bCoupDeGrace == 0 && r_attack.m_nAttackType == 0) {
            r_round.MoveSpecialAttackIntoPlay();
        }
        if (r_attack.m_nAttackType != 0) {
            ResolveRangedSpecialAttack(a_pTarget, a_nAnimationTime);
        } else {
            ResolveAttackRoll(a_pTarget);
            if (GetAttackResultIsHit(&r_attack) != 0) {
                ResolveDamage(a_pTarget);
                ResolvePostRangedDamage(a_pTarget);
            } else {
                // Must run before ResolveRangedAnimations, which measures the flight to
                // m_vRangedTarget; for a miss this call is what puts the landing point there.
                ResolveRangedMissTarget(a_pTarget);
            }
            ResolveRangedAnimations(a_pTarget, a_nAnimationTime);
        }
    }
    r_round.SetCurrentAttack(static_cast<uint8_t>(l_nFirst + l_nShots));
    SignalRangedDamage(a_pTarget, l_nShots);
}

// Works out the missile's flight time and fits the target's reaction to the moment of impact. The
// flight time ends up in m_nReactionDelay, from which SignalRangedDamage times the damage.
void CQDSCreature::ResolveRangedAnimations(CQDSObject* a_pTarget, int32_t a_nAnimationTime)
{
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    r_attack.m_nAnimationLength = static_cast<uint16_t>(a_nAnimationTime);
    const bool l_bHit = GetAttackResultIsHit(&r_attack) != 0;
    if (l_bHit) {
        r_attack.m_nReactionAnimation = 14;
    }
    const uint32_t l_oidWeapon = m_pCombatRound->GetCurrentAttackWeapon(r_attack.m_nWeaponAttackType);
    if (l_oidWeapon == QD_OBJECT_INVALID) {
        r_attack.m_nReactionDelay = 0;
        return;
    }
    // Hits and parries end at the target's position. Other results keep the point that was stored
    // earlier.
    if (l_bHit || r_attack.m_nAttackResult == CQDSAttackData::kResultParried) {
        std::copy(a_pTarget->m_vPosition, a_pTarget->m_vPosition + 3, r_attack.m_vRangedTarget);
    }
    // Seconds of flight per unit of distance. Over 20 units a thrown weapon takes 20 * 0.025 *
    // 1000 = 500 ms, and a missile from a launcher 363 ms after the cut to whole numbers.
    const float l_fFactor = AtkIsThrown(GetCombatItemBaseItem(l_oidWeapon)) ? 0.025f : 0.018181818f;
    const int32_t l_nFlight = static_cast<int32_t>(AtkDistance(m_vPosition, r_attack.m_vRangedTarget) * l_fFactor * 1000.0f);
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    const int32_t t = a_nAnimationTime;
    if (l_pTarget != nullptr && l_pTarget->m_pCombatRound != nullptr &&
        l_pTarget->m_pCombatRound->CheckActionLengthAtTime(m_idSelf, t, l_nFlight) != 0) {
        CQDSCombatRound& r_defence = *l_pTarget->m_pCombatRound;
        if (r_attack.m_nAttackResult != CQDSAttackData::kResultMiss) {
            if (r_attack.m_nAttackResult == CQDSAttackData::kResultParried) {
                r_attack.m_nReactionAnimation = 12;
                // A parry starts half an animation before the impact so that its middle meets the
                // missile: with a flight of 800 ms and a 1000 ms animation it begins at 300. A
                // hit, handled below, is answered at 800.
                r_defence.AddReaction(l_nFlight - t / 2, t);
            } else {
                r_defence.AddReaction(l_nFlight, t);
            }
            r_attack.m_nReactionAnimationLength = static_cast<uint16_t>(t);
            r_defence.DecrementRoundLength(t, 0);
        } else {
            const CQDBaseItem* l_pLeft = GetCombatBaseItem(EquippedItem(l_pTarget, kSlotLeftHand));
            if (l_pLeft != nullptr && l_pLeft->m_nWeaponWield == kAtkWieldShield) {
                // One miss in three against a shield bearer is shown as a block, provided the
                // defender also has room for the longer span. The result itself is rewritten to
                // parried, so the events sent later tell of a block too.
                if (qdv::CrtRand() % 3 == 0 && r_defence.CheckActionLengthAtTime(m_idSelf, t, l_nFlight + t / 2) != 0) {
                    r_attack.m_nAttackResult = CQDSAttackData::kResultParried;
                    r_attack.m_nReactionAnimation = 12;
                    r_attack.m_nReactionAnimationLength = static_cast<uint16_t>(t);
                    r_defence.AddReaction(l_nFlight - t / 2, t);
                    r_defence.DecrementRoundLength(t, 0);
                    // Turns the defender to look against the attacker's own direction, so that the
                    // shield faces the shot.
                    l_pTarget->SetOrientation(-m_vOrientation[0], -m_vOrientation[1], -m_vOrientation[2]);
                }
            } else {
                r_attack.m_nReactionAnimation = 1;
            }
        }
    }
    // A target that cannot react in time (or a door or placeable) keeps what the result gave:
    // a hit still shows its wound.
    r_attack.m_nReactionDelay = static_cast<uint16_t>(std::max(0, l_nFlight));
}

// Picks the point where a missed missile comes down. Long shots scatter around the target, short
// ones pass beside it and fly on. The point is then held inside the area and cut short at the
// first obstacle.
void CQDSCreature::ResolveRangedMissTarget(CQDSObject* a_pTarget)
{
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    const uint8_t l_nResult = r_attack.m_nAttackResult;
    // Results other than these three leave the stored point alone; for hits and parries
    // ResolveRangedAnimations sets it to the target's position.
    if (l_nResult != CQDSAttackData::kResultMiss && l_nResult != CQDSAttackData::kResultConcealed &&
        l_nResult != CQDSAttackData::kResultOwnMissChance) {
        return;
    }
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    const float l_fRadius = l_pTarget != nullptr ? l_pTarget->GetPersonalSpace() - 0.1f : 0.5f;
    // A wider miss lands farther off: missed by 4 gives 1.0 unit, missed by 0 gives none.
    const float l_fBeyond = r_attack.m_nMissedBy * 0.25f;
    float l_fDx = a_pTarget->m_vPosition[0] - m_vPosition[0];
    float l_fDy = a_pTarget->m_vPosition[1] - m_vPosition[1];
    const float l_fLength = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy);
    if (l_fLength > 0.0f) {
        l_fDx /= l_fLength;
        l_fDy /= l_fLength;
    } else {
        // Both stand on the same spot in the plane, so there is no direction to normalise and
        // dividing would be by zero; any unit vector will do.
        l_fDx = 1.0f;
        l_fDy = 0.0f;
    }
    float l_vPoint[3];
    if (l_fLength > 10.0f) {
        // The angle runs from 0 to 2.093 radians, about 120 degrees, to either side. The unit
        // direction of the shot is rotated by it, so the point lies l_fBeyond away from the
        // target, behind or beside it, and not straight back toward the shooter.
        float l_fAngle = static_cast<float>(qdv::CrtRand() % 2094) * 0.001f;
        if (qdv::CrtRand() % 2 != 0) {
            l_fAngle = -l_fAngle;
        }
        const float l_fX = l_fDx * std::cos(l_fAngle) - l_fDy * std::sin(l_fAngle);
        const float l_fY = l_fDx * std::sin(l_fAngle) + l_fDy * std::cos(l_fAngle);
        l_vPoint[0] = a_pTarget->m_vPosition[0] + l_fX * l_fBeyond;
        l_vPoint[1] = a_pTarget->m_vPosition[1] + l_fY * l_fBeyond;
        l_vPoint[2] = a_pTarget->m_vPosition[2] + 1.0f;
    } else {
        const float l_fSide = qdv::CrtRand() % 2 == 0 ? 1.0f : -1.0f;
        // (-l_fDy, l_fDx) is perpendicular to the shot, so the missile clears the body on a random
        // side. For a shot along (1, 0) and a radius of 0.5 the point moves to 0.5 above or below
        // the target on the Y axis.
        l_vPoint[0] = a_pTarget->m_vPosition[0] - l_fDy * l_fRadius * l_fSide;
        l_vPoint[1] = a_pTarget->m_vPosition[1] + l_fDx * l_fRadius * l_fSide;
        l_vPoint[2] = a_pTarget->m_vPosition[2];
        float l_fAlong = 0.0f;
        const int32_t l_nThousandths = static_cast<int32_t>(l_fBeyond * 1000.0f);
        // The test for more than 0 is needed as well as the distance: the value is the divisor of
        // the remainder below, and a miss by 0 makes it 0.
        if (l_fLength > 5.0f && l_nThousandths > 0) {
            l_fAlong += static_cast<float>(qdv::CrtRand() % l_nThousandths) * 0.001f;
        }
        // Carries the missile 10 to 19 whole units past the target, on top of the scatter above.
        l_fAlong += 10.0f + static_cast<float>(qdv::CrtRand() % 10);
        l_vPoint[0] += l_fDx * l_fAlong;
        l_vPoint[1] += l_fDy * l_fAlong;
    }
    if (CQDSArea* l_pArea = GetArea()) {
        const float l_fMaxX = static_cast<float>(l_pArea->m_nWidth) * 10.0f;
        const float l_fMaxY = static_cast<float>(l_pArea->m_nHeight) * 10.0f;
        // The area is measured in tiles of 10 units: a width of 8 allows 0 to 79.99. The inner max
        // keeps the upper bound from falling below the lower one, which std::clamp requires.
        l_vPoint[0] = std::clamp(l_vPoint[0], 0.0f, std::max(0.0f, l_fMaxX - 0.01f));
        l_vPoint[1] = std::clamp(l_vPoint[1], 0.0f, std::max(0.0f, l_fMaxY - 0.01f));
        // The height is taken after the clamping, since it belongs to the final X and Y.
        l_vPoint[2] = l_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], l_vPoint[2]);
        float l_vHit[3] = {0.0f, 0.0f, 0.0f};
        uint32_t l_oidDoor = QD_OBJECT_INVALID;
        if (l_pArea->TestLineOfSight(m_vPosition[0], m_vPosition[1], m_vPosition[2] + 1.0f, l_vPoint[0], l_vPoint[1],
                                     l_vPoint[2], l_vHit, &l_oidDoor, m_idSelf, a_pTarget->m_idSelf, 1) == 0) {
            // Something stands in the way, so the missile ends where the line of sight was
            // stopped.
            std::copy(l_vHit, l_vHit + 3, l_vPoint);
        }
    }
    std::copy(l_vPoint, l_vPoint + 3, r_attack.m_vRangedTarget);
}

// Returns how many of the wanted shots can be made, from 0 to a_nAttacks. It is more than a query:
// an empty slot is refilled from the inventory, and messages about low or spent ammunition are
// sent. Nothing is used up here; SignalAmmunitionUse does that by event.
int32_t CQDSCreature::GetAmmunitionAvailable(int32_t a_nAttacks)
{
    const uint32_t l_oidWeapon = EquippedItem(this, kSlotRightHand);
    CQDSItem* l_pWeapon = GetServerItem(l_oidWeapon);
    if (l_pWeapon != nullptr && l_pWeapon->HasItemProperty(kAtkPropertyUnlimitedAmmunition, 0) != 0) {
        return a_nAttacks;
    }
    const AmmunitionRule l_rule = AtkAmmunitionFor(GetCombatItemBaseItem(l_oidWeapon));
    CQDSItem* l_pAmmunition = l_rule.m_nSlot != 0 ? GetServerItem(EquippedItem(this, l_rule.m_nSlot)) : nullptr;
    // For a thrown weapon the rule names the right hand, so this is the stack of the weapon
    // itself.
    int32_t l_nLeft = l_pAmmunition != nullptr ? l_pAmmunition->m_nStackSize : 0;
    if (l_nLeft == 0 && l_rule.m_nSlot != 0 && m_pItemRepository != nullptr) {
        // Asks for the first, second and further stack of the base item until none is found.
        // Stacks that cannot be equipped are passed over. No stack is removed before the loop
        // ends, so the numbering stays valid.
        for (int32_t l_nNth = 0;; ++l_nNth) {
            const uint32_t l_oidStack = m_pItemRepository->FindItemWithBaseItemId(l_rule.m_nBaseItem, l_nNth);
            CQDSItem* l_pStack = GetServerItem(l_oidStack);
            if (l_pStack == nullptr) {
                break;
            }
            uint32_t l_nFinalSlot = l_rule.m_nSlot;
            // CanEquipItem gets the slot by pointer and may change it; a stack that would go to
            // another slot is of no use for this weapon.
            if (CanEquipItem(l_pStack, &l_nFinalSlot, 0, 0, 0, nullptr) == 0 || l_nFinalSlot != l_rule.m_nSlot) {
                continue;
            }
            // Taken out of the inventory before it is equipped, so the stack is never in both
            // places.
            m_pItemRepository->RemoveItem(l_pStack);
            if (l_pStack->m_oidPossessor != m_idSelf) {
                l_pStack->m_oidPossessor = m_idSelf;
            }
            m_pEquippedItems->EquipItem(l_rule.m_nSlot, l_pStack);
            l_pStack->ApplyItemProperties(this, l_rule.m_nSlot, 0);
            l_nLeft = l_pStack->m_nStackSize;
            break;
        }
    }
    // Warns again only after five more are gone. Below 20, with the last warning at 19, the next
    // one comes at 14, since 14 + 5 <= 19.
    if (l_nLeft > 0 && l_nLeft < 20 && m_nAmmunitionWarning >= l_nLeft + 5) {
        m_nAmmunitionWarning = l_nLeft;
        auto* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->SetInteger(0, l_nLeft);
        SendFeedbackMessage(kAtkWarningAmmunition, l_pRecord, nullptr);
    }
    if (l_nLeft > 0) {
        return std::min(a_nAttacks, l_nLeft);
    }
    // Without ammunition a player is told directly. For a creature not under a player's control
    // the master is told instead, with the creature's id in the message; without a master nobody
    // is.
    if (GetIsPlayerControlled()) {
        SendFeedbackMessage(kAtkNoAmmunition, nullptr, nullptr);
    } else if (CQDSCreature* l_pMaster = GetServerTavApp() != nullptr
                                              ? GetServerTavApp()->GetCreatureById(m_oidMaster)
                                              : nullptr) {
        auto* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->SetObjectID(0, m_idSelf);
        l_pMaster->SendFeedbackMessage(kAtkAssociateOutOfAmmunition, l_pRecord, nullptr);
    }
    return 0;
}

namespace qdsattackaction_impl {

// The damage effect of a hit: the thirteen amounts and the flags of how it came.
CGameEffect* AtkNewDamageEffect(const CQDSAttackData& a_attack, uint32_t a_oidCreator, bool a_bRanged)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = kAtkEffectDamage;
    l_pEffect->SetDurationType(0);
    l_pEffect->SetCreator(a_oidCreator);
    // The room has to be made before the values are set. Places 0 to 12 hold the damage amounts,
    // 13 marks a melee hit and 18 a ranged one, and 14 holds half the animation length.
    l_pEffect->SetNumIntegers(20);
    for (int i = 0; i < CQDSAttackData::kDamageSlots; ++i) {
        l_pEffect->SetInteger(i, a_attack.m_aDamage[i]);
    }
    l_pEffect->SetInteger(14, a_attack.m_nAnimationLength / 2);
    l_pEffect->SetInteger(a_bRanged ? 18 : 13, 1);
    l_pEffect->SetInteger(17, 1);
    if (GetCombatDebugging()) {
        l_pEffect->SetString(0, a_attack.m_sDamageDebugText);
    }
    return l_pEffect;
}

// Sends the feedback records of the attack, last first; with a_nOnly set only dodge notices go,
// and the others are freed.
void AtkPostFeedback(CQDSAttackData& r_attack, uint32_t a_oidCaller, uint32_t a_oidTarget, uint32_t a_nDelay,
                  bool a_bOnlyDodges)
{
    for (int32_t i = r_attack.m_lstFeedback.num - 1; i >= 0; --i) {
        CQDFeedbackMessage* l_pRecord = r_attack.m_lstFeedback[i];
        // The count is tested before the first integer is read, as a record may carry none.
        if (!a_bOnlyDodges || (l_pRecord->m_nType == 2 && l_pRecord->m_lstIntegers.num > 0 && l_pRecord->m_lstIntegers[0] == 234)) {
            AtkPost(a_nDelay, a_oidCaller, a_oidTarget, QD_AI_EVENT_FEEDBACK, l_pRecord);
        } else {
            delete l_pRecord;
        }
    }
    // The records now belong to the queue or are gone, so the list is emptied without freeing
    // anything. Each record is thus sent or freed once.
    r_attack.m_lstFeedback.SetSize(0);
}

// The damage effect, the on-hit effects and the spell impacts of a hit, all at the delay.
void AtkPostHit(CQDSAttackData& r_attack, uint32_t a_oidAttacker, uint32_t a_oidTarget, uint32_t a_nDelay, bool a_bRanged)
{
    AtkPost(a_nDelay, a_oidAttacker, a_oidTarget, QD_AI_EVENT_APPLY_EFFECT, AtkNewDamageEffect(r_attack, a_oidAttacker, a_bRanged));
    for (int32_t i = 0; i < r_attack.m_lstOnHitEffects.num; ++i) {
        // The casts restore the real types, so that AtkPost can delete an entry properly if the
        // queue refuses it.
        AtkPost(a_nDelay, a_oidAttacker, a_oidTarget, QD_AI_EVENT_APPLY_EFFECT,
             static_cast<CGameEffect*>(r_attack.m_lstOnHitEffects[i]));
    }
    for (int32_t i = 0; i < r_attack.m_lstOnHitSpellScripts.num; ++i) {
        AtkPost(a_nDelay, a_oidAttacker, a_oidAttacker, QD_AI_EVENT_SPELL_2,
             static_cast<CQDSSpellScriptData*>(r_attack.m_lstOnHitSpellScripts[i]));
    }
    for (int32_t i = 0; i < r_attack.m_lstOnHitSpellScriptsOther.num; ++i) {
        auto* l_pImpact = static_cast<CQDSSpellScriptData*>(r_attack.m_lstOnHitSpellScriptsOther[i]);
        // These impacts go to the caster named in the data, the ones above to the attacker. The id
        // is read before the call, because l_pImpact may be freed inside it.
        AtkPost(a_nDelay, l_pImpact->m_oidCaster, l_pImpact->m_oidCaster, QD_AI_EVENT_SPELL_2, l_pImpact);
    }
    // Ownership has passed to the queue, so the lists are only emptied. Leaving the pointers in
    // would let a later pass send or free them a second time.
    r_attack.m_lstOnHitEffects.SetSize(0);
    r_attack.m_lstOnHitSpellScripts.SetSize(0);
    r_attack.m_lstOnHitSpellScriptsOther.SetSize(0);
}

// What a miss leaves in the record would otherwise be lost with the next reset.
void AtkFreeUnsent(CQDSAttackData& r_attack)
{
    // The casts matter here too: each list needs its own type for the right destructor to run. The
    // feedback list is not touched, as AtkPostFeedback has already emptied it.
    for (int32_t i = 0; i < r_attack.m_lstOnHitEffects.num; ++i) {
        delete static_cast<CGameEffect*>(r_attack.m_lstOnHitEffects[i]);
    }
    for (int32_t i = 0; i < r_attack.m_lstOnHitSpellScripts.num; ++i) {
        delete static_cast<CQDSSpellScriptData*>(r_attack.m_lstOnHitSpellScripts[i]);
    }
    for (int32_t i = 0; i < r_attack.m_lstOnHitSpellScriptsOther.num; ++i) {
        delete static_cast<CQDSSpellScriptData*>(r_attack.m_lstOnHitSpellScriptsOther[i]);
    }
    r_attack.m_lstOnHitEffects.SetSize(0);
    r_attack.m_lstOnHitSpellScripts.SetSize(0);
    r_attack.m_lstOnHitSpellScriptsOther.SetSize(0);
}

}  // namespace qdsattackaction_impl

// Sends a resolved group on its way, with two running delays: s for the moment a blow starts and f
// for the moment it takes effect. With all lengths at 1000 ms, blows start at 0, 500 and 1000 and
// strike at 500, 1000 and 1500.
void CQDSCreature::SignalMeleeDamage(CQDSObject* a_pTarget, int32_t a_nAttacks)
{
    CQDSCombatRound& r_round = *m_pCombatRound;
    // Counts back from the current attack, so the resolver must already have moved it past the
    // group.
    const int32_t l_nFirst = r_round.m_nCurrentAttack - a_nAttacks;
    uint32_t s = 0;
    uint32_t f = r_round.GetAttack(l_nFirst)->m_nAnimationLength / 2;
    const uint32_t l_oidTarget = a_pTarget->m_idSelf;
    for (int32_t i = 0; i < a_nAttacks; ++i) {
        CQDSAttackData& r_attack = *r_round.GetAttack(l_nFirst + i);
        AtkPost(s, m_idSelf, l_oidTarget, QD_AI_EVENT_ATTACK, AtkCopyRecord(r_attack, 1));
        if (r_attack.m_nAttackType == 9) {
            AtkPostId(s, m_idSelf, m_idSelf, QD_AI_EVENT_DWORD_VALUE, r_attack.m_oidReactObject);
        }
        // Posts the target's id to the attacker itself for a blow without a weapon, unless the
        // attacker has feat 21 or the blow is an attack of opportunity.
        if (m_pStats != nullptr && m_pStats->HasFeat(21) == 0 &&
            r_round.GetCurrentAttackWeapon(r_attack.m_nWeaponAttackType) == QD_OBJECT_INVALID &&
            r_attack.m_nAttackType != CQDSCombatRound::kAttackOfOpportunity) {
            AtkPostId(s, m_idSelf, m_idSelf, QD_AI_EVENT_DWORD_VALUE, l_oidTarget);
        }
        if (GetAttackResultIsHit(&r_attack) != 0) {
            AtkPostFeedback(r_attack, m_idSelf, l_oidTarget, f, false);
            AtkPostHit(r_attack, m_idSelf, l_oidTarget, f, false);
        } else {
            // After a miss the target hears of its dodges alone, and the effects prepared for a
            // hit are freed, because no event will carry them.
            AtkPostFeedback(r_attack, m_idSelf, l_oidTarget, f, true);
            AtkFreeUnsent(r_attack);
        }
        s += r_attack.m_nReactionAnimationLength / 2;
        f += r_attack.m_nReactionAnimationLength / 2;
    }
}

// Times each shot in four steps: the attack is shown, the missile leaves, the ammunition is used,
// and the damage lands after the flight. Here s follows the shooter and f the impact.
void CQDSCreature::SignalRangedDamage(CQDSObject* a_pTarget, int32_t a_nAttacks)
{
    CQDSCombatRound& r_round = *m_pCombatRound;
    const int32_t l_nFirst = r_round.m_nCurrentAttack - a_nAttacks;
    const uint32_t l_oidTarget = a_pTarget->m_idSelf;
    CServerTavApp* l_pApp = GetServerTavApp();
    // Under the difficulty's rule 1 a player's ranged attack does not mark its own creature.
    const bool l_bUnmarked = l_pApp != nullptr && l_pApp->GetDifficultyValue(1) != 0 && GetIsPlayerControlled();
    uint32_t s = 0;
    const CQDSAttackData& a_first = *r_round.GetAttack(l_nFirst);
    // Impact is half the shooting animation plus the flight. With 1000 ms and a flight of 400 ms
    // the missile leaves at 500 and lands at 900.
    uint32_t f = a_first.m_nAnimationLength / 2 + a_first.m_nReactionDelay;
    for (int32_t i = 0; i < a_nAttacks; ++i) {
        CQDSAttackData& r_attack = *r_round.GetAttack(l_nFirst + i);
        const uint32_t l_nHalf = r_attack.m_nAnimationLength / 2;
        AtkPost(s, m_idSelf, l_oidTarget, QD_AI_EVENT_ATTACK, AtkCopyRecord(r_attack, 1));
        if (!l_bUnmarked) {
            AtkPostId(s, m_idSelf, m_idSelf, QD_AI_EVENT_DWORD_VALUE, 0);
        }
        SignalProjectile(a_pTarget, static_cast<int32_t>(s + l_nHalf), l_nFirst + i);
        // The one extra millisecond puts the use of the ammunition after the projectile event, 501
        // against 500 for the first shot, so the missile is on its way before its stack is
        // reduced.
        s += l_nHalf + 1;
        SignalAmmunitionUse(static_cast<int32_t>(s));
        // A ranged miss passes on all its feedback, not just the dodges as in melee.
        AtkPostFeedback(r_attack, m_idSelf, l_oidTarget, f, false);
        if (GetAttackResultIsHit(&r_attack) != 0) {
            AtkPostHit(r_attack, m_idSelf, l_oidTarget, f, true);
        } else {
            AtkFreeUnsent(r_attack);
        }
        // Prepares the impact of the next shot. With shots of 1000 ms and a flight of 400 ms, s is
        // 501 here and f becomes 501 + 400 + 1000 = 1901. The next shot starts at 1001, leaves at
        // 1501 and lands at that 1901.
        f = s + r_attack.m_nReactionDelay + 2 * l_nHalf;
        s += l_nHalf;
    }
}

void CQDSCreature::SignalProjectile(CQDSObject* /*a_pTarget*/, int32_t a_nDelay, int32_t a_nAttack)
{
    CQDSAttackData& r_attack = *m_pCombatRound->GetAttack(a_nAttack);
    const AmmunitionRule l_rule = AtkAmmunitionFor(GetCombatItemBaseItem(EquippedItem(this, kSlotRightHand)));
    // Set before the record is copied, so the projectile event names the ammunition. A weapon that
    // shoots nothing leaves an invalid id.
    r_attack.m_oidAmmoItem = l_rule.m_nSlot != 0 ? EquippedItem(this, l_rule.m_nSlot) : QD_OBJECT_INVALID;
    AtkPost(static_cast<uint32_t>(std::max(0, a_nDelay)), m_idSelf, m_idSelf, QD_AI_EVENT_ATTACK_2, AtkCopyRecord(r_attack, 0));
}

// Tells the spent item that one use is due after the delay; the stack is not changed here. For a
// thrown weapon the spent item is the weapon in the right hand.
void CQDSCreature::SignalAmmunitionUse(int32_t a_nDelay)
{
    const uint32_t l_oidWeapon = EquippedItem(this, kSlotRightHand);
    const int32_t l_nBase = GetCombatItemBaseItem(l_oidWeapon);
    CQDSItem* l_pWeapon = GetServerItem(l_oidWeapon);
    // Unlimited ammunition ends the matter for launchers only; a thrown weapon goes on to the
    // event even with the property.
    if (AtkIsLauncher(l_nBase) && l_pWeapon != nullptr && l_pWeapon->HasItemProperty(kAtkPropertyUnlimitedAmmunition, 0) != 0) {
        return;
    }
    const AmmunitionRule l_rule = AtkAmmunitionFor(l_nBase);
    const uint32_t l_oidSpent = l_rule.m_nSlot != 0 ? EquippedItem(this, l_rule.m_nSlot) : QD_OBJECT_INVALID;
    if (l_oidSpent == QD_OBJECT_INVALID) {
        return;
    }
    CServerAIMaster* l_pMaster = AtkMaster();
    if (l_pMaster != nullptr) {
        // The event is addressed to the item and carries no data, so nothing has to be freed if
        // the queue refuses it.
        l_pMaster->AddEventAfterDelay(0, static_cast<uint32_t>(std::max(0, a_nDelay)), m_idSelf, l_oidSpent,
                                      kAtkEventItemUsed, nullptr);
    }
}
