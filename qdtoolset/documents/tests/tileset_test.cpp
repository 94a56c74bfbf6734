/*
 * Checks how a tile set is read from the text of a .set file and then searched for tiles that fit
 * a pattern. The reading tests pass text, as a rule built with TileSetWriter, to LoadText and look
 * at the TTileSet it leaves in m_pTileSet. TileMatch loads one generated set before each of its
 * tests and runs searches on it. A search leaves its answer in the set itself, as candidate tiles
 * with their rotations at the same index, and later calls work on that state. The number parsers
 * are checked without files, by a table of cases.
 */
#include "qdtoolset/tileset.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <iterator>
#include <string>

#include "documentfixture.h"
#include "platform/crtrand.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tilesetwriter.h"

namespace tileset_test {

using qdv::test::PlainTile;
using qdv::test::TileSetTileSpec;
using qdv::test::TileSetWriter;

// Holds the talk table and the tile set under test. The table is opened before a test body runs,
// so texts that a load shows by number can be looked up, and LoadText can be called several times
// in one test.
class TTileSetFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::ToolsetFixture::SetUp();
        // Entry n of this table reads "#n", so a test can tell from the shown text which entry was
        // used: "#67304" is entry 67304. The size of 90000 covers the numbers that the tests
        // expect.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(90000)));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
    }
    void TearDown() override
    {
        // Released in the reverse order of set-up: the tile set, then the talk table, and the base
        // fixture last.
        m_pTileSet.reset();
        m_pTalk.reset();
        qdv::test::ToolsetFixture::TearDown();
    }
    std::unique_ptr<CTlkTable> m_pTalk;
    // Writes the text as "<name>.set" into the work folder and loads it into m_tileSet.
    bool LoadText(const std::string& a_sText, const char* a_pName = "tsx")
    {
        // EXPECT and not ASSERT, because the fatal macros return without a value and so do not
        // compile in a function that returns bool.
        EXPECT_TRUE(WriteWorkFile(std::string(a_pName) + ".set", a_sText));
        // Each call puts a new set in place of the former one and destroys it. Tiles, groups or
        // references taken from an earlier load must not be used after the next call.
        m_pTileSet = std::make_unique<TTileSet>();
        m_pTileSet->SetResRef(CResRef(a_pName));
        return m_pTileSet->Load();
    }
    std::unique_ptr<TTileSet> m_pTileSet;
};

using TTileSetReading = TTileSetFixture;

// The terrain count chooses the layout. With -1 the names are still read, after one warning, but
// rules and patterns stay empty; with 0 there are no terrains and no warning, yet the tile still
// yields a pattern.
TEST_F(TTileSetReading, CountMinusOneReadsTheLegacyLayoutWithOneWarningAndZeroTheCurrentOne)
{
    qdv::test::ScriptedPrompter l_prompter;
    TileSetWriter l_legacy(true);
    l_legacy.Terrains({"Grass", "Sand"}).Set("TERRAIN TYPES", "Count", "-1").Tile(PlainTile("a", "Grass"));
    l_legacy.Set("GENERAL", "Border", "Grass").PrimaryRule("Grass", 0, "Sand", 0, "Sand", 0);
    ASSERT_TRUE(LoadText(l_legacy.Build()));
    // ASSERT, because the next lines index the first prompt and would read past the end of an
    // empty list.
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_prompter.Prompts()[0].sText.toStdString(), "#67304");
    EXPECT_EQ(l_prompter.Prompts()[0].sCaption.toStdString(), "#67305");
    EXPECT_EQ(l_prompter.Prompts()[0].icon, qdv::forms::Icon::kWarning);
    EXPECT_EQ(m_pTileSet->TerrainTypes.size(), 2u);
    EXPECT_EQ(m_pTileSet->Tiles.size(), 1u);
    // The text does hold a primary rule, so a count of zero shows that the legacy layout leaves
    // rules out.
    EXPECT_EQ(m_pTileSet->PrimaryRules->FMaxCount, 0);
    EXPECT_TRUE(m_pTileSet->Patterns.empty());
    EXPECT_FALSE(m_pTileSet->HasPattern(m_pTileSet->Tiles[0]->Offered));

    TileSetWriter l_current;
    l_current.Set("TERRAIN TYPES", "Count", "0").PrimaryRule("Grass", 0, "Sand", 0, "Sand", 0);
    l_current.Tile(PlainTile("a", "Grass"));
    ASSERT_TRUE(LoadText(l_current.Build(), "tsy"));
    // The same prompter has watched both loads, so a count that is still one means the second load
    // showed nothing.
    EXPECT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_pTileSet->TerrainTypes.empty());
    EXPECT_EQ(m_pTileSet->PrimaryRules->FMaxCount, 0);
    // Without terrains there are no rule slots, so slot 0 is already out of range and answers -1,
    // as does the index made from four zeros.
    EXPECT_EQ(m_pTileSet->PrimaryRules->GetChangedTerrain(0), -1);
    EXPECT_EQ(m_pTileSet->GetRuleIndex(0, 0, 0, 0), -1);
    EXPECT_EQ(m_pTileSet->Patterns.size(), 1u);
}

