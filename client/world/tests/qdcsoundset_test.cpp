// Creature voices: the sound set table read from the installation's "SoundSet" table, and a
// creature taking the sound-set file of a row, whose entries give its voice lines.
#include "clientworld/qdcsoundset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "clientworld/qdccreature.h"
#include "tavbase/tlktable.h"
#include "testsupport/resloadfixture.h"
#include "testsupport/ssfwriter.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

constexpr uint32_t kNoText = 0xFFFFFFFFu;

const char* const kSoundSets =
    "2DA V2.0\n\n"
    "   LABEL    RESREF     STRREF  GENDER  TYPE\n"
    "0  Goblin   VS_Goblin  0       0       2\n"
    "1  Elder    vs_elder   1       1       257\n"
    "2  Silent   ****       ****    ****    ****\n"
    "3  Lost     vs_lost    2       0       0\n";
const char* const kSoundSetTypes = "2DA V2.0\n\n   LABEL\n0  Monster\n";

class SoundSetTest : public ResLoadFixture {
protected:
    void SetUp() override
    {
        ResLoadFixture::SetUp();
        TlkWriter l_writer;
        l_writer.AddText("Goblin voice");
        l_writer.AddText("Elder voice");
        l_writer.AddText("Attack!");
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", l_writer.Build()));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
        Put("soundset.2da", kSoundSets);
        Put("soundsettype.2da", kSoundSetTypes);
        Put("vs_goblin.ssf",
            SoundSetFileBytes({{true, "vs_gob_attack", 2}, {false, "", kNoText}, {true, "vs_gob_pain", kNoText}}));
        Put("vs_elder.ssf", SoundSetFileBytes({{true, "vs_eld_hello", 1}}));
    }
    void TearDown() override
    {
        g_pTlkTable = nullptr;
        ResLoadFixture::TearDown();
    }
    std::unique_ptr<CTlkTable> m_pTalk;
};

TEST_F(SoundSetTest, TheTableGivesEachRowsFileGenderTypeAndNameAndNothingPastItsRows)
{
    CQDCSoundSetTable l_table;
    ASSERT_EQ(l_table.GetRowCount(), 4u);
    EXPECT_EQ(l_table.GetResRef(0), CResRef("vs_goblin")) << "names are kept in lower case";
    EXPECT_STREQ(l_table.GetName(0).CStr(), "Goblin voice");
    EXPECT_EQ(l_table.GetType(0), 2);
    EXPECT_EQ(l_table.GetGender(1), 1);
    EXPECT_EQ(l_table.GetType(1), 1) << "the low byte of the cell";
    EXPECT_STREQ(l_table.GetName(1).CStr(), "Elder voice");
    // Empty cells give an empty name and zeros.
    EXPECT_TRUE(l_table.GetResRef(2).IsEmpty());
    EXPECT_EQ(l_table.GetGender(2), 0);
    // The row at the count and beyond.
    for (const uint16_t l_nRow : {uint16_t{4}, uint16_t{0xFFFF}}) {
        EXPECT_TRUE(l_table.GetResRef(l_nRow).IsEmpty()) << l_nRow;
        EXPECT_EQ(l_table.GetGender(l_nRow), 0);
        EXPECT_EQ(l_table.GetType(l_nRow), 0);
        EXPECT_TRUE(l_table.GetName(l_nRow).IsEmpty());
    }

    // A module's own table replaces every row on reload.
    Put("soundset.2da", "2DA V2.0\n\n   RESREF    GENDER\n0  vs_other  1\n");
    l_table.Reload();
    ASSERT_EQ(l_table.GetRowCount(), 1u);
    EXPECT_EQ(l_table.GetResRef(0), CResRef("vs_other"));
    EXPECT_EQ(l_table.GetGender(0), 1);
    EXPECT_TRUE(l_table.GetResRef(1).IsEmpty());
}

TEST_F(SoundSetTest, WithoutTheTypesTableTheTableStaysEmpty)
{
    ASSERT_TRUE(std::filesystem::remove(m_install.Path("override/soundsettype.2da")));
    ASSERT_EQ(ResMan().UpdateResourceDirectory("OVERRIDE:"), 1);
    CQDCSoundSetTable l_table;
    EXPECT_EQ(l_table.GetRowCount(), 0u);
    EXPECT_TRUE(l_table.GetResRef(0).IsEmpty());
}

