#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "walkfixture.h"

namespace qdv::test {
namespace directline_test {

// A 3 x 2 grid:   row 1:  floor (0, 10)   wall with gap (10, 20)   floor (20, 30)
//                 row 0:  floor (0, 10)   no record (10, 20)       floor (20, 30)
// The gap tile's wall stands at x 14.5 to 15.5, with its gap at y 14 to 16.
class DirectLineTest : public WalkAreaTest {
public:
    void SetUp() override
    {
        WalkAreaTest::SetUp();
        Tiles(3, 2,
              {{kGeneratedFloor}, {-1}, {kGeneratedFloor}, {kGeneratedFloor}, {kGeneratedWallGap}, {kGeneratedFloor}});
        m_pArea->m_pCurrentRequest = &m_request;
    }
};

struct LineCase {
    const char* name;
    // Sets the area up beyond the grid.
    std::function<void(DirectLineTest&)> arrange;
    float x1, y1, x2, y2;
    float radius;
    int32_t lenient;
    int expected;
};

void PrintTo(const LineCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class DirectLineCases : public DirectLineTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DirectLineCases, AnswersWhichTestRefused)
{
    const LineCase& c = GetParam();
    if (c.arrange) {
        c.arrange(*this);
    }
    EXPECT_EQ(m_pArea->TestDirectLine(c.x1, c.y1, c.x2, c.y2, c.radius, m_request.m_fHeight, c.lenient), c.expected);
}

const auto kNothing = std::function<void(DirectLineTest&)>();

INSTANTIATE_TEST_SUITE_P(
    Table, DirectLineCases,
    ::testing::Values(
        LineCase{"ClearAcrossTwoTiles", kNothing, 2, 15, 8, 5, 0.5f, 1, 1},
        LineCase{"ThroughTheGapIntoTheNextTile", kNothing, 5, 15, 25, 15, 0.5f, 1, 1},
        LineCase{"StartOffTheGrid", kNothing, 320, 5, 5, 5, 0.5f, 1, 0},
        LineCase{"StartBeyondTheWidth", kNothing, 35, 5, 25, 5, 0.5f, 1, 0},
        LineCase{"TileWithoutRecord", kNothing, 5, 5, 25, 5, 0.5f, 1, 0},
        LineCase{"WallRefuses", kNothing, 12, 12, 18, 12, 0.5f, 1, -1},
        // Ending exactly on the border the walk is done in the first tile; a hair past it steps
        // into the tile without a record.
        LineCase{"EndOnTheBorder", kNothing, 5, 5, 10, 5, 0.5f, 1, 1},
        LineCase{"EndPastTheBorder", kNothing, 5, 5, 10.001f, 5, 0.5f, 1, 0},
        // Stopping less than a radius from the border reaches into the tile beyond: no ground.
        LineCase{"OvershootIntoNoGround", kNothing, 5, 5, 9.8f, 5, 0.5f, 1, -1},
        LineCase{"StopsARadiusShortOfTheBorder", kNothing, 5, 5, 9.4f, 5, 0.5f, 1, 1},
        LineCase{"PlaceableRefuses", [](DirectLineTest& t) { t.AddPlaceableBox(5, 15, 1); }, 2, 12, 8, 18, 0.5f, 1,
                 -2},
        LineCase{"CreatureRefuses", [](DirectLineTest& t) { t.AddCreature(5, 15); }, 2, 12, 8, 18, 0.5f, 1, -3},
        // The walker already overlaps it where it starts: walking away is allowed.
        LineCase{"OverlappedAtTheStartIsExempt", [](DirectLineTest& t) { t.AddCreature(2.3f, 12.3f); }, 2, 12, 8, 18,
                 0.5f, 1, 1},
        LineCase{"ZeroRadiusLeavesTheCreatureTestUnrun", kNothing, 2, 12, 8, 18, 0.0f, 1, -3},
        LineCase{"NoCurrentRequest", [](DirectLineTest& t) { t.m_pArea->m_pCurrentRequest = nullptr; }, 2, 12, 8, 18,
                 0.5f, 1, -3},
        LineCase{"ClosedDoorLenient", [](DirectLineTest& t) { t.AddDoor(13, 14, 17, 16); }, 5, 15, 25, 15, 0.5f, 1, 1},
        LineCase{"ClosedDoorStrict", [](DirectLineTest& t) { t.AddDoor(13, 14, 17, 16); }, 5, 15, 25, 15, 0.5f, 0, -2},
        LineCase{"ExcludedDoorAlwaysTested",
                 [](DirectLineTest& t) {
                     t.AddDoor(13, 14, 17, 16);
                     t.m_request.m_oidExcludedDoor = t.m_nLastDoor;
                 },
                 5, 15, 25, 15, 0.5f, 1, -2}),
    [](const ::testing::TestParamInfo<LineCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(DirectLineTest, WalkMeshLineLooksAtNothingButTheWalkMeshes)
{
    AddCreature(5, 15);
    AddPlaceableBox(25, 15, 1);
    EXPECT_EQ(m_pArea->TestWalkMeshLine(2, 15, 28, 15), 1);
    EXPECT_EQ(m_pArea->TestWalkMeshLine(12, 12, 18, 12), 0);
    EXPECT_EQ(m_pArea->TestWalkMeshLine(5, 5, 15, 5), 0);
    EXPECT_EQ(m_pArea->TestWalkMeshLine(-1, 5, 5, 5), 0);
    // Leftward and downward walks step into the lower columns and rows.
    EXPECT_EQ(m_pArea->TestWalkMeshLine(28, 18, 2, 18), 0);
    EXPECT_EQ(m_pArea->TestWalkMeshLine(28, 15.5f, 2, 14.5f), 1);
    EXPECT_EQ(m_pArea->TestWalkMeshLine(8, 18, 2, 2), 1);
}

// A quarter turn lays the wall along x (y 4.5 to 5.5): the walk meshes are asked in area terms.
TEST_F(DirectLineTest, TurnedTilesAreWalkedInAreaCoordinates)
{
    Tiles(1, 1, {{kGeneratedWall, 1}});
    EXPECT_EQ(Line(2, 2, 2, 8), -1);
    EXPECT_EQ(Line(2, 2, 8, 2), 1);
    EXPECT_EQ(Line(2, 7, 8, 8), 1);
    EXPECT_EQ(m_pArea->TestWalkMeshLine(5, 2, 5, 8), 0);
}

// Creature collision on its own: the blocker written, the creatures that never block, and the
// slice of the x-sorted list the test looks at.
TEST_F(DirectLineTest, CreatureOnTheLineIsNamedUnlessItMayBeIgnored)
{
    CQDSCreature* l_pMover = AddCreature(2, 5);
    CQDSCreature* l_pBlocker = AddCreature(5, 5.5f);
    CQDSPathfindInfo& r_request = InfoOf(l_pMover);
    uint32_t l_oidBlocker = 0;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 0, &l_oidBlocker, 0), 0);
    EXPECT_EQ(l_oidBlocker, l_pBlocker->m_idSelf);
    // A segment that ends before the creature's reach.
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 3.9f, 5, &r_request, 0, 0, &l_oidBlocker, 0), 1);
    EXPECT_EQ(l_oidBlocker, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 2, 5, &r_request, 0, 0, &l_oidBlocker, 0), 1);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, nullptr, 0, 0, &l_oidBlocker, 0), 0);

    r_request.m_oidTarget = l_pBlocker->m_idSelf;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 0, nullptr, 0), 1);
    r_request.m_oidTarget = QD_OBJECT_INVALID;

    // An idle associate of the mover may be pushed aside when the mover bumps.
    l_pMover->m_lstAssociates.Add(l_pBlocker->m_idSelf);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 1, nullptr, 0), 1);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 0, nullptr, 0), 0);
    l_pMover->m_lstAssociates.Remove(l_pBlocker->m_idSelf);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 1, nullptr, 0), 0) << "a stranger is not pushed";

    // Collisions lifted on either creature.
    l_pMover->m_bIgnoreCreatureCollision = 1;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 0, nullptr, 0), 1);
    l_pMover->m_bIgnoreCreatureCollision = 0;
    l_pBlocker->m_bIgnoreCreatureCollision = 1;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 0, nullptr, 0), 1);
    l_pBlocker->m_bIgnoreCreatureCollision = 0;

    l_pBlocker->m_nCurrentHitPoints = -20;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 0, nullptr, 0), 1);
}

