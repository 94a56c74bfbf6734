/*
 * Bakes the light of a scene's static lights into vertex colours held by its static meshes. A full
 * rebuild walks the whole partition, bakes each node, then renews grass and static shadows from
 * the result. A change to one light instead queues the leaves within its radius, and
 * ProcessRelightQueue later bakes just the tiles of those leaves. Both ways gather the usable
 * lights, narrow them down per mesh and end in ComputeVertexColors. The queue is shared by all
 * scenes, so its readers pick out entries by scene.
 */
#include "lumarin/scenelighting.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "lumarin/grass.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/material.h"
#include "lumarin/mdlnode.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprimitive.h"
#include "math3d/bsp.h"
#include "math3d/quaternion.h"
#include "platform/gldispatch.h"

namespace scenelighting_cpp {

// Request kind of a mesh part's own vertex colours.
constexpr int kVertexColourKind = 66;
constexpr int32_t kColourBytes = 4;
// A light standing exactly at a vertex.
constexpr float kNearestDistance = 0.000001f;

// One leaf waiting for its tile to be baked again. The queue holds entries by unique_ptr, so the
// safe pointer keeps its address when the vector grows or closes a gap.
struct RelightEntry {
    // Clears itself when the scene dies, so that its leaves (gone with its partition) are never read.
    SafePointer<CLumScene> m_scene;
    BSPNode* m_pLeaf = nullptr;
};

std::vector<std::unique_ptr<RelightEntry>>& RelightQueue()
{
    static std::vector<std::unique_ptr<RelightEntry>> s_queue;
    return s_queue;
}

// Null for a null node and for one without user data; callers have to test the answer.
nodedata* RecordOf(BSPNode* a_pNode)
{
    return a_pNode != nullptr ? static_cast<nodedata*>(a_pNode->m_pUserData) : nullptr;
}

// ComputeVertexColors leaves the colours of such a mesh untouched.
bool HasOwnedTile(const PartTriMesh* a_pMesh)
{
    return a_pMesh->m_pTileData != nullptr && a_pMesh->m_pTileData->m_pOwner != nullptr;
}

// Frees the array only when the flag says it is the mesh's own; any other handle is merely
// dropped. The static array is forgotten first, while the handle still names it.
void ReleaseVertexColours(PartTriMesh* a_pMesh)
{
    if (a_pMesh->m_nHasVertexColors == 1) {
        ForgetStaticArray(a_pMesh->m_nVertexColors);
        RequestPoolFreeChecked(a_pMesh->m_nVertexColors);
    }
    a_pMesh->m_nVertexColors = kNoRequest;
    a_pMesh->m_nHasVertexColors = 0;
}

// The part's own colour array for the vertex count; a node whose count changed since the last bake
// (merged meshes) gets an array of the new size.
bool TakeVertexColours(PartTriMesh* a_pMesh, int32_t a_nVertices, VertexPrimitive* a_pPrimitive)
{
    // Four bytes a vertex: 100 vertices take 400 bytes, and only an array of exactly that size is
    // used again.
    const int32_t l_nBytes = a_nVertices * kColourBytes;
    if (a_pMesh->m_nHasVertexColors == 1 && a_pMesh->m_nVertexColors != kNoRequest &&
        RequestPool().GetSize(a_pMesh->m_nVertexColors) == l_nBytes) {
        return true;
    }
    ReleaseVertexColours(a_pMesh);
    RequestHandle l_nColours = kNoRequest;
    RequestPoolAllocate(1, l_nBytes, kVertexColourKind, 0, l_nColours);
    // The old array is already released, so on failure the mesh is left with no colours at all,
    // and the primitive is invalidated just as on success.
    if (l_nColours == kNoRequest) {
        LumLogError("Static lighting: no vertex colours of %d bytes for %s", l_nBytes, a_pMesh->GetName());
        a_pPrimitive->Invalidate();
        return false;
    }
    a_pMesh->m_nVertexColors = l_nColours;
    a_pMesh->m_nHasVertexColors = 1;
    a_pPrimitive->Invalidate();
    return true;
}

// Clamps before converting, since a float outside the byte's range has no defined conversion, and
// rounds to nearest: 0.5 gives 128, 1.7 gives 255.
uint8_t ColourByte(float a_fValue)
{
    const float l_fClamped = std::min(std::max(a_fValue, 0.0f), 1.0f);
    return static_cast<uint8_t>(l_fClamped * 255.0f + 0.5f);
}

// A null mesh passes through harmlessly: SelectNearLights answers an empty list and
// ComputeVertexColors returns at once.
void BakeMesh(PartTriMesh* a_pMesh, const List<PartLight*>& a_lights)
{
    List<PartLight*> l_near;
    SelectNearLights(a_pMesh, a_lights, l_near);
    ComputeVertexColors(a_pMesh, l_near);
}

void VisitRelightNode(BSPNode* a_pNode, void* a_pContext)
{
    RelightNode(a_pNode, static_cast<Scene*>(a_pContext));
}

void VisitRebuildGrass(BSPNode* a_pNode, void*)
{
    RebuildNodeGrass(a_pNode);
}

void VisitDeleteShadows(BSPNode* a_pNode, void*)
{
    DeleteNodeShadows(a_pNode);
}

void VisitDeleteBeams(BSPNode* a_pNode, void*)
{
    DeleteNodeBeams(a_pNode);
}

// Deletes the parts themselves, so the list must be their owner. Counting down keeps the remaining
// indexes right even if a part should leave the list as it dies.
void DeleteProjections(List<PartProjection*>& r_parts)
{
    for (int32_t i = r_parts.Num() - 1; i >= 0; --i) {
        delete r_parts[i];
    }
    r_parts.SetEmpty();
}

}  // namespace scenelighting_cpp

