// Events, animation runs and the per-frame step of an object.
//
// Handlers may delete the object that fires: every loop that calls them holds a safe pointer to
// the object and stops when it turns null.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "lumarin/behavior.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "tavbase/tavreslog.h"

namespace gobevents_cpp {

// Runs the animations of an object and hands its events to registered handlers. Playing a name
// looks it up along the model chains, reuses or makes a run and places it in m_runs, where
// overlays come first, then queued runs, then the plain run. A new plain run ends the runs behind
// it, and those ends and its own start go out through FireEvent as text such as "donewalk". Update
// acts once per scene frame: it saves the old placement, lets the attachment move the object, then
// steps the part tree if the object needs it.
bool IsStopName(const char* a_pName) { return a_pName == nullptr || a_pName[0] == '\0' || strcasecmp(a_pName, "NULL") == 0; }

// Names match without regard to case, and a model's own animations win over those of its
// supermodel. The result is null only when the name or model is null or the fallback below fails
// too.
Animation* FindAnimation(Model* a_pModel, const char* a_pName)
{
    if (a_pName == nullptr) {
        return nullptr;
    }
    // Supermodel chains are bounded when they are made (Model::SetSuperModel).
    for (Model* l_pModel = a_pModel; l_pModel != nullptr; l_pModel = l_pModel->m_pSuperModel) {
        for (int32_t i = 0; i < l_pModel->m_animations.Num(); ++i) {
            if (strcasecmp(l_pModel->m_animations[i]->m_aName, a_pName) == 0) {
                return l_pModel->m_animations[i];
            }
        }
        // Only the last model of the chain supplies the fallback, so a "default" in a model nearer
        // the start never hides a named animation further along.
        if (l_pModel->m_pSuperModel == nullptr) {
            for (int32_t i = 0; i < l_pModel->m_animations.Num(); ++i) {
                if (strcasecmp(l_pModel->m_animations[i]->m_aName, "default") == 0) {
                    return l_pModel->m_animations[i];
                }
            }
        }
    }
    return nullptr;
}

// The animation scales of the models between the model and the one that owns the animation.
float GetAnimationScale(Model* a_pModel, Animation* a_pAnimation)
{
    float l_fScale = 1.0f;
    // The owner's own scale is left out: with scales 2 and 1.5 and the animation in the second
    // model, the result is 2. If no model holds the animation, the scales of the whole chain are
    // multiplied.
    for (Model* l_pModel = a_pModel; l_pModel != nullptr && l_pModel->m_animations.Contains(a_pAnimation) == 0;
         l_pModel = l_pModel->m_pSuperModel) {
        l_fScale *= l_pModel->m_fAnimationScale;
    }
    return l_fScale;
}

// The animation as the object finds it: its animation model first, then its main model. The
// model searched last is the one the run's scale comes from.
Animation* FindForObject(Gob* a_pObject, const char* a_pName, Model** r_ppScaleModel)
{
    Animation* l_pAnimation = nullptr;
    *r_ppScaleModel = nullptr;
    if (a_pObject->m_pAnimationModel != nullptr) {
        *r_ppScaleModel = a_pObject->m_pAnimationModel;
        l_pAnimation = FindAnimation(a_pObject->m_pAnimationModel, a_pName);
    }
    // A "default" found through the animation model counts as found, so the main model is not
    // searched then.
    if (l_pAnimation == nullptr) {
        *r_ppScaleModel = a_pObject->m_pModel;
        l_pAnimation = FindAnimation(a_pObject->m_pModel, a_pName);
    }
    return l_pAnimation;
}

void FireRunEvent(Gob* a_pObject, const char* a_pFormat, const AnimRun* a_pRun)
{
    // The text lives on this stack frame, so a handler that wants to keep the event name must copy
    // it. snprintf cuts whatever does not fit.
    char l_aEvent[8 + MaxTree::kNameSize];
    std::snprintf(l_aEvent, sizeof(l_aEvent), a_pFormat,
                  a_pRun->m_pAnimation != nullptr ? a_pRun->m_pAnimation->m_aName : "");
    a_pObject->FireEvent(l_aEvent, nullptr);
}

}  // namespace gobevents_cpp

