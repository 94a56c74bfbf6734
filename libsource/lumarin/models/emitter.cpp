// The emitter part: creation by kind, set-up, the per-frame entry, ageing, the bounding radius,
// controller values and the two object events. Particle start-up and the kinds' updates are in
// emitterparticles.cpp.
#include <cmath>
#include <cstring>

#include "lumarin/emitter.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "lumarin/windmanager.h"
#include "platform/crtrand.h"

namespace emitter_cpp {

// Handlers get the data of the call when the firer gives one, so it is checked against the
// object's own parts before it is used as an emitter.
PartEmitter* EmitterOf(const Part* a_pPart, const void* a_pData)
{
    if (a_pPart == nullptr) {
        return nullptr;
    }
    // Only addresses are compared, so a_pData is not read before it proves to be a part of this
    // tree; a foreign pointer simply finds no match.
    if (a_pPart == a_pData) {
        return const_cast<Part*>(a_pPart)->AsEmitter();
    }
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        if (PartEmitter* l_pFound = EmitterOf(a_pPart->m_children[i], a_pData)) {
            return l_pFound;
        }
    }
    return nullptr;
}

// Looks for the data in the object's part tree. The owner check at the end also drops an emitter
// that sits in the tree but belongs to another object.
PartEmitter* HandlerEmitter(CLumObject* a_pObject, void* a_pData)
{
    Gob* l_pObject = GobOf(a_pObject);
    if (l_pObject == nullptr || a_pData == nullptr) {
        return nullptr;
    }
    PartEmitter* l_pEmitter = EmitterOf(l_pObject->m_pRoot, a_pData);
    return l_pEmitter != nullptr && l_pEmitter->m_pObject == l_pObject ? l_pEmitter : nullptr;
}

bool IsFading(const TileData* a_pTile) { return a_pTile != nullptr && a_pTile->m_fFadeValue < 1.0f; }

}  // namespace emitter_cpp

// The node's update keyword picks the class, case-sensitively; an empty, unknown or missing
// keyword gives a LightningEmitter. The owner is stored before Init because Init registers the
// target event through it.
Part* CreateEmitterPart(MdlNode* a_pNode, Gob* a_pObject)
{
    MdlNodeEmitter* l_pNode = a_pNode != nullptr ? a_pNode->AsEmitter() : nullptr;
    const char* l_pUpdate = l_pNode != nullptr ? l_pNode->m_aUpdate : "";
    PartEmitter* l_pPart = nullptr;
    if (std::strcmp(l_pUpdate, "Fountain") == 0) {
        l_pPart = new FountainEmitter(l_pNode);
    }
    else if (std::strcmp(l_pUpdate, "Explosion") == 0) {
        l_pPart = new ExplosionEmitter(l_pNode);
        if (a_pObject != nullptr) {
            l_pPart->m_pDetonateCallback = a_pObject->AddEventCallback(PartEmitter::OnDetonate, "Detonate", l_pPart);
        }
    }
    else if (std::strcmp(l_pUpdate, "Single") == 0) {
        l_pPart = new SingleEmitter(l_pNode);
    }
    else {
        l_pPart = new LightningEmitter(l_pNode);
    }
    l_pPart->m_pObject = a_pObject;
    l_pPart->Init();
    return l_pPart;
}

PartEmitter::PartEmitter(MdlNodeEmitter* a_pNode) : Part(a_pNode), m_pHitInfo(new CHitInfo(1, 0xBFFFFFFF, 0)) {}

// The emitter owns its hit info, its material and the particles of both lists. The wind manager,
// the scene, the visible list and the object's event records only refer to it, so those references
// have to go before the memory does.
PartEmitter::~PartEmitter()
{
    delete m_pHitInfo;
    m_pHitInfo = nullptr;
    for (int32_t i = m_activeParticles.Num() - 1; i >= 0; --i) {
        delete m_activeParticles[i];
    }
    m_activeParticles.SetCount(0);
    for (int32_t i = m_freeParticles.Num() - 1; i >= 0; --i) {
        delete m_freeParticles[i];
    }
    m_freeParticles.SetCount(0);
    if (WindManager* l_pWind = m_windManager) {
        l_pWind->RemoveEmitter(this);
    }
    // The scene's emitter pass must not reach a dead emitter of an object still in the scene, nor
    // one of this frame's visible emitters (a tile's emitter has no object).
    if (m_pObject != nullptr && m_pObject->m_pScene != nullptr) {
        m_pObject->m_pScene->RemovePartSubtree(this);
    }
    List<PartEmitter*>& r_visible = GetVisibleEmitters();
    for (int32_t i = r_visible.Num() - 1; i >= 0; --i) {
        if (r_visible[i] == this) {
            r_visible.RemoveAt(i);
        }
    }
    // The records carry this emitter as their data; an object that outlives its emitter (a tree
    // replaced, a model removed) must not call into it.
    if (m_pObject != nullptr) {
        if (m_pTargetCallback != nullptr) {
            m_pObject->RemoveEventCallback(m_pTargetCallback);
        }
        if (m_pDetonateCallback != nullptr) {
            m_pObject->RemoveEventCallback(m_pDetonateCallback);
        }
    }
    m_pTargetCallback = nullptr;
    m_pDetonateCallback = nullptr;
    delete m_pMaterial;
    m_pMaterial = nullptr;
}

