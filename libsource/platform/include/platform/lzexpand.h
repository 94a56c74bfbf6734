// The compressed packages of the patch server (names ending in "_"): the LZSS format of the
// classic compress program, expanded here.
//
//   bytes 0-7    magic "SZDD" 0x88 0xF0 0x27 0x33
//   byte  8      mode 'A'
//   byte  9      the name's replaced last character (unused here)
//   bytes 10-13  length of the expanded file (32 bits, little endian)
//   then         groups of one flag byte (bit 0 first) and eight items: a set bit is one literal
//                byte, a clear bit two bytes b0 b1 copying (b1 & 0x0F) + 3 bytes from the window
//                position b0 | (b1 & 0xF0) << 4
// The window holds 4096 bytes, starts filled with blanks and is written from position 4080 on.
//
// Every length is checked against what was read: a source that ends before the announced length
// fails with kLzRead, and nothing is left at the destination.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdv::inet {

inline constexpr int kLzBadInHandle = -1;   // the source could not be opened
inline constexpr int kLzBadOutHandle = -2;  // the destination could not be created
inline constexpr int kLzRead = -3;          // the source is short, damaged or no such package
inline constexpr int kLzWrite = -4;         // the destination could not be written
inline constexpr int kLzGlobalAlloc = -5;   // not enough memory for the expanded file
inline constexpr int kLzGlobalLock = -6;    // kept for the error table; not produced here

inline constexpr size_t kLzWindow = 4096;
inline constexpr size_t kLzHeaderSize = 14;
inline constexpr unsigned char kLzMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};

// Expands package bytes; 0 and the bytes, or a negative error.
int ExpandBytes(std::string_view a_packed, std::string& r_expanded);

// Expands the source file into the destination (written whole, then renamed over it). The number
// of bytes written (up to INT32_MAX), or a negative error.
int64_t LzExpandFile(const std::string& a_sNativeSource, const std::string& a_sNativeDestination);

}  // namespace qdv::inet
