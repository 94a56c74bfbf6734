// The area partition: the tree BuildPartition makes over the area's box, where PlacePart,
// PlaceObject and the triangle-bin grid put things, how they are found again, and what the
// scene's death deletes. Parts are made in code from the nodes of one registered model.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/grass.h"
#include "lumarin/gridpartition.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxface.h"
#include "lumarin/nodedata.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "math3d/bsp.h"

namespace scenepartition_test {

// The cast is unchecked: a_pNode must not be null and must carry a record. BuildPartition gives
// one to the node of every cell and plane, which the first test checks with CountNode.
nodedata* RecordOf(BSPNode* a_pNode) { return static_cast<nodedata*>(a_pNode->m_pUserData); }

// A callback for BSPNode::VisitAll. a_pCounts points at three ints: nodes, nodes with a record,
// leaves. It adds to what is there, so two walks into one array sum up unless the caller zeroes it
// between them.
void CountNode(BSPNode* a_pNode, void* a_pCounts)
{
    int* l_pCounts = static_cast<int*>(a_pCounts);
    ++l_pCounts[0];
    l_pCounts[1] += a_pNode->m_pUserData != nullptr ? 1 : 0;
    l_pCounts[2] += a_pNode->IsLeaf() ? 1 : 0;
}

// Holds one model with a node of each kind the partition sorts (light, mesh, walkmesh, plain) and
// a scene without a partition. Parts made by the helpers belong to the test until PlacePart takes
// them; after that the scene deletes them, unless the test takes them out again.
class ScenePartitionTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        m_pModel = MakeTree("cellparts", {{kMdlNodeLight, "lamp", ""},
                                          {kMdlNodeTriMesh, "block", ""},
                                          {kMdlNodeAABB, "walk", ""},
                                          {kMdlNodePlain, "marker", ""}});
        // The fixture's own reference makes the count 1 before any part is placed, so the counts
        // the tests expect are 1 plus one for each part placed with the model.
        Model::AddRef(m_pModel, this);
        m_pScene = std::make_unique<Scene>();
    }
    void TearDown() override
    {
        // The scene goes before the count is read, as its death deletes the placed parts and drops
        // their references. A test that takes a part out and deletes it must also Unref the model
        // itself, or the count here stays above 1.
        m_pScene.reset();
        EXPECT_EQ(m_pModel->m_nRefCount, 1);
        MaxTree::Unref(m_pModel, this);
        // Grass types, host kind and tile size are global and outlive the scene; left changed,
        // they would leak into the next test.
        ClearGrassTypes();
        SetLumHostKind(LumHostKind::kEditor);
        SetTileSize(10.0f);
        GobTest::TearDown();
    }

    // 8 x 8 tiles of 10 units with a border of one tile: x and y run from -1 * 10 = -10 to (8 + 1)
    // * 10 = 90.
    void BuildArea() { m_pScene->BuildPartition(8, 8, 1, 1, 10.0f); }

    // Sets m_position and not m_worldPosition; a test that needs the latter reads it after
    // PlacePart.
    PartLight* NewLight(const Vector& a_vAt, float a_fRadius)
    {
        PartLight* l_pLight = new PartLight(Find(m_pModel, "lamp")->AsLight(), nullptr);
        l_pLight->m_position = a_vAt;
        l_pLight->m_fRadius = a_fRadius;
        return l_pLight;
    }
    // The world box is written directly, since it is what decides a mesh's node; the position is
    // just its middle.
    PartTriMesh* NewMesh(const Vector& a_vMin, const Vector& a_vMax)
    {
        PartTriMesh* l_pMesh = new PartTriMesh(Find(m_pModel, "block")->AsTriMesh());
        l_pMesh->m_vWorldBoxMin = a_vMin;
        l_pMesh->m_vWorldBoxMax = a_vMax;
        l_pMesh->m_position = (a_vMin + a_vMax) * 0.5f;
        return l_pMesh;
    }
    // A sphere of radius 0 straddles no plane, so the search runs down to a leaf. The points
    // passed here lie inside a cell or outside the area, not on a boundary.
    BSPNode* LeafAt(const Vector& a_vPoint) { return BSPNode::FindSphereNode(Root(), a_vPoint, 0.0f); }
    BSPNode* Root() { return m_pScene->GetPartitionRoot(); }

    Model* m_pModel = nullptr;
    std::unique_ptr<Scene> m_pScene;
};

