#include "tavbase/resgff.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../resgff_internal.h"
#include "platform/os.h"
#include "platform/safewrite.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavresman.h"
#include "testsupport/bytes.h"
#include "testsupport/tempinstall.h"

namespace {

using qdv::test::AppendFixed;
using qdv::test::AppendU32;
using qdv::test::GetU32;
using qdv::test::PutU32;

constexpr uint16_t kTypeUTC = 2027;

class ResGffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.m_pAliases->Add("HD0", ".\\");
        m_base.m_pAliases->Add("OVERRIDE", ".\\override");
        m_base.m_pAliases->Add("LOGS", ".\\logs");
        m_install.MakeDir("override");
        m_install.MakeDir("logs");
        m_base.m_pDebug->OpenLogFiles("gfftest", 10000000);
    }
    void TearDown() override
    {
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    // A resource manager whose only table is the override folder, as it is now.
    void StartResourceManager()
    {
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    }

    // The file a GFF writes, through a path.
    std::string Written(CResGFF& a_gff)
    {
        const std::string l_sPath = m_install.Path("out.gff");
        EXPECT_EQ(a_gff.WriteGFFToPath(l_sPath.c_str()), 1);
        return m_install.ReadFile("out.gff");
    }

    std::string LogText() { return m_install.ReadFile("logs/gfftestLog1.txt"); }
    std::string LastLogLine()
    {
        std::string l_sText = LogText();
        if (!l_sText.empty() && l_sText.back() == '\n') {
            l_sText.pop_back();
        }
        return l_sText.substr(l_sText.rfind('\n') + 1);
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
};

// ---- A GFF with every field type ----

CTavLocString SeveralLanguages()
{
    CTavLocString l_sText;
    l_sText.m_nStringRef = 0x01000005;
    l_sText.AddString(0, "Hello", 0);
    l_sText.AddString(1, "Bonjour", 0);
    l_sText.AddString(1, "Bonjour, madame", 1);
    l_sText.AddString(4, "", 1);
    l_sText.AddString(3, "Hallo", 0);
    // Key 0xFFFFFFFF: the largest language, feminine.
    l_sText.AddString(0x7FFFFFFF, "Top", 1);
    return l_sText;
}

const uint8_t kBlob[] = {0, 1, 2, 0xFF, 0x80, 0};

// Root: one field of each simple and block type, a nested struct two levels deep, a list of three
// elements, an empty list and a struct without fields.
void BuildEveryType(CResGFF& r_gff)
{
    CResGFFStructRef l_root;
    ASSERT_EQ(r_gff.CreateGFFFile(&l_root, "UTC ", "V3.2"), 1);
    EXPECT_EQ(r_gff.WriteFieldBYTE(&l_root, 200, "Byte"), 1);
    EXPECT_EQ(r_gff.WriteFieldCHAR(&l_root, -5, "Char"), 1);
    EXPECT_EQ(r_gff.WriteFieldWORD(&l_root, 65000, "Word"), 1);
    EXPECT_EQ(r_gff.WriteFieldSHORT(&l_root, -2, "Short"), 1);
    EXPECT_EQ(r_gff.WriteFieldDWORD(&l_root, 0xDEADBEEF, "Dword"), 1);
    EXPECT_EQ(r_gff.WriteFieldINT(&l_root, -7, "Int"), 1);
    EXPECT_EQ(r_gff.WriteFieldDWORD64(&l_root, 0x0000000100000002ull, "Dword64"), 1);
    EXPECT_EQ(r_gff.WriteFieldFLOAT(&l_root, -1.5f, "Float"), 1);
    EXPECT_EQ(r_gff.WriteFieldCTavString(&l_root, "A longer text \x93quoted\x94", "Text"), 1);
    EXPECT_EQ(r_gff.WriteFieldCResRef(&l_root, CResRef("Nw_Chair", 8), "ResRef"), 1);
    EXPECT_EQ(r_gff.WriteFieldCTavLocString(&l_root, SeveralLanguages(), "LocName"), 1);
    EXPECT_EQ(r_gff.WriteFieldVOID(&l_root, kBlob, sizeof(kBlob), "Blob"), 1);

    CResGFFStructRef l_nested;
    CResGFFStructRef l_deeper;
    ASSERT_EQ(r_gff.AddStruct(&l_nested, &l_root, "Nested", 0xCAAA), 1);
    EXPECT_EQ(r_gff.WriteFieldINT(&l_nested, 11, "Inner"), 1);
    ASSERT_EQ(r_gff.AddStruct(&l_deeper, &l_nested, "Deeper", 3), 1);
    EXPECT_EQ(r_gff.WriteFieldCTavString(&l_deeper, "bottom", "Text"), 1);
    EXPECT_EQ(r_gff.WriteFieldINT(&l_nested, 12, "After"), 1);

    CResGFFListRef l_list;
    ASSERT_EQ(r_gff.AddList(&l_list, &l_root, "ItemList"), 1);
    for (int i = 0; i < 3; ++i) {
        CResGFFStructRef l_item;
        ASSERT_EQ(r_gff.AddListElement(&l_item, &l_list, 100 + i), 1);
        EXPECT_EQ(r_gff.WriteFieldWORD(&l_item, static_cast<uint16_t>(i), "Slot"), 1);
        EXPECT_EQ(r_gff.WriteFieldCResRef(&l_item, CResRef("item"), "TemplateResRef"), 1);
    }
    CResGFFListRef l_empty;
    ASSERT_EQ(r_gff.AddList(&l_empty, &l_root, "EmptyList"), 1);
    CResGFFStructRef l_bare;
    ASSERT_EQ(r_gff.AddStruct(&l_bare, &l_root, "Bare", 9), 1);
    EXPECT_EQ(r_gff.WriteFieldINT(&l_root, 42, "Last"), 1);
}

// a_nAdded: root fields added after BuildEveryType.
void CheckEveryType(CResGFF& a_gff, uint32_t a_nAdded = 0)
{
    CResGFFStructRef l_root;
    ASSERT_EQ(a_gff.GetTopLevelStruct(&l_root), 1);
    EXPECT_EQ(a_gff.GetStructId(&l_root), 0xFFFFFFFFu);
    EXPECT_EQ(a_gff.GetFieldCount(&l_root), 17u + a_nAdded);
    int32_t l_bOk = 0;
    EXPECT_EQ(a_gff.ReadFieldBYTE(&l_root, "Byte", &l_bOk), 200);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(a_gff.ReadFieldCHAR(&l_root, "Char", &l_bOk), -5);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(a_gff.ReadFieldWORD(&l_root, "Word", &l_bOk), 65000);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(a_gff.ReadFieldSHORT(&l_root, "Short", &l_bOk), -2);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(a_gff.ReadFieldDWORD(&l_root, "Dword", &l_bOk), 0xDEADBEEFu);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(a_gff.ReadFieldINT(&l_root, "Int", &l_bOk), -7);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(a_gff.ReadFieldDWORD64(&l_root, "Dword64", &l_bOk), 0x0000000100000002ull);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(a_gff.ReadFieldFLOAT(&l_root, "Float", &l_bOk), -1.5f);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(a_gff.ReadFieldCTavString(&l_root, "Text", &l_bOk), "A longer text \x93quoted\x94");
    EXPECT_EQ(l_bOk, 1);
    const CResRef l_cResRef = a_gff.ReadFieldCResRef(&l_root, "ResRef", &l_bOk);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(std::memcmp(l_cResRef.GetResRef(), "nw_chair\0\0\0\0\0\0\0\0", 16), 0);

    const CTavLocString l_sName = a_gff.ReadFieldCTavLocString(&l_root, "LocName", &l_bOk);
    EXPECT_EQ(l_bOk, 1);
    const CTavLocString l_sExpected = SeveralLanguages();
    EXPECT_EQ(l_sName.m_nStringRef, l_sExpected.m_nStringRef);
    ASSERT_EQ(l_sName.GetStringCount(), l_sExpected.GetStringCount());
    for (int i = 0; i < l_sExpected.GetStringCount(); ++i) {
        int l_nLanguage[2] = {};
        uint8_t l_nGender[2] = {};
        CTavString l_sText[2];
        l_sName.GetStringByIndex(i, l_nLanguage[0], l_sText[0], l_nGender[0]);
        l_sExpected.GetStringByIndex(i, l_nLanguage[1], l_sText[1], l_nGender[1]);
        EXPECT_EQ(l_nLanguage[0], l_nLanguage[1]);
        EXPECT_EQ(l_nGender[0], l_nGender[1]);
        EXPECT_EQ(l_sText[0], l_sText[1]);
    }

    uint8_t l_aBlob[16] = {};
    EXPECT_EQ(a_gff.ReadFieldVOID(&l_root, l_aBlob, sizeof(l_aBlob), "Blob", &l_bOk), l_aBlob);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(std::memcmp(l_aBlob, kBlob, sizeof(kBlob)), 0);

    CResGFFStructRef l_nested;
    CResGFFStructRef l_deeper;
    ASSERT_EQ(a_gff.GetStructFromStruct(&l_nested, &l_root, "Nested"), 1);
    EXPECT_EQ(a_gff.GetStructId(&l_nested), 0xCAAAu);
    EXPECT_EQ(a_gff.ReadFieldINT(&l_nested, "Inner", &l_bOk), 11);
    EXPECT_EQ(a_gff.ReadFieldINT(&l_nested, "After", &l_bOk), 12);
    ASSERT_EQ(a_gff.GetStructFromStruct(&l_deeper, &l_nested, "Deeper"), 1);
    EXPECT_EQ(a_gff.GetStructId(&l_deeper), 3u);
    EXPECT_EQ(a_gff.ReadFieldCTavString(&l_deeper, "Text", &l_bOk), "bottom");
    EXPECT_EQ(l_bOk, 1);

    CResGFFListRef l_list;
    ASSERT_EQ(a_gff.GetList(&l_list, &l_root, "ItemList"), 1);
    ASSERT_EQ(a_gff.GetListCount(&l_list), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        CResGFFStructRef l_item;
        ASSERT_EQ(a_gff.GetListElement(&l_item, &l_list, i), 1);
        EXPECT_EQ(a_gff.GetStructId(&l_item), 100 + i);
        EXPECT_EQ(a_gff.ReadFieldWORD(&l_item, "Slot", &l_bOk), i);
        EXPECT_EQ(a_gff.ReadFieldCResRef(&l_item, "TemplateResRef", &l_bOk), CResRef("item"));
    }
    CResGFFStructRef l_none;
    EXPECT_EQ(a_gff.GetListElement(&l_none, &l_list, 3), 0);
    CResGFFListRef l_empty;
    ASSERT_EQ(a_gff.GetList(&l_empty, &l_root, "EmptyList"), 1);
    EXPECT_EQ(a_gff.GetListCount(&l_empty), 0u);
    CResGFFStructRef l_bare;
    ASSERT_EQ(a_gff.GetStructFromStruct(&l_bare, &l_root, "Bare"), 1);
    EXPECT_EQ(a_gff.GetFieldCount(&l_bare), 0u);
    EXPECT_EQ(a_gff.GetStructId(&l_bare), 9u);
    EXPECT_EQ(a_gff.ReadFieldINT(&l_root, "Last", &l_bOk), 42);
    EXPECT_EQ(l_bOk, 1);
}

TEST_F(ResGffTest, EveryFieldTypeReadsBackInOwnedAndMappedModeAndRewritesByteForByte)
{
    CResGFF l_built;
    BuildEveryType(l_built);
    CheckEveryType(l_built);
    const std::string l_sFirst = Written(l_built);
    ASSERT_EQ(l_sFirst.size(), l_built.GetTotalSize());
    EXPECT_EQ(Written(l_built), l_sFirst);

    // Owned: a copy of a block the caller then drops.
    CResGFF l_owned;
    {
        std::vector<uint8_t> l_block(l_sFirst.begin(), l_sFirst.end());
        ASSERT_EQ(l_owned.LoadFromMemory(l_block.data(), static_cast<uint32_t>(l_block.size())), 1);
    }
    CheckEveryType(l_owned);
    EXPECT_EQ(Written(l_owned), l_sFirst);

    // Mapped: the resource manager's bytes, read in place.
    ASSERT_EQ(l_built.WriteGFFFile("OVERRIDE:every", kTypeUTC), 1);
    EXPECT_EQ(m_install.ReadFile("override/every.utc"), l_sFirst);
    StartResourceManager();
    CResGFF l_mapped(kTypeUTC, "UTC ", "every");
    ASSERT_EQ(l_mapped.m_bLoaded, 1);
    EXPECT_EQ(l_mapped.GetDemands(), 1);
    CheckEveryType(l_mapped);
    EXPECT_EQ(Written(l_mapped), l_sFirst);
}

// ---- Byte layout ----

// The whole file of a small GFF, field by field: a root with a text, a byte and a list of one
// element whose struct has one field.
TEST_F(ResGffTest, WritesTheDocumentedLayoutWithoutGaps)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, "UTC ", "V2.0"), 1);
    l_gff.WriteFieldCTavString(&l_root, "ab", "Tag");
    l_gff.WriteFieldBYTE(&l_root, 3, "Level");
    CResGFFListRef l_list;
    CResGFFStructRef l_item;
    l_gff.AddList(&l_list, &l_root, "Items");
    l_gff.AddListElement(&l_item, &l_list, 7);
    l_gff.WriteFieldDWORD(&l_item, 9, "Id");

    std::string l_sExpected = "UTC V3.2";
    const uint32_t l_aSections[6][2] = {{56, 2}, {80, 4}, {128, 4}, {192, 6}, {198, 12}, {210, 8}};
    for (const auto& l_section : l_aSections) {
        AppendU32(l_sExpected, l_section[0]);
        AppendU32(l_sExpected, l_section[1]);
    }
    const uint32_t l_aStructs[] = {0xFFFFFFFF, 0, 3, /* element */ 7, 3, 1};
    const uint32_t l_aFields[] = {10, 0, 0, /**/ 0, 1, 3, /**/ 15, 2, 0, /**/ 4, 3, 9};
    for (uint32_t l_nWord : l_aStructs) {
        AppendU32(l_sExpected, l_nWord);
    }
    for (uint32_t l_nWord : l_aFields) {
        AppendU32(l_sExpected, l_nWord);
    }
    for (const char* l_pLabel : {"Tag", "Level", "Items", "Id"}) {
        AppendFixed(l_sExpected, l_pLabel, 16);
    }
    AppendU32(l_sExpected, 2);
    l_sExpected += "ab";
    for (uint32_t l_nWord : {0u, 1u, 2u, /* list block */ 1u, 1u}) {
        AppendU32(l_sExpected, l_nWord);
    }
    EXPECT_EQ(Written(l_gff), l_sExpected);
}

