/*
 * Keeps the tree of parts that stands for a model's nodes on an object, and works out its
 * placements and bounds. A part owns its children and its material, and points to its parent, node
 * and object without deleting them. World transforms climb from a part to the root and then
 * through the object, while updates, linking and bounds go down through the children. Mesh and
 * projection parts also hold pool requests, which their destructors give back before the base
 * destructor deletes the children.
 */
#include "lumarin/part.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexprimitive.h"
#include "lumarin/windmanager.h"

namespace part_cpp {

// Raised by the constructor and lowered by the destructor of Part, so derived kinds count as well.
int32_t s_nLiveParts = 0;
// Taken with a post-increment, so the first mesh part gets 0. Destroying a part does not give its
// number back.
int32_t s_nMeshSerial = 0;
int32_t s_nProjectionSerial = 0;

// The handle comes by reference so that the owner's copy is reset too and does not go on naming a
// freed request. The static array is forgotten first, while the handle still names it.
void ReleaseRequest(RequestHandle& r_nHandle)
{
    ForgetStaticArray(r_nHandle);
    RequestPoolFreeChecked(r_nHandle);
    r_nHandle = kNoRequest;
}

// Widens the box by every face corner of the mesh, carried from the part's frame into the
// object's: scaled, turned and moved into the world by the part's world transform, then back by
// the object's placement. Corners the vertex request does not hold are not read.
void ExtendByMesh(PartTriMesh& a_part, Vector& r_min, Vector& r_max, float a_fScale)
{
    const MdlNodeTriMesh* l_pNode = a_part.GetTriMeshNode();
    if (l_pNode == nullptr || l_pNode->m_faces.Num() == 0 || l_pNode->m_nVertexBuffer == kNoRequest) {
        return;
    }
    // The pool's size is in bytes, so it is divided into whole positions. If the node claims 100
    // vertices but 960 bytes are stored, at 12 bytes each the limit becomes 80 and indices 80 to
    // 99 are skipped.
    const int32_t l_nStored = RequestPool().GetSize(l_pNode->m_nVertexBuffer) / static_cast<int32_t>(sizeof(Vector));
    const int32_t l_nVertices = l_pNode->m_nVertexCount < l_nStored ? l_pNode->m_nVertexCount : l_nStored;
    const float* l_pPositions =
        static_cast<const float*>(RequestPoolGetData(l_pNode->m_nVertexBuffer, kRequestAccessRead));
    if (l_pPositions == nullptr || l_nVertices <= 0) {
        return;
    }
    Vector l_worldPosition;
    Quaternion l_worldOrientation;
    a_part.GetWorldTransform(l_worldPosition, l_worldOrientation);
    // The world transform returns no scale, so vertex scaling is done here: the part's own scale
    // times the product the caller gathered from the parts above.
    const float l_fScale = a_part.m_fScale * a_fScale;
    const Gob* l_pObject = a_part.GetObject();
    for (int32_t f = 0; f < l_pNode->m_faces.Num(); ++f) {
        for (int16_t l_nIndex : l_pNode->m_faces[f].m_aVertexIndices) {
            if (l_nIndex < 0 || l_nIndex >= l_nVertices) {
                continue;
            }
            const float* l_pVertex = l_pPositions + static_cast<ptrdiff_t>(l_nIndex) * 3;
            Vector l_corner{l_pVertex[0], l_pVertex[1], l_pVertex[2]};
            l_corner = RotateVectorByQuaternion(l_worldOrientation, l_corner * l_fScale) + l_worldPosition;
            if (l_pObject != nullptr) {
                // Undoes the placement in reverse order: the position is subtracted first, then
                // the inverse turn is applied. Swapping them would turn the offset as well.
                l_corner = RotateVectorByQuaternion(l_pObject->GetOrientation().Inverse(),
                                                    l_corner - l_pObject->GetPosition());
            }
            r_min = VectorMin(r_min, l_corner);
            r_max = VectorMax(r_max, l_corner);
        }
    }
    // Read only: the request stays clean, and ending the access uploads nothing.
    UnlockRequest(l_pNode->m_nVertexBuffer);
}

}  // namespace part_cpp