TEST_F(ScenePartitionTest, EightByEightWithBorderOneEnclosesTheAreaAndItsBins)
{
    BuildArea();
    ASSERT_NE(Root(), nullptr);
    EXPECT_FLOAT_EQ(GetTileSize(), 10.0f);
    // The six enclosing planes, root first: z, y, x with the maximum side above the minimum side.
    const float l_aExpected[6][4] = {{0, 0, 1, -110}, {0, 0, -1, -30}, {0, 1, 0, -90},
                                     {0, -1, 0, -10}, {1, 0, 0, -90},  {-1, 0, 0, -10}};
    BSPNode* l_pNode = Root();
    // A plane's value is n * p + d, negative inside the area: {0, 0, 1, -110} is 0 at z = 110 and
    // {0, 0, -1, -30} is 0 at z = -30. The walk therefore goes on through the back child each
    // time.
    for (int i = 0; i < 6; ++i) {
        ASSERT_FALSE(l_pNode->IsLeaf()) << i;
        EXPECT_EQ(l_pNode->m_plane.n.x, l_aExpected[i][0]) << i;
        EXPECT_EQ(l_pNode->m_plane.n.y, l_aExpected[i][1]) << i;
        EXPECT_EQ(l_pNode->m_plane.n.z, l_aExpected[i][2]) << i;
        EXPECT_EQ(l_pNode->m_plane.d, l_aExpected[i][3]) << i;
        // All six nodes keep the whole box, as these planes bound it without cutting it.
        EXPECT_EQ(l_pNode->m_vBoxMin, (Vector{-10.0f, -10.0f, -30.0f})) << i;
        EXPECT_EQ(l_pNode->m_vBoxMax, (Vector{90.0f, 90.0f, 110.0f})) << i;
        // The four corners on the plane itself.
        ASSERT_EQ(l_pNode->m_lPolygon.Num(), 4) << i;
        for (int32_t j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(l_pNode->m_plane.Value(l_pNode->m_lPolygon[j]), 0.0f) << i;
        }
        // The front side is outside the area and is not divided further, so it must be a leaf.
        ASSERT_TRUE(l_pNode->m_pFront != nullptr && l_pNode->m_pFront->IsLeaf()) << i;
        l_pNode = l_pNode->m_pBack;
    }
    // Below the innermost plane: 10 x 10 tile cells.
    int l_aCounts[3] = {0, 0, 0};
    // After six steps l_pNode is the back child of the last enclosing plane, so the six outer
    // leaves are not counted: (8 + 2 * 1) squared is 100.
    BSPNode::VisitAll(l_pNode, CountNode, l_aCounts);
    EXPECT_EQ(l_aCounts[2], 100);
    // The counts are not zeroed, so the cells are counted twice. The comparison still holds: a
    // node without a record raises the first count alone, in either walk.
    BSPNode::VisitAll(Root(), CountNode, l_aCounts);
    EXPECT_EQ(l_aCounts[0], l_aCounts[1]) << "every node carries a record";
    // The corner cell of the border: cells are cut in x and y and keep the full height of the box.
    EXPECT_EQ(LeafAt({-5.0f, -5.0f, 0.0f})->m_vBoxMax, (Vector{0.0f, 0.0f, 110.0f}));

    EXPECT_EQ(m_pScene->HasTriangleBinGrid(), 1);
    const List<List<CLumTriangleBin*>*>& r_grid = m_pScene->GetTriangleBinGrid();
    // The box is 100 units wide with its border; in bins of 2.6 that is 38.46, so 39 columns and
    // 39 rows.
    ASSERT_EQ(r_grid.Num(), 39);
    for (int32_t c = 0; c < r_grid.Num(); ++c) {
        ASSERT_EQ(r_grid[c]->Num(), 39) << c;
    }
    // A partition over a live one is refused.
    m_pScene->BuildPartition(2, 2, 0, 0, 5.0f);
    // The refused call asked for tiles of 5. The size staying 10 shows that the refusal comes
    // before the global tile size is written.
    EXPECT_FLOAT_EQ(GetTileSize(), 10.0f);
}

