/*
 * Checks CTavKeyTable, both directly and through the resource manager. Most tests build KEY and
 * BIF files with the writers, put them into the temporary install, load them with AddKeyTableFile
 * and then demand a resource by name, which gives its bytes or "<null>". The KEY file decides
 * which names exist and which BIF each one points to, while a broken BIF shows only when a
 * resource is demanded. Refusals are checked through the return value and the log.
 */
#include "tavbase/tavkeytable.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "testsupport/resfixture.h"
#include "tavbase/tavresfile.h"
#include "testsupport/bytes.h"

namespace qdv::test {
namespace {

class KeyTableTest : public ResFixture {
protected:
    // The result of GetKeyEntry is not used: the pointer starts as null, so a name that is not
    // found comes back as null.
    CKeyTableEntry* Entry(const char* a_pName, uint16_t a_nType, CTavKeyTable** r_ppTable = nullptr)
    {
        CKeyTableEntry* l_pEntry = nullptr;
        ResMan().GetKeyEntry(CResRef(a_pName), a_nType, r_ppTable, &l_pEntry);
        return l_pEntry;
    }
};

TEST_F(KeyTableTest, HashPutsCaseVariantsInOneSlotButLookupsCompareBytes)
{
    CTavKeyTable l_table(&ResMan());
    ASSERT_TRUE(l_table.AllocateEntries(97));
    EXPECT_EQ(l_table.Hash(CResRef("Chair", 5), kType2da), l_table.Hash(CResRef("chair"), kType2da));
    // The type takes part in the hash as well, so one name with two types gets two different slots
    // in this table.
    EXPECT_NE(l_table.Hash(CResRef("chair"), kType2da), l_table.Hash(CResRef("chair"), kTypeTxt));

    // The entry is stored in lower case although it is added as "Chair". The lookup hashes without
    // regard to case but compares bytes, so "chair" finds it and "Chair" reaches the same slot and
    // still fails.
    ASSERT_NE(l_table.AddEntry(CResRef("Chair", 5), kType2da, 7, 0), nullptr);
    EXPECT_NE(l_table.FindEntry(CResRef("chair"), kType2da), nullptr);
    EXPECT_EQ(l_table.FindEntry(CResRef("Chair", 5), kType2da), nullptr);
    EXPECT_EQ(l_table.FindEntry(CResRef("chair"), kTypeTxt), nullptr);
}

TEST_F(KeyTableTest, TheFirstEntryOfANameWinsAndItsIdCarriesTheSequenceNumber)
{
    CTavKeyTable l_table(&ResMan());
    // Only the low part, 5, should end up in the ids; the bit above it must not leak into them.
    l_table.m_nNumber = 0x40000000 | 5;
    ASSERT_TRUE(l_table.AllocateEntries(3));
    CKeyTableEntry* l_pFirst = l_table.AddEntry(CResRef("a"), kType2da, 0x4FFFFFFF, 0);
    ASSERT_NE(l_pFirst, nullptr);
    // The mask 0x000FC000 covers bits 14 to 19. Clearing them in 0x4FFFFFFF gives 0x4FF03FFF, and
    // 5 << 14 is 0x14000, so the id becomes 0x4FF17FFF. The other bits stay as the caller gave
    // them.
    EXPECT_EQ(l_pFirst->m_nID, (0x4FFFFFFFu & ~0x000FC000u) | (5u << 14));
    // A second entry with the same name and type is refused rather than replacing the first, and
    // so is an empty name on the next line.
    EXPECT_EQ(l_table.AddEntry(CResRef("a"), kType2da, 1, 0), nullptr);
    EXPECT_EQ(l_table.AddEntry(CResRef(), kType2da, 1, 0), nullptr);
    // A full table still answers lookups of missing names.
    EXPECT_NE(l_table.AddEntry(CResRef("b"), kType2da, 2, 0), nullptr);
    EXPECT_NE(l_table.AddEntry(CResRef("c"), kType2da, 3, 0), nullptr);
    EXPECT_EQ(l_table.AddEntry(CResRef("d"), kType2da, 4, 0), nullptr);
    // With its three slots taken, the table has no empty slot that could end the search, so the
    // search itself must stop after one pass.
    EXPECT_EQ(l_table.FindEntry(CResRef("d"), kType2da), nullptr);
    // FindEntryByScan answers with an index and FindEntry with a pointer, so the pointer is turned
    // into an index before they are compared.
    EXPECT_EQ(l_table.FindEntryByScan(CResRef("c"), kType2da), l_table.FindEntry(CResRef("c"), kType2da) - &l_table.m_pEntries[0]);
}

TEST_F(KeyTableTest, ADirectoryTableTakesFilesWithKnownExtensionsAndPlainNames)
{
    m_install.WriteFile("override/a.2da", "A");
    m_install.WriteFile("override/b.xyz", "B");
    m_install.WriteFile("override/c", "C");
    // A backslash is an ordinary character in a Linux file name but separates folders in the names
    // used here, so this file must not become a resource.
    m_install.WriteFile("override/x\\y.2da", "outside");
    CTavKeyTable l_table(&ResMan());
    ASSERT_EQ(l_table.LoadTable(CTavKeyTable::KIND_DIRECTORY, "OVERRIDE:", 0x20000003, 0), 1);
    // The size is twice the number of files plus one, counted before unsuitable ones are dropped:
    // four files give 9 slots, though only a.2da is entered.
    EXPECT_EQ(l_table.m_nTableSize, 2u * 4u + 1u);
    EXPECT_EQ(l_table.GetEntryCount(), 1u);
    CKeyTableEntry* l_pEntry = l_table.FindEntry(CResRef("a"), kType2da);
    ASSERT_NE(l_pEntry, nullptr);
    // The 3 from 0x20000003 appears twice, in the field at bit 20 and in the one at bit 14:
    // 0x300000 and 0xC000 together with the top bit make 0x8030C000.
    EXPECT_EQ(l_pEntry->m_nID, 0x80000000u | (3u << 20) | (3u << 14));
}

TEST_F(KeyTableTest, AMissingDirectoryGivesAnEmptyTableThatLoads)
{
    CTavKeyTable l_table(&ResMan());
    EXPECT_EQ(l_table.LoadTable(CTavKeyTable::KIND_DIRECTORY, "OVERRIDE:", 0x20000001, 0), 1);
    // With no files the size is 2 * 0 + 1, so even an empty table has one slot to search.
    EXPECT_EQ(l_table.m_nTableSize, 1u);
    EXPECT_EQ(l_table.GetEntryCount(), 0u);
}

TEST_F(KeyTableTest, TheKeyFileNamedFirstWinsAndExpansionsSetTheirContentFlag)
{
    WriteKeySet("chitin", "base", {{"table", kType2da, "base table"}, {"other", kType2da, "base other"}});
    WriteKeySet("xp1", "xp1", {{"table", kType2da, "xp1 table"}});
    // Cleared first, so the 1 checked below can only come from loading the xp1 key file.
    m_base.m_nContentFlags = 0;
    ASSERT_EQ(ResMan().AddKeyTableFile("HD0:xp1;HD0:chitin"), 1);
    EXPECT_EQ(m_base.m_nContentFlags, 1);
    // Both files have "table" and xp1 comes first in the list, so its bytes win. "other" is only
    // in the base set and must still be found.
    EXPECT_EQ(Demanded(Hold("table")), "xp1 table");
    EXPECT_EQ(Demanded(Hold("other")), "base other");
}

TEST_F(KeyTableTest, AListWithoutTheBaseSetDoesNotLoadWhateverCaseItIsWrittenIn)
{
    WriteKeySet("chitin", "base", {{"table", kType2da, "base"}});
    WriteKeySet("xp1", "xp1", {{"table", kType2da, "xp1"}});
    EXPECT_EQ(ResMan().AddKeyTableFile("HD0:xp1"), 0);
    EXPECT_NE(Log().find("KEY list HD0:xp1 refused: the base set hd0:chitin is missing"), std::string::npos);
    // The same list with the base set added loads, even though the name is in capitals here and in
    // lower case in the message above.
    EXPECT_EQ(ResMan().AddKeyTableFile("HD0:xp1;HD0:CHITIN"), 1);
}

TEST_F(KeyTableTest, BifIndicesOfTheSecondKeyFileFollowTheFirstFilesBifs)
{
    // chitin lists two BIFs; xp1's BIF 0 becomes BIF 2 of the table.
    BifWriter l_bifA, l_bifB, l_bifC;
    l_bifA.Add(kType2da, "a");
    l_bifB.Add(kType2da, "b");
    l_bifC.Add(kType2da, "c");
    KeyWriter l_chitin, l_xp1;
    l_chitin.AddBif("data\\a.bif", 0);
    l_chitin.AddBif("data\\b.bif", 0);
    l_chitin.AddKey("ra", kType2da, 0, 0);
    l_chitin.AddKey("rb", kType2da, 1, 0);
    l_xp1.AddBif("data\\c.bif", 0);
    // Within its own file this key says BIF 0, the same number that "ra" uses in chitin. Without
    // shifting the index, "rc" would be read from a.bif.
    l_xp1.AddKey("rc", kType2da, 0, 0);
    m_install.WriteFile("data/a.bif", l_bifA.Build());
    m_install.WriteFile("data/b.bif", l_bifB.Build());
    m_install.WriteFile("data/c.bif", l_bifC.Build());
    m_install.WriteFile("chitin.key", l_chitin.Build());
    m_install.WriteFile("xp1.key", l_xp1.Build());
    ASSERT_EQ(ResMan().AddKeyTableFile("HD0:chitin;HD0:xp1"), 1);
    ASSERT_NE(Entry("rc", kType2da), nullptr);
    // The BIF index takes the ten bits from bit 20 up. The first file's two BIFs hold 0 and 1, so
    // xp1's first one becomes 0 + 2.
    EXPECT_EQ((Entry("rc", kType2da)->m_nID >> 20) & 0x3FF, 2u);
    EXPECT_EQ(Demanded(Hold("ra")), "a");
    EXPECT_EQ(Demanded(Hold("rb")), "b");
    EXPECT_EQ(Demanded(Hold("rc")), "c");
}

TEST_F(KeyTableTest, AMissingBifFailsOnlyTheReadsOfItsResources)
{
    WriteKeySet("chitin", "base", {{"table", kType2da, "t"}});
    // Replaces the BIF with an empty file. The table still loads and the name still exists, and
    // only the demand for its bytes fails.
    m_install.WriteFile("data/base.bif", "");
    ASSERT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 1);
    EXPECT_EQ(ResMan().Exists(CResRef("table"), kType2da, nullptr), 1);
    EXPECT_EQ(Demanded(Hold("table")), "<null>");
}

TEST_F(KeyTableTest, AKeyThatNamesABifItsFileDoesNotListIsSkipped)
{
    BifWriter l_bif;
    l_bif.Add(kType2da, "good");
    KeyWriter l_key;
    l_key.AddBif("data\\base.bif", 0);
    l_key.AddKey("good", kType2da, 0, 0);
    // Names BIF 1 although the file lists only BIF 0. This key alone is dropped: the load succeeds
    // and "good" stays readable.
    l_key.AddKey("stray", kType2da, 1, 0);
    m_install.WriteFile("data/base.bif", l_bif.Build());
    m_install.WriteFile("chitin.key", l_key.Build());
    ASSERT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 1);
    EXPECT_EQ(ResMan().Exists(CResRef("stray"), kType2da, nullptr), 0);
    EXPECT_EQ(Demanded(Hold("good")), "good");
    EXPECT_NE(Log().find("KEY file HD0:chitin: 1 keys name a BIF it does not list"), std::string::npos);
}

