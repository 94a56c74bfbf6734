// The character a player asks for, written again by the server's statistics writer, with the
// names that must never reach a path refused; and the area's changed lights, sent once per change
// to the players in the area and to those on their way there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamegeometry/qdstile.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsplaceable.h"
#include "inputfixture.h"
#include "senderfixture.h"
#include "tavbase/resgff.h"

namespace qdv::test {
namespace {

// Drives the server's message senders against a real install folder and checks the bytes the
// fixture's recording message kept. One group writes a character into Ann's vault folder, asks for
// it by kind and name, and parses the answer back as a character file, or expects nothing recorded
// when the request is refused. The other group builds a small area by hand, marks some lights as
// changed, and compares what each player gets. Sending the area's lights clears their marks, so
// the order of sends in that test matters.
class QDSMessageCharacterFile : public SenderTest {
protected:
    // The folder must exist before a test writes a character into it. EXPECT is used because an
    // ASSERT returns from its function, which a constructor does not allow.
    QDSMessageCharacterFile()
    {
        EXPECT_TRUE(m_server.Install().MakeDir("servervault"));
        EXPECT_TRUE(m_server.Install().MakeDir("servervault/Ann"));
    }

    // Builds a minimal character file with a first name and a strength of 14, the two fields read
    // back later. The path goes through the vault alias. A failed ASSERT leaves this helper only,
    // and the calling test goes on.
    static void WriteCharacter(const char* a_pPath, const char* a_pFirstName)
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V2.0")), 1);
        CTavLocString l_sName;
        l_sName.AddString(0, CTavString(a_pFirstName));
        l_gff.WriteFieldCTavLocString(&l_top, l_sName, "FirstName");
        l_gff.WriteFieldBYTE(&l_top, 14, "Str");
        ASSERT_EQ(l_gff.WriteGFFFile(CTavString(a_pPath), 2015), 1);
    }
};

TEST_F(QDSMessageCharacterFile, AVaultCharacterComesBackAsTheServerWritesIt)
{
    WriteCharacter("SERVERVAULT:Ann\\ada", "Ada");
    // The request names the file without folder or extension; the folder comes from the player,
    // here Ann.
    ASSERT_NE(m_message.SendCharacterFile(Player(kAnn), 5, CTavString("ada")), 0);
    ASSERT_EQ(m_message.sent.size(), 1u);
    const std::vector<uint8_t>& r_bytes = m_message.sent[0].bytes;
    // 'P' 17 4, the end of the byte area, then kind, the name and the file.
    ASSERT_GT(r_bytes.size(), 3u + 4u + 1u + 16u + 4u);
    EXPECT_EQ(std::vector<uint8_t>(r_bytes.begin(), r_bytes.begin() + 3), (std::vector<uint8_t>{'P', 17, 4}));
    // Three header bytes and the four-byte end offset come first, so the kind sits at index 7 and
    // the name starts at 8.
    EXPECT_EQ(r_bytes[7], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r_bytes[8]), 3), "ada");
    // The name fills 16 bytes whatever its length, which puts the file's byte count at index 24
    // and the file itself at 28.
    const size_t l_nCountAt = 8 + 16;
    // The count is little-endian: bytes 10 01 00 00 in hex give 272. The top byte is widened to
    // unsigned before the shift, since shifting it as an int could reach the sign bit.
    const uint32_t l_nCount = r_bytes[l_nCountAt] | (r_bytes[l_nCountAt + 1] << 8) | (r_bytes[l_nCountAt + 2] << 16) |
                              (static_cast<uint32_t>(r_bytes[l_nCountAt + 3]) << 24);
    // At most, not equal: bytes may follow the file in the message. Without this bound the loader
    // below could read past the recorded bytes.
    ASSERT_LE(l_nCountAt + 4 + l_nCount, r_bytes.size());
    CResGFF l_gff;
    ASSERT_TRUE(l_gff.LoadFromMemory(&r_bytes[l_nCountAt + 4], l_nCount));
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
    CTavString l_sType;
    CTavString l_sVersion;
    l_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    EXPECT_TRUE(l_sType == "BIC ");
    int32_t l_bFound = 0;
    // The default of 0 differs from the 14 written, so a missing field fails here even though the
    // found flag is not looked at.
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "Str", &l_bFound, 0), 14);
    CTavString l_sFirst;
    l_gff.ReadFieldCTavLocString(&l_top, "FirstName", &l_bFound).GetString(0, l_sFirst);
    EXPECT_TRUE(l_sFirst == "Ada");
}