using namespace scenelighting_cpp;

// Writes one RGBA colour per vertex: a base colour plus the share of each light, summed unclamped
// and clamped only when stored. The early returns for an owned tile, a missing primitive or a node
// that is not rendered keep whatever colours the mesh had.
void ComputeVertexColors(PartTriMesh* a_pMesh, const List<PartLight*>& a_lights)
{
    if (a_pMesh == nullptr || HasOwnedTile(a_pMesh) || a_pMesh->m_pVertexPrimitive == nullptr) {
        return;
    }
    VertexPrimitive* l_pPrimitive = a_pMesh->m_pVertexPrimitive;
    MdlNodeTriMesh* l_pNode = l_pPrimitive->GetTriMeshNode();
    if (l_pNode == nullptr || l_pNode->m_nVertexCount <= 0 || l_pNode->m_nRender == 0) {
        return;
    }
    const Vector& r_selfIllum = a_pMesh->m_selfIllumColor;
    const bool l_bSelfLit = r_selfIllum.x != 0.0f || r_selfIllum.y != 0.0f || r_selfIllum.z != 0.0f;
    // With nothing to light it, the mesh gives up its array instead of storing black. This holds
    // for decals too, although their base is white.
    if (a_lights.Num() == 0 && !l_bSelfLit) {
        ReleaseVertexColours(a_pMesh);
        l_pPrimitive->Invalidate();
        return;
    }
    const int32_t l_nVertices = l_pNode->m_nVertexCount;
    const int32_t l_nFloats = l_nVertices * 3;
    // Three floats of four bytes per vertex: 100 vertices need 1200 bytes in each buffer. The loop
    // below reads that far without further checks.
    if (RequestPool().GetSize(l_pNode->m_nVertexBuffer) < l_nFloats * 4 ||
        RequestPool().GetSize(l_pNode->m_nNormalBuffer) < l_nFloats * 4) {
        LumLogError("Static lighting: %s holds fewer positions or normals than its %d vertices", a_pMesh->GetName(),
                    l_nVertices);
        return;
    }
    if (!TakeVertexColours(a_pMesh, l_nVertices, l_pPrimitive)) {
        return;
    }
    Vector l_position;
    Quaternion l_orientation;
    a_pMesh->GetWorldTransform(l_position, l_orientation);
    const float* l_pPositions = static_cast<const float*>(RequestPool().GetData(l_pNode->m_nVertexBuffer));
    const float* l_pNormals = static_cast<const float*>(RequestPool().GetData(l_pNode->m_nNormalBuffer));
    uint8_t* l_pColours = static_cast<uint8_t*>(RequestPoolGetData(a_pMesh->m_nVertexColors, 0));
    const bool l_bDecal = a_pMesh->m_pMaterial != nullptr && a_pMesh->m_pMaterial->m_nDecal != 0;
    // A decal starts at full white, so positive light is lost in ColourByte's clamp and only a
    // negative contribution can change it.
    const Vector l_base = l_bDecal ? Vector{1.0f, 1.0f, 1.0f} : r_selfIllum;
    for (int32_t i = 0; i < l_nVertices; ++i) {
        const float* l_pAt = l_pPositions + 3 * i;
        const float* l_pNormalAt = l_pNormals + 3 * i;
        const Vector l_world =
            l_position + RotateVectorByQuaternion(l_orientation, Vector{l_pAt[0], l_pAt[1], l_pAt[2]});
        // Rotation keeps the node's normal length, so it is not normalised again.
        const Vector l_normal =
            RotateVectorByQuaternion(l_orientation, Vector{l_pNormalAt[0], l_pNormalAt[1], l_pNormalAt[2]});
        Vector l_colour = l_base;
        for (int32_t j = 0; j < a_lights.Num(); ++j) {
            const PartLight* l_pLight = a_lights[j];
            const float l_fRadius = l_pLight->m_fRadius;
            // Keeps the division by the radius below from dividing by zero.
            if (l_fRadius == 0.0f) {
                continue;
            }
            const Vector l_toLight = l_pLight->m_worldPosition - l_world;
            float l_fDistance = l_toLight.Magnitude();
            // Avoids dividing by zero. The direction stays a zero vector, so an ordinary light
            // adds nothing at its own position, while an ambient-only one adds almost its full
            // colour.
            if (l_fDistance == 0.0f) {
                l_fDistance = kNearestDistance;
            }
            // Falls linearly from 1 at the light to 0 at its radius: distance 4 of radius 10
            // leaves 0.6. Past the radius it turns negative and the light is skipped.
            const float l_fFalloff = 1.0f - l_fDistance / l_fRadius;
            if (l_fFalloff < 0.0f) {
                continue;
            }
            const bool l_bAmbientOnly = l_pLight->m_nAmbientOnly != 0;
            // The cosine between normal and light direction; vertices turned away are skipped. An
            // ambient-only light has no direction and reaches them all.
            const float l_fFacing =
                l_bAmbientOnly ? 1.0f : DotProduct(l_toLight * (1.0f / l_fDistance), l_normal);
            if (l_fFacing < 0.0f) {
                continue;
            }
            const Vector& r_material = l_bAmbientOnly ? l_pNode->m_vAmbient : l_pNode->m_vDiffuse;
            // Facing 0.5 and falloff 0.6 give 0.3; a red of 1.0 on a material red of 0.8 then adds
            // 0.24.
            const float l_fScale = l_fFacing * l_fFalloff;
            l_colour.x += l_fScale * (l_pLight->m_colour.x * r_material.x);
            l_colour.y += l_fScale * (l_pLight->m_colour.y * r_material.y);
            l_colour.z += l_fScale * (l_pLight->m_colour.z * r_material.z);
        }
        uint8_t* l_pColour = l_pColours + kColourBytes * i;
        l_pColour[0] = ColourByte(l_colour.x);
        l_pColour[1] = ColourByte(l_colour.y);
        l_pColour[2] = ColourByte(l_colour.z);
        l_pColour[3] = 255;
    }
    // Stands after the loop so that it covers all the colours written.
    RequestPool().Flush(a_pMesh->m_nVertexColors);
    // The colours' buffer holds the last bake's.
    ForgetStaticArray(a_pMesh->m_nVertexColors);
    l_pPrimitive->ResetCache();
}

