/*
 * Loads and saves two settings files in the program folder, qdsetup.ini and qdv.ini, and records
 * an installation in both the registry and qdsetup.ini. The options classes fix their path when
 * constructed; Load and Save then pass every member through a SettingsFile, which turns numbers,
 * flags, lists and times into text and back. Input that is absent or cannot be parsed falls back
 * to a default instead of raising an error, whereas a refused registry write throws. Times are
 * held as a count of days with a fraction and stored as fixed-width text, so the date functions
 * here have to remain exact inverses of one another.
 */
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/ini.h"
#include "platform/os.h"
#include "platform/registry.h"
#include "platform/walltime.h"
#include "qdsetup/hardwareoptions.h"
#include "qdsetup/qdvoptions.h"
#include "qdvlauncher/system.h"

namespace qdv::launcher {

namespace settings_detail {

// Callers append a file name directly to this result, so the folder has to end with its separator.
std::string ProgramFolder()
{
    return GetProgramFolder(GetProgramPath());
}

// A whole decimal number of 32 bits; false for anything else.
bool ParseInt(const std::string& a_sText, int32_t& r_nValue)
{
    // r_nValue is assigned only on success, so a caller's earlier value survives a failed parse.
    // Empty text and a lone sign are both refused.
    size_t l_nAt = 0;
    bool l_bNegative = false;
    if (l_nAt < a_sText.size() && (a_sText[l_nAt] == '-' || a_sText[l_nAt] == '+')) {
        l_bNegative = a_sText[l_nAt++] == '-';
    }
    if (l_nAt >= a_sText.size()) {
        return false;
    }
    int64_t l_nValue = 0;
    for (; l_nAt < a_sText.size(); ++l_nAt) {
        if (a_sText[l_nAt] < '0' || a_sText[l_nAt] > '9') {
            return false;
        }
        l_nValue = l_nValue * 10 + (a_sText[l_nAt] - '0');
        // Checking after each digit keeps the 64-bit sum far from overflow however long the text
        // is. The limit is one above INT32_MAX so that the digits of -2147483648 get through; the
        // sign is applied only after the loop.
        if (l_nValue > int64_t{INT32_MAX} + 1) {
            return false;
        }
    }
    l_nValue = l_bNegative ? -l_nValue : l_nValue;
    // Decides the one magnitude the loop lets through for both signs: "2147483648" is refused
    // here, "-2147483648" is accepted.
    if (l_nValue > INT32_MAX || l_nValue < INT32_MIN) {
        return false;
    }
    r_nValue = static_cast<int32_t>(l_nValue);
    return true;
}

// Holds only the path and hands it to qdv::ini on each call, so no parsed content is kept here.
// That is also why the writing methods can be const: they change the file, not the object.
class SettingsFile {
public:
    explicit SettingsFile(const std::string& a_sFile) : m_sFile(a_sFile) {}

    std::string Text(const char* a_pSection, const char* a_pKey, const char* a_pDefault) const
    {
        std::string l_sValue;
        return qdv::ini::ReadValue(m_sFile, a_pSection, a_pKey, l_sValue) ? l_sValue : std::string(a_pDefault);
    }
    int32_t Int(const char* a_pSection, const char* a_pKey, int32_t a_nDefault) const
    {
        std::string l_sValue;
        int32_t l_nValue = a_nDefault;
        // Both steps must succeed: a key that is found but holds text such as "12px" gives the
        // default, just as an unreadable key does.
        if (qdv::ini::ReadValue(m_sFile, a_pSection, a_pKey, l_sValue) && ParseInt(l_sValue, l_nValue)) {
            return l_nValue;
        }
        return a_nDefault;
    }
    // Any non-zero number is true.
    bool Bool(const char* a_pSection, const char* a_pKey, bool a_bDefault) const
    {
        // Words are not understood: "2" gives true and "0" gives false, but "true" is no number
        // and gives a_bDefault.
        return Int(a_pSection, a_pKey, a_bDefault ? 1 : 0) != 0;
    }
    // Returns the section as "key=value" strings in the order ListKeys supplies, the form
    // WriteEntries takes apart again.
    std::vector<std::string> List(const char* a_pSection) const
    {
        std::vector<std::string> l_list;
        for (const std::string& l_sKey : qdv::ini::ListKeys(m_sFile, a_pSection)) {
            // Declared inside the loop so that no value carries over from the previous key.
            std::string l_sValue;
            qdv::ini::ReadValue(m_sFile, a_pSection, l_sKey, l_sValue);
            l_list.push_back(l_sKey + "=" + l_sValue);
        }
        return l_list;
    }

