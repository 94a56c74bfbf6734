// The hardware scan over recorded probes and the installation's own test tables: what it stores,
// when it saves, what it recommends, and how the texture pack falls to the packs that are there.
#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/registry.h"
#include "qdsetup/hardwareoptions.h"
#include "qdsetup/qdvoptions.h"
#include "qdsetup/scan.h"
#include "recordedprobes.h"
#include "setupfixture.h"

namespace {

using qdv::launcher::CHardwareOptions;
using qdv::launcher::CQDVOptions;
using qdv::setup::TfrmScan;

// A clock whose milliseconds move by 5 at every read: each pause of the scan takes no real time.
class FastTicks : public qdv::os::Clock {
public:
    // The clock is in force for the lifetime of the object, and the destructor takes the pointer
    // back before it would dangle.
    FastTicks() { qdv::os::SetClock(this); }
    ~FastTicks() override { qdv::os::SetClock(nullptr); }
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        // A frequency of 1000 puts Counter on the same millisecond scale as TickCount.
        r_nFrequency = 1000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        // Reading the counter does not move time; a wait that polled this alone would not end.
        r_nValue = m_nTicks;
        return true;
    }
    // The step is added before the value is returned, so the first read gives 5 and twenty reads
    // cover 100 ms.
    uint32_t TickCount() override { return m_nTicks += 5; }
    uint32_t m_nTicks = 0;
};

// Tests change the probes or the two option objects first, then call RunScan and look at the same
// objects and at the files. The window holds on to those objects, so m_pScan is declared last and
// is destroyed before them.
class HardwareScan : public qdsetup_test::SetupWindowTest {
protected:
    void SetUp() override
    {
        SetupWindowTest::SetUp();
        m_pInstall->WriteGameSettings(false);
        ASSERT_TRUE(m_pInstall->Install().MakeDir("TexturePacks"));
        // The settings file has to be there before the main window is built. Both option objects
        // load after that, so they start from whatever the window's start-up left on disk.
        Open({});
        m_hardware.FileName = At("qdsetup.ini");
        m_hardware.Load();
        m_game.FileName = At("qdv.ini");
        m_game.Load();
        SetMachine(2000, 128);
        m_probes.m_sOsRelease = "PRETTY_NAME=\"Fixture OS\"\n";
        m_probes.m_sKernel = "6.1.0";
        m_probes.m_nMemory = uint64_t{1024} << 20;
        m_probes.m_bScreen = true;
        m_probes.m_nWidth = 1920;
        m_probes.m_nHeight = 1080;
        m_probes.m_nBits = 24;
        m_probes.m_sRenderer = "Fixture Renderer";
    }
    // The speed is handed over as cpuinfo text with CPUID switched off, so 2000 reads "2000.000".
    // Video memory is recorded in bytes: 128 becomes 128 << 20 = 134217728.
    void SetMachine(int a_nMHz, uint64_t a_nVideoMB)
    {
        m_probes.m_bCpuid = false;
        m_probes.m_sCpuInfo = "processor\t: 0\ncpu MHz\t\t: " + std::to_string(a_nMHz) + ".000\n";
        m_probes.m_bVideoMemory = true;
        m_probes.m_nVideoMemory = a_nVideoMB << 20;
    }
    void AddPacks(const std::vector<const char*>& a_names)
    {
        for (const char* l_pName : a_names) {
            // A bare signature is enough content here, as the expected results depend on which
            // pack names exist. A failed assertion leaves this helper but not the calling test.
            ASSERT_TRUE(m_pInstall->Install().WriteFile(std::string("TexturePacks/") + l_pName, "ERF V1.0"));
        }
    }
    // Builds a fresh window per call and returns what Scan returns, the number of problems. The
    // empty OpenGL folder must be set before Scan, or the result would depend on the drivers of
    // the machine running the test.
    int RunScan(QStringList* a_pWarnings)
    {
        m_pScan = std::make_unique<TfrmScan>(nullptr, m_hardware, m_game, At(""));
        m_pScan->SetOpenGLFolders({At("empty")});
        m_pScan->show();
        return m_pScan->Scan(a_pWarnings);
    }

    qdsetup_test::RecordedProbes m_probes;
    FastTicks m_clock;
    CHardwareOptions m_hardware;
    CQDVOptions m_game;
    std::unique_ptr<TfrmScan> m_pScan;
};

