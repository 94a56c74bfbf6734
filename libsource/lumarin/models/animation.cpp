// Events, animation runs and the per-frame step of an object.
//
// Handlers may delete the object that fires, and may play, stop or remove runs: every loop that
// calls them holds a safe pointer to the object and stops when it turns null, and a run is touched
// after an event only when it still stands at its index.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lumarin/animation.h"
#include "lumarin/behavior.h"
#include "lumarin/controllereval.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/windmanager.h"

namespace animation_cpp {

// The keyed events of a wrapped run are taken up to these times on either side.
constexpr float kEventHorizon = 1e9f;

// Names that ask PlayAnimation to stop everything: null, empty, or "NULL" in any letter case.
bool IsStopName(const char* a_pName)
{
    return a_pName == nullptr || a_pName[0] == '\0' || strcasecmp(a_pName, "NULL") == 0;
}

// The animation as the object finds it: its animation model first, then its main model. The
// model searched last is the one the run's scale comes from.
Animation* FindForObject(Gob* a_pObject, const char* a_pName, Model** r_ppScaleModel)
{
    // FindAnimation may settle for a "default" animation at the end of a chain, and that counts as
    // found: the main model is then not searched although it may hold the exact name.
    Animation* l_pAnimation = nullptr;
    *r_ppScaleModel = nullptr;
    if (a_pObject->m_pAnimationModel != nullptr) {
        *r_ppScaleModel = a_pObject->m_pAnimationModel;
        l_pAnimation = FindAnimation(a_pObject->m_pAnimationModel, a_pName);
    }
    if (l_pAnimation == nullptr) {
        *r_ppScaleModel = a_pObject->m_pModel;
        l_pAnimation = FindAnimation(a_pObject->m_pModel, a_pName);
    }
    return l_pAnimation;
}

void FireRunEvent(Gob* a_pObject, const char* a_pFormat, const AnimRun* a_pRun)
{
    // Has room for the prefix, the name and the terminator: "start%s" with "walk" gives
    // "startwalk". The name is copied before the event fires, so the text does not depend on the
    // run while handlers work.
    char l_aEvent[8 + MaxTree::kNameSize];
    std::snprintf(l_aEvent, sizeof(l_aEvent), a_pFormat,
                  a_pRun->m_pAnimation != nullptr ? a_pRun->m_pAnimation->m_aName : "");
    a_pObject->FireEvent(l_aEvent, nullptr);
}

bool RunStandsAt(Gob* a_pObject, int32_t a_nIndex, const AnimRun* a_pRun)
{
    // Compares addresses without reading through a_pRun, so it can be asked about a run that a
    // handler has already deleted.
    return a_nIndex >= 0 && a_nIndex < a_pObject->m_runs.Num() && a_pObject->m_runs[a_nIndex] == a_pRun;
}

// The names of the keyed events from a_fLow to a_fHigh: above the low end and up to the high end
// forwards (in list order), from the low end and below the high end backwards (last first).
void CollectEvents(const Animation* a_pAnimation, float a_fLow, float a_fHigh, bool a_bBackwards,
                   std::vector<const char*>& r_names)
{
    // One end of the range is left out so that neighbouring steps do not share an event. Going
    // from 0.0 to 0.5 and on to 1.0, an event at 0.5 fires in the first step alone; the backward
    // ranges keep the same rule with the ends swapped.
    const List<LumKey>& r_events = a_pAnimation->m_events;
    if (!a_bBackwards) {
        for (int32_t i = 0; i < r_events.Num(); ++i) {
            if (r_events[i].m_fTime > a_fLow && r_events[i].m_fTime <= a_fHigh) {
                r_names.push_back(r_events[i].m_aName);
            }
        }
        return;
    }
    for (int32_t i = r_events.Num() - 1; i >= 0; --i) {
        if (r_events[i].m_fTime >= a_fLow && r_events[i].m_fTime < a_fHigh) {
            r_names.push_back(r_events[i].m_aName);
        }
    }
}

// Fires the keyed events the run passed from the previous time to the time, both sides of the end
// when it wrapped. False when a handler deleted the object.
bool FireKeyedEvents(Gob* a_pObject, const Animation* a_pAnimation, float a_fPrevious, float a_fTime,
                     bool a_bBackwards)
{
    // A time that moved against the direction of play means the run wrapped. Forwards from 0.9 to
    // 0.1 takes the events above 0.9 and then those up to 0.1; backwards from 0.1 to 0.9 takes
    // those below 0.1 and then those from 0.9 up. Equal times give an empty range.
    std::vector<const char*> l_names;
    if (!a_bBackwards) {
        if (a_fPrevious > a_fTime) {
            CollectEvents(a_pAnimation, a_fPrevious, kEventHorizon, false, l_names);
            CollectEvents(a_pAnimation, -kEventHorizon, a_fTime, false, l_names);
        }
        else {
            CollectEvents(a_pAnimation, a_fPrevious, a_fTime, false, l_names);
        }
    }
    else if (a_fPrevious < a_fTime) {
        CollectEvents(a_pAnimation, -kEventHorizon, a_fPrevious, true, l_names);
        CollectEvents(a_pAnimation, a_fTime, kEventHorizon, true, l_names);
    }
    else {
        CollectEvents(a_pAnimation, a_fTime, a_fPrevious, true, l_names);
    }
    if (l_names.empty()) {
        return true;
    }
    // Copied first: a handler may let go of the model that owns the animation.
    std::vector<std::string> l_copies(l_names.begin(), l_names.end());
    // Tested after each event, since the remaining names must not be fired on a deleted object.
    // False tells Update to leave without touching a member.
    SafePointer<CLumObject> l_alive(a_pObject);
    for (const std::string& r_name : l_copies) {
        a_pObject->FireEvent(r_name.c_str(), nullptr);
        if (l_alive.Get() == nullptr) {
            return false;
        }
    }
    return true;
}

// Removes and deletes every run below the index, without events.
void DropRunsBelow(Gob* a_pObject, int32_t a_nIndex)
{
    // Below means a higher index. With four runs and index 1, the entry at 2 is removed twice,
    // leaving indexes 0 and 1. Each run leaves the list before it is deleted.
    while (a_pObject->m_runs.Num() > a_nIndex + 1) {
        AnimRun* l_pRun = a_pObject->m_runs[a_nIndex + 1];
        a_pObject->m_runs.RemoveAt(a_nIndex + 1);
        DeleteAnimRun(a_pObject, l_pRun);
    }
}

}  // namespace animation_cpp

