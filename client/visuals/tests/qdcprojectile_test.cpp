// How long the area keeps its projectiles: through the flight and the time they linger after it.
#include <gtest/gtest.h>

#include <memory>

#include "clientworld/qdcarea.h"
#include "clientvisuals/qdcprojectile.h"

namespace {

std::unique_ptr<CQDCProjectile> Flying(uint32_t a_nFlightMs, uint32_t a_nLingerMs)
{
    auto l_pProjectile = std::make_unique<CQDCProjectile>();
    l_pProjectile->SetFlightTime(a_nFlightMs);
    l_pProjectile->m_nLingerTime = a_nLingerMs;
    return l_pProjectile;
}

TEST(AreaProjectiles, ThoseLandedAndLingeredOutGoWhenANewOneComes)
{
    CQDCArea l_area;
    // Without a world clock the flights are timed from 0.
    l_area.AddProjectile(Flying(1000, 0), 0);
    l_area.AddProjectile(Flying(1000, 8000), 0);
    CQDCProjectile* l_pStuck = l_area.m_aProjectiles[1].get();
    EXPECT_EQ(l_pStuck->IsOver(8999999), 0);
    EXPECT_EQ(l_pStuck->IsOver(9000000), 1);

    // Past the first one's impact, before the second has lingered out.
    l_area.AddProjectile(Flying(500, 0), 1000000);
    ASSERT_EQ(l_area.m_aProjectiles.size(), 2u);
    EXPECT_EQ(l_area.m_aProjectiles[0].get(), l_pStuck);
    l_area.AddProjectile(Flying(500, 0), 9000000);
    EXPECT_EQ(l_area.m_aProjectiles.size(), 1u);
    l_area.UnloadArea();
    EXPECT_TRUE(l_area.m_aProjectiles.empty());
}

TEST(AreaProjectiles, TheOldestGoOnceTheAreaHoldsItsMost)
{
    CQDCArea l_area;
    for (size_t i = 0; i < CQDCArea::kMaxProjectiles + 2; ++i) {
        l_area.AddProjectile(Flying(1000, 0), 0);
        l_area.m_aProjectiles.back()->m_nSpell = static_cast<uint32_t>(i);
    }
    ASSERT_EQ(l_area.m_aProjectiles.size(), CQDCArea::kMaxProjectiles);
    EXPECT_EQ(l_area.m_aProjectiles.front()->m_nSpell, 2u);
    EXPECT_EQ(l_area.m_aProjectiles.back()->m_nSpell, CQDCArea::kMaxProjectiles + 1);
}

}  // namespace
