// System information from recorded sources: names, memory, video memory, the graphics runtime,
// the drive lines, the registry reads, and the real probes over a folder tree of their own.
#include "qdsetup/sysinfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "qdsetup/hardwareprobes.h"
#include "recordedprobes.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/tempinstall.h"

namespace {

using qdsetup_test::RecordedProbes;

// 64 bits wide, because products such as 8192 * kMB (2 to the 33rd) do not fit in 32.
constexpr uint64_t kMB = uint64_t{1} << 20;

TEST(SystemInformation, NamesTheSystemFromOsReleaseAndTheKernel)
{
    // The functions under test take no probe argument. Constructing this object is what makes them
    // answer from its fields, so it has to exist before the first call; later changes to a field
    // show in the next call.
    RecordedProbes l_probes;
    l_probes.m_sOsRelease = "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n";
    l_probes.m_sKernel = "6.1.0-18-amd64";
    std::string l_sLong;
    std::string l_sShort;
    qdv::setup::GetOSName(l_sLong, l_sShort);
    // The long name is "Linux", the PRETTY_NAME without its quotes, and the kernel release after a
    // "v".
    EXPECT_EQ(l_sLong, "Linux Debian GNU/Linux 12 (bookworm) v6.1.0-18-amd64");
    EXPECT_EQ(l_sShort, "Linux");
    // Without a PRETTY_NAME os-release's own default stands in.
    l_probes.m_sOsRelease = "ID=custom\nPRETTY_NAME_X=1\n";
    qdv::setup::GetOSName(l_sLong, l_sShort);
    // The key has to match whole, so PRETTY_NAME_X does not count. The first "Linux" is the fixed
    // system name, the second the default for the missing key.
    EXPECT_EQ(l_sLong, "Linux Linux v6.1.0-18-amd64");
    EXPECT_EQ(qdv::setup::GetOSKind(), qdv::setup::kOSKindLinux);
}

TEST(SystemInformation, CountsMemoryInWholeMegabytesPlusOne)
{
    struct Case {
        uint64_t total;
        int32_t size;
        const char* text;
    };
    // The size is the whole megabytes plus one. 256 MB less a tenth is 255.9, cut to 255, and
    // gives 256; exactly 256 MB gives 257. Half a megabyte gives 0 + 1 = 1, and for that size the
    // text is empty.
    const Case l_aCases[] = {{256 * kMB - kMB / 10, 256, "256 MB"},
                             {256 * kMB, 257, "257 MB"},
                             {kMB / 2, 1, ""},
                             {kMB, 2, "2 MB"}};
    RecordedProbes l_probes;
    for (const Case& l_case : l_aCases) {
        l_probes.m_nMemory = l_case.total;
        // A leftover text makes sure that the call also clears the string when it has nothing to
        // say.
        std::string l_sText = "stale";
        EXPECT_EQ(qdv::setup::GetRAMSize(l_sText), l_case.size) << l_case.total;
        EXPECT_EQ(l_sText, l_case.text) << l_case.total;
    }
}

TEST(SystemInformation, RoundsVideoMemoryUpToAPowerOfTwoInIntegers)
{
    struct Case {
        uint64_t bytes;
        int32_t mb;
    };
    // 125 * kMB / 2 is 62.5 MB and goes up to 64, while an exact power of two stays as it is. One
    // byte more than 64 MB already gives 128, so the remainder must not be cut off before
    // rounding.
    const Case l_aCases[] = {{125 * kMB / 2, 64}, {64 * kMB, 64}, {65 * kMB, 128}, {120 * kMB, 128},
                             {64 * kMB + 1, 128}, {1, 1},         {8192 * kMB, 8192}};
    RecordedProbes l_probes;
    l_probes.m_bVideoMemory = true;
    for (const Case& l_case : l_aCases) {
        l_probes.m_nVideoMemory = l_case.bytes;
        EXPECT_EQ(qdv::setup::GetVideoMemory(), l_case.mb) << l_case.bytes;
    }
    // An amount of zero counts as unknown even though the probe reports success. Below, a probe
    // that reports failure gives -1 too, whatever amount it holds.
    l_probes.m_nVideoMemory = 0;
    EXPECT_EQ(qdv::setup::GetVideoMemory(), -1);
    l_probes.m_bVideoMemory = false;
    l_probes.m_nVideoMemory = 64 * kMB;
    EXPECT_EQ(qdv::setup::GetVideoMemory(), -1);
}

TEST(SystemInformation, DesktopAndAdapterComeFromTheirProbes)
{
    RecordedProbes l_probes;
    // The 7s differ from anything a failed call might plausibly write, such as 0, so a change to
    // them shows in the sum.
    int32_t l_nWidth = 7;
    int32_t l_nHeight = 7;
    int32_t l_nBits = 7;
    EXPECT_FALSE(qdv::setup::GetDesktopMode(l_nWidth, l_nHeight, l_nBits));
    EXPECT_EQ(l_nWidth + l_nHeight + l_nBits, 21);  // left alone without a screen
    l_probes.m_bScreen = true;
    l_probes.m_nWidth = 1920;
    l_probes.m_nHeight = 1080;
    l_probes.m_nBits = 24;
    ASSERT_TRUE(qdv::setup::GetDesktopMode(l_nWidth, l_nHeight, l_nBits));
    EXPECT_EQ(l_nWidth, 1920);
    EXPECT_EQ(l_nHeight, 1080);
    EXPECT_EQ(l_nBits, 24);
    l_probes.m_sRenderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    EXPECT_EQ(qdv::setup::GetVideoCardName(), "llvmpipe (LLVM 15.0.6, 256 bits)");
}

TEST(TVersionNames, TheGraphicsRuntimeIsTheLoadedWindowLibrary)
{
    // A version needs all four parts to be recognised. The name shows the first three, and the
    // brackets repeat the text that was given; "2.26.5" has only three and gets question marks.
    const std::pair<const char*, const char*> l_aCases[] = {
        {"2.26.5.0", "SDL 2.26.5 (2.26.5.0)"},
        {"2.0.22.0", "SDL 2.0.22 (2.0.22.0)"},
        {"2.26.5", "??? (2.26.5)"},
        {"abc", "??? (abc)"},
    };
    for (const auto& l_case : l_aCases) {
        EXPECT_EQ(qdv::setup::GraphicsRuntimeVersionName(l_case.first), l_case.second);
    }
    RecordedProbes l_probes;
    std::string l_sName;
    std::string l_sBuild = "stale";
    // With no runtime recorded, the name is "Unknown" and the old build text is cleared.
    qdv::setup::GetGraphicsRuntimeVersion(l_sName, l_sBuild);
    EXPECT_EQ(l_sName, "Unknown");
    EXPECT_EQ(l_sBuild, "");
    // The probe reports three parts and ".0" is added before the naming. The same text that gives
    // question marks when passed directly is therefore recognised here.
    l_probes.m_sRuntime = "2.26.5";
    qdv::setup::GetGraphicsRuntimeVersion(l_sName, l_sBuild);
    EXPECT_EQ(l_sName, "SDL 2.26.5 (2.26.5.0)");
    EXPECT_EQ(l_sBuild, "2.26.5.0");
    // The machine's own: the library this program loaded, at least the oldest the client runs on.
    qdv::setup::LinuxProbes l_machine;
    qdv::setup::TVersion l_version;
    // The fourth part is added by hand, since Parse is given the probe's three-part text.
    ASSERT_TRUE(l_version.Parse(l_machine.GraphicsRuntimeVersion() + ".0")) << l_machine.GraphicsRuntimeVersion();
    EXPECT_GE(l_version, qdv::setup::TVersion(2, 0, 22, 0));
}

TEST(DriveInfoLines, ListsLocalFileSystemsAndSkipsNetworkOnes)
{
    RecordedProbes l_probes;
    // The lines have the form of the kernel's mount table, where a space in a mount point is
    // written as \040; the listing has to turn it back before it asks for the free space of
    // "/media/usb stick". The proc and nfs4 lines must not appear in the result.
    l_probes.m_sMounts =
        "/dev/sda1 / ext4 rw,relatime 0 0\n"
        "proc /proc proc rw 0 0\n"
        "server:/export /mnt/share nfs4 rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
        "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
        "/dev/sda2 /home ext4 rw 0 0\n";
    l_probes.m_callerFree["/"] = uint64_t{10} << 30;      // 10 GB for the caller
    l_probes.m_allFree["/"] = uint64_t{11} << 30;         // a fixed disk reports the caller's share
    l_probes.m_allFree["/run"] = 8 * kMB;
    l_probes.m_allFree["/media/usb stick"] = uint64_t{16} << 30;
    // Removable state is looked up by device, free space by mount point.
    l_probes.m_removable["/dev/sdb1"] = 1;
    l_probes.m_callerFree["/home"] = uint64_t{16} << 30;  // as much as the stick: the first one wins
    qdv::setup::DriveListing l_listing;
    qdv::setup::GetDriveInfo(l_listing);
    // Free space is in kilobytes, right-aligned: 10 GB is 10 * 1024 * 1024 = 10485760. The CD has
    // no free space recorded and reads as unknown, but keeps its line.
    const std::vector<std::string> l_expected = {
        "/ [FIXED] =    10485760 K Free",
        "/run [RAM DISK] =        8192 K Free",
        "/media/usb stick [REMOVABLE] =    16777216 K Free",
        "/media/cdrom [CD ROM] =  (Unknown)",
        "/home [FIXED] =    16777216 K Free",
    };
    EXPECT_EQ(l_listing.lines, l_expected);
    // The stick and /home tie at 16 GB, and the earlier mount is kept. 16777216 K divided by 1024
    // gives the 16384 MB below.
    EXPECT_EQ(l_listing.summary, "/media/usb stick = 16777216");
    EXPECT_EQ(l_listing.largestMB, 16384);

    // A free space beyond 32 bits of kilobytes fills the field as a 64-bit number.
    l_probes.m_sMounts = "/dev/nvme0n1p1 /data xfs rw 0 0\n";
    // 5 << 42 bytes are 5 << 32 kilobytes, that is 21474836480, which 32 bits cannot hold.
    l_probes.m_callerFree["/data"] = uint64_t{5} << 42;
    qdv::setup::GetDriveInfo(l_listing);
    // One line also shows that the call empties the listing it is handed, which still held the
    // five earlier drives. The ASSERT guards the index below.
    ASSERT_EQ(l_listing.lines.size(), 1u);
    EXPECT_EQ(l_listing.lines[0], "/data [FIXED] = 21474836480 K Free");

    l_probes.m_sMounts = "server:/x /mnt nfs rw 0 0\n";
    qdv::setup::GetDriveInfo(l_listing);
    EXPECT_TRUE(l_listing.lines.empty());
    // With no drive to report, the summary still has its form: an empty path and a zero.
    EXPECT_EQ(l_listing.summary, " = 0");
    EXPECT_EQ(l_listing.largestMB, 0);
}

TEST(SystemInformation, JoinsKeyPaths)
{
    // Both parts may bring a backslash to the joint and only one remains; an empty part adds none.
    // Only one is dropped from the left part, though: "a" with two backslashes joined to "b" with
    // two keeps a pair in the middle and none at the end.
    const char* const l_aCases[][3] = {
        {"a", "b", "a\\b"}, {"a\\", "\\b", "a\\b"}, {"", "\\b\\", "b"}, {"a", "", "a"},
        {"a", "\\", "a"},   {"a\\\\", "b\\\\", "a\\\\b"}, {"", "", ""},
    };
    for (const auto& l_case : l_aCases) {
        EXPECT_EQ(qdv::setup::JoinKeyPath(l_case[0], l_case[1]), l_case[2]) << l_case[0] << " + " << l_case[1];
    }
}

TEST(SystemInformation, ReadsRegistryValuesAndEnumeratesDevices)
{
    qdv::test::TempInstall l_install;
    // The registry file is looked for below XDG_CONFIG_HOME, so pointing that at the temporary
    // folder keeps the test away from the user's own settings.
    qdv::test::ScopedEnvironment l_config("XDG_CONFIG_HOME", l_install.Root());
    // A section is a key path. The value name in the last section contains backslashes itself, and
    // the third device spells Class in capitals to show that case does not matter.
    ASSERT_TRUE(l_install.WriteFile("qdv/registry.ini",
                                    "[Enum\\PCI\\VEN_10DE\\Inst1]\nClass=display\nDeviceDesc=Card One\n"
                                    "[Enum\\PCI\\VEN_10DE\\Inst2]\nClass=Net\nDeviceDesc=Network\n"
                                    "[Enum\\PCI\\VEN_1002\\Inst1]\nCLASS=DISPLAY\nDeviceDesc=Card Two\n"
                                    "[HARDWARE\\DEVICEMAP\\VIDEO]\n\\Device\\Video0=System\\Card\n"));
    EXPECT_EQ(qdv::setup::ReadRegistryValueText("HARDWARE\\DEVICEMAP\\VIDEO", "\\device\\VIDEO0"), "System\\Card");
    // A key that exists but lacks the value gives an empty text; a missing key gives an error text
    // that names it. Callers can tell the two apart only by that text.
    EXPECT_EQ(qdv::setup::ReadRegistryValueText("HARDWARE\\DEVICEMAP\\VIDEO", "Other"), "");
    EXPECT_EQ(qdv::setup::ReadRegistryValueText("HARDWARE\\NONE", "x"), "Error -- [HARDWARE\\NONE]");
    EXPECT_EQ(qdv::setup::ReadRegistryValueText("", "x"), "Error -- []");

    std::vector<std::string> l_lines;
    // The last pair keeps only devices whose Class is Display, which drops the network card. A
    // line is the first value, a space and the second value, so without a second name the space
    // stays at the end. The order is that of the file: VEN_10DE comes before VEN_1002.
    EXPECT_EQ(qdv::setup::EnumRegistryDevices("Enum\\PCI\\", "DeviceDesc", "", l_lines, {}, {"Class", "Display"}), 2);
    EXPECT_EQ(l_lines, (std::vector<std::string>{"Card One ", "Card Two "}));
    l_lines.clear();
    // Here the filter is in the other position and tests the description; the second value now
    // follows the space. The key path works with or without its closing backslash.
    EXPECT_EQ(qdv::setup::EnumRegistryDevices("Enum\\PCI", "DeviceDesc", "Class", l_lines, {"DeviceDesc", "network"},
                                              {}),
              1);
    EXPECT_EQ(l_lines, (std::vector<std::string>{"Network Net"}));
    EXPECT_EQ(qdv::setup::EnumRegistryDevices("Enum\\USB", "DeviceDesc", "", l_lines, {}, {}), 0);

    // The adapter's name by kind: the NT kinds follow the video device map to the key it names, the
    // 95 kind takes the last display device; a missing key gives its error text.
    ASSERT_TRUE(l_install.WriteFile("qdv/registry.ini",
                                    l_install.ReadFile("qdv/registry.ini") +
                                        "[System\\Card]\nDevice Description=Card Three\n"));
    // Kind 5 reads the Video0 value, which names System\Card, and takes the Device Description
    // found there. The added section is seen without any reload step.
    EXPECT_EQ(qdv::setup::VideoCardNameOfKind(5), "Card Three");
    // The closing space is the one that the device listing leaves when no second value is asked
    // for.
    EXPECT_EQ(qdv::setup::VideoCardNameOfKind(4), "Card Two ");
    EXPECT_EQ(qdv::setup::VideoCardNameOfKind(0), "");
    // The new file replaces the old one, so no System section is left. The error names
    // System\Gone, which shows that the "x" before System is cut from the path before the key is
    // opened.
    ASSERT_TRUE(l_install.WriteFile("qdv/registry.ini", "[HARDWARE\\DEVICEMAP\\VIDEO]\n\\Device\\Video0=x\\System\\Gone\n"));
    EXPECT_EQ(qdv::setup::VideoCardNameOfKind(2), "Error -- [System\\Gone]");
}

TEST(SystemInformation, TheRealDesktopProbeReadsThePrimaryScreen)
{
    qdv::setup::LinuxProbes l_probes;
    int32_t l_nWidth = 0;
    int32_t l_nHeight = 0;
    int32_t l_nBits = 0;
    // The first half needs a process without an application object, so no earlier test may have
    // left one behind.
    ASSERT_EQ(QGuiApplication::instance(), nullptr);
    EXPECT_FALSE(l_probes.DesktopMode(l_nWidth, l_nHeight, l_nBits));
    // The platform has to be chosen before the application is constructed, because Qt loads its
    // plugin then. The offscreen one needs no display.
    qdv::test::ScopedEnvironment l_platform("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to the count and uses the argument array for as long as it
    // lives, so both are locals declared before it.
    int l_nArgc = 1;
    char l_aName[] = "qdsetup_tests";
    char* l_apArgv[] = {l_aName, nullptr};
    QGuiApplication l_app(l_nArgc, l_apArgv);
    ASSERT_TRUE(l_probes.DesktopMode(l_nWidth, l_nHeight, l_nBits));
    EXPECT_EQ(l_nWidth, QGuiApplication::primaryScreen()->size().width());
    EXPECT_GT(l_nHeight, 0);
    EXPECT_GT(l_nBits, 0);
}

// The real probes over a folder tree that stands for /proc, /sys and /etc.
TEST(SystemInformation, LinuxProbesReadTheirFilesBelowTheRoot)
{
    qdv::test::TempInstall l_root;
    ASSERT_TRUE(l_root.WriteFile("proc/cpuinfo", "cpu MHz : 1234.5\n"));
    ASSERT_TRUE(l_root.WriteFile("etc/os-release", "PRETTY_NAME='Test OS'\n"));
    ASSERT_TRUE(l_root.WriteFile("proc/self/mounts", "/dev/sda1 / ext4 rw 0 0\n"));
    // Card 0 has no memory file (its driver gives none); a connector entry is not a card.
    ASSERT_TRUE(l_root.MakeDir("sys/class/drm/card0"));
    ASSERT_TRUE(l_root.WriteFile("sys/class/drm/card0-HDMI-A-1/device/mem_info_vram_total", "1\n"));
    // In text order card10 would come before card2. The expected 268435456 shows that cards are
    // taken by number; a wrong choice would give 5, or 1 from the connector.
    ASSERT_TRUE(l_root.WriteFile("sys/class/drm/card10/device/mem_info_vram_total", "5\n"));
    ASSERT_TRUE(l_root.WriteFile("sys/class/drm/card2/device/mem_info_vram_total", "268435456\n"));
    ASSERT_TRUE(l_root.WriteFile("sys/class/block/sdb/removable", "1\n"));
    ASSERT_TRUE(l_root.WriteFile("sys/class/block/sdb/sdb1/partition", "1\n"));
    ASSERT_TRUE(l_root.WriteFile("sys/class/block/sda/removable", "0\n"));
    qdv::setup::LinuxProbes l_probes(l_root.Root());
    EXPECT_EQ(l_probes.ProcessorInfoText(), "cpu MHz : 1234.5\n");
    EXPECT_EQ(l_probes.OsReleaseText(), "PRETTY_NAME='Test OS'\n");
    EXPECT_EQ(l_probes.MountsText(), "/dev/sda1 / ext4 rw 0 0\n");
    uint64_t l_nBytes = 0;
    ASSERT_TRUE(l_probes.VideoMemoryBytes(l_nBytes));
    EXPECT_EQ(l_nBytes, 268435456u);
    EXPECT_TRUE(l_probes.IsRemovable("/dev/sdb"));
    EXPECT_FALSE(l_probes.IsRemovable("/dev/sda"));
    // A device without an entry below sys/class/block counts as not removable.
    EXPECT_FALSE(l_probes.IsRemovable("/dev/sdc"));
    // The path is used as it stands and is not put below the probes' root, unlike the file reads
    // above.
    EXPECT_TRUE(l_probes.FreeSpace(l_root.Root(), true, l_nBytes));
    EXPECT_FALSE(l_probes.FreeSpace(l_root.Path("missing"), true, l_nBytes));

    qdv::test::TempInstall l_noDrm;
    qdv::setup::LinuxProbes l_bare(l_noDrm.Root());
    EXPECT_FALSE(l_bare.VideoMemoryBytes(l_nBytes));
    // These two answer even with an empty root, since they ask the running system and not files
    // below that folder.
    EXPECT_GT(l_bare.ProcessorCount(), 0);
    EXPECT_FALSE(l_bare.KernelRelease().empty());
}

}  // namespace
