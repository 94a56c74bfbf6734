// The area map on the real toolkit: frame sizes, zoom, coordinates, which tiles are drawn, the
// scroll bars and following, the game master's move, and the pins with the pin text panel's results.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "clientgui/panelareamap.h"
#include "clientgui/panelpartybar.h"
#include "clientgui/partymemberentry.h"
#include "clienthud/qdguiingame.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmappin.h"
#include "clientworld/qdcmodule.h"
#include "net/networklayer.h"
#include "partyfixture.h"

namespace party_test {
namespace {

// Fixture that puts a real map panel on top of the module and player of PartyTest. SetUp writes
// the models first and creates the map last. A test then calls MakeArea, adds its notes and calls
// Rebuild before it looks at tiles or pins.
class AreaMapTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        // The game master test changes state inside this layer, so the client has to use the
        // fixture's own one. TearDown clears the pointer again because m_layer dies with the
        // fixture.
        In().m_pNetworkLayer = &m_layer;
        // A frame whose view is 200 x 100 pixels.
        for (const char* l_pFrame : {"PNL_MAPGEN_4x2", "PNL_MAPGEN_21x24", "PNL_MAPGEN_5x2", "PNL_MAPGEN_21x2",
                                     "PNL_MAPGEN_4x4", "PNL_MAPGEN_7x5", "PNL_MAPGEN_8x4", "PNL_MAPGEN_16x16"}) {
            // Viewport0 and Viewport1 are opposite corners, (50, 50) and (250, 150), which gives
            // the 200 x 100 view. The digits in a model's name are the frame's units of 16 pixels:
            // an area of 34 x 2 tiles at 16 pixels is limited to 21 units and needs 21x2, while a
            // 4 x 2 area zoomed in to 32 pixels per tile needs 8x4. A test with another area size
            // may need another name in this list.
            WriteQuad(l_pFrame, 300, 200, {20, 20, 40}, {"screenleft", "screenright"},
                      {{"MapCenter", 150, 100, 0}, {"Viewport0", 50, 50, 0}, {"Viewport1", 250, 150, 0},
                       {"XButton", 280, 180, 0}, {"UpButton", 10, 180, 0}, {"DownButton", 10, 160, 0},
                       {"PinButton", 10, 140, 0}, {"VerticalIndicator", 260, 50, 0}, {"HorizontalIndicator", 50, 40, 0}});
        }
        for (const char* l_pIcon : {"CTL_ICON_MINIMAP", "CTL_ICON_AREAMAP", "GUI_ICON_0X0L", "CTL_MAP_PIN",
                                    "CTL_MAP_XMARKER"}) {
            WriteQuad(l_pIcon, 8, 8, {200, 200, 200}, {"default"}, {{"root", 0, 0, 0}});
        }
        m_pModule = App().CreateModule();
        m_pMap = std::make_unique<CPanelAreaMap>();
    }
    void TearDown() override
    {
        // The flag is static and outlives the map, so one left set would make the first update of
        // the next test forget its area.
        CPanelAreaMap::AreaChangedFlag() = 0;
        // The map goes before the area, since the next step deletes the area and its notes while
        // the map's pins still refer to them.
        m_pMap.reset();
        if (m_pModule != nullptr) {
            m_pModule->SetCurrentArea(nullptr);
        }
        // The module has just deleted the area, so this pointer would dangle.
        m_pArea = nullptr;
        In().m_pNetworkLayer = nullptr;
    }
    // A W x H area whose tiles are explored unless listed.
    CQDCArea& MakeArea(int32_t a_nWidth, int32_t a_nHeight, std::vector<std::pair<int32_t, int32_t>> a_unexplored = {})
    {
        // The module owns its current area and deletes the one before.
        m_pArea = new CQDCArea();
        // Every area made here gets the same id, and the map recognises an area by its id. A test
        // that wants a different area changes m_idSelf on the returned reference before its next
        // Rebuild.
        m_pArea->m_idSelf = 0x200;
        m_pArea->m_nWidth = a_nWidth;
        m_pArea->m_nHeight = a_nHeight;
        // The tiles form one flat array of width times height. The cast comes before the
        // multiplication so that the product is computed as size_t.
        m_pArea->m_pTiles = new CQDCTile[static_cast<size_t>(a_nWidth) * a_nHeight];
        for (int32_t i = 0; i < a_nWidth * a_nHeight; ++i) {
            m_pArea->m_pTiles[i].SetExplored(1, 1);
        }
        // Runs after the loop that explores everything, so the listed tiles win. The pairs are
        // column first, then row, and must lie inside the grid because the result of GetTile is
        // used unchecked.
        for (const auto& [l_nColumn, l_nRow] : a_unexplored) {
            m_pArea->GetTile(l_nColumn, l_nRow)->SetExplored(0, 1);
        }
        m_pModule->SetCurrentArea(m_pArea);
        return *m_pArea;
    }
    // Adds a note to the current area only; the map learns of it through Rebuild, SyncNotePins or
    // AddNotePin. MakeArea must have run before, since m_pArea is used unchecked. Positions are in
    // metres with 10 to a tile, so (25, 15) lies on column 2, row 1.
    CQDCMapPin& AddNote(int32_t a_nNumber, float a_fX, float a_fY, int32_t a_bOwn, const char* a_pText = "note")
    {
        auto l_pNote = std::make_unique<CQDCMapPin>();
        l_pNote->m_nNumber = a_nNumber;
        l_pNote->m_bOwn = a_bOwn;
        l_pNote->SetText(a_pText);
        l_pNote->SetPosition(Vector{a_fX, a_fY, 0.0f});
        // Taken before the move, which empties l_pNote. The note itself stays at its address, so
        // the reference holds for as long as the area keeps the note.
        CQDCMapPin& r_note = *l_pNote;
        m_pArea->AddMapPin(std::move(l_pNote));
        return r_note;
    }
    // Reads where the frame's MapCenter node stands. Comparing the value before and after an
    // update tells whether the map was scrolled.
    Vector MapCenter()
    {
        Vector l_vPosition{0.0f, 0.0f, 0.0f};
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        m_pMap->GetModel()->GetPartTransform("MapCenter", &l_vPosition, &l_rotation);
        return l_vPosition;
    }

