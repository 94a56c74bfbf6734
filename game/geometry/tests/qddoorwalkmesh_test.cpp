/*
 * Tests door walk meshes, which keep one collision mesh and a set of use points for each open
 * state. Text is parsed either from an installed resource or straight from memory, and node names
 * decide which state a mesh or point belongs to. The bounds and swept tests then work on the
 * loaded states. At the end a mesh is joined to an area: the door's box leads to DoorArea, whose
 * rule asks MeshDoor, which sweeps the mesh of its current state.
 */
#include "gamegeometry/qddoorwalkmesh.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "gamegeometry/qdarea.h"
#include "gamegeometry/qddoorobstacle.h"
#include "gamerules/qdgameobject.h"
#include "objectwalkmeshfixture.h"
#include "testsupport/objectwalkmeshwriter.h"

namespace qdv::test {
namespace door_walk_mesh_test {

class DoorWalkMeshTest : public ObjectWalkMeshTest {
protected:
    // Builds a fresh mesh for each call, so a reference returned earlier is dangling afterwards.
    // The parse result goes to m_nLoaded for the caller to check, and the name given here is the
    // one that appears in the log when parsing fails.
    CQDDoorWalkMesh& LoadText(const std::string& a_sText)
    {
        m_pMesh = std::make_unique<CQDDoorWalkMesh>();
        m_nLoaded = m_pMesh->LoadFromData(Bytes(a_sText), a_sText.size(), "dr_test");
        return *m_pMesh;
    }

