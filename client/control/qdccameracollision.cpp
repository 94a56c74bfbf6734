// Keeping walls out from between the camera and the player, and the first view of a new target.
//
// Each frame the collision predicts where the follow behaviour will put the camera (C'), casts
// rays through the area's scene between C', the eye (player + base offset) and a point out at the
// maximum distance, pulls the camera in front of the first obstacle, remembers how far out it was
// and lets it out again (3.5 × the difference per second) once the view clears. Points are nudged
// by 0.001 along N (camera → eye) so that a ray from a hit point does not hit the same wall again.
#include <algorithm>
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

namespace qdccameracollision_cpp {

// Distance by which hit points are moved off a surface along the line between camera and eye.
// Adding it times N moves toward the eye, subtracting it moves away from the eye.
constexpr float kNudge = 0.001f;
constexpr float kEpsilon = 0.0001f;
// Share of the remaining gap closed per second. With the camera at 4 and 10 remembered, a frame of
// 0.1 s moves it by 6 × 0.1 × 3.5 = 2.1 to 6.1. Steps shrink as the gap does.
constexpr float kLetOutRate = 3.5f;
constexpr float kSpring = 750.0f;

// 1 with the hit point when the scene reports something between the two points.
int Blocked(Scene* a_pScene, const Vector& a_vFrom, const Vector& a_vTo, Vector& r_vHit)
{
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    Vector l_vPoint{0.0f, 0.0f, 0.0f};
    if (a_pScene->HitCheck(a_vFrom, a_vTo, &l_vPoint, &l_hit) == 0) {
        return 0;
    }
    r_vHit = l_vPoint;
    return 1;
}

float Distance(const Vector& a_a, const Vector& a_b)
{
    return (a_a - a_b).Magnitude();
}

// Step 1-2 and 4-5 of the prediction shared by the collisions and the placement: the predicted
// distance and the orientation the camera will have.
struct CPrediction {
    float m_fDistance;
    Quaternion m_orientation;
    float m_fSpring;
};

// Computes where the follow behaviour would stand after this frame without changing it: yaw and
// pitch advance by their input rates, the distance by the zoom rate, and the orientation turns
// part of the way from the camera's present one to the wanted one.
CPrediction Predict(const CQDCModule& a_module, Camera& r_camera, const CLumBehaviorCameraFollow& a_follow,
                    float a_fSeconds, float a_fZoomRate)
{
    const float* l_pLimits = CQDCModule::CameraLimits();
    const float l_fYaw = a_follow.m_fYaw + a_fSeconds * a_module.m_fInputYawRate;
    // std::clamp needs a lower bound that does not exceed the upper one. Taking the larger of the
    // two limits as the upper bound keeps the call defined even if the limits are set the wrong
    // way round; the value then sticks to the lower limit.
    const float l_fPitch =
        std::clamp(a_follow.m_fPitch + a_fSeconds * a_module.m_fInputPitchRate, l_pLimits[2],
                   std::max(l_pLimits[2], l_pLimits[3]));
    // Zoom is exponential, and a positive rate moves inward. A rate of 2 held for one second
    // multiplies the distance by 2^-1, so 10 becomes 5; a rate of -2 makes it 20. The result is
    // then held within the first two limits.
    const float l_fDistance = std::clamp(a_follow.m_fDist * std::pow(2.0f, -0.5f * a_fZoomRate * a_fSeconds),
                                         l_pLimits[0], std::max(l_pLimits[0], l_pLimits[1]));
    // The part of the way covered this frame, independent of how time is cut into frames. For
    // 0.001 s it is 1 - 0.5^0.75, about 0.41; for a sixtieth of a second it is already about
    // 0.9998, so the camera practically arrives. Zero seconds gives 0 and moves nothing.
    const float l_fSpring = 1.0f - std::pow(0.5f, a_fSeconds * kSpring);
    const Quaternion l_wanted = EulerToQuaternion(l_fYaw, l_fPitch, 0.0f);
    const Quaternion l_orientation = NormalizeQuaternion(Slerp(r_camera.GetOrientation(), l_wanted, l_fSpring));
    return CPrediction{l_fDistance, l_orientation, l_fSpring};
}

// The camera sits on its own local +Z axis, the predicted distance away from the follow point.
Vector CameraAt(const Vector& a_vFollowPoint, const CPrediction& a_prediction)
{
    return a_vFollowPoint +
           RotateVectorByQuaternion(a_prediction.m_orientation, Vector{0.0f, 0.0f, 1.0f}) * a_prediction.m_fDistance;
}

// What both collision routines need of the world, or null members when something is missing.
struct CCollisionSetup {
    Scene* m_pScene = nullptr;
    CQDCCreature* m_pPlayer = nullptr;
    Vector m_vEye{0.0f, 0.0f, 0.0f};
    Vector m_vToEye{0.0f, 0.0f, 0.0f};
    float m_fCurrent = 0.0f;
};

// 0 when the routine must answer R unchanged.
int Setup(CQDCModule& r_module, CCollisionSetup& r_setup)
{
    Camera* l_pCamera = r_module.GetEngineCamera();
    CQDCArea* l_pArea = r_module.GetCurrentArea();
    r_setup.m_pScene = l_pArea != nullptr ? l_pArea->GetLoadedScene() : nullptr;
    CQDClientApp* l_pApp = GetQDClientApp();
    r_setup.m_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
    CQDCAnimBase* l_pAnim = r_setup.m_pPlayer != nullptr ? r_setup.m_pPlayer->GetAnimBase() : nullptr;
    if (r_setup.m_pScene == nullptr || l_pAnim == nullptr || l_pAnim->m_pModel == nullptr || l_pCamera == nullptr) {
        return 0;
    }
    r_setup.m_vEye = r_setup.m_pPlayer->GetPosition() + r_module.m_vCameraBaseOffset;
    const Vector l_vToEye = r_setup.m_vEye - l_pCamera->GetPosition();
    // With the camera exactly at the eye there is no direction to normalise, and every later ray
    // is built from that direction, so the frame is skipped.
    if (l_vToEye.Magnitude() == 0.0f) {
        return 0;
    }
    r_setup.m_vToEye = NormalizeVector(l_vToEye);
    return 1;
}

// The follow point of the routine eases toward the player's chest as the behaviour's would.
Vector StepFollowPoint(CQDCModule::CCameraCollisionState& r_state, const CQDCCreature& a_player, float a_fSpring)
{
    const Vector& r_player = a_player.GetPosition();
    // An exact zero vector means the state has not been used yet. It is seeded with the player's
    // position, since easing from the world origin would put the first predictions far from the
    // player.
    if (r_state.m_vFollowPoint.x == 0.0f && r_state.m_vFollowPoint.y == 0.0f && r_state.m_vFollowPoint.z == 0.0f) {
        r_state.m_vFollowPoint = r_player;
    }
    const Vector l_vChest{r_player.x, r_player.y, r_player.z + 1.0f};
    // A weighted mean of old point and chest, the chest being 1 unit above the player's position.
    // With a spring of 0.4, an old height of 0 and a chest height of 1 the new height is 0.4.
    r_state.m_vFollowPoint = r_state.m_vFollowPoint * (1.0f - a_fSpring) + l_vChest * a_fSpring;
    return r_state.m_vFollowPoint;
}

// Steps 9-11, the same for both routines.
float Finish(CQDCModule& r_module, CLumBehaviorCameraFollow& r_follow, CQDCModule::CCameraCollisionState& r_state,
             float a_fNew, float a_fCurrent, float a_fZoomRate, int32_t a_bClamp, int32_t a_bLettingOut)
{
    const float* l_pLimits = CQDCModule::CameraLimits();
    float l_fRate = a_fZoomRate;
    int32_t l_bClamp = a_bClamp;
    // Closer than the minimum, either already or by the new distance. The behaviour's own clamp
    // must then be off, or it would push the camera back out into the obstacle. The remembered
    // distance is raised to the minimum so that there is a legal place to return to. With a
    // minimum of 1 and a new distance of 0.6, the clamp is off, 1 is remembered and zooming stops.
    if ((a_fNew == 0.0f && a_fCurrent < l_pLimits[0]) || (a_fNew > 0.0f && a_fNew <= l_pLimits[0] - kEpsilon)) {
        l_bClamp = 0;
        if (r_state.m_fRememberedDistance < l_pLimits[0]) {
            r_state.m_fRememberedDistance = l_pLimits[0];
        }
        l_fRate = 0.0f;
    }
    r_follow.m_fClampDist = l_bClamp != 0 ? 1.0f : 0.0f;
    if (a_fNew > 0.0f) {
        r_follow.m_fDist = a_fNew;
        // A distance set by an obstacle overrides the player's zoom for this frame. While the
        // camera is being let out the zoom rate is kept, so the player can still steer the
        // distance.
        if (a_bLettingOut == 0) {
            l_fRate = 0.0f;
        }
        r_module.m_nCameraMoved = 1;
    }
    // At the inner limit only inward zoom is cancelled and at the outer limit only outward zoom,
    // so the player can always move away from the limit reached.
    if (a_fCurrent <= l_pLimits[0] && l_fRate > 0.0f) {
        l_fRate = 0.0f;
    }
    if (a_fCurrent >= l_pLimits[1] && l_fRate < 0.0f) {
        l_fRate = 0.0f;
    }
    return l_fRate;
}

}  // namespace qdccameracollision_cpp