// The object's list holds the handler, and the returned pointer is the handle for
// RemoveEventCallback. A null event name is stored as an empty one, which FireEvent matches with
// every event.
CallBack* Gob::AddEventCallback(LumEventRoutine a_pRoutine, const char* a_pEvent, void* a_pData)
{
    CallBack* l_pCallBack = new CallBack();
    std::snprintf(l_pCallBack->m_aName, sizeof(l_pCallBack->m_aName), "%s", a_pEvent != nullptr ? a_pEvent : "");
    l_pCallBack->m_pRoutine = a_pRoutine;
    l_pCallBack->m_pUserData = a_pData;
    if (m_callbacks.Add(l_pCallBack) < 0) {
        delete l_pCallBack;
        return nullptr;
    }
    return l_pCallBack;
}

// A pointer that is not in the list is only compared, never dereferenced or deleted, so removing
// the same handler twice does nothing the second time.
void Gob::RemoveEventCallback(CallBack* a_pCallBack)
{
    const int32_t l_nAt = m_callbacks.IndexOf(a_pCallBack);
    if (l_nAt >= 0) {
        m_callbacks.RemoveAt(l_nAt);
        delete a_pCallBack;
    }
}

void Gob::FireEvent(const char* a_pEvent, void* a_pData)
{
    const char* l_pEvent = a_pEvent != nullptr ? a_pEvent : "";
    SafePointer<CLumObject> l_alive(this);
    // Walks from the newest handler to the oldest. A handler added during the walk lands at the
    // end of the list, behind the index, and first hears the next event.
    for (int32_t i = m_callbacks.Num() - 1; i >= 0 && l_alive.Get() != nullptr; --i) {
        // Handlers may remove handlers: an index the list no longer reaches is passed over.
        if (i >= m_callbacks.Num()) {
            continue;
        }
        CallBack* l_pCallBack = m_callbacks[i];
        if (l_pCallBack->m_aName[0] == '\0' || l_pCallBack->m_aName[0] == '*' ||
            strcasecmp(l_pCallBack->m_aName, l_pEvent) == 0) {
            if (l_pCallBack->m_pRoutine != nullptr) {
                // The caller's data takes precedence over the data given at registration. The
                // handler record is not touched after this call, because the routine may have
                // removed it.
                l_pCallBack->m_pRoutine(this, l_pEvent, a_pData != nullptr ? a_pData : l_pCallBack->m_pUserData);
            }
        }
    }
}

