// The version record of a program file, found through the ELF64 section headers.
//
//   ELF header (64 bytes, little-endian fields)
//      0   4  magic 7F 'E' 'L' 'F'
//      4   1  class: 2 = 64-bit
//      5   1  data: 1 = little-endian
//     40   8  section header table offset (e_shoff)
//     58   2  size of one section header (e_shentsize, at least 64)
//     60   2  number of section headers (e_shnum)
//     62   2  index of the section holding the section names (e_shstrndx)
//   section header (e_shentsize bytes, of which the first 64 are read)
//      0   4  name: offset into the section-name section
//      4   4  type (8 = no bytes in the file)
//     24   8  file offset of the section's bytes
//     32   8  size of the section's bytes
//   record: "key=value" texts, each followed by one zero byte
//
// The file may be anything (a user can point the updater or an About box at any file), so every
// offset and size is checked against the file's size, and the two sections read are capped.
#include "platform/os.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qdv::os {
namespace versionrecord_detail {

constexpr const char kSectionName[] = ".qdv.version";
constexpr uint64_t kElfHeaderSize = 64;
constexpr uint64_t kSectionHeaderSize = 64;
constexpr uint32_t kNoBits = 8;
// Ours hold a few dozen bytes and a program's section names a few hundred; anything far larger is
// not a record of ours.
constexpr uint64_t kMaxRecordSize = 64 * 1024;
constexpr uint64_t kMaxNameTableSize = 1024 * 1024;

uint64_t Le(const uint8_t* a_pBytes, int a_nCount)
{
    uint64_t l_nValue = 0;
    for (int i = a_nCount - 1; i >= 0; --i) {
        l_nValue = (l_nValue << 8) | a_pBytes[i];
    }
    return l_nValue;
}

class BoundedFile {
public:
    explicit BoundedFile(const std::string& a_sPath)
    {
        // O_NONBLOCK: a named pipe must not hold the reader in open(); only regular files count.
        m_hFile = ::open(a_sPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat l_info;
        if (m_hFile >= 0 && ::fstat(m_hFile, &l_info) == 0 && S_ISREG(l_info.st_mode) && l_info.st_size > 0) {
            m_nSize = static_cast<uint64_t>(l_info.st_size);
        }
    }
    ~BoundedFile()
    {
        if (m_hFile >= 0) {
            ::close(m_hFile);
        }
    }
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;

    bool Fits(uint64_t a_nOffset, uint64_t a_nCount) const
    {
        return a_nOffset <= m_nSize && a_nCount <= m_nSize - a_nOffset;
    }

    bool Read(uint64_t a_nOffset, void* r_pOut, uint64_t a_nCount)
    {
        if (m_hFile < 0 || !Fits(a_nOffset, a_nCount)) {
            return false;
        }
        return ReadFullyAt(m_hFile, a_nOffset, r_pOut, static_cast<size_t>(a_nCount));
    }

private:
    int m_hFile = -1;
    uint64_t m_nSize = 0;
};

struct Section {
    uint32_t m_nName = 0;
    uint32_t m_nType = 0;
    uint64_t m_nOffset = 0;
    uint64_t m_nSize = 0;
};

bool ReadSection(BoundedFile& a_file, uint64_t a_nTable, uint64_t a_nEntrySize, uint64_t a_nIndex, Section& r_section)
{
    uint8_t l_bytes[kSectionHeaderSize];
    if (!a_file.Read(a_nTable + a_nIndex * a_nEntrySize, l_bytes, sizeof(l_bytes))) {
        return false;
    }
    r_section.m_nName = static_cast<uint32_t>(Le(l_bytes + 0, 4));
    r_section.m_nType = static_cast<uint32_t>(Le(l_bytes + 4, 4));
    r_section.m_nOffset = Le(l_bytes + 24, 8);
    r_section.m_nSize = Le(l_bytes + 32, 8);
    return true;
}

// The bytes of the record section; false when the file has none.
bool FindRecord(BoundedFile& a_file, std::vector<uint8_t>& r_record)
{
    uint8_t l_header[kElfHeaderSize];
    if (!a_file.Read(0, l_header, sizeof(l_header)) ||
        std::memcmp(l_header,
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        l_header[4] != 2 || l_header[5] != 1) {
        return false;
    }
    const uint64_t l_nTable = Le(l_header + 40, 8);
    const uint64_t l_nEntrySize = Le(l_header + 58, 2);
    const uint64_t l_nCount = Le(l_header + 60, 2);
    const uint64_t l_nNamesIndex = Le(l_header + 62, 2);
    // Counts and sizes are 16-bit here, so the products cannot overflow.
    if (l_nEntrySize < kSectionHeaderSize || l_nNamesIndex >= l_nCount ||
        !a_file.Fits(l_nTable, l_nCount * l_nEntrySize)) {
        return false;
    }
    Section l_names;
    if (!ReadSection(a_file, l_nTable, l_nEntrySize, l_nNamesIndex, l_names) || l_names.m_nType == kNoBits ||
        l_names.m_nSize > kMaxNameTableSize || !a_file.Fits(l_names.m_nOffset, l_names.m_nSize)) {
        return false;
    }
    std::vector<uint8_t> l_nameTable(static_cast<size_t>(l_names.m_nSize));
    if (!a_file.Read(l_names.m_nOffset, l_nameTable.data(), l_nameTable.size())) {
        return false;
    }
    for (uint64_t i = 0; i < l_nCount; ++i) {
        Section l_section;
        if (!ReadSection(a_file, l_nTable, l_nEntrySize, i, l_section)) {
            return false;
        }
        // The name, zero byte included, must lie inside the name table.
        if (l_section.m_nName >= l_nameTable.size() || l_nameTable.size() - l_section.m_nName < sizeof(kSectionName) ||
            std::memcmp(l_nameTable.data() + l_section.m_nName, kSectionName, sizeof(kSectionName)) != 0) {
            continue;
        }
        if (l_section.m_nType == kNoBits || l_section.m_nSize > kMaxRecordSize ||
            !a_file.Fits(l_section.m_nOffset, l_section.m_nSize)) {
            return false;
        }
        r_record.resize(static_cast<size_t>(l_section.m_nSize));
        return a_file.Read(l_section.m_nOffset, r_record.data(), r_record.size());
    }
    return false;
}

}  // namespace versionrecord_detail

bool ReadVersionRecord(const std::string& a_sNativePath, std::string_view a_sKey, std::string& r_sValue)
{
    r_sValue.clear();
    if (a_sKey.empty()) {
        return false;
    }
    versionrecord_detail::BoundedFile l_file(a_sNativePath);
    std::vector<uint8_t> l_record;
    if (!versionrecord_detail::FindRecord(l_file, l_record)) {
        return false;
    }
    // Walk the texts; one without its zero byte at the end of the section still counts.
    size_t l_nStart = 0;
    while (l_nStart < l_record.size()) {
        size_t l_nEnd = l_nStart;
        while (l_nEnd < l_record.size() && l_record[l_nEnd] != 0) {
            ++l_nEnd;
        }
        const std::string_view l_sEntry(reinterpret_cast<const char*>(l_record.data()) + l_nStart, l_nEnd - l_nStart);
        if (l_sEntry.size() > a_sKey.size() && l_sEntry.compare(0, a_sKey.size(), a_sKey) == 0 &&
            l_sEntry[a_sKey.size()] == '=') {
            r_sValue.assign(l_sEntry.substr(a_sKey.size() + 1));
            return true;
        }
        l_nStart = l_nEnd + 1;
    }
    return false;
}

std::string GetOwnVersionRecord(std::string_view a_sKey)
{
    std::string l_sValue;
    ReadVersionRecord("/proc/self/exe", a_sKey, l_sValue);
    return l_sValue;
}

}  // namespace qdv::os
