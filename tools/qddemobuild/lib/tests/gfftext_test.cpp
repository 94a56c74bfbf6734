/*
 * Proves the text form of a GFF tree by a round trip for good text and by refusal for bad. The
 * first test runs text through ParseGffText, WriteGffTree and SaveToBuffer, then loads the bytes
 * into a second CResGFF and reads the fields back from that one. The second runs a table of
 * malformed texts and compares the start of the error, which carries file and line. Both give the
 * parser a map in place of a disk, so an include finds just the names put into that map.
 */
#include "qddemobuild/gfftext.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/casename.h"

namespace qdv::demobuild {
namespace {

// Makes an include reader over a map of file name to text. The shown name is the map's key, so
// errors inside an included file begin with that bare name, as in "self.utc:1:".
GffIncludeReader Files(const std::map<std::string, std::string>& a_files)
{
    // The map is captured by value because callers pass a temporary; a reference would dangle as
    // soon as the call that built the reader ended.
    return [a_files](const std::string& a_sName, std::string& r_sText, std::string& r_sShown) {
        const auto l_it = a_files.find(a_sName);
        // An unknown name leaves both outputs alone and returns false, which the parser turns into
        // its "no file ... to take fields from" error.
        if (l_it == a_files.end()) {
            return false;
        }
        r_sText = l_it->second;
        r_sShown = a_sName;
        return true;
    };
}

TEST(GffText, WritesEveryTypeStructuresListsAndIncludedFields)
{
    const std::string l_sBase =
        "Tag: STRING base\n"
        "Str: BYTE 10\n"
        "Scripts: STRUCT 3\n"
        "  OnDeath: RESREF d_death\n";
    // Several values sit at the edge of their type: 4294967295 and 18446744073709551615 are the
    // largest 32 and 64 bit unsigned numbers, 65535 the largest of 16 bits, -128 the least of 8
    // signed bits.
    const std::string l_sText =
        "# a goblin placed in the yard\n"
        "+ base.utc\n"
        "Str: BYTE 14\n"
        "\n"
        "Name: LOCSTRING -1 Grub the goblin\n"
        "Hp: SHORT -5\n"
        "Id: DWORD 4294967295\n"
        "Level: INT -7\n"
        "Big: DWORD64 18446744073709551615\n"
        "Flag: CHAR -128\n"
        "Kind: WORD 65535\n"
        "X: FLOAT 12.5\n"
        "Empty: RESREF\n"
        "ItemList: LIST\n"
        "  - 7\n"
        "    InventoryRes: RESREF demo_sword\n"
        "  -\n";
    GffTextNode l_root;
    std::string l_sError;
    ASSERT_TRUE(ParseGffText(l_sText, "grub.utc", Files({{"base.utc", l_sBase}}), l_root, l_sError)) << l_sError;
    CResGFF l_gff;
    ASSERT_TRUE(WriteGffTree(l_root, "UTC ", l_gff, l_sError)) << l_sError;

    std::vector<uint8_t> l_bytes;
    ASSERT_TRUE(l_gff.SaveToBuffer(l_bytes));
    // A fresh object is loaded from the saved bytes, so the checks below see what was serialised
    // and not what the writer still holds.
    CResGFF l_read;
    ASSERT_TRUE(l_read.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())));
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_read.GetTopLevelStruct(&l_top));
    int32_t l_bOk = 0;
    EXPECT_EQ(l_read.ReadFieldCTavString(&l_top, "Tag", &l_bOk), CTavString("base"));
    // The field written after the include replaces the included one.
    EXPECT_EQ(l_read.ReadFieldBYTE(&l_top, "Str", &l_bOk, 0), 14);
    // Three fields come from the include and ten from the text after it. Str stands in both and
    // counts once, and Empty counts although it has no value.
    EXPECT_EQ(l_read.GetFieldCount(&l_top), 13u);
    CResGFFStructRef l_scripts;
    ASSERT_TRUE(l_read.GetStructFromStruct(&l_scripts, &l_top, "Scripts"));
    EXPECT_EQ(l_read.ReadFieldCResRef(&l_scripts, "OnDeath", &l_bOk), CResRef("d_death"));
    const CTavLocString l_name = l_read.ReadFieldCTavLocString(&l_top, "Name", &l_bOk);
    CTavString l_sName;
    l_name.GetLanguageString(0, l_sName);
    EXPECT_EQ(l_name.m_nStringRef, -1);
    EXPECT_EQ(l_sName, CTavString("Grub the goblin"));
    // The numeric reads pass 0 as default and expect something else, so a read that fell back to
    // its default would fail here.
    EXPECT_EQ(l_read.ReadFieldSHORT(&l_top, "Hp", &l_bOk, 0), -5);
    EXPECT_EQ(l_read.ReadFieldDWORD(&l_top, "Id", &l_bOk, 0), 0xFFFFFFFFu);
    EXPECT_EQ(l_read.ReadFieldINT(&l_top, "Level", &l_bOk, 0), -7);
    EXPECT_EQ(l_read.ReadFieldDWORD64(&l_top, "Big", &l_bOk, 0), ~uint64_t{0});
    EXPECT_EQ(l_read.ReadFieldCHAR(&l_top, "Flag", &l_bOk, 0), -128);
    EXPECT_EQ(l_read.ReadFieldWORD(&l_top, "Kind", &l_bOk, 0), 65535);
    EXPECT_FLOAT_EQ(l_read.ReadFieldFLOAT(&l_top, "X", &l_bOk, 0.0f), 12.5f);
    CResGFFListRef l_items;
    ASSERT_TRUE(l_read.GetList(&l_items, &l_top, "ItemList"));
    // The bare "-" makes an element too, without id or fields, hence two.
    ASSERT_EQ(l_read.GetListCount(&l_items), 2u);
    CResGFFStructRef l_first;
    ASSERT_TRUE(l_read.GetListElement(&l_first, &l_items, 0));
    EXPECT_EQ(l_read.GetStructId(&l_first), 7u);
    EXPECT_EQ(l_read.ReadFieldCResRef(&l_first, "InventoryRes", &l_bOk), CResRef("demo_sword"));
}

