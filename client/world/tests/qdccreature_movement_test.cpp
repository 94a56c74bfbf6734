// The client creature walking on generated walk meshes: path following with its speed ramps and
// end, walking backwards, turning, position corrections and shuffle steps, the ground probe, the
// explored-tile visibility, and the walk test and way-point updates that choose its paths.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworldfixture.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/tilegridarea.h"
#include "testsupport/walkmeshwriter.h"

namespace qdccreature_movement_test {

using qdv::test::GeneratedTileRecords;
using qdv::test::GridTile;
using qdv::test::kGeneratedFloor;
using qdv::test::kGeneratedPillar;
using qdv::test::kGeneratedWall;

// Walk decides whether a face of that material counts as ground, so rows 1 and 3 carry a creature
// while rows 0 and 2 do not. Row 2 is the one that has LineOfSight set.
constexpr char kSurfaceMat[] =
    "\n\n   Label Walk LineOfSight\n0 NotDefined 0 0\n1 Dirt 1 0\n2 Obscuring 0 1\n"
    "3 Grass 1 0\n";
constexpr uint32_t kCreatureId = 0x80000010u;
// Milliseconds per frame. At 2 units a second one full-pace frame covers 0.066 units, the step the
// pacing tests compare against.
constexpr uint32_t kFrame = 33;

// A model that keeps the animations played with their rate and start, each 1000 ms long.
class PacedModel : public CQDCAnimBase {
public:
    // One call to PlayAnimation as the creature made it. Tests read the last entry as what the
    // model is playing now, so they check that the list is not empty, or start an animation,
    // before they call back().
    struct Play {
        uint16_t m_nAnimation;
        float m_fSpeed;
        float m_fStart;
    };
    // A standing creature queues its turning step only with a character model, so that is the type
    // by default; TurnTest overwrites it to cover the other case.
    PacedModel() { m_nModelType = kModelTypeCharacter; }
    int32_t PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t /*a_nFlags*/, float a_fStart) override
    {
        // The flags are dropped because no test looks at them. Returning 1 reports success, which
        // is what the tests assert when they start a walk through the creature.
        m_aPlays.push_back({a_nAnimation, a_fSpeed, a_fStart});
        return 1;
    }
    float GetAnimationLength(uint16_t /*a_nAnimation*/) override { return 1000.0f; }
    // The clock stands at 0, so animation time can't influence a result; movement is driven by
    // m_nFrameTimeStep alone.
    float GetAnimationTime(uint16_t /*a_nAnimation*/) override { return 0.0f; }
    int32_t SetPosition(float /*a_fX*/, float /*a_fY*/, float /*a_fZ*/) override { return 1; }
    int32_t SetOrientation(const Vector& /*a_vFacing*/) override { return 1; }
    std::vector<Play> m_aPlays;
};

// A creature with a model in the module's current area, over a grid of generated tiles.
class CreatureMovementTest : public qdv::test::ClientWorldTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_table.Load2DArrayFromText(kSurfaceMat, sizeof(kSurfaceMat) - 1));
        // The walk mesh class is handed the address of this fixture's member, not a table of its
        // own. TearDown therefore has to reset it to null before m_table is destroyed, or the next
        // user of walk meshes would read a dead table.
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        m_pRecords = std::make_unique<GeneratedTileRecords>();
    }
    void TearDown() override
    {
        // The array comes from Place, which allocates it with new[]. The pointer is cleared right
        // after the delete so that nothing that still reaches the area finds freed tiles.
        delete[] Area()->m_pTiles;
        Area()->m_pTiles = nullptr;
        CQDWalkMesh::SetSurfaceMaterialTable(nullptr);
    }

    // Tiles row-major; missing ones are floor.
    void Place(int32_t a_nWidth, int32_t a_nHeight, const std::vector<GridTile>& a_tiles = {})
    {
        CQDCArea* l_pArea = Area();
        // Deleting the old grid first lets a test lay out its tiles again; on the first call the
        // pointer may be null, for which delete[] does nothing.
        delete[] l_pArea->m_pTiles;
        l_pArea->m_nWidth = a_nWidth;
        l_pArea->m_nHeight = a_nHeight;
        l_pArea->m_pTiles = new CQDCTile[static_cast<size_t>(a_nWidth) * static_cast<size_t>(a_nHeight)];
        for (int32_t l_nIndex = 0; l_nIndex < a_nWidth * a_nHeight; ++l_nIndex) {
            const GridTile l_tile = static_cast<size_t>(l_nIndex) < a_tiles.size() ? a_tiles[l_nIndex] : GridTile();
            // Row-major index to column and row: in a grid 2 wide, index 3 gives column 3 % 2 = 1
            // and row 3 / 2 = 1. The same split has to be used for SetGridPosition below, or a
            // tile would sit in one cell and report another.
            CQDCTile* l_pTile = l_pArea->GetTile(l_nIndex % a_nWidth, l_nIndex / a_nWidth);
            l_pTile->SetTileId(l_tile.m_nTile);
            l_pTile->SetOrientation(l_tile.m_nOrientation);
            // The last argument is the height of one level, so a tile at level 2 has its floor at
            // z = 2, the value GroundTest expects.
            l_pTile->SetGridPosition(l_nIndex % a_nWidth, l_nIndex / a_nWidth, l_tile.m_nHeightLevel, 1.0f);
            l_pTile->SetTileRecord(m_pRecords->Get(l_tile.m_nTile));
        }
    }
    // A floor tile and, east of it, a wall from x = 14.5 to 15.5 across the tile.
    void PlaceWall() { Place(2, 1, {GridTile{kGeneratedFloor}, GridTile{kGeneratedWall}}); }

    CQDCCreature* Creature(const Vector& a_vAt, const Vector& a_vFacing = {1.0f, 0.0f, 0.0f})
    {
        // Every creature gets the same id, so a test that needs a second one removes the first
        // before it calls this again.
        CQDCCreature* l_pCreature = Make<CQDCCreature>(kCreatureId);
        l_pCreature->m_pModel = std::make_unique<PacedModel>();
        // The area has to be set before the position: SetPosition looks up the tile under the
        // creature to decide whether it is explored and shown, and the exploration test reads that
        // result straight after this method returns.
        l_pCreature->SetArea(Area());
        l_pCreature->SetOrientation(a_vFacing);
        l_pCreature->SetPosition(a_vAt);
        // Path following keeps its own position beside the visible one. Both start on the same
        // point, so the first frame of a walk has no gap to make up.
        l_pCreature->m_vPathPosition = a_vAt;
        // Speeds are in thousandths of a unit per second: 2000 walks 2 units a second and 4000
        // runs 4.
        l_pCreature->m_fWalkSpeed = 2000.0f;
        l_pCreature->m_fRunSpeed = 4000.0f;
        l_pCreature->m_nFrameTimeStep = kFrame;
        return l_pCreature;
    }
    static PacedModel& Model(CQDCCreature* a_pCreature)
    {
        // The cast holds only for creatures made by Creature, which installs a PacedModel, and
        // only until DestroyModel is called on them.
        return *static_cast<PacedModel*>(a_pCreature->GetAnimBase());
    }

    // Frames of path following while the creature walks; the time it took (ms), or -1 when it never
    // stopped.
    static int32_t WalkToTheEnd(CQDCCreature* a_pCreature, int32_t a_nLimit = 30000)
    {
        int32_t l_nTime = 0;
        // The loop ends when FollowPath itself switches to a stationary animation. A creature that
        // already stands returns 0 without a single frame, so the caller has to start the walk
        // first, or a check for a result of at least 0 would pass with nothing walked.
        while (CQDCCreature::IsStationaryAnimation(a_pCreature->GetAnimation()) == 0) {
            // The limit keeps a creature that gets stuck from hanging the test run. With 33 ms
            // frames and the default limit it gives up after 910 frames, at 30030 ms.
            if (l_nTime > a_nLimit) {
                return -1;
            }
            a_pCreature->FollowPath();
            l_nTime += static_cast<int32_t>(a_pCreature->m_nFrameTimeStep);
        }
        return l_nTime;
    }

    C2DA m_table;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
};

