/*
 * Tests that TERFFile lays out, reads, edits and saves archives correctly, down to single bytes.
 * Expected images are assembled by hand or by ErfWriter, passed through ReadFromMemory or a real
 * file, and compared with what Written returns; two tests load the result through the game's
 * resource manager instead. Each write stamps the current date, so a test either pins the clock
 * with InjectedDate, which works through the shared g_nNow, or blanks the date bytes before
 * comparing. The last tests cover the table that maps resource types to extensions.
 */
#include "tavbase/erffile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/safewrite.h"
#include "platform/walltime.h"
#include "tavbase/tavencapsulatedfile.h"
#include "tavbase/tavkeytable.h"
#include "testsupport/bytes.h"
#include "testsupport/erfwriter.h"
#include "testsupport/resfixture.h"
#include "testsupport/scopedenvironment.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace {

// Midday UTC of 1 January 2025 (the archives' build year 125, day 0).
constexpr int64_t kNewYear2025 = 1735732800;
// A global, because InjectedNow takes no argument and has no other way to learn the wanted time.
int64_t g_nNow = kNewYear2025;
int64_t InjectedNow()
{
    return g_nNow;
}

// Stamps every write with g_nNow, read in UTC.
class InjectedDate {
public:
    // The zone has to be in the environment before tzset reads it. With UTC0 the local calendar
    // equals UTC, so the expected day does not depend on the machine running the test.
    explicit InjectedDate(int64_t a_nNow)
    {
        m_zone.emplace("TZ", "UTC0");
        ::tzset();
        g_nNow = a_nNow;
        qdv::walltime::SetSource(&InjectedNow);
    }
    // The old zone is put back by hand before tzset. Left to the member's own destructor, it would
    // return only after this body, and the C library would go on using UTC0.
    ~InjectedDate()
    {
        qdv::walltime::SetSource(nullptr);
        m_zone.reset();
        ::tzset();
    }

private:
    // Optional so that the destructor can end the override early, ahead of its tzset call.
    std::optional<ScopedEnvironment> m_zone;
};

// Builds the fixed name field of a key: shorter names are padded with zeros, and a name of exactly
// 16 characters fills the field without a terminator.
std::string Name16(std::string_view a_sName)
{
    std::string l_sName(a_sName);
    l_sName.resize(16, '\0');
    return l_sName;
}

// A failed write is reported but does not stop the test; the caller then compares whatever bytes
// were produced.
std::string Written(TERFFile& a_file)
{
    std::string l_bytes;
    EXPECT_TRUE(a_file.WriteToMemory(l_bytes));
    return l_bytes;
}

// Equal apart from the build year and day (bytes 32-39), which every write stamps anew.
void ExpectSameApartFromBuildDate(std::string a_left, std::string a_right, const std::string& a_sWhat)
{
    // Differing sizes end the helper here, though not the calling test, since ASSERT returns only
    // from the function it stands in.
    ASSERT_EQ(a_left.size(), a_right.size()) << a_sWhat;
    // Both strings were passed by value, so blanking the date leaves the caller's bytes alone.
    a_left.replace(32, 8, 8, '\0');
    a_right.replace(32, 8, 8, '\0');
    EXPECT_EQ(a_left, a_right) << a_sWhat;
}

