// Shadow volumes of mesh parts: silhouettes of generated meshes (a cube, open quads, crafted face
// strips), the extrusion and its apexes, meshes past the scratch sizes, the dynamic walk's beam
// state, and projected shadow and beam parts.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lumarin/lumerrorlog.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/shadow.h"
#include "lumarin/tiledata.h"
#include "math3d/plane.h"
#include "testsupport/glrecorder.h"
#include "testsupport/tempinstall.h"

namespace partshadow_test {

using Face = std::array<int, 3>;

// A mesh node made in code: the positions in a vertex request, each face's plane from its corners
// and its neighbours from the edges it shares (an edge a-b meets the face holding b-a).
MdlNodeTriMesh* MakeMesh(const std::vector<Vector>& a_positions, const std::vector<Face>& a_faces)
{
    MdlNodeTriMesh* l_pNode = NewMdlNodeOfKind(kMdlNodeTriMesh, "mesh")->AsTriMesh();
    l_pNode->FreePostProcess();
    RequestPoolAllocate(1, static_cast<int32_t>(a_positions.size() * sizeof(Vector)), kRequestKindVertexData, 0,
                        l_pNode->m_nVertexBuffer);
    Vector* l_pOut = static_cast<Vector*>(RequestPoolGetData(l_pNode->m_nVertexBuffer, 0));
    for (size_t i = 0; i < a_positions.size(); ++i) {
        l_pOut[i] = a_positions[i];
    }
    l_pNode->m_nVertexCount = static_cast<int16_t>(a_positions.size());
    std::map<std::pair<int, int>, int> l_edgeFace;
    for (size_t f = 0; f < a_faces.size(); ++f) {
        for (int i = 0; i < 3; ++i) {
            l_edgeFace[{a_faces[f][i], a_faces[f][(i + 1) % 3]}] = static_cast<int>(f);
        }
    }
    for (size_t f = 0; f < a_faces.size(); ++f) {
        MaxFace l_face;
        const Face& r_corners = a_faces[f];
        l_face.m_vPlaneNormal = TriangleNormal(a_positions[r_corners[0]], a_positions[r_corners[1]],
                                               a_positions[r_corners[2]]);
        l_face.m_fPlaneDistance = -DotProduct(l_face.m_vPlaneNormal, a_positions[r_corners[0]]);
        for (int i = 0; i < 3; ++i) {
            l_face.m_aVertexIndices[i] = static_cast<int16_t>(r_corners[i]);
            const auto l_found = l_edgeFace.find({r_corners[(i + 1) % 3], r_corners[i]});
            l_face.m_aAdjacentFaces[i] = static_cast<int16_t>(l_found != l_edgeFace.end() ? l_found->second : -1);
        }
        l_pNode->m_faces.Add(l_face);
    }
    return l_pNode;
}

// The unit cube from 0 to 1, faces wound outwards.
MdlNodeTriMesh* MakeCube()
{
    std::vector<Vector> l_corners;
    for (int i = 0; i < 8; ++i) {
        l_corners.push_back(Vector{static_cast<float>(i & 1), static_cast<float>((i >> 1) & 1),
                                   static_cast<float>((i >> 2) & 1)});
    }
    return MakeMesh(l_corners, {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}});
}

// Two triangles of the square 0..1 in the x-y plane, facing +z.
MdlNodeTriMesh* MakeQuad()
{
    return MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
}

struct NodeDeleter {
    void operator()(MdlNode* a_pNode) const { MdlNode::Delete(a_pNode); }
};
using NodeHolder = std::unique_ptr<MdlNode, NodeDeleter>;

// A plane far below everything, which clips nothing.
const Plane kNoGround{{0.0f, 0.0f, -1.0f}, -1000.0f};

class PartShadowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetShadowState();
        // Part rendering's scratch vertices live for the whole process once made.
        GetScratchVertexBuffer(16);
        m_nLiveRequests = RequestPool().LiveRequests();
    }
    void TearDown() override
    {
        m_meshes.clear();
        m_nodes.clear();
        ResetShadowState();
        EXPECT_EQ(RequestPool().LiveRequests(), m_nLiveRequests);
    }

    PartTriMesh& Part(MdlNodeTriMesh* a_pNode)
    {
        m_nodes.emplace_back(a_pNode);
        m_meshes.push_back(std::make_unique<PartTriMesh>(a_pNode));
        return *m_meshes.back();
    }
    // The silhouette edges of the collected volume as (from, to) mesh vertex pairs, read back from
    // the strip through the near points and the mesh positions.
    static std::vector<std::pair<int, int>> Edges(const CLumShadowData& a_data)
    {
        std::vector<std::pair<int, int>> l_edges;
        const uint16_t* l_pIndex =
            static_cast<const uint16_t*>(RequestPoolGetData(a_data.m_nIndexBuffer, kRequestAccessRead));
        for (int e = 0; l_pIndex != nullptr && e < a_data.m_nEdgeCount; ++e) {
            const uint16_t* l_p = l_pIndex + 6 * e;
            // Even edges: a0 nb ni fb fi a1; odd: a1 fi fb ni nb a0.
            const int nb = (e & 1) == 0 ? l_p[1] : l_p[4];
            const int ni = (e & 1) == 0 ? l_p[2] : l_p[3];
            l_edges.emplace_back(nb / 2, ni / 2);
        }
        return l_edges;
    }

    std::vector<NodeHolder> m_nodes;
    std::vector<std::unique_ptr<PartTriMesh>> m_meshes;
    int32_t m_nLiveRequests = 0;
};

TEST_F(PartShadowTest, ACubeLitFromOutsideHasOneClosedSilhouetteLoop)
{
    PartTriMesh& r_cube = Part(MakeCube());
    CLumShadowData l_data;
    l_data.m_nCollect = 1;
    // Above a corner, so the top and two sides face the light: a loop of six edges.
    r_cube.BuildShadowVolume(Vector{3.0f, 2.5f, 4.0f}, 30.0f, kNoGround, &l_data);
    ASSERT_EQ(l_data.m_nEdgeCount, 6);
    ASSERT_NE(l_data.m_nIndexBuffer, kNoRequest);
    const std::vector<std::pair<int, int>> l_edges = Edges(l_data);
    std::map<int, int> l_next;
    for (const auto& r_edge : l_edges) {
        EXPECT_TRUE(l_next.emplace(r_edge.first, r_edge.second).second) << "two edges leave " << r_edge.first;
    }
    ASSERT_EQ(l_next.size(), 6u);
    int l_nAt = l_edges[0].first;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(l_next.count(l_nAt) == 1) << "the loop breaks at " << l_nAt;
        l_nAt = l_next[l_nAt];
    }
    EXPECT_EQ(l_nAt, l_edges[0].first);
    // Near and far point of each of the six vertices, then the two apexes.
    ASSERT_EQ(l_data.m_vertices.Num(), 14);
    const Vector l_vLight{3.0f, 2.5f, 4.0f};
    const Vector l_vToOrigin = NormalizeVector(Vector{0.0f, 0.0f, 0.0f} - l_vLight);
    EXPECT_NEAR((l_data.m_vertices[12] - l_vToOrigin * 0.1f).Magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR((l_data.m_vertices[13] - (l_vLight + l_vToOrigin * 30.0f)).Magnitude(), 0.0f, 1e-4f);
    // Each far point lies on the ray from the light through its vertex, at the extrusion length.
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR((l_data.m_vertices[2 * k + 1] - l_vLight).Magnitude(), 30.0f, 1e-3f) << k;
    }
}

TEST_F(PartShadowTest, AnOpenQuadCountsItsBordersOnlyFromTheLitSide)
{
    PartTriMesh& r_quad = Part(MakeQuad());
    CLumShadowData l_data;
    r_quad.BuildShadowVolume(Vector{0.5f, 0.5f, 3.0f}, 10.0f, kNoGround, &l_data);
    EXPECT_EQ(l_data.m_nEdgeCount, 4);
    r_quad.BuildShadowVolume(Vector{0.5f, 0.5f, -3.0f}, 10.0f, kNoGround, &l_data);
    EXPECT_EQ(l_data.m_nEdgeCount, 0);
}