// ---- path following ----

struct PathCase {
    const char* m_pName;
    // 0 ramps up over 1000 ms, 1 over 500 ms. The average pace on the way up is half the full one,
    // hence the 0.5 and 0.25 seconds added in the cases.
    int32_t m_nRampKind;
    // When set, the multiplier scales the speed and the ramps add no time: 12 units at half of 2
    // units a second take 12 seconds.
    int32_t m_bFixedSpeedMode;
    float m_fMultiplier;
    // The walk of the path's 12 units at 2 units a second, plus what the ramps add.
    float m_fSeconds;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const PathCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class PathFollowingTest : public CreatureMovementTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathFollowingTest, ReachesTheEndInTheTimeItsSpeedAndRampGiveThenStands)
{
    Place(2, 2);
    const PathCase& l_case = GetParam();
    CQDCCreature* l_pCreature = Creature({2.0f, 2.0f, 0.0f});
    // Two legs of 6 units with a right-angle corner, 12 units in all. The corner adds nothing to
    // the expected time, so a creature that stopped or slowed there would miss it.
    const Vector l_aPath[3] = {{2.0f, 2.0f, 0.0f}, {8.0f, 2.0f, 0.0f}, {8.0f, 8.0f, 0.0f}};
    l_pCreature->SetPath(3, l_aPath);
    l_pCreature->m_nRampKind = l_case.m_nRampKind;
    l_pCreature->m_bFixedSpeedMode = l_case.m_bFixedSpeedMode;
    l_pCreature->m_fSpeedMultiplier = l_case.m_fMultiplier;
    l_pCreature->m_nDefaultAnimation = 0;
    // Starting the walk is what puts the creature in a moving animation; without it WalkToTheEnd
    // would return at once.
    ASSERT_EQ(l_pCreature->PlayAnimation(2), 1);

    const int32_t l_nTime = WalkToTheEnd(l_pCreature);
    ASSERT_GE(l_nTime, 0) << "the creature never reached the end";
    // The tolerance of 0.2 seconds is about six frames. It absorbs the rounding to whole frames
    // but still separates the slow ramp from the fast one, which are 0.25 seconds apart.
    EXPECT_NEAR(static_cast<float>(l_nTime) * 0.001f, l_case.m_fSeconds, 0.2f);
    EXPECT_NEAR(l_pCreature->m_vPosition.x, 8.0f, 0.01f);
    EXPECT_NEAR(l_pCreature->m_vPosition.y, 8.0f, 0.01f);
    EXPECT_EQ(l_pCreature->GetAnimation(), 0);
    EXPECT_EQ(l_pCreature->GetDefaultAnimation(), 0);
    // Arriving clears the fixed speed mode and the last speed factor. The mode thus holds for one
    // walk, and the next walk ramps up from a standstill instead of starting at the old pace.
    EXPECT_EQ(l_pCreature->m_bFixedSpeedMode, 0);
    EXPECT_EQ(l_pCreature->m_fLastSpeedFactor, 0.0f);
    ASSERT_FALSE(Model(l_pCreature).m_aPlays.empty());
    EXPECT_EQ(Model(l_pCreature).m_aPlays.back().m_nAnimation, 0);
}

