// CTavFile: a C stdio stream behind an aliased name.
//
//   "LOGS:qdgameLog1", 10  -> alias list -> ".\logs\qdgameLog1.txt" -> ToNative -> fopen
//
// Without a root there is no alias list, so nothing opens; a name that resolves to a folder does
// not open either (fopen would accept a folder for reading on this system, unlike the original's).
#include "tavbase/tavfile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/os.h"
#include "platform/path.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavfilethread.h"

namespace {

// Element size and count as fread/fwrite take them; false for a negative value or a product that
// the int result could not carry.
bool FileTransferValid(int a_nElementSize, int a_nCount)
{
    return a_nElementSize > 0 && a_nCount > 0 && static_cast<int64_t>(a_nElementSize) * a_nCount <= INT_MAX;
}

// The system's path of an aliased name; empty without an alias list, for an unknown alias or for
// a folder.
std::string NativeFileName(const CTavString& a_sName, uint16_t a_nType)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return std::string();
    }
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(a_sName, a_nType);
    if (l_sPath.IsEmpty()) {
        return std::string();
    }
    std::string l_sNative = qdv::path::ToNative(l_sPath.CStr());
    if (l_sNative.empty() || qdv::os::IsDirectory(l_sNative)) {
        return std::string();
    }
    return l_sNative;
}

}  // namespace

CTavFile::CTavFile(const CTavString& a_sName, uint16_t a_nType, const char* a_pMode)
    : m_pInternal(new CTavFileInternal())
{
    if (a_pMode == nullptr) {
        return;
    }
    const std::string l_sNative = NativeFileName(a_sName, a_nType);
    if (!l_sNative.empty()) {
        m_pInternal->m_pStream = std::fopen(l_sNative.c_str(), a_pMode);
    }
}

