/*
 * Builds, fills, measures and frees the nodes of a model tree. A node's kind lives in two fields
 * that its constructor sets together: the bit flags, which the As conversions and MdlNodeKindOf
 * test, and a table of function pointers for parsing a line, finishing the node and making its
 * part. AddChild links nodes into a tree, and MdlNode::Delete takes a subtree down again, contents
 * first, after which the destructors free owned arrays and buffer handles. Animation data sits in
 * one float list per node, and controller records point into it by index. Mesh nodes also share
 * one scratch area, which each new mesh partly clears.
 */
#include "lumarin/mdlnode.h"

#include <strings.h>

#include <cstring>

#include "lumarin/asciimodel.h"
#include "lumarin/controllereval.h"
#include "lumarin/maxtree.h"
#include "lumarin/meshprep.h"
#include "lumarin/part.h"
#include "lumarin/vertexarrays.h"
#include "tavbase/tavreslog.h"

namespace mdlnode_cpp {

// Cuts a long name to fit and ends it in every case, since strncpy writes no terminator when the
// source fills the buffer. With a size of 4, "abcdef" becomes "abc". The size must be at least 1,
// and a null source counts as an empty name.
void CopyName(char* r_pDestination, const char* a_pSource, int a_nSize)
{
    std::strncpy(r_pDestination, a_pSource != nullptr ? a_pSource : "", static_cast<size_t>(a_nSize - 1));
    r_pDestination[a_nSize - 1] = '\0';
}

// Counts reserved space, not used entries: a float list with capacity 8 and 5 entries counts as 32
// bytes.
template <class T>
size_t ListBytes(const List<T>& a_list)
{
    return static_cast<size_t>(a_list.Capacity()) * sizeof(T);
}

// The handle is cleared last because both calls before it need the old value. Taking it by
// reference means the owner's own field ends up as kNoRequest, not just a copy.
void ReleaseHandle(RequestHandle& r_nHandle)
{
    ForgetStaticArray(r_nHandle);
    RequestPoolFreeChecked(r_nHandle);
    r_nHandle = kNoRequest;
}

// Fills the new-node slot of the tables. Only the name is carried over; flags and routines come
// from the constructor of KIND, and children and controllers are not copied.
template <class KIND>
MdlNode* NewNodeOf(const MdlNode* a_pNode)
{
    return new KIND(a_pNode->m_aName);
}

// The cast holds because only the light table refers to this routine. Textures go here, while the
// whole tree still exists, and not first in the destructor.
void LightDestroyContents(MdlNode* a_pNode)
{
    static_cast<MdlNodeLight*>(a_pNode)->ReleaseFlareTextures();
    MdlNodeDestroyChildrenContents(a_pNode);
}

// The slot returns nothing, so the result of MakeFlareTextures is dropped: a flare texture that
// cannot be had does not stop the reading.
void LightFinishReading(MdlNode* a_pNode) { static_cast<MdlNodeLight*>(a_pNode)->MakeFlareTextures(); }

// Particles fly well beyond a model's own bounds: an emitter keeps the model visible farther out.
void EmitterFinishReading(MdlNode* a_pNode)
{
    Model* l_pModel = a_pNode->m_pTree != nullptr ? a_pNode->m_pTree->AsModel() : nullptr;
    // The radius is only ever raised: 12 becomes 40, while 55 stays as it is. An emitter outside a
    // tree, or in a tree that is not a model, changes nothing.
    if (l_pModel != nullptr && l_pModel->m_fRadius < 40.0f) {
        l_pModel->m_fRadius = 40.0f;
    }
}

// Takes any line without looking at it and answers 1, so text inside a trigger leaves the node
// unchanged.
int TriggerReadLine(MdlNode*, char*) { return 1; }

}  // namespace mdlnode_cpp

// Slots in order: destroy contents, read line, finish reading, apply controllers, new node, new part,
// prepare, release.
const MdlNodeRoutines g_mdlNodePlainRoutines = {
    MdlNodeDestroyChildrenContents,  AsciiReadNodeLine, nullptr, ApplyNodeControllers,
    mdlnode_cpp::NewNodeOf<MdlNode>, NewPlainPart,      nullptr, nullptr};
const MdlNodeRoutines g_mdlNodeLightRoutines = {mdlnode_cpp::LightDestroyContents,
                                                AsciiReadLightLine,
                                                mdlnode_cpp::LightFinishReading,
                                                ApplyNodeControllers,
                                                mdlnode_cpp::NewNodeOf<MdlNodeLight>,
                                                NewLightPart,
                                                nullptr,
                                                nullptr};
