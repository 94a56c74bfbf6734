/*
 * Tests areas from file to scene and back. Most document tests build the bytes of an area file,
 * load them into the fixture's area, and then check its members, the calls a recording scene took
 * down, or the file it saves. Later groups work on single tiles with flames and loops, on lighting
 * schemes read from a table the fixture writes, and on the tiles kept for undo and redo. Area and
 * scene are shared within a test, so a tile deleted by hand must first leave the scene and then
 * have its slot set to null.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "areafixture.h"
#include "lumarin/consolefunc.h"
#include "lumarin/shadow.h"
#include "platform/crtrand.h"
#include "qdtoolset/qdtftifo.h"

namespace area_test {

namespace {

// Gives a_nCount elements that differ from the default only in their id; tests then overwrite
// single cells. Cells(16, 6) is sixteen cells of tile 6.
std::vector<TileElement> Cells(int a_nCount, int32_t a_nId = 0)
{
    std::vector<TileElement> l_tiles(static_cast<size_t>(a_nCount));
    for (TileElement& r_tile : l_tiles) {
        r_tile.m_nId = a_nId;
    }
    return l_tiles;
}

// The returned writer runs after this function has ended, so it captures by value. For a_pTileSet
// that copies the pointer and not the text, so callers must pass a string that lives long enough,
// such as a literal.
TAreFields Sized(int32_t a_nWidth, int32_t a_nHeight, const char* a_pTileSet = "tmatch")
{
    return [=](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        r_gff.WriteFieldINT(a_pTop, a_nWidth, "Width");
        r_gff.WriteFieldINT(a_pTop, a_nHeight, "Height");
        r_gff.WriteFieldCResRef(a_pTop, CResRef(a_pTileSet), "Tileset");
    };
}

// The "Tile_List" of an area file: (id, orientation, height) of each element.
std::vector<std::vector<int32_t>> ReadTileList(const std::string& a_sBytes)
{
    CResGFF l_gff;
    std::vector<std::vector<int32_t>> l_result;
    // Unreadable bytes give an empty result, which makes the callers' size checks fail before they
    // index into it.
    if (!l_gff.LoadFromMemory(a_sBytes.data(), static_cast<uint32_t>(a_sBytes.size()))) {
        return l_result;
    }
    CResGFFStructRef l_top;
    l_gff.GetTopLevelStruct(&l_top);
    CResGFFListRef l_list;
    l_gff.GetList(&l_list, &l_top, "Tile_List");
    for (uint32_t i = 0; i < l_gff.GetListCount(&l_list); ++i) {
        CResGFFStructRef l_element;
        l_gff.GetListElement(&l_element, &l_list, i);
        int32_t l_bFound = 0;
        // The default of -9 marks a missing field. With 0 as the default, a field the writer
        // forgot would look like a valid tile, orientation or height of 0.
        l_result.push_back({l_gff.ReadFieldINT(&l_element, "Tile_ID", &l_bFound, -9),
                            l_gff.ReadFieldINT(&l_element, "Tile_Orientation", &l_bFound, -9),
                            l_gff.ReadFieldINT(&l_element, "Tile_Height", &l_bFound, -9)});
    }
    return l_result;
}

}  // namespace

// ---- Area files ----

using AreaDocumentFile = AreaFixture;

TEST_F(AreaDocumentFile, MissingFieldsReadTheirDefaults)
{
    // The file gives no width or height, and both then read as 6, so 36 elements are needed to
    // fill the area.
    std::vector<TileElement> l_tiles = Cells(36);
    Load("plain", BuildAre([](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
             r_gff.WriteFieldCResRef(a_pTop, CResRef("tmatch"), "Tileset");
         }, &l_tiles),
         false);
    EXPECT_EQ(m_pArea->ID, 1);
    EXPECT_EQ(m_pArea->Width, 6);
    EXPECT_EQ(m_pArea->Height, 6);
    EXPECT_FLOAT_EQ(m_pArea->FogClipDist, 45.0f);
    EXPECT_EQ(m_pArea->ShadowOpacity, 50);
    EXPECT_EQ(m_pArea->DayNightCycle, 1);
    EXPECT_EQ(m_pArea->PlayerVsPlayer, 0);
    // Six columns of 10 units each.
    EXPECT_EQ(m_pArea->GetMaxX(), 60);
    EXPECT_EQ(m_pArea->ResRef, "plain");
    // An ASSERT and not an EXPECT, because the next line dereferences the tile.
    ASSERT_NE(m_pArea->GetTile(35), nullptr);
    const TAreaTile& l_tile = *m_pArea->GetTile(35);
    for (uint8_t l_nByte : {l_tile.MainLight1, l_tile.MainLight2, l_tile.SourceLight1, l_tile.SourceLight2,
                            l_tile.AnimLoop1, l_tile.AnimLoop2, l_tile.AnimLoop3}) {
        EXPECT_EQ(l_nByte, 1);
    }
    // Without full loading the tiles carry only their numbers: no tileset tile, no model.
    EXPECT_EQ(l_tile.TileSetTile, nullptr);
    EXPECT_TRUE(m_pScene->m_added.empty());
    // The area has tiles 0 to 35, so 36 is the first index past the end.
    EXPECT_EQ(m_pArea->GetTile(36), nullptr);
    EXPECT_EQ(m_pArea->GetTile(-1), nullptr);
    // Row 5, column 5 in rows of six is 5 * 6 + 5 = 35.
    EXPECT_EQ(m_pArea->GetTileAt(5, 5), m_pArea->GetTile(35));
}

TEST_F(AreaDocumentFile, EveryFieldSurvivesARoundTrip)
{
    std::vector<TileElement> l_tiles = Cells(4);
    // The one cell with values of its own: tile 2, orientation 3, height 1. The fourth of the
    // seven bytes is 6, which the last check of this test finds again in SourceLight2.
    l_tiles[3] = TileElement{2, 3, 1, true, {2, 1, 5, 6, 0, 1, 0}};
    const TAreFields l_fields = [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        r_gff.WriteFieldINT(a_pTop, 17, "ID");
        r_gff.WriteFieldINT(a_pTop, 3, "Creator_ID");
        r_gff.WriteFieldDWORD(a_pTop, 4, "Version");
        r_gff.WriteFieldCTavString(a_pTop, CTavString("YARD"), "Tag");
        CTavLocString l_name;
        l_name.AddString(0, CTavString("The Yard"));
        r_gff.WriteFieldCTavLocString(a_pTop, l_name, "Name");
        r_gff.WriteFieldCTavString(a_pTop, CTavString("notes"), "Comments");
        CResGFFListRef l_list;
        r_gff.AddList(&l_list, a_pTop, "Expansion_List");
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, 0);
        r_gff.WriteFieldINT(&l_element, 2, "Expansion_ID");
        // 5 is 1 + 4, with bit 2 clear. The checks after loading expect Interior and Natural to be
        // set and Underground not.
        r_gff.WriteFieldDWORD(a_pTop, 5, "Flags");
        r_gff.WriteFieldINT(a_pTop, -2, "ModSpotCheck");
        r_gff.WriteFieldINT(a_pTop, 3, "ModListenCheck");
        r_gff.WriteFieldDWORD(a_pTop, 0x010203, "MoonAmbientColor");
        r_gff.WriteFieldDWORD(a_pTop, 0x040506, "MoonDiffuseColor");
        r_gff.WriteFieldBYTE(a_pTop, 7, "MoonFogAmount");
        r_gff.WriteFieldDWORD(a_pTop, 0x080808, "MoonFogColor");
        r_gff.WriteFieldBYTE(a_pTop, 1, "MoonShadows");
        r_gff.WriteFieldDWORD(a_pTop, 0x0A0B0C, "SunAmbientColor");
        r_gff.WriteFieldDWORD(a_pTop, 0x0D0E0F, "SunDiffuseColor");
        r_gff.WriteFieldBYTE(a_pTop, 9, "SunFogAmount");
        r_gff.WriteFieldDWORD(a_pTop, 0x111111, "SunFogColor");
        r_gff.WriteFieldBYTE(a_pTop, 1, "SunShadows");
        r_gff.WriteFieldBYTE(a_pTop, 1, "IsNight");
        r_gff.WriteFieldBYTE(a_pTop, 4, "LightingScheme");
        r_gff.WriteFieldBYTE(a_pTop, 70, "ShadowOpacity");
        r_gff.WriteFieldFLOAT(a_pTop, 60.5f, "FogClipDist");
        r_gff.WriteFieldBYTE(a_pTop, 2, "SkyBox");
        r_gff.WriteFieldBYTE(a_pTop, 0, "DayNightCycle");
        // Too large for a byte on purpose: the loaded value keeps the low eight bits, 300 - 256 =
        // 44, and 44 is also what gets saved.
        r_gff.WriteFieldINT(a_pTop, 300, "ChanceRain");
        r_gff.WriteFieldINT(a_pTop, 20, "ChanceSnow");
        r_gff.WriteFieldINT(a_pTop, 10, "ChanceLightning");
        r_gff.WriteFieldINT(a_pTop, 2, "WindPower");
        r_gff.WriteFieldWORD(a_pTop, 12, "LoadScreenID");
        r_gff.WriteFieldBYTE(a_pTop, 1, "PlayerVsPlayer");
        r_gff.WriteFieldBYTE(a_pTop, 1, "NoRest");
        r_gff.WriteFieldINT(a_pTop, 2, "Width");
        r_gff.WriteFieldINT(a_pTop, 2, "Height");
        r_gff.WriteFieldCResRef(a_pTop, CResRef("on_enter"), "OnEnter");
        r_gff.WriteFieldCResRef(a_pTop, CResRef("on_exit"), "OnExit");
        r_gff.WriteFieldCResRef(a_pTop, CResRef("on_hb"), "OnHeartbeat");
        r_gff.WriteFieldCResRef(a_pTop, CResRef("on_ud"), "OnUserDefined");
        r_gff.WriteFieldCResRef(a_pTop, CResRef("tmatch"), "Tileset");
    };
    Load("full", BuildAre(l_fields, &l_tiles), false);
    EXPECT_TRUE(m_pArea->Interior);
    EXPECT_TRUE(m_pArea->Natural);
    EXPECT_FALSE(m_pArea->Underground);
    EXPECT_EQ(m_pArea->ChanceRain, 44);
    ASSERT_EQ(SaveAs("saved"), 1);
    // Two saves of the same loaded area must give the same bytes, so saving may not change the
    // area. Version shows it: 4 is written as 5 both times, and not as 5 and then 6.
    ASSERT_EQ(SaveAs("saved2"), 1);
    const std::string l_sSaved = ReadWorkFile("saved.are");
    EXPECT_EQ(l_sSaved, ReadWorkFile("saved2.are"));

    // The labels of the top level in the writer's order, and every value read back.
    CResGFF l_gff;
    ASSERT_TRUE(l_gff.LoadFromMemory(l_sSaved.data(), static_cast<uint32_t>(l_sSaved.size())));
    CResGFFStructRef l_top;
    l_gff.GetTopLevelStruct(&l_top);
    std::string l_sLabels;
    // Fields are visited by index, so the string built here checks their order as well as their
    // presence. Each label is followed by a space, hence the one at the end of the expected text.
    for (uint32_t i = 0; i < l_gff.GetFieldCount(&l_top); ++i) {
        l_sLabels += std::string(l_gff.GetFieldLabel(&l_top, i)) + " ";
    }
    EXPECT_EQ(l_sLabels,
              "ID Creator_ID Version Tag Name ResRef Comments Expansion_List Flags ModSpotCheck ModListenCheck "
              "MoonAmbientColor MoonDiffuseColor MoonFogAmount MoonFogColor MoonShadows SunAmbientColor "
              "SunDiffuseColor SunFogAmount SunFogColor SunShadows IsNight LightingScheme ShadowOpacity FogClipDist "
              "SkyBox DayNightCycle ChanceRain ChanceSnow ChanceLightning WindPower LoadScreenID PlayerVsPlayer "
              "NoRest Width Height OnEnter OnExit OnHeartbeat OnUserDefined Tileset Tile_List ");
    int32_t l_bFound = 0;
    EXPECT_EQ(l_gff.ReadFieldDWORD(&l_top, "Version", &l_bFound, 0), 5u);
    EXPECT_EQ(l_gff.ReadFieldINT(&l_top, "ChanceRain", &l_bFound, 0), 44);
    EXPECT_EQ(l_gff.ReadFieldDWORD(&l_top, "Flags", &l_bFound, 0), 5u);
    // The saved file still carries the name the area was loaded under, not the name it was saved
    // as.
    EXPECT_EQ(l_gff.ReadFieldCResRef(&l_top, "ResRef", &l_bFound), "full");

    // The source file and its saved copy are each loaded into a fresh area, so the comparison
    // can't be helped by values left over from an earlier load.
    TArea l_first(nullptr, 2, 2, nullptr);
    l_first.LoadARE(CResRef("full"), false);
    TArea l_second(nullptr, 2, 2, nullptr);
    l_second.LoadARE(CResRef("saved"), false);
    const auto l_members = [](const TArea& a_area) {
        // Flattens an area into one list of numbers, so a single comparison covers it. FogClipDist
        // is scaled by ten to keep its decimal, 60.5 becoming 605. Version is left out because it
        // differs by design, 4 in the source against 5 in the copy; it is checked on its own
        // below.
        std::vector<int64_t> l_values = {a_area.ID, a_area.CreatorID, a_area.ModSpotCheck, a_area.ModListenCheck,
            a_area.MoonAmbientColor, a_area.MoonDiffuseColor, a_area.MoonFogAmount, a_area.MoonFogColor,
            a_area.MoonShadows, a_area.SunAmbientColor, a_area.SunDiffuseColor, a_area.SunFogAmount,
            a_area.SunFogColor, a_area.SunShadows, a_area.IsNight, a_area.LightingScheme, a_area.ShadowOpacity,
            static_cast<int64_t>(a_area.FogClipDist * 10.0f), a_area.SkyBox, a_area.DayNightCycle,
            a_area.ChanceRain, a_area.ChanceSnow, a_area.ChanceLightning, a_area.WindPower, a_area.LoadScreenID,
            a_area.PlayerVsPlayer, a_area.NoRest, a_area.Width, a_area.Height, a_area.Interior ? 1 : 0,
            a_area.Natural ? 1 : 0, a_area.Underground ? 1 : 0, static_cast<int64_t>(a_area.Expansions.size())};
        // There is no null test here, so this relies on all four cells having been filled.
        for (const TAreaTile* l_pTile : a_area.Tiles) {
            l_values.insert(l_values.end(), {l_pTile->TileId, l_pTile->Orientation, l_pTile->Height,
                                             l_pTile->MainLight1, l_pTile->MainLight2, l_pTile->SourceLight1,
                                             l_pTile->SourceLight2, l_pTile->AnimLoop1, l_pTile->AnimLoop2,
                                             l_pTile->AnimLoop3});
        }
        return l_values;
    };
    EXPECT_EQ(l_members(l_first), l_members(l_second));
    EXPECT_EQ(l_second.Version, 5u);
    EXPECT_EQ(l_second.Tag, "YARD");
    EXPECT_EQ(l_second.Comments, "notes");
    EXPECT_EQ(l_second.OnUserDefined, "on_ud");
    EXPECT_EQ(l_second.TileSet->m_cResRef, "tmatch");
    ASSERT_EQ(l_second.Expansions.size(), 1u);
    EXPECT_EQ(l_second.Expansions[0]->ID, 2);
    EXPECT_EQ(l_second.GetTile(3)->SourceLight2, 6);
}

TEST_F(AreaDocumentFile, AreaOfThreeRowsAndFourColumnsWritesTwelveElementsRowZeroFirst)
{
    std::vector<TileElement> l_tiles = Cells(12);
    // Id and height encode the place of a cell: the id is its column and the height its row.
    // Element 7 is column 3 of row 1, so it has id 3 and height 1, and swapped rows and columns
    // would show.
    for (int i = 0; i < 12; ++i) {
        l_tiles[static_cast<size_t>(i)].m_nId = i % 4;
        l_tiles[static_cast<size_t>(i)].m_nHeight = i / 4;
    }
    Load("rows", BuildAre(Sized(4, 3), &l_tiles), true);
    ASSERT_EQ(m_pScene->m_added.size(), 12u);
    // Element 5 is row 1, column 1. Its centre lies at 1 * 10 + 5 = 15 on both axes, and one
    // height level lifts it by 1.25.
    EXPECT_FLOAT_EQ(m_pScene->m_added[5].m_position.x, 15.0f);
    EXPECT_FLOAT_EQ(m_pScene->m_added[5].m_position.y, 15.0f);
    EXPECT_FLOAT_EQ(m_pScene->m_added[5].m_position.z, 1.25f);
    ASSERT_EQ(m_pScene->m_partitions.size(), 1u);
    EXPECT_EQ(m_pScene->m_partitions[0], (std::vector<float>{32, 32, 0, 1, 10.0f}));
    ASSERT_EQ(SaveAs("rows2"), 1);
    const auto l_list = ReadTileList(ReadWorkFile("rows2.are"));
    ASSERT_EQ(l_list.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        // Element 7, for example, must come back as {3, 0, 1}. The index is streamed so that a
        // failure names the element.
        EXPECT_EQ(l_list[static_cast<size_t>(i)], (std::vector<int32_t>{i % 4, 0, i / 4})) << i;
    }
}

TEST_F(AreaDocumentFile, GroupsAreRebuiltTurnedAndRefusedWhenTheyWouldWrap)
{
    // It has to exist before Load(), since the prompt checked at the end is raised during loading.
    qdv::test::ScriptedPrompter l_prompter;
    // 4 x 4: a turned group at (0, 0) covering 3 rows by 2 columns, and one at column 3 that
    // would wrap past the east edge.
    std::vector<TileElement> l_tiles = Cells(16, 6);
    l_tiles[0] = TileElement{0, 1, 0};
    l_tiles[3] = TileElement{0, 0, 0};
    Load("groups", BuildAre(Sized(4, 4, "tgroup"), &l_tiles), true);
    // Two cells hold tile 0, but only the one at (0, 0) leads to a group; the refused one leaves
    // none behind.
    ASSERT_EQ(m_pArea->Groups.size(), 1u);
    // The turned group reports the rows and columns it covers in the area: 3 * 2 gives the six
    // tiles checked below.
    EXPECT_EQ(m_pArea->Groups[0]->Rows, 3);
    EXPECT_EQ(m_pArea->Groups[0]->Columns, 2);
    EXPECT_EQ(m_pArea->Groups[0]->Orientation, 1);
    ASSERT_EQ(m_pArea->Groups[0]->Tiles.size(), 6u);
    // Tiles runs row by row in the group's two columns, so index 3 is row 1, column 1.
    EXPECT_EQ(m_pArea->Groups[0]->Tiles[3], m_pArea->GetTileAt(1, 1));
    EXPECT_EQ(m_pArea->GetTileAt(2, 1)->Group, m_pArea->Groups[0]);
    // Column 2 is the first one outside the group.
    EXPECT_EQ(m_pArea->GetTileAt(0, 2)->Group, nullptr);
    EXPECT_EQ(m_pArea->GetTileAt(0, 3)->Group, nullptr);
    // One prompt for two candidates: the group that fits is rebuilt without a message.
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_prompter.Prompts()[0].sText.toStdString(), "#2737");
    EXPECT_EQ(l_prompter.Prompts()[0].sCaption.toStdString(), "#63838");
}

TEST_F(AreaDocumentFile, NamesAndTagsFallBackToTheResourceName)
{
    ASSERT_TRUE(WriteWorkFile("named.are", BuildAre([](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
        CTavLocString l_name;
        // The name is stored under language 2, the same number ReadAreaName() is given below.
        l_name.AddString(2, CTavString("Nom"));
        r_gff.WriteFieldCTavLocString(a_pTop, l_name, "Name");
        r_gff.WriteFieldCTavString(a_pTop, CTavString("TAGGED"), "Tag");
    }, nullptr)));
    // Without field writers the file has neither "Name" nor "Tag", which forces the fallback for
    // both.
    ASSERT_TRUE(WriteWorkFile("bare.are", BuildAre(nullptr, nullptr)));
    EXPECT_EQ(ReadAreaName("named", 2), "Nom");
    EXPECT_EQ(ReadAreaName("bare", 0), "bare");
    // No such file was written, and the resource name is still returned.
    EXPECT_EQ(ReadAreaName("missing", 0), "missing");
    EXPECT_EQ(ReadAreaTag("named"), "TAGGED");
    EXPECT_EQ(ReadAreaTag("bare"), "bare");
}

TEST_F(AreaDocumentFile, AnEmptyCellIsSavedAsTileZero)
{
    // The cells hold tile 1, so a 0 in the saved list can only come from the emptied cell.
    std::vector<TileElement> l_tiles = Cells(4, 1);
    Load("holes", BuildAre(Sized(2, 2), &l_tiles), true);
    TAreaTile* l_pTile = m_pArea->Tiles[2];
    // The order matters. The tile leaves the scene while it still exists, and the slot is cleared
    // after the delete because SaveARE() goes through Tiles and would otherwise meet a dangling
    // pointer.
    l_pTile->RemoveFromScene();
    delete l_pTile;
    m_pArea->Tiles[2] = nullptr;
    ASSERT_EQ(SaveAs("holes2"), 1);
    const auto l_list = ReadTileList(ReadWorkFile("holes2.are"));
    ASSERT_EQ(l_list.size(), 4u);
    EXPECT_EQ(l_list[2], (std::vector<int32_t>{0, 0, 0}));
    // The cell after the gap keeps its place, so the empty one was written and not skipped.
    EXPECT_EQ(l_list[3], (std::vector<int32_t>{1, 0, 0}));
    // A path that can't be written is reported as 0, where a good save gives 1.
    EXPECT_EQ(m_pArea->SaveARE(CTavString("/nonexistent-folder/x.are")), 0);
}

TEST_F(AreaDocumentFile, StampingWritesTheTurnedRingAndCornerHeights)
{
    // tm_shore: Water on the two top corners; turned once it shows Water on the left.
    std::vector<TileElement> l_tiles = Cells(4);
    // Tile 2 turned once at height 2, in cell (0, 0).
    l_tiles[0] = TileElement{2, 1, 2};
    l_tiles[3] = TileElement{4, 0, 0};
    Load("stamp", BuildAre(Sized(2, 2), &l_tiles), true);
    // The indexes are looked up by name, so the checks below don't depend on the order of the
    // terrains in the tileset.
    const int16_t l_nWater = m_pArea->TileSet->GetTerrainIndex("Water");
    const int16_t l_nGrass = m_pArea->TileSet->GetTerrainIndex("Grass");
    const size_t l_nWidth = m_pArea->TerrainGridWidth;
    // Cell (1, 0) was stamped after cell (0, 0) and won their shared corner; stamp (0, 0) again.
    m_pArea->StampTile(0, m_pArea->GetTile(0));
    // Cell (0, 0): south-west and north-west corners Water, the east ones Grass; its level 2.
    EXPECT_EQ(m_pArea->TerrainGrid[0], l_nWater);
    // The terrain grid has two steps per cell. In cell (0, 0) the corners are therefore at columns
    // 0 and 2 of rows 0 and 2, and the point at row 1, column 1 is the middle of the cell.
    EXPECT_EQ(m_pArea->TerrainGrid[2], l_nGrass);
    EXPECT_EQ(m_pArea->TerrainGrid[2 * l_nWidth], l_nWater);
    EXPECT_EQ(m_pArea->TerrainGrid[l_nWidth + 1], 2);
    // The corner grid has one step per cell, unlike the terrain grid. This corner takes the level
    // of cell (0, 0), which is 2.
    EXPECT_EQ(m_pArea->CornerHeights[0], 2);
    // Cell (1, 1): tm_rock, top-left raised by one.
    EXPECT_EQ(m_pArea->CornerHeights[2 * m_pArea->CornerGridWidth + 1], 1);
    // Row 2, column 2 is the top-right corner of cell (1, 1). It stays at 0, so only the
    // neighbouring corner was raised.
    EXPECT_EQ(m_pArea->CornerHeights[2 * m_pArea->CornerGridWidth + 2], 0);
}

// ---- Crafted area files ----

struct CraftedSize {
    // Serves as the name of the test case and as its printed form in failure messages.
    const char* m_pName;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CraftedSize. Without it a failure would print the raw bytes of the struct.
void PrintTo(const CraftedSize& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

// WithParamInterface adds GetParam() to a fixture that has no parameter of its own.
class AreaDocumentCraftedSize : public AreaFixture, public ::testing::WithParamInterface<CraftedSize> {};

TEST_P(AreaDocumentCraftedSize, IsRefusedWithAMessageAndLeavesTheAreaAsConstructed)
{
    qdv::test::ScriptedPrompter l_prompter;
    std::vector<TileElement> l_tiles = Cells(9);
    // A name of the whole sixteen characters, without a terminator of its own.
    Load("crafted_sixteen_", BuildAre(Sized(GetParam().m_nWidth, GetParam().m_nHeight), &l_tiles), true);
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    // Only the start is compared. It proves that the name is quoted in full and ends where it
    // should, while the rest of the message stays free to change.
    EXPECT_TRUE(l_prompter.Prompts()[0].sText.startsWith(QStringLiteral("Area 'crafted_sixteen_' is ")))
        << l_prompter.Prompts()[0].sText.toStdString();
    // The fixture's area is constructed as 2 by 2, so a refusal must come before any of the file's
    // size is stored.
    EXPECT_EQ(m_pArea->Width, 2);
    EXPECT_EQ(m_pArea->Height, 2);
    EXPECT_EQ(m_pArea->TileSet, nullptr);
    EXPECT_EQ(m_pArea->GetTile(0), nullptr);
    EXPECT_TRUE(m_pScene->m_added.empty());
}

// Each case has one bad side and a good 3 on the other, so a refusal points to a single cause.
// Elsewhere 2 by 2 loads, so a width of 1 sits just below an accepted size. The names become part
// of the test names and must be unique, with no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Widths, AreaDocumentCraftedSize,
                         ::testing::Values(CraftedSize{"Zero", 0, 3}, CraftedSize{"One", 1, 3},
                                           CraftedSize{"ThirtyThree", 33, 3}, CraftedSize{"Negative", -1, 3},
                                           CraftedSize{"HeightThirtyThree", 3, 33}),
                         [](const ::testing::TestParamInfo<CraftedSize>& a_info) { return a_info.param.m_pName; });

using AreaDocumentCrafted = AreaFixture;

TEST_F(AreaDocumentCrafted, AShortTileListFillsOnlyItsCells)
{
    // Five elements for nine cells: cells 0 to 4 are filled and 5 to 8 stay null.
    std::vector<TileElement> l_tiles = Cells(5);
    Load("short", BuildAre(Sized(3, 3), &l_tiles), true);
    // Tiles is sized by width times height, 3 * 3, and not by the length of the list.
    EXPECT_EQ(m_pArea->Tiles.size(), 9u);
    EXPECT_NE(m_pArea->GetTile(4), nullptr);
    EXPECT_EQ(m_pArea->GetTile(5), nullptr);
    EXPECT_EQ(m_pScene->m_added.size(), 5u);
    // The opposite case, twelve elements for nine cells: the last three are dropped.
    std::vector<TileElement> l_long = Cells(12);
    Load("long", BuildAre(Sized(3, 3), &l_long), true);
    EXPECT_EQ(m_pArea->Tiles.size(), 9u);
    EXPECT_NE(m_pArea->GetTile(8), nullptr);
}

TEST_F(AreaDocumentCrafted, ABadTileIdOrOrientationLeavesTheCellEmpty)
{
    std::vector<TileElement> l_tiles = Cells(4);
    // Each cell is bad in its own way, an id above and one below the range, and an orientation
    // above and one below it, so each limit is tested by itself.
    l_tiles[0].m_nId = 99;
    l_tiles[1].m_nOrientation = 7;
    l_tiles[2].m_nOrientation = -1;
    l_tiles[3].m_nId = -3;
    Load("bad", BuildAre(Sized(2, 2), &l_tiles), true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m_pArea->GetTile(i), nullptr) << i;
    }
    EXPECT_TRUE(m_pScene->m_added.empty());
    ASSERT_EQ(SaveAs("bad2"), 1);
    // The empty cells are still written, so the list keeps one element per cell.
    EXPECT_EQ(ReadTileList(ReadWorkFile("bad2.are")).size(), 4u);
}

// ---- Tiles on the recording scene ----

class TAreaTileFixture : public AreaFixture {
protected:
    // The flame effect: a quad with the animations "1" to "4" (each 2 s long), one per flame number.
    static Model* MakeFlameModel()
    {
        Model* l_pModel = testsupport::MakeQuadModel("fx_flame01");
        for (const char* l_pName : {"1", "2", "3", "4"}) {
            auto* l_pAnimation = new Animation(l_pName);
            // With 2 s, the one update of 1 s ends in the middle of the animation, which can't be
            // mistaken for its start or for a wrap back to it.
            l_pAnimation->m_fLength = 2.0f;
            MdlNode* l_pRoot = NewMdlNodeOfKind(kMdlNodePlain, "fx_flame01");
            l_pRoot->m_pTree = l_pAnimation;
            l_pAnimation->m_pRoot = l_pRoot;
            l_pAnimation->NumberNode(l_pRoot);
            l_pModel->m_animations.Add(l_pAnimation);
        }
        return l_pModel;
    }
    void SetUp() override
    {
        // The base must run first, because the scene filled in below comes from it.
        AreaFixture::SetUp();
        // Installed before a test builds a tile, since flames are made while the tile is
        // constructed.
        InstallModel(MakeFlameModel());
        m_tileSet.SetResRef(CResRef("tmatch"));
        ASSERT_TRUE(m_tileSet.Load());
        // Tells the recording scene what the models offer: two source lights for the first and one
        // for the second. The first also has loops 01 and 02 but no 03, and the tests below build
        // on these gaps.
        m_pScene->m_sourceLightCounts = {{"tm_grass", 2}, {"tm_grass2", 1}};
        m_pScene->m_modelLoops = {{"tm_grass", {"AnimLoop01", "AnimLoop02"}}};
    }
    // The tiles under test point into this tileset, so it belongs to the fixture and outlives
    // them. GoogleTest makes a new fixture for each test, so tests may change its tiles freely.
    TTileSet m_tileSet;
};

using TAreaTileLights = TAreaTileFixture;

TEST_F(TAreaTileLights, FlamesFollowTheSourceLightsTheModelHas)
{
    // A placed tile takes its lights from the tileset tile, so these values must be set before
    // l_tile is constructed.
    TTileSetTile& r_grass = *m_tileSet.Tiles[0];
    r_grass.SourceLight1 = 0;
    r_grass.SourceLight2 = 3;
    TAreaTile l_tile(&r_grass, m_pScene.get(), 1, 1.25f, 5.0f, 15.0f, 0.0f);
    // Light number 0 means no flame, although the model has a first source light.
    EXPECT_EQ(l_tile.SourceLightEffect1, nullptr);
    ASSERT_NE(l_tile.SourceLightEffect2, nullptr);
    EXPECT_STREQ(l_tile.SourceLightEffect2->GetName(), "sourcelight2");
    // The flame plays the animation of its number, advanced by the one update of 1 s.
    float l_fTime = -1.0f;
    // Both outputs start at -1, so a call that leaves them untouched can't pass the checks.
    float l_fLength = -1.0f;
    EXPECT_NE(l_tile.SourceLightEffect2->GetAnimationTime("3", &l_fTime, &l_fLength), nullptr);
    EXPECT_NEAR(l_fTime, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(l_fLength, 2.0f);
    // A null result shows that the animation of another flame number is not playing.
    EXPECT_EQ(l_tile.SourceLightEffect2->GetAnimationTime("2", &l_fTime, &l_fLength), nullptr);
    const auto& l_lights = m_pScene->m_lights[qdv::test::RecordingScene::Key(l_tile.Position)];
    EXPECT_EQ(l_lights.m_pSource1, nullptr);
    EXPECT_EQ(l_lights.m_pSource2, GobOf(l_tile.SourceLightEffect2));
    ASSERT_EQ(m_pScene->m_added.size(), 1u);
    EXPECT_EQ(m_pScene->m_added[0].m_sModel, "tm_grass");
    EXPECT_EQ(m_pScene->m_added[0].m_nSteps, 1);

    // Changing the first light from 2 to 0 detaches the flame before deleting it.
    l_tile.SourceLight1 = 2;
    l_tile.ApplyLightsAndAnimations(m_pScene.get(), nullptr);
    ASSERT_NE(l_tile.SourceLightEffect1, nullptr);
    // Counted while the flame exists. The count must then fall by exactly one, which shows that
    // the object was deleted and not merely forgotten by the tile.
    const int32_t l_nLive = Gob::CountLive();
    l_tile.SourceLight1 = 0;
    l_tile.ApplyLightsAndAnimations(m_pScene.get(), nullptr);
    EXPECT_EQ(l_tile.SourceLightEffect1, nullptr);
    EXPECT_EQ(Gob::CountLive(), l_nLive - 1);
    EXPECT_EQ(m_pScene->m_lights[qdv::test::RecordingScene::Key(l_tile.Position)].m_pSource1, nullptr);

    // The flame number is set for the second light, but this model has a single source light, so
    // no effect may be made.
    TTileSetTile& r_one = *m_tileSet.Tiles[1];
    r_one.SourceLight2 = 4;
    TAreaTile l_single(&r_one, m_pScene.get(), 0, 1.25f, 15.0f, 15.0f, 0.0f);
    EXPECT_EQ(l_single.SourceLightEffect2, nullptr);
    // Both tiles are locals; they leave the scene before they are destroyed, so it isn't left
    // holding their models.
    l_tile.RemoveFromScene();
    l_single.RemoveFromScene();
    EXPECT_EQ(m_pScene->m_removed.size(), 2u);
}

TEST_F(TAreaTileLights, LoopsPlayWithTheirFlags)
{
    TTileSetTile& r_grass = *m_tileSet.Tiles[0];
    // On, off, on: loop 2 is present but switched off, and loop 3 is switched on but absent from
    // the model.
    r_grass.AnimLoop1 = 1;
    r_grass.AnimLoop2 = 0;
    r_grass.AnimLoop3 = 1;
    TAreaTile l_tile(&r_grass, m_pScene.get(), 0, 1.0f, 5.0f, 5.0f, 0.0f);
    // Objects made by the recording scene are of this type, and only it has the m_played list.
    auto* l_pObject = static_cast<qdv::test::RecordingObject*>(l_tile.Model);
    ASSERT_NE(l_pObject, nullptr);
    // One entry for the default animation and one for each of the three loops, as a loop that is
    // off is also played, with other flags.
    ASSERT_EQ(l_pObject->m_played.size(), 4u);
    EXPECT_EQ(l_pObject->m_played[0].m_sName, "tiledefault");
    EXPECT_EQ(l_pObject->m_played[0].m_nFlags, 10);
    // A loop that is on plays with 8. One that is off, or that the model lacks, gets 128 on top: 8
    // + 128 = 136.
    EXPECT_EQ(l_pObject->m_played[1].m_nFlags, 8);
    EXPECT_EQ(l_pObject->m_played[2].m_sName, "AnimLoop02");
    EXPECT_EQ(l_pObject->m_played[2].m_nFlags, 136);
    // Set, but the model lacks the loop.
    EXPECT_EQ(l_pObject->m_played[3].m_nFlags, 136);
    const auto& l_lights = m_pScene->m_lights[qdv::test::RecordingScene::Key(l_tile.Position)];
    EXPECT_FLOAT_EQ(l_lights.m_colour1.x, 0.0f);
    l_tile.MainLight2 = 1;
    // Setting the member alone doesn't reach the scene; this call passes the new light on.
    l_tile.ApplyLightsAndAnimations(m_pScene.get(), nullptr);
    EXPECT_FLOAT_EQ(m_pScene->m_lights[qdv::test::RecordingScene::Key(l_tile.Position)].m_colour2.y, 0.25f);
    l_tile.RemoveFromScene();
}

TEST_F(TAreaTileLights, HeightsGroupsAndCopies)
{
    TAreaTile l_tile(m_tileSet.Tiles[0].get(), nullptr, 2, 1.25f, 5.0f, 5.0f, 2.5f);
    // The height is the z value in transition steps: 2.5 / 1.25 = 2.
    EXPECT_EQ(l_tile.Height, 2);
    l_tile.SetPosition(1.25f, 5.0f, 5.0f, 2.4f);
    // 2.4 / 1.25 is 1.92, which is cut to 1 and not rounded to 2. The position itself keeps the
    // exact 2.4.
    EXPECT_EQ(l_tile.Height, 1);
    EXPECT_FLOAT_EQ(l_tile.GetCoordinates().z, 2.4f);
    {
        // The inner scope destroys the group while its tile lives on. The destructor has to clear
        // the tile's Group, or the pointer would dangle. The null added below must be tolerated on
        // the way.
        TAreaGroup l_group;
        l_group.AddTile(&l_tile);
        l_group.AddTile(nullptr);
        l_tile.Group = &l_group;
    }
    EXPECT_EQ(l_tile.Group, nullptr);
    TAreaTile l_placed(m_tileSet.Tiles[0].get(), m_pScene.get(), 3, 1.0f, 25.0f, 5.0f, 0.0f);
    // Raises the age above zero, so that the 0 found in the copy shows the age was not copied.
    l_placed.IncrementUndoAge();
    TAreaTile l_copy(nullptr);
    l_copy.CopyFrom(l_placed);
    // A copy takes over what the tile looks like and how it is turned, but not its object or
    // scene, so two tiles never share one model.
    EXPECT_EQ(l_copy.Model, nullptr);
    EXPECT_EQ(l_copy.ViewScene, nullptr);
    EXPECT_EQ(l_copy.GetUndoAge(), 0);
    EXPECT_STREQ(l_copy.GetModelName(), "tm_grass");
    EXPECT_EQ(l_copy.Orientation, 3);
    EXPECT_FALSE(l_copy.BuildFreeModel());
    l_placed.RemoveFromScene();
}

// ---- Lighting ----

constexpr const char* kEnvironment = R"(2DA V2.0

    DAYNIGHT LIGHT_AMB_RED LIGHT_AMB_GREEN LIGHT_AMB_BLUE DARK_AMB_RED DARK_AMB_GREEN DARK_AMB_BLUE DARK_DIFF_RED DARK_DIFF_GREEN DARK_DIFF_BLUE SHADOW_ALPHA RAIN MAIN1_COLOR1 MAIN2_COLOR1 SECONDARY_COLOR1
0   cycle    300           0               0              0            128            255           1             2               3              0.5          300  1            5            9
1   light    1             2               3              0            0              0             0             0               0              0.7          0    ****         ****         ****
2   Cycle    0             0               0              0            0              0             0             0               0              ****         0    0x10         0            0
3   ****     0             0               0              0            0              0             0             0               0              0            0    0            0            0
)";

class AreaLightingFixture : public AreaFixture {
protected:
    void SetUp() override
    {
        AreaFixture::SetUp();
        // The table must be in the work folder before a test applies a scheme, because the colours
        // are read from it.
        ASSERT_TRUE(WriteWorkFile("environment.2da", kEnvironment));
        m_pArea = std::make_unique<TArea>(m_pScene.get(), 2, 2, nullptr);
        // The console history is global to the process. The old setting is kept and put back in
        // TearDown(), so other tests don't inherit this one.
        m_nHistory = SetConsoleHistory(1);
        ClearConsoleHistory();
    }
    void TearDown() override
    {
        ClearConsoleHistory();
        SetConsoleHistory(m_nHistory);
        AreaFixture::TearDown();
    }
    std::vector<std::string> History() const
    {
        std::vector<std::string> l_lines;
        const List<char*>& l_history = GetConsoleHistory();
        for (int i = 0; i < l_history.Num(); ++i) {
            // Copied into strings, so the result stays valid after ClearConsoleHistory().
            l_lines.emplace_back(l_history[i]);
        }
        return l_lines;
    }
    int m_nHistory = 0;
};

// m_nScheme is the row of the environment table; the three numbers after it are the values
// expected once that row is applied.
struct SchemeCase {
    const char* m_pName;
    uint8_t m_nScheme;
    uint8_t m_nCycle;
    uint32_t m_nNight;
    uint8_t m_nShadow;
};

void PrintTo(const SchemeCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class AreaLightingScheme : public AreaLightingFixture, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(AreaLightingScheme, DayNightAndShadowAlpha)
{
    m_pArea->LightingScheme = GetParam().m_nScheme;
    m_pArea->ApplyLightingScheme();
    EXPECT_EQ(m_pArea->DayNightCycle, GetParam().m_nCycle);
    EXPECT_EQ(m_pArea->IsNight, GetParam().m_nNight);
    EXPECT_EQ(m_pArea->ShadowOpacity, GetParam().m_nShadow);
}

// SHADOW_ALPHA becomes a percentage that is cut, not rounded: 0.5 gives 50, but 0.7 has no exact
// binary form and lands just below 70, so 69. The DAYNIGHT word is matched with its case: "Cycle"
// does not count as "cycle" and, like an empty cell, comes out as night without a cycle. An empty
// alpha gives 0.
INSTANTIATE_TEST_SUITE_P(Rows, AreaLightingScheme,
                         ::testing::Values(SchemeCase{"cycle", 0, 1, 0, 50}, SchemeCase{"light", 1, 0, 0, 69},
                                           SchemeCase{"CapitalCycle", 2, 0, 1, 0},
                                           SchemeCase{"Empty", 3, 0, 1, 0}),
                         [](const ::testing::TestParamInfo<SchemeCase>& a_info) { return a_info.param.m_pName; });

using AreaLighting = AreaLightingFixture;

TEST_F(AreaLighting, ColoursPackAndTheSunLinesGoToTheConsole)
{
    // The sun object can only be built when this model can be found; the next test leaves it out.
    InstallModel(testsupport::MakeQuadModel("gidy_sun"));
    m_pArea->LightingScheme = 0;
    m_pArea->ApplyLightingScheme();
    // The red of 300 in row 0 is cut to a byte, 300 - 256 = 44. Green and blue are 0, so 44 is the
    // whole colour.
    EXPECT_EQ(m_pArea->SunAmbientColor, 44u);
    EXPECT_EQ(m_pArea->ChanceRain, 44);
    // Red is the lowest byte, then green, then blue. The row's 1, 2, 3 give 1 + 512 + 196608 =
    // 197121.
    EXPECT_EQ(m_pArea->MoonDiffuseColor, 1u + 2u * 256u + 3u * 65536u);
    // At night the two console lines carry the moon colours: the ambient 0, 128, 255 is sent as 0,
    // 128 / 255 = 0.501961 and 1, and the diffuse 1, 2, 3 starts with 1 / 255 = 0.003922.
    m_pArea->IsNight = 1;
    // Drops lines from applying the scheme, so the comparison sees just those of the next call.
    ClearConsoleHistory();
    m_pArea->ApplySunAndMoon();
    ASSERT_NE(m_pArea->SunMoonObject, nullptr);
    EXPECT_EQ(History(), (std::vector<std::string>{"controlpart sun gidy_sun_amb color 0.000000 0.501961 1.000000",
                                                   "controlpart sun gidy_sun_diff color 0.003922 0.007843 0.011765"}));
    // The opacity of 50 percent goes to the shadow code as a fraction.
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.5f);
}

TEST_F(AreaLighting, WithoutTablesOrSunModelEverythingIsZeroAndNothingIsSent)
{
    ASSERT_EQ(std::remove(m_install.Path(std::string(kWorkFolder) + "/environment.2da").c_str()), 0);
    // The file is gone from the disk, but the resource lookup has to be refreshed before it stops
    // offering it.
    RescanWorkFolder();
    // A value other than 0, so the check shows that the scheme overwrote it and didn't just leave
    // a default.
    m_pArea->SunAmbientColor = 5;
    m_pArea->ApplyLightingScheme();
    EXPECT_EQ(m_pArea->SunAmbientColor, 0u);
    // With no table the result is the same as for an empty DAYNIGHT cell: night, without a cycle.
    EXPECT_EQ(m_pArea->IsNight, 1u);
    EXPECT_EQ(m_pArea->DayNightCycle, 0);
    EXPECT_EQ(m_pArea->SunMoonObject, nullptr);
    EXPECT_TRUE(History().empty());
    m_pArea->ShadowOpacity = 30;
    // The shadow opacity is set even though there is no sun object to colour: 30 becomes 0.3.
    m_pArea->ApplySunAndMoon();
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.3f);
}

TEST_F(AreaLighting, TileLightsTakeTheDrawsInOrderAndRecolouringSkipsEmptyCells)
{
    class Scripted : public qdv::CrtRandSource {
    public:
        // Consecutive numbers make it visible which draw went where: the first is 5, then 6, 7 and
        // so on.
        int Next() override { return m_nNext++; }
        int m_nNext = 5;
    } l_source;
    std::vector<TileElement> l_tiles = Cells(4);
    Load("lit", BuildAre(Sized(2, 2), &l_tiles), true);
    // Cell 1 is emptied between filled ones, so a draw wrongly spent on it would shift the colours
    // of cell 2.
    TAreaTile* l_pEmpty = m_pArea->Tiles[1];
    l_pEmpty->RemoveFromScene();
    delete l_pEmpty;
    m_pArea->Tiles[1] = nullptr;
    // Loading may already have caused rebuilds, so the check is on the difference: one rebuild for
    // the whole area, not one per tile.
    const int l_nRebuilds = m_pScene->m_nRebuilds;
    m_pArea->LightingScheme = 0;
    qdv::SetCrtRandSource(&l_source);
    m_pArea->RecolorTiles();
    // Taken out again at once, because l_source is a local and must not stay registered after the
    // test.
    qdv::SetCrtRandSource(nullptr);
    EXPECT_EQ(m_pScene->m_nRebuilds, l_nRebuilds + 1);
    EXPECT_EQ(m_pArea->GetTile(1), nullptr);
    const TAreaTile& l_first = *m_pArea->GetTile(0);
    // Each light is its column in row 0 plus the draw modulo 4. The draws 5, 6 and 7 leave 1, 2
    // and 3, which are added to 1, 5 and 9.
    EXPECT_EQ(l_first.MainLight1, 1 + 1);
    EXPECT_EQ(l_first.MainLight2, 5 + 2);
    EXPECT_EQ(l_first.SourceLight1, 9 + 3);
    // Both source lights share the third draw, which is why a tile uses three draws and not four.
    EXPECT_EQ(l_first.SourceLight2, l_first.SourceLight1);
    // The next tile takes the next three draws: 8, 9, 10.
    EXPECT_EQ(m_pArea->GetTile(2)->MainLight1, 1 + 0);
    // Nine draws for three filled tiles, starting from 5; the empty cell took none.
    EXPECT_EQ(l_source.m_nNext, 5 + 9);
}

// ---- Kept tiles ----

using AreaDocumentKeptTiles = AreaFixture;

TEST_F(AreaDocumentKeptTiles, AgeingDeletesPastTheDepthAndTakesGroupsFirst)
{
    // The depth the ages are measured against: two steps.
    m_options.UndoStackSize = 2;
    m_pArea = std::make_unique<TArea>(nullptr, 2, 2, nullptr);
    auto* l_pUndo = new TAreaTile(nullptr);
    auto* l_pRedoPlaced = new TAreaTile(nullptr);
    auto* l_pRedo = new TAreaTile(nullptr);
    auto* l_pGroup = new TAreaGroup();
    // The link is set on both sides, group to tile and tile to group, as it would be for a placed
    // group.
    l_pGroup->AddTile(l_pRedo);
    l_pRedo->Group = l_pGroup;
    m_pArea->Groups.push_back(l_pGroup);
    m_pArea->UndoTiles.push_back(l_pUndo);
    m_pArea->RedoPlacedTiles.push_back(l_pRedoPlaced);
    m_pArea->RedoTiles.push_back(l_pRedo);
    m_pArea->AgeParkedTiles();
    EXPECT_EQ(m_pArea->UndoTiles.size(), 1u);
    // The age is 1 here, so the second call meets an age of 0 and must leave it there and not go
    // below.
    m_pArea->UnageParkedTiles();
    m_pArea->UnageParkedTiles();
    // l_pUndo may be read here because the tile is still parked; later ageing deletes it.
    EXPECT_EQ(l_pUndo->GetUndoAge(), 0);
    // The undo tile goes from 0 to 1, still under the depth of 2. The next call brings it to 2 and
    // deletes it.
    m_pArea->AgeParkedTiles();
    EXPECT_EQ(m_pArea->UndoTiles.size(), 1u);
    EXPECT_EQ(m_pArea->RedoPlacedTiles.size(), 1u);
    // Undo tiles go when their age reaches the depth, placed-for-redo tiles when they pass it.
    m_pArea->AgeParkedTiles();
    EXPECT_TRUE(m_pArea->UndoTiles.empty());
    EXPECT_TRUE(m_pArea->RedoPlacedTiles.empty());
    // The redo tile is a member of l_pGroup, so purging it must also take the group out of Groups;
    // left there, it would point at a deleted tile.
    m_pArea->PurgeRedoTiles();
    EXPECT_TRUE(m_pArea->RedoTiles.empty());
    EXPECT_TRUE(m_pArea->Groups.empty());
}

}  // namespace area_test
