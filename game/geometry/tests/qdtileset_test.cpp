/*
 * Loads tile sets from set files through CQDTileSetCache and checks their tiles, the walk mesh
 * settings of each tile and the path-node templates. A request by name finds or loads the set and
 * counts a reference; loading a tile also prepares the templates for its letter and orientation
 * pairs. Corners and edges are indexed clockwise, and turning a tile only shifts those indexes.
 * The later tests use tile records and templates directly, without any files. TileSetTest provides
 * the log, the resource manager and the cache, which depend on each other and are taken down in
 * reverse order.
 */
#include "gamegeometry/qdtileset.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/appdiagnostics.h"
#include "gamegeometry/qdtilesetcache.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"

namespace qdtileset_test {

// A small tileset: a raised grass corner on tile 0, an orientation of 450 degrees on tile 1, and
// a tile 2 that lacks its model, path node, orientation and doors. Blank lines and the empty
// values are part of the fixture.
constexpr const char* kTestTileSet = R"([GENERAL]
Name=Test Tiles
Type=SET
Version=V1.0
EnvMap=tt_env
Transition=1.25

[GRASS]
Grass=1
Density=3.5
Height=0.5
AmbientRed=0.25
AmbientGreen=0.5
AmbientBlue=0.75
DiffuseRed=1
DiffuseGreen=0.125
DiffuseBlue=0
GrassTextureName=

[TILES]
Count=3

[TILE0]
TopLeft=Grass
TopLeftHeight=1
TopRight=Water
TopRightHeight=0
BottomLeft=Stone
BottomLeftHeight=0
BottomRight=Sand
BottomRightHeight=0
Top=Road
Right=
Bottom=Wall
Left=Stream
Model=TT_A01
ImageMap2D=
PathNode=A
Orientation=90
VisibilityNode=B
VisibilityOrientation=180
DoorVisibilityNode=C
DoorVisibilityOrientation=-90
Doors=2

[TILE1]
TopLeft=Sand
TopRight=Sand
BottomLeft=Sand
BottomRight=Sand
Model=tt_b02
ImageMap2D=mi_tt_b02
PathNode=F
Orientation=450
Doors=0

[TILE2]
TopLeft=Water
)";

// Gives each test its own folder, log and resource manager. The cache stays null until Install
// makes it, so a test has to call Install before it asks for a set.
class TileSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        // 8 << 30 is 8589934592, more than a 32-bit integer holds, so the shift has to be done in
        // 64 bits.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        // The flag is global and outlives the fixture, so it is cleared before and after each
        // test. Otherwise a test that raises it would change which messages the next one finds.
        g_bAppManagerDiagnostics = 0;
    }
    void TearDown() override
    {
        // The cache goes first because its tile sets refer to resources of the manager, and the
        // log closes while the global base is still set.
        m_pCache.reset();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        g_bAppManagerDiagnostics = 0;
    }

    // The set files in the override folder, the folder added, and a cache made.
    void Install(const std::vector<std::pair<std::string, std::string>>& a_sets)
    {
        // The files are written before the folder is added, so they are there when the manager
        // looks at it. A failed ASSERT in this function only leaves the function, and the test
        // that called it goes on.
        for (const auto& [l_sName, l_sText] : a_sets) {
            ASSERT_TRUE(m_install.WriteFile("override/" + l_sName + ".set", l_sText));
        }
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pCache = std::make_unique<CQDTileSetCache>();
        // Nothing here assigns the global pointer, so making a cache is what registers it.
        ASSERT_EQ(g_pTileSetCache, m_pCache.get());
    }

    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    // Counts matches that may overlap, since the search moves on by one character: "aa" occurs
    // twice in "aaa".
    static int Occurrences(const std::string& a_sText, const std::string& a_sPart)
    {
        int l_nCount = 0;
        for (size_t l_nAt = a_sText.find(a_sPart); l_nAt != std::string::npos;
             l_nAt = a_sText.find(a_sPart, l_nAt + 1)) {
            ++l_nCount;
        }
        return l_nCount;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDTileSetCache> m_pCache;
};

