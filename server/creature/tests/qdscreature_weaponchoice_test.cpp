// Weapon choice: ties between weapons with and without monk abilities, a ranged weapon moved aside
// for melee, the off-hand size rule, launchers without ammunition, armour by its protection, and
// an inventory and equipment left as they were by the trials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qdscreature_itemactions_fixture.h"

namespace qdv::test {
namespace qdscreature_weaponchoice_test {

constexpr int32_t kSword = 40;      // 1d8, size 3
constexpr int32_t kDagger = 41;     // 1d4, size 2
constexpr int32_t kGreataxe = 42;   // 2d6, size 4
constexpr int32_t kLongbow = 8;     // launcher of arrows
constexpr int32_t kArrow = 43;
constexpr int32_t kArmour = 16;

// Sets up the base item rows that the tests share. A change through Base() reaches all items of
// that row, including those already handed out, and tests use this to alter a weapon after giving
// it. The slots are bit values: 0x10 is the hand that melee weapons and launchers go to, 0x20 the
// off hand, 0x800 arrows and 0x2 armour.
class WeaponChoiceTest : public EquipTest {
protected:
    void WriteExtraTables() override { WriteTable("parts_chest", "   ACBONUS\n0  0\n1  3\n2  5\n"); }
    void SetUp() override
    {
        EquipTest::SetUp();
        Base(kSword).m_nDieToRoll = 8;
        Base(kDagger).m_nDieToRoll = 4;
        Base(kDagger).m_nWeaponSize = 2;
        Base(kGreataxe).m_nNumDice = 2;
        Base(kGreataxe).m_nWeaponSize = 4;
        // A launcher names the base item of its ammunition here, which is how the bow is matched
        // with the arrows.
        Base(kLongbow).m_nWeaponRanged = kArrow;
        Base(kLongbow).m_nWeaponSize = 4;
        Base(kLongbow).m_nEquipableSlots = 0x10;
        Base(kArrow).m_nWeaponType = 0;
        Base(kArrow).m_nEquipableSlots = 0x800;
        Base(kArmour).m_nWeaponType = 0;
        Base(kArmour).m_nModelType = 3;
        Base(kArmour).m_nEquipableSlots = 0x2;
    }

    static void MakeMonk(CQDSCreature* a_pCreature)
    {
        a_pCreature->m_pStats->m_aClasses[0].m_nClass = 5;
        a_pCreature->m_pStats->m_aClasses[0].m_nLevel = 1;
    }

