/*
 * Checks the commands that create, find, equip, unequip, pick up and drop items, each run by
 * number on the script stack. SetUp writes a two-row base item table and one potion blueprint, and
 * Create and Find wrap the commands that the tests lean on most. Results are then read from the
 * server objects themselves: the owner's repository, the item's fields and the creature's action
 * queue. Who runs the script matters, so RunAs has to come before the commands.
 */
#include <gtest/gtest.h>

#include <string>

#include "scriptcommandsfixture.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/resgff.h"

namespace qdv::test {
namespace {

class ItemCommandsTest : public ScriptCommandsTest {
protected:
    static constexpr int32_t kPotion = 1;

    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        // Potions stack to 10, which is the limit the stack test runs into. The sword's slots 0x30
        // are bits 4 and 5, so it fits the slot 1 << 4 used further down.
        WriteTable("baseitems", "   label  InvSlotWidth  InvSlotHeight  EquipableSlots  ModelType  Container  Stacking  "
                                "TenthLBS\n"
                                "0  Sword   1  3  0x30  2  0  1   40\n"
                                "1  Potion  1  1  0x0   0  0  10  2\n");
        WriteBlueprint("potion", kPotion, "Potion");
        // The directory is added after the table and the blueprint are written, and the rules are
        // made last, when both can be found.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
    }
    // Writes the smallest blueprint these tests need, with just a base item and a tag. The file
    // type is padded with a blank because a GFF header holds four characters there.
    void WriteBlueprint(const char* a_pName, int32_t a_nBaseItem, const char* a_pTag)
    {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, CTavString("UTI "), CTavString("V3.2")));
        l_gff.WriteFieldINT(&l_top, a_nBaseItem, "BaseItem");
        l_gff.WriteFieldCTavString(&l_top, CTavString(a_pTag), "Tag");
        ASSERT_TRUE(l_gff.WriteGFFToPath(CTavString(m_install.Path(std::string("override/") + a_pName + ".uti").c_str())));
    }
    // Pushes the arguments last one first, so the optional tag has to go in before the others, and
    // the count rises from 3 to 4. A refused creation still pushes an object, the invalid one, so
    // the pop is expected to succeed.
    uint32_t Create(const char* a_pBlueprint, uint32_t a_oidOwner, int32_t a_nStack, const char* a_pTag = nullptr)
    {
        int32_t l_nArguments = 3;
        if (a_pTag != nullptr) {
            m_vm.PushString(CTavString(a_pTag));
            ++l_nArguments;
        }
        m_vm.PushInteger(a_nStack);
        m_vm.PushObject(a_oidOwner);
        m_vm.PushString(CTavString(a_pBlueprint));
        EXPECT_EQ(Run(31, l_nArguments), 0);
        uint32_t l_oidItem = 0;
        EXPECT_TRUE(m_vm.PopObject(l_oidItem));
        return l_oidItem;
    }
    uint32_t Find(uint32_t a_oidOwner, const char* a_pTag)
    {
        m_vm.PushString(CTavString(a_pTag));
        m_vm.PushObject(a_oidOwner);
        EXPECT_EQ(Run(30, 2), 0);
        uint32_t l_oidItem = 0;
        EXPECT_TRUE(m_vm.PopObject(l_oidItem));
        return l_oidItem;
    }
};

