// Area tiles: tile models made in code, written as text and loaded by name as the area loads them,
// then placed into a scene with a partition: baking, merging, the split of the parts between the
// tile and the partition, neighbours, the tile's lights and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "../../models/tests/gobfixture.h"
#include "lumarin/grass.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/material.h"
#include "lumarin/nodedata.h"
#include "lumarin/scene.h"
#include "lumarin/scenelighting.h"
#include "lumarin/tiledata.h"
#include "math3d/bsp.h"

namespace scenetiles_test {

// The owner tiles of the module editor pass; only its being set matters.
int g_nOwner = 0;

MdlNode* AddNode(MaxTree* a_pTree, MdlNode* a_pParent, int32_t a_nKind, const char* a_pName)
{
    MdlNode* l_pNode = NewMdlNodeOfKind(a_nKind, a_pName);
    l_pNode->m_pTree = a_pTree;
    if (a_pParent == nullptr) {
        a_pTree->m_pRoot = l_pNode;
    } else {
        a_pParent->AddChild(l_pNode);
    }
    a_pTree->NumberNode(l_pNode);
    if (MdlNodeTriMesh* l_pMesh = l_pNode->AsTriMesh()) {
        l_pMesh->m_pPostProcess = new MdlNodeTriMesh_PostProcess;
    }
    return l_pNode;
}

void Place(MdlNode* a_pNode, const Vector& a_vAt)
{
    const float l_fTime = 0.0f;
    const float l_aValues[3] = {a_vAt.x, a_vAt.y, a_vAt.z};
    a_pNode->AddController(kControllerPosition, 1, 3, &l_fTime, l_aValues);
}

// A unit quad facing up at the node's origin, with the texture.
MdlNodeTriMesh* AddQuad(MaxTree* a_pTree, MdlNode* a_pParent, int32_t a_nKind, const char* a_pName,
                        const char* a_pTexture, const Vector& a_vAt)
{
    MdlNodeTriMesh* l_pMesh = AddNode(a_pTree, a_pParent, a_nKind, a_pName)->AsTriMesh();
    std::snprintf(l_pMesh->m_aTextureNames[0], MdlNodeTriMesh::kTextureNameSize, "%s", a_pTexture);
    for (const Vector& r_v : {Vector{0, 0, 0}, Vector{1, 0, 0}, Vector{1, 1, 0}, Vector{0, 1, 0}}) {
        l_pMesh->m_pPostProcess->m_verts.Add(r_v);
        l_pMesh->m_pPostProcess->m_tverts[0].Add(Vector{r_v.x, r_v.y, 0.0f});
    }
    const int32_t l_aFaces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& r_face : l_aFaces) {
        MaxFace_PostProcess l_face;
        for (int i = 0; i < 3; ++i) {
            l_face.m_aVertexIndices[i] = r_face[i];
            l_face.m_aTextureVertexIndices[i] = r_face[i];
        }
        l_face.m_nSmoothingGroup = 1;
        l_pMesh->m_pPostProcess->m_faces.Add(l_face);
        l_pMesh->m_faces.Add(MaxFace{});
    }
    if (a_nKind == kMdlNodeAABB) {
        MdlNodeAABB* l_pWalk = l_pMesh->AsAABB();
        l_pWalk->m_pBoxTree = new AABBTreeNode{Vector{0, 0, 0}, Vector{1, 1, 0}, {nullptr, nullptr}, -1, 0x1};
        for (int32_t k = 0; k < 2; ++k) {
            l_pWalk->m_pBoxTree->m_apChildren[k] =
                new AABBTreeNode{Vector{0, 0, 0}, Vector{1, 1, 0}, {nullptr, nullptr}, k, 0};
        }
    }
    Place(l_pMesh, a_vAt);
    return l_pMesh;
}

// "tl": two stone floor quads that merge, a stone roof that fades with its neighbours (tilefade 4),
// a wooden quad that turns its texture, a walkmesh, main light 1, source light 1, a plain light
// and a plain node nothing keeps.
Model* MakeTileModel()
{
    Model* l_pModel = new Model("tl");
    l_pModel->m_nClassification = Model::kClassTile;
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, "tl");
    AddQuad(l_pModel, l_pRoot, kMdlNodeTriMesh, "floor1", "stone", {0.0f, 0.0f, 0.0f});
    AddQuad(l_pModel, l_pRoot, kMdlNodeTriMesh, "floor2", "stone", {2.0f, 0.0f, 0.0f});
    AddQuad(l_pModel, l_pRoot, kMdlNodeTriMesh, "roof", "stone", {0.0f, 0.0f, 3.0f})->m_nTileFade = 4;
    AddQuad(l_pModel, l_pRoot, kMdlNodeTriMesh, "rot", "wood", {0.0f, 2.0f, 0.0f})->m_nRotateTexture = 1;
    AddQuad(l_pModel, l_pRoot, kMdlNodeAABB, "walk", "NULL", {0.0f, 0.0f, 0.0f});
    Place(AddNode(l_pModel, l_pRoot, kMdlNodeLight, "tlml1"), {1.0f, 1.0f, 4.0f});
    Place(AddNode(l_pModel, l_pRoot, kMdlNodePlain, "tlsl1"), {3.0f, 0.0f, 0.0f});
    AddNode(l_pModel, l_pRoot, kMdlNodeLight, "lamp");
    AddNode(l_pModel, l_pRoot, kMdlNodePlain, "dummy");
    return l_pModel;
}

