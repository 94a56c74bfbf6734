// The game master's palettes from palette files made here: the tree a file becomes, the entries
// the expansions hide, the creature labels' tokens, and the files that are refused (too deep,
// looping, missing).
#include "clientgui/qddmpaletteset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tavbase/tavbase.h"
#include "tavbase/tlktable.h"
#include "gamerules/gametalktable.h"

namespace qddmpaletteset_test {

// Writes palette structs into one GFF of file type "ITP ".
class PaletteWriter {
public:
    // CreateGFFFile fills m_root with the file's top-level struct. List needs that struct as its
    // first parent, so nothing can be written before this has run.
    PaletteWriter() { m_gff.CreateGFFFile(&m_root, CTavString("ITP "), CTavString("V3.2")); }

    // Adds an empty list field to the struct and hands back a reference to it. The reference has
    // meaning together with this writer's m_gff, so pass it back to the same writer.
    CResGFFListRef List(const CResGFFStructRef& a_struct, const char* a_pLabel)
    {
        CResGFFListRef l_list;
        m_gff.AddList(&l_list, &a_struct, a_pLabel);
        return l_list;
    }
    CResGFFStructRef Element(const CResGFFListRef& a_list)
    {
        CResGFFStructRef l_element;
        m_gff.AddListElement(&l_element, &a_list, 0);
        return l_element;
    }
    // A category with a STRREF (none for -1) under the list.
    CResGFFStructRef Category(const CResGFFListRef& a_list, int32_t a_nStrRef, CResGFFListRef& r_entries)
    {
        CResGFFStructRef l_category = Element(a_list);
        // For -1 the field is left out instead of being written as -1. A test can then see that
        // the reader itself reports -1 for a category without STRREF.
        if (a_nStrRef != -1) {
            m_gff.WriteFieldDWORD(&l_category, static_cast<uint32_t>(a_nStrRef), "STRREF");
        }
        r_entries = List(l_category, "LIST");
        return l_category;
    }
    // A null pointer leaves its field out of the leaf, while NAME is always written. The rating is
    // passed by pointer for this reason: an absent rating stays different from a rating of 0.
    void Leaf(const CResGFFListRef& a_list, const char* a_pResRef, const char* a_pName, const char* a_pFaction = nullptr,
              const float* a_pRating = nullptr)
    {
        CResGFFStructRef l_leaf = Element(a_list);
        if (a_pResRef != nullptr) {
            m_gff.WriteFieldCResRef(&l_leaf, CResRef(a_pResRef), "RESREF");
        }
        m_gff.WriteFieldCTavString(&l_leaf, CTavString(a_pName), "NAME");
        if (a_pFaction != nullptr) {
            m_gff.WriteFieldCTavString(&l_leaf, CTavString(a_pFaction), "FACTION");
        }
        if (a_pRating != nullptr) {
            m_gff.WriteFieldFLOAT(&l_leaf, *a_pRating, "CR");
        }
    }

    CResGFF m_gff;
    CResGFFStructRef m_root;
};

// The names of a node's children, in order ("-" for a null entry).
std::vector<std::string> ChildNames(const CPaletteNode& a_node)
{
    std::vector<std::string> l_names;
    for (uint32_t i = 0; i < a_node.m_nChildren; ++i) {
        l_names.emplace_back(a_node.m_pChildren[i] != nullptr ? a_node.m_pChildren[i]->m_sName.CStr() : "-");
    }
    return l_names;
}

// Points the two globals at members of the fixture while a test runs. GoogleTest builds a new
// fixture object for each test, so content flags and tokens set in one test do not carry over to
// the next.
class PaletteSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        GameTalkTable = &m_talk;
    }
    void TearDown() override
    {
        // The globals are cleared here, before the fixture's members are destroyed, so they do not
        // point at dead objects between tests.
        GameTalkTable = nullptr;
        g_pTavBase = nullptr;
    }

    std::string Token(int32_t a_nNumber) const
    {
        for (const CTlkTableTokenCustom& r_token : m_talk.m_lCustomTokens) {
            if (r_token.m_nNumber == a_nNumber) {
                return r_token.m_sValue.CStr();
            }
        }
        return "<none>";
    }

    CTavBase m_base;
    CTlkTable m_talk;
};

