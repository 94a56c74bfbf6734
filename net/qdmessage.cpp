/*
 * Packs typed values into a network message and unpacks them again through two streams that grow
 * side by side: whole bytes in one area, leftover bits in another. Typed writers choose a width
 * and pass through the Put helpers; typed readers mirror them through the Take helpers, so both
 * sides must use the same order, widths, scales and ranges. CreateWriteMessage has to come before
 * the first write, and GetWriteMessage then joins the areas, with the bit area behind the bytes.
 * Reading starts with SetReadMessage, which finds both areas; a read that runs past its area
 * returns an empty value and sets a lasting overflow flag.
 */
#include "net/qdmessage.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Float to 32-bit integer conversion as the processor's truncating instruction does it: values
// outside the range and NaN give the "integer indefinite" value 0x80000000.
int32_t TruncateToInt32(float a_fValue)
{
    // The lower bound is the nearest float below -2147483648, so that value itself still converts.
    // NaN fails both comparisons and is caught by the negation; without this test the cast would
    // be undefined behaviour.
    if (!(a_fValue > -2147483904.0f && a_fValue < 2147483648.0f)) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(a_fValue);
}

int64_t TruncateToInt64(float a_fValue)
{
    if (!(a_fValue > -9223373136366403584.0f && a_fValue < 9223372036854775808.0f)) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(a_fValue);
}

// Keeps the lowest a_nBits bits, for example 0x1234 with 5 bits gives 0x14. A width of 64 is
// handled apart because shifting a 64-bit value by 64 is undefined.
uint64_t LowBits(uint64_t a_nValue, int a_nBits)
{
    return a_nBits >= 64 ? a_nValue : (a_nValue & ((uint64_t{1} << a_nBits) - 1));
}

// Number of steps minus one of a ranged float of a_nBits bits.
float RangeDivisor(int a_nBits)
{
    // The width must be below 64 for the shift, so both range methods cap it at 63 first. Eight
    // bits give 255 steps between the two ends.
    return static_cast<float>((uint64_t{1} << a_nBits) - 1);
}

int ClampBits(int a_nBits)
{
    return a_nBits > 64 ? 64 : a_nBits;
}

}  // namespace

// The empty parentheses zero both buffers. The bit position starts at 0 here, without the three
// reserved bits that CreateWriteMessage adds, so a fresh object is not yet ready for writing.
CQDMessage::CQDMessage()
    : m_pWriteBuffer(new uint8_t[kInitialCapacity]()),
      m_nWriteBufferSize(kInitialCapacity),
      m_nWriteBufferPos(kHeaderSize),
      m_pWriteBitBuffer(new uint8_t[kInitialCapacity]()),
      m_nWriteBitBufferSize(kInitialCapacity),
      m_nWriteBitBufferByte(0),
      m_nWriteBitBufferBit(0),
      m_pReadMessage(nullptr),
      m_nReadMessageSize(0),
      m_nReadBytePos(0),
      m_nReadByteEnd(0),
      m_nReadBitStart(0),
      m_nReadBitSize(0),
      m_nReadBitByte(0),
      m_nReadBitPos(0),
      m_nReadLastBitCount(0),
      m_bReadByteOverflow(false),
      m_bReadBitOverflow(false),
      m_nPlayerId(-1)
{
}

CQDMessage::~CQDMessage() = default;

// ---- Writing --------------------------------------------------------------------------------

void CQDMessage::CreateWriteMessage(uint32_t a_nSizeHint, int32_t a_nPlayerId)
{
    // Only positions are reset; old contents stay in the buffers and are overwritten later. That
    // is why PutBits clears each bit before setting it.
    m_nWriteBufferPos = kHeaderSize;
    m_nWriteBitBufferByte = 0;
    m_nWriteBitBufferBit = 0;
    m_nPlayerId = a_nPlayerId;
    size_t l_nWanted = size_t{a_nSizeHint} + kHeaderSize;
    if (m_nWriteBufferSize < l_nWanted) {
        size_t l_nCapacity = size_t{a_nSizeHint} + kHeaderSize + kInitialCapacity;
        std::unique_ptr<uint8_t[]> l_pNew(new uint8_t[l_nCapacity]());
        // The previous payload is dropped, but the header bytes are carried over, since the first
        // three are not filled in by any method here.
        std::memcpy(l_pNew.get(), m_pWriteBuffer.get(), kHeaderSize);
        m_pWriteBuffer = std::move(l_pNew);
        m_nWriteBufferSize = l_nCapacity;
    }
    // Reserves the top three bits of the first bit byte. GetWriteMessage later stores there how
    // many bits of the last byte are in use.
    PutBits(0, 3);
}