TEST_F(TileSetTest, AFixtureTileSetLoadsEveryValueItNames)
{
    Install({{"ttest", kTestTileSet}});
    CQDTileSet* l_pSet = m_pCache->GetTileSet("ttest");
    ASSERT_NE(l_pSet, nullptr);
    EXPECT_EQ(l_pSet->GetEnvMap(), CResRef("tt_env"));
    EXPECT_EQ(l_pSet->GetTransitionHeight(), 1.25f);
    EXPECT_TRUE(l_pSet->m_bGrass);
    EXPECT_EQ(l_pSet->m_fGrassDensity, 3.5f);
    EXPECT_EQ(l_pSet->m_fGrassHeight, 0.5f);
    EXPECT_EQ(l_pSet->m_fGrassAmbient[2], 0.75f);
    EXPECT_EQ(l_pSet->m_fGrassDiffuse[1], 0.125f);
    // The key is present but has no value, so the name falls back to "grass".
    EXPECT_EQ(l_pSet->m_sGrassTextureName, "grass");
    ASSERT_EQ(l_pSet->GetNumTiles(), 3);

    const CQDTileRecord* l_pTile = l_pSet->GetTileData(0);
    ASSERT_NE(l_pTile, nullptr);
    // TopLeft has height 1, which adds the plus sign to its terrain. Index 0 is the top right
    // corner, and the others follow clockwise: bottom right, bottom left, top left.
    EXPECT_EQ(l_pTile->GetCorner(3), "Grass+");
    EXPECT_EQ(l_pTile->GetCorner(0), "Water");
    EXPECT_EQ(l_pTile->GetCorner(1), "Sand");
    EXPECT_EQ(l_pTile->GetCorner(2), "Stone");
    // Edges run clockwise from the top: top, right, bottom, left. The right edge has no value in
    // the file and stays empty.
    EXPECT_EQ(l_pTile->GetEdge(0), "Road");
    EXPECT_EQ(l_pTile->GetEdge(1), "");
    EXPECT_EQ(l_pTile->GetEdge(2), "Wall");
    EXPECT_EQ(l_pTile->GetEdge(3), "Stream");
    EXPECT_STREQ(l_pTile->GetModel().GetTextStatic(), "tt_a01");
    // An empty image map gets a default name, while tile 1 below keeps the one it gives.
    EXPECT_STREQ(l_pTile->GetImageMap().GetTextStatic(), "mide01_a09");
    EXPECT_EQ(l_pTile->GetDoorCount(), 2);
    const CQDWalkMesh& l_mesh = *l_pTile->GetWalkMesh();
    EXPECT_STREQ(l_mesh.GetRequestedResRef().GetTextStatic(), "tt_a01");
    EXPECT_EQ(l_mesh.GetPathNode(), 'A');
    // Degrees are stored as quarter turns: 90 becomes 1, 180 becomes 2 and -90 becomes 3.
    EXPECT_EQ(l_mesh.GetOrientation(), 1);
    EXPECT_EQ(l_mesh.GetVisibilityNode(), 'B');
    EXPECT_EQ(l_mesh.GetVisibilityOrientation(), 2);
    EXPECT_EQ(l_mesh.GetDoorVisibilityNode(), 'C');
    EXPECT_EQ(l_mesh.GetDoorVisibilityOrientation(), 3);

    const CQDTileRecord* l_pTurned = l_pSet->GetTileData(1);
    // 450 degrees is not brought back to 90. It becomes 4, which lies outside the orientations 0
    // to 3, and GetPathNodeTemplate answers null for it.
    EXPECT_EQ(l_pTurned->GetWalkMesh()->GetOrientation(), 4);
    EXPECT_STREQ(l_pTurned->GetImageMap().GetTextStatic(), "mi_tt_b02");

    // The tile's three (letter, orientation) pairs have their templates ready.
    EXPECT_NE(m_pCache->m_pTemplates[('A' - 'A') * 4 + 1], nullptr);
    EXPECT_NE(m_pCache->m_pTemplates[('B' - 'A') * 4 + 2], nullptr);
    EXPECT_NE(m_pCache->m_pTemplates[('C' - 'A') * 4 + 3], nullptr);
    EXPECT_EQ(m_pCache->m_pTemplates[('D' - 'A') * 4 + 0], nullptr);

    // Tile 2 lacks four of its keys; each is reported and stays empty.
    const CQDTileRecord* l_pBroken = l_pSet->GetTileData(2);
    EXPECT_TRUE(l_pBroken->GetModel().IsEmpty());
    EXPECT_EQ(l_pBroken->GetWalkMesh()->GetPathNode(), 0);
    EXPECT_EQ(l_pBroken->GetWalkMesh()->GetOrientation(), 0);
    // Tile 2 also lacks three corners, its edges and its image map. A count of 4 means that those
    // may be left out without a message.
    EXPECT_EQ(Occurrences(Log(), "CQDTileSet::LoadTileSet(): Error loading Tile 2"), 4);
    EXPECT_EQ(Occurrences(Log(), "Error loading Tile 0"), 0);
}

