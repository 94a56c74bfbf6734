// The send core, the localized-text writer and the joining of two localized strings, on a running
// server with admitted players.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "net/networkprofiler.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tlktable.h"
#include "testsupport/messageserver.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

// Checks what leaves the message object by overriding its last step, SendBytesToPlayer, so that
// the bytes end in a list instead of on a network. The fixture hands one capturing message to a
// server with three admitted players and reads the server's traffic counters beside the captured
// bytes. On top of it, a table of cases writes localized strings, cuts the header off the captured
// bytes and reads the rest back with a second message object. The last test joins two strings for
// a player, with a talk table opened from a file written in the test.
class CapturingMessage : public CQDSMessage {
public:
    struct Sent {
        int32_t player;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;
    // What SendBytesToPlayer answers; false plays a network layer that refuses the message.
    bool accept = true;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // Records before answering, so a refused message is in the list too. The bytes are copied
        // because the buffer stays the caller's, and the id is cast back to signed to compare with
        // the int32_t group constants.
        sent.push_back({static_cast<int32_t>(a_nPlayerId), std::vector<uint8_t>(a_pBytes, a_pBytes + a_nLength)});
        return accept;
    }
};

class QDSMessageSendTest : public ::testing::Test {
protected:
    QDSMessageSendTest() : m_server(&m_message)
    {
        // The byte counters live in the traffic records, which the server keeps only while the
        // machine asks for them.
        m_server.Internal().m_bTrafficProfiling = true;
        m_server.Admit(1, "Ann", true, false, false, 0);
        m_server.Admit(2, "Dora", false, true, false, 2);
        m_server.Admit(3, "Root", false, false, true, 0);
    }

    // The sent-bytes counter of one connection's traffic record.
    uint64_t SentTo(int32_t a_nPlayerId)
    {
        // A missing record fails the test by itself, so an expected count of 0 cannot pass merely
        // because no record was found.
        CServerTavAppInternal& r_server = m_server.Internal();
        for (int32_t i = 0; i < r_server.m_lstTrafficRecords.num; ++i) {
            if (r_server.m_lstTrafficRecords[i]->m_nPlayerId == a_nPlayerId) {
                return r_server.m_lstTrafficRecords[i]->m_nSent;
            }
        }
        ADD_FAILURE() << "no traffic record for " << a_nPlayerId;
        return 0;
    }
    uint64_t SentInTotal() { return m_server.Internal().m_nBytesSent; }

    // Declared before the server, which takes its address in the constructor: members are built in
    // this order and destroyed in reverse, so the message outlives the server.
    CapturingMessage m_message;
    MessageServer m_server;
};

TEST_F(QDSMessageSendTest, AHeaderOnlyMessageIsThreeBytesCountedAsSentButProfiledAsEmpty)
{
    CNetworkProfiler& r_profile = GetNetworkProfiler();
    // The profiler comes from a global function and is not owned by the fixture, so the toggle at
    // the end switches it off again.
    r_profile.ToggleByDebugRequest();
    ASSERT_TRUE(r_profile.IsEnabled());

    m_message.CreateWriteMessage(16, 1);
    EXPECT_EQ(m_message.SendServerToPlayerMessage(1, QD_MAJOR_CAMERA, 3, nullptr, 0), 1);
    ASSERT_EQ(m_message.sent.size(), 1u);
    EXPECT_EQ(m_message.sent[0].player, 1);
    EXPECT_EQ(m_message.sent[0].bytes, (std::vector<uint8_t>{'P', 16, 3}));
    // A header-only message is for nobody's language.
    EXPECT_EQ(m_message.GetPlayerId(), -1);
    EXPECT_EQ(SentTo(1), 3u);
    EXPECT_EQ(SentInTotal(), 3u);
    // Counted as one message with 0 bytes, although the traffic record above grew by the 3 header
    // bytes.
    EXPECT_EQ(r_profile.GetCurrentCount(false), 1);
    EXPECT_EQ(r_profile.GetBytesInLastSecond(false), 0);

    // A written message goes in the object's own buffer, its size profiled and counted.
    m_message.CreateWriteMessage(16, 1);
    m_message.WriteObjectId(5);
    EXPECT_EQ(m_message.SendWriteMessage(1, QD_MAJOR_GAME_OBJ_UPDATE, 2), 1);
    ASSERT_EQ(m_message.sent.size(), 2u);
    const std::vector<uint8_t>& l_bytes = m_message.sent[1].bytes;
    // Header of 3 bytes, a 4-byte 11, the object id and one closing byte. The 11 is the offset of
    // that closing byte, 3 + 4 + 4, and id 5 travels as 0x80000005, low byte first.
    EXPECT_EQ(l_bytes, (std::vector<uint8_t>{'P', 5, 2, 11, 0, 0, 0, 0x05, 0x00, 0x00, 0x80, 0x60}));
    EXPECT_EQ(SentTo(1), 3u + l_bytes.size());
    EXPECT_EQ(r_profile.GetCurrentCount(false), 2);
    EXPECT_EQ(r_profile.GetBytesInLastSecond(false), static_cast<int64_t>(l_bytes.size()));

    r_profile.ToggleByDebugRequest();
    EXPECT_FALSE(r_profile.IsEnabled());
}

