// Projected shadows and beams: a static mesh part's volume from one light, collected once into the
// part's own world-space buffers and drawn from the scene's render lists.
#include <cstring>

#include "lumarin/camera.h"
#include "lumarin/drawutil.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpooldraw.h"
#include "lumarin/shadow.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "platform/gldispatch.h"

namespace partprojection_cpp {

constexpr int kIndexRequestKind = 2;
constexpr int kVertexRequestKind = 66;
// Starting extent for an inside-out box: the minimum begins at +1e6 and the maximum at -1e6, so
// the first vertex replaces both. This holds for coordinates between -1e6 and 1e6.
constexpr float kNoBounds = 1e6f;

// The vertex cache names its blocks by a 12-byte record of their owner, so the projected parts
// replace the plain entry they were made with.
void UseOwnCacheRecord(PartProjection& r_part)
{
    // The new record is made before the old one is freed, so a failed allocation leaves the part
    // with the entry it already had.
    const RequestHandle l_nRecord = NewPrimitiveRecord(&r_part);
    if (l_nRecord != kNoRequest) {
        RequestPoolFreeChecked(r_part.m_nCacheRequest);
        r_part.m_nCacheRequest = l_nRecord;
    }
}

// Points the vertex array at the part's world-space vertices unless the vertex cache still holds
// them from an earlier frame.
void BindVertices(PartProjection& r_part)
{
    if (r_part.m_nVertexRequest == kNoRequest || r_part.m_nVertexCount <= 0) {
        return;
    }
    if (BeginVertexArrays(r_part.m_nCacheRequest, 3 * r_part.m_nVertexCount, 1, nullptr, 3) == 0) {
        SetVertexPointer(0, r_part.m_nVertexRequest, r_part.m_nVertexCount);
    }
}

void DrawStrip(const PartProjection& a_part)
{
    // Six strip indices per edge at two bytes each match the 12 bytes per edge that Rebuild
    // copies: 10 edges give 60 indices in 120 bytes.
    DrawRequestElements(kPrimTriangleStrip, 6 * a_part.m_nEdgeCount, 0, a_part.m_nIndexRequest);
}

}  // namespace partprojection_cpp

PartShadow::PartShadow(Part* a_pCaster, PartLight* a_pLight) : PartProjection(a_pCaster, a_pLight)
{
    partprojection_cpp::UseOwnCacheRecord(*this);
}

PartBeam::PartBeam(Part* a_pCaster, PartLight* a_pLight) : PartProjection(a_pCaster, a_pLight)
{
    partprojection_cpp::UseOwnCacheRecord(*this);
}

