// Particles and the emitter kinds. The emitter part itself (parameters, lists, the per-frame entry)
// is PartEmitter in lumarin/part.h; CreateEmitterPart picks the kind from the node's "update"
// keyword, compared exactly: "Fountain", "Explosion", "Single", and anything else makes a
// lightning emitter.
//
// A particle is live while it is on its emitter's active list and retired while it waits on the
// free list; a retired particle is started afresh by Init when it is reused, so a running emitter
// stops allocating once it has reached its largest particle count.
//
// Every random draw is qdv::CrtRand (0 to 32767). Engine thread only, inside the scene's update.
#pragma once

#include <cstdint>

#include "lumarin/part.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

class ChunkyParticle;

// A float truncated towards zero into an int32; NaN gives 0 and values beyond the range its ends.
int32_t EmitterTrunc(float a_f);

class Particle {
public:
    // Every member zero, the orientation the identity; then the plain start (scale 1).
    Particle(PartEmitter* a_pEmitter, float a_fElapsed);
    virtual ~Particle();
    Particle(const Particle&) = delete;
    Particle& operator=(const Particle&) = delete;

    virtual ChunkyParticle* AsChunky() { return nullptr; }
    // Starts the particle at the emitter: its frame, its place in the emission rectangle (scaled),
    // the emitter's velocity when it inherits it, the spread cone and its speed along the
    // resulting direction.
    virtual void Init(float a_fElapsed, float a_fScale);

    // A random place in the rectangle of w by h hundredths of a unit around the emitter; a side of
    // 1 leaves no room and gives offset 0.
    void PlaceInRect(int32_t a_nWidth, int32_t a_nDepth);
    // The emitter's movement and turn since the last frame as the inherited speed and direction.
    void InheritVelocity(float a_fElapsed);
    // A random turn within the cone about the emitter's X axis and a random roll about its Z axis,
    // then out of the deadspace band around the view plane.
    void ApplySpread();

    // Particles alive now, of every kind.
    static int32_t CountLive();

    // Passes of the deadspace push before the last candidate is kept.
    static constexpr int kMaxDeadspacePasses = 32;

    PartEmitter* m_pEmitter;
    Vector m_position{0.0f, 0.0f, 0.0f};
    // Radians, kept within +-2 pi.
    float m_fSpin = 0.0f;
    float m_fInheritedSpeed = 0.0f;
    Vector m_inheritedDirection{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_nFrame = 0;
    float m_fFrameTime = 0.0f;
    Vector m_direction{0.0f, 0.0f, 0.0f};
    Vector m_velocity{0.0f, 0.0f, 0.0f};
    // The start of the motion-blur trail.
    Vector m_previousPosition{0.0f, 0.0f, 0.0f};
    uint8_t m_nLanded = 0;
    float m_fAge = 0.0f;
};

// A particle drawn as an object of the node's "chunkName" model.
class ChunkyParticle : public Particle {
public:
    // Makes the chunk object and puts it into the current scene; a model that does not load leaves
    // the particle without one.
    ChunkyParticle(PartEmitter* a_pEmitter, float a_fElapsed);
    // Deletes the chunk object.
    ~ChunkyParticle() override;

    ChunkyParticle* AsChunky() override { return this; }
    // The plain start at scale 1 (the rectangle ignores the object's scale for chunks); then the
    // chunk object enters the current scene, takes the scale and plays "impact".
    void Init(float a_fElapsed, float a_fScale) override;

    // Owned; null when its model did not load.
    Gob* m_pChunk = nullptr;
};

// Emits birthrate particles a second, by time or by distance travelled ("spawntype").
class FountainEmitter : public PartEmitter {
public:
    // Particles one frame of distance emission may start. A jump (a teleport, a first placement
    // far away) would otherwise start one for every 1/birthrate of it; past this the rest of the
    // path is dropped, logged once per emitter. A trail of 50 a unit moving 40 units in one cut
    // frame stays below it.
    static constexpr int32_t kMaxDistanceStarts = 4096;

    explicit FountainEmitter(MdlNodeEmitter* a_pNode) : PartEmitter(a_pNode) {}
    void UpdateParticles(float a_fElapsed) override;

    uint8_t m_nJumpLogged = 0;
};

// Emits birthrate particles at once on the first frame of a raised detonate flag.
class ExplosionEmitter : public PartEmitter {
public:
    explicit ExplosionEmitter(MdlNodeEmitter* a_pNode) : PartEmitter(a_pNode) {}
    void UpdateParticles(float a_fElapsed) override;
};

// Keeps one particle while trunc(birthrate) is not 0; never uses the free list.
class SingleEmitter : public PartEmitter {
public:
    explicit SingleEmitter(MdlNodeEmitter* a_pNode) : PartEmitter(a_pNode) {}
    void UpdateParticles(float a_fElapsed) override;
};

// A bolt from the emitter to its target object.
class LightningEmitter : public PartEmitter {
public:
    explicit LightningEmitter(MdlNodeEmitter* a_pNode) : PartEmitter(a_pNode) {}

    LightningEmitter* AsLightning() override { return this; }
    // The emitter's set-up, then a life of 1 second, the target event whatever the p2p flag, and
    // the lightning kind tag.
    void Init() override;
    // Keeps trunc(birthrate) points while there is a target (none without one), ages them, then
    // strikes once the time since the last strike exceeds lightningDelay and follows otherwise.
    void UpdateParticles(float a_fElapsed) override;
    // Puts the point at the index at the mean of the points half away on either side, pushed by up
    // to lightningRadius along each direction (either way), then splits both halves; the end
    // points of the bolt are never moved and a neighbour past the last point is the last point.
    void Subdivide(int32_t a_nIndex, int32_t a_nHalf, int32_t a_nDepth, const Vector& a_first, const Vector& a_second,
                   float a_fScale);

    // Taken when the target is found and at every follow step.
    Vector m_targetDirection{0.0f, 0.0f, 0.0f};
    Vector m_emitterPosition{0.0f, 0.0f, 0.0f};

private:
    // The bolt pivots about the emitter from the remembered direction onto the target's.
    void Follow();
    // A new path from the emitter (or a place in its rectangle) to the target.
    void Strike(float a_fScale);
};

// The GL state around the whole emitter pass: depth writes, lighting, blending and alpha testing
// for unlit blended quads, and the arrays of the particle vertices (no normals); End restores the
// scene's state.
void BeginParticleState();
void EndParticleState();

// Particles drawn since the last reset; the host resets it each frame.
int32_t GetParticlesDrawn();
void ResetParticlesDrawn();

// The vertex request all emitters draw from is made on first use and kept; a host that ends its
// engine (and tests) gives it back here.
void ReleaseParticleVertices();
// Its size in vertices, 0 before the first use.
int32_t GetParticleVertexCapacity();