// Static state that outlives the single call: the eased follow point and the distance to return
// to. A remembered distance of 0 means there is nothing to return to. Each collision routine owns
// one of the two, so neither disturbs the other's memory.
CQDCModule::CCameraCollisionState CQDCModule::s_standardCollision;
CQDCModule::CCameraCollisionState CQDCModule::s_chaseCollision;

// Runs the pass for one frame and returns the zoom rate the caller should go on with. Without a
// follow behaviour it answers 0; when Setup fails the given rate comes back and neither the
// behaviour nor the state is touched.
float CQDCModule::CollideCamera(float a_fSeconds, float a_fZoomRate)
{
    using namespace qdccameracollision_cpp;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (l_pFollow == nullptr) {
        return 0.0f;
    }
    CCollisionSetup l_setup;
    if (Setup(*this, l_setup) == 0) {
        return a_fZoomRate;
    }
    CCameraCollisionState& r_state = s_standardCollision;
    const float* l_pLimits = CameraLimits();
    const Vector& r_eye = l_setup.m_vEye;
    const Vector& r_n = l_setup.m_vToEye;
    const float l_fCurrent = l_pFollow->m_fDist;
    float l_fRate = a_fZoomRate;
    // 2-3.
    const Vector l_vFar = r_eye - r_n * l_pLimits[1];
    float l_fNew = 0.0f;
    int32_t l_bClamp = 1;
    int32_t l_bLettingOut = 0;
    const CPrediction l_prediction = Predict(*this, *m_pEngineCamera, *l_pFollow, a_fSeconds, l_fRate);
    // This also advances the stored follow point, so it stays ahead of the early return below: a
    // frame that ends there has still moved the point along with the player.
    const Vector l_vPredicted = CameraAt(StepFollowPoint(r_state, *l_setup.m_pPlayer, l_prediction.m_fSpring),
                                         l_prediction);
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    Vector l_vHit2{0.0f, 0.0f, 0.0f};
    // 4. Zooming out against a wall behind the camera keeps it at the wall.
    if (l_fRate < 0.0f) {
        const int l_bFirst = Blocked(l_setup.m_pScene, l_vPredicted, l_vFar, l_vHit);
        const int l_bSecond = l_bFirst != 0 ? Blocked(l_setup.m_pScene, l_vHit + r_n * kNudge, l_vPredicted, l_vHit2)
                                            : Blocked(l_setup.m_pScene, l_vFar, l_vPredicted, l_vHit2);
        if (l_bSecond != 0) {
            l_fNew = Distance(l_vHit2 - r_n * kNudge, r_eye);
            r_state.m_fRememberedDistance = 0.0f;
            return Finish(*this, *l_pFollow, r_state, l_fNew, l_fCurrent, l_fRate, l_bClamp, l_bLettingOut);
        }
    }
    // 6-7. The line of sight from the eye out to the predicted camera.
    const int l_bFirst = Blocked(l_setup.m_pScene, l_vPredicted, r_eye, l_vHit);
    const int l_bSecond = l_bFirst != 0 ? Blocked(l_setup.m_pScene, l_vHit - r_n * kNudge, l_vPredicted, l_vHit2)
                                        : Blocked(l_setup.m_pScene, r_eye, l_vPredicted, l_vHit2);
    if (l_bSecond != 0) {
        // Stored only when nothing is remembered yet, so a run of blocked frames keeps the
        // distance from before the first one. Pulled from 10 to 4, the next blocked frame has a
        // current distance of 4 but still remembers 10.
        if (r_state.m_fRememberedDistance == 0.0f) {
            r_state.m_fRememberedDistance = l_fCurrent;
        }
        // Zeroed before the zoom-in test further down, so a frame blocked here does not erase the
        // distance that was just remembered.
        l_fRate = 0.0f;
        l_fNew = Distance(l_vHit2 + r_n * kNudge, r_eye);
    } else if (r_state.m_fRememberedDistance > 0.0f) {
        const float l_fRemembered = r_state.m_fRememberedDistance;
        const Vector l_vOut = r_eye - r_n * l_fRemembered;
        // The ray runs between the predicted camera and the remembered place, starting from the
        // predicted camera when it is nearer than that place and from the remembered place
        // otherwise.
        const int l_bBlocked = l_fCurrent < l_fRemembered ? Blocked(l_setup.m_pScene, l_vPredicted, l_vOut, l_vHit)
                                                           : Blocked(l_setup.m_pScene, l_vOut, l_vPredicted, l_vHit);
        const float l_fStep = l_fCurrent + (l_fRemembered - l_fCurrent) * a_fSeconds * kLetOutRate;
        if (l_bBlocked != 0) {
            const float l_fWall = Distance(l_vHit + r_n * kNudge, r_eye);
            // The nearer of wall and step wins. l_bLettingOut stays 0 in this case, so Finish also
            // cancels the zoom rate.
            l_fNew = l_fWall <= l_fStep ? l_fWall : l_fStep;
        } else {
            l_fNew = l_fStep;
            l_bLettingOut = 1;
            // The steps shrink with the gap and would only creep toward the goal, so a remainder
            // of at most 0.0001 is closed at once. The same test catches overshoot: from 4 toward
            // 10 a frame of 0.5 s steps to 14.5 and is cut back to 10. Clearing the memory ends
            // the letting out.
            if (l_fNew - l_fRemembered >= -kEpsilon) {
                l_fNew = l_fRemembered;
                r_state.m_fRememberedDistance = 0.0f;
            }
        }
    }
    // 8. Zooming in gives up the way back out.
    if (l_fRate > 0.0f) {
        r_state.m_fRememberedDistance = 0.0f;
    }
    return Finish(*this, *l_pFollow, r_state, l_fNew, l_fCurrent, l_fRate, l_bClamp, l_bLettingOut);
}

