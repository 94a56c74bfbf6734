#include "platform/os.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace qdv::os {

namespace {

uint64_t MonotonicNanoseconds()
{
    struct timespec l_now;
    ::clock_gettime(CLOCK_MONOTONIC, &l_now);
    return static_cast<uint64_t>(l_now.tv_sec) * 1000000000ull + static_cast<uint64_t>(l_now.tv_nsec);
}

// The monotonic clock counted in nanoseconds, so its frequency is exactly 10^9.
class SystemClock final : public Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = static_cast<int64_t>(MonotonicNanoseconds());
        return true;
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000u); }
};

SystemClock g_systemClock;
std::atomic<Clock*> g_pClock{nullptr};

void PutU16(uint8_t* a_pOut, uint32_t a_nValue)
{
    a_pOut[0] = static_cast<uint8_t>(a_nValue);
    a_pOut[1] = static_cast<uint8_t>(a_nValue >> 8);
}

void PutU32(uint8_t* a_pOut, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        a_pOut[i] = static_cast<uint8_t>(a_nValue >> (8 * i));
    }
}

// Processor family and model/stepping in the form the machine record gives them (level = family,
// revision = model * 256 + stepping), as the system reports them in /proc/cpuinfo; zeros when
// nothing says. On x86 the processor answers itself: reading /proc/cpuinfo makes the system write
// out every processor's description, a cost every program start would pay.
void ReadProcessorLevel(uint32_t& r_nLevel, uint32_t& r_nRevision)
{
    r_nLevel = 0;
    r_nRevision = 0;
#if defined(__x86_64__) || defined(__i386__)
    unsigned int l_nEax = 0;
    unsigned int l_nEbx = 0;
    unsigned int l_nEcx = 0;
    unsigned int l_nEdx = 0;
    if (__get_cpuid(1, &l_nEax, &l_nEbx, &l_nEcx, &l_nEdx) != 0) {
        uint32_t l_nFamily = (l_nEax >> 8) & 0xFu;
        uint32_t l_nModel = (l_nEax >> 4) & 0xFu;
        if (l_nFamily == 0xFu) {
            l_nFamily += (l_nEax >> 20) & 0xFFu;
        }
        if (l_nFamily >= 6u) {
            l_nModel |= ((l_nEax >> 16) & 0xFu) << 4;
        }
        r_nLevel = l_nFamily;
        r_nRevision = ((l_nModel & 0xFFu) << 8) | (l_nEax & 0xFu);
        return;
    }
#endif
    std::ifstream l_in("/proc/cpuinfo");
    std::string l_sLine;
    uint32_t l_nModel = 0;
    uint32_t l_nStepping = 0;
    int l_nFound = 0;
    while (l_nFound < 3 && std::getline(l_in, l_sLine)) {
        size_t l_nColon = l_sLine.find(':');
        if (l_nColon == std::string::npos) {
            continue;
        }
        std::string l_sKey = l_sLine.substr(0, l_sLine.find_last_not_of(" \t", l_nColon - 1) + 1);
        uint32_t l_nValue = static_cast<uint32_t>(std::strtoul(l_sLine.c_str() + l_nColon + 1, nullptr, 10));
        if (l_sKey == "cpu family") {
            r_nLevel = l_nValue;
            ++l_nFound;
        } else if (l_sKey == "model") {
            l_nModel = l_nValue;
            ++l_nFound;
        } else if (l_sKey == "stepping") {
            l_nStepping = l_nValue;
            ++l_nFound;
        }
    }
    r_nRevision = ((l_nModel & 0xFFu) << 8) | (l_nStepping & 0xFFu);
}

}  // namespace

Clock& GetClock()
{
    Clock* l_pClock = g_pClock.load(std::memory_order_acquire);
    return l_pClock ? *l_pClock : g_systemClock;
}

void SetClock(Clock* a_pClock)
{
    g_pClock.store(a_pClock, std::memory_order_release);
}

uint64_t MonotonicMicroseconds()
{
    return MonotonicNanoseconds() / 1000u;
}

uint64_t MonotonicMilliseconds()
{
    return MonotonicNanoseconds() / 1000000u;
}

bool ListDirectory(const std::string& a_sNativeFolder, std::vector<DirEntry>& r_entries)
{
    std::unique_ptr<DIR, int (*)(DIR*)> l_pDir(::opendir(a_sNativeFolder.c_str()), &::closedir);
    if (!l_pDir) {
        return false;
    }
    while (struct dirent* l_pEntry = ::readdir(l_pDir.get())) {
        DirEntry l_entry;
        l_entry.name = l_pEntry->d_name;
        if (l_pEntry->d_type == DT_DIR) {
            l_entry.isDirectory = true;
        } else if (l_pEntry->d_type == DT_UNKNOWN || l_pEntry->d_type == DT_LNK) {
            // A link to a folder is searched like a folder, as a junction would be.
            l_entry.isDirectory = IsDirectory(a_sNativeFolder + "/" + l_entry.name);
        }
        r_entries.push_back(std::move(l_entry));
    }
    return true;
}

