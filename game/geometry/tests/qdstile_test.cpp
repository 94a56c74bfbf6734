/*
 * Checks that setting a tile's lights raises a change flag only when a value differs, and that
 * triggers keep the order in which they were added.
 */
#include "gamegeometry/qdstile.h"

#include <gtest/gtest.h>

namespace qdv::test {
namespace qdstile_test {

TEST(ServerTile, LightChangesAreFlaggedAndTriggersListed)
{
    CQDSTile l_tile;
    l_tile.SetMainLights(3, 4);
    EXPECT_EQ(l_tile.m_bMainLightsChanged, 1);
    // Repeating the same pair lowers the flag again, so it describes the last call and does not
    // add up.
    l_tile.SetMainLights(3, 4);
    EXPECT_EQ(l_tile.m_bMainLightsChanged, 0);
    l_tile.SetMainLights(3, 5);
    EXPECT_EQ(l_tile.m_bMainLightsChanged, 1);
    l_tile.SetSourceLights(0, 0);
    EXPECT_EQ(l_tile.m_bSourceLightsChanged, 0);
    l_tile.SetSourceLights(0, 9);
    EXPECT_EQ(l_tile.m_bSourceLightsChanged, 1);
    uint8_t l_n1 = 0;
    uint8_t l_n2 = 0;
    l_tile.GetSourceLights(&l_n1, &l_n2);
    EXPECT_EQ(l_n2, 9);

    for (uint32_t l_nId = 1; l_nId <= 20; ++l_nId) {
        l_tile.AddTrigger(l_nId);
    }
    ASSERT_EQ(l_tile.GetTriggerCount(), 20);
    EXPECT_EQ(l_tile.GetTrigger(19), 20u);
}

}  // namespace qdstile_test
}  // namespace qdv::test
