#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "areafixture.h"
#include "gamegeometry/qdstile.h"
#include "serverarea/qdsambientsound.h"

namespace qdv::test::area {
namespace {

constexpr float kHalfPi = 1.57079632679f;

// Writes one element of each GIT list, in an order other than the read order, with the wrong
// struct id on one extra door element.
void FillEveryList(AreaBuilder& r_area)
{
    CResGFF& r_git = r_area.Git();
    CResGFFStructRef l_creature = r_area.AddInstance("Creature List", 4);
    r_git.WriteFieldFLOAT(&l_creature, 30.0f, "XPosition");
    r_git.WriteFieldFLOAT(&l_creature, 0.5f, "XOrientation");
    CResGFFStructRef l_wrong = r_area.AddInstance("Door List", 99);
    r_git.WriteFieldFLOAT(&l_wrong, 1.0f, "X");
    CResGFFStructRef l_door = r_area.AddInstance("Door List", 8);
    r_git.WriteFieldFLOAT(&l_door, kHalfPi, "Bearing");
    r_git.WriteFieldFLOAT(&l_door, 12.0f, "X");
    CResGFFStructRef l_placeable = r_area.AddInstance("Placeable List", 9);
    r_git.WriteFieldFLOAT(&l_placeable, 0.0f, "Bearing");
    r_git.WriteFieldFLOAT(&l_placeable, 5.0f, "X");
    r_git.WriteFieldBYTE(&l_placeable, 1, "Trapped");
    CResGFFStructRef l_item = r_area.AddInstance("List", 0);
    r_git.WriteFieldFLOAT(&l_item, 25.0f, "XPosition");
    CResGFFStructRef l_trigger = r_area.AddInstance("TriggerList", 1);
    r_git.WriteFieldFLOAT(&l_trigger, 7.0f, "XPosition");
    r_git.WriteFieldBYTE(&l_trigger, 1, "Trapped");
    r_area.AddInstance("Encounter List", 7);
    CResGFFStructRef l_waypoint = r_area.AddInstance("WaypointList", 5);
    r_git.WriteFieldFLOAT(&l_waypoint, 40.0f, "XPosition");
    r_area.AddInstance("SoundList", 6);
    CResGFFStructRef l_store = r_area.AddInstance("StoreList", 11);
    r_git.WriteFieldFLOAT(&l_store, 0.0f, "XOrientation");
    r_git.WriteFieldFLOAT(&l_store, -3.0f, "YOrientation");
    CResGFFStructRef l_effect = r_area.AddInstance("AreaEffectList", 13);
    r_git.WriteFieldFLOAT(&l_effect, 33.0f, "PositionX");
}

std::vector<std::string> Loads(const std::vector<InstanceCall>& a_calls)
{
    std::vector<std::string> l_loads;
    for (const InstanceCall& l_call : a_calls) {
        if (l_call.what.rfind("load ", 0) == 0) {
            l_loads.push_back(l_call.what.substr(5));
        }
    }
    return l_loads;
}

const InstanceCall* FindCall(const std::vector<InstanceCall>& a_calls, const std::string& a_sWhat)
{
    for (const InstanceCall& l_call : a_calls) {
        if (l_call.what == a_sWhat) {
            return &l_call;
        }
    }
    return nullptr;
}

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
    l_large.Are().m_bReplaceExisting = 1;
    l_large.Are().WriteFieldCTavString(l_large.AreTop(), CTavString("Large Field!"), "Tag");
    l_large.Are().m_bReplaceExisting = 0;
    l_large.Are().WriteFieldCResRef(l_large.AreTop(), CResRef("enter_large"), "OnEnter");
    FillEveryList(l_large);
    CResGFFStructRef l_properties;
    l_large.Git().AddStruct(&l_properties, l_large.GitTop(), "AreaProperties", 100);
    l_large.Git().WriteFieldINT(&l_properties, 7, "MusicDay");
    l_large.Git().WriteFieldBYTE(&l_properties, 9, "SkyBox");

    ASSERT_EQ(LoadModule(l_module), (std::vector<int32_t>{0, 0}));
    CQDSArea* l_pSmall = Area(0);
    CQDSArea* l_pLarge = Area(1);
    ASSERT_NE(l_pSmall, nullptr);
    ASSERT_NE(l_pLarge, nullptr);

    EXPECT_EQ(l_pSmall->m_nWidth, 2);
    EXPECT_EQ(l_pSmall->m_nExploreBytes, 1);
    EXPECT_EQ(l_pSmall->m_nChanceRain, 3);
    EXPECT_EQ(l_pLarge->m_nExploreBytes, 8);
    EXPECT_EQ(l_pSmall->m_pTiles[0].m_nSourceLight1, 255);
    EXPECT_EQ(l_pSmall->m_pTiles[1].m_nSourceLight1, 0);
    EXPECT_EQ(l_pSmall->m_pTiles[1].m_nReplaceTexture, 0);
    EXPECT_EQ(l_pSmall->m_pTiles[3].m_nColumn, 1);
    EXPECT_EQ(l_pSmall->m_pTiles[3].m_nRow, 1);
    EXPECT_NE(l_pSmall->m_pTiles[3].GetTileRecord(), nullptr);
    EXPECT_EQ(l_pSmall->m_lstObjects.num, 0);

