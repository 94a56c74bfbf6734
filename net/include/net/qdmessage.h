// CQDMessage: the one encoder and decoder of game-protocol messages, shared by the server's and the
// client's message objects.
//
// A message on the wire (multi-byte numbers little-endian):
//
//   offset 0      1 byte   direction letter 'p' player->server, 'P' server->player,
//                          's' admin->server, 'S' server->admin (written by the sender, not here)
//   offset 1      1 byte   major number
//   offset 2      1 byte   minor number
//   offset 3      4 bytes  end of the byte area counted from the start of the message (7 + k)
//   offset 7      k bytes  byte area: the whole-byte parts of the values, in the order written
//   offset 7 + k  m bytes  bit area, packed from bit 7 of each byte down:
//                            3 header bits = bits used in the last bit-area byte (0 = full),
//                            then the leftover bits of the values, in the order written
//
// A message without a body travels as the 3 bytes of letter, major and minor alone.
//
// A packed n-bit number (n from 1 to 63) is cut from its most significant end into one 32-bit
// chunk per full 32 bits, then a 16-bit chunk if 16 or more bits remain, then an 8-bit chunk if 8
// or more remain; each chunk goes into the byte area little-endian, most significant chunk first.
// The last n mod 8 bits go into the bit area. Signed packed values are a sign bit (1 = negative)
// in the bit area followed by the magnitude packed in n - 1 bits. Only the exact full width of a
// type selects its raw form (whole bytes, two's complement, IEEE single).
//
// Reading never fails loudly: a read past the end of either area answers zero (an empty name or
// string, a null pointer) and leaves the message overflowed; every later read of that area fails
// too. Readers check IsReadOverflow and IsReadUnderflow once at the end of their handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDMessage {
public:
    static constexpr uint32_t kHeaderSize = 7;
    static constexpr uint32_t kInitialCapacity = 128;

    CQDMessage();
    virtual ~CQDMessage();
    CQDMessage(const CQDMessage&) = delete;
    CQDMessage& operator=(const CQDMessage&) = delete;

    // ---- Writing ----------------------------------------------------------------------------
    // Begins a message: reserves the 7 header bytes and writes the 3 header bits.
    void CreateWriteMessage(uint32_t a_nSizeHint, int32_t a_nPlayerId);

    void WriteBits(uint64_t a_nValue, int a_nBits = 64);
    void WriteBool(int a_bValue);
    // Eight bits or more take one raw byte, as the reader expects.
    void WriteByte(uint8_t a_nValue, int a_nBits = 8);
    void WriteChar(int8_t a_nValue, int a_nBits = 8);
    void WriteWord(uint16_t a_nValue, int a_nBits = 16);
    void WriteShort(int16_t a_nValue, int a_nBits = 16);
    void WriteDword(uint32_t a_nValue, int a_nBits = 32);
    void WriteInt(int32_t a_nValue, int a_nBits = 32);
    // Raw IEEE single when the scale is exactly 1 and the count 32; otherwise the value times the
    // scale, truncated to a 32-bit integer, as an unsigned packed number.
    void WriteFloat(float a_fValue, float a_fScale = 1.0f, int a_nBits = 32);
    // Raw IEEE single for 32 bits; otherwise the nearest of 2^n evenly spaced steps (ties keep the
    // lower step). The caller keeps the value within the range.
    void WriteFloatRange(float a_fValue, float a_fMinimum, float a_fMaximum, int a_nBits = 32);
    // The first a_nBytes (at most 16) bytes of the name.
    void WriteResRef(const CResRef& a_name, int a_nBytes = 16);
    // The length (4 raw bytes for 32 bits, else sign and magnitude), then the characters. A text
    // longer than the packed length can say is cut so that the message stays readable.
    void WriteString(const CTavString& a_sText, int a_nBits = 32);
    void WriteBytes(const void* a_pBytes, uint32_t a_nCount);
    // The id as 4 little-endian bytes, as given.
    void WriteObjectId(uint32_t a_nObjectId);

    // The size the message would at most have if it were finished now.
    uint32_t GetWriteMessageSize() const;
    // Finishes the message in the object's own buffer and hands that buffer out: 1 when the
    // message has content; 0 with a null pointer (the size still set) when nothing was written.
    // The buffer stays owned by this object and is valid until the next CreateWriteMessage;
    // the sender fills bytes 0 to 2 and copies it.
    int GetWriteMessage(uint8_t** r_ppMessage, uint32_t* r_pnSize);

    // ---- Reading ----------------------------------------------------------------------------
    // a_pMessage points at byte 3 of the received message and a_nSize is its length less 3 (the
    // dispatcher has taken letter, major and minor). The message is read in place, not copied:
    // it must stay valid while it is read.
    void SetReadMessage(const uint8_t* a_pMessage, uint32_t a_nSize, int32_t a_nPlayerId);

    uint64_t ReadBits(int a_nBits = 64);
    int ReadBool();
    // More than 8 bits take one raw byte.
    uint8_t ReadByte(int a_nBits = 8);
    int8_t ReadChar(int a_nBits = 8);
    uint16_t ReadWord(int a_nBits = 16);
    int16_t ReadShort(int a_nBits = 16);
    uint32_t ReadDword(int a_nBits = 32);
    int32_t ReadInt(int a_nBits = 32);
    float ReadFloat(float a_fScale = 1.0f, int a_nBits = 32);
    float ReadFloatRange(float a_fMinimum, float a_fMaximum, int a_nBits = 32);
    CResRef ReadResRef(int a_nBytes = 16);
    CTavString ReadString(int a_nBits = 32);
    // Pointer to the next a_nCount bytes inside the received message, or null when they are not
    // all there (the message then overflows). The position moves on either way.
    const uint8_t* ReadBytes(uint32_t a_nCount);
    // The next 4 bytes as a little-endian id, as written; 0 when fewer remain. The position moves
    // on by 4 either way, so that a short message shows as an overflow afterwards.
    uint32_t ReadObjectId();
    void SkipBits(int a_nBits);
    // Marks everything as read, so that a reader that ignores the rest passes the unread check.
    void SkipToEnd();
    bool IsReadOverflow() const;
    bool IsReadUnderflow() const;

    int32_t GetPlayerId() const { return m_nPlayerId; }
    void SetPlayerId(int32_t a_nPlayerId) { m_nPlayerId = a_nPlayerId; }

    // Capacities of the write buffers, for tests of their growth.
    size_t GetWriteByteCapacity() const { return m_nWriteBufferSize; }
    size_t GetWriteBitCapacity() const { return m_nWriteBitBufferSize; }

