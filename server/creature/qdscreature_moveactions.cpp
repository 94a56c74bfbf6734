// Every movement but the plain walk to a point: going to an object or within a range of it,
// keeping away, wandering, following, walking an inter-area route leg by leg, facing, jumping and
// driving by direction keys.
//
// Most handlers only decide where to go: they queue a walk at the head of the queue and then
// themselves again, so each walk is followed by a fresh look at the situation. Jump and drive move
// the creature themselves.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gamegeometry/qddoorobstacle.h"
#include "gamerules/qdrules.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdsactionnode.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdstrigger.h"

namespace qdscreature_moveactions {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

// These numbers are action ids passed to AddActionToFront or AddAction, so each must match the id
// under which its action is dispatched. kMvMoveAwayFromObject is also compared with the ids of
// nodes already in the queue.
constexpr uint32_t kMvMoveAwayFromObject = 3;
constexpr uint32_t kMvNextRouteLeg = 4;
constexpr uint32_t kMvMoveToObjectInRange = 17;
constexpr uint32_t kMvWait = 30;
constexpr uint32_t kMvJumpToObject = 48;
constexpr uint32_t kMvFollow = 55;
constexpr uint32_t kMvWaitUntilPlaced = 60;
// Bits of the key mask in parameter 4 of a drive node. Forward and backward together mean running,
// so 0x1 | 0x2 | 0x4 = 7 is a run that also drifts to the left.
constexpr uint8_t kMvKeyForward = 0x1;
constexpr uint8_t kMvKeyBackward = 0x2;
constexpr uint8_t kMvKeyLeft = 0x4;
constexpr uint8_t kMvKeyRight = 0x8;
constexpr uint8_t kMvKeyTurnLeft = 0x10;
constexpr uint8_t kMvKeyTurnRight = 0x20;
constexpr float kMvPi = 3.14159265358979f;

// Gives null for the invalid id, for a missing application, for an unknown id and for an object
// with no server side, so callers need to test just the result.
CQDSObject* MvFindObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Null when there is no application, no module or no such area; JumpTo relies on a non-null answer
// to prove that the application exists.
CQDSArea* MvFindArea(uint32_t a_oidArea)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr && a_oidArea != QD_OBJECT_INVALID ? l_pModule->GetArea(a_oidArea) : nullptr;
}

// Height is ignored, so two points one above the other count as being at distance 0.
float MvPlanarDistance(const float* a_vFirst, const float* a_vSecond)
{
    const float l_fX = a_vFirst[0] - a_vSecond[0];
    const float l_fY = a_vFirst[1] - a_vSecond[1];
    return std::sqrt(l_fX * l_fX + l_fY * l_fY);
}

// Adds the height difference to the planar distance: 3 apart on the plane and 4 apart in height
// gives 5.
float MvDistance(const float* a_vFirst, const float* a_vSecond)
{
    const float l_fZ = a_vFirst[2] - a_vSecond[2];
    const float l_fPlanar = MvPlanarDistance(a_vFirst, a_vSecond);
    return std::sqrt(l_fPlanar * l_fPlanar + l_fZ * l_fZ);
}

// Null and anything that is not a door count as closed. HandleDriveAction depends on that: it lets
// a creature through on the negated answer, so a missing door can never act as an open one.
bool MvIsClosedDoor(CQDSObject* a_pObject)
{
    CQDDoorObstacle* l_pDoor = a_pObject != nullptr ? a_pObject->AsServerDoor() : nullptr;
    return l_pDoor == nullptr || l_pDoor->GetOpenState() == CQDDoorObstacle::STATE_CLOSED;
}

// A node's parameters copied so that the node can be queued again, some of them changed.
struct MvNodeCopy {
    // Reads the node's parameters into storage of its own. Each entry of m_aParams points at the
    // matching entry of m_aBits, so a later SetInteger or SetFloat shows through without touching
    // m_aParams.
    explicit MvNodeCopy(const CQDSActionNode* a_pNode) : m_nCount(a_pNode->m_nParamCount)
    {
        // The clamp keeps the loop inside the two arrays, whatever count the node carries.
        m_nCount = std::min<int>(m_nCount, CQDSActionNode::kMaxParams);
        for (int i = 0; i < m_nCount; ++i) {
            // Types from PARAM_INTEGER through PARAM_OBJECT are copied as raw 32-bit values. A
            // parameter of another type keeps its place and type, so later indices do not shift,
            // but its bits become 0.
            m_aBits[i] = a_pNode->m_lstParamTypes[i] >= CQDSActionNode::PARAM_INTEGER &&
                                 a_pNode->m_lstParamTypes[i] <= CQDSActionNode::PARAM_OBJECT
                             ? a_pNode->m_lstParamValues[i].m_nBits
                             : 0;
            m_aParams[i] = {a_pNode->m_lstParamTypes[i], &m_aBits[i]};
        }
    }
    // A member-wise copy would leave m_aParams pointing into the source object, which may be gone
    // by the time it is used.
    MvNodeCopy(const MvNodeCopy&) = delete;
    MvNodeCopy& operator=(const MvNodeCopy&) = delete;
    // An index past the parameters the node came with is ignored, so a requeued node does not gain
    // parameters.
    void SetInteger(int a_nIndex, int32_t a_nValue)
    {
        if (a_nIndex < m_nCount) {
            m_aBits[a_nIndex] = static_cast<uint32_t>(a_nValue);
        }
    }
    // Stores the bit pattern and not a converted number: 1.0f becomes 0x3F800000, which is what a
    // float parameter is read back from.
    void SetFloat(int a_nIndex, float a_fValue)
    {
        if (a_nIndex < m_nCount) {
            static_assert(sizeof(float) == sizeof(uint32_t));
            std::memcpy(&m_aBits[a_nIndex], &a_fValue, sizeof(float));
        }
    }
    int m_nCount;
    uint32_t m_aBits[CQDSActionNode::kMaxParams] = {};
    CQDSActionParam m_aParams[CQDSActionNode::kMaxParams] = {};
};

// Puts the action back at the head under its old group id, so the repeat still belongs to the
// group that RemoveGroup would take out. Whatever is queued to the front after this call runs
// before the repeat.
void MvRequeueNode(CQDSCreature* a_pCreature, const CQDSActionNode* a_pNode, MvNodeCopy& a_copy)
{
    a_pCreature->AddActionToFront(a_pNode->m_nActionId, static_cast<uint16_t>(a_pNode->m_nGroupId), a_copy.m_aParams,
                                  a_copy.m_nCount);
}

// Repeats the node with its parameters as they are, for handlers that keep no count or shrinking
// range between passes.
void MvRequeueNode(CQDSCreature* a_pCreature, const CQDSActionNode* a_pNode)
{
    MvNodeCopy l_copy(a_pNode);
    MvRequeueNode(a_pCreature, a_pNode, l_copy);
}

void MvQueueWaitToFront(CQDSCreature* a_pCreature, uint16_t a_nGroup, float a_fSeconds)
{
    a_pCreature->AddActionToFront(kMvWait, a_nGroup, {{CQDSActionNode::PARAM_FLOAT, &a_fSeconds}});
}

// 1 when a creature of the mover's size walks straight from a to b.
bool MvFreeLine(CQDSCreature* a_pCreature, CQDSArea* a_pArea, const float* a_vFrom, const float* a_vTo)
{
    // The creature must own a pathfind info, since its personal space and height are read from it
    // without a null test.
    CQDSPathfindInfo* l_pRequest = a_pCreature->m_pPathfindInfo.get();
    CQDSPathfindInfo* l_pPrevious = a_pArea->m_pCurrentRequest;
    // The area holds a single current request. The mover's own is put in for the length of the
    // test and the previous one is restored straight after, so a search already under way on this
    // area finds its request unchanged.
    a_pArea->m_pCurrentRequest = l_pRequest;
    const int l_nAnswer = a_pArea->TestDirectLine(a_vFrom[0], a_vFrom[1], a_vTo[0], a_vTo[1],
                                                  l_pRequest->m_fPersonalSpace, l_pRequest->m_fHeight, 0);
    a_pArea->m_pCurrentRequest = l_pPrevious;
    // Every answer other than kLineClear counts as blocked.
    return l_nAnswer == CQDSArea::kLineClear;
}

