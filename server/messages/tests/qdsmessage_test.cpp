/*
 * Checks the bytes that CQDSMessage writes and how it reads them back, and what it answers when no
 * server is running. The time cases send through CapturingMessage, which keeps a packet instead of
 * delivering it, and hand what follows the three header bytes to a second message object. The
 * object id tests send nothing: they fetch the finished buffer with GetWriteMessage, copy it and
 * read the copy. A complete round trip must end with neither overflow nor underflow, so writer and
 * reader have to agree on the length as well as on the values.
 */
#include "servermessages/qdsmessage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Replaces just the final delivery step, so the packet is still built by the real CQDSMessage
// code.
class CapturingMessage : public CQDSMessage {
public:
    struct Sent {
        uint32_t player;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // The bytes are copied, so the record does not depend on the sender's buffer after this
        // call.
        sent.push_back({a_nPlayerId, std::vector<uint8_t>(a_pBytes, a_pBytes + a_nLength)});
        return true;
    }
};

struct TimeCase {
    const char* name;
    // 0x01 selects the phase, 0x02 the hour and 0x1c day, month and year together. On the wire the
    // order is phase, transition time, hour, day, month, year.
    uint8_t flags;
    // Phases 3 and 4 are followed by the transition time, phases 1 and 2 are not.
    uint8_t phase;
    // The values the reader must find, in order: bytes are widened, the transition time and the
    // year are 32-bit.
    std::vector<int64_t> fields;
};

// Cases are listed by name.
void PrintTo(const TimeCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class QDSMessageTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(QDSMessageTime, WritesFlagsThenOnlyTheChangedParts)
{
    const TimeCase& l_case = GetParam();
    CapturingMessage l_message;
    // The same date and hour are passed in each case, so a part absent from the packet was left
    // out because of the flags or the phase. The call takes year, month, day; the packet carries
    // them the other way round.
    ASSERT_TRUE(l_message.SendModuleTime(7, l_case.flags, 1372, 11, 27, 19, l_case.phase, -1234));
    ASSERT_EQ(l_message.sent.size(), 1u);
    const std::vector<uint8_t>& l_bytes = l_message.sent[0].bytes;
    EXPECT_EQ(l_message.sent[0].player, 7u);
    // Must stop the test on a shorter packet: the header checks would index past the end and
    // size() - 3 would wrap around.
    ASSERT_GE(l_bytes.size(), 3u);
    EXPECT_EQ(l_bytes[0], 'P');
    EXPECT_EQ(l_bytes[1], 3);
    EXPECT_EQ(l_bytes[2], 3);

    CQDMessage l_reader;
    l_reader.SetReadMessage(l_bytes.data() + 3, static_cast<uint32_t>(l_bytes.size() - 3), 7);
    EXPECT_EQ(l_reader.ReadByte(), l_case.flags);
    // The width to read is chosen from the expected value, so a case with a year of 200 would be
    // read as one byte and shift the fields after it.
    for (size_t i = 0; i < l_case.fields.size(); ++i) {
        const int64_t l_nExpected = l_case.fields[i];
        // The transition time is the only negative field of the fixture; the year the only one
        // above a byte.
        const int64_t l_nRead = l_nExpected < 0 ? l_reader.ReadInt()
                                : l_nExpected > 255 ? static_cast<int64_t>(l_reader.ReadDword())
                                                    : l_reader.ReadByte();
        EXPECT_EQ(l_nRead, l_nExpected) << "field " << i;
    }
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QDSMessageTime,
    ::testing::Values(TimeCase{"HourOnly", 0x02, 1, {19}},
                      TimeCase{"DayPhaseWithoutTransition", 0x01, 1, {1}},
                      TimeCase{"NightPhaseWithoutTransition", 0x01, 2, {2}},
                      TimeCase{"DawnCarriesTransition", 0x03, 3, {3, -1234, 19}},
                      TimeCase{"DuskCarriesTransition", 0x01, 4, {4, -1234}},
                      TimeCase{"DayMonthYear", 0x1c, 1, {27, 11, 1372}},
                      TimeCase{"Everything", 0x1f, 4, {4, -1234, 19, 27, 11, 1372}}),
    [](const ::testing::TestParamInfo<TimeCase>& a_info) { return std::string(a_info.param.name); });

TEST(QDSMessage, WithoutARunningServerNothingIsSentOrResolved)
{
    CQDSMessage l_message;
    EXPECT_FALSE(l_message.SendModuleTime(0, 0x02, 1340, 6, 1, 10, 1, 0));

    // The localized-text writer needs the server for the reader's language.
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString("Hello"));
    l_message.CreateWriteMessage(16, 0);
    l_message.WriteLocString(l_sText, 0);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    EXPECT_EQ(l_message.GetWriteMessage(&l_pBytes, &l_nSize), 0);

    // Both outputs start with leftover values, to show that a failed call clears them rather than
    // leaving them alone.
    CTavString l_sJoined("stale");
    float l_fSound = 3.0f;
    EXPECT_EQ(CombineLocStringsForPlayer(0, l_sText, l_sText, l_sJoined, l_fSound, 0), 0);
    EXPECT_TRUE(l_sJoined.IsEmpty());
    EXPECT_EQ(l_fSound, 0.0f);
}