// Three faces in a strip whose facings are set: the first towards the light, the middle one as
// given, the last away.
struct FacingCase {
    const char* m_pName;
    float m_fMiddleFacing;
    int m_nEdges;
    bool m_bEdgeTowardsAwayFace;
};

void PrintTo(const FacingCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class SilhouetteFacing : public PartShadowTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(SilhouetteFacing, AnEdgeOnFaceCountsAsFacing)
{
    const FacingCase& r_case = GetParam();
    MdlNodeTriMesh* l_pNode = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}},
                                       {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}});
    // With the light at the origin the facing is the plane distance alone.
    const float l_aFacings[3] = {1.0f, r_case.m_fMiddleFacing, -1.0f};
    for (int f = 0; f < 3; ++f) {
        l_pNode->m_faces[f].m_vPlaneNormal = Vector{0.0f, 0.0f, 1.0f};
        l_pNode->m_faces[f].m_fPlaneDistance = l_aFacings[f];
    }
    PartTriMesh& r_part = Part(l_pNode);
    CLumShadowData l_data;
    r_part.BuildShadowVolume(Vector{0.0f, 0.0f, 0.0f}, 10.0f, kNoGround, &l_data);
    EXPECT_EQ(l_data.m_nEdgeCount, r_case.m_nEdges);
    bool l_bFound = false;
    for (const auto& r_edge : Edges(l_data)) {
        l_bFound = l_bFound || (r_edge.first == 3 && r_edge.second == 2);
    }
    EXPECT_EQ(l_bFound, r_case.m_bEdgeTowardsAwayFace);
}

