#include "testsupport/elfwriter.h"

#include "testsupport/bytes.h"

namespace qdv::test {

namespace {

void AppendU64(std::string& r_bytes, uint64_t a_nValue)
{
    AppendU32(r_bytes, static_cast<uint32_t>(a_nValue & 0xFFFFFFFFu));
    AppendU32(r_bytes, static_cast<uint32_t>(a_nValue >> 32));
}

void AppendSectionHeader(std::string& r_bytes, uint32_t a_nName, uint32_t a_nType, uint64_t a_nOffset, uint64_t a_nSize)
{
    AppendU32(r_bytes, a_nName);
    AppendU32(r_bytes, a_nType);
    AppendU64(r_bytes, 0);  // flags
    AppendU64(r_bytes, 0);  // address
    AppendU64(r_bytes, a_nOffset);
    AppendU64(r_bytes, a_nSize);
    AppendU32(r_bytes, 0);  // link
    AppendU32(r_bytes, 0);  // info
    AppendU64(r_bytes, 1);  // alignment
    AppendU64(r_bytes, 0);  // entry size
}

}  // namespace

void ElfWriter::AddSection(std::string_view a_sName, std::string_view a_bytes, uint32_t a_nType)
{
    m_sections.push_back(Section{std::string(a_sName), std::string(a_bytes), a_nType});
}

void ElfWriter::AddVersionRecord(const std::vector<std::pair<std::string, std::string>>& a_entries)
{
    std::string l_record;
    for (const auto& l_entry : a_entries) {
        l_record += l_entry.first + "=" + l_entry.second;
        l_record.push_back('\0');
    }
    AddSection(".qdv.version", l_record);
}

std::string ElfWriter::Build(Layout* r_pLayout) const
{
    Layout l_layout;
    std::string l_body;
    std::string l_names(1, '\0');
    std::vector<uint32_t> l_nameOffsets;
    for (const Section& l_section : m_sections) {
        l_layout.m_sectionOffsets.push_back(64 + l_body.size());
        l_body += l_section.m_nType == kNoBits ? std::string() : l_section.m_bytes;
        l_nameOffsets.push_back(static_cast<uint32_t>(l_names.size()));
        l_names += l_section.m_sName;
        l_names.push_back('\0');
    }
    const uint32_t l_nNamesName = static_cast<uint32_t>(l_names.size());
    l_names += ".shstrtab";
    l_names.push_back('\0');
    l_layout.m_nNamesOffset = 64 + l_body.size();
    l_body += l_names;
    while (l_body.size() % 8 != 0) {
        l_body.push_back('\0');
    }
    l_layout.m_nSectionHeaderOffset = 64 + l_body.size();
    const uint16_t l_nCount = static_cast<uint16_t>(m_sections.size() + 2);

    std::string l_out(
        "\x7F"
        "ELF",
        4);
    l_out.push_back(2);  // 64-bit
    l_out.push_back(1);  // little-endian
    l_out.push_back(1);  // version
    l_out.append(9, '\0');
    AppendU16(l_out, 2);   // executable
    AppendU16(l_out, 62);  // x86-64
    AppendU32(l_out, 1);
    AppendU64(l_out, 0);  // entry
    AppendU64(l_out, 0);  // program headers
    AppendU64(l_out, l_layout.m_nSectionHeaderOffset);
    AppendU32(l_out, 0);  // flags
    AppendU16(l_out, 64);
    AppendU16(l_out, 0);
    AppendU16(l_out, 0);
    AppendU16(l_out, 64);
    AppendU16(l_out, l_nCount);
    AppendU16(l_out, static_cast<uint16_t>(l_nCount - 1));
    l_out += l_body;
    AppendSectionHeader(l_out, 0, 0, 0, 0);
    for (size_t i = 0; i < m_sections.size(); ++i) {
        AppendSectionHeader(l_out, l_nameOffsets[i], m_sections[i].m_nType, l_layout.m_sectionOffsets[i],
                            m_sections[i].m_bytes.size());
    }
    AppendSectionHeader(l_out, l_nNamesName, 3, l_layout.m_nNamesOffset, l_names.size());
    if (r_pLayout != nullptr) {
        *r_pLayout = l_layout;
    }
    return l_out;
}

}  // namespace qdv::test