protected:
    // Write side.
    void EnsureByteCapacity(size_t a_nNeeded);
    void PutBytesLE(uint64_t a_nValue, int a_nWidth);
    void PutBits(uint64_t a_nValue, int a_nBits);
    void PutPacked(uint64_t a_nValue, int a_nBits);
    void PutSigned(bool a_bNegative, uint64_t a_nMagnitude, int a_nBits);

    // Read side.
    uint64_t TakeBytesLE(int a_nWidth);
    uint64_t TakeBits(int a_nBits);
    uint64_t TakePacked(int a_nBits);
    // Sign bit and magnitude; r_bNegative tells the sign.
    uint64_t TakeSigned(int a_nBits, bool& r_bNegative);
    void FailByteArea();
    void FailBitArea();

    std::unique_ptr<uint8_t[]> m_pWriteBuffer;
    size_t m_nWriteBufferSize;
    size_t m_nWriteBufferPos;

    std::unique_ptr<uint8_t[]> m_pWriteBitBuffer;
    size_t m_nWriteBitBufferSize;
    size_t m_nWriteBitBufferByte;
    uint8_t m_nWriteBitBufferBit;

    // Read view; offsets count from m_pReadMessage (message byte 3).
    const uint8_t* m_pReadMessage;
    uint32_t m_nReadMessageSize;
    uint32_t m_nReadBytePos;
    uint32_t m_nReadByteEnd;
    uint32_t m_nReadBitStart;
    uint32_t m_nReadBitSize;
    uint32_t m_nReadBitByte;
    uint8_t m_nReadBitPos;
    uint8_t m_nReadLastBitCount;
    bool m_bReadByteOverflow;
    bool m_bReadBitOverflow;

    int32_t m_nPlayerId;
};