const MdlNodeRoutines g_mdlNodeEmitterRoutines = {MdlNodeDestroyChildrenContents,
                                                  AsciiReadEmitterLine,
                                                  mdlnode_cpp::EmitterFinishReading,
                                                  ApplyEmitterControllers,
                                                  mdlnode_cpp::NewNodeOf<MdlNodeEmitter>,
                                                  CreateEmitterPart,
                                                  nullptr,
                                                  nullptr};
const MdlNodeRoutines g_mdlNodeCameraRoutines = {
    MdlNodeDestroyChildrenContents,        AsciiReadNodeLine, nullptr, ApplyNodeControllers,
    mdlnode_cpp::NewNodeOf<MdlNodeCamera>, NewCameraPart,     nullptr, nullptr};
const MdlNodeRoutines g_mdlNodeReferenceRoutines = {
    MdlNodeDestroyChildrenContents,           AsciiReadReferenceLine, nullptr, ApplyNodeControllers,
    mdlnode_cpp::NewNodeOf<MdlNodeReference>, NewReferencePart,       nullptr, nullptr};
// A trigger has no routine for making a part, so whoever calls through that slot has to test it
// for null first.
const MdlNodeRoutines g_mdlNodeTriggerRoutines = {MdlNodeDestroyChildrenContents,
                                                  mdlnode_cpp::TriggerReadLine,
                                                  nullptr,
                                                  ApplyNodeControllers,
                                                  mdlnode_cpp::NewNodeOf<MdlNodeTrigger>,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr};
const MdlNodeRoutines g_mdlNodeTriMeshRoutines = {
    MdlNodeDestroyChildrenContents,         AsciiReadTriMeshLine, MeshPrepare,  ApplyNodeControllers,
    mdlnode_cpp::NewNodeOf<MdlNodeTriMesh>, NewTriMeshPart,       WeldVertices, MeshRelease};
const MdlNodeRoutines g_mdlNodeSkinRoutines = {
    MdlNodeDestroyChildrenContents,      AsciiReadSkinLine, SkinFinish, ApplyNodeControllers,
    mdlnode_cpp::NewNodeOf<MdlNodeSkin>, NewSkinPart,       SkinWeld,   MeshRelease};
// The only mesh table with its own controller and release routines; the other mesh kinds share
// ApplyNodeControllers and MeshRelease.
const MdlNodeRoutines g_mdlNodeAnimMeshRoutines = {
    MdlNodeDestroyChildrenContents,          AsciiReadAnimMeshLine, AnimMeshFinish, ApplyAnimMeshControllers,
    mdlnode_cpp::NewNodeOf<MdlNodeAnimMesh>, NewAnimMeshPart,       AnimMeshWeld,   AnimMeshRelease};
// A dangly or aabb node's new node is a plain trimesh: it only ever reads one line of mesh text.
const MdlNodeRoutines g_mdlNodeDanglyMeshRoutines = {
    MdlNodeDestroyChildrenContents,         AsciiReadDanglyMeshLine, DanglyMeshFinish, ApplyNodeControllers,
    mdlnode_cpp::NewNodeOf<MdlNodeTriMesh>, NewDanglyMeshPart,       DanglyMeshWeld,   MeshRelease};
const MdlNodeRoutines g_mdlNodeAABBRoutines = {
    MdlNodeDestroyChildrenContents,         AsciiReadAABBLine, MeshPrepare,  ApplyNodeControllers,
    mdlnode_cpp::NewNodeOf<MdlNodeTriMesh>, NewAABBPart,       WeldVertices, MeshRelease};

// Links controller names in model text to their type numbers, and is searched in both directions.
// The numbers are all different, so a type leads back to one name. Keep the size equal to the
// number of entries: a larger size would leave entries with a null name, which the name search
// would hand to strcasecmp.
const MdlControllerName g_aEmitterControllers[39] = {
    {"blurlength", 204},  {"detonate", 228},       {"velocity", 192},
    {"randvel", 164},     {"birthrate", 88},       {"colorStart", 108},
    {"colorMid", 468},    {"colorEnd", 96},        {"percentStart", 480},
    {"percentMid", 481},  {"percentEnd", 482},     {"alphaStart", 84},
    {"alphaMid", 464},    {"alphaEnd", 80},        {"sizeStart", 168},
    {"sizeMid", 484},     {"sizeEnd", 172},        {"sizeStart_y", 176},
    {"sizeMid_y", 488},   {"sizeEnd_y", 180},      {"frameStart", 136},
    {"frameEnd", 132},    {"lifeExp", 144},        {"mass", 148},
    {"spread", 184},      {"particleRot", 160},    {"lightningScale", 216},
    {"fps", 128},         {"xsize", 196},          {"ysize", 200},
    {"bounce_co", 92},    {"lightningDelay", 208}, {"lightningRadius", 212},
    {"p2p_bezier2", 152}, {"p2p_bezier3", 156},    {"combinetime", 120},
    {"drag", 124},        {"grav", 140},           {"threshold", 188},
};

