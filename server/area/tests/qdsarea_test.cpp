/*
 * Exercises an area's bookkeeping against a small generated tile grid: the list of objects sorted
 * by x, the player count with the script events and AI levels that hang on it, tile and surface
 * lookup, the player versus player setting, door segments, and the pushing of creatures out of a
 * blocked box. Objects get their area id and position first and enter the list only through
 * AddObjectToArea, so a test decides when the area learns of them. Script events are read back
 * from the AI master's queue without removing them, so counts within a test add up. A last test
 * swaps in a subclass with fixed walkability answers to isolate the push arithmetic.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "areafixture.h"
#include "gamegeometry/qdstile.h"
#include "serverobject/qdscriptevent.h"

namespace qdv::test::area {
namespace {

// The script event types queued on the AI master for the object, in order.
std::vector<uint32_t> QueuedScriptEvents(CServerAIMaster& r_master, uint32_t a_oidTarget)
{
    std::vector<uint32_t> l_types;
    CTavLinkedList<CServerAIEvent>& r_queue = r_master.GetEventQueue();
    // GetNext moves l_pos on in place, so the entry is read before the step and the queue itself
    // stays as it was.
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
        // The event id is tested before the cast below, since m_pEventData is read as a
        // CQDScriptEvent only for this kind of event.
        if (l_pEvent->m_oidObject == a_oidTarget && l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT) {
            l_types.push_back(static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType);
        }
    }
    return l_types;
}

// Gives each test its own empty 4 x 4 area. A tile is 10 units wide, so the default y of 5 lies
// mid-tile in the first row.
class AreaObjectsTest : public AreaTest {
protected:
    void SetUp() override
    {
        AreaTest::SetUp();
        AreaLayout l_layout;
        l_layout.m_nWidth = 4;
        l_layout.m_nHeight = 4;
        m_pArea = LoadOneArea(l_layout);
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_pArea
        // without checking it.
        ASSERT_NE(m_pArea, nullptr);
    }
    // Sets the area id and the position but does not list the object; the caller passes m_idSelf
    // to AddObjectToArea when the test needs it listed.
    TestObject* Object(uint8_t a_nType, float a_fX, float a_fY = 5.0f)
    {
        auto* l_pObject = new TestObject(a_nType);
        l_pObject->m_oidArea = m_pArea->m_idSelf;
        l_pObject->SetPosition(a_fX, a_fY, 0.0f, 1);
        return l_pObject;
    }
    // A real object of the kind standing at the point, not yet listed by the area.
    template <class Kind>
    Kind* Object(float a_fX, float a_fY = 5.0f)
    {
        auto* l_pObject = new Kind(QD_OBJECT_INVALID);
        l_pObject->m_oidArea = m_pArea->m_idSelf;
        l_pObject->SetPosition(a_fX, a_fY, 0.0f, 1);
        return l_pObject;
    }
    // Copies the ids out of the area's raw array, so a result taken earlier does not follow later
    // insertions or removals.
    std::vector<uint32_t> Listed() const
    {
        return std::vector<uint32_t>(m_pArea->m_aGameObjects.element, m_pArea->m_aGameObjects.element + m_pArea->m_aGameObjects.num);
    }

    CQDSArea* m_pArea = nullptr;
};

// The objects are added in the order x 10, 20, 10, 1 and must be listed as 1, 10, 10, 20, with the
// later of the two at 10 in front.
TEST_F(AreaObjectsTest, ObjectsAreListedByXAndANewObjectGoesBeforeItsEquals)
{
    TestObject* l_pMiddle = Object(QD_OBJECT_TYPE_PLACEABLE, 10.0f);
    TestObject* l_pLast = Object(QD_OBJECT_TYPE_PLACEABLE, 20.0f);
    TestObject* l_pEqual = Object(QD_OBJECT_TYPE_ITEM, 10.0f);
    TestObject* l_pFirst = Object(QD_OBJECT_TYPE_ITEM, 1.0f);
    EXPECT_EQ(m_pArea->AddObjectToArea(l_pMiddle->m_idSelf, 1), 1);
    EXPECT_EQ(m_pArea->AddObjectToArea(l_pLast->m_idSelf, 1), 1);
    EXPECT_EQ(m_pArea->AddObjectToArea(l_pEqual->m_idSelf, 1), 1);
    EXPECT_EQ(m_pArea->AddObjectToArea(l_pFirst->m_idSelf, 1), 1);
    // An id that none of the objects here carries is refused with 0, and the list checked next
    // still holds just four entries.
    EXPECT_EQ(m_pArea->AddObjectToArea(0x7f00abcd, 1), 0);
    EXPECT_EQ(Listed(),
              (std::vector<uint32_t>{l_pFirst->m_idSelf, l_pEqual->m_idSelf, l_pMiddle->m_idSelf, l_pLast->m_idSelf}));
    EXPECT_TRUE(QueuedScriptEvents(*m_pServer->m_pAIMaster, m_pArea->m_idSelf).empty())
        << "only creatures raise OnEnter";

    // A move re-sorts by swaps in either direction.
    l_pFirst->m_vPosition[0] = 15.0f;
    // The coordinate was written directly, so the list is out of order until this call. Going from
    // 1 to 15 carries the object past both entries at 10 but not past 20; the next move, from 20
    // to 0, carries the other one to the front.
    m_pArea->UpdateObjectPosition(l_pFirst);
    l_pLast->m_vPosition[0] = 0.0f;
    m_pArea->UpdateObjectPosition(l_pLast);
    EXPECT_EQ(Listed(),
              (std::vector<uint32_t>{l_pLast->m_idSelf, l_pEqual->m_idSelf, l_pMiddle->m_idSelf, l_pFirst->m_idSelf}));

    uint32_t l_oid = 0;
    std::vector<uint32_t> l_iterated;
    for (int l_bMore = m_pArea->GetFirstObjectInArea(l_oid); l_bMore; l_bMore = m_pArea->GetNextObjectInArea(l_oid)) {
        l_iterated.push_back(l_oid);
    }
    EXPECT_EQ(l_iterated, Listed());
    EXPECT_EQ(m_pArea->RemoveObjectFromArea(l_pEqual->m_idSelf), 1);
    // Removing an object that is no longer listed still answers 1, but the count drops only once,
    // from 4 to 3.
    EXPECT_EQ(m_pArea->RemoveObjectFromArea(l_pEqual->m_idSelf), 1);
    EXPECT_EQ(m_pArea->m_aGameObjects.num, 3);
}

TEST_F(AreaObjectsTest, ReaddingAPlayersCreatureCountsItOutAndInWithBothEventsUnlessItIsBeingReadded)
{
    // A living creature a player controls, standing in the area.
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    l_pCreature->m_nCurrentHitPoints = 10;
    auto* l_pPlayer = new CQDSPlayer(3);
    // The player is tied to the creature and entered in the server's list before the creature is
    // added, because m_nPlayersInArea counts creatures that players control.
    l_pPlayer->SetGameObject(l_pCreature);
    m_pServer->AddPlayerToList(l_pPlayer);
    l_pCreature->m_oidArea = m_pArea->m_idSelf;
    static_cast<CQDSObject*>(l_pCreature)->SetPosition(5.0f, 5.0f, 0.0f, 1);
    m_pArea->AddObjectToArea(l_pCreature->m_idSelf, 0);
    EXPECT_EQ(m_pArea->m_nPlayersInArea, 1);
    // The creature is still listed here, so this add must neither list it twice nor raise the
    // player count to 2.
    m_pArea->AddObjectToArea(l_pCreature->m_idSelf, 1);
    EXPECT_EQ(m_pArea->m_nPlayersInArea, 1);
    EXPECT_EQ(m_pArea->m_aGameObjects.num, 1);
    // Exactly two events, 13 and then 12, come from the second add; the first one passed 0 and
    // left none in the queue.
    EXPECT_EQ(QueuedScriptEvents(*m_pServer->m_pAIMaster, m_pArea->m_idSelf), (std::vector<uint32_t>{13, 12}));

    // A polymorph takes the creature out and adds it again without either event.
    l_pCreature->m_bReaddingToArea = 1;
    m_pArea->RemoveObjectFromArea(l_pCreature->m_idSelf);
    m_pArea->AddObjectToArea(l_pCreature->m_idSelf, 1);
    // The queue still holds the two earlier events, so a size of 2 means that neither the removal
    // nor the new add queued another.
    EXPECT_EQ(QueuedScriptEvents(*m_pServer->m_pAIMaster, m_pArea->m_idSelf).size(), 2u);
    EXPECT_EQ(m_pArea->m_nPlayersInArea, 1);
}

TEST_F(AreaObjectsTest, TheFirstPlayerWakesTheAreaAndTheLastOneSendsOnlyCreaturesBackToSleep)
{
    TestObject* l_pCreature = Object(QD_OBJECT_TYPE_CREATURE, 2.0f);
    TestObject* l_pTrigger = Object(QD_OBJECT_TYPE_TRIGGER, 3.0f);
    TestObject* l_pEffect = Object(QD_OBJECT_TYPE_AREA_OF_EFFECT, 4.0f);
    // Doors wake only for a heartbeat script; static placeables never wake.
    CQDSDoor* l_pQuietDoor = Object<CQDSDoor>(5.0f);
    l_pQuietDoor->m_sScripts[CQDSDoor::SCRIPT_HEARTBEAT] = CTavString();
    CQDSDoor* l_pBeatingDoor = Object<CQDSDoor>(6.0f);
    l_pBeatingDoor->m_sScripts[CQDSDoor::SCRIPT_HEARTBEAT] = CTavString("beat");
    CQDSPlaceable* l_pStatic = Object<CQDSPlaceable>(7.0f);
    l_pStatic->m_bStatic = 1;
    CQDSPlaceable* l_pPlaceable = Object<CQDSPlaceable>(8.0f);
    l_pPlaceable->m_bStatic = 0;
    TestObject* l_pItem = Object(QD_OBJECT_TYPE_ITEM, 9.0f);
    // The order here fixes the positions in the expected level lists below.
    std::vector<CQDSObject*> l_objects = {l_pCreature, l_pTrigger,   l_pEffect,    l_pQuietDoor,
                                          l_pBeatingDoor, l_pStatic, l_pPlaceable, l_pItem};
    for (CQDSObject* l_pObject : l_objects) {
        m_pServer->m_pAIMaster->AddObject(l_pObject, 0);
        m_pArea->AddObjectToArea(l_pObject->m_idSelf, 0);
    }
    // Captures the list by reference and reads the levels at each call, so the same lambda shows
    // the state both before and after the player leaves.
    auto l_fnLevels = [&l_objects] {
        std::vector<int32_t> l_levels;
        for (CQDSObject* l_pObject : l_objects) {
            l_levels.push_back(l_pObject->m_nAILevel);
        }
        return l_levels;
    };
    TestObject* l_pPlayer = AddPlayerCreature(m_pArea, 3, 1.0f, 5.0f);
    // The three zeros are the door without a heartbeat script, the static placeable and the item.
    EXPECT_EQ(l_fnLevels(), (std::vector<int32_t>{1, 1, 1, 0, 1, 0, 1, 0}));
    m_pArea->RemoveObjectFromArea(l_pPlayer->m_idSelf);
    EXPECT_EQ(m_pArea->m_nPlayersInArea, 0);
    // Only the first entry, the creature, falls back to 0; the trigger, the effect, the scripted
    // door and the placeable keep level 1 with no player left.
    EXPECT_EQ(l_fnLevels(), (std::vector<int32_t>{0, 1, 1, 0, 1, 0, 1, 0}));
}

struct TileCase {
    // Also becomes the suffix of the generated test's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    float x;
    float y;
    // Index into m_pTiles, counted row by row as column + row * width; a negative value means that
    // no tile is expected. On the 32-wide grid the point (5, 10) is column 0, row 1, which gives
    // 32.
    int32_t tile;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const TileCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class TileUnderAPoint : public AreaTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TileUnderAPoint, IsFoundByArithmeticAndNullOffTheGrid)
{
    AreaLayout l_layout;
    l_layout.m_nWidth = 32;
    l_layout.m_nHeight = 32;
    CQDSArea* l_pArea = LoadOneArea(l_layout);
    ASSERT_NE(l_pArea, nullptr);
    const TileCase& l_case = GetParam();
    CQDSTile* l_pTile = l_pArea->GetTile(l_case.x, l_case.y);
    if (l_case.tile < 0) {
        EXPECT_EQ(l_pTile, nullptr);
    } else {
        // Compares addresses, so the result must be the area's own tile and not an equal copy.
        EXPECT_EQ(l_pTile, &l_pArea->m_pTiles[l_case.tile]);
    }
}

// The far edge is exclusive: 319.99 is column 31, and row 31 makes it 31 + 31 * 32 = 1023, while
// 320 would be column 32. A plain conversion to int would turn -0.1 / 10 into column 0, so the
// sign must be judged before truncating. NaN compares false with everything, so a range check has
// to be written to reject it.
INSTANTIATE_TEST_SUITE_P(Points, TileUnderAPoint,
                         ::testing::Values(TileCase{"Origin", 0.0f, 0.0f, 0}, TileCase{"SecondColumn", 10.0f, 5.0f, 1},
                                           TileCase{"SecondRow", 5.0f, 10.0f, 32},
                                           TileCase{"LastTile", 319.99f, 319.99f, 1023},
                                           TileCase{"PastTheLastColumn", 320.0f, 5.0f, -1},
                                           TileCase{"JustBelowZero", -0.1f, 5.0f, -1},
                                           TileCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 5.0f, -1}),
                         [](const ::testing::TestParamInfo<TileCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(AreaObjectsTest, AnAreaWithoutTilesHasNoneUnderAnyPoint)
{
    // The point (5, 5) lay on the grid before the unload, so the null and the 0 come from the
    // missing tiles and not from a point out of range.
    m_pArea->Unload();
    EXPECT_EQ(m_pArea->GetTile(5.0f, 5.0f), nullptr);
    EXPECT_EQ(m_pArea->GetSurfaceWalkable(5.0f, 5.0f, 0.0f), 0);
}

TEST_F(AreaTest, TheSurfaceUnderAPointIsWalkableByItsMaterial)
{
    AreaLayout l_layout;
    l_layout.m_nWidth = 2;
    l_layout.m_nHeight = 1;
    l_layout.m_aTiles = {kGeneratedFloor, kGeneratedPillar};
    CQDSArea* l_pArea = LoadOneArea(l_layout);
    ASSERT_NE(l_pArea, nullptr);
    EXPECT_EQ(l_pArea->GetSurfaceWalkable(5.0f, 5.0f, 0.0f), 1);
    // The second tile spans x 10 to 20, so this point is the floor beside the pillar. The last
    // check below, at x 25, lies past the two tiles and finds no surface at all.
    EXPECT_EQ(l_pArea->GetSurfaceWalkable(12.0f, 2.0f, 0.0f), 1);
    EXPECT_EQ(l_pArea->GetSurfaceWalkable(15.0f, 5.0f, 3.0f), 0) << "the top of the pillar";
    EXPECT_EQ(l_pArea->GetSurfaceWalkable(25.0f, 5.0f, 0.0f), 0);
}

// For area settings 0 to 2 the result is the lower of the two settings, as with area 2 and server
// 1 giving 1, and a server value outside 0 to 2 gives 0. Area setting 3 hands the server's value
// through unchanged, even 7.
TEST_F(AreaObjectsTest, ThePlayerVersusPlayerSettingCombinesTheAreasAndTheServers)
{
    // Rows: area setting 0..3; columns: server none, party, full, other.
    const uint8_t l_expected[4][4] = {{0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 2, 0}, {0, 1, 2, 7}};
    for (uint8_t l_nArea = 0; l_nArea < 4; ++l_nArea) {
        for (int32_t l_nServer = 0; l_nServer < 4; ++l_nServer) {
            m_pArea->m_nPVPSetting = l_nArea;
            m_pServer->m_pServerOptions->m_nPVPSetting = l_nServer == 3 ? 7 : l_nServer;
            // The cast makes the message show a number, since a uint8_t would be streamed as a
            // character.
            EXPECT_EQ(m_pArea->GetPVPSetting(), l_expected[l_nArea][l_nServer]) << int(l_nArea) << " " << l_nServer;
        }
    }
}

TEST_F(AreaObjectsTest, ADoorIsOnASegmentWhoseEndsItsPlaneSeparates)
{
    TestObject* l_pDoor = Object(QD_OBJECT_TYPE_DOOR, 15.0f);
    // Facing +x at x 15 puts the door's plane at x = 15, which the segments below are measured
    // against.
    l_pDoor->SetOrientation(1.0f, 0.0f, 0.0f);
    const float l_vMin[3] = {14.9f, 4.0f, 0.0f};
    const float l_vMax[3] = {15.1f, 6.0f, 3.0f};
    // The door is never added to the object list; the segment search finds it through this box.
    m_pArea->AddDoorBox(l_pDoor->m_idSelf, l_vMin, l_vMax);
    EXPECT_EQ(m_pArea->GetDoorOnSegment(10, 5, 0, 20, 5, 0), l_pDoor->m_idSelf);
    EXPECT_EQ(m_pArea->GetDoorOnSegment(20, 5, 0, 10, 5, 0), l_pDoor->m_idSelf);
    // The start lies inside the box, which spans 14.9 to 15.1, yet both ends are below x = 15.
    // Touching the box is therefore not enough. The next check is the reverse: the plane separates
    // the ends, but y 8 is outside 4 to 6.
    EXPECT_EQ(m_pArea->GetDoorOnSegment(14.95f, 5, 0, 14.0f, 5, 0), QD_OBJECT_INVALID) << "same side";
    EXPECT_EQ(m_pArea->GetDoorOnSegment(10, 8, 0, 20, 8, 0), QD_OBJECT_INVALID) << "misses the box";
}

}  // namespace
}  // namespace qdv::test::area

namespace qdv::test::area {
namespace {

// An area in which nothing fits where it stands and every target point is walkable as it is.
class CrowdedArea : public CQDSArea {
public:
    explicit CrowdedArea(uint32_t a_nId) : CQDSArea(a_nId) {}
    // Refusing every standing point leaves the type and the box alone to decide who is moved.
    int TestStandingPoint(float, float, float, CQDSPathfindInfo*) override { return 0; }
    // Hands the requested point back unchanged, so a creature's final position is exactly the
    // computed target and can be compared with it.
    int FindNearestWalkablePoint(const float* a_vFrom, float a_fDistance, float* r_vPoint) override
    {
        // Pins the search distance that the caller passes. It has to be an EXPECT, because the
        // ASSERT macros return without a value and cannot be used in a function that returns int.
        EXPECT_EQ(a_fDistance, 10.0f);
        for (int i = 0; i < 3; ++i) {
            r_vPoint[i] = a_vFrom[i];
        }
        return 1;
    }
};

TEST_F(AreaTest, ANewlyBlockedBoxPushesTheCreaturesInsideItOneUnitAwayFromItsCentre)
{
    CrowdedArea l_area(QD_OBJECT_INVALID);
    // The area is registered before l_fnPlace runs, since that lambda gives the area's id to each
    // object it creates.
    m_pServer->m_pGameObjects->AddGameObject(l_area.m_idSelf, &l_area, 0);
    auto l_fnPlace = [&l_area](uint8_t a_nType, float a_fX, float a_fY) {
        auto* l_pObject = new TestObject(a_nType);
        l_pObject->m_oidArea = l_area.m_idSelf;
        l_pObject->SetPosition(a_fX, a_fY, 0.0f, 1);
        l_area.AddObjectToArea(l_pObject->m_idSelf, 0);
        return l_pObject;
    };
    // The box of 9 to 11 grows by 3 to 6 to 14 on both axes. This creature at x 12 is 2 units from
    // the centre along +x and ends at 13; the next, at y 7.5, is pushed along -y to 6.5. The third
    // stands at y 14, exactly on the grown edge, and stays.
    TestObject* l_pInside = l_fnPlace(QD_OBJECT_TYPE_CREATURE, 12.0f, 10.0f);
    TestObject* l_pNearEdge = l_fnPlace(QD_OBJECT_TYPE_CREATURE, 10.0f, 7.5f);
    TestObject* l_pFarAway = l_fnPlace(QD_OBJECT_TYPE_CREATURE, 10.0f, 14.0f);
    // Stands well inside the box itself, so its unchanged position shows that items are not
    // pushed.
    TestObject* l_pItem = l_fnPlace(QD_OBJECT_TYPE_ITEM, 10.5f, 10.0f);
    const float l_vCentre[3] = {10.0f, 10.0f, 0.0f};
    const float l_vMin[3] = {9.0f, 9.0f, 0.0f};
    const float l_vMax[3] = {11.0f, 11.0f, 2.0f};
    l_area.MoveCreaturesOutOfBox(l_vCentre, l_vMin, l_vMax, QD_OBJECT_INVALID, 0);
    EXPECT_FLOAT_EQ(l_pInside->m_vPosition[0], 13.0f);
    EXPECT_FLOAT_EQ(l_pInside->m_vPosition[1], 10.0f);
    EXPECT_FLOAT_EQ(l_pNearEdge->m_vPosition[1], 6.5f) << "the box grown by 3 holds it";
    EXPECT_FLOAT_EQ(l_pFarAway->m_vPosition[1], 14.0f);
    EXPECT_FLOAT_EQ(l_pItem->m_vPosition[0], 10.5f);
    CQDGameObject* l_pRegistered = nullptr;
    // The area is a local object, so its entry must leave the registry before the test returns;
    // otherwise the registry would keep a pointer to a destroyed area.
    m_pServer->m_pGameObjects->Delete(l_area.m_idSelf, l_pRegistered);
}

}  // namespace
}  // namespace qdv::test::area
