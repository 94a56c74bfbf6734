// Animations on scene objects: finding an animation by name in a model chain, and the animations
// that code builds in memory, such as turning a node towards another object.
//
// An object plays animations through its run list (AnimRun, lumarin/gob.h): the first run is on
// top and is applied last, so it has the final say. A code-driven animation owns its Animation and
// plays it through one run that it keeps in the object's list; the object owns that run and tells
// the animation when it deletes it.
// Engine thread only, like the rest of the engine.
#pragma once

#include <cstdint>

#include "lumarin/lumobject.h"
#include "lumarin/safepointer.h"

class Gob;
class Part;
struct AnimRun;
struct Animation;
struct Model;

// The model's animation of the name (without regard to case), else the supermodel's; at the end
// of the chain the last model's "default" animation. Null for a null name or when none is found.
Animation* FindAnimation(Model* a_pModel, const char* a_pName);
// The product of the animation scales of the models from a_pModel up to the one that owns the
// animation, that one excluded.
float GetAnimationScale(Model* a_pModel, Animation* a_pAnimation);

// The base of code-driven animations.
class CustomAnimation {
public:
    CustomAnimation() = default;
    // Deletes the animation.
    virtual ~CustomAnimation();
    CustomAnimation(const CustomAnimation&) = delete;
    CustomAnimation& operator=(const CustomAnimation&) = delete;

    virtual bool IsRunning() = 0;
    virtual void Stop() = 0;
    // Once per frame, before the object advances its runs.
    virtual void Update() = 0;

    uint8_t m_nStopRequested = 0;
    // Owned.
    Animation* m_pAnimation = nullptr;
    // Owned by the object's run list; null once the object deleted it.
    AnimRun* m_pRun = nullptr;
};

// Turns a node of its owner towards a node of another object. Its animation holds one orientation
// controller of two keys 0.25 s apart on the looking node; every frame the first key becomes the
// node's current orientation, the second the one facing the target, and the run starts again from
// 0, so the node covers the part of the remaining turn that the frame's time gives.
class LookAtAnimation : public CustomAnimation {
public:
    // The name of the built animation.
    static constexpr const char* kAnimationName = "LookAtAnimation";
    // Neither limit goes beyond this (degrees), so the node never looks straight up or down.
    static constexpr float kMaxLimit = 89.0f;

    // Limits, turn time and distance count by their absolute values; builds the animation.
    LookAtAnimation(CLumObject* a_pTarget, Part* a_pTargetPart, Gob* a_pOwner, Part* a_pLookingPart, float a_fYawLimit,
                    float a_fPitchLimit, float a_fTurnTime, float a_fMaxDistance);
    // Takes its run out of the owner's run list (the owner deletes it).
    ~LookAtAnimation() override;

    bool IsRunning() override;
    void Stop() override { m_nStopRequested = 1; }
    // Stops when the target died or went beyond the distance; a stop keeps the node where it is and
    // lets the run fade out once. Otherwise aims the second key and restarts the run.
    void Update() override;
    // The animation: one node per part from the owner's root part down to the looking part, with
    // the part's node number; the looking node ("looking") holds the controller, its ancestors are
    // "lookingParent".
    virtual void Build();

    SafePointer<CLumObject> m_target;
    Gob* m_pOwner = nullptr;
    Part* m_pTargetPart = nullptr;
    Part* m_pLookingPart = nullptr;
    float m_fYawLimit = 0.0f;
    float m_fPitchLimit = 0.0f;
    float m_fTurnTime = 0.0f;
    float m_fMaxDistance = 0.0f;
    // Orientations x, y, z, w inside the controller's data: the second key and the first.
    float* m_pTargetKey = nullptr;
    float* m_pCurrentKey = nullptr;
    uint8_t m_nFinished = 0;
};

// A code-driven animation of the object that plays the run forgets it: the run is about to be
// deleted. Called before the events that announce the deletion, so a handler cannot delete it too.
void ForgetAnimRun(Gob* a_pObject, const AnimRun* a_pRun);
// ForgetAnimRun, then deletes the run.
void DeleteAnimRun(Gob* a_pObject, AnimRun* a_pRun);
