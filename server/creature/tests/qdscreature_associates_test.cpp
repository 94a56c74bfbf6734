/*
 * Covers the bond between a master and its associates: making it, the henchman limit, orders
 * passed down it, and the ways it ends. AddAssociate links by type number; here 1 is a henchman, 2
 * a companion, 3 a familiar, 4 a summon, and 5 and 6 a creature dominated by a player or by
 * another creature. Domination is both a link and an effect on the thrall: AssociatesTest handles
 * the two separately, while DominationEndsTest installs the effect handlers that tie them
 * together. Destruction is checked as a queued AI event, so the creatures can still be read
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "relationsfixture.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseffectlisthandler.h"

namespace qdv::test {
namespace {

class AssociatesTest : public RelationsTest {
protected:
    // A domination effect (state 7) that the master put on the creature.
    void Dominate(CQDSCreature* a_pCreature, uint32_t a_oidMaster)
    {
        // Dominated() looks for the same pair, type 8 with 7 as integer 0, so the two must change
        // together. The creator names the master to the effect. Where no effect handlers are
        // installed this does not link the creatures, and AddAssociate has to be called as well.
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = 8;
        l_pEffect->SetDurationType(CGameEffect::DURATION_INNATE);
        l_pEffect->m_oidCreator = a_oidMaster;
        l_pEffect->SetNumIntegers(1);
        l_pEffect->SetInteger(0, 7);
        a_pCreature->ApplyEffect(l_pEffect, 0, 0);
    }
};

TEST_F(AssociatesTest, SecondSummonUnsummonsTheFirst)
{
    CQDSCreature* l_pMaster = Pc(1, m_pArea);
    CQDSCreature* l_pFirst = Npc(1, m_pArea);
    // The second summon is put in no area, so the one visual found below cannot come from its
    // arrival there.
    CQDSCreature* l_pSecond = Npc(1);
    l_pMaster->AddAssociate(l_pFirst->m_idSelf, 4);
    EXPECT_EQ(l_pFirst->GetFactionId(), l_pMaster->GetFactionId());
    EXPECT_EQ(l_pFirst->m_lstExpressions.num, 18);
    l_pMaster->AddAssociate(l_pSecond->m_idSelf, 4);
    ASSERT_EQ(m_pArea->m_visuals.size(), 1u);
    EXPECT_EQ(m_pArea->m_visuals[0].m_nNumber, 99);
    EXPECT_EQ(FeedbackNumbers(), (std::vector<int32_t>{155}));
    EXPECT_EQ(EventsOf(l_pFirst->m_idSelf, QD_AI_EVENT_DESTROY), 1);
    EXPECT_EQ(l_pSecond->m_oidMaster, l_pMaster->m_idSelf);
    EXPECT_EQ(l_pSecond->m_nAssociateType, 4);
}

TEST_F(AssociatesTest, HenchmenBeyondTheModuleLimitAreRefused)
{
    m_pModule->m_nMaxHenchmen = 1;
    CQDSCreature* l_pMaster = Pc(1);
    CQDSCreature* l_pFirst = Npc(3);
    CQDSCreature* l_pSecond = Npc(3);
    l_pMaster->AddAssociate(l_pFirst->m_idSelf, 1);
    // With a limit of 1 the list is already full. The refusal leaves the newcomer without a master
    // and the list at one entry, and the player is told by feedback 49.
    l_pMaster->AddAssociate(l_pSecond->m_idSelf, 1);
    EXPECT_EQ(l_pSecond->m_oidMaster, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pMaster->m_lstAssociates.num, 1);
    EXPECT_EQ(FeedbackNumbers(), (std::vector<int32_t>{49}));
    // Leaving sends a henchman back to its home faction.
    l_pMaster->RemoveAssociate(l_pFirst->m_idSelf);
    EXPECT_EQ(l_pFirst->GetFactionId(), 3);
    EXPECT_EQ(l_pFirst->m_nAssociateType, 0);
}

TEST_F(AssociatesTest, DominationReleasesThePreviousThrallAndRestoresItsFaction)
{
    CQDSCreature* l_pMaster = Pc(1);
    CQDSCreature* l_pFirst = Npc(4);
    CQDSCreature* l_pSecond = Npc(3);
    l_pMaster->AddAssociate(l_pFirst->m_idSelf, 5);
    Dominate(l_pFirst, l_pMaster->m_idSelf);
    // The original faction is kept while the domination lasts, which makes the return to 4
    // possible below; -1 means that nothing is kept.
    EXPECT_EQ(l_pFirst->m_pStats->m_nPreDominationFactionId, 4);
    l_pMaster->AddAssociate(l_pSecond->m_idSelf, 5);
    EXPECT_EQ(l_pFirst->m_lstEffects.num, 0);
    // Lifting the effect does not run the release in this fixture, so the test unlinks the thrall
    // itself. A single 159 is expected in the end, so the two steps must not both report.
    l_pMaster->RemoveAssociate(l_pFirst->m_idSelf);
    EXPECT_EQ(l_pFirst->GetFactionId(), 4);
    EXPECT_EQ(l_pFirst->m_pStats->m_nPreDominationFactionId, -1);
    EXPECT_EQ(FeedbackNumbers(), (std::vector<int32_t>{159}));
    // The familiar's flag goes with the familiar.
    CQDSCreature* l_pFamiliar = Npc(1);
    l_pMaster->AddAssociate(l_pFamiliar->m_idSelf, 3);
    // The flag is set by hand after the link is made, so it is RemoveAssociate that has to clear
    // it.
    l_pMaster->m_bFamiliarSummoned = 1;
    l_pMaster->RemoveAssociate(l_pFamiliar->m_idSelf);
    EXPECT_EQ(l_pMaster->m_bFamiliarSummoned, 0);
}

TEST_F(AssociatesTest, AssociateLookupsCountOnlyLivingOnesOfTheType)
{
    CQDSCreature* l_pMaster = Npc(2);
    CQDSCreature* l_pGone = Npc(2);
    CQDSCreature* l_pFirst = Npc(2);
    CQDSCreature* l_pSecond = Npc(2);
    CQDSCreature* l_pCompanion = Npc(2);
    // AddAssociateId is given a bare id, so this test sets the associate types by hand.
    l_pMaster->AddAssociateId(l_pGone->m_idSelf);
    l_pGone->m_nAssociateType = 1;
    l_pMaster->AddAssociateId(0x6666);
    for (CQDSCreature* l_pHenchman : {l_pFirst, l_pSecond}) {
        l_pMaster->AddAssociateId(l_pHenchman->m_idSelf);
        l_pHenchman->m_nAssociateType = 1;
    }
    l_pMaster->AddAssociateId(l_pCompanion->m_idSelf);
    l_pCompanion->m_nAssociateType = 2;
    delete l_pGone;
    // The second argument counts from 1 within the requested type. The deleted creature and the
    // unknown id 0x6666 were added first but take no number, so number 1 is l_pFirst. The
    // companion is number 1 of type 2 although it was added last. Number 3 of two henchmen, and
    // -1, give the invalid id.
    EXPECT_EQ(l_pMaster->GetAssociateId(1, 1), l_pFirst->m_idSelf);
    EXPECT_EQ(l_pMaster->GetAssociateId(1, 2), l_pSecond->m_idSelf);
    EXPECT_EQ(l_pMaster->GetAssociateId(1, 3), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pMaster->GetAssociateId(1, -1), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pMaster->GetAssociateId(2, 1), l_pCompanion->m_idSelf);
}

TEST_F(AssociatesTest, StandGroundSetsTheFlagAndIsStillHeard)
{
    CQDSCreature* l_pMaster = Npc(2);
    CQDSCreature* l_pHenchman = Npc(2);
    l_pMaster->AddAssociate(l_pHenchman->m_idSelf, 1);
    // Voice 10 turns into command -2, which sets the flag and is remembered as the last command.
    l_pMaster->RelayVoiceCommand(10);
    EXPECT_EQ(l_pHenchman->m_bStandGround, 1);
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, -2);
    // m_pMaster is the fixture's AI master, which holds the event queue, not the creature
    // l_pMaster.
    CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
    // Stops the test before the head of an empty queue is read and its data cast to a script
    // event.
    ASSERT_EQ(EventsOf(l_pHenchman->m_idSelf, QD_AI_EVENT_SCRIPT_EVENT), 1);
    CServerAIEvent* l_pEvent = r_queue.GetAtPos(r_queue.GetHeadPos());
    auto* l_pHeard = static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData);
    EXPECT_EQ(l_pHeard->m_nType, 7u);
    EXPECT_EQ(l_pHeard->GetInteger(1), -2);
    EXPECT_EQ(l_pEvent->m_oidCaller, l_pMaster->m_idSelf);
    // A voice without a command, and a command to an associate whose master is gone, do nothing.
    l_pMaster->RelayVoiceCommand(3);
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, -2);
    l_pHenchman->m_oidMaster = 0x6666;
    // A refused command must not overwrite the stored one: -5 is sent, but -2 stays.
    l_pHenchman->ReceiveAssociateCommand(-5);
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, -2);
}

TEST_F(AssociatesTest, LeavingPlayerDismissesItsAssociates)
{
    CQDSCreature* l_pMaster = Pc(1, m_pArea);
    CQDSCreature* l_pHenchman = Npc(3);
    CQDSCreature* l_pSummon = Npc(3, m_pArea);
    l_pMaster->AddAssociate(l_pHenchman->m_idSelf, 1);
    l_pMaster->AddAssociate(l_pSummon->m_idSelf, 4);
    // The command depends on the type: -17 for the henchman, -8 for the summon. Of the two, the
    // summon alone is also queued for destruction.
    l_pMaster->DismissAssociates();
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, -17);
    EXPECT_EQ(l_pSummon->m_nLastAssociateCommand, -8);
    EXPECT_EQ(EventsOf(l_pSummon->m_idSelf, QD_AI_EVENT_DESTROY), 1);
    EXPECT_EQ(EventsOf(l_pHenchman->m_idSelf, QD_AI_EVENT_DESTROY), 0);
}

TEST_F(AssociatesTest, DependentAssociatesGoWithTheirMasterButHenchmenStay)
{
    CQDSCreature* l_pMaster = Pc(1, m_pArea);
    CQDSCreature* l_pHenchman = Npc(3);
    CQDSCreature* l_pCompanion = Npc(3);
    CQDSCreature* l_pFamiliar = Npc(3);
    CQDSCreature* l_pThrall = Npc(4);
    l_pMaster->AddAssociate(l_pHenchman->m_idSelf, 1);
    l_pMaster->AddAssociate(l_pCompanion->m_idSelf, 2);
    l_pMaster->AddAssociate(l_pFamiliar->m_idSelf, 3);
    l_pMaster->AddAssociate(l_pThrall->m_idSelf, 5);
    Dominate(l_pThrall, l_pMaster->m_idSelf);
    // Types 2 and 3 are queued for destruction with feedback 157 for each; the thrall is freed
    // with 159, loses its effect and returns to faction 4. Of four links, the henchman's remains.
    l_pMaster->ReleaseDependentAssociates();
    EXPECT_EQ(l_pMaster->m_lstAssociates.num, 1);
    EXPECT_EQ(l_pHenchman->m_oidMaster, l_pMaster->m_idSelf);
    EXPECT_EQ(EventsOf(l_pCompanion->m_idSelf, QD_AI_EVENT_DESTROY), 1);
    EXPECT_EQ(EventsOf(l_pFamiliar->m_idSelf, QD_AI_EVENT_DESTROY), 1);
    EXPECT_EQ(EventsOf(l_pThrall->m_idSelf, QD_AI_EVENT_DESTROY), 0);
    EXPECT_EQ(l_pThrall->m_lstEffects.num, 0);
    EXPECT_EQ(l_pThrall->GetFactionId(), 4);
    EXPECT_EQ(FeedbackNumbers(), (std::vector<int32_t>{157, 157, 159}));
    // Domination ended by the thrall itself: commandable again, out of the list.
    l_pMaster->AddAssociate(l_pThrall->m_idSelf, 5);
    l_pThrall->m_bCommandable = 0;
    l_pThrall->EndDomination();
    EXPECT_EQ(l_pThrall->m_bCommandable, 1);
    EXPECT_EQ(l_pThrall->m_oidMaster, QD_OBJECT_INVALID);
}

// The domination as the game puts it on: through the effect handlers, so that a player's hold
// makes the creature its associate and lifting the hold runs the release.
class DominationEndsTest : public AssociatesTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because m_pMaster is used below.
        AssociatesTest::SetUp();
        auto* l_pHandler = new CQDSEffectListHandler;
        l_pHandler->InitializeEffects();
        m_pMaster->SetEffectListHandler(l_pHandler);
    }
    // A creature dominated by a player character (a), or by another creature (b).
    CQDSCreature* Thrall(CQDSCreature* a_pMaster)
    {
        CQDSCreature* l_pThrall = Npc(4);
        Dominate(l_pThrall, a_pMaster->m_idSelf);
        // The handlers link the thrall to a player as type 5. For another creature as master, the
        // test adds the link itself, as type 6.
        if (a_pMaster->m_bPlayerCharacter == 0) {
            a_pMaster->AddAssociate(l_pThrall->m_idSelf, 6);
        }
        return l_pThrall;
    }
    static bool Dominated(CQDSCreature* a_pCreature)
    {
        for (int32_t i = 0; i < a_pCreature->m_lstEffects.num; ++i) {
            // A type 8 effect carries its state in integer 0, so the type alone does not prove
            // domination.
            if (a_pCreature->m_lstEffects[i]->m_nType == 8 && a_pCreature->m_lstEffects[i]->GetInteger(0) == 7) {
                return true;
            }
        }
        return false;
    }
};

// The dominator vanishes without letting go (destroyed, or gone with its player): the creature's
// next heartbeat frees it. A player's thrall goes back to its own faction; another keeps its side.
TEST_F(DominationEndsTest, AThrallWhoseDominatorIsGoneIsFreedAtItsNextHeartbeat)
{
    for (const bool l_bPlayerMaster : {true, false}) {
        SCOPED_TRACE(l_bPlayerMaster ? "player" : "creature");
        CQDSCreature* l_pMaster = l_bPlayerMaster ? Pc(1) : Npc(2);
        CQDSCreature* l_pThrall = Thrall(l_pMaster);
        ASSERT_EQ(l_pThrall->m_nAssociateType, l_bPlayerMaster ? 5 : 6);
        ASSERT_EQ(l_pThrall->m_oidMaster, l_pMaster->m_idSelf);
        l_pThrall->m_bCommandable = 0;
        // Id and faction are copied now because l_pMaster must not be read after the delete.
        const uint32_t l_oidMaster = l_pMaster->m_idSelf;
        const int32_t l_nMasterFaction = l_pMaster->GetFactionId();
        delete l_pMaster;
        ASSERT_EQ(m_app.GetCreatureById(l_oidMaster), nullptr);
        // Orders that still name the vanished master change nothing.
        l_pThrall->ReceiveAssociateCommand(-12);
        EXPECT_TRUE(Dominated(l_pThrall));

        l_pThrall->UpdateScriptEvents(1);
        EXPECT_EQ(l_pThrall->m_nAssociateType, 0);
        EXPECT_EQ(l_pThrall->m_oidMaster, QD_OBJECT_INVALID);
        EXPECT_EQ(l_pThrall->m_bCommandable, 1);
        EXPECT_FALSE(Dominated(l_pThrall));
        EXPECT_EQ(l_pThrall->m_nConditionCode, 0);
        // The saved faction is used up in the player's case: the thrall returns to 4 and the saved
        // value becomes -1. Under another creature the thrall keeps its master's faction, and the
        // saved 4 stays in place.
        EXPECT_EQ(l_pThrall->GetFactionId(), l_bPlayerMaster ? 4 : l_nMasterFaction);
        EXPECT_EQ(l_pThrall->m_pStats->m_nPreDominationFactionId, l_bPlayerMaster ? -1 : 4);
        // Later heartbeats find nothing left to end.
        l_pThrall->EndDomination();
        EXPECT_EQ(l_pThrall->m_nAssociateType, 0);
    }
}

TEST_F(DominationEndsTest, ADyingDominatorSetsItsThrallFreeAndIsTold)
{
    CQDSCreature* l_pMaster = Pc(1);
    CQDSCreature* l_pThrall = Thrall(l_pMaster);
    ASSERT_EQ(l_pThrall->m_nAssociateType, 5);
    // With hit points left, it is the death effect itself that has to kill the master.
    l_pMaster->m_nCurrentHitPoints = 5;
    auto* l_pDeath = new CGameEffect(1);
    l_pDeath->m_nType = 19;
    l_pDeath->SetDurationType(CGameEffect::DURATION_INSTANT);
    l_pDeath->SetNumIntegers(2);
    l_pMaster->ApplyEffect(l_pDeath, 0, 0);
    ASSERT_TRUE(l_pMaster->IsDead());
    // No heartbeat runs in between: the release happens while the death effect is applied, unlike
    // the case of a vanished master.
    EXPECT_EQ(l_pThrall->m_nAssociateType, 0);
    EXPECT_EQ(l_pThrall->m_oidMaster, QD_OBJECT_INVALID);
    EXPECT_FALSE(Dominated(l_pThrall));
    EXPECT_EQ(l_pThrall->GetFactionId(), 4);
    EXPECT_EQ(l_pMaster->m_lstAssociates.num, 0);
    const std::vector<int32_t> l_feedback = FeedbackNumbers();
    // The number is searched for, not compared with the whole list, so other feedback sent on
    // dying does not matter.
    EXPECT_NE(std::find(l_feedback.begin(), l_feedback.end(), 159), l_feedback.end());
}

TEST_F(AssociatesTest, DominatedScriptsComeFromTheTableAndGoBack)
{
    LoadRules({{"statescripts", StateScriptsTable()}});
    CQDSCreature* l_pThrall = Npc(3);
    l_pThrall->SetScript(0, CTavString("own_beat"));
    l_pThrall->SetDominatedScripts();
    // The expected names are the slot number plus 10: slot 0 gives st10 and slot 12 gives st22.
    // The possessed set checked further down has st23 for slot 0.
    EXPECT_EQ(std::string(l_pThrall->m_sScripts[0].CStr()), "st10");
    EXPECT_EQ(std::string(l_pThrall->m_sScripts[12].CStr()), "st22");
    l_pThrall->RestoreScripts();
    EXPECT_EQ(std::string(l_pThrall->m_sScripts[0].CStr()), "own_beat");

    // Possession by a game master and the switch that turns scripts off are independent.
    l_pThrall->SetPossessedScripts(1);
    // The second hold must not save the current scripts again, or st23 would take the place of
    // own_beat. Lifting hold 0 changes nothing while hold 1 lasts; own_beat returns when the last
    // hold goes.
    l_pThrall->SetPossessedScripts(0);
    EXPECT_EQ(std::string(l_pThrall->m_sScripts[0].CStr()), "st23");
    l_pThrall->RestorePossessedScripts(0);
    EXPECT_EQ(std::string(l_pThrall->m_sScripts[0].CStr()), "st23");
    l_pThrall->RestorePossessedScripts(1);
    EXPECT_EQ(std::string(l_pThrall->m_sScripts[0].CStr()), "own_beat");
    // A player character gets empty names back, not saved ones.
    CQDSCreature* l_pPlayer = Pc(1);
    l_pPlayer->SetPossessedScripts(0);
    l_pPlayer->RestorePossessedScripts(0);
    EXPECT_TRUE(l_pPlayer->m_sScripts[0].IsEmpty());
}

}  // namespace
}  // namespace qdv::test