MdlNodeEmitter* PartEmitter::GetEmitterNode() const { return m_pNode != nullptr ? m_pNode->AsEmitter() : nullptr; }

// All bits of a_nFlag must be set, not just one: for a mask of 6, node flags of 2 give false.
// Without an emitter node the answer is false.
bool PartEmitter::HasNodeFlag(int32_t a_nFlag) const
{
    const MdlNodeEmitter* l_pNode = GetEmitterNode();
    return l_pNode != nullptr && (l_pNode->m_nEmitterFlags & a_nFlag) == a_nFlag;
}

// Init picks the draw routine by this answer, NewParticle the particle class, and AgeParticles
// whether an expired chunk leaves the scene, so it should not change while particles exist.
bool PartEmitter::HasChunks() const
{
    const MdlNodeEmitter* l_pNode = GetEmitterNode();
    return l_pNode != nullptr && l_pNode->m_aChunkName[0] != '\0';
}

// Repeated calls keep the existing record, so LightningEmitter::Init adds no second one after
// PartEmitter::Init has registered for a P2P node. True means that a record exists, not that a
// target is known; that comes with OnEmitterTarget.
bool PartEmitter::RegisterTargetEvent()
{
    if (m_pObject == nullptr) {
        LumLogError("Emitter %s: a target needs an owning object; it goes without one", GetName());
        return false;
    }
    if (m_pTargetCallback == nullptr) {
        m_pTargetCallback = m_pObject->AddEventCallback(OnEmitterTarget, "_EmitterTarget", this);
    }
    return m_pTargetCallback != nullptr;
}