    void Write(const char* a_pSection, const char* a_pKey, const std::string& a_sValue) const
    {
        qdv::ini::WriteValue(m_sFile, a_pSection, a_pKey, a_sValue);
    }
    void Write(const char* a_pSection, const char* a_pKey, int32_t a_nValue) const
    {
        Write(a_pSection, a_pKey, std::to_string(a_nValue));
    }
    void Write(const char* a_pSection, const char* a_pKey, bool a_bValue) const
    {
        // The explicit std::string matters. A bare const char* converts to bool in preference to
        // std::string, so without it this overload would call itself without end. Callers passing
        // a literal as the value need the same care.
        Write(a_pSection, a_pKey, std::string(a_bValue ? "1" : "0"));
    }
    // One key per entry, in list order; an entry without "=" is a key with an empty value.
    void WriteEntries(const char* a_pSection, const std::vector<std::string>& a_entries) const
    {
        for (const std::string& l_sEntry : a_entries) {
            // Splits at the first "=", so "a=b=c" becomes key "a" with value "b=c". Without one,
            // l_nEquals is npos and substr yields the whole entry as the key.
            const size_t l_nEquals = l_sEntry.find('=');
            Write(a_pSection, l_sEntry.substr(0, l_nEquals).c_str(),
                  l_nEquals == std::string::npos ? std::string() : l_sEntry.substr(l_nEquals + 1));
        }
    }
    void WriteList(const char* a_pSection, const std::vector<std::string>& a_entries) const
    {
        // Clearing the section first drops keys that are no longer in the list, since WriteEntries
        // touches only the keys it is given. An empty list therefore leaves the section without
        // entries.
        qdv::ini::DeleteSection(m_sFile, a_pSection);
        WriteEntries(a_pSection, a_entries);
    }

private:
    std::string m_sFile;
};

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t a_nYear, int64_t a_nMonth, int64_t a_nDay)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month. 1970-01-01 is handled as month 10 of year
    // 1969.
    a_nYear -= a_nMonth <= 2 ? 1 : 0;
    // Integer division truncates toward zero; subtracting 399 first makes it round down for
    // negative years, so year -1 falls in era -1 and l_nYearOfEra stays within 0 to 399.
    const int64_t l_nEra = (a_nYear >= 0 ? a_nYear : a_nYear - 399) / 400;
    const int64_t l_nYearOfEra = a_nYear - l_nEra * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0, 31,
    // 61, 92 and so on. January is month 10 and gives 306.
    const int64_t l_nDayOfYear = (153 * (a_nMonth + (a_nMonth > 2 ? -3 : 9)) + 2) / 5 + a_nDay - 1;
    const int64_t l_nDayOfEra = l_nYearOfEra * 365 + l_nYearOfEra / 4 - l_nYearOfEra / 100 + l_nDayOfYear;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For that last date the sum is 4 * 146097 + 135080 - 719468 = 0.
    return l_nEra * 146097 + l_nDayOfEra - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras; a change to the
// constants of one must be matched in the other.
void CivilFromDays(int64_t a_nDays, int& r_nYear, int& r_nMonth, int& r_nDay)
{
    a_nDays += 719468;
    const int64_t l_nEra = (a_nDays >= 0 ? a_nDays : a_nDays - 146096) / 146097;
    const int64_t l_nDayOfEra = a_nDays - l_nEra * 146097;
    // The corrections take out the leap days so that dividing by 365 gives the year. On the era's
    // last day, 146096, this is (146096 - 100 + 4 - 1) / 365 = 399; without the final term it
    // would come to 400.
    const int64_t l_nYearOfEra = (l_nDayOfEra - l_nDayOfEra / 1460 + l_nDayOfEra / 36524 - l_nDayOfEra / 146096) / 365;
    const int64_t l_nDayOfYear = l_nDayOfEra - (365 * l_nYearOfEra + l_nYearOfEra / 4 - l_nYearOfEra / 100);
    // Month counted from March, 0 to 11. Day 306 gives (1530 + 2) / 153 = 10, which the lines
    // below turn into January 1.
    const int64_t l_nMp = (5 * l_nDayOfYear + 2) / 153;
    r_nDay = static_cast<int>(l_nDayOfYear - (153 * l_nMp + 2) / 5 + 1);
    r_nMonth = static_cast<int>(l_nMp < 10 ? l_nMp + 3 : l_nMp - 9);
    // Needs r_nMonth already set: January and February move back to the calendar year that follows
    // their March-based one.
    r_nYear = static_cast<int>(l_nYearOfEra + l_nEra * 400 + (r_nMonth <= 2 ? 1 : 0));
}

// The date-time epoch 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochDays = -25569;

}  // namespace settings_detail

