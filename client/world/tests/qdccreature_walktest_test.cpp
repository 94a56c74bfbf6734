// The paths a client creature is given: the player's walk tried on the client (straight, shortened
// by halving, slid along a wall, refused) and the server's way points taken over from where the
// client shows the creature.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworldfixture.h"
#include "gamegeometry/qdwalkmesh.h"
#include "tavbase/tavtimers.h"
#include "tavbase/twoda.h"
#include "testsupport/tilegridarea.h"

namespace qdccreature_walktest_test {

using qdv::test::GeneratedTileRecords;
using qdv::test::GridTile;
using qdv::test::kGeneratedFloor;
using qdv::test::kGeneratedWall;

// Rows 1 and 3 can be walked on, rows 0 and 2 cannot.
constexpr char kSurfaceMat[] =
    "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n"
    "3 Grass 1 0\n";
constexpr uint32_t kCreatureId = 0x80000020u;
// The wall of the second tile runs from x = 14.5 to 15.5 over its whole height (y 0 to 10).
constexpr float kWallWest = 14.5f;
// Bodies up to 0.65 across pass walls as if a tenth of a unit wide.
constexpr float kWallRadius = 0.1f;

// A creature with a model standing in a floor tile west of a wall tile.
class WalkTestTest : public qdv::test::ClientWorldTest {
protected:
    // Lays out two tiles side by side, floor and then wall. The size and the tile array have to be
    // in place before GetTile is used to fill them.
    void SetUp() override
    {
        // The size leaves out the terminating null of the literal, which is not part of the table
        // text.
        ASSERT_TRUE(m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1));
        // The walk mesh keeps this pointer for all meshes, and the table is a member of the
        // fixture. TearDown has to take it back before the table goes.
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        CQDCArea* l_pArea = Area();
        l_pArea->m_nWidth = 2;
        l_pArea->m_nHeight = 1;
        l_pArea->m_pTiles = new CQDCTile[2];
        const int32_t l_anTiles[2] = {kGeneratedFloor, kGeneratedWall};
        for (int32_t l_nColumn = 0; l_nColumn < 2; ++l_nColumn) {
            CQDCTile* l_pTile = l_pArea->GetTile(l_nColumn, 0);
            l_pTile->SetTileId(l_anTiles[l_nColumn]);
            l_pTile->SetGridPosition(l_nColumn, 0, 0, 1.0f);
            l_pTile->SetTileRecord(m_pRecords->Get(l_anTiles[l_nColumn]));
        }
    }
    // Frees the tiles that SetUp allocated and sets the pointer to null, so the area is not left
    // with a dangling array once the test is over.
    void TearDown() override
    {
        delete[] Area()->m_pTiles;
        Area()->m_pTiles = nullptr;
        CQDWalkMesh::SetSurfaceMaterialTable(nullptr);
    }

    // Every test here makes one creature, since the id is fixed. It faces +x, towards the wall.
    CQDCCreature* Creature(const Vector& a_vAt)
    {
        CQDCCreature* l_pCreature = Make<CQDCCreature>(kCreatureId);
        l_pCreature->m_pModel = std::make_unique<qdv::test::RecordingModel>();
        l_pCreature->SetArea(Area());
        l_pCreature->SetOrientation(Vector{1.0f, 0.0f, 0.0f});
        l_pCreature->SetPosition(a_vAt);
        // The place on the path is kept apart from the place shown. Both start at the same point
        // so that a later jump can be checked on either.
        l_pCreature->m_vPathPosition = a_vAt;
        return l_pCreature;
    }
    // The last point is a pointer to the point itself, not past it, hence the + 1. A creature
    // without a path has a null first point and yields an empty vector.
    static std::vector<Vector> Path(CQDCCreature* a_pCreature)
    {
        const Vector* l_pFirst = a_pCreature->GetFirstPathPoint();
        const Vector* l_pLast = a_pCreature->GetLastPathPoint();
        return l_pFirst != nullptr ? std::vector<Vector>(l_pFirst, l_pLast + 1) : std::vector<Vector>();
    }

    C2DA m_table;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
};

// Compares x and y within a ten-thousandth and leaves the height out, as these tests are about the
// way across the ground.
bool Same(const Vector& a_vA, const Vector& a_vB)
{
    return std::fabs(a_vA.x - a_vB.x) < 0.0001f && std::fabs(a_vA.y - a_vB.y) < 0.0001f;
}

// ---- the client's walk ----

