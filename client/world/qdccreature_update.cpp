// The client creature's frame: its own time step, idle fidgets, the next queued animation, the walk
// or the turn, the conjure visuals, the weapon-drawn and combat-ready overlays, its timers and, once
// the server has taken it away and its fade has run out, its own deletion.
#include <cmath>
#include <initializer_list>

#include "client/qdcplayer.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/gob.h"
#include "platform/crtrand.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"

namespace qdccreature_update {

// Fidgets of the idle animation, two of them with the combat-ready poses released.
constexpr uint16_t kFidgets[4] = {53, 54, 55, 56};
constexpr uint16_t kFirstReadyFidget = 55;
// Overlays: weapon drawn (right and left), the shield and weapon ready poses, and those that keep
// the ready pose down while they play.
constexpr uint16_t kWeaponDrawnRight = 246;
constexpr uint16_t kWeaponDrawnLeft = 248;
constexpr uint16_t kShieldReady = 242;
constexpr uint16_t kCrossbowReady = 268;
constexpr uint16_t kTwoHandedReady = 270;
constexpr uint16_t kReadyBlockers[] = {246, 247, 248, 249, 30, 38, 39, 40, 41};
constexpr uint32_t kShieldBaseItem = 15;
// Right-hand base items that take no two-handed ready pose.
constexpr uint32_t kNoReadyPoseItems[] = {4, 35, 47};
constexpr uint16_t kPotionAnimation = 70;
constexpr uint16_t kScrollAnimation = 71;
constexpr uint8_t kPotionSoundGroup = 20;
constexpr uint32_t kPotionSoundDelay = 500;
constexpr float kLoopSoundDistance = 1.5f;
constexpr uint16_t kSeatedAnimation = 36;
constexpr uint16_t kFirstShuffleStep = 24;
constexpr uint16_t kLastShuffleStep = 27;
// A creature standing about shifts its feet at a random time within this many milliseconds.
constexpr int32_t kIdleFootstepSpread = 5000;
constexpr float kLookTargetMinimumDistance = 0.0001f;
constexpr uint8_t kAvatarDisplayMode = 3;
// The alpha of an invisible game master's avatar.
constexpr float kAvatarTranslucency = 0.5f;

bool IsOneOf(uint16_t a_nAnimation, std::initializer_list<uint16_t> a_ids)
{
    for (uint16_t l_nId : a_ids) {
        if (l_nId == a_nAnimation) {
            return true;
        }
    }
    return false;
}

bool IsSwing(uint16_t a_nAnimation)
{
    return (a_nAnimation >= 200 && a_nAnimation <= 205) || (a_nAnimation >= 263 && a_nAnimation <= 265);
}

// Casting animations whose data is the cast's.
bool IsCastWithData(uint16_t a_nAnimation)
{
    return (a_nAnimation >= 17 && a_nAnimation <= 20) || a_nAnimation == 61;
}

// Conjuring and casting: the conjure visuals run while one of these plays.
bool IsConjuring(uint16_t a_nAnimation)
{
    return (a_nAnimation >= 15 && a_nAnimation <= 20) || a_nAnimation == 61 ||
           (a_nAnimation >= 250 && a_nAnimation <= 253) || a_nAnimation == 261;
}

bool IsCasting(uint16_t a_nAnimation)
{
    return IsConjuring(a_nAnimation) && a_nAnimation != 15 && a_nAnimation != 16;
}

// Animations that leave a seated default in place.
bool KeepsSeatedDefault(uint16_t a_nAnimation)
{
    return IsOneOf(a_nAnimation, {29, 30, 34, 38, 39, 40, 41, 70, 71, 239});
}

// Milliseconds from the last update to now on the timer; 0 for a clock set back or a day past.
uint32_t TimeStepSince(const CQDWorldTimer& a_timer, uint32_t a_nDay, uint32_t a_nTime, uint32_t a_nNowDay,
                       uint32_t a_nNowTime)
{
    uint32_t l_nDays = 0;
    uint32_t l_nMilliseconds = 0;
    if (a_timer.GetTimeDifference(a_nNowDay, a_nNowTime, a_nDay, a_nTime, &l_nDays, &l_nMilliseconds) != 0 ||
        l_nDays != 0) {
        return 0;
    }
    return l_nMilliseconds;
}

}  // namespace qdccreature_update

