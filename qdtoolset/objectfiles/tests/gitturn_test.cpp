// Turning an area's objects with the ground: every point kind about the centre with its facing,
// polygons with their vertices, spawn points with their encounter, and counts of no turn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "qdtoolset/gitfile.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "testsupport/toolsetfixture.h"

namespace gitturn_test {

// One row of the turn test: a count of quarter turns, the extents the area has after them, and
// where the object at (25, 5) must then stand. The new extents are given by the row because
// RotateInstances takes them from its caller, with width and height swapped for one and three
// turns and kept for two. RotateInstances reads them to find the new centre, so a row whose
// extents don't fit its count would expect the wrong place.
struct TurnCase {
    const char* m_pName;
    int m_nTurns;
    int m_nNewWidth;
    int m_nNewHeight;
    float m_fX;
    float m_fY;
    // The facing's z after the turn of an unturned object (w is its partner of a unit turn).
    float m_fFacingZ;
};

// A 30 x 20 area (3 x 2 tiles) with one object of each point kind at (25, 5).
const TurnCase kCases[] = {
    {"Once", 1, 20, 30, 15.0f, 25.0f, 0.70710677f},     {"Twice", 2, 30, 20, 5.0f, 15.0f, 1.0f},
    {"ThreeTimes", 3, 20, 30, 5.0f, 5.0f, 0.70710677f}, {"NoChoice", 0, 30, 20, 25.0f, 5.0f, 0.0f},
    {"UndoOfNoChoice", 4, 30, 20, 25.0f, 5.0f, 0.0f},
};

// Serves the kinds that can be made without arguments; items, creatures and stores need
// constructor arguments and are built by hand in the test. The height 2 is there to show that a
// turn leaves z alone.
template <class Instance>
void Place(std::vector<std::unique_ptr<Instance>>& r_list, float a_fX, float a_fY)
{
    r_list.push_back(std::make_unique<Instance>());
    r_list.back()->SetPosition(a_fX, a_fY, 2.0f);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TurnCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TurnCase& a_case, std::ostream* a_pStream) { *a_pStream << a_case.m_pName; }

class RotateInstances : public qdv::test::ToolsetFixture, public ::testing::WithParamInterface<TurnCase> {};

// Worked for one turn: the old centre is (15, 10), so (25, 5) lies (10, -5) from it. A quarter
// turn maps (x, y) to (-y, x), giving (5, 10), and the new centre (10, 15) brings it to (15, 25).
TEST_P(RotateInstances, EveryPointKindTurnsAboutTheCentreWithItsFacing)
{
    const TurnCase& r_case = GetParam();
    TGITFile l_file;
    // The cast gives the null a type, so that the constructor taking a Scene is the one chosen.
    l_file.Items.push_back(std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr)));
    l_file.Items.back()->SetPosition(25.0f, 5.0f, 2.0f);
    l_file.Creatures.push_back(std::make_unique<TQDCreatureInstance>(nullptr, nullptr));
    l_file.Creatures.back()->SetPosition(25.0f, 5.0f, 2.0f);
    Place(l_file.Doors, 25.0f, 5.0f);
    Place(l_file.Placeables, 25.0f, 5.0f);
    Place(l_file.Sounds, 25.0f, 5.0f);
    l_file.Stores.push_back(std::make_unique<TQDStoreInstance>(static_cast<Scene*>(nullptr)));
    l_file.Stores.back()->SetPosition(25.0f, 5.0f, 2.0f);
    Place(l_file.Waypoints, 25.0f, 5.0f);
    TdlgProgress l_progress(nullptr, true);
    l_file.RotateInstances(r_case.m_nTurns, 30, 20, r_case.m_nNewWidth, r_case.m_nNewHeight, &l_progress);

    // The order here gives the index in the trace below: 0 is the item, 1 the creature, 6 the
    // waypoint. The pointers are borrowed; the file's lists own the objects.
    const std::vector<TQDBase*> l_objects{l_file.Items[0].get(),      l_file.Creatures[0].get(), l_file.Doors[0].get(),
                                          l_file.Placeables[0].get(), l_file.Sounds[0].get(),    l_file.Stores[0].get(),
                                          l_file.Waypoints[0].get()};
    for (size_t i = 0; i < l_objects.size(); ++i) {
        SCOPED_TRACE("point list " + std::to_string(i));
        EXPECT_NEAR(l_objects[i]->m_vPosition.x, r_case.m_fX, 1e-4f);
        EXPECT_NEAR(l_objects[i]->m_vPosition.y, r_case.m_fY, 1e-4f);
        EXPECT_FLOAT_EQ(l_objects[i]->m_vPosition.z, 2.0f);
    }
    // The creature's facing, counter-clockwise seen from above: (cos a/2, 0, 0, sin a/2).
    const Quaternion& r_facing = l_file.Creatures[0]->m_qOrientation;
    // Three turns are 270 degrees, so z is sin 135 = +0.7071 and w is negative. A turn of -90
    // degrees would face the same way but have z = -0.7071 and fail here. The next check squares
    // w, so its sign is left open.
    EXPECT_NEAR(r_facing.z, r_case.m_fFacingZ, 1e-5f);
    EXPECT_NEAR(r_facing.w * r_facing.w + r_facing.z * r_facing.z, 1.0f, 1e-5f);
    // The step is checked for real turns only; for counts 0 and 4 the test asks nothing of the
    // progress window.
    if (r_case.m_nTurns >= 1 && r_case.m_nTurns <= 3) {
        EXPECT_EQ(l_progress.CurrentStep, 10) << "the triggers' phase last";
    }
}