// Reading stops at the name "***": of five names A, B and C are kept, and E cannot be found
// although its key exists. The crosser list is read on its own and keeps its one entry.
TEST_F(TTileSetReading, StarsEndTheLegacyTerrainListEvenWhenLaterKeysExist)
{
    qdv::test::ScriptedPrompter l_prompter;
    TileSetWriter l_legacy(true);
    l_legacy.Terrains({"A", "B", "C", "***", "E"}).Crossers({"R"});
    ASSERT_TRUE(LoadText(l_legacy.Build()));
    ASSERT_EQ(m_pTileSet->TerrainTypes.size(), 3u);
    EXPECT_EQ(m_pTileSet->TerrainTypes[2]->Name, "C");
    EXPECT_EQ(m_pTileSet->CrosserTypes.size(), 1u);
    // The terrain was written as "B", so the lookup by name ignores case.
    EXPECT_EQ(m_pTileSet->GetTerrainIndex("b"), 1);
    EXPECT_EQ(m_pTileSet->GetTerrainIndex("E"), -1);
}

// Three tiles show what becomes of values that are odd, too large or left out. None of them makes
// the load fail.
TEST_F(TTileSetReading, TileKeysConvertWithTheirFallbacks)
{
    TileSetWriter l_writer;
    l_writer.Terrains({"Grass"}).Set("GENERAL", "Transition", "2.5").Set("GENERAL", "Interior", "yes");
    TileSetTileSpec l_a = PlainTile("Tile_A", "Grass");
    // An orientation of 45 is no quarter turn and reads as 0. Of "AB" the first letter counts. The
    // light value keeps its low byte: 258 - 256 = 2.
    l_a.m_extra = {{"Orientation", "45"}, {"PathNode", "AB"}, {"MainLight1", "258"}};
    TileSetTileSpec l_b = PlainTile("b", "Grass");
    // The visibility orientation of 100 is given but is no quarter turn, so it becomes 0 and does
    // not fall back to the tile's own 270. The door visibility values follow the visibility ones,
    // here 0 and 'C'.
    l_b.m_extra = {{"Orientation", "270"}, {"VisibilityOrientation", "100"}, {"VisibilityNode", "C"}};
    TileSetTileSpec l_c = PlainTile("c", "Grass");
    // A negative quarter turn is kept as it is and not turned into 270. As no visibility
    // orientation is given, it takes the same -90.
    l_c.m_extra = {{"Orientation", "-90"}};
    // The first height is the top left corner. It is cut to 16 bits: 65537 - 65536 = 1.
    l_c.m_heights[0] = 65537;
    l_writer.Tile(l_a).Tile(l_b).Tile(l_c);
    ASSERT_TRUE(LoadText(l_writer.Build()));
    ASSERT_EQ(m_pTileSet->Tiles.size(), 3u);
    const TTileSetTile& l_tileA = *m_pTileSet->Tiles[0];
    const TTileSetTile& l_tileB = *m_pTileSet->Tiles[1];
    const TTileSetTile& l_tileC = *m_pTileSet->Tiles[2];
    EXPECT_EQ(l_tileA.GetModel(), "tile_a");
    EXPECT_EQ(l_tileA.Orientation, 0);
    EXPECT_EQ(l_tileA.VisibilityOrientation, 0);
    EXPECT_EQ(l_tileA.PathNode, 'A');
    EXPECT_EQ(l_tileA.VisibilityNode, 'A');
    EXPECT_EQ(l_tileA.DoorVisibilityNode, 'A');
    EXPECT_EQ(l_tileA.MainLight1, 2);
    EXPECT_EQ(l_tileB.Orientation, 270);
    EXPECT_EQ(l_tileB.VisibilityOrientation, 0);
    EXPECT_EQ(l_tileB.DoorVisibilityOrientation, 0);
    EXPECT_EQ(l_tileB.VisibilityNode, 'C');
    EXPECT_EQ(l_tileB.DoorVisibilityNode, 'C');
    EXPECT_EQ(l_tileB.GetPathNode(), "");
    EXPECT_EQ(l_tileC.Orientation, -90);
    EXPECT_EQ(l_tileC.VisibilityOrientation, -90);
    EXPECT_EQ(l_tileC.TopLeftHeight, 1);
    // The text "yes" is no number, so the flag stays off; the second load below turns it on with
    // "1".
    EXPECT_FALSE(m_pTileSet->Interior);
    EXPECT_FLOAT_EQ(m_pTileSet->Transition, 2.5f);
    // No selector height was written, so it takes the transition's 2.5.
    EXPECT_FLOAT_EQ(m_pTileSet->SelectorHeight, 2.5f);

    qdv::test::ScriptedPrompter l_prompter;
    TileSetWriter l_interior;
    // The blanks around the 3 are accepted. The value also wins over the fallback to the
    // transition.
    l_interior.Set("TERRAIN TYPES", "Count", "0").Set("GENERAL", "Interior", "1").Set("GENERAL", "SelectorHeight", " 3 ");
    ASSERT_TRUE(LoadText(l_interior.Build(), "tsy"));
    EXPECT_TRUE(m_pTileSet->Interior);
    EXPECT_FLOAT_EQ(m_pTileSet->SelectorHeight, 3.0f);
}

