/*
 * Checks how a creature judges others: the reputation answer between players, personal grudges,
 * faction standings, the like list and party invitations. Npc takes a faction number and Pc a
 * player number, and a Pc made without an area stands in none. The judgements build on each other:
 * an associate is judged through its master, and a grudge lowers the standing of a whole faction.
 * Expiry is driven by SetClock, in milliseconds, so the order of clock calls inside a test
 * matters. Where a returned number could have more than one cause, the log text or the feedback
 * numbers settle which one it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relationsfixture.h"

namespace qdv::test {
namespace {

using ReputationTest = RelationsTest;

TEST_F(ReputationTest, MasterAndAssociateAlwaysAnswerHundred)
{
    // Master in faction 2, henchman in faction 1, with the standing between them set to 0. A 100
    // in either direction can therefore come from the tie between the two, not from their
    // factions.
    CQDSCreature* l_pMaster = Npc(2);
    CQDSCreature* l_pHenchman = Npc(1);
    l_pMaster->AddAssociate(l_pHenchman->m_idSelf, 1);
    m_pFactions->SetReputation(l_pMaster->GetFactionId(), 1, 0);
    // The home faction is made the same as the stranger's, faction 1. Only the last argument then
    // differs between the two questions about the stranger: 0 goes by the master's faction, 1 by
    // this one.
    l_pHenchman->m_pStats->m_nOriginalFactionId = 1;
    EXPECT_EQ(l_pMaster->GetPVPReputation(l_pHenchman->m_idSelf, l_pHenchman->GetFactionId(), 0), 100);
    EXPECT_EQ(l_pHenchman->GetPVPReputation(l_pMaster->m_idSelf, l_pMaster->GetFactionId(), 0), 100);
    // An associate asked about a stranger asks its master, or with the flag its home faction.
    CQDSCreature* l_pStranger = Npc(1);
    EXPECT_EQ(l_pHenchman->GetPVPReputation(l_pStranger->m_idSelf, 1, 0), 0);
    EXPECT_EQ(l_pHenchman->GetPVPReputation(l_pStranger->m_idSelf, 1, 1), 100);
}

TEST_F(ReputationTest, PlayerCharactersFollowTheAreaSettingPartyAndLikeFlag)
{
    struct Case {
        const char* m_pName;
        int32_t m_nServerSetting;
        bool m_bSameParty;
        int32_t m_bLiked;
        int32_t m_nAnswer;
    };
    // With setting 0 even a disliked player gets 100. With setting 2 party membership comes before
    // the like flag: the same party gives 100 although the flag is 0, and outside it the flag
    // decides between 0 and 50.
    const Case l_aCases[] = {
        {"setting off", 0, false, 0, 100},
        {"same party", 2, true, 0, 100},
        {"other party, disliked", 2, false, 0, 0},
        {"other party, liked", 2, false, 1, 50},
    };
    // The number runs on through all rows, so each row works with two new players and no flag or
    // party of an earlier row can colour its answer.
    int32_t l_nPlayer = 1;
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        m_app.GetInternal()->m_pServerOptions->m_nPVPSetting = l_case.m_nServerSetting;
        CQDSCreature* l_pSelf = Pc(l_nPlayer++, m_pArea);
        CQDSCreature* l_pOther = Pc(l_nPlayer++, m_pArea);
        if (l_case.m_bSameParty) {
            m_pFactions->GetFaction(l_pSelf->GetFactionId())->AddMember(l_pOther->m_idSelf, 1);
        }
        // The other player was made after this one and so is missing from its list. An unlisted
        // player counts as liked, which would turn the expected 0 of the disliked row into 50.
        l_pSelf->AddPVPListEntry(l_pOther->m_idSelf);
        l_pSelf->SetPVPListFlag(l_pOther->m_idSelf, l_case.m_bLiked, 0);
        EXPECT_EQ(l_pSelf->GetPVPReputation(l_pOther->m_idSelf, l_pOther->GetFactionId(), 0), l_case.m_nAnswer);
    }
    // Without an area the question is answered neutral.
    CQDSCreature* l_pNowhere = Pc(l_nPlayer++);
    CQDSCreature* l_pOther = Pc(l_nPlayer++);
    EXPECT_EQ(l_pNowhere->GetPVPReputation(l_pOther->m_idSelf, l_pOther->GetFactionId(), 0), 50);
    // A liked player in another party also gives 50, so the number alone would not show that the
    // missing area was the cause; the log line does.
    EXPECT_NE(LogText().find("Cannot get creature's area"), std::string::npos);
}

TEST_F(ReputationTest, HenchmanOfAnotherPlayerIsJudgedByThatPlayer)
{
    m_app.GetInternal()->m_pServerOptions->m_nPVPSetting = 2;
    CQDSCreature* l_pSelf = Pc(1, m_pArea);
    CQDSCreature* l_pOther = Pc(2, m_pArea);
    // The henchman itself gets no like entry. Both answers follow the flag set for its master: 0
    // gives 0, then 1 gives 50.
    CQDSCreature* l_pHenchman = Npc(3);
    l_pOther->AddAssociate(l_pHenchman->m_idSelf, 1);
    l_pSelf->AddPVPListEntry(l_pOther->m_idSelf);
    l_pSelf->SetPVPListFlag(l_pOther->m_idSelf, 0, 0);
    EXPECT_EQ(l_pSelf->GetPVPReputation(l_pHenchman->m_idSelf, l_pHenchman->GetFactionId(), 0), 0);
    l_pSelf->SetPVPListFlag(l_pOther->m_idSelf, 1, 0);
    EXPECT_EQ(l_pSelf->GetPVPReputation(l_pHenchman->m_idSelf, l_pHenchman->GetFactionId(), 0), 50);
}

TEST_F(ReputationTest, DecayingAdjustmentFadesOverThreeMinutesAndPermanentOneStays)
{
    CQDSCreature* l_pSelf = Npc(2);
    CQDSCreature* l_pFoe = Npc(3);
    CQDSCreature* l_pRival = Npc(4);
    // The duration is cut to whole seconds, 180.9 to 180, not rounded to 181. The second entry has
    // its decay flag at 0, so its duration of one second has no effect.
    l_pSelf->AddPersonalReputation(l_pFoe->m_idSelf, -100, 1, 180.9f);
    l_pSelf->AddPersonalReputation(l_pRival->m_idSelf, -30, 0, 1.0f);
    ASSERT_EQ(l_pSelf->m_lstPersonalReputation.num, 2);
    EXPECT_EQ(l_pSelf->m_lstPersonalReputation[0].m_fDuration, 180.0f);
    struct Step {
        uint32_t m_nAt;
        int32_t m_nFoe;
    };
    // The fade is linear: after 90000 of 180000 ms half of -100 is left, -50. At 180000 the value
    // is 0, and one millisecond later the entry has expired.
    const Step l_aSteps[] = {{0, -100}, {90000, -50}, {180000, 0}, {180001, 0}};
    for (const Step& l_step : l_aSteps) {
        SetClock(l_step.m_nAt);
        EXPECT_EQ(l_pSelf->GetPersonalReputationAdjustment(l_pFoe->m_idSelf), l_step.m_nFoe) << l_step.m_nAt;
        EXPECT_EQ(l_pSelf->GetPersonalReputationAdjustment(l_pRival->m_idSelf), -30) << l_step.m_nAt;
    }
    ASSERT_EQ(l_pSelf->m_lstPersonalReputation.num, 1);  // the expired entry went with the question
    // A day later a decaying entry counts as old, not as made a moment ago.
    l_pSelf->AddPersonalReputation(l_pFoe->m_idSelf, -100, 1, 600.0f);
    // The time of day is the same as when the entry was made. An age taken from the time of day
    // alone would be 0 and the answer still -100; the day has to be counted in for the 600 seconds
    // to be over.
    m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(kStartDay + 1, kStartTime + 180001, 0);
    l_pSelf->UpdatePersonalReputation();
    EXPECT_EQ(l_pSelf->GetPersonalReputationAdjustment(l_pFoe->m_idSelf), 0);
    l_pSelf->RemovePersonalReputation(l_pRival->m_idSelf);
    // Removing the rival empties the list, which also proves that the expired entry about the foe
    // is gone.
    EXPECT_EQ(l_pSelf->m_lstPersonalReputation.num, 0);
}

TEST_F(ReputationTest, PersonalReputationIsKeptOnlyAboutFreeStrangers)
{
    CQDSCreature* l_pSelf = Npc(2);
    CQDSCreature* l_pPlayer = Pc(1);
    CQDSCreature* l_pAssociate = Npc(3);
    // The master is a third creature, so being anybody's associate is enough to be refused. The
    // associate's faction 3 differs from the asker's 2, which rules out a shared faction as the
    // reason.
    Npc(3)->AddAssociate(l_pAssociate->m_idSelf, 1);
    CQDSCreature* l_pFellow = Npc(2);
    for (CQDSCreature* l_pAbout : {l_pPlayer, l_pAssociate, l_pFellow}) {
        l_pSelf->AddPersonalReputation(l_pAbout->m_idSelf, -50, 0, 10.0f);
    }
    EXPECT_EQ(l_pSelf->m_lstPersonalReputation.num, 0);
}

TEST_F(ReputationTest, AdjustingAndSettingFactionStandings)
{
    CQDSCreature* l_pSelf = Npc(2);
    const int32_t l_nBefore = m_pFactions->GetReputation(2, 2);
    l_pSelf->AdjustReputation(2, -40);  // its own faction
    EXPECT_EQ(m_pFactions->GetReputation(2, 2), l_nBefore);
    // 60 - 25 = 35, read back both from the faction manager and through the creature.
    m_pFactions->SetReputation(2, 3, 60);
    l_pSelf->AdjustReputation(3, -25);
    EXPECT_EQ(m_pFactions->GetReputation(3, 2), 35);
    EXPECT_EQ(l_pSelf->GetFactionReputation(3), 35);
    l_pSelf->AdjustReputation(99, 5);
    EXPECT_NE(LogText().find("received invalid NPC Faction Id"), std::string::npos);

    CQDSCreature* l_pPlayer = Pc(1);
    // A player character carries its own standings. Faction n sits in slot n - 1: faction 1 goes
    // from 10 - 20 to the floor of 0, faction 2 from 95 + 20 to the ceiling of 100.
    l_pPlayer->m_pReputation = std::make_unique<CTavArrayList<int32_t>>();
    for (int32_t l_nValue : {10, 95, 50, 50}) {
        l_pPlayer->m_pReputation->Add(l_nValue);
    }
    l_pPlayer->AdjustReputation(1, -20);
    l_pPlayer->AdjustReputation(2, 20);
    EXPECT_EQ((*l_pPlayer->m_pReputation)[0], 0);
    EXPECT_EQ((*l_pPlayer->m_pReputation)[1], 100);
    // A personal grudge against a member caps the standing; setting the standing clears it.
    CQDSCreature* l_pMember = Npc(3);
    // The cap is 100 plus the grudge: 100 - 80 = 20, lower than the standing of 35, so 20 is the
    // answer. The grudge is not subtracted from the 35.
    l_pSelf->AddPersonalReputation(l_pMember->m_idSelf, -80, 0, 0.0f);
    EXPECT_EQ(l_pSelf->GetFactionReputation(3), 20);
    // 140 is limited to 100. Had the grudge stayed, the answer would still be held at 20.
    l_pSelf->SetFactionReputation(3, 140);
    EXPECT_EQ(l_pSelf->GetFactionReputation(3), 100);
    EXPECT_EQ(l_pSelf->m_lstPersonalReputation.num, 0);
}

// ---- Player-versus-player list and invitations ----

TEST_F(ReputationTest, LikingSetsOnlyTheOtherSideAndDislikeClearsBoth)
{
    CQDSCreature* l_pAsker = Pc(1);
    CQDSCreature* l_pOther = Pc(2);
    // Each creature lists the players that were there when it was made.
    EXPECT_EQ(l_pOther->m_pPVPList->num, 1);
    l_pAsker->AddPVPListEntry(l_pOther->m_idSelf);
    // The third argument mirrors the flag to the other side, so one call on one creature clears
    // both lists.
    l_pOther->SetPVPListFlag(l_pAsker->m_idSelf, 0, 1);
    EXPECT_EQ(l_pAsker->GetPVPListFlag(l_pOther->m_idSelf), 0);
    EXPECT_EQ(l_pOther->GetPVPListFlag(l_pAsker->m_idSelf), 0);
    // The message reader: the other player's creature, the asker as object, mirror = !flag.
    l_pOther->SetPVPListFlag(l_pAsker->m_idSelf, 1, 0);
    EXPECT_EQ(l_pOther->GetPVPListFlag(l_pAsker->m_idSelf), 1);
    EXPECT_EQ(l_pAsker->GetPVPListFlag(l_pOther->m_idSelf), 0);
    l_pAsker->RemovePVPListEntry(l_pOther->m_idSelf);
    EXPECT_EQ(l_pAsker->GetPVPListFlag(l_pOther->m_idSelf), 1);  // unlisted: liked
}

TEST_F(ReputationTest, LikingAnotherPlayerEndsTheAttacksOfBothOnEachOther)
{
    CQDSCreature* l_pFirst = Pc(1);
    CQDSCreature* l_pSecond = Pc(2);
    // Each attacks the other and also walks somewhere.
    const auto l_order = [](CQDSCreature* a_pAttacker, CQDSCreature* a_pTarget) {
        uint32_t l_oidTarget = a_pTarget->m_idSelf;
        // Walk and attack go into groups of their own, so taking out the attack can leave the walk
        // queued.
        a_pAttacker->AddAction(1, CQDSObject::kNewGroup, {});
        a_pAttacker->AddAction(12, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
        a_pAttacker->m_oidAttackTarget = l_oidTarget;
    };
    l_order(l_pFirst, l_pSecond);
    l_order(l_pSecond, l_pFirst);
    // Lists the queued action ids from head to tail, so the comparisons cover order as well as
    // content.
    const auto l_queued = [](CQDSCreature* a_pCreature) {
        std::vector<uint32_t> l_ids;
        CTavLinkedList<CQDSActionNode>& r_queue = a_pCreature->GetActionQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            l_ids.push_back(r_queue.GetAtPos(l_pos)->m_nActionId);
        }
        return l_ids;
    };
    ASSERT_EQ(l_queued(l_pFirst), (std::vector<uint32_t>{1, 12}));
    // Called on the first creature alone, it must also clean the queue of the second.
    l_pFirst->ClearPartyHostilities(l_pSecond->m_idSelf);
    // The attacks on each other go; the walks stay.
    EXPECT_EQ(l_queued(l_pFirst), std::vector<uint32_t>{1});
    EXPECT_EQ(l_queued(l_pSecond), std::vector<uint32_t>{1});
}

TEST_F(ReputationTest, InvitationsExpireAndIgnoresLastAMinute)
{
    CQDSCreature* l_pInviter = Pc(1);
    CQDSCreature* l_pInvited = Pc(2);
    CQDSFaction::SendInvitation(l_pInvited->m_idSelf, l_pInviter->m_idSelf);
    EXPECT_EQ(l_pInvited->m_bInvitationPending, 1);
    // Just past 30 seconds the invitation is over: the answer is refused with 0 and the inviter's
    // record of it is gone too.
    SetClock(30001);
    EXPECT_EQ(l_pInvited->AnswerInvitation(1, l_pInviter->m_idSelf), 0);
    EXPECT_EQ(l_pInviter->GetSentInvitationCount(), 0);

    SetClock(40000);
    CQDSFaction::SendInvitation(l_pInvited->m_idSelf, l_pInviter->m_idSelf);
    // Answer 2 is taken and starts the ignoring. The times below are written as 40000 plus an
    // offset because the minute runs from here: 59 seconds in it holds, at 60001 ms it has ended.
    EXPECT_EQ(l_pInvited->AnswerInvitation(2, l_pInviter->m_idSelf), 1);
    EXPECT_EQ(l_pInvited->m_oidInvitedBy, QD_OBJECT_INVALID);
    SetClock(40000 + 59000);
    EXPECT_EQ(l_pInvited->IsIgnoringInviter(l_pInviter->m_idSelf), 1);
    SetClock(40000 + 60001);
    EXPECT_EQ(l_pInvited->IsIgnoringInviter(l_pInviter->m_idSelf), 0);
    EXPECT_EQ(l_pInvited->AnswerInvitation(7, l_pInviter->m_idSelf), 0);
}

TEST_F(ReputationTest, AcceptingJoinsThePartyAndRemovesEveryEntryForIt)
{
    CQDSCreature* l_pInviter = Pc(1);
    CQDSCreature* l_pInvited = Pc(2);
    CQDSFaction::SendInvitation(l_pInvited->m_idSelf, l_pInviter->m_idSelf);
    // A second invitation to the same player is counted separately, so the inviter holds two
    // entries. One acceptance has to clear both, or a stale entry would outlive the party's
    // forming.
    CQDSFaction::SendInvitation(l_pInvited->m_idSelf, l_pInviter->m_idSelf);
    EXPECT_EQ(l_pInviter->GetSentInvitationCount(), 2);
    EXPECT_EQ(l_pInvited->AnswerInvitation(0, l_pInviter->m_idSelf), 1);
    EXPECT_EQ(l_pInviter->GetSentInvitationCount(), 0);
    // Belonging to one party shows as having the same faction id.
    EXPECT_EQ(l_pInvited->GetFactionId(), l_pInviter->GetFactionId());
    EXPECT_EQ(l_pInvited->m_bInvitationPending, 0);
}

TEST_F(ReputationTest, LeavingInviterEndsEveryInvitationAndTellsTheInvited)
{
    CQDSCreature* l_pInviter = Pc(1);
    CQDSCreature* l_pFirst = Pc(2);
    CQDSCreature* l_pSecond = Pc(3);
    CQDSFaction::SendInvitation(l_pFirst->m_idSelf, l_pInviter->m_idSelf);
    CQDSFaction::SendInvitation(l_pSecond->m_idSelf, l_pInviter->m_idSelf);
    // The clock has not moved, so with argument 0 nothing has expired and both invitations stay.
    // Argument 1 ends them whatever their age, with one feedback 43 for each.
    l_pInviter->UpdateInvitations(0);
    EXPECT_EQ(l_pInviter->GetSentInvitationCount(), 2);
    l_pInviter->UpdateInvitations(1);  // its player leaves: every invitation ends
    EXPECT_EQ(l_pInviter->GetSentInvitationCount(), 0);
    EXPECT_EQ(l_pFirst->m_bInvitationPending, 0);
    EXPECT_EQ(l_pSecond->m_bInvitationPending, 0);
    EXPECT_EQ(FeedbackNumbers(), (std::vector<int32_t>{43, 43}));
}

}  // namespace
}  // namespace qdv::test