void CQDCCreature::AIUpdate()
{
    using namespace qdccreature_update;
    // Time step.
    CQDWorldTimer* l_pTimer = GetWorldTimer();
    uint32_t l_nNowDay = m_nWorldDay;
    uint32_t l_nNowTime = m_nWorldTime;
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&l_nNowDay, &l_nNowTime);
        m_nFrameTimeStep = TimeStepSince(*l_pTimer, m_nWorldDay, m_nWorldTime, l_nNowDay, l_nNowTime);
    } else {
        m_nFrameTimeStep = 0;
    }
    const uint32_t l_nStep = m_nFrameTimeStep;
    const int32_t l_nSignedStep = l_nStep > INT32_MAX ? INT32_MAX : static_cast<int32_t>(l_nStep);

    // Fidgets of a full character model standing idle.
    CQDCAnimBase* l_pModel = GetAnimBase();
    if (l_pModel != nullptr && l_pModel->m_nModelType == 1) {
        if (m_nAnimation != 0) {
            m_nFidgetClock = 0;
        } else {
            m_nFidgetClock += l_nStep;
            if (m_nFidgetClock >= m_nFidgetInterval) {
                const uint16_t l_nFidget = kFidgets[qdv::CrtRand() % 4];
                // The data marks the fidget as the creature's own, not the server's.
                QueueAnimation(l_nFidget, new CQDCAnimCallbackData());
                m_nFidgetClock = 0;
                m_nFidgetInterval = DrawFidgetInterval();
            }
        }
    }

    RunSpeechBubbleClock();
    UpdateSpeechBubble();
    UpdateAnimations();
    UpdateCastVisuals();
    UpdateVisualEffects();
    UpdateWeaponDrawnState();
    SetLastUpdateTime(l_nNowDay, l_nNowTime);

    if (m_pLoopSound != nullptr && m_bLoopSoundStarted == 0) {
        m_pLoopSound->Set3D(1);
        m_pLoopSound->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, kLoopSoundDistance);
        m_pLoopSound->SetLooping(1);
        m_pLoopSound->Play();
        m_bLoopSoundStarted = 1;
    }

    m_nMonkCheckCountdown -= l_nSignedStep;
    if (m_nMonkCheckCountdown <= 0) {
        m_nMonkCheckCountdown = kMonkCheckInterval;
        UpdateMonkVisuals();
    }
    m_nReadyPoseCountdown -= l_nSignedStep;
    if (m_nReadyPoseCountdown <= 0) {
        m_nReadyPoseCountdown = kReadyPoseInterval;
        UpdateCombatReadyPose(1, 1);
    }

    // The waiting appearance change, and the camera back on the player's creature after it.
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->GetGameObjectArray() != nullptr) {
        if (m_nRebuildDelay == 1) {
            // 1 is what a pause sets; a countdown can run down to it as well. A stored change must
            // not wait for a query of the body that a creature standing still never makes.
            m_nRebuildDelay = 0;
            if (m_bAppearanceBuildPending != 0) {
                ApplyPendingAppearance();
            }
        } else if (m_nRebuildDelay > l_nSignedStep) {
            m_nRebuildDelay -= l_nSignedStep;
        } else if (m_nRebuildDelay != 0) {
            ApplyPendingAppearance();
        }
        CQDCModule* l_pModule = l_pApp->GetModule();
        if (m_nRebuildDelay == 0 && m_bCameraPending != 0 && l_pApp->GetPlayerCreatureId() == m_idSelf &&
            l_pModule != nullptr) {
            l_pModule->SetCameraTarget(m_idSelf, static_cast<int32_t>(m_nCameraMode));
            m_bCameraPending = 0;
            m_nCameraMode = 0;
        }
    }

    UpdateGameMasterAvatar();

    // A creature the server took away goes once its removal fade has run out: out of its area, the
    // object array and the AI list, whose walk is built for an object that deletes itself here.
    if (UpdateFade() != 0) {
        CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
        LeaveWorldAfterFadeOut(l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr);
        return;
    }
    // A shown creature stirs the air (the grass about it) as it moves, as the wind option asks.
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    const uint8_t l_nWind = l_pOptions != nullptr ? l_pOptions->m_nCreatureWind : 0;
    const bool l_bOwn = l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == m_idSelf;
    SetWind(m_nFadeState == kFadeShown && (l_nWind == 2 || (l_nWind == 1 && l_bOwn)) ? 1 : 0, kWindStrength);

    UpdateIdleFootsteps(l_bOwn);
    ReleaseFloatingTexts();
    UpdateHeadTracking();
}

