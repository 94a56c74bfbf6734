// The trade requests without a trade partner: what is taken, what is refused to the client.
#include <vector>

#include "handlerfixture.h"
#include "serverworld/qdsbarter.h"

namespace qdv::test {
namespace {

// Sends barter messages for a player who has no trade partner and checks the handler's result, the
// replies and the creature's barter record. Two builders write the bodies, an id with two bytes or
// a single bit, and the tests pair them with minor numbers to get whole, misshapen or unknown
// requests.
class BarterRequests : public HandlerTest {
protected:
    static std::vector<uint8_t> ItemRequest(uint8_t a_nMinor, uint32_t a_oidItem)
    {
        return Request(QD_MAJOR_BARTER, a_nMinor, [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(a_oidItem);
            r_message.WriteByte(1);
            r_message.WriteByte(2);
        });
    }
    static std::vector<uint8_t> BitRequest(uint8_t a_nMinor, int a_bValue)
    {
        return Request(QD_MAJOR_BARTER, a_nMinor, [=](CQDSMessage& r_message) { r_message.WriteBool(a_bValue); });
    }
};

TEST_F(BarterRequests, WithoutAPartnerOffersAreRefusedAndTheRestIsHarmless)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    EXPECT_EQ(Send(kAnn, ItemRequest(6, 0x7000)), 1);
    EXPECT_EQ(Send(kAnn, ItemRequest(13, 0x7000)), 1);
    EXPECT_TRUE(m_message.sent.empty());
    // The accepted requests 6 and 13 leave no barter record, so the record found further down was
    // not made by them.
    EXPECT_EQ(l_pAnn->GetBarter(0), nullptr);

    EXPECT_EQ(Send(kAnn, ItemRequest(5, 0x7000)), 1);
    ASSERT_EQ(m_message.sent.size(), 1u);
    EXPECT_TRUE(m_message.WasSent(kAnn, QD_MAJOR_BARTER, 11));

    m_message.sent.clear();
    EXPECT_EQ(Send(kAnn, BitRequest(3, 0)), 0);
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_EQ(Send(kAnn, BitRequest(12, 1)), 1);
    ASSERT_NE(l_pAnn->GetBarter(0), nullptr);
    EXPECT_EQ(l_pAnn->GetBarter(0)->m_bClientFlag, 1);
    EXPECT_EQ(Send(kAnn, BitRequest(12, 0)), 1);
    EXPECT_EQ(l_pAnn->GetBarter(0)->m_bClientFlag, 0);
}

TEST_F(BarterRequests, MalformedAndUnknownRequestsAreRefused)
{
    MakeCreature(kAnn);
    MakeCreature(kBob);
    EXPECT_EQ(Send(kAnn, BitRequest(2, 1)), 0);
    // Only the id is written, without the two bytes ItemRequest adds, so the body ends early and
    // minor 5 gives 0 where the whole request gave 1.
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_BARTER, 5, [](CQDSMessage& r_message) { r_message.WriteObjectId(1); })), 0);
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_BARTER, 7)), 0);
    // A player without a creature has nothing to trade.
    Player(kAnn)->m_nGameObjectId = QD_OBJECT_INVALID;
    EXPECT_EQ(Send(kAnn, BitRequest(9, 1)), 0);
    EXPECT_TRUE(m_message.sent.empty());
}

}  // namespace
}  // namespace qdv::test
