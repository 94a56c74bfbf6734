#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scriptcallhelpers.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"

namespace qdv::test {
namespace {

class InventoryCommandsTest : public ScriptCallTest {
protected:
    // These constants are row numbers of the base item table written in SetUp and must follow it.
    static constexpr int32_t kSword = 0;
    static constexpr int32_t kArrow = 1;
    static constexpr int32_t kBag = 2;
    static constexpr int32_t kCloak = 80;

    void SetUp() override
    {
        ScriptCallTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        std::string l_sBaseItems = "   label  InvSlotWidth  InvSlotHeight  EquipableSlots  ModelType  Container  Stacking  "
                                   "TenthLBS  RangedWeapon  ItemClass  DefaultIcon\n"
                                   "0  Sword  1  3  0x30  2  0  1   40  0  w_sword  ****\n"
                                   "1  Arrow  1  1  0x0   0  0  99  1   1  i_arrow  ****\n"
                                   "2  Bag    2  2  0x0   0  1  1   10  0  i_bag    ****\n";
        // Rows 3 to 79 are filler, so that the cloak really stands in row 80.
        for (int i = 3; i < kCloak; ++i) {
            l_sBaseItems += std::to_string(i) + "  Unused  1  1  0x0  0  0  1  1  0  i_unused  ****\n";
        }
        l_sBaseItems += "80  Cloak  2  3  0x40  4  0  1  10  0  cloak  ****\n";
        WriteTable("baseitems", l_sBaseItems);
        // Row 0 leads to icon 5, row 1 has an empty cell and row 2 leads to icon 2; the cloak test
        // depends on these three rows.
        WriteTable("cloakmodel", "   LABEL  ICON\n0  Plain  5\n1  Torn   ****\n2  Long   2\n");
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
        // The owner is created last, when tables, texts and rules are in place.
        m_pOwner = NewCreature();
    }
    // An item of the base item held by the holder (a creature, placeable or container item).
    CQDSItem* Give(int32_t a_nBaseItem, CQDSItemRepository* a_pRepository, uint32_t a_oidHolder)
    {
        auto* l_pItem = new CQDSItem;
        l_pItem->m_nBaseItem = a_nBaseItem;
        // Only a bag can hold other items; its repository has 4 by 4 cells and carries the bag's
        // own id.
        if (a_nBaseItem == kBag) {
            l_pItem->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pItem->m_idSelf, 4, 4, 16, 0);
        }
        CQDSItem* l_pAdded = l_pItem;
        EXPECT_EQ(a_pRepository->AddItem(l_pAdded, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0), 1);
        // The possessor is set here by hand and must name the holder: the walk enters a bag only
        // while it still belongs to the owner.
        l_pItem->m_oidPossessor = a_oidHolder;
        return l_pItem;
    }
    // Starts the walk with 339 and continues it with 340, so the result has at least one entry.
    // Where it stops is kept by the commands, and a later 340 on the same owner goes on from
    // there.
    std::vector<uint32_t> Walk(uint32_t a_oidOwner, int32_t a_nCount)
    {
        std::vector<uint32_t> l_found{ObjectOf(339, {O(a_oidOwner)})};
        for (int32_t i = 1; i < a_nCount; ++i) {
            l_found.push_back(ObjectOf(340, {O(a_oidOwner)}));
        }
        return l_found;
    }

