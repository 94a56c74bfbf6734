/*
 * Checks C2DA in two ways: table texts parsed straight from memory through Load, and tables found
 * by name through the resource manager, from loose files and a module archive. Lookups yield both
 * an answer and a value, and a failed lookup still writes a value: nothing or zero for an empty
 * cell, the table's default for a place outside the table. The resource tests also follow the
 * demand count of the underlying resource and which of two copies of a table a value is read from.
 */
#include "tavbase/twoda.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/resfixture.h"

namespace twoda_test {

// Parses a table text (what follows the eight header bytes) from an exactly sized buffer, so
// that a read past its end would be one past the allocation.
int Load(C2DA& r_table, const std::string& a_sText)
{
    // Unlike std::string, the vector adds no terminator after the text. For an empty text its data
    // pointer may be null, together with a size of 0.
    std::vector<char> l_buffer(a_sText.begin(), a_sText.end());
    return r_table.Load2DArrayFromText(l_buffer.data(), static_cast<uint32_t>(l_buffer.size()));
}

struct IntLookup {
    int m_nAnswer;
    int32_t m_nValue;
    bool operator==(const IntLookup&) const = default;
};

IntLookup Int(const C2DA& a_table, int32_t a_nRow, int32_t a_nColumn)
{
    // Starting values that no test expects, so that a lookup which writes nothing shows up in the
    // comparison.
    IntLookup l_lookup{-1, -7};
    l_lookup.m_nAnswer = a_table.GetINTEntry(a_nRow, a_nColumn, l_lookup.m_nValue);
    return l_lookup;
}

std::string Text(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int* r_pAnswer = nullptr)
{
    CTavString l_sValue("stale");
    const int l_nAnswer = a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue);
    if (r_pAnswer != nullptr) {
        *r_pAnswer = l_nAnswer;
    }
    return l_sValue.CStr();
}

// Of the two leading line ends the first closes the header line. The row "0 1" has a label and one
// cell, so column B is filled with the default 5 and answers 1, while row 1 does not exist and
// yields the same 5 with answer 0.
TEST(TwoDA, EveryDefaultLineFormSetsTheDefault)
{
    const char* l_aForms[] = {
        "DEFAULT: 5", "DEFAULT:5", "default : 5", "DEFAULT 5", "Default :5", "  DEFAULT:\t5  ignored words",
    };
    for (const char* l_pForm : l_aForms) {
        C2DA l_table;
        ASSERT_EQ(Load(l_table, std::string("\r\n\r\n") + l_pForm + "\r\n\r\n   A  B\r\n0 1\r\n"), 1) << l_pForm;
        EXPECT_EQ(l_table.m_sDefault, "5") << l_pForm;
        EXPECT_EQ(l_table.m_nNumColumns, 2) << l_pForm;
        EXPECT_EQ(l_table.m_nNumRows, 1) << l_pForm;
        EXPECT_EQ(Int(l_table, 0, 0), (IntLookup{1, 1})) << l_pForm;
        EXPECT_EQ(Int(l_table, 0, 1), (IntLookup{1, 5})) << l_pForm;  // missing from the short row
        EXPECT_EQ(Int(l_table, 1, 0), (IntLookup{0, 5})) << l_pForm;  // out of range
    }

    // The default's value must stand on the same line; otherwise "A" would be taken as the value
    // and the column line would be lost.
    C2DA l_noValue;
    ASSERT_EQ(Load(l_noValue, "\nDEFAULT:\nA\n0\n"), 1);
    EXPECT_TRUE(l_noValue.m_sDefault.IsEmpty());
    EXPECT_EQ(l_noValue.GetColumnIndex("a"), 0);
}

