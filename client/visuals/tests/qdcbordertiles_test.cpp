// The ring of border tiles: which cells it has, which edge-table row and turn each one takes, and
// how high it stands.
#include "clientvisuals/qdcbordertiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdcarea.h"
#include "gamegeometry/qdareatile.h"
#include "gamegeometry/qdtileset.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamerules/appdiagnostics.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "math3d/vector.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"
#include "testsupport/tempinstall.h"

namespace qdcbordertiles_test {

// Record 0 names its corners and edges after their places: corners TR, BR, BL, TL (0 to 3
// clockwise from the top right), edges eT, eR, eB, eL (0 to 3 from the top).
class BorderGrid {
public:
    BorderGrid(int32_t a_nWidth, int32_t a_nHeight, int32_t a_nOrientation = 0, int32_t a_nLevel = 0,
               float a_fStep = 1.0f)
        : m_tileSet(CResRef("tb"), 0), m_nWidth(a_nWidth), m_nHeight(a_nHeight)
    {
        m_tileSet.m_nNumTiles = 1;
        m_tileSet.m_pTiles = std::make_unique<CQDTileRecord[]>(1);
        m_tileSet.m_fTransitionHeight = a_fStep;
        const char* l_apCorners[4] = {"TR", "BR", "BL", "TL"};
        const char* l_apEdges[4] = {"eT", "eR", "eB", "eL"};
        for (int32_t i = 0; i < 4; ++i) {
            m_tileSet.m_pTiles[0].SetCorner(i, l_apCorners[i], 0);
            m_tileSet.m_pTiles[0].SetEdge(i, l_apEdges[i]);
        }
        m_tiles = std::make_unique<CQDAreaTile[]>(static_cast<size_t>(a_nWidth * a_nHeight));
        for (int32_t l_nRow = 0; l_nRow < a_nHeight; ++l_nRow) {
            for (int32_t l_nColumn = 0; l_nColumn < a_nWidth; ++l_nColumn) {
                CQDAreaTile& r_tile = m_tiles[static_cast<size_t>(l_nColumn + l_nRow * a_nWidth)];
                r_tile.SetOrientation(a_nOrientation);
                r_tile.SetPosition(l_nColumn, l_nRow, a_nLevel, a_fStep);
            }
        }
    }

    std::vector<CQDCBorderCell> Plan(const std::string& a_sTable)
    {
        const std::string l_sText = "\n\n   Corner1 Corner2 Edge Model Height\n" + a_sTable;
        EXPECT_EQ(m_table.Load2DArrayFromText(l_sText.data(), static_cast<uint32_t>(l_sText.size())), 1);
        std::vector<CQDCBorderCell> l_cells;
        CQDCBorderTiles::PlanBorder(
            m_table, m_tileSet, m_nWidth, m_nHeight,
            [this](int32_t a_nColumn, int32_t a_nRow) -> const CQDAreaTile* {
                return &m_tiles[static_cast<size_t>(a_nColumn + a_nRow * m_nWidth)];
            },
            l_cells);
        return l_cells;
    }

    static const CQDCBorderCell* Find(const std::vector<CQDCBorderCell>& a_cells, int32_t a_nColumn, int32_t a_nRow)
    {
        for (const CQDCBorderCell& r_cell : a_cells) {
            if (r_cell.m_nColumn == a_nColumn && r_cell.m_nRow == a_nRow) {
                return &r_cell;
            }
        }
        return nullptr;
    }

