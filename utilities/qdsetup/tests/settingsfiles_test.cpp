// The hardware settings file, the game settings file and the installation record, on files of a
// temporary installation and a registry in a temporary config folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ini.h"
#include "platform/registry.h"
#include "platform/walltime.h"
#include "qdsetup/hardwareoptions.h"
#include "qdsetup/qdvoptions.h"
#include "testsupport/elfwriter.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/tempinstall.h"

namespace {

using qdv::launcher::CHardwareOptions;
using qdv::launcher::CQDVOptions;

std::string Read(const std::string& a_sFile, const char* a_pSection, const char* a_pKey)
{
    // The preset tells an absent key from an empty one: "qdv=" reads as "", while a key that is
    // not there leaves "<missing>".
    std::string l_sValue = "<missing>";
    qdv::ini::ReadValue(a_sFile, a_pSection, a_pKey, l_sValue);
    return l_sValue;
}

TEST(HardwareOptions, WithoutAFileEveryMemberHasItsDefault)
{
    qdv::test::TempInstall l_install;
    CHardwareOptions l_options;
    // The default name is checked first and then replaced, so that Load looks in the temporary
    // folder and not at a file outside the test.
    EXPECT_NE(l_options.FileName.find("qdsetup.ini"), std::string::npos);
    l_options.FileName = l_install.Path("qdsetup.ini");
    l_options.Load();
    for (const std::string* l_pText :
         {&l_options.OS, &l_options.ProcessorType, &l_options.ProcessorVendor, &l_options.VideoCardType,
          &l_options.DesktopResolution, &l_options.OpenGLVersion, &l_options.ATIDriver, &l_options.NVidiaDriver,
          &l_options.GraphicsRuntimeVersion, &l_options.GraphicsRuntimeBuild, &l_options.GameVersion}) {
        EXPECT_EQ(*l_pText, "Unknown");
    }
    // -1 stands for "not known" in the numeric members, which keeps a real 0 distinguishable from
    // a value that was not found.
    for (const int32_t* l_pNumber :
         {&l_options.OSResult, &l_options.NumCPUs, &l_options.ProcessorSpeed, &l_options.ProcessorResult,
          &l_options.RAM, &l_options.RAMResult, &l_options.VRAM, &l_options.DesktopColorDepth,
          &l_options.VideoCardResult, &l_options.OpenGLResult, &l_options.GraphicsRuntimeResult}) {
        EXPECT_EQ(*l_pNumber, -1);
    }
    for (const bool* l_pFlag : {&l_options.OSSkip, &l_options.ProcessorSkip, &l_options.RAMSkip,
                                &l_options.VideoCardSkip, &l_options.OpenGLInstalled, &l_options.OpenGLSkip,
                                &l_options.GraphicsRuntimeInstalled, &l_options.GraphicsRuntimeSkip,
                                &l_options.Scanning}) {
        EXPECT_FALSE(*l_pFlag);
    }
    EXPECT_EQ(l_options.LastRun, 0.0);
    EXPECT_TRUE(l_options.RegistryValues.empty());
    EXPECT_TRUE(l_options.ExeVersions.empty());
    EXPECT_TRUE(l_options.DriveInfo.empty());
    // Loading must not create the file; it comes into being with Save.
    EXPECT_FALSE(l_install.Exists("qdsetup.ini"));
}

TEST(HardwareOptions, ReadsAndWritesEveryKeyOfItsSections)
{
    qdv::test::TempInstall l_install;
    // The text mixes good values with ones that need a rule: a flag of 5, a speed and a date that
    // cannot be read, a list key to be dropped later, and a section the class does not know.
    ASSERT_TRUE(l_install.WriteFile("qdsetup.ini",
                                    "[OS]\nOS=Linux Test v6\nResult=2\nSkip=5\n"
                                    "[Processor]\nSpeed=fast\nNumCPUs=8\n"
                                    "[Graphics Runtime]\nSkip=1\nRuntime Installed=1\n"
                                    "[Misc]\nLast Run=yesterday\nScanning=1\n"
                                    "[Registry]\nLocation=/games/qdv/\nStale=gone after a save\nPath=/games/qdv/\n"
                                    "[Drive Info]\n/=ok\n"
                                    "[Other]\nKept=1\n"));
    CHardwareOptions l_options;
    l_options.FileName = l_install.Path("qdsetup.ini");
    l_options.Load();
    EXPECT_EQ(l_options.OS, "Linux Test v6");
    EXPECT_EQ(l_options.OSResult, 2);
    // Any nonzero number tried here counts as set: 5 loads as true and is later written back as 1.
    EXPECT_TRUE(l_options.OSSkip);
    EXPECT_EQ(l_options.ProcessorSpeed, -1);  // unreadable: the default
    EXPECT_EQ(l_options.NumCPUs, 8);
    EXPECT_TRUE(l_options.GraphicsRuntimeSkip);
    EXPECT_TRUE(l_options.GraphicsRuntimeInstalled);
    // "yesterday" is no date in the fixed form, so LastRun falls back to 0.0 and loading goes on
    // with the next key.
    EXPECT_EQ(l_options.LastRun, 0.0);
    EXPECT_TRUE(l_options.Scanning);
    // List sections are taken whole as "key=value" lines in file order, without a member for each
    // key.
    EXPECT_EQ(l_options.RegistryValues,
              (std::vector<std::string>{"Location=/games/qdv/", "Stale=gone after a save", "Path=/games/qdv/"}));
    EXPECT_EQ(l_options.DriveInfo, (std::vector<std::string>{"/=ok"}));

    // The new list lacks "Stale". Save has to replace the section and not merge into it, or the
    // old key would still be found below.
    l_options.RegistryValues = {"Location=/elsewhere/", "Path=/elsewhere/"};
    l_options.ExeVersions = {"qdclient=1.68.0.2", "qdv="};
    l_options.Scanning = false;
    l_options.Save();
    const std::string l_sFile = l_install.Path("qdsetup.ini");
    EXPECT_EQ(Read(l_sFile, "OS", "Skip"), "1");
    EXPECT_EQ(Read(l_sFile, "Registry", "Stale"), "<missing>");
    EXPECT_EQ(Read(l_sFile, "Registry", "Location"), "/elsewhere/");
    EXPECT_EQ(Read(l_sFile, "EXE Versions", "qdv"), "");
    EXPECT_EQ(Read(l_sFile, "Misc", "Scanning"), "0");
    // The unreadable "fast" is not preserved: the default that replaced it in memory is what gets
    // written.
    EXPECT_EQ(Read(l_sFile, "Processor", "Speed"), "-1");
    // Sections that belong to no member outlive the save.
    EXPECT_EQ(Read(l_sFile, "Other", "Kept"), "1");

    // A second object closes the circle: what Save wrote must load to equal lists, including the
    // entry with an empty value.
    CHardwareOptions l_again;
    l_again.FileName = l_sFile;
    l_again.Load();
    EXPECT_EQ(l_again.RegistryValues, l_options.RegistryValues);
    EXPECT_EQ(l_again.ExeVersions, l_options.ExeVersions);
    EXPECT_EQ(l_again.OS, l_options.OS);
}

// A plain function, since the time source is set as a function pointer. The fixed second makes the
// expected date and text constants.
int64_t InjectedNow()
{
    return 1700000000;  // 2023-11-14 22:13:20 UTC
}

TEST(HardwareOptions, LastRunReadsBackTheInjectedDateInOneFixedForm)
{
    qdv::test::TempInstall l_install;
    // The text is in local time, so the zone is pinned; tzset is what makes the C library take up
    // the changed TZ.
    qdv::test::ScopedEnvironment l_zone("TZ", "UTC");
    ::tzset();
    qdv::walltime::SetSource(&InjectedNow);
    CHardwareOptions l_options;
    l_options.FileName = l_install.Path("qdsetup.ini");
    l_options.Load();
    l_options.LastRun = qdv::launcher::NowDateTime();
    // The source is put back right after its one use, before the assertion further down that could
    // leave the test early.
    qdv::walltime::SetSource(nullptr);
    // The value counts days from 1899-12-30, with the time of day as fraction: 45244 days lead to
    // 2023-11-14, and 22:13:20 is 80000 of 86400 seconds, about 0.926.
    EXPECT_DOUBLE_EQ(l_options.LastRun, 45244.0 + (22 * 3600 + 13 * 60 + 20) / 86400.0);
    l_options.Save();
    EXPECT_EQ(Read(l_options.FileName, "Misc", "Last Run"), "2023-11-14 22:13:20");
    CHardwareOptions l_again;
    l_again.FileName = l_options.FileName;
    l_again.Load();
    // Exact equality is intended: text with whole seconds must convert back to the same double, so
    // repeated loading and saving does not shift the date.
    EXPECT_EQ(l_again.LastRun, l_options.LastRun);

    double l_fValue = 1.0;
    // One rejected form per rule: no time part, month 13, hour 24, and day-first order with dots.
    for (const char* l_pBad : {"2023-11-14", "2023-13-01 00:00:00", "2023-11-14 24:00:00", "14.11.2023 22:13:20"}) {
        EXPECT_FALSE(qdv::launcher::ParseDateTimeText(l_pBad, l_fValue)) << l_pBad;
    }
    EXPECT_EQ(qdv::launcher::DateTimeText(0.0), "1899-12-30 00:00:00");
    // Day zero is a valid date and equals the default of LastRun. l_fValue began at 1.0, so the
    // 0.0 has to come from the parser.
    ASSERT_TRUE(qdv::launcher::ParseDateTimeText("1899-12-30 00:00:00", l_fValue));
    EXPECT_EQ(l_fValue, 0.0);
}

TEST(QDVOptions, WithoutAFileTheDefaultsAreLoadedAndAllWritten)
{
    qdv::test::TempInstall l_install;
    CQDVOptions l_options;
    l_options.FileName = l_install.Path("qdv.ini");
    l_options.Load();
    EXPECT_EQ(l_options.Width, 800);
    EXPECT_EQ(l_options.Height, 600);
    EXPECT_EQ(l_options.BitsPerPixels, 32);
    EXPECT_EQ(l_options.RefreshRate, 60);
    EXPECT_EQ(l_options.TexturePack, 0);
    EXPECT_EQ(l_options.VideoQualitySetting, 0);
    EXPECT_TRUE(l_options.SafeMovie);
    EXPECT_FALSE(l_options.DisableSound);
    EXPECT_EQ(l_options.Provider3D, "");
    EXPECT_TRUE(l_options.FirstRun);
    EXPECT_FALSE(l_options.Connection);
    EXPECT_TRUE(l_options.EnableHardwareMouse);
    // The list mirrors the lines found in the file, so it is empty here although the section has
    // members with defaults.
    EXPECT_TRUE(l_options.VideoOptions.empty());
    l_options.Save();
    // Comparing the whole text fixes the order of sections and keys, the blank lines between
    // sections and the empty "3D Provider=" as well as the values.
    EXPECT_EQ(l_install.ReadFile("qdv.ini"),
              "[Display Options]\nWidth=800\nHeight=600\nBitsPerPixels=32\nRefreshRate=60\nTexturePack=0\n"
              "SafeMovie=1\n\n[Sound Options]\nDisableSound=0\n3D Provider=\n\n[Config]\nFirstRun=1\nConnection=0\n"
              "\n[Video Options]\nVideoQualitySetting=0\nEnable HardwareMouse=1\n");
}

TEST(QDVOptions, KeepsForeignKeysAndLetsItsMembersWin)
{
    qdv::test::TempInstall l_install;
    // SafeMovie=7 checks that a flag is normalised to 1. Gamma and "Foreign Key" have no member of
    // their own and must come through a save.
    ASSERT_TRUE(l_install.WriteFile("qdv.ini",
                                    "[Display Options]\nWidth=1024\nSafeMovie=7\nGamma=1.2\n"
                                    "[Video Options]\nEnableGrass=1\nVideoQualitySetting=3\nForeign Key=client\n"));
    CQDVOptions l_options;
    l_options.FileName = l_install.Path("qdv.ini");
    l_options.Load();
    EXPECT_EQ(l_options.Width, 1024);
    EXPECT_TRUE(l_options.SafeMovie);
    // This key is held twice, in its own member and as a line of the list, which is why the order
    // of writing matters in the save below.
    EXPECT_EQ(l_options.VideoQualitySetting, 3);
    EXPECT_EQ(l_options.VideoOptions,
              (std::vector<std::string>{"EnableGrass=1", "VideoQualitySetting=3", "Foreign Key=client"}));
    // The list still says 3; the member's 1 is written after it in the same save.
    l_options.VideoQualitySetting = 1;
    // Entry 0 is EnableGrass because the list keeps file order. For a key without a member,
    // editing its line is how it is changed.
    l_options.VideoOptions[0] = "EnableGrass=0";
    l_options.Save();
    const std::string l_sFile = l_options.FileName;
    EXPECT_EQ(Read(l_sFile, "Video Options", "VideoQualitySetting"), "1");
    EXPECT_EQ(Read(l_sFile, "Video Options", "EnableGrass"), "0");
    EXPECT_EQ(Read(l_sFile, "Video Options", "Foreign Key"), "client");
    EXPECT_EQ(Read(l_sFile, "Display Options", "SafeMovie"), "1");
    EXPECT_EQ(Read(l_sFile, "Display Options", "Gamma"), "1.2");
    CQDVOptions l_again;
    l_again.FileName = l_sFile;
    l_again.Load();
    // Three lines came from the file. The fourth is the mouse member, which had no line there and
    // was appended by the save.
    EXPECT_EQ(l_again.VideoOptions.size(), 4u);
    EXPECT_EQ(l_again.VideoOptions.back(), "Enable HardwareMouse=1");
}

// A folder of the installation with its registry in the config folder of the test.
class InstallRecord : public ::testing::Test {
protected:
    // The registry's folder is redirected before a test body runs, so reads and writes of the
    // record stay inside the temporary installation.
    InstallRecord() : m_config("XDG_CONFIG_HOME", m_install.Path("config")) {}