void CQDCCreature::UpdateAnimations()
{
    using namespace qdccreature_update;
    const uint32_t l_nStep = m_nFrameTimeStep;
    if (IsStationaryAnimation(m_nAnimation) == 0 && m_nPathPointCount != 0) {
        FollowPath();
        return;
    }
    if (m_oidFacingTarget != QD_OBJECT_INVALID) {
        TurnTowardsLookTarget();
    }
    TurnTowards(IsStationaryAnimation(m_nAnimation) != 0 ? m_vStationaryFacing : m_vMoveDirection);
    // Only a running correction moves the creature: a creature that the updates placed directly
    // would otherwise be pulled every frame to a path position that nothing has written.
    if (m_nCorrectionTimeLeft != 0) {
        SmoothPosition(m_vPathPosition);
    }

    // A movement without a path to follow ends: back into the state it left.
    if (IsStationaryAnimation(m_nAnimation) == 0) {
        ClearAnimationQueue();
        const uint16_t l_nDefault = static_cast<uint16_t>(m_nDefaultAnimation);
        m_nDefaultAnimation = static_cast<int16_t>(kNoAnimation);
        PlayAnimation(l_nDefault);
    }

    // A one-shot that runs out this frame hands over to the default in this frame.
    if (m_nOneShotTimeLeft > 0) {
        const int64_t l_nLeft = static_cast<int64_t>(m_nOneShotTimeLeft) - l_nStep;
        if (l_nLeft > 0) {
            m_nOneShotTimeLeft = static_cast<int32_t>(l_nLeft);
        } else {
            m_nOneShotTimeLeft = 0;
            if (m_bFidgetPlaying != 0 && IsOneOf(m_nAnimation, {53, 54, 55, 56})) {
                m_bFidgetPlaying = 0;
                m_nFidgetClock = 0;
            }
            if (m_bHitUnreported != 0 && IsSwing(m_nAnimation)) {
                m_bHitUnreported = 0;
                OnHit(m_pHitCallbackData.get());
            }
            ReplayDefaultAnimation();
        }
    }

    if (HasAnimation(m_nAnimation) != 0) {
        CQDCAnimBase* l_pModel = GetAnimBase();
        if (m_nReportedAnimation != 0 && m_nReportedAnimation != 1 && l_pModel != nullptr &&
            l_pModel->GetPartObject(kWholeModel) != nullptr) {
            m_nReportedAnimation = 0;
        }
        uint16_t l_nNext = 0;
        float l_fRate = 1.0f;
        uint32_t l_nLength = 0;
        CQDCAnimCallbackData* l_pPeeked = nullptr;
        if (PeekQueuedAnimation(l_nNext, l_fRate, l_nLength, l_pPeeked) != 0) {
            // The entry's data is this frame's to keep or free; the queue lets go of it first.
            std::unique_ptr<CQDCAnimCallbackData> l_pData(l_pPeeked);
            m_aQueue[0].m_pData = nullptr;
            PopQueuedAnimation();
            const bool l_bHadData = l_pData != nullptr;
            if (IsSwing(l_nNext) && l_pData != nullptr) {
                m_pHitCallbackData->Take(*l_pData);
                m_nSpecialAttack = m_pHitCallbackData->m_nSpecialAttack;
                m_bHitUnreported = 1;
            }
            if (IsCastWithData(l_nNext) && l_pData != nullptr) {
                m_pCastCallbackData->Take(*l_pData);
            }
            l_pData.reset();
            if (l_nNext >= kFirstShuffleStep && l_nNext <= kLastShuffleStep) {
                PlayFootstep();
            }
            m_nAnimation = l_nNext;
            if (l_nNext == kPotionAnimation) {
                if (l_pModel != nullptr) {
                    l_pModel->SetHandDummies(CResRef("it_potion_000"), CResRef());
                }
                if (g_pTavSound != nullptr) {
                    g_pTavSound->PlaySoundResourceAt(CResRef("gui_potiondrink"), m_vPosition.x, m_vPosition.y,
                                                     m_vPosition.z, 0.0f, kPotionSoundGroup, kPotionSoundDelay, 0);
                }
            } else if (l_nNext == kScrollAnimation) {
                if (l_pModel != nullptr) {
                    l_pModel->SetHandDummies(CResRef("it_scrl_000"), CResRef());
                }
            }
            if (!KeepsSeatedDefault(l_nNext) && m_nDefaultAnimation == kSeatedAnimation) {
                m_nDefaultAnimation = 0;
            }
            if (l_nNext == 53 || l_nNext == 54) {
                m_bFidgetPlaying = l_bHadData ? 1 : 0;
            } else if (l_nNext >= kFirstReadyFidget && l_nNext <= 56) {
                UpdateCombatReadyPose(0, 0);
                m_bFidgetPlaying = l_bHadData ? 1 : 0;
            }
            if (l_pModel != nullptr) {
                l_pModel->PlayAnimation(l_nNext, l_fRate, CQDCAnimBase::kPlayOnce, 0.0f);
            }
            m_nOneShotTimeLeft = l_nLength > INT32_MAX ? INT32_MAX : static_cast<int32_t>(l_nLength);
        }
    }

    // The idle variant of the stance.
    const bool l_bAlertStance = IsStance(0) != 0 || IsStance(3) != 0;
    if (m_nAnimation == 1 && !l_bAlertStance) {
        PlayAnimation(0);
    } else if (m_nAnimation == 0 && l_bAlertStance) {
        PlayAnimation(1);
    }
}