// "ta": a static quad and the animated node "taa" with a quad below it.
Model* MakeAnimatedTileModel()
{
    Model* l_pModel = new Model("ta");
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, "ta");
    AddQuad(l_pModel, l_pRoot, kMdlNodeTriMesh, "base", "stone", {0.0f, 0.0f, 0.0f});
    MdlNode* l_pAnimated = AddNode(l_pModel, l_pRoot, kMdlNodePlain, "taa");
    Place(l_pAnimated, {0.0f, 0.0f, 1.0f});
    AddQuad(l_pModel, l_pAnimated, kMdlNodeTriMesh, "flag", "cloth", {0.0f, 0.0f, 0.0f});
    return l_pModel;
}

// "tr": two references, one to "ta" (its quads become the tile's static parts, its animated node
// included) and one to a model that does not exist.
Model* MakeReferencingTileModel()
{
    Model* l_pModel = new Model("tr");
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, "tr");
    MdlNode* l_pReference = AddNode(l_pModel, l_pRoot, kMdlNodeReference, "ref");
    std::snprintf(l_pReference->AsReference()->m_aRefModel, MdlNodeReference::kRefModelSize, "ta");
    Place(l_pReference, {5.0f, 0.0f, 0.0f});
    MdlNode* l_pMissing = AddNode(l_pModel, l_pRoot, kMdlNodeReference, "lost");
    std::snprintf(l_pMissing->AsReference()->m_aRefModel, MdlNodeReference::kRefModelSize, "nosuchmodel");
    AddQuad(l_pModel, l_pRoot, kMdlNodeTriMesh, "own", "wood", {0.0f, 0.0f, 0.0f});
    return l_pModel;
}

// "tg": a walkmesh whose two faces carry grass type 1.
Model* MakeGrassTileModel()
{
    Model* l_pModel = new Model("tg");
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, "tg");
    MdlNodeTriMesh* l_pWalk = AddQuad(l_pModel, l_pRoot, kMdlNodeAABB, "gwalk", "NULL", {0.0f, 0.0f, 0.0f});
    for (int32_t i = 0; i < l_pWalk->m_pPostProcess->m_faces.Num(); ++i) {
        l_pWalk->m_pPostProcess->m_faces[i].m_nSurfaceId = 1;
        l_pWalk->m_faces[i].m_nSurfaceId = 1;
    }
    return l_pModel;
}

// Faces held by the lists of every bin of the grid.
int CountGrassFaces(const Scene& a_scene)
{
    int l_nFaces = 0;
    const List<List<CLumTriangleBin*>*>& r_grid = a_scene.GetTriangleBinGrid();
    for (int32_t c = 0; c < r_grid.Num(); ++c) {
        for (int32_t r = 0; r < r_grid[c]->Num(); ++r) {
            const CLumTriangleBin* l_pBin = (*r_grid[c])[r];
            for (int32_t l = 0; l_pBin != nullptr && l < l_pBin->m_lists.Num(); ++l) {
                l_nFaces += l_pBin->m_lists[l]->m_faces.Num();
            }
        }
    }
    return l_nFaces;
}

void ExpectNear(const Vector& a_actual, const Vector& a_expected, const std::string& a_sWhat)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, 1e-4f) << a_sWhat;
    EXPECT_NEAR(a_actual.y, a_expected.y, 1e-4f) << a_sWhat;
    EXPECT_NEAR(a_actual.z, a_expected.z, 1e-4f) << a_sWhat;
}

class SceneTilesTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        Install(MakeTileModel());
        Install(MakeAnimatedTileModel());
        m_pScene = std::make_unique<Scene>();
        m_pScene->BuildPartition(4, 4, 0, 1, 10.0f);
    }
    void TearDown() override
    {
        m_pScene.reset();
        GobTest::TearDown();
    }

    // The part of the tile whose node has the name, or null.
    static Part* PartNamed(const TileData* a_pTile, const char* a_pName)
    {
        for (int32_t i = 0; i < a_pTile->m_parts.Num(); ++i) {
            if (std::strcmp(a_pTile->m_parts[i]->m_pNode->m_aName, a_pName) == 0) {
                return a_pTile->m_parts[i];
            }
        }
        return nullptr;
    }
    nodedata* LeafRecord(const Vector& a_vAt)
    {
        return static_cast<nodedata*>(BSPNode::FindSphereNode(m_pScene->GetPartitionRoot(), a_vAt, 0.0f)->m_pUserData);
    }

    std::unique_ptr<Scene> m_pScene;
};