TEST_F(ResGffTest, StoresTheEdgeValuesOfTheFormatExactly)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, "BIC ", "V3.2"), 1);
    CResGFFStructRef l_sub;
    l_gff.AddStruct(&l_sub, &l_root, "Sub", 1);                         // struct without fields
    l_gff.WriteFieldDWORD64(&l_sub, 0x0000000100000002ull, "Big");      // its only field: no block
    l_gff.WriteFieldCResRef(&l_root, CResRef("ABCDEFGHIJKLMNOP", 16), "R");
    l_gff.WriteFieldCTavLocString(&l_root, CTavLocString(), "L");
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "SixteenCharLabel");
    const std::string l_sFile = Written(l_gff);

    const uint32_t l_nFieldData = GetU32(l_sFile, 32);
    // DWORD64 low word first, then the resource name lower-cased with length byte 16 and no
    // terminator, then the empty localized text.
    std::string l_sData;
    for (uint32_t l_nWord : {2u, 1u}) {
        AppendU32(l_sData, l_nWord);
    }
    l_sData += '\x10';
    l_sData += "abcdefghijklmnop";
    for (uint32_t l_nWord : {8u, 0xFFFFFFFFu, 0u}) {
        AppendU32(l_sData, l_nWord);
    }
    EXPECT_EQ(l_sFile.substr(l_nFieldData, GetU32(l_sFile, 36)), l_sData);
    // The empty list is the single word 0.
    EXPECT_EQ(GetU32(l_sFile, 52), 4u);
    EXPECT_EQ(GetU32(l_sFile, GetU32(l_sFile, 48)), 0u);
    // The 16-character label fills its slot.
    const uint32_t l_nLabels = GetU32(l_sFile, 24);
    EXPECT_EQ(l_sFile.substr(l_nLabels + 16 * 4, 16), "SixteenCharLabel");

    // A file whose structs all hold at most one field has no field indices.
    CResGFF l_flat;
    l_flat.CreateGFFFile(&l_root, "GFF ", "V3.2");
    l_flat.AddStruct(&l_sub, &l_root, "Only", 5);
    const std::string l_sFlat = Written(l_flat);
    EXPECT_EQ(GetU32(l_sFlat, 44), 0u);
    EXPECT_EQ(GetU32(l_sFlat, 40), GetU32(l_sFlat, 48));
    // The empty struct: reference 0xFFFFFFFF and count 0.
    EXPECT_EQ(GetU32(l_sFlat, 56 + 12 + 4), 0xFFFFFFFFu);
    EXPECT_EQ(GetU32(l_sFlat, 56 + 12 + 8), 0u);
}

