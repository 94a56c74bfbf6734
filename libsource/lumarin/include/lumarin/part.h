// Parts: the per-object tree that mirrors a model's node tree. The node stays shared and read-only;
// the part holds what is the object's own: the node's current local position, orientation and
// scale, its material, its vertex data and the state of its kind. A part lies relative to its
// parent, the root part relative to its object (lumarin/gob.h); parts of static scene geometry have
// no object and hold world values.
//
//   CLumPart (the host's view)
//     Part                     plain node
//       PartLight              light
//       PartCamera             camera
//       PartReference          reference: owns the object made from the referenced model
//       PartProjection         no node: the base of the shadow and beam parts
//       PartEmitter            emitter
//       PartTriMesh            trimesh
//         PartAnimMesh         animmesh
//         PartDanglyMesh       danglymesh
//         PartSkin             skin
//         PartAABB             aabb (walk and collision meshes)
//
// Each node kind's new-part routine (lumarin/mdlnode.h) makes its kind of part; the trigger kind
// makes none, and BuildPart skips it with its subtree.
//
// Ownership: a part owns its children (deleted last first when it dies, after the kind's own
// data), its material, a mesh part its vertex primitive, its own vertex colours and its baked
// buffers; a reference part owns its object. A part never owns its node, its parent or its object.
//
// Ray tests (parthittest.cpp) work in each part's own frame and shorten the segment at every hit.
// Drawing (partrender.cpp) sets each part's colours and material, then sends its geometry.
// Shadow volumes (partshadow.cpp, partprojection.cpp, lumarin/shadow.h), particles and skinning
// come with their own code; kinds without them do what the plain part does (nothing drawn,
// children updated).
// Engine thread only, like the rest of the engine.
#pragma once

#include <cstdint>

#include "lumarin/requestpool.h"
#include "lumarin/safepointer.h"
#include "math3d/list.h"
#include "math3d/plane.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

struct MdlNode;
struct MdlNodeLight;
struct MdlNodeEmitter;
struct MdlNodeCamera;
struct MdlNodeReference;
struct MdlNodeTriMesh;
struct MdlNodeSkin;
struct MdlNodeAnimMesh;
struct MdlNodeDanglyMesh;
struct MdlNodeAABB;
struct TileData;
class CHitInfo;
class CLumShadowData;
class Gob;
class Material;
class Part;
class PartLight;
class PartCamera;
class PartTriMesh;
struct MergedMeshSource;
class PartAnimMesh;
class PartEmitter;
class LightningEmitter;
class Particle;
class CLumObject;
struct CallBack;
class PartReference;
class PartProjection;
class PartShadow;
class PartBeam;
class PartAABB;
class PartDanglyMesh;
class PartSkin;
class PartTrigger;
class VertexPrimitive;
class WindManager;

// What the host sees of a part.
class CLumPart {
public:
    virtual ~CLumPart() = default;
    // The node's name; empty for a part made without a node.
    virtual const char* GetName() const = 0;
    // Carries a world position and orientation into the part's own frame.
    virtual void WorldToLocal(Vector& r_position, Quaternion& r_orientation) const = 0;
    virtual void GetWorldTransform(Vector& r_position, Quaternion& r_orientation) const = 0;
    virtual const List<Part*>& GetChildren() const = 0;
    virtual Part* GetParent() const = 0;
    virtual Gob* GetObject() const = 0;
    // The segment from a_start to r_end (both in the frame above the part) against the part and
    // its subtree, their geometry scaled by a_fScale times each part's scale; a hit shortens r_end
    // to the nearest hit point, copies it to r_pPoint (when given) and the record's hit point, and
    // turns the record's normal into that frame. A null record selects the scratch record
    // (lumarin/hitinfo.h). Answers the number of hits; a part of an object with no mesh below it
    // is not tested.
    virtual int HitTest(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo,
                        float a_fScale) = 0;
};

