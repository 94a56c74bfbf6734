// The client's area end to end: the real dedicated server sends the demo yard when the client
// enters, and the client builds it from that message: the tileset, every tile's record and place,
// the scene that holds them.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include "clientvisuals/qdctile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtileset.h"

namespace qdv::test::client_e2e {

TEST_F(ClientEndToEnd, EnteringBuildsTheYardFromTheServersAreaMessage)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    ASSERT_NE(App().GetModule(), nullptr);
    CQDCArea* l_pArea = App().GetModule()->GetCurrentArea();
    ASSERT_NE(l_pArea, nullptr);
    EXPECT_STREQ(l_pArea->m_cResRef.GetResRefStr().CStr(), "demo_yard");
    EXPECT_EQ(l_pArea->m_bHasScene, 1);
    EXPECT_EQ(l_pArea->IsLoadingTiles(), 0);
    ASSERT_EQ(l_pArea->m_nWidth, 3);
    ASSERT_EQ(l_pArea->m_nHeight, 3);
    ASSERT_NE(l_pArea->GetTileSet(), nullptr);
    EXPECT_STREQ(l_pArea->GetTileSet()->GetName().GetResRefStr().CStr(), "demo");
    EXPECT_STREQ(l_pArea->m_cTileset.GetResRefStr().CStr(), "demo");

    // The pillar in the middle, the wall in the south-east (low y, high x), the path west of it,
    // open ground elsewhere.
    for (int32_t l_nRow = 0; l_nRow < 3; ++l_nRow) {
        for (int32_t l_nColumn = 0; l_nColumn < 3; ++l_nColumn) {
            const CQDCTile* l_pTile = l_pArea->GetTile(l_nColumn, l_nRow);
            ASSERT_NE(l_pTile, nullptr);
            ASSERT_NE(l_pTile->GetTileRecord(), nullptr) << l_nColumn << "," << l_nRow;
            const char* l_pExpected = l_nColumn == 1 && l_nRow == 1   ? "demo_pillar"
                                      : l_nColumn == 2 && l_nRow == 0 ? "demo_wall"
                                      : l_nRow == 0                   ? "demo_path"
                                                                      : "demo_floor";
            EXPECT_STREQ(l_pTile->GetTileRecord()->GetModel().GetResRefStr().CStr(), l_pExpected)
                << l_nColumn << "," << l_nRow;
            EXPECT_STREQ(l_pTile->m_cModel.GetResRefStr().CStr(), l_pExpected) << l_nColumn << "," << l_nRow;
            EXPECT_FLOAT_EQ(l_pTile->m_vPosition[0], static_cast<float>(l_nColumn) * 10.0f + 5.0f);
            EXPECT_FLOAT_EQ(l_pTile->m_vPosition[1], static_cast<float>(l_nRow) * 10.0f + 5.0f);
        }
    }
    // The load read the message to its end: no reader line names the area message.
    const std::string l_sLog = ClientLog();
    EXPECT_EQ(l_sLog.find("Client message OVERFLOW in Area"), std::string::npos) << l_sLog;
    EXPECT_EQ(l_sLog.find("Client message UNDERFLOW in Area"), std::string::npos) << l_sLog;
}

}  // namespace qdv::test::client_e2e