// ---- Reading rules ----

TEST_F(ResGffTest, LabelsTypesAndHandlesFollowTheReadingRules)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, "UTC ", "V3.2");
    l_gff.WriteFieldINT(&l_root, 1, "Twice");
    l_gff.WriteFieldINT(&l_root, 2, "Twice");
    l_gff.WriteFieldSHORT(&l_root, 5, "Short");
    l_gff.WriteFieldCHAR(&l_root, -5, "Char");
    l_gff.WriteFieldINT(&l_root, 16, "ExactlySixteen16");
    l_gff.WriteFieldVOID(&l_root, "abcdef", 6, "Void");
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "List");
    l_gff.AddList(&l_list, &l_root, "List");  // the second list of that label is never reached

    int32_t l_bOk = 1;
    EXPECT_EQ(l_gff.GetFieldCount(&l_root), 8u);
    EXPECT_EQ(l_gff.ReadFieldINT(&l_root, "Twice", &l_bOk), 1);
    // Exact type only.
    EXPECT_EQ(l_gff.ReadFieldINT(&l_root, "Short", &l_bOk, 77), 77);
    EXPECT_EQ(l_bOk, 0);
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_root, "Char", &l_bOk, 9), 9);
    EXPECT_EQ(l_bOk, 0);
    // A 17-character label whose first 16 agree names the same field.
    EXPECT_EQ(l_gff.ReadFieldINT(&l_root, "ExactlySixteen16andMore", &l_bOk), 16);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(l_gff.GetFieldByLabel(&l_root, "ExactlySixteen16"), 4);
    EXPECT_EQ(l_gff.GetFieldByLabel(&l_root, "Missing"), -1);
    EXPECT_EQ(std::string(l_gff.GetFieldLabel(&l_root, 4)), "ExactlySixteen16");
    EXPECT_EQ(l_gff.GetFieldLabel(&l_root, 8), nullptr);
    EXPECT_EQ(l_gff.GetFieldType(&l_root, "Char", 0), static_cast<uint32_t>(CResGFF::FIELD_CHAR));
    EXPECT_EQ(l_gff.GetFieldType(&l_root, nullptr, 2), static_cast<uint32_t>(CResGFF::FIELD_SHORT));
    EXPECT_EQ(l_gff.GetFieldType(&l_root, "Missing", 0), 0xFFFFFFFFu);
    // A short buffer takes only what fits, and the read still succeeds.
    char l_aShort[3] = {};
    EXPECT_EQ(l_gff.ReadFieldVOID(&l_root, l_aShort, 3, "Void", &l_bOk), l_aShort);
    EXPECT_EQ(l_bOk, 1);
    EXPECT_EQ(std::string(l_aShort, 3), "abc");
    // Lists: a label that is no list counts 0; the element at the count does not exist.
    CResGFFListRef l_notList{0, {'T', 'w', 'i', 'c', 'e'}};
    EXPECT_EQ(l_gff.GetListCount(&l_notList), 0u);
    CResGFFStructRef l_item;
    ASSERT_EQ(l_gff.AddListElement(&l_item, &l_list, 1), 1);
    EXPECT_EQ(l_gff.GetListCount(&l_list), 1u);
    EXPECT_EQ(l_gff.GetListElement(&l_item, &l_list, 1), 0);

    // Null handles, labels and outputs fail; an invalid struct answers 0xFFFFFFFF.
    CResGFFStructRef l_bad{99};
    EXPECT_EQ(l_gff.GetStructId(&l_bad), 0xFFFFFFFFu);
    EXPECT_EQ(l_gff.GetFieldCount(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(l_gff.ReadFieldINT(&l_root, nullptr, &l_bOk, 3), 3);
    EXPECT_EQ(l_bOk, 0);
    EXPECT_EQ(l_gff.ReadFieldINT(&l_root, "Twice", nullptr, 3), 3);
    EXPECT_EQ(l_gff.WriteFieldINT(&l_bad, 1, "X"), 0);
    EXPECT_EQ(l_gff.WriteFieldINT(&l_root, 1, nullptr), 0);
    EXPECT_EQ(l_gff.AddStruct(nullptr, &l_root, "X", 0), 0);
    EXPECT_EQ(l_gff.GetTopLevelStruct(nullptr), 0);
    EXPECT_EQ(l_gff.ReadFieldDWORD64(&l_root, "Twice", &l_bOk, 0xAAAAAAAA55555555ull), 0xAAAAAAAA55555555ull);
}

TEST_F(ResGffTest, AnEmptyObjectRefusesReadsAndWritesUntilAFileIsCreated)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    int32_t l_bOk = 1;
    EXPECT_EQ(l_gff.GetTopLevelStruct(&l_root), 1);
    EXPECT_EQ(l_gff.GetFieldCount(&l_root), 0xFFFFFFFFu);
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_root, "X", &l_bOk, 4), 4);
    EXPECT_EQ(l_bOk, 0);
    EXPECT_EQ(l_gff.WriteFieldBYTE(&l_root, 1, "X"), 0);
    EXPECT_EQ(l_gff.WriteGFFToPath(m_install.Path("empty.gff").c_str()), 0);
    EXPECT_FALSE(m_install.Exists("empty.gff"));
    CTavString l_sType("x");
    CTavString l_sVersion("y");
    l_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    EXPECT_EQ(l_sType, "x");
    // A file type of three characters is refused; any version text is written as V3.2.
    EXPECT_EQ(l_gff.CreateGFFFile(&l_root, "UTC", "V3.2"), 0);
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, "UTCX", "V9.9"), 1);
    l_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    EXPECT_EQ(l_sType, "UTCX");
    EXPECT_EQ(l_sVersion, "V3.2");
}