void CQDCCreature::UpdateIdleFootsteps(bool a_bOwn)
{
    using namespace qdccreature_update;
    const CQDCAnimBase* l_pModel = GetAnimBase();
    // A see-through creature (invisible, or a game master's hidden avatar) stands without a sound.
    if (IsStationaryAnimation(m_nAnimation) == 0 || l_pModel == nullptr || l_pModel->m_fAlpha < 1.0f ||
        m_nStanceWord == 0) {
        return;
    }
    if (m_nIdleFootstepCountdown > 0) {
        const uint32_t l_nStep = m_nFrameTimeStep;
        m_nIdleFootstepCountdown -= l_nStep > INT32_MAX ? INT32_MAX : static_cast<int32_t>(l_nStep);
        return;
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCPlayer* l_pPlayer = !a_bOwn && l_pApp != nullptr ? l_pApp->FindPlayerByServerId(m_idSelf) : nullptr;
    if (l_pPlayer == nullptr || l_pPlayer->HasCharacter() == 0) {
        PlayFootstep();
    }
    m_nIdleFootstepCountdown = qdv::CrtRand() % kIdleFootstepSpread;
}

void CQDCCreature::TurnTowardsLookTarget()
{
    using namespace qdccreature_update;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDGameObject* l_pObject = nullptr;
    CQDCObject* l_pTarget = nullptr;
    if (l_pArray != nullptr && l_pArray->GetGameObject(m_oidFacingTarget, l_pObject) == CQDGameObjectArray::RESULT_OK &&
        l_pObject != nullptr) {
        l_pTarget = l_pObject->AsClientObject();
    }
    if (l_pTarget == nullptr) {
        SetOrientation(m_vOrientation);
        return;
    }
    const Vector l_vTo = {l_pTarget->m_vPosition.x - m_vPosition.x, l_pTarget->m_vPosition.y - m_vPosition.y,
                          l_pTarget->m_vPosition.z - m_vPosition.z};
    if (l_vTo.Magnitude() <= kLookTargetMinimumDistance) {
        return;
    }
    Vector l_vFlat = {l_vTo.x, l_vTo.y, 0.0f};
    // Straight above or below: no horizontal direction to face.
    if (l_vFlat.Magnitude() <= 0.0f) {
        return;
    }
    l_vFlat.Normalize();
    m_vStationaryFacing = l_vFlat;
}

void CQDCCreature::UpdateWeaponDrawnState()
{
    using namespace qdccreature_update;
    m_nWeaponDrawnClock += static_cast<int32_t>(m_nFrameTimeStep > INT32_MAX ? INT32_MAX : m_nFrameTimeStep);
    if (m_nWeaponDrawnClock <= kWeaponDrawnCheckInterval) {
        return;
    }
    m_nWeaponDrawnClock = 0;
    CQDCAnimBase* l_pModel = GetAnimBase();
    if (l_pModel == nullptr) {
        return;
    }
    const bool l_bDrawn = l_pModel->IsOverlayAnimationRunning(kWeaponDrawnRight) != 0 ||
                          l_pModel->IsOverlayAnimationRunning(kWeaponDrawnLeft) != 0;
    if (!l_bDrawn && m_bWeaponDrawn != 0) {
        m_bWeaponDrawn = 0;
        m_nFidgetClock = 0;
        m_bFidgetPlaying = 0;
        l_pModel->PlayOverlayAnimation(kWeaponDrawnRight, 0);
        l_pModel->PlayOverlayAnimation(kWeaponDrawnLeft, 0);
    } else if (l_bDrawn) {
        m_bWeaponDrawn = 1;
    }
}

int CQDCCreature::UpdateCombatReadyPose(int32_t a_nRefresh, int32_t a_bKeepShield)
{
    using namespace qdccreature_update;
    CQDCAnimBase* l_pModel = GetAnimBase();
    if (l_pModel == nullptr) {
        return 0;
    }
    if (a_nRefresh != 1) {
        for (uint16_t l_nPose : {kCrossbowReady, kTwoHandedReady}) {
            if (l_pModel->IsOverlayAnimationRunning(l_nPose) != 0) {
                l_pModel->PlayOverlayAnimation(l_nPose, 0);
            }
        }
        if (a_bKeepShield == 0 && l_pModel->IsOverlayAnimationRunning(kShieldReady) != 0) {
            l_pModel->PlayOverlayAnimation(kShieldReady, 0);
        }
        return 1;
    }
    for (uint16_t l_nBlocker : kReadyBlockers) {
        if (l_pModel->IsOverlayAnimationRunning(l_nBlocker) != 0) {
            return 1;
        }
    }
    if (m_bFidgetPlaying != 0 || m_nStanceWord == 0) {
        return 1;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCItem* l_pLeft = l_pApp != nullptr ? l_pApp->GetClientItem(GetItemInSlot(kSlotLeftHand)) : nullptr;
    if (l_pLeft != nullptr && l_pLeft->m_nBaseItem == kShieldBaseItem &&
        l_pModel->IsOverlayAnimationRunning(kShieldReady) == 0) {
        l_pModel->PlayOverlayAnimation(kShieldReady, 1);
    }
    if (m_bCombatReady == 1) {
        return 1;
    }
    switch (l_pModel->m_nWeaponKind) {
    case CQDCAnimBase::kWeaponTwoHanded:
    case CQDCAnimBase::kWeaponPolearm:
    case CQDCAnimBase::kWeaponPolearm2: {
        const CQDCItem* l_pRight = l_pApp != nullptr ? l_pApp->GetClientItem(GetItemInSlot(kSlotRightHand)) : nullptr;
        bool l_bPose = l_pRight != nullptr;
        for (uint32_t l_nItem : kNoReadyPoseItems) {
            l_bPose = l_bPose && l_pRight->m_nBaseItem != l_nItem;
        }
        if (l_bPose) {
            l_pModel->PlayOverlayAnimation(kTwoHandedReady, 1);
        }
        break;
    }
    case CQDCAnimBase::kWeaponCrossbow:
        l_pModel->PlayOverlayAnimation(kCrossbowReady, 1);
        break;
    default:
        break;
    }
    return 1;
}

void CQDCCreature::SetCombatReady(int32_t a_bCombatReady)
{
    m_bCombatReady = a_bCombatReady;
    if (a_bCombatReady == 1) {
        UpdateCombatReadyPose(0, 1);
    }
}

void CQDCCreature::UpdateCastVisuals()
{
    using namespace qdccreature_update;
    const bool l_bConjuring = IsConjuring(m_nAnimation);
    const CQDSpell* l_pSpell = nullptr;
    if (l_bConjuring && g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr) {
        l_pSpell = g_pRules->m_pSpellArray->GetSpell(m_nCastSpell);
    }
    if (IsCasting(m_nAnimation)) {
        if (m_bConjureVisualsRunning == 0) {
            // A cast without a conjure before it: the sets go a fixed time after the cast.
            m_castVisuals.ResetDelays();
            m_bConjureVisualsRunning = 1;
        }
        m_bFastCast = 0;
    }
    if (l_bConjuring && m_bConjureVisualsRunning == 0 && l_pSpell != nullptr) {
        CResRef l_cSound;
        CResRef l_cSecond;
        const uint16_t l_nRace = m_pStats != nullptr ? m_pStats->m_nRace : 0xFFFF;
        if (m_bFastCast == 0) {
            if (l_nRace <= 6) {
                l_cSound = m_appearance.m_nGender == 1 ? l_pSpell->m_cConjSoundFemale : l_pSpell->m_cConjSoundMale;
            }
            l_cSecond = l_pSpell->m_cConjSoundVFX;
        }
        m_castVisuals.RemoveConjure();
        m_castVisuals.RemoveCast();
        m_castVisuals.StartConjure(l_pSpell->m_cConjHeadVisual, l_pSpell->m_cConjHandVisual,
                                   l_pSpell->m_cConjGrndVisual, l_cSound, l_cSecond, this);
        m_castVisuals.ResetDelays();
    }
    if (!l_bConjuring && m_bConjureVisualsRunning != 0) {
        if (m_castVisuals.m_bPending == 0) {
            m_castVisuals.RemoveConjure();
            m_castVisuals.RemoveCast();
        }
        m_nCastSpell = -1;
        m_bFastCast = 0;
    }
    m_castVisuals.Update(m_nFrameTimeStep);
    m_bConjureVisualsRunning = l_bConjuring ? 1 : 0;
}

void CQDCCreature::UpdateGameMasterAvatar()
{
    using namespace qdccreature_update;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->GetPlayerCreatureId() != m_idSelf || IsDungeonMasterConnection(l_pApp) == 0) {
        return;
    }
    CQDGuiInGame* l_pGui = l_pApp->GetGuiInGame();
    if (l_pGui == nullptr) {
        return;
    }
    if (l_pApp->GetPossessionState() != 0) {
        if (l_pGui->IsAvatarMarkerEnabled() != 0) {
            l_pGui->SetAvatarMarker(0, 0.5f, 0.5f, 0.5f, 1.0f);
        }
        return;
    }
    if (l_pGui->IsAvatarMarkerEnabled() == 0) {
        l_pGui->SetAvatarMarker(1, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (m_pStats != nullptr && m_pStats->m_bAllSkillsUsable == 0) {
        m_pStats->m_bAllSkillsUsable = 1;
        m_nDisplayMode = kAvatarDisplayMode;
        m_pStats->m_nAvatarInvisibility = l_pGui->GetDMInvisibility();
        SetAlpha(m_pStats->m_nAvatarInvisibility != 0 ? kAvatarTranslucency : 1.0f, kWholeModel);
    }
}
