/*
 * Checks the writer of saved-game archives by reading back the bytes and files it leaves on disk.
 * The tests drive it in a fixed order: Open, SetFileType, WriteHeader, the localized strings,
 * ReserveEntries with the number of records, AddResource for the contents and finally Close. Until
 * Close succeeds the output is a temporary file beside the target, so several tests look at what
 * the folder holds after a writer has failed, been dropped or been killed. The fixture supplies
 * the saves folder, a fixed clock for the build date and loaded resources to store.
 */
#include "tavbase/tavarchivewriter.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/walltime.h"
#include "testsupport/resfixture.h"
#include "tavbase/resgff.h"

namespace qdv::test {
namespace archive_writer_test {

constexpr uint16_t kTypeIfo = 2014;
constexpr uint16_t kTypeSav = 2057;

// Joins four bytes with the lowest first, whatever the byte order of the machine: A0 00 00 00
// gives 160. The cast to uint8_t keeps a byte above 127 from being sign-extended over the higher
// bits, and at() throws on an offset past the end, so a file that is too short fails the test.
uint32_t Le32(const std::string& a_bytes, size_t a_nOffset)
{
    uint32_t l_nValue = 0;
    for (int i = 3; i >= 0; --i) {
        l_nValue = (l_nValue << 8) | static_cast<uint8_t>(a_bytes.at(a_nOffset + i));
    }
    return l_nValue;
}

uint16_t Le16(const std::string& a_bytes, size_t a_nOffset)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(a_bytes.at(a_nOffset)) |
                                 (static_cast<uint8_t>(a_bytes.at(a_nOffset + 1)) << 8));
}

// 2023-07-15 12:00:00 UTC: in every time zone a day of July.
int64_t FixedNow()
{
    return 1689422400;
}

// The clock source belongs to the whole process, so TearDown has to take the fixed one away again
// or later tests would also run in July 2023.
class ArchiveWriterTest : public ResFixture {
protected:
    void SetUp() override
    {
        ResFixture::SetUp();
        ASSERT_TRUE(m_install.MakeDir("saves"));
        qdv::walltime::SetSource(&FixedNow);
    }
    void TearDown() override
    {
        qdv::walltime::SetSource(nullptr);
        ResFixture::TearDown();
    }

    // A loaded resource whose bytes are the text, from the override folder.
    CRes* Loaded(const char* a_pName, const std::string& a_bytes)
    {
        EXPECT_TRUE(m_install.WriteFile(std::string("override/") + a_pName + ".2da", a_bytes));
        ResMan().UpdateResourceDirectory("OVERRIDE:");
        // True on the first call, when the folder is not yet registered. Later calls rely on the
        // update above to make the new file known.
        if (ResMan().GetTableList(2)->Count() == 0) {
            ResMan().AddResourceDirectory("OVERRIDE:");
        }
        CResTest* l_pRes = Hold(a_pName);
        EXPECT_NE(l_pRes->Demand(), nullptr);
        // The demand stays open so that the bytes remain loaded while a writer copies them;
        // ReleaseDemands ends it.
        m_demanded.push_back(l_pRes);
        return l_pRes;
    }

    // Brings a writer to the point where strings and records can follow. The name carries no
    // extension; the file appears as game.sav. A failed ASSERT returns from this helper only, not
    // from the calling test.
    void StartArchive(CTavArchiveWriter& a_writer, const char* a_pName = "SAVES:game")
    {
        ASSERT_EQ(a_writer.Open(a_pName), 1);
        a_writer.SetFileType("MOD V1.0");
        ASSERT_EQ(a_writer.WriteHeader(), 1);
    }

    // The order of a directory_iterator is unspecified, so tests that expect more than one name
    // sort the result first.
    std::vector<std::string> SavesFolder() const
    {
        std::vector<std::string> l_names;
        for (const auto& l_entry : std::filesystem::directory_iterator(m_install.Path("saves"))) {
            l_names.push_back(l_entry.path().filename().string());
        }
        return l_names;
    }

    // Balances the demands made by Loaded and forgets them, so a second call does nothing.
    // TearDown does not call it; a test that uses Loaded does so once the writer is finished with
    // the bytes.
    void ReleaseDemands()
    {
        for (CRes* l_pRes : m_demanded) {
            l_pRes->Release();
        }
        m_demanded.clear();
    }

    std::vector<CRes*> m_demanded;
};

