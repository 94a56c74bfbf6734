// The open, close, unlock, lock and open-inventory actions (20, 21, 38, 39, 40) that creatures,
// and objects on themselves, perform on doors and placeables. A creature first walks to the
// object's approach point; keys, the Open Lock skill, traps and factions then decide, and the
// object learns the outcome through events that its event handler turns into scripts.
#include <memory>

#include "gamerules/qdfeedbackmessage.h"
#include "platform/crtrand.h"
#include "platform/os.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerrecords.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsobject_openactions {

// The first five numbers are the actions handled here, which their handlers queue again after a
// walk or an animation. 6, 17, 19, 30 and 49 are the helper steps put around them.
constexpr uint32_t kActionOpen = 20;
constexpr uint32_t kActionClose = 21;
constexpr uint32_t kActionUnlock = 38;
constexpr uint32_t kActionLock = 39;
constexpr uint32_t kActionOpenInventory = 40;
constexpr uint32_t kActionAnimation = 6;
constexpr uint32_t kActionMoveToObjectInRange = 17;
constexpr uint32_t kActionFaceObject = 19;
constexpr uint32_t kActionWait = 30;
constexpr uint32_t kActionFacePoint = 49;
// Two separate numberings: the kEvent values go to QueueEvent as they are, while the kScript
// values become the type inside a CQDScriptEvent. They must not be exchanged, even where a number
// would fit both.
constexpr uint32_t kEventClose = 6;
constexpr uint32_t kEventOpen = 7;
constexpr uint32_t kScriptUsed = 25;
constexpr uint32_t kScriptTrap = 26;
constexpr uint32_t kScriptLocked = 28;
constexpr uint32_t kScriptUnlocked = 29;
constexpr uint32_t kScriptFailedToOpen = 34;
constexpr uint8_t kPlainText = 18;
constexpr uint16_t kFeedbackLocked = 13;
constexpr uint16_t kFeedbackNotLocked = 14;
constexpr uint16_t kFeedbackKeyRequired = 15;
constexpr uint16_t kFeedbackFamiliarRefused = 181;
constexpr uint16_t kFeedbackNothingToLoot = 247;
constexpr uint16_t kSkillOpenLock = 9;
constexpr uint16_t kFeatCombatTakeTwenty = 225;
constexpr int32_t kStrRefUnlock = 278;
constexpr int32_t kStrRefLock = 947;
constexpr int32_t kAnimationUse = 60;
constexpr int32_t kAnimationPlaceableOpen = 75;
constexpr uint8_t kTimerUnlock = 7;
constexpr uint8_t kTimerLock = 8;
// Used twice, as the length of the progress bar and, divided by 1000, as the 4.5 seconds of the
// animation, so that both end together.
constexpr uint32_t kLockAnimationMs = 4500;
// How long the open-inventory action stays in progress once its work is done.
constexpr uint32_t kInventoryLingerMs = 500;
constexpr uint16_t kPropertyThievesTools = 15;
constexpr uint32_t kActivityInventory = 8;

// The lock and trap fields of a door or a placeable, read alike by every action.
struct LockView {
    // The pointers lead into the door or placeable itself, so a write through m_pLocked changes
    // the object, and the view is good only while that object lives. They stay null when
    // GetLockView fails; RunLockOrUnlock tests m_pLocked to learn whether there is a lock at all.
    int32_t* m_pLocked = nullptr;
    int32_t* m_pKeyRequired = nullptr;
    CTavString* m_pKeyFeedback = nullptr;
    uint8_t* m_pOpenLockDC = nullptr;
    uint8_t* m_pCloseLockDC = nullptr;
    int32_t* m_pTrapped = nullptr;
    int32_t* m_pTrapActive = nullptr;
    int32_t* m_pTrapFaction = nullptr;
    uint32_t* m_pTrapCreator = nullptr;
};

// Answers false, with r_view untouched, for null and for other kinds of object. The lists are
// positional and must follow the field order of LockView: neighbours such as the two difficulty
// fields share a type, so a swap would still compile.
bool GetLockView(CQDSObject* a_pObject, LockView& r_view)
{
    if (CQDSDoor* l_pDoor = a_pObject != nullptr ? a_pObject->AsServerDoor() : nullptr) {
        r_view = {&l_pDoor->m_bLocked,    &l_pDoor->m_bKeyRequired, &l_pDoor->m_sKeyRequiredFeedback,
                  &l_pDoor->m_nOpenLockDC, &l_pDoor->m_nCloseLockDC, &l_pDoor->m_bTrapped,
                  &l_pDoor->m_bTrapActive, &l_pDoor->m_nTrapFaction, &l_pDoor->m_oidTrapCreator};
        return true;
    }
    if (CQDSPlaceable* l_pPlaceable = a_pObject != nullptr ? a_pObject->AsServerPlaceable() : nullptr) {
        r_view = {&l_pPlaceable->m_bLocked,     &l_pPlaceable->m_bKeyRequired,
                  &l_pPlaceable->m_sKeyRequiredFeedback, &l_pPlaceable->m_nOpenLockDC,
                  &l_pPlaceable->m_nCloseLockDC, &l_pPlaceable->m_bTrapped,
                  &l_pPlaceable->m_bTrapActive, &l_pPlaceable->m_nTrapFaction,
                  &l_pPlaceable->m_oidTrapCreator};
        return true;
    }
    return false;
}

