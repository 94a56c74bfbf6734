#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <limits>
#include <string>

#include "areafixture.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test::area {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct SightCase {
    const char* name;
    float start[3];
    float end[3];
    int clear;
    // On a block inside a wall tile: the hit lies on the wall (x in [14.5, 15.5]).
    bool hitOnWall;
};

void PrintTo(const SightCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

// Row 0: floor, wall (x 14.5 to 15.5), floor; row 1: floor only.
class TileSight : public AreaTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(TileSight, WalksTheTilesAlongTheLine)
{
    AreaLayout l_layout;
    l_layout.m_nWidth = 3;
    l_layout.m_nHeight = 2;
    l_layout.m_aTiles = {kGeneratedFloor, kGeneratedWall, kGeneratedFloor};
    CQDSArea* l_pArea = LoadOneArea(l_layout);
    ASSERT_NE(l_pArea, nullptr);
    const SightCase& l_case = GetParam();
    float l_vHit[3] = {-1.0f, -1.0f, -1.0f};
    uint32_t l_oidDoor = 0;
    EXPECT_EQ(l_pArea->TestLineOfSight(l_case.start[0], l_case.start[1], l_case.start[2], l_case.end[0], l_case.end[1],
                                       l_case.end[2], l_vHit, &l_oidDoor, QD_OBJECT_INVALID, QD_OBJECT_INVALID, 0),
              l_case.clear);
    EXPECT_EQ(l_oidDoor, QD_OBJECT_INVALID);
    if (l_case.hitOnWall) {
        EXPECT_GE(l_vHit[0], 14.5f - 1e-3f);
        EXPECT_LE(l_vHit[0], 15.5f + 1e-3f);
        EXPECT_NEAR(l_vHit[1], l_case.start[1], 1e-3f);
    } else {
        EXPECT_EQ(l_vHit[0], 0.0f) << "set to 0 at entry";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Segments, TileSight,
    ::testing::Values(SightCase{"SameTile", {2, 5, 1}, {8, 5, 1}, 1, false},
                      SightCase{"ThroughTheWall", {5, 5, 1}, {25, 5, 1}, 0, true},
                      SightCase{"BackThroughTheWall", {25, 5, 1}, {5, 5, 1}, 0, true},
                      SightCase{"AlongTheFloorRow", {25, 15, 1}, {2, 15, 1}, 1, false},
                      SightCase{"DiagonallyOverTheRows", {2, 18, 1}, {28, 11, 1}, 1, false},
                      SightCase{"AlongTheColumnBorder", {20, 2, 1}, {20, 18, 1}, 1, false},
                      SightCase{"StartBelowZeroBeyondTheFirstColumn", {-10.5f, 5, 1}, {5, 5, 1}, 0, false},
                      SightCase{"StartJustBelowZero", {-0.5f, 5, 1}, {5, 5, 1}, 1, false},
                      SightCase{"EndOffTheGrid", {25, 15, 1}, {35, 15, 1}, 0, false},
                      SightCase{"NotANumber", {kNaN, 5, 1}, {5, 5, 1}, 0, false},
                      SightCase{"EndAtInfinity", {25, 15, 1}, {kInf, 15, 1}, 0, false},
                      SightCase{"EndNotANumber", {25, 15, 1}, {kNaN, kNaN, 1}, 0, false},
                      SightCase{"HugeEnd", {25, 15, 1}, {1e30f, 1e30f, 1}, 0, false}),
    [](const ::testing::TestParamInfo<SightCase>& a_info) { return std::string(a_info.param.name); });

// A 3 x 2 floor with a real closed door across x = 15 between y 4 and 6, facing +x, its base at
// z 1 and its slab 2.5 high; the viewer looks along y 5, rising from z 1.5 to 2.5 (a door's walk
// mesh is tested within the height band the line spans).
class DoorSight : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        AreaLayout l_layout;
        l_layout.m_nWidth = 3;
        l_layout.m_nHeight = 2;
        m_pArea = LoadOneArea(l_layout);
        ASSERT_NE(m_pArea, nullptr);
        m_pDoor = PlaceDoor(m_pArea, 15.0f, 5.0f, 1.0f, 1.0f, 0.0f);
        ASSERT_EQ(m_pDoor->GetOpenState(), CQDDoorObstacle::STATE_CLOSED);
        // A solid generic door: its type blocks sight.
        m_pDoor->m_nAppearance = 0;
        m_pDoor->m_nGenericType = 0;
    }
    int Sight(int32_t a_bSeeThrough, uint32_t a_oidTarget = QD_OBJECT_INVALID)
    {
        return m_pArea->TestLineOfSight(5, 5, 1.5f, 25, 5, 2.5f, m_vHit, &m_oidDoor, QD_OBJECT_INVALID, a_oidTarget,
                                        a_bSeeThrough);
    }

    CQDSArea* m_pArea = nullptr;
    CQDSDoor* m_pDoor = nullptr;
    float m_vHit[3] = {};
    uint32_t m_oidDoor = 0;
};

