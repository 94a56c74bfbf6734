// The party requests: which minors are taken, the one-party setting, and the order of the
// invitation checks.
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "handlerfixture.h"
#include "serverworld/qdsfaction.h"

namespace qdv::test {
namespace {

class PartyRequests : public HandlerTest {
protected:
    static std::vector<uint8_t> Party(uint8_t a_nMinor, uint32_t a_oidNamed)
    {
        return Request(QD_MAJOR_PARTY, a_nMinor, [=](CQDSMessage& r_message) { r_message.WriteObjectId(a_oidNamed); });
    }
};

TEST_F(PartyRequests, MinorsAnswerByTheirKindAndShortMessagesAreRefused)
{
    MakeCreature(kAnn);
    for (uint8_t l_nMinor : {3, 4, 5, 14}) {
        EXPECT_EQ(Send(kAnn, Party(l_nMinor, QD_OBJECT_INVALID)), 0) << int(l_nMinor);
    }
    for (uint8_t l_nMinor : {6, 7, 8, 9, 10, 11, 12, 13}) {
        EXPECT_EQ(Send(kAnn, Party(l_nMinor, 0x7000)), 1) << int(l_nMinor);
        EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_PARTY, l_nMinor)), 0) << int(l_nMinor);
    }
    EXPECT_EQ(Send(kAnn, Request(QD_MAJOR_PARTY, 2)), 1);
}

TEST_F(PartyRequests, InvitationChecksComeInOrderAndRecordNothingWhenRefused)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    CQDSCreature* l_pBob = MakeCreature(kBob);
    // The invitee ignores the inviter: refused before the party is looked at.
    l_pBob->AddIgnoredInviter(l_pAnn->m_idSelf);
    EXPECT_EQ(Send(kAnn, Party(9, l_pBob->m_idSelf)), 1);
    EXPECT_EQ(l_pAnn->GetSentInvitationCount(), 0);
    EXPECT_EQ(l_pBob->m_bInvitationPending, 0);
    // A pending invitation of the inviter's own is tested first of all.
    l_pAnn->m_bInvitationPending = 1;
    EXPECT_EQ(Send(kAnn, Party(9, l_pBob->m_idSelf)), 1);
    EXPECT_EQ(l_pAnn->GetSentInvitationCount(), 0);
    EXPECT_EQ(l_pBob->m_oidInvitedBy, QD_OBJECT_INVALID);
}

TEST_F(PartyRequests, AcceptingWithTheInvalidIdAndNoInviterChangesNothing)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    ASSERT_EQ(l_pAnn->m_oidInvitedBy, QD_OBJECT_INVALID);
    EXPECT_EQ(Send(kAnn, Party(11, QD_OBJECT_INVALID)), 1);
    EXPECT_EQ(l_pAnn->m_bInvitationPending, 0);
    // Only the answer that there is no invitation to accept.
    EXPECT_EQ(m_message.Feedback(), (std::vector<std::pair<int32_t, uint16_t>>{{kAnn, 43}}));
    EXPECT_EQ(m_message.sent.size(), 1u);
}

TEST_F(PartyRequests, OnePartySettingRefusesLeavingAndRemoving)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    MakeCreature(kBob);
    Server().m_pServerOptions->m_bOnePartyOnly = 1;
    const int32_t l_nFaction = l_pAnn->GetFactionId();
    EXPECT_EQ(Send(kAnn, Party(6, QD_OBJECT_INVALID)), 1);
    EXPECT_EQ(Send(kAnn, Party(7, Player(kBob)->m_nCreatureId)), 1);
    EXPECT_EQ(l_pAnn->GetFactionId(), l_nFaction);
}

// Parties that are factions of a faction manager: the players hear each change as feedback.
class PartyFactionRequests : public PartyRequests {
protected:
    using Feedback = std::vector<std::pair<int32_t, uint16_t>>;
    PartyFactionRequests()
    {
        m_pManager = Server().m_pFactionManager;
        m_pManager->CreateDefaultFactions();
    }
    // Ann and Bob in one party that Ann leads.
    void PartyOfTwo(CQDSCreature* a_pAnn, CQDSCreature* a_pBob)
    {
        auto* l_pParty = new CQDSFaction(m_pManager, a_pAnn->m_idSelf);
        l_pParty->AddMember(a_pBob->m_idSelf, 1);
        m_message.sent.clear();
    }
    CQDSFactionManager* m_pManager = nullptr;
};

