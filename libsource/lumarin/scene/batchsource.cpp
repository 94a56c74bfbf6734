/*
 * Keeps a stack of open text sources, each either a C file or a memory block lent by the engine
 * host, and reads lines or raw bytes from them. Opening asks the host's LoadResource hook first
 * and falls back to a file on disk; the new source goes on top. Some readers take a source
 * pointer, others use the innermost one, so the order of opening and closing decides what they
 * read. A set m_pFile marks a file source and selects the read path. Lines come back in the
 * source's own buffer, which the next buffered read overwrites. RunBatchFile ties this together:
 * open, feed lines to the console, close.
 */
#include "lumarin/batchsource.h"

#include <cstring>
#include <string>

#include "lumarin/consolefunc.h"
#include "lumarin/enginehooks.h"
#include "math3d/list.h"
#include "platform/path.h"
#include "tavbase/tavreslog.h"

namespace batchsource_detail {

// The stack of open sources, innermost last. Sources still open at exit are closed with it (their
// files only: the host that lent a block may already be gone).
struct SourceStack {
    List<OpenResource*> m_sources;

    SourceStack() = default;
    // The destructor frees the sources the list points to, so a copied stack would free them
    // twice.
    SourceStack(const SourceStack&) = delete;
    SourceStack& operator=(const SourceStack&) = delete;
    ~SourceStack()
    {
        for (int32_t i = m_sources.Num() - 1; i >= 0; --i) {
            if (m_sources[i]->m_pFile != nullptr) {
                std::fclose(m_sources[i]->m_pFile);
            }
            delete[] m_sources[i]->m_pBuffer;
            delete m_sources[i];
        }
    }
};

// The stack is a function-local static, so it is built on first use and no other static
// initializer can reach it too early.
List<OpenResource*>& Sources()
{
    static SourceStack s_stack;
    return s_stack.m_sources;
}

// Shared by all results of RunBatchFile, so a returned message lasts only until the next run
// writes its own. The "%.1000s" limits keep the path whole up to 1000 characters; the longest
// fixed text around it brings the total to 1030 bytes, within the array.
char s_aBatchMessage[1100];

// Allocates the source and its line buffer and puts it on top of the stack. On success the stack
// owns a_pFile; on nullptr the file or host block still belongs to the caller, who has to release
// it. a_nBufferSize must be at least 1, since the first byte is written here.
OpenResource* PushSource(FILE* a_pFile, const char* a_pName, int a_nBufferSize)
{
    auto* l_pSource = new OpenResource();
    l_pSource->m_pFile = a_pFile;
    std::snprintf(l_pSource->m_aName, sizeof(l_pSource->m_aName), "%s", a_pName);
    // Line counting applies to files only; a host block keeps -1.
    l_pSource->m_nLineNumber = a_pFile != nullptr ? 0 : -1;
    l_pSource->m_pBuffer = new char[static_cast<size_t>(a_nBufferSize)];
    l_pSource->m_pBuffer[0] = '\0';
    l_pSource->m_nBufferSize = a_nBufferSize;
    if (Sources().Add(l_pSource) < 0) {
        delete[] l_pSource->m_pBuffer;
        delete l_pSource;
        return nullptr;
    }
    return l_pSource;
}

OpenResource* InnermostSource()
{
    List<OpenResource*>& l_sources = Sources();
    return l_sources.Num() > 0 ? l_sources[l_sources.Num() - 1] : nullptr;
}

// Bytes a file source holds from its read position on; -1 when that cannot be told.
long FileBytesLeft(FILE* a_pFile)
{
    const long l_nAt = std::ftell(a_pFile);
    if (l_nAt < 0 || std::fseek(a_pFile, 0, SEEK_END) != 0) {
        return -1;
    }
    const long l_nEnd = std::ftell(a_pFile);
    if (std::fseek(a_pFile, l_nAt, SEEK_SET) != 0 || l_nEnd < l_nAt) {
        return -1;
    }
    return l_nEnd - l_nAt;
}

}  // namespace batchsource_detail

namespace bsd = batchsource_detail;