    CQDSCreature* m_pOwner = nullptr;
};

TEST_F(InventoryCommandsTest, TheWalkAnswersABagsContentsRightAfterTheBag)
{
    CQDSItemRepository* l_pRepository = m_pOwner->m_pItemRepository.get();
    const uint32_t l_oid = m_pOwner->m_idSelf;
    // A repository lists the latest item first.
    CQDSItem* l_pE = Give(kArrow, l_pRepository, l_oid);
    CQDSItem* l_pBag = Give(kBag, l_pRepository, l_oid);
    CQDSItem* l_pA = Give(kSword, l_pRepository, l_oid);
    CQDSItem* l_pD = Give(kSword, l_pBag->m_pItemRepository.get(), l_pBag->m_idSelf);
    CQDSItem* l_pC = Give(kArrow, l_pBag->m_pItemRepository.get(), l_pBag->m_idSelf);
    // E, the bag and A were added in that order and are listed as A, bag, E; likewise C comes
    // before D in the bag. The contents follow the bag directly, and past the end the answer stays
    // invalid.
    EXPECT_EQ(Walk(l_oid, 7), (std::vector<uint32_t>{l_pA->m_idSelf, l_pBag->m_idSelf, l_pC->m_idSelf, l_pD->m_idSelf,
                                                     l_pE->m_idSelf, kInvalid, kInvalid}));
    // The bag on its own walks only its contents.
    EXPECT_EQ(Walk(l_pBag->m_idSelf, 3), (std::vector<uint32_t>{l_pC->m_idSelf, l_pD->m_idSelf, kInvalid}));
    // A bag that left the owner mid-walk is not entered again.
    EXPECT_EQ(Walk(l_oid, 2), (std::vector<uint32_t>{l_pA->m_idSelf, l_pBag->m_idSelf}));
    // The bag still lies in the repository; just its possessor is gone. The next answer is
    // therefore E and not C, the first item inside.
    l_pBag->m_oidPossessor = kInvalid;
    EXPECT_EQ(ObjectOf(340, {O(l_oid)}), l_pE->m_idSelf);
    // An area has no inventory to walk.
    EXPECT_EQ(ObjectOf(339, {O(NewArea(0x300)->m_idSelf)}), kInvalid);
}

TEST_F(InventoryCommandsTest, AStoreWalksItsPagesAndStartsOver)
{
    auto* l_pStore = new CQDSStore;
    for (int32_t l_nPage = 0; l_nPage < CQDSStore::kPages; ++l_nPage) {
        l_pStore->m_aPages[l_nPage] = std::make_unique<CQDSItemRepository>(l_pStore->m_idSelf, 10, 10, 100, 1);
    }
    // The items lie on pages 1 and 4, so the walk has to skip the empty pages before and between
    // them.
    CQDSItem* l_pFirst = Give(kSword, l_pStore->m_aPages[1].get(), l_pStore->m_idSelf);
    CQDSItem* l_pSecond = Give(kArrow, l_pStore->m_aPages[4].get(), l_pStore->m_idSelf);
    // After the last item comes one invalid answer, and the next call begins again with the first
    // item, unlike a creature's walk, which stays at its end.
    EXPECT_EQ(Walk(l_pStore->m_idSelf, 4), (std::vector<uint32_t>{l_pFirst->m_idSelf, l_pSecond->m_idSelf, kInvalid, l_pFirst->m_idSelf}));
}

TEST_F(InventoryCommandsTest, StackSizeIsHeldWithinTheBaseItemAndReported)
{
    CQDSItem* l_pArrows = Give(kArrow, m_pOwner->m_pItemRepository.get(), m_pOwner->m_idSelf);
    struct Case {
        int32_t m_nGiven;
        int32_t m_nStored;
    };
    // The size is held between 1 and the 99 of the arrow's table row: 0 becomes 1 and 150 becomes
    // 99. Setting 40 twice shows that an unchanged size is kept.
    for (const Case& l_case : {Case{0, 1}, Case{150, 99}, Case{40, 40}, Case{40, 40}}) {
        SCOPED_TRACE(l_case.m_nGiven);
        Call(606, {O(l_pArrows->m_idSelf), I(l_case.m_nGiven)});
        EXPECT_EQ(IntOf(605, {O(l_pArrows->m_idSelf)}), l_case.m_nStored);
    }
    // For an object that is no item the answer depends on the command: 475 gives -1, 605 gives 0
    // and 397 gives 256. A script cannot test for one common error value.
    EXPECT_EQ(IntOf(475, {O(m_pOwner->m_idSelf)}), -1);
    EXPECT_EQ(IntOf(605, {O(m_pOwner->m_idSelf)}), 0);
    EXPECT_EQ(IntOf(397, {O((new CQDSPlaceable(QD_OBJECT_INVALID))->m_idSelf)}), 256);
    EXPECT_EQ(IntOf(511, {O(l_pArrows->m_idSelf)}), 1);
}

TEST_F(InventoryCommandsTest, ChargesAreCappedAndNoChargesDestroyTheItem)
{
    CQDSItem* l_pWand = Give(kSword, m_pOwner->m_pItemRepository.get(), m_pOwner->m_idSelf);
    // The caller is set because the destroy event below records it.
    RunAs(m_pOwner->m_idSelf);
    Call(608, {O(l_pWand->m_idSelf), I(60)});
    // 60 is cut to 50 and, as the empty event list shows, does not touch the item's existence.
    EXPECT_EQ(IntOf(607, {O(l_pWand->m_idSelf)}), 50);
    EXPECT_TRUE(Events().empty());
    Call(608, {O(l_pWand->m_idSelf), I(0)});
    // With 0 charges the number is left at 50 and an event is queued for the item instead. It goes
    // when that event is handled, so it can still be read right after the call.
    EXPECT_EQ(l_pWand->m_nCharges, 50);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0]->m_nEventId, 11);
    EXPECT_EQ(Events()[0]->m_oidObject, l_pWand->m_idSelf);
    EXPECT_EQ(Events()[0]->m_oidCaller, m_pOwner->m_idSelf);
}