struct RecommendCase {
    const char* pName;
    int nMHz;
    int nVideoMB;
    std::vector<const char*> packs;
    // Expected values after the scan; the test starts both at 2, so an expected 2 can also mean
    // that the stored value was kept.
    int nPack;
    int nQuality;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RecommendCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

// The base is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class HardwareScanRecommends : public HardwareScan, public testing::WithParamInterface<RecommendCase> {};

TEST_P(HardwareScanRecommends, PackAndQuality)
{
    const RecommendCase& r_case = GetParam();
    SetMachine(r_case.nMHz, static_cast<uint64_t>(r_case.nVideoMB));
    AddPacks(r_case.packs);
    // Stored values that no rule gives, to see which ones stay.
    m_game.TexturePack = 2;
    m_game.VideoQualitySetting = 2;
    // Width and refresh rate differ from the expected 800 and 60, so the checks below fail if the
    // scan leaves them alone.
    m_game.Width = 1024;
    m_game.RefreshRate = 75;
    QStringList l_warnings;
    RunScan(&l_warnings);
    EXPECT_EQ(m_game.TexturePack, r_case.nPack);
    EXPECT_EQ(m_game.VideoQualitySetting, r_case.nQuality);
    // The display mode is always reset.
    EXPECT_EQ(m_game.Width, 800);
    EXPECT_EQ(m_game.Height, 600);
    EXPECT_EQ(m_game.BitsPerPixels, 32);
    EXPECT_EQ(m_game.RefreshRate, 60);
}

// With three packs present, 1001 MHz and 64 MB give pack 3 and quality 3. The same machine with
// just the smallest pack drops to 1, and with none to 0, while quality stays 3. The spelling
// "tiles_tpc.ERF" shows that the pack is found whatever its letter case. At 800 MHz and 64 MB both
// stored 2s survive.
INSTANTIATE_TEST_SUITE_P(
    Machines, HardwareScanRecommends,
    testing::Values(
        RecommendCase{"At1000MHz32MB", 1000, 32, {"Tiles_Tpa.erf", "Tiles_Tpb.erf", "Tiles_Tpc.erf"}, 2, 1},
        RecommendCase{"At1001MHz64MB", 1001, 64, {"Tiles_Tpa.erf", "Tiles_Tpb.erf", "Tiles_Tpc.erf"}, 3, 3},
        RecommendCase{"At599MHz16MB", 599, 16, {"Tiles_Tpa.erf", "Tiles_Tpb.erf", "Tiles_Tpc.erf"}, 1, 0},
        RecommendCase{"At800MHz64MBKeeps", 800, 64, {"Tiles_Tpa.erf", "Tiles_Tpb.erf", "Tiles_Tpc.erf"}, 2, 2},
        RecommendCase{"OnlySmallestPackEndsAt1", 1001, 64, {"tiles_tpc.ERF"}, 1, 3},
        RecommendCase{"NoPackEndsAt0", 1001, 64, {}, 0, 3}),
    [](const testing::TestParamInfo<RecommendCase>& a_info) { return std::string(a_info.param.pName); });

TEST_F(HardwareScan, SavesSixTimesWithTheScanningFlag)
{
    // The file is read at every turn of the event loop; each save leaves a different file.
    std::vector<std::string> l_versions;
    const std::string l_sFile = At("qdsetup.ini");
    QTimer l_reader;
    l_reader.setInterval(0);
    // A zero-interval timer fires on each pass of the event loop, so this sees the intermediate
    // files only because the scan lets events run between its saves.
    QObject::connect(&l_reader, &QTimer::timeout, [&] {
        const std::string l_sText = m_pInstall->Install().ReadFile("qdsetup.ini");
        // Unchanged text is not stored again, so several turns between two saves count as one
        // version.
        if (l_versions.empty() || l_versions.back() != l_sText) {
            l_versions.push_back(l_sText);
        }
    });
    const std::string l_sBefore = m_pInstall->Install().ReadFile("qdsetup.ini");
    l_reader.start();
    QStringList l_warnings;
    RunScan(&l_warnings);
    l_reader.stop();
    // The last save comes after the final timer turn, so it is read by hand. This is added without
    // a comparison: a turn after that save would make the count 7.
    l_versions.push_back(m_pInstall->Install().ReadFile("qdsetup.ini"));
    ASSERT_FALSE(l_versions.empty());
    // If the timer fired before the first save, the first entry is the old file and not a save.
    if (l_versions.front() == l_sBefore) {
        l_versions.erase(l_versions.begin());
    }
    ASSERT_EQ(l_versions.size(), 6u);
    // The flag goes to disk with the first save and is cleared by the sixth, so a scan broken off
    // in between leaves Scanning=1 behind.
    for (size_t l_n = 0; l_n < 5; ++l_n) {
        EXPECT_NE(l_versions[l_n].find("Scanning=1"), std::string::npos) << "save " << l_n + 1;
    }
    EXPECT_NE(l_versions[5].find("Scanning=0"), std::string::npos);
    EXPECT_NE(l_versions[5].find("Last Run="), std::string::npos);
    // What the scan found lies in the file.
    CHardwareOptions l_stored;
    // A separate object loads the file, so values that exist only in m_hardware cannot satisfy the
    // checks.
    l_stored.FileName = l_sFile;
    l_stored.Load();
    EXPECT_EQ(l_stored.ProcessorSpeed, 2000);
    EXPECT_EQ(l_stored.VRAM, 128);
    EXPECT_EQ(l_stored.DesktopResolution, "1920x1080");
    EXPECT_EQ(l_stored.OpenGLInstalled, false);
    EXPECT_FALSE(l_stored.Scanning);
    // The gauge reached its end: 8 x (3 + 6 sections).
    EXPECT_EQ(m_pScan->Gauge()->maximum(), 72);
    EXPECT_EQ(m_pScan->Gauge()->value(), 72);
}

TEST_F(HardwareScan, EverySectionSkippedStillRecommends)
{
    m_hardware.OSSkip = m_hardware.OpenGLSkip = m_hardware.ProcessorSkip = true;
    m_hardware.VideoCardSkip = m_hardware.GraphicsRuntimeSkip = m_hardware.RAMSkip = true;
    // The stored findings: 599 MHz and 16 MB, whatever the probes say.
    m_hardware.ProcessorSpeed = 599;
    // The fixture's probes still report 2000 MHz and 128 MB, so a section that ran despite its
    // flag would overwrite these two.
    m_hardware.VRAM = 16;
    AddPacks({"Tiles_Tpc.erf"});
    QStringList l_warnings;
    RunScan(&l_warnings);
    // With no section counted, the gauge keeps its three fixed steps: 8 x 3 = 24.
    EXPECT_EQ(m_pScan->Gauge()->maximum(), 24);
    EXPECT_EQ(m_pScan->Gauge()->value(), 24);
    EXPECT_EQ(m_game.TexturePack, 1);
    EXPECT_EQ(m_game.VideoQualitySetting, 0);
    EXPECT_EQ(m_hardware.OS, "Unknown");
}

TEST_F(HardwareScan, VideoCardSkipStillRunsTheGraphicsRuntime)
{
    m_hardware.VideoCardSkip = true;
    QStringList l_warnings;
    const int l_nProblems = RunScan(&l_warnings);
    EXPECT_EQ(m_hardware.VideoCardType, "Unknown");
    EXPECT_EQ(m_hardware.GraphicsRuntimeVersion, "Unknown");
    // No OpenGL driver in the empty folder, and no graphics runtime on Linux: two error texts.
    EXPECT_EQ(l_warnings, (QStringList{QStringLiteral("#60057"), QString(), QStringLiteral("#60069"), QString()}));
    // Each problem takes two list entries, its text and an empty string, so four entries mean two
    // problems. The fixture's talk table has no text for these numbers, which is why they appear
    // as "#" and the number.
    EXPECT_EQ(l_nProblems, 2);
}

TEST_F(HardwareScan, NoListChangesNothing)
{
    const std::string l_sHardware = m_pInstall->Install().ReadFile("qdsetup.ini");
    const std::string l_sGame = m_pInstall->Install().ReadFile("qdv.ini");
    TfrmScan l_scan(nullptr, m_hardware, m_game, At(""));
    // Without a list to fill, Scan returns -1, which cannot be mistaken for a count of problems,
    // and both files keep their text.
    EXPECT_EQ(l_scan.Scan(nullptr), -1);
    EXPECT_EQ(m_pInstall->Install().ReadFile("qdsetup.ini"), l_sHardware);
    EXPECT_EQ(m_pInstall->Install().ReadFile("qdv.ini"), l_sGame);
}

TEST_F(HardwareScan, SecondScanReplacesTheLists)
{
    QStringList l_warnings;
    RunScan(&l_warnings);
    // These are copies, taken because the next scan works on the same m_hardware. Appending
    // instead of replacing would double the lists and break the comparisons.
    const auto l_registry = m_hardware.RegistryValues;
    const auto l_exe = m_hardware.ExeVersions;
    const auto l_drives = m_hardware.DriveInfo;
    ASSERT_FALSE(l_registry.empty());
    ASSERT_FALSE(l_exe.empty());
    RunScan(&l_warnings);
    EXPECT_EQ(m_hardware.RegistryValues, l_registry);
    EXPECT_EQ(m_hardware.ExeVersions, l_exe);
    EXPECT_EQ(m_hardware.DriveInfo, l_drives);
}

TEST_F(HardwareScan, MissingInstallKeyIsAProblem)
{
    for (const char* l_pName : {"Version", "Location", "Path", "GUID", "Language"}) {
        qdv::registry::DeleteValue(qdv::launcher::kInstallRecordKey, l_pName);
    }
    ASSERT_TRUE(qdv::registry::ListValues(qdv::launcher::kInstallRecordKey).empty());
    // The marker is set in memory just before the scan; it survives because an empty key yields a
    // problem and leaves the earlier list in place.
    m_hardware.RegistryValues = {"Old=1"};
    QStringList l_warnings;
    RunScan(&l_warnings);
    EXPECT_TRUE(l_warnings.contains(QStringLiteral("#68507")));
    EXPECT_EQ(m_hardware.RegistryValues, std::vector<std::string>{"Old=1"});
}

}  // namespace