TEST_F(ItemCommandsTest, CreatedItemsGoToTheOwnerWithTheirStackCut)
{
    CQDSCreature* l_pCreature = NewCreature();
    ASSERT_NE(l_pCreature->m_pItemRepository, nullptr);
    RunAs(l_pCreature->m_idSelf);
    // The requested 50 is cut to the base item's limit of 10, and the given tag takes the place of
    // the blueprint's "Potion".
    CQDSItem* l_pItem = m_app.GetItemById(Create("potion", l_pCreature->m_idSelf, 50, "Brew"));
    ASSERT_NE(l_pItem, nullptr);
    EXPECT_EQ(l_pItem->m_nStackSize, 10);
    EXPECT_EQ(l_pItem->m_bDropable, 1);
    EXPECT_EQ(l_pItem->m_oidPossessor, l_pCreature->m_idSelf);
    EXPECT_STREQ(l_pItem->m_sTag.CStr(), "Brew");
    EXPECT_EQ(l_pCreature->m_pItemRepository->ContainsItemId(l_pItem->m_idSelf), 1);

    auto* l_pPlaceable = new CQDSPlaceable();
    // The placeable is given a repository by hand, 7 by 5 cells and 35 in total, since it has to
    // hold the item that is created in it.
    l_pPlaceable->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pPlaceable->m_idSelf, 7, 5, 35, 1);
    l_pItem = m_app.GetItemById(Create("potion", l_pPlaceable->m_idSelf, 2));
    ASSERT_NE(l_pItem, nullptr);
    EXPECT_EQ(l_pItem->m_nStackSize, 2);
    EXPECT_EQ(l_pItem->m_oidPossessor, l_pPlaceable->m_idSelf);

    // Nothing is made when the stack, the owner or the blueprint does not serve.
    const int32_t l_nHeld = l_pCreature->m_pItemRepository->GetItemCount();
    auto* l_pDoor = new CQDSDoor();
    EXPECT_EQ(Create("potion", l_pCreature->m_idSelf, 0), kInvalid);
    EXPECT_EQ(Create("potion", l_pDoor->m_idSelf, 1), kInvalid);
    EXPECT_EQ(Create("nosuch", l_pCreature->m_idSelf, 1), kInvalid);
    EXPECT_EQ(Create("potion", 0x4444, 1), kInvalid);
    // The second argument 0 runs the script without a valid object; the same call that worked
    // before now gives the invalid object.
    RunAs(l_pCreature->m_idSelf, 0);
    EXPECT_EQ(Create("potion", l_pCreature->m_idSelf, 1), kInvalid);
    EXPECT_EQ(l_pCreature->m_pItemRepository->GetItemCount(), l_nHeld);
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(ItemCommandsTest, PossessedItemsAreFoundInTheInventoryThenTheSlots)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    const uint32_t l_oidCarried = Create("potion", l_pCreature->m_idSelf, 1, "Carried");
    auto* l_pWorn = new CQDSItem();
    l_pWorn->m_nBaseItem = 0;
    l_pWorn->SetItemTag(CTavString("MySword"));
    // The sword is placed straight into a slot and never enters the repository, so finding it
    // shows that the search goes on to the equipped items.
    l_pCreature->m_pEquippedItems->EquipItem(1u << 4, l_pWorn);

    EXPECT_EQ(Find(l_pCreature->m_idSelf, "Carried"), l_oidCarried);
    // The wanted tag loses its blank before equipped items are compared.
    EXPECT_EQ(Find(l_pCreature->m_idSelf, "My Sword"), l_pWorn->m_idSelf);
    EXPECT_EQ(Find(l_pCreature->m_idSelf, "Other"), kInvalid);
    RunAs(l_pCreature->m_idSelf, 0);
    EXPECT_EQ(Find(l_pCreature->m_idSelf, "Carried"), kInvalid);
}

TEST_F(ItemCommandsTest, EquipChecksTheSlotAndUnequipPickUpAndDropQueue)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    const uint32_t l_oidItem = Create("potion", l_pCreature->m_idSelf, 1);
    // Slots 18 and -1 lie just outside the range, one at each end. The command still succeeds and
    // takes its arguments, but queues no action.
    for (const int32_t l_nSlot : {18, -1}) {
        m_vm.PushInteger(l_nSlot);
        m_vm.PushObject(l_oidItem);
        ASSERT_EQ(Run(32, 2), 0);
        EXPECT_TRUE(Actions(l_pCreature).empty()) << l_nSlot;
    }
    // A third argument in front is taken and ignored.
    m_vm.PushInteger(0);
    m_vm.PushObject(l_oidItem);
    m_vm.PushObject(0x5555);
    ASSERT_EQ(Run(32, 3), 0);
    EXPECT_EQ(StackSize(), 0);
    EXPECT_EQ(m_traces.back(), "ActionEquipItem spawned actions successful.");
    // The potion's EquipableSlots is 0x0, yet actions are queued: slot 0 is in range, and that is
    // enough at this stage.
    EXPECT_FALSE(Actions(l_pCreature).empty());

    // Missing or mistyped arguments leave the stack as it was.
    m_vm.PushObject(l_oidItem);
    EXPECT_EQ(Run(32, 1), -639);
    m_vm.PushObject(l_oidItem);
    m_vm.PushObject(l_oidItem);
    // The object left by the failed call before serves as the third argument. With three arguments
    // the lowest one should be the slot number, and an object there is refused, so all three stay
    // on the stack.
    EXPECT_EQ(Run(32, 3), -639);
    EXPECT_EQ(StackSize(), 3);
    // Clears the three leftovers, so that the stack check after the loop counts only what 33, 34
    // and 35 leave.
    m_vm.m_cRunTimeStack.SetStackPointer(0);
    for (const int32_t l_nCommand : {33, 34, 35}) {
        m_vm.PushObject(l_oidItem);
        EXPECT_EQ(Run(l_nCommand, 1), 0) << l_nCommand;
    }
    EXPECT_EQ(StackSize(), 0);
}

}  // namespace
}  // namespace qdv::test