TEST_F(InventoryCommandsTest, AppearanceValuesAndTheirRanges)
{
    CQDSItem* l_pSword = Give(kSword, m_pOwner->m_pItemRepository.get(), m_pOwner->m_idSelf);
    // Kinds 1 and 2 read the two digits of one model part: 23 gives 3 for kind 1 and 2 for kind 2.
    l_pSword->m_nModelPart[1] = 23;
    l_pSword->m_nArmorPart[18] = 7;
    l_pSword->m_nLayeredTextureColors[5] = 99;
    struct Case {
        int32_t m_nKind;
        int32_t m_nIndex;
        int32_t m_nExpected;
    };
    // The last good indexes are 18 for kind 3 and 5 for kind 4; one more answers -1, as do index 3
    // for a model part, a negative index and the unknown kind 5.
    for (const Case& l_case : {Case{1, 1, 3}, Case{2, 1, 2}, Case{1, 3, -1}, Case{3, 18, 7}, Case{3, 19, -1},
                               Case{4, 5, 99}, Case{4, 6, -1}, Case{5, 0, -1}, Case{2, -1, -1}}) {
        // Kind and index in one number for the failure message, such as 318 for kind 3, index 18.
        SCOPED_TRACE(l_case.m_nKind * 100 + l_case.m_nIndex);
        EXPECT_EQ(IntOf(732, {O(l_pSword->m_idSelf), I(l_case.m_nKind), I(l_case.m_nIndex)}), l_case.m_nExpected);
    }
}

TEST_F(InventoryCommandsTest, AppearanceCopiesRefuseBadValuesAndMissingModels)
{
    CQDSItem* l_pSword = Give(kSword, m_pOwner->m_pItemRepository.get(), m_pOwner->m_idSelf);
    l_pSword->m_nLayeredTextureColors[2] = 10;
    // Two equal digits, so that a change shows which one was replaced: kind 1 with 4 makes 14,
    // while kind 2 with 7 would make 71.
    l_pSword->m_nModelPart[0] = 11;
    const int32_t l_nItems = m_pOwner->m_pItemRepository->GetItemCount();
    // A colour outside the palette leaves the copy's colour as it was.
    for (int32_t l_nColour : {-1, 176}) {
        const uint32_t l_oidCopy = ObjectOf(731, {O(l_pSword->m_idSelf), I(4), I(2), I(l_nColour)});
        CQDSItem* l_pCopy = m_app.GetItemById(l_oidCopy);
        ASSERT_NE(l_pCopy, nullptr);
        EXPECT_EQ(l_pCopy->m_nLayeredTextureColors[2], 10);
        EXPECT_EQ(l_pCopy->m_oidPossessor, m_pOwner->m_idSelf);
    }
    // 175 is the highest colour accepted, one below the refused 176.
    const uint32_t l_oidRecoloured = ObjectOf(731, {O(l_pSword->m_idSelf), I(4), I(2), I(175)});
    EXPECT_EQ(m_app.GetItemById(l_oidRecoloured)->m_nLayeredTextureColors[2], 175);
    const uint32_t l_oidDigit = ObjectOf(731, {O(l_pSword->m_idSelf), I(1), I(0), I(4)});
    EXPECT_EQ(m_app.GetItemById(l_oidDigit)->m_nModelPart[0], 14);
    // Four copies so far: two with the refused colours, the recoloured one and the one with the
    // new digit. The source stays where it is.
    EXPECT_EQ(m_pOwner->m_pItemRepository->GetItemCount(), l_nItems + 4);
    // No model file of the new part number: no copy.
    EXPECT_EQ(ObjectOf(731, {O(l_pSword->m_idSelf), I(2), I(0), I(7)}), kInvalid);
    EXPECT_EQ(ObjectOf(731, {O(l_pSword->m_idSelf), I(5), I(0), I(1)}), kInvalid);
    // The refused copies leave nothing behind in the inventory.
    EXPECT_EQ(m_pOwner->m_pItemRepository->GetItemCount(), l_nItems + 4);
}

