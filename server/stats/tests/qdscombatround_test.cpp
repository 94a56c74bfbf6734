// The combat round: the attack schedule, the clock with its pauses and rescaling, the scheduled
// actions and special attacks, and the round's file part with hostile saved rounds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "combatfixture.h"
#include "serverstats/qdscombatround.h"
#include "tavbase/resgff.h"

namespace qdv::test {
namespace {

// A comparable copy of four fields of a scheduled action. The braces in the expected lists fill it
// in the order type, timer, attacks, animation time, so a reordered member would silently change
// what those lists mean. The target and the retarget flag are not part of it and need checks of
// their own.
struct ActionView {
    uint8_t m_nType;
    int32_t m_nTimer;
    int32_t m_nAttacks;
    int32_t m_nAnimationTime;
    bool operator==(const ActionView&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ActionView. The type is cast to int because a uint8_t would be streamed as a character.
void PrintTo(const ActionView& a_view, std::ostream* a_pOut)
{
    *a_pOut << "{type " << int(a_view.m_nType) << " at " << a_view.m_nTimer << " x" << a_view.m_nAttacks << " anim "
            << a_view.m_nAnimationTime << "}";
}

// Copies the values in list order, so comparing two results also checks the order of the actions.
// The copy does not follow later changes: call it again after each step that moves a timer.
std::vector<ActionView> Actions(const CQDSCombatRound& a_round)
{
    std::vector<ActionView> l_views;
    for (const auto& r_pAction : a_round.GetActions()) {
        l_views.push_back({r_pAction->m_nActionType, r_pAction->m_nActionTimer, r_pAction->m_nNumAttacks,
                           r_pAction->m_nAnimationTime});
    }
    return l_views;
}

struct ScheduleCase {
    const char* m_pName;
    uint8_t m_nAttacks;
    // The timers here are the rescaled ones, truncated. With one attack the round goes from 6000
    // to 4750 and then 4250, and the offset 1000 goes to 791 and then 707.
    std::vector<ActionView> m_expected;
    // What is left of 6000 once the schedule is built, for example 4000 for two attacks of 1000
    // each.
    int32_t m_nLength;
};

void PrintTo(const ScheduleCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CombatRoundTest : public CombatTest {
protected:
    // The fighter is flagged as a player character here, which gives it a schedule without the
    // extra random combat step. The test for creatures of the module turns the flag off again.
    void SetUp() override
    {
        CombatTest::SetUp();
        m_pFighter = NewFighter();
        m_pFighter->m_bPlayerCharacter = 1;
        // A borrowed pointer: the fighter's smart pointer keeps the round, so this one is valid
        // only as long as the fighter is.
        m_pRound = m_pFighter->m_pCombatRound.get();
    }

    // Saves the round into a new file and answers its bytes.
    std::string SaveBytes(CQDSCombatRound& r_round, const char* a_pName)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2"));
        CResGFFStructRef l_struct;
        // The label has to match the one LoadBytes looks up, or the saved struct would not be
        // found again.
        l_gff.AddStruct(&l_struct, &l_root, "CombatRoundData", 51930);
        r_round.SaveCombatRound(&l_gff, &l_struct);
        // The bytes go through a real file in the test install, so a test that saves twice passes
        // two names and compares what was written to disk.
        EXPECT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path(a_pName).c_str())), 1);
        return m_install.ReadFile(a_pName);
    }
    // Answers the result of LoadCombatRound itself: 1 when a round was restored, 0 when the struct
    // holds an idle one. The checks inside are EXPECT because googletest's ASSERT macros need a
    // function returning void.
    static int LoadBytes(CQDSCombatRound& r_round, const std::string& a_bytes)
    {
        CResGFF l_gff;
        EXPECT_EQ(l_gff.LoadFromMemory(a_bytes.data(), static_cast<uint32_t>(a_bytes.size())), 1);
        CResGFFStructRef l_root;
        CResGFFStructRef l_struct;
        l_gff.GetTopLevelStruct(&l_root);
        EXPECT_TRUE(l_gff.GetStructFromStruct(&l_struct, &l_root, "CombatRoundData"));
        return r_round.LoadCombatRound(&l_gff, &l_struct);
    }

