// The creature's AI update (AI levels, heartbeat and end-of-round timing), the experience award and
// the exploration of tiles around a player's creature.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "actionfixture.h"
#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverworld/qdsworldobjects.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace qdscreature_aiupdate_test {

// The world, area, clock and script counts come from the action fixture, so each test sets just
// the fields its case depends on and then drives the creature by hand.
class AIUpdateTest : public ActionTest {};

TEST_F(AIUpdateTest, HeartbeatAtLevelZeroRunsOnEverySixtyFourthCheck)
{
    DefineScripts({"beat"});
    // The area counts no players and the creature is put at level 0, the state in which checks
    // that reach the interval still do not run the script.
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    m_pArea->m_nPlayersInArea = 0;
    m_pMaster->SetAILevel(l_pCreature, 0);
    l_pCreature->m_sScripts[0] = "beat";
    l_pCreature->m_nHeartbeatInterval = 6400;
    l_pCreature->m_nHeartbeatCounter = 0;
    // Dating the last heartbeat to the current day and time makes the first update measure its own
    // 6400 ms and nothing from before the test.
    l_pCreature->m_nLastHeartbeatDay = m_nDay;
    l_pCreature->m_nLastHeartbeatTime = m_nTime;
    // Each of these 99 updates reaches the 6400 interval, yet none runs the script; the hundredth
    // does. A change to the ratio of checks to runs at level 0 shows up here.
    for (int i = 0; i < 99; ++i) {
        Update(l_pCreature, 6400);
    }
    EXPECT_EQ(RunCount("beat"), 0);
    Update(l_pCreature, 6400);
    EXPECT_EQ(RunCount("beat"), 1);
    // A hundred updates must not have raised the level by themselves, or the count above would
    // have been taken at the wrong rate.
    EXPECT_EQ(l_pCreature->m_nAILevel, 0);

    // Awake, every check past the interval runs it.
    m_pMaster->SetAILevel(l_pCreature, 1);
    // The step of 7200 lies 800 past the interval, and at level 1 a single such check is enough.
    Update(l_pCreature, 7200);
    EXPECT_EQ(RunCount("beat"), 2);
}

// A paused world stops the world timer; the player's queue summary still refreshes, on the second
// pause timer that runs through every pause.
TEST_F(AIUpdateTest, QueueSummaryRefreshesEveryThreeTenthsOfASecondThroughAPause)
{
    CQDSCreature* l_pPlayer = AddCreature(5.0f, 5.0f);
    l_pPlayer->m_bPlayerCharacter = 1;
    auto* l_pFreeRunning = new CQDWorldTimer;
    m_app.GetInternal()->m_pSecondPauseTimer = l_pFreeRunning;
    // Steps of 100 ms on the free-running timer alone.
    l_pFreeRunning->SetFixedTimeStep(1, 10);
    // Moves only the free-running timer and then updates the creature once, by AIUpdate itself.
    // The world timer gets no step here, so a refresh that depended on it would not come.
    const auto l_runOn = [&](int a_nSteps) {
        for (int i = 0; i < a_nSteps; ++i) {
            l_pFreeRunning->Update();
        }
        l_pPlayer->AIUpdate();
    };
    // Three steps make 300 ms, enough for the first refresh, which stores the timer's current
    // microseconds as the new starting point.
    l_runOn(3);
    const uint64_t l_nFirst = l_pPlayer->m_nLastPlayerTick;
    EXPECT_EQ(l_nFirst, l_pFreeRunning->GetCurrentMicroseconds());
    // At 200 ms after the last refresh the stored tick must stay. One more step reaches exactly
    // 300 ms and refreshes, so the limit itself already counts as elapsed.
    l_runOn(2);
    EXPECT_EQ(l_pPlayer->m_nLastPlayerTick, l_nFirst);
    l_runOn(1);
    EXPECT_EQ(l_pPlayer->m_nLastPlayerTick, l_nFirst + 300000);
}

TEST_F(AIUpdateTest, PlayerCharacterIsBackAtVeryHighAndItsAssociateHigh)
{
    CQDSCreature* l_pPlayer = AddCreature(5.0f, 5.0f);
    // The flag in the stats marks the player here. The associate is known only by its master's id,
    // which is why that id is set before either creature is updated.
    l_pPlayer->m_pStats->m_bIsPC = 1;
    CQDSCreature* l_pAssociate = AddCreature(7.0f, 5.0f);
    l_pAssociate->m_oidMaster = l_pPlayer->m_idSelf;
    Update(l_pPlayer);
    Update(l_pAssociate);
    EXPECT_EQ(l_pPlayer->m_nAILevel, 4);
    EXPECT_EQ(l_pAssociate->m_nAILevel, 3);
    // The log has to be flushed before the file is read, or the line could still be waiting in a
    // buffer and the search would miss it.
    m_base.m_pDebug->FlushLogFile();
    EXPECT_NE(m_install.ReadFile("logs/testLog1.txt").find("AI Level was not Very High! Reset to Very High."),
              std::string::npos);
}

