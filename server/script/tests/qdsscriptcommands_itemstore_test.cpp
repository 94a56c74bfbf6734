/*
 * Checks the script commands for item flags, item weight and store prices. Most tests follow one
 * pattern: a set command changes a server object, the field is compared directly, and the matching
 * get command has to answer the same. Objects of the wrong kind are then asked too, because each
 * command has its own fixed answer for them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gamerules/qdrules.h"
#include "scriptcommandsfixture.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"

namespace qdv::test {
namespace {

class ItemStoreTest : public ScriptCommandsTest {
protected:
    int32_t PopInt()
    {
        // A value that no command here answers, so a failed pop shows up in the comparison as
        // well.
        int32_t l_nValue = -12345;
        EXPECT_TRUE(m_vm.PopInteger(l_nValue));
        return l_nValue;
    }
    int32_t Query(int32_t a_nCommand, uint32_t a_oidObject)
    {
        m_vm.PushObject(a_oidObject);
        EXPECT_EQ(Run(a_nCommand, 1), 0);
        return PopInt();
    }
    void Set(int32_t a_nCommand, uint32_t a_oidObject, int32_t a_nValue)
    {
        m_vm.PushInteger(a_nValue);
        m_vm.PushObject(a_oidObject);
        ASSERT_EQ(Run(a_nCommand, 2), 0);
    }
    // Makes an item with its weight per piece and its stack size. Both are set directly, so no
    // blueprint is needed.
    CQDSItem* NewItem(int32_t a_nWeight, int32_t a_nStack = 1)
    {
        auto* l_pItem = new CQDSItem(QD_OBJECT_INVALID);
        l_pItem->m_nWeight = a_nWeight;
        l_pItem->m_nStackSize = a_nStack;
        // A one-cell item of the rules' data set.
        l_pItem->m_nBaseItem = 4;
        return l_pItem;
    }
};

TEST_F(ItemStoreTest, ItemFlagsAreReadAndSetOnItemsOnly)
{
    CQDSItem* l_pItem = NewItem(1);
    struct Case {
        int32_t m_nSet;
        int32_t m_nGet;
        int32_t* m_pField;
    };
    // Each case pairs a set and a get command with the address of the field behind them, so a
    // command that writes the wrong flag is noticed.
    for (const Case& l_case : {Case{745, 744, &l_pItem->m_bCursed}, Case{828, 827, &l_pItem->m_bInfinite}}) {
        SCOPED_TRACE(l_case.m_nSet);
        for (const int32_t l_nValue : {1, 0}) {
            Set(l_case.m_nSet, l_pItem->m_idSelf, l_nValue);
            EXPECT_EQ(*l_case.m_pField, l_nValue);
            EXPECT_EQ(Query(l_case.m_nGet, l_pItem->m_idSelf), l_nValue);
        }
        EXPECT_EQ(Query(l_case.m_nGet, NewCreature()->m_idSelf), 0);
    }
    Set(705, l_pItem->m_idSelf, 0);
    EXPECT_EQ(l_pItem->m_bDropable, 0);
    // 828 without its second argument marks the stock infinite.
    m_vm.PushObject(l_pItem->m_idSelf);
    ASSERT_EQ(Run(828, 1), 0);
    EXPECT_EQ(l_pItem->m_bInfinite, 1);
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(ItemStoreTest, ACursedItemCannotBePickpocketed)
{
    CQDSItem* l_pItem = NewItem(1);
    struct Case {
        int32_t m_bPickpocketable;
        int32_t m_bCursed;
        int32_t m_nResult;
    };
    // The answer is 1 only for an item that is marked and not cursed: the curse wins in the second
    // case, although the mark is still 1.
    for (const Case& l_case : {Case{1, 0, 1}, Case{1, 1, 0}, Case{0, 0, 0}}) {
        Set(787, l_pItem->m_idSelf, l_case.m_bPickpocketable);
        l_pItem->m_bCursed = l_case.m_bCursed;
        EXPECT_EQ(Query(786, l_pItem->m_idSelf), l_case.m_nResult);
    }
}

TEST_F(ItemStoreTest, WeightCountsTheStackAndTheContainersContents)
{
    // Placing an item in the bag asks the base item's inventory size.
    InstallRules();
    MakeRules();
    CQDSItem* l_pArrows = NewItem(2, 5);
    CQDSItem* l_pSingle = NewItem(3, 1);
    CQDSItem* l_pBag = NewItem(7);
    l_pBag->m_pItemRepository = std::make_unique<CQDSItemRepository>(l_pBag->m_idSelf, 4, 4, 16, 0);
    CQDSItem* l_pInside = NewItem(4, 3);
    ASSERT_EQ(l_pBag->m_pItemRepository->AddItem(l_pInside, 0, 0, 0), 1);
    // Weight per piece times stack: 2 * 5 = 10. The bag adds its own 7 to the stack inside it, 4 *
    // 3 = 12, which gives 19.
    EXPECT_EQ(Query(706, l_pArrows->m_idSelf), 10);
    EXPECT_EQ(Query(706, l_pSingle->m_idSelf), 3);
    EXPECT_EQ(Query(706, l_pBag->m_idSelf), 7 + 12);
    EXPECT_EQ(Query(706, NewArea(0x300)->m_idSelf), 0);
    // The pointer is global and would otherwise still be set when this test ends.
    g_pRules = nullptr;
}

// The two negative answers have different meanings: -1 is a value a store can hold, while -2 says
// that the object is no store. A negative amount is stored as -1 whatever its size, and 0 stays 0.
TEST_F(ItemStoreTest, StoreMoneyNegativeBecomesMinusOneAndNonStoresAnswerMinusTwo)
{
    auto* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    struct Case {
        int32_t m_nSet;
        int32_t m_nGet;
        int32_t* m_pField;
    };
    for (const Case& l_case : {Case{760, 759, &l_pStore->m_nStoreGold}, Case{762, 761, &l_pStore->m_nMaxBuyPrice},
                               Case{764, 763, &l_pStore->m_nIdentifyPrice}}) {
        SCOPED_TRACE(l_case.m_nSet);
        for (const auto& [l_nGiven, l_nStored] : {std::pair{-50, -1}, {250, 250}, {0, 0}, {-1, -1}}) {
            Set(l_case.m_nSet, l_pStore->m_idSelf, l_nGiven);
            EXPECT_EQ(*l_case.m_pField, l_nStored);
            EXPECT_EQ(Query(l_case.m_nGet, l_pStore->m_idSelf), l_nStored);
        }
        EXPECT_EQ(Query(l_case.m_nGet, l_pPlaceable->m_idSelf), -2);
        EXPECT_EQ(Query(l_case.m_nGet, 0x4444), -2);
        // Setting on a placeable has to be harmless and still take both arguments, which the stack
        // check at the end confirms.
        Set(l_case.m_nSet, l_pPlaceable->m_idSelf, 5);
    }
    EXPECT_EQ(StackSize(), 0);
}

}  // namespace
}  // namespace qdv::test