// Pushes a host block as a source. Once LoadResource has returned a block, each failing path hands
// it back through FreeResource, if that hook is set. A block of length 0 still opens, but its
// first line read returns nullptr.
OpenResource* OpenArchiveResource(const char* a_pName, const char* a_pExtension, int* r_pLength)
{
    if (g_engineHooks.LoadResource == nullptr || a_pName == nullptr) {
        return nullptr;
    }
    int l_nLength = 0;
    void* l_pData = g_engineHooks.LoadResource(a_pName, a_pExtension != nullptr ? a_pExtension : "", &l_nLength);
    if (l_pData == nullptr) {
        return nullptr;
    }
    if (l_nLength < 0) {
        TavResLog("Text source: %s has a negative length", a_pName);
        if (g_engineHooks.FreeResource != nullptr) {
            g_engineHooks.FreeResource(l_pData);
        }
        return nullptr;
    }
    OpenResource* l_pSource = bsd::PushSource(nullptr, "", kBatchResourceBufferSize);
    if (l_pSource == nullptr) {
        if (g_engineHooks.FreeResource != nullptr) {
            g_engineHooks.FreeResource(l_pData);
        }
        return nullptr;
    }
    // m_pData keeps the start of the block for FreeResource, while m_pCursor moves forward with
    // each read.
    l_pSource->m_pData = l_pData;
    l_pSource->m_pCursor = static_cast<const char*>(l_pData);
    l_pSource->m_nRemaining = l_nLength;
    if (r_pLength != nullptr) {
        *r_pLength = l_nLength;
    }
    return l_pSource;
}

// r_pLength is written only when the host supplies the resource; for a disk file it stays
// untouched, so callers should set it beforehand. a_bResourceOnly has an effect only while a
// LoadResource hook is installed.
OpenResource* OpenBatchSource(const char* a_pName, const char* a_pExtension, int* r_pLength, int a_bResourceOnly)
{
    if (a_pName == nullptr) {
        return nullptr;
    }
    const char* l_pExtension = a_pExtension != nullptr ? a_pExtension : "";
    if (g_engineHooks.LoadResource != nullptr) {
        if (OpenResource* l_pSource = OpenArchiveResource(a_pName, l_pExtension, r_pLength)) {
            return l_pSource;
        }
        if (a_bResourceOnly) {
            return nullptr;
        }
    }
    std::string l_sFile = a_pName;
    // The extension may come with or without its dot: "setup" with "cfg" or ".cfg" both give
    // "setup.cfg", and an empty extension leaves the name alone.
    if (l_pExtension[0] == '.') {
        l_sFile += l_pExtension;
    } else if (l_pExtension[0] != '\0') {
        l_sFile += '.';
        l_sFile += l_pExtension;
    }
    // Using >= leaves room for the terminator, so PushSource stores the name uncut.
    if (l_sFile.size() >= sizeof(OpenResource::m_aName)) {
        TavResLog("Text source: file name too long: %.63s...", l_sFile.c_str());
        return nullptr;
    }
    if (!qdv::path::IsPlainFileName(l_sFile)) {
        TavResLog("Text source: not a plain file name: %s", l_sFile.c_str());
        return nullptr;
    }
    // Binary mode keeps byte counts and seek positions exact, but leaves '\r' in the lines for the
    // reader to strip.
    FILE* l_pFile = std::fopen(qdv::path::ToNative(".\\" + l_sFile).c_str(), "rb");
    if (l_pFile == nullptr) {
        return nullptr;
    }
    OpenResource* l_pSource = bsd::PushSource(l_pFile, l_sFile.c_str(), kBatchFileBufferSize);
    if (l_pSource == nullptr) {
        std::fclose(l_pFile);
    }
    return l_pSource;
}

// On success the stack takes over the FILE, and CloseBatchSource will fclose it. On nullptr the
// caller keeps it.
OpenResource* OpenBatchFile(FILE* a_pFile)
{
    if (a_pFile == nullptr) {
        return nullptr;
    }
    return bsd::PushSource(a_pFile, "Batch process", kBatchFileBufferSize);
}

// Null means the innermost source. Any other pointer is only compared with the open ones and not
// dereferenced, so a pointer to an already closed source can be passed and yields nullptr.
OpenResource* FindBatchSource(OpenResource* a_pSource)
{
    if (a_pSource == nullptr) {
        return bsd::InnermostSource();
    }
    List<OpenResource*>& l_sources = bsd::Sources();
    for (int32_t i = 0; i < l_sources.Num(); ++i) {
        if (l_sources[i] == a_pSource) {
            return a_pSource;
        }
    }
    return nullptr;
}

char* ReadConsoleLine(OpenResource* a_pSource)
{
    if (a_pSource == nullptr || a_pSource->m_pFile == nullptr) {
        return nullptr;
    }
    ++a_pSource->m_nLineNumber;
    // fgets may write kBatchFileLinePiece + 1 bytes including the terminator, so that sum must not
    // exceed kBatchFileBufferSize, the size file sources are given.
    return std::fgets(a_pSource->m_pBuffer, kBatchFileLinePiece + 1, a_pSource->m_pFile);
}

