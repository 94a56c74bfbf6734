#include "testsupport/erfwriter.h"

#include "testsupport/bytes.h"

namespace qdv::test {

ErfWriter::ErfWriter(std::string a_sFileType, std::string a_sVersion)
    : m_sFileType(std::move(a_sFileType)), m_sVersion(std::move(a_sVersion))
{
}

void ErfWriter::AddDescription(uint32_t a_nLanguage, std::string a_sText)
{
    m_descriptions.emplace_back(a_nLanguage, std::move(a_sText));
}

uint32_t ErfWriter::Add(std::string_view a_sName, uint16_t a_nType, std::string_view a_bytes)
{
    m_entries.push_back(Entry{std::string(a_sName), a_nType, std::string(a_bytes)});
    return static_cast<uint32_t>(m_entries.size() - 1);
}

void ErfWriter::SetBuildDate(uint32_t a_nYear, uint32_t a_nDay)
{
    m_nBuildYear = a_nYear;
    m_nBuildDay = a_nDay;
}

void ErfWriter::SetDescriptionReference(uint32_t a_nReference)
{
    m_nDescriptionReference = a_nReference;
}

void ErfWriter::SetListGap(size_t a_nBytes)
{
    m_nListGap = a_nBytes;
}

std::string ErfWriter::Build(Layout* r_pLayout) const
{
    Layout l_layout;
    l_layout.m_nDescriptionOffset = kHeaderSize;
    size_t l_nDescriptionSize = 0;
    for (const auto& l_description : m_descriptions) {
        l_nDescriptionSize += 8 + l_description.second.size();
    }
    l_layout.m_nKeyListOffset = l_layout.m_nDescriptionOffset + l_nDescriptionSize;
    l_layout.m_nResourceListOffset = l_layout.m_nKeyListOffset + kKeyRecordSize * m_entries.size() + m_nListGap;
    l_layout.m_nDataOffset = l_layout.m_nResourceListOffset + kResourceRecordSize * m_entries.size();

    std::string l_out;
    AppendFixed(l_out, m_sFileType, 4);
    AppendFixed(l_out, m_sVersion, 4);
    AppendU32(l_out, static_cast<uint32_t>(m_descriptions.size()));
    AppendU32(l_out, static_cast<uint32_t>(l_nDescriptionSize));
    AppendU32(l_out, static_cast<uint32_t>(m_entries.size()));
    AppendU32(l_out, static_cast<uint32_t>(l_layout.m_nDescriptionOffset));
    AppendU32(l_out, static_cast<uint32_t>(l_layout.m_nKeyListOffset));
    AppendU32(l_out, static_cast<uint32_t>(l_layout.m_nResourceListOffset));
    AppendU32(l_out, m_nBuildYear);
    AppendU32(l_out, m_nBuildDay);
    AppendU32(l_out, m_nDescriptionReference);
    l_out.append(kHeaderSize - l_out.size(), '\0');
    for (const auto& l_description : m_descriptions) {
        AppendU32(l_out, l_description.first);
        AppendU32(l_out, static_cast<uint32_t>(l_description.second.size()));
        l_out.append(l_description.second);
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        AppendFixed(l_out, m_entries[i].m_sName, 16);
        AppendU32(l_out, static_cast<uint32_t>(i));
        AppendU16(l_out, m_entries[i].m_nType);
        AppendU16(l_out, 0);
    }
    l_out.append(m_nListGap, '\xEE');
    size_t l_nData = l_layout.m_nDataOffset;
    for (const Entry& l_entry : m_entries) {
        AppendU32(l_out, static_cast<uint32_t>(l_nData));
        AppendU32(l_out, static_cast<uint32_t>(l_entry.m_bytes.size()));
        l_nData += l_entry.m_bytes.size();
    }
    for (const Entry& l_entry : m_entries) {
        l_out.append(l_entry.m_bytes);
    }
    if (r_pLayout != nullptr) {
        *r_pLayout = l_layout;
    }
    return l_out;
}

}  // namespace qdv::test