    CQDTileSet m_tileSet;
    C2DA m_table;
    std::unique_ptr<CQDAreaTile[]> m_tiles;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

TEST(BorderTiles, AOneByOneAreaGetsEveryCellOfTheElevenSquareButItsOwnInStripOrder)
{
    BorderGrid l_grid(1, 1);
    const std::vector<CQDCBorderCell> l_cells = l_grid.Plan("0 TL BL eL left 0\n");
    ASSERT_EQ(l_cells.size(), 120u);
    for (int32_t l_nRow = -5; l_nRow <= 5; ++l_nRow) {
        for (int32_t l_nColumn = -5; l_nColumn <= 5; ++l_nColumn) {
            EXPECT_EQ(BorderGrid::Find(l_cells, l_nColumn, l_nRow) != nullptr, l_nColumn != 0 || l_nRow != 0)
                << l_nColumn << ", " << l_nRow;
        }
    }
    // Left strip row by row from the bottom, then the right strip, then below and above.
    EXPECT_EQ(l_cells[0].m_nColumn, -5);
    EXPECT_EQ(l_cells[0].m_nRow, -5);
    EXPECT_EQ(l_cells[4].m_nColumn, -1);
    EXPECT_EQ(l_cells[5].m_nRow, -4);
    EXPECT_EQ(l_cells[55].m_nColumn, 1);
    EXPECT_EQ(l_cells[55].m_nRow, -5);
    EXPECT_EQ(l_cells[110].m_nRow, -5);
    EXPECT_EQ(l_cells[110].m_nColumn, 0);
    EXPECT_EQ(l_cells[115].m_nRow, 1);
    // Centres of their cells; only the left strip beside the tile matches the one row.
    EXPECT_EQ(l_cells[0].m_afPosition[0], -45.0f);
    EXPECT_EQ(l_cells[0].m_afPosition[1], -45.0f);
    const CQDCBorderCell* l_pBeside = BorderGrid::Find(l_cells, -2, 0);
    EXPECT_STREQ(l_pBeside->m_cModel.GetResRef(), "left");
    EXPECT_EQ(BorderGrid::Find(l_cells, -2, 1)->m_cModel.GetLength(), 0);
    EXPECT_EQ(BorderGrid::Find(l_cells, 3, 0)->m_cModel.GetLength(), 0);
}

TEST(BorderTiles, AWideAreaHasItsStripsAlongEverySide)
{
    BorderGrid l_grid(3, 2);
    const std::vector<CQDCBorderCell> l_cells = l_grid.Plan("0 BL BR eB below 0\n");
    ASSERT_EQ(l_cells.size(), static_cast<size_t>(2 * 5 * 12 + 2 * 5 * 3));
    EXPECT_STREQ(BorderGrid::Find(l_cells, 2, -5)->m_cModel.GetResRef(), "below");
    EXPECT_EQ(BorderGrid::Find(l_cells, 2, -5)->m_nTurn, 1);
    EXPECT_EQ(BorderGrid::Find(l_cells, 3, -5)->m_cModel.GetLength(), 0);
    EXPECT_NE(BorderGrid::Find(l_cells, 7, 6), nullptr);
    EXPECT_EQ(BorderGrid::Find(l_cells, 2, 1), nullptr);
}

struct EdgeCase {
    const char* m_pName;
    int32_t m_nOrientation;
    int32_t m_nColumn;
    int32_t m_nRow;
    const char* m_pTable;
    const char* m_pModel;
    int32_t m_nTurn;
};

void PrintTo(const EdgeCase& a_case, std::ostream* r_pStream) { *r_pStream << a_case.m_pName; }

class BorderEdgeRows : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(BorderEdgeRows, TheCellTakesTheFirstMatchingRowAndItsTurn)
{
    const EdgeCase& l_case = GetParam();
    BorderGrid l_grid(1, 1, l_case.m_nOrientation);
    const std::vector<CQDCBorderCell> l_cells = l_grid.Plan(l_case.m_pTable);
    const CQDCBorderCell* l_pCell = BorderGrid::Find(l_cells, l_case.m_nColumn, l_case.m_nRow);
    ASSERT_NE(l_pCell, nullptr);
    EXPECT_STREQ(l_pCell->m_cModel.GetResRef(), l_case.m_pModel);
    EXPECT_EQ(l_pCell->m_nTurn, l_case.m_nTurn);
}

// The decoy rows match another strip's texts or only in part.
INSTANTIATE_TEST_SUITE_P(
    Strips, BorderEdgeRows,
    ::testing::Values(
        EdgeCase{"LeftAsWritten", 0, -1, 0, "0 TL BL eR no 0\n1 TL BL eL fwd 0\n2 BL TL eL back 0\n", "fwd", 0},
        EdgeCase{"LeftSwapped", 0, -1, 0, "0 BL TL eL back 0\n1 TL BL eL fwd 0\n", "back", 2},
        EdgeCase{"LeftInAnotherCase", 0, -5, 0, "0 tl bL EL fwd 0\n", "fwd", 0},
        EdgeCase{"LeftWrongEdge", 0, -1, 0, "0 TL BL eB no 0\n", "", 0},
        EdgeCase{"LeftAboveTakesTheTopCornerAsA", 0, -3, 1, "0 TL BL eL no 0\n1 TL **** **** up 0\n", "up", 0},
        EdgeCase{"LeftBelowTakesTheBottomCornerAsB", 0, -3, -2, "0 BL **** eL no 0\n1 **** BL **** down 0\n",
                 "down", 0},
        EdgeCase{"RightSwapped", 0, 1, 0, "0 BR TR eR back 0\n", "back", 2},
        EdgeCase{"RightAboveTakesTheTopCornerAsB", 0, 2, 3, "0 **** TR **** up 0\n", "up", 0},
        EdgeCase{"RightAboveSwapped", 0, 2, 3, "0 TR **** **** up 0\n", "up", 2},
        EdgeCase{"RightBelowTakesTheBottomCornerAsA", 0, 4, -1, "0 BR **** **** down 0\n", "down", 0},
        EdgeCase{"BottomAsWritten", 0, 0, -4, "0 BL BR eB fwd 0\n", "fwd", 1},
        EdgeCase{"BottomSwapped", 0, 0, -1, "0 BR BL eB back 0\n", "back", 3},
        EdgeCase{"TopSwapped", 0, 0, 5, "0 TR TL eT back 0\n", "back", 3},
        // Turned a quarter, the tile shows its record's top right at the top left and its top
        // edge on the left.
        EdgeCase{"LeftOfATurnedTile", 1, -1, 0, "0 TL BL eL no 0\n1 TR TL eT fwd 0\n", "fwd", 0}),
    [](const ::testing::TestParamInfo<EdgeCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(BorderTiles, ACellStandsAtTheEdgeTilesHeightPlusTheRowsInHeightSteps)
{
    BorderGrid l_grid(1, 1, 0, 2, 1.5f);
    std::vector<CQDCBorderCell> l_cells = l_grid.Plan("0 TL BL eL raised 1\n");
    EXPECT_FLOAT_EQ(BorderGrid::Find(l_cells, -1, 0)->m_afPosition[2], 4.5f);
    // Cells without a row stand at the tile's own height.
    EXPECT_FLOAT_EQ(BorderGrid::Find(l_cells, 1, 0)->m_afPosition[2], 3.0f);

    BorderGrid l_flat(1, 1, 0, 2, 1.5f);
    const std::string l_sText = "\n\n   Corner1 Corner2 Edge Model\n0 TL BL eL flat\n";
    ASSERT_EQ(l_flat.m_table.Load2DArrayFromText(l_sText.data(), static_cast<uint32_t>(l_sText.size())), 1);
    CResRef l_cModel;
    int32_t l_nHeight = -1;
    int32_t l_nTurn = -1;
    ASSERT_EQ(CQDCBorderTiles::FindEdgeRow(l_flat.m_table, "TL", "BL", "eL", 0, 2, l_cModel, l_nHeight, l_nTurn), 1);
    EXPECT_EQ(l_nHeight, 0);
}

// The ring as the area builds it: its tileset and edge table read through the resource manager,
// every cell handed to the area's scene.
class AreaBorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        g_bAppManagerDiagnostics = 0;
        const std::string l_sSet =
            "[GENERAL]\nName=Border\nType=SET\nVersion=V1.0\nTransition=1.5\n[TILES]\nCount=1\n[TILE0]\n"
            "TopLeft=Grass\nTopRight=Grass\nBottomLeft=Grass\nBottomRight=Grass\nModel=tb_a01\n";
        for (const char* l_pName : {"tb", "tc", "tilesetnamelong"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string("override/") + l_pName + ".set", l_sSet));
        }
        const std::string l_sEdges = "2DA V2.0\n\n   Corner1 Corner2 Edge Model Height\n0 grass grass **** **** 1\n";
        ASSERT_TRUE(m_install.WriteFile("override/tb_edge.2da", l_sEdges));
        // What a name cut to 16 characters would find.
        ASSERT_TRUE(m_install.WriteFile("override/tilesetnamelong_.2da", l_sEdges));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pCache = std::make_unique<CQDTileSetCache>();
    }
    void TearDown() override
    {
        m_pCache.reset();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    // A 1 x 1 area of the tileset with its scene's partition around it, and the number of border
    // cells the scene then holds.
    int32_t BorderCells(const char* a_pTileSet, int& r_nBuilt, std::vector<float>* r_pHeights = nullptr)
    {
        CQDCArea l_area;
        l_area.m_cTileset = CResRef(a_pTileSet);
        l_area.m_bHasScene = 1;
        Scene* l_pScene = l_area.GetMainScene();
        l_pScene->BuildPartition(1, 1, CQDCBorderTiles::kRingWidth, 1, CQDAreaTile::kTileSize);
        l_area.m_nWidth = 1;
        l_area.m_nHeight = 1;
        l_area.m_pTiles = new CQDCTile[1];
        // The area holds its tileset while it is loaded; the build takes a reference of its own
        // and gives it back.
        CQDTileSet* l_pHeld = m_pCache->GetTileSet(CResRef(a_pTileSet));
        r_nBuilt = l_area.BuildTileBorder();
        EXPECT_EQ(m_pCache->GetReferenceCount(l_pHeld), 1);
        m_pCache->ReleaseTileSet(l_pHeld);
        int32_t l_nCells = 0;
        for (int32_t l_nRow = -5; l_nRow <= 5; ++l_nRow) {
            for (int32_t l_nColumn = -5; l_nColumn <= 5; ++l_nColumn) {
                const Vector l_vAt{10.0f * static_cast<float>(l_nColumn) + 5.0f,
                                   10.0f * static_cast<float>(l_nRow) + 5.0f, 0.0f};
                const TileData* l_pCell = l_pScene->TileAt(l_vAt);
                l_nCells += l_pCell != nullptr ? 1 : 0;
                if (r_pHeights != nullptr) {
                    r_pHeights->push_back(l_pCell != nullptr ? l_pCell->m_position.z : -1.0f);
                }
            }
        }
        return l_nCells;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDTileSetCache> m_pCache;
};

TEST_F(AreaBorderTest, TheAreaPutsEveryCellOfItsRingIntoTheSceneWhenTheTilesetHasAnEdgeTable)
{
    int l_nBuilt = -1;
    std::vector<float> l_heights;
    EXPECT_EQ(BorderCells("tb", l_nBuilt, &l_heights), 120);
    EXPECT_EQ(l_nBuilt, 1);
    // The one row ("grass" on both corners, no edge, one step up) fits the cells beside, below and
    // above the tile, and none in the corner blocks, whose search has one corner only.
    ASSERT_EQ(l_heights.size(), 121u);
    EXPECT_FLOAT_EQ(l_heights[5 * 11 + 0], 1.5f);
    EXPECT_FLOAT_EQ(l_heights[5 * 11 + 10], 1.5f);
    EXPECT_FLOAT_EQ(l_heights[4 * 11 + 5], 1.5f);
    EXPECT_FLOAT_EQ(l_heights[0], 0.0f);
    EXPECT_FLOAT_EQ(l_heights[120], 0.0f);
    // Without an edge table, or with a name whose table's name would not fit, there is no ring.
    EXPECT_EQ(BorderCells("tc", l_nBuilt), 0);
    EXPECT_EQ(l_nBuilt, 0);
    EXPECT_EQ(BorderCells("tilesetnamelong", l_nBuilt), 0);
    EXPECT_EQ(l_nBuilt, 0);
}

}  // namespace qdcbordertiles_test