// Case is ignored, so "BirthRate" finds the entry with type 88. A null or unknown name gives null.
// The result points into the static table and must not be freed.
const MdlControllerName* FindEmitterController(const char* a_pName)
{
    for (const MdlControllerName& r_entry : g_aEmitterControllers) {
        if (a_pName != nullptr && strcasecmp(r_entry.m_pName, a_pName) == 0) {
            return &r_entry;
        }
    }
    return nullptr;
}

const MdlControllerName* FindEmitterControllerByType(int32_t a_nType)
{
    for (const MdlControllerName& r_entry : g_aEmitterControllers) {
        if (r_entry.m_nType == a_nType) {
            return &r_entry;
        }
    }
    return nullptr;
}

// Reduces a node's flags to one kind by taking the first match, so the order of the list carries
// meaning. A trigger's flags hold the trimesh bits as well; tested after trimesh, it would come
// out as a mesh. Flags that match nothing give 0, which EstimateMemory handles as a case of its
// own.
int32_t MdlNodeKindOf(int32_t a_nFlags)
{
    static const int32_t s_aOrder[] = {kMdlNodeLight,   kMdlNodeCamera,    kMdlNodeDanglyMesh, kMdlNodeAnimMesh,
                                       kMdlNodeEmitter, kMdlNodeReference, kMdlNodeAABB,       kMdlNodeSkin,
                                       kMdlNodeTrigger, kMdlNodeTriMesh,   kMdlNodePlain};
    for (int32_t l_nKind : s_aOrder) {
        if (MdlNodeFlagsAre(a_nFlags, l_nKind)) {
            return l_nKind;
        }
    }
    return 0;
}

// Expects one exact kind value. Flags with further bits set match no case and give null, so pass
// them through MdlNodeKindOf first. The caller owns the new node until AddChild accepts it.
MdlNode* NewMdlNodeOfKind(int32_t a_nKind, const char* a_pName)
{
    switch (a_nKind) {
        case kMdlNodePlain: return new MdlNode(a_pName);
        case kMdlNodeLight: return new MdlNodeLight(a_pName);
        case kMdlNodeEmitter: return new MdlNodeEmitter(a_pName);
        case kMdlNodeCamera: return new MdlNodeCamera(a_pName);
        case kMdlNodeReference: return new MdlNodeReference(a_pName);
        case kMdlNodeTriMesh: return new MdlNodeTriMesh(a_pName);
        case kMdlNodeSkin: return new MdlNodeSkin(a_pName);
        case kMdlNodeAnimMesh: return new MdlNodeAnimMesh(a_pName);
        case kMdlNodeDanglyMesh: return new MdlNodeDanglyMesh(a_pName);
        case kMdlNodeAABB: return new MdlNodeAABB(a_pName);
        case kMdlNodeTrigger: return new MdlNodeTrigger(a_pName);
        default: return nullptr;
    }
}

// Leaves the children in the list and alive; taking them out and deleting them is the work of
// MdlNode::Delete.
void MdlNodeDestroyChildrenContents(MdlNode* a_pNode)
{
    for (int32_t i = 0; i < a_pNode->m_children.Num(); ++i) {
        a_pNode->m_children[i]->DestroyContents();
    }
}

// Each node starts as plain. Constructors of derived kinds run after this one and overwrite both
// fields, which must stay a matching pair: the routines and the As conversions cast on the
// strength of them.
MdlNode::MdlNode(const char* a_pName) : m_pRoutines(&g_mdlNodePlainRoutines), m_nFlags(kMdlNodePlain)
{
    mdlnode_cpp::CopyName(m_aName, a_pName, kNameSize);
}

MdlNode::~MdlNode() = default;

// Accepts null. The node is not taken out of its parent's list, so an attached node has to be
// unlinked before it is passed in, as the loop below does for children.
void MdlNode::Delete(MdlNode* a_pNode)
{
    if (a_pNode == nullptr) {
        return;
    }
    if (a_pNode->m_nFlags != 0) {
        // Runs before any child is removed, because the contents routines walk the child list to
        // reach the whole subtree.
        a_pNode->DestroyContents();
    }
    a_pNode->m_nFlags = 0;
    while (a_pNode->m_children.Num() > 0) {
        const int32_t l_nLast = a_pNode->m_children.Num() - 1;
        MdlNode* l_pChild = a_pNode->m_children[l_nLast];
        // Unlinked before it is deleted, so the list never holds a pointer to a freed node. The
        // recursion goes as deep as the tree does.
        a_pNode->m_children.RemoveAt(l_nLast);
        Delete(l_pChild);
    }
    delete a_pNode;
}