TEST_F(ScenePartitionTest, RefusedSizesBuildNothing)
{
    // Each case is width, height, border and tile size, in floats so that one vector holds them
    // all: a zero width, a negative height, a negative border, a zero tile size, and a width too
    // large.
    for (const std::vector<float>& r_case : std::vector<std::vector<float>>{
             {0, 4, 0, 10}, {4, -1, 0, 10}, {4, 4, -1, 10}, {4, 4, 0, 0}, {100000, 4, 0, 10}}) {
        // A new scene for each case, so that a partition built by one could not make the next
        // refuse for another reason.
        Scene l_scene;
        l_scene.BuildPartition(static_cast<int32_t>(r_case[0]), static_cast<int32_t>(r_case[1]),
                               static_cast<int32_t>(r_case[2]), 1, r_case[3]);
        EXPECT_EQ(l_scene.GetPartitionRoot(), nullptr) << r_case[0] << " " << r_case[1] << " " << r_case[2];
        EXPECT_EQ(l_scene.HasTriangleBinGrid(), 0);
    }
}

TEST_F(ScenePartitionTest, WithoutPartitionNothingIsPlacedAndNoReferenceTaken)
{
    // PlacePart returns 0 here and takes nothing over, so the light stays with this pointer and is
    // freed by it.
    std::unique_ptr<PartLight> l_pLight(NewLight({5.0f, 5.0f, 0.0f}, 1.0f));
    EXPECT_EQ(m_pScene->PlacePart(l_pLight.get(), m_pModel), 0);
    EXPECT_EQ(m_pModel->m_nRefCount, 1);
    EXPECT_EQ(m_pScene->GetLightManager()->GetAllLights().Num(), 0);
    // Taking out a part that was never placed, from a scene without a tree, has to be harmless.
    m_pScene->UnplacePart(l_pLight.get());
    EXPECT_EQ(m_pScene->TileAt({5.0f, 5.0f, 0.0f}), nullptr);
}

// A light whose sphere straddles a cell boundary sits in the inner node whose plane cuts it; a
// light inside one cell sits in that cell's leaf; either is found again from its position.
TEST_F(ScenePartitionTest, LightsSitInTheDeepestNodeHoldingTheirSphereAndAreFoundAgain)
{
    BuildArea();
    // In x the sphere runs from 38.5 to 42.5 and crosses the plane at 40; in y it runs from 13 to
    // 17, within the cell from 10 to 20. So the x = 40 plane is the one that stops it.
    PartLight* l_pStraddling = NewLight({40.5f, 15.0f, 0.0f}, 2.0f);
    PartLight* l_pInside = NewLight({15.0f, 15.0f, 0.0f}, 2.0f);
    ASSERT_EQ(m_pScene->PlacePart(l_pStraddling, m_pModel), 1);
    ASSERT_EQ(m_pScene->PlacePart(l_pInside, m_pModel), 1);
    // The fixture's reference and one for each of the two lights.
    EXPECT_EQ(m_pModel->m_nRefCount, 3);
    EXPECT_EQ(m_pScene->GetLightManager()->GetAllLights().Num(), 2);

    // The search repeats the placement's centre and radius and must end at the same node, the one
    // with the plane x - 40 = 0.
    BSPNode* l_pInner = BSPNode::FindSphereNode(Root(), l_pStraddling->m_worldPosition, 2.0f);
    EXPECT_FALSE(l_pInner->IsLeaf());
    EXPECT_EQ(l_pInner->m_plane.n.x, 1.0f);
    EXPECT_EQ(l_pInner->m_plane.d, -40.0f);
    EXPECT_EQ(RecordOf(l_pInner)->m_lights.IndexOf(l_pStraddling), 0);
    EXPECT_EQ(RecordOf(LeafAt({15.0f, 15.0f, 0.0f}))->m_lights.IndexOf(l_pInside), 0);
    // Placing again keeps one entry.
    m_pScene->PlacePart(l_pStraddling, nullptr);
    EXPECT_EQ(RecordOf(l_pInner)->m_lights.Num(), 1);

    m_pScene->UnplacePart(l_pStraddling);
    EXPECT_EQ(RecordOf(l_pInner)->m_lights.Num(), 0);
    EXPECT_EQ(m_pScene->GetLightManager()->GetAllLights().IndexOf(l_pStraddling), -1);
    // The reference stays with the part: whoever deletes it drops it.
    delete l_pStraddling;
    MaxTree::Unref(m_pModel, nullptr);
}

