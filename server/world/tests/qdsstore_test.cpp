/*
 * Checks a store's trade with a player's creature: prices, purchases, sales, refusals and the
 * store file. The fixture builds a store, a buyer with 1000 gold and the player behind it, and
 * registers that player as a customer, without which purchases are refused. The tests then set the
 * mark-ups or the store's purse directly and follow goods and gold from one side to the other.
 * Goods are filed on numbered pages: here swords go on page 1, potions and trinkets on page 4.
 */
#include <gtest/gtest.h>

#include <string>

#include "worldfixture.h"

namespace qdv::test {
namespace {

// A store with a customer: the player's creature, which holds a bag.
class StoreTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pStore = new CQDSStore;
        m_pBuyer = NewCreature();
        m_pPlayer = AddPlayer(1, m_pBuyer);
        m_pStore->AddCustomer(m_pPlayer, 0, 0);
        m_pBuyer->m_nGold = 1000;
    }

    // Puts a new item on the store's shelves and returns it. The check is an EXPECT because
    // gtest's ASSERT macros need a function that returns void.
    CQDSItem* Good(int32_t a_nBaseItem, int32_t a_bInfinite)
    {
        CQDSItem* l_pItem = NewItem(a_nBaseItem);
        l_pItem->m_bInfinite = a_bInfinite;
        EXPECT_EQ(m_pStore->AcquireItem(l_pItem), 1);
        return l_pItem;
    }

    CQDSStore* m_pStore = nullptr;
    CQDSCreature* m_pBuyer = nullptr;
    CQDSPlayer* m_pPlayer = nullptr;
};

TEST_F(StoreTest, PricesUseTheMarkUpsClampedAndNeverBelowOne)
{
    CQDSItem* l_pSword = NewItem(kSword);  // worth 20
    struct PriceCase {
        int32_t m_nMarkDown;
        int32_t m_nMaxBuyPrice;
        int32_t m_nPaid;
    };
    // The mark-down is a percentage of the worth, held to at most 255: 300 pays 20 * 255 / 100 =
    // 51. A negative one still pays 1. A maximum price of -1 sets no limit, 15 cuts the price of
    // 20 to 15, and 25 leaves it alone.
    const PriceCase l_aCases[] = {{50, -1, 10}, {300, -1, 51}, {-20, -1, 1}, {100, 15, 15}, {100, 25, 20}};
    for (const PriceCase& l_case : l_aCases) {
        m_pStore->m_nMarkDown = l_case.m_nMarkDown;
        m_pStore->m_nMaxBuyPrice = l_case.m_nMaxBuyPrice;
        EXPECT_EQ(m_pStore->CalculateItemBuyPrice(l_pSword, m_pBuyer->m_idSelf), l_case.m_nPaid) << l_case.m_nMarkDown;
    }
    // The mark-up is capped too: 70000 counts as 32767, and 20 * 32767 / 100 = 6553.4 is cut to
    // 6553. A mark-up of 1 would ask 0.2 and is raised to 1.
    const std::pair<int32_t, int32_t> l_aAsked[] = {{150, 30}, {70000, 6553}, {-50, 1}, {1, 1}};
    for (const auto& [l_nMarkUp, l_nAsked] : l_aAsked) {
        m_pStore->m_nMarkUp = l_nMarkUp;
        EXPECT_EQ(m_pStore->CalculateItemSellPrice(l_pSword, m_pBuyer->m_idSelf), l_nAsked) << l_nMarkUp;
    }
    // A plot item is the exception to the lowest price of 1: the mark-up is still 1 from the last
    // pair, and the answer is 0.
    l_pSword->m_bPlot = 1;
    EXPECT_EQ(m_pStore->CalculateItemSellPrice(l_pSword, m_pBuyer->m_idSelf), 0);
}