// Strictly less, since the terminator needs one place too. A name that fails here would be cut by
// the constructor, and two long names with the same beginning could then become equal.
bool MdlNode::NameFits(const char* a_pName) { return a_pName != nullptr && std::strlen(a_pName) < kNameSize; }

// These conversions rely on the flags alone, as static_cast checks nothing at run time. Flags that
// do not match the constructed type would give a pointer to members that do not exist. A node of
// another kind gives null.
MdlNodeLight* MdlNode::AsLight() { return IsKind(kMdlNodeLight) ? static_cast<MdlNodeLight*>(this) : nullptr; }
MdlNodeEmitter* MdlNode::AsEmitter() { return IsKind(kMdlNodeEmitter) ? static_cast<MdlNodeEmitter*>(this) : nullptr; }
MdlNodeReference* MdlNode::AsReference()
{
    return IsKind(kMdlNodeReference) ? static_cast<MdlNodeReference*>(this) : nullptr;
}
MdlNodeTriMesh* MdlNode::AsTriMesh()
{
    // A trigger's flags hold the trimesh bits, but a trigger carries no mesh.
    return IsKind(kMdlNodeTriMesh) && !IsKind(kMdlNodeTrigger) ? static_cast<MdlNodeTriMesh*>(this) : nullptr;
}
MdlNodeSkin* MdlNode::AsSkin() { return IsKind(kMdlNodeSkin) ? static_cast<MdlNodeSkin*>(this) : nullptr; }
MdlNodeAnimMesh* MdlNode::AsAnimMesh()
{
    return IsKind(kMdlNodeAnimMesh) ? static_cast<MdlNodeAnimMesh*>(this) : nullptr;
}
MdlNodeDanglyMesh* MdlNode::AsDanglyMesh()
{
    return IsKind(kMdlNodeDanglyMesh) ? static_cast<MdlNodeDanglyMesh*>(this) : nullptr;
}
MdlNodeAABB* MdlNode::AsAABB() { return IsKind(kMdlNodeAABB) ? static_cast<MdlNodeAABB*>(this) : nullptr; }

// A child can have one parent only, so one that already has a parent is refused. Adding to the
// list is the last test, which leaves the child untouched on failure and still owned by the
// caller. Only the child itself receives the tree pointer, not nodes already below it, so build
// from the root down if the whole branch needs it.
bool MdlNode::AddChild(MdlNode* a_pChild)
{
    if (a_pChild == nullptr || a_pChild->m_pParent != nullptr || m_children.Add(a_pChild) < 0) {
        return false;
    }
    a_pChild->m_pParent = this;
    a_pChild->m_pTree = m_pTree;
    return true;
}

// Appends all times, then all values, to the node's float list and records where each run starts.
// On an empty list, 2 rows of 3 columns put times at 0 and 1 and values at 2 to 7; a following
// controller with 1 row of 4 columns gets time index 8 and data index 9. Returns the index of the
// record, or -1 with the data unchanged.
int32_t MdlNode::AddController(int32_t a_nType, int32_t a_nRows, int32_t a_nColumns, const float* a_pTimes,
                               const float* a_pValues)
{
    // Rows and columns are checked first so that the product below cannot overflow.
    const int64_t l_nUsed = m_controllerData.Num();
    // 255 is the most that the uint8_t column field can hold. The sum is worked out in 64 bits and
    // includes the data already stored, so the limit applies to the node as a whole and not to one
    // controller.
    if (a_nRows <= 0 || a_nRows > kMaxControllerData || a_nColumns <= 0 || a_nColumns > 255 || a_pTimes == nullptr ||
        a_pValues == nullptr || l_nUsed + a_nRows + static_cast<int64_t>(a_nRows) * a_nColumns > kMaxControllerData) {
        TavResLog("Model node %s: controller %d of %d rows and %d columns refused", m_aName, a_nType, a_nRows,
                  a_nColumns);
        return -1;
    }
    NewController l_controller;
    l_controller.m_nType = a_nType;
    l_controller.m_nRows = static_cast<int16_t>(a_nRows);
    l_controller.m_nTimeIndex = static_cast<int16_t>(l_nUsed);
    l_controller.m_nDataIndex = static_cast<int16_t>(l_nUsed + a_nRows);
    l_controller.m_nColumns = static_cast<uint8_t>(a_nColumns);
    const int32_t l_nValues = a_nRows * a_nColumns;
    // Room for everything is reserved up front, which is why the loops below do not check the
    // result of Add.
    if (!m_controllerData.SetCapacity(static_cast<int32_t>(l_nUsed) + a_nRows + l_nValues)) {
        return -1;
    }
    for (int32_t i = 0; i < a_nRows; ++i) {
        m_controllerData.Add(a_pTimes[i]);
    }
    for (int32_t i = 0; i < l_nValues; ++i) {
        m_controllerData.Add(a_pValues[i]);
    }
    const int32_t l_nIndex = m_controllers.Add(l_controller);
    if (l_nIndex < 0) {
        // Keep data and records in step: the data of a record that was never added goes again.
        while (m_controllerData.Num() > l_nUsed) {
            m_controllerData.RemoveAt(m_controllerData.Num() - 1);
        }
    }
    return l_nIndex;
}

