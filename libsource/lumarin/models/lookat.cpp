// Code-driven animations and the look-at: an object turning one of its nodes towards a node of
// another object through an overlay run of an animation built in memory.
#include <cmath>
#include <vector>

#include "lumarin/animation.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

namespace lookat_cpp {

// The keys lie this far apart, so a frame turns the node by its time over this span of the
// remaining angle.
constexpr float kKeySpan = 0.25f;
constexpr float kRadiansToDegrees = 57.29577951308232f;
// Shorter horizontal directions give no heading.
constexpr float kMinHorizontal = 1e-6f;

float Limit(float a_fValue)
{
    // The sign is dropped so that Clamp's range, from minus the limit to the limit, is never
    // inverted.
    const float l_fLimit = std::fabs(a_fValue);
    return l_fLimit > LookAtAnimation::kMaxLimit ? LookAtAnimation::kMaxLimit : l_fLimit;
}

float Clamp(float a_fValue, float a_fLimit)
{
    return a_fValue > a_fLimit ? a_fLimit : a_fValue < -a_fLimit ? -a_fLimit : a_fValue;
}

// Keys hold w last, while Quaternion's braces take w first: the identity {1, 0, 0, 0} is stored as
// 0, 0, 0, 1.
void StoreKey(float* r_pKey, const Quaternion& a_q)
{
    r_pKey[0] = a_q.x;
    r_pKey[1] = a_q.y;
    r_pKey[2] = a_q.z;
    r_pKey[3] = a_q.w;
}

// Restarts the run from its first key at full weight.
void Restart(AnimRun* r_pRun)
{
    r_pRun->m_fPreviousTime = 0.0f;
    r_pRun->m_fTime = 0.0f;
    r_pRun->m_fWeight = 1.0f;
}

}  // namespace lookat_cpp

CustomAnimation::~CustomAnimation()
{
    MaxTree::Delete(m_pAnimation);
    m_pAnimation = nullptr;
}

LookAtAnimation::LookAtAnimation(CLumObject* a_pTarget, Part* a_pTargetPart, Gob* a_pOwner, Part* a_pLookingPart,
                                 float a_fYawLimit, float a_fPitchLimit, float a_fTurnTime, float a_fMaxDistance)
    : m_target(a_pTarget),
      m_pOwner(a_pOwner),
      m_pTargetPart(a_pTargetPart),
      m_pLookingPart(a_pLookingPart),
      m_fYawLimit(lookat_cpp::Limit(a_fYawLimit)),
      m_fPitchLimit(lookat_cpp::Limit(a_fPitchLimit)),
      m_fTurnTime(std::fabs(a_fTurnTime)),
      m_fMaxDistance(std::fabs(a_fMaxDistance))
{
    Build();
}

LookAtAnimation::~LookAtAnimation()
{
    // Only the list entry goes here; the run itself is left for DeleteLookAt to delete.
    if (m_pOwner != nullptr && m_pRun != nullptr) {
        for (int32_t i = m_pOwner->m_runs.Num() - 1; i >= 0; --i) {
            if (m_pOwner->m_runs[i] == m_pRun) {
                m_pOwner->m_runs.RemoveAt(i);
            }
        }
    }
    m_target.Assign(nullptr);
}

