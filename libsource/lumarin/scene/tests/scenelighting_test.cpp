// Static lighting: the bake of one mesh part's vertex colours from a list of lights, and the
// scene's full bake and relight queue over an area partition.
#include "lumarin/scenelighting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>

#include "../../models/tests/gobfixture.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/grass.h"
#include "lumarin/iodispatcher.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexprimitive.h"
#include "math3d/bsp.h"
#include "math3d/quaternion.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"

namespace scenelighting_test {

using Rgba = std::array<int, 4>;

// A floor square of 10 by 10 from the origin, facing up, in flat material colours.
const char* const kFloorText =
    "newmodel litfloor\n"
    "beginmodelgeom litfloor\n"
    "node dummy litfloor\n  parent NULL\nendnode\n"
    "node trimesh litfloor_mesh\n  parent litfloor\n"
    "  diffuse 0.5 0.25 0.8\n  ambient 0.3 0.5 0.7\n"
    "  verts 4\n    0 0 0\n    10 0 0\n    10 10 0\n    0 10 0\n"
    "  faces 2\n    0 1 2 1 0 0 0 3\n    0 2 3 1 0 0 0 3\n"
    "endnode\n"
    // The same square as a walk mesh whose surface grows grass once the test enables it; rendered,
    // since a walk mesh that is not is never baked.
    "node aabb litfloor_walk\n  parent litfloor\n  render 1\n"
    "  diffuse 0.5 0.25 0.8\n  ambient 0.3 0.5 0.7\n"
    "  verts 4\n    0 0 0\n    10 0 0\n    10 10 0\n    0 10 0\n"
    "  faces 2\n    0 1 2 1 0 0 0 3\n    0 2 3 1 0 0 0 3\n"
    "  aabb 0 0 0 10 10 0 -1\n    0 0 0 10 10 0 0\n    0 0 0 10 10 0 1\n"
    "endnode\n"
    "endmodelgeom litfloor\ndonemodel litfloor\n";

// Shared ground for the tests below: SetUp loads the model of kFloorText, MakeFloor turns one of
// its nodes into a part, MakeLight builds lights that the fixture owns, and ColourAt reads back
// what a bake wrote.
class StaticLightingTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        // The relight queue is one queue shared by the scenes, not a member of any of them, so
        // entries left by one test would enter the counts of the next. It is cleared on both sides
        // of each test.
        ClearRelightQueue(nullptr);
        FILE* l_pFile = std::tmpfile();
        ASSERT_NE(l_pFile, nullptr);
        std::fputs(kFloorText, l_pFile);
        // Writing leaves the file position at the end of the text; without the rewind the loader
        // would start reading there and find no model.
        std::rewind(l_pFile);
        m_pModel = LoadModelFromFile(l_pFile);
        ASSERT_NE(m_pModel, nullptr);
    }
    void TearDown() override
    {
        ClearRelightQueue(nullptr);
        m_lights.clear();
        GobTest::TearDown();
    }

    // A static mesh part of the floor at a world position, with its vertex primitive; the caller
    // owns it.
    PartTriMesh* MakeFloor(const Vector& a_position = {0.0f, 0.0f, 0.0f}, const char* a_pNode = "litfloor_mesh")
    {
        // The name must be that of a node in kFloorText: FindNode gives null for an unknown one,
        // and the result is used here without a check.
        PartTriMesh* l_pMesh = BuildPart(FindNode(a_pNode), nullptr)->AsTriMesh();
        l_pMesh->m_position = a_position;
        // The part is given its primitive by hand, since a bake marks that primitive for refill
        // and the tests read the mark.
        l_pMesh->m_pVertexPrimitive = new VertexPrimitiveFlat(l_pMesh);
        return l_pMesh;
    }
    // Looks at the direct children of the root alone, which is enough because kFloorText hangs
    // both meshes straight under the dummy. Null when no name matches.
    MdlNode* FindNode(const char* a_pName)
    {
        MdlNode* l_pRoot = m_pModel->m_pRoot;
        for (int32_t i = 0; i < l_pRoot->m_children.Num(); ++i) {
            if (std::string(l_pRoot->m_children[i]->m_aName) == a_pName) {
                return l_pRoot->m_children[i];
            }
        }
        return nullptr;
    }
    // The returned pointer is borrowed and stays good until TearDown clears m_lights. The light is
    // static and in no scene's list yet; a test passes it to a bake itself or adds it to a light
    // manager.
    PartLight* MakeLight(const Vector& a_position, float a_fRadius, int32_t a_nAmbientOnly = 0,
                         const Vector& a_colour = {1.0f, 1.0f, 1.0f})
    {
        m_lights.push_back(std::make_unique<PartLight>(nullptr, nullptr));
        PartLight* l_pLight = m_lights.back().get();
        l_pLight->m_position = a_position;
        // Has to follow the assignment of m_position, so that the world position is taken from the
        // new place and not from the one the light was constructed with.
        l_pLight->UpdateWorldPosition();
        l_pLight->m_fRadius = a_fRadius;
        l_pLight->m_nAmbientOnly = a_nAmbientOnly;
        l_pLight->m_nIsDynamic = 0;
        l_pLight->m_colour = a_colour;
        return l_pLight;
    }

    // The bytes of the vertex at the world point, read through the node's vertex order.
    static Rgba ColourAt(PartTriMesh* a_pMesh, const Vector& a_point)
    {
        MdlNodeTriMesh* l_pNode = a_pMesh->GetTriMeshNode();
        const float* l_pPositions = static_cast<const float*>(RequestPool().GetData(l_pNode->m_nVertexBuffer));
        // Positions are three floats a vertex and colours four bytes a vertex, both in the same
        // order, so index i addresses 3 * i in the one and 4 * i in the other.
        const uint8_t* l_pColours = static_cast<const uint8_t*>(RequestPool().GetData(a_pMesh->m_nVertexColors));
        for (int32_t i = 0; l_pColours != nullptr && i < l_pNode->m_nVertexCount; ++i) {
            const Vector l_at = a_pMesh->m_position + Vector{l_pPositions[3 * i], l_pPositions[3 * i + 1],
                                                             l_pPositions[3 * i + 2]};
            // An exact comparison works because the floor is not turned and its coordinates are
            // small whole numbers, which add without rounding: (10, 10, 0) + (10, 0, 0) is exactly
            // (20, 10, 0). A turned part needs the tolerance of PlacedColourAt.
            if (l_at == a_point) {
                const uint8_t* c = l_pColours + 4 * i;
                return {c[0], c[1], c[2], c[3]};
            }
        }
        // No byte can be -1, so a missing colour array or a point without a vertex fails a
        // comparison instead of passing for black.
        return {-1, -1, -1, -1};
    }

    Model* m_pModel = nullptr;
    // Holds each light by pointer, so that growing the vector moves the pointers and not the
    // lights, and addresses already handed to lists or light managers stay valid.
    std::vector<std::unique_ptr<PartLight>> m_lights;
};

