// Drawing the particles of an emitter in the scene's emitter pass.
//
// Every quad-drawing routine writes into one vertex request shared by all emitters, made for 1000
// vertices on first use, grown to twice the need when an emitter needs more, never shrunk. A
// particle is one quad of four vertices of 24 bytes:
//
//   offset 0   float  u
//   offset 4   float  v
//   offset 8   uint8  red, green, blue, alpha (0-255, in this byte order)
//   offset 12  float  x, y, z (world position)
//
// Colour, alpha and size follow the particle's life in two stages (start to end) or, once
// percentStart is set, three (start, start to middle, middle to end, end); the interpolations
// always use the fraction of the whole life. A lightning bolt is coloured along its points instead.
#include <cmath>
#include <cstring>

#include "lumarin/camera.h"
#include "lumarin/emitter.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/material.h"
#include "lumarin/mdlnode.h"
#include "lumarin/requestpool.h"
#include "lumarin/requestpooldraw.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "platform/gldispatch.h"

namespace emitterrender_cpp {

constexpr int32_t kVertexBytes = 24;
constexpr int32_t kFirstVertices = 1000;
// The request's kind and the pool's ignored argument, as every particle request is made.
constexpr int kParticleRequestKind = 66;
constexpr int kParticleRequestFlags = 4113;
constexpr float kLeastScreenLength = 0.00001f;

RequestHandle s_nVertices = kNoRequest;
int32_t s_nCapacity = 0;
int32_t s_nParticlesDrawn = 0;

// The per-particle values of one frame: colour and alpha 0 to 1 (unclamped for endless particles),
// half width and half height of the quad.
struct StageValues {
    Vector m_colour{0.0f, 0.0f, 0.0f};
    float m_fAlpha = 0.0f;
    float m_fHalfSize = 0.0f;
    float m_fHalfHeight = 0.0f;
};

// Where the texture's frame grid puts a frame: u from left to right, v from bottom to top.
struct Cell {
    float m_fLeft = 0.0f;
    float m_fRight = 1.0f;
    float m_fBottom = 0.0f;
    float m_fTop = 1.0f;
};

enum class Routine { kQuads, kLinked, kMotionBlur };

Vector XAxisOf(const Quaternion& q)
{
    return Vector{1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z),
                  2.0f * (q.x * q.z - q.w * q.y)};
}

Vector YAxisOf(const Quaternion& q)
{
    return Vector{2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
                  2.0f * (q.y * q.z + q.w * q.x)};
}