TEST_F(SceneTilesTest, OneQuarterTurnBakesTheTileRotatedAndMergesItsFloor)
{
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    EXPECT_EQ(m_pScene->AddTile("tl", l_vAt, 1, nullptr, nullptr), nullptr);
    TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    EXPECT_EQ(l_pTile->m_position, l_vAt);

    PartTriMesh* l_pFloor = PartNamed(l_pTile, "floor1")->AsTriMesh();
    PartTriMesh* l_pSecond = PartNamed(l_pTile, "floor2")->AsTriMesh();
    ASSERT_NE(l_pFloor, nullptr);
    ASSERT_NE(l_pSecond, nullptr);
    // Baked into world space: no parent, no children, a quarter turn about z.
    EXPECT_EQ(l_pFloor->m_pParent, nullptr);
    EXPECT_EQ(l_pFloor->m_children.Num(), 0);
    ExpectNear(l_pFloor->m_position, l_vAt, "floor position");
    EXPECT_NEAR(l_pFloor->m_orientation.w, 0.70710677f, 1e-6f);
    EXPECT_NEAR(l_pFloor->m_orientation.z, 0.70710677f, 1e-6f);
    // The second floor went into the first one's node, in that node's frame; it draws no more.
    MdlNodeTriMesh* l_pNode = l_pFloor->GetTriMeshNode();
    EXPECT_EQ(l_pNode->m_nVertexCount, 8);
    EXPECT_EQ(l_pSecond->GetTriMeshNode()->m_nRender, 0);
    EXPECT_EQ(l_pSecond->m_nRender, 0);
    EXPECT_EQ(l_pSecond->GetTriMeshNode()->m_indexArrayLengths[0], 0);
    EXPECT_EQ(l_pNode->m_indexArrayLengths[0], 12);
    const Vector* l_pPositions = static_cast<const Vector*>(RequestPool().GetData(l_pNode->m_nVertexBuffer));
    ExpectNear(l_pPositions[5], Vector{3.0f, 0.0f, 0.0f}, "merged vertex");
    const uint16_t* l_pIndices = static_cast<const uint16_t*>(RequestPool().GetData(l_pNode->m_indexBuffers[0]));
    EXPECT_EQ(l_pIndices[6], 4);
    // The baked copies hold every member's vertices in world space.
    const Vector* l_pBaked = static_cast<const Vector*>(RequestPool().GetData(l_pFloor->m_nBakedPositions));
    ASSERT_NE(l_pBaked, nullptr);
    ExpectNear(l_pBaked[1], Vector{15.0f, 16.0f, 0.0f}, "baked floor1 corner");
    ExpectNear(l_pBaked[5], Vector{15.0f, 18.0f, 0.0f}, "baked floor2 corner");
    // The world box spans both quads, turned: x from 14 to 15, y from 15 to 18.
    ExpectNear(l_pFloor->m_vWorldBoxMin, Vector{14.0f, 15.0f, 0.0f}, "box min");
    ExpectNear(l_pFloor->m_vWorldBoxMax, Vector{15.0f, 18.0f, 0.0f}, "box max");
    EXPECT_EQ(l_pFloor->m_pTileData, l_pTile);
    // Only the mesh that asks for it turns its texture.
    EXPECT_EQ(PartNamed(l_pTile, "rot")->AsTriMesh()->GetTextureRotation(), 90.0f);
    EXPECT_EQ(l_pFloor->GetTextureRotation(), 0.0f);
}

TEST_F(SceneTilesTest, AnExplicitOrientationMergesNothingAndTheStepsOnlyTurnTextures)
{
    const Quaternion l_qNone{1.0f, 0.0f, 0.0f, 0.0f};
    m_pScene->AddTile("tl", {15.0f, 15.0f, 0.0f}, 1, nullptr, &l_qNone);
    TileData* l_pTile = m_pScene->TileAt({15.0f, 15.0f, 0.0f});
    ASSERT_NE(l_pTile, nullptr);
    PartTriMesh* l_pSecond = PartNamed(l_pTile, "floor2")->AsTriMesh();
    EXPECT_EQ(PartNamed(l_pTile, "floor1")->AsTriMesh()->GetTriMeshNode()->m_nVertexCount, 4);
    EXPECT_EQ(l_pSecond->m_nRender, 1);
    ExpectNear(l_pSecond->m_position, Vector{17.0f, 15.0f, 0.0f}, "floor2 position");
    ExpectNear(l_pSecond->m_vWorldBoxMax, Vector{18.0f, 16.0f, 0.0f}, "floor2 box");
    EXPECT_EQ(PartNamed(l_pTile, "rot")->AsTriMesh()->GetTextureRotation(), 90.0f);
}

