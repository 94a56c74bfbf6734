// Particle start-up, the random start frame, and the per-frame updates of the fountain, explosion
// and single emitters, which decide how many particles start in a frame.
#include <cmath>

#include "lumarin/camera.h"
#include "lumarin/emitter.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/mdlnode.h"
#include "lumarin/scene.h"
#include "lumarin/windmanager.h"
#include "platform/crtrand.h"

namespace emitterparticles_cpp {

constexpr float kTwoPi = 6.2831855f;

// Covers the particles of all emitters, including those waiting on free lists, since only
// construction and destruction change it.
int32_t s_nLiveParticles = 0;

Vector ZAxisOf(const Quaternion& q)
{
    return Vector{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                  1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

// The turn by the angle about the unit axis, applied after the orientation.
Quaternion TurnAbout(const Vector& a_axis, float a_fAngle, const Quaternion& a_orientation)
{
    // The result is a unit quaternion, w first, only if the axis has unit length.
    const float l_fSin = std::sin(a_fAngle * 0.5f);
    const Quaternion l_turn{std::cos(a_fAngle * 0.5f), a_axis.x * l_fSin, a_axis.y * l_fSin, a_axis.z * l_fSin};
    return l_turn * a_orientation;
}

// The unit vector, or none for a vector without length.
Vector UnitOrZero(const Vector& a_v)
{
    const float l_fLength = a_v.Magnitude();
    return l_fLength > 0.0f ? a_v * (1.0f / l_fLength) : Vector{0.0f, 0.0f, 0.0f};
}

bool IsOdd(int a_n) { return (a_n & 1) != 0; }

}  // namespace emitterparticles_cpp

// Casting a float outside the int32_t range is undefined in C++, so NaN gives 0 and values too
// large or too small clamp. 2147483520 is the largest float below 2^31.
int32_t EmitterTrunc(float a_f)
{
    if (!(a_f == a_f)) {
        return 0;
    }
    if (a_f >= 2147483520.0f) {
        return INT32_MAX;
    }
    if (a_f <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(a_f);
}

Particle::Particle(PartEmitter* a_pEmitter, float a_fElapsed) : m_pEmitter(a_pEmitter)
{
    ++emitterparticles_cpp::s_nLiveParticles;
    // Does the plain set-up only; a chunk's scale and its "impact" animation need a later
    // ChunkyParticle::Init.
    Particle::Init(a_fElapsed, 1.0f);
}

Particle::~Particle() { --emitterparticles_cpp::s_nLiveParticles; }

int32_t Particle::CountLive() { return emitterparticles_cpp::s_nLiveParticles; }

// Serves new and reused particles, so it clears what a former life left. The position must be
// known before InheritVelocity, which uses its distance from the emitter, and before ApplySpread,
// which uses the line from the camera to it. The spread in turn must come before the direction,
// which is read from the turned orientation.
void Particle::Init(float a_fElapsed, float a_fScale)
{
    using namespace emitterparticles_cpp;
    m_nLanded = 0;
    m_fSpin = 0.0f;
    m_fFrameTime = 0.0f;
    m_fAge = 0.0f;
    m_fInheritedSpeed = 0.0f;
    m_inheritedDirection = Vector{0.0f, 0.0f, 0.0f};
    PartEmitter& r_emitter = *m_pEmitter;
    m_orientation = r_emitter.m_worldOrientation;
    m_nFrame = EmitterTrunc(r_emitter.m_fFrameStart);
    int32_t l_nRandomSpeed = 0;
    if (r_emitter.m_fRandVel > 0.01f) {
        // Works in hundredths: a random velocity of 0.5 gives a range of 50, a draw of 0 to 49
        // and, with the random sign, -0.49 to 0.49 on top of m_fVelocity.
        const int32_t l_nRange = EmitterTrunc(r_emitter.m_fRandVel * 100.0f);
        const int l_nDraw = qdv::CrtRand();
        l_nRandomSpeed = l_nRange > 0 ? l_nDraw % l_nRange : 0;
        if (IsOdd(qdv::CrtRand())) {
            l_nRandomSpeed = -l_nRandomSpeed;
        }
    }
    const int32_t l_nWidth = EmitterTrunc(r_emitter.m_fXSize * 100.0f * a_fScale);
    const int32_t l_nDepth = EmitterTrunc(r_emitter.m_fYSize * 100.0f * a_fScale);
    if (l_nWidth != 0 || l_nDepth != 0) {
        PlaceInRect(l_nWidth, l_nDepth);
    }
    else {
        m_position = r_emitter.m_worldPosition;
    }
    m_previousPosition = m_position;
    if (r_emitter.HasNodeFlag(MdlNodeEmitter::kFlagInheritVel)) {
        InheritVelocity(a_fElapsed);
    }
    if (r_emitter.m_fSpread != 0.0f) {
        ApplySpread();
    }
    m_direction = ZAxisOf(m_orientation);
    const float l_fSpeed = static_cast<float>(l_nRandomSpeed) * 0.01f + r_emitter.m_fVelocity;
    m_velocity = m_direction * l_fSpeed;
}

// Picks a point around the emitter in the plane of its x and y axes. The sizes arrive multiplied
// by 100: an m_fXSize of 200 gives 20000, a half range of 10000 and, after the factor 0.0001, an
// offset of up to 0.9999 to either side.
void Particle::PlaceInRect(int32_t a_nWidth, int32_t a_nDepth)
{
    // A side of 1 has a half range of 0: the draw is still taken, the offset is 0.
    const auto l_offset = [](int32_t a_nCount) {
        if (a_nCount < 1) {
            return 0;
        }
        const int32_t l_nHalf = EmitterTrunc(static_cast<float>(a_nCount) * 0.5f);
        const int l_nDraw = qdv::CrtRand();
        return l_nHalf > 0 ? l_nDraw % l_nHalf : 0;
    };
    const int l_nA = l_offset(a_nWidth);
    const int l_nB = l_offset(a_nDepth);
    const int l_nS = qdv::CrtRand();
    const int l_nT = qdv::CrtRand();
    const float l_fX = static_cast<float>(emitterparticles_cpp::IsOdd(l_nS) ? -l_nA : l_nA) * 0.0001f;
    const float l_fY = static_cast<float>(emitterparticles_cpp::IsOdd(l_nT) ? -l_nB : l_nB) * 0.0001f;
    const PartEmitter& r_emitter = *m_pEmitter;
    m_position = r_emitter.m_worldPosition + r_emitter.m_worldX * l_fX + r_emitter.m_worldY * l_fY;
}

// Adds the emitter's shift since the last frame to the swing of its z axis, scaled by the
// particle's distance from the centre, and turns both into a rate. A shift of 0.1 in a step of
// 0.05 gives a speed of 2. The result is stored apart from m_velocity, as a speed and a unit
// direction.
void Particle::InheritVelocity(float a_fElapsed)
{
    using namespace emitterparticles_cpp;
    const PartEmitter& r_emitter = *m_pEmitter;
    const float l_fDistance = (m_position - r_emitter.m_worldPosition).Magnitude();
    const float l_fRate = a_fElapsed > 0.0f ? 1.0f / a_fElapsed : 0.01f;
    const Vector l_sweep = r_emitter.m_worldZ - ZAxisOf(r_emitter.m_previousOrientation);
    const Vector l_velocity = (r_emitter.m_worldPosition - r_emitter.m_previousPosition) * l_fRate +
                              l_sweep * (l_fDistance * l_fRate);
    m_fInheritedSpeed = l_velocity.Magnitude();
    m_inheritedDirection = UnitOrZero(l_velocity);
}

// Tilts about the emitter's x axis by up to half the spread, then rolls about its z axis by up to
// 6.27 radians, so the directions fill a cone. A spread of 1 gives a range of 51 and tilts of 0 to
// 0.50. The tilt has to come first, because rolling an untilted z axis about itself would not
// change its direction.
void Particle::ApplySpread()
{
    using namespace emitterparticles_cpp;
    const PartEmitter& r_emitter = *m_pEmitter;
    const float l_fHalf = r_emitter.m_fSpread * 0.5f;
    const Camera* l_pCamera = GetCurrentCamera();
    const Vector l_view = l_pCamera != nullptr ? UnitOrZero(m_position - l_pCamera->m_position) : Vector{0, 0, 0};

    // A negative spread could make the range 0; it turns nothing then.
    const int32_t l_nConeRange = EmitterTrunc(l_fHalf * 100.0f) + 1;
    const int l_nConeDraw = qdv::CrtRand();
    const int l_nCone = l_nConeRange != 0 ? l_nConeDraw % l_nConeRange : 0;
    m_orientation = TurnAbout(UnitOrZero(r_emitter.m_worldX), static_cast<float>(l_nCone) * 0.01f, m_orientation);
    const int l_nRoll = qdv::CrtRand() % 628;
    m_orientation = TurnAbout(UnitOrZero(r_emitter.m_worldZ), static_cast<float>(l_nRoll) * 0.01f, m_orientation);

    const MdlNodeEmitter* l_pNode = r_emitter.GetEmitterNode();
    const float l_fDeadSpace = l_pNode != nullptr ? l_pNode->m_fDeadSpace : 0.0f;
    if (l_fDeadSpace == 0.0f) {
        return;
    }
    const Vector l_startZ = ZAxisOf(m_orientation);
    const Vector l_axis = UnitOrZero(CrossProduct(l_view, l_startZ));
    // Without a view (no camera, or the camera at the particle) or along it there is no band
    // to leave.
    if (l_axis.Magnitude() == 0.0f) {
        return;
    }
    // The cosine equals the sine of the dead space, so a dot below it means a direction too close
    // to the plane across the view. With a dead space of 0.2 the limit is 0.199: a dot of 0.1
    // gives a turn of 0.1 - 1.571 + 0.2 = -1.271, towards the view, and a new dot of about 0.98,
    // which ends the loop.
    const float l_fLimit = std::cos(1.57079632f - l_fDeadSpace);
    float l_fDot = DotProduct(l_view, l_startZ);
    Quaternion l_candidate = m_orientation;
    // Deadspace near pi/2 or beyond can keep the condition true for ever; the last candidate
    // stands after the last pass.
    for (int l_nPass = 0; l_nPass < kMaxDeadspacePasses && l_fLimit > std::fabs(l_fDot); ++l_nPass) {
        const float l_fAngle =
            l_fDot >= 0.0f ? l_fDot - 1.5707964f + l_fDeadSpace : l_fDeadSpace + 1.5707964f - l_fDot;
        // Each pass turns the orientation left by the spread, not the last candidate, so the turns
        // do not add up.
        l_candidate = TurnAbout(l_axis, l_fAngle, m_orientation);
        l_fDot = std::fabs(DotProduct(l_view, ZAxisOf(l_candidate)));
    }
    m_orientation = l_candidate;
}

ChunkyParticle::ChunkyParticle(PartEmitter* a_pEmitter, float a_fElapsed) : Particle(a_pEmitter, a_fElapsed)
{
    const MdlNodeEmitter* l_pNode = a_pEmitter->GetEmitterNode();
    if (l_pNode == nullptr || l_pNode->m_aChunkName[0] == '\0') {
        return;
    }
    // One byte longer than the field and zeroed, so a name that fills all kChunkNameSize
    // characters still ends in a terminator.
    char l_aName[MdlNodeEmitter::kChunkNameSize + 1] = {};
    for (int i = 0; i < MdlNodeEmitter::kChunkNameSize && l_pNode->m_aChunkName[i] != '\0'; ++i) {
        l_aName[i] = l_pNode->m_aChunkName[i];
    }
    // The particle owns the gob. If none is made it carries on without one, so code that uses
    // m_pChunk has to test for null.
    m_pChunk = NewGob(l_aName, nullptr, nullptr);
    if (m_pChunk != nullptr) {
        m_pChunk->SetScene(GetCurrentScene());
    }
}

ChunkyParticle::~ChunkyParticle()
{
    delete m_pChunk;
    m_pChunk = nullptr;
}

// The scale goes to the gob and not to the base, so it does not widen the rectangle where chunks
// are born. The scene is set again because AgeParticles takes the gob out when its particle
// expires.
void ChunkyParticle::Init(float a_fElapsed, float a_fScale)
{
    Particle::Init(a_fElapsed, 1.0f);
    if (m_pChunk != nullptr) {
        m_pChunk->SetScene(GetCurrentScene());
        m_pChunk->SetScale(a_fScale, 1);
        m_pChunk->PlayAnimation("impact", 1.0f, 1, 0.0f);
    }
}

Particle* PartEmitter::NewParticle(float a_fElapsed)
{
    if (HasChunks()) {
        return new ChunkyParticle(this, a_fElapsed);
    }
    return new Particle(this, a_fElapsed);
}

// Init runs for reused and new particles alike, so a new one is set up twice and the second set of
// random draws counts. Null means the active list did not take the particle, which is then
// deleted.
Particle* PartEmitter::StartParticle(float a_fElapsed, float a_fScale)
{
    Particle* l_pParticle = nullptr;
    if (m_freeParticles.Num() > 0) {
        l_pParticle = m_freeParticles[m_freeParticles.Num() - 1];
        m_freeParticles.RemoveAt(m_freeParticles.Num() - 1);
    }
    else {
        l_pParticle = NewParticle(a_fElapsed);
    }
    l_pParticle->Init(a_fElapsed, a_fScale);
    if (m_activeParticles.Add(l_pParticle) < 0) {
        delete l_pParticle;
        return nullptr;
    }
    PickStartFrame(l_pParticle);
    return l_pParticle;
}

// The fountain and the explosion call this before they start particles, so a new particle stays at
// its birth place for its first frame.
void PartEmitter::RunParticleSteps(float a_fElapsed)
{
    using namespace emitterparticles_cpp;
    if (m_nRenderStyle == kStyleMotionBlur) {
        // blurlength is expected above 0; at 0 or below the trail joins the head at once.
        const float l_fPart = m_fBlurLength > 0.0f ? std::fmin(a_fElapsed, m_fBlurLength) / m_fBlurLength : 1.0f;
        for (int32_t i = m_activeParticles.Num() - 1; i >= 0; --i) {
            Particle* l_pParticle = m_activeParticles[i];
            l_pParticle->m_previousPosition =
                l_pParticle->m_previousPosition * (1.0f - l_fPart) + l_pParticle->m_position * l_fPart;
        }
    }
    for (int32_t i = m_activeParticles.Num() - 1; i >= 0; --i) {
        Particle* l_pParticle = m_activeParticles[i];
        l_pParticle->m_fSpin += m_fParticleRot * a_fElapsed;
        if (l_pParticle->m_fSpin > kTwoPi) {
            l_pParticle->m_fSpin -= kTwoPi;
        }
        else if (l_pParticle->m_fSpin < -kTwoPi) {
            l_pParticle->m_fSpin += kTwoPi;
        }
    }
    RunMotion(a_fElapsed);
}

void FountainEmitter::UpdateParticles(float a_fElapsed)
{
    const float l_fScale = GetOwnerScale();
    AgeParticles(a_fElapsed);
    RunParticleSteps(a_fElapsed);
    // The truncated rate is tested, so 0.9 starts nothing; the test also keeps a rate of 0 out of
    // the division below.
    const int32_t l_nRate = EmitterTrunc(m_fBirthrate);
    if (l_nRate < 1) {
        return;
    }
    const float l_fPeriod = 1.0f / m_fBirthrate;
    const MdlNodeEmitter* l_pNode = GetEmitterNode();
    if (l_pNode == nullptr || l_pNode->m_nSpawnType == 0) {
        m_fBirthTimer += a_fElapsed;
        if (m_fBirthTimer >= l_fPeriod) {
            // trunc(birthrate) + 1 cannot overflow: the rate is below the int32 maximum here.
            const int32_t l_nModulus = l_nRate < INT32_MAX ? l_nRate + 1 : INT32_MAX;
            // At a rate of 10, a timer of 0.25 gives 2.5, so two particles start and the half is
            // dropped when the timer returns to 0.
            const int32_t l_nCount = EmitterTrunc(m_fBirthTimer * m_fBirthrate) % l_nModulus;
            for (int32_t i = 0; i < l_nCount; ++i) {
                StartParticle(a_fElapsed, l_fScale);
            }
            m_fBirthTimer = 0.0f;
        }
        return;
    }
    // Here distance decides, with m_fBirthrate as particles per unit. While others are alive, a
    // rate of 4 and a move of 0.6 start two, at 0.25 and 0.5 along the path, and carry 0.1. A
    // further move of 0.2 makes a path of 0.3 and starts one 0.15 past the previous position,
    // again 0.25 after the last.
    const Vector l_path = (m_worldPosition - m_previousPosition) + m_spawnCarry;
    const float l_fLength = l_path.Magnitude();
    const Vector l_direction = l_fLength > 0.0f ? l_path * (1.0f / l_fLength) : Vector{0.0f, 0.0f, 0.0f};
    int32_t l_nCount = EmitterTrunc(m_fBirthrate * l_fLength);
    bool l_bJump = false;
    if (l_nCount > kMaxDistanceStarts) {
        if (m_nJumpLogged == 0) {
            LumLogError("Emitter %s: a jump of %g units would start %d particles at once; %d start and the rest of "
                        "the path is dropped",
                        GetName(), static_cast<double>(l_fLength), l_nCount, kMaxDistanceStarts);
            m_nJumpLogged = 1;
        }
        l_nCount = kMaxDistanceStarts;
        l_bJump = true;
    }
    for (int32_t i = 0; i < l_nCount; ++i) {
        Particle* l_pParticle = StartParticle(a_fElapsed, l_fScale);
        if (l_pParticle == nullptr) {
            continue;
        }
        // When no other particle is active, the trail begins at the very start of the path, not
        // one period along it.
        if (m_activeParticles.Num() == 1) {
            l_pParticle->m_position = m_worldPosition - l_path;
        }
        else {
            l_pParticle->m_position =
                (m_previousPosition - m_spawnCarry) + l_direction * (static_cast<float>(i + 1) * l_fPeriod);
        }
    }
    // What a jump leaves is no trail: carried on, it would start the limit again every frame.
    m_spawnCarry = l_bJump ? Vector{0.0f, 0.0f, 0.0f}
                           : l_path - l_direction * (static_cast<float>(l_nCount) * l_fPeriod);
}

void ExplosionEmitter::UpdateParticles(float a_fElapsed)
{
    const int32_t l_nCount = EmitterTrunc(m_fBirthrate);
    const float l_fScale = GetOwnerScale();
    AgeParticles(a_fElapsed);
    RunParticleSteps(a_fElapsed);
    // The timer is 1 after a frame with a detonation and 0 after one without, so events in two
    // consecutive frames give one burst, and a quiet frame is needed before the next.
    if (l_nCount != 0 && m_nDetonate != 0 && m_fEventTimer < 1.0f) {
        const MdlNodeEmitter* l_pNode = GetEmitterNode();
        const Scene* l_pScene = GetCurrentScene();
        // The gust depends on a blast radius and a wind manager; the particles start without them
        // too.
        if (l_pNode != nullptr && l_pNode->m_fBlastRadius != 0.0f && l_pScene != nullptr &&
            l_pScene->GetWindManager() != nullptr) {
            l_pScene->GetWindManager()->AddPointSource(m_worldPosition.x, m_worldPosition.y, m_worldPosition.z,
                                                       l_pNode->m_fBlastRadius, l_pNode->m_fBlastLength, 1.0f);
        }
        for (int32_t i = 0; i < l_nCount; ++i) {
            StartParticle(a_fElapsed, l_fScale);
        }
    }
    m_fEventTimer = m_nDetonate != 0 ? 1.0f : 0.0f;
    m_nDetonate = 0;
}

// Keeps a single particle going. A truncated birth rate of 0 deletes it instead of putting it on
// the free list. A new one returns before ageing and motion, so its first step comes in the next
// update.
void SingleEmitter::UpdateParticles(float a_fElapsed)
{
    const int32_t l_nCount = EmitterTrunc(m_fBirthrate);
    if (l_nCount == 0) {
        for (int32_t i = m_activeParticles.Num() - 1; i >= 0; --i) {
            delete m_activeParticles[i];
        }
        m_activeParticles.SetCount(0);
        return;
    }
    if (m_activeParticles.Num() == 0) {
        // The plain start of the constructor only: a chunk gets neither scale nor "impact".
        Particle* l_pParticle = NewParticle(a_fElapsed);
        if (m_activeParticles.Add(l_pParticle) < 0) {
            delete l_pParticle;
            return;
        }
        PickStartFrame(l_pParticle);
        return;
    }
    Particle* l_pParticle = m_activeParticles[0];
    l_pParticle->m_fAge += a_fElapsed;
    if (m_fLifeExp > 0.0f) {
        const MdlNodeEmitter* l_pNode = GetEmitterNode();
        // Without looping the age runs on past the life and the particle stays, since this update
        // does not call AgeParticles.
        if (l_pParticle->m_fAge > m_fLifeExp && l_pNode != nullptr && l_pNode->m_nLoop != 0) {
            l_pParticle->m_fAge = 0.0f;
        }
    }
    else if (l_pParticle->m_fAge < 0.0f) {
        l_pParticle->m_fAge = 0.0f;
    }
    RunParticleSteps(a_fElapsed);
}
