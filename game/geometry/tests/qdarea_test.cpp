/*
 * Drives CQDArea through its public calls: adding, moving and removing object meshes, sweeping
 * corridors past those meshes and past door boxes, and intersecting plain segments. A corridor
 * that meets a door's box goes on to TestArea::TestDoorObstacle, which finds the door by id and
 * leaves the verdict to TestDoorObstacleRule; that rule may then ask LineDoor for its state and
 * its walk mesh. In these corridor and door tests 1 means the way is free and 0 means it is
 * blocked, with the blocking door's id written through an optional pointer. The door boxes and the
 * door map share their ids, so a door has to be registered in both, which AddDoor does.
 */
#include "gamegeometry/qdarea.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamegeometry/qddoorobstacle.h"
#include "gamerules/qdgameobject.h"

namespace qdarea_test {

// A door that blocks every segment that crosses its line x = m_fLineX while its walk mesh is
// asked, and counts how often it was asked.
class LineDoor : public CQDDoorObstacle {
public:
    int32_t GetOpenState() override { return m_nState; }
    int TestWalkMeshSegment(float a_fX1, float, float a_fX2, float, float, float, float) override
    {
        ++m_nMeshTests;
        // The product is positive when both ends lie strictly on one side of the line. From x = 0
        // to 10 with the line at 5 it is -5 * 5 = -25, so the door blocks; an end exactly on the
        // line gives 0 and blocks too. The y values, band and radius play no part.
        return (a_fX1 - m_fLineX) * (a_fX2 - m_fLineX) > 0.0f ? 1 : 0;
    }

    int32_t m_nState = STATE_CLOSED;
    float m_fLineX = 5.0f;
    int m_nMeshTests = 0;
};

// An area whose door test looks its doors up by id as the server's area does, and whose sight
// pass lets every door through once by listing it, as the server's area does for doors that do
// not block sight.
class TestArea : public CQDArea {
public:
    int TestDoorObstacle(uint32_t a_nDoorId, float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom,
                         float a_fTop, float a_fRadius, uint32_t a_nExcludedDoor, int a_bStrict) override
    {
        // find leaves the map unchanged for an unknown id, where operator[] would insert an empty
        // entry. The resulting null door goes to the rule, which treats it as blocking.
        auto l_it = m_doors.find(a_nDoorId);
        CQDDoorObstacle* l_pDoor = l_it != m_doors.end() ? l_it->second.get() : nullptr;
        return TestDoorObstacleRule(l_pDoor, a_nDoorId == a_nExcludedDoor, a_fX1, a_fY1, a_fX2, a_fY2, a_fBottom,
                                    a_fTop, a_fRadius, a_bStrict);
    }
    int IsObjectInList(uint32_t a_nObjectId, const CQDAreaExclusionList* a_pList) override
    {
        // A null list excludes nothing, so callers without exclusions can pass nullptr.
        return a_pList != nullptr ? a_pList->Contains(a_nObjectId) : 0;
    }
    int PassDoorForSight(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                         float a_fRadius, uint32_t a_nExcludedDoor, uint32_t* r_pBlocker, int a_bStrict,
                         CQDAreaExclusionList* a_pList, int a_bSeeThrough) override
    {
        // Counted before the refusal below, so refused passes show up in the count as well.
        ++m_nSightPasses;
        m_bLastSeeThrough = a_bSeeThrough;
        if (!m_bDoorsSeeThrough || a_pList == nullptr) {
            return 0;
        }
        // The blocking door's id is read through r_pBlocker, so the caller must pass a valid
        // pointer and have named the door already. m_objects owns the new object, which keeps the
        // raw pointer given to the list valid as long as the area lives, even when the vector
        // grows.
        m_objects.push_back(std::make_unique<CQDGameObject>(QD_OBJECT_TYPE_DOOR, *r_pBlocker));
        a_pList->Add(m_objects.back().get());
        // Repeats the whole corridor with the door now listed. The last argument is 0, so a second
        // blocking door ends the test instead of starting another pass.
        return TestCorridor(a_fX1, a_fY1, a_fX2, a_fY2, a_fBottom, a_fTop, a_fRadius, a_nExcludedDoor, r_pBlocker,
                            a_bStrict, a_pList, 0);
    }

