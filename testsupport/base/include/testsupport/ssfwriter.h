// Sound-set files for tests: the entry table right after the 40-byte header, then the entries
// (a 16-byte sound name and a talk-table reference each).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

struct SsfLine {
    bool present = true;         // false: the table's offset is 0
    std::string sound;
    uint32_t strref = 0xFFFFFFFFu;  // 0xFFFFFFFF: no text
};

std::string SoundSetFileBytes(const std::vector<SsfLine>& a_lines);

}  // namespace qdv::test