void CQDMessage::EnsureByteCapacity(size_t a_nNeeded)
{
    if (m_nWriteBufferSize >= a_nNeeded) {
        return;
    }
    // Adding the current size to the needed size more than doubles the buffer, so a run of small
    // writes seldom reallocates. Pointers handed out earlier by GetWriteMessage become invalid
    // here.
    size_t l_nCapacity = m_nWriteBufferSize + a_nNeeded + kInitialCapacity;
    std::unique_ptr<uint8_t[]> l_pNew(new uint8_t[l_nCapacity]());
    std::memcpy(l_pNew.get(), m_pWriteBuffer.get(), m_nWriteBufferPos);
    m_pWriteBuffer = std::move(l_pNew);
    m_nWriteBufferSize = l_nCapacity;
}

void CQDMessage::PutBytesLE(uint64_t a_nValue, int a_nWidth)
{
    EnsureByteCapacity(m_nWriteBufferPos + static_cast<size_t>(a_nWidth));
    for (int i = 0; i < a_nWidth; ++i) {
        m_pWriteBuffer[m_nWriteBufferPos++] = static_cast<uint8_t>(a_nValue >> (8 * i));
    }
}

// Appends the low a_nBits bits, highest first, filling each byte from its top bit down. Writing 5
// in 3 bits at bit position 3 touches masks 0x10, 0x08 and 0x04 and sets the first and last of
// them.
void CQDMessage::PutBits(uint64_t a_nValue, int a_nBits)
{
    if (a_nBits <= 0) {
        return;
    }
    // Index of the byte that will hold the final bit. Growing up to it beforehand lets the loop
    // below run without any bounds check.
    size_t l_nLastByte = m_nWriteBitBufferByte + (m_nWriteBitBufferBit + static_cast<size_t>(a_nBits) - 1) / 8;
    while (l_nLastByte >= m_nWriteBitBufferSize) {
        size_t l_nCapacity = m_nWriteBitBufferSize + kInitialCapacity + 1;
        std::unique_ptr<uint8_t[]> l_pNew(new uint8_t[l_nCapacity]());
        std::memcpy(l_pNew.get(), m_pWriteBitBuffer.get(), m_nWriteBitBufferSize);
        m_pWriteBitBuffer = std::move(l_pNew);
        m_nWriteBitBufferSize = l_nCapacity;
    }
    for (int i = a_nBits - 1; i >= 0; --i) {
        uint8_t l_nMask = static_cast<uint8_t>(0x80u >> m_nWriteBitBufferBit);
        uint8_t& l_nByte = m_pWriteBitBuffer[m_nWriteBitBufferByte];
        // Clear first, as the byte may still hold bits from an earlier message.
        l_nByte = static_cast<uint8_t>(l_nByte & ~l_nMask);
        if ((a_nValue >> i) & 1u) {
            l_nByte = static_cast<uint8_t>(l_nByte | l_nMask);
        }
        if (++m_nWriteBitBufferBit == 8) {
            m_nWriteBitBufferBit = 0;
            ++m_nWriteBitBufferByte;
        }
    }
}

// Splits a value from its top into chunks of 32, 16 and 8 bits for the byte area and sends the
// last 0 to 7 bits to the bit area. A 13-bit 0x1234 becomes the byte 0x91 (0x1234 >> 5) and the
// bits 10100. TakePacked must use exactly the same split.
void CQDMessage::PutPacked(uint64_t a_nValue, int a_nBits)
{
    // With the cap at 63 no more than one chunk of each size occurs; a full 64-bit value is
    // written by WriteBits as eight plain bytes instead.
    int l_nLeft = a_nBits > 63 ? 63 : a_nBits;
    while (l_nLeft >= 32) {
        PutBytesLE(a_nValue >> (l_nLeft - 32), 4);
        l_nLeft -= 32;
    }
    if (l_nLeft >= 16) {
        PutBytesLE(a_nValue >> (l_nLeft - 16), 2);
        l_nLeft -= 16;
    }
    if (l_nLeft >= 8) {
        PutBytesLE(a_nValue >> (l_nLeft - 8), 1);
        l_nLeft -= 8;
    }
    PutBits(LowBits(a_nValue, l_nLeft), l_nLeft);
}