TEST_F(ScenePartitionTest, MeshesWalkmeshesObjectsAndOtherPartsGoWhereTheirShapeFits)
{
    BuildArea();
    // Within a cell, and 0.01 past its boundary (inside the tolerance): the leaf.
    PartTriMesh* l_pInCell = NewMesh({11.0f, 11.0f, 0.0f}, {19.0f, 19.0f, 3.0f});
    PartTriMesh* l_pTolerated = NewMesh({11.0f, 11.0f, 0.0f}, {20.01f, 19.0f, 3.0f});
    // Crosses the boundary at x = 20 by 0.5, beyond the tolerance, so it must stay in the inner
    // node above the two cells.
    PartTriMesh* l_pAcross = NewMesh({11.0f, 11.0f, 0.0f}, {20.5f, 19.0f, 3.0f});
    // Walkmesh and marker are given a position and no box; that position alone picks their cell.
    PartAABB* l_pWalk = new PartAABB(Find(m_pModel, "walk")->AsAABB());
    l_pWalk->m_position = {25.0f, 35.0f, 0.0f};
    Part* l_pMarker = new Part(Find(m_pModel, "marker"));
    l_pMarker->m_position = {65.0f, 5.0f, 1.0f};
    // The order matters: the cell's mesh list is checked by index below, l_pInCell first.
    for (Part* l_pPart : std::vector<Part*>{l_pInCell, l_pTolerated, l_pAcross, l_pWalk, l_pMarker}) {
        ASSERT_EQ(m_pScene->PlacePart(l_pPart, m_pModel), 1);
    }
    nodedata* l_pCell = RecordOf(LeafAt({15.0f, 15.0f, 0.0f}));
    ASSERT_EQ(l_pCell->m_meshes.Num(), 2);
    EXPECT_EQ(l_pCell->m_meshes[0], l_pInCell);
    EXPECT_EQ(l_pCell->m_meshes[1], l_pTolerated);
    BSPNode* l_pAcrossNode = BSPNode::FindBoxNode(Root(), l_pAcross->m_vWorldBoxMin, l_pAcross->m_vWorldBoxMax);
    EXPECT_FALSE(l_pAcrossNode->IsLeaf());
    EXPECT_EQ(RecordOf(l_pAcrossNode)->m_meshes.IndexOf(l_pAcross), 0);
    EXPECT_EQ(RecordOf(LeafAt({25.0f, 35.0f, 0.0f}))->m_pWalkmesh, l_pWalk);
    EXPECT_EQ(RecordOf(LeafAt({65.0f, 5.0f, 0.0f}))->m_otherParts.IndexOf(l_pMarker), 0);

    // Taking out: each from the list that holds it, the walkmesh only when it is the cell's.
    m_pScene->UnplacePart(l_pAcross);
    EXPECT_EQ(RecordOf(l_pAcrossNode)->m_meshes.Num(), 0);
    // A second walkmesh over the same cell, never placed. Taking it out must compare the part and
    // not just clear the cell's pointer. It lives on the stack, so the scene must not come to hold
    // it.
    PartAABB l_other(Find(m_pModel, "walk")->AsAABB());
    l_other.m_position = l_pWalk->m_position;
    m_pScene->UnplacePart(&l_other);
    EXPECT_EQ(RecordOf(LeafAt({25.0f, 35.0f, 0.0f}))->m_pWalkmesh, l_pWalk);
    // Only l_pAcross was taken out, so it alone is deleted and its reference dropped by hand; the
    // other four go with the scene.
    delete l_pAcross;
    MaxTree::Unref(m_pModel, nullptr);
}

