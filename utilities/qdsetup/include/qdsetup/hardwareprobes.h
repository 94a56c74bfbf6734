// Where the configuration program's scan reads the machine. A virtual interface because the
// machine is the outside world that tests replace: the real probes read Linux's own sources, a
// test installs probes that answer recorded values.
//
//   processor        the identification instruction (CpuidSource), sysconf, /proc/cpuinfo
//   system           /etc/os-release (PRETTY_NAME), uname's kernel release, physical memory
//   display          the primary screen (QScreen), the OpenGL renderer text of the driver probe,
//                    /sys/class/drm/cardN/device/mem_info_vram_total
//   file systems     /proc/self/mounts, /sys/block/<disk>/removable, statvfs
#pragma once

#include <cstdint>
#include <string>

namespace qdv::setup {

class CpuidSource;

class HardwareProbes {
public:
    virtual ~HardwareProbes() = default;

    // Null when the processor has no identification instruction.
    virtual CpuidSource* Cpuid() = 0;
    // The processors online; 0 or less when the system cannot say.
    virtual long ProcessorCount() = 0;
    // The text of /proc/cpuinfo; empty when it cannot be read.
    virtual std::string ProcessorInfoText() = 0;
    virtual std::string OsReleaseText() = 0;
    virtual std::string KernelRelease() = 0;
    virtual uint64_t TotalPhysicalMemory() = 0;
    // The primary screen's size and depth; false without a screen.
    virtual bool DesktopMode(int32_t& r_nWidth, int32_t& r_nHeight, int32_t& r_nBitsPerPixel) = 0;
    // The OpenGL driver's renderer text; empty when no driver answers.
    virtual std::string VideoCardName() = 0;
    // The video memory the display driver reports, in bytes; false when it reports none.
    virtual bool VideoMemoryBytes(uint64_t& r_nBytes) = 0;
    // The window and input library's version ("2.26.5"); empty when it cannot be read.
    virtual std::string GraphicsRuntimeVersion() = 0;
    // The mount table in the form of /proc/self/mounts.
    virtual std::string MountsText() = 0;
    // True when the block device (e.g. "/dev/sdb1") is removable media.
    virtual bool IsRemovable(const std::string& a_sDevice) = 0;
    // Free bytes of the file system at a path: those the caller may use, or all free ones.
    virtual bool FreeSpace(const std::string& a_sPath, bool a_bCallerShare, uint64_t& r_nBytes) = 0;
};

// The probes of this machine. a_sRoot stands before every /proc, /sys and /etc path, so that a
// test can give a folder tree of its own ("" reads the real ones).
class LinuxProbes : public HardwareProbes {
public:
    explicit LinuxProbes(std::string a_sRoot = {});

    CpuidSource* Cpuid() override;
    long ProcessorCount() override;
    std::string ProcessorInfoText() override;
    std::string OsReleaseText() override;
    std::string KernelRelease() override;
    uint64_t TotalPhysicalMemory() override;
    bool DesktopMode(int32_t& r_nWidth, int32_t& r_nHeight, int32_t& r_nBitsPerPixel) override;
    std::string VideoCardName() override;
    bool VideoMemoryBytes(uint64_t& r_nBytes) override;
    std::string GraphicsRuntimeVersion() override;
    std::string MountsText() override;
    bool IsRemovable(const std::string& a_sDevice) override;
    bool FreeSpace(const std::string& a_sPath, bool a_bCallerShare, uint64_t& r_nBytes) override;

private:
    std::string ReadText(const std::string& a_sPath) const;
    std::string m_sRoot;
};

// The probes the configuration program reads; the machine's own unless a test installed others.
HardwareProbes& GetHardwareProbes();
// Installs probes (not owned); null puts the machine's own back. Forgets the processor query cache.
void SetHardwareProbes(HardwareProbes* a_pProbes);

}  // namespace qdv::setup