using namespace settings_detail;

// Whole days since 1899-12-30 plus the elapsed part of the day, so noon on 1970-01-01 is 25569.5.
// The time is added forward before the epoch too: 06:00 on 1899-12-29 is -0.75.
double DateTimeFromLocal(const qdv::walltime::LocalTime& a_time)
{
    const int64_t l_nDays = DaysFromCivil(a_time.year, a_time.month, a_time.day) - kEpochDays;
    const int64_t l_nSeconds = int64_t{a_time.hour} * 3600 + a_time.minute * 60 + a_time.second;
    return static_cast<double>(l_nDays) + static_cast<double>(l_nSeconds) / 86400.0;
}

std::string DateTimeText(double a_fDateTime)
{
    // Values that are not finite or lie too far out are written as the text for 0.0. The bound
    // also keeps the integer conversions below within range.
    if (!std::isfinite(a_fDateTime) || std::fabs(a_fDateTime) > 3.0e6) {
        return "1899-12-30 00:00:00";
    }
    // Rounding down, not toward zero, keeps the remainder non-negative: -0.75 splits into day -1
    // and 0.25, which prints as 06:00:00.
    int64_t l_nDays = static_cast<int64_t>(std::floor(a_fDateTime));
    int64_t l_nSeconds = std::llround((a_fDateTime - static_cast<double>(l_nDays)) * 86400.0);
    // Rounding to the nearest second can reach a full day: a fraction of 0.999999 is 86399.9
    // seconds and becomes 86400. Carrying it into the next day avoids printing hour 24.
    if (l_nSeconds >= 86400) {
        ++l_nDays;
        l_nSeconds -= 86400;
    }
    int l_nYear = 0;
    int l_nMonth = 0;
    int l_nDay = 0;
    CivilFromDays(l_nDays + kEpochDays, l_nYear, l_nMonth, l_nDay);
    char l_aText[48];
    std::snprintf(l_aText, sizeof(l_aText), "%04d-%02d-%02d %02d:%02d:%02d", l_nYear, l_nMonth, l_nDay,
                  static_cast<int>(l_nSeconds / 3600), static_cast<int>(l_nSeconds / 60 % 60),
                  static_cast<int>(l_nSeconds % 60));
    return l_aText;
}

bool ParseDateTimeText(const std::string& a_sText, double& r_fDateTime)
{
    // Exactly "dddd-dd-dd dd:dd:dd".
    static const char s_aPattern[] = "0000-00-00 00:00:00";
    // sizeof counts the terminating null, hence the minus one. Equal lengths also keep both
    // indexes in the loop below within bounds.
    if (a_sText.size() != sizeof(s_aPattern) - 1) {
        return false;
    }
    for (size_t i = 0; i < a_sText.size(); ++i) {
        const bool l_bDigit = a_sText[i] >= '0' && a_sText[i] <= '9';
        // A "0" in the pattern stands for any digit; every other character must match exactly.
        if (s_aPattern[i] == '0' ? !l_bDigit : a_sText[i] != s_aPattern[i]) {
            return false;
        }
    }
    // Relies on the loop above having proved these positions to be digits, and at most four are
    // read, so no further check is needed.
    auto l_number = [&](size_t a_nAt, size_t a_nCount) {
        int l_nValue = 0;
        for (size_t i = a_nAt; i < a_nAt + a_nCount; ++i) {
            l_nValue = l_nValue * 10 + (a_sText[i] - '0');
        }
        return l_nValue;
    };
    qdv::walltime::LocalTime l_time;
    l_time.year = l_number(0, 4);
    l_time.month = l_number(5, 2);
    l_time.day = l_number(8, 2);
    l_time.hour = l_number(11, 2);
    l_time.minute = l_number(14, 2);
    l_time.second = l_number(17, 2);
    if (l_time.month < 1 || l_time.month > 12 || l_time.day < 1 || l_time.day > 31 || l_time.hour > 23 ||
        l_time.minute > 59 || l_time.second > 59) {
        return false;
    }
    r_fDateTime = DateTimeFromLocal(l_time);
    return true;
}

