/*
 * Asks a cache for placeable walk meshes by appearance id, which is a row of the placeables table
 * whose ModelName names the mesh resource. The first request sizes the cache from the table of the
 * rules object passed in, and that size holds until Clear. A row whose mesh cannot be loaded still
 * gives an object, only an empty one, while an id outside the cache gives null.
 */
#include "gamegeometry/qdplaceablewalkmeshcache.h"

#include <gtest/gtest.h>

#include "gamerules/appdiagnostics.h"
#include "gamerules/qdtwodimarrays.h"
#include "testsupport/rulestest.h"

namespace qdv::test {
namespace placeable_walk_mesh_cache_test {

// One triangle of a chair's seat.
constexpr const char* kChair = "node trimesh plc_chair_wg\n  verts 3\n    0 0 0\n    1 0 0\n    0 1 0\n"
                               "  faces 1\n    0 1 2 1 0 0 0 4\nendnode\n";

class WalkMeshCacheTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        g_bAppManagerDiagnostics = 0;
        // The mesh file is written before InstallRules and the table before MakeRules, so both are
        // in place when the rules object is made.
        ASSERT_TRUE(m_install.WriteFile("override/plc_chair.pwk", kChair));
        InstallRules();
        // Row 0 differs from the file name only in case, row 1 names a model that has no file, and
        // row 2 has no model name.
        WriteTable("placeables", "   Label  ModelName\n0  Chair  PLC_Chair\n1  Lost   plc_lost\n2  None   ****\n");
        MakeRules();
    }
    void TearDown() override
    {
        g_bAppManagerDiagnostics = 0;
        RulesTest::TearDown();
    }

    std::string Log()
    {
        // Lines still waiting in the log buffer would be missing from the file without this flush.
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
};

TEST_F(WalkMeshCacheTest, EachAppearanceLoadsItsModelsWalkMeshOnce)
{
    // The cache reads the table of the rules object it is given, not of the process-wide one.
    g_pRules = nullptr;
    CQDPlaceableWalkMeshCache l_cache;
    CQDPlaceableWalkMesh* l_pChair = l_cache.GetWalkMesh(0, m_pRules.get());
    ASSERT_NE(l_pChair, nullptr);
    // One request already gives the cache a place for each of the three rows, not just for the row
    // asked for.
    EXPECT_EQ(l_cache.m_nCount, 3);
    EXPECT_EQ(l_pChair->GetFaceCount(), 1);
    EXPECT_EQ(l_pChair->GetVertexCount(), 3);
    EXPECT_EQ(l_cache.GetWalkMesh(0, m_pRules.get()), l_pChair);

    // Meshes that cannot be loaded stay cached empty.
    for (int32_t l_nId : {1, 2}) {
        CQDPlaceableWalkMesh* l_pEmpty = l_cache.GetWalkMesh(l_nId, m_pRules.get());
        ASSERT_NE(l_pEmpty, nullptr);
        EXPECT_EQ(l_pEmpty->GetFaceCount(), 0);
        EXPECT_EQ(l_cache.GetWalkMesh(l_nId, m_pRules.get()), l_pEmpty);
    }
}

TEST_F(WalkMeshCacheTest, IdsOutsideTheTableAreRefusedAndReportedUnderDiagnostics)
{
    CQDPlaceableWalkMeshCache l_cache;
    // Rows run from 0 to 2, so 3 is the first id past the end.
    EXPECT_EQ(l_cache.GetWalkMesh(3, m_pRules.get()), nullptr);
    EXPECT_EQ(l_cache.GetWalkMesh(-1, m_pRules.get()), nullptr);
    EXPECT_EQ(Log().find("Attempting to load invalid walk mesh"), std::string::npos);
    g_bAppManagerDiagnostics = 1;
    EXPECT_EQ(l_cache.GetWalkMesh(3, m_pRules.get()), nullptr);
    EXPECT_NE(Log().find("Attempting to load invalid walk mesh appearance type for placeable Id=3!\n"),
              std::string::npos);
}

TEST_F(WalkMeshCacheTest, AfterClearTheNextRequestSizesTheCacheFromTheTableAgain)
{
    CQDPlaceableWalkMeshCache l_cache;
    ASSERT_NE(l_cache.GetWalkMesh(0, m_pRules.get()), nullptr);
    const std::string l_sBigger = "   Label ModelName\n0 a plc_chair\n1 b ****\n2 c ****\n3 d ****\n4 e plc_chair\n";
    auto l_pTable = std::make_unique<C2DA>();
    ASSERT_EQ(l_pTable->Load2DArrayFromText(l_sBigger.data(), static_cast<uint32_t>(l_sBigger.size())), 1);
    m_pRules->GetTwoDimArrays()->m_pPlaceables = std::move(l_pTable);
    // The new table has five rows, but the cache still has three places, so id 4 is refused
    // although its row exists.
    EXPECT_EQ(l_cache.GetWalkMesh(4, m_pRules.get()), nullptr);

    l_cache.Clear();
    EXPECT_EQ(l_cache.m_nCount, 0);
    CQDPlaceableWalkMesh* l_pFifth = l_cache.GetWalkMesh(4, m_pRules.get());
    ASSERT_NE(l_pFifth, nullptr);
    EXPECT_EQ(l_cache.m_nCount, 5);
    EXPECT_EQ(l_pFifth->GetFaceCount(), 1);
}

TEST(WalkMeshCacheWithoutRules, HoldsNothingWithoutAPlaceablesTable)
{
    CQDPlaceableWalkMeshCache l_cache;
    // Null rules are accepted and leave the count at 0.
    EXPECT_EQ(l_cache.GetWalkMesh(0, nullptr), nullptr);
    EXPECT_EQ(l_cache.m_nCount, 0);
}

}  // namespace placeable_walk_mesh_cache_test
}  // namespace qdv::test