TEST_F(AIUpdateTest, EndOfRoundScriptRunsAtMostOncePerSixSeconds)
{
    DefineScripts({"round"});
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    l_pCreature->m_sScripts[6] = "round";
    l_pCreature->m_bInCombat = 1;
    // The time-out far exceeds the 18 updates of 1000 ms, so combat cannot lapse while the rounds
    // are being timed.
    l_pCreature->m_nCombatTimeout = 100000;
    // The numbers of the updates that ran the script are kept, not just their count, so the
    // spacing is tested as well. Runs on 7 and 13 are six updates, or 6000 ms, apart; the next
    // would fall on 19, after the loop.
    std::vector<int> l_runs;
    for (int i = 1; i <= 18; ++i) {
        const int l_nBefore = RunCount("round");
        Update(l_pCreature, 1000);
        if (RunCount("round") != l_nBefore) {
            l_runs.push_back(i);
        }
    }
    EXPECT_EQ(l_runs, (std::vector<int>{7, 13}));
    // In combat a sleeping creature wakes to normal.
    EXPECT_EQ(l_pCreature->m_nAILevel, 2);

    // The combat time-out ends combat.
    l_pCreature->m_nCombatTimeout = 500;
    // A single step of 1000 already exceeds the time-out of 500. The result is read after two
    // updates, so the test does not say which of them ends combat.
    Update(l_pCreature, 1000);
    Update(l_pCreature, 1000);
    EXPECT_EQ(l_pCreature->m_bInCombat, 0);
    EXPECT_EQ(l_pCreature->m_nPostCombatValue, 100);
}

TEST_F(AIUpdateTest, ExperienceIsSharedWithPlayersWithinFortyUnits)
{
    CQDSCreature* l_pVictim = AddCreature(15.0f, 15.0f);
    l_pVictim->m_pStats->m_bIsPC = 0;
    // The victim starts in another faction than its killers, since a shared faction cancels the
    // award, as the end of this test shows.
    l_pVictim->m_pStats->m_nFactionId = 2;
    l_pVictim->m_pStats->m_fChallengeRating = 5.0f;
    CQDSCreature* l_pKiller = AddCreature(16.0f, 15.0f);
    CQDSCreature* l_pNear = AddCreature(15.0f, 15.0f);
    CQDSCreature* l_pFar = AddCreature(15.0f, 15.0f);
    CQDSCreature* l_pHenchman = AddCreature(14.0f, 15.0f);
    // The killer's party: faction 1, every member of level 5.
    for (CQDSCreature* l_pMember : {l_pKiller, l_pNear, l_pFar, l_pHenchman}) {
        m_factions.GetFaction(1)->AddMember(l_pMember->m_idSelf, 1);
        l_pMember->m_pStats->m_nNumClasses = 1;
        l_pMember->m_pStats->m_aClasses[0].m_nLevel = 5;
    }
    for (CQDSCreature* l_pPlayer : {l_pKiller, l_pNear, l_pFar}) {
        l_pPlayer->m_bPlayerCharacter = 1;
    }
    // Reads the running totals in the order killer, near, far, henchman. The totals are not reset
    // between awards, so later expectations are multiples of the first share.
    const auto l_gained = [&]() {
        std::vector<uint32_t> l_amounts;
        for (CQDSCreature* l_pMember : {l_pKiller, l_pNear, l_pFar, l_pHenchman}) {
            l_amounts.push_back(l_pMember->m_pStats->m_nExperience);
        }
        return l_amounts;
    };
    // Positions by hand: the area is only 30 units wide.
    l_pNear->m_vPosition[0] = 15.0f + 39.0f;
    // Seen from the victim at x = 15, the near player stands 39 units away and the far one 41, one
    // on each side of the limit of 40. Both are moved after being added, because these places lie
    // outside the area.
    l_pFar->m_vPosition[0] = 15.0f + 41.0f;
    l_pVictim->AwardExperience(l_pKiller->m_idSelf);
    // The arguments are the party's level, 5 for all members. The value is taken while no server
    // options are set, which the comparison at the end relies on.
    const float l_fValue = l_pVictim->ComputeExperienceValue(5, 5);
    // Two players and a henchman share: weight 2.25. The far player and the henchman get nothing.
    const auto l_nShare = static_cast<uint32_t>(l_fValue / 2.25f);
    // A share of zero would make the expected totals all zero and the test would pass without an
    // award, so it stops here in that case.
    ASSERT_GT(l_nShare, 0u);
    // Each player in range receives the value divided by 2.25, which is a weight of 1; the
    // remaining 0.25 is the henchman's. Its part lowers the players' shares but is paid to nobody.
    EXPECT_EQ(l_gained(), (std::vector<uint32_t>{l_nShare, l_nShare, 0, 0}));

    // A trap kills for the creature that set it.
    CQDSObject* l_pTrapped = AddObject(QD_OBJECT_TYPE_TRIGGER, 16.0f, 15.0f);
    CQDSTrapData l_trap;
    l_trap.m_bTrapped = 1;
    l_trap.m_oidCreator = l_pKiller->m_idSelf;
    SetObjectTrapData(l_pTrapped, l_trap);
    // The award names the trapped object as killer, and the trap data leads back to the creature
    // that earns. The fraction is cut off at each award: a value of 101 would give 44 twice, so 88
    // and not 89.
    l_pVictim->AwardExperience(l_pTrapped->m_idSelf);
    EXPECT_EQ(l_gained(), (std::vector<uint32_t>{2 * l_nShare, 2 * l_nShare, 0, 0}));

    // A killer of the victim's own faction earns nothing.
    l_pVictim->m_pStats->m_nFactionId = 1;
    l_pVictim->AwardExperience(l_pKiller->m_idSelf);
    EXPECT_EQ(l_gained(), (std::vector<uint32_t>{2 * l_nShare, 2 * l_nShare, 0, 0}));

    // The party's levels count up to the server's highest character level only.
    auto* l_pOptions = new CQDPlayOptions;  // the server deletes it
    // With a cap of 3, the levels (5, 5) count as (3, 3), so both calls agree. The comparison with
    // the earlier uncapped value proves that the cap changed something.
    l_pOptions->m_nMaxLevel = 3;
    m_app.GetInternal()->m_pServerOptions = l_pOptions;
    EXPECT_FLOAT_EQ(l_pVictim->ComputeExperienceValue(5, 5), l_pVictim->ComputeExperienceValue(3, 3));
    EXPECT_NE(l_pVictim->ComputeExperienceValue(5, 5), l_fValue);
}

