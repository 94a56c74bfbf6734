/*
 * Builds small models in memory for tests, each with a fixed shape and fixed numbers. Each public
 * builder creates a Model, gives it a root through Root, hangs further nodes below it with Child,
 * and then fills those nodes through the shared helpers or by direct assignment. Root has to run
 * before Child, because Child finds the tree through its parent. Geometry goes into request pool
 * buffers as byte patterns whose seeds differ from mesh to mesh. The result is a raw pointer from
 * new that nothing here deletes.
 */
#include <cstring>

#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/requestpool.h"
#include "testsupport/modelbin.h"

namespace modelbuilders_cpp {

// A request filled with a_nBytes of a counting pattern that starts at a_nSeed.
RequestHandle Filled(int32_t a_nBytes, uint8_t a_nSeed)
{
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(1, a_nBytes, 0, 0, l_nHandle);
    uint8_t* l_pData = static_cast<uint8_t*>(RequestPoolGetData(l_nHandle, 0));
    for (int32_t i = 0; i < a_nBytes; ++i) {
        // The sum wraps at 256, so a run longer than 256 bytes would repeat itself.
        l_pData[i] = static_cast<uint8_t>(a_nSeed + i);
    }
    return l_nHandle;
}

// 16-bit indices in a request.
RequestHandle Indices(std::initializer_list<uint16_t> a_indices)
{
    RequestHandle l_nHandle = kNoRequest;
    // Two bytes per index, written low byte first whatever the host's byte order: {1, 2, 3} takes
    // six bytes, 01 00 02 00 03 00.
    RequestPoolAllocate(1, static_cast<int32_t>(a_indices.size() * 2), 2, 0, l_nHandle);
    uint8_t* l_pData = static_cast<uint8_t*>(RequestPoolGetData(l_nHandle, 0));
    for (uint16_t l_nIndex : a_indices) {
        *l_pData++ = static_cast<uint8_t>(l_nIndex & 0xFF);
        *l_pData++ = static_cast<uint8_t>(l_nIndex >> 8);
    }
    return l_nHandle;
}

// Creates the node, links it below the parent and then numbers it in the parent's tree. The
// parent's m_pTree must be set by then, also when the parent is itself a child, as with "knee"
// below "hip". Nodes are numbered in the order of the calls, parents before children.
MdlNode* Child(MdlNode* a_pParent, int32_t a_nKind, const char* a_pName)
{
    MdlNode* l_pNode = NewMdlNodeOfKind(a_nKind, a_pName);
    a_pParent->AddChild(l_pNode);
    a_pParent->m_pTree->NumberNode(l_pNode);
    return l_pNode;
}

// The root has no parent to take a tree from, so m_pTree is set by hand here, before any Child
// call needs it. It serves models and animations alike. An earlier root would be overwritten
// without being deleted, so call it once per tree.
void Root(MaxTree* a_pTree, const char* a_pName)
{
    a_pTree->m_pRoot = NewMdlNodeOfKind(kMdlNodePlain, a_pName);
    a_pTree->m_pRoot->m_pTree = a_pTree;
    a_pTree->NumberNode(a_pTree->m_pRoot);
}

// A quad of four vertices and two faces: positions, normals, one texture set, colours, an index
// array and its buffer, and a leftover strip.
void FillQuad(MdlNodeTriMesh* a_pMesh, uint8_t a_nSeed)
{
    a_pMesh->m_nVertexCount = 4;
    a_pMesh->m_nTextureSetCount = 1;
    // Sizes are vertex count times bytes per vertex: 48, 48, 32 and 16. The seeds lie 50 apart,
    // more than the longest buffer, so the patterns do not overlap: seed 1 gives 1-48, 51-98,
    // 101-132 and 151-166. With seed 120 the colour seed 270 wraps to 14.
    a_pMesh->m_nVertexBuffer = Filled(4 * 12, a_nSeed);
    a_pMesh->m_nNormalBuffer = Filled(4 * 12, static_cast<uint8_t>(a_nSeed + 50));
    a_pMesh->m_aTextureBuffers[0] = Filled(4 * 8, static_cast<uint8_t>(a_nSeed + 100));
    a_pMesh->m_nColorBuffer = Filled(4 * 4, static_cast<uint8_t>(a_nSeed + 150));
    // The two triangles share the edge between vertices 1 and 2.
    const int16_t l_aCorners[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (int i = 0; i < 2; ++i) {
        MaxFace l_face;
        l_face.m_vPlaneNormal = Vector{0.0f, 0.0f, 1.0f};
        l_face.m_fPlaneDistance = 0.5f * static_cast<float>(i);
        l_face.m_nSurfaceId = i + 3;
        // Each face names the other as its neighbour (1 - 0 = 1, 1 - 1 = 0); -1 fills the two
        // slots without one.
        l_face.m_aAdjacentFaces[0] = static_cast<int16_t>(1 - i);
        l_face.m_aAdjacentFaces[1] = -1;
        l_face.m_aAdjacentFaces[2] = -1;
        std::memcpy(l_face.m_aVertexIndices, l_aCorners[i], sizeof(l_aCorners[i]));
        a_pMesh->m_faces.Add(l_face);
    }
    // The same six indices go in twice, as 32-bit values here and as packed 16-bit values in the
    // request below. Both must agree with l_aCorners.
    const uint32_t l_aIndices[] = {0, 1, 2, 2, 1, 3};
    a_pMesh->AddIndexArray(l_aIndices, 6);
    a_pMesh->m_indexBuffers.Add(Indices({0, 1, 2, 2, 1, 3}));
    a_pMesh->m_leftoverIndices.Add(3);
    // Matches the three indices placed in the leftover buffer.
    a_pMesh->m_nLeftoverCount = 3;
    a_pMesh->m_nLeftoverBuffer = Indices({1, 2, 3});
    a_pMesh->m_nPrimitiveKind = MdlNodeTriMesh::kPrimitiveTriangles;
    a_pMesh->m_vBoundsMin = Vector{-1.0f, -1.0f, 0.0f};
    a_pMesh->m_vBoundsMax = Vector{1.0f, 1.0f, 0.0f};
    // The bounds run from -1 to 1 in x and y, so a corner lies sqrt(1 + 1) = 1.4142 from the
    // centre, and the area further down is 2 * 2 = 4.
    a_pMesh->m_fRadius = 1.4142f;
    a_pMesh->m_vDiffuse = Vector{1.0f, 0.5f, 0.25f};
    a_pMesh->m_fSurfaceArea = 4.0f;
    std::strcpy(a_pMesh->m_aTextureNames[0], "stone01");
    std::strcpy(a_pMesh->m_aTextureNames[1], "stone01_env");
}

// The position has two rows of three columns: (0, 0, 0) at time 0 and (1, 2, 3) at time 1. The
// orientation has a single row of four, so it uses just the first entry of the shared time array.
void AddPositionAndOrientation(MdlNode* a_pNode)
{
    const float l_aTimes[] = {0.0f, 1.0f};
    const float l_aPositions[] = {0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f};
    a_pNode->AddController(kControllerPosition, 2, 3, l_aTimes, l_aPositions);
    const float l_aOrientation[] = {0.0f, 0.0f, 0.7071f, 0.7071f};
    a_pNode->AddController(kControllerOrientation, 1, 4, l_aTimes, l_aOrientation);
}

}  // namespace modelbuilders_cpp

using namespace modelbuilders_cpp;

Model* qdv::test::BuildQuadModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    l_pModel->m_nClassification = Model::kClassTile;
    l_pModel->m_nFog = 0;
    l_pModel->m_fAnimationScale = 2.0f;
    Root(l_pModel, a_pName);
    // The kind given to Child and the As... call must name the same node type, since the resulting
    // pointer is used at once.
    MdlNodeTriMesh* l_pMesh = Child(l_pModel->m_pRoot, kMdlNodeTriMesh, "plane")->AsTriMesh();
    FillQuad(l_pMesh, 1);
    AddPositionAndOrientation(l_pMesh);
    l_pMesh->m_nInheritColor = 1;
    return l_pModel;
}

