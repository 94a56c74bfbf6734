// Processor identification from recorded registers and scripted counters, and the four-part
// version numbers.
#include "qdsetup/cpuinfo.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "recordedprobes.h"

namespace {

using qdsetup_test::RecordedProbes;
using qdsetup_test::SteppingClock;
using qdv::setup::CpuidRegisters;
using qdv::setup::CpuInfo;
using qdv::setup::TVersion;

// Bit 4 of edx in CPUID leaf 1 reports the time-stamp counter. GetCpuInfo gives false without it,
// so the cases that should succeed set it.
constexpr uint32_t kTsc = 1u << 4;
constexpr uint32_t kSelfSnoop = 1u << 27;

// Packs the fields as CPUID leaf 1 returns them in eax: stepping from bit 0, model from 4, family
// from 8, extended model from 16, extended family from 20. Signature(6, 10, 3, 1) is 0x106A3.
// Nothing is masked, so a stepping, model or family above 15 would run into its neighbour.
uint32_t Signature(uint32_t a_nFamily, uint32_t a_nModel, uint32_t a_nStepping = 0, uint32_t a_nExtModel = 0,
                   uint32_t a_nExtFamily = 0)
{
    return a_nStepping | a_nModel << 4 | a_nFamily << 8 | a_nExtModel << 16 | a_nExtFamily << 20;
}

// The brand leaves 0x80000002-4 holding a text (48 bytes, zero-padded).
void SetBrand(qdsetup_test::RecordedCpuid& r_cpuid, const std::string& a_sBrand)
{
    char l_aBytes[48] = {};
    // At most 48 bytes are copied, the room in three leaves of four registers; a longer text is
    // cut and then has no closing zero.
    std::memcpy(l_aBytes, a_sBrand.data(), std::min<size_t>(a_sBrand.size(), 48));
    for (uint32_t i = 0; i < 3; ++i) {
        CpuidRegisters l_regs;
        // Each leaf carries 16 bytes in the order eax, ebx, ecx, edx. Copying bytes rather than
        // computing numbers keeps the text in memory order.
        std::memcpy(&l_regs.eax, l_aBytes + i * 16, 4);
        std::memcpy(&l_regs.ebx, l_aBytes + i * 16 + 4, 4);
        std::memcpy(&l_regs.ecx, l_aBytes + i * 16 + 8, 4);
        std::memcpy(&l_regs.edx, l_aBytes + i * 16 + 12, 4);
        r_cpuid.m_leaves[0x80000002u + i] = l_regs;
    }
}

// One processor as input (vendor, leaf 1 eax and further edx bits) and the family, model and
// processor count expected from it. The stepping in the signature must be 3, since the test checks
// that number for every case.
struct DecodeCase {
    const char* name;
    const char* vendor;
    uint32_t signature;
    uint32_t edx;
    int32_t family;
    int32_t model;
    int32_t processorCount;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure message instead
// of the raw bytes of the struct.
void PrintTo(const DecodeCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

class CpuInfoDecoding : public ::testing::TestWithParam<DecodeCase> {};

// An extended model adds 16 times its value: Intel family 6, model 10 with extension 1 is 1 * 16 +
// 10 = 26. An extended family is added to 15 for AMD, giving 16, while the Intel family 15 case
// keeps 15 and model 1 despite both extensions.
TEST_P(CpuInfoDecoding, AppliesTheExtensionRuleAndTheCountRule)
{
    const DecodeCase& l_case = GetParam();
    RecordedProbes l_probes;
    // Neither object is handed to GetCpuInfo; they take effect by existing, so both must live
    // until the call is done.
    SteppingClock l_clock(1000000, 1000);
    l_probes.m_cpuid.SetVendor(l_case.vendor);
    l_probes.m_cpuid.m_leaves[1] = CpuidRegisters{l_case.signature, 0, 0, l_case.edx | kTsc};
    l_probes.m_cpuid.m_timeStamps = {0, 0};
    CpuInfo l_info;
    ASSERT_TRUE(qdv::setup::GetCpuInfo(l_info));
    EXPECT_EQ(l_info.vendor, l_case.vendor);
    EXPECT_EQ(l_info.family, l_case.family);
    EXPECT_EQ(l_info.model, l_case.model);
    EXPECT_EQ(l_info.stepping, 3);
    EXPECT_EQ(l_info.processorCount, l_case.processorCount);
}

// The lambda makes each case name part of the test name, so names must be unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Signatures, CpuInfoDecoding,
    ::testing::Values(DecodeCase{"IntelFamily6ExtendedModel", "GenuineIntel", Signature(6, 10, 3, 1), 0, 6, 26, 4},
                      DecodeCase{"AmdFamily15ExtendedFamily", "AuthenticAMD", Signature(15, 2, 3, 0, 1), 0, 16, 2, 4},
                      DecodeCase{"IntelFamily15KeepsItsFamily", "GenuineIntel", Signature(15, 1, 3, 2, 3), 0, 15, 1,
                                 4},
                      DecodeCase{"AmdFamily6IgnoresTheExtension", "AuthenticAMD", Signature(6, 4, 3, 1, 1), 0, 6, 4,
                                 4},
                      DecodeCase{"IntelSelfSnoopCounts255", "GenuineIntel", Signature(6, 8, 3), kSelfSnoop, 6, 8,
                                 255}),
    [](const ::testing::TestParamInfo<DecodeCase>& a_info) { return std::string(a_info.param.name); });

TEST(CpuInfoRecord, TimesTenMillisecondsOfTheCounterAndReadsBrandAndFlags)
{
    RecordedProbes l_probes;
    // At 1,000,000 counts a second, 10 ms are 10,000 counts: ten steps of 1000 after the starting
    // one, which is why the clock stands at 11000 afterwards.
    SteppingClock l_clock(1000000, 1000);
    l_probes.m_cpuid.SetVendor("AuthenticAMD");
    // Bit 0 of ecx is SSE3; in edx, bit 0 is the FPU, 23 MMX and 26 SSE2. SSE (bit 25) stays
    // clear, so a decoder that reads a neighbouring bit is caught by the checks below.
    l_probes.m_cpuid.m_leaves[1] = CpuidRegisters{Signature(6, 8, 1), 0, 1, kTsc | 1u | 1u << 23 | 1u << 26};
    // Announces 0x80000004 as the highest extended leaf, which makes the flags leaf and all three
    // brand leaves available.
    l_probes.m_cpuid.m_leaves[0x80000000u] = CpuidRegisters{0x80000004u, 0, 0, 0};
    // In edx of this leaf, bit 22 stands for the AMD MMX extensions and bit 31 for 3DNow!. Bit 30,
    // the 3DNow! extensions, is left clear on purpose for the negative check.
    l_probes.m_cpuid.m_leaves[0x80000001u] = CpuidRegisters{0, 0, 0, 1u << 22 | 1u << 31};
    // The explicit length 26 is needed to carry the zero and the text behind it: 14 characters,
    // the zero and 11 more. The brand must end at that zero.
    SetBrand(l_probes.m_cpuid, std::string("AMD Athlon(tm)\0stale bytes", 26));
    // 20,000,000 cycles in the 10 ms of a 1 MHz counter: 2000 MHz.
    l_probes.m_cpuid.m_timeStamps = {1000, 20001000};
    CpuInfo l_info;
    ASSERT_TRUE(qdv::setup::GetCpuInfo(l_info));
    EXPECT_EQ(l_info.speed, 2000);
    EXPECT_EQ(l_clock.m_nValue, 11000);  // read until it reached the start + frequency / 100
    EXPECT_EQ(l_info.brand, "AMD Athlon(tm)");
    EXPECT_TRUE(l_info.fpu && l_info.mmx && l_info.sse2 && l_info.sse3 && l_info.tsc);
    EXPECT_FALSE(l_info.sse || l_info.ss || l_info.apic);
    EXPECT_TRUE(l_info.mmxExtensions && l_info.amd3DNow);
    EXPECT_FALSE(l_info.amd3DNowExtensions);
    EXPECT_EQ(l_info.processorCount, 4);

    // A highest extended leaf below 0x80000000 (compared unsigned) gives no brand and no flags.
    l_probes.m_cpuid.m_leaves[0x80000000u] = CpuidRegisters{5, 0, 0, 0};
    l_probes.m_cpuid.m_timeStamps.clear();
    // A fresh record, so the brand and flags of the first call cannot carry over into these
    // checks.
    CpuInfo l_plain;
    ASSERT_TRUE(qdv::setup::GetCpuInfo(l_plain));
    EXPECT_EQ(l_plain.brand, "");
    EXPECT_FALSE(l_plain.mmxExtensions || l_plain.amd3DNow);
    // A time-stamp counter that cannot be read gives the speed 0 and a complete record.
    EXPECT_EQ(l_plain.speed, 0);
}

TEST(CpuInfoRecord, IsIncompleteWithoutInstructionTimeStampOrCounter)
{
    RecordedProbes l_probes;
    SteppingClock l_clock(1000000, 1000);
    l_probes.m_cpuid.SetVendor("GenuineIntel");
    l_probes.m_cpuid.m_leaves[1] = CpuidRegisters{Signature(6, 8), 0, 0, 0};
    CpuInfo l_info;
    EXPECT_FALSE(qdv::setup::GetCpuInfo(l_info));  // no time-stamp feature
    // The vendor is filled in even though the call reports failure.
    EXPECT_EQ(l_info.vendor, "GenuineIntel");
    l_probes.m_cpuid.m_leaves[1].edx = kTsc;
    // Three readings are too few for the ten steps the wait takes, so the counter gives out
    // partway.
    l_clock.m_nReadsLeft = 3;
    EXPECT_FALSE(qdv::setup::GetCpuInfo(l_info));  // the counter fails during the wait
    l_probes.m_cpuid.SetVendor("GenuineIntel", 0);
    EXPECT_FALSE(qdv::setup::GetCpuInfo(l_info));  // no leaf 1
    l_probes.m_bCpuid = false;
    EXPECT_FALSE(qdv::setup::GetCpuInfo(l_info));
}

#if defined(__x86_64__)
// Creates no RecordedProbes and no clock, so the real processor answers. Only facts that hold on
// any such machine are checked; the vendor text is 12 characters because CPUID leaf 0 delivers it
// in three registers of 4 bytes.
TEST(CpuInfoRecord, ReadsThisMachine)
{
    CpuInfo l_info;
    ASSERT_TRUE(qdv::setup::GetCpuInfo(l_info));
    EXPECT_EQ(l_info.vendor.size(), 12u);
    EXPECT_TRUE(l_info.tsc);
    EXPECT_GT(l_info.speed, 0);
    EXPECT_GT(l_info.processorCount, 0);
}
#endif

// One row of the expected table: each model listed, together with the vendor and family, must give
// the code. The flag bit19 sets that bit in edx of leaf 1, which moves AMD family 6, model 8 from
// code 8 to 9.
struct ModelCase {
    const char* vendor;
    uint32_t family;
    std::vector<uint32_t> models;
    uint32_t code;
    bool bit19 = false;
};

TEST(CpuInfoQuery, GivesEveryRowOfTheModelCodeTable)
{
    const ModelCase l_aCases[] = {
        {"AuthenticAMD", 4, {0, 9, 15}, 1},          {"AuthenticAMD", 5, {0, 3}, 2},
        {"AuthenticAMD", 5, {4, 7}, 3},              {"AuthenticAMD", 5, {8}, 4},
        {"AuthenticAMD", 5, {9, 15}, 5},             {"AuthenticAMD", 6, {0, 2, 4, 6}, 6},
        {"AuthenticAMD", 6, {3, 7}, 7},              {"AuthenticAMD", 6, {8}, 8},
        {"AuthenticAMD", 6, {8}, 9, true},           {"AuthenticAMD", 6, {9, 15}, 0},
        {"AuthenticAMD", 15, {1}, 0},                {"GenuineIntel", 4, {0, 1}, 10},
        {"GenuineIntel", 4, {2}, 11},                {"GenuineIntel", 4, {3}, 12},
        {"GenuineIntel", 4, {4}, 13},                {"GenuineIntel", 4, {5}, 14},
        {"GenuineIntel", 4, {7}, 15},                {"GenuineIntel", 4, {6, 8, 15}, 16},
        {"GenuineIntel", 5, {1, 3}, 17},             {"GenuineIntel", 5, {0, 4, 15}, 18},
        {"GenuineIntel", 6, {0, 1}, 19},             {"GenuineIntel", 6, {3, 5}, 20},
        {"GenuineIntel", 6, {6}, 21},                {"GenuineIntel", 6, {7}, 22},
        {"GenuineIntel", 6, {8}, 23},                {"GenuineIntel", 6, {10, 11}, 24},
        {"GenuineIntel", 6, {2, 4, 9, 12, 15}, 0},   {"GenuineIntel", 7, {0, 15}, 25},
        {"GenuineIntel", 15, {0, 2}, 27},            {"CyrixInstead", 5, {2}, 0},
    };
    RecordedProbes l_probes;
    for (const ModelCase& l_case : l_aCases) {
        for (uint32_t l_nModel : l_case.models) {
            // The answer for one processor is kept between calls, so without this the next case
            // would be judged by the registers of the one before.
            qdv::setup::ResetCpuQueryCache();
            l_probes.m_cpuid.SetVendor(l_case.vendor);
            // The extended fields play no part in the code.
            l_probes.m_cpuid.m_leaves[1] =
                CpuidRegisters{Signature(l_case.family, l_nModel, 0, 1, 1), 0, 0, l_case.bit19 ? 1u << 19 : 0u};
            EXPECT_EQ(qdv::setup::CpuQuery(1), l_case.code)
                << l_case.vendor << " family " << l_case.family << " model " << l_nModel;
        }
    }
}

TEST(CpuInfoQuery, NamesEveryCodeAndVendor)
{
    const char* const l_apNames[] = {
        "Unknown", "AMD Am486", "AMD K5", "AMD K6", "AMD K6 2", "AMD K6 3", "AMD Athlon", "AMD Duron",
        "AMD AthlonXP", "AMD AthlonMP", "486 DX", "486 SX", "486 DX2", "486 SL", "486 SX2", "486 DX2E",
        "486 DX4", "Intel Pentium", "Intel Pentium MMX", "Intel Pentium Pro", "Intel Pentium II",
        "Intel Celeron", "Intel Pentium III", "Intel Pentium IIIXC", "Intel Pentium III Xenon A",
        "Intel IA-64 Merced", "Intel IA-64 McKinley", "Intel Pentium IV", "Unknown"};
    // The position in the array is the code, so a name inserted in the middle shifts all that
    // follow. The last entry, 28, lies one past the highest named code and must give "Unknown".
    for (uint32_t l_nCode = 0; l_nCode < std::size(l_apNames); ++l_nCode) {
        EXPECT_EQ(qdv::setup::GetCpuName(l_nCode), l_apNames[l_nCode]) << l_nCode;
    }
    RecordedProbes l_probes;
    // The last vendor differs from Intel's text in its final letter alone, which shows that all 12
    // characters are compared.
    const std::pair<const char*, const char*> l_aVendors[] = {
        {"AuthenticAMD", "AMD"}, {"GenuineIntel", "Intel"}, {"CyrixInstead", "Cyrix"},
        {"CentaurHauls", "Centaur"}, {"GenuineIntex", "Unknown"}};
    for (const auto& l_vendor : l_aVendors) {
        qdv::setup::ResetCpuQueryCache();
        l_probes.m_cpuid.SetVendor(l_vendor.first);
        EXPECT_EQ(qdv::setup::GetCpuVendor(), l_vendor.second) << l_vendor.first;
    }
    l_probes.m_bCpuid = false;
    qdv::setup::ResetCpuQueryCache();
    EXPECT_EQ(qdv::setup::GetCpuVendor(), "Unknown");
    EXPECT_EQ(qdv::setup::GetCpuName(), "Unknown");
}

// Bits 16 to 23 of ebx give the logical processors per package and bit 28 of edx says whether that
// number applies. 8 processors with 2 per package make 4; 6 with 4 per package leave a remainder,
// so the count stays 6.
TEST(CpuInfoQuery, CountsPhysicalProcessorsByTheLogicalPerPackage)
{
    struct Case {
        const char* vendor;
        uint32_t edx;
        uint32_t ebx;
        long processors;
        int32_t count;
    };
    const Case l_aCases[] = {
        {"GenuineIntel", 1u << 28, 2u << 16, 8, 4},  // hyper-threading, two logical per package
        {"GenuineIntel", 1u << 28, 4u << 16, 6, 6},  // no exact division
        {"GenuineIntel", 1u << 28, 0, 6, 6},         // a count of 0 per package
        {"GenuineIntel", 0, 2u << 16, 8, 8},         // no hyper-threading
        {"AuthenticAMD", 1u << 28, 2u << 16, 8, 8},  // codes 34 and 35 are Intel's
        {"GenuineIntel", 0, 0, 0, -1},               // the system cannot say
    };
    RecordedProbes l_probes;
    for (const Case& l_case : l_aCases) {
        qdv::setup::ResetCpuQueryCache();
        l_probes.m_cpuid.SetVendor(l_case.vendor);
        l_probes.m_cpuid.m_leaves[1] = CpuidRegisters{Signature(15, 2), l_case.ebx, 0, l_case.edx};
        l_probes.m_nProcessors = l_case.processors;
        EXPECT_EQ(qdv::setup::GetCpuCount(), l_case.count) << l_case.vendor << " " << l_case.processors;
    }
}

// Four stamps are read, two around the wait and two around the overhead loop. (100,000,000 -
// 1,000) cycles in 50 ms are 1999.98 MHz, and the fraction is cut off to 1999; without the
// subtraction the result would be 2000.
TEST(CpuInfoSpeed, MeasuresTheBusyWaitLessItsOverhead)
{
    RecordedProbes l_probes;
    SteppingClock l_clock(1000000, 1000);
    // 100,000,000 cycles in the 50 ms wait, 1,000 in the overhead loop.
    l_probes.m_cpuid.m_timeStamps = {5000, 100005000, 200000000, 200001000};
    EXPECT_EQ(qdv::setup::MeasureCpuSpeed(), 1999);
    // 50 ms at 1,000,000 counts a second are 50,000 counts, so the wait must have moved the clock
    // at least that far.
    EXPECT_GE(l_clock.m_nValue, 50000);

    // /proc/cpuinfo's first "cpu MHz" wins over the measurement; a line without a number is -1.
    l_probes.m_sCpuInfo = "processor\t: 0\nmodel name\t: Test\ncpu MHz\t\t: 2394.454\n\nprocessor\t: 1\ncpu MHz : 800\n";
    EXPECT_EQ(qdv::setup::GetCpuSpeed(), 2394);
    l_probes.m_sCpuInfo = "cpu MHz\t\t: unknown\n";
    EXPECT_EQ(qdv::setup::GetCpuSpeed(), -1);
    // "cpu MHz2" only begins like the wanted name and must not count as it. The measurement takes
    // over: 150,000,000 cycles in 50 ms with no overhead are 3000 MHz.
    l_probes.m_sCpuInfo = "processor\t: 0\ncpu MHz2 : 5\n";
    l_probes.m_cpuid.m_timeStamps = {0, 150000000, 0, 0};
    EXPECT_EQ(qdv::setup::GetCpuSpeed(), 3000);
}

TEST(TVersionParse, ReadsFourNumbersOrLeavesTheValue)
{
    TVersion l_version;
    // The parts are read as decimal even with leading zeros, so "09" is 9 and "0904" is 904.
    EXPECT_TRUE(l_version.Parse("4.09.00.0904"));
    EXPECT_EQ(l_version, TVersion(4, 9, 0, 904));
    for (const char* l_pBad : {"9.0c", "abc", "", "1.2.3", "1..2.3.4", "1,2,3,4"}) {
        // Starts from a known value so that the second check can show that a failed Parse writes
        // none of the four parts, even when the first numbers were readable, as in "1.2.3".
        TVersion l_kept(1, 2, 3, 4);
        EXPECT_FALSE(l_kept.Parse(l_pBad)) << l_pBad;
        EXPECT_EQ(l_kept, TVersion(1, 2, 3, 4)) << l_pBad;
    }
    // As "%d" reads: blanks before a number and a sign are allowed, the rest of the text is not read.
    EXPECT_TRUE(l_version.Parse(" 1. -2.+3.4 beta"));
    EXPECT_EQ(l_version, TVersion(1, -2, 3, 4));
}

TEST(TVersionCompare, ComparesPartByPart)
{
    EXPECT_TRUE(TVersion(4, 9, 0, 904) >= TVersion(4, 9, 0, 903));
    EXPECT_FALSE(TVersion(4, 8, 1, 0) > TVersion(4, 8, 1, 0));
    EXPECT_FALSE(TVersion(4, 8, 1, 0) < TVersion(4, 8, 1, 0));
    EXPECT_TRUE(TVersion(4, 8, 1, 0) >= TVersion(4, 8, 1, 0));
    EXPECT_TRUE(TVersion(3, 99, 99, 99) < TVersion(4, 0, 0, 0));
    EXPECT_TRUE(TVersion(4, 0, -1, 0) < TVersion(4, 0, 0, 0));
}

}  // namespace