int32_t GetLivePartCount() { return part_cpp::s_nLiveParts; }

// Grows the first sphere until it also covers the second. A sphere of radius 0 still counts as a
// point to be covered, not as an empty one.
void MergeBoundingSphere(Vector& r_centre, float& r_fRadius, const Vector& a_centre, float a_fRadius)
{
    const float l_fDistance = (r_centre - a_centre).Magnitude();
    const float l_fLarger = r_fRadius > a_fRadius ? r_fRadius : a_fRadius;
    const float l_fSmaller = r_fRadius > a_fRadius ? a_fRadius : r_fRadius;
    // When one sphere already contains the other, the larger is kept as it is; on equal radii the
    // first one stays. The test for distance 0 also keeps the division below from dividing by
    // zero.
    if (l_fSmaller + l_fDistance <= l_fLarger || l_fDistance == 0.0f) {
        if (a_fRadius > r_fRadius) {
            r_centre = a_centre;
            r_fRadius = a_fRadius;
        }
        return;
    }
    // The new centre lies halfway between the two far sides, on the line through both centres.
    const float l_fShare = (1.0f + (r_fRadius - a_fRadius) / l_fDistance) * 0.5f;
    // Example on one axis: centre 0 with radius 2 and centre 10 with radius 4 give a share of 0.4,
    // centre 10 - 10 * 0.4 = 6 and radius (2 + 4 + 10) / 2 = 8. That spans -2 to 14, the two far
    // sides.
    r_centre = a_centre + (r_centre - a_centre) * l_fShare;
    r_fRadius = (r_fRadius + a_fRadius + l_fDistance) * 0.5f;
}

Part::Part(MdlNode* a_pNode) : m_pNode(a_pNode) { ++part_cpp::s_nLiveParts; }

// Deletes the whole subtree. Destroying a child does not take it off its parent's list, so a part
// that was added to a parent should be left for that parent to delete.
Part::~Part()
{
    for (int32_t i = m_children.Num() - 1; i >= 0; --i) {
        delete m_children[i];
    }
    m_children.SetEmpty();
    delete m_pMaterial;
    m_pMaterial = nullptr;
    --part_cpp::s_nLiveParts;
}

const char* Part::GetName() const { return m_pNode != nullptr ? m_pNode->m_aName : ""; }

// Works from the outside in: the recursion first carries the values through all ancestors,
// starting with the object at the root, and only then is this part's own placement taken off. A
// part with neither parent nor object starts from the world values directly.
void Part::WorldToLocal(Vector& r_position, Quaternion& r_orientation) const
{
    float l_fScale = 1.0f;
    if (m_pParent != nullptr) {
        m_pParent->WorldToLocal(r_position, r_orientation);
        // The scale used is that of the enclosing part or object, not this part's own.
        l_fScale = m_pParent->m_fScale;
    }
    else if (m_pObject != nullptr) {
        const Quaternion l_inverse = m_pObject->GetOrientation().Inverse();
        r_position = RotateVectorByQuaternion(l_inverse, r_position - m_pObject->GetPosition());
        r_orientation = l_inverse * r_orientation;
        l_fScale = m_pObject->GetScale();
    }
    const Quaternion l_inverse = m_orientation.Inverse();
    r_position = RotateVectorByQuaternion(l_inverse, r_position - m_position);
    r_orientation = l_inverse * r_orientation;
    // A frame scaled to nothing has no inverse; the position stays as it is rather than infinite.
    if (l_fScale != 0.0f) {
        r_position = r_position * (1.0f / l_fScale);
    }
}