// Gives 0.0 when the local time cannot be determined, the same value Load uses for an unreadable
// last run.
double NowDateTime()
{
    qdv::walltime::LocalTime l_time;
    if (!qdv::walltime::ToLocal(qdv::walltime::Now(), l_time)) {
        return 0.0;
    }
    return DateTimeFromLocal(l_time);
}

CHardwareOptions::CHardwareOptions() : FileName(ProgramFolder() + "qdsetup.ini") {}

// Assigns every member, so nothing from an earlier Load remains. Numbers fall back to -1, texts to
// "Unknown" and flags to false.
void CHardwareOptions::Load()
{
    const SettingsFile l_file(FileName);
    OS = l_file.Text("OS", "OS", "Unknown");
    OSResult = l_file.Int("OS", "Result", -1);
    OSSkip = l_file.Bool("OS", "Skip", false);
    ProcessorType = l_file.Text("Processor", "Type", "Unknown");
    ProcessorVendor = l_file.Text("Processor", "Vendor", "Unknown");
    NumCPUs = l_file.Int("Processor", "NumCPUs", -1);
    ProcessorSpeed = l_file.Int("Processor", "Speed", -1);
    ProcessorResult = l_file.Int("Processor", "Result", -1);
    ProcessorSkip = l_file.Bool("Processor", "Skip", false);
    RAM = l_file.Int("RAM", "RAM", -1);
    RAMResult = l_file.Int("RAM", "Result", -1);
    RAMSkip = l_file.Bool("RAM", "Skip", false);
    VideoCardType = l_file.Text("Video Card", "Type", "Unknown");
    VRAM = l_file.Int("Video Card", "VRAM", -1);
    DesktopResolution = l_file.Text("Video Card", "Desktop Resolution", "Unknown");
    DesktopColorDepth = l_file.Int("Video Card", "Desktop Color Depth", -1);
    VideoCardResult = l_file.Int("Video Card", "Result", -1);
    VideoCardSkip = l_file.Bool("Video Card", "Skip", false);
    OpenGLInstalled = l_file.Bool("Open GL", "OpenGL Installed", false);
    OpenGLVersion = l_file.Text("Open GL", "OpenGL Version", "Unknown");
    ATIDriver = l_file.Text("Open GL", "ATI Driver", "Unknown");
    NVidiaDriver = l_file.Text("Open GL", "nVidia Driver", "Unknown");
    OpenGLResult = l_file.Int("Open GL", "Result", -1);
    OpenGLSkip = l_file.Bool("Open GL", "Skip", false);
    GraphicsRuntimeInstalled = l_file.Bool("Graphics Runtime", "Runtime Installed", false);
    GraphicsRuntimeVersion = l_file.Text("Graphics Runtime", "Runtime Version", "Unknown");
    GraphicsRuntimeBuild = l_file.Text("Graphics Runtime", "Runtime Build", "Unknown");
    GraphicsRuntimeResult = l_file.Int("Graphics Runtime", "Result", -1);
    GraphicsRuntimeSkip = l_file.Bool("Graphics Runtime", "Skip", false);
    double l_fLastRun = 0.0;
    // Text that does not fit the pattern becomes 0.0. Save writes that as "1899-12-30 00:00:00",
    // which parses back to 0.0, so the value is stable across a round trip.
    LastRun = ParseDateTimeText(l_file.Text("Misc", "Last Run", ""), l_fLastRun) ? l_fLastRun : 0.0;
    Scanning = l_file.Bool("Misc", "Scanning", false);
    RegistryValues = l_file.List("Registry");
    GameVersion = l_file.Text("Version", "Game", "Unknown");
    ExeVersions = l_file.List("EXE Versions");
    DriveInfo = l_file.List("Drive Info");
}

