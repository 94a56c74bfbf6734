// Expected game-protocol message bodies, written out field by field from the wire layout alone
// (net/qdmessage.h) rather than through the message writer: whole-byte values little-endian into
// the byte area, one-bit values into the bit area. Bytes() is the message from its offset 3 on: the
// 4-byte end of the byte area, the byte area, then the bit area (3 header bits giving the bits used
// in its last byte, 0 when full, then the value bits, from bit 7 of each byte down). Header only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qdv::test {

class ExpectedWire {
public:
    ExpectedWire& U8(uint8_t a_nValue)
    {
        m_bytes.push_back(a_nValue);
        return *this;
    }
    ExpectedWire& U16(uint16_t a_nValue) { return Little(a_nValue, 2); }
    ExpectedWire& U32(uint32_t a_nValue) { return Little(a_nValue, 4); }
    ExpectedWire& I32(int32_t a_nValue) { return Little(static_cast<uint32_t>(a_nValue), 4); }
    ExpectedWire& F32(float a_fValue)
    {
        uint32_t l_nBits = 0;
        std::memcpy(&l_nBits, &a_fValue, sizeof(l_nBits));
        return Little(l_nBits, 4);
    }
    // A valid object id travels with its top bit set.
    ExpectedWire& Object(uint32_t a_nId) { return U32(a_nId | 0x80000000u); }
    ExpectedWire& Text(const std::string& a_sText)
    {
        U32(static_cast<uint32_t>(a_sText.size()));
        m_bytes.insert(m_bytes.end(), a_sText.begin(), a_sText.end());
        return *this;
    }
    // A resource name: 16 bytes, zero-padded.
    ExpectedWire& Name(const std::string& a_sName)
    {
        for (size_t i = 0; i < 16; ++i) {
            m_bytes.push_back(i < a_sName.size() ? static_cast<uint8_t>(a_sName[i]) : 0);
        }
        return *this;
    }
    // A localized string that carries its own text: a 0 bit, then the text.
    ExpectedWire& LocText(const std::string& a_sText)
    {
        Bit(false);
        return Text(a_sText);
    }
    ExpectedWire& Bit(bool a_bValue)
    {
        m_bits.push_back(a_bValue);
        return *this;
    }

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> l_out;
        const uint32_t l_nEnd = 7 + static_cast<uint32_t>(m_bytes.size());
        for (int i = 0; i < 4; ++i) {
            l_out.push_back(static_cast<uint8_t>(l_nEnd >> (8 * i)));
        }
        l_out.insert(l_out.end(), m_bytes.begin(), m_bytes.end());
        const size_t l_nBits = 3 + m_bits.size();
        const uint8_t l_nUsed = static_cast<uint8_t>(l_nBits % 8);
        std::vector<bool> l_all = {(l_nUsed & 4) != 0, (l_nUsed & 2) != 0, (l_nUsed & 1) != 0};
        l_all.insert(l_all.end(), m_bits.begin(), m_bits.end());
        for (size_t i = 0; i < l_all.size(); i += 8) {
            uint8_t l_nByte = 0;
            for (size_t j = 0; j < 8 && i + j < l_all.size(); ++j) {
                if (l_all[i + j]) {
                    l_nByte |= static_cast<uint8_t>(0x80 >> j);
                }
            }
            l_out.push_back(l_nByte);
        }
        return l_out;
    }

private:
    ExpectedWire& Little(uint32_t a_nValue, int a_nWidth)
    {
        for (int i = 0; i < a_nWidth; ++i) {
            m_bytes.push_back(static_cast<uint8_t>(a_nValue >> (8 * i)));
        }
        return *this;
    }

    std::vector<uint8_t> m_bytes;
    std::vector<bool> m_bits;
};

}  // namespace qdv::test