// One null result covers the invalid id, an id that cannot be resolved and an object that is no
// server object, so the handlers test just once.
CQDSObject* ObjectOfId(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pGame = l_pApp != nullptr && a_oid != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
}

// Limits what a creature may open or close. The lock actions use it only to choose how the
// creature turns after its walk.
bool IsDoorOrPlaceable(CQDSObject* a_pObject)
{
    return a_pObject != nullptr && (a_pObject->AsServerDoor() != nullptr || a_pObject->AsServerPlaceable() != nullptr);
}

// For events that carry nothing besides their type. The event is handed to the queue and not used
// here afterwards.
void SendScriptEvent(uint32_t a_oidCaller, uint32_t a_oidTarget, uint32_t a_nType)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    QueueScriptEvent(a_oidCaller, a_oidTarget, l_pEvent);
}

// Expects a creature that is not null, so callers test first. The object's id goes into slot 0 of
// the record that accompanies the message.
void SendFeedbackWithObject(CQDSCreature* a_pCreature, uint16_t a_nNumber, uint32_t a_oidObject)
{
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, a_oidObject);
    a_pCreature->SendFeedbackMessage(a_nNumber, l_pRecord, nullptr);
}

// Ends the timed phase of a lock or unlock. RunLockOrUnlock calls it on each exit except the two
// that queue the action again; a flag left at 1 would make the next attempt skip its animation and
// progress bar.
void ClearLockTimer(CQDSObject* a_pActor, CQDSCreature* a_pCreature)
{
    a_pActor->m_bLockAnimation = 0;
    if (a_pCreature != nullptr) {
        a_pCreature->StopProgressBar();
    }
}

// The creature must first walk: 1 when the walk was queued (the handler then answers 2).
bool NeedsWalk(CQDSCreature* a_pCreature, CQDSObject* a_pTarget)
{
    // This only tests; the caller queues the walk. Without a creature the answer is false, so a
    // door or placeable acting on itself goes straight on. Another area always means a walk.
    return a_pCreature != nullptr &&
           (a_pTarget->m_oidArea != a_pCreature->m_oidArea || a_pCreature->GetIsInUseRange(a_pTarget->m_idSelf, 0.0f, 0) == 0);
}

// The target's own position serves as the point when GetUseRange answers 0. Callers start the
// distance at 0 because nothing sets it here in that case.
void ApproachPoint(CQDSCreature* a_pCreature, CQDSObject* a_pTarget, float* r_vPoint, float& r_fDistance)
{
    if (a_pCreature->GetUseRange(a_pTarget->m_idSelf, r_vPoint, r_fDistance) == 0) {
        for (int k = 0; k < 3; ++k) {
            r_vPoint[k] = a_pTarget->m_vPosition[k];
        }
    }
}

// The duration is in seconds. Callers insert the follow-up action before calling this, since the
// later insertion runs first and the animation has to play ahead of it.
void QueueAnimation(CQDSObject* a_pActor, uint16_t a_nGroup, float a_fDuration)
{
    int32_t l_nAnimation = kAnimationUse;
    float l_fSpeed = 1.0f;
    float l_fDuration = a_fDuration;
    int32_t l_bFirstRun = 1;
    a_pActor->AddActionToFront(kActionAnimation, a_nGroup,
                               {{CQDSActionNode::PARAM_INTEGER, &l_nAnimation},
                                {CQDSActionNode::PARAM_FLOAT, &l_fSpeed},
                                {CQDSActionNode::PARAM_FLOAT, &l_fDuration},
                                {CQDSActionNode::PARAM_INTEGER, &l_bFirstRun}});
}

// Holds the actor's queue for half a second after an open or close event has been sent, so that
// its next action does not start at once.
void QueueHalfSecondWait(CQDSObject* a_pActor, uint16_t a_nGroup)
{
    float l_fSeconds = 0.5f;
    a_pActor->AddActionToFront(kActionWait, a_nGroup, {{CQDSActionNode::PARAM_FLOAT, &l_fSeconds}});
}

