// Little-endian fields appended to a byte string, as the archive writers lay out their headers and
// lists field by field: the counterpart of CTavByteReader.
#pragma once

#include <cstdint>
#include <string>

namespace tavbytes {

inline void AppendLE16(std::string& r_out, uint16_t a_nValue)
{
    const char l_bytes[2] = {static_cast<char>(a_nValue & 0xFF), static_cast<char>((a_nValue >> 8) & 0xFF)};
    r_out.append(l_bytes, 2);
}

inline void AppendLE32(std::string& r_out, uint32_t a_nValue)
{
    const char l_bytes[4] = {static_cast<char>(a_nValue & 0xFF), static_cast<char>((a_nValue >> 8) & 0xFF),
                             static_cast<char>((a_nValue >> 16) & 0xFF), static_cast<char>((a_nValue >> 24) & 0xFF)};
    r_out.append(l_bytes, 4);
}

}  // namespace tavbytes
