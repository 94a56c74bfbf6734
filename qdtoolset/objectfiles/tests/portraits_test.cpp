/*
 * Checks the lookup between portrait image names and rows of portraits.2da in both directions, and
 * the captions of resource type numbers. GetPortraitId finds the row whose base name follows
 * "po_"; GetPortraitBaseResRef builds the name back from a row and a size letter. Both use the
 * table in the work folder unless the caller hands one in. The caption tests need an open talk
 * table, because the expected texts are its numbered entries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "qdtoolset/portraits.h"
#include "tavbase/resref.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

// Row 0 is the first portrait; rows 2 and 3 share a base name; row 4 has none.
constexpr const char* kPortraits =
    "2DA V2.0\n\n   Label BaseResRef\n0 first hu_m_01_\n1 elf EL_F_02_\n2 dwarfa dw_m_03_\n3 dwarfb dw_m_03_\n"
    "4 blank ****\n";

// The table is written by the tests that want it and not in SetUp, so that others can run with no
// table at all.
class PortraitLookup : public qdv::test::ToolsetFixture {
protected:
    void WriteTable() { ASSERT_TRUE(WriteWorkFile("portraits.2da", kPortraits)); }
};

TEST_F(PortraitLookup, RowsOfImageNames)
{
    WriteTable();
    struct Case {
        const char* m_pResRef;
        uint16_t m_nRow;
    };
    // An unknown or empty name gives 0, which is also the first portrait's row, so a caller cannot
    // tell the two apart. Case is ignored, and of rows 2 and 3 with the same base name the first
    // wins.
    for (const Case& r_case : {Case{"po_hu_m_01_", 0}, Case{"po_nobody", 0}, Case{"PO_el_f_02_", 1},
                               Case{"po_dw_m_03_", 2}, Case{"", 0}}) {
        SCOPED_TRACE(r_case.m_pResRef);
        // The three overloads must agree on each name.
        EXPECT_EQ(GetPortraitId(CTavString(r_case.m_pResRef)), r_case.m_nRow);
        EXPECT_EQ(GetPortraitId(CResRef(r_case.m_pResRef)), r_case.m_nRow);
        EXPECT_EQ(GetPortraitId(QString::fromLatin1(r_case.m_pResRef)), r_case.m_nRow);
    }
}

TEST_F(PortraitLookup, AGivenTableIsReadAndStaysTheCallers)
{
    C2DA l_table;
    // Skips the eight characters of "2DA V2.0", so the text handed over starts after the
    // signature.
    const std::string l_sText(kPortraits + 8);
    ASSERT_EQ(l_table.Load2DArrayFromText(l_sText.data(), static_cast<uint32_t>(l_sText.size())), 1);
    // No table file exists: only the given table can answer.
    EXPECT_EQ(GetPortraitId(CTavString("po_el_f_02_"), &l_table), 1);
    EXPECT_EQ(GetPortraitBaseResRef(1, 's', &l_table), CTavString("po_el_f_02_s"));
    // The five rows are still there, so the lookups did not empty the caller's table.
    EXPECT_EQ(l_table.m_nNumRows, 5);
}

TEST_F(PortraitLookup, ImageNamesOfRows)
{
    WriteTable();
    struct Case {
        uint16_t m_nRow;
        char m_cSize;
        const char* m_pName;
    };
    // Of the letters tried here, the small m, h and t are appended; an unknown letter, a capital
    // or a zero gives the name without a size. Row 4 has no base name and row 99 does not exist,
    // and both give an empty name, not a bare "po_".
    for (const Case& r_case : {Case{1, 'm', "po_el_f_02_m"}, Case{1, 'h', "po_el_f_02_h"}, Case{1, 't', "po_el_f_02_t"},
                               Case{1, 'x', "po_el_f_02_"}, Case{1, 'M', "po_el_f_02_"}, Case{1, '\0', "po_el_f_02_"},
                               Case{4, 'm', ""}, Case{99, 'm', ""}}) {
        SCOPED_TRACE(std::string(1, r_case.m_cSize) + " row " + std::to_string(r_case.m_nRow));
        EXPECT_EQ(GetPortraitBaseResRef(r_case.m_nRow, r_case.m_cSize), CTavString(r_case.m_pName));
    }
}

TEST_F(PortraitLookup, NoTableGivesNothing)
{
    EXPECT_EQ(GetPortraitId(CTavString("po_hu_m_01_")), 0);
    EXPECT_EQ(GetPortraitBaseResRef(0, 'm'), CTavString());
}

class ResTypeCaption : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // 70000 entries are enough to cover the highest caption used below, 62020.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000)));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
    }
    void TearDown() override
    {
        // The talk table goes before the install folder it was opened from is torn down.
        m_pTalk.reset();
        ToolsetFixture::TearDown();
    }
    std::unique_ptr<CTlkTable> m_pTalk;
};

TEST_F(ResTypeCaption, TheElevenTypesAndNoOther)
{
    struct Case {
        int32_t m_nType;
        const char* m_pCaption;
    };
    // The last three types have no caption and must give an empty string.
    for (const Case& r_case :
         {Case{2012, "#7373"}, Case{2025, "#6586"}, Case{2027, "#7241"}, Case{2029, "#7382"}, Case{2032, "#7167"},
          Case{2035, "#62018"}, Case{2040, "#6587"}, Case{2042, "#62019"}, Case{2044, "#6591"}, Case{2051, "#62020"},
          Case{2058, "#6588"}, Case{2024, ""}, Case{2014, ""}, Case{2009, ""}}) {
        SCOPED_TRACE(r_case.m_nType);
        EXPECT_EQ(GetResTypeCaption(r_case.m_nType), CTavString(r_case.m_pCaption));
    }
}

}  // namespace