int Gob::PlayAnimation(const char* a_pName, float a_fSpeed, int a_nFlags, float a_fStartTime)
{
    using namespace gobevents_cpp;
    // A stop name drops all runs at once without firing any "done" event, and succeeds even when
    // nothing was playing.
    if (IsStopName(a_pName)) {
        for (int32_t i = m_runs.Num() - 1; i >= 0; --i) {
            delete m_runs[i];
        }
        m_runs.SetCount(0);
        return 1;
    }
    AnimRun* l_pRun = nullptr;
    int32_t l_nFoundAt = -1;
    if ((a_nFlags & AnimRun::kNewRun) == 0) {
        for (int32_t i = m_runs.Num() - 1; i >= 0; --i) {
            if (m_runs[i]->m_pAnimation != nullptr && strcasecmp(m_runs[i]->m_pAnimation->m_aName, a_pName) == 0) {
                l_pRun = m_runs[i];
                l_nFoundAt = i;
                break;
            }
        }
        // A run asked to finish stays where it is in the list and only gets the flags. If no run
        // has the name, the call goes on and starts one.
        if (l_pRun != nullptr && (a_nFlags & AnimRun::kFinish) != 0) {
            l_pRun->m_nFlags |= AnimRun::kFinish | AnimRun::kPlayOnce;
            return 1;
        }
    }
    // "current" stands for the first run that is neither queued nor an overlay, and it is looked
    // up even when a new run was asked for. An animation really named so has been matched already
    // unless kNewRun is set.
    if (l_pRun == nullptr && strcasecmp(a_pName, "current") == 0) {
        for (int32_t i = 0; i < m_runs.Num(); ++i) {
            if ((m_runs[i]->m_nFlags & (AnimRun::kQueued | AnimRun::kOverlay)) == 0) {
                l_pRun = m_runs[i];
                l_nFoundAt = i;
                break;
            }
        }
    }
    // Taken out here and inserted again further down, since the new flags may give the run another
    // place in the order.
    if (l_pRun != nullptr) {
        m_runs.RemoveAt(l_nFoundAt);
    }
    if ((a_nFlags & AnimRun::kStop) != 0) {
        if (l_pRun == nullptr) {
            return 0;
        }
        SafePointer<CLumObject> l_alive(this);
        FireRunEvent(this, "done%s", l_pRun);
        delete l_pRun;
        return 1;
    }
    Model* l_pScaleModel = nullptr;
    Animation* l_pAnimation = FindForObject(this, a_pName, &l_pScaleModel);
    if (l_pRun == nullptr) {
        if (l_pAnimation == nullptr) {
            return 0;
        }
        float l_fStart = a_fStartTime < 0.0f ? 0.0f : a_fStartTime;
        if (l_fStart > l_pAnimation->m_fLength) {
            l_fStart = l_pAnimation->m_fLength;
        }
        l_pRun = new AnimRun();
        l_pRun->m_pAnimation = l_pAnimation;
        // Without a start time the run begins just outside the animation, so that its first moment
        // still lies ahead: -0.00001 forwards, or 2.00001 backwards for a length of 2. A start
        // time of 5 on that animation is clamped to 2 and replaces this value.
        l_pRun->m_fTime = a_fSpeed == 0.0f ? 0.0f : a_fSpeed < 0.0f ? l_pAnimation->m_fLength + 0.00001f : -0.00001f;
        if (l_fStart != 0.0f) {
            l_pRun->m_fTime = l_fStart;
        }
        // Fading in starts from weight 0 over the animation's own transition time. With kNoFadeIn
        // the run keeps the values its constructor gave it.
        if ((a_nFlags & AnimRun::kNoFadeIn) == 0) {
            l_pRun->m_fWeight = 0.0f;
            l_pRun->m_fTransitionTime = l_pAnimation->m_fTransitionTime;
        }
    }
    // A reused run keeps its time and goes on with the animation it had, found again or not.
    Animation* l_pPlayed = l_pRun->m_pAnimation;
    l_pRun->m_fPositionScale = GetAnimationScale(l_pScaleModel, l_pPlayed);
    l_pRun->m_nDone = 0;
    l_pRun->m_fSpeed = a_fSpeed;
    l_pRun->m_nFlags = a_nFlags;
    int32_t l_nAt = 0;
    if ((a_nFlags & AnimRun::kOverlay) == 0) {
        // A plain run passes overlays and queued runs, a queued one passes overlays only, and an
        // overlay goes to the front. With an overlay, a queued run and a plain run in the list, a
        // new plain run gets index 2 and the old one moves to 3.
        const int32_t l_nSkip = (a_nFlags & AnimRun::kQueued) == 0 ? AnimRun::kOverlay | AnimRun::kQueued
                                                                   : AnimRun::kOverlay;
        while (l_nAt < m_runs.Num() && (m_runs[l_nAt]->m_nFlags & l_nSkip) != 0) {
            ++l_nAt;
        }
    }
    if (m_runs.Insert(l_pRun, l_nAt) < 0) {
        delete l_pRun;
        return 0;
    }
    // A synchronised run takes over the time of the run behind it and leaves that run playing, so
    // neither "done" nor "start" is fired. With nothing behind it, the call goes on as for other
    // runs.
    if ((a_nFlags & AnimRun::kSynchronise) != 0 && l_nAt + 1 < m_runs.Num()) {
        l_pRun->m_fTime = m_runs[l_nAt + 1]->m_fTime;
        return 1;
    }
    if ((a_nFlags & (AnimRun::kOverlay | AnimRun::kQueued)) != 0) {
        return 1;
    }
    SafePointer<CLumObject> l_alive(this);
    while (l_alive.Get() != nullptr && m_runs.Num() > 0) {
        // The position is looked up anew each round because a "done" handler may have changed the
        // list or removed this very run.
        const int32_t l_nBelow = m_runs.IndexOf(l_pRun) + 1;
        if (l_nBelow <= 0 || l_nBelow >= m_runs.Num()) {
            break;
        }
        AnimRun* l_pOld = m_runs[l_nBelow];
        // The old run leaves the list before its event, so handlers no longer find it there, and
        // it can be deleted even if the object is gone by then.
        m_runs.RemoveAt(l_nBelow);
        FireRunEvent(this, "done%s", l_pOld);
        delete l_pOld;
    }
    if (l_alive.Get() != nullptr && m_runs.Contains(l_pRun) != 0) {
        FireRunEvent(this, "start%s", l_pRun);
    }
    return 1;
}

