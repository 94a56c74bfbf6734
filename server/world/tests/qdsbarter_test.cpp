/*
 * Plays trades between two creatures and checks what becomes of the offered items, the locks and
 * acceptances, and the messages sent to both players. Each creature holds its own CQDSBarter, and
 * the fixture starts both so that they point at each other. A trade then runs in a fixed order:
 * offer, lock on both sides, accept on both sides, with the second acceptance making the exchange.
 * The message log is shared by all steps and is emptied when read, so tests empty it just before
 * the step whose messages they compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serverarea/qdsarea.h"
#include "serverworld/qdsbarter.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// The trade's messages (35.x) sent since the last call, one line each: the end (4), the lock (8)
// and the acceptance (10) with the player they went to, and the answers (11) with their code and
// trade state.
std::vector<std::string> TakeBarterLines(MessageLog& r_log)
{
    std::vector<std::string> l_lines;
    // Taking empties the whole log, messages of other majors included. A test that wants those,
    // such as the inventory message of an offer, must look at them before it calls this.
    for (const SentMessage& r_sent : r_log.Take()) {
        if (r_sent.m_nMajor != QD_MAJOR_BARTER) {
            continue;
        }
        BodyReader l_body(r_sent);
        const std::string l_sPlayer = std::to_string(r_sent.m_nPlayer);
        switch (r_sent.m_nMinor) {
        case 4:
            l_lines.push_back("ended " + l_sPlayer + " " + std::to_string(l_body.Bool()));
            break;
        case 8:
        case 10: {
            // The two flags are read in separate statements because the reader moves on with each
            // call. Inside one expression the order of the reads would not be fixed and the flags
            // could change places.
            const bool l_bInitiator = l_body.Bool();
            const bool l_bValue = l_body.Bool();
            l_lines.push_back((r_sent.m_nMinor == 8 ? "lock " : "accept ") + l_sPlayer + " " +
                              std::to_string(l_bInitiator) + " " + std::to_string(l_bValue));
            break;
        }
        case 11: {
            // Code first, then state, again in separate reads for the order's sake.
            const int l_nCode = l_body.Byte();
            const int l_nState = l_body.Byte();
            l_lines.push_back("status " + l_sPlayer + " " + std::to_string(l_nCode) + " " + std::to_string(l_nState));
            break;
        }
        default:
            break;
        }
    }
    return l_lines;
}

// Two players' creatures in one area with a trade open between them; the first started it.
class BarterTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        m_pArea = new CQDSArea(CResRef("market"), 0, QD_OBJECT_INVALID);
        m_pSeller = Trader(1, 2.0f);
        m_pBuyer = Trader(2, 5.0f);
        // The 1 makes the seller the initiator and the 0 makes the buyer the other side. This
        // choice decides which bits of GetState and which initiator flags the tests expect.
        m_pSeller->GetBarter(1)->StartBarter(m_pBuyer->m_idSelf, 1);
        m_pBuyer->GetBarter(1)->StartBarter(m_pSeller->m_idSelf, 0);
    }

    // Area and position are written straight into the creature. The x values 2 and 5 keep the
    // traders apart, so the place of a dropped item shows whose feet it lies at.
    CQDSCreature* Trader(int32_t a_nPlayer, float a_fX)
    {
        CQDSCreature* l_pCreature = NewCreature();
        AddPlayer(a_nPlayer, l_pCreature);
        l_pCreature->m_oidArea = m_pArea->m_idSelf;
        l_pCreature->m_vPosition[0] = a_fX;
        l_pCreature->m_vPosition[2] = 1.0f;
        return l_pCreature;
    }

    // Puts the item in the pack and names the creature as its possessor. Both are needed for a
    // normal carried item, as an offer is refused for an item its trader does not possess.
    CQDSItem* Carried(CQDSCreature* a_pCreature, int32_t a_nBaseItem)
    {
        CQDSItem* l_pItem = NewItem(a_nBaseItem);
        // An EXPECT and not an ASSERT, because a fatal assertion cannot stand in a function that
        // returns a value.
        EXPECT_EQ(a_pCreature->m_pItemRepository->AddItem(l_pItem, 255, 255, 0), 1);
        l_pItem->SetPossessor(a_pCreature->m_idSelf, 0, 0, l_pItem->m_nStackSize);
        return l_pItem;
    }

    // AddItem takes the cell by reference; the tests do not care where it ends up, only whether
    // the offer was taken, 1 or 0.
    int Offer(CQDSCreature* a_pCreature, CQDSItem* a_pItem)
    {
        uint8_t l_nX = 0;
        uint8_t l_nY = 0;
        return a_pCreature->GetBarter(0)->AddItem(a_pItem->m_idSelf, l_nX, l_nY);
    }

    CQDSArea* m_pArea = nullptr;
    CQDSCreature* m_pSeller = nullptr;
    CQDSCreature* m_pBuyer = nullptr;
};

TEST_F(BarterTest, LockingAndAcceptingOnBothSidesExchangesTheOffers)
{
    CQDSBarter* l_pSeller = m_pSeller->GetBarter(0);
    CQDSBarter* l_pBuyer = m_pBuyer->GetBarter(0);
    CQDSItem* l_pSword = Carried(m_pSeller, kSword);
    // Drops the messages of the setup, so that exactly one inventory message can be expected
    // below.
    m_messages.Take();
    ASSERT_EQ(Offer(m_pSeller, l_pSword), 1);
    // The offering player's inventory hears of the offer (12.15).
    const std::vector<SentMessage> l_offered = m_messages.Of(QD_MAJOR_INVENTORY, 15);
    ASSERT_EQ(l_offered.size(), 1u);
    EXPECT_EQ(l_offered[0].m_nPlayer, 1);
    BodyReader l_offer(l_offered[0]);
    EXPECT_EQ(l_offer.ObjectId(), l_pSword->m_idSelf);
    EXPECT_TRUE(l_offer.Bool());
    // While offered, the item leaves the pack and has no possessor; m_oidBarterOwner alone records
    // whose it is.
    EXPECT_EQ(l_pSword->m_oidPossessor, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pSword->m_oidBarterOwner, m_pSeller->m_idSelf);
    EXPECT_EQ(m_pSeller->m_pItemRepository->GetItemCount(), 0);

    // Accepting before the other side locked is refused with code 9; nothing changes hands.
    ASSERT_EQ(l_pSeller->SetListLocked(1), 1);
    EXPECT_EQ(Offer(m_pSeller, Carried(m_pSeller, kTrinket)), 0) << "a locked offer is closed";
    TakeBarterLines(m_messages);
    // The answer is player 1, code 9, state 1: the state holds only the seller's own lock, bit 1.
    EXPECT_EQ(l_pSeller->SetListAccepted(1), 0);
    EXPECT_EQ(TakeBarterLines(m_messages), (std::vector<std::string>{"status 1 9 1"}));
    // Locking what is already locked counts as refused and is answered with code 7.
    EXPECT_EQ(l_pSeller->SetListLocked(1), 0) << "no change";
    EXPECT_EQ(TakeBarterLines(m_messages), (std::vector<std::string>{"status 1 7 1"}));

    // The non-initiator's lock shows as bit 4 on both sides.
    ASSERT_EQ(l_pBuyer->SetListLocked(1), 1);
    EXPECT_EQ(l_pSeller->GetState(), 1 | 4);
    EXPECT_EQ(l_pBuyer->GetState(), 1 | 4);
    // With both locks set the acceptance counts: bit 8 for the buyer joins 1 and 4, which makes 13
    // on the seller's side as well.
    ASSERT_EQ(l_pBuyer->SetListAccepted(1), 1);
    EXPECT_EQ(l_pSeller->GetState(), 1 | 4 | 8);
    TakeBarterLines(m_messages);
    // The second acceptance finishes the trade at once. Only the two endings are sent, each with 1
    // for completed, and no acceptance message comes before them.
    ASSERT_EQ(l_pSeller->SetListAccepted(1), 1);
    EXPECT_EQ(TakeBarterLines(m_messages), (std::vector<std::string>{"ended 1 1", "ended 2 1"}));
    EXPECT_EQ(m_pBuyer->m_pItemRepository->ContainsItem(l_pSword), 1);
    EXPECT_EQ(l_pSword->m_oidPossessor, m_pBuyer->m_idSelf);
    EXPECT_EQ(l_pSword->m_oidBarterOwner, QD_OBJECT_INVALID);
    // After the exchange both barter objects are back to having no partner and no lock.
    EXPECT_EQ(l_pSeller->m_oidOther, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pBuyer->m_bLocked, 0);
}

TEST_F(BarterTest, UnlockingWithdrawsBothAcceptances)
{
    CQDSBarter* l_pSeller = m_pSeller->GetBarter(0);
    CQDSBarter* l_pBuyer = m_pBuyer->GetBarter(0);
    ASSERT_EQ(l_pSeller->SetListLocked(1), 1);
    ASSERT_EQ(l_pBuyer->SetListLocked(1), 1);
    ASSERT_EQ(l_pBuyer->SetListAccepted(1), 1);
    TakeBarterLines(m_messages);
    // The state falls from 13 to 4: the seller's lock, 1, is taken back and the buyer's
    // acceptance, 8, falls with it, while the buyer's lock, 4, stays.
    ASSERT_EQ(l_pSeller->SetListLocked(0), 1);
    EXPECT_EQ(l_pSeller->m_bAccepted, 0);
    EXPECT_EQ(l_pBuyer->m_bAccepted, 0);
    EXPECT_EQ(l_pSeller->GetState(), 4);
    // Each change goes to both players. No acceptance line has initiator 1, since the seller had
    // not accepted anything.
    EXPECT_EQ(TakeBarterLines(m_messages),
              (std::vector<std::string>{"lock 1 1 0", "lock 2 1 0", "accept 2 0 0", "accept 1 0 0"}));
}

TEST_F(BarterTest, AFullInventoryGetsItsItemAtTheReceiversFeet)
{
    // The buyer's pack has a single cell, already taken.
    m_pBuyer->m_pItemRepository = std::make_unique<CQDSItemRepository>(m_pBuyer->m_idSelf, 1, 1, 1, 0);
    // Takes the only cell, so the boulder cannot fit when the trade completes.
    Carried(m_pBuyer, kTrinket);
    CQDSItem* l_pBoulder = Carried(m_pSeller, kBoulder);
    ASSERT_EQ(Offer(m_pSeller, l_pBoulder), 1);
    ASSERT_EQ(m_pSeller->GetBarter(0)->SetListLocked(1), 1);
    ASSERT_EQ(m_pBuyer->GetBarter(0)->SetListLocked(1), 1);
    // The seller accepts first here and the buyer last, the reverse of the first test; either
    // order completes the trade.
    ASSERT_EQ(m_pSeller->GetBarter(0)->SetListAccepted(1), 1);
    ASSERT_EQ(m_pBuyer->GetBarter(0)->SetListAccepted(1), 1);
    EXPECT_EQ(l_pBoulder->m_oidArea, m_pArea->m_idSelf);
    EXPECT_EQ(l_pBoulder->m_oidPossessor, QD_OBJECT_INVALID);
    // The x of 5 is the buyer's, not the seller's 2, and the height is the buyer's 1.0 raised by
    // 0.2.
    EXPECT_FLOAT_EQ(l_pBoulder->m_vPosition[0], 5.0f);
    EXPECT_FLOAT_EQ(l_pBoulder->m_vPosition[2], 1.2f);
}

TEST_F(BarterTest, OnlyTheOwnersItemsAreOfferedAndClosingGivesThemBack)
{
    CQDSItem* l_pGold = NewItem(kGold);  // lying about, nobody's
    EXPECT_EQ(Offer(m_pSeller, l_pGold), 0);
    // Only the possessor is set, without putting the gold in a pack: naming the other trader is
    // enough for a refusal.
    l_pGold->m_oidPossessor = m_pBuyer->m_idSelf;
    EXPECT_EQ(Offer(m_pSeller, l_pGold), 0) << "the other trader's gold";
    EXPECT_EQ(Offer(m_pSeller, Carried(m_pBuyer, kTrinket)), 0);
    CQDSItem* l_pCursed = Carried(m_pSeller, kCloak);
    // This item is properly carried by the seller, so the curse alone is what makes the offer
    // fail.
    l_pCursed->m_bCursed = 1;
    EXPECT_EQ(Offer(m_pSeller, l_pCursed), 0);

    CQDSItem* l_pTrinket = Carried(m_pSeller, kTrinket);
    ASSERT_EQ(Offer(m_pSeller, l_pTrinket), 1);
    EXPECT_EQ(Offer(m_pSeller, l_pTrinket), 0) << "already offered";
    uint8_t l_nX = 0;
    uint8_t l_nY = 0;
    EXPECT_EQ(m_pBuyer->GetBarter(0)->RemoveItem(l_pTrinket->m_idSelf, l_nX, l_nY), 0) << "not the buyer's offer";
    TakeBarterLines(m_messages);
    // Closing gives the item back to the pack and restores its possessor. Both players hear of an
    // ending with 0 for not completed.
    m_pSeller->GetBarter(0)->CloseBarter();
    EXPECT_EQ(m_pSeller->m_pItemRepository->ContainsItem(l_pTrinket), 1);
    EXPECT_EQ(l_pTrinket->m_oidPossessor, m_pSeller->m_idSelf);
    EXPECT_EQ(l_pTrinket->m_oidBarterOwner, QD_OBJECT_INVALID);
    EXPECT_EQ(TakeBarterLines(m_messages), (std::vector<std::string>{"ended 1 0", "ended 2 0"}));
    EXPECT_EQ(m_pBuyer->GetBarter(0)->m_oidOther, QD_OBJECT_INVALID);
}

TEST_F(BarterTest, ClosingATradeWhoseOfferedItemIsGoneEnds)
{
    CQDSItem* l_pTrinket = Carried(m_pSeller, kTrinket);
    CQDSItem* l_pCloak = Carried(m_pSeller, kCloak);
    ASSERT_EQ(Offer(m_pSeller, l_pTrinket), 1);
    ASSERT_EQ(Offer(m_pSeller, l_pCloak), 1);
    // The trinket is destroyed while it is offered, as the server destroys an object: its id goes
    // from the object array first.
    const uint32_t l_oidTrinket = l_pTrinket->m_idSelf;
    CQDGameObject* l_pGone = nullptr;
    // The 0 is the success answer of Delete.
    ASSERT_EQ(m_app.GetObjectArray()->Delete(l_oidTrinket, l_pGone), 0);
    delete l_pTrinket;
    // The offer still lists an id that no longer finds an object. Closing has to get past it,
    // empty the offer and still return the cloak.
    m_pSeller->GetBarter(0)->CloseBarter();
    EXPECT_EQ(m_pSeller->GetBarter(0)->GetOffer()->GetItemCount(), 0);
    EXPECT_EQ(m_pSeller->m_pItemRepository->ContainsItem(l_pCloak), 1) << "the item still there goes back";
}

TEST_F(BarterTest, ATraderThatGoesEndsTheTradeForTheOther)
{
    CQDSItem* l_pTrinket = Carried(m_pSeller, kTrinket);
    ASSERT_EQ(Offer(m_pSeller, l_pTrinket), 1);
    CQDSItem* l_pCloak = Carried(m_pBuyer, kCloak);
    ASSERT_EQ(Offer(m_pBuyer, l_pCloak), 1);
    TakeBarterLines(m_messages);
    // Deleting the creature ends its trade as a close would, for both players. From here on
    // m_pSeller must not be used.
    delete m_pSeller;
    EXPECT_EQ(TakeBarterLines(m_messages), (std::vector<std::string>{"ended 1 0", "ended 2 0"}));
    EXPECT_EQ(m_pBuyer->GetBarter(0)->m_oidOther, QD_OBJECT_INVALID);
    // The buyer's own offer comes back to it although it closed nothing itself.
    EXPECT_EQ(m_pBuyer->m_pItemRepository->ContainsItem(l_pCloak), 1);
}

}  // namespace
}  // namespace qdv::test