// Sign and magnitude, not two's complement: one sign bit, then a_nBits - 1 bits of magnitude.
// Magnitude bits above that width are lost, so the caller must choose a width that fits.
void CQDMessage::PutSigned(bool a_bNegative, uint64_t a_nMagnitude, int a_nBits)
{
    if (a_nBits <= 0) {
        return;
    }
    PutBits(a_bNegative ? 1 : 0, 1);
    PutPacked(a_nMagnitude, a_nBits - 1);
}

void CQDMessage::WriteBits(uint64_t a_nValue, int a_nBits)
{
    a_nBits = ClampBits(a_nBits);
    if (a_nBits == 64) {
        PutBytesLE(a_nValue, 8);
    } else if (a_nBits > 0) {
        PutPacked(a_nValue, a_nBits);
    }
}

void CQDMessage::WriteBool(int a_bValue)
{
    // Only the lowest bit counts, so a caller should pass 0 or 1; the value 2 would go out as 0.
    PutBits(static_cast<uint64_t>(a_bValue) & 1u, 1);
}

void CQDMessage::WriteByte(uint8_t a_nValue, int a_nBits)
{
    // Wider requests still take one byte, and ReadByte applies the same rule.
    if (a_nBits >= 8) {
        PutBytesLE(a_nValue, 1);
    } else if (a_nBits > 0) {
        PutPacked(a_nValue, a_nBits);
    }
}

void CQDMessage::WriteChar(int8_t a_nValue, int a_nBits)
{
    if (a_nBits == 8) {
        PutBytesLE(static_cast<uint8_t>(a_nValue), 1);
        return;
    }
    bool l_bNegative = (static_cast<uint8_t>(a_nValue) & 0x80u) != 0;
    // Negation happens in int, so -128 becomes 128 without overflow. In 7 bits its six magnitude
    // bits are all 0, and ReadChar turns that negative zero back into -128.
    uint64_t l_nMagnitude = l_bNegative ? static_cast<uint64_t>(-static_cast<int>(a_nValue)) : static_cast<uint64_t>(a_nValue);
    PutSigned(l_bNegative, l_nMagnitude, ClampBits(a_nBits));
}

void CQDMessage::WriteWord(uint16_t a_nValue, int a_nBits)
{
    if (a_nBits == 16) {
        PutBytesLE(a_nValue, 2);
    } else if (a_nBits > 0) {
        PutPacked(a_nValue, a_nBits);
    }
}

void CQDMessage::WriteShort(int16_t a_nValue, int a_nBits)
{
    if (a_nBits == 16) {
        PutBytesLE(static_cast<uint16_t>(a_nValue), 2);
        return;
    }
    bool l_bNegative = (static_cast<uint16_t>(a_nValue) & 0x8000u) != 0;
    uint64_t l_nMagnitude = l_bNegative ? static_cast<uint64_t>(-static_cast<int>(a_nValue)) : static_cast<uint64_t>(a_nValue);
    PutSigned(l_bNegative, l_nMagnitude, ClampBits(a_nBits));
}

void CQDMessage::WriteDword(uint32_t a_nValue, int a_nBits)
{
    if (a_nBits == 32) {
        PutBytesLE(a_nValue, 4);
    } else if (a_nBits > 0) {
        PutPacked(a_nValue, a_nBits);
    }
}

void CQDMessage::WriteInt(int32_t a_nValue, int a_nBits)
{
    if (a_nBits == 32) {
        PutBytesLE(static_cast<uint32_t>(a_nValue), 4);
        return;
    }
    bool l_bNegative = a_nValue < 0;
    // Subtracting in unsigned arithmetic gives 2147483648 for the smallest int, where a plain
    // signed negation would overflow.
    uint64_t l_nMagnitude = l_bNegative ? uint64_t{0u - static_cast<uint32_t>(a_nValue)} : static_cast<uint64_t>(a_nValue);
    PutSigned(l_bNegative, l_nMagnitude, ClampBits(a_nBits));
}

// At scale 1 and 32 bits the float's exact bit pattern is sent. Otherwise the scaled value is cut
// toward zero and sent as an integer: 1.25 at scale 100 in 10 bits goes out as 125, and ReadFloat
// divides by the same scale to get 1.25.
void CQDMessage::WriteFloat(float a_fValue, float a_fScale, int a_nBits)
{
    if (a_fScale == 1.0f && a_nBits == 32) {
        PutBytesLE(std::bit_cast<uint32_t>(a_fValue), 4);
        return;
    }
    float l_fScaled = a_fValue * a_fScale;
    uint32_t l_nNumber = static_cast<uint32_t>(TruncateToInt32(l_fScaled));
    WriteBits(l_nNumber, a_nBits > 63 ? 63 : a_nBits);
}