TEST_F(ArchiveWriterTest, TheHeaderCarriesDescriptionCountsOffsetsAndTheBuildDate)
{
    struct Case {
        std::vector<std::string> m_texts;
        uint32_t m_nSize;
        uint32_t m_nKeyList;
    };
    // A string record is 8 bytes of language and length, then the text without a terminator: "abc"
    // takes 8 + 3 = 11 and "defgh" 8 + 5 = 13, together 24. The key list follows the 160-byte
    // header and the strings, at 160 + 11 = 171 or 160 + 24 = 184.
    const Case l_cases[] = {{{"abc"}, 11, 171}, {{"abc", "defgh"}, 24, 184}, {{}, 0, 160}};
    for (const Case& l_case : l_cases) {
        CTavArchiveWriter l_writer;
        StartArchive(l_writer);
        int32_t l_nLanguage = 0;
        for (const std::string& l_sText : l_case.m_texts) {
            l_writer.AddLocalizedString(l_nLanguage++, l_sText.c_str());
        }
        ASSERT_EQ(l_writer.WriteLocalizedStrings(), 1);
        ASSERT_EQ(l_writer.ReserveEntries(0), 1);
        ASSERT_EQ(l_writer.Close(), 1);

        const std::string l_bytes = m_install.ReadFile("saves/game.sav");
        // With no records reserved, both lists are empty: their offsets are equal and the file
        // ends there.
        ASSERT_EQ(l_bytes.size(), l_case.m_nKeyList);
        EXPECT_EQ(l_bytes.substr(0, 8), "MOD V1.0");
        // The numbers from byte 8 on are the string count, the size of the strings, the record
        // count, then the offsets of the strings, the keys and the resource list.
        EXPECT_EQ(Le32(l_bytes, 8), l_case.m_texts.size());
        EXPECT_EQ(Le32(l_bytes, 12), l_case.m_nSize);
        EXPECT_EQ(Le32(l_bytes, 16), 0u);
        EXPECT_EQ(Le32(l_bytes, 20), 160u);
        EXPECT_EQ(Le32(l_bytes, 24), l_case.m_nKeyList);
        EXPECT_EQ(Le32(l_bytes, 28), l_case.m_nKeyList);
        qdv::walltime::LocalTime l_local;
        ASSERT_TRUE(qdv::walltime::ToLocal(FixedNow(), l_local));
        // The year counts from 1900, so 2023 is 123. The day of the year counts from 0: 181 days
        // come before July, so 15 July is 181 + 14 = 195. The day comes from the local time
        // because zones far east of UTC are already at the 16th.
        EXPECT_EQ(Le32(l_bytes, 32), 123u);
        EXPECT_EQ(Le32(l_bytes, 36), static_cast<uint32_t>(181 + l_local.day - 1));  // July of 2023
        EXPECT_EQ(l_bytes.substr(40, 120), std::string(120, '\0'));
        if (!l_case.m_texts.empty()) {
            // Language 0, length 3, then the text. The explicit 11 is needed because the literal
            // contains zero bytes, at which the constructor would otherwise stop.
            EXPECT_EQ(l_bytes.substr(160, 11), std::string("\0\0\0\0\3\0\0\0abc", 11));
        }
    }
}

