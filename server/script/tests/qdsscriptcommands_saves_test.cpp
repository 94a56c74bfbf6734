/*
 * Checks the script commands for caster level, save difficulty, saving throws, touch attacks and
 * spell resistance against rules built from a small spell table. The fixture replaces the random
 * source with chosen draws and the server's message writer with one that stores feedback, so a
 * test can fix the dice and then read both the answer and what the players were told. Dice are
 * consumed strictly in order, which lets a test prove not just how many rolls are made but in
 * which sequence.
 */
#include <gtest/gtest.h>

#include "serverstats/qdscombatround.h"

#include "serverobject/gameeffect.h"

#include <deque>
#include <vector>

#include "platform/crtrand.h"
#include "scriptcallhelpers.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdswaypoint.h"

namespace qdv::test {
namespace {

// Draws the test chooses; 0 once they run out.
class ChosenDice : public qdv::CrtRandSource {
public:
    int Next() override
    {
        // An empty queue answers 0, which is the lowest face of a die, so a roll the test did not
        // plan counts as a natural 1.
        if (m_draws.empty()) {
            return 0;
        }
        const int l_nDraw = m_draws.front();
        m_draws.pop_front();
        return l_nDraw;
    }
    // d20 faces: the draw is the face less one.
    void Faces(std::initializer_list<int> a_faces)
    {
        // A face of 20 is queued as 19 and a face of 1 as 0. The faces are added behind draws
        // already waiting, so a test that needs a fresh sequence clears m_draws first.
        for (int l_nFace : a_faces) {
            m_draws.push_back(l_nFace - 1);
        }
    }
    std::deque<int> m_draws;
};

// One feedback message as sent, with its lists copied, so a test can look at it after the command
// has returned.
struct SentFeedback {
    uint32_t m_nPlayerId;
    uint32_t m_nType;
    std::vector<int32_t> m_integers;
    std::vector<uint32_t> m_objects;
};

class FeedbackWriter : public CQDSMessage {
public:
    int SendFeedbackMessage(uint32_t a_nPlayerId, uint32_t a_nType, const CQDFeedbackMessage* a_pRecord,
                            const CQDSAttackData* /*a_pAttack*/) override
    {
        SentFeedback l_sent{a_nPlayerId, a_nType, {}, {}};
        // The whole integer list is kept because its positions carry the meaning: the touch attack
        // test reads bonus, roll, result, ranged mark and concealment chance from 0 to 4.
        for (int32_t i = 0; i < a_pRecord->m_lstIntegers.num; ++i) {
            l_sent.m_integers.push_back(a_pRecord->m_lstIntegers[i]);
        }
        for (int32_t i = 0; i < a_pRecord->m_lstObjects.num; ++i) {
            l_sent.m_objects.push_back(a_pRecord->m_lstObjects[i]);
        }
        m_sent.push_back(l_sent);
        return 1;
    }
    std::vector<SentFeedback> m_sent;
};

class SavesTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        InstallRules();
        // Spell 0 innate 3, spell 1 innate 7 (both spells), spell 2 a special ability.
        WriteTable("spells", "   Label  Innate  UserType\n0  Low  3  1\n1  High  7  1\n2  Ability  2  2\n");
        // The override directory is taken out and added again once the table is written, and the
        // rules are made only after that, so they are built with the spell table in place.
        ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        MakeRules();
        qdv::SetCrtRandSource(&m_dice);
        m_app.GetInternal()->m_pMessage = &m_writer;
    }
    void TearDown() override
    {
        // The server still points at the writer and the dice, which are members of this fixture,
        // so both are detached before it ends.
        m_app.GetInternal()->m_pMessage = nullptr;
        qdv::SetCrtRandSource(nullptr);
        ScriptCallTest::TearDown();
    }
    CQDSCreature* Creature()
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_pStats->m_bIsPC = 0;
        l_pCreature->m_nCurrentHitPoints = 10;
        return l_pCreature;
    }

    ChosenDice m_dice;
    FeedbackWriter m_writer;
};