// The first record of a type wins; AddController does not refuse a second one, but it is not found
// here. Use the pointer before adding more controllers, since that can grow the list it points
// into.
const NewController* MdlNode::FindController(int32_t a_nType) const
{
    for (int32_t i = 0; i < m_controllers.Num(); ++i) {
        if (m_controllers[i].m_nType == a_nType) {
            return &m_controllers[i];
        }
    }
    return nullptr;
}

// Records hold indexes rather than pointers so that they survive growth of the data list. The
// returned pointer does not have that protection, and the record must come from this same node.
const float* MdlNode::ControllerTimes(const NewController& a_controller) const
{
    return m_controllerData.Data() + a_controller.m_nTimeIndex;
}

const float* MdlNode::ControllerValues(const NewController& a_controller) const
{
    return m_controllerData.Data() + a_controller.m_nDataIndex;
}

// A null slot means that the kind has nothing to finish, as with plain, camera, reference and
// trigger nodes.
void MdlNode::FinishReading()
{
    if (m_pRoutines->FinishReading != nullptr) {
        m_pRoutines->FinishReading(this);
    }
}

// Adds up the node object and its list storage. Child nodes count only as pointers in the list, so
// the size of a tree takes a call for each node.
size_t MdlNode::EstimateMemory() const
{
    size_t l_nBytes = mdlnode_cpp::ListBytes(m_children) + mdlnode_cpp::ListBytes(m_controllers) +
                      mdlnode_cpp::ListBytes(m_controllerData);
    switch (MdlNodeKindOf(m_nFlags)) {
        case kMdlNodeLight: {
            const MdlNodeLight* l_pLight = static_cast<const MdlNodeLight*>(this);
            // The name list holds pointers, so its own bytes and the buffers behind them are added
            // separately. Each buffer has kNameSize bytes however short the name is, as
            // AddFlareTextureName allocates them.
            l_nBytes += sizeof(MdlNodeLight) + mdlnode_cpp::ListBytes(l_pLight->m_flareTextures) +
                        mdlnode_cpp::ListBytes(l_pLight->m_flareSizes) +
                        mdlnode_cpp::ListBytes(l_pLight->m_flarePositions) +
                        mdlnode_cpp::ListBytes(l_pLight->m_flareColorShifts) +
                        mdlnode_cpp::ListBytes(l_pLight->m_flareTextureNames) +
                        static_cast<size_t>(l_pLight->m_flareTextureNames.Num()) * kNameSize;
            return l_nBytes;
        }
        case kMdlNodeEmitter: return l_nBytes + sizeof(MdlNodeEmitter);
        case kMdlNodeCamera: return l_nBytes + sizeof(MdlNodeCamera);
        case kMdlNodeReference: return l_nBytes + sizeof(MdlNodeReference);
        case kMdlNodeTrigger: return l_nBytes + sizeof(MdlNodeTrigger);
        case kMdlNodePlain: return l_nBytes + sizeof(MdlNode);
        case 0: return l_nBytes;
        default: break;
    }
    // Only mesh kinds get this far; the others returned above. A new kind that is not a mesh needs
    // its own case in the first switch, or this cast would be wrong for it.
    const MdlNodeTriMesh* l_pMesh = static_cast<const MdlNodeTriMesh*>(this);
    l_nBytes += mdlnode_cpp::ListBytes(l_pMesh->m_faces) + mdlnode_cpp::ListBytes(l_pMesh->m_indexArrays) +
                mdlnode_cpp::ListBytes(l_pMesh->m_leftoverIndices) +
                mdlnode_cpp::ListBytes(l_pMesh->m_indexArrayLengths) + mdlnode_cpp::ListBytes(l_pMesh->m_indexBuffers);
    // The index arrays are separate allocations. Their sizes are known only through the list of
    // lengths that runs beside them.
    for (int32_t i = 0; i < l_pMesh->m_indexArrayLengths.Num(); ++i) {
        l_nBytes += static_cast<size_t>(l_pMesh->m_indexArrayLengths[i]) * sizeof(uint32_t);
    }
    switch (MdlNodeKindOf(m_nFlags)) {
        case kMdlNodeSkin: {
            const MdlNodeSkin* l_pSkin = static_cast<const MdlNodeSkin*>(this);
            return l_nBytes + sizeof(MdlNodeSkin) + mdlnode_cpp::ListBytes(l_pSkin->m_weights) +
                   mdlnode_cpp::ListBytes(l_pSkin->m_boneRefInvOrientations) +
                   mdlnode_cpp::ListBytes(l_pSkin->m_boneRefInvPositions) +
                   mdlnode_cpp::ListBytes(l_pSkin->m_boneConstantIndices);
        }
        case kMdlNodeAnimMesh: {
            const MdlNodeAnimMesh* l_pAnim = static_cast<const MdlNodeAnimMesh*>(this);
            return l_nBytes + sizeof(MdlNodeAnimMesh) + mdlnode_cpp::ListBytes(l_pAnim->m_animVerts) +
                   mdlnode_cpp::ListBytes(l_pAnim->m_animTVerts) + mdlnode_cpp::ListBytes(l_pAnim->m_animThird);
        }
        case kMdlNodeDanglyMesh:
            return l_nBytes + sizeof(MdlNodeDanglyMesh) +
                   mdlnode_cpp::ListBytes(static_cast<const MdlNodeDanglyMesh*>(this)->m_constraints);
        case kMdlNodeAABB: return l_nBytes + sizeof(MdlNodeAABB);
        default: return l_nBytes + sizeof(MdlNodeTriMesh);
    }
}

