// Area tiles: each cell of an area holds one placed tile model. The scene builds the model's parts
// once, bakes them into world space with no parent links, merges the meshes that draw alike into
// the first of them, and sorts the parts into the tile's record and the area partition. The one
// animated subtree a tile model may have (its node named the model's name + "a") stays a normal
// scene object, owned by the tile.
//
// Merging changes the model's shared nodes: the first member's node takes every member's geometry
// in its own frame and the other members' nodes stop drawing, so a second tile of the same model
// finds one mesh to draw and nothing left to merge. A merged node stays within the 16-bit vertex
// count and indices of its kind: a mesh that would carry it past them starts a group of its own.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "lumarin/vertexarrays.h"
#include "lumarin/gob.h"
#include "lumarin/grass.h"
#include "lumarin/gridpartition.h"
#include "lumarin/iodispatcher.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexprimitive.h"
#include "math3d/bsp.h"
#include "tavbase/tavreslog.h"

namespace scenetiles_cpp {

// A model name with its suffix is at most 63 characters; buffers leave room for any model name.
constexpr int kTileNameSize = 64;
constexpr int kNameBufferSize = 80;
// The request kind of baked tile geometry.
constexpr int kBakedKind = 66;
// The largest vertex count a node holds, and so the largest 16-bit index a merged node needs.
constexpr int32_t kMaxMergedVertices = 32767;
// Referenced models that reference further models: a chain that leads back stops here.
constexpr int kMaxReferenceDepth = 32;
constexpr float kRadiansPerQuarterTurn = 1.5707964f;

// Null when the part has no node or its node is no mesh. Code that takes parts of any kind has to
// test the result; the merge code dereferences it untested because MergeTileMeshes puts a part
// into a group after finding its node here.
MdlNodeTriMesh* MeshNodeOf(Part* a_pPart)
{
    return a_pPart->m_pNode != nullptr ? a_pPart->m_pNode->AsTriMesh() : nullptr;
}

// Walks from the part to its node and from the node to the tree that holds it. A part expanded
// from a reference model therefore yields the referenced model, not the tile's own, and
// PlaceTileParts and DeleteStaticPart count on that.
Model* ModelOf(const Part* a_pPart)
{
    return a_pPart->m_pNode != nullptr && a_pPart->m_pNode->m_pTree != nullptr ? a_pPart->m_pNode->m_pTree->AsModel()
                                                                               : nullptr;
}

// The part dies before its reference goes: the last reference frees the nodes the part reads.
void DeleteStaticPart(Part* a_pPart)
{
    // Looked up before the delete, since the way to the model leads through the part's own node
    // pointer.
    Model* l_pModel = ModelOf(a_pPart);
    delete a_pPart;
    if (l_pModel != nullptr) {
        MaxTree::Unref(l_pModel, a_pPart);
    }
}

// Searches from the end and takes out one entry at most, so a value listed twice stays listed
// once. A value that is not in the list changes nothing.
template <class T>
void RemoveLast(List<T>& r_list, const T& a_value)
{
    for (int32_t i = r_list.Num() - 1; i >= 0; --i) {
        if (r_list[i] == a_value) {
            r_list.RemoveAt(i);
            return;
        }
    }
}

// Parent before children; the first node whose name is exactly the text.
MdlNode* FindNodeNamed(MdlNode* a_pNode, const char* a_pName)
{
    if (a_pNode == nullptr) {
        return nullptr;
    }
    if (std::strcmp(a_pNode->m_aName, a_pName) == 0) {
        return a_pNode;
    }
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        if (MdlNode* l_pFound = FindNodeNamed(a_pNode->m_children[i], a_pName)) {
            return l_pFound;
        }
    }
    return nullptr;
}

// Static parts draw through vertex primitives as an object's parts do.
void CreateVertexPrimitives(Part* a_pPart)
{
    // Textures are set on the material before the primitive is built from the mesh. An earlier
    // primitive is deleted first, so running this again on a part replaces it. The casts are tried
    // in a fixed order, skin, animated, dangly, and the first that answers decides the kind; a
    // mesh that answers to none of them is drawn flat.
    if (PartTriMesh* l_pMesh = a_pPart->AsTriMesh()) {
        if (l_pMesh->m_pMaterial != nullptr) {
            l_pMesh->m_pMaterial->SetTexturesFromNode(l_pMesh->m_pNode);
        }
        delete l_pMesh->m_pVertexPrimitive;
        if (a_pPart->AsSkin() != nullptr) {
            l_pMesh->m_pVertexPrimitive = new VertexPrimitiveSkinned(l_pMesh);
        } else if (a_pPart->AsAnimMesh() != nullptr) {
            l_pMesh->m_pVertexPrimitive = new VertexPrimitiveAnim(l_pMesh);
        } else if (a_pPart->AsDanglyMesh() != nullptr) {
            l_pMesh->m_pVertexPrimitive = new VertexPrimitiveDangly(l_pMesh);
        } else {
            l_pMesh->m_pVertexPrimitive = new VertexPrimitiveFlat(l_pMesh);
        }
    }
    // The walk goes through the child lists, so it has to run before FlattenTileParts empties
    // them.
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        CreateVertexPrimitives(a_pPart->m_children[i]);
    }
}

// Turns the textures of marked meshes along with the tile: a_nSteps of 3 gives 270 degrees. A mesh
// whose material has an environment cube is marked here even if its node was not. That mark is
// written to the shared node, so it holds for later tiles of the same model too.
void ApplyTileTextureRotation(Part* a_pPart, int32_t a_nSteps)
{
    if (PartTriMesh* l_pMesh = a_pPart->AsTriMesh()) {
        MdlNodeTriMesh* l_pNode = MeshNodeOf(a_pPart);
        if (l_pNode != nullptr) {
            if (l_pMesh->m_pMaterial != nullptr && l_pMesh->m_pMaterial->HasEnvironmentCube()) {
                l_pNode->m_nRotateTexture = 1;
            }
            if (l_pNode->m_nRotateTexture == 1) {
                l_pMesh->SetTextureRotation(static_cast<float>(a_nSteps) * 90.0f);
            }
        }
    }
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        ApplyTileTextureRotation(a_pPart->m_children[i], a_nSteps);
    }
}

// Hangs the parts of each referenced model under the reference part, then walks into them, so
// references inside the new subtree are expanded in turn. a_nDepth counts references passed, not
// tree levels: ordinary children keep the depth of their parent.
void ExpandReferenceParts(Part* a_pPart, int a_nDepth)
{
    if (PartReference* l_pReference = a_pPart->AsReference()) {
        MdlNodeReference* l_pNode = l_pReference->GetReferenceNode();
        Model* l_pModel = l_pNode != nullptr ? FindOrLoadModel(l_pNode->m_aRefModel) : nullptr;
        // For two models that refer to each other, subtrees are built at depths 0 to 31; the
        // reference met at depth 32 is logged and gets no subtree, which ends the recursion.
        if (l_pModel != nullptr && a_nDepth < kMaxReferenceDepth) {
            Part* l_pSubtree = BuildPartTree(l_pModel->m_pRoot, nullptr);
            if (l_pSubtree != nullptr) {
                // BuildPartTree's parts come without primitives from this code's view, and the
                // tile's own tree got its primitives earlier, so the new subtree needs a pass of
                // its own before it joins.
                CreateVertexPrimitives(l_pSubtree);
                // A subtree that the part does not take has no other owner and is deleted here.
                if (!a_pPart->AddChild(l_pSubtree)) {
                    delete l_pSubtree;
                }
            }
        } else if (l_pModel != nullptr) {
            TavResLog("Tile: references nest deeper than %d at %s", kMaxReferenceDepth, l_pNode->m_aRefModel);
        }
        // Runs after the subtree was added, so this loop is what carries the expansion into it,
        // one level deeper.
        for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
            ExpandReferenceParts(a_pPart->m_children[i], a_nDepth + 1);
        }
        return;
    }
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        ExpandReferenceParts(a_pPart->m_children[i], a_nDepth);
    }
}