// A zero vector is left as it is, which avoids a division by zero. HandleDriveAction needs this
// when turn keys alone are held and there is no walking direction.
void MvNormalise2(float* a_vVector)
{
    const float l_fLength = std::sqrt(a_vVector[0] * a_vVector[0] + a_vVector[1] * a_vVector[1]);
    if (l_fLength > 0.0f) {
        a_vVector[0] /= l_fLength;
        a_vVector[1] /= l_fLength;
    }
}

// Positive angles turn counter-clockwise: (1, 0) turned by half of pi becomes (0, 1). Both results
// are computed before either is stored, because the second still needs the old x.
void MvTurn(float* a_vVector, float a_fRadians)
{
    const float l_fCos = std::cos(a_fRadians);
    const float l_fSin = std::sin(a_fRadians);
    const float l_fX = a_vVector[0] * l_fCos - a_vVector[1] * l_fSin;
    const float l_fY = a_vVector[0] * l_fSin + a_vVector[1] * l_fCos;
    a_vVector[0] = l_fX;
    a_vVector[1] = l_fY;
}

// The object's area and position, or a creature's desired ones while it is in no area.
bool MvObjectPlace(CQDSObject* a_pObject, uint32_t& r_oidArea, float* r_vPosition)
{
    r_oidArea = a_pObject->m_oidArea;
    const float* l_vSource = a_pObject->m_vPosition;
    // A creature between areas is placed where it is heading. Any other object without an area, or
    // a creature with no desired area, has no place: the answer is false and r_vPosition is left
    // untouched.
    if (r_oidArea == QD_OBJECT_INVALID) {
        CQDSCreature* l_pCreature = a_pObject->AsServerCreature();
        if (l_pCreature == nullptr || l_pCreature->m_oidDesiredArea == QD_OBJECT_INVALID) {
            return false;
        }
        r_oidArea = l_pCreature->m_oidDesiredArea;
        l_vSource = l_pCreature->m_vDesiredAreaPosition;
    }
    std::copy(l_vSource, l_vSource + 3, r_vPosition);
    return true;
}

}  // namespace qdscreature_moveactions

using namespace qdscreature_moveactions;

// The parameter order is a contract with HandleFollowAction: 0 target, 1 run, 2 distance, 3
// position. Any non-zero a_bRun is stored as 1. The result is 1 in every case and says nothing
// about whether the target exists.
int CQDSCreature::AddFollowActions(uint32_t a_oidTarget, int a_bRun, float a_fDistance, int32_t a_nPosition)
{
    int32_t l_nRun = a_bRun != 0 ? 1 : 0;
    AddAction(kMvFollow, kNewGroup,
              {{CQDSActionNode::PARAM_OBJECT, &a_oidTarget},
               {CQDSActionNode::PARAM_INTEGER, &l_nRun},
               {CQDSActionNode::PARAM_FLOAT, &a_fDistance},
               {CQDSActionNode::PARAM_INTEGER, &a_nPosition}});
    return 1;
}

// ---- Going to objects and points ----

int CQDSCreature::HandleMoveToObjectAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    CQDSObject* l_pObject = MvFindObject(a_pNode->GetObjectId(0));
    uint32_t l_oidArea = QD_OBJECT_INVALID;
    float l_vPlace[3] = {0.0f, 0.0f, 0.0f};
    if (l_pObject == nullptr || !MvObjectPlace(l_pObject, l_oidArea, l_vPlace)) {
        return ACTION_FAILED;
    }
    const uint32_t l_oidObject = l_pObject->m_idSelf;
    // Being in another area is tested first and is enough on its own to call for a walk. When the
    // creature is already in use range nothing is queued, and that ends the chain of repeats.
    if (l_oidArea != m_oidArea || GetIsInUseRange(l_oidObject, 0.0f, 0) == 0) {
        // The object's place and the creature's personal space are the starting values handed to
        // GetUseRange; the walk then uses whatever point and reach stand after that call.
        float l_vPoint[3] = {l_vPlace[0], l_vPlace[1], l_vPlace[2]};
        float l_fReach = GetPersonalSpace();
        GetUseRange(l_oidObject, l_vPoint, l_fReach);
        const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
        // Each call inserts at the head, so the last one queued runs first: the wait, then the
        // walk, then this action again to check whether the object has moved meanwhile.
        MvRequeueNode(this, a_pNode);
        AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], l_oidArea, l_oidObject,
                                    a_pNode->GetInteger(1), l_fReach, 0.0f);
        AddWaitActionToFront(l_nGroup);
    }
    // Reached both on arrival and when another walk was queued, so the orientation lock is
    // released on each pass that finds the object.
    SetLockOrientationTarget(QD_OBJECT_INVALID);
    return ACTION_COMPLETE;
}

// Parameter 2 is the range for the walk and parameter 3 the use range that decides arrival. The
// action ends when the object is both in use range and in sight; otherwise it queues itself behind
// another walk, with smaller ranges if sight was what failed.
int CQDSCreature::HandleMoveToObjectInRangeAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    CQDSObject* l_pObject = MvFindObject(a_pNode->GetObjectId(0));
    uint32_t l_oidArea = QD_OBJECT_INVALID;
    float l_vPlace[3] = {0.0f, 0.0f, 0.0f};
    if (l_pObject == nullptr || !MvObjectPlace(l_pObject, l_oidArea, l_vPlace)) {
        return ACTION_FAILED;
    }
    const uint32_t l_oidObject = l_pObject->m_idSelf;
    float l_fRange = a_pNode->GetFloat(2);
    float l_fUseRange = a_pNode->GetFloat(3);
    // Against a creature, ranges under 0.5 are refused. This also bounds the halving below: with a
    // range of 2.0 and no sight, the repeats carry 1.0, 0.5 and 0.25, and the pass that reads 0.25
    // fails.
    if (l_pObject->AsServerCreature() != nullptr && (l_fRange < 0.5f || l_fUseRange < 0.5f)) {
        return ACTION_FAILED;
    }
    float l_vPoint[3] = {l_vPlace[0], l_vPlace[1], l_vPlace[2]};
    float l_fReach = GetPersonalSpace();
    GetUseRange(l_oidObject, l_vPoint, l_fReach);
    bool l_bInSight = false;
    // The sight line is tested just within one area. A target in another area therefore counts as
    // out of sight, and the ranges shrink for it too.
    CQDSArea* l_pArea = GetArea();
    if (l_pArea != nullptr && l_oidArea == m_oidArea) {
        float l_vHit[3] = {0.0f, 0.0f, 0.0f};
        uint32_t l_oidDoor = QD_OBJECT_INVALID;
        // Both ends are raised by 1.0 so that the line does not run along the ground between the
        // two positions.
        l_bInSight = l_pArea->TestLineOfSight(m_vPosition[0], m_vPosition[1], m_vPosition[2] + 1.0f, l_vPlace[0],
                                              l_vPlace[1], l_vPlace[2] + 1.0f, l_vHit, &l_oidDoor, m_idSelf,
                                              l_oidObject, 1) != 0;
    }
    // The reach is taken off the use range before the test: a use range of 3.0 with a reach of 1.2
    // leaves 1.8 to pass on.
    const bool l_bInRange =
        l_oidArea == m_oidArea && GetIsInUseRange(l_oidObject, l_fUseRange - l_fReach, a_pNode->GetInteger(5)) != 0;
    if (l_bInRange && l_bInSight) {
        return ACTION_COMPLETE;
    }
    MvNodeCopy l_copy(a_pNode);
    if (!l_bInSight) {
        l_fRange *= 0.5f;
        // Closer than the approach radius the two can never come (a creature's body stops the
        // other there): halved below it, the use range would keep the move trying for ever once
        // sight is back.
        l_fUseRange = std::max(l_fUseRange * 0.5f, std::min(l_fUseRange, l_fReach));
        // With a reach of 1.5, a use range of 2.0 becomes max(1.0, 1.5) = 1.5, while one of 1.0 is
        // already below the reach and stays at 1.0. The values go into the copy, so they apply
        // from the next pass on.
        l_copy.SetFloat(2, l_fRange);
        l_copy.SetFloat(3, l_fUseRange);
    }
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    MvRequeueNode(this, a_pNode, l_copy);
    // The walk queued here takes its range from the node itself, not from the copy, so a halving
    // made in this pass does not affect it yet.
    AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], l_oidArea, l_oidObject,
                                a_pNode->GetInteger(1), a_pNode->GetFloat(2), 0.0f, 0, 0, 0, 0, 0, 1);
    AddWaitActionToFront(l_nGroup);
    return ACTION_COMPLETE;
}

