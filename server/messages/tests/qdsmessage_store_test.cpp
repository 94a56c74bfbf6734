// The store panel, trades between two players and the container panels.
#include "senderfixture.h"
#include "serverworld/qdsstore.h"

namespace qdv::test {
namespace {

// One store with fixed prices and one creature under kAnn's control. The numbers set in the
// constructor come back in Prices(), so a change to one of them belongs in both places.
class StoreSenderTest : public SenderTest {
protected:
    StoreSenderTest()
    {
        m_pStore = std::make_unique<CQDSStore>(QD_OBJECT_INVALID);
        m_pStore->m_bBlackMarket = 1;
        m_pStore->m_nBlackMarketMarkDown = 15;
        m_pStore->m_nMarkDown = 10;
        m_pStore->m_nMarkUp = 150;
        m_pStore->m_nStoreGold = -1;
        m_pStore->m_nIdentifyPrice = 100;
        m_pStore->m_nMaxBuyPrice = 5000;
        m_pAnn = MakeCreature("Ann", "Arden");
        Control(kAnn, m_pAnn);
    }
    ~StoreSenderTest() override { m_pStore.reset(); }

    // Front of the store-open payload. Just the mark-up and the mark-down are parameters, because
    // a customer's adjustments change these two; 15, 100, 5000 and -1 repeat the constructor. The
    // cast keeps the bit pattern of a negative mark-up.
    ExpectedWire Prices(int16_t a_nMarkUp, uint8_t a_nMarkDown)
    {
        ExpectedWire l_wire;
        l_wire.U8(2).U16(static_cast<uint16_t>(a_nMarkUp)).U8(a_nMarkDown).U8(15).I32(100).I32(5000).I32(-1);
        return l_wire;
    }

    std::unique_ptr<CQDSStore> m_pStore;
    CQDSCreature* m_pAnn = nullptr;
};

TEST_F(StoreSenderTest, TheStoreOpensWithTheCustomersPricesAndItsBuyList)
{
    // Neither list: the (empty) only-buy list.
    EXPECT_EQ(m_message.SendStoreOpen(kAnn, m_pStore->m_idSelf, 2), 1);
    // The second bit names the list that follows, false for only-buy and true for will-not-buy.
    // The count goes ahead of the entries, so an empty list is a lone 0.
    ExpectOnly(kAnn, QD_MAJOR_STORE, 4, Prices(150, 10).Bit(true).Bit(false).I32(0));

    m_pStore->m_lstWillOnlyBuy.Add(16);
    m_pStore->m_lstWillOnlyBuy.Add(17);
    EXPECT_EQ(m_message.SendStoreOpen(kAnn, m_pStore->m_idSelf, 2), 1);
    ExpectOnly(kAnn, QD_MAJOR_STORE, 4, Prices(150, 10).Bit(true).Bit(false).I32(2).I32(16).I32(17));

    // "WillNotBuy" wins over "WillOnlyBuy"; a customer's adjustments apply, the mark-down not
    // below 0.
    m_pStore->m_lstWillNotBuy.Add(24);
    m_pStore->AddCustomer(Player(kAnn), -20, -30);
    EXPECT_EQ(m_message.SendStoreOpen(kAnn, m_pStore->m_idSelf, 2), 1);
    // 150 - 20 gives 130; 10 - 30 would give -20 and is held at 0.
    ExpectOnly(kAnn, QD_MAJOR_STORE, 4, Prices(130, 0).Bit(true).Bit(true).I32(1).I32(24));

    // No store has this id, so the answer is 0. That sent is empty afterwards also relies on
    // ExpectOnly having dropped the packet before it.
    EXPECT_EQ(m_message.SendStoreOpen(kAnn, 0x7777, 0), 0);
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(StoreSenderTest, TransactionsAndClosing)
{
    EXPECT_EQ(m_message.SendStoreTransaction(kAnn, 1, 0x44, 250), 1);
    ExpectOnly(kAnn, QD_MAJOR_STORE, 3, ExpectedWire().Object(0x44).I32(250));
    EXPECT_EQ(m_message.SendStoreClose(kAnn), 1);
    ExpectHeaderOnly(kAnn, QD_MAJOR_STORE, 6);
    EXPECT_EQ(m_message.SendContainerPanel(kAnn, QD_INVALID_OBJECT_ID, 0), 1);
    // The invalid id goes out unchanged through U32, where ordinary ids use Object().
    ExpectOnly(kAnn, QD_MAJOR_GUI_CONTAINER, 1, ExpectedWire().U32(QD_INVALID_OBJECT_ID).Bit(false));
}

TEST_F(SenderTest, TradeMessagesGoToBothSides)
{
    EXPECT_EQ(m_message.SendBarterStart(kAnn, kBob, 0x21, 0x22), 1);
    ASSERT_EQ(m_message.sent.size(), 2u);
    // Both sides get the two ids in the same order; they are not swapped for the second player.
    ExpectSent(0, kAnn, QD_MAJOR_BARTER, 2, ExpectedWire().Object(0x21).Object(0x22));
    ExpectSent(1, kBob, QD_MAJOR_BARTER, 2, ExpectedWire().Object(0x21).Object(0x22));
    m_message.sent.clear();

    EXPECT_EQ(m_message.SendBarterLock(kBob, kAnn, 0, 1), 1);
    ASSERT_EQ(m_message.sent.size(), 2u);
    ExpectSent(0, kBob, QD_MAJOR_BARTER, 8, ExpectedWire().Bit(false).Bit(true));
    ExpectSent(1, kAnn, QD_MAJOR_BARTER, 8, ExpectedWire().Bit(false).Bit(true));
    m_message.sent.clear();

    // One refusal makes the answer 0, but both are still told.
    m_message.refused = {kBob};
    EXPECT_EQ(m_message.SendBarterAccept(kAnn, kBob, 1, 1), 0);
    // sent counts attempts, so the refused packet for kBob is in it too.
    EXPECT_EQ(m_message.sent.size(), 2u);
    m_message.refused.clear();
    m_message.sent.clear();

    // A side without a player hears nothing of the end.
    EXPECT_EQ(m_message.SendBarterEnd(QD_INVALID_OBJECT_ID, kBob, 0), 1);
    ExpectOnly(kBob, QD_MAJOR_BARTER, 4, ExpectedWire().Bit(false));

    EXPECT_EQ(m_message.SendBarterResponse(kAnn, 7, 5, QD_INVALID_OBJECT_ID), 1);
    ExpectOnly(kAnn, QD_MAJOR_BARTER, 11, ExpectedWire().U8(7).U8(5).U32(QD_INVALID_OBJECT_ID));
}

}  // namespace
}  // namespace qdv::test
