/*
 * Checks how packed archives are opened and read through the resource manager. The tests write an
 * archive into the temporary installation, register it under an alias name without extension, and
 * then demand its resources and compare the text. Covered are the choice of extension and file
 * type, the size of the key table, descriptions, and the mapping from keys to records. The later
 * tests damage the bytes and expect either a refusal with a log line or a failure limited to
 * single resources.
 */
#include "tavbase/tavencapsulatedfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "testsupport/resfixture.h"
#include "tavbase/tavkeytable.h"
#include "testsupport/bytes.h"

namespace qdv::test {
namespace {

// Adds two lookups to ResFixture that go from a resource name to the table and the archive it was
// found in.
class EncapsulatedFileTest : public ResFixture {
protected:
    // The result stays null unless GetKeyEntry sets it, so callers check it before use.
    CTavKeyTable* Table(const char* a_pName, uint16_t a_nType = kType2da)
    {
        CTavKeyTable* l_pTable = nullptr;
        ResMan().GetKeyEntry(CResRef(a_pName), a_nType, &l_pTable, nullptr);
        return l_pTable;
    }
    // Finds an archive by the name of a resource inside it, so with several archives loaded the
    // name has to be unique to the wanted one. Gives null when the name is unknown or the packed
    // file is of another class. The pointer is borrowed from the table.
    CTavEncapsulatedFile* Archive(const char* a_pName)
    {
        CTavKeyTable* l_pTable = Table(a_pName);
        return l_pTable != nullptr ? dynamic_cast<CTavEncapsulatedFile*>(l_pTable->GetPackedFile(0).get()) : nullptr;
    }
};

// A .sav file carries the type "MOD ", not one named after its extension; "SAV " is refused and
// leaves a log line.
TEST_F(EncapsulatedFileTest, ASavedGameMustSayModAndMayBeVersionOnePointOne)
{
    WriteArchive("saves/game.sav", {{"area", kType2da, "saved"}}, "MOD ", "V1.1");
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("SAVES:game"), 1);
    EXPECT_EQ(Demanded(Hold("area")), "saved");
    ASSERT_NE(Archive("area"), nullptr);
    EXPECT_EQ(Archive("area")->m_nArchiveKind, 1);

    WriteArchive("saves/other.sav", {{"area2", kType2da, "x"}}, "SAV ", "V1.0");
    EXPECT_EQ(ResMan().AddEncapsulatedResourceFile("SAVES:other"), 0);
    EXPECT_NE(Log().find("Archive SAVES:other refused: wrong file type for its extension"), std::string::npos);
}

// The same "ERF " header is refused in a .hak file and accepted in an .erf file, so the extension
// that was found decides which type is expected.
TEST_F(EncapsulatedFileTest, TheFileTypeMustMatchTheExtensionThatOpened)
{
    WriteArchive("hak/pack.hak", {{"a", kType2da, "a"}}, "ERF ");
    EXPECT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:pack"), 0);
    WriteArchive("hak/bundle.erf", {{"b", kType2da, "b"}}, "ERF ");
    EXPECT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:bundle"), 1);
    WriteArchive("hak/wrongver.hak", {{"c", kType2da, "c"}}, "HAK ", "V2.0");
    EXPECT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:wrongver"), 0);
    EXPECT_NE(Log().find("version is neither V1.0 nor V1.1"), std::string::npos);
}

// Both files carry the type "MOD " and hold the same name, so the text read back and the archive
// kind show which one was opened.
TEST_F(EncapsulatedFileTest, AQdmFileIsPreferredToAModFileOfTheSameName)
{
    WriteArchive("modules/m.mod", {{"x", kType2da, "from mod"}}, "MOD ");
    WriteArchive("modules/m.qdm", {{"x", kType2da, "from qdm"}}, "MOD ");
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("MODULES:m"), 1);
    EXPECT_EQ(Demanded(Hold("x")), "from qdm");
    EXPECT_EQ(Archive("x")->m_nArchiveKind, 4);
}

