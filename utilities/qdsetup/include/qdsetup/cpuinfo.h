// Processor identification, clock speed and four-part version numbers of the configuration
// program. The processor is read through the identification instruction and the time-stamp
// counter (a CpuidSource: the real instruction on x86-64, recorded registers in tests) and timed
// against the process clock's high-resolution counter (qdv::os::Clock, which tests script). Where
// the record cannot be filled, the fallbacks name the processor from a model table, count the
// physical processors and take the speed from /proc/cpuinfo or from a timing loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qdv::setup {

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

// The processor's identification instruction and time-stamp counter. A virtual interface because
// tests replace the processor with recorded register values.
class CpuidSource {
public:
    virtual ~CpuidSource() = default;
    virtual CpuidRegisters Query(uint32_t a_nLeaf) = 0;
    // False when the counter cannot be read from this program.
    virtual bool ReadTimeStamp(uint64_t& r_nValue) = 0;
};

// The instruction of this processor; null on an architecture without it.
CpuidSource* SystemCpuidSource();

// The processor identification record.
struct CpuInfo {
    std::string brand;
    std::string vendor;
    int32_t family = 0;
    int32_t model = 0;
    int32_t stepping = 0;
    int32_t processorCount = 0;
    int32_t speed = 0;
    // Leaf 1: FPU, TSC, APIC, MTRR, CMOV, MMX, SSE, SSE2, SS (EDX) and SSE3 (ECX bit 0).
    bool fpu = false, tsc = false, apic = false, mtrr = false, cmov = false, mmx = false, sse = false,
         sse2 = false, ss = false, sse3 = false;
    // AMD only: extended leaf 0x80000001 EDX bits 22, 30 and 31.
    bool mmxExtensions = false, amd3DNowExtensions = false, amd3DNow = false;
};

// Fills the record from the machine's probes (qdsetup/hardwareprobes.h); true when it is complete.
// Without an instruction, a time-stamp feature or a high-resolution counter it answers false, and
// the fallbacks below give the scan its facts.
bool GetCpuInfo(CpuInfo& r_info);

// The answers of the fallback query routine (codes 0, 1, 25, 34 and 35; 0 for any other code and
// for every code without the instruction). The registers are read once and kept until the probes
// are replaced.
uint32_t CpuQuery(int a_nCode);
void ResetCpuQueryCache();

// The processor's name from the model code; "Unknown" for codes without one.
std::string GetCpuName(uint32_t a_nModelCode);
std::string GetCpuName();
// "AMD", "Intel", "Cyrix", "Centaur" for the vendor codes 1-4, else "Unknown".
std::string GetCpuVendor();
// Physical processors; -1 when the system cannot say.
int32_t GetCpuCount();
// The "cpu MHz" of /proc/cpuinfo when it gives one, else MeasureCpuSpeed; -1 for a "cpu MHz" line
// that holds no number.
int32_t GetCpuSpeed();
// Clock speed in MHz from time-stamp counts over a 50 ms busy wait of the process clock.
int32_t MeasureCpuSpeed();

// A four-part version number, most significant part first.
struct TVersion {
    int32_t a = 0, b = 0, c = 0, d = 0;

    TVersion() = default;
    TVersion(int32_t a_nA, int32_t a_nB, int32_t a_nC, int32_t a_nD) : a(a_nA), b(a_nB), c(a_nC), d(a_nD) {}

    // Reads "%d.%d.%d.%d" as the C library would in the "C" locale; true when four numbers were
    // read, else false and the value as it was.
    bool Parse(std::string_view a_sText);

    bool operator<(const TVersion& a_other) const;
    bool operator>(const TVersion& a_other) const { return a_other < *this; }
    bool operator>=(const TVersion& a_other) const { return !(*this < a_other); }
    bool operator==(const TVersion& a_other) const = default;
};

}  // namespace qdv::setup
