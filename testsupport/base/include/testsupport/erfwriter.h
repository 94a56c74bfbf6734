// Writer of ERF-family archive fixtures (MOD, ERF, HAK, SAV), from the byte layout the resource
// manager reads.
//
//   header (160): file type (4) | version (4) | language count (4) | description size (4) |
//                 entry count (4) | description offset (4) | key list offset (4) |
//                 resource list offset (4) | build year (4) | build day (4) |
//                 description reference (4) | zeros (116)
//   descriptions: per text { language (4), length n (4), n bytes }
//   key list:     per entry { name (16, zero-padded, as given), id (4) = index, type (2), 0 (2) }
//   (gap:         SetListGap bytes of 0xEE, as the module editor leaves between the two lists)
//   resource list: per entry { offset (4), size (4) }
//   data, in the order added
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::test {

class ErfWriter {
public:
    static constexpr size_t kHeaderSize = 160;
    static constexpr size_t kKeyRecordSize = 24;
    static constexpr size_t kResourceRecordSize = 8;

    struct Layout {
        size_t m_nDescriptionOffset = 0;
        size_t m_nKeyListOffset = 0;
        size_t m_nResourceListOffset = 0;
        size_t m_nDataOffset = 0;
    };

    // File type and version as four characters each ("HAK ", "V1.0").
    explicit ErfWriter(std::string a_sFileType = "HAK ", std::string a_sVersion = "V1.0");

    void AddDescription(uint32_t a_nLanguage, std::string a_sText);
    // Adds a resource; answers its index.
    uint32_t Add(std::string_view a_sName, uint16_t a_nType, std::string_view a_bytes);
    // Header fields 32-43 (zero unless set).
    void SetBuildDate(uint32_t a_nYear, uint32_t a_nDay);
    void SetDescriptionReference(uint32_t a_nReference);
    // Bytes left between the end of the key list and the resource list.
    void SetListGap(size_t a_nBytes);
    std::string Build(Layout* r_pLayout = nullptr) const;

private:
    struct Entry {
        std::string m_sName;
        uint16_t m_nType;
        std::string m_bytes;
    };
    std::string m_sFileType;
    std::string m_sVersion;
    std::vector<std::pair<uint32_t, std::string>> m_descriptions;
    std::vector<Entry> m_entries;
    uint32_t m_nBuildYear = 0;
    uint32_t m_nBuildDay = 0;
    uint32_t m_nDescriptionReference = 0;
    size_t m_nListGap = 0;
};

}  // namespace qdv::test