// The manager's static list can hold lights flagged dynamic or without colour; neither takes part
// in a bake. The result is emptied first, so a null scene yields no lights.
void GetStaticLightingLights(Scene* a_pScene, List<PartLight*>& r_lights)
{
    r_lights.SetEmpty();
    if (a_pScene == nullptr || a_pScene->GetLightManager() == nullptr) {
        return;
    }
    const List<PartLight*>& r_static = a_pScene->GetLightManager()->GetStaticLights();
    for (int32_t i = 0; i < r_static.Num(); ++i) {
        PartLight* l_pLight = r_static[i];
        if (l_pLight->m_nIsDynamic == 0 && !l_pLight->IsColourZero()) {
            r_lights.Add(l_pLight);
        }
    }
}

// Compares bounding spheres: with a light radius of 10 and a node radius of 3, a distance of 12 is
// near and 13 is not. It only spares work, as ComputeVertexColors still measures each vertex
// against the radius.
void SelectNearLights(PartTriMesh* a_pMesh, const List<PartLight*>& a_lights, List<PartLight*>& r_near)
{
    r_near.SetEmpty();
    MdlNodeTriMesh* l_pNode = a_pMesh != nullptr ? a_pMesh->GetTriMeshNode() : nullptr;
    if (l_pNode == nullptr) {
        return;
    }
    // Static parts hold world values in their local position and orientation.
    const Vector l_centre = a_pMesh->m_position + RotateVectorByQuaternion(a_pMesh->m_orientation, l_pNode->m_vCenter);
    for (int32_t i = 0; i < a_lights.Num(); ++i) {
        PartLight* l_pLight = a_lights[i];
        if (l_pLight->m_fRadius + l_pNode->m_fRadius > (l_pLight->m_worldPosition - l_centre).Magnitude()) {
            r_near.Add(l_pLight);
        }
    }
}