// Section and key names have to match those in Load letter for letter; a name changed on one side
// only makes the next Load return the default.
void CHardwareOptions::Save()
{
    const SettingsFile l_file(FileName);
    l_file.Write("OS", "OS", OS);
    l_file.Write("OS", "Result", OSResult);
    l_file.Write("OS", "Skip", OSSkip);
    l_file.Write("Processor", "Type", ProcessorType);
    l_file.Write("Processor", "Vendor", ProcessorVendor);
    l_file.Write("Processor", "NumCPUs", NumCPUs);
    l_file.Write("Processor", "Speed", ProcessorSpeed);
    l_file.Write("Processor", "Result", ProcessorResult);
    l_file.Write("Processor", "Skip", ProcessorSkip);
    l_file.Write("RAM", "RAM", RAM);
    l_file.Write("RAM", "Result", RAMResult);
    l_file.Write("RAM", "Skip", RAMSkip);
    l_file.Write("Video Card", "Type", VideoCardType);
    l_file.Write("Video Card", "VRAM", VRAM);
    l_file.Write("Video Card", "Desktop Resolution", DesktopResolution);
    l_file.Write("Video Card", "Desktop Color Depth", DesktopColorDepth);
    l_file.Write("Video Card", "Result", VideoCardResult);
    l_file.Write("Video Card", "Skip", VideoCardSkip);
    l_file.Write("Open GL", "OpenGL Installed", OpenGLInstalled);
    l_file.Write("Open GL", "OpenGL Version", OpenGLVersion);
    l_file.Write("Open GL", "ATI Driver", ATIDriver);
    l_file.Write("Open GL", "nVidia Driver", NVidiaDriver);
    l_file.Write("Open GL", "Result", OpenGLResult);
    l_file.Write("Open GL", "Skip", OpenGLSkip);
    l_file.Write("Graphics Runtime", "Runtime Installed", GraphicsRuntimeInstalled);
    l_file.Write("Graphics Runtime", "Runtime Version", GraphicsRuntimeVersion);
    l_file.Write("Graphics Runtime", "Runtime Build", GraphicsRuntimeBuild);
    l_file.Write("Graphics Runtime", "Result", GraphicsRuntimeResult);
    l_file.Write("Graphics Runtime", "Skip", GraphicsRuntimeSkip);
    l_file.Write("Misc", "Last Run", DateTimeText(LastRun));
    l_file.Write("Misc", "Scanning", Scanning);
    // Replaces the whole section, including the Location and Path keys that WriteInstallRecord
    // puts there. An object loaded before that call and saved after it brings back its own older
    // entries.
    l_file.WriteList("Registry", RegistryValues);
    l_file.Write("Version", "Game", GameVersion);
    l_file.WriteList("EXE Versions", ExeVersions);
    l_file.WriteList("Drive Info", DriveInfo);
}

bool GameVersionText(const std::string& a_sFileVersion, std::string& r_sVersion)
{
    std::vector<std::string> l_numbers;
    std::string l_sDigits;
    // The added space ends a run of digits at the very end of the text, so the last number is
    // stored as well.
    for (const char l_c : a_sFileVersion + " ") {
        if (l_c >= '0' && l_c <= '9') {
            l_sDigits += l_c;
        } else if (!l_sDigits.empty()) {
            l_numbers.push_back(l_sDigits);
            l_sDigits.clear();
        }
    }
    if (l_numbers.size() != 4) {
        return false;
    }
    // The numbers' digits run together, cut after the first: 1, 68, 0, 2 gives 1.68 and 1.0.0.1
    // gives 1.00, the form the launcher records and the updater's patch names carry.
    const std::string l_sJoined = l_numbers[0] + l_numbers[1] + l_numbers[2] + l_numbers[3];
    // Each of the four numbers has at least one digit, so the joined text has four or more and two
    // always follow the point.
    r_sVersion = l_sJoined.substr(0, 1) + "." + l_sJoined.substr(1, 2);
    return true;
}

