// The module archive as the editor writes and reads it: layout bytes, what is packed and what is
// refused, the read checks and their result codes, and saves that fail without harming the old
// archive.
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "documentfixture.h"
#include "platform/safewrite.h"
#include "tavbase/erffile.h"

namespace moduledocument_test {

namespace fs = std::filesystem;

// The byte checks read header and list fields straight from the written file at fixed offsets, so
// no archive reader stands between the writer and the expected layout.
class ModuleArchiveWrite : public DocumentFixture {
protected:
    // Packs the work folder (the fixture's folder temp0 made the module's) into "out.mod".
    std::string Pack()
    {
        // A test may call this again after changing the folder: out.mod is then written anew.
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that returns a string.
        EXPECT_TRUE(m_pModule->SetWorkFolder(".\\modules\\temp0"));
        m_pModule->ArchivePath = CTavString(m_install.Path("out.mod").c_str());
        EXPECT_EQ(m_pModule->WriteArchive(), 0);
        return m_install.ReadFile("out.mod");
    }
    void Write(const std::string& a_sName, const std::string& a_bytes)
    {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(m_install.WriteFile(std::string(kWorkFolder) + "/" + a_sName, a_bytes));
    }
    static std::string KeyName(const std::string& a_archive, uint32_t a_nKeyList, uint32_t i)
    {
        // A key takes 24 bytes and starts with a 16-byte name field padded with zero bytes. A full
        // 16-character name has no terminator: find then gives npos and substr keeps the whole
        // field.
        const std::string l_name = a_archive.substr(a_nKeyList + 24 * i, 16);
        return l_name.substr(0, l_name.find('\0'));
    }
};

TEST_F(ModuleArchiveWrite, RefusedFilesLeaveZeroRecordsAndOnlyPackedFilesAsData)
{
    Write("module.ifo", "IFO-BYTES");
    Write("area001.are", "AREA");
    Write("readme.txt", "not a module resource");
    const std::string l_archive = Pack();
    ASSERT_GE(l_archive.size(), 160u);
    EXPECT_EQ(l_archive.substr(0, 8), "MOD V1.0");
    EXPECT_EQ(LE32(l_archive, 8), 0u);
    const uint32_t l_nCount = LE32(l_archive, 16);
    const uint32_t l_nKeys = LE32(l_archive, 24);
    const uint32_t l_nRecords = LE32(l_archive, 28);
    // The refused readme.txt is counted too: the count follows the files in the folder, not the
    // files that were packed.
    ASSERT_EQ(l_nCount, 3u);
    EXPECT_EQ(LE32(l_archive, 20), 160u);
    EXPECT_EQ(l_nKeys, 160u);
    // Each entry has 32 bytes set aside although its key fills 24. With three entries the keys end
    // at 160 + 72 = 232 and the records start at 160 + 96 = 256, which leaves the 24-byte gap
    // checked below.
    EXPECT_EQ(l_nRecords, l_nKeys + 3 * 32);
    qdv::walltime::LocalTime l_time;
    ASSERT_TRUE(qdv::walltime::ToLocal(FixedNow(), l_time));
    // The year is stored counted from 1900, so 2026 becomes 126. The day is 31 + 28 + 4 = 63
    // counted from 1, hence 62 from 0.
    EXPECT_EQ(LE32(l_archive, 32), static_cast<uint32_t>(l_time.year - 1900));
    EXPECT_EQ(LE32(l_archive, 36), 62u) << "4 March 2026 is day 62 counted from 0";
    EXPECT_EQ(LE32(l_archive, 40), 0xFFFFFFFFu);
    EXPECT_EQ(l_archive.substr(44, 116), std::string(116, '\0'));
    EXPECT_EQ(l_archive.substr(l_nKeys + 72, 24), std::string(24, '\0')) << "the gap reads as zero bytes";

    std::string l_expectedData;
    int l_nZeroKeys = 0;
    // Three records of 8 bytes follow offset 256, so the first data byte is expected at 280. The
    // running offset moves on only for packed files, because a refused one has no data.
    uint32_t l_nOffset = l_nRecords + 3 * 8;
    // A directory listing has no fixed order, so each slot is identified by the name found in it
    // rather than by the order in which the files were written.
    for (uint32_t i = 0; i < 3; ++i) {
        const std::string l_sName = KeyName(l_archive, l_nKeys, i);
        const std::string l_record = l_archive.substr(l_nRecords + 8 * i, 8);
        if (l_sName.empty()) {
            ++l_nZeroKeys;
            EXPECT_EQ(l_archive.substr(l_nKeys + 24 * i, 24), std::string(24, '\0'));
            EXPECT_EQ(l_record, std::string(8, '\0'));
            continue;
        }
        const std::string l_content = l_sName == "module" ? "IFO-BYTES" : "AREA";
        EXPECT_EQ(LE32(l_archive, l_nKeys + 24 * i + 16), i) << "resource id = index";
        // The resource type is a 16-bit value; the mask keeps the other two bytes of the key out
        // of the comparison.
        EXPECT_EQ(LE32(l_archive, l_nKeys + 24 * i + 20) & 0xFFFF, l_sName == "module" ? 2014u : 2012u);
        EXPECT_EQ(LE32(l_archive, l_nRecords + 8 * i), l_nOffset) << l_sName;
        EXPECT_EQ(LE32(l_archive, l_nRecords + 8 * i + 4), l_content.size());
        l_expectedData += l_content;
        l_nOffset += static_cast<uint32_t>(l_content.size());
    }
    EXPECT_EQ(l_nZeroKeys, 1) << "readme.txt";
    // The comparison runs to the end of the archive, so it also fails if the refused file's text
    // was written or if bytes trail the last resource.
    EXPECT_EQ(l_archive.substr(l_nRecords + 24), l_expectedData);
}

TEST_F(ModuleArchiveWrite, LayoutOfTwoEntriesAndOfNoPackedFile)
{
    Write("a.nss", "void main() {}");
    Write("b.ncs", "NCS");
    std::string l_archive = Pack();
    const uint32_t l_nRecords = LE32(l_archive, 28);
    EXPECT_EQ(l_nRecords, LE32(l_archive, 24) + 64);
    // Either file may come first, so the smaller offset is taken as the start of the data. Here
    // the records start at 160 + 64 = 224 and the data at 240.
    const uint32_t l_nFirst = LE32(l_archive, l_nRecords);
    const uint32_t l_nSecond = LE32(l_archive, l_nRecords + 8);
    EXPECT_EQ(std::min(l_nFirst, l_nSecond), l_nRecords + 16) << "the data starts 16 bytes after the list";
    // The later resource must begin where the earlier one ends. The size sits 4 bytes into a
    // record, and the condition picks the record of the earlier resource.
    EXPECT_EQ(std::max(l_nFirst, l_nSecond),
              l_nRecords + 16 + LE32(l_archive, l_nFirst < l_nSecond ? l_nRecords + 4 : l_nRecords + 12));
    // 14 bytes of script and 3 of "NCS" after offset 240 make 257 bytes in all.
    EXPECT_EQ(l_archive.size(), l_nRecords + 16 + 14 + 3);

    // With both packable files gone, the folder holds a single file that is refused.
    fs::remove(m_install.Path(std::string(kWorkFolder) + "/a.nss"));
    fs::remove(m_install.Path(std::string(kWorkFolder) + "/b.ncs"));
    Write("notes.txt", "x");
    l_archive = Pack();
    EXPECT_EQ(l_archive.size(), 160u + 24u) << "the archive ends after the key list";
    // At 32 bytes per entry the header places the record list at 160 + 32 = 192, while the file
    // ends at 184. A reader must therefore not expect the record list to exist when no file was
    // packed.
    EXPECT_GT(LE32(l_archive, 28), l_archive.size());
}

TEST_F(ModuleArchiveWrite, NamesThatArePackedAndRefused)
{
    // A name may have at most 16 characters. Upper case in a name or extension does not hinder
    // packing, and the key keeps the spelling of the name. An .ifo is packed under the name module
    // but not as backup, and character files stay out.
    const struct {
        const char* m_pFile;
        const char* m_pKey;  // empty: refused
    } kCases[] = {
        {"abcdefghijklmnop.nss", "abcdefghijklmnop"},
        {"abcdefghijklmnopq.nss", ""},
        {"backup.ifo", ""},
        {"Module.IFO", "Module"},
        {"noextension", ""},
        {"old.bic", ""},
        {"Shop.UTM", "Shop"},
    };
    for (const auto& l_case : kCases) {
        SCOPED_TRACE(l_case.m_pFile);
        for (const auto& l_entry : fs::directory_iterator(m_install.Path(kWorkFolder))) {
            fs::remove(l_entry.path());
        }
        Write(l_case.m_pFile, "bytes");
        const std::string l_archive = Pack();
        // The folder was emptied first, so the one entry is the file of this case. The count is 1
        // for refused files as well; only the empty name tells them apart.
        ASSERT_EQ(LE32(l_archive, 16), 1u);
        EXPECT_EQ(KeyName(l_archive, LE32(l_archive, 24), 0), l_case.m_pKey);
    }
}

TEST_F(ModuleArchiveWrite, DescriptionStringsLieBetweenHeaderAndKeys)
{
    Write("module.ifo", "I");
    CTavLocString l_description;
    l_description.AddString(0, CTavString("Hello"));
    // The stored id is twice the language plus the gender: 2 * 2 + 1 = 5, the value checked at
    // offset 173.
    l_description.AddString(2, CTavString("Salut"), 1);
    m_pModule->SetStringsFromDescription(l_description);
    const std::string l_archive = Pack();
    EXPECT_EQ(LE32(l_archive, 8), 2u);
    // Each string takes a 4-byte id, a 4-byte length and its text without terminator: 2 * (8 + 5)
    // = 26. The key list moves from 160 to 186 accordingly, and the second string starts at 160 +
    // 13 = 173.
    EXPECT_EQ(LE32(l_archive, 12), 26u);
    EXPECT_EQ(LE32(l_archive, 24), 186u);
    EXPECT_EQ(LE32(l_archive, 160), 0u);
    EXPECT_EQ(LE32(l_archive, 164), 5u);
    EXPECT_EQ(l_archive.substr(168, 5), "Hello");
    EXPECT_EQ(LE32(l_archive, 173), 5u) << "language 2, feminine";

    // Replacing a string removes it and appends the new one; the count follows the list.
    TModuleString l_new;
    l_new.LanguageID = 8;
    l_new.Text = "Hallo";
    m_pModule->SetString(0, &l_new);
    ASSERT_EQ(m_pModule->GetStringCount(), 2);
    EXPECT_STREQ(m_pModule->GetString(0).CStr(), "Salut");
    EXPECT_STREQ(m_pModule->GetString(1).CStr(), "Hallo");
    // A null string removes the entry at its index, and an index beyond the list changes nothing.
    // After both calls only "Hallo" is left, and reading past the end gives an empty string.
    m_pModule->SetString(5, nullptr);
    m_pModule->SetString(0, nullptr);
    EXPECT_EQ(m_pModule->LanguageCount, 1u);
    EXPECT_STREQ(m_pModule->GetString(7).CStr(), "");
}

// ---------------------------------------------------------------------------------------------

class ModuleArchiveRead : public DocumentFixture {
protected:
    // Reads the archive bytes into a new work folder; the result code.
    int32_t Read(const std::string& a_bytes)
    {
        EXPECT_TRUE(m_install.WriteFile("in.mod", a_bytes));
        // Each read gets a fresh module, so nothing of an earlier archive carries over. The
        // archive path has to be set before ReadArchive, which takes no argument.
        m_pModule = std::make_unique<TModule>();
        m_pModule->ArchivePath = CTavString(m_install.Path("in.mod").c_str());
        return m_pModule->ReadArchive();
    }
    static void SetLE32(std::string& r_bytes, size_t a_nOffset, uint32_t a_nValue)
    {
        // The value is stored with its lowest byte first: 0xFFFFFFF0 becomes F0 FF FF FF. The
        // bytes are overwritten in place, so the archive keeps its length and all four must
        // already exist.
        for (int i = 0; i < 4; ++i) {
            r_bytes[a_nOffset + static_cast<size_t>(i)] = static_cast<char>((a_nValue >> (8 * i)) & 0xFF);
        }
    }
};

TEST_F(ModuleArchiveRead, TypeAndVersionDecideWhetherItIsRead)
{
    // Versions up to V1.0 are read, and a higher one gives 13. Another archive type, or a version
    // that is not V, digit, dot, digit, gives 2.
    const struct {
        const char* m_pType;
        const char* m_pVersion;
        int32_t m_nResult;
    } kCases[] = {
        {"MOD ", "V0.9", 0}, {"MOD ", "V1.0", 0}, {"MOD ", "V1.1", 13}, {"MOD ", "V2.0", 13},
        {"HAK ", "V1.0", 2}, {"ERF ", "V1.0", 2}, {"MOD ", "V1.x", 2},  {"MOD ", "1.00", 2},
    };
    for (const auto& l_case : kCases) {
        SCOPED_TRACE(std::string(l_case.m_pType) + l_case.m_pVersion);
        qdv::test::ErfWriter l_writer(l_case.m_pType, l_case.m_pVersion);
        l_writer.Add("script", 2009, "void main() {}");
        EXPECT_EQ(Read(l_writer.Build()), l_case.m_nResult);
        // A refused archive must not leave part of its contents behind: the script appears exactly
        // when the result is 0.
        EXPECT_EQ(fs::exists(WorkFolder() + "/script.nss"), l_case.m_nResult == 0);
    }
    // 108 bytes begin with a valid type and version but fall short of the 160-byte header.
    EXPECT_EQ(Read(std::string("MOD V1.0", 8) + std::string(100, '\0')), 2) << "a header cut short";
}

TEST_F(ModuleArchiveRead, EntriesBecomeFilesAsTheTableSays)
{
    qdv::test::ErfWriter l_writer("MOD ", "V1.0");
    l_writer.AddDescription(0, "About");
    l_writer.Add("empty", 2009, "");
    // Reading and writing differ for character files: they are unpacked here, but the save below
    // leaves them out.
    l_writer.Add("hero", 2015, "BIC V3.2");
    l_writer.Add("picture", 3, "TGA");  // not an unpacked type
    l_writer.Add("", 2009, "nameless");
    l_writer.SetListGap(40);
    ASSERT_EQ(Read(l_writer.Build()), 0);
    ASSERT_EQ(m_pModule->GetStringCount(), 1);
    EXPECT_STREQ(m_pModule->GetString(0).CStr(), "About");
    EXPECT_TRUE(fs::exists(WorkFolder() + "/empty.nss"));
    EXPECT_EQ(fs::file_size(WorkFolder() + "/empty.nss"), 0u);
    EXPECT_EQ(m_install.ReadFile("modules/temp1/hero.bic"), "BIC V3.2");
    EXPECT_FALSE(fs::exists(WorkFolder() + "/picture.tga"));
    // The two files are empty.nss and hero.bic. The unknown type and the nameless entry are passed
    // over without making the read fail.
    EXPECT_EQ(std::distance(fs::directory_iterator(WorkFolder()), fs::directory_iterator()), 2);

    // The next save drops the character file: its key is zero.
    m_pModule->ArchivePath = CTavString(m_install.Path("again.mod").c_str());
    ASSERT_EQ(m_pModule->WriteArchive(), 0);
    TERFFile l_saved;
    const std::string l_bytes = m_install.ReadFile("again.mod");
    ASSERT_TRUE(l_saved.ReadFromMemory(l_bytes.data(), l_bytes.size())) << l_saved.GetReadError();
    EXPECT_EQ(l_saved.IndexOf("hero", 2015), -1);
    EXPECT_GE(l_saved.IndexOf("empty", 2009), 0);
}

TEST_F(ModuleArchiveRead, DamagedArchivesGive11WithoutLargeReads)
{
    qdv::test::ErfWriter l_writer("MOD ", "V1.0");
    l_writer.AddDescription(0, "About");
    l_writer.Add("first", 2009, "void main() {}");
    qdv::test::ErfWriter::Layout l_layout;
    const std::string l_good = l_writer.Build(&l_layout);
    // Each case spoils one 32-bit field of a good archive. The values also catch sums and products
    // done in 32 bits: 0x10000000 entries of 24 bytes are 6 GB, but would wrap to 2 GB, and a
    // string at offset 168 with size 0xFFFFFFF0 would seem to end at 152.
    const struct {
        const char* m_pWhat;
        size_t m_nOffset;
        uint32_t m_nValue;
    } kCases[] = {
        {"string count", 8, 0x40000000},
        {"string size", l_layout.m_nDescriptionOffset + 4, 0xFFFFFFF0},
        {"entry count", 16, 0x10000000},
        {"key list offset", 24, 0xFFFFFF00},
        {"resource list offset", 28, 0xFFFFFF00},
        {"resource offset", l_layout.m_nResourceListOffset, 0xFFFFFFF0},
        {"resource size 4 GB", l_layout.m_nResourceListOffset + 4, 0xFFFFFFFF},
    };
    for (const auto& l_case : kCases) {
        SCOPED_TRACE(l_case.m_pWhat);
        std::string l_bytes = l_good;
        SetLE32(l_bytes, l_case.m_nOffset, l_case.m_nValue);
        EXPECT_EQ(Read(l_bytes), 11);
    }
    // The untouched bytes still read, so the failures above come from the changed fields alone.
    EXPECT_EQ(Read(l_good), 0);
}

TEST_F(ModuleArchiveRead, EntryNamesNeverLeaveTheWorkFolder)
{
    qdv::test::ErfWriter l_writer("MOD ", "V1.0");
    l_writer.Add("../x", 2009, "escaped");
    l_writer.Add("a/b", 2027, "escaped");
    l_writer.Add("c:x", 2025, "drive");
    l_writer.Add("..", 2009, "dots");
    l_writer.Add("ok", 2009, "kept");
    // Names holding a separator, a drive colon or only dots are skipped one by one; the read still
    // succeeds and the good entry is kept.
    ASSERT_EQ(Read(l_writer.Build()), 0);
    EXPECT_FALSE(fs::exists(m_install.Path("modules/x.nss")));
    EXPECT_FALSE(fs::exists(WorkFolder() + "/a"));
    std::vector<std::string> l_names;
    for (const auto& l_entry : fs::directory_iterator(WorkFolder())) {
        l_names.push_back(l_entry.path().filename().string());
    }
    EXPECT_EQ(l_names, std::vector<std::string>{"ok.nss"});
    std::vector<std::string> l_modules;
    for (const auto& l_entry : fs::directory_iterator(m_install.Path("modules"))) {
        l_modules.push_back(l_entry.path().filename().string());
    }
    // The order of a directory listing is unspecified, so the names are sorted before they are
    // compared.
    std::sort(l_modules.begin(), l_modules.end());
    EXPECT_EQ(l_modules, (std::vector<std::string>{"temp0", "temp1"}));
}

// ---------------------------------------------------------------------------------------------

class ModuleArchiveSaveFailure : public DocumentFixture {
protected:
    // The old bytes are kept before the work folder changes. The added 1 MiB script makes the next
    // save differ from them and exceed the limits the tests set.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        const std::string l_sArchive =
            WriteArchive("keep.mod",
                         [](CResGFF& r_gff, CResGFFStructRef* a_pTop) {
                             r_gff.WriteFieldCTavString(a_pTop, CTavString("1.69"), "Mod_MinGameVer");
                         },
                         {{"area1", 2012}, {"area1", 2023}});
        ASSERT_EQ(OpenModule(l_sArchive), 0);
        m_sArchive = l_sArchive;
        m_old = m_install.ReadFile("modules/keep.mod");
        ASSERT_TRUE(m_install.WriteFile("modules/temp1/big.nss", std::string(1 << 20, 'x')));
    }
    std::string m_sArchive;
    std::string m_old;
};