// The lock or unlock again, with the target (and the tool) only.
void RequeueLockAction(CQDSObject* a_pActor, CQDSActionNode* a_pNode, uint16_t a_nGroup)
{
    // Serves the walk and the animation phase alike; the node's own action number picks the
    // parameter list.
    uint32_t l_oidTarget = a_pNode->GetObjectId(0);
    if (a_pNode->m_nActionId == kActionUnlock) {
        uint32_t l_oidTool = a_pNode->GetObjectId(1);
        int32_t l_nProperty = a_pNode->GetInteger(2);
        // The tool's property index travels with the action so that the check uses the chosen one.
        a_pActor->AddActionToFront(kActionUnlock, a_nGroup,
                                   {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                                    {CQDSActionNode::PARAM_OBJECT, &l_oidTool},
                                    {CQDSActionNode::PARAM_INTEGER, &l_nProperty}});
    } else {
        // A lock carries no tool, and RunLockOrUnlock reads the tool parameters only when it
        // unlocks.
        a_pActor->AddActionToFront(kActionLock, a_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    }
}

bool CreatureHoldsItem(CQDSCreature* a_pCreature, CQDSItem* a_pItem)
{
    if (a_pItem == nullptr) {
        return false;
    }
    if (a_pCreature->m_pItemRepository != nullptr && a_pCreature->m_pItemRepository->ContainsItem(a_pItem, 1) != 0) {
        return true;
    }
    if (a_pCreature->m_pEquippedItems != nullptr) {
        // Slots are named by single bits: the loop asks for 1u << 0 up to 1u << 17, eighteen slots
        // in all.
        for (int i = 0; i < 18; ++i) {
            if (a_pCreature->m_pEquippedItems->GetItemInSlot(1u << i) == a_pItem) {
                return true;
            }
        }
    }
    return false;
}

// The bonus of the thieves' tools: only a tool the creature carries, a property index within its
// active properties and a property of the tools' type count.
int32_t ToolBonus(CQDSCreature* a_pCreature, CQDSItem* a_pTool, int32_t a_nProperty)
{
    // The index arrives with the action and may no longer suit the tool. With two active
    // properties, 0 and 1 are accepted, while 2 or -1 gives no bonus.
    if (a_pTool == nullptr || !CreatureHoldsItem(a_pCreature, a_pTool) || a_nProperty < 0 ||
        a_nProperty >= a_pTool->m_lstActiveProperties.num) {
        return 0;
    }
    const CQDItemProperty& r_property = a_pTool->m_lstActiveProperties[a_nProperty];
    return r_property.m_nPropertyName == kPropertyThievesTools ? r_property.m_nCostValue : 0;
}

}  // namespace qdsobject_openactions

// No key, lock or trap is consulted for closing. Once in reach, the handler only queues an event,
// and the target's own event handling does the rest.
int CQDSObject::RunCloseObjectAction(CQDSActionNode* a_pNode)
{
    using namespace qdsobject_openactions;
    CQDSCreature* l_pCreature = AsServerCreature();
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    if (l_pCreature != nullptr) {
        l_pCreature->ResetActivitiesForAction(0);
    }
    Log(CTavString("Close Object\n"));
    CQDSObject* l_pTarget = ObjectOfId(a_pNode->GetObjectId(0));
    // A creature may close doors and placeables only; an actor of another kind is not held to
    // that.
    if (l_pTarget == nullptr || (l_pCreature != nullptr && !IsDoorOrPlaceable(l_pTarget))) {
        return ACTION_FAILED;
    }
    if (NeedsWalk(l_pCreature, l_pTarget)) {
        float l_vPoint[3];
        float l_fDistance = 0.0f;
        ApproachPoint(l_pCreature, l_pTarget, l_vPoint, l_fDistance);
        uint32_t l_oidTarget = l_pTarget->m_idSelf;
        // Without a second parameter a creature walks to close, whereas RunOpenObjectAction runs
        // by default.
        int32_t l_bRun = a_pNode->m_nParamCount > 1 ? a_pNode->GetInteger(1) : 0;
        const uint16_t l_nOwnGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
        // The retry is inserted before the walk, so that the walk ends up ahead of it in the
        // queue. The retry gets a new group, while the walk keeps that of the current action.
        AddActionToFront(kActionClose, kNewGroup,
                         {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}, {CQDSActionNode::PARAM_INTEGER, &l_bRun}});
        l_pCreature->AddMoveToPointActionToFront(l_nOwnGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2],
                                                 l_pTarget->m_oidArea, QD_OBJECT_INVALID, l_bRun, l_fDistance, 0.0f);
        return ACTION_COMPLETE;
    }
    SetLockOrientationToObject(l_pTarget->m_idSelf);
    QueueEvent(m_idSelf, l_pTarget->m_idSelf, kEventClose, nullptr);
    QueueHalfSecondWait(this, static_cast<uint16_t>(a_pNode->m_nGroupId));
    return ACTION_COMPLETE;
}