TEST_F(TileSetTest, CornersAndEdgesTurnWithTheTileAndBadTileIndicesGiveNothing)
{
    Install({{"ttest", kTestTileSet}});
    CQDTileSet* l_pSet = m_pCache->GetTileSet("ttest");
    ASSERT_NE(l_pSet, nullptr);
    CTavString l_sText;
    // The orientation is added to the index and wraps at four. Corner 0 at orientation 1 reads
    // corner 1, corner 2 at orientation 3 reads 5 - 4 = 1, and edge 3 at orientation 3 reads 6 - 4
    // = 2, the wall.
    l_pSet->GetTileCorner(l_sText, 0, 0, 1);
    EXPECT_EQ(l_sText, "Sand");
    l_pSet->GetTileCorner(l_sText, 0, 2, 3);
    EXPECT_EQ(l_sText, "Sand");
    l_pSet->GetTileEdge(l_sText, 0, 3, 3);
    EXPECT_EQ(l_sText, "Wall");

    const std::string l_sMessage = "Invalid Tileset Data for (ttest): TileID (3) > TILES (3)";
    // The set has tiles 0 to 2, so 3 is the first bad index.
    for (int32_t l_nBad : {3, -1, 1000000}) {
        // The text is filled beforehand, so an empty result proves that the call cleared it and
        // did not just return.
        l_sText = "x";
        l_pSet->GetTileCorner(l_sText, l_nBad, 0, 0);
        EXPECT_TRUE(l_sText.IsEmpty()) << l_nBad;
        l_sText = "x";
        l_pSet->GetTileEdge(l_sText, l_nBad, 0, 0);
        EXPECT_TRUE(l_sText.IsEmpty()) << l_nBad;
        EXPECT_EQ(l_pSet->GetTileData(l_nBad), nullptr);
    }
    EXPECT_EQ(Occurrences(Log(), "Invalid Tileset Data"), 0);
    g_bAppManagerDiagnostics = 1;
    EXPECT_EQ(l_pSet->GetTileData(3), nullptr);
    // Only the one request made after the flag was raised is logged. The earlier ones were refused
    // just the same, but in silence.
    EXPECT_EQ(Occurrences(Log(), l_sMessage + " - Check the [Count]/TILES value in the tileset's setfile.\n"), 1);
}

TEST_F(TileSetTest, TileSetsAreSharedByReferenceCount)
{
    Install({{"ttest", kTestTileSet}});
    CQDTileSet* l_pFirst = m_pCache->GetTileSet("ttest");
    CQDTileSet* l_pSecond = m_pCache->GetTileSet("ttest");
    ASSERT_NE(l_pFirst, nullptr);
    EXPECT_EQ(l_pFirst, l_pSecond);
    // Both requests return one object, and each adds a reference that has to be given back with
    // its own release.
    EXPECT_EQ(m_pCache->GetReferenceCount(l_pFirst), 2);
    m_pCache->ReleaseTileSet(l_pFirst);
    EXPECT_EQ(m_pCache->GetReferenceCount(l_pFirst), 1);
    EXPECT_EQ(l_pFirst->GetNumTiles(), 3);
    m_pCache->ReleaseTileSet(l_pFirst);
    // The last release empties the slot. A set that the cache no longer holds answers -1, not 0,
    // and the old pointer serves only as a key for this check.
    EXPECT_EQ(m_pCache->GetReferenceCount(l_pFirst), -1);
    EXPECT_EQ(m_pCache->m_pTileSets[0], nullptr);
    // Releasing null is allowed and does nothing.
    m_pCache->ReleaseTileSet(nullptr);

    // Its text was let go after loading, so it loads again from the file.
    CQDTileSet* l_pAgain = m_pCache->GetTileSet("ttest");
    ASSERT_NE(l_pAgain, nullptr);
    EXPECT_EQ(l_pAgain->GetNumTiles(), 3);
    EXPECT_EQ(l_pAgain->m_pRes->GetDemands(), 0);
}

