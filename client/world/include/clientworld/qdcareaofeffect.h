// CQDCAreaOfEffectObject: the client's copy of a lasting spell area (a cloud, a wall, an aura),
// drawn from its row of the rules' "VFX_Persistent": a circle or rectangle over which up to three
// groups of small effect models keep appearing at random spots, plus one "duration" effect in the
// middle and its sounds. It may follow an object. Its area lists it while it stands there.
//
//   loaded -> running (each model: waiting -> impact -> duration for its group's time ->
//             cessation -> waiting 1 ms -> a new spot)
//          -> ending (End: every model in cessation, no new spots)
//          -> removal ready (every model idle, the middle effect done) -> 3000 ms -> it leaves
//             its area and the object array and deletes itself, inside its own AIUpdate.
//
// Models are indexed in group order: the first "NUMACT01" form group 1, then group 2, then 3.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientworld/qdcobject.h"
#include "clientworld/qdcvisualeffectobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class C2DA;
class CQDCArea;
class CTavSoundSource;
class Scene;

class CQDCAreaOfEffectObject : public CQDCObject {
public:
    static constexpr int32_t kGroups = 3;
    static constexpr uint32_t kRemovalDelayMs = 3000;
    static constexpr float kSoundRaise = 1.5f;
    static constexpr uint8_t kSoundGroup = 10;
    // The first letter of "SHAPE".
    static constexpr char SHAPE_CIRCLE = 'C';
    static constexpr char SHAPE_RECTANGLE = 'R';

    // Time of last update now, orientation vector (0, 1, 0), row -1, following nothing.
    CQDCAreaOfEffectObject();
    // Leaves its area first, then releases its models and sounds.
    ~CQDCAreaOfEffectObject() override;

    CQDCAreaOfEffectObject* AsClientAreaOfEffectObject() override { return this; }
    void AIUpdate() override;
    // The object has no single model.
    int LoadModel(const CResRef& /*a_cModel*/, uint8_t /*a_nPart*/) override { return 0; }
    void UnloadModelPart(uint8_t a_nPart) override;
    void DestroyModel() override { ReleaseModels(); }
    using CQDCObject::SetPosition;
    // The middle effect and every placed model move with the object, keeping their spread.
    void SetPosition(float a_fX, float a_fY, float a_fZ) override;
    int SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bRemember, const CResRef& a_cTexture) override;
    int SetEnvironmentMap(int32_t a_bRememberFlag, int32_t a_bRemember, const CResRef& a_cTexture) override;

    // 1 when the models were built; 0 for a row that gives no model (no such row, or group counts
    // below 1), the object then as it was.
    int Load(int32_t a_nRow);
    // Stores the phase; 1 and 3 play once and time their animation, anything else loops.
    void SetModelPhase(uint16_t a_nPhase, int32_t a_nModel);
    // A random spot for the model and the ground under it; 1 when placed.
    int PlaceModel(int32_t a_nModel);
    // The per-model spawn step of AIUpdate.
    void SpawnModels();
    // The cessation: sound, the middle effect and every model in their cessation, no new spots.
    void End();
    // Deletes every model and the middle effect, and the per-model values.
    void ReleaseModels();

    // Joins the area's list; one area at a time.
    void AddToArea(CQDCArea* a_pArea);
    void RemoveFromArea();
    void ForgetArea() { m_pArea = nullptr; }
    CQDCArea* GetArea() const { return m_pArea; }
    // The scene of the object's area, which the creator gives.
    void SetAreaScene(Scene* a_pScene) { m_pScene = a_pScene; }

    int32_t GetModelCount() const { return m_nCount; }
    // The group (0..2) the model belongs to; -1 outside the models.
    int32_t GroupOfModel(int32_t a_nModel) const;
    // The offset of a spot of the group from the middle, before it is turned with the object.
    Vector DrawSpot(int32_t a_nGroup) const;

    // ---- Per model, m_nCount each ----
    std::vector<std::unique_ptr<CQDCVisualEffectModel>> m_aModels;
    std::vector<int32_t> m_aDurationTimers;
    std::vector<int32_t> m_aSpawnDelays;
    std::vector<int32_t> m_aAnimationTimers;
    std::vector<uint8_t> m_aInScene;
    std::vector<uint16_t> m_aPhases;

    int32_t m_anGroupDurations[kGroups] = {0, 0, 0};
    int32_t m_anGroupCounts[kGroups] = {0, 0, 0};
    int32_t m_nCount = 0;
    float m_fRadius = 1.0f;
    float m_fWidth = 1.0f;
    float m_fLength = 1.0f;
    int32_t m_nCessationTimer = 0;
    int32_t m_bRemovalReady = 0;
    int32_t m_bEnding = 0;
    uint8_t m_anEdgeWeights[kGroups] = {0, 0, 0};
    char m_nShape = SHAPE_CIRCLE;
    Scene* m_pScene = nullptr;
    std::unique_ptr<CQDCVisualEffectObject> m_pDurationEffect;
    int32_t m_bDurationEffectInScene = 0;
    std::unique_ptr<CTavSoundSource> m_pDurationSound;
    CResRef m_cOneShotSound;
    int32_t m_nOneShotPercentage = 0;
    int32_t m_bOrientWithGround = 0;
    int32_t m_nRow = -1;
    int32_t m_bSoundsStarted = 0;
    // The object whose place it takes every frame: the creature an aura is linked to, as the
    // server's add message names it.
    uint32_t m_oidFollowed = QD_OBJECT_INVALID;

private:
    // The middle effect: the model its "visualeffects" row names at the first node column.
    void LoadMiddleEffect(const C2DA& a_visuals, int32_t a_nVisual);
    CResRef RowSound(const char* a_pColumn) const;
    void StartSounds();
    // Takes itself out of its area and the object array and deletes itself.
    void RemoveSelf();

    CQDCArea* m_pArea = nullptr;
};

// The name the object goes by where it is told of.
using CQDCAreaOfEffect = CQDCAreaOfEffectObject;