TEST_F(PartyFactionRequests, LeavingTellsTheOthersOnlyWhenThereAreOthers)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    CQDSCreature* l_pBob = MakeCreature(kBob);
    PartyOfTwo(l_pAnn, l_pBob);
    EXPECT_EQ(Send(kBob, Party(6, QD_OBJECT_INVALID)), 1);
    EXPECT_NE(l_pBob->GetFactionId(), l_pAnn->GetFactionId());
    EXPECT_EQ(m_message.Feedback(), (Feedback{{kAnn, 44}, {kBob, 45}}));

    m_message.sent.clear();
    EXPECT_EQ(Send(kAnn, Party(6, QD_OBJECT_INVALID)), 1);
    EXPECT_EQ(m_message.Feedback(), (Feedback{{kAnn, 45}}));
}

TEST_F(PartyFactionRequests, AMemberWhoRemovesHimselfIsHeardOfByTheOthers)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    CQDSCreature* l_pBob = MakeCreature(kBob);
    PartyOfTwo(l_pAnn, l_pBob);
    const int32_t l_nParty = l_pAnn->GetFactionId();
    l_pBob->m_bStandGround = 1;
    EXPECT_EQ(Send(kBob, Party(7, l_pBob->m_idSelf)), 1);
    EXPECT_NE(l_pBob->GetFactionId(), l_nParty);
    EXPECT_EQ(m_message.Feedback(), (Feedback{{kAnn, 32}, {kBob, 33}}));
    EXPECT_EQ(l_pBob->m_bStandGround, 0);
}

TEST_F(PartyFactionRequests, ARefusedRemovalIsStillToldToEveryMemberAndTheNamedOne)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    CQDSCreature* l_pBob = MakeCreature(kBob);
    PartyOfTwo(l_pAnn, l_pBob);
    const int32_t l_nParty = l_pAnn->GetFactionId();
    // Bob is no leader: Ann stays, and both members hear of the request, Ann twice.
    EXPECT_EQ(Send(kBob, Party(7, l_pAnn->m_idSelf)), 1);
    EXPECT_EQ(l_pAnn->GetFactionId(), l_nParty);
    EXPECT_EQ(l_pBob->GetFactionId(), l_nParty);
    EXPECT_EQ(m_message.Feedback(), (Feedback{{kAnn, 32}, {kBob, 32}, {kAnn, 33}}));
}

TEST_F(PartyFactionRequests, AnInvitationAcceptedJoinsTheInvitersParty)
{
    CQDSCreature* l_pAnn = MakeCreature(kAnn);
    CQDSCreature* l_pBob = MakeCreature(kBob);
    new CQDSFaction(m_pManager, l_pAnn->m_idSelf);
    new CQDSFaction(m_pManager, l_pBob->m_idSelf);
    m_message.sent.clear();
    EXPECT_EQ(Send(kAnn, Party(9, l_pBob->m_idSelf)), 1);
    EXPECT_EQ(m_message.Feedback(), (Feedback{{kBob, 37}, {kAnn, 36}}));
    EXPECT_TRUE(m_message.WasSent(kBob, QD_MAJOR_POPUP_GUI_PANEL, 3));
    EXPECT_EQ(l_pBob->m_oidInvitedBy, l_pAnn->m_idSelf);
    // Recorded once: a second record would expire on its own and tell Bob twice.
    EXPECT_EQ(l_pAnn->GetSentInvitationCount(), 1);

    m_message.sent.clear();
    EXPECT_EQ(Send(kBob, Party(11, QD_OBJECT_INVALID)), 1);
    EXPECT_EQ(l_pBob->GetFactionId(), l_pAnn->GetFactionId());
    EXPECT_EQ(m_message.Feedback(), (Feedback{{kAnn, 38}, {kBob, 38}}));
    // The invitation is gone: a second answer fails.
    m_message.sent.clear();
    EXPECT_EQ(Send(kBob, Party(12, l_pAnn->m_idSelf)), 1);
    EXPECT_EQ(m_message.Feedback(), (Feedback{{kBob, 43}}));
}

}  // namespace
}  // namespace qdv::test