// Turns the tree into a flat list in which each part's position and orientation are world values.
// r_parts serves as both result and work queue: parts are appended while the outer loop runs, and
// it ends when it has caught up. The caller passes an empty list, as entries already in it would
// be flattened too. With an object, the root and the animated subtree go back to it and leave the
// list.
void FlattenTileParts(Gob* a_pObject, Part* a_pRoot, List<Part*>& r_parts, const Vector& a_vPosition,
                      const Quaternion& a_qOrientation)
{
    char l_aAnimated[kNameBufferSize] = {};
    // Kept because the root is moved into world space for its children's sake and, when it belongs
    // to an object, has to get its local values back at the end.
    Vector l_vRootPosition = a_pRoot->m_position;
    Quaternion l_qRootOrientation = a_pRoot->m_orientation;
    if (a_pObject != nullptr && a_pObject->GetModel() != nullptr) {
        std::snprintf(l_aAnimated, sizeof(l_aAnimated), "%sa", a_pObject->GetModel()->m_aName);
    }
    // The root has to be in world space before the loop starts, because each child is computed
    // from its parent's finished values. With the tile at (10, 0, 0) turned a quarter about z and
    // the root at the origin, a child at local (1, 0, 0) ends at (10, 1, 0).
    a_pRoot->m_position = a_vPosition + RotateVectorByQuaternion(a_qOrientation, a_pRoot->m_position);
    a_pRoot->m_orientation = a_qOrientation * a_pRoot->m_orientation;
    r_parts.Add(a_pRoot);
    Part* l_pAnimated = nullptr;
    for (int32_t w = 0; w < r_parts.Num(); ++w) {
        Part* l_pPart = r_parts[w];
        for (int32_t i = 0; i < l_pPart->m_children.Num(); ++i) {
            Part* l_pChild = l_pPart->m_children[i];
            const bool l_bAnimated = a_pObject != nullptr && l_pChild->m_pNode != nullptr &&
                                     strcasecmp(l_pChild->m_pNode->m_aName, l_aAnimated) == 0;
            if (l_bAnimated) {
                l_pAnimated = l_pChild;
                // The animated child is not transformed and not queued, so its whole subtree keeps
                // its local values and its links.
                continue;
            }
            l_pChild->m_position =
                l_pPart->m_position + RotateVectorByQuaternion(l_pPart->m_orientation, l_pChild->m_position);
            l_pChild->m_orientation = l_pPart->m_orientation * l_pChild->m_orientation;
            r_parts.Add(l_pChild);
        }
        // Done after the children were queued: from here the list is the only thing that leads to
        // them. With no parent or child links left, each part can be deleted, merged or placed by
        // itself.
        l_pPart->m_children.SetEmpty();
        l_pPart->m_pParent = nullptr;
        // An object must not go on pointing at a root that has become a loose part. For a_pObject
        // the link is made again below, once the root is out of the list.
        if (l_pPart->m_pObject != nullptr && l_pPart->m_pObject->m_pRoot == l_pPart) {
            l_pPart->m_pObject->m_pRoot = nullptr;
        }
        l_pPart->m_pObject = nullptr;
    }
    if (a_pObject == nullptr) {
        return;
    }
    // The object owns its root. Left in the list, the root would be handed to the tile's record or
    // deleted by DistributeTileParts as well.
    RemoveLast(r_parts, a_pRoot);
    // The emptied root takes the animated subtree as its child again; the rest of the model no
    // longer hangs under the object.
    if (l_pAnimated != nullptr) {
        l_pAnimated->m_pParent = nullptr;
        a_pRoot->AddChild(l_pAnimated);
    }
    a_pRoot->m_pObject = a_pObject;
    a_pObject->m_pRoot = a_pRoot;
    // The object itself gets the tile's position and orientation in AttachTileObject. A root left
    // at its world values would have the placement applied twice.
    a_pRoot->m_position = l_vRootPosition;
    a_pRoot->m_orientation = l_qRootOrientation;
    // The bounds are computed after the static parts have left and the root is local again, so
    // they cover what the object still holds.
    a_pObject->ComputeBounds();
    a_pObject->MarkChanged();
}

// Whether two meshes draw with one material and can share a node.
bool DrawAlike(const MdlNodeTriMesh& a_a, const MdlNodeTriMesh& a_b)
{
    // A merged group draws through its first member's node, so whatever that node decides for the
    // draw has to match: texture name without regard to case, fade kind, colours and shadow. Both
    // nodes must still draw, which keeps nodes emptied by an earlier merge out of new groups. The
    // last test asks that both have the further buffers or both lack them, since the merge extends
    // them for the whole group or not at all.
    return strcasecmp(a_a.m_aTextureNames[0], a_b.m_aTextureNames[0]) == 0 && a_a.m_nTileFade == a_b.m_nTileFade &&
           a_a.m_vDiffuse == a_b.m_vDiffuse && a_a.m_vAmbient == a_b.m_vAmbient && a_a.m_nShadow == a_b.m_nShadow &&
           a_a.m_nRender == 1 && a_b.m_nRender == 1 &&
           (a_a.m_aFurtherBuffers[0][0] != kNoRequest) == (a_b.m_aFurtherBuffers[0][0] != kNoRequest);
}

// Zero when the node has no index buffer or no length for it, so callers may add the result up
// without a test.
int32_t FirstStripLength(const MdlNodeTriMesh& a_node)
{
    return a_node.m_indexArrayLengths.Num() > 0 && a_node.m_indexBuffers.Num() > 0 ? a_node.m_indexArrayLengths[0]
                                                                                      : 0;
}

// The node's request of at least a_nBytes, or null.
template <class T>
T* DataOf(RequestHandle a_nHandle, int64_t a_nBytes, int a_nAccess)
{
    // The size is checked before the data is fetched, so a returned pointer covers the whole count
    // the caller is about to walk. For 100 vertices of three floats a caller asks for 1200 bytes,
    // and a request of 1188 gives null.
    if (a_nHandle == kNoRequest || RequestPool().GetSize(a_nHandle) < a_nBytes) {
        return nullptr;
    }
    return static_cast<T*>(RequestPoolGetData(a_nHandle, a_nAccess));
}

// Meshes that will share one node. The first member is the target and gives the frame for the
// rest; m_nVertices is the sum over all members, the first included. The group does not own its
// parts.
struct MergeGroup {
    List<PartTriMesh*> m_members;
    int32_t m_nVertices = 0;
};