// Writes the registry first and the settings file last. A refused registry write throws
// CRegistryError, leaving earlier registry values in place and the settings file untouched. The
// folder must end with its separator, as file names are appended directly.
void WriteInstallRecord(const std::string& a_sProgramFolder)
{
    std::string l_sFileVersion;
    std::string l_sVersion;
    // l_sVersion is meaningful only when both calls succeed; every later use is guarded by
    // l_bVersion.
    const bool l_bVersion = qdv::os::ReadVersionRecord(a_sProgramFolder + "qdclient", "FileVersion", l_sFileVersion) &&
                            GameVersionText(l_sFileVersion, l_sVersion);
    // Without a version the registry keeps the one the updater last wrote.
    if (l_bVersion && !qdv::registry::WriteValue(kInstallRecordKey, "Version", l_sVersion)) {
        throw CRegistryError(std::string("Failed to set data for 'Version' in ") + kInstallRecordKey);
    }
    for (const char* l_pValue : {"Location", "Path"}) {
        if (!qdv::registry::WriteValue(kInstallRecordKey, l_pValue, a_sProgramFolder)) {
            throw CRegistryError(std::string("Failed to set data for '") + l_pValue + "' in " + kInstallRecordKey);
        }
    }
    const SettingsFile l_file(a_sProgramFolder + "qdsetup.ini");
    l_file.Write("Registry", "Location", a_sProgramFolder);
    l_file.Write("Registry", "Path", a_sProgramFolder);
    // Unlike the registry value, this one is overwritten even without a version, with the same
    // word Load uses as its default.
    l_file.Write("Version", "Game", l_bVersion ? l_sVersion : std::string("Unknown"));
}

CQDVOptions::CQDVOptions() : FileName(ProgramFolder() + "qdv.ini") {}

void CQDVOptions::Load()
{
    const SettingsFile l_file(FileName);
    Width = l_file.Int("Display Options", "Width", 800);
    Height = l_file.Int("Display Options", "Height", 600);
    BitsPerPixels = l_file.Int("Display Options", "BitsPerPixels", 32);
    RefreshRate = l_file.Int("Display Options", "RefreshRate", 60);
    TexturePack = l_file.Int("Display Options", "TexturePack", 0);
    SafeMovie = l_file.Bool("Display Options", "SafeMovie", true);
    DisableSound = l_file.Bool("Sound Options", "DisableSound", false);
    Provider3D = l_file.Text("Sound Options", "3D Provider", "");
    FirstRun = l_file.Bool("Config", "FirstRun", true);
    Connection = l_file.Bool("Config", "Connection", false);
    VideoQualitySetting = l_file.Int("Video Options", "VideoQualitySetting", 0);
    EnableHardwareMouse = l_file.Bool("Video Options", "Enable HardwareMouse", true);
    // Reads the whole section, so the list also picks up any keys for VideoQualitySetting and
    // Enable HardwareMouse. Those copies do not follow later changes to the two members.
    VideoOptions = l_file.List("Video Options");
}

void CQDVOptions::Save()
{
    const SettingsFile l_file(FileName);
    l_file.Write("Display Options", "Width", Width);
    l_file.Write("Display Options", "Height", Height);
    l_file.Write("Display Options", "BitsPerPixels", BitsPerPixels);
    l_file.Write("Display Options", "RefreshRate", RefreshRate);
    l_file.Write("Display Options", "TexturePack", TexturePack);
    l_file.Write("Display Options", "SafeMovie", SafeMovie);
    l_file.Write("Sound Options", "DisableSound", DisableSound);
    l_file.Write("Sound Options", "3D Provider", Provider3D);
    l_file.Write("Config", "FirstRun", FirstRun);
    l_file.Write("Config", "Connection", Connection);
    // The list first, so that the two members win over entries of the same name.
    l_file.WriteEntries("Video Options", VideoOptions);
    l_file.Write("Video Options", "VideoQualitySetting", VideoQualitySetting);
    l_file.Write("Video Options", "Enable HardwareMouse", EnableHardwareMouse);
}

}  // namespace qdv::launcher
