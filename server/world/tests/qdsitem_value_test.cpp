#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "worldfixture.h"

namespace qdv::test {
namespace {

using ItemValueTest = WorldTest;

struct SpellOrderCase {
    const char* m_pName;
    uint16_t m_nFirst;
    uint16_t m_nSecond;
    uint32_t m_nCost;
};

// The case prints by its name in test listings and failures.
void PrintTo(const SpellOrderCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class ItemSpellValueTest : public WorldTest, public ::testing::WithParamInterface<SpellOrderCase> {};

// Spells cost 10 (subtype 0) and 20 (subtype 1); the best counts whole, the second a quarter and
// every spell a half again, and a later cheaper spell only becomes second when it follows the best.
TEST_P(ItemSpellValueTest, SpellPartDependsOnTheOrderOfTheSpells)
{
    CQDSItem* l_pItem = NewItem(kArrow);  // worth nothing of its own, multiplier 1
    GiveProperty(l_pItem, 15, GetParam().m_nFirst, 3, 7);
    GiveProperty(l_pItem, 15, GetParam().m_nSecond, 3, 7);
    EXPECT_EQ(l_pItem->GetCost(0, 1, 0, 0), GetParam().m_nCost);
}

INSTANTIATE_TEST_SUITE_P(Orders, ItemSpellValueTest,
                         ::testing::Values(SpellOrderCase{"CheapThenDear", 0, 1, 25},
                                           SpellOrderCase{"DearThenCheap", 1, 0, 27}),
                         [](const ::testing::TestParamInfo<SpellOrderCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(ItemValueTest, ValueFollowsStackPlotIdentificationAndNegativeProperties)
{
    CQDSItem* l_pArrows = NewItem(kArrow);
    l_pArrows->m_nStackSize = 40;
    EXPECT_EQ(l_pArrows->GetCost(1, 0, 0, 0), 0u);  // worth nothing and not a full stack
    l_pArrows->m_nStackSize = 99;
    EXPECT_EQ(l_pArrows->GetCost(1, 0, 0, 0), 1u);  // a full stack is worth the minimum
    EXPECT_EQ(l_pArrows->GetCost(0, 0, 1, 0), 1u);

    CQDSItem* l_pSword = NewItem(kSword);  // 10 x 2
    EXPECT_EQ(l_pSword->GetCost(0, 0, 0, 0), 20u);
    l_pSword->m_bPlot = 1;
    EXPECT_EQ(l_pSword->GetCost(0, 0, 0, 0), 0u);
    EXPECT_EQ(l_pSword->GetCost(0, 0, 0, 1), 20u);
    l_pSword->m_bPlot = 0;
    GiveProperty(l_pSword, 0, 0, 1, 2);  // +1.0 -> 1000
    l_pSword->m_bIdentified = 0;
    EXPECT_EQ(l_pSword->GetCost(0, 0, 0, 0), 20u);    // unidentified: the base only
    EXPECT_EQ(l_pSword->GetCost(0, 1, 0, 0), 2020u);  // (10 + 1000) x 2
    GiveProperty(l_pSword, 1, 0, 1, 2);               // -1.0 -> 1000 off, 10 left
    GiveProperty(l_pSword, 1, 0, 1, 2);               // -2.0 -> 4000 off: nothing left, never below
    EXPECT_EQ(l_pSword->GetCost(0, 1, 0, 0), 1u);
    EXPECT_EQ(l_pSword->m_nCost, 0u);

    // A cost table that does not exist multiplies by one.
    CQDSItem* l_pTrinket = NewItem(kTrinket);
    CQDItemProperty l_broken;
    l_broken.m_nPropertyName = 2;
    EXPECT_FLOAT_EQ(l_pTrinket->GetPropertyCost(l_broken), 1.0f);
    l_broken.m_nDurationType = 1;
    EXPECT_FLOAT_EQ(l_pTrinket->GetPropertyCost(l_broken), 0.0f);
}

TEST_F(ItemValueTest, DerivedFigures)
{
    CQDSItem* l_pArmour = NewItem(kArmour);
    const std::pair<uint8_t, int32_t> l_aTorsos[] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}};
    for (const auto& [l_nTorso, l_nArmourClass] : l_aTorsos) {
        l_pArmour->m_nArmorPart[1] = l_nTorso;
        EXPECT_EQ(l_pArmour->ComputeArmorClass(), l_nArmourClass) << static_cast<int>(l_nTorso);
    }
    l_pArmour->m_nArmorValue = 3;
    l_pArmour->UpdateWeight();
    EXPECT_EQ(l_pArmour->m_nWeight, 250);
    l_pArmour->m_bCostDirty = 1;
    EXPECT_EQ(l_pArmour->GetCost(0, 1, 0, 0), 40u);  // the armour table's cost of its class

    // The strongest weight reduction wins; one above 1 changes nothing.
    CQDSItem* l_pBoulder = NewItem(kBoulder);
    GiveProperty(l_pBoulder, 11, 0, 2, 2);
    EXPECT_EQ(l_pBoulder->m_nWeight, 100);
    GiveProperty(l_pBoulder, 11, 0, 2, 1);
    EXPECT_EQ(l_pBoulder->m_nWeight, 50);
    l_pBoulder->m_nStackSize = 3;
    EXPECT_EQ(l_pBoulder->GetWeight(), 150);

    // Levels by value: 20 needs level 2, 2020 more than every row.
    CQDSItem* l_pSword = NewItem(kSword);
    EXPECT_EQ(l_pSword->GetMinEquipLevel(), 2);
    GiveProperty(l_pSword, 0, 0, 1, 2);
    EXPECT_EQ(l_pSword->GetMinEquipLevel(), 4);
    EXPECT_EQ(l_pSword->GetDamageFlags(), 4);
    EXPECT_EQ(NewItem(kTrinket)->GetDamageFlags(), 4);
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

using ItemUsesTest = WorldTest;

// One cast-spell property per kind on an item of 20 charges and 3 units: the uses each kind counts,
// and which of them the usable mask shows.
TEST_F(ItemUsesTest, UsesLeftFollowTheKindOfTheSpellProperty)
{
    CQDSItem* l_pItem = NewItem(kPotion);
    l_pItem->m_nCharges = 20;
    l_pItem->m_nStackSize = 3;
    const std::pair<uint16_t, int32_t> l_aKinds[] = {{1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 10}, {6, 20},
                                                     {7, 0}, {8, 1}, {12, 5}, {13, 0}};
    for (const auto& [l_nKind, l_nUses] : l_aKinds) {
        GiveProperty(l_pItem, 15, 0, 3, l_nKind);
    }
    ASSERT_EQ(l_pItem->GetActivePropertyCount(), 10);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(l_pItem->GetUsesAvailable(i), l_aKinds[i].second) << "kind " << l_aKinds[i].first;
    }
    EXPECT_EQ(l_pItem->GetUsesAvailable(10), 0);
    EXPECT_EQ(l_pItem->m_nUsableMask, 0xff);  // only the first eight have bits
    EXPECT_EQ(l_pItem->m_aUses[5], 20);

    l_pItem->m_nCharges = 0;
    l_pItem->GetActiveProperty(7)->m_nUsesPerDay = 0;
    l_pItem->UpdateUsableItemProperties(0);
    EXPECT_EQ(l_pItem->m_nUsableMask, 0x01 | 0x40);  // the single use and the unlimited one
    EXPECT_EQ(l_pItem->GetUsesAvailable(1), 0);
}

using ItemPropertyEffectTest = WorldTest;

CGameEffect* PropertyEffect(uint16_t a_nType, uint16_t a_nDuration, int32_t a_nUses, int32_t a_nChance)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = 91;
    l_pEffect->SetDurationType(a_nDuration);
    l_pEffect->SetNumIntegersInitToMinusOne(9);
    l_pEffect->SetInteger(0, a_nType);
    l_pEffect->SetInteger(1, 0);
    l_pEffect->SetInteger(2, 1);
    l_pEffect->SetInteger(3, 1);
    l_pEffect->SetInteger(6, a_nUses);
    l_pEffect->SetInteger(7, a_nChance);
    l_pEffect->SetInteger(8, 1);
    return l_pEffect;
}

// The record keeps 1 for a temporary effect and 2 for any other, and an equipped-duration effect
// is not mistaken for a temporary one.
TEST_F(ItemPropertyEffectTest, StoredDurationTypeIsTemporaryOrPermanent)
{
    const std::pair<uint16_t, uint8_t> l_aCases[] = {{CGameEffect::DURATION_TEMPORARY, 1},
                                                     {CGameEffect::DURATION_PERMANENT, 2},
                                                     {CGameEffect::DURATION_EQUIPPED, 2}};
    for (const auto& [l_nDuration, l_nStored] : l_aCases) {
        CQDSItem* l_pItem = NewItem(kTrinket);
        l_pItem->ApplyEffect(PropertyEffect(0, l_nDuration, 1, 1), 1, 0);
        ASSERT_EQ(l_pItem->GetPassivePropertyCount(), 1) << "duration " << l_nDuration;
        EXPECT_EQ(l_pItem->GetPassiveProperty(0)->m_nDurationType, l_nStored) << "duration " << l_nDuration;
    }
}

// Removal takes off the first record that matches: passive records by their uses (integer 6),
// active ones by their chance (integer 7), both only of the same duration kind.
TEST_F(ItemPropertyEffectTest, RemovalMatchesTheFieldsOfItsList)
{
    CQDSItem* l_pItem = NewItem(kTrinket);
    l_pItem->ApplyEffect(PropertyEffect(0, CGameEffect::DURATION_PERMANENT, 1, 7), 1, 0);
    CGameEffect* l_pSecond = PropertyEffect(0, CGameEffect::DURATION_PERMANENT, 2, 7);
    l_pItem->ApplyEffect(l_pSecond, 1, 0);
    CGameEffect* l_pTemporary = PropertyEffect(0, CGameEffect::DURATION_TEMPORARY, 1, 7);
    l_pItem->ApplyEffect(l_pTemporary, 1, 0);
    ASSERT_EQ(l_pItem->GetPassivePropertyCount(), 3);
    l_pItem->RemoveEffect(l_pSecond);
    ASSERT_EQ(l_pItem->GetPassivePropertyCount(), 2);
    EXPECT_EQ(l_pItem->GetPassiveProperty(0)->m_nUsesPerDay, 1);
    EXPECT_EQ(l_pItem->GetPassiveProperty(1)->m_nDurationType, 1);
    l_pItem->RemoveEffect(l_pTemporary);
    ASSERT_EQ(l_pItem->GetPassivePropertyCount(), 1);
    EXPECT_EQ(l_pItem->GetPassiveProperty(0)->m_nDurationType, 2);

    CQDSItem* l_pWand = NewItem(kPotion);
    l_pWand->ApplyEffect(PropertyEffect(15, CGameEffect::DURATION_PERMANENT, 1, 10), 1, 0);
    CGameEffect* l_pActive = PropertyEffect(15, CGameEffect::DURATION_PERMANENT, 1, 20);
    l_pWand->ApplyEffect(l_pActive, 1, 0);
    ASSERT_EQ(l_pWand->GetActivePropertyCount(), 2);
    l_pWand->RemoveEffect(l_pActive);
    ASSERT_EQ(l_pWand->GetActivePropertyCount(), 1);
    EXPECT_EQ(l_pWand->GetActiveProperty(0)->m_nChanceAppear, 10);
}

}  // namespace
}  // namespace qdv::test
