// Shadow volumes of mesh parts: the silhouette as the light sees it, its extrusion away from the
// light and the strip of caps and sides (lumarin/shadow.h draws the layout), and the dynamic walk
// over an object's part tree.
#include <algorithm>
#include <cstring>
#include <vector>

#include "lumarin/drawutil.h"
#include "lumarin/gob.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpooldraw.h"
#include "lumarin/shadow.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "math3d/intersect.h"
#include "platform/gldispatch.h"

namespace partshadow_cpp {

// Requests of system memory that the index lists of volumes live in.
constexpr int kIndexRequestKind = 2;

// Both switches start at 1 and are moved together by ShadowsOn and ShadowsOff. The volume code
// below does not test them; they are handed out through the two getters.
int32_t s_nDynamicShadows = 1;
int32_t s_nProjectedShadows = 1;

// Holds indices into the mesh's own vertex list, not into the extruded output. The order of the
// two ends follows the winding of the lit face, and the strip built later takes its winding from
// that.
struct SilhouetteEdge {
    uint16_t m_nFrom;
    uint16_t m_nTo;
};

// The builder's scratch. It starts at the sizes of kShadowScratch... and grows to the largest mesh
// met, so a big mesh costs one allocation and never writes past the end.
struct Scratch {
    // Has two meanings in turn: first 0 or 1 for "on the silhouette", then, once
    // ExtrudeShadowVertices has run, 0 or the vertex's rank counted from 1.
    std::vector<uint16_t> m_marks;
    std::vector<SilhouetteEdge> m_edges;
    std::vector<float> m_facing;
    // One request serves every mesh, so a handle passed out in CLumShadowData holds that volume's
    // indices only until the next build overwrites them.
    RequestHandle m_nIndices = kNoRequest;
    // Counted in edges, not bytes; an edge takes 12 bytes.
    int32_t m_nIndexCapacity = 0;
};

// Built on first use and shared by every build without a lock, so two builds must not overlap.
Scratch& TheScratch()
{
    static Scratch s_scratch;
    return s_scratch;
}

void Reserve(Scratch& r_scratch)
{
    // True on first use and again after ReleaseShadowScratch. Only capacity is set aside here; the
    // sizes are set for each mesh in BuildShadowVolume.
    if (r_scratch.m_marks.capacity() == 0) {
        r_scratch.m_marks.reserve(kShadowScratchVertices);
        r_scratch.m_edges.reserve(static_cast<size_t>(kShadowScratchFaces));
        r_scratch.m_facing.reserve(kShadowScratchFaces);
    }
}

// The shared index request, grown to hold the edges; kNoRequest (after one log line for the mesh)
// when the pool cannot give that much.
RequestHandle IndexRequestFor(int32_t a_nEdges, const char* a_pMesh)
{
    Scratch& r_scratch = TheScratch();
    const int32_t l_nWanted = a_nEdges > kShadowScratchEdges ? a_nEdges : kShadowScratchEdges;
    if (r_scratch.m_nIndices == kNoRequest) {
        // 12 bytes an edge: six strip indices of 16 bits.
        RequestPoolAllocate(1, l_nWanted * 12, kIndexRequestKind, 0, r_scratch.m_nIndices);
        r_scratch.m_nIndexCapacity = r_scratch.m_nIndices != kNoRequest ? l_nWanted : 0;
    }
    else if (a_nEdges > r_scratch.m_nIndexCapacity) {
        // A failed resize leaves the recorded capacity alone, so the check below turns this mesh
        // away while later, smaller ones can still use the request.
        if (RequestPool().Resize(r_scratch.m_nIndices, a_nEdges * 12) != 0) {
            r_scratch.m_nIndexCapacity = a_nEdges;
        }
    }
    if (r_scratch.m_nIndices == kNoRequest || a_nEdges > r_scratch.m_nIndexCapacity) {
        LumLogError("BuildShadowVolume: no room for the %d silhouette edges of %s; no shadow", a_nEdges, a_pMesh);
        return kNoRequest;
    }
    return r_scratch.m_nIndices;
}

// The point where the line from a_from through a_through meets the plane.
Vector OntoPlane(const Plane& a_plane, const Vector& a_from, const Vector& a_through)
{
    return IntersectLinePlane(a_plane.n, a_plane.d, a_from, a_through);
}

// The positions the node's faces may index: its vertex count, cut to what the request holds.
int32_t ReadableVertices(const MdlNodeTriMesh& a_node)
{
    if (a_node.m_nVertexBuffer == kNoRequest || a_node.m_nVertexCount <= 0) {
        return 0;
    }
    // Rounds down to whole positions: with 12-byte vectors, a request of 100 bytes holds 8, and a
    // node claiming 10 vertices is cut to 8.
    const int32_t l_nHeld = RequestPool().GetSize(a_node.m_nVertexBuffer) / static_cast<int32_t>(sizeof(Vector));
    return a_node.m_nVertexCount < l_nHeld ? a_node.m_nVertexCount : l_nHeld;
}

bool FaceIsReadable(const MaxFace& a_face, int32_t a_nVertices)
{
    for (int c = 0; c < 3; ++c) {
        if (a_face.m_aVertexIndices[c] < 0 || a_face.m_aVertexIndices[c] >= a_nVertices) {
            return false;
        }
    }
    return true;
}

}  // namespace partshadow_cpp

