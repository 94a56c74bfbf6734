// The marker of the module's start location in the open area: where the player enters and the
// way he faces. It is a placed instance with a model of its own ("sol_start", object type 14,
// linked back to the marker so that a pick on it yields the marker), but no area's instance list
// holds it: the start location lives in the module information, which the main window writes
// whenever the marker is placed or moved. The main window owns the one marker there is.
#pragma once

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "qdtoolset/qdtclassdef.h"

class Scene;

class TQDStartPositionInstance : public TQDBase {
public:
    // The object type by which the area view's picking knows the marker.
    static constexpr int kObjectType = 14;

    // At (-1, -1, -1), orientation (0, 0, 0, 0); the model is made but neither moved nor put into
    // the scene.
    explicit TQDStartPositionInstance(Scene* a_pScene = nullptr);
    // With a scene, the model is moved and turned there (still not put into the scene).
    TQDStartPositionInstance(Scene* a_pScene, const Quaternion& a_qOrientation, const Vector& a_vPosition);
    // The model goes before the base.
    ~TQDStartPositionInstance() override;

    // The marker has no name lists to rebuild its model from, and no blueprint.
    void RecreateModel() override;
    CLumObject* CreateModel(const TQDNameList& a_models, const TQDNameList& a_others) override;
    void SetTemplate(TQDTemplate* a_pNewTemplate) override;
    TQDStartPositionInstance* AsStartPosition() { return this; }

    // Puts the model into the scene when there are both.
    void AddToScene();
    // The model, then the base.
    void SetPosition(float a_fX, float a_fY, float a_fZ);
    void SetOrientation(float a_fW, float a_fX, float a_fY, float a_fZ);
    // Where the model stands and how it is turned; the base's values without a model.
    Vector GetModelPosition() const;
    Quaternion GetModelOrientation() const;
};