    LineDoor& AddDoor(uint32_t a_nId, float a_fLineX)
    {
        auto l_pDoor = std::make_unique<LineDoor>();
        l_pDoor->m_fLineX = a_fLineX;
        // The reference is taken before the pointer moves into the map. The door itself stays at
        // its heap address, so the reference holds until the same id is added again, which
        // destroys the old door.
        LineDoor& l_door = *l_pDoor;
        m_doors[a_nId] = std::move(l_pDoor);
        // The box is a thin slab round the line: for x = 5 it spans x 4.9 to 5.1, y -2 to 2 and z
        // 0 to 3. Tests rely on these extents to pass above, beside or just into it.
        const float l_vMin[3] = {a_fLineX - 0.1f, -2.0f, 0.0f};
        const float l_vMax[3] = {a_fLineX + 0.1f, 2.0f, 3.0f};
        AddDoorBox(a_nId, l_vMin, l_vMax);
        return l_door;
    }

    std::map<uint32_t, std::unique_ptr<LineDoor>> m_doors;
    std::vector<std::unique_ptr<CQDGameObject>> m_objects;
    bool m_bDoorsSeeThrough = false;
    int m_nSightPasses = 0;
    // -1 marks that no sight pass has run yet; a pass overwrites it with the flag it was given.
    int m_bLastSeeThrough = -1;
};

// A flat triangle (x, y pairs at height z) given in area coordinates (facing (0, 1) leaves
// vertices as they are).
int32_t AddTriangle(CQDArea& r_area, uint32_t a_nOwner, std::vector<float> a_xy, float a_fZ = 0.0f)
{
    // a_xy must hold at least six values, since the indexing is unchecked. The one height a_fZ is
    // used for all three corners, which keeps the triangle level.
    const float l_vVertices[9] = {a_xy[0], a_xy[1], a_fZ, a_xy[2], a_xy[3], a_fZ, a_xy[4], a_xy[5], a_fZ};
    const int32_t l_nIndices[3] = {0, 1, 2};
    return r_area.AddObjectMesh(a_nOwner, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 3, l_vVertices, 1, l_nIndices);
}

constexpr uint32_t kDoor = 0x100;

TEST(AreaGeometry, ConstructionSetsTheSharedPropertyDefaults)
{
    TestArea l_area;
    EXPECT_EQ(l_area.m_nShadowOpacity, 50);
    EXPECT_EQ(l_area.m_fFogClipDist, 45.0f);
    EXPECT_EQ(l_area.m_bDayNightCycle, 1);
    EXPECT_EQ(l_area.GetObjectMeshCount(), 0);
    // The amount comes first and the three colour parts follow, so the 3 ends up in
    // m_nFogColor[2].
    EXPECT_EQ(l_area.SetFog(7, 1, 2, 3), 1);
    EXPECT_EQ(l_area.m_nFogAmount, 7);
    EXPECT_EQ(l_area.m_nFogColor[2], 3u);
    EXPECT_EQ(l_area.SetIsNight(1), 1);
    EXPECT_EQ(l_area.SetWindPower(2), 1);
    EXPECT_EQ(l_area.m_nWindPower, 2);
    EXPECT_EQ(l_area.TestStepObjects(0, 0, 1, 1, nullptr), 1);
}

TEST(AreaGeometry, MeshesAreTurnedByTheirOwnersFacingAndMoved)
{
    // A local vertex (x, y) is turned so that local +x becomes (facing y, -facing x) and is then
    // moved by the position. For facing (1, 0) the vertex (1, 0) becomes (0, -1), which lands at
    // (10, 19). Height is not turned, just added: 0.5 + 1 = 1.5.
    struct Case {
        const char* m_pName;
        float m_fFacingX, m_fFacingY;
        float m_fX, m_fY;
    };
    // The vertex (1, 0, 0.5) of a mesh placed at (10, 20, 1).
    const Case l_cases[] = {{"facing +y", 0, 1, 11, 20}, {"facing +x", 1, 0, 10, 19}, {"facing -y", 0, -1, 9, 20}};
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        TestArea l_area;
        const float l_vVertex[3] = {1.0f, 0.0f, 0.5f};
        // A mesh of vertices without triangles is accepted, and its index pointer may then be
        // null. The return value is the mesh's slot in the tables.
        ASSERT_EQ(l_area.AddObjectMesh(1, l_case.m_fFacingX, l_case.m_fFacingY, 10, 20, 1, 1, l_vVertex, 0, nullptr),
                  0);
        EXPECT_EQ(l_area.m_aVertices[0], l_case.m_fX);
        EXPECT_EQ(l_area.m_aVertices[1], l_case.m_fY);
        EXPECT_EQ(l_area.m_aVertices[2], 1.5f);
    }
}