// ---- Replace mode ----

TEST_F(ResGffTest, ReplaceModeOverwritesFieldsOfTheSameLabel)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, "UTC ", "V3.2");
    l_gff.WriteFieldINT(&l_root, 1, "Hp");
    l_gff.WriteFieldCTavString(&l_root, "old", "Name");
    l_gff.WriteFieldDWORD64(&l_root, 5, "Big");
    l_gff.WriteFieldCTavString(&l_root, "keep me", "Text");
    CResGFFStructRef l_sub;
    CResGFFListRef l_list;
    l_gff.AddStruct(&l_sub, &l_root, "Sub", 1);
    l_gff.AddList(&l_list, &l_root, "List");
    const uint64_t l_nSize = l_gff.GetTotalSize();

    l_gff.m_bReplaceExisting = 1;
    EXPECT_EQ(l_gff.WriteFieldINT(&l_root, 2, "Hp"), 1);
    EXPECT_EQ(l_gff.WriteFieldDWORD64(&l_root, 0x123456789ull, "Big"), 1);
    EXPECT_EQ(l_gff.GetTotalSize(), l_nSize);  // both in place
    EXPECT_EQ(l_gff.WriteFieldCTavString(&l_root, "new", "Name"), 1);
    EXPECT_EQ(l_gff.GetTotalSize(), l_nSize + 7);  // a new block; the old one stays unreferenced
    // The type of an overwritten field stays: a WORD written over the INT is still read as INT.
    EXPECT_EQ(l_gff.WriteFieldWORD(&l_root, 3, "Hp"), 1);
    // A DWORD64 over a text field points it at new bytes instead of overwriting the text's.
    EXPECT_EQ(l_gff.WriteFieldDWORD64(&l_root, 0xFFFFFFFFFFFFFFFFull, "Text"), 1);
    // Struct and List fields are never overwritten.
    EXPECT_EQ(l_gff.WriteFieldDWORD(&l_root, 0, "Sub"), 0);
    EXPECT_EQ(l_gff.WriteFieldCTavString(&l_root, "x", "List"), 0);
    EXPECT_EQ(l_gff.WriteFieldDWORD64(&l_root, 0, "Sub"), 0);
    // A label that is not there yet is added.
    EXPECT_EQ(l_gff.WriteFieldINT(&l_root, 9, "Fresh"), 1);

    int32_t l_bOk = 0;
    EXPECT_EQ(l_gff.GetFieldCount(&l_root), 7u);
    EXPECT_EQ(l_gff.ReadFieldINT(&l_root, "Hp", &l_bOk), 3);
    EXPECT_EQ(l_gff.ReadFieldCTavString(&l_root, "Name", &l_bOk), "new");
    EXPECT_EQ(l_gff.ReadFieldDWORD64(&l_root, "Big", &l_bOk), 0x123456789ull);
    EXPECT_EQ(l_gff.ReadFieldINT(&l_root, "Fresh", &l_bOk), 9);
    CResGFFStructRef l_found;
    EXPECT_EQ(l_gff.GetStructFromStruct(&l_found, &l_root, "Sub"), 1);
    EXPECT_EQ(l_found.m_nIndex, l_sub.m_nIndex);

    // Without replace mode the same label is added again, and reads still see the first field.
    l_gff.m_bReplaceExisting = 0;
    EXPECT_EQ(l_gff.WriteFieldINT(&l_root, 100, "Hp"), 1);
    EXPECT_EQ(l_gff.ReadFieldINT(&l_root, "Hp", &l_bOk), 3);
}

// ---- Growth and compaction ----

// Fields added to the root between the fields of its children make the root's index block move
// again and again; the abandoned bytes are squeezed out before writing.
TEST_F(ResGffTest, AbandonedIndexBlocksAreSqueezedOutBeforeWriting)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, "GFF ", "V3.2");
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "A");
    CResGFFListRef l_other;
    l_gff.AddList(&l_other, &l_root, "B");
    for (int i = 0; i < 20; ++i) {
        CResGFFStructRef l_child;
        l_gff.AddListElement(&l_child, &l_list, i);  // the two lists take turns at the end
        l_gff.AddListElement(&l_child, &l_other, i);
        l_gff.WriteFieldINT(&l_child, i, "One");
        l_gff.WriteFieldINT(&l_child, i, "Two");
        l_gff.WriteFieldINT(&l_root, i, "Root");
    }
    const uint64_t l_nBefore = l_gff.GetTotalSize();
    const std::string l_sFile = Written(l_gff);
    EXPECT_LT(l_sFile.size(), l_nBefore);
    // After compaction: one block per struct with two or more fields, one per list.
    const uint32_t l_nRootFields = 2 + 20;
    const uint32_t l_nFieldIndices = 4 * l_nRootFields + 20 * 8;
    EXPECT_EQ(GetU32(l_sFile, 44), l_nFieldIndices);
    EXPECT_EQ(GetU32(l_sFile, 52), 2u * (4 + 4 * 20));
    // The root's block comes first, then the children's in struct order (struct 1 is the first
    // element of A, without fields; struct 2 the first element of B).
    EXPECT_EQ(GetU32(l_sFile, 56 + 4), 0u);
    EXPECT_EQ(GetU32(l_sFile, 56 + 12 + 4), 0xFFFFFFFFu);
    EXPECT_EQ(GetU32(l_sFile, 56 + 24 + 4), 4 * l_nRootFields);

    CResGFF l_read;
    ASSERT_EQ(l_read.LoadFromMemory(l_sFile.data(), static_cast<uint32_t>(l_sFile.size())), 1);
    int32_t l_bOk = 0;
    ASSERT_EQ(l_read.GetList(&l_other, &l_root, "B"), 1);
    ASSERT_EQ(l_read.GetListCount(&l_other), 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        CResGFFStructRef l_child;
        ASSERT_EQ(l_read.GetListElement(&l_child, &l_other, i), 1);
        EXPECT_EQ(l_read.ReadFieldINT(&l_child, "Two", &l_bOk), static_cast<int32_t>(i));
        EXPECT_EQ(l_bOk, 1);
    }
    EXPECT_EQ(Written(l_gff), l_sFile);
}

