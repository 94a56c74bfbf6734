/*
 * Puts a creature's gold, store sales and player-to-player barters through their limits and
 * refusals. A test sets up creatures and objects by writing their fields, makes the call under
 * test, then checks three kinds of trace: the return value, the state left on the objects, and
 * what was recorded as sent to the players or queued as an action. The recorded messages build up
 * during a test, so a check that nothing was sent has to clear them first or run before anything
 * is sent. The sale and barter refusals are tables of cases run through one shared body.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "restfixture.h"
#include "serverapp/qdsplayerrecords.h"
#include "servermessages/qdsmessagemajors.h"
#include "serverworld/qdsbarter.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"

namespace qdv::test {
namespace {

using Ids = std::vector<uint32_t>;

class GoldTest : public RestTest {
protected:
    // Gives the first integer of the latest feedback with this number. The -1 means no such
    // feedback was recorded, which keeps a missing report apart from a reported amount.
    int32_t AmountOf(int32_t a_nNumber)
    {
        const SentFeedback* l_pRecord = Last(a_nNumber);
        return l_pRecord != nullptr ? l_pRecord->m_integers[0] : -1;
    }
    // The reasons of the refused trade requests (barter answers, major 35 minor 11, of kind 1).
    std::vector<uint8_t> Refusals()
    {
        std::vector<uint8_t> l_reasons;
        for (const SentMessage& r_sent : m_messages.Of(QD_MAJOR_BARTER, 11)) {
            WireDecoder l_in = r_sent.Reader();
            // The decoder moves forward with each read: the first byte is the kind, and the reason
            // is the byte after it. An answer of another kind adds nothing to the list, so an
            // empty result means no refusal was sent.
            if (l_in.Byte() == 1) {
                l_reasons.push_back(l_in.Byte());
            }
        }
        return l_reasons;
    }
    // The other side of the creature's open trade (invalid without one).
    static uint32_t TradePartner(CQDSCreature* a_pCreature)
    {
        // With 0 the result may be null, hence the check below. The set-ups further down pass 1
        // and use the result at once, so they count on getting an object even when no trade exists
        // yet.
        CQDSBarter* l_pBarter = a_pCreature->GetBarter(0);
        return l_pBarter != nullptr ? l_pBarter->m_oidOther : QD_OBJECT_INVALID;
    }
};

TEST_F(GoldTest, ThePurseStopsAtTheCapAndReportsOnlyWhatChanged)
{
    CQDSCreature* l_pCreature = AddPlayerCreature(5.0f, 5.0f);
    // Nine short of the cap of 999999999, so adding 100 can take in 9, and the feedback must carry
    // that 9, not the 100 asked for.
    l_pCreature->SetGold(999999990);
    l_pCreature->AddGold(100, 1);
    EXPECT_EQ(l_pCreature->m_nGold, CQDSCreature::kMaxGold);
    EXPECT_EQ(AmountOf(148), 9);
    // Nothing fits any more: nothing is reported.
    m_messages.Clear();
    // The purse is already full, and 999999999 + 2147483647 does not fit in 32 signed bits. A
    // plain sum checked against the cap afterwards would overflow, so the room left has to limit
    // the amount.
    l_pCreature->AddGold(2147483647, 1);
    EXPECT_EQ(l_pCreature->m_nGold, CQDSCreature::kMaxGold);
    EXPECT_TRUE(m_messages.Feedback().empty());

    l_pCreature->SetGold(30);
    // Taking 100 from 30 empties the purse without going negative, and the report gives the 30
    // really taken.
    l_pCreature->RemoveGold(100, 1);
    EXPECT_EQ(l_pCreature->m_nGold, 0);
    EXPECT_EQ(AmountOf(149), 30);
    // SetGold is held to the same range at both ends: 2000000000 becomes the cap and -5 becomes 0.
    l_pCreature->SetGold(2000000000);
    EXPECT_EQ(l_pCreature->m_nGold, CQDSCreature::kMaxGold);
    l_pCreature->SetGold(-5);
    EXPECT_EQ(l_pCreature->m_nGold, 0);
}

TEST_F(GoldTest, GivingMoreGoldThanHeldDropsAPileOfWhatIsHeld)
{
    CQDSCreature* l_pCreature = AddPlayerCreature(5.0f, 5.0f);
    l_pCreature->SetGold(200);
    CQDSLocation l_there;
    l_there.m_oidArea = m_pArea->m_idSelf;
    l_there.m_vPosition[0] = 6.0f;
    l_there.m_vPosition[1] = 5.0f;
    ASSERT_EQ(l_pCreature->GiveGold(QD_OBJECT_INVALID, &l_there, 500, 0, 0, 0), 1);
    ASSERT_FALSE(QueuedIds(l_pCreature).empty());
    CTavLinkedList<CQDSActionNode>& r_queue = l_pCreature->GetActionQueue();
    CQDSItem* l_pPile = nullptr;
    // Looks through the parameters of the queued actions until one resolves to an item, so the
    // test does not depend on which action or parameter position carries the pile. GetNext moves
    // the position on, so the node is fetched in the body before it runs.
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr && l_pPile == nullptr; r_queue.GetNext(l_pos)) {
        CQDSActionNode* l_pNode = r_queue.GetAtPos(l_pos);
        for (int i = 0; i < l_pNode->m_nParamCount && l_pPile == nullptr; ++i) {
            l_pPile = GetServerItem(l_pNode->GetObjectId(i));
        }
    }
    ASSERT_NE(l_pPile, nullptr);
    EXPECT_EQ(l_pPile->m_nBaseItem, 76);
    // 500 was asked for but 200 was held, so the pile is 200. The request still succeeds, whereas
    // the request for 0 below returns 0.
    EXPECT_EQ(l_pPile->m_nStackSize, 200);
    EXPECT_EQ(l_pCreature->GiveGold(QD_OBJECT_INVALID, &l_there, 0, 0, 0, 0), 0);
}

// One row of the sale table: the flags of the item and the store, the answer of CanSellToStore and
// the feedback numbers the seller must receive. An empty list demands silence.
struct SaleCase {
    const char* m_pName;
    bool m_bStolen;
    bool m_bBlackMarket;
    bool m_bPlot;
    bool m_bCursed;
    int m_nAnswer;
    std::vector<int32_t> m_feedback;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// SaleCase. Failures then show the case name instead of raw bytes.
void PrintTo(const SaleCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class Sales : public GoldTest, public ::testing::WithParamInterface<SaleCase> {};

TEST_P(Sales, StolenGoodsSellOnlyOnTheBlackMarketAndPlotItemsNever)
{
    const SaleCase& r_case = GetParam();
    CQDSCreature* l_pSeller = AddPlayerCreature(5.0f, 5.0f);
    auto* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
    l_pStore->m_bBlackMarket = r_case.m_bBlackMarket ? 1 : 0;
    CQDSItem* l_pItem = GiveItem(l_pSeller);
    l_pItem->m_bStolen = r_case.m_bStolen ? 1 : 0;
    l_pItem->m_bPlot = r_case.m_bPlot ? 1 : 0;
    l_pItem->m_bCursed = r_case.m_bCursed ? 1 : 0;
    EXPECT_EQ(l_pSeller->CanSellToStore(l_pItem->m_idSelf, l_pStore->m_idSelf), r_case.m_nAnswer);
    // Compares the whole list, so an extra message fails the case just as a missing one does.
    EXPECT_EQ(NumbersTo(l_pSeller->m_idSelf), r_case.m_feedback);
}

// The black market lifts the refusal of stolen goods (250) but not that of plot items (99), and a
// cursed item is refused with 101. The names become part of the test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, Sales,
                         ::testing::Values(SaleCase{"Plain", false, false, false, false, 1, {}},
                                           SaleCase{"StolenAtAnHonestStore", true, false, false, false, 0, {250}},
                                           SaleCase{"StolenAtTheBlackMarket", true, true, false, false, 1, {}},
                                           SaleCase{"PlotAtTheBlackMarket", false, true, true, false, 0, {99}},
                                           SaleCase{"Cursed", false, false, false, true, 0, {101}}),
                         [](const ::testing::TestParamInfo<SaleCase>& a_info) { return a_info.param.m_pName; });

TEST_F(GoldTest, AnItemSomeoneElseHoldsIsNotTheSellersToSell)
{
    CQDSCreature* l_pSeller = AddPlayerCreature(5.0f, 5.0f);
    CQDSCreature* l_pStranger = AddCreature(6.0f, 5.0f);
    auto* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
    CQDSItem* l_pItem = GiveItem(l_pStranger);
    EXPECT_EQ(l_pSeller->CanSellToStore(l_pItem->m_idSelf, l_pStore->m_idSelf), 0);
    // An id this test gives to no object is answered with the same plain 0 as another creature's
    // item.
    EXPECT_EQ(l_pSeller->CanSellToStore(0x7654, l_pStore->m_idSelf), 0);
}

TEST_F(GoldTest, AnItemInTheChestThePlayerHasOpenSells)
{
    CQDSCreature* l_pSeller = AddPlayerCreature(5.0f, 5.0f);
    auto* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
    auto l_pChest = std::make_unique<CQDSPlaceable>();
    CQDSItem* l_pGem = NewItem(QD_OBJECT_INVALID, 4, QD_OBJECT_INVALID);
    ASSERT_EQ(l_pChest->AcquireItem(l_pGem, QD_OBJECT_INVALID, 0, 0, 0), 1);
    // Asked once before the chest is open and once after. Between the two calls just the player's
    // open container id changes, so that id alone turns the answer from 0 to 1.
    EXPECT_EQ(l_pSeller->CanSellToStore(l_pGem->m_idSelf, l_pStore->m_idSelf), 0);
    CQDSPlayer* l_pPlayer = GetServerTavApp()->GetPlayerByObjectId(l_pSeller->m_idSelf);
    l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId = l_pChest->m_idSelf;
    EXPECT_EQ(l_pSeller->CanSellToStore(l_pGem->m_idSelf, l_pStore->m_idSelf), 1);
}

TEST_F(GoldTest, GoldGoesOnlyIntoAPlaceableThatHasAnInventory)
{
    CQDSCreature* l_pGiver = AddPlayerCreature(5.0f, 5.0f);
    l_pGiver->SetGold(50);
    auto l_pStatue = std::make_unique<CQDSPlaceable>();
    l_pStatue->m_bHasInventory = 0;
    EXPECT_EQ(l_pGiver->GiveGold(l_pStatue->m_idSelf, nullptr, 10, 0, 0, 0), 0);
    // A refused gift must leave no action behind. This also makes the last check meaningful, since
    // the queue is known to be empty before the second try.
    EXPECT_TRUE(QueuedIds(l_pGiver).empty());
    l_pStatue->m_bHasInventory = 1;
    EXPECT_EQ(l_pGiver->GiveGold(l_pStatue->m_idSelf, nullptr, 10, 0, 0, 0), 1);
    EXPECT_FALSE(QueuedIds(l_pGiver).empty());
}

TEST_F(GoldTest, AStoreClosesWhenTheBuyerWalksMoreThanTwoUnitsAway)
{
    CQDSCreature* l_pBuyer = AddPlayerCreature(5.0f, 5.0f);
    auto* l_pStore = new CQDSStore(QD_OBJECT_INVALID);
    CQDSPlayer* l_pPlayer = GetServerTavApp()->GetPlayerByObjectId(l_pBuyer->m_idSelf);
    l_pPlayer->m_pStoreState->m_nStoreId = l_pStore->m_idSelf;
    // The distance is measured from where the buyer stood when the store opened; the store itself
    // is given no position here.
    l_pPlayer->m_pStoreState->m_vOpenPosition[0] = 5.0f;
    l_pPlayer->m_pStoreState->m_vOpenPosition[1] = 5.0f;

    // Exactly 2 units from the opening point, and 5 and 7 are exact as floats, so this tests the
    // limit itself: the store must stay open. At 7.01 it closes.
    l_pBuyer->SetPosition(7.0f, 5.0f, 0.0f, 0);
    l_pBuyer->CloseDistantInteractions(1);
    EXPECT_EQ(m_messages.Count(QD_MAJOR_STORE, 6), 0u);
    EXPECT_EQ(l_pPlayer->m_pStoreState->m_nStoreId, l_pStore->m_idSelf);

    l_pBuyer->SetPosition(7.01f, 5.0f, 0.0f, 0);
    l_pBuyer->CloseDistantInteractions(1);
    EXPECT_EQ(m_messages.Count(QD_MAJOR_STORE, 6), 1u);
    // Closing has three effects: one message to the player, the store id reset, and event 23 for
    // the store.
    EXPECT_EQ(l_pPlayer->m_pStoreState->m_nStoreId, QD_OBJECT_INVALID);
    EXPECT_EQ(ScriptEventsTo(l_pStore->m_idSelf), (std::vector<uint32_t>{23}));
}

// ---- Barter ----

enum class BarterSetUp { Missing, Self, Monster, Henchman, DeadTarget, Ignoring, Trading, SelfTrading, Far, Near };

struct BarterCase {
    const char* m_pName;
    BarterSetUp m_setUp;
    int m_nAnswer;
    std::vector<uint8_t> m_refusals;
};

void PrintTo(const BarterCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class Barters : public GoldTest, public ::testing::WithParamInterface<BarterCase> {};

TEST_P(Barters, TheRefusalNamesTheReason)
{
    const BarterSetUp l_setUp = GetParam().m_setUp;
    CQDSCreature* l_pTrader = AddPlayerCreature(5.0f, 5.0f);
    // Near partners stand 0.5 units away, the far one 20 units.
    CQDSCreature* l_pPartner = AddPlayerCreature(l_setUp == BarterSetUp::Far ? 25.0f : 5.5f, 5.0f);
    CQDSCreature* l_pThird = AddPlayerCreature(6.0f, 6.0f);
    uint32_t l_oidTarget = l_pPartner->m_idSelf;
    switch (l_setUp) {
    // No object in this test has this id.
    case BarterSetUp::Missing: l_oidTarget = 0x7654; break;
    case BarterSetUp::Self: l_oidTarget = l_pTrader->m_idSelf; break;
    case BarterSetUp::Monster: l_pPartner->m_bPlayerCharacter = 0; break;
    case BarterSetUp::Henchman:
        l_pPartner->m_bPlayerCharacter = 0;
        // Having the trader as master is the one difference from Monster, and it changes the
        // reason from 1 to 6.
        l_pPartner->m_oidMaster = l_pTrader->m_idSelf;
        break;
    case BarterSetUp::DeadTarget: l_pPartner->m_nCurrentHitPoints = -20; break;
    case BarterSetUp::Ignoring: l_pPartner->AddIgnoredInviter(l_pTrader->m_idSelf); break;
    // Opens a trade on one side only: the partner is busy with the third creature, which has no
    // barter of its own.
    case BarterSetUp::Trading: l_pPartner->GetBarter(1)->StartBarter(l_pThird->m_idSelf, 1); break;
    case BarterSetUp::SelfTrading: l_pTrader->GetBarter(1)->StartBarter(l_pThird->m_idSelf, 1); break;
    // A creature free to act would walk over and the call would succeed, as
    // ATraderOutOfReachWalksOverToTrade shows. Taking away command forces the out-of-reach
    // refusal, reason 5.
    case BarterSetUp::Far: l_pTrader->m_bCommandable = 0; break;
    case BarterSetUp::Near: break;
    }
    EXPECT_EQ(l_pTrader->StartBarter(l_oidTarget, QD_OBJECT_INVALID, 0), GetParam().m_nAnswer);
    EXPECT_EQ(Refusals(), GetParam().m_refusals);
    if (l_setUp != BarterSetUp::Near) {
        EXPECT_EQ(m_messages.Count(QD_MAJOR_BARTER, 2), 0u);
    }
    if (l_setUp == BarterSetUp::Near) {
        EXPECT_EQ(TradePartner(l_pTrader), l_pPartner->m_idSelf);
        EXPECT_EQ(TradePartner(l_pPartner), l_pTrader->m_idSelf);
        EXPECT_EQ(l_pTrader->GetBarter(0)->m_bInitiator, 1);
        // Both players' clients are told, naming the requester first.
        const std::vector<SentMessage> l_starts = m_messages.Of(QD_MAJOR_BARTER, 2);
        ASSERT_EQ(l_starts.size(), 2u);
        WireDecoder l_in = l_starts[0].Reader();
        EXPECT_EQ(l_in.ObjectId(), l_pTrader->m_idSelf);
        EXPECT_EQ(l_in.ObjectId(), l_pPartner->m_idSelf);
    } else if (l_setUp != BarterSetUp::SelfTrading) {
        EXPECT_EQ(TradePartner(l_pTrader), QD_OBJECT_INVALID);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Barters,
                         ::testing::Values(BarterCase{"Missing", BarterSetUp::Missing, 0, {1}},
                                           BarterCase{"Self", BarterSetUp::Self, 0, {1}},
                                           BarterCase{"Monster", BarterSetUp::Monster, 0, {1}},
                                           BarterCase{"Henchman", BarterSetUp::Henchman, 0, {6}},
                                           BarterCase{"DeadTarget", BarterSetUp::DeadTarget, 0, {1}},
                                           BarterCase{"Ignoring", BarterSetUp::Ignoring, 0, {4}},
                                           BarterCase{"Trading", BarterSetUp::Trading, 0, {2}},
                                           BarterCase{"SelfTrading", BarterSetUp::SelfTrading, 0, {3}},
                                           BarterCase{"FarAndHeld", BarterSetUp::Far, 0, {5}},
                                           BarterCase{"Near", BarterSetUp::Near, 1, {}}),
                         [](const ::testing::TestParamInfo<BarterCase>& a_info) { return a_info.param.m_pName; });

TEST_F(GoldTest, AnOfferedItemThatIsNotTheTradersStaysWhereItIs)
{
    CQDSCreature* l_pTrader = AddPlayerCreature(5.0f, 5.0f);
    CQDSCreature* l_pPartner = AddPlayerCreature(5.5f, 5.0f);
    CQDSItem* l_pForeign = GiveItem(l_pPartner);
    // The trade opens; the partner's item stays in the partner's pack, off the trade.
    EXPECT_EQ(l_pTrader->StartBarter(l_pPartner->m_idSelf, l_pForeign->m_idSelf, 0), 1);
    EXPECT_EQ(TradePartner(l_pTrader), l_pPartner->m_idSelf);
    EXPECT_EQ(l_pPartner->m_pItemRepository->ContainsItem(l_pForeign, 1), 1);
    EXPECT_EQ(l_pTrader->m_pItemRepository->ContainsItem(l_pForeign, 1), 0);
    EXPECT_EQ(l_pTrader->GetBarter(0)->GetOffer()->GetItemCount(), 0);

    // A trader's own item goes from its pack onto its side of the trade.
    CQDSCreature* l_pSeller = AddPlayerCreature(8.0f, 5.0f);
    CQDSCreature* l_pBuyer = AddPlayerCreature(8.5f, 5.0f);
    CQDSItem* l_pOwn = GiveItem(l_pSeller);
    EXPECT_EQ(l_pSeller->StartBarter(l_pBuyer->m_idSelf, l_pOwn->m_idSelf, 0), 1);
    EXPECT_EQ(l_pSeller->m_pItemRepository->ContainsItem(l_pOwn, 1), 0);
    EXPECT_EQ(l_pSeller->GetBarter(0)->GetOffer()->ContainsItem(l_pOwn, 1), 1);
    EXPECT_EQ(l_pOwn->m_oidBarterOwner, l_pSeller->m_idSelf);
}

TEST_F(GoldTest, ATraderOutOfReachWalksOverToTrade)
{
    CQDSCreature* l_pTrader = AddPlayerCreature(5.0f, 5.0f);
    CQDSCreature* l_pPartner = AddPlayerCreature(25.0f, 5.0f);
    EXPECT_EQ(l_pTrader->StartBarter(l_pPartner->m_idSelf, QD_OBJECT_INVALID, 0), 1);
    // The call succeeds by queueing action 59; the trade has not opened at this point.
    EXPECT_EQ(QueuedIds(l_pTrader), (Ids{59}));
    // Already on its way: the second try is refused as out of reach.
    EXPECT_EQ(l_pTrader->StartBarter(l_pPartner->m_idSelf, QD_OBJECT_INVALID, 1), 0);
    EXPECT_EQ(Refusals(), std::vector<uint8_t>{5});
}

TEST_F(GoldTest, GoldOfferedInATradeReachesTheOtherTraderOnAcceptance)
{
    CQDSCreature* l_pTrader = AddPlayerCreature(5.0f, 5.0f);
    CQDSCreature* l_pPartner = AddPlayerCreature(5.5f, 5.0f);
    l_pTrader->SetGold(100);
    l_pPartner->SetGold(10);
    ASSERT_EQ(l_pTrader->StartBarter(l_pPartner->m_idSelf, QD_OBJECT_INVALID, 0), 1);
    // Dropped on the trader's own barter grid: the pile goes onto its side of the trade.
    EXPECT_EQ(l_pTrader->GiveGold(l_pPartner->m_idSelf, nullptr, 40, 1, 0, 0), 1);
    // The gold leaves the purse when it is offered, 100 - 40 = 60, not when the trade completes.
    EXPECT_EQ(l_pTrader->m_nGold, 60);
    ASSERT_EQ(l_pTrader->GetBarter(0)->GetOffer()->GetItemCount(), 1);
    // Both lists are locked before either side accepts, which is why these are two loops and not
    // one.
    for (CQDSCreature* l_pSide : {l_pTrader, l_pPartner}) {
        ASSERT_EQ(l_pSide->GetBarter(0)->SetListLocked(1), 1);
    }
    for (CQDSCreature* l_pSide : {l_pTrader, l_pPartner}) {
        ASSERT_EQ(l_pSide->GetBarter(0)->SetListAccepted(1), 1);
    }
    EXPECT_EQ(TradePartner(l_pTrader), QD_OBJECT_INVALID);
    // Still 60, so acceptance does not charge the trader twice. The partner gets 10 + 40 = 50, and
    // the 110 held at the start is all accounted for.
    EXPECT_EQ(l_pTrader->m_nGold, 60);
    EXPECT_EQ(l_pPartner->m_nGold, 50);
}

}  // namespace
}  // namespace qdv::test