TEST_F(ModuleArchiveSaveFailure, AFullDiskLeavesTheOldArchive)
{
    {
        // The injected failure ends with this block, so the second save below runs normally.
        qdv::safewrite::ScopedFailure l_full(qdv::safewrite::FailurePoint::kWrite, 4096);
        EXPECT_EQ(m_pModule->Save(CTavString(m_sArchive.c_str())), 10);
    }
    EXPECT_EQ(m_install.ReadFile("modules/keep.mod"), m_old);
    EXPECT_EQ(m_pModule->Save(CTavString(m_sArchive.c_str())), 0);
    // The successful save does change the file, which shows that the equality above was not there
    // merely because the contents were the same.
    EXPECT_NE(m_install.ReadFile("modules/keep.mod"), m_old);
}

TEST_F(ModuleArchiveSaveFailure, AFileSizeLimitLeavesTheOldArchive)
{
    struct rlimit l_old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &l_old), 0);
    // Crossing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the save can report.
    const auto l_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit l_small = l_old;
    // 64 KiB is far below the 1 MiB script. Only the soft limit is lowered, so an ordinary process
    // may raise it again.
    l_small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &l_small), 0);
    const int32_t l_nResult = m_pModule->Save(CTavString(m_sArchive.c_str()));
    ::setrlimit(RLIMIT_FSIZE, &l_old);
    // The signal stays ignored until the old limit is back, and the checks wait until both are
    // restored, so a failing check cannot leave the process limited.
    std::signal(SIGXFSZ, l_oldSignal);
    EXPECT_EQ(l_nResult, 10);
    EXPECT_EQ(m_install.ReadFile("modules/keep.mod"), m_old);
}