TEST_F(SavesTest, CasterLevelFollowsHowTheSpellWasCast)
{
    CQDSCreature* l_pOverridden = Creature();
    l_pOverridden->m_bCasterLevelOverride = 1;
    l_pOverridden->m_nCasterLevelOverride = 7;
    CQDSCreature* l_pInnate = Creature();
    // Spell class 255 leads to the level derived from the spell's innate level, and 254 to the
    // creature's special abilities. Other values, such as 0 for the cleric, pick an entry in the
    // class list.
    l_pInnate->m_nSpellClass = 255;
    l_pInnate->SetCurrentSpellId(1);
    CQDSCreature* l_pCleric = Creature();
    l_pCleric->m_nSpellClass = 0;
    l_pCleric->m_pStats->m_aClasses[0].m_nLevel = 5;
    // One negative level is taken off the class level, so the expected caster level is 5 - 1 = 4.
    l_pCleric->m_pStats->m_aClasses[0].m_nNegativeLevels = 1;
    CQDSCreature* l_pAbility = Creature();
    l_pAbility->m_nSpellClass = 254;
    l_pAbility->SetCurrentSpellId(2);
    // The last argument is the level the ability is cast at, and 9 is what the command answers for
    // it.
    l_pAbility->m_pStats->AddSpecialAbility(2, 1, 9);
    CQDSCreature* l_pNoAbility = Creature();
    l_pNoAbility->m_nSpellClass = 254;
    l_pNoAbility->SetCurrentSpellId(1);
    auto* l_pLowPlaceable = new CQDSPlaceable;
    l_pLowPlaceable->SetCurrentSpellId(0);
    auto* l_pHighPlaceable = new CQDSPlaceable;
    l_pHighPlaceable->SetCurrentSpellId(1);
    auto* l_pCloud = new CQDSAreaOfEffectObject;
    // The cloud has no spell of its own here. Its answer of 13 comes from the placeable that
    // created it.
    l_pCloud->m_oidCreator = l_pHighPlaceable->m_idSelf;
    auto* l_pWaypoint = new CQDSWaypoint;
    struct Case {
        const char* m_pName;
        uint32_t m_oidObject;
        int32_t m_nExpected;
    };
    // The innate rows fit twice the innate level less one, with a floor of 10: level 7 gives 13,
    // while level 3 gives 5 and is raised to 10. A special ability that the creature lacks answers
    // 255, not 0; 0 is the answer for a waypoint or an object that does not exist.
    const Case l_cases[] = {
        {"override without a spell", l_pOverridden->m_idSelf, 7},
        {"innate level 7", l_pInnate->m_idSelf, 13},
        {"class entry less drain", l_pCleric->m_idSelf, 4},
        {"special ability", l_pAbility->m_idSelf, 9},
        {"no such special ability", l_pNoAbility->m_idSelf, 255},
        {"placeable innate level 3", l_pLowPlaceable->m_idSelf, 10},
        {"placeable innate level 7", l_pHighPlaceable->m_idSelf, 13},
        {"area of effect through its creator", l_pCloud->m_idSelf, 13},
        {"waypoint", l_pWaypoint->m_idSelf, 0},
        {"missing", 0x4444, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        EXPECT_EQ(IntOf(84, {O(l_case.m_oidObject)}), l_case.m_nExpected);
    }
}

TEST_F(SavesTest, SaveDcComesFromTheCaller)
{
    auto* l_pWaypoint = new CQDSWaypoint;
    auto* l_pCloud = new CQDSAreaOfEffectObject;
    l_pCloud->m_nSpellSaveDC = 19;
    RunAs(l_pWaypoint->m_idSelf);
    // A caller that is no area of effect gets 14. The cloud answers its stored 19, but only until
    // it is run with a second argument of 0, which brings back 14 although the stored value is
    // unchanged.
    EXPECT_EQ(IntOf(111, {}), 14);
    RunAs(l_pCloud->m_idSelf);
    EXPECT_EQ(IntOf(111, {}), 19);
    RunAs(l_pCloud->m_idSelf, 0);
    EXPECT_EQ(IntOf(111, {}), 14);
    // Saving throws need a creature.
    EXPECT_EQ(IntOf(108, {O(l_pWaypoint->m_idSelf), I(10), I(0), O(kInvalid)}), 0);
    EXPECT_EQ(IntOf(110, {O(0x4444), I(10)}), 0);
}

TEST_F(SavesTest, ASaveWithoutItsVersusArgumentLeavesTheCallersValueBelow)
{
    CQDSCreature* l_pCreature = Creature();
    for (const int32_t l_nCommand : {108, 109, 110}) {
        SCOPED_TRACE(l_nCommand);
        // This object stands for a value the calling script still has on the stack. It has the
        // same type as the omitted argument, so a command that popped four values instead of three
        // would take it without any type error.
        m_vm.PushObject(0x1234);
        m_vm.PushInteger(0);
        m_vm.PushInteger(10);
        // Arguments are pushed last to first, so the creature, as the first argument, ends up on
        // top.
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(l_nCommand, 3), 0);
        // Two entries must remain: the result on top and the caller's object under it. A command
        // that took the object as well would leave only one.
        ASSERT_EQ(StackSize(), 2);
        int32_t l_nResult = -1;
        uint32_t l_oidBelow = 0;
        EXPECT_TRUE(m_vm.PopInteger(l_nResult));
        EXPECT_TRUE(m_vm.PopObject(l_oidBelow));
        EXPECT_EQ(l_oidBelow, 0x1234u);
    }
}