INSTANTIATE_TEST_SUITE_P(
    Strip, SilhouetteFacing,
    ::testing::Values(FacingCase{"EdgeOnMiddleFaceAddsItsBordersAndBothSharedEdges", 0.0f, 6, true},
                      FacingCase{"AwayMiddleFaceLeavesTheFirstFaceAlone", -0.001f, 3, false},
                      FacingCase{"LitMiddleFaceSharesNoSilhouetteWithTheFirst", 0.5f, 4, true}),
    [](const ::testing::TestParamInfo<FacingCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(PartShadowTest, AVertexBeyondTheExtrusionLengthCollapsesOntoItsNearPoint)
{
    // The quad's far corner (1, 1, 0) lies 3.32 from the light; the others within 3.
    PartTriMesh& r_quad = Part(MakeQuad());
    CLumShadowData l_data;
    l_data.m_nCollect = 1;
    const Vector l_vLight{0.0f, 0.0f, 3.0f};
    r_quad.BuildShadowVolume(l_vLight, 3.2f, kNoGround, &l_data);
    ASSERT_EQ(l_data.m_nEdgeCount, 4);
    ASSERT_EQ(l_data.m_vertices.Num(), 10);
    // Vertex 3 is the fourth marked vertex.
    EXPECT_EQ(l_data.m_vertices[7].x, l_data.m_vertices[6].x);
    EXPECT_EQ(l_data.m_vertices[7].y, l_data.m_vertices[6].y);
    EXPECT_EQ(l_data.m_vertices[7].z, l_data.m_vertices[6].z);
    EXPECT_NEAR((l_data.m_vertices[1] - l_vLight).Magnitude(), 3.2f, 1e-4f);
}

TEST_F(PartShadowTest, AShadowWithBeamingIsABeamThatNoGroundStops)
{
    // A plane with a positive constant term that the far apex lies beyond: no shadow at all.
    const Plane l_ground{{0.0f, 0.0f, -1.0f}, 1.0f};
    MdlNodeTriMesh* l_pNode = MakeQuad();
    PartTriMesh& r_quad = Part(l_pNode);
    CLumShadowData l_data;
    l_data.m_nCollect = 1;
    r_quad.BuildShadowVolume(Vector{0.5f, 0.5f, 3.0f}, 10.0f, l_ground, &l_data);
    EXPECT_EQ(l_data.m_nEdgeCount, 0);

    l_pNode->m_nBeaming = 1;
    r_quad.BuildShadowVolume(Vector{0.5f, 0.5f, 3.0f}, 10.0f, l_ground, &l_data);
    EXPECT_EQ(l_data.m_nEdgeCount, 4);
    // The far apex stays where the extrusion put it.
    EXPECT_LT(l_data.m_vertices[l_data.m_vertices.Num() - 1].z, -5.0f);

    // The dynamic walk draws it in the beam state and counts again afterwards.
    qdv::test::GLRecorder l_gl;
    r_quad.m_nHasMeshBelow = 1;
    DrawShadowVolumes(nullptr, &r_quad, Vector{0.5f, 0.5f, 3.0f}, 10.0f, l_ground);
    const std::string l_sText = l_gl.Text();
    const size_t l_nBeam = l_sText.find("glBlendFunc(770, 1)");
    const size_t l_nDraw = l_sText.find("glDrawElements");
    const size_t l_nBack = l_sText.find("glColorMask(0, 0, 0, 0)");
    ASSERT_NE(l_nBeam, std::string::npos) << l_sText;
    ASSERT_NE(l_nDraw, std::string::npos) << l_sText;
    ASSERT_NE(l_nBack, std::string::npos) << l_sText;
    EXPECT_LT(l_nBeam, l_nDraw);
    EXPECT_LT(l_nDraw, l_nBack);
}

TEST_F(PartShadowTest, MeshesPastTheScratchSizesGrowItAndDrawWhole)
{
    // 2100 loose triangles: 6300 vertices, 2100 faces and 6300 silhouette edges.
    std::vector<Vector> l_positions;
    std::vector<Face> l_faces;
    for (int t = 0; t < 2100; ++t) {
        const float x = static_cast<float>(t % 50) * 2.0f;
        const float y = static_cast<float>(t / 50) * 2.0f;
        const int b = static_cast<int>(l_positions.size());
        l_positions.push_back({x, y, 0.0f});
        l_positions.push_back({x + 1.0f, y, 0.0f});
        l_positions.push_back({x, y + 1.0f, 0.0f});
        l_faces.push_back({b, b + 1, b + 2});
    }
    ASSERT_GT(static_cast<int>(l_positions.size()), kShadowScratchVertices);
    ASSERT_GT(static_cast<int>(l_faces.size()), kShadowScratchFaces);
    PartTriMesh& r_big = Part(MakeMesh(l_positions, l_faces));
    CLumShadowData l_data;
    l_data.m_nCollect = 1;
    const Vector l_vLight{50.0f, 40.0f, 20.0f};
    r_big.BuildShadowVolume(l_vLight, 100.0f, kNoGround, &l_data);
    ASSERT_EQ(l_data.m_nEdgeCount, 6300);
    EXPECT_EQ(l_data.m_vertices.Num(), 2 * 6300 + 2);
    ASSERT_GE(RequestPool().GetSize(l_data.m_nIndexBuffer), 6300 * 12);
    const uint16_t* l_pIndex =
        static_cast<const uint16_t*>(RequestPoolGetData(l_data.m_nIndexBuffer, kRequestAccessRead));
    int l_nOutside = 0;
    for (int i = 0; i < 6 * 6300; ++i) {
        l_nOutside += l_pIndex[i] >= 2 * 6300 + 2 ? 1 : 0;
    }
    EXPECT_EQ(l_nOutside, 0);

    // Drawn at once: both counting draws send every index.
    qdv::test::GLRecorder l_gl;
    r_big.BuildShadowVolume(l_vLight, 100.0f, kNoGround, nullptr);
    const std::vector<qdv::test::GLCall> l_draws = l_gl.CallsOf("glDrawElements");
    ASSERT_EQ(l_draws.size(), 2u);
    EXPECT_EQ(l_draws[0].m_args[1], 6.0 * 6300);
    EXPECT_EQ(l_draws[1].m_args[1], 6.0 * 6300);

    // A small mesh after the big one still builds from the grown scratch.
    PartTriMesh& r_quad = Part(MakeQuad());
    r_quad.BuildShadowVolume(Vector{0.5f, 0.5f, 3.0f}, 10.0f, kNoGround, &l_data);
    EXPECT_EQ(l_data.m_nEdgeCount, 4);
}

TEST_F(PartShadowTest, ProjectedShadowsAndBeamsKeepWorldGeometryDownToTheirPlanes)
{
    qdv::test::GLRecorder l_gl;
    PartTriMesh& r_cube = Part(MakeCube());
    r_cube.m_position = Vector{10.0f, 20.0f, 0.5f};
    TileData l_tile;
    l_tile.m_position = Vector{10.0f, 20.0f, 0.2f};
    r_cube.m_pTileData = &l_tile;
    PartLight l_light(nullptr, nullptr);
    l_light.m_fRadius = 30.0f;
    l_light.m_worldPosition = Vector{10.5f, 20.5f, 6.0f};

    PartShadow l_shadow(&r_cube, &l_light);
    l_shadow.Rebuild();
    ASSERT_EQ(l_shadow.m_nEdgeCount, 4);
    ASSERT_EQ(l_shadow.m_nVertexCount, 10);
    // The far points rest on the ground 0.1 below the tile, the near ones just under the lit top.
    EXPECT_NEAR(l_shadow.m_vBoundsMin.z, 0.1f, 1e-4f);
    EXPECT_NEAR(l_shadow.m_vBoundsMax.z, 1.401f, 1e-3f);
    EXPECT_GT(l_shadow.m_vBoundsMin.x, 5.0f);
    EXPECT_LT(l_shadow.m_vBoundsMax.x, 16.0f);
    const Vector* l_pWorld =
        static_cast<const Vector*>(RequestPoolGetData(l_shadow.m_nVertexRequest, kRequestAccessRead));
    ASSERT_NE(l_pWorld, nullptr);
    for (int i = 0; i < l_shadow.m_nVertexCount; ++i) {
        EXPECT_GE(l_pWorld[i].z, l_shadow.m_vBoundsMin.z) << i;
        EXPECT_LE(l_pWorld[i].z, l_shadow.m_vBoundsMax.z) << i;
    }

    // A tile ground above the caster's origin stops the shadow.
    l_tile.m_position.z = 0.7f;
    PartShadow l_buried(&r_cube, &l_light);
    l_buried.Rebuild();
    EXPECT_EQ(l_buried.m_nEdgeCount, 0);
    l_tile.m_position.z = 0.2f;

    PartBeam l_beam(&r_cube, &l_light);
    l_beam.Rebuild();
    ASSERT_EQ(l_beam.m_nEdgeCount, 4);
    EXPECT_NEAR(l_beam.m_vBoundsMin.z, -20.0f, 1e-3f);

    // A caster that casts nothing leaves no geometry.
    r_cube.GetTriMeshNode()->m_nShadow = 0;
    PartShadow l_none(&r_cube, &l_light);
    l_none.Rebuild();
    EXPECT_EQ(l_none.m_nEdgeCount, 0);
    EXPECT_EQ(l_none.m_nIndexRequest, kNoRequest);
}

TEST_F(PartShadowTest, FacesNamingVerticesPastTheMeshAreLeftOutWithOneLine)
{
    qdv::test::TempInstall l_folder;
    SetLumErrorLogPath(l_folder.Path("LM_ERROR.LOG"));
    MdlNodeTriMesh* l_pNode = MakeQuad();
    MaxFace l_bad = l_pNode->m_faces[0];
    l_bad.m_aVertexIndices[1] = 99;
    l_pNode->m_faces.Add(l_bad);
    l_bad.m_aVertexIndices[1] = -3;
    l_pNode->m_faces.Add(l_bad);
    PartTriMesh& r_quad = Part(l_pNode);
    CLumShadowData l_data;
    r_quad.BuildShadowVolume(Vector{0.5f, 0.5f, 3.0f}, 10.0f, kNoGround, &l_data);
    EXPECT_EQ(l_data.m_nEdgeCount, 4);
    const std::string l_sLog = l_folder.ReadFile("LM_ERROR.LOG");
    SetLumErrorLogPath("LM_ERROR.LOG");
    EXPECT_NE(l_sLog.find("2 faces"), std::string::npos) << l_sLog;
    EXPECT_EQ(l_sLog.find('\n'), l_sLog.size() - 1) << l_sLog;
}

}  // namespace partshadow_test