class Part : public CLumPart {
public:
    // A part of the node (null for projected parts) with the defaults; the caller links it into a
    // tree and sets its object.
    explicit Part(MdlNode* a_pNode);
    // Deletes the children, last first, then the material.
    ~Part() override;
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    const char* GetName() const override;
    // The inverse of GetWorldTransform, from the top down: the parent's (or the object's)
    // transform is undone first, then the part's own; positions are divided by the scale of the
    // frame above. Exact when every scale on the way is 1.
    void WorldToLocal(Vector& r_position, Quaternion& r_orientation) const override;
    // The part's place in the world: its own transform carried up through its parents and then
    // through its object's scale, orientation and position. Without an object the part's own local
    // position and orientation are the answer.
    void GetWorldTransform(Vector& r_position, Quaternion& r_orientation) const override;
    const List<Part*>& GetChildren() const override { return m_children; }
    Part* GetParent() const override { return m_pParent; }
    Gob* GetObject() const override { return m_pObject; }
    int HitTest(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo, float a_fScale) override;
    // The part's own geometry against the segment in the part's frame, scaled by a_fScale; a hit
    // shortens r_end. No geometry, no hit. Answers 0 for no hit; kHitStartsInsideBox
    // (lumarin/hitinfo.h) when a bounding-box test started inside the box.
    virtual int HitTestSelf(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo,
                            float a_fScale);

    // Kind queries: the part itself when it is of that kind, else null. Every mesh kind answers
    // AsTriMesh.
    virtual PartLight* AsLight() { return nullptr; }
    virtual PartCamera* AsCamera() { return nullptr; }
    virtual PartTriMesh* AsTriMesh() { return nullptr; }
    virtual PartAnimMesh* AsAnimMesh() { return nullptr; }
    virtual PartEmitter* AsEmitter() { return nullptr; }
    virtual PartReference* AsReference() { return nullptr; }
    virtual PartProjection* AsProjection() { return nullptr; }
    virtual PartShadow* AsShadow() { return nullptr; }
    virtual PartBeam* AsBeam() { return nullptr; }
    virtual PartAABB* AsAABB() { return nullptr; }
    virtual PartDanglyMesh* AsDanglyMesh() { return nullptr; }
    virtual PartSkin* AsSkin() { return nullptr; }
    // No kind answers it.
    virtual Part* AsReserved() { return nullptr; }
    // A plain part (and an emitter) answers itself; every other kind none.
    virtual Part* AsPlainPart() { return this; }
    // Only the game client's trigger parts (lumarin/parttrigger.h) answer it.
    virtual PartTrigger* AsTriggerPart() { return nullptr; }

    // The part's shadow-volume geometry for a light in the part's frame; nothing for kinds
    // without a mesh.
    virtual void BuildShadowVolume(const Vector& a_lightPosition, float a_fLength, const Plane& a_ground,
                                   CLumShadowData* a_pData);
    // Colours and material before drawing, then the geometry; nothing for a plain part.
    virtual void ApplyMaterial();
    virtual void Render();
    // The per-frame step; passed on to every child.
    virtual void Update(float a_fElapsed);
    // Runs once on the root after a tree is built; passed on to every child.
    virtual void Link(Part* a_pRoot);
    virtual Vector GetZeroVector() const;
    // Widens the box (in the object's frame) by every vertex of every mesh part of the subtree;
    // a_fScale is the scale that the frame above the part carries (the object's at the root).
    virtual void ExtendBounds(Vector& r_min, Vector& r_max, float a_fScale);
    // The sphere around the subtree in the part's own frame; the part's origin is always inside.
    virtual void GetBoundingSphere(Vector& r_centre, float& r_fRadius);

    // Appends an owned child and makes this part its parent; false when the child already has a
    // parent or the list cannot grow.
    bool AddChild(Part* a_pChild);
    // Recomputes the has-mesh-below flag of the whole subtree; answers this part's flag.
    uint8_t UpdateHasMeshBelow();

    MdlNode* m_pNode;
    Vector m_position{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    float m_fScale = 1.0f;
    // The node's number, copied when the tree is built; animations match parts by it.
    int32_t m_nNodeNumber = 0;
    // 1 when the part or a part below it is a mesh part.
    uint8_t m_nHasMeshBelow = 0;
    List<Part*> m_children;
    Part* m_pParent = nullptr;
    // Null for parts of the scene's static geometry.
    Gob* m_pObject = nullptr;
    // Owned; mesh parts make one.
    Material* m_pMaterial = nullptr;
    // 1 once code set the local transform directly: animations leave the part's controllers alone.
    int32_t m_nHeld = 0;
};

// Parts alive now, of every kind.
int32_t GetLivePartCount();

// Merges a sphere (a_centre, a_fRadius) into the running sphere (r_centre, r_fRadius): when one
// holds the other, or the centres coincide, the larger one is the result; otherwise the smallest
// sphere around both.
void MergeBoundingSphere(Vector& r_centre, float& r_fRadius, const Vector& a_centre, float a_fRadius);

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
    Part* AsPlainPart() override { return nullptr; }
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
    // glColor4f with the colour, which becomes the current light colour.
    void ApplyMaterial() override;