// The tree is root, hip, knee, with the skin "leg" beside the hip rather than under it. Both bones
// exist before the weights refer to them by name and index.
Model* qdv::test::BuildSkinModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    l_pModel->m_nClassification = Model::kClassCharacter;
    Root(l_pModel, a_pName);
    MdlNode* l_pHip = Child(l_pModel->m_pRoot, kMdlNodePlain, "hip");
    MdlNode* l_pKnee = Child(l_pHip, kMdlNodePlain, "knee");
    AddPositionAndOrientation(l_pKnee);
    MdlNodeSkin* l_pSkin = Child(l_pModel->m_pRoot, kMdlNodeSkin, "leg")->AsSkin();
    FillQuad(l_pSkin, 7);
    l_pSkin->m_aSkinBuffers[0] = Filled(4 * 16, 20);
    l_pSkin->m_aSkinBuffers[1] = Filled(4 * 8, 30);
    for (int i = 0; i < 4; ++i) {
        SkinVertexWeight l_weight;
        std::strcpy(l_weight.m_aBoneNames[0], "hip");
        std::strcpy(l_weight.m_aBoneNames[1], "knee");
        // The two weights add up to 1 for each vertex: 0 and 1, 0.25 and 0.75, 0.5 and 0.5, then
        // 0.75 and 0.25. Names, weights and bone indices share a slot number, so slot 0 is the hip
        // throughout.
        l_weight.m_aWeights[0] = 0.25f * static_cast<float>(i);
        l_weight.m_aWeights[1] = 1.0f - l_weight.m_aWeights[0];
        l_weight.m_aBoneIndices[0] = 1;
        l_weight.m_aBoneIndices[1] = 2;
        l_weight.m_nPairs = 2;
        l_pSkin->m_weights.Add(l_weight);
    }
    // One entry per bone in each of three parallel lists; the indices 1 and 2 repeat those used in
    // the weights.
    for (int i = 0; i < 2; ++i) {
        l_pSkin->m_boneRefInvOrientations.Add(Quaternion{0.5f, 0.5f, -0.5f, 0.5f * static_cast<float>(i)});
        l_pSkin->m_boneRefInvPositions.Add(Vector{0.0f, 0.1f * static_cast<float>(i), -1.0f});
        l_pSkin->m_boneConstantIndices.Add(i + 1);
    }
    return l_pModel;
}