Vector ZAxisOf(const Quaternion& q)
{
    return Vector{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                  1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

// The turn by the angle about the direction (normalised; a zero direction turns about X).
Quaternion SpinAbout(const Vector& a_direction, float a_fAngle)
{
    const Vector l_axis = NormalizeVector(a_direction);
    const float l_fSin = std::sin(a_fAngle * 0.5f);
    return Quaternion{std::cos(a_fAngle * 0.5f), l_axis.x * l_fSin, l_axis.y * l_fSin, l_axis.z * l_fSin};
}

// trunc(value × 255) in a byte; values outside 0 to 1 (endless particles, tint lights above 1)
// give the nearest end and NaN gives 0.
uint8_t PackByte(float a_fValue)
{
    const float l_fScaled = a_fValue * 255.0f;
    if (!(l_fScaled > 0.0f)) {
        return 0;
    }
    return l_fScaled >= 255.0f ? 255 : static_cast<uint8_t>(l_fScaled);
}

void PackColour(const StageValues& a_values, float a_fAlphaFactor, uint8_t r_aColour[4])
{
    r_aColour[0] = PackByte(a_values.m_colour.x);
    r_aColour[1] = PackByte(a_values.m_colour.y);
    r_aColour[2] = PackByte(a_values.m_colour.z);
    r_aColour[3] = PackByte(a_values.m_fAlpha * a_fAlphaFactor);
}

float Clamp01(float a_f) { return a_f < 0.0f ? 0.0f : (a_f > 1.0f ? 1.0f : a_f); }

bool IsFading(const TileData* a_pTile) { return a_pTile != nullptr && a_pTile->m_fFadeValue < 1.0f; }

bool IsHidden(const PartEmitter& a_emitter)
{
    return (a_emitter.m_pObject != nullptr && IsFading(a_emitter.m_pObject->m_pTileData)) ||
           IsFading(a_emitter.m_pTileData);
}

// The height of a stage: half the interpolated height when either height is set, else the half
// size.
float StageHeight(float a_fFrom, float a_fTo, float a_fFraction, float a_fHalfSize)
{
    return a_fFrom != 0.0f || a_fTo != 0.0f ? Lerp(a_fFrom, a_fTo, a_fFraction) * 0.5f : a_fHalfSize;
}

// Colour, alpha and size of one particle at the life fraction, before tint and object scale.
StageValues ComputeStageValues(const PartEmitter& a_emitter, const Particle& a_particle, float a_fFraction,
                               Routine a_eRoutine)
{
    const PartEmitter& e = a_emitter;
    const float f = a_fFraction;
    StageValues l_values;
    if (e.m_fLifeExp < 0.0f) {
        l_values.m_colour = e.m_colorStart;
        l_values.m_fAlpha = e.m_fAlphaStart;
        l_values.m_fHalfSize = e.m_fSizeStart * 0.5f;
        const bool l_bHeights = a_eRoutine == Routine::kMotionBlur
                                    ? e.m_fSizeStartY != 0.0f || e.m_fSizeEndY != 0.0f
                                    : e.m_fSizeStartY != 0.0f || e.m_fSizeMidY != 0.0f || e.m_fSizeEndY != 0.0f;
        l_values.m_fHalfHeight = l_bHeights ? e.m_fSizeStartY * 0.5f : l_values.m_fHalfSize;
    }
    else if (e.m_nPercentStart == PartEmitter::kPercentUnset) {
        l_values.m_colour = LerpVector(e.m_colorStart, e.m_colorEnd, f);
        l_values.m_fAlpha = Lerp(e.m_fAlphaStart, e.m_fAlphaEnd, f);
        l_values.m_fHalfSize = Lerp(e.m_fSizeStart, e.m_fSizeEnd, f) * 0.5f;
        l_values.m_fHalfHeight = StageHeight(e.m_fSizeStartY, e.m_fSizeEndY, f, l_values.m_fHalfSize);
    }
    else {
        const float p = 100.0f * f;
        const float l_fStart = e.m_nPercentStart;
        const float l_fMid = e.m_nPercentMid;
        const float l_fEnd = e.m_nPercentEnd;
        // The flat stages keep their full sizes: they are not halved.
        if (p < l_fStart && p < l_fMid && p < l_fEnd) {
            l_values.m_colour = e.m_colorStart;
            l_values.m_fAlpha = e.m_fAlphaStart;
            l_values.m_fHalfSize = e.m_fSizeStart;
            l_values.m_fHalfHeight = e.m_fSizeStartY != 0.0f ? e.m_fSizeStartY : l_values.m_fHalfSize;
        }
        else if (p >= l_fStart && p < l_fMid) {
            l_values.m_colour = LerpVector(e.m_colorStart, e.m_colorMid, f);
            l_values.m_fAlpha = Lerp(e.m_fAlphaStart, e.m_fAlphaMid, f);
            l_values.m_fHalfSize = Lerp(e.m_fSizeStart, e.m_fSizeMid, f) * 0.5f;
            l_values.m_fHalfHeight = StageHeight(e.m_fSizeStartY, e.m_fSizeMidY, f, l_values.m_fHalfSize);
        }
        else if (p >= l_fMid && p < l_fEnd) {
            l_values.m_colour = LerpVector(e.m_colorMid, e.m_colorEnd, f);
            l_values.m_fAlpha = Lerp(e.m_fAlphaMid, e.m_fAlphaEnd, f);
            l_values.m_fHalfSize = Lerp(e.m_fSizeMid, e.m_fSizeEnd, f) * 0.5f;
            l_values.m_fHalfHeight = StageHeight(e.m_fSizeMidY, e.m_fSizeEndY, f, l_values.m_fHalfSize);
        }
        else {
            l_values.m_colour = e.m_colorEnd;
            l_values.m_fAlpha = e.m_fAlphaEnd;
            l_values.m_fHalfSize = e.m_fSizeEnd;
            l_values.m_fHalfHeight = e.m_fSizeEndY != 0.0f ? e.m_fSizeEndY : l_values.m_fHalfSize;
        }
    }
    if (e.m_fLifeExp >= 0.0f) {
        l_values.m_colour = Vector{Clamp01(l_values.m_colour.x), Clamp01(l_values.m_colour.y),
                                   Clamp01(l_values.m_colour.z)};
        l_values.m_fAlpha = Clamp01(l_values.m_fAlpha);
    }
    if (a_eRoutine == Routine::kQuads && e.HasNodeFlag(MdlNodeEmitter::kFlagSplat)) {
        if (a_particle.m_nLanded != 0) {
            l_values.m_fHalfSize = e.m_fSizeEnd;
            l_values.m_fHalfHeight = e.m_fSizeEndY != 0.0f ? e.m_fSizeEndY : e.m_fSizeEnd;
        }
        else {
            l_values.m_fHalfSize = e.m_fSizeStart;
            l_values.m_fHalfHeight = e.m_fSizeStartY != 0.0f ? e.m_fSizeStartY : e.m_fSizeStart;
        }
    }
    return l_values;
}

// The cell of the particle's frame in the node's grid; a grid side of 0 (or below) counts as 1.
Cell CellOf(const PartEmitter& a_emitter, const Particle& a_particle)
{
    const MdlNodeEmitter* l_pNode = a_emitter.GetEmitterNode();
    const int32_t l_nColumns = l_pNode != nullptr && l_pNode->m_nXGrid > 0 ? l_pNode->m_nXGrid : 1;
    const int32_t l_nRows = l_pNode != nullptr && l_pNode->m_nYGrid > 0 ? l_pNode->m_nYGrid : 1;
    const int32_t l_nRow = a_particle.m_nFrame / l_nColumns;
    const int32_t l_nColumn = a_particle.m_nFrame - l_nRow * l_nColumns;
    const float l_fColumns = static_cast<float>(l_nColumns);
    const float l_fRows = static_cast<float>(l_nRows);
    Cell l_cell;
    l_cell.m_fLeft = static_cast<float>(l_nColumn) / l_fColumns;
    l_cell.m_fRight = static_cast<float>(l_nColumn + 1) / l_fColumns;
    l_cell.m_fBottom = 1.0f - static_cast<float>(l_nRow + 1) / l_fRows;
    l_cell.m_fTop = 1.0f - static_cast<float>(l_nRow) / l_fRows;
    return l_cell;
}

void PutFloat(uint8_t* a_pAt, float a_f) { std::memcpy(a_pAt, &a_f, sizeof(a_f)); }

void PutVertex(uint8_t* a_pRecord, float a_fU, float a_fV, const uint8_t a_aColour[4], const Vector& a_position)
{
    PutFloat(a_pRecord, a_fU);
    PutFloat(a_pRecord + 4, a_fV);
    std::memcpy(a_pRecord + 8, a_aColour, 4);
    PutFloat(a_pRecord + 12, a_position.x);
    PutFloat(a_pRecord + 16, a_position.y);
    PutFloat(a_pRecord + 20, a_position.z);
}

// Room for a_nParticles quads: 8 vertices a particle once 4 no longer fit. False, after a log
// line, when that many vertices do not fit a request.
bool MakeRoom(int32_t a_nParticles)
{
    if (int64_t{a_nParticles} * 4 <= s_nCapacity) {
        return true;
    }
    const int64_t l_nVertices = int64_t{a_nParticles} * 8;
    if (l_nVertices * kVertexBytes > INT32_MAX) {
        LumLogError("Particles: %d particles of one emitter do not fit a vertex request; none drawn", a_nParticles);
        return false;
    }
    if (RequestPool().Resize(s_nVertices, static_cast<int32_t>(l_nVertices * kVertexBytes)) == 0) {
        return false;
    }
    s_nCapacity = static_cast<int32_t>(l_nVertices);
    return true;
}

// The camera's axes; without a camera the world's.
void CameraAxes(Vector& r_x, Vector& r_y, Vector& r_z, Quaternion& r_orientation)
{
    const Camera* l_pCamera = GetCurrentCamera();
    r_orientation = l_pCamera != nullptr ? l_pCamera->m_orientation : Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    r_x = XAxisOf(r_orientation);
    r_y = YAxisOf(r_orientation);
    r_z = ZAxisOf(r_orientation);
}

// The shared steps before the particles are written, and after they are drawn.
class QuadPass {
public:
    QuadPass(PartEmitter& r_emitter, Routine a_eRoutine) : m_emitter(r_emitter), m_eRoutine(a_eRoutine) {}

    // Everything up to the address to write at; null when nothing is to be drawn, with no GL
    // state changed.
    uint8_t* Begin()
    {
        if (s_nVertices == kNoRequest) {
            if (RequestPoolAllocate(0, kFirstVertices * kVertexBytes, kParticleRequestKind, kParticleRequestFlags,
                                    s_nVertices) == kNoRequest) {
                return nullptr;
            }
            s_nCapacity = kFirstVertices;
        }
        PartEmitter& e = m_emitter;
        m_nCount = e.m_activeParticles.Num();
        if (IsHidden(e) || m_nCount == 0 || !MakeRoom(m_nCount)) {
            return nullptr;
        }
        m_fScale = e.m_pObject != nullptr && e.m_pObject->GetScale() != 1.0f ? e.m_pObject->GetScale() : 1.0f;
        const float l_fPeriod = e.m_fFps > 0.0f ? 1.0f / e.m_fFps : 0.0f;
        if (e.m_pMaterial != nullptr) {
            e.m_pMaterial->Bind();
            e.m_pMaterial->SetBlending();
        }
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glDepthMask(GL_FALSE);
        r_gl.glDisable(GL_LIGHTING);
        r_gl.glEnable(GL_BLEND);
        r_gl.glDisable(GL_ALPHA_TEST);
        const MdlNodeEmitter* l_pNode = e.GetEmitterNode();
        m_bTwoSided = m_eRoutine == Routine::kQuads && l_pNode != nullptr && l_pNode->m_nTwoSidedTex != 0;
        if (m_bTwoSided) {
            r_gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            r_gl.glDisable(GL_CULL_FACE);
        }
        if (m_eRoutine == Routine::kMotionBlur) {
            r_gl.glDisable(GL_CULL_FACE);
        }
        if (e.m_nBlendMode == PartEmitter::kBlendAlpha) {
            r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        else if (e.m_nBlendMode == PartEmitter::kBlendPunchThrough) {
            r_gl.glDisable(GL_BLEND);
            r_gl.glEnable(GL_ALPHA_TEST);
        }
        else {
            r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            // Fog would brighten added light towards the fog colour.
            m_bFog = r_gl.glIsEnabled(GL_FOG) != GL_FALSE;
            r_gl.glDisable(GL_FOG);
        }
        e.AdvanceFrames(l_fPeriod);
        m_fAlphaFactor = e.GetTileAlpha() * e.GetObjectAlpha();
        const Scene* l_pScene = GetCurrentScene();
        m_bTinted = e.HasNodeFlag(MdlNodeEmitter::kFlagTinted) && l_pScene != nullptr &&
                    l_pScene->GetLightManager() != nullptr;
        if (m_bTinted) {
            m_light = l_pScene->GetLightManager()->ComputeLightAtPoint(e.m_worldPosition, nullptr);
        }
        return static_cast<uint8_t*>(RequestPoolGetData(s_nVertices, 0));
    }

    // Draws a_nQuads quads of the request and restores the state.
    void End(int32_t a_nQuads)
    {
        s_nParticlesDrawn += m_nCount;
        RequestPool().Flush(s_nVertices);
        if (a_nQuads > 0) {
            DrawColoredQuads(s_nVertices, a_nQuads * 4);
        }
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glDepthMask(GL_TRUE);
        r_gl.glEnable(GL_LIGHTING);
        r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (m_bTwoSided) {
            r_gl.glPolygonMode(GL_FRONT, GL_FILL);
            r_gl.glEnable(GL_CULL_FACE);
        }
        if (m_eRoutine == Routine::kMotionBlur) {
            r_gl.glEnable(GL_CULL_FACE);
        }
        if (m_bFog) {
            r_gl.glEnable(GL_FOG);
        }
    }

    // The particle's values with the tint and the object's scale.
    StageValues ValuesOf(const Particle& a_particle, float a_fFraction) const
    {
        StageValues l_values = ComputeStageValues(m_emitter, a_particle, a_fFraction, m_eRoutine);
        Tint(l_values);
        Scale(l_values);
        return l_values;
    }
    void Tint(StageValues& r_values) const
    {
        if (m_bTinted) {
            r_values.m_colour = MultiplyComponents(r_values.m_colour, m_light);
        }
    }
    void Scale(StageValues& r_values) const
    {
        if (m_fScale != 1.0f) {
            r_values.m_fHalfSize *= m_fScale;
            r_values.m_fHalfHeight *= m_fScale;
        }
    }
    // The life fraction of the particle at the index: its age over the life, or for a bolt drawn
    // as a ribbon or a trail its place along the bolt.
    float FractionOf(const Particle& a_particle, int32_t a_nIndex) const
    {
        if (m_emitter.m_nKindTag == PartEmitter::kKindLightning && m_eRoutine != Routine::kQuads) {
            return static_cast<float>(a_nIndex) * (1.0f / static_cast<float>(m_nCount));
        }
        const float l_fInverseLife = m_emitter.m_fLifeExp > 0.0f ? 1.0f / m_emitter.m_fLifeExp : 0.01f;
        return a_particle.m_fAge * l_fInverseLife;
    }

    int32_t Count() const { return m_nCount; }
    float AlphaFactor() const { return m_fAlphaFactor; }

private:
    PartEmitter& m_emitter;
    Routine m_eRoutine;
    int32_t m_nCount = 0;
    float m_fScale = 1.0f;
    float m_fAlphaFactor = 1.0f;
    bool m_bTwoSided = false;
    bool m_bFog = false;
    bool m_bTinted = false;
    Vector m_light{1.0f, 1.0f, 1.0f};
};

// Side and along directions on the screen for a segment: across it and along it, or the camera's
// axes for a segment that shows no length.
void ScreenFrame(const Vector& a_segment, const Vector& a_cameraX, const Vector& a_cameraY, float a_fLength,
                 bool a_bUseCamera, Vector& r_side, Vector& r_along)
{
    if (a_bUseCamera) {
        r_side = a_cameraX;
        r_along = a_cameraY;
        return;
    }
    const float a = DotProduct(a_segment, a_cameraX) / a_fLength;
    const float b = DotProduct(a_segment, a_cameraY) / a_fLength;
    r_side = a_cameraX * b - a_cameraY * a;
    r_along = a_cameraX * a + a_cameraY * b;
}

}  // namespace emitterrender_cpp

void BeginParticleState()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glDepthMask(GL_FALSE);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glEnable(GL_BLEND);
    r_gl.glDisable(GL_ALPHA_TEST);
    r_gl.glEnableClientState(GL_VERTEX_ARRAY);
    r_gl.glEnableClientState(GL_COLOR_ARRAY);
    r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glDisableClientState(GL_NORMAL_ARRAY);
}

void EndParticleState()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glDepthMask(GL_TRUE);
    r_gl.glEnable(GL_LIGHTING);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glEnableClientState(GL_NORMAL_ARRAY);
}