// Lays out five by five floor tiles, 10 units wide, with one mark for each. The mark of a tile is
// at row * 5 + column, so (2, 2) is mark 12, its neighbours in the row are 11 and 13, and those in
// the column 7 and 17.
class ExplorationTest : public ActionTest {
public:
    void SetUp() override
    {
        ActionTest::SetUp();
        Tiles(5, 5);
        m_marks.assign(25, 0);
    }
    // Any value other than zero counts as explored, so the count does not depend on what the flood
    // writes.
    int Marked() const
    {
        int l_nCount = 0;
        for (uint8_t l_nMark : m_marks) {
            l_nCount += l_nMark != 0 ? 1 : 0;
        }
        return l_nCount;
    }
    // A closed door on the border between (2, 2) and (3, 2), facing along x (over it) or y.
    CQDSDoor* BorderDoor(float a_fFacingX, float a_fFacingY, int32_t a_nType, int32_t a_nGeneric)
    {
        // x = 30 is the border between columns 2 and 3, and y = 25 the middle of row 2.
        auto* l_pDoor = static_cast<CQDSDoor*>(AddObject(QD_OBJECT_TYPE_DOOR, 30.0f, 25.0f));
        l_pDoor->m_vOrientation[0] = a_fFacingX;
        l_pDoor->m_vOrientation[1] = a_fFacingY;
        l_pDoor->SetOpenState(CQDDoorObstacle::STATE_CLOSED);
        // The type goes into the appearance field. A type of 0 leaves the decision on sight to the
        // generic row, while a typed door stops the flood without regard to that row.
        l_pDoor->m_nAppearance = static_cast<uint32_t>(a_nType);
        l_pDoor->m_nGenericType = static_cast<uint32_t>(a_nGeneric);
        // Within half a unit of the border the door is listed on the tiles of both sides.
        m_pArea->GetTileAt(2, 2)->m_aDoors.push_back(l_pDoor->m_idSelf);
        m_pArea->GetTileAt(3, 2)->m_aDoors.push_back(l_pDoor->m_idSelf);
        return l_pDoor;
    }
    std::vector<uint8_t> m_marks;
};

TEST_F(ExplorationTest, DepthOneMarksOneTileAndDepthThreeTheDiamond)
{
    // The depth counts the starting tile, so depth 1 takes no step and depth 3 takes two: 1 + 4 +
    // 8 = 13 tiles.
    m_pArea->ExploreFromTile(m_marks, 1, 2, 2, 5.0f, 5.0f);
    EXPECT_EQ(Marked(), 1);
    EXPECT_EQ(m_marks[12], 1);
    m_marks.assign(25, 0);
    m_pArea->ExploreFromTile(m_marks, 3, 2, 2, 5.0f, 5.0f);
    // The tile, its four neighbours and theirs: 13 tiles within two steps.
    EXPECT_EQ(Marked(), 13);
}

