/*
 * Loads a generated tileset and checks which walks, sight lines and swept boxes its floor, wall,
 * gapped wall and pillar tiles let through. The fixture sets the surface materials, writes the
 * tileset into the temporary installation and opens it through a tile set cache. The test then
 * queries single tiles through small helpers that work in tile coordinates.
 */
#include "testsupport/generatedtileset.h"

#include <gtest/gtest.h>

#include <string>

#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtileset.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamegeometry/qdwalkmesh.h"
#include "objectwalkmeshfixture.h"
#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test {
namespace generated_tileset_test {

// The generated tileset loaded through the resource manager, with the rules data set's surface
// materials.
class GeneratedTileSetTest : public ObjectWalkMeshTest {
protected:
    void SetUp() override
    {
        // Must run first: it creates the resource manager that Install uses below.
        ObjectWalkMeshTest::SetUp();
        const std::string l_sText = RulesDataText("surfacemat.2da");
        // Checked before the first 8 bytes are skipped, so the size subtraction cannot wrap
        // around.
        ASSERT_GT(l_sText.size(), 8u);
        ASSERT_TRUE(m_table.Load2DArrayFromText(l_sText.data() + 8, static_cast<uint32_t>(l_sText.size() - 8)));
        CQDWalkMesh::SetSurfaceMaterialTable(&m_table);
        ASSERT_TRUE(InstallGeneratedTileSet(m_install));
        // No further files are written; the call is needed to add the override folder before the
        // tileset is requested.
        Install({});
        m_pCache = std::make_unique<CQDTileSetCache>();
        m_pSet = m_pCache->GetTileSet("tgen");
        ASSERT_NE(m_pSet, nullptr);
        ASSERT_EQ(m_pSet->GetNumTiles(), kGeneratedTileCount);
    }
    void TearDown() override
    {
        // The table pointer is static and would outlive m_table, so it is cleared here. The cache
        // goes before the base class destroys the resource manager.
        CQDWalkMesh::SetSurfaceMaterialTable(nullptr);
        m_pCache.reset();
        ObjectWalkMeshTest::TearDown();
    }

    CQDWalkMesh& Mesh(int a_nTile) { return *m_pSet->GetTileData(a_nTile)->GetWalkMesh(); }
    // Whether a walk from one point to another of the tile reaches the end.
    bool Walks(int a_nTile, float a_fX1, float a_fY1, float a_fX2, float a_fY2)
    {
        // Column and row 0 make tile coordinates and query coordinates the same. The six outputs
        // are not looked at.
        float l_f[6] = {};
        return Mesh(a_nTile).WalkSegment(0, 0, a_fX1, a_fY1, a_fX2, a_fY2, l_f[0], l_f[1], l_f[2], l_f[3], l_f[4],
                                         l_f[5]) == 1;
    }
    bool Sees(int a_nTile, float a_fX1, float a_fY1, float a_fX2, float a_fY2)
    {
        float l_f[3] = {};
        return Mesh(a_nTile).TestLineOfSight(0, a_fX1, a_fY1, 1.0f, a_fX2, a_fY2, 1.0f, l_f[0], l_f[1], l_f[2]) == 1;
    }

    C2DA m_table;
    std::unique_ptr<CQDTileSetCache> m_pCache;
    CQDTileSet* m_pSet = nullptr;
};

TEST_F(GeneratedTileSetTest, FloorWallGapAndPillarBlockWhereTheyShould)
{
    EXPECT_EQ(Mesh(kGeneratedFloor).GetPathNode(), 'A');
    EXPECT_EQ(Mesh(kGeneratedWall).GetPathNode(), 'C');
    EXPECT_STREQ(Mesh(kGeneratedPillar).GetRequestedResRef().GetTextStatic(), "tgen_pillar");

    EXPECT_TRUE(Walks(kGeneratedFloor, 1, 5, 9, 5));
    EXPECT_TRUE(Sees(kGeneratedFloor, 1, 5, 9, 5));
    EXPECT_FLOAT_EQ(Mesh(kGeneratedFloor).ComputeHeight(3, 3), 0.0f);

    EXPECT_FALSE(Walks(kGeneratedWall, 1, 5, 9, 5));
    EXPECT_FALSE(Sees(kGeneratedWall, 1, 5, 9, 5));
    EXPECT_TRUE(Walks(kGeneratedWall, 1, 1, 4, 9));
    // The box moving from x = 3 to x = 7 meets the wall, while the one moving along x = 3 stays
    // beside it.
    EXPECT_EQ(Mesh(kGeneratedWall).TestSweptBox(3, 5, 7, 5, 0, 2, 0.1f), 0);
    EXPECT_EQ(Mesh(kGeneratedWall).TestSweptBox(3, 5, 3, 9, 0, 2, 0.1f), 1);
    EXPECT_EQ(Mesh(kGeneratedWall).GetExitCount(), 6);

    EXPECT_TRUE(Walks(kGeneratedWallGap, 1, 5, 9, 5));
    // The crossing that succeeds at y = 5 must fail at y = 2 and y = 8, which shows that the
    // opening is limited on both sides.
    EXPECT_FALSE(Walks(kGeneratedWallGap, 1, 2, 9, 2));
    EXPECT_FALSE(Walks(kGeneratedWallGap, 1, 8, 9, 8));
    EXPECT_TRUE(Sees(kGeneratedWallGap, 1, 5, 9, 5));
    EXPECT_FALSE(Sees(kGeneratedWallGap, 1, 2, 9, 2));

    EXPECT_FALSE(Walks(kGeneratedPillar, 1, 5, 9, 5));
    EXPECT_TRUE(Walks(kGeneratedPillar, 1, 2, 9, 2));
    // This line runs along x = 5, across the walk above; both pass through the middle of the tile.
    EXPECT_FALSE(Sees(kGeneratedPillar, 5, 1, 5, 9));
    EXPECT_TRUE(Sees(kGeneratedPillar, 1, 8, 9, 8));
}

}  // namespace generated_tileset_test
}  // namespace qdv::test
