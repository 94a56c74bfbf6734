/*
 * Scans the computer and records the results in the hardware options, with a gauge to show how far
 * it is. Scan drives it all: it runs the sections that are not marked to be skipped, then the
 * steps for versions, registry and drives. The sections share the warning list, the problem count
 * and the fallback text that Scan sets up, so they must not be called outside it. At the end
 * Recommend turns the measured speed and video memory into settings for the game. Saves between
 * the steps keep the results so far.
 */
#include "qdsetup/scan.h"

#include <sys/stat.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/localize.h"
#include "platform/os.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "qdsetup/cpuinfo.h"
#include "qdsetup/gldriver.h"
#include "qdsetup/hardwareoptions.h"
#include "qdsetup/qdvoptions.h"
#include "qdsetup/setuptests.h"
#include "qdsetup/sysinfo.h"
#include "qdvlauncher/captions.h"

namespace qdv::setup {

namespace scan_cpp {

// Numbers of texts for TalkText. kFallback is the word stored in place of a name that could not be
// found out.
constexpr int32_t kTitle = 10333;
constexpr int32_t kDetermining = 10366;
constexpr int32_t kFallback = 10510;
constexpr int32_t kNoServicePack = 58263;
constexpr int32_t kNoInstallKey = 68507;

// A file of the folder, found whatever the letter case of its name.
bool FolderFileExists(const std::string& a_sFolder, const std::string& a_sRelative)
{
    // The folder has to end with its own separator, as nothing is put between the two parts.
    const std::string l_sFound = qdv::path::ToNative(a_sFolder + a_sRelative);
    struct stat l_info {};
    return !l_sFound.empty() && ::stat(l_sFound.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode);
}

// Strips blanks and line ends from both sides: in " 4.6\n" the first kept character is at 1 and
// the last at 3, so the length is 3. Text made of such characters alone gives an empty string, and
// the early return keeps npos out of the sum below.
std::string Trimmed(const std::string& a_sText)
{
    const size_t l_nFirst = a_sText.find_first_not_of(" \t\r\n");
    if (l_nFirst == std::string::npos) {
        return {};
    }
    return a_sText.substr(l_nFirst, a_sText.find_last_not_of(" \t\r\n") - l_nFirst + 1);
}

}  // namespace scan_cpp

// A plain widget with dialog flags and no close button, so it has no modal loop of its own. Scan
// does not show it; the caller does. Both option objects are held by reference and must outlive
// it.
TfrmScan::TfrmScan(QWidget* a_pOwner, qdv::launcher::CHardwareOptions& r_hardware, qdv::launcher::CQDVOptions& r_game,
                   std::string a_sProgramFolder)
    : QWidget(a_pOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_hardware(r_hardware),
      m_game(r_game),
      m_sFolder(std::move(a_sProgramFolder)),
      m_glFolders(DefaultOpenGLLibraryFolders())
{
    setObjectName(QStringLiteral("frmScan"));
    setWindowTitle(QStringLiteral("Scanning..."));
    setFixedSize(300, 60);
    qdv::forms::SetTag(this, 2);
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->setContentsMargins(2, 2, 2, 2);
    m_plDetermining = new QLabel(QStringLiteral("Determining System Configuration..."), this);
    m_plDetermining->setObjectName(QStringLiteral("lDetermining"));
    qdv::forms::SetTag(m_plDetermining, 3);
    m_pcgProgress = new QProgressBar(this);
    m_pcgProgress->setObjectName(QStringLiteral("cgProgress"));
    m_pcgProgress->setFixedHeight(16);
    qdv::forms::SetTag(m_pcgProgress, -1);
    l_pLayout->addWidget(m_plDetermining);
    l_pLayout->addWidget(m_pcgProgress, 1);
    // The tags 2 and 3 of the window and its label are indexes into these rows, and nRows has to
    // match their number.
    static const qdv::forms::LocalizeRow s_aRows[] = {
        {0, 0, 0}, {-1, -1, -1}, {scan_cpp::kTitle, -1, -1}, {scan_cpp::kDetermining, -1, -1}};
    qdv::forms::LocalizeTable l_table;
    l_table.pRows = s_aRows;
    l_table.nRows = 4;
    l_table.rules = qdv::launcher::CaptionRules(qdv::launcher::CaptionProgram::kConfiguration);
    l_table.text = [](int32_t a_nStrRef) { return QString::fromStdString(TalkText(a_nStrRef)); };
    qdv::forms::LocalizeControls(this, l_table);
}

// Moves the gauge by 8 and takes about 40 ms. Scan's maximum counts on one call for each section
// and three for the fixed steps, so a call added or removed has to be matched there.
void TfrmScan::Pause()
{
    // The pace of the gauge: eight steps of 5 ms, the window repainting at each.
    qdv::os::Clock& r_clock = qdv::os::GetClock();
    for (int l_nTick = 0; l_nTick < 8; ++l_nTick) {
        const uint32_t l_nStart = r_clock.TickCount();
        uint64_t l_nGuard = qdv::os::MonotonicMilliseconds();
        // A clock that does not move (a test's) cannot hold the scan: the system's clock bounds it.
        while (static_cast<uint32_t>(r_clock.TickCount() - l_nStart) < 5 &&
               qdv::os::MonotonicMilliseconds() - l_nGuard < 5) {
            // Events are handled here, so other handlers of the program can run in the middle of a
            // scan.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        m_pcgProgress->setValue(m_pcgProgress->value() + 1);
        QCoreApplication::processEvents();
    }
}

// Adds the text and a blank entry after it, so three problems make six entries; the count is kept
// apart for that reason. It needs m_pWarnings, which is set just while Scan runs.
void TfrmScan::AddProblem(const std::string& a_sText)
{
    m_pWarnings->append(QString::fromStdString(a_sText));
    m_pWarnings->append(QString());
    ++m_nProblems;
}

// Returns the number of problems found, or -1 without a list, in which case no option is touched.
// What the list held before is cleared.
int TfrmScan::Scan(QStringList* a_pWarnings)
{
    // 1.
    if (a_pWarnings == nullptr) {
        return -1;
    }
    m_pWarnings = a_pWarnings;
    m_nProblems = 0;
    // 2. Set until the end, so that a scan that breaks off is known at the next start.
    m_hardware.Scanning = true;
    m_hardware.Save();
    // 3.
    QCoreApplication::processEvents();
    int l_nSections = 0;
    // Counts the sections that will run. With none skipped the maximum below is 8 * (3 + 6) = 72,
    // and with all six skipped it is 24.
    for (bool l_bSkip : {m_hardware.OSSkip, m_hardware.RAMSkip, m_hardware.ProcessorSkip,
                         m_hardware.GraphicsRuntimeSkip, m_hardware.OpenGLSkip, m_hardware.VideoCardSkip}) {
        l_nSections += l_bSkip ? 0 : 1;
    }
    m_pcgProgress->setMinimum(0);
    m_pcgProgress->setMaximum(8 * (3 + l_nSections));
    m_pcgProgress->setValue(0);
    // 4.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Has to be set before the sections run, as they store it for unknown names.
    m_sFallback = TalkText(scan_cpp::kFallback);
    m_pWarnings->clear();
    // 5-12, with the saves between them.
    if (!m_hardware.OSSkip) {
        ScanOS();
    }
    m_hardware.Save();
    if (!m_hardware.OpenGLSkip) {
        ScanOpenGL();
    }
    m_hardware.Save();
    if (!m_hardware.ProcessorSkip) {
        ScanProcessor();
    }
    if (!m_hardware.VideoCardSkip) {
        ScanVideoCard();
    }
    if (!m_hardware.GraphicsRuntimeSkip) {
        ScanGraphicsRuntime();
    }
    if (!m_hardware.RAMSkip) {
        ScanRAM();
    }
    // 13. The steps that always run.
    m_hardware.Save();
    // Emptied first, so that versions from an earlier scan cannot stay in the list.
    m_hardware.ExeVersions.clear();
    ReadExeVersions(m_hardware.ExeVersions, m_sFolder);
    ReadGameVersion();
    Pause();
    ReadRegistry();
    Pause();
    m_hardware.Save();
    // 14.
    DriveListing l_drives;
    GetDriveInfo(l_drives);
    m_hardware.DriveInfo = l_drives.lines;
    Pause();
    // 15.
    m_hardware.Scanning = false;
    m_hardware.LastRun = qdv::launcher::NowDateTime();
    QApplication::restoreOverrideCursor();
    m_hardware.Save();
    // 16-18.
    Recommend();
    m_pWarnings = nullptr;
    return m_nProblems;
}

// Stores the long name for display and judges by the short one. A missing service pack fails the
// test with its own message, without asking EvaluateTest.
void TfrmScan::ScanOS()
{
    std::string l_sLong;
    std::string l_sShort;
    GetOSName(l_sLong, l_sShort);
    if (l_sLong == "Unknown") {
        m_hardware.OS = m_sFallback;
        AddProblem(GetTestErrorMessage("OS"));
    } else {
        m_hardware.OS = l_sLong;
        if (HasRequiredServicePack()) {
            m_hardware.OSResult = EvaluateTest("OS", l_sShort);
            if (m_hardware.OSResult != kTestPass) {
                AddProblem(GetTestMessage("OS", m_hardware.OSResult));
            }
        } else {
            m_hardware.OSResult = kTestFail;
            AddProblem(TalkText(scan_cpp::kNoServicePack));
        }
    }
    Pause();
}

// Works in two steps: it looks for driver files and then asks a driver for its version. Both have
// to succeed for OpenGLInstalled, which the Test button of the options dialog depends on. The two
// failures report different texts.
void TfrmScan::ScanOpenGL()
{
    if (FindOpenGLDrivers(m_glFolders) <= 0) {
        m_hardware.OpenGLVersion = m_sFallback;
        m_hardware.OpenGLInstalled = false;
        m_hardware.OpenGLResult = kTestFail;
        AddProblem(GetTestErrorMessage("OPENGL"));
    } else {
        std::string l_sVersion;
        if (ProbeOpenGLVersion(0, l_sVersion)) {
            m_hardware.OpenGLVersion = scan_cpp::Trimmed(l_sVersion);
            m_hardware.OpenGLInstalled = true;
            m_hardware.OpenGLResult = kTestPass;
        } else {
            m_hardware.OpenGLVersion = m_sFallback;
            m_hardware.OpenGLInstalled = false;
            m_hardware.OpenGLResult = kTestFail;
            AddProblem(GetTestMessage("OPENGL", kTestFail));
        }
    }
    // The two vendors' driver files of the design have no counterpart in a Linux driver folder.
    m_hardware.NVidiaDriver.clear();
    m_hardware.ATIDriver.clear();
    Pause();
}

// Takes the values in one go from GetCpuInfo, or piece by piece from the single functions if that
// fails. The speed decides the result in both cases.
void TfrmScan::ScanProcessor()
{
    CpuInfo l_info;
    if (GetCpuInfo(l_info)) {
        m_hardware.ProcessorType = l_info.brand;
        m_hardware.ProcessorVendor = l_info.vendor;
        m_hardware.NumCPUs = l_info.processorCount;
        m_hardware.ProcessorSpeed = l_info.speed;
    } else {
        const std::string l_sName = GetCpuName();
        const std::string l_sVendor = GetCpuVendor();
        m_hardware.ProcessorType = l_sName == "Unknown" ? m_sFallback : l_sName;
        m_hardware.ProcessorVendor = l_sVendor == "Unknown" ? m_sFallback : l_sVendor;
        m_hardware.NumCPUs = GetCpuCount();
        m_hardware.ProcessorSpeed = GetCpuSpeed();
    }
    // With an unknown speed there is nothing to judge, so ProcessorResult keeps its earlier value.
    if (m_hardware.ProcessorSpeed == -1) {
        AddProblem(GetTestErrorMessage("CPU"));
    } else {
        m_hardware.ProcessorResult = EvaluateTest("CPU", std::to_string(m_hardware.ProcessorSpeed));
        if (m_hardware.ProcessorResult != kTestPass) {
            AddProblem(GetTestMessage("CPU", m_hardware.ProcessorResult));
        }
    }
    Pause();
}

void TfrmScan::ScanVideoCard()
{
    const std::string l_sName = GetVideoCardName();
    m_hardware.VideoCardType = l_sName == "Unknown" ? m_sFallback : l_sName;
    m_hardware.VRAM = GetVideoMemory();
    // As with the processor, -1 reports an error and leaves the earlier result alone.
    if (m_hardware.VRAM == -1) {
        AddProblem(GetTestErrorMessage("VIDEORAM"));
    } else {
        m_hardware.VideoCardResult = EvaluateTest("VIDEORAM", std::to_string(m_hardware.VRAM));
        if (m_hardware.VideoCardResult != kTestPass) {
            AddProblem(GetTestMessage("VIDEORAM", m_hardware.VideoCardResult));
        }
    }
    int32_t l_nWidth = 0;
    int32_t l_nHeight = 0;
    int32_t l_nBits = 0;
    // If the desktop mode cannot be read, the resolution and depth of an earlier scan stay;
    // otherwise the text has the form "1920x1080".
    if (GetDesktopMode(l_nWidth, l_nHeight, l_nBits)) {
        m_hardware.DesktopResolution = std::to_string(l_nWidth) + "x" + std::to_string(l_nHeight);
        m_hardware.DesktopColorDepth = l_nBits;
    }
    Pause();
}

// Unlike the other names, "Unknown" is stored here as it is and not replaced by the fallback text.
void TfrmScan::ScanGraphicsRuntime()
{
    std::string l_sName;
    std::string l_sBuild;
    GetGraphicsRuntimeVersion(l_sName, l_sBuild);
    m_hardware.GraphicsRuntimeVersion = l_sName;
    m_hardware.GraphicsRuntimeBuild = l_sBuild;
    if (l_sName == "Unknown") {
        m_hardware.GraphicsRuntimeInstalled = false;
        AddProblem(GetTestErrorMessage("GFXRUNTIME"));
    } else {
        m_hardware.GraphicsRuntimeInstalled = true;
        m_hardware.GraphicsRuntimeResult = EvaluateTest("GFXRUNTIME", l_sBuild);
        if (m_hardware.GraphicsRuntimeResult != kTestPass) {
            // A warning also shows the failure text; a row that cannot judge shows its error text.
            AddProblem(GetTestMessage("GFXRUNTIME", m_hardware.GraphicsRuntimeResult == kTestError ? kTestError
                                                                                                  : kTestFail));
        }
    }
    Pause();
}

void TfrmScan::ScanRAM()
{
    std::string l_sText;
    const int32_t l_nRam = GetRAMSize(l_sText);
    // A size of 0 or less counts as unreadable. Size and result are both set to -1, so nothing of
    // an earlier scan remains.
    if (l_nRam > 0) {
        m_hardware.RAM = l_nRam;
        m_hardware.RAMResult = EvaluateTest("RAM", std::to_string(l_nRam));
        if (m_hardware.RAMResult != kTestPass) {
            AddProblem(GetTestMessage("RAM", m_hardware.RAMResult));
        }
    } else {
        m_hardware.RAM = -1;
        m_hardware.RAMResult = -1;
        AddProblem(GetTestErrorMessage("RAM"));
    }
    Pause();
}

// The version text is empty if GameVersionText cannot make one from the file's version. There is
// no Pause in here; Scan calls it afterwards.
void TfrmScan::ReadGameVersion()
{
    const std::string l_sFileVersion = GetFileVersionString(m_sFolder + "qdclient", "FileVersion", 1);
    std::string l_sVersion;
    m_hardware.GameVersion = qdv::launcher::GameVersionText(l_sFileVersion, l_sVersion) ? l_sVersion : std::string();
}

void TfrmScan::ReadRegistry()
{
    // The registry layer cannot tell an empty key from a missing one: both are no record.
    const std::vector<qdv::registry::Value> l_values = qdv::registry::ListValues(qdv::launcher::kInstallRecordKey);
    // Returns before the clear, so the values of an earlier scan are kept when there is no record.
    if (l_values.empty()) {
        AddProblem(TalkText(scan_cpp::kNoInstallKey));
        return;
    }
    m_hardware.RegistryValues.clear();
    for (const qdv::registry::Value& l_value : l_values) {
        // Numbers are written in decimal, so a value Build of 42 becomes "Build=42".
        m_hardware.RegistryValues.push_back(l_value.sName + "=" +
                                            (l_value.type == qdv::registry::ValueType::kNumber
                                                 ? std::to_string(l_value.nNumber)
                                                 : l_value.sText));
    }
}

// Chooses a texture pack and a quality level from speed and video memory. A speed of 1500 with 64
// gives 3 and 3, and with 32 gives 2 and 2. If no rule matches, as with 900 and 64, the two
// settings stay as they were.
void TfrmScan::Recommend()
{
    const int32_t l_nCpu = m_hardware.ProcessorSpeed;
    const int32_t l_nVram = m_hardware.VRAM;
    // A later matching rule overrides an earlier one.
    if (l_nCpu > 1000 && l_nVram > 32) {
        m_game.TexturePack = 3;
        m_game.VideoQualitySetting = 3;
    }
    if (l_nCpu > 1000 && l_nVram <= 32) {
        m_game.TexturePack = 2;
        m_game.VideoQualitySetting = 2;
    }
    if (l_nCpu <= 1000 && l_nVram <= 32) {
        m_game.TexturePack = 2;
        m_game.VideoQualitySetting = 1;
    }
    // This overlaps the rule before it: a speed of 500 with 16 first gets pack 2 and level 1, then
    // pack 1 and level 0. An unknown value counts as -1 and so as low.
    if (l_nCpu < 600 && l_nVram <= 16) {
        m_game.TexturePack = 1;
        m_game.VideoQualitySetting = 0;
    }
    // The pack falls to the first whose file is there.
    if (m_game.TexturePack == 3 && !scan_cpp::FolderFileExists(m_sFolder, "TexturePacks/Tiles_Tpa.erf")) {
        m_game.TexturePack = 2;
    }
    if (m_game.TexturePack == 2 && !scan_cpp::FolderFileExists(m_sFolder, "TexturePacks/Tiles_Tpb.erf")) {
        m_game.TexturePack = 1;
    }
    if (m_game.TexturePack == 1 && !scan_cpp::FolderFileExists(m_sFolder, "TexturePacks/Tiles_Tpc.erf")) {
        m_game.TexturePack = 0;
    }
    // Every scan sets the mode back to this one, which is the smallest size that the options
    // dialog lists.
    m_game.Width = 800;
    m_game.Height = 600;
    m_game.BitsPerPixels = 32;
    m_game.RefreshRate = 60;
}

}  // namespace qdv::setup
