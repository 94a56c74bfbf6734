#include "gamegeometry/qdareatile.h"

#include <gtest/gtest.h>

#include <string>

namespace qdareatile_test {

TEST(AreaTile, APlacedTileStandsAtItsCentreAndLevelHeight)
{
    CQDAreaTile l_tile;
    EXPECT_EQ(l_tile.m_vPosition[0], 0.0f);
    l_tile.SetPosition(3, 2, 1, 0.5f);
    EXPECT_EQ(l_tile.m_vPosition[0], 35.0f);
    EXPECT_EQ(l_tile.m_vPosition[1], 25.0f);
    EXPECT_EQ(l_tile.m_vPosition[2], 0.5f);
    EXPECT_EQ(l_tile.GetHeightLevel(), 1);

    int32_t l_nColumn = -1;
    int32_t l_nRow = -1;
    l_tile.GetGridPosition(&l_nColumn, nullptr);
    EXPECT_EQ(l_nColumn, -1);
    l_tile.GetGridPosition(&l_nColumn, &l_nRow);
    EXPECT_EQ(l_nColumn, 3);
    EXPECT_EQ(l_nRow, 2);

    l_tile.SetAnimLoops(1, 0, 1);
    uint8_t l_nLoops[3] = {9, 9, 9};
    l_tile.GetAnimLoops(&l_nLoops[0], &l_nLoops[1], &l_nLoops[2]);
    EXPECT_EQ(l_nLoops[0], 1);
    EXPECT_EQ(l_nLoops[1], 0);
}

TEST(AreaTile, MeshPointsAndAreaPointsConvertBothWaysInEveryOrientation)
{
    struct Case {
        int32_t m_nOrientation;
        float m_fCornerX, m_fCornerY;  // where the mesh point (10, 0) lies, as an offset
    };
    // Orientation 1 turns the mesh a quarter counter-clockwise about the tile's centre.
    const Case l_cases[] = {{0, 10, 0}, {1, 10, 10}, {2, 0, 10}, {3, 0, 0}};
    const float l_points[][2] = {{0, 0}, {10, 0}, {2.5f, 7.25f}, {10, 10}, {5, 5}, {0.125f, 9.5f}};
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE("orientation " + std::to_string(l_case.m_nOrientation));
        CQDAreaTile l_tile;
        l_tile.SetPosition(2, 3, 0, 1.0f);
        l_tile.SetOrientation(l_case.m_nOrientation);
        float l_fP = 0;
        float l_fQ = 0;
        l_tile.MeshToAreaOffset(10, 0, &l_fP, &l_fQ);
        EXPECT_EQ(l_fP, l_case.m_fCornerX);
        EXPECT_EQ(l_fQ, l_case.m_fCornerY);
        float l_fX = 0;
        float l_fY = 0;
        l_tile.MeshToArea(30, 30, &l_fX, &l_fY);
        EXPECT_EQ(l_fX, 20 + l_case.m_fCornerX);
        EXPECT_EQ(l_fY, 30 + l_case.m_fCornerY);
        for (const auto& l_point : l_points) {
            float l_fU = 0;
            float l_fV = 0;
            l_tile.MeshToAreaOffset(l_point[0], l_point[1], &l_fP, &l_fQ);
            l_tile.AreaOffsetToMesh(l_fP, l_fQ, &l_fU, &l_fV);
            EXPECT_EQ(l_fU, l_point[0]);
            EXPECT_EQ(l_fV, l_point[1]);
            l_tile.AreaToMesh(20 + l_point[0], 30 + l_point[1], &l_fX, &l_fY);
            l_tile.MeshToArea(l_fX, l_fY, &l_fU, &l_fV);
            EXPECT_EQ(l_fU, 20 + l_point[0]);
            EXPECT_EQ(l_fV, 30 + l_point[1]);
        }
    }
}

TEST(AreaTile, TheQuarterTurnOfTheFirstTile)
{
    CQDAreaTile l_tile;
    l_tile.SetOrientation(1);
    float l_fX = 0;
    float l_fY = 0;
    l_tile.MeshToArea(10, 0, &l_fX, &l_fY);
    EXPECT_EQ(l_fX, 10.0f);
    EXPECT_EQ(l_fY, 10.0f);
    l_tile.AreaToMesh(10, 10, &l_fX, &l_fY);
    EXPECT_EQ(l_fX, 10.0f);
    EXPECT_EQ(l_fY, 0.0f);
}

}  // namespace qdareatile_test