    // "color"
    Vector m_colour{0.0f, 0.0f, 0.0f};
    // "radius"
    float m_fRadius = 0.0f;
    int32_t m_nShadow = 0;
    // "shadowradius"
    float m_fShadowRadius = -1.0f;
    // "verticaldisplacement"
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
    // How bright the light's lens flare shows, 0 to 1; it rises while nothing blocks the light and
    // falls while something does, so it carries over from frame to frame.
    float m_fFlareIntensity = 0.0f;
};

class PartCamera : public Part {
public:
    explicit PartCamera(MdlNodeCamera* a_pNode);

    PartCamera* AsCamera() override { return this; }
    Part* AsPlainPart() override { return nullptr; }
};

// The place where an object made from another model hangs; the object that builds the tree makes
// that object and hands it to the part.
class PartReference : public Part {
public:
    explicit PartReference(MdlNodeReference* a_pNode);
    // Deletes the referenced object.
    ~PartReference() override;

    PartReference* AsReference() override { return this; }
    Part* AsPlainPart() override { return nullptr; }
    MdlNodeReference* GetReferenceNode() const;

    // Owned.
    Gob* m_pReferencedObject = nullptr;
    int32_t m_nReserved = 0;
};

// A shadow or beam cast by a static mesh part from a light: geometry of its own, no node.
class PartProjection : public Part {
public:
    // Makes the vertex-cache entry, an 8-byte request of two zero words.
    PartProjection(Part* a_pCaster, PartLight* a_pLight);
    // Releases the three requests.
    ~PartProjection() override;

    PartProjection* AsProjection() override { return this; }
    Part* AsPlainPart() override { return nullptr; }
    // Collects the caster's volume from the light into world-space buffers of the part's own
    // (lumarin/shadow.h); the edge count stays 0 when the caster casts nothing.
    virtual void Rebuild();

    // The static mesh part that casts, and the light (neither owned).
    Part* m_pCaster;
    PartLight* m_pLight;
    Vector m_vBoundsMin{0.0f, 0.0f, 0.0f};
    Vector m_vBoundsMax{0.0f, 0.0f, 0.0f};
    // World-space vertices and the volume's indices; -1 while there is no geometry.
    RequestHandle m_nVertexRequest = kNoRequest;
    RequestHandle m_nIndexRequest = kNoRequest;
    RequestHandle m_nCacheRequest = kNoRequest;
    int32_t m_nVertexCount = 0;
    // 0: not built yet; -1: built without edges.
    int32_t m_nEdgeCount = 0;
    // Running count of projected parts made.
    int32_t m_nSerial;
};

// An emitter part: it owns a set of particles, starts, moves and retires them once a frame
// (Advance) and draws them in the scene's emitter pass. The node's "update" keyword chooses the kind
// (lumarin/emitter.h). The node's fields stay as read; the animatable parameters are the part's
// own controller values, which the animation system sets by their controller codes (the percent
// values are whole percents, 255 unset, and "detonate" is 1 while its value is not 0).
//
// Ownership: the emitter owns its particles (active and retired), its hit request and its
// material; it never owns its target, its tile or its wind manager. The event records it
// registers on its owning object belong to the object; a dying emitter removes them.
class PartEmitter : public Part {
public:
    // Render style codes; 0 (no keyword matched) draws like kStyleNormal.
    enum RenderStyle : int32_t {
        kStyleNone = 0,
        kStyleNormal = 1,
        kStyleBillboardToLocalZ = 2,
        kStyleBillboardToWorldZ = 3,
        kStyleLinked = 4,
        kStyleAlignedToWorldZ = 5,
        kStyleAlignedToParticleDir = 8,
        kStyleMotionBlur = 9,
    };
    enum class RenderRoutine : uint8_t { kQuads, kChunks, kLinked, kMotionBlur };
    enum class MotionRoutine : uint8_t { kBallistic, kBezier, kToTarget };
    static constexpr int16_t kKindLightning = 6;
    static constexpr int16_t kKindOther = 7;
    // Blend modes.
    static constexpr uint8_t kBlendAlpha = 0;
    static constexpr uint8_t kBlendPunchThrough = 1;
    static constexpr uint8_t kBlendAdditive = 2;
    // A percent byte that is not set.
    static constexpr uint8_t kPercentUnset = 255;

