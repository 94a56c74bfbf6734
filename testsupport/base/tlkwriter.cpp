/*
 * Collects talk table entries and serialises them as a header, fixed-size records and one run of
 * text. An entry's number is its position, so the order of the Add calls decides the numbers.
 * Build leaves the entries alone and can be repeated after more have been added.
 */
#include "testsupport/tlkwriter.h"

#include <bit>
#include <utility>

#include "testsupport/bytes.h"

namespace qdv::test {

TlkWriter::TlkWriter(uint32_t a_nLanguage, std::string a_sVersion, std::string a_sFileType)
    : m_nLanguage(a_nLanguage), m_sVersion(std::move(a_sVersion)), m_sFileType(std::move(a_sFileType))
{
}

uint32_t TlkWriter::Add(const TlkEntry& a_entry)
{
    m_entries.push_back(a_entry);
    return static_cast<uint32_t>(m_entries.size() - 1);
}

uint32_t TlkWriter::AddText(const std::string& a_sText)
{
    TlkEntry l_entry;
    l_entry.m_sText = a_sText;
    return Add(l_entry);
}

// A record takes 4 + 16 + 4 * 4 = 36 bytes; V3.0 appends a 4-byte sound length, giving 40.
size_t TlkWriter::EntrySize() const { return m_sVersion == "V3.0" ? 40 : 36; }

std::string TlkWriter::Build() const
{
    const uint32_t l_nCount = static_cast<uint32_t>(m_entries.size());
    std::string l_bytes;
    AppendFixed(l_bytes, m_sFileType, 4);
    AppendFixed(l_bytes, m_sVersion, 4);
    AppendU32(l_bytes, m_nLanguage);
    AppendU32(l_bytes, l_nCount);
    AppendU32(l_bytes, static_cast<uint32_t>(kHeaderSize + l_nCount * EntrySize()));

    // Offsets count from the start of the text block, not of the file: texts of 5 and 3 bytes get
    // 0 and 5.
    uint32_t l_nTextOffset = 0;
    for (const TlkEntry& l_entry : m_entries) {
        AppendU32(l_bytes, l_entry.m_nFlags);
        AppendFixed(l_bytes, l_entry.m_sSound, 16);
        AppendU32(l_bytes, 0);
        AppendU32(l_bytes, 0);
        AppendU32(l_bytes, l_nTextOffset);
        AppendU32(l_bytes, static_cast<uint32_t>(l_entry.m_sText.size()));
        if (EntrySize() == 40) {
            AppendU32(l_bytes, std::bit_cast<uint32_t>(l_entry.m_fSoundLength));
        }
        l_nTextOffset += static_cast<uint32_t>(l_entry.m_sText.size());
    }
    for (const TlkEntry& l_entry : m_entries) {
        l_bytes += l_entry.m_sText;
    }
    return l_bytes;
}

std::string BuildNumberedTalkTable(uint32_t a_nCount, const std::map<uint32_t, std::string>& a_texts)
{
    TlkWriter l_writer;
    for (uint32_t i = 0; i < a_nCount; ++i) {
        const auto l_found = a_texts.find(i);
        // Numbers without a text become "#7" and the like, which keeps later entries at their own
        // index.
        l_writer.AddText(l_found != a_texts.end() ? l_found->second : "#" + std::to_string(i));
    }
    return l_writer.Build();
}

}  // namespace qdv::test