// The shorter sibling of CollideCamera with its own state. It has no test for a wall behind the
// camera when zooming out, and it judges the line of sight with a single ray from the eye to the
// predicted camera.
float CQDCModule::CollideChaseCamera(float a_fSeconds, float a_fZoomRate)
{
    using namespace qdccameracollision_cpp;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (l_pFollow == nullptr) {
        return 0.0f;
    }
    CCollisionSetup l_setup;
    if (Setup(*this, l_setup) == 0) {
        return a_fZoomRate;
    }
    CCameraCollisionState& r_state = s_chaseCollision;
    const Vector& r_eye = l_setup.m_vEye;
    const Vector& r_n = l_setup.m_vToEye;
    const float l_fCurrent = l_pFollow->m_fDist;
    float l_fRate = a_fZoomRate;
    float l_fNew = 0.0f;
    int32_t l_bLettingOut = 0;
    const CPrediction l_prediction = Predict(*this, *m_pEngineCamera, *l_pFollow, a_fSeconds, l_fRate);
    const Vector l_vPredicted = CameraAt(StepFollowPoint(r_state, *l_setup.m_pPlayer, l_prediction.m_fSpring),
                                         l_prediction);
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    if (Blocked(l_setup.m_pScene, r_eye, l_vPredicted, l_vHit) != 0) {
        // The hit is moved toward the eye, so the camera ends up just on the player's side of the
        // surface.
        l_fNew = Distance(l_vHit + r_n * kNudge, r_eye);
        if (r_state.m_fRememberedDistance == 0.0f) {
            r_state.m_fRememberedDistance = l_fCurrent;
        }
    } else if (r_state.m_fRememberedDistance > 0.0f) {
        const float l_fRemembered = r_state.m_fRememberedDistance;
        const Vector l_vOut = r_eye - r_n * l_fRemembered;
        const int l_bBlocked = l_fCurrent < l_fRemembered ? Blocked(l_setup.m_pScene, l_vPredicted, l_vOut, l_vHit)
                                                           : Blocked(l_setup.m_pScene, l_vOut, l_vPredicted, l_vHit);
        const float l_fStep = l_fCurrent + (l_fRemembered - l_fCurrent) * a_fSeconds * kLetOutRate;
        if (l_bBlocked != 0) {
            const float l_fWall = Distance(l_vHit + r_n * kNudge, r_eye);
            l_fNew = l_fWall <= l_fStep ? l_fWall : l_fStep;
        } else {
            l_fNew = l_fStep;
            l_bLettingOut = 1;
            if (l_fNew >= l_fRemembered) {
                l_fNew = l_fRemembered;
                r_state.m_fRememberedDistance = 0.0f;
            }
        }
    }
    // The rate is not zeroed in the blocked branch of this routine, so zooming in against an
    // obstacle also gives up the remembered distance.
    if (l_fRate > 0.0f) {
        r_state.m_fRememberedDistance = 0.0f;
    }
    return Finish(*this, *l_pFollow, r_state, l_fNew, l_fCurrent, l_fRate, 1, l_bLettingOut);
}

