/*
 * Reads the header and resource table of a BIFF V1 file into memory and answers record lookups by
 * index from there. Loading uses a temporary file object of its own, apart from the ones that
 * later read resource data. Records keep their order in the file, so a record's position in the
 * vector is its index.
 */
#include "tavbase/tavresfile.h"

#include <cstring>
#include <memory>

#include "tavbase/tavbytereader.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavreslog.h"

CTavResFile::CTavResFile()
{
    std::memset(m_header, 0, sizeof(m_header));
}

CTavResFile::~CTavResFile()
{
    UnloadResourceTable();
}

bool CTavResFile::GetResourceRecord(uint32_t a_nIndex, uint32_t& r_nOffset, uint32_t& r_nSize) const
{
    if (a_nIndex >= m_records.size()) {
        return false;
    }
    r_nOffset = m_records[a_nIndex].m_nOffset;
    r_nSize = m_records[a_nIndex].m_nSize;
    return true;
}

// Parses into local buffers and fills the header and records after the last check, so a refused
// file leaves them and the loaded flag as they were. m_nFileSize is set earlier.
int CTavResFile::LoadResourceTable(int /*a_nArchiveKind*/)
{
    if (m_bTableLoaded) {
        return 1;
    }
    CTavFile l_file(m_sName, kBifType, "rb");
    if (!l_file.IsOpen()) {
        return 0;
    }
    const int64_t l_nSize = l_file.GetSize();
    if (l_nSize < 0) {
        TavResLog("BIF file %s: its size cannot be read", m_sName.CStr());
        return 0;
    }
    m_nFileSize = static_cast<uint64_t>(l_nSize);

    std::vector<uint8_t> l_bytes;
    if (!TavReadFileRegion(l_file, m_nFileSize, 0, kHeaderSize, l_bytes)) {
        TavResLog("BIF file %s refused: shorter than its %u-byte header", m_sName.CStr(), kHeaderSize);
        return 0;
    }
    CTavByteReader l_header(l_bytes);
    char l_type[4];
    char l_version[4];
    l_header.ReadBytes(l_type, 4);
    l_header.ReadBytes(l_version, 4);
    const uint32_t l_nCount = l_header.ReadU32();
    // The value is not used, but reading it moves the reader on to the table offset at byte 16.
    l_header.ReadU32();
    const uint32_t l_nTableOffset = l_header.ReadU32();
    if (std::memcmp(l_type, "BIFF", 4) != 0 || std::memcmp(l_version, "V1  ", 4) != 0) {
        TavResLog("BIF file %s refused: not a BIFF V1 file", m_sName.CStr());
        return 0;
    }
    if (l_nCount == 0) {
        TavResLog("BIF file %s refused: it holds no resources", m_sName.CStr());
        return 0;
    }
    std::vector<uint8_t> l_table;
    // Done before the records are allocated, so a count too large for the file is refused first.
    // The 64-bit cast keeps count times record size from wrapping.
    if (!TavRegionFits(m_nFileSize, l_nTableOffset, l_nCount, kRecordSize) ||
        !TavReadFileRegion(l_file, m_nFileSize, l_nTableOffset, static_cast<uint64_t>(l_nCount) * kRecordSize,
                           l_table)) {
        TavResLog("BIF file %s refused: its table of %u resources at offset %u lies outside the file", m_sName.CStr(),
                  l_nCount, l_nTableOffset);
        return 0;
    }
    std::memcpy(m_header, l_bytes.data(), kHeaderSize);
    CTavByteReader l_reader(l_table);
    m_records.resize(l_nCount);
    for (Record& l_record : m_records) {
        l_record.m_nID = l_reader.ReadU32();
        l_record.m_nOffset = l_reader.ReadU32();
        l_record.m_nSize = l_reader.ReadU32();
        l_record.m_nType = l_reader.ReadU32();
    }
    m_bTableLoaded = 1;
    return 1;
}

void CTavResFile::UnloadResourceTable()
{
    if (!m_bTableLoaded) {
        return;
    }
    m_records.clear();
    m_records.shrink_to_fit();
    std::memset(m_header, 0, sizeof(m_header));
    m_bTableLoaded = 0;
}
