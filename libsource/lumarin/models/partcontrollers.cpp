// Controller values given to parts: the blend of every controller into the property its type
// names, the per-kind extras (emitter reach, animmesh frames) and the walk of an animation's node
// tree over an object's part tree.
#include <cmath>

#include "lumarin/controllereval.h"
#include "lumarin/gob.h"
#include "lumarin/lumhost.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/safepointer.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexprimitive.h"

namespace partcontrollers_cpp {

float s_fPositionScale = 1.0f;
// Levels of ApplyAnimation now running; a tree deeper than the limit is not descended further.
int32_t s_nDepth = 0;
constexpr int32_t kMaxDepth = 1000;

// The game client numbers the last seven emitter controllers differently; they are read here by
// the editor's numbers.
int32_t EmitterTypeOf(int32_t a_nType)
{
    if (GetLumHostKind() != LumHostKind::kClient) {
        return a_nType;
    }
    switch (a_nType) {
        case 448: return 464;
        case 452: return 468;
        case 464: return 480;
        case 465: return 481;
        case 466: return 482;
        case 468: return 484;
        case 472: return 488;
        // The editor's numbers of those seven name nothing in the client.
        case 480:
        case 481:
        case 482:
        case 484:
        case 488: return 0;
        default: return a_nType;
    }
}

float* EmitterFloat(PartEmitter& r_emitter, int32_t a_nType)
{
    switch (EmitterTypeOf(a_nType)) {
        case 80: return &r_emitter.m_fAlphaEnd;
        case 84: return &r_emitter.m_fAlphaStart;
        case 88: return &r_emitter.m_fBirthrate;
        case 92: return &r_emitter.m_fBounceCo;
        case 120: return &r_emitter.m_fCombineTime;
        case 124: return &r_emitter.m_fDrag;
        case 128: return &r_emitter.m_fFps;
        case 132: return &r_emitter.m_fFrameEnd;
        case 136: return &r_emitter.m_fFrameStart;
        case 140: return &r_emitter.m_fGrav;
        case 144: return &r_emitter.m_fLifeExp;
        case 148: return &r_emitter.m_fMass;
        case 152: return &r_emitter.m_fP2PBezier2;
        case 156: return &r_emitter.m_fP2PBezier3;
        case 160: return &r_emitter.m_fParticleRot;
        case 164: return &r_emitter.m_fRandVel;
        case 168: return &r_emitter.m_fSizeStart;
        case 172: return &r_emitter.m_fSizeEnd;
        case 176: return &r_emitter.m_fSizeStartY;
        case 180: return &r_emitter.m_fSizeEndY;
        case 184: return &r_emitter.m_fSpread;
        case 188: return &r_emitter.m_fThreshold;
        case 192: return &r_emitter.m_fVelocity;
        case 196: return &r_emitter.m_fXSize;
        case 200: return &r_emitter.m_fYSize;
        case 204: return &r_emitter.m_fBlurLength;
        case 208: return &r_emitter.m_fLightningDelay;
        case 212: return &r_emitter.m_fLightningRadius;
        case 216: return &r_emitter.m_fLightningScale;
        case 464: return &r_emitter.m_fAlphaMid;
        case 484: return &r_emitter.m_fSizeMid;
        case 488: return &r_emitter.m_fSizeMidY;
        default: return nullptr;
    }
}

Vector* EmitterVector(PartEmitter& r_emitter, int32_t a_nType)
{
    switch (EmitterTypeOf(a_nType)) {
        case 96: return &r_emitter.m_colorEnd;
        case 108: return &r_emitter.m_colorStart;
        case 468: return &r_emitter.m_colorMid;
        default: return nullptr;
    }
}

uint8_t* EmitterByte(PartEmitter& r_emitter, int32_t a_nType)
{
    switch (EmitterTypeOf(a_nType)) {
        case 228: return &r_emitter.m_nDetonate;
        case 480: return &r_emitter.m_nPercentStart;
        case 481: return &r_emitter.m_nPercentMid;
        case 482: return &r_emitter.m_nPercentEnd;
        default: return nullptr;
    }
}

// The part's properties a controller type names, by kind; null where the part has none of that
// type and value kind.
float* FloatProperty(Part& r_part, int32_t a_nType)
{
    if (a_nType == kControllerScale) {
        return &r_part.m_fScale;
    }
    if (PartLight* l_pLight = r_part.AsLight()) {
        switch (a_nType) {
            case kControllerLightRadius: return &l_pLight->m_fRadius;
            case kControllerLightShadowRadius: return &l_pLight->m_fShadowRadius;
            case kControllerLightVerticalDisplacement: return &l_pLight->m_fVerticalDisplacement;
            case kControllerLightMultiplier: return &l_pLight->m_fMultiplier;
            default: return nullptr;
        }
    }
    if (PartTriMesh* l_pMesh = r_part.AsTriMesh()) {
        return a_nType == kControllerAlpha ? &l_pMesh->m_fAlpha : nullptr;
    }
    if (PartEmitter* l_pEmitter = r_part.AsEmitter()) {
        return EmitterFloat(*l_pEmitter, a_nType);
    }
    return nullptr;
}

Vector* VectorProperty(Part& r_part, int32_t a_nType)
{
    if (a_nType == kControllerPosition) {
        return &r_part.m_position;
    }
    if (PartLight* l_pLight = r_part.AsLight()) {
        return a_nType == kControllerLightColor ? &l_pLight->m_colour : nullptr;
    }
    if (PartTriMesh* l_pMesh = r_part.AsTriMesh()) {
        return a_nType == kControllerSelfIllumColor ? &l_pMesh->m_selfIllumColor : nullptr;
    }
    if (PartEmitter* l_pEmitter = r_part.AsEmitter()) {
        return EmitterVector(*l_pEmitter, a_nType);
    }
    return nullptr;
}

// Byte values blend as floats and keep the whole part: percents within 0 to 255, the detonate
// flag raised by any value but 0.
void BlendByte(uint8_t& r_nValue, int32_t a_nType, float a_fValue, float a_fWeight)
{
    const float l_fBlended = (1.0f - a_fWeight) * static_cast<float>(r_nValue) + a_fWeight * a_fValue;
    if (EmitterTypeOf(a_nType) == 228) {
        r_nValue = l_fBlended != 0.0f ? 1 : 0;
        return;
    }
    if (!(l_fBlended > 0.0f)) {
        r_nValue = 0;
    }
    else if (l_fBlended >= 255.0f) {
        r_nValue = 255;
    }
    else {
        r_nValue = static_cast<uint8_t>(l_fBlended);
    }
}

// One frame of an animmesh's samples blended into the vertices of its own array: frame f and the
// next interpolated where both exist, else the nearest frame. Answers the frame it used, which the
// texture coordinates start from (so that they follow a frame the positions clamped).
float BlendFrames(RequestHandle a_nArray, int32_t a_nComponents, const Vector* a_pSamples, int32_t a_nFrames,
                  int32_t a_nVertices, float a_fFrame, float a_fPosition, float a_fWeight)
{
    const int32_t l_nStored = RequestPool().GetSize(a_nArray) / (a_nComponents * static_cast<int32_t>(sizeof(float)));
    const int32_t l_nVertices = a_nVertices < l_nStored ? a_nVertices : l_nStored;
    float* l_pData = static_cast<float*>(RequestPoolGetData(a_nArray, 0));
    if (l_pData == nullptr || a_pSamples == nullptr) {
        return a_fFrame;
    }
    const float l_fKeep = 1.0f - a_fWeight;
    const bool l_bBetween = a_fFrame >= 0.0f && a_fFrame < static_cast<float>(a_nFrames - 1);
    if (!l_bBetween) {
        a_fFrame = a_fFrame < 0.0f ? 0.0f : static_cast<float>(a_nFrames - 1);
    }
    const int32_t l_nFrame = static_cast<int32_t>(a_fFrame);
    // A frame clamped for the positions, or a time just before 0, would reach beyond the two
    // frames: the samples show what lies between them and nothing past.
    float l_fNext = a_fPosition - a_fFrame;
    l_fNext = l_fNext < 0.0f ? 0.0f : l_fNext > 1.0f ? 1.0f : l_fNext;
    for (int32_t i = 0; i < l_nVertices; ++i) {
        const Vector* l_pVertex = a_pSamples + static_cast<ptrdiff_t>(i) * a_nFrames + l_nFrame;
        Vector l_sample = *l_pVertex;
        if (l_bBetween) {
            l_sample = l_pVertex[0] * (1.0f - l_fNext) + l_pVertex[1] * l_fNext;
        }
        const float l_aSample[3] = {l_sample.x, l_sample.y, l_sample.z};
        float* l_pStored = l_pData + static_cast<ptrdiff_t>(i) * a_nComponents;
        for (int32_t c = 0; c < a_nComponents; ++c) {
            l_pStored[c] = l_fKeep * l_pStored[c] + a_fWeight * l_aSample[c];
        }
    }
    UnlockRequest(a_nArray);
    return a_fFrame;
}

void AnimateVertices(MdlNodeAnimMesh& a_node, PartAnimMesh& r_part, float a_fTime, float a_fWeight)
{
    VertexPrimitiveAnim* l_pPrimitive =
        r_part.m_pVertexPrimitive != nullptr ? r_part.m_pVertexPrimitive->AsAnim() : nullptr;
    if (l_pPrimitive == nullptr) {
        return;
    }
    // A sample period of 0 (or a time that gives no frame number) always shows the first frame.
    float l_fPosition = 0.0f;
    if (a_node.m_fSamplePeriod != 0.0f) {
        l_fPosition = a_fTime / a_node.m_fSamplePeriod;
        if (!std::isfinite(l_fPosition)) {
            l_fPosition = 0.0f;
        }
    }
    float l_fFrame = std::trunc(l_fPosition);
    const int32_t l_nVertices = a_node.m_nVertexCount;
    if (a_node.m_aFurther[0] > 0) {
        l_fFrame = BlendFrames(l_pPrimitive->m_nPositions, 3, a_node.m_pPreparedVerts, a_node.m_aFurther[0],
                               l_nVertices, l_fFrame, l_fPosition, a_fWeight);
    }
    if (a_node.m_aFurther[1] > 0) {
        BlendFrames(l_pPrimitive->m_nTexCoords, 2, a_node.m_pPreparedTVerts, a_node.m_aFurther[1], l_nVertices,
                    l_fFrame, l_fPosition, a_fWeight);
    }
}

// The node's controllers for the part, then its children's for the part's children. False once a
// handler deleted the object, so that nothing of its parts is touched again.
bool ApplyToSubtree(Part* a_pPart, MdlNode* a_pNode, float a_fPreviousTime, float a_fTime, float a_fWeight)
{
    Gob* l_pObject = a_pPart->GetObject();
    SafePointer<CLumObject> l_alive(l_pObject);
    if (a_pPart->m_nHeld == 0 && a_pNode->m_pRoutines->ApplyControllers != nullptr) {
        a_pNode->m_pRoutines->ApplyControllers(a_pNode, a_pPart, a_fPreviousTime, a_fTime, a_fWeight);
        if (l_pObject != nullptr && l_alive.Get() == nullptr) {
            return false;
        }
    }
    PartLight* l_pLight = a_pPart->AsLight();
    if (l_pLight != nullptr && l_pLight->m_nIsDynamic == 0 && l_pObject != nullptr) {
        // Static lighting was baked with the light's old values: the host lights the scene again.
        l_pObject->FireEvent("AnimateStaticLight", l_pLight);
        if (l_alive.Get() == nullptr) {
            return false;
        }
    }
    if (s_nDepth >= kMaxDepth) {
        return true;
    }
    const int32_t l_nNodes = a_pNode->m_children.Num();
    for (int32_t i = 0; i < a_pPart->m_children.Num() && l_nNodes > 0; ++i) {
        Part* l_pChild = a_pPart->m_children[i];
        for (int32_t j = 0; j < l_nNodes; ++j) {
            MdlNode* l_pNode = a_pNode->m_children[(i + j) % l_nNodes];
            if (l_pNode->m_nNodeNumber != l_pChild->m_nNodeNumber) {
                continue;
            }
            ++s_nDepth;
            const bool l_bGoOn = ApplyToSubtree(l_pChild, l_pNode, a_fPreviousTime, a_fTime, a_fWeight);
            --s_nDepth;
            if (!l_bGoOn) {
                return false;
            }
            break;
        }
    }
    return true;
}

}  // namespace partcontrollers_cpp