int32_t GetParticlesDrawn() { return emitterrender_cpp::s_nParticlesDrawn; }

void ResetParticlesDrawn() { emitterrender_cpp::s_nParticlesDrawn = 0; }

void ReleaseParticleVertices()
{
    RequestPoolFreeChecked(emitterrender_cpp::s_nVertices);
    emitterrender_cpp::s_nVertices = kNoRequest;
    emitterrender_cpp::s_nCapacity = 0;
}

int32_t GetParticleVertexCapacity() { return emitterrender_cpp::s_nCapacity; }

void PartEmitter::RenderParticles()
{
    switch (m_eRender) {
    case RenderRoutine::kQuads:
        RenderQuads();
        break;
    case RenderRoutine::kChunks:
        RenderChunks();
        break;
    case RenderRoutine::kLinked:
        RenderLinked();
        break;
    case RenderRoutine::kMotionBlur:
        RenderMotionBlur();
        break;
    }
}

void PartEmitter::AdvanceFrames(float a_fPeriod)
{
    if (a_fPeriod == 0.0f || m_fFrameStart == m_fFrameEnd) {
        return;
    }
    const int32_t l_nFirst = EmitterTrunc(m_fFrameStart);
    for (int32_t i = 0; i < m_activeParticles.Num(); ++i) {
        Particle& r_particle = *m_activeParticles[i];
        if (r_particle.m_fAge - r_particle.m_fFrameTime < a_fPeriod) {
            continue;
        }
        // 64 bits: a tiny period after a long stall must wrap, not overflow.
        const int64_t l_nSteps = EmitterTrunc((r_particle.m_fAge - r_particle.m_fFrameTime) / a_fPeriod);
        if (m_fFrameEnd >= m_fFrameStart) {
            const int64_t l_nFrame = int64_t{r_particle.m_nFrame} + l_nSteps;
            r_particle.m_nFrame =
                static_cast<float>(l_nFrame) > m_fFrameEnd ? l_nFirst : static_cast<int32_t>(l_nFrame);
        }
        else {
            const int64_t l_nFrame = int64_t{r_particle.m_nFrame} - l_nSteps;
            r_particle.m_nFrame =
                static_cast<float>(l_nFrame) < m_fFrameEnd ? l_nFirst : static_cast<int32_t>(l_nFrame);
        }
        if (m_fLifeExp >= 0.0f) {
            r_particle.m_fFrameTime = r_particle.m_fAge;
        }
        else {
            // Endless particles start their age anew at every step.
            r_particle.m_fAge = 0.0f;
            r_particle.m_fFrameTime = 0.0f;
        }
    }
}