// Ramping up over the ramp time costs half of it; slowing down over the last unit (the stopping
// distance at 2000) costs half a second more.
INSTANTIATE_TEST_SUITE_P(Gaits, PathFollowingTest,
                         ::testing::Values(PathCase{"SlowRamp", 0, 0, 1.0f, 6.0f + 0.5f + 0.5f},
                                           PathCase{"FastRamp", 1, 0, 1.0f, 6.0f + 0.25f + 0.5f},
                                           PathCase{"FixedSpeedAtHalf", 0, 1, 0.5f, 12.0f}),
                         [](const ::testing::TestParamInfo<PathCase>& a_info) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores and must be unique within the
                             // suite.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(CreatureMovementTest, TheWalkIsPacedToItsSpeedAndRampsFromAStandstill)
{
    Place(2, 2);
    CQDCCreature* l_pCreature = Creature({2.0f, 2.0f, 0.0f});
    const Vector l_aPath[2] = {{2.0f, 2.0f, 0.0f}, {18.0f, 2.0f, 0.0f}};
    l_pCreature->SetPath(2, l_aPath);
    l_pCreature->m_nRampKind = 1;
    ASSERT_EQ(l_pCreature->PlayAnimation(2), 1);
    // Drops the play made by starting the walk, so the entries checked at the end come from
    // FollowPath alone.
    Model(l_pCreature).m_aPlays.clear();
    std::vector<float> l_aSteps;
    // 30 frames are 990 ms, well past the 500 ms ramp. Less than 2 of the path's 16 units are
    // covered by then, so the slowing near the end can't disturb the last step.
    for (int l_nFrame = 0; l_nFrame < 30; ++l_nFrame) {
        const float l_fBefore = l_pCreature->m_vPosition.x;
        l_pCreature->FollowPath();
        l_aSteps.push_back(l_pCreature->m_vPosition.x - l_fBefore);
    }
    // The first frames cover less ground than the full pace of 2 units a second.
    const float l_fFullStep = 2.0f * static_cast<float>(kFrame) * 0.001f;
    // After the first 33 ms of a 500 ms ramp the factor is about 0.066, far below the quarter
    // allowed here.
    EXPECT_LT(l_aSteps.front(), 0.25f * l_fFullStep);
    EXPECT_NEAR(l_aSteps.back(), l_fFullStep, 0.0001f);
    for (size_t l_nStep = 1; l_nStep < l_aSteps.size(); ++l_nStep) {
        // Steps may not shrink during the ramp; the small allowance is for float rounding in the
        // difference of two positions.
        EXPECT_GE(l_aSteps[l_nStep], l_aSteps[l_nStep - 1] - 0.00001f) << "step " << l_nStep;
    }
    // Without a cycle distance the walk plays at its own rate, scaled by the speed factor: full
    // once the ramp is over.
    ASSERT_FALSE(Model(l_pCreature).m_aPlays.empty());
    EXPECT_EQ(Model(l_pCreature).m_aPlays.back().m_nAnimation, 2);
    EXPECT_FLOAT_EQ(Model(l_pCreature).m_aPlays.back().m_fSpeed, 1.0f);
}

TEST_F(CreatureMovementTest, AStepOntoAPointBehindItIsWalkedBackwards)
{
    Place(1, 1);
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    // The goal lies 0.6 units straight behind a creature that faces +x, close enough to back up to
    // instead of turning round.
    const Vector l_aPath[2] = {{5.0f, 5.0f, 0.0f}, {4.4f, 5.0f, 0.0f}};
    l_pCreature->SetPath(2, l_aPath);
    ASSERT_EQ(l_pCreature->PlayAnimation(2), 1);
    l_pCreature->FollowPath();
    // The first frame exchanges the walk (2) for the backward walk (3), which is not stationary
    // either, so WalkToTheEnd can finish the path below.
    EXPECT_EQ(l_pCreature->GetAnimation(), 3);
    EXPECT_LT(l_pCreature->m_vPosition.x, 5.0f);
    // It keeps facing where it faced: its motion is reversed, not its body.
    EXPECT_GT(l_pCreature->m_vOrientation.x, 0.99f);
    EXPECT_GT(l_pCreature->m_vMoveDirection.x, 0.99f);
    EXPECT_GE(WalkToTheEnd(l_pCreature), 0);
    EXPECT_NEAR(l_pCreature->m_vPosition.x, 4.4f, 0.01f);
}

// One walk cycle covers a unit, one run cycle two: at 2 units a second the walk plays twice as
// fast as its own rate, and so does the run at 4.
TEST_F(CreatureMovementTest, TheWalkAndRunArePacedToTheGroundOneCycleCovers)
{
    constexpr char kAppearance[] = "\n\n   Label WALKDIST RUNDIST\n0 Walker 1.0 2.0\n";
    auto l_pRules = std::make_unique<CQDRules>();
    ASSERT_NE(l_pRules->GetTwoDimArrays(), nullptr);
    l_pRules->GetTwoDimArrays()->m_pAppearance = std::make_unique<C2DA>();
    ASSERT_TRUE(l_pRules->GetTwoDimArrays()->m_pAppearance->Load2DArrayFromText(kAppearance, sizeof(kAppearance) - 1));
    // The global only borrows the rules; l_pRules owns them. It is set back to null at the end of
    // the test, before the owner goes out of scope.
    g_pRules = l_pRules.get();
    Place(2, 2);
    for (const uint16_t l_nGait : {uint16_t{2}, uint16_t{4}}) {
        SCOPED_TRACE(l_nGait == 2 ? "walking" : "running");
        CQDCCreature* l_pCreature = Creature({2.0f, 2.0f, 0.0f});
        l_pCreature->m_fRunSpeed = 4000.0f;
        const Vector l_aPath[2] = {{2.0f, 2.0f, 0.0f}, {18.0f, 18.0f, 0.0f}};
        l_pCreature->SetPath(2, l_aPath);
        ASSERT_EQ(l_pCreature->PlayAnimation(l_nGait), 1);
        // 40 frames are 1320 ms, longer than the slower of the two ramps, so the last play has the
        // full rate. The run covers little more than 5 of the path's 22.6 units, which keeps it
        // clear of the slowing at the end.
        for (int l_nFrame = 0; l_nFrame < 40; ++l_nFrame) {
            l_pCreature->FollowPath();
        }
        ASSERT_FALSE(Model(l_pCreature).m_aPlays.empty());
        EXPECT_EQ(Model(l_pCreature).m_aPlays.back().m_nAnimation, l_nGait);
        EXPECT_FLOAT_EQ(Model(l_pCreature).m_aPlays.back().m_fSpeed, 2.0f);
        // The next gait makes a creature with the same id, so this one has to go first.
        m_objects.clear();
    }
    g_pRules = nullptr;
}

struct InjuredRunCase {
    const char* m_pName;
    // The speed compared with 2000 is the effective one: 3000 in fixed speed mode at 0.5 gives
    // 1500 and counts as slow. The comparison is strict, so 1999 is injured and 2000 is not.
    float m_fRunSpeed;
    int32_t m_bFixedSpeedMode;
    float m_fMultiplier;
    int32_t m_bInjured;
};

void PrintTo(const InjuredRunCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class InjuredRunTest : public CreatureMovementTest, public ::testing::WithParamInterface<InjuredRunCase> {};

TEST_P(InjuredRunTest, RunsBelowSpeed2000RunWithTheWalk)
{
    Place(2, 2);
    const InjuredRunCase& l_case = GetParam();
    CQDCCreature* l_pCreature = Creature({2.0f, 2.0f, 0.0f});
    const Vector l_aPath[2] = {{2.0f, 2.0f, 0.0f}, {18.0f, 2.0f, 0.0f}};
    l_pCreature->SetPath(2, l_aPath);
    l_pCreature->m_fRunSpeed = l_case.m_fRunSpeed;
    l_pCreature->m_bFixedSpeedMode = l_case.m_bFixedSpeedMode;
    l_pCreature->m_fSpeedMultiplier = l_case.m_fMultiplier;
    // The flag starts at the opposite of the expected value. FollowPath has to write it in both
    // directions for the test to pass, so a flag left alone can't look right by chance.
    Model(l_pCreature).m_bInjuredRun = 1 - l_case.m_bInjured;
    ASSERT_EQ(l_pCreature->PlayAnimation(4), 1);
    l_pCreature->FollowPath();
    EXPECT_EQ(Model(l_pCreature).m_bInjuredRun, l_case.m_bInjured);
}

INSTANTIATE_TEST_SUITE_P(RunSpeeds, InjuredRunTest,
                         ::testing::Values(InjuredRunCase{"Slow", 1999.0f, 0, 1.0f, 1},
                                           InjuredRunCase{"AtTheThreshold", 2000.0f, 0, 1.0f, 0},
                                           InjuredRunCase{"Fast", 4000.0f, 0, 1.0f, 0},
                                           InjuredRunCase{"SlowedByTheFixedSpeed", 3000.0f, 1, 0.5f, 1},
                                           InjuredRunCase{"FastAtTheFixedSpeed", 3000.0f, 1, 1.0f, 0}),
                         [](const ::testing::TestParamInfo<InjuredRunCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(CreatureMovementTest, ACreatureWithoutSpeedOrModelFollowsItsPathWithoutHarm)
{
    Place(1, 1);
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    const Vector l_aPath[2] = {{5.0f, 5.0f, 0.0f}, {8.0f, 5.0f, 0.0f}};
    l_pCreature->SetPath(2, l_aPath);
    ASSERT_EQ(l_pCreature->PlayAnimation(2), 1);
    // The speed is taken away after the walk has started, so FollowPath meets it in mid-walk. The
    // creature must stay where it is, and the playing rate must stay finite although it depends on
    // the speed.
    l_pCreature->m_fWalkSpeed = 0.0f;
    l_pCreature->FollowPath();
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition.x, 5.0f);
    EXPECT_TRUE(std::isfinite(Model(l_pCreature).m_aPlays.back().m_fSpeed));
    // A NaN speed compares false with everything and would spread into the position if it were
    // used; the creature has to stay on its spot instead.
    l_pCreature->m_fWalkSpeed = std::nanf("");
    l_pCreature->FollowPath();
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition.x, 5.0f);
    // From here on Model can't be called. The position must still advance, as the path is followed
    // by the creature and not by its model.
    l_pCreature->DestroyModel();
    l_pCreature->m_fWalkSpeed = 2000.0f;
    l_pCreature->FollowPath();
    EXPECT_GT(l_pCreature->m_vPosition.x, 5.0f);
}

// ---- the speed factor ----

struct FactorCase {
    const char* m_pName;
    // Distance left to the end of the path, in units; it starts to matter below the stopping
    // distance.
    float m_fRemaining;
    float m_fLastFactor;
    int32_t m_nRampKind;
    uint32_t m_nTimeStep;
    float m_fFactor;
};

void PrintTo(const FactorCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class SpeedFactorTest : public CreatureMovementTest, public ::testing::WithParamInterface<FactorCase> {};

// At speed 2000 the stopping distance is one unit.
TEST_P(SpeedFactorTest, RampsUpFromTheLastFactorAndFallsNearTheEnd)
{
    Place(2, 1);
    const FactorCase& l_case = GetParam();
    CQDCCreature* l_pCreature = Creature({2.0f, 5.0f, 0.0f});
    const Vector l_aPath[2] = {{2.0f, 5.0f, 0.0f}, {2.0f + l_case.m_fRemaining, 5.0f, 0.0f}};
    l_pCreature->SetPath(2, l_aPath);
    // The first path point is the creature's own position. Moving on to the second makes the
    // distance left equal to m_fRemaining, which FollowPath would otherwise have to bring about.
    l_pCreature->AdvancePathPoint();
    l_pCreature->m_fLastSpeedFactor = l_case.m_fLastFactor;
    l_pCreature->m_nRampKind = l_case.m_nRampKind;
    l_pCreature->m_nFrameTimeStep = l_case.m_nTimeStep;
    EXPECT_NEAR(l_pCreature->GetPathSpeedFactor(2000.0f), l_case.m_fFactor, 0.0001f);
}

INSTANTIATE_TEST_SUITE_P(Factors, SpeedFactorTest,
                         ::testing::Values(FactorCase{"FullPaceFarFromTheEnd", 10.0f, 1.0f, 0, 33, 1.0f},
                                           FactorCase{"FromAStandstillOverTheFastRamp", 10.0f, 0.0f, 1, 100, 0.2f},
                                           FactorCase{"FromAStandstillOverTheSlowRamp", 10.0f, 0.0f, 0, 100, 0.1f},
                                           FactorCase{"HalfwayUpTheSlowRamp", 10.0f, 0.5f, 0, 100, 0.6f},
                                           FactorCase{"AQuarterOfTheStoppingDistanceLeft", 0.25f, 1.0f, 0, 20, 0.48f},
                                           FactorCase{"NeverBelowATenth", 0.0001f, 1.0f, 0, 20, 0.1f},
                                           FactorCase{"AboveFullPaceNoRampLimits", 10.0f, 1.5f, 0, 33, 1.0f}),
                         [](const ::testing::TestParamInfo<FactorCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// ---- turning ----

struct TurnCase {
    const char* m_pName;
    uint16_t m_nAnimation;
    // Matters for standing turns only: type 2 gets no animation while standing, but does get one
    // in the ready stance.
    uint8_t m_nModelType;
    Vector m_vDirection;
    // The turning animation queued; 0 for none.
    uint16_t m_nQueued;
};

void PrintTo(const TurnCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class TurnTest : public CreatureMovementTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, TurnsAtMostTheFramesAngleTowardsTheDirection)
{
    Place(1, 1);
    const TurnCase& l_case = GetParam();
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    Model(l_pCreature).m_nModelType = l_case.m_nModelType;
    // Written directly instead of through PlayAnimation, so the queue is still empty and whatever
    // it holds afterwards was put there by TurnTowards.
    l_pCreature->m_nAnimation = l_case.m_nAnimation;
    l_pCreature->m_nFrameTimeStep = 100;
    l_pCreature->TurnTowards(l_case.m_vDirection);
    // A right angle turns at the top speed: 1.55 x 100 ms x 0.004 radians, doubled speed capped.
    const float l_fAngle = std::atan2(l_pCreature->m_vOrientation.y, l_pCreature->m_vOrientation.x);
    EXPECT_NEAR(std::fabs(l_fAngle), 0.62f, 0.001f);
    // A positive angle is a turn to the left, towards +y. The product with the wanted y is
    // positive only if both have the same sign, so one check serves left and right.
    EXPECT_GT(l_fAngle * l_case.m_vDirection.y, 0.0f) << "turned the wrong way";
    if (l_case.m_nQueued == 0) {
        EXPECT_EQ(l_pCreature->GetQueueCount(), 0);
    } else {
        ASSERT_EQ(l_pCreature->GetQueueCount(), 1);
        EXPECT_EQ(l_pCreature->GetQueueEntry(0).m_nAnimation, l_case.m_nQueued);
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnTest,
                         ::testing::Values(TurnCase{"StandingLeft", 0, 1, {0.0f, 1.0f, 0.0f}, 81},
                                           TurnCase{"StandingRight", 0, 1, {0.0f, -1.0f, 0.0f}, 80},
                                           TurnCase{"StandingWithoutACharacterModel", 0, 2, {0.0f, 1.0f, 0.0f}, 0},
                                           TurnCase{"AFidgetStopsForTheTurn", 53, 1, {0.0f, 1.0f, 0.0f}, 81},
                                           TurnCase{"ReadyLeft", 1, 2, {0.0f, 1.0f, 0.0f}, 83},
                                           TurnCase{"ReadyRight", 1, 1, {0.0f, -1.0f, 0.0f}, 82},
                                           TurnCase{"WalkingTurnsWithoutAnAnimation", 2, 1, {0.0f, 1.0f, 0.0f}, 0},
                                           TurnCase{"RunningTurnsWithoutAnAnimation", 4, 1, {0.0f, -1.0f, 0.0f}, 0}),
                         [](const ::testing::TestParamInfo<TurnCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(CreatureMovementTest, ASmallTurnEndsOnTheDirection)
{
    Place(1, 1);
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    l_pCreature->m_nAnimation = 2;
    // The direction has a height on purpose: the creature turns in the plane, so z is dropped
    // before normalizing and the orientation stays level. The angle of about 0.05 radians fits
    // into one frame, and the turn must end on the direction without overshooting.
    l_pCreature->TurnTowards(Vector{1.0f, 0.05f, 0.7f});
    const Vector l_vExpected = NormalizeVector(Vector{1.0f, 0.05f, 0.0f});
    EXPECT_NEAR(l_pCreature->m_vOrientation.x, l_vExpected.x, 0.00001f);
    EXPECT_NEAR(l_pCreature->m_vOrientation.y, l_vExpected.y, 0.00001f);
    EXPECT_EQ(l_pCreature->m_vOrientation.z, 0.0f);
}

// ---- position corrections ----

struct CorrectionCase {
    const char* m_pName;
    // From the creature to the position it should have, so a positive x means the target is ahead
    // of it.
    Vector m_vOffset;
    uint16_t m_nAnimation;
    bool m_bSnaps;
    // The shuffle step queued; 0 for none.
    uint16_t m_nShuffle;
};

void PrintTo(const CorrectionCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class CorrectionTest : public CreatureMovementTest, public ::testing::WithParamInterface<CorrectionCase> {};

TEST_P(CorrectionTest, SnapsFarOrNearAndBlendsBetweenWithAShuffleStepWhileStanding)
{
    Place(2, 2);
    const CorrectionCase& l_case = GetParam();
    const Vector l_vAt{10.0f, 10.0f, 0.0f};
    CQDCCreature* l_pCreature = Creature(l_vAt);
    l_pCreature->m_nAnimation = l_case.m_nAnimation;
    const Vector l_vTarget = l_vAt + l_case.m_vOffset;
    l_pCreature->StartPositionCorrection();
    EXPECT_EQ(l_pCreature->m_nCorrectionTimeLeft, 512u);
    l_pCreature->SmoothPosition(l_vTarget);
    // The cases fix the limits: a distance of 4 or more snaps, measured diagonally too (3, 3 is
    // 4.24 away), and so does a tiny one of 0.003. At 3.9 the creature still blends.
    if (l_case.m_bSnaps) {
        EXPECT_EQ(l_pCreature->m_nCorrectionTimeLeft, 0u);
        EXPECT_TRUE(l_pCreature->m_vPosition == l_vTarget);
    } else {
        // 479 of the 512 ms are left: the creature keeps 479 / 512 of its offset from the target.
        EXPECT_EQ(l_pCreature->m_nCorrectionTimeLeft, 512u - kFrame);
        const float l_fKeep = 479.0f / 512.0f;
        // For the case 0.3 ahead the creature keeps 0.3 x 479 / 512 = 0.281 of the gap and so
        // stands at x = 10.019 after the first frame.
        EXPECT_NEAR(l_pCreature->m_vPosition.x, l_vTarget.x - l_case.m_vOffset.x * l_fKeep, 0.0001f);
        EXPECT_NEAR(l_pCreature->m_vPosition.y, l_vTarget.y - l_case.m_vOffset.y * l_fKeep, 0.0001f);
    }
    // The step follows the larger part of the offset as the creature sees it: (0.1, 0.3) is a step
    // to the left, not forward. Offsets of 0.15 are too small for one, and a walking creature
    // takes none.
    if (l_case.m_nShuffle == 0) {
        EXPECT_EQ(l_pCreature->GetQueueCount(), 0);
    } else {
        ASSERT_EQ(l_pCreature->GetQueueCount(), 1);
        const CQDCAnimQueueEntry& r_entry = l_pCreature->GetQueueEntry(0);
        EXPECT_EQ(r_entry.m_nAnimation, l_case.m_nShuffle);
        // The step fills what is left of the correction; its record is spent on the queueing.
        EXPECT_EQ(r_entry.m_pData, nullptr);
        EXPECT_EQ(r_entry.m_nDuration, 512u - kFrame);
    }
    // Once the time is up the creature stands on the target.
    l_pCreature->m_nFrameTimeStep = 600;
    // The frame of 600 ms is longer than the 479 ms left. The time left is unsigned, so it has to
    // stop at 0 instead of wrapping, and the position must equal the target exactly.
    l_pCreature->SmoothPosition(l_vTarget);
    EXPECT_TRUE(l_pCreature->m_vPosition == l_vTarget);
}

// The creature faces +x; left of it is +y.
INSTANTIATE_TEST_SUITE_P(Corrections, CorrectionTest,
                         ::testing::Values(CorrectionCase{"FourUnitsAwaySnaps", {4.0f, 0.0f, 0.0f}, 0, true, 0},
                                           CorrectionCase{"FarAwayDiagonallySnaps", {3.0f, 3.0f, 0.0f}, 0, true, 0},
                                           CorrectionCase{"HardlyAwaySnaps", {0.003f, 0.0f, 0.0f}, 0, true, 0},
                                           CorrectionCase{"ShortOfFourUnitsBlends", {3.9f, 0.0f, 0.0f}, 2, false, 0},
                                           CorrectionCase{"AheadStepsForward", {0.3f, 0.0f, 0.0f}, 0, false, 24},
                                           CorrectionCase{"BehindStepsBack", {-0.3f, 0.05f, 0.0f}, 1, false, 25},
                                           CorrectionCase{"LeftStepsLeft", {0.1f, 0.3f, 0.0f}, 0, false, 27},
                                           CorrectionCase{"RightStepsRight", {0.0f, -0.3f, 0.0f}, 1, false, 26},
                                           CorrectionCase{"ANudgeTakesNoStep", {0.0f, 0.15f, 0.0f}, 0, false, 0},
                                           CorrectionCase{"WalkingTakesNoStep", {0.3f, 0.0f, 0.0f}, 2, false, 0}),
                         [](const ::testing::TestParamInfo<CorrectionCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// ---- the ground ----

struct GroundCase {
    const char* m_pName;
    Vector m_vAt;
    // The height the caller believes the ground to have. It only chooses between levels: with one
    // level the result is 0 even for a guess of 40.
    float m_fGuess;
    float m_fHeight;
};

void PrintTo(const GroundCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class GroundTest : public CreatureMovementTest, public ::testing::WithParamInterface<GroundCase> {};

// A floor tile at level 0, a floor tile raised to level 2, a pillar tile.
TEST_P(GroundTest, FindsTheWalkSurfaceUnderThePointOrKeepsNineOffIt)
{
    // Tiles are 10 units wide, so the floor spans x 0 to 10, the raised and turned tile 10 to 20
    // and the pillar tile 20 to 30; x = 35 is off the grid. The pillar stands at its tile's
    // centre, x = 25.
    Place(3, 1, {GridTile{kGeneratedFloor}, GridTile{kGeneratedFloor, 1, 2}, GridTile{kGeneratedPillar}});
    const GroundCase& l_case = GetParam();
    Vector l_vAt = l_case.m_vAt;
    // Starts as a vector that is not a valid answer, so the checks below prove that the normal is
    // written even where no ground is found.
    Vector l_vNormal{1.0f, 1.0f, 1.0f};
    CQDCCreature::ComputeZValue(Area(), l_vAt, l_case.m_fGuess, &l_vNormal);
    EXPECT_FLOAT_EQ(l_vAt.z, l_case.m_fHeight);
    EXPECT_FLOAT_EQ(l_vAt.x, l_case.m_vAt.x);
    EXPECT_FLOAT_EQ(l_vAt.y, l_case.m_vAt.y);
    EXPECT_NEAR(l_vNormal.x, 0.0f, 0.00001f);
    EXPECT_NEAR(l_vNormal.y, 0.0f, 0.00001f);
    EXPECT_NEAR(l_vNormal.z, 1.0f, 0.00001f);
}

INSTANTIATE_TEST_SUITE_P(Ground, GroundTest,
                         ::testing::Values(GroundCase{"OnTheFloor", {5.0f, 5.0f, 3.0f}, 0.0f, 0.0f},
                                           GroundCase{"WithAWrongGuess", {5.0f, 5.0f, 3.0f}, 40.0f, 0.0f},
                                           GroundCase{"OnARaisedTurnedTile", {15.0f, 5.0f, 0.0f}, 0.0f, 2.0f},
                                           GroundCase{"OnACellCorner", {2.0f, 2.0f, 0.0f}, 0.0f, 0.0f},
                                           GroundCase{"InsideThePillar", {25.0f, 5.0f, 0.0f}, 0.0f, 9.0f},
                                           GroundCase{"BesideThePillar", {22.0f, 5.0f, 0.0f}, 0.0f, 0.0f},
                                           GroundCase{"OffTheTiles", {35.0f, 5.0f, 0.0f}, 0.0f, 9.0f},
                                           GroundCase{"BelowTheGrid", {5.0f, -1.0f, 0.0f}, 0.0f, 9.0f}),
                         [](const ::testing::TestParamInfo<GroundCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// A tile of two walkable levels: the ground at 0 over the whole square and a gallery at 5 over its
// west half (authored about the centre, -5 to 5), each two faces, with a box tree over the four
// faces. A misplaced box leaves face 1 (the ground's north-east half) outside the tree.
std::string TwoLevelWalkMesh(bool a_bMisplacedBox)
{
    using qdv::test::WalkMeshTreeNode;
    qdv::test::TileWalkMeshLayout l_layout;
    const int l_nFloor = qdv::test::kGeneratedFloorMaterial;
    l_layout.vertices = {{-5, -5, 0}, {5, -5, 0}, {-5, 5, 0}, {5, 5, 0},
                         {-5, -5, 5}, {0, -5, 5}, {-5, 5, 5}, {0, 5, 5}};
    // Three vertex indices and the surface material. The ground is split along the diagonal from
    // south-east to north-west, with face 1 on its north-east side.
    l_layout.faces = {{0, 1, 2, l_nFloor}, {1, 3, 2, l_nFloor}, {4, 5, 6, l_nFloor}, {5, 7, 6, l_nFloor}};
    const WalkMeshTreeNode l_ground{{-5, -5, 0}, {5, 5, 0}, -1};
    const WalkMeshTreeNode l_gallery{{-5, -5, 5}, {0, 5, 5}, -1};
    // The box is taken by value, so the shared ground and gallery nodes keep their -1, which marks
    // a node that has children instead of a face.
    const auto l_leaf = [](WalkMeshTreeNode a_box, int32_t a_nFace) {
        a_box.face = a_nFace;
        return a_box;
    };
    WalkMeshTreeNode l_face1 = l_leaf(l_ground, 1);
    if (a_bMisplacedBox) {
        // The box shrinks to x 4.5 to 5 and y -5 to -4.5, a scrap in the south-east corner. A
        // search through the tree for a point in the north-east then misses face 1, although the
        // face itself is still in the mesh.
        l_face1.corner1[0] = 4.5f;
        l_face1.corner2[1] = -4.5f;
    }
    // Pre-order: the root, the ground with its two faces, the gallery with its two.
    l_layout.tree = {{{-5, -5, 0}, {5, 5, 5}, -1}, l_ground, l_leaf(l_ground, 0), l_face1,
                     l_gallery,                    l_leaf(l_gallery, 2), l_leaf(l_gallery, 3)};
    return qdv::test::WriteTileWalkMesh(l_layout);
}

struct LevelCase {
    const char* m_pName;
    bool m_bMisplacedBox;
    float m_fX;
    float m_fGuess;
    float m_fHeight;
};

void PrintTo(const LevelCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class GroundLevelTest : public CreatureMovementTest, public ::testing::WithParamInterface<LevelCase> {};

// The level near the guess wins, else the highest one; a face the tree leaves out is still ground.
TEST_P(GroundLevelTest, TakesTheLevelNearTheGuessElseTheHighest)
{
    const LevelCase& l_case = GetParam();
    Place(1, 1);
    CQDWalkMesh* l_pMesh = Area()->GetTile(0, 0)->GetWalkMesh();
    ASSERT_NE(l_pMesh, nullptr);
    const std::string l_sMesh = TwoLevelWalkMesh(l_case.m_bMisplacedBox);
    // Replaces the generated floor of this tile in place. The records are made anew for each test,
    // so the other tests don't see the two-level mesh.
    l_pMesh->LoadFromData(reinterpret_cast<const uint8_t*>(l_sMesh.data()), l_sMesh.size());
    ASSERT_EQ(l_pMesh->GetWalkable().m_nFaces, 4);
    // Without a tree the misplaced box would have no effect and its case would prove nothing.
    ASSERT_GE(l_pMesh->GetTreeRoot(), 0);
    // Mesh coordinates are taken about the tile's centre, so (2.5, 8) is (-2.5, 3) and has the
    // gallery above the ground, while (8, 8) is (3, 3), east of the gallery and on face 1.
    Vector l_vAt{l_case.m_fX, 8.0f, 0.0f};
    Vector l_vNormal{1.0f, 1.0f, 1.0f};
    CQDCCreature::ComputeZValue(Area(), l_vAt, l_case.m_fGuess, &l_vNormal);
    EXPECT_FLOAT_EQ(l_vAt.z, l_case.m_fHeight);
    EXPECT_NEAR(l_vNormal.z, 1.0f, 0.00001f);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, GroundLevelTest,
    ::testing::Values(LevelCase{"GroundNearItsGuess", false, 2.5f, 0.2f, 0.0f},
                      LevelCase{"GalleryNearItsGuess", false, 2.5f, 4.5f, 5.0f},
                      LevelCase{"FarFromBothTheHighest", false, 2.5f, 40.0f, 5.0f},
                      LevelCase{"EastOfTheGalleryOnlyTheGround", false, 8.0f, 5.0f, 0.0f},
                      LevelCase{"AFaceOutsideTheTreeIsStillGround", true, 8.0f, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<LevelCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CreatureMovementTest, WithoutAnAreaTheGroundIsAtNine)
{
    Vector l_vAt{5.0f, 5.0f, 0.0f};
    Vector l_vNormal{0.0f, 1.0f, 0.0f};
    // A null area is answered like a point off the tiles: height 9 and a normal that points
    // straight up, so the caller's old normal does not survive.
    CQDCCreature::ComputeZValue(nullptr, l_vAt, 0.0f, &l_vNormal);
    EXPECT_EQ(l_vAt.z, 9.0f);
    EXPECT_EQ(l_vNormal.z, 1.0f);
}

TEST_F(CreatureMovementTest, AWalkOntoARaisedTileClimbsItsHeight)
{
    Place(2, 1, {GridTile{kGeneratedFloor}, GridTile{kGeneratedFloor, 0, 1}});
    CQDCCreature* l_pCreature = Creature({8.0f, 5.0f, 0.0f});
    // Both path points have z = 0. The creature must end at z = 1 all the same, because its height
    // comes from the ground under it and not from the path.
    const Vector l_aPath[2] = {{8.0f, 5.0f, 0.0f}, {13.0f, 5.0f, 0.0f}};
    l_pCreature->SetPath(2, l_aPath);
    ASSERT_EQ(l_pCreature->PlayAnimation(2), 1);
    ASSERT_GE(WalkToTheEnd(l_pCreature), 0);
    EXPECT_NEAR(l_pCreature->m_vPosition.x, 13.0f, 0.01f);
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition.z, 1.0f);
}

TEST_F(CreatureMovementTest, ACreatureVanishesOnUnexploredGroundAndAppearsOnExplored)
{
    Place(2, 1);
    Area()->m_nFlags |= 0x1u;
    // The tiles are marked before the creature is made, since its first SetPosition already reads
    // them.
    Area()->GetTile(0, 0)->m_bExplored = 1;
    Area()->GetTile(1, 0)->m_bExplored = 0;
    CQDCCreature* l_pCreature = Creature({5.0f, 5.0f, 0.0f});
    EXPECT_EQ(l_pCreature->m_bTileExplored, 1);
    EXPECT_EQ(l_pCreature->m_bShown, 1);
    l_pCreature->SetPosition(Vector{15.0f, 5.0f, 0.0f});
    EXPECT_EQ(l_pCreature->m_bTileExplored, 0);
    EXPECT_EQ(l_pCreature->m_bShown, 0);
    // Hiding takes effect at once, without a fade.
    EXPECT_EQ(l_pCreature->m_nFadeState, 0);
    // Another move on the same unexplored tile: nothing changes, and the creature must not
    // reappear just because it moved.
    l_pCreature->SetPosition(Vector{16.0f, 5.0f, 0.0f});
    EXPECT_EQ(l_pCreature->m_bShown, 0);
    l_pCreature->SetPosition(Vector{5.0f, 5.0f, 0.0f});
    EXPECT_EQ(l_pCreature->m_bTileExplored, 1);
    EXPECT_EQ(l_pCreature->m_bShown, 1);
    // Coming back onto explored ground starts a fade, unlike the vanishing above, which leaves the
    // state at 0.
    EXPECT_EQ(l_pCreature->m_nFadeState, 1);
}

}  // namespace qdccreature_movement_test