// Baked world-space copies of every member's vertices, members one after another, on the first.
void BakeGroup(const MergeGroup& a_group, int32_t a_nVertices)
{
    PartTriMesh* l_pFirst = a_group.m_members[0];
    MdlNodeTriMesh* l_pFirstNode = MeshNodeOf(l_pFirst);
    // The first member decides for the group whether texture coordinates are baked. Members
    // without them leave their stretch of the buffer unwritten.
    const bool l_bTexCoords = l_pFirstNode->m_aTextureBuffers[0] != kNoRequest;
    RequestPoolAllocate(1, a_nVertices * 12, kBakedKind, 0, l_pFirst->m_nBakedPositions);
    RequestPoolAllocate(1, a_nVertices * 12, kBakedKind, 0, l_pFirst->m_nBakedNormals);
    if (l_bTexCoords) {
        RequestPoolAllocate(1, a_nVertices * 8, kBakedKind, 0, l_pFirst->m_nBakedTexCoords);
    }
    Vector* l_pPositions = DataOf<Vector>(l_pFirst->m_nBakedPositions, a_nVertices * 12LL, 0);
    Vector* l_pNormals = DataOf<Vector>(l_pFirst->m_nBakedNormals, a_nVertices * 12LL, 0);
    float* l_pTexCoords = l_bTexCoords ? DataOf<float>(l_pFirst->m_nBakedTexCoords, a_nVertices * 8LL, 0) : nullptr;
    if (l_pPositions == nullptr || l_pNormals == nullptr) {
        return;
    }
    int32_t l_nAt = 0;
    for (int32_t m = 0; m < a_group.m_members.Num(); ++m) {
        PartTriMesh* l_pMember = a_group.m_members[m];
        const MdlNodeTriMesh& r_node = *MeshNodeOf(l_pMember);
        const int32_t l_nCount = r_node.m_nVertexCount;
        const Vector* l_pSource = DataOf<const Vector>(r_node.m_nVertexBuffer, l_nCount * 12LL, kRequestAccessRead);
        const Vector* l_pSourceNormals =
            DataOf<const Vector>(r_node.m_nNormalBuffer, l_nCount * 12LL, kRequestAccessRead);
        const float* l_pSourceTex =
            DataOf<const float>(r_node.m_aTextureBuffers[0], l_nCount * 8LL, kRequestAccessRead);
        // l_nAt runs on across members and moves even when a source buffer is missing, so each
        // member keeps its own stretch. With counts of 100, 50 and 30 the members start at 0, 100
        // and 150. The second bound stops the writes at the size that was allocated.
        for (int32_t i = 0; i < l_nCount && l_nAt < a_nVertices; ++i, ++l_nAt) {
            if (l_pSource != nullptr) {
                l_pPositions[l_nAt] =
                    l_pMember->m_position + RotateVectorByQuaternion(l_pMember->m_orientation, l_pSource[i]);
            }
            if (l_pSourceNormals != nullptr) {
                // Normals are directions, so they are turned but not moved.
                l_pNormals[l_nAt] = RotateVectorByQuaternion(l_pMember->m_orientation, l_pSourceNormals[i]);
            }
            if (l_pTexCoords != nullptr && l_pSourceTex != nullptr) {
                l_pTexCoords[2 * l_nAt] = l_pSourceTex[2 * i];
                l_pTexCoords[2 * l_nAt + 1] = l_pSourceTex[2 * i + 1];
            }
        }
    }
}

// The inverse rotation of a unit quaternion; for one of another length it would not undo the turn.
Quaternion Conjugate(const Quaternion& a_q) { return Quaternion{a_q.w, -a_q.x, -a_q.y, -a_q.z}; }

// Every further member's geometry into the first member's node, in that node's frame.
void MergeGroupIntoFirst(const MergeGroup& a_group, List<Part*>& r_parts, int32_t a_nVertices, int32_t a_nIndices)
{
    // MergeTileMeshes has already put the first member into r_parts, so this method adds just the
    // further ones. a_nVertices and a_nIndices are totals that include the first member, whose own
    // data stays at the front of each buffer.
    PartTriMesh* l_pFirst = a_group.m_members[0];
    MdlNodeTriMesh* l_pNode = MeshNodeOf(l_pFirst);
    RequestPoolManager& r_pool = RequestPool();
    const bool l_bTexCoords = l_pNode->m_aTextureBuffers[0] != kNoRequest;
    const bool l_bTangents = l_pNode->m_aFurtherBuffers[0][0] != kNoRequest;
    // Read before anything is enlarged, as it is where the first appended index goes.
    const int32_t l_nOldIndices = FirstStripLength(*l_pNode);
    // The test stops at the first buffer that cannot grow. No vertex has been copied and no count
    // changed by then, so the first node still draws its own geometry with its old counts.
    if (r_pool.Resize(l_pNode->m_nVertexBuffer, a_nVertices * 12) == 0 ||
        r_pool.Resize(l_pNode->m_nNormalBuffer, a_nVertices * 12) == 0 ||
        (l_bTexCoords && r_pool.Resize(l_pNode->m_aTextureBuffers[0], a_nVertices * 8) == 0) ||
        (a_nIndices > 0 && l_pNode->m_indexBuffers.Num() > 0 &&
         r_pool.Resize(l_pNode->m_indexBuffers[0], a_nIndices * 2) == 0)) {
        TavResLog("Tile: no room to merge the meshes into %s", l_pNode->m_aName);
        // The other members stay as they were, each drawing its own node.
        for (int32_t m = 1; m < a_group.m_members.Num(); ++m) {
            r_parts.Add(a_group.m_members[m]);
        }
        return;
    }
    for (int k = 0; k < 3 && l_bTangents; ++k) {
        r_pool.Resize(l_pNode->m_aFurtherBuffers[0][k], a_nVertices * 12);
    }
    // Their bytes are written anew below: a buffer made of them before would draw the old ones.
    ForgetStaticArray(l_pNode->m_nVertexBuffer);
    ForgetStaticArray(l_pNode->m_nNormalBuffer);
    ForgetStaticArray(l_pNode->m_aTextureBuffers[0]);
    if (l_pNode->m_indexBuffers.Num() > 0) {
        ForgetStaticArray(l_pNode->m_indexBuffers[0]);
    }
    const Vector l_vFirst = l_pFirst->m_position;
    const Quaternion l_qInverse = Conjugate(l_pFirst->m_orientation);
    // These pointers are fetched after the resizes, and DataOf checks them against the enlarged
    // sizes, so the loops below may write up to a_nVertices.
    Vector* l_pPositions = DataOf<Vector>(l_pNode->m_nVertexBuffer, a_nVertices * 12LL, 0);
    Vector* l_pNormals = DataOf<Vector>(l_pNode->m_nNormalBuffer, a_nVertices * 12LL, 0);
    float* l_pTexCoords = l_bTexCoords ? DataOf<float>(l_pNode->m_aTextureBuffers[0], a_nVertices * 8LL, 0) : nullptr;
    uint16_t* l_pIndices = l_pNode->m_indexBuffers.Num() > 0
                               ? DataOf<uint16_t>(l_pNode->m_indexBuffers[0], a_nIndices * 2LL, 0)
                               : nullptr;
    if (l_pPositions == nullptr || l_pNormals == nullptr) {
        return;
    }
    // The slot of the next member's first vertex, and also the amount added to its indices. It
    // starts behind the first member's own vertices and grows by each member's count.
    int32_t l_nBase = l_pNode->m_nVertexCount;
    int32_t l_nIndexAt = l_nOldIndices;
    float l_fRadius = l_pNode->m_fRadius;
    for (int32_t m = 1; m < a_group.m_members.Num(); ++m) {
        PartTriMesh* l_pMember = a_group.m_members[m];
        MdlNodeTriMesh* l_pOther = MeshNodeOf(l_pMember);
        const int32_t l_nCount = l_pOther->m_nVertexCount;
        // The flag on the node is shared by later parts of the model and makes DrawAlike refuse
        // them; the flag on the part stops this one. Without both, geometry now held by the first
        // node would be drawn a second time.
        l_pOther->m_nRender = 0;
        l_pMember->m_nRender = 0;
        // The member draws nothing now but is still a part to be owned, so it goes on to
        // DistributeTileParts like the others.
        r_parts.Add(l_pMember);
        const Vector* l_pSource = DataOf<const Vector>(l_pOther->m_nVertexBuffer, l_nCount * 12LL, kRequestAccessRead);
        const Vector* l_pSourceNormals =
            DataOf<const Vector>(l_pOther->m_nNormalBuffer, l_nCount * 12LL, kRequestAccessRead);
        const float* l_pSourceTex =
            l_pTexCoords != nullptr
                ? DataOf<const float>(l_pOther->m_aTextureBuffers[0], l_nCount * 8LL, kRequestAccessRead)
                : nullptr;
        for (int32_t i = 0; i < l_nCount && l_nBase + i < a_nVertices; ++i) {
            const int32_t l_nAt = l_nBase + i;
            if (l_pSource != nullptr) {
                const Vector l_vWorld =
                    l_pMember->m_position + RotateVectorByQuaternion(l_pMember->m_orientation, l_pSource[i]);
                // Out of the member's frame into the world, then back into the first member's
                // frame, because the merged node is drawn with the first part's placement. If that
                // part stands unturned at (10, 0, 0), a vertex at world (12, 0, 0) is stored as
                // (2, 0, 0).
                l_pPositions[l_nAt] = RotateVectorByQuaternion(l_qInverse, l_vWorld - l_vFirst);
            }
            if (l_pSourceNormals != nullptr) {
                // Turned by the member and turned back by the first part, without any offset. Two
                // rotations can leave the length slightly off one, so the normal is normalized
                // again.
                Vector l_vNormal = RotateVectorByQuaternion(
                    l_qInverse, RotateVectorByQuaternion(l_pMember->m_orientation, l_pSourceNormals[i]));
                l_vNormal.Normalize();
                l_pNormals[l_nAt] = l_vNormal;
            }
            if (l_pSourceTex != nullptr) {
                l_pTexCoords[2 * l_nAt] = l_pSourceTex[2 * i];
                l_pTexCoords[2 * l_nAt + 1] = l_pSourceTex[2 * i + 1];
            }
            for (int k = 0; k < 3 && l_bTangents; ++k) {
                Vector* l_pRow = DataOf<Vector>(l_pNode->m_aFurtherBuffers[0][k], a_nVertices * 12LL, 0);
                const Vector* l_pSourceRow =
                    DataOf<const Vector>(l_pOther->m_aFurtherBuffers[0][k], l_nCount * 12LL, kRequestAccessRead);
                if (l_pRow != nullptr && l_pSourceRow != nullptr) {
                    l_pRow[l_nAt] = l_pSourceRow[i];
                }
            }
        }
        const int32_t l_nStrip = FirstStripLength(*l_pOther);
        const uint16_t* l_pSourceIndices =
            l_nStrip > 0 ? DataOf<const uint16_t>(l_pOther->m_indexBuffers[0], l_nStrip * 2LL, kRequestAccessRead)
                         : nullptr;
        for (int32_t i = 0; l_pIndices != nullptr && l_pSourceIndices != nullptr && i < l_nStrip; ++i) {
            // An index past its own mesh would name another member's vertex.
            if (l_nIndexAt < a_nIndices && l_pSourceIndices[i] < l_nCount) {
                // The index is shifted to the member's stretch: with 100 vertices ahead, index 5
                // becomes 105. The sum stays below the group's vertex total, which the grouping
                // holds to 32767, so it fits 16 bits.
                l_pIndices[l_nIndexAt++] = static_cast<uint16_t>(l_pSourceIndices[i] + l_nBase);
            }
        }
        // The emptied node keeps its index buffer but counts no indices, so FirstStripLength gives
        // 0 for it when the model is used again.
        if (l_nStrip > 0) {
            l_pOther->m_indexArrayLengths[0] = 0;
        }
        // A generous bound instead of a tight one: the sum is never less than the reach of any
        // member. A first radius of 2 and a member 3 away with radius 1 give 6.
        l_fRadius += (l_pMember->m_position - l_vFirst).Magnitude() + l_pOther->m_fRadius;
        l_nBase += l_nCount;
    }
    l_pNode->m_fRadius = l_fRadius;
    // The count is raised after all copying is done. The cast cannot cut it, as groups of more
    // than one member stop at kMaxMergedVertices.
    l_pNode->m_nVertexCount = static_cast<int16_t>(a_nVertices);
    if (l_pNode->m_indexArrayLengths.Num() > 0) {
        // Takes the number of indices really written, which is below a_nIndices when some were
        // left out above.
        l_pNode->m_indexArrayLengths[0] = l_nIndexAt;
    }
    r_pool.Flush(l_pNode->m_nVertexBuffer);
    r_pool.Flush(l_pNode->m_nNormalBuffer);
}

