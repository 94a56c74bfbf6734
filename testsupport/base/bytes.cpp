#include "testsupport/bytes.h"

namespace qdv::test {

void AppendU16(std::string& r_bytes, uint16_t a_nValue)
{
    r_bytes.push_back(static_cast<char>(a_nValue & 0xFF));
    r_bytes.push_back(static_cast<char>(a_nValue >> 8));
}

void AppendU32(std::string& r_bytes, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        r_bytes.push_back(static_cast<char>((a_nValue >> (8 * i)) & 0xFF));
    }
}

void AppendFixed(std::string& r_bytes, std::string_view a_sText, size_t a_nWidth)
{
    const size_t l_nTake = a_sText.size() < a_nWidth ? a_sText.size() : a_nWidth;
    r_bytes.append(a_sText.substr(0, l_nTake));
    r_bytes.append(a_nWidth - l_nTake, '\0');
}

void PutU16(std::string& r_bytes, size_t a_nOffset, uint16_t a_nValue)
{
    r_bytes.at(a_nOffset) = static_cast<char>(a_nValue & 0xFF);
    r_bytes.at(a_nOffset + 1) = static_cast<char>(a_nValue >> 8);
}

void PutU32(std::string& r_bytes, size_t a_nOffset, uint32_t a_nValue)
{
    for (size_t i = 0; i < 4; ++i) {
        r_bytes.at(a_nOffset + i) = static_cast<char>((a_nValue >> (8 * i)) & 0xFF);
    }
}

uint32_t GetU32(std::string_view a_bytes, size_t a_nOffset)
{
    uint32_t l_nValue = 0;
    for (size_t i = 0; i < 4; ++i) {
        l_nValue |= static_cast<uint32_t>(static_cast<uint8_t>(a_bytes.at(a_nOffset + i))) << (8 * i);
    }
    return l_nValue;
}

}  // namespace qdv::test