Model* qdv::test::BuildEmitterModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    l_pModel->m_nClassification = Model::kClassEffect;
    Root(l_pModel, a_pName);
    MdlNodeEmitter* l_pEmitter = Child(l_pModel->m_pRoot, kMdlNodeEmitter, "sparks")->AsEmitter();
    l_pEmitter->m_nEmitterFlags = MdlNodeEmitter::kFlagBounce | MdlNodeEmitter::kFlagTinted;
    l_pEmitter->m_nRenderOrder = -2;
    l_pEmitter->m_nXGrid = 4;
    l_pEmitter->m_nYGrid = 2;
    l_pEmitter->m_nLoop = 1;
    std::strcpy(l_pEmitter->m_aUpdate, "Fountain");
    std::strcpy(l_pEmitter->m_aRender, "Normal");
    std::strcpy(l_pEmitter->m_aBlend, "Lighten");
    std::strcpy(l_pEmitter->m_aTexture, "fx_spark");
    std::strcpy(l_pEmitter->m_aChunkName, "chunk");
    l_pEmitter->m_fBlastRadius = 3.5f;
    const float l_aTimes[] = {0.0f, 0.5f, 1.0f};
    const float l_aRates[] = {10.0f, 20.0f, 0.0f};
    // The type is looked up by name and dereferenced directly, so the name must be one the lookup
    // knows. Three rows of one column: 10, 20 and 0 at times 0, 0.5 and 1.
    l_pEmitter->AddController(FindEmitterController("birthrate")->m_nType, 3, 1, l_aTimes, l_aRates);
    // A Bezier controller of one column: value, in and out tangent per key, three numbers a row.
    NewController l_bezier;
    l_bezier.m_nType = FindEmitterController("sizeStart")->m_nType;
    l_bezier.m_nRows = 2;
    // The indices must be taken before the loop below appends anything. The two key times come
    // first, so the rows start two places later: with 6 floats already stored, the times would sit
    // at 6 and 7 and the data from 8.
    l_bezier.m_nTimeIndex = static_cast<int16_t>(l_pEmitter->m_controllerData.Num());
    l_bezier.m_nDataIndex = static_cast<int16_t>(l_bezier.m_nTimeIndex + 2);
    l_bezier.m_nColumns = 0x11;
    // Two times (0 and 2), then the rows (1, 0.5, -0.5) and (3, -1, 0): 2 + 2 * 3 = 8 floats.
    for (float l_f : {0.0f, 2.0f, 1.0f, 0.5f, -0.5f, 3.0f, -1.0f, 0.0f}) {
        l_pEmitter->m_controllerData.Add(l_f);
    }
    l_pEmitter->m_controllers.Add(l_bezier);
    return l_pModel;
}