MdlNodeLight::MdlNodeLight(const char* a_pName) : MdlNode(a_pName)
{
    m_pRoutines = &g_mdlNodeLightRoutines;
    m_nFlags = kMdlNodeLight;
}

MdlNodeLight::~MdlNodeLight()
{
    // Normally empty already: the contents routine let the textures go before the destructor ran.
    ReleaseFlareTextures();
    // The names are arrays owned by the light, allocated one by one in AddFlareTextureName.
    for (int32_t i = m_flareTextureNames.Num() - 1; i >= 0; --i) {
        delete[] m_flareTextureNames[i];
    }
    m_flareTextureNames.SetCount(0);
}

// Stores a copy in a buffer of fixed size, so the caller keeps its own string and a long name is
// cut. If the list cannot take the copy, it is freed here and the light is unchanged.
bool MdlNodeLight::AddFlareTextureName(const char* a_pName)
{
    char* l_pCopy = new char[kNameSize];
    mdlnode_cpp::CopyName(l_pCopy, a_pName, kNameSize);
    if (m_flareTextureNames.Add(l_pCopy) < 0) {
        delete[] l_pCopy;
        return false;
    }
    return true;
}

// Drops the textures of an earlier call first, so that a repeat does not add them twice. One
// failing name does not end the loop; the rest are still tried and the result is false. A light
// without flare names gives true.
bool MdlNodeLight::MakeFlareTextures()
{
    ReleaseFlareTextures();
    bool l_bAll = true;
    for (int32_t i = 0; i < m_flareTextureNames.Num(); ++i) {
        CLumTexture* l_pTexture = GetTexture(m_flareTextureNames[i], nullptr);
        if (l_pTexture == nullptr || m_flareTextures.Add(SafePointer<CLumTexture>(l_pTexture)) < 0) {
            CLumTexture::Release(l_pTexture);
            l_bAll = false;
        }
    }
    return l_bAll;
}

// Does nothing on an empty list, so the contents routine, MakeFlareTextures and the destructor can
// all call it in any order. Going from the end keeps the indexes still to be visited valid while
// entries are removed.
void MdlNodeLight::ReleaseFlareTextures()
{
    for (int32_t i = m_flareTextures.Num() - 1; i >= 0; --i) {
        // The plain pointer is kept aside because the entry is gone by the time Release needs it.
        CLumTexture* l_pTexture = m_flareTextures[i].Get();
        // Unlinked first: a safe pointer left in the array would keep the texture alive.
        m_flareTextures[i].Assign(nullptr);
        m_flareTextures.RemoveAt(i);
        CLumTexture::Release(l_pTexture);
    }
    m_flareTextures.SetCount(0);
}

MdlNodeEmitter::MdlNodeEmitter(const char* a_pName) : MdlNode(a_pName)
{
    m_pRoutines = &g_mdlNodeEmitterRoutines;
    m_nFlags = kMdlNodeEmitter;
}

MdlNodeCamera::MdlNodeCamera(const char* a_pName) : MdlNode(a_pName)
{
    m_pRoutines = &g_mdlNodeCameraRoutines;
    m_nFlags = kMdlNodeCamera;
}

