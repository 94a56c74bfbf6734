// The store and gold requests: every buy and sell is answered with the store's gold, the pages
// follow the client, and gold requests that make no sense change nothing.
#include <memory>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "handlerfixture.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsstore.h"

namespace qdv::test {
namespace {

// A test builds the request bytes, passes them through Send and then reads what the server sent
// back from m_message.sent. That list keeps growing, so a test that sends several requests clears
// it before the one whose replies it wants to compare exactly.
class StoreRequests : public HandlerTest {
protected:
    // The item id comes first, then two bytes and last the receiver's id. QD_OBJECT_INVALID as the
    // receiver stands for a buy by the player's own creature. The writer captures both ids by
    // value, so it doesn't depend on the arguments staying alive.
    static std::vector<uint8_t> Buy(uint32_t a_oidItem, uint32_t a_oidReceiver)
    {
        return Request(QD_MAJOR_STORE, 1, [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oidItem);
            r_message.WriteByte(0);
            r_message.WriteByte(0);
            r_message.WriteObjectId(a_oidReceiver);
        });
    }
    // The 7.3 replies: store gold of each.
    std::vector<int32_t> Replies() const
    {
        // The result holds the player each matching reply went to, in sending order. Comparing it
        // with {kAnn} therefore checks two things at once: that exactly one reply went out, and
        // that it went to the player who asked.
        std::vector<int32_t> l_gold;
        for (const HandlerMessage::Sent& r_sent : m_message.sent) {
            if (r_sent.major == QD_MAJOR_STORE && r_sent.minor == 3) {
                l_gold.push_back(r_sent.player);
            }
        }
        return l_gold;
    }
};

TEST_F(StoreRequests, BuyAndSellAreAlwaysAnswered)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    CQDSCreature* l_pBob = MakeCreature(kBob);
    // No store open.
    EXPECT_EQ(Send(kAnn, Buy(l_pBob->m_idSelf, QD_OBJECT_INVALID)), 1);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_STORE, 2, [](CQDSMessage& r_message) { r_message.WriteObjectId(0x7000); })),
              1);
    // Nothing was cleared between the buy and the sell, so one reply for each is expected here.
    EXPECT_EQ(Replies(), (std::vector<int32_t>{kAnn, kAnn}));

    // A store is open, but the receiver is a creature the player's panel does not show.
    auto l_pStore = std::make_unique<CQDSStore>();
    l_pStore->m_nStoreGold = 30;
    // Writing the id into the panel state is enough to make the store count as open for the
    // request.
    Player(kAnn)->m_pStoreState->m_nStoreId = l_pStore->m_idSelf;
    m_message.sent.clear();
    const int32_t l_nGold = l_pAnn->m_nGold;
    EXPECT_EQ(Send(kAnn, Buy(0x7000, l_pBob->m_idSelf)), 1);
    EXPECT_EQ(Replies(), std::vector<int32_t>{kAnn});
    EXPECT_EQ(l_pAnn->m_nGold, l_nGold);
    EXPECT_EQ(l_pStore->m_nStoreGold, 30);
    // A buy cut short is refused unanswered.
    m_message.sent.clear();
    // The message ends after the item id, so the two bytes and the receiver are lacking. The
    // result is 0 here, while the buys above that were read in full but refused gave 1.
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_STORE, 1, [](CQDSMessage& r_message) { r_message.WriteObjectId(1); })), 0);
    EXPECT_TRUE(m_message.sent.empty());
    // The store is a local and is destroyed when the test body ends, while the player belongs to
    // the fixture and lives longer. Without this line the player's panel would still name a store
    // that is gone.
    Player(kAnn)->m_pStoreState->m_nStoreId = QD_OBJECT_INVALID;
}