TEST_F(PaletteSetTest, MainListAndLeavesBecomeATree)
{
    PaletteWriter l_writer;
    CResGFFListRef l_main = l_writer.List(l_writer.m_root, "MAIN");
    CResGFFListRef l_guards;
    l_writer.Category(l_main, 6600, l_guards);
    l_writer.Leaf(l_guards, "demo_guard", "Guard");
    l_writer.Leaf(l_guards, "demo_elder", "Elder");
    CResGFFListRef l_loose;
    l_writer.Category(l_main, -1, l_loose);
    l_writer.Leaf(l_loose, "demo_rat", "Rat");

    CQDDMPaletteSet l_set;
    ASSERT_TRUE(l_set.ReadPalette(CQDDMPaletteSet::kItemsCustom, l_writer.m_gff));
    const CPaletteNode& r_root = l_set.m_aRoots[CQDDMPaletteSet::kItemsCustom];
    EXPECT_FALSE(r_root.m_bLeaf);
    // An ASSERT, because the lines below index both children and would read past the array if
    // there were fewer.
    ASSERT_EQ(r_root.m_nChildren, 2u);
    const CPaletteNode& r_guards = *r_root.m_pChildren[0];
    EXPECT_EQ(r_guards.m_nStrRef, 6600);
    EXPECT_EQ(ChildNames(r_guards), (std::vector<std::string>{"Guard", "Elder"}));
    EXPECT_EQ(r_root.m_pChildren[1]->m_nStrRef, -1);
    const CPaletteNode& r_rat = *r_root.m_pChildren[1]->m_pChildren[0];
    EXPECT_TRUE(r_rat.m_bLeaf);
    EXPECT_FALSE(r_rat.m_bHidden);
    EXPECT_STREQ(r_rat.m_cBlueprint.GetResRefStr().CStr(), "demo_rat");
    // The writer stored no object kind in the leaf, so this value has to follow from the slot
    // given to ReadPalette.
    EXPECT_EQ(r_rat.m_nObjectKind, CQDDMPaletteSet::kTypeItem);
    EXPECT_EQ(r_rat.m_fChallengeRating, -1.0f) << "items carry no rating";
}

// One entry and the installed content it is read under. m_nContent is a bit set: 1 is the first
// expansion, 2 is the second, and 3 is both. A null m_pResRef writes a leaf without a RESREF
// field.
struct HiddenCase {
    const char* m_pName;
    const char* m_pResRef;
    int32_t m_nContent;
    bool m_bHidden;
};