TEST_F(ScenePartitionTest, ObjectsGoByTheirModelRadiusAndComeOutAgain)
{
    BuildArea();
    Gob* l_pObject = new Gob();
    // Assigned without AddRef, so the count stays as it was. The pointer is set back to null
    // before the object is deleted, so that its destructor finds no model to let go of.
    l_pObject->m_pModel = m_pModel;
    // With radius 0.5 the object spans x from 38.5 to 39.5 and fits the cell from 30 to 40; with
    // radius 2 it spans 37 to 41 and is stopped by the plane at 40.
    l_pObject->m_position = {39.0f, 15.0f, 0.0f};
    m_pModel->m_fRadius = 0.5f;
    m_pScene->PlaceObject(l_pObject);
    EXPECT_EQ(RecordOf(LeafAt({35.0f, 15.0f, 0.0f}))->m_objects.IndexOf(l_pObject), 0);
    m_pScene->UnplaceObject(l_pObject);
    EXPECT_EQ(RecordOf(LeafAt({35.0f, 15.0f, 0.0f}))->m_objects.Num(), 0);
    // The radius is changed while the object is out of the tree, so the node it was put in never
    // disagrees with its size.
    m_pModel->m_fRadius = 2.0f;
    m_pScene->PlaceObject(l_pObject);
    m_pScene->PlaceObject(l_pObject);
    BSPNode* l_pInner = BSPNode::FindSphereNode(Root(), l_pObject->m_position, 2.0f);
    EXPECT_FALSE(l_pInner->IsLeaf());
    EXPECT_EQ(RecordOf(l_pInner)->m_objects.Num(), 1);
    m_pScene->UnplaceObject(l_pObject);
    EXPECT_EQ(RecordOf(l_pInner)->m_objects.Num(), 0);
    l_pObject->m_pModel = nullptr;
    delete l_pObject;
}

TEST_F(ScenePartitionTest, TileAtAnswersTheRecordOfTheLeafHoldingThePoint)
{
    BuildArea();
    TileData* l_pTile = new TileData();
    // The record owns the tile from here on, so the test does not delete it.
    RecordOf(LeafAt({35.0f, 45.0f, 0.0f}))->m_pTile = l_pTile;
    // The cell runs from 30 to 40 in x and 40 to 50 in y. The point is near its edge, the next one
    // (x = 29.5) is just over it in a cell without a tile, and x = 500 is in an outer leaf.
    EXPECT_EQ(m_pScene->TileAt({30.5f, 49.5f, 3.0f}), l_pTile);
    EXPECT_EQ(m_pScene->TileAt({29.5f, 45.0f, 0.0f}), nullptr);
    EXPECT_EQ(m_pScene->TileAt({500.0f, 45.0f, 0.0f}), nullptr);
}