void CQDMessage::WriteFloatRange(float a_fValue, float a_fMinimum, float a_fMaximum, int a_nBits)
{
    if (a_nBits == 32) {
        PutBytesLE(std::bit_cast<uint32_t>(a_fValue), 4);
        return;
    }
    if (a_nBits <= 0) {
        return;
    }
    a_nBits = a_nBits > 63 ? 63 : a_nBits;
    float l_fStep = (a_fMaximum - a_fMinimum) / RangeDivisor(a_nBits);
    int64_t l_nIndex = TruncateToInt64((a_fValue - a_fMinimum) / l_fStep);
    float l_fLower = a_fMinimum + static_cast<float>(l_nIndex) * l_fStep;
    float l_fUpper = a_fMinimum + static_cast<float>(l_nIndex + 1) * l_fStep;
    // A tie keeps the lower index, since the comparison is strict.
    if (std::fabs(l_fUpper - a_fValue) < std::fabs(a_fValue - l_fLower)) {
        ++l_nIndex;
    }
    PutPacked(LowBits(static_cast<uint64_t>(l_nIndex), a_nBits), a_nBits);
}

void CQDMessage::WriteResRef(const CResRef& a_name, int a_nBytes)
{
    if (a_nBytes > CResRef::kLength) {
        a_nBytes = CResRef::kLength;
    }
    if (a_nBytes > 0) {
        WriteBytes(a_name.GetResRef(), static_cast<uint32_t>(a_nBytes));
    }
}

// The length goes first, then the text into the byte area without a terminator. A length width of
// 32 uses four plain bytes; other positive widths use the signed form, and a width of 0 or less
// writes nothing.
void CQDMessage::WriteString(const CTavString& a_sText, int a_nBits)
{
    uint64_t l_nLength = static_cast<uint64_t>(a_sText.GetLength());
    a_nBits = ClampBits(a_nBits);
    if (a_nBits == 32) {
        PutBytesLE(l_nLength, 4);
    } else if (a_nBits > 0) {
        // One bit goes to the sign, so 8 bits allow lengths up to 127 and a text of 200 characters
        // is cut to its first 127.
        uint64_t l_nLongest = (uint64_t{1} << (a_nBits - 1)) - 1;
        if (l_nLength > l_nLongest) {
            l_nLength = l_nLongest;
        }
        PutSigned(false, l_nLength, a_nBits);
    } else {
        l_nLength = 0;
    }
    WriteBytes(a_sText.CStr(), static_cast<uint32_t>(l_nLength));
}

// The source must not point into this message's own write buffer, because growing frees that
// buffer before the copy. A null source or a zero count writes nothing.
void CQDMessage::WriteBytes(const void* a_pBytes, uint32_t a_nCount)
{
    if (a_nCount == 0 || a_pBytes == nullptr) {
        return;
    }
    EnsureByteCapacity(m_nWriteBufferPos + a_nCount);
    std::memcpy(m_pWriteBuffer.get() + m_nWriteBufferPos, a_pBytes, a_nCount);
    m_nWriteBufferPos += a_nCount;
}

void CQDMessage::WriteObjectId(uint32_t a_nObjectId)
{
    PutBytesLE(a_nObjectId, 4);
}

uint32_t CQDMessage::GetWriteMessageSize() const
{
    // Counts the current bit byte even when no bit in it is used yet, so this can be one more than
    // the size GetWriteMessage reports.
    return static_cast<uint32_t>(m_nWriteBufferPos + m_nWriteBitBufferByte + 1);
}

