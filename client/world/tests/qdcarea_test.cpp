// The client area's load from the area message body: bodies written by the server's own sender for
// areas of the generated tileset, and hand-cut bodies for the ways a load must end cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/panelareamap.h"
#include "clienthud/panelloadscreen.h"
#include "clientprotocol/qdcmessage.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdtileset.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "lumarin/texturebudget.h"
#include "net/networklayer.h"
#include "net/qdmessagemajors.h"
#include "serverapp/qdappmanager.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/messageserver.h"
#include "testsupport/tempinstall.h"
#include "arealoadfixture.h"

namespace {

// Drives area loads in the client and checks the tiles, lights, map icons and drawn frames that
// come out, then that an unload leaves nothing behind. Each suite's setup makes bodies for three
// area sizes and keeps them in static members; the broken bodies are changed copies of the 3 x 2
// one. A test usually calls the fixture's Load, looks at Area(), calls UnloadArea and ends with
// ExpectEmpty. During a load the fixture records an entry in m_aDraws for each tile step and calls
// m_onStep, which lets a test act in the middle of it. The remaining tests set up tiles, creatures
// or the bounding box command directly, without a body.
constexpr const char* kTileSet = "tyard";

// A body of the server's sender for a width x height area of the tileset: tile i has id i mod 4
// and orientation i mod 4, one level high, with main light 2 on tile 0 and source light 4 on the
// last (the server keeps its source lights one less).
std::vector<uint8_t> ServerAreaBody(int32_t a_nWidth, int32_t a_nHeight)
{
    // The qualified name picks the test support's function over this one. The lambda changes the
    // server's area before the body is written from it, so the values set here are what the client
    // reads.
    return qdv::test::ServerAreaBody(a_nWidth, a_nHeight, kTileSet, [](CQDSArea& r_area) {
        const int32_t l_nTiles = r_area.m_nWidth * r_area.m_nHeight;
        r_area.m_nFlags = 0x1;
        // The three colour bytes differ so that a swapped channel shows. The client's table takes
        // the low byte first: 0x00 gives entry 15 as 0, 0x80 gives entry 16 as 128/255, and 0xff
        // gives entry 17 as 1.
        r_area.m_nSunFogColor = 0x00ff8000;
        for (int32_t i = 0; i < l_nTiles; ++i) {
            CQDSTile& r_tile = r_area.m_pTiles[i];
            r_tile.m_nTileId = i % 4;
            r_tile.m_nOrientation = i % 4;
            // Height counts levels, not metres: the client multiplies it by the tileset's
            // transition height, so a tile's z is expected to be exactly one such step.
            r_tile.m_nHeight = 1;
        }
        r_area.m_pTiles[0].m_nMainLight2 = 2;
        r_area.m_pTiles[l_nTiles - 1].m_nSourceLight1 = 3;
    });
}

class AreaLoadTest : public qdv::test::AreaLoadFixture {
protected:
    // Suites built on classes derived from this one run this setup too. Assigning replaces the
    // earlier bodies with equal ones, so repeating it does no harm. Tests share these vectors and
    // must copy one before changing it.
    static void SetUpTestSuite()
    {
        s_small = ServerAreaBody(1, 1);
        s_wide = ServerAreaBody(3, 2);
        s_large = ServerAreaBody(4, 3);
    }
    AreaLoadTest() : AreaLoadFixture(kTileSet) {}