    // Every controller value at its initial value, both lists empty, the hit request made.
    explicit PartEmitter(MdlNodeEmitter* a_pNode);
    // Deletes the hit request, the active particles, then the retired ones (each list last first),
    // leaves the wind manager and takes its event records off the owning object.
    ~PartEmitter() override;

    PartEmitter* AsEmitter() override { return this; }
    // Set-up from the node: render style and routine, motion routine (a target motion registers
    // for "_EmitterTarget" on the owner and is refused with a log line without one), blend mode,
    // material, timers and the world placement of this and of the last frame.
    virtual void Init();
    // One frame of the kind's work.
    virtual void UpdateParticles(float a_fElapsed) = 0;
    virtual LightningEmitter* AsLightning() { return nullptr; }

    MdlNodeEmitter* GetEmitterNode() const;
    // Whether the node has all the flag bits (MdlNodeEmitter::kFlag...).
    bool HasNodeFlag(int32_t a_nFlag) const;
    bool HasChunks() const;

    // The per-frame entry: the time step cut to 0.5, nothing while the object's or the emitter's
    // tile fades, the last and this frame's placement, then UpdateParticles.
    void Advance(float a_fElapsed);
    // Refreshes the bounding radius: 1000 for an emitter of an effect model; the distance to the
    // target once there is one; otherwise the path a particle can travel in its life,
    // (velocity + randvel + |wind|) lifeExp + lifeExp^2 |mass x -9.81| / 2 (the wind's length from
    // the linked wind manager, 0 without one), plus the half diagonal of its largest quad (the
    // height follows the width when no height is above 0), widened to hold every chunk object.
    void ComputeRadius();
    // Retires the particles whose age has reached lifeExp (a negative lifeExp keeps them); ages
    // the others.
    void AgeParticles(float a_fElapsed);
    // With the node's random flag: a random frame from frameStart to frameEnd.
    void PickStartFrame(Particle* a_pParticle);
    // The owning object's colour-shift alpha, 1 without one.
    float GetObjectAlpha() const;
    // The tile's upper alpha once the emitter stands more than 5 units above the tile's base, 1
    // otherwise or without a tile.
    float GetTileAlpha() const;
    // The owning object's scale, 1 without one.
    float GetOwnerScale() const;

    // Drawing in the scene's emitter pass (emitterrender.cpp). RenderParticles runs the routine
    // Init chose; every routine draws nothing while the object's or the emitter's tile fades.
    void RenderParticles();
    void RenderQuads();
    void RenderLinked();
    void RenderMotionBlur();
    // Places and turns the chunk objects; the scene draws them as objects.
    void RenderChunks();
    // Steps each particle's texture frame by the whole periods since its last step.
    void AdvanceFrames(float a_fPeriod);

    // Event handlers; the data is the emitter, which must be one of the object's parts.
    static void OnEmitterTarget(CLumObject* a_pObject, const char* a_pEvent, void* a_pData);
    static void OnDetonate(CLumObject* a_pObject, const char* a_pEvent, void* a_pData);

    // The area tile whose static geometry holds the emitter; not owned.
    TileData* m_pTileData = nullptr;
    // How far the particles reach from the emitter.
    float m_fBoundingRadius = 0.0f;

