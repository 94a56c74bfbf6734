// Runs fuzz targets over their seed files once, without libFuzzer: the ordinary build links every
// target into this one program, so that a target that no longer builds, or that crashes or breaks
// a promise on one of its seeds, fails the test run. It does what libFuzzer does with -runs=0 over
// a corpus: the empty input first, then each file of the folders given, one call per file.
//
//   qdv_fuzz_seeds --list
//   qdv_fuzz_seeds TARGET [FOLDER...]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "seedtable.h"

// The targets' own leak-check exceptions, renamed apart in this program, stand here as one: the
// libraries that keep what they made until exit (fontconfig under Qt's font database, Mesa's
// software rasterizer) are left out of a sanitized run's leak check, as each target leaves them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}

namespace {

bool ReadWhole(const std::filesystem::path& a_path, std::vector<uint8_t>& r_bytes)
{
    std::ifstream l_in(a_path, std::ios::binary);
    if (!l_in) {
        return false;
    }
    r_bytes.assign(std::istreambuf_iterator<char>(l_in), std::istreambuf_iterator<char>());
    return !l_in.bad();
}

int Usage()
{
    std::fprintf(stderr, "usage: qdv_fuzz_seeds --list | TARGET [FOLDER...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return Usage();
    }
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const qdv::fuzz::SeedTarget& l_target : qdv::fuzz::SeedTargets()) {
            std::printf("%s\n", l_target.m_pName);
        }
        return 0;
    }
    const qdv::fuzz::SeedTarget* l_pTarget = nullptr;
    for (const qdv::fuzz::SeedTarget& l_target : qdv::fuzz::SeedTargets()) {
        if (std::strcmp(l_target.m_pName, argv[1]) == 0) {
            l_pTarget = &l_target;
        }
    }
    if (l_pTarget == nullptr) {
        std::fprintf(stderr, "qdv_fuzz_seeds: no fuzz target named '%s' (--list names them)\n", argv[1]);
        return 2;
    }

    // A folder that is missing is an error: a renamed corpus must not turn the run into a pass.
    std::vector<std::filesystem::path> l_files;
    for (int i = 2; i < argc; ++i) {
        std::error_code l_error;
        if (!std::filesystem::is_directory(argv[i], l_error)) {
            std::fprintf(stderr, "qdv_fuzz_seeds: '%s' is not a folder\n", argv[i]);
            return 2;
        }
        for (const std::filesystem::directory_entry& l_entry : std::filesystem::directory_iterator(argv[i], l_error)) {
            if (l_entry.is_regular_file(l_error)) {
                l_files.push_back(l_entry.path());
            }
        }
        if (l_error) {
            std::fprintf(stderr, "qdv_fuzz_seeds: cannot list '%s': %s\n", argv[i], l_error.message().c_str());
            return 2;
        }
    }
    std::sort(l_files.begin(), l_files.end());

    if (l_pTarget->m_pInitialize != nullptr) {
        // The target sees the program's own arguments, as libFuzzer hands them over.
        int l_nArgc = 1;
        char** l_ppArgv = argv;
        l_pTarget->m_pInitialize(&l_nArgc, &l_ppArgv);
    }
    // libFuzzer hands even the empty input over through a valid pointer.
    static const uint8_t s_empty[1] = {0};
    l_pTarget->m_pTestOneInput(s_empty, 0);
    std::vector<uint8_t> l_bytes;
    size_t l_nRun = 1;
    for (const std::filesystem::path& l_file : l_files) {
        if (!ReadWhole(l_file, l_bytes)) {
            std::fprintf(stderr, "qdv_fuzz_seeds: cannot read '%s'\n", l_file.c_str());
            return 2;
        }
        // A copy of exactly the file's size, so that a read past the end meets no slack.
        std::vector<uint8_t> l_input(l_bytes);
        std::fprintf(stderr, "%s: %s (%zu bytes)\n", l_pTarget->m_pName, l_file.filename().c_str(), l_input.size());
        l_pTarget->m_pTestOneInput(l_input.data(), l_input.size());
        ++l_nRun;
    }
    std::printf("%s: %zu inputs run, none failed\n", l_pTarget->m_pName, l_nRun);
    return 0;
}