// Each case writes a chitin.key that lies in one way; the table must refuse it with a line that
// says why, and no file may be read outside its folder.
TEST_F(KeyTableTest, LyingOrTruncatedKeyFilesAreRefusedWithALogLine)
{
    BifWriter l_bif;
    l_bif.Add(kType2da, "x");
    m_install.WriteFile("data/base.bif", l_bif.Build());
    m_install.WriteFile("secret.bif", l_bif.Build());
    KeyWriter l_writer;
    l_writer.AddBif("data\\base.bif", 0);
    l_writer.AddKey("x", kType2da, 0, 0);
    KeyWriter::Layout l_layout;
    // The layout records where the tables and names begin, so the cases can change one field of
    // this valid file without fixed offsets for them.
    const std::string l_good = l_writer.Build(&l_layout);

    struct Case {
        const char* m_pWhat;
        std::function<void(std::string&)> m_lie;
        const char* m_pLine;
    };
    // The cases patch the counts at offsets 8 and 12 and the table offsets at 16 and 20. Values
    // close to 2^32 test the range checks, since adding 16 to 0xFFFFFFF0 in 32 bits gives 0 and
    // would look as if it fitted. In "data\base.bif" the dot is character 9, and the byte just
    // before the key table is the zero that ends the name.
    const Case l_cases[] = {
        {"truncated header", [](std::string& b) { b.resize(23); }, "shorter than its 24-byte header"},
        {"wrong version", [](std::string& b) { b[5] = '2'; }, "not a KEY V1 file"},
        {"no BIF and no key", [](std::string& b) { PutU32(b, 8, 0); PutU32(b, 12, 0); }, "lists no BIF and no key"},
        {"BIF count past the end", [](std::string& b) { PutU32(b, 8, 0x10000000); }, "does not fit before the key table"},
        {"file table past the end", [](std::string& b) { PutU32(b, 16, 0xFFFFFFF0); }, "does not fit before the key table"},
        {"key count past the end", [](std::string& b) { PutU32(b, 12, 2); }, "lies outside the file"},
        {"huge key count", [](std::string& b) { PutU32(b, 12, 0xFFFFFFFF); }, "lies outside the file"},
        {"key table before the file table", [&](std::string& b) { PutU32(b, 20, 10); }, "does not fit before the key table"},
        {"name offset outside the names", [&](std::string& b) { PutU32(b, l_layout.m_nFileTableOffset + 4, 9999); },
         "BIF 0 has no usable name"},
        {"name offset before the file table", [&](std::string& b) { PutU32(b, l_layout.m_nFileTableOffset + 4, 2); },
         "BIF 0 has no usable name"},
        {"name without a dot", [&](std::string& b) { b[l_layout.m_nNamesOffset + 9] = '_'; }, "BIF 0 has no usable name"},
        {"name not terminated",
         [&](std::string& b) { b[l_layout.m_nKeyTableOffset - 1] = 'x'; }, "BIF 0 has no usable name"},
        {"name climbing out", [&](std::string& b) { b.replace(l_layout.m_nNamesOffset, 5, "..\\..");  }, "BIF 0 has no usable name"},
        {"name with a drive", [&](std::string& b) { b.replace(l_layout.m_nNamesOffset, 2, "c:"); }, "BIF 0 has no usable name"},
    };
    for (const Case& l_case : l_cases) {
        // Starts from the valid bytes again, so every case contains one lie only and the expected
        // line belongs to it.
        std::string l_bytes = l_good;
        l_case.m_lie(l_bytes);
        m_install.WriteFile("chitin.key", l_bytes);
        EXPECT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 0) << l_case.m_pWhat;
        EXPECT_NE(Log().find(l_case.m_pLine), std::string::npos) << l_case.m_pWhat;
    }
    // A refused file must not leave a half-loaded table in the list.
    EXPECT_EQ(ResMan().GetTableList(CTavKeyTable::KIND_KEY)->Count(), 0);
}

