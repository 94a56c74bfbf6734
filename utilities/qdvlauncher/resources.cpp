/*
 * Finds a resource by name and type in an ordered list of folders and key files and hands back its
 * bytes. A folder source is a plain file lookup by name plus extension. A key file source leads
 * from the key's header to its key table, from the matching id to an archive's name, and from that
 * archive's table to the data. The header fields are kept in members that are filled and reset
 * around a lookup, so lookups on one object must not overlap. Offsets and sizes taken from a file
 * are checked against its length before they are used.
 */
#include "qdvlauncher/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/os.h"
#include "platform/path.h"
#include "tavbase/erffile.h"

namespace qdv::launcher {

namespace resources_cpp {

constexpr size_t kKeyHeaderSize = 64;
constexpr uint64_t kKeyEntrySize = 22;
constexpr uint64_t kFileEntrySize = 12;
constexpr size_t kBifHeaderSize = 24;
constexpr uint64_t kVariableEntrySize = 16;
// A key's id holds two numbers: these low 20 bits index the archive's variable table and the upper
// 12 pick the archive. The id 0x00300005 means entry 5 of archive 3.
constexpr uint32_t kIndexMask = 0xFFFFF;
constexpr size_t kNameSize = 16;

uint32_t ReadU32(const unsigned char* a_pBytes)
{
    // Little-endian whatever the host's byte order: 2A 01 00 00 gives 0x12A, or 298. Each byte is
    // widened to unsigned first, because a top byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    return static_cast<uint32_t>(a_pBytes[0]) | static_cast<uint32_t>(a_pBytes[1]) << 8 |
           static_cast<uint32_t>(a_pBytes[2]) << 16 | static_cast<uint32_t>(a_pBytes[3]) << 24;
}

uint16_t ReadU16(const unsigned char* a_pBytes)
{
    return static_cast<uint16_t>(a_pBytes[0] | a_pBytes[1] << 8);
}

// A regular file open for reading, closed when the object goes.
class CFile {
public:
    explicit CFile(const std::string& a_sPath) : m_hFile(::open(a_sPath.c_str(), O_RDONLY | O_CLOEXEC))
    {
        struct stat l_info;
        // A directory can be opened read-only too, so the type is checked on the open descriptor.
        // A refused file leaves the handle at -1, which keeps the destructor from closing it a
        // second time.
        if (m_hFile >= 0 && (::fstat(m_hFile, &l_info) != 0 || !S_ISREG(l_info.st_mode))) {
            ::close(m_hFile);
            m_hFile = -1;
        } else if (m_hFile >= 0) {
            m_nSize = static_cast<uint64_t>(l_info.st_size);
        }
    }
    ~CFile()
    {
        if (m_hFile >= 0) {
            ::close(m_hFile);
        }
    }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    bool IsOpen() const { return m_hFile >= 0; }
    uint64_t Size() const { return m_nSize; }
    // a_nCount bytes at a_nOffset, only when they lie inside the file.
    bool ReadAt(uint64_t a_nOffset, void* r_pOut, uint64_t a_nCount) const
    {
        // Compared by subtraction because a_nOffset + a_nCount could wrap round. With a size of
        // 100, offset 90 and count 20, the test is 20 > 10 and the read is refused.
        if (a_nOffset > m_nSize || a_nCount > m_nSize - a_nOffset) {
            return false;
        }
        // A count of zero succeeds without touching r_pOut, so the data pointer of an empty buffer
        // may be passed.
        return a_nCount == 0 || qdv::os::ReadFullyAt(m_hFile, a_nOffset, r_pOut, static_cast<size_t>(a_nCount));
    }

private:
    int m_hFile = -1;
    uint64_t m_nSize = 0;
};

// The launcher's types: the archive editor's table without the wave effects (5), the packed
// creature (2028) and the id list (9996), with the movie and module formats added after it.
struct ExtraType {
    uint16_t nType;
    const char* pExtension;
};
constexpr ExtraType kAddedTypes[] = {{2063, ".bik"}, {2064, ".ndb"}, {2065, ".ptm"}, {2066, ".ptt"}};

bool IsDroppedType(uint16_t a_nType)
{
    return a_nType == 5 || a_nType == 2028 || a_nType == 9996;
}

std::string FolderOf(const std::string& a_sPath)
{
    // The slash is kept so that a file name can be appended directly: "data/chitin.key" gives
    // "data/", and a bare "chitin.key" gives "./".
    const size_t l_nSlash = a_sPath.rfind('/');
    return l_nSlash == std::string::npos ? std::string("./") : a_sPath.substr(0, l_nSlash + 1);
}

}  // namespace resources_cpp

CResources::~CResources()
{
    // Passing the stored name itself makes the comparison in CloseKeyFile match, so the reset is
    // certain to run.
    CloseKeyFile(m_sKeyFileName);
    m_sources.clear();
}

bool CResources::AddFolder(const std::string& a_sFolder)
{
    // Nothing is checked on disk here. The order of the AddFolder and AddKeyFile calls is the
    // search order, so an earlier source hides the same resource in a later one.
    m_sources.push_back({a_sFolder, Kind::kFolder});
    return true;
}

bool CResources::AddKeyFile(const std::string& a_sPath)
{
    m_sources.push_back({a_sPath, Kind::kKeyFile});
    return true;
}

bool CResources::OpenKeyFile(const std::string& a_sPath)
{
    // Stored before anything can fail, so that CloseKeyFile with the same path matches even after
    // a failed open.
    m_sKeyFileName = a_sPath;
    resources_cpp::CFile l_file(a_sPath);
    unsigned char l_header[resources_cpp::kKeyHeaderSize];
    if (!l_file.IsOpen() || !l_file.ReadAt(0, l_header, sizeof(l_header)) || std::memcmp(l_header, "KEY ", 4) != 0) {
        return false;
    }
    // Only the header's numbers are kept; l_file closes on return. LookInKeyFile opens the key
    // again and compares this size to notice a change in between.
    m_nKeyFileSize = l_file.Size();
    m_nArchiveCount = static_cast<int32_t>(resources_cpp::ReadU32(l_header + 8));
    m_nKeyCount = static_cast<int32_t>(resources_cpp::ReadU32(l_header + 12));
    m_nFileTableOffset = resources_cpp::ReadU32(l_header + 16);
    m_nKeyTableOffset = resources_cpp::ReadU32(l_header + 20);
    m_bLoaded = true;
    return true;
}

bool CResources::CloseKeyFile(const std::string& a_sPath)
{
    if (a_sPath != m_sKeyFileName) {
        return false;
    }
    m_bLoaded = false;
    m_nKeyFileSize = 0;
    m_nArchiveCount = 0;
    m_nKeyCount = 0;
    m_nKeyTableOffset = 0;
    m_nFileTableOffset = 0;
    m_sKeyFileName.clear();
    return true;
}

std::string CResources::GetExtension(uint16_t a_nType)
{
    // This test must come before the table search, which could otherwise supply an extension for a
    // dropped type.
    if (resources_cpp::IsDroppedType(a_nType)) {
        return std::string();
    }
    const TERFResourceTypeTable& l_table = TERFResourceTypeTable::Get();
    for (int i = 0; i < TERFResourceTypeTable::kSlotCount; ++i) {
        const TERFResourceTypeTable::Slot& l_slot = l_table.GetSlot(i);
        if (l_slot.m_bFilled && l_slot.m_nType == a_nType) {
            return l_slot.m_sExtension;
        }
    }
    for (const resources_cpp::ExtraType& l_type : resources_cpp::kAddedTypes) {
        if (l_type.nType == a_nType) {
            return l_type.pExtension;
        }
    }
    // An unknown type gives the same empty text as a dropped one, and GetResource then looks for a
    // file without an extension.
    return std::string();
}

bool CResources::GetResource(const std::string& a_sName, uint16_t a_nType, QByteArray* r_pStream)
{
    if (r_pStream == nullptr) {
        return false;
    }
    r_pStream->clear();
    // The name up to its first zero byte, at most 16 characters.
    std::string l_sName = a_sName.substr(0, a_sName.find('\0'));
    // Key entries hold no more than 16 characters, so a longer name is cut, and the cut name is
    // used for folders as well.
    if (l_sName.size() > resources_cpp::kNameSize) {
        l_sName.resize(resources_cpp::kNameSize);
    }
    for (const Source& l_source : m_sources) {
        if (l_source.kind == Kind::kFolder) {
            // A name with a separator or ".." would read outside the folder.
            if (!qdv::path::IsPlainFileName(l_sName)) {
                continue;
            }
            // The parts are joined as they stand, so a folder source needs its own trailing
            // separator.
            const std::string l_sPath = qdv::path::ToNative(l_source.sPath + l_sName + GetExtension(a_nType));
            resources_cpp::CFile l_file(l_sPath);
            if (!l_file.IsOpen()) {
                continue;
            }
            // An empty file is a valid find: the array has no bytes, the read of zero bytes
            // succeeds and the result is true.
            QByteArray l_bytes(static_cast<qsizetype>(l_file.Size()), '\0');
            if (!l_file.ReadAt(0, l_bytes.data(), l_file.Size())) {
                continue;
            }
            *r_pStream = std::move(l_bytes);
            return true;
        }
        bool l_bFound = false;
        const bool l_bRead = LookInKeyFile(l_source.sPath, l_sName, a_nType, *r_pStream, l_bFound);
        // Resets the header fields after success and failure alike, so that the next key file
        // starts from a clean state.
        CloseKeyFile(l_source.sPath);
        if (l_bFound) {
            // A key that lists the resource settles the search even when its data can't be read:
            // later sources are not tried and the caller gets false with an empty stream.
            if (!l_bRead) {
                r_pStream->clear();
            }
            return l_bRead;
        }
    }
    r_pStream->clear();
    return false;
}

bool CResources::LookInKeyFile(const std::string& a_sKeyFile, const std::string& a_sName, uint16_t a_nType,
                               QByteArray& r_stream, bool& r_bFound)
{
    r_bFound = false;
    if (!OpenKeyFile(a_sKeyFile)) {
        return false;
    }
    resources_cpp::CFile l_key(a_sKeyFile);
    if (!l_key.IsOpen() || l_key.Size() != m_nKeyFileSize) {
        // Gone or changed since its header was read: the search ends here, as for a damaged archive.
        r_bFound = true;
        return false;
    }
    // The whole key table must lie in the file before any entry is read.
    const uint64_t l_nKeyCount = m_nKeyCount > 0 ? static_cast<uint64_t>(m_nKeyCount) : 0;
    // Dividing the room left avoids an overflow in count times entry size and bounds the
    // allocation below. In a file of 1000 bytes with the table at 120, 880 / 22 allows up to 40
    // entries.
    if (m_nKeyTableOffset > m_nKeyFileSize ||
        l_nKeyCount > (m_nKeyFileSize - m_nKeyTableOffset) / resources_cpp::kKeyEntrySize) {
        return false;
    }
    std::vector<unsigned char> l_table(static_cast<size_t>(l_nKeyCount * resources_cpp::kKeyEntrySize));
    if (!l_key.ReadAt(m_nKeyTableOffset, l_table.data(), l_table.size())) {
        return false;
    }
    uint32_t l_nId = 0;
    // The loop stops at the first match, so of duplicate entries the earliest one counts.
    for (uint64_t i = 0; i < l_nKeyCount && !r_bFound; ++i) {
        const unsigned char* l_pEntry = l_table.data() + i * resources_cpp::kKeyEntrySize;
        // A name of the full 16 characters has no terminating zero, hence the bounded length. The
        // comparison that follows is exact, including upper and lower case.
        const size_t l_nNameLength = strnlen(reinterpret_cast<const char*>(l_pEntry), resources_cpp::kNameSize);
        if (resources_cpp::ReadU16(l_pEntry + 16) == a_nType && l_nNameLength == a_sName.size() &&
            std::memcmp(l_pEntry, a_sName.data(), l_nNameLength) == 0) {
            l_nId = resources_cpp::ReadU32(l_pEntry + 18);
            r_bFound = true;
        }
    }
    // False with r_bFound unset sends GetResource on to the next source. Past this point it is
    // set, so a failure ends the whole search.
    if (!r_bFound) {
        return false;
    }

    // The archive: its file entry, then its name.
    const int64_t l_nArchive = static_cast<int64_t>(l_nId >> 20);
    // The signed comparison also refuses every archive when the header's count reads as negative.
    if (l_nArchive >= m_nArchiveCount) {
        return false;
    }
    unsigned char l_fileEntry[resources_cpp::kFileEntrySize];
    if (!l_key.ReadAt(static_cast<uint64_t>(m_nFileTableOffset) + static_cast<uint64_t>(l_nArchive) * resources_cpp::kFileEntrySize,
                      l_fileEntry, sizeof(l_fileEntry))) {
        return false;
    }
    const uint32_t l_nNameOffset = resources_cpp::ReadU32(l_fileEntry + 4);
    const uint16_t l_nNameLength = resources_cpp::ReadU16(l_fileEntry + 8);
    std::string l_sArchiveName(l_nNameLength, '\0');
    if (!l_key.ReadAt(l_nNameOffset, l_sArchiveName.data(), l_nNameLength)) {
        return false;
    }
    // The stored length may include terminating zeros; the name ends at the first of them.
    l_sArchiveName.resize(strnlen(l_sArchiveName.c_str(), l_sArchiveName.size()));
    if (l_sArchiveName.empty() || qdv::path::LeavesFolder(l_sArchiveName)) {
        return false;
    }

    // The archive's variable entry at the key's resource index, and its bytes.
    resources_cpp::CFile l_archive(qdv::path::ToNative(resources_cpp::FolderOf(a_sKeyFile) + l_sArchiveName));
    unsigned char l_bifHeader[resources_cpp::kBifHeaderSize];
    if (!l_archive.IsOpen() || !l_archive.ReadAt(0, l_bifHeader, sizeof(l_bifHeader))) {
        return false;
    }
    const uint32_t l_nIndex = l_nId & resources_cpp::kIndexMask;
    const uint32_t l_nVariableCount = resources_cpp::ReadU32(l_bifHeader + 8);
    const uint32_t l_nTableOffset = resources_cpp::ReadU32(l_bifHeader + 16);
    unsigned char l_variable[resources_cpp::kVariableEntrySize];
    // The index must lie within the archive's own count, and the entry found there must carry the
    // same index in its low 20 bits. A key that doesn't fit its archive is refused here rather
    // than yielding another resource's bytes.
    if (l_nIndex >= l_nVariableCount ||
        !l_archive.ReadAt(l_nTableOffset + static_cast<uint64_t>(l_nIndex) * resources_cpp::kVariableEntrySize,
                          l_variable, sizeof(l_variable)) ||
        (resources_cpp::ReadU32(l_variable) & resources_cpp::kIndexMask) != l_nIndex) {
        return false;
    }
    const uint32_t l_nDataOffset = resources_cpp::ReadU32(l_variable + 4);
    const uint32_t l_nDataSize = resources_cpp::ReadU32(l_variable + 8);
    QByteArray l_bytes;
    // Checked before the resize, so that a damaged size can't cause an allocation larger than the
    // archive itself.
    if (l_nDataOffset > l_archive.Size() || l_nDataSize > l_archive.Size() - l_nDataOffset) {
        return false;
    }
    l_bytes.resize(static_cast<qsizetype>(l_nDataSize));
    if (!l_archive.ReadAt(l_nDataOffset, l_bytes.data(), l_nDataSize)) {
        return false;
    }
    // The caller's stream is filled only once the complete data has been read.
    r_stream = std::move(l_bytes);
    return true;
}

}  // namespace qdv::launcher