// The expected image is computed independently from the inputs, so one comparison covers each
// offset, count and padding byte. The clock is pinned, which lets the date fields be compared too.
TEST(ErfFormatWrite, AHakWithADescriptionAndThreeResourcesIsLaidOutFieldByField)
{
    InjectedDate l_date(kNewYear2025);
    TERFFile l_file;
    l_file.SetTypeTag("HAK V1.0");
    l_file.AddString(0).SetText("Title\nhttp://x\nAbout");
    const std::string l_sLong = "abcdefghijklmnop";  // 16 characters: no terminator on disk
    // The empty resource in the middle checks that a size of zero still gets its own key and list
    // entry.
    const std::string l_data[3] = {"first", "", "third!"};
    const char* l_names[3] = {"armour", "empty", l_sLong.c_str()};
    const uint16_t l_types[3] = {2025, 10, 2017};
    for (int i = 0; i < 3; ++i) {
        auto l_pKey = std::make_unique<TERFKey>();
        l_pKey->SetName(l_names[i]);
        l_pKey->m_nType = l_types[i];
        auto l_pResource = std::make_unique<TERFResource>();
        l_pResource->SetData(std::vector<uint8_t>(l_data[i].begin(), l_data[i].end()));
        l_file.AddResource(std::move(l_pKey), std::move(l_pResource));
    }

    // The stored text includes its zero byte: 20 characters make 21 bytes. With the 8 bytes of
    // language and size in front the block is 29 bytes, so the keys start at 189, the resource
    // list at 261 and the data at 285.
    const std::string l_sText = std::string("Title\nhttp://x\nAbout") + '\0';
    const uint32_t l_nBlock = 8 + static_cast<uint32_t>(l_sText.size());
    const uint32_t l_nKeys = 160 + l_nBlock;
    const uint32_t l_nList = l_nKeys + 24 * 3;
    const uint32_t l_nData = l_nList + 8 * 3;
    std::string l_expected = "HAK V1.0";
    // In file order: string count, description block size, entry count, the offsets of
    // descriptions, keys and resource list, build year, build day and description reference. Tag
    // and fields take 8 + 36 = 44 bytes, and the 116 zeros that follow complete the 160-byte
    // header.
    for (uint32_t l_nField : {1u, l_nBlock, 3u, 160u, l_nKeys, l_nList, 125u, 0u, 0u}) {
        AppendU32(l_expected, l_nField);
    }
    l_expected.append(116, '\0');
    // Language 0, followed by the text size with the zero byte counted.
    AppendU32(l_expected, 0);
    AppendU32(l_expected, static_cast<uint32_t>(l_sText.size()));
    l_expected += l_sText;
    for (uint32_t i = 0; i < 3; ++i) {
        l_expected += Name16(l_names[i]);
        // The resource id equals the position in the list. The type takes two bytes, and two zero
        // bytes round the key up to 24.
        AppendU32(l_expected, i);
        AppendU16(l_expected, l_types[i]);
        AppendU16(l_expected, 0);
    }
    // The offsets come out as 285, 290 and 290: the empty resource shares its offset with the one
    // behind it, and only its size of 0 tells them apart.
    uint32_t l_nOffset = l_nData;
    for (const std::string& l_bytes : l_data) {
        AppendU32(l_expected, l_nOffset);
        AppendU32(l_expected, static_cast<uint32_t>(l_bytes.size()));
        l_nOffset += static_cast<uint32_t>(l_bytes.size());
    }
    for (const std::string& l_bytes : l_data) {
        l_expected += l_bytes;
    }
    EXPECT_EQ(Written(l_file), l_expected);
    // A name that fills all 16 characters must come back whole although no terminator follows it.
    ASSERT_EQ(l_file.GetKey(2)->GetName(), l_sLong);
    // Writing also updates the offsets held in the object, not just those in the output.
    EXPECT_EQ(l_file.m_nResourceListOffset, l_nList);
}

// The text "x" and its zero byte end the description block at 160 + 8 + 2 = 170. With no keys and
// no list entries, both lists start there, right at the end of the file.
TEST(ErfFormatWrite, AnEmptyArchiveIsHeaderAndDescriptionWithBothListsAtOneOffset)
{
    InjectedDate l_date(kNewYear2025);
    TERFFile l_file;
    l_file.SetTypeTag("ERF V1.0");
    l_file.AddString(0).SetText("x");
    const std::string l_bytes = Written(l_file);
    ASSERT_EQ(l_bytes.size(), 160u + 8 + 2);
    EXPECT_EQ(GetU32(l_bytes, 16), 0u);
    EXPECT_EQ(GetU32(l_bytes, 24), 170u);
    EXPECT_EQ(GetU32(l_bytes, 28), 170u);
}