TEST_F(SavesTest, TouchAttackRollsAndTellsBothPlayers)
{
    CQDSCreature* l_pAttacker = Creature();
    CQDSCreature* l_pTarget = Creature();
    auto* l_pDoor = new CQDSDoor;
    auto* l_pWaypoint = new CQDSWaypoint;
    AddPlayer(3, l_pAttacker->m_idSelf);
    AddPlayer(5, l_pTarget->m_idSelf);
    RunAs(l_pAttacker->m_idSelf);

    // Against a door: a hit without a roll, and feedback to the attacker's player only.
    EXPECT_EQ(IntOf(146, {O(l_pDoor->m_idSelf)}), 1);
    ASSERT_EQ(m_writer.m_sent.size(), 1u);
    EXPECT_EQ(m_writer.m_sent[0].m_nPlayerId, 3u);
    EXPECT_EQ(m_writer.m_sent[0].m_nType, 13u);
    ASSERT_GE(m_writer.m_sent[0].m_integers.size(), 3u);
    EXPECT_EQ(m_writer.m_sent[0].m_integers[2], 1);
    // A waypoint and a missing object are no targets: the answer is 0, and the feedback count
    // below stays at the one message from the door.
    EXPECT_EQ(IntOf(146, {O(l_pWaypoint->m_idSelf), I(0)}), 0);
    EXPECT_EQ(IntOf(147, {O(0x4444)}), 0);
    EXPECT_EQ(m_writer.m_sent.size(), 1u);

    // Creature against creature: natural 1 misses, natural 20 needs its confirmation for a critical.
    const int32_t l_nBonus = l_pAttacker->m_pStats->GetMeleeAttackBonus(0, 1, 0);
    const int32_t l_nDefence = l_pTarget->m_pStats->GetArmorClassVersus(l_pAttacker, 1);
    ASSERT_GT(l_nDefence, l_nBonus + 1) << "a confirmation roll of 1 must fall short";
    ASSERT_LE(l_nDefence, l_nBonus + 19) << "a roll of 19 must hit";
    struct Case {
        std::vector<int> m_faces;
        int32_t m_nExpected;
        int32_t m_nFeedback;
    };
    // The feedback number is not the command's answer: a natural 1 answers 0 but reports 4, a
    // confirmed critical answers 2 but reports 3. A 20 followed by a 1 stays an ordinary hit, 1 in
    // both.
    for (const Case& l_case : {Case{{1}, 0, 4}, Case{{20, 1}, 1, 1}, Case{{20, 20}, 2, 3}, Case{{19}, 1, 1}}) {
        SCOPED_TRACE(l_case.m_faces[0]);
        m_writer.m_sent.clear();
        // Draws left over from the previous case would shift the rolls of this one.
        m_dice.m_draws.clear();
        for (int l_nFace : l_case.m_faces) {
            m_dice.Faces({l_nFace});
        }
        EXPECT_EQ(IntOf(146, {O(l_pTarget->m_idSelf)}), l_case.m_nExpected);
        ASSERT_EQ(m_writer.m_sent.size(), 2u);
        EXPECT_EQ(m_writer.m_sent[1].m_nPlayerId, 5u);
        EXPECT_EQ(m_writer.m_sent[0].m_integers[0], l_nBonus);
        // The reported roll is the attack roll, so for the case of 20 and then 1 it must be 20 and
        // not the confirmation's 1.
        EXPECT_EQ(m_writer.m_sent[0].m_integers[1], l_case.m_faces[0]);
        EXPECT_EQ(m_writer.m_sent[0].m_integers[2], l_case.m_nFeedback);
    }
    // A ranged touch marks its feedback; no feedback when asked for none.
    m_writer.m_sent.clear();
    m_dice.Faces({10});
    IntOf(147, {O(l_pTarget->m_idSelf)});
    ASSERT_EQ(m_writer.m_sent.size(), 2u);
    ASSERT_GE(m_writer.m_sent[0].m_integers.size(), 4u);
    EXPECT_EQ(m_writer.m_sent[0].m_integers[3], 1);
    m_writer.m_sent.clear();
    IntOf(146, {O(l_pTarget->m_idSelf), I(0)});
    EXPECT_TRUE(m_writer.m_sent.empty());

    // Total concealment turns a hitting touch aside: the reason and the chance go to the players,
    // and the attacker's combat round is left as it was.
    auto* l_pConcealment = new CGameEffect(1);
    l_pConcealment->m_nType = 76;
    l_pConcealment->SetInteger(0, 100);
    l_pConcealment->SetInteger(1, 28);
    l_pTarget->ApplyEffect(l_pConcealment, 0, 1);
    // The current attack is noted beforehand, since the touch must report its own result and
    // chance without writing them into the round.
    const uint8_t l_nResultBefore = l_pAttacker->m_pCombatRound->GetCurrentAttack()->m_nAttackResult;
    const uint8_t l_nConcealmentBefore = l_pAttacker->m_pCombatRound->GetCurrentAttack()->m_nConcealment;
    m_writer.m_sent.clear();
    m_dice.m_draws.clear();
    // The 19 would hit, as asserted above. The 50 goes to the percentile die and lies within a
    // chance of 100, so the hit becomes a miss: answer 0, result 8 and the chance in position 4.
    m_dice.Faces({19, 50});
    EXPECT_EQ(IntOf(146, {O(l_pTarget->m_idSelf)}), 0);
    ASSERT_EQ(m_writer.m_sent.size(), 2u);
    ASSERT_GE(m_writer.m_sent[0].m_integers.size(), 5u);
    EXPECT_EQ(m_writer.m_sent[0].m_integers[2], 8);
    EXPECT_EQ(m_writer.m_sent[0].m_integers[4], 100);
    EXPECT_EQ(l_pAttacker->m_pCombatRound->GetCurrentAttack()->m_nAttackResult, l_nResultBefore);
    EXPECT_EQ(l_pAttacker->m_pCombatRound->GetCurrentAttack()->m_nConcealment, l_nConcealmentBefore);

    // The concealment roll comes right after the attack roll, before a natural 20 is confirmed:
    // 20, then 100 on the percentile die (no miss), then a confirming 20.
    l_pConcealment->SetInteger(0, 50);
    m_writer.m_sent.clear();
    m_dice.m_draws.clear();
    // These are raw draws for the faces 20, 100 and 20. If the confirmation came before the
    // concealment roll, the percentile die would get the last 19, a roll of 20 within the chance
    // of 50, and the touch would miss instead of answering 2.
    m_dice.m_draws.assign({19, 99, 19});
    EXPECT_EQ(IntOf(146, {O(l_pTarget->m_idSelf)}), 2);
    // An empty queue shows that all three rolls were taken.
    EXPECT_TRUE(m_dice.m_draws.empty());
}

