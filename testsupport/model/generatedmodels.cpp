/*
 * Builds small model trees in code for tests: nodes are created, filled with fixed geometry,
 * controllers and settings, and handed back inside a new model. Every builder begins with a Model
 * and a root node and hangs further nodes below it through AddNode, which links and numbers a node
 * and gives meshes an empty reading record. AddQuad and AddFace write into that record, so a mesh
 * has to come from AddNode before faces are added. Animations go through the same helper, since
 * each is a tree with its own root.
 */
#include <cstring>

#include "lumarin/mdlnode.h"
#include "testsupport/modelwriter.h"

namespace testsupport {

namespace generatedmodels_cpp {

// A null parent makes the new node the root by overwriting m_pRoot, so it suits the first call for
// a tree; later calls pass a node returned earlier.
MdlNode* AddNode(MaxTree* a_pTree, MdlNode* a_pParent, int32_t a_nKind, const char* a_pName)
{
    MdlNode* l_pNode = NewMdlNodeOfKind(a_nKind, a_pName);
    l_pNode->m_pTree = a_pTree;
    if (a_pParent == nullptr) {
        a_pTree->m_pRoot = l_pNode;
    }
    else {
        a_pParent->AddChild(l_pNode);
    }
    // Numbered in the order the text writer puts the nodes, parent first.
    a_pTree->NumberNode(l_pNode);
    // Kinds without mesh data give null here and get no record. For meshes the record must exist
    // before AddQuad or AddFace runs, as both dereference it.
    if (MdlNodeTriMesh* l_pMesh = l_pNode->AsTriMesh()) {
        l_pMesh->m_pPostProcess = new MdlNodeTriMesh_PostProcess;
    }
    return l_pNode;
}

// Texture corners take the same indices as vertex corners, so a mesh with texture coordinates has
// to list them in vertex order.
void AddFace(MdlNodeTriMesh* a_pMesh, int32_t a_n0, int32_t a_n1, int32_t a_n2, int32_t a_nGroup)
{
    MaxFace_PostProcess l_face;
    l_face.m_aVertexIndices[0] = a_n0;
    l_face.m_aVertexIndices[1] = a_n1;
    l_face.m_aVertexIndices[2] = a_n2;
    l_face.m_aTextureVertexIndices[0] = a_n0;
    l_face.m_aTextureVertexIndices[1] = a_n1;
    l_face.m_aTextureVertexIndices[2] = a_n2;
    l_face.m_nSmoothingGroup = a_nGroup;
    // The id comes from the number of faces already present, so successive faces get 0, 1, 2, 0
    // and so on. It has to be read before the Add below, which changes that number.
    l_face.m_nSurfaceId = a_pMesh->m_pPostProcess->m_faces.Num() % 3;
    a_pMesh->m_pPostProcess->m_faces.Add(l_face);
    // Adding one record per reading face keeps both face lists equal in length and order, with
    // matching surface ids.
    MaxFace l_record;
    l_record.m_nSurfaceId = l_face.m_nSurfaceId;
    a_pMesh->m_faces.Add(l_record);
}

// The kind must be one that AsTriMesh accepts, because its result is used at once.
MdlNodeTriMesh* AddQuad(MaxTree* a_pTree, MdlNode* a_pParent, int32_t a_nKind, const char* a_pName)
{
    MdlNodeTriMesh* l_pMesh = AddNode(a_pTree, a_pParent, a_nKind, a_pName)->AsTriMesh();
    std::strcpy(l_pMesh->m_aTextureNames[0], "quadtex");
    // Texture coordinates and colours are derived from the corner, so a mixed-up order shows:
    // corner (1, 1, 0) gets texture (1, 1, 0) and colour (0.5, 1, 1).
    for (const Vector& r_v : {Vector{0, 0, 0}, Vector{1, 0, 0}, Vector{1, 1, 0}, Vector{0, 1, 0}}) {
        l_pMesh->m_pPostProcess->m_verts.Add(r_v);
        l_pMesh->m_pPostProcess->m_tverts[0].Add(Vector{r_v.x, r_v.y, 0.0f});
        l_pMesh->m_pPostProcess->m_colors.Add(Vector{0.5f, r_v.x, r_v.y});
    }
    // Both triangles share the diagonal from corner 0 to corner 2 and run counter-clockwise seen
    // from positive z, so their normals agree.
    AddFace(l_pMesh, 0, 1, 2, 1);
    AddFace(l_pMesh, 0, 2, 3, 1);
    return l_pMesh;
}

// The values form a single row at time zero, and their number becomes the column count: {0, 0, 1}
// makes one key of three columns.
void AddConstant(MdlNode* a_pNode, int32_t a_nType, std::initializer_list<float> a_values)
{
    const float l_fTime = 0.0f;
    a_pNode->AddController(a_nType, 1, static_cast<int32_t>(a_values.size()), &l_fTime, a_values.begin());
}

}  // namespace generatedmodels_cpp

using namespace generatedmodels_cpp;

Model* MakeQuadModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, a_pName);
    MdlNodeTriMesh* l_pQuad = AddQuad(l_pModel, l_pRoot, kMdlNodeTriMesh, "quad");
    AddConstant(l_pQuad, kControllerPosition, {0.0f, 0.0f, 1.0f});
    return l_pModel;
}