// The year counts from 1900 and the day from 0. 1 March is day 31 + 29 = 60 in the leap year 2024
// but 31 + 28 = 59 in 2023, and 31 December 2024 is day 365.
TEST(ErfFormatWrite, TheBuildYearAndDayComeFromTheLocalCalendar)
{
    struct Case {
        int64_t m_nNow;
        uint32_t m_nYear;
        uint32_t m_nDay;
    };
    const Case l_cases[] = {
        {kNewYear2025, 125, 0},
        {1709294400, 124, 60},   // 1 March 2024, after the leap day
        {1735646400, 124, 365},  // 31 December 2024
        {1677672000, 123, 59},   // 1 March 2023
    };
    for (const Case& l_case : l_cases) {
        // Constructed inside the loop, so clock and zone are restored before the next case
        // installs its own.
        InjectedDate l_date(l_case.m_nNow);
        TERFFile l_file;
        l_file.SetTypeTag("HAK V1.0");
        const std::string l_bytes = Written(l_file);
        EXPECT_EQ(GetU32(l_bytes, 32), l_case.m_nYear) << l_case.m_nNow;
        EXPECT_EQ(GetU32(l_bytes, 36), l_case.m_nDay) << l_case.m_nNow;
    }
}

// Takes archives written by TERFFile to the game's own reader: they are saved in the hak directory
// of a temporary install and then opened through ResMan.
class ErfFormatGameReaderTest : public ResFixture {
protected:
    std::string WriteHak(const char* a_pName, TERFFile& a_file)
    {
        m_install.MakeDir("hak");
        const std::string l_sPath = m_install.Path(std::string("hak/") + a_pName + ".hak");
        std::string l_sError;
        EXPECT_TRUE(a_file.WriteTo(l_sPath, &l_sError)) << l_sError;
        return l_sPath;
    }
    // Finds an archive by a resource it contains, so each archive under test needs a resource name
    // of its own. The lookup asks for kType2da, and any other type would not be found. The result
    // is null when no table has the resource or its file is of another kind; otherwise it is a
    // bare pointer that does not keep the file alive.
    CTavEncapsulatedFile* Archive(const char* a_pResource)
    {
        CTavKeyTable* l_pTable = nullptr;
        ResMan().GetKeyEntry(CResRef(a_pResource), kType2da, &l_pTable, nullptr);
        return l_pTable != nullptr ? dynamic_cast<CTavEncapsulatedFile*>(l_pTable->GetPackedFile(0).get()) : nullptr;
    }
};

// ErfWriter stores this text without a zero byte and TERFFile stores it with one. The game must
// read both as the same 20 characters, so the extra byte may not show up in the string's length.
TEST_F(ErfFormatGameReaderTest, ATextWithItsZeroByteReadsAsTheSameTextWithout)
{
    ErfWriter l_other("HAK ");
    l_other.AddDescription(0, "Hall of the mountain");
    l_other.Add("plain", kType2da, "a");
    ASSERT_TRUE(m_install.WriteFile("hak/other.hak", l_other.Build()));

    TERFFile l_file;
    l_file.SetTypeTag("HAK V1.0");
    l_file.AddString(0).SetText("Hall of the mountain");
    ASSERT_TRUE(l_file.AddFile(m_install.Path("hak/other.hak")));  // any bytes will do
    // The added file would otherwise be called "other" with the type of its extension. The new
    // name and type make it the resource that Archive("zeroed") looks for.
    l_file.GetKey(0)->SetName("zeroed");
    l_file.GetKey(0)->m_nType = kType2da;
    WriteHak("zeroed", l_file);

    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:other"), 1);
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:zeroed"), 1);
    CTavString l_sOther;
    CTavString l_sZeroed;
    ASSERT_EQ(Archive("plain")->m_description.GetLanguageString(0, l_sOther), 1);
    ASSERT_EQ(Archive("zeroed")->m_description.GetLanguageString(0, l_sZeroed), 1);
    EXPECT_EQ(l_sZeroed, l_sOther);
    EXPECT_EQ(l_sZeroed.GetLength(), 20);
}

