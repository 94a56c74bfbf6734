/*
 * Opens an archive, checks its header and keeps its resource list and description texts in memory.
 * LoadResourceTable drives the work: it opens the file by archive kind, has ReadHeader check that
 * the areas lie inside the file, passes the description to ReadDescription and then fills the
 * records that GetResourceRecord hands out. A fixed table ties each kind number to its resource
 * type and four-character file type. A failed load leaves the loaded flag clear, so it can be
 * tried again, and UnloadResourceTable undoes a successful one.
 */
#include "tavbase/tavencapsulatedfile.h"

#include <cstring>

#include "tavbase/tavbytereader.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavreslog.h"

namespace {

struct ArchiveKind {
    int m_nKind;
    uint16_t m_nType;
    const char* m_pFileType;
};

// In the order a name is tried.
constexpr ArchiveKind kArchiveKinds[CTavEncapsulatedFile::kArchiveKindCount] = {
    {4, 2062, "MOD "}, {0, 2011, "MOD "}, {1, 2057, "MOD "}, {2, 9997, "ERF "}, {3, 2061, "HAK "},
};

// Kind numbers are not positions in the table, since kind 4 sits first, so the lookup compares
// m_nKind instead of indexing. An unknown kind gives null, which the callers turn into their own
// failure value.
const ArchiveKind* FindKind(int a_nKind)
{
    for (const ArchiveKind& l_kind : kArchiveKinds) {
        if (l_kind.m_nKind == a_nKind) {
            return &l_kind;
        }
    }
    return nullptr;
}

}  // namespace

CTavEncapsulatedFile::CTavEncapsulatedFile() : m_nArchiveKind(0)
{
    std::memset(m_header, 0, sizeof(m_header));
}

CTavEncapsulatedFile::~CTavEncapsulatedFile()
{
    UnloadResourceTable();
}

// Maps a position in the trying order to a kind: 0 gives 4, 1 gives 0, 4 gives 3. Positions
// outside the table give -1, so a caller can count up until it sees that.
int CTavEncapsulatedFile::GetArchiveKindInOrder(int a_nOrder)
{
    if (a_nOrder < 0 || a_nOrder >= kArchiveKindCount) {
        return -1;
    }
    return kArchiveKinds[a_nOrder].m_nKind;
}

uint16_t CTavEncapsulatedFile::GetArchiveKindType(int a_nKind)
{
    const ArchiveKind* l_pKind = FindKind(a_nKind);
    return l_pKind != nullptr ? l_pKind->m_nType : 0xFFFF;
}

const char* CTavEncapsulatedFile::GetArchiveKindFileType(int a_nKind)
{
    const ArchiveKind* l_pKind = FindKind(a_nKind);
    return l_pKind != nullptr ? l_pKind->m_pFileType : nullptr;
}

bool CTavEncapsulatedFile::ReadHeader(const uint8_t* a_pHeader, int a_nKind, uint64_t a_nFileSize,
                                      CTavEncapsulatedHeader& r_header, const char*& r_pReason)
{
    // Null for an unknown kind; the test below checks it before memcmp reads through it.
    const char* l_pExpected = GetArchiveKindFileType(a_nKind);
    CTavByteReader l_reader(a_pHeader, kHeaderSize);
    char l_type[4];
    char l_version[4];
    l_reader.ReadBytes(l_type, 4);
    l_reader.ReadBytes(l_version, 4);
    r_header.m_nLanguageCount = l_reader.ReadU32();
    r_header.m_nDescriptionSize = l_reader.ReadU32();
    r_header.m_nEntryCount = l_reader.ReadU32();
    r_header.m_nDescriptionOffset = l_reader.ReadU32();
    r_header.m_nKeyListOffset = l_reader.ReadU32();
    r_header.m_nResourceListOffset = l_reader.ReadU32();
    if (l_pExpected == nullptr || std::memcmp(l_type, l_pExpected, 4) != 0) {
        r_pReason = "wrong file type for its extension";
        return false;
    }
    if (std::memcmp(l_version, "V1.0", 4) != 0 && std::memcmp(l_version, "V1.1", 4) != 0) {
        r_pReason = "version is neither V1.0 nor V1.1";
        return false;
    }
    // The entry count comes from the file, so both lists are measured against the real file size
    // before anyone allocates or reads by that count.
    if (!TavRegionFits(a_nFileSize, r_header.m_nKeyListOffset, r_header.m_nEntryCount, kKeyRecordSize)) {
        r_pReason = "key list lies outside the file";
        return false;
    }
    if (!TavRegionFits(a_nFileSize, r_header.m_nResourceListOffset, r_header.m_nEntryCount, kResourceRecordSize)) {
        r_pReason = "resource list lies outside the file";
        return false;
    }
    // An archive without a description may carry any offset, so the offset counts only when the
    // size is not zero.
    if (r_header.m_nDescriptionSize != 0 &&
        !TavRegionFits(a_nFileSize, r_header.m_nDescriptionOffset, r_header.m_nDescriptionSize, 1)) {
        r_pReason = "description lies outside the file";
        return false;
    }
    return true;
}

bool CTavEncapsulatedFile::GetResourceRecord(uint32_t a_nIndex, uint32_t& r_nOffset, uint32_t& r_nSize) const
{
    // Before a load and after an unload the record list is empty, so every index fails here and
    // the outputs stay untouched.
    if (a_nIndex >= m_records.size()) {
        return false;
    }
    r_nOffset = m_records[a_nIndex].m_nOffset;
    r_nSize = m_records[a_nIndex].m_nSize;
    return true;
}