// The light, length and plane must already be in the mesh's own frame. With a_pData the volume is
// handed back and nothing is drawn; with null it is drawn into the stencil buffer at once.
void PartTriMesh::BuildShadowVolume(const Vector& a_lightPosition, float a_fLength, const Plane& a_ground,
                                    CLumShadowData* a_pData)
{
    namespace psc = partshadow_cpp;
    if (a_pData != nullptr) {
        // Cleared before any early return, so a count of 0 tells the caller that no volume was
        // made.
        a_pData->m_nEdgeCount = 0;
    }
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (l_pNode == nullptr || (l_pNode->m_nShadow == 0 && l_pNode->m_nBeaming == 0)) {
        return;
    }
    // The part's origin stands for the whole part here. A light exactly on it would give no
    // direction, which is why DrawShadowVolumes skips that case.
    const Vector l_vToPart = NormalizeVector(Vector{0.0f, 0.0f, 0.0f} - a_lightPosition);
    Vector l_vNearApex = l_vToPart * kShadowNearNudge;
    // The length is measured from the light, not from the part, as it is for the far vertices in
    // ExtrudeShadowVertices.
    Vector l_vFarApex = a_lightPosition + l_vToPart * a_fLength;
    // The apexes of a beaming node are not cut at the ground. For the others a positive plane
    // value counts as past it.
    if (l_pNode->m_nBeaming == 0) {
        const Vector l_vNearApexBefore = l_vNearApex;
        if (a_ground.Value(l_vFarApex) > 0.0f) {
            if (a_ground.d > 0.0f) {
                return;
            }
            l_vFarApex = psc::OntoPlane(a_ground, l_vNearApexBefore, l_vFarApex);
        }
        if (a_ground.Value(l_vNearApex) > 0.0f) {
            // Uses the far apex as already pulled in. If that one was moved onto the plane, both
            // apexes meet in the same point.
            l_vNearApex = psc::OntoPlane(a_ground, l_vNearApexBefore, l_vFarApex);
        }
    }

    const int32_t l_nVertices = psc::ReadableVertices(*l_pNode);
    const int32_t l_nFaces = l_pNode->m_faces.Num();
    if (l_nVertices <= 0 || l_nFaces <= 0) {
        return;
    }
    psc::Scratch& r_scratch = psc::TheScratch();
    psc::Reserve(r_scratch);
    // Wipes the ranks left by the previous mesh, which would otherwise pass for silhouette
    // vertices of this one.
    r_scratch.m_marks.assign(static_cast<size_t>(l_nVertices), 0);
    r_scratch.m_facing.resize(static_cast<size_t>(l_nFaces));
    r_scratch.m_edges.clear();
    const MaxFace* l_pFaces = l_pNode->m_faces.Data();
    // All faces are measured before any edge is tested, because a face may look up a neighbour
    // with a higher index. A positive value means the light is on the front side of the face.
    for (int32_t f = 0; f < l_nFaces; ++f) {
        r_scratch.m_facing[static_cast<size_t>(f)] =
            DotProduct(l_pFaces[f].m_vPlaneNormal, a_lightPosition) + l_pFaces[f].m_fPlaneDistance;
    }
    int32_t l_nBadFaces = 0;
    for (int32_t f = 0; f < l_nFaces; ++f) {
        const float l_fFacing = r_scratch.m_facing[static_cast<size_t>(f)];
        // Edges are gathered from faces turned to the light, with an exact 0 counted among them,
        // so an edge between a lit and an unlit face is stored once.
        if (l_fFacing < 0.0f) {
            continue;
        }
        const MaxFace& r_face = l_pFaces[f];
        // Must come before the corners index m_marks. A face left out here still lends its facing
        // value to its neighbours' tests.
        if (!psc::FaceIsReadable(r_face, l_nVertices)) {
            ++l_nBadFaces;
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            // A neighbour the face list does not hold counts as an open border.
            const int32_t l_nNext = r_face.m_aAdjacentFaces[i];
            const bool l_bBorder = l_nNext < 0 || l_nNext >= l_nFaces;
            // Facings of 2 and 3 multiply to 6, so the edge is inside the lit area and dropped; 2
            // and -1 give -2, and the edge is kept. A product of 0 also keeps it.
            if (!l_bBorder && l_fFacing * r_scratch.m_facing[static_cast<size_t>(l_nNext)] > 0.0f) {
                continue;
            }
            const uint16_t l_nFrom = static_cast<uint16_t>(r_face.m_aVertexIndices[i]);
            // Neighbour i lies across the edge from corner i to the next one; for i = 2 the
            // remainder wraps round to corner 0.
            const uint16_t l_nTo = static_cast<uint16_t>(r_face.m_aVertexIndices[(i + 1) % 3]);
            r_scratch.m_marks[l_nFrom] = 1;
            r_scratch.m_marks[l_nTo] = 1;
            r_scratch.m_edges.push_back(psc::SilhouetteEdge{l_nFrom, l_nTo});
        }
    }
    if (l_nBadFaces > 0) {
        LumLogError("BuildShadowVolume: %d faces of %s name vertices past its %d; left out", l_nBadFaces,
                    GetName(), l_nVertices);
    }
    const int32_t n = static_cast<int32_t>(r_scratch.m_edges.size());
    if (n == 0) {
        return;
    }
    const RequestHandle l_nIndices = psc::IndexRequestFor(n, GetName());
    if (l_nIndices == kNoRequest) {
        return;
    }
    // Has to run before the index loop, since it turns the marks into the ranks that loop reads.
    const int32_t m =
        ExtrudeShadowVertices(a_lightPosition, a_fLength, a_ground, l_vNearApex, l_vFarApex, a_pData);
    if (m <= 0) {
        return;
    }
    uint16_t* l_pIndex = static_cast<uint16_t*>(RequestPoolGetData(l_nIndices, 0));
    if (l_pIndex == nullptr) {
        return;
    }
    // The apexes follow the m near and far pairs: with m = 4 the pairs fill 0 to 7, the near apex
    // is 8 and the far one 9.
    const uint16_t a0 = static_cast<uint16_t>(2 * m);
    const uint16_t a1 = static_cast<uint16_t>(2 * m + 1);
    for (int32_t e = 0; e < n; ++e) {
        const psc::SilhouetteEdge& r_edge = r_scratch.m_edges[static_cast<size_t>(e)];
        // Rank 3 gives near vertex 4 and far vertex 5.
        const uint16_t nb = static_cast<uint16_t>(2 * r_scratch.m_marks[r_edge.m_nFrom] - 2);
        const uint16_t ni = static_cast<uint16_t>(2 * r_scratch.m_marks[r_edge.m_nTo] - 2);
        const uint16_t fb = static_cast<uint16_t>(nb + 1);
        const uint16_t fi = static_cast<uint16_t>(ni + 1);
        // Four triangles per edge: one of the near cap, two of the side, one of the far cap.
        const uint16_t l_aEven[6] = {a0, nb, ni, fb, fi, a1};
        // Odd edges run from the far apex back to the near one. Neighbouring groups thus meet on a
        // repeated apex, whose joining triangles have no area, and the winding stays the same in
        // both orders.
        const uint16_t l_aOdd[6] = {a1, fi, fb, ni, nb, a0};
        std::memcpy(l_pIndex + 6 * e, (e & 1) == 0 ? l_aEven : l_aOdd, sizeof(l_aEven));
    }
    UnlockRequest(l_nIndices);
    if (a_pData != nullptr) {
        a_pData->m_nIndexBuffer = l_nIndices;
        a_pData->m_nEdgeCount = n;
        return;
    }
    // The size must match the request in ExtrudeShadowVertices, as this draw relies on getting
    // back the buffer filled there.
    const RequestHandle l_nScratchVertices = GetScratchVertexBuffer(24 * m + 24);
    if (SetVertexPointer(0, l_nScratchVertices, 2 * m + 2) != 0) {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        // Depth-fail counting: back faces count up where they lie behind the scene, front faces down.
        r_gl.glFrontFace(GL_CW);
        // The two passes differ in which winding counts as front. Face culling is what separates
        // them, and it is not set here, so it must already be on.
        r_gl.glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
        DrawRequestElements(kPrimTriangleStrip, 6 * n, 0, l_nIndices);
        r_gl.glFrontFace(GL_CCW);
        r_gl.glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
        DrawRequestElements(kPrimTriangleStrip, 6 * n, 0, l_nIndices);
    }
    FlushVertexMemory(1);
}