// Builds a chain of nodes from the root part down to the looking part, each with the node number
// of its part. Only the last node gets a controller, so the parents carry no keys of their own.
void LookAtAnimation::Build()
{
    using namespace lookat_cpp;
    Animation* l_pAnimation = new Animation(kAnimationName);
    m_pAnimation = l_pAnimation;
    l_pAnimation->m_fLength = m_fTurnTime;
    l_pAnimation->m_fTransitionTime = m_fTurnTime;
    // Gathered from the looking part upwards, then walked in reverse, so that a parent node exists
    // before its child is added.
    std::vector<Part*> l_path;
    for (Part* l_pPart = m_pLookingPart; l_pPart != nullptr; l_pPart = l_pPart->m_pParent) {
        l_path.push_back(l_pPart);
    }
    MdlNode* l_pParent = nullptr;
    for (auto l_it = l_path.rbegin(); l_it != l_path.rend(); ++l_it) {
        const bool l_bLooking = *l_it == m_pLookingPart;
        MdlNode* l_pNode = NewMdlNodeOfKind(kMdlNodePlain, l_bLooking ? "looking" : "lookingParent");
        l_pNode->m_pTree = l_pAnimation;
        l_pNode->m_nNodeNumber = (*l_it)->m_nNodeNumber;
        if (l_pParent == nullptr) {
            l_pAnimation->m_pRoot = l_pNode;
        }
        else {
            l_pParent->AddChild(l_pNode);
        }
        l_pParent = l_pNode;
        if (!l_bLooking) {
            continue;
        }
        const float l_aTimes[2] = {0.0f, kKeySpan};
        // Both keys start as the identity rotation; Update overwrites them in place.
        const float l_aValues[8] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
        const int32_t l_nController = l_pNode->AddController(kControllerOrientation, 2, 4, l_aTimes, l_aValues);
        if (l_nController >= 0) {
            // The data list no longer grows, so the keys stay where they are.
            float* l_pValues = const_cast<float*>(l_pNode->ControllerValues(l_pNode->m_controllers[l_nController]));
            m_pCurrentKey = l_pValues;
            // Four floats make one key, so the second begins at index 4.
            m_pTargetKey = l_pValues + 4;
        }
    }
}

bool LookAtAnimation::IsRunning() { return m_pRun != nullptr && m_pRun->m_nDone == 0; }