    static std::vector<uint8_t> s_small;
    static std::vector<uint8_t> s_wide;
    static std::vector<uint8_t> s_large;
};

std::vector<uint8_t> AreaLoadTest::s_small;
std::vector<uint8_t> AreaLoadTest::s_wide;
std::vector<uint8_t> AreaLoadTest::s_large;

// ---- Bodies of the server's sender ----

struct SenderCase {
    const char* name;
    int32_t width;
    int32_t height;
};

// GoogleTest finds this overload through the namespace of the type and prints the case's name in a
// failure instead of its raw bytes. It has to stay in the same namespace as the struct.
void PrintTo(const SenderCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class AreaFromServerTest : public AreaLoadTest, public ::testing::WithParamInterface<SenderCase> {
protected:
    const std::vector<uint8_t>& Body() const
    {
        const SenderCase& c = GetParam();
        // The choice goes by width alone, and any width other than 1 or 3 gets the 4 x 3 body. A
        // new size in the list below needs its own body and its own branch here.
        return c.width == 1 ? s_small : c.width == 3 ? s_wide : s_large;
    }
};

TEST_P(AreaFromServerTest, BuildsEveryTileOneStepEach)
{
    const SenderCase& c = GetParam();
    const int32_t l_nTiles = c.width * c.height;
    CPanelLoadScreen l_screen(2, CTavString());
    ASSERT_EQ(Load(Body(), &l_screen), 1);
    EXPECT_FALSE(m_bUnderflow);
    CQDCArea& r_area = Area();
    EXPECT_EQ(r_area.m_nWidth, c.width);
    EXPECT_EQ(r_area.m_nHeight, c.height);
    EXPECT_STREQ(r_area.m_cResRef.GetResRefStr().CStr(), "yard");
    EXPECT_EQ(r_area.m_anEntryPosition[2], 3);
    EXPECT_EQ(r_area.m_bHasScene, 1);
    ASSERT_NE(r_area.GetTileSet(), nullptr);
    EXPECT_FLOAT_EQ(l_screen.m_fProgressPercent, 80.0f);
    // A frame is drawn at tile 0, every eighth tile and the last.
    std::vector<int32_t> l_expected;
    for (int32_t i = 0; i < l_nTiles; ++i) {
        // An entry is 1 where the step drew a frame and 0 where it did not. Twelve tiles draw at
        // 0, 8 and 11; six draw at 0 and 5; a single tile is both first and last and draws once.
        l_expected.push_back(i % 8 == 0 || i == l_nTiles - 1 ? 1 : 0);
    }
    EXPECT_EQ(m_aDraws, l_expected);
    const float l_fStep = r_area.GetTileSet()->GetTransitionHeight();
    for (int32_t i = 0; i < l_nTiles; ++i) {
        // Tiles are stored row by row from the index: in the 3 x 2 area tile 4 is column 1, row 1,
        // with its centre at (15, 15).
        const CQDCTile* l_pTile = r_area.GetTile(i % c.width, i / c.width);
        ASSERT_NE(l_pTile, nullptr);
        EXPECT_EQ(l_pTile->GetTileId(), i % 4) << i;
        EXPECT_EQ(l_pTile->GetOrientation(), i % 4) << i;
        // This compares pointers, not contents: a tile refers to the record inside the tileset, so
        // the tileset has to outlive its tiles.
        EXPECT_EQ(l_pTile->GetTileRecord(), r_area.GetTileSet()->GetTileData(i % 4)) << i;
        EXPECT_FLOAT_EQ(l_pTile->m_vPosition[0], static_cast<float>(i % c.width) * 10.0f + 5.0f) << i;
        EXPECT_FLOAT_EQ(l_pTile->m_vPosition[1], static_cast<float>(i / c.width) * 10.0f + 5.0f) << i;
        EXPECT_FLOAT_EQ(l_pTile->m_vPosition[2], l_fStep) << i;
        EXPECT_EQ(l_pTile->IsExplored(), 0) << i;
    }
    EXPECT_EQ(r_area.GetTile(0, 0)->m_nMainLight2, 2);
    // The server's 3 is the client's light 4; the server's 0 (the default) the client's 1.
    EXPECT_EQ(r_area.GetTile(c.width - 1, c.height - 1)->m_nSourceLight1, 4);
    // In the 1 x 1 area tile 0 is also the last tile and carries light 4, so the default can be
    // checked only in larger areas.
    if (l_nTiles > 1) {
        EXPECT_EQ(r_area.GetTile(0, 0)->m_nSourceLight1, 1);
    }
    // A column equal to the width must give null. Computing an index without a range check would
    // land on the first tile of the next row instead.
    EXPECT_EQ(r_area.GetTile(c.width, 0), nullptr);
    EXPECT_EQ(r_area.GetTile(0, -1), nullptr);
    EXPECT_FLOAT_EQ(r_area.m_afColourTable[15], 0.0f);
    EXPECT_FLOAT_EQ(r_area.m_afColourTable[16], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(r_area.m_afColourTable[17], 1.0f);
    // ---- area map ----
    CPanelAreaMap& r_map = *In().m_pGuiInGame->m_pAreaMap;
    EXPECT_EQ(r_map.m_nWidth * r_map.m_nHeight, l_nTiles);
    for (int32_t i = 0; i < l_nTiles; ++i) {
        EXPECT_NE(r_map.GetTileIcon(2, i % c.width, i / c.width), nullptr) << i;
    }
    // ---- end area map ----
    EXPECT_FALSE(IsTextureBudgetFrozen());

    r_area.UnloadArea();
    ExpectEmpty();
}

// The sizes cover different drawing patterns: first and last tile in one, a last tile that is no
// multiple of eight, and an area large enough to reach the eighth-tile frame.
INSTANTIATE_TEST_SUITE_P(Sizes, AreaFromServerTest,
                         ::testing::Values(SenderCase{"OneByOne", 1, 1}, SenderCase{"ThreeByTwo", 3, 2},
                                           SenderCase{"FourByThree", 4, 3}),
                         [](const ::testing::TestParamInfo<SenderCase>& a_info) { return a_info.param.name; });

// ---- Bodies that end the load ----

// The offset of the first tile record of a body of the sender: the record of tile 0 follows the
// tileset name, which follows the two sides.
size_t FirstTileOffset(const std::vector<uint8_t>& a_body, int32_t a_nWidth)
{
    // Width, height and the tileset name are written one after the other in the byte area.
    for (size_t i = 3 + 4; i + 24 <= a_body.size(); ++i) {
        // The bytes are put together lowest first, the order in which PutInt writes them. The
        // loop's bound keeps 24 bytes available from i, enough for both sides and the name field.
        int32_t l_nWidth = 0;
        for (int b = 0; b < 4; ++b) {
            l_nWidth |= static_cast<int32_t>(a_body[i + static_cast<size_t>(b)]) << (8 * b);
        }
        // Width and name have to match together, since the width's four bytes alone could turn up
        // elsewhere. The name starts 8 bytes on, past width and height, and the length 5 is that
        // of the tileset's name, so the two must change together.
        if (l_nWidth == a_nWidth && std::string(reinterpret_cast<const char*>(&a_body[i + 8]), 5) == kTileSet) {
            // Skips the two sides (8 bytes) and the name's field, which takes 16 bytes whatever
            // the name's length. Counted back from the result, the width is at -24, the height at
            // -20 and the name at -16.
            return i + 8 + 16;
        }
    }
    // Zero means not found. It can't be mistaken for a real offset, as the earliest possible one
    // is 7 + 8 + 16 = 31.
    return 0;
}

// Overwrites four bytes in place, lowest first, so 0x40000000 becomes 00 00 00 40. The body keeps
// its length; a caller that adds or removes bytes also has to rewrite the length at offset 3.
void PutInt(std::vector<uint8_t>& r_body, size_t a_nOffset, int32_t a_nValue)
{
    for (int b = 0; b < 4; ++b) {
        r_body[a_nOffset + static_cast<size_t>(b)] = static_cast<uint8_t>(static_cast<uint32_t>(a_nValue) >> (8 * b));
    }
}

// Where the byte area ends, counted from the message's first byte; the bit area follows.
size_t ByteAreaEnd(const std::vector<uint8_t>& a_body)
{
    // The length sits in bytes 3 to 6, after the three header bytes, and counts those seven bytes
    // as well. The body must hold at least seven bytes.
    return static_cast<size_t>(a_body[3] | (a_body[4] << 8) | (a_body[5] << 16) | (a_body[6] << 24));
}

struct BrokenCase {
    const char* name;
    // Takes its body by value, so a case can change it freely while the shared 3 x 2 body stays
    // whole for the next case.
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> cut;
    // Loop steps the load ran before it gave up (one per tile it came to).
    size_t steps;
};

void PrintTo(const BrokenCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class BrokenAreaTest : public AreaLoadTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenAreaTest, AnswersZeroAndTheUnloadLeavesNothing)
{
    const std::vector<uint8_t> l_body = GetParam().cut(s_wide);
    ASSERT_GE(l_body.size(), 3u);
    EXPECT_EQ(Load(l_body), 0);
    EXPECT_EQ(m_aDraws.size(), GetParam().steps);
    // The failure paths must leave the texture budget unfrozen too, or a load that broke off would
    // affect whatever comes after it.
    EXPECT_FALSE(IsTextureBudgetFrozen());
    // A failed load keeps no tiles that point into a tileset it gave back.
    if (Area().GetTileSet() == nullptr) {
        EXPECT_EQ(Area().m_pTiles, nullptr);
    }
    Area().UnloadArea();
    ExpectEmpty();
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, BrokenAreaTest,
    ::testing::Values(
        BrokenCase{"ShortHeader",
                   [](std::vector<uint8_t> a_body) {
                       a_body.resize(3 + 4 + 40);
                       // The length is set to the new size of 47, so the header agrees with the
                       // bytes present. The load then fails for want of data and not because of a
                       // length that points past the end.
                       PutInt(a_body, 3, 3 + 4 + 40);
                       return a_body;
                   },
                   0},
        BrokenCase{"TruncatedTile",
                   [](std::vector<uint8_t> a_body) {
                       // The byte area ends inside the last tile's record (tile 0 has one byte
                       // more than the others); the bit area stays whole.
                       const size_t l_nEnd = FirstTileOffset(a_body, 3) + 5 * 16 + 1 + 10;
                       // The old end has to be read before the length is rewritten, because it
                       // tells where the bits to be kept begin. The cut itself falls after five
                       // whole records of 16 bytes, tile 0's additional byte and 10 bytes of the
                       // sixth record.
                       const size_t l_nBits = ByteAreaEnd(a_body);
                       std::vector<uint8_t> l_cut(a_body.begin(), a_body.begin() + static_cast<std::ptrdiff_t>(l_nEnd));
                       l_cut.insert(l_cut.end(), a_body.begin() + static_cast<std::ptrdiff_t>(l_nBits), a_body.end());
                       PutInt(l_cut, 3, static_cast<int32_t>(l_nEnd));
                       return l_cut;
                   },
                   6},
        BrokenCase{"ExtraByte",
                   [](std::vector<uint8_t> a_body) {
                       // A byte more in the byte area than the load reads.
                       const size_t l_nEnd = ByteAreaEnd(a_body);
                       a_body.insert(a_body.begin() + static_cast<std::ptrdiff_t>(l_nEnd), 0x5a);
                       // Raising the length by one keeps the bit area's start right after the
                       // insertion. All six tiles therefore load, and the load fails on the unread
                       // byte at the end.
                       PutInt(a_body, 3, static_cast<int32_t>(l_nEnd + 1));
                       return a_body;
                   },
                   6},
        BrokenCase{"HugeWidth",
                   [](std::vector<uint8_t> a_body) {
                       // The offset is worked out before the write, which matters because the
                       // search needs the old width. With height 2 this width makes 2^31 tiles,
                       // one more than a signed 32-bit count can hold, and no tile step may run.
                       PutInt(a_body, FirstTileOffset(a_body, 3) - 24, 0x40000000);
                       return a_body;
                   },
                   0},
        BrokenCase{"NoHeight",
                   [](std::vector<uint8_t> a_body) {
                       PutInt(a_body, FirstTileOffset(a_body, 3) - 20, 0);
                       return a_body;
                   },
                   0},
        BrokenCase{"OrientationFour",
                   [](std::vector<uint8_t> a_body) {
                       // Orientations run from 0 to 3, so 4 is the first value out of range. The
                       // step for tile 0 has already been counted when its record is refused,
                       // hence one step.
                       PutInt(a_body, FirstTileOffset(a_body, 3) + 4, 4);
                       return a_body;
                   },
                   1},
        BrokenCase{"UnknownTileSet",
                   [](std::vector<uint8_t> a_body) {
                       a_body[FirstTileOffset(a_body, 3) - 16] = 'x';
                       return a_body;
                   },
                   0}),
    [](const ::testing::TestParamInfo<BrokenCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(AreaLoadTest, AShortHeaderBuildsNoScene)
{
    std::vector<uint8_t> l_body = s_wide;
    // Leaves 20 bytes of byte area, fewer than the ShortHeader case does. At this length the load
    // must give up before it makes a scene, which that case does not check.
    l_body.resize(3 + 4 + 20);
    PutInt(l_body, 3, 3 + 4 + 20);
    EXPECT_EQ(Load(l_body), 0);
    EXPECT_EQ(Area().m_bHasScene, 0);
    EXPECT_EQ(Area().GetMainScene(), nullptr);
    EXPECT_TRUE(m_aDraws.empty());
}

TEST_F(AreaLoadTest, ALostConnectionStopsTheTilesAndTheUnloadTakesDownWhatWasBuilt)
{
    // The connection drops during the third step. Exactly three steps are then on record, so the
    // load notices the loss before a fourth tile begins.
    m_onStep = [this](int32_t a_nStep) {
        if (a_nStep == 3) {
            m_layer.GetInternal()->m_bConnected = false;
        }
    };
    EXPECT_EQ(Load(s_wide), 0);
    EXPECT_EQ(m_aDraws.size(), 3u);
    // What was built stays for the unload.
    EXPECT_EQ(Area().m_bHasScene, 1);
    EXPECT_NE(Area().GetTileSet(), nullptr);
    EXPECT_NE(Area().GetTile(1, 0), nullptr);
    EXPECT_FALSE(IsTextureBudgetFrozen());
    Area().UnloadArea();
    ExpectEmpty();
}

TEST_F(AreaLoadTest, AnAreaMessageArrivingMidLoadWaitsForItsEnd)
{
    // The load of the 3 x 2 area runs; at its second step the 1 x 1 area's message arrives.
    std::vector<int32_t> l_widthsSeen;
    m_onStep = [&](int32_t a_nStep) {
        if (a_nStep == 2) {
            std::vector<uint8_t> l_second = s_small;
            // These three bytes are the message header that the handler reads to route the body.
            // Here the message enters through the client's own dispatcher, as one from the server
            // would, and not through the fixture's Load.
            l_second[0] = 'P';
            l_second[1] = QD_MAJOR_MODULE;
            l_second[2] = 3;
            EXPECT_EQ(m_pMessage->HandleConnectedServerMessage(l_second.data(), static_cast<uint32_t>(l_second.size())),
                      1);
            // Records the width right after the second message was handled. A 3 shows that the
            // running load's area was not replaced by the 1 x 1 one.
            l_widthsSeen.push_back(Area().m_nWidth);
        }
    };
    ASSERT_EQ(Load(s_wide), 1);
    EXPECT_EQ(l_widthsSeen, std::vector<int32_t>{3});
    EXPECT_EQ(Area().m_nWidth, 3);
    // The message is still queued after Load has returned, so the end of the load does not by
    // itself run it.
    EXPECT_EQ(m_pMessage->m_aWaitingMessages.size(), 1u);
    Area().UnloadArea();
    ExpectEmpty();
}

TEST_F(AreaLoadTest, UnloadOnAnAreaThatNeverLoadedChangesNothing)
{
    Area().UnloadArea();
    ExpectEmpty();
    // With no tiles built there is nothing to switch, and the call has to answer 0.
    EXPECT_EQ(Area().SetSecondStoryTileMode(1), 0);
}

// ---- The tile ----

TEST(ClientTileTest, OrientationTurnsTheModelByQuarterTurns)
{
    // A turn of n quarter circles has w = cos(n x 45°) and z = sin(n x 45°). For n = 3 that gives
    // w = -0.707 and z = 0.707; the negated quaternion would be the same rotation, but the test
    // fixes this sign.
    struct Turn {
        int32_t orientation;
        float w;
        float z;
    };
    for (const Turn& r_turn : {Turn{0, 1.0f, 0.0f}, Turn{1, std::sqrt(0.5f), std::sqrt(0.5f)}, Turn{2, 0.0f, 1.0f},
                               Turn{3, -std::sqrt(0.5f), std::sqrt(0.5f)}}) {
        Gob l_model("tilemodel");
        CQDCTile l_tile;
        l_tile.m_pModel = &l_model;
        l_tile.SetOrientation(r_turn.orientation);
        const Quaternion l_q = l_model.GetOrientation();
        EXPECT_NEAR(l_q.w, r_turn.w, 1e-6f) << r_turn.orientation;
        EXPECT_NEAR(l_q.x, 0.0f, 1e-6f) << r_turn.orientation;
        EXPECT_NEAR(l_q.y, 0.0f, 1e-6f) << r_turn.orientation;
        EXPECT_NEAR(l_q.z, r_turn.z, 1e-6f) << r_turn.orientation;
        // Column 2 and row 1 give the centres 2 x 10 + 5 = 25 and 1 x 10 + 5 = 15; level 3 with a
        // step of 0.5 gives a height of 1.5.
        l_tile.SetGridPosition(2, 1, 3, 0.5f);
        EXPECT_EQ(l_model.GetPosition().x, 25.0f);
        EXPECT_EQ(l_model.GetPosition().y, 15.0f);
        EXPECT_EQ(l_model.GetPosition().z, 1.5f);
        // The model is a local of the test and the tile, declared after it, is destroyed first.
        // Detaching it keeps the tile's destructor away from an object the tile does not own.
        l_tile.m_pModel = nullptr;
    }
}

TEST(ClientTileTest, WithoutModelNoAnimationPlaysAndUnknownCodesAreRefused)
{
    CQDCTile l_tile;
    EXPECT_EQ(l_tile.PlayAnimation(1, 1.0f, 0.0f, 0), 0);
    EXPECT_EQ(l_tile.GetAnimationLength(7), 0.0f);
    Gob l_model("tilemodel");
    l_tile.m_pModel = &l_model;
    // Code 7 is accepted once there is a model, while 4 and 11 are refused even with one. The
    // earlier 0 for code 1 comes from the missing model.
    EXPECT_EQ(l_tile.PlayAnimation(7, 1.0f, 0.0f, 0), 1);
    EXPECT_EQ(l_tile.PlayAnimation(4, 1.0f, 0.0f, 0), 0);
    EXPECT_EQ(l_tile.PlayAnimation(11, 1.0f, 0.0f, 0), 0);
    EXPECT_EQ(l_tile.GetAnimationLength(4), 0.0f);
    l_tile.m_pModel = nullptr;
}

TEST_F(AreaLoadTest, ExploringATileFadesWhatStandsWithinReach)
{
    Area().SetGridSize(2, 2);
    Area().m_nFlags = 0x2;
    struct Standing {
        uint32_t id;
        Vector position;
        int32_t faded;
    };
    // Tile (0, 0) has its centre at (5, 5).
    const std::vector<Standing> l_standing = {{0x80000001u, {10.0f, 9.0f, 0.0f}, 1},
                                              {0x80000002u, {10.1f, 5.0f, 0.0f}, 0},
                                              {0x80000003u, {0.0f, 0.0f, 0.0f}, 1}};
    for (const Standing& r_standing : l_standing) {
        auto* l_pCreature = new CQDCCreature(r_standing.id);
        l_pCreature->SetPosition(r_standing.position);
        l_pCreature->SetFadeState(CQDCObject::kFadeHidden);
        // Each creature is registered twice: with the app, which finds the object for an id, and
        // with the area, which is given the id alone.
        ASSERT_EQ(App().AddClientObject(l_pCreature), 0);
        Area().AddObject(r_standing.id);
    }
    CQDCTile* l_pTile = Area().GetTile(0, 0);
    l_pTile->SetExplored(1, 0);
    for (const Standing& r_standing : l_standing) {
        CQDCObject* l_pObject = App().GetGameObject(r_standing.id)->AsClientObject();
        EXPECT_EQ(l_pObject->m_nFadeTarget, r_standing.faded) << std::hex << r_standing.id;
        // Hiding the creature again sets its fade target back to 0, so a fade started by the
        // second call would show.
        l_pObject->SetFadeState(CQDCObject::kFadeHidden);
    }
    // The same value again fades nothing.
    l_pTile->SetExplored(1, 0);
    for (const Standing& r_standing : l_standing) {
        EXPECT_EQ(App().GetGameObject(r_standing.id)->AsClientObject()->m_nFadeTarget, 0);
    }
    // Taking the explored mark away must not start a fade either; the creature checked is one that
    // the first call did fade.
    l_pTile->SetExplored(0, 1);
    EXPECT_EQ(App().GetGameObject(0x80000001u)->AsClientObject()->m_nFadeTarget, 0);
}

TEST_F(AreaLoadTest, RenderAABBNeedsAnAreaTheNetworkAndTheRight)
{
    char l_aOn[] = "1";
    char l_aOff[] = "0";
    // No right: neither cheats nor a game master's connection.
    EXPECT_STREQ(CQDCArea::RenderAABBCommand(l_aOn), "Failure");
    EXPECT_EQ(Area().m_bDrawBoundingBoxes, 0);
    App().SetCheatsEnabled(1);
    EXPECT_STREQ(CQDCArea::RenderAABBCommand(l_aOn), "Success");
    EXPECT_EQ(Area().m_bDrawBoundingBoxes, 1);
    EXPECT_STREQ(CQDCArea::RenderAABBCommand(l_aOff), "Success");
    EXPECT_EQ(Area().m_bDrawBoundingBoxes, 0);
    In().m_pNetworkLayer = nullptr;
    EXPECT_STREQ(CQDCArea::RenderAABBCommand(l_aOn), "Failure");
    // The network layer is put back first, so that the next failure can come only from the missing
    // module and its area.
    In().m_pNetworkLayer = &m_layer;
    delete In().m_pModule;
    // Cleared straight after the delete, so that neither the command nor later cleanup meets a
    // pointer to the deleted module.
    In().m_pModule = nullptr;
    EXPECT_STREQ(CQDCArea::RenderAABBCommand(l_aOn), "Failure");
    App().SetCheatsEnabled(0);
}

}  // namespace