// Needs the marks of the mesh being built. Returns the number of silhouette vertices, or 0 on
// failure, and writes two positions for each, followed by the two apexes.
int PartTriMesh::ExtrudeShadowVertices(const Vector& a_lightPosition, float a_fLength, const Plane& a_ground,
                                       const Vector& a_nearApex, const Vector& a_farApex, CLumShadowData* a_pData)
{
    namespace psc = partshadow_cpp;
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    psc::Scratch& r_scratch = psc::TheScratch();
    if (l_pNode == nullptr) {
        return 0;
    }
    const int32_t l_nVertices =
        std::min(psc::ReadableVertices(*l_pNode), static_cast<int32_t>(r_scratch.m_marks.size()));
    int32_t m = 0;
    for (int32_t v = 0; v < l_nVertices; ++v) {
        if (r_scratch.m_marks[static_cast<size_t>(v)] != 0) {
            // Marks 0,1,0,1,1 become 0,1,0,2,3, which packs the output without gaps.
            r_scratch.m_marks[static_cast<size_t>(v)] = static_cast<uint16_t>(++m);
        }
    }
    if (m == 0) {
        return 0;
    }
    // Two 12-byte vectors per vertex and two for the apexes: m = 4 asks for 120 bytes, or 10
    // vectors.
    const RequestHandle l_nOutput = GetScratchVertexBuffer(24 * m + 24);
    Vector* l_pOut = static_cast<Vector*>(RequestPoolGetData(l_nOutput, 0));
    const Vector* l_pPositions =
        static_cast<const Vector*>(RequestPoolGetData(l_pNode->m_nVertexBuffer, kRequestAccessRead));
    if (l_pOut == nullptr || l_pPositions == nullptr || RequestPool().GetSize(l_nOutput) < 24 * m + 24) {
        LumLogError("ExtrudeShadowVertices: no room for the %d silhouette vertices of %s", m, GetName());
        return 0;
    }
    for (int32_t v = 0; v < l_nVertices; ++v) {
        const int32_t k = r_scratch.m_marks[static_cast<size_t>(v)];
        if (k == 0) {
            continue;
        }
        const Vector D = NormalizeVector(l_pPositions[v] - a_lightPosition);
        Vector l_vNear = l_pPositions[v] + D * kShadowNearNudge;
        // With a length of 100, a vertex 30 from the light gets a side of about 70.
        Vector l_vFar = a_lightPosition + D * a_fLength;
        if (a_ground.Value(l_vNear) > 0.0f) {
            // Near and far points both slide along the ray from the light, so cutting at the
            // ground shortens the side without bending it.
            l_vNear = psc::OntoPlane(a_ground, a_lightPosition, l_vNear);
        }
        if (a_ground.Value(l_vFar) > 0.0f) {
            l_vFar = psc::OntoPlane(a_ground, a_lightPosition, l_vFar);
        }
        // A vertex beyond the extrusion length keeps a side of no length.
        if (DotProduct(l_vNear - l_vFar, D) > 0.0f) {
            // A vertex 120 from a light of length 100 would otherwise have its far point in front
            // of it and turn the side inside out.
            l_vFar = l_vNear;
        }
        // Adds in the same order as the output buffer, so the index list also fits m_vertices if
        // the caller passed it in empty.
        if (a_pData != nullptr && a_pData->m_nCollect != 0) {
            a_pData->m_vertices.Add(l_vNear);
            a_pData->m_vertices.Add(l_vFar);
        }
        l_pOut[2 * (k - 1)] = l_vNear;
        l_pOut[2 * (k - 1) + 1] = l_vFar;
    }
    if (a_pData != nullptr && a_pData->m_nCollect != 0) {
        a_pData->m_vertices.Add(a_nearApex);
        a_pData->m_vertices.Add(a_farApex);
    }
    l_pOut[2 * m] = a_nearApex;
    l_pOut[2 * m + 1] = a_farApex;
    return m;
}