TEST_F(QDSMessageSendTest, GroupsReachTheNetworkLayerButNoCounter)
{
    for (int32_t l_nGroup : {QD_PLAYER_GROUP_ALL, QD_PLAYER_GROUP_PLAYERS, QD_PLAYER_GROUP_GAME_MASTERS,
                             QD_PLAYER_GROUP_SERVER_ADMINS}) {
        EXPECT_EQ(m_message.SendServerToPlayerMessage(l_nGroup, QD_MAJOR_LOAD_BAR, 1, nullptr, 0), 1);
        EXPECT_EQ(m_message.sent.back().player, l_nGroup);
    }
    // Sending to a group succeeds, yet is charged neither to the players one by one nor to the
    // total.
    EXPECT_EQ(SentTo(1), 0u);
    EXPECT_EQ(SentTo(2), 0u);
    EXPECT_EQ(SentTo(3), 0u);
    EXPECT_EQ(SentInTotal(), 0u);
}

TEST_F(QDSMessageSendTest, ARefusedMessageIsStillCountedAndABadBufferIsNot)
{
    m_message.accept = false;
    EXPECT_EQ(m_message.SendServerToPlayerMessage(2, QD_MAJOR_CHEAT, 1, nullptr, 0), 0);
    EXPECT_EQ(SentTo(2), 3u);

    // A buffer without a size, or too short for the header, never reaches the network layer.
    uint8_t l_aTwo[2] = {};
    EXPECT_EQ(m_message.SendServerToPlayerMessage(2, QD_MAJOR_CHEAT, 1, nullptr, 12), 0);
    EXPECT_EQ(m_message.SendServerToPlayerMessage(2, QD_MAJOR_CHEAT, 1, l_aTwo, 2), 0);
    // accept is still false, so the result 0 alone would not tell where these two stopped; the
    // list still holding only the first message does.
    EXPECT_EQ(m_message.sent.size(), 1u);
    EXPECT_EQ(SentTo(2), 3u);
}

// One string, one reader and the outcome. A stored text wins over a reference: OwnLanguage has
// strRef 7 and still expects "two". With no texts, strRef 1234 goes out as a reference and -1 as
// an empty text.
struct LocStringCase {
    const char* name;
    int32_t player;
    // Texts as (language, gender, text).
    std::vector<std::tuple<int, uint8_t, std::string>> texts;
    int32_t strRef;
    // The gender asked for. It selects between texts of one language, as in OwnGender, where 1
    // picks "deux" over "two"; FirstEntryOfAnyLanguage asks for 0 and still gets the gender 1
    // text, because that entry comes first.
    uint8_t gender;
    // What the reader finds: a text, or a reference with its gender bit.
    bool isReference;
    std::string text;
    uint8_t referenceGender;
};