// A running animation yields its time, length and run. Otherwise the time is -1, the length is
// that of the animation the lookup would play, or -1 if there is none, and the result is null.
// Either output pointer may be null.
AnimRun* Gob::GetAnimationTime(const char* a_pName, float* r_pTime, float* r_pLength)
{
    using namespace gobevents_cpp;
    if (a_pName != nullptr) {
        for (int32_t i = m_runs.Num() - 1; i >= 0; --i) {
            AnimRun* l_pRun = m_runs[i];
            if (l_pRun->m_pAnimation != nullptr && strcasecmp(l_pRun->m_pAnimation->m_aName, a_pName) == 0) {
                if (r_pTime != nullptr) {
                    *r_pTime = l_pRun->m_fTime;
                }
                if (r_pLength != nullptr) {
                    *r_pLength = l_pRun->m_pAnimation->m_fLength;
                }
                return l_pRun;
            }
        }
    }
    Model* l_pScaleModel = nullptr;
    const Animation* l_pAnimation = FindForObject(this, a_pName, &l_pScaleModel);
    if (r_pTime != nullptr) {
        *r_pTime = -1.0f;
    }
    if (r_pLength != nullptr) {
        *r_pLength = l_pAnimation != nullptr ? l_pAnimation->m_fLength : -1.0f;
    }
    return nullptr;
}

void Gob::Update(float a_fElapsed)
{
    if (m_pScene != nullptr) {
        // Further calls within the same frame end here, which also keeps the previous placement
        // from being overwritten by the current one. An object without a scene has no such guard.
        if (m_pScene->GetFrameStamp() == m_nLastUpdateFrame) {
            return;
        }
        m_nLastUpdateFrame = m_pScene->GetFrameStamp();
    }
    m_previousPosition = m_position;
    m_previousOrientation = m_orientation;
    SafePointer<CLumObject> l_alive(this);
    // The attachment comes before the tests below, so an attached object keeps following its
    // parent while animation is off or it is out of view.
    if (m_pAttachBehavior != nullptr) {
        m_pAttachBehavior->Update(a_fElapsed);
        if (l_alive.Get() == nullptr) {
            return;
        }
    }
    if (m_pScene != nullptr && m_pScene->IsAnimationEnabled() == 0 && m_nAnimateAlways == 0) {
        return;
    }
    if (m_nUpdateEnabled == 0) {
        return;
    }
    // Out of view, a modelled object still steps its parts if it carries dynamic lights or is an
    // effect.
    if (m_pModel != nullptr && m_nInView == 0 && m_nCarriesDynamicLights == 0 &&
        (m_pModel->m_nClassification & Model::kClassEffect) == 0) {
        return;
    }
    if (m_pRoot != nullptr) {
        m_pRoot->Update(a_fElapsed);
        // The counter runs 1, 2, 3, 4, 0, so the bounding sphere is recomputed on every fifth pass
        // that gets this far, not on every frame.
        m_nUpdateCounter = static_cast<int16_t>((m_nUpdateCounter + 1) % 5);
        if (m_nUpdateCounter == 0) {
            ComputeSphere();
        }
    }
}

int Gob::LookAt(CLumObject* a_pTarget, const char* a_pTargetNode, const char* a_pOwnNode, float, float, float, float)
{
    // Turning a node needs code-driven animations, which the animation runs do not apply yet.
    TavResLog("Object %s: look-at from %s to %s of %s is not available", m_aName, a_pOwnNode != nullptr ? a_pOwnNode : "",
              a_pTargetNode != nullptr ? a_pTargetNode : "", a_pTarget != nullptr ? a_pTarget->GetName() : "");
    return 0;
}

void Gob::StopLookAt() { DeleteLookAt(); }

// LookAt makes no look-at animation yet, so there is none to let go of.
void Gob::DeleteLookAt() { m_pLookAt = nullptr; }