    // The queued equip orders as (item, slot).
    static std::vector<std::pair<uint32_t, int32_t>> EquipOrders(CQDSCreature* a_pCreature)
    {
        std::vector<std::pair<uint32_t, int32_t>> l_orders;
        CTavLinkedList<CQDSActionNode>& r_queue = a_pCreature->GetActionQueue();
        // Walks the queue without removing anything, so orders from earlier calls in the same test
        // stay in the result. Action 8 carries the item as parameter 0 and the slot as parameter
        // 1.
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CQDSActionNode* l_pNode = r_queue.GetAtPos(l_pos);
            if (l_pNode->m_nActionId == 8) {
                l_orders.emplace_back(l_pNode->GetObjectId(0), l_pNode->GetInteger(1));
            }
        }
        return l_orders;
    }
};

// The two swords tie and both beat the dagger. The newer one is visited first; without monk
// abilities an equal weapon replaces the choice so far, which ends on the older sword, while with
// them the first one stands.
TEST_F(WeaponChoiceTest, TiesGoToTheLaterWeaponWithoutMonkAbilitiesAndTheFirstWithThem)
{
    for (bool l_bMonk : {false, true}) {
        // A new creature for each pass starts with an empty queue and pack, so the fighter's
        // orders can't show up in the monk's.
        HearingCreature* l_pCreature = NewHearing();
        if (l_bMonk) {
            MakeMonk(l_pCreature);
        }
        CQDSItem* l_pOlder = Give(l_pCreature, kSword);
        CQDSItem* l_pNewer = Give(l_pCreature, kSword);
        // Given last, the dagger takes index 0 of the inventory, which is why the newer sword is
        // expected at index 1.
        Give(l_pCreature, kDagger);
        // The newest item is visited first.
        ASSERT_EQ(InventoryIds(l_pCreature).at(1), l_pNewer->m_idSelf);
        EXPECT_EQ(l_pCreature->EquipMostDamagingMelee(QD_OBJECT_INVALID, 0, 0), 1);
        const uint32_t l_oidChosen = l_bMonk ? l_pNewer->m_idSelf : l_pOlder->m_idSelf;
        EXPECT_EQ(EquipOrders(l_pCreature), (std::vector<std::pair<uint32_t, int32_t>>{{l_oidChosen, 0x10}}))
            << (l_bMonk ? "monk" : "fighter");
    }
}

TEST_F(WeaponChoiceTest, AWeaponNoBetterThanFistsIsTakenOnlyWithoutMonkAbilities)
{
    // A monk's fists do 1d6 here, like the dagger-sized club below; a fighter's do 1d3.
    for (bool l_bMonk : {false, true}) {
        HearingCreature* l_pCreature = NewHearing();
        if (l_bMonk) {
            MakeMonk(l_pCreature);
        }
        CQDSItem* l_pClub = Give(l_pCreature, 44);
        // The return value is 1 for the monk too, although nothing is queued. It doesn't tell
        // whether a weapon was chosen, so the orders have to be read.
        EXPECT_EQ(l_pCreature->EquipMostDamagingMelee(QD_OBJECT_INVALID, 0, 0), 1);
        const auto l_expected = l_bMonk ? std::vector<std::pair<uint32_t, int32_t>>{}
                                        : std::vector<std::pair<uint32_t, int32_t>>{{l_pClub->m_idSelf, 0x10}};
        EXPECT_EQ(EquipOrders(l_pCreature), l_expected) << (l_bMonk ? "monk" : "fighter");
    }
}

// Here a target is given and the monk already holds the club. The club goes straight back to the
// pack during the call, with no order queued for it.
TEST_F(WeaponChoiceTest, MonkWithNothingBetterThanFistsPutsItsWeaponAwayAfterTheGeneralCase)
{
    HearingCreature* l_pCreature = NewHearing();
    HearingCreature* l_pTarget = NewHearing();
    MakeMonk(l_pCreature);
    CQDSItem* l_pClub = Give(l_pCreature, 44, 0x10);
    // Cutting the die to 1d2 after the club is in hand makes it worse than the monk's 1d6 fists.
    Base(44).m_nDieToRoll = 2;
    EXPECT_EQ(l_pCreature->EquipMostDamagingMelee(l_pTarget->m_idSelf, 0, 0), 1);
    EXPECT_EQ(l_pCreature->m_pEquippedItems->GetItemIdInSlot(0x10), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pCreature->m_pItemRepository->ContainsItem(l_pClub), 1);
    EXPECT_TRUE(EquipOrders(l_pCreature).empty());

    // A fighter keeps its weapon.
    HearingCreature* l_pFighter = NewHearing();
    // 1d1 is below even a fighter's 1d3 fists, so keeping the stick shows that the fighter's
    // weapon isn't put away for being weaker.
    Base(44).m_nDieToRoll = 1;
    CQDSItem* l_pStick = Give(l_pFighter, 44, 0x10);
    EXPECT_EQ(l_pFighter->EquipMostDamagingMelee(l_pTarget->m_idSelf, 0, 0), 1);
    EXPECT_EQ(l_pFighter->m_pEquippedItems->GetItemIdInSlot(0x10), l_pStick->m_idSelf);
}

// The two halves happen at different times: the bow leaves the hand at once, but the sword is only
// queued, so the hand is empty when the call returns.
TEST_F(WeaponChoiceTest, ARangedWeaponInHandIsMovedAsideForMelee)
{
    HearingCreature* l_pCreature = NewHearing();
    CQDSItem* l_pBow = Give(l_pCreature, kLongbow, 0x10);
    CQDSItem* l_pSword = Give(l_pCreature, kSword);
    EXPECT_EQ(l_pCreature->EquipMostDamagingMelee(QD_OBJECT_INVALID, 0, 0), 1);
    EXPECT_EQ(l_pCreature->m_pEquippedItems->GetItemIdInSlot(0x10), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pCreature->m_pItemRepository->ContainsItem(l_pBow), 1);
    EXPECT_EQ(EquipOrders(l_pCreature), (std::vector<std::pair<uint32_t, int32_t>>{{l_pSword->m_idSelf, 0x10}}));
}

// The creature is of size 3. The greataxe deals more damage but has size 4, so the dagger of size
// 2 gets the order for the off hand.
TEST_F(WeaponChoiceTest, TheOffHandTakesNoWeaponLargerThanTheCreature)
{
    HearingCreature* l_pCreature = NewHearing();
    Give(l_pCreature, kSword, 0x10);
    CQDSItem* l_pDagger = Give(l_pCreature, kDagger);
    Give(l_pCreature, kGreataxe);
    // Comparing whole id lists also catches a trial that puts an item back in a different
    // position.
    const std::vector<uint32_t> l_before = InventoryIds(l_pCreature);
    EXPECT_EQ(l_pCreature->EquipMostDamagingMelee(QD_OBJECT_INVALID, 1, 0), 1);
    EXPECT_EQ(EquipOrders(l_pCreature), (std::vector<std::pair<uint32_t, int32_t>>{{l_pDagger->m_idSelf, 0x20}}));
    // The trials leave inventory and hands as they were.
    EXPECT_EQ(InventoryIds(l_pCreature), l_before);
    EXPECT_EQ(l_pCreature->m_pEquippedItems->GetItemIdInSlot(0x20), QD_OBJECT_INVALID);
}

// Both calls must return 0 while the pack has no arrows, even with the bow in hand. Once there are
// some, the order is for the ammunition slot and the bow needs none, as it is already held.
TEST_F(WeaponChoiceTest, ALauncherWithoutAmmunitionIsNoChoice)
{
    HearingCreature* l_pCreature = NewHearing();
    CQDSItem* l_pBow = Give(l_pCreature, kLongbow, 0x10);
    EXPECT_EQ(l_pCreature->EquipMostDamagingRanged(QD_OBJECT_INVALID), 0);
    EXPECT_EQ(l_pCreature->EquipMostDamagingAmmunition(QD_OBJECT_INVALID, l_pBow), 0);
    EXPECT_TRUE(EquipOrders(l_pCreature).empty());

    // With arrows in the pack the arrows are queued and the launcher stays.
    CQDSItem* l_pArrows = Give(l_pCreature, kArrow);
    EXPECT_EQ(l_pCreature->EquipMostDamagingRanged(QD_OBJECT_INVALID), 1);
    EXPECT_EQ(EquipOrders(l_pCreature), (std::vector<std::pair<uint32_t, int32_t>>{{l_pArrows->m_idSelf, 0x800}}));
    EXPECT_EQ(l_pCreature->m_pEquippedItems->GetItemIdInSlot(0x10), l_pBow->m_idSelf);
}

TEST_F(WeaponChoiceTest, AThrownWeaponInHandIsItsOwnAmmunition)
{
    constexpr int32_t kThrowingAxe = 63;
    // Naming itself as its ammunition is what marks the axe as thrown. The stack in hand then
    // meets the need, so both calls succeed and nothing is queued.
    Base(kThrowingAxe).m_nWeaponRanged = kThrowingAxe;
    Base(kThrowingAxe).m_nEquipableSlots = 0x10;
    HearingCreature* l_pCreature = NewHearing();
    CQDSItem* l_pAxes = Give(l_pCreature, kThrowingAxe, 0x10);
    EXPECT_EQ(l_pCreature->EquipMostDamagingAmmunition(QD_OBJECT_INVALID, l_pAxes), 1);
    EXPECT_EQ(l_pCreature->EquipMostDamagingRanged(QD_OBJECT_INVALID), 1);
    EXPECT_TRUE(EquipOrders(l_pCreature).empty());
    EXPECT_EQ(l_pCreature->m_pEquippedItems->GetItemIdInSlot(0x10), l_pAxes->m_idSelf);
}

// The same weapon and target are tried before and after the flag is set, so the flag alone
// accounts for the change.
TEST_F(WeaponChoiceTest, ACombatExemptTargetCannotBeDamaged)
{
    HearingCreature* l_pCreature = NewHearing();
    Give(l_pCreature, kSword, 0x10);
    HearingCreature* l_pTarget = NewHearing();
    EXPECT_EQ(l_pCreature->CanDamageWithWeapon(l_pTarget->m_idSelf, 0), 1);
    l_pTarget->m_bCombatExempt = 1;
    EXPECT_EQ(l_pCreature->CanDamageWithWeapon(l_pTarget->m_idSelf, 0), 0);
}

TEST_F(WeaponChoiceTest, TheMostProtectiveArmourIsQueuedOnlyWhenItBeatsTheWornOne)
{
    HearingCreature* l_pCreature = NewHearing();
    // Light armour proficiency.
    l_pCreature->m_pStats->m_lstFeats.Add(3);
    // With no armour worn or carried the answer is 0.
    EXPECT_EQ(l_pCreature->EquipMostEffectiveArmor(), 0);
    CQDSItem* l_pWorn = Give(l_pCreature, kArmour, 0x2);
    l_pWorn->m_nArmorPart[1] = 1;
    CQDSItem* l_pEnchanted = Give(l_pCreature, kArmour);
    l_pEnchanted->m_nArmorPart[1] = 1;
    EXPECT_EQ(l_pCreature->EquipMostEffectiveArmor(), 1);
    // Both armours have the same part and tie, and a tie leaves the worn one on, although the call
    // still returns 1.
    EXPECT_TRUE(EquipOrders(l_pCreature).empty());
    CQDItemProperty l_bonus;
    l_bonus.m_nPropertyName = 1;
    l_bonus.m_nCostValue = 1;
    // The added property is the one difference between the two armours, and it is enough to break
    // the tie.
    l_pEnchanted->AddPassiveProperty(l_bonus);
    EXPECT_EQ(l_pCreature->EquipMostEffectiveArmor(), 1);
    EXPECT_EQ(EquipOrders(l_pCreature), (std::vector<std::pair<uint32_t, int32_t>>{{l_pEnchanted->m_idSelf, 0x2}}));
}

// The difference is weapon size minus creature size: 2 - 3 = -1 for the dagger and 4 - 3 = 1 for
// the greataxe. A weapon two sizes larger gives -10, the same answer as no weapon.
TEST_F(WeaponChoiceTest, SizeDifferenceAndEnhancement)
{
    HearingCreature* l_pCreature = NewHearing();
    EXPECT_EQ(l_pCreature->GetWeaponSizeDifference(Give(l_pCreature, kDagger)), -1);
    EXPECT_EQ(l_pCreature->GetWeaponSizeDifference(Give(l_pCreature, kGreataxe)), 1);
    Base(45).m_nWeaponSize = 5;
    EXPECT_EQ(l_pCreature->GetWeaponSizeDifference(Give(l_pCreature, 45)), -10);
    EXPECT_EQ(l_pCreature->GetWeaponSizeDifference(nullptr), -10);

    // The largest filtered attack bonus that fits the attack; above 6 it counts one more.
    AddEffect(l_pCreature, 10, {3, 1, 28, 0, 0});
    AddEffect(l_pCreature, 10, {5, 2, 28, 0, 0});
    AddEffect(l_pCreature, 10, {9, 0, 28, 0, 0});
    // The bonuses don't add up. The 5 and the 9 are larger but differ from the 3 in their second
    // number and are passed over.
    EXPECT_EQ(l_pCreature->GetWeaponEnhancementEffect(nullptr, 0), 3);
    EXPECT_EQ(l_pCreature->GetAttackEnhancement(nullptr, 0), 3);
    AddEffect(l_pCreature, 10, {7, 1, 28, 0, 0});
    // The new 7 replaces the 3 as the largest that fits, and being above 6 it counts as 8.
    EXPECT_EQ(l_pCreature->GetAttackEnhancement(nullptr, 0), 8);
}

}  // namespace qdscreature_weaponchoice_test
}  // namespace qdv::test
