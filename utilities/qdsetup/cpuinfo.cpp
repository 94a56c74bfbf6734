#include "qdsetup/cpuinfo.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/os.h"
#include "qdsetup/hardwareprobes.h"

namespace qdv::setup {

namespace cpuinfo_detail {

#if defined(__x86_64__) || defined(__i386__)
class X86Cpuid : public CpuidSource {
public:
    CpuidRegisters Query(uint32_t a_nLeaf) override
    {
        CpuidRegisters l_regs;
        __cpuid(a_nLeaf, l_regs.eax, l_regs.ebx, l_regs.ecx, l_regs.edx);
        return l_regs;
    }
    bool ReadTimeStamp(uint64_t& r_nValue) override
    {
        r_nValue = __rdtsc();
        return true;
    }
};
#endif

std::string VendorText(const CpuidRegisters& a_leaf0)
{
    char l_aVendor[12];
    std::memcpy(l_aVendor, &a_leaf0.ebx, 4);
    std::memcpy(l_aVendor + 4, &a_leaf0.edx, 4);
    std::memcpy(l_aVendor + 8, &a_leaf0.ecx, 4);
    return std::string(l_aVendor, 12);
}

// The brand string of the three extended leaves, up to its first zero byte.
std::string BrandText(const CpuidRegisters a_aLeaves[3])
{
    char l_aBrand[48];
    for (int i = 0; i < 3; ++i) {
        std::memcpy(l_aBrand + i * 16, &a_aLeaves[i].eax, 4);
        std::memcpy(l_aBrand + i * 16 + 4, &a_aLeaves[i].ebx, 4);
        std::memcpy(l_aBrand + i * 16 + 8, &a_aLeaves[i].ecx, 4);
        std::memcpy(l_aBrand + i * 16 + 12, &a_aLeaves[i].edx, 4);
    }
    size_t l_nLength = 0;
    while (l_nLength < sizeof(l_aBrand) && l_aBrand[l_nLength] != '\0') {
        ++l_nLength;
    }
    return std::string(l_aBrand, l_nLength);
}

bool Bit(uint32_t a_nValue, int a_nBit)
{
    return ((a_nValue >> a_nBit) & 1u) != 0;
}

// The registers the query routine reads once.
struct QueryCache {
    enum class State { kUnread, kRead, kNoCpuid } state = State::kUnread;
    std::string vendor;
    uint32_t signature = 0;
    uint32_t ebx1 = 0;
    uint32_t edx1 = 0;
};

QueryCache& Cache()
{
    static QueryCache s_cache;
    return s_cache;
}

const QueryCache& ReadCache()
{
    QueryCache& l_cache = Cache();
    if (l_cache.state != QueryCache::State::kUnread) {
        return l_cache;
    }
    CpuidSource* l_pSource = GetHardwareProbes().Cpuid();
    if (l_pSource == nullptr) {
        l_cache.state = QueryCache::State::kNoCpuid;
        return l_cache;
    }
    const CpuidRegisters l_leaf0 = l_pSource->Query(0);
    l_cache.vendor = VendorText(l_leaf0);
    if (l_leaf0.eax >= 1) {
        const CpuidRegisters l_leaf1 = l_pSource->Query(1);
        l_cache.signature = l_leaf1.eax;
        l_cache.ebx1 = l_leaf1.ebx;
        l_cache.edx1 = l_leaf1.edx;
    }
    // The extended leaves the routine reads with them serve no code the program asks.
    l_cache.state = QueryCache::State::kRead;
    return l_cache;
}

uint32_t VendorCode(const std::string& a_sVendor)
{
    if (a_sVendor == "AuthenticAMD") return 1;
    if (a_sVendor == "GenuineIntel") return 2;
    if (a_sVendor == "CyrixInstead") return 3;
    if (a_sVendor == "CentaurHauls") return 4;
    return 0;
}

uint32_t ModelCode(uint32_t a_nVendor, uint32_t a_nFamily, uint32_t a_nModel, bool a_bBit19)
{
    if (a_nVendor == 1) {
        switch (a_nFamily) {
            case 4: return 1;
            case 5:
                if (a_nModel <= 3) return 2;
                if (a_nModel <= 7) return 3;
                if (a_nModel == 8) return 4;
                return 5;
            case 6:
                if (a_nModel == 3 || a_nModel == 7) return 7;
                if (a_nModel == 8) return a_bBit19 ? 9 : 8;
                if (a_nModel <= 6) return 6;
                return 0;
            default: return 0;
        }
    }
    if (a_nVendor == 2) {
        switch (a_nFamily) {
            case 4:
                switch (a_nModel) {
                    case 0: case 1: return 10;
                    case 2: return 11;
                    case 3: return 12;
                    case 4: return 13;
                    case 5: return 14;
                    case 7: return 15;
                    default: return 16;
                }
            case 5: return a_nModel >= 1 && a_nModel <= 3 ? 17 : 18;
            case 6:
                switch (a_nModel) {
                    case 0: case 1: return 19;
                    case 3: case 5: return 20;
                    case 6: return 21;
                    case 7: return 22;
                    case 8: return 23;
                    case 10: case 11: return 24;
                    default: return 0;
                }
            case 7: return 25;
            case 15: return 27;
            default: return 0;
        }
    }
    return 0;
}

// Reads the counter until it reaches a_nTarget; false when a read fails.
bool WaitForCounter(qdv::os::Clock& a_clock, int64_t a_nTarget)
{
    int64_t l_nNow = 0;
    do {
        if (!a_clock.Counter(l_nNow)) {
            return false;
        }
    } while (l_nNow < a_nTarget);
    return true;
}

// A time-stamp reading, all bits set when the counter cannot be read.
uint64_t TimeStampOrAllBits(CpuidSource* a_pSource)
{
    uint64_t l_nValue = 0;
    if (a_pSource == nullptr || !a_pSource->ReadTimeStamp(l_nValue)) {
        return UINT64_MAX;
    }
    return l_nValue;
}

// The 50 ms busy wait (a_bOverhead false) or its overhead loop, which stops as soon as the counter
// differs from the target.
void TimingLoop(qdv::os::Clock& a_clock, bool a_bOverhead)
{
    int64_t l_nFrequency = 0;
    if (!a_clock.CounterFrequency(l_nFrequency)) {
        return;
    }
    const int64_t l_nTarget = (l_nFrequency / 1000) * 50;
    int64_t l_nStart = 0;
    int64_t l_nNow = 0;
    if (!a_clock.Counter(l_nStart)) {
        return;
    }
    do {
        if (!a_clock.Counter(l_nNow)) {
            return;
        }
    } while (a_bOverhead ? l_nNow - l_nStart == l_nTarget : l_nNow - l_nStart < l_nTarget);
}

}  // namespace cpuinfo_detail

using namespace cpuinfo_detail;

CpuidSource* SystemCpuidSource()
{
#if defined(__x86_64__) || defined(__i386__)
    static X86Cpuid s_source;
    if (__get_cpuid_max(0, nullptr) == 0) {
        return nullptr;
    }
    return &s_source;
#else
    return nullptr;
#endif
}

bool GetCpuInfo(CpuInfo& r_info)
{
    HardwareProbes& l_probes = GetHardwareProbes();
    CpuidSource* l_pSource = l_probes.Cpuid();
    if (l_pSource == nullptr) {
        return false;
    }
    const CpuidRegisters l_leaf0 = l_pSource->Query(0);
    r_info.vendor = VendorText(l_leaf0);
    if (l_leaf0.eax < 1) {
        return false;
    }
    const CpuidRegisters l_leaf1 = l_pSource->Query(1);
    r_info.stepping = static_cast<int32_t>(l_leaf1.eax & 0xF);
    r_info.model = static_cast<int32_t>((l_leaf1.eax >> 4) & 0xF);
    r_info.family = static_cast<int32_t>((l_leaf1.eax >> 8) & 0xF);
    const bool l_bIntel = r_info.vendor == "GenuineIntel";
    if ((l_bIntel && r_info.family == 6) || (!l_bIntel && r_info.family == 15)) {
        r_info.model += static_cast<int32_t>(((l_leaf1.eax >> 16) & 0xF) * 16);
        r_info.family += static_cast<int32_t>((l_leaf1.eax >> 20) & 0xFF);
    }
    r_info.fpu = Bit(l_leaf1.edx, 0);
    r_info.tsc = Bit(l_leaf1.edx, 4);
    r_info.apic = Bit(l_leaf1.edx, 9);
    r_info.mtrr = Bit(l_leaf1.edx, 12);
    r_info.cmov = Bit(l_leaf1.edx, 15);
    r_info.mmx = Bit(l_leaf1.edx, 23);
    r_info.sse = Bit(l_leaf1.edx, 25);
    r_info.sse2 = Bit(l_leaf1.edx, 26);
    r_info.ss = Bit(l_leaf1.edx, 27);
    r_info.sse3 = Bit(l_leaf1.ecx, 0);
    r_info.processorCount = r_info.ss ? 255 : static_cast<int32_t>(l_probes.ProcessorCount());
    if (!r_info.tsc) {
        return false;
    }

    qdv::os::Clock& l_clock = qdv::os::GetClock();
    int64_t l_nFrequency = 0;
    int64_t l_nNow = 0;
    if (!l_clock.CounterFrequency(l_nFrequency) || !l_clock.Counter(l_nNow)) {
        return false;
    }
    const int64_t l_nTarget = l_nNow + l_nFrequency / 100;
    uint64_t l_nStart = 0;
    uint64_t l_nEnd = 0;
    const bool l_bStart = l_pSource->ReadTimeStamp(l_nStart);
    if (!WaitForCounter(l_clock, l_nTarget)) {
        return false;
    }
    const bool l_bEnd = l_pSource->ReadTimeStamp(l_nEnd);
    r_info.speed = l_bStart && l_bEnd ? static_cast<int32_t>(static_cast<double>(l_nEnd - l_nStart) * 0.0001) : 0;

    const uint32_t l_nHighestExtended = l_pSource->Query(0x80000000u).eax;
    if (r_info.vendor == "AuthenticAMD" && l_nHighestExtended >= 0x80000001u) {
        const CpuidRegisters l_ext = l_pSource->Query(0x80000001u);
        r_info.mmxExtensions = Bit(l_ext.edx, 22);
        r_info.amd3DNowExtensions = Bit(l_ext.edx, 30);
        r_info.amd3DNow = Bit(l_ext.edx, 31);
    }
    if (l_nHighestExtended >= 0x80000004u) {
        const CpuidRegisters l_aBrand[3] = {l_pSource->Query(0x80000002u), l_pSource->Query(0x80000003u),
                                            l_pSource->Query(0x80000004u)};
        r_info.brand = BrandText(l_aBrand);
    }
    return true;
}

uint32_t CpuQuery(int a_nCode)
{
    const QueryCache& l_cache = ReadCache();
    if (l_cache.state != QueryCache::State::kRead) {
        return 0;
    }
    const uint32_t l_nVendor = VendorCode(l_cache.vendor);
    switch (a_nCode) {
        case 0: return l_nVendor;
        case 1:
            return ModelCode(l_nVendor, (l_cache.signature >> 8) & 0xF, (l_cache.signature >> 4) & 0xF,
                             Bit(l_cache.edx1, 19));
        case 25: return Bit(l_cache.edx1, 19) ? 1 : 0;
        case 34: return l_nVendor == 2 && Bit(l_cache.edx1, 28) ? 1 : 0;
        case 35:
            if (l_nVendor != 2) {
                return 0;
            }
            return Bit(l_cache.edx1, 28) ? (l_cache.ebx1 >> 16) & 0xFF : 1;
        default: return 0;
    }
}

void ResetCpuQueryCache()
{
    Cache() = QueryCache();
}

std::string GetCpuName(uint32_t a_nModelCode)
{
    static const char* const s_apNames[] = {
        "AMD Am486", "AMD K5", "AMD K6", "AMD K6 2", "AMD K6 3", "AMD Athlon", "AMD Duron", "AMD AthlonXP",
        "AMD AthlonMP", "486 DX", "486 SX", "486 DX2", "486 SL", "486 SX2", "486 DX2E", "486 DX4",
        "Intel Pentium", "Intel Pentium MMX", "Intel Pentium Pro", "Intel Pentium II", "Intel Celeron",
        "Intel Pentium III", "Intel Pentium IIIXC", "Intel Pentium III Xenon A", "Intel IA-64 Merced",
        "Intel IA-64 McKinley", "Intel Pentium IV"};
    if (a_nModelCode >= 1 && a_nModelCode <= sizeof(s_apNames) / sizeof(s_apNames[0])) {
        return s_apNames[a_nModelCode - 1];
    }
    return "Unknown";
}

std::string GetCpuName()
{
    return GetCpuName(CpuQuery(1));
}

std::string GetCpuVendor()
{
    switch (CpuQuery(0)) {
        case 1: return "AMD";
        case 2: return "Intel";
        case 3: return "Cyrix";
        case 4: return "Centaur";
        default: return "Unknown";
    }
}

int32_t GetCpuCount()
{
    const long l_nCount = GetHardwareProbes().ProcessorCount();
    if (l_nCount <= 0 || l_nCount > INT32_MAX) {
        return -1;
    }
    const uint32_t l_nPerPackage = CpuQuery(35);
    if (CpuQuery(34) != 0 && l_nPerPackage > 0 && l_nCount % l_nPerPackage == 0) {
        return static_cast<int32_t>(l_nCount / l_nPerPackage);
    }
    return static_cast<int32_t>(l_nCount);
}

int32_t GetCpuSpeed()
{
    // The first "cpu MHz" line, the first processor's, as "cpu MHz<tabs>: 2400.000".
    const std::string l_sInfo = GetHardwareProbes().ProcessorInfoText();
    size_t l_nAt = 0;
    while (l_nAt < l_sInfo.size()) {
        size_t l_nEnd = l_sInfo.find('\n', l_nAt);
        if (l_nEnd == std::string::npos) {
            l_nEnd = l_sInfo.size();
        }
        const std::string l_sLine = l_sInfo.substr(l_nAt, l_nEnd - l_nAt);
        l_nAt = l_nEnd + 1;
        const size_t l_nColon = l_sLine.find(':');
        if (l_nColon == std::string::npos) {
            continue;
        }
        std::string l_sName = l_sLine.substr(0, l_nColon);
        while (!l_sName.empty() && (l_sName.back() == ' ' || l_sName.back() == '\t')) {
            l_sName.pop_back();
        }
        if (l_sName != "cpu MHz") {
            continue;
        }
        const std::string l_sValue = l_sLine.substr(l_nColon + 1);
        size_t l_nDigit = l_sValue.find_first_not_of(" \t");
        int64_t l_nSpeed = 0;
        bool l_bDigits = false;
        while (l_nDigit < l_sValue.size() && l_sValue[l_nDigit] >= '0' && l_sValue[l_nDigit] <= '9') {
            l_nSpeed = l_nSpeed * 10 + (l_sValue[l_nDigit] - '0');
            if (l_nSpeed > INT32_MAX) {
                return -1;
            }
            l_bDigits = true;
            ++l_nDigit;
        }
        return l_bDigits ? static_cast<int32_t>(l_nSpeed) : -1;
    }
    return MeasureCpuSpeed();
}

int32_t MeasureCpuSpeed()
{
    qdv::os::Clock& l_clock = qdv::os::GetClock();
    CpuidSource* l_pSource = GetHardwareProbes().Cpuid();
    const uint64_t l_nWaitStart = TimeStampOrAllBits(l_pSource);
    TimingLoop(l_clock, false);
    const uint64_t l_nWaitEnd = TimeStampOrAllBits(l_pSource);
    const uint64_t l_nLoopStart = TimeStampOrAllBits(l_pSource);
    TimingLoop(l_clock, true);
    const uint64_t l_nLoopEnd = TimeStampOrAllBits(l_pSource);
    // Unsigned differences: a counter that cannot be read turns into a meaningless figure, not a
    // fault.
    const uint64_t l_nWait = l_nWaitEnd - l_nWaitStart;
    const uint64_t l_nLoop = l_nLoopEnd - l_nLoopStart;
    const int64_t l_nCycles = static_cast<int64_t>(l_nWait - l_nLoop);
    const int64_t l_nSpeed = (l_nCycles / 1 / 50) / 1000;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(l_nSpeed)));
}