TEST_F(StoreRequests, ABuyForTheCreatureThePanelShowsIsPaidByTheBuyer)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    // This creature is made without a player of its own. What ties it to the buyer is the owner id
    // written into the other inventory panel below.
    CQDSCreature* l_pBob = MakeCreature();
    auto l_pStore = std::make_unique<CQDSStore>();
    l_pStore->m_nStoreGold = 30;
    l_pStore->AddCustomer(Player(kAnn), 0, 0);
    Player(kAnn)->m_pStoreState->m_nStoreId = l_pStore->m_idSelf;
    Player(kAnn)->m_pOtherInventoryState->m_nOwnerId = l_pBob->m_idSelf;
    // One kind of item, one cell in size, that the store and the creatures can hold.
    CQDRules l_rules;
    l_rules.m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
    l_rules.m_pBaseItemArray->m_pBaseItems = std::make_unique<CQDBaseItem[]>(1);
    l_rules.m_pBaseItemArray->m_nNumBaseItems = 1;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nInvSlotWidth = 1;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nInvSlotHeight = 1;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nBaseCost = 10.0f;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nStackSize = 1;
    // g_pRules is global and is about to point at a local of this test, so the old pointer is kept
    // and put back before l_rules goes out of scope.
    CQDRules* l_pOldRules = g_pRules;
    g_pRules = &l_rules;
    auto* l_pItem = new CQDSItem(QD_OBJECT_INVALID);
    l_pItem->m_nBaseItem = 0;
    ASSERT_EQ(l_pStore->AcquireItem(l_pItem), 1);
    // The price is asked of the store instead of being written down, so the checks below hold for
    // whatever markup applies to the base cost of 10.
    const int32_t l_nPrice = l_pStore->CalculateItemSellPrice(l_pItem, l_pAnn->m_idSelf);
    // A price of 0 would leave the buyer with -1 gold in the next step and would make the
    // successful buy prove nothing about payment.
    ASSERT_GT(l_nPrice, 0);

    // Too poor: feedback 102, nothing changes hands, the reply still goes out.
    l_pAnn->m_nGold = l_nPrice - 1;
    EXPECT_EQ(Send(kAnn, Buy(l_pItem->m_idSelf, l_pBob->m_idSelf)), 1);
    EXPECT_EQ(Replies(), std::vector<int32_t>{kAnn});
    EXPECT_EQ(l_pItem->m_oidPossessor, l_pStore->m_idSelf);
    EXPECT_EQ(m_message.Feedback(), (std::vector<std::pair<int32_t, uint16_t>>{{kAnn, 102}}));

    m_message.sent.clear();
    // Five more than the price shows that exactly the price is taken. With a price of 12, the
    // buyer would start with 17 and end with 5, and the store would go from 30 to 42.
    l_pAnn->m_nGold = l_nPrice + 5;
    EXPECT_EQ(Send(kAnn, Buy(l_pItem->m_idSelf, l_pBob->m_idSelf)), 1);
    EXPECT_EQ(Replies(), std::vector<int32_t>{kAnn});
    // The item goes to the receiver, but the gold comes from the creature of the player who sent
    // the request.
    EXPECT_EQ(l_pItem->m_oidPossessor, l_pBob->m_idSelf);
    EXPECT_EQ(l_pAnn->m_nGold, 5);
    EXPECT_EQ(l_pStore->m_nStoreGold, 30 + l_nPrice);
    // Calling back() on an empty vector is undefined, so the test has to stop here if no feedback
    // was sent.
    ASSERT_FALSE(m_message.Feedback().empty());
    EXPECT_EQ(m_message.Feedback().back(), (std::pair<int32_t, uint16_t>{kAnn, 103}));
    Player(kAnn)->m_pStoreState->m_nStoreId = QD_OBJECT_INVALID;
    // Locals are destroyed in reverse order, so l_rules would go before l_pStore if this were left
    // to the end of the scope. Resetting the store here destroys it while the test's rules are
    // still in place.
    l_pStore.reset();
    g_pRules = l_pOldRules;
}

