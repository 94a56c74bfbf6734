// The machine as recorded values, for the configuration core's tests: probes that answer what a
// case puts in them, a processor of recorded registers with a scripted time-stamp counter, and a
// counter clock that moves by a fixed step at every read.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/os.h"
#include "qdsetup/cpuinfo.h"
#include "qdsetup/hardwareprobes.h"

namespace qdsetup_test {

class RecordedCpuid : public qdv::setup::CpuidSource {
public:
    qdv::setup::CpuidRegisters Query(uint32_t a_nLeaf) override
    {
        const auto l_it = m_leaves.find(a_nLeaf);
        return l_it != m_leaves.end() ? l_it->second : qdv::setup::CpuidRegisters{};
    }
    // The scripted readings in order; without any left the counter cannot be read.
    bool ReadTimeStamp(uint64_t& r_nValue) override
    {
        if (m_timeStamps.empty()) {
            return false;
        }
        r_nValue = m_timeStamps.front();
        m_timeStamps.pop_front();
        return true;
    }
    // Leaf 0 with a vendor text of 12 characters.
    void SetVendor(const char* a_pVendor, uint32_t a_nHighestLeaf = 1)
    {
        qdv::setup::CpuidRegisters l_regs;
        l_regs.eax = a_nHighestLeaf;
        auto l_word = [&](int a_nAt) {
            return static_cast<uint32_t>(static_cast<unsigned char>(a_pVendor[a_nAt])) |
                   static_cast<uint32_t>(static_cast<unsigned char>(a_pVendor[a_nAt + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(a_pVendor[a_nAt + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(a_pVendor[a_nAt + 3])) << 24;
        };
        l_regs.ebx = l_word(0);
        l_regs.edx = l_word(4);
        l_regs.ecx = l_word(8);
        m_leaves[0] = l_regs;
    }

    std::map<uint32_t, qdv::setup::CpuidRegisters> m_leaves;
    std::deque<uint64_t> m_timeStamps;
};

class RecordedProbes : public qdv::setup::HardwareProbes {
public:
    RecordedProbes() { qdv::setup::SetHardwareProbes(this); }
    ~RecordedProbes() override { qdv::setup::SetHardwareProbes(nullptr); }
    RecordedProbes(const RecordedProbes&) = delete;
    RecordedProbes& operator=(const RecordedProbes&) = delete;

    qdv::setup::CpuidSource* Cpuid() override { return m_bCpuid ? &m_cpuid : nullptr; }
    long ProcessorCount() override { return m_nProcessors; }
    std::string ProcessorInfoText() override { return m_sCpuInfo; }
    std::string OsReleaseText() override { return m_sOsRelease; }
    std::string KernelRelease() override { return m_sKernel; }
    uint64_t TotalPhysicalMemory() override { return m_nMemory; }
    bool DesktopMode(int32_t& r_nWidth, int32_t& r_nHeight, int32_t& r_nBits) override
    {
        r_nWidth = m_nWidth;
        r_nHeight = m_nHeight;
        r_nBits = m_nBits;
        return m_bScreen;
    }
    std::string VideoCardName() override { return m_sRenderer; }
    std::string GraphicsRuntimeVersion() override { return m_sRuntime; }
    bool VideoMemoryBytes(uint64_t& r_nBytes) override
    {
        r_nBytes = m_nVideoMemory;
        return m_bVideoMemory;
    }
    std::string MountsText() override { return m_sMounts; }
    bool IsRemovable(const std::string& a_sDevice) override { return m_removable.count(a_sDevice) != 0; }
    // The free bytes recorded for a path; a path without a record cannot be read. The caller's
    // share is recorded apart, to show which one a file system is asked for.
    bool FreeSpace(const std::string& a_sPath, bool a_bCallerShare, uint64_t& r_nBytes) override
    {
        const auto& l_map = a_bCallerShare ? m_callerFree : m_allFree;
        const auto l_it = l_map.find(a_sPath);
        if (l_it == l_map.end()) {
            return false;
        }
        r_nBytes = l_it->second;
        return true;
    }

    RecordedCpuid m_cpuid;
    bool m_bCpuid = true;
    long m_nProcessors = 4;
    std::string m_sCpuInfo;
    std::string m_sOsRelease;
    std::string m_sKernel;
    uint64_t m_nMemory = 0;
    bool m_bScreen = false;
    int32_t m_nWidth = 0, m_nHeight = 0, m_nBits = 0;
    std::string m_sRenderer;
    std::string m_sRuntime;
    bool m_bVideoMemory = false;
    uint64_t m_nVideoMemory = 0;
    std::string m_sMounts;
    std::map<std::string, int> m_removable;
    std::map<std::string, uint64_t> m_callerFree;
    std::map<std::string, uint64_t> m_allFree;
};

// A high-resolution counter that moves a_nStep at every read; installed for the object's life.
class SteppingClock : public qdv::os::Clock {
public:
    SteppingClock(int64_t a_nFrequency, int64_t a_nStep) : m_nFrequency(a_nFrequency), m_nStep(a_nStep)
    {
        qdv::os::SetClock(this);
    }
    ~SteppingClock() override { qdv::os::SetClock(nullptr); }
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = m_nFrequency;
        return m_nFrequency > 0;
    }
    bool Counter(int64_t& r_nValue) override
    {
        if (m_nReadsLeft == 0) {
            return false;
        }
        --m_nReadsLeft;
        m_nValue += m_nStep;
        r_nValue = m_nValue;
        ++m_nReads;
        return true;
    }
    uint32_t TickCount() override { return 0; }

    int64_t m_nFrequency;
    int64_t m_nStep;
    int64_t m_nValue = 0;
    int m_nReads = 0;
    // Reads that succeed before the counter fails; -1 for all.
    int m_nReadsLeft = -1;
};

}  // namespace qdsetup_test
