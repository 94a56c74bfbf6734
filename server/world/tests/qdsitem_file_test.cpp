/*
 * Saves items, builds GFF structs by hand, loads them and checks what the reader and writer of
 * CQDSItem keep, correct or refuse. The round-trip test fills an item from a seed, saves it, loads
 * the bytes into a fresh item and saves that again, once per base item in its list. The later
 * tests skip the first save: ItemStruct supplies a struct with only the fields a case writes, so
 * one bad or missing field can be tried alone. Objects are found by id through the world fixture,
 * so ids that are still in use affect what a load produces.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "worldfixture.h"

namespace qdv::test {
namespace {

// One item of every model type, and a bag with two of them inside.
struct RoundTripCase {
    // Also becomes the last part of the test's name, so it must be unique in the list and hold
    // only letters, digits and underscores.
    const char* m_pName;
    // Decides which kind of item is made and which branch of the switch checks it after loading.
    int32_t m_nBaseItem;
};

// The case prints by its name in test listings and failures.
void PrintTo(const RoundTripCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

// WorldTest is already a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ItemRoundTripTest : public WorldTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Derives most numbers from the seed with a different offset per field, so that mixed-up fields or
// items show. Seed 3 gives string references 43, 53 and 63 and the tag "Tag_3"; seed 5 gives
// "Tag_5".
void Fill(CQDSItem* a_pItem, uint8_t a_nSeed)
{
    a_pItem->SetItemTag(CTavString("Tag_") + CTavString(std::to_string(a_nSeed).c_str()));
    a_pItem->m_sTemplateResRef = "bp_item";
    a_pItem->m_sDescription.m_nStringRef = 40 + a_nSeed;
    a_pItem->m_sDescIdentified.m_nStringRef = 50 + a_nSeed;
    a_pItem->m_sDescriptionOverride = "plain";
    a_pItem->m_sDescIdentifiedOverride = "known";
    a_pItem->m_sLocalizedName.m_nStringRef = 60 + a_nSeed;
    a_pItem->m_sDisplayName = "Named";
    a_pItem->m_bStolen = 1;
    a_pItem->m_bDropable = 1;
    a_pItem->m_bPickpocketable = 1;
    for (int i = 0; i < CQDItem::COLOR_COUNT; ++i) {
        a_pItem->m_nLayeredTextureColors[i] = static_cast<uint8_t>(a_nSeed + i);
    }
    for (int i = 0; i < CQDSItem::kModelParts; ++i) {
        a_pItem->m_nModelPart[i] = static_cast<uint8_t>(a_nSeed + 10 + i);
    }
    for (int i = 0; i < CQDSItem::kArmorParts; ++i) {
        // Part 1 is the torso, which decides the armour class. It stays at row 2 for any seed, so
        // the class is 3 whichever seed is passed.
        a_pItem->m_nArmorPart[i] = static_cast<uint8_t>(i == 1 ? 2 : a_nSeed + 20 + i);
        a_pItem->m_nUnderArmorPart[i] = static_cast<uint8_t>(a_nSeed + 40 + i);
    }
    a_pItem->m_nCharges = 7;
    a_pItem->m_nAddCost = 12;
    a_pItem->m_bPlot = 0;
    // Property 0 lands in the passive list and property 15 in the active one, so both lists have
    // one entry to save.
    WorldTest::GiveProperty(a_pItem, 0, 3, 1, 2);
    WorldTest::GiveProperty(a_pItem, 15, 1, 3, 8);
    // Derived fields come after their sources: the class is computed from the torso part, and
    // properties can change the weight.
    a_pItem->m_nArmorValue = a_pItem->ComputeArmorClass();
    a_pItem->UpdateWeight();
}

// Reads the item from the top-level struct of the bytes. The caller supplies the CResGFF and must
// delete the item. The checks are EXPECT because ASSERT cannot be used in a function that returns
// a value, so an item comes back even when loading failed.
CQDSItem* LoadFrom(const std::string& a_sBytes, CResGFF& r_gff)
{
    EXPECT_EQ(r_gff.LoadFromMemory(a_sBytes.data(), static_cast<uint32_t>(a_sBytes.size())), 1);
    CResGFFStructRef l_root;
    r_gff.GetTopLevelStruct(&l_root);
    auto* l_pItem = new CQDSItem;
    EXPECT_EQ(l_pItem->LoadFromListEntry(&r_gff, &l_root, 0), 1);
    return l_pItem;
}

// Reading back field by field shows which value is wrong, while comparing the two saves also
// covers fields not checked by name, such as m_bDropable.
TEST_P(ItemRoundTripTest, SavedItemReadsBackFieldByFieldAndSavesTheSameBytes)
{
    CQDSItem* l_pItem = NewItem(GetParam().m_nBaseItem);
    Fill(l_pItem, 3);
    // The contents get another seed than the bag, so the tag tells them apart. The first goes to
    // the fixed cell (3, 1), the second takes whatever cell 255, 255 finds for it.
    if (l_pItem->m_pItemRepository != nullptr) {
        CQDSItem* l_pFirst = NewItem(kTrinket);
        Fill(l_pFirst, 5);
        CQDSItem* l_pSecond = NewItem(kSword);
        ASSERT_EQ(l_pItem->AcquireItem(l_pFirst, QD_OBJECT_INVALID, 3, 1, 0), 1);
        ASSERT_EQ(l_pItem->AcquireItem(l_pSecond, QD_OBJECT_INVALID, 255, 255, 0), 1);
    }
    const std::string l_sFirst = SavedBytes(l_pItem, m_install);
    // The original goes before the copy is loaded, so that it no longer occupies its id. A
    // contained item whose stored id is taken loads under a new one.
    delete l_pItem;

    CResGFF l_gff;
    CQDSItem* l_pLoaded = LoadFrom(l_sFirst, l_gff);
    EXPECT_EQ(l_pLoaded->m_nBaseItem, GetParam().m_nBaseItem);
    EXPECT_EQ(std::string(l_pLoaded->m_sTag.CStr()), "Tag_3");
    EXPECT_EQ(std::string(l_pLoaded->m_sTemplateResRef.CStr()), "bp_item");
    EXPECT_EQ(l_pLoaded->m_sDescription.m_nStringRef, 43);
    EXPECT_EQ(l_pLoaded->m_sDescIdentified.m_nStringRef, 53);
    EXPECT_EQ(std::string(l_pLoaded->m_sDescIdentifiedOverride.CStr()), "known");
    EXPECT_EQ(l_pLoaded->m_sLocalizedName.m_nStringRef, 63);
    EXPECT_EQ(std::string(l_pLoaded->m_sDisplayName.CStr()), "Named");
    EXPECT_EQ(l_pLoaded->m_bStolen, 1);
    EXPECT_EQ(l_pLoaded->m_bPickpocketable, 1);
    EXPECT_EQ(l_pLoaded->m_nCharges, 7);
    EXPECT_EQ(l_pLoaded->m_nAddCost, 12);
    // The counts are asserted because the next lines dereference the first entry of each list.
    ASSERT_EQ(l_pLoaded->GetActivePropertyCount(), 1);
    ASSERT_EQ(l_pLoaded->GetPassivePropertyCount(), 1);
    EXPECT_EQ(l_pLoaded->GetActiveProperty(0)->m_nCostValue, 8);
    // Fill never sets the uses; they follow from cost value 8, which stands for one use a day.
    EXPECT_EQ(l_pLoaded->GetActiveProperty(0)->m_nUsesPerDay, 1);
    EXPECT_EQ(l_pLoaded->GetPassiveProperty(0)->m_nSubType, 3);
    // Each branch looks at appearance fields picked for its model type. With seed 3, colour 5 is 3
    // + 5 = 8, model part 0 is 3 + 10 = 13 and model part 2 is 3 + 10 + 2 = 15.
    switch (GetParam().m_nBaseItem) {
    case kCloak:
        EXPECT_EQ(l_pLoaded->m_nLayeredTextureColors[5], 8);
        EXPECT_EQ(l_pLoaded->m_nModelPart[0], 13);
        break;
    case kSword:
        EXPECT_EQ(l_pLoaded->m_nModelPart[2], 15);
        break;
    case kArmour:
        EXPECT_EQ(l_pLoaded->m_nArmorPart[18], 3 + 20 + 18);
        EXPECT_EQ(l_pLoaded->m_nUnderArmorPart[0], 3 + 40);
        EXPECT_EQ(l_pLoaded->m_nArmorValue, 3);  // torso row 2: 2.5 rounds up
        break;
    case kBag: {
        ASSERT_NE(l_pLoaded->m_pItemRepository, nullptr);
        ASSERT_EQ(l_pLoaded->m_pItemRepository->GetItemCount(), 2);
        // Looking the item up by cell proves that its position survived; the tag then proves that
        // it is the right item.
        const uint32_t l_oidInside = l_pLoaded->m_pItemRepository->GetItemIdAtCell(3, 1);
        CQDSItem* l_pInside = GetServerItem(l_oidInside);
        ASSERT_NE(l_pInside, nullptr);
        EXPECT_EQ(std::string(l_pInside->m_sTag.CStr()), "Tag_5");
        EXPECT_EQ(l_pInside->m_oidPossessor, l_pLoaded->m_idSelf);
        break;
    }
    default:
        EXPECT_EQ(l_pLoaded->m_nModelPart[0], 13);
        break;
    }
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both byte strings on failure.
    EXPECT_TRUE(SavedBytes(l_pLoaded, m_install, "second.gff") == l_sFirst);
    delete l_pLoaded;
}

INSTANTIATE_TEST_SUITE_P(ModelTypes, ItemRoundTripTest,
                         ::testing::Values(RoundTripCase{"Simple", kTrinket}, RoundTripCase{"Layered", kCloak},
                                           RoundTripCase{"Composite", kSword}, RoundTripCase{"Armour", kArmour},
                                           RoundTripCase{"ContainerWithContents", kBag}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

using ItemFileTest = WorldTest;

// A struct with the item's base item and whatever the case adds.
class ItemStruct {
public:
    // CreateGFFFile has to come first because it sets m_root, which the field writes need.
    explicit ItemStruct(int32_t a_nBaseItem)
    {
        m_gff.CreateGFFFile(&m_root, CTavString("UTI "), CTavString("V3.2"));
        m_gff.WriteFieldINT(&m_root, a_nBaseItem, "BaseItem");
    }
    CResGFF m_gff;
    CResGFFStructRef m_root;
};

// LoadItem reports refusal by returning 0. A refused item inside a bag costs only that item, not
// the whole load.
TEST_F(ItemFileTest, LoadingRefusesUnknownBaseItemsAndNestedContainers)
{
    ItemStruct l_unknown(500);
    CQDSItem* l_pItem = NewItem(kTrinket);
    EXPECT_EQ(l_pItem->LoadItem(&l_unknown.m_gff, &l_unknown.m_root, 0), 0);

    // A bag holding a bag and a trinket: the inner bag is refused and deleted, the trinket stays.
    ItemStruct l_bag(kBag);
    CResGFFListRef l_list;
    l_bag.m_gff.AddList(&l_list, &l_bag.m_root, "ItemList");
    CResGFFStructRef l_entry;
    l_bag.m_gff.AddListElement(&l_entry, &l_list, 0);
    // Fixed ids let the test ask the world afterwards which of the two entries still exists.
    l_bag.m_gff.WriteFieldDWORD(&l_entry, 0x900, "ObjectId");
    l_bag.m_gff.WriteFieldINT(&l_entry, kBag, "BaseItem");
    l_bag.m_gff.AddListElement(&l_entry, &l_list, 1);
    l_bag.m_gff.WriteFieldDWORD(&l_entry, 0x901, "ObjectId");
    l_bag.m_gff.WriteFieldINT(&l_entry, kTrinket, "BaseItem");
    // Starts as a trinket on purpose: loading replaces the base item and gives it the repository
    // checked below.
    CQDSItem* l_pBag = NewItem(kTrinket);
    ASSERT_EQ(l_pBag->LoadItem(&l_bag.m_gff, &l_bag.m_root, 0), 1);
    EXPECT_EQ(GetServerItem(0x900), nullptr);
    ASSERT_NE(GetServerItem(0x901), nullptr);
    EXPECT_EQ(l_pBag->m_pItemRepository->GetItemCount(), 1);
    EXPECT_EQ(l_pBag->LoadItem(&l_bag.m_gff, &l_bag.m_root, 1), 0);  // a container where none may be
}

TEST_F(ItemFileTest, FieldsOutsideTheirRangeLoadSoundly)
{
    ItemStruct l_struct(kBag);
    l_struct.m_gff.WriteFieldDWORD(&l_struct.m_root, 0xfffffff6u, "AddCost");  // -10
    l_struct.m_gff.WriteFieldCResRef(&l_struct.m_root, CResRef("../evil"), "TemplateResRef");
    CResGFFListRef l_list;
    // The same list reference is used twice. PropertiesList stays empty, and the entries added
    // below go to ItemList, the last list it was set to.
    l_struct.m_gff.AddList(&l_list, &l_struct.m_root, "PropertiesList");
    l_struct.m_gff.AddList(&l_list, &l_struct.m_root, "ItemList");
    // Two items stored in the same cell, one whose id another object holds.
    CQDSItem* l_pHolder = NewItem(kTrinket, 0x950);
    for (uint32_t l_oid : {0x950u, 0x951u}) {
        CResGFFStructRef l_entry;
        l_struct.m_gff.AddListElement(&l_entry, &l_list, 0);
        l_struct.m_gff.WriteFieldDWORD(&l_entry, l_oid, "ObjectId");
        l_struct.m_gff.WriteFieldINT(&l_entry, kTrinket, "BaseItem");
        l_struct.m_gff.WriteFieldBYTE(&l_entry, 1, "Repos_PosX");
        l_struct.m_gff.WriteFieldBYTE(&l_entry, 1, "Repos_Posy");
    }
    CQDSItem* l_pBag = new CQDSItem;
    ASSERT_EQ(l_pBag->LoadItem(&l_struct.m_gff, &l_struct.m_root, 0), 1);
    EXPECT_EQ(l_pBag->m_nAddCost, 0);
    EXPECT_TRUE(l_pBag->m_sTemplateResRef.IsEmpty());
    EXPECT_EQ(l_pBag->m_bIdentified, 1);  // no properties at all
    // Both are held, each in a cell of its own, and the holder of the taken id is untouched.
    ASSERT_EQ(l_pBag->m_pItemRepository->GetItemCount(), 2);
    EXPECT_EQ(GetServerItem(0x950), l_pHolder);
    for (int32_t i = 0; i < 2; ++i) {
        CQDSItem* l_pInside = l_pBag->m_pItemRepository->GetItemAtPos(i);
        ASSERT_NE(l_pInside, nullptr);
        EXPECT_NE(l_pInside, l_pHolder);
        EXPECT_EQ(l_pInside->m_oidPossessor, l_pBag->m_idSelf);
    }
    // Folds column and row into one number, (1, 1) becoming 17. Equal cells give equal numbers, so
    // a shared cell cannot slip through.
    EXPECT_NE(l_pBag->m_pItemRepository->GetItemAtPos(0)->m_nRepositoryPosX +
                  16 * l_pBag->m_pItemRepository->GetItemAtPos(0)->m_nRepositoryPosY,
              l_pBag->m_pItemRepository->GetItemAtPos(1)->m_nRepositoryPosX +
                  16 * l_pBag->m_pItemRepository->GetItemAtPos(1)->m_nRepositoryPosY);
    EXPECT_NE(LogText().find("is taken; the item gets a new id"), std::string::npos);

    // The area's item entry under an id another object holds comes in under a new one.
    ItemStruct l_ground(kTrinket);
    CQDSObject* l_pGround = CQDSItem::LoadAreaInstance(&l_ground.m_gff, &l_ground.m_root, 0x950);
    ASSERT_NE(l_pGround, nullptr);
    EXPECT_NE(l_pGround->m_idSelf, 0x950u);
    EXPECT_EQ(GetServerItem(l_pGround->m_idSelf), l_pGround->AsServerItem());

    // A list entry that names a blueprint by no plain resource name reads nothing.
    ItemStruct l_reference(kTrinket);
    // The struct also has a valid BaseItem, so the 0 returned below shows that a bad InventoryRes
    // is not passed over in favour of the inline fields.
    l_reference.m_gff.WriteFieldCResRef(&l_reference.m_root, CResRef("a/b"), "InventoryRes");
    CQDSItem* l_pItem = NewItem(kTrinket);
    EXPECT_EQ(l_pItem->LoadFromListEntry(&l_reference.m_gff, &l_reference.m_root, 0), 0);
}

TEST_F(ItemFileTest, SaveWritesTheStackValueCursedAsNotPickpocketableAndOnlyPermanentProperties)
{
    CQDSItem* l_pItem = NewItem(kPotion);
    l_pItem->m_nStackSize = 10;
    l_pItem->m_bCursed = 1;
    l_pItem->m_bPickpocketable = 1;
    GiveProperty(l_pItem, 0, 1, 1, 1);
    GiveProperty(l_pItem, 0, 2, 1, 2, CGameEffect::DURATION_TEMPORARY);
    ASSERT_EQ(l_pItem->GetPassivePropertyCount(), 2);

    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, CTavString("UTI "), CTavString("V3.2"));
    ASSERT_EQ(l_pItem->SaveItem(&l_gff, &l_root, 1), 1);
    int32_t l_bOk = 0;
    // The default of 9 separates a written 0 from a missing field.
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_root, "Pickpocketable", &l_bOk, 9), 0);
    // One unit: 1 + 1000 x 0.5^2 = 251 (the temporary property costs nothing); ten of them.
    EXPECT_EQ(l_gff.ReadFieldDWORD(&l_root, "Cost", &l_bOk, 0), 2510u);
    CResGFFListRef l_list;
    ASSERT_TRUE(l_gff.GetList(&l_list, &l_root, "PropertiesList"));
    EXPECT_EQ(l_gff.GetListCount(&l_list), 1u);
}

}  // namespace
}  // namespace qdv::test
