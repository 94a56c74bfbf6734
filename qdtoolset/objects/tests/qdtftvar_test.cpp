/*
 * Checks how a script variable table is read from GFF data, written back, compared, copied and
 * searched. Input files are built in memory from a list of elements, saved to bytes and loaded
 * again, so the table reads what a parser produced and not the structures the builder filled.
 * ReadTop then fills a table from the top-level struct, and the IntOf, FloatOf and TextOf helpers
 * fetch values while checking that the variable exists and has the requested type. Tests that
 * write a table read the result back the same way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "qdtoolset/qdtftvar.h"
#include "tavbase/resgff.h"

namespace {

// A GFF read back from the bytes another one saved, as a file would be.
std::unique_ptr<CResGFF> Reread(CResGFF& r_written)
{
    std::vector<uint8_t> l_bytes;
    EXPECT_TRUE(r_written.SaveToBuffer(l_bytes));
    auto l_pRead = std::make_unique<CResGFF>();
    EXPECT_TRUE(l_pRead->LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())));
    return l_pRead;
}

// The type number and the kind of value are set separately, so a test can describe elements no
// normal table would write: a type outside the known three, or one with no "Value" at all.
struct Element {
    const char* m_pName;  // null: no "Name"
    uint32_t m_nType;
    enum { kNone, kInt, kFloat, kText } m_value;
    int32_t m_nValue = 0;
    float m_fValue = 0.0f;
    const char* m_pText = "";
};

// A top-level struct holding a "VarTable" of the elements.
std::unique_ptr<CResGFF> FileWithVarTable(const std::vector<Element>& a_elements)
{
    auto l_pGFF = std::make_unique<CResGFF>();
    CResGFFStructRef l_top;
    EXPECT_TRUE(l_pGFF->CreateGFFFile(&l_top, "UTT ", "V3.2"));
    CResGFFListRef l_list;
    EXPECT_TRUE(l_pGFF->AddList(&l_list, &l_top, "VarTable"));
    for (const Element& l_element : a_elements) {
        CResGFFStructRef l_struct;
        EXPECT_TRUE(l_pGFF->AddListElement(&l_struct, &l_list, 0));
        if (l_element.m_pName != nullptr) {
            l_pGFF->WriteFieldCTavString(&l_struct, l_element.m_pName, "Name");
        }
        // The type is written even when name or value is left out, since it decides which default
        // a missing value gets.
        l_pGFF->WriteFieldDWORD(&l_struct, l_element.m_nType, "Type");
        switch (l_element.m_value) {
            case Element::kInt:
                l_pGFF->WriteFieldINT(&l_struct, l_element.m_nValue, "Value");
                break;
            case Element::kFloat:
                l_pGFF->WriteFieldFLOAT(&l_struct, l_element.m_fValue, "Value");
                break;
            case Element::kText:
                l_pGFF->WriteFieldCTavString(&l_struct, l_element.m_pText, "Value");
                break;
            case Element::kNone:
                break;
        }
    }
    // Handing out the reread copy lets each test start from loaded data; the GFF used for building
    // ends here.
    return Reread(*l_pGFF);
}

void ReadTop(CResGFF& r_gff, TQDScriptVariableTable& r_table)
{
    CResGFFStructRef l_top;
    r_gff.GetTopLevelStruct(&l_top);
    r_table.ReadGFF(&r_gff, &l_top);
}

int32_t IntOf(const TQDScriptVariable* a_pVariable)
{
    // The unlikely start value makes a failed read show up twice: GetValue fails the expectation,
    // and -99 then differs from what the caller expects. A null pointer fails the expectation too,
    // because && stops before the call.
    int32_t l_nValue = -99;
    EXPECT_TRUE(a_pVariable != nullptr && a_pVariable->GetValue(TQDScriptVariable::kTypeInt, &l_nValue));
    return l_nValue;
}

float FloatOf(const TQDScriptVariable* a_pVariable)
{
    float l_fValue = -99.0f;
    EXPECT_TRUE(a_pVariable != nullptr && a_pVariable->GetValue(TQDScriptVariable::kTypeFloat, &l_fValue));
    return l_fValue;
}

CTavString TextOf(const TQDScriptVariable* a_pVariable)
{
    CTavString l_sValue("unset");
    EXPECT_TRUE(a_pVariable != nullptr && a_pVariable->GetValue(TQDScriptVariable::kTypeString, &l_sValue));
    return l_sValue;
}

TEST(ScriptVariableTable, ReadsTheThreeTypesInFileOrderAndWritesBackWithoutOthers)
{
    // Types 1, 2 and 3 are read as int, float and text. The fourth element has a valid "Value" but
    // type 4, so it is dropped and the count is 3.
    std::unique_ptr<CResGFF> l_pFile = FileWithVarTable({{"nCount", 1, Element::kInt, 7},
                                                         {"fRate", 2, Element::kFloat, 0, 2.5f},
                                                         {"sWord", 3, Element::kText, 0, 0.0f, "open"},
                                                         {"oOther", 4, Element::kInt, 9}});
    TQDScriptVariableTable l_table;
    ReadTop(*l_pFile, l_table);
    ASSERT_EQ(l_table.GetCount(), 3);
    EXPECT_STREQ(l_table.GetVariable(0)->GetName().CStr(), "nCount");
    EXPECT_EQ(IntOf(l_table.GetVariable(0)), 7);
    EXPECT_FLOAT_EQ(FloatOf(l_table.GetVariable(1)), 2.5f);
    EXPECT_STREQ(TextOf(l_table.GetVariable(2)).CStr(), "open");

    CResGFF l_out;
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_out.CreateGFFFile(&l_top, "UTT ", "V3.2"));
    l_table.WriteGFF(&l_out, &l_top);
    std::unique_ptr<CResGFF> l_pBack = Reread(l_out);
    CResGFFStructRef l_backTop;
    l_pBack->GetTopLevelStruct(&l_backTop);
    CResGFFListRef l_list;
    ASSERT_TRUE(l_pBack->GetList(&l_list, &l_backTop, "VarTable"));
    ASSERT_EQ(l_pBack->GetListCount(&l_list), 3u);
    CResGFFStructRef l_element;
    // Index 2 is the text variable, the last in file order, so its string field type also shows
    // that writing kept the order.
    ASSERT_TRUE(l_pBack->GetListElement(&l_element, &l_list, 2));
    EXPECT_EQ(l_pBack->GetStructId(&l_element), 0u);
    EXPECT_EQ(l_pBack->GetFieldType(&l_element, "Value", 0), CResGFF::FIELD_CTAVSTRING);
    // Labels are checked by position: each element must hold Name, Type and Value in that order,
    // not merely contain them.
    EXPECT_STREQ(l_pBack->GetFieldLabel(&l_element, 0), "Name");
    EXPECT_STREQ(l_pBack->GetFieldLabel(&l_element, 1), "Type");
    EXPECT_STREQ(l_pBack->GetFieldLabel(&l_element, 2), "Value");
    TQDScriptVariableTable l_again;
    ReadTop(*l_pBack, l_again);
    EXPECT_TRUE(l_again.IsEqual(l_table));
}

TEST(ScriptVariableTable, EmptyTablesAndMissingFieldsReadAndWriteTheirDefaults)
{
    TQDScriptVariableTable l_empty;
    CResGFF l_out;
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_out.CreateGFFFile(&l_top, "UTT ", "V3.2"));
    l_empty.WriteGFF(&l_out, &l_top);
    EXPECT_EQ(l_out.GetFieldCount(&l_top), 0u) << "no \"VarTable\" for a table without variables";
    // With one variable already in the table, a count of 0 afterwards shows that reading replaces
    // the old content and does not add to it.
    l_empty.Add(std::make_unique<TQDScriptVariable>("x", 1));
    ReadTop(l_out, l_empty);
    EXPECT_EQ(l_empty.GetCount(), 0) << "a struct without a list reads an empty table";

    // Each element lacks its value, and the last its name as well. They still count as variables,
    // with 0, 0.0 and empty text as the defaults.
    std::unique_ptr<CResGFF> l_pFile =
        FileWithVarTable({{"a", 1, Element::kNone}, {"b", 2, Element::kNone}, {nullptr, 3, Element::kNone}});
    TQDScriptVariableTable l_table;
    ReadTop(*l_pFile, l_table);
    ASSERT_EQ(l_table.GetCount(), 3);
    EXPECT_EQ(IntOf(l_table.GetVariable(0)), 0);
    EXPECT_FLOAT_EQ(FloatOf(l_table.GetVariable(1)), 0.0f);
    EXPECT_STREQ(TextOf(l_table.GetVariable(2)).CStr(), "");
    EXPECT_STREQ(l_table.GetVariable(2)->GetName().CStr(), "");
}

TEST(ScriptVariableTable, TablesCompareAsBagsOfVariables)
{
    const auto l_make = [](std::vector<TQDScriptVariable> a_variables) {
        auto l_pTable = std::make_unique<TQDScriptVariableTable>();
        for (const TQDScriptVariable& l_variable : a_variables) {
            // Add takes ownership through unique_ptr, so each variable needs its own heap copy;
            // the vector's elements end with the call.
            l_pTable->Add(std::make_unique<TQDScriptVariable>(l_variable));
        }
        return l_pTable;
    };
    const TQDScriptVariable l_int("n", 1);
    const TQDScriptVariable l_float("f", 1.5f);
    const TQDScriptVariable l_text("s", CTavString("a"));
    EXPECT_TRUE(l_make({l_int, l_float, l_text})->IsEqual(*l_make({l_text, l_int, l_float})));
    // A variable held twice is matched to two equal partners, so a table equals its own copy.
    auto l_pTwice = l_make({l_int, l_int, l_float});
    TQDScriptVariableTable l_copy;
    l_copy.CopyFrom(*l_pTwice);
    EXPECT_TRUE(l_pTwice->IsEqual(l_copy));
    // Both tables hold three variables with the same two distinct ones. Asking only whether each
    // variable occurs in the other table would call them equal; pairing each with a partner of its
    // own leaves the second l_int without one.
    EXPECT_FALSE(l_pTwice->IsEqual(*l_make({l_int, l_float, l_float})));
    EXPECT_FALSE(l_make({l_int})->IsEqual(*l_make({l_int, l_int})));

    EXPECT_FALSE(TQDScriptVariable("s", CTavString("a")).IsEqual(TQDScriptVariable("s", CTavString("b"))));
    float l_fSameBits = 0.0f;
    // 0x3FC00000 is the bit pattern of 1.5f. memcpy moves the bits without a numeric conversion,
    // so the two variables hold identical bits and can differ only by their type.
    const int32_t l_nBits = 0x3FC00000;
    std::memcpy(&l_fSameBits, &l_nBits, sizeof(l_fSameBits));
    EXPECT_FALSE(TQDScriptVariable("v", l_nBits).IsEqual(TQDScriptVariable("v", l_fSameBits)));
    EXPECT_TRUE(TQDScriptVariable("", CTavString()).IsEqual(TQDScriptVariable(CTavString(), CTavString(""))));
}

TEST(ScriptVariableTable, CopiesOwnTheirTextsAndLookupsAnswerNothingOutsideTheTable)
{
    TQDScriptVariableTable l_source;
    l_source.Add(std::make_unique<TQDScriptVariable>("sDoor", CTavString("locked")));
    l_source.Add(std::make_unique<TQDScriptVariable>("nDoor", 3));
    TQDScriptVariableTable l_copy;
    l_copy.CopyFrom(l_source);
    l_copy.GetVariable(0)->SetString("open");
    EXPECT_STREQ(TextOf(l_source.GetVariable(0)).CStr(), "locked");
    // Changing the copy from text to int makes it give up its string. Had the copy shared that
    // string with the source, the source's "locked" would be gone now.
    l_copy.GetVariable(0)->SetInt(5);
    EXPECT_STREQ(TextOf(l_source.GetVariable(0)).CStr(), "locked");

    // A lookup needs the exact name, including case, together with the type; -1 means not found.
    EXPECT_EQ(l_source.Find("nDoor", TQDScriptVariable::kTypeInt), 1);
    EXPECT_EQ(l_source.Find("nDoor", TQDScriptVariable::kTypeFloat), -1);
    EXPECT_EQ(l_source.Find("NDOOR", TQDScriptVariable::kTypeInt), -1);
    EXPECT_EQ(l_source.GetVariable(-1), nullptr);
    // The table holds two variables, so 2 is the first index past the end.
    EXPECT_EQ(l_source.GetVariable(2), nullptr);
    int32_t l_nValue = 0;
    // The type is checked before anything is written, so asking for a string cannot overwrite the
    // int passed here.
    EXPECT_FALSE(l_source.GetVariable(1)->GetValue(TQDScriptVariable::kTypeString, &l_nValue));
    EXPECT_FALSE(l_source.GetVariable(1)->GetValue(TQDScriptVariable::kTypeInt, nullptr));

    // The copy's second variable equals the source's in name and value, yet is refused: Delete
    // looks for the very object, not an equal one.
    EXPECT_FALSE(l_source.Delete(l_copy.GetVariable(1)));
    EXPECT_EQ(l_source.GetCount(), 2);
    EXPECT_TRUE(l_source.Delete(l_source.GetVariable(0)));
    ASSERT_EQ(l_source.GetCount(), 1);
    // Later variables move down after a removal, so an index found earlier no longer fits.
    EXPECT_STREQ(l_source.GetVariable(0)->GetName().CStr(), "nDoor");
}

}  // namespace
