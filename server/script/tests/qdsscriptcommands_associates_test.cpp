/*
 * Checks the commands for perception, associates and henchmen, personal reputation, faction
 * standing and reactions. The fixture installs a faction manager with the default factions, and
 * its helpers build creatures that belong to one of them and, where needed, are tied to a master.
 * Tests then run commands by number and compare answers, object ids and the creatures' own lists.
 * Where a command takes no object, the creature set with RunAs is used.
 */
#include <gtest/gtest.h>

#include "scriptcallhelpers.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"

namespace qdv::test {
namespace {

class AssociateCommandsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        m_pFactions = new CQDSFactionManager;
        // The default factions have to exist before Npc runs, as it uses the faction it looks up
        // without a check.
        m_pFactions->CreateDefaultFactions();
        m_app.GetInternal()->m_pFactionManager = m_pFactions;
    }
    void TearDown() override
    {
        // The application's pointer is cleared before the manager is deleted, so that it does not
        // dangle while the base fixture takes down the rest.
        m_app.GetInternal()->m_pFactionManager = nullptr;
        delete m_pFactions;
        ScriptCallTest::TearDown();
    }
    CQDSCreature* Npc(int32_t a_nFaction)
    {
        CQDSCreature* l_pCreature = NewCreature();
        // Marks the creature as no player before it joins the faction.
        l_pCreature->m_pStats->m_bIsPC = 0;
        m_pFactions->GetFaction(a_nFaction)->AddMember(l_pCreature->m_idSelf, 1);
        return l_pCreature;
    }
    // An associate of the type listed with the master.
    CQDSCreature* Associate(CQDSCreature* a_pMaster, uint16_t a_nType)
    {
        CQDSCreature* l_pAssociate = Npc(3);
        // The tie has two sides: the associate knows its type and master, and the master lists its
        // id. Both are written here, since the commands go through the master's list and the type.
        l_pAssociate->m_nAssociateType = a_nType;
        l_pAssociate->m_oidMaster = a_pMaster->m_idSelf;
        a_pMaster->AddAssociateId(l_pAssociate->m_idSelf);
        return l_pAssociate;
    }

    CQDSFactionManager* m_pFactions = nullptr;
};

TEST_F(AssociateCommandsTest, PerceptionBitsOfACreaturePerceiver)
{
    CQDSCreature* l_pWatcher = Npc(2);
    CQDSCreature* l_pSeen = Npc(2);
    CQDSCreature* l_pHeard = Npc(2);
    // The entries belong to the watcher. Perception has a direction, so asking whether the seen
    // creature perceives the watcher gives 0 for both senses.
    l_pWatcher->SetPerceptionEntry(l_pSeen->m_idSelf, CQDSPerceptionEntry::kSeen);
    l_pWatcher->SetPerceptionEntry(l_pHeard->m_idSelf, CQDSPerceptionEntry::kHeard);
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    struct Case {
        uint32_t m_oidTarget;
        uint32_t m_oidPerceiver;
        int32_t m_nSeen;
        int32_t m_nHeard;
    };
    // The last case has a placeable as perceiver, which is no creature and so perceives nothing.
    for (const Case& l_case : {Case{l_pSeen->m_idSelf, l_pWatcher->m_idSelf, 1, 0}, Case{l_pHeard->m_idSelf, l_pWatcher->m_idSelf, 0, 1},
                               Case{l_pWatcher->m_idSelf, l_pSeen->m_idSelf, 0, 0},
                               Case{l_pSeen->m_idSelf, l_pPlaceable->m_idSelf, 0, 0}}) {
        EXPECT_EQ(IntOf(289, {O(l_case.m_oidTarget), O(l_case.m_oidPerceiver)}), l_case.m_nSeen);
        EXPECT_EQ(IntOf(290, {O(l_case.m_oidTarget), O(l_case.m_oidPerceiver)}), l_case.m_nHeard);
    }
}

TEST_F(AssociateCommandsTest, TheNthAssociateSkipsOtherTypes)
{
    CQDSCreature* l_pMaster = Npc(2);
    CQDSCreature* l_pFirst = Associate(l_pMaster, 1);
    CQDSCreature* l_pSummoned = Associate(l_pMaster, 4);
    CQDSCreature* l_pSecond = Associate(l_pMaster, 1);
    CQDSCreature* l_pDominated = Associate(l_pMaster, 6);
    RunAs(l_pMaster->m_idSelf);
    // Without arguments 354 takes the caller as master and asks for the first match.
    EXPECT_EQ(ObjectOf(354, {}), l_pFirst->m_idSelf);
    // The second match is third in the master's list, because the summoned creature between them
    // is not counted.
    EXPECT_EQ(ObjectOf(354, {O(l_pMaster->m_idSelf), I(2)}), l_pSecond->m_idSelf);
    EXPECT_EQ(ObjectOf(354, {O(l_pMaster->m_idSelf), I(3)}), kInvalid);
    EXPECT_EQ(ObjectOf(364, {I(4), O(l_pMaster->m_idSelf)}), l_pSummoned->m_idSelf);
    // The type given to 364 is not simply the stored one: 9 finds the creature stored as 6, and 1
    // finds nothing although two are stored as 1.
    EXPECT_EQ(ObjectOf(364, {I(9), O(l_pMaster->m_idSelf)}), l_pDominated->m_idSelf);
    EXPECT_EQ(ObjectOf(364, {I(1)}), kInvalid);
    // Only the master's current summoned creature is released.
    Call(503, {O(l_pMaster->m_idSelf), O(l_pFirst->m_idSelf)});
    EXPECT_EQ(ObjectOf(364, {I(4), O(l_pMaster->m_idSelf)}), l_pSummoned->m_idSelf);
    Call(503, {O(l_pMaster->m_idSelf), O(l_pSummoned->m_idSelf)});
    EXPECT_EQ(ObjectOf(364, {I(4), O(l_pMaster->m_idSelf)}), kInvalid);
}