// GoogleTest finds this by argument-dependent lookup and uses it in its messages. Without it the
// struct would be printed as raw bytes.
void PrintTo(const HiddenCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class PaletteHidden : public PaletteSetTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(PaletteHidden, FollowsTheExpansionsAndTheBlueprint)
{
    const HiddenCase& r_case = GetParam();
    // Has to be set before ReadPalette, because m_bHidden is already stored in the leaf when the
    // read returns.
    m_base.m_nContentFlags = r_case.m_nContent;
    PaletteWriter l_writer;
    CResGFFListRef l_entries;
    l_writer.Category(l_writer.List(l_writer.m_root, "MAIN"), 1, l_entries);
    l_writer.Leaf(l_entries, r_case.m_pResRef, "Entry");
    CQDDMPaletteSet l_set;
    ASSERT_TRUE(l_set.ReadPalette(CQDDMPaletteSet::kPlaceablesStandard, l_writer.m_gff));
    const CPaletteNode& r_leaf = *l_set.m_aRoots[CQDDMPaletteSet::kPlaceablesStandard].m_pChildren[0]->m_pChildren[0];
    EXPECT_EQ(r_leaf.m_bHidden != 0, r_case.m_bHidden);
}

// The prefix picks the bit that must be set: x0 and X1 need bit 1, x2 needs bit 2. So x0_stool
// with flags 2 is hidden, and so is x2_table with flags 1. The capital X1 checks that the prefix
// is matched without regard to case. An entry without a blueprint stays hidden even with both bits
// set. The lambda turns m_pName into the test's name suffix, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Palettes, PaletteHidden,
    ::testing::Values(HiddenCase{"FirstExpansionMissing", "X1_chair", 0, true},
                      HiddenCase{"FirstExpansionInstalled", "X1_chair", 1, false},
                      HiddenCase{"ZeroPrefixFollowsTheFirst", "x0_stool", 2, true},
                      HiddenCase{"SecondFollowsTheSecondOnly", "x2_table", 1, true},
                      HiddenCase{"SecondInstalled", "x2_table", 2, false},
                      HiddenCase{"PlainNameAlwaysShown", "chair", 0, false},
                      HiddenCase{"NoBlueprintHidden", nullptr, 3, true}),
    [](const ::testing::TestParamInfo<HiddenCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(PaletteSetTest, ACreatureWithoutARatingSetsTokenTwoToMinusOne)
{
    PaletteWriter l_writer;
    CResGFFListRef l_entries;
    l_writer.Category(l_writer.List(l_writer.m_root, "MAIN"), 1, l_entries);
    l_writer.Leaf(l_entries, "demo_goblin", "Orc", "Hostile");
    // Token 2 shows the rating rounded to a whole number: 2.6 becomes "3", where cutting off the
    // fraction would give "2".
    const float l_fRating = 2.6f;
    l_writer.Leaf(l_entries, "demo_guard", "Guard", "Defender", &l_fRating);
    CQDDMPaletteSet l_set;
    ASSERT_TRUE(l_set.ReadPalette(CQDDMPaletteSet::kCreaturesCustom, l_writer.m_gff));
    const CPaletteNode& r_category = *l_set.m_aRoots[CQDDMPaletteSet::kCreaturesCustom].m_pChildren[0];
    // The category's children keep file order, so index 0 is the entry written without a CR field,
    // and its rating reads as -1.
    EXPECT_EQ(r_category.m_pChildren[0]->m_fChallengeRating, -1.0f);
    EXPECT_STREQ(r_category.m_pChildren[0]->m_sFaction.CStr(), "Hostile");
    // The tokens are those of the last creature read.
    EXPECT_EQ(Token(0), "Guard");
    EXPECT_EQ(Token(1), "Defender");
    EXPECT_EQ(Token(2), "3");

    PaletteWriter l_single;
    CResGFFListRef l_one;
    l_single.Category(l_single.List(l_single.m_root, "MAIN"), 1, l_one);
    l_single.Leaf(l_one, "demo_goblin", "Orc", "Hostile");
    // Reads into the same slot with the same talk table, where token 2 still holds "3". A reader
    // that skipped the token for a missing rating would leave that old value behind and fail the
    // check for "-1".
    ASSERT_TRUE(l_set.ReadPalette(CQDDMPaletteSet::kCreaturesCustom, l_single.m_gff));
    EXPECT_EQ(Token(0), "Orc");
    EXPECT_EQ(Token(1), "Hostile");
    EXPECT_EQ(Token(2), "-1");
    // Without the creature text in the talk table the plain name stays.
    EXPECT_STREQ(l_set.m_aRoots[CQDDMPaletteSet::kCreaturesCustom].m_pChildren[0]->m_pChildren[0]->m_sName.CStr(),
                 "Orc");
}

TEST_F(PaletteSetTest, APaletteNestedTooDeeplyIsRefusedAndLeavesItsBranchEmpty)
{
    PaletteWriter l_writer;
    CResGFFStructRef l_struct = l_writer.m_root;
    // Each pass hangs one list under the current struct and moves down to its single element,
    // which gives a chain of 10000 structs below the root.
    for (int i = 0; i < 10000; ++i) {
        CResGFFListRef l_list = l_writer.List(l_struct, "LIST");
        l_struct = l_writer.Element(l_list);
    }
    CQDDMPaletteSet l_set;
    EXPECT_FALSE(l_set.ReadPalette(CQDDMPaletteSet::kTriggersCustom, l_writer.m_gff));
    // A refused file must leave no partly built tree behind, so both the count and the child array
    // are checked.
    EXPECT_EQ(l_set.m_aRoots[CQDDMPaletteSet::kTriggersCustom].m_nChildren, 0u);
    EXPECT_EQ(l_set.m_aRoots[CQDDMPaletteSet::kTriggersCustom].m_pChildren, nullptr);

    // Within the limit the same shape reads.
    PaletteWriter l_shallow;
    l_struct = l_shallow.m_root;
    // Adds kMaxDepth - 1 structs below the root, so the longest path has kMaxDepth structs with
    // the root counted.
    for (int i = 0; i < CQDDMPaletteSet::kMaxDepth - 1; ++i) {
        l_struct = l_shallow.Element(l_shallow.List(l_struct, "LIST"));
    }
    // Uses the set and slot that have just refused a file, so this also shows that a refusal does
    // not block a later read.
    EXPECT_TRUE(l_set.ReadPalette(CQDDMPaletteSet::kTriggersCustom, l_shallow.m_gff));
}

// A list that holds its own struct again: the file's load refuses it, and a struct met again on
// its own path is refused by the palette reader as well.
TEST_F(PaletteSetTest, APaletteLoopingBackIsRefused)
{
    PaletteWriter l_writer;
    CResGFFListRef l_main = l_writer.List(l_writer.m_root, "MAIN");
    CResGFFStructRef l_category = l_writer.Element(l_main);
    CResGFFListRef l_list = l_writer.List(l_category, "LIST");
    l_writer.Element(l_list);
    std::vector<uint8_t> l_bytes;
    ASSERT_EQ(l_writer.m_gff.SaveToBuffer(l_bytes), 1);
    // Point the inner list's one element back at the category (struct 1): list blocks are
    // { count, index... }; the last block is the inner list.
    const uint32_t l_nListOffset = l_bytes[48] | (l_bytes[49] << 8) | (l_bytes[50] << 16) | (l_bytes[51] << 24);
    // The header keeps the offset of the list block area at byte 48 and its size at byte 52, both
    // as little-endian 32-bit values.
    const uint32_t l_nListSize = l_bytes[52] | (l_bytes[53] << 8) | (l_bytes[54] << 16) | (l_bytes[55] << 24);
    // Two lists with one element each take { count, index } apiece: 2 * 4 bytes per list, 16 bytes
    // together. A smaller area would make the write below hit something else.
    ASSERT_GE(l_nListSize, 16u);
    // The last four bytes are the inner list's index. The structs are numbered root 0, category 1,
    // inner element 2, so changing the low byte from 2 to 1 is enough; the upper three bytes are
    // already zero.
    l_bytes[l_nListOffset + l_nListSize - 4] = 1;
    CResGFF l_looping;
    const bool l_bLoaded = l_looping.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())) != 0;
    CQDDMPaletteSet l_set;
    // Both outcomes of the load are accepted. If the file does load, the palette reader has to
    // refuse it; if not, the slot was never read. The branch must be empty either way.
    if (l_bLoaded) {
        EXPECT_FALSE(l_set.ReadPalette(CQDDMPaletteSet::kItemsStandard, l_looping));
    }
    EXPECT_EQ(l_set.m_aRoots[CQDDMPaletteSet::kItemsStandard].m_nChildren, 0u);
}

TEST_F(PaletteSetTest, MissingPalettesLeaveEveryBranchEmpty)
{
    // No resource manager: nothing loads.
    CQDDMPaletteSet l_set;
    // Looks at the set just as its constructor leaves it. The resource name is added to the
    // message so that a failure tells which slot it was.
    for (int l_nSlot = 0; l_nSlot < CQDDMPaletteSet::kSlotCount; ++l_nSlot) {
        EXPECT_EQ(l_set.m_aRoots[l_nSlot].m_nChildren, 0u) << CQDDMPaletteSet::SlotResource(l_nSlot);
    }
    EXPECT_STREQ(CQDDMPaletteSet::SlotResource(CQDDMPaletteSet::kTriggersStandard), "STDTRIGGER");
}

}  // namespace qddmpaletteset_test