// Sorts the flat list into groups and rebuilds it: first the parts that take no part in merging,
// then for each group its first member and after it the others. It relies on world values in each
// part's position and orientation, so it has to follow FlattenTileParts.
void MergeTileMeshes(List<Part*>& r_parts)
{
    List<Part*> l_unmerged;
    List<MergeGroup*> l_groups;
    for (int32_t i = 0; i < r_parts.Num(); ++i) {
        Part* l_pPart = r_parts[i];
        PartTriMesh* l_pMesh = l_pPart->AsTriMesh();
        MdlNodeTriMesh* l_pNode = l_pMesh != nullptr ? MeshNodeOf(l_pPart) : nullptr;
        // Moving vertices (dangling, animated, skinned) and walkmeshes keep their own nodes.
        if (l_pNode == nullptr || l_pPart->AsDanglyMesh() != nullptr || l_pPart->AsAABB() != nullptr ||
            l_pPart->AsAnimMesh() != nullptr || l_pPart->AsSkin() != nullptr) {
            l_unmerged.Add(l_pPart);
            continue;
        }
        // A mesh without vertices has nothing to draw. It goes into neither list, so no pointer to
        // it survives the Copy below.
        if (l_pNode->m_nVertexCount <= 0) {
            delete l_pPart;
            continue;
        }
        MergeGroup* l_pGroup = nullptr;
        // First fit: the earliest group that matches and has room takes the mesh. With meshes of
        // 20000, 15000 and 10000 vertices that draw alike, the second opens a new group because
        // 35000 is over the limit, and the third still joins the first group at 30000.
        for (int32_t g = 0; g < l_groups.Num() && l_pGroup == nullptr; ++g) {
            MergeGroup* l_pCandidate = l_groups[g];
            if (DrawAlike(*MeshNodeOf(l_pCandidate->m_members[0]), *l_pNode) &&
                l_pCandidate->m_nVertices + l_pNode->m_nVertexCount <= kMaxMergedVertices) {
                l_pGroup = l_pCandidate;
            }
        }
        if (l_pGroup == nullptr) {
            l_pGroup = new MergeGroup();
            l_groups.Add(l_pGroup);
        }
        l_pGroup->m_members.Add(l_pMesh);
        l_pGroup->m_nVertices += l_pNode->m_nVertexCount;
    }
    // Replaces the list as a whole. The grouped meshes are held by l_groups alone until the loop
    // below adds them back.
    r_parts.Copy(l_unmerged);
    for (int32_t g = 0; g < l_groups.Num(); ++g) {
        MergeGroup* l_pGroup = l_groups[g];
        PartTriMesh* l_pFirst = l_pGroup->m_members[0];
        r_parts.Add(l_pFirst);
        // A mesh alone in its group keeps its node as it is and gets no baked copy.
        if (l_pGroup->m_members.Num() > 1) {
            int32_t l_nIndices = 0;
            for (int32_t m = 0; m < l_pGroup->m_members.Num(); ++m) {
                l_nIndices += FirstStripLength(*MeshNodeOf(l_pGroup->m_members[m]));
            }
            // Baking comes first because it reads each member's node with that node's own vertex
            // count, and the merge raises the first one to the total.
            BakeGroup(*l_pGroup, l_pGroup->m_nVertices);
            MergeGroupIntoFirst(*l_pGroup, r_parts, l_pGroup->m_nVertices, l_nIndices);
        }
        delete l_pGroup;
    }
}

// Rounds to the nearest multiple of 0.001. Because floor goes down for negative values too,
// -1.2346 becomes -1.235 just as 1.2346 becomes 1.235.
float RoundToThousandth(float a_fValue) { return std::floor(a_fValue * 1000.0f + 0.5f) / 1000.0f; }

void ComputeMeshWorldBox(PartTriMesh* a_pMesh)
{
    // The box starts inside out, so the first vertex sets both corners. A mesh with no readable
    // vertices keeps this inverted box, which changes nothing when TileBox joins it with real
    // ones.
    Vector l_vMin{100000.0f, 100000.0f, 100000.0f};
    Vector l_vMax{-100000.0f, -100000.0f, -100000.0f};
    MdlNodeTriMesh* l_pNode = MeshNodeOf(a_pMesh);
    const int32_t l_nCount = l_pNode != nullptr ? l_pNode->m_nVertexCount : 0;
    const Vector* l_pPositions =
        l_pNode != nullptr ? DataOf<const Vector>(l_pNode->m_nVertexBuffer, l_nCount * 12LL, kRequestAccessRead)
                           : nullptr;
    for (int32_t i = 0; l_pPositions != nullptr && i < l_nCount; ++i) {
        // Uses the part's position and orientation as world values, which holds for flattened
        // parts.
        const Vector l_vWorld = a_pMesh->m_position + RotateVectorByQuaternion(a_pMesh->m_orientation, l_pPositions[i]);
        const Vector l_vRounded{RoundToThousandth(l_vWorld.x), RoundToThousandth(l_vWorld.y),
                                RoundToThousandth(l_vWorld.z)};
        l_vMin = VectorMin(l_vMin, l_vRounded);
        l_vMax = VectorMax(l_vMax, l_vRounded);
    }
    a_pMesh->m_vWorldBoxMin = l_vMin;
    a_pMesh->m_vWorldBoxMax = l_vMax;
}

