/*
 * Checks the wire format of CQDMessage by writing values, finishing the message and reading it
 * back, or by comparing its bytes with hand-made ones. A message has three leading bytes, a
 * four-byte little-endian offset where the byte area ends, the byte area, and a bit area whose
 * first 3 bits count the bits used in its last byte. Whole bytes go to the byte area and leftover
 * bits to the bit area, so a 12-bit value uses both. Nothing on the wire names a type or width, so
 * reads must repeat the writes in order and width.
 */
#include "net/qdmessage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A finished message as the wire carries it, with letter, major and minor filled in.
std::vector<uint8_t> Finish(CQDMessage& a_message)
{
    uint8_t* l_pData = nullptr;
    uint32_t l_nSize = 0;
    a_message.GetWriteMessage(&l_pData, &l_nSize);
    std::vector<uint8_t> l_bytes(l_nSize);
    // An empty message gives a null pointer together with a size of 8, so the copy is skipped and
    // the zeros of the vector stand. The copy also keeps the result apart from the writer, which
    // some tests use again.
    if (l_pData != nullptr) {
        std::memcpy(l_bytes.data(), l_pData, l_nSize);
    }
    l_bytes[0] = 'P';
    l_bytes[1] = 5;
    l_bytes[2] = 1;
    return l_bytes;
}

// Starts reading a received message the way the dispatchers do: from its fourth byte.
void StartRead(CQDMessage& a_reader, const std::vector<uint8_t>& a_bytes)
{
    // The vector must hold the three leading bytes: the difference is unsigned and would wrap for
    // a shorter one. The 7 is the player id that the reader reports back.
    a_reader.SetReadMessage(a_bytes.data() + 3, static_cast<uint32_t>(a_bytes.size() - 3), 7);
}

std::vector<uint8_t> Body(const std::vector<uint8_t>& a_bytes)
{
    return std::vector<uint8_t>(a_bytes.begin() + 3, a_bytes.end());
}

// One value as a matching pair: readBack must ask for the same type and width as write, or the
// values behind it in the message shift.
struct TypedValue {
    const char* name;
    std::function<void(CQDMessage&)> write;
    // Reads the value back and answers whether it came back bit for bit.
    std::function<bool(CQDMessage&)> readBack;
};

// Compares the bits because == would take 0.0 and -0.0 as equal and a NaN as unequal to itself.
bool SameFloat(float a_fA, float a_fB)
{
    return std::bit_cast<uint32_t>(a_fA) == std::bit_cast<uint32_t>(a_fB);
}