// Bakes the meshes and the walkmesh recorded at the node itself; RelightLeafTile goes through the
// parts of the leaf's tile instead.
void RelightNode(BSPNode* a_pNode, Scene* a_pScene)
{
    nodedata* l_pRecord = RecordOf(a_pNode);
    if (l_pRecord == nullptr) {
        return;
    }
    List<PartLight*> l_lights;
    GetStaticLightingLights(a_pScene, l_lights);
    for (int32_t i = 0; i < l_pRecord->m_meshes.Num(); ++i) {
        BakeMesh(l_pRecord->m_meshes[i], l_lights);
    }
    if (l_pRecord->m_pWalkmesh != nullptr) {
        // AsTriMesh may answer null here, which BakeMesh accepts.
        BakeMesh(l_pRecord->m_pWalkmesh->AsTriMesh(), l_lights);
    }
}

// Used for queued leaves. A leaf without a tile has nothing to bake, and parts that are no meshes
// are passed over.
void RelightLeafTile(BSPNode* a_pNode, Scene* a_pScene)
{
    nodedata* l_pRecord = RecordOf(a_pNode);
    if (l_pRecord == nullptr || l_pRecord->m_pTile == nullptr) {
        return;
    }
    List<PartLight*> l_lights;
    GetStaticLightingLights(a_pScene, l_lights);
    const List<Part*>& r_parts = l_pRecord->m_pTile->m_parts;
    for (int32_t i = 0; i < r_parts.Num(); ++i) {
        if (PartTriMesh* l_pMesh = r_parts[i]->AsTriMesh()) {
            BakeMesh(l_pMesh, l_lights);
        }
    }
}

void RebuildNodeGrass(BSPNode* a_pNode)
{
    nodedata* l_pRecord = RecordOf(a_pNode);
    if (l_pRecord == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pRecord->m_grassBins.Num(); ++i) {
        l_pRecord->m_grassBins[i]->RebuildBuilt();
    }
}

void DeleteNodeShadows(BSPNode* a_pNode)
{
    if (nodedata* l_pRecord = RecordOf(a_pNode)) {
        DeleteProjections(l_pRecord->m_shadows);
    }
}

void DeleteNodeBeams(BSPNode* a_pNode)
{
    if (nodedata* l_pRecord = RecordOf(a_pNode)) {
        DeleteProjections(l_pRecord->m_beams);
    }
}

// Counts the entries of all scenes, including those of dead scenes until the next
// ClearRelightQueue.
int32_t CountQueuedRelights()
{
    return static_cast<int32_t>(RelightQueue().size());
}

// Compares scene and leaf, walking the queue from the front, so its cost grows with the queue's
// length.
bool IsRelightQueued(const Scene* a_pScene, const BSPNode* a_pLeaf)
{
    const auto& r_queue = RelightQueue();
    return std::any_of(r_queue.begin(), r_queue.end(), [&](const std::unique_ptr<RelightEntry>& a_pEntry) {
        return a_pEntry->m_scene.Get() == a_pScene && a_pEntry->m_pLeaf == a_pLeaf;
    });
}