TEST_F(StoreTest, InfiniteGoodsAreSoldAsCopiesAndBoughtGoodsGoOnTheirPage)
{
    m_pStore->m_nMarkUp = 100;
    CQDSItem* l_pPotion = Good(kPotion, 1);
    ASSERT_EQ(m_pStore->m_aPages[4]->GetItemCount(), 1);
    ASSERT_EQ(m_pStore->PurchaseItem(m_pBuyer, l_pPotion, m_pBuyer->m_idSelf, 255, 255), 1);
    // The shelf keeps its potion, since the buyer receives a new item. That copy must not be
    // endless itself, or the buyer would hold an unlimited supply.
    EXPECT_EQ(m_pStore->m_aPages[4]->GetItemCount(), 1);
    ASSERT_EQ(m_pBuyer->m_pItemRepository->GetItemCount(), 1);
    CQDSItem* l_pCopy = m_pBuyer->m_pItemRepository->GetItemAtPos(0);
    EXPECT_NE(l_pCopy, l_pPotion);
    EXPECT_EQ(l_pCopy->m_bInfinite, 0);
    EXPECT_EQ(m_pBuyer->m_nGold, 999);
    EXPECT_EQ(m_pStore->m_nStoreGold, -1);  // an unlimited purse stays unlimited

    // Selling one like the endless supply destroys it and pays as usual.
    m_pStore->m_nMarkDown = 100;
    // Noted before the sale, because the sale destroys the item and the pointer may not be
    // followed afterwards.
    const uint32_t l_oidCopy = l_pCopy->m_idSelf;
    ASSERT_EQ(m_pStore->SellItemToStore(m_pBuyer, l_pCopy), 1);
    EXPECT_EQ(GetServerItem(l_oidCopy), nullptr);
    EXPECT_EQ(m_pStore->m_aPages[4]->GetItemCount(), 1);
    EXPECT_EQ(m_pBuyer->m_nGold, 1000);

    // A finite good leaves the page for the buyer.
    CQDSItem* l_pSword = Good(kSword, 0);
    ASSERT_EQ(m_pStore->m_aPages[1]->GetItemCount(), 1);
    ASSERT_EQ(m_pStore->PurchaseItem(m_pBuyer, l_pSword, m_pBuyer->m_idSelf, 255, 255), 1);
    EXPECT_EQ(m_pStore->m_aPages[1]->GetItemCount(), 0);
    EXPECT_EQ(l_pSword->m_oidPossessor, m_pBuyer->m_idSelf);
}

TEST_F(StoreTest, TradesAreRefusedToStrangersOtherReceiversAndEmptyPurses)
{
    CQDSItem* l_pSword = Good(kSword, 0);
    CQDSCreature* l_pStranger = NewCreature();
    // The stranger has a player and enough gold and is missing just the AddCustomer call, so that
    // alone is what the refusal can rest on.
    AddPlayer(2, l_pStranger);
    l_pStranger->m_nGold = 1000;
    EXPECT_EQ(m_pStore->PurchaseItem(l_pStranger, l_pSword, l_pStranger->m_idSelf, 255, 255), 0);
    // The receiver is the buyer or a bag of its own, never another creature.
    EXPECT_EQ(m_pStore->PurchaseItem(m_pBuyer, l_pSword, l_pStranger->m_idSelf, 255, 255), 0);
    CQDSItem* l_pOtherBag = NewItem(kBag);
    l_pOtherBag->m_oidPossessor = l_pStranger->m_idSelf;
    EXPECT_EQ(m_pStore->PurchaseItem(m_pBuyer, l_pSword, l_pOtherBag->m_idSelf, 255, 255), 0);
    CQDSItem* l_pOwnBag = NewItem(kBag);
    l_pOwnBag->m_oidPossessor = m_pBuyer->m_idSelf;
    ASSERT_EQ(m_pStore->PurchaseItem(m_pBuyer, l_pSword, l_pOwnBag->m_idSelf, 255, 255), 1);
    // The possessor is the bag, not the creature that carries it.
    EXPECT_EQ(l_pSword->m_oidPossessor, l_pOwnBag->m_idSelf);
    EXPECT_EQ(l_pStranger->m_nGold, 1000);

    // A store with 50 gold does not pay 60, and its gold never drops below 0.
    m_pStore->m_nStoreGold = 50;
    m_pStore->m_nMarkDown = 300;  // the sword fetches 51, capped
    CQDSItem* l_pSold = NewItem(kSword);
    // A second pointer is passed in, so l_pSold still names the item whatever AddItem does with
    // its argument.
    CQDSItem* l_pHeld = l_pSold;
    ASSERT_EQ(m_pBuyer->m_pItemRepository->AddItem(l_pHeld, 255, 255, 0), 1);
    l_pSold->SetPossessor(m_pBuyer->m_idSelf, 0, 0, 1);
    // The price is 51 and the purse holds 50, so the sale fails by one coin and the seller is told
    // by a feedback message.
    EXPECT_EQ(m_pStore->SellItemToStore(m_pBuyer, l_pSold), 0);
    EXPECT_EQ(m_messages.FeedbackNumbers().back(), 249);
    m_pStore->m_nMarkDown = 100;
    m_pStore->m_nStoreGold = 50;
    // Takes out the messages recorded so far, so the single reply counted below belongs to the
    // sale that follows.
    m_messages.Take();
    ASSERT_EQ(m_pStore->SellItemToStore(m_pBuyer, l_pSold), 1);
    // The sword now fetches its full worth: 50 - 20 = 30.
    EXPECT_EQ(m_pStore->m_nStoreGold, 30);
    // The seller's player hears of the sale with the store's purse as it is now.
    const std::vector<SentMessage> l_replies = m_messages.Of(QD_MAJOR_STORE, 3);
    ASSERT_EQ(l_replies.size(), 1u);
    EXPECT_EQ(l_replies[0].m_nPlayer, 1);
    // The body is read in the order it was written: first the item's id, then the purse.
    BodyReader l_reply(l_replies[0]);
    EXPECT_EQ(l_reply.ObjectId(), l_pSold->m_idSelf);
    EXPECT_EQ(l_reply.Int(), 30);
    EXPECT_EQ(m_pStore->GetIsRestrictedBuyItem(kSword), 0);
    // While this list is empty it restricts nothing. With one entry, any base item not on it is
    // refused.
    m_pStore->m_lstWillOnlyBuy.Add(kPotion);
    EXPECT_EQ(m_pStore->GetIsRestrictedBuyItem(kSword), 1);
    EXPECT_EQ(m_pStore->GetIsRestrictedBuyItem(kPotion), 0);
}