// The caster builds the volume in its own space into a temporary; the indices are then copied as
// they are and the vertices turned into world space. Both counts are zeroed first and set last, so
// every early return leaves a part that Render skips.
void PartProjection::Rebuild()
{
    namespace ppc = partprojection_cpp;
    m_vBoundsMin = Vector{ppc::kNoBounds, ppc::kNoBounds, ppc::kNoBounds};
    m_vBoundsMax = Vector{-ppc::kNoBounds, -ppc::kNoBounds, -ppc::kNoBounds};
    // A rebuild replaces what an earlier one made.
    RequestPoolFreeChecked(m_nVertexRequest);
    RequestPoolFreeChecked(m_nIndexRequest);
    m_nVertexRequest = kNoRequest;
    m_nIndexRequest = kNoRequest;
    m_nVertexCount = 0;
    m_nEdgeCount = 0;
    if (m_pCaster == nullptr || m_pLight == nullptr) {
        return;
    }
    PartTriMesh* l_pMesh = m_pCaster->AsTriMesh();
    const float l_fHeight =
        l_pMesh != nullptr && l_pMesh->m_pTileData != nullptr ? l_pMesh->m_pTileData->m_position.z : 0.0f;
    // The plane lies at world z = -l_fDepth. For a shadow that is the tile's height minus
    // kShadowGroundOffset, so the plane follows a raised tile, while a beam takes a fixed depth.
    const float l_fDepth = AsBeam() != nullptr ? kBeamDepth : kShadowGroundOffset - l_fHeight;
    const Quaternion l_qInverse = m_pCaster->m_orientation.Inverse();
    const Vector l_vLight = RotateVectorByQuaternion(l_qInverse, m_pLight->m_worldPosition - m_pCaster->m_position);
    Plane l_ground;
    l_ground.n = RotateVectorByQuaternion(l_qInverse, Vector{0.0f, 0.0f, -1.0f});
    const Vector l_vOnGround =
        RotateVectorByQuaternion(l_qInverse, Vector{0.0f, 0.0f, -l_fDepth} - m_pCaster->m_position);
    // Makes the plane's value zero on the ground. An unturned caster at z 2 over ground at z 0 has
    // normal (0, 0, -1) and ground point z -2, so d is -2, and points above the ground give
    // negative values.
    l_ground.d = -DotProduct(l_ground.n, l_vOnGround);

    CLumShadowData l_data;
    l_data.m_nCollect = 1;
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glPushMatrix();
    MultiplyPartTransform(m_pCaster->m_position, m_pCaster->m_orientation);
    m_pCaster->BuildShadowVolume(l_vLight, m_pLight->m_fRadius, l_ground, &l_data);
    r_gl.glPopMatrix();

    if (l_data.m_nIndexBuffer == kNoRequest || l_data.m_nEdgeCount <= 0) {
        return;
    }
    const int32_t l_nIndexBytes = 12 * l_data.m_nEdgeCount;
    const void* l_pIndices = RequestPoolGetData(l_data.m_nIndexBuffer, kRequestAccessRead);
    // The source size is tested before the copy, so an edge count larger than the buffer cannot
    // make memcpy read past its end.
    if (l_pIndices == nullptr || RequestPool().GetSize(l_data.m_nIndexBuffer) < l_nIndexBytes ||
        RequestPoolAllocate(1, l_nIndexBytes, ppc::kIndexRequestKind, 0, m_nIndexRequest) == kNoRequest) {
        m_nIndexRequest = kNoRequest;
        return;
    }
    std::memcpy(RequestPoolGetData(m_nIndexRequest, 0), l_pIndices, static_cast<size_t>(l_nIndexBytes));
    UnlockRequest(m_nIndexRequest);
    const int32_t l_nVertices = l_data.m_vertices.Num();
    if (l_nVertices <= 0 ||
        RequestPoolAllocate(1, 12 * l_nVertices, ppc::kVertexRequestKind, 0, m_nVertexRequest) == kNoRequest) {
        m_nVertexRequest = kNoRequest;
        return;
    }
    const int32_t l_nEdges = RequestPool().GetSize(m_nIndexRequest) / 12;
    m_nEdgeCount = l_nEdges > 0 ? l_nEdges : -1;
    m_nVertexCount = l_nVertices;
    Vector* l_pOut = static_cast<Vector*>(RequestPoolGetData(m_nVertexRequest, 0));
    for (int32_t i = 0; i < l_nVertices; ++i) {
        // Undoes the inverse rotation and the offset applied to the light above. The stored
        // vertices are in world space, so Render pushes no matrix for them.
        const Vector l_vWorld =
            m_pCaster->m_position + RotateVectorByQuaternion(m_pCaster->m_orientation, l_data.m_vertices[i]);
        l_pOut[i] = l_vWorld;
        m_vBoundsMin = VectorMin(m_vBoundsMin, l_vWorld);
        m_vBoundsMax = VectorMax(m_vBoundsMax, l_vWorld);
    }
    UnlockRequest(m_nVertexRequest);
}

void PartShadow::Render()
{
    namespace ppc = partprojection_cpp;
    Camera* l_pCamera = GetCurrentCamera();
    if (m_nEdgeCount <= 0 || l_pCamera == nullptr) {
        return;
    }
    // A volume that reaches past the far plane loses its far cap to clipping, which depth-fail
    // counting cannot survive.
    const Plane l_far = l_pCamera->GetFrustumPlane(1);
    bool l_bDepthPass = false;
    for (int i = 0; i < 8 && !l_bDepthPass; ++i) {
        const Vector l_vCorner{(i & 1) != 0 ? m_vBoundsMin.x : m_vBoundsMax.x,
                               (i & 2) != 0 ? m_vBoundsMin.y : m_vBoundsMax.y,
                               (i & 4) != 0 ? m_vBoundsMin.z : m_vBoundsMax.z};
        // One corner beyond the far plane is enough to choose depth-pass. The bits of i pick the
        // corner: i = 5 takes minimum x, maximum y, minimum z.
        l_bDepthPass = l_far.Value(l_vCorner) > 0.0f;
    }
    ppc::BindVertices(*this);
    if (m_nIndexRequest == kNoRequest) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (l_bDepthPass) {
        // Depth-pass: a surface inside the volume has only the near side in front of it and ends
        // at 1; a surface behind the volume gets +1 and -1 and ends at 0.
        r_gl.glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        ppc::DrawStrip(*this);
        r_gl.glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        r_gl.glFrontFace(GL_CW);
        ppc::DrawStrip(*this);
        r_gl.glFrontFace(GL_CCW);
    }
    else {
        // Depth-fail: the far side is counted first where it is hidden, then the near side. The
        // increment must come first because GL_DECR stops at zero, and a decrement made too early
        // would be lost.
        r_gl.glFrontFace(GL_CW);
        r_gl.glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
        ppc::DrawStrip(*this);
        r_gl.glFrontFace(GL_CCW);
        r_gl.glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
        ppc::DrawStrip(*this);
    }
    FlushVertexMemory(1);
}

void PartBeam::Render()
{
    namespace ppc = partprojection_cpp;
    ppc::BindVertices(*this);
    if (m_nIndexRequest != kNoRequest && m_nEdgeCount > 0) {
        ppc::DrawStrip(*this);
    }
    FlushVertexMemory(1);
}