// One closed or open door on the border and whether it should stop the flood. The facing is a
// direction vector; the state is set last, after the door has been built as closed.
struct DoorCase {
    const char* name;
    float facingX, facingY;
    int32_t type, generic, state;
    bool stops;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const DoorCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class DoorCases : public ExplorationTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorCases, ClosedDoorFacingOverTheBorderStopsTheFlood)
{
    const DoorCase& c = GetParam();
    // Generic row 0 does not block sight, row 1 does.
    auto l_pTable = std::make_unique<C2DA>();
    const char l_aText[] = "\nLabel BlockSight\n0 Light 0\n1 Heavy 1\n";
    // The length leaves out the string's terminating zero. A table that fails to load ends the
    // test, since the generic cases would mean nothing without its rows.
    ASSERT_NE(l_pTable->Load2DArrayFromText(l_aText, sizeof(l_aText) - 1), 0);
    // The rules take ownership of the table, so the local pointer is empty from here on.
    g_pRules->GetTwoDimArrays()->m_pGenericDoors = std::move(l_pTable);
    CQDSDoor* l_pDoor = BorderDoor(c.facingX, c.facingY, c.type, c.generic);
    // The door's state follows its animation.
    l_pDoor->SetOpenState(c.state);
    // Depth 2 allows a single step, so tile 13 can be reached only straight through the door. The
    // way round by the row above takes three steps, and a greater depth would hide a door that
    // stops the flood.
    m_pArea->ExploreFromTile(m_marks, 2, 2, 2, 5.0f, 5.0f);
    EXPECT_EQ(m_marks[13] != 0, !c.stops);
    // The neighbour on the side without a door shows that the flood ran at all; otherwise an
    // unmarked tile 13 would prove nothing.
    EXPECT_NE(m_marks[11], 0);

    CQDSPathfindInfo l_request;
    // Start and goal are the middles of tiles (2, 2) and (3, 2), one on either side of the door.
    l_request.m_vStart[0] = 25.0f;
    l_request.m_vStart[1] = 25.0f;
    l_request.m_vGoal[0] = 35.0f;
    l_request.m_vGoal[1] = 25.0f;
    // Around the door is a longer way, still within the depth.
    EXPECT_EQ(m_pArea->IsGoalReachableByRegions(&l_request), 1);
}

// The facings (0.8, 0.6) and (0.6, 0.8) lie close to either side of the diagonal: the first counts
// as facing over the border, the second as along it. The last two typed doors would stop the flood
// but for their facing or state.
INSTANTIATE_TEST_SUITE_P(
    Table, DoorCases,
    ::testing::Values(DoorCase{"TypedDoorFacingOver", 1.0f, 0.0f, 3, 0, CQDDoorObstacle::STATE_CLOSED, true},
                      DoorCase{"GenericBlockingSight", 0.8f, 0.6f, 0, 1, CQDDoorObstacle::STATE_CLOSED, true},
                      DoorCase{"GenericNotBlockingSight", 1.0f, 0.0f, 0, 0, CQDDoorObstacle::STATE_CLOSED, false},
                      DoorCase{"FacingAlongTheBorder", 0.6f, 0.8f, 3, 0, CQDDoorObstacle::STATE_CLOSED, false},
                      DoorCase{"Open", 1.0f, 0.0f, 3, 0, CQDDoorObstacle::STATE_OPEN1, false}),
    [](const ::testing::TestParamInfo<DoorCase>& a_info) { return std::string(a_info.param.name); });

// The node a floor tile floods by: its own path node ('A', four exits), the record's sight node,
// or the record's door-closed node while a typed door listed on the tile is closed. Node 'L' has
// only the exits up and down.
struct FloodNodeCase {
    // A sight node of 0 means the record has none, and the tile falls back to its own path node.
    // The last field is the expected result, whether tiles 11 and 13 are reached.
    const char* name;
    char visibility, doorVisibility;
    int32_t type, state;
    int listed;
    bool sideways;
};