Model* qdv::test::BuildLightModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    Root(l_pModel, a_pName);
    MdlNodeLight* l_pLight = Child(l_pModel->m_pRoot, kMdlNodeLight, "torchlight")->AsLight();
    l_pLight->m_fFlareRadius = 12.0f;
    l_pLight->m_nGenerateFlare = 1;
    l_pLight->m_nLightPriority = 2;
    l_pLight->m_nShadow = 0;
    const char* const l_apNames[] = {"fx_flare1", "fx_flare2"};
    // Each pass adds one flare to all four lists, which keeps size, position, colour shift and
    // texture name at the same index.
    for (int i = 0; i < 2; ++i) {
        l_pLight->m_flareSizes.Add(0.5f + static_cast<float>(i));
        l_pLight->m_flarePositions.Add(0.25f * static_cast<float>(i));
        l_pLight->m_flareColorShifts.Add(Vector{0.0f, 0.1f, 0.2f * static_cast<float>(i)});
        l_pLight->AddFlareTextureName(l_apNames[i]);
    }
    const float l_aTime[] = {0.0f};
    const float l_aColor[] = {1.0f, 0.8f, 0.5f};
    l_pLight->AddController(kControllerLightColor, 1, 3, l_aTime, l_aColor);
    return l_pModel;
}