TEST_F(QDSMessageCharacterFile, NamesKindsAndMissingFilesSendNothing)
{
    // A character that does exist is written first, so the refusals of "../ada" and "Ann\\ada"
    // come from the name and not from an empty vault.
    WriteCharacter("SERVERVAULT:Ann\\ada", "Ada");
    struct Case {
        uint8_t kind;
        const char* name;
    };
    // Parent steps, a separator and an alias colon are refused under kind 5, as is a name with no
    // file. Kinds 1, 4 and 9 send nothing for the names given here.
    for (const Case& r_case : {Case{5, "../ada"}, Case{5, "Ann\\ada"}, Case{5, "a:b"}, Case{5, "nobody"},
                               Case{1, "../../etc"}, Case{4, "x1"}, Case{4, ""}, Case{9, "ada"}}) {
        // The kind is printed as an int because a uint8_t would be streamed as a character.
        EXPECT_EQ(m_message.SendCharacterFile(Player(kAnn), r_case.kind, CTavString(r_case.name)), 0)
            << int(r_case.kind) << " " << r_case.name;
    }
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_EQ(m_message.SendCharacterFile(nullptr, 5, CTavString("ada")), 0);
}

TEST_F(QDSMessageCharacterFile, TheModuleCharacterFileCarriesTheNamesAndTheBytes)
{
    CTavLocString l_sFirst;
    l_sFirst.AddString(0, CTavString("Ada"));
    CTavLocString l_sLast;
    l_sLast.AddString(0, CTavString("Stone"));
    const uint8_t l_aFile[] = {1, 2, 3};
    ASSERT_TRUE(m_message.SendModuleCharacterFile(kAnn, l_sFirst, l_sLast, l_aFile, 3));
    // Both names come first, then the length as four bytes, then the file's bytes unchanged.
    ExpectOnly(kAnn, 3, 10, ExpectedWire().LocText("Ada").LocText("Stone").U32(3).U8(1).U8(2).U8(3));
    // A length of 3 without a buffer is refused rather than sent as an empty file.
    EXPECT_FALSE(m_message.SendModuleCharacterFile(kAnn, l_sFirst, l_sLast, nullptr, 3));
}

TEST_F(QDSMessageCharacterFile, TheInputOrderSendsThePlayerItsOwnCharacter)
{
    // Builds the player's order, optionally with one byte too many, and hands it to the same entry
    // point that takes client messages.
    const auto Ask = [&](bool a_bTrailing) {
        const std::vector<uint8_t> l_order = InputTest::Order(31, [&](CQDSMessage& r_message) {
            if (a_bTrailing) {
                r_message.WriteByte(1);
            }
        });
        return m_message.HandleClientMessage(kAnn, l_order.data(), static_cast<uint32_t>(l_order.size()));
    };
    // The handler answers 0 in all three calls of this test, sent or not, so the recorded messages
    // are what tells the outcomes apart.
    EXPECT_EQ(Ask(false), 0);
    EXPECT_TRUE(m_message.sent.empty()) << "no creature, no character";

    Control(kAnn, MakeCreature("Ada", "Stone"));
    ASSERT_TRUE(m_server.Install().MakeDir("temp"));
    EXPECT_EQ(Ask(true), 0);
    EXPECT_TRUE(m_message.sent.empty()) << "data left unread refuses the order";
    EXPECT_EQ(Ask(false), 0);
    ASSERT_EQ(m_message.sent.size(), 1u);
    EXPECT_EQ(m_message.sent[0].player, kAnn);
    const std::vector<uint8_t>& r_bytes = m_message.sent[0].bytes;
    ASSERT_GT(r_bytes.size(), 3u);
    EXPECT_EQ(r_bytes[1], 3);
    EXPECT_EQ(r_bytes[2], 10);
    // The string is built from a byte range, so zero bytes inside the message do not end it and
    // the searches cover its whole length.
    const std::string l_sBytes(r_bytes.begin(), r_bytes.end());
    EXPECT_NE(l_sBytes.find("Ada"), std::string::npos);
    EXPECT_NE(l_sBytes.find("BIC "), std::string::npos) << "the character travels as its file";
}

class QDSMessageAreaLighting : public SenderTest {
protected:
    // Puts Ann's message at index 0 and Bob's at 1, so the checks do not depend on the order in
    // which the sender walks the players.
    void SortByPlayer()
    {
        std::sort(m_message.sent.begin(), m_message.sent.end(),
                  [](const RecordingMessage::Sent& a_left, const RecordingMessage::Sent& a_right) {
                      return a_left.player < a_right.player;
                  });
    }
};