namespace cpuinfo_detail {

// One "%d" of the C library: blanks skipped, an optional sign, at least one digit; saturating
// where the C library's result would be undefined.
bool ScanNumber(std::string_view a_sText, size_t& r_nAt, int32_t& r_nValue)
{
    size_t l_nAt = r_nAt;
    while (l_nAt < a_sText.size() && (a_sText[l_nAt] == ' ' || (a_sText[l_nAt] >= '\t' && a_sText[l_nAt] <= '\r'))) {
        ++l_nAt;
    }
    bool l_bNegative = false;
    if (l_nAt < a_sText.size() && (a_sText[l_nAt] == '+' || a_sText[l_nAt] == '-')) {
        l_bNegative = a_sText[l_nAt] == '-';
        ++l_nAt;
    }
    int64_t l_nValue = 0;
    const size_t l_nFirst = l_nAt;
    while (l_nAt < a_sText.size() && a_sText[l_nAt] >= '0' && a_sText[l_nAt] <= '9') {
        if (l_nValue <= INT32_MAX) {
            l_nValue = l_nValue * 10 + (a_sText[l_nAt] - '0');
        }
        ++l_nAt;
    }
    if (l_nAt == l_nFirst) {
        return false;
    }
    if (l_bNegative) {
        l_nValue = -l_nValue;
    }
    r_nValue = static_cast<int32_t>(l_nValue > INT32_MAX ? INT32_MAX : (l_nValue < INT32_MIN ? INT32_MIN : l_nValue));
    r_nAt = l_nAt;
    return true;
}

}  // namespace cpuinfo_detail

bool TVersion::Parse(std::string_view a_sText)
{
    int32_t l_aParts[4] = {};
    size_t l_nAt = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (l_nAt >= a_sText.size() || a_sText[l_nAt] != '.') {
                return false;
            }
            ++l_nAt;
        }
        if (!ScanNumber(a_sText, l_nAt, l_aParts[i])) {
            return false;
        }
    }
    a = l_aParts[0];
    b = l_aParts[1];
    c = l_aParts[2];
    d = l_aParts[3];
    return true;
}

bool TVersion::operator<(const TVersion& a_other) const
{
    if (a != a_other.a) return a < a_other.a;
    if (b != a_other.b) return b < a_other.b;
    if (c != a_other.c) return c < a_other.c;
    return d < a_other.d;
}

}  // namespace qdv::setup
