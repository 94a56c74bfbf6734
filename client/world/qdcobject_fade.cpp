// Objects fade in and out rather than pop: the opacity moves 0.0005 a millisecond of game time
// towards the opacity the object should have (its target, or the translucency that the player's
// creature's perception or a transparency effect asks for), and the shadows follow the fade and the
// player's shadow option. A timed fade-out ends with the object's removal once its time has run.
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/gob.h"

namespace qdcobject_fade {

constexpr uint8_t kTransparencyChannel = 13;
constexpr float kPerceivedTranslucent = 0.5f;
constexpr uint8_t kTimeStopped = 2;

}  // namespace qdcobject_fade

namespace qcfade = qdcobject_fade;

// Without an app or options the detail is 2, the level at which every object casts a real shadow.
uint8_t CQDCObject::GetShadowDetail()
{
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    return l_pOptions != nullptr ? l_pOptions->m_nCreatureShadowDetail : 2;
}

// Chooses between a cast shadow and a blob, never both. Detail 2 casts for every object, detail 1
// only for the player's own creature, and the rest get a blob. At detail 1 a door therefore gets a
// blob, provided m_bShadowsShown is 1.
void CQDCObject::ApplyShadowSetup()
{
    const uint8_t l_nDetail = GetShadowDetail();
    const CQDClientApp* l_pApp = GetQDClientApp();
    const bool l_bOwn = l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == m_idSelf;
    if (l_nDetail == 2 || (l_nDetail == 1 && l_bOwn)) {
        EnableShadowCasting();
        HideShadowBlob();
    } else {
        DisableShadowCasting();
        ShowShadowBlob();
    }
}

void CQDCObject::DestroyShadowBlob()
{
    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->DestroyShadowBlob();
    // Casting comes back only while m_bShadowsShown is 1, so an object whose shadows were switched
    // off by a fade-out does not regain one when its blob is destroyed.
    if (m_bShadowsShown == 1) {
        m_pModel->EnableShadowCasting();
    }
}

void CQDCObject::ShowShadowBlob()
{
    if (m_pModel != nullptr && m_bShadowsShown == 1) {
        m_pModel->ShowShadowBlob(0);
    }
}

void CQDCObject::HideShadowBlob()
{
    if (m_pModel != nullptr) {
        m_pModel->HideShadowBlob();
    }
}

void CQDCObject::EnableShadowCasting()
{
    if (m_pModel != nullptr) {
        m_pModel->EnableShadowCasting();
    }
}

void CQDCObject::DisableShadowCasting()
{
    if (m_pModel != nullptr) {
        m_pModel->DisableShadowCasting();
    }
}