// Answers where the camera will be without testing for walls and without changing the module or
// the behaviour. It follows the camera target, which need not be the player. On 0 the output
// vector is untouched.
int CQDCModule::PredictCameraPosition(float a_fSeconds, float a_fZoomRate, Vector& r_vPosition)
{
    using namespace qdccameracollision_cpp;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidCameraTarget) : nullptr;
    CQDCObject* l_pTarget = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
    CQDCAnimBase* l_pAnim = l_pTarget != nullptr ? l_pTarget->GetAnimBase() : nullptr;
    if (m_pEngineCamera == nullptr || l_pFollow == nullptr || l_pAnim == nullptr || l_pAnim->m_pModel == nullptr) {
        return 0;
    }
    const CPrediction l_prediction = Predict(*this, *m_pEngineCamera, *l_pFollow, a_fSeconds, a_fZoomRate);
    // Blends from the module's own target point, not from either collision state, and takes the
    // position from the target's model.
    const Vector l_vFollowPoint = m_vCameraTargetPoint * (1.0f - l_prediction.m_fSpring) +
                                  (l_pAnim->m_pModel->GetPosition() + m_vCameraBaseOffset) * l_prediction.m_fSpring;
    r_vPosition = CameraAt(l_vFollowPoint, l_prediction);
    return 1;
}