TEST_F(DirectLineTest, VerticalSegmentsMeetCreaturesBesideAndBeyondTheirEnds)
{
    CQDSCreature* l_pMover = AddCreature(1, 1);
    CQDSPathfindInfo& r_request = InfoOf(l_pMover);
    // Combined radius 0.5 + 0.5 + 0.01.
    CQDSCreature* l_pBeside = AddCreature(5.9f, 5);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(5, 2, 5, 8, &r_request, 0, 0, nullptr, 0), 0);
    l_pBeside->m_vPosition[0] = 6.1f;
    m_pArea->UpdateObjectPosition(l_pBeside);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(5, 2, 5, 8, &r_request, 0, 0, nullptr, 0), 1);
    // Below the lower end: its distance to that end counts, not its x.
    l_pBeside->m_vPosition[0] = 5.7f;
    l_pBeside->m_vPosition[1] = 1.3f;
    m_pArea->UpdateObjectPosition(l_pBeside);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(5, 2, 5, 8, &r_request, 0, 0, nullptr, 0), 0);
    l_pBeside->m_vPosition[1] = 1.2f;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(5, 2, 5, 8, &r_request, 0, 0, nullptr, 0), 1);
    l_pBeside->m_vPosition[1] = 8.7f;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(5, 8, 5, 2, &r_request, 0, 0, nullptr, 0), 0);
}