TEST(AreaGeometry, RemovingTheFirstMeshReindexesTheSecond)
{
    TestArea l_area;
    ASSERT_EQ(AddTriangle(l_area, 11, {0, 0, 1, 0, 0, 1}), 0);
    const float l_vQuad[12] = {5, 5, 0, 6, 5, 0, 6, 6, 0, 5, 6, 0};
    const int32_t l_nQuad[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(l_area.AddObjectMesh(22, 0, 1, 0, 0, 0, 4, l_vQuad, 2, l_nQuad), 1);
    // Indices are stored relative to the shared vertex array. The first mesh holds three vertices,
    // so the quad's 0, 1, 2, 0, 2, 3 are stored as 3, 4, 5, 3, 5, 6.
    EXPECT_EQ(l_area.m_aIndices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 3, 5, 6}));

    // Removal closes the gap in the vertex and index arrays, so the quad's indices drop by 3
    // again. The slot itself stays behind with no owner and zero counts, which keeps mesh 1
    // reachable under the number its owner was given.
    l_area.RemoveObjectMesh(0);
    EXPECT_EQ(l_area.GetObjectMeshCount(), 2);
    EXPECT_EQ(l_area.m_aMeshOwner[0], QD_OBJECT_INVALID);
    EXPECT_EQ(l_area.m_aMeshTriangleCount[0], 0);
    EXPECT_EQ(l_area.m_aMeshVertexCount[0], 0);
    EXPECT_EQ(l_area.m_aIndices, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(l_area.m_aMeshFirstVertex[1], 0);
    EXPECT_EQ(l_area.m_aMeshFirstTriangle[1], 0);
    EXPECT_EQ(l_area.GetVertexCount(), 4);
    EXPECT_EQ(l_area.m_aVertices[0], 5.0f);

    // The remaining mesh still blocks where it stands; -1 and indices past the table are ignored.
    EXPECT_EQ(l_area.TestCorridor(5.5f, 0, 5.5f, 10, -1, 1, 0, QD_OBJECT_INVALID, nullptr), 0);
    l_area.RemoveObjectMesh(-1);
    // Two slots exist, so 2 is the first number past the table.
    l_area.RemoveObjectMesh(2);
    EXPECT_EQ(l_area.GetVertexCount(), 4);
    l_area.RemoveObjectMesh(1);
    EXPECT_EQ(l_area.GetVertexCount(), 0);
    EXPECT_EQ(l_area.TestCorridor(5.5f, 0, 5.5f, 10, -1, 1, 0, QD_OBJECT_INVALID, nullptr), 1);
}

TEST(AreaGeometry, UpdatesRewriteOnlyAnEntryOfTheSameOwnerAndCounts)
{
    TestArea l_area;
    ASSERT_EQ(AddTriangle(l_area, 11, {0, 0, 1, 0, 0, 1}), 0);
    const float l_vMoved[9] = {4, 4, 0, 5, 4, 0, 4, 5, 0};
    const int32_t l_nIndices[3] = {2, 1, 0};
    // Owner 12 does not match the slot's owner 11, so the call changes nothing. The next call has
    // the right owner but two vertices instead of three and is ignored as well. Meshes lie packed
    // one after another, so a different count would not fit in the old place.
    l_area.UpdateObjectMesh(0, 12, 0, 1, 0, 0, 0, 3, l_vMoved, 1, l_nIndices);
    EXPECT_EQ(l_area.m_aVertices[0], 0.0f);
    l_area.UpdateObjectMesh(0, 11, 0, 1, 0, 0, 0, 2, l_vMoved, 1, l_nIndices);
    EXPECT_EQ(l_area.m_aVertices[0], 0.0f);
    l_area.UpdateObjectMesh(0, 11, 0, 1, 0, 0, 0, 3, l_vMoved, 1, l_nIndices);
    EXPECT_EQ(l_area.m_aVertices[0], 4.0f);
    EXPECT_EQ(l_area.m_aIndices, (std::vector<int32_t>{2, 1, 0}));
}

