// The loading picture of an area load: which row a pending picture, the area's own picture and
// the load-screen table give, with the random draws scripted.
#include <gtest/gtest.h>

#include <deque>
#include <ostream>
#include <string>

#include "platform/crtrand.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace loadingpicture_test {

class ScriptedDraws : public CrtRandSource {
public:
    int Next() override
    {
        ++taken;
        if (draws.empty()) {
            return 0;
        }
        const int l_nDraw = draws.front();
        draws.pop_front();
        return l_nDraw;
    }
    std::deque<int> draws;
    int taken = 0;
};

// Rows 2, 4 and 6 belong to the "tcn01" tileset, written in other cases.
// The text after the eight header bytes of the file.
constexpr const char* kTable = "\n"
                               "   Label TileSet\n"
                               "0  Random ****\n"
                               "1  Custom ****\n"
                               "2  Town1 TCN01\n"
                               "3  Cave1 tdc01\n"
                               "4  Town2 tcn01\n"
                               "5  Cave2 tdc01\n"
                               "6  Town3 Tcn01\n";

struct PictureCase {
    const char* name;
    const char* table;
    int32_t pending;
    int32_t areaPicture;
    const char* tileset;
    std::deque<int> draws;
    int32_t expected;
    int drawsTaken;
};

// Cases are listed by name.
void PrintTo(const PictureCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class QDSMessageLoadingPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(QDSMessageLoadingPicture, ChoosesTheRow)
{
    const PictureCase& l_case = GetParam();
    C2DA l_table;
    ASSERT_EQ(l_table.Load2DArrayFromText(l_case.table, static_cast<uint32_t>(std::string(l_case.table).size())), 1);
    ScriptedDraws l_draws;
    l_draws.draws = l_case.draws;
    SetCrtRandSource(&l_draws);
    const int32_t l_nRow =
        CQDSMessage::ChooseLoadingPicture(&l_table, l_case.pending, l_case.areaPicture, CTavString(l_case.tileset));
    SetCrtRandSource(nullptr);
    EXPECT_EQ(l_nRow, l_case.expected);
    EXPECT_EQ(l_draws.taken, l_case.drawsTaken);
}

constexpr const char* kTwoRows = "\n Label TileSet\n0 Random ****\n1 Custom ****\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, QDSMessageLoadingPicture,
    ::testing::Values(
        PictureCase{"PendingPictureIsKept", kTable, 5, 3, "tcn01", {}, 5, 0},
        PictureCase{"UnsetTakesTheAreasOwn", kTable, -1, 3, "tcn01", {}, 3, 0},
        PictureCase{"CustomTakesTheAreasOwn", kTable, 1, 6, "tcn01", {}, 6, 0},
        // The matches are rows 2, 4, 6 whatever their case; draw 4 % 3 = 1 skips one match.
        PictureCase{"DrawAmongTheTilesetsRows", kTable, 0, 0, "tcn01", {4}, 4, 1},
        PictureCase{"DrawTakesTheLastMatch", kTable, 0, 0, "TCN01", {32767}, 4, 1},
        PictureCase{"BeyondTheTableDraws", kTable, 99, 3, "tcn01", {2}, 6, 1},
        PictureCase{"AreasOwnBeyondTheTableDraws", kTable, -1, 7, "tdc01", {1}, 5, 1},
        // No row names the tileset: any row from 2 on, draw 12 % 5 = 2 gives row 4.
        PictureCase{"UnknownTilesetDrawsAnyRow", kTable, 0, 0, "xyz01", {12}, 4, 1},
        PictureCase{"TwoRowsLeaveNothingToDraw", kTwoRows, 0, 0, "tcn01", {}, 0, 0},
        PictureCase{"AreasCustomPictureInTwoRows", kTwoRows, -1, 1, "tcn01", {}, 1, 0}),
    [](const ::testing::TestParamInfo<PictureCase>& a_info) { return std::string(a_info.param.name); });

TEST(QDSMessageLoadingPictureTable, WithoutATableTheClientChooses)
{
    EXPECT_EQ(CQDSMessage::ChooseLoadingPicture(nullptr, 5, 3, CTavString("tcn01")), 0);
}

}  // namespace loadingpicture_test
}  // namespace qdv::test