std::vector<TypedValue> TypicalValues()
{
    // Packed signed values spend one bit on the sign, so -3 in 4 bits is a sign and magnitude 3. A
    // scaled float is multiplied and truncated: 3.99 times 10 is 39.9, stored as 39 and read as
    // 3.9. A ranged float is stored as an index: 2 bits over 0 to 3 give steps of 1, so 1.5 lies
    // in the middle and goes to index 1, while 1.6 goes to 2. Bits above the width are lost, as
    // with 0xFF0102030405 in 40 bits.
    return {
        {"bits 64 raw", [](CQDMessage& m) { m.WriteBits(0x0123456789ABCDEFull, 64); },
         [](CQDMessage& m) { return m.ReadBits(64) == 0x0123456789ABCDEFull; }},
        {"bits 40 packed", [](CQDMessage& m) { m.WriteBits(0xFF0102030405ull, 40); },
         [](CQDMessage& m) { return m.ReadBits(40) == 0x0102030405ull; }},
        {"bits 63 packed", [](CQDMessage& m) { m.WriteBits(0x7FEDCBA987654321ull, 63); },
         [](CQDMessage& m) { return m.ReadBits(63) == 0x7FEDCBA987654321ull; }},
        {"bool true", [](CQDMessage& m) { m.WriteBool(1); }, [](CQDMessage& m) { return m.ReadBool() == 1; }},
        {"bool false", [](CQDMessage& m) { m.WriteBool(0); }, [](CQDMessage& m) { return m.ReadBool() == 0; }},
        {"byte raw", [](CQDMessage& m) { m.WriteByte(0xA5); }, [](CQDMessage& m) { return m.ReadByte() == 0xA5; }},
        {"byte 5 bits", [](CQDMessage& m) { m.WriteByte(0x1B, 5); },
         [](CQDMessage& m) { return m.ReadByte(5) == 0x1B; }},
        {"byte 12 bits takes a raw byte", [](CQDMessage& m) { m.WriteByte(0xC3, 12); },
         [](CQDMessage& m) { return m.ReadByte(12) == 0xC3; }},
        {"char raw negative", [](CQDMessage& m) { m.WriteChar(-100); },
         [](CQDMessage& m) { return m.ReadChar() == -100; }},
        {"char packed negative", [](CQDMessage& m) { m.WriteChar(-3, 4); },
         [](CQDMessage& m) { return m.ReadChar(4) == -3; }},
        {"char packed positive", [](CQDMessage& m) { m.WriteChar(5, 4); },
         [](CQDMessage& m) { return m.ReadChar(4) == 5; }},
        {"word raw", [](CQDMessage& m) { m.WriteWord(0xBEEF); }, [](CQDMessage& m) { return m.ReadWord() == 0xBEEF; }},
        {"word 12 bits", [](CQDMessage& m) { m.WriteWord(0x0ABC, 12); },
         [](CQDMessage& m) { return m.ReadWord(12) == 0x0ABC; }},
        {"short raw", [](CQDMessage& m) { m.WriteShort(-32000); },
         [](CQDMessage& m) { return m.ReadShort() == -32000; }},
        {"short packed", [](CQDMessage& m) { m.WriteShort(-1000, 12); },
         [](CQDMessage& m) { return m.ReadShort(12) == -1000; }},
        {"dword raw", [](CQDMessage& m) { m.WriteDword(0x80000001u); },
         [](CQDMessage& m) { return m.ReadDword() == 0x80000001u; }},
        {"dword 24 bits", [](CQDMessage& m) { m.WriteDword(0x123456, 24); },
         [](CQDMessage& m) { return m.ReadDword(24) == 0x123456u; }},
        {"dword 12 bits", [](CQDMessage& m) { m.WriteDword(0xFABC, 12); },
         [](CQDMessage& m) { return m.ReadDword(12) == 0xABCu; }},
        {"dword 1 bit", [](CQDMessage& m) { m.WriteDword(3, 1); }, [](CQDMessage& m) { return m.ReadDword(1) == 1u; }},
        {"int raw", [](CQDMessage& m) { m.WriteInt(-2147483647 - 1); },
         [](CQDMessage& m) { return m.ReadInt() == -2147483647 - 1; }},
        {"int packed negative", [](CQDMessage& m) { m.WriteInt(-70000, 20); },
         [](CQDMessage& m) { return m.ReadInt(20) == -70000; }},
        {"int packed positive", [](CQDMessage& m) { m.WriteInt(123456, 18); },
         [](CQDMessage& m) { return m.ReadInt(18) == 123456; }},
        {"float raw", [](CQDMessage& m) { m.WriteFloat(-1.25e-7f); },
         [](CQDMessage& m) { return SameFloat(m.ReadFloat(), -1.25e-7f); }},
        {"float scaled", [](CQDMessage& m) { m.WriteFloat(12.75f, 4.0f, 10); },
         [](CQDMessage& m) { return SameFloat(m.ReadFloat(4.0f, 10), 12.75f); }},
        {"float scaled truncates", [](CQDMessage& m) { m.WriteFloat(3.99f, 10.0f, 9); },
         [](CQDMessage& m) { return SameFloat(m.ReadFloat(10.0f, 9), 3.9f); }},
        {"float range raw", [](CQDMessage& m) { m.WriteFloatRange(17.5f, 0.0f, 1.0f); },
         [](CQDMessage& m) { return SameFloat(m.ReadFloatRange(0.0f, 1.0f), 17.5f); }},
        {"float range tie keeps lower step", [](CQDMessage& m) { m.WriteFloatRange(1.5f, 0.0f, 3.0f, 2); },
         [](CQDMessage& m) { return SameFloat(m.ReadFloatRange(0.0f, 3.0f, 2), 1.0f); }},
        {"float range rounds up", [](CQDMessage& m) { m.WriteFloatRange(1.6f, 0.0f, 3.0f, 2); },
         [](CQDMessage& m) { return SameFloat(m.ReadFloatRange(0.0f, 3.0f, 2), 2.0f); }},
        {"float range 12 bits", [](CQDMessage& m) { m.WriteFloatRange(-0.5f, -1.0f, 1.0f, 12); },
         [](CQDMessage& m) {
             // 12 bits give 4095 steps over a range of 2. From -1 to -0.5 is 1023.75 steps, which
             // rounds to index 1024, so the value comes back close to -0.5 but not equal to it.
             float l_fStep = 2.0f / 4095.0f;
             return SameFloat(m.ReadFloatRange(-1.0f, 1.0f, 12), -1.0f + 1024.0f * l_fStep);
         }},
        {"resref 16", [](CQDMessage& m) { m.WriteResRef(CResRef("Nw_Sword_Long001")); },
         [](CQDMessage& m) { return m.ReadResRef() == CResRef("nw_sword_long001"); }},
        {"resref 5 of 16", [](CQDMessage& m) { m.WriteResRef(CResRef("abcdefgh"), 5); },
         [](CQDMessage& m) { return m.ReadResRef(5) == CResRef("abcde"); }},
        {"string raw length", [](CQDMessage& m) { m.WriteString(CTavString("Hello there")); },
         [](CQDMessage& m) { return m.ReadString() == "Hello there"; }},
        {"string packed length", [](CQDMessage& m) { m.WriteString(CTavString("short"), 8); },
         [](CQDMessage& m) { return m.ReadString(8) == "short"; }},
        {"empty string", [](CQDMessage& m) { m.WriteString(CTavString()); },
         [](CQDMessage& m) { return m.ReadString().IsEmpty(); }},
        {"raw bytes", [](CQDMessage& m) { m.WriteBytes("\x01\x02\x03", 3); },
         [](CQDMessage& m) {
             const uint8_t* l_p = m.ReadBytes(3);
             return l_p != nullptr && l_p[0] == 1 && l_p[1] == 2 && l_p[2] == 3;
         }},
    };
}

}  // namespace

