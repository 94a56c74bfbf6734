// Little-endian byte helpers for the fixture writers, and for tests that patch a field of a
// fixture to make it lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qdv::test {

void AppendU16(std::string& r_bytes, uint16_t a_nValue);
void AppendU32(std::string& r_bytes, uint32_t a_nValue);
// Appends the text cut or zero-padded to exactly a_nWidth bytes.
void AppendFixed(std::string& r_bytes, std::string_view a_sText, size_t a_nWidth);
// Overwrites a field in place; the bytes must already be there.
void PutU16(std::string& r_bytes, size_t a_nOffset, uint16_t a_nValue);
void PutU32(std::string& r_bytes, size_t a_nOffset, uint32_t a_nValue);
uint32_t GetU32(std::string_view a_bytes, size_t a_nOffset);

}  // namespace qdv::test
