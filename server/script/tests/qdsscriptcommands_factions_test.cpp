/*
 * Tests the script commands that move creatures between factions, search and average a faction's
 * members, and read or adjust reputation. Each test builds creatures on a faction manager
 * installed in the app, runs commands by number with object ids as arguments, then checks the
 * returned value or the creatures' own state. Since the commands reach factions through the app
 * rather than through the test, the manager has to be installed before the first call. The id
 * 0x4444 stands for an object that does not exist.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "scriptcallhelpers.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdswaypoint.h"

namespace qdv::test {
namespace {

class FactionsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below already use m_app. The manager gets
        // its default factions before it is installed, so no command meets it empty.
        ScriptCallTest::SetUp();
        m_pManager = new CQDSFactionManager;
        m_pManager->CreateDefaultFactions();
        m_app.GetInternal()->m_pFactionManager = m_pManager;
    }
    void TearDown() override
    {
        // The app lets go of the manager before it is deleted, so nothing in the base teardown can
        // reach freed memory through it.
        m_app.GetInternal()->m_pFactionManager = nullptr;
        delete m_pManager;
        ScriptCallTest::TearDown();
    }
    // A living non-player creature of the faction.
    RegardingCreature* Member(int32_t a_nFaction, uint8_t a_nLevel = 1)
    {
        // Starts at 10 of 20 hit points, alive but not at full health, so a test can make one
        // creature the most wounded or dead by changing its current hit points alone.
        auto* l_pCreature = new RegardingCreature;
        l_pCreature->m_pStats->m_bIsPC = 0;
        l_pCreature->m_pStats->m_aClasses[0].m_nLevel = a_nLevel;
        l_pCreature->m_nBaseMaxHitPoints = 20;
        l_pCreature->m_nCurrentHitPoints = 10;
        m_pManager->GetFaction(a_nFaction)->AddMember(l_pCreature->m_idSelf, 1);
        return l_pCreature;
    }

    // Owned by the fixture: TearDown deletes whatever this points to, so a test that swaps the
    // manager must delete the old one and store the new one here.
    CQDSFactionManager* m_pManager = nullptr;
};

TEST_F(FactionsTest, SameFactionNeedsAFactionOnBothSides)
{
    CQDSCreature* l_pFirst = Member(2);
    CQDSCreature* l_pSecond = Member(2);
    CQDSCreature* l_pOther = Member(3);
    auto* l_pWaypoint = new CQDSWaypoint;
    struct Case {
        uint32_t m_oidA;
        uint32_t m_oidB;
        int32_t m_nExpected;
    };
    // The last two cases pass the same id twice and still expect 0: equal ids are not enough when
    // the object is a waypoint, which has no faction, or does not exist.
    for (const Case& l_case : {Case{l_pFirst->m_idSelf, l_pSecond->m_idSelf, 1}, Case{l_pFirst->m_idSelf, l_pOther->m_idSelf, 0},
                               Case{l_pWaypoint->m_idSelf, l_pWaypoint->m_idSelf, 0}, Case{0x4444, 0x4444, 0}}) {
        EXPECT_EQ(IntOf(172, {O(l_case.m_oidA), O(l_case.m_oidB)}), l_case.m_nExpected);
    }
}

TEST_F(FactionsTest, PlayerCharactersAreNeverMoved)
{
    CQDSCreature* l_pCreature = Member(2);
    CQDSCreature* l_pPlayer = Member(3);
    // Set after Member, which clears the flag. The player therefore sits in an ordinary faction,
    // 3, and only this flag can make the commands refuse.
    l_pPlayer->m_pStats->m_bIsPC = 1;
    CQDSCreature* l_pGuard = Member(4);

    // Command 173 moves the first object into the faction of the second. A player on either side
    // blocks it, so the creature stays in 2 and the player in 3; only the third call, between two
    // non-players, takes effect.
    Call(173, {O(l_pCreature->m_idSelf), O(l_pPlayer->m_idSelf)});
    EXPECT_EQ(l_pCreature->GetFactionId(), 2) << "into a player's faction";
    Call(173, {O(l_pPlayer->m_idSelf), O(l_pGuard->m_idSelf)});
    EXPECT_EQ(l_pPlayer->GetFactionId(), 3);
    Call(173, {O(l_pCreature->m_idSelf), O(l_pGuard->m_idSelf)});
    EXPECT_EQ(l_pCreature->GetFactionId(), 4);
    EXPECT_TRUE(m_pManager->GetFaction(4)->IsMember(l_pCreature->m_idSelf));
    EXPECT_FALSE(m_pManager->GetFaction(2)->IsMember(l_pCreature->m_idSelf));

    struct Case {
        int32_t m_nStandard;
        int32_t m_nExpected;
    };
    // A standard faction n is faction id n + 1, since id 0 is the players' row: 0 gives 1 and 3
    // gives 4. The cases share one creature, so their order matters: 4 and -1 are refused and
    // leave it in 4, where the case before put it, and the final 1 proves it can still move.
    for (const Case& l_case : {Case{0, 1}, Case{3, 4}, Case{4, 4}, Case{-1, 4}, Case{1, 2}}) {
        SCOPED_TRACE(l_case.m_nStandard);
        Call(412, {O(l_pCreature->m_idSelf), I(l_case.m_nStandard)});
        EXPECT_EQ(l_pCreature->GetFactionId(), l_case.m_nExpected);
    }
    Call(412, {O(l_pPlayer->m_idSelf), I(0)});
    EXPECT_EQ(l_pPlayer->GetFactionId(), 3);
}

TEST_F(FactionsTest, StandardFactionsAreOnlyTheModulesOwnRows)
{
    // A module with the players' row and two more: standard factions 0 and 1 exist, 2 and 3 do not,
    // and the id after the last row goes to a party made at run time.
    delete m_pManager;
    m_pManager = new CQDSFactionManager;
    m_app.GetInternal()->m_pFactionManager = m_pManager;
    for (int32_t i = 0; i < 3; ++i) {
        // The new faction registers itself with the manager and takes the next free id, so the
        // pointer need not be kept. Three rounds use up ids 0 to 2.
        new CQDSFaction(m_pManager);
    }
    auto* l_pLeader = new RegardingCreature;
    l_pLeader->m_bPlayerCharacter = 1;
    auto* l_pParty = new CQDSFaction(m_pManager, l_pLeader->m_idSelf);
    // Fatal on failure because the rest depends on it: standard faction 2 maps to id 3, which must
    // be the party for the refusal below to mean anything.
    ASSERT_EQ(l_pParty->m_nFactionId, 3);
    CQDSCreature* l_pCreature = Member(1);

    // Standard 1 is id 2, the last of the module's rows, and so the highest that is accepted.
    Call(412, {O(l_pCreature->m_idSelf), I(1)});
    EXPECT_EQ(l_pCreature->GetFactionId(), 2);
    Call(412, {O(l_pCreature->m_idSelf), I(2)});
    EXPECT_EQ(l_pCreature->GetFactionId(), 2) << "moved into a player's party";
    EXPECT_FALSE(l_pParty->IsMember(l_pCreature->m_idSelf));
}

TEST_F(FactionsTest, MemberSearchesKeepTheFirstOfEquals)
{
    RegardingCreature* l_pLow = Member(2, 2);
    RegardingCreature* l_pLowToo = Member(2, 2);
    RegardingCreature* l_pHigh = Member(2, 9);
    RegardingCreature* l_pHurt = Member(2, 5);
    l_pHurt->m_nCurrentHitPoints = 1;
    // Has fewer hit points than l_pHurt, so command 183 would pick it if the dead were not passed
    // over.
    RegardingCreature* l_pDead = Member(2, 5);
    l_pDead->m_nCurrentHitPoints = -30;
    struct Case {
        int32_t m_nCommand;
        uint32_t m_oidExpected;
    };
    // The two level 2 members tie for command 181, and the one added first must win. Asking
    // through l_pLowToo makes a wrong tie-break show up as the asker itself.
    for (const Case& l_case : {Case{181, l_pLow->m_idSelf}, Case{182, l_pHigh->m_idSelf}, Case{183, l_pHurt->m_idSelf}}) {
        SCOPED_TRACE(l_case.m_nCommand);
        EXPECT_EQ(ObjectOf(l_case.m_nCommand, {O(l_pLowToo->m_idSelf), I(0)}), l_case.m_oidExpected);
    }
    // With sight asked for, members without an area are never seen.
    EXPECT_EQ(ObjectOf(181, {O(l_pLowToo->m_idSelf)}), kInvalid);
    EXPECT_EQ(ObjectOf(181, {O(0x4444), I(0)}), kInvalid);
}

TEST_F(FactionsTest, AveragesOverTheMembers)
{
    RegardingCreature* l_pFirst = Member(2, 3);
    RegardingCreature* l_pSecond = Member(2, 6);
    RegardingCreature* l_pThird = Member(2, 6);
    for (RegardingCreature* l_pMember : {l_pFirst, l_pSecond, l_pThird}) {
        l_pMember->m_pStats->m_nGoodEvil = 50;
        l_pMember->m_pStats->m_nLawChaos = 50;
    }
    l_pFirst->m_pStats->m_nExperience = 100;
    // Class 4 is held by the first and second members, class 7 by the second and third. Both are
    // held by two members, and command 191 is expected to answer 4.
    l_pSecond->m_pStats->m_aClasses[0].m_nClass = 4;
    l_pSecond->m_pStats->m_nNumClasses = 2;
    l_pSecond->m_pStats->m_aClasses[1].m_nClass = 7;
    l_pSecond->m_pStats->m_aClasses[1].m_nLevel = 1;
    l_pThird->m_pStats->m_aClasses[0].m_nClass = 7;
    l_pFirst->m_pStats->m_aClasses[0].m_nClass = 4;
    CQDSCreature* l_pLone = Member(3);
    l_pLone->m_pStats->m_nGoodEvil = 100;
    l_pLone->m_pStats->m_nLawChaos = 0;
    struct Case {
        int32_t m_nCommand;
        uint32_t m_oidCreature;
        int32_t m_nExpected;
    };
    const uint32_t l_oidFirst = l_pFirst->m_idSelf;
    // Command 189 gives 5 whether or not the second member's extra level counts, as 15 / 3 and 16
    // / 3 both come to 5 in whole numbers. Experience is 100 / 3, cut to 33. Command 187 answers 4
    // for an average of 50 as well as 100, while 188 tells 50 (2) from 0 (3). A missing creature
    // gives -1.
    for (const Case& l_case : {Case{185, l_oidFirst, 0}, Case{187, l_oidFirst, 4}, Case{188, l_oidFirst, 2},
                               Case{189, l_oidFirst, 5}, Case{190, l_oidFirst, 33}, Case{191, l_oidFirst, 4},
                               Case{187, l_pLone->m_idSelf, 4}, Case{188, l_pLone->m_idSelf, 3},
                               Case{187, 0x4444, -1}, Case{191, 0x4444, -1}}) {
        SCOPED_TRACE(l_case.m_nCommand);
        EXPECT_EQ(IntOf(l_case.m_nCommand, {O(l_case.m_oidCreature)}), l_case.m_nExpected);
    }
    // Evil members average above the middle.
    for (RegardingCreature* l_pMember : {l_pFirst, l_pSecond, l_pThird}) {
        l_pMember->m_pStats->m_nGoodEvil = 0;
    }
    EXPECT_EQ(IntOf(187, {O(l_oidFirst)}), 5);
    // Reputation of the other toward each member, averaged.
    RegardingCreature* l_pOther = Member(4);
    l_pOther->m_reputations[l_pFirst->m_idSelf] = 10;
    l_pOther->m_reputations[l_pSecond->m_idSelf] = 20;
    l_pOther->m_reputations[l_pThird->m_idSelf] = 60;
    // (10 + 20 + 60) / 3 = 30. The values are stored on l_pOther, the second argument, so swapping
    // the arguments would ask a different question.
    EXPECT_EQ(IntOf(186, {O(l_oidFirst), O(l_pOther->m_idSelf)}), 30);
    EXPECT_EQ(IntOf(186, {O(0x4444), O(l_pOther->m_idSelf)}), -1);
}

TEST_F(FactionsTest, ReactionBandsAndReputation)
{
    RegardingCreature* l_pViewer = Member(2);
    CQDSCreature* l_pSource = Member(3);
    struct Case {
        int32_t m_nReputation;
        int32_t m_nHostile;
        int32_t m_nFriendly;
        int32_t m_nNeutral;
    };
    // Both edges of each band: up to 10 is hostile, 11 to 89 neutral, 90 and above friendly, with
    // exactly one of the three commands answering 1. Command 208 takes the source first, the
    // reverse of the other three.
    for (const Case& l_case : {Case{10, 1, 0, 0}, Case{11, 0, 0, 1}, Case{89, 0, 0, 1}, Case{90, 0, 1, 0}}) {
        SCOPED_TRACE(l_case.m_nReputation);
        l_pViewer->m_reputations[l_pSource->m_idSelf] = l_case.m_nReputation;
        EXPECT_EQ(IntOf(235, {O(l_pViewer->m_idSelf), O(l_pSource->m_idSelf)}), l_case.m_nHostile);
        EXPECT_EQ(IntOf(236, {O(l_pViewer->m_idSelf), O(l_pSource->m_idSelf)}), l_case.m_nFriendly);
        EXPECT_EQ(IntOf(237, {O(l_pViewer->m_idSelf), O(l_pSource->m_idSelf)}), l_case.m_nNeutral);
        EXPECT_EQ(IntOf(208, {O(l_pSource->m_idSelf), O(l_pViewer->m_idSelf)}), l_case.m_nReputation);
    }
    // The source defaults to the object that runs the script.
    RunAs(l_pSource->m_idSelf);
    // Relies on the reputation of 90 left by the last case of the loop.
    EXPECT_EQ(IntOf(236, {O(l_pViewer->m_idSelf)}), 1);
    EXPECT_EQ(IntOf(237, {O(0x4444)}), 0);
    EXPECT_EQ(IntOf(208, {O(l_pSource->m_idSelf), O(0x4444)}), -1);
}

// Records what the creature was asked to change.
class AdjustingCreature : public CQDSCreature {
public:
    AdjustingCreature() : CQDSCreature(QD_OBJECT_INVALID, 1) {}
    void AdjustReputation(int32_t a_nFactionId, int32_t a_nAmount) override { m_adjustments.push_back({a_nFactionId, a_nAmount}); }
    std::vector<std::pair<int32_t, int32_t>> m_adjustments;
};

TEST_F(FactionsTest, AdjustReputationSparesPlotCreatures)
{
    auto* l_pCreature = new AdjustingCreature;
    CQDSCreature* l_pTarget = Member(3);
    CQDSCreature* l_pPlot = Member(4);
    l_pPlot->m_bPlot = 1;
    auto* l_pWaypoint = new CQDSWaypoint;
    Call(209, {O(l_pCreature->m_idSelf), O(l_pTarget->m_idSelf), I(-30)});
    Call(209, {O(l_pCreature->m_idSelf), O(l_pPlot->m_idSelf), I(-30)});
    Call(209, {O(l_pCreature->m_idSelf), O(l_pWaypoint->m_idSelf), I(-30)});
    Call(209, {O(l_pWaypoint->m_idSelf), O(l_pTarget->m_idSelf), I(-30)});
    // Only the first call is recorded, with the target's faction, 3, and the amount unchanged.
    // Comparing the whole list also proves that the plot creature and the waypoint, given as
    // second argument, added no entry.
    EXPECT_EQ(l_pCreature->m_adjustments, (std::vector<std::pair<int32_t, int32_t>>{{3, -30}}));
}

}  // namespace
}  // namespace qdv::test