    // The closing slash belongs to the value: the tests expect the same text in Location and Path.
    std::string Folder() const { return m_install.Path("game") + "/"; }
    void PutClient(const char* a_pVersion)
    {
        // Builds a client program whose version record carries the given text; null leaves the
        // record out altogether. A second call overwrites the first program.
        qdv::test::ElfWriter l_program;
        if (a_pVersion != nullptr) {
            l_program.AddVersionRecord({{"FileVersion", a_pVersion}});
        }
        ASSERT_TRUE(m_install.WriteFile("game/qdclient", l_program.Build()));
    }
    std::string Registry(const char* a_pValue) const
    {
        // As in Read, the preset shows an absent value, which the tests could otherwise confuse
        // with an empty one.
        std::string l_sValue = "<missing>";
        qdv::registry::ReadValue(qdv::launcher::kInstallRecordKey, a_pValue, l_sValue);
        return l_sValue;
    }

    // Must stay ahead of m_config, whose initialiser calls Path on it: members are constructed in
    // declaration order, whatever the initialiser list says.
    qdv::test::TempInstall m_install;
    qdv::test::ScopedEnvironment m_config;
};

TEST_F(InstallRecord, WritesTheRecordAndItsCopyInOneRun)
{
    PutClient("1.68.0.2");
    // Starting without the key proves that the values below come from this one call.
    ASSERT_FALSE(qdv::registry::KeyExists(qdv::launcher::kInstallRecordKey));
    qdv::launcher::WriteInstallRecord(Folder());
    EXPECT_EQ(Registry("Version"), "1.68");
    EXPECT_EQ(Registry("Location"), Folder());
    EXPECT_EQ(Registry("Path"), Folder());
    const std::string l_sFile = Folder() + "qdsetup.ini";
    EXPECT_EQ(Read(l_sFile, "Registry", "Location"), Folder());
    EXPECT_EQ(Read(l_sFile, "Registry", "Path"), Folder());
    EXPECT_EQ(Read(l_sFile, "Version", "Game"), "1.68");
}

TEST_F(InstallRecord, WithoutAVersionLeavesTheRegistryVersionAsItIs)
{
    ASSERT_TRUE(qdv::registry::WriteValue(qdv::launcher::kInstallRecordKey, "Version", "1.69"));
    // Two ways to have no usable version: no record at all, and a record with two numbers where
    // four are needed. The cast gives both list elements the same type, without which the loop's
    // list type could not be deduced.
    for (const char* l_pVersion : {static_cast<const char*>(nullptr), "1.68"}) {
        PutClient(l_pVersion);
        qdv::launcher::WriteInstallRecord(Folder());
        // The planted 1.69 differs from the client's 1.68, so an overwrite would show. Path is
        // still written, and the file gets "Unknown" instead of the registry's number.
        EXPECT_EQ(Registry("Version"), "1.69");
        EXPECT_EQ(Registry("Path"), Folder());
        EXPECT_EQ(Read(Folder() + "qdsetup.ini", "Version", "Game"), "Unknown");
    }
}

TEST_F(InstallRecord, RaisesTheRegistryErrorBeforeTheFileIsWritten)
{
    PutClient("1.68.0.2");
    // The registry's folder is a file: nothing can be written there.
    ASSERT_TRUE(m_install.WriteFile("config/qdv", "not a folder"));
    EXPECT_THROW(qdv::launcher::WriteInstallRecord(Folder()), qdv::launcher::CRegistryError);
    // The registry is written first, so its failure leaves no settings file that claims a record
    // which does not exist.
    EXPECT_FALSE(m_install.Exists("game/qdsetup.ini"));
}

TEST(InstallRecordVersion, TakesTheFourNumbersWhateverSeparatesThem)
{
    const std::pair<const char*, const char*> l_aCases[] = {
        {"1, 68, 0, 2", "1.68"}, {"1.68.0.2", "1.68"}, {"1.0.0.1", "1.00"}, {"1.6.9.0", "1.69"},
        {"2.0.1.9", "2.01"},     {"10, 5, 0, 0", "1.05"}};
    for (const auto& l_case : l_aCases) {
        std::string l_sVersion;
        ASSERT_TRUE(qdv::launcher::GameVersionText(l_case.first, l_sVersion)) << l_case.first;
        EXPECT_EQ(l_sVersion, l_case.second);
    }
    // Nothing, two numbers, five numbers and a word are refused, and the output keeps its former
    // text, so a caller's preset survives a failure.
    for (const char* l_pBad : {"", "1.68", "1.68.0.2.5", "build"}) {
        std::string l_sVersion = "kept";
        EXPECT_FALSE(qdv::launcher::GameVersionText(l_pBad, l_sVersion)) << l_pBad;
        EXPECT_EQ(l_sVersion, "kept");
    }
}

}  // namespace
