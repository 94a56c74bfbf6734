/*
 * Checks base items as the rules build them from the test tables: lookup by id, values of empty
 * and filled cells, required feats, and the resource names made for icons and models. The fixture
 * builds the rules anew for each test, and the tests then read rows through Item and compare names
 * through Name. The last test needs no tables and looks at a default item.
 */
#include "gamerules/qdbaseitem.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gamerules/qditem.h"
#include "gamerules/qdrules.h"
#include "testsupport/rulestest.h"

namespace qdbaseitem_test {

using qdv::test::RulesTest;

class BaseItemTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        InstallRules();
        MakeRules();
    }
    // ASSERT_NE cannot be used in a function that returns a value, so a missing row is recorded as
    // a failure and an empty item stands in, which keeps the test from reading through null. It is
    // static so that the returned reference stays valid.
    const CQDBaseItem& Item(int32_t a_nId)
    {
        const CQDBaseItem* l_pItem = m_pRules->m_pBaseItemArray->GetBaseItem(a_nId);
        EXPECT_NE(l_pItem, nullptr) << a_nId;
        static const CQDBaseItem s_empty;
        return l_pItem != nullptr ? *l_pItem : s_empty;
    }
    // Takes a pointer to member so that icon and model names share one path. The name starts as
    // "stale", so a method that leaves it unwritten fails even where the expected name is empty.
    static std::string Name(void (CQDBaseItem::*a_pMethod)(CResRef&, uint8_t, int16_t, uint8_t) const,
                             const CQDBaseItem& a_item, uint8_t a_nPart, int16_t a_nNumber, uint8_t a_nGender)
    {
        CResRef l_cName("stale");
        (a_item.*a_pMethod)(l_cName, a_nPart, a_nNumber, a_nGender);
        return l_cName.GetResRefStr().CStr();
    }
};

TEST_F(BaseItemTest, LookupsAnswerIdsZeroToCountMinusOne)
{
    const CQDBaseItemArray& r_items = *m_pRules->m_pBaseItemArray;
    // Rows 0 to 6, the rows the programs name up to the healer's kit (104), the rows between empty.
    ASSERT_EQ(r_items.m_nNumBaseItems, 105);
    EXPECT_EQ(r_items.GetBaseItem(-1), nullptr);
    EXPECT_EQ(r_items.GetBaseItem(105), nullptr);
    CTavString l_sName;
    Item(6).GetNameText(l_sName);
    EXPECT_EQ(l_sName, "Arrow");
    Item(76).GetNameText(l_sName);
    EXPECT_EQ(l_sName, "Gold");
    EXPECT_EQ(Item(76).m_nInvSlotWidth, 1);
    EXPECT_EQ(Item(76).m_nInvSlotHeight, 1);
    // An array that was never loaded has no id 0 either.
    CQDBaseItemArray l_empty;
    EXPECT_EQ(l_empty.GetBaseItem(0), nullptr);
}

TEST_F(BaseItemTest, EmptyCellsWithSpecialValues)
{
    const CQDBaseItem& r_trinket = Item(4);
    EXPECT_EQ(r_trinket.m_nWeaponRanged, 0);
    EXPECT_EQ(r_trinket.m_InventorySoundType, 0);
    // Empty cells do not all read as 0: this one gives -1 and the next 255. Filled rows are
    // checked below for contrast.
    EXPECT_EQ(r_trinket.m_nStatsString, -1);
    EXPECT_EQ(r_trinket.m_nACEnchantmentType, 255);
    EXPECT_EQ(r_trinket.m_nStartingCharges, 0);
    // At most ten characters of the item class.
    EXPECT_STREQ(r_trinket.m_ItemClass, "it_midmisc");
    EXPECT_EQ(Item(3).m_nACEnchantmentType, 2);
    EXPECT_EQ(Item(0).m_nStatsString, 6000);
    EXPECT_EQ(Item(0).m_InventorySoundType, 1);
    EXPECT_EQ(Item(5).m_nWeaponRanged, 6);
}

TEST_F(BaseItemTest, RequiredFeatsCloseTheGapsBetweenTheirColumns)
{
    const CQDBaseItem& r_dagger = Item(1);  // "ReqFeat1" 9 and "ReqFeat3" 8
    // The feats move together in column order, unsorted, so 9 stays ahead of 8; an index at or
    // past the count gives 0xFFFF.
    ASSERT_EQ(r_dagger.m_nRequiredFeatCount, 2);
    EXPECT_EQ(r_dagger.GetRequiredFeat(0), 9);
    EXPECT_EQ(r_dagger.GetRequiredFeat(1), 8);
    EXPECT_EQ(r_dagger.GetRequiredFeat(2), 0xFFFF);
    // The longsword asks no feat: every character may wield it.
    EXPECT_EQ(Item(0).m_nRequiredFeatCount, 0);
    EXPECT_EQ(Item(6).m_nRequiredFeatCount, 0);
    // Without feats there is no array at all, so the getter has to answer from the count.
    EXPECT_EQ(Item(6).m_pRequiredFeats, nullptr);
    EXPECT_EQ(Item(6).GetRequiredFeat(0), 0xFFFF);
}

