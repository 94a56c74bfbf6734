// Model nodes: the tree of named nodes that makes up a model's geometry and an animation's keys.
//
// Every node has a name, a parent, owned children, a kind and controllers (keyed or constant values
// for position, orientation, scale, colour and the other properties of its kind). Behaviour is
// chosen through the node's routine table, one static table per kind, installed by the kind's
// constructor: nodes of a compiled model get the same tables, never anything from the file.
//
// Kind flags nest, so a node is of kind K when (flags & K) == K: every skin is a trimesh, every
// trimesh a plain node. A flags value of 0 marks a node whose destruction has begun.
//
//   plain 0x001   light 0x003   emitter 0x005   camera 0x009   reference 0x011
//   trimesh 0x021   skin 0x061   animmesh 0x0A1   danglymesh 0x121   aabb 0x221   trigger 0x421
//
// Ownership: a node owns its children, its controller lists and every list and array of its kind;
// a light owns one reference on each flare texture and its name strings; a mesh owns its
// vertex-request handles and its reading data. Nodes are freed only through MdlNode::Delete.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumarin/maxface.h"
#include "lumarin/requestpool.h"
#include "lumarin/texture.h"
#include "math3d/list.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

struct MaxTree;
struct MdlNode;
struct MdlNodeTriMesh;
class Part;
class Gob;

// Kind flags.
constexpr int32_t kMdlNodePlain = 0x001;
constexpr int32_t kMdlNodeLight = 0x003;
constexpr int32_t kMdlNodeEmitter = 0x005;
constexpr int32_t kMdlNodeCamera = 0x009;
constexpr int32_t kMdlNodeReference = 0x011;
constexpr int32_t kMdlNodeTriMesh = 0x021;
constexpr int32_t kMdlNodeSkin = 0x061;
constexpr int32_t kMdlNodeAnimMesh = 0x0A1;
constexpr int32_t kMdlNodeDanglyMesh = 0x121;
constexpr int32_t kMdlNodeAABB = 0x221;
constexpr int32_t kMdlNodeTrigger = 0x421;

inline bool MdlNodeFlagsAre(int32_t a_nFlags, int32_t a_nKind) { return (a_nFlags & a_nKind) == a_nKind; }
// The most specific kind of the flags, tested light, camera, danglymesh, animmesh, emitter,
// reference, aabb, skin, trigger, trimesh, plain; 0 when none holds (flags 0).
int32_t MdlNodeKindOf(int32_t a_nFlags);

// Controller types of every node, of lights and of meshes.
constexpr int32_t kControllerPosition = 8;
constexpr int32_t kControllerOrientation = 20;
constexpr int32_t kControllerScale = 36;
constexpr int32_t kControllerLightColor = 76;
constexpr int32_t kControllerLightRadius = 88;
constexpr int32_t kControllerLightShadowRadius = 96;
constexpr int32_t kControllerLightVerticalDisplacement = 100;
constexpr int32_t kControllerLightMultiplier = 140;
constexpr int32_t kControllerSelfIllumColor = 100;
constexpr int32_t kControllerAlpha = 128;

// Emitter controller types by keyword; null for a word that names none.
struct MdlControllerName {
    const char* m_pName;
    int32_t m_nType;
};
const MdlControllerName* FindEmitterController(const char* a_pName);
const MdlControllerName* FindEmitterControllerByType(int32_t a_nType);
// All 39, in the order the model text tests them.
extern const MdlControllerName g_aEmitterControllers[39];

// One controller of a node: its rows lie in the node's controller data, all key times from
// m_nTimeIndex, then rows x columns values from m_nDataIndex. A constant has one row at time 0.
struct NewController {
    int32_t m_nType = 0;
    int16_t m_nRows = 0;
    int16_t m_nTimeIndex = 0;
    int16_t m_nDataIndex = 0;
    uint8_t m_nColumns = 0;
    uint8_t m_nSpare = 0;
};

