/*
 * Builds modules from area and instance data, loads them through the server and checks the areas
 * that result. A test fills an AreaBuilder through its Are() and Git() parts, hands it to
 * LoadModule or LoadOneArea, and then reads the area, its object list and the log. The server, the
 * module and the log belong to the AreaTest fixture, so builder writes must be finished before the
 * load and the checks must follow it. A table of malformed layouts covers refusal, and the later
 * tests cover single rules for instance elements and for where creatures may stand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "areafixture.h"
#include "gamegeometry/qdstile.h"
#include "serverarea/qdsambientsound.h"
#include "serverobject/qdscriptevent.h"

namespace qdv::test::area {
namespace {

// A bearing in radians. The checks below expect a bearing b to become the direction (-sin b, cos
// b), so this value gives (-1, 0) and a bearing of 0 gives (0, 1).
constexpr float kHalfPi = 1.57079632679f;

// Writes one element of each GIT list, in an order other than the read order, with the wrong
// struct id on one extra door element; the placeable is trapped and the trigger is a trap.
void FillEveryList(AreaBuilder& r_area)
{
    // The x values are chosen so that file order, creation order and order by x all differ. By x
    // the placeable (5) comes first, then the trigger (7), door (12), item (25), creature (30),
    // area effect (33) and waypoint (40), while the creature is the first element written. A
    // loader that mixed up two of these orders would fail one of the checks.
    CResGFF& r_git = r_area.Git();
    CResGFFStructRef l_creature = r_area.AddInstance("Creature List", 4);
    r_git.WriteFieldFLOAT(&l_creature, 30.0f, "XPosition");
    // Deliberately not 1: the test expects 0.5 to come back unchanged, which shows that a
    // creature's stored orientation is taken as it stands.
    r_git.WriteFieldFLOAT(&l_creature, 0.5f, "XOrientation");
    r_git.WriteFieldBYTE(&l_creature, 2, "Race");
    // The door that loads uses struct id 8. This one sits in the same list under 99, so finding
    // exactly one door afterwards proves that the id is checked for each element, not just for the
    // list.
    CResGFFStructRef l_wrong = r_area.AddInstance("Door List", 99);
    r_git.WriteFieldFLOAT(&l_wrong, 1.0f, "X");
    CResGFFStructRef l_door = r_area.AddInstance("Door List", 8);
    r_git.WriteFieldFLOAT(&l_door, kHalfPi, "Bearing");
    r_git.WriteFieldFLOAT(&l_door, 12.0f, "X");
    CResGFFStructRef l_placeable = r_area.AddInstance("Placeable List", 9);
    r_git.WriteFieldFLOAT(&l_placeable, 0.0f, "Bearing");
    r_git.WriteFieldFLOAT(&l_placeable, 5.0f, "X");
    // This flag is what puts the placeable into the area's trap list. The trigger gets there by
    // another route, its Type of 2.
    r_git.WriteFieldBYTE(&l_placeable, 1, "TrapFlag");
    CResGFFStructRef l_item = r_area.AddInstance("List", 0);
    r_git.WriteFieldFLOAT(&l_item, 25.0f, "XPosition");
    r_git.WriteFieldINT(&l_item, 1, "BaseItem");
    CResGFFStructRef l_trigger = r_area.AddInstance("TriggerList", 1);
    r_git.WriteFieldFLOAT(&l_trigger, 7.0f, "XPosition");
    r_git.WriteFieldINT(&l_trigger, 2, "Type");
    r_area.AddInstance("Encounter List", 7);
    CResGFFStructRef l_waypoint = r_area.AddInstance("WaypointList", 5);
    r_git.WriteFieldFLOAT(&l_waypoint, 40.0f, "XPosition");
    r_area.AddInstance("SoundList", 6);
    CResGFFStructRef l_store = r_area.AddInstance("StoreList", 11);
    r_git.WriteFieldFLOAT(&l_store, 0.0f, "XOrientation");
    // Three units long on purpose. The store is expected to end with -1 here, so its direction
    // must be scaled to unit length on reading, unlike the creature's.
    r_git.WriteFieldFLOAT(&l_store, -3.0f, "YOrientation");
    CResGFFStructRef l_effect = r_area.AddInstance("AreaEffectList", 13);
    // Position labels depend on the kind: area effects use PositionX, doors and placeables use X,
    // and the creature, item, trigger and waypoint use XPosition. A value under the wrong label
    // would not reach the object.
    r_git.WriteFieldFLOAT(&l_effect, 33.0f, "PositionX");
}

// The kinds of the area's objects in the order they were made.
std::vector<std::string> KindsInOrderMade(CServerTavAppInternal* a_pServer, const CQDSArea& a_area)
{
    // Works on a copy, because the area's own list is ordered by x and sorting it in place would
    // spoil the order that the caller checks later. Every id in the list must name a live object,
    // as the loop below uses the pointer directly.
    std::vector<uint32_t> l_ids(a_area.m_aGameObjects.element, a_area.m_aGameObjects.element + a_area.m_aGameObjects.num);
    // Fresh ids of the lower half count down from the top.
    std::sort(l_ids.begin(), l_ids.end(), std::greater<uint32_t>());
    std::vector<std::string> l_kinds;
    for (uint32_t l_oid : l_ids) {
        CQDGameObject* l_pObject = a_pServer->GetGameObject(l_oid);
        // Stays in place when no cast succeeds, so an unexpected kind appears as a readable entry
        // in the failed comparison.
        const char* l_pKind = "other";
        if (l_pObject->AsServerDoor() != nullptr) {
            l_pKind = "door";
        } else if (l_pObject->AsServerPlaceable() != nullptr) {
            l_pKind = "placeable";
        } else if (l_pObject->AsServerCreature() != nullptr) {
            l_pKind = "creature";
        } else if (l_pObject->AsServerItem() != nullptr) {
            l_pKind = "item";
        } else if (l_pObject->AsServerTrigger() != nullptr) {
            l_pKind = "trigger";
        } else if (l_pObject->AsServerEncounter() != nullptr) {
            l_pKind = "encounter";
        } else if (l_pObject->AsServerWaypoint() != nullptr) {
            l_pKind = "waypoint";
        } else if (l_pObject->AsServerSound() != nullptr) {
            l_pKind = "sound";
        } else if (l_pObject->AsServerStore() != nullptr) {
            l_pKind = "store";
        } else if (l_pObject->AsServerAreaOfEffectObject() != nullptr) {
            l_pKind = "aoe";
        }
        l_kinds.emplace_back(l_pKind);
    }
    return l_kinds;
}

// The script events of that type queued on the AI master for the object.
int QueuedScriptEvents(CServerAIMaster& r_master, uint32_t a_oidTarget, uint32_t a_nType)
{
    int l_nCount = 0;
    CTavLinkedList<CServerAIEvent>& r_queue = r_master.GetEventQueue();
    // GetNext moves l_pos on through its argument, so the body has to read the element with
    // GetAtPos before the loop step runs.
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
        // The event id must be tested before the cast. Only for script events is m_pEventData
        // treated as a CQDScriptEvent, and the short-circuit keeps other events from being read as
        // one.
        if (l_pEvent->m_oidObject == a_oidTarget && l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT &&
            static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType == a_nType) {
            ++l_nCount;
        }
    }
    return l_nCount;
}

// Compared with m_nType of the queued script events. The tests expect a count of 0 for it, since
// creatures that come with an area's file do not count as entering.
constexpr uint32_t kOnEnter = 12;

// Loads two areas in one go, a bare 2 x 2 one and an 8 x 8 one with every instance list filled.
// Area(0) and Area(1) follow the order in which the builders were made.
TEST_F(AreaTest, AFixtureModuleLoadsItsAreasWithTheirTilesAndObjectsThroughTheStagedLoad)
{
    ModuleArchiveBuilder l_module;
    AreaBuilder l_small(l_module, "small");
    // Tile 0 stores source light 1 as 0; tile 1 leaves it out.
    const CResGFFStructRef l_firstTile = l_small.Tile(0);
    l_small.Are().WriteFieldBYTE(&l_firstTile, 0, "Tile_SrcLight1");
    l_small.Are().WriteFieldINT(l_small.AreTop(), 3, "ChanceRain");
    AreaLayout l_largeLayout;
    l_largeLayout.m_nWidth = 8;
    l_largeLayout.m_nHeight = 8;
    AreaBuilder l_large(l_module, "large", l_largeLayout);
    // The flag is raised for the Tag write alone, so that this value replaces any Tag the builder
    // has already stored, and is lowered again before OnEnter is added.
    l_large.Are().m_bReplaceExisting = 1;
    // The space and the exclamation mark are there to be dropped: the area must end up with the
    // tag LargeField and be found under that name.
    l_large.Are().WriteFieldCTavString(l_large.AreTop(), CTavString("Large Field!"), "Tag");
    l_large.Are().m_bReplaceExisting = 0;
    l_large.Are().WriteFieldCResRef(l_large.AreTop(), CResRef("enter_large"), "OnEnter");
    FillEveryList(l_large);
    CResGFFStructRef l_properties;
    l_large.Git().AddStruct(&l_properties, l_large.GitTop(), "AreaProperties", 100);
    // Only the day track is set here. The check that the night track is 3 shows that the 7 does
    // not spill over into it.
    l_large.Git().WriteFieldINT(&l_properties, 7, "MusicDay");
    l_large.Git().WriteFieldBYTE(&l_properties, 9, "SkyBox");

    // One result per area, with 0 for success. This has to be an assertion that stops the test,
    // because the areas are dereferenced from here on.
    ASSERT_EQ(LoadModule(l_module), (std::vector<int32_t>{0, 0}));
    CQDSArea* l_pSmall = Area(0);
    CQDSArea* l_pLarge = Area(1);
    ASSERT_NE(l_pSmall, nullptr);
    ASSERT_NE(l_pLarge, nullptr);

    EXPECT_EQ(l_pSmall->m_nWidth, 2);
    // One bit per tile, rounded up to whole bytes: 2 x 2 gives 4 bits and so 1 byte, while 8 x 8
    // gives 64 bits and so 8 bytes.
    EXPECT_EQ(l_pSmall->m_nExploreBytes, 1);
    EXPECT_EQ(l_pSmall->m_nChanceRain, 3);
    EXPECT_EQ(l_pLarge->m_nExploreBytes, 8);
    // A stored 0 is read as 255 while a missing field leaves 0, so the two cases stay
    // distinguishable after loading. Code that reads this field must not take 0 to mean that the
    // file said 0.
    EXPECT_EQ(l_pSmall->m_pTiles[0].m_nSourceLight1, 255);
    EXPECT_EQ(l_pSmall->m_pTiles[1].m_nSourceLight1, 0);
    EXPECT_EQ(l_pSmall->m_pTiles[1].m_nReplaceTexture, 0);
    // Tiles are numbered row by row. With a width of 2, tile 3 has column 3 % 2 = 1 and row 3 / 2
    // = 1.
    EXPECT_EQ(l_pSmall->m_pTiles[3].m_nColumn, 1);
    EXPECT_EQ(l_pSmall->m_pTiles[3].m_nRow, 1);
    EXPECT_NE(l_pSmall->m_pTiles[3].GetTileRecord(), nullptr);
    EXPECT_EQ(l_pSmall->m_aGameObjects.num, 0);

    // The tag is filtered and registered; scripts and properties are read.
    EXPECT_EQ(l_pLarge->m_sTag, "LargeField");
    EXPECT_EQ(m_pModule->FindObjectByTag(CTavString("LargeField"), 0), l_pLarge->m_idSelf);
    EXPECT_EQ(l_pLarge->m_sScripts[CQDSArea::SCRIPT_ON_ENTER], "enter_large");
    EXPECT_EQ(l_pLarge->m_pAmbientSound->m_nMusicDay, 7);
    EXPECT_EQ(l_pLarge->m_pAmbientSound->m_nMusicNight, 3);
    EXPECT_EQ(l_pLarge->m_nSkyBox, 9);

    // Fixed read order, the wrong struct id skipped.
    EXPECT_EQ(KindsInOrderMade(m_pServer, *l_pLarge),
              (std::vector<std::string>{"door", "placeable", "creature", "item", "trigger", "encounter", "waypoint",
                                        "sound", "store", "aoe"}));
    CQDSDoor* l_pDoor = Find<CQDSDoor>(l_pLarge);
    ASSERT_NE(l_pDoor, nullptr);
    // Compared with a tolerance, since the cosine of a float near half pi is not exactly 0. The
    // placeable's bearing of 0 gives exact values and is compared exactly.
    EXPECT_NEAR(l_pDoor->m_vOrientation[0], -1.0f, 1e-6f);
    EXPECT_NEAR(l_pDoor->m_vOrientation[1], 0.0f, 1e-6f);
    CQDSPlaceable* l_pPlaceable = Find<CQDSPlaceable>(l_pLarge);
    ASSERT_NE(l_pPlaceable, nullptr);
    EXPECT_EQ(l_pPlaceable->m_vOrientation[0], 0.0f);
    EXPECT_EQ(l_pPlaceable->m_vOrientation[1], 1.0f);
    CQDSStore* l_pStore = Find<CQDSStore>(l_pLarge);
    ASSERT_NE(l_pStore, nullptr);
    EXPECT_FLOAT_EQ(l_pStore->m_vOrientation[1], -1.0f);
    EXPECT_EQ(QueuedScriptEvents(*m_pServer->m_pAIMaster, l_pLarge->m_idSelf, kOnEnter), 0)
        << "a creature placed by the area's file gets no enter event";

    // Every object stands in the large area's list, sorted by x; creatures keep their stored
    // orientation; trapped objects are listed.
    ASSERT_EQ(l_pLarge->m_aGameObjects.num, 10);
    // Starts below the x values expected here, so the first comparison holds. Equal neighbours are
    // allowed, because several elements were given no x of their own. Of the eleven elements
    // written ten must be present, the door with struct id 99 being the one left out.
    float l_fPrevious = -1.0f;
    for (int32_t i = 0; i < l_pLarge->m_aGameObjects.num; ++i) {
        const float l_fX = m_pServer->GetGameObject(l_pLarge->m_aGameObjects[i])->AsServerObject()->m_vPosition[0];
        EXPECT_LE(l_fPrevious, l_fX);
        l_fPrevious = l_fX;
    }
    CQDSCreature* l_pCreature = Find<CQDSCreature>(l_pLarge);
    ASSERT_NE(l_pCreature, nullptr);
    EXPECT_EQ(l_pCreature->m_vOrientation[0], 0.5f);
    // Exactly the placeable with its TrapFlag and the trigger of type 2. The count rules out
    // further entries and the two lookups below identify them.
    EXPECT_EQ(l_pLarge->m_aTrapObjects.num, 2);
    EXPECT_EQ(l_pLarge->m_aTrapObjects.Contains(l_pPlaceable->m_idSelf), 1);
    EXPECT_EQ(l_pLarge->m_aTrapObjects.Contains(Find<CQDSTrigger>(l_pLarge)->m_idSelf), 1);
}

// Loads two areas as a saved game would hold them, with fixed ids. Both carry the same weather
// fields, so what differs between them afterwards comes from the interior flag.
TEST_F(AreaTest, ARestoredInteriorAreaGetsWeather255AndAnExteriorOneKeepsItsStoredWeather)
{
    ModuleArchiveBuilder l_module;
    AreaLayout l_layout;
    // The stored id has to survive the load, which is why the checks can name 0x1000 and 0x1001
    // directly.
    l_layout.m_oidArea = 0x1000;
    AreaBuilder l_inside(l_module, "inside", l_layout);
    // Bit 0 of Flags marks an interior. The second area does not get this write and is treated as
    // an exterior.
    l_inside.Are().WriteFieldDWORD(l_inside.AreTop(), 1, "Flags");
    // Not zero, so that the 0 found after loading shows that the value was discarded.
    l_inside.Are().WriteFieldINT(l_inside.AreTop(), 80, "ChanceRain");
    l_layout.m_oidArea = 0x1001;
    AreaBuilder l_outside(l_module, "outside", l_layout);
    for (AreaBuilder* l_pArea : {&l_inside, &l_outside}) {
        l_pArea->Git().WriteFieldBYTE(l_pArea->GitTop(), 2, "CurrentWeather");
        l_pArea->Git().WriteFieldBYTE(l_pArea->GitTop(), 1, "WeatherStarted");
        // The creatures need ids that differ from each other and from both area ids, as they are
        // looked up by these ids after the load.
        CResGFFStructRef l_creature = l_pArea->AddInstance("Creature List", 4, l_pArea == &l_inside ? 0x2000 : 0x2001);
        l_pArea->Git().WriteFieldBYTE(&l_creature, 2, "Race");
    }
    ASSERT_EQ(LoadModule(l_module, true), (std::vector<int32_t>{0, 0})) << Log();
    EXPECT_EQ(Area(0)->m_idSelf, 0x1000u);
    // The interior drops its stored weather 2 and started flag 1 in favour of 255 and 0, whereas
    // the exterior keeps 2 and 1.
    EXPECT_EQ(Area(0)->m_nCurrentWeather, 255);
    EXPECT_EQ(Area(0)->m_bWeatherStarted, 0);
    EXPECT_EQ(Area(0)->m_nChanceRain, 0) << "an interior has no weather chances";
    EXPECT_EQ(Area(1)->m_nCurrentWeather, 2);
    EXPECT_EQ(Area(1)->m_bWeatherStarted, 1);
    // The restored creatures stand in their areas under their stored ids, without enter events.
    ASSERT_NE(m_pServer->GetCreatureById(0x2000), nullptr);
    EXPECT_EQ(m_pServer->GetCreatureById(0x2000)->m_oidArea, 0x1000u);
    EXPECT_EQ(Area(1)->m_aGameObjects.Contains(0x2001), 1);
    EXPECT_EQ(QueuedScriptEvents(*m_pServer->m_pAIMaster, 0x1000, kOnEnter), 0);
    EXPECT_EQ(QueuedScriptEvents(*m_pServer->m_pAIMaster, 0x1001, kOnEnter), 0);
}

// One row of the table: the layout to build, tile fields to overwrite, whether the area must load,
// and a piece of text that the log must contain. The log is not searched when that text is empty.
struct BrokenAreaCase {
    const char* name;
    AreaLayout layout;
    // Tile changes: (index, label, value).
    std::vector<std::tuple<int, const char*, int32_t>> tileFields;
    bool loads;
    const char* log;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const BrokenAreaCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

// Lets a table row state only what departs from a normal area. A tile count is passed where it
// should disagree with the size: (2, 2, 3) lists three tiles for four places.
AreaLayout Layout(int32_t a_nWidth, int32_t a_nHeight, int32_t a_nTileCount = -1, bool a_bTileList = true,
                  bool a_bGit = true)
{
    AreaLayout l_layout;
    l_layout.m_nWidth = a_nWidth;
    l_layout.m_nHeight = a_nHeight;
    l_layout.m_nTileCount = a_nTileCount;
    l_layout.m_bTileList = a_bTileList;
    l_layout.m_bGit = a_bGit;
    return l_layout;
}

// Joins the area fixture with a test parameter. AreaTest is already a GoogleTest fixture, so only
// the parameter interface is mixed in.
class BrokenAreas : public AreaTest, public ::testing::WithParamInterface<BrokenAreaCase> {};

TEST_P(BrokenAreas, AreRefusedCleanlyOrLoadAsTheyMay)
{
    const BrokenAreaCase& l_case = GetParam();
    ModuleArchiveBuilder l_module;
    AreaBuilder l_area(l_module, "field", l_case.layout);
    // Needed before the loop, because the tiles may already hold the labels that the table
    // changes. The new value has to take the place of the old one.
    l_area.Are().m_bReplaceExisting = 1;
    for (const auto& [l_nIndex, l_pLabel, l_nValue] : l_case.tileFields) {
        const CResGFFStructRef l_tile = l_area.Tile(l_nIndex);
        l_area.Are().WriteFieldINT(&l_tile, l_nValue, l_pLabel);
    }
    // Gives the area one object to place. Its number then tells the outcomes apart: 1 after a
    // load, 0 after a refusal or when there is no GIT to hold it.
    if (l_case.layout.m_bGit) {
        l_area.AddInstance("WaypointList", 5);
    }
    // Must be read before the load. If the next id is n, the module takes n and the area n + 1, so
    // after a refusal nothing may be found under n + 1.
    const uint32_t l_nNextId = m_pServer->m_pGameObjects->m_nNextUpId[0];
    const std::vector<int32_t> l_results = LoadModule(l_module);
    ASSERT_EQ(l_results.size(), 1u);
    if (l_case.loads) {
        EXPECT_EQ(l_results[0], 0);
        ASSERT_NE(Area(0), nullptr);
        EXPECT_EQ(Area(0)->m_aGameObjects.num, l_case.layout.m_bGit ? 1 : 0);
    } else {
        // A refusal has to be complete: the result code, the empty area slot, the waypoint count
        // and the released id are checked one by one, as each could be left behind on its own.
        EXPECT_EQ(l_results[0], QD_MODULE_LOAD_AREA_FAILED);
        EXPECT_EQ(Area(0), nullptr);
        EXPECT_EQ(CountObjects<CQDSWaypoint>(), 0) << "a refused area places nothing";
        // The module took one id; the area's own id is gone again.
        EXPECT_EQ(m_pServer->GetGameObject(l_nNextId + 1), nullptr);
    }
    // Searched as a substring, so a row may give just the start of a message, as the one for tile
    // id 9 does.
    if (l_case.log[0] != '\0') {
        EXPECT_NE(Log().find(l_case.log), std::string::npos) << Log();
    }
}

// A zero size is refused when a tile list is present and accepted when there is none, and a
// missing GIT just means an area without objects. The function at the end makes the case name part
// of the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    AreaFiles, BrokenAreas,
    ::testing::Values(BrokenAreaCase{"ShortTileList", Layout(2, 2, 3), {}, false, "lists fewer than 4 tiles"},
                      BrokenAreaCase{"Width33", Layout(33, 1), {}, false, "invalid size 33 x 1"},
                      BrokenAreaCase{"NegativeHeight", Layout(2, -1, 0), {}, false, "invalid size 2 x -1"},
                      BrokenAreaCase{"ZeroWidthWithTiles", Layout(0, 2, 0), {}, false, "invalid size 0 x 2"},
                      BrokenAreaCase{"ZeroSizeWithoutTiles", Layout(0, 0, -1, false), {}, true, ""},
                      BrokenAreaCase{"Orientation7", Layout(2, 2), {{3, "Tile_Orientation", 7}}, false,
                                     "invalid tile 3 (id 0, orientation 7)"},
                      BrokenAreaCase{"UnknownTileId", Layout(2, 2), {{1, "Tile_ID", 9}}, false, "invalid tile 1 (id 9"},
                      BrokenAreaCase{"NegativeTileId", Layout(2, 2), {{0, "Tile_ID", -1}}, false, "invalid tile 0"},
                      BrokenAreaCase{"NoGit", Layout(2, 2, -1, true, false), {}, true, ""}),
    [](const ::testing::TestParamInfo<BrokenAreaCase>& a_info) { return std::string(a_info.param.name); });

// Five elements go in and two objects come out: the first of the two waypoints that share an id,
// and the last waypoint.
TEST_F(AreaTest, GitElementsThatClashOrAreRefusedAreSkippedWhileTheOthersLoad)
{
    CQDSArea* l_pArea = LoadOneArea(AreaLayout(), [](AreaBuilder& r_area) {
        // The same id twice. The first element keeps it, and the second must be skipped without
        // disturbing the object already registered.
        r_area.AddInstance("WaypointList", 5, 0x7f000100);
        r_area.AddInstance("WaypointList", 5, 0x7f000100);
        // The sound's own reader takes its position, which is no number: refused after reading.
        CResGFFStructRef l_refused = r_area.AddInstance("SoundList", 6);
        r_area.Git().WriteFieldFLOAT(&l_refused, std::numeric_limits<float>::quiet_NaN(), "XPosition");
        CResGFFStructRef l_nowhere = r_area.AddInstance("WaypointList", 5);
        // Only y is bad here, while the sound above has a bad x, so both coordinates are seen to
        // be checked.
        r_area.Git().WriteFieldFLOAT(&l_nowhere, std::numeric_limits<float>::quiet_NaN(), "YPosition");
        // Comes after all the rejected elements, to show that the reader carries on through the
        // list.
        r_area.AddInstance("WaypointList", 5);
    });
    ASSERT_NE(l_pArea, nullptr);
    EXPECT_EQ(CountObjects<CQDSWaypoint>(), 2) << "neither the clashing nor the unplaceable element was made";
    EXPECT_EQ(CountObjects<CQDSSound>(), 0) << "the refused sound is gone again";
    EXPECT_NE(Log().find("WaypointList element has no valid position"), std::string::npos);
    EXPECT_NE(Log().find("SoundList element has no valid position"), std::string::npos);
    ASSERT_EQ(l_pArea->m_aGameObjects.num, 2);
    EXPECT_EQ(l_pArea->m_aGameObjects.Contains(0x7f000100), 1);
    EXPECT_NE(Log().find("ObjectId already in use (0x7f000100)"), std::string::npos);
}

TEST_F(AreaTest, WaypointsTriggersAndAreasOfEffectTakeBackTheLocalVariablesTheirElementsCarry)
{
    // A saved game writes every object's state after its own fields; the reader takes it back for
    // every kind but sounds.
    auto l_fnWithVariable = [](AreaBuilder& r_area, const char* a_pList, uint32_t a_nStructId, const char* a_pName,
                               int32_t a_nValue) {
        // Writes the x position under both labels, since area effects read PositionX and the other
        // two kinds read XPosition. One helper can then serve all three.
        CResGFFStructRef l_element = r_area.AddInstance(a_pList, a_nStructId);
        r_area.Git().WriteFieldFLOAT(&l_element, 5.0f, "XPosition");
        r_area.Git().WriteFieldFLOAT(&l_element, 5.0f, "PositionX");
        CQDSVarTable l_vars;
        l_vars.SetInt(CTavString(a_pName), a_nValue);
        // On failure ASSERT_TRUE returns from the enclosing function, which must therefore return
        // nothing. Here that is just the lambda, so the load would still follow.
        ASSERT_TRUE(l_vars.SaveVarTable(&r_area.Git(), &l_element));
    };
    CQDSArea* l_pArea = LoadOneArea(AreaLayout(), [&](AreaBuilder& r_area) {
        // Each kind gets a variable name and a value of its own, so a table that ended up on the
        // wrong object would be noticed.
        l_fnWithVariable(r_area, "WaypointList", 5, "Visits", 3);
        l_fnWithVariable(r_area, "TriggerList", 1, "Sprung", 1);
        l_fnWithVariable(r_area, "AreaEffectList", 13, "Charges", 2);
    });
    ASSERT_NE(l_pArea, nullptr);
    CQDSWaypoint* l_pWaypoint = Find<CQDSWaypoint>(l_pArea);
    CQDSTrigger* l_pTrigger = Find<CQDSTrigger>(l_pArea);
    CQDSAreaOfEffectObject* l_pAreaEffect = Find<CQDSAreaOfEffectObject>(l_pArea);
    ASSERT_TRUE(l_pWaypoint != nullptr && l_pTrigger != nullptr && l_pAreaEffect != nullptr);
    EXPECT_EQ(l_pWaypoint->m_cLocalVariables.GetInt(CTavString("Visits")), 3);
    EXPECT_EQ(l_pTrigger->m_cLocalVariables.GetInt(CTavString("Sprung")), 1);
    EXPECT_EQ(l_pAreaEffect->m_cLocalVariables.GetInt(CTavString("Charges")), 2);
}

// Covers a link that resolves and one that does not. Both area effects must be in the area either
// way.
TEST_F(AreaTest, AnAreaOfEffectLinkedToACreatureFollowsItAndStandsInTheArea)
{
    CQDSArea* l_pArea = LoadOneArea(AreaLayout(), [](AreaBuilder& r_area) {
        // The creature needs a fixed id, because the area effect below refers to it by number.
        CResGFFStructRef l_creature = r_area.AddInstance("Creature List", 4, 0x7f000200);
        r_area.Git().WriteFieldBYTE(&l_creature, 2, "Race");
        CResGFFStructRef l_linked = r_area.AddInstance("AreaEffectList", 13);
        r_area.Git().WriteFieldDWORD(&l_linked, 0x7f000200, "LinkedToObject");
        CResGFFStructRef l_loose = r_area.AddInstance("AreaEffectList", 13);
        // No element in this area has this id. The link must be kept as stored and must not stop
        // the area effect from being placed.
        r_area.Git().WriteFieldDWORD(&l_loose, 0x7f000999, "LinkedToObject");
    });
    ASSERT_NE(l_pArea, nullptr);
    CQDSCreature* l_pCarrier = m_pServer->GetCreatureById(0x7f000200);
    ASSERT_NE(l_pCarrier, nullptr);
    CQDSAreaOfEffectObject* l_pLinked = Find<CQDSAreaOfEffectObject>(l_pArea, 0);
    CQDSAreaOfEffectObject* l_pLoose = Find<CQDSAreaOfEffectObject>(l_pArea, 1);
    ASSERT_NE(l_pLinked, nullptr);
    ASSERT_NE(l_pLoose, nullptr);
    // Nothing here fixes which of the two Find returns first, so the carrier's own list decides
    // which is the linked one. If it holds neither, the checks below fail.
    if (l_pCarrier->m_aAttachedAreaEffects.Contains(l_pLinked->m_idSelf) == 0) {
        std::swap(l_pLinked, l_pLoose);
    }
    // The creature carries the one linked to it; the one whose creature does not exist keeps the
    // stored link, and nobody carries it.
    EXPECT_EQ(l_pCarrier->m_aAttachedAreaEffects.num, 1);
    EXPECT_EQ(l_pCarrier->m_aAttachedAreaEffects.Contains(l_pLinked->m_idSelf), 1);
    EXPECT_EQ(l_pLinked->m_oidLinkedTo, 0x7f000200u);
    EXPECT_EQ(l_pLoose->m_oidLinkedTo, 0x7f000999u);
    EXPECT_EQ(l_pArea->m_aGameObjects.num, 3) << "the creature and both areas of effect";
}

}  // namespace
}  // namespace qdv::test::area

namespace qdv::test::area {
namespace {

// A pillar stands from 4.5 to 5.5 in x and y. A gnome's personal space (0.3) fits 0.4 units from
// its face where the default body (0.6) does not: the gnome keeps its place, a default body is
// moved to a spot where it fits.
TEST_F(AreaTest, ACreatureFromTheInstanceFileIsPlacedForItsOwnPersonalSpace)
{
    AreaLayout l_layout;
    l_layout.m_aTiles = {kGeneratedPillar};
    CQDSArea* l_pArea = LoadOneArea(l_layout, [](AreaBuilder& r_area) {
        // Both creatures ask for the same spot, 5.9 - 5.5 = 0.4 from the pillar's face. They
        // differ in appearance alone: row 3 needs 0.3 and fits, row 0 needs 0.6 and does not.
        for (const auto& [l_oid, l_nAppearance] : {std::pair<uint32_t, uint16_t>{0x7f000300, 3}, {0x7f000301, 0}}) {
            CResGFFStructRef l_creature = r_area.AddInstance("Creature List", 4, l_oid);
            r_area.Git().WriteFieldFLOAT(&l_creature, 5.9f, "XPosition");
            r_area.Git().WriteFieldFLOAT(&l_creature, 5.0f, "YPosition");
            r_area.Git().WriteFieldWORD(&l_creature, l_nAppearance, "Appearance_Type");
            r_area.Git().WriteFieldBYTE(&l_creature, 2, "Race");
        }
    });
    ASSERT_NE(l_pArea, nullptr);
    CQDSCreature* l_pGnome = m_pServer->GetCreatureById(0x7f000300);
    CQDSCreature* l_pDefault = m_pServer->GetCreatureById(0x7f000301);
    ASSERT_TRUE(l_pGnome != nullptr && l_pDefault != nullptr);
    // Checked ahead of the positions: if the appearance row had not reached the pathfinding data,
    // the gnome would be placed by some other size and the checks below would mislead.
    EXPECT_FLOAT_EQ(l_pGnome->m_pPathfindInfo->m_fPersonalSpace, 0.3f) << "PERSPACE of the appearance row";
    EXPECT_FLOAT_EQ(l_pGnome->m_vPosition[0], 5.9f);
    EXPECT_FLOAT_EQ(l_pGnome->m_vPosition[1], 5.0f);
    // A change in either coordinate counts as moved. The exact new spot is left open, and the next
    // check only requires that the creature's own body fits there.
    EXPECT_FALSE(l_pDefault->m_vPosition[0] == 5.9f && l_pDefault->m_vPosition[1] == 5.0f);
    EXPECT_NE(l_pArea->TestStandingPoint(l_pDefault->m_vPosition[0], l_pDefault->m_vPosition[1],
                                         l_pDefault->m_vPosition[2], l_pDefault->m_pPathfindInfo.get()),
              0);
}

// A creature that a new obstacle displaces goes to the nearest spot where a body of its own size
// fits: a gnome (0.3) pushed one unit east of the pillar's centre lands 0.4 units from its face,
// a spot too narrow for the default body (0.6).
TEST_F(AreaTest, ACreatureMovedOutOfANewlyBlockedBoxLandsWhereItsOwnBodyFits)
{
    AreaLayout l_layout;
    l_layout.m_aTiles = {kGeneratedPillar};
    CQDSArea* l_pArea = LoadOneArea(l_layout, [](AreaBuilder& r_area) {
        CResGFFStructRef l_creature = r_area.AddInstance("Creature List", 4, 0x7f000302);
        // Starts 2.0 from the pillar's face, where there is room enough, so that loading does not
        // move it beforehand.
        r_area.Git().WriteFieldFLOAT(&l_creature, 7.5f, "XPosition");
        r_area.Git().WriteFieldFLOAT(&l_creature, 5.0f, "YPosition");
        r_area.Git().WriteFieldWORD(&l_creature, 3, "Appearance_Type");
        r_area.Git().WriteFieldBYTE(&l_creature, 2, "Race");
    });
    ASSERT_NE(l_pArea, nullptr);
    CQDSCreature* l_pGnome = m_pServer->GetCreatureById(0x7f000302);
    ASSERT_NE(l_pGnome, nullptr);
    // Puts the gnome inside the box, since 4.9 lies between 4.5 and 5.5. This stands for an
    // obstacle that has appeared around it.
    l_pGnome->SetPosition(4.9f, 5.0f, 0.0f, 0);
    // This point is not the middle of the box. It lies 1.0 west of the gnome, and the expected
    // landing place is on the opposite side, 1.0 east of where the gnome stood.
    const float l_vCentre[3] = {3.9f, 5.0f, 0.0f};
    const float l_vMin[3] = {4.5f, 4.5f, 0.0f};
    const float l_vMax[3] = {5.5f, 5.5f, 3.0f};
    l_pArea->MoveCreaturesOutOfBox(l_vCentre, l_vMin, l_vMax, QD_OBJECT_INVALID, 0);
    // At 5.9 a body of 0.3 reaches back to 5.6 and clears the face at 5.5. One of 0.6 would reach
    // 5.3, inside the pillar, so this spot can only result from using the gnome's own size.
    EXPECT_FLOAT_EQ(l_pGnome->m_vPosition[0], 5.9f);
    EXPECT_FLOAT_EQ(l_pGnome->m_vPosition[1], 5.0f);
}

}  // namespace
}  // namespace qdv::test::area