// Integer division gives 1, 4 and 12 slots for 1, 4 and 10 entries. The two small tables are
// therefore completely full.
TEST_F(EncapsulatedFileTest, TheTableHasOnePointTwoSlotsPerEntryTruncated)
{
    for (int l_nEntries : {1, 4, 10}) {
        std::vector<FixtureRes> l_res;
        for (int i = 0; i < l_nEntries; ++i) {
            // The entry count is part of the name, because the earlier archives stay loaded and a
            // shared name could be found in the wrong table.
            l_res.push_back({"r" + std::to_string(l_nEntries) + "_" + std::to_string(i), kType2da, "d"});
        }
        const std::string l_sName = "n" + std::to_string(l_nEntries);
        WriteArchive("hak/" + l_sName + ".hak", l_res);
        ASSERT_EQ(ResMan().AddEncapsulatedResourceFile(CTavString(("HAK:" + l_sName).c_str())), 1);
        CTavKeyTable* l_pTable = Table(l_res[0].m_sName.c_str());
        ASSERT_NE(l_pTable, nullptr);
        EXPECT_EQ(l_pTable->m_nTableSize, static_cast<uint32_t>(l_nEntries * 6 / 5));
        EXPECT_EQ(l_pTable->GetEntryCount(), static_cast<uint32_t>(l_nEntries));
        // In a full table every name is still found and a missing one is not.
        for (const FixtureRes& l_one : l_res) {
            EXPECT_EQ(ResMan().Exists(CResRef(l_one.m_sName.c_str()), kType2da, nullptr), 1);
        }
        // In a full table no free slot ends the search for a missing name, so the search has to
        // stop by itself after going round.
        EXPECT_EQ(l_pTable->FindEntry(CResRef("missing"), kType2da), nullptr);
    }
}

// A string is selected by its language number, not by its position: 2 is the second of two
// entries.
TEST_F(EncapsulatedFileTest, DescriptionsAreReadByLanguageAndAnEmptyAreaGivesNone)
{
    ErfWriter l_erf("HAK ");
    l_erf.AddDescription(0, "English");
    l_erf.AddDescription(2, "Deutsch");
    l_erf.Add("a", kType2da, "a");
    m_install.WriteFile("hak/described.hak", l_erf.Build());
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:described"), 1);
    CTavString l_sText;
    ASSERT_EQ(Archive("a")->m_description.GetStringCount(), 2);
    EXPECT_EQ(Archive("a")->m_description.GetLanguageString(2, l_sText), 1);
    EXPECT_EQ(l_sText, CTavString("Deutsch"));

    std::string l_bytes = l_erf.Build();
    PutU32(l_bytes, 12, 0);  // description size 0, language count still 2
    l_bytes.replace(0, 4, "HAK ");
    m_install.WriteFile("hak/undescribed.hak", l_bytes);
    // Both archives hold "a", so the first one is removed to make the lookups below reach the
    // second.
    ResMan().RemoveEncapsulatedResourceFile("HAK:described");
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:undescribed"), 1);
    EXPECT_EQ(Archive("a")->m_description.GetStringCount(), 0);
    EXPECT_EQ(Demanded(Hold("a")), "a");
}

// The second entry has no name and type 0xFFFF, and its record points far outside the file. The
// archive must load all the same, and the entry must not be counted: the table reports 1, not 2.
TEST_F(EncapsulatedFileTest, UnfilledReservedEntriesOfTheArchiveWriterStillLoad)
{
    ErfWriter l_erf("MOD ");
    l_erf.Add("used", kType2da, "used");
    l_erf.Add("", 0xFFFF, "");
    ErfWriter::Layout l_layout;
    std::string l_bytes = l_erf.Build(&l_layout);
    // A record takes 8 bytes, so +8 and +12 are the two fields of record 1, the unused one.
    PutU32(l_bytes, l_layout.m_nResourceListOffset + 8, 0xBAADF00D);
    PutU32(l_bytes, l_layout.m_nResourceListOffset + 12, 0xBAADF00D);
    m_install.WriteFile("saves/slot.sav", l_bytes);
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("SAVES:slot"), 1);
    EXPECT_EQ(Table("used")->GetEntryCount(), 1u);
    EXPECT_EQ(Demanded(Hold("used")), "used");
}

