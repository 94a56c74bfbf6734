/*
 * Fetches texts by number from a talk-table file on disk. Open checks the header and keeps the
 * path, language and string count, but neither a handle nor any text. GetString then opens the
 * file anew for each accepted reference, checks the header again and goes from entry to text. Its
 * failures all give an empty string, which a caller cannot tell from a text that is empty.
 */
#include "qdvlauncher/tlktable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/os.h"

namespace qdv::launcher {

namespace tlktable_cpp {

constexpr size_t kHeaderSize = 20;
constexpr uint64_t kEntrySizeV3 = 40;
// Offset and length lie at 28 and 32 in both layouts and end at byte 36, so only the stride
// differs.
constexpr uint64_t kEntrySizeOther = 36;

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would overflow
// at << 24.
uint32_t ReadU32(const unsigned char* a_pBytes)
{
    return static_cast<uint32_t>(a_pBytes[0]) | static_cast<uint32_t>(a_pBytes[1]) << 8 |
           static_cast<uint32_t>(a_pBytes[2]) << 16 | static_cast<uint32_t>(a_pBytes[3]) << 24;
}

// The file, open only for the one call.
class CFile {
public:
    explicit CFile(const std::string& a_sPath) : m_hFile(::open(a_sPath.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~CFile()
    {
        if (m_hFile >= 0) {
            ::close(m_hFile);
        }
    }
    // A copy would close the same descriptor twice.
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    bool IsOpen() const { return m_hFile >= 0; }
    bool Size(uint64_t& r_nSize) const
    {
        struct stat l_info;
        // A directory can also be opened read-only, hence the test for a regular file.
        if (::fstat(m_hFile, &l_info) != 0 || !S_ISREG(l_info.st_mode)) {
            return false;
        }
        r_nSize = static_cast<uint64_t>(l_info.st_size);
        return true;
    }
    bool ReadAt(uint64_t a_nOffset, void* r_pOut, size_t a_nCount) const
    {
        return qdv::os::ReadFullyAt(m_hFile, a_nOffset, r_pOut, a_nCount);
    }

private:
    int m_hFile;
};

bool ReadHeader(const CFile& a_file, uint64_t a_nSize, unsigned char (&r_header)[kHeaderSize])
{
    return a_nSize >= kHeaderSize && a_file.ReadAt(0, r_header, kHeaderSize) && std::memcmp(r_header, "TLK ", 4) == 0;
}

}  // namespace tlktable_cpp

bool CTlkTable::Open(const std::string& a_sPath)
{
    m_sFileName = a_sPath;
    m_bLoaded = false;
    tlktable_cpp::CFile l_file(a_sPath);
    unsigned char l_header[tlktable_cpp::kHeaderSize];
    if (!l_file.IsOpen() || !l_file.Size(m_nFileSize) || !tlktable_cpp::ReadHeader(l_file, m_nFileSize, l_header)) {
        return false;
    }
    m_nLanguage = static_cast<int32_t>(tlktable_cpp::ReadU32(l_header + 8));
    // A count of 0x80000000 or more turns negative here, and GetString then refuses every
    // reference.
    m_nStringCount = static_cast<int32_t>(tlktable_cpp::ReadU32(l_header + 12));
    m_bLoaded = true;
    return true;
}

std::string CTlkTable::GetString(int32_t a_nStrRef)
{
    if (!m_bLoaded || a_nStrRef < 0 || a_nStrRef >= m_nStringCount) {
        return std::string();
    }
    tlktable_cpp::CFile l_file(m_sFileName);
    unsigned char l_header[tlktable_cpp::kHeaderSize];
    // The file may have changed since Open, so size and header are taken afresh; the count remains
    // the one from Open.
    if (!l_file.IsOpen() || !l_file.Size(m_nFileSize) || !tlktable_cpp::ReadHeader(l_file, m_nFileSize, l_header)) {
        return std::string();
    }
    const uint64_t l_nEntrySize =
        std::memcmp(l_header + 4, "V3.0", 4) == 0 ? tlktable_cpp::kEntrySizeV3 : tlktable_cpp::kEntrySizeOther;
    const uint64_t l_nEntryAt = tlktable_cpp::kHeaderSize + static_cast<uint64_t>(a_nStrRef) * l_nEntrySize;
    unsigned char l_entry[tlktable_cpp::kEntrySizeV3];
    if (l_nEntryAt + l_nEntrySize > m_nFileSize || !l_file.ReadAt(l_nEntryAt, l_entry, l_nEntrySize)) {
        return std::string();
    }
    const uint64_t l_nLength = tlktable_cpp::ReadU32(l_entry + 32);
    if (l_nLength == 0) {
        return std::string();
    }
    // Start and length in 64 bits: neither may take the text past the end of the file.
    const uint64_t l_nStart = static_cast<uint64_t>(tlktable_cpp::ReadU32(l_header + 16)) + tlktable_cpp::ReadU32(l_entry + 28);
    // The first test keeps the subtraction from going below zero. With 63 bytes and a start of 60,
    // length 3 passes and 4 does not.
    if (l_nStart > m_nFileSize || l_nLength > m_nFileSize - l_nStart) {
        return std::string();
    }
    std::string l_sText(static_cast<size_t>(l_nLength), '\0');
    if (!l_file.ReadAt(l_nStart, l_sText.data(), l_sText.size())) {
        return std::string();
    }
    return l_sText;
}

}  // namespace qdv::launcher