    // Controller values.
    float m_fAlphaEnd = 0.0f;
    float m_fAlphaStart = 0.0f;
    float m_fAlphaMid = 0.0f;
    float m_fBirthrate = 0.0f;
    float m_fBounceCo = 0.0f;
    Vector m_colorEnd{0.0f, 0.0f, 0.0f};
    Vector m_colorStart{0.0f, 0.0f, 0.0f};
    Vector m_colorMid{0.0f, 0.0f, 0.0f};
    float m_fCombineTime = 0.0f;
    float m_fDrag = 0.0f;
    float m_fFps = 0.0f;
    float m_fFrameEnd = 0.0f;
    float m_fFrameStart = 0.0f;
    float m_fGrav = 0.0f;
    float m_fLifeExp = 0.0f;
    float m_fMass = 0.0f;
    float m_fP2PBezier2 = 0.0f;
    float m_fP2PBezier3 = 0.0f;
    float m_fParticleRot = 0.0f;
    float m_fRandVel = 0.0f;
    float m_fSizeStart = 0.0f;
    float m_fSizeMid = 0.0f;
    float m_fSizeEnd = 0.0f;
    float m_fSizeStartY = 0.0f;
    float m_fSizeMidY = 0.0f;
    float m_fSizeEndY = 0.0f;
    float m_fSpread = 0.0f;
    float m_fThreshold = 0.0f;
    float m_fVelocity = 0.0f;
    float m_fXSize = 0.0f;
    float m_fYSize = 0.0f;
    float m_fBlurLength = 1.0f;
    float m_fLightningDelay = 0.0f;
    float m_fLightningRadius = 0.0f;
    float m_fLightningScale = 0.0f;
    uint8_t m_nDetonate = 0;
    uint8_t m_nPercentStart = kPercentUnset;
    uint8_t m_nPercentMid = kPercentUnset;
    uint8_t m_nPercentEnd = kPercentUnset;

    uint8_t m_nBlendMode = kBlendAlpha;
    Vector m_lastOwnerPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_lastOwnerOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    // Owned by the object.
    CallBack* m_pTargetCallback = nullptr;
    CallBack* m_pDetonateCallback = nullptr;
    List<Particle*> m_freeParticles;
    // Set once the emitter has refused a start for having the most particles one emitter may keep.
    uint8_t m_nFullLogged = 0;
    // The columns of the world orientation.
    Vector m_worldX{1.0f, 0.0f, 0.0f};
    Vector m_worldY{0.0f, 1.0f, 0.0f};
    Vector m_worldZ{0.0f, 0.0f, 1.0f};
    // Distance emission's path not yet used by particles.
    Vector m_spawnCarry{0.0f, 0.0f, 0.0f};
    MotionRoutine m_eMotion = MotionRoutine::kBallistic;
    Quaternion m_previousOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    // Oldest first.
    List<Particle*> m_activeParticles;
    float m_fBirthTimer = 0.0f;
    Vector m_previousPosition{0.0f, 0.0f, 0.0f};
    int32_t m_nRenderStyle = kStyleNone;
    RenderRoutine m_eRender = RenderRoutine::kQuads;
    // Not owned; null until "_EmitterTarget" finds a reference part.
    Gob* m_pTarget = nullptr;
    // Explosion: the detonate flag of the last frame; lightning: time since the last strike.
    float m_fEventTimer = 0.0f;
    int16_t m_nKindTag = kKindOther;
    Quaternion m_worldOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector m_worldPosition{0.0f, 0.0f, 0.0f};
    // Owned; used by bounce tests.
    CHitInfo* m_pHitInfo = nullptr;
    // The wind manager that lists this emitter (WindManager::AddEmitter links it), or null.
    SafePointer<WindManager> m_windManager;
    uint8_t m_nStarted = 0;
    // The acceleration the reach allows for.
    float m_fBoundsAcceleration = 0.0f;
    // Kept for the scene's area partition alone: the world position the emitter was placed by,
    // set by whoever places it, and the point its removal searches from.
    Vector m_partitionPosition{0.0f, 0.0f, 0.0f};

protected:
    // Takes the last retired particle, or makes one, starts it with the time step and scale,
    // appends it to the active list and picks its start frame.
    Particle* StartParticle(float a_fElapsed, float a_fScale);
    // A new particle of the emitter's kind (chunky with a "chunkName"), started by the plain start.
    Particle* NewParticle(float a_fElapsed);
    // The trail catch-up (motion blur only) and the spin, each over the active list from the last
    // particle to the first, then the motion routine.
    void RunParticleSteps(float a_fElapsed);
    // The node's motion routine; the plain flight until a target motion has its target.
    void RunMotion(float a_fElapsed);
    // Ballistic flight: gravity, wind and bounces; landed particles stay.
    void MoveParticles(float a_fElapsed);
    // Along the cubic curve from the emitter to the target over the life, blended in by
    // combinetime; landed particles go on moving.
    void MoveParticlesBezier(float a_fElapsed);
    // Pulled towards the target by grav, slowed by drag; arriving within threshold ends the life.
    void MoveParticlesToTarget(float a_fElapsed);
    void ComputeWorldAxes();
    void TakeWorldPlacement();
    // Registers OnEmitterTarget on the owner; false (with a log line) without one.
    bool RegisterTargetEvent();
};