// A key names its record by an id stored in the key, so two keys may share a record. When a name
// occurs twice the first key is kept, and the text "duplicate" is not reached.
TEST_F(EncapsulatedFileTest, KeyIdsSelectTheirRecordModuloSixteenThousandAndOutOfRangeFails)
{
    ErfWriter l_erf("HAK ");
    l_erf.Add("zero", kType2da, "zero");
    l_erf.Add("one", kType2da, "one");
    l_erf.Add("zero", kType2da, "duplicate");
    ErfWriter::Layout l_layout;
    std::string l_bytes = l_erf.Build(&l_layout);
    // A key takes 24 bytes and holds its id at offset 16, so this changes the key of "one". 16384
    // leaves 0 when divided by 16384, which selects record 0 and the text "zero".
    PutU32(l_bytes, l_layout.m_nKeyListOffset + 24 * 1 + 16, 16384 + 0);  // "one" reads record 0
    m_install.WriteFile("hak/ids.hak", l_bytes);
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:ids"), 1);
    EXPECT_EQ(Demanded(Hold("zero")), "zero") << "the first of a duplicate name wins";
    EXPECT_EQ(Demanded(Hold("one")), "zero");

    // The archive has records 0 to 2, so 3 is the first id out of range. The archive still loads
    // again, and just the demand for "one" fails.
    PutU32(l_bytes, l_layout.m_nKeyListOffset + 24 * 1 + 16, 3);
    m_install.WriteFile("hak/ids.hak", l_bytes);
    ASSERT_EQ(ResMan().UpdateEncapsulatedResourceFile("HAK:ids"), 1);
    EXPECT_EQ(Demanded(Hold("one", 0)), "<null>");
}

TEST_F(EncapsulatedFileTest, LyingOrTruncatedArchivesAreRefusedWithALogLine)
{
    ErfWriter l_erf("HAK ");
    l_erf.AddDescription(0, "text");
    l_erf.Add("a", kType2da, "alpha");
    l_erf.Add("b", kType2da, "beta");
    ErfWriter::Layout l_layout;
    const std::string l_good = l_erf.Build(&l_layout);
    struct Case {
        const char* m_pWhat;
        std::function<void(std::string&)> m_lie;
        const char* m_pLine;
    };
    // Each case changes one header field or the length of a good file. Offset 12 holds the
    // description size, 16 the entry count, 24 and 28 the positions of the two lists. For the two
    // entries here the lists take 48 and 16 bytes: added to 0xFFFFFFF0 in 32 bits, the ends would
    // wrap to 32 and 0 and seem to lie inside the file.
    const Case l_cases[] = {
        {"truncated header", [](std::string& b) { b.resize(159); }, "shorter than its 160-byte header"},
        {"no entries", [](std::string& b) { PutU32(b, 16, 0); }, "it holds no resources"},
        {"entry count past the end", [](std::string& b) { PutU32(b, 16, 1000); }, "key list lies outside the file"},
        {"huge entry count", [](std::string& b) { PutU32(b, 16, 0xFFFFFFFF); }, "key list lies outside the file"},
        {"key list past the end", [](std::string& b) { PutU32(b, 24, 0xFFFFFFF0); }, "key list lies outside the file"},
        {"resource list past the end", [](std::string& b) { PutU32(b, 28, 0xFFFFFFF0); },
         "resource list lies outside the file"},
        {"description past the end", [](std::string& b) { PutU32(b, 12, 0x7FFFFFFF); }, "description lies outside"},
        {"cut inside the lists", [&](std::string& b) { b.resize(l_layout.m_nResourceListOffset + 4); },
         "resource list lies outside the file"},
    };
    for (const Case& l_case : l_cases) {
        // A fresh copy per case, so the changes do not add up.
        std::string l_bytes = l_good;
        l_case.m_lie(l_bytes);
        m_install.WriteFile("hak/liar.hak", l_bytes);
        EXPECT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:liar"), 0) << l_case.m_pWhat;
        EXPECT_NE(Log().find(l_case.m_pLine), std::string::npos) << l_case.m_pWhat;
    }
    // A refused archive must not leave a half-built table registered.
    EXPECT_EQ(ResMan().GetTableList(CTavKeyTable::KIND_ENCAPSULATED)->Count(), 0);
}