TEST_F(AssociateCommandsTest, AHenchmanLeavesOnlyTheMasterItServes)
{
    CQDSCreature* l_pMaster = Npc(2);
    CQDSCreature* l_pOther = Npc(2);
    CQDSCreature* l_pHenchman = Npc(3);
    Call(365, {O(l_pMaster->m_idSelf), O(l_pHenchman->m_idSelf)});
    EXPECT_EQ(l_pHenchman->m_oidMaster, l_pMaster->m_idSelf);
    EXPECT_EQ(ObjectOf(354, {O(l_pMaster->m_idSelf)}), l_pHenchman->m_idSelf);
    // The wrong master is named, so the henchman stays where it is.
    Call(366, {O(l_pOther->m_idSelf), O(l_pHenchman->m_idSelf)});
    EXPECT_EQ(ObjectOf(354, {O(l_pMaster->m_idSelf)}), l_pHenchman->m_idSelf);
    Call(366, {O(l_pMaster->m_idSelf), O(l_pHenchman->m_idSelf)});
    EXPECT_EQ(ObjectOf(354, {O(l_pMaster->m_idSelf)}), kInvalid);
    // A player's own creature is nobody's henchman.
    CQDSCreature* l_pPlayerCreature = Npc(3);
    // This is a different flag from the m_bIsPC that Npc clears, and it is enough for 365 to
    // refuse the creature. The master has no henchman left at this point, so an invalid answer
    // shows that none was added.
    l_pPlayerCreature->m_bPlayerCharacter = 1;
    Call(365, {O(l_pMaster->m_idSelf), O(l_pPlayerCreature->m_idSelf)});
    EXPECT_EQ(ObjectOf(354, {O(l_pMaster->m_idSelf)}), kInvalid);
}

TEST_F(AssociateCommandsTest, NeutralPersonalReputationReplacesEarlierEntries)
{
    CQDSCreature* l_pCreature = Npc(2);
    CQDSCreature* l_pTarget = Npc(3);
    // An earlier entry about the same target, which must not survive the command below.
    l_pCreature->AddPersonalReputation(l_pTarget->m_idSelf, -30, 1, 180.0f);
    Call(392, {O(l_pCreature->m_idSelf), O(l_pTarget->m_idSelf), I(1), F(60.0f)});
    // Two entries replace the -30: first -100, then 50 with the 60 seconds given. Their order in
    // the list is checked as well.
    ASSERT_EQ(l_pCreature->m_lstPersonalReputation.num, 2);
    EXPECT_EQ(l_pCreature->m_lstPersonalReputation[0].m_nAmount, -100);
    EXPECT_EQ(l_pCreature->m_lstPersonalReputation[1].m_nAmount, 50);
    EXPECT_EQ(l_pCreature->m_lstPersonalReputation[1].m_fDuration, 60.0f);
    // Command 389 removes the entries about the target, which empties the list here.
    Call(389, {O(l_pCreature->m_idSelf), O(l_pTarget->m_idSelf)});
    EXPECT_EQ(l_pCreature->m_lstPersonalReputation.num, 0);
}

TEST_F(AssociateCommandsTest, StandingWithAStandardFactionIsClamped)
{
    CQDSCreature* l_pCreature = Npc(2);
    // Standing is held within 0 to 100, so 150 is stored as 100 and -20 as 0.
    Call(523, {I(0), I(150), O(l_pCreature->m_idSelf)});
    EXPECT_EQ(IntOf(524, {I(0), O(l_pCreature->m_idSelf)}), 100);
    Call(523, {I(3), I(-20), O(l_pCreature->m_idSelf)});
    EXPECT_EQ(IntOf(524, {I(3), O(l_pCreature->m_idSelf)}), 0);
    // Number 4 is not a standard faction: setting it has no effect and reading gives -1, which no
    // real standing can be.
    Call(523, {I(4), I(50), O(l_pCreature->m_idSelf)});
    EXPECT_EQ(IntOf(524, {I(4), O(l_pCreature->m_idSelf)}), -1);
    EXPECT_EQ(IntOf(524, {I(0)}), -1);
}

TEST_F(AssociateCommandsTest, ReactionsAreExclusiveAndTheFactionLeaderIsFound)
{
    CQDSCreature* l_pSource = Npc(2);
    CQDSCreature* l_pTarget = Npc(3);
    // The three answers are added up, so a sum of 1 means that exactly one reaction holds; none or
    // two at once would give 0 or 2.
    int32_t l_nAnswers = 0;
    for (int32_t l_nCommand = 469; l_nCommand <= 471; ++l_nCommand) {
        l_nAnswers += IntOf(l_nCommand, {O(l_pTarget->m_idSelf), O(l_pSource->m_idSelf)});
        // With an unknown source none of the three holds, so a 0 from one of them does not imply
        // another.
        EXPECT_EQ(IntOf(l_nCommand, {O(l_pTarget->m_idSelf), O(0x4444)}), 0);
    }
    EXPECT_EQ(l_nAnswers, 1);
    EXPECT_EQ(ObjectOf(562, {O(0x4444)}), kInvalid);
    EXPECT_EQ(ObjectOf(562, {O(l_pTarget->m_idSelf)}), m_pFactions->GetFaction(3)->GetLeader());
}

}  // namespace
}  // namespace qdv::test