// Drops the entries of one scene; a null scene empties the whole queue.
void ClearRelightQueue(const Scene* a_pScene)
{
    auto& r_queue = RelightQueue();
    // Entries of scenes that died go as well: nothing can read them again.
    r_queue.erase(std::remove_if(r_queue.begin(), r_queue.end(),
                                 [&](const std::unique_ptr<RelightEntry>& a_pEntry) {
                                     return a_pScene == nullptr || a_pEntry->m_scene.Get() == nullptr ||
                                            a_pEntry->m_scene.Get() == a_pScene;
                                 }),
                  r_queue.end());
}

void Scene::ComputeStaticLighting()
{
    VertexMemory().ClearPartitionTags();
    RebuildStaticLighting();
    // The walk has just baked the whole partition, so requests still waiting for this scene are
    // dropped.
    ClearRelightQueue(this);
}

// Without a partition nothing is done. Otherwise the client array state is pushed here and popped
// at the end, so a return added in between would leave the GL stack unbalanced.
void Scene::RebuildStaticLighting()
{
    BSPNode* l_pRoot = GetPartitionRoot();
    if (l_pRoot == nullptr) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    r_gl.glEnableClientState(GL_NORMAL_ARRAY);
    r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glEnableClientState(GL_COLOR_ARRAY);
    r_gl.glEnableClientState(GL_VERTEX_ARRAY);
    // Has to come before the bake, because light selection and falloff both read m_worldPosition.
    GetLightManager()->UpdateLightPositions();
    // Each visit covers the whole tree before the next begins: the grass takes the new colours.
    BSPNode::VisitAll(l_pRoot, &VisitRelightNode, this);
    BSPNode::VisitAll(l_pRoot, &VisitRebuildGrass, nullptr);
    BSPNode::VisitAll(l_pRoot, &VisitDeleteShadows, nullptr);
    BSPNode::VisitAll(l_pRoot, &VisitDeleteBeams, nullptr);
    // Follows the deletion of the old projections; built any earlier, the new shadows would be
    // deleted with them.
    BuildStaticShadows();
    r_gl.glPopClientAttrib();
}

// Only notes the work; the colours stay as they are until ProcessRelightQueue runs. Dynamic lights
// are ignored because they are not baked.
void Scene::QueueRelight(PartLight* a_pLight)
{
    BSPNode* l_pRoot = GetPartitionRoot();
    if (a_pLight == nullptr || a_pLight->m_nIsDynamic != 0 || l_pRoot == nullptr) {
        return;
    }
    // The position of the light manager's last update, which may be a frame old.
    List<BSPNode*> l_leaves;
    BSPNode::CollectLeavesNear(l_pRoot, a_pLight->m_worldPosition, a_pLight->m_fRadius, l_leaves);
    for (int32_t i = 0; i < l_leaves.Num(); ++i) {
        // Lights with overlapping radii share leaves; each leaf is queued once per scene and so
        // baked once.
        if (!IsRelightQueued(this, l_leaves[i])) {
            auto l_pEntry = std::make_unique<RelightEntry>();
            l_pEntry->m_scene.Assign(this);
            l_pEntry->m_pLeaf = l_leaves[i];
            RelightQueue().push_back(std::move(l_pEntry));
        }
    }
}

// Bakes this scene's queued leaves and leaves other live scenes' entries waiting for their own
// call.
void Scene::ProcessRelightQueue()
{
    // The bake queues nothing, so the queue holds still while it is read.
    bool l_bBaked = false;
    for (const std::unique_ptr<RelightEntry>& r_pEntry : RelightQueue()) {
        if (r_pEntry->m_scene.Get() == this) {
            RelightLeafTile(r_pEntry->m_pLeaf, this);
            l_bBaked = true;
        }
    }
    // Done after the loop, since erasing entries inside it would invalidate its iterators.
    ClearRelightQueue(this);
    // The grass is rebuilt once for the whole tree, after the last bake and not per leaf; if no
    // entry was this scene's, the walk is spared.
    if (l_bBaked && GetPartitionRoot() != nullptr) {
        BSPNode::VisitAll(GetPartitionRoot(), &VisitRebuildGrass, nullptr);
    }
}
