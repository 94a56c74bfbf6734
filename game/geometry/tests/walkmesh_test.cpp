// Tile walk meshes: reading (text and binary lists), placement, merging, the walkable split, the
// tree, neighbours and subdivision, and the defences against broken files.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gamegeometry/qdwalkmesh.h"
#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/walkmeshwriter.h"

using qdv::test::TileWalkMeshLayout;
using qdv::test::WalkMeshFace;
using qdv::test::WalkMeshVertex;

namespace {

// Materials: 1 and 3 walkable; 2 blocks sight and walking; 7 blocks walking only.
constexpr char kSurfaceMat[] =
    "\n\n   Label Walk LineOfSight\n"
    "0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n3 Grass 1 0\n4 Stone 1 ****\n5 Wall 0 1\n6 Glass 0 0\n"
    "7 Nonwalk 0 0\n";

class WalkMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1));
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
    }
    void TearDown() override { CQDWalkMesh::SetSurfaceMaterialTable(nullptr); }

    static void Load(CQDWalkMesh& r_mesh, const std::string& a_sBytes)
    {
        r_mesh.LoadFromData(reinterpret_cast<const uint8_t*>(a_sBytes.data()), a_sBytes.size());
    }
    // A layout whose coordinates are written in tile coordinates (the node's position cancels the
    // shift to the tile square).
    static TileWalkMeshLayout Raw(std::vector<WalkMeshVertex> a_vertices, std::vector<WalkMeshFace> a_faces)
    {
        TileWalkMeshLayout l_layout;
        l_layout.position[0] = -5.0f;
        l_layout.position[1] = -5.0f;
        l_layout.vertices = std::move(a_vertices);
        l_layout.faces = std::move(a_faces);
        return l_layout;
    }
    static bool IsDefault(const CQDWalkMesh& a_mesh)
    {
        const CQDWalkMeshFaces& l_w = a_mesh.GetWalkable();
        return a_mesh.IsLoaded() && l_w.m_nVertices == 4 && l_w.m_nFaces == 2 &&
               l_w.m_vertices == std::vector<float>{0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 10, 0} &&
               l_w.m_faces == std::vector<int32_t>{0, 1, 2, 1, 3, 2} && l_w.m_materials == std::vector<int32_t>{3, 3} &&
               a_mesh.GetNonWalkable().m_nFaces == 0 && a_mesh.GetTreeRoot() == -1;
    }

    C2DA m_table;
};

TEST_F(WalkMeshTest, SurfaceMaterialsOfTheRulesDataSet)
{
    const std::string l_sText = qdv::test::RulesDataText("surfacemat.2da");
    ASSERT_GT(l_sText.size(), 8u);
    C2DA l_table;
    ASSERT_TRUE(l_table.Load2DArrayFromText(l_sText.data() + 8, static_cast<uint32_t>(l_sText.size() - 8)));
    CQDWalkMesh::SetSurfaceMaterialTable(&l_table);
    EXPECT_EQ(CQDWalkMesh::GetLineOfSightMask(), (1u << 2) | (1u << 16));
    EXPECT_TRUE(CQDWalkMesh::IsMaterialWalkable(3));  // the default mesh's floor
    EXPECT_FALSE(CQDWalkMesh::IsMaterialWalkable(7));
    EXPECT_FALSE(CQDWalkMesh::IsMaterialWalkable(400));  // past the rows: the table's default
    CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
    EXPECT_EQ(CQDWalkMesh::GetLineOfSightMask(), (1u << 2) | (1u << 5));
}

TEST_F(WalkMeshTest, NoMeshNodeGivesTheDefaultSquare)
{
    CQDWalkMesh l_mesh;
    Load(l_mesh, "node trimesh floor\n  verts 1\n  1 2 3\nendnode\nnode  aabb other\nendnode\n");
    EXPECT_TRUE(IsDefault(l_mesh));
    EXPECT_EQ(l_mesh.GetNeighbours(0), (std::vector<int32_t>{-2, 1, -2, -2, -2, 0}));
    for (const float l_f : {0.0f, 2.5f, 5.0f, 10.0f}) {
        EXPECT_EQ(l_mesh.ComputeHeight(l_f, 10.0f - l_f), 0.0f);
        EXPECT_EQ(l_mesh.GetSurfaceMaterial(l_f, l_f), 3);
    }
    EXPECT_EQ(l_mesh.GetLevelFaceCount(0), 2);
    float l_fX = 0, l_fY = 0, l_fZ = 0;
    EXPECT_EQ(l_mesh.TestLineOfSight(0, 1, 1, 1, 9, 9, 1, l_fX, l_fY, l_fZ), 0);  // no tree: no answer
}