void PartEmitter::RenderQuads()
{
    using namespace emitterrender_cpp;
    QuadPass l_pass(*this, Routine::kQuads);
    uint8_t* l_pData = l_pass.Begin();
    if (l_pData == nullptr) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glPushMatrix();
    Vector l_cameraX;
    Vector l_cameraY;
    Vector l_cameraZ;
    Quaternion l_cameraOrientation;
    CameraAxes(l_cameraX, l_cameraY, l_cameraZ, l_cameraOrientation);
    Vector l_axis = l_cameraZ;
    Quaternion l_base = l_cameraOrientation;
    if (m_nRenderStyle == kStyleBillboardToWorldZ) {
        l_axis = Vector{0.0f, 0.0f, 1.0f};
        l_base = Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    else if (m_nRenderStyle == kStyleBillboardToLocalZ) {
        l_axis = m_worldZ;
        l_base = m_worldOrientation;
    }
    // Upright quads keep their top up on screen even for a camera turned upside down.
    const float l_fUp = l_cameraY.z < 0.0f ? -1.0f : 1.0f;
    const bool l_bSplat = HasNodeFlag(MdlNodeEmitter::kFlagSplat);
    const int32_t l_nCount = l_pass.Count();
    for (int32_t i = 0; i < l_nCount; ++i) {
        const Particle& r_particle = *m_activeParticles[i];
        const StageValues l_values = l_pass.ValuesOf(r_particle, l_pass.FractionOf(r_particle, i));
        const Quaternion l_turn = r_particle.m_nLanded != 0
                                      ? SpinAbout(r_particle.m_direction, r_particle.m_fSpin) * r_particle.m_orientation
                                      : SpinAbout(l_axis, r_particle.m_fSpin) * l_base;
        Vector l_right;
        Vector l_up;
        if (m_nRenderStyle == kStyleAlignedToParticleDir) {
            l_right = XAxisOf(r_particle.m_orientation);
            l_up = NormalizeVector(ZAxisOf(r_particle.m_orientation));
        }
        else {
            l_right = XAxisOf(l_turn);
            if (m_nRenderStyle == kStyleAlignedToWorldZ) {
                l_up = Vector{0.0f, 0.0f, l_fUp} * l_values.m_fHalfHeight;
            }
            else if (l_bSplat) {
                l_up = CrossProduct(r_particle.m_direction, l_right) * l_values.m_fHalfHeight;
            }
            else {
                l_up = CrossProduct(l_axis, l_right) * l_values.m_fHalfHeight;
            }
        }
        l_right = l_right * l_values.m_fHalfSize;
        uint8_t l_aColour[4];
        PackColour(l_values, l_pass.AlphaFactor(), l_aColour);
        const Cell l_cell = CellOf(*this, r_particle);
        const Vector& P = r_particle.m_position;
        // The newest particle goes first, so the oldest is drawn last, on top.
        uint8_t* l_pQuad = l_pData + int64_t{l_nCount - 1 - i} * 4 * kVertexBytes;
        PutVertex(l_pQuad, l_cell.m_fLeft, l_cell.m_fBottom, l_aColour, P - l_right - l_up);
        PutVertex(l_pQuad + kVertexBytes, l_cell.m_fRight, l_cell.m_fBottom, l_aColour, P + l_right - l_up);
        PutVertex(l_pQuad + 2 * kVertexBytes, l_cell.m_fRight, l_cell.m_fTop, l_aColour, P + l_right + l_up);
        PutVertex(l_pQuad + 3 * kVertexBytes, l_cell.m_fLeft, l_cell.m_fTop, l_aColour, P - l_right + l_up);
    }
    l_pass.End(l_nCount);
    r_gl.glPopMatrix();
}

void PartEmitter::RenderLinked()
{
    using namespace emitterrender_cpp;
    QuadPass l_pass(*this, Routine::kLinked);
    uint8_t* l_pData = l_pass.Begin();
    if (l_pData == nullptr) {
        return;
    }
    Vector l_cameraX;
    Vector l_cameraY;
    Vector l_cameraZ;
    Quaternion l_cameraOrientation;
    CameraAxes(l_cameraX, l_cameraY, l_cameraZ, l_cameraOrientation);
    const int32_t l_nQuads = l_pass.Count() - 1;
    for (int32_t i = 0; i < l_nQuads; ++i) {
        const Particle& r_particle = *m_activeParticles[i];
        const StageValues l_values = l_pass.ValuesOf(r_particle, l_pass.FractionOf(r_particle, i));
        const Vector& P = r_particle.m_position;
        const Vector& N = m_activeParticles[i + 1]->m_position;
        const Vector l_segment = N - P;
        const float a = DotProduct(l_segment, l_cameraX);
        const float b = DotProduct(l_segment, l_cameraY);
        const float l_fLength = std::sqrt(a * a + b * b);
        Vector l_side;
        Vector l_along;
        ScreenFrame(l_segment, l_cameraX, l_cameraY, l_fLength, !(l_fLength > kLeastScreenLength), l_side, l_along);
        l_side = l_side * (2.0f * l_values.m_fHalfSize);
        l_along = l_along * (l_values.m_fHalfHeight * 0.5f);
        uint8_t l_aColour[4];
        PackColour(l_values, l_pass.AlphaFactor(), l_aColour);
        const Cell l_cell = CellOf(*this, r_particle);
        uint8_t* l_pQuad = l_pData + int64_t{i} * 4 * kVertexBytes;
        PutVertex(l_pQuad, l_cell.m_fRight, l_cell.m_fBottom, l_aColour, P + l_side - l_along);
        PutVertex(l_pQuad + kVertexBytes, l_cell.m_fRight, l_cell.m_fTop, l_aColour, N + l_side + l_along);
        PutVertex(l_pQuad + 2 * kVertexBytes, l_cell.m_fLeft, l_cell.m_fTop, l_aColour, N - l_side + l_along);
        PutVertex(l_pQuad + 3 * kVertexBytes, l_cell.m_fLeft, l_cell.m_fBottom, l_aColour, P - l_side - l_along);
    }
    l_pass.End(l_nQuads);
}

void PartEmitter::RenderMotionBlur()
{
    using namespace emitterrender_cpp;
    QuadPass l_pass(*this, Routine::kMotionBlur);
    uint8_t* l_pData = l_pass.Begin();
    if (l_pData == nullptr) {
        return;
    }
    Vector l_cameraX;
    Vector l_cameraY;
    Vector l_cameraZ;
    Quaternion l_cameraOrientation;
    CameraAxes(l_cameraX, l_cameraY, l_cameraZ, l_cameraOrientation);
    for (int32_t i = l_pass.Count() - 1; i >= 0; --i) {
        const Particle& r_particle = *m_activeParticles[i];
        StageValues l_values = ComputeStageValues(*this, r_particle, l_pass.FractionOf(r_particle, i),
                                                  Routine::kMotionBlur);
        l_pass.Tint(l_values);
        const Vector l_segment = r_particle.m_position - r_particle.m_previousPosition;
        const float a = DotProduct(l_segment, l_cameraX);
        const float b = DotProduct(l_segment, l_cameraY);
        float l_fLength = std::sqrt(a * a + b * b);
        const bool l_bStill = l_fLength == 1.0f || !(l_fLength > kLeastScreenLength);
        Vector l_side;
        Vector l_along;
        ScreenFrame(l_segment, l_cameraX, l_cameraY, l_fLength, l_bStill, l_side, l_along);
        if (l_fLength == 0.0f) {
            l_fLength = 1.0f;
        }
        // A trail shorter than the particle stays opaque; a longer one thins towards its tail.
        const float l_fFade = std::fmin(1.0f, 2.0f * l_values.m_fHalfSize / l_fLength);
        l_pass.Scale(l_values);
        l_side = l_side * (2.0f * l_values.m_fHalfSize);
        l_along = l_along * (l_values.m_fHalfHeight * 0.5f);
        uint8_t l_aHead[4];
        PackColour(l_values, l_pass.AlphaFactor(), l_aHead);
        StageValues l_tailValues = l_values;
        l_tailValues.m_fAlpha *= l_fFade;
        uint8_t l_aTail[4];
        PackColour(l_tailValues, l_pass.AlphaFactor(), l_aTail);
        const Cell l_cell = CellOf(*this, r_particle);
        const Vector& P = r_particle.m_position;
        const Vector& T = r_particle.m_previousPosition;
        uint8_t* l_pQuad = l_pData + int64_t{i} * 4 * kVertexBytes;
        PutVertex(l_pQuad, l_cell.m_fRight, l_cell.m_fTop, l_aHead, P + l_side + l_along);
        PutVertex(l_pQuad + kVertexBytes, l_cell.m_fLeft, l_cell.m_fTop, l_aHead, P - l_side + l_along);
        PutVertex(l_pQuad + 2 * kVertexBytes, l_cell.m_fLeft, l_cell.m_fBottom, l_aTail, T - l_side - l_along);
        PutVertex(l_pQuad + 3 * kVertexBytes, l_cell.m_fRight, l_cell.m_fBottom, l_aTail, T + l_side - l_along);
    }
    l_pass.End(l_pass.Count());
}

void PartEmitter::RenderChunks()
{
    using namespace emitterrender_cpp;
    if (IsHidden(*this)) {
        return;
    }
    for (int32_t i = 0; i < m_activeParticles.Num(); ++i) {
        ChunkyParticle* l_pChunky = m_activeParticles[i]->AsChunky();
        if (l_pChunky == nullptr || l_pChunky->m_pChunk == nullptr) {
            continue;
        }
        const Vector& P = l_pChunky->m_position;
        l_pChunky->m_pChunk->SetPosition(P.x, P.y, P.z);
        if (m_fParticleRot != 0.0f && l_pChunky->m_nLanded == 0) {
            l_pChunky->m_pChunk->SetOrientation(SpinAbout(l_pChunky->m_direction, l_pChunky->m_fSpin));
        }
    }
}