    CNetworkLayer m_layer;
    // Set by SetUp and not deleted here; TearDown only takes the area out of it.
    CQDCModule* m_pModule = nullptr;
    // Not owned: the module deletes the area when another one, or null, becomes current.
    CQDCArea* m_pArea = nullptr;
    std::unique_ptr<CPanelAreaMap> m_pMap;
};

// One row for FrameUnitsFor: the tile size in pixels and the grid in tiles go in, the frame's
// units come out. The name becomes part of the test's name.
struct FrameCase {
    const char* name;
    int32_t tileSize;
    int32_t width;
    int32_t height;
    int32_t unitsX;
    int32_t unitsY;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FrameCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FrameCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

// FrameUnitsFor is static and needs neither models nor an area, so these cases do without the
// costly PartyTest setup.
class AreaMapFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(AreaMapFrameTest, ChoosesTheFrameInUnitsOfSixteenPixels)
{
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    CPanelAreaMap::FrameUnitsFor(GetParam().tileSize, GetParam().width, GetParam().height, l_nX, l_nY);
    EXPECT_EQ(l_nX, GetParam().unitsX);
    EXPECT_EQ(l_nY, GetParam().unitsY);
}

// Units are tiles times tile size over 16, held between 4 x 2 and 21 x 24. For 8 pixels and 4 x 2
// tiles that is 2 x 1, raised to 4 x 2; for 32 pixels and 40 x 40 tiles it is 80 x 80, cut to 21 x
// 24. An empty grid gives 0 x 0 and also ends at the lower limit. GoogleTest requires the names to
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(AreaMap, AreaMapFrameTest,
                         ::testing::Values(FrameCase{"SmallAreaGetsTheSmallestFrame", 8, 4, 2, 4, 2},
                                           FrameCase{"LargeAreaIsLimited", 32, 40, 40, 21, 24},
                                           FrameCase{"RoundsToTheNearestUnit", 16, 5, 3, 5, 3},
                                           FrameCase{"EmptyGrid", 16, 0, 0, 4, 2}),
                         [](const ::testing::TestParamInfo<FrameCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(AreaMapTest, ZoomStopsAtBothEndsWithTheButtonDisabled)
{
    MakeArea(4, 2);
    ASSERT_NE(m_pMap->Rebuild(0), 0);
    EXPECT_EQ(m_pMap->GetZoomLevel(), 1);
    EXPECT_EQ(m_pMap->m_zoomIn.IsEnabled(), 1);
    EXPECT_EQ(m_pMap->m_zoomOut.IsEnabled(), 1);
    // From level 1 the first call reaches level 0 and the second has nowhere to go, which checks
    // that the level stops instead of turning negative.
    m_pMap->ZoomOut();
    m_pMap->ZoomOut();
    EXPECT_EQ(m_pMap->GetZoomLevel(), 0);
    EXPECT_EQ(m_pMap->m_nTileSize, 8);
    EXPECT_EQ(m_pMap->m_zoomOut.IsEnabled(), 0);
    EXPECT_EQ(m_pMap->m_zoomIn.IsEnabled(), 1);
    // Three steps up from level 0 pass 1 and 2, and the third must stay at 2, the last of the
    // three tile sizes 8, 16 and 32.
    for (int i = 0; i < 3; ++i) {
        m_pMap->ZoomIn();
    }
    EXPECT_EQ(m_pMap->GetZoomLevel(), 2);
    EXPECT_EQ(m_pMap->m_nTileSize, 32);
    EXPECT_EQ(m_pMap->m_zoomIn.IsEnabled(), 0);
    EXPECT_EQ(m_pMap->m_zoomOut.IsEnabled(), 1);
    // Each level shows its own icons only.
    EXPECT_TRUE(m_pMap->IsTileShown(0, 0));
    // Changes the level without a rebuild, so the icons on show still belong to level 2 and a
    // lookup for level 1 must find none.
    m_pMap->m_nZoomLevel = 1;
    EXPECT_FALSE(m_pMap->IsTileShown(0, 0));
}

TEST_F(AreaMapTest, AnAreaChangeMakesTheNextUpdateForgetTheAreaAndAskForARebuild)
{
    m_pHud = std::make_unique<CQDGuiInGame>();
    // The update reports the needed rebuild through the in-game interface's refresh flags, so one
    // has to be registered before the area changes.
    In().m_pGuiInGame = m_pHud.get();
    MakeArea(4, 2);
    AddNote(1, 15.0f, 5.0f, 1);
    // Rebuild returns a mask of what it changed, and zero when the map already matches the area.
    ASSERT_NE(m_pMap->Rebuild(0) & CPanelAreaMap::kFrameRebuilt, 0);
    ASSERT_EQ(m_pMap->GetPinCount(), 1);
    EXPECT_EQ(m_pMap->Rebuild(0), 0) << "the same area changes nothing";
    // Cleared so that the bit checked after the update can come from that update alone.
    m_pHud->m_nRefreshFlags = 0;

    // The area is entered again under the same id: the flag alone tells the map.
    CPanelAreaMap::AreaChangedFlag() = 1;
    // With the flag set, an update drops the area id and sets the frame width to -1. Neither can
    // match a real area, so the next Rebuild(0) has to build the frame, tiles and pins anew
    // although the id is still 0x200.
    m_pMap->Update(0.02f);
    EXPECT_EQ(CPanelAreaMap::AreaChangedFlag(), 0) << "the map clears the flag";
    EXPECT_EQ(m_pMap->m_oidArea, CPanelAreaMap::kNoArea);
    EXPECT_EQ(m_pMap->m_nFrameWidth, -1);
    EXPECT_EQ(m_pHud->m_nRefreshFlags & CPanelAreaMap::kMapChangedBit, CPanelAreaMap::kMapChangedBit)
        << "a closed map leaves the rebuild to its next opening";
    EXPECT_EQ(m_pMap->Rebuild(0) & CPanelAreaMap::kFrameRebuilt, CPanelAreaMap::kFrameRebuilt);
    EXPECT_EQ(m_pMap->m_oidArea, 0x200u);
    EXPECT_EQ(m_pMap->m_nFrameWidth, 4);
    EXPECT_TRUE(m_pMap->IsTileShown(0, 0)) << "the tiles are drawn again";
    EXPECT_EQ(m_pMap->GetPinCount(), 1) << "and the pins follow the area's notes";

    // Without the flag an update forgets nothing.
    m_pMap->Update(0.02f);
    EXPECT_EQ(m_pMap->m_oidArea, 0x200u);
}

TEST_F(AreaMapTest, WorldAndMapCoordinatesRoundTripWithinAPixel)
{
    MakeArea(7, 5);
    m_pMap->Rebuild(0);
    for (const int32_t l_nLevel : {0, 1, 2}) {
        // Set directly, without a rebuild, because the conversions depend on the tile size and the
        // area's grid, not on the icons drawn.
        m_pMap->m_nTileSize = CPanelAreaMap::kTileSizes[l_nLevel];
        for (const Vector& r_vWorld : {Vector{0.0f, 0.0f, 0.0f}, Vector{35.0f, 25.0f, 0.0f}, Vector{69.9f, 3.3f, 0.0f}}) {
            // The way back may lose up to a pixel: 1.25 metres at 8 pixels per tile, 0.625 at 16
            // and 0.3125 at 32. The point (69.9, 3.3) lies close to the right edge of the 70 x 50
            // metre area.
            const Vector l_vBack = m_pMap->MapToWorld(m_pMap->WorldToMap(r_vWorld));
            // One pixel is 10 / T metres.
            const float l_fPixel = 10.0f / static_cast<float>(m_pMap->m_nTileSize);
            EXPECT_NEAR(l_vBack.x, r_vWorld.x, l_fPixel) << l_nLevel;
            EXPECT_NEAR(l_vBack.y, r_vWorld.y, l_fPixel) << l_nLevel;
        }
    }
    // The grid's centre is the area's centre.
    const Vector l_vCentre = m_pMap->WorldToMap(Vector{35.0f, 25.0f, 0.0f});
    EXPECT_NEAR(l_vCentre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(l_vCentre.y, 0.0f, 1e-5f);
}

TEST_F(AreaMapTest, OnlyExploredTilesWithinTheTileWindowAreDrawn)
{
    // Two columns more than the window holds: columns 0 to 31 can be drawn, while 32 and 33 stay
    // out although they are explored.
    MakeArea(34, 2, {{1, 1}});
    m_pMap->Rebuild(0);
    EXPECT_TRUE(m_pMap->IsTileShown(0, 0));
    EXPECT_TRUE(m_pMap->IsTileShown(31, 1));
    EXPECT_FALSE(m_pMap->IsTileShown(1, 1)) << "unexplored";
    EXPECT_FALSE(m_pMap->IsTileShown(32, 0)) << "outside the 32 x 32 window";
    EXPECT_FALSE(m_pMap->IsTileShown(33, 1));
    // Exploring the tile draws it on the next rebuild.
    m_pArea->GetTile(1, 1)->SetExplored(1, 1);
    // The frame fits as before, yet the tiles must be compared with what is on show, or newly
    // explored ground would stay hidden until the area changed.
    EXPECT_EQ(m_pMap->Rebuild(0) & CPanelAreaMap::kTilesChanged, CPanelAreaMap::kTilesChanged);
    EXPECT_TRUE(m_pMap->IsTileShown(1, 1));
    EXPECT_EQ(m_pMap->Rebuild(0), 0) << "nothing changed";
}

TEST_F(AreaMapTest, TileLookupsOutsideTheGridChangeNothing)
{
    MakeArea(3, 2);
    m_pMap->Rebuild(0);
    // Valid here are columns 0 to 2 and rows 0 to 1. In a flat index of width 3, (3, 0) would land
    // on (0, 1), so column and row each need a range check of their own.
    for (const auto& [l_nColumn, l_nRow] : std::vector<std::pair<int32_t, int32_t>>{{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {1000000, 1000000}}) {
        m_pMap->CreateTileIcons(l_nColumn, l_nRow, CResRef("tile"));
        EXPECT_EQ(m_pMap->GetTileIcon(0, l_nColumn, l_nRow), nullptr);
        EXPECT_FALSE(m_pMap->IsTileShown(l_nColumn, l_nRow));
    }
    // The last valid tile, which shows that the limits do not cut off the grid's edge.
    m_pMap->CreateTileIcons(2, 1, CResRef("tile"));
    EXPECT_NE(m_pMap->GetTileIcon(2, 2, 1), nullptr);
}

TEST_F(AreaMapTest, AMapNoLargerThanTheViewHidesBothBarsAndDoesNotFollow)
{
    // 4 x 2 tiles at 16 pixels are 64 x 32 pixels, well inside the 200 x 100 view.
    MakeArea(4, 2);
    m_pMap->Rebuild(0);
    EXPECT_EQ(m_pMap->m_bScrollBarsShown, 0);
    const Vector l_vRest = MapCenter();
    // Almost the far corner of the 40 x 20 metre area, where following would move the map if it
    // were allowed to.
    m_pPlayer->SetPosition(Vector{39.0f, 19.0f, 0.0f});
    m_pMap->Update(0.02f);
    const Vector l_vAfter = MapCenter();
    EXPECT_FLOAT_EQ(l_vAfter.x, l_vRest.x);
    EXPECT_FLOAT_EQ(l_vAfter.y, l_vRest.y);

    // A larger map shows the bars, centred, and follows the player out of the dead zone.
    m_pMap->ClearArea();
    MakeArea(16, 16).m_idSelf = 0x201;
    m_pMap->Rebuild(0);
    EXPECT_EQ(m_pMap->m_bScrollBarsShown, 1);
    EXPECT_EQ(m_pMap->m_horizontalBar.m_nRange, 57) << "256 - 200 + 1 positions";
    // The middle of the positions 0 to 56.
    EXPECT_EQ(m_pMap->m_horizontalBar.m_nPosition, 28);
    // The area is 160 metres wide with its centre at 80, so the player stands 70 metres or 112
    // pixels to the right of it, beyond the 100 pixels of half a view. In y the player is at the
    // centre, so only the horizontal bar has a reason to move.
    m_pPlayer->SetPosition(Vector{150.0f, 80.0f, 0.0f});
    m_pMap->Update(0.02f);
    EXPECT_GT(m_pMap->m_horizontalBar.m_nPosition, 28);
}

TEST_F(AreaMapTest, OnlyTheBarOfASideLargerThanTheViewIsShown)
{
    // Gives the bars a model to attach. The fixture writes none, and without one both bars would
    // count as dislodged below.
    WriteQuad("CTL_MAP_PANBAR", 200, 10, {90, 90, 90}, {}, {{"root", 0, 0, 0}});
    // 336 x 32 pixels in a view of 200 x 100.
    MakeArea(21, 2);
    m_pMap->Rebuild(0);
    // m_bScrollBarsShown is one flag for both bars, so each bar's attachment has to be asked. A
    // bar without a model or without an attachment counts as not shown, which means the check on
    // the horizontal bar also proves that its model was loaded.
    const auto l_dislodged = [](const CGuiObject& a_bar) {
        Gob* l_pModel = a_bar.GetModel();
        auto* l_pAttach =
            l_pModel != nullptr ? dynamic_cast<CGuiAttachBehavior*>(l_pModel->GetAttachBehavior(-1)) : nullptr;
        return l_pAttach == nullptr || l_pAttach->IsDislodged();
    };
    EXPECT_EQ(m_pMap->m_bScrollBarsShown, 1);
    EXPECT_FALSE(l_dislodged(m_pMap->m_horizontalBar));
    EXPECT_TRUE(l_dislodged(m_pMap->m_verticalBar));
}

TEST_F(AreaMapTest, AGameMastersDoubleClickMovesOnlyInModeZeroOrEight)
{
    MakeArea(4, 4);
    m_pMap->Rebuild(0);
    // The third row is a game master in another mode, the fourth an ordinary player in a mode that
    // would otherwise allow the move.
    struct {
        int32_t gameMaster;
        uint16_t mode;
        size_t sent;
    } const l_aCases[] = {{1, 0, 1}, {1, 8, 1}, {1, 3, 0}, {0, 0, 0}};
    for (const auto& r_case : l_aCases) {
        m_pMessage->Clear();
        m_layer.GetInternal()->m_nGameMasterState = r_case.gameMaster;
        m_pPlayer->m_nModeWord = r_case.mode;
        m_pMap->m_bFollowing = 0;
        // The argument 1 marks a double click. Following is switched on again in all four cases,
        // also where no move is sent.
        m_pMap->OnRelease(1);
        EXPECT_EQ(m_pMessage->Count(31, 80), r_case.sent) << r_case.gameMaster << " mode " << r_case.mode;
        EXPECT_EQ(m_pMap->m_bFollowing, 1);
    }
    // A single click does nothing at all.
    m_pMessage->Clear();
    m_layer.GetInternal()->m_nGameMasterState = 1;
    m_pPlayer->m_nModeWord = 0;
    m_pMap->m_bFollowing = 0;
    m_pMap->OnRelease(0);
    EXPECT_EQ(m_pMessage->Count(31, 80), 0u);
    EXPECT_EQ(m_pMap->m_bFollowing, 0);
}

TEST_F(AreaMapTest, APinOnAnUnexploredTileShowsOnceTheTileIsExplored)
{
    MakeArea(4, 4, {{2, 1}});
    m_pMap->Rebuild(0);
    // Added after the rebuild, so the map has no pin for it until AddNotePin. The note at (25, 15)
    // stands on tile (2, 1), the unexplored one.
    AddNote(7, 25.0f, 15.0f, 1);
    m_pMap->AddNotePin(7, 1);
    ASSERT_EQ(m_pMap->GetPinCount(), 1);
    // The pin is in the list from the start and merely not placed, which lets a later rebuild
    // place it without creating it again.
    EXPECT_EQ(m_pMap->GetPin(0)->m_bPlaced, 0);
    m_pArea->GetTile(2, 1)->SetExplored(1, 1);
    m_pMap->Rebuild(0);
    EXPECT_EQ(m_pMap->GetPin(0)->m_bPlaced, 1);
    // A rebuilt frame keeps it.
    m_pMap->Rebuild(1);
    ASSERT_EQ(m_pMap->GetPinCount(), 1);
    EXPECT_EQ(m_pMap->GetPin(0)->m_bPlaced, 1);
}

// A party member's pin stands where the server says the member is, also for a member this
// client has no creature of; one in another area shows no pin.
TEST_F(AreaMapTest, PartyPinsFollowTheMembersAreaAndMapPositionFromTheServer)
{
    WriteQuad("CTL_MAP_PIN_RED", 8, 8, {200, 0, 0}, {}, {{"root", 0, 0, 0}});
    constexpr uint32_t kFar = 0x301;
    constexpr uint32_t kAway = 0x302;
    constexpr uint32_t kAlso = 0x303;
    MakeArea(8, 4);
    m_pMap->Rebuild(0);
    CQDGuiInGame& r_hud = MakeHud();
    r_hud.m_pPartyBar = std::make_unique<CPanelPartyBar>();
    CPanelPartyBar& r_bar = *r_hud.m_pPartyBar;
    // The null creature makes the position sent by the server the only source for the pin.
    r_bar.AddPartyMember(kFar, nullptr);
    r_bar.AddPartyMember(kAway, nullptr);
    r_bar.AddPartyMember(kAlso, nullptr);
    // 0x200 is the id MakeArea gives the shown area. 0x999 matches no area on the map.
    r_bar.SetMemberArea(kFar, 0x200);
    r_bar.SetMemberMapPosition(kFar, 35.0f, 15.0f, 0.0f);
    r_bar.SetMemberArea(kAway, 0x999);
    r_bar.SetMemberArea(kAlso, 0x200);
    r_bar.SetMemberMapPosition(kAlso, 12.0f, 6.0f, 0.0f);
    m_pMap->Update(0.02f);
    CGuiMapPin* l_pFar = r_bar.FindMember(kFar)->GetMapPin();
    CGuiMapPin* l_pAway = r_bar.FindMember(kAway)->GetMapPin();
    CGuiMapPin* l_pAlso = r_bar.FindMember(kAlso)->GetMapPin();
    EXPECT_EQ(l_pFar->m_oidArea, 0x200u);
    EXPECT_EQ(l_pFar->m_pParent, &m_pMap->m_grid);
    EXPECT_FLOAT_EQ(l_pFar->m_vPosition.x, 35.0f);
    EXPECT_FLOAT_EQ(l_pFar->m_vPosition.y, 15.0f);
    // Every member in the shown area gets its pin, not only the first.
    EXPECT_EQ(l_pAlso->m_oidArea, 0x200u);
    EXPECT_EQ(l_pAlso->m_pParent, &m_pMap->m_grid);
    EXPECT_FLOAT_EQ(l_pAlso->m_vPosition.x, 12.0f);
    // The member keeps its pin object, but the pin has no area and no parent and is therefore not
    // drawn.
    EXPECT_EQ(l_pAway->m_oidArea, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pAway->m_pParent, nullptr);
    // The member walks into another area: its pin leaves the map.
    r_bar.SetMemberArea(kFar, 0x999);
    m_pMap->Update(0.02f);
    EXPECT_EQ(l_pFar->m_oidArea, QD_OBJECT_INVALID);
    // The bar's members own pins that hang on the map's grid. They go here, while the grid still
    // exists, since TearDown destroys the map first.
    r_hud.m_pPartyBar.reset();
}

// The server sends no map position for a member whose creature this client holds: its pin stands
// where the creature stands, and goes back to the map position sent once the creature is taken away.
TEST_F(AreaMapTest, APartyPinFollowsTheCreatureTheClientHoldsAndTheServersPositionOtherwise)
{
    WriteQuad("CTL_MAP_PIN_RED", 8, 8, {200, 0, 0}, {}, {{"root", 0, 0, 0}});
    constexpr uint32_t kNear = 0x303;
    MakeArea(8, 4);
    m_pMap->Rebuild(0);
    CQDGuiInGame& r_hud = MakeHud();
    r_hud.m_pPartyBar = std::make_unique<CPanelPartyBar>();
    CPanelPartyBar& r_bar = *r_hud.m_pPartyBar;
    CQDCCreature* l_pNear = AddCreature(kNear);
    l_pNear->SetPosition(Vector{22.5f, 13.25f, 3.0f});
    r_bar.AddPartyMember(kNear, l_pNear);
    r_bar.SetMemberArea(kNear, 0x200);
    // Deliberately different from the creature's position, so the checks below show which source
    // was used. While the creature is held, (5, 5) must not be taken.
    r_bar.SetMemberMapPosition(kNear, 5.0f, 5.0f, 0.0f);
    m_pMap->Update(0.02f);
    CGuiMapPin* l_pPin = r_bar.FindMember(kNear)->GetMapPin();
    EXPECT_EQ(l_pPin->m_pParent, &m_pMap->m_grid);
    EXPECT_FLOAT_EQ(l_pPin->m_vPosition.x, 22.5f);
    EXPECT_FLOAT_EQ(l_pPin->m_vPosition.y, 13.25f);
    // The creature stands at height 3, but the pin takes x and y only and stays in the plane of
    // the map.
    EXPECT_FLOAT_EQ(l_pPin->m_vPosition.z, 0.0f);
    // It walks on: the pin follows at the next update.
    l_pNear->SetPosition(Vector{30.0f, 14.0f, 3.0f});
    m_pMap->Update(0.02f);
    EXPECT_FLOAT_EQ(l_pPin->m_vPosition.x, 30.0f);
    // Out of sight the object stays with its last position; the server's map position counts.
    l_pNear->m_bDestroyed = 1;
    r_bar.SetMemberMapPosition(kNear, 41.0f, 17.0f, 0.0f);
    m_pMap->Update(0.02f);
    EXPECT_FLOAT_EQ(l_pPin->m_vPosition.x, 41.0f);
    EXPECT_FLOAT_EQ(l_pPin->m_vPosition.y, 17.0f);
    r_hud.m_pPartyBar.reset();
}

TEST_F(AreaMapTest, ThePinListFollowsTheAreasShownNotesInPlace)
{
    MakeArea(4, 4);
    AddNote(1, 5.0f, 5.0f, 0);
    CQDCMapPin& r_hidden = AddNote(2, 5.0f, 5.0f, 0);
    AddNote(3, 5.0f, 5.0f, 1);
    m_pMap->Rebuild(0);
    ASSERT_EQ(m_pMap->GetPinCount(), 3);
    CGuiMapNotePin* l_pLast = m_pMap->GetPin(2);
    // Hiding a note removes its pin but leaves the note in the area, so the pins are matched by
    // note id and not by index: 1, 2, 3 becomes 1, 3.
    r_hidden.m_bShown = 0;
    m_pMap->SyncNotePins();
    ASSERT_EQ(m_pMap->GetPinCount(), 2);
    EXPECT_EQ(m_pMap->GetPin(0)->m_nNoteId, 1);
    EXPECT_EQ(m_pMap->GetPin(1)->m_nNoteId, 3);
    r_hidden.m_bShown = 1;
    // The pin returns at index 1. Appending it would give 1, 3, 2 and break the shared order of
    // pins and notes.
    m_pMap->SyncNotePins();
    ASSERT_EQ(m_pMap->GetPinCount(), 3);
    EXPECT_EQ(m_pMap->GetPin(1)->m_nNoteId, 2) << "inserted where its note stands";
    EXPECT_EQ(m_pMap->GetPin(2)->m_nNoteId, 3);
    (void)l_pLast;
}

TEST_F(AreaMapTest, AModuleNoteOpensNothingWhenClicked)
{
    MakeArea(4, 4);
    AddNote(1, 5.0f, 5.0f, 0, "The well");
    AddNote(2, 5.0f, 5.0f, 1, "Mine");
    m_pMap->Rebuild(0);
    // Pin 0 belongs to the note with m_bOwn 0, which the player may read but not edit.
    m_pMap->OnPinClicked(m_pMap->GetPin(0));
    EXPECT_EQ(m_pMap->m_pPinText, nullptr);
    EXPECT_STREQ(m_pMap->GetPin(0)->FindNote()->m_sText.CStr(), "The well");
    // Nothing is checked after the hover; entering and leaving such a pin only has to run through.
    m_pMap->OnPinHover(m_pMap->GetPin(0), 1);
    m_pMap->OnPinHover(m_pMap->GetPin(0), 0);
    m_pMap->OnPinClicked(m_pMap->GetPin(1));
    ASSERT_NE(m_pMap->m_pPinText, nullptr);
    EXPECT_STREQ(m_pMap->m_pPinText->GetText().CStr(), "Mine");
    // Cancelling closes the panel and clears the map's pointer to it, which also lets a later
    // click open a new one.
    m_pMap->m_pPinText->OnCancel();
    EXPECT_EQ(m_pMap->m_pPinText, nullptr);
    // The three messages are those for a new, a deleted and a changed pin, as the next test shows.
    EXPECT_EQ(m_pMessage->Count(32, 2) + m_pMessage->Count(32, 3) + m_pMessage->Count(32, 5), 0u);
}

TEST_F(AreaMapTest, PinTextResultsSendTheirMessagesAndOnlyDeleteActsLocallyAtOnce)
{
    MakeArea(4, 4);
    AddNote(5, 15.0f, 15.0f, 1, "camp");
    m_pMap->Rebuild(0);
    ASSERT_EQ(m_pMap->GetPinCount(), 1);

    // A dropped pin: only the message, the pin comes with the server's answer.
    ASSERT_EQ(m_pMap->OpenNewPinAt(CGuiMapSurface::kKindMap, Vector{0.0f, 0.0f, 0.0f}), 1);
    ASSERT_NE(m_pMap->m_pPinText, nullptr);
    EXPECT_EQ(m_pMap->m_pPinText->m_deleteButton.m_pParent, nullptr) << "a new pin has no Delete";
    // The text is put straight into the box, in place of typing.
    m_pMap->m_pPinText->m_textBox.SetText("new");
    m_pMap->m_pPinText->OnOk();
    EXPECT_EQ(m_pMessage->Count(32, 2), 1u);
    // The count stays at 1, the pin for note 5. Adding one here as well would show the new pin
    // twice once the server answers.
    EXPECT_EQ(m_pMap->GetPinCount(), 1);
    EXPECT_EQ(m_pArea->m_aMapPins.size(), 1u);
    // Dropped anywhere but the map or a pin, nothing opens.
    EXPECT_EQ(m_pMap->OpenNewPinAt(0x50696E42, Vector{0.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(m_pMap->m_pPinText, nullptr);

    m_pMap->OnPinClicked(m_pMap->GetPin(0));
    ASSERT_NE(m_pMap->m_pPinText, nullptr);
    m_pMap->m_pPinText->m_textBox.SetText("old camp");
    m_pMap->m_pPinText->OnOk();
    // The changed text goes to the server and also stands in the area's note right after OnOk.
    EXPECT_EQ(m_pMessage->Count(32, 5), 1u);
    EXPECT_STREQ(m_pArea->m_aMapPins[0]->m_sText.CStr(), "old camp");

    // Delete without a connection still takes the pin and its note away.
    In().m_pClientMessage = nullptr;
    m_pMap->OnPinClicked(m_pMap->GetPin(0));
    ASSERT_NE(m_pMap->m_pPinText, nullptr);
    m_pMap->m_pPinText->OnDelete();
    In().m_pClientMessage = m_pMessage.get();
    EXPECT_EQ(m_pMap->GetPinCount(), 0);
    EXPECT_TRUE(m_pArea->m_aMapPins.empty());
    EXPECT_EQ(m_pMessage->Count(32, 3), 0u);
}

}  // namespace
}  // namespace party_test