TEST_F(ArchiveWriterTest, ReservedRecordsNeverFilledKeepTheirPlaceholders)
{
    CRes* l_pFirst = Loaded("first", "1111");
    CRes* l_pSecond = Loaded("second", "22");
    CTavArchiveWriter l_writer;
    StartArchive(l_writer);
    ASSERT_EQ(l_writer.WriteLocalizedStrings(), 1);
    ASSERT_EQ(l_writer.ReserveEntries(3), 1);
    // A key has room for 16 bytes of name, so this one is cut to TwentyCharacterN and has no
    // terminator.
    ASSERT_EQ(l_writer.AddResource("TwentyCharacterName!", kType2da, l_pFirst, 0), 1);
    ASSERT_EQ(l_writer.AddResource("second", kType2da, l_pSecond, 0), 1);
    ASSERT_EQ(l_writer.Close(), 1);

    const std::string l_bytes = m_install.ReadFile("saves/game.sav");
    // A key is 24 bytes: the name, the index at 16, the type at 20 and two more bytes at 22. A
    // resource record is 8 bytes, offset and then size. The second key's index is therefore at 24
    // + 16 from the start of the keys.
    const size_t l_nKeys = Le32(l_bytes, 24);
    const size_t l_nList = Le32(l_bytes, 28);
    EXPECT_EQ(Le32(l_bytes, 16), 3u);
    EXPECT_EQ(l_nList, l_nKeys + 3 * 24);
    EXPECT_EQ(l_bytes.substr(l_nKeys, 16), "TwentyCharacterN");
    EXPECT_EQ(Le32(l_bytes, l_nKeys + 24 + 16), 1u);
    EXPECT_EQ(Le16(l_bytes, l_nKeys + 24 + 20), kType2da);
    // The third key starts at 48. Its name and index are zero and its last four bytes are FF; its
    // resource record keeps the filler in both halves.
    EXPECT_EQ(l_bytes.substr(l_nKeys + 48, 20), std::string(20, '\0'));
    EXPECT_EQ(Le16(l_bytes, l_nKeys + 48 + 20), 0xFFFF);
    EXPECT_EQ(Le16(l_bytes, l_nKeys + 48 + 22), 0xFFFF);
    // The data starts behind all three reserved records, not behind the two in use, and has no
    // padding: 1111 comes first and 22 four bytes later.
    const size_t l_nData = l_nList + 3 * 8;
    EXPECT_EQ(Le32(l_bytes, l_nList), l_nData);
    EXPECT_EQ(Le32(l_bytes, l_nList + 4), 4u);
    EXPECT_EQ(Le32(l_bytes, l_nList + 8), l_nData + 4);
    EXPECT_EQ(Le32(l_bytes, l_nList + 16), 0xBAADF00Du);
    EXPECT_EQ(Le32(l_bytes, l_nList + 20), 0xBAADF00Du);
    EXPECT_EQ(l_bytes.substr(l_nData), "111122");
    ReleaseDemands();
}

TEST_F(ArchiveWriterTest, ASavedGameReopensThroughTheArchiveReaderWithEveryResourceIntact)
{
    CRes* l_pTable = Loaded("table", "2DA V2.0\n\nA B\n0 x y\n");
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, "IFO ", "V3.2"), 1);
    ASSERT_EQ(l_gff.WriteFieldINT(&l_root, 42, "Value"), 1);
    ASSERT_EQ(l_gff.WriteFieldCTavString(&l_root, "module text", "Name"), 1);
    const uint64_t l_nGFFSize = l_gff.GetTotalSize();

    CTavArchiveWriter l_writer;
    StartArchive(l_writer);
    l_writer.AddLocalizedString(0, "A saved game");
    ASSERT_EQ(l_writer.WriteLocalizedStrings(), 1);
    ASSERT_EQ(l_writer.ReserveEntries(3), 1);
    // The last argument is 1 for the GFF, which exists only as a structure in memory, and 0 for
    // the resources already loaded as bytes.
    ASSERT_EQ(l_writer.AddResource("Module", kTypeIfo, &l_gff, 1), 1);
    ASSERT_EQ(l_writer.AddResource("table", kType2da, l_pTable, 0), 1);
    ASSERT_EQ(l_writer.AddResource("tail", kTypeTxt, l_pTable, 0), 1);
    // The three reserved records are used up, so a fourth resource is refused. That does not spoil
    // the archive: Close still succeeds, and the reader knows nothing of "extra".
    EXPECT_EQ(l_writer.AddResource("extra", kTypeTxt, l_pTable, 0), 0);
    ASSERT_EQ(l_writer.Close(), 1);
    ReleaseDemands();

    const std::string l_bytes = m_install.ReadFile("saves/game.sav");
    const size_t l_nList = Le32(l_bytes, 28);
    EXPECT_EQ(Le32(l_bytes, l_nList + 4), l_nGFFSize);
    // The second resource starts exactly where the first ends, so the size recorded for the GFF
    // must equal the bytes written for it.
    EXPECT_EQ(Le32(l_bytes, l_nList + 8), Le32(l_bytes, l_nList) + l_nGFFSize);

    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("SAVES:game"), 1);
    // Added as "Module" and asked for as "module": the case of a name does not matter across the
    // round trip.
    const std::string l_sModule = Demanded(Hold<kTypeIfo>("module"));
    CResGFF l_read;
    ASSERT_EQ(l_read.LoadFromMemory(l_sModule.data(), static_cast<uint32_t>(l_sModule.size())), 1);
    CResGFFStructRef l_readRoot;
    ASSERT_EQ(l_read.GetTopLevelStruct(&l_readRoot), 1);
    int32_t l_bFound = 0;
    EXPECT_EQ(l_read.ReadFieldINT(&l_readRoot, "Value", &l_bFound), 42);
    EXPECT_EQ(l_read.ReadFieldCTavString(&l_readRoot, "Name", &l_bFound), "module text");
    EXPECT_EQ(Demanded(Hold("table")), "2DA V2.0\n\nA B\n0 x y\n");
    EXPECT_EQ(Demanded(Hold<kTypeTxt>("tail")), "2DA V2.0\n\nA B\n0 x y\n");
    EXPECT_EQ(ResMan().Exists(CResRef("extra"), kTypeTxt, nullptr), 0);
}