void PrintTo(const FloodNodeCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class FloodNodeCases : public ExplorationTest, public ::testing::WithParamInterface<FloodNodeCase> {};

TEST_P(FloodNodeCases, TileFloodsByTheNodeItsRecordAndDoorsChoose)
{
    const FloodNodeCase& c = GetParam();
    // The nodes are set on the mesh of the floor record and not on one tile, so what is set here
    // stays with the record after the flood.
    CQDWalkMesh* l_pMesh = m_pRecords->Get(kGeneratedFloor)->GetWalkMesh();
    l_pMesh->SetVisibilityNode(c.visibility);
    l_pMesh->SetVisibilityOrientation(0);
    l_pMesh->SetDoorVisibilityNode(c.doorVisibility);
    l_pMesh->SetDoorVisibilityOrientation(0);
    // A door in the middle of the tile, facing along the rows: it stops no step over a border.
    auto* l_pDoor = static_cast<CQDSDoor*>(AddObject(QD_OBJECT_TYPE_DOOR, 25.0f, 25.0f));
    l_pDoor->m_vOrientation[1] = 1.0f;
    l_pDoor->m_nAppearance = static_cast<uint32_t>(c.type);
    l_pDoor->SetOpenState(c.state);
    if (c.listed != 0) {
        m_pArea->GetTileAt(2, 2)->m_aDoors.push_back(l_pDoor->m_idSelf);
    }
    // One step again, so a side tile is marked only through a side exit of the starting tile and
    // not by a detour through the row above or below.
    m_pArea->ExploreFromTile(m_marks, 2, 2, 2, 5.0f, 5.0f);
    // Both nodes have the exits up and down, so these two tiles are marked in every case and only
    // the side tiles tell the nodes apart.
    EXPECT_NE(m_marks[7], 0);
    EXPECT_NE(m_marks[17], 0);
    EXPECT_EQ(m_marks[11] != 0, c.sideways);
    EXPECT_EQ(m_marks[13] != 0, c.sideways);

    // Hearing goes by the same nodes: the tile beside is one step away only through a side exit.
    CQDSPathfindInfo l_request;
    l_request.m_vStart[0] = 25.0f;
    l_request.m_vStart[1] = 25.0f;
    l_request.m_vGoal[0] = 15.0f;
    l_request.m_vGoal[1] = 25.0f;
    std::vector<uint8_t> l_marks(25, 0);
    // The search takes its goal from the area's current request, so the pointer must be set before
    // the call. It is cleared afterwards because the request is a local variable and the pointer
    // would outlive it.
    m_pArea->m_pCurrentRequest = &l_request;
    EXPECT_EQ(m_pArea->SearchRegionReach(l_marks, 2, 2, 2, 0), c.sideways ? 1 : 0);
    m_pArea->m_pCurrentRequest = nullptr;
    // Puts the record's nodes back to none. The checks above do not end the test when they fail,
    // so this is reached in that case too; an ASSERT placed before it could skip it.
    l_pMesh->SetVisibilityNode(0);
    l_pMesh->SetDoorVisibilityNode(0);
}

// The third case meets all conditions for the door-closed node: typed, closed and listed. Each
// case after it breaks exactly one of them and so floods by the sight node 'A', with its side
// exits.
INSTANTIATE_TEST_SUITE_P(
    Table, FloodNodeCases,
    ::testing::Values(
        FloodNodeCase{"OwnPathNode", 0, 'L', 0, CQDDoorObstacle::STATE_CLOSED, 1, true},
        FloodNodeCase{"SightNode", 'L', 0, 3, CQDDoorObstacle::STATE_CLOSED, 1, false},
        FloodNodeCase{"DoorClosedNodeWithTypedClosedDoor", 'A', 'L', 3, CQDDoorObstacle::STATE_CLOSED, 1, false},
        FloodNodeCase{"DoorClosedNodeNotForAnOpenDoor", 'A', 'L', 3, CQDDoorObstacle::STATE_OPEN1, 1, true},
        FloodNodeCase{"DoorClosedNodeNotForAGenericDoor", 'A', 'L', 0, CQDDoorObstacle::STATE_CLOSED, 1, true},
        FloodNodeCase{"DoorClosedNodeOnlyForDoorsListedOnTheTile", 'A', 'L', 3, CQDDoorObstacle::STATE_CLOSED, 0,
                      true}),
    [](const ::testing::TestParamInfo<FloodNodeCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ExplorationTest, ReachabilityAnswersForTheSameRegionAndAcrossAWall)
{
    CQDSPathfindInfo l_request;
    // Both points lie within tile (2, 2), so no border has to be crossed.
    l_request.m_vStart[0] = 21.0f;
    l_request.m_vStart[1] = 21.0f;
    l_request.m_vGoal[0] = 28.0f;
    l_request.m_vGoal[1] = 28.0f;
    EXPECT_EQ(m_pArea->IsGoalReachableByRegions(&l_request), 1);
    // Farther than the search reaches.
    l_request.m_vStart[0] = 1.0f;
    // From tile (0, 0) to (4, 4) is four columns and four rows, eight steps at the least.
    l_request.m_vStart[1] = 1.0f;
    l_request.m_vGoal[0] = 48.0f;
    l_request.m_vGoal[1] = 48.0f;
    EXPECT_EQ(m_pArea->IsGoalReachableByRegions(&l_request), 0);
    // The two sides of a wall tile with nothing around it.
    Tiles(1, 1, {{kGeneratedWall}});
    // Both points are on the same tile, at x = 2 and x = 8, but in different regions. Comparing
    // tiles alone would wrongly answer yes.
    l_request.m_vStart[0] = 2.0f;
    l_request.m_vStart[1] = 5.0f;
    l_request.m_vGoal[0] = 8.0f;
    l_request.m_vGoal[1] = 5.0f;
    EXPECT_EQ(m_pArea->IsGoalReachableByRegions(&l_request), 0);
}

TEST_F(ExplorationTest, ClearingThePlayersMapLeavesTheTilesAroundItExplored)
{
    CQDSCreature* l_pPlayer = AddCreature(5.0f, 5.0f);
    l_pPlayer->m_bPlayerCharacter = 1;
    // The refresh at the end works through the players, so the creature needs one, not just the
    // player flag.
    AddPlayer(l_pPlayer);
    const uint32_t l_oidArea = m_pArea->m_idSelf;
    l_pPlayer->PrepareExploredMaps(&l_oidArea, 1);
    l_pPlayer->SetAreaExplored(l_oidArea, 1);
    // The map is filled first so that there is something to clear. Only four of the 25 tiles may
    // remain: the player's own (0, 0) and (1, 0), (0, 1) and the diagonal (1, 1).
    l_pPlayer->SetAreaExplored(l_oidArea, 0);
    for (int32_t l_nRow = 0; l_nRow < 5; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < 5; ++l_nColumn) {
            EXPECT_EQ(l_pPlayer->GetTileExplored(l_oidArea, l_nColumn, l_nRow), l_nColumn <= 1 && l_nRow <= 1 ? 1 : 0)
                << l_nColumn << ", " << l_nRow;
        }
    }
    // With region exploration the flood of depth 8 reaches the whole small area.
    m_pArea->m_nFlags = 0x1;
    m_pArea->RefreshExplorationForPlayers();
    // The loop has just found this tile unexplored, so it can only have been marked by the
    // refresh.
    EXPECT_EQ(l_pPlayer->GetTileExplored(l_oidArea, 4, 4), 1);
}

}  // namespace qdscreature_aiupdate_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_aiupdate_test {