// Walks to the same point again and again until the creature stands near it. Parameters 0 to 2 are
// the point, 3 its area, 4 a target object and 5 the run flag. A creature without ABILITY_WALK
// fails at once and is not requeued.
int CQDSCreature::HandleMoveToPointRepeatedAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying() || (m_nAbilityMask & ABILITY_WALK) == 0) {
        return ACTION_FAILED;
    }
    const float l_vPoint[3] = {a_pNode->GetFloat(0), a_pNode->GetFloat(1), a_pNode->GetFloat(2)};
    const uint32_t l_oidArea = a_pNode->GetObjectId(3);
    // While the creature is in no area, the distance alone decides. Arrival is measured on the
    // plane and allows twice the personal space: with 0.4, anything up to 0.8 is near enough.
    if ((GetArea() == nullptr || m_oidArea == l_oidArea) &&
        MvPlanarDistance(m_vPosition, l_vPoint) <= 2.0f * GetPersonalSpace()) {
        return ACTION_COMPLETE;
    }
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    MvRequeueNode(this, a_pNode);
    AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], l_oidArea, a_pNode->GetObjectId(4),
                                a_pNode->GetInteger(5), 0.0f, 0.0f);
    AddWaitActionToFront(l_nGroup);
    return ACTION_COMPLETE;
}

// Like the repeated walk, but arrival is set by the range in parameter 6 and measured in three
// dimensions, so a point on another level above or below is not mistaken for one that was reached.
int CQDSCreature::HandleMoveToPointInRangeAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    const float l_vPoint[3] = {a_pNode->GetFloat(0), a_pNode->GetFloat(1), a_pNode->GetFloat(2)};
    const uint32_t l_oidArea = a_pNode->GetObjectId(3);
    const float l_fRange = a_pNode->GetFloat(6);
    // The extra 0.01 absorbs rounding. With a range of 2.0, a walk that stops at 2.004 counts as
    // arrived; without the margin it would be queued again for a gap too small to walk.
    if ((GetArea() == nullptr || m_oidArea == l_oidArea) && MvDistance(m_vPosition, l_vPoint) <= l_fRange + 0.01f) {
        return ACTION_COMPLETE;
    }
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    MvRequeueNode(this, a_pNode);
    AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], l_oidArea, a_pNode->GetObjectId(4),
                                a_pNode->GetInteger(5), l_fRange, 0.0f);
    AddWaitActionToFront(l_nGroup);
    return ACTION_COMPLETE;
}

// ---- Keeping away ----

int CQDSCreature::HandleMoveAwayFromObjectAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    const uint32_t l_oidObject = a_pNode->GetObjectId(0);
    // One flight from an object at a time: older ones give way to this one.
    bool l_bRemoved = true;
    // RemoveGroup changes the queue being scanned, so the list position cannot be used after it.
    // The scan starts over after each removal and ends with a full pass that found nothing to
    // remove.
    while (l_bRemoved) {
        l_bRemoved = false;
        CTavLinkedList<CQDSActionNode>& r_queue = GetActionQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CQDSActionNode* l_pOther = r_queue.GetAtPos(l_pos);
            // Nodes of this action's own group are spared; removing them would take away the rest
            // of the flight now running.
            if (l_pOther->m_nActionId == kMvMoveAwayFromObject && l_pOther->GetObjectId(0) == l_oidObject &&
                l_pOther->m_nGroupId != a_pNode->m_nGroupId) {
                RemoveGroup(static_cast<uint16_t>(l_pOther->m_nGroupId));
                l_bRemoved = true;
                break;
            }
        }
    }
    CQDSObject* l_pObject = MvFindObject(l_oidObject);
    CQDSArea* l_pArea = GetArea();
    if (l_pObject == nullptr || l_pArea == nullptr) {
        return ACTION_FAILED;
    }
    const float l_fDistance = a_pNode->GetFloat(2);
    const int32_t l_nTries = a_pNode->GetInteger(3);
    // Leaving the object's area, getting beyond the distance and running out of tries all end the
    // flight as complete. With 2 tries there are two walks: the repeats carry 1 and then 0, and
    // the pass that reads 0 stops.
    if (l_pObject->m_oidArea != m_oidArea || MvDistance(m_vPosition, l_pObject->m_vPosition) > l_fDistance ||
        l_nTries <= 0) {
        return ACTION_COMPLETE;
    }
    // The creature's own position is the fallback: if FindPointAwayFrom writes no point, the walk
    // aims at where the creature already stands, and the try is still used up.
    float l_vPoint[3] = {m_vPosition[0], m_vPosition[1], m_vPosition[2]};
    l_pArea->FindPointAwayFrom(m_vPosition, l_pObject->m_vPosition, l_fDistance, m_pPathfindInfo.get(), l_vPoint);
    MvNodeCopy l_copy(a_pNode);
    l_copy.SetInteger(3, l_nTries - 1);
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    MvRequeueNode(this, a_pNode, l_copy);
    AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], m_oidArea, QD_OBJECT_INVALID,
                                a_pNode->GetInteger(1), 0.0f, 0.0f, 0, 0, 0, 0, 1);
    AddWaitActionToFront(l_nGroup);
    return ACTION_COMPLETE;
}

// Here the parameters are the point in 0 to 2, the run flag in 3 and the distance in 4. There is
// no count of tries, so the repeats go on until the creature is farther away than the distance,
// dies or is in no area.
int CQDSCreature::HandleMoveAwayFromLocationAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return ACTION_FAILED;
    }
    const float l_vFrom[3] = {a_pNode->GetFloat(0), a_pNode->GetFloat(1), a_pNode->GetFloat(2)};
    const float l_fDistance = a_pNode->GetFloat(4);
    if (MvDistance(m_vPosition, l_vFrom) > l_fDistance) {
        return ACTION_COMPLETE;
    }
    float l_vPoint[3] = {m_vPosition[0], m_vPosition[1], m_vPosition[2]};
    l_pArea->FindPointAwayFrom(m_vPosition, l_vFrom, l_fDistance, m_pPathfindInfo.get(), l_vPoint);
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    MvRequeueNode(this, a_pNode);
    AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], m_oidArea, QD_OBJECT_INVALID,
                                a_pNode->GetInteger(3), 0.0f, 0.0f, 0, 0, 0, 0, 1);
    AddWaitActionToFront(l_nGroup);
    return ACTION_COMPLETE;
}

// ---- Wandering, following and route legs ----