TEST_F(TileSetTest, TileSetsThatFailToLoadStayCachedWithoutTiles)
{
    const std::string l_sHeader = "[GENERAL]\nType=SET\nVersion=V1.0\n";
    Install({{"nocount", l_sHeader + "[TILES]\nCount=0\n"},
             {"toomany", l_sHeader + "[TILES]\nCount=5\n[TILE0]\nModel=m\n"},
             {"negative", l_sHeader + "[TILES]\nCount=-2\n"},
             {"oldversion", "[GENERAL]\nType=SET\nVersion=V0.9\n[TILES]\nCount=1\n[TILE0]\nModel=m\n"},
             {"ttest", kTestTileSet}});
    // The sets fail for different reasons: no tiles, fewer tile sections than the count says, a
    // negative count, another version, and no file at all.
    for (const char* l_pName : {"nocount", "toomany", "negative", "oldversion", "missing"}) {
        EXPECT_EQ(m_pCache->GetTileSet(l_pName), nullptr) << l_pName;
        // Only the first request for a bad set answers null. The second finds the cached object
        // without tiles, so a non-null answer does not prove that a set loaded. After both
        // requests the count is 1, not 2.
        CQDTileSet* l_pCached = m_pCache->GetTileSet(l_pName);
        ASSERT_NE(l_pCached, nullptr) << l_pName;
        EXPECT_EQ(l_pCached->GetNumTiles(), 0);
        EXPECT_EQ(l_pCached->GetTileData(0), nullptr);
        EXPECT_EQ(m_pCache->GetReferenceCount(l_pCached), 1);
    }
}

TEST_F(TileSetTest, AFullCacheRefusesANewName)
{
    Install({{"ttest", kTestTileSet}});
    // Each name that fails to load keeps its slot, so these requests fill the cache without a
    // single usable set.
    for (int i = 0; i < CQDTileSetCache::kTileSetSlots; ++i) {
        EXPECT_EQ(m_pCache->GetTileSet(CResRef(("missing" + std::to_string(i)).c_str())), nullptr);
    }
    // This set exists and would load, but no slot is left for it. A name that already has a slot
    // is still found, as the next request shows.
    EXPECT_EQ(m_pCache->GetTileSet("ttest"), nullptr);
    CQDTileSet* l_pCached = m_pCache->GetTileSet("missing7");
    ASSERT_NE(l_pCached, nullptr);
}

TEST(TileRecord, DegreesBecomeQuarterTurnsAndCornersAndEdgesKeepTheirIndices)
{
    struct Case {
        int32_t m_nDegrees;
        int32_t m_nOrientation;
    };
    // Whole turns and quarter turns from -360 to 360 are accepted, so -270 is the same as 90.
    // Everything else listed gives 4, including 720, which is not reduced to 0.
    const Case l_cases[] = {{0, 0},   {360, 0}, {-360, 0}, {90, 1},  {-270, 1}, {180, 2},
                            {-180, 2}, {270, 3}, {-90, 3},  {450, 4}, {45, 4},   {720, 4}};
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(CQDWalkMesh::OrientationFromDegrees(l_case.m_nDegrees), l_case.m_nOrientation) << l_case.m_nDegrees;
    }
    CQDTileRecord l_tile;
    ASSERT_NE(l_tile.GetWalkMesh(), nullptr);
    l_tile.SetCorner(2, "Grass", 1);
    EXPECT_EQ(l_tile.GetCorner(2), "Grass+");
    EXPECT_EQ(l_tile.m_sBottomLeft, "Grass+");
    EXPECT_TRUE(l_tile.GetCorner(5).IsEmpty());
    // Writing to an index outside 0 to 3 is ignored, and reading from one gives an empty text.
    l_tile.SetCorner(4, "Grass", 0);
    l_tile.SetCorner(-1, "Grass", 0);
    l_tile.SetEdge(7, "Road");
    EXPECT_TRUE(l_tile.GetCorner(4).IsEmpty());
    EXPECT_TRUE(l_tile.GetEdge(7).IsEmpty());
    l_tile.SetCorner(0, "Sand", 0);
    EXPECT_EQ(l_tile.m_sTopRight, "Sand");
    l_tile.SetEdge(1, "Road");
    EXPECT_EQ(l_tile.m_sRight, "Road");
    EXPECT_EQ(l_tile.GetEdge(1), "Road");
    l_tile.SetModel(CResRef("TT_Upper"));
    EXPECT_STREQ(l_tile.GetModel().GetTextStatic(), "tt_upper");
    // The owned text lists free what they hold.
    l_tile.m_lstTexts[8].AddTail(new CTavString("kept until the record goes"));
}

