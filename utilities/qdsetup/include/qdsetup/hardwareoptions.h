// The configuration program's hardware settings file "qdsetup.ini" in the program folder, and the
// installation record it writes for the other programs.
//
//   [OS] OS, Result, Skip                  [Processor] Type, Vendor, NumCPUs, Speed, Result, Skip
//   [RAM] RAM, Result, Skip                [Video Card] Type, VRAM, Desktop Resolution,
//   [Open GL] OpenGL Installed, OpenGL         Desktop Color Depth, Result, Skip
//       Version, ATI Driver, nVidia Driver, Result, Skip
//   [Graphics Runtime] Runtime Installed, Runtime Version, Runtime Build, Result, Skip
//   [Misc] Last Run ("YYYY-MM-DD HH:MM:SS", local time), Scanning
//   [Registry] [Version] Game  [EXE Versions] [Drive Info]   (the three lists: every key)
//
// A missing file, section or key gives the default (texts "Unknown", numbers and results -1,
// flags false); a failed write of the file is not reported. A result is 0 fail, 1 warn, 2 pass,
// -1 not tested; a Skip flag that is true makes the scan leave the component out (the program
// never sets one; a user or support person edits the file).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace qdv::walltime {
struct LocalTime;
}

namespace qdv::launcher {

class CHardwareOptions {
public:
    // FileName is the program folder + "qdsetup.ini"; the other members take their values from the
    // first Load.
    CHardwareOptions();
    void Load();
    void Save();

    std::string FileName;
    std::string OS;
    int32_t OSResult = -1;
    bool OSSkip = false;
    std::string ProcessorType;
    std::string ProcessorVendor;
    int32_t NumCPUs = -1;
    int32_t ProcessorSpeed = -1;
    int32_t ProcessorResult = -1;
    bool ProcessorSkip = false;
    int32_t RAM = -1;
    int32_t RAMResult = -1;
    bool RAMSkip = false;
    std::string VideoCardType;
    int32_t VRAM = -1;
    std::string DesktopResolution;
    int32_t DesktopColorDepth = -1;
    int32_t VideoCardResult = -1;
    bool VideoCardSkip = false;
    bool OpenGLInstalled = false;
    std::string OpenGLVersion;
    std::string ATIDriver;
    std::string NVidiaDriver;
    int32_t OpenGLResult = -1;
    bool OpenGLSkip = false;
    bool GraphicsRuntimeInstalled = false;
    std::string GraphicsRuntimeVersion;
    std::string GraphicsRuntimeBuild;
    int32_t GraphicsRuntimeResult = -1;
    bool GraphicsRuntimeSkip = false;
    // Days since 1899-12-30 with the time of day as the fraction; 0 when never scanned.
    double LastRun = 0.0;
    bool Scanning = false;
    // "key=value" entries of their sections.
    std::vector<std::string> RegistryValues;
    std::string GameVersion;
    std::vector<std::string> ExeVersions;
    std::vector<std::string> DriveInfo;
};

// The date-time value of calendar fields, and back; the text form "YYYY-MM-DD HH:MM:SS" of the
// settings file, whatever the locale. Parse answers false for any other text.
double DateTimeFromLocal(const qdv::walltime::LocalTime& a_time);
std::string DateTimeText(double a_fDateTime);
bool ParseDateTimeText(const std::string& a_sText, double& r_fDateTime);
// The current local date and time (qdv::walltime, which tests set).
double NowDateTime();

// The registry key of the installation record.
constexpr const char* kInstallRecordKey = "SOFTWARE\\Ambervale\\QDV\\Quarrydeep";

// The game version text from the four numbers of a file version, whatever separates them: the
// first digit, a point and the next two digits ("1, 68, 0, 2" and "1.68.0.2" both give "1.68",
// "1.0.0.1" gives "1.00"); false for a text without four numbers.
bool GameVersionText(const std::string& a_sFileVersion, std::string& r_sVersion);

// Raised when a value of the installation record cannot be written; the message names the key and
// the value.
class CRegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the installation record: "Version" (the game version of the folder's "qdclient", left
// as it is when the program has no version record), "Location" and "Path" (the folder, with its
// trailing "/"), then "Location" and "Path" of [Registry] and "Game" of [Version] in the folder's
// "qdsetup.ini" ("Unknown" without a version). Throws CRegistryError, before the file is touched,
// when the registry cannot be written.
void WriteInstallRecord(const std::string& a_sProgramFolder);

}  // namespace qdv::launcher