    // The tag is filtered and registered; scripts and properties are read.
    EXPECT_EQ(l_pLarge->m_sTag, "LargeField");
    EXPECT_EQ(m_pModule->FindObjectByTag(CTavString("LargeField"), 0), l_pLarge->m_idSelf);
    EXPECT_EQ(l_pLarge->m_sScripts[CQDSArea::SCRIPT_ON_ENTER], "enter_large");
    EXPECT_EQ(l_pLarge->m_pAmbientSound->m_nMusicDay, 7);
    EXPECT_EQ(l_pLarge->m_pAmbientSound->m_nMusicNight, 3);
    EXPECT_EQ(l_pLarge->m_nSkyBox, 9);

    // Fixed read order, the wrong struct id skipped.
    EXPECT_EQ(Loads(m_services.calls), (std::vector<std::string>{"door", "placeable", "creature", "item", "trigger",
                                                                   "encounter", "waypoint", "sound", "store", "aoe"}));
    const InstanceCall* l_pDoor = FindCall(m_services.calls, "load door");
    ASSERT_NE(l_pDoor, nullptr);
    EXPECT_NEAR(l_pDoor->facing[0], -1.0f, 1e-6f);
    EXPECT_NEAR(l_pDoor->facing[1], 0.0f, 1e-6f);
    const InstanceCall* l_pPlaceable = FindCall(m_services.calls, "load placeable");
    EXPECT_EQ(l_pPlaceable->facing[0], 0.0f);
    EXPECT_EQ(l_pPlaceable->facing[1], 1.0f);
    const InstanceCall* l_pStore = FindCall(m_services.calls, "load store");
    EXPECT_FLOAT_EQ(l_pStore->facing[1], -1.0f);
    EXPECT_EQ(FindCall(m_services.calls, "add creature")->flag, 0) << "creatures get the restoring flag itself";
    EXPECT_EQ(FindCall(m_services.calls, "add door")->flag, 1) << "other kinds get not-restoring";