TEST(QDMessage, EveryTypedValueRoundTripsBitForBitInOneMessage)
{
    std::vector<TypedValue> l_values = TypicalValues();
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, 3);
    for (const TypedValue& l_value : l_values) {
        l_value.write(l_writer);
    }
    std::vector<uint8_t> l_bytes = Finish(l_writer);

    CQDMessage l_reader;
    StartRead(l_reader, l_bytes);
    ASSERT_FALSE(l_reader.IsReadOverflow());
    EXPECT_EQ(l_reader.GetPlayerId(), 7);
    for (const TypedValue& l_value : l_values) {
        EXPECT_TRUE(l_value.readBack(l_reader)) << l_value.name;
    }
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
}

// A fresh message for each value shows which one leaves data behind, which the shared message
// above could hide when a neighbour reads it.
TEST(QDMessage, EachTypedValueRoundTripsAloneWithoutDataLeftOver)
{
    for (const TypedValue& l_value : TypicalValues()) {
        CQDMessage l_writer;
        l_writer.CreateWriteMessage(0, -1);
        l_value.write(l_writer);
        std::vector<uint8_t> l_bytes = Finish(l_writer);
        CQDMessage l_reader;
        StartRead(l_reader, l_bytes);
        EXPECT_TRUE(l_value.readBack(l_reader)) << l_value.name;
        EXPECT_FALSE(l_reader.IsReadOverflow()) << l_value.name;
        EXPECT_FALSE(l_reader.IsReadUnderflow()) << l_value.name;
    }
}