// One text with the expected answer of three parsers. The numbers count only where the flag of
// their parser is true; for the strict parser just acceptance is recorded, so its value is not
// compared.
struct ConversionCase {
    const char* m_pName;
    const char* m_pText;
    bool m_bInt;
    int32_t m_nInt;
    bool m_bStrict;
    bool m_bScan;
    float m_fScan;
};

// GoogleTest finds this overload through the namespace of the type and uses it to print a
// parameter. Without it a failure would show the raw bytes of the struct.
void PrintTo(const ConversionCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class TTileSetConversions : public ::testing::TestWithParam<ConversionCase> {};

// Runs one text through all three parsers, which differ in what they accept: whole numbers with
// hexadecimal forms, a float that must fill the text, and a float that may be followed by other
// text.
TEST_P(TTileSetConversions, AcceptAsTheClassLibraryDoes)
{
    const ConversionCase& l_case = GetParam();
    int32_t l_nValue = 0;
    EXPECT_EQ(qdv::tileset::ParseInt(l_case.m_pText, l_nValue), l_case.m_bInt);
    if (l_case.m_bInt) {
        EXPECT_EQ(l_nValue, l_case.m_nInt);
    }
    float l_fValue = 0.0f;
    EXPECT_EQ(qdv::tileset::ParseStrictFloat(l_case.m_pText, l_fValue), l_case.m_bStrict);
    // Cleared so that the strict parser's result cannot pass for the scanned one: with "42" the
    // variable already holds 42.0.
    l_fValue = 0.0f;
    EXPECT_EQ(qdv::tileset::ScanFloat(l_case.m_pText, l_fValue), l_case.m_bScan);
    if (l_case.m_bScan) {
        EXPECT_FLOAT_EQ(l_fValue, l_case.m_fScan);
    }
}

// "0x1F" scans as 0 because the scan stops at the x, while the integer parser reads 31. "$10" is
// hexadecimal too and gives 16. 4294967296 is 2 to the power of 32, so the integer parser refuses
// it and does not wrap to 0. The names become part of the test names and must be unique, with
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Values, TTileSetConversions,
    ::testing::Values(ConversionCase{"Decimal", "42", true, 42, true, true, 42.0f},
                      ConversionCase{"Negative", " -7", true, -7, true, true, -7.0f},
                      ConversionCase{"Hex", "0x1F", true, 31, false, true, 0.0f},
                      ConversionCase{"Dollar", "$10", true, 16, false, false, 0.0f},
                      ConversionCase{"Fraction", "1.5", false, 0, true, true, 1.5f},
                      ConversionCase{"TrailingText", "2.5m", false, 0, false, true, 2.5f},
                      ConversionCase{"Word", "yes", false, 0, false, false, 0.0f},
                      ConversionCase{"Empty", "", false, 0, false, false, 0.0f},
                      ConversionCase{"TooLarge", "4294967296", false, 0, true, true, 4294967296.0f}),
    [](const ::testing::TestParamInfo<ConversionCase>& a_info) { return a_info.param.m_pName; });

