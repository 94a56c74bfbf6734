// The Input orders (major 6): what a player tells its creature to do. Each order's fields are
// read whole before it may act (CQDSMessage::ReadThenAct); the order then checks the acting
// creature's state and the objects it names and turns into actions in the creature's queue.
// Minors without a reader here are refused unread.
//
// Every object id a client sends is resolved through the server's object array and its kind is
// checked before anything is done with it; an id that names nothing, or an object of the wrong
// kind, counts as absent, and the wrong kind (or a walk into something that is no area) is
// reported in the log. Points that are not finite numbers refuse the order: nothing downstream
// expects them.
#include <cmath>

#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsinputfields.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

// Readers only take fields off the message, in wire order, and judge nothing; kinds and states are
// checked by the order that runs afterwards. Attack, talk, unlock and lock share this one-id form.
void CQDSInputTarget::Read(CQDSMessage& r_message)
{
    m_oidTarget = r_message.ReadObjectId();
}

// The sequence of reads is the message layout, so swapping two lines shifts the fields after them.
// The walk byte later becomes the client's path number, and the last id is the clicked object,
// which may be invalid for a click on bare ground.
void CQDSInputWalk::Read(CQDSMessage& r_message)
{
    m_oidArea = r_message.ReadObjectId();
    m_fX = r_message.ReadFloat();
    m_fY = r_message.ReadFloat();
    m_fZ = r_message.ReadFloat();
    m_nWalkByte = r_message.ReadByte();
    m_bFirstFlag = r_message.ReadBool() != 0;
    m_bSecondFlag = r_message.ReadBool() != 0;
    m_nStartByte = r_message.ReadByte();
    m_oidObject = r_message.ReadObjectId();
}

// The kind is kept as sent; OpenOrClose compares it with kOpenKind and takes any other value as a
// close.
void CQDSInputOpenClose::Read(CQDSMessage& r_message)
{
    m_oidTarget = r_message.ReadObjectId();
    m_nKind = r_message.ReadWord();
}

// All six fields are read whatever the target is. The point matters only when no target is named,
// yet PlayAnimation refuses the order on a non-finite point in either case.
void CQDSInputAnimation::Read(CQDSMessage& r_message)
{
    m_nAnimation = r_message.ReadWord();
    m_oidTarget = r_message.ReadObjectId();
    m_fX = r_message.ReadFloat();
    m_fY = r_message.ReadFloat();
    m_fZ = r_message.ReadFloat();
    m_fDuration = r_message.ReadFloat();
}

void CQDSInputMode::Read(CQDSMessage& r_message)
{
    m_nMode = r_message.ReadByte();
    // The id is read for follow mode alone; with another mode the read would take data that the
    // message does not hold for it. Mode looks at m_oidFollow under the same condition, so the two
    // tests must stay in step.
    if (m_nMode == kFollowMode) {
        m_oidFollow = r_message.ReadObjectId();
    }
}

void CQDSInputUsePlaceable::Read(CQDSMessage& r_message)
{
    m_oidPlaceable = r_message.ReadObjectId();
    m_bOpenContainer = r_message.ReadBool() != 0;
    m_bSendUsedEvent = r_message.ReadBool() != 0;
}

void CQDSInputCancelCombatAction::Read(CQDSMessage& r_message)
{
    m_nKind = r_message.ReadWord();
    m_nValue = r_message.ReadWord();
}

// The pair is a direction, not a place: Face normalises it and never subtracts the creature's
// position.
void CQDSInputFace::Read(CQDSMessage& r_message)
{
    m_fX = r_message.ReadFloat();
    m_fY = r_message.ReadFloat();
}

void CQDSInputMoveTo::Read(CQDSMessage& r_message)
{
    m_fX = r_message.ReadFloat();
    m_fY = r_message.ReadFloat();
    m_nValue = r_message.ReadWord(12);
    m_nFirstByte = r_message.ReadByte();
    m_nSecondByte = r_message.ReadByte();
}