TEST(QDMessage, LaysOutHeaderByteAreaAndBitAreaExactly)
{
    struct Case {
        const char* name;
        std::function<void(CQDMessage&)> write;
        std::vector<uint8_t> body;  // from message byte 3 on
    };
    // The first four bytes are the end of the byte area counted from the start of the message, so
    // 7 means an empty one and each byte written adds 1. A trailing 0x60 is 011 00000: only the 3
    // header bits are used. For 0xABC in 12 bits the length is 7 + 1 = 8, 0xAB goes to the byte
    // area, and 0xF8 is 111 for 7 used bits, 1100 for the low 4 bits and one spare 0.
    const std::vector<Case> l_cases = {
        // 12 bits: top 8 bits in the byte area, 4 bits behind the 3 header bits (used count 7).
        {"dword 12 bits", [](CQDMessage& m) { m.WriteDword(0xABC, 12); }, {8, 0, 0, 0, 0xAB, 0xF8}},
        // 24 bits: a 16-bit chunk little-endian, then an 8-bit chunk; the bit area holds the header.
        {"dword 24 bits", [](CQDMessage& m) { m.WriteDword(0x123456, 24); }, {10, 0, 0, 0, 0x34, 0x12, 0x56, 0x60}},
        // 40 bits: one 32-bit chunk of the top bits, then an 8-bit chunk.
        {"bits 40", [](CQDMessage& m) { m.WriteBits(0x0102030405ull, 40); },
         {12, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 0x05, 0x60}},
        // 64 bits raw, little-endian.
        {"bits 64", [](CQDMessage& m) { m.WriteBits(0x0102030405060708ull, 64); },
         {15, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0x60}},
        // Sign 1 and magnitude 3 in 3 bits: 111 1 011 0.
        {"char -3 in 4 bits", [](CQDMessage& m) { m.WriteChar(-3, 4); }, {7, 0, 0, 0, 0xF6}},
        {"byte raw", [](CQDMessage& m) { m.WriteByte(0x9C); }, {8, 0, 0, 0, 0x9C, 0x60}},
        // Five bits in the bit area: used count 0 (full byte), bits 10110.
        {"byte 5 bits", [](CQDMessage& m) { m.WriteByte(0x16, 5); }, {7, 0, 0, 0, 0x16}},
        // Range index 1 of 0..3 (tie) and index 2 (nearer step) in 2 bits each: 111 01 10 0.
        {"ranged float ties", [](CQDMessage& m) {
             m.WriteFloatRange(1.5f, 0.0f, 3.0f, 2);
             m.WriteFloatRange(1.6f, 0.0f, 3.0f, 2);
         },
         {7, 0, 0, 0, 0xEC}},
        // A packed string length: sign 0 and magnitude 2 in 7 bits, all in the bit area (used count 3).
        {"string 8 bits", [](CQDMessage& m) { m.WriteString(CTavString("hi"), 8); },
         {9, 0, 0, 0, 'h', 'i', 0x60, 0x40}},
        {"float raw", [](CQDMessage& m) { m.WriteFloat(1.0f); }, {11, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x60}},
        {"resref 3 bytes", [](CQDMessage& m) { m.WriteResRef(CResRef("ABCD"), 3); }, {10, 0, 0, 0, 'a', 'b', 'c', 0x60}},
    };
    for (const Case& l_case : l_cases) {
        CQDMessage l_writer;
        l_writer.CreateWriteMessage(0, -1);
        l_case.write(l_writer);
        EXPECT_EQ(Body(Finish(l_writer)), l_case.body) << l_case.name;
    }
}