// One row of the bake table: a single light or none, the mesh's own settings, and the bytes
// expected at two opposite corners.
struct BakeCase {
    const char* m_pName;
    Vector m_lightPosition;
    float m_fRadius;
    int32_t m_nAmbientOnly;
    Vector m_selfIllum;
    uint8_t m_nDecal;
    // At the corner (0, 0, 0) and at the far corner (10, 10, 0), beyond every light.
    Rgba m_near;
    Rgba m_far;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BakeCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const BakeCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

class StaticLightingBake : public StaticLightingTest, public ::testing::WithParamInterface<BakeCase> {};

TEST_P(StaticLightingBake, ColoursEveryVertexFromItsLights)
{
    const BakeCase& r_case = GetParam();
    std::unique_ptr<PartTriMesh> l_pMesh(MakeFloor());
    l_pMesh->m_selfIllumColor = r_case.m_selfIllum;
    l_pMesh->m_pMaterial->m_nDecal = r_case.m_nDecal;
    List<PartLight*> l_lights;
    // Zero passes this test on purpose of the table: RadiusZeroAddsNothing must hand the bake a
    // real light of radius 0, which is a different path from an empty list.
    if (r_case.m_fRadius >= 0.0f) {
        l_lights.Add(MakeLight(r_case.m_lightPosition, r_case.m_fRadius, r_case.m_nAmbientOnly));
    }
    ComputeVertexColors(l_pMesh.get(), l_lights);
    ASSERT_EQ(l_pMesh->m_nHasVertexColors, 1);
    // Four bytes for each vertex of the node, the fourth being the alpha that stays 255 in each
    // case.
    EXPECT_EQ(RequestPool().GetSize(l_pMesh->m_nVertexColors), 4 * l_pMesh->GetTriMeshNode()->m_nVertexCount);
    // LitFromAbove traced: the light is 1 away with radius 2, which leaves 1 - 1/2 = 0.5 of it.
    // Red is 0.5 * 0.5 * 255 = 63.75, stored as 64; green 0.25 * 0.5 * 255 = 31.875, stored as 32;
    // blue 0.8 * 0.5 * 255 = 102. Self illumination is added before scaling to bytes: 0.2 + 0.25 =
    // 0.45 gives 115.
    EXPECT_EQ(ColourAt(l_pMesh.get(), {0.0f, 0.0f, 0.0f}), r_case.m_near);
    // From (0, 0, 1) this corner is the square root of 201, about 14.2, away, far past the radius
    // of 2, so it keeps the base colour: 0.2 * 255 = 51, or black without self illumination.
    EXPECT_EQ(ColourAt(l_pMesh.get(), {10.0f, 10.0f, 0.0f}), r_case.m_far);
}

// Material diffuse (0.5, 0.25, 0.8) and ambient (0.3, 0.5, 0.7), white lights; a radius below 0
// gives no light at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaticLightingBake,
    ::testing::Values(
        // Half the radius away, straight above: half the light times the diffuse colour.
        BakeCase{"LitFromAbove", {0, 0, 1}, 2.0f, 0, {0, 0, 0}, 0, {64, 32, 102, 255}, {0, 0, 0, 255}},
        BakeCase{"SelfIlluminationIsTheBase", {0, 0, 1}, 2.0f, 0, {0.2f, 0.2f, 0.2f}, 0, {115, 83, 153, 255},
                 {51, 51, 51, 255}},
        BakeCase{"RadiusEqualToTheDistanceAddsNothing", {0, 0, 2}, 2.0f, 0, {0.2f, 0.2f, 0.2f}, 0,
                 {51, 51, 51, 255}, {51, 51, 51, 255}},
        BakeCase{"RadiusZeroAddsNothing", {0, 0, 0}, 0.0f, 0, {0.2f, 0.2f, 0.2f}, 0, {51, 51, 51, 255},
                 {51, 51, 51, 255}},
        BakeCase{"BackFaceStaysDark", {0, 0, -1}, 2.0f, 0, {0, 0, 0}, 0, {0, 0, 0, 255}, {0, 0, 0, 255}},
        // Ambient only: the back face as fully as the front, in the ambient colour.
        BakeCase{"AmbientOnlyLightsTheBackFace", {0, 0, -1}, 2.0f, 1, {0, 0, 0}, 0, {38, 64, 89, 255},
                 {0, 0, 0, 255}},
        BakeCase{"AmbientOnlyLightsTheFrontFaceAlike", {0, 0, 1}, 2.0f, 1, {0, 0, 0}, 0, {38, 64, 89, 255},
                 {0, 0, 0, 255}},
        // The distance 0 becomes 0.000001: no direction to face, so a lit light adds nothing.
        BakeCase{"LitLightAtTheVertexAddsNothing", {0, 0, 0}, 2.0f, 0, {0.2f, 0.2f, 0.2f}, 0,
                 {51, 51, 51, 255}, {51, 51, 51, 255}},
        BakeCase{"SelfIlluminationWithoutLights", {0, 0, 0}, -1.0f, 0, {0.2f, 0.4f, 0.6f}, 0,
                 {51, 102, 153, 255}, {51, 102, 153, 255}},
        BakeCase{"DecalIsWhiteWithoutLights", {0, 0, 0}, -1.0f, 0, {0.2f, 0.4f, 0.6f}, 1, {255, 255, 255, 255},
                 {255, 255, 255, 255}},
        BakeCase{"EachComponentClampsAtFull", {0, 0, 1}, 2.0f, 0, {0.8f, 0.8f, 0.8f}, 0, {255, 236, 255, 255},
                 {204, 204, 204, 255}}),
    [](const ::testing::TestParamInfo<BakeCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(StaticLightingTest, NoLightAndNoSelfIlluminationDropsTheColourArray)
{
    // Counted before the mesh exists, so that the final comparison covers the mesh's own buffers
    // as well as the colour array.
    const int32_t l_nRequests = RequestPool().LiveRequests();
    std::unique_ptr<PartTriMesh> l_pMesh(MakeFloor());
    List<PartLight*> l_lights;
    l_lights.Add(MakeLight({0, 0, 1}, 2.0f));
    ComputeVertexColors(l_pMesh.get(), l_lights);
    ASSERT_EQ(l_pMesh->m_nHasVertexColors, 1);
    // Cleared by hand after the first bake, so that the 1 expected below can only come from the
    // bake that drops the colours.
    l_pMesh->m_pVertexPrimitive->m_nRefill = 0;

    ComputeVertexColors(l_pMesh.get(), List<PartLight*>());
    EXPECT_EQ(l_pMesh->m_nHasVertexColors, 0);
    EXPECT_EQ(l_pMesh->m_nVertexColors, kNoRequest);
    EXPECT_EQ(l_pMesh->m_pVertexPrimitive->m_nRefill, 1);
    EXPECT_FALSE(l_pMesh->m_pVertexPrimitive->OwnerHasColours());
    // The mesh has to be gone before the count is compared, since requests it still holds would be
    // counted as live.
    l_pMesh.reset();
    EXPECT_EQ(RequestPool().LiveRequests(), l_nRequests);
}

// The colours are drawn from a GL buffer uploaded once: each bake forgets it, so the next draw
// uploads the new colours, and dropping the colours forgets it too.
TEST_F(StaticLightingTest, EachBakeHasTheNextDrawUploadTheColoursAnew)
{
    // Declared first so that it is destroyed last: capability detection, the backends and the
    // buffers of this test need a live context.
    qdv::test::OffscreenGL l_context(8, 8);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    ResetGLCapabilities();
    DetectGLExtensions();
    ConnectGLBackends();
    std::unique_ptr<PartTriMesh> l_pMesh(MakeFloor());
    List<PartLight*> l_lights;
    l_lights.Add(MakeLight({0, 0, 1}, 2.0f));
    ComputeVertexColors(l_pMesh.get(), l_lights);
    ASSERT_EQ(l_pMesh->m_nHasVertexColors, 1);
    const int32_t l_nVertices = l_pMesh->GetTriMeshNode()->m_nVertexCount;
    // The test compares against this count and not against zero, so buffers that exist already do
    // not matter.
    const int32_t l_nBefore = CountStaticArrayBuffers();
    // First use of these colours, so it creates their buffer and the count rises by one.
    ASSERT_EQ(SetStaticColorPointer(l_pMesh->m_nVertexColors, l_nVertices), 1);
    EndStaticArrays();
    EXPECT_EQ(CountStaticArrayBuffers(), l_nBefore + 1);

    ComputeVertexColors(l_pMesh.get(), l_lights);
    // Back to the starting count straight after the bake: the old buffer is dropped by the bake
    // itself, not by the next draw. Were it kept, the draw would go on showing the old colours.
    EXPECT_EQ(CountStaticArrayBuffers(), l_nBefore);
    ASSERT_EQ(SetStaticColorPointer(l_pMesh->m_nVertexColors, l_nVertices), 1);
    EndStaticArrays();
    EXPECT_EQ(CountStaticArrayBuffers(), l_nBefore + 1);
    ComputeVertexColors(l_pMesh.get(), List<PartLight*>());
    EXPECT_EQ(l_pMesh->m_nVertexColors, kNoRequest);
    EXPECT_EQ(CountStaticArrayBuffers(), l_nBefore);
    EXPECT_EQ(qdv::gl::GL().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The mesh is destroyed while the backends are still connected, so that whatever it releases
    // through them can still reach GL.
    l_pMesh.reset();
    DisconnectGLBackends();
}

TEST_F(StaticLightingTest, MeshesOfOwnedTilesAndUnrenderedNodesAreLeftAlone)
{
    std::unique_ptr<PartTriMesh> l_pMesh(MakeFloor());
    // With self illumination a bake would give this mesh colours even without lights, so their
    // absence below shows that the mesh was skipped and not merely found dark.
    l_pMesh->m_selfIllumColor = {0.2f, 0.2f, 0.2f};
    TileData l_tile;
    int l_nOwner = 0;
    // Just an address: what counts for the bake is that the tile's owner is not null.
    l_tile.m_pOwner = &l_nOwner;
    l_pMesh->m_pTileData = &l_tile;
    ComputeVertexColors(l_pMesh.get(), List<PartLight*>());
    EXPECT_EQ(l_pMesh->m_nHasVertexColors, 0);

    l_pMesh->m_pTileData = nullptr;
    l_pMesh->GetTriMeshNode()->m_nRender = 0;
    ComputeVertexColors(l_pMesh.get(), List<PartLight*>());
    EXPECT_EQ(l_pMesh->m_nHasVertexColors, 0);
    // The flag belongs to the model's node and not to this part, so it is put back before the test
    // goes on.
    l_pMesh->GetTriMeshNode()->m_nRender = 1;
    // Has no expectation of its own: the bake must simply return when it is given no mesh.
    ComputeVertexColors(nullptr, List<PartLight*>());
}

TEST_F(StaticLightingTest, NearLightsReachTheNodesSphereInTheirOrder)
{
    std::unique_ptr<PartTriMesh> l_pMesh(MakeFloor({100.0f, 0.0f, 0.0f}));
    const MdlNodeTriMesh* l_pNode = l_pMesh->GetTriMeshNode();
    // The part stands at x = 100, so a selection that measured from the node's own centre, without
    // the part's position, would miss both lights expected here.
    const Vector l_centre = l_pMesh->m_position + l_pNode->m_vCenter;
    // The node's sphere plus a light radius of 1, the distance at which the two spheres just
    // touch. Touching is not enough: a light exactly this far away is left out, and one 0.5 closer
    // is taken.
    const float l_fReach = l_pNode->m_fRadius + 1.0f;
    List<PartLight*> l_lights;
    PartLight* l_pJustOut = MakeLight(l_centre + Vector{0.0f, 0.0f, l_fReach}, 1.0f);
    PartLight* l_pFar = MakeLight(l_centre + Vector{0.0f, 0.0f, 50.0f}, 10.0f);
    PartLight* l_pIn = MakeLight(l_centre + Vector{0.0f, 0.0f, l_fReach - 0.5f}, 1.0f);
    PartLight* l_pAtCentre = MakeLight(l_centre, 0.5f);
    for (PartLight* l_pLight : {l_pJustOut, l_pFar, l_pIn, l_pAtCentre}) {
        l_lights.Add(l_pLight);
    }
    List<PartLight*> l_near;
    SelectNearLights(l_pMesh.get(), l_lights, l_near);
    ASSERT_EQ(l_near.Num(), 2);
    // The order of the input list is kept and not sorted by distance: the light at the very centre
    // is nearer but was added later, so it comes second.
    EXPECT_EQ(l_near[0], l_pIn);
    EXPECT_EQ(l_near[1], l_pAtCentre);
}

// A scene over 3 x 3 tiles of 10 with the floor as a static tile mesh of the cell (1, 1); the
// partition owns the mesh. The lights stay the test's: the light manager only lists them.
class StaticLightingScene : public StaticLightingTest {
protected:
    void SetUp() override
    {
        StaticLightingTest::SetUp();
        m_pScene = std::make_unique<Scene>();
        m_pScene->BuildPartition(3, 3, 0, 0, 10.0f);
        ASSERT_NE(m_pScene->GetPartitionRoot(), nullptr);
        // At (10, 10, 0) the 10 by 10 floor fills the cell (1, 1) exactly, from 10 to 20 on both
        // axes.
        m_pMesh = MakeFloor(kCorner);
        // The world box is filled in by hand before PlacePart, as MakeFloor sets a position but no
        // box.
        m_pMesh->m_vWorldBoxMin = kCorner;
        m_pMesh->m_vWorldBoxMax = kCorner + Vector{10.0f, 10.0f, 0.0f};
        ASSERT_EQ(m_pScene->PlacePart(m_pMesh, m_pModel), 1);
        // A sphere of radius 0 is a point, here (15, 15, 0), the middle of the floor, well away
        // from the borders between cells.
        m_pLeaf = BSPNode::FindSphereNode(m_pScene->GetPartitionRoot(), kCorner + Vector{5.0f, 5.0f, 0.0f}, 0.0f);
        ASSERT_NE(m_pLeaf, nullptr);
        nodedata* l_pRecord = static_cast<nodedata*>(m_pLeaf->m_pUserData);
        l_pRecord->m_pTile = new TileData();
        l_pRecord->m_pTile->m_parts.Add(m_pMesh);
        // Tile and mesh are linked both ways: the tile lists the mesh and the mesh points back. No
        // owner is set on the tile, because meshes of owned tiles are not baked.
        m_pMesh->m_pTileData = l_pRecord->m_pTile;
    }
    void TearDown() override
    {
        // The scene goes before the base class frees the lights, since its light manager still
        // lists them. The mesh goes with the partition and must not be deleted here.
        m_pScene.reset();
        StaticLightingTest::TearDown();
    }
    PartLight* AddLight(const Vector& a_position, float a_fRadius, int32_t a_nDynamic = 0)
    {
        PartLight* l_pLight = MakeLight(a_position, a_fRadius);
        // MakeLight makes the light static, so the flag is set again here, before the light
        // manager gets to see the light.
        l_pLight->m_nIsDynamic = a_nDynamic;
        m_pScene->GetLightManager()->AddLight(l_pLight);
        return l_pLight;
    }

    static constexpr Vector kCorner{10.0f, 10.0f, 0.0f};
    std::unique_ptr<Scene> m_pScene;
    PartTriMesh* m_pMesh = nullptr;
    // Borrowed from the partition of m_pScene, like m_pMesh, and not to be used once the scene is
    // reset.
    BSPNode* m_pLeaf = nullptr;
};

TEST_F(StaticLightingScene, FullBakeTakesTheStaticLightsAndDropsColoursWithoutAny)
{
    qdv::test::GLRecorder l_recorder;
    PartLight* l_pStatic = AddLight(kCorner + Vector{0.0f, 0.0f, 1.0f}, 2.0f);
    // Over the opposite corner, but dynamic: static lighting never takes it.
    AddLight(kCorner + Vector{10.0f, 10.0f, 1.0f}, 2.0f, 1);
    m_pScene->ComputeStaticLighting();
    ASSERT_EQ(m_pMesh->m_nHasVertexColors, 1);
    EXPECT_EQ(ColourAt(m_pMesh, kCorner), (Rgba{64, 32, 102, 255}));
    // The dynamic light hangs 1 above this corner with radius 2, so taking it would give 64, 32,
    // 102 here as well. Black shows that it was passed over.
    EXPECT_EQ(ColourAt(m_pMesh, kCorner + Vector{10.0f, 10.0f, 0.0f}), (Rgba{0, 0, 0, 255}));
    // The client array state is saved and restored once for the whole bake; the pair must stay
    // balanced or the state of later draws would be disturbed.
    EXPECT_EQ(l_recorder.CallsOf("glPushClientAttrib").size(), 1u);
    EXPECT_EQ(l_recorder.CallsOf("glPopClientAttrib").size(), 1u);

    m_pScene->GetLightManager()->RemoveLight(l_pStatic, 1);
    // The dynamic light is still listed at this point, and the colours must go all the same: a
    // list holding nothing but dynamic lights counts as no light.
    m_pScene->ComputeStaticLighting();
    EXPECT_EQ(m_pMesh->m_nHasVertexColors, 0);
    EXPECT_EQ(m_pMesh->m_nVertexColors, kNoRequest);
}

TEST_F(StaticLightingScene, ADynamicLightNeverQueuesNorDoesAnyLightWithoutPartition)
{
    // Placed 1 above the middle of the floor with radius 4, so it does reach the leaf; its dynamic
    // flag is what keeps it out of the queue.
    PartLight* l_pDynamic = AddLight(kCorner + Vector{5.0f, 5.0f, 1.0f}, 4.0f, 1);
    m_pScene->QueueRelight(l_pDynamic);
    EXPECT_EQ(CountQueuedRelights(), 0);
    Scene l_unpartitioned;
    // This light is static, so what keeps it out is the lack of a partition: without one the scene
    // has no leaves to queue.
    l_unpartitioned.QueueRelight(MakeLight(kCorner, 4.0f));
    EXPECT_EQ(CountQueuedRelights(), 0);
}

TEST_F(StaticLightingScene, TwoChangesInOneFrameBakeALeafOnce)
{
    PartLight* l_pFirst = AddLight(kCorner + Vector{0.0f, 0.0f, 1.0f}, 2.0f);
    PartLight* l_pSecond = AddLight(kCorner + Vector{0.5f, 0.5f, 1.0f}, 2.0f);
    m_pScene->QueueRelight(l_pFirst);
    const int32_t l_nLeaves = CountQueuedRelights();
    ASSERT_GT(l_nLeaves, 0);
    EXPECT_TRUE(IsRelightQueued(m_pScene.get(), m_pLeaf));
    m_pScene->QueueRelight(l_pSecond);
    // The two spheres span 8 to 12 and 8.5 to 12.5 on x and y, so both cross the borders at 10 and
    // touch the same four cells. The second call finds their leaves queued already and adds none.
    EXPECT_EQ(CountQueuedRelights(), l_nLeaves);
    // Queueing only notes the leaf; the mesh gets its colours when the queue is processed.
    EXPECT_EQ(m_pMesh->m_nHasVertexColors, 0);

    m_pScene->ProcessRelightQueue();
    EXPECT_EQ(CountQueuedRelights(), 0);
    ASSERT_EQ(m_pMesh->m_nHasVertexColors, 1);
    EXPECT_NE(ColourAt(m_pMesh, kCorner), (Rgba{0, 0, 0, 255}));
}

TEST_F(StaticLightingScene, EntriesOfADeadSceneAreDroppedAndOtherScenesKeepTheirs)
{
    auto l_pOther = std::make_unique<Scene>();
    l_pOther->BuildPartition(1, 1, 0, 0, 10.0f);
    PartLight* l_pLight = AddLight(kCorner + Vector{0.0f, 0.0f, 1.0f}, 2.0f);
    // The light at (10, 10, 1) with radius 2 reaches into the other scene's one cell, which covers
    // 0 to 10. Queueing needs the leaves it touches, not a place in that scene's light manager.
    l_pOther->QueueRelight(l_pLight);
    m_pScene->QueueRelight(l_pLight);
    const int32_t l_nOwn = CountQueuedRelights();
    ASSERT_GT(l_nOwn, 0);

    // The scene dies with its entries still unprocessed. They refer to leaves that are gone, so
    // they must be dropped and never baked; the count is checked after the next processing, which
    // leaves open when the dropping happens.
    l_pOther.reset();
    m_pScene->ProcessRelightQueue();
    EXPECT_EQ(CountQueuedRelights(), 0);
    EXPECT_EQ(m_pMesh->m_nHasVertexColors, 1);

    // A queue of another live scene waits for that scene's own frame.
    Scene l_waiting;
    l_waiting.BuildPartition(1, 1, 0, 0, 10.0f);
    l_waiting.QueueRelight(l_pLight);
    const int32_t l_nWaiting = CountQueuedRelights();
    EXPECT_GT(l_nWaiting, 0);
    m_pScene->ProcessRelightQueue();
    EXPECT_EQ(CountQueuedRelights(), l_nWaiting);
    l_waiting.ProcessRelightQueue();
    EXPECT_EQ(CountQueuedRelights(), 0);
}

// The full bake relights every node before it builds any grass again, so the blades of a built bin
// take the colours just baked into the walk mesh they grow on.
TEST_F(StaticLightingScene, GrassIsBuiltAgainFromTheNewlyBakedColours)
{
    const float l_aQuadrants[CLumGrassInfo::kQuadrants] = {1.0f, 0.0f, 0.0f, 0.0f};
    // Only the game client has grass types.
    struct ClientWithGrass {
        // Set up in a constructor and undone in the destructor, so that the host kind is restored
        // even when a failed ASSERT leaves the test early. As l_client is declared before l_scene,
        // the scene is destroyed while the grass types still exist.
        ClientWithGrass() { SetLumHostKind(LumHostKind::kClient); }
        ~ClientWithGrass()
        {
            ClearGrassTypes();
            SetLumHostKind(LumHostKind::kEditor);
        }
    } l_client;
    qdv::test::GLRecorder l_recorder;
    // The type number 3 is the last number on each face line of kFloorText, which is how the walk
    // mesh's faces come to grow this grass.
    ASSERT_TRUE(SetGrassType(3, "litgrass", 0.1f, 1.0f, {1, 1, 1}, {1, 1, 1}, l_aQuadrants));
    Scene l_scene;
    l_scene.BuildPartition(3, 3, 0, 1, 10.0f);
    PartTriMesh* l_pWalk = MakeFloor(kCorner, "litfloor_walk");
    ASSERT_NE(l_pWalk->AsAABB(), nullptr);
    ASSERT_EQ(l_scene.PlacePart(l_pWalk, m_pModel), 1);
    l_scene.AddMeshToTriangleBins(l_pWalk);
    l_scene.AddTriangleBinsToPartition();
    CLumTriangleBin* l_pBin = nullptr;
    const List<List<CLumTriangleBin*>*>& r_grid = l_scene.GetTriangleBinGrid();
    for (int32_t c = 0; c < r_grid.Num(); ++c) {
        for (int32_t r = 0; r < r_grid[c]->Num(); ++r) {
            // Cells without grass hold null, so the search keeps the last bin that is not.
            l_pBin = (*r_grid[c])[r] != nullptr ? (*r_grid[c])[r] : l_pBin;
        }
    }
    ASSERT_NE(l_pBin, nullptr);
    // Built before any bake, while the walk mesh has no colours, to get the black blades that the
    // later comparison starts from.
    l_pBin->BuildAll();
    ASSERT_EQ(l_pBin->m_lists.Num(), 1);
    // Kept across the bake and read again after it, so the test relies on the list being rebuilt
    // in place and not replaced by a new object.
    const CLumTriangleList* l_pList = l_pBin->m_lists[0];
    ASSERT_TRUE(l_pList->m_bBuilt);
    // Blade colours: the first three bytes of each blade vertex, before and after the bake.
    const auto l_brightest = [l_pList]() {
        // Fetched anew on each call, because the rebuild may put the blade colours in another
        // buffer than the one read before.
        const uint8_t* l_pColours = static_cast<const uint8_t*>(RequestPool().GetData(l_pList->m_nColours));
        int l_nBrightest = 0;
        for (int32_t i = 0; l_pColours != nullptr && i < 4 * l_pList->m_nTotal; ++i) {
            l_nBrightest = std::max({l_nBrightest, int{l_pColours[4 * i]}, int{l_pColours[4 * i + 2]}});
        }
        return l_nBrightest;
    };
    EXPECT_EQ(l_brightest(), 0);

    // The walk mesh has vertices just at its corners, about 7.1 from this light. The radius of 20
    // reaches them; with a radius of 4 they would stay black and so would the grass.
    PartLight* l_pLight = MakeLight(kCorner + Vector{5.0f, 5.0f, 1.0f}, 20.0f);
    l_scene.GetLightManager()->AddLight(l_pLight);
    l_scene.ComputeStaticLighting();
    ASSERT_EQ(l_pWalk->m_nHasVertexColors, 1);
    EXPECT_TRUE(l_pList->m_bBuilt);
    EXPECT_GT(l_brightest(), 0);
}

// "lt": two floor squares of 1 that draw alike, the second 2 along x, so that a tile of it merges
// them into the first.
const char* const kTileText =
    "newmodel lt\nclassification tile\nbeginmodelgeom lt\n"
    "node dummy lt\n  parent NULL\nendnode\n"
    "node trimesh lt_a\n  parent lt\n  diffuse 0.5 0.25 0.8\n  ambient 0.3 0.5 0.7\n"
    "  verts 4\n    0 0 0\n    1 0 0\n    1 1 0\n    0 1 0\n"
    "  faces 2\n    0 1 2 1 0 0 0 3\n    0 2 3 1 0 0 0 3\nendnode\n"
    "node trimesh lt_b\n  parent lt\n  position 2 0 0\n  diffuse 0.5 0.25 0.8\n  ambient 0.3 0.5 0.7\n"
    "  verts 4\n    0 0 0\n    1 0 0\n    1 1 0\n    0 1 0\n"
    "  faces 2\n    0 1 2 1 0 0 0 3\n    0 2 3 1 0 0 0 3\nendnode\n"
    "endmodelgeom lt\ndonemodel lt\n";

// The colour of the vertex of a placed part at the world point; -1s when none lies there.
Rgba PlacedColourAt(PartTriMesh* a_pMesh, const Vector& a_point)
{
    MdlNodeTriMesh* l_pNode = a_pMesh->GetTriMeshNode();
    const float* l_pPositions = static_cast<const float*>(RequestPool().GetData(l_pNode->m_nVertexBuffer));
    const uint8_t* l_pColours = static_cast<const uint8_t*>(RequestPool().GetData(a_pMesh->m_nVertexColors));
    for (int32_t i = 0; l_pColours != nullptr && i < l_pNode->m_nVertexCount; ++i) {
        const Vector l_at = a_pMesh->m_position +
                            RotateVectorByQuaternion(a_pMesh->m_orientation, Vector{l_pPositions[3 * i],
                                                                                    l_pPositions[3 * i + 1],
                                                                                    l_pPositions[3 * i + 2]});
        // The turn by a quaternion rounds, so the point is matched within a small distance and not
        // exactly as in ColourAt.
        if ((l_at - a_point).Magnitude() < 1e-4f) {
            const uint8_t* c = l_pColours + 4 * i;
            return {c[0], c[1], c[2], c[3]};
        }
    }
    return {-1, -1, -1, -1};
}

// A tile turned a quarter and merged: the bake lights the merged mesh where its vertices stand in
// the world, and a relight of the light's leaves bakes the tile again with the light's new colour.
TEST_F(StaticLightingScene, ATurnedMergedTileIsLitWhereItsVerticesStand)
{
    qdv::test::GLRecorder l_recorder;
    ASSERT_TRUE(m_install.WriteFile("lt.mdl", kTileText));
    Scene l_scene;
    l_scene.BuildPartition(4, 4, 0, 0, 10.0f);
    const Vector l_vAt{35.0f, 35.0f, 0.0f};
    l_scene.AddTile("lt", l_vAt, 1, nullptr, nullptr);
    TileData* l_pTile = l_scene.TileAt(l_vAt);
    ASSERT_NE(l_pTile, nullptr);
    PartTriMesh* l_pMerged = nullptr;
    for (int32_t i = 0; i < l_pTile->m_parts.Num(); ++i) {
        PartTriMesh* l_pMesh = l_pTile->m_parts[i]->AsTriMesh();
        // The merged mesh is told by its vertex count: 4 of the first square plus 4 of the second.
        // Asking for a rendered part leaves out meshes that are not drawn themselves.
        if (l_pMesh != nullptr && l_pMesh->m_nRender == 1 && l_pMesh->GetTriMeshNode()->m_nVertexCount == 8) {
            l_pMerged = l_pMesh;
        }
    }
    ASSERT_NE(l_pMerged, nullptr);
    // The second square's corner (2, 0, 0) turns to (0, 2, 0) from the tile's place.
    const Vector l_vCorner = l_vAt + Vector{0.0f, 2.0f, 0.0f};
    PartLight* l_pLight = MakeLight(l_vCorner + Vector{0.0f, 0.0f, 1.0f}, 2.0f);
    l_scene.GetLightManager()->AddLight(l_pLight);
    l_scene.ComputeStaticLighting();
    EXPECT_EQ(PlacedColourAt(l_pMerged, l_vCorner), (Rgba{64, 32, 102, 255}));
    // The tile's own place is the square root of 2 * 2 + 1 * 1, about 2.24, from the light, just
    // past its radius of 2. Had the bake ignored the turn, the lit corner would have been looked
    // for at (37, 35, 0).
    EXPECT_EQ(PlacedColourAt(l_pMerged, l_vAt), (Rgba{0, 0, 0, 255}));

    l_pLight->m_colour = {0.0f, 1.0f, 0.0f};
    // Changing the colour alone bakes nothing; the light has to be queued and the queue processed
    // before the tile shows it.
    l_scene.QueueRelight(l_pLight);
    l_scene.ProcessRelightQueue();
    // A pure green light leaves red and blue at 0, and green is again 0.25 * 0.5 * 255 = 31.875,
    // stored as 32. The old red and blue are gone, so a relight starts afresh and does not add to
    // the last bake.
    EXPECT_EQ(PlacedColourAt(l_pMerged, l_vCorner), (Rgba{0, 32, 0, 255}));
}

}  // namespace scenelighting_test