TEST_F(SavesTest, SpellResistanceOnlyForSpellsThatAllowIt)
{
    CQDSCreature* l_pCaster = Creature();
    CQDSCreature* l_pTarget = Creature();
    AddPlayer(3, l_pCaster->m_idSelf);
    l_pCaster->m_nSpellClass = 255;
    struct Case {
        const char* m_pName;
        int32_t m_nSpell;
        uint32_t m_oidTarget;
        int32_t m_nExpected;
    };
    auto* l_pWaypoint = new CQDSWaypoint;
    // Spell 2, the special ability, answers -1 even for a waypoint or an area, so that is settled
    // before the kind of target matters. With spell 1 the same waypoint gives 0.
    const Case l_cases[] = {
        {"no resistance allowed", 2, l_pTarget->m_idSelf, -1},
        {"resistance 0", 1, l_pTarget->m_idSelf, 0},
        {"no spell", -1, l_pTarget->m_idSelf, 0},
        {"target no creature", 1, l_pWaypoint->m_idSelf, 0},
        {"target no creature, no resistance allowed", 2, l_pWaypoint->m_idSelf, -1},
        {"area target, no resistance allowed", 2, NewArea(0x900)->m_idSelf, -1},
        {"missing target", 1, 0x4444, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        l_pCaster->SetCurrentSpellId(l_case.m_nSpell);
        EXPECT_EQ(IntOf(169, {O(l_pCaster->m_idSelf), O(l_case.m_oidTarget)}), l_case.m_nExpected);
    }
    // The caster has a player who could be told, yet neither a resistance of 0 nor a spell that
    // allows none produces feedback.
    EXPECT_TRUE(m_writer.m_sent.empty());
}

}  // namespace
}  // namespace qdv::test