TEST(QDMessage, HeaderBitsCountTheBitsUsedInTheLastByte)
{
    for (int l_nBools = 0; l_nBools <= 14; ++l_nBools) {
        CQDMessage l_writer;
        l_writer.CreateWriteMessage(0, -1);
        for (int i = 0; i < l_nBools; ++i) {
            l_writer.WriteBool(1);
        }
        // Before finishing, the size is one byte larger than the final one when the bits end on a
        // byte boundary: with 5 bools there are 8 bits, so this gives 7 + 1 + 1 = 9, while the
        // finished message has 8.
        EXPECT_EQ(l_writer.GetWriteMessageSize(), 7u + (3u + l_nBools) / 8u + 1u);
        uint8_t* l_pData = nullptr;
        uint32_t l_nSize = 0;
        int l_nResult = l_writer.GetWriteMessage(&l_pData, &l_nSize);
        int l_nBits = 3 + l_nBools;
        EXPECT_EQ(l_nSize, 7u + static_cast<uint32_t>((l_nBits + 7) / 8)) << l_nBools;
        // An empty message has nothing to send: the return value is 0 and the pointer null, yet
        // the size is set to 8. The pointer must not be read in this case.
        if (l_nBools == 0) {
            EXPECT_EQ(l_nResult, 0);
            EXPECT_EQ(l_pData, nullptr);
            EXPECT_EQ(l_nSize, 8u);
            continue;
        }
        ASSERT_EQ(l_nResult, 1);
        // Without a byte area the bit area starts at byte 7. Its top 3 bits hold the count modulo
        // 8, so 5 bools, which fill the byte, give 0 and not 8.
        EXPECT_EQ(l_pData[7] >> 5, l_nBits % 8) << l_nBools;
    }
}

// The writer is given a sign bit and a 5-bit magnitude by hand, which lie on the wire like one
// packed value of 6 bits. A negative zero is read as -128 for a char and -32768 for a short, but
// as 0 for an int and as an empty string for a length.
TEST(QDMessage, SignBitWithZeroMagnitudeReadsAsTheTypesMinimumOrZero)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, -1);
    for (int i = 0; i < 4; ++i) {
        l_writer.WriteBool(1);       // sign
        l_writer.WriteDword(0, 5);   // magnitude 0 in 5 bits
    }
    std::vector<uint8_t> l_bytes = Finish(l_writer);
    CQDMessage l_reader;
    StartRead(l_reader, l_bytes);
    EXPECT_EQ(l_reader.ReadChar(6), -128);
    EXPECT_EQ(l_reader.ReadShort(6), -32768);
    EXPECT_EQ(l_reader.ReadInt(6), 0);
    EXPECT_TRUE(l_reader.ReadString(6).IsEmpty());
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
}

// Nothing is clamped: the low bits that fit are sent, so a caller must choose a width that holds
// its largest value. For the ranged float this means that 5.0 comes back as 1.0 and not as the
// upper end 3.0.
TEST(QDMessage, PackedMagnitudeTooLargeIsCutToItsLowBits)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, -1);
    l_writer.WriteInt(-37, 5);         // magnitude 37 = 100101, low 4 bits 0101
    l_writer.WriteWord(0xFFFF, 3);
    l_writer.WriteFloatRange(5.0f, 0.0f, 3.0f, 2);  // index 5 cut to 2 bits = 1
    std::vector<uint8_t> l_bytes = Finish(l_writer);
    CQDMessage l_reader;
    StartRead(l_reader, l_bytes);
    EXPECT_EQ(l_reader.ReadInt(5), -5);
    EXPECT_EQ(l_reader.ReadWord(3), 7);
    EXPECT_EQ(l_reader.ReadFloatRange(0.0f, 3.0f, 2), 1.0f);
}

// A length is capped, not masked like other numbers. 10 masked to 3 bits would be 2, and the
// remaining characters would be taken for the next value; the cap sends 7 characters and length 7,
// so the byte after the string is still found.
TEST(QDMessage, StringTooLongForItsPackedLengthIsCutAndStaysReadable)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, -1);
    l_writer.WriteString(CTavString("abcdefghij"), 4);  // 3 magnitude bits: at most 7 characters
    l_writer.WriteByte(0x42);
    std::vector<uint8_t> l_bytes = Finish(l_writer);
    CQDMessage l_reader;
    StartRead(l_reader, l_bytes);
    EXPECT_EQ(l_reader.ReadString(4), "abcdefg");
    EXPECT_EQ(l_reader.ReadByte(), 0x42);
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
}

