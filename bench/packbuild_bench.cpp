// The package builder's command line (qdpackmaker --manifest LIST --out PACKAGE.run) against
// `zip -6 -j` of the same files: the same 48 MB of text-like content in 10, 100 and 1,000 files.
//
//   BM_PackBuild/N   one build of N files and one zip of them, side by side; counters "ratio"
//                    (the build's time / zip's), "ns_per_byte" (the build's time per content byte)
//   BM_PackLinear    the verdict over the three: a build must stay within 1.5x zip's time, and
//                    its time per byte must not grow by more than 1.5x from 10 to 1,000 files
//                    (a builder that rewrote its archive per file grows with their square). The
//                    run ends with exit status 1 when either is missed.
//
// Both run as processes from the same folder; the installation (its stub, installer and registry
// location) is made once in a temporary folder, removed when the program ends.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "failrun.h"
#include "platform/registry.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/tempinstall.h"

namespace {

constexpr size_t kContentBytes = size_t{48} << 20;
constexpr double kRatioLimit = 1.5;
constexpr double kGrowthLimit = 1.5;

struct Result {
    double fBuild = 0.0;
    double fZip = 0.0;
};
std::map<int, Result> g_results;

class Installation {
public:
    Installation() : m_config("XDG_CONFIG_HOME", m_temp.Path("config"))
    {
        m_temp.MakeDir("utils");
        std::filesystem::copy_file(QDSFX_PROGRAM, m_temp.Path("utils/qdsfx"));
        std::filesystem::copy_file(QDUNPACKER_PROGRAM, m_temp.Path("utils/qdunpacker"));
        const char* l_pKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";
        if (!qdv::registry::WriteNumber(l_pKey, "Language", 0) ||
            !qdv::registry::WriteValue(l_pKey, "Location", m_temp.Root())) {
            std::fprintf(stderr, "packbuild_bench: the registry values could not be written\n");
            std::abort();
        }
        // Words of a small vocabulary: content that deflate shrinks as it would a module's texts.
        std::mt19937 l_random(7);
        const char* const kWords[] = {"door", "goblin", "cellar", "torch", "the", "of", "a", "key", "rat", "yard",
                                      "0x7f00", "script", "gold", "elder", "trap", "north"};
        m_content.reserve(kContentBytes);
        while (m_content.size() < kContentBytes) {
            m_content += kWords[l_random() % std::size(kWords)];
            m_content += l_random() % 9 == 0 ? '\n' : ' ';
        }
        m_content.resize(kContentBytes);
    }
    // The N files (and their list) made once.
    std::string ListOf(int a_nFiles)
    {
        const std::string l_sFolder = "content" + std::to_string(a_nFiles);
        const std::string l_sList = m_temp.Path(l_sFolder + ".nrl");
        if (std::filesystem::exists(l_sList)) {
            return l_sList;
        }
        m_temp.MakeDir(l_sFolder);
        std::ofstream l_list(l_sList, std::ios::binary);
        const size_t l_nEach = kContentBytes / static_cast<size_t>(a_nFiles);
        for (int i = 0; i < a_nFiles; ++i) {
            const std::string l_sFile = m_temp.Path(l_sFolder + "/part" + std::to_string(i) + ".hak");
            std::ofstream(l_sFile, std::ios::binary).write(m_content.data() + static_cast<size_t>(i) * l_nEach,
                                                          static_cast<std::streamsize>(l_nEach));
            l_list << l_sFile << "\r\n";
        }
        return l_sList;
    }
    std::string Path(const std::string& a_sRelative) const { return m_temp.Path(a_sRelative); }

private:
    qdv::test::TempInstall m_temp;
    qdv::test::ScopedEnvironment m_config;
    std::string m_content;
};

Installation& Install()
{
    static Installation s_install;
    return s_install;
}

double Seconds(const std::string& a_sCommand)
{
    const auto l_start = std::chrono::steady_clock::now();
    const int l_nStatus = std::system(a_sCommand.c_str());
    const double l_fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - l_start).count();
    if (!WIFEXITED(l_nStatus) || WEXITSTATUS(l_nStatus) != 0) {
        std::fprintf(stderr, "packbuild_bench: failed (status %d): %s\n", l_nStatus, a_sCommand.c_str());
        std::abort();
    }
    return l_fSeconds;
}

void BM_PackBuild(benchmark::State& r_state)
{
    const int l_nFiles = static_cast<int>(r_state.range(0));
    const std::string l_sList = Install().ListOf(l_nFiles);
    const std::string l_sFolder = Install().Path("content" + std::to_string(l_nFiles));
    Result l_result;
    for (auto _ : r_state) {
        std::filesystem::remove(Install().Path("out.run"));
        std::filesystem::remove(Install().Path("out.zip"));
        l_result.fBuild = Seconds(std::string(QDPACKMAKER_PROGRAM) + " --manifest " + l_sList + " --out " +
                                  Install().Path("out.run") + " 2>/dev/null");
        l_result.fZip = Seconds("cd " + l_sFolder + " && zip -q -6 -j " + Install().Path("out.zip") + " *.hak");
    }
    g_results[l_nFiles] = l_result;
    r_state.counters["ratio"] = l_result.fBuild / l_result.fZip;
    r_state.counters["ns_per_byte"] = l_result.fBuild * 1e9 / static_cast<double>(kContentBytes);
}
BENCHMARK(BM_PackBuild)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PackLinear(benchmark::State& r_state)
{
    for (auto _ : r_state) {
    }
    double l_fWorstRatio = 0.0;
    Result l_fewest;
    Result l_most;
    for (const auto& [l_nFiles, r_result] : g_results) {
        l_fWorstRatio = std::max(l_fWorstRatio, r_result.fBuild / r_result.fZip);
        l_fewest = l_fewest.fBuild == 0.0 ? r_result : l_fewest;
        l_most = r_result;
    }
    const double l_fGrowth = l_fewest.fBuild > 0.0 ? l_most.fBuild / l_fewest.fBuild : 0.0;
    r_state.counters["worst_ratio"] = l_fWorstRatio;
    r_state.counters["growth"] = l_fGrowth;
    // zip's own growth over the same files says what the machine's per-file costs are.
    std::printf("packbuild: worst build / zip -6 %.2f (limit %.1f); time per byte at 1,000 files / at 10: %.2f "
                "(limit %.1f; zip -6 itself %.2f)\n",
                l_fWorstRatio, kRatioLimit, l_fGrowth, kGrowthLimit,
                l_fewest.fZip > 0.0 ? l_most.fZip / l_fewest.fZip : 0.0);
    if (g_results.size() != 3 || l_fWorstRatio > kRatioLimit || l_fGrowth > kGrowthLimit) {
        qdv::bench::FailRun();
    }
}
BENCHMARK(BM_PackLinear)->Iterations(1);

}  // namespace
