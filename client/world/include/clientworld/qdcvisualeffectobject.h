// CQDCVisualEffectObject: a visual effect standing at a place of its own, hung on no other object:
// a row of the rules' "visualeffects" played at a location, the middle effect of an area of effect,
// hit sparks, the walk marker. It shows one CQDCVisualEffectModel, whose animations are named after
// the phases, and runs
//
//   impact (its sound once) -> duration (looping sound; not for a one-shot) -> cessation
//   -> lingering (3000 ms, none with no linger) -> deleted, or done and kept for Restart.
//
// The phases start through SetPhase; the duration phase lasts until phase 3 is asked for. An object
// that deletes itself does so inside its own AIUpdate, which the AI list's walk tolerates; a kept
// object (the walk marker) belongs to whoever made it.
#pragma once

#include <cstdint>
#include <memory>

#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcobject.h"
#include "math3d/quaternion.h"
#include "tavbase/resref.h"

class CTavSoundSource;
class Scene;

// The effect model: an animated model of kind 8 whose engine object is made with the class text
// "visualeffect" and whose animation ids are the phases.
class CQDCVisualEffectModel : public CQDCAnimBase {
public:
    enum EPhase : uint16_t { kPhaseNone = 0, kPhaseImpact = 1, kPhaseDuration = 2, kPhaseCessation = 3 };

    CQDCVisualEffectModel();
    ~CQDCVisualEffectModel() override = default;
    // The whole model only; 0 when the engine cannot load it (a model loaded before stays).
    int32_t LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    // "default", "impact", "duration", "cessation"; empty for any other id.
    CTavString GetAnimationName(uint16_t a_nPhase) override;
    // The phase's animation by name; 1 when the model has it and played it.
    int32_t PlayAnimation(uint16_t a_nPhase, float a_fSpeed, int32_t a_nFlags, float a_fStartTime) override;
};

class CQDCVisualEffectObject : public CQDCObject {
public:
    using EPhase = CQDCVisualEffectModel::EPhase;
    static constexpr uint32_t kLingerMs = 3000;
    // Effect sounds play this far above the object's place, in this priority group.
    static constexpr float kSoundRaise = 1.5f;
    static constexpr uint8_t kSoundGroup = 11;
    // The owner kind that picking reports for the model's engine object, and the light priority of
    // its lights.
    static constexpr uintptr_t kOwnerKind = 11;
    static constexpr int32_t kLightPriority = 3;

    // Time of last update now, delete when done set, row -1. With a_bRegister the object takes the
    // next free id of the client's object array and joins the AI list, which then updates it.
    explicit CQDCVisualEffectObject(bool a_bRegister);
    // Leaves the array (when it registered), stops the duration sound and releases the model.
    ~CQDCVisualEffectObject() override;

    void AIUpdate() override;
    // Creates the effect model when there is none and loads the name; 1 on success.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }
    using CQDCObject::SetPosition;
    // Moves the object, its duration sound and its model; rows 39 and 40 turn towards the
    // player's creature, and with orient with ground the model lies on the ground below.
    void SetPosition(float a_fX, float a_fY, float a_fZ) override;
    void SetScene(Scene* a_pScene) override;

    // Reads the row of "visualeffects" and loads its model; false for a row the table does not
    // hold or a named model that does not load (the caller deletes the object). A row that names
    // no model loads without one.
    bool Load(uint16_t a_nRow);
    // Phase 1, 2 or 3 starts (anything else is ignored).
    void SetPhase(uint16_t a_nPhase);
    void SetLoopImpact(int32_t a_bLoop);
    // A kept object plays again: time of last update now, not done, not ending.
    void Restart();

    CQDCVisualEffectModel* GetEffectModel() const { return static_cast<CQDCVisualEffectModel*>(GetAnimBase()); }
    Gob* GetEffectGob() const { return GetAnimBase() != nullptr ? GetAnimBase()->m_pModel : nullptr; }
    CTavSoundSource* GetDurationSound() const { return m_pDurationSound.get(); }
    // Animations play at 0.8 for row 40, at 1.0 otherwise.
    float PhaseSpeed() const { return m_nRow == 40 ? 0.8f : 1.0f; }

    std::unique_ptr<CTavSoundSource> m_pDurationSound;
    int32_t m_nLingerTimer = 0;
    int32_t m_nPhaseTimer = 0;
    int32_t m_nRow = -1;
    uint16_t m_nPhase = CQDCVisualEffectModel::kPhaseNone;
    int32_t m_bEnding = 0;
    int32_t m_bDone = 0;
    int32_t m_bOneShot = 0;
    int32_t m_bDeleteWhenDone = 1;
    int32_t m_bOrientWithGround = 0;
    int32_t m_bLeaveSceneWhenDone = 0;
    int32_t m_bNoLinger = 0;
    int32_t m_bLoopImpact = 0;
    // The rotation the model last took.
    Quaternion m_orientation = {1.0f, 0.0f, 0.0f, 0.0f};

private:
    // The scene the model is in, or else the area's (the object's, or the module's current one).
    Scene* GroundScene() const;
    // Now, on the world timer that runs for the object.
    void StampNow();
    CResRef RowSound(const char* a_pColumn) const;

    bool m_bRegistered = false;
};

// The turn from (0, 0, 1) onto the ground normal under a point (a line test in the scene from 10
// above to 10 below); false without scene or without ground there, the point then unchanged.
bool QDCGroundBelow(Scene* a_pScene, const Vector& a_vPoint, Vector& r_vGround, Quaternion& r_turn);

// A looping positional source of the sound in the group at (x, y, z + a_fRaise), playing and
// recorded with the client's sounds; the caller owns it (deleting it stops it). Null for an empty
// name.
std::unique_ptr<CTavSoundSource> QDCStartLoopingSound(const CResRef& a_cName, const Vector& a_vPosition, float a_fRaise,
                                                      uint8_t a_nGroup);
