// Object highlight: the host marks objects (the editor: the selected ones) and each frame the scene
// lets every mesh part of them glow. Three quads cut each part's box through its centre, one across
// each axis, enlarged and pulsing; each is as strong as it squarely faces the camera, so that from
// any side the face seen flat shows and the two seen edge-on vanish. They are drawn additively
// with depth testing on and depth writes off, right after the static geometry, so walls in front
// hide the glow but the glow hides nothing.
//
//   highlight record, 24 bytes:  u, v (floats) | r, g, b, a (bytes) | x, y, z (floats, world)
//
// The buffer holds kHighlightVertices records and is filled from the first for every object in
// turn, so it bounds the quads of one object and of each object attached to it, not of the scene.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpooldraw.h"
#include "lumarin/scene.h"
#include "lumarin/vertexmemory.h"
#include "math3d/plane.h"
#include "platform/gldispatch.h"
#include "tavbase/tavreslog.h"

namespace highlight_cpp {

constexpr int32_t kRecordSize = 24;
constexpr int32_t kBufferSize = 0x6000;
constexpr float kBaseScale = 1.75f;
constexpr float kPulseFrequency = 1.0f;
constexpr float kPulseAmplitude = 1.0f;
constexpr float kFaceAlphaFactor = 1.0f;
// Objects fading out below this alpha glow dimmer, in step with their fading.
constexpr float kDimmingThreshold = 0.4f;
constexpr float kTwoPi = 6.2831855f;
// The cut through the centre sits this far behind it, seen from the camera.
constexpr float kCentreShift = 0.001f;

// One line for the first object cut short, not one every frame it stays highlighted.
bool s_bLoggedCut = false;

uint8_t ColourByte(float a_fValue)
{
    return static_cast<uint8_t>(std::clamp(a_fValue, 0.0f, 1.0f) * 255.0f);
}

void PutRecord(uint8_t* a_pRecord, float a_fU, float a_fV, const uint8_t a_aColour[4], const Vector& a_vPosition)
{
    const float l_aTexture[2] = {a_fU, a_fV};
    const float l_aPosition[3] = {a_vPosition.x, a_vPosition.y, a_vPosition.z};
    std::memcpy(a_pRecord, l_aTexture, sizeof(l_aTexture));
    std::memcpy(a_pRecord + 8, a_aColour, 4);
    std::memcpy(a_pRecord + 12, l_aPosition, sizeof(l_aPosition));
}

// Fills the buffer with the object's quads and draws them.
void DrawObjectQuads(Gob* a_pObject, const Vector& a_vColor, float a_fScale, RequestHandle a_nBuffer)
{
    int32_t l_nVertices = 0;
    const int32_t l_nLeftOut = Scene::BuildHighlightQuads(a_pObject->m_pRoot, a_pObject->m_position,
                                                          a_pObject->m_orientation, a_vColor, a_fScale, a_nBuffer,
                                                          l_nVertices);
    if (l_nLeftOut > 0 && !s_bLoggedCut) {
        s_bLoggedCut = true;
        TavResLog("Highlight: object %s needs %d more quads than the %d its buffer holds; they are left out",
                  a_pObject->m_aName, l_nLeftOut, kBufferSize / kRecordSize / 4);
    }
    RequestPool().Flush(a_nBuffer);
    DrawColoredQuads(a_nBuffer, l_nVertices);
}

}  // namespace highlight_cpp

namespace hl = highlight_cpp;

void Scene::SetHighlightTexture(const char* a_pName)
{
    CLumTexture* l_pOld = m_highlightTexture.Get();
    if (l_pOld != nullptr) {
        m_highlightTexture.Assign(nullptr);
        CLumTexture::Release(l_pOld);
    }
    m_highlightTexture.Assign(GetTexture(a_pName, nullptr));
}

