/*
 * Serialises a sound set in memory as a 40-byte header, one offset per line and then a 20-byte
 * entry for each line marked present.
 */
#include "testsupport/ssfwriter.h"

#include "testsupport/bytes.h"

namespace qdv::test {

std::string SoundSetFileBytes(const std::vector<SsfLine>& a_lines)
{
    constexpr uint32_t kHeader = 40;
    constexpr uint32_t kEntry = 20;
    std::string l_bytes = "SSF V1.1";
    AppendU32(l_bytes, static_cast<uint32_t>(a_lines.size()));
    AppendU32(l_bytes, kHeader);
    l_bytes.append(kHeader - l_bytes.size(), '\0');
    // With 3 lines the first entry lies at 40 + 4 * 3 = 52. An absent line gets offset 0 and does
    // not move the next one.
    uint32_t l_nOffset = kHeader + 4 * static_cast<uint32_t>(a_lines.size());
    for (const SsfLine& r_line : a_lines) {
        AppendU32(l_bytes, r_line.present ? l_nOffset : 0);
        l_nOffset += r_line.present ? kEntry : 0;
    }
    for (const SsfLine& r_line : a_lines) {
        if (r_line.present) {
            AppendFixed(l_bytes, r_line.sound, 16);
            AppendU32(l_bytes, r_line.strref);
        }
    }
    return l_bytes;
}

}  // namespace qdv::test