// Rewrites both keys, from the present orientation to the limited one facing the target, and
// rewinds the run. A run advanced 0.05 s between two calls stands a fifth of the way along the
// 0.25 s span, so the turn slows as the angle left shrinks.
void LookAtAnimation::Update()
{
    using namespace lookat_cpp;
    if (m_pRun == nullptr || m_pLookingPart == nullptr || m_pCurrentKey == nullptr) {
        return;
    }
    CLumObject* l_pTarget = m_target.Get();
    if (l_pTarget == nullptr) {
        // The code below relies on Stop raising m_nStopRequested: with the target gone,
        // m_pTargetPart must not be read.
        Stop();
    }
    else if ((l_pTarget->GetPosition() - m_pOwner->m_position).Magnitude() > m_fMaxDistance) {
        Stop();
    }
    if (m_nStopRequested != 0) {
        // Done once per stop. Both keys take the present orientation, so the node holds its pose
        // while the run plays out; rewinding it on later calls would keep it at its start.
        if (m_nFinished == 0) {
            m_nFinished = 1;
            StoreKey(m_pCurrentKey, m_pLookingPart->m_orientation);
            StoreKey(m_pTargetKey, m_pLookingPart->m_orientation);
            Restart(m_pRun);
            m_pRun->m_nFlags = AnimRun::kPlayOnce | AnimRun::kOverlay;
            m_pAnimation->m_fLength = 0.0f;
        }
        return;
    }
    StoreKey(m_pCurrentKey, m_pLookingPart->m_orientation);
    Vector l_position{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    m_pLookingPart->GetWorldTransform(l_position, l_orientation);
    Vector l_target{0.0f, 0.0f, 0.0f};
    Quaternion l_targetOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    m_pTargetPart->GetWorldTransform(l_target, l_targetOrientation);
    // The node looks along its own +Y axis, and z is up.
    const Vector l_forward = RotateVectorByQuaternion(l_orientation, Vector{0.0f, 1.0f, 0.0f});
    Vector l_direction = l_target - l_position;
    // Without z the turn between the two vectors is pure yaw; pitch is worked out separately
    // below.
    const Vector l_flatForward{l_forward.x, l_forward.y, 0.0f};
    const Vector l_flatDirection{l_direction.x, l_direction.y, 0.0f};
    // Straight above or below, or looking straight up, there is no heading to turn by.
    Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
    if (l_flatForward.Magnitude() >= kMinHorizontal && l_flatDirection.Magnitude() >= kMinHorizontal) {
        l_turn = QuaternionFromVectors(l_flatForward, l_flatDirection);
    }
    // The turn is combined with the heading the node already has, so the limit bounds the whole
    // heading and not one step: heading 30 plus a turn of 50 is 80, cut to 60 by a limit of 60.
    float l_fYaw = QuaternionHeadingDegrees(l_turn * m_pLookingPart->m_orientation);
    float l_fPitch = 0.0f;
    if (l_direction.Magnitude() >= kMinHorizontal) {
        l_direction.Normalize();
        // Rounding can leave z just beyond 1, where asin gives NaN. A direction of (0, 1, 1) has z
        // 0.707 here, a pitch of 45 degrees.
        const float l_fSine = l_direction.z > 1.0f ? 1.0f : l_direction.z < -1.0f ? -1.0f : l_direction.z;
        l_fPitch = std::asin(l_fSine) * kRadiansToDegrees;
    }
    l_fYaw = Clamp(l_fYaw, m_fYawLimit);
    l_fPitch = Clamp(l_fPitch, m_fPitchLimit);
    StoreKey(m_pTargetKey, EulerToQuaternion(l_fYaw, 0.0f, 0.0f) * EulerToQuaternion(0.0f, l_fPitch, 0.0f));
    Restart(m_pRun);
    // Clearing the done mark lets a run that had ended play again.
    m_pRun->m_nDone = 0;
}

// Returns 1 when the look has started, 0 otherwise. The target and both nodes are checked before
// the old look is deleted, so a call refused by those checks leaves it running.
int Gob::LookAt(CLumObject* a_pTarget, const char* a_pTargetNode, const char* a_pOwnNode, float a_fYawLimit,
                float a_fPitchLimit, float a_fTurnTime, float a_fMaxDistance)
{
    if (a_pTarget == nullptr) {
        return 0;
    }
    Part* l_pTargetPart = GobOf(a_pTarget)->FindPart(a_pTargetNode);
    Part* l_pLookingPart = FindPart(a_pOwnNode);
    if (l_pTargetPart == nullptr || l_pLookingPart == nullptr) {
        return 0;
    }
    // The look before goes at once, without a fade.
    DeleteLookAt();
    LookAtAnimation* l_pLookAt = new LookAtAnimation(a_pTarget, l_pTargetPart, this, l_pLookingPart, a_fYawLimit,
                                                     a_fPitchLimit, a_fTurnTime, a_fMaxDistance);
    AnimRun* l_pRun = new AnimRun();
    l_pRun->m_pAnimation = l_pLookAt->m_pAnimation;
    // The run has no weight until the first Update raises it to 1.
    l_pRun->m_fWeight = 0.0f;
    l_pRun->m_fTransitionTime = l_pLookAt->m_pAnimation->m_fTransitionTime;
    l_pRun->m_nFlags = AnimRun::kOverlay;
    // On failure m_pRun is still unset, so the look-at's destructor has no run to remove and both
    // objects are deleted by hand.
    if (m_runs.Insert(l_pRun, 0) < 0) {
        delete l_pRun;
        delete l_pLookAt;
        return 0;
    }
    l_pLookAt->m_pRun = l_pRun;
    m_pLookAt = l_pLookAt;
    return 1;
}

void Gob::StopLookAt()
{
    // Nothing is freed here: the look-at and its run stay until DeleteLookAt.
    if (m_pLookAt != nullptr) {
        m_pLookAt->Stop();
    }
}

void Gob::DeleteLookAt()
{
    LookAtAnimation* l_pLookAt = m_pLookAt;
    if (l_pLookAt == nullptr) {
        return;
    }
    m_pLookAt = nullptr;
    // Read before the look-at is deleted, and deleted after it, since the destructor searches the
    // list by this pointer.
    AnimRun* l_pRun = l_pLookAt->m_pRun;
    // Its destructor takes the run out of the list; the run is the object's to delete.
    delete l_pLookAt;
    delete l_pRun;
}