TEST(AreaGeometry, MeshesWithBadCountsOrIndicesAreRefusedWhole)
{
    TestArea l_area;
    const float l_vVertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // With three vertices the legal indices are 0 to 2, so 3 is the first one out of range.
    const int32_t l_nBadIndex[3] = {0, 1, 3};
    const int32_t l_nNegative[3] = {0, -1, 2};
    EXPECT_EQ(l_area.AddObjectMesh(1, 0, 1, 0, 0, 0, 3, l_vVertices, 1, l_nBadIndex), -1);
    EXPECT_EQ(l_area.AddObjectMesh(1, 0, 1, 0, 0, 0, 3, l_vVertices, 1, l_nNegative), -1);
    EXPECT_EQ(l_area.AddObjectMesh(1, 0, 1, 0, 0, 0, -3, l_vVertices, 1, l_nBadIndex), -1);
    // Null vertices with a count of 3 are refused, unlike null indices with a triangle count of 0.
    EXPECT_EQ(l_area.AddObjectMesh(1, 0, 1, 0, 0, 0, 3, nullptr, 0, nullptr), -1);
    // A refusal leaves no slot, vertex or triangle behind, so the caller has nothing to undo after
    // -1.
    EXPECT_EQ(l_area.GetObjectMeshCount(), 0);
    EXPECT_EQ(l_area.GetVertexCount(), 0);
    EXPECT_EQ(l_area.GetTriangleCount(), 0);
}

TEST(AreaCorridor, RadiiFromATenthToAboutAHalfAreSqueezedToATenth)
{
    // Both obstacles start 0.3 from the path, so a radius of 0.5 taken as given would touch them;
    // the expected 1 shows that it is narrowed to 0.1. The cases place the upper limit of this
    // narrowing between 0.65 and 0.66, where the radius counts in full and blocks.
    struct Case {
        float m_fRadius;
        int m_nFree;
    };
    // A placeable triangle 0.3 beside the path and a door box 0.3 beside it, each tested alone.
    const Case l_cases[] = {{0.0f, 1}, {0.1f, 1}, {0.3f, 1}, {0.5f, 1}, {0.65f, 1}, {0.66f, 0}, {0.7f, 0}};
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(std::to_string(l_case.m_fRadius));
        TestArea l_meshes;
        AddTriangle(l_meshes, 7, {4, 0.3f, 6, 0.3f, 5, 1.0f});
        EXPECT_EQ(l_meshes.TestCorridor(0, 0, 10, 0, -1, 2, l_case.m_fRadius, QD_OBJECT_INVALID, nullptr),
                  l_case.m_nFree);

        TestArea l_doors;
        l_doors.AddDoor(kDoor, 5.0f);
        const float l_vMin[3] = {4.0f, 0.3f, 0.0f};
        const float l_vMax[3] = {6.0f, 1.0f, 3.0f};
        // Replaces the box made by AddDoor with one beside the path; a box is six floats, the
        // minimum corner and then the maximum. The path still crosses the door's line at x = 5, so
        // the door blocks as soon as the box is met and the result depends on the box alone. The
        // test is strict because a lenient one would pass the closed door.
        l_doors.m_aDoorBoxes.assign({l_vMin[0], l_vMin[1], l_vMin[2], l_vMax[0], l_vMax[1], l_vMax[2]});
        EXPECT_EQ(l_doors.TestDoorBoxes(0, 0, 10, 0, -1, 2, l_case.m_fRadius, QD_OBJECT_INVALID, nullptr, 1),
                  l_case.m_nFree);
    }
}