TEST_F(QDSMessageAreaLighting, ChangedLightsGoOnceToPlayersInTheAreaAndOnTheirWay)
{
    CQDSArea l_area(CResRef("lit"), 0, QD_OBJECT_INVALID);
    l_area.m_nWidth = 2;
    l_area.m_nHeight = 2;
    l_area.m_pTiles = new CQDSTile[4];
    // Each value tells its origin: the tens digit stands for the light and the ones digit for the
    // tile, so 43 is the second source light of tile 3. The marks are cleared here so that only
    // those set below count.
    for (int i = 0; i < 4; ++i) {
        l_area.m_pTiles[i].m_nMainLight1 = static_cast<uint8_t>(10 + i);
        l_area.m_pTiles[i].m_nMainLight2 = static_cast<uint8_t>(20 + i);
        l_area.m_pTiles[i].m_nSourceLight1 = static_cast<uint8_t>(30 + i);
        l_area.m_pTiles[i].m_nSourceLight2 = static_cast<uint8_t>(40 + i);
        l_area.m_pTiles[i].m_bMainLightsChanged = 0;
        l_area.m_pTiles[i].m_bSourceLightsChanged = 0;
    }
    // Column 1 row 0 both, column 0 row 1 main only, column 1 row 1 source only.
    l_area.m_pTiles[1].m_bMainLightsChanged = 1;
    l_area.m_pTiles[1].m_bSourceLightsChanged = 1;
    l_area.m_pTiles[2].m_bMainLightsChanged = 1;
    l_area.m_pTiles[3].m_bSourceLightsChanged = 1;
    CQDSPlaceable l_lamp;
    l_lamp.AddToArea(&l_area, 3.0f, 3.0f, 0.0f, 0);
    l_lamp.m_nLightState = 1;
    l_lamp.m_bLightChanged = 1;
    // Stands in the same area without a mark, so a sender that listed every placeable would report
    // two instead of one.
    CQDSPlaceable l_unchanged;
    l_unchanged.AddToArea(&l_area, 4.0f, 3.0f, 0.0f, 0);

    CQDSCreature* l_pHere = MakeCreature("Ann", "Here");
    l_pHere->m_oidArea = l_area.m_idSelf;
    Control(kAnn, l_pHere);
    CQDSCreature* l_pComing = MakeCreature("Bob", "Coming");
    // Bob is not in the area yet; the desired area alone makes him a receiver.
    l_pComing->m_oidDesiredArea = l_area.m_idSelf;
    Control(kBob, l_pComing);
    // Neither the current nor the desired area of this creature is set to the lit one, so the game
    // master must get nothing.
    CQDSCreature* l_pElsewhere = MakeCreature("Gm", "Away");
    Control(kMaster, l_pElsewhere);

    ASSERT_TRUE(m_message.SendAreaLighting(l_area.m_idSelf));
    ExpectedWire l_body;
    l_body.U16(3);
    // A tile's letter is followed by its column and row. Tile 1 in a grid two wide is column 1,
    // row 0, and 'B' carries both main lights and then both source lights.
    l_body.U8('B').U8(1).U8(0).U8(11).U8(21).U8(31).U8(41);
    // 'M' and 'S' carry only their own pair, so a reader has to take the letter first to know how
    // many bytes follow.
    l_body.U8('M').U8(0).U8(1).U8(12).U8(22);
    l_body.U8('S').U8(1).U8(1).U8(33).U8(43);
    l_body.U16(1).Object(l_lamp.m_idSelf).Bit(true);
    ASSERT_EQ(m_message.sent.size(), 2u);
    SortByPlayer();
    ExpectSent(0, kAnn, 4, 5, l_body);
    ExpectSent(1, kBob, 4, 5, l_body);
    m_message.sent.clear();

    // The marks are cleared: the next message has nothing to tell.
    ASSERT_TRUE(m_message.SendAreaLighting(l_area.m_idSelf));
    ASSERT_EQ(m_message.sent.size(), 2u);
    SortByPlayer();
    // Both counts are still written as zero: with no changes left, the players get an empty
    // message rather than none.
    ExpectSent(0, kAnn, 4, 5, ExpectedWire().U16(0).U16(0));
    m_message.sent.clear();
    // One refused receiver makes the answer false; the others still get the message.
    m_message.refused.push_back(kBob);
    EXPECT_FALSE(m_message.SendAreaLighting(l_area.m_idSelf));
    // The recorder notes refused sends too, so Bob's attempt is counted along with Ann's.
    EXPECT_EQ(m_message.sent.size(), 2u);
    m_message.refused.clear();
    m_message.sent.clear();
    EXPECT_FALSE(m_message.SendAreaLighting(0x12345));
    // The placeables leave the area by hand while it still exists; all three are locals of this
    // test.
    l_lamp.RemoveFromArea();
    l_unchanged.RemoveFromArea();
}

}  // namespace
}  // namespace qdv::test