MdlNodeReference::MdlNodeReference(const char* a_pName) : MdlNode(a_pName)
{
    m_pRoutines = &g_mdlNodeReferenceRoutines;
    m_nFlags = kMdlNodeReference;
}

// Derives directly from MdlNode although its flags hold the trimesh bits. Code that casts by flags
// must therefore rule out triggers before it treats a node as a mesh.
MdlNodeTrigger::MdlNodeTrigger(const char* a_pName) : MdlNode(a_pName)
{
    m_pRoutines = &g_mdlNodeTriggerRoutines;
    m_nFlags = kMdlNodeTrigger;
}

MdlNodeTriMesh_PostProcess::~MdlNodeTriMesh_PostProcess()
{
    for (int32_t i = m_nodeVertices.Num() - 1; i >= 0; --i) {
        delete m_nodeVertices[i];
    }
}

// Also runs for every derived mesh kind and for nodes made through the new-node slot. Each of
// these empties the shared mirror list, so whatever needs that list must be done before another
// mesh node is created.
MdlNodeTriMesh::MdlNodeTriMesh(const char* a_pName) : MdlNode(a_pName)
{
    m_pRoutines = &g_mdlNodeTriMeshRoutines;
    m_nFlags = kMdlNodeTriMesh;
    // A new mesh starts without the mirror list of the mesh read before it.
    MeshScratch().m_mirror.SetEmpty();
    mdlnode_cpp::CopyName(m_aTextureNames[0], "NULL", kTextureNameSize);
}

// Releases the buffers of the mesh itself; derived classes free their own members before this
// runs. If the handles are no longer valid, ForgetBuffers has to come first, or they would be
// given back to the pool here.
MdlNodeTriMesh::~MdlNodeTriMesh()
{
    FreePostProcess();
    if (m_nLeftoverBuffer != kNoRequest) {
        mdlnode_cpp::ReleaseHandle(m_nLeftoverBuffer);
    }
    for (int32_t i = 0; i < m_indexBuffers.Num(); ++i) {
        mdlnode_cpp::ReleaseHandle(m_indexBuffers[i]);
    }
    for (int32_t i = 0; i < m_indexArrays.Num(); ++i) {
        delete[] m_indexArrays[i];
    }
    mdlnode_cpp::ReleaseHandle(m_nVertexBuffer);
    // Only the sets in use: a set past the count was never made for this mesh.
    const int32_t l_nSets = m_nTextureSetCount > kTextureSets ? kTextureSets : m_nTextureSetCount;
    for (int32_t i = l_nSets - 1; i >= 0; --i) {
        mdlnode_cpp::ReleaseHandle(m_aTextureBuffers[i]);
    }
    mdlnode_cpp::ReleaseHandle(m_nNormalBuffer);
    mdlnode_cpp::ReleaseHandle(m_nColorBuffer);
    for (RequestHandle(&r_group)[3] : m_aFurtherBuffers) {
        // The first handle speaks for its group of three: when it is unset, the other two are not
        // looked at. Code that fills a group must therefore always set the first one.
        if (r_group[0] != kNoRequest) {
            for (RequestHandle& r_nHandle : r_group) {
                mdlnode_cpp::ReleaseHandle(r_nHandle);
            }
        }
    }
}

// The length counts indices, not bytes: 6 indices copy 24 bytes. The mesh owns the copy and the
// caller keeps its own array. Null or an empty array is refused.
bool MdlNodeTriMesh::AddIndexArray(const uint32_t* a_pIndices, int32_t a_nLength)
{
    if (a_pIndices == nullptr || a_nLength <= 0) {
        return false;
    }
    uint32_t* l_pCopy = new uint32_t[static_cast<size_t>(a_nLength)];
    std::memcpy(l_pCopy, a_pIndices, static_cast<size_t>(a_nLength) * sizeof(uint32_t));
    if (m_indexArrays.Add(l_pCopy) < 0) {
        delete[] l_pCopy;
        return false;
    }
    if (m_indexArrayLengths.Add(a_nLength) < 0) {
        // Takes the array back out so that both lists keep the same count; entry i of one belongs
        // to entry i of the other.
        m_indexArrays.RemoveAt(m_indexArrays.Num() - 1);
        delete[] l_pCopy;
        return false;
    }
    return true;
}

// Can be called early to drop the data, and again later: deleting null does nothing, so the
// destructor's own call is then harmless.
void MdlNodeTriMesh::FreePostProcess()
{
    delete m_pPostProcess;
    m_pPostProcess = nullptr;
}