TEST(AreaCorridor, TheCorridorReachesItsRadiusBeyondTheEndButNotBehindTheStart)
{
    TestArea l_ahead;
    AddTriangle(l_ahead, 7, {10.5f, -1, 12, -1, 10.5f, 1});
    // With radius 0.7 the corridor runs on to x = 10.7 and meets the triangle at 10.5; with 0.1 it
    // ends at 10.1 and stays clear. The triangle at -0.5 is as near to the start but does not
    // count.
    EXPECT_EQ(l_ahead.TestCorridor(0, 0, 10, 0, -1, 2, 0.7f, QD_OBJECT_INVALID, nullptr), 0);
    EXPECT_EQ(l_ahead.TestCorridor(0, 0, 10, 0, -1, 2, 0.1f, QD_OBJECT_INVALID, nullptr), 1);
    TestArea l_behind;
    AddTriangle(l_behind, 7, {-0.5f, -1, -2, -1, -0.5f, 1});
    EXPECT_EQ(l_behind.TestCorridor(0, 0, 10, 0, -1, 2, 0.7f, QD_OBJECT_INVALID, nullptr), 1);
}

TEST(AreaCorridor, TrianglesOutsideTheBandOrLyingInsideAWideCorridor)
{
    TestArea l_area;
    // Crosses the path at heights 3 to 4.
    AddTriangle(l_area, 7, {5, -1, 6, -1, 5.5f, 1}, 3.0f);
    AddTriangle(l_area, 8, {5, -1, 6, -1, 5.5f, 1}, 4.0f);
    EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, 0, 2, 0, QD_OBJECT_INVALID, nullptr), 1);
    // The band's top equals the lower triangle's height of 3 and that already blocks, so the limit
    // is inclusive.
    EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, 0, 3, 0, QD_OBJECT_INVALID, nullptr), 0);
    EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, 4.5f, 9, 0, QD_OBJECT_INVALID, nullptr), 1);
    // An empty band meets nothing.
    EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, 3.5f, 3.4f, 0, QD_OBJECT_INVALID, nullptr), 1);
    // Start and end coincide, which leaves no direction to build a corridor along; the answer is
    // free.
    EXPECT_EQ(l_area.TestCorridor(3, 3, 3, 3, -9, 9, 2, QD_OBJECT_INVALID, nullptr), 1);

    // A small triangle wholly inside a corridor of radius 2 touches no edge of it and holds none
    // of its corners, yet blocks.
    TestArea l_small;
    AddTriangle(l_small, 9, {5, 0.5f, 5.5f, 0.5f, 5.2f, 1.0f});
    EXPECT_EQ(l_small.TestCorridor(0, 0, 10, 0, -1, 1, 2.0f, QD_OBJECT_INVALID, nullptr), 0);
    // The corridor now covers y from 1.5 to 5.5, while the triangle ends at y = 1.
    EXPECT_EQ(l_small.TestCorridor(0, 3.5f, 10, 3.5f, -1, 1, 2.0f, QD_OBJECT_INVALID, nullptr), 1);
}

TEST(AreaCorridor, ACorridorInsideOneTriangleIsBlockedByItsCorners)
{
    TestArea l_area;
    // The triangle is so large that none of its edges comes near the short corridor, so an edge
    // crossing test alone would report it free. This is the reverse of the small triangle inside a
    // wide corridor.
    AddTriangle(l_area, 7, {-50, -50, 50, -50, 0, 50});
    EXPECT_EQ(l_area.TestCorridor(-1, 0, 1, 0, -1, 1, 0.1f, QD_OBJECT_INVALID, nullptr), 0);
}

TEST(AreaCorridor, ExcludedOwnersDoNotBlock)
{
    TestArea l_area;
    AddTriangle(l_area, 7, {5, -1, 6, -1, 5.5f, 1});
    // The list is matched by object id, so this id has to equal the owner given to AddTriangle.
    // Listing 8 first shows that a list without the owner changes nothing.
    CQDGameObject l_owner(QD_OBJECT_TYPE_PLACEABLE, 7);
    CQDGameObject l_other(QD_OBJECT_TYPE_PLACEABLE, 8);
    CQDAreaExclusionList l_list;
    l_list.Add(&l_other);
    EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, -1, 2, 0, QD_OBJECT_INVALID, nullptr, 1, &l_list), 0);
    l_list.Add(&l_owner);
    EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, -1, 2, 0, QD_OBJECT_INVALID, nullptr, 1, &l_list), 1);
}

