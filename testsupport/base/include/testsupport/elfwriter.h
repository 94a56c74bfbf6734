// Writer of small ELF64 files (little-endian, x86-64, no program headers) that stand in for
// programs in tests of the version record: a header, the bytes of each section, the section-name
// table and the section header table, in this order.
//
//   ELF header (64) | section bytes ... | names (".shstrtab") | section headers (64 each):
//   [0] empty, [1..n] the sections added, [n+1] the names
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::test {

class ElfWriter {
public:
    static constexpr uint32_t kProgBits = 1;
    static constexpr uint32_t kNoBits = 8;

    struct Layout {
        size_t m_nSectionHeaderOffset = 0;
        size_t m_nNamesOffset = 0;
        // File offset of each added section's bytes, in the order added.
        std::vector<size_t> m_sectionOffsets;
    };

    void AddSection(std::string_view a_sName, std::string_view a_bytes, uint32_t a_nType = kProgBits);
    // A version record section: the "key=value" texts, each followed by a zero byte.
    void AddVersionRecord(const std::vector<std::pair<std::string, std::string>>& a_entries);
    std::string Build(Layout* r_pLayout = nullptr) const;

private:
    struct Section {
        std::string m_sName;
        std::string m_bytes;
        uint32_t m_nType;
    };
    std::vector<Section> m_sections;
};

}  // namespace qdv::test