// The creature's store checks run for the player's own buys and sells: each refusal tells the
// player why, nothing changes hands, and the reply still carries the store's gold.
TEST_F(StoreRequests, RefusedBuysAndSellsTellThePlayerWhy)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    auto l_pStore = std::make_unique<CQDSStore>();
    l_pStore->m_nStoreGold = 500;
    l_pStore->AddCustomer(Player(kAnn), 0, 0);
    Player(kAnn)->m_pStoreState->m_nStoreId = l_pStore->m_idSelf;
    CQDRules l_rules;
    l_rules.m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
    l_rules.m_pBaseItemArray->m_pBaseItems = std::make_unique<CQDBaseItem[]>(1);
    l_rules.m_pBaseItemArray->m_nNumBaseItems = 1;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nInvSlotWidth = 1;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nInvSlotHeight = 1;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nBaseCost = 10.0f;
    l_rules.m_pBaseItemArray->m_pBaseItems[0].m_nStackSize = 1;
    CQDRules* l_pOldRules = g_pRules;
    g_pRules = &l_rules;

    // A buy for the player's own creature without the gold for it.
    auto* l_pWare = new CQDSItem(QD_OBJECT_INVALID);
    l_pWare->m_nBaseItem = 0;
    ASSERT_EQ(l_pStore->AcquireItem(l_pWare), 1);
    // One gold short of the price is the closest amount that must still be refused.
    l_pAnn->m_nGold = l_pStore->CalculateItemSellPrice(l_pWare, l_pAnn->m_idSelf) - 1;
    const int32_t l_nGold = l_pAnn->m_nGold;
    EXPECT_EQ(Send(kAnn, Buy(l_pWare->m_idSelf, QD_OBJECT_INVALID)), 1);
    EXPECT_EQ(Replies(), std::vector<int32_t>{kAnn});
    EXPECT_EQ(m_message.Feedback(), (std::vector<std::pair<int32_t, uint16_t>>{{kAnn, 102}}));
    EXPECT_EQ(l_pWare->m_oidPossessor, l_pStore->m_idSelf);
    EXPECT_EQ(l_pAnn->m_nGold, l_nGold);

    // Sells of an item the creature carries.
    struct Case {
        const char* name;
        int32_t plot;
        int32_t stolen;
        int32_t cursed;
        uint16_t feedback;
    };
    // Each case sets just one of the three flags, so the feedback number shows which check refused
    // the sale: 99 for plot, 250 for stolen and 101 for cursed.
    for (const Case& l_case : {Case{"Plot", 1, 0, 0, 99}, Case{"Stolen", 0, 1, 0, 250}, Case{"Cursed", 0, 0, 1, 101}}) {
        SCOPED_TRACE(l_case.name);
        auto* l_pItem = new CQDSItem(QD_OBJECT_INVALID);
        l_pItem->m_nBaseItem = 0;
        l_pItem->m_bPlot = l_case.plot;
        l_pItem->m_bStolen = l_case.stolen;
        l_pItem->m_bCursed = l_case.cursed;
        // AddItem is given a separate pointer variable, so l_pItem keeps naming this item for the
        // checks below.
        CQDSItem* l_pPlaced = l_pItem;
        // The refused items of earlier cases stay in the repository, so the third item is added
        // beside two others. kAnyCell leaves the choice of a free cell to the repository.
        ASSERT_NE(l_pAnn->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                     CQDSItemRepository::kAnyCell, 0),
                  0);
        // The possessor is set by hand to match the repository the item was put in. The check
        // after the sale compares against this value.
        l_pItem->m_oidPossessor = l_pAnn->m_idSelf;
        m_message.sent.clear();
        EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_STORE, 2,
                                     [&](CQDSMessage& r_message) { r_message.WriteObjectId(l_pItem->m_idSelf); })),
                  1);
        EXPECT_EQ(Replies(), std::vector<int32_t>{kAnn});
        EXPECT_EQ(m_message.Feedback(), (std::vector<std::pair<int32_t, uint16_t>>{{kAnn, l_case.feedback}}));
        EXPECT_EQ(l_pItem->m_oidPossessor, l_pAnn->m_idSelf);
        EXPECT_EQ(l_pStore->m_nStoreGold, 500);
    }
    Player(kAnn)->m_pStoreState->m_nStoreId = QD_OBJECT_INVALID;
    l_pStore.reset();
    g_pRules = l_pOldRules;
}

TEST_F(StoreRequests, PagesFollowTheClient)
{
    CQDSStorePanelState& r_panel = *Player(kAnn)->m_pStoreState;
    // Starting from page 3 makes the reset visible: choosing tab 2 must bring the page back to 0.
    // From page 0 the check would pass without any reset.
    r_panel.m_nTabPage = 3;
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_STORE, 4, [](CQDSMessage& r_message) { r_message.WriteByte(2); })), 0);
    EXPECT_EQ(r_panel.m_nTab, 2);
    EXPECT_EQ(r_panel.m_nTabPage, 0);
    // The result is 0 for the two page requests and for the unknown minor 9 alike, so the panel's
    // fields are what shows that a request was carried out.
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_STORE, 5, [](CQDSMessage& r_message) { r_message.WriteByte(1); })), 0);
    EXPECT_EQ(r_panel.m_nTabPage, 1);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_STORE, 9)), 0);
}

TEST_F(StoreRequests, GoldRequestsAreReadWholeAndNonsenseChangesNothing)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    l_pAnn->m_nGold = 40;
    struct Case {
        const char* name;
        uint32_t target;
        int32_t amount;
        bool grid;
        int floats;
    };
    // The first case has a bad amount. The other two name no target: one sends three floats and
    // the two grid bytes, the other sends neither.
    for (const Case& l_case : {Case{"Negative", 0x7000, -5, false, 0}, Case{"OnTheGround", QD_OBJECT_INVALID, 10, true, 3},
                               Case{"GroundWithoutPoint", QD_OBJECT_INVALID, 10, false, 0}}) {
        SCOPED_TRACE(l_case.name);
        const int l_nResult = Send(kAnn, Request(QD_MAJOR_GOLD, 1, [&](CQDSMessage& r_message) {
                                       r_message.WriteObjectId(l_case.target);
                                       r_message.WriteInt(l_case.amount);
                                       r_message.WriteBool(l_case.grid ? 1 : 0);
                                       for (int i = 0; i < l_case.floats; ++i) {
                                           r_message.WriteFloat(1.0f);
                                       }
                                       // The two grid bytes follow the floats and are present only
                                       // when the flag was written as 1. The second case thus
                                       // sends the id, 10, 1, three times 1.0, and then 1 and 2.
                                       if (l_case.grid) {
                                           r_message.WriteByte(1);
                                           r_message.WriteByte(2);
                                       }
                                   }));
        EXPECT_EQ(l_nResult, 0);
        EXPECT_EQ(l_pAnn->m_nGold, 40);
    }
}

}  // namespace
}  // namespace qdv::test