// Copies up to and including the next '\n'. With "ab\ncd" left, the calls return "ab\n", then
// "cd", then nullptr.
char* ReadResourceLine(OpenResource* a_pSource)
{
    if (a_pSource == nullptr || a_pSource->m_pFile != nullptr || a_pSource->m_nRemaining <= 0) {
        return nullptr;
    }
    // One byte is held back for the terminator.
    const size_t l_nRoom = static_cast<size_t>(a_pSource->m_nBufferSize - 1);
    size_t l_nTake = static_cast<size_t>(a_pSource->m_nRemaining);
    // The search is bounded by the remaining length because the host block need not end in a zero
    // byte.
    if (const void* l_pFeed = std::memchr(a_pSource->m_pCursor, '\n', l_nTake)) {
        l_nTake = static_cast<size_t>(static_cast<const char*>(l_pFeed) - a_pSource->m_pCursor) + 1;
    }
    if (l_nTake > l_nRoom) {
        l_nTake = l_nRoom;  // a longer line arrives in pieces
    }
    std::memcpy(a_pSource->m_pBuffer, a_pSource->m_pCursor, l_nTake);
    a_pSource->m_pBuffer[l_nTake] = '\0';
    a_pSource->m_pCursor += l_nTake;
    a_pSource->m_nRemaining -= static_cast<int32_t>(l_nTake);
    return a_pSource->m_pBuffer;
}

char* NextSourceLine(OpenResource* a_pSource)
{
    if (a_pSource == nullptr || FindBatchSource(a_pSource) == nullptr) {
        return nullptr;
    }
    return a_pSource->m_pFile != nullptr ? ReadConsoleLine(a_pSource) : ReadResourceLine(a_pSource);
}

char* NextConsoleLine()
{
    OpenResource* l_pSource = bsd::InnermostSource();
    return l_pSource != nullptr ? NextSourceLine(l_pSource) : nullptr;
}

// Reads from the innermost source into its buffer, so the result lasts only until the next
// buffered read.
char* ReadBatchBytes(int a_nCount)
{
    OpenResource* l_pSource = bsd::InnermostSource();
    if (l_pSource == nullptr || a_nCount < 0) {
        return nullptr;
    }
    if (l_pSource->m_pFile != nullptr) {
        if (a_nCount > l_pSource->m_nBufferSize) {
            TavResLog("Text source: %d bytes do not fit the buffer of %s", a_nCount, l_pSource->m_aName);
            return nullptr;
        }
        std::fread(l_pSource->m_pBuffer, 1, static_cast<size_t>(a_nCount), l_pSource->m_pFile);
        return l_pSource->m_pBuffer;
    }
    if (l_pSource->m_nRemaining <= 0) {
        return nullptr;
    }
    if (a_nCount >= l_pSource->m_nBufferSize) {
        TavResLog("Text source: %d bytes do not fit the buffer of a host resource", a_nCount);
        return nullptr;
    }
    // A host block may deliver less than asked: 10 bytes wanted with 4 left copies 4 and ends them
    // with a zero.
    const int l_nTake = a_nCount < l_pSource->m_nRemaining ? a_nCount : l_pSource->m_nRemaining;
    std::memcpy(l_pSource->m_pBuffer, l_pSource->m_pCursor, static_cast<size_t>(l_nTake));
    l_pSource->m_pBuffer[l_nTake] = '\0';
    l_pSource->m_pCursor += l_nTake;
    l_pSource->m_nRemaining -= l_nTake;
    return l_pSource->m_pBuffer;
}

// Unlike ReadBatchBytes, this is not limited by the line buffer, and it refuses a request larger
// than what is left. Ownership depends on the source: a file yields a new[] array that the caller
// must delete[], a host block yields a pointer into itself that must not be deleted and is no
// longer valid once the source is closed.
char* TakeBatchBytes(int a_nCount, OpenResource* a_pSource)
{
    OpenResource* l_pSource = FindBatchSource(a_pSource);
    if (l_pSource == nullptr || a_nCount < 0) {
        return nullptr;
    }
    if (l_pSource->m_pFile != nullptr) {
        // Checking the size first keeps an oversized count from causing a huge allocation.
        const long l_nLeft = bsd::FileBytesLeft(l_pSource->m_pFile);
        if (l_nLeft < 0 || a_nCount > l_nLeft) {
            TavResLog("Text source: %s holds fewer than the %d bytes asked for", l_pSource->m_aName, a_nCount);
            return nullptr;
        }
        char* l_pBytes = new char[static_cast<size_t>(a_nCount) + 1];
        if (std::fread(l_pBytes, 1, static_cast<size_t>(a_nCount), l_pSource->m_pFile) !=
            static_cast<size_t>(a_nCount)) {
            delete[] l_pBytes;
            return nullptr;
        }
        return l_pBytes;
    }
    if (a_nCount > l_pSource->m_nRemaining) {
        TavResLog("Text source: a host resource holds fewer than the %d bytes asked for", a_nCount);
        return nullptr;
    }
    // Binary models are parsed in place, so the block itself is handed out.
    char* l_pBytes = const_cast<char*>(l_pSource->m_pCursor);
    l_pSource->m_pCursor += a_nCount;
    l_pSource->m_nRemaining -= a_nCount;
    return l_pBytes;
}

