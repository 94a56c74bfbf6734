// The reflected CRC-32 table of polynomial 0xEDB88320, shared by the key tables' name hashing and
// the talk table's token hashing (each starts and ends its sum its own way).
#pragma once

#include <array>
#include <cstdint>

namespace tavcrc32_detail {

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> l_table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t l_nValue = i;
        for (int l_nBit = 0; l_nBit < 8; ++l_nBit) {
            l_nValue = (l_nValue & 1) ? (l_nValue >> 1) ^ 0xEDB88320u : (l_nValue >> 1);
        }
        l_table[i] = l_nValue;
    }
    return l_table;
}

}  // namespace tavcrc32_detail

inline constexpr std::array<uint32_t, 256> kTavCrc32Table = tavcrc32_detail::MakeTable();
