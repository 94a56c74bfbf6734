/*
 * Checks the script commands that move gold, set experience and report damage, by running them on
 * creatures, placeables, items and waypoints. SetUp first writes a base item table and a gold item
 * template, then makes the override directory known and builds the rules, in that order. The
 * helpers build holders and items, and wrap the gold commands so that a test can compare the
 * script's answer with the field behind it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "scriptcommandsfixture.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/resgff.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test {
namespace {

constexpr int32_t kBagItem = 4;
// Used both as the table row and as the BaseItem of the template, which is how a pile is
// recognised as gold; the two must stay equal.
constexpr int32_t kGoldItem = 76;

class GoldCommandsTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        std::string l_sItems = "   label  InvSlotWidth  InvSlotHeight  Container  Stacking  BaseCost  TenthLBS\n";
        // A base item is addressed by its row number, so rows 0 to 76 are all written, with plain
        // things as filler. The gold row allows a stack of 9999, enough to keep the amounts used
        // here in one pile.
        for (int32_t i = 0; i <= kGoldItem; ++i) {
            l_sItems += std::to_string(i) + (i == kBagItem    ? "  Bag    2  2  1  1     3  5\n"
                                             : i == kGoldItem ? "  Gold   1  1  0  9999  1  0\n"
                                                              : "  Thing  1  1  0  1     1  1\n");
        }
        WriteTable("baseitems", l_sItems);
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("UTI "), CTavString("V3.2")), 1);
        l_gff.WriteFieldINT(&l_root, kGoldItem, "BaseItem");
        // The template holds a stack of 1; a pile's real amount is set when the gold is put
        // somewhere, as the 250 and 30 below show.
        l_gff.WriteFieldWORD(&l_root, 1, "StackSize");
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path("override/qd_it_gold001.uti").c_str())), 1);
        // The directory is added after the table and the template are written, and MakeRules
        // follows it, so that the rules are built with both in place.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        MakeRules();
    }

    int32_t PopInt()
    {
        // An unlikely start value, so that a failed pop is not mistaken for a real answer such as
        // 0.
        int32_t l_nValue = -12345;
        EXPECT_EQ(m_vm.PopInteger(l_nValue), 1);
        return l_nValue;
    }
    CQDSItem* NewItem(int32_t a_nBaseItem, int32_t a_nStack = 1)
    {
        auto* l_pItem = new CQDSItem();
        l_pItem->m_nBaseItem = a_nBaseItem;
        l_pItem->m_nStackSize = a_nStack;
        // Only a bag gets a repository of its own, 7 by 5 cells under the item's own id; tests may
        // use it without a check for bags alone.
        if (a_nBaseItem == kBagItem) {
            l_pItem->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pItem->m_idSelf, 7, 5, 35, 0);
        }
        return l_pItem;
    }
    CQDSPlaceable* NewChest()
    {
        auto* l_pChest = new CQDSPlaceable();
        // Both the flag and the repository are set, so that the placeable counts as one with an
        // inventory.
        l_pChest->m_bHasInventory = 1;
        l_pChest->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pChest->m_idSelf, 7, 5, 35, 0);
        return l_pChest;
    }
    static void Put(CQDSItemRepository* a_pRepository, CQDSItem* a_pItem)
    {
        CQDSItem* l_pPlaced = a_pItem;
        // A failed ASSERT leaves just this helper, not the calling test, which then goes on
        // without the item.
        ASSERT_EQ(a_pRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0), 1);
    }
    int32_t GoldOf(uint32_t a_oid)
    {
        m_vm.PushObject(a_oid);
        EXPECT_EQ(Run(418, 1), 0);
        return PopInt();
    }
    void TakeGold(int32_t a_nAmount, uint32_t a_oidFrom, int32_t a_bDestroy)
    {
        // Pushed in reverse of the script's parameter order, which is amount, source, destroy
        // flag.
        m_vm.PushInteger(a_bDestroy);
        m_vm.PushObject(a_oidFrom);
        m_vm.PushInteger(a_nAmount);
        ASSERT_EQ(Run(444, 3), 0);
    }
};

TEST_F(GoldCommandsTest, TakingGoldNeverTakesMoreThanHeldAndGoesToTheCaller)
{
    struct Case {
        const char* m_pName;
        int32_t m_nHeld;
        int32_t m_nAmount;
        int32_t m_bDestroy;
        bool m_bCaller;
        int32_t m_nLeft;
        int32_t m_nReceived;
    };
    // The amount taken is capped at what is held: 500 asked of 120 moves 120. Destroyed gold
    // leaves the victim, 120 to 70, but reaches nobody. Zero and negative amounts do nothing, so
    // -5 cannot give gold to the victim.
    for (const Case& l_case : {Case{"more than held", 120, 500, 0, true, 0, 120},
                               Case{"part of it", 120, 20, 0, true, 100, 20},
                               Case{"destroyed", 120, 50, 1, true, 70, 0},
                               Case{"nothing asked", 120, 0, 0, true, 120, 0},
                               Case{"negative asked", 120, -5, 0, true, 120, 0},
                               Case{"nothing held", 0, 10, 0, true, 0, 0},
                               Case{"no caller", 120, 10, 0, false, 120, 0}}) {
        // New creatures in each pass keep gold received earlier out of the next case.
        CQDSCreature* l_pVictim = NewCreature();
        CQDSCreature* l_pThief = NewCreature();
        l_pVictim->m_nGold = l_case.m_nHeld;
        // The id 0x4444 belongs to no object. Without a taker the victim keeps the full 120.
        RunAs(l_case.m_bCaller ? l_pThief->m_idSelf : 0x4444);
        TakeGold(l_case.m_nAmount, l_pVictim->m_idSelf, l_case.m_bDestroy);
        EXPECT_EQ(l_pVictim->m_nGold, l_case.m_nLeft) << l_case.m_pName;
        EXPECT_EQ(l_pThief->m_nGold, l_case.m_nReceived) << l_case.m_pName;
        EXPECT_EQ(GoldOf(l_pVictim->m_idSelf), l_case.m_nLeft) << l_case.m_pName;
    }
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(GoldCommandsTest, AChestOrBagTakingGoldHoldsItAsAPile)
{
    CQDSCreature* l_pVictim = NewCreature();
    l_pVictim->m_nGold = 300;
    CQDSPlaceable* l_pChest = NewChest();
    RunAs(l_pChest->m_idSelf);
    TakeGold(250, l_pVictim->m_idSelf, 0);
    EXPECT_EQ(l_pVictim->m_nGold, 50);
    // The 250 pieces arrive as one item with a stack of 250, not as a number on the chest.
    ASSERT_EQ(l_pChest->m_pItemRepository->GetItemCount(), 1);
    EXPECT_EQ(GoldOf(l_pChest->m_idSelf), 250);

    CQDSItem* l_pBag = NewItem(kBagItem);
    RunAs(l_pBag->m_idSelf);
    TakeGold(30, l_pVictim->m_idSelf, 0);
    EXPECT_EQ(l_pVictim->m_nGold, 20);
    ASSERT_EQ(l_pBag->m_pItemRepository->GetItemCount(), 1);
    // The pile is read directly, because command 418 answers 0 for an item, even for a bag with
    // gold in it.
    CQDSObject* l_pPile = CQDSScriptCommands::GetWorldObject(l_pBag->m_pItemRepository->GetItemIdAt(0));
    ASSERT_NE(l_pPile, nullptr);
    EXPECT_EQ(l_pPile->AsServerItem()->m_nStackSize, 30);

    // A waypoint has nowhere to keep it: the gold is gone.
    auto* l_pWaypoint = new CQDSWaypoint();
    RunAs(l_pWaypoint->m_idSelf);
    TakeGold(20, l_pVictim->m_idSelf, 0);
    EXPECT_EQ(l_pVictim->m_nGold, 0);
}

TEST_F(GoldCommandsTest, GoldOfAPlaceableIsFoundInsideItsContainers)
{
    CQDSPlaceable* l_pChest = NewChest();
    EXPECT_EQ(GoldOf(l_pChest->m_idSelf), 0);
    // An ordinary item beside the bag must not count as gold.
    Put(l_pChest->m_pItemRepository.get(), NewItem(1));
    CQDSItem* l_pBag = NewItem(kBagItem);
    Put(l_pBag->m_pItemRepository.get(), NewItem(kGoldItem, 75));
    Put(l_pChest->m_pItemRepository.get(), l_pBag);
    // The 75 lie two levels down, in a bag inside the chest, so the count has to go into
    // containers.
    EXPECT_EQ(GoldOf(l_pChest->m_idSelf), 75);
    // Anything but a creature or placeable holds none.
    EXPECT_EQ(GoldOf(l_pBag->m_idSelf), 0);
    EXPECT_EQ(GoldOf(0x4444), 0);
}

TEST_F(GoldCommandsTest, GivingGoldAndExperience)
{
    CQDSCreature* l_pHero = NewCreature();
    l_pHero->m_pStats->m_nExperience = 100;
    struct Case {
        int32_t m_nCommand;
        int32_t m_nAmount;
        int32_t m_nGold;
        int32_t m_nExperience;
    };
    // The cases build on one another, as the hero is the same throughout. Command 322 adds and
    // ignores 0 and -4. Command 394 sets the total instead of adding: -1 is ignored, 0 brings 100
    // down to 0, and 250 then gives exactly 250.
    for (const Case& l_case : {Case{322, 0, 0, 100}, Case{322, -4, 0, 100}, Case{322, 40, 40, 100},
                               Case{394, -1, 40, 100}, Case{394, 0, 40, 0}, Case{394, 250, 40, 250}}) {
        m_vm.PushInteger(l_case.m_nAmount);
        m_vm.PushObject(l_pHero->m_idSelf);
        ASSERT_EQ(Run(l_case.m_nCommand, 2), 0);
        EXPECT_EQ(l_pHero->m_nGold, l_case.m_nGold) << l_case.m_nCommand << " " << l_case.m_nAmount;
        EXPECT_EQ(l_pHero->m_pStats->m_nExperience, static_cast<uint32_t>(l_case.m_nExperience))
            << l_case.m_nCommand << " " << l_case.m_nAmount;
    }
    m_vm.PushObject(l_pHero->m_idSelf);
    ASSERT_EQ(Run(395, 1), 0);
    EXPECT_EQ(PopInt(), 250);
    m_vm.PushObject(0x4444);
    ASSERT_EQ(Run(395, 1), 0);
    EXPECT_EQ(PopInt(), 0);
}

TEST_F(GoldCommandsTest, DamageDealtByTypeFlag)
{
    CQDSCreature* l_pVictim = NewCreature();
    for (int i = 0; i < CQDSObject::kDamageTypes; ++i) {
        // Type i holds i + 1, so the answer tells which slot was read. Slot 12 holds -3 to show
        // that a negative record is passed on unchanged by 344.
        l_pVictim->m_aDamageByType[i] = i == 12 ? -3 : i + 1;
    }
    RunAs(l_pVictim->m_idSelf);
    struct Case {
        int32_t m_nFlag;
        int32_t m_nAmount;
    };
    // A flag is a single bit whose position is the slot: 256 is bit 8 and reads 9, 4096 is bit 12
    // and reads -3. Two bits (3), no bit (0), a bit past the last type (8192) and all bits (-1)
    // answer 0.
    for (const Case& l_case : {Case{1, 1}, Case{2, 2}, Case{256, 9}, Case{4096, -3}, Case{3, 0}, Case{0, 0},
                               Case{8192, 0}, Case{-1, 0}}) {
        m_vm.PushInteger(l_case.m_nFlag);
        ASSERT_EQ(Run(344, 1), 0);
        EXPECT_EQ(PopInt(), l_case.m_nAmount) << l_case.m_nFlag;
    }
    // The total counts the positive amounts: 1 + 2 + ... + 12.
    ASSERT_EQ(Run(345, 0), 0);
    // Slot 12 with its -3 is skipped; adding it would give 75.
    EXPECT_EQ(PopInt(), 78);

    // A waypoint keeps no per-type record for 344; without a caller both answer 0.
    auto* l_pWaypoint = new CQDSWaypoint();
    l_pWaypoint->m_aDamageByType[0] = 5;
    RunAs(l_pWaypoint->m_idSelf);
    m_vm.PushInteger(1);
    ASSERT_EQ(Run(344, 1), 0);
    EXPECT_EQ(PopInt(), 0);
    ASSERT_EQ(Run(345, 0), 0);
    // The total still finds the 5 that command 344 did not report for the same waypoint.
    EXPECT_EQ(PopInt(), 5);
    RunAs(kInvalid, 0);
    ASSERT_EQ(Run(345, 0), 0);
    EXPECT_EQ(PopInt(), 0);
}

}  // namespace
}  // namespace qdv::test