// The routines of one node kind. Slots left null here are filled by the code that brings their
// bodies: the text reader (ReadLine), controller application (ApplyControllers), parts (NewPart),
// mesh preparation and skinning (FinishReading of meshes, Prepare, Release). A null FinishReading
// does nothing; a null NewPart makes no part, as the trigger kind wants.
struct MdlNodeRoutines {
    // Releases what the node owns outside its own fields, then the contents of its children.
    void (*DestroyContents)(MdlNode* a_pNode);
    // Handles one line of the node's text block; non-zero when the line was taken.
    int (*ReadLine)(MdlNode* a_pNode, char* a_pLine);
    // Runs once after the node's "endnode" line.
    void (*FinishReading)(MdlNode* a_pNode);
    // Gives the part the node's controller values at the time, blended in with the weight; the
    // previous time tells which keys the time passed.
    void (*ApplyControllers)(MdlNode* a_pNode, Part* a_pPart, float a_fPreviousTime, float a_fTime,
                             float a_fWeight);
    // A new, empty node of the node's kind with the same name.
    MdlNode* (*NewNode)(const MdlNode* a_pNode);
    Part* (*NewPart)(MdlNode* a_pNode, Gob* a_pObject);
    void (*Prepare)(MdlNodeTriMesh* a_pNode);
    void (*Release)(MdlNodeTriMesh* a_pNode);
};

struct MdlNodeLight;
struct MdlNodeEmitter;
struct MdlNodeReference;
struct MdlNodeSkin;
struct MdlNodeAnimMesh;
struct MdlNodeDanglyMesh;
struct MdlNodeAABB;

struct MdlNode {
    // Room for the name, terminator included.
    static constexpr int kNameSize = 32;
    // Rows and indices of controllers are 16-bit: the packed data of one node stays below this.
    static constexpr int32_t kMaxControllerData = 32767;
    // Freeing and numbering walk the tree recursively: readers refuse trees deeper than this.
    static constexpr int kMaxDepth = 256;

    // Builds the lists empty and copies the name (cut to 31 characters; null leaves it empty).
    explicit MdlNode(const char* a_pName = nullptr);
    MdlNode(const MdlNode&) = delete;
    MdlNode& operator=(const MdlNode&) = delete;

    // Frees a node and its subtree: runs the destroy-contents routine unless the flags are 0, sets
    // them to 0, deletes the children from the last to the first, then the node's own data. Null
    // is ignored.
    static void Delete(MdlNode* a_pNode);
    // Whether a name fits the name field (31 characters).
    static bool NameFits(const char* a_pName);

    bool IsKind(int32_t a_nKind) const { return MdlNodeFlagsAre(m_nFlags, a_nKind); }
    MdlNodeLight* AsLight();
    MdlNodeEmitter* AsEmitter();
    MdlNodeReference* AsReference();
    MdlNodeTriMesh* AsTriMesh();
    MdlNodeSkin* AsSkin();
    MdlNodeAnimMesh* AsAnimMesh();
    MdlNodeDanglyMesh* AsDanglyMesh();
    MdlNodeAABB* AsAABB();

    // Appends a child and makes this node its parent, in this node's tree; false when the list
    // cannot grow or the child already has a parent.
    bool AddChild(MdlNode* a_pChild);
    // Appends a controller of a_nRows rows of a_nColumns values: the times, then the values row by
    // row. Answers its index; -1 (with a log line) for no rows, 0 or more than 255 columns, or
    // data past the 16-bit indices.
    int32_t AddController(int32_t a_nType, int32_t a_nRows, int32_t a_nColumns, const float* a_pTimes,
                          const float* a_pValues);
    // The first controller of the type, or null.
    const NewController* FindController(int32_t a_nType) const;
    const float* ControllerTimes(const NewController& a_controller) const;
    const float* ControllerValues(const NewController& a_controller) const;

    // The kind's routines.
    void DestroyContents() { m_pRoutines->DestroyContents(this); }
    void FinishReading();
    MdlNode* NewNode() const { return m_pRoutines->NewNode(this); }

    // Bytes the node and its arrays take (not its children).
    size_t EstimateMemory() const;

    const MdlNodeRoutines* m_pRoutines;
    int32_t m_nInheritColor = 0;
    int32_t m_nNodeNumber = 0;
    char m_aName[kNameSize];
    MaxTree* m_pTree = nullptr;
    MdlNode* m_pParent = nullptr;
    List<MdlNode*> m_children;
    List<NewController> m_controllers;
    List<float> m_controllerData;
    int32_t m_nFlags;

protected:
    // Nodes die through Delete, which runs the contents routine before any destructor.
    virtual ~MdlNode();
};