// Names the tile's light slots after the part; whether a name matched. With an owner the slots
// stay empty: the parts they would name are not kept.
bool MatchTileLightPart(TileData* a_pTile, Part* a_pPart, const char* a_pName, bool a_bOwned)
{
    if (a_pPart->m_pNode == nullptr) {
        return false;
    }
    const char* l_apSuffixes[4] = {"ml1", "ml2", "sl1", "sl2"};
    // For a tile model named abc the nodes looked for are abcml1, abcml2, abcsl1 and abcsl2,
    // without regard to case. PlaceTileModel's length check leaves room for these three
    // characters.
    for (int k = 0; k < 4; ++k) {
        char l_aName[kNameBufferSize];
        std::snprintf(l_aName, sizeof(l_aName), "%s%s", a_pName, l_apSuffixes[k]);
        if (strcasecmp(a_pPart->m_pNode->m_aName, l_aName) != 0) {
            continue;
        }
        if (!a_bOwned) {
            switch (k) {
            // Main lights are stored as light parts, so a node with the right name that is not a
            // light leaves null here. The source slots below take any part, as they serve as a
            // place to stand an object.
            case 0: a_pTile->m_pMainLight1 = a_pPart->AsLight(); break;
            case 1: a_pTile->m_pMainLight2 = a_pPart->AsLight(); break;
            case 2: a_pTile->m_pSourceLight1 = a_pPart; break;
            default: a_pTile->m_pSourceLight2 = a_pPart; break;
            }
        }
        return true;
    }
    return false;
}

// The event carries the animated light part; an object without a scene lights nothing.
void OnAnimateStaticLight(CLumObject* a_pObject, const char*, void* a_pData)
{
    Scene* l_pScene = a_pObject != nullptr ? a_pObject->GetScene() : nullptr;
    if (l_pScene != nullptr && a_pData != nullptr) {
        l_pScene->QueueRelight(static_cast<PartLight*>(a_pData));
    }
}

}  // namespace scenetiles_cpp

namespace scenetiles_cpp {

// The model's parts baked into world space in r_parts; the object made from its animated node, or
// null.
Gob* LoadTileModel(const char* a_pName, const Vector& a_vPosition, const Quaternion& a_qOrientation, int32_t a_nSteps,
                   void* a_pOwner, bool a_bWholeModel, List<Part*>& r_parts)
{
    // A model that cannot be loaded leaves r_parts empty and returns null. The caller gets null
    // for a model without an object as well, so null does not by itself mean failure.
    Model* l_pModel = FindOrLoadModel(a_pName);
    if (l_pModel == nullptr || l_pModel->m_pRoot == nullptr) {
        return nullptr;
    }
    // Tile textures go to the primary pool.
    SetTextureSwapMode(false);
    MdlNode* l_pAnimatedNode = nullptr;
    // A tile with an owner never looks for the animated node. It gets no object, and its whole
    // tree is flattened into static parts.
    if (a_pOwner == nullptr) {
        char l_aName[kNameBufferSize];
        std::snprintf(l_aName, sizeof(l_aName), "%sa", a_pName);
        l_pAnimatedNode = FindNodeNamed(l_pModel->m_pRoot, l_aName);
    }
    Gob* l_pObject = nullptr;
    Part* l_pRoot = nullptr;
    // Asked for the whole model, an unowned tile always has its object: it plays the model's
    // animations and events even when no node of it moves.
    if (l_pAnimatedNode != nullptr || (a_bWholeModel && a_pOwner == nullptr)) {
        l_pObject = NewGob(a_pName, "", nullptr);
        l_pRoot = l_pObject != nullptr ? l_pObject->m_pRoot : nullptr;
    }
    // Reached when no object was wanted, and also when the new object has no root. In the second
    // case the object is dropped and the model is built as static parts alone.
    if (l_pRoot == nullptr) {
        delete l_pObject;
        l_pObject = nullptr;
        l_pRoot = BuildPartTree(l_pModel->m_pRoot, nullptr);
        if (l_pRoot != nullptr) {
            CreateVertexPrimitives(l_pRoot);
        }
    }
    if (l_pRoot != nullptr) {
        // The order matters. Texture rotation runs before the references are expanded, so it
        // touches the tile model's own meshes and not those of referenced models. Both walk the
        // child lists and so have to come before FlattenTileParts takes the tree apart.
        ApplyTileTextureRotation(l_pRoot, a_nSteps);
        ExpandReferenceParts(l_pRoot, 0);
        FlattenTileParts(l_pObject, l_pRoot, r_parts, a_vPosition, a_qOrientation);
    }
    // Switched back on the one path that switched it; the early return above happens before the
    // change.
    SetTextureSwapMode(true);
    return l_pObject;
}

void DistributeTileParts(List<Part*>& r_parts, Scene* a_pScene, TileData* a_pTile, const char* a_pName,
                         void* a_pOwner)
{
    // A cell holds one walkmesh: a second one in a model would be overwritten in the partition and
    // lost there, so the first is kept and the others go.
    const Part* l_pWalkmesh = nullptr;
    // Finds the first walkmesh in list order beforehand, since the main loop runs from the end and
    // would otherwise meet the last one first.
    for (int32_t i = 0; i < r_parts.Num() && l_pWalkmesh == nullptr; ++i) {
        l_pWalkmesh = r_parts[i]->AsAABB() != nullptr ? r_parts[i] : nullptr;
    }
    bool l_bExtraLogged = false;
    // Backwards, because RemoveAt moves just the entries already handled. What is left in r_parts
    // afterwards is what PlaceTileParts enters into the partition; m_parts receives the kept parts
    // in reverse order.
    for (int32_t i = r_parts.Num() - 1; i >= 0; --i) {
        Part* l_pPart = r_parts[i];
        if (l_pPart->AsAABB() != nullptr && l_pPart != l_pWalkmesh) {
            if (!l_bExtraLogged) {
                TavResLog("Tile %s: more than one walkmesh; the first is kept", a_pName);
                l_bExtraLogged = true;
            }
            r_parts.RemoveAt(i);
            delete l_pPart;
            continue;
        }
        // Asked for every part, owned or not, because the call also fills the tile's light slots.
        const bool l_bNamed = MatchTileLightPart(a_pTile, l_pPart, a_pName, a_pOwner != nullptr);
        bool l_bRetained = false;
        if (PartTriMesh* l_pMesh = l_pPart->AsTriMesh()) {
            l_pMesh->m_pTileData = a_pTile;
            if (l_pMesh->m_pMaterial != nullptr && l_pMesh->m_pMaterial->GetSlot(0) != nullptr) {
                l_pMesh->m_pMaterial->GetSlot(0)->Promote();
            }
            if (l_pMesh->AsAnimMesh() == nullptr) {
                ComputeMeshWorldBox(l_pMesh);
            }
            MdlNodeTriMesh* l_pNode = MeshNodeOf(l_pMesh);
            const int32_t l_nTileFade = l_pNode != nullptr ? l_pNode->m_nTileFade : 0;
            // Meshes of these two fade kinds live in lists of their own. They leave r_parts here,
            // so they are neither in m_parts nor placed in the partition, and the last steps of
            // the loop do not delete them.
            if (l_nTileFade == 2 || l_nTileFade == 4) {
                (l_nTileFade == 2 ? a_pTile->m_tileFade2Meshes : a_pTile->m_tileFade4Meshes).Add(l_pMesh);
                r_parts.RemoveAt(i);
                continue;
            }
            // A mesh is kept unless it is a walkmesh of an owned tile; that one is deleted below.
            l_bRetained = l_pMesh->AsAABB() == nullptr || a_pOwner == nullptr;
            // The bins read a walkmesh's faces for as long as the scene lives: only kept ones go in.
            if (l_bRetained) {
                a_pScene->AddMeshToTriangleBins(l_pMesh);
            }
        } else if (a_pOwner == nullptr) {
            PartEmitter* l_pEmitter = l_pPart->AsEmitter();
            if (l_pEmitter != nullptr) {
                l_pEmitter->m_pTileData = a_pTile;
            }
            // Of the parts that are not meshes, an unowned tile keeps emitters, lights and those
            // named as light places. Plain helper nodes are deleted, as are all non-mesh parts of
            // an owned tile.
            l_bRetained = l_bNamed || l_pEmitter != nullptr || l_pPart->AsLight() != nullptr;
        }
        if (l_bRetained) {
            a_pTile->m_parts.Add(l_pPart);
        } else {
            r_parts.RemoveAt(i);
            delete l_pPart;
        }
    }
}

void AttachTileObject(Gob* a_pObject, Scene* a_pScene, TileData* a_pTile, const Vector& a_vPosition,
                      const Quaternion& a_qOrientation)
{
    // The record owns every object placed on it. The first stays its animated object: the caller
    // that placed it holds it and plays its animations, so a later model (a static placeable
    // standing on the tile) joins the record beside it instead of deleting it under that caller.
    if (a_pTile->m_pAnimatedObject == nullptr) {
        a_pTile->m_pAnimatedObject = a_pObject;
    } else if (a_pTile->m_pAnimatedObject != a_pObject) {
        a_pTile->m_placedObjects.Add(a_pObject);
    }
    // The object carries the tile's placement itself, which is why FlattenTileParts gave its root
    // the local values back.
    a_pObject->m_position = a_vPosition;
    a_pObject->m_orientation = a_qOrientation;
    a_pObject->m_pTileData = a_pTile;
    a_pObject->SetScene(a_pScene);
    a_pObject->AddEventCallback(OnAnimateStaticLight, "AnimateStaticLight", nullptr);
}

void TileBox(TileData* a_pTile)
{
    // The box needs a real mesh to start from, so parts that are not meshes are skipped first. A
    // tile without any mesh leaves its bounds as they were.
    int32_t l_nFirst = 0;
    while (l_nFirst < a_pTile->m_parts.Num() && a_pTile->m_parts[l_nFirst]->AsTriMesh() == nullptr) {
        ++l_nFirst;
    }
    if (l_nFirst == a_pTile->m_parts.Num()) {
        return;
    }
    PartTriMesh* l_pFirst = a_pTile->m_parts[l_nFirst]->AsTriMesh();
    a_pTile->m_vBoundsMin = l_pFirst->m_vWorldBoxMin;
    a_pTile->m_vBoundsMax = l_pFirst->m_vWorldBoxMax;
    // Runs over all parts in the record, not just those of the model placed last, so a second
    // model on the cell widens the box instead of replacing it.
    for (int32_t i = l_nFirst; i < a_pTile->m_parts.Num(); ++i) {
        Part* l_pPart = a_pTile->m_parts[i];
        if (PartTriMesh* l_pMesh = l_pPart->AsTriMesh()) {
            a_pTile->m_vBoundsMin = VectorMin(a_pTile->m_vBoundsMin, l_pMesh->m_vWorldBoxMin);
            a_pTile->m_vBoundsMax = VectorMax(a_pTile->m_vBoundsMax, l_pMesh->m_vWorldBoxMax);
        } else if (PartEmitter* l_pEmitter = l_pPart->AsEmitter()) {
            l_pEmitter->GetWorldTransform(l_pEmitter->m_worldPosition, l_pEmitter->m_worldOrientation);
        }
    }
}

// The four side neighbours' points, in the order links are made and undone.
void NeighbourPoints(const Vector& a_vPosition, Vector r_aPoints[4])
{
    // One tile size to each side at the same height. AddTile links and RemoveTile unlinks through
    // the same points, so both reach the same cells.
    const float l_fSize = GetTileSize();
    r_aPoints[0] = {a_vPosition.x - l_fSize, a_vPosition.y, a_vPosition.z};
    r_aPoints[1] = {a_vPosition.x + l_fSize, a_vPosition.y, a_vPosition.z};
    r_aPoints[2] = {a_vPosition.x, a_vPosition.y - l_fSize, a_vPosition.z};
    r_aPoints[3] = {a_vPosition.x, a_vPosition.y + l_fSize, a_vPosition.z};
}

void AppendAll(List<PartTriMesh*>& r_to, const List<PartTriMesh*>& a_from)
{
    for (int32_t i = 0; i < a_from.Num(); ++i) {
        r_to.Add(a_from[i]);
    }
}

void CollectObjectTextures(Part* a_pPart, List<CLumTexture*>& r_textures)
{
    if (a_pPart == nullptr) {
        return;
    }
    // Adds slot 0 of each material as it stands, so the list may hold null or the same texture
    // more than once.
    if (PartTriMesh* l_pMesh = a_pPart->AsTriMesh()) {
        if (l_pMesh->m_pMaterial != nullptr) {
            r_textures.Add(l_pMesh->m_pMaterial->GetSlot(0));
        }
    }
    for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
        CollectObjectTextures(a_pPart->m_children[i], r_textures);
    }
}

