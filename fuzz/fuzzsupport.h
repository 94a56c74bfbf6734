// What the fuzz targets share: the check that stops a run where a promise breaks, the scratch
// installation folder an input's files are written to, a reader that takes an input apart field
// by field, and a sink that makes the sanitizers look at every byte a parser hands out.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "testsupport/tempinstall.h"

namespace qdv::fuzz {

// Stops the run with the line of the promise that broke, so that the crash report names it.
inline void Check(bool a_bHolds, int a_nLine = __builtin_LINE())
{
    if (!a_bHolds) {
        std::fprintf(stderr, "check on line %d failed\n", a_nLine);
        std::abort();
    }
}

// An object made on first use and kept until the process ends, never destroyed: libFuzzer
// leaves through exit, and what the engine's globals point at must outlive every input.
template <class T>
T& Kept()
{
    static T* s_pObject = new T();
    return *s_pObject;
}

// A kept object's folder is never removed by its destructor, so an exit handler removes it.
inline void RemoveAtExit(const std::string& a_sFolder)
{
    static std::vector<std::string> s_folders;
    if (s_folders.empty()) {
        std::atexit([] {
            for (const std::string& l_sFolder : s_folders) {
                std::error_code l_error;
                std::filesystem::remove_all(l_sFolder, l_error);
            }
        });
    }
    s_folders.push_back(a_sFolder);
}

// The installation folder of a kept object: removed at exit, as its destructor never runs.
// In the instrumented fuzz programs a scratch installation lives in memory (/dev/shm) when the
// user gave no TMPDIR and there is room: the settings files are written safely, each write with
// its fsync, and on a disk those made a target that writes them a few inputs a second. The seed
// runner of the ordinary build keeps the usual temporary folder.
struct ScratchInMemory {
    ScratchInMemory()
    {
#ifdef QDV_FUZZ_PROGRAM
        std::error_code l_error;
        const std::filesystem::space_info l_space = std::filesystem::space("/dev/shm", l_error);
        if (std::getenv("TMPDIR") == nullptr && !l_error && l_space.available >= (uintmax_t{1} << 30)) {
            ::setenv("TMPDIR", "/dev/shm", 0);
        }
#endif
    }
};

struct KeptInstall : private ScratchInMemory, qdv::test::TempInstall {
    KeptInstall() { RemoveAtExit(Root()); }
};

// A temporary folder that ".\" stands for, removed at exit.
struct ScratchFolder {
    KeptInstall install;
};

// The scratch folder as the engine's installation: its base object, with the aliases of the
// folder's (missing) qdv.ini, is the one the engine uses.
struct ScratchInstall : ScratchFolder {
    CTavBase base;

    ScratchInstall()
    {
        g_pTavBase = &base;
        base.LoadAliases("qdv.ini");
    }
};

// Where the variable names a folder, writes the target's seeds into it and ends the process: the
// seeds are remade with the target itself.
template <class Writer>
void WriteSeedsIfAsked(const char* a_pVariable, Writer a_write)
{
    const char* l_pFolder = std::getenv(a_pVariable);
    if (l_pFolder != nullptr) {
        a_write(l_pFolder);
        std::exit(0);
    }
}

// The input as a GFF file and its top struct; false where it is none.
inline bool LoadInputGff(CResGFF& r_gff, CResGFFStructRef& r_root, const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize == 0 || !r_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize))) {
        return false;
    }
    r_gff.GetTopLevelStruct(&r_root);
    return true;
}

// Little-endian fields at a place the caller has checked.
inline uint16_t Le16(const uint8_t* a_pBytes)
{
    return static_cast<uint16_t>(a_pBytes[0] | (a_pBytes[1] << 8));
}

inline uint32_t Le32(const uint8_t* a_pBytes)
{
    return static_cast<uint32_t>(a_pBytes[0]) | (static_cast<uint32_t>(a_pBytes[1]) << 8) |
           (static_cast<uint32_t>(a_pBytes[2]) << 16) | (static_cast<uint32_t>(a_pBytes[3]) << 24);
}

// Every file below a folder, as paths relative to it ('/' between folders).
inline std::vector<std::string> FilesBelow(const std::string& a_sFolder)
{
    std::vector<std::string> l_names;
    std::error_code l_error;
    for (std::filesystem::recursive_directory_iterator l_it(a_sFolder, l_error), l_end; !l_error && l_it != l_end;
         l_it.increment(l_error)) {
        if (!l_it->is_directory()) {
            l_names.push_back(std::filesystem::relative(l_it->path(), a_sFolder).generic_string());
        }
    }
    return l_names;
}

// Takes an input apart front to back. Past its end every byte reads as 0 and every text is
// short, so that any input drives a whole run.
class ByteReader {
public:
    ByteReader(const uint8_t* a_pData, size_t a_nSize) : m_pData(a_pData), m_nSize(a_nSize) {}

    bool Done() const { return m_nPos >= m_nSize; }
    uint8_t Byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
    uint16_t Le16()
    {
        const uint8_t l_nLow = Byte();
        return static_cast<uint16_t>(l_nLow | (Byte() << 8));
    }
    uint32_t Le32()
    {
        const uint32_t l_nLow = Le16();
        return l_nLow | (static_cast<uint32_t>(Le16()) << 16);
    }
    // Up to a_nLength bytes, fewer where the input ends.
    std::string Take(size_t a_nLength)
    {
        const size_t l_nAt = std::min(m_nPos, m_nSize);
        const size_t l_nTaken = std::min(a_nLength, m_nSize - l_nAt);
        m_nPos = l_nAt + l_nTaken;
        return std::string(reinterpret_cast<const char*>(m_pData) + l_nAt, l_nTaken);
    }
    // A length byte (at most a_nLimit counts) and that many bytes.
    std::string Counted(size_t a_nLimit = 255) { return Take(std::min<size_t>(Byte(), a_nLimit)); }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

// Written by TouchBytes, so that reading the bytes cannot be left out.
inline volatile uint8_t g_nSink;

// Reads every byte, so that one outside what the parser owns is reported where it is handed out.
inline void TouchBytes(const uint8_t* a_pBytes, uint64_t a_nCount)
{
    uint8_t l_nSum = 0;
    for (uint64_t i = 0; i < a_nCount; ++i) {
        l_nSum = static_cast<uint8_t>(l_nSum + a_pBytes[i]);
    }
    g_nSink = l_nSum;
}

// The input as the one resource the engine's resource hook knows, under the name "fz"; every
// other name (a supermodel, a reference) is missing.
struct OneResource {
    static inline const uint8_t* s_pBytes = nullptr;
    static inline size_t s_nSize = 0;

    static void* Load(const char* a_pName, const char* /*a_pExtension*/, int* r_pSize)
    {
        if (a_pName == nullptr || a_pName[0] != 'f' || a_pName[1] != 'z' || a_pName[2] != '\0') {
            return nullptr;
        }
        *r_pSize = static_cast<int>(s_nSize);
        return const_cast<uint8_t*>(s_pBytes);
    }
    static void Free(void* /*a_pResource*/) {}
};

}  // namespace qdv::fuzz