class PartTriMesh : public Part {
public:
    // Creates the material, takes the next serial number and, when the node belongs to a model,
    // the model's fog flag.
    explicit PartTriMesh(MdlNodeTriMesh* a_pNode);
    // Deletes the vertex primitive and releases the part's own vertex colours (while it has them)
    // and its three baked buffers.
    ~PartTriMesh() override;

    PartTriMesh* AsTriMesh() override { return this; }
    Part* AsPlainPart() override { return nullptr; }
    MdlNodeTriMesh* GetTriMeshNode() const;
    // Colours, lighting and the material's textures before drawing; then the mesh, plain,
    // environment-mapped or bump-mapped shiny.
    void ApplyMaterial() override;
    void Render() override;

    // The node's sphere merged into the children's.
    void GetBoundingSphere(Vector& r_centre, float& r_fRadius) override;
    // The node's faces, one-sided (a segment leaving through the back of a face does not hit it),
    // behind a test of the node's box; with the record's box-only switch the widened box alone,
    // whose face met first gives the normal.
    int HitTestSelf(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo,
                    float a_fScale) override;

    // Colours of a static tile part before the scene draws it.
    virtual void ApplyTileMaterial();
    // Whether ApplyTileMaterial gives GL the same colours for both parts, so that after it ran for
    // one it changes nothing for the other.
    bool SharesTileMaterial(const PartTriMesh& a_other) const;
    // The arrays and indices a static tile part draws from, for a merged draw of several
    // (DrawMergedStaticMeshes, lumarin/vertexarrays.h), with its placement when it has no baked
    // positions; false when the part must draw itself: it belongs to an object, turns its
    // texture, draws in more than one pass or with more than one texture set, or is a kind that
    // draws otherwise.
    bool GetMergedDrawSource(MergedMeshSource& r_source);
    // Whether Render draws the part in one plain pass (no bump map, no environment).
    bool DrawsPlainly() const;
    // The arrays and indices the part's flat primitive draws from; false for a part whose arrays
    // change per object or frame (skins, dangly and animated meshes), more than one texture set,
    // a tangent frame, or arrays shorter than the indices need.
    bool GetOwnDrawSource(MergedMeshSource& r_source);
    // Degrees about the z axis of the texture coordinates.
    virtual void SetTextureRotation(float a_fDegrees) { m_fTextureRotation = a_fDegrees; }
    // Whether the point lies closer than a_fRadius + 2 to the part's position.
    virtual bool IsNear(float a_fX, float a_fY, float a_fZ, float a_fRadius) const;
    virtual float GetTextureRotation() const { return m_fTextureRotation; }
    // With a rotation other than 0: the texture matrix pushed and made the rotation about z, and
    // popped again; nothing without one.
    virtual void PushTextureRotation();
    virtual void PopTextureRotation();
    // For a part of no object that has no baked positions: the modelview matrix pushed and
    // multiplied by the part's position and orientation, and popped again.
    virtual void PushLocalTransform();
    virtual void PopLocalTransform();
    // The silhouette seen from the light, extruded (lumarin/shadow.h): collected into the data, or
    // without data drawn into the stencil buffer at once. Nothing unless the node casts a shadow or
    // a beam.
    void BuildShadowVolume(const Vector& a_lightPosition, float a_fLength, const Plane& a_ground,
                           CLumShadowData* a_pData) override;
    // Fills the scratch vertices of a shadow volume; answers the number of silhouette vertices.
    virtual int ExtrudeShadowVertices(const Vector& a_lightPosition, float a_fLength, const Plane& a_ground,
                                      const Vector& a_nearApex, const Vector& a_farApex, CLumShadowData* a_pData);

