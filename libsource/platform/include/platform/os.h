// Operating-system services the base library needs: clocks, directory listing and creation,
// and the machine description used to seed the random source.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::os {

// The clock the whole process reads time from. Tests install their own so that time-outs, budgets
// and the 32-bit tick wrap can be checked without sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // Ticks per second of the high-resolution counter; false when there is no such counter.
    virtual bool CounterFrequency(int64_t& r_nFrequency) = 0;
    // Current value of the high-resolution counter; false when it cannot be read.
    virtual bool Counter(int64_t& r_nValue) = 0;
    // Milliseconds since an arbitrary start, wrapping at 32 bits.
    virtual uint32_t TickCount() = 0;
};

// The process clock: the system's monotonic clock unless a test installed another.
Clock& GetClock();
// Installs a clock (not owned); null puts the system clock back.
void SetClock(Clock* a_pClock);

// Monotonic time of the system clock, whatever clock is installed.
uint64_t MonotonicMicroseconds();
uint64_t MonotonicMilliseconds();

struct DirEntry {
    std::string name;
    bool isDirectory = false;
};

// The entries of a folder ("." and ".." included, as a directory search reports them);
// false when the folder cannot be read.
bool ListDirectory(const std::string& a_sNativeFolder, std::vector<DirEntry>& r_entries);

// Creates one folder (not its parents); true when it was created.
bool MakeDirectory(const std::string& a_sNativeFolder);

bool IsDirectory(const std::string& a_sNativePath);
// True when anything (a file or a folder) exists at the path.
bool FileExists(const std::string& a_sNativePath);

// Makes a write past the file-size limit (RLIMIT_FSIZE) fail with EFBIG instead of killing the
// process with SIGXFSZ, so that a writer reports the failure and keeps the old file. Every program
// calls it once at start-up; true when the signal is ignored.
bool IgnoreFileSizeSignal();

// Reads exactly a_nCount bytes at a_nOffset of an open file, going on after short reads and
// interrupted calls; false at an error or the end of the file.
bool ReadFullyAt(int a_hFile, uint64_t a_nOffset, void* r_pOut, size_t a_nCount);

// The version record of a program file: the ELF section ".qdv.version" that every program of the
// build carries, a list of "key=value" texts each ended by a zero byte ("FileVersion",
// "PrivateBuild", "ProductVersion"). The file is read by a bounded walk of its ELF64 section
// headers: every offset and size is checked against the file before it is used. False, with an
// empty value, when the file is no ELF64 file, has no such section or no such key.
bool ReadVersionRecord(const std::string& a_sNativePath, std::string_view a_sKey, std::string& r_sValue);
// The same record read from the running program's own file; empty when it has none.
std::string GetOwnVersionRecord(std::string_view a_sKey);

// A 36-byte description of the machine (architecture, page size, address range, processor mask,
// count and type, allocation granularity, level and revision), used as entropy.
std::array<uint8_t, 36> SystemInformation();

}  // namespace qdv::os