// The door list ends at the first type of -1, and two doors match when they lie close together and
// face the same or the opposite way.
TEST_F(TTileSetReading, DoorsEndAtTypeMinusOneAndMatchHalfTurned)
{
    TileSetWriter l_writer;
    l_writer.Terrains({"Grass"});
    TileSetTileSpec l_tile = PlainTile("d", "Grass");
    // Five entries give three doors. The type of -5 reads as 0 and its door is kept; the -1 ends
    // the list, so the door of type 3 behind it is not read.
    l_tile.m_doors = {{{"Type", "-5"}, {"X", "5"}, {"Orientation", "0"}},
                      {{"Type", "0"}, {"X", "5.05"}, {"Orientation", "180"}},
                      {{"Type", "0"}, {"X", "5"}, {"Orientation", "90"}},
                      {{"Type", "-1"}},
                      {{"Type", "3"}}};
    l_tile.m_sounds = {{{"Type", "2"}, {"Z", "1.5"}}};
    l_writer.Tile(l_tile);
    ASSERT_TRUE(LoadText(l_writer.Build()));
    const TTileSetTile& l_read = *m_pTileSet->Tiles[0];
    ASSERT_EQ(l_read.Doors.size(), 3u);
    EXPECT_EQ(l_read.Doors[0]->Type, 0);
    // The doors lie 0.05 apart in X and are turned by 180 degrees against each other, and both
    // differences are allowed. The third door has the same X as the first but is turned by 90,
    // which is not.
    EXPECT_TRUE(l_read.Doors[0]->Matches(*l_read.Doors[1]));
    EXPECT_FALSE(l_read.Doors[0]->Matches(*l_read.Doors[2]));
    ASSERT_EQ(l_read.Sounds.size(), 1u);
    EXPECT_EQ(l_read.Sounds[0]->Type, 2);
    // CopyFrom has to carry over what Matches compares, so a fresh object matches its source right
    // after the copy.
    TTileSound l_copy;
    l_copy.CopyFrom(*l_read.Sounds[0]);
    EXPECT_TRUE(l_copy.Matches(*l_read.Sounds[0]));
    TTileDoor l_door;
    l_door.CopyFrom(*l_read.Doors[2]);
    EXPECT_TRUE(l_door.Matches(*l_read.Doors[2]));
}

// The middle cell of a group of one by three has no entry. The load still succeeds, shows one
// error and leaves a null cell, so the cells after it keep their places.
TEST_F(TTileSetReading, AGroupCellWithoutEntryShowsTheMessageAndStaysEmpty)
{
    qdv::test::ScriptedPrompter l_prompter;
    TileSetWriter l_writer;
    l_writer.Terrains({"Grass"}).Tile(PlainTile("a", "Grass")).Tile(PlainTile("b", "Grass"));
    l_writer.Group("Hall", 1, 3, {0, -2, 1});
    ASSERT_TRUE(LoadText(l_writer.Build()));
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    // The number in the message is the cell's place in the group, counted from zero, and not the
    // index of a tile.
    EXPECT_EQ(l_prompter.Prompts()[0].sText.toStdString(),
              "Tile group 'Hall' has no entry for tile #1!\nThe toolset will treat this as a NULL tile, which may or "
              "may not be what the tileset creator intended.\nPlease inform the tileset creator of this error "
              "message.");
    EXPECT_EQ(l_prompter.Prompts()[0].icon, qdv::forms::Icon::kError);
    const TTileGroup& l_group = *m_pTileSet->Groups[0];
    ASSERT_EQ(l_group.Cells.size(), 3u);
    EXPECT_EQ(l_group.Cells[1], nullptr);
    // The tile behind the gap is still tied to its group. Both tiles are grouped, which is why no
    // pattern is listed below.
    EXPECT_EQ(m_pTileSet->Tiles[1]->Group, &l_group);
    EXPECT_TRUE(m_pTileSet->Patterns.empty());
}