    // Every object stands in the large area's list, sorted by x; creatures keep their stored
    // orientation; trapped objects are listed.
    ASSERT_EQ(l_pLarge->m_lstObjects.num, 10);
    float l_fPrevious = -1.0f;
    for (int32_t i = 0; i < l_pLarge->m_lstObjects.num; ++i) {
        const float l_fX = m_pServer->GetGameObject(l_pLarge->m_lstObjects[i])->AsServerObject()->m_vPosition[0];
        EXPECT_LE(l_fPrevious, l_fX);
        l_fPrevious = l_fX;
    }
    CQDSObject* l_pCreature = m_pServer->GetGameObject(FindCall(m_services.calls, "add creature")->object)->AsServerObject();
    EXPECT_EQ(l_pCreature->m_vOrientation[0], 0.5f);
    EXPECT_EQ(l_pLarge->m_aTrapObjects.num, 2);
}

TEST_F(AreaTest, ARestoredInteriorAreaGetsWeather255AndAnExteriorOneKeepsItsStoredWeather)
{
    ModuleArchiveBuilder l_module;
    AreaLayout l_layout;
    l_layout.m_oidArea = 0x1000;
    AreaBuilder l_inside(l_module, "inside", l_layout);
    l_inside.Are().WriteFieldDWORD(l_inside.AreTop(), 1, "Flags");
    l_inside.Are().WriteFieldINT(l_inside.AreTop(), 80, "ChanceRain");
    l_layout.m_oidArea = 0x1001;
    AreaBuilder l_outside(l_module, "outside", l_layout);
    for (AreaBuilder* l_pArea : {&l_inside, &l_outside}) {
        l_pArea->Git().WriteFieldBYTE(l_pArea->GitTop(), 2, "CurrentWeather");
        l_pArea->Git().WriteFieldBYTE(l_pArea->GitTop(), 1, "WeatherStarted");
        l_pArea->AddInstance("Creature List", 4, l_pArea == &l_inside ? 0x2000 : 0x2001);
    }
    ASSERT_EQ(LoadModule(l_module, true), (std::vector<int32_t>{0, 0})) << Log();
    EXPECT_EQ(Area(0)->m_idSelf, 0x1000u);
    EXPECT_EQ(Area(0)->m_nCurrentWeather, 255);
    EXPECT_EQ(Area(0)->m_bWeatherStarted, 0);
    EXPECT_EQ(Area(0)->m_nChanceRain, 0) << "an interior has no weather chances";
    EXPECT_EQ(Area(1)->m_nCurrentWeather, 2);
    EXPECT_EQ(Area(1)->m_bWeatherStarted, 1);
    EXPECT_EQ(FindCall(m_services.calls, "add creature")->flag, 1);
}

struct BrokenAreaCase {
    const char* name;
    AreaLayout layout;
    // Tile changes: (index, label, value).
    std::vector<std::tuple<int, const char*, int32_t>> tileFields;
    bool loads;
    const char* log;
};

void PrintTo(const BrokenAreaCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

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

class BrokenAreas : public AreaTest, public ::testing::WithParamInterface<BrokenAreaCase> {};

TEST_P(BrokenAreas, AreRefusedCleanlyOrLoadAsTheyMay)
{
    const BrokenAreaCase& l_case = GetParam();
    ModuleArchiveBuilder l_module;
    AreaBuilder l_area(l_module, "field", l_case.layout);
    l_area.Are().m_bReplaceExisting = 1;
    for (const auto& [l_nIndex, l_pLabel, l_nValue] : l_case.tileFields) {
        const CResGFFStructRef l_tile = l_area.Tile(l_nIndex);
        l_area.Are().WriteFieldINT(&l_tile, l_nValue, l_pLabel);
    }
    if (l_case.layout.m_bGit) {
        l_area.AddInstance("WaypointList", 5);
    }
    const uint32_t l_nNextId = m_pServer->m_pGameObjects->m_nNextUpId[0];
    const std::vector<int32_t> l_results = LoadModule(l_module);
    ASSERT_EQ(l_results.size(), 1u);
    if (l_case.loads) {
        EXPECT_EQ(l_results[0], 0);
        ASSERT_NE(Area(0), nullptr);
        EXPECT_EQ(Area(0)->m_lstObjects.num, l_case.layout.m_bGit ? 1 : 0);
    } else {
        EXPECT_EQ(l_results[0], QD_MODULE_LOAD_AREA_FAILED);
        EXPECT_EQ(Area(0), nullptr);
        EXPECT_TRUE(m_services.calls.empty()) << "a refused area places nothing";
        // The module took one id; the area's own id is gone again.
        EXPECT_EQ(m_pServer->GetGameObject(l_nNextId + 1), nullptr);
    }
    if (l_case.log[0] != '\0') {
        EXPECT_NE(Log().find(l_case.log), std::string::npos) << Log();
    }
}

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

TEST_F(AreaTest, GitElementsThatClashOrAreRefusedAreSkippedWhileTheOthersLoad)
{
    CQDSArea* l_pArea = LoadOneArea(AreaLayout(), [](AreaBuilder& r_area) {
        r_area.AddInstance("WaypointList", 5, 0x7f000100);
        r_area.AddInstance("WaypointList", 5, 0x7f000100);
        CResGFFStructRef l_refused = r_area.AddInstance("WaypointList", 5);
        r_area.Git().WriteFieldBYTE(&l_refused, 1, "Refuse");
        r_area.AddInstance("WaypointList", 5);
    });
    ASSERT_NE(l_pArea, nullptr);
    EXPECT_EQ(Loads(m_services.calls).size(), 3u) << "the clashing element is not read at all";
    ASSERT_EQ(l_pArea->m_lstObjects.num, 2);
    EXPECT_EQ(l_pArea->m_lstObjects.Contains(0x7f000100), 1);
    EXPECT_NE(Log().find("ObjectId already in use (0x7f000100)"), std::string::npos);
}

TEST_F(AreaTest, AnAreaOfEffectLinkedToACreatureGoesToTheCreatureInsteadOfTheArea)
{
    CQDSArea* l_pArea = LoadOneArea(AreaLayout(), [](AreaBuilder& r_area) {
        r_area.AddInstance("Creature List", 4, 0x7f000200);
        CResGFFStructRef l_linked = r_area.AddInstance("AreaEffectList", 13);
        r_area.Git().WriteFieldDWORD(&l_linked, 0x7f000200, "LinkedToObject");
        CResGFFStructRef l_loose = r_area.AddInstance("AreaEffectList", 13);
        r_area.Git().WriteFieldDWORD(&l_loose, 0x7f000999, "LinkedToObject");
    });
    ASSERT_NE(l_pArea, nullptr);
    ASSERT_EQ(m_services.attached.size(), 1u);
    EXPECT_EQ(m_services.attached[0].first, 0x7f000200u);
    EXPECT_EQ(m_pServer->GetGameObject(m_services.attached[0].second), nullptr) << "the attached object is deleted";
    EXPECT_EQ(l_pArea->m_lstObjects.num, 2) << "the creature and the loose area of effect";
}

}  // namespace
}  // namespace qdv::test::area
