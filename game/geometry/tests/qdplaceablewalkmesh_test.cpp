/*
 * Loads placeable walk meshes from model text and checks the geometry, the use points, the return
 * value and the log. One test goes by resource name through LoadWalkMesh, the others hand their
 * text straight to LoadFromData. The answers fall into three groups: 1 for a text read to its end,
 * even one without a mesh; 0 with the part already read when a list stops early; 0 with no
 * vertices or faces when the text breaks a rule.
 */
#include "gamegeometry/qdplaceablewalkmesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectwalkmeshfixture.h"
#include "testsupport/objectwalkmeshwriter.h"

namespace qdv::test {
namespace placeable_walk_mesh_test {

// The points differ in the sign of y and in z, so swapped points would fail the checks on y of
// point 0 and z of point 1.
const float kUse1[3] = {0.0f, 1.5f, 0.0f};
const float kUse2[3] = {0.0f, -1.5f, 0.25f};

class PlaceableWalkMeshTest : public ObjectWalkMeshTest {};

TEST_F(PlaceableWalkMeshTest, ABoxWithItsUsePointsLoadsThroughTheResourceManager)
{
    Install({{"plc_crate.pwk", BoxPlaceableWalkMesh("plc_", 0.5f, 0.25f, 1.0f, kUse1, kUse2)}});
    CQDPlaceableWalkMesh l_mesh;
    ASSERT_EQ(l_mesh.LoadWalkMesh("PLC_Crate"), 1);
    EXPECT_EQ(l_mesh.GetVertexCount(), 8);
    EXPECT_EQ(l_mesh.GetFaceCount(), 10);
    // Vertices lie flat, three floats each, so indexes 3 and 4 are x and y of the second vertex.
    EXPECT_EQ(l_mesh.GetMesh().m_vertices[3], 0.5f);
    EXPECT_EQ(l_mesh.GetMesh().m_vertices[4], -0.25f);
    EXPECT_EQ(l_mesh.GetUsePoint(0)[1], 1.5f);
    EXPECT_EQ(l_mesh.GetUsePoint(1)[2], 0.25f);
    // The text was let go after reading; a second load of a loaded mesh answers 0.
    EXPECT_EQ(l_mesh.m_pRes->GetDemands(), 0);
    // 0 does not mean failure here, because the ten faces are still there. The face count tells
    // this case from a load that found nothing.
    EXPECT_EQ(l_mesh.LoadWalkMesh("plc_crate"), 0);
    EXPECT_EQ(l_mesh.GetFaceCount(), 10);

    CQDPlaceableWalkMesh l_missing;
    EXPECT_EQ(l_missing.LoadWalkMesh("plc_none"), 0);
    CQDPlaceableWalkMesh l_unnamed;
    EXPECT_EQ(l_unnamed.LoadWalkMesh(""), 0);
}

TEST_F(PlaceableWalkMeshTest, TheMeshNodesPositionAndOrientationPlaceItsVertices)
{
    ObjectMeshNode l_node;
    l_node.name = "plc_wg";
    l_node.hasPosition = true;
    l_node.position[0] = 1.0f;
    l_node.position[1] = 2.0f;
    l_node.hasOrientation = true;
    l_node.orientation[2] = 1.0f;
    l_node.orientation[3] = 1.5707964f;
    // The turn comes before the shift: a quarter turn about z takes (1, 0, 0.5) to (0, 1, 0.5),
    // and the position (1, 2, 0) then moves it to (1, 3, 0.5). Shifting first would end at (-2, 2,
    // 0.5).
    l_node.vertices = {{1, 0, 0.5f}, {0, 1, 0}, {0, 0, 0}};
    l_node.faces = {{0, 1, 2, 7}};
    CQDPlaceableWalkMesh l_mesh;
    const std::string l_sText = WriteObjectWalkMesh({l_node});
    ASSERT_EQ(l_mesh.LoadFromData(Bytes(l_sText), l_sText.size(), "plc"), 1);
    const std::vector<float>& l_v = l_mesh.GetMesh().m_vertices;
    // x and y pass through a sine and cosine of a rounded angle and need a tolerance. A turn about
    // z leaves z alone, so that one is compared exactly.
    EXPECT_NEAR(l_v[0], 1.0f, 1e-6f);
    EXPECT_NEAR(l_v[1], 3.0f, 1e-6f);
    EXPECT_EQ(l_v[2], 0.5f);
    EXPECT_EQ(l_mesh.GetMesh().m_materials[0], 7);

    // A zero axis turns nothing, whatever the angle; no shift, no snapping.
    l_node.orientation[2] = 0.0f;
    l_node.vertices[0] = {4.9999f, 0, 0};
    const std::string l_sUnturned = WriteObjectWalkMesh({l_node});
    ASSERT_EQ(l_mesh.LoadFromData(Bytes(l_sUnturned), l_sUnturned.size(), "plc"), 1);
    EXPECT_EQ(l_mesh.GetMesh().m_vertices[0], 4.9999f + 1.0f);
    EXPECT_EQ(l_mesh.GetMesh().m_vertices[1], 2.0f);
}

TEST_F(PlaceableWalkMeshTest, UseNodesWithAnotherNumberAreReportedUnderModelErrorLogging)
{
    const std::string l_sText = WriteObjectWalkMesh(
        {BoxMeshNode("plc_wg", 1, 1, 1), UseNode("plc_pwk_use03", 5, 6, 7), UseNode("plc_pwk_dp_use_02", 1, 2, 3)});
    // The first load runs before the flag is raised and must leave no message. The load answers 1
    // both times, so a bad use node never fails the mesh.
    CQDPlaceableWalkMesh l_quiet;
    ASSERT_EQ(l_quiet.LoadFromData(Bytes(l_sText), l_sText.size(), "plc_odd"), 1);
    EXPECT_EQ(Log().find("invalid use node"), std::string::npos);

    g_bAppManagerDiagnostics = 1;
    CQDPlaceableWalkMesh l_mesh;
    ASSERT_EQ(l_mesh.LoadFromData(Bytes(l_sText), l_sText.size(), "plc_odd"), 1);
    EXPECT_NE(Log().find("Placeable Object (plc_odd) has an invalid use node!\n"), std::string::npos);
    // Node 03 fills neither point, so point 0 stays at zero, while node 02 lands at index 1, one
    // below its number.
    EXPECT_EQ(l_mesh.GetUsePoint(0)[0], 0.0f);
    EXPECT_EQ(l_mesh.GetUsePoint(1)[0], 1.0f);
    EXPECT_EQ(l_mesh.GetUsePoint(1)[2], 3.0f);
}

TEST_F(PlaceableWalkMeshTest, ATextWithoutAMeshNodeLoadsEmptyAndIsReported)
{
    const std::string l_sText = WriteObjectWalkMesh({UseNode("plc_pwk_use01", 1, 2, 3)});
    g_bAppManagerDiagnostics = 1;
    CQDPlaceableWalkMesh l_mesh;
    // A missing mesh node is no failure: the answer is 1 and the use point is still read.
    EXPECT_EQ(l_mesh.LoadFromData(Bytes(l_sText), l_sText.size(), "plc_bare"), 1);
    EXPECT_EQ(l_mesh.GetFaceCount(), 0);
    EXPECT_EQ(l_mesh.GetUsePoint(0)[2], 3.0f);
    EXPECT_NE(Log().find("No Walk Mesh For Placeable: plc_bare\n"), std::string::npos);
}

TEST_F(PlaceableWalkMeshTest, AListCutShortKeepsWhatWasReadAndAnswersZero)
{
    const std::string l_sText = "node trimesh plc_wg\n  verts 3\n    0 0 0\n    1 0 0\n    0 1 0\n  faces 2\n"
                                "    0 1 2 1 0 0 0 4\n";
    CQDPlaceableWalkMesh l_mesh;
    // Two faces are announced and one is present, so the answer is 0 but three vertices and one
    // face remain.
    EXPECT_EQ(l_mesh.LoadFromData(Bytes(l_sText), l_sText.size(), "plc_cut"), 0);
    EXPECT_EQ(l_mesh.GetVertexCount(), 3);
    EXPECT_EQ(l_mesh.GetFaceCount(), 1);
    // A count far beyond the data ends the same way, without asking for room for it.
    const std::string l_sHuge = "node trimesh plc_wg\n  verts 2000000000\n    0 0 0\n";
    // The same object is loaded again, and its count of 1 shows that the three earlier vertices
    // were replaced, not added to.
    EXPECT_EQ(l_mesh.LoadFromData(Bytes(l_sHuge), l_sHuge.size(), "plc_huge"), 0);
    EXPECT_EQ(l_mesh.GetVertexCount(), 1);
}

TEST_F(PlaceableWalkMeshTest, BrokenMeshesFailEmptyWithALogLine)
{
    const std::string l_sVerts = "node trimesh plc_wg\n  verts 3\n    0 0 0\n    1 0 0\n    0 1 0\n";
    // The line has 9 characters of numbers and 300 blanks, 309 in all, so only its length is
    // wrong.
    const std::string l_sLong = "    0 0 0" + std::string(300, ' ') + "\n";
    const struct {
        const char* m_pName;
        std::string m_sText;
    } l_cases[] = {
        {"face index past the vertices", l_sVerts + "  faces 1\n    0 1 3 1 0 0 0 4\n"},
        {"negative face index", l_sVerts + "  faces 1\n    0 -1 2 1 0 0 0 4\n"},
        {"negative vertex count", "node trimesh plc_wg\n  verts -3\n"},
        {"negative face count", l_sVerts + "  faces -1\n"},
        {"vertex line that does not parse", "node trimesh plc_wg\n  verts 1\n    0 zero 0\n"},
        {"face line that does not parse", l_sVerts + "  faces 1\n    0 1 2\n"},
        {"vertex line over 255 characters", "node trimesh plc_wg\n  verts 2\n" + l_sLong + "    1 1 1\n"},
        {"vertices read again after faces", l_sVerts + "  faces 1\n    0 1 2 1 0 0 0 4\n  verts 1\n    0 0 0\n"},
    };
    // The last case matters because its face uses vertices 0, 1 and 2, and the second list would
    // leave only vertex 0. Each case gets a new mesh, so empty counts cannot come from its
    // neighbour.
    for (const auto& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        CQDPlaceableWalkMesh l_mesh;
        EXPECT_EQ(l_mesh.LoadFromData(Bytes(l_case.m_sText), l_case.m_sText.size(), "plc_bad"), 0);
        EXPECT_EQ(l_mesh.GetVertexCount(), 0);
        EXPECT_EQ(l_mesh.GetFaceCount(), 0);
    }
    const std::string l_sLog = Log();
    size_t l_nLines = 0;
    for (size_t l_nAt = l_sLog.find("Broken Walk Mesh For Placeable: plc_bad\n"); l_nAt != std::string::npos;
         l_nAt = l_sLog.find("Broken Walk Mesh For Placeable: plc_bad\n", l_nAt + 1)) {
        ++l_nLines;
    }
    // All cases load under one name, so the number of matches must equal the number of cases.
    EXPECT_EQ(l_nLines, std::size(l_cases));
}

}  // namespace placeable_walk_mesh_test
}  // namespace qdv::test