TEST(QDSMessage, ObjectIdsTravelWithTheTopBitSetExceptTheInvalidId)
{
    struct Case {
        uint32_t id;
        std::vector<uint8_t> wire;
        uint32_t readBack;
    };
    // The low byte goes first: 5 becomes 0x80000005 and travels as 05 00 00 80. 0x7f000000 is the
    // invalid id and keeps its top bit clear.
    const Case l_cases[] = {
        {5, {0x05, 0x00, 0x00, 0x80}, 5},
        {0x7f000000, {0x00, 0x00, 0x00, 0x7f}, 0x7f000000},
        {0x7effffff, {0xff, 0xff, 0xff, 0xfe}, 0x7effffff},
        // An id that already has the bit set travels unchanged and is read without it.
        {0x80000009, {0x09, 0x00, 0x00, 0x80}, 9},
    };
    for (const Case& l_case : l_cases) {
        CQDSMessage l_message;
        l_message.CreateWriteMessage(8, -1);
        l_message.WriteObjectId(l_case.id);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        ASSERT_EQ(l_message.GetWriteMessage(&l_pBytes, &l_nSize), 1);
        ASSERT_GE(l_nSize, 11u);
        // Four more bytes stand between the three header bytes and the data, so the id fills bytes
        // 7 to 10. The reader below starts at byte 3 and is given those four as well.
        EXPECT_EQ(std::vector<uint8_t>(l_pBytes + 7, l_pBytes + 11), l_case.wire) << std::hex << l_case.id;

        const std::vector<uint8_t> l_copy(l_pBytes, l_pBytes + l_nSize);
        CQDSMessage l_reader;
        l_reader.SetReadMessage(l_copy.data() + 3, l_nSize - 3, -1);
        EXPECT_EQ(l_reader.ReadObjectId(), l_case.readBack) << std::hex << l_case.id;
        EXPECT_FALSE(l_reader.IsReadOverflow());
        EXPECT_FALSE(l_reader.IsReadUnderflow());
    }
}

TEST(QDSMessage, AShortObjectIdReadsAsZeroAndOverflows)
{
    // Three bytes in the byte area, then an empty bit area.
    CQDSMessage l_writer;
    l_writer.CreateWriteMessage(8, -1);
    l_writer.WriteByte(0x05);
    l_writer.WriteByte(0x00);
    l_writer.WriteByte(0x00);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_EQ(l_writer.GetWriteMessage(&l_pBytes, &l_nSize), 1);
    const std::vector<uint8_t> l_copy(l_pBytes, l_pBytes + l_nSize);

    CQDSMessage l_reader;
    l_reader.SetReadMessage(l_copy.data() + 3, l_nSize - 3, -1);
    // The three bytes present are not put together into a partial 5.
    EXPECT_EQ(l_reader.ReadObjectId(), 0u);
    EXPECT_TRUE(l_reader.IsReadOverflow());
    // The position moved past the three bytes, so nothing counts as left over.
    EXPECT_FALSE(l_reader.IsReadUnderflow());
}

}  // namespace
