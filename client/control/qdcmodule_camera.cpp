// The module's camera controller: the engine camera follows one object through a follow behaviour
// (distance, yaw, pitch, per-second rates that the behaviour's next update consumes), and this
// controller decides each frame what the behaviour is told.
//
//   input step:  Add*Rate → UpdateCameraShake → UpdateCamera → ApplyCameraCollision → AddCameraZoomRate
//   main loop:   Update (placement, fog and far clip, module clock, area, camera apply)
//
// Mode table ("CameraMode"):      limits locked / unlocked      entry      height
//   0 turn-behind                 5..20, 1..50 / 1..25, 1..89   20, 50     model height
//   1 free                        5..20, 1..50 / 1..25, 1..89   20, 50     model height - 0.5
//   2 close chase                 6..6, 1..62  / 1..25, 1..89   6, 62      model height
// (heights at least 1.0). Rates go to the behaviour instead of moving the camera, so that the
// engine's single update applies smoothing and clamps.
#include <algorithm>
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/timegraph.h"
#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

namespace qdcmodule_camera_cpp {

// Degrees between the player's heading and the camera's before mode 0 starts a turn. A turn
// already running ignores it and goes on to within 1 degree.
constexpr float kTurnBehindThreshold = 30.0f;
constexpr float kTurnFactor = 1.0f;
constexpr float kEpsilon = 0.0001f;
constexpr float kMinimumFarClip = 45.0f;
constexpr float kSkyboxClip = 90.0f;
constexpr uint8_t kTimeStopFlag = 2;
// Milliseconds of a bump's rise, and again of its fall. The 0.02 in UpdateCameraShake is 1/50, so
// the two numbers must change together.
constexpr uint32_t kBumpHalf = 50;
constexpr float kBumpHeight = 0.25f;
// Milliseconds for one swing up or down; a full quake wave takes 140.
constexpr uint32_t kQuakeHalfPeriod = 70;
constexpr float kQuakeHeight = 0.1f;
// ln 4 would otherwise be computed every frame of a transition.
const float kTransitionZoomFactor = 90.0f / std::log(4.0f);

// Brings an angle into -180..180 so that a difference of two headings gives the short way round:
// 350 becomes -10. Both ends stay as they are, so 180 and -180 are not merged.
float Fold(float a_fAngle)
{
    while (a_fAngle > 180.0f) {
        a_fAngle -= 360.0f;
    }
    while (a_fAngle < -180.0f) {
        a_fAngle += 360.0f;
    }
    return a_fAngle;
}

// Null without an app. Callers then choose their own fallback: the mode reads as free, the limits
// as unlocked, and shaking as enabled.
CQDClientOptions* Options()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
}

CQDCCreature* Player()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

// Tests one bit of the pause state. Update is stricter and holds the module clock for any bit.
int32_t TimeStopped()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && (l_pApp->GetPauseState() & kTimeStopFlag) != 0 ? 1 : 0;
}

// The object's engine model, or null.
Gob* ModelOf(CQDCObject* a_pObject)
{
    CQDCAnimBase* l_pAnim = a_pObject != nullptr ? a_pObject->GetAnimBase() : nullptr;
    return l_pAnim != nullptr ? l_pAnim->m_pModel : nullptr;
}

CQDCObject* ClientObject(uint32_t a_oid)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

// The camera height of the creature's appearance, minus 0.5 in the free camera, at least 1.0.
float FollowHeight(CQDCCreature* a_pCreature, uint8_t a_nMode)
{
    // A followed object that is not a creature gets here as null, so its camera height is 1.0.
    if (a_pCreature == nullptr) {
        return 1.0f;
    }
    float l_fHeight = a_pCreature->m_appearance.m_fHeight;
    if (a_nMode == 1) {
        l_fHeight -= 0.5f;
    }
    // A height of 1.3 stays 1.3 in modes 0 and 2; in mode 1 it drops to 0.8 and is raised to 1.0.
    return std::max(l_fHeight, 1.0f);
}

float HeadingOf(const Vector& a_vFacing)
{
    return VectorHeadingDegrees(a_vFacing);
}

// WantsAutomaticTurn uses this to tell a moving player from a standing one; an animation missing
// from the list counts as standing.
int IsMovementAnimation(uint16_t a_nAnimation)
{
    switch (a_nAnimation) {
        case 2: case 3: case 4: case 78: case 79: case 84: case 85: case 86: case 87:
            return 1;
        default:
            return 0;
    }
}

// One nonzero flag is enough for 0. WantsAutomaticTurn corrects the turn of a player walking
// backwards only when every flag is clear.
int StateWordIsZero(const CQDCCreature& a_creature)
{
    for (int32_t l_bFlag : a_creature.m_abStateFlags) {
        if (l_bFlag != 0) {
            return 0;
        }
    }
    return 1;
}

// The far clip that the area's fog and sky need, at least 45.
float FarClip(CQDCArea* a_pArea, float a_fNear)
{
    if (a_pArea == nullptr) {
        return kMinimumFarClip;
    }
    float l_fVisible = a_pArea->m_fFogClipDist;
    // The far plane must lie beyond the near one, so a fog distance at or below it is moved just
    // past it.
    if (a_fNear >= l_fVisible) {
        l_fVisible = a_fNear + 0.01f;
    }
    const CQDClientOptions* l_pOptions = Options();
    // The sky distance is added on top of the fog distance: fog at 60 with a skybox gives 150, and
    // fog at 30 without one is raised to 45.
    const float l_fSky = l_pOptions != nullptr && l_pOptions->m_nSkyboxes != 0 && a_pArea->m_bSkybox != 0 ? kSkyboxClip : 0.0f;
    return std::max(l_fVisible + l_fSky, kMinimumFarClip);
}

// The rise is added to the resting offset, not to the current one, so that the shake of successive
// frames never piles up.
void SetOffset(CLumBehaviorCameraFollow* a_pFollow, const Vector& a_vBase, float a_fRise)
{
    a_pFollow->m_vOffset = Vector{a_vBase.x, a_vBase.y, a_vBase.z + a_fRise};
}

// The distance in the shift of the camera's log scale: 2 × ln(target / current), both kept above 0.
float LogRatio(float a_fTarget, float a_fCurrent)
{
    // Returns the plain logarithm, and callers apply their own factor. It is negative when the
    // camera must come closer: from 20 to 10 gives about -0.69. The lower bound keeps a zero
    // distance out of both the division and the logarithm.
    return std::log(std::max(a_fTarget, kEpsilon) / std::max(a_fCurrent, kEpsilon));
}

}  // namespace qdcmodule_camera_cpp

// Angle A changes only on entering a mode: 35 in modes 0 and 1, 20 in mode 2. Angle B follows the
// camera distance in modes 0 and 1 and is fixed at 10 on entering mode 2.
float CQDCModule::s_fSceneViewAngleA = 35.0f;
float CQDCModule::s_fSceneViewAngleB = 10.0f;