int CQDSCreature::HandleRandomWalkAction(CQDSActionNode* a_pNode)
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return ACTION_FAILED;
    }
    // The parameters and the centre are taken from the node before ClearAllActions empties the
    // queue.
    MvNodeCopy l_copy(a_pNode);
    const float l_fCentreX = a_pNode->GetFloat(0);
    const float l_fCentreY = a_pNode->GetFloat(1);
    ClearAllActions();
    // Queued first and so run last: the creature walks, waits and then wanders again. The centre
    // travels along unchanged, so the walks stay around it instead of drifting off from wherever
    // the last one ended.
    AddActionToFront(a_pNode->m_nActionId, kNewGroup, l_copy.m_aParams, l_copy.m_nCount);
    // At an AI level below 1 no walk is planned at all; the creature just looks again after a
    // longer wait, which spares the area the line tests.
    if (m_nAILevel < 1) {
        MvQueueWaitToFront(this, kLastGroup, 15.0f);
        return ACTION_COMPLETE;
    }
    MvQueueWaitToFront(this, kLastGroup, 3.0f);
    // A roll of 1 to 15 less 8 gives a whole step from -7 to 7 on each axis, with 0 in the middle.
    const auto l_fStepX = static_cast<float>(CQDRules::RollDice(1, 15)) - 8.0f;
    const auto l_fStepY = static_cast<float>(CQDRules::RollDice(1, 15)) - 8.0f;
    float l_vPoint[3] = {l_fCentreX + l_fStepX, l_fCentreY + l_fStepY, 0.0f};
    l_vPoint[2] = l_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], m_vPosition[2]);
    // While the line is blocked, the goal is drawn a quarter of the way towards the creature, not
    // towards the centre. A goal 8.0 away is tried at 8.0, 6.0, 4.5 and so on, and is given up
    // after 16 steps, when it is closer than 0.1.
    while (!MvFreeLine(this, l_pArea, m_vPosition, l_vPoint)) {
        l_vPoint[0] = m_vPosition[0] + (l_vPoint[0] - m_vPosition[0]) * 0.75f;
        l_vPoint[1] = m_vPosition[1] + (l_vPoint[1] - m_vPosition[1]) * 0.75f;
        if (MvPlanarDistance(m_vPosition, l_vPoint) < 0.1f) {
            // Giving up is not a failure: the wait and the next wander are already queued, so a
            // new random point is tried after the pause.
            return ACTION_COMPLETE;
        }
        l_vPoint[2] = l_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], m_vPosition[2]);
    }
    AddMoveToPointActionToFront(kLastGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], m_oidArea, QD_OBJECT_INVALID, 0,
                                0.0f, 0.0f, 0, 0, 0, 0, 1);
    return ACTION_COMPLETE;
}

// One round of an endless follow: a walk to the target's place, an approach that checks range and
// sight, a pause of a second and then this action again. The round fails, and is not queued again,
// once the target cannot be found or has no place.
int CQDSCreature::HandleFollowAction(CQDSActionNode* a_pNode)
{
    CQDSObject* l_pObject = MvFindObject(a_pNode->GetObjectId(0));
    uint32_t l_oidArea = QD_OBJECT_INVALID;
    float l_vPlace[3] = {0.0f, 0.0f, 0.0f};
    if (l_pObject == nullptr || !MvObjectPlace(l_pObject, l_oidArea, l_vPlace)) {
        return ACTION_FAILED;
    }
    uint32_t l_oidObject = l_pObject->m_idSelf;
    int32_t l_nRun = a_pNode->GetInteger(1);
    float l_fDistance = a_pNode->GetFloat(2);
    int32_t l_nOne = 1;
    // Queued at the head, so in the reverse of the order they run in.
    MvNodeCopy l_copy(a_pNode);
    // The repeat opens a new group and the steps queued after it join that group through
    // kLastGroup, so the whole round can be removed as one.
    AddActionToFront(a_pNode->m_nActionId, kNewGroup, l_copy.m_aParams, l_copy.m_nCount);
    MvQueueWaitToFront(this, kLastGroup, 1.0f);
    // The follow distance serves as both walk range and use range. The 0.5 minimum of
    // HandleMoveToObjectInRangeAction thus applies to it: following a creature at 0.3 is refused
    // there.
    AddActionToFront(kMvMoveToObjectInRange, kLastGroup,
                     {{CQDSActionNode::PARAM_OBJECT, &l_oidObject},
                      {CQDSActionNode::PARAM_INTEGER, &l_nRun},
                      {CQDSActionNode::PARAM_FLOAT, &l_fDistance},
                      {CQDSActionNode::PARAM_FLOAT, &l_fDistance},
                      {CQDSActionNode::PARAM_INTEGER, &l_nOne}});
    AddMoveToPointActionToFront(kLastGroup, l_vPlace[0], l_vPlace[1], l_vPlace[2], l_oidArea, l_oidObject, l_nRun,
                                l_fDistance, 15.0f, 0, 0, a_pNode->GetInteger(3));
    return ACTION_COMPLETE;
}

// Queues a follow ahead of a copy of itself, both with the same parameters, so the node must carry
// them in the order of AddFollowActions. A running follow keeps putting itself back at the head;
// this copy gets its turn when that follow has dropped out, and then starts it anew.
int CQDSCreature::HandleFollowRestartAction(CQDSActionNode* a_pNode)
{
    MvNodeCopy l_copy(a_pNode);
    AddActionToFront(a_pNode->m_nActionId, kNewGroup, l_copy.m_aParams, l_copy.m_nCount);
    AddActionToFront(kMvFollow, kNewGroup, l_copy.m_aParams, l_copy.m_nCount);
    return ACTION_COMPLETE;
}

// Holds up the queue of a player's creature until it stands in an area. Other creatures fail at
// once instead of waiting.
int CQDSCreature::HandleWaitForAreaAction(CQDSActionNode* /*a_pNode*/)
{
    if (!GetIsPlayerControlled()) {
        return ACTION_FAILED;
    }
    return GetArea() != nullptr ? ACTION_COMPLETE : ACTION_IN_PROGRESS;
}

// Takes the leg just walked off the inter-area route and queues the walk for the next one. JumpTo
// also queues this action, so that a trip goes on after a jump through a transition.
int CQDSCreature::HandleMoveToNextRoutePointAction(CQDSActionNode* /*a_pNode*/)
{
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    // Between areas there is no start point to plan from, so the action stays in the queue until
    // the creature has been placed.
    if (GetArea() == nullptr) {
        return ACTION_IN_PROGRESS;
    }
    CQDSPathfindInfo& r_info = *m_pPathfindInfo;
    // A length below 2 means that no leg follows the current one. The route is cleared, and the
    // short wait at the end is all that gets queued.
    if (r_info.m_nAreaRouteLength < 2 || r_info.m_aAreaRouteAreas.empty() || r_info.m_aAreaRouteTransitions.empty()) {
        r_info.ClearAreaRoute();
    } else {
        // The areas, the transitions and the length describe the same route and must shrink
        // together: a length of 3 becomes 2 and both lists lose their first entry.
        r_info.m_aAreaRouteAreas.erase(r_info.m_aAreaRouteAreas.begin());
        r_info.m_aAreaRouteTransitions.erase(r_info.m_aAreaRouteTransitions.begin());
        --r_info.m_nAreaRouteLength;
        // The next leg starts here and still aims at the trip's final goal.
        std::copy(r_info.m_vFinalGoal, r_info.m_vFinalGoal + 3, r_info.m_vGoal);
        r_info.m_fGoalRange = r_info.m_fFinalGoalRange;
        r_info.m_oidGoalArea = r_info.m_oidFinalGoalArea;
        std::copy(m_vPosition, m_vPosition + 3, r_info.m_vStart);
        // SetUpFirstLeg plans from the start and goal stored in r_info, so start, goal and owner
        // are all refreshed before the call. The leg's own goal is read back after it.
        r_info.m_oidStartArea = m_oidArea;
        r_info.m_oidOwner = m_idSelf;
        CServerTavApp* l_pApp = App();
        if (CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr) {
            l_pModule->SetUpFirstLeg(&r_info);
        }
        // Copied out before the stored goal is changed below; the queued walk needs the real
        // values.
        const float l_vLeg[3] = {r_info.m_vGoal[0], r_info.m_vGoal[1], r_info.m_vGoal[2]};
        const uint32_t l_oidLegArea = r_info.m_oidGoalArea;
        const uint32_t l_oidLegTarget = r_info.m_oidTarget;
        const float l_fLegRange = r_info.m_fGoalRange;
        // A stored goal equal to the new one would let the walk go on with the old plan.
        r_info.m_vGoal[0] -= 5.0f;
        // Marks the coming walk as one leg of a longer trip. It has to be set before that walk
        // starts.
        r_info.m_bLegInProgress = 1;
        AddMoveToPointActionToFront(kNewGroup, l_vLeg[0], l_vLeg[1], l_vLeg[2], l_oidLegArea, l_oidLegTarget, 0,
                                    l_fLegRange, 0.0f);
        AddWaitActionToFront(kLastGroup);
    }
    // Queued last, so it runs first: the creature pauses 0.75 seconds before the leg begins. It
    // has a group of its own, apart from the walk.
    MvQueueWaitToFront(this, kNewGroup, 0.75f);
    return ACTION_COMPLETE;
}