namespace qdsmessage_input {

// Action ids of the creature's queue. The move and drive ids are not used to add actions here but
// to recognise the head of the queue, so they must match what AddMoveToPointAction and
// AddDriveAction put there.
constexpr uint32_t kActionMoveToPoint = 1;
constexpr uint32_t kActionPlayAnimation = 6;
constexpr uint32_t kActionFaceObject = 19;
constexpr uint32_t kActionStartConversation = 24;
constexpr uint32_t kActionUsePlaceable = 40;
constexpr uint32_t kActionFacePoint = 49;
constexpr uint32_t kActionDrive = 51;
constexpr uint16_t kOpenKind = 21;
// Zero-based index into the drive's parameters, so the node must hold at least six of them before
// this one may be touched.
constexpr int32_t kDriveRepeatParameter = 5;
constexpr int32_t kDriveHeld = 2;
constexpr uint32_t kScriptEventPlaceableUsed = 42;
constexpr uint16_t kFeedbackCannotRest = 213;
constexpr int32_t kClearForObjectUse = 2;
constexpr int32_t kClearForMove = 8;
// Compared with the reputation the talk target gives the player's creature, not the other way
// round: 10 still refuses, 11 talks.
constexpr int32_t kReactionHostileAtMost = 10;
constexpr int32_t kCombatStepPauseMilliseconds = 500;
// Squared, so that distances can be compared without a root: 0.01 is a radius of 0.1 units.
constexpr float kSameWalkTargetSquared = 0.01f;
// Also squared: 2.25 is a radius of 1.5 units.
constexpr float kCombatStepSquared = 2.25f;
// About the cosine of 45 degrees, which splits the circle round the creature into four equal
// quarters: forward, back and two sides.
constexpr float kStepCosine = 0.707f;

// The server object with the id, null for the invalid id, a missing object or one of another
// kind than server object.
CQDSObject* FindObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr || a_oidObject == QD_OBJECT_INVALID) {
        return nullptr;
    }
    // Two filters in a row: the lookup may find nothing, and what it finds may be a game object
    // that is no server object. Callers get null for both.
    CQDGameObject* l_pObject = l_pApp->GetGameObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// A client that names an object of the wrong kind sent something no honest client sends: the
// order treats the object as absent and the log tells which message did it.
void ReportForeignId(uint8_t a_nMinor, uint32_t a_oidObject, const char* a_pKind)
{
    // Without the base or its debug object there is no log to write to, and the report is dropped;
    // the order goes on the same way.
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("Server message Input (0x%.2X) names 0x%X, which is no %s\n", a_nMinor, a_oidObject, a_pKind);
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
    // Flushed with each report, so the line does not wait in a buffer if the server stops soon
    // after.
    g_pTavBase->m_pDebug->FlushLogFile();
}

// Handed to FindOfKind as a function pointer, like the two tests below. They dereference at once,
// which holds because FindOfKind returns on null before it calls them.
bool IsDoorOrPlaceable(const CQDSObject* a_pObject)
{
    return a_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR || a_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE;
}

bool IsPlaceable(const CQDSObject* a_pObject)
{
    return a_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE;
}

// Anything in an area that a creature may act on: every kind but the module and the areas.
bool IsWorldObject(const CQDSObject* a_pObject)
{
    // This leans on the order of the type constants: the kinds that do not count must stay below
    // QD_OBJECT_TYPE_CREATURE, and a new kind above it is accepted by the orders that use this
    // test.
    return a_pObject->m_nObjectType >= QD_OBJECT_TYPE_CREATURE;
}

// The object an order names when it is of the kind the order accepts; null when it is missing
// or of another kind (reported).
CQDSObject* FindOfKind(uint8_t a_nMinor, uint32_t a_oidObject, bool (*a_accept)(const CQDSObject*),
                       const char* a_pKind)
{
    // A missing object is not logged, only one of the wrong kind. The caller sees null in both
    // cases and cannot tell them apart.
    CQDSObject* l_pObject = FindObject(a_oidObject);
    if (l_pObject == nullptr) {
        return nullptr;
    }
    if (!a_accept(l_pObject)) {
        ReportForeignId(a_nMinor, a_oidObject, a_pKind);
        return nullptr;
    }
    return l_pObject;
}

CQDSObject* FindDoorOrPlaceable(uint8_t a_nMinor, uint32_t a_oidObject)
{
    return FindOfKind(a_nMinor, a_oidObject, IsDoorOrPlaceable, "door or placeable");
}

// Whether the door or placeable is locked; other kinds have no lock.
bool IsLocked(CQDSObject* a_pObject)
{
    // An object that is neither door nor placeable comes out as not locked, which Lock would take
    // as a reason to act. Both callers therefore pass only what FindDoorOrPlaceable returned.
    if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
        return l_pDoor->m_bLocked != 0;
    }
    CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable();
    return l_pPlaceable != nullptr && l_pPlaceable->m_bLocked != 0;
}

CQDSObject* FindWorldObject(uint8_t a_nMinor, uint32_t a_oidObject)
{
    return FindOfKind(a_nMinor, a_oidObject, IsWorldObject, "object in an area");
}

