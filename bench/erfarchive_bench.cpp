// The archive editor's whole-archive round trip on a large hak: a 256 MB archive of 20,000
// resources is read into memory whole and written back through the safe writer (temporary file,
// flush, fsync, rename), as Open and Save do.
//
//   BM_ReadAndWriteBack   ReadFromFile + WriteTo of the archive
//   BM_CopyFile           the yardstick: std::filesystem::copy_file of the same file
//   BM_RoundTripRatio     both, side by side in each iteration; counter "ratio" = the round
//                         trip's time / the copy's (1.0: as fast as copying the file); the
//                         editor's aim is at most 3. Two more counters split the difference:
//                         "ratio_synced_copy" against the copy followed by its fsync (the same
//                         durability as the safe writer's), "ratio_unsynced" for the archive code
//                         writing a plain file without fsync, against the plain copy
//
// The archive is made once in a temporary folder, which is removed when the program ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/safewrite.h"
#include "tavbase/erffile.h"
#include "testsupport/tempinstall.h"

namespace {

constexpr int kResources = 20000;
constexpr uint64_t kArchiveBytes = uint64_t{256} << 20;

class Archive {
public:
    Archive()
    {
        TERFFile l_file;
        l_file.SetTypeTag("HAK V1.0");
        l_file.AddString(0).SetText("Benchmark\nhttp://\nA large hak.");
        const size_t l_nEach = static_cast<size_t>(kArchiveBytes / kResources);
        for (int i = 0; i < kResources; ++i) {
            auto l_pKey = std::make_unique<TERFKey>();
            l_pKey->SetName("res" + std::to_string(i));
            l_pKey->m_nType = 2025;
            auto l_pResource = std::make_unique<TERFResource>();
            std::vector<uint8_t> l_data(l_nEach);
            for (size_t j = 0; j < l_nEach; j += 64) {
                l_data[j] = static_cast<uint8_t>(i + j);
            }
            l_pResource->SetData(std::move(l_data));
            l_file.AddResource(std::move(l_pKey), std::move(l_pResource));
        }
        if (!l_file.WriteTo(Source())) {
            std::fprintf(stderr, "cannot write the benchmark archive\n");
            std::abort();
        }
    }
    std::string Source() const { return m_dir.Path("big.hak"); }
    std::string Saved() const { return m_dir.Path("saved.hak"); }
    std::string Copied() const { return m_dir.Path("copied.hak"); }

private:
    qdv::test::TempInstall m_dir;
};

Archive& GetArchive()
{
    static Archive s_archive;
    return s_archive;
}

void ReadAndWriteBack(const Archive& a_archive)
{
    TERFFile l_file;
    if (!l_file.ReadFromFile(a_archive.Source()) || l_file.GetCount() != kResources ||
        !l_file.WriteTo(a_archive.Saved())) {
        std::fprintf(stderr, "round trip failed: %s\n", l_file.GetReadError().c_str());
        std::abort();
    }
}

void CopyFile(const Archive& a_archive)
{
    std::filesystem::copy_file(a_archive.Source(), a_archive.Copied(),
                               std::filesystem::copy_options::overwrite_existing);
}

// Untimed, between two measurements: the copy's dirty pages are written out and both outputs
// removed, so that neither side pays for the other's write-back or finds its output in place.
void Settle(const Archive& a_archive)
{
    const int l_hCopy = ::open(a_archive.Copied().c_str(), O_RDWR | O_CLOEXEC);
    if (l_hCopy >= 0) {
        ::fsync(l_hCopy);
        ::close(l_hCopy);
    }
    std::error_code l_error;
    std::filesystem::remove(a_archive.Copied(), l_error);
    std::filesystem::remove(a_archive.Saved(), l_error);
}

void BM_ReadAndWriteBack(benchmark::State& a_state)
{
    Archive& l_archive = GetArchive();
    for (auto _ : a_state) {
        ReadAndWriteBack(l_archive);
        a_state.PauseTiming();
        Settle(l_archive);
        a_state.ResumeTiming();
    }
    a_state.SetBytesProcessed(static_cast<int64_t>(a_state.iterations() * kArchiveBytes));
}
BENCHMARK(BM_ReadAndWriteBack)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyFile(benchmark::State& a_state)
{
    Archive& l_archive = GetArchive();
    for (auto _ : a_state) {
        CopyFile(l_archive);
        a_state.PauseTiming();
        Settle(l_archive);
        a_state.ResumeTiming();
    }
    a_state.SetBytesProcessed(static_cast<int64_t>(a_state.iterations() * kArchiveBytes));
}
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The archive code's own share: the same read, and WriteTo into a plain file without the safe
// writer's fsync, so that only the disk's durability separates it from the round trip.
void ReadAndWriteUnsynced(const Archive& a_archive)
{
    class FileSink final : public qdv::safewrite::Sink {
    public:
        explicit FileSink(int a_hFile) : m_hFile(a_hFile) {}
        bool Write(const void* a_pData, size_t a_nSize) override
        {
            m_bFailed = m_bFailed || ::write(m_hFile, a_pData, a_nSize) != static_cast<ssize_t>(a_nSize);
            m_nWritten += a_nSize;
            return !m_bFailed;
        }
        uint64_t GetBytesWritten() const override { return m_nWritten; }
        bool HasFailed() const override { return m_bFailed; }

    private:
        int m_hFile;
        uint64_t m_nWritten = 0;
        bool m_bFailed = false;
    };
    TERFFile l_file;
    const int l_hOut = ::open(a_archive.Saved().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FileSink l_sink(l_hOut);
    if (l_hOut < 0 || !l_file.ReadFromFile(a_archive.Source()) || !l_file.WriteTo(l_sink)) {
        std::fprintf(stderr, "unsynced round trip failed\n");
        std::abort();
    }
    ::close(l_hOut);
}

void SyncFile(const std::string& a_sPath)
{
    const int l_hFile = ::open(a_sPath.c_str(), O_RDWR | O_CLOEXEC);
    if (l_hFile >= 0) {
        ::fsync(l_hFile);
        ::close(l_hFile);
    }
}

double Seconds(std::chrono::steady_clock::time_point a_start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a_start).count();
}

void BM_RoundTripRatio(benchmark::State& a_state)
{
    Archive& l_archive = GetArchive();
    double l_fOurs = 0;
    double l_fUnsynced = 0;
    double l_fCopy = 0;
    double l_fCopySynced = 0;
    for (auto _ : a_state) {
        auto l_start = std::chrono::steady_clock::now();
        ReadAndWriteBack(l_archive);
        l_fOurs += Seconds(l_start);
        Settle(l_archive);

        l_start = std::chrono::steady_clock::now();
        ReadAndWriteUnsynced(l_archive);
        l_fUnsynced += Seconds(l_start);
        SyncFile(l_archive.Saved());
        Settle(l_archive);

        l_start = std::chrono::steady_clock::now();
        CopyFile(l_archive);
        l_fCopy += Seconds(l_start);
        SyncFile(l_archive.Copied());
        l_fCopySynced += Seconds(l_start);
        Settle(l_archive);
    }
    const double l_fRuns = static_cast<double>(a_state.iterations());
    // The figure asked for: the editor's durable round trip against a copy that is not synced.
    a_state.counters["ratio"] = l_fOurs / l_fCopy;
    // The same durability on both sides: the copy followed by an fsync of it.
    a_state.counters["ratio_synced_copy"] = l_fOurs / l_fCopySynced;
    // The archive code without the fsync, against the plain copy.
    a_state.counters["ratio_unsynced"] = l_fUnsynced / l_fCopy;
    std::printf(
        "round trip %.3f s (without fsync %.3f s), copy_file %.3f s (with fsync %.3f s): ratio %.2f, "
        "against the synced copy %.2f, without fsync %.2f\n",
        l_fOurs / l_fRuns, l_fUnsynced / l_fRuns, l_fCopy / l_fRuns, l_fCopySynced / l_fRuns, l_fOurs / l_fCopy,
        l_fOurs / l_fCopySynced, l_fUnsynced / l_fCopy);
}
BENCHMARK(BM_RoundTripRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