void CTavEncapsulatedFile::ReadDescription(const std::vector<uint8_t>& a_bytes, uint32_t a_nLanguageCount)
{
    CTavByteReader l_reader(a_bytes);
    for (uint32_t i = 0; i < a_nLanguageCount; ++i) {
        const uint32_t l_nLanguage = l_reader.ReadU32();
        const uint32_t l_nLength = l_reader.ReadU32();
        // A record that would run past the end of the area ends the walk.
        const uint8_t* l_pText = l_reader.Take(l_nLength);
        // The length limit keeps the cast to int below from turning negative.
        if (l_reader.HasFailed() || l_nLength > 0x7FFFFFFFu) {
            break;
        }
        // Language ids are small numbers; a text keyed by twice its id must stay a valid int.
        if (l_nLanguage > 0x3FFFFFFFu) {
            // Take has already moved past this text, so the reader stands on the next record and
            // the walk can go on. The limit itself still passes: 0x3FFFFFFF doubled is 0x7FFFFFFE,
            // which leaves room for one more.
            continue;
        }
        // The archive editor stores each text with a terminating zero byte and counts it in the
        // length; other writers store the characters only. Both mean the same text.
        uint32_t l_nTextLength = l_nLength;
        // One zero byte at most is dropped: a length of 4 holding "abc" and a zero becomes 3,
        // while a plain "abc" of length 3 stays as it is.
        if (l_nTextLength > 0 && l_pText[l_nTextLength - 1] == 0) {
            --l_nTextLength;
        }
        CTavString l_sText(reinterpret_cast<const char*>(l_pText), static_cast<int>(l_nTextLength));
        m_description.AddString(static_cast<int>(l_nLanguage), l_sText, 0);
    }
}

int CTavEncapsulatedFile::LoadResourceTable(int a_nArchiveKind)
{
    // A second call keeps the loaded table and does not look at the kind it was given.
    if (m_bTableLoaded) {
        return 1;
    }
    if (FindKind(a_nArchiveKind) == nullptr) {
        return 0;
    }
    m_nArchiveKind = static_cast<uint8_t>(a_nArchiveKind);
    CTavFile l_file(m_sName, GetOpenType(), "rb");
    if (!l_file.IsOpen()) {
        return 0;
    }
    const int64_t l_nSize = l_file.GetSize();
    if (l_nSize < 0) {
        TavResLog("Archive %s: its size cannot be read", m_sName.CStr());
        return 0;
    }
    m_nFileSize = static_cast<uint64_t>(l_nSize);

    std::vector<uint8_t> l_headerBytes;
    if (!TavReadFileRegion(l_file, m_nFileSize, 0, kHeaderSize, l_headerBytes)) {
        TavResLog("Archive %s refused: shorter than its %u-byte header", m_sName.CStr(), kHeaderSize);
        return 0;
    }
    CTavEncapsulatedHeader l_header;
    const char* l_pReason = "";
    if (!ReadHeader(l_headerBytes.data(), a_nArchiveKind, m_nFileSize, l_header, l_pReason)) {
        TavResLog("Archive %s refused: %s", m_sName.CStr(), l_pReason);
        return 0;
    }
    if (l_header.m_nDescriptionSize != 0) {
        std::vector<uint8_t> l_description;
        if (!TavReadFileRegion(l_file, m_nFileSize, l_header.m_nDescriptionOffset, l_header.m_nDescriptionSize,
                               l_description)) {
            TavResLog("Archive %s refused: its description cannot be read", m_sName.CStr());
            return 0;
        }
        ReadDescription(l_description, l_header.m_nLanguageCount);
    }
    std::vector<uint8_t> l_list;
    // The count is widened to 64 bits before the multiplication, as a large 32-bit count times the
    // record size could wrap to a small number.
    if (!TavReadFileRegion(l_file, m_nFileSize, l_header.m_nResourceListOffset,
                           static_cast<uint64_t>(l_header.m_nEntryCount) * kResourceRecordSize, l_list)) {
        // The texts were added above, and UnloadResourceTable does nothing while the loaded flag
        // is clear, so they must be removed here or a later load would add to them.
        m_description.ClearLocStrings();
        TavResLog("Archive %s refused: its resource list cannot be read", m_sName.CStr());
        return 0;
    }
    // Header and records are stored only once every read has succeeded.
    std::memcpy(m_header, l_headerBytes.data(), kHeaderSize);
    CTavByteReader l_reader(l_list);
    m_records.resize(l_header.m_nEntryCount);
    for (Record& l_record : m_records) {
        l_record.m_nOffset = l_reader.ReadU32();
        l_record.m_nSize = l_reader.ReadU32();
    }
    m_bTableLoaded = 1;
    return 1;
}

void CTavEncapsulatedFile::UnloadResourceTable()
{
    if (!m_bTableLoaded) {
        return;
    }
    m_records.clear();
    // Clearing alone keeps the vector's capacity; this asks for the memory back as well.
    m_records.shrink_to_fit();
    m_description.ClearLocStrings();
    std::memset(m_header, 0, sizeof(m_header));
    m_bTableLoaded = 0;
}
