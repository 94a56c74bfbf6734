// Arbitrary package bytes through the stub's side: the archive's place behind the stub, found from
// the end-of-central-directory record, and the unpacking of its members into a temporary folder.
// The start lies inside the file; nothing lands outside the folder; what lands there is only
// plain files, and a refused package leaves the folder empty.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "qdpack/sfx.h"

namespace {

namespace fs = std::filesystem;

void Check(bool a_bHolds, int a_nLine = __builtin_LINE())
{
    if (!a_bHolds) {
        std::fprintf(stderr, "check on line %d failed\n", a_nLine);
        std::abort();
    }
}

// The scratch folder, removed when the run ends (libFuzzer leaves through exit).
std::string g_sRoot;

struct Scratch {
    std::string sRoot;
    Scratch()
    {
        std::string l_sTemplate = (fs::temp_directory_path() / "sfxfuzz.XXXXXX").string();
        Check(::mkdtemp(l_sTemplate.data()) != nullptr);
        sRoot = g_sRoot = l_sTemplate;
        fs::create_directory(sRoot + "/deep");
        fs::create_directory(sRoot + "/deep/out");
        std::atexit([] {
            std::error_code l_error;
            fs::remove_all(g_sRoot, l_error);
        });
    }
};

size_t CountEntries(const std::string& a_sFolder)
{
    size_t l_nCount = 0;
    for (auto l_it = fs::directory_iterator(a_sFolder); l_it != fs::directory_iterator(); ++l_it) {
        ++l_nCount;
    }
    return l_nCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Scratch* s_pScratch = new Scratch();
    const std::string l_sPackage = s_pScratch->sRoot + "/deep/package.run";
    const std::string l_sOut = s_pScratch->sRoot + "/deep/out";
    {
        std::ofstream l_file(l_sPackage, std::ios::binary | std::ios::trunc);
        l_file.write(reinterpret_cast<const char*>(a_pData), static_cast<std::streamsize>(a_nSize));
    }
    uint64_t l_nStart = 0;
    if (qdv::pack::LocateArchiveInTail(a_pData, a_nSize, a_nSize, l_nStart)) {
        Check(l_nStart < a_nSize);
    }
    const qdv::pack::UnpackResult l_result = qdv::pack::UnpackPackage(l_sPackage, l_sOut);
    // Nothing beside the package and the folder, whatever the archive named.
    Check(CountEntries(s_pScratch->sRoot + "/deep") == 2);
    Check(CountEntries(s_pScratch->sRoot) == 1);
    if (l_result == qdv::pack::UnpackResult::kRefused || l_result == qdv::pack::UnpackResult::kNoArchive) {
        Check(CountEntries(l_sOut) == 0);
    }
    for (const auto& l_entry : fs::directory_iterator(l_sOut)) {
        Check(l_entry.is_regular_file() && !l_entry.is_symlink());
        fs::remove(l_entry.path());
    }
    return 0;
}