    uint32_t m_aPartState[6] = {0, 0, 0, 0, 0, 0};
    // The world box of a static tile mesh, kept by the scene's tile code; zero until it is made.
    Vector m_vWorldBoxMin{0.0f, 0.0f, 0.0f};
    Vector m_vWorldBoxMax{0.0f, 0.0f, 0.0f};
    // "selfillumcolor"
    Vector m_selfIllumColor{0.0f, 0.0f, 0.0f};
    // Owned: the per-object vertex buffer.
    VertexPrimitive* m_pVertexPrimitive = nullptr;
    // The part's own per-vertex colours (4 bytes a vertex) from the scene's static lighting;
    // owned while m_nHasVertexColors is 1.
    RequestHandle m_nVertexColors = kNoRequest;
    uint8_t m_nHasVertexColors = 0;
    // 0 for a model marked "ignorefog".
    uint8_t m_nFog = 1;
    // Drawn at all; the plain trimesh takes the node's flag.
    uint8_t m_nRender = 1;
    // The tile the part belongs to, set by the scene; not owned.
    TileData* m_pTileData = nullptr;
    // "alpha"
    float m_fAlpha = 1.0f;
    int32_t m_nTileFade = 0;
    // World-space positions (3 floats), normals (3 floats) and first texture set (2 floats) per
    // vertex, made when the area merges tile meshes; owned.
    RequestHandle m_nBakedPositions = kNoRequest;
    RequestHandle m_nBakedNormals = kNoRequest;
    RequestHandle m_nBakedTexCoords = kNoRequest;
    // Running count of mesh parts made.
    int32_t m_nSerial;
    float m_fTextureRotation = 0.0f;
};

class PartAnimMesh : public PartTriMesh {
public:
    explicit PartAnimMesh(MdlNodeAnimMesh* a_pNode);

    PartAnimMesh* AsAnimMesh() override { return this; }
    void Render() override;
    MdlNodeAnimMesh* GetAnimMeshNode() const;
    // HitTestFaces, with no box test before it and in box-only mode too.
    int HitTestSelf(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo,
                    float a_fScale) override;
    // The faces at their current positions, one-sided, each with the plane of its corners (their
    // winding gives the front); the record is left as it is.
    int HitTestFaces(const Vector& a_start, Vector& r_end, Vector* r_pPoint, float a_fScale);
};

class PartDanglyMesh : public PartTriMesh {
public:
    explicit PartDanglyMesh(MdlNodeDanglyMesh* a_pNode);

    PartDanglyMesh* AsDanglyMesh() override { return this; }
    MdlNodeDanglyMesh* GetDanglyMeshNode() const;
    // Moves the dangling vertices (only while a scene is current), then steps the children.
    void Update(float a_fElapsed) override;

    // The world placement of the last dangle step.
    Vector m_previousPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_previousOrientation{1.0f, 0.0f, 0.0f, 0.0f};
};

class PartSkin : public PartTriMesh {
public:
    explicit PartSkin(MdlNodeSkin* a_pNode);

    PartSkin* AsSkin() override { return this; }
    // Blended by the vertex program or on the CPU as the vertex-program lighting switch says
    // (RenderSkin, lumarin/skinning.h); nothing before the node is built.
    void Render() override;
    MdlNodeSkin* GetSkinNode() const;
    // Binds the bones (lumarin/skinning.h); not passed on to the children.
    void Link(Part* a_pRoot) override;
};

class PartAABB : public PartTriMesh {
public:
    explicit PartAABB(MdlNodeAABB* a_pNode);

    PartAABB* AsAABB() override { return this; }
    // The walk mesh coloured by surface, only while the current scene shows walkmeshes alone.
    void Render() override;
    MdlNodeAABB* GetAABBNode() const;
    // The box tree walked along the segment, nearer child first; a leaf's face is tested, one-sided,
    // when its surface's bit is in the record's surface mask, and a hit records the face.
    int HitTestSelf(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo,
                    float a_fScale) override;
};