// The player's game object as a server object.
CQDSObject* PlayerObject(CQDSPlayer* a_pPlayer)
{
    // A null player is accepted and gives null, so the helpers built on this need no test of their
    // own.
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// The creature that obeys the player's orders (the possessed one while possessing); null when
// there is none or it is passing through a portal.
CQDSCreature* ActingCreature(CQDSPlayer* a_pPlayer)
{
    CQDSObject* l_pObject = PlayerObject(a_pPlayer);
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    return l_pCreature != nullptr && l_pCreature->m_nPortalState == 0 ? l_pCreature : nullptr;
}

// Stricter than ActingCreature: the creature must also be commandable. Null does not say which
// condition failed, so orders that react to an uncommandable creature in their own way (Rest,
// UsePlaceable, the move-to) take ActingCreature and test the flag themselves.
CQDSCreature* CommandableCreature(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = ActingCreature(a_pPlayer);
    return l_pCreature != nullptr && l_pCreature->m_bCommandable != 0 ? l_pCreature : nullptr;
}

// The height defaults to zero for orders that carry only x and y. NaN and both infinities fail the
// test; a NaN let through would make each later distance comparison false.
bool IsFinitePoint(float a_fX, float a_fY, float a_fZ = 0.0f)
{
    return std::isfinite(a_fX) && std::isfinite(a_fY) && std::isfinite(a_fZ);
}

// The creature leaves combat for an order of its player: out of combat mode and without the
// combat round's queued attacks.
void DropQueuedAttacks(CQDSCreature* a_pCreature)
{
    // The combat round may be absent. Attack calls this alone, because it drops the queued special
    // attacks without leaving combat mode.
    if (a_pCreature->m_pCombatRound != nullptr) {
        a_pCreature->m_pCombatRound->ClearSpecialAttacks();
    }
}

void LeaveCombatForOrder(CQDSCreature* a_pCreature)
{
    a_pCreature->SetCombatMode(0, 1);
    DropQueuedAttacks(a_pCreature);
}

// The combat step toward a point near the creature, by the angle between the direction to the
// opponent and the direction to the point: forward, back, or to the side the point lies on.
int32_t CombatStepToward(const float* a_vFrom, const float* a_vOpponent, float a_fX, float a_fY)
{
    // Only x and y enter the calculation, so a height difference between creature, opponent and
    // point does not change the step.
    float l_fOpponentX = a_vOpponent[0] - a_vFrom[0];
    float l_fOpponentY = a_vOpponent[1] - a_vFrom[1];
    float l_fPointX = a_fX - a_vFrom[0];
    float l_fPointY = a_fY - a_vFrom[1];
    const float l_fOpponentLength = std::sqrt(l_fOpponentX * l_fOpponentX + l_fOpponentY * l_fOpponentY);
    const float l_fPointLength = std::sqrt(l_fPointX * l_fPointX + l_fPointY * l_fPointY);
    // A zero length is not divided by, and the direction stays (0, 0). The cosine and the side
    // test are then both 0, so a point or opponent exactly at the creature's place ends in step 4.
    if (l_fOpponentLength > 0.0f) {
        l_fOpponentX /= l_fOpponentLength;
        l_fOpponentY /= l_fOpponentLength;
    }
    if (l_fPointLength > 0.0f) {
        l_fPointX /= l_fPointLength;
        l_fPointY /= l_fPointLength;
    }
    // The dot product of two unit vectors is the cosine of their angle. With the creature at (0,
    // 0), the opponent at (0, 5) and the point at (0.5, 1), it is about 0.89, which gives step 2.
    const float l_fCosine = l_fOpponentX * l_fPointX + l_fOpponentY * l_fPointY;
    if (l_fCosine >= kStepCosine) {
        return 2;
    }
    if (l_fCosine <= -kStepCosine) {
        return 3;
    }
    // The sign of the cross product tells the side: positive is counterclockwise from the
    // opponent. With the opponent at (0, 5) seen from (0, 0), a point at (-1, 0) gives 1 and step
    // 4, a point at (1, 0) gives -1 and step 5.
    return l_fOpponentX * l_fPointY - l_fOpponentY * l_fPointX >= 0.0f ? 4 : 5;
}

int Attack(CQDSPlayer* a_pPlayer, const CQDSInputTarget& a_order)
{
    CQDSCreature* l_pCreature = ActingCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // An absent target ends the order with 1 before the queue or the combat round is touched.
    if (FindWorldObject(QD_INPUT_ATTACK, a_order.m_oidTarget) == nullptr) {
        return 1;
    }
    l_pCreature->AddAttackActions(a_order.m_oidTarget, 0, 0, 1);
    DropQueuedAttacks(l_pCreature);
    return 1;
}

int OpenOrClose(CQDSPlayer* a_pPlayer, const CQDSInputOpenClose& a_order)
{
    CQDSCreature* l_pCreature = ActingCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // The target is checked before the queue is cleared, so an id that names no door or placeable
    // leaves the creature's current actions alone.
    if (FindDoorOrPlaceable(QD_INPUT_OPEN_CLOSE, a_order.m_oidTarget) == nullptr) {
        return 1;
    }
    l_pCreature->ClearActionsForPlayerInput(kClearForObjectUse);
    if (a_order.m_nKind == kOpenKind) {
        l_pCreature->AddOpenAction(a_order.m_oidTarget, 1);
    } else {
        l_pCreature->AddCloseAction(a_order.m_oidTarget, 1);
    }
    return 1;
}

int PlayAnimation(CQDSPlayer* a_pPlayer, const CQDSInputAnimation& a_order)
{
    CQDSCreature* l_pCreature = CommandableCreature(a_pPlayer);
    if (l_pCreature == nullptr || !IsFinitePoint(a_order.m_fX, a_order.m_fY, a_order.m_fZ) ||
        !std::isfinite(a_order.m_fDuration)) {
        return 0;
    }
    // Three cases follow. Another object's id turns the creature to that object, the invalid id
    // turns it to the point, and the creature's own id plays the animation without turning.
    const bool l_bFaceTarget = a_order.m_oidTarget != QD_OBJECT_INVALID && a_order.m_oidTarget != l_pCreature->m_idSelf;
    if (l_bFaceTarget && FindWorldObject(QD_INPUT_ANIMATION, a_order.m_oidTarget) == nullptr) {
        return 1;
    }
    // Resting is broken off by clearing the queue. In other activities the queue is kept, and the
    // animation is added to what is already there.
    if (l_pCreature->GetActivity(CQDSCreature::ACTIVITY_RESTING) != 0) {
        l_pCreature->ClearAllActions();
    }
    uint16_t l_nGroup = CQDSObject::kNewGroup;
    if (a_order.m_oidTarget != l_pCreature->m_idSelf) {
        if (l_bFaceTarget) {
            // Action parameters are handed over by address, so each one, even a constant, needs a
            // variable that lives through the call.
            uint32_t l_oidTarget = a_order.m_oidTarget;
            l_pCreature->AddAction(kActionFaceObject, CQDSObject::kNewGroup,
                                   {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
        } else {
            float l_vPoint[3] = {a_order.m_fX, a_order.m_fY, a_order.m_fZ};
            l_pCreature->AddAction(kActionFacePoint, CQDSObject::kNewGroup,
                                   {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                                    {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                                    {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]}});
        }
        // The animation joins the group of the turn that was just queued, so the two belong to one
        // order. Without a turn it must open a new group, or it would attach itself to an
        // unrelated earlier action.
        l_nGroup = CQDSObject::kLastGroup;
    }
    // Put into an int32_t because PARAM_INTEGER goes with the address of a full integer, while the
    // order carries a word.
    int32_t l_nAnimation = a_order.m_nAnimation;
    float l_fSpeed = 1.0f;
    float l_fDuration = a_order.m_fDuration;
    int32_t l_nOne = 1;
    l_pCreature->AddAction(kActionPlayAnimation, l_nGroup,
                           {{CQDSActionNode::PARAM_INTEGER, &l_nAnimation},
                            {CQDSActionNode::PARAM_FLOAT, &l_fSpeed},
                            {CQDSActionNode::PARAM_FLOAT, &l_fDuration},
                            {CQDSActionNode::PARAM_INTEGER, &l_nOne}});
    return 1;
}

int Talk(CQDSPlayer* a_pPlayer, const CQDSInputTarget& a_order)
{
    CQDSCreature* l_pCreature = CommandableCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return 0;
    }
    CQDSObject* l_pTarget = FindWorldObject(QD_INPUT_TALK, a_order.m_oidTarget);
    if (l_pTarget == nullptr) {
        return 1;
    }
    // A hostile partner does not talk.
    if (l_pTarget->GetReputation(l_pCreature->m_idSelf) <= kReactionHostileAtMost) {
        return 1;
    }
    // The clear waits until the refusals are past, so a talk to an absent or hostile target does
    // not interrupt what the creature is doing.
    l_pCreature->ClearActionsForPlayerInput(kClearForMove);
    // Only level 0 is raised; a higher level stays as it is.
    if (l_pCreature->m_nAILevel == 0) {
        l_pCreature->SetCreatureAILevel(1);
    }
    uint32_t l_oidTarget = a_order.m_oidTarget;
    CTavString l_sConversation;
    int32_t l_nZero = 0;
    int32_t l_nOne = 1;
    int32_t l_nNone = -1;
    l_pCreature->AddAction(kActionStartConversation, CQDSObject::kNewGroup,
                           {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                            {CQDSActionNode::PARAM_STRING, &l_sConversation},
                            {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                            {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                            {CQDSActionNode::PARAM_INTEGER, &l_nNone}});
    return 1;
}

int UsePlaceable(CQDSPlayer* a_pPlayer, const CQDSInputUsePlaceable& a_order)
{
    // ActingCreature is enough here: for an uncommandable creature the used event, the panel flag
    // and the clearing of actions still take place, and only the queued use action is left out.
    CQDSCreature* l_pCreature = ActingCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return 0;
    }
    if (FindOfKind(QD_INPUT_USE_PLACEABLE, a_order.m_oidPlaceable, IsPlaceable, "placeable") == nullptr) {
        return 1;
    }
    // The two flags are independent of each other, and neither decides whether the use action is
    // queued.
    if (a_order.m_bSendUsedEvent) {
        l_pCreature->PostScriptEvent(a_order.m_oidPlaceable, kScriptEventPlaceableUsed, l_pCreature->m_idSelf);
    }
    if (a_order.m_bOpenContainer) {
        a_pPlayer->m_pInventoryState->m_pContainerPanel->m_bOpenedPanel = 1;
    }
    l_pCreature->ClearActionsForPlayerInput(kClearForObjectUse);
    if (l_pCreature->m_bCommandable != 0) {
        uint32_t l_oidPlaceable = a_order.m_oidPlaceable;
        int32_t l_nZero = 0;
        l_pCreature->AddAction(kActionUsePlaceable, CQDSObject::kNewGroup,
                               {{CQDSActionNode::PARAM_OBJECT, &l_oidPlaceable},
                                {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                                {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
    }
    return 1;
}

int Unlock(CQDSPlayer* a_pPlayer, const CQDSInputTarget& a_order)
{
    CQDSCreature* l_pCreature = CommandableCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // Here the clear comes first, unlike in OpenOrClose: the player's current actions end even
    // when the target is absent or not locked.
    l_pCreature->ClearActionsForPlayerInput(kClearForObjectUse);
    CQDSObject* l_pTarget = FindDoorOrPlaceable(QD_INPUT_UNLOCK, a_order.m_oidTarget);
    if (l_pTarget != nullptr && IsLocked(l_pTarget)) {
        l_pCreature->AddAction38(a_order.m_oidTarget, QD_OBJECT_INVALID, 0);
    }
    return 1;
}

int Lock(CQDSPlayer* a_pPlayer, const CQDSInputTarget& a_order)
{
    CQDSCreature* l_pCreature = ActingCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // Locking neither clears the queue nor asks whether the creature is commandable; the action is
    // added behind what is queued. A target that is locked already adds nothing.
    CQDSObject* l_pTarget = FindDoorOrPlaceable(QD_INPUT_LOCK, a_order.m_oidTarget);
    if (l_pTarget != nullptr && !IsLocked(l_pTarget)) {
        l_pCreature->AddAction39(a_order.m_oidTarget);
    }
    return 1;
}

int Rest(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = ActingCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // Tested here and not through CommandableCreature, because this refusal is told to the player
    // while a missing creature is passed over in silence.
    if (l_pCreature->m_bCommandable == 0) {
        l_pCreature->SendFeedbackMessage(kFeedbackCannotRest, nullptr, a_pPlayer);
        return 0;
    }
    // A creature that rests already goes on resting.
    if (l_pCreature->GetActivity(CQDSCreature::ACTIVITY_RESTING) != 0) {
        return 0;
    }
    // The player rests its own creature: only enemies it perceives keep it from resting.
    l_pCreature->Rest(0, 1);
    return 0;
}

// The follow distance of a player's follow mode: one unit behind, at a run, so the follower keeps up.
constexpr float kFollowModeDistance = 1.0f;

int Mode(CQDSPlayer* a_pPlayer, const CQDSInputMode& a_order)
{
    CQDSCreature* l_pCreature = CommandableCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // Following needs a target other than the creature itself. When that fails no follow actions
    // are added, but the mode below is still toggled.
    if (a_order.m_nMode == CQDSInputMode::kFollowMode) {
        CQDSObject* l_pTarget = FindWorldObject(QD_INPUT_MODE, a_order.m_oidFollow);
        if (l_pTarget != nullptr && l_pTarget != l_pCreature) {
            l_pCreature->AddFollowActions(l_pTarget->m_idSelf, 1, kFollowModeDistance, 0);
        }
    }
    // Reached for follow mode too, after its actions were queued. The mode number is passed on as
    // the client sent it, with no range check in this function.
    l_pCreature->ToggleActionMode(a_order.m_nMode);
    return 0;
}

int CancelCombatAction(CQDSPlayer* a_pPlayer, const CQDSInputCancelCombatAction& a_order)
{
    if (CQDSCreature* l_pCreature = ActingCreature(a_pPlayer)) {
        l_pCreature->CancelCombatAction(a_order.m_nKind, a_order.m_nValue);
    }
    return 0;
}

int Face(CQDSPlayer* a_pPlayer, const CQDSInputFace& a_order)
{
    if (!IsFinitePoint(a_order.m_fX, a_order.m_fY)) {
        return 0;
    }
    // Works on any server object, since only an orientation is set; the portal test below applies
    // just when the object is a creature.
    CQDSObject* l_pObject = PlayerObject(a_pPlayer);
    if (l_pObject == nullptr || l_pObject->m_bCommandable == 0 || l_pObject->IsDying() || l_pObject->IsDead()) {
        return 0;
    }
    CQDSCreature* l_pCreature = l_pObject->AsServerCreature();
    if (l_pCreature != nullptr && l_pCreature->m_nPortalState != 0) {
        return 0;
    }
    float l_fX = a_order.m_fX;
    float l_fY = a_order.m_fY;
    // Computed in double because squares of large finite floats overflow a float: 1e30 squared is
    // 1e60, while a float ends near 3.4e38. An infinite length would turn the direction into (0,
    // 0).
    const double l_fLength = std::sqrt(static_cast<double>(l_fX) * l_fX + static_cast<double>(l_fY) * l_fY);
    // A vector of practically no length has no direction, and dividing by zero would give NaN, so
    // the object faces along +x instead. A normal input such as (3, 4) has length 5 and becomes
    // (0.6, 0.8).
    if (l_fLength < 1e-9) {
        l_fX = 1.0f;
        l_fY = 0.0f;
    } else {
        l_fX = static_cast<float>(l_fX / l_fLength);
        l_fY = static_cast<float>(l_fY / l_fLength);
    }
    l_pObject->SetOrientation(l_fX, l_fY, 0.0f);
    return 0;
}

int ClearActions(CQDSPlayer* a_pPlayer)
{
    // Returns 1 whether or not there was a creature to clear.
    if (CQDSCreature* l_pCreature = CommandableCreature(a_pPlayer)) {
        l_pCreature->ClearAllActions();
    }
    return 1;
}

}  // namespace qdsmessage_input

int CQDSMessage::HandleInputWalkMessage(CQDSPlayer* a_pPlayer, const CQDSInputWalk& a_order)
{
    using namespace qdsmessage_input;
    // Goes through PlayerObject, not ActingCreature, because the object must also stand in an
    // area; the portal state is therefore tested separately below.
    CQDSObject* l_pObject = PlayerObject(a_pPlayer);
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pObject == nullptr || l_pObject->GetArea() == nullptr || l_pApp == nullptr ||
        !IsFinitePoint(a_order.m_fX, a_order.m_fY, a_order.m_fZ)) {
        return 0;
    }
    // The area must exist as an area on the server, but it need not be the one the creature stands
    // in.
    if (l_pApp->GetAreaById(a_order.m_oidArea) == nullptr) {
        ReportForeignId(QD_INPUT_WALK, a_order.m_oidArea, "area");
        return 0;
    }
    CQDSCreature* l_pCreature = l_pObject->AsServerCreature();
    if (l_pCreature == nullptr || l_pCreature->m_nPortalState != 0) {
        return 0;
    }

    // A repeated click on the same spot only renumbers the walk under way. The walk data keep
    // their goal after the walk was cleared, so only a move at the head of the queue counts.
    CQDSPathfindInfo& r_walk = *l_pCreature->m_pPathfindInfo;
    CTavLinkedList<CQDSActionNode>& r_queue = l_pCreature->GetActionQueue();
    const TavListPos l_headPos = r_queue.GetHeadPos();
    const bool l_bWalking = l_headPos != nullptr && r_queue.GetAtPos(l_headPos)->m_nActionId == kActionMoveToPoint;
    const float l_fGoalX = r_walk.m_vFinalGoal[0] - a_order.m_fX;
    const float l_fGoalY = r_walk.m_vFinalGoal[1] - a_order.m_fY;
    const float l_fGoalZ = r_walk.m_vFinalGoal[2] - a_order.m_fZ;
    // With the goal at (10, 10, 0), a click at (10.05, 10, 0) is 0.0025 away squared and counts as
    // the same spot; one at (10.2, 10, 0) is 0.04 away and starts a new walk. Equal coordinates in
    // another area are never the same spot.
    if (l_bWalking && r_walk.m_oidFinalGoalArea == a_order.m_oidArea &&
        l_fGoalX * l_fGoalX + l_fGoalY * l_fGoalY + l_fGoalZ * l_fGoalZ < kSameWalkTargetSquared) {
        r_walk.m_nClientPathNumber = a_order.m_nWalkByte;
        return 1;
    }
    // Only after the repeat is ruled out: the early return above keeps the walk under way, and its
    // request must survive for that.
    r_walk.ClearRequest();

    // In combat a click close by is a step around the opponent, not a walk out of the fight.
    const float* l_vPosition = l_pCreature->m_vPosition;
    const float l_fToX = a_order.m_fX - l_vPosition[0];
    const float l_fToY = a_order.m_fY - l_vPosition[1];
    const float l_fToZ = a_order.m_fZ - l_vPosition[2];
    // A click on an object (a door that leads on, a trigger) is a walk to it however near it is.
    const uint32_t l_oidTarget = FindWorldObject(QD_INPUT_WALK, a_order.m_oidObject) != nullptr ? a_order.m_oidObject
                                                                                  : QD_OBJECT_INVALID;
    // For a creature at the origin, a click at (1, 1, 0) has the squared distance 2 and becomes a
    // combat step; a click at (1.5, 0, 0) has exactly 2.25, which is not below the limit, and
    // becomes a walk. Height counts here, though CombatStepToward ignores it.
    if (l_pCreature->m_bInCombat != 0 && l_oidTarget == QD_OBJECT_INVALID &&
        l_fToX * l_fToX + l_fToY * l_fToY + l_fToZ * l_fToZ < kCombatStepSquared) {
        if (l_pCreature->m_pCombatRound != nullptr) {
            l_pCreature->m_pCombatRound->SetRoundPaused(1, l_pCreature->m_idSelf);
            l_pCreature->m_pCombatRound->SetPauseTimer(kCombatStepPauseMilliseconds, 0);
        }
        // Without an opponent there is no direction to measure the step against, so none is made.
        // The click is still used up and does not turn into a walk.
        if (CQDSObject* l_pOpponent = FindObject(l_pCreature->m_oidAttackTarget)) {
            l_pCreature->PerformCombatStep(
                static_cast<uint8_t>(CombatStepToward(l_vPosition, l_pOpponent->m_vPosition, a_order.m_fX, a_order.m_fY)),
                0, l_pOpponent->m_idSelf);
        }
        return 1;
    }

    // Tested only now, so the renumbering of a walk and the combat step above also work for a
    // creature that is not commandable; a new walk does not.
    if (l_pCreature->m_bCommandable == 0) {
        return 0;
    }
    l_pCreature->m_bInCombat = 0;
    l_pCreature->m_oidAttackTarget = QD_OBJECT_INVALID;
    // Leaving combat and clearing the queue both come before the move is added; a clear after it
    // could take the new move out again.
    LeaveCombatForOrder(l_pCreature);
    l_pCreature->ClearActionsForPlayerInput(kClearForMove);
    l_pCreature->AddMoveToPointAction(CQDSObject::kNewGroup, a_order.m_fX, a_order.m_fY, a_order.m_fZ,
                                      a_order.m_oidArea, l_oidTarget, a_order.m_bFirstFlag ? 1 : 0, 0.0f, 0.0f,
                                      a_order.m_nStartByte, a_order.m_nWalkByte, 0, 0,
                                      a_order.m_bSecondFlag ? 1 : 0, 0);
    return 1;
}

int CQDSMessage::HandleInputMoveToMessage(CQDSPlayer* a_pPlayer, const CQDSInputMoveTo& a_order)
{
    using namespace qdsmessage_input;
    CQDSCreature* l_pCreature = ActingCreature(a_pPlayer);
    if (l_pCreature == nullptr || !IsFinitePoint(a_order.m_fX, a_order.m_fY)) {
        return 0;
    }
    // An uncommandable creature answers 1 here, where the walk answers 0.
    if (l_pCreature->m_bCommandable == 0) {
        return 1;
    }
    LeaveCombatForOrder(l_pCreature);
    // The whole queue is emptied before the drive is added, so that the drive can stand at the
    // head, the one place where HandleInputStopMoveMessage looks for it.
    l_pCreature->ClearAllActions();
    l_pCreature->ClearActionsForPlayerInput(kClearForMove);
    l_pCreature->AddDriveAction(CQDSObject::kNewGroup, a_order.m_fX, a_order.m_fY, a_order.m_nValue,
                                a_order.m_nFirstByte, a_order.m_nSecondByte, kDriveHeld);
    return 1;
}

int CQDSMessage::HandleInputStopMoveMessage(CQDSPlayer* a_pPlayer)
{
    using namespace qdsmessage_input;
    CQDSCreature* l_pCreature = CommandableCreature(a_pPlayer);
    if (l_pCreature == nullptr) {
        return 1;
    }
    CTavLinkedList<CQDSActionNode>& r_queue = l_pCreature->GetActionQueue();
    TavListPos l_pos = r_queue.GetHeadPos();
    CQDSActionNode* l_pHead = l_pos != nullptr ? r_queue.GetAtPos(l_pos) : nullptr;
    // Only a drive at the head is released. Count and type are checked first because the parameter
    // is then overwritten as raw bits, which would corrupt a value of another type or reach past
    // the parameters.
    if (l_pHead != nullptr && l_pHead->m_nActionId == kActionDrive &&
        l_pHead->m_nParamCount > kDriveRepeatParameter &&
        l_pHead->m_lstParamTypes[kDriveRepeatParameter] == CQDSActionNode::PARAM_INTEGER) {
        // The drive keeps repeating while the key is held; without the hold it ends after its leg.
        l_pHead->m_lstParamValues[kDriveRepeatParameter].m_nBits = 0;
    }
    return 1;
}

int CQDSMessage::HandleInputMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_input;
    // Each case owns the field struct that names its layout; ReadThenAct fills it and calls the
    // lambda only with fields read whole. A new order needs its struct, its reader and a case
    // here.
    switch (a_nMinor) {
        case QD_INPUT_WALK: {
            CQDSInputWalk l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputWalk& a_order) {
                return HandleInputWalkMessage(a_pPlayer, a_order);
            });
        }
        case QD_INPUT_ATTACK: {
            CQDSInputTarget l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputTarget& a_order) { return Attack(a_pPlayer, a_order); });
        }
        case QD_INPUT_OPEN_CLOSE: {
            CQDSInputOpenClose l_fields;
            return ReadThenAct(l_fields,
                               [&](const CQDSInputOpenClose& a_order) { return OpenOrClose(a_pPlayer, a_order); });
        }
        case QD_INPUT_ANIMATION: {
            CQDSInputAnimation l_fields;
            return ReadThenAct(l_fields,
                               [&](const CQDSInputAnimation& a_order) { return PlayAnimation(a_pPlayer, a_order); });
        }
        case QD_INPUT_TALK: {
            CQDSInputTarget l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputTarget& a_order) { return Talk(a_pPlayer, a_order); });
        }
        case QD_INPUT_MODE: {
            CQDSInputMode l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputMode& a_order) { return Mode(a_pPlayer, a_order); });
        }
        case QD_INPUT_USE_PLACEABLE: {
            CQDSInputUsePlaceable l_fields;
            return ReadThenAct(l_fields,
                               [&](const CQDSInputUsePlaceable& a_order) { return UsePlaceable(a_pPlayer, a_order); });
        }
        case QD_INPUT_UNLOCK: {
            CQDSInputTarget l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputTarget& a_order) { return Unlock(a_pPlayer, a_order); });
        }
        case QD_INPUT_LOCK: {
            CQDSInputTarget l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputTarget& a_order) { return Lock(a_pPlayer, a_order); });
        }
        case QD_INPUT_REST: {
            // An order without fields still goes through ReadThenAct, so the read check applies to
            // it as to the others.
            CQDSInputNone l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputNone&) { return Rest(a_pPlayer); });
        }
        case QD_INPUT_CANCEL_COMBAT_ACTION: {
            // The cancel names a shown queue entry; what follows its two numbers does not matter.
            CQDSInputCancelCombatAction l_fields;
            return ReadThenAct(
                l_fields, [&](const CQDSInputCancelCombatAction& a_order) { return CancelCombatAction(a_pPlayer, a_order); },
                QDReadCheck::NoOverflow);
        }
        case QD_INPUT_FACE: {
            CQDSInputFace l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputFace& a_order) { return Face(a_pPlayer, a_order); });
        }
        case QD_INPUT_MOVE_TO: {
            CQDSInputMoveTo l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputMoveTo& a_order) {
                return HandleInputMoveToMessage(a_pPlayer, a_order);
            });
        }
        case QD_INPUT_STOP_MOVE: {
            CQDSInputNone l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputNone&) { return HandleInputStopMoveMessage(a_pPlayer); });
        }
        case QD_INPUT_CLEAR_ACTIONS: {
            CQDSInputNone l_fields;
            return ReadThenAct(l_fields, [&](const CQDSInputNone&) { return ClearActions(a_pPlayer); });
        }
        default:
            // Nothing has been read from the message at this point, so HandleInputOrderMessage
            // starts at the first field.
            return HandleInputOrderMessage(a_pPlayer, a_nMinor);
    }
}
