// The patch engine applying a patch of a 64 MB file with 1 % changed (650 edits of 1 KiB spread
// over the file) against std::filesystem::copy_file of the new file: what installing the new file
// whole would cost at the least.
//
//   BM_ApplyPatch     qdv::patch::Apply: the old file checked, the new one written and checked,
//                     renamed over the old
//   BM_CopyNewFile    the yardstick: copy_file of the new file over a target
//   BM_ApplyRatio     both, side by side in each iteration; counter "ratio" = applying's time /
//                     copying's (1.0: as fast); the limit is 2, and a run above it ends with exit
//                     status 1 after its report
//
// The files and the patch are made once in a temporary folder, removed when the program ends; the
// old file is put back (untimed) before each application.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "failrun.h"
#include "platform/patch.h"
#include "testsupport/tempinstall.h"

namespace {

constexpr size_t kFileBytes = size_t{64} << 20;
constexpr double kRatioLimit = 2.0;

void* GoOn(uint32_t a_nId, void*)
{
    static int s_nAnswer = 0;
    return a_nId == qdv::patch::kMessageError || a_nId == qdv::patch::kMessageInvalidPatch ? nullptr : &s_nAnswer;
}

class Fixture {
public:
    Fixture()
    {
        std::mt19937_64 l_random(42);
        m_old.resize(kFileBytes);
        for (size_t l_n = 0; l_n < kFileBytes; l_n += 8) {
            const uint64_t l_nValue = l_random();
            for (size_t l_nByte = 0; l_nByte < 8; ++l_nByte) {
                m_old[l_n + l_nByte] = static_cast<char>(l_nValue >> (8 * l_nByte));
            }
        }
        std::string l_new = m_old;
        for (int l_nEdit = 0; l_nEdit < 650; ++l_nEdit) {
            const size_t l_nAt = l_random() % (kFileBytes - 1024);
            for (size_t l_n = 0; l_n < 1024; ++l_n) {
                l_new[l_nAt + l_n] = static_cast<char>(l_random());
            }
        }
        m_temp.WriteFile("new/data.bin", l_new);
        m_temp.WriteFile("p.qdpatch", qdv::patch::BuildPatch({{"data.bin", m_old, l_new}}));
        RestoreOld();
    }
    void RestoreOld() { m_temp.WriteFile("game/data.bin", m_old); }
    std::string Game() const { return m_temp.Path("game"); }
    std::string Patch() const { return m_temp.Path("p.qdpatch"); }
    std::string NewFile() const { return m_temp.Path("new/data.bin"); }
    std::string CopyTarget() const { return m_temp.Path("copy.bin"); }

private:
    qdv::test::TempInstall m_temp;
    std::string m_old;
};

Fixture& Files()
{
    static Fixture s_fixture;
    return s_fixture;
}

double ApplySeconds()
{
    const auto l_start = std::chrono::steady_clock::now();
    if (qdv::patch::Apply(Files().Game(), Files().Patch(), &GoOn) != 0) {
        std::abort();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
}

double CopySeconds()
{
    const auto l_start = std::chrono::steady_clock::now();
    std::filesystem::copy_file(Files().NewFile(), Files().CopyTarget(),
                               std::filesystem::copy_options::overwrite_existing);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
}

void BM_ApplyPatch(benchmark::State& r_state)
{
    Files();
    for (auto _ : r_state) {
        r_state.PauseTiming();
        Files().RestoreOld();
        r_state.ResumeTiming();
        ApplySeconds();
    }
}
BENCHMARK(BM_ApplyPatch)->Unit(benchmark::kMillisecond);

void BM_CopyNewFile(benchmark::State& r_state)
{
    Files();
    for (auto _ : r_state) {
        CopySeconds();
    }
}
BENCHMARK(BM_CopyNewFile)->Unit(benchmark::kMillisecond);

void BM_ApplyRatio(benchmark::State& r_state)
{
    Files();
    double l_fOurs = 0.0;
    double l_fTheirs = 0.0;
    for (auto _ : r_state) {
        r_state.PauseTiming();
        Files().RestoreOld();
        r_state.ResumeTiming();
        l_fOurs += ApplySeconds();
        l_fTheirs += CopySeconds();
    }
    r_state.counters["ratio"] = l_fOurs / l_fTheirs;
    if (l_fOurs > kRatioLimit * l_fTheirs) {
        std::printf("patchapply: applying took %.2f times the copy (limit %.1f)\n", l_fOurs / l_fTheirs, kRatioLimit);
        qdv::bench::FailRun();
    }
}
BENCHMARK(BM_ApplyRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