// Joins both areas in the write buffer and returns 1, or returns 0 with a null pointer if nothing
// was written beyond the reserved bits; the size is set in both cases. The buffer remains owned by
// this object. Write positions do not move, so further writes and another call remain possible.
int CQDMessage::GetWriteMessage(uint8_t** r_ppMessage, uint32_t* r_pnSize)
{
    // The header stores, low byte first, the offset at which the byte area ends and the bit area
    // begins, counted from the start of the whole message.
    uint32_t l_nByteCount = static_cast<uint32_t>(m_nWriteBufferPos);
    for (int i = 0; i < 4; ++i) {
        m_pWriteBuffer[3 + i] = static_cast<uint8_t>(l_nByteCount >> (8 * i));
    }
    // A partly filled last byte counts as a whole one; a bit position of 0 means the previous byte
    // was exactly filled.
    size_t l_nBitLength = m_nWriteBitBufferByte + (m_nWriteBitBufferBit != 0 ? 1 : 0);
    if (m_nWriteBufferSize < m_nWriteBufferPos + l_nBitLength) {
        size_t l_nCapacity = m_nWriteBufferPos + l_nBitLength + kInitialCapacity;
        std::unique_ptr<uint8_t[]> l_pNew(new uint8_t[l_nCapacity]());
        std::memcpy(l_pNew.get(), m_pWriteBuffer.get(), m_nWriteBufferPos);
        m_pWriteBuffer = std::move(l_pNew);
        m_nWriteBufferSize = l_nCapacity;
    }
    // The bits behind the last one written mean nothing; clear them rather than send what an
    // earlier message left in the buffer.
    if (m_nWriteBitBufferBit != 0) {
        uint8_t& l_nLast = m_pWriteBitBuffer[m_nWriteBitBufferByte];
        // With 5 bits used, 0xFF >> 5 is 0x07, so the three low bits are cleared.
        l_nLast = static_cast<uint8_t>(l_nLast & ~(0xFFu >> m_nWriteBitBufferBit));
    }
    // Puts the used bit count of the last byte, 0 to 7, into the three reserved bits and leaves
    // the other five untouched. It must precede the copy below.
    m_pWriteBitBuffer[0] = static_cast<uint8_t>((m_pWriteBitBuffer[0] & 0x1Fu) | (m_nWriteBitBufferBit << 5));
    std::memcpy(m_pWriteBuffer.get() + m_nWriteBufferPos, m_pWriteBitBuffer.get(), l_nBitLength);
    *r_pnSize = static_cast<uint32_t>(m_nWriteBufferPos + l_nBitLength);
    bool l_bEmpty = m_nWriteBufferPos == kHeaderSize && m_nWriteBitBufferByte == 0 && m_nWriteBitBufferBit == 3;
    if (l_bEmpty) {
        *r_ppMessage = nullptr;
        return 0;
    }
    *r_ppMessage = m_pWriteBuffer.get();
    return 1;
}

// ---- Reading --------------------------------------------------------------------------------

void CQDMessage::SetReadMessage(const uint8_t* a_pMessage, uint32_t a_nSize, int32_t a_nPlayerId)
{
    m_pReadMessage = a_pMessage;
    m_nReadMessageSize = a_nSize;
    m_nPlayerId = a_nPlayerId;
    m_nReadBytePos = 0;
    m_nReadByteEnd = 0;
    m_nReadBitStart = 0;
    m_nReadBitSize = 0;
    m_nReadBitByte = 0;
    m_nReadBitPos = 0;
    m_nReadLastBitCount = 0;
    m_bReadByteOverflow = false;
    m_bReadBitOverflow = false;
    if (a_nSize == 0) {
        // A 3-byte message: neither area exists, so every read fails and nothing is left.
        return;
    }
    if (a_pMessage == nullptr || a_nSize < 4) {
        m_bReadByteOverflow = true;
        m_bReadBitOverflow = true;
        return;
    }
    uint32_t l_nEnd = static_cast<uint32_t>(a_pMessage[0]) | (static_cast<uint32_t>(a_pMessage[1]) << 8) |
                      (static_cast<uint32_t>(a_pMessage[2]) << 16) | (static_cast<uint32_t>(a_pMessage[3]) << 24);
    // The stored offset includes the three bytes absent here, hence the subtraction. Testing the
    // minimum first keeps it from wrapping below zero. An offset of 17 puts the end of the byte
    // area, and the start of the bit area, at 14.
    if (l_nEnd < kHeaderSize || l_nEnd - 3 > a_nSize) {
        m_bReadByteOverflow = true;
        m_bReadBitOverflow = true;
        return;
    }
    m_nReadBytePos = 4;
    m_nReadByteEnd = l_nEnd - 3;
    m_nReadBitStart = l_nEnd - 3;
    m_nReadBitSize = a_nSize - (l_nEnd - 3);
    // This works only after the bit area's start and size are set. It also moves the bit position
    // past the reserved bits, so the next bit read is the first one written by a caller. An empty
    // bit area raises its overflow flag here.
    m_nReadLastBitCount = static_cast<uint8_t>(TakeBits(3));
}