// Runs the destroy-contents routine of every child (the common tail of every kind's routine).
void MdlNodeDestroyChildrenContents(MdlNode* a_pNode);

struct MdlNodeLight : MdlNode {
    explicit MdlNodeLight(const char* a_pName = nullptr);

    // One handle per flare texture name; false when a texture could not be had.
    bool MakeFlareTextures();
    // Lets go of every flare texture, last first, and empties the list.
    void ReleaseFlareTextures();
    // Appends a copy of the name; false when the list cannot grow.
    bool AddFlareTextureName(const char* a_pName);

    float m_fFlareRadius = 0.0f;
    List<SafePointer<CLumTexture>> m_flareTextures;
    List<float> m_flareSizes;
    List<float> m_flarePositions;
    List<Vector> m_flareColorShifts;
    List<char*> m_flareTextureNames;
    int32_t m_nLightPriority = 5;
    int32_t m_nAmbientOnly = 0;
    int32_t m_nIsDynamic = 1;
    int32_t m_nAffectDynamic = 1;
    int32_t m_nShadow = 1;
    int32_t m_nGenerateFlare = 0;
    int32_t m_nFadingLight = 1;

protected:
    ~MdlNodeLight() override;
};

struct MdlNodeEmitter : MdlNode {
    static constexpr int kTextSize = 32;
    static constexpr int kTextureSize = 64;
    static constexpr int kChunkNameSize = 16;

    // Emitter flag bits, only ever set by the model text.
    static constexpr int32_t kFlagP2P = 0x1;
    static constexpr int32_t kFlagP2PSel = 0x2;
    static constexpr int32_t kFlagAffectedByWind = 0x4;
    static constexpr int32_t kFlagTinted = 0x8;
    static constexpr int32_t kFlagBounce = 0x10;
    static constexpr int32_t kFlagRandom = 0x20;
    static constexpr int32_t kFlagInherit = 0x40;
    static constexpr int32_t kFlagInheritVel = 0x80;
    static constexpr int32_t kFlagInheritLocal = 0x100;
    static constexpr int32_t kFlagSplat = 0x200;
    static constexpr int32_t kFlagInheritPart = 0x400;

    explicit MdlNodeEmitter(const char* a_pName = nullptr);

    int32_t m_nEmitterFlags = 0;
    int16_t m_nRenderOrder = 0;
    int32_t m_nSpawnType = 0;
    int32_t m_nXGrid = 0;
    int32_t m_nYGrid = 0;
    int32_t m_nLoop = 0;
    int32_t m_nTwoSidedTex = 0;
    char m_aUpdate[kTextSize] = {};
    char m_aRender[kTextSize] = {};
    char m_aBlend[kTextSize] = {};
    char m_aTexture[kTextureSize] = {};
    char m_aChunkName[kChunkNameSize] = {};
    float m_fDeadSpace = 0.0f;
    float m_fBlastRadius = 0.0f;
    float m_fBlastLength = 0.0f;

protected:
    ~MdlNodeEmitter() override = default;
};

struct MdlNodeCamera : MdlNode {
    explicit MdlNodeCamera(const char* a_pName = nullptr);

protected:
    ~MdlNodeCamera() override = default;
};

struct MdlNodeReference : MdlNode {
    static constexpr int kRefModelSize = 64;

    explicit MdlNodeReference(const char* a_pName = nullptr);

    char m_aRefModel[kRefModelSize] = {};
    int32_t m_nReattachable = 0;

protected:
    ~MdlNodeReference() override = default;
};

// Only compiled models carry triggers: a node that reads no lines and makes no part.
struct MdlNodeTrigger : MdlNode {
    explicit MdlNodeTrigger(const char* a_pName = nullptr);

protected:
    ~MdlNodeTrigger() override = default;
};

// One face while a mesh is read; gone when the mesh is finished.
struct MaxFace_PostProcess {
    int32_t m_aVertexIndices[3] = {0, 0, 0};
    // Three per texture set, four sets.
    int32_t m_aTextureVertexIndices[12] = {};
    int32_t m_nSmoothingGroup = 0;
    int32_t m_nSurfaceId = 0;
    int32_t m_aThirdIndices[3] = {0, 0, 0};
};