TEST(QDMessage, MalformedLengthFieldsOverflowAtOnce)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        bool overflow;
    };
    // The message is 3 bytes longer than the body shown. The end of the byte area must be at least
    // 7 and leave at least one byte for the header bits: {9, 0, 0, 0, 1, 2} is a message of 9
    // bytes whose byte area ends at 9, so no bit area remains. The well-formed case has 8 bytes
    // and ends at 7.
    const std::vector<Case> l_cases = {
        {"byte-area end of 5", {5, 0, 0, 0, 0x60}, true},
        {"byte-area end of 6", {6, 0, 0, 0, 0x60}, true},
        {"byte-area end past the message", {10, 0, 0, 0, 1, 2, 0x60}, true},
        {"huge byte-area end", {0xFF, 0xFF, 0xFF, 0xFF, 0x60}, true},
        {"no bit area for the header bits", {9, 0, 0, 0, 1, 2}, true},
        {"length field cut short", {8, 0, 0}, true},
        {"one byte", {8}, true},
        {"smallest well-formed", {7, 0, 0, 0, 0x60}, false},
    };
    for (const Case& l_case : l_cases) {
        CQDMessage l_reader;
        l_reader.SetReadMessage(l_case.body.data(), static_cast<uint32_t>(l_case.body.size()), 0);
        EXPECT_EQ(l_reader.IsReadOverflow(), l_case.overflow) << l_case.name;
        if (l_case.overflow) {
            EXPECT_EQ(l_reader.ReadDword(), 0u) << l_case.name;
            EXPECT_EQ(l_reader.ReadBool(), 0) << l_case.name;
        }
    }
}

// A body of no bytes is accepted and marks neither overflow nor underflow, unlike the bodies of 1
// and 3 bytes above, which fail at once. The first read then overflows.
TEST(QDMessage, ThreeByteMessageReadsAsEmpty)
{
    const uint8_t l_message[3] = {'P', 1, 2};
    CQDMessage l_reader;
    l_reader.SetReadMessage(l_message + 3, 0, 0);
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
    EXPECT_EQ(l_reader.ReadByte(), 0);
    EXPECT_TRUE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
}

TEST(QDMessage, StringLengthPastTheByteAreaGivesEmptyStringAndOverflow)
{
    // Byte area: length 10, then only 4 characters.
    const std::vector<uint8_t> l_body = {15, 0, 0, 0, 10, 0, 0, 0, 'a', 'b', 'c', 'd', 0x60};
    // The area ends at 15: 7 bytes in front, 4 for the length and 4 characters, so the header is
    // valid and only the string read can fail.
    CQDMessage l_reader;
    l_reader.SetReadMessage(l_body.data(), static_cast<uint32_t>(l_body.size()), 0);
    ASSERT_FALSE(l_reader.IsReadOverflow());
    EXPECT_TRUE(l_reader.ReadString().IsEmpty());
    EXPECT_TRUE(l_reader.IsReadOverflow());
    // The byte area stays failed: the characters that are there are not handed out either.
    EXPECT_EQ(l_reader.ReadByte(), 0);

    // A negative length overflows as well.
    const std::vector<uint8_t> l_negative = {12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0x60};
    l_reader.SetReadMessage(l_negative.data(), static_cast<uint32_t>(l_negative.size()), 0);
    EXPECT_TRUE(l_reader.ReadString().IsEmpty());
    EXPECT_TRUE(l_reader.IsReadOverflow());
}