// The bins are indexed from x = 0, y = 0: a centroid in the border (x = -5) lands in column 0,
// one past the last column in the last; rows the same.
TEST_F(ScenePartitionTest, FaceCentroidsOutsideTheGridLandInTheEdgeBins)
{
    BuildArea();
    const float l_aProbabilities[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    // Grass types belong to the game client.
    SetLumHostKind(LumHostKind::kClient);
    ASSERT_TRUE(SetGrassType(1, "grass", 0.5f, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, l_aProbabilities));
    MdlNodeTriMesh* l_pNode = Find(m_pModel, "walk")->AsTriMesh();
    // Three triangles of surface 1 with centroids (-5, 5), (200, 5), (6, 100), and one of surface 0.
    const std::vector<Vector> l_corners = {{-6, 4, 0}, {-4, 4, 0}, {-5, 7, 0},   {199, 4, 0}, {201, 4, 0},
                                           {200, 7, 0}, {5, 99, 0}, {7, 99, 0}, {6, 102, 0}};
    // Nine corners of 12 bytes each, 108 in all. The copy below relies on Vector being three
    // packed floats.
    RequestPoolAllocate(1, static_cast<int32_t>(l_corners.size() * 12), 0, 0, l_pNode->m_nVertexBuffer);
    std::memcpy(RequestPoolGetData(l_pNode->m_nVertexBuffer, 0), l_corners.data(), l_corners.size() * 12);
    l_pNode->m_nVertexCount = static_cast<int16_t>(l_corners.size());
    for (int16_t f = 0; f < 4; ++f) {
        MaxFace l_face;
        // The first corners are 0, 3, 6 and again 0: the fourth face lies over the first and
        // differs from it in its surface alone.
        const int16_t l_nFirst = static_cast<int16_t>((f % 3) * 3);
        l_face.m_aVertexIndices[0] = l_nFirst;
        l_face.m_aVertexIndices[1] = static_cast<int16_t>(l_nFirst + 1);
        l_face.m_aVertexIndices[2] = static_cast<int16_t>(l_nFirst + 2);
        l_face.m_nSurfaceId = f < 3 ? 1 : 0;
        l_pNode->m_faces.Add(l_face);
    }
    PartAABB* l_pWalk = new PartAABB(l_pNode->AsAABB());
    m_pScene->AddMeshToTriangleBins(l_pWalk);
    // A mesh that is no walkmesh adds nothing.
    std::unique_ptr<PartTriMesh> l_pPlain(NewMesh({0, 0, 0}, {1, 1, 1}));
    m_pScene->AddMeshToTriangleBins(l_pPlain.get());

    const List<List<CLumTriangleBin*>*>& r_grid = m_pScene->GetTriangleBinGrid();
    // Collected column by column and then row by row, which fixes the order of the expected
    // strings.
    std::vector<std::string> l_filled;
    for (int32_t c = 0; c < r_grid.Num(); ++c) {
        for (int32_t r = 0; r < r_grid[c]->Num(); ++r) {
            if ((*r_grid[c])[r] != nullptr) {
                l_filled.push_back(std::to_string(c) + "," + std::to_string(r));
            }
        }
    }
    // 5 / 2.6 and 6 / 2.6 both give 2.
    EXPECT_EQ(l_filled, (std::vector<std::string>{"0,1", "2,38", "38,1"}));

    // Must follow the binning: it hands the filled bins to the tree, where each sits in the
    // deepest node that holds its sphere.
    m_pScene->AddTriangleBinsToPartition();
    CLumTriangleBin* l_pBin = (*r_grid[0])[1];
    EXPECT_GT(l_pBin->m_fRadius, 0.0f);
    BSPNode* l_pHolder = BSPNode::FindSphereNode(Root(), l_pBin->m_vCentre, l_pBin->m_fRadius);
    EXPECT_EQ(RecordOf(l_pHolder)->m_grassBins.IndexOf(l_pBin), 0);
    // The bins read the walkmesh's faces until the scene dies: the partition keeps the part.
    m_pScene->PlacePart(l_pWalk, m_pModel);
    m_pScene.reset();
    // The test allocated this buffer in the model's node. It is freed after the scene that read
    // it, and the handle is reset so that the node does not keep one already freed.
    RequestPoolFreeChecked(l_pNode->m_nVertexBuffer);
    l_pNode->m_nVertexBuffer = kNoRequest;
}

// The scene's death deletes every static part of the partition, dropping the model reference each
// held, and leaves parts of objects alone.
TEST_F(ScenePartitionTest, TheScenesDeathDeletesTheStaticPartsAndTheirReferences)
{
    BuildArea();
    m_pScene->PlacePart(NewLight({40.5f, 15.0f, 0.0f}, 2.0f), m_pModel);
    m_pScene->PlacePart(NewMesh({11.0f, 11.0f, 0.0f}, {19.0f, 19.0f, 3.0f}), m_pModel);
    Part* l_pMarker = new Part(Find(m_pModel, "marker"));
    m_pScene->PlacePart(l_pMarker, m_pModel);
    PartAABB* l_pWalk = new PartAABB(Find(m_pModel, "walk")->AsAABB());
    m_pScene->PlacePart(l_pWalk, m_pModel);
    RecordOf(LeafAt({5.0f, 5.0f, 0.0f}))->m_pTile = new TileData();
    // The fixture's reference and one for each of the four parts placed with the model.
    EXPECT_EQ(m_pModel->m_nRefCount, 5);

    Gob l_owner;
    Part l_ownedPart(Find(m_pModel, "marker"));
    // The owning object is what marks the part as not static. It lives on the stack, so a scene
    // that deleted it would corrupt memory.
    l_ownedPart.m_pObject = &l_owner;
    l_ownedPart.m_position = {75.0f, 75.0f, 0.0f};
    m_pScene->PlacePart(&l_ownedPart, nullptr);

    // Counted with all five parts alive; the scene's death must take away four and leave
    // l_ownedPart.
    const int32_t l_nLive = GetLivePartCount();
    m_pScene.reset();
    EXPECT_EQ(GetLivePartCount(), l_nLive - 4);
    // The part lets go of its owner before either is destroyed.
    l_ownedPart.m_pObject = nullptr;
}

}  // namespace scenepartition_test