// The new-part routines of the node kinds: the part of the node's kind, not yet in a tree.
Part* NewPlainPart(MdlNode* a_pNode, Gob* a_pObject);
// Also tells the object that it carries dynamic lights (a dynamic light, or one that lights
// dynamic objects) and lists a light that is not dynamic among the object's static lights.
Part* NewLightPart(MdlNode* a_pNode, Gob* a_pObject);
Part* NewCameraPart(MdlNode* a_pNode, Gob* a_pObject);
Part* NewReferencePart(MdlNode* a_pNode, Gob* a_pObject);
// The plain trimesh takes the node's tilefade and render flag; animmesh and danglymesh only the
// tilefade.
Part* NewTriMeshPart(MdlNode* a_pNode, Gob* a_pObject);
Part* NewAnimMeshPart(MdlNode* a_pNode, Gob* a_pObject);
Part* NewDanglyMeshPart(MdlNode* a_pNode, Gob* a_pObject);
Part* NewSkinPart(MdlNode* a_pNode, Gob* a_pObject);
Part* NewAABBPart(MdlNode* a_pNode, Gob* a_pObject);
Part* CreateEmitterPart(MdlNode* a_pNode, Gob* a_pObject);

// One part and its subtree, each in its node's rest pose (its controllers at time 0 with weight
// 1), every part of the object given. Null for a null node and for a node that makes no part,
// whose subtree is skipped while its siblings are built.
Part* BuildPart(MdlNode* a_pNode, Gob* a_pObject);
// BuildPart, then Link on the root with itself; the root part or null.
Part* BuildPartTree(MdlNode* a_pRoot, Gob* a_pObject);
// Depth first, parent before children, children in order: the first part whose node name equals
// the name without regard to case; null for a null root or name.
Part* FindPart(Part* a_pRoot, const char* a_pName);

// Controller values given to parts. A process-wide scale multiplies every value of a position
// controller (1 while a tree is built; animations set their own).
void SetControllerPositionScale(float a_fScale);
float GetControllerPositionScale();
// Every controller of the node, evaluated at the time (keys interpolated linearly, along a Bezier
// curve, or spherically), blended into the part's property of the controller's type with the
// weight: position, orientation and scale of every part, the light's colour, radius, shadow
// radius, vertical displacement and multiplier, the mesh's self-illumination and alpha, the
// emitter's values. A controller whose rows reach past the node's data, whose column count does
// not fit the property, or whose type names none of the part's properties is skipped. While a
// report target is set (lumarin/controllereval.h) the keys from the previous time on are reported.
void ApplyNodeControllers(MdlNode* a_pNode, Part* a_pPart, float a_fPreviousTime, float a_fTime, float a_fWeight);

// Part rendering: the drawing operations over a mesh part's vertex primitive (its arrays bound) and
// the process-wide render state they share. Engine thread only; nothing here is re-entrant.
//
// The index buffers with the node's primitive kind, then a strip mesh's leftover triangles.
void DrawMeshIndices(VertexPrimitive* a_pPrimitive);
// The same with texturing and the texture-coordinate array off.
void DrawMeshUntextured(VertexPrimitive* a_pPrimitive);
// The object's (else the material's) environment map: through the register combiners in one
// pass, else reflection first and the base texture blended over it.
void DrawMeshEnvironment(VertexPrimitive* a_pPrimitive);
// Three passes of NV vertex programs: lit base, bump-mapped reflection, and fog while fog is on.
void DrawMeshBumpyShiny(VertexPrimitive* a_pPrimitive);
// A vertex request shared by the shadow code, at least a_nSize bytes; -1 when none can be had.
RequestHandle GetScratchVertexBuffer(int32_t a_nSize);
// PN-triangle tessellation around scene drawing, on drivers with GL_ATI_pn_triangles. The level
// is 0 unless the game client stores one.
void SetPNTrianglesLevel();
void DisablePNTriangles();
// The game client's tessellation option: stores the level and applies it at once. A level other
// than 0 answers 0 on a driver without the extension, else switches tessellation on at level + 1;
// level 0 switches it off where the driver has it and answers 1. The editor stores nothing (0).
int StorePNTrianglesLevel(int32_t a_nLevel);
int32_t GetPNTrianglesLevel();

// While set (1 at start; the editor clears it for its engine panels) and the driver has NV vertex
// programs, parts load their colours into the program constants too.
void SetVertexProgramLighting(int32_t a_nOn);
int32_t GetVertexProgramLighting();
// The colour cache: equal colours given again make no GL material calls. Code that changes the GL
// material behind the parts' back invalidates it, so that the next part sends its colours.
void InvalidateMaterialColourCache();
// The colour that parts with "inheritcolor" glow in: the last light part's, white at start.
const Vector& GetCurrentLightColour();
void SetCurrentLightColour(const Vector& a_vColour);
