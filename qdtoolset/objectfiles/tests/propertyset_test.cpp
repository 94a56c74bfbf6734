/*
 * Exercises TPropertySet, which keeps event scripts and spell lists in an ini file. Scripts stand
 * in [ResRefs] under the event's name, with its talk table caption as a second key; spells stand
 * in one section per list, [Spells3] for list 3, as Count and numbered keys. The tests write or
 * build such a file, and after Save they mostly look at it through a second set or the plain ini
 * reader, so that the file is judged and not the memory of the set that wrote it.
 */
#include "qdtoolset/propertyset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/ini.h"
#include "tavbase/tlktable.h"
#include "testsupport/toolsetfixture.h"
#include "testsupport/tlkwriter.h"

namespace propertyset_test {

// The caption of the heartbeat event as this talk table words it.
constexpr int32_t kHeartbeatCaption = 5;

class PropertySetTest : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // Entry 5 reads "Heartbeat"; the others keep their numbered text, so caption 7 is "#7".
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(10, {{kHeartbeatCaption, "Heartbeat"}})));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
        // Only the path is set here. A test that does not call WriteSet starts with no file.
        m_sFile = m_install.Path("set.ini");
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a set
    // opens the file.
    void WriteSet(const std::string& a_sText) { std::ofstream(m_sFile, std::ios::binary) << a_sText; }
    std::string ReadSet() const
    {
        std::ifstream l_in(m_sFile, std::ios::binary);
        std::stringstream l_text;
        l_text << l_in.rdbuf();
        return l_text.str();
    }

    void TearDown() override
    {
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }

    std::unique_ptr<CTlkTable> m_pTable;
    std::string m_sFile;
};

TEST_F(PropertySetTest, TheEventNameWinsOverTheCaptionAndTheCaptionIsTheFallback)
{
    WriteSet("[ResRefs]\nHeartbeat=by_caption\nOnHeartbeat=by_name\nOnDeath=\n");
    TPropertySet l_set(CTavString(m_sFile.c_str()));
    CTavString l_sValue("untouched");
    // Both keys are present, and the one named after the event is taken.
    ASSERT_TRUE(l_set.ReadEntry(l_sValue, "OnHeartbeat", kHeartbeatCaption));
    EXPECT_STREQ(l_sValue.CStr(), "by_name");
    // A caption of -1 means there is no second key to try.
    ASSERT_TRUE(l_set.ReadEntry(l_sValue, "OnDeath", -1));
    EXPECT_STREQ(l_sValue.CStr(), "") << "a key present with no value is an empty script";

    WriteSet("[ResRefs]\nHeartbeat=by_caption\n");
    // Opening again must drop the entries read before; otherwise "OnHeartbeat" would still give
    // by_name.
    l_set.Open(CTavString(m_sFile.c_str()));
    ASSERT_TRUE(l_set.ReadEntry(l_sValue, "OnHeartbeat", kHeartbeatCaption));
    EXPECT_STREQ(l_sValue.CStr(), "by_caption");
    l_sValue = "untouched";
    // The file now holds only the caption key, so with no caption, or with one that is not in the
    // file, the read fails and leaves the output as it was.
    EXPECT_FALSE(l_set.ReadEntry(l_sValue, "OnHeartbeat", -1));
    EXPECT_FALSE(l_set.ReadEntry(l_sValue, "OnSpawn", 6));
    EXPECT_STREQ(l_sValue.CStr(), "untouched");
}

TEST_F(PropertySetTest, WritingUpdatesAnExistingCaptionKeyAndNeverCreatesOne)
{
    WriteSet("[ResRefs]\nHeartbeat=old\n");
    TPropertySet l_set(CTavString(m_sFile.c_str()));
    // The file already has "Heartbeat", so the script goes under both that key and "OnHeartbeat".
    l_set.WriteEntry("nw_c2_default1", "OnHeartbeat", kHeartbeatCaption);
    // Caption 7 is "#7", which the file lacks, so only "OnDeath" may be written; the search for
    // "#7" at the end checks this.
    l_set.WriteEntry("nw_c2_default7", "OnDeath", 7);
    // A value the file could not give back as written is refused, the script kept.
    l_set.WriteEntry("two\nlines", "OnHeartbeat", kHeartbeatCaption);
    ASSERT_TRUE(l_set.Save());

    TPropertySet l_again(CTavString(m_sFile.c_str()));
    CTavString l_sValue;
    ASSERT_TRUE(l_again.ReadEntry(l_sValue, "OnHeartbeat", -1));
    EXPECT_STREQ(l_sValue.CStr(), "nw_c2_default1");
    std::string l_sCaption;
    ASSERT_TRUE(qdv::ini::ReadValue(m_sFile, "ResRefs", "Heartbeat", l_sCaption));
    EXPECT_EQ(l_sCaption, "nw_c2_default1");
    EXPECT_EQ(ReadSet().find("#7"), std::string::npos) << ReadSet();
}