// Null closes the innermost source, and does nothing if none is open. A source may also be closed
// from the middle of the stack.
void CloseBatchSource(OpenResource* a_pSource)
{
    OpenResource* l_pSource = FindBatchSource(a_pSource);
    if (l_pSource == nullptr) {
        if (a_pSource != nullptr) {
            TavResLog("Text source: closing a source that is not open");
        }
        return;
    }
    if (l_pSource->m_pFile != nullptr) {
        std::fclose(l_pSource->m_pFile);
    } else if (l_pSource->m_pData != nullptr && g_engineHooks.FreeResource != nullptr) {
        g_engineHooks.FreeResource(l_pSource->m_pData);
    }
    List<OpenResource*>& l_sources = bsd::Sources();
    // Rebuilding the list keeps the order, so the innermost source stays last: closing B in A, B,
    // C leaves A, C.
    List<OpenResource*> l_kept;
    for (int32_t i = 0; i < l_sources.Num(); ++i) {
        if (l_sources[i] != l_pSource) {
            l_kept.Add(l_sources[i]);
        }
    }
    l_sources = l_kept;
    delete[] l_pSource->m_pBuffer;
    delete l_pSource;
}

int CountBatchSources() { return bsd::Sources().Num(); }

const char* RunBatchFile(const char* a_pPath)
{
    const char* l_pPath = a_pPath != nullptr ? a_pPath : "";
    // Splits at the first dot and keeps it with the extension: "setup.cfg" becomes "setup" and
    // ".cfg", "a.b.cfg" becomes "a" and ".b.cfg".
    const char* l_pDot = std::strchr(l_pPath, '.');
    const size_t l_nName = l_pDot != nullptr ? static_cast<size_t>(l_pDot - l_pPath) : std::strlen(l_pPath);
    const char* l_pExtension = l_pDot != nullptr ? l_pDot : "";
    if (l_nName > 63 || std::strlen(l_pExtension) > 15) {
        TavResLog("Batch file: name too long: %.80s...", l_pPath);
        std::snprintf(bsd::s_aBatchMessage, sizeof(bsd::s_aBatchMessage), "ERROR:  file name '%.1000s' too long",
                      l_pPath);
        return bsd::s_aBatchMessage;
    }
    const std::string l_sName(l_pPath, l_nName);
    OpenResource* l_pSource = OpenBatchSource(l_sName.c_str(), l_pExtension, nullptr, 0);
    if (l_pSource == nullptr) {
        std::snprintf(bsd::s_aBatchMessage, sizeof(bsd::s_aBatchMessage), "ERROR:  file '%.1000s' doesn't exist",
                      l_pPath);
        return bsd::s_aBatchMessage;
    }
    // Reads by explicit pointer rather than from the innermost source, so a command that opens
    // another source and leaves it open does not divert this loop. If a command closes this
    // source, NextSourceLine no longer finds it and the loop ends.
    while (char* l_pLine = NextSourceLine(l_pSource)) {
        while (*l_pLine == ' ' || *l_pLine == '\t') {
            ++l_pLine;
        }
        // Leading blanks are already skipped, so an indented '#' also marks a comment line.
        if (*l_pLine == '\0' || *l_pLine == '#') {
            continue;
        }
        size_t l_nLength = std::strlen(l_pLine);
        // Trimming from the end removes "\r\n" as well as trailing blanks: "map x \r\n" reaches
        // the console as "map x".
        while (l_nLength > 0 && (l_pLine[l_nLength - 1] == '\n' || l_pLine[l_nLength - 1] == '\r' ||
                                 l_pLine[l_nLength - 1] == '\t' || l_pLine[l_nLength - 1] == ' ')) {
            l_pLine[--l_nLength] = '\0';
        }
        // A line of nothing but a line end is empty only now.
        if (l_nLength == 0) {
            continue;
        }
        // The command text still lies in the source's buffer, so it is valid only until something
        // reads from this source again.
        RunConsoleCommand(l_pLine);
    }
    CloseBatchSource(l_pSource);
    std::snprintf(bsd::s_aBatchMessage, sizeof(bsd::s_aBatchMessage), "Done executing file '%.1000s'", l_pPath);
    return bsd::s_aBatchMessage;
}
