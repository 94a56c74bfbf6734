#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "walkfixture.h"

namespace qdv::test {
namespace standing_test {

// Floor from x 0 to 10; a wall tile from 10 to 20 with its wall at x 14.5 to 15.5; floor raised
// one level (height 1) from 20 to 30. The creature has personal space 0.5 and height 2.
class StandingTest : public WalkAreaTest {
public:
    void SetUp() override
    {
        WalkAreaTest::SetUp();
        Tiles(3, 1, {{kGeneratedFloor}, {kGeneratedWall}, {kGeneratedFloor, 0, 1}});
    }
    int Stands(float a_fX, float a_fY, float a_fZ) { return m_pArea->TestStandingPoint(a_fX, a_fY, a_fZ, &m_request); }
    // The nearest point as a vector, empty when none.
    std::vector<float> Nearest(float a_fX, float a_fY, float a_fDistance, int32_t a_bReachable = 0)
    {
        float l_v[3] = {-9, -9, -9};
        if (!m_pArea->FindNearestWalkablePoint(a_fX, a_fY, 0.0f, a_fDistance, &m_request, a_bReachable, l_v)) {
            EXPECT_EQ(l_v[0], -9.0f) << "the out point is left alone";
            return {};
        }
        return {l_v[0], l_v[1], l_v[2]};
    }
};

TEST_F(StandingTest, HeightIsTheGroundOfTheTileUnderThePoint)
{
    EXPECT_FLOAT_EQ(m_pArea->ComputeHeight(5, 5, 0), 0.0f);
    EXPECT_FLOAT_EQ(m_pArea->ComputeHeight(25, 5, 0), 1.0f);
    // No tile holds the far border.
    EXPECT_EQ(m_pArea->ComputeHeight(30, 5, 0), -6.0f);
    EXPECT_EQ(m_pArea->ComputeHeight(5, 10, 0), -6.0f);
    EXPECT_EQ(m_pArea->ComputeHeight(-0.1f, 5, 0), -6.0f);
    EXPECT_EQ(m_pArea->ComputeHeight(320, 5, 0), -6.0f);
}

struct StandCase {
    const char* name;
    std::function<void(StandingTest&)> arrange;
    float x, y, z;
    int expected;
};

void PrintTo(const StandCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class StandingCases : public StandingTest, public ::testing::WithParamInterface<StandCase> {};

TEST_P(StandingCases, AnswersWhetherTheCreatureFits)
{
    const StandCase& c = GetParam();
    if (c.arrange) {
        c.arrange(*this);
    }
    EXPECT_EQ(Stands(c.x, c.y, c.z), c.expected);
    EXPECT_EQ(m_pArea->m_pCurrentRequest, &m_request);
}

const auto kOpen = std::function<void(StandingTest&)>();

INSTANTIATE_TEST_SUITE_P(
    Table, StandingCases,
    ::testing::Values(StandCase{"OpenFloor", kOpen, 5, 5, 0, 1}, StandCase{"RaisedFloor", kOpen, 25, 5, 1, 1},
                      // The far border: its height is -6, and the tiles under the footprint hold it.
                      StandCase{"FarBorder", kOpen, 30, 5, -6, 1}, StandCase{"FarBorderOfTheRows", kOpen, 5, 10, -6, 1},
                      StandCase{"BeyondTheFarBorder", kOpen, 30.01f, 5, 0, 0},
                      StandCase{"FootprintOffTheGrid", kOpen, 0.3f, 5, 0, 0},
                      StandCase{"OnTheWall", kOpen, 15, 5, 0, 0}, StandCase{"AgainstTheWall", kOpen, 14.45f, 5, 0, 0},
                      StandCase{"CreatureThere", [](StandingTest& t) { t.AddCreature(5.3f, 5); }, 5, 5, 0, 0},
                      StandCase{"TargetCountsAsObstacle",
                                [](StandingTest& t) {
                                    t.m_request.m_oidTarget = t.AddCreature(5.3f, 5)->m_idSelf;
                                },
                                5, 5, 0, 0},
                      StandCase{"ClosedDoorBlocks", [](StandingTest& t) { t.AddDoor(4.8f, 4, 5.2f, 6); }, 5, 5, 0, 0},
                      StandCase{"PlaceableBlocks", [](StandingTest& t) { t.AddPlaceableBox(5, 5, 0.3f); }, 5, 5, 0, 0}),
    [](const ::testing::TestParamInfo<StandCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(StandingTest, TheTargetIsRestoredAndTheAreasOwnRequestStandsInForNone)
{
    // Without a request a creature of the default size is asked about.
    EXPECT_EQ(m_pArea->TestStandingPoint(5, 5, 0, nullptr), 1);
    EXPECT_EQ(m_pArea->m_pCurrentRequest, m_pArea->m_pPathState);

    CQDSCreature* l_pTarget = AddCreature(5.3f, 5);
    m_request.m_oidTarget = l_pTarget->m_idSelf;
    EXPECT_EQ(Stands(5, 5, 0), 0);
    EXPECT_EQ(m_request.m_oidTarget, l_pTarget->m_idSelf);
}

TEST_F(StandingTest, NearestPointScansSquareRingsOutward)
{
    // The point itself, at its height.
    EXPECT_EQ(Nearest(25, 5, 5), (std::vector<float>{25, 5, 1}));
    EXPECT_EQ(Nearest(30, 5, 5), (std::vector<float>{30, 5, -6}));
    // On the wall: the first ring's bottom edge, left end first.
    EXPECT_EQ(Nearest(15, 5, 5), (std::vector<float>{14, 4, 0}));
    // A distance of 1 or less leaves no ring.
    EXPECT_TRUE(Nearest(15, 5, 1.0f).empty());
    // The point passes for the area's own request too (the default size).
    float l_v[3] = {};
    const float l_vFrom[3] = {15, 5, 0};
    EXPECT_EQ(m_pArea->FindNearestWalkablePoint(l_vFrom, 5, l_v), 1);
    EXPECT_EQ(m_pArea->TestStandingPoint(l_v[0], l_v[1], l_v[2], m_pArea->m_pPathState), 1);
}

// A creature stands on the point; a closed door's box runs along x = 4.5 just left of it.
TEST_F(StandingTest, ReachablePointsAreNotBehindClosedDoors)
{
    AddCreature(5, 5);
    AddDoor(4.4f, 0, 4.6f, 10);
    EXPECT_EQ(Nearest(5, 5, 5, 0), (std::vector<float>{4, 4, 0}));
    EXPECT_EQ(Nearest(5, 5, 5, 1), (std::vector<float>{5.5f, 4, 0}));
}

TEST_F(StandingTest, PersonalSpaceZeroStillEnds)
{
    m_request.m_fPersonalSpace = 0.0f;
    float l_v[3] = {};
    EXPECT_EQ(m_pArea->FindNearestWalkablePoint(-50, -50, 0, 5, &m_request, 1, l_v), 0);
    const float l_vOffset[3] = {1, 1, 0};
    EXPECT_EQ(m_pArea->FindStandingPointNear(-50, -50, 0, l_vOffset, 5, &m_request, 1, l_v), 0);
    EXPECT_EQ(m_pArea->FindHiddenPoint(-50, -50, 0, &m_request, 0, l_v), 0);
    EXPECT_EQ(m_pArea->FindNearestWalkablePoint(15, 5, 0, 3, &m_request, 0, l_v), 1);
    EXPECT_EQ(Stands(l_v[0], l_v[1], l_v[2]), 1);
}

TEST_F(StandingTest, PointNearAnOffsetScansAheadOfIt)
{
    float l_v[3] = {};
    const float l_vAhead[3] = {2, 0, 0};
    EXPECT_EQ(m_pArea->FindStandingPointNear(5, 5, 0, l_vAhead, 5, &m_request, 0, l_v), 1);
    EXPECT_EQ((std::vector<float>{l_v[0], l_v[1], l_v[2]}), (std::vector<float>{7, 5, 0}));
    // The offset point is taken: one unit ahead, from the left of the direction to its right.
    AddCreature(7, 5);
    EXPECT_EQ(m_pArea->FindStandingPointNear(5, 5, 0, l_vAhead, 5, &m_request, 0, l_v), 1);
    EXPECT_EQ((std::vector<float>{l_v[0], l_v[1], l_v[2]}), (std::vector<float>{6, 6, 0}));
    // Without an offset direction the nearest point is searched.
    const float l_vNone[3] = {0, 0, 0};
    EXPECT_EQ(m_pArea->FindStandingPointNear(15, 5, 0, l_vNone, 5, &m_request, 0, l_v), 1);
    EXPECT_EQ((std::vector<float>{l_v[0], l_v[1], l_v[2]}), (std::vector<float>{14, 4, 0}));
}

TEST_F(StandingTest, PointAwayPrefersStraightAwayFromTheOther)
{
    const float l_vFrom[3] = {5, 5, 0};
    const float l_vOther[3] = {3, 5, 0};
    float l_v[3] = {};
    m_pArea->FindPointAwayFrom(l_vFrom, l_vOther, 4, &m_request, l_v);
    EXPECT_EQ((std::vector<float>{l_v[0], l_v[1], l_v[2]}), (std::vector<float>{9, 5, 0}));
    // A box two units ahead shortens the way straight away to a quarter; 3 units from the other
    // with weight 256 still beat 5.6 units at 45 degrees with weight 64.
    AddPlaceableBox(7.5f, 5, 0.5f);
    m_pArea->FindPointAwayFrom(l_vFrom, l_vOther, 4, &m_request, l_v);
    EXPECT_EQ((std::vector<float>{l_v[0], l_v[1], l_v[2]}), (std::vector<float>{6, 5, 0}));
    m_pArea->FindPointAwayFrom(l_vFrom, l_vOther, 4, nullptr, l_v);
    EXPECT_EQ((std::vector<float>{l_v[0], l_v[1], l_v[2]}), (std::vector<float>{5, 5, 0}));
}

// Open floor 50 by 20 units; players' creatures see everything within 30 units.
class HiddenPointTest : public WalkAreaTest {
public:
    void SetUp() override
    {
        WalkAreaTest::SetUp();
        Tiles(5, 2);
    }
};

TEST_F(HiddenPointTest, PlayersWithinThirtyUnitsAreCountedUpToTheLimit)
{
    MakePlayerControlled(AddCreature(2, 5));
    MakePlayerControlled(AddCreature(45, 5));
    AddCreature(12, 5);
    EXPECT_EQ(m_pArea->CountPlayersSeeingPoint(10, 5, 0, 96), 1);
    EXPECT_EQ(m_pArea->CountPlayersSeeingPoint(25, 5, 0, 96), 2);
    EXPECT_EQ(m_pArea->CountPlayersSeeingPoint(25, 5, 0, 1), 1);
    // Heights count in the distance.
    EXPECT_EQ(m_pArea->CountPlayersSeeingPoint(10, 5, 29.5f, 96), 0);
}

TEST_F(HiddenPointTest, HiddenPointIsTheFirstOutOfEveryPlayersSight)
{
    MakePlayerControlled(AddCreature(2, 5));
    float l_v[3] = {};
    EXPECT_EQ(m_pArea->FindHiddenPoint(25, 5, 0, &m_request, 0, l_v), 1);
    // The ring of half-size 6.5 is the first to reach past 30 units from the player: its top edge,
    // scanned from the left.
    EXPECT_EQ((std::vector<float>{l_v[0], l_v[1], l_v[2]}), (std::vector<float>{31.5f, 11.5f, 0}));
    // Nothing stands anywhere near: no point at all.
    EXPECT_EQ(m_pArea->FindHiddenPoint(-100, -100, 0, &m_request, 0, l_v), 0);
    EXPECT_EQ((std::vector<float>{l_v[0], l_v[1], l_v[2]}), (std::vector<float>{-1, -1, -1}));
}

}  // namespace standing_test
}  // namespace qdv::test