// One face corner while a mesh is welded; the welding code defines the derived records.
struct NodeVertex {
    virtual ~NodeVertex() = default;

    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    Vector m_aTextureCoords[4] = {};
    Vector m_vNormal{0.0f, 0.0f, 0.0f};
    Vector m_vColor{1.0f, 1.0f, 1.0f};
    uint8_t m_nFaceTag = 0;
    uint8_t m_nTextureSetMask = 0;
    uint8_t m_nKindTag = 0;
};

// A mesh's reading-time data.
struct MdlNodeTriMesh_PostProcess {
    MdlNodeTriMesh_PostProcess() = default;
    // Deletes the vertex records it still holds.
    ~MdlNodeTriMesh_PostProcess();
    MdlNodeTriMesh_PostProcess(const MdlNodeTriMesh_PostProcess&) = delete;
    MdlNodeTriMesh_PostProcess& operator=(const MdlNodeTriMesh_PostProcess&) = delete;

    List<Vector> m_verts;
    List<Vector> m_tverts[4];
    List<Vector> m_colors;
    List<MaxFace_PostProcess> m_faces;
    List<Vector> m_further;
    List<NodeVertex*> m_nodeVertices;
    List<int32_t> m_ints;
};

struct MdlNodeTriMesh : MdlNode {
    static constexpr int kTextureNameSize = 64;
    static constexpr int kTextureSets = 4;
    // Primitive kinds of the index arrays.
    static constexpr uint8_t kPrimitiveTriangles = 3;
    static constexpr uint8_t kPrimitiveStrips = 4;

    explicit MdlNodeTriMesh(const char* a_pName = nullptr);

    // Appends an index array of a_nLength indices (copied) with its length; false when refused.
    bool AddIndexArray(const uint32_t* a_pIndices, int32_t a_nLength);
    // Drops the reading data.
    void FreePostProcess();
    // Sets every vertex-request handle to none without releasing it: a compiled tree's requests
    // belong to the tree's handle list, which releases them.
    void ForgetBuffers();

    List<MaxFace> m_faces;
    Vector m_vBoundsMin{0.0f, 0.0f, 0.0f};
    Vector m_vBoundsMax{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    Vector m_vCenter{0.0f, 0.0f, 0.0f};
    Vector m_vDiffuse{0.8f, 0.8f, 0.8f};
    Vector m_vAmbient{0.2f, 0.2f, 0.2f};
    Vector m_vSpecular{0.0f, 0.0f, 0.0f};
    float m_fShininess = 1.0f;
    int32_t m_nShadow = 1;
    int32_t m_nBeaming = 0;
    int32_t m_nRender = 1;
    int32_t m_nTransparencyHint = 0;
    int32_t m_nReserved = 0;
    // The first is the mesh's own texture, "NULL" when it has none.
    char m_aTextureNames[kTextureSets][kTextureNameSize] = {};
    int32_t m_nTileFade = 0;
    List<uint32_t*> m_indexArrays;
    List<uint32_t> m_leftoverIndices;
    List<int32_t> m_indexArrayLengths;
    List<RequestHandle> m_indexBuffers;
    RequestHandle m_nLeftoverBuffer = kNoRequest;
    int32_t m_nLeftoverCount = 0;
    uint8_t m_nPrimitiveKind = 0;
    MdlNodeTriMesh_PostProcess* m_pPostProcess = nullptr;
    RequestHandle m_nVertexBuffer = kNoRequest;
    int16_t m_nVertexCount = 0;
    int16_t m_nTextureSetCount = 0;
    RequestHandle m_aTextureBuffers[kTextureSets] = {kNoRequest, kNoRequest, kNoRequest, kNoRequest};
    RequestHandle m_nNormalBuffer = kNoRequest;
    RequestHandle m_nColorBuffer = kNoRequest;
    // Two groups of three; the first holds the tangent rows of bump-mapped meshes.
    RequestHandle m_aFurtherBuffers[2][3] = {{kNoRequest, kNoRequest, kNoRequest},
                                             {kNoRequest, kNoRequest, kNoRequest}};
    uint8_t m_nLightmapped = 0;
    uint8_t m_nRotateTexture = 0;
    float m_fSurfaceArea = 0.0f;
    int32_t m_nFurther = 0;

protected:
    ~MdlNodeTriMesh() override;
};

struct SkinVertexWeight {
    static constexpr int kBones = 4;