// Three cases are kept apart: "****" answers 0 and writes an empty text or 0; a cell missing from
// a short row answers 1 with the default; a row or column outside the table answers 0 but still
// writes the default.
TEST(TwoDA, EmptyCellsAndOutOfRangeLookupsAnswerZeroWithDifferentValues)
{
    C2DA l_table;
    ASSERT_EQ(Load(l_table, "\nDEFAULT: 5\n Name Cost Weight\n0 Sword 15 2.5\n1 **** **** ****\n2 Dagger\n"), 1);

    struct Case {
        int32_t m_nRow;
        const char* m_pColumn;
        int m_nAnswer;
        const char* m_pText;
        float m_fValue;
        int32_t m_nValue;
    };
    const Case l_aCases[] = {
        {0, "Cost", 1, "15", 15.0f, 15},
        {0, "weight", 1, "2.5", 2.5f, 2},
        {1, "Name", 0, "", 0.0f, 0},        // "****"
        {1, "Weight", 0, "", 0.0f, 0},
        {2, "Cost", 1, "5", 5.0f, 5},       // short row: the default stands in the cell
        {3, "Cost", 0, "5", 5.0f, 5},       // row past the end
        {-1, "Cost", 0, "5", 5.0f, 5},
        {0, "Price", 0, "5", 5.0f, 5},      // no such column
    };
    for (const Case& l_case : l_aCases) {
        int l_nAnswer = -1;
        EXPECT_EQ(Text(l_table, l_case.m_nRow, l_case.m_pColumn, &l_nAnswer), l_case.m_pText)
            << l_case.m_nRow << l_case.m_pColumn;
        EXPECT_EQ(l_nAnswer, l_case.m_nAnswer) << l_case.m_nRow << l_case.m_pColumn;
        float l_fValue = -1.0f;
        EXPECT_EQ(l_table.GetFLOATEntry(l_case.m_nRow, CTavString(l_case.m_pColumn), l_fValue), l_case.m_nAnswer);
        EXPECT_EQ(l_fValue, l_case.m_fValue) << l_case.m_nRow << l_case.m_pColumn;
        int32_t l_nValue = -1;
        EXPECT_EQ(l_table.GetINTEntry(l_case.m_nRow, CTavString(l_case.m_pColumn), l_nValue), l_case.m_nAnswer);
        EXPECT_EQ(l_nValue, l_case.m_nValue) << l_case.m_nRow << l_case.m_pColumn;
    }
    EXPECT_EQ(Int(l_table, 0, 3), (IntLookup{0, 5}));
    EXPECT_EQ(Int(l_table, 0, -1), (IntLookup{0, 5}));
}

// Text that is not a number still answers 1, since the cell is not empty, and reads as 0. Results
// are limited to 32 bits whatever the size of long: "0xFFFFFFFF" becomes INT32_MAX, not -1.
TEST(TwoDA, IntegerCellsReadHexOnlyAfterZeroXAndGiveThirtyTwoBitResults)
{
    struct Case {
        const char* m_pCell;
        int32_t m_nValue;
    };
    const Case l_aCases[] = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x", 0},  // too short for hexadecimal: decimal 0
        {"-12", -12},
        {"abc", 0},
        {"12abc", 12},
        {"\" 42\"", 42},
        {"0x7FFFFFFF", INT32_MAX},
        {"0xFFFFFFFF", INT32_MAX},  // a 32-bit long saturates
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"0xZ", 0},
        {"017", 17},  // decimal, not octal
    };
    for (const Case& l_case : l_aCases) {
        C2DA l_table;
        ASSERT_EQ(Load(l_table, std::string("\nValue\n0 ") + l_case.m_pCell + "\n"), 1) << l_case.m_pCell;
        EXPECT_EQ(Int(l_table, 0, 0), (IntLookup{1, l_case.m_nValue})) << l_case.m_pCell;
    }
}