CTavOverwriteFile::CTavOverwriteFile(const CTavString& a_sName, uint16_t a_nType) : CTavFile(a_sName, a_nType, nullptr)
{
    const std::string l_sNative = NativeFileName(a_sName, a_nType);
    if (l_sNative.empty()) {
        return;
    }
    const int l_nFile = ::open(l_sNative.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (l_nFile < 0) {
        return;
    }
    m_pInternal->m_pStream = ::fdopen(l_nFile, "w");  // "w" on a descriptor empties nothing
    if (m_pInternal->m_pStream == nullptr) {
        ::close(l_nFile);
    }
}

CTavOverwriteFile::~CTavOverwriteFile()
{
    Close();
}

bool CTavOverwriteFile::Close()
{
    std::FILE* l_pStream = m_pInternal->m_pStream;
    if (l_pStream == nullptr) {
        return false;
    }
    m_pInternal->m_pStream = nullptr;
    const bool l_bFlushed = std::fflush(l_pStream) == 0;
    // The descriptor's position counts only what reached the file, also after a failed flush.
    const off_t l_nEnd = ::lseek(fileno(l_pStream), 0, SEEK_CUR);
    const bool l_bCut = l_nEnd >= 0 && ::ftruncate(fileno(l_pStream), l_nEnd) == 0;
    const bool l_bClosed = std::fclose(l_pStream) == 0;
    return l_bFlushed && l_bCut && l_bClosed;
}

bool CTavOverwriteFile::WriteWhole(const CTavString& a_sName, uint16_t a_nType, const void* a_pData, int64_t a_nBytes)
{
    if (a_nBytes < 0 || a_nBytes > INT_MAX) {
        return false;
    }
    CTavOverwriteFile l_file(a_sName, a_nType);
    const int l_nBytes = static_cast<int>(a_nBytes);
    const bool l_bWritten = l_nBytes == 0 || l_file.Write(a_pData, 1, l_nBytes) == l_nBytes;
    return l_file.Close() && l_bWritten;
}
CTavFile::~CTavFile()
{
    if (m_pInternal->m_pStream != nullptr) {
        if (m_pInternal->m_bAsyncUsed) {
            // The worker must not read from a stream that is being closed.
            TavGetFileThread().CancelRead(m_pInternal->m_pStream);
        }
        std::fclose(m_pInternal->m_pStream);
    }
    delete m_pInternal;
}

bool CTavFile::IsOpen() const
{
    return m_pInternal->m_pStream != nullptr;
}

bool CTavFile::Flush()
{
    return m_pInternal->m_pStream != nullptr && std::fflush(m_pInternal->m_pStream) == 0;
}

int64_t CTavFile::GetSize()
{
    std::FILE* l_pStream = m_pInternal->m_pStream;
    if (l_pStream == nullptr) {
        return -1;
    }
    std::fflush(l_pStream);
    off_t l_nPosition = ftello(l_pStream);
    if (l_nPosition < 0) {
        return -1;
    }
    if (fseeko(l_pStream, 0, SEEK_END) != 0) {
        return -1;
    }
    off_t l_nSize = ftello(l_pStream);
    fseeko(l_pStream, l_nPosition, SEEK_SET);
    return l_nSize < 0 ? -1 : static_cast<int64_t>(l_nSize);
}

int CTavFile::Read(void* a_pBuffer, int a_nElementSize, int a_nCount)
{
    if (m_pInternal->m_pStream == nullptr || a_pBuffer == nullptr || !FileTransferValid(a_nElementSize, a_nCount)) {
        return 0;
    }
    size_t l_nRead = std::fread(a_pBuffer, static_cast<size_t>(a_nElementSize), static_cast<size_t>(a_nCount),
                                m_pInternal->m_pStream);
    return a_nElementSize * static_cast<int>(l_nRead);
}

int CTavFile::Write(const void* a_pBuffer, int a_nElementSize, int a_nCount)
{
    if (m_pInternal->m_pStream == nullptr || a_pBuffer == nullptr || !FileTransferValid(a_nElementSize, a_nCount)) {
        return 0;
    }
    size_t l_nWritten = std::fwrite(a_pBuffer, static_cast<size_t>(a_nElementSize),
                                    static_cast<size_t>(a_nCount), m_pInternal->m_pStream);
    return a_nElementSize * static_cast<int>(l_nWritten);
}

int CTavFile::WriteString(const CTavString& a_sText)
{
    int l_nLength = a_sText.GetLength();
    if (m_pInternal->m_pStream == nullptr || l_nLength == 0) {
        return 0;
    }
    return static_cast<int>(std::fwrite(a_sText.CStr(), 1, static_cast<size_t>(l_nLength), m_pInternal->m_pStream));
}

bool CTavFile::Seek(long a_nOffset, int a_nOrigin)
{
    return m_pInternal->m_pStream != nullptr && std::fseek(m_pInternal->m_pStream, a_nOffset, a_nOrigin) == 0;
}

bool CTavFile::SeekBeginning()
{
    return Seek(0, SEEK_SET);
}

bool CTavFile::SeekToEnd()
{
    return Seek(0, SEEK_END);
}

int64_t CTavFile::Tell()
{
    if (m_pInternal->m_pStream == nullptr) {
        return 0;
    }
    return static_cast<int64_t>(ftello(m_pInternal->m_pStream));
}

int CTavFile::ReadString(CTavString& r_sText, int a_nMaximum)
{
    if (m_pInternal->m_pStream == nullptr || a_nMaximum < 0) {
        return 0;
    }
    // Read in steps, so a generous maximum costs memory only for the bytes that are there.
    std::string l_sBytes;
    char l_aChunk[4096];
    while (static_cast<int>(l_sBytes.size()) < a_nMaximum) {
        const size_t l_nWant = std::min(sizeof(l_aChunk), static_cast<size_t>(a_nMaximum) - l_sBytes.size());
        const size_t l_nRead = std::fread(l_aChunk, 1, l_nWant, m_pInternal->m_pStream);
        l_sBytes.append(l_aChunk, l_nRead);
        if (l_nRead < l_nWant) {
            break;
        }
    }
    r_sText = l_sBytes.c_str();
    return static_cast<int>(l_sBytes.size());
}

int CTavFile::WriteText(const char* a_pText)
{
    if (m_pInternal->m_pStream == nullptr || a_pText == nullptr || a_pText[0] == '\0') {
        return 0;
    }
    return static_cast<int>(std::fwrite(a_pText, 1, std::strlen(a_pText), m_pInternal->m_pStream));
}

void CTavFile::ReadAsync(void* a_pBuffer, int a_nElementSize, int a_nCount)
{
    // A file that did not open still hands over a request: it completes at once with 0 bytes, so
    // a caller polling for done is not left waiting.
    m_pInternal->m_bAsyncUsed = true;
    TavGetFileThread().StartRead(a_pBuffer, a_nElementSize, a_nCount, m_pInternal->m_pStream);
}

bool CTavFile::IsAsyncReadDone() const
{
    return TavGetFileThread().IsDone();
}

int CTavFile::GetAsyncBytesRead() const
{
    return TavGetFileThread().GetBytesRead();
}