bool MakeDirectory(const std::string& a_sNativeFolder)
{
    return ::mkdir(a_sNativeFolder.c_str(), 0777) == 0;
}

bool IsDirectory(const std::string& a_sNativePath)
{
    struct stat l_info;
    return ::stat(a_sNativePath.c_str(), &l_info) == 0 && S_ISDIR(l_info.st_mode);
}

bool FileExists(const std::string& a_sNativePath)
{
    struct stat l_info;
    return ::stat(a_sNativePath.c_str(), &l_info) == 0;
}

// Layout of the record (all fields little-endian, 36 bytes):
//
//   0  u16 processor architecture (0 x86, 5 ARM, 9 x86-64, 12 ARM64, 0xFFFF other)
//   2  u16 reserved (0)
//   4  u32 page size
//   8  u32 lowest application address
//  12  u32 highest application address (low 32 bits)
//  16  u32 active processor mask (processors 0-31)
//  20  u32 number of processors
//  24  u32 processor type (586 x86, 8664 x86-64, 0 other)
//  28  u32 allocation granularity
//  32  u16 processor level (family)
//  34  u16 processor revision (model << 8 | stepping)
std::array<uint8_t, 36> SystemInformation()
{
    std::array<uint8_t, 36> l_aRecord{};

    uint32_t l_nArchitecture = 0xFFFF;
    uint32_t l_nType = 0;
    struct utsname l_name;
    if (::uname(&l_name) == 0) {
        if (std::strcmp(l_name.machine, "x86_64") == 0) {
            l_nArchitecture = 9;
            l_nType = 8664;
        } else if (std::strcmp(l_name.machine, "aarch64") == 0) {
            l_nArchitecture = 12;
        } else if (l_name.machine[0] == 'i' && std::strcmp(l_name.machine + 2, "86") == 0) {
            l_nArchitecture = 0;
            l_nType = 586;
        } else if (std::strncmp(l_name.machine, "arm", 3) == 0) {
            l_nArchitecture = 5;
        }
    }

    long l_nPageSize = ::sysconf(_SC_PAGESIZE);
    uint32_t l_nPage = l_nPageSize > 0 ? static_cast<uint32_t>(l_nPageSize) : 4096u;

    uint32_t l_nMask = 0;
    cpu_set_t l_set;
    CPU_ZERO(&l_set);
    if (::sched_getaffinity(0, sizeof(l_set), &l_set) == 0) {
        for (int i = 0; i < 32; ++i) {
            if (CPU_ISSET(i, &l_set)) {
                l_nMask |= 1u << i;
            }
        }
    }
    long l_nProcessors = ::sysconf(_SC_NPROCESSORS_ONLN);

    uint32_t l_nLevel = 0;
    uint32_t l_nRevision = 0;
    ReadProcessorLevel(l_nLevel, l_nRevision);

    // Address range of user space as the process sees it: from the first page above the null
    // guard up to the top of the lower half of the address space.
    uint64_t l_nHighest = (uint64_t{1} << 47) - 1 - 0x10000;

    uint8_t* l_p = l_aRecord.data();
    PutU16(l_p + 0, l_nArchitecture);
    PutU16(l_p + 2, 0);
    PutU32(l_p + 4, l_nPage);
    PutU32(l_p + 8, 0x10000u);
    PutU32(l_p + 12, static_cast<uint32_t>(l_nHighest));
    PutU32(l_p + 16, l_nMask);
    PutU32(l_p + 20, l_nProcessors > 0 ? static_cast<uint32_t>(l_nProcessors) : 1u);
    PutU32(l_p + 24, l_nType);
    PutU32(l_p + 28, 65536u);
    PutU16(l_p + 32, l_nLevel);
    PutU16(l_p + 34, l_nRevision);
    return l_aRecord;
}

bool IgnoreFileSizeSignal()
{
    struct sigaction l_action {};
    l_action.sa_handler = SIG_IGN;
    ::sigemptyset(&l_action.sa_mask);
    return ::sigaction(SIGXFSZ, &l_action, nullptr) == 0;
}

bool ReadFullyAt(int a_hFile, uint64_t a_nOffset, void* r_pOut, size_t a_nCount)
{
    uint8_t* l_pOut = static_cast<uint8_t*>(r_pOut);
    while (a_nCount > 0) {
        const ssize_t l_nRead = ::pread(a_hFile, l_pOut, a_nCount, static_cast<off_t>(a_nOffset));
        if (l_nRead < 0 && errno == EINTR) {
            continue;
        }
        if (l_nRead <= 0) {
            return false;
        }
        l_pOut += l_nRead;
        a_nOffset += static_cast<uint64_t>(l_nRead);
        a_nCount -= static_cast<size_t>(l_nRead);
    }
    return true;
}

}  // namespace qdv::os