// A creature's open takes at least two passes. The first queues this action again together with
// either a walk or, when already in reach, the use animation, and sets m_bOpening. The pass that
// finds the flag set and the target in reach tests the trap and sends the open event. Actors that
// are not creatures need one pass.
int CQDSObject::RunOpenObjectAction(CQDSActionNode* a_pNode)
{
    using namespace qdsobject_openactions;
    CQDSCreature* l_pCreature = AsServerCreature();
    if (IsDead() || IsDying()) {
        // Each refusal clears the flag, so that the next order begins with its first pass again.
        m_bOpening = 0;
        return ACTION_FAILED;
    }
    if (l_pCreature != nullptr) {
        l_pCreature->ResetActivitiesForAction(0);
    }
    Log(CTavString("Open Object\n"));
    CQDSObject* l_pTarget = ObjectOfId(a_pNode->GetObjectId(0));
    if (l_pTarget == nullptr || (l_pCreature != nullptr && !IsDoorOrPlaceable(l_pTarget))) {
        m_bOpening = 0;
        return ACTION_FAILED;
    }
    int32_t l_bRun = a_pNode->m_nParamCount > 1 ? a_pNode->GetInteger(1) : 1;
    uint32_t l_oidTarget = l_pTarget->m_idSelf;
    if (NeedsWalk(l_pCreature, l_pTarget)) {
        float l_vPoint[3];
        float l_fDistance = 0.0f;
        ApproachPoint(l_pCreature, l_pTarget, l_vPoint, l_fDistance);
        AddActionToFront(kActionOpen, kNewGroup,
                         {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}, {CQDSActionNode::PARAM_INTEGER, &l_bRun}});
        l_pCreature->AddMoveToPointActionToFront(kLastGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2],
                                                 l_pTarget->m_oidArea, QD_OBJECT_INVALID, l_bRun, l_fDistance, 0.0f);
        // Set after a walk too: on arrival the creature skips the use animation and goes on to the
        // door's trap and the open event.
        m_bOpening = 1;
        return ACTION_COMPLETE;
    }
    // Asked on each pass in reach and ahead of the animation, so a locked object is refused before
    // the creature makes its move. Any answer but 1 is a refusal: the creature gets feedback and
    // the object a failed-to-open event.
    if (l_pCreature != nullptr && l_pCreature->UseKey(l_oidTarget, 0) != 1) {
        SendFeedbackWithObject(l_pCreature, kFeedbackLocked, l_oidTarget);
        SendScriptEvent(m_idSelf, l_oidTarget, kScriptFailedToOpen);
        l_pCreature->TellAssociatesLockpickFailed();
        m_bOpening = 0;
        return ACTION_FAILED;
    }
    if (l_pCreature != nullptr) {
        SetLockOrientationToObject(l_oidTarget);
        // The action goes in first and the animation second, so the animation plays and the action
        // then returns with the flag set.
        if (m_bOpening == 0) {
            const auto l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
            AddActionToFront(kActionOpen, l_nGroup,
                             {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}, {CQDSActionNode::PARAM_INTEGER, &l_bRun}});
            QueueAnimation(this, l_nGroup, 1.0f);
            m_bOpening = 1;
            return ACTION_COMPLETE;
        }
    }
    // Cleared before the trap test, so that a sprung trap and a normal opening both leave the flag
    // ready for the next order.
    m_bOpening = 0;
    // Only doors are tested here; the trap of a placeable is tested in RunOpenInventoryAction.
    if (CQDSDoor* l_pDoor = l_pTarget->AsServerDoor(); l_pDoor != nullptr && l_pCreature != nullptr &&
                                                        l_pDoor->m_bTrapped != 0 && l_pDoor->m_bTrapActive != 0) {
        int32_t l_bSame = 0;
        // Both conditions must hold for the trap to go off. A reputation of 89 in another faction
        // springs it, 90 does not, and a creature of the trap's own faction passes at any value.
        // When it goes off, no open event is queued.
        if (l_pCreature->GetReputation(l_pDoor->m_oidTrapCreator, l_bSame, 0) < 90 &&
            l_pDoor->m_nTrapFaction != l_pCreature->GetFactionId()) {
            SendScriptEvent(m_idSelf, l_oidTarget, kScriptTrap);
            return ACTION_FAILED;
        }
    }
    QueueEvent(m_idSelf, l_oidTarget, kEventOpen, nullptr);
    QueueHalfSecondWait(this, static_cast<uint16_t>(a_pNode->m_nGroupId));
    return ACTION_COMPLETE;
}