TEST_F(AIUpdateTest, LeavingTheAreaTellsThoseWhoPerceivedIt)
{
    CQDSCreature* l_pLeaving = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pWatcher = AddCreature(7.0f, 5.0f);
    CQDSCreature* l_pListener = AddCreature(9.0f, 5.0f);
    l_pWatcher->SetPerceptionEntry(l_pLeaving->m_idSelf, CQDSPerceptionEntry::kSeen | CQDSPerceptionEntry::kHeard);
    l_pListener->SetPerceptionEntry(l_pLeaving->m_idSelf, CQDSPerceptionEntry::kHeard);
    // Entering the area and perceiving may have queued events of their own; only those caused by
    // the removal should be counted.
    m_pMaster->ClearEventQueue();
    l_pLeaving->RemoveFromArea();
    EXPECT_EQ(l_pLeaving->m_oidArea, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pWatcher->GetPerceptionEntry(l_pLeaving->m_idSelf), nullptr);
    EXPECT_EQ(l_pListener->GetPerceptionEntry(l_pLeaving->m_idSelf), nullptr);
    std::vector<std::pair<uint32_t, int32_t>> l_losses;
    // The lambda collects the queue's pointers into a vector that lives as long as the loop. The
    // events are not taken out of the queue.
    for (CServerAIEvent* l_pEvent : [&] {
             std::vector<CServerAIEvent*> l_all;
             CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
             for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
                 l_all.push_back(r_queue.GetAtPos(l_pos));
             }
             return l_all;
         }()) {
        // The data is cast before its kind is known, but it is read only once the event id has
        // matched, since || stops at the first true operand. The order of the two tests must stay.
        auto* l_pEvent10 = static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData);
        // The area's own exit event goes elsewhere.
        if (l_pEvent->m_nEventId != QD_AI_EVENT_SCRIPT_EVENT || l_pEvent10->m_nType != 1) {
            continue;
        }
        EXPECT_EQ(l_pEvent->m_oidCaller, l_pLeaving->m_idSelf);
        l_losses.emplace_back(l_pEvent->m_oidObject, l_pEvent10->GetInteger(0));
    }
    // The listener, which only heard, gets 1; the watcher, which also saw, gets 1 and 3. So 1 is
    // the loss of hearing and 3 that of sight, sent as separate events. The order in the queue is
    // compared too.
    EXPECT_EQ(l_losses, (std::vector<std::pair<uint32_t, int32_t>>{
                            {l_pWatcher->m_idSelf, 1}, {l_pWatcher->m_idSelf, 3}, {l_pListener->m_idSelf, 1}}));

    // A player's creature that goes to another area only hears of the change.
    l_pWatcher->m_bPlayerCharacter = 1;
    AddPlayer(l_pWatcher);
    CQDSArea l_other(CResRef("actb"), 0, QD_OBJECT_INVALID);
    // The first call does not place the creature: it notes the wanted area, marks it as not loaded
    // and leaves the creature in no area, although it stood in the fixture's area before.
    l_pWatcher->AddToArea(&l_other, 3.0f, 4.0f, 0.0f, 0);
    EXPECT_EQ(l_pWatcher->m_oidDesiredArea, l_other.m_idSelf);
    EXPECT_EQ(l_pWatcher->m_bAreaLoaded, 0);
    EXPECT_EQ(l_pWatcher->m_oidArea, QD_OBJECT_INVALID);
    // Reported loaded, it is placed.
    l_pWatcher->AddToArea(&l_other, 3.0f, 4.0f, 0.0f, 0);
    EXPECT_EQ(l_pWatcher->m_oidArea, l_other.m_idSelf);
    // The other area is a local variable, so the creature leaves it before it is destroyed at the
    // end of the test.
    l_pWatcher->RemoveFromArea();
}

}  // namespace qdscreature_aiupdate_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_aiupdate_test {