// Cases are listed by name.
void PrintTo(const LocStringCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class QDSMessageLocString : public QDSMessageSendTest, public ::testing::WithParamInterface<LocStringCase> {};

TEST_P(QDSMessageLocString, WritesTheReadersTextOrTheReference)
{
    const LocStringCase& l_case = GetParam();
    CTavLocString l_sString;
    for (const auto& [l_nLanguage, l_nGender, l_sText] : l_case.texts) {
        l_sString.AddString(l_nLanguage, CTavString(l_sText.c_str()), l_nGender);
    }
    l_sString.m_nStringRef = l_case.strRef;

    m_message.CreateWriteMessage(16, l_case.player);
    m_message.WriteLocString(l_sString, l_case.gender);
    // A marker behind the string: it reads back as 0xEE only if the reader consumed exactly what
    // WriteLocString wrote.
    m_message.WriteByte(0xEE);
    ASSERT_EQ(m_message.SendWriteMessage(l_case.player, QD_MAJOR_CHAT, 1), 1);
    const std::vector<uint8_t>& l_bytes = m_message.sent.back().bytes;

    CQDSMessage l_reader;
    l_reader.SetReadMessage(l_bytes.data() + 3, static_cast<uint32_t>(l_bytes.size() - 3), -1);
    const bool l_bReference = l_reader.ReadBool() != 0;
    EXPECT_EQ(l_bReference, l_case.isReference);
    if (l_bReference) {
        EXPECT_EQ(l_reader.ReadBool(), l_case.referenceGender);
        EXPECT_EQ(l_reader.ReadDword(), static_cast<uint32_t>(l_case.strRef));
    } else {
        EXPECT_EQ(std::string(l_reader.ReadString().CStr()), l_case.text);
    }
    EXPECT_EQ(l_reader.ReadByte(), 0xEE);
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
}

// Player 1 reads language 0, player 2 (the game master) language 2; 40 is nobody.
INSTANTIATE_TEST_SUITE_P(
    Cases, QDSMessageLocString,
    ::testing::Values(
        LocStringCase{"OwnLanguage", 2, {{0, 0, "zero"}, {2, 0, "two"}}, 7, 0, false, "two", 0},
        LocStringCase{"OwnGender", 2, {{2, 0, "two"}, {2, 1, "deux"}}, -1, 1, false, "deux", 0},
        LocStringCase{"LanguageZeroBeforeOthers", 2, {{4, 0, "four"}, {0, 0, "zero"}}, -1, 0, false, "zero", 0},
        LocStringCase{"FirstEntryOfAnyLanguage", 1, {{2, 1, "deux"}, {4, 0, "four"}}, 7, 0, false, "deux", 0},
        LocStringCase{"UnknownPlayerReadsLanguageZero", 40, {{2, 0, "two"}, {0, 0, "zero"}}, -1, 0, false, "zero",
                      0},
        LocStringCase{"ReferenceWithGender", 1, {}, 1234, 1, true, "", 1},
        LocStringCase{"ReferenceWithoutGender", 2, {}, 1234, 0, true, "", 0},
        LocStringCase{"NothingAtAll", 1, {}, -1, 1, false, "", 0}),
    [](const ::testing::TestParamInfo<LocStringCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(QDSMessageSendTest, CombinedStringsJoinWithOneSpaceAndTakeMissingTextsFromTheTalkTable)
{
    TlkWriter l_tlk;
    l_tlk.AddText("unused");
    TlkEntry l_spoken;
    l_spoken.m_nFlags = 0x7;
    l_spoken.m_sText = "Halt!";
    l_spoken.m_sSound = "vo_halt";
    l_spoken.m_fSoundLength = 1.5f;
    const uint32_t l_nSpoken = l_tlk.Add(l_spoken);
    ASSERT_TRUE(m_server.Install().WriteFile("dialog.tlk", l_tlk.Build()));
    // Never passed to the joining function, which still finds its texts, so the table has to stay
    // open and alive until the last call below.
    CTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable("HD0:dialog"), 1);

    CTavLocString l_sFirst;
    l_sFirst.AddString(0, CTavString("Guard"));
    l_sFirst.AddString(2, CTavString("Garde"));
    CTavLocString l_sSpoken;
    l_sSpoken.m_nStringRef = static_cast<int32_t>(l_nSpoken);
    const CTavLocString l_sEmpty;

    CTavString l_sText;
    // Starts at a value that no check expects, so the first one proves that it was written.
    float l_fSound = -1.0f;
    ASSERT_EQ(CombineLocStringsForPlayer(2, l_sFirst, l_sSpoken, l_sText, l_fSound, 0), 1);
    EXPECT_STREQ(l_sText.CStr(), "Garde Halt!");
    EXPECT_EQ(l_fSound, 1.5f);

    ASSERT_EQ(CombineLocStringsForPlayer(1, l_sSpoken, l_sSpoken, l_sText, l_fSound, 1), 1);
    EXPECT_STREQ(l_sText.CStr(), "Halt! Halt!");
    EXPECT_EQ(l_fSound, 3.0f);

    // An empty second string adds no space.
    ASSERT_EQ(CombineLocStringsForPlayer(1, l_sFirst, l_sEmpty, l_sText, l_fSound, 0), 1);
    EXPECT_STREQ(l_sText.CStr(), "Guard");
    // Back from 3.0 to 0: the length is set anew on each call, not added to the old value.
    EXPECT_EQ(l_fSound, 0.0f);
}

}  // namespace
}  // namespace qdv::test