// The grass of the walkmesh's faces goes with the part: the lists would read it again whenever
// they are built.
void ForgetGrassOf(const List<List<CLumTriangleBin*>*>& a_grid, PartTriMesh* a_pWalkmesh)
{
    for (int32_t c = 0; c < a_grid.Num(); ++c) {
        const List<CLumTriangleBin*>& r_column = *a_grid[c];
        for (int32_t r = 0; r < r_column.Num(); ++r) {
            CLumTriangleBin* l_pBin = r_column[r];
            for (int32_t l = 0; l_pBin != nullptr && l < l_pBin->m_lists.Num(); ++l) {
                CLumTriangleList* l_pList = l_pBin->m_lists[l];
                bool l_bChanged = false;
                for (int32_t i = l_pList->m_parts.Num() - 1; i >= 0; --i) {
                    // The lists run side by side: entry i of parts, faces and blade counts belongs
                    // to values 9i to 9i+8 of the face vertices. An entry that is not complete in
                    // all of them is passed over, so no RemoveAt below reaches past an end.
                    if (l_pList->m_parts[i] != a_pWalkmesh || i >= l_pList->m_faces.Num() ||
                        i >= l_pList->m_bladeCounts.Num() || (i + 1) * 9 > l_pList->m_faceVertices.Num()) {
                        continue;
                    }
                    // The total has to drop by this face's count before the entry that holds the
                    // count is removed.
                    l_pList->m_nTotal -= l_pList->m_bladeCounts[i];
                    l_pList->m_parts.RemoveAt(i);
                    l_pList->m_faces.RemoveAt(i);
                    l_pList->m_bladeCounts.RemoveAt(i);
                    for (int k = 0; k < 9; ++k) {
                        // The same position nine times, because the rest moves down after each
                        // removal. For i = 2 this takes out the values that stood at 18 to 26.
                        l_pList->m_faceVertices.RemoveAt(i * 9);
                    }
                    l_bChanged = true;
                }
                // A list that was built still has buffers with the removed faces in them, so they
                // are released and made again. One not built yet will be built from the shortened
                // lists anyway.
                if (l_bChanged && l_pList->m_bBuilt) {
                    l_pList->ReleaseBuffers();
                    l_pList->Build();
                }
            }
        }
    }
}

// The object's light parts, to be lit again now that it moved.
void QueueObjectLights(Gob* a_pObject)
{
    List<PartLight*> l_lights;
    a_pObject->GetLights(l_lights);
    Scene* l_pScene = a_pObject->GetScene();
    // An object that is in no scene queues nothing, so callers have to set the scene before they
    // call this.
    for (int32_t i = 0; l_pScene != nullptr && i < l_lights.Num(); ++i) {
        l_pScene->QueueRelight(l_lights[i]);
    }
}

}  // namespace scenetiles_cpp