// Names are stored in lower case and matched whatever the case of the name asked for, but only as
// a whole: "Nam" does not find "name".
TEST(TwoDA, NamesAndLabelsAreLowerCasedAndFoundInAnyCase)
{
    C2DA l_table;
    ASSERT_EQ(Load(l_table, "\nLabel Name\nRow_A First X\nRow_B Second Y\n"), 1);
    for (const char* l_pName : {"LABEL", "label", "Label"}) {
        EXPECT_EQ(l_table.GetColumnIndex(l_pName), 0) << l_pName;
    }
    EXPECT_EQ(l_table.GetColumnIndex("Nam"), -1);
    EXPECT_EQ(l_table.m_pColumnLabel[0], "label");
    EXPECT_EQ(l_table.m_pRowLabel[1], "row_b");
    EXPECT_EQ(Text(l_table, 1, "LABEL"), "Second");  // cells keep their case

    C2DA l_numbers;
    ASSERT_EQ(Load(l_numbers, "\nDEFAULT: 9\nCost\nRow_A 3\nRow_B ****\n"), 1);
    int32_t l_nValue = -1;
    EXPECT_EQ(l_numbers.GetINTEntry(CTavString("ROW_a"), CTavString("COST"), l_nValue), 1);
    EXPECT_EQ(l_nValue, 3);
    EXPECT_EQ(l_numbers.GetINTEntry(CTavString("row_b"), CTavString("cost"), l_nValue), 0);
    EXPECT_EQ(l_nValue, 0);
    EXPECT_EQ(l_numbers.GetINTEntry(CTavString("row_c"), CTavString("cost"), l_nValue), 0);
    EXPECT_EQ(l_nValue, 9);
}

// A quoted token without a closing quote ends with its line, so the line after it is still read as
// a row. A pair of quotes with nothing between them counts as an empty cell, like "****".
TEST(TwoDA, QuotedTokensHoldSpacesAndEndAtTheirLine)
{
    C2DA l_table;
    ASSERT_EQ(Load(l_table, "\n\"Long Name\" Empty Open\n"
                            "0 \"two words\" \"\" \"runs on\t to the end\n"
                            "1 a\"b c\"d\n"),
              1);
    EXPECT_EQ(l_table.m_nNumRows, 2);
    EXPECT_EQ(l_table.GetColumnIndex("long name"), 0);
    int l_nAnswer = -1;
    EXPECT_EQ(Text(l_table, 0, "long name", &l_nAnswer), "two words");
    EXPECT_EQ(l_nAnswer, 1);
    EXPECT_EQ(Text(l_table, 0, "empty", &l_nAnswer), "");
    EXPECT_EQ(l_nAnswer, 0);
    EXPECT_EQ(Text(l_table, 0, "open"), "runs on\t to the end");
    // A quote inside a token is an ordinary character.
    EXPECT_EQ(Text(l_table, 1, "long name"), "a\"b");
    EXPECT_EQ(Text(l_table, 1, "empty"), "c\"d");
}

TEST(TwoDA, BlankLinesMakeNoRowsAndAnyLineEndWorks)
{
    struct Case {
        const char* m_pName;
        std::string m_sText;
        int m_nAnswer;
        int32_t m_nRows;
    };
    const Case l_aCases[] = {
        {"blank lines between rows", "\n\nA B\n\n0 x y\n \t \n\n1 z w\n\n  \n", 1, 2},
        {"carriage returns only", "\rA B\r\r0 x y\r1 z w", 1, 2},
        {"last line without a line end", "\r\nA B\r\n0 x y\r\n1 z", 1, 2},
        {"header and columns only", "\r\nA B\r\n\r\n", 1, 0},
        {"nothing after the header", "", 0, 0},
        {"blank text", "\r\n  \t\r\n", 0, 0},
        {"default line and nothing else", "\nDEFAULT: 3\n", 0, 0},
    };
    for (const Case& l_case : l_aCases) {
        C2DA l_table;
        EXPECT_EQ(Load(l_table, l_case.m_sText), l_case.m_nAnswer) << l_case.m_pName;
        EXPECT_EQ(l_table.m_nNumRows, l_case.m_nRows) << l_case.m_pName;
        EXPECT_EQ(l_table.m_bLoaded, l_case.m_nAnswer) << l_case.m_pName;
        // A failed load leaves nothing behind, not even the default of 3 that stood in the text.
        if (l_case.m_nAnswer == 0) {
            EXPECT_EQ(l_table.m_nNumColumns, 0) << l_case.m_pName;
            EXPECT_TRUE(l_table.m_sDefault.IsEmpty()) << l_case.m_pName;
        }
    }
}