    CombatCreature* m_pFighter = nullptr;
    CQDSCombatRound* m_pRound = nullptr;
};

// Joins the round fixture with the parameter, so SetUp builds a new fighter for each case.
class ScheduleTest : public CombatRoundTest, public ::testing::WithParamInterface<ScheduleCase> {};

// The offsets shrink with the round. Seven attacks leave 3000 of 6000, so 1000, 3000 and 5000
// become 500, 1500 and 2500. Two attacks leave 4000, which makes 666 of 1000 and 2000 of 3000.
TEST_P(ScheduleTest, GroupsOffsetsAndLengthFollowTheAttackCount)
{
    // Has to be set before the round starts, since the groups are built from the attack count at
    // that moment.
    m_pFighter->m_pStats->m_nAttackCountOverride = GetParam().m_nAttacks;
    m_pRound->StartCombatRound(QD_OBJECT_INVALID);
    EXPECT_EQ(Actions(*m_pRound), GetParam().m_expected);
    EXPECT_EQ(m_pRound->m_nRoundLength, GetParam().m_nLength);
    // Starting a round also allows one missile deflection, the flag an attack roll later spends.
    EXPECT_EQ(m_pRound->m_bDeflectArrow, 1);
}

// Group offsets at 1000, 3000 and 5000 rescaled by the decrements (the animation total, and 500
// more for the combat step of a one-attack round).
INSTANTIATE_TEST_SUITE_P(
    Round, ScheduleTest,
    ::testing::Values(ScheduleCase{"One", 1, {{1, 707, 1, 1250}, {4, 2125, 0, 500}}, 4250},
                      ScheduleCase{"Two", 2, {{1, 666, 1, 1000}, {1, 2000, 1, 1000}}, 4000},
                      ScheduleCase{"Seven", 7, {{1, 500, 3, 600}, {1, 1500, 2, 600}, {1, 2500, 2, 600}}, 3000}),
    [](const ::testing::TestParamInfo<ScheduleCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CombatRoundTest, CreaturesOfTheModuleStepAtARandomMomentAndParryRoundsScheduleNothing)
{
    m_pFighter->m_bPlayerCharacter = 0;
    m_pFighter->m_pStats->m_nAttackCountOverride = 1;
    // The single scripted draw is the random moment of the additional step, taken while the round
    // is still 4250 long.
    m_dice.m_draws = {4000};
    m_pRound->StartCombatRound(QD_OBJECT_INVALID);
    // One attack leaves 4250 as for a player, and the second combat step takes another 500.
    EXPECT_EQ(m_pRound->m_nRoundLength, 3750);
    ASSERT_EQ(m_pRound->GetActions().size(), 3u);
    // 4000 of 4250, then shortened with the round by 500.
    EXPECT_EQ(Actions(*m_pRound)[2], (ActionView{4, 3529, 0, 500}));

    // Combat mode 1 turns the next start into a parry round: the four attacks become four parries
    // to spend, and none of them is scheduled as an action.
    m_pFighter->m_nCombatMode = 1;
    m_pFighter->m_pStats->m_nAttackCountOverride = 4;
    m_pRound->StartCombatRound(QD_OBJECT_INVALID);
    EXPECT_EQ(m_pRound->m_nParryActions, 4);
    EXPECT_EQ(m_pFighter->m_bInCombat, 1);
    // The combat state runs out 8000 ms later unless fighting renews it.
    EXPECT_EQ(m_pFighter->m_nCombatTimeout, 8000);
    ASSERT_EQ(m_pRound->GetActions().size(), 1u);
    EXPECT_EQ(m_pRound->GetActions()[0]->m_nActionType, CQDSCombatRoundAction::kCombatStep);
}

// Follows one clock through cuts, an overrun, the end of the round and a cut in an idle round.
// Each step builds on the state the one before it left, so the order of the calls matters.
TEST_F(CombatRoundTest, DecrementsRescaleTheTimersAndKeepTheRoundAlive)
{
    m_pRound->StartSpellCastRound(4000);
    m_pRound->AddReaction(2000, 300);
    // Moves the clock only. The reaction keeps its place at 2000, because action timers are
    // positions in the round and not countdowns.
    m_pRound->IncrementTimer(1000);
    // Cutting 2000 from 4000 halves everything measured in the round: the clock goes from 1000 to
    // 500 and the reaction from 2000 to 1000. The reaction's animation time of 300 is left as it
    // is.
    m_pRound->DecrementRoundLength(2000, 0);
    EXPECT_EQ(m_pRound->m_nRoundLength, 2000);
    EXPECT_EQ(m_pRound->m_nTimer, 500);
    EXPECT_EQ(Actions(*m_pRound), (std::vector<ActionView>{{2, 0, 0, 0}, {3, 1000, 0, 300}}));
    // Past the remaining length, but within the overlap tolerance: one millisecond stays.
    m_pRound->DecrementRoundLength(2500, 0);
    EXPECT_EQ(m_pRound->m_nRoundLength, 1);
    // A due spell action keeps the round running past its length; without it the round ends.
    m_pRound->IncrementTimer(5000);
    EXPECT_EQ(m_pRound->m_bRoundStarted, 1);
    // Only the spell action held the round open. The reaction is still listed, yet the next tick
    // ends the round and clears it too.
    m_pRound->RemoveSpellActions();
    // Zeroed so that the 1 expected below can only come from the end of the round.
    m_pRound->m_nNumCleaves = 0;
    m_pRound->IncrementTimer(1);
    EXPECT_EQ(m_pRound->m_bRoundStarted, 0);
    EXPECT_EQ(m_pRound->m_nNumCleaves, 1);
    EXPECT_TRUE(m_pRound->GetActions().empty());
    // Nothing to shorten in an idle round.
    m_pRound->DecrementRoundLength(100, 1);
    EXPECT_EQ(m_pRound->m_nRoundLength, 0);
    // A cut far beyond the round leaves nothing of it, and no time before its start.
    m_pRound->StartSpellCastRound(1000);
    m_pRound->AddReaction(500, 10);
    m_pRound->IncrementTimer(200);
    // The cut exceeds the round by 2000, while the earlier one exceeded it by 500 and left 1. Here
    // the length, the clock and the reaction's timer all stop at 0 and do not go negative.
    m_pRound->DecrementRoundLength(3000, 0);
    EXPECT_EQ(m_pRound->m_nRoundLength, 0);
    EXPECT_EQ(m_pRound->m_nTimer, 0);
    EXPECT_EQ(Actions(*m_pRound), (std::vector<ActionView>{{2, 0, 0, 0}, {3, 0, 0, 10}}));
}

TEST_F(CombatRoundTest, OverlapShortensEveryRoundAndTheBleedTimerAtMost1000AtATime)
{
    m_pRound->m_nOverlapAmount = 250;
    m_pRound->StartSpellCastRound(6000);
    EXPECT_EQ(m_pRound->m_nRoundLength, 5750);
    // Cleared by hand so that the figures that follow come from the bleed timer alone.
    m_pRound->m_nOverlapAmount = 0;
    // 1500 is paid off over two rounds: 1000 from the first, leaving 5000, and the remaining 500
    // from the second, leaving 5500. The third has its full 6000 again.
    m_pRound->m_nBleedTimer = 1500;
    m_pRound->StartSpellCastRound(6000);
    EXPECT_EQ(m_pRound->m_nRoundLength, 5000);
    EXPECT_EQ(m_pRound->m_nBleedTimer, 500);
    m_pRound->StartSpellCastRound(6000);
    EXPECT_EQ(m_pRound->m_nRoundLength, 5500);
    EXPECT_EQ(m_pRound->m_nBleedTimer, 0);
    m_pRound->StartSpellCastRound(6000);
    EXPECT_EQ(m_pRound->m_nRoundLength, 6000);
}

TEST_F(CombatRoundTest, APauseHoldsTheTimerUntilItRunsOut)
{
    m_pRound->StartSpellCastRound(6000);
    // The second argument is the object the round is paused for. That object may still respond
    // during the pause, as the checks on 0x42 and 0x43 show.
    m_pRound->SetRoundPaused(1, 0x42);
    // The first value is the length of the pause, the second makes it infinite.
    m_pRound->SetPauseTimer(300, 0);
    m_pRound->UpdateRound(200);
    EXPECT_EQ(m_pRound->m_nTimer, 0);
    EXPECT_EQ(m_pRound->m_nPauseTimer, 100);
    EXPECT_EQ(m_pRound->GetActionResponsePossible(0x43, 100), 0);
    EXPECT_EQ(m_pRound->GetActionResponsePossible(0x42, 100), 1);
    EXPECT_EQ(m_pRound->CheckActionLengthAtTime(0x43, 100, 150), 1);
    // The 250 ms first use up the 100 left of the pause, and the remaining 150 go to the round's
    // clock, so no time is lost at the change.
    m_pRound->UpdateRound(250);
    EXPECT_EQ(m_pRound->m_bRoundPaused, 0);
    EXPECT_EQ(m_pRound->m_nTimer, 150);
    // An infinite pause waits for its release.
    m_pRound->SetRoundPaused(1, 0x42);
    // With the infinite flag set the timer value of 0 does not end the pause: 10000 ms pass and
    // the clock stays at 150.
    m_pRound->SetPauseTimer(0, 1);
    m_pRound->UpdateRound(10000);
    EXPECT_EQ(m_pRound->m_nTimer, 150);
    m_pRound->SetRoundPaused(0, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pRound->m_bInfinitePause, 0);
    // No time left for a long response near the end of the round.
    m_pRound->m_nTimer = 6500;
    EXPECT_EQ(m_pRound->GetActionResponsePossible(0x43, 600), 0);
    EXPECT_EQ(m_pRound->GetActionResponsePossible(0x43, 500), 1);
}

TEST_F(CombatRoundTest, RecordsIdsAndSpecialAttacks)
{
    // There are 50 records. An index of 50 or more answers the last one, so a caller gets a valid
    // record even for 300.
    EXPECT_EQ(m_pRound->GetAttack(50), &m_pRound->m_aAttacks[49]);
    EXPECT_EQ(m_pRound->GetAttack(300), &m_pRound->m_aAttacks[49]);
    // The counter goes from 65534 straight to 0, so 65535 is not handed out here.
    m_pRound->m_nAttackId = 65534;
    EXPECT_EQ(m_pRound->NextAttackId(), 65534);
    EXPECT_EQ(m_pRound->NextAttackId(), 0);

    m_pFighter->m_pStats->m_nAttackCountOverride = 2;
    m_pRound->StartCombatRound(0x77);
    // While nothing waits in the queue, codes go straight into the free records.
    m_pRound->AddSpecialAttack(39);
    m_pRound->AddSpecialAttack(16);
    EXPECT_EQ(m_pRound->m_aAttacks[0].m_nAttackType, 39);
    EXPECT_EQ(m_pRound->m_aAttacks[1].m_nAttackType, 16);
    // The ids count on from 1 in the order the codes were added, so the second code gets 2.
    EXPECT_EQ(m_pRound->m_aAttacks[1].m_nSpecialAttackId, 2);
    EXPECT_TRUE(m_pRound->m_lstSpecialAttacks.empty());
    // Two attacks: trunc(2000 / 2.5) for the extra one.
    m_pRound->AddCleave(0x78, 1);
    EXPECT_EQ(m_pRound->m_lstSpecialAttacks, std::vector<uint16_t>{391});
    EXPECT_EQ(m_pRound->m_nAdditionalAttacks, 1);
    EXPECT_EQ(Actions(*m_pRound)[0], (ActionView{1, 0, 1, 800}));
    EXPECT_EQ(m_pRound->GetActions()[0]->m_oidTarget, 0x78u);
    // The riposte goes ahead of the cleave, at -1 against 0. It is bound to its target:
    // retargeting moves the cleave to 0x80 and leaves the riposte on 0x79.
    m_pRound->AddRiposte(0x79);
    EXPECT_EQ(m_pRound->GetActions()[0]->m_bRetargettable, 0);
    EXPECT_EQ(m_pRound->GetActions()[0]->m_nActionTimer, -1);
    m_pRound->RetargetAttacks(0x80);
    EXPECT_EQ(m_pRound->GetActions()[0]->m_oidTarget, 0x79u);
    EXPECT_EQ(m_pRound->GetActions()[1]->m_oidTarget, 0x80u);

    // Positions count the records from the current attack on, then the queue.
    EXPECT_EQ(m_pRound->GetSpecialAttack(0), 39);
    // With attack 0 current, positions 0 to 49 are the records and 50 is the front of the queue.
    // The riposte was added after the cleave but stands before it.
    EXPECT_EQ(m_pRound->GetSpecialAttack(50), CQDSCombatRound::kRiposte);
    m_pRound->RemoveSpecialAttack(50);
    EXPECT_EQ(m_pRound->GetSpecialAttack(50), 391);
    // The codes 39 and 16 in the records, and 391 in the queue.
    EXPECT_EQ(m_pRound->GetSpecialAttackCount(), 3);
    // With attack 1 current, the queued code is put into the record after it, number 2.
    m_pRound->SetCurrentAttack(1);
    m_pRound->MoveSpecialAttackIntoPlay();
    EXPECT_EQ(m_pRound->m_aAttacks[2].m_nAttackType, 391);
    // 120 is more than the 50 records and the 50 queue places together, so the queue reaches its
    // limit wherever the first codes go. The count stops at 10 even so.
    for (int i = 0; i < 120; ++i) {
        m_pRound->AddSpecialAttack(9);
    }
    EXPECT_EQ(m_pRound->m_lstSpecialAttacks.size(), 50u);
    EXPECT_EQ(m_pRound->GetSpecialAttackCount(), 10);
    m_pRound->ClearSpecialAttacks();
    EXPECT_EQ(m_pRound->GetSpecialAttackCount(), 0);
}

TEST_F(CombatRoundTest, EquipmentChangesWaitInTheRoundAndFewerAttacksTrimTheSchedule)
{
    const uint32_t l_oidSword = Equip(m_pFighter, 0x400, 1);
    // Empties the slot again: the sword has to exist as an object but not be worn, or there would
    // be nothing to equip.
    m_pFighter->m_pEquippedItems->SetItemIdInSlot(0x400, QD_OBJECT_INVALID);
    m_pFighter->m_pStats->m_nAttackCountOverride = 4;
    GivePlayer(m_pFighter, 6);
    m_pRound->StartCombatRound(0x77);
    // Taken after the start, when the attack groups have already shortened the round, so the
    // difference below is the cost of the equipment requests alone.
    const int32_t l_nLength = m_pRound->m_nRoundLength;
    m_pRound->AddEquipAction(l_oidSword, 0x10);
    EXPECT_TRUE(m_messages.m_sent.empty());
    // A second request for the item replaces the first; the player hears of it (inventory, equip
    // result).
    m_pRound->AddEquipAction(l_oidSword, 0x20);
    EXPECT_EQ(m_messages.m_sent, (std::vector<SentToPlayer>{{6, 12, 2}}));
    // A polymorphed creature cannot take anything off: the request costs the round nothing.
    m_pFighter->m_bPolymorphed = 1;
    m_pRound->AddUnequipAction(l_oidSword, 0x55, 2, 3);
    // Three attack groups and one equip action: the replaced request left no second entry.
    EXPECT_EQ(m_pRound->GetActions().size(), 4u);
    m_pFighter->m_bPolymorphed = 0;
    m_pRound->AddUnequipAction(l_oidSword, 0x55, 2, 3);
    m_pRound->AddUnequipAction(l_oidSword, 0x55, 2, 3);
    // No object has this id, so the request adds no action.
    m_pRound->AddEquipAction(0x12345, 0x10);
    // Six requests leave two equipment actions and cost the round 3000 in total.
    EXPECT_EQ(m_pRound->m_nRoundLength, l_nLength - 3000);
    ASSERT_EQ(m_pRound->GetActions().size(), 5u);
    // The unequip was asked for later but stands first, so the item taken off goes before the one
    // put on.
    EXPECT_EQ(m_pRound->GetActions()[0]->m_nActionType, CQDSCombatRoundAction::kUnequip);
    EXPECT_EQ(m_pRound->GetActions()[1]->m_nActionType, CQDSCombatRoundAction::kEquip);
    EXPECT_EQ(m_pRound->GetActions()[1]->m_nInventorySlot, 0x20u);

    // Four attacks in groups of 2, 1 and 1 become two: the first group gives one, then the last.
    m_pFighter->m_pStats->m_nAttackCountOverride = 2;
    m_pRound->RecomputeAttacksAfterEquip();
    std::vector<int32_t> l_groups;
    // The equip and unequip actions share the list with the attacks, so the groups have to be
    // picked out by type.
    for (const auto& r_pAction : m_pRound->GetActions()) {
        if (r_pAction->m_nActionType == CQDSCombatRoundAction::kAttack) {
            l_groups.push_back(r_pAction->m_nNumAttacks);
        }
    }
    EXPECT_EQ(l_groups, (std::vector<int32_t>{1, 1}));
    // Past the new total no attack stays scheduled.
    m_pRound->SetCurrentAttack(2);
    m_pFighter->m_pStats->m_nAttackCountOverride = 1;
    m_pRound->RecomputeAttacksAfterEquip();
    // Just the unequip and the equip remain: trimming the attacks does not touch the equipment
    // actions.
    EXPECT_EQ(m_pRound->GetActions().size(), 2u);
}

TEST_F(CombatRoundTest, ASavedRoundReadsBackAndSavesAgainByteForByte)
{
    m_pFighter->m_pStats->m_nAttackCountOverride = 3;
    m_pRound->StartCombatRound(0x77);
    m_pRound->AddCleave(0x78, 0);
    m_pRound->AddSpecialAttack(CQDSCombatRound::kCalledShotArm);
    m_pRound->AddReaction(100, 200);
    // A record far from the start, with values unlike the defaults, so a loader that mixed up the
    // index or skipped a field would show.
    CQDSAttackData& r_attack = m_pRound->m_aAttacks[4];
    r_attack.m_nAttackType = CQDSCombatRound::kCalledShotArm;
    r_attack.m_nAttackResult = CQDSAttackData::kResultCritical;
    r_attack.m_nToHitMod = -7;
    r_attack.m_aDamage[12] = 14;
    r_attack.m_vRangedTarget[1] = 2.5f;
    r_attack.m_sAttackDebugText = CTavString("Roll: 17");
    // Set after the start, so the round being saved keeps its length and the amount is only
    // carried through the file.
    m_pRound->m_nOverlapAmount = 250;
    m_pRound->m_nBleedTimer = 40;
    m_pRound->m_oidNewAttackTarget = 0x99;
    const std::string l_first = SaveBytes(*m_pRound, "round1.gff");

    // A new fighter, so the values compared below have to come from the bytes and not from the
    // round that wrote them.
    CombatCreature* l_pOther = NewFighter();
    CQDSCombatRound& r_loaded = *l_pOther->m_pCombatRound;
    ASSERT_EQ(LoadBytes(r_loaded, l_first), 1);
    EXPECT_EQ(Actions(r_loaded), Actions(*m_pRound));
    EXPECT_EQ(r_loaded.m_lstSpecialAttacks, m_pRound->m_lstSpecialAttacks);
    EXPECT_EQ(r_loaded.m_lstSpecialAttackIds, m_pRound->m_lstSpecialAttackIds);
    EXPECT_EQ(r_loaded.m_nRoundLength, m_pRound->m_nRoundLength);
    EXPECT_EQ(r_loaded.m_nOverlapAmount, 250);
    EXPECT_EQ(r_loaded.m_nBleedTimer, 40);
    EXPECT_EQ(r_loaded.m_oidNewAttackTarget, 0x99u);
    EXPECT_EQ(r_loaded.m_nAdditionalAttacks, 1);
    const CQDSAttackData& r_read = r_loaded.m_aAttacks[4];
    EXPECT_EQ(r_read.m_nAttackType, CQDSCombatRound::kCalledShotArm);
    EXPECT_EQ(r_read.m_nAttackResult, CQDSAttackData::kResultCritical);
    EXPECT_EQ(r_read.m_nToHitMod, -7);
    EXPECT_EQ(r_read.m_aDamage[12], 14);
    // -1 marks a damage entry without a value. It has to survive the file, since 0 would read as a
    // value.
    EXPECT_EQ(r_read.m_aDamage[0], -1);
    EXPECT_EQ(r_read.m_vRangedTarget[1], 2.5f);
    EXPECT_EQ(r_read.m_sAttackDebugText, CTavString("Roll: 17"));
    // Catches what the checks above do not name: a field the loader dropped or changed would alter
    // the second file.
    EXPECT_EQ(SaveBytes(r_loaded, "round2.gff"), l_first);

    // The file names the round's own codes 1000-1003.
    CResGFF l_gff;
    ASSERT_EQ(l_gff.LoadFromMemory(l_first.data(), static_cast<uint32_t>(l_first.size())), 1);
    CResGFFStructRef l_root;
    CResGFFStructRef l_struct;
    CResGFFStructRef l_record;
    CResGFFListRef l_list;
    l_gff.GetTopLevelStruct(&l_root);
    l_gff.GetStructFromStruct(&l_struct, &l_root, "CombatRoundData");
    ASSERT_TRUE(l_gff.GetList(&l_list, &l_struct, "AttackList"));
    // The list is written in full, whatever number of records the round has used.
    EXPECT_EQ(l_gff.GetListCount(&l_list), 50u);
    ASSERT_TRUE(l_gff.GetListElement(&l_record, &l_list, 4));
    int32_t l_bFound = 0;
    EXPECT_EQ(l_gff.ReadFieldWORD(&l_record, "AttackType", &l_bFound), 1001);
}

TEST_F(CombatRoundTest, AnIdleSavedRoundRestoresNothing)
{
    m_pRound->StartCombatRound(0x77);
    const std::string l_running = SaveBytes(*m_pRound, "running.gff");
    // The round must be ended before the second save, because the running state decides whether
    // there is anything to write.
    m_pRound->EndCombatRound();
    // An idle round writes nothing, and reading it back leaves a round alone.
    const std::string l_idle = SaveBytes(*m_pRound, "idle.gff");
    CombatCreature* l_pOther = NewFighter();
    // A marker value: it would be lost if reading the idle file reset or overwrote the round.
    l_pOther->m_pCombatRound->m_nTimer = 123;
    EXPECT_EQ(LoadBytes(*l_pOther->m_pCombatRound, l_idle), 0);
    EXPECT_EQ(l_pOther->m_pCombatRound->m_nTimer, 123);
    EXPECT_EQ(l_pOther->m_pCombatRound->m_bRoundStarted, 0);
    EXPECT_EQ(LoadBytes(*l_pOther->m_pCombatRound, l_running), 1);
    EXPECT_EQ(l_pOther->m_pCombatRound->m_bRoundStarted, 1);
}

TEST_F(CombatRoundTest, ALyingSavedRoundIsCutAndClamped)
{
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2"));
    CResGFFStructRef l_struct;
    l_gff.AddStruct(&l_struct, &l_root, "CombatRoundData", 51930);
    l_gff.WriteFieldBYTE(&l_struct, 1, "RoundStarted");
    // Each of these three values lies outside its range: the clock comes back as 0, the length as
    // at least 1 and the overlap as less than a full round.
    l_gff.WriteFieldINT(&l_struct, -500, "Timer");
    l_gff.WriteFieldINT(&l_struct, 0, "RoundLength");
    l_gff.WriteFieldINT(&l_struct, 900000, "OverlapAmount");
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_struct, "AttackList");
    // 70 records for 50 places. Each carries its own index as its roll, so reading 49 in the last
    // place shows that the first 50 were kept in order.
    for (int i = 0; i < 70; ++i) {
        CResGFFStructRef l_record;
        l_gff.AddListElement(&l_record, &l_list, 43758);
        l_gff.WriteFieldBYTE(&l_record, static_cast<uint8_t>(i), "ToHitRoll");
        CResGFFListRef l_damage;
        l_gff.AddList(&l_damage, &l_record, "DamageList");
        // Only the first record gets the overlong damage list. Its values equal their indices, so
        // entry 12 has to read 12.
        for (int j = 0; j < (i == 0 ? 40 : 0); ++j) {
            CResGFFStructRef l_value;
            l_gff.AddListElement(&l_value, &l_damage, 56046);
            l_gff.WriteFieldSHORT(&l_value, static_cast<int16_t>(j), "DamageValue");
        }
    }
    // Every element gets both fields, so one loop can fill the two lists. Each holds 90 elements
    // and is cut to 50.
    for (const char* l_pName : {"SpecAttackList", "SchedActionList"}) {
        l_gff.AddList(&l_list, &l_struct, l_pName);
        for (int i = 0; i < 90; ++i) {
            CResGFFStructRef l_element;
            l_gff.AddListElement(&l_element, &l_list, 56046);
            l_gff.WriteFieldWORD(&l_element, 1003, "SpecialAttack");
            l_gff.WriteFieldINT(&l_element, i, "ActionTimer");
        }
    }
    ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path("lying.gff").c_str())), 1);
    const std::string l_bytes = m_install.ReadFile("lying.gff");

    ASSERT_EQ(LoadBytes(*m_pRound, l_bytes), 1);
    EXPECT_EQ(m_pRound->m_aAttacks[49].m_nToHitRoll, 49);
    EXPECT_EQ(m_pRound->m_aAttacks[0].m_aDamage[12], 12);
    EXPECT_EQ(m_pRound->m_lstSpecialAttacks.size(), 50u);
    EXPECT_EQ(m_pRound->m_lstSpecialAttacks[0], CQDSCombatRound::kRiposte);
    EXPECT_EQ(m_pRound->GetActions().size(), 50u);
    EXPECT_EQ(m_pRound->m_nTimer, 0);
    EXPECT_GE(m_pRound->m_nRoundLength, 1);
    EXPECT_LT(m_pRound->m_nOverlapAmount, CQDSCombatRound::kRoundLength);
    // The loaded round runs on: its clock, decrements and a new round stay defined.
    m_pRound->DecrementRoundLength(700, 1);
    m_pRound->UpdateRound(100000);
    m_pRound->StartCombatRound(0x77);
    EXPECT_GE(m_pRound->m_nRoundLength, 0);
}

}  // namespace
}  // namespace qdv::test
