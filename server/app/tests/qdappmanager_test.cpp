// The app manager's own state: the tileset cache that the areas of both sides share.
#include <gtest/gtest.h>

#include "gamegeometry/qdtilesetcache.h"
#include "serverapp/qdappmanager.h"

namespace qdv::test {
namespace {

TEST(AppManagerTest, ItsTilesetCacheIsTheProcessCacheForTheManagersLife)
{
    ASSERT_EQ(g_pTileSetCache, nullptr);
    {
        CQDAppManager l_manager;
        ASSERT_NE(l_manager.GetTileSetCache(), nullptr);
        EXPECT_EQ(g_pTileSetCache, l_manager.GetTileSetCache());
    }
    EXPECT_EQ(g_pTileSetCache, nullptr);

    // A cache that a test (or the client) made first stays the process's.
    CQDTileSetCache l_earlier;
    {
        CQDAppManager l_manager;
        EXPECT_EQ(g_pTileSetCache, &l_earlier);
    }
    EXPECT_EQ(g_pTileSetCache, &l_earlier);
}

}  // namespace
}  // namespace qdv::test
