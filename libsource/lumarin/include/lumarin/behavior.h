// Behaviours: small controllers that a scene object owns (Gob::SetAttachBehavior) and runs once per
// update. An attach behaviour glues its object, the child, to a part of another object, the parent:
// it keeps the child at the part's world transform, in the parent's scene and at the parent's
// scale, lists the child among the parent's attached objects, and passes the parent's events on
// to the child through six handlers it registers on the parent. The kinds differ only in what
// they add to the part's transform: nothing, a translation, a rotation, or the child's own
// orientation kept. The camera-follow behaviour moves a camera about a target object.
//
// Ownership: the child owns its behaviour. A behaviour owns the safe pointers of its referenced
// objects and the parent's handler records are the parent's; the behaviour removes them when it
// dies while the parent lives. A parent that dies first is noticed through the safe pointer at
// the child's next update. A child told to die without its parent is deleted inside the parent's
// "Dying": it fires its own "Dying" and clears the safe pointers aimed at it before the parent is
// gone, so hosts that hold objects through safe pointers never keep a dead address.
#pragma once

#include <cstdint>

#include "lumarin/safepointer.h"
#include "math3d/list.h"
#include "math3d/vector.h"

class CLumBehaviorAttach;
class CLumBehaviorCameraFollow;
class CLumObject;
class Gob;
class Part;
class Scene;
struct CallBack;

class CLumBehavior {
public:
    static constexpr int kTypeBase = 0;
    static constexpr int kTypeAttach = 1001;
    static constexpr int kTypeAttachTranslate = 1002;
    static constexpr int kTypeAttachRotate = 1003;
    static constexpr int kTypeCameraFollow = 1005;
    static constexpr int kTypeAttachNoOrientation = 1008;

    explicit CLumBehavior(Gob* a_pObject) : m_pObject(a_pObject) {}
    virtual ~CLumBehavior();
    CLumBehavior(const CLumBehavior&) = delete;
    CLumBehavior& operator=(const CLumBehavior&) = delete;

    // Not a service table: the behaviour kinds are one family of real classes (attach and its three
    // kinds, camera follow) that objects hold through this base. What the base answers is the
    // base behaviour's own behaviour: no scene work, no command keywords, no kind.
    virtual void SceneChanged(Scene*, Scene*) {}
    virtual void UpdateScene() {}
    // Brings the referenced objects up to date first; 1 while the object lives and this is still
    // its behaviour, else 0 (the behaviour or its object may be gone: touch neither).
    virtual int Update(float a_fTimeStep);
    // 1 when the text's first word is a keyword of the kind and its value was taken.
    virtual int HandleCommand(const char*) { return 0; }
    virtual int GetTypeCode() { return kTypeBase; }
    virtual CLumBehaviorAttach* AsAttach() { return nullptr; }
    virtual CLumBehaviorCameraFollow* AsCameraFollow() { return nullptr; }

    // Objects updated before this behaviour runs; owned pointers.
    List<SafePointer<CLumObject>*> m_referenced;
    Gob* m_pObject;

protected:
    // Whether the guarded object still lives and the behaviour is still its behaviour. Static, so
    // that it may be asked about a behaviour that is deleted already: only the address is compared.
    static bool IsCurrent(const SafePointer<CLumObject>& a_object, const CLumBehavior* a_pBehavior);
};

class CLumBehaviorAttach : public CLumBehavior {
public:
    // Moves the child into the parent's scene, to the attach point, to the parent's scale, and
    // registers the handlers on the parent.
    CLumBehaviorAttach(Gob* a_pChild, Gob* a_pParent, Part* a_pAttachPoint);
    ~CLumBehaviorAttach() override;

    void UpdateScene() override;
    int Update(float a_fTimeStep) override;
    int HandleCommand(const char* a_pText) override;
    int GetTypeCode() override { return kTypeAttach; }
    CLumBehaviorAttach* AsAttach() override { return this; }
    // Takes the attach point's world transform and passes the event down the attachment chain.
    virtual void UpdateDependentPosition();

    Gob* GetParent() const;

    SafePointer<CLumObject> m_parent;
    Part* m_pAttachPoint;
    int32_t m_nDieWithoutParent = 0;
    // On the parent: "*", "UpdateDependentPosition", "propagatecolorshift", "propagateillumination",
    // "propagaterender", "propagateviewvolume".
    CallBack* m_apHandlers[6] = {};

protected:
    // The command keywords every attach kind knows; the derived kinds add their own first.
    int HandleAttachCommand(const char* a_pText);
};

class CLumBehaviorAttachTranslate : public CLumBehaviorAttach {
public:
    using CLumBehaviorAttach::CLumBehaviorAttach;

    int Update(float a_fTimeStep) override;
    int HandleCommand(const char* a_pText) override;
    int GetTypeCode() override { return kTypeAttachTranslate; }

    // Added to the part's position, turned by the child's orientation.
    Vector m_vTranslation{0.0f, 0.0f, 0.0f};
};

class CLumBehaviorAttachRotate : public CLumBehaviorAttach {
public:
    using CLumBehaviorAttach::CLumBehaviorAttach;

    int Update(float a_fTimeStep) override;
    int HandleCommand(const char* a_pText) override;
    int GetTypeCode() override { return kTypeAttachRotate; }

    // Degrees about x, y and z, applied after the part's orientation.
    Vector m_vRotation{0.0f, 0.0f, 0.0f};
};

class CLumBehaviorAttachNoOrientation : public CLumBehaviorAttach {
public:
    using CLumBehaviorAttach::CLumBehaviorAttach;

    int Update(float a_fTimeStep) override;
    int GetTypeCode() override { return kTypeAttachNoOrientation; }
};

// Moves a camera about a target object: the focus follows the target (plus an offset) with spring
// smoothing, and the camera looks at it from dist away under the yaw and pitch in degrees. Turn,
// tilt and speed are one-shot rates that the next update consumes. When the target dies the
// camera drops the behaviour at its next update.
class CLumBehaviorCameraFollow : public CLumBehavior {
public:
    CLumBehaviorCameraFollow(Gob* a_pCamera, CLumObject* a_pTarget);

    int Update(float a_fTimeStep) override;
    // The keywords are the field names without their prefix, "offset" taking three numbers.
    int HandleCommand(const char* a_pText) override;
    int GetTypeCode() override { return kTypeCameraFollow; }
    CLumBehaviorCameraFollow* AsCameraFollow() override { return this; }

    SafePointer<CLumObject> m_target;
    Vector m_vFocus{0.0f, 0.0f, 0.0f};
    Vector m_vOffset{0.0f, 0.0f, 1.0f};
    float m_fDist = 8.0f;
    float m_fSpeed = 0.0f;
    float m_fSpring = 1.0f;
    float m_fYaw = 0.0f;
    float m_fTurn = 0.0f;
    float m_fPitch = 45.0f;
    float m_fTilt = 0.0f;
    float m_fClampYaw = 0.0f;
    float m_fMinYaw = 0.0f;
    float m_fMaxYaw = 360.0f;
    float m_fClampPitch = 0.0f;
    float m_fMinPitch = 0.0f;
    float m_fMaxPitch = 360.0f;
    float m_fClampDist = 0.0f;
    float m_fMinDist = 0.0f;
    float m_fMaxDist = 10.0f;
};