// TERFFile writes an archive without resources willingly, but the game's reader turns it down and
// logs the reason.
TEST_F(ErfFormatGameReaderTest, TheGameRefusesAnArchiveWithoutResources)
{
    TERFFile l_file;
    l_file.SetTypeTag("HAK V1.0");
    l_file.AddString(0).SetText("nothing inside");
    WriteHak("empty", l_file);
    EXPECT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:empty"), 0);
    EXPECT_NE(Log().find("it holds no resources"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------

ErfWriter ThreeResources(const char* a_pFileType, const char* a_pVersion = "V1.0")
{
    ErfWriter l_erf(a_pFileType, a_pVersion);
    // The first text carries its own zero byte and the second does not. Reading and writing back
    // has to keep both as they are, even though GetText returns the first without the zero.
    l_erf.AddDescription(0, std::string("Pack\nhttp://pack\nText") + '\0');
    l_erf.AddDescription(2, "Paket");
    l_erf.Add("alpha", 2025, "alpha bytes");
    l_erf.Add("beta", 2017, "2DA V2.0\n");
    l_erf.Add("gamma", 10, "");
    return l_erf;
}

// The description reference differs from case to case, so a writer that stored a fixed value would
// fail on MOD or SAV.
TEST(ErfFile, EveryKnownTagReadsAndWritesBackByteIdentical)
{
    struct Case {
        const char* m_pType;
        uint32_t m_nReference;
    };
    const Case l_cases[] = {{"ERF ", 0}, {"MOD ", 0xFFFFFFFF}, {"HAK ", 0}, {"SAV ", 4711}};
    for (const Case& l_case : l_cases) {
        ErfWriter l_erf = ThreeResources(l_case.m_pType);
        // A date that the write is going to replace, which is why the comparison below leaves out
        // bytes 32 to 39.
        l_erf.SetBuildDate(99, 200);
        l_erf.SetDescriptionReference(l_case.m_nReference);
        const std::string l_bytes = l_erf.Build();
        TERFFile l_file;
        ASSERT_TRUE(l_file.ReadFromMemory(l_bytes.data(), l_bytes.size())) << l_file.GetReadError();
        EXPECT_EQ(l_file.GetTypeTag(), std::string(l_case.m_pType) + "V1.0");
        ASSERT_EQ(l_file.GetCount(), 3);
        EXPECT_EQ(l_file.GetKey(1)->GetName(), "beta");
        EXPECT_EQ(std::string(l_file.GetResource(1)->m_data.begin(), l_file.GetResource(1)->m_data.end()),
                  "2DA V2.0\n");
        EXPECT_EQ(l_file.GetString(0)->GetText(), "Pack\nhttp://pack\nText");
        EXPECT_EQ(l_file.GetString(1)->GetText(), "Paket");
        const std::string l_back = Written(l_file);
        ExpectSameApartFromBuildDate(l_back, l_bytes, l_case.m_pType);
        EXPECT_EQ(GetU32(l_back, 40), l_case.m_nReference) << l_case.m_pType;
    }
}

// The gap is 8 bytes per resource between the key list and the resource list. With three resources
// the keys take 72 bytes and the gap 24, so the list begins 96 bytes after the keys. A reader that
// expected it right behind the keys would take the gap for entries.
TEST(ErfFile, TheModuleEditorsGapIsReadThroughTheOffsetsAndNotWrittenBack)
{
    ErfWriter l_gapped = ThreeResources("MOD ");
    l_gapped.SetListGap(8 * 3);
    ErfWriter::Layout l_layout;
    const std::string l_bytes = l_gapped.Build(&l_layout);
    ASSERT_EQ(l_layout.m_nResourceListOffset, l_layout.m_nKeyListOffset + 24 * 3 + 8 * 3);

    TERFFile l_file;
    ASSERT_TRUE(l_file.ReadFromMemory(l_bytes.data(), l_bytes.size())) << l_file.GetReadError();
    ASSERT_EQ(l_file.GetCount(), 3);
    EXPECT_EQ(std::string(l_file.GetResource(0)->m_data.begin(), l_file.GetResource(0)->m_data.end()), "alpha bytes");
    // The rewritten archive must match one built without a gap, so the empty space is dropped on
    // saving.
    ExpectSameApartFromBuildDate(Written(l_file), ThreeResources("MOD ").Build(), "without the gap");
}

// Removal goes by the resource's address: null and a resource that is not in the archive are both
// refused. The key goes together with its resource, so "gamma" moves up to index 1.
TEST(ErfFile, RemovingTheSecondOfThreeLeavesIdsZeroAndOneOnDisk)
{
    const std::string l_bytes = ThreeResources("HAK ").Build();
    TERFFile l_file;
    ASSERT_TRUE(l_file.ReadFromMemory(l_bytes.data(), l_bytes.size()));
    EXPECT_FALSE(l_file.RemoveResource(nullptr));
    TERFResource l_stranger;
    EXPECT_FALSE(l_file.RemoveResource(&l_stranger));
    ASSERT_TRUE(l_file.RemoveResource(l_file.GetResource(1)));
    EXPECT_EQ(l_file.GetCount(), 2);
    EXPECT_EQ(l_file.GetKey(1)->m_nResourceId, 2u);  // renumbered only by the write

    const std::string l_back = Written(l_file);
    TERFFile l_reread;
    ASSERT_TRUE(l_reread.ReadFromMemory(l_back.data(), l_back.size()));
    ASSERT_EQ(l_reread.GetCount(), 2);
    EXPECT_EQ(l_reread.GetKey(0)->m_nResourceId, 0u);
    EXPECT_EQ(l_reread.GetKey(1)->m_nResourceId, 1u);
    EXPECT_EQ(l_reread.GetKey(1)->GetName(), "gamma");
    EXPECT_EQ(GetU32(l_back, 16), 2u);
}

// An unsupported version is refused but its tag stays readable, so a caller can say what was
// found. A damaged archive, by contrast, leaves a blank tag.
TEST(ErfFile, AModVersionOnePointOneArchiveLeavesEveryListEmpty)
{
    const std::string l_bytes = ThreeResources("MOD ", "V1.1").Build();
    TERFFile l_file;
    EXPECT_FALSE(l_file.ReadFromMemory(l_bytes.data(), l_bytes.size()));
    EXPECT_EQ(l_file.GetTypeTag(), "MOD V1.1");
    EXPECT_FALSE(TERFFile::IsKnownTypeTag(l_file.GetTypeTag()));
    EXPECT_EQ(l_file.GetCount(), 0);
    EXPECT_EQ(l_file.GetStringCount(), 0);
    EXPECT_EQ(l_file.m_nEntryCount, 0u);
}

// Each case changes one good archive in one way. The read must fail with an error that starts with
// the name of the affected part, and the object must be left empty.
TEST(ErfFile, ADamagedArchiveOpensNothingAndNamesThePartOutsideTheFile)
{
    // Build fills in the layout, which the damage functions below capture by reference to find the
    // resource list.
    ErfWriter::Layout l_layout;
    const std::string l_good = ThreeResources("HAK ").Build(&l_layout);
    struct Case {
        const char* m_pWhat;
        std::function<void(std::string&)> m_damage;
        const char* m_pError;
    };
    // Several values are chosen so that 32-bit arithmetic would wrap and look valid: 0x40000000
    // keys of 24 bytes come to 0 in 32 bits, and a list at 0xFFFFFFF8 plus its 24 bytes ends at
    // 16. Offset 164 is the size of the first text, 4 bytes into the block that starts at 160.
    const Case l_cases[] = {
        {"entry count 0x40000000", [](std::string& b) { PutU32(b, 16, 0x40000000); }, "the key list lies outside"},
        {"key list past the end", [&](std::string& b) { PutU32(b, 24, static_cast<uint32_t>(b.size()) - 10); },
         "the key list lies outside"},
        {"resource list past the end", [](std::string& b) { PutU32(b, 28, 0xFFFFFFF8); },
         "the resource list lies outside"},
        {"a data size past the end",
         [&](std::string& b) { PutU32(b, l_layout.m_nResourceListOffset + 8 + 4, 0x7FFFFFFF); },
         "the data of resource 1 (\"beta\") lies outside"},
        {"a data offset past the end", [&](std::string& b) { PutU32(b, l_layout.m_nResourceListOffset, 0xFFFFFFFF); },
         "the data of resource 0 (\"alpha\") lies outside"},
        {"a text size past the end", [](std::string& b) { PutU32(b, 164, 0xFFFFFFF0); },
         "the text of description string 0 lies outside"},
        {"a string count past the end", [](std::string& b) { PutU32(b, 8, 0x20000000); },
         "the description block lies outside"},
        {"overlapping data larger than the file together",
         [&](std::string& b) {
             // Each resource covers half the file from offset 0, so each one alone is within
             // bounds. Three halves make one and a half times the file, which only a check of the
             // total can notice.
             for (uint32_t i = 0; i < 3; ++i) {
                 PutU32(b, l_layout.m_nResourceListOffset + 8 * i, 0);
                 PutU32(b, l_layout.m_nResourceListOffset + 8 * i + 4, static_cast<uint32_t>(b.size()) / 2);
             }
         },
         "the resources' data together are larger than the file"},
        {"a file of 100 bytes", [](std::string& b) { b.resize(100); }, "the header lies outside"},
        {"a file of 5 bytes", [](std::string& b) { b.resize(5); }, "the type tag lies outside"},
    };
    // A new copy and a new TERFFile for each case keep one case's damage and leftovers out of the
    // next.
    for (const Case& l_case : l_cases) {
        std::string l_bytes = l_good;
        l_case.m_damage(l_bytes);
        TERFFile l_file;
        EXPECT_FALSE(l_file.ReadFromMemory(l_bytes.data(), l_bytes.size())) << l_case.m_pWhat;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and ignores any detail after it.
        EXPECT_EQ(l_file.GetReadError().rfind(l_case.m_pError, 0), 0u)
            << l_case.m_pWhat << ": " << l_file.GetReadError();
        EXPECT_EQ(l_file.GetCount(), 0) << l_case.m_pWhat;
        EXPECT_EQ(l_file.GetStringCount(), 0) << l_case.m_pWhat;
        EXPECT_EQ(l_file.GetTypeTag(), std::string(8, '\0')) << l_case.m_pWhat;
    }
}

// The write is made to fail at three different stages. After each failure the old archive must be
// intact and an error text must be given.
TEST(ErfFile, AFailedWriteLeavesTheOldFileByteIdentical)
{
    TempInstall l_dir;
    const std::string l_sPath = l_dir.Path("pack.hak");
    const std::string l_old = ThreeResources("HAK ").Build();
    ASSERT_TRUE(l_dir.WriteFile("pack.hak", l_old));
    TERFFile l_file;
    ASSERT_TRUE(l_file.ReadFromFile(l_sPath));
    // The archive takes its own old file as a fourth resource, so what it would write differs from
    // what is on disk. An unchanged file then shows that nothing got through.
    ASSERT_TRUE(l_file.AddFile(l_sPath));

    for (auto l_point : {qdv::safewrite::FailurePoint::kWrite, qdv::safewrite::FailurePoint::kSync,
                         qdv::safewrite::FailurePoint::kRename}) {
        // The injected failure lasts for one pass of the loop, which leaves the last write of the
        // test free to succeed.
        qdv::safewrite::ScopedFailure l_failure(l_point, 200);
        std::string l_sError;
        EXPECT_FALSE(l_file.WriteTo(l_sPath, &l_sError));
        EXPECT_FALSE(l_sError.empty());
        EXPECT_EQ(l_dir.ReadFile("pack.hak"), l_old);
    }
    int l_nFiles = 0;
    for ([[maybe_unused]] const auto& l_entry : std::filesystem::directory_iterator(l_dir.Root())) {
        ++l_nFiles;
    }
    EXPECT_EQ(l_nFiles, 1) << "a temporary file was left behind";

    // The same object is saved again, which shows that the failed attempts did not harm its
    // contents.
    ASSERT_TRUE(l_file.WriteTo(l_sPath));
    TERFFile l_reread;
    ASSERT_TRUE(l_reread.ReadFromFile(l_sPath));
    ASSERT_EQ(l_reread.GetCount(), 4);
    EXPECT_EQ(l_reread.GetResource(3)->m_data.size(), l_old.size());
}

// The name is cut at the last dot, so "armour.set.uti" becomes "armour.set" with type 2025. The
// two spellings of armour are separate files, which needs a file system that tells upper case from
// lower case.
TEST(ErfFile, AddedFilesAreNamedByTheirBaseNameAndFoundByExactNameAndType)
{
    TempInstall l_dir;
    ASSERT_TRUE(l_dir.WriteFile("armour.set.uti", "one"));
    ASSERT_TRUE(l_dir.WriteFile("Armour.set.uti", "two"));
    ASSERT_TRUE(l_dir.WriteFile("a_name_of_twenty_ch.2da", "long"));
    ASSERT_TRUE(l_dir.WriteFile("readme", "no extension"));
    ASSERT_TRUE(l_dir.MakeDir("folder.txt"));
    TERFFile l_file;
    ASSERT_TRUE(l_file.AddFile(l_dir.Path("armour.set.uti")));
    ASSERT_TRUE(l_file.AddFile(l_dir.Path("Armour.set.uti")));
    ASSERT_TRUE(l_file.AddFile(l_dir.Path("a_name_of_twenty_ch.2da")));
    // Adding the same file twice makes two entries; nothing is merged or replaced.
    ASSERT_TRUE(l_file.AddFile(l_dir.Path("a_name_of_twenty_ch.2da")));
    ASSERT_TRUE(l_file.AddFile(l_dir.Path("readme")));
    // A missing file and a directory are both refused without leaving an entry, so the count stays
    // at five.
    EXPECT_FALSE(l_file.AddFile(l_dir.Path("missing.uti")));
    EXPECT_FALSE(l_file.AddFile(l_dir.Path("folder.txt")));
    ASSERT_EQ(l_file.GetCount(), 5);
    EXPECT_EQ(l_file.m_nEntryCount, 5u);

    EXPECT_EQ(l_file.GetKey(0)->GetName(), "armour.set");
    EXPECT_EQ(l_file.GetKey(0)->m_nType, 2025);
    // A file without an extension gets 0xFFFF, the value for an unknown type.
    EXPECT_EQ(l_file.GetKey(4)->m_nType, 0xFFFF);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(l_file.GetKey(i)->m_nResourceId, static_cast<uint32_t>(i));
    }
    // The directory is ignored in the search; only base name, case and type have to match.
    EXPECT_EQ(l_file.FindResource("/elsewhere/armour.set.uti"), l_file.GetResource(0));
    EXPECT_EQ(l_file.FindResource("Armour.set.uti"), l_file.GetResource(1));
    EXPECT_EQ(l_file.FindResource("armour.set.utc"), nullptr);
    // The stored 16 characters never equal the full base name of 19.
    EXPECT_EQ(l_file.GetKey(2)->GetName(), "a_name_of_twenty");
    EXPECT_EQ(l_file.FindResource(l_dir.Path("a_name_of_twenty_ch.2da")), nullptr);
    // The stored, shortened name does find the entry. Indexes 2 and 3 hold the same name and type,
    // and the first one is returned.
    EXPECT_EQ(l_file.IndexOf("a_name_of_twenty", 2017), 2);
    EXPECT_EQ(l_file.IndexOf("A_name_of_twenty", 2017), -1);
    EXPECT_EQ(std::string(l_file.GetResource(1)->m_data.begin(), l_file.GetResource(1)->m_data.end()), "two");
}

// ---------------------------------------------------------------------------------------------

TEST(ErfTypeTable, SeventyThreeSlotsInTheirOrderWithTheBifException)
{
    const TERFResourceTypeTable& l_table = TERFResourceTypeTable::Get();
    int l_nFilled = 0;
    for (int i = 0; i < TERFResourceTypeTable::kSlotCount; ++i) {
        l_nFilled += l_table.GetSlot(i).m_bFilled ? 1 : 0;
    }
    // Slots without a type are allowed, so the filled ones are counted instead of relying on
    // kSlotCount.
    EXPECT_EQ(l_nFilled, 73);
    EXPECT_FALSE(l_table.GetSlot(73).m_bFilled);
    // The ends of the four columns.
    EXPECT_EQ(l_table.GetSlot(0).m_sName, "res");
    EXPECT_EQ(l_table.GetSlot(16).m_sName, "lua");
    EXPECT_EQ(l_table.GetSlot(17).m_sName, "slt");
    EXPECT_EQ(l_table.GetSlot(35).m_sName, "dlg");
    EXPECT_EQ(l_table.GetSlot(55).m_sName, "ccs");
    EXPECT_EQ(l_table.GetSlot(56).m_sName, "btm");
    EXPECT_EQ(l_table.GetSlot(72).m_sName, "qdm");

    struct Case {
        const char* m_pExtension;
        uint16_t m_nType;
    };
    // The leading dot is required and case is ignored. A numeric extension is not turned back into
    // a number: ".40000" is unknown although type 40000 is shown that way.
    const Case l_cases[] = {{".bif", 9998}, {".BIF", 9998}, {".biff", 0xFFFF}, {"", 0xFFFF},   {"uti", 0xFFFF},
                            {".Uti", 2025}, {".wfx", 5},    {".pck", 2028},    {".ids", 9996}, {".bik", 0xFFFF},
                            {".4pc", 2059}, {".qdm", 2062}, {".40000", 0xFFFF}};
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(l_table.TypeOfExtension(l_case.m_pExtension), l_case.m_nType) << l_case.m_pExtension;
    }
    // For type 9998 the name and the extension differ: it is listed as "biff" but its files end in
    // ".bif", and ".biff" is not recognised.
    EXPECT_EQ(l_table.ExtensionOfType(9998), ".bif");
    EXPECT_EQ(l_table.NameOfType(9998), "biff");
    EXPECT_EQ(l_table.ExtensionOfType(2017), ".2da");
    EXPECT_EQ(l_table.ExtensionOfType(123), "");
    EXPECT_EQ(l_table.NameOfType(123), "");
    EXPECT_EQ(l_table.NameOfType(0xFFFF), "");
    EXPECT_EQ(l_table.ExtensionOfType(0xFFFF), "");
    // Large types without a slot are shown as their decimal number, while 123 and 0xFFFF above
    // give an empty text.
    EXPECT_EQ(l_table.NameOfType(10000), "10000");
    EXPECT_EQ(l_table.ExtensionOfType(65534), ".65534");
}

// 40000 does not fit a signed 16-bit number, where it would turn into -25536. The test follows it
// through reading, display and saving to show that it stays unsigned.
TEST(ErfTypeTable, AnArchiveWithATypeOfFortyThousandOpensListsAndSaves)
{
    ErfWriter l_erf("HAK ");
    l_erf.Add("odd", 40000, "odd bytes");
    const std::string l_bytes = l_erf.Build();
    TERFFile l_file;
    ASSERT_TRUE(l_file.ReadFromMemory(l_bytes.data(), l_bytes.size()));
    ASSERT_EQ(l_file.GetCount(), 1);
    const TERFResourceTypeTable& l_table = TERFResourceTypeTable::Get();
    EXPECT_EQ(l_table.NameOfType(l_file.GetKey(0)->m_nType), "40000");
    EXPECT_EQ(l_file.GetKey(0)->GetName() + l_table.ExtensionOfType(l_file.GetKey(0)->m_nType), "odd.40000");
    ExpectSameApartFromBuildDate(Written(l_file), l_bytes, "type 40000");
}

}  // namespace
}  // namespace qdv::test