// Without an object the part's own placement is returned as it stands, and its parents are not
// consulted.
void Part::GetWorldTransform(Vector& r_position, Quaternion& r_orientation) const
{
    if (m_pObject == nullptr) {
        r_position = m_position;
        r_orientation = m_orientation;
        return;
    }
    Vector l_position{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    // Starts at the part's origin and climbs to the root, so a part's own scale multiplies zero
    // and has no effect on its own position, while each ancestor's scale does. Unrotated example:
    // a child at x = 1 under a root at x = 5 with scale 2 gives 1 * 2 + 5 = 7; an object at x = 10
    // with scale 1 makes it 17.
    for (const Part* l_pPart = this; l_pPart != nullptr; l_pPart = l_pPart->m_pParent) {
        l_position =
            RotateVectorByQuaternion(l_pPart->m_orientation, l_position * l_pPart->m_fScale) + l_pPart->m_position;
        l_orientation = l_pPart->m_orientation * l_orientation;
    }
    if (m_pObject->GetScale() != 1.0f) {
        l_position = l_position * m_pObject->GetScale();
    }
    r_position = RotateVectorByQuaternion(m_pObject->GetOrientation(), l_position) + m_pObject->GetPosition();
    r_orientation = m_pObject->GetOrientation() * l_orientation;
}

void Part::BuildShadowVolume(const Vector&, float, const Plane&, CLumShadowData*) {}

void Part::Update(float a_fElapsed)
{
    for (int32_t i = 0; i < m_children.Num(); ++i) {
        m_children[i]->Update(a_fElapsed);
    }
}

// Every part below receives the same root pointer, so the tree should be complete before this is
// called.
void Part::Link(Part* a_pRoot)
{
    for (int32_t i = 0; i < m_children.Num(); ++i) {
        m_children[i]->Link(a_pRoot);
    }
}

Vector Part::GetZeroVector() const { return Vector{0.0f, 0.0f, 0.0f}; }

// Only widens the box, so the caller must set its starting corners; a tree without mesh faces
// leaves them unchanged.
void Part::ExtendBounds(Vector& r_min, Vector& r_max, float a_fScale)
{
    if (PartTriMesh* l_pMesh = AsTriMesh()) {
        // The part's own scale is left out here because ExtendByMesh multiplies it in. For
        // children it is included: starting from 1, a root of scale 2 and a child of scale 3 scale
        // the child's vertices by 6.
        part_cpp::ExtendByMesh(*l_pMesh, r_min, r_max, a_fScale);
    }
    for (int32_t i = 0; i < m_children.Num(); ++i) {
        m_children[i]->ExtendBounds(r_min, r_max, a_fScale * m_fScale);
    }
}

// The sphere is expressed in this part's own frame. It starts as a point at the origin, so the
// result covers the origin even when all the children lie far off: a child sphere at 10 with
// radius 1 gives centre 5.5 and radius 5.5.
void Part::GetBoundingSphere(Vector& r_centre, float& r_fRadius)
{
    r_centre = Vector{0.0f, 0.0f, 0.0f};
    r_fRadius = 0.0f;
    // An effect's particles reach where the emitter says, whatever its parts hold.
    if (PartEmitter* l_pEmitter = AsEmitter()) {
        const Model* l_pModel = m_pObject != nullptr ? m_pObject->GetModel() : nullptr;
        if (l_pModel != nullptr && l_pModel->m_nClassification == Model::kClassEffect) {
            r_fRadius = l_pEmitter->m_fBoundingRadius;
        }
    }
    for (int32_t i = 0; i < m_children.Num(); ++i) {
        const Part* l_pChild = m_children[i];
        Vector l_centre;
        float l_fRadius = 0.0f;
        m_children[i]->GetBoundingSphere(l_centre, l_fRadius);
        // The child answers in its own frame, so its centre must be turned and moved into this one
        // before the two can be merged.
        l_centre = RotateVectorByQuaternion(l_pChild->m_orientation, l_centre) + l_pChild->m_position;
        MergeBoundingSphere(r_centre, r_fRadius, l_centre, l_fRadius);
    }
}

// Takes ownership only when it returns true. Null, a part that already has a parent, and a failed
// insertion are refused, and the caller still has to dispose of the part. The parent is set last,
// so a refused part stays unattached.
bool Part::AddChild(Part* a_pChild)
{
    if (a_pChild == nullptr || a_pChild->m_pParent != nullptr || m_children.Add(a_pChild) < 0) {
        return false;
    }
    a_pChild->m_pParent = this;
    return true;
}

uint8_t Part::UpdateHasMeshBelow()
{
    uint8_t l_nBelow = AsTriMesh() != nullptr ? 1 : 0;
    for (int32_t i = 0; i < m_children.Num(); ++i) {
        // There is no early exit once a mesh is found, because each part below must have its own
        // flag refreshed by this call.
        if (m_children[i]->UpdateHasMeshBelow() != 0) {
            l_nBelow = 1;
        }
    }
    // The flag counts the part itself as well as its descendants. It is a stored result, and
    // AddChild does not update it, so this must run again after the tree changes.
    m_nHasMeshBelow = l_nBelow;
    return l_nBelow;
}

PartLight::PartLight(MdlNodeLight* a_pNode, Gob* a_pObject) : Part(a_pNode)
{
    // The light has its object from construction on, before BuildPart assigns it to the finished
    // part.
    m_pObject = a_pObject;
    if (a_pNode != nullptr) {
        m_nShadow = a_pNode->m_nShadow;
        m_nAffectDynamic = a_pNode->m_nAffectDynamic;
        m_nIsDynamic = a_pNode->m_nIsDynamic;
        m_nAmbientOnly = a_pNode->m_nAmbientOnly;
    }
}

MdlNodeLight* PartLight::GetLightNode() const { return m_pNode != nullptr ? m_pNode->AsLight() : nullptr; }

int32_t PartLight::GetNodeLightPriority() const
{
    const MdlNodeLight* l_pNode = GetLightNode();
    // Without a light node the priority falls back to 5.
    return l_pNode != nullptr ? l_pNode->m_nLightPriority : 5;
}

bool PartLight::IsFadingLight() const
{
    const MdlNodeLight* l_pNode = GetLightNode();
    // A light without a node counts as fading.
    return l_pNode == nullptr || l_pNode->m_nFadingLight != 0;
}

int32_t PartLight::CountFlareColorShifts() const
{
    const MdlNodeLight* l_pNode = GetLightNode();
    return l_pNode != nullptr ? l_pNode->m_flareColorShifts.Num() : 0;
}

// Stores the position for later readers, so it goes stale when the light, a parent or the object
// moves, until the next call. The orientation is computed only because the transform returns both.
void PartLight::UpdateWorldPosition()
{
    Quaternion l_orientation;
    GetWorldTransform(m_worldPosition, l_orientation);
}

PartCamera::PartCamera(MdlNodeCamera* a_pNode) : Part(a_pNode) {}

PartReference::PartReference(MdlNodeReference* a_pNode) : Part(a_pNode) {}

// The referenced object belongs to this part and goes before the part's children do.
PartReference::~PartReference()
{
    delete m_pReferencedObject;
    m_pReferencedObject = nullptr;
}

MdlNodeReference* PartReference::GetReferenceNode() const
{
    return m_pNode != nullptr ? m_pNode->AsReference() : nullptr;
}

// Has no node, so its name is empty and FindPart does not match it. The caster and light are
// borrowed: the destructor releases the three requests but leaves both parts alone.
PartProjection::PartProjection(Part* a_pCaster, PartLight* a_pLight)
    : Part(nullptr), m_pCaster(a_pCaster), m_pLight(a_pLight), m_nSerial(part_cpp::s_nProjectionSerial++)
{
    RequestPoolAllocate(1, 8, 0, 0, m_nCacheRequest);
}

PartProjection::~PartProjection()
{
    part_cpp::ReleaseRequest(m_nVertexRequest);
    part_cpp::ReleaseRequest(m_nIndexRequest);
    part_cpp::ReleaseRequest(m_nCacheRequest);
}

// The animated, dangling, skin and AABB kinds construct through here too, so they share one run of
// serials and each gets a material, which the Part destructor deletes.
PartTriMesh::PartTriMesh(MdlNodeTriMesh* a_pNode) : Part(a_pNode), m_nSerial(part_cpp::s_nMeshSerial++)
{
    m_pMaterial = new Material();
    // The fog setting is copied only when the node belongs to a tree that is a model; otherwise
    // the member keeps its initial value.
    const Model* l_pModel = a_pNode != nullptr && a_pNode->m_pTree != nullptr ? a_pNode->m_pTree->AsModel() : nullptr;
    if (l_pModel != nullptr) {
        m_nFog = l_pModel->m_nFog;
    }
}

PartTriMesh::~PartTriMesh()
{
    delete m_pVertexPrimitive;
    m_pVertexPrimitive = nullptr;
    // The colour request is released only while the flag is 1, unlike the baked requests, which
    // are released unconditionally.
    if (m_nHasVertexColors == 1) {
        part_cpp::ReleaseRequest(m_nVertexColors);
        m_nHasVertexColors = 0;
    }
    part_cpp::ReleaseRequest(m_nBakedPositions);
    part_cpp::ReleaseRequest(m_nBakedNormals);
    part_cpp::ReleaseRequest(m_nBakedTexCoords);
}

MdlNodeTriMesh* PartTriMesh::GetTriMeshNode() const { return m_pNode != nullptr ? m_pNode->AsTriMesh() : nullptr; }

void PartTriMesh::GetBoundingSphere(Vector& r_centre, float& r_fRadius)
{
    // The base call must come first because it resets both outputs; a mesh sphere merged before it
    // would be lost.
    Part::GetBoundingSphere(r_centre, r_fRadius);
    if (const MdlNodeTriMesh* l_pNode = GetTriMeshNode()) {
        MergeBoundingSphere(r_centre, r_fRadius, l_pNode->m_vCenter, l_pNode->m_fRadius);
    }
}

// Measures from m_position, which is relative to the parent, so the point must be given in that
// same frame. The margin of 2 is added and the limit is exclusive: with radius 3, a distance of
// 4.9 is near and 5 is not.
bool PartTriMesh::IsNear(float a_fX, float a_fY, float a_fZ, float a_fRadius) const
{
    return (Vector{a_fX, a_fY, a_fZ} - m_position).Magnitude() < a_fRadius + 2.0f;
}

PartAnimMesh::PartAnimMesh(MdlNodeAnimMesh* a_pNode) : PartTriMesh(a_pNode) {}

MdlNodeAnimMesh* PartAnimMesh::GetAnimMeshNode() const { return m_pNode != nullptr ? m_pNode->AsAnimMesh() : nullptr; }

PartDanglyMesh::PartDanglyMesh(MdlNodeDanglyMesh* a_pNode) : PartTriMesh(a_pNode) {}

MdlNodeDanglyMesh* PartDanglyMesh::GetDanglyMeshNode() const
{
    return m_pNode != nullptr ? m_pNode->AsDanglyMesh() : nullptr;
}

PartSkin::PartSkin(MdlNodeSkin* a_pNode) : PartTriMesh(a_pNode) {}

MdlNodeSkin* PartSkin::GetSkinNode() const { return m_pNode != nullptr ? m_pNode->AsSkin() : nullptr; }

PartAABB::PartAABB(MdlNodeAABB* a_pNode) : PartTriMesh(a_pNode) {}

MdlNodeAABB* PartAABB::GetAABBNode() const { return m_pNode != nullptr ? m_pNode->AsAABB() : nullptr; }