TEST_F(ResGffTest, AbandonedBytesBelowOnePercentOfTheFileStay)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, "GFF ", "V3.2");
    l_gff.WriteFieldINT(&l_root, 1, "A");
    l_gff.WriteFieldINT(&l_root, 2, "B");
    CResGFFStructRef l_child;
    l_gff.AddStruct(&l_child, &l_root, "C", 0);
    l_gff.WriteFieldINT(&l_child, 1, "X");
    l_gff.WriteFieldINT(&l_child, 2, "Y");
    l_gff.WriteFieldINT(&l_root, 3, "D");  // the root's 12-byte block moves: 12 bytes abandoned
    const std::string l_sBig(2000, 'x');
    l_gff.WriteFieldCTavString(&l_root, l_sBig.c_str(), "Big");
    const uint64_t l_nSize = l_gff.GetTotalSize();
    ASSERT_GT(l_nSize, 1200u);
    EXPECT_EQ(l_gff.CompactIndices(0, 0), 0);
    EXPECT_EQ(Written(l_gff).size(), l_nSize);
    // A caller may still ask for it with lower thresholds.
    EXPECT_EQ(l_gff.CompactIndices(0, 12), 0);
}

// ---- Mapped objects ----

TEST_F(ResGffTest, AResourceLoadsOnlyWithItsFileTypeAndGivesItsDemandBackWhenChanged)
{
    CResGFF l_source;
    BuildEveryType(l_source);
    ASSERT_EQ(l_source.WriteGFFFile("OVERRIDE:hero", kTypeUTC), 1);
    StartResourceManager();

    {
        CResGFF l_wrongType(kTypeUTC, "UTI ", "hero");
        EXPECT_EQ(l_wrongType.m_bLoaded, 0);
        CResGFFStructRef l_root;
        EXPECT_EQ(l_wrongType.GetFieldCount(&l_root), 0xFFFFFFFFu);
    }
    EXPECT_NE(LogText().find("GFF hero.utc refused: unexpected file type"), std::string::npos) << LogText();
    {
        CResGFF l_missing(kTypeUTC, "UTC ", "nobody");
        EXPECT_EQ(l_missing.m_bLoaded, 0);
    }

    CResGFF l_gff(kTypeUTC, "UTC ", "hero");
    ASSERT_EQ(l_gff.m_bLoaded, 1);
    EXPECT_EQ(l_gff.GetDemands(), 1);
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.WriteFieldINT(&l_root, 5, "Added"), 1);
    EXPECT_EQ(l_gff.GetDemands(), 0);
    // The manager may free all it caches; the object is the caller's and stays whole.
    m_pResMan->FreeCachedResources();
    m_pResMan->DumpAll();
    CheckEveryType(l_gff, 1);
    int32_t l_bOk = 0;
    EXPECT_EQ(l_gff.ReadFieldINT(&l_root, "Added", &l_bOk), 5);

    // A second object of the same name loads again once the first let go of the resource.
    CResGFF l_again(kTypeUTC, "UTC ", "hero");
    EXPECT_EQ(l_again.m_bLoaded, 1);
}

TEST_F(ResGffTest, LoadFromMemoryTakesAnyFileTypeAndReportsIt)
{
    CResGFF l_source;
    CResGFFStructRef l_root;
    l_source.CreateGFFFile(&l_root, "BIC ", "V3.2");
    l_source.WriteFieldBYTE(&l_root, 1, "B");
    const std::string l_sFile = Written(l_source);

    CResGFF l_gff;
    EXPECT_EQ(l_gff.LoadFromMemory(l_sFile.data(), 55), 0);
    ASSERT_EQ(l_gff.LoadFromMemory(l_sFile.data(), static_cast<uint32_t>(l_sFile.size())), 1);
    EXPECT_EQ(l_gff.m_bLoaded, 0);
    CTavString l_sType;
    CTavString l_sVersion;
    l_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    EXPECT_EQ(l_sType, "BIC ");
    EXPECT_EQ(l_sVersion, "V3.2");

    std::string l_sOldVersion = l_sFile;
    l_sOldVersion.replace(4, 4, "V3.3");
    CResGFF l_refused;
    EXPECT_EQ(l_refused.LoadFromMemory(l_sOldVersion.data(), static_cast<uint32_t>(l_sOldVersion.size())), 0);
    EXPECT_NE(LogText().find("GFF (memory block) refused: version is not V3.2"), std::string::npos);
}

// ---- Untrusted input ----

// A valid file to break: root {Name: text "abc", Big: DWORD64, Ref: "chair", Loc: two texts,
// Blob: 3 bytes, Sub: struct {X: INT}, E1, E2: empty lists, Items: list of two structs
// {Slot: INT}}. List indices: E1 at 0, E2 at 4, Items at 8 (count, struct 2, struct 3).
struct Sample {
    std::string m_sFile;
    uint32_t FieldData() const { return GetU32(m_sFile, 32); }
    uint32_t FieldDataSize() const { return GetU32(m_sFile, 36); }
    uint32_t Fields() const { return GetU32(m_sFile, 16); }
    uint32_t FieldIndices() const { return GetU32(m_sFile, 40); }
    uint32_t ItemsBlock() const { return GetU32(m_sFile, 48) + 8; }
    // The data word of a field record.
    uint32_t DataWordAt(uint32_t a_nField) const { return Fields() + 12 * a_nField + 8; }
    static constexpr uint32_t kSubField = 5;
    static constexpr uint32_t kE1Field = 7;
    static constexpr uint32_t kE2Field = 8;
    static constexpr uint32_t kItemsField = 9;
};

Sample MakeSample(const std::function<std::string(CResGFF&)>& a_write)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, "UTC ", "V3.2");
    l_gff.WriteFieldCTavString(&l_root, "abc", "Name");                      // field 0
    l_gff.WriteFieldDWORD64(&l_root, 7, "Big");                              // field 1
    l_gff.WriteFieldCResRef(&l_root, CResRef("chair"), "Ref");               // field 2
    CTavLocString l_sLoc;
    l_sLoc.AddString(0, "en", 0);
    l_sLoc.AddString(2, "de", 1);
    l_gff.WriteFieldCTavLocString(&l_root, l_sLoc, "Loc");                  // field 3
    l_gff.WriteFieldVOID(&l_root, "xyz", 3, "Blob");                         // field 4
    CResGFFStructRef l_sub;
    l_gff.AddStruct(&l_sub, &l_root, "Sub", 1);                              // field 5, struct 1
    l_gff.WriteFieldINT(&l_sub, 1, "X");                                     // field 6
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_root, "E1");                                   // field 7
    l_gff.AddList(&l_list, &l_root, "E2");                                   // field 8
    l_gff.AddList(&l_list, &l_root, "Items");                                // field 9
    for (int i = 0; i < 2; ++i) {
        CResGFFStructRef l_item;
        l_gff.AddListElement(&l_item, &l_list, 0);                           // structs 2, 3
        l_gff.WriteFieldINT(&l_item, i, "Slot");                             // fields 10, 11
    }
    return Sample{a_write(l_gff)};
}