// Translates the node's keywords into routines and modes, then resets timers and placement. It can
// run again on the same emitter: the old material is freed and an existing target record is
// reused.
void PartEmitter::Init()
{
    static const struct {
        const char* m_pKeyword;
        int32_t m_nStyle;
    } s_aStyles[] = {{"Normal", kStyleNormal},
                     {"Billboard_to_World_Z", kStyleBillboardToWorldZ},
                     {"Billboard_to_Local_Z", kStyleBillboardToLocalZ},
                     {"Linked", kStyleLinked},
                     {"Aligned_to_World_Z", kStyleAlignedToWorldZ},
                     {"Aligned_to_Particle_Dir", kStyleAlignedToParticleDir},
                     {"Motion_Blur", kStyleMotionBlur}};
    MdlNodeEmitter* l_pNode = GetEmitterNode();
    const char* l_pRender = l_pNode != nullptr ? l_pNode->m_aRender : "";
    m_eRender = RenderRoutine::kQuads;
    m_nRenderStyle = kStyleNone;
    for (const auto& r_style : s_aStyles) {
        if (std::strncmp(l_pRender, r_style.m_pKeyword, MdlNodeEmitter::kTextSize) == 0) {
            m_nRenderStyle = r_style.m_nStyle;
            break;
        }
    }
    if (m_nRenderStyle == kStyleLinked) {
        m_eRender = RenderRoutine::kLinked;
    }
    else if (m_nRenderStyle == kStyleMotionBlur) {
        m_eRender = RenderRoutine::kMotionBlur;
    }
    // Chunks override the routine chosen by the style, but m_nRenderStyle keeps its value, so
    // RunParticleSteps still updates the trail positions of a Motion_Blur emitter with chunks.
    if (HasChunks()) {
        m_eRender = RenderRoutine::kChunks;
    }
    m_nStarted = 0;
    m_nKindTag = kKindOther;
    m_eMotion = MotionRoutine::kBallistic;
    // Without an owner the target never arrives, so the particles keep the plain flight.
    if (HasNodeFlag(MdlNodeEmitter::kFlagP2P) && RegisterTargetEvent()) {
        if (HasNodeFlag(MdlNodeEmitter::kFlagP2PSel)) {
            m_eMotion = MotionRoutine::kBezier;
        }
        else {
            m_eMotion = MotionRoutine::kToTarget;
            m_fBoundsAcceleration = m_fGrav;
        }
    }
    const char* l_pBlend = l_pNode != nullptr ? l_pNode->m_aBlend : "";
    if (std::strncmp(l_pBlend, "Normal", MdlNodeEmitter::kTextSize) == 0) {
        m_nBlendMode = kBlendAlpha;
    }
    else if (std::strncmp(l_pBlend, "Punch-Through", MdlNodeEmitter::kTextSize) == 0) {
        m_nBlendMode = kBlendPunchThrough;
    }
    else {
        m_nBlendMode = kBlendAdditive;
    }
    delete m_pMaterial;
    m_pMaterial = new Material();
    m_pMaterial->SetTexturesFromNode(l_pNode);
    // An emitter whose model names no texture draws with the engine's default particle texture.
    const char* l_pOwnTexture = l_pNode != nullptr ? l_pNode->m_aTexture : "";
    const char* l_pDefaultTexture = Scene::GetDefaultParticleTexture();
    // An empty name and the literal text NULL both count as no texture.
    if ((l_pOwnTexture[0] == '\0' || std::strcmp(l_pOwnTexture, "NULL") == 0) && l_pDefaultTexture[0] != '\0') {
        m_pMaterial->SetTextures(l_pDefaultTexture, nullptr, nullptr, nullptr);
    }
    m_fBirthTimer = 0.0f;
    m_spawnCarry = Vector{0.0f, 0.0f, 0.0f};
    m_fEventTimer = 0.0f;
    // Previous and current placement start out equal, so no movement is seen before the emitter
    // has moved. The axes come last because they derive from the orientation just taken.
    TakeWorldPlacement();
    m_previousPosition = m_worldPosition;
    m_previousOrientation = m_worldOrientation;
    ComputeWorldAxes();
}

void LightningEmitter::Init()
{
    // The base goes first because it sets m_nKindTag to kKindOther and would wipe the tag set
    // below. The target event is registered here whether or not the node has the P2P flag.
    PartEmitter::Init();
    m_fLifeExp = 1.0f;
    RegisterTargetEvent();
    m_nKindTag = kKindLightning;
}

void PartEmitter::TakeWorldPlacement() { GetWorldTransform(m_worldPosition, m_worldOrientation); }