// ---- Path-node templates ----

bool SamePoint(const CQDPathNodePoint& a_left, float a_fX, float a_fY)
{
    // There is no tolerance, so a turned point has to come out exactly as 10 - y and x, without
    // the rounding that a sine or cosine would bring.
    return a_left.x == a_fX && a_left.y == a_fY;
}

TEST(PathNodeTemplates, LetterAMatchesItsTableAtOrientationsZeroAndOne)
{
    CQDTileSetCache l_cache;
    const CQDPathNodeTemplate* l_pA = l_cache.GetPathNodeTemplate('A', 0);
    ASSERT_NE(l_pA, nullptr);
    ASSERT_EQ(l_pA->m_nNumNodes, 1);
    ASSERT_EQ(l_pA->m_nNumExits, 4);
    EXPECT_TRUE(SamePoint(l_pA->m_pNodes[0], 5, 5));
    EXPECT_TRUE(SamePoint(l_pA->m_pExits[0], 5, 10));
    EXPECT_TRUE(SamePoint(l_pA->m_pExits[1], 0, 5));
    EXPECT_TRUE(SamePoint(l_pA->m_pExits[2], 10, 5));
    EXPECT_TRUE(SamePoint(l_pA->m_pExits[3], 5, 0));
    const CQDPathNodeTemplate* l_pTurned = l_cache.GetPathNodeTemplate('A', 1);
    // A quarter turn takes (x, y) to (10 - y, x): exit 0 goes from (5, 10) to (0, 5), and exit 1
    // from (0, 5) to (5, 0).
    EXPECT_TRUE(SamePoint(l_pTurned->m_pExits[0], 0, 5));
    EXPECT_TRUE(SamePoint(l_pTurned->m_pExits[1], 5, 0));
    // Asking again returns the same template, so it is built once per letter and orientation.
    EXPECT_EQ(l_cache.GetPathNodeTemplate('A', 1), l_pTurned);

    const CQDPathNodeTemplate* l_pB = l_cache.GetPathNodeTemplate('B', 2);
    // Two quarter turns take (x, y) to (10 - x, 10 - y), so this node lies at (9, 9) before
    // turning.
    EXPECT_TRUE(SamePoint(l_pB->m_pNodes[0], 1, 1));
    // An exit link is the index of the node that the exit belongs to.
    EXPECT_EQ(l_pB->m_pExitLinks[2], 1);
    const CQDPathNodeTemplate* l_pV = l_cache.GetPathNodeTemplate('V', 3);
    // Three quarter turns take (x, y) to (y, 10 - x), so (5, 3.75) ends at (3.75, 5).
    EXPECT_TRUE(SamePoint(l_pV->m_pNodes[1], 3.75f, 5));
}

TEST(PathNodeTemplates, LettersOutsideTheTableGiveEmptyOrNoTemplates)
{
    CQDTileSetCache l_cache;
    // These characters lie between A and r, the ends of the table, but have no graph. They give an
    // empty template, not null, so callers have to look at the node count too.
    for (char l_cEmpty : {'P', 'T', 'q', 'r', '[', '`'}) {
        const CQDPathNodeTemplate* l_pEmpty = l_cache.GetPathNodeTemplate(l_cEmpty, 2);
        ASSERT_NE(l_pEmpty, nullptr) << l_cEmpty;
        EXPECT_EQ(l_pEmpty->m_nNumNodes, 0);
        EXPECT_EQ(l_pEmpty->m_nNumExits, 0);
        EXPECT_EQ(l_pEmpty->m_pNodes, nullptr);
    }
    // '@' comes just before 'A' and 's' just after 'r', so these are the nearest characters
    // outside the table.
    EXPECT_EQ(l_cache.GetPathNodeTemplate('@', 0), nullptr);
    EXPECT_EQ(l_cache.GetPathNodeTemplate('s', 0), nullptr);
    EXPECT_EQ(l_cache.GetPathNodeTemplate(0, 0), nullptr);
    EXPECT_EQ(l_cache.GetPathNodeTemplate('A', 4), nullptr);
    // Where char is signed, this value is negative. It has to be refused before it can be used to
    // compute an index.
    EXPECT_EQ(l_cache.GetPathNodeTemplate(static_cast<char>(0xC1), 0), nullptr);
}

