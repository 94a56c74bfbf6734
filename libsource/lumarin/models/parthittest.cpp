// Ray tests of parts. A segment from a start to an end point is carried down the part tree into each
// part's own frame (its geometry scaled by the object's scale times the part's), tested against the
// part's own geometry, then against its children; every hit moves the end to the hit point, so the
// end that remains is the nearest hit whatever order the parts and faces come in, and each test
// rejects more once the segment is short. On the way back up the end point and the record's normal
// are carried into the frame above.
//
// Geometry by kind:
//   trimesh, danglymesh, skin   the node's faces behind a test of the node's box; in box-only mode
//                               the box alone, widened by "g_HitCheckBoxExpansion"
//   animmesh                    the faces at their current positions, planes from their corners
//   aabb                        the box tree, whole subtrees rejected by their boxes; a leaf's face
//                               counts only when its surface's bit is in the request's mask
// Faces are one-sided: a segment that leaves through the back of a face passes it.
#include <cstddef>

#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/vertexarrays.h"
#include "math3d/intersect.h"

namespace parthittest_cpp {

// A mesh's vertex positions, read for one test: the request stays clean and its access is ended
// when the view goes. Corners past what the request holds are refused.
class PositionView {
public:
    PositionView(RequestHandle a_nRequest, int32_t a_nVertexCount) : m_nRequest(a_nRequest)
    {
        if (a_nRequest == kNoRequest || a_nVertexCount <= 0) {
            return;
        }
        const int32_t l_nStored = RequestPool().GetSize(a_nRequest) / static_cast<int32_t>(sizeof(float) * 3);
        m_nVertices = a_nVertexCount < l_nStored ? a_nVertexCount : l_nStored;
        m_pPositions = static_cast<const float*>(RequestPoolGetData(a_nRequest, kRequestAccessRead));
    }
    ~PositionView()
    {
        if (m_pPositions != nullptr) {
            UnlockRequest(m_nRequest);
        }
    }
    PositionView(const PositionView&) = delete;
    PositionView& operator=(const PositionView&) = delete;

    bool IsEmpty() const { return m_pPositions == nullptr || m_nVertices <= 0; }
    // The face's three corners times the scale; false when one lies past the positions.
    bool Corners(const MaxFace& a_face, float a_fScale, Vector r_aCorners[3]) const
    {
        for (int c = 0; c < 3; ++c) {
            const int16_t l_nIndex = a_face.m_aVertexIndices[c];
            if (l_nIndex < 0 || l_nIndex >= m_nVertices) {
                return false;
            }
            const float* l_pVertex = m_pPositions + static_cast<ptrdiff_t>(l_nIndex) * 3;
            r_aCorners[c] = Vector{l_pVertex[0], l_pVertex[1], l_pVertex[2]};
            if (a_fScale != 1.0f) {
                r_aCorners[c] *= a_fScale;
            }
        }
        return true;
    }

private:
    RequestHandle m_nRequest;
    const float* m_pPositions = nullptr;
    int32_t m_nVertices = 0;
};

// The segment through the face's plane, front to back, inside its triangle: the end moves to the
// crossing. The stored plane belongs to the unscaled mesh; scaled corners lie in the plane with the
// same normal and the distance scaled alike.
bool SegmentThroughFace(const PositionView& a_view, const MaxFace& a_face, float a_fScale, const Vector& a_start,
                        Vector& r_end)
{
    Vector l_aCorners[3];
    if (!a_view.Corners(a_face, a_fScale, l_aCorners)) {
        return false;
    }
    Vector l_hit;
    if (!SegmentPolygonIntersection(l_aCorners, 3, a_face.m_vPlaneNormal, a_face.m_fPlaneDistance * a_fScale, a_start,
                                    r_end, &l_hit)) {
        return false;
    }
    r_end = l_hit;
    return true;
}

// The box's corners times the scale; a negative scale swaps them.
void ScaleBox(Vector& r_min, Vector& r_max, float a_fScale)
{
    if (a_fScale == 1.0f) {
        return;
    }
    const Vector l_min = r_min * a_fScale;
    const Vector l_max = r_max * a_fScale;
    r_min = VectorMin(l_min, l_max);
    r_max = VectorMax(l_min, l_max);
}

bool SegmentOverlapsBox(const Vector& a_start, const Vector& a_end, const Vector& a_min, const Vector& a_max)
{
    return SegmentBoxEntry(a_start, a_end, a_min, a_max, nullptr) != 0;
}

// Box-only mode of a mesh part: the box met first gives the hit and its outward axis the normal. A
// segment that starts inside the box meets it where it starts, unless the request accepts such box
// hits, in which case the end stays where it was.
int HitTestBox(const Vector& a_min, const Vector& a_max, const Vector& a_start, Vector& r_end, CHitInfo& r_info)
{
    const Vector& l_expansion = GetHitCheckBoxExpansion();
    Vector l_entry;
    const int l_nFace = SegmentBoxEntry(a_start, r_end, a_min - l_expansion, a_max + l_expansion, &l_entry);
    if (l_nFace == 0) {
        return 0;
    }
    if (l_nFace == kHitStartsInsideBox) {
        if (r_info.m_nAcceptBoxHits == 0) {
            r_end = a_start;
            r_info.Reset();
        }
    }
    else {
        r_end = l_entry;
        r_info.Reset();
        // Faces 1 and 2 are the low and high x faces, 3 and 4 y, 5 and 6 z.
        const float l_fSign = l_nFace % 2 == 1 ? -1.0f : 1.0f;
        const int l_nAxis = (l_nFace - 1) / 2;
        r_info.m_vHitNormal = Vector{l_nAxis == 0 ? l_fSign : 0.0f, l_nAxis == 1 ? l_fSign : 0.0f,
                                     l_nAxis == 2 ? l_fSign : 0.0f};
    }
    r_info.m_vHitPoint = r_end;
    return l_nFace;
}

// One walk of a box tree against a segment whose end shortens as faces are hit.
class BoxTreeWalk {
public:
    BoxTreeWalk(const MdlNodeAABB& a_node, const PositionView& a_view, const Vector& a_start, const Vector& a_end,
                float a_fScale, CHitInfo& r_info)
        : m_node(a_node), m_view(a_view), m_start(a_start), m_fScale(a_fScale), m_info(r_info)
    {
        // Per axis: bit 3, 4 or 5 when the segment runs towards the low side, else bit 0, 1 or 2.
        m_nDirection |= a_start.x >= a_end.x ? 0x08u : 0x01u;
        m_nDirection |= a_start.y >= a_end.y ? 0x10u : 0x02u;
        m_nDirection |= a_start.z >= a_end.z ? 0x20u : 0x04u;
    }