Animation* FindAnimation(Model* a_pModel, const char* a_pName)
{
    if (a_pName == nullptr) {
        return nullptr;
    }
    // Supermodel chains are bounded when they are made (Model::SetSuperModel).
    for (Model* l_pModel = a_pModel; l_pModel != nullptr; l_pModel = l_pModel->m_pSuperModel) {
        // A model's own animations are searched before those of its supermodel, so the nearest
        // animation of that name wins.
        for (int32_t i = 0; i < l_pModel->m_animations.Num(); ++i) {
            if (strcasecmp(l_pModel->m_animations[i]->m_aName, a_pName) == 0) {
                return l_pModel->m_animations[i];
            }
        }
        // Reached for the last model of the chain, after the name was missed in all of them;
        // "default" animations of models lower in the chain are not considered.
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

float GetAnimationScale(Model* a_pModel, Animation* a_pAnimation)
{
    // Multiplies the scales of the models passed on the way up to the one that owns the animation,
    // whose own scale is left out. With 1.2 on the model, 0.5 on its supermodel and the animation
    // one above that, the result is 0.6; an animation of the model itself gives 1.
    float l_fScale = 1.0f;
    for (Model* l_pModel = a_pModel; l_pModel != nullptr && l_pModel->m_animations.Contains(a_pAnimation) == 0;
         l_pModel = l_pModel->m_pSuperModel) {
        l_fScale *= l_pModel->m_fAnimationScale;
    }
    return l_fScale;
}

void ForgetAnimRun(Gob* a_pObject, const AnimRun* a_pRun)
{
    // The look-at keeps a plain pointer to its run, which has to be cleared before the run is
    // deleted.
    if (a_pObject != nullptr && a_pObject->m_pLookAt != nullptr && a_pObject->m_pLookAt->m_pRun == a_pRun) {
        a_pObject->m_pLookAt->m_pRun = nullptr;
    }
}

void DeleteAnimRun(Gob* a_pObject, AnimRun* a_pRun)
{
    ForgetAnimRun(a_pObject, a_pRun);
    delete a_pRun;
}

// The returned pointer is what RemoveEventCallback takes; the object's list holds the same one. A
// null event name is stored as empty, which FireEvent treats as matching each event, and names too
// long for the field are cut.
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

void Gob::RemoveEventCallback(CallBack* a_pCallBack)
{
    // Looked up by address before the delete, so a handler that was already removed, or belongs to
    // another object, is left alone.
    const int32_t l_nAt = m_callbacks.IndexOf(a_pCallBack);
    if (l_nAt >= 0) {
        m_callbacks.RemoveAt(l_nAt);
        delete a_pCallBack;
    }
}

void Gob::FireEvent(const char* a_pEvent, void* a_pData)
{
    const char* l_pEvent = a_pEvent != nullptr ? a_pEvent : "";
    // Goes from the last handler to the first, so one that removes itself does not shift those
    // still to come. The safe pointer is read before the list in each round, because the handler
    // just called may have deleted the object.
    SafePointer<CLumObject> l_alive(this);
    for (int32_t i = m_callbacks.Num() - 1; i >= 0 && l_alive.Get() != nullptr; --i) {
        // Handlers may remove handlers: an index the list no longer reaches is passed over.
        if (i >= m_callbacks.Num()) {
            continue;
        }
        CallBack* l_pCallBack = m_callbacks[i];
        if (l_pCallBack->m_aName[0] == '\0' || l_pCallBack->m_aName[0] == '*' ||
            strcasecmp(l_pCallBack->m_aName, l_pEvent) == 0) {
            if (l_pCallBack->m_pRoutine != nullptr) {
                // Data given with the event takes the place of the data stored with the handler.
                // The entry is not read again after this call, since the routine may have removed
                // it.
                l_pCallBack->m_pRoutine(this, l_pEvent, a_pData != nullptr ? a_pData : l_pCallBack->m_pUserData);
            }
        }
    }
}

namespace animation_cpp {

// One observer for all objects; null turns it off. It is called before the name is examined, so it
// also sees stop requests and names that lead to no animation.
GobPlayObserver s_pPlayObserver = nullptr;

}  // namespace animation_cpp

void SetGobPlayObserver(GobPlayObserver a_pObserver) { animation_cpp::s_pPlayObserver = a_pObserver; }

// Looks for a run to reuse, takes it off the list, then either ends it or sets it up and inserts
// it again by its flags. Lower indexes lie on top. A play that is neither overlay, queued nor
// synchronised also ends the runs below it. Returns 0 when there is nothing to stop, no animation
// is found or the insertion fails.
int Gob::PlayAnimation(const char* a_pName, float a_fSpeed, int a_nFlags, float a_fStartTime)
{
    using namespace animation_cpp;
    if (s_pPlayObserver != nullptr) {
        s_pPlayObserver(this, a_pName, a_fSpeed, a_nFlags);
    }
    if (IsStopName(a_pName)) {
        // Drops all runs without "done" events. The list holds deleted pointers until its count is
        // set to zero, so no handler may be called in between.
        for (int32_t i = m_runs.Num() - 1; i >= 0; --i) {
            DeleteAnimRun(this, m_runs[i]);
        }
        m_runs.SetCount(0);
        return 1;
    }
    AnimRun* l_pRun = nullptr;
    int32_t l_nFoundAt = -1;
    // With kNewRun the search is skipped, which lets the same animation stand in the list twice.
    if ((a_nFlags & AnimRun::kNewRun) == 0) {
        for (int32_t i = m_runs.Num() - 1; i >= 0; --i) {
            if (m_runs[i]->m_pAnimation != nullptr && strcasecmp(m_runs[i]->m_pAnimation->m_aName, a_pName) == 0) {
                l_pRun = m_runs[i];
                l_nFoundAt = i;
                break;
            }
        }
        if (l_pRun != nullptr && (a_nFlags & AnimRun::kFinish) != 0) {
            // The run stays where it is and fades out in the following updates: kPlayOnce leads it
            // into the ending branch there and kFinish ends it before its last frame.
            l_pRun->m_nFlags |= AnimRun::kFinish | AnimRun::kPlayOnce;
            return 1;
        }
    }
    // Here "current" stands for the first run that is neither queued nor overlay. It is tried when
    // no run has that name, and also when kNewRun skipped the search.
    if (l_pRun == nullptr && strcasecmp(a_pName, "current") == 0) {
        for (int32_t i = 0; i < m_runs.Num(); ++i) {
            if ((m_runs[i]->m_nFlags & (AnimRun::kQueued | AnimRun::kOverlay)) == 0) {
                l_pRun = m_runs[i];
                l_nFoundAt = i;
                break;
            }
        }
    }
    if (l_pRun != nullptr) {
        // Taken off before anything else happens to it: a stopped run must not be found by its own
        // "done" handlers, and a replayed one may belong at another index.
        m_runs.RemoveAt(l_nFoundAt);
    }
    if ((a_nFlags & AnimRun::kStop) != 0) {
        if (l_pRun == nullptr) {
            return 0;
        }
        ForgetAnimRun(this, l_pRun);
        // The event needs the run's animation name, so the delete comes after it. No member is
        // used from here on, because a handler may have deleted the object.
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
        // Starts a hair outside the animation so that an event on its first frame is passed:
        // forwards from -0.00001, an event at 0.0 lies above the low end and fires. Backwards the
        // same holds for an event at the full length.
        l_pRun->m_fTime = a_fSpeed == 0.0f ? 0.0f : a_fSpeed < 0.0f ? l_pAnimation->m_fLength + 0.00001f : -0.00001f;
        // Zero means no start time was given. Another start, already limited to the length,
        // replaces the value above.
        if (l_fStart != 0.0f) {
            l_pRun->m_fTime = l_fStart;
        }
        if ((a_nFlags & AnimRun::kNoFadeIn) == 0) {
            // The weight grows from zero in Update over the animation's transition time; with
            // kNoFadeIn the run keeps the weight it was constructed with.
            l_pRun->m_fWeight = 0.0f;
            l_pRun->m_fTransitionTime = l_pAnimation->m_fTransitionTime;
        }
    }
    // A reused run keeps its time and goes on with the animation it had, found again or not.
    Animation* l_pPlayed = l_pRun->m_pAnimation;
    l_pRun->m_fPositionScale = GetAnimationScale(l_pScaleModel, l_pPlayed);
    // Cleared so that a reused run which had already finished is not removed by the next update.
    l_pRun->m_nDone = 0;
    l_pRun->m_fSpeed = a_fSpeed;
    l_pRun->m_nFlags = a_nFlags;
    // An overlay goes to the top, a queued run behind the overlays, a plain one behind overlays
    // and queued runs. In a list of overlay, queued, plain, a new queued run lands at 1 and a new
    // plain one at 2. The older queued run thus stays nearer the plain one and starts first.
    int32_t l_nAt = 0;
    if ((a_nFlags & AnimRun::kOverlay) == 0) {
        const int32_t l_nSkip = (a_nFlags & AnimRun::kQueued) == 0 ? AnimRun::kOverlay | AnimRun::kQueued
                                                                   : AnimRun::kOverlay;
        while (l_nAt < m_runs.Num() && (m_runs[l_nAt]->m_nFlags & l_nSkip) != 0) {
            ++l_nAt;
        }
    }
    if (m_runs.Insert(l_pRun, l_nAt) < 0) {
        DeleteAnimRun(this, l_pRun);
        return 0;
    }
    // Takes over the time of the run right below and leaves that run in place, so the two can
    // blend in step. No "start" event is fired on this path.
    if ((a_nFlags & AnimRun::kSynchronise) != 0 && l_nAt + 1 < m_runs.Num()) {
        l_pRun->m_fTime = m_runs[l_nAt + 1]->m_fTime;
        return 1;
    }
    // Neither kind ends the runs below it. A queued run gets its "start" event from Update when
    // its turn comes.
    if ((a_nFlags & (AnimRun::kOverlay | AnimRun::kQueued)) != 0) {
        return 1;
    }
    SafePointer<CLumObject> l_alive(this);
    while (l_alive.Get() != nullptr && m_runs.Num() > 0) {
        // The index is looked up anew each round because "done" handlers may play or remove runs.
        // If the new run itself is gone, IndexOf gives a negative value, l_nBelow is no longer
        // positive, and the loop ends.
        const int32_t l_nBelow = m_runs.IndexOf(l_pRun) + 1;
        if (l_nBelow <= 0 || l_nBelow >= m_runs.Num()) {
            break;
        }
        AnimRun* l_pOld = m_runs[l_nBelow];
        m_runs.RemoveAt(l_nBelow);
        ForgetAnimRun(this, l_pOld);
        FireRunEvent(this, "done%s", l_pOld);
        delete l_pOld;
    }
    // The last "done" handler may have deleted the object or removed the new run, so both are
    // tested before its name is read.
    if (l_alive.Get() != nullptr && m_runs.Contains(l_pRun) != 0) {
        FireRunEvent(this, "start%s", l_pRun);
    }
    return 1;
}

// Returns the lowest run with this name along with its time and the animation's length. Without
// one it returns null, the time is -1, and the length comes from the animation in the models, or
// is -1 when none is found. Either output may be null.
AnimRun* Gob::GetAnimationTime(const char* a_pName, float* r_pTime, float* r_pLength)
{
    using namespace animation_cpp;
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
    using namespace animation_cpp;
    // Within a scene an object steps once per frame: a second call with the same stamp does
    // nothing. Without a scene each call advances it.
    if (m_pScene != nullptr) {
        if (m_pScene->GetFrameStamp() == m_nLastUpdateFrame) {
            return;
        }
        m_nLastUpdateFrame = m_pScene->GetFrameStamp();
    }
    // A moving wind source pushes the air about it for as long as it went far this frame.
    if (m_nWindSource != 0 && m_pScene != nullptr && m_pScene->GetWindManager() != nullptr) {
        const float l_fMoved = (m_position - m_previousPosition).Magnitude();
        m_pScene->GetWindManager()->AddPointSource(m_position.x, m_position.y, m_position.z, 1.0f, l_fMoved,
                                                   static_cast<float>(m_nWindStrength));
    }
    // Stored after the wind source has measured its movement from the old position, and before the
    // early returns, so a paused object does not later report the whole distance as one step.
    m_previousPosition = m_position;
    m_previousOrientation = m_orientation;
    SafePointer<CLumObject> l_alive(this);
    if (m_pAttachBehavior != nullptr) {
        m_pAttachBehavior->Update(a_fElapsed);
        if (l_alive.Get() == nullptr) {
            return;
        }
    }
    // Leaves the runs and the nodes as they are while the scene has animation switched off, unless
    // the object is marked to animate regardless.
    if (m_pScene != nullptr && m_pScene->IsAnimationEnabled() == 0 && m_nAnimateAlways == 0) {
        return;
    }
    if (m_nUpdateEnabled == 0) {
        return;
    }
    if (m_pLookAt != nullptr) {
        if (m_pLookAt->IsRunning()) {
            m_pLookAt->Update();
        }
        else {
            // The look-at has ended: other runs of its animation are removed without events, while
            // the run it points to stays. Going downwards keeps the indexes still to be visited
            // unchanged.
            for (int32_t i = m_runs.Num() - 1; i >= 0; --i) {
                if (m_runs[i] != m_pLookAt->m_pRun && m_runs[i]->m_pAnimation == m_pLookAt->m_pAnimation) {
                    AnimRun* l_pRun = m_runs[i];
                    m_runs.RemoveAt(i);
                    delete l_pRun;
                }
            }
            DeleteLookAt();
        }
    }
    // Out of view the runs do not advance, so their time stands still until the object is seen
    // again. Effects, carriers of dynamic lights and objects without a model go on.
    if (m_pModel != nullptr && m_nInView == 0 && m_nCarriesDynamicLights == 0 &&
        (m_pModel->m_nClassification & Model::kClassEffect) == 0) {
        return;
    }
    // A queued run at the very bottom has nothing left to wait for, so it starts now. The flag is
    // cleared first, so handlers of "start" see it as playing.
    if (m_runs.Num() > 0 && (m_runs[m_runs.Num() - 1]->m_nFlags & AnimRun::kQueued) != 0) {
        AnimRun* l_pLast = m_runs[m_runs.Num() - 1];
        l_pLast->m_nFlags &= ~AnimRun::kQueued;
        FireRunEvent(this, "start%s", l_pLast);
        if (l_alive.Get() == nullptr) {
            return;
        }
    }
    // Works from the bottom up, so runs on top are applied last, over the poses of those below.
    // Removing the run at i leaves the lower indexes in place.
    for (int32_t i = m_runs.Num() - 1; i >= 0; --i) {
        // Handlers may have shortened the list.
        if (i >= m_runs.Num()) {
            continue;
        }
        AnimRun* l_pRun = m_runs[i];
        if ((l_pRun->m_nFlags & AnimRun::kQueued) != 0) {
            continue;
        }
        Animation* l_pAnimation = l_pRun->m_pAnimation;
        const float l_fLength = l_pAnimation->m_fLength;
        l_pRun->m_fPreviousTime = l_pRun->m_fTime;
        l_pRun->m_fTime += a_fElapsed * l_pRun->m_fSpeed;
        bool l_bEnded = false;
        if ((l_pRun->m_nFlags & AnimRun::kPlayOnce) != 0) {
            // Set in an earlier step, which still applied the last pose; the run goes in the
            // following one. As elsewhere, it leaves the list first, then "done" fires, then it is
            // deleted.
            if (l_pRun->m_nDone != 0) {
                m_runs.RemoveAt(i);
                ForgetAnimRun(this, l_pRun);
                FireRunEvent(this, "done%s", l_pRun);
                delete l_pRun;
                if (l_alive.Get() == nullptr) {
                    return;
                }
                continue;
            }
            // The speed is tested as well because a new forward run starts just below zero and a
            // backward one just above the length; neither has ended.
            if (l_pRun->m_fTime < 0.0f && l_pRun->m_fSpeed <= 0.0f) {
                l_pRun->m_fTime = 0.0f;
                l_bEnded = true;
            }
            else if (l_pRun->m_fTime > l_fLength && l_pRun->m_fSpeed >= 0.0f) {
                l_pRun->m_fTime = l_fLength;
                l_bEnded = true;
            }
            else if ((l_pRun->m_nFlags & AnimRun::kFinish) != 0) {
                l_bEnded = true;
            }
            if (l_bEnded) {
                // The run above was waiting for this one and starts as soon as it ends, so the new
                // run can fade in while the old one fades out.
                if (i > 0 && (m_runs[i - 1]->m_nFlags & AnimRun::kQueued) != 0) {
                    AnimRun* l_pNext = m_runs[i - 1];
                    l_pNext->m_nFlags &= ~AnimRun::kQueued;
                    FireRunEvent(this, "start%s", l_pNext);
                    if (l_alive.Get() == nullptr) {
                        return;
                    }
                    if (!RunStandsAt(this, i, l_pRun)) {
                        continue;
                    }
                }
                // Fades out at twice the rate of fading in: with a transition of 0.5 and steps of
                // 0.05, each step takes 0.2 and a full weight is gone in five. Without a
                // transition the weight falls to zero at once.
                l_pRun->m_fWeight -= l_pRun->m_fTransitionTime > 0.0f ? 2.0f * a_fElapsed / l_pRun->m_fTransitionTime
                                                                      : 2.0f;
                if (l_pRun->m_fWeight <= 0.0f) {
                    l_pRun->m_fWeight = 0.0f;
                    l_pRun->m_nDone = 1;
                    // Without a fade the last frame keeps its full pose.
                    if (l_pRun->m_fTransitionTime == 0.0f) {
                        l_pRun->m_fWeight = 1.0f;
                    }
                }
            }
        }
        else {
            bool l_bWrapped = false;
            if (l_pRun->m_fTime < 0.0f && l_pRun->m_fSpeed <= 0.0f) {
                l_bWrapped = true;
                // The overshoot is carried over, so the loop keeps its pace: at length 2, time 2.1
                // becomes 0.1 forwards. A step longer than the whole animation is limited to the
                // nearer end instead of wrapping again.
                l_pRun->m_fTime += l_fLength;
                if (l_pRun->m_fTime < 0.0f) {
                    l_pRun->m_fTime = 0.0f;
                }
            }
            else if (l_pRun->m_fTime > l_fLength && l_pRun->m_fSpeed >= 0.0f) {
                l_bWrapped = true;
                l_pRun->m_fTime -= l_fLength;
                if (l_pRun->m_fTime > l_fLength) {
                    l_pRun->m_fTime = l_fLength;
                }
            }
            if (l_bWrapped && (l_pRun->m_nFlags & AnimRun::kLoopEvents) != 0) {
                FireRunEvent(this, "loop%s", l_pRun);
                if (l_alive.Get() == nullptr) {
                    return;
                }
                // The "loop" handlers may have stopped or moved this run, and then it must not be
                // touched any more.
                if (!RunStandsAt(this, i, l_pRun)) {
                    continue;
                }
            }
        }
        // A run fading out after its end is not raised again.
        if (l_pRun->m_nDone == 0 && !l_bEnded && l_pRun->m_fWeight < 1.0f) {
            // With a transition of 0.5 and steps of 0.1 the weight rises by 0.2 per step. Without
            // a transition it is full at once.
            l_pRun->m_fWeight += l_pRun->m_fTransitionTime > 0.0f ? a_fElapsed / l_pRun->m_fTransitionTime : 1.0f;
            if (l_pRun->m_fWeight >= 1.0f) {
                l_pRun->m_fWeight = 1.0f;
                // At full weight a plain run no longer blends with what lies below it, so those
                // runs are dropped. They have higher indexes, which this loop has already passed,
                // so i still fits. Overlays leave the runs below alone.
                if ((l_pRun->m_nFlags & AnimRun::kOverlay) == 0) {
                    DropRunsBelow(this, i);
                }
            }
        }
        const bool l_bBackwards = l_pRun->m_fSpeed < 0.0f;
        // Copied into locals because a handler may delete the run while its events are being
        // fired.
        const float l_fPrevious = l_pRun->m_fPreviousTime;
        const float l_fTime = l_pRun->m_fTime;
        SetControllerPositionScale(l_pRun->m_fPositionScale);
        if ((l_pRun->m_nFlags & AnimRun::kReportKeys) != 0) {
            SetControllerReportTarget(l_pRun, l_bBackwards, l_fLength);
        }
        if (m_pRoot != nullptr && l_pAnimation->m_pRoot != nullptr) {
            ApplyAnimation(m_pRoot, l_pAnimation->m_pRoot, l_fPrevious, l_fTime, l_pRun->m_fWeight);
        }
        // The scale is set for the controller code as a whole and not for one call, so it goes
        // back to 1 before anything else is evaluated.
        SetControllerPositionScale(1.0f);
        const bool l_bFired = l_alive.Get() != nullptr &&
                              FireKeyedEvents(this, l_pAnimation, l_fPrevious, l_fTime, l_bBackwards);
        // Cleared before the return below, so that the controller code does not keep a pointer to
        // this run, even when the object was deleted.
        ClearControllerReportTarget();
        if (!l_bFired) {
            return;
        }
    }
    if (m_pRoot != nullptr) {
        // The nodes are updated once, after all runs have been applied, so they work with the
        // blended pose.
        m_pRoot->Update(a_fElapsed);
        // Counts from 0 to 4 and round again, so the bounding sphere is computed anew on each
        // fifth step rather than on each one.
        m_nUpdateCounter = static_cast<int16_t>((m_nUpdateCounter + 1) % 5);
        if (m_nUpdateCounter == 0) {
            ComputeSphere();
        }
    }
}