    SkinVertexWeight();

    char m_aBoneNames[kBones][MdlNode::kNameSize];
    float m_aWeights[kBones] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_aBoneIndices[2] = {-1, -1};
    // Bone and weight pairs the line named.
    int32_t m_nPairs = 0;
};

struct MdlNodeSkin : MdlNodeTriMesh {
    explicit MdlNodeSkin(const char* a_pName = nullptr);

    // Appends a new inverse bone orientation, the identity; its index or -1.
    int32_t AddBoneOrientation();

    List<SkinVertexWeight> m_weights;
    RequestHandle m_aSkinBuffers[2] = {kNoRequest, kNoRequest};
    // The part-to-slot map once the bone slots are built: one entry per part of the tree in
    // pre-order, the part's bone slot or -1; m_nOwnedArrayLength entries.
    int16_t* m_pOwnedArray = nullptr;
    int32_t m_nOwnedArrayLength = 0;
    // The pre-order part index of each bone slot, one entry per slot.
    List<int16_t> m_slotParts;
    List<Quaternion> m_boneRefInvOrientations;
    List<Vector> m_boneRefInvPositions;
    List<int32_t> m_boneConstantIndices;

protected:
    ~MdlNodeSkin() override;
};

struct MdlNodeAnimMesh : MdlNodeTriMesh {
    explicit MdlNodeAnimMesh(const char* a_pName = nullptr);

    float m_fSamplePeriod = 0.0f;
    List<Vector> m_animVerts;
    List<Vector> m_animTVerts;
    List<Vector> m_animThird;
    // Built when prepared: every vertex's positions and texture coordinates in all samples, the
    // samples of one vertex together; m_aFurther holds the samples per vertex of each.
    Vector* m_pPreparedVerts = nullptr;
    Vector* m_pPreparedTVerts = nullptr;
    int32_t m_aFurther[2] = {0, 0};

protected:
    ~MdlNodeAnimMesh() override;
};

struct MdlNodeDanglyMesh : MdlNodeTriMesh {
    explicit MdlNodeDanglyMesh(const char* a_pName = nullptr);

    List<float> m_constraints;
    float m_fDisplacement = 0.0f;
    float m_fTightness = 0.0f;
    float m_fPeriod = 0.0f;

protected:
    ~MdlNodeDanglyMesh() override = default;
};

// A box of a walk or collision mesh's box tree; it owns its two children.
struct AABBTreeNode {
    // Frees the box and every box below it.
    static void FreeTree(AABBTreeNode* a_pRoot);

    Vector m_vMin{0.0f, 0.0f, 0.0f};
    Vector m_vMax{0.0f, 0.0f, 0.0f};
    AABBTreeNode* m_apChildren[2] = {nullptr, nullptr};
    // -1 for inner boxes.
    int32_t m_nFace = -1;
    int32_t m_nFurther = 0;
};

struct MdlNodeAABB : MdlNodeTriMesh {
    // Walk meshes are neither drawn nor cast shadows.
    explicit MdlNodeAABB(const char* a_pName = nullptr);

    AABBTreeNode* m_pBoxTree = nullptr;

protected:
    ~MdlNodeAABB() override;
};

// The routine tables, one per kind.
extern const MdlNodeRoutines g_mdlNodePlainRoutines;
extern const MdlNodeRoutines g_mdlNodeLightRoutines;
extern const MdlNodeRoutines g_mdlNodeEmitterRoutines;
extern const MdlNodeRoutines g_mdlNodeCameraRoutines;
extern const MdlNodeRoutines g_mdlNodeReferenceRoutines;
extern const MdlNodeRoutines g_mdlNodeTriggerRoutines;
extern const MdlNodeRoutines g_mdlNodeTriMeshRoutines;
extern const MdlNodeRoutines g_mdlNodeSkinRoutines;
extern const MdlNodeRoutines g_mdlNodeAnimMeshRoutines;
extern const MdlNodeRoutines g_mdlNodeDanglyMeshRoutines;
extern const MdlNodeRoutines g_mdlNodeAABBRoutines;

// A new node of the kind (one of the eleven kind values), named; null for any other value. The
// compiled-model reader and the text reader make their nodes through it.
MdlNode* NewMdlNodeOfKind(int32_t a_nKind, const char* a_pName);
