/*
 * Saves item generators as GFF files and reads them back, checking the fields, the order of the
 * names, the file type in the header and what a load leaves behind when it fails. SaveFilled puts
 * a filled blueprint in the work folder and rescans it, a test then loads by name and type, and
 * Names and FileTypeOf turn the result into plain strings to compare. The last two tests skip
 * SaveFilled: one builds GFF structures by hand to leave out fields, the other saves a new, empty
 * generator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "placedfixture.h"
#include "qdtoolset/qdtitemgenerator.h"
#include "tavbase/resgff.h"

namespace {

// Keeps the list's order, so one comparison checks both names and order. The list must hold no
// null pointers, as each entry is dereferenced.
std::vector<std::string> Names(const TQDItemGenerator& a_generator)
{
    std::vector<std::string> l_names;
    for (const auto& r_pItem : a_generator.ResRefList) {
        l_names.push_back(r_pItem->GetResRefStr().CStr());
    }
    return l_names;
}

class ItemGeneratorFile : public qdv::test::PlacedFixture {
protected:
    // A generator with every field set, saved under the name as the type's file.
    void SaveFilled(const std::string& a_sName, int32_t a_nType)
    {
        TQDItemGeneratorTemplate l_gen;
        // The type decides the header that Save writes; the file's extension does not, as the
        // round trip's "again.x" shows.
        l_gen.SetResType(a_nType);
        l_gen.TemplateResRef = CResRef(a_sName.c_str());
        l_gen.LocalizedName.AddString(0, CTavString("Hoard"));
        l_gen.Tag = "hoard_tag";
        l_gen.Comment = "for the crypt";
        l_gen.Scale = 1;
        // 5 differs from a new generator's 2 and from the 0 that an absent "Value" reads, so a
        // lost field can't pass unnoticed.
        l_gen.Value = 5;
        for (const char* l_pItem : {"gold_pile", "rusty_blade", "gem_ruby"}) {
            l_gen.ResRefList.push_back(std::make_unique<CResRef>(l_pItem));
        }
        // The extension must agree with the type, because Load looks for the name together with a
        // type.
        const std::string l_sFile = a_sName + (a_nType == kItemGeneratorOldResType ? ".btg" : ".utg");
        // A failed ASSERT leaves just this helper. The calling test goes on and fails at its own
        // checks.
        ASSERT_NE(l_gen.Save(CTavString(WorkPath(l_sFile).c_str())), 0);
        RescanWorkFolder();
    }
    // The file type of a work-folder file as its GFF header names it.
    std::string FileTypeOf(const std::string& a_sFile) const
    {
        std::unique_ptr<CResGFF> l_pGFF = ReadBack(ReadWorkFile(a_sFile));
        if (l_pGFF == nullptr) {
            // The empty string matches no expected type, so an unreadable file fails the
            // comparison instead of crashing the test.
            return "";
        }
        CTavString l_sType;
        CTavString l_sVersion;
        l_pGFF->GetFileTypeAndVersion(&l_sType, &l_sVersion);
        // The type keeps its trailing blank, which gives "UTG /V3.2".
        return std::string(l_sType.CStr()) + "/" + l_sVersion.CStr();
    }
};

// One save and load. With kNoResType as the load type, Load has to find out by itself which of the
// two file types exists.
struct TypeCase {
    const char* m_pName;
    int32_t m_nSavedAs;
    int32_t m_nLoadAs;
    const char* m_pFileType;
};

// googletest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const TypeCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ItemGeneratorFileTypes : public ItemGeneratorFile, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ItemGeneratorFileTypes, RoundTripFieldForField)
{
    const TypeCase& r_case = GetParam();
    SaveFilled("hoard", r_case.m_nSavedAs);
    const std::string l_sFile = std::string("hoard.") + (r_case.m_nSavedAs == kItemGeneratorOldResType ? "btg" : "utg");
    EXPECT_EQ(FileTypeOf(l_sFile), std::string(r_case.m_pFileType) + "/V3.2");

    TQDItemGeneratorTemplate l_back;
    ASSERT_EQ(l_back.Load("hoard", r_case.m_nLoadAs), 1);
    // The loaded generator takes the type of the file found, even where kNoResType was asked for.
    EXPECT_EQ(l_back.m_nResType, r_case.m_nSavedAs);
    EXPECT_STREQ(l_back.TemplateResRef.GetResRefStr().CStr(), "hoard");
    EXPECT_STREQ(l_back.m_sDisplayName.CStr(), "Hoard");
    EXPECT_STREQ(l_back.Tag.CStr(), "hoard_tag");
    EXPECT_STREQ(l_back.Comment.CStr(), "for the crypt");
    EXPECT_EQ(l_back.Scale, 1);
    EXPECT_EQ(l_back.Value, 5);
    EXPECT_EQ(Names(l_back), (std::vector<std::string>{"gold_pile", "rusty_blade", "gem_ruby"}));

    // Saved again, the blueprint keeps the type it was read as.
    ASSERT_NE(l_back.Save(CTavString(WorkPath("again.x").c_str())), 0);
    EXPECT_EQ(FileTypeOf("again.x"), std::string(r_case.m_pFileType) + "/V3.2");
}

INSTANTIATE_TEST_SUITE_P(Types, ItemGeneratorFileTypes,
                         ::testing::Values(TypeCase{"UtgByType", kItemGeneratorResType, kItemGeneratorResType, "UTG "},
                                           TypeCase{"UtgByFallback", kItemGeneratorResType, kNoResType, "UTG "},
                                           TypeCase{"BtgByType", kItemGeneratorOldResType, kItemGeneratorOldResType,
                                                    "BTG "},
                                           TypeCase{"BtgByFallback", kItemGeneratorOldResType, kNoResType, "BTG "}),
                         [](const ::testing::TestParamInfo<TypeCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ItemGeneratorFile, LoadedNameWinsAndUnknownNamesReadNothing)
{
    SaveFilled("hoard", kItemGeneratorResType);
    // A plain copy of the bytes, so the name inside the file stays "hoard" while the file is
    // called "other".
    ASSERT_TRUE(WriteWorkFile("other.utg", ReadWorkFile("hoard.utg")));
    TQDItemGeneratorTemplate l_back;
    ASSERT_EQ(l_back.Load("other", kNoResType), 1);
    EXPECT_STREQ(l_back.TemplateResRef.GetResRefStr().CStr(), "other") << "the file's \"ResRef\" is hoard";

    TQDItemGeneratorTemplate l_none;
    EXPECT_EQ(l_none.Load("nowhere", kNoResType), 0);
    // A failed load still leaves the requested name in the generator.
    EXPECT_STREQ(l_none.TemplateResRef.GetResRefStr().CStr(), "nowhere");
    EXPECT_EQ(l_none.Load("hoard", 2025), 0) << "an item's type is not read";
    EXPECT_EQ(l_none.Load("hoard", kItemGeneratorOldResType), 0) << "no btg of that name";
    // Still a new generator's value: reading hoard would have given 5.
    EXPECT_EQ(l_none.Value, 2);
}

TEST_F(ItemGeneratorFile, AbsentFieldsAndListElements)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, CTavString("UTG "), CTavString("V3.2")));
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_top, "ResRefList");
    // The empty name stands for an element without "ResRefElement": three elements go in and two
    // names come out.
    for (const char* l_pItem : {"first", "", "third"}) {
        CResGFFStructRef l_element;
        l_gff.AddListElement(&l_element, &l_list, 1);
        if (*l_pItem != '\0') {
            l_gff.WriteFieldCResRef(&l_element, CResRef(l_pItem), "ResRefElement");
        } else {
            l_gff.WriteFieldBYTE(&l_element, 1, "Other");
        }
    }
    TQDItemGeneratorTemplate l_read;
    EXPECT_EQ(l_read.Value, 2) << "a new generator";
    EXPECT_EQ(l_read.Scale, 0);
    // Shows that a list in the file replaces the earlier entries instead of adding to them.
    l_read.ResRefList.push_back(std::make_unique<CResRef>("stale"));
    l_read.ReadGFF(&l_gff);
    EXPECT_EQ(l_read.Value, 0) << "an absent \"Value\" reads 0";
    EXPECT_EQ(Names(l_read), (std::vector<std::string>{"first", "third"}));

    // Without a list at all the entries stay.
    CResGFF l_bare;
    // l_top now refers to the new file's top structure.
    ASSERT_TRUE(l_bare.CreateGFFFile(&l_top, CTavString("UTG "), CTavString("V3.2")));
    l_read.ReadGFF(&l_bare);
    EXPECT_EQ(Names(l_read), (std::vector<std::string>{"first", "third"}));
}

TEST_F(ItemGeneratorFile, AnEmptyListIsWrittenAsAnEmptyList)
{
    TQDItemGeneratorTemplate l_gen;
    ASSERT_NE(l_gen.Save(CTavString(WorkPath("empty.utg").c_str())), 0);
    std::unique_ptr<CResGFF> l_pGFF = ReadBack(ReadWorkFile("empty.utg"));
    ASSERT_NE(l_pGFF, nullptr);
    CResGFFStructRef l_top;
    l_pGFF->GetTopLevelStruct(&l_top);
    CResGFFListRef l_list;
    // The list must exist even with no entries, since a reader keeps its old entries when the list
    // is absent.
    ASSERT_TRUE(l_pGFF->GetList(&l_list, &l_top, "ResRefList"));
    EXPECT_EQ(l_pGFF->GetListCount(&l_list), 0u);
    // Starts at 1, so the read itself has to clear it for the absent field.
    int32_t l_bFound = 1;
    l_pGFF->ReadFieldBYTE(&l_top, "PaletteID", &l_bFound, 0);
    EXPECT_FALSE(l_bFound) << "an item generator carries no palette id";
    EXPECT_EQ(l_pGFF->ReadFieldBYTE(&l_top, "Value", &l_bFound, 0), 2);
}

}  // namespace