int32_t Scene::BuildHighlightQuads(Part* a_pPart, const Vector& a_vPosition, const Quaternion& a_orientation,
                                   const Vector& a_vColor, float a_fScale, RequestHandle a_nBuffer,
                                   int32_t& r_nVertices)
{
    Camera* l_pCamera = GetCurrentCamera();
    if (a_pPart == nullptr || l_pCamera == nullptr) {
        return 0;
    }
    const Vector l_vWorld = a_vPosition + RotateVectorByQuaternion(a_orientation, a_pPart->m_position);
    const Quaternion l_world = a_orientation * a_pPart->m_orientation;
    int32_t l_nLeftOut = 0;
    PartTriMesh* l_pMesh = a_pPart->AsTriMesh();
    if (l_pMesh != nullptr && a_pPart->AsSkin() == nullptr && l_pMesh->GetTriMeshNode() != nullptr) {
        const MdlNodeTriMesh* l_pNode = l_pMesh->GetTriMeshNode();
        const Vector l_vMin = l_pNode->m_vBoundsMin;
        const Vector l_vMax = l_pNode->m_vBoundsMax;
        Vector l_vCentre = (l_vMin + l_vMax) * 0.5f;
        const Vector l_vLow = l_vCentre + (l_vMin - l_vCentre) * a_fScale;
        const Vector l_vHigh = l_vCentre + (l_vMax - l_vCentre) * a_fScale;
        const Vector l_vCamera = l_pCamera->GetPosition();
        // The shift is along the view direction, which the part's box sees in its own frame.
        const Vector l_vAway = NormalizeVector(l_vWorld - l_vCamera);
        l_vCentre += RotateVectorByQuaternion(l_world.Inverse(), l_vAway) * hl::kCentreShift;
        const Vector l_vToCamera = NormalizeVector(l_vCamera - l_vWorld);
        const Vector l_aQuads[3][4] = {
            {{l_vCentre.x, l_vLow.y, l_vLow.z}, {l_vCentre.x, l_vHigh.y, l_vLow.z},
             {l_vCentre.x, l_vHigh.y, l_vHigh.z}, {l_vCentre.x, l_vLow.y, l_vHigh.z}},
            {{l_vLow.x, l_vCentre.y, l_vLow.z}, {l_vHigh.x, l_vCentre.y, l_vLow.z},
             {l_vHigh.x, l_vCentre.y, l_vHigh.z}, {l_vLow.x, l_vCentre.y, l_vHigh.z}},
            {{l_vLow.x, l_vLow.y, l_vCentre.z}, {l_vHigh.x, l_vLow.y, l_vCentre.z},
             {l_vHigh.x, l_vHigh.y, l_vCentre.z}, {l_vLow.x, l_vHigh.y, l_vCentre.z}}};
        const float l_aTexture[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        const int32_t l_nCapacity = RequestPool().GetSize(a_nBuffer) / hl::kRecordSize;
        auto* l_pData = static_cast<uint8_t*>(RequestPoolGetData(a_nBuffer, 0));
        for (const auto& r_quad : l_aQuads) {
            if (l_pData == nullptr || r_nVertices < 0 || r_nVertices > l_nCapacity - 4) {
                ++l_nLeftOut;
                continue;
            }
            Vector l_aCorners[4];
            for (int c = 0; c < 4; ++c) {
                l_aCorners[c] = l_vWorld + RotateVectorByQuaternion(l_world, r_quad[c]);
            }
            const float l_fFacing = DotProduct(TriangleNormal(l_aCorners[0], l_aCorners[1], l_aCorners[2]),
                                               l_vToCamera);
            const uint8_t l_aColour[4] = {hl::ColourByte(a_vColor.x), hl::ColourByte(a_vColor.y),
                                          hl::ColourByte(a_vColor.z),
                                          hl::ColourByte(l_fFacing * l_fFacing * hl::kFaceAlphaFactor)};
            for (int c = 0; c < 4; ++c) {
                hl::PutRecord(l_pData + int64_t{r_nVertices + c} * hl::kRecordSize, l_aTexture[c][0],
                              l_aTexture[c][1], l_aColour, l_aCorners[c]);
            }
            r_nVertices += 4;
        }
    }
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        l_nLeftOut += BuildHighlightQuads(a_pPart->m_children[i], l_vWorld, l_world, a_vColor, a_fScale, a_nBuffer,
                                          r_nVertices);
    }
    return l_nLeftOut;
}

void Scene::DrawHighlights()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    CLumTexture* l_pTexture = m_highlightTexture.Get();
    if (m_highlighted.Num() == 0 || l_pTexture == nullptr || GetCurrentCamera() == nullptr) {
        r_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    l_pTexture->Bind();
    r_gl.glDisable(GL_FOG);
    r_gl.glDisableClientState(GL_NORMAL_ARRAY);
    r_gl.glEnableClientState(GL_COLOR_ARRAY);
    r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glEnableClientState(GL_VERTEX_ARRAY);
    m_fHighlightPhase += GetFrameTime() * hl::kTwoPi * hl::kPulseFrequency;
    while (m_fHighlightPhase > hl::kTwoPi) {
        m_fHighlightPhase -= hl::kTwoPi;
    }
    const float l_fScale =
        ((std::sin(m_fHighlightPhase) * 0.5f + 0.5f) * (hl::kPulseAmplitude * 0.25f) + 1.0f) * hl::kBaseScale;
    if (m_nHighlightBuffer == kNoRequest) {
        RequestPoolAllocate(1, hl::kBufferSize, 0, 0, m_nHighlightBuffer);
    }
    VertexMemory().DisableVertexArrayRange();
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glDisable(GL_CULL_FACE);
    r_gl.glDisable(GL_ALPHA_TEST);
    r_gl.glDepthMask(GL_FALSE);
    for (int32_t i = 0; m_nHighlightBuffer != kNoRequest && i < m_highlighted.Num(); ++i) {
        Gob* l_pObject = m_highlighted[i];
        Vector l_vColor = m_highlightColors[i];
        const float l_fAlpha = l_pObject->m_aColorShift[3];
        if (l_fAlpha < hl::kDimmingThreshold) {
            l_vColor = l_vColor * (l_fAlpha * 2.5f);
        }
        hl::DrawObjectQuads(l_pObject, l_vColor, l_fScale, m_nHighlightBuffer);
        List<CLumObject*> l_attached;
        l_pObject->CollectAttached(l_attached);
        for (int32_t j = 0; j < l_attached.Num(); ++j) {
            Gob* l_pAttached = static_cast<Gob*>(l_attached[j]);
            const Model* l_pModel = l_pAttached->GetModel();
            if (l_pModel != nullptr && l_pModel->m_nClassification != Model::kClassEffect &&
                l_pAttached->m_nHighlight != 0) {
                hl::DrawObjectQuads(l_pAttached, l_vColor, l_fScale, m_nHighlightBuffer);
            }
        }
    }
    r_gl.glDepthMask(GL_TRUE);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glEnable(GL_LIGHTING);
    r_gl.glEnable(GL_CULL_FACE);
    r_gl.glEnable(GL_ALPHA_TEST);
    VertexMemory().EnableVertexArrayRange();
    r_gl.glEnableClientState(GL_NORMAL_ARRAY);
    ApplyFog();
    r_gl.glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
}
