/*
 * Reports facts about the machine, such as processor, memory, screen, video card and disks, from
 * system files, system calls, Qt and the OpenGL probe. System files are read below a configurable
 * root folder, and a file that cannot be read counts as empty text. Callers reach the probes
 * through GetHardwareProbes, which returns an installed replacement or else one shared default
 * object.
 */
#include "qdsetup/hardwareprobes.h"

#include <QGuiApplication>
#include <QScreen>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/memory.h"
#include "platform/os.h"
#include "platform/window.h"
#include "qdsetup/cpuinfo.h"
#include "qdsetup/gldriver.h"

namespace qdv::setup {

namespace probes_detail {

// Returns a reference to the pointer itself, so the getter and the setter work on the same
// variable.
HardwareProbes*& Installed()
{
    static HardwareProbes* s_pProbes = nullptr;
    return s_pProbes;
}

std::string Trimmed(std::string a_sText)
{
    while (!a_sText.empty() && (a_sText.back() == '\n' || a_sText.back() == ' ' || a_sText.back() == '\r')) {
        a_sText.pop_back();
    }
    return a_sText;
}

// "card0", "card12": a card's own entry, not one of its connectors ("card0-HDMI-A-1").
bool CardNumber(const std::string& a_sName, long& r_nNumber)
{
    // At most 12 characters leaves 8 digits, so the number cannot overflow a long, even a 32-bit
    // one.
    if (a_sName.size() <= 4 || a_sName.compare(0, 4, "card") != 0 || a_sName.size() > 12) {
        return false;
    }
    long l_nNumber = 0;
    for (size_t i = 4; i < a_sName.size(); ++i) {
        if (a_sName[i] < '0' || a_sName[i] > '9') {
            return false;
        }
        l_nNumber = l_nNumber * 10 + (a_sName[i] - '0');
    }
    r_nNumber = l_nNumber;
    return true;
}

}  // namespace probes_detail

using namespace probes_detail;

LinuxProbes::LinuxProbes(std::string a_sRoot) : m_sRoot(std::move(a_sRoot)) {}

// Reads to the end of the stream instead of asking for a size, since files under /proc report a
// size of 0.
std::string LinuxProbes::ReadText(const std::string& a_sPath) const
{
    std::ifstream l_in(m_sRoot + a_sPath, std::ios::binary);
    if (!l_in) {
        return std::string();
    }
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

CpuidSource* LinuxProbes::Cpuid()
{
    return SystemCpuidSource();
}

long LinuxProbes::ProcessorCount()
{
    return ::sysconf(_SC_NPROCESSORS_ONLN);
}

std::string LinuxProbes::ProcessorInfoText()
{
    return ReadText("/proc/cpuinfo");
}

// The second path is tried when the first file is missing or empty.
std::string LinuxProbes::OsReleaseText()
{
    std::string l_sText = ReadText("/etc/os-release");
    return l_sText.empty() ? ReadText("/usr/lib/os-release") : l_sText;
}

std::string LinuxProbes::KernelRelease()
{
    struct utsname l_name = {};
    return ::uname(&l_name) == 0 ? std::string(l_name.release) : std::string();
}

uint64_t LinuxProbes::TotalPhysicalMemory()
{
    return qdv::os::TotalPhysicalMemory();
}

bool LinuxProbes::DesktopMode(int32_t& r_nWidth, int32_t& r_nHeight, int32_t& r_nBitsPerPixel)
{
    if (QGuiApplication::instance() == nullptr) {
        return false;
    }
    const QScreen* l_pScreen = QGuiApplication::primaryScreen();
    if (l_pScreen == nullptr) {
        return false;
    }
    r_nWidth = l_pScreen->size().width();
    r_nHeight = l_pScreen->size().height();
    r_nBitsPerPixel = l_pScreen->depth();
    return true;
}

// Loads driver 0 for the probe and leaves no driver loaded afterwards. The name is empty when the
// probe fails.
std::string LinuxProbes::VideoCardName()
{
    std::string l_sVersion;
    std::string l_sRenderer;
    ProbeOpenGLStrings(0, l_sVersion, l_sRenderer);
    return l_sRenderer;
}

std::string LinuxProbes::GraphicsRuntimeVersion()
{
    return qdv::window::WindowLibraryVersion();
}

// The lowest-numbered card that reports a plain decimal figure wins; cards without one are
// skipped.
bool LinuxProbes::VideoMemoryBytes(uint64_t& r_nBytes)
{
    std::vector<qdv::os::DirEntry> l_entries;
    if (!qdv::os::ListDirectory(m_sRoot + "/sys/class/drm", l_entries)) {
        return false;
    }
    std::vector<std::pair<long, std::string>> l_cards;
    for (const qdv::os::DirEntry& l_entry : l_entries) {
        long l_nNumber = 0;
        if (CardNumber(l_entry.name, l_nNumber)) {
            l_cards.emplace_back(l_nNumber, l_entry.name);
        }
    }
    // Sorts by number, so card2 comes before card10; sorting by name would reverse them.
    std::sort(l_cards.begin(), l_cards.end());
    for (const auto& l_card : l_cards) {
        const std::string l_sText = Trimmed(ReadText("/sys/class/drm/" + l_card.second + "/device/mem_info_vram_total"));
        // Any 19-digit number fits in 64 bits, so the conversion below cannot throw.
        if (l_sText.empty() || l_sText.size() > 19 || l_sText.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        r_nBytes = std::stoull(l_sText);
        return true;
    }
    return false;
}

std::string LinuxProbes::MountsText()
{
    return ReadText("/proc/self/mounts");
}

bool LinuxProbes::IsRemovable(const std::string& a_sDevice)
{
    // "/dev/sda1" gives "sda1". Without a slash, rfind's npos plus 1 wraps to 0 and the whole name
    // is kept.
    const std::string l_sName = a_sDevice.substr(a_sDevice.rfind('/') + 1);
    if (l_sName.empty() || l_sName == "." || l_sName == "..") {
        return false;
    }
    // A partition's flag is its disk's, one folder up.
    std::string l_sFlag = Trimmed(ReadText("/sys/class/block/" + l_sName + "/removable"));
    if (l_sFlag.empty()) {
        l_sFlag = Trimmed(ReadText("/sys/class/block/" + l_sName + "/../removable"));
    }
    return l_sFlag == "1";
}

bool LinuxProbes::FreeSpace(const std::string& a_sPath, bool a_bCallerShare, uint64_t& r_nBytes)
{
    struct statvfs l_stat = {};
    if (::statvfs(a_sPath.c_str(), &l_stat) != 0) {
        return false;
    }
    // f_bavail leaves out the blocks reserved for privileged users, while f_bfree includes them.
    // The cast comes before the multiplication so that the product is formed in 64 bits.
    r_nBytes = static_cast<uint64_t>(a_bCallerShare ? l_stat.f_bavail : l_stat.f_bfree) * l_stat.f_frsize;
    return true;
}

HardwareProbes& GetHardwareProbes()
{
    static LinuxProbes s_machine;
    HardwareProbes* l_pProbes = Installed();
    return l_pProbes != nullptr ? *l_pProbes : s_machine;
}

// The object is not owned and must live as long as it is installed; null brings the default back.
// Cached processor answers are dropped because they came from the previous probes.
void SetHardwareProbes(HardwareProbes* a_pProbes)
{
    Installed() = a_pProbes;
    ResetCpuQueryCache();
}

}  // namespace qdv::setup
