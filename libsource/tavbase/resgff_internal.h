// Byte helpers shared by the reading and the writing half of CResGFF: little-endian words and the
// 16-byte label form.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

namespace resgff {

inline uint32_t LoadU32(const uint8_t* a_pBytes)
{
    return static_cast<uint32_t>(a_pBytes[0]) | (static_cast<uint32_t>(a_pBytes[1]) << 8) |
           (static_cast<uint32_t>(a_pBytes[2]) << 16) | (static_cast<uint32_t>(a_pBytes[3]) << 24);
}

inline void StoreU32(uint8_t* r_pBytes, uint32_t a_nValue)
{
    r_pBytes[0] = static_cast<uint8_t>(a_nValue);
    r_pBytes[1] = static_cast<uint8_t>(a_nValue >> 8);
    r_pBytes[2] = static_cast<uint8_t>(a_nValue >> 16);
    r_pBytes[3] = static_cast<uint8_t>(a_nValue >> 24);
}

// A label as stored: the first 16 characters (up to a terminator), zero-padded. Never reads more
// than 16 bytes, so a label that fills 16 bytes without a terminator is fine.
inline void MakeLabel(const char* a_pLabel, uint8_t r_aLabel[16])
{
    int i = 0;
    for (; i < 16 && a_pLabel[i] != '\0'; ++i) {
        r_aLabel[i] = static_cast<uint8_t>(a_pLabel[i]);
    }
    for (; i < 16; ++i) {
        r_aLabel[i] = 0;
    }
}

// Record sizes of the six sections in header order: structs, fields, labels, field data,
// field indices, list indices.
constexpr uint32_t kRecordSize[6] = {12, 12, 16, 1, 1, 1};

// Growth steps of the six owned buffers before their first growth, and the capacities of a fresh file.
constexpr uint64_t kInitialIncrement[6] = {110, 646, 98, 1836, 4052, 4052};

constexpr uint8_t kVersion[4] = {'V', '3', '.', '2'};

// A section buffer of at least a_nBytes, not cleared: every byte up to a section's count is
// written before it can be read or saved. r_nBytes gets the real size, which may be larger (a
// buffer that an earlier file of this thread gave back). Null when memory is short.
std::unique_ptr<uint8_t[]> TakeBuffer(uint64_t a_nBytes, uint64_t& r_nBytes);
// Takes a section buffer of a_nBytes back for the next file this thread builds; when it was the
// thread's last section buffer out, every kept buffer is freed.
void GiveBuffer(std::unique_ptr<uint8_t[]> a_pBuffer, uint64_t a_nBytes);
// Frees the buffers this thread keeps.
void DropCachedBuffers();
// The bytes this thread keeps.
uint64_t CachedBufferBytes();

}  // namespace resgff