struct ScriptEventCase {
    const char* name;
    uint32_t type;
    const char* script;  // in the slot before the event
    int32_t slot;
    const char* ran;
};

void PrintTo(const ScriptEventCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class ScriptEventCases : public AIUpdateTest, public ::testing::WithParamInterface<ScriptEventCase> {};

TEST_P(ScriptEventCases, EventRunsItsScript)
{
    const ScriptEventCase& c = GetParam();
    // Only the script expected to run is defined and counted, which for the default dialogue is
    // not the name held in the slot.
    DefineScripts({c.ran});
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    l_pCreature->m_sScripts[c.slot] = c.script;
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = c.type;
    // The handler is called directly and not through the event queue, so the script has run when
    // the call returns.
    l_pCreature->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x99, l_pEvent, m_nDay, m_nTime);
    EXPECT_EQ(RunCount(c.ran), 1);
}

// For types 1, 7 and 11 the script slot has the same number as the event, but type 31 uses slot
// 12, so the type cannot serve as an index. The name "default" in the dialogue slot is replaced by
// the standard conversation script.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptEventCases,
    ::testing::Values(ScriptEventCase{"DefaultDialogue", 7, "default", 7, "QD_G0_Conversat"},
                      ScriptEventCase{"OwnDialogue", 7, "talk", 7, "talk"},
                      ScriptEventCase{"Perception", 1, "seen", 1, "seen"},
                      ScriptEventCase{"UserDefined", 11, "mine", 11, "mine"},
                      ScriptEventCase{"Blocked", 31, "blocked", 12, "blocked"}),
    [](const ::testing::TestParamInfo<ScriptEventCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace qdscreature_aiupdate_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_aiupdate_test {

TEST_F(AIUpdateTest, DestroyEventDeletesOnlyADestroyableNonPlayerCreature)
{
    CQDSCreature* l_pPlayer = AddCreature(5.0f, 5.0f);
    l_pPlayer->m_bPlayerCharacter = 1;
    CQDSCreature* l_pStatue = AddCreature(7.0f, 5.0f);
    l_pStatue->m_bDestroyable = 0;
    // Two separate refusals, each with its own log line: being a player's creature, and having the
    // destroyable flag cleared. Afterwards the ids must still lead to the same objects.
    l_pPlayer->EventHandler(QD_AI_EVENT_DESTROY, QD_OBJECT_INVALID, nullptr, m_nDay, m_nTime);
    l_pStatue->EventHandler(QD_AI_EVENT_DESTROY, QD_OBJECT_INVALID, nullptr, m_nDay, m_nTime);
    EXPECT_EQ(m_app.GetCreatureById(l_pPlayer->m_idSelf), l_pPlayer);
    EXPECT_EQ(m_app.GetCreatureById(l_pStatue->m_idSelf), l_pStatue);
    m_base.m_pDebug->FlushLogFile();
    const std::string l_sLog = m_install.ReadFile("logs/testLog1.txt");
    EXPECT_NE(l_sLog.find("cannot be destroyed, 'cuz it's a PC!"), std::string::npos);
    EXPECT_NE(l_sLog.find("cannot be destroyed, 'cuz it's not destroyable!"), std::string::npos);

    // Not owned by the fixture: the creature deletes itself.
    auto* l_pMonster = new CQDSCreature(QD_OBJECT_INVALID, 1);
    l_pMonster->AddToArea(m_pArea.get(), 9.0f, 5.0f, 0.0f, 1);
    // The id is copied first because the event deletes the creature, and its memory may not be
    // read afterwards.
    const uint32_t l_oidMonster = l_pMonster->m_idSelf;
    l_pMonster->EventHandler(QD_AI_EVENT_DESTROY, QD_OBJECT_INVALID, nullptr, m_nDay, m_nTime);
    EXPECT_EQ(m_app.GetCreatureById(l_oidMonster), nullptr);
    // The creature must be gone from the area's list as well as from the lookup by id, or the area
    // would keep an id that leads nowhere.
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_oidMonster), 0);
}

}  // namespace qdscreature_aiupdate_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_aiupdate_test {

