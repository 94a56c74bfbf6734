// Parts: the per-object tree that mirrors a model's node tree. The node stays shared and read-only;
// the part holds what is the object's own: the node's current local position, orientation and
// scale, and the state of its kind. A part lies relative to its parent, the root part relative to
// its object (lumarin/gob.h); parts of static scene geometry have no object and hold world values.
//
// Ownership: a part owns its children and deletes them, last first, when it dies; it never owns
// its node or its object.
//
// So far the part base and the light kind stand: the transforms and the light's fields that the
// light manager (lumarin/lightmanager.h) reads and writes. The other kinds, tree building from the
// nodes and drawing come with the rest of the parts.
#pragma once

#include <cstdint>

#include "math3d/list.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

struct MdlNode;
struct MdlNodeLight;
class Gob;
class PartLight;

class Part {
public:
    // A part of the node (null for parts made without one); the caller links it into a tree.
    explicit Part(MdlNode* a_pNode);
    virtual ~Part();
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // The node's name; empty without a node.
    const char* GetName() const;
    // The part's place in the world: its own transform carried up through its parents and then
    // through its object's scale, orientation and position. Without an object the part's own local
    // position and orientation are the answer.
    virtual void GetWorldTransform(Vector& r_position, Quaternion& r_orientation) const;
    const List<Part*>& GetChildren() const { return m_children; }
    Part* GetParent() const { return m_pParent; }
    Gob* GetObject() const { return m_pObject; }

    // Kind queries: the part itself when it is of that kind, else null.
    virtual PartLight* AsLight() { return nullptr; }

    // Appends an owned child and makes this part its parent; false when the child already has a
    // parent or the list cannot grow.
    bool AddChild(Part* a_pChild);

    MdlNode* m_pNode;
    Vector m_position{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fScale = 1.0f;
    int32_t m_nNodeNumber = 0;
    List<Part*> m_children;
    Part* m_pParent = nullptr;
    Gob* m_pObject = nullptr;
};

// A light of an object or of the scene's static geometry. The node gives the light's kind
// (shadow, dynamic, affect-dynamic, ambient-only), its priority, whether it fades and its flares;
// the part carries the animated values (colour, radius, multiplier) and the light manager's
// working state, which lives in the part so that fades carry over from object to object and from
// frame to frame.
class PartLight : public Part {
public:
    // Takes the node's kind flags; the object is the owner (null for static scene geometry).
    PartLight(MdlNodeLight* a_pNode, Gob* a_pObject);

    PartLight* AsLight() override { return this; }
    MdlNodeLight* GetLightNode() const;

    // Read from the node; a part made without a node answers the node's defaults (priority 5,
    // fading, no flare colour shifts).
    int32_t GetNodeLightPriority() const;
    bool IsFadingLight() const;
    int32_t CountFlareColorShifts() const;
    // The priority that orders the light: the override when set, else the node's.
    int32_t GetPriority() const { return m_nPriorityOverride != 0 ? m_nPriorityOverride : GetNodeLightPriority(); }
    bool IsColourZero() const { return m_colour.x == 0.0f && m_colour.y == 0.0f && m_colour.z == 0.0f; }
    // Takes the world position from the part's place in its tree (GetWorldTransform).
    void UpdateWorldPosition();

    Vector m_colour{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    int32_t m_nShadow = 0;
    float m_fShadowRadius = -1.0f;
    float m_fVerticalDisplacement = 0.0f;
    int32_t m_nAmbientOnly = 0;
    int32_t m_nAffectDynamic = 0;
    int32_t m_nIsDynamic = 0;
    // The value the object gives all its lights.
    int32_t m_nLightParameter = 0;

    // The light manager's working state.
    // 0: the node's priority holds.
    int32_t m_nPriorityOverride = 0;
    // Fades of the full and of the dynamic selection, 0 to 1.
    float m_fFirstFade = 0.0f;
    float m_fSecondFade = 0.0f;
    // To the point of the last UpdateForPoint, in the horizontal plane.
    float m_fDistance = 0.0f;
    // The intensity the colour is scaled by when the light is loaded ("multiplier").
    float m_fMultiplier = 1.0f;
    float m_fShadowFade = 0.0f;
    Vector m_worldPosition{0.0f, 0.0f, 0.0f};
};