// Besides setting the flag, this moves the position to the end, so nothing counts as left. The bit
// area is not affected and can still be read.
void CQDMessage::FailByteArea()
{
    m_bReadByteOverflow = true;
    m_nReadBytePos = m_nReadByteEnd;
}

void CQDMessage::FailBitArea()
{
    m_bReadBitOverflow = true;
    m_nReadBitByte = m_nReadBitSize;
    m_nReadBitPos = 0;
}

uint64_t CQDMessage::TakeBytesLE(int a_nWidth)
{
    // The sum is made in 64 bits so that it cannot wrap. A value that does not fit completely is
    // not read in part: the result is 0 and the area is closed.
    if (m_bReadByteOverflow || static_cast<uint64_t>(m_nReadBytePos) + static_cast<uint64_t>(a_nWidth) > m_nReadByteEnd) {
        FailByteArea();
        return 0;
    }
    uint64_t l_nValue = 0;
    const uint8_t* l_pBytes = m_pReadMessage + m_nReadBytePos;
    for (int i = 0; i < a_nWidth; ++i) {
        l_nValue |= static_cast<uint64_t>(l_pBytes[i]) << (8 * i);
    }
    m_nReadBytePos += static_cast<uint32_t>(a_nWidth);
    return l_nValue;
}

// Reads bits highest first, matching PutBits. The byte holding the last wanted bit is checked
// before any bit is taken, so a failed read gives 0, not a partial value.
uint64_t CQDMessage::TakeBits(int a_nBits)
{
    if (a_nBits <= 0) {
        return 0;
    }
    uint64_t l_nLastByte = m_nReadBitByte + (static_cast<uint64_t>(m_nReadBitPos) + static_cast<uint64_t>(a_nBits) - 1) / 8;
    if (m_bReadBitOverflow || l_nLastByte >= m_nReadBitSize) {
        FailBitArea();
        return 0;
    }
    const uint8_t* l_pBits = m_pReadMessage + m_nReadBitStart;
    uint64_t l_nValue = 0;
    for (int i = 0; i < a_nBits; ++i) {
        uint8_t l_nBit = static_cast<uint8_t>((l_pBits[m_nReadBitByte] >> (7 - m_nReadBitPos)) & 1u);
        l_nValue = (l_nValue << 1) | l_nBit;
        if (++m_nReadBitPos == 8) {
            m_nReadBitPos = 0;
            ++m_nReadBitByte;
        }
    }
    return l_nValue;
}

// Rebuilds a value by taking the chunks in the order PutPacked wrote them and shifting the earlier
// ones up. For 13 bits, the byte 0x91 and the bits 10100 give (0x91 << 5) | 0x14 = 0x1234.
uint64_t CQDMessage::TakePacked(int a_nBits)
{
    int l_nLeft = a_nBits > 63 ? 63 : a_nBits;
    uint64_t l_nValue = 0;
    while (l_nLeft >= 32) {
        l_nValue = (l_nValue << 32) | TakeBytesLE(4);
        l_nLeft -= 32;
    }
    if (l_nLeft >= 16) {
        l_nValue = (l_nValue << 16) | TakeBytesLE(2);
        l_nLeft -= 16;
    }
    if (l_nLeft >= 8) {
        l_nValue = (l_nValue << 8) | TakeBytesLE(1);
        l_nLeft -= 8;
    }
    if (l_nLeft > 0) {
        l_nValue = (l_nValue << l_nLeft) | TakeBits(l_nLeft);
    }
    return l_nValue;
}

uint64_t CQDMessage::TakeSigned(int a_nBits, bool& r_bNegative)
{
    r_bNegative = false;
    if (a_nBits <= 0) {
        return 0;
    }
    // The sign has to be read before the magnitude, because the magnitude's last bits follow it in
    // the bit area.
    r_bNegative = TakeBits(1) != 0;
    return TakePacked(a_nBits - 1);
}

uint64_t CQDMessage::ReadBits(int a_nBits)
{
    a_nBits = ClampBits(a_nBits);
    if (a_nBits == 64) {
        return TakeBytesLE(8);
    }
    return a_nBits > 0 ? TakePacked(a_nBits) : 0;
}

int CQDMessage::ReadBool()
{
    return static_cast<int>(TakeBits(1));
}

