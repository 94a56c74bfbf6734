// The module editor's module archive on a large module: a work folder of 2,000 files and 100 MB
// packed into its archive (the save's writer, through the safe writer: temporary file, fsync,
// rename) and the archive unpacked into a new work folder (the open's reader), each measured side
// by side with copying the same files with std::filesystem::copy_file on the same disk.
//
//   BM_PackRatio     WriteArchive of the work folder; counter "ratio" = its time / copying the
//                    folder's files into another folder; "ratio_synced_copy" against the copy
//                    followed by a sync of each copied file; "ratio_without_sync" takes from the
//                    pack the time of syncing one file of the archive's size (the safe writer's
//                    fsync, which the plain copy does not do)
//   BM_UnpackRatio   ReadArchive (header, strings and every entry unpacked); counter "ratio"
//                    = its time / copying the files out of the folder
// The aim of both: a ratio of at most 1.5. Everything lives in a temporary folder removed when the
// program ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/path.h"
#include "qdtoolset/qdtftmod.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr uint64_t kTotalBytes = uint64_t{100} << 20;

class Module {
public:
    Module()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_install.MakeDir("modules/temp0");
        const size_t l_nEach = static_cast<size_t>(kTotalBytes / kFiles);
        std::string l_data(l_nEach, '\0');
        for (int i = 0; i < kFiles; ++i) {
            for (size_t j = 0; j < l_nEach; j += 64) {
                l_data[j] = static_cast<char>(i + j);
            }
            m_install.WriteFile("modules/temp0/script" + std::to_string(i) + ".nss", l_data);
        }
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
        m_pModule->ArchivePath = CTavString(Archive().c_str());
        if (m_pModule->WriteArchive() != 0) {
            std::fprintf(stderr, "cannot write the benchmark archive\n");
            std::abort();
        }
    }
    std::string Folder() const { return m_install.Path("modules/temp0"); }
    std::string Archive() const { return m_install.Path("bench.mod"); }
    std::string CopyTarget() const { return m_install.Path("copy"); }

    TModule& Work() { return *m_pModule; }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<TModule> m_pModule;
};

Module& Shared()
{
    static Module* s_pModule = new Module();
    return *s_pModule;
}

double Seconds(std::chrono::steady_clock::time_point a_start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a_start).count();
}

// Copies every file of the folder into the copy target; with a_bSync each copy is synced.
double CopyFolder(const std::string& a_sFrom, const std::string& a_sTo, bool a_bSync)
{
    fs::remove_all(a_sTo);
    fs::create_directories(a_sTo);
    const auto l_start = std::chrono::steady_clock::now();
    std::vector<std::string> l_copies;
    for (const auto& l_entry : fs::directory_iterator(a_sFrom)) {
        const std::string l_sTarget = a_sTo + "/" + l_entry.path().filename().string();
        fs::copy_file(l_entry.path(), l_sTarget);
        l_copies.push_back(l_sTarget);
    }
    if (a_bSync) {
        for (const std::string& l_sCopy : l_copies) {
            const int l_hFile = ::open(l_sCopy.c_str(), O_RDONLY | O_CLOEXEC);
            if (l_hFile >= 0) {
                ::fsync(l_hFile);
                ::close(l_hFile);
            }
        }
    }
    return Seconds(l_start);
}

// Writes a file of the archive's size and answers how long its fsync took.
double SyncOfArchiveSize(const std::string& a_sPath)
{
    const int l_hFile = ::open(a_sPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (l_hFile < 0) {
        return 0.0;
    }
    std::string l_block(size_t{1} << 20, 'x');
    for (uint64_t l_nDone = 0; l_nDone < kTotalBytes; l_nDone += l_block.size()) {
        if (::write(l_hFile, l_block.data(), l_block.size()) < 0) {
            break;
        }
    }
    const auto l_start = std::chrono::steady_clock::now();
    ::fsync(l_hFile);
    const double l_fSeconds = Seconds(l_start);
    ::close(l_hFile);
    ::unlink(a_sPath.c_str());
    return l_fSeconds;
}

void BM_PackRatio(benchmark::State& a_state)
{
    Module& r_module = Shared();
    double l_fOurs = 0.0;
    double l_fCopy = 0.0;
    double l_fCopySynced = 0.0;
    double l_fSync = 0.0;
    for (auto _ : a_state) {
        l_fSync += SyncOfArchiveSize(r_module.m_install.Path("sync.bin"));
        const auto l_start = std::chrono::steady_clock::now();
        if (r_module.Work().WriteArchive() != 0) {
            a_state.SkipWithError("the archive was not written");
            return;
        }
        l_fOurs += Seconds(l_start);
        l_fCopy += CopyFolder(r_module.Folder(), r_module.CopyTarget(), false);
        l_fCopySynced += CopyFolder(r_module.Folder(), r_module.CopyTarget(), true);
    }
    a_state.counters["ratio"] = l_fOurs / l_fCopy;
    a_state.counters["ratio_synced_copy"] = l_fOurs / l_fCopySynced;
    a_state.counters["ratio_without_sync"] = (l_fOurs - l_fSync) / l_fCopy;
    const double l_fRuns = static_cast<double>(a_state.iterations());
    std::printf(
        "pack %.3f s (of it the archive's fsync about %.3f s), copy_file %.3f s (synced %.3f s): ratio %.2f, "
        "without the fsync %.2f, against the synced copy %.2f\n",
        l_fOurs / l_fRuns, l_fSync / l_fRuns, l_fCopy / l_fRuns, l_fCopySynced / l_fRuns, l_fOurs / l_fCopy,
        (l_fOurs - l_fSync) / l_fCopy, l_fOurs / l_fCopySynced);
}
BENCHMARK(BM_PackRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnpackRatio(benchmark::State& a_state)
{
    Module& r_module = Shared();
    double l_fOurs = 0.0;
    double l_fCopy = 0.0;
    for (auto _ : a_state) {
        TModule l_module;
        l_module.ArchivePath = CTavString(r_module.Archive().c_str());
        const auto l_start = std::chrono::steady_clock::now();
        if (l_module.ReadArchive() != 0) {
            a_state.SkipWithError("the archive was not read");
            return;
        }
        l_fOurs += Seconds(l_start);
        l_module.Close();
        l_fCopy += CopyFolder(r_module.Folder(), r_module.CopyTarget(), false);
    }
    a_state.counters["ratio"] = l_fOurs / l_fCopy;
    const double l_fRuns = static_cast<double>(a_state.iterations());
    std::printf("unpack %.3f s, copy_file %.3f s: ratio %.2f\n", l_fOurs / l_fRuns, l_fCopy / l_fRuns,
                l_fOurs / l_fCopy);
}
BENCHMARK(BM_UnpackRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