// What a broken value does to the reads: the load succeeds, the one read fails with its default.
TEST_F(ResGffTest, ValuesThatLeaveTheirSectionFailTheirReadOnly)
{
    const Sample l_sample = MakeSample([this](CResGFF& a_gff) { return Written(a_gff); });
    const std::string& l_sFile = l_sample.m_sFile;
    const uint32_t l_nData = l_sample.FieldData();
    const uint32_t l_nDataSize = l_sample.FieldDataSize();
    // Field data: Name at 0 (4+3), Big at 7 (8), Ref at 15 (1+5), Loc at 21 (4+8+2x(8+2)), Blob at 53.
    struct Case {
        const char* m_pName;
        size_t m_nAt;
        uint32_t m_nValue;
        const char* m_pLabel;
    };
    const Case l_aCases[] = {
        {"text length one past its section", l_nData + 0, l_nDataSize - 4 + 1, "Name"},
        {"text length near 4 GiB", l_nData + 0, 0xFFFFFFFF, "Name"},
        {"text offset at the section end", l_sample.DataWordAt(0), l_nDataSize, "Name"},
        {"DWORD64 in the last 4 bytes", l_sample.DataWordAt(1), l_nDataSize - 4, "Big"},
        {"DWORD64 offset wrapping", l_sample.DataWordAt(1), 0xFFFFFFFC, "Big"},
        {"resource name past the end", l_sample.DataWordAt(2), l_nDataSize - 1, "Ref"},
        {"localized total too small", l_nData + 21, 8 + 10, "Loc"},
        {"localized total too large", l_nData + 21, 8 + 24, "Loc"},
        {"localized total past the end", l_nData + 21, 0xFFFFFFF0, "Loc"},
        {"localized text count too high", l_nData + 29, 3, "Loc"},
        {"localized text length past total", l_nData + 37, 13, "Loc"},
        {"void length past the end", l_nData + 53, 4, "Blob"},
        {"label index past the labels", l_sample.Fields() + 12 * 0 + 4, 99, "Name"},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        std::string l_sBroken = l_sFile;
        PutU32(l_sBroken, l_case.m_nAt, l_case.m_nValue);
        CResGFF l_gff;
        ASSERT_EQ(l_gff.LoadFromMemory(l_sBroken.data(), static_cast<uint32_t>(l_sBroken.size())), 1);
        CResGFFStructRef l_root;
        int32_t l_bOk = 1;
        char l_aBuffer[8] = {};
        const std::string l_sLabel = l_case.m_pLabel;
        if (l_sLabel == "Name") {
            EXPECT_EQ(l_gff.ReadFieldCTavString(&l_root, "Name", &l_bOk, "dflt"), "dflt");
        } else if (l_sLabel == "Big") {
            EXPECT_EQ(l_gff.ReadFieldDWORD64(&l_root, "Big", &l_bOk, 0x1111111122222222ull), 0x1111111122222222ull);
        } else if (l_sLabel == "Ref") {
            EXPECT_EQ(l_gff.ReadFieldCResRef(&l_root, "Ref", &l_bOk, CResRef("dflt")), CResRef("dflt"));
        } else if (l_sLabel == "Loc") {
            // The whole default, never texts read before the fault under the default's reference.
            CTavLocString l_sDefault;
            l_sDefault.m_nStringRef = 5;
            l_sDefault.AddString(3, "dflt", 1);
            EXPECT_TRUE(l_gff.ReadFieldCTavLocString(&l_root, "Loc", &l_bOk, l_sDefault) == l_sDefault);
        } else {
            EXPECT_EQ(l_gff.ReadFieldVOID(&l_root, l_aBuffer, 8, "Blob", &l_bOk, nullptr), nullptr);
        }
        EXPECT_EQ(l_bOk, 0);
        // Fields after the broken one stay readable (the list lies behind all of them).
        CResGFFListRef l_list;
        EXPECT_EQ(l_gff.GetList(&l_list, &l_root, "Items"), l_case.m_nAt != l_sample.Fields() + 4 ? 1 : 0);
    }
}

TEST_F(ResGffTest, BrokenIndicesAndListsFailTheirReadsOnly)
{
    const Sample l_sample = MakeSample([this](CResGFF& a_gff) { return Written(a_gff); });
    const uint32_t l_nList = l_sample.ItemsBlock();
    struct Case {
        const char* m_pName;
        size_t m_nAt;
        uint32_t m_nValue;
        uint32_t m_nListCount;
        int m_bSecondElement;
        int m_bSubStruct;
    };
    const Case l_aCases[] = {
        {"list count beyond its block", l_nList, 3, 0, 0, 1},
        {"list count near 4 GiB", l_nList, 0xFFFFFFFF, 0, 0, 1},
        {"list element past the structs", l_nList + 8, 77, 2, 0, 1},
        {"list offset past the list indices", l_sample.DataWordAt(Sample::kItemsField), 20, 0, 0, 1},
        {"struct field past the structs", l_sample.DataWordAt(Sample::kSubField), 4, 2, 1, 0},
        {"field index past the fields", l_sample.FieldIndices() + 4 * 5, 1000, 2, 1, 0},
        {"root block past the field indices", 56 + 4, 0xFFFFFFF0, 0, 0, 0},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        std::string l_sBroken = l_sample.m_sFile;
        PutU32(l_sBroken, l_case.m_nAt, l_case.m_nValue);
        CResGFF l_gff;
        ASSERT_EQ(l_gff.LoadFromMemory(l_sBroken.data(), static_cast<uint32_t>(l_sBroken.size())), 1);
        CResGFFStructRef l_root;
        CResGFFListRef l_list;
        l_gff.GetList(&l_list, &l_root, "Items");
        EXPECT_EQ(l_gff.GetListCount(&l_list), l_case.m_nListCount);
        CResGFFStructRef l_element;
        EXPECT_EQ(l_gff.GetListElement(&l_element, &l_list, 1), l_case.m_bSecondElement);
        EXPECT_EQ(l_gff.GetStructFromStruct(&l_element, &l_root, "Sub"), l_case.m_bSubStruct);
        // Edits of a damaged file stay inside it, never revive a dangling reference (the struct
        // field above points at the struct that the next element becomes), and give a file that
        // loads again.
        CResGFFStructRef l_item;
        l_gff.AddListElement(&l_item, &l_list, 1);
        l_gff.AddStruct(&l_item, &l_root, "New", 2);
        l_gff.WriteFieldINT(&l_root, 1, "More");
        EXPECT_EQ(l_gff.GetStructFromStruct(&l_element, &l_root, "Sub"), l_case.m_bSubStruct);
        const std::string l_sEdited = Written(l_gff);
        CResGFF l_reloaded;
        EXPECT_EQ(l_reloaded.LoadFromMemory(l_sEdited.data(), static_cast<uint32_t>(l_sEdited.size())), 1);
    }
}