// Walks depth first, carrying the light, plane and length into each part's frame alongside the GL
// matrix. For any part but the object's root, the arguments must be in the parent's frame.
void DrawShadowVolumes(Gob* a_pObject, Part* a_pPart, const Vector& a_lightPosition, float a_fLength,
                       const Plane& a_ground)
{
    // Cuts off the whole branch, children included.
    if (a_pPart == nullptr || a_pPart->m_nHasMeshBelow == 0) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glPushMatrix();
    Vector l_vLight = a_lightPosition;
    Plane l_plane = a_ground;
    float l_fLength = a_fLength;
    // A scaled frame holds the light, the plane and the length divided by the scale, so that the
    // volume built there lands where the scaled mesh casts it.
    auto l_scaleFrame = [&](float a_fScale) {
        r_gl.glScalef(a_fScale, a_fScale, a_fScale);
        if (a_fScale != 0.0f) {
            // At scale 2 a light 10 away moves to 5 and a length of 100 becomes 50. A scale of 0
            // skips the division.
            l_vLight = l_vLight * (1.0f / a_fScale);
            // An even scale does not turn the plane, so its normal stays as it is.
            l_plane.d /= a_fScale;
            l_fLength /= a_fScale;
        }
    };
    // The object's own placement is applied once, at the root, and before the root part's
    // transform; the children inherit it.
    if (a_pObject != nullptr && a_pPart == a_pObject->m_pRoot) {
        MultiplyPartTransform(a_pObject->GetPosition(), a_pObject->GetOrientation());
        l_vLight =
            RotateVectorByQuaternion(a_pObject->GetOrientation().Inverse(), l_vLight - a_pObject->GetPosition());
        TransformPlaneToLocal(l_plane, a_pObject->GetPosition(), a_pObject->GetOrientation());
        if (a_pObject->GetScale() != 1.0f) {
            l_scaleFrame(a_pObject->GetScale());
        }
    }
    l_vLight = RotateVectorByQuaternion(a_pPart->m_orientation.Inverse(), l_vLight - a_pPart->m_position);
    TransformPlaneToLocal(l_plane, a_pPart->m_position, a_pPart->m_orientation);
    MultiplyPartTransform(a_pPart->m_position, a_pPart->m_orientation);
    // Animated meshes and skins cast no volume here and their scale is not applied, but their
    // children are still visited.
    if (a_pPart->AsAnimMesh() == nullptr && a_pPart->AsSkin() == nullptr) {
        if (a_pPart->m_fScale != 1.0f) {
            l_scaleFrame(a_pPart->m_fScale);
        }
        if (l_vLight.x != 0.0f || l_vLight.y != 0.0f || l_vLight.z != 0.0f) {
            PartTriMesh* l_pMesh = a_pPart->AsTriMesh();
            const MdlNodeTriMesh* l_pNode = l_pMesh != nullptr ? l_pMesh->GetTriMeshNode() : nullptr;
            const bool l_bBeam = l_pNode != nullptr && l_pNode->m_nBeaming != 0;
            if (l_bBeam) {
                // Must precede the build, which draws straight away when given no data object.
                SetBeamDrawState();
            }
            a_pPart->BuildShadowVolume(l_vLight, l_fLength, l_plane, nullptr);
            if (l_bBeam) {
                // Back to counting, so the parts after the beam are counted and not drawn.
                r_gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                r_gl.glStencilMask(255);
            }
        }
    }
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        // Passes on the values after this part's move, turn and scale, to match the matrix the
        // children draw under.
        DrawShadowVolumes(a_pObject, a_pPart->m_children[i], l_vLight, l_fLength, l_plane);
    }
    r_gl.glPopMatrix();
}

void SetBeamDrawState()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    r_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glColor4f(1.0f, 1.0f, 1.0f, 0.2f);
    // Keeps the beam's own increments and decrements from touching the shadow counts.
    r_gl.glStencilMask(0);
}

void ShadowsOn()
{
    partshadow_cpp::s_nDynamicShadows = 1;
    partshadow_cpp::s_nProjectedShadows = 1;
}

void ShadowsOff()
{
    partshadow_cpp::s_nDynamicShadows = 0;
    partshadow_cpp::s_nProjectedShadows = 0;
}

int32_t GetDynamicShadowSwitch() { return partshadow_cpp::s_nDynamicShadows; }

int32_t GetProjectedShadowSwitch() { return partshadow_cpp::s_nProjectedShadows; }

// Handles given out earlier in CLumShadowData are no longer valid after this. It also turns both
// switches back on.
void ReleaseShadowScratch()
{
    partshadow_cpp::Scratch& r_scratch = partshadow_cpp::TheScratch();
    // Freed before the reset below, which overwrites the only handle kept here.
    RequestPoolFreeChecked(r_scratch.m_nIndices);
    r_scratch = partshadow_cpp::Scratch{};
    ShadowsOn();
}
