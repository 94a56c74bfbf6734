// What the configuration program's scan asks the system: its name, the memory, the desktop mode,
// the display adapter and its memory, the graphics runtime, the free space of the file systems,
// and the registry reads of the device enumeration. Each reads the machine through the installed
// HardwareProbes; none keeps state between calls, and none raises an error: failures turn into
// the documented results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::setup {

// The kind of operating system. The design's kinds are Windows families (0 Win32s, 4 the 95
// family, 5 and 2 the NT family); this system runs on Linux only, which is none of them.
constexpr int32_t kOSKindLinux = 6;

// Long name: "Linux " + PRETTY_NAME of /etc/os-release + " v" + the kernel release; short name:
// "Linux".
void GetOSName(std::string& r_sLongName, std::string& r_sShortName);
int32_t GetOSKind();
// Physical memory in MB, (total >> 20) + 1; the text is empty below 2, else "<n> MB".
int32_t GetRAMSize(std::string& r_sText);
// The primary screen's size and depth; false, with the outputs left alone, without a screen.
bool GetDesktopMode(int32_t& r_nWidth, int32_t& r_nHeight, int32_t& r_nBitsPerPixel);
// The display adapter's name by the kind of operating system: for the NT kinds (2, 5) the registry's
// video device map names the key whose "Device Description" it is, for the 95 kind (4) the last
// display device of the registry's PCI enumeration; on Linux the OpenGL renderer text. May be
// empty.
std::string GetVideoCardName();
std::string VideoCardNameOfKind(int32_t a_nKind);
// Video memory in MB, rounded up to a power of two; -1 when the driver reports none.
int32_t GetVideoMemory();
// The smallest power of two of MB not below a byte count (at least 1); -1 for 0.
int32_t RoundVideoMemory(uint64_t a_nBytes);
// The graphics runtime: on Linux the window, display-mode and input library the game runs on
// (SDL, where the other platform had its multimedia runtime), as loaded at run time. The build
// is its version in four parts ("2.26.5.0", what the hardware tests compare); the name
// GraphicsRuntimeVersionName of it. "Unknown" and an empty build when the version cannot be read.
void GetGraphicsRuntimeVersion(std::string& r_sName, std::string& r_sBuild);
// "SDL <major>.<minor>.<patch> (" + the text + ")" of a four-part version text; "??? (" + the
// text + ")" when it holds no four-part version.
std::string GraphicsRuntimeVersionName(const std::string& a_sVersion);

struct DriveListing {
    std::vector<std::string> lines;
    std::string summary;
    int64_t largestMB = 0;
};
// One line per mounted file system of the mount table, in its order: block-device file systems
// "FIXED" ("REMOVABLE" for removable media), "iso9660" and "udf" "CD ROM", "tmpfs" "RAM DISK";
// network and other file systems without a device are no drives and give no line.
void GetDriveInfo(DriveListing& r_listing);
// Free bytes at a mount point: those the caller may use on a fixed file system, else all free.
bool GetDriveFreeSpace(const std::string& a_sRoot, bool a_bFixed, uint64_t& r_nBytes);

// The text of a value of a registry key, the first whose name equals the requested one ignoring
// case (empty when none does); "Error -- [<key>]" for an empty or missing key.
std::string ReadRegistryValueText(const std::string& a_sKey, const std::string& a_sValueName);
// Two key paths joined by one backslash; trailing backslashes removed.
std::string JoinKeyPath(const std::string& a_sFirst, const std::string& a_sSecond);

struct NameValueFilter {
    std::string name;   // the value to look at; empty: no filter
    std::string value;  // what it must hold, ignoring case
};
// Adds "<value 1> <value 2>" for every instance key (base\device\instance) whose filtered values
// match; returns the count (0 when the base key has no devices).
int32_t EnumRegistryDevices(const std::string& a_sBaseKey, const std::string& a_sValue1,
                            const std::string& a_sValue2, std::vector<std::string>& r_lines,
                            const NameValueFilter& a_second, const NameValueFilter& a_first);

}  // namespace qdv::setup