TEST_F(ResGffTest, FilesWithBadSectionsOrATangledTreeAreRefused)
{
    const Sample l_sample = MakeSample([this](CResGFF& a_gff) { return Written(a_gff); });
    const std::string& l_sFile = l_sample.m_sFile;
    const uint32_t l_nSize = static_cast<uint32_t>(l_sFile.size());
    struct Case {
        const char* m_pName;
        size_t m_nAt;
        uint32_t m_nValue;
        const char* m_pReason;
    };
    const Case l_aCases[] = {
        {"struct array past the end", 8, l_nSize - 12 * 4 + 1, "outside"},
        {"struct count times 12 past the end", 12, 0x40000000, "outside"},
        {"no structs, not even the top-level one", 12, 0, "no structs"},
        {"field count overflowing 32 bits", 20, 0x15555556, "outside"},
        {"label offset past the end", 24, l_nSize + 1, "outside"},
        {"field data size one too many", 36, l_nSize - l_sample.FieldData() + 1, "outside"},
        {"list indices wrapping", 48, 0xFFFFFFF0, "outside"},
        {"list element back to the root", l_sample.ItemsBlock() + 4, 0, "tree"},
        {"both list elements the same", l_sample.ItemsBlock() + 8, 2, "tree"},
        {"struct field to a list element", l_sample.DataWordAt(Sample::kSubField), 2, "tree"},
        {"two empty lists sharing a block", l_sample.DataWordAt(Sample::kE2Field), 0, "tree"},
        {"an empty list listed twice", l_sample.FieldIndices() + 4 * 1, Sample::kE1Field, "tree"},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        std::string l_sBroken = l_sFile;
        PutU32(l_sBroken, l_case.m_nAt, l_case.m_nValue);
        CResGFF l_gff;
        EXPECT_EQ(l_gff.LoadFromMemory(l_sBroken.data(), l_nSize), 0);
        CResGFFStructRef l_root;
        EXPECT_EQ(l_gff.GetFieldCount(&l_root), 0xFFFFFFFFu);
        EXPECT_NE(LastLogLine().find(l_case.m_pReason), std::string::npos) << LastLogLine();
    }

    // The same through the resource manager: not loaded, and no bytes kept.
    std::string l_sTangled = l_sFile;
    PutU32(l_sTangled, l_sample.ItemsBlock() + 4, 0);
    ASSERT_TRUE(m_install.WriteFile("override/tangled.utc", l_sTangled));
    StartResourceManager();
    CResGFF l_gff(kTypeUTC, "UTC ", "tangled");
    EXPECT_EQ(l_gff.m_bLoaded, 0);
    EXPECT_EQ(l_gff.GetData(), nullptr);
}

// ---- Output ----

TEST_F(ResGffTest, AFailedWriteReportsFailureAndKeepsTheOldFile)
{
    CResGFF l_gff;
    BuildEveryType(l_gff);
    ASSERT_TRUE(m_install.WriteFile("override/hero.utc", "the old character"));
    const std::string l_sPath = m_install.Path("override/hero.utc");
    {
        qdv::safewrite::ScopedFailure l_diskFull(qdv::safewrite::FailurePoint::kWrite, 100);
        EXPECT_EQ(l_gff.WriteGFFFile("OVERRIDE:hero", kTypeUTC), 0);
        EXPECT_EQ(l_gff.WriteGFFToPath(l_sPath.c_str()), 0);
    }
    {
        qdv::safewrite::ScopedFailure l_renameFails(qdv::safewrite::FailurePoint::kRename);
        EXPECT_EQ(l_gff.WriteGFFToPath(l_sPath.c_str()), 0);
    }
    EXPECT_EQ(m_install.ReadFile("override/hero.utc"), "the old character");
    EXPECT_NE(LogText().find("GFF .\\override\\hero.utc not written: write: No space left on device"),
              std::string::npos)
        << LogText();
    // A name without a known alias, or one that leaves its folder, is not written.
    EXPECT_EQ(l_gff.WriteGFFFile("NOWHERE:hero", kTypeUTC), 0);
    EXPECT_EQ(l_gff.WriteGFFFile("OVERRIDE:..\\hero", kTypeUTC), 0);
    // A file whose writes fail (opened for reading) reports the failure.
    CTavFile l_readOnly("OVERRIDE:hero", kTypeUTC, "rb");
    ASSERT_TRUE(l_readOnly.IsOpen());
    EXPECT_EQ(l_gff.WriteGFFToFile(&l_readOnly), 0);

    EXPECT_EQ(l_gff.WriteGFFFile("OVERRIDE:hero", kTypeUTC), 1);
    CResGFF l_read;
    const std::string l_sFile = m_install.ReadFile("override/hero.utc");
    ASSERT_EQ(l_read.LoadFromMemory(l_sFile.data(), static_cast<uint32_t>(l_sFile.size())), 1);
    CheckEveryType(l_read);
}

TEST_F(ResGffTest, UnderAFileSizeLimitASaveFailsIsLoggedAndKeepsTheOldFile)
{
    CResGFF l_gff;
    BuildEveryType(l_gff);
    ASSERT_EQ(l_gff.WriteGFFFile("OVERRIDE:sized", kTypeUTC), 1);
    const rlim_t l_nSize = m_install.ReadFile("override/sized.utc").size();
    ASSERT_TRUE(m_install.WriteFile("override/hero.utc", "the old character"));
    // As the programs do at start-up: the write past the limit then fails instead of killing us.
    ASSERT_TRUE(qdv::os::IgnoreFileSizeSignal());
    rlimit l_previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &l_previous), 0);
    rlimit l_limit = l_previous;
    // Half the file, which leaves the (nearly empty) log room for its line.
    l_limit.rlim_cur = l_nSize / 2;
    ASSERT_GT(l_limit.rlim_cur, 256u);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &l_limit), 0);
    const int l_nWritten = l_gff.WriteGFFFile("OVERRIDE:hero", kTypeUTC);
    ::setrlimit(RLIMIT_FSIZE, &l_previous);
    EXPECT_EQ(l_nWritten, 0);
    EXPECT_EQ(m_install.ReadFile("override/hero.utc"), "the old character");
    EXPECT_NE(LogText().find(std::string("GFF .\\override\\hero.utc not written: write: ") + std::strerror(EFBIG)),
              std::string::npos)
        << LogText();
}

TEST_F(ResGffTest, WritesIntoAnOpenFileAtItsPosition)
{
    CResGFF l_gff;
    BuildEveryType(l_gff);
    l_gff.CompactIndices(0, 0);
    {
        CTavFile l_file("OVERRIDE:pack", 9997, "wb");
        ASSERT_TRUE(l_file.IsOpen());
        ASSERT_EQ(l_file.Write("HEAD", 1, 4), 4);
        ASSERT_EQ(l_gff.WriteGFFToFile(&l_file), 1);
    }
    const std::string l_sPack = m_install.ReadFile("override/pack.erf");
    EXPECT_EQ(l_sPack.size(), 4 + l_gff.GetTotalSize());
    EXPECT_EQ(l_sPack.substr(4), Written(l_gff));
}