TEST(TwoDA, FirstColumnNamedDefaultMakesTheColumnLineADefaultLine)
{
    C2DA l_table;
    ASSERT_EQ(Load(l_table, "\nDefault Label\n0 a b\n1 c d\n"), 1);
    EXPECT_EQ(l_table.m_sDefault, "Label");
    // The first row became the column line.
    EXPECT_EQ(l_table.m_nNumRows, 1);
    // With "Label" taken as the default value, the line "0 a b" names the columns "0", "a" and
    // "b", so "a" is at index 1, and only "1 c d" is left as a row.
    EXPECT_EQ(l_table.GetColumnIndex("a"), 1);

    // Only the whole word counts.
    C2DA l_other;
    ASSERT_EQ(Load(l_other, "\nDefaultIcon Label\n0 a b\n"), 1);
    EXPECT_TRUE(l_other.m_sDefault.IsEmpty());
    EXPECT_EQ(l_other.GetColumnIndex("defaulticon"), 0);
}

// Surplus cells are dropped: "0 1 2 3 4 5" keeps 1 and 2 for columns A and B. Without a DEFAULT
// line the filler is empty text, so filled cells answer 0.
TEST(TwoDA, RowsKeepAtMostOneCellPerColumn)
{
    C2DA l_table;
    ASSERT_EQ(Load(l_table, "\nA B\n0 1 2 3 4 5\n1\n"), 1);
    EXPECT_EQ(l_table.m_pArrayData[0].m_nCells, 2);
    EXPECT_EQ(Int(l_table, 0, 1), (IntLookup{1, 2}));
    EXPECT_EQ(Int(l_table, 0, 2), (IntLookup{0, 0}));
    // A row of only its label: every cell is the (empty) default.
    EXPECT_EQ(Int(l_table, 1, 0), (IntLookup{0, 0}));
}

// The part beyond 255 characters must be skipped up to the token's real end. If it were read as a
// token of its own, the 45 left-over characters would land in column B instead of the 7.
TEST(TwoDA, TokensLongerThanTheLimitAreCutAndTheRestSkipped)
{
    const std::string l_sLong(300, 'x');
    const std::string l_sQuoted(400, 'q');
    C2DA l_table;
    const std::string l_sText = "\n" + l_sLong + " B\n0 " + l_sLong + " 7\n1 \"" + l_sQuoted + "\" 8\n2 x " + l_sLong;
    ASSERT_EQ(Load(l_table, l_sText), 1);
    ASSERT_EQ(l_table.m_nNumColumns, 2);
    EXPECT_EQ(l_table.m_pColumnLabel[0], std::string(255, 'x').c_str());
    EXPECT_EQ(Int(l_table, 0, 1), (IntLookup{1, 7}));
    EXPECT_EQ(Int(l_table, 1, 1), (IntLookup{1, 8}));
    CTavString l_sCell;
    EXPECT_EQ(l_table.GetCTavStringEntry(0, 0, l_sCell), 1);
    EXPECT_EQ(l_sCell.GetLength(), C2DA::kMaxTokenLength);
    EXPECT_EQ(l_table.GetCTavStringEntry(1, 0, l_sCell), 1);
    EXPECT_EQ(l_sCell, std::string(255, 'q').c_str());
    // The text ends inside the last token.
    EXPECT_EQ(l_table.GetCTavStringEntry(2, 1, l_sCell), 1);
    EXPECT_EQ(l_sCell.GetLength(), C2DA::kMaxTokenLength);
}