// One bad text and the beginning of the error it must give, file and line included.
struct MalformedCase {
    std::string text;
    std::string error;
};

// gtest finds this by argument type and prints the text for a failing case; without it the struct
// would show as raw bytes.
void PrintTo(const MalformedCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.text;
}

class GffTextMalformed : public ::testing::TestWithParam<MalformedCase> {
};

TEST_P(GffTextMalformed, IsRefusedWithFileAndLine)
{
    GffTextNode l_root;
    std::string l_sError;
    // wide0 takes wide1 four times, which takes wide2 four times, and so on: few lines, many includes.
    std::map<std::string, std::string> l_files{{"self.utc", "+ self.utc\n"}};
    // The chain is seven files deep, within the limit of 8, so the total has to stop it. Counted
    // depth first with wide0 as 1, include 1000 is a wide5 and 1001 is the wide6 on its first
    // line, which is the place the last row of the table expects.
    for (int i = 0; i < 6; ++i) {
        const std::string l_sNext = "+ wide" + std::to_string(i + 1) + ".utc\n";
        l_files["wide" + std::to_string(i) + ".utc"] = l_sNext + l_sNext + l_sNext + l_sNext;
    }
    l_files["wide6.utc"] = "Tag: STRING w\n";
    EXPECT_FALSE(ParseGffText(GetParam().text, "data/x.utc", Files(l_files), l_root, l_sError));
    // rfind from position 0 matches at the start or not at all, so this is a prefix test.
    EXPECT_EQ(l_sError.rfind(GetParam().error, 0), 0u) << l_sError;
}

// The rows break one rule at a time, some by a single step: BYTE 256 is one past the top, and both
// "seventeen_letters" and "ALabelOfSeventeen" have 17 characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, GffTextMalformed,
    ::testing::Values(
        MalformedCase{"Tag: STRING a\nno colon here\n", "data/x.utc:2: expected \"Label: TYPE value\""},
        MalformedCase{"Str: BYTE 256\n", "data/x.utc:1: \"256\" is not a BYTE value"},
        MalformedCase{"Str: BYTE -1\n", "data/x.utc:1: \"-1\" is not a BYTE value"},
        MalformedCase{"Hp: SHORT 40000\n", "data/x.utc:1: \"40000\" is not an SHORT value"},
        MalformedCase{"X: FLOAT 1,5\n", "data/x.utc:1: \"1,5\" is not a FLOAT value"},
        MalformedCase{"X: FLOAT nan\n", "data/x.utc:1: \"nan\" is not a FLOAT value"},
        MalformedCase{"R: RESREF seventeen_letters\n", "data/x.utc:1: \"seventeen_letters\" is not a resource name"},
        MalformedCase{"N: LOCSTRING text\n", "data/x.utc:1: \"text\" is not a LOCSTRING"},
        MalformedCase{"Q: QUUX 1\n", "data/x.utc:1: unknown type \"QUUX\""},
        MalformedCase{"Q:BYTE 1\n", "data/x.utc:1: expected a type after \"Q:\""},
        MalformedCase{"ALabelOfSeventeen: BYTE 1\n", "data/x.utc:1: label \"ALabelOfSeventeen\" is longer than 16"},
        MalformedCase{"L: LIST 3\n", "data/x.utc:1: a LIST takes no value"},
        MalformedCase{"L: LIST\n  Tag: STRING a\n", "data/x.utc:2: a list element starts with \"- [id]\""},
        MalformedCase{"L: LIST\n  - x\n", "data/x.utc:2: the element's structure id is not a number"},
        MalformedCase{"Tag: STRING a\n  Str: BYTE 1\n", "data/x.utc:2: indented deeper than its structure's fields"},
        MalformedCase{"S: STRUCT\n   Str: BYTE 1\n", "data/x.utc:2: indentation of an odd number of spaces"},
        MalformedCase{"\tStr: BYTE 1\n", "data/x.utc:1: indentation by tab"},
        MalformedCase{"Str: BYTE 1\nStr: BYTE 2\n", "data/x.utc:2: field \"Str\" given twice"},
        MalformedCase{"+ missing.utc\n", "data/x.utc:1: no file missing.utc to take fields from"},
        MalformedCase{"+ self.utc\n", "self.utc:1: includes nest deeper than 8"},
        MalformedCase{"+ wide0.utc\n", "wide5.utc:1: more than 1000 includes in all, at wide6.utc"}),
    [](const ::testing::TestParamInfo<MalformedCase>& a_info) {
        // gtest wants unique names of letters, digits and underscores, while these texts hold
        // colons, spaces and line ends, so the name is built from text and index.
        return qdv::test::CaseName(a_info.param.text, a_info.index);
    });

}  // namespace
}  // namespace qdv::demobuild