TEST_F(ResGffTest, SavesIntoMemoryWhatItWouldWriteToAFile)
{
    CResGFF l_empty;
    std::vector<uint8_t> l_bytes(3, 1);
    EXPECT_EQ(l_empty.SaveToBuffer(l_bytes), 0);
    EXPECT_TRUE(l_bytes.empty());

    CResGFF l_gff;
    BuildEveryType(l_gff);
    l_gff.CompactIndices(0, 0);
    ASSERT_EQ(l_gff.SaveToBuffer(l_bytes), 1);
    EXPECT_EQ(std::string(l_bytes.begin(), l_bytes.end()), Written(l_gff));
    CResGFF l_again;
    ASSERT_EQ(l_again.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
    std::vector<uint8_t> l_twice;
    ASSERT_EQ(l_again.SaveToBuffer(l_twice), 1);
    EXPECT_EQ(l_twice, l_bytes);
}

// ---- Memory reused from earlier files ----

// The thread keeps the buffers of files that are gone for the next one; none of their old bytes
// may reach a file. Poison() hands the cache buffers full of 0xA5 in the sizes the files below
// ask for, after dropping whatever earlier tests left there.
void Poison()
{
    resgff::DropCachedBuffers();
    for (const uint64_t l_nSize : {64u << 10, 128u << 10, 256u << 10, 512u << 10}) {
        for (int i = 0; i < 3; ++i) {
            auto l_pBuffer = std::make_unique<uint8_t[]>(l_nSize);
            std::memset(l_pBuffer.get(), 0xA5, l_nSize);
            resgff::GiveBuffer(std::move(l_pBuffer), l_nSize);
        }
    }
}

// Large enough for every section to grow past the buffers the cache keeps; the lines' list moves
// whenever a line's own list is added after it, so blocks are copied within a buffer as well.
std::vector<uint8_t> BuildManyLines()
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, "DLG ", "V3.2");
    CResGFFListRef l_lines;
    l_gff.AddList(&l_lines, &l_root, "Lines");
    for (uint32_t i = 0; i < 3000; ++i) {
        CResGFFStructRef l_line;
        l_gff.AddListElement(&l_line, &l_lines, i);
        l_gff.WriteFieldDWORD(&l_line, i, "Index");
        l_gff.WriteFieldCTavString(&l_line, ("line " + std::to_string(i)).c_str(), "Text");
        l_gff.WriteFieldCResRef(&l_line, CResRef("script"), "Script");
        CResGFFListRef l_links;
        l_gff.AddList(&l_links, &l_line, "Links");
        for (uint32_t j = 0; j < 2; ++j) {
            CResGFFStructRef l_link;
            l_gff.AddListElement(&l_link, &l_links, j);
            l_gff.WriteFieldDWORD(&l_link, i + j, "Index");
            l_gff.WriteFieldBYTE(&l_link, 1, "IsChild");
        }
    }
    std::vector<uint8_t> l_bytes;
    EXPECT_EQ(l_gff.SaveToBuffer(l_bytes), 1);
    return l_bytes;
}

TEST_F(ResGffTest, FilesBuiltInReusedMemoryAreTheFilesBuiltInFreshMemory)
{
    resgff::DropCachedBuffers();
    const std::vector<uint8_t> l_fresh = BuildManyLines();
    CResGFF l_everyType;
    BuildEveryType(l_everyType);
    const std::string l_sEveryType = Written(l_everyType);

    Poison();
    EXPECT_EQ(BuildManyLines(), l_fresh);
    Poison();
    CResGFF l_again;
    BuildEveryType(l_again);
    EXPECT_EQ(Written(l_again), l_sEveryType);
    // And after the buffers the files above gave back.
    EXPECT_EQ(BuildManyLines(), l_fresh);
}

// The buffers a file gave back are kept while the thread builds files, and freed once the
// thread's last file is gone: a thread done with files keeps no memory for them.
TEST_F(ResGffTest, KeptBuffersGoWithTheThreadsLastFile)
{
    resgff::DropCachedBuffers();
    BuildManyLines();
    EXPECT_EQ(resgff::CachedBufferBytes(), 0u);
    {
        CResGFF l_alive;
        CResGFFStructRef l_root;
        l_alive.CreateGFFFile(&l_root, "UTC ", "V3.2");
        BuildManyLines();
        EXPECT_GT(resgff::CachedBufferBytes(), 0u) << "kept for the next file while one is built";
    }
    EXPECT_EQ(resgff::CachedBufferBytes(), 0u);
}

// A foreign file may end its list indices anywhere; the bytes that bring the section to the
// 4-byte boundary new blocks need are zero, whatever the memory held before.
TEST_F(ResGffTest, TheBoundaryPaddingOfAnEditedForeignFileIsZero)
{
    CResGFF l_source;
    CResGFFStructRef l_root;
    l_source.CreateGFFFile(&l_root, "UTC ", "V3.2");
    CResGFFListRef l_list;
    l_source.AddList(&l_list, &l_root, "Long");
    for (uint32_t i = 0; i < 4000; ++i) {
        CResGFFStructRef l_element;
        l_source.AddListElement(&l_element, &l_list, i);
    }
    std::string l_sFile = Written(l_source);
    // Two stray bytes end the list indices, the file's last section, off the boundary.
    const uint32_t l_nListIndices = GetU32(l_sFile, 48);
    const uint32_t l_nListBytes = GetU32(l_sFile, 52);
    ASSERT_EQ(l_nListIndices + l_nListBytes, l_sFile.size());
    l_sFile += "\x11\x22";
    PutU32(l_sFile, 52, l_nListBytes + 2);

    Poison();
    CResGFF l_gff;
    ASSERT_EQ(l_gff.LoadFromMemory(l_sFile.data(), static_cast<uint32_t>(l_sFile.size())), 1);
    CResGFFListRef l_added;
    ASSERT_EQ(l_gff.AddList(&l_added, &l_root, "Added"), 1);
    const std::string l_sEdited = Written(l_gff);
    const uint32_t l_nAt = GetU32(l_sEdited, 48) + l_nListBytes;
    ASSERT_EQ(GetU32(l_sEdited, 52), l_nListBytes + 8);
    EXPECT_EQ(l_sEdited.substr(l_nAt, 8), std::string("\x11\x22\0\0\0\0\0\0", 8));

    CResGFF l_read;
    ASSERT_EQ(l_read.LoadFromMemory(l_sEdited.data(), static_cast<uint32_t>(l_sEdited.size())), 1);
    ASSERT_EQ(l_read.GetList(&l_list, &l_root, "Long"), 1);
    EXPECT_EQ(l_read.GetListCount(&l_list), 4000u);
    ASSERT_EQ(l_read.GetList(&l_added, &l_root, "Added"), 1);
    EXPECT_EQ(l_read.GetListCount(&l_added), 0u);
}

}  // namespace