// Root reads any file whatever its mode: the test drops the two capabilities that let it, for
// as long as the save runs.
class WithoutFileReadOverride {
public:
    WithoutFileReadOverride()
    {
        // Version 3 of the interface passes 64 capability bits as two 32-bit structs, hence the
        // arrays of two. The header's pid of 0 means the calling thread, so the save has to run on
        // the thread that made this object.
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0) {
            return;
        }
        __user_cap_data_struct l_reduced[2] = {m_saved[0], m_saved[1]};
        // Both capabilities have numbers below 32 and so lie in the first struct. Only the
        // effective set is reduced; the permitted set keeps them, which is what allows the
        // destructor to raise them again.
        l_reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_bDropped = ::syscall(SYS_capset, &m_header, l_reduced) == 0;
    }
    ~WithoutFileReadOverride()
    {
        // If the constructor could not read or change the capabilities, there is nothing to put
        // back.
        if (m_bDropped) {
            ::syscall(SYS_capset, &m_header, m_saved);
        }
    }
    bool Dropped() const { return m_bDropped; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_bDropped = false;
};

TEST_F(ModuleArchiveSaveFailure, AnUnreadableFileFailsTheSave)
{
    fs::permissions(m_install.Path("modules/temp1/big.nss"), fs::perms::none);
    int32_t l_nResult = -1;
    {
        WithoutFileReadOverride l_override;
        // An ordinary user is already stopped by the file mode. Root without a successful drop
        // could still read the file, and the test would prove nothing.
        if (::geteuid() == 0 && !l_override.Dropped()) {
            GTEST_SKIP() << "the capabilities that let root read any file cannot be dropped here";
        }
        l_nResult = m_pModule->Save(CTavString(m_sArchive.c_str()));
    }
    EXPECT_EQ(l_nResult, 10);
    EXPECT_EQ(m_install.ReadFile("modules/keep.mod"), m_old);
    fs::permissions(m_install.Path("modules/temp1/big.nss"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(m_pModule->Save(CTavString(m_sArchive.c_str())), 0) << "readable again, the same save goes through";
}

}  // namespace moduledocument_test