// An area that failed once gives zeros from then on, even where bytes remain, so a caller may read
// a whole message and check for overflow once at the end.
TEST(QDMessage, ReadsPastEitherAreaGiveZerosAndStayFailed)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, -1);
    l_writer.WriteWord(0x1234);
    l_writer.WriteBool(1);
    std::vector<uint8_t> l_bytes = Finish(l_writer);

    CQDMessage l_reader;
    StartRead(l_reader, l_bytes);
    EXPECT_EQ(l_reader.ReadDword(), 0u);  // needs 4 bytes, 2 are there
    EXPECT_TRUE(l_reader.IsReadOverflow());
    EXPECT_EQ(l_reader.ReadByte(), 0);    // the byte area stays failed
    EXPECT_EQ(l_reader.ReadResRef(), CResRef());

    // Starting a new read clears the overflow; the check after the 4-bit read below depends on
    // that.
    StartRead(l_reader, l_bytes);
    EXPECT_EQ(l_reader.ReadBytes(3), nullptr);
    EXPECT_TRUE(l_reader.IsReadOverflow());

    // The bit area holds one byte: 3 header bits and 1 value bit. Bits inside that byte read
    // without failure; the ninth bit does not exist.
    StartRead(l_reader, l_bytes);
    EXPECT_EQ(l_reader.ReadWord(), 0x1234);
    EXPECT_EQ(l_reader.ReadBool(), 1);
    // The used count of 4 does not stop the read: 4 + 4 = 8 bits end exactly at the byte, and the
    // unused ones are 0.
    EXPECT_EQ(l_reader.ReadDword(4), 0u);
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_EQ(l_reader.ReadBool(), 0);
    EXPECT_TRUE(l_reader.IsReadOverflow());
}

TEST(QDMessage, UnreadDataIsReportedAsUnderflow)
{
    // Bit area: 3 header bits + 2 + 3 + 5 = 13 bits, so two bytes with 5 bits used in the last.
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, -1);
    l_writer.WriteByte(0x11);
    l_writer.WriteDword(0x3FF, 10);  // 1 byte + 2 bits
    l_writer.WriteByte(0x5, 3);
    for (int i = 0; i < 5; ++i) {
        l_writer.WriteBool(1);
    }
    std::vector<uint8_t> l_bytes = Finish(l_writer);

    CQDMessage l_reader;
    StartRead(l_reader, l_bytes);
    EXPECT_TRUE(l_reader.IsReadUnderflow());  // byte area unread
    EXPECT_EQ(l_reader.ReadByte(), 0x11);
    EXPECT_EQ(l_reader.ReadDword(10), 0x3FFu);
    EXPECT_TRUE(l_reader.IsReadUnderflow());  // two bit-area bytes not finished
    l_reader.SkipBits(3);
    EXPECT_TRUE(l_reader.IsReadUnderflow());  // last byte: 0 of 5 bits read
    l_reader.SkipBits(4);
    EXPECT_TRUE(l_reader.IsReadUnderflow());  // last byte: 4 of 5 bits read
    l_reader.SkipBits(1);
    EXPECT_FALSE(l_reader.IsReadUnderflow());
    EXPECT_FALSE(l_reader.IsReadOverflow());

    StartRead(l_reader, l_bytes);
    // SkipToEnd passes over the rest of both areas, so a reader can drop data on purpose without
    // an underflow.
    l_reader.SkipToEnd();
    EXPECT_FALSE(l_reader.IsReadUnderflow());
    EXPECT_FALSE(l_reader.IsReadOverflow());
}

TEST(QDMessage, FullLastBitByteNeverCountsAsUnread)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, -1);
    for (int i = 0; i < 13; ++i) {  // 3 + 13 = 16 bits: two full bytes, used count 0
        l_writer.WriteBool(i & 1);
    }
    std::vector<uint8_t> l_bytes = Finish(l_writer);
    CQDMessage l_reader;
    StartRead(l_reader, l_bytes);
    // 3 header bits and 5 skipped ones end the first byte. The second, with 8 bits, is unread, yet
    // no underflow is reported. A clear underflow flag is therefore no proof that every bit was
    // read.
    l_reader.SkipBits(5);
    EXPECT_FALSE(l_reader.IsReadUnderflow());
}