TEST_F(WalkMeshTest, PlacementSnapsToTheGridAndMergesDuplicates)
{
    // 4.9999 is a hair below the grid point 5 and is pulled onto it; 4.99 is not.
    TileWalkMeshLayout l_layout = Raw({{0, 0, 0}, {4.9999f, 0, 0}, {0, 4.99f, 0}, {0, 0, 0}, {10, 10, 0.25f}},
                                  {{1, 4, 2, 1}, {3, 1, 2, 1}});
    CQDWalkMesh l_mesh;
    Load(l_mesh, WriteTileWalkMesh(l_layout));
    const CQDWalkMeshFaces& l_w = l_mesh.GetWalkable();
    ASSERT_EQ(l_w.m_nVertices, 4);  // the second (0, 0, 0) is the first one
    EXPECT_EQ(std::bit_cast<uint32_t>(l_w.m_vertices[3]), std::bit_cast<uint32_t>(5.0f));
    EXPECT_EQ(std::bit_cast<uint32_t>(l_w.m_vertices[7]), std::bit_cast<uint32_t>(4.99f));
    EXPECT_EQ(l_w.m_faces, (std::vector<int32_t>{1, 3, 2, 0, 1, 2}));
    // Normal from (Q - P) x (R - Q), plane distance -(n . P).
    EXPECT_FLOAT_EQ(l_w.m_normals[5], 1.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(l_w.m_planeD[1]), 0x80000000u);  // -(n . P) with P at the origin
}

TEST_F(WalkMeshTest, PositionAndOrientationPlaceTheMesh)
{
    TileWalkMeshLayout l_layout = qdv::test::FlatTileWalkMesh(1, 0.5f);
    l_layout.position[2] = 1.0f;
    // A zero axis is no rotation whatever the angle.
    l_layout.hasOrientation = true;
    float l_aZeroAxis[4] = {0, 0, 0, 1.5f};
    std::memcpy(l_layout.orientation, l_aZeroAxis, sizeof(l_aZeroAxis));
    CQDWalkMesh l_plain;
    Load(l_plain, WriteTileWalkMesh(l_layout));
    EXPECT_EQ(l_plain.GetWalkable().m_vertices,
              (std::vector<float>{0, 0, 1.5f, 10, 0, 1.5f, 0, 10, 1.5f, 10, 10, 1.5f}));
    EXPECT_FLOAT_EQ(l_plain.ComputeHeight(3, 3), 1.5f);

    // A quarter turn about z turns (5, -5) into (5, 5) before the shift; the grid snap removes the
    // rounding of the rotation.
    l_layout.orientation[2] = 1.0f;
    l_layout.orientation[3] = 1.5707963f;
    CQDWalkMesh l_turned;
    Load(l_turned, WriteTileWalkMesh(l_layout));
    const std::vector<float>& l_v = l_turned.GetWalkable().m_vertices;
    ASSERT_EQ(l_v.size(), 12u);
    EXPECT_EQ((std::vector<float>{l_v[3], l_v[4], l_v[5]}), (std::vector<float>{10, 10, 1.5f}));
    EXPECT_EQ((std::vector<float>{l_v[0], l_v[1]}), (std::vector<float>{10, 0}));
}