namespace stc = scenetiles_cpp;

// Places the model without asking for a whole object: the result is null unless the model has an
// animated node and the tile has no owner.
Gob* Scene::AddTile(const char* a_pModelName, const Vector& a_vPosition, int32_t a_nSteps, void* a_pOwner,
                    const Quaternion* a_pOrientation)
{
    return PlaceTileModel(a_pModelName, a_vPosition, a_nSteps, a_pOwner, a_pOrientation, false);
}

// Like AddTile, but an unowned model gets its object even when no node is animated, so the caller
// has something to play animations on.
Gob* Scene::AddStaticModel(const char* a_pModelName, const Vector& a_vPosition, int32_t a_nSteps, void* a_pOwner,
                           const Quaternion* a_pOrientation)
{
    return PlaceTileModel(a_pModelName, a_vPosition, a_nSteps, a_pOwner, a_pOrientation, true);
}

Gob* Scene::PlaceTileModel(const char* a_pModelName, const Vector& a_vPosition, int32_t a_nSteps, void* a_pOwner,
                           const Quaternion* a_pOrientation, bool a_bWholeModel)
{
    if (m_pPartitionRoot == nullptr || a_pModelName == nullptr) {
        TavResLog("Scene %s: a tile needs the area partition first", m_aName);
        return nullptr;
    }
    // The suffix for a light name is three characters and the buffer holds a terminating zero, so
    // a name of 60 characters passes (60 + 3 = 63) and one of 61 is refused.
    if (std::strlen(a_pModelName) + 3 >= static_cast<size_t>(stc::kTileNameSize)) {
        TavResLog("Scene %s: tile model name too long: %.63s", m_aName, a_pModelName);
        return nullptr;
    }
    Quaternion l_qOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (a_pOrientation != nullptr) {
        l_qOrientation = *a_pOrientation;
    } else {
        // A quaternion holds half the turn. One step is a quarter turn, so the half angle is about
        // 0.785 and the result is w = z = 0.7071, a rotation about the z axis. Steps beyond 3 or
        // below 0 work through the sine and cosine.
        const float l_fHalf = static_cast<float>(a_nSteps) * stc::kRadiansPerQuarterTurn * 0.5f;
        l_qOrientation = Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
    }
    List<Part*> l_parts;
    Gob* l_pObject =
        stc::LoadTileModel(a_pModelName, a_vPosition, l_qOrientation, a_nSteps, a_pOwner, a_bWholeModel, l_parts);
    TileData* l_pTile = TileAt(a_vPosition);
    // A cell that already has a record keeps it, with its first position and owner, and the new
    // model's parts join it. The record is made even when the model gave no parts.
    if (l_pTile == nullptr) {
        l_pTile = new TileData();
        l_pTile->m_position = a_vPosition;
        l_pTile->m_pOwner = a_pOwner;
    }
    if (l_pObject != nullptr) {
        // Done before the parts are sorted, and with the same orientation that was used to flatten
        // them, so the object and the static parts line up.
        stc::AttachTileObject(l_pObject, this, l_pTile, a_vPosition, l_qOrientation);
    }
    // Merging is done for tiles placed by quarter turns. With an orientation given by the caller
    // the parts stay separate, each on its own node.
    if (a_pOrientation == nullptr) {
        stc::MergeTileMeshes(l_parts);
    }
    stc::DistributeTileParts(l_parts, this, l_pTile, a_pModelName, a_pOwner);
    stc::TileBox(l_pTile);
    // Follows DistributeTileParts because it places what that left in l_parts. It also stores the
    // record in the partition, where DeleteTile finds it again.
    PlaceTileParts(l_pTile, l_parts, a_vPosition);
    Vector l_aPoints[4];
    stc::NeighbourPoints(a_vPosition, l_aPoints);
    for (const Vector& r_point : l_aPoints) {
        TileData* l_pNeighbour = TileAt(r_point);
        // At the edge of an area there may be no neighbour, and a point may lead back to the same
        // record; neither is linked.
        if (l_pNeighbour == nullptr || l_pNeighbour == l_pTile) {
            continue;
        }
        // Links are made on both sides, and each tile's meshes of fade kind 4 go into the other's
        // second list. These are pointers across tiles, so RemoveTile has to take them out before
        // the tile is deleted.
        l_pTile->m_neighbours.Add(l_pNeighbour);
        l_pNeighbour->m_neighbours.Add(l_pTile);
        stc::AppendAll(l_pNeighbour->m_secondMeshes, l_pTile->m_tileFade4Meshes);
        stc::AppendAll(l_pTile->m_secondMeshes, l_pNeighbour->m_tileFade4Meshes);
    }
    return l_pObject;
}

void Scene::SetTileHidden(const Vector& a_vPosition, int32_t a_bHidden)
{
    TileData* l_pTile = TileAt(a_vPosition);
    if (l_pTile == nullptr) {
        return;
    }
    // Any value other than zero is stored as 1. Hiding also sets the fade value to 0 at once,
    // while showing leaves it as it is.
    l_pTile->m_nHidden = a_bHidden != 0 ? 1 : 0;
    if (a_bHidden != 0) {
        l_pTile->m_fFadeValue = 0.0f;
    }
}

void Scene::PlaceTileParts(TileData* a_pTile, const List<Part*>& a_parts, const Vector& a_vPosition)
{
    if (m_pPartitionRoot == nullptr || a_pTile == nullptr) {
        return;
    }
    // With a radius of 0 this is a search for a point, which ends in one node of the partition;
    // that node's user data is the cell's.
    nodedata* l_pData =
        static_cast<nodedata*>(BSPNode::FindSphereNode(m_pPartitionRoot, a_vPosition, 0.0f)->m_pUserData);
    if (l_pData == nullptr) {
        return;
    }
    l_pData->m_pTile = a_pTile;
    for (int32_t i = 0; i < a_parts.Num(); ++i) {
        Part* l_pPart = a_parts[i];
        // An emitter's world place is worked out before the part goes into the partition, into a
        // field separate from the one TileBox fills.
        if (PartEmitter* l_pEmitter = l_pPart->AsEmitter()) {
            l_pEmitter->GetWorldTransform(l_pEmitter->m_partitionPosition, l_pEmitter->m_worldOrientation);
        }
        PlacePart(l_pPart, stc::ModelOf(l_pPart));
    }
}

void Scene::DeleteTile(const Vector& a_vPosition)
{
    if (m_pPartitionRoot == nullptr) {
        return;
    }
    nodedata* l_pData =
        static_cast<nodedata*>(BSPNode::FindSphereNode(m_pPartitionRoot, a_vPosition, 0.0f)->m_pUserData);
    if (l_pData == nullptr || l_pData->m_pTile == nullptr) {
        return;
    }
    TileData* l_pTile = l_pData->m_pTile;
    // Each part leaves the partition, and a walkmesh also leaves the grass lists, before it is
    // deleted; both hold plain pointers to it.
    for (int32_t i = l_pTile->m_parts.Num() - 1; i >= 0; --i) {
        Part* l_pPart = l_pTile->m_parts[i];
        UnplacePart(l_pPart);
        if (l_pPart->AsAABB() != nullptr) {
            stc::ForgetGrassOf(m_triangleBinGrid, l_pPart->AsTriMesh());
        }
        stc::DeleteStaticPart(l_pPart);
    }
    // The parts are gone, so the record must not list them any more when it is deleted below.
    l_pTile->m_parts.SetEmpty();
    // The objects at the source lights are the caller's: they only lose their tile.
    for (Gob* l_pObject : {l_pTile->m_pSourceLightObject1, l_pTile->m_pSourceLightObject2}) {
        // The test on the tile spares an object that has meanwhile been given to another one.
        if (l_pObject != nullptr && l_pObject->m_pTileData == l_pTile) {
            l_pObject->m_pTileData = nullptr;
        }
    }
    delete l_pTile;
    // Clears the partition's pointer to the deleted record, so a second call for the same point
    // ends at the check above.
    l_pData->m_pTile = nullptr;
}