// ---- Facing ----

int CQDSCreature::HandleChangeFacingObjectAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    CQDSObject* l_pObject = MvFindObject(a_pNode->GetObjectId(0));
    // An object in another area cannot be faced, since positions are compared directly and have a
    // common meaning just within one area.
    if (l_pObject == nullptr || l_pObject->m_nObjectType <= 4 || l_pObject->m_oidArea != m_oidArea) {
        return ACTION_FAILED;
    }
    // A trigger's position may lie anywhere; the middle of its outline is what it covers.
    float l_vPoint[2] = {l_pObject->m_vPosition[0], l_pObject->m_vPosition[1]};
    if (CQDSTrigger* l_pTrigger = l_pObject->AsServerTrigger()) {
        float l_fMinX = 0.0f, l_fMinY = 0.0f, l_fMaxX = 0.0f, l_fMaxY = 0.0f;
        // The middle of the box is used: an outline from x = 2 to x = 6 is faced at x = 4.
        l_pTrigger->GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
        l_vPoint[0] = 0.5f * (l_fMinX + l_fMaxX);
        l_vPoint[1] = 0.5f * (l_fMinY + l_fMaxY);
    }
    float l_vDirection[2] = {l_vPoint[0] - m_vPosition[0], l_vPoint[1] - m_vPosition[1]};
    // This is a squared length, so the limit is a distance of 0.0001. Closer than that there is no
    // usable direction, and the creature keeps its orientation while the action still completes.
    if (l_vDirection[0] * l_vDirection[0] + l_vDirection[1] * l_vDirection[1] >= 1e-8f) {
        MvNormalise2(l_vDirection);
        SetOrientation(l_vDirection[0], l_vDirection[1], 0.0f);
    }
    return ACTION_COMPLETE;
}

// Turns towards the point in parameters 0 and 1. No area is compared, so the caller must give a
// point in the creature's own area.
int CQDSCreature::HandleChangeFacingPointAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    float l_vDirection[2] = {a_pNode->GetFloat(0) - m_vPosition[0], a_pNode->GetFloat(1) - m_vPosition[1]};
    if (l_vDirection[0] * l_vDirection[0] + l_vDirection[1] * l_vDirection[1] >= 1e-8f) {
        MvNormalise2(l_vDirection);
        SetOrientation(l_vDirection[0], l_vDirection[1], 0.0f);
    }
    return ACTION_COMPLETE;
}

// ---- Jumping ----

int CQDSCreature::JumpTo(const float* a_vPoint, uint32_t a_oidArea, int a_bReachable, float a_fSearch,
                         const float* a_vFacing)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    // A creature waiting in limbo has to be taken out of it before it can be put into an area.
    if (GetArea() == nullptr && l_pModule != nullptr && l_pModule->IsObjectInLimbo(m_idSelf) != 0) {
        l_pModule->RemoveObjectFromLimbo(m_idSelf);
    }
    CTavString l_sLine;
    l_sLine.Format("\nJumping to Point %f %f %f, Area %x\n", static_cast<double>(a_vPoint[0]),
                   static_cast<double>(a_vPoint[1]), static_cast<double>(a_vPoint[2]), a_oidArea);
    Log(l_sLine);
    CQDSArea* l_pArea = MvFindArea(a_oidArea);
    if (l_pArea == nullptr) {
        return ACTION_FAILED;
    }
    // The old route and search belong to the place the creature is about to leave. They are
    // dropped before the landing point is sought, so they are gone even if the jump then fails.
    m_pPathfindInfo->ResetTileRoute();
    m_pPathfindInfo->ClearGridSearch();
    SetAnimation(1);
    m_pPathfindInfo->m_oidOwner = m_idSelf;
    float l_vSafe[3] = {a_vPoint[0], a_vPoint[1], a_vPoint[2]};
    // The landing point is the nearest walkable one within a_fSearch of the wanted point, not the
    // wanted point itself. If there is none, the jump fails and the creature stays where it was.
    if (l_pArea->FindNearestWalkablePoint(a_vPoint[0], a_vPoint[1], a_vPoint[2], a_fSearch, m_pPathfindInfo.get(),
                                          a_bReachable, l_vSafe) == 0) {
        Log("Jumping To Point:Cannot find safe point\n");
        m_pPathfindInfo->ClearSearch();
        return ACTION_FAILED;
    }
    l_sLine.Format("Jumping To Point:Found safe point at %f %f\n", static_cast<double>(l_vSafe[0]),
                   static_cast<double>(l_vSafe[1]));
    Log(l_sLine);
    // The landing point is settled from here on, so this is where dealings at the old place are
    // broken off.
    CloseDistantInteractions(0);
    MarkPathCut();
    // MvFindArea found an area, which it can do just with an application present, so l_pApp needs
    // no null test from here on.
    const bool l_bPlayer = l_pApp->GetPlayerByObjectId(m_idSelf) != nullptr;
    if (l_pArea->m_idSelf != m_oidArea) {
        // The exit side is handled while the creature still belongs to the old area; after
        // AddToArea its area would no longer tell what it left.
        if (l_bPlayer && GetArea() != nullptr) {
            CTavArrayList<uint32_t> l_lstNone;
            SendEnterExitEvents(l_lstNone, nullptr, 0);
        }
        AddToArea(l_pArea, l_vSafe[0], l_vSafe[1], l_vSafe[2], 0);
        // A player's creature gets a waiting action at the head of its queue instead of an
        // immediate update of the objects that contain it. For other creatures that update is made
        // at once.
        if (l_bPlayer) {
            AddActionToFront(kMvWaitUntilPlaced, kNewGroup);
        } else {
            UpdateContainingObjectsAfterJump(m_vPosition, m_oidArea);
        }
    } else {
        SetPosition(l_vSafe[0], l_vSafe[1], l_vSafe[2], 0);
        // The auras that follow the creature jump with it.
        for (int32_t i = 0; i < m_aAttachedAreaEffects.num; ++i) {
            // Ids of auras that no longer exist are skipped. The aura is given m_vPosition after
            // SetPosition, so it lands where the creature did.
            if (CQDSAreaOfEffectObject* l_pAura = l_pApp->GetAreaOfEffectObjectById(m_aAttachedAreaEffects[i])) {
                l_pAura->JumpWithLinkedCreature(l_pArea, m_vPosition);
            }
        }
        UpdateContainingObjectsAfterJump(m_vPosition, m_oidArea);
    }
    float l_vFacing[2] = {a_vFacing[0], a_vFacing[1]};
    // A zero facing asks for no turn and leaves the orientation as it is.
    if (l_vFacing[0] * l_vFacing[0] + l_vFacing[1] * l_vFacing[1] > 0.0f) {
        MvNormalise2(l_vFacing);
        SetOrientation(l_vFacing[0], l_vFacing[1], 0.0f);
    }
    // Associates of a creature that no player owns are told to jump to it, with the same
    // reachability flag. Each goes through JumpTo as well and passes the order on to associates of
    // its own.
    if (!l_bPlayer) {
        uint32_t l_oidSelf = m_idSelf;
        int32_t l_nReachable = a_bReachable;
        for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
            if (CQDSCreature* l_pAssociate = CreatureById(m_lstAssociates[i])) {
                l_pAssociate->AddActionToFront(kMvJumpToObject, kNewGroup,
                                               {{CQDSActionNode::PARAM_OBJECT, &l_oidSelf},
                                                {CQDSActionNode::PARAM_INTEGER, &l_nReachable}});
            }
        }
    }
    // Goes to the head, ahead of a waiting action queued above. That order works because the route
    // action itself stays in progress while the creature is in no area.
    AddActionToFront(kMvNextRouteLeg, kNewGroup);
    m_bJumped = 1;
    return ACTION_COMPLETE;
}