// Turns the behaviour to look from behind the target and reports whether another side is better. A
// 1 means the caller should take the yaw and pitch written; a 0 means keep the present view, which
// covers a clear view from behind, missing objects and a target walled in on all sides.
int CQDCModule::PlaceCameraOnTarget(float a_fSeconds, float& r_fYaw, float& r_fPitch)
{
    using namespace qdccameracollision_cpp;
    // Both flags are set before any check, so they hold after a return of 0 as well.
    m_bCameraOverride = 1;
    m_bCameraTurning = 0;
    if (m_pCurrentArea == nullptr) {
        return 0;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidCameraTarget) : nullptr;
    CQDCObject* l_pTarget = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (l_pTarget == nullptr || l_pFollow == nullptr) {
        return 0;
    }
    // 2. Behind the target, along its facing: for a creature the facing it turns to, so that a
    // creature still turning is seen from behind where it will stand.
    const CQDCCreature* l_pCreature = l_pTarget->AsClientCreature();
    // Written directly to the behaviour, and before the prediction below, which reads the yaw from
    // there.
    l_pFollow->m_fYaw =
        VectorHeadingDegrees(l_pCreature != nullptr ? l_pCreature->m_vStationaryFacing : l_pTarget->m_vOrientation);
    Vector l_vCamera{0.0f, 0.0f, 0.0f};
    if (PredictCameraPosition(a_fSeconds, 0.0f, l_vCamera) == 0) {
        return 0;
    }
    Scene* l_pScene = m_pCurrentArea->GetLoadedScene();
    if (l_pScene == nullptr) {
        return 0;
    }
    const Vector l_vEye = l_pTarget->GetPosition() + m_vCameraBaseOffset;
    const Vector l_vDelta = l_vCamera - l_vEye;
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    // 4-7: behind, in front, one side, the other side.
    if (Blocked(l_pScene, l_vCamera, l_vEye, l_vHit) == 0) {
        return 0;
    }
    const float l_fYaw = l_pFollow->m_fYaw;
    // Written as soon as the view from behind is blocked, even if all other sides fail and 0 is
    // returned. Callers must go by the return value, not by a changed pitch.
    r_fPitch = l_pFollow->m_fPitch;
    // The candidates turn the horizontal offset from eye to camera and keep the camera's height.
    // With an offset of (0, -5), the front is at (0, 5), the first side at (5, 0) and the other
    // side at (-5, 0). The first one with a clear line wins, so the front is preferred over the
    // sides.
    const Vector l_vFront{l_vEye.x - l_vDelta.x, l_vEye.y - l_vDelta.y, l_vCamera.z};
    if (Blocked(l_pScene, l_vFront, l_vEye, l_vHit) == 0) {
        r_fYaw = l_fYaw + 180.0f;
        return 1;
    }
    const Vector l_vSide{l_vEye.x - l_vDelta.y, l_vEye.y + l_vDelta.x, l_vCamera.z};
    if (Blocked(l_pScene, l_vSide, l_vEye, l_vHit) == 0) {
        r_fYaw = l_fYaw - 90.0f;
        return 1;
    }
    const Vector l_vOtherSide{l_vEye.x + l_vDelta.y, l_vEye.y - l_vDelta.x, l_vCamera.z};
    if (Blocked(l_pScene, l_vOtherSide, l_vEye, l_vHit) == 0) {
        r_fYaw = l_fYaw + 90.0f;
        return 1;
    }
    return 0;
}