TEST_F(InventoryCommandsTest, ACopyGoesToTheTargetOrOntoTheGroundAtTheSource)
{
    CQDSItem* l_pSword = Give(kSword, m_pOwner->m_pItemRepository.get(), m_pOwner->m_idSelf);
    CQDSCreature* l_pOther = NewCreature();
    const uint32_t l_oidCopy = ObjectOf(584, {O(l_pSword->m_idSelf), O(l_pOther->m_idSelf)});
    ASSERT_NE(l_oidCopy, kInvalid);
    EXPECT_NE(l_oidCopy, l_pSword->m_idSelf);
    // The copy has an id of its own and lies in the target's repository, not with the owner of the
    // source.
    EXPECT_EQ(l_pOther->m_pItemRepository->ContainsItemId(l_oidCopy), 1);
    // A source that lies nowhere makes no lasting copy.
    l_pSword->m_oidPossessor = kInvalid;
    EXPECT_EQ(ObjectOf(584, {O(l_pSword->m_idSelf)}), kInvalid);
    // The owner is a creature, and only an item can be copied.
    EXPECT_EQ(ObjectOf(584, {O(m_pOwner->m_idSelf)}), kInvalid);
}

TEST_F(InventoryCommandsTest, ACloakCopyTakesItsIconNumberFromTheCloakTable)
{
    CQDSItem* l_pCloak = Give(kCloak, m_pOwner->m_pItemRepository.get(), m_pOwner->m_idSelf);
    // Cloak icons are layered textures: an ordinary image of the same name is no cloak icon.
    ASSERT_TRUE(m_install.WriteFile("override/icloak_005.plt", "plt"));
    ASSERT_TRUE(m_install.WriteFile("override/icloak_002.tga", "tga"));
    ASSERT_TRUE(m_install.WriteFile("override/icloak_001.plt", "plt"));
    // Added once more, because these images were written after SetUp had added the directory.
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    struct Case {
        const char* m_pName;
        int32_t m_nValue;
        bool m_bCopied;
    };
    // Value 0 reads icon 5 from row 0 and finds icloak_005.plt. Value 1 meets the empty cell, uses
    // 1 itself and finds icloak_001.plt. Value 2 reads icon 2, which exists only as a tga, and 7
    // lies past the three rows, so both are refused.
    for (const Case& l_case : {Case{"icon number from the table", 0, true}, Case{"no table cell: the number itself", 1, true},
                               Case{"only an ordinary image", 2, false}, Case{"beyond the table", 7, false}}) {
        SCOPED_TRACE(l_case.m_pName);
        const uint32_t l_oidCopy = ObjectOf(731, {O(l_pCloak->m_idSelf), I(0), I(0), I(l_case.m_nValue)});
        ASSERT_EQ(l_oidCopy != kInvalid, l_case.m_bCopied);
        if (l_case.m_bCopied) {
            // The copy stores the table row, not the icon number: for the first case that is 0 and
            // not 5.
            EXPECT_EQ(m_app.GetItemById(l_oidCopy)->m_nModelPart[0], l_case.m_nValue);
        }
    }
}

}  // namespace
}  // namespace qdv::test