// Gives the opacity that UpdateFade moves towards and SetFadeState jumps to. It reads
// m_nFadeTarget, so the target must be set before the call.
float CQDCObject::GetFadeTargetOpacity()
{
    // The transparency effect of the lowest priority value that shows, the latest on a tie.
    const auto l_transparency = [this]() {
        const CQDCVisualEffect* l_pBest = nullptr;
        // Walking from the tail with a strict < keeps the later record on a tie, as the channel
        // arbitration does. For priorities 2, 1, 1 from the head, the third is taken first and
        // neither of the others replaces it. Without a showing effect the result is 1.
        for (TavListPos l_pos = m_lstVisualEffects.GetTailPos(); l_pos != nullptr;
             m_lstVisualEffects.GetPrevious(l_pos)) {
            const CQDCVisualEffect* l_pRecord = m_lstVisualEffects.GetAtPos(l_pos);
            if (l_pRecord->GetChannel() == qcfade::kTransparencyChannel && l_pRecord->IsFinished() == 0 &&
                l_pRecord->m_bShown != 0 && (l_pBest == nullptr || l_pRecord->m_nPriority < l_pBest->m_nPriority)) {
                l_pBest = l_pRecord;
            }
        }
        return l_pBest != nullptr ? l_pBest->m_fAlphaNow : 1.0f;
    };
    CQDCCreature* l_pSelf = AsClientCreature();
    if (l_pSelf == nullptr) {
        return m_nFadeTarget != 1 ? 0.0f : l_transparency();
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCCreature* l_pPlayer =
        l_pApp != nullptr ? l_pApp->GetClientCreature(l_pApp->GetPlayerCreatureId()) : nullptr;
    if (l_pPlayer == nullptr) {
        return l_transparency();
    }
    // Perception is tested before the fade target, so a creature the player perceives as
    // translucent stays at 0.5 even with a target of 0; its fade-out then ends at 0.5 instead of
    // 0.
    for (const CQDCCreature::CVisibilityEntry& r_record : l_pPlayer->m_aVisibility) {
        if (r_record.m_oidObject == m_idSelf && CQDCCreature::IsSeenTranslucent(r_record.m_nFlags)) {
            return qcfade::kPerceivedTranslucent;
        }
    }
    const CQDCCreatureStatsFull* l_pStats = l_pSelf->GetStats();
    if (l_pStats != nullptr && l_pStats->m_bAllSkillsUsable != 0 && l_pStats->m_nAvatarInvisibility == 0) {
        return qcfade::kPerceivedTranslucent;
    }
    return m_nFadeTarget != 1 ? 0.0f : l_transparency();
}

// Moves the opacity one step per call while state and target differ, and returns 0 meanwhile. A
// result of 1 comes only from a timed fade whose duration has run out, and repeats on later calls
// until the fade settings change.
int CQDCObject::UpdateFade()
{
    CQDWorldTimer* l_pTimer = GetWorldTimer();
    if (m_nFadeState != m_nFadeTarget) {
        // The division drops fractions of a millisecond: 16667 microseconds count as 16 ms, a step
        // of 0.008. Without a timer the step is 0, and the opacity changes only where it is set
        // straight to the goal.
        const uint64_t l_nElapsed = l_pTimer != nullptr ? l_pTimer->GetMicrosecondsSinceUpdate() / 1000 : 0;
        const float l_fStep = static_cast<float>(l_nElapsed) * kFadePerMillisecond;
        const float l_fGoal = GetFadeTargetOpacity();
        if (m_nFadeTarget == 1) {
            // A step may pass the goal, and the next call puts it right. With a goal of 0.5, an
            // opacity of 0.498 and a step of 0.008 give 0.506; the next call finds the goal no
            // longer above it, sets 0.5 and marks the object shown.
            if (l_fGoal > m_fOpacity) {
                m_nFadeState = kFadingIn;
                m_fOpacity += l_fStep;
            } else {
                m_fOpacity = l_fGoal;
                m_nFadeState = kFadeShown;
            }
        } else if (l_fGoal >= m_fOpacity) {
            m_fOpacity = l_fGoal;
            m_nFadeState = kFadeHidden;
            if (m_bFadeTimed != 0) {
                // A timed fade-out counts its time from the moment the object is gone.
                if (l_pTimer != nullptr) {
                    l_pTimer->GetWorldTime(&m_anFadeStart[0], &m_anFadeStart[1]);
                }
                // With the fade-out complete, a timed object's model is taken out of its scene,
                // while the object itself lives on until the duration has run.
                if (m_pModel != nullptr) {
                    m_pModel->SetScene(nullptr);
                }
            }
        } else {
            m_nFadeState = kFadingOut;
            m_fOpacity -= l_fStep;
        }
        // The last step of a fade-out can go below zero, as 0.003 - 0.008 does. The negated test
        // also turns a NaN into 0, which a plain "< 0" would let through.
        if (!(m_fOpacity >= 0.0f)) {
            m_fOpacity = 0.0f;
        } else if (m_fOpacity > 1.0f) {
            m_fOpacity = 1.0f;
        }
        if (m_pModel != nullptr) {
            m_pModel->SetAlpha(m_fOpacity, kWholeModel);
        }
        return 0;
    }
    if (m_bFadeTimed != 0 && l_pTimer != nullptr) {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
        uint32_t l_nDays = 0;
        uint32_t l_nMilliseconds = 0;
        l_pTimer->GetTimeDifference(l_nDay, l_nTime, m_anFadeStart[0], m_anFadeStart[1], &l_nDays, &l_nMilliseconds);
        if (l_nMilliseconds >= m_nFadeDuration) {
            return 1;
        }
    }
    return 0;
}

// Sets where the fade should go without touching the opacity, which UpdateFade then moves. A
// locked fade refuses with 0.
int CQDCObject::SetFadeTarget(uint8_t a_nTarget, int32_t a_bTimed, uint32_t a_nDuration)
{
    if (m_bFadeLocked == 1) {
        return 0;
    }
    // A hidden object keeps its present fade settings. The result is the hidden flag, so a nonzero
    // result does not prove that the new target was taken.
    if (m_bHidden != 0) {
        return m_bHidden;
    }
    m_nFadeTarget = a_nTarget;
    m_bFadeTimed = a_bTimed;
    m_nFadeDuration = a_nDuration;
    if (a_bTimed != 0) {
        // The start time is stamped now and again when the fade-out completes, so the duration
        // does not include the time spent fading.
        if (CQDWorldTimer* l_pTimer = GetWorldTimer()) {
            l_pTimer->GetWorldTime(&m_anFadeStart[0], &m_anFadeStart[1]);
        }
    }
    if (a_nTarget != 1) {
        if (m_pModel != nullptr) {
            DisableShadowCasting();
            if (GetShadowDetail() == 0) {
                ShowShadowBlob();
            } else {
                HideShadowBlob();
            }
        }
        m_bShadowsShown = 0;
    } else {
        if (m_pModel != nullptr) {
            ApplyShadowSetup();
        }
        m_bShadowsShown = 1;
    }
    return 1;
}

// Jumps to a state without a fade: state, target and opacity change together. Every state other
// than kFadeShown sets the target to 0, so a caller that wants a fade-in must call
// SetFadeTarget(1, ...) afterwards.
int CQDCObject::SetFadeState(uint8_t a_nState)
{
    if (m_bFadeLocked == 1) {
        return 0;
    }
    m_nFadeState = a_nState;
    if (a_nState == kFadeShown) {
        if (m_pModel != nullptr && m_bHidden == 0) {
            ApplyShadowSetup();
            m_bShadowsShown = 1;
        }
        m_nFadeTarget = 1;
    } else {
        if (m_pModel != nullptr) {
            DisableShadowCasting();
            if (GetShadowDetail() == 0) {
                ShowShadowBlob();
            } else {
                HideShadowBlob();
            }
        }
        m_bShadowsShown = 0;
        m_nFadeTarget = 0;
    }
    // Computed last because GetFadeTargetOpacity depends on the target set above. Without a model
    // the opacity is still stored and the result is 0.
    m_fOpacity = GetFadeTargetOpacity();
    return m_pModel != nullptr ? m_pModel->SetAlpha(m_fOpacity, kWholeModel) : 0;
}

// Applies to items, placeables and doors; other types and a null area are ignored. An object
// exactly at 0, 0, 0 is treated like one in an unexplored place and hidden.
void CQDCObject::UpdateAreaVisibility(CQDCArea* a_pArea)
{
    if (a_pArea == nullptr || (m_nObjectType != QD_OBJECT_TYPE_ITEM && m_nObjectType != QD_OBJECT_TYPE_PLACEABLE &&
                               m_nObjectType != QD_OBJECT_TYPE_DOOR)) {
        return;
    }
    const bool l_bAtOrigin = m_vPosition.x == 0.0f && m_vPosition.y == 0.0f && m_vPosition.z == 0.0f;
    if (!l_bAtOrigin && a_pArea->IsPositionExplored(m_vPosition) != 0) {
        // An item shows at once; a placeable or a door fades in from nothing.
        SetFadeState(m_nObjectType == QD_OBJECT_TYPE_ITEM ? kFadeShown : kFadeHidden);
        // The order matters, as SetFadeState overwrites the target. For a door, kFadeHidden sets
        // target and opacity to 0, and the target of 1 then makes UpdateFade raise it; the other
        // way round the door would stay hidden.
        SetFadeTarget(1, 0, 0);
    } else {
        SetFadeState(kFadeHidden);
        SetFadeTarget(0, 0, 0);
    }
}

void CQDCObject::SetWind(int32_t a_bOn, int32_t a_nStrength)
{
    // The model's own object: the creature's query would build a waiting appearance before its time
    // on every frame.
    Gob* l_pObject = m_pModel != nullptr ? m_pModel->GetPartObject(kWholeModel) : nullptr;
    if (l_pObject == nullptr) {
        return;
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    // While time is stopped the wind is switched off whatever a_bOn says. The request is not
    // stored, so the wind returns only with a later call.
    const bool l_bTimeStopped = l_pApp != nullptr && l_pApp->GetPauseState() == qcfade::kTimeStopped;
    if (!l_bTimeStopped && a_bOn != 0) {
        l_pObject->SetWindSource(1, a_nStrength);
    } else {
        l_pObject->SetWindSource(0, 0);
    }
}