// Here the values do stop the load: a transition that is no number, a selector height with text
// behind the number, a group cell that points at tile 5 where only tile 0 exists, and another
// version in the header. A set without a resource name fails as well.
TEST_F(TTileSetReading, UnusableValuesMakeTheLoadAnswerFalse)
{
    TileSetWriter l_transition;
    l_transition.Set("GENERAL", "Transition", "high");
    EXPECT_FALSE(LoadText(l_transition.Build()));
    TileSetWriter l_selector;
    l_selector.Set("GENERAL", "SelectorHeight", "1.0x");
    EXPECT_FALSE(LoadText(l_selector.Build(), "tsy"));
    TileSetWriter l_group;
    l_group.Terrains({"Grass"}).Tile(PlainTile("a", "Grass")).Group("Far", 1, 1, {5});
    EXPECT_FALSE(LoadText(l_group.Build(), "tsz"));
    EXPECT_FALSE(LoadText("[GENERAL]\nType=SET\nVersion=V2.0\n", "tsw"));
    TTileSet l_unbound;
    EXPECT_FALSE(l_unbound.Load());
}

// Of three rules only the first is stored. The second names a terrain that the set does not have,
// and the third a height of 2.
TEST_F(TTileSetReading, RulesFillTheirSlotsAndBadRulesAreIgnored)
{
    TileSetWriter l_writer;
    l_writer.Terrains({"Grass", "Sand"});
    l_writer.PrimaryRule("Grass", 1, "Sand", 0, "Sand", 1);
    l_writer.PrimaryRule("Mud", 0, "Sand", 0, "Grass", 0);
    l_writer.PrimaryRule("Grass", 2, "Sand", 0, "Grass", 0);
    ASSERT_TRUE(LoadText(l_writer.Build()));
    const int32_t l_nSlot = m_pTileSet->GetRuleIndex(0, 1, 0, 1);
    // The number of terrains, 2, is the factor in the index: 0 + 4 + 2 + 0 gives slot 6.
    EXPECT_EQ(l_nSlot, 4 * 2 * 0 + 2 * 2 * 1 + 2 * 1 + 0);
    EXPECT_EQ(m_pTileSet->PrimaryRules->GetChangedTerrain(l_nSlot), 1);
    EXPECT_EQ(m_pTileSet->PrimaryRules->GetChangedHeight(l_nSlot), 1);
    int l_nSet = 0;
    // Two terrains and two heights on either side make 2 * 2 * 2 * 2 = 16 slots. Counting the
    // filled ones shows that the ignored rules left no trace in another slot.
    for (int32_t i = 0; i < 16; ++i) {
        l_nSet += m_pTileSet->PrimaryRules->GetChangedTerrain(i) != -1 ? 1 : 0;
    }
    EXPECT_EQ(l_nSet, 1);
    // Slots run from 0 to 15, so 16 and -1 lie just outside, and both answer -1 like an empty
    // slot.
    EXPECT_EQ(m_pTileSet->PrimaryRules->GetChangedTerrain(16), -1);
    EXPECT_EQ(m_pTileSet->PrimaryRules->GetChangedHeight(-1), -1);
    EXPECT_EQ(m_pTileSet->SecondaryRules->GetChangedTerrain(0), -1);
}