// The row's name becomes part of the test's name, so each must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Turns, RotateInstances, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TurnCase>& a_info) { return a_info.param.m_pName; });

using RotateInstancesPolygons = qdv::test::ToolsetFixture;

// Vertices are offsets from their object's position, so they turn about that position and no
// centre is added to them. Spawn points hold area coordinates and turn about the area's centre
// like any point object. The null progress argument shows that the turn also runs without a
// window.
TEST_F(RotateInstancesPolygons, PolygonsMoveWithTheirVerticesAndSpawnPointsTurnWithTheirEncounter)
{
    TGITFile l_file;
    l_file.Triggers.push_back(std::make_unique<TQDTriggerInstance>());
    TQDTriggerInstance& r_trigger = *l_file.Triggers.back();
    r_trigger.SetPosition(10.0f, 10.0f, 0.0f);
    r_trigger.m_lPoints = {Vector{0.0f, 0.0f, 0.0f}, Vector{5.0f, 0.0f, 0.5f}, Vector{5.0f, 5.0f, 0.0f}};
    l_file.Encounters.push_back(std::make_unique<TQDEncounterInstance>());
    TQDEncounterInstance& r_encounter = *l_file.Encounters.back();
    r_encounter.SetPosition(25.0f, 5.0f, 0.0f);
    r_encounter.m_lPoints = {Vector{1.0f, 0.0f, 0.0f}};
    r_encounter.AddSpawnPoint(1.0f, 0.0f, 0.0f, 0.0f, 25.0f, 15.0f, 0.0f);
    l_file.RotateInstances(1, 30, 20, 20, 30, nullptr);

    // The trigger's offsets from the two centres cancel: it stays, its vertex (5, 0) turns to (0, 5).
    EXPECT_NEAR(r_trigger.m_vPosition.x, 10.0f, 1e-4f);
    // From the old centre (15, 10) the trigger lies at (-5, 0), which turns to (0, -5); added to
    // the new centre (10, 15) that is (10, 10) again.
    EXPECT_NEAR(r_trigger.m_vPosition.y, 10.0f, 1e-4f);
    EXPECT_NEAR(r_trigger.m_lPoints[1].x, 0.0f, 1e-4f);
    EXPECT_NEAR(r_trigger.m_lPoints[1].y, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(r_trigger.m_lPoints[1].z, 0.5f);
    EXPECT_NEAR(r_trigger.m_lPoints[2].x, -5.0f, 1e-4f);
    EXPECT_NEAR(r_trigger.m_lPoints[2].y, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(r_trigger.m_qOrientation.w, 1.0f) << "a polygon keeps its orientation";
    EXPECT_NEAR(r_encounter.m_vPosition.x, 15.0f, 1e-4f);
    EXPECT_NEAR(r_encounter.m_vPosition.y, 25.0f, 1e-4f);
    EXPECT_NEAR(r_encounter.m_lPoints[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(r_encounter.m_lPoints[0].y, 1.0f, 1e-4f);
    // The spawn point at (25, 15) is (10, 5) from the old centre: (-5, 10) from the new one.
    ASSERT_EQ(r_encounter.m_lSpawnPoints.size(), 1u);
    EXPECT_NEAR(r_encounter.m_lSpawnPoints[0]->m_vPosition.x, 5.0f, 1e-4f);
    EXPECT_NEAR(r_encounter.m_lSpawnPoints[0]->m_vPosition.y, 25.0f, 1e-4f);
    EXPECT_NEAR(r_encounter.m_lSpawnPoints[0]->m_qOrientation.z, 0.70710677f, 1e-5f);

    // Odd extents halve as integers: 25 and 15 give centres 12 and 7.
    TGITFile l_odd;
    // A half turn about (12, 7) leaves this point where it is. With centres of 12.5 and 7.5 it
    // would land on (13, 8), so the check tells the two roundings apart.
    Place(l_odd.Waypoints, 12.0f, 7.0f);
    l_odd.RotateInstances(2, 25, 15, 25, 15, nullptr);
    EXPECT_NEAR(l_odd.Waypoints[0]->m_vPosition.x, 12.0f, 1e-4f);
    EXPECT_NEAR(l_odd.Waypoints[0]->m_vPosition.y, 7.0f, 1e-4f);
}

}  // namespace gitturn_test
