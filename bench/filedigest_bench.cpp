// The updater's file digest check on a 256 MB patch archive against the md5sum program on the
// same file (both read it from the page cache after the first run).
//
//   BM_CheckFileDigest   CheckFileDigest of the file
//   BM_Md5sum            the yardstick: "md5sum <file>" run as a program
//   BM_DigestRatio       both, side by side in each iteration; counter "ratio" = the check's
//                        time / md5sum's (1.0: as fast); the aim is at most 1.3
//
// The file is made once in a temporary folder, removed when the program ends.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "qdpatcher/filedigest.h"
#include "testsupport/tempinstall.h"

namespace {

constexpr size_t kFileBytes = size_t{256} << 20;

class BigFile {
public:
    BigFile()
    {
        std::string l_bytes(kFileBytes, '\0');
        uint32_t l_nState = 12345;
        for (char& l_c : l_bytes) {
            l_nState = l_nState * 1103515245u + 12345u;
            l_c = static_cast<char>(l_nState >> 24);
        }
        m_temp.WriteFile("archive.zip", l_bytes);
        std::string l_sText;
        qdv::patcher::GetFileDigestText(Path(), l_sText);
        m_sDigest = l_sText;
    }
    std::string Path() const { return m_temp.Path("archive.zip"); }
    const std::string& Digest() const { return m_sDigest; }

private:
    qdv::test::TempInstall m_temp;
    std::string m_sDigest;
};

BigFile& File()
{
    static BigFile s_file;
    return s_file;
}

double CheckSeconds()
{
    const auto l_start = std::chrono::steady_clock::now();
    std::string l_sText;
    if (qdv::patcher::CheckFileDigest(File().Path(), File().Digest(), l_sText) != 1) {
        std::abort();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
}

double Md5sumSeconds()
{
    const auto l_start = std::chrono::steady_clock::now();
    const std::string l_sCommand = "md5sum '" + File().Path() + "'";
    FILE* l_pPipe = ::popen(l_sCommand.c_str(), "r");
    char l_aLine[256] = {};
    if (l_pPipe == nullptr || std::fgets(l_aLine, sizeof l_aLine, l_pPipe) == nullptr ||
        File().Digest().compare(0, 32, l_aLine, 32) != 0) {
        std::abort();
    }
    ::pclose(l_pPipe);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
}

void BM_CheckFileDigest(benchmark::State& r_state)
{
    File();
    for (auto _ : r_state) {
        CheckSeconds();
    }
}
BENCHMARK(BM_CheckFileDigest)->Unit(benchmark::kMillisecond);

void BM_Md5sum(benchmark::State& r_state)
{
    File();
    for (auto _ : r_state) {
        Md5sumSeconds();
    }
}
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond);

void BM_DigestRatio(benchmark::State& r_state)
{
    File();
    double l_fOurs = 0.0;
    double l_fTheirs = 0.0;
    for (auto _ : r_state) {
        l_fOurs += CheckSeconds();
        l_fTheirs += Md5sumSeconds();
    }
    r_state.counters["ratio"] = l_fOurs / l_fTheirs;
}
BENCHMARK(BM_DigestRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