void Scene::RemoveTile(const Vector& a_vPosition)
{
    TileData* l_pTile = TileAt(a_vPosition);
    if (l_pTile == nullptr) {
        return;
    }
    // Undoes the links while the record still exists: its own list of fade meshes says what to
    // take out of each neighbour. DeleteTile by itself does not touch the neighbours.
    Vector l_aPoints[4];
    stc::NeighbourPoints(a_vPosition, l_aPoints);
    for (const Vector& r_point : l_aPoints) {
        TileData* l_pNeighbour = TileAt(r_point);
        if (l_pNeighbour == nullptr || l_pNeighbour == l_pTile) {
            continue;
        }
        stc::RemoveLast(l_pNeighbour->m_neighbours, l_pTile);
        for (int32_t i = 0; i < l_pTile->m_tileFade4Meshes.Num(); ++i) {
            stc::RemoveLast(l_pNeighbour->m_secondMeshes, l_pTile->m_tileFade4Meshes[i]);
        }
    }
    DeleteTile(a_vPosition);
}

// From 0 to 2. A model placed with an owner adds none, because MatchTileLightPart leaves the slots
// empty for it.
int32_t Scene::CountTileSourceLights(const Vector& a_vPosition)
{
    const TileData* l_pTile = TileAt(a_vPosition);
    if (l_pTile == nullptr) {
        return 0;
    }
    return (l_pTile->m_pSourceLight1 != nullptr ? 1 : 0) + (l_pTile->m_pSourceLight2 != nullptr ? 1 : 0);
}

int32_t Scene::CountTileMainLights(const Vector& a_vPosition)
{
    const TileData* l_pTile = TileAt(a_vPosition);
    if (l_pTile == nullptr) {
        return 0;
    }
    return (l_pTile->m_pMainLight1 != nullptr ? 1 : 0) + (l_pTile->m_pMainLight2 != nullptr ? 1 : 0);
}

void Scene::SetTileMainLightColors(const Vector& a_vPosition, const Vector& a_vColour1, const Vector& a_vColour2)
{
    TileData* l_pTile = TileAt(a_vPosition);
    if (l_pTile == nullptr) {
        return;
    }
    struct Setting {
        PartLight* m_pLight;
        const Vector& m_vColour;
        float m_fShadowRadius;
        float m_fRadius;
    };
    // The first light gets a radius of 10 and a shadow radius of 12, the second 5 and 8. The
    // colours are held by reference, which is fine as the table does not outlive the call.
    const Setting l_aSettings[2] = {{l_pTile->m_pMainLight1, a_vColour1, 12.0f, 10.0f},
                                    {l_pTile->m_pMainLight2, a_vColour2, 8.0f, 5.0f}};
    for (const Setting& r_setting : l_aSettings) {
        PartLight* l_pLight = r_setting.m_pLight;
        // A light that already has the colour is left alone entirely: it is not queued again, and
        // its radius, shadow and priority are not written either. Calling this repeatedly with the
        // same colours therefore costs nothing.
        if (l_pLight == nullptr || l_pLight->m_colour == r_setting.m_vColour) {
            continue;
        }
        l_pLight->m_colour = r_setting.m_vColour;
        QueueRelight(l_pLight);
        l_pLight->m_nShadow = 1;
        l_pLight->m_fShadowRadius = r_setting.m_fShadowRadius;
        l_pLight->m_nAffectDynamic = 1;
        l_pLight->m_nPriorityOverride = 4;
        l_pLight->m_fRadius = r_setting.m_fRadius;
    }
}

void Scene::SetTileSourceLightObjects(const Vector& a_vPosition, Gob* a_pObject1, Gob* a_pObject2)
{
    TileData* l_pTile = TileAt(a_vPosition);
    if (l_pTile == nullptr) {
        return;
    }
    // The two lights are handled separately, and null for an object clears its place. The object
    // placed stays the caller's; the tile just remembers it so that DeleteTile can cut the link.
    PlaceObjectAtLight(a_pObject1, &l_pTile->m_pSourceLightObject1, l_pTile->m_pSourceLight1);
    if (a_pObject1 != nullptr) {
        a_pObject1->m_pTileData = l_pTile;
    }
    PlaceObjectAtLight(a_pObject2, &l_pTile->m_pSourceLightObject2, l_pTile->m_pSourceLight2);
    if (a_pObject2 != nullptr) {
        a_pObject2->m_pTileData = l_pTile;
    }
}

void Scene::PlaceObjectAtLight(Gob* a_pObject, Gob** r_ppHolder, Part* a_pLightPart)
{
    // An object already at this light is neither moved nor lit again.
    if (r_ppHolder == nullptr || a_pObject == *r_ppHolder) {
        return;
    }
    // The old object's lights are queued while the holder still points to it. This happens also
    // when nothing takes its place, so null as the new object empties the light.
    if (*r_ppHolder != nullptr) {
        stc::QueueObjectLights(*r_ppHolder);
        *r_ppHolder = nullptr;
    }
    if (a_pObject == nullptr || a_pLightPart == nullptr) {
        return;
    }
    // A flattened tile part's local values are world values.
    a_pObject->m_position = a_pLightPart->m_position;
    a_pObject->m_orientation = a_pLightPart->m_orientation;
    // The scene has to be set before the lights are queued, since QueueObjectLights asks the
    // object for it.
    a_pObject->SetScene(this);
    stc::QueueObjectLights(a_pObject);
    *r_ppHolder = a_pObject;
}

// Starts from an empty list each time, also when there is no tile at the point. Entries may be
// null or repeated, so the reader has to test each one, as ReplaceTileTexture does.
void Scene::ListTileTextures(const Vector& a_vPosition, List<CLumTexture*>& r_textures)
{
    r_textures.SetEmpty();
    TileData* l_pTile = TileAt(a_vPosition);
    if (l_pTile == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pTile->m_parts.Num(); ++i) {
        PartTriMesh* l_pMesh = l_pTile->m_parts[i]->AsTriMesh();
        if (l_pMesh != nullptr && l_pMesh->m_pMaterial != nullptr) {
            r_textures.Add(l_pMesh->m_pMaterial->GetSlot(0));
        }
    }
    if (l_pTile->m_pAnimatedObject != nullptr) {
        stc::CollectObjectTextures(l_pTile->m_pAnimatedObject->m_pRoot, r_textures);
    }
}

int Scene::ReplaceTileTexture(const Vector& a_vPosition, const char* a_pNewName, const char* a_pOldName)
{
    // The old texture has to exist already; if it is not found, nothing is loaded and the result
    // is 0.
    CLumTextureBasic* l_pOld = FindTexture(a_pOldName, a_pOldName);
    if (l_pOld == nullptr) {
        return 0;
    }
    // The new texture is to go into the same pool as the old one, so the mode is changed just for
    // an old texture from the primary pool. It is set back right after the request, before any
    // return.
    if (!l_pOld->m_bSecondary) {
        SetTextureSwapMode(false);
    }
    CLumTexture* l_pNew = FindOrCreateTexture(a_pNewName, nullptr, nullptr);
    SetTextureSwapMode(true);
    if (l_pNew == nullptr || l_pNew->IsMissing()) {
        CLumTexture::Release(l_pNew);
        return 0;
    }
    List<CLumTexture*> l_textures;
    ListTileTextures(a_vPosition, l_textures);
    for (int32_t i = 0; i < l_textures.Num(); ++i) {
        CLumTexture* l_pHandle = l_textures[i];
        // The handle is pointed at the new texture, not the mesh, so whatever else draws through
        // this handle changes with it. The first match ends the search. The old texture is
        // released because the handle no longer shows it, and the hold on the new one stays with
        // the handle.
        if (l_pHandle != nullptr && l_pHandle->target.Get() == l_pOld) {
            l_pHandle->target.Assign(l_pNew);
            CLumTexture::Release(l_pOld);
            return 1;
        }
    }
    // Nothing showed the old texture: the new one is not kept.
    CLumTexture::Release(l_pNew);
    return 0;
}