// The axes are the columns of the rotation matrix, which holds for a unit quaternion. A quarter
// turn about z, with w and z at 0.7071, gives m_worldX = (0, 1, 0). They are stored, so a change
// of m_worldOrientation needs a new call.
void PartEmitter::ComputeWorldAxes()
{
    const Quaternion& q = m_worldOrientation;
    m_worldX = Vector{1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z),
                      2.0f * (q.x * q.z - q.w * q.y)};
    m_worldY = Vector{2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
                      2.0f * (q.y * q.z + q.w * q.x)};
    m_worldZ = Vector{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                      1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

// Saves the old placement, takes the new one, derives the axes and then runs the kind's
// UpdateParticles. The order matters: distance spawning and inherited velocity both work on the
// difference between previous and current placement.
void PartEmitter::Advance(float a_fElapsed)
{
    // A long stall counts as half a second, which limits how far particles jump and how many the
    // fountain's timer starts after it.
    const float l_fElapsed = a_fElapsed > 0.5f ? 0.5f : a_fElapsed;
    // While either tile fades, particles neither age nor move and the placement is not refreshed,
    // so the next step that runs covers all the movement made in between.
    if ((m_pObject != nullptr && emitter_cpp::IsFading(m_pObject->m_pTileData)) || emitter_cpp::IsFading(m_pTileData)) {
        return;
    }
    const bool l_bInheritLocal = HasNodeFlag(MdlNodeEmitter::kFlagInheritLocal);
    const bool l_bInheritPart = HasNodeFlag(MdlNodeEmitter::kFlagInheritPart);
    Vector l_shift{0.0f, 0.0f, 0.0f};
    if (l_bInheritLocal && m_pObject != nullptr && m_nStarted != 0) {
        l_shift = m_pObject->m_position - m_lastOwnerPosition;
    }
    if (m_nStarted == 0) {
        TakeWorldPlacement();
        if (m_pObject != nullptr && (l_bInheritPart || l_bInheritLocal)) {
            m_lastOwnerPosition = m_pObject->m_position;
            m_lastOwnerOrientation = m_pObject->m_orientation;
        }
        if (l_bInheritPart) {
            m_lastOwnerPosition = m_worldPosition;
            m_lastOwnerOrientation = m_worldOrientation;
        }
        m_nStarted = 1;
    }
    // The placement has not been refreshed yet: it is the last frame's.
    m_previousPosition = m_worldPosition + l_shift;
    m_previousOrientation = m_worldOrientation;
    if (m_pObject != nullptr) {
        TakeWorldPlacement();
    }
    ComputeWorldAxes();
    UpdateParticles(l_fElapsed);
}

// Expired particles go to the free list for StartParticle to reuse. Expiry is tested before the
// age grows: with a life of 1 and a step of 0.05, a particle at 0.98 reaches 1.03, stays for this
// frame and is retired in the next pass. With a negative m_fLifeExp nothing expires here. The loop
// runs backwards so that a removal does not skip an entry.
void PartEmitter::AgeParticles(float a_fElapsed)
{
    const bool l_bChunks = HasChunks();
    for (int32_t i = m_activeParticles.Num() - 1; i >= 0; --i) {
        Particle* l_pParticle = m_activeParticles[i];
        if (m_fLifeExp >= 0.0f && l_pParticle->m_fAge >= m_fLifeExp) {
            m_activeParticles.RemoveAt(i);
            m_freeParticles.Add(l_pParticle);
            ChunkyParticle* l_pChunky = l_pParticle->AsChunky();
            if (l_bChunks && l_pChunky != nullptr && l_pChunky->m_pChunk != nullptr) {
                // A free particle keeps its gob, which would otherwise stay in the scene;
                // ChunkyParticle::Init puts it back.
                l_pChunky->m_pChunk->SetScene(nullptr);
            }
            continue;
        }
        l_pParticle->m_fAge += a_fElapsed;
        if (l_pParticle->m_fAge < 0.0f) {
            l_pParticle->m_fAge = 0.0f;
            l_pParticle->m_fFrameTime = 0.0f;
        }
    }
}

// Without a target the radius is the longest flight, speed * life + acceleration * life * life /
// 2, plus half the diagonal of the largest quad. Velocity 2, random velocity 1, no wind, life 2
// and mass 0.5 give 6 + 9.81 = 15.81, and a quad of 0.6 by 0.8 adds 0.5.
void PartEmitter::ComputeRadius()
{
    const Model* l_pModel = m_pObject != nullptr ? m_pObject->GetModel() : nullptr;
    if (l_pModel != nullptr && l_pModel->m_nClassification == Model::kClassEffect) {
        m_fBoundingRadius = 1000.0f;
        return;
    }
    if (m_pTarget != nullptr) {
        m_fBoundingRadius = (m_pTarget->m_position - m_worldPosition).Magnitude();
        return;
    }
    m_fBoundsAcceleration = std::fabs(m_fMass * -9.81f);
    const WindManager* l_pWind = m_windManager;
    const float l_fWind = l_pWind != nullptr ? l_pWind->GetWind().Magnitude() : 0.0f;
    float l_fRadius =
        (m_fVelocity + m_fRandVel + l_fWind) * m_fLifeExp + m_fLifeExp * m_fLifeExp * m_fBoundsAcceleration * 0.5f;
    const float l_fHalfWidth = std::fmax(std::fmax(m_fSizeStart, m_fSizeEnd), m_fSizeMid) * 0.5f;
    float l_fHalfHeight = std::fmax(std::fmax(m_fSizeStartY, m_fSizeEndY), m_fSizeMidY) * 0.5f;
    // A height of zero or less means a square quad, so the width stands in.
    if (!(l_fHalfHeight > 0.0f)) {
        l_fHalfHeight = l_fHalfWidth;
    }
    l_fRadius += std::sqrt(l_fHalfWidth * l_fHalfWidth + l_fHalfHeight * l_fHalfHeight);
    for (int32_t i = 0; i < m_activeParticles.Num(); ++i) {
        ChunkyParticle* l_pChunky = m_activeParticles[i]->AsChunky();
        // NewParticle picks the class by HasChunks, so one plain particle means there are no
        // chunks to measure.
        if (l_pChunky == nullptr) {
            break;
        }
        if (l_pChunky->m_pChunk == nullptr) {
            continue;
        }
        // A chunk is an object of its own and may be further out than the estimate, so the far
        // edge of its sphere can widen the radius.
        const float l_fReach =
            (l_pChunky->m_pChunk->m_position - m_worldPosition).Magnitude() + l_pChunky->m_pChunk->m_fSphereRadius;
        l_fRadius = std::fmax(l_fRadius, l_fReach);
    }
    m_fBoundingRadius = l_fRadius;
}

// Has to run after Particle::Init, which would overwrite the pick with the plain start frame.
// Frames 4 to 7 give a count of 4, a draw of 0 to 3 and so a frame from 4 to 7.
void PartEmitter::PickStartFrame(Particle* a_pParticle)
{
    if (a_pParticle == nullptr || !HasNodeFlag(MdlNodeEmitter::kFlagRandom)) {
        return;
    }
    int32_t l_nCount = EmitterTrunc(m_fFrameEnd - m_fFrameStart) + 1;
    if (l_nCount < 0) {
        l_nCount = -l_nCount;
    }
    // An end frame one below the start gives a count of 0, which cannot be a modulus; the start
    // frame then stays.
    if (l_nCount != 0) {
        a_pParticle->m_nFrame = EmitterTrunc(static_cast<float>(qdv::CrtRand() % l_nCount) + m_fFrameStart);
    }
}

float PartEmitter::GetObjectAlpha() const { return m_pObject != nullptr ? m_pObject->m_aColorShift[3] : 1.0f; }

// The emitter's own tile goes before its object's. With the tile at z 2, an emitter at 7.5 takes
// the upper alpha and one at exactly 7 does not.
float PartEmitter::GetTileAlpha() const
{
    const TileData* l_pTile = m_pTileData;
    if (l_pTile == nullptr && m_pObject != nullptr) {
        l_pTile = m_pObject->m_pTileData;
    }
    if (l_pTile != nullptr && m_worldPosition.z > l_pTile->m_position.z + 5.0f) {
        return l_pTile->m_fUpperAlpha;
    }
    return 1.0f;
}

float PartEmitter::GetOwnerScale() const { return m_pObject != nullptr ? m_pObject->GetScale() : 1.0f; }

// Only raises a flag, which ExplosionEmitter::UpdateParticles consumes; several events before that
// update count as one.
void PartEmitter::OnDetonate(CLumObject* a_pObject, const char*, void* a_pData)
{
    if (PartEmitter* l_pEmitter = emitter_cpp::HandlerEmitter(a_pObject, a_pData)) {
        l_pEmitter->m_nDetonate = 1;
    }
}

void PartEmitter::OnEmitterTarget(CLumObject* a_pObject, const char*, void* a_pData)
{
    PartEmitter* l_pEmitter = emitter_cpp::HandlerEmitter(a_pObject, a_pData);
    if (l_pEmitter == nullptr) {
        return;
    }
    PartReference* l_pReference = nullptr;
    for (int32_t i = 0; i < l_pEmitter->m_children.Num() && l_pReference == nullptr; ++i) {
        l_pReference = l_pEmitter->m_children[i]->AsReference();
    }
    if (l_pReference == nullptr) {
        // Without a reference child the handler has nothing to deliver, so it unregisters itself.
        // Clearing the field keeps the destructor from removing the same record again.
        if (l_pEmitter->m_pTargetCallback != nullptr) {
            l_pEmitter->m_pObject->RemoveEventCallback(l_pEmitter->m_pTargetCallback);
            l_pEmitter->m_pTargetCallback = nullptr;
        }
        return;
    }
    l_pEmitter->m_pTarget = l_pReference->m_pReferencedObject;
    // An empty reference leaves the handler registered, so a later event can still bring a target.
    if (l_pEmitter->m_pTarget == nullptr) {
        return;
    }
    // The full offset, not a unit vector: its length is the radius, and lightning gets it together
    // with the start point.
    const Vector l_toTarget = l_pEmitter->m_pTarget->m_position - l_pEmitter->m_worldPosition;
    l_pEmitter->m_fBoundingRadius = l_toTarget.Magnitude();
    if (LightningEmitter* l_pLightning = l_pEmitter->AsLightning()) {
        l_pLightning->m_targetDirection = l_toTarget;
        l_pLightning->m_emitterPosition = l_pEmitter->m_worldPosition;
    }
}
