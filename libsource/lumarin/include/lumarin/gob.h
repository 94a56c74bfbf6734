// Gob: a scene object, the thing a host places in a scene. It owns a tree of parts built from its
// model (lumarin/part.h) and puts them into the world through its own placement: parts hang below
// the object, and the object's position, orientation and scale carry them into world space.
//
// So far only the placement stands, which is what the parts' world transforms and the lights that
// belong to an object read; models, animation, behaviours and drawing come with the rest of the
// object.
#pragma once

#include <cstdint>

#include "math3d/list.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

struct Model;
class PartLight;

class Gob {
public:
    Gob() = default;
    virtual ~Gob() = default;
    Gob(const Gob&) = delete;
    Gob& operator=(const Gob&) = delete;

    const Vector& GetPosition() const { return m_position; }
    const Quaternion& GetOrientation() const { return m_orientation; }
    // The current scale, the one that carries the parts into the world.
    float GetScale() const { return m_fScale; }
    void SetPosition(const Vector& a_position) { m_position = a_position; }
    void SetOrientation(const Quaternion& a_orientation) { m_orientation = a_orientation; }
    void SetScale(float a_fScale) { m_fScale = a_fScale; }
    // The main model; null until one is given. The object holds no reference through this alone.
    Model* GetModel() const { return m_pModel; }
    void SetModel(Model* a_pModel) { m_pModel = a_pModel; }

    // Set by the light parts built for the object: one of them is dynamic or lights dynamic
    // objects.
    int32_t m_nCarriesDynamicLights = 0;
    // The object's light parts that are not dynamic; not owned.
    List<PartLight*> m_staticLights;

private:
    Model* m_pModel = nullptr;
    Vector m_position{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fScale = 1.0f;
};