TEST_F(WalkMeshTest, NonWalkableFacesSplitOffWithTheirTreeLeaves)
{
    // Face 1 (material 7, "Walk" 0) is a wall; faces 0 and 2 are floor.
    TileWalkMeshLayout l_layout = Raw({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {5, 5, 3}},
                                  {{0, 1, 2, 1}, {0, 1, 4, 7}, {1, 3, 2, 3}});
    CQDWalkMesh l_mesh;
    Load(l_mesh, WriteTileWalkMesh(l_layout));
    const CQDWalkMeshFaces& l_w = l_mesh.GetWalkable();
    const CQDWalkMeshFaces& l_n = l_mesh.GetNonWalkable();
    EXPECT_EQ(l_w.m_nFaces, 2);
    EXPECT_EQ(l_w.m_materials, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(l_w.m_nVertices, 4);
    ASSERT_EQ(l_n.m_nFaces, 1);
    EXPECT_EQ(l_n.m_nVertices, 3);  // only the vertices its faces use, in input order
    EXPECT_EQ(l_n.m_faces, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(l_n.m_vertices, (std::vector<float>{0, 0, 0, 10, 0, 0, 5, 5, 3}));
    int l_nLeaves = 0;
    for (const CQDWalkMeshAABB& l_node : l_mesh.GetTree()) {
        if (l_node.m_nFace < 0) {
            EXPECT_EQ(l_node.m_nList, 0);
            EXPECT_NE(l_node.m_nLeft, -1);
            EXPECT_NE(l_node.m_nRight, -1);
            continue;
        }
        ++l_nLeaves;
        // The wall's leaf box reaches z = 3 (widened by 0.01); the floors' stay flat.
        const bool l_bWall = l_node.m_vMax[2] > 1.0f;
        EXPECT_EQ(l_node.m_nList, l_bWall ? 1 : 0);
        if (l_bWall) {
            EXPECT_EQ(l_node.m_nFace, 0);
            EXPECT_FLOAT_EQ(l_node.m_vMax[2], 3.01f);
            EXPECT_FLOAT_EQ(l_node.m_vMin[0], -0.01f);
        }
    }
    EXPECT_EQ(l_nLeaves, 3);
}

TEST_F(WalkMeshTest, TreeLinksPreOrderAndSplitDirections)
{
    // Root splits left box (x 0..4) from right box (x 6..10): +x. The right box's inner node splits
    // a higher face from a lower one: -y.
    TileWalkMeshLayout l_layout = Raw({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {6, 6, 0}, {10, 6, 0}, {6, 10, 0}, {6, 0, 0}, {10, 0, 0}, {6, 4, 0}},
                                  {{0, 1, 2, 1}, {3, 4, 5, 1}, {6, 7, 8, 1}});
    l_layout.tree = {{{0, 0, 0}, {10, 10, 0}, -1}, {{0, 0, 0}, {4, 4, 0}, 0}, {{6, 0, 0}, {10, 10, 0}, -1},
                   {{6, 6, 0}, {10, 10, 0}, 1}, {{6, 0, 0}, {10, 4, 0}, 2}};
    CQDWalkMesh l_mesh;
    Load(l_mesh, WriteTileWalkMesh(l_layout));
    const std::vector<CQDWalkMeshAABB>& l_tree = l_mesh.GetTree();
    ASSERT_EQ(l_tree.size(), 5u);
    ASSERT_EQ(l_mesh.GetTreeRoot(), 0);
    EXPECT_EQ(l_tree[0].m_nLeft, 1);
    EXPECT_EQ(l_tree[0].m_nRight, 2);
    EXPECT_EQ(l_tree[0].m_nSplit, 1);
    EXPECT_EQ(l_tree[2].m_nLeft, 3);
    EXPECT_EQ(l_tree[2].m_nRight, 4);
    EXPECT_EQ(l_tree[2].m_nSplit, 16);
}

TEST_F(WalkMeshTest, NeighboursBorderEdgesAndOpenEdges)
{
    // Two faces share the edge (10,0)-(10,10) on the square's border: it stays a border edge. The
    // diagonal inside is shared; the edge (5,5)-... of the small third face has no partner.
    TileWalkMeshLayout l_layout = Raw({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {5, 5, 0}, {4, 6, 0}},
                                  {{0, 1, 2, 1}, {1, 3, 2, 1}, {1, 3, 2, 1}, {2, 4, 5, 1}});
    l_layout.withTree = false;
    CQDWalkMesh l_mesh;
    Load(l_mesh, WriteTileWalkMesh(l_layout));
    const std::vector<int32_t>& l_nb = l_mesh.GetNeighbours(0);
    ASSERT_EQ(l_nb.size(), 12u);
    // Face 0's diagonal (1, 2) is shared by faces 1 and 2: the last one wins, and both point back.
    EXPECT_EQ((std::vector<int32_t>{l_nb[0], l_nb[1], l_nb[2]}), (std::vector<int32_t>{-2, 2, -2}));
    EXPECT_EQ(l_nb[3], -2);   // (10,0)-(10,10): on x = 10
    EXPECT_EQ(l_nb[5], 0);
    EXPECT_EQ(l_nb[8], 0);
    EXPECT_EQ(l_nb[4], -2);
    EXPECT_EQ((std::vector<int32_t>{l_nb[9], l_nb[10], l_nb[11]}), (std::vector<int32_t>{-3, -3, -3}));
}

TEST_F(WalkMeshTest, FindFaceOnASharedEdgeTakesTheFirstFace)
{
    CQDWalkMesh l_mesh;
    Load(l_mesh, WriteTileWalkMesh(qdv::test::FlatTileWalkMesh(1)));
    // (5, 5) lies on the diagonal shared by faces 0 and 1.
    EXPECT_EQ(l_mesh.FindFace(0, 0, 5, 5, -1), 0);
    const int32_t l_nFine = l_mesh.FindFace(0, 2, 5, 5, -1);
    ASSERT_GE(l_nFine, 0);
    EXPECT_EQ(l_nFine / 16, 0);
    EXPECT_EQ(l_mesh.FindFace(0, 2, 9, 9, -1) / 16, 1);
    EXPECT_EQ(l_mesh.FindFace(0, 0, 11, 5, -1), -1);
    // A descent from a parent looks only at its children.
    const int32_t l_nChild = l_mesh.FindFace(1, 0, 1, 1, 0);
    EXPECT_EQ(l_nChild, 0);
    EXPECT_EQ(l_mesh.FindFace(2, 0, 1, 1, l_nChild), 0);
    EXPECT_EQ(l_mesh.FindFace(1, 0, 1, 1, 5), -1);  // no such parent
}

TEST_F(WalkMeshTest, SubdivisionKeepsNeighboursSymmetric)
{
    TileWalkMeshLayout l_layout = Raw({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 2}, {5, 5, 1}},
                                  {{0, 1, 4, 1}, {1, 3, 4, 1}, {3, 2, 4, 1}, {2, 0, 4, 1}});
    CQDWalkMesh l_mesh;
    Load(l_mesh, WriteTileWalkMesh(l_layout));
    l_mesh.BuildSubdivisions();
    ASSERT_EQ(l_mesh.GetLevelFaceCount(1), 16);
    ASSERT_EQ(l_mesh.GetLevelFaceCount(2), 64);
    EXPECT_EQ(l_mesh.GetLevelVertexCount(1), 5 + 3 * 4);
    EXPECT_EQ(l_mesh.GetLevelVertexCount(2), 5 + 15 * 4);
    for (int32_t l_nLevel = 1; l_nLevel <= 2; ++l_nLevel) {
        const std::vector<int32_t>& l_nb = l_mesh.GetNeighbours(l_nLevel);
        int l_nBorder = 0;
        for (size_t l_n = 0; l_n < l_nb.size(); ++l_n) {
            const int32_t l_nOther = l_nb[l_n];
            if (l_nOther < 0) {
                EXPECT_EQ(l_nOther, -2);
                ++l_nBorder;
                continue;
            }
            const int32_t l_nFace = static_cast<int32_t>(l_n / 3);
            int32_t l_a = -9, l_b = -9, l_c = -9;
            l_mesh.GetFaceNeighbours(l_nLevel, l_nOther, l_a, l_b, l_c);
            EXPECT_TRUE(l_a == l_nFace || l_b == l_nFace || l_c == l_nFace) << "level " << l_nLevel << " face " << l_nFace;
            // The two faces share the two vertex positions of that edge.
            int32_t l_aMine[3], l_aTheirs[3];
            l_mesh.GetFaceVertices(l_nLevel, l_nFace, l_aMine[0], l_aMine[1], l_aMine[2]);
            l_mesh.GetFaceVertices(l_nLevel, l_nOther, l_aTheirs[0], l_aTheirs[1], l_aTheirs[2]);
            const std::vector<float>& l_v = l_mesh.GetLevelVertices(l_nLevel);
            int l_nShared = 0;
            for (int l_nEnd = 0; l_nEnd < 2; ++l_nEnd) {
                const float* l_p = &l_v[3 * static_cast<size_t>(l_aMine[(l_n % 3 + l_nEnd) % 3])];
                for (const int32_t l_nT : l_aTheirs) {
                    l_nShared += std::memcmp(l_p, &l_v[3 * static_cast<size_t>(l_nT)], 3 * sizeof(float)) == 0;
                }
            }
            EXPECT_EQ(l_nShared, 2);
        }
        EXPECT_EQ(l_nBorder, l_nLevel == 1 ? 8 : 16);
    }
    float l_fX = 0, l_fY = 0, l_fZ = 0;
    l_mesh.GetSubFaceCentre(0, l_fX, l_fY, l_fZ);
    EXPECT_FLOAT_EQ(l_fX, 1.25f);  // (0 + 2.5 + 1.25) / 3
    EXPECT_FLOAT_EQ(l_fZ, 0.25f / 3.0f);
    l_fX = -1;
    l_mesh.GetSubFaceCentre(64, l_fX, l_fY, l_fZ);
    EXPECT_EQ(l_fX, -1);
    l_mesh.FreeSubdivisions();
    EXPECT_EQ(l_mesh.GetLevelFaceCount(1), 0);
}

TEST_F(WalkMeshTest, TextAndBinaryListsLoadAlike)
{
    TileWalkMeshLayout l_layout = Raw({{0, 0, 0}, {10, 0, 0.5f}, {0, 10, 0}, {10, 10, 1}, {5, 5, 4}, {5, 5, 4}},
                                  {{0, 1, 2, 1}, {1, 3, 2, 3}, {0, 1, 5, 2}});
    l_layout.hasOrientation = true;
    const float l_aTurn[4] = {0, 0, 1, 0.25f};
    std::memcpy(l_layout.orientation, l_aTurn, sizeof(l_aTurn));
    CQDWalkMesh l_text, l_binary;
    Load(l_text, WriteTileWalkMesh(l_layout));
    l_layout.binaryLists = true;
    Load(l_binary, WriteTileWalkMesh(l_layout));
    ASSERT_FALSE(IsDefault(l_text));
    for (const auto l_pList : {&CQDWalkMesh::GetWalkable, &CQDWalkMesh::GetNonWalkable}) {
        const CQDWalkMeshFaces& l_a = (l_text.*l_pList)();
        const CQDWalkMeshFaces& l_b = (l_binary.*l_pList)();
        EXPECT_EQ(l_a.m_nFaces, l_b.m_nFaces);
        EXPECT_EQ(0, std::memcmp(l_a.m_vertices.data(), l_b.m_vertices.data(), l_a.m_vertices.size() * sizeof(float)));
        EXPECT_EQ(l_a.m_vertices.size(), l_b.m_vertices.size());
        EXPECT_EQ(l_a.m_faces, l_b.m_faces);
        EXPECT_EQ(l_a.m_materials, l_b.m_materials);
        EXPECT_EQ(0, std::memcmp(l_a.m_normals.data(), l_b.m_normals.data(), l_a.m_normals.size() * sizeof(float)));
        EXPECT_EQ(0, std::memcmp(l_a.m_planeD.data(), l_b.m_planeD.data(), l_a.m_planeD.size() * sizeof(float)));
    }
    EXPECT_EQ(l_text.GetNonWalkable().m_nFaces, 1);
    EXPECT_EQ(l_text.GetNeighbours(0), l_binary.GetNeighbours(0));
    EXPECT_EQ(l_text.GetTree().size(), l_binary.GetTree().size());
}

TEST_F(WalkMeshTest, LongLinesContinueAsTheNextLine)
{
    // A comment of 300 characters: its last 45 are read as a line of their own, here a node line.
    std::string l_sLine(255, '#');
    l_sLine += "node aabb hidden";
    TileWalkMeshLayout l_layout = qdv::test::FlatTileWalkMesh(1, 2.0f);
    l_layout.name = "x";
    std::string l_sBytes = WriteTileWalkMesh(l_layout);
    // Replace the real mesh node line with the long one: the mesh is still found.
    const size_t l_nAt = l_sBytes.find("node aabb x\n");
    l_sBytes.replace(l_nAt, 12, l_sLine + "\n");
    CQDWalkMesh l_mesh;
    Load(l_mesh, l_sBytes);
    EXPECT_FLOAT_EQ(l_mesh.ComputeHeight(3, 3), 2.0f);
}

TEST_F(WalkMeshTest, LargeHostileMeshesLoadWithoutQuadraticWorkOrDeepRecursion)
{
    // 200000 vertices, each written twice: merging by a scan of all kept vertices would take
    // billions of comparisons.
    TileWalkMeshLayout l_layout;
    l_layout.binaryLists = true;
    l_layout.withTree = false;
    for (int l_n = 0; l_n < 100000; ++l_n) {
        const WalkMeshVertex l_v{static_cast<float>(l_n % 400) / 40.0f - 5.0f, static_cast<float>(l_n / 400) / 25.0f - 5.0f, 0};
        l_layout.vertices.push_back(l_v);
        l_layout.vertices.push_back(l_v);
    }
    l_layout.faces = {{0, 2, 800, 1}, {2, 803, 801, 1}};
    CQDWalkMesh l_many;
    Load(l_many, WriteTileWalkMesh(l_layout));
    // Without a tree nothing is split, so every kept vertex stays.
    EXPECT_EQ(l_many.GetWalkable().m_nVertices, 100000);
    EXPECT_EQ(l_many.GetWalkable().m_faces, (std::vector<int32_t>{0, 1, 400, 1, 401, 400}));

    // A tree that is one chain 100000 inner nodes deep (each inner node: a leaf on the left, the
    // rest on the right): building, searching and freeing it must not recurse per level.
    TileWalkMeshLayout l_chain = Raw({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {5, 5, 3}},
                                   {{0, 1, 2, 1}, {0, 1, 4, 2}});
    for (int l_n = 0; l_n < 100000; ++l_n) {
        l_chain.tree.push_back({{0, 0, 0}, {10, 10, 3}, -1});
        l_chain.tree.push_back({{0, 0, 0}, {10, 10, 0}, 0});
    }
    l_chain.tree.push_back({{0, 0, 0}, {10, 10, 3}, 1});
    CQDWalkMesh l_deep;
    Load(l_deep, WriteTileWalkMesh(l_chain));
    ASSERT_EQ(l_deep.GetTree().size(), 200001u);
    EXPECT_EQ(l_deep.GetTreeRoot(), 0);
    float l_fX = 0, l_fY = 0, l_fZ = 0;
    // The sloped sight-blocking face rises 0.6 per unit of y: a line at height 1 meets it at y = 5/3.
    EXPECT_EQ(l_deep.TestLineOfSight(0, 5, 0.5f, 1, 5, 4, 1, l_fX, l_fY, l_fZ), 0);
    EXPECT_NEAR(l_fY, 5.0f / 3.0f, 1e-4f);
}

struct BrokenCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const BrokenCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

std::string Flat()
{
    TileWalkMeshLayout l_layout = qdv::test::FlatTileWalkMesh(1, 1.0f);
    l_layout.name = "m";
    return WriteTileWalkMesh(l_layout);
}

std::string Replace(std::string a_s, const std::string& a_sFrom, const std::string& a_sTo)
{
    const size_t l_nAt = a_s.find(a_sFrom);
    if (l_nAt != std::string::npos) {
        a_s.replace(l_nAt, a_sFrom.size(), a_sTo);
    }
    return a_s;
}

std::string Binary()
{
    TileWalkMeshLayout l_layout = qdv::test::FlatTileWalkMesh(1, 1.0f);
    l_layout.binaryLists = true;
    return WriteTileWalkMesh(l_layout);
}

class WalkMeshBrokenTest : public WalkMeshTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(WalkMeshBrokenTest, FallsBackToTheDefaultMesh)
{
    CQDWalkMesh l_mesh;
    Load(l_mesh, GetParam().bytes);
    EXPECT_TRUE(IsDefault(l_mesh));
    EXPECT_EQ(l_mesh.ComputeHeight(3, 3), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WalkMeshBrokenTest,
    ::testing::Values(
        BrokenCase{"NegativeVertexCount", Replace(Flat(), "verts 4", "verts -4")},
        BrokenCase{"HugeVertexCount", Replace(Flat(), "verts 4", "verts 2000000000")},
        BrokenCase{"HugeFaceCount", Replace(Flat(), "faces 2", "faces 1999999999")},
        BrokenCase{"VertexIndexPastTheCount", Replace(Flat(), "1 3 2 1 0 0 0", "1 4 2 1 0 0 0")},
        BrokenCase{"NegativeVertexIndex", Replace(Flat(), "1 3 2 1 0 0 0", "1 -1 2 1 0 0 0")},
        BrokenCase{"LeafPastTheFaceCount", Replace(Flat(), " 1\nendnode", " 2\nendnode")},
        BrokenCase{"LeafBelowMinusOne", Replace(Flat(), " 1\nendnode", " -7\nendnode")},
        BrokenCase{"TreeCutShort", Replace(Flat(), " 1\nendnode", "\nendnode")},
        BrokenCase{"VertexListCutShort", Flat().substr(0, Flat().find("5 5 1"))},
        BrokenCase{"FaceLineTooShort", Replace(Flat(), "1 3 2 1 0 0 0 1", "1 3 2")},
        BrokenCase{"FacesBeforeVertices", Replace(Replace(Flat(), "verts 4", "vorts 4"), "faces 2", "faces 2\n 0 0 0 1 0 0 0 1\n 0 0 0 1 0 0 0 1\n verts 4")},
        BrokenCase{"ShortBinaryRecords", Binary().substr(0, Binary().find("faces") - 7)},
        BrokenCase{"BinaryFaceCountPastTheData", Replace(Binary(), "faces 2 b", "faces 3 b")},
        BrokenCase{"EmptyData", std::string()}),
    [](const ::testing::TestParamInfo<BrokenCase>& a_info) { return std::string(a_info.param.name); });

// The first walkable face whose three edge tests pass, tried in index order: what a point lookup
// answers, whatever index the mesh keeps.
int32_t FirstFaceByScan(const CQDWalkMesh& a_mesh, float a_fX, float a_fY)
{
    const CQDWalkMeshFaces& l_w = a_mesh.GetWalkable();
    const auto l_turn = [](const float* a_pS, const float* a_pT, float a_fPX, float a_fPY) {
        return (a_pT[0] - a_pS[0]) * (a_fPY - a_pS[1]) - (a_pT[1] - a_pS[1]) * (a_fPX - a_pS[0]);
    };
    for (int32_t l_n = 0; l_n < l_w.m_nFaces; ++l_n) {
        const float* l_p[3];
        for (int l_nV = 0; l_nV < 3; ++l_nV) {
            l_p[l_nV] = &l_w.m_vertices[3 * static_cast<size_t>(l_w.m_faces[3 * static_cast<size_t>(l_n) + l_nV])];
        }
        if (l_turn(l_p[0], l_p[1], a_fX, a_fY) >= 0.0f && l_turn(l_p[1], l_p[2], a_fX, a_fY) >= 0.0f &&
            l_turn(l_p[2], l_p[0], a_fX, a_fY) >= 0.0f) {
            return l_n;
        }
    }
    return -1;
}

TEST_F(WalkMeshTest, PointLookupFindsTheFirstContainingFaceAnywhere)
{
    // A 6 x 6 lattice of squares in two triangles each, then a large face over part of them, a
    // sliver and a face whose corners lie on one line (it contains every point of that line,
    // far beyond the tile too).
    std::vector<WalkMeshVertex> l_vertices;
    std::vector<WalkMeshFace> l_faces;
    constexpr int kSide = 6;
    const float l_fStep = 10.0f / kSide;
    for (int l_nRow = 0; l_nRow <= kSide; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn <= kSide; ++l_nColumn) {
            l_vertices.push_back({l_fStep * static_cast<float>(l_nColumn), l_fStep * static_cast<float>(l_nRow), 0.0f});
        }
    }
    for (int l_nRow = 0; l_nRow < kSide; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn < kSide; ++l_nColumn) {
            const int32_t l_nA = l_nRow * (kSide + 1) + l_nColumn;
            l_faces.push_back({l_nA, l_nA + 1, l_nA + kSide + 1, 1});
            l_faces.push_back({l_nA + 1, l_nA + kSide + 2, l_nA + kSide + 1, 1});
        }
    }
    const auto l_add = [&](WalkMeshVertex a_a, WalkMeshVertex a_b, WalkMeshVertex a_c) {
        const int32_t l_nFirst = static_cast<int32_t>(l_vertices.size());
        l_vertices.insert(l_vertices.end(), {a_a, a_b, a_c});
        l_faces.push_back({l_nFirst, l_nFirst + 1, l_nFirst + 2, 1});
    };
    l_add({1.0f, 1.0f, 0.0f}, {9.0f, 2.0f, 0.0f}, {4.0f, 8.0f, 0.0f});
    l_add({0.5f, 9.0f, 0.0f}, {9.5f, 9.01f, 0.0f}, {5.0f, 9.02f, 0.0f});
    l_add({0.0f, 0.0f, 0.0f}, {5.0f, 5.0f, 0.0f}, {10.0f, 10.0f, 0.0f});
    CQDWalkMesh l_mesh;
    Load(l_mesh, WriteTileWalkMesh(Raw(l_vertices, l_faces)));
    ASSERT_EQ(l_mesh.GetWalkable().m_nFaces, 2 * kSide * kSide + 3);

    std::vector<std::pair<float, float>> l_points;
    // Every corner and edge middle of the lattice, where faces meet.
    for (int l_nRow = 0; l_nRow <= 2 * kSide; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn <= 2 * kSide; ++l_nColumn) {
            l_points.emplace_back(0.5f * l_fStep * static_cast<float>(l_nColumn), 0.5f * l_fStep * static_cast<float>(l_nRow));
        }
    }
    // A fine sweep over the tile and a border around it.
    for (int l_nRow = 0; l_nRow <= 120; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn <= 120; ++l_nColumn) {
            l_points.emplace_back(-1.0f + 0.1f * static_cast<float>(l_nColumn), -1.0f + 0.1f * static_cast<float>(l_nRow));
        }
    }
    // The line of the flat face far beyond the tile, points far off and not a number.
    const float l_fNaN = std::numeric_limits<float>::quiet_NaN();
    l_points.insert(l_points.end(), {{-20.0f, -20.0f}, {50.0f, 50.0f}, {1e30f, 1e30f}, {-1e30f, 3.0f}, {l_fNaN, 5.0f},
                                     {5.0f, l_fNaN}, {5.0f, 9.005f}});
    int l_nOnFlatFace = 0;
    for (const auto& [l_fX, l_fY] : l_points) {
        const int32_t l_nExpected = FirstFaceByScan(l_mesh, l_fX, l_fY);
        EXPECT_EQ(l_mesh.FindFace(0, 0, l_fX, l_fY, -1), l_nExpected) << "at (" << l_fX << ", " << l_fY << ")";
        l_nOnFlatFace += l_nExpected == 2 * kSide * kSide + 2 ? 1 : 0;
    }
    EXPECT_GT(l_nOnFlatFace, 0) << "the fixture no longer has points that only the flat face holds";
    EXPECT_EQ(l_mesh.FindFace(0, 0, 50.0f, 50.0f, -1), 2 * kSide * kSide + 2);
    EXPECT_EQ(l_mesh.FindFace(0, 0, 50.0f, 49.0f, -1), -1);
}

}  // namespace