struct DirectCase {
    const char* m_pName;
    // 0 tries the straight way alone, 1 also shortens a blocked walk, and 2 slides along the wall
    // when even the shortened walk is blocked.
    int32_t m_nMode;
    int32_t m_bRun;
    // Turns a run into a walk: the same call starts animation 4 without it and 2 with it.
    int32_t m_bMustWalk;
    // The animation started; 0 for none (a slide's fixed speed).
    uint16_t m_nAnimation;
};

// Has to stand in the namespace of the type for GoogleTest to find it; failures then show the name
// of the row.
void PrintTo(const DirectCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class DirectWalkTest : public WalkTestTest, public ::testing::WithParamInterface<DirectCase> {};

TEST_P(DirectWalkTest, AWalkablePointIsKeptInEveryMode)
{
    const DirectCase& l_case = GetParam();
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    l_pCreature->m_bMustWalk = l_case.m_bMustWalk;
    // Starts as the opposite of what the mode must leave behind: 0 before a slide, which sets 1,
    // and 1 before the other modes, which set 0. A walk that did not write the field would fail.
    l_pCreature->m_bFixedSpeedMode = 1 - (l_case.m_nMode == 2 ? 1 : 0);
    // The point is passed by reference and may be moved by the walk. This one lies in the open
    // floor tile and must come back unchanged.
    Vector l_vPoint{9.0f, 2.0f, 0.0f};
    ASSERT_EQ(l_pCreature->TestClientWalk(l_vPoint, l_case.m_bRun, l_case.m_nMode), 1);
    EXPECT_TRUE(Same(l_vPoint, Vector{9.0f, 2.0f, 0.0f}));
    // The straight way is tried first, and its success leaves no halving to record.
    EXPECT_TRUE(l_pCreature->m_aWalkTestFractions.empty());
    const std::vector<Vector> l_aPath = Path(l_pCreature);
    // The path of a client walk runs from where the creature stands to the accepted point, nothing
    // in between.
    ASSERT_EQ(l_aPath.size(), 2u);
    EXPECT_TRUE(Same(l_aPath[0], Vector{5.0f, 5.0f, 0.0f}));
    EXPECT_TRUE(Same(l_aPath[1], l_vPoint));
    EXPECT_EQ(l_pCreature->m_nRampKind, 0);
    EXPECT_EQ(l_pCreature->m_bFixedSpeedMode, l_case.m_nMode == 2 ? 1 : 0);
    if (l_case.m_nMode == 2) {
        EXPECT_EQ(l_pCreature->m_fSpeedMultiplier, 1.0f);
    }
    EXPECT_EQ(l_pCreature->GetAnimation(), l_case.m_nAnimation);
}

// The sliding row asks for a run and still starts no animation, because a slide moves at its own
// fixed speed. The last row shows that an unlisted mode number still takes a free straight way.
INSTANTIATE_TEST_SUITE_P(Modes, DirectWalkTest,
                         ::testing::Values(DirectCase{"OnlyDirectWalks", 0, 0, 0, 2},
                                           DirectCase{"TowardsThePointRunning", 1, 1, 0, 4},
                                           DirectCase{"RunningWhereItMustWalk", 1, 1, 1, 2},
                                           DirectCase{"TowardsThePointWalking", 1, 0, 0, 2},
                                           DirectCase{"Sliding", 2, 1, 0, 0}, DirectCase{"AnotherMode", 7, 0, 0, 2}),
                         [](const ::testing::TestParamInfo<DirectCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(WalkTestTest, TheBodyKeepsItsAppearancesPersonalSpaceFromTheWall)
{
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    l_pCreature->GetAppearanceRecord()->m_data.m_fPersonalSpace = 1.5f;
    EXPECT_FLOAT_EQ(l_pCreature->GetPersonalSpaceRadius(), 1.5f) << "others keep clear of it too";
    // The way is 13 long and ends beyond the wall. With a radius of 1.5 the centre has to stay
    // west of x = 13, and the halvings come to rest at 5 + 13 * 0.609375, about 12.92.
    Vector l_vPoint{18.0f, 5.0f, 0.0f};
    ASSERT_EQ(l_pCreature->TestClientWalk(l_vPoint, 0, 1), 1);
    EXPECT_LT(l_vPoint.x + 1.5f, kWallWest);
    EXPECT_GT(l_vPoint.x + 1.5f, kWallWest - 13.0f / 64.0f);
}

TEST_F(WalkTestTest, AWalkIntoTheWallIsShortenedBySixHalvings)
{
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    Vector l_vPoint{18.0f, 5.0f, 0.0f};
    // The walk reads the clock at some moment within the call, so the time is taken before and
    // after it and the result is checked against both ends.
    const uint64_t l_nBefore = g_pTavBase->m_pTimers->GetMicroseconds();
    ASSERT_EQ(l_pCreature->TestClientWalk(l_vPoint, 0, 1), 1);
    const uint64_t l_nAfter = g_pTavBase->m_pTimers->GetMicroseconds();
    const std::vector<float>& r_aFractions = l_pCreature->m_aWalkTestFractions;
    // The fractions tried are 0.5, 0.75, 0.625, 0.6875, 0.71875 and 0.734375: up after a free way,
    // down after a blocked one. The furthest free one is 0.71875, which puts the point at x =
    // 14.34.
    ASSERT_EQ(r_aFractions.size(), 6u);
    EXPECT_EQ(r_aFractions[0], 0.5f);
    for (size_t l_nTest = 1; l_nTest < r_aFractions.size(); ++l_nTest) {
        // Exact comparison holds because these fractions are sums of powers of two, which a float
        // stores without rounding.
        EXPECT_EQ(std::fabs(r_aFractions[l_nTest] - r_aFractions[l_nTest - 1]), 0.5f / static_cast<float>(1 << l_nTest))
            << "test " << l_nTest;
    }
    // The furthest walkable point tried: the body stops short of the wall, closer than a 64th of
    // the way.
    EXPECT_LT(l_vPoint.x + kWallRadius, kWallWest);
    EXPECT_GT(l_vPoint.x + kWallRadius, kWallWest - 13.0f / 64.0f);
    // The point handed back must itself be walkable from the start; the last fraction tried was
    // blocked, so returning that one would fail here.
    EXPECT_EQ(Area()->TestWalkSegment(l_pCreature, 5.0f, 5.0f, l_vPoint.x, l_vPoint.y, 0.6f, 0.5f, 1), 1);
    EXPECT_FLOAT_EQ(l_vPoint.y, 5.0f);
    // The fraction is the share of the asked way that is left, measured against the full 13 units
    // and not against the way to the wall.
    EXPECT_FLOAT_EQ(l_pCreature->m_fWalkFraction, (l_vPoint.x - 5.0f) / 13.0f);
    EXPECT_EQ(l_pCreature->GetAnimation(), 2);
    EXPECT_TRUE(Same(Path(l_pCreature).back(), l_vPoint));
    // The player control's next full drive send falls due that share of its interval from now.
    const uint64_t l_nBehind = 500000u - static_cast<uint64_t>(l_pCreature->m_fWalkFraction * 500000.0f);
    EXPECT_GE(In().m_nLastDriveSend, l_nBefore - l_nBehind);
    EXPECT_LE(In().m_nLastDriveSend, l_nAfter - l_nBehind);
}

TEST_F(WalkTestTest, ASlideAlongAWallAtRightAnglesKeepsAQuarterOfThePace)
{
    // So close to the wall that not even a 64th of the way is free.
    const Vector l_vAt{14.37f, 5.0f, 0.0f};
    CQDCCreature* l_pCreature = Creature(l_vAt);
    Vector l_vPoint{18.0f, 5.0f, 0.0f};
    ASSERT_EQ(l_pCreature->TestClientWalk(l_vPoint, 0, 1), 0) << "mode 1 does not slide";
    // The same point is used again, which works because the refused call before left it as it was.
    ASSERT_EQ(l_pCreature->TestClientWalk(l_vPoint, 0, 2), 1);
    // Six and not twelve: the list starts anew with each walk tried.
    EXPECT_EQ(l_pCreature->m_aWalkTestFractions.size(), 6u);
    EXPECT_EQ(l_pCreature->m_bFixedSpeedMode, 1);
    // Heading straight at a wall leaves nearly no pace along it, so a lower bound of a quarter
    // keeps the creature moving.
    EXPECT_GE(l_pCreature->m_fSpeedMultiplier, 0.25f);
    EXPECT_LT(l_vPoint.x + kWallRadius, kWallWest);
    const float l_fSlid = std::hypot(l_vPoint.x - l_vAt.x, l_vPoint.y - l_vAt.y);
    // The multiplier shortens the way as well as the pace: at 0.25 the slide covers about 0.91 of
    // the 3.63 units, which is also why more than 0.8 of it must be sideways.
    EXPECT_NEAR(l_fSlid, (18.0f - l_vAt.x) * l_pCreature->m_fSpeedMultiplier, 0.001f);
    EXPECT_GT(std::fabs(l_vPoint.y - l_vAt.y), 0.8f) << "it slides along the wall";
    EXPECT_EQ(l_pCreature->GetAnimation(), 0) << "a slide starts no animation";
}

// One row: the animation the creature is in and whether client walks are switched on for it.
struct RefusedCase {
    const char* m_pName;
    uint16_t m_nAnimation;
    int32_t m_bClientWalk;
};

void PrintTo(const RefusedCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class RefusedWalkTest : public WalkTestTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWalkTest, NoWalkStartsAndNothingChanges)
{
    const RefusedCase& l_case = GetParam();
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    // Written directly, so that the state is there without starting anything else. The same number
    // must still be there after the refusal.
    l_pCreature->m_nAnimation = l_case.m_nAnimation;
    l_pCreature->m_bClientWalk = l_case.m_bClientWalk;
    // Open floor all the way, so a refusal can come from the creature's state alone.
    Vector l_vPoint{8.0f, 5.0f, 0.0f};
    EXPECT_EQ(l_pCreature->TestClientWalk(l_vPoint, 1, 1), 0);
    EXPECT_TRUE(Same(l_vPoint, Vector{8.0f, 5.0f, 0.0f}));
    EXPECT_EQ(l_pCreature->GetFirstPathPoint(), nullptr);
    EXPECT_EQ(l_pCreature->GetAnimation(), l_case.m_nAnimation);
}

// The first six rows allow client walks and are refused for their animation. The last has the
// plain animation 0 and is refused for the switch.
INSTANTIATE_TEST_SUITE_P(States, RefusedWalkTest,
                         ::testing::Values(RefusedCase{"Dead", 6, 1}, RefusedCase{"Dying", 221, 1},
                                           RefusedCase{"Casting", 17, 1}, RefusedCase{"CastingOverlay", 261, 1},
                                           RefusedCase{"Drinking", 70, 1}, RefusedCase{"Reading", 71, 1},
                                           RefusedCase{"WithoutClientWalks", 0, 0}),
                         [](const ::testing::TestParamInfo<RefusedCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(WalkTestTest, WalkingInModeOneATurnOfMoreThanSixtyDegreesIsRefusedUnlessTheWayIsFree)
{
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    // The limit on turns concerns a creature already walking, so a walk is started first.
    ASSERT_EQ(l_pCreature->PlayAnimation(2), 1);
    const float l_fCos61 = std::cos(61.0f * 3.14159265f / 180.0f);
    const float l_fSin61 = std::sin(61.0f * 3.14159265f / 180.0f);
    // A unit vector 61 degrees off the +x direction in which both points lie, one degree past the
    // limit.
    l_pCreature->m_vMoveDirection = Vector{l_fCos61, l_fSin61, 0.0f};
    Vector l_vIntoTheWall{18.0f, 5.0f, 0.0f};
    EXPECT_EQ(l_pCreature->TestClientWalk(l_vIntoTheWall, 0, 1), 0);
    // Refused before any halving: the straight way is tried, then the turn is judged, and no
    // shorter walk is looked for.
    EXPECT_TRUE(l_pCreature->m_aWalkTestFractions.empty());
    Vector l_vFree{9.0f, 5.0f, 0.0f};
    // The same sharp turn is accepted here because the straight way is free.
    EXPECT_EQ(l_pCreature->TestClientWalk(l_vFree, 0, 1), 1);
    // Half a radian is about 29 degrees. The direction is set again because the walk just accepted
    // may have changed it.
    l_pCreature->m_vMoveDirection = Vector{std::cos(0.5f), std::sin(0.5f), 0.0f};
    EXPECT_EQ(l_pCreature->TestClientWalk(l_vIntoTheWall, 0, 1), 1) << "a turn of less than 60 degrees";
}

// ---- the server's way points ----

struct WayPointCase {
    // One row: the way points sent, the creature's place on the server and the path that must
    // result.
    const char* m_pName;
    std::vector<Vector> m_aWay;
    Vector m_vServer;
    std::vector<Vector> m_aPath;
};

void PrintTo(const WayPointCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class WayPointTest : public WalkTestTest, public ::testing::WithParamInterface<WayPointCase> {};

// The creature stands at (5, 5), west of the wall; points east of it cannot be walked to.
TEST_P(WayPointTest, ThePathStartsWhereTheCreatureCanWalkOn)
{
    const WayPointCase& l_case = GetParam();
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    CQDCCreature::CWayPointUpdate l_update;
    l_update.m_nPointCount = static_cast<uint32_t>(l_case.m_aWay.size());
    l_update.m_pPoints = l_case.m_aWay.data();
    // Count and points given agree in these rows, so none is refused for its size.
    l_update.m_nPointsGiven = l_case.m_aWay.size();
    l_update.m_vServerPosition = l_case.m_vServer;
    // Starts at 0, the value a client walk leaves, so the 1 expected at the end must come from the
    // way points. It is set even when there are no points.
    l_pCreature->m_nRampKind = 0;
    l_pCreature->StoreNewWayPoints(l_update);
    const std::vector<Vector> l_aPath = Path(l_pCreature);
    ASSERT_EQ(l_aPath.size(), l_case.m_aPath.size());
    for (size_t l_nPoint = 0; l_nPoint < l_aPath.size(); ++l_nPoint) {
        EXPECT_TRUE(Same(l_aPath[l_nPoint], l_case.m_aPath[l_nPoint])) << "point " << l_nPoint;
    }
    EXPECT_EQ(l_pCreature->m_nRampKind, 1);
}

// The order of the tries shows in the rows. A reachable first point wins even if the server's
// place is reachable too. Otherwise the server's place (6, 5) is put in front. If that is behind
// the wall as well, the points before the first reachable one are dropped, so the path begins at
// (10, 5). With nothing reachable the points are taken as sent.
INSTANTIATE_TEST_SUITE_P(
    Segments, WayPointTest,
    ::testing::Values(
        WayPointCase{"TheFirstPointReachable", {{8, 5, 0}, {18, 5, 0}}, {6, 5, 0}, {{8, 5, 0}, {18, 5, 0}}},
        WayPointCase{
            "TheServersPlaceReachable", {{18, 5, 0}, {8, 5, 0}}, {6, 5, 0}, {{6, 5, 0}, {18, 5, 0}, {8, 5, 0}}},
        WayPointCase{"TheFirstBehindAWallTheSecondReachable",
                     {{18, 5, 0}, {10, 5, 0}, {12, 5, 0}},
                     {18, 3, 0},
                     {{10, 5, 0}, {12, 5, 0}}},
        WayPointCase{"NothingReachable", {{18, 5, 0}, {19, 5, 0}}, {17, 5, 0}, {{18, 5, 0}, {19, 5, 0}}},
        WayPointCase{"NoPoints", {}, {6, 5, 0}, {}}),
    [](const ::testing::TestParamInfo<WayPointCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(WalkTestTest, WhenNothingIsReachableTheCreatureGoesToTheServersPlace)
{
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    const Vector l_aWay[2] = {{18.0f, 5.0f, 0.0f}, {19.0f, 5.0f, 0.0f}};
    CQDCCreature::CWayPointUpdate l_update;
    l_update.m_nPointCount = 2;
    l_update.m_pPoints = l_aWay;
    l_update.m_nPointsGiven = 2;
    // Behind the wall like both way points, so no try can succeed and a jump is the one way left
    // to follow the server.
    l_update.m_vServerPosition = Vector{17.0f, 5.0f, 0.0f};
    l_pCreature->StoreNewWayPoints(l_update);
    EXPECT_TRUE(Same(l_pCreature->m_vPosition, l_update.m_vServerPosition));
    // Both places have to move together; otherwise the next step would set out from the old side
    // of the wall.
    EXPECT_TRUE(Same(l_pCreature->m_vPathPosition, l_update.m_vServerPosition));
}

TEST_F(WalkTestTest, AWalkUnderWayGoesOnWhenItsEndReachesTheLastWayPoint)
{
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    // The creature is on the near side, but its walk ends at (17, 5) beyond the wall, from where
    // the last way point is free.
    const Vector l_aWalking[3] = {{5.0f, 5.0f, 0.0f}, {6.0f, 8.0f, 0.0f}, {17.0f, 5.0f, 0.0f}};
    l_pCreature->SetPath(3, l_aWalking);
    // Puts the creature on its way to the second point; the first counts as passed and must not
    // come back in the new path.
    l_pCreature->AdvancePathPoint();
    const Vector l_aWay[2] = {{18.0f, 2.0f, 0.0f}, {18.0f, 8.0f, 0.0f}};
    CQDCCreature::CWayPointUpdate l_update;
    l_update.m_nPointCount = 2;
    l_update.m_pPoints = l_aWay;
    l_update.m_nPointsGiven = 2;
    // Also beyond the wall, so neither the way points nor the server's place can be reached from
    // where the creature stands.
    l_update.m_vServerPosition = Vector{19.0f, 5.0f, 0.0f};
    l_pCreature->StoreNewWayPoints(l_update);
    const std::vector<Vector> l_aPath = Path(l_pCreature);
    // The rest of the old walk, (6, 8) and (17, 5), followed by the last way point (18, 8). The
    // first way point is left out.
    ASSERT_EQ(l_aPath.size(), 3u);
    EXPECT_TRUE(Same(l_aPath[0], l_aWalking[1]));
    EXPECT_TRUE(Same(l_aPath[1], l_aWalking[2]));
    EXPECT_TRUE(Same(l_aPath[2], l_aWay[1]));
    EXPECT_TRUE(Same(l_pCreature->m_vPosition, Vector{5.0f, 5.0f, 0.0f})) << "no jump";
}

// One row: whether the creature moves at the fixed speed, the sequence sent and whether the way
// points are taken.
struct SequenceCase {
    const char* m_pName;
    int32_t m_bFixedSpeedMode;
    uint8_t m_nSequence;
    bool m_bTaken;
};

void PrintTo(const SequenceCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class SequenceTest : public WalkTestTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, AStaleSequenceIsIgnoredOnlyAtTheFixedSpeed)
{
    const SequenceCase& l_case = GetParam();
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    // The number the updates are compared with: 9 is current and 8 is stale, while 0 stands for an
    // update without a sequence and is accepted.
    l_pCreature->m_nPathSequence = 9;
    l_pCreature->m_bFixedSpeedMode = l_case.m_bFixedSpeedMode;
    const Vector l_aWay[1] = {{8.0f, 5.0f, 0.0f}};
    CQDCCreature::CWayPointUpdate l_update;
    l_update.m_nPointCount = 1;
    l_update.m_pPoints = l_aWay;
    l_update.m_nPointsGiven = 1;
    l_update.m_nSequence = l_case.m_nSequence;
    l_pCreature->StoreNewWayPoints(l_update);
    // The point is reachable, so an accepted update gives a path of exactly one point. An ignored
    // one leaves the creature without a path, as it began.
    EXPECT_EQ(Path(l_pCreature).size(), l_case.m_bTaken ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sequences, SequenceTest,
                         ::testing::Values(SequenceCase{"StaleAtTheFixedSpeed", 1, 8, false},
                                           SequenceCase{"CurrentAtTheFixedSpeed", 1, 9, true},
                                           SequenceCase{"NoneAtTheFixedSpeed", 1, 0, true},
                                           SequenceCase{"StaleAtTheNormalSpeed", 0, 8, true}),
                         [](const ::testing::TestParamInfo<SequenceCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(WalkTestTest, ACountBeyondThePathsCountOrThePointsGivenIsRefused)
{
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    // A path held beforehand shows that a refused update leaves the old one in place and does not
    // empty it.
    const Vector l_aKept[2] = {{5.0f, 5.0f, 0.0f}, {7.0f, 5.0f, 0.0f}};
    l_pCreature->SetPath(2, l_aKept);
    // More points than 16 bits can count, 65535 at most. Count and points given agree, so the
    // refusal is for the size alone.
    std::vector<Vector> l_aWay(70000, Vector{8.0f, 5.0f, 0.0f});
    CQDCCreature::CWayPointUpdate l_update;
    l_update.m_nPointCount = 70000;
    l_update.m_pPoints = l_aWay.data();
    l_update.m_nPointsGiven = l_aWay.size();
    l_pCreature->StoreNewWayPoints(l_update);
    EXPECT_EQ(Path(l_pCreature).size(), 2u);
    ASSERT_FALSE(App().GetClientLog().GetLines().empty());
    // The refusal is written to the client log with the count, so it can be noticed there.
    EXPECT_NE(std::string(App().GetClientLog().GetLines().back().CStr()).find("70000 way points refused"),
              std::string::npos);
    // Now the count is small but claims one point more than were given. Taking it would mean
    // reading past the points that came with the update.
    l_update.m_nPointCount = 3;
    l_update.m_nPointsGiven = 2;
    l_pCreature->StoreNewWayPoints(l_update);
    EXPECT_EQ(Path(l_pCreature).size(), 2u);
    // The same count with enough points is accepted, which shows that the mismatch was the reason
    // for the refusal before.
    l_update.m_nPointsGiven = 3;
    l_pCreature->StoreNewWayPoints(l_update);
    EXPECT_EQ(Path(l_pCreature).size(), 3u);
}

}  // namespace qdccreature_walktest_test
