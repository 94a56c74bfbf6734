/*
 * Exercises the toolset's items, containers and stores through GoogleTest fixtures built on
 * ItemFixture, which supplies a work folder and game tables. Most tests follow one path: build an
 * object or a GFF in memory, write it, read it back through a fresh object, then compare fields,
 * IsEqual or raw bytes. Blueprints saved into the work folder have to be rescanned before a Load
 * by name can find them. Property, RoundTrip, Top and WriteItemBlueprint are shared by the suites,
 * so a change to one of them reaches far. Messages to the user are captured by a ScriptedPrompter,
 * whose list grows through a test, so expected counts are running totals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "itemfixture.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "testsupport/modelwriter.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtstores.h"
#include "tavbase/resgff.h"

namespace {

using qdv::test::ItemFixture;

// Builds a property from its four identifying numbers. The chance defaults to 100 because pricing
// ignores a property with a lower one: the same property that prices at 2260 adds nothing at 99.
// Fields not set here, such as Param1, keep their construction values.
QDItemPropertyDef Property(uint16_t a_nType, uint16_t a_nSubtype, uint8_t a_nCostTable, uint16_t a_nCostValue,
                           uint8_t a_nChance = 100)
{
    QDItemPropertyDef l_property;
    l_property.PropertyName = a_nType;
    l_property.Subtype = a_nSubtype;
    l_property.CostTable = a_nCostTable;
    l_property.CostValue = a_nCostValue;
    l_property.ChanceAppear = a_nChance;
    return l_property;
}

// A GFF written by the function, read back from its bytes.
template <class Write>
std::unique_ptr<CResGFF> RoundTrip(const char* a_pType, Write a_write)
{
    // The writer and the reader are separate objects, so whatever the caller checks has passed
    // through the saved bytes. The checks are EXPECT and not ASSERT because a fatal assertion can
    // only be used in a function returning void, and this one returns the reader.
    CResGFF l_out;
    CResGFFStructRef l_top;
    EXPECT_TRUE(l_out.CreateGFFFile(&l_top, a_pType, "V3.2"));
    a_write(l_out, l_top);
    std::vector<uint8_t> l_bytes;
    EXPECT_TRUE(l_out.SaveToBuffer(l_bytes));
    auto l_pIn = std::make_unique<CResGFF>();
    EXPECT_TRUE(l_pIn->LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())));
    return l_pIn;
}

// The returned ref only means something together with the file it was taken from. When a test puts
// a new file into the same pointer it has to call this again, as the old ref belonged to the
// previous file.
CResGFFStructRef Top(CResGFF& r_gff)
{
    CResGFFStructRef l_top;
    r_gff.GetTopLevelStruct(&l_top);
    return l_top;
}

// Prices throwaway blueprints of base item 0. An item without properties prices at 10 here, so the
// expectations read as that 10 plus or minus what the properties contribute.
class ToolsetItemCost : public ItemFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because it sets up the place the property tables are written
        // to. Without those tables the property rows used by the prices would not be there to look
        // up.
        ItemFixture::SetUp();
        WritePropertyTables();
    }
    // Returns the calculated price and also checks that CalculateCost left the same number in
    // Cost, so both ways of obtaining it stay in step. The item is new on each call, so no
    // property carries over from one expectation to the next.
    int32_t Price(std::vector<QDItemPropertyDef> a_properties, uint16_t a_nStack = 1, int32_t a_nAddCost = 0)
    {
        TQDItemTemplate l_item;
        l_item.BaseItem = 0;
        l_item.SetModelType(0);
        l_item.StackSize = a_nStack;
        l_item.AddCost = a_nAddCost;
        for (const auto& l_property : a_properties) {
            l_item.AddProperty(l_property);
        }
        const int32_t l_nPrice = l_item.CalculateCost();
        EXPECT_EQ(l_item.Cost, l_nPrice);
        return l_nPrice;
    }
};

TEST_F(ToolsetItemCost, PricesFollowTheGamesRule)
{
    EXPECT_EQ(Price({Property(1, 1, 1, 1)}), 2260) << "10 + 1.5 x 1.5 x 1000";
    // Properties are totalled by sign: the first adds 1000 and the second, whose cost is negative,
    // takes 250 off, leaving 760.
    EXPECT_EQ(Price({Property(1, 1, 1, 0), Property(2, 0, 1, 3)}), 10 + 1000 - 250);
    EXPECT_EQ(Price({Property(1, 1, 1, 1, 99)}), 10) << "only properties that always appear count";
    // Type 15 properties are cast spells and are not simply summed. The dearest counts in full and
    // the others by a share, here 100, 45 and 15, so the item costs 170.
    EXPECT_EQ(Price({Property(15, 0, 1, 5), Property(15, 0, 1, 6), Property(15, 0, 1, 7)}), 10 + 100 + 45 + 15);
    // A stack of 0 is not priced as nothing: the 10 of a single item becomes 100, ten items'
    // worth.
    EXPECT_EQ(Price({}, 0), 100) << "stack 0 takes the base item's stacking";
    // The order of the two last steps shows in the result. Clamping first gives 0 + 5 = 5; adding
    // the 5 before the clamp would let the negative price swallow it.
    EXPECT_EQ(Price({Property(2, 0, 1, 4)}, 1, 5), 5) << "the negative price becomes 0 before the added cost";
}

// Queries ItemPropertiesArray directly, without an item around it. The talk table is opened as
// well because names are resolved through it; in these tests a name comes back as # followed by
// its string number, so #31 stands for string 31.
class ToolsetItemProperties : public ItemFixture {
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        WritePropertyTables();
        OpenTalkTable();
    }
};

TEST_F(ToolsetItemProperties, PropertyCostsCombineDefinitionSubtypeAndCostValue)
{
    ItemPropertiesArray l_properties;
    // The definition and subtype costs form a base of 2.0 that the cost row multiplies: 2.0 x 1.5
    // = 3.0. Cost table 2 below uses the same type and subtype but has no cost to multiply by, so
    // the bare 2.0 shows through.
    EXPECT_FLOAT_EQ(l_properties.GetPropertyCost(Property(0, 0, 1, 1)), 3.0f);
    EXPECT_FLOAT_EQ(l_properties.GetPropertyCost(Property(1, 0, 1, 2)), 2.0f);
    EXPECT_FLOAT_EQ(l_properties.GetPropertyCost(Property(0, 0, 2, 1)), 2.0f) << "no Cost column: unmultiplied";
    EXPECT_EQ(l_properties.GetCostTableIndex(1), 1);
    EXPECT_EQ(l_properties.GetDescriptionStrRef(2), 102);
    EXPECT_STREQ(l_properties.GetCostTableName(1).CStr(), "costs");
}

TEST_F(ToolsetItemProperties, SpellCostsTotalTheLargestAndShareOfTheOthers)
{
    ItemPropertiesArray l_properties;
    // Row 8 is added twice to show a tie: only one of the equal costs counts in full as 50, the
    // other is cut to 38, and row 9 brings 5.
    for (uint16_t l_nRow : {8, 8, 9}) {
        l_properties.AddSpellCost(Property(15, 0, 1, l_nRow));
    }
    EXPECT_EQ(l_properties.TakeSpellCostTotal(), 93) << "50 + 38 + 5";
    // Taking the total also empties the collected costs, so a second call gives 0 and the next
    // item starts afresh. Row 10, added afterwards, therefore counts alone and in full as 7.
    EXPECT_EQ(l_properties.TakeSpellCostTotal(), 0) << "the costs were freed by the total";
    l_properties.AddSpellCost(Property(15, 0, 1, 10));
    EXPECT_EQ(l_properties.TakeSpellCostTotal(), 7);
}

TEST_F(ToolsetItemProperties, NamesAreOfferedByBaseItemAndParameterValuesReadUnsigned)
{
    ItemPropertiesArray l_properties;
    CTavString l_sName;
    // The subtype names asked for below come from the table loaded here, which holds the rows of
    // property type 15. It has to be loaded before the count or a name is requested.
    ASSERT_TRUE(l_properties.LoadSubtypeTable(15));
    EXPECT_EQ(l_properties.GetSubtypeCount(), 2);
    // The base item acts as a filter on the loaded subtypes and can be changed without loading
    // again. Subtype 0 is refused for base item 49 and offered for 46, while the loaded table
    // stays the same.
    l_properties.m_nBaseItem = 49;
    EXPECT_FALSE(l_properties.GetSubtypeName(0, l_sName)) << "a potion offers no spell without PotionUse";
    EXPECT_TRUE(l_properties.GetSubtypeName(1, l_sName));
    EXPECT_STREQ(l_sName.CStr(), "#31");
    l_properties.m_nBaseItem = 46;
    EXPECT_TRUE(l_properties.GetSubtypeName(0, l_sName));
    EXPECT_TRUE(l_properties.GetAvailablePropertyName(1, 1, l_sName));
    EXPECT_STREQ(l_sName.CStr(), "#1001");
    EXPECT_FALSE(l_properties.GetAvailablePropertyName(0, 1, l_sName)) << "empty availability cell";

    EXPECT_TRUE(l_properties.GetParamValueName(1, 1, 255, 1, l_sName));
    EXPECT_STREQ(l_sName.CStr(), "#1505");
    // The parameter value is one byte and has to be taken as unsigned. Read as signed, 200 would
    // become -56 and name no row; as it is, it reaches the row whose name is string 2200.
    EXPECT_TRUE(l_properties.GetParamValueName(1, 1, 200, 1, l_sName));
    EXPECT_STREQ(l_sName.CStr(), "#2200") << "values above 127 name their own rows";
    EXPECT_FALSE(l_properties.GetParamValueName(2, 0, 3, 1, l_sName)) << "no parameter table";
    EXPECT_TRUE(l_properties.GetParamTableName(1, l_sName));
    EXPECT_STREQ(l_sName.CStr(), "#41");
}

// Covers the item's stored form: defaults on reading, saving and loading blueprints, and what is
// derived from the armour tables. The tables for armour are written by the tests that need them,
// not by a common SetUp.
class ToolsetItemData : public ItemFixture {};

TEST_F(ToolsetItemData, ReadingAppliesTheFormatsDefaultsAndFixes)
{
    // The file leaves out most fields on purpose so that reading has to supply them. l_element is
    // pointed at each new list element in turn, so the fields of one property must be written
    // before the next AddListElement.
    std::unique_ptr<CResGFF> l_pGFF = RoundTrip("UTI ", [](CResGFF& r_gff, CResGFFStructRef& r_top) {
        r_gff.WriteFieldINT(&r_top, 0, "BaseItem");
        r_gff.WriteFieldBYTE(&r_top, 205, "Plot");
        CResGFFListRef l_list;
        r_gff.AddList(&l_list, &r_top, "PropertiesList");
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, 0);
        r_gff.WriteFieldWORD(&l_element, 48, "PropertyName");
        r_gff.WriteFieldBYTE(&l_element, 3, "CostTable");
        r_gff.AddListElement(&l_element, &l_list, 0);
        r_gff.WriteFieldWORD(&l_element, 15, "PropertyName");
    });
    TQDItem l_item(false);
    CResGFFStructRef l_top = Top(*l_pGFF);
    l_item.ReadGFF(l_pGFF.get(), &l_top);
    // Plot is stored as 205 and reads as 0, so this byte is not taken over as any nonzero value
    // meaning true. Charges and StackSize are absent from the file and get 50 and 1.
    EXPECT_EQ(l_item.Plot, 0);
    EXPECT_EQ(l_item.Charges, 50);
    EXPECT_EQ(l_item.StackSize, 1);
    ASSERT_EQ(l_item.m_lProperties.size(), 2u);
    // Reading corrects this property: type 48 is stored with cost table 3 and comes out with 24.
    EXPECT_EQ(l_item.m_lProperties[0]->CostTable, 24);
    // The second property stores only its type. Its missing subtype and parameter become the
    // highest value of their widths, 65535 for a word and 255 for a byte, not 0, which would name
    // a real row.
    EXPECT_EQ(l_item.m_lProperties[1]->Subtype, 65535);
    EXPECT_EQ(l_item.m_lProperties[1]->Param1, 255);
    // Type 15 is counted as a cast spell even without a subtype, so the spell id it reports is the
    // same 65535 as the missing subtype.
    EXPECT_EQ(l_item.m_nCastSpellCount, 1);
    EXPECT_EQ(l_item.GetCastSpellId(), 65535);
}

TEST_F(ToolsetItemData, EveryModelTypeSurvivesABlueprintSave)
{
    // Base items 0 to 3 are paired with model types 0 to 3, so one counter drives both. The trace
    // tells which type failed, as the checks in the loop are otherwise identical.
    for (int32_t l_nBase = 0; l_nBase < 4; ++l_nBase) {
        SCOPED_TRACE(l_nBase);
        TQDItemTemplate l_item;
        l_item.BaseItem = l_nBase;
        l_item.SetModelType(l_nBase);
        int32_t l_nParts = 0;
        int32_t l_nColors = 0;
        l_item.GetPartAndColorCounts(l_nParts, l_nColors);
        for (int32_t i = 0; i < l_nParts; ++i) {
            // Parts get 1, 2, 3 and so on, and colours 10 to 15, so two parts or two colours
            // swapped by writing or reading would show as a difference. How many parts exist
            // depends on the model type, so SetModelType must come before they are filled.
            l_item.m_pParts[i] = static_cast<uint8_t>(i + 1);
        }
        if (l_nColors != 0) {
            // The colour array has six entries and is only allocated for a model type that reports
            // colours. For the other types it is left as constructed, and the comparison after
            // loading covers that case too.
            l_item.m_pColors = std::make_unique<uint8_t[]>(6);
            for (int32_t i = 0; i < 6; ++i) {
                l_item.m_pColors[i] = static_cast<uint8_t>(10 + i);
            }
        }
        l_item.Tag = "tagged";
        l_item.TemplateResRef = "thing";
        l_item.AddProperty(Property(1, 1, 1, 1));
        l_item.m_nResType = 2025;
        ASSERT_NE(l_item.Save(CTavString(GetWorkFolderFile("thing.uti").c_str())), 0);
        // Load goes by resource name and not by path, so the new file has to be made known first.
        // kNoResType lets Load settle the file type itself.
        RescanWorkFolder();
        TQDItemTemplate l_read;
        ASSERT_EQ(l_read.Load("thing", kNoResType), 1);
        EXPECT_TRUE(l_read.IsEqual(l_item));
        TQDItemTemplate l_other;
        l_other.CopyFrom(l_read);
        EXPECT_TRUE(l_other.IsEqual(l_item));
        // The copy was equal a moment ago, so this single changed number is what makes IsEqual
        // fail. It shows that properties are compared by content and not just by how many there
        // are.
        l_other.m_lProperties[0]->CostValue = 2;
        EXPECT_FALSE(l_other.IsEqual(l_item)) << "a property's cost value differs";
    }
}

// Base item 5000 has no row to describe it, so there is no part layout to read ModelPart1 into.
// The item must still be readable, priceable and writable with m_pParts null.
TEST_F(ToolsetItemData, AnUnknownBaseItemHasNoPartsAndStillRoundTrips)
{
    std::unique_ptr<CResGFF> l_pGFF = RoundTrip("UTI ", [](CResGFF& r_gff, CResGFFStructRef& r_top) {
        r_gff.WriteFieldINT(&r_top, 5000, "BaseItem");
        r_gff.WriteFieldBYTE(&r_top, 7, "ModelPart1");
    });
    TQDItemTemplate l_item;
    CResGFFStructRef l_top = Top(*l_pGFF);
    l_item.ReadFields(l_pGFF.get(), &l_top);
    EXPECT_EQ(l_item.m_pParts, nullptr);
    EXPECT_EQ(l_item.GetArmorBaseAC(), 0);
    // No price is expected; the call is here because pricing has to cope with an item that has
    // neither parts nor a base item row.
    l_item.CalculateCost();
    std::unique_ptr<CResGFF> l_pAgain = RoundTrip("UTI ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
        l_item.WriteFields(&r_gff, &r_top);
    });
    CResGFFStructRef l_againTop = Top(*l_pAgain);
    // GetFieldByLabel gives a negative index for an absent field. The ModelPart1 value of 7 from
    // the first file is therefore dropped, and equality below is between two items that both lack
    // parts.
    EXPECT_LT(l_pAgain->GetFieldByLabel(&l_againTop, "ModelPart1"), 0) << "no part fields without a base item";
    TQDItemTemplate l_read;
    l_read.ReadFields(l_pAgain.get(), &l_againTop);
    EXPECT_TRUE(l_read.IsEqual(l_item));
}

TEST_F(ToolsetItemData, ArmourClassComesFromTheTorsoPartAndChoosesThePreview)
{
    WriteArmorTables();
    TQDItemTemplate l_armour;
    l_armour.BaseItem = 3;
    l_armour.SetModelType(3);
    // Each case gives the torso part, the armour class expected from it and the preview model that
    // class selects. Torso 200 has class 0 but still needs a model to show, and shares gi_armor01
    // with class 1.
    struct {
        uint8_t m_nTorso;
        int32_t m_nArmorClass;
        const char* m_pPreview;
    } const l_cases[] = {{1, 4, "gi_armor03"}, {0, 1, "gi_armor01"}, {200, 0, "gi_armor01"}};
    for (const auto& l_case : l_cases) {
        l_armour.m_pParts[kArmorTorsoPart] = l_case.m_nTorso;
        EXPECT_EQ(l_armour.GetArmorBaseAC(), l_case.m_nArmorClass) << int(l_case.m_nTorso);
        EXPECT_STREQ(l_armour.PreviewModelName().CStr(), l_case.m_pPreview) << int(l_case.m_nTorso);
    }
    // The loop left the torso at 200, which has class 0. Torso 1 brings back class 4, whose cost
    // is 100, and the chest adds 2, so the price is 102.
    l_armour.m_pParts[kArmorTorsoPart] = 1;
    EXPECT_EQ(l_armour.CalculateCost(), 100 + 2) << "the armour class's cost and the chest's modifier";
}

// Checks the part tables when loaded sorted by bonus, the lookup of where a new bonus would go,
// and the map from armour parts to tables. Several parts share a table, which is why there are
// only 12 tables while part index 18 exists.
TEST_F(ToolsetItemData, SortedPartTablesInsertByBonus)
{
    WriteArmorTables();
    TArmorPartTables l_tables;
    LoadArmorPartTables(l_tables, true);
    ASSERT_EQ(l_tables.size(), 12u);
    ASSERT_EQ(l_tables[0]->size(), 2u) << "an empty bonus is dropped";
    EXPECT_FLOAT_EQ((*l_tables[0])[0]->m_fACBonus, 1.4f);
    EXPECT_EQ(l_tables[11]->size(), 1u) << "no robe table: one empty robe";
    // The index is where the bonus belongs in ascending order. With 1.4 as the lowest entry, 0.5
    // goes before it at 0, and 3.5 goes behind both entries at 2, which equals the size and is a
    // valid place to insert but not to read.
    EXPECT_EQ(FindArmorPartInsertIndex(l_tables[0].get(), 0.5f), 0u);
    EXPECT_EQ(FindArmorPartInsertIndex(l_tables[0].get(), 3.5f), 2u);
    uint8_t l_aMap[kArmorPartCount];
    GetArmorPartTableMap(l_aMap);
    EXPECT_EQ(l_aMap[7], 0);
    EXPECT_EQ(l_aMap[18], 11);
    // The first flag starts at 1 so that clearing it is visible. Robe 0 hides nothing, and the
    // function has to reset old flags instead of only setting new ones.
    uint8_t l_aHidden[kArmorPartCount] = {1};
    GetRobeHiddenParts(0, l_aHidden, nullptr, nullptr);
    EXPECT_EQ(l_aHidden[0], 0);
}

}  // namespace

namespace {

// An item blueprint file of the base item in the work folder.
void WriteItemBlueprint(qdv::test::ToolsetFixture& r_fixture, const std::string& a_sName, int32_t a_nBaseItem,
                        const std::vector<std::string>& a_contents = {})
{
    // Contents are stored by name and not checked here, so a test can list a blueprint that does
    // not exist. The file is not findable by name until the caller rescans the work folder, which
    // lets several be written before one scan.
    TQDItemTemplate l_item;
    l_item.BaseItem = a_nBaseItem;
    l_item.SetModelType(0);
    l_item.TemplateResRef = CResRef(a_sName.c_str());
    for (const std::string& l_sName : a_contents) {
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_pResRef = std::make_unique<CResRef>(l_sName.c_str());
        l_pEntry->m_nX = 0;
        l_pEntry->m_nY = 0;
        l_item.Container.m_lItems->push_back(std::move(l_pEntry));
    }
    // A fatal assertion leaves only this helper, not the test that called it. A failed save is
    // reported here, and the caller then carries on and fails again where it loads the blueprint.
    ASSERT_NE(l_item.Save(CTavString(GetWorkFolderFile(CTavString((a_sName + ".uti").c_str())).c_str())), 0);
    (void)r_fixture;
}

// Tests placing, packing and storing of container contents. The second constructor argument
// decides what a container holds: false for blueprint names in m_pResRef, true for placed items in
// m_pInstance. The Add, Read and Write methods used have to match that choice.
class ToolsetContainer : public ItemFixture {
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        OpenTalkTable();
        WriteItemBlueprint(*this, "box23", 0);
        WriteItemBlueprint(*this, "big33", 4);
        WriteItemBlueprint(*this, "huge99", 5);
        WriteItemBlueprint(*this, "ring", 6);
        RescanWorkFolder();
    }
    static std::unique_ptr<TQDItemInstance> Instance(int32_t a_nBaseItem)
    {
        // The cast picks the constructor that takes a scene. The class can also be built from a
        // pointer to another instance, so a bare nullptr would not say which is meant.
        auto l_pItem = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr));
        l_pItem->BaseItem = a_nBaseItem;
        l_pItem->SetModelType(0);
        return l_pItem;
    }
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ToolsetContainer, ItemsFillRowsThenPagesInReadingOrder)
{
    // A creature's page is 10 cells wide and base item 0 takes 2 by 3 cells. Five fit side by side
    // at x 0, 2, 4, 6 and 8, the sixth starts the next row at y 3, and the eleventh starts another
    // at y 6.
    TQDContainer l_creature(TQDContainer::kCreature, true);
    std::vector<std::pair<int, int>> l_places;
    for (int i = 0; i < 12; ++i) {
        std::unique_ptr<TQDItemInstance> l_pItem = Instance(0);
        ASSERT_TRUE(l_creature.AddItemInstance(l_pItem));
        l_places.emplace_back(l_creature.m_lItems->back()->m_nX, l_creature.m_lItems->back()->m_nY);
    }
    const std::vector<std::pair<int, int>> l_expected = {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {0, 3},
                                                         {2, 3}, {4, 3}, {6, 3}, {8, 3}, {0, 6}, {2, 6}};
    EXPECT_EQ(l_places, l_expected);
    EXPECT_TRUE(m_prompter.Prompts().empty());
}

TEST_F(ToolsetContainer, AFullBagRefusesWithTheNoRoomMessage)
{
    TQDContainer l_bag(TQDContainer::kItem, false);
    auto l_pFirst = std::make_unique<CResRef>("big33");
    ASSERT_TRUE(l_bag.AddItemTemplate(l_pFirst));
    auto l_pSecond = std::make_unique<CResRef>("big33");
    ASSERT_TRUE(l_bag.AddItemTemplate(l_pSecond));
    // The name is passed as a unique_ptr by reference, so a refusal can leave it with the caller.
    // Code calling this must not assume the pointer is empty afterwards; the return value tells.
    auto l_pThird = std::make_unique<CResRef>("big33");
    EXPECT_FALSE(l_bag.AddItemTemplate(l_pThird));
    EXPECT_NE(l_pThird, nullptr) << "the caller keeps the name";
    EXPECT_EQ(l_bag.m_lItems->size(), 2u);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText.toStdString(), "#67202");

    // A base item of no size takes one cell: a full bag has no room for it either.
    TQDContainer l_full(TQDContainer::kItem, true);
    // The bag has 35 cells and each ring takes one, so this fills it without a gap. The count of
    // prompts checked below is 2 because the refusal of the third big33 is still in the list.
    for (int i = 0; i < 35; ++i) {
        std::unique_ptr<TQDItemInstance> l_pRing = Instance(6);
        ASSERT_TRUE(l_full.AddItemInstance(l_pRing));
    }
    std::unique_ptr<TQDItemInstance> l_pNothing = Instance(7);
    EXPECT_FALSE(l_full.AddItemInstance(l_pNothing));
    EXPECT_EQ(m_prompter.Prompts().size(), 2u);
}

TEST_F(ToolsetContainer, EquipmentAndFlagsFollowTheKind)
{
    // An empty creature container still writes its equipment list. With another list written after
    // it, Equip_ItemList has to read back as present with a count of 0, which is different from
    // being absent.
    TQDContainer l_empty(TQDContainer::kCreature, false);
    std::unique_ptr<CResGFF> l_pGFF = RoundTrip("UTC ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
        l_empty.WriteTemplateGFF(&r_gff, &r_top);
        CResGFFListRef l_list;
        r_gff.AddList(&l_list, &r_top, "Other");
    });
    CResGFFStructRef l_top = Top(*l_pGFF);
    CResGFFListRef l_list;
    ASSERT_TRUE(l_pGFF->GetList(&l_list, &l_top, "Equip_ItemList"));
    EXPECT_EQ(l_pGFF->GetListCount(&l_list), 0u);

    for (uint8_t l_nKind : {TQDContainer::kCreature, TQDContainer::kPlaceable, TQDContainer::kStore}) {
        SCOPED_TRACE(int(l_nKind));
        l_pGFF = RoundTrip("UTC ", [](CResGFF& r_gff, CResGFFStructRef& r_top) {
            CResGFFListRef l_items;
            r_gff.AddList(&l_items, &r_top, "ItemList");
            CResGFFStructRef l_element;
            r_gff.AddListElement(&l_element, &l_items, 0);
            r_gff.WriteFieldCResRef(&l_element, CResRef("ring"), "InventoryRes");
            // The file carries all three flags whatever the kind, so the kind alone decides which
            // ones survive. The creature keeps the first two, the store keeps Infinite and the
            // placeable keeps none.
            for (const char* l_pFlag : {"Dropable", "Pickpocketable", "Infinite"}) {
                r_gff.WriteFieldBYTE(&l_element, 1, l_pFlag);
            }
            CResGFFListRef l_equip;
            r_gff.AddList(&l_equip, &r_top, "Equip_ItemList");
            // The struct id of an equipment entry is a bit, not an index: 4 is 1 << 2 and lands in
            // slot 2. The id 3 has two bits set, so this entry is dropped when read.
            r_gff.AddListElement(&l_element, &l_equip, 3);
            r_gff.WriteFieldCResRef(&l_element, CResRef("ring"), "EquippedRes");
            r_gff.AddListElement(&l_element, &l_equip, 4);
            r_gff.WriteFieldCResRef(&l_element, CResRef("ring"), "EquippedRes");
        });
        l_top = Top(*l_pGFF);
        TQDContainer l_container(l_nKind, false);
        l_container.ReadTemplateGFF(l_pGFF.get(), &l_top, "owner");
        ASSERT_EQ(l_container.m_lItems->size(), 1u);
        // The flags are bits in one byte. The creature's two add up to 3, and the store's Infinite
        // is 4.
        const uint8_t l_nExpected = l_nKind == TQDContainer::kCreature ? 3 : l_nKind == TQDContainer::kStore ? 4 : 0;
        EXPECT_EQ(l_container.m_lItems->front()->m_nFlags, l_nExpected);
        if (l_nKind == TQDContainer::kCreature) {
            int l_nFilled = 0;
            for (const auto& l_pEntry : *l_container.m_lEquipped) {
                l_nFilled += l_pEntry != nullptr ? 1 : 0;
            }
            EXPECT_EQ(l_nFilled, 1) << "struct id 3 names no slot";
            EXPECT_NE((*l_container.m_lEquipped)[2], nullptr);
            // To instances and back: the equipment indices stay, empty slots included.
            TQDContainer l_instances(TQDContainer::kCreature, true);
            // Copying turns names into instances and then back into names. The 22 slots have to
            // keep their positions through both steps, since the position is what the struct id is
            // made from; closing up the empty ones would move the ring out of slot 2.
            l_instances.CopyFromTemplate(l_container);
            TQDContainer l_back(TQDContainer::kCreature, false);
            l_back.CopyFromInstance(l_instances);
            ASSERT_EQ(l_back.m_lEquipped->size(), 22u);
            EXPECT_NE((*l_back.m_lEquipped)[2], nullptr);
            EXPECT_EQ((*l_back.m_lEquipped)[0], nullptr);
            EXPECT_TRUE(l_back.IsEqual(l_container));
        }
        std::unique_ptr<CResGFF> l_pAgain = RoundTrip("UTC ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
            l_container.WriteTemplateGFF(&r_gff, &r_top);
        });
        CResGFFStructRef l_againTop = Top(*l_pAgain);
        CResGFFListRef l_items;
        ASSERT_TRUE(l_pAgain->GetList(&l_items, &l_againTop, "ItemList"));
        CResGFFStructRef l_element;
        ASSERT_TRUE(l_pAgain->GetListElement(&l_element, &l_items, 0));
        // Writing filters by kind as well as reading does. A flag that does not apply is left out
        // of the file, not written as 0, so the check is for the field's presence.
        EXPECT_EQ(l_pAgain->GetFieldByLabel(&l_element, "Dropable") >= 0, l_nKind == TQDContainer::kCreature);
        EXPECT_EQ(l_pAgain->GetFieldByLabel(&l_element, "Infinite") >= 0, l_nKind == TQDContainer::kStore);
    }
}

TEST_F(ToolsetContainer, SavesPackInListOrderAndNeverLoseAnItem)
{
    // Dragged apart, written packed.
    TQDContainer l_store(TQDContainer::kStore, false);
    // The entries start at (5, 300) and (2, 301). Repacking goes by list order and ignores these
    // places: the first goes to (0, 0) and the second beside it at x 2, although it was the one
    // further left.
    for (int i = 0; i < 2; ++i) {
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_pResRef = std::make_unique<CResRef>("box23");
        l_pEntry->m_nX = static_cast<int16_t>(5 - i * 3);
        l_pEntry->m_nY = static_cast<int16_t>(300 + i);
        l_store.m_lItems->push_back(std::move(l_pEntry));
    }
    l_store.Repack();
    EXPECT_EQ((*l_store.m_lItems)[0]->m_nX, 0);
    EXPECT_EQ((*l_store.m_lItems)[0]->m_nY, 0);
    EXPECT_EQ((*l_store.m_lItems)[1]->m_nX, 2);

    // Rows past 255 keep their place: a full first 30 pages push the next item to row 300.
    TQDContainer l_full(TQDContainer::kStore, true);
    // A page holds 15 items of 2 by 3 cells, in three rows that use 9 of its 10 lines; i / 15 adds
    // the unused line of each page before. Item 450 comes to 450 / 5 * 3 + 450 / 15 = 270 + 30 =
    // 300.
    for (int i = 0; i < 30 * 5 * 3 + 1; ++i) {
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_pInstance = Instance(0);
        l_pEntry->m_nX = static_cast<int16_t>(i % 5 * 2);
        l_pEntry->m_nY = static_cast<int16_t>(i / 5 * 3 + (i / 15));
        l_full.m_lItems->push_back(std::move(l_pEntry));
    }
    l_full.Repack();
    EXPECT_EQ(l_full.m_lItems->back()->m_nY, 300);
    std::unique_ptr<CResGFF> l_pGFF = RoundTrip("UTM ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
        l_full.WriteInstanceGFF(&r_gff, &r_top);
    });
    CResGFFStructRef l_top = Top(*l_pGFF);
    TQDContainer l_read(TQDContainer::kStore, true);
    l_read.ReadInstanceGFF(l_pGFF.get(), &l_top);
    ASSERT_EQ(l_read.m_lItems->size(), l_full.m_lItems->size());
    // Row 300 has to survive the file as well as the repacking. Cut to a byte it would come back
    // as 44, on top of items that lie there already.
    EXPECT_EQ(l_read.m_lItems->back()->m_nY, 300);

    // An item that no longer fits, and one far outside the page: both are still written.
    TQDContainer l_bag(TQDContainer::kItem, true);
    // The field is a signed 16-bit number, so 60000 is held as -5536 and is only compared after a
    // cast back to unsigned. Base item 5 finds no room behind the other two, and writing then
    // keeps its old place and tells the user instead of dropping it.
    for (int32_t l_nBase : {4, 4, 5}) {
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_pInstance = Instance(l_nBase);
        l_pEntry->m_nX = static_cast<int16_t>(static_cast<uint16_t>(60000));
        l_pEntry->m_nY = 0;
        l_bag.m_lItems->push_back(std::move(l_pEntry));
    }
    l_pGFF = RoundTrip("UTI ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) { l_bag.WriteInstanceGFF(&r_gff, &r_top); });
    l_top = Top(*l_pGFF);
    TQDContainer l_again(TQDContainer::kItem, true);
    l_again.ReadInstanceGFF(l_pGFF.get(), &l_top);
    ASSERT_EQ(l_again.m_lItems->size(), 3u);
    EXPECT_EQ(static_cast<uint16_t>(l_again.m_lItems->back()->m_nX), 60000) << "kept where it was";
    EXPECT_FALSE(m_prompter.Prompts().empty());
}

// Covers items placed in an area. They are built with a null scene, so their data can be tested
// without installing any model.
class ToolsetItemInstance : public ItemFixture {
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        OpenTalkTable();
        WritePropertyTables();
    }
    // The facing written after reading the direction, for an item of the base item.
    std::pair<float, float> Facing(int32_t a_nBaseItem, float a_fX, float a_fY)
    {
        std::unique_ptr<CResGFF> l_pGFF = RoundTrip("GIT ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
            r_gff.WriteFieldINT(&r_top, a_nBaseItem, "BaseItem");
            r_gff.WriteFieldFLOAT(&r_top, a_fX, "XOrientation");
            r_gff.WriteFieldFLOAT(&r_top, a_fY, "YOrientation");
            // An implausible cost is stored so that keeping it would be noticed. Reading works out
            // the price again, which needs the property tables written in SetUp.
            r_gff.WriteFieldDWORD(&r_top, 99999, "Cost");
        });
        CResGFFStructRef l_top = Top(*l_pGFF);
        TQDItemInstance l_item(static_cast<Scene*>(nullptr));
        l_item.ReadGITFields(l_pGFF.get(), &l_top, nullptr, nullptr);
        EXPECT_NE(l_item.Cost, 99999) << "the stored cost is replaced";
        std::unique_ptr<CResGFF> l_pOut = RoundTrip("GIT ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
            l_item.WriteGITFields(&r_gff, &r_top, nullptr, nullptr);
        });
        CResGFFStructRef l_outTop = Top(*l_pOut);
        int32_t l_bFound = 0;
        // The fallback of 9 lies outside the range of a unit direction, so a field that was not
        // written cannot pass for a valid facing.
        return {l_pOut->ReadFieldFLOAT(&l_outTop, "XOrientation", &l_bFound, 9.0f),
                l_pOut->ReadFieldFLOAT(&l_outTop, "YOrientation", &l_bFound, 9.0f)};
    }
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ToolsetItemInstance, FacingsSurviveAReadAndAWrite)
{
    // The direction (3, 4) has length 5 and comes back normalised as (0.6, 0.8). The zero
    // direction cannot be normalised and becomes (0, 1). Base items 0 and 1 lie turned on the
    // ground, and that turn must be taken out again on writing or the facing would drift with each
    // save.
    struct {
        int32_t m_nBaseItem;
        float m_fX, m_fY, m_fWantX, m_fWantY;
    } const l_cases[] = {{0, 0.0f, 1.0f, 0.0f, 1.0f},  // turned about Y on the ground
                         {2, 3.0f, 4.0f, 0.6f, 0.8f},
                         {2, 0.0f, 0.0f, 0.0f, 1.0f},
                         {1, -1.0f, 0.0f, -1.0f, 0.0f}};  // turned about X, facing 90 degrees
    // The comparison allows 1e-5 because the facing is converted to the item's orientation and
    // back, which costs a little precision.
    for (const auto& l_case : l_cases) {
        const std::pair<float, float> l_facing = Facing(l_case.m_nBaseItem, l_case.m_fX, l_case.m_fY);
        EXPECT_NEAR(l_facing.first, l_case.m_fWantX, 1e-5f) << l_case.m_nBaseItem << " " << l_case.m_fX;
        EXPECT_NEAR(l_facing.second, l_case.m_fWantY, 1e-5f) << l_case.m_nBaseItem << " " << l_case.m_fX;
    }
}

// The properties are appended one by one, so each expectation adds a single change to the one
// before. A property whose subtype has no effect suffix is passed over, and the search goes on to
// the next one of that type.
TEST_F(ToolsetItemInstance, VisualEffectsTakeTheFirstPropertyWithASuffix)
{
    TQDItem l_item(true);
    l_item.BaseItem = 2;
    QDItemPropertyDef l_damage = Property(16, 8, 0, 1);
    l_item.AppendProperty(l_damage);
    CTavString l_sName;
    EXPECT_FALSE(l_item.FindDamageVfx(l_sName)) << "damage type 8 has no suffix";
    // Damage type 10 has a suffix, and the full name joins it to the weapon's own prefix: wswls
    // and fire give wswls_fxfire.
    l_item.AppendProperty(Property(16, 10, 0, 1));
    EXPECT_TRUE(l_item.FindDamageVfx(l_sName));
    EXPECT_STREQ(l_sName.CStr(), "wswls_fxfire");
    EXPECT_FALSE(l_item.FindVisualEffectVfx(l_sName));
    l_item.AppendProperty(Property(83, 7, 0, 0));
    EXPECT_FALSE(l_item.FindVisualEffectVfx(l_sName)) << "subtype 7 has no suffix";
    l_item.AppendProperty(Property(83, 1, 0, 0));
    // The item now has both a fire damage property and a frost visual effect. Frost is the answer
    // even though fire was appended earlier, so the visual effect goes before damage and list
    // order matters only within one kind.
    EXPECT_TRUE(l_item.FindVfx(l_sName, true, true));
    EXPECT_STREQ(l_sName.CStr(), "wswls_fxfrost");
    l_item.AppendProperty(Property(36, 0, 0, 0));
    EXPECT_TRUE(l_item.FindAlignmentVfx(l_sName));
    EXPECT_STREQ(l_sName.CStr(), "wswls_fxholy");
}

TEST_F(ToolsetItemInstance, ABagBlueprintBecomesABagOfInstances)
{
    // The ring has to be findable when the bag is loaded, because an entry whose blueprint cannot
    // be found is left out with a message. The name lostthing is never written and provides that
    // case.
    WriteItemBlueprint(*this, "ring", 6);
    RescanWorkFolder();
    WriteItemBlueprint(*this, "bag", 0, {"ring", "ring", "ring", "lostthing"});
    RescanWorkFolder();
    TQDItemTemplate l_bag;
    ASSERT_EQ(l_bag.Load("bag", kNoResType), 1);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u) << "the missing entry is reported while reading";
    ASSERT_EQ(l_bag.Container.m_lItems->size(), 3u);
    // Loading has already removed the missing name, so one is added by hand to reach the same
    // problem at the next step. Placing the bag then drops it, leaving 3 of 4 entries, and brings
    // the second message.
    auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
    l_pEntry->m_pResRef = std::make_unique<CResRef>("gone");
    l_bag.Container.m_lItems->push_back(std::move(l_pEntry));
    TQDItemInstance l_placed(static_cast<Scene*>(nullptr), &l_bag, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(l_placed.Container.m_lItems->size(), 3u);
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_EQ(m_prompter.Prompts()[1].sText.toStdString(), "#67232");
    // Copying from another instance takes the contents along, since the equality covers the whole
    // bag of three rings.
    TQDItemInstance l_copy(&l_placed);
    EXPECT_TRUE(l_copy.IsEqual(l_placed));
    EXPECT_EQ(l_copy.CountProperties(), 0);
}

TEST_F(ToolsetItemInstance, ColouredItemsGetTheirPaletteRows)
{
    TQDItem l_item(true);
    l_item.SetModelType(1);
    l_item.m_pColors = std::make_unique<uint8_t[]>(6);
    // The colours are 1 to 6 by index, so each expected row shows which colour it was made from.
    for (int i = 0; i < 6; ++i) {
        l_item.m_pColors[i] = static_cast<uint8_t>(i + 1);
    }
    uint16_t l_aRows[10];
    l_item.GetPaletteRows(l_aRows);
    // A row is a multiple of 256 plus a colour. Colours 4 and 5 hold 5 and 6 and give 517 and 518,
    // colours 2 and 3 give 1027 and 1028, and colours 0 and 1 give 1281 and 1282. The first two
    // and the last two rows take no colour from the item.
    const uint16_t l_aWant[10] = {0, 256, 512 + 5, 512 + 6, 1024 + 3, 1024 + 4, 1280 + 1, 1280 + 2, 0, 0};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(l_aRows[i], l_aWant[i]) << i;
    }
}

// Covers stores as blueprints and as placed objects. The sword blueprint is written and scanned in
// SetUp because reading or placing a stock leaves out names that cannot be found.
class ToolsetStore : public ItemFixture {
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        OpenTalkTable();
        WriteItemBlueprint(*this, "sword", 2);
        RescanWorkFolder();
    }
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ToolsetStore, ANewStoreWritesItsDefaultsAndStocksByStructId)
{
    TQDStoreTemplate l_store;
    l_store.TemplateResRef = "shop";
    l_store.m_nResType = 2051;
    auto l_pSword = std::make_unique<CResRef>("sword");
    ASSERT_TRUE(l_store.m_pStocks[TQDStore::kWeapons]->AddItemTemplate(l_pSword));
    // The flag is set on the entry just added. It has to come back after the save, which works
    // only because a store's stock keeps Infinite.
    l_store.m_pStocks[TQDStore::kWeapons]->m_lItems->back()->m_nFlags = QDInventoryObjectRef::kInfinite;
    ASSERT_NE(l_store.Save(CTavString(GetWorkFolderFile("shop.utm").c_str())), 0);
    RescanWorkFolder();
    CResGFF l_file;
    const std::string l_sBytes = ReadWorkFile("shop.utm");
    ASSERT_TRUE(l_file.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())));
    CResGFFStructRef l_top = Top(l_file);
    int32_t l_bFound = 0;
    // The fallback passed to each read differs from the expected value, for instance 0 against 100
    // and 9 against 0. A field missing from the file therefore fails the test and does not pass by
    // its default.
    EXPECT_EQ(l_file.ReadFieldINT(&l_top, "MarkUp", &l_bFound, 0), 100);
    EXPECT_EQ(l_file.ReadFieldINT(&l_top, "MarkDown", &l_bFound, 0), 65);
    EXPECT_EQ(l_file.ReadFieldINT(&l_top, "BM_MarkDown", &l_bFound, 0), 25);
    EXPECT_EQ(l_file.ReadFieldINT(&l_top, "IdentifyPrice", &l_bFound, 0), 100);
    EXPECT_EQ(l_file.ReadFieldINT(&l_top, "MaxBuyPrice", &l_bFound, 0), -1);
    EXPECT_EQ(l_file.ReadFieldINT(&l_top, "StoreGold", &l_bFound, 0), -1);
    EXPECT_EQ(l_file.ReadFieldBYTE(&l_top, "BlackMarket", &l_bFound, 9), 0);
    CResGFFListRef l_list;
    for (const char* l_pList : {"WillNotBuy", "WillOnlyBuy"}) {
        ASSERT_TRUE(l_file.GetList(&l_list, &l_top, l_pList));
        EXPECT_EQ(l_file.GetListCount(&l_list), 0u);
    }
    ASSERT_TRUE(l_file.GetList(&l_list, &l_top, "StoreList"));
    ASSERT_EQ(l_file.GetListCount(&l_list), 5u);
    CResGFFStructRef l_weapons;
    // All five stocks are written even when empty. A stock is recognised by struct id and not by
    // its place in the list: the weapons are at index 1 but carry id 4.
    ASSERT_TRUE(l_file.GetListElement(&l_weapons, &l_list, 1));
    EXPECT_EQ(l_file.GetStructId(&l_weapons), 4u);
    CResGFFListRef l_items;
    EXPECT_TRUE(l_file.GetList(&l_items, &l_weapons, "ItemList"));

    TQDStoreTemplate l_read;
    ASSERT_EQ(l_read.Load("shop", kNoResType), 1);
    EXPECT_TRUE(l_read.IsEqual(l_store));
    EXPECT_EQ(l_read.m_pStocks[TQDStore::kWeapons]->m_lItems->front()->m_nFlags, QDInventoryObjectRef::kInfinite);
    uint32_t l_nId = 0;
    CTavLocString l_lsName;
    EXPECT_TRUE(ReadStorePaletteInfo("shop", l_nId, l_lsName));
    // The store was given no palette id, and 255 is what the lookup reports for it while still
    // succeeding.
    EXPECT_EQ(l_nId, 255u);
}

// Shows that absent fields are not the same as a new store's values: MarkUp is 100 after
// construction but 0 after reading a file without it, while IdentifyPrice falls back to 100.
TEST_F(ToolsetStore, ReadingFillsAbsentNumbersAndSkipsForeignStructs)
{
    std::unique_ptr<CResGFF> l_pGFF = RoundTrip("UTM ", [](CResGFF& r_gff, CResGFFStructRef& r_top) {
        CResGFFListRef l_list;
        r_gff.AddList(&l_list, &r_top, "WillOnlyBuy");
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, 97869);
        // Of the three restrictions, the first holds -1 and the second has no BaseItem at all.
        // Both are skipped on reading, which leaves only the 7.
        r_gff.WriteFieldINT(&l_element, -1, "BaseItem");
        r_gff.AddListElement(&l_element, &l_list, 97869);
        r_gff.AddListElement(&l_element, &l_list, 97869);
        r_gff.WriteFieldINT(&l_element, 7, "BaseItem");
        // l_list is pointed at a new list here, so the elements of WillOnlyBuy have to be finished
        // before this line. The sword inside is a valid item, so it is the struct id alone that
        // keeps it out of the stocks.
        r_gff.AddList(&l_list, &r_top, "StoreList");
        r_gff.AddListElement(&l_element, &l_list, 5);
        CResGFFListRef l_items;
        r_gff.AddList(&l_items, &l_element, "ItemList");
        CResGFFStructRef l_item;
        r_gff.AddListElement(&l_item, &l_items, 0);
        r_gff.WriteFieldCResRef(&l_item, CResRef("sword"), "InventoryRes");
    });
    TQDStoreTemplate l_store;
    l_store.ReadGFF(l_pGFF.get());
    EXPECT_EQ(l_store.MarkUp, 0);
    EXPECT_EQ(l_store.MarkDown, 0);
    EXPECT_EQ(l_store.BM_MarkDown, 0);
    EXPECT_EQ(l_store.IdentifyPrice, 100);
    EXPECT_EQ(l_store.WillOnlyBuy, std::vector<int32_t>{7});
    for (const auto& l_pStock : l_store.m_pStocks) {
        EXPECT_TRUE(l_pStock->m_lItems->empty()) << "struct id 5 names no stock";
    }
}

TEST_F(ToolsetStore, PlacingAStoreLeavesOutMissingItemsAndSaysSo)
{
    TQDStoreTemplate l_store;
    for (const char* l_pName : {"sword", "nothere"}) {
        auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
        l_pEntry->m_pResRef = std::make_unique<CResRef>(l_pName);
        l_store.m_pStocks[TQDStore::kWeapons]->m_lItems->push_back(std::move(l_pEntry));
    }
    // The last three numbers are the position, whose x of 4 is checked after the round trip.
    // Placing turns each blueprint name into an instance, and nothing can be made for nothere, so
    // one item remains and one message is shown.
    TQDStoreInstance l_placed(nullptr, &l_store, 1.0f, 0.0f, 0.0f, 0.0f, 4.0f, 5.0f, 0.0f);
    EXPECT_EQ(l_placed.m_pStocks[TQDStore::kWeapons]->m_lItems->size(), 1u);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText.toStdString(), "#67232");
    std::unique_ptr<CResGFF> l_pGFF = RoundTrip("GIT ", [&](CResGFF& r_gff, CResGFFStructRef& r_top) {
        l_placed.WriteGITFields(&r_gff, &r_top, nullptr, nullptr);
    });
    CResGFFStructRef l_top = Top(*l_pGFF);
    TQDStoreInstance l_read(nullptr);
    l_read.ReadGITFields(l_pGFF.get(), &l_top, nullptr, nullptr);
    EXPECT_FLOAT_EQ(l_read.m_vPosition.x, 4.0f);
    ASSERT_EQ(l_read.m_pStocks[TQDStore::kWeapons]->m_lItems->size(), 1u);
    EXPECT_STREQ(l_read.m_pStocks[TQDStore::kWeapons]->m_lItems->front()->m_pInstance->TemplateResRef.GetTextStatic(),
                 "sword");
    // What was read writes the same struct again.
    std::vector<uint8_t> l_first;
    std::vector<uint8_t> l_second;
    // l_placed fills the first buffer and l_read the second. Comparing bytes takes in every field
    // that is written, and also their order, so nothing may be lost or changed by the read in
    // between.
    for (auto* l_pPair : {&l_first, &l_second}) {
        TQDStoreInstance& l_from = l_pPair == &l_first ? l_placed : l_read;
        CResGFF l_out;
        CResGFFStructRef l_outTop;
        ASSERT_TRUE(l_out.CreateGFFFile(&l_outTop, "GIT ", "V3.2"));
        l_from.WriteGITFields(&l_out, &l_outTop, nullptr, nullptr);
        ASSERT_TRUE(l_out.SaveToBuffer(*l_pPair));
    }
    EXPECT_EQ(l_first, l_second);
}

}  // namespace

namespace {

// Builds real models from generated files. Several tests elsewhere pass a null scene to avoid
// this; here the scene exists and each model name has to be installed before it is asked for.
class ToolsetItemInstanceModels : public ItemFixture {
protected:
    void TearDown() override
    {
        // Index 0 is deleted again and again because the registry shrinks with each deletion, so
        // counting upwards would skip entries. It is emptied before the base fixture is torn down,
        // so that no model stays registered for the next test.
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ItemFixture::TearDown();
    }
    // A generated cube model under the name, found through the resource manager.
    void InstallModel(const std::string& a_sName)
    {
        Model* l_pModel = testsupport::MakeCubeModel(a_sName.c_str());
        const std::string l_sText = testsupport::WriteTextModel(l_pModel, testsupport::ModelListForm::kCounted);
        // The cube is deleted once its text is made. A model found under this name later has
        // therefore been read from the file and is not this one left in memory.
        MaxTree::Delete(l_pModel);
        // The resource manager answers whether it exists; without the engine's resource hooks the
        // engine reads it from the installation folder.
        ASSERT_TRUE(WriteWorkFile(a_sName + ".mdl", l_sText));
        ASSERT_TRUE(m_install.WriteFile(a_sName + ".mdl", l_sText));
    }
    std::string PartModel(int32_t a_nBaseItem, uint8_t a_nPart, int16_t a_nNumber)
    {
        CResRef l_cName;
        m_baseItems.GetBaseItem(a_nBaseItem)->GetModelResRef(l_cName, a_nPart, a_nNumber, 'm');
        // The text is copied into the returned std::string while the name it points into still
        // exists.
        return l_cName.GetResRefStr().CStr();
    }
    static std::vector<std::string> Names(const TQDItemInstance& a_item)
    {
        std::vector<std::string> l_names;
        for (const CTavString& l_sName : a_item.m_slModelNames) {
            l_names.emplace_back(l_sName.CStr());
        }
        return l_names;
    }
};

TEST_F(ToolsetItemInstanceModels, ModelsAreBuiltFromTheBaseItemsParts)
{
    // Part 0 uses number 1, part 1 number 2 and part 2 number 3, which matches the i + 1 given to
    // the sword's parts below. The names are asked from the base item, so the test does not repeat
    // its naming rule.
    const std::vector<std::string> l_parts = {PartModel(2, 0, 1), PartModel(2, 1, 2), PartModel(2, 2, 3)};
    for (const std::string& l_sName : l_parts) {
        InstallModel(l_sName);
    }
    InstallModel("it_default");
    InstallModel("gi_cloak01");
    Scene l_scene;
    {
        // The inner block ends the items and previews before the scene they were made for.
        TQDItemInstance l_sword(&l_scene);
        l_sword.BaseItem = 2;
        l_sword.SetModelType(2);
        for (uint8_t i = 0; i < 3; ++i) {
            l_sword.m_pParts[i] = static_cast<uint8_t>(i + 1);
        }
        l_sword.RecreateModel();
        EXPECT_EQ(Names(l_sword), l_parts);
        ASSERT_NE(l_sword.m_pModel, nullptr);
        EXPECT_NE(l_sword.m_pModel->FindPart(l_parts[1].c_str()), nullptr) << "part 1 hangs below part 0";
        EXPECT_EQ(l_sword.m_pModel->GetUserData2(), reinterpret_cast<void*>(2));
        // The pointer is stored as void*, so its type is lost and the address has to be that of
        // the TQDBase part. The cast gives the same address, which need not be that of the whole
        // object.
        EXPECT_EQ(l_sword.m_pModel->GetUserData(), static_cast<TQDBase*>(&l_sword));

        l_sword.m_pParts[0] = 9;  // no such model
        // Part 0 carries the others, so without it parts 1 and 2 are left out too, although their
        // models exist. The name list is rebuilt on each call and holds only what the current
        // model uses.
        l_sword.RecreateModel();
        ASSERT_NE(l_sword.m_pModel, nullptr);
        EXPECT_EQ(Names(l_sword), std::vector<std::string>{"it_default"}) << "the default model and no parts";

        // The weapon's effect hangs below its part 0 node.
        WritePropertyTables();
        InstallModel("wswls_fxfire");
        // The effect is hung from the node of part 0, which the default model does not have, so
        // the sword needs its real model back before AttachVfx.
        l_sword.m_pParts[0] = 1;
        l_sword.RecreateModel();
        l_sword.AppendProperty(Property(16, 10, 0, 1));
        l_sword.AttachVfx(l_sword.m_pModel);
        EXPECT_NE(l_sword.m_pModel->FindPart("wswls_fxfire"), nullptr);

        // The palette's preview: the same parts, and an item lying on the ground turned.
        TQDItemTemplate l_blueprint;
        l_blueprint.BaseItem = 2;
        l_blueprint.SetModelType(2);
        for (uint8_t i = 0; i < 3; ++i) {
            l_blueprint.m_pParts[i] = static_cast<uint8_t>(i + 1);
        }
        // BuildModel hands a new object to the caller, who must delete it; the unique_ptr does
        // that here.
        std::unique_ptr<CLumObject> l_pPreview(l_blueprint.BuildModel());
        ASSERT_NE(l_pPreview, nullptr);
        EXPECT_NE(l_pPreview->FindPart(l_parts[2].c_str()), nullptr);
        EXPECT_EQ(l_pPreview->GetUserData2(), reinterpret_cast<void*>(2));
        TQDItemTemplate l_lying;
        l_lying.BaseItem = 0;
        l_lying.SetModelType(0);
        std::unique_ptr<CLumObject> l_pLying(l_lying.BuildModel());
        ASSERT_NE(l_pLying, nullptr) << "the default model";
        // For a quarter turn the component along the axis is sin 45° = 0.7071. The absolute value
        // is compared because the test does not care which way round the item is turned.
        EXPECT_NEAR(std::fabs(l_pLying->GetOrientation().y), 0.70710678f, 1e-5f) << "a quarter turn about Y";

        TQDItemInstance l_cloak(&l_scene);
        l_cloak.BaseItem = 80;
        l_cloak.SetModelType(1);
        l_cloak.RecreateModel();
        EXPECT_EQ(Names(l_cloak), std::vector<std::string>{"gi_cloak01"});
        EXPECT_NE(l_cloak.m_pModel, nullptr);
    }
    {
        InstallModel("gi_waypoint");
        TQDStoreTemplate l_blueprint;
        // A store has no parts and is shown by the one fixed model installed above, both placed
        // and as a preview. It is marked with 12 where items carry 2.
        TQDStoreInstance l_store(&l_scene, &l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
        ASSERT_NE(l_store.m_pModel, nullptr);
        EXPECT_EQ(l_store.m_pModel->GetUserData2(), reinterpret_cast<void*>(12));
        std::unique_ptr<CLumObject> l_pPreview(l_blueprint.BuildModel());
        EXPECT_NE(l_pPreview, nullptr);
    }
}

}  // namespace

namespace {

// Checks that Load finds blueprints under the older extensions and remembers which type it found.
class ToolsetItemDataOldFiles : public ItemFixture {};

TEST_F(ToolsetItemDataOldFiles, BlueprintsOfTheEarlierReleaseLoadWithTheirOwnFileTypes)
{
    struct {
        const char* m_pFile;
        const char* m_pFileType;
    } const l_files[] = {{"oldsword.bti", "BTI "}, {"oldshop.btm", "BTM "}};
    for (const auto& l_file : l_files) {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, l_file.m_pFileType, "V3.2"));
        // Only the tag is stored, which is enough to show that the contents were read and not just
        // that the file was found.
        l_gff.WriteFieldCTavString(&l_top, CTavString("old"), "Tag");
        std::vector<uint8_t> l_bytes;
        ASSERT_TRUE(l_gff.SaveToBuffer(l_bytes));
        ASSERT_TRUE(WriteWorkFile(l_file.m_pFile, std::string(l_bytes.begin(), l_bytes.end())));
    }
    TQDItemTemplate l_sword;
    ASSERT_EQ(l_sword.Load("oldsword", kNoResType), 1);
    // The type is 2024 here and 2025 for the .uti saved earlier, just as the .btm store has 2050
    // and the .utm one 2051. With kNoResType given, the number comes from the file that was found.
    EXPECT_EQ(l_sword.m_nResType, 2024);
    EXPECT_STREQ(l_sword.Tag.CStr(), "old");
    TQDStoreTemplate l_shop;
    ASSERT_EQ(l_shop.Load("oldshop", kNoResType), 1);
    EXPECT_EQ(l_shop.m_nResType, 2050);
    EXPECT_STREQ(l_shop.Tag.CStr(), "old");
    TQDStoreTemplate l_none;
    // A missing resource returns 0 and nothing is read. This differs from a file that merely lacks
    // MarkUp, which would set it to 0.
    EXPECT_EQ(l_none.Load("nothing", kNoResType), 0);
    EXPECT_EQ(l_none.MarkUp, 100) << "a store that is not there keeps its construction values";
}

}  // namespace