    int Walk(const AABBTreeNode* a_pBox, Vector& r_end)
    {
        if (a_pBox == nullptr) {
            return 0;
        }
        Vector l_min = a_pBox->m_vMin;
        Vector l_max = a_pBox->m_vMax;
        ScaleBox(l_min, l_max, m_fScale);
        if (!SegmentOverlapsBox(m_start, r_end, l_min, l_max)) {
            return 0;
        }
        if (a_pBox->m_nFace == -1) {
            // The box's flags name the side its second child lies on: the child the segment
            // reaches first is walked first, so that the second meets a shorter segment.
            const int l_nFirst = (static_cast<uint32_t>(a_pBox->m_nFurther) & m_nDirection) != 0 ? 0 : 1;
            const int l_nHits = Walk(a_pBox->m_apChildren[l_nFirst], r_end);
            return l_nHits + Walk(a_pBox->m_apChildren[1 - l_nFirst], r_end);
        }
        return TestFace(a_pBox->m_nFace, r_end);
    }

private:
    int TestFace(int32_t a_nFace, Vector& r_end)
    {
        if (a_nFace < 0 || a_nFace >= m_node.m_faces.Num()) {
            return 0;
        }
        const MaxFace& r_face = m_node.m_faces[a_nFace];
        const uint32_t l_nBit = CHitInfo::SurfaceBit(r_face.m_nSurfaceId);
        if ((l_nBit & m_info.m_nSurfaceMask) == 0) {
            return 0;
        }
        if (!SegmentThroughFace(m_view, r_face, m_fScale, m_start, r_end)) {
            return 0;
        }
        m_info.Reset();
        m_info.m_vHitNormal = r_face.m_vPlaneNormal;
        m_info.m_nSurfaceBit = l_nBit;
        m_info.m_nFaceIndex = a_nFace;
        m_info.m_vHitPoint = r_end;
        m_info.m_vFaceHitPoint = r_end;
        return 1;
    }

    const MdlNodeAABB& m_node;
    const PositionView& m_view;
    Vector m_start;
    float m_fScale;
    CHitInfo& m_info;
    uint32_t m_nDirection = 0;
};

// The positions an animated mesh part shows now. The vertex animation keeps them in the part's
// vertex primitive once that primitive holds positions of its own; until then the part shows the
// node's.
RequestHandle CurrentAnimatedPositions(const PartAnimMesh& a_part)
{
    const MdlNodeTriMesh* l_pNode = a_part.GetAnimMeshNode();
    return l_pNode != nullptr ? l_pNode->m_nVertexBuffer : kNoRequest;
}

}  // namespace parthittest_cpp

using namespace parthittest_cpp;