TEST_F(BaseItemTest, NumbersFloatsAndNamesOfARow)
{
    const CQDBaseItem& r_sword = Item(0);
    EXPECT_EQ(r_sword.m_nEquipableSlots, 0x1C030u);  // hexadecimal cell
    EXPECT_EQ(r_sword.m_nInvSlotWidth, 1);
    EXPECT_EQ(r_sword.m_nInvSlotHeight, 3);
    EXPECT_EQ(r_sword.m_nModelType, 2);
    EXPECT_EQ(r_sword.m_fPreferredAttackDist, 0.5f);
    EXPECT_EQ(r_sword.m_nBaseCost, 15.0f);
    EXPECT_EQ(r_sword.m_nCostMultiplier, 2.0f);
    EXPECT_EQ(r_sword.m_nNumDice, 1);
    EXPECT_EQ(r_sword.m_nDieToRoll, 8);
    EXPECT_EQ(r_sword.m_nCritThreat, 2);
    EXPECT_EQ(r_sword.m_nMaxRange, 100);
    EXPECT_EQ(r_sword.m_nWeight, 40);
    EXPECT_EQ(r_sword.m_nAnimSlashL, 30);
    EXPECT_EQ(r_sword.m_nAnimSlashS, 20);
    EXPECT_EQ(r_sword.m_nStorePanelSort, 10);
    EXPECT_EQ(r_sword.m_nWeaponMaterialType, 9);
    EXPECT_EQ(r_sword.m_cDefaultModel, CResRef("wlong_b_001"));
    EXPECT_TRUE(r_sword.m_cDefaultIcon.IsEmpty());
    EXPECT_EQ(Item(3).m_cDefaultIcon, CResRef("ihelm_m_001"));
    // 0.02 has no exact float, so this holds only if the cell is converted to the same nearest
    // float as the literal.
    EXPECT_EQ(Item(6).m_nBaseCost, 0.02f);
    EXPECT_EQ(Item(6).m_nStackSize, 99);
    EXPECT_EQ(Item(6).m_nILRStackSize, 99);
    EXPECT_EQ(Item(5).m_nAmmunitionType, 1);
    // 257: only the low eight bits are kept.
    EXPECT_EQ(Item(3).m_bGenderSpecific, 1);
}

TEST_F(BaseItemTest, IconAndModelNamesByModelTypeAndGender)
{
    const auto Icon = &CQDBaseItem::GetIconResRef;
    const auto Model = &CQDBaseItem::GetModelResRef;
    CQDBaseItem l_xyz;
    // Upper case on purpose: the expected names show that the class is put in lower case.
    std::strcpy(l_xyz.m_ItemClass, "XYZ");
    l_xyz.m_nModelType = 2;
    // An icon name is "i", the class, the part letter and the number padded to three digits; parts
    // 0, 1 and 2 give b, m and t.
    EXPECT_EQ(Name(Icon, l_xyz, 2, 7, 0), "ixyz_t_007");
    EXPECT_EQ(Name(Model, l_xyz, 0, 7, 'f'), "xyz_b_007");  // three parts: the gender letter is not used
    EXPECT_EQ(Name(Model, l_xyz, 1, 123, 0), "xyz_m_123");
    EXPECT_EQ(Name(Icon, l_xyz, 3, 7, 0), "");  // no fourth part
    l_xyz.m_nModelType = 0;
    EXPECT_EQ(Name(Icon, l_xyz, 2, 7, 0), "ixyz_007");
    EXPECT_EQ(Name(Icon, l_xyz, 2, 7, 'f'), "ixyz_007");  // not gender specific
    l_xyz.m_bGenderSpecific = 1;
    EXPECT_EQ(Name(Icon, l_xyz, 2, 7, 'f'), "ixyz_f_007");
    // The gender letter is lowered as well, the part is ignored for this model type, and a fourth
    // digit is kept, not cut.
    EXPECT_EQ(Name(Model, l_xyz, 2, 1000, 'M'), "xyz_m_1000");

    EXPECT_EQ(Name(Icon, Item(0), 2, 7, 0), "iwlong_t_007");
    EXPECT_EQ(Name(Icon, Item(3), 0, 7, 'f'), "ihelm_f_007");
    // Gender 0 leaves the letter out even for a gender-specific item.
    EXPECT_EQ(Name(Icon, Item(3), 0, 7, 0), "ihelm_007");
}

// A plain TEST, as a new item takes these defaults without any rules installed.
TEST(ItemBase, ANewItemHoldsBaseItem24AndNoColours)
{
    CQDItem l_item;
    EXPECT_EQ(l_item.m_nBaseItem, 24);
    for (uint8_t l_nColour : l_item.m_nLayeredTextureColors) {
        EXPECT_EQ(l_nColour, 0);
    }
}

}  // namespace qdbaseitem_test