uint8_t CQDMessage::ReadByte(int a_nBits)
{
    if (a_nBits >= 8) {
        return static_cast<uint8_t>(TakeBytesLE(1));
    }
    return a_nBits > 0 ? static_cast<uint8_t>(TakePacked(a_nBits)) : 0;
}

int8_t CQDMessage::ReadChar(int a_nBits)
{
    if (a_nBits == 8) {
        return static_cast<int8_t>(static_cast<uint8_t>(TakeBytesLE(1)));
    }
    bool l_bNegative = false;
    uint64_t l_nMagnitude = TakeSigned(ClampBits(a_nBits), l_bNegative);
    if (!l_bNegative) {
        return static_cast<int8_t>(static_cast<uint8_t>(l_nMagnitude));
    }
    // A negative zero stands for the smallest value, whose magnitude has no set bits left in a
    // narrow field.
    if (l_nMagnitude == 0) {
        return std::numeric_limits<int8_t>::min();
    }
    return static_cast<int8_t>(static_cast<uint8_t>(0u - static_cast<uint32_t>(l_nMagnitude)));
}

uint16_t CQDMessage::ReadWord(int a_nBits)
{
    if (a_nBits == 16) {
        return static_cast<uint16_t>(TakeBytesLE(2));
    }
    return a_nBits > 0 ? static_cast<uint16_t>(TakePacked(a_nBits)) : 0;
}

int16_t CQDMessage::ReadShort(int a_nBits)
{
    if (a_nBits == 16) {
        return static_cast<int16_t>(static_cast<uint16_t>(TakeBytesLE(2)));
    }
    bool l_bNegative = false;
    uint64_t l_nMagnitude = TakeSigned(ClampBits(a_nBits), l_bNegative);
    if (!l_bNegative) {
        return static_cast<int16_t>(static_cast<uint16_t>(l_nMagnitude));
    }
    // The same rule as in ReadChar: -32768 in 12 bits arrives as a sign bit with magnitude 0.
    if (l_nMagnitude == 0) {
        return std::numeric_limits<int16_t>::min();
    }
    return static_cast<int16_t>(static_cast<uint16_t>(0u - static_cast<uint32_t>(l_nMagnitude)));
}

uint32_t CQDMessage::ReadDword(int a_nBits)
{
    if (a_nBits == 32) {
        return static_cast<uint32_t>(TakeBytesLE(4));
    }
    return a_nBits > 0 ? static_cast<uint32_t>(TakePacked(a_nBits)) : 0;
}

int32_t CQDMessage::ReadInt(int a_nBits)
{
    if (a_nBits == 32) {
        return static_cast<int32_t>(static_cast<uint32_t>(TakeBytesLE(4)));
    }
    bool l_bNegative = false;
    uint32_t l_nMagnitude = static_cast<uint32_t>(TakeSigned(ClampBits(a_nBits), l_bNegative));
    // Unsigned negation avoids signed overflow for a magnitude of 2147483648. Unlike ReadChar and
    // ReadShort, a negative zero gives plain 0 here.
    return static_cast<int32_t>(l_bNegative ? 0u - l_nMagnitude : l_nMagnitude);
}

float CQDMessage::ReadFloat(float a_fScale, int a_nBits)
{
    if (a_fScale == 1.0f && a_nBits == 32) {
        return std::bit_cast<float>(static_cast<uint32_t>(TakeBytesLE(4)));
    }
    uint64_t l_nNumber = ReadBits(a_nBits > 63 ? 63 : a_nBits);
    // The number is taken as unsigned, so apart from the raw 32-bit case the sign of the result
    // comes from the scale alone. The scale must not be 0.
    return static_cast<float>(l_nNumber) / a_fScale;
}

// Inverse of WriteFloatRange: index times step, added to the minimum. Index 7 of 0 to 15 in 4 bits
// gives 7. A width of 0 or less reads nothing and returns the minimum.
float CQDMessage::ReadFloatRange(float a_fMinimum, float a_fMaximum, int a_nBits)
{
    if (a_nBits == 32) {
        return std::bit_cast<float>(static_cast<uint32_t>(TakeBytesLE(4)));
    }
    if (a_nBits <= 0) {
        return a_fMinimum;
    }
    a_nBits = a_nBits > 63 ? 63 : a_nBits;
    uint64_t l_nIndex = TakePacked(a_nBits);
    float l_fStep = (a_fMaximum - a_fMinimum) / RangeDivisor(a_nBits);
    return a_fMinimum + static_cast<float>(l_nIndex) * l_fStep;
}