// Record positions are not a condition for loading the archive; a bad one shows up when its
// resource is demanded.
TEST_F(EncapsulatedFileTest, AResourceRecordOutsideTheFileFailsOnlyThatResource)
{
    ErfWriter l_erf("HAK ");
    l_erf.Add("good", kType2da, "good");
    l_erf.Add("bad", kType2da, "bad");
    ErfWriter::Layout l_layout;
    std::string l_bytes = l_erf.Build(&l_layout);
    // Moves the start of "bad" to two bytes before the end of the file. Its three bytes would run
    // one byte past it.
    PutU32(l_bytes, l_layout.m_nResourceListOffset + 8, static_cast<uint32_t>(l_bytes.size()) - 2);
    m_install.WriteFile("hak/part.hak", l_bytes);
    ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:part"), 1);
    const int64_t l_nAvailable = ResMan().GetAvailableMemory();
    EXPECT_EQ(Demanded(Hold("bad")), "<null>");
    // A failed demand has to give back whatever memory it had set aside, or repeated failures
    // would use up the budget.
    EXPECT_EQ(ResMan().GetAvailableMemory(), l_nAvailable);
    EXPECT_NE(Log().find("Resource bad (type 2017): no readable record in HAK:part"), std::string::npos);
    EXPECT_EQ(Demanded(Hold("good")), "good");
}

// The seed is fixed, so a failing round comes back on the next run with the same bytes.
TEST_F(EncapsulatedFileTest, RandomAndMutatedArchivesNeverCrashTheReader)
{
    ErfWriter l_erf("HAK ");
    l_erf.AddDescription(0, "text");
    l_erf.Add("a", kType2da, "alpha");
    l_erf.Add("b", kType2da, "beta");
    const std::string l_good = l_erf.Build();
    std::mt19937 l_random(99);
    for (int l_nRound = 0; l_nRound < 200; ++l_nRound) {
        std::string l_bytes = l_good;
        const int l_nFlips = 1 + static_cast<int>(l_random() % 8);
        for (int i = 0; i < l_nFlips; ++i) {
            // Most flips land in the header and the lists, where the counts and offsets are.
            const size_t l_nAt = (l_random() % 3 != 0) ? l_random() % 64 : 160 + l_random() % (l_bytes.size() - 160);
            l_bytes[l_nAt] = static_cast<char>(l_random());
        }
        // About one round in four also cuts the file to a random shorter length, possibly to
        // nothing.
        if (l_random() % 4 == 0) {
            l_bytes.resize(l_random() % l_bytes.size());
        }
        m_install.WriteFile("hak/fuzz.hak", l_bytes);
        // Refusal is a valid outcome. If the archive is accepted, a resource may fail or may give
        // wrong text, but the text has to occur in the file, which shows it was not read from
        // beyond its end.
        if (ResMan().AddEncapsulatedResourceFile("HAK:fuzz")) {
            for (const char* l_pName : {"a", "b"}) {
                // Lives inside the loop body, so the hold on the resource has ended before the
                // archive is removed below.
                CTestHolder<kType2da> l_holder;
                l_holder.SetResRef(CResRef(l_pName));
                const std::string l_text = Demanded(l_holder.m_pRes);
                EXPECT_TRUE(l_text == "<null>" || l_bytes.find(l_text) != std::string::npos);
            }
            // Frees the name for the next round, which writes the same path again.
            ResMan().RemoveEncapsulatedResourceFile("HAK:fuzz");
        }
    }
}

}  // namespace
}  // namespace qdv::test