TEST_F(StoreTest, StoreFileRoundTripKeepsPagesOrderAndRules)
{
    m_pStore->m_nMarkUp = 130;
    m_pStore->m_nStoreGold = 500;
    m_pStore->m_lstWillNotBuy.Add(kArmour);
    m_pStore->m_lstWillOnlyBuy.Add(kPotion);  // written, but not read while the other list has entries
    m_pStore->SetScript(0, CTavString("on_open"));
    Good(kPotion, 1);
    Good(kTrinket, 0);
    Good(kSword, 0);
    CQDSItem* l_pDear = NewItem(kTrinket);
    // Set before the store takes the item, because goods are placed on a page by their price.
    l_pDear->m_nAddCost = 100;
    ASSERT_EQ(m_pStore->AcquireItem(l_pDear), 1);
    // Both saves go through the same steps and file type, so a difference in the bytes can come
    // only from the stores.
    const auto l_save = [&](CQDSStore* a_pStore, const char* a_pName) {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        l_gff.CreateGFFFile(&l_root, CTavString("UTM "), CTavString("V3.2"));
        EXPECT_EQ(a_pStore->SaveStore(&l_gff, &l_root), 1);
        EXPECT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path(a_pName).c_str())), 1);
        return m_install.ReadFile(a_pName);
    };
    // Page 4 runs from the highest good to the lowest: the dear trinket, the trinket, the potion.
    const std::string l_sFirst = l_save(m_pStore, "store.utm");
    // The first store is gone before the file is read, so the checks below see what the bytes
    // carried. The member is cleared because it would otherwise point at a deleted object.
    delete m_pStore;
    m_pStore = nullptr;

    CResGFF l_gff;
    ASSERT_EQ(l_gff.LoadFromMemory(l_sFirst.data(), static_cast<uint32_t>(l_sFirst.size())), 1);
    CResGFFStructRef l_root;
    l_gff.GetTopLevelStruct(&l_root);
    auto* l_pLoaded = new CQDSStore;
    ASSERT_EQ(l_pLoaded->LoadStore(&l_gff, &l_root, CTavString()), 1);
    EXPECT_EQ(l_pLoaded->m_nMarkUp, 130);
    EXPECT_EQ(l_pLoaded->m_nStoreGold, 500);
    EXPECT_EQ(l_pLoaded->GetIsRestrictedBuyItem(kArmour), 1);
    // Shows that the list of wanted goods was not read: with the potion alone on it, a sword would
    // be refused.
    EXPECT_EQ(l_pLoaded->GetIsRestrictedBuyItem(kSword), 0);
    EXPECT_EQ(std::string(l_pLoaded->m_sScripts[0].CStr()), "on_open");
    ASSERT_EQ(l_pLoaded->m_aPages[4]->GetItemCount(), 3);
    ASSERT_EQ(l_pLoaded->m_aPages[1]->GetItemCount(), 1);
    EXPECT_EQ(l_pLoaded->m_aPages[4]->GetItemAtPos(0)->m_nAddCost, 100);
    EXPECT_EQ(l_pLoaded->m_aPages[4]->GetItemAtPos(2)->m_nBaseItem, kPotion);
    EXPECT_EQ(l_pLoaded->m_aPages[4]->GetItemAtPos(2)->m_bInfinite, 1);
    // Loaded goods belong to the new store, not to the one that was saved.
    EXPECT_EQ(l_pLoaded->m_aPages[4]->GetItemAtPos(1)->m_oidPossessor, l_pLoaded->m_idSelf);
    // Puts back the entry that loading left out; without it the second file would lack it and
    // differ from the first.
    l_pLoaded->m_lstWillOnlyBuy.Add(kPotion);
    // Comparing inside EXPECT_TRUE makes a failure print false and not two binary files.
    EXPECT_TRUE(l_save(l_pLoaded, "second.utm") == l_sFirst);
    delete l_pLoaded;
}

}  // namespace
}  // namespace qdv::test