namespace qdsobject_openactions {

// Does the work of both lock and unlock in phases, each of which queues the action again: the
// walk, then for a creature with a usable skill the timed animation, then the check.
// m_bLockAnimation tells the last two apart. A key can end the action before either of them.
int RunLockOrUnlock(CQDSObject* a_pActor, CQDSActionNode* a_pNode, bool a_bLock)
{
    CQDSCreature* l_pCreature = a_pActor->AsServerCreature();
    if (a_pActor->IsDead() || a_pActor->IsDying()) {
        ClearLockTimer(a_pActor, l_pCreature);
        return CQDSObject::ACTION_FAILED;
    }
    if (l_pCreature != nullptr) {
        l_pCreature->ResetActivitiesForAction(0);
    }
    CQDSObject* l_pTarget = ObjectOfId(a_pNode->GetObjectId(0));
    if (l_pTarget == nullptr) {
        ClearLockTimer(a_pActor, l_pCreature);
        return CQDSObject::ACTION_FAILED;
    }
    const uint32_t l_oidTarget = l_pTarget->m_idSelf;
    const auto l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    if (NeedsWalk(l_pCreature, l_pTarget)) {
        float l_vPoint[3];
        float l_fDistance = 0.0f;
        ApproachPoint(l_pCreature, l_pTarget, l_vPoint, l_fDistance);
        // Queued in reverse: the retry, the turn, then the walk, which run as walk, turn, retry.
        // The walk leaves m_bLockAnimation alone, as the timed phase belongs to the pass made in
        // reach.
        RequeueLockAction(a_pActor, a_pNode, l_nGroup);
        // Doors and placeables are faced as objects; for a target of another kind the creature
        // turns to the approach point.
        if (IsDoorOrPlaceable(l_pTarget)) {
            uint32_t l_oidFace = l_oidTarget;
            a_pActor->AddActionToFront(kActionFaceObject, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidFace}});
        } else {
            float l_fX = l_vPoint[0];
            float l_fY = l_vPoint[1];
            float l_fZ = l_vPoint[2];
            a_pActor->AddActionToFront(kActionFacePoint, l_nGroup,
                                       {{CQDSActionNode::PARAM_FLOAT, &l_fX},
                                        {CQDSActionNode::PARAM_FLOAT, &l_fY},
                                        {CQDSActionNode::PARAM_FLOAT, &l_fZ}});
        }
        l_pCreature->AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], l_pTarget->m_oidArea,
                                                 QD_OBJECT_INVALID, 1, l_fDistance, 0.0f);
        return CQDSObject::ACTION_COMPLETE;
    }
    // The key comes before skill and animation. When UseKey answers 1 the action is complete, with
    // no roll made and no tool spent. Its second argument is 1 for a lock and 0 for an unlock.
    if (l_pCreature != nullptr && l_pCreature->UseKey(l_oidTarget, a_bLock ? 1 : 0) == 1) {
        ClearLockTimer(a_pActor, l_pCreature);
        return CQDSObject::ACTION_COMPLETE;
    }
    // A creature that cannot use the skill gets no animation and no roll, but still passes through
    // the lock tests below and receives the closing feedback.
    const bool l_bCanPick = l_pCreature != nullptr && l_pCreature->m_pStats != nullptr &&
                            l_pCreature->m_pStats->CanUseSkill(kSkillOpenLock) != 0;
    // The first pass in reach. The flag is set before the action goes back on the queue, and the
    // pass after the animation finds it set and goes on to the check; without it the animation
    // would start over each time.
    if (l_bCanPick && a_pActor->m_bLockAnimation == 0) {
        a_pActor->m_bLockAnimation = 1;
        a_pActor->SetLockOrientationToObject(l_oidTarget);
        RequeueLockAction(a_pActor, a_pNode, l_nGroup);
        QueueAnimation(a_pActor, l_nGroup, static_cast<float>(kLockAnimationMs) / 1000.0f);
        l_pCreature->StartProgressBar(kLockAnimationMs, a_bLock ? kTimerLock : kTimerUnlock);
        return CQDSObject::ACTION_COMPLETE;
    }
    if (l_pCreature != nullptr && l_pCreature->GetIsInUseRange(l_oidTarget, 0.0f, 0) == 0) {
        ClearLockTimer(a_pActor, l_pCreature);
        return CQDSObject::ACTION_COMPLETE;
    }
    // A target without a lock leaves the view's pointers null. The roll below then has no
    // difficulty to meet and cannot succeed.
    LockView l_lock;
    bool l_bDone = false;
    if (GetLockView(l_pTarget, l_lock)) {
        // An unlock of something not locked, like a lock of something locked below, ends before
        // the roll and the tool handling, so no tool is spent on it.
        if (!a_bLock && *l_lock.m_pLocked == 0) {
            if (l_pCreature != nullptr) {
                l_pCreature->SendFeedbackMessage(kFeedbackNotLocked, nullptr, nullptr);
            }
            ClearLockTimer(a_pActor, l_pCreature);
            return CQDSObject::ACTION_FAILED;
        }
        if (a_bLock && *l_lock.m_pLocked != 0) {
            if (l_pCreature != nullptr) {
                SendFeedbackWithObject(l_pCreature, kFeedbackLocked, l_oidTarget);
            }
            ClearLockTimer(a_pActor, l_pCreature);
            return CQDSObject::ACTION_FAILED;
        }
        // Skill cannot stand in for a required key: a creature that gets this far had no 1 from
        // UseKey. The test precedes the one for self-actions, so it binds an object acting on
        // itself as well.
        if (*l_lock.m_pKeyRequired != 0) {
            SendScriptEvent(a_pActor->m_idSelf, l_oidTarget, kScriptFailedToOpen);
            if (l_pCreature != nullptr) {
                if (!l_lock.m_pKeyFeedback->IsEmpty()) {
                    // The object's own text, shown to the player as it is written (18.18).
                    CQDSPlayer* l_pPlayer = PlayerByObjectId(l_pCreature->m_idSelf);
                    // Only a creature that belongs to a player gets the object's own text; for
                    // others nothing is sent.
                    if (CQDSMessage* l_pMessage = Message(); l_pPlayer != nullptr && l_pMessage != nullptr) {
                        l_pMessage->SendClientSideText(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), kPlainText,
                                                       *l_lock.m_pKeyFeedback);
                    }
                } else {
                    l_pCreature->SendFeedbackMessage(kFeedbackKeyRequired, nullptr, nullptr);
                }
            }
            ClearLockTimer(a_pActor, l_pCreature);
            return CQDSObject::ACTION_FAILED;
        }
        // An object that locks or unlocks itself needs no skill. Setting l_bDone makes it skip the
        // roll and go straight to the script event.
        if (l_pTarget == a_pActor) {
            *l_lock.m_pLocked = a_bLock ? 1 : 0;
            l_bDone = true;
        }
    }
    int32_t l_nRoll = 0;
    int32_t l_nModifier = 0;
    int32_t l_nDC = 0;
    int32_t l_bTookTwenty = 0;
    if (!l_bDone && l_bCanPick) {
        // Out of combat, or with the feat, the roll counts as 20. Otherwise the remainder of 0 to
        // 19 plus 1 gives 1 to 20.
        if (l_pCreature->m_bInCombat == 0 || l_pCreature->m_pStats->HasFeat(kFeatCombatTakeTwenty) != 0) {
            l_nRoll = 20;
            l_bTookTwenty = 1;
        } else {
            l_nRoll = 1 + static_cast<int32_t>(qdv::CrtRand() % 20);
        }
        l_nModifier = l_pCreature->m_pStats->GetSkillRank(kSkillOpenLock, nullptr, 0);
        // Tools help only in opening. ToolBonus itself copes with a missing tool or a bad index by
        // giving 0.
        if (!a_bLock) {
            l_nModifier += ToolBonus(l_pCreature, GetServerItem(a_pNode->GetObjectId(1)), a_pNode->GetInteger(2));
        }
        if (l_lock.m_pLocked != nullptr) {
            l_nDC = a_bLock ? *l_lock.m_pCloseLockDC : *l_lock.m_pOpenLockDC;
            // A difficulty of 0 counts as 1, also in the feedback. A roll of 1 with a modifier of
            // 0 then succeeds, while a negative modifier can still fail.
            l_nDC = l_nDC == 0 ? 1 : l_nDC;
            // Meeting the difficulty is enough: skill 8, a tool bonus of 3 and a taken 20 make 31
            // and open a lock of 31, but not one of 32.
            if (l_nModifier + l_nRoll >= l_nDC) {
                *l_lock.m_pLocked = a_bLock ? 1 : 0;
                l_bDone = true;
            }
        }
    }
    // The object hears of a success only; after a failure the creature's associates are told
    // instead.
    if (l_bDone) {
        SendScriptEvent(a_pActor->m_idSelf, l_oidTarget, a_bLock ? kScriptLocked : kScriptUnlocked);
    } else if (l_pCreature != nullptr) {
        l_pCreature->TellAssociatesLockpickFailed();
    }
    if (l_pCreature != nullptr) {
        // 5 means no usable skill and is tested first, 1 is success, 3 a failure in spite of a
        // taken 20, and 0 a failure on a real roll. After a 3, the same attempt under the same
        // conditions would give the same sum.
        const int32_t l_nOutcome = !l_bCanPick ? 5 : (l_bDone ? 1 : (l_bTookTwenty != 0 ? 3 : 0));
        l_pCreature->SendSkillCheckFeedback(a_bLock ? kStrRefLock : kStrRefUnlock, l_nRoll, l_nModifier, l_nDC,
                                            l_bTookTwenty, l_nOutcome, 0);
    }
    // The tool is spent by the attempt whatever its result. A stack of 5 becomes 4; a last piece
    // leaves the repository.
    if (!a_bLock && l_pCreature != nullptr) {
        CQDSItem* l_pTool = GetServerItem(a_pNode->GetObjectId(1));
        if (l_pTool != nullptr && l_pCreature->m_pItemRepository != nullptr &&
            l_pCreature->m_pItemRepository->ContainsItem(l_pTool, 1) != 0) {
            if (l_pTool->m_nStackSize < 2) {
                // Removed first and destroyed by an event afterwards, so the creature does not
                // hold the tool while that event is waiting.
                CreatureRemoveItem(l_pCreature, l_pTool, 1, 0);
                QueueEvent(l_pCreature->m_idSelf, l_pTool->m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
            } else {
                --l_pTool->m_nStackSize;
            }
        }
    }
    ClearLockTimer(a_pActor, l_pCreature);
    return CQDSObject::ACTION_COMPLETE;
}

}  // namespace qdsobject_openactions