TEST_F(DirectLineTest, CreaturesTouchingTheTargetAreIgnoredOnRequest)
{
    CQDSCreature* l_pMover = AddCreature(2, 5);
    CQDSCreature* l_pTarget = AddCreature(8, 5);
    CQDSCreature* l_pGuard = AddCreature(7.2f, 5.2f);
    CQDSPathfindInfo& r_request = InfoOf(l_pMover);
    r_request.m_oidTarget = l_pTarget->m_idSelf;
    uint32_t l_oidBlocker = 0;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 0, &l_oidBlocker, 0), 0);
    EXPECT_EQ(l_oidBlocker, l_pGuard->m_idSelf);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 0, &l_oidBlocker, 1), 1);
    EXPECT_EQ(l_oidBlocker, QD_OBJECT_INVALID);
    // Farther from the target than their two personal spaces: it blocks again.
    l_pGuard->m_vPosition[0] = 6.9f;
    m_pArea->UpdateObjectPosition(l_pGuard);
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 8, 5, &r_request, 0, 0, nullptr, 1), 0);
}

// Only the objects from the first whose x reaches the segment's x range less 6 to the first whose
// x reaches it plus 6 are looked at, however large a creature is.
TEST_F(DirectLineTest, CreatureTestLooksSixUnitsBeyondTheSegment)
{
    CQDSCreature* l_pMover = AddCreature(1, 5, 0.1f);
    CQDSCreature* l_pEdge = AddCreature(10.5f, 5, 9.0f);
    AddCreature(10.6f, 5, 9.0f);
    CQDSPathfindInfo& r_request = InfoOf(l_pMover);
    uint32_t l_oidBlocker = 0;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 4, 5, &r_request, 0, 0, &l_oidBlocker, 0), 0);
    EXPECT_EQ(l_oidBlocker, l_pEdge->m_idSelf);
    l_pEdge->m_nCurrentHitPoints = -20;
    EXPECT_EQ(m_pArea->NoCreatureOnLine(2, 5, 4, 5, &r_request, 0, 0, &l_oidBlocker, 0), 1);
}

}  // namespace directline_test
}  // namespace qdv::test