// Four floats in the order minimum distance, maximum distance, minimum pitch, maximum pitch. The
// pointer leads to shared storage: EnterCameraMode writes through it, and SetCameraTarget and
// SetCameraTransition read what the last entry left there.
float* CQDCModule::CameraLimits()
{
    static float s_afLimits[4] = {5.0f, 20.0f, 1.0f, 50.0f};
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->GetInternal() != nullptr ? l_pApp->GetInternal()->m_afSharedCameraLimits
                                                                 : s_afLimits;
}

// A missing options object or a stored value above 2 reads as mode 1, so callers can rely on 0, 1
// or 2.
uint8_t CQDCModule::GetCameraModeOption()
{
    const CQDClientOptions* l_pOptions = qdcmodule_camera_cpp::Options();
    return l_pOptions != nullptr && l_pOptions->m_nCameraMode <= 2 ? l_pOptions->m_nCameraMode : 1;
}

// Null when there is no engine camera, no attached behaviour, or one that does not follow; callers
// must check it.
CLumBehaviorCameraFollow* CQDCModule::GetFollowBehavior() const
{
    CLumBehavior* l_pBehavior = m_pEngineCamera != nullptr ? m_pEngineCamera->GetAttachBehavior(-1) : nullptr;
    return l_pBehavior != nullptr ? l_pBehavior->AsCameraFollow() : nullptr;
}

