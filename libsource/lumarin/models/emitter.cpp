// The emitter part: creation by kind, set-up, the per-frame entry, ageing, the bounding radius,
// controller values and the two object events. Particle start-up and the kinds' updates are in
// emitterparticles.cpp.
#include <cmath>
#include <cstring>

#include "lumarin/emitter.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/tiledata.h"
#include "lumarin/windmanager.h"
#include "platform/crtrand.h"

namespace emitter_cpp {

// The game client's build numbers the parameters after detonate differently; everything below
// works in the module editor's numbering.
int32_t ToEditorCode(int32_t a_nCode)
{
    if (GetLumHostKind() != LumHostKind::kClient) {
        return a_nCode;
    }
    switch (a_nCode) {
        case 448: return PartEmitter::kCodeAlphaMid;
        case 452: return PartEmitter::kCodeColorMid;
        case 464: return PartEmitter::kCodePercentStart;
        case 465: return PartEmitter::kCodePercentMid;
        case 466: return PartEmitter::kCodePercentEnd;
        case 468: return PartEmitter::kCodeSizeMid;
        case 472: return PartEmitter::kCodeSizeMidY;
        default: return a_nCode > PartEmitter::kCodeDetonate ? -1 : a_nCode;
    }
}

float* FloatParameter(PartEmitter& r_emitter, int32_t a_nCode)
{
    switch (a_nCode) {
        case PartEmitter::kCodeAlphaEnd: return &r_emitter.m_fAlphaEnd;
        case PartEmitter::kCodeAlphaStart: return &r_emitter.m_fAlphaStart;
        case PartEmitter::kCodeAlphaMid: return &r_emitter.m_fAlphaMid;
        case PartEmitter::kCodeBirthrate: return &r_emitter.m_fBirthrate;
        case PartEmitter::kCodeBounceCo: return &r_emitter.m_fBounceCo;
        case PartEmitter::kCodeCombineTime: return &r_emitter.m_fCombineTime;
        case PartEmitter::kCodeDrag: return &r_emitter.m_fDrag;
        case PartEmitter::kCodeFps: return &r_emitter.m_fFps;
        case PartEmitter::kCodeFrameEnd: return &r_emitter.m_fFrameEnd;
        case PartEmitter::kCodeFrameStart: return &r_emitter.m_fFrameStart;
        case PartEmitter::kCodeGrav: return &r_emitter.m_fGrav;
        case PartEmitter::kCodeLifeExp: return &r_emitter.m_fLifeExp;
        case PartEmitter::kCodeMass: return &r_emitter.m_fMass;
        case PartEmitter::kCodeP2PBezier2: return &r_emitter.m_fP2PBezier2;
        case PartEmitter::kCodeP2PBezier3: return &r_emitter.m_fP2PBezier3;
        case PartEmitter::kCodeParticleRot: return &r_emitter.m_fParticleRot;
        case PartEmitter::kCodeRandVel: return &r_emitter.m_fRandVel;
        case PartEmitter::kCodeSizeStart: return &r_emitter.m_fSizeStart;
        case PartEmitter::kCodeSizeEnd: return &r_emitter.m_fSizeEnd;
        case PartEmitter::kCodeSizeMid: return &r_emitter.m_fSizeMid;
        case PartEmitter::kCodeSizeStartY: return &r_emitter.m_fSizeStartY;
        case PartEmitter::kCodeSizeEndY: return &r_emitter.m_fSizeEndY;
        case PartEmitter::kCodeSizeMidY: return &r_emitter.m_fSizeMidY;
        case PartEmitter::kCodeSpread: return &r_emitter.m_fSpread;
        case PartEmitter::kCodeThreshold: return &r_emitter.m_fThreshold;
        case PartEmitter::kCodeVelocity: return &r_emitter.m_fVelocity;
        case PartEmitter::kCodeXSize: return &r_emitter.m_fXSize;
        case PartEmitter::kCodeYSize: return &r_emitter.m_fYSize;
        case PartEmitter::kCodeBlurLength: return &r_emitter.m_fBlurLength;
        case PartEmitter::kCodeLightningDelay: return &r_emitter.m_fLightningDelay;
        case PartEmitter::kCodeLightningRadius: return &r_emitter.m_fLightningRadius;
        case PartEmitter::kCodeLightningScale: return &r_emitter.m_fLightningScale;
        default: return nullptr;
    }
}

Vector* ColourParameter(PartEmitter& r_emitter, int32_t a_nCode)
{
    switch (a_nCode) {
        case PartEmitter::kCodeColorEnd: return &r_emitter.m_colorEnd;
        case PartEmitter::kCodeColorStart: return &r_emitter.m_colorStart;
        case PartEmitter::kCodeColorMid: return &r_emitter.m_colorMid;
        default: return nullptr;
    }
}

uint8_t* ByteParameter(PartEmitter& r_emitter, int32_t a_nCode)
{
    switch (a_nCode) {
        case PartEmitter::kCodeDetonate: return &r_emitter.m_nDetonate;
        case PartEmitter::kCodePercentStart: return &r_emitter.m_nPercentStart;
        case PartEmitter::kCodePercentMid: return &r_emitter.m_nPercentMid;
        case PartEmitter::kCodePercentEnd: return &r_emitter.m_nPercentEnd;
        default: return nullptr;
    }
}

// Handlers get the data of the call when the firer gives one, so it is checked against the
// object's own parts before it is used as an emitter.
PartEmitter* EmitterOf(const Part* a_pPart, const void* a_pData)
{
    if (a_pPart == nullptr) {
        return nullptr;
    }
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

bool PartEmitter::HasNodeFlag(int32_t a_nFlag) const
{
    const MdlNodeEmitter* l_pNode = GetEmitterNode();
    return l_pNode != nullptr && (l_pNode->m_nEmitterFlags & a_nFlag) == a_nFlag;
}

bool PartEmitter::HasChunks() const
{
    const MdlNodeEmitter* l_pNode = GetEmitterNode();
    return l_pNode != nullptr && l_pNode->m_aChunkName[0] != '\0';
}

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
    m_fBirthTimer = 0.0f;
    m_spawnCarry = Vector{0.0f, 0.0f, 0.0f};
    m_fEventTimer = 0.0f;
    TakeWorldPlacement();
    m_previousPosition = m_worldPosition;
    m_previousOrientation = m_worldOrientation;
    ComputeWorldAxes();
}

void LightningEmitter::Init()
{
    PartEmitter::Init();
    m_fLifeExp = 1.0f;
    RegisterTargetEvent();
    m_nKindTag = kKindLightning;
}

void PartEmitter::TakeWorldPlacement() { GetWorldTransform(m_worldPosition, m_worldOrientation); }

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

void PartEmitter::Advance(float a_fElapsed)
{
    const float l_fElapsed = a_fElapsed > 0.5f ? 0.5f : a_fElapsed;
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
    if (!(l_fHalfHeight > 0.0f)) {
        l_fHalfHeight = l_fHalfWidth;
    }
    l_fRadius += std::sqrt(l_fHalfWidth * l_fHalfWidth + l_fHalfHeight * l_fHalfHeight);
    for (int32_t i = 0; i < m_activeParticles.Num(); ++i) {
        ChunkyParticle* l_pChunky = m_activeParticles[i]->AsChunky();
        if (l_pChunky == nullptr) {
            break;
        }
        if (l_pChunky->m_pChunk == nullptr) {
            continue;
        }
        const float l_fReach =
            (l_pChunky->m_pChunk->m_position - m_worldPosition).Magnitude() + l_pChunky->m_pChunk->m_fSphereRadius;
        l_fRadius = std::fmax(l_fRadius, l_fReach);
    }
    m_fBoundingRadius = l_fRadius;
}

void PartEmitter::PickStartFrame(Particle* a_pParticle)
{
    if (a_pParticle == nullptr || !HasNodeFlag(MdlNodeEmitter::kFlagRandom)) {
        return;
    }
    int32_t l_nCount = EmitterTrunc(m_fFrameEnd - m_fFrameStart) + 1;
    if (l_nCount < 0) {
        l_nCount = -l_nCount;
    }
    if (l_nCount != 0) {
        a_pParticle->m_nFrame = EmitterTrunc(static_cast<float>(qdv::CrtRand() % l_nCount) + m_fFrameStart);
    }
}

float PartEmitter::GetObjectAlpha() const { return m_pObject != nullptr ? m_pObject->m_aColorShift[3] : 1.0f; }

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

bool PartEmitter::IsControllerCode(int32_t a_nCode)
{
    switch (emitter_cpp::ToEditorCode(a_nCode)) {
        case kCodeAlphaEnd:
        case kCodeAlphaStart:
        case kCodeAlphaMid:
        case kCodeBirthrate:
        case kCodeBounceCo:
        case kCodeColorEnd:
        case kCodeColorStart:
        case kCodeColorMid:
        case kCodeCombineTime:
        case kCodeDrag:
        case kCodeFps:
        case kCodeFrameEnd:
        case kCodeFrameStart:
        case kCodeGrav:
        case kCodeLifeExp:
        case kCodeMass:
        case kCodeP2PBezier2:
        case kCodeP2PBezier3:
        case kCodeParticleRot:
        case kCodeRandVel:
        case kCodeSizeStart:
        case kCodeSizeEnd:
        case kCodeSizeMid:
        case kCodeSizeStartY:
        case kCodeSizeEndY:
        case kCodeSizeMidY:
        case kCodeSpread:
        case kCodeThreshold:
        case kCodeVelocity:
        case kCodeXSize:
        case kCodeYSize:
        case kCodeBlurLength:
        case kCodeLightningDelay:
        case kCodeLightningRadius:
        case kCodeLightningScale:
        case kCodeDetonate:
        case kCodePercentStart:
        case kCodePercentMid:
        case kCodePercentEnd: return true;
        default: return false;
    }
}

bool PartEmitter::SetControllerValue(int32_t a_nCode, const float* a_pValues, int32_t a_nCount, float a_fWeight)
{
    using namespace emitter_cpp;
    if (a_pValues == nullptr) {
        return false;
    }
    const int32_t l_nCode = ToEditorCode(a_nCode);
    const float l_fKeep = 1.0f - a_fWeight;
    if (Vector* l_pColour = ColourParameter(*this, l_nCode)) {
        if (a_nCount < 3) {
            return false;
        }
        *l_pColour = (*l_pColour) * l_fKeep + Vector{a_pValues[0], a_pValues[1], a_pValues[2]} * a_fWeight;
        return true;
    }
    if (a_nCount < 1) {
        return false;
    }
    if (float* l_pValue = FloatParameter(*this, l_nCode)) {
        *l_pValue = l_fKeep * *l_pValue + a_fWeight * a_pValues[0];
        return true;
    }
    uint8_t* l_pByte = ByteParameter(*this, l_nCode);
    if (l_pByte == nullptr) {
        return false;
    }
    if (l_nCode == kCodeDetonate) {
        // The explosion clears the flag once it has seen it; a zero value leaves it alone.
        if (a_fWeight * a_pValues[0] != 0.0f) {
            *l_pByte = 1;
        }
        return true;
    }
    const float l_fPercent = l_fKeep * static_cast<float>(*l_pByte) + a_fWeight * a_pValues[0];
    const float l_fRounded = std::nearbyint(l_fPercent);
    *l_pByte = !(l_fRounded > 0.0f) ? 0 : (l_fRounded >= 255.0f ? 255 : static_cast<uint8_t>(l_fRounded));
    return true;
}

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
        if (l_pEmitter->m_pTargetCallback != nullptr) {
            l_pEmitter->m_pObject->RemoveEventCallback(l_pEmitter->m_pTargetCallback);
            l_pEmitter->m_pTargetCallback = nullptr;
        }
        return;
    }
    l_pEmitter->m_pTarget = l_pReference->m_pReferencedObject;
    if (l_pEmitter->m_pTarget == nullptr) {
        return;
    }
    const Vector l_toTarget = l_pEmitter->m_pTarget->m_position - l_pEmitter->m_worldPosition;
    l_pEmitter->m_fBoundingRadius = l_toTarget.Magnitude();
    if (LightningEmitter* l_pLightning = l_pEmitter->AsLightning()) {
        l_pLightning->m_targetDirection = l_toTarget;
        l_pLightning->m_emitterPosition = l_pEmitter->m_worldPosition;
    }
}