TEST_F(KeyTableTest, TooManyBifsForTheIdFieldAreRefused)
{
    KeyWriter l_key;
    // The ten-bit field can number 1024 BIFs, 0 to 1023, so 1025 is the smallest count that must
    // be refused.
    for (int i = 0; i < 1025; ++i) {
        l_key.AddBif("d.bif", 0);
    }
    m_install.WriteFile("chitin.key", l_key.Build());
    EXPECT_EQ(ResMan().AddKeyTableFile("HD0:chitin"), 0);
    EXPECT_NE(Log().find("1025 BIF files, more than a resource id can address"), std::string::npos);
}

// Random bytes behind a valid header and random mutations of a valid file: the loader must
// either refuse or load, and every demand must either deliver the resource's bytes or fail.
TEST_F(KeyTableTest, RandomAndMutatedKeyAndBifFilesNeverCrashTheLoader)
{
    BifWriter l_bif;
    l_bif.Add(kType2da, "first");
    l_bif.Add(kType2da, "second");
    const std::string l_bifBytes = l_bif.Build();
    KeyWriter l_key;
    l_key.AddBif("data\\base.bif", static_cast<uint32_t>(l_bifBytes.size()));
    l_key.AddKey("first", kType2da, 0, 0);
    l_key.AddKey("second", kType2da, 0, 1);
    const std::string l_keyBytes = l_key.Build();

    // The fixed seed gives the same sequence on every run, so a round that fails can be repeated.
    std::mt19937 l_random(1234);
    for (int l_nRound = 0; l_nRound < 200; ++l_nRound) {
        std::string l_keyCopy = l_keyBytes;
        std::string l_bifCopy = l_bifBytes;
        // Even rounds damage the KEY file and odd rounds the BIF, so one of the two is still
        // intact and loading gets further than if both were broken.
        std::string& l_target = (l_nRound % 2 == 0) ? l_keyCopy : l_bifCopy;
        const int l_nFlips = 1 + static_cast<int>(l_random() % 6);
        for (int i = 0; i < l_nFlips; ++i) {
            l_target[l_random() % l_target.size()] = static_cast<char>(l_random());
        }
        if (l_random() % 4 == 0) {
            // About one round in four also cuts the file to a random shorter length, which may be
            // 0.
            l_target.resize(l_random() % l_target.size());
        }
        m_install.WriteFile("chitin.key", l_keyCopy);
        m_install.WriteFile("data/base.bif", l_bifCopy);
        // Both answers are accepted, as a changed byte may well leave the file loadable. What
        // counts is that a loaded table delivers bytes from the BIF or nothing.
        if (ResMan().AddKeyTableFile("HD0:chitin")) {
            for (const char* l_pName : {"first", "second"}) {
                // Lives inside the loop, so it lets go of its resource before the table is removed
                // below.
                CTestHolder<kType2da> l_holder;
                l_holder.SetResRef(CResRef(l_pName));
                // Whatever is delivered was read from the BIF file itself.
                const std::string l_text = Demanded(l_holder.m_pRes);
                EXPECT_TRUE(l_text == "<null>" || l_bifCopy.find(l_text) != std::string::npos);
            }
            // Without this the table would stay loaded, and the next round would not start from
            // its own damaged files.
            ResMan().RemoveKeyTableFile("HD0:chitin");
        }
    }
}

}  // namespace
}  // namespace qdv::test
