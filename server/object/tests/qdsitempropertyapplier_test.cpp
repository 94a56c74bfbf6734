// The item property applier: each property type gives its effects with their integers, the same
// property's remove takes them off again, and the off-hand copies, spell slots, the weapon skill
// property and unlimited ammunition behave as their owners expect.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "itempropertyfixture.h"
#include "serverobject/qdsitempropertyapplier.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitemrepository.h"

namespace qdv::test {
namespace qdsitempropertyapplier_test {

// One expected effect: its type and integers 0-5.
struct Fx {
    uint16_t m_nType;
    std::array<int32_t, 6> m_ints;
    // Compares the type and all six integers, so a stray value in a place the table gives as 0
    // fails the row.
    bool operator==(const Fx&) const = default;
};

void PrintTo(const Fx& a_fx, std::ostream* a_pOut)
{
    *a_pOut << "effect " << a_fx.m_nType << " {";
    for (int32_t l_nValue : a_fx.m_ints) {
        *a_pOut << " " << l_nValue;
    }
    *a_pOut << " }";
}

struct Case {
    const char* m_pName;
    uint16_t m_nType;
    // Its meaning depends on the type: an ability for type 0, a race for type 4, a damage type for
    // type 16.
    uint16_t m_nSubType;
    uint16_t m_nCostValue;
    // Used by few types. Type 44 reads it as the colour: 2 gives effect 54 with 163, while 7 gives
    // nothing. For type 18 the subtype already names the race, so this names the damage type: 10
    // leads to 256, as subtype 10 does for type 16.
    uint8_t m_nParam1Value;
    // Chooses the table in which the cost value is looked up. The same damage immunity gives an
    // effect with table 1 and none with table 0.
    uint8_t m_nCostTable;
    uint32_t m_nSlot;
    // Some types depend on the item they sit on: the damage bonus that works on base item 0 gives
    // nothing on 20.
    int32_t m_nBaseItem;
    // The effects in the order they are applied, since the comparison is between ordered lists. An
    // empty list means that the call succeeds but adds nothing.
    std::vector<Fx> m_expected;
};

void PrintTo(const Case& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// Slots are single bits. Attack and enhancement properties give effects here and in 0x20 but none
// in kArmour, and the slot also ends up in the effect: the attack effect's integer 1 is 1 here and
// 2 for 0x20.
constexpr uint32_t kRight = 0x10;
constexpr uint32_t kArmour = 0x2;
// Expected in damage effects whose property names no damage type, where the type comes from the
// item's base item.
constexpr int32_t kSlashing = 2;

// Cost tables: 1, 2, 6, 7, 11, 22 give Value = Amount = the cost value; 20 and 21 give -the cost
// value; the item's base item has "AC_Enchant" 1 and deals slashing damage.
const std::vector<Case>& Cases()
{
    // A static inside the function is built on first use, so the list is ready when the suite is
    // registered during static initialisation. To read a row, take Enhancement: type 6 with cost
    // value 2 gives effect 10 with amount 2 and effect 13 with amount 2 and the weapon's damage
    // type. With cost value 6 the attack amount stays 6 but the damage integer is 3. The
    // regeneration row shows a cap: cost value 30 is stored as 20. The last rows use types that
    // have no entry, or lie beyond the table, and must give no effect.
    static const std::vector<Case> kCases = {
        {"AbilityBonus", 0, 2, 3, 0, 0, kArmour, 0, {{36, {2, 3, 0, 0, 0, 0}}}},
        {"AbilityBonusOfUnknownAbility", 0, 6, 3, 0, 0, kArmour, 0, {}},
        {"AbilityBonusOfZero", 0, 1, 0, 0, 0, kArmour, 0, {}},
        {"AbilityPenalty", 27, 1, 2, 0, 0, kArmour, 0, {{37, {1, 2, 0, 0, 0, 0}}}},
        {"ArmourClass", 1, 0, 2, 0, 0, kArmour, 0, {{48, {1, 2, 28, 0, 0, 4103}}}},
        {"ArmourClassVersusGroup", 2, 4, 1, 0, 0, kArmour, 0, {{48, {1, 1, 28, 0, 4, 4103}}}},
        {"ArmourClassVersusDamageType", 3, 2, 1, 0, 0, kArmour, 0, {{48, {1, 1, 28, 0, 0, 4}}}},
        {"ArmourClassVersusRace", 4, 7, 1, 0, 0, kArmour, 0, {{48, {1, 1, 7, 0, 0, 4103}}}},
        {"ArmourClassVersusAlignment", 5, 5, 1, 0, 0, kArmour, 0, {{48, {1, 1, 28, 1, 5, 4103}}}},
        {"Enhancement", 6, 0, 2, 0, 0, kRight, 0, {{10, {2, 1, 28, 0, 0, 0}}, {13, {2, kSlashing, 28, 0, 0, 1}}}},
        {"EnhancementAboveFiveStoredAsDamageRow", 6, 0, 6, 0, 0, kRight, 0,
         {{10, {6, 1, 28, 0, 0, 0}}, {13, {3, kSlashing, 28, 0, 0, 1}}}},
        {"EnhancementVersusAlignment", 9, 2, 1, 0, 0, 0x20, 0,
         {{10, {1, 2, 28, 2, 5, 0}}, {13, {1, kSlashing, 28, 2, 5, 2}}}},
        {"EnhancementOutsideAWeaponSlot", 6, 0, 2, 0, 0, kArmour, 0, {}},
        {"AttackAndDamagePenalty", 10, 0, 2, 0, 0, kRight, 0,
         {{11, {2, 1, 28, 0, 0, 0}}, {14, {2, kSlashing, 28, 0, 0, 1}}}},
        {"BonusFeat", 12, 1, 0, 0, 0, kArmour, 0, {{83, {200, 0, 0, 0, 0, 0}}}},
        {"BonusFeatOfAnEmptyRow", 12, 2, 0, 0, 0, kArmour, 0, {}},
        {"DamageBonus", 16, 10, 3, 0, 0, kRight, 0, {{13, {3, 256, 28, 0, 0, 1}}}},
        {"DamageBonusVersusRace", 18, 7, 3, 10, 0, kRight, 0, {{13, {3, 256, 7, 0, 0, 1}}}},
        {"DamageBonusOnAnExcludedBaseItem", 16, 10, 3, 0, 0, kRight, 20, {}},
        {"DamageBonusOfAnUnknownDamageRow", 16, 15, 3, 0, 0, kRight, 0, {}},
        {"DamageImmunity", 20, 7, 5, 0, 1, kArmour, 0, {{16, {32, 5, 0, 0, 0, 0}}}},
        {"DamageImmunityOfAnUnknownKind", 20, 14, 5, 0, 1, kArmour, 0, {}},
        {"DamageImmunityWithoutItsTable", 20, 7, 5, 0, 0, kArmour, 0, {}},
        {"DamagePenalty", 21, 0, 1, 0, 0, kRight, 0, {{14, {1, kSlashing, 28, 0, 0, 1}}}},
        {"DamageReduction", 22, 2, 3, 0, 0, kArmour, 0, {{12, {3, 3, 0, 0, 0, 0}}}},
        {"DamageResistance", 23, 5, 2, 0, 0, kArmour, 0, {{2, {8, 2, 0, 0, 0, 0}}}},
        {"DamageVulnerability", 24, 13, 4, 0, 0, kArmour, 0, {{17, {2048, 4, 0, 0, 0, 0}}}},
        {"Darkvision", 26, 0, 0, 0, 0, kArmour, 0, {{69, {2, 0, 0, 0, 0, 0}}}},
        {"ArmourClassPenalty", 28, 0, 2, 0, 0, kArmour, 0, {{49, {0, 2, 28, 0, 0, 4103}}}},
        {"SkillPenalty", 29, 4, 1, 0, 0, kArmour, 0, {{56, {4, 1, 28, 0, 0, 0}}}},
        {"Haste", 35, 0, 0, 0, 0, kArmour, 0, {{1, {0, 0, 0, 0, 0, 0}}}},
        {"Immunity", 37, 0, 0, 0, 0, kArmour, 0, {{22, {30, 28, 0, 0, 0, 0}}}},
        {"ImmunityWithItsCompanion", 37, 1, 0, 0, 0, kArmour, 0,
         {{22, {29, 28, 0, 0, 0, 0}}, {22, {19, 28, 0, 0, 0, 0}}}},
        {"ImmunityOfAnUnknownKind", 37, 10, 0, 0, 0, kArmour, 0, {}},
        {"ImprovedEvasion", 38, 0, 0, 0, 0, kArmour, 0, {{83, {212, 0, 0, 0, 0, 0}}}},
        {"SpellResistance", 39, 0, 4, 0, 0, kArmour, 0, {{33, {4, 0, 0, 0, 0, 0}}}},
        {"SaveBonusByKind", 40, 4, 2, 0, 0, kArmour, 0, {{26, {2, 0, 11, 28, 0, 0}}}},
        {"SaveBonusOfAnUnknownKind", 40, 30, 2, 0, 0, kArmour, 0, {}},
        {"SaveBonusBySave", 41, 2, 3, 0, 0, kArmour, 0, {{26, {3, 3, 0, 28, 0, 0}}}},
        {"Light", 44, 0, 3, 2, 0, kArmour, 0, {{54, {163, 0, 0, 0, 0, 0}}}},
        {"LightOfAnUnknownColour", 44, 0, 3, 7, 0, kArmour, 0, {}},
        {"SavePenaltyByKind", 49, 1, 2, 0, 0, kArmour, 0, {{27, {2, 0, 6, 28, 0, 0}}}},
        {"SavePenaltyBySave", 50, 3, 1, 0, 0, kArmour, 0, {{27, {1, 2, 0, 28, 0, 0}}}},
        {"RegenerationCappedAtTwenty", 51, 0, 30, 0, 0, kArmour, 0, {{7, {20, 6000, 0, 0, 0, 0}}}},
        {"SkillBonus", 52, 3, 5, 0, 0, kArmour, 0, {{55, {3, 5, 28, 0, 0, 0}}}},
        {"SpellImmunity", 53, 0, 1, 0, 13, kArmour, 0, {{50, {32, 0, 0, 0, 0, 0}}}},
        {"SchoolImmunity", 54, 2, 0, 0, 0, kArmour, 0, {{65, {9, -1, 3, 1, 0, 0}}}},
        {"SchoolImmunityOfAnUnknownSchool", 54, 8, 0, 0, 0, kArmour, 0, {}},
        {"AttackBonus", 56, 0, 3, 0, 0, kRight, 0, {{10, {3, 1, 28, 0, 0, 0}}}},
        {"AttackBonusVersusAlignment", 59, 7, 1, 0, 0, kRight, 0, {{10, {1, 1, 28, 3, 1, 0}}}},
        {"AttackBonusOutsideAWeaponSlot", 56, 0, 3, 0, 0, kArmour, 0, {}},
        {"AttackPenalty", 60, 0, 2, 0, 0, kRight, 0, {{11, {2, 1, 28, 0, 0, 0}}}},
        {"TrueSeeing", 71, 0, 0, 0, 0, kArmour, 0, {{72, {0, 0, 0, 0, 0, 0}}}},
        {"Freedom", 73, 0, 4, 0, 0, kArmour, 0, {{77, {4, 0, 0, 0, 0, 0}}}},
        {"MindImmunities", 75, 0, 0, 0, 0, kArmour, 0,
         {{22, {6, 28, 0, 0, 0, 0}}, {22, {9, 28, 0, 0, 0, 0}}, {22, {10, 28, 0, 0, 0, 0}},
          {22, {24, 28, 0, 0, 0, 0}}}},
        {"SpellLevelAbsorption", 78, 0, 3, 0, 0, kArmour, 0, {{65, {3, -1, 0, 1, 0, 0}}}},
        {"SpellMarks", 79, 2, 0, 0, 0, kArmour, 0, {{58, {2, 0, 0, 0, 0, 0}}, {59, {0, 0, 0, 0, 0, 0}}}},
        {"ArcaneSpellFailure", 84, 0, 1, 0, 0, kArmour, 0, {{25, {10, 0, 0, 0, 0, 0}}}},
        {"ArcaneSpellFailureOfAnUnknownRow", 84, 0, 9, 0, 0, kArmour, 0, {}},
        {"TypeWithoutAnEntry", 11, 0, 1, 0, 0, kArmour, 0, {}},
        {"OnHitTypeWithoutAnEntry", 48, 0, 1, 0, 0, kRight, 0, {}},
        {"LastTypeOfTheTable", 87, 0, 1, 0, 0, kArmour, 0, {}},
        {"TypeBeyondTheTable", 88, 0, 1, 0, 0, kArmour, 0, {}},
    };
    return kCases;
}

// Uses WithParamInterface because ItemPropertyTest already brings in the GoogleTest base class;
// TestWithParam would bring it in a second time.
class ApplierTableTest : public ItemPropertyTest, public ::testing::WithParamInterface<Case> {
protected:
    // Turns the effects that belong to one item into Fx values, in list order, so that they can be
    // compared with a row. Effects from elsewhere on the creature stay out.
    std::vector<Fx> Seen(const CQDSItem* a_pItem) const
    {
        std::vector<Fx> l_seen;
        for (const CGameEffect* l_pEffect : EffectsOf(a_pItem)) {
            Fx l_fx{l_pEffect->m_nType, {}};
            for (int i = 0; i < 6; ++i) {
                l_fx.m_ints[static_cast<size_t>(i)] = l_pEffect->GetInteger(i);
            }
            l_seen.push_back(l_fx);
        }
        return l_seen;
    }
};

TEST_P(ApplierTableTest, EquippingAppliesTheListedEffectsAndRemovingTheSamePropertyTakesThemOff)
{
    const Case& a_case = GetParam();
    CQDSItem* l_pItem = NewItem(a_case.m_nBaseItem);
    CQDItemProperty l_property = Property(a_case.m_nType, a_case.m_nSubType, a_case.m_nCostValue,
                                          a_case.m_nParam1Value, a_case.m_nCostTable);
    l_pItem->AddPassiveProperty(l_property);
    CQDItemProperty* l_pStored = l_pItem->GetPassiveProperty(0);
    // The creature may already carry effects, so the test measures the change. This also catches
    // an effect that was added without being tied to the item, which Seen would miss.
    const int32_t l_nBefore = m_pCreature->m_lstEffects.num;

    // The result is 0 for rows without effects too, so it does not tell whether anything was
    // added.
    EXPECT_EQ(m_pMaster->ApplyItemProperty(l_pItem, l_pStored, m_pCreature.get(), a_case.m_nSlot, 0), 0);
    EXPECT_EQ(Seen(l_pItem), a_case.m_expected);
    EXPECT_EQ(m_pCreature->m_lstEffects.num - l_nBefore, static_cast<int32_t>(a_case.m_expected.size()));

    // Given the same stored property and the same slot as the apply, so that the remove can find
    // the effects that were made.
    EXPECT_EQ(m_pMaster->RemoveItemProperty(l_pItem, l_pStored, m_pCreature.get(), a_case.m_nSlot), 0);
    EXPECT_TRUE(EffectsOf(l_pItem).empty());
    // The total must return to its old value; a larger one means something stayed behind, a
    // smaller one that a foreign effect was taken.
    EXPECT_EQ(m_pCreature->m_lstEffects.num, l_nBefore);
}

// The generated test names come from m_pName, which must therefore be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(PropertyTypes, ApplierTableTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& a_info) { return std::string(a_info.param.m_pName); });

using ApplierTest = ItemPropertyTest;

TEST_F(ApplierTest, ADoubleWeaponGetsOffHandCopiesThatShareTheIdAndLeaveWithTheirEffect)
{
    CQDSItem* l_pItem = NewItem(kDoubleWeapon);
    l_pItem->AddPassiveProperty(Property(6, 0, 2));
    CQDItemProperty* l_pProperty = l_pItem->GetPassiveProperty(0);
    m_pMaster->ApplyItemProperty(l_pItem, l_pProperty, m_pCreature.get(), kRight, 0);
    const std::vector<CGameEffect*> l_effects = EffectsOf(l_pItem);
    // Enhancement normally gives an attack and a damage effect; on a double weapon each comes
    // twice, which makes four.
    ASSERT_EQ(l_effects.size(), 4u);
    std::vector<std::pair<uint16_t, int32_t>> l_kinds;
    for (const CGameEffect* l_pEffect : l_effects) {
        // The copies carry the id of the effect they belong to, so removing by id takes both.
        EXPECT_EQ(l_pEffect->m_nId, l_effects[0]->m_nId);
        // The hand is kept in a different place for each kind: integer 1 for attack effects (type
        // 10), integer 5 for damage effects.
        l_kinds.emplace_back(l_pEffect->m_nType, l_pEffect->GetInteger(l_pEffect->m_nType == 10 ? 1 : 5));
    }
    // Within each pair the off-hand copy, marked 2, comes before the main-hand effect, marked 1.
    const std::vector<std::pair<uint16_t, int32_t>> l_expected = {{10, 2}, {10, 1}, {13, 2}, {13, 1}};
    EXPECT_EQ(l_kinds, l_expected);
    // A single remove for kRight must also clear the off-hand copies.
    m_pMaster->RemoveItemProperty(l_pItem, l_pProperty, m_pCreature.get(), kRight);
    EXPECT_TRUE(EffectsOf(l_pItem).empty());
}

TEST_F(ApplierTest, TheItemsCreatorSweepTakesWhatARemoveLeavesAndSparesOtherItems)
{
    // Without class 6 the weapon skill property's remove leaves its weaker effects to the sweep.
    CQDSItem* l_pSword = NewItem(0);
    l_pSword->AddPassiveProperty(Property(36, 0, 0));
    CQDSItem* l_pRing = NewItem(0);
    l_pRing->AddPassiveProperty(Property(0, 1, 2));
    l_pSword->ApplyItemProperties(m_pCreature.get(), kRight, 0);
    l_pRing->ApplyItemProperties(m_pCreature.get(), 0x40, 0);
    std::vector<int32_t> l_amounts;
    for (const CGameEffect* l_pEffect : EffectsOf(l_pSword)) {
        l_amounts.push_back(l_pEffect->GetInteger(0));
    }
    // The weaker form is two effects of amount 2.
    EXPECT_EQ(l_amounts, (std::vector<int32_t>{2, 2}));
    m_pMaster->RemoveItemProperty(l_pSword, l_pSword->GetPassiveProperty(0), m_pCreature.get(), kRight);
    // The single remove returns without touching either effect, which is the state the sweep below
    // needs to deal with.
    EXPECT_EQ(EffectsOf(l_pSword).size(), 2u);
    // Works by creator and not by property, so it also takes effects that no single remove
    // matched.
    l_pSword->RemoveItemProperties(m_pCreature.get(), kRight);
    EXPECT_TRUE(EffectsOf(l_pSword).empty());
    // The ring's ability bonus sits on the same creature but has another creator, so it must
    // survive.
    EXPECT_EQ(EffectsOf(l_pRing).size(), 1u);
}

TEST_F(ApplierTest, WeaponSkillPropertyGivesItsStrongerFormToClassSixAndTakesItAllBack)
{
    CQDSCreatureStats& r_stats = *m_pCreature->m_pStats;
    r_stats.m_nNumClasses = 1;
    // Has to be set before the property is applied, because the class decides the form: with class
    // 6 the amounts start at 5 and there are four effects, against two of amount 2 without it.
    r_stats.m_aClasses[0].m_nClass = 6;
    r_stats.m_aClasses[0].m_nLevel = 3;
    CQDSItem* l_pItem = NewItem(0);
    l_pItem->AddPassiveProperty(Property(36, 0, 0));
    CQDItemProperty* l_pProperty = l_pItem->GetPassiveProperty(0);
    m_pMaster->ApplyItemProperty(l_pItem, l_pProperty, m_pCreature.get(), kRight, 0);
    std::vector<std::pair<uint16_t, int32_t>> l_seen;
    for (const CGameEffect* l_pEffect : EffectsOf(l_pItem)) {
        l_seen.emplace_back(l_pEffect->m_nType, l_pEffect->GetInteger(0));
    }
    const std::vector<std::pair<uint16_t, int32_t>> l_expected = {{10, 5}, {13, 5}, {13, 7}, {33, 16}};
    EXPECT_EQ(l_seen, l_expected);
    m_pMaster->RemoveItemProperty(l_pItem, l_pProperty, m_pCreature.get(), kRight);
    // The damage half of the stronger form (int0 5) is not among what the remove looks for.
    ASSERT_EQ(EffectsOf(l_pItem).size(), 1u);
    EXPECT_EQ(EffectsOf(l_pItem)[0]->GetInteger(0), 5);
}

TEST_F(ApplierTest, SpellSlotPropertyRaisesTheBonusSlotsOfTheNamedClassOnly)
{
    CQDSCreatureStats& r_stats = *m_pCreature->m_pStats;
    // Of the two properties below, one names class 10, which the creature has, and the other class
    // 3, which it does not have. Class 4 is there to show that the bonus does not spill over to
    // another class.
    r_stats.m_nNumClasses = 2;
    r_stats.m_aClasses[0].m_nClass = 4;
    r_stats.m_aClasses[1].m_nClass = 10;
    CQDSItem* l_pItem = NewItem(0);
    // The subtype is the class and the cost value the spell level: this adds one slot of level 2
    // for class 10.
    l_pItem->AddPassiveProperty(Property(13, 10, 2));
    l_pItem->AddPassiveProperty(Property(13, 3, 2));
    l_pItem->ApplyItemProperties(m_pCreature.get(), 0x40, 0);
    EXPECT_EQ(r_stats.m_aClasses[1].m_aBonusSpells[2], 1);
    EXPECT_EQ(r_stats.m_aClasses[0].m_aBonusSpells[2], 0);
    l_pItem->RemoveItemProperties(m_pCreature.get(), 0x40);
    // Back to 0 after one was added.
    EXPECT_EQ(r_stats.m_aClasses[1].m_aBonusSpells[2], 0);
}

class UnlimitedAmmunitionTest : public ItemPropertyTest {
protected:
    // Provides the arrow item, base item 20, that the unlimited ammunition property creates and
    // equips.
    void WriteBlueprints() override { WriteItemBlueprint("qd_arrow", 20, {}); }
};

TEST_F(UnlimitedAmmunitionTest, UnlimitedArrowsMoveTheWornArrowsToTheInventoryAndEquipTheBlueprintsArrows)
{
    CQDSItem* l_pWorn = NewItem(20);
    // The creature's own arrows fill the arrow slot first, so the property has something to move
    // out of the way.
    ASSERT_EQ(m_pCreature->EquipItem(0x800, l_pWorn, 1, 0), 1);
    CQDSItem* l_pBow = NewItem(8);
    l_pBow->AddPassiveProperty(Property(61, 0, 0));
    CQDItemProperty* l_pProperty = l_pBow->GetPassiveProperty(0);

    m_pMaster->ApplyItemProperty(l_pBow, l_pProperty, m_pCreature.get(), kRight, 0);
    CQDSItem* l_pArrows = m_pCreature->m_pEquippedItems->GetItemInSlot(0x800);
    ASSERT_NE(l_pArrows, nullptr);
    // A different item of the same base item shows that the slot was refilled and the worn arrows
    // were not simply left in place.
    EXPECT_NE(l_pArrows, l_pWorn);
    EXPECT_EQ(l_pArrows->m_nBaseItem, 20);
    EXPECT_EQ(l_pArrows->m_bIdentified, 1);
    // Marks the arrows as unlimited for the creature; removing the property has to clear it again.
    EXPECT_EQ(m_pCreature->m_bSkipArrows, 1);
    // Slot 0 means that the item is worn nowhere. Together with the next check it proves that the
    // old arrows were moved to the inventory and not lost.
    EXPECT_EQ(m_pCreature->m_pEquippedItems->GetSlotFromItem(l_pWorn), 0u);
    EXPECT_EQ(m_pCreature->m_pItemRepository->ContainsItemId(l_pWorn->m_idSelf), 1);

    m_pMaster->RemoveItemProperty(l_pBow, l_pProperty, m_pCreature.get(), kRight);
    EXPECT_EQ(m_pCreature->m_bSkipArrows, 0);
    // The created arrows leave with the property and the slot stays empty: the creature's own
    // arrows are not put back on.
    EXPECT_EQ(m_pCreature->m_pEquippedItems->GetItemInSlot(0x800), nullptr);
}

TEST_F(ApplierTest, UnlimitedAmmunitionNamingNoPlainBlueprintEquipsNothing)
{
    CQDSItem* l_pBow = NewItem(8);
    // Row 1 names "../arrow" for arrows and nothing for bolts; subtype 3 is no ammunition.
    for (const auto& [l_nSubType, l_nRow] : {std::pair<uint16_t, uint16_t>{0, 1}, {1, 1}, {3, 0}, {0, 7}}) {
        l_pBow->AddPassiveProperty(Property(61, l_nSubType, l_nRow));
        m_pMaster->ApplyItemProperty(l_pBow, l_pBow->GetPassiveProperty(0), m_pCreature.get(), kRight, 0);
        // Takes the property off the bow so that index 0 is the new one in the next round.
        l_pBow->RemovePassiveProperty(0);
        // All three ammunition slots are checked each time, since a wrong subtype could fill a
        // slot other than the expected one.
        for (uint32_t l_nSlot : {0x800u, 0x1000u, 0x2000u}) {
            EXPECT_EQ(m_pCreature->m_pEquippedItems->GetItemInSlot(l_nSlot), nullptr) << l_nSubType << "/" << l_nRow;
        }
        // Adding the three flags checks them at once: the sum is 0 only when none is set.
        EXPECT_EQ(m_pCreature->m_bSkipArrows + m_pCreature->m_bSkipBolts + m_pCreature->m_bSkipBullets, 0);
    }
}

}  // namespace qdsitempropertyapplier_test
}  // namespace qdv::test