TEST_F(DoorSight, ADoorThatBlocksSightStopsTheLineJustInFrontOfItOnTheViewersSide)
{
    EXPECT_EQ(Sight(1), 0);
    EXPECT_EQ(m_oidDoor, m_pDoor->m_idSelf);
    // Where the line meets the door's plane, 1.0 above the door's base, moved 0.3 back toward the
    // viewer's start (10 to the side and 0.5 below the door's base).
    const float l_fLength = std::sqrt(10.0f * 10.0f + 0.5f * 0.5f);
    EXPECT_NEAR(m_vHit[0], 15.0f - 0.3f * 10.0f / l_fLength, 1e-4f);
    EXPECT_NEAR(m_vHit[1], 5.0f, 1e-4f);
    EXPECT_NEAR(m_vHit[2], 2.0f + 0.3f * 0.5f / l_fLength, 1e-4f);
}

TEST_F(DoorSight, SeeThroughPassesOnlyDoorsWhoseTypeDoesNotBlockSight)
{
    m_pDoor->m_nGenericType = 1;  // "Bars": does not block sight
    EXPECT_EQ(Sight(1), 1);
    EXPECT_EQ(Sight(0), 0) << "without see-through every closed door blocks";
    EXPECT_EQ(m_oidDoor, m_pDoor->m_idSelf);
}

TEST_F(DoorSight, TheTargetDoorDoesNotBlockItsOwnLine)
{
    EXPECT_EQ(Sight(0, m_pDoor->m_idSelf), 1);
    EXPECT_EQ(m_oidDoor, QD_OBJECT_INVALID);
}

TEST_F(DoorSight, AnExclusionListAnswersByIdAndAMissingOneHoldsNothing)
{
    CQDAreaExclusionList l_list;
    EXPECT_EQ(m_pArea->IsObjectInList(m_pDoor->m_idSelf, nullptr), 0);
    EXPECT_EQ(m_pArea->IsObjectInList(m_pDoor->m_idSelf, &l_list), 0);
    l_list.Add(m_pDoor);
    EXPECT_EQ(m_pArea->IsObjectInList(m_pDoor->m_idSelf, &l_list), 1);
}

// The demo's cellar door in play: the yard's door down to the cellar (data/demo/module/demo_door.utd)
// is a generic door whose row of the shipped genericdoors table blocks sight, so the goblin on one
// side does not see through it while it is closed, even where a door type may be seen through;
// open, it hides nothing.
class AfflictionsInPlay : public DoorSight {
protected:
    void SetUp() override
    {
        DoorSight::SetUp();
        g_pRules->GetTwoDimArrays()->m_pGenericDoors = RulesDataTable("genericdoors.2da");
        ASSERT_NE(g_pRules->GetTwoDimArrays()->m_pGenericDoors, nullptr);
        std::ifstream l_in(RulesDataFolder() + "/../demo/module/demo_door.utd");
        std::ostringstream l_text;
        l_text << l_in.rdbuf();
        std::smatch l_match;
        const std::string l_sBlueprint = l_text.str();
        ASSERT_TRUE(std::regex_search(l_sBlueprint, l_match, std::regex("GenericType: BYTE ([0-9]+)")));
        m_pDoor->m_nGenericType = static_cast<uint32_t>(std::stoul(l_match[1].str()));
        ASSERT_TRUE(std::regex_search(l_sBlueprint, l_match, std::regex("Appearance: DWORD ([0-9]+)")));
        m_pDoor->m_nAppearance = static_cast<uint32_t>(std::stoul(l_match[1].str()));
    }
};

TEST_F(AfflictionsInPlay, TheClosedCellarDoorBlocksTheGoblinsSight)
{
    int32_t l_nBlocks = 0;
    ASSERT_NE(g_pRules->GetTwoDimArrays()->m_pGenericDoors->GetINTEntry(m_pDoor->m_nGenericType, CTavString("BlockSight"), l_nBlocks), 0);
    EXPECT_NE(l_nBlocks, 0) << "the cellar door's row of genericdoors.2da";
    EXPECT_EQ(Sight(1), 0) << "closed, the door's own row lets no sight through";
    EXPECT_EQ(m_oidDoor, m_pDoor->m_idSelf);
    EXPECT_EQ(Sight(0), 0);
    m_pDoor->SetOpenState(CQDDoorObstacle::STATE_OPEN1);
    EXPECT_EQ(Sight(1), 1) << "open, it hides nothing";
    EXPECT_EQ(Sight(0), 1);
}

}  // namespace
}  // namespace qdv::test::area