// Clears the handles without giving anything back to the pool, unlike the destructor. That suits
// handles whose requests are already gone; a live request would lose its last reference here. All
// texture sets are cleared, not only those in use, and the index buffer list keeps its length.
void MdlNodeTriMesh::ForgetBuffers()
{
    m_nLeftoverBuffer = kNoRequest;
    for (int32_t i = 0; i < m_indexBuffers.Num(); ++i) {
        m_indexBuffers[i] = kNoRequest;
    }
    m_nVertexBuffer = kNoRequest;
    for (RequestHandle& r_nHandle : m_aTextureBuffers) {
        r_nHandle = kNoRequest;
    }
    m_nNormalBuffer = kNoRequest;
    m_nColorBuffer = kNoRequest;
    for (RequestHandle(&r_group)[3] : m_aFurtherBuffers) {
        for (RequestHandle& r_nHandle : r_group) {
            r_nHandle = kNoRequest;
        }
    }
    // The skin's two handles belong to the derived class, so they are reached through the flags
    // rather than through an override.
    if (MdlNodeSkin* l_pSkin = AsSkin()) {
        l_pSkin->m_aSkinBuffers[0] = kNoRequest;
        l_pSkin->m_aSkinBuffers[1] = kNoRequest;
    }
}

// Every bone name starts as "ROOT", so an entry that is never filled still names a bone.
SkinVertexWeight::SkinVertexWeight()
{
    for (char(&r_name)[MdlNode::kNameSize] : m_aBoneNames) {
        mdlnode_cpp::CopyName(r_name, "ROOT", MdlNode::kNameSize);
    }
}

MdlNodeSkin::MdlNodeSkin(const char* a_pName) : MdlNodeTriMesh(a_pName)
{
    m_pRoutines = &g_mdlNodeSkinRoutines;
    m_nFlags = kMdlNodeSkin;
}

// Runs before the trimesh destructor, which then releases the buffers that all meshes have.
MdlNodeSkin::~MdlNodeSkin()
{
    delete[] m_pOwnedArray;
    mdlnode_cpp::ReleaseHandle(m_aSkinBuffers[0]);
    mdlnode_cpp::ReleaseHandle(m_aSkinBuffers[1]);
}

// Returns the index of the new entry, or a negative number if the list could not take it.
int32_t MdlNodeSkin::AddBoneOrientation() { return m_boneRefInvOrientations.Add(Quaternion{1.0f, 0.0f, 0.0f, 0.0f}); }

MdlNodeAnimMesh::MdlNodeAnimMesh(const char* a_pName) : MdlNodeTriMesh(a_pName)
{
    m_pRoutines = &g_mdlNodeAnimMeshRoutines;
    m_nFlags = kMdlNodeAnimMesh;
}

// Both pointers must be null or come from new[]; a mesh that was never prepared has nothing to
// free.
MdlNodeAnimMesh::~MdlNodeAnimMesh()
{
    delete[] m_pPreparedVerts;
    delete[] m_pPreparedTVerts;
}

MdlNodeDanglyMesh::MdlNodeDanglyMesh(const char* a_pName) : MdlNodeTriMesh(a_pName)
{
    m_pRoutines = &g_mdlNodeDanglyMeshRoutines;
    m_nFlags = kMdlNodeDanglyMesh;
}

// Each box must hang under one parent only, since a shared one would be deleted twice. In a chain
// of 1000 boxes the pending list never holds more than one entry, because each box is taken out
// before its child goes in. A null root frees nothing.
void AABBTreeNode::FreeTree(AABBTreeNode* a_pRoot)
{
    // A box tree read from a file may be a long chain: freed without recursion.
    List<AABBTreeNode*> l_pending;
    if (a_pRoot != nullptr) {
        l_pending.Add(a_pRoot);
    }
    while (l_pending.Num() > 0) {
        AABBTreeNode* l_pBox = l_pending[l_pending.Num() - 1];
        l_pending.RemoveAt(l_pending.Num() - 1);
        // The children are collected before the box is deleted, as their pointers are stored
        // inside it.
        for (AABBTreeNode* l_pChild : l_pBox->m_apChildren) {
            if (l_pChild != nullptr) {
                l_pending.Add(l_pChild);
            }
        }
        delete l_pBox;
    }
}

MdlNodeAABB::MdlNodeAABB(const char* a_pName) : MdlNodeTriMesh(a_pName)
{
    m_pRoutines = &g_mdlNodeAABBRoutines;
    m_nFlags = kMdlNodeAABB;
    // Both switches start at 0 for this kind, whereas the trimesh constructor, which has already
    // run, does not touch them.
    m_nRender = 0;
    m_nShadow = 0;
}

// The box tree is owned by the node and goes first; the trimesh destructor then frees the mesh
// data.
MdlNodeAABB::~MdlNodeAABB() { AABBTreeNode::FreeTree(m_pBoxTree); }