Model* MakeCubeModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, a_pName);
    // A transparent mesh goes after its plain siblings, as the reader orders them.
    MdlNode* l_pDummy = AddNode(l_pModel, l_pRoot, kMdlNodePlain, "marker");
    // In the order x, y, z, w this is a quarter turn about z, as 2 * acos(0.7071068) is about
    // 1.5708.
    AddConstant(l_pDummy, kControllerOrientation, {0.0f, 0.0f, 0.7071068f, 0.7071068f});
    MdlNodeTriMesh* l_pCube = AddNode(l_pModel, l_pRoot, kMdlNodeTriMesh, "cube")->AsTriMesh();
    // The bits of the index are the coordinates: vertex 5 is binary 101, which gives x 1, y 0, z
    // 1. The face table below depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        l_pCube->m_pPostProcess->m_verts.Add(
            Vector{static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1), static_cast<float>((i >> 2) & 1)});
    }
    static const int32_t s_aFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                            {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (int i = 0; i < 12; ++i) {
        // Consecutive pairs of triangles form one side and share a group: faces 0 and 1 get 1,
        // faces 2 and 3 get 2, faces 10 and 11 get 32. Sides therefore have no group in common and
        // keep hard edges.
        AddFace(l_pCube, s_aFaces[i][0], s_aFaces[i][1], s_aFaces[i][2], 1 << (i / 2));
    }
    l_pCube->m_nTransparencyHint = 1;
    return l_pModel;
}

Model* MakeSkinModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    l_pModel->m_nClassification = Model::kClassCharacter;
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, a_pName);
    MdlNode* l_pUpper = AddNode(l_pModel, l_pRoot, kMdlNodePlain, "upper");
    AddNode(l_pModel, l_pUpper, kMdlNodePlain, "lower");
    MdlNodeSkin* l_pSkin = AddQuad(l_pModel, l_pRoot, kMdlNodeSkin, "skinmesh")->AsSkin();
    for (int i = 0; i < 4; ++i) {
        SkinVertexWeight l_weight;
        std::strcpy(l_weight.m_aBoneNames[0], "upper");
        // Vertices 0 and 1 follow "upper" alone; 2 and 3 split 0.25 to 0.75 with "lower", so the
        // weights of each vertex add up to 1.
        l_weight.m_aWeights[0] = i < 2 ? 1.0f : 0.25f;
        l_weight.m_nPairs = 1;
        if (i >= 2) {
            std::strcpy(l_weight.m_aBoneNames[1], "lower");
            l_weight.m_aWeights[1] = 0.75f;
            // The text writer puts out as many pairs as this count says, so it has to grow
            // together with the second name and weight.
            l_weight.m_nPairs = 2;
        }
        l_pSkin->m_weights.Add(l_weight);
    }
    l_pSkin->m_boneRefInvPositions.Add(Vector{0.0f, 0.0f, -1.0f});
    return l_pModel;
}

Model* MakeEmitterModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    l_pModel->m_nClassification = Model::kClassEffect;
    l_pModel->m_fRadius = 40.0f;
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, a_pName);
    MdlNodeEmitter* l_pEmitter = AddNode(l_pModel, l_pRoot, kMdlNodeEmitter, "sparks")->AsEmitter();
    l_pEmitter->m_nEmitterFlags = MdlNodeEmitter::kFlagBounce | MdlNodeEmitter::kFlagP2PSel;
    l_pEmitter->m_nRenderOrder = 2;
    l_pEmitter->m_nXGrid = 4;
    l_pEmitter->m_nYGrid = 2;
    std::strcpy(l_pEmitter->m_aUpdate, "Fountain");
    std::strcpy(l_pEmitter->m_aRender, "Normal");
    std::strcpy(l_pEmitter->m_aBlend, "Lighten");
    std::strcpy(l_pEmitter->m_aTexture, "spark01");
    AddConstant(l_pEmitter, 88, {25.0f});
    AddConstant(l_pEmitter, 108, {1.0f, 0.5f, 0.0f});
    const float l_aTimes[2] = {0.0f, 1.0f};
    const float l_aValues[6] = {1.0f, 0.0f, 0.0f, 2.0f, 0.5f, 0.5f};
    l_pEmitter->AddController(144, 2, 1, l_aTimes, l_aValues);
    // A Bezier controller of one column: value, in and out tangent per key.
    NewController l_bezier;
    l_bezier.m_nType = 204;
    l_bezier.m_nRows = 2;
    // The index is the current end of the data list, so it must be taken before the floats below
    // are appended.
    l_bezier.m_nTimeIndex = static_cast<int16_t>(l_pEmitter->m_controllerData.Num());
    l_bezier.m_nDataIndex = static_cast<int16_t>(l_bezier.m_nTimeIndex + 2);
    // Bit 0x10 marks the Bezier form and the low four bits give one column, so a row has three
    // floats. The eight floats are two times, 0 and 1, then the rows 0.5, -1, 1 and 2, 0, 0.5.
    l_bezier.m_nColumns = 0x11;
    for (float l_f : {0.0f, 1.0f, 0.5f, -1.0f, 1.0f, 2.0f, 0.0f, 0.5f}) {
        l_pEmitter->m_controllerData.Add(l_f);
    }
    l_pEmitter->m_controllers.Add(l_bezier);
    return l_pModel;
}

