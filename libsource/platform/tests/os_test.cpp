/*
 * Checks the operating system layer against the system itself: the clock, folders and the packed
 * machine record. A replacement clock shows that callers go through GetClock, and later readings
 * are bracketed by direct calls to the monotonic clock. Folder tests work in a temporary
 * installation, and the machine record is compared with sysconf and /proc/cpuinfo.
 */
#include "platform/os.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/tempinstall.h"

namespace {

// Returns constants that a running system clock would hardly give, so a test can tell which clock
// answered.
class FixedClock final : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = 77;
        return true;
    }
    // Close to the top of the 32-bit range, so a detour through a signed or narrower type would
    // show.
    uint32_t TickCount() override { return 0xFFFFFFF0u; }
};

TEST(OsClock, UsesAnInstalledClockUntilItIsRemoved)
{
    FixedClock l_clock;
    qdv::os::SetClock(&l_clock);
    int64_t l_nValue = 0;
    EXPECT_TRUE(qdv::os::GetClock().Counter(l_nValue));
    EXPECT_EQ(l_nValue, 77);
    EXPECT_EQ(qdv::os::GetClock().TickCount(), 0xFFFFFFF0u);
    // SetClock was given the address of a local object, so it must be removed before the test
    // ends. Passing null brings the system clock back.
    qdv::os::SetClock(nullptr);

    int64_t l_nFrequency = 0;
    ASSERT_TRUE(qdv::os::GetClock().CounterFrequency(l_nFrequency));
    EXPECT_EQ(l_nFrequency, 1000000000);
    // The system counter is the monotonic clock in nanoseconds: a reading lies between two readings
    // of that clock taken around it.
    timespec l_before{};
    timespec l_after{};
    int64_t l_nCounter = 0;
    ASSERT_EQ(::clock_gettime(CLOCK_MONOTONIC, &l_before), 0);
    ASSERT_TRUE(qdv::os::GetClock().Counter(l_nCounter));
    ASSERT_EQ(::clock_gettime(CLOCK_MONOTONIC, &l_after), 0);
    // The 64-bit factor keeps the product of seconds and a billion from overflowing a narrower
    // type.
    EXPECT_GE(l_nCounter, l_before.tv_sec * int64_t{1000000000} + l_before.tv_nsec);
    EXPECT_LE(l_nCounter, l_after.tv_sec * int64_t{1000000000} + l_after.tv_nsec);
}

TEST(OsDirectories, ListAndCreateFolders)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("File.txt", "x"));
    ASSERT_TRUE(qdv::os::MakeDirectory(l_install.Path("Sub")));
    EXPECT_FALSE(qdv::os::MakeDirectory(l_install.Path("Sub")));           // exists already
    EXPECT_FALSE(qdv::os::MakeDirectory(l_install.Path("missing/child")));  // one level only

    std::vector<qdv::os::DirEntry> l_entries;
    ASSERT_TRUE(qdv::os::ListDirectory(l_install.Root(), l_entries));
    // The order of directory entries is not fixed, so they are sorted by name before the
    // comparison by index.
    std::sort(l_entries.begin(), l_entries.end(),
              [](const qdv::os::DirEntry& a, const qdv::os::DirEntry& b) { return a.name < b.name; });
    // The two made here plus "." and "..", which ListDirectory does not filter out.
    ASSERT_EQ(l_entries.size(), 4u);
    const std::pair<const char*, bool> l_aExpected[] = {{".", true}, {"..", true}, {"File.txt", false}, {"Sub", true}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l_entries[i].name, l_aExpected[i].first);
        EXPECT_EQ(l_entries[i].isDirectory, l_aExpected[i].second) << l_entries[i].name;
    }
    EXPECT_FALSE(qdv::os::ListDirectory(l_install.Path("missing"), l_entries));

    EXPECT_TRUE(qdv::os::IsDirectory(l_install.Path("Sub")));
    EXPECT_FALSE(qdv::os::IsDirectory(l_install.Path("File.txt")));
    EXPECT_TRUE(qdv::os::FileExists(l_install.Path("File.txt")));
    // FileExists takes the spelling as it is; matching without case is left to path::ToNative.
    EXPECT_FALSE(qdv::os::FileExists(l_install.Path("file.txt")));
}

TEST(OsSystemInformation, PacksTheMachineFieldsLittleEndian)
{
    const std::array<uint8_t, 36> l_aRecord = qdv::os::SystemInformation();
    // Builds the number byte by byte, lowest first, so the check does not depend on the byte order
    // or alignment of the machine running it.
    auto l_read32 = [&](size_t a_nOffset) {
        return uint32_t{l_aRecord[a_nOffset]} | uint32_t{l_aRecord[a_nOffset + 1]} << 8 |
               uint32_t{l_aRecord[a_nOffset + 2]} << 16 | uint32_t{l_aRecord[a_nOffset + 3]} << 24;
    };
    EXPECT_EQ(l_read32(4), static_cast<uint32_t>(::sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(l_read32(20), static_cast<uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(l_read32(28), 65536u);
    EXPECT_NE(l_read32(16), 0u);  // at least one processor in the mask

    // Family, model and stepping as the system describes the first processor.
    std::ifstream l_in("/proc/cpuinfo");
    std::string l_sLine;
    std::map<std::string, uint32_t> l_values;
    // The file repeats its fields for each processor. Reading stops once three are known, and
    // emplace keeps the first value seen for a key.
    while (l_values.size() < 3 && std::getline(l_in, l_sLine)) {
        const size_t l_nColon = l_sLine.find(':');
        if (l_nColon == std::string::npos) {
            continue;
        }
        // Cuts the padding before the colon: "model\t\t: 85" gives "model". The full comparison
        // below then keeps "model name" out, whose value is no number.
        const std::string l_sKey = l_sLine.substr(0, l_sLine.find_last_not_of(" \t", l_nColon - 1) + 1);
        if (l_sKey == "cpu family" || l_sKey == "model" || l_sKey == "stepping") {
            l_values.emplace(l_sKey, static_cast<uint32_t>(std::stoul(l_sLine.substr(l_nColon + 1))));
        }
    }
    // Some processors' descriptions lack these fields, and the comparison is then left out.
    if (l_values.size() == 3) {
        EXPECT_EQ(uint32_t{l_aRecord[32]} | uint32_t{l_aRecord[33]} << 8, l_values["cpu family"]);
        // Model and stepping share a 16-bit word with the model in its high byte, and each is cut
        // to 8 bits.
        EXPECT_EQ(l_aRecord[35], l_values["model"] & 0xFFu);
        EXPECT_EQ(l_aRecord[34], l_values["stepping"] & 0xFFu);
    }
}

}  // namespace