Model* qdv::test::BuildAnimatedModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    Root(l_pModel, a_pName);
    MdlNode* l_pRoot = l_pModel->m_pRoot;
    MdlNodeAnimMesh* l_pWave = Child(l_pRoot, kMdlNodeAnimMesh, "wave")->AsAnimMesh();
    FillQuad(l_pWave, 40);
    l_pWave->m_fSamplePeriod = 0.5f;
    for (int i = 0; i < 8; ++i) {
        l_pWave->m_animVerts.Add(Vector{static_cast<float>(i), 0.0f, 1.0f});
        l_pWave->m_animTVerts.Add(Vector{0.0f, static_cast<float>(i) / 8.0f, 0.0f});
    }
    l_pWave->m_animThird.Add(Vector{1.0f, 2.0f, 3.0f});
    // Prepared samples: two positions and three texture coordinates for each of the four vertices.
    l_pWave->m_aFurther[0] = 2;
    l_pWave->m_aFurther[1] = 3;
    // The array lengths are the sample counts above times four vertices: 2 * 4 = 8 and 3 * 4 = 12.
    // A change to a count needs the matching change here.
    l_pWave->m_pPreparedVerts = new Vector[8];
    l_pWave->m_pPreparedTVerts = new Vector[12];
    for (int i = 0; i < 12; ++i) {
        // One loop fills both arrays, so the shorter one is guarded. The integer division and
        // remainder make entry 5 equal to (2, 0.5, 1).
        if (i < 8) {
            l_pWave->m_pPreparedVerts[i] = Vector{static_cast<float>(i / 2), 0.5f * static_cast<float>(i % 2), 1.0f};
        }
        l_pWave->m_pPreparedTVerts[i] = Vector{0.25f * static_cast<float>(i), 1.0f, 0.0f};
    }
    MdlNodeDanglyMesh* l_pCloth = Child(l_pRoot, kMdlNodeDanglyMesh, "cloth")->AsDanglyMesh();
    FillQuad(l_pCloth, 80);
    l_pCloth->m_fDisplacement = 0.2f;
    l_pCloth->m_fTightness = 5.0f;
    l_pCloth->m_fPeriod = 1.5f;
    for (int i = 0; i < 4; ++i) {
        // One constraint per vertex, evenly spread: 0, 85, 170, 255.
        l_pCloth->m_constraints.Add(static_cast<float>(i * 85));
    }
    MdlNodeAABB* l_pWalk = Child(l_pRoot, kMdlNodeAABB, "walkmesh")->AsAABB();
    FillQuad(l_pWalk, 120);
    l_pWalk->m_pBoxTree = new AABBTreeNode;
    l_pWalk->m_pBoxTree->m_vMin = Vector{-1.0f, -1.0f, 0.0f};
    l_pWalk->m_pBoxTree->m_vMax = Vector{1.0f, 1.0f, 0.0f};
    // The root box spans the quad's bounds, and leaf i points at face i of the two faces FillQuad
    // made.
    for (int i = 0; i < 2; ++i) {
        AABBTreeNode* l_pLeaf = new AABBTreeNode;
        l_pLeaf->m_nFace = i;
        l_pLeaf->m_vMax = Vector{1.0f, static_cast<float>(i), 0.0f};
        l_pWalk->m_pBoxTree->m_apChildren[i] = l_pLeaf;
    }
    MdlNodeReference* l_pReference = Child(l_pRoot, kMdlNodeReference, "hook")->AsReference();
    std::strcpy(l_pReference->m_aRefModel, "fx_smoke");
    l_pReference->m_nReattachable = 1;
    Child(l_pRoot, kMdlNodeCamera, "camerahook");
    Child(l_pRoot, kMdlNodeTrigger, "trigger");

    Animation* l_pAnimation = new Animation("swing");
    l_pModel->m_animations.Add(l_pAnimation);
    l_pAnimation->m_fLength = 2.0f;
    l_pAnimation->m_fTransitionTime = 0.5f;
    std::strcpy(l_pAnimation->m_aAnimRoot, a_pName);
    // One key object is refilled for the second event. The events go in by rising time, 0.5 and
    // 1.5, both within the length of 2.
    LumKey l_key;
    l_key.m_fTime = 0.5f;
    std::strcpy(l_key.m_aName, "hit");
    l_pAnimation->m_events.Add(l_key);
    l_key.m_fTime = 1.5f;
    std::strcpy(l_key.m_aName, "snd_footstep");
    l_pAnimation->m_events.Add(l_key);
    // The animation has a node tree of its own, numbered apart from the model's. Its "wave" is a
    // plain node with the name of the model's mesh and carries just controllers.
    Root(l_pAnimation, a_pName);
    MdlNode* l_pKeyed = Child(l_pAnimation->m_pRoot, kMdlNodePlain, "wave");
    AddPositionAndOrientation(l_pKeyed);
    return l_pModel;
}