TEST(TwoDA, UnloadingEmptiesTheTableAndItsDefault)
{
    C2DA l_table;
    ASSERT_EQ(Load(l_table, "\nDEFAULT: 4\nA\n0 1\n"), 1);
    l_table.Unload2DArray();
    EXPECT_EQ(l_table.m_bLoaded, 0);
    EXPECT_EQ(l_table.m_nNumRows, 0);
    EXPECT_EQ(l_table.m_nNumColumns, 0);
    EXPECT_TRUE(l_table.m_sDefault.IsEmpty());
    EXPECT_EQ(Int(l_table, 0, 0), (IntLookup{0, 0}));
    // Loading again replaces the table as a whole.
    ASSERT_EQ(Load(l_table, "\nB C\n0 1 2\n1 3 4\n"), 1);
    EXPECT_EQ(l_table.m_nNumRows, 2);
    EXPECT_EQ(l_table.GetColumnIndex("a"), -1);
}

// ---- Through the resource manager ----

class TwoDAResourceTest : public qdv::test::ResFixture {
protected:
    // The directory is added after the files are written, so that its table lists them. Of the
    // four files only classes.2da is a usable table; short.2da has six bytes, fewer than the eight
    // of the header.
    void SetUp() override
    {
        ResFixture::SetUp();
        m_install.WriteFile("override/classes.2da", "2DA V2.0\r\n\r\nLabel Hit\r\n0 Fighter 10\r\n1 Wizard 4\r\n");
        m_install.WriteFile("override/wrongkind.2da", "2DA V3.0\r\n\r\nLabel\r\n0 a\r\n");
        m_install.WriteFile("override/short.2da", "2DA V2");
        m_install.WriteFile("override/nocolumns.2da", "2DA V2.0\r\n\r\n");
        ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    }
};

// A demand is held from load to unload. Loading twice must not count twice, and a second unload
// must not give back a demand that is no longer held, since another table may share the resource.
TEST_F(TwoDAResourceTest, LoadedTableHoldsOneDemandUntilUnloaded)
{
    C2DA l_table(CResRef("Classes"));
    ASSERT_NE(l_table.m_pRes, nullptr);
    ASSERT_EQ(l_table.Load2DArray(), 1);
    EXPECT_EQ(l_table.m_pRes->GetDemands(), 1);
    EXPECT_EQ(l_table.m_nNumRows, 2);
    EXPECT_EQ(Int(l_table, 1, l_table.GetColumnIndex("HIT")), (IntLookup{1, 4}));

    // Loading again first gives the old demand back.
    ASSERT_EQ(l_table.Load2DArray(), 1);
    EXPECT_EQ(l_table.m_pRes->GetDemands(), 1);

    l_table.Unload2DArray();
    EXPECT_EQ(l_table.m_pRes->GetDemands(), 0);
    l_table.Unload2DArray();
    EXPECT_EQ(l_table.m_pRes->GetDemands(), 0);
}

// The failures come at different stages: no resource, a wrong version, a cut header and no column
// line. Where there is a resource object, no demand may be left on it after the failed load.
TEST_F(TwoDAResourceTest, TablesThatCannotBeLoadedAreEmptyAndHoldNoDemand)
{
    for (const char* l_pName : {"missing", "wrongkind", "short", "nocolumns"}) {
        C2DA l_table{CResRef(l_pName)};
        EXPECT_EQ(l_table.Load2DArray(), 0) << l_pName;
        EXPECT_EQ(l_table.m_bLoaded, 0) << l_pName;
        EXPECT_EQ(l_table.m_nNumRows, 0) << l_pName;
        if (l_table.m_pRes != nullptr) {
            EXPECT_EQ(l_table.m_pRes->GetDemands(), 0) << l_pName;
        }
        EXPECT_EQ(Int(l_table, 0, 0), (IntLookup{0, 0})) << l_pName;
    }
}