TEST_F(SoundSetTest, ACreatureSaysTheEntriesOfItsRowsFile)
{
    CQDCSoundSetTable l_table;
    CQDCCreature l_creature(0x80000010u);
    CTavString l_sText;
    CResRef l_cSound;
    EXPECT_EQ(l_creature.GetSoundSetEntry(0, l_sText, l_cSound), 0) << "no sound set yet";

    l_creature.SetSoundSet(0, &l_table);
    EXPECT_EQ(l_creature.m_nSoundSet, 0);
    ASSERT_EQ(l_creature.GetSoundSetEntry(0, l_sText, l_cSound), 1);
    EXPECT_STREQ(l_sText.CStr(), "Attack!");
    EXPECT_EQ(l_cSound, CResRef("vs_gob_attack"));
    // An entry without offset, one without text and one past the file's count read empty.
    for (const uint16_t l_nEntry : {uint16_t{1}, uint16_t{3}}) {
        ASSERT_EQ(l_creature.GetSoundSetEntry(l_nEntry, l_sText, l_cSound), 1);
        EXPECT_TRUE(l_sText.IsEmpty()) << l_nEntry;
        EXPECT_TRUE(l_cSound.IsEmpty()) << l_nEntry;
    }
    ASSERT_EQ(l_creature.GetSoundSetEntry(2, l_sText, l_cSound), 1);
    EXPECT_TRUE(l_sText.IsEmpty());
    EXPECT_EQ(l_cSound, CResRef("vs_gob_pain"));

    // Another row's file replaces the set.
    l_creature.SetSoundSet(1, &l_table);
    ASSERT_EQ(l_creature.GetSoundSetEntry(0, l_sText, l_cSound), 1);
    EXPECT_EQ(l_cSound, CResRef("vs_eld_hello"));
    EXPECT_EQ(l_creature.GetSoundSetEntry(2, l_sText, l_cSound), 1);
    EXPECT_TRUE(l_cSound.IsEmpty());

    // No set, a row without a file, a file the installation lacks, a row past the table.
    for (const uint16_t l_nRow : {uint16_t{0xFFFF}, uint16_t{2}, uint16_t{3}, uint16_t{9}}) {
        l_creature.SetSoundSet(l_nRow, &l_table);
        EXPECT_EQ(l_creature.m_nSoundSet, l_nRow);
        EXPECT_EQ(l_creature.GetSoundSetEntry(0, l_sText, l_cSound), 0) << l_nRow;
    }
    EXPECT_EQ(l_creature.m_pSoundSetFile, nullptr);
}

TEST_F(SoundSetTest, AHolderReadsItsFilesEntriesAndKeepsTheFileForTheSameName)
{
    CQDCSoundSet l_set(CResRef("VS_Goblin"));
    ASSERT_NE(l_set.m_pRes, nullptr);
    CResSSF* l_pFile = l_set.m_pRes;
    ASSERT_NE(l_pFile->Demand(), nullptr);
    CQDCSoundSetEntry l_entry;
    l_entry.m_sText = CTavString("kept");
    ASSERT_EQ(l_set.GetEntry(0, l_entry), 1);
    EXPECT_STREQ(l_entry.m_sText.CStr(), "Attack!");
    EXPECT_EQ(l_entry.m_cSound, CResRef("vs_gob_attack"));
    // Without a text the caller's text stays; without an offset or past the count, no entry.
    l_entry.m_sText = CTavString("kept");
    ASSERT_EQ(l_set.GetEntry(2, l_entry), 1);
    EXPECT_STREQ(l_entry.m_sText.CStr(), "kept");
    EXPECT_EQ(l_entry.m_cSound, CResRef("vs_gob_pain"));
    EXPECT_EQ(l_set.GetEntry(1, l_entry), 0);
    EXPECT_EQ(l_set.GetEntry(3, l_entry), 0);

    // The same name again neither lets the file go nor fetches it anew: the demand still holds.
    l_set.SetResRef(CResRef("vs_goblin"));
    EXPECT_EQ(l_set.m_pRes, l_pFile);
    EXPECT_EQ(l_pFile->GetDemands(), 1u);
    EXPECT_EQ(l_set.GetEntry(0, l_entry), 1);
    l_pFile->Release();

    // A file cut inside its entry table has no entries; a file the installation lacks, no data.
    const std::string l_bytes = SoundSetFileBytes({{true, "vs_cut_a", 2}, {true, "vs_cut_b", 2}});
    Put("vs_cut.ssf", l_bytes.substr(0, 44));
    CQDCSoundSet l_cut(CResRef("vs_cut"));
    l_cut.m_pRes->Demand();
    EXPECT_EQ(l_cut.GetEntry(0, l_entry), 0);
    l_cut.m_pRes->Release();
    CQDCSoundSet l_lost(CResRef("vs_nowhere"));
    EXPECT_EQ(l_lost.m_pRes->Demand(), nullptr);
    EXPECT_EQ(l_lost.GetEntry(0, l_entry), 0);
}

}  // namespace
}  // namespace qdv::test