TEST(PathNodeTemplates, EveryGraphHasItsSizeAndTurnsAQuarterPerOrientation)
{
    // Nodes/exits of each letter of the table.
    const std::string l_sSizes =
        "A1/4 B2/6 C2/6 D4/8 E3/7 F1/6 G1/5 H1/2 I1/3 J2/4 K3/6 L1/2 M2/4 N1/1 O3/8 Q2/5 R2/5 S2/4 U2/4 V2/3 W2/3 "
        "X2/2 Y2/2 Z1/6 a2/5 b2/5 c1/6 d2/6 e3/8 f3/8 g2/8 h2/8 i3/8 j4/8 k4/10 l5/12 m5/10 n6/10 o4/9 p4/8";
    CQDTileSetCache l_cache;
    std::istringstream l_stream(l_sSizes);
    std::string l_sEntry;
    int l_nLetters = 0;
    while (l_stream >> l_sEntry) {
        const char l_cLetter = l_sEntry[0];
        // stoi stops at the slash, so "A1/4" gives 1 node here and 4 exits from the text after the
        // slash.
        const int l_nNodes = std::stoi(l_sEntry.substr(1));
        const int l_nExits = std::stoi(l_sEntry.substr(l_sEntry.find('/') + 1));
        ++l_nLetters;
        for (uint8_t l_nOrientation = 0; l_nOrientation < 4; ++l_nOrientation) {
            const CQDPathNodeTemplate* l_pGraph = l_cache.GetPathNodeTemplate(l_cLetter, l_nOrientation);
            ASSERT_NE(l_pGraph, nullptr);
            ASSERT_EQ(l_pGraph->m_nNumNodes, l_nNodes) << l_cLetter;
            ASSERT_EQ(l_pGraph->m_nNumExits, l_nExits) << l_cLetter;
            for (int i = 0; i < l_nExits; ++i) {
                const CQDPathNodePoint& l_exit = l_pGraph->m_pExits[i];
                // A tile covers 0 to 10 in both directions, and an exit has to lie on its border.
                EXPECT_TRUE(l_exit.x == 0 || l_exit.x == 10 || l_exit.y == 0 || l_exit.y == 10)
                    << l_cLetter << " exit " << i << " lies inside the tile";
                EXPECT_GE(l_pGraph->m_pExitLinks[i], 0);
                EXPECT_LT(l_pGraph->m_pExitLinks[i], l_nNodes);
            }
            for (int i = 0; i < l_nNodes; ++i) {
                // Checking x alone is enough over all four orientations, because the x of each
                // turn is 10 minus the y of the one before.
                EXPECT_GE(l_pGraph->m_pNodes[i].x, 0.0f);
                EXPECT_LE(l_pGraph->m_pNodes[i].x, 10.0f);
            }
            // Orientation 3 is the last one. A request for 4 would answer null, and the comparison
            // below would read through it.
            if (l_nOrientation == 3) {
                continue;
            }
            // The next orientation is this one turned a quarter counter-clockwise about the centre.
            const CQDPathNodeTemplate* l_pNext = l_cache.GetPathNodeTemplate(l_cLetter, l_nOrientation + 1);
            for (int i = 0; i < l_nNodes; ++i) {
                EXPECT_TRUE(SamePoint(l_pNext->m_pNodes[i], 10 - l_pGraph->m_pNodes[i].y, l_pGraph->m_pNodes[i].x))
                    << l_cLetter << static_cast<int>(l_nOrientation);
            }
            for (int i = 0; i < l_nExits; ++i) {
                EXPECT_TRUE(SamePoint(l_pNext->m_pExits[i], 10 - l_pGraph->m_pExits[i].y, l_pGraph->m_pExits[i].x))
                    << l_cLetter << static_cast<int>(l_nOrientation);
                // Turning moves the points but keeps their order, so the links stay the same.
                EXPECT_EQ(l_pNext->m_pExitLinks[i], l_pGraph->m_pExitLinks[i]);
            }
        }
    }
    // The table has 24 capital letters, all but P and T, and the 16 small ones from a to p. The
    // count catches a list that was cut short or read wrongly.
    EXPECT_EQ(l_nLetters, 40);
}

}  // namespace qdtileset_test