// Names differing only in case reach one resource object, which carries a demand for each loaded
// table. Unloading the first table must leave the second readable.
TEST_F(TwoDAResourceTest, TwoTablesOfOneNameShareTheResource)
{
    C2DA l_first(CResRef("classes"));
    C2DA l_second(CResRef("CLASSES"));
    ASSERT_EQ(l_first.m_pRes, l_second.m_pRes);
    ASSERT_EQ(l_first.Load2DArray(), 1);
    ASSERT_EQ(l_second.Load2DArray(), 1);
    EXPECT_EQ(l_first.m_pRes->GetDemands(), 2);
    l_first.Unload2DArray();
    // The second table's copies stand on their own.
    EXPECT_EQ(Text(l_second, 0, "label"), "Fighter");
}

// A module's own copy of a table overrides the installation's; a column it lacks, or a copy that
// does not load, falls back to the installation's copy with one warning, never a silent zero.
class TwoDAOverrideTest : public qdv::test::ResFixture {
protected:
    // The archive's armor table lacks ACCHECK and stores 7 where the installation's stores 8, so a
    // value tells which copy it came from. Its feat entry is no table at all.
    void SetUp() override
    {
        ResFixture::SetUp();
        m_install.WriteFile("override/armor.2da", "2DA V2.0\n\n   ACBONUS DEXBONUS ACCHECK\n0 0 100 0\n1 1 8 -2\n");
        m_install.WriteFile("override/feat.2da", "2DA V2.0\n\n   Label\n0 Alertness\n");
        WriteArchive("hak/mod.hak", {{"armor", qdv::test::kType2da, "2DA V2.0\n\n   ACBONUS DEXBONUS\n0 0 90\n1 1 7\n"},
                                     {"feat", qdv::test::kType2da, "not a table"}});
        ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
        ASSERT_EQ(ResMan().AddEncapsulatedResourceFile("HAK:mod"), 1);
    }
    // Counts overlapping matches too, since the search restarts one character after each hit.
    int Count(const std::string& a_sText, const std::string& a_sWhat)
    {
        int l_nCount = 0;
        for (size_t l_nAt = a_sText.find(a_sWhat); l_nAt != std::string::npos; l_nAt = a_sText.find(a_sWhat, l_nAt + 1)) {
            ++l_nCount;
        }
        return l_nCount;
    }
};

// The fallback works per column for armor and per table for feat. ACCHECK is looked up repeatedly,
// as integer, text and float, and still logs one warning; a column in neither copy answers 0.
TEST_F(TwoDAOverrideTest, AColumnOrATableTheModulesCopyLacksIsReadFromTheInstallationsWithOneWarning)
{
    C2DA l_armor{CResRef("armor")};
    ASSERT_EQ(l_armor.Load2DArray(), 1);
    int32_t l_nValue = 0;
    EXPECT_EQ(l_armor.GetINTEntry(1, CTavString("DEXBONUS"), l_nValue), 1);
    EXPECT_EQ(l_nValue, 7) << "the module's own column";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(l_armor.GetINTEntry(1, CTavString("ACCHECK"), l_nValue), 1);
        EXPECT_EQ(l_nValue, -2) << "the installation's column";
    }
    EXPECT_EQ(Text(l_armor, 0, "accheck"), "0");
    float l_fValue = 0.0f;
    EXPECT_EQ(l_armor.GetFLOATEntry(1, CTavString("ACCHECK"), l_fValue), 1);
    EXPECT_EQ(l_fValue, -2.0f);
    // A column neither copy has stays missing.
    EXPECT_EQ(l_armor.GetINTEntry(1, CTavString("WEIGHT"), l_nValue), 0);
    EXPECT_EQ(Count(Log(), "ACCHECK"), 1) << Log();

    // The module's copy that is no table: the installation's is read instead.
    C2DA l_feat{CResRef("feat")};
    ASSERT_EQ(l_feat.Load2DArray(), 1);
    EXPECT_EQ(Text(l_feat, 0, "Label"), "Alertness");
    EXPECT_EQ(Count(Log(), "2DA feat"), 1) << Log();
    l_feat.Unload2DArray();
    EXPECT_EQ(l_feat.m_nNumRows, 0);
}

}  // namespace twoda_test