// What the tile keeps: meshes (its tilefade 4 roof in its own list), the walkmesh in its cell,
// the named and plain lights; the plain node goes. The lights are placed and the box spans the
// kept meshes.
TEST_F(SceneTilesTest, TheTileKeepsItsMeshesLightsAndWalkmeshAndPlacesThem)
{
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    m_pScene->AddTile("tl", l_vAt, 0, nullptr, nullptr);
    TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    EXPECT_EQ(PartNamed(l_pTile, "dummy"), nullptr);
    EXPECT_EQ(PartNamed(l_pTile, "roof"), nullptr);
    ASSERT_EQ(l_pTile->m_tileFade4Meshes.Num(), 1);
    EXPECT_STREQ(l_pTile->m_tileFade4Meshes[0]->GetName(), "roof");
    ASSERT_NE(PartNamed(l_pTile, "lamp"), nullptr);
    ASSERT_NE(l_pTile->m_pMainLight1, nullptr);
    EXPECT_STREQ(l_pTile->m_pMainLight1->GetName(), "tlml1");
    ASSERT_NE(l_pTile->m_pSourceLight1, nullptr);
    ExpectNear(l_pTile->m_pSourceLight1->m_position, Vector{18.0f, 15.0f, 0.0f}, "source light");
    EXPECT_EQ(m_pScene->CountTileMainLights(l_vAt), 1);
    EXPECT_EQ(m_pScene->CountTileSourceLights(l_vAt), 1);
    EXPECT_EQ(LeafRecord(l_vAt)->m_pTile, l_pTile);
    EXPECT_EQ(LeafRecord(l_vAt)->m_pWalkmesh, PartNamed(l_pTile, "walk"));
    EXPECT_EQ(m_pScene->GetLightManager()->GetAllLights().Num(), 2);
    ExpectNear(l_pTile->m_vBoundsMin, Vector{15.0f, 15.0f, 0.0f}, "tile box min");
    ExpectNear(l_pTile->m_vBoundsMax, Vector{18.0f, 18.0f, 0.0f}, "tile box max");

    // The listing follows the parts list; the plain stone and the wood show in it.
    List<CLumTexture*> l_textures;
    m_pScene->ListTileTextures(l_vAt, l_textures);
    int l_nMeshes = 0;
    for (int32_t i = 0; i < l_pTile->m_parts.Num(); ++i) {
        l_nMeshes += l_pTile->m_parts[i]->AsTriMesh() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(l_textures.Num(), l_nMeshes);
    m_pScene->ListTileTextures({5.0f, 5.0f, 0.0f}, l_textures);
    EXPECT_EQ(l_textures.Num(), 0);
}

// A cell has one walkmesh: a tile model with a second one keeps the first, and nothing is lost
// when the scene dies with the tile still in it (the fixture counts the live parts).
TEST_F(SceneTilesTest, ASecondWalkmeshInOneTileIsDroppedNotLost)
{
    Model* l_pModel = new Model("tw");
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, "tw");
    AddQuad(l_pModel, l_pRoot, kMdlNodeAABB, "walk", "NULL", {0.0f, 0.0f, 0.0f});
    AddQuad(l_pModel, l_pRoot, kMdlNodeAABB, "walk2", "NULL", {1.0f, 0.0f, 0.0f});
    Install(l_pModel);
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    m_pScene->AddTile("tw", l_vAt, 0, nullptr, nullptr);
    const TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    EXPECT_NE(PartNamed(l_pTile, "walk"), nullptr);
    EXPECT_EQ(PartNamed(l_pTile, "walk2"), nullptr);
    EXPECT_EQ(LeafRecord(l_vAt)->m_pWalkmesh, PartNamed(l_pTile, "walk"));
}

TEST_F(SceneTilesTest, ReplacingATileTextureRetargetsTheFirstHandleShowingIt)
{
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    m_pScene->AddTile("tl", l_vAt, 0, nullptr, nullptr);
    EXPECT_EQ(m_pScene->ReplaceTileTexture(l_vAt, "marble", "nosuchtexture"), 0);
    EXPECT_EQ(m_pScene->ReplaceTileTexture({35.0f, 35.0f, 0.0f}, "marble", "stone"), 0);
    EXPECT_EQ(m_pScene->ReplaceTileTexture(l_vAt, "marble", "stone"), 1);
    List<CLumTexture*> l_textures;
    m_pScene->ListTileTextures(l_vAt, l_textures);
    int l_nMarble = 0;
    int l_nStone = 0;
    for (int32_t i = 0; i < l_textures.Num(); ++i) {
        const char* l_pName = l_textures[i] != nullptr ? l_textures[i]->GetName() : nullptr;
        l_nMarble += l_pName != nullptr && std::strcmp(l_pName, "marble") == 0 ? 1 : 0;
        l_nStone += l_pName != nullptr && std::strcmp(l_pName, "stone") == 0 ? 1 : 0;
    }
    EXPECT_EQ(l_nMarble, 1);
    // Both floors showed stone; only the first one listed shows marble now.
    EXPECT_EQ(l_nStone, 1);
}

TEST_F(SceneTilesTest, AnOwnedTileKeepsNoLightsWalkmeshOrAnimatedObject)
{
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    EXPECT_EQ(m_pScene->AddTile("ta", {25.0f, 25.0f, 0.0f}, 0, &g_nOwner, nullptr), nullptr);
    m_pScene->AddTile("tl", l_vAt, 0, &g_nOwner, nullptr);
    TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    EXPECT_EQ(l_pTile->m_pOwner, &g_nOwner);
    EXPECT_EQ(m_pScene->CountTileMainLights(l_vAt), 0);
    EXPECT_EQ(m_pScene->CountTileSourceLights(l_vAt), 0);
    for (int32_t i = 0; i < l_pTile->m_parts.Num(); ++i) {
        EXPECT_NE(l_pTile->m_parts[i]->AsTriMesh(), nullptr) << l_pTile->m_parts[i]->GetName();
        EXPECT_EQ(l_pTile->m_parts[i]->AsAABB(), nullptr);
    }
    EXPECT_EQ(LeafRecord(l_vAt)->m_pWalkmesh, nullptr);
    EXPECT_EQ(m_pScene->GetLightManager()->GetAllLights().Num(), 0);
    EXPECT_EQ(m_pScene->TileAt({25.0f, 25.0f, 0.0f})->m_pAnimatedObject, nullptr);
}