// Parameters 0 to 2 are the point and 3 the area; the later ones are optional. Without them the
// jump asks for a reachable point, searches within 20.0 and keeps the current orientation.
int CQDSCreature::HandleJumpToPointAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying() || m_pPathfindInfo == nullptr) {
        return ACTION_FAILED;
    }
    // A player's creature already on its way into an area must arrive first. The jump stays in the
    // queue until then rather than moving it halfway through.
    if (GetArea() == nullptr && m_oidDesiredArea != QD_OBJECT_INVALID && App() != nullptr &&
        App()->GetPlayerByObjectId(m_idSelf) != nullptr) {
        return ACTION_IN_PROGRESS;
    }
    const float l_vPoint[3] = {a_pNode->GetFloat(0), a_pNode->GetFloat(1), a_pNode->GetFloat(2)};
    const int32_t l_nReachable = a_pNode->m_nParamCount > 4 ? a_pNode->GetInteger(4) : 1;
    const float l_fSearch = a_pNode->m_nParamCount > 5 ? a_pNode->GetFloat(5) : 20.0f;
    float l_vFacing[2] = {m_vOrientation[0], m_vOrientation[1]};
    // The facing takes parameters 6 and 7 together, so it needs at least 8 parameters; with 7 the
    // current orientation is kept.
    if (a_pNode->m_nParamCount > 7) {
        l_vFacing[0] = a_pNode->GetFloat(6);
        l_vFacing[1] = a_pNode->GetFloat(7);
    }
    return JumpTo(l_vPoint, a_pNode->GetObjectId(3), l_nReachable, l_fSearch, l_vFacing);
}

// Jumps to the object's place, or to its desired place if it is a creature between areas. The
// facing depends on the object: towards a door from its use point, along a waypoint's own
// orientation, and otherwise the way the object lies from the spot before the jump.
int CQDSCreature::HandleJumpToObjectAction(CQDSActionNode* a_pNode)
{
    if (IsDead() || IsDying() || m_pPathfindInfo == nullptr) {
        return ACTION_FAILED;
    }
    CQDSObject* l_pObject = MvFindObject(a_pNode->GetObjectId(0));
    if (l_pObject == nullptr) {
        return ACTION_FAILED;
    }
    uint32_t l_oidArea = QD_OBJECT_INVALID;
    float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
    if (!MvObjectPlace(l_pObject, l_oidArea, l_vPoint)) {
        return ACTION_FAILED;
    }
    float l_vFacing[2] = {l_vPoint[0] - m_vPosition[0], l_vPoint[1] - m_vPosition[1]};
    if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR) {
        float l_vUse[3] = {l_vPoint[0], l_vPoint[1], l_vPoint[2]};
        if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
            // Picks the use point nearest to where the creature stands now, so it lands on its own
            // side of the door. If there is no server door, the object's position stays in use.
            l_pDoor->GetNearestUsePoint(m_vPosition, 0, l_vUse);
        }
        // The facing runs from the use point to the door and must be computed before l_vPoint is
        // overwritten with the use point, or it would be zero.
        l_vFacing[0] = l_vPoint[0] - l_vUse[0];
        l_vFacing[1] = l_vPoint[1] - l_vUse[1];
        std::copy(l_vUse, l_vUse + 3, l_vPoint);
        if (MvIsClosedDoor(l_pObject)) {
            // The door gets the opening as an action of its own, on behalf of this creature; the
            // jump does not wait for it.
            l_pObject->AddOpenAction(m_idSelf, 0);
        }
    } else if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_WAYPOINT) {
        l_vFacing[0] = l_pObject->m_vOrientation[0];
        l_vFacing[1] = l_pObject->m_vOrientation[1];
    }
    const int32_t l_nReachable = a_pNode->m_nParamCount > 1 ? a_pNode->GetInteger(1) : 1;
    return JumpTo(l_vPoint, l_oidArea, l_nReachable, 20.0f, l_vFacing);
}

// ---- Driving ----

