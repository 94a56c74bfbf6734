// Writer of talk-table fixtures, from the byte layout the talk table reads (little-endian):
//
//   header (20):  file type (4) | version (4) | language id (4) | string count (4) |
//                 string data offset (4)
//   entries:      per entry { flags (4), sound name (16, zero-padded), 0 (4), 0 (4),
//                 text offset from the string data (4), text size (4),
//                 sound length (4, float; "V3.0" only) }
//   string data:  the texts in entry order, no terminators
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qdv::test {

struct TlkEntry {
    // 0x1 text present, 0x2 sound present, 0x4 sound length present.
    uint32_t m_nFlags = 0x1;
    std::string m_sText;
    std::string m_sSound;
    float m_fSoundLength = 0.0f;
};

class TlkWriter {
public:
    static constexpr size_t kHeaderSize = 20;

    // File type and version as four characters each; "V3.0" writes 40-byte entries, anything
    // else 36-byte ones.
    explicit TlkWriter(uint32_t a_nLanguage = 0, std::string a_sVersion = "V3.0", std::string a_sFileType = "TLK ");

    // Adds an entry; answers its index (the STRREF without the custom bit).
    uint32_t Add(const TlkEntry& a_entry);
    // An entry with just a text (flags 0x1).
    uint32_t AddText(const std::string& a_sText);
    std::string Build() const;

    size_t EntrySize() const;
    // Where the entry of an index starts in the built file, for tests that patch a field.
    size_t EntryOffset(uint32_t a_nIndex) const { return kHeaderSize + a_nIndex * EntrySize(); }

private:
    uint32_t m_nLanguage;
    std::string m_sVersion;
    std::string m_sFileType;
    std::vector<TlkEntry> m_entries;
};

// A talk table of a_nCount entries in which entry n reads "#n", except the entries a_texts names:
// every reference of a fixture shows which reference a text was fetched from.
std::string BuildNumberedTalkTable(uint32_t a_nCount, const std::map<uint32_t, std::string>& a_texts = {});

}  // namespace qdv::test