TEST(AreaDoors, ClosedDoorsLetLenientTestsThroughAndBlockStrictOnes)
{
    struct Case {
        const char* m_pName;
        int32_t m_nState;
        int m_bStrict;
        bool m_bExcluded;
        int m_nFree;
        int m_nMeshTests;
    };
    // A closed door passes a lenient test and a destroyed one passes a strict test, both without
    // asking the mesh, hence the count of 0. In the other rows the mesh decides. Being the
    // excluded door does not exempt a door here: it takes away the lenient pass, so the closed
    // door's mesh is asked and blocks.
    const Case l_cases[] = {
        {"closed, lenient", CQDDoorObstacle::STATE_CLOSED, 0, false, 1, 0},
        {"closed, strict", CQDDoorObstacle::STATE_CLOSED, 1, false, 0, 1},
        {"closed, the excluded door", CQDDoorObstacle::STATE_CLOSED, 0, true, 0, 1},
        {"open one way, lenient", CQDDoorObstacle::STATE_OPEN1, 0, false, 0, 1},
        {"open the other way, strict", CQDDoorObstacle::STATE_OPEN2, 1, false, 0, 1},
        {"destroyed, strict", CQDDoorObstacle::STATE_GONE, 1, false, 1, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        TestArea l_area;
        LineDoor& l_door = l_area.AddDoor(kDoor, 5.0f);
        l_door.m_nState = l_case.m_nState;
        uint32_t l_nBlocker = QD_OBJECT_INVALID;
        EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, 0, 2, 0.3f, l_case.m_bExcluded ? kDoor : QD_OBJECT_INVALID,
                                      &l_nBlocker, l_case.m_bStrict),
                  l_case.m_nFree);
        // A free corridor leaves the blocker as the caller set it, so it has to be initialised
        // before the call.
        EXPECT_EQ(l_nBlocker, l_case.m_nFree ? QD_OBJECT_INVALID : kDoor);
        EXPECT_EQ(l_door.m_nMeshTests, l_case.m_nMeshTests);
        // A segment that stays on one side of the door passes its walk mesh in every state.
        EXPECT_EQ(l_area.TestCorridor(0, 0, 4.95f, 0, 0, 2, 0.0f, QD_OBJECT_INVALID, nullptr, 1), 1);
    }
}

TEST(AreaDoors, BoxesOutOfTheWayAndUnknownDoors)
{
    TestArea l_area;
    LineDoor& l_door = l_area.AddDoor(kDoor, 5.0f);
    // Above the box (which reaches height 3) and beside it.
    EXPECT_EQ(l_area.TestDoorBoxes(0, 0, 10, 0, 3.5f, 5, 0, QD_OBJECT_INVALID, nullptr, 1), 1);
    EXPECT_EQ(l_area.TestDoorBoxes(0, 5, 10, 5, 0, 2, 0, QD_OBJECT_INVALID, nullptr, 1), 1);
    // The box is checked first, so a door whose box is missed is not asked at all.
    EXPECT_EQ(l_door.m_nMeshTests, 0);
    // A box whose id names no door blocks even a lenient test.
    const float l_vMin[3] = {7, -1, 0};
    const float l_vMax[3] = {7.2f, 1, 3};
    EXPECT_EQ(l_area.AddDoorBox(0x999, l_vMin, l_vMax), 0);
    uint32_t l_nBlocker = QD_OBJECT_INVALID;
    // The path starts at x = 6, beyond the first door's box, so the unknown door at 7 is the one
    // that can block.
    EXPECT_EQ(l_area.TestCorridor(6, 0, 10, 0, 0, 2, 0, QD_OBJECT_INVALID, &l_nBlocker), 0);
    EXPECT_EQ(l_nBlocker, 0x999u);
    EXPECT_EQ(l_area.RemoveDoorBox(0x999), 1);
    EXPECT_EQ(l_area.RemoveDoorBox(0x999), 0);
    EXPECT_EQ(l_area.TestCorridor(6, 0, 10, 0, 0, 2, 0, QD_OBJECT_INVALID, &l_nBlocker), 1);
}