int Part::HitTest(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo, float a_fScale)
{
    CHitInfo& r_info = *HitInfoOrScratch(a_pHitInfo);
    if (m_pObject != nullptr && m_nHasMeshBelow == 0) {
        return 0;
    }
    const float l_fScale = a_fScale * m_fScale;
    const Vector l_offset = l_fScale != 1.0f ? m_position * l_fScale : m_position;
    const Quaternion l_inverse = m_orientation.Inverse();
    const Vector l_start = RotateVectorByQuaternion(l_inverse, a_start - l_offset);
    Vector l_end = RotateVectorByQuaternion(l_inverse, r_end - l_offset);
    Vector l_point;
    int l_nHits = 0;
    const int l_nSelf = HitTestSelf(l_start, l_end, &l_point, &r_info, l_fScale);
    if (l_nSelf != 0) {
        ++l_nHits;
        if (l_nSelf != kHitStartsInsideBox || r_info.m_nAcceptBoxHits == 0) {
            r_info.m_pPartName = GetName();
        }
    }
    // The children hang in this part's frame at the object's scale; the part's own scale is its
    // geometry's alone.
    for (int32_t i = 0; i < m_children.Num(); ++i) {
        l_nHits += m_children[i]->HitTest(l_start, l_end, &l_point, &r_info, a_fScale);
    }
    if (l_nHits == 0) {
        return 0;
    }
    r_end = RotateVectorByQuaternion(m_orientation, l_end) + l_offset;
    r_info.m_vHitPoint = r_end;
    if (r_pPoint != nullptr) {
        *r_pPoint = r_end;
    }
    r_info.m_vHitNormal = RotateVectorByQuaternion(m_orientation, r_info.m_vHitNormal);
    return l_nHits;
}

int Part::HitTestSelf(const Vector&, Vector&, Vector*, CHitInfo*, float) { return 0; }

int PartTriMesh::HitTestSelf(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo,
                             float a_fScale)
{
    CHitInfo& r_info = *HitInfoOrScratch(a_pHitInfo);
    const MdlNodeTriMesh* l_pNode = GetTriMeshNode();
    if (l_pNode == nullptr) {
        return 0;
    }
    Vector l_min = l_pNode->m_vBoundsMin;
    Vector l_max = l_pNode->m_vBoundsMax;
    ScaleBox(l_min, l_max, a_fScale);
    if (r_info.m_nBoxOnly != 0) {
        const int l_nHit = HitTestBox(l_min, l_max, a_start, r_end, r_info);
        if (l_nHit != 0 && r_pPoint != nullptr) {
            *r_pPoint = r_end;
        }
        return l_nHit;
    }
    if (!SegmentOverlapsBox(a_start, r_end, l_min, l_max)) {
        return 0;
    }
    const PositionView l_view(l_pNode->m_nVertexBuffer, l_pNode->m_nVertexCount);
    if (l_view.IsEmpty()) {
        return 0;
    }
    int32_t l_nFaceHit = -1;
    for (int32_t f = 0; f < l_pNode->m_faces.Num(); ++f) {
        if (SegmentThroughFace(l_view, l_pNode->m_faces[f], a_fScale, a_start, r_end)) {
            l_nFaceHit = f;
        }
    }
    if (l_nFaceHit < 0) {
        return 0;
    }
    r_info.Reset();
    // The face's own normal, so that what bounces off a mesh part leaves the way it came.
    r_info.m_vHitNormal = l_pNode->m_faces[l_nFaceHit].m_vPlaneNormal;
    r_info.m_vHitPoint = r_end;
    r_info.m_vFaceHitPoint = r_end;
    if (r_pPoint != nullptr) {
        *r_pPoint = r_end;
    }
    return 1;
}

int PartAnimMesh::HitTestSelf(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo*, float a_fScale)
{
    return HitTestFaces(a_start, r_end, r_pPoint, a_fScale);
}

int PartAnimMesh::HitTestFaces(const Vector& a_start, Vector& r_end, Vector* r_pPoint, float a_fScale)
{
    const MdlNodeAnimMesh* l_pNode = GetAnimMeshNode();
    if (l_pNode == nullptr) {
        return 0;
    }
    const PositionView l_view(CurrentAnimatedPositions(*this), l_pNode->m_nVertexCount);
    if (l_view.IsEmpty()) {
        return 0;
    }
    int l_nHit = 0;
    for (int32_t f = 0; f < l_pNode->m_faces.Num(); ++f) {
        Vector l_aCorners[3];
        Vector l_hit;
        if (l_view.Corners(l_pNode->m_faces[f], a_fScale, l_aCorners) &&
            SegmentPolygonIntersectionAutoPlane(l_aCorners, 3, a_start, r_end, &l_hit, nullptr)) {
            r_end = l_hit;
            l_nHit = 1;
        }
    }
    if (l_nHit != 0 && r_pPoint != nullptr) {
        *r_pPoint = r_end;
    }
    return l_nHit;
}

int PartAABB::HitTestSelf(const Vector& a_start, Vector& r_end, Vector* r_pPoint, CHitInfo* a_pHitInfo,
                          float a_fScale)
{
    CHitInfo& r_info = *HitInfoOrScratch(a_pHitInfo);
    const MdlNodeAABB* l_pNode = GetAABBNode();
    if (l_pNode == nullptr || l_pNode->m_pBoxTree == nullptr) {
        return 0;
    }
    const PositionView l_view(l_pNode->m_nVertexBuffer, l_pNode->m_nVertexCount);
    if (l_view.IsEmpty()) {
        return 0;
    }
    BoxTreeWalk l_walk(*l_pNode, l_view, a_start, r_end, a_fScale, r_info);
    const int l_nHits = l_walk.Walk(l_pNode->m_pBoxTree, r_end);
    if (l_nHits != 0 && r_pPoint != nullptr) {
        *r_pPoint = r_end;
    }
    return l_nHits;
}