// Parameters are the target, the tool and the index of the tool's property; the last two matter in
// this direction only.
int CQDSObject::RunUnlockObjectAction(CQDSActionNode* a_pNode)
{
    return qdsobject_openactions::RunLockOrUnlock(this, a_pNode, false);
}

// Only the target parameter is read. The difficulty is the close-lock one, and no tool bonus is
// added.
int CQDSObject::RunLockObjectAction(CQDSActionNode* a_pNode)
{
    return qdsobject_openactions::RunLockOrUnlock(this, a_pNode, true);
}

// Works in two phases on one node. The first pass does everything, then writes a deadline into
// parameter 1 and a 1 into parameter 2. Later passes see that 1 and merely wait. A walk queues a
// fresh action with both at 0, which begins with the first phase again.
int CQDSObject::RunOpenInventoryAction(CQDSActionNode* a_pNode)
{
    using namespace qdsobject_openactions;
    const uint32_t l_nNow = qdv::os::GetClock().TickCount();
    // With a deadline of 0x000000F4 and a clock at 0xFFFFFF80 the difference is 0xFFFFFE8C,
    // negative as a signed number, so the action is still in progress. A plain comparison would
    // take the deadline as long past.
    if (a_pNode->GetInteger(2) != 0) {
        // Signed difference: the tick count wraps at 32 bits.
        return static_cast<int32_t>(l_nNow - static_cast<uint32_t>(a_pNode->GetInteger(1))) < 0 ? ACTION_IN_PROGRESS
                                                                                             : ACTION_COMPLETE;
    }
    CQDSCreature* l_pCreature = AsServerCreature();
    CQDSObject* l_pTarget = ObjectOfId(a_pNode->GetObjectId(0));
    if (l_pTarget == nullptr) {
        return ACTION_FAILED;
    }
    // The dead are looted through their body bag. It takes the corpse's place as the target, so
    // that the walk, the trap test and the inventory below all concern the bag.
    if (l_pTarget->IsDead() || l_pTarget->IsDying()) {
        CQDSCreature* l_pCorpse = l_pTarget->AsServerCreature();
        if (l_pCorpse == nullptr || l_pCorpse->m_bLootable != 1) {
            return ACTION_FAILED;
        }
        if (CQDSObject* l_pBag = ObjectOfId(l_pCorpse->m_oidBodyBag)) {
            l_pTarget = l_pBag;
        } else if (l_pCreature != nullptr && l_pCreature->GetIsInUseRange(l_pCorpse->m_idSelf, 0.0f, 0) != 0) {
            // Decided only in reach: a distant corpse without a bag remains the target, and the
            // creature walks there first. Clearing m_bLootable makes later attempts on this corpse
            // stop at the test above.
            l_pCreature->SendFeedbackMessage(kFeedbackNothingToLoot, nullptr, nullptr);
            l_pCorpse->m_bLootable = 0;
            l_pCorpse->m_bDeadSelectable = 0;
            return ACTION_FAILED;
        }
    }
    const uint32_t l_oidTarget = l_pTarget->m_idSelf;
    // A target that is in no area has no place to walk to, so the activity reset and the walk are
    // both skipped.
    if (l_pTarget->m_oidArea != QD_OBJECT_INVALID && l_pCreature != nullptr) {
        l_pCreature->ResetActivitiesForAction(0);
        l_pCreature->SetActivity(kActivityInventory, 0);
        if (NeedsWalk(l_pCreature, l_pTarget)) {
            float l_vPoint[3];
            float l_fDistance = 0.0f;
            ApproachPoint(l_pCreature, l_pTarget, l_vPoint, l_fDistance);
            const auto l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
            // Holds the resolved target: if a bag replaced the corpse, the retry goes to the bag
            // directly.
            uint32_t l_oidRequeued = l_oidTarget;
            int32_t l_nZero = 0;
            AddActionToFront(kActionOpenInventory, l_nGroup,
                             {{CQDSActionNode::PARAM_OBJECT, &l_oidRequeued},
                              {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                              {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
            // The creature turns to the object's own position, not to the approach point it will
            // be standing at.
            float l_fX = l_pTarget->m_vPosition[0];
            float l_fY = l_pTarget->m_vPosition[1];
            float l_fZ = l_pTarget->m_vPosition[2];
            AddActionToFront(kActionFacePoint, l_nGroup,
                             {{CQDSActionNode::PARAM_FLOAT, &l_fX},
                              {CQDSActionNode::PARAM_FLOAT, &l_fY},
                              {CQDSActionNode::PARAM_FLOAT, &l_fZ}});
            int32_t l_bRun = 1;
            float l_fRange = l_fDistance;
            float l_fUseRange = l_fDistance;
            int32_t l_bOne = 1;
            // Insertions at the front run last to first: walk to the point, close in on the
            // object, turn, then open.
            AddActionToFront(kActionMoveToObjectInRange, l_nGroup,
                             {{CQDSActionNode::PARAM_OBJECT, &l_oidRequeued},
                              {CQDSActionNode::PARAM_INTEGER, &l_bRun},
                              {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                              {CQDSActionNode::PARAM_FLOAT, &l_fUseRange},
                              {CQDSActionNode::PARAM_INTEGER, &l_bOne}});
            l_pCreature->AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], m_oidArea,
                                                     l_oidTarget, 1, l_fDistance, 0.0f);
            return ACTION_COMPLETE;
        }
    }
    SetLockOrientationToObject(l_oidTarget);
    CServerTavApp* l_pApp = App();
    // Null for actors that are not creatures and for creatures without a player. That null later
    // selects a mere animation in place of the inventory panel.
    CQDSPlayer* l_pPlayer = l_pApp != nullptr && l_pCreature != nullptr ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr;
    if (CQDSPlaceable* l_pPlaceable = l_pTarget->AsServerPlaceable()) {
        if (l_pPlaceable->m_bUseable == 0) {
            return ACTION_FAILED;
        }
        // The same limits as for a door's trap, but here the placeable is asked for its reputation
        // with the actor. A sprung trap replaces the whole opening, the used event included.
        if (l_pCreature != nullptr && l_pPlaceable->m_bTrapped != 0 && l_pPlaceable->m_bTrapActive != 0 &&
            l_pPlaceable->GetReputation(m_idSelf) < 90 && l_pPlaceable->m_nTrapFaction != l_pCreature->GetFactionId()) {
            SendScriptEvent(m_idSelf, l_oidTarget, kScriptTrap);
            return ACTION_FAILED;
        }
        if (l_pPlaceable->m_bHasInventory != 0) {
            if (l_pCreature != nullptr && l_pCreature->GetIsPossessedFamiliar()) {
                l_pCreature->SendFeedbackMessage(kFeedbackFamiliarRefused, nullptr, nullptr);
                return ACTION_FAILED;
            }
            // True when the player's container panel already shows this object. The action then
            // works as a toggle and closes it.
            const bool l_bHasOpen = l_pPlayer != nullptr &&
                                    l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId == l_oidTarget;
            // Turns the player away from loot that is empty: the placeable's loot creature still
            // resolves and no item is left. One that is open passes, or the player could not close
            // it by this action.
            if (l_pCreature != nullptr && l_pCreature->GetIsPlayerControlled() &&
                CreatureById(l_pPlaceable->m_oidLootCreature) != nullptr && l_pPlaceable->GetItemCount(1) == 0 &&
                !l_bHasOpen) {
                l_pCreature->SendFeedbackMessage(kFeedbackNothingToLoot, nullptr, nullptr);
                return ACTION_FAILED;
            }
            bool l_bOpens = true;
            // UseKey is asked only when the placeable is locked. A refusal clears l_bOpens instead
            // of returning, because control must still reach the used event.
            if (l_pPlaceable->m_bLocked != 0 && l_pCreature != nullptr && l_pCreature->UseKey(l_oidTarget, 0) != 1) {
                SendFeedbackWithObject(l_pCreature, kFeedbackLocked, l_oidTarget);
                l_pCreature->TellAssociatesLockpickFailed();
                l_bOpens = false;
            }
            if (l_bOpens) {
                // Without a player there is no panel to show, so only an animation is set on the
                // actor.
                if (l_pPlayer == nullptr) {
                    SetAnimation(kAnimationPlaceableOpen);
                } else if (l_bHasOpen) {
                    l_pPlaceable->CloseInventory(m_idSelf, 1);
                } else {
                    CQDSCreature* l_pCorpse = CreatureById(l_pPlaceable->m_oidLootCreature);
                    if (CQDSMessage* l_pMessage = Message(); l_pCorpse != nullptr && l_pMessage != nullptr) {
                        // The players see anew whether the dead creature's weapons can be taken.
                        int32_t l_bSlot5Free = 0;
                        int32_t l_bSlot4Free = 0;
                        CQDSMessage::GetLootFlags(l_pCorpse, l_bSlot5Free, l_bSlot4Free);
                        l_pMessage->SendLootFlags(l_pCorpse->m_idSelf, l_bSlot5Free, l_bSlot4Free);
                    }
                    l_pPlaceable->OpenInventory(m_idSelf);
                }
            }
        }
        // Written so: the used event follows even a refused locked container.
        SendScriptEvent(m_idSelf, l_oidTarget, kScriptUsed);
    } else if (CQDSItem* l_pItem = l_pTarget->AsServerItem(); l_pItem != nullptr && l_pItem->IsContainer() &&
                                                              l_pPlayer != nullptr) {
        // A container item has the same toggle, but no lock or trap test and no used event.
        if (l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId == l_oidTarget) {
            l_pItem->CloseInventory(m_idSelf, 1);
        } else {
            l_pItem->OpenInventory(m_idSelf);
        }
    }
    // The sum may wrap: a start at 0xFFFFFF00 plus 500 gives 0x000000F4. The signed difference at
    // the top of the handler allows for that.
    uint32_t l_nDeadline = l_nNow + kInventoryLingerMs;
    int32_t l_bSet = 1;
    // Written into the running node, not a new one, so that the next run of this same action finds
    // the deadline and only waits. The order of the two writes does not matter, but both must be
    // made before ACTION_IN_PROGRESS is returned.
    a_pNode->SetParameter(1, CQDSActionNode::PARAM_INTEGER, &l_nDeadline);
    a_pNode->SetParameter(2, CQDSActionNode::PARAM_INTEGER, &l_bSet);
    return ACTION_IN_PROGRESS;
}