TEST(QDMessage, BuffersGrowByTheirRulesAndKeepTheirContents)
{
    CQDMessage l_message;
    EXPECT_EQ(l_message.GetWriteByteCapacity(), 128u);
    l_message.CreateWriteMessage(200, -1);
    EXPECT_EQ(l_message.GetWriteByteCapacity(), 335u);  // hint + 135
    l_message.CreateWriteMessage(10, -1);
    EXPECT_EQ(l_message.GetWriteByteCapacity(), 335u);  // capacities only grow

    // Finishing a message whose byte area fills the buffer makes room for the bit area.
    CQDMessage l_full;
    l_full.CreateWriteMessage(0, -1);
    for (int i = 0; i < 121; ++i) {
        l_full.WriteByte(static_cast<uint8_t>(i));
    }
    uint8_t* l_pData = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_EQ(l_full.GetWriteMessage(&l_pData, &l_nSize), 1);
    EXPECT_EQ(l_nSize, 129u);
    // 7 leading bytes and 121 written ones filled the old 128 exactly; with 1 byte for the bit
    // area and 128 spare the capacity becomes 257.
    EXPECT_EQ(l_full.GetWriteByteCapacity(), 128u + 1u + 128u);
    EXPECT_EQ(l_pData[127], 120);
    EXPECT_EQ(l_pData[128], 0x60);

    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, -1);
    for (int i = 0; i < 121; ++i) {
        l_writer.WriteByte(static_cast<uint8_t>(i));
    }
    EXPECT_EQ(l_writer.GetWriteByteCapacity(), 128u);  // 7 + 121 = 128 fits
    l_writer.WriteByte(121);
    // This byte needs 129 in all, and the new capacity is the old 128 plus 129 plus 128, which is
    // 385.
    EXPECT_EQ(l_writer.GetWriteByteCapacity(), 128u + 129u + 128u);
    // 1024 bools and 3 header bits are 1027 bits or 129 bytes, one more than the bit buffer starts
    // with, so it grows to 128 + 129 = 257.
    for (int i = 0; i < 128 * 8; ++i) {
        l_writer.WriteBool(i % 3 == 0);
    }
    EXPECT_EQ(l_writer.GetWriteBitCapacity(), 128u + 129u);
    std::vector<uint8_t> l_bytes = Finish(l_writer);

    CQDMessage l_reader;
    StartRead(l_reader, l_bytes);
    for (int i = 0; i < 122; ++i) {
        ASSERT_EQ(l_reader.ReadByte(), i);
    }
    for (int i = 0; i < 128 * 8; ++i) {
        ASSERT_EQ(l_reader.ReadBool(), i % 3 == 0 ? 1 : 0);
    }
    EXPECT_FALSE(l_reader.IsReadOverflow());
    EXPECT_FALSE(l_reader.IsReadUnderflow());
}

TEST(QDMessage, ReusedObjectSendsNoBitsOfTheMessageBefore)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, -1);
    // Two times 7 set bits leave ones in the first three bytes of the bit area. The next message
    // uses 4 bits there: 100 for the count, 1 for the bool and four zeros make 0x90, and old ones
    // would show in the low half.
    l_writer.WriteByte(0xFF, 7);
    l_writer.WriteByte(0xFF, 7);
    Finish(l_writer);
    l_writer.CreateWriteMessage(0, -1);
    l_writer.WriteBool(1);
    EXPECT_EQ(Body(Finish(l_writer)), (std::vector<uint8_t>{7, 0, 0, 0, 0x90}));
}

TEST(QDMessage, ReadResRefFillsTheRestWithZerosAndLowerCases)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(0, -1);
    // The letters are written raw, so the lower case can only come from the reading side.
    l_writer.WriteBytes("ABCxyz", 6);
    std::vector<uint8_t> l_bytes = Finish(l_writer);
    CQDMessage l_reader;
    StartRead(l_reader, l_bytes);
    CResRef l_name = l_reader.ReadResRef(3);
    EXPECT_EQ(l_name.GetResRefStr(), "abc");
    EXPECT_EQ(l_name, CResRef("abc"));
    EXPECT_TRUE(l_reader.ReadResRef(40).IsEmpty());  // more than 16 is taken as 16: past the end
    EXPECT_TRUE(l_reader.IsReadOverflow());
}
