// The client's straight-walk test end to end: in the demo's yard as the server's area message
// built it, the client answers the walks through the wall's gap, into the wall and into the pillar
// as the server's area answers them over the same tiles of the same installation.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "gamegeometry/qdspathfindinfo.h"
#include "gamegeometry/qdstile.h"
#include "serverarea/qdsarea.h"

namespace qdv::test::client_e2e {

namespace {

// A body of the player's size that squeezes between placeables, and a step up of one unit.
constexpr float kRadius = 0.5f;
constexpr float kHeight = 1.0f;

// The server's area over the client's tiles: the same tile records (the client's tileset), places
// and turns, asked through the server's own straight-walk test.
class ServerYard {
public:
    explicit ServerYard(CQDCArea& r_area) : m_area(CResRef("walkyard"), 0, CQDSArea::kInvalidObject)
    {
        m_area.m_nWidth = r_area.m_nWidth;
        m_area.m_nHeight = r_area.m_nHeight;
        m_area.m_pTiles = new CQDSTile[static_cast<size_t>(r_area.m_nWidth) * static_cast<size_t>(r_area.m_nHeight)];
        for (int32_t l_nRow = 0; l_nRow < r_area.m_nHeight; ++l_nRow) {
            for (int32_t l_nColumn = 0; l_nColumn < r_area.m_nWidth; ++l_nColumn) {
                const CQDCTile* l_pFrom = r_area.GetTile(l_nColumn, l_nRow);
                CQDSTile& r_to = m_area.m_pTiles[static_cast<size_t>(l_nColumn + l_nRow * r_area.m_nWidth)];
                r_to.SetTileId(l_pFrom->m_nTileId);
                r_to.SetOrientation(l_pFrom->m_nOrientation);
                r_to.SetPosition(l_nColumn, l_nRow, l_pFrom->m_nHeight, 0.0f);
                r_to.m_vPosition[2] = l_pFrom->m_vPosition[2];
                r_to.SetTileRecord(l_pFrom->GetTileRecord());
            }
        }
    }

    int Walk(float a_fX1, float a_fY1, float a_fX2, float a_fY2)
    {
        CQDSPathfindInfo l_request;
        l_request.m_oidOwner = CQDSArea::kInvalidObject;
        l_request.m_fCreaturePersonalSpace = kRadius;
        m_area.m_pCurrentRequest = &l_request;
        const int l_nAnswer = m_area.TestDirectLine(a_fX1, a_fY1, a_fX2, a_fY2, kRadius, kHeight, 0);
        m_area.m_pCurrentRequest = nullptr;
        return l_nAnswer == CQDSArea::kLineClear ? 1 : 0;
    }

private:
    CQDSArea m_area;
};

std::string Tiles(CQDCArea& r_area)
{
    std::ostringstream l_text;
    for (int32_t l_nRow = 0; l_nRow < r_area.m_nHeight; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < r_area.m_nWidth; ++l_nColumn) {
            const CQDCTile* l_pTile = r_area.GetTile(l_nColumn, l_nRow);
            l_text << "(" << l_nColumn << ", " << l_nRow << ") " << l_pTile->m_cModel.GetResRefStr().CStr() << " turn "
                   << l_pTile->m_nOrientation << "; ";
        }
    }
    return l_text.str();
}

}  // namespace

TEST_F(ClientEndToEnd, TheClientsWalkTestMeetsTheYardsWallAndPillarAsTheServersTilesDo)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Cyd"));
    CQDCArea* l_pArea = App().GetModule()->GetCurrentArea();
    ASSERT_NE(l_pArea, nullptr);
    ASSERT_EQ(l_pArea->m_nWidth, 3);
    ASSERT_EQ(l_pArea->m_nHeight, 3);
    for (int32_t l_nIndex = 0; l_nIndex < 9; ++l_nIndex) {
        ASSERT_NE(l_pArea->GetTile(l_nIndex % 3, l_nIndex / 3)->GetTileRecord(), nullptr) << Tiles(*l_pArea);
    }
    CQDCCreature* l_pOwn = App().GetPlayerCreature();
    ServerYard l_server(*l_pArea);

    struct Walk {
        const char* m_pWhat;
        float m_fX1, m_fY1, m_fX2, m_fY2;
        int m_nFree;
    };
    const Walk l_walks[] = {{"through the wall's gap", 22, 5, 28, 5, 1},
                            {"into the wall", 22, 2, 28, 2, 0},
                            {"into the pillar", 12, 15, 18, 15, 0},
                            // The wall stands from x = 25 to 26: the walk stops where it begins.
                            {"up to the wall", 22, 2, 24.5f, 2, 1},
                            {"into the wall's face", 22, 2, 25.2f, 2, 0},
                            {"beyond the wall", 26.5f, 2, 28, 2, 1}};
    for (const Walk& r_walk : l_walks) {
        EXPECT_EQ(l_pArea->TestWalkSegment(l_pOwn, r_walk.m_fX1, r_walk.m_fY1, r_walk.m_fX2, r_walk.m_fY2, kRadius,
                                           kHeight, 0),
                  r_walk.m_nFree)
            << r_walk.m_pWhat << "; tiles " << Tiles(*l_pArea);
        EXPECT_EQ(l_server.Walk(r_walk.m_fX1, r_walk.m_fY1, r_walk.m_fX2, r_walk.m_fY2), r_walk.m_nFree)
            << "the server's tiles, " << r_walk.m_pWhat;
    }
}

}  // namespace qdv::test::client_e2e