Model* MakeLightModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, a_pName);
    MdlNodeLight* l_pLight = AddNode(l_pModel, l_pRoot, kMdlNodeLight, "lamp")->AsLight();
    l_pLight->m_fFlareRadius = 3.0f;
    l_pLight->m_nGenerateFlare = 1;
    l_pLight->m_nLightPriority = 2;
    for (const char* l_pName : {"flare_a", "flare_b"}) {
        l_pLight->AddFlareTextureName(l_pName);
    }
    // Sizes, positions and colour shifts get two entries apiece, matching the two texture names.
    l_pLight->m_flareSizes.Add(1.5f);
    l_pLight->m_flareSizes.Add(0.5f);
    l_pLight->m_flarePositions.Add(1.0f);
    l_pLight->m_flarePositions.Add(-0.5f);
    l_pLight->m_flareColorShifts.Add(Vector{0.0f, 0.0f, 0.0f});
    l_pLight->m_flareColorShifts.Add(Vector{0.1f, 0.2f, 0.3f});
    AddConstant(l_pLight, kControllerLightColor, {1.0f, 0.9f, 0.6f});
    AddConstant(l_pLight, kControllerLightRadius, {12.0f});
    return l_pModel;
}

Model* MakeTileModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    l_pModel->m_nClassification = Model::kClassTile;
    l_pModel->m_nFog = 0;
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, a_pName);
    AddQuad(l_pModel, l_pRoot, kMdlNodeTriMesh, "floor")->m_nTileFade = 1;
    MdlNodeAABB* l_pWalk = AddQuad(l_pModel, l_pRoot, kMdlNodeAABB, "walkmesh")->AsAABB();
    // Face -1 marks an inner box, whose children the text writer then visits. The two leaves name
    // faces 0 and 1, the triangles AddQuad has just made.
    l_pWalk->m_pBoxTree = new AABBTreeNode{Vector{0, 0, 0}, Vector{1, 1, 0}, {nullptr, nullptr}, -1, 0x1};
    l_pWalk->m_pBoxTree->m_apChildren[0] = new AABBTreeNode{Vector{0, 0, 0}, Vector{1, 1, 0}, {nullptr, nullptr}, 0, 0};
    l_pWalk->m_pBoxTree->m_apChildren[1] = new AABBTreeNode{Vector{0, 0, 0}, Vector{1, 1, 0}, {nullptr, nullptr}, 1, 0};
    return l_pModel;
}

Model* MakeAnimatedMeshModel(const char* a_pName)
{
    Model* l_pModel = new Model(a_pName);
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, a_pName);
    MdlNodeAnimMesh* l_pMesh = AddQuad(l_pModel, l_pRoot, kMdlNodeAnimMesh, "flag")->AsAnimMesh();
    l_pMesh->m_fSamplePeriod = 0.5f;
    // Eight entries are two samples of the quad's four vertices. The running number makes each
    // entry distinct, so a swapped sample or vertex changes the result.
    for (int i = 0; i < 8; ++i) {
        l_pMesh->m_animVerts.Add(Vector{static_cast<float>(i), 0.0f, 0.0f});
        l_pMesh->m_animTVerts.Add(Vector{0.0f, static_cast<float>(i), 0.0f});
    }
    Animation* l_pAnimation = new Animation("wave");
    l_pModel->m_animations.Add(l_pAnimation);
    l_pAnimation->m_fLength = 2.0f;
    l_pAnimation->m_fTransitionTime = 0.5f;
    LumKey l_event;
    l_event.m_fTime = 1.0f;
    std::strcpy(l_event.m_aName, "flap");
    l_pAnimation->m_events.Add(l_event);
    // The animation's nodes carry the same names as the geometry nodes, but they are separate
    // objects in a separate tree.
    MdlNode* l_pAnimRoot = AddNode(l_pAnimation, nullptr, kMdlNodePlain, a_pName);
    MdlNode* l_pAnimFlag = AddNode(l_pAnimation, l_pAnimRoot, kMdlNodePlain, "flag");
    const float l_aTimes[2] = {0.0f, 2.0f};
    const float l_aValues[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    l_pAnimFlag->AddController(kControllerPosition, 2, 3, l_aTimes, l_aValues);
    // Two rows of x, y, z, w: no turn at time 0 and a quarter turn about z at time 2, the
    // animation's full length.
    const float l_aTurns[8] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.7071068f, 0.7071068f};
    l_pAnimFlag->AddController(kControllerOrientation, 2, 4, l_aTimes, l_aTurns);
    // These replace the numbers AddNode obtained from the tree, so they have to follow the
    // creation of both nodes.
    l_pAnimRoot->m_nNodeNumber = 0;
    l_pAnimFlag->m_nNodeNumber = 1;
    return l_pModel;
}

}  // namespace testsupport