TEST_F(PropertySetTest, SpellListsRunFromSpell000WithoutGaps)
{
    TPropertySet l_set(CTavString(m_sFile.c_str()));
    // A file that does not exist counts as an empty list.
    EXPECT_EQ(l_set.SpellCount(3), 0);
    // 65535 and 255 are the largest values a 16-bit and an 8-bit field can hold, and must come
    // back unchanged as decimal text.
    l_set.AddSpell(3, 65535, 255, 8);
    ASSERT_TRUE(l_set.Save());
    std::string l_sValue;
    ASSERT_TRUE(qdv::ini::ReadValue(m_sFile, "Spells3", "Spell000", l_sValue));
    EXPECT_EQ(l_sValue, "65535,255,8");
    ASSERT_TRUE(qdv::ini::ReadValue(m_sFile, "Spells3", "Count", l_sValue));
    EXPECT_EQ(l_sValue, "1");

    // Index 0 is taken, so spell n lands at index n and the list ends with 1001 spells. The last
    // key is Spell1000: three digits are the least width, not a limit.
    for (int32_t l_n = 1; l_n < 1001; ++l_n) {
        l_set.AddSpell(3, static_cast<uint16_t>(l_n), 1, 0);
    }
    ASSERT_TRUE(l_set.Save());
    TPropertySet l_again(CTavString(m_sFile.c_str()));
    EXPECT_EQ(l_again.SpellCount(3), 1001);
    uint16_t l_nSpell = 0;
    uint8_t l_nFlags = 0;
    uint8_t l_nMeta = 0;
    l_again.ReadSpell(3, 1000, l_nSpell, l_nFlags, l_nMeta);
    EXPECT_EQ(l_nSpell, 1000);
    EXPECT_TRUE(qdv::ini::ReadValue(m_sFile, "Spells3", "Spell1000", l_sValue));

    l_again.ClearSpells(3);
    ASSERT_TRUE(l_again.Save());
    // Clearing removes the whole section and does not leave a Count of 0 behind.
    EXPECT_EQ(ReadSet().find("Spells3"), std::string::npos);
    EXPECT_EQ(l_again.SpellCount(3), 0);
}

struct SpellText {
    const char* m_pName;
    const char* m_pValue;
    bool m_bRead;
};

// GoogleTest finds this by argument type and prints the case's name in messages in place of its
// raw bytes.
void PrintTo(const SpellText& a_case, std::ostream* a_pStream) { *a_pStream << a_case.m_pName; }

class PropertySetSpellTextTest : public PropertySetTest, public ::testing::WithParamInterface<SpellText> {};

TEST_P(PropertySetSpellTextTest, OnlyThreeNumbersReachTheOutputs)
{
    WriteSet(std::string("[Spells0]\nCount=1\nSpell000=") + GetParam().m_pValue + "\n");
    TPropertySet l_set(CTavString(m_sFile.c_str()));
    // 7 differs from the expected 12, 1 and 4, so it shows an output that was not written. Reading
    // is all or nothing: "1,2" must not leave its 1 in l_nSpell.
    uint16_t l_nSpell = 7;
    uint8_t l_nFlags = 7;
    uint8_t l_nMeta = 7;
    l_set.ReadSpell(0, 0, l_nSpell, l_nFlags, l_nMeta);
    if (GetParam().m_bRead) {
        EXPECT_EQ(l_nSpell, 12);
        EXPECT_EQ(l_nFlags, 1);
        EXPECT_EQ(l_nMeta, 4);
    } else {
        EXPECT_EQ(l_nSpell, 7);
        EXPECT_EQ(l_nFlags, 7);
        EXPECT_EQ(l_nMeta, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PropertySetSpellTextTest,
                         ::testing::Values(SpellText{"ThreeNumbers", "12,1,4", true},
                                           SpellText{"BlanksAfterCommas", "12, 1, 4", true},
                                           SpellText{"TwoNumbers", "1,2", false},
                                           SpellText{"Words", "a,b,c", false},
                                           SpellText{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<SpellText>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace propertyset_test