TEST_F(AIUpdateTest, TrapSearchFindsNearTrapsItCanBeatEveryThreeSecondsWhenIdle)
{
    CQDSCreature* l_pSearcher = AddCreature(5.0f, 5.0f);
    l_pSearcher->m_pStats->m_nFactionId = 2;
    // Standing idle: the wide search every three seconds.
    l_pSearcher->m_nAnimation = 0;
    // All traps lie on the searcher's row, y = 5, so the difference in x is the distance.
    auto l_trap = [&](float a_fX, int32_t a_nDC, bool a_bFlagged) {
        auto* l_pTrap = static_cast<CQDSTrigger*>(AddObject(QD_OBJECT_TYPE_TRIGGER, a_fX, 5.0f));
        l_pTrap->m_bTrapFlag = 1;
        l_pTrap->m_bTrapDetectable = 1;
        l_pTrap->m_nTrapDetectDC = a_nDC;
        l_pTrap->m_bTrapFlagged = a_bFlagged ? 1 : 0;
        return l_pTrap;
    };
    const auto l_found = [](CQDSTrigger* a_pTrap, uint32_t a_oidCreature) {
        return a_pTrap->m_lstTrapFinders.Contains(a_oidCreature) != 0;
    };
    // A detect DC far below any roll: found whenever searched for.
    CQDSTrigger* l_pNear = l_trap(10.0f, -30, false);
    // The near trap is 5 units away and this one 8, with the same easy DC, so only the distance
    // can keep it from being found.
    CQDSTrigger* l_pFar = l_trap(13.0f, -30, false);
    // At 1 unit this trap is well in range and stays hidden only because of its DC of 40. The next
    // one has the same DC at 1.5 units but is flagged, and a flagged trap is found without regard
    // to the DC.
    CQDSTrigger* l_pHard = l_trap(6.0f, 40, false);
    CQDSTrigger* l_pFlagged = l_trap(6.5f, 40, true);
    const uint32_t l_oid = l_pSearcher->m_idSelf;
    l_pSearcher->DoTrapDetection();
    EXPECT_TRUE(l_found(l_pNear, l_oid));
    EXPECT_FALSE(l_found(l_pFar, l_oid));
    EXPECT_FALSE(l_found(l_pHard, l_oid));
    EXPECT_TRUE(l_found(l_pFlagged, l_oid));

    // Not again before three seconds have passed.
    CQDSTrigger* l_pNew = l_trap(4.0f, -30, false);
    // The new trap is near and easy, so only the timing can hide it. At 2900 ms the search does
    // nothing; with 200 more, 3100 ms have passed and it runs again.
    Advance(2900);
    l_pSearcher->DoTrapDetection();
    EXPECT_FALSE(l_found(l_pNew, l_oid));
    Advance(200);
    l_pSearcher->DoTrapDetection();
    EXPECT_TRUE(l_found(l_pNew, l_oid));
}

}  // namespace qdscreature_aiupdate_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_aiupdate_test {

TEST_F(AIUpdateTest, TrapFoundByAPlayerOrItsAssociateIsToldToTheAssociates)
{
    CQDSCreature* l_pPlayer = AddCreature(5.0f, 5.0f);
    l_pPlayer->m_bPlayerCharacter = 1;
    l_pPlayer->m_pStats->m_nFactionId = 2;
    l_pPlayer->m_nAnimation = 0;
    // The summoned creature stands 24 units from the trap and never searches itself, so whatever
    // it knows must have come from its master.
    CQDSCreature* l_pSummon = AddCreature(30.0f, 5.0f);
    l_pPlayer->AddAssociate(l_pSummon->m_idSelf, 4);
    auto* l_pTrap = static_cast<CQDSTrigger*>(AddObject(QD_OBJECT_TYPE_TRIGGER, 6.0f, 5.0f));
    l_pTrap->m_bTrapFlag = 1;
    l_pTrap->m_bTrapDetectable = 1;
    l_pTrap->m_nTrapDetectDC = -30;
    // One search by the player does three things for the associate: it is entered among the trap's
    // finders, the trap's id is stored on it, and a command is recorded for it.
    l_pPlayer->DoTrapDetection();
    EXPECT_NE(l_pTrap->m_lstTrapFinders.Contains(l_pSummon->m_idSelf), 0);
    EXPECT_EQ(l_pSummon->m_oidTrapSeenByMaster, l_pTrap->m_idSelf);
    EXPECT_EQ(l_pSummon->m_nLastAssociateCommand, -14);
}

}  // namespace qdscreature_aiupdate_test
}  // namespace qdv::test
