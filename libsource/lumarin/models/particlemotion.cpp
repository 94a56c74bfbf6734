// The three motion routines of the particles: ballistic flight with gravity, wind and bounces, the
// flight along a cubic curve from the emitter to its target, and the flight pulled towards the
// target. They share the emitter frame, the integration step and the collision response.
#include <cmath>

#include "lumarin/emitter.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/mdlnode.h"
#include "lumarin/scene.h"

namespace particlemotion_cpp {

constexpr float kGravity = -9.81f;
// Below this squared speed after a hit a particle stays where it is.
constexpr float kLandingSpeedSquared = 0.5f;
// How far a landed particle floats above its surface.
constexpr float kLandedLift = 0.02f;
constexpr float kCurveBounceLift = 0.005f;
const Vector kUp{0.0f, 0.0f, 1.0f};

Vector ZAxisOf(const Quaternion& q)
{
    return Vector{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                  1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

Vector UnitOrZero(const Vector& a_v)
{
    const float l_fLength = a_v.Magnitude();
    return l_fLength > 0.0f ? a_v * (1.0f / l_fLength) : Vector{0.0f, 0.0f, 0.0f};
}

Vector Reflect(const Vector& a_v, const Vector& a_normal)
{
    return a_v - a_normal * (2.0f * DotProduct(a_v, a_normal));
}

// Where the particle starts this frame: carried through the emitter's move and turn since the
// last frame when it inherits the emitter's frame.
Vector FrameStart(const PartEmitter& a_emitter, Particle& r_particle, bool a_bInherit)
{
    if (!a_bInherit) {
        return r_particle.m_position;
    }
    const Quaternion l_turn = a_emitter.m_worldOrientation * a_emitter.m_previousOrientation.Inverse();
    const Vector l_relative = r_particle.m_position - a_emitter.m_previousPosition;
    r_particle.m_velocity = RotateVectorByQuaternion(l_turn, r_particle.m_velocity);
    return RotateVectorByQuaternion(l_turn, l_relative) + a_emitter.m_worldPosition;
}

Vector InheritedMotion(const Particle& a_particle, float a_fElapsed)
{
    return a_particle.m_inheritedDirection * (a_particle.m_fInheritedSpeed * a_fElapsed);
}

void ApplyGravityAndDecay(const PartEmitter& a_emitter, Particle& r_particle, float a_fElapsed)
{
    r_particle.m_velocity.z += a_emitter.m_fMass * kGravity * a_fElapsed;
    r_particle.m_fInheritedSpeed = std::fabs((1.0f - a_fElapsed) * r_particle.m_fInheritedSpeed);
}

Vector WindDisplacement(const PartEmitter& a_emitter, const Vector& a_at, float a_fElapsed)
{
    const Scene* l_pScene = GetCurrentScene();
    if (l_pScene == nullptr || !a_emitter.HasNodeFlag(MdlNodeEmitter::kFlagAffectedByWind)) {
        return Vector{0.0f, 0.0f, 0.0f};
    }
    return l_pScene->GetWindAt(a_at.x, a_at.y, a_at.z, a_fElapsed);
}

// The segment against the scene; on a hit r_position is the hit point and the answer the surface
// normal. A chunk object is left out of the test so that it does not stop its own particle.
bool HitsScene(PartEmitter& r_emitter, Particle& r_particle, const Vector& a_from, const Vector& a_to,
               Vector& r_position, Vector& r_normal)
{
    Scene* l_pScene = GetCurrentScene();
    CHitInfo* l_pRequest = r_emitter.m_pHitInfo;
    if (l_pScene == nullptr || l_pRequest == nullptr) {
        return false;
    }
    l_pRequest->Reset();
    if (r_emitter.HasChunks()) {
        l_pRequest->m_excludedObjects.SetCount(0);
        ChunkyParticle* l_pChunky = r_particle.AsChunky();
        if (l_pChunky != nullptr && l_pChunky->m_pChunk != nullptr) {
            l_pRequest->m_excludedObjects.Add(l_pChunky->m_pChunk);
        }
    }
    if (l_pScene->HitCheck(a_from, a_to, &r_position, l_pRequest) == CHitInfo::kResultNothing) {
        return false;
    }
    r_normal = l_pRequest->m_vHitNormal;
    return true;
}

void Land(Particle& r_particle, const Vector& a_normal)
{
    r_particle.m_nLanded = 1;
    r_particle.m_orientation = QuaternionFromVectors(kUp, a_normal);
    r_particle.m_position = r_particle.m_position + a_normal * kLandedLift;
    r_particle.m_direction = a_normal;
}

// The collision response of the two target motions; chunks test a segment lengthened by their
// size and stand off the surface by it.
void BounceOnTheWay(PartEmitter& r_emitter, Particle& r_particle, const Vector& a_old)
{
    if (!r_emitter.HasNodeFlag(MdlNodeEmitter::kFlagBounce)) {
        return;
    }
    const bool l_bChunks = r_emitter.HasChunks();
    Vector l_end = r_particle.m_position;
    if (l_bChunks) {
        l_end = l_end + (r_particle.m_position - a_old) * r_emitter.m_fSizeStart;
    }
    Vector l_normal{0.0f, 0.0f, 0.0f};
    if (!HitsScene(r_emitter, r_particle, a_old, l_end, r_particle.m_position, l_normal)) {
        return;
    }
    r_particle.m_velocity = Reflect(r_particle.m_velocity, l_normal) * r_emitter.m_fBounceCo;
    r_particle.m_position = r_particle.m_position + l_normal * kCurveBounceLift;
    const Vector& v = r_particle.m_velocity;
    if (DotProduct(v, v) < kLandingSpeedSquared) {
        Land(r_particle, l_normal);
    }
    if (l_bChunks) {
        r_particle.m_position = r_particle.m_position + l_normal * r_emitter.m_fSizeStart;
    }
}

// The point of the segment from a to b nearest to p.
Vector NearestOnSegment(const Vector& a_a, const Vector& a_b, const Vector& a_p)
{
    const Vector l_along = a_b - a_a;
    const float l_fLengthSquared = DotProduct(l_along, l_along);
    if (!(l_fLengthSquared > 0.0f)) {
        return a_a;
    }
    const float l_fT = std::fmin(std::fmax(DotProduct(a_p - a_a, l_along) / l_fLengthSquared, 0.0f), 1.0f);
    return a_a + l_along * l_fT;
}

}  // namespace particlemotion_cpp

void PartEmitter::RunMotion(float a_fElapsed)
{
    // Until the target is known the target motions have nothing to fly to; the particles keep the
    // plain flight meanwhile.
    if (m_pTarget == nullptr || m_eMotion == MotionRoutine::kBallistic) {
        MoveParticles(a_fElapsed);
    }
    else if (m_eMotion == MotionRoutine::kBezier) {
        MoveParticlesBezier(a_fElapsed);
    }
    else {
        MoveParticlesToTarget(a_fElapsed);
    }
}

void PartEmitter::MoveParticles(float a_fElapsed)
{
    using namespace particlemotion_cpp;
    const bool l_bInherit = HasNodeFlag(MdlNodeEmitter::kFlagInherit);
    const bool l_bFollowOwner = HasNodeFlag(MdlNodeEmitter::kFlagInheritLocal) && !l_bInherit && m_pObject != nullptr;
    const bool l_bFollowEmitter = HasNodeFlag(MdlNodeEmitter::kFlagInheritPart);
    const bool l_bBounce = HasNodeFlag(MdlNodeEmitter::kFlagBounce);
    const bool l_bChunks = HasChunks();
    for (int32_t i = 0; i < m_activeParticles.Num(); ++i) {
        Particle& r_particle = *m_activeParticles[i];
        if (r_particle.m_nLanded != 0) {
            continue;
        }
        const Vector l_old = r_particle.m_position;
        Vector l_start = FrameStart(*this, r_particle, l_bInherit);
        if (l_bFollowOwner) {
            const Vector l_shift = m_pObject->m_position - m_lastOwnerPosition;
            l_start = l_start + l_shift;
            r_particle.m_previousPosition = r_particle.m_previousPosition + l_shift;
        }
        if (l_bFollowEmitter) {
            const Vector l_shift = m_worldPosition - m_lastOwnerPosition;
            l_start = l_start + l_shift;
            r_particle.m_previousPosition = r_particle.m_previousPosition + l_shift;
        }
        r_particle.m_position = l_start + r_particle.m_velocity * a_fElapsed +
                                WindDisplacement(*this, l_start, a_fElapsed) + InheritedMotion(r_particle, a_fElapsed);
        ApplyGravityAndDecay(*this, r_particle, a_fElapsed);

        Vector l_normal{0.0f, 0.0f, 0.0f};
        if (!l_bBounce ||
            !HitsScene(*this, r_particle, l_old, r_particle.m_position, r_particle.m_position, l_normal)) {
            continue;
        }
        float l_fSpeedSquared = 0.0f;
        if (m_fBounceCo == 0.0f) {
            r_particle.m_velocity = Vector{0.0f, 0.0f, 0.0f};
        }
        else {
            // Frames longer than a thirtieth of a second damp the rise more, down to half.
            const float l_fFrameFactor =
                a_fElapsed > 0.0f ? std::fmax(std::fmin(0.033f / a_fElapsed, 1.0f), 0.5f) : 1.0f;
            r_particle.m_velocity = Reflect(r_particle.m_velocity, l_normal) * 0.75f;
            r_particle.m_velocity.z *= m_fBounceCo * l_fFrameFactor;
            l_fSpeedSquared = DotProduct(r_particle.m_velocity, r_particle.m_velocity);
        }
        if (l_fSpeedSquared < kLandingSpeedSquared) {
            Land(r_particle, l_normal);
            if (l_bChunks) {
                r_particle.m_position = r_particle.m_position + l_normal * m_fSizeStart;
            }
        }
    }
    if (HasNodeFlag(MdlNodeEmitter::kFlagInheritLocal) && m_pObject != nullptr) {
        m_lastOwnerPosition = m_pObject->m_position;
        m_lastOwnerOrientation = m_pObject->m_orientation;
    }
    else if (l_bFollowEmitter) {
        m_lastOwnerPosition = m_worldPosition;
        m_lastOwnerOrientation = m_worldOrientation;
    }
}

void PartEmitter::MoveParticlesBezier(float a_fElapsed)
{
    using namespace particlemotion_cpp;
    if (m_pTarget == nullptr) {
        return;
    }
    const bool l_bInherit = HasNodeFlag(MdlNodeEmitter::kFlagInherit);
    const Vector l_target = m_pTarget->m_position;
    const Vector l_targetZ = ZAxisOf(m_pTarget->m_orientation);
    const Vector l_outHandle = m_worldPosition + m_worldZ * m_fP2PBezier2;
    const Vector l_inHandle = l_target + l_targetZ * m_fP2PBezier3;
    for (int32_t i = 0; i < m_activeParticles.Num(); ++i) {
        Particle& r_particle = *m_activeParticles[i];
        const Vector l_old = r_particle.m_position;
        const Vector l_start = FrameStart(*this, r_particle, l_bInherit);
        const Vector l_free =
            l_start + r_particle.m_velocity * a_fElapsed + WindDisplacement(*this, l_start, a_fElapsed);
        // A life of 0 or less has no course to run: the particle is at the target at once.
        const float l_fT =
            m_fLifeExp > 0.0f ? std::fmin(std::fmax(r_particle.m_fAge / m_fLifeExp, 0.0f), 1.0f) : 1.0f;
        const float l_fS = 1.0f - l_fT;
        const Vector l_curve = m_worldPosition * (l_fS * l_fS * l_fS) + l_outHandle * (3.0f * l_fT * l_fS * l_fS) +
                               l_inHandle * (3.0f * l_fT * l_fT * l_fS) + l_target * (l_fT * l_fT * l_fT);
        // A negative combine time would push the blend past the curve (to infinity at the start).
        const float l_fBlend = std::fmin(std::pow(l_fT * l_fT * l_fT, m_fCombineTime), 1.0f);
        r_particle.m_position =
            l_free * (1.0f - l_fBlend) + l_curve * l_fBlend + InheritedMotion(r_particle, a_fElapsed);
        ApplyGravityAndDecay(*this, r_particle, a_fElapsed);
        BounceOnTheWay(*this, r_particle, l_old);
    }
}

void PartEmitter::MoveParticlesToTarget(float a_fElapsed)
{
    using namespace particlemotion_cpp;
    if (m_pTarget == nullptr) {
        return;
    }
    const bool l_bInherit = HasNodeFlag(MdlNodeEmitter::kFlagInherit);
    const bool l_bFollowOwner = HasNodeFlag(MdlNodeEmitter::kFlagInheritLocal) && !l_bInherit && m_pObject != nullptr;
    const bool l_bFollowEmitter = HasNodeFlag(MdlNodeEmitter::kFlagInheritPart) && m_pObject != nullptr;
    const Vector l_target = m_pTarget->m_position;
    const float l_fThresholdSquared = m_fThreshold * m_fThreshold;
    // A negative drag has no real power; it stops the particle like a drag of 0.
    const float l_fDrag = std::pow(std::fmax(m_fDrag, 0.0f), a_fElapsed);
    const Quaternion l_lastTurnBack = m_lastOwnerOrientation.Inverse();
    for (int32_t i = 0; i < m_activeParticles.Num(); ++i) {
        Particle& r_particle = *m_activeParticles[i];
        const Vector l_old = r_particle.m_position;
        Vector l_start = FrameStart(*this, r_particle, l_bInherit);
        // The particles keep their place relative to the owner, turning with it.
        const auto l_carry = [&](const Vector& a_to) {
            const Quaternion& r_turn = m_pObject->m_orientation;
            const Vector l_local = RotateVectorByQuaternion(l_lastTurnBack, l_start - m_lastOwnerPosition);
            l_start = RotateVectorByQuaternion(r_turn, l_local) + a_to;
            r_particle.m_previousPosition = r_particle.m_previousPosition + (a_to - m_lastOwnerPosition);
            r_particle.m_velocity =
                RotateVectorByQuaternion(r_turn, RotateVectorByQuaternion(l_lastTurnBack, r_particle.m_velocity));
        };
        if (l_bFollowOwner) {
            l_carry(m_pObject->m_position);
        }
        if (l_bFollowEmitter) {
            l_carry(m_worldPosition);
        }
        Vector l_free = l_start + r_particle.m_velocity * a_fElapsed + WindDisplacement(*this, l_start, a_fElapsed);
        const Vector l_toTarget = l_target - l_start;
        // An arrived particle retires at the next ageing; the others still move this frame.
        if (DotProduct(l_toTarget, l_toTarget) <= l_fThresholdSquared) {
            r_particle.m_fAge = m_fLifeExp;
            continue;
        }
        r_particle.m_velocity = r_particle.m_velocity * l_fDrag;
        const Vector l_pull = UnitOrZero(l_toTarget) * (m_fGrav * a_fElapsed);
        l_free = l_free + l_pull * a_fElapsed;
        r_particle.m_velocity = r_particle.m_velocity + l_pull;
        if (l_free != l_start) {
            r_particle.m_direction = UnitOrZero(l_free - l_start);
        }
        const Vector l_miss = NearestOnSegment(l_start, l_free, l_target) - l_target;
        if (DotProduct(l_miss, l_miss) <= l_fThresholdSquared) {
            r_particle.m_fAge = m_fLifeExp;
        }
        r_particle.m_position = l_free + InheritedMotion(r_particle, a_fElapsed);
        ApplyGravityAndDecay(*this, r_particle, a_fElapsed);
        BounceOnTheWay(*this, r_particle, l_old);
    }
    if (m_pObject != nullptr && HasNodeFlag(MdlNodeEmitter::kFlagInheritLocal)) {
        m_lastOwnerPosition = m_pObject->m_position;
        m_lastOwnerOrientation = m_pObject->m_orientation;
    }
    else if (HasNodeFlag(MdlNodeEmitter::kFlagInheritPart)) {
        m_lastOwnerPosition = m_worldPosition;
        if (m_pObject != nullptr) {
            m_lastOwnerOrientation = m_pObject->m_orientation;
        }
    }
}