int CQDSCreature::HandleDriveAction(CQDSActionNode* a_pNode)
{
    // One node drives one short leg. The first pass turns the creature and plans a path with a
    // single waypoint; that pass and later ones move along it by the time elapsed. Parameters: 0
    // and 1 the claimed position, 2 the angle in tenths of a degree, 3 the client's path number, 4
    // the keys, 5 the repeats, 6 whether the leg is still to be planned.
    CQDSArea* l_pArea = GetArea();
    if (IsDead() || IsDying() || l_pArea == nullptr) {
        return ACTION_FAILED;
    }
    m_bDriving = 1;
    const int32_t l_nKeys = a_pNode->GetInteger(4);
    const bool l_bRuns = (l_nKeys & (kMvKeyForward | kMvKeyBackward)) == (kMvKeyForward | kMvKeyBackward);
    if (a_pNode->GetInteger(6) != 0) {
        m_fDriveSpeedFactor = 1.0f;
        int32_t l_nDone = 0;
        // Clearing the flag in the node itself makes later passes skip the planning and go on with
        // the stored path.
        a_pNode->SetParameter(6, CQDSActionNode::PARAM_INTEGER, &l_nDone);
        // An angle of 900 is 90 degrees and gives a facing of (0, 1).
        const float l_fAngle = static_cast<float>(a_pNode->GetInteger(2)) * 0.1f * kMvPi / 180.0f;
        float l_vFacing[2] = {std::cos(l_fAngle), std::sin(l_fAngle)};
        float l_vWalk[2] = {0.0f, 0.0f};
        float l_fLeg = 0.0f;
        // Left of a facing (x, y) is (-y, x), so facing (1, 0) steps towards (0, 1). If both side
        // keys are held, left wins.
        if ((l_nKeys & kMvKeyLeft) != 0) {
            l_vWalk[0] -= l_vFacing[1];
            l_vWalk[1] += l_vFacing[0];
            l_fLeg = 0.8f;
        } else if ((l_nKeys & kMvKeyRight) != 0) {
            l_vWalk[0] += l_vFacing[1];
            l_vWalk[1] -= l_vFacing[0];
            l_fLeg = 0.8f;
        }
        // Running or walking replaces the 0.8 of a side step. The factor gives 400 ms of travel: a
        // rate of 4000 makes a leg of 1.6, and the step below covers 4000 * 0.000001 = 0.004 per
        // millisecond. Running is tested first because its mask contains the forward bit too.
        if (l_bRuns) {
            l_vWalk[0] += l_vFacing[0];
            l_vWalk[1] += l_vFacing[1];
            l_fLeg = GetRunRate() * 0.0004f;
        } else if ((l_nKeys & kMvKeyForward) != 0) {
            l_vWalk[0] += l_vFacing[0];
            l_vWalk[1] += l_vFacing[1];
            l_fLeg = GetWalkRate() * 0.0004f;
        } else if ((l_nKeys & kMvKeyBackward) != 0) {
            l_vWalk[0] -= l_vFacing[0];
            l_vWalk[1] -= l_vFacing[1];
            l_fLeg = GetWalkRate() * 0.0004f;
        }
        // A turn key swings the facing and the walking direction alike by 30 degrees, so the
        // creature keeps its course relative to where it looks.
        if ((l_nKeys & kMvKeyTurnLeft) != 0) {
            MvTurn(l_vWalk, kMvPi / 6.0f);
            MvTurn(l_vFacing, kMvPi / 6.0f);
        } else if ((l_nKeys & kMvKeyTurnRight) != 0) {
            MvTurn(l_vWalk, -kMvPi / 6.0f);
            MvTurn(l_vFacing, -kMvPi / 6.0f);
        }
        MvNormalise2(l_vFacing);
        SetOrientation(l_vFacing[0], l_vFacing[1], 0.0f);
        // Forward plus a side key adds two unit vectors of combined length 1.41; normalising keeps
        // such a diagonal leg as long as a straight one.
        MvNormalise2(l_vWalk);
        CTavString l_sLine;
        l_sLine.Format("Server Computing Waypoints: distance = %f, walk angle = {%f,%f}, orientation = %f\n",
                       static_cast<double>(l_fLeg), static_cast<double>(l_vWalk[0]), static_cast<double>(l_vWalk[1]),
                       static_cast<double>(std::atan2(l_vFacing[1], l_vFacing[0]) * 180.0f / kMvPi));
        Log(l_sLine);

        // The client says where the creature stood when the keys went down. Only a place the
        // creature could have reached since the server last moved it is taken; a claim beyond
        // that would let a client put its creature anywhere.
        const float l_vClaim[3] = {a_pNode->GetFloat(0), a_pNode->GetFloat(1), 0.0f};
        const float l_fOffZ = m_vPosition[2];
        const float l_fOffPlanar = MvPlanarDistance(m_vPosition, l_vClaim);
        // The distance the creature could cover in the elapsed time, at no less than the side step
        // speed of 1600. With 200 ms and a run rate of 4000 it is 0.8, so a claim up to 1.3 away
        // on the plane can be accepted.
        const float l_fLargestStep =
            static_cast<float>(m_nElapsedMilliseconds) * std::max(GetRunRate(), 1600.0f) * 0.000001f;
        if (l_fOffPlanar * l_fOffPlanar + l_fOffZ * l_fOffZ > 0.25f && l_fOffPlanar <= 0.5f + l_fLargestStep) {
            float l_vSnap[3] = {l_vClaim[0], l_vClaim[1], 0.0f};
            // Even an accepted claim is moved to a walkable point within 0.5 of it. If there is
            // none, the creature stays where the server has it.
            if (l_pArea->FindNearestWalkablePoint(l_vClaim[0], l_vClaim[1], 0.0f, 0.5f, m_pPathfindInfo.get(), 0,
                                                  l_vSnap) != 0) {
                SetPosition(l_vSnap[0], l_vSnap[1], l_vSnap[2], 0);
            }
        }

        // Computed after the claim was dealt with, so the leg starts from the position finally
        // settled on.
        float l_vDestination[3] = {m_vPosition[0] + l_fLeg * l_vWalk[0], m_vPosition[1] + l_fLeg * l_vWalk[1], 0.0f};
        l_vDestination[2] = l_pArea->ComputeHeight(l_vDestination[0], l_vDestination[1], m_vPosition[2]);
        uint32_t l_oidBlocker = QD_OBJECT_INVALID;
        m_pPathfindInfo->m_oidOwner = m_idSelf;
        // A creature standing in the way is bumped before the line is tested, so that a blocker
        // which gives way no longer shortens the leg.
        if (l_pArea->NoCreatureOnLine(m_vPosition[0], m_vPosition[1], l_vDestination[0], l_vDestination[1],
                                      m_pPathfindInfo.get(), 1, 0, &l_oidBlocker, 0) == 0) {
            if (CQDSCreature* l_pBlocker = CreatureById(l_oidBlocker)) {
                Bump(l_pBlocker, m_vPosition, l_vDestination);
            }
        }
        bool l_bFound = MvFreeLine(this, l_pArea, m_vPosition, l_vDestination);
        if (!l_bFound) {
            // Halving search for the longest free share of the leg, in six tries. If the way is
            // free up to 0.6, it tries 0.5, 0.75, 0.625, 0.5625, 0.59375 and 0.609375 and keeps
            // 0.59375, the last one found free. If all six are blocked, the creature tries to
            // slide instead.
            float l_fShare = 0.5f;
            float l_fStep = 0.25f;
            float l_vBest[3] = {0.0f, 0.0f, 0.0f};
            while (true) {
                const float l_vTry[3] = {m_vPosition[0] + l_fShare * (l_vDestination[0] - m_vPosition[0]),
                                         m_vPosition[1] + l_fShare * (l_vDestination[1] - m_vPosition[1]),
                                         m_vPosition[2]};
                if (MvFreeLine(this, l_pArea, m_vPosition, l_vTry)) {
                    std::copy(l_vTry, l_vTry + 3, l_vBest);
                    l_bFound = true;
                    l_fShare += l_fStep;
                } else {
                    l_fShare -= l_fStep;
                }
                l_fStep *= 0.5f;
                if (!(l_fStep > 0.005f)) {
                    break;
                }
            }
            if (l_bFound) {
                l_vDestination[0] = l_vBest[0];
                l_vDestination[1] = l_vBest[1];
                l_vDestination[2] = l_pArea->ComputeHeight(l_vBest[0], l_vBest[1], m_vPosition[2]);
                // A shortened leg uses up one extra repeat: a count of 3 becomes 2 here, and the
                // repeat at the end of the leg is queued with 1.
                if (a_pNode->GetInteger(5) >= 2) {
                    int32_t l_nRepeat = a_pNode->GetInteger(5) - 1;
                    a_pNode->SetParameter(5, CQDSActionNode::PARAM_INTEGER, &l_nRepeat);
                }
            }
        }
        if (!l_bFound) {
            // Slide along what blocks: look for the free direction nearest to the wanted one from
            // both sides at once.
            float l_vRight[2] = {l_vWalk[1], -l_vWalk[0]};
            MvNormalise2(l_vRight);
            // Index 0 is the left side and 1 the right. Each side starts between the wanted
            // direction, known to be blocked, and the perpendicular, which is taken as free
            // without a test.
            float l_vBlocked[2][2] = {{l_vWalk[0], l_vWalk[1]}, {l_vWalk[0], l_vWalk[1]}};
            float l_vFree[2][2] = {{-l_vRight[0], -l_vRight[1]}, {l_vRight[0], l_vRight[1]}};
            bool l_bRunning[2] = {true, true};
            for (int l_nRound = 0; l_nRound < 15 && (l_bRunning[0] || l_bRunning[1]); ++l_nRound) {
                bool l_bFree[2] = {false, false};
                float l_vCandidate[2][2] = {};
                for (int l_nSide = 0; l_nSide < 2; ++l_nSide) {
                    if (!l_bRunning[l_nSide]) {
                        continue;
                    }
                    // The normalised sum halves the angle between the two limits. The first try is
                    // 45 degrees off the wanted direction; the next is 22.5 if that was free and
                    // 67.5 if it was blocked.
                    l_vCandidate[l_nSide][0] = l_vBlocked[l_nSide][0] + l_vFree[l_nSide][0];
                    l_vCandidate[l_nSide][1] = l_vBlocked[l_nSide][1] + l_vFree[l_nSide][1];
                    MvNormalise2(l_vCandidate[l_nSide]);
                    const float l_vEnd[3] = {m_vPosition[0] + l_fLeg * l_vCandidate[l_nSide][0],
                                             m_vPosition[1] + l_fLeg * l_vCandidate[l_nSide][1], m_vPosition[2]};
                    l_bFree[l_nSide] = MvFreeLine(this, l_pArea, m_vPosition, l_vEnd);
                }
                for (int l_nSide = 0; l_nSide < 2; ++l_nSide) {
                    if (!l_bRunning[l_nSide]) {
                        continue;
                    }
                    // The candidate replaces the limit it agrees with, so the gap between blocked
                    // and free halves with each round.
                    float* l_vTarget = l_bFree[l_nSide] ? l_vFree[l_nSide] : l_vBlocked[l_nSide];
                    l_vTarget[0] = l_vCandidate[l_nSide][0];
                    l_vTarget[1] = l_vCandidate[l_nSide][1];
                    // A side that is blocked while the other is free has lost, and the other goes
                    // on alone. Both answers are gathered before this comparison; since it needs
                    // one free and one blocked side, the two cannot drop out in the same round.
                    if (!l_bFree[l_nSide] && l_bRunning[1 - l_nSide] && l_bFree[1 - l_nSide]) {
                        l_bRunning[l_nSide] = false;
                    }
                }
            }
            // All these are unit vectors, so the product is the cosine of the angle to the wanted
            // direction: the larger, the smaller the detour. It decides when both sides are still
            // running; otherwise the one left is chosen.
            const float l_fDotLeft = l_vFree[0][0] * l_vWalk[0] + l_vFree[0][1] * l_vWalk[1];
            const float l_fDotRight = l_vFree[1][0] * l_vWalk[0] + l_vFree[1][1] * l_vWalk[1];
            int l_nChosen = l_fDotLeft > l_fDotRight ? 0 : 1;
            if (l_bRunning[0] != l_bRunning[1]) {
                l_nChosen = l_bRunning[0] ? 0 : 1;
            }
            const float l_fDot = l_nChosen == 0 ? l_fDotLeft : l_fDotRight;
            // The slide is slower the more it deviates: at 60 degrees the factor is 0.5, and
            // straight sideways it is held at 0.25 so that the creature still moves. It scales
            // both this leg and the speed of each step along it.
            m_fDriveSpeedFactor = std::max(l_fDot, 0.25f);
            l_vDestination[0] = m_vPosition[0] + l_fLeg * m_fDriveSpeedFactor * l_vFree[l_nChosen][0];
            l_vDestination[1] = m_vPosition[1] + l_fLeg * m_fDriveSpeedFactor * l_vFree[l_nChosen][1];
            l_vDestination[2] = l_pArea->ComputeHeight(l_vDestination[0], l_vDestination[1], m_vPosition[2]);
            // Tested once more because the perpendicular was never tried: if each candidate on a
            // side was blocked, it is still the direction in use. On failure a player's movement
            // record is reset with the client's path number, and driving stops.
            if (!MvFreeLine(this, l_pArea, m_vPosition, l_vDestination)) {
                if (CQDSPlayer* l_pPlayer = App()->GetPlayerByObjectId(m_idSelf)) {
                    ResetMovementRecordOf(l_pPlayer, a_pNode->GetInteger(3));
                }
                m_bDriving = 0;
                SetAnimation(0);
                Log("SERVER DRIVING FAILED! Cannnot find safe destination :(\n");
                return ACTION_FAILED;
            }
        }
        CQDSPathfindInfo& r_info = *m_pPathfindInfo;
        // The path is one waypoint, stored as x and y. The goal, start and owner are filled in to
        // match, so nothing from an earlier walk is left in them.
        r_info.m_aFinalPath.assign({l_vDestination[0], l_vDestination[1]});
        AnnouncePath(r_info.m_aFinalPath);
        r_info.m_bNoPartial = 1;
        r_info.m_oidOwner = m_idSelf;
        r_info.m_oidTarget = QD_OBJECT_INVALID;
        r_info.m_bReversed = 0;
        std::copy(l_vDestination, l_vDestination + 3, r_info.m_vGoal);
        r_info.m_oidGoalArea = m_oidArea;
        std::copy(m_vPosition, m_vPosition + 3, r_info.m_vStart);
        r_info.m_oidStartArea = m_oidArea;
        r_info.m_nWalkProgress = 0;
        r_info.m_nClientPathNumber = static_cast<uint32_t>(a_pNode->GetInteger(3));
    }

    const bool l_bLeft = (l_nKeys & kMvKeyLeft) != 0;
    const bool l_bRight = (l_nKeys & kMvKeyRight) != 0;
    int32_t l_nAnimation = 4;
    // Running comes first because its mask would also match the forward test. Backward takes no
    // account of the side keys, and left is preferred over right as in the planning above.
    if (l_bRuns) {
        l_nAnimation = l_bLeft ? 86 : (l_bRight ? 87 : 4);
    } else if ((l_nKeys & kMvKeyForward) != 0) {
        l_nAnimation = l_bLeft ? 84 : (l_bRight ? 85 : 2);
    } else if ((l_nKeys & kMvKeyBackward) != 0) {
        l_nAnimation = 3;
    } else {
        l_nAnimation = l_bLeft ? 78 : (l_bRight ? 79 : 4);
    }
    m_nAnimation = l_nAnimation;

    // With no time elapsed there is nothing to move, but the planning above has been done and the
    // next pass starts from it.
    if (m_nElapsedMilliseconds == 0) {
        return ACTION_IN_PROGRESS;
    }
    if (m_pPathfindInfo->GetFinalPathCount() < 2) {
        return ACTION_FAILED;
    }
    float l_fSpeed = l_bRuns ? GetRunRate() : GetWalkRate();
    // A side step alone goes at a fixed speed: at 1600 its leg of 0.8 takes 500 ms.
    if (l_nAnimation == 78 || l_nAnimation == 79) {
        l_fSpeed = 1600.0f;
    }
    l_fSpeed *= m_fDriveSpeedFactor;
    const float l_fDistance = static_cast<float>(m_nElapsedMilliseconds) * l_fSpeed * 0.000001f;
    // Read before StepAlongPath, so that the arrival test does not depend on what that call does
    // to the path.
    const float l_vWaypoint[2] = {m_pPathfindInfo->m_aFinalPath[0], m_pPathfindInfo->m_aFinalPath[1]};
    float l_vNew[3];
    float l_vFacing[3];
    CTavArrayList<uint32_t> l_lstPassed;
    const int l_bEnd = StepAlongPath(l_fDistance, l_vNew, l_vFacing, &l_lstPassed);
    const bool l_bReached = MvPlanarDistance(l_vNew, l_vWaypoint) < 0.001f;
    // The end of the path away from the waypoint means that the planned leg was not completed, so
    // the action fails without moving the creature.
    if (l_bEnd != 0 && !l_bReached) {
        return ACTION_FAILED;
    }
    CloseDistantInteractions(1);
    float l_vOld[3] = {m_vPosition[0], m_vPosition[1], m_vPosition[2]};
    // Needs the old and the new position, so it runs before SetPosition.
    UpdateContainingObjects(l_vOld, l_vNew, 1, &l_lstPassed, 1);
    for (int32_t i = 0; i < l_lstPassed.num; ++i) {
        CQDSObject* l_pDoor = MvFindObject(l_lstPassed[i]);
        // An open transition door on the way ends the drive: the event is posted to the door and
        // the step itself is not taken. A closed door or any other object does not stop the loop.
        if (qdscreature_internal::IsTransitionDoor(l_pDoor) &&
            !MvIsClosedDoor(l_pDoor)) {
            PostScriptEvent(l_pDoor->m_idSelf, 30, m_idSelf);
            return ACTION_FAILED;
        }
    }
    SetPosition(l_vNew[0], l_vNew[1], l_vNew[2], 0);
    if (!l_bReached) {
        return ACTION_IN_PROGRESS;
    }
    // The next leg gets the same keys and one repeat less. With a turn key held, each leg
    // therefore turns the creature by another 30 degrees.
    if (a_pNode->GetInteger(5) >= 2) {
        float l_fDegrees = std::atan2(m_vOrientation[1], m_vOrientation[0]) * 180.0f / kMvPi;
        // atan2 answers from -180 to 180, so -90 becomes 270. Whole degrees are then passed on in
        // tenths, here as 2700, the form in which parameter 2 is read.
        if (l_fDegrees < 0.0f) {
            l_fDegrees += 360.0f;
        }
        AddDriveAction(kNewGroup, m_vPosition[0], m_vPosition[1], static_cast<int32_t>(l_fDegrees) * 10,
                       a_pNode->GetInteger(3), l_nKeys, a_pNode->GetInteger(5) - 1);
        return ACTION_COMPLETE;
    }
    // Reached when no repeat is left; between repeats the driving mark and the animation stay as
    // they are, so the movement does not stop between two legs.
    m_bDriving = 0;
    SetAnimation(0);
    Log("Server done drive action!\n");
    return ACTION_COMPLETE;
}