void CQDCModule::SetCameraTarget(uint32_t a_oidTarget, int32_t a_nPlacement)
{
    using namespace qdcmodule_camera_cpp;
    CQDCObject* l_pObject = ClientObject(a_oidTarget);
    Gob* l_pModel = ModelOf(l_pObject);
    // An object without a model cannot be followed, so the old target, placement and shadows all
    // stay as they were.
    if (l_pModel == nullptr) {
        return;
    }
    // Kept because the old target's shadow setup is applied again at the end, after
    // m_oidCameraTarget has changed.
    const uint32_t l_oidPrevious = m_oidCameraTarget;
    m_oidCameraTarget = a_oidTarget;
    // A nonzero placement holds back UpdateCamera and the collision step until Update has placed
    // the camera and cleared it.
    m_nCameraPlacement = a_nPlacement;
    if (m_pEngineCamera == nullptr) {
        return;
    }
    m_pEngineCamera->Follow(l_pModel);
    m_vCameraTargetPoint = l_pModel->GetPosition();
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (l_pFollow != nullptr) {
        const float* l_pLimits = CameraLimits();
        // Starts at the highest pitch allowed; a saved view further down replaces it.
        l_pFollow->m_fPitch = l_pLimits[3];
        l_pFollow->m_fSpring = 750.0f;
        l_pFollow->m_fClampPitch = 1.0f;
        l_pFollow->m_fClampDist = 1.0f;
        // Equal minimum and maximum are the server's lock: they stay.
        if (l_pFollow->m_fMinPitch != l_pFollow->m_fMaxPitch) {
            l_pFollow->m_fMinPitch = l_pLimits[2];
            l_pFollow->m_fMaxPitch = l_pLimits[3];
        }
        if (l_pFollow->m_fMinDist != l_pFollow->m_fMaxDist) {
            l_pFollow->m_fMinDist = l_pLimits[0];
            l_pFollow->m_fMaxDist = l_pLimits[1];
        }
        // A saved distance of 0 means that UpdateCamera has saved no view yet. The yaw then stays
        // as the behaviour has it.
        if (m_fSavedCameraDistance != 0.0f) {
            l_pFollow->m_fDist = m_fSavedCameraDistance;
            l_pFollow->m_fYaw = m_fSavedCameraYaw;
            l_pFollow->m_fPitch = m_fSavedCameraPitch;
        }
        CQDCCreature* l_pCreature = l_pObject->AsClientCreature();
        const float l_fHeight = FollowHeight(l_pCreature, GetCameraModeOption());
        // The resting offset is stored as well as applied, because bumps and quakes are measured
        // from it and return to it.
        m_vCameraBaseOffset = Vector{0.0f, 0.0f, l_fHeight};
        l_pFollow->m_vOffset = m_vCameraBaseOffset;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (CQDCCreature* l_pPrevious = l_pApp != nullptr ? l_pApp->GetClientCreature(l_oidPrevious) : nullptr) {
        l_pPrevious->ApplyShadowSetup();
    }
    if (CQDCCreature* l_pCreature = l_pObject->AsClientCreature()) {
        l_pCreature->ApplyShadowSetup();
    }
}

// Rates add up in the behaviour, so several inputs in one frame combine, and m_fInputPitchRate
// mirrors the sum. A rate of 0 refreshes the mirror without marking the camera as moved. Unlike
// yaw and zoom, pitch does not take the conversation camera over.
void CQDCModule::AddCameraPitchRate(float a_fRate)
{
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (l_pFollow == nullptr) {
        return;
    }
    l_pFollow->m_fTilt += a_fRate;
    m_fInputPitchRate = l_pFollow->m_fTilt;
    if (a_fRate != 0.0f) {
        m_nCameraMoved |= 1;
    }
}

void CQDCModule::AddCameraYawRate(float a_fRate)
{
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (l_pFollow == nullptr) {
        return;
    }
    l_pFollow->m_fTurn += a_fRate;
    m_fInputYawRate = l_pFollow->m_fTurn;
    if (a_fRate != 0.0f) {
        m_nCameraMoved |= 1;
        // Takes the yaw away from the conversation camera, which goes on zooming until the user
        // zooms too.
        m_bDialogUserYaw = 1;
    }
}

void CQDCModule::AddCameraZoomRate(float a_fRate)
{
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (l_pFollow == nullptr) {
        return;
    }
    l_pFollow->m_fSpeed += a_fRate;
    m_fInputZoomRate = l_pFollow->m_fSpeed;
    if (a_fRate != 0.0f) {
        m_nCameraMoved |= 1;
        // Takes the distance away from the conversation camera; its turn may still finish.
        m_bDialogUserZoom = 1;
    }
}

// Far clip and fog end move by the same amount, so the fog still hides the edge of the view.
// Update computes both again from the area when a scene is loaded and the view is not fixed, so
// the change lasts only until then.
void CQDCModule::AdjustViewDistance(float a_fDelta)
{
    Scene* l_pScene = m_pCurrentArea != nullptr ? m_pCurrentArea->GetLoadedScene() : nullptr;
    if (l_pScene == nullptr || m_pEngineCamera == nullptr) {
        return;
    }
    float l_fNear = 0.0f;
    float l_fFar = 0.0f;
    m_pEngineCamera->GetNearFar(l_fNear, l_fFar);
    m_pEngineCamera->SetNearFar(l_fNear, l_fFar + a_fDelta);
    float l_fStart = 0.0f;
    float l_fEnd = 0.0f;
    l_pScene->GetFogRange(l_fStart, l_fEnd);
    l_pScene->SetFogRange(l_fStart, l_fEnd + a_fDelta);
    m_nCameraMoved = 1;
}

void CQDCModule::MoveCamera(const Vector& a_vMove)
{
    // Moves of 0.0001 or less are dropped, so they do not mark the camera as moved and stop the
    // automatic turn.
    if (m_pEngineCamera == nullptr || a_vMove.Magnitude() <= qdcmodule_camera_cpp::kEpsilon) {
        return;
    }
    const Vector l_vPosition = m_pEngineCamera->GetPosition() + a_vMove;
    m_pEngineCamera->SetPosition(l_vPosition.x, l_vPosition.y, l_vPosition.z);
    m_nCameraMoved = 1;
}

void CQDCModule::UpdateCamera(float a_fSeconds)
{
    using namespace qdcmodule_camera_cpp;
    m_fLastCameraUpdate = a_fSeconds;
    ++m_nCameraUpdates;
    // The time and the counter above are recorded even on frames that stop here.
    if (m_nCameraPlacement != 0 || m_pEngineCamera == nullptr || m_bFixedView != 0) {
        return;
    }
    // 1-2. The conversation camera moves the camera alone until the user takes over.
    if (UpdateDialogCamera(a_fSeconds) != 0) {
        m_bDialogFocusComplete = 1;
        if (m_nDialogKind == 2) {
            SetDialogCamera(0, kCameraNoObject);
        }
    }
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    // As soon as the user turns or zooms, the mode's update runs again as well. Until then the
    // conversation has the camera alone, and only the view is saved, so that a change of target
    // can restore it.
    if (m_bDialogUserYaw == 0 && m_bDialogUserZoom == 0 && m_nDialogKind != 0) {
        if (l_pFollow != nullptr) {
            m_fSavedCameraDistance = l_pFollow->m_fDist;
            m_fSavedCameraYaw = l_pFollow->m_fYaw;
            m_fSavedCameraPitch = l_pFollow->m_fPitch;
        }
        return;
    }
    // 3-4.
    const uint8_t l_nMode = GetCameraModeOption();
    // m_nLastCameraMode is updated at the end even if the mode's update could not run, for
    // instance without a player. The flag remembers the pending entry until EnterCameraMode clears
    // it.
    if (l_nMode != m_nLastCameraMode) {
        m_bCameraModeChanged = 1;
    }
    if (l_nMode == 0) {
        UpdateTurnBehindCamera(a_fSeconds);
    } else if (l_nMode == 1) {
        UpdateFreeCamera(a_fSeconds);
    } else {
        UpdateChaseCamera(a_fSeconds);
    }
    // 5.
    if (UpdateCameraTransition(a_fSeconds) != 0) {
        m_fTransitionSpeed = 0.0f;
    }
    // 6. A locked distance (minimum = maximum) would divide by zero: the angle keeps its lowest value.
    l_pFollow = GetFollowBehavior();
    Scene* l_pScene = m_pCurrentArea != nullptr ? m_pCurrentArea->GetLoadedScene() : nullptr;
    if (l_nMode <= 1 && l_pFollow != nullptr && l_pScene != nullptr) {
        const float l_fSpan = l_pFollow->m_fMaxDist - l_pFollow->m_fMinDist;
        // Maps the distance range onto 5..22: with limits 5..20, a distance of 12.5 is halfway and
        // gives 0.5 × 17 + 5 = 13.5.
        s_fSceneViewAngleB =
            l_fSpan != 0.0f ? (l_pFollow->m_fDist - l_pFollow->m_fMinDist) / l_fSpan * 17.0f + 5.0f : 5.0f;
    }
    // 7.
    if (l_pFollow != nullptr) {
        // The values stand as they were before the rates set this frame are consumed; only a step
        // that landed directly on its target already shows here.
        m_fSavedCameraDistance = l_pFollow->m_fDist;
        m_fSavedCameraYaw = l_pFollow->m_fYaw;
        m_fSavedCameraPitch = l_pFollow->m_fPitch;
        m_camera.m_fDistance = l_pFollow->m_fDist;
        m_camera.m_fYaw = l_pFollow->m_fYaw;
        m_camera.m_fPitch = l_pFollow->m_fPitch;
        // The listener and the weather read where the camera stands from the module's camera record.
        const Vector l_vPosition = m_pEngineCamera->GetPosition();
        const Quaternion l_orientation = m_pEngineCamera->GetOrientation();
        m_camera.m_aPosition[0] = l_vPosition.x;
        m_camera.m_aPosition[1] = l_vPosition.y;
        m_camera.m_aPosition[2] = l_vPosition.z;
        m_camera.m_aOrientation[0] = l_orientation.x;
        m_camera.m_aOrientation[1] = l_orientation.y;
        m_camera.m_aOrientation[2] = l_orientation.z;
        m_camera.m_aOrientation[3] = l_orientation.w;
    }
    m_nLastCameraMode = l_nMode;
}

// The entry into a camera mode (a_nMode 0, 1 or 2), run by the mode's update while the
// mode-changed flag is set.
static void EnterCameraMode(CQDCModule& r_module, CLumBehaviorCameraFollow& r_follow, uint8_t a_nMode)
{
    using namespace qdcmodule_camera_cpp;
    const CQDClientOptions* l_pOptions = Options();
    float* l_pLimits = CQDCModule::CameraLimits();
    // Unlocking takes precedence over the mode, so even the chase camera gets the wide limits,
    // though it still enters at distance 6 and pitch 62.
    if (l_pOptions == nullptr || l_pOptions->m_bUnlockCamera != 0) {
        const float l_afUnlocked[4] = {1.0f, 25.0f, 1.0f, 89.0f};
        std::copy(l_afUnlocked, l_afUnlocked + 4, l_pLimits);
    } else if (a_nMode == 2) {
        const float l_afChase[4] = {6.0f, 6.0f, 1.0f, 62.0f};
        std::copy(l_afChase, l_afChase + 4, l_pLimits);
    } else {
        const float l_afLocked[4] = {5.0f, 20.0f, 1.0f, 50.0f};
        std::copy(l_afLocked, l_afLocked + 4, l_pLimits);
    }
    if (r_follow.m_fMinDist != r_follow.m_fMaxDist) {
        r_follow.m_fMinDist = l_pLimits[0];
        r_follow.m_fMaxDist = l_pLimits[1];
    }
    if (r_follow.m_fMinPitch != r_follow.m_fMaxPitch) {
        r_follow.m_fMinPitch = l_pLimits[2];
        r_follow.m_fMaxPitch = l_pLimits[3];
    }
    // The height comes from the player, whichever object the camera follows.
    const float l_fHeight = FollowHeight(Player(), a_nMode);
    r_module.m_vCameraBaseOffset = Vector{0.0f, 0.0f, l_fHeight};
    r_follow.m_vOffset = r_module.m_vCameraBaseOffset;
    if (Camera* l_pCamera = r_module.GetEngineCamera()) {
        float l_fNear = 0.0f;
        float l_fFar = 0.0f;
        l_pCamera->GetNearFar(l_fNear, l_fFar);
        l_pCamera->SetNearFar(l_fNear, FarClip(r_module.GetCurrentArea(), l_fNear));
    }
    // Entering a mode replaces the current distance and pitch; the yaw is kept, so the view does
    // not swing round.
    r_follow.m_fDist = a_nMode == 2 ? 6.0f : 20.0f;
    r_follow.m_fPitch = a_nMode == 2 ? 62.0f : 50.0f;
    r_module.m_bCameraModeChanged = 0;
    // UpdateCamera computes angle B each frame only for modes 0 and 1, so mode 2 has to set it
    // here.
    if (a_nMode == 2) {
        CQDCModule::s_fSceneViewAngleB = 10.0f;
        CQDCModule::s_fSceneViewAngleA = 20.0f;
    } else {
        CQDCModule::s_fSceneViewAngleA = 35.0f;
    }
}

// The free camera has work only on the frame it is entered. It starts no turn of its own; the
// user's rates already went to the behaviour through the Add functions.
void CQDCModule::UpdateFreeCamera(float /*a_fSeconds*/)
{
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (m_bCameraModeChanged != 0 && l_pFollow != nullptr) {
        EnterCameraMode(*this, *l_pFollow, 1);
    }
}

// Decides for modes 0 and 2 whether the camera should turn behind the player. The facing and the
// signed difference in degrees are meant for use only when the result is 1; some paths return 0
// without writing them.
int CQDCModule::WantsAutomaticTurn(const CQDCCreature& a_player, float a_fCameraYaw, float& r_fFacing,
                                   float& r_fDifference)
{
    using namespace qdcmodule_camera_cpp;
    // Standing still and then moving again gives the turning back after a user's override.
    if (IsMovementAnimation(a_player.GetAnimation()) == 0) {
        m_bPlayerStanding = 1;
    } else if (m_bPlayerStanding != 0) {
        m_bCameraOverride = 0;
        m_bPlayerStanding = 0;
    }
    // Comes after the standing check, so that user input on the very frame the player starts
    // walking still wins.
    if ((m_nCameraMoved & 1) != 0) {
        m_bCameraOverride = 1;
        m_bCameraTurning = 0;
    }
    if (m_bCameraOverride != 0 || m_nCameraMoved != 0) {
        return 0;
    }
    r_fFacing = HeadingOf(a_player.m_vOrientation);
    // Folding matters near the seam: facing 170 with the camera at -170 gives 340, which becomes
    // -20, a short turn instead of nearly a full circle.
    r_fDifference = Fold(r_fFacing - a_fCameraYaw);
    // A player walking back towards the camera is not turned round: the walk's direction class
    // keeps the turn on the side it came from.
    if (StateWordIsZero(a_player) != 0) {
        // With class 2 a difference of 120 becomes -90, so the turn runs the other way.
        if (r_fDifference > 90.0f && m_nWalkDirectionClass == 2) {
            r_fDifference = -90.0f;
        } else if (r_fDifference < -90.0f && m_nWalkDirectionClass == 1) {
            r_fDifference = 90.0f;
        }
    }
    // Within one degree the turn counts as finished. Clearing the flag means that mode 0 needs
    // more than 30 degrees again before it starts another.
    if (std::fabs(r_fDifference) <= 1.0f) {
        m_bCameraTurning = 0;
        return 0;
    }
    return 1;
}

void CQDCModule::UpdateTurnBehindCamera(float a_fSeconds)
{
    using namespace qdcmodule_camera_cpp;
    (void)a_fSeconds;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    CQDCCreature* l_pPlayer = Player();
    Scene* l_pScene = m_pCurrentArea != nullptr ? m_pCurrentArea->GetLoadedScene() : nullptr;
    // The mode entry below waits as well: the flag stays set until behaviour, player and scene all
    // exist.
    if (l_pFollow == nullptr || l_pPlayer == nullptr || l_pScene == nullptr) {
        return;
    }
    if (m_bCameraModeChanged != 0) {
        EnterCameraMode(*this, *l_pFollow, 0);
    }
    // Mode 0 takes the camera's yaw as its orientation shows it.
    float l_fFacing = 0.0f;
    float l_fDifference = 0.0f;
    if (WantsAutomaticTurn(*l_pPlayer, QuaternionHeadingDegrees(m_pEngineCamera->GetOrientation()), l_fFacing,
                           l_fDifference) == 0) {
        return;
    }
    // 6. Once started, the turn goes on below the threshold until the camera is behind.
    if (std::fabs(l_fDifference) <= kTurnBehindThreshold && m_bCameraTurning == 0) {
        return;
    }
    // The rate equals the remaining angle, so the turn slows as it closes in: 60 degrees left
    // turns at 60 per second, 150 left at the cap of 90.
    l_pFollow->m_fTurn = std::clamp(l_fDifference, -90.0f, 90.0f) * kTurnFactor;
    // WantsAutomaticTurn reads this bit as user input, so it must be clear again before the next
    // mode update, or the turn would cancel itself.
    m_nCameraMoved |= 1;
    m_bCameraTurning = 1;
}

void CQDCModule::UpdateChaseCamera(float a_fSeconds)
{
    using namespace qdcmodule_camera_cpp;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    CQDCCreature* l_pPlayer = Player();
    Scene* l_pScene = m_pCurrentArea != nullptr ? m_pCurrentArea->GetLoadedScene() : nullptr;
    if (l_pFollow == nullptr || l_pPlayer == nullptr || l_pScene == nullptr) {
        return;
    }
    if (m_bCameraModeChanged != 0) {
        EnterCameraMode(*this, *l_pFollow, 2);
    }
    // Mode 2 takes the behaviour's yaw.
    const float l_fYaw = l_pFollow->m_fYaw;
    float l_fFacing = 0.0f;
    float l_fDifference = 0.0f;
    if (WantsAutomaticTurn(*l_pPlayer, l_fYaw, l_fFacing, l_fDifference) == 0) {
        return;
    }
    // Five times as eager as mode 0: 20 degrees left turns at 100 per second, and from 36 degrees
    // on the cap of 180 applies.
    float l_fRate = std::clamp(l_fDifference * 5.0f, -180.0f, 180.0f);
    const float l_fLeft = Fold(l_fFacing - (l_fYaw + l_fRate * a_fSeconds));
    const bool l_bPasses = (l_fRate > kEpsilon && l_fLeft < kEpsilon) || (l_fRate < kEpsilon && l_fLeft > kEpsilon);
    // A step that would pass the facing lands on it; a frame of 0 s has no rate to land with.
    if (l_bPasses && a_fSeconds > 0.0f) {
        // With yaw 0, facing 10 and a frame of 0.25 s, the rate of 50 would move 12.5 degrees and
        // overshoot; 10 / 0.25 = 40 arrives exactly.
        l_fRate = (l_fFacing - l_fYaw) / a_fSeconds;
    }
    l_pFollow->m_fTurn = l_fRate * kTurnFactor;
    m_nCameraMoved |= 1;
    m_bCameraTurning = 1;
}

// Kind 1 focuses on the speaker, kind 2 returns to the view saved before, and anything else
// switches the conversation camera off.
void CQDCModule::SetDialogCamera(int32_t a_nKind, uint32_t a_oidSpeaker)
{
    using namespace qdcmodule_camera_cpp;
    const CQDClientOptions* l_pOptions = Options();
    // Clearing the saved distance matters most: SetDialogCamera takes 0 to mean that no view is
    // saved, so the next focus records a fresh one.
    const auto l_switchOff = [this] {
        m_fDialogSavedDistance = 0.0f;
        m_fDialogSavedYaw = 0.0f;
        m_nDialogKind = 0;
        m_oidDialogSpeaker = kCameraNoObject;
        m_bDialogUserYaw = 0;
        m_bDialogUserZoom = 0;
        m_bDialogFocusComplete = 0;
    };
    if (l_pOptions == nullptr || l_pOptions->m_bDialogZoom == 0) {
        l_switchOff();
        return;
    }
    // Repeating the current kind changes nothing, not even the speaker.
    if (a_nKind == m_nDialogKind) {
        return;
    }
    // A return is accepted only after a focus, and not once the user has taken both yaw and zoom.
    // In that case the camera is left where the user put it.
    const bool l_bAccepted =
        a_nKind == 1 || (a_nKind == 2 && m_nDialogKind == 1 && !(m_bDialogUserYaw != 0 && m_bDialogUserZoom != 0));
    if (!l_bAccepted) {
        l_switchOff();
        return;
    }
    m_oidDialogSpeaker = a_oidSpeaker;
    m_nDialogKind = static_cast<uint8_t>(a_nKind);
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    // A new focus during a return finds the distance still saved, so the original view is kept and
    // not replaced by the half-returned one.
    if (a_nKind == 1 && l_pFollow != nullptr && m_fDialogSavedDistance == 0.0f) {
        m_fDialogSavedDistance = l_pFollow->m_fDist;
        m_fDialogSavedYaw = l_pFollow->m_fYaw;
        m_bDialogUserYaw = 0;
        m_bDialogUserZoom = 0;
        m_bDialogFocusComplete = 0;
    }
}

// Returns 1 when there is nothing to move and 0 while a move is under way. Each call works out
// what is left from the current yaw and distance, so it keeps no progress of its own.
int CQDCModule::UpdateDialogCamera(float a_fSeconds)
{
    using namespace qdcmodule_camera_cpp;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (m_pEngineCamera == nullptr || l_pFollow == nullptr || m_nDialogKind == 0 ||
        (m_bDialogUserYaw != 0 && m_bDialogUserZoom != 0) || TimeStopped() != 0) {
        return 1;
    }
    // Keeps the automatic turn of modes 0 and 2 from pulling against this camera. It lasts beyond
    // the conversation, until the player has stood still and moved again.
    m_bCameraOverride = 1;
    float l_fTargetYaw = 0.0f;
    float l_fTargetDistance = 0.0f;
    if (m_nDialogKind == 1) {
        // Once reached, the focus is held and no longer corrected if the speaker or player moves.
        if (m_bDialogFocusComplete != 0) {
            return 1;
        }
        CQDCObject* l_pSpeaker = ClientObject(m_oidDialogSpeaker);
        CQDCCreature* l_pPlayer = Player();
        if (l_pSpeaker == nullptr || l_pPlayer == nullptr) {
            return 1;
        }
        const Vector l_vToSpeaker = l_pSpeaker->GetPosition() - l_pPlayer->GetPosition();
        // Looks along the line from player to speaker, swung 30 degrees aside: a heading of 90
        // gives a yaw of 120.
        l_fTargetYaw = HeadingOf(l_vToSpeaker) + 30.0f;
        int32_t l_nSize = 3;
        const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
        // Size 3 stands in when the rules, the table or the entry is missing, which gives the
        // distance 6.5.
        if (l_pTables == nullptr || l_pTables->m_pAppearance == nullptr ||
            l_pTables->m_pAppearance->GetINTEntry(l_pPlayer->m_nAppearanceType, CTavString("SIZECATEGORY"), l_nSize) ==
                0) {
            l_nSize = 3;
        }
        l_fTargetDistance = l_nSize == 4 ? 9.0f : l_nSize == 5 ? 13.0f : 6.5f;
    } else {
        // A return without a saved view has nowhere to go: it is done.
        if (m_fDialogSavedDistance <= 0.0f) {
            return 1;
        }
        l_fTargetYaw = m_fDialogSavedYaw;
        l_fTargetDistance = m_fDialogSavedDistance;
    }
    const float l_fYawLeft = Fold(l_fTargetYaw - l_pFollow->m_fYaw);
    // The 0.8 is 2 / 2.5, matching the zoom speed of 2.5 used below. From 20 to 6.5 the logarithm
    // is about -1.12, so about 0.9 s. An axis the user has taken counts as 0 s.
    const float l_fZoomTime =
        m_bDialogUserZoom != 0 ? 0.0f : std::fabs(LogRatio(l_fTargetDistance, l_pFollow->m_fDist) * 0.8f);
    const float l_fYawTime = m_bDialogUserYaw != 0 ? 0.0f : std::fabs(l_fYawLeft) / 70.0f;
    if (l_fZoomTime <= kEpsilon && l_fYawTime <= kEpsilon) {
        return 1;
    }
    int l_bTurned = 1;
    int l_bZoomed = 1;
    // The slower axis runs at full speed and the other is stretched to match: with 0.9 s of zoom
    // and 35 degrees to turn, the turn runs at about 39 degrees per second instead of 70.
    if (l_fZoomTime >= l_fYawTime) {
        if (m_bDialogUserYaw == 0) {
            l_bTurned = TurnCameraToward(l_fTargetYaw, std::fabs(l_fYawLeft / l_fZoomTime), a_fSeconds);
        }
        l_bZoomed = ZoomCameraToward(l_fTargetDistance, 2.5f, a_fSeconds);
    } else {
        // The yaw time is above the zoom time here, so it is not 0 and the user has not taken the
        // yaw; no check is needed.
        l_bTurned = TurnCameraToward(l_fTargetYaw, 70.0f, a_fSeconds);
        if (m_bDialogUserZoom != 0) {
            return l_bTurned;
        }
        l_bZoomed = ZoomCameraToward(
            l_fTargetDistance, std::fabs(2.0f * LogRatio(l_fTargetDistance, l_pFollow->m_fDist) / l_fYawTime), a_fSeconds);
    }
    return l_bTurned != 0 && l_bZoomed != 0 ? 1 : 0;
}

// Either lands on the target or sets the turn rate for the behaviour's next update. Returns 1 on
// arrival or without a camera, and 0 while turning. The speed is a positive number of degrees per
// second; the sign comes from the short way round.
int CQDCModule::TurnCameraToward(float a_fTarget, float a_fSpeed, float a_fSeconds)
{
    using namespace qdcmodule_camera_cpp;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (m_pEngineCamera == nullptr || l_pFollow == nullptr) {
        return 1;
    }
    const float l_fTarget = Fold(a_fTarget);
    const float l_fCurrent = Fold(l_pFollow->m_fYaw);
    const float l_fDifference = Fold(l_fTarget - l_fCurrent);
    const float l_fRate = l_fDifference > 0.0f ? a_fSpeed : l_fDifference < 0.0f ? -a_fSpeed : 0.0f;
    const float l_fNext = l_fCurrent + l_fRate * a_fSeconds;
    // Looks one frame ahead: from 10 towards 15 at 70 per second, a frame of 0.1 s would reach 17,
    // so the yaw is set to 15 directly. A step that ends exactly on the target sets the rate and
    // reports arrival one call later.
    const bool l_bPasses = (l_fRate > 0.0f && Fold(l_fTarget - l_fNext) < 0.0f) ||
                           (l_fRate < 0.0f && Fold(l_fTarget - l_fNext) > 0.0f);
    if (l_bPasses) {
        l_pFollow->m_fYaw = l_fTarget;
        return 1;
    }
    if (l_fCurrent != l_fTarget) {
        l_pFollow->m_fTurn = l_fRate;
        return 0;
    }
    return 1;
}

int CQDCModule::ZoomCameraToward(float a_fTarget, float a_fSpeed, float a_fSeconds)
{
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    // The chase camera keeps its own distance, so a zoom reports arrival at once and a turn or
    // transition does not wait for it.
    if (m_pEngineCamera == nullptr || l_pFollow == nullptr || GetCameraModeOption() == 2) {
        return 1;
    }
    const float l_fCurrent = l_pFollow->m_fDist;
    // A positive zoom rate brings the camera closer, the reverse of what the sign suggests for a
    // distance.
    const float l_fRate = l_fCurrent < a_fTarget ? -a_fSpeed : l_fCurrent > a_fTarget ? a_fSpeed : 0.0f;
    // Zoom is exponential, so equal times give equal ratios: distance 20 at rate 2.5 for 0.4 s is
    // 20 × 2^-0.5, about 14.1.
    const float l_fNext = l_fCurrent * std::pow(2.0f, -0.5f * l_fRate * a_fSeconds);
    if ((l_fRate < 0.0f && l_fNext > a_fTarget) || (l_fRate > 0.0f && l_fNext < a_fTarget)) {
        l_pFollow->m_fDist = a_fTarget;
        return 1;
    }
    if (l_fCurrent != a_fTarget) {
        l_pFollow->m_fSpeed = l_fRate;
        return 0;
    }
    return 1;
}

// Works like the zoom but linearly in degrees. Angles are not folded, since pitch stays within its
// limits and never wraps.
int CQDCModule::TiltCameraToward(float a_fTarget, float a_fSpeed, float a_fSeconds)
{
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (m_pEngineCamera == nullptr || l_pFollow == nullptr || GetCameraModeOption() == 2) {
        return 1;
    }
    const float l_fCurrent = l_pFollow->m_fPitch;
    const float l_fRate = l_fCurrent > a_fTarget ? -a_fSpeed : l_fCurrent < a_fTarget ? a_fSpeed : 0.0f;
    const float l_fNext = l_fCurrent + l_fRate * a_fSeconds;
    if ((l_fRate > 0.0f && l_fNext > a_fTarget) || (l_fRate < 0.0f && l_fNext < a_fTarget)) {
        l_pFollow->m_fPitch = a_fTarget;
        return 1;
    }
    if (l_fCurrent != a_fTarget) {
        l_pFollow->m_fTilt = l_fRate;
        return 0;
    }
    return 1;
}

void CQDCModule::SetCameraTransition(float a_fDistance, float a_fYaw, float a_fPitch, int32_t a_nSpeed)
{
    const float* l_pLimits = CameraLimits();
    // The inner std::max keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow. With limits 5..20 a requested distance of 30 becomes 20.
    m_fTransitionDistance = std::clamp(a_fDistance, l_pLimits[0], std::max(l_pLimits[0], l_pLimits[1]));
    m_fTransitionPitch = std::clamp(a_fPitch, l_pLimits[2], std::max(l_pLimits[2], l_pLimits[3]));
    // Yaw has no limits; it is folded when it is used.
    m_fTransitionYaw = a_fYaw;
    // At most 180 degrees per second. A speed of 0 or less starts nothing and stops a running
    // transition, because UpdateCameraTransition takes it as none.
    m_fTransitionSpeed = static_cast<float>(std::min(a_nSpeed, 180));
}

int CQDCModule::UpdateCameraTransition(float a_fSeconds)
{
    using namespace qdcmodule_camera_cpp;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (m_pEngineCamera == nullptr || l_pFollow == nullptr || m_fTransitionSpeed < kEpsilon) {
        return 1;
    }
    // Returning 0 keeps the speed, so the transition resumes when time runs again.
    if (TimeStopped() != 0) {
        return 0;
    }
    const float l_fSpeed = m_fTransitionSpeed;
    const float l_fYawLeft = Fold(m_fTransitionYaw - l_pFollow->m_fYaw);
    const float l_fPitchLeft = m_fTransitionPitch - l_pFollow->m_fPitch;
    const float l_fLog = LogRatio(m_fTransitionDistance, l_pFollow->m_fDist);
    // The scales make three moves cost the same: 180 degrees of yaw, 49 degrees of pitch, or a
    // fourfold distance such as 5 to 20. At speed 90 each is reckoned at 2 s.
    const float l_fYawTime = std::fabs(l_fYawLeft / l_fSpeed);
    const float l_fZoomTime = std::fabs(2.0f * l_fLog * kTransitionZoomFactor / l_fSpeed);
    const float l_fPitchTime = std::fabs(l_fPitchLeft * (180.0f / 49.0f) / l_fSpeed);
    if (l_fYawTime <= kEpsilon && l_fZoomTime <= kEpsilon && l_fPitchTime <= kEpsilon) {
        return 1;
    }
    float l_fYawSpeed = 0.0f;
    float l_fZoomSpeed = 0.0f;
    float l_fPitchSpeed = 0.0f;
    // The longest axis sets the pace and the others are slowed to end with it. At speed 90, with
    // 90 degrees of yaw and 12.25 of pitch left, the times are 1 s and 0.5 s, so the pitch runs at
    // 12.25 per second. The divisor is the longest time and so above kEpsilon.
    if (l_fYawTime >= l_fZoomTime && l_fYawTime >= l_fPitchTime) {
        l_fYawSpeed = l_fSpeed;
        l_fZoomSpeed = std::fabs(2.0f * l_fLog / l_fYawTime);
        l_fPitchSpeed = std::fabs(l_fPitchLeft / l_fYawTime);
    } else if (l_fZoomTime >= l_fYawTime && l_fZoomTime >= l_fPitchTime) {
        l_fZoomSpeed = l_fSpeed / kTransitionZoomFactor;
        l_fYawSpeed = std::fabs(l_fYawLeft / l_fZoomTime);
        l_fPitchSpeed = std::fabs(l_fPitchLeft / l_fZoomTime);
    } else {
        l_fPitchSpeed = l_fSpeed * 49.0f / 180.0f;
        l_fYawSpeed = std::fabs(l_fYawLeft / l_fPitchTime);
        l_fZoomSpeed = std::fabs(2.0f * l_fLog / l_fPitchTime);
    }
    // All three results are taken before they are combined; calling them inside the && would leave
    // later axes still while an earlier one was moving.
    const int l_bTurned = TurnCameraToward(m_fTransitionYaw, l_fYawSpeed, a_fSeconds);
    const int l_bZoomed = ZoomCameraToward(m_fTransitionDistance, l_fZoomSpeed, a_fSeconds);
    const int l_bTilted = TiltCameraToward(m_fTransitionPitch, l_fPitchSpeed, a_fSeconds);
    return l_bTurned != 0 && l_bZoomed != 0 && l_bTilted != 0 ? 1 : 0;
}

void CQDCModule::StoreCamera()
{
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (m_pEngineCamera == nullptr) {
        return;
    }
    m_nStoredCameraMode = GetCameraModeOption();
    // Without a follow behaviour zeros are stored, which RestoreCamera replaces with entry values
    // for distance and pitch.
    m_fStoredCameraDistance = l_pFollow != nullptr ? l_pFollow->m_fDist : 0.0f;
    m_fStoredCameraYaw = l_pFollow != nullptr ? l_pFollow->m_fYaw : 0.0f;
    m_fStoredCameraPitch = l_pFollow != nullptr ? l_pFollow->m_fPitch : 0.0f;
}

void CQDCModule::RestoreCamera()
{
    // A running transition would pull the camera away from the restored view, so it ends first,
    // even when nothing is stored.
    m_fTransitionSpeed = 0.0f;
    // 255 marks an empty store, so a second restore without a new StoreCamera changes neither mode
    // nor view.
    if (m_nStoredCameraMode != 255) {
        const bool l_bChase = GetCameraModeOption() == 2;
        float l_fPitch = m_fStoredCameraPitch;
        float l_fDistance = m_fStoredCameraDistance;
        // Anything below 1 is under every lower limit used here, so it counts as not stored.
        if (l_fPitch < 1.0f) {
            l_fPitch = l_bChase ? 62.0f : 50.0f;
        }
        if (l_fDistance < 1.0f) {
            l_fDistance = l_bChase ? 6.0f : 20.0f;
        }
        if (CQDClientOptions* l_pOptions = qdcmodule_camera_cpp::Options()) {
            l_pOptions->SetCameraMode(m_nStoredCameraMode);
        }
        if (m_pEngineCamera != nullptr) {
            // The order must match the verbs below. Each value goes both to the behaviour, as a
            // text command, and to the module's own camera record, so that the two agree.
            const float l_afValues[3] = {m_fStoredCameraYaw, l_fDistance, l_fPitch};
            const char* const l_apVerbs[3] = {"yaw", "dist", "pitch"};
            for (int i = 0; i < 3; ++i) {
                CTavString l_sCommand;
                l_sCommand.Format("%s %f", l_apVerbs[i], static_cast<double>(l_afValues[i]));
                m_pEngineCamera->SendToAttachBehavior(l_sCommand.CStr());
                m_camera.RunCommand(l_apVerbs[i], l_afValues[i]);
            }
        }
    }
    m_nStoredCameraMode = 255;
    m_fStoredCameraDistance = 0.0f;
    m_fStoredCameraYaw = 0.0f;
    m_fStoredCameraPitch = 0.0f;
}

void CQDCModule::StartCameraBump(uint32_t a_nDelayMs)
{
    // A bump already waiting or running is finished first; a new request meanwhile is dropped.
    if (m_nBumpRemaining != 0) {
        return;
    }
    m_nBumpRemaining = qdcmodule_camera_cpp::kBumpHalf;
    m_nBumpDelay = a_nDelayMs;
    m_nBumpPhase = 0;
}

void CQDCModule::StartCameraQuake(uint32_t a_nDelayMs, uint32_t a_nDurationMs)
{
    // The longer quake wins: 300 ms requested with 500 ms left is ignored, while an equal or
    // longer request replaces the running one, its delay included.
    if (a_nDurationMs == 0 || a_nDurationMs < m_nQuakeRemaining) {
        return;
    }
    m_nQuakeRemaining = a_nDurationMs;
    m_nQuakeDelay = a_nDelayMs;
    m_nQuakeHalfPeriod = qdcmodule_camera_cpp::kQuakeHalfPeriod;
    m_nQuakePhase = 0;
}

void CQDCModule::UpdateCameraShake(float a_fSeconds)
{
    using namespace qdcmodule_camera_cpp;
    CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
    if (l_pFollow == nullptr) {
        return;
    }
    const CQDClientOptions* l_pOptions = Options();
    if (l_pOptions != nullptr && l_pOptions->m_bCameraShake == 0) {
        // The offset is put back once, when a shake is cut short; after that the function leaves
        // it alone.
        if (m_nBumpRemaining != 0 || m_nQuakeRemaining != 0) {
            m_nBumpRemaining = 0;
            m_nQuakeRemaining = 0;
            l_pFollow->m_vOffset = m_vCameraBaseOffset;
        }
        return;
    }
    // Works in whole milliseconds, so 16.7 ms counts as 16. The test keeps a negative time from
    // being converted to an unsigned number.
    uint32_t l_nMs = a_fSeconds > 0.0f ? static_cast<uint32_t>(a_fSeconds * 1000.0f) : 0;
    if (m_nBumpRemaining != 0) {
        // The delay uses up the frame's time first and only the rest moves the bump. Each path in
        // this block returns, so a quake waits, with its timers stopped, until the bump is over.
        if (m_nBumpDelay > 0) {
            const uint32_t l_nUsed = std::min(m_nBumpDelay, l_nMs);
            m_nBumpDelay -= l_nUsed;
            l_nMs -= l_nUsed;
            if (m_nBumpDelay > 0) {
                return;
            }
        }
        if (m_nBumpRemaining <= l_nMs) {
            const uint32_t l_nSurplus = l_nMs - m_nBumpRemaining;
            // Time left over from the rise goes into the fall: with 20 ms to go and a frame of 30,
            // the fall starts 10 ms in, at 40 ms remaining and a height of 0.20. A frame that
            // outlasts the fall too ends the bump.
            if (m_nBumpPhase == 0 && l_nSurplus < kBumpHalf) {
                m_nBumpPhase = 1;
                m_nBumpRemaining = kBumpHalf - l_nSurplus;
                const float l_fRise = (1.0f - static_cast<float>(m_nBumpRemaining) * 0.02f) * kBumpHeight;
                SetOffset(l_pFollow, m_vCameraBaseOffset, kBumpHeight - l_fRise);
                return;
            }
            m_nBumpRemaining = 0;
            l_pFollow->m_vOffset = m_vCameraBaseOffset;
            return;
        }
        m_nBumpRemaining -= l_nMs;
        // Rising with 30 ms remaining gives 0.4 × 0.25 = 0.10; falling with the same time
        // remaining gives 0.15.
        const float l_fRise = (1.0f - static_cast<float>(m_nBumpRemaining) * 0.02f) * kBumpHeight;
        SetOffset(l_pFollow, m_vCameraBaseOffset, m_nBumpPhase == 0 ? l_fRise : kBumpHeight - l_fRise);
        return;
    }
    if (m_nQuakeRemaining != 0) {
        if (m_nQuakeDelay > 0) {
            const uint32_t l_nUsed = std::min(m_nQuakeDelay, l_nMs);
            m_nQuakeDelay -= l_nUsed;
            l_nMs -= l_nUsed;
            if (m_nQuakeDelay > 0) {
                return;
            }
        }
        if (m_nQuakeRemaining <= l_nMs) {
            m_nQuakeRemaining = 0;
            l_pFollow->m_vOffset = m_vCameraBaseOffset;
            return;
        }
        m_nQuakeRemaining -= l_nMs;
        uint32_t l_nLeft = l_nMs;
        // A long frame may span several swings, each flipping the direction. With 20 ms left in
        // the swing and a frame of 100, two flips leave 10 ms, so 60 ms of the new swing remain.
        while (l_nLeft >= m_nQuakeHalfPeriod) {
            l_nLeft -= m_nQuakeHalfPeriod;
            m_nQuakePhase ^= 1;
            m_nQuakeHalfPeriod = kQuakeHalfPeriod;
        }
        // The loop leaves less than a half period, so this unsigned subtraction cannot wrap.
        m_nQuakeHalfPeriod -= l_nLeft;
        if (m_nQuakeHalfPeriod == 0) {
            m_nQuakePhase ^= 1;
            m_nQuakeHalfPeriod = kQuakeHalfPeriod;
        }
        const float l_fRise = (1.0f - static_cast<float>(m_nQuakeHalfPeriod) / static_cast<float>(kQuakeHalfPeriod)) *
                              kQuakeHeight;
        SetOffset(l_pFollow, m_vCameraBaseOffset, m_nQuakePhase == 0 ? l_fRise : kQuakeHeight - l_fRise);
    }
}

// Returns the zoom rate to pass on. While a placement is pending there is nothing to collide yet,
// and the rate comes back unchanged.
float CQDCModule::ApplyCameraCollision(float a_fSeconds, float a_fZoomRate)
{
    if (m_nCameraPlacement != 0) {
        return a_fZoomRate;
    }
    return GetCameraModeOption() == 2 ? CollideChaseCamera(a_fSeconds, a_fZoomRate)
                                      : CollideCamera(a_fSeconds, a_fZoomRate);
}

void CQDCModule::Update(float a_fSeconds)
{
    using namespace qdcmodule_camera_cpp;
    if (m_pCurrentArea == nullptr || m_pEngineCamera == nullptr) {
        return;
    }
    // 1.
    if (m_nCameraPlacement != 0) {
        float l_fYaw = 0.0f;
        float l_fPitch = 0.0f;
        // When the placement succeeds, its yaw and pitch are handed to the behaviour, so that
        // following goes on from the placed view.
        if (PlaceCameraOnTarget(a_fSeconds, l_fYaw, l_fPitch) != 0) {
            if (CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior()) {
                l_pFollow->m_fYaw = l_fYaw;
                l_pFollow->m_fPitch = l_fPitch;
            }
        }
        // Cleared even if the placement failed: it is tried once, and UpdateCamera takes over
        // afterwards.
        m_nCameraPlacement = 0;
    }
    // 2. Fog ends where the far clip would cut the view.
    Scene* l_pScene = m_bFixedView == 0 ? m_pCurrentArea->GetLoadedScene() : nullptr;
    if (l_pScene != nullptr) {
        float l_fNear = 0.0f;
        float l_fFar = 0.0f;
        m_pEngineCamera->GetNearFar(l_fNear, l_fFar);
        float l_fVisible = m_pCurrentArea->m_fFogClipDist;
        if (l_fNear >= l_fVisible) {
            l_fVisible = l_fNear + 0.01f;
        }
        const CLumBehaviorCameraFollow* l_pFollow = GetFollowBehavior();
        const float l_fDistance = l_pFollow != nullptr ? l_pFollow->m_fDist : 0.0f;
        // The fog start moves with the camera distance, so zooming out does not bury the followed
        // object: distance 20 with a fog amount of 15 starts the fog at 15.
        float l_fFogStart = l_fDistance - m_pCurrentArea->m_fFogAmount + 10.0f;
        // The fog must start before it ends; with an end of 45 the start becomes 43.99.
        if (l_fFogStart >= l_fVisible) {
            l_fFogStart = l_fVisible - 1.01f;
        }
        l_pScene->SetFogRange(l_fFogStart, l_fVisible);
        const CQDClientOptions* l_pOptions = Options();
        const float l_fSky =
            l_pOptions != nullptr && l_pOptions->m_nSkyboxes != 0 && m_pCurrentArea->m_bSkybox != 0 ? kSkyboxClip : 0.0f;
        // The minimum applies before the sky is added: fog ending at 30 with a skybox gives 45 +
        // 90 = 135.
        m_pEngineCamera->SetNearFar(l_fNear, std::max(l_fVisible, kMinimumFarClip) + l_fSky);
    }
    // 3.
    CQDClientApp* l_pApp = GetQDClientApp();
    // Any pause bit holds the module clock, while a missing app counts as running.
    if (l_pApp == nullptr || l_pApp->GetPauseState() == 0) {
        AdvanceTransition(a_fSeconds);
    }
    // 4.
    m_pCurrentArea->UpdateArea(a_fSeconds);
    ProfileMark("Start Lumarin", 0.0f, 0.75f, 0.0f);
}