TEST_F(TTileSetReading, TheDemoTilesetReadsInTheCurrentLayoutAndGivesNewAreasTiles)
{
    qdv::test::ScriptedPrompter l_prompter;
    // Binary mode hands over the line ends as they are on disk, so the loader gets the same bytes
    // as in the demo data.
    std::ifstream l_file(std::string(QDV_DEMO_DATA) + "/tileset/demo.set", std::ios::binary);
    ASSERT_TRUE(l_file.good());
    const std::string l_sText((std::istreambuf_iterator<char>(l_file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(LoadText(l_sText, "demo"));
    EXPECT_TRUE(l_prompter.Prompts().empty());
    // Floor and the grass painted onto it, the two-tile hall group, the yard's path and the
    // cellar's four quarters.
    ASSERT_EQ(m_pTileSet->TerrainTypes.size(), 2u);
    ASSERT_EQ(m_pTileSet->Groups.size(), 3u);
    EXPECT_EQ(m_pTileSet->Groups.front()->Cells.size(), 2u);
    EXPECT_EQ(m_pTileSet->Groups.back()->Cells.size(), 4u);
    EXPECT_EQ(m_pTileSet->GetBorder(), "Floor");
    EXPECT_EQ(m_pTileSet->GetDefault(), "Floor");
    EXPECT_EQ(m_pTileSet->Floor, "Floor");
    // Only the four corner terrains are set; heights and crossers keep their defaults, which makes
    // this a level floor without roads.
    TTilePattern l_floor;
    l_floor.TopLeft = l_floor.TopRight = l_floor.BottomRight = l_floor.BottomLeft =
        m_pTileSet->GetTerrainIndex(m_pTileSet->Floor);
    m_pTileSet->FindCandidates(l_floor);
    // The three level floor tiles in their four turns; the raised and grouped ones are no candidates.
    EXPECT_EQ(m_pTileSet->CandidateTiles.size(), 12u);
    EXPECT_TRUE(m_pTileSet->HasPattern(l_floor));
}

// Loads the generated set anew for each test, so candidates and the remembered pattern of one test
// do not reach the next.
class TileMatch : public TTileSetFixture {
protected:
    void SetUp() override
    {
        TTileSetFixture::SetUp();
        ASSERT_TRUE(LoadText(qdv::test::GeneratedMatchTileSet(), "tmatch"));
    }
    // Gives all four corners the same terrain. A name that the set does not have would put -1 in
    // each corner, so the names must match the generated set.
    TTilePattern Plain(const char* a_pTerrain) const
    {
        TTilePattern l_pattern;
        l_pattern.TopLeft = l_pattern.TopRight = l_pattern.BottomRight = l_pattern.BottomLeft =
            m_pTileSet->GetTerrainIndex(a_pTerrain);
        return l_pattern;
    }
};

// A tile is listed once for each rotation in which it fits, so the symmetry of the pattern decides
// the number of entries.
TEST_F(TileMatch, ATileFittingInTwoRotationsIsACandidateTwice)
{
    TTilePattern l_road = Plain("Grass");
    // A straight road from left to right looks the same after a half turn. The one tile therefore
    // fits at 1 and again two steps on, at 3.
    l_road.Left = l_road.Right = m_pTileSet->GetCrosserIndex("road");
    m_pTileSet->FindCandidates(l_road);
    ASSERT_EQ(m_pTileSet->CandidateTiles.size(), 2u);
    EXPECT_EQ(m_pTileSet->CandidateTiles[0]->GetModel(), "tm_road");
    EXPECT_EQ(m_pTileSet->CandidateRotations[0], 1);
    EXPECT_EQ(m_pTileSet->CandidateRotations[1], 3);
    EXPECT_EQ(m_pTileSet->CurrentPattern, l_road);
    EXPECT_TRUE(m_pTileSet->HasPattern(l_road));

    TTilePattern l_shore = Plain("Grass");
    l_shore.TopRight = l_shore.BottomRight = m_pTileSet->GetTerrainIndex("Water");
    m_pTileSet->FindCandidates(l_shore);
    ASSERT_EQ(m_pTileSet->CandidateTiles.size(), 1u);
    // Water on the top corners is found at rotation 0 in the NextVariant test. Here it lies on the
    // right, which is rotation 3 when each step is a quarter turn counter-clockwise: top, left,
    // bottom, right.
    EXPECT_EQ(m_pTileSet->CandidateRotations[0], 3);
    EXPECT_EQ(m_pTileSet->CurrentPattern, l_shore);

    TTilePattern l_rock = Plain("Rock");
    // One raised corner takes away the symmetry of the plain rock, so a single rotation is left.
    l_rock.BottomRightHeight = 1;
    m_pTileSet->FindCandidates(l_rock);
    ASSERT_EQ(m_pTileSet->CandidateTiles.size(), 1u);
    EXPECT_EQ(m_pTileSet->CandidateRotations[0], 2);
}

// A search for the pattern last found returns early. A miss empties both lists but keeps the
// former pattern, so empty lists must count as a reason to search again.
TEST_F(TileMatch, TheCachedPatternSkipsTheSearchAndAMissEmptiesTheLists)
{
    const TTilePattern l_grass = Plain("Grass");
    m_pTileSet->FindCandidates(l_grass);
    // Two grass tiles with four rotations each: 2 * 4 = 8.
    ASSERT_EQ(m_pTileSet->CandidateTiles.size(), 8u);
    // A repeated search leaves the lists as they are, even when they were changed meanwhile.
    m_pTileSet->CandidateTiles.pop_back();
    m_pTileSet->FindCandidates(l_grass);
    // A new search would have brought back the eighth entry.
    EXPECT_EQ(m_pTileSet->CandidateTiles.size(), 7u);

    TTilePattern l_none = Plain("Water");
    m_pTileSet->FindCandidates(l_none);
    EXPECT_TRUE(m_pTileSet->CandidateTiles.empty());
    EXPECT_TRUE(m_pTileSet->CandidateRotations.empty());
    // The pattern of the miss is not remembered. The pattern here and the lists now disagree, and
    // the last search below covers just that state.
    EXPECT_EQ(m_pTileSet->CurrentPattern, l_grass);
    int32_t l_nRotation = 3;
    EXPECT_EQ(m_pTileSet->RandomCandidate(l_nRotation), nullptr);
    // With no candidates the rotation is set to 0 along with the null answer; the 3 put in before
    // does not survive.
    EXPECT_EQ(l_nRotation, 0);
    EXPECT_FALSE(m_pTileSet->HasPattern(l_none));
    // The kept pattern asked again after the miss finds its candidates again.
    m_pTileSet->FindCandidates(l_grass);
    EXPECT_FALSE(m_pTileSet->CandidateTiles.empty());
}

// Tiles that belong to a group stay out of searches and of the pattern list, yet they can still be
// found by model.
TEST_F(TileMatch, GroupedTilesAreNeverCandidatesNorPatterns)
{
    m_pTileSet->FindCandidates(Plain("Rock"));
    EXPECT_TRUE(m_pTileSet->CandidateTiles.empty());
    EXPECT_FALSE(m_pTileSet->HasPattern(Plain("Rock")));
    // Grass, road, shore and raised rock make four. The second grass tile and the turned forms add
    // nothing.
    EXPECT_EQ(m_pTileSet->Patterns.size(), 4u);
    EXPECT_EQ(m_pTileSet->FindTileByModel("tm_big1"), m_pTileSet->Tiles[6].get());
    // This lookup heeds case, and model names are stored in lower case, so a caller must pass them
    // that way. NextVariant below accepts "TM_GRASS".
    EXPECT_EQ(m_pTileSet->FindTileByModel("TM_BIG1"), nullptr);
}

// NextVariant gets the pattern itself, so no search is needed first. It steps from the given model
// and rotation to the next candidate and writes the new rotation back.
TEST_F(TileMatch, NextVariantWrapsAndASingleCandidateAnswersItself)
{
    const TTilePattern l_grass = Plain("Grass");
    // Rotation 3 is the last turn of the first grass tile, so the step leads to the second at
    // rotation 0. From the last turn of the second it wraps round to the first.
    int32_t l_nRotation = 3;
    TTileSetTile* l_pNext = m_pTileSet->NextVariant(l_grass, l_nRotation, "TM_GRASS");
    ASSERT_NE(l_pNext, nullptr);
    EXPECT_EQ(l_pNext->GetModel(), "tm_grass2");
    EXPECT_EQ(l_nRotation, 0);
    l_nRotation = 3;
    l_pNext = m_pTileSet->NextVariant(l_grass, l_nRotation, "tm_grass2");
    EXPECT_EQ(l_pNext->GetModel(), "tm_grass");
    EXPECT_EQ(l_nRotation, 0);
    l_nRotation = 1;
    // A model that is not among the candidates gives null, and the caller's rotation stays
    // untouched.
    EXPECT_EQ(m_pTileSet->NextVariant(l_grass, l_nRotation, "tm_shore"), nullptr);
    EXPECT_EQ(l_nRotation, 1);

    TTilePattern l_shore = Plain("Grass");
    l_shore.TopLeft = l_shore.TopRight = m_pTileSet->GetTerrainIndex("Water");
    l_nRotation = 0;
    l_pNext = m_pTileSet->NextVariant(l_shore, l_nRotation, "tm_shore");
    ASSERT_NE(l_pNext, nullptr);
    EXPECT_EQ(l_pNext->GetModel(), "tm_shore");
    EXPECT_EQ(l_nRotation, 0);
}

// The draw is fixed at 13 and there are 8 candidates, so 13 % 8 = 5 picks entry 5 of both lists.
TEST_F(TileMatch, RandomCandidateTakesTheDrawModuloTheCount)
{
    class Fixed : public qdv::CrtRandSource {
    public:
        int Next() override { return 13; }
    } l_source;
    // The source is set for the whole process and points at a local object. It has to be taken out
    // before this function ends, so no ASSERT, which could return early, may stand between the two
    // calls.
    qdv::SetCrtRandSource(&l_source);
    m_pTileSet->FindCandidates(Plain("Grass"));
    int32_t l_nRotation = 0;
    const TTileSetTile* l_pTile = m_pTileSet->RandomCandidate(l_nRotation);
    qdv::SetCrtRandSource(nullptr);
    EXPECT_EQ(l_pTile, m_pTileSet->CandidateTiles[5]);
    EXPECT_EQ(l_nRotation, m_pTileSet->CandidateRotations[5]);
}

// An index into the names must fit the display texts even after sorting. The files cover a plain
// name, a talk table reference, no name at all and the temporary set.
TEST_F(TileMatch, ListTileSetsKeepsTheListsParallel)
{
    ASSERT_TRUE(WriteWorkFile("named.set", TileSetWriter().Set("GENERAL", "Name", "Zed").Build()));
    ASSERT_TRUE(WriteWorkFile("refd.set", TileSetWriter()
                                              .Set("GENERAL", "DisplayName", "12")
                                              .Set("GENERAL", "UnlocalizedName", "Plain")
                                              .Set("GENERAL", "DefaultAreaProperties", "Caves")
                                              .Build()));
    ASSERT_TRUE(WriteWorkFile("anon.set", TileSetWriter().Build()));
    ASSERT_TRUE(WriteWorkFile("QDTEMP.set", TileSetWriter().Set("GENERAL", "Name", "Temp").Build()));
    QStringList l_display;
    QStringList l_names;
    ListTileSets(&l_display, &l_names, true);
    ASSERT_EQ(l_display.size(), l_names.size());
    const int l_nRefd = static_cast<int>(l_names.indexOf("refd"));
    // Checked first, since indexOf answers -1 for a name that is not there and the next line uses
    // the result as an index.
    ASSERT_GE(l_nRefd, 0);
    // The talk table entry wins over the unlocalized name "Plain".
    EXPECT_EQ(l_display[l_nRefd], "#12");
    EXPECT_EQ(l_display[l_names.indexOf("named")], "Zed");
    EXPECT_EQ(l_display[l_names.indexOf("tmatch")], "tmatch");
    // A set without a name is left out, and QDTEMP is left out although it has one.
    EXPECT_EQ(l_names.indexOf("anon"), -1);
    EXPECT_FALSE(l_names.contains("QDTEMP", Qt::CaseInsensitive));
    // Compares each display text with the one before it, ignoring case; equal neighbours are
    // allowed.
    for (qsizetype i = 1; i < l_display.size(); ++i) {
        EXPECT_LE(QString::compare(l_display[i - 1], l_display[i], Qt::CaseInsensitive), 0);
    }
    EXPECT_EQ(GetTileSetDefaultAreaProperties("refd"), "Caves");
    EXPECT_EQ(GetTileSetDefaultAreaProperties("missing"), "");
    CTavString l_sName;
    // For a set that does not exist the answer is -1 and the text is empty.
    EXPECT_EQ(GetTileSetDisplayName("missing", l_sName), -1);
    EXPECT_EQ(l_sName, "");
}

}  // namespace tileset_test