    std::unique_ptr<CQDDoorWalkMesh> m_pMesh;
    int m_nLoaded = -1;
};

TEST_F(DoorWalkMeshTest, EachStateFillsItsOwnMeshAndUsePoints)
{
    Install({{"dr_plain.dwk", SimpleDoorWalkMesh("dr")}});
    CQDDoorWalkMesh l_mesh;
    ASSERT_EQ(l_mesh.LoadWalkMesh("dr_plain"), 1);
    for (int32_t l_nState = 0; l_nState < CQDDoorWalkMesh::kStates; ++l_nState) {
        SCOPED_TRACE(l_nState);
        EXPECT_EQ(l_mesh.GetMesh(l_nState).GetFaceCount(), 10);
        EXPECT_EQ(l_mesh.GetMesh(l_nState).GetVertexCount(), 8);
        // The text places the use points of state n at x = n, so a point stored under the wrong
        // state would show.
        EXPECT_EQ(l_mesh.GetUsePoint(l_nState, 0)[0], static_cast<float>(l_nState));
        EXPECT_EQ(l_mesh.GetUsePoint(l_nState, 0)[1], 1.0f);
        EXPECT_EQ(l_mesh.GetUsePoint(l_nState, 1)[1], -1.0f);
    }
    // The open slab swung about z to +y from its hinge at x = -1.
    const CQDObjectMesh& l_open = l_mesh.GetMesh(CQDDoorWalkMesh::STATE_OPEN1);
    // The slab is 0.1 thick, so after a quarter turn about x = -1 its faces stand at -1.05 and
    // -0.95.
    EXPECT_NEAR(l_open.m_vertices[0], -0.95f, 1e-5f);
    EXPECT_NEAR(l_open.m_vertices[1], 0.0f, 1e-5f);
    // Loading has given back its hold on the resource, so none is left once the mesh is parsed.
    EXPECT_EQ(l_mesh.m_pRes->GetDemands(), 0);
    // A door whose closed state is loaded answers 1 at once; one that cannot be demanded 0.
    EXPECT_EQ(l_mesh.LoadWalkMesh("dr_other"), 1);
    CQDDoorWalkMesh l_missing;
    EXPECT_EQ(l_missing.LoadWalkMesh("dr_none"), 0);
}

TEST_F(DoorWalkMeshTest, NodeNamesPickTheStateAfterTheirTwoCharacterPrefix)
{
    ObjectMeshNode l_open2 = BoxMeshNode("xy_DWK_wg_open2", 1, 1, 1);
    ObjectMeshNode l_other = BoxMeshNode("xy_DWK_wg_ajar", 1, 1, 1);
    // Lacks the two leading characters, so the state name is not where it is looked for and the
    // node is skipped. Like the unknown state name above, this does not make the load fail.
    ObjectMeshNode l_short = BoxMeshNode("_DWK_wg_closed", 1, 1, 1);
    LoadText(WriteObjectWalkMesh({l_open2, l_other, l_short}));
    ASSERT_EQ(m_nLoaded, 1);
    EXPECT_EQ(m_pMesh->GetMesh(2).GetFaceCount(), 10);
    EXPECT_EQ(m_pMesh->GetMesh(0).GetFaceCount(), 0);
    EXPECT_EQ(m_pMesh->GetMesh(1).GetFaceCount(), 0);
}

TEST_F(DoorWalkMeshTest, TheClosedStatesSecondUsePointIsStoredAsWritten)
{
    // The suffix _01 or _02 selects use point 0 or 1. The closed state gets just its second point
    // here, and its first stays at zero.
    LoadText(WriteObjectWalkMesh({UseNode("dr_DWK_dp_closed_02", 1, 2, 3), UseNode("dr_DWK_dp_open1_01", 4, 5, 6)}));
    ASSERT_EQ(m_nLoaded, 1);
    EXPECT_EQ(m_pMesh->GetUsePoint(0, 1)[0], 1.0f);
    EXPECT_EQ(m_pMesh->GetUsePoint(0, 1)[1], 2.0f);
    EXPECT_EQ(m_pMesh->GetUsePoint(0, 1)[2], 3.0f);
    EXPECT_EQ(m_pMesh->GetUsePoint(0, 0)[0], 0.0f);
    EXPECT_EQ(m_pMesh->GetUsePoint(1, 0)[2], 6.0f);
}

TEST_F(DoorWalkMeshTest, BoundsTurnWithTheFacing)
{
    ObjectMeshNode l_node;
    l_node.name = "dr_DWK_wg_closed";
    // The three vertices lie on one vertical line, so the box has no width and its corner shows
    // directly where (1, 0) was turned to: (11, 20) when facing +y and (10, 21) when facing +x.
    l_node.vertices = {{1, 0, 0}, {1, 0, 2}, {1, 0, 1}};
    l_node.faces = {{0, 1, 2, 0}};
    LoadText(WriteObjectWalkMesh({l_node}));
    float l_vMin[3] = {};
    float l_vMax[3] = {};
    ASSERT_EQ(m_pMesh->GetBounds(10, 20, 1, 0, 1, l_vMin, l_vMax), 1);
    EXPECT_EQ(l_vMin[0], 11.0f);
    EXPECT_EQ(l_vMin[1], 20.0f);
    EXPECT_EQ(l_vMin[2], 1.0f);
    EXPECT_EQ(l_vMax[2], 3.0f);
    ASSERT_EQ(m_pMesh->GetBounds(10, 20, 1, 1, 0, l_vMin, l_vMax), 1);
    EXPECT_EQ(l_vMin[0], 10.0f);
    EXPECT_EQ(l_vMin[1], 21.0f);

    CQDDoorWalkMesh l_empty;
    EXPECT_EQ(l_empty.GetBounds(10, 20, 1, 1, 0, l_vMin, l_vMax), 0);
}

TEST_F(DoorWalkMeshTest, SweptTestsOfEachState)
{
    LoadText(SimpleDoorWalkMesh("dr"));
    // Straight through the doorway, and along the hinge side where the open slabs stand.
    EXPECT_EQ(m_pMesh->TestSweptBox(0, 0, -2, 0, 2, 0, 2, 0.1f), 0);
    EXPECT_EQ(m_pMesh->TestSweptBox(1, 0, -2, 0, 2, 0, 2, 0.1f), 1);
    EXPECT_EQ(m_pMesh->TestSweptBox(2, 0, -2, 0, 2, 0, 2, 0.1f), 1);
    // This path runs along y = 1 from x = -2 to 0 and so crosses the open slab near x = -1.
    EXPECT_EQ(m_pMesh->TestSweptBox(1, -2, 1, 0, 1, 0, 2, 0.1f), 0);
    // Above the slabs, and a width used as given (0.6 reaches the slab at x = -0.95 from -0.4).
    EXPECT_EQ(m_pMesh->TestSweptBox(0, 0, -2, 0, 2, 3, 4, 0.1f), 1);
    EXPECT_EQ(m_pMesh->TestSweptBox(1, -0.4f, -2, -0.4f, 2, 0, 2, 0.6f), 0);
    EXPECT_EQ(m_pMesh->TestSweptBox(1, -0.4f, -2, -0.4f, 2, 0, 2, 0.1f), 1);

    CQDDoorWalkMesh l_empty;
    // An empty mesh has nothing to hit and answers free, and so does a state number beyond the
    // known ones.
    EXPECT_EQ(l_empty.TestSweptBox(0, 0, -2, 0, 2, 0, 2, 0.1f), 1);
    EXPECT_EQ(m_pMesh->TestSweptBox(5, 0, -2, 0, 2, 0, 2, 0.1f), 1);
}

TEST_F(DoorWalkMeshTest, CutListsKeepWhatWasReadAndBrokenOnesFailWithALogLine)
{
    // Two faces are announced but the text ends after one. That is accepted, and the face already
    // read is kept.
    LoadText("node trimesh dr_DWK_wg_closed\n  verts 3\n    0 0 0\n    1 0 0\n    0 1 0\n  faces 2\n"
             "    0 1 2 1 0 0 0 4\n");
    EXPECT_EQ(m_nLoaded, 1);
    EXPECT_EQ(m_pMesh->GetMesh(0).GetFaceCount(), 1);

    const std::string l_sVerts = "node trimesh dr_DWK_wg_open1\n  verts 3\n    0 0 0\n    1 0 0\n    0 1 0\n";
    // The three breaks are an index equal to the vertex count, a negative face count and a vertex
    // that is not a number.
    for (const std::string& l_sText : {l_sVerts + "  faces 1\n    0 1 3 1 0 0 0 4\n",
                                       l_sVerts + "  faces -2\n", std::string("node trimesh dr_DWK_wg_open2\n  verts 1\n  x\n")}) {
        // The intact door comes first, so its states are read before the broken node is reached.
        // The empty meshes below show that a failure discards them as well.
        LoadText(SimpleDoorWalkMesh("dr") + l_sText);
        EXPECT_EQ(m_nLoaded, 0);
        EXPECT_EQ(m_pMesh->GetMesh(0).GetFaceCount(), 0);
        EXPECT_EQ(m_pMesh->GetMesh(1).GetVertexCount(), 0);
    }
    EXPECT_NE(Log().find("Broken Walk Mesh For Door: dr_test\n"), std::string::npos);
}

// A door of the world objects as far as the area asks it: its state and its walk mesh where it
// stands.
class MeshDoor : public CQDDoorObstacle {
public:
    int32_t GetOpenState() override { return m_nState; }
    int TestWalkMeshSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                            float a_fRadius) override
    {
        // The obstacle's state number is used directly as the mesh's state, so both classes must
        // number their states alike. m_pMesh is not checked and has to be set before the area
        // asks.
        return m_pMesh->TestSegmentInArea(m_nState, m_vPosition, m_fFacingX, m_fFacingY, a_fX1, a_fY1, a_fX2, a_fY2,
                                          a_fBottom, a_fTop, a_fRadius);
    }

