// CQDCAreaOfEffectObject: the client's copy of a lasting spell area (a fog, a wall, a zone about a
// caster): its shape and size, the visual it lasts with and where that visual sits, the models
// it scatters over its ground and its one-shot sound, all from its row of the persistent visual
// effect table. Its area lists it while it stands there.
#pragma once

#include <cstdint>

#include "clientworld/qdcobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDCArea;

class CQDCAreaOfEffectObject : public CQDCObject {
public:
    static constexpr int32_t kModelSets = 3;
    enum Shape : uint8_t { SHAPE_CIRCLE = 0, SHAPE_RECTANGLE = 1 };

    // One set of models scattered over the area: how many play at once, for how long, and how
    // much they keep to the edge.
    struct ModelSet {
        CResRef m_cModel;
        int32_t m_nActive = 0;
        int32_t m_nDuration = 0;
        float m_fEdgeWeight = 0.0f;
    };

    explicit CQDCAreaOfEffectObject(uint32_t a_nId = QD_OBJECT_INVALID);
    // Leaves its area first.
    ~CQDCAreaOfEffectObject() override;

    CQDCAreaOfEffectObject* AsClientAreaOfEffectObject() override { return this; }
    using CQDCObject::SetPosition;
    using CQDCObject::SetOrientation;
    void AIUpdate() override { MeasureFrameTimeStep(); }
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override { return LoadModelOfObject(a_cModel, a_nPart, 0); }
    void UnloadModelPart(uint8_t a_nPart) override { UnloadModelPartOfModel(a_nPart); }
    void DestroyModel() override { DestroyModelOfObject(); }

    // Takes shape, size, visual, models and sound from the row of the persistent visual effect
    // table; 0 (the object unchanged) when the row's lasting visual has no impact node, which a row
    // outside the table never has.
    int LoadFromType(int32_t a_nRow);

    // Joins the area's list and draws in its scene; one area at a time.
    void AddToArea(CQDCArea* a_pArea);
    void RemoveFromArea();
    void ForgetArea() { m_pArea = nullptr; }
    CQDCArea* GetArea() const { return m_pArea; }

    int32_t m_nType = -1;
    uint32_t m_oidCreator = QD_OBJECT_INVALID;
    // Whether it draws in its area's main scene.
    int32_t m_bInScene = 0;
    uint8_t m_nShape = SHAPE_CIRCLE;
    float m_fRadius = 1.0f;
    float m_fWidth = 1.0f;
    float m_fLength = 1.0f;
    int32_t m_bOrientWithGround = 0;
    int32_t m_nDurationVisual = -1;
    CTavString m_sImpactNode;
    ModelSet m_aModelSets[kModelSets];
    CResRef m_cOneShotSound;
    int32_t m_nOneShotPercentage = 0;

private:
    CQDCArea* m_pArea = nullptr;
};

// The name the object goes by where it is told of.
using CQDCAreaOfEffect = CQDCAreaOfEffectObject;