// The process may write no more than a few hundred bytes into any file while the limit holds, as
// on a full disk; the signal the system sends for it is ignored so the write just fails.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t a_nBytes)
    {
        // The signal is ignored before the limit drops, since by default it ends the process. The
        // destructor goes the other way round and lifts the limit before it restores the handler.
        m_pOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit l_limit = m_old;
        // Only the soft limit changes. The hard limit stays, because without privileges the
        // destructor could not raise that one again.
        l_limit.rlim_cur = a_nBytes;
        ::setrlimit(RLIMIT_FSIZE, &l_limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_pOldHandler);
    }

private:
    rlimit m_old;
    void (*m_pOldHandler)(int);
};

TEST_F(ArchiveWriterTest, AFailedWriteIsReportedAndTheOldSaveStaysInPlace)
{
    ASSERT_TRUE(m_install.WriteFile("saves/game.sav", "OLD SAVE"));
    CRes* l_pBig = Loaded("big", std::string(20000, 'b'));
    CRes* l_pSmall = Loaded("small", "s");
    CTavArchiveWriter l_writer;
    StartArchive(l_writer);
    ASSERT_EQ(l_writer.WriteLocalizedStrings(), 1);
    ASSERT_EQ(l_writer.ReserveEntries(2), 1);
    {
        // The header and the reserved records are written before the limit holds; the 20000 bytes
        // of "big" cannot fit into 4096. The block ends the limit before the folder and the log
        // are examined.
        FileSizeLimit l_limit(4096);
        const int l_nAdded = l_writer.AddResource("big", kType2da, l_pBig, 0);
        const int l_nAfter = l_writer.AddResource("small", kType2da, l_pSmall, 0);
        const int l_nClosed = l_writer.Close();
        // One failure sticks to the writer: "small" is refused after it although it is a single
        // byte, and Close reports failure instead of replacing the old save.
        EXPECT_EQ(l_nAdded + l_nAfter + l_nClosed, 0) << l_nAdded << l_nAfter << l_nClosed;
    }
    ReleaseDemands();
    EXPECT_EQ(m_install.ReadFile("saves/game.sav"), "OLD SAVE");
    EXPECT_EQ(SavesFolder(), std::vector<std::string>{"game.sav"});
    EXPECT_NE(Log().find("Archive SAVES:game not written"), std::string::npos);
}

TEST_F(ArchiveWriterTest, OpeningSweepsTemporaryFilesThatEndedProcessesLeftInItsFolder)
{
    // A process that has ended: its id stands for a writer killed mid-save.
    const pid_t l_nEnded = ::fork();
    // Unlike exit, _exit runs no exit handlers and does not flush output buffers copied from the
    // parent.
    if (l_nEnded == 0) {
        ::_exit(0);
    }
    // The wait below reaps the child. Until then its id stays in use, and the file named after it
    // could pass for one of a running process.
    ASSERT_GT(l_nEnded, 0);
    ::waitpid(l_nEnded, nullptr, 0);
    // A temporary name is the target's name, .tmp, the process id of its writer, an underscore and
    // a number. Process 1 runs as long as the system does, so the file with id 1 counts as a live
    // writer's and has to stay.
    const std::string l_sStale = "game.sav.tmp" + std::to_string(l_nEnded) + "_0";
    ASSERT_TRUE(m_install.WriteFile("saves/" + l_sStale, "half a save"));
    ASSERT_TRUE(m_install.WriteFile("saves/other.sav.tmp1_0", "a live writer's"));
    CTavArchiveWriter l_writer;
    // Opens a different archive from the one the stale file belongs to: the sweep covers the
    // folder, not just the writer's own target.
    StartArchive(l_writer, "SAVES:other");
    EXPECT_EQ(l_writer.Close(), 1);
    std::vector<std::string> l_names = SavesFolder();
    std::sort(l_names.begin(), l_names.end());
    EXPECT_EQ(l_names, (std::vector<std::string>{"other.sav", "other.sav.tmp1_0"}));
}