    const CQDDoorWalkMesh* m_pMesh = nullptr;
    int32_t m_nState = STATE_CLOSED;
    float m_vPosition[3] = {0.0f, 0.0f, 0.0f};
    float m_fFacingX = 0.0f;
    float m_fFacingY = 1.0f;
};

class DoorArea : public CQDArea {
public:
    int TestDoorObstacle(uint32_t a_nDoorId, float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom,
                         float a_fTop, float a_fRadius, uint32_t a_nExcludedDoor, int a_bStrict) override
    {
        auto l_it = m_doors.find(a_nDoorId);
        return TestDoorObstacleRule(l_it != m_doors.end() ? l_it->second : nullptr, a_nDoorId == a_nExcludedDoor,
                                    a_fX1, a_fY1, a_fX2, a_fY2, a_fBottom, a_fTop, a_fRadius, a_bStrict);
    }

    // The map does not own its doors; they have to outlive their use by the area.
    std::map<uint32_t, MeshDoor*> m_doors;
};

TEST_F(DoorWalkMeshTest, AnAreasDoorBlocksStrictTestsWhenClosedAndLetsLenientOnesPlanThrough)
{
    LoadText(SimpleDoorWalkMesh("dr"));
    // A door at (20, 10, 1) facing +x: its slab runs along y from 9 to 11.
    MeshDoor l_door;
    l_door.m_pMesh = m_pMesh.get();
    l_door.m_vPosition[0] = 20.0f;
    l_door.m_vPosition[1] = 10.0f;
    l_door.m_vPosition[2] = 1.0f;
    l_door.m_fFacingX = 1.0f;
    l_door.m_fFacingY = 0.0f;
    DoorArea l_area;
    l_area.m_doors[0x55] = &l_door;
    float l_vMin[3];
    float l_vMax[3];
    ASSERT_EQ(m_pMesh->GetBounds(20, 10, 1, 1, 0, l_vMin, l_vMax), 1);
    // GetBounds already returns area coordinates, so the box can be added as it is. It is not
    // refreshed when the door opens later, and the mesh of the new state then decides.
    l_area.AddDoorBox(0x55, l_vMin, l_vMax);

    uint32_t l_nBlocker = QD_OBJECT_INVALID;
    // The lenient test passes the closed door and leaves l_nBlocker alone; the strict one below is
    // blocked and writes the id.
    EXPECT_EQ(l_area.TestCorridor(15, 10, 25, 10, 1, 3, 0.3f, QD_OBJECT_INVALID, &l_nBlocker, 0), 1);
    EXPECT_EQ(l_area.TestCorridor(15, 10, 25, 10, 1, 3, 0.3f, QD_OBJECT_INVALID, &l_nBlocker, 1), 0);
    EXPECT_EQ(l_nBlocker, 0x55u);
    // Opened, the doorway is free even for a strict test; the slab now stands beside it.
    l_door.m_nState = CQDDoorObstacle::STATE_OPEN1;
    // The path at y = 10 still enters the box, but the open slab stands about one unit to the
    // side, out of the corridor's reach.
    EXPECT_EQ(l_area.TestCorridor(15, 10, 25, 10, 1, 3, 0.3f, QD_OBJECT_INVALID, nullptr, 1), 1);
    // Below the door's base the band meets nothing.
    l_door.m_nState = CQDDoorObstacle::STATE_CLOSED;
    EXPECT_EQ(l_area.TestCorridor(15, 10, 25, 10, -3, 0.5f, 0.3f, QD_OBJECT_INVALID, nullptr, 1), 1);
}

}  // namespace door_walk_mesh_test
}  // namespace qdv::test
