/*
 * Runs the commands that hand out an area's objects one at a time: 93 and 94 walk the whole area,
 * 128 and 129 the objects inside a shape. The first of each pair starts a walk and the second
 * continues it, and both pairs move the same cursor. The helpers repeat the calls until kInvalid
 * and return the ids in the order found. RunAs chooses the caller beforehand, which matters where
 * a command falls back on the caller's area or position. Expected results come from small
 * hand-made layouts and, for sphere and cube, from a test of every object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "scriptcallhelpers.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdswaypoint.h"

namespace qdv::test {
namespace {

constexpr uint32_t kShapeArea = 0x10;

// Each test gets its own fixture and so an empty area, into which the helpers put objects at known
// places.
class ShapesTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        m_pArea = NewArea(kShapeArea);
    }
    template <class T>
    T* Place(T* a_pObject, float a_fX, float a_fY = 0.0f, float a_fZ = 0.0f)
    {
        a_pObject->m_oidArea = kShapeArea;
        a_pObject->SetPosition(a_fX, a_fY, a_fZ, 1);
        // Joining comes last, when area and position are known. Tests that compare the order of a
        // walk create their objects in rising x, so the order of creation and the order along x
        // are the same.
        m_pArea->AddObjectToArea(a_pObject->m_idSelf, 0);
        return a_pObject;
    }
    CQDSCreature* Creature(float a_fX, float a_fY = 0.0f, float a_fZ = 0.0f)
    {
        CQDSCreature* l_pCreature = Place(NewCreature(), a_fX, a_fY, a_fZ);
        l_pCreature->m_nCurrentHitPoints = 10;
        return l_pCreature;
    }
    CQDSWaypoint* Waypoint(float a_fX, float a_fY = 0.0f, float a_fZ = 0.0f)
    {
        return Place(new CQDSWaypoint, a_fX, a_fY, a_fZ);
    }
    // Every object 128/129 hand out, in order.
    std::vector<uint32_t> InShape(int32_t a_nShape, float a_fSize, float a_fX, float a_fY, float a_fZ,
                                  int32_t a_nFilter, CScriptVector a_origin = {0.0f, 0.0f, 0.0f})
    {
        std::vector<uint32_t> l_found;
        // The first call uses 128 and all later ones 129, with the same arguments each time.
        for (int32_t l_nCommand = 128;; l_nCommand = 129) {
            const uint32_t l_oid = ObjectOf(l_nCommand, {I(a_nShape), F(a_fSize), L(kShapeArea, a_fX, a_fY, a_fZ), I(0),
                                                         I(a_nFilter), V(a_origin.x, a_origin.y, a_origin.z)});
            // The limit turns a walk that never ends into a wrong result instead of a hanging
            // test. It must stay above the number of objects placed, at most 400 here.
            if (l_oid == kInvalid || l_found.size() > 1000) {
                return l_found;
            }
            l_found.push_back(l_oid);
        }
    }
    // Takes the arguments as they are, so a test can leave out the optional ones: an empty list
    // gives neither area nor mask.
    std::vector<uint32_t> Walk(std::vector<Arg> a_args)
    {
        std::vector<uint32_t> l_found;
        for (int32_t l_nCommand = 93;; l_nCommand = 94) {
            const uint32_t l_oid = ObjectOf(l_nCommand, a_args);
            if (l_oid == kInvalid || l_found.size() > 1000) {
                return l_found;
            }
            l_found.push_back(l_oid);
        }
    }

    CQDSArea* m_pArea = nullptr;
};

TEST_F(ShapesTest, FilteredWalkLeavesOutGameMastersAndUnlistedKinds)
{
    CQDSCreature* l_pCreature = Creature(1.0f);
    CQDSCreature* l_pMaster = Creature(2.0f);
    // The game master is missing from every expected list below, even with mask 0x7FFF. The shape
    // walk differs in this and does let game masters pass with that mask.
    l_pMaster->m_pStats->m_bIsDM = 1;
    CQDSWaypoint* l_pWaypoint = Waypoint(3.0f);
    auto* l_pPlaceable = Place(new CQDSPlaceable, 4.0f);
    const uint32_t l_oidCreature = l_pCreature->m_idSelf;
    const uint32_t l_oidWaypoint = l_pWaypoint->m_idSelf;
    const uint32_t l_oidPlaceable = l_pPlaceable->m_idSelf;
    struct Case {
        std::vector<Arg> m_args;
        std::vector<uint32_t> m_expected;
    };
    // Without a mask the result is the same as with 0x7FFF. 0x60 joins 0x20 for waypoints and 0x40
    // for placeables; 0x2 matches nothing placed here, and 0x4444 is not an area.
    const Case l_cases[] = {
        {{O(kShapeArea)}, {l_oidCreature, l_oidWaypoint, l_oidPlaceable}},
        {{O(kShapeArea), I(0x7FFF)}, {l_oidCreature, l_oidWaypoint, l_oidPlaceable}},
        {{O(kShapeArea), I(0x1)}, {l_oidCreature}},
        {{O(kShapeArea), I(0x60)}, {l_oidWaypoint, l_oidPlaceable}},
        {{O(kShapeArea), I(0x2)}, {}},
        {{O(0x4444)}, {}},
    };
    // Without a caller there is no area to fall back on, so these cases depend on the area
    // argument alone.
    RunAs(kInvalid, 0);
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_args.size());
        EXPECT_EQ(Walk(l_case.m_args), l_case.m_expected);
    }
    // Without an area the caller's own area, or the caller when it is the area.
    RunAs(l_pWaypoint->m_idSelf);
    // The three are the creature, the waypoint and the placeable; the waypoint that runs the
    // command is part of its own walk.
    EXPECT_EQ(Walk({}).size(), 3u);
    RunAs(kShapeArea);
    EXPECT_EQ(Walk({O(kInvalid), I(0x20)}), std::vector<uint32_t>{l_oidWaypoint});
    auto* l_pOutside = new CQDSWaypoint;
    // This caller exists but stands in no area, so the fallback has nothing to walk.
    RunAs(l_pOutside->m_idSelf);
    EXPECT_TRUE(Walk({}).empty());
}

TEST_F(ShapesTest, EachShapeKeepsItsBoundary)
{
    // Cylinder and cones start here and point to the target. Sphere and cube are centred on the
    // target and don't depend on this point.
    const CScriptVector l_origin{10.0f, 10.0f, 0.0f};
    struct Case {
        const char* m_pName;
        int32_t m_nShape;
        // For sphere and cube the reach from the centre, for shapes 0 and 3 the length from the
        // origin. For shape 1 it is not the length: with size 5 an object 6 along the axis is
        // still inside.
        float m_fSize;
        float m_aTarget[3];
        float m_aObject[3];
        bool m_bInside;
    };
    // Boundaries belong to the shape. The sphere's edge case is off by 3 and 4, and 9 + 16 = 25 =
    // 5 * 5, while 4 and 4 give 32. The cylinder takes an object 1.4 off its axis and refuses one
    // at 1.6; at 8.5 along it is past the length of 8. The narrow cone takes 4 off at 8 along, but
    // not 4 off at 5 along.
    const Case l_cases[] = {
        {"cube corner", 2, 5.0f, {20.0f, 20.0f, 0.0f}, {25.0f, 25.0f, 5.0f}, true},
        {"cube beyond x", 2, 5.0f, {20.0f, 20.0f, 0.0f}, {25.01f, 20.0f, 0.0f}, false},
        {"cube beyond z", 2, 5.0f, {20.0f, 20.0f, 0.0f}, {20.0f, 20.0f, -5.01f}, false},
        {"sphere edge", 4, 5.0f, {20.0f, 20.0f, 0.0f}, {23.0f, 24.0f, 0.0f}, true},
        {"sphere past edge", 4, 5.0f, {20.0f, 20.0f, 0.0f}, {24.0f, 24.0f, 0.0f}, false},
        {"unknown shape is a sphere", 9, 5.0f, {20.0f, 20.0f, 0.0f}, {20.0f, 15.0f, 0.0f}, true},
        {"cylinder on axis", 0, 8.0f, {20.0f, 10.0f, 0.0f}, {17.0f, 11.4f, 0.0f}, true},
        {"cylinder too wide", 0, 8.0f, {20.0f, 10.0f, 0.0f}, {17.0f, 11.6f, 0.0f}, false},
        {"cylinder too long", 0, 8.0f, {30.0f, 10.0f, 0.0f}, {18.5f, 10.0f, 0.0f}, false},
        {"cylinder behind", 0, 8.0f, {20.0f, 10.0f, 0.0f}, {9.0f, 10.0f, 0.0f}, false},
        {"cone inside", 1, 5.0f, {20.0f, 10.0f, 0.0f}, {16.0f, 12.5f, 0.0f}, true},
        {"cone outside", 1, 5.0f, {20.0f, 10.0f, 0.0f}, {14.0f, 12.5f, 0.0f}, false},
        {"cone behind", 1, 5.0f, {20.0f, 10.0f, 0.0f}, {8.0f, 10.0f, 0.0f}, false},
        {"narrow cone inside", 3, 10.0f, {30.0f, 10.0f, 0.0f}, {18.0f, 14.0f, 0.0f}, true},
        {"narrow cone too wide", 3, 10.0f, {30.0f, 10.0f, 0.0f}, {15.0f, 14.0f, 0.0f}, false},
        {"narrow cone too far", 3, 10.0f, {30.0f, 10.0f, 0.0f}, {20.5f, 10.0f, 0.0f}, false},
    };
    // With a caller, shape 3 would start there instead of at l_origin.
    RunAs(kInvalid, 0);
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        CQDSWaypoint* l_pObject = Waypoint(l_case.m_aObject[0], l_case.m_aObject[1], l_case.m_aObject[2]);
        const std::vector<uint32_t> l_found = InShape(l_case.m_nShape, l_case.m_fSize, l_case.m_aTarget[0],
                                                      l_case.m_aTarget[1], l_case.m_aTarget[2], 0x7FFF, l_origin);
        // A count is enough, because the objects of earlier cases have been moved far away and at
        // most this one can be found.
        EXPECT_EQ(l_found.size(), l_case.m_bInside ? 1u : 0u);
        // Out of the way of the next case.
        l_pObject->SetPosition(-1000.0f, -1000.0f, -1000.0f, 0);
    }
}

// Target and origin are the same point, so they give no direction. Both waypoints are 4 away and
// within the length of 5, and only the one along y is found.
TEST_F(ShapesTest, CylinderWithoutLengthPointsAlongY)
{
    CQDSWaypoint* l_pNorth = Waypoint(10.0f, 14.0f);
    Waypoint(14.0f, 10.0f);
    RunAs(kInvalid, 0);
    EXPECT_EQ(InShape(0, 5.0f, 10.0f, 10.0f, 0.0f, 0x7FFF, {10.0f, 10.0f, 0.0f}),
              std::vector<uint32_t>{l_pNorth->m_idSelf});
}

TEST_F(ShapesTest, NarrowConeStartsAtTheCallerWhenThereIsOne)
{
    // Seen from the caster, the waypoint is 5 ahead on the way to the target at 10, within the
    // length of 8. From the origin argument at 8 it would lie 3 behind. The filter 0x20 keeps the
    // caster itself out of the result.
    CQDSCreature* l_pCaster = Creature(0.0f, 0.0f);
    CQDSWaypoint* l_pAhead = Waypoint(5.0f, 0.0f);
    RunAs(l_pCaster->m_idSelf);
    // The origin argument would put the waypoint behind the cone.
    EXPECT_EQ(InShape(3, 8.0f, 10.0f, 0.0f, 0.0f, 0x20, {8.0f, 0.0f, 0.0f}), std::vector<uint32_t>{l_pAhead->m_idSelf});
    // The same call without a caller falls back on the origin argument and finds nothing, so the
    // caller alone made the difference.
    RunAs(kInvalid, 0);
    EXPECT_TRUE(InShape(3, 8.0f, 10.0f, 0.0f, 0.0f, 0x20, {8.0f, 0.0f, 0.0f}).empty());
}

TEST_F(ShapesTest, GameMastersOnlyPassTheFullFilter)
{
    CQDSCreature* l_pMaster = Creature(1.0f);
    l_pMaster->m_pStats->m_bIsDM = 1;
    RunAs(kInvalid, 0);
    // The filter has to be the full one: 0x7FFE lacks a single bit, and 0x1, the bit for
    // creatures, is not enough for a game master.
    EXPECT_EQ(InShape(4, 5.0f, 0.0f, 0.0f, 0.0f, 0x7FFF), std::vector<uint32_t>{l_pMaster->m_idSelf});
    EXPECT_TRUE(InShape(4, 5.0f, 0.0f, 0.0f, 0.0f, 0x7FFE).empty());
    EXPECT_TRUE(InShape(4, 5.0f, 0.0f, 0.0f, 0.0f, 0x1).empty());
}

TEST_F(ShapesTest, TheCursorIsSharedAndStaysAtTheEnd)
{
    CQDSWaypoint* l_pFirst = Waypoint(1.0f);
    CQDSWaypoint* l_pSecond = Waypoint(2.0f);
    CQDSWaypoint* l_pThird = Waypoint(3.0f);
    RunAs(kInvalid, 0);
    auto l_shape = [&](int32_t a_nCommand) {
        // The sphere of radius 10 around x = 2 holds all three waypoints, so the answers below
        // depend only on where the cursor stands.
        return ObjectOf(a_nCommand, {I(4), F(10.0f), L(kShapeArea, 2.0f, 0.0f, 0.0f), I(0), I(0x20), V(0.0f, 0.0f, 0.0f)});
    };
    // 128 hands out the first, 94 moves the same cursor on to the second and 129 to the third.
    // After that 129 keeps answering kInvalid and doesn't start over.
    EXPECT_EQ(l_shape(128), l_pFirst->m_idSelf);
    EXPECT_EQ(ObjectOf(94, {O(kShapeArea)}), l_pSecond->m_idSelf);
    EXPECT_EQ(l_shape(129), l_pThird->m_idSelf);
    EXPECT_EQ(l_shape(129), kInvalid);
    EXPECT_EQ(l_shape(129), kInvalid);
    // Only a starting command sets the cursor back. 129 then goes on behind the object that 93
    // handed out.
    EXPECT_EQ(ObjectOf(93, {O(kShapeArea)}), l_pFirst->m_idSelf);
    EXPECT_EQ(l_shape(129), l_pSecond->m_idSelf);
    EXPECT_EQ(ObjectOf(128, {I(4), F(1.0f), L(0x999, 2.0f, 0.0f, 0.0f), I(0), I(0x20), V(0.0f, 0.0f, 0.0f)}), kInvalid);
}

// The x slice must never lose an object: compare every shape with a test of every object.
TEST_F(ShapesTest, SliceScanAgreesWithTestingEveryObject)
{
    std::mt19937 l_random(5);
    std::uniform_real_distribution<float> l_coordinate(0.0f, 40.0f);
    std::vector<CQDSWaypoint*> l_objects;
    for (int i = 0; i < 400; ++i) {
        l_objects.push_back(Waypoint(l_coordinate(l_random), l_coordinate(l_random)));
    }
    RunAs(kInvalid, 0);
    for (int l_nTrial = 0; l_nTrial < 15; ++l_nTrial) {
        // Target and origin are drawn separately, so cylinder and cones point in all directions,
        // also towards smaller x.
        const float l_aTarget[2] = {l_coordinate(l_random), l_coordinate(l_random)};
        const float l_aOrigin[2] = {l_coordinate(l_random), l_coordinate(l_random)};
        // Fifteen trials take each of the shapes 0 to 4 three times.
        const int32_t l_nShape = l_nTrial % 5;
        SCOPED_TRACE(l_nTrial);
        const std::vector<uint32_t> l_found =
            InShape(l_nShape, 6.0f, l_aTarget[0], l_aTarget[1], 0.0f, 0x7FFF, {l_aOrigin[0], l_aOrigin[1], 0.0f});
        // Brute force for the sphere and the cube; for the others every find lies in the slice.
        std::set<uint32_t> l_expected;
        for (CQDSWaypoint* l_pObject : l_objects) {
            const float l_fX = l_pObject->m_vPosition[0] - l_aTarget[0];
            const float l_fY = l_pObject->m_vPosition[1] - l_aTarget[1];
            // The cube limits each axis by itself, the others use the circle 6 * 6 = 36. An object
            // 5 off in both x and y is inside the cube, but with 50 outside the circle.
            const bool l_bInside = l_nShape == 2 ? (std::fabs(l_fX) <= 6.0f && std::fabs(l_fY) <= 6.0f)
                                                 : l_fX * l_fX + l_fY * l_fY <= 36.0f;
            if (l_bInside) {
                l_expected.insert(l_pObject->m_idSelf);
            }
        }
        // The expected set describes just these two shapes. Sets are compared because the order of
        // the walk is not the point here.
        if (l_nShape == 2 || l_nShape == 4) {
            EXPECT_EQ(std::set<uint32_t>(l_found.begin(), l_found.end()), l_expected);
        }
        // Holds for every shape: a set drops duplicates, so equal sizes mean that no object was
        // handed out twice.
        EXPECT_EQ(std::set<uint32_t>(l_found.begin(), l_found.end()).size(), l_found.size());
    }
}

}  // namespace
}  // namespace qdv::test