TEST_F(ArchiveWriterTest, WhatAWriterKilledMidWayLeavesIsSweptByTheNextWriterOfItsFolder)
{
    ASSERT_TRUE(m_install.WriteFile("saves/game.sav", "OLD SAVE"));
    const pid_t l_nWriter = ::fork();
    if (l_nWriter == 0) {
        // Killed with the archive written but not yet in place: no destructor, no close.
        auto* l_pWriter = new CTavArchiveWriter;
        StartArchive(*l_pWriter);
        // Failed assertions in the child do not reach the parent's test result, so success travels
        // back as the exit status.
        const bool l_bWritten = l_pWriter->WriteLocalizedStrings() == 1 && l_pWriter->ReserveEntries(1) == 1;
        ::_exit(l_bWritten ? 0 : 1);
    }
    ASSERT_GT(l_nWriter, 0);
    int l_nStatus = 0;
    ASSERT_EQ(::waitpid(l_nWriter, &l_nStatus, 0), l_nWriter);
    ASSERT_TRUE(WIFEXITED(l_nStatus) && WEXITSTATUS(l_nStatus) == 0);
    ASSERT_EQ(SavesFolder().size(), 2u) << "the dead writer's temporary file beside the old save";

    // Only the temporary file may go. The save that the dead writer meant to replace keeps its old
    // content.
    CTavArchiveWriter l_writer;
    StartArchive(l_writer, "SAVES:other");
    EXPECT_EQ(l_writer.Close(), 1);
    std::vector<std::string> l_names = SavesFolder();
    std::sort(l_names.begin(), l_names.end());
    EXPECT_EQ(l_names, (std::vector<std::string>{"game.sav", "other.sav"}));
    EXPECT_EQ(m_install.ReadFile("saves/game.sav"), "OLD SAVE");
}

TEST_F(ArchiveWriterTest, AWriterLeftUnclosedOrNotOpenWritesNothing)
{
    ASSERT_TRUE(m_install.WriteFile("saves/game.sav", "OLD SAVE"));
    {
        // Leaving the block destroys the writer without Close, which must discard its temporary
        // file and leave the old save alone.
        CTavArchiveWriter l_writer;
        StartArchive(l_writer);
        ASSERT_EQ(l_writer.WriteLocalizedStrings(), 1);
    }
    EXPECT_EQ(m_install.ReadFile("saves/game.sav"), "OLD SAVE");
    EXPECT_EQ(SavesFolder(), std::vector<std::string>{"game.sav"});

    CTavArchiveWriter l_closed;
    // One name has an unknown alias and the other leaves its folder. After a failed Open the
    // writer stays closed, and each later step answers 0.
    EXPECT_EQ(l_closed.Open("NOSUCHALIAS:game"), 0);
    EXPECT_EQ(l_closed.Open("SAVES:..\\game"), 0);
    EXPECT_EQ(l_closed.WriteHeader(), 0);
    EXPECT_EQ(l_closed.WriteLocalizedStrings(), 0);
    EXPECT_EQ(l_closed.ReserveEntries(1), 0);
    EXPECT_EQ(l_closed.Close(), 0);

    CTavArchiveWriter l_tooMany;
    StartArchive(l_tooMany, "SAVES:other");
    ASSERT_EQ(l_tooMany.WriteLocalizedStrings(), 1);
    // A refused count leaves the writer usable: after -1 and one more than the maximum, the
    // maximum itself is still accepted and the archive closes normally.
    EXPECT_EQ(l_tooMany.ReserveEntries(-1), 0);
    EXPECT_EQ(l_tooMany.ReserveEntries(CTavArchiveWriter::kMaxEntries + 1), 0);
    EXPECT_EQ(l_tooMany.ReserveEntries(CTavArchiveWriter::kMaxEntries), 1);
    EXPECT_EQ(l_tooMany.Close(), 1);
}

}  // namespace archive_writer_test
}  // namespace qdv::test