CResRef CQDMessage::ReadResRef(int a_nBytes)
{
    if (a_nBytes > CResRef::kLength) {
        a_nBytes = CResRef::kLength;
    }
    if (a_nBytes <= 0) {
        return CResRef();
    }
    const uint8_t* l_pBytes = ReadBytes(static_cast<uint32_t>(a_nBytes));
    if (l_pBytes == nullptr) {
        return CResRef();
    }
    CResRef l_name(reinterpret_cast<const char*>(l_pBytes), a_nBytes);
    // Names are brought to lower case on reading, so the result can differ in case from what was
    // written.
    l_name.AssignLowerCase(l_name);
    return l_name;
}

CTavString CQDMessage::ReadString(int a_nBits)
{
    a_nBits = ClampBits(a_nBits);
    int64_t l_nLength = 0;
    if (a_nBits == 32) {
        l_nLength = static_cast<int32_t>(static_cast<uint32_t>(TakeBytesLE(4)));
    } else if (a_nBits > 0) {
        bool l_bNegative = false;
        uint64_t l_nMagnitude = TakeSigned(a_nBits, l_bNegative);
        // The magnitude has at most 62 bits here, so it fits a signed 64-bit number.
        l_nLength = l_bNegative ? -static_cast<int64_t>(l_nMagnitude) : static_cast<int64_t>(l_nMagnitude);
    }
    // The length comes from the message, so it is checked before any text is touched. A negative
    // length, or one larger than the remaining bytes, closes the byte area and gives an empty
    // string.
    if (l_nLength < 0 || static_cast<uint64_t>(l_nLength) > static_cast<uint64_t>(m_nReadByteEnd - m_nReadBytePos) ||
        m_bReadByteOverflow) {
        FailByteArea();
        return CTavString();
    }
    if (l_nLength == 0) {
        return CTavString();
    }
    const char* l_pText = reinterpret_cast<const char*>(m_pReadMessage + m_nReadBytePos);
    m_nReadBytePos += static_cast<uint32_t>(l_nLength);
    return CTavString(l_pText, static_cast<int>(l_nLength));
}

// Returns a pointer into the caller's message, not a copy, so it lasts only as long as that
// buffer. The subtraction in the check cannot wrap, because the read position never passes the end
// of the area.
const uint8_t* CQDMessage::ReadBytes(uint32_t a_nCount)
{
    if (m_bReadByteOverflow || a_nCount > m_nReadByteEnd - m_nReadBytePos) {
        FailByteArea();
        return nullptr;
    }
    const uint8_t* l_pBytes = m_pReadMessage + m_nReadBytePos;
    m_nReadBytePos += a_nCount;
    return l_pBytes;
}

uint32_t CQDMessage::ReadObjectId()
{
    // A failed read leaves the byte area overflowed for good, which is what a short id must show.
    return static_cast<uint32_t>(TakeBytesLE(4));
}

// Skips in the bit area only. A packed field of 8 or more bits also has bytes in the byte area,
// which stay unread.
void CQDMessage::SkipBits(int a_nBits)
{
    while (a_nBits > 0) {
        int l_nStep = a_nBits > 32 ? 32 : a_nBits;
        TakeBits(l_nStep);
        a_nBits -= l_nStep;
    }
}

// Drops all unread data, so that IsReadUnderflow reports false afterwards. Overflow flags already
// set are kept.
void CQDMessage::SkipToEnd()
{
    m_nReadBytePos = m_nReadByteEnd;
    m_nReadBitByte = m_nReadBitSize;
    m_nReadBitPos = m_nReadLastBitCount;
}

bool CQDMessage::IsReadOverflow() const
{
    return m_bReadByteOverflow || m_bReadBitOverflow;
}

// Tells whether written data is still unread, in either area. This lets a caller notice a message
// longer than its reader expected.
bool CQDMessage::IsReadUnderflow() const
{
    if (m_nReadBytePos < m_nReadByteEnd) {
        return true;
    }
    uint32_t l_nBytesLeft = m_nReadBitByte < m_nReadBitSize ? m_nReadBitSize - m_nReadBitByte : 0;
    if (l_nBytesLeft >= 2) {
        return true;
    }
    // Within the last byte only the bits below the stored count are data. With a count of 5,
    // position 3 means two bits are unread, while position 5 means the rest is padding.
    return l_nBytesLeft == 1 && m_nReadBitPos < m_nReadLastBitCount;
}