void SetControllerPositionScale(float a_fScale) { partcontrollers_cpp::s_fPositionScale = a_fScale; }

float GetControllerPositionScale() { return partcontrollers_cpp::s_fPositionScale; }

void ApplyNodeControllers(MdlNode* a_pNode, Part* a_pPart, float a_fPreviousTime, float a_fTime, float a_fWeight)
{
    using namespace partcontrollers_cpp;
    if (a_pNode == nullptr || a_pPart == nullptr) {
        return;
    }
    const float l_fKeep = 1.0f - a_fWeight;
    const bool l_bReports = GetControllerReportRun() != nullptr;
    for (int32_t i = 0; i < a_pNode->m_controllers.Num(); ++i) {
        const NewController l_controller = a_pNode->m_controllers[i];
        float l_fValue = 0.0f;
        Vector l_vector{0.0f, 0.0f, 0.0f};
        Quaternion l_quaternion{1.0f, 0.0f, 0.0f, 0.0f};
        if (EvaluateFloat(l_controller, a_fTime, a_pNode, l_fValue) != 0) {
            if (float* l_pValue = FloatProperty(*a_pPart, l_controller.m_nType)) {
                *l_pValue = l_fKeep * *l_pValue + a_fWeight * l_fValue;
            }
            else if (PartEmitter* l_pEmitter = a_pPart->AsEmitter()) {
                if (uint8_t* l_pByte = EmitterByte(*l_pEmitter, l_controller.m_nType)) {
                    BlendByte(*l_pByte, l_controller.m_nType, l_fValue, a_fWeight);
                }
            }
        }
        else if (EvaluateVector(l_controller, a_fTime, a_pNode, l_vector) != 0) {
            if (Vector* l_pValue = VectorProperty(*a_pPart, l_controller.m_nType)) {
                *l_pValue = (*l_pValue) * l_fKeep + l_vector * a_fWeight;
            }
        }
        else if (EvaluateQuaternion(l_controller, a_fTime, a_pNode, l_quaternion) != 0) {
            if (l_controller.m_nType == kControllerOrientation) {
                a_pPart->m_orientation = Slerp(a_pPart->m_orientation, l_quaternion, a_fWeight);
            }
        }
        else {
            continue;
        }
        // A handler may delete the object, its parts and (through its model) this node.
        if (l_bReports && !ReportControllerKeys(l_controller, a_pPart, a_pNode, a_fPreviousTime, a_fTime)) {
            return;
        }
    }
}

