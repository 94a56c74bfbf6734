/*
 * Gathers facts about the machine (system name, memory, desktop mode, video card, graphics
 * runtime, drives) and turns them into display texts and rounded numbers. The raw facts come from
 * the object that GetHardwareProbes returns, or from qdv::registry for the device lookups, and the
 * helpers in sysinfo_detail parse the text the probes hand over. No state is kept here between
 * calls. A failure shows as false, -1, an empty string or a text such as "Unknown" or "Error --
 * [key]", depending on the function.
 */
#include "qdsetup/sysinfo.h"

#include <cinttypes>
#include <cstdio>

#include "platform/registry.h"
#include "qdsetup/cpuinfo.h"
#include "qdsetup/hardwareprobes.h"

namespace qdv::setup {

namespace sysinfo_detail {

// Compares without regard to case for the letters A to Z alone; other bytes must be equal. The
// locale plays no part, so the answer is the same on every system.
bool NamesMatch(const std::string& a_sLeft, const std::string& a_sRight)
{
    if (a_sLeft.size() != a_sRight.size()) {
        return false;
    }
    for (size_t i = 0; i < a_sLeft.size(); ++i) {
        unsigned char l_a = static_cast<unsigned char>(a_sLeft[i]);
        unsigned char l_b = static_cast<unsigned char>(a_sRight[i]);
        // Adding 32 turns an ASCII capital into its small letter ('A' 65 becomes 'a' 97). The
        // unsigned char type keeps bytes above 127 from turning negative.
        if ((l_a >= 'A' && l_a <= 'Z' ? l_a + 32 : l_a) != (l_b >= 'A' && l_b <= 'Z' ? l_b + 32 : l_b)) {
            return false;
        }
    }
    return true;
}

// The value of one "NAME=value" line of os-release, its quotes and backslash escapes undone.
bool OsReleaseValue(const std::string& a_sText, const std::string& a_sName, std::string& r_sValue)
{
    size_t l_nAt = 0;
    while (l_nAt < a_sText.size()) {
        size_t l_nEnd = a_sText.find('\n', l_nAt);
        if (l_nEnd == std::string::npos) {
            l_nEnd = a_sText.size();
        }
        const std::string l_sLine = a_sText.substr(l_nAt, l_nEnd - l_nAt);
        l_nAt = l_nEnd + 1;
        // The "=" belongs to the comparison, so looking for "NAME" does not stop at a line
        // "NAME_X=1". A line shorter than the prefix compares unequal and is passed over. The
        // first matching line wins.
        if (l_sLine.compare(0, a_sName.size() + 1, a_sName + "=") != 0) {
            continue;
        }
        std::string l_sRaw = l_sLine.substr(a_sName.size() + 1);
        // Runs before the quotes are undone, so it drops a carriage return and blanks after the
        // closing quote but keeps blanks inside the quotes.
        while (!l_sRaw.empty() && (l_sRaw.back() == '\r' || l_sRaw.back() == ' ')) {
            l_sRaw.pop_back();
        }
        // Cleared only once a line has matched; when the name is not found the caller's string
        // stays as it was.
        r_sValue.clear();
        char l_cQuote = 0;
        for (size_t i = 0; i < l_sRaw.size(); ++i) {
            const char l_c = l_sRaw[i];
            if (l_cQuote == 0 && (l_c == '"' || l_c == '\'')) {
                l_cQuote = l_c;
            } else if (l_c == l_cQuote) {
                // Only the kind of quote that opened the section closes it, so "it's" in double
                // quotes keeps its apostrophe.
                l_cQuote = 0;
            } else if (l_c == '\\' && l_cQuote != '\'' && i + 1 < l_sRaw.size()) {
                // The backslash goes and the next character is taken literally, even a quote.
                // Inside single quotes a backslash is an ordinary character, as in the shell.
                r_sValue += l_sRaw[++i];
            } else {
                r_sValue += l_c;
            }
        }
        return true;
    }
    return false;
}

// A mount table field with its octal escapes ("\040" a blank) undone.
std::string Unescape(const std::string& a_sField)
{
    std::string l_sOut;
    for (size_t i = 0; i < a_sField.size(); ++i) {
        // All three digits must be present, and the first may be at most 3, which keeps the value
        // within one byte (\377 is 255). A backslash that starts no such escape is copied as it
        // stands.
        if (a_sField[i] == '\\' && i + 3 < a_sField.size() && a_sField[i + 1] >= '0' && a_sField[i + 1] <= '3' &&
            a_sField[i + 2] >= '0' && a_sField[i + 2] <= '7' && a_sField[i + 3] >= '0' && a_sField[i + 3] <= '7') {
            // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a blank.
            l_sOut += static_cast<char>((a_sField[i + 1] - '0') * 64 + (a_sField[i + 2] - '0') * 8 + (a_sField[i + 3] - '0'));
            i += 3;
        } else {
            l_sOut += a_sField[i];
        }
    }
    return l_sOut;
}

// Matches the type name exactly and with regard to case. GetDriveInfo leaves these mounts out
// before it asks for their free space.
bool IsNetworkFileSystem(const std::string& a_sType)
{
    static const char* const s_apTypes[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "coda",
                                            "9p", "ceph", "glusterfs", "lustre", "fuse.sshfs", "davfs",
                                            "fuse.glusterfs", "fuse.ceph"};
    for (const char* l_pType : s_apTypes) {
        if (a_sType == l_pType) {
            return true;
        }
    }
    return false;
}

}  // namespace sysinfo_detail

using namespace sysinfo_detail;

void GetOSName(std::string& r_sLongName, std::string& r_sShortName)
{
    HardwareProbes& l_probes = GetHardwareProbes();
    std::string l_sPretty;
    if (!OsReleaseValue(l_probes.OsReleaseText(), "PRETTY_NAME", l_sPretty)) {
        // The default that os-release gives a missing PRETTY_NAME.
        l_sPretty = "Linux";
    }
    r_sLongName = "Linux " + l_sPretty + " v" + l_probes.KernelRelease();
    r_sShortName = "Linux";
}

int32_t GetOSKind()
{
    return kOSKindLinux;
}

int32_t GetRAMSize(std::string& r_sText)
{
    // The shift drops the fraction and the 1 rounds up again: 511.6 MB gives 512. A total of 0
    // gives 1, so the result is never below 1.
    const uint64_t l_nMB = (GetHardwareProbes().TotalPhysicalMemory() >> 20) + 1;
    const int32_t l_nSize = l_nMB > INT32_MAX ? INT32_MAX : static_cast<int32_t>(l_nMB);
    // A size of 1 means that less than one whole MB was reported, and then the text stays empty
    // although the number is still returned.
    r_sText = l_nSize < 2 ? std::string() : std::to_string(l_nSize) + " MB";
    return l_nSize;
}

bool GetDesktopMode(int32_t& r_nWidth, int32_t& r_nHeight, int32_t& r_nBitsPerPixel)
{
    int32_t l_nWidth = 0;
    int32_t l_nHeight = 0;
    int32_t l_nBits = 0;
    // Read into locals first, so a failed probe leaves all three of the caller's values untouched.
    if (!GetHardwareProbes().DesktopMode(l_nWidth, l_nHeight, l_nBits)) {
        return false;
    }
    r_nWidth = l_nWidth;
    r_nHeight = l_nHeight;
    r_nBitsPerPixel = l_nBits;
    return true;
}

std::string GetVideoCardName()
{
    return VideoCardNameOfKind(GetOSKind());
}

// Takes the kind as a parameter, so a caller can also ask for the registry lookups on a system
// where GetOSKind gives kOSKindLinux. A kind without a branch gives an empty string.
std::string VideoCardNameOfKind(int32_t a_nKind)
{
    if (a_nKind == 2 || a_nKind == 5) {
        // Two steps: this value holds the path of the driver's own key, and that key holds the
        // description.
        std::string l_sKey = ReadRegistryValueText("HARDWARE\\DEVICEMAP\\VIDEO", "\\Device\\Video0");
        const size_t l_nSystem = l_sKey.find("System\\");
        if (l_nSystem != std::string::npos) {
            // Cuts off whatever precedes "System\", because the registry functions here take paths
            // without that prefix. The search minds case; without a hit the path is used whole.
            l_sKey = l_sKey.substr(l_nSystem);
        }
        return ReadRegistryValueText(l_sKey, "Device Description");
    }
    if (a_nKind == 4) {
        std::vector<std::string> l_lines;
        EnumRegistryDevices("Enum\\PCI\\", "DeviceDesc", "", l_lines, {}, {"Class", "Display"});
        // With several display devices the last one enumerated is taken. Its line ends in a blank,
        // since EnumRegistryDevices puts one between the two values and the second is empty here.
        return l_lines.empty() ? std::string() : l_lines.back();
    }
    if (a_nKind == kOSKindLinux) {
        return GetHardwareProbes().VideoCardName();
    }
    return std::string();
}

// Rounds up to a power of two in MB: 65 MB gives 128, and anything from 1 byte to 1 MB gives 1.
// Zero bytes count as unknown, -1, the same answer GetVideoMemory gives when the probe fails.
int32_t RoundVideoMemory(uint64_t a_nBytes)
{
    if (a_nBytes == 0) {
        return -1;
    }
    // Integers throughout: exactly 64 MB stays 64.
    uint64_t l_nMB = 1;
    // The cap of 2^30 keeps the result inside int32_t and the shifted value at 2^50 or less, so
    // neither can overflow.
    while ((l_nMB << 20) < a_nBytes && l_nMB < (uint64_t{1} << 30)) {
        l_nMB <<= 1;
    }
    return static_cast<int32_t>(l_nMB);
}

int32_t GetVideoMemory()
{
    uint64_t l_nBytes = 0;
    if (!GetHardwareProbes().VideoMemoryBytes(l_nBytes)) {
        return -1;
    }
    return RoundVideoMemory(l_nBytes);
}

void GetGraphicsRuntimeVersion(std::string& r_sName, std::string& r_sBuild)
{
    // Both results are set before the probe is asked, so an early return leaves "Unknown" and an
    // empty build.
    r_sName = "Unknown";
    r_sBuild.clear();
    const std::string l_sVersion = GetHardwareProbes().GraphicsRuntimeVersion();
    TVersion l_version;
    if (l_sVersion.empty() || !l_version.Parse(l_sVersion + ".0")) {
        return;
    }
    r_sBuild = l_sVersion + ".0";
    r_sName = GraphicsRuntimeVersionName(r_sBuild);
}

std::string GraphicsRuntimeVersionName(const std::string& a_sVersion)
{
    TVersion l_version;
    if (!l_version.Parse(a_sVersion)) {
        return "??? (" + a_sVersion + ")";
    }
    // The parts are printed from the parsed numbers, so leading zeros vanish there but stay in the
    // brackets: "4.09.00.0904" gives "SDL 4.9.0 (4.09.00.0904)".
    return "SDL " + std::to_string(l_version.a) + "." + std::to_string(l_version.b) + "." + std::to_string(l_version.c) +
           " (" + a_sVersion + ")";
}

bool GetDriveFreeSpace(const std::string& a_sRoot, bool a_bFixed, uint64_t& r_nBytes)
{
    return GetHardwareProbes().FreeSpace(a_sRoot, a_bFixed, r_nBytes);
}

// Walks the mount table line by line and adds one text for each local file system it recognises.
// With 3 GB free on "/", the line ends in "3145728 K Free", the summary is "/ = 3145728" (in K)
// and largestMB is 3072.
void GetDriveInfo(DriveListing& r_listing)
{
    HardwareProbes& l_probes = GetHardwareProbes();
    r_listing = DriveListing();
    const std::string l_sMounts = l_probes.MountsText();
    std::string l_sLargest;
    uint64_t l_nLargest = 0;
    bool l_bAny = false;
    size_t l_nAt = 0;
    while (l_nAt < l_sMounts.size()) {
        size_t l_nEnd = l_sMounts.find('\n', l_nAt);
        if (l_nEnd == std::string::npos) {
            l_nEnd = l_sMounts.size();
        }
        const std::string l_sLine = l_sMounts.substr(l_nAt, l_nEnd - l_nAt);
        l_nAt = l_nEnd + 1;
        std::string l_aFields[3];
        size_t l_nField = 0;
        size_t l_nPos = 0;
        while (l_nField < 3 && l_nPos < l_sLine.size()) {
            const size_t l_nStart = l_sLine.find_first_not_of(" \t", l_nPos);
            if (l_nStart == std::string::npos) {
                break;
            }
            size_t l_nStop = l_sLine.find_first_of(" \t", l_nStart);
            if (l_nStop == std::string::npos) {
                l_nStop = l_sLine.size();
            }
            l_aFields[l_nField++] = l_sLine.substr(l_nStart, l_nStop - l_nStart);
            l_nPos = l_nStop;
        }
        if (l_nField < 3) {
            continue;
        }
        // Unescaped only after the line was split at blanks; the other way round, a mount point
        // with a blank in its name would break into two fields.
        const std::string l_sDevice = Unescape(l_aFields[0]);
        const std::string l_sRoot = Unescape(l_aFields[1]);
        const std::string& l_sType = l_aFields[2];
        const char* l_pTypeName = nullptr;
        if (IsNetworkFileSystem(l_sType)) {
            continue;
        }
        // Tested before the "/dev/" prefix, because discs are mounted from a device there too and
        // would otherwise be listed as fixed or removable.
        if (l_sType == "iso9660" || l_sType == "udf") {
            l_pTypeName = "CD ROM";
        } else if (l_sType == "tmpfs") {
            l_pTypeName = "RAM DISK";
        } else if (l_sDevice.compare(0, 5, "/dev/") == 0) {
            l_pTypeName = l_probes.IsRemovable(l_sDevice) ? "REMOVABLE" : "FIXED";
        } else {
            continue;
        }
        uint64_t l_nFree = 0;
        const bool l_bRead = GetDriveFreeSpace(l_sRoot, std::string(l_pTypeName) == "FIXED", l_nFree);
        if (!l_bRead) {
            // A failed read counts as 0, so whatever the probe may have left in the variable
            // cannot make this drive the largest.
            l_nFree = 0;
        }
        if (l_bRead && l_nFree > 0) {
            char l_aLine[64];
            std::snprintf(l_aLine, sizeof(l_aLine), " = %11" PRIu64 " K Free", l_nFree / 1024);
            r_listing.lines.push_back(l_sRoot + " [" + l_pTypeName + "]" + l_aLine);
        } else {
            r_listing.lines.push_back(l_sRoot + " [" + l_pTypeName + "] =  (Unknown)");
        }
        // Strictly more: the first of equal file systems stays the largest.
        if (!l_bAny || l_nFree > l_nLargest) {
            l_sLargest = l_sRoot;
            l_nLargest = l_nFree;
            l_bAny = true;
        }
    }
    r_listing.summary = l_bAny ? l_sLargest + " = " + std::to_string(l_nLargest / 1024) : std::string(" = 0");
    r_listing.largestMB = static_cast<int64_t>(l_nLargest >> 20);
}

// A missing key gives the error text, a missing value in an existing key an empty string. Callers
// get no other sign of failure.
std::string ReadRegistryValueText(const std::string& a_sKey, const std::string& a_sValueName)
{
    if (a_sKey.empty() || !qdv::registry::KeyExists(a_sKey)) {
        return "Error -- [" + a_sKey + "]";
    }
    for (const qdv::registry::Value& l_value : qdv::registry::ListValues(a_sKey)) {
        if (NamesMatch(l_value.sName, a_sValueName)) {
            return l_value.sText;
        }
    }
    return std::string();
}

// Joins with exactly one backslash and leaves none at the end: "A\" and "\\B\" give "A\B". If
// either part is empty, no separator is added.
std::string JoinKeyPath(const std::string& a_sFirst, const std::string& a_sSecond)
{
    std::string l_sJoined = a_sFirst;
    if (!a_sFirst.empty() && !a_sSecond.empty() && a_sFirst.back() != '\\') {
        l_sJoined += '\\';
    }
    size_t l_nSkip = 0;
    // Stops one character before the end, so a second part made only of backslashes keeps one,
    // which the loop below then removes.
    while (l_nSkip + 1 < a_sSecond.size() && a_sSecond[l_nSkip] == '\\') {
        ++l_nSkip;
    }
    l_sJoined += a_sSecond.substr(l_nSkip);
    while (!l_sJoined.empty() && l_sJoined.back() == '\\') {
        l_sJoined.pop_back();
    }
    return l_sJoined;
}

// Looks exactly two levels below the base key (device, then instance). A line is added only if
// both filters hold; a filter with an empty name always holds. Lines are appended to what r_lines
// already contains, and the return value counts just the new ones. Note that a_second comes before
// a_first in the parameter list.
int32_t EnumRegistryDevices(const std::string& a_sBaseKey, const std::string& a_sValue1,
                            const std::string& a_sValue2, std::vector<std::string>& r_lines,
                            const NameValueFilter& a_second, const NameValueFilter& a_first)
{
    int32_t l_nCount = 0;
    const std::string l_sBase = JoinKeyPath(a_sBaseKey, "");
    for (const std::string& l_sDevice : qdv::registry::ListSubkeys(l_sBase)) {
        const std::string l_sDeviceKey = JoinKeyPath(l_sBase, l_sDevice);
        for (const std::string& l_sInstance : qdv::registry::ListSubkeys(l_sDeviceKey)) {
            const std::string l_sKey = JoinKeyPath(l_sDeviceKey, l_sInstance);
            bool l_bMatch = true;
            for (const NameValueFilter* l_pFilter : {&a_first, &a_second}) {
                if (l_pFilter->name.empty()) {
                    continue;
                }
                std::string l_sValue;
                // The result is not checked: the string starts empty, so a read that writes
                // nothing is compared as empty text.
                qdv::registry::ReadValue(l_sKey, l_pFilter->name, l_sValue);
                l_bMatch = l_bMatch && NamesMatch(l_sValue, l_pFilter->value);
            }
            if (!l_bMatch) {
                continue;
            }
            std::string l_sText1;
            std::string l_sText2;
            if (!a_sValue1.empty()) {
                qdv::registry::ReadValue(l_sKey, a_sValue1, l_sText1);
            }
            if (!a_sValue2.empty()) {
                qdv::registry::ReadValue(l_sKey, a_sValue2, l_sText2);
            }
            r_lines.push_back(l_sText1 + " " + l_sText2);
            ++l_nCount;
        }
    }
    return l_nCount;
}

}  // namespace qdv::setup