TEST(AreaDoors, SeeThroughTestsHandABlockingDoorToTheSightPass)
{
    TestArea l_area;
    // An open door has its mesh asked in lenient and strict tests alike, and the path crosses its
    // line, so it blocks until a sight pass lets it through.
    l_area.AddDoor(kDoor, 5.0f).m_nState = CQDDoorObstacle::STATE_OPEN1;
    uint32_t l_nBlocker = QD_OBJECT_INVALID;
    EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, 0, 2, 0, QD_OBJECT_INVALID, &l_nBlocker, 1), 0);
    EXPECT_EQ(l_nBlocker, kDoor);
    EXPECT_EQ(l_area.m_nSightPasses, 0);

    // A door that sight passes: the pass gets a list to put it in and the line is clear.
    l_area.m_bDoorsSeeThrough = true;
    // The caller passes no list, yet PassDoorForSight refuses a null one. The result of 1
    // therefore shows that the area supplied a list of its own.
    EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, 0, 2, 0, QD_OBJECT_INVALID, &l_nBlocker, 1, nullptr, 1), 1);
    EXPECT_EQ(l_area.m_nSightPasses, 1);
    EXPECT_EQ(l_area.m_bLastSeeThrough, 1);

    // A door that blocks sight: the pass refuses and the door is named.
    l_area.m_bDoorsSeeThrough = false;
    // Reset so that the id found below must come from this call.
    l_nBlocker = QD_OBJECT_INVALID;
    EXPECT_EQ(l_area.TestCorridor(0, 0, 10, 0, 0, 2, 0, QD_OBJECT_INVALID, &l_nBlocker, 1, nullptr, 1), 0);
    EXPECT_EQ(l_nBlocker, kDoor);
    EXPECT_EQ(l_area.m_nSightPasses, 2);
}

TEST(AreaSegments, IntersectionsOfSegments)
{
    struct Case {
        const char* m_pName;
        float m_vP1[2], m_vP2[2], m_vQ1[2], m_vQ2[2];
        int m_nMeet;
        float m_vAt[2];
    };
    // For collinear segments the direction matters: running the same way they count as not meeting
    // even when they overlap. Running opposite ways they meet if they overlap, and the point
    // reported for 0 to 2 against 3 to 1 is (1, 0), the second segment's end.
    const Case l_cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},
        {"first vertical", {1, -1}, {1, 1}, {0, 0.5f}, {2, 0.5f}, 1, {1, 0.5f}},
        {"second vertical", {0, 0.25f}, {4, 0.25f}, {3, -1}, {3, 1}, 1, {3, 0.25f}},
        {"touching at an end", {0, 0}, {1, 0}, {1, -1}, {1, 1}, 1, {1, 0}},
        {"missing", {0, 0}, {1, 0}, {2, -1}, {2, 1}, 0, {0, 0}},
        {"parallel apart", {0, 0}, {4, 1}, {0, 1}, {4, 2}, 0, {0, 0}},
        {"collinear, same way, overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0, {0, 0}},
        {"collinear vertical, same way", {0, 0}, {0, 2}, {0, 1}, {0, 3}, 0, {0, 0}},
        {"collinear, opposite ways, overlapping", {0, 0}, {2, 0}, {3, 0}, {1, 0}, 1, {1, 0}},
        {"collinear, opposite ways, apart", {0, 0}, {2, 0}, {5, 0}, {4, 0}, 0, {0, 0}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        float l_vAt[2] = {-99, -99};
        ASSERT_EQ(CQDArea::IntersectSegments(l_case.m_vP1, l_case.m_vP2, l_case.m_vQ1, l_case.m_vQ2, l_vAt),
                  l_case.m_nMeet);
        // The point is compared for hits alone; the (0, 0) in the rows that miss is filler, and
        // nothing is promised about the output there.
        if (l_case.m_nMeet) {
            EXPECT_FLOAT_EQ(l_vAt[0], l_case.m_vAt[0]);
            EXPECT_FLOAT_EQ(l_vAt[1], l_case.m_vAt[1]);
        }
    }
}

}  // namespace qdarea_test