void ApplyEmitterControllers(MdlNode* a_pNode, Part* a_pPart, float a_fPreviousTime, float a_fTime, float a_fWeight)
{
    if (a_pPart == nullptr) {
        return;
    }
    SafePointer<CLumObject> l_alive(a_pPart->GetObject());
    ApplyNodeControllers(a_pNode, a_pPart, a_fPreviousTime, a_fTime, a_fWeight);
    PartEmitter* l_pEmitter = a_pPart->AsEmitter();
    if (l_pEmitter != nullptr && (a_pPart->GetObject() == nullptr || l_alive.Get() != nullptr)) {
        l_pEmitter->ComputeRadius();
    }
}

void ApplyAnimMeshControllers(MdlNode* a_pNode, Part* a_pPart, float a_fPreviousTime, float a_fTime, float a_fWeight)
{
    if (a_pNode == nullptr || a_pPart == nullptr) {
        return;
    }
    MdlNodeAnimMesh* l_pNode = a_pNode->AsAnimMesh();
    PartAnimMesh* l_pPart = a_pPart->AsAnimMesh();
    if (l_pNode != nullptr && l_pPart != nullptr) {
        partcontrollers_cpp::AnimateVertices(*l_pNode, *l_pPart, a_fTime, a_fWeight);
    }
    ApplyNodeControllers(a_pNode, a_pPart, a_fPreviousTime, a_fTime, a_fWeight);
}

void ApplyAnimation(Part* a_pPart, MdlNode* a_pNode, float a_fPreviousTime, float a_fTime, float a_fWeight)
{
    using namespace partcontrollers_cpp;
    if (a_pPart == nullptr || a_pNode == nullptr) {
        return;
    }
    ++s_nDepth;
    ApplyToSubtree(a_pPart, a_pNode, a_fPreviousTime, a_fTime, a_fWeight);
    --s_nDepth;
}