TEST_F(SceneTilesTest, TheAnimatedNodeBecomesAnObjectOfTheSceneOwnedByTheTile)
{
    const Vector l_vAt{25.0f, 15.0f, 0.0f};
    Gob* l_pObject = m_pScene->AddTile("ta", l_vAt, 0, nullptr, nullptr);
    ASSERT_NE(l_pObject, nullptr);
    TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    EXPECT_EQ(l_pTile->m_pAnimatedObject, l_pObject);
    EXPECT_EQ(l_pObject->m_pTileData, l_pTile);
    EXPECT_EQ(l_pObject->GetScene(), m_pScene.get());
    EXPECT_EQ(l_pObject->m_position, l_vAt);
    ASSERT_NE(l_pObject->m_pRoot, nullptr);
    ASSERT_EQ(l_pObject->m_pRoot->m_children.Num(), 1);
    EXPECT_STREQ(l_pObject->m_pRoot->m_children[0]->GetName(), "taa");
    EXPECT_EQ(l_pObject->m_pRoot->m_children[0]->m_pObject, l_pObject);
    ASSERT_NE(PartNamed(l_pTile, "base"), nullptr);
    EXPECT_EQ(PartNamed(l_pTile, "base")->m_pObject, nullptr);
    EXPECT_EQ(PartNamed(l_pTile, "flag"), nullptr);
    // The object's meshes come after the tile's in the listing.
    List<CLumTexture*> l_textures;
    m_pScene->ListTileTextures(l_vAt, l_textures);
    EXPECT_EQ(l_textures.Num(), 2);
    m_pScene->RemoveTile(l_vAt);
    EXPECT_EQ(m_pScene->TileAt(l_vAt), nullptr);
    EXPECT_EQ(m_pScene->GetObjects().Num(), 0);
    // One more left for the scene's death, which deletes it with its tile.
    ASSERT_NE(m_pScene->AddTile("ta", {35.0f, 35.0f, 2.0f}, 2, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_pScene->GetObjects().Num(), 1);
    // Debug lines in an area lie at the base height of the tile under them.
    List<Vector> l_points;
    l_points.Add({34.0f, 34.0f, 7.0f});
    l_points.Add({36.0f, 36.0f, 9.0f});
    List<int> l_links;
    l_links.Add(1);
    l_links.Add(-1);
    m_pScene->AddDebugLines(l_points, l_links);
    ASSERT_EQ(m_pScene->GetDebugPoints().Num(), 1);
    EXPECT_EQ((*m_pScene->GetDebugPoints()[0])[0].z, 2.0f);
    EXPECT_EQ((*m_pScene->GetDebugPoints()[0])[1].z, 2.0f);
}

TEST_F(SceneTilesTest, SideBySideTilesLinkAndRemovingOneUndoesBothLinks)
{
    const Vector l_vLeft{15.0f, 15.0f, 0.0f};
    const Vector l_vRight{25.0f, 15.0f, 0.0f};
    m_pScene->AddTile("tl", l_vLeft, 0, nullptr, nullptr);
    m_pScene->AddTile("tl", l_vRight, 0, nullptr, nullptr);
    TileData* l_pLeft = m_pScene->TileAt(l_vLeft);
    TileData* l_pRight = m_pScene->TileAt(l_vRight);
    ASSERT_TRUE(l_pLeft != nullptr && l_pRight != nullptr && l_pLeft != l_pRight);
    ASSERT_EQ(l_pLeft->m_neighbours.Num(), 1);
    EXPECT_EQ(l_pLeft->m_neighbours[0], l_pRight);
    ASSERT_EQ(l_pRight->m_neighbours.Num(), 1);
    EXPECT_EQ(l_pRight->m_neighbours[0], l_pLeft);
    ASSERT_EQ(l_pLeft->m_secondMeshes.Num(), 1);
    EXPECT_EQ(l_pLeft->m_secondMeshes[0], l_pRight->m_tileFade4Meshes[0]);
    ASSERT_EQ(l_pRight->m_secondMeshes.Num(), 1);
    EXPECT_EQ(l_pRight->m_secondMeshes[0], l_pLeft->m_tileFade4Meshes[0]);
    // The second tile of the model found the merged node and merged nothing more.
    EXPECT_EQ(PartNamed(l_pRight, "floor1")->AsTriMesh()->GetTriMeshNode()->m_nVertexCount, 8);
    EXPECT_EQ(PartNamed(l_pRight, "floor2")->AsTriMesh()->m_nRender, 0);
    EXPECT_EQ(PartNamed(l_pRight, "floor1")->AsTriMesh()->m_nBakedPositions, kNoRequest);

    m_pScene->RemoveTile(l_vRight);
    EXPECT_EQ(m_pScene->TileAt(l_vRight), nullptr);
    EXPECT_EQ(l_pLeft->m_neighbours.Num(), 0);
    EXPECT_EQ(l_pLeft->m_secondMeshes.Num(), 0);
    EXPECT_EQ(m_pScene->GetLightManager()->GetAllLights().Num(), 2);
    EXPECT_EQ(LeafRecord(l_vRight)->m_pWalkmesh, nullptr);
    // Nothing there: nothing happens.
    m_pScene->RemoveTile(l_vRight);
    EXPECT_EQ(m_pScene->CountTileMainLights(l_vRight), 0);
}

TEST_F(SceneTilesTest, ReferencedModelsBecomeStaticPartsOfTheTile)
{
    Install(MakeReferencingTileModel());
    const Vector l_vAt{15.0f, 15.0f, 1.0f};
    EXPECT_EQ(m_pScene->AddTile("tr", l_vAt, 0, nullptr, nullptr), nullptr);
    TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    Part* l_pBase = PartNamed(l_pTile, "base");
    Part* l_pFlag = PartNamed(l_pTile, "flag");
    ASSERT_NE(l_pBase, nullptr);
    ASSERT_NE(l_pFlag, nullptr);
    ExpectNear(l_pBase->m_position, Vector{20.0f, 15.0f, 1.0f}, "referenced quad");
    ExpectNear(l_pFlag->m_position, Vector{20.0f, 15.0f, 2.0f}, "below the referenced animated node");
    EXPECT_EQ(l_pFlag->m_pObject, nullptr);
    ASSERT_NE(PartNamed(l_pTile, "own"), nullptr);
    // Each kept part holds its node's model: the referenced one outlives its registry entry's use.
    EXPECT_GE(FindOrLoadModel("ta")->m_nRefCount, 2);
}

// A second tile at a place that has one adds its parts to the record; the record keeps its own
// position and owner, and links with its neighbours once more.
TEST_F(SceneTilesTest, ASecondTileAtOnePlaceJoinsTheRecordThere)
{
    m_pScene->AddTile("tl", {25.0f, 15.0f, 0.0f}, 0, nullptr, nullptr);
    m_pScene->AddTile("tl", {15.0f, 15.0f, 0.0f}, 0, nullptr, nullptr);
    TileData* l_pTile = m_pScene->TileAt({15.0f, 15.0f, 0.0f});
    const int32_t l_nParts = l_pTile->m_parts.Num();
    m_pScene->AddTile("ta", {16.0f, 16.0f, 3.0f}, 0, &g_nOwner, nullptr);
    EXPECT_EQ(m_pScene->TileAt({16.0f, 16.0f, 3.0f}), l_pTile);
    // With an owner the animated node stays static: both quads join.
    EXPECT_EQ(l_pTile->m_parts.Num(), l_nParts + 2);
    EXPECT_EQ(l_pTile->m_position, (Vector{15.0f, 15.0f, 0.0f}));
    EXPECT_EQ(l_pTile->m_pOwner, nullptr);
    EXPECT_EQ(l_pTile->m_neighbours.Num(), 2);
    EXPECT_EQ(m_pScene->TileAt({25.0f, 15.0f, 0.0f})->m_neighbours.Num(), 2);
}

// A removed tile's walkmesh dies: the grass bins forget its faces.
TEST_F(SceneTilesTest, RemovingATileTakesItsGrassOutOfTheBins)
{
    SetLumHostKind(LumHostKind::kClient);
    const float l_aProbabilities[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(SetGrassType(1, "grass", 10.0f, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, l_aProbabilities));
    Install(MakeGrassTileModel());
    m_pScene->AddTile("tg", {15.0f, 15.0f, 0.0f}, 0, nullptr, nullptr);
    m_pScene->AddTile("tg", {25.0f, 15.0f, 0.0f}, 0, nullptr, nullptr);
    EXPECT_EQ(CountGrassFaces(*m_pScene), 4);
    m_pScene->RemoveTile({25.0f, 15.0f, 0.0f});
    EXPECT_EQ(CountGrassFaces(*m_pScene), 2);
    m_pScene.reset();
    ClearGrassTypes();
    SetLumHostKind(LumHostKind::kEditor);
}

TEST_F(SceneTilesTest, MainLightColoursChangeTheLightOnlyWhenTheColourDiffers)
{
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    m_pScene->AddTile("tl", l_vAt, 0, nullptr, nullptr);
    PartLight* l_pLight = m_pScene->TileAt(l_vAt)->m_pMainLight1;
    ASSERT_NE(l_pLight, nullptr);
    l_pLight->m_colour = {0.5f, 0.5f, 0.5f};
    l_pLight->m_fRadius = 3.0f;
    l_pLight->m_worldPosition = l_vAt;
    l_pLight->m_nIsDynamic = 0;
    m_pScene->SetTileMainLightColors(l_vAt, {0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(l_pLight->m_fRadius, 3.0f);
    EXPECT_EQ(l_pLight->m_nPriorityOverride, 0);
    EXPECT_EQ(CountQueuedRelights(), 0);
    m_pScene->SetTileMainLightColors(l_vAt, {1.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f});
    // The new colour reaches the tile's vertices at the next frame's bake.
    EXPECT_TRUE(IsRelightQueued(m_pScene.get(), BSPNode::FindSphereNode(m_pScene->GetPartitionRoot(), l_vAt, 0.0f)));
    m_pScene->ProcessRelightQueue();
    EXPECT_EQ(CountQueuedRelights(), 0);
    EXPECT_EQ(l_pLight->m_colour, (Vector{1.0f, 0.5f, 0.5f}));
    EXPECT_EQ(l_pLight->m_fRadius, 10.0f);
    EXPECT_EQ(l_pLight->m_fShadowRadius, 12.0f);
    EXPECT_EQ(l_pLight->m_nShadow, 1);
    EXPECT_EQ(l_pLight->m_nAffectDynamic, 1);
    EXPECT_EQ(l_pLight->m_nPriorityOverride, 4);
    // No tile there: nothing.
    m_pScene->SetTileMainLightColors({35.0f, 35.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f});
}

TEST_F(SceneTilesTest, ObjectsStandAtTheSourceLightsAndMoveOnWhenReplaced)
{
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    m_pScene->AddTile("tl", l_vAt, 1, nullptr, nullptr);
    TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile->m_pSourceLight1, nullptr);
    Gob l_first("first");
    Gob l_second("second");
    m_pScene->SetTileSourceLightObjects(l_vAt, &l_first, nullptr);
    EXPECT_EQ(l_pTile->m_pSourceLightObject1, &l_first);
    EXPECT_EQ(l_first.m_pTileData, l_pTile);
    EXPECT_EQ(l_first.GetScene(), m_pScene.get());
    ExpectNear(l_first.m_position, Vector{15.0f, 18.0f, 0.0f}, "at the turned source light");
    // The same object again changes nothing, even after it moved away.
    l_first.m_position = {1.0f, 1.0f, 1.0f};
    m_pScene->PlaceObjectAtLight(&l_first, &l_pTile->m_pSourceLightObject1, l_pTile->m_pSourceLight1);
    EXPECT_EQ(l_first.m_position, (Vector{1.0f, 1.0f, 1.0f}));
    m_pScene->SetTileSourceLightObjects(l_vAt, &l_second, nullptr);
    EXPECT_EQ(l_pTile->m_pSourceLightObject1, &l_second);
    // No source light 2: the holder stays empty.
    m_pScene->SetTileSourceLightObjects(l_vAt, &l_second, &l_first);
    EXPECT_EQ(l_pTile->m_pSourceLightObject2, nullptr);
    // A removed tile leaves its objects without a tile.
    m_pScene->RemoveTile(l_vAt);
    EXPECT_EQ(l_second.m_pTileData, nullptr);
    l_first.SetScene(nullptr);
    l_second.SetScene(nullptr);
}

TEST_F(SceneTilesTest, AMissingModelGivesAnEmptyTileAndNoPartitionGivesNone)
{
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    EXPECT_EQ(m_pScene->AddTile("nosuchtile", l_vAt, 0, nullptr, nullptr), nullptr);
    TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    EXPECT_EQ(l_pTile->m_parts.Num(), 0);
    EXPECT_EQ(l_pTile->m_vBoundsMin.x, TileData::kEmptyBoxCorner);
    Scene l_bare;
    EXPECT_EQ(l_bare.AddTile("tl", l_vAt, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(l_bare.TileAt(l_vAt), nullptr);
}

// The client's tiles: every unowned tile whose model loads has its object, the model's root alone
// when no node of it is animated, while its meshes stay static parts drawn by the partition.
TEST_F(SceneTilesTest, AStaticModelAnswersItsObjectForEveryTileThatLoads)
{
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    Gob* l_pObject = m_pScene->AddStaticModel("tl", l_vAt, 1, nullptr, nullptr);
    ASSERT_NE(l_pObject, nullptr);
    TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    EXPECT_EQ(l_pTile->m_pAnimatedObject, l_pObject);
    EXPECT_EQ(l_pObject->GetScene(), m_pScene.get());
    EXPECT_EQ(l_pObject->m_position, l_vAt);
    EXPECT_NEAR(l_pObject->m_orientation.z, 0.70710677f, 1e-6f);
    ASSERT_NE(l_pObject->m_pRoot, nullptr);
    EXPECT_EQ(l_pObject->m_pRoot->m_children.Num(), 0);
    ASSERT_NE(PartNamed(l_pTile, "floor1"), nullptr);
    EXPECT_EQ(PartNamed(l_pTile, "floor1")->m_pObject, nullptr);
    EXPECT_NE(l_pTile->m_pMainLight1, nullptr);
    // An animated node stays the object's as with AddTile.
    Gob* l_pAnimated = m_pScene->AddStaticModel("ta", {25.0f, 15.0f, 0.0f}, 0, nullptr, nullptr);
    ASSERT_NE(l_pAnimated, nullptr);
    ASSERT_EQ(l_pAnimated->m_pRoot->m_children.Num(), 1);
    EXPECT_STREQ(l_pAnimated->m_pRoot->m_children[0]->GetName(), "taa");
    // Owned tiles, missing models and a scene without partition answer none.
    EXPECT_EQ(m_pScene->AddStaticModel("tl", {35.0f, 15.0f, 0.0f}, 0, &g_nOwner, nullptr), nullptr);
    EXPECT_EQ(m_pScene->AddStaticModel("nosuchtile", {15.0f, 25.0f, 0.0f}, 0, nullptr, nullptr), nullptr);
    Scene l_bare;
    EXPECT_EQ(l_bare.AddStaticModel("tl", l_vAt, 0, nullptr, nullptr), nullptr);
    // The tile deletes its object.
    m_pScene->RemoveTile(l_vAt);
    EXPECT_EQ(m_pScene->GetObjects().Num(), 1);
}

// A static placeable is a whole model placed on a tile that has its object: the tile's object,
// which the client's tile holds and plays, stays the record's and alive; the placeable's joins it
// and both go with the tile.
TEST_F(SceneTilesTest, AModelPlacedOnATileKeepsTheTilesObjectAndGoesWithIt)
{
    const Vector l_vAt{15.0f, 15.0f, 0.0f};
    const int32_t l_nBefore = m_pScene->GetObjects().Num();
    Gob* l_pTileObject = m_pScene->AddStaticModel("ta", l_vAt, 0, nullptr, nullptr);
    ASSERT_NE(l_pTileObject, nullptr);
    const Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
    Gob* l_pPlaced = m_pScene->AddStaticModel("tl", {16.0f, 14.0f, 0.0f}, 0, nullptr, &l_turn);
    ASSERT_NE(l_pPlaced, nullptr);
    TileData* l_pTile = m_pScene->TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    EXPECT_EQ(l_pTile->m_pAnimatedObject, l_pTileObject);
    ASSERT_EQ(l_pTile->m_placedObjects.Num(), 1);
    EXPECT_EQ(l_pTile->m_placedObjects[0], l_pPlaced);
    EXPECT_EQ(m_pScene->GetObjects().Num(), l_nBefore + 2);
    // The tile's object still answers: it was not deleted under its holder.
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    l_pTileObject->GetAnimationTime("nosuchanimation", &l_fTime, &l_fLength);
    EXPECT_EQ(l_pTileObject->GetScene(), m_pScene.get());
    m_pScene->RemoveTile(l_vAt);
    EXPECT_EQ(m_pScene->GetObjects().Num(), l_nBefore);
}

// Merging stops before a node passes the vertex count a node can hold: the mesh that would carry
// the group past it starts a group of its own.
TEST_F(SceneTilesTest, MergingStopsBeforeTheVertexCountOfANode)
{
    Model* l_pModel = new Model("big");
    MdlNode* l_pRoot = AddNode(l_pModel, nullptr, kMdlNodePlain, "big");
    for (int k = 0; k < 3; ++k) {
        MdlNodeTriMesh* l_pMesh =
            AddQuad(l_pModel, l_pRoot, kMdlNodeTriMesh, ("part" + std::to_string(k)).c_str(), "stone",
                    {static_cast<float>(k), 0.0f, 0.0f});
        // 4 + 3 x 3999 corners each, every three a triangle of its own: two fit into one node,
        // three would not.
        for (int t = 0; t < 3999; ++t) {
            MaxFace_PostProcess l_face;
            for (int c = 0; c < 3; ++c) {
                const int32_t l_nCorner = l_pMesh->m_pPostProcess->m_verts.Num();
                l_pMesh->m_pPostProcess->m_verts.Add(
                    Vector{c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f, static_cast<float>(t + 1)});
                l_pMesh->m_pPostProcess->m_tverts[0].Add(Vector{0.0f, 0.0f, 0.0f});
                l_face.m_aVertexIndices[c] = l_nCorner;
                l_face.m_aTextureVertexIndices[c] = l_nCorner;
            }
            l_face.m_nSmoothingGroup = 1;
            l_pMesh->m_pPostProcess->m_faces.Add(l_face);
            l_pMesh->m_faces.Add(MaxFace{});
        }
    }
    Install(l_pModel);
    m_pScene->AddTile("big", {15.0f, 15.0f, 0.0f}, 0, nullptr, nullptr);
    TileData* l_pTile = m_pScene->TileAt({15.0f, 15.0f, 0.0f});
    ASSERT_NE(l_pTile, nullptr);
    MdlNodeTriMesh* l_pFirst = PartNamed(l_pTile, "part0")->AsTriMesh()->GetTriMeshNode();
    const int32_t l_nOne = PartNamed(l_pTile, "part2")->AsTriMesh()->GetTriMeshNode()->m_nVertexCount;
    ASSERT_GT(l_nOne * 3, 32767);
    ASSERT_LE(l_nOne * 2, 32767);
    EXPECT_EQ(l_pFirst->m_nVertexCount, 2 * l_nOne);
    EXPECT_EQ(PartNamed(l_pTile, "part1")->AsTriMesh()->m_nRender, 0);
    EXPECT_EQ(PartNamed(l_pTile, "part2")->AsTriMesh()->m_nRender, 1);
}

}  // namespace scenetiles_test
