// The cast-spell action on a world timer moved by hand: its phases and their times, the checks that
// spoil a spell and their feedback, and the slot spent once.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>

#include "castfixture.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverworld/qdsequippeditems.h"
#include "serverstats/qdscombatround.h"

namespace qdv::test {
namespace {

// Drives a creature's cast action end to end and judges it by what it leaves behind: queued spell
// impacts, feedback numbers, projectiles sent to players, remaining memorised slots and script
// runs. The shared fixture puts one caster at (15, 15); tests adjust the caster, the spell or the
// dice, queue a cast, and then step time with Run until the action queue empties. Impacts stay in
// the AI master's event queue until that master is updated, so fire counts add up over several
// casts in one test. Notices to observers are tested by direct calls, without an action.
constexpr uint32_t kCheat = 0x80000000u;
constexpr uint32_t kInstant = 0x40000000u;

class CastSpellTest : public CastTest {
public:
    void SetUp() override
    {
        // The base fixture must be set up first, because AddCaster builds on it.
        CastTest::SetUp();
        m_pCaster = AddCaster(15.0f, 15.0f);
        // With unlimited spells a test needs no prepared slot. Tests about slots set this back to
        // 0 and fill the class entry themselves.
        m_pCaster->m_bUnlimitedSpells = 1;
    }
    // A cast of the spell at the caster itself from class entry 0.
    void QueueCast(int32_t a_nSpell, int32_t a_nMeta, uint32_t a_nFlags, int32_t a_nClassSlot = 0)
    {
        QueueCastAt(a_nSpell, a_nMeta, a_nFlags, m_pCaster->m_idSelf, 15.0f, 15.0f, a_nClassSlot);
    }
    // A cast at the object, or at the point when the object is invalid.
    void QueueCastAt(int32_t a_nSpell, int32_t a_nMeta, uint32_t a_nFlags, uint32_t a_oidTarget, float a_fX,
                     float a_fY, int32_t a_nClassSlot = 0)
    {
        // The action's parameters are positional: spell, class entry, 0, metamagic, 0, target
        // object, the point's x, y and z, flags, feat, and a last integer. Reordering the list
        // below would change the meaning of each value.
        int32_t l_aInts[6] = {a_nSpell, a_nClassSlot, 0, a_nMeta, 0, 0};
        uint32_t l_oidTarget = a_oidTarget;
        float l_vPoint[3] = {a_fX, a_fY, 0.0f};
        // Integer parameters are signed, so 0x80000000 travels as a negative number. The cast
        // keeps the bit pattern, and the flag can still be tested on the other side.
        auto l_nFlags = static_cast<int32_t>(a_nFlags);
        int32_t l_nFeat = -1;
        int32_t l_nExtra = 0;
        m_pCaster->AddAction(15, 0xffff,
                             {{CQDSActionNode::PARAM_INTEGER, &l_aInts[0]},
                              {CQDSActionNode::PARAM_INTEGER, &l_aInts[1]},
                              {CQDSActionNode::PARAM_INTEGER, &l_aInts[2]},
                              {CQDSActionNode::PARAM_INTEGER, &l_aInts[3]},
                              {CQDSActionNode::PARAM_INTEGER, &l_aInts[4]},
                              {CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                              {CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                              {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                              {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
                              {CQDSActionNode::PARAM_INTEGER, &l_nFlags},
                              {CQDSActionNode::PARAM_INTEGER, &l_nFeat},
                              {CQDSActionNode::PARAM_INTEGER, &l_nExtra}});
    }
    // Runs the caster in 100 ms steps (the first at 0) until its queue is empty or 10 s passed;
    // when the spell fired and when the action ended, in ms after the first call (-1 never).
    std::pair<int32_t, int32_t> Run()
    {
        // Fires counts every impact of the caster still queued, not just those of this run. If an
        // earlier cast's impact is still waiting, the fired time comes back as 0, so the value is
        // meaningful only when none was pending.
        int32_t l_nFired = -1;
        for (int32_t l_nTime = 0; l_nTime <= 10000; l_nTime += 100) {
            Update(m_pCaster, l_nTime == 0 ? 0 : 100);
            // The first sighting is kept and later steps don't overwrite it. The test comes before
            // the empty-queue test so that a cast which fires and ends in the same step, like the
            // instant one, returns {0, 0} and not {-1, 0}.
            if (l_nFired < 0 && Fires() != 0) {
                l_nFired = l_nTime;
            }
            if (QueuedIds(m_pCaster).empty()) {
                return {l_nFired, l_nTime};
            }
        }
        // Ten seconds passed with the action still queued: the end is reported as -1, while a
        // fired time already seen is kept.
        return {l_nFired, -1};
    }
    // The spells the caster fired so far: each queues its impact for when its projectile lands.
    size_t Fires() { return Impacts(m_pCaster->m_idSelf).size(); }
    CQDSCreature* m_pCaster = nullptr;
};

// One row of the timing table. The two times are milliseconds after the first update and must be
// multiples of 100, since Run looks only at those steps.
struct TimingCase {
    const char* m_pName;
    int32_t m_nMeta;
    uint32_t m_nFlags;
    int32_t m_bHalved;
    int32_t m_nFired;
    int32_t m_nComplete;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const TimingCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

// The fixture already derives from a test class, so only the parameter interface is mixed in;
// TestWithParam would bring in a second test base.
class CastTimingTest : public CastSpellTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(CastTimingTest, FiresAndCompletesOnTime)
{
    const TimingCase& r_case = GetParam();
    m_pCaster->m_bEffect41State = r_case.m_bHalved;
    QueueCast(0, r_case.m_nMeta, r_case.m_nFlags);
    const auto [l_nFired, l_nComplete] = Run();
    EXPECT_EQ(l_nFired, r_case.m_nFired);
    EXPECT_EQ(l_nComplete, r_case.m_nComplete);
    // Fired through the object's cast operation, a cheat cast as any other: its impact is the
    // spell's, aimed at the caster.
    ASSERT_EQ(Fires(), 1u);
    EXPECT_EQ(Impacts(m_pCaster->m_idSelf)[0]->m_nSpellId, 0);
    EXPECT_EQ(Impacts(m_pCaster->m_idSelf)[0]->m_oidTarget, m_pCaster->m_idSelf);
    // The marker for a cast that goes on without a slot must not outlive the action, or the next
    // cast would count as already started.
    EXPECT_EQ(m_pCaster->m_bCastWithoutSlot, 0);
}

// The plain cast conjures for 1500 ms, fires at 2000 and ends at 3000. Halved conjuring lasts 750
// ms, which falls between two steps, so the results are seen at 1300 and 2300, not 1250 and 2250.
// The lambda supplies the test name suffix, which must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Casts, CastTimingTest,
                         ::testing::Values(TimingCase{"Plain", 0, 0, 0, 2000, 3000},
                                           TimingCase{"Quickened", 8, 0, 0, 1000, 2000},
                                           TimingCase{"HalvedConjuring", 0, 0, 1, 1300, 2300},
                                           TimingCase{"Instant", 0, kInstant, 0, 0, 0},
                                           TimingCase{"CheatFiresDirectly", 0, kCheat, 0, 2000, 3000}),
                         [](const ::testing::TestParamInfo<TimingCase>& a_info) { return a_info.param.m_pName; });

TEST_F(CastSpellTest, ArmourFailureSpoilsEverySomaticSpellUnlessStilled)
{
    // At 100 percent even the highest d100 roll, forced on the next line, still spoils the spell.
    m_pCaster->m_pStats->m_nArcaneSpellFailureArmor = 100;
    m_dice.D100(100);
    QueueCast(0, 0, 0);
    Run();
    EXPECT_EQ(Fires(), 0u);
    EXPECT_EQ(Numbers(m_pCaster->m_idSelf), std::vector<int32_t>{61});

    // Metamagic 32 stills the spell, so the same armour no longer matters. The spoiled cast queued
    // no impact, and the count of 1 below belongs to this cast alone.
    QueueCast(0, 32, 0);
    Run();
    EXPECT_EQ(Fires(), 1u);
}

TEST_F(CastSpellTest, TheSpecialModeCheckNearAnEnemyNeedsFourMore)
{
    // The enemy stands 3 units from the caster and is made hostile, which is what brings the check
    // into play together with the combat mode set below.
    CQDSCreature* l_pEnemy = AddCreature(18.0f, 15.0f);
    Hostile(m_pCaster, l_pEnemy);
    m_pCaster->m_nCombatMode = 9;
    // Every d20 of the cast shows 5.
    for (int i = 0; i < 20; ++i) {
        m_dice.D20(5);
    }
    QueueCast(0, 0, 0);
    Run();
    // An assertion that stops the test, because front() on an empty list would be undefined.
    ASSERT_FALSE(Feedback().empty());
    const CastFeedback r_check = Feedback().front();
    EXPECT_EQ(r_check.m_nNumber, 270);
    EXPECT_EQ(r_check.m_integers[0], 5);
    EXPECT_EQ(r_check.m_integers[2], 19 + 1);
    EXPECT_EQ(r_check.m_integers[4], 0);
    // The check's result comes first and the notice of the lost spell second; the order is part of
    // the expectation.
    EXPECT_EQ(Numbers(m_pCaster->m_idSelf), (std::vector<int32_t>{270, 233}));
    EXPECT_EQ(Fires(), 0u);
}

// One row of the component table. A feedback of -1 means that the cast must go through; any other
// value is the single refusal expected.
struct ComponentCase {
    const char* m_pName;
    uint16_t m_nMask;
    int32_t m_nMeta;
    int32_t m_nFeedback;
};

void PrintTo(const ComponentCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class CastComponentTest : public CastSpellTest, public ::testing::WithParamInterface<ComponentCase> {};

TEST_P(CastComponentTest, MissingGesturesOrSpeechRefuseTheCast)
{
    const ComponentCase& r_case = GetParam();
    m_pCaster->m_nAbilityMask = r_case.m_nMask;
    QueueCast(0, r_case.m_nMeta, 0);
    Run();
    if (r_case.m_nFeedback < 0) {
        EXPECT_EQ(Fires(), 1u);
        // No refusal; the player hears of the cast itself only.
        const std::vector<int32_t> l_numbers = Numbers(m_pCaster->m_idSelf);
        // The two refusals are counted instead of comparing the whole list, since a successful
        // cast sends notices of its own.
        EXPECT_EQ(std::count(l_numbers.begin(), l_numbers.end(), 210), 0);
        EXPECT_EQ(std::count(l_numbers.begin(), l_numbers.end(), 211), 0);
    } else {
        EXPECT_EQ(Fires(), 0u);
        EXPECT_EQ(Numbers(m_pCaster->m_idSelf), std::vector<int32_t>{r_case.m_nFeedback});
    }
}

// Each mask clears one ability bit: 0xfffb lacks 0x0004, needed for gestures, and 0xfff7 lacks
// 0x0008, needed for speech. Metamagic 32 lifts the need for gestures and 16 the need for speech,
// so the same masks then let the cast through.
INSTANTIATE_TEST_SUITE_P(Components, CastComponentTest,
                         ::testing::Values(ComponentCase{"NoGestures", 0xfffb, 0, 210},
                                           ComponentCase{"NoGesturesStilled", 0xfffb, 32, -1},
                                           ComponentCase{"NoSpeech", 0xfff7, 0, 211},
                                           ComponentCase{"NoSpeechSilenced", 0xfff7, 16, -1}),
                         [](const ::testing::TestParamInfo<ComponentCase>& a_info) { return a_info.param.m_pName; });

TEST_F(CastSpellTest, TheSlotIsSpentOnceAndAStartedCastSpendsNothing)
{
    m_pCaster->m_bUnlimitedSpells = 0;
    m_pCaster->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityINT] = 16;
    CQDSCreatureClass& r_wizard = m_pCaster->m_pStats->m_aClasses[0];
    // Two slots of level 1, both filled with spell 0 and marked ready. The number of slots is set
    // before they are filled.
    r_wizard.SetNumberMemorizedSpellSlots(1, 2);
    for (uint8_t l_nSlot = 0; l_nSlot < 2; ++l_nSlot) {
        r_wizard.SetMemorizedSpellSlot(1, l_nSlot, 0, 0, 0);
        r_wizard.SetMemorizedSpellReadyState(1, l_nSlot, 1);
    }
    uint8_t l_nLevel = 0;
    uint8_t l_nSlot = 0;
    QueueCast(0, 0, 0);
    Run();
    ASSERT_EQ(Fires(), 1u);
    // Two were ready and one was spent. The level and slot outputs are required by the call but
    // not examined.
    EXPECT_EQ(r_wizard.GetReadyMemorizedSpellCount(0, &l_nLevel, &l_nSlot, 255), 1);

    // A cast re-queued after its slot went counts as started.
    m_pCaster->m_bCastWithoutSlot = 1;
    QueueCast(0, 0, 0);
    Run();
    // The count includes the first cast's impact, still queued. The second cast fired too, yet the
    // ready count below stays at 1.
    EXPECT_EQ(Fires(), 2u);
    EXPECT_EQ(r_wizard.GetReadyMemorizedSpellCount(0, &l_nLevel, &l_nSlot, 255), 1);
}

// The counterpart to the fixture's unlimited spells: without them and with nothing memorised, the
// cast must not fire.
TEST_F(CastSpellTest, AnUnpreparedSpellFromAClassFails)
{
    m_pCaster->m_bUnlimitedSpells = 0;
    QueueCast(0, 0, 0);
    Run();
    EXPECT_EQ(Fires(), 0u);
}

TEST_F(CastSpellTest, LosingSightOfThePointWhileConjuringSpoilsTheCastBeforeTheSlotGoes)
{
    // Floor everywhere but a wall across x 24.5 to 25.5 in the caster's row.
    Tiles(4, 2, {{}, {}, {}, {}, {}, {}, {kGeneratedWall}, {}});
    // The slot has to be a real one here, so that the test can show it survives a spoiled cast.
    m_pCaster->m_bUnlimitedSpells = 0;
    m_pCaster->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityINT] = 16;
    CQDSCreatureClass& r_wizard = m_pCaster->m_pStats->m_aClasses[0];
    r_wizard.SetNumberMemorizedSpellSlots(1, 1);
    r_wizard.SetMemorizedSpellSlot(1, 0, 0, 0, 0);
    r_wizard.SetMemorizedSpellReadyState(1, 0, 1);
    CQDSCreature* l_pCounter = AddCaster(14.0f, 15.0f);
    // A registered counterspeller is also told when the cast is lost. The array entry and the
    // count must be set together.
    m_pCaster->m_aCounterspellers[0] = l_pCounter->m_idSelf;
    m_pCaster->m_nCounterspellerCount = 1;

    // With an invalid object the point is the target. The line from x 15 to x 35 crosses the wall
    // at 24.5 to 25.5, so the point can't be seen.
    QueueCastAt(0, 0, 0, QD_OBJECT_INVALID, 35.0f, 15.0f);
    const auto [l_nFired, l_nEnd] = Run();
    EXPECT_EQ(l_nFired, -1);
    // The checks run when conjuring ends.
    EXPECT_EQ(l_nEnd, 1500);
    EXPECT_EQ(Numbers(m_pCaster->m_idSelf), std::vector<int32_t>{21});
    EXPECT_EQ(Numbers(l_pCounter->m_idSelf), std::vector<int32_t>{52});
    EXPECT_EQ(m_pCaster->m_bCastWithoutSlot, 0);
    uint8_t l_nLevel = 0;
    uint8_t l_nSlot = 0;
    EXPECT_EQ(r_wizard.GetReadyMemorizedSpellCount(0, &l_nLevel, &l_nSlot, 255), 1);

    // On the caster's side of the wall the same cast goes through; an instant one that cannot
    // see says nothing.
    QueueCastAt(0, 0, 0, QD_OBJECT_INVALID, 20.0f, 15.0f);
    EXPECT_GE(Run().first, 0);
    // Drops the messages of the two earlier casts, so that the empty list below speaks for the
    // instant cast alone. Queued impacts are not touched by this.
    m_writer.Clear();
    QueueCastAt(0, 0, kInstant, QD_OBJECT_INVALID, 35.0f, 15.0f);
    Run();
    EXPECT_TRUE(Numbers(m_pCaster->m_idSelf).empty());
    // This one impact is the cast at x 20, still waiting; the instant cast added none.
    EXPECT_EQ(Fires(), 1u);
}

TEST_F(CastSpellTest, AFiredSpellFliesToItsTargetAndItsImpactScriptRunsOnArrival)
{
    // 70 by 20 units: one player's creature within 45 units of the caster, one beyond.
    Tiles(7, 2);
    DefineScripts({"fin_bolt"});
    CQDSpell& r_spell = Spell(3);
    r_spell.SetProjectileModel(CResRef("bolt"));
    r_spell.m_nProjectileType = 0;
    r_spell.m_sImpactScript = CTavString("fin_bolt");
    CQDSCreature* l_pTarget = AddCreature(16.0f, 15.0f);
    // 25 units from the caster, so inside the 45. The next caster, at (65, 5), is about 51 units
    // away and must receive nothing.
    CQDSCreature* l_pNear = AddCaster(40.0f, 15.0f);
    AddCaster(65.0f, 5.0f);
    m_pCaster->m_pEquippedItems->SetItemIdInSlot(0x10, NewItem(0x71, 1, m_pCaster->m_idSelf)->m_idSelf);

    QueueCastAt(3, 0, 0, l_pTarget->m_idSelf, 16.0f, 15.0f);
    const auto [l_nFired, l_nEnd] = Run();
    EXPECT_EQ(l_nFired, 2000);
    EXPECT_EQ(l_nEnd, 3000);
    // A flight of one unit at speed 2 takes 500 ms; the caster's player and the near one see it.
    ASSERT_EQ(m_writer.m_projectiles.size(), 2u);
    for (const SentProjectile& r_sent : m_writer.m_projectiles) {
        EXPECT_EQ(r_sent.m_oidCaster, m_pCaster->m_idSelf);
        EXPECT_EQ(r_sent.m_oidTarget, l_pTarget->m_idSelf);
        EXPECT_EQ(r_sent.m_nTime, 500);
        EXPECT_EQ(r_sent.m_nKind, 6);
        EXPECT_EQ(r_sent.m_nSpell, 3);
        EXPECT_EQ(r_sent.m_nBaseItem, 1);
    }
    // Sets make the comparison independent of the order of sending, and they would also differ if
    // one player had been sent the projectile twice.
    std::set<uint32_t> l_players;
    for (CQDSCreature* l_pSeer : {m_pCaster, l_pNear}) {
        l_players.insert(static_cast<uint32_t>(m_app.GetPlayerByObjectId(l_pSeer->m_idSelf)->m_nPlayerId));
    }
    EXPECT_EQ(l_players,
              (std::set<uint32_t>{m_writer.m_projectiles[0].m_nPlayerId, m_writer.m_projectiles[1].m_nPlayerId}));

    // The impact waits for the projectile: it is due 500 ms after firing and runs the spell's
    // script on the caster, aimed at the target.
    const CServerAIEvent* l_pImpact = nullptr;
    CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
    // GetNext advances the position it is given, so the loop needs no other step.
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        if (r_queue.GetAtPos(l_pos)->m_nEventId == QD_AI_EVENT_SPELL) {
            l_pImpact = r_queue.GetAtPos(l_pos);
        }
    }
    ASSERT_NE(l_pImpact, nullptr);
    EXPECT_EQ(l_pImpact->m_oidObject, m_pCaster->m_idSelf);
    // Fired at 2000 plus 500 of flight gives 2500 ms after the start. Run stopped at 3000, so the
    // impact is already due, but Run updates the caster and not the AI master; the script has
    // therefore not run until the master's Update below.
    EXPECT_EQ(l_pImpact->m_nTimeOfDay, kStartTime + static_cast<uint32_t>(l_nFired) + 500u);
    EXPECT_EQ(RunCount("fin_bolt"), 0);
    m_pMaster->Update();
    ASSERT_EQ(RunCount("fin_bolt"), 1);
    EXPECT_EQ(m_scripts.m_runs.back().second, m_pCaster->m_idSelf);
    EXPECT_EQ(m_pCaster->m_oidSpellTarget, l_pTarget->m_idSelf);
}

TEST_F(CastSpellTest, ACounteredSpellLandsNowhere)
{
    DefineScripts({"fin_bolt"});
    CQDSpell& r_spell = Spell(3);
    r_spell.m_sImpactScript = CTavString("fin_bolt");
    CQDSCreature* l_pCounter = AddCaster(14.0f, 15.0f);
    l_pCounter->m_bUnlimitedSpells = 1;
    // The counterspeller holds the very spell that is cast below, from class entry 0, with
    // unlimited spells so that no slot is needed.
    l_pCounter->m_nCounterspellSpell = 3;
    l_pCounter->m_nCounterspellClass = 0;
    m_pCaster->m_aCounterspellers[0] = l_pCounter->m_idSelf;
    m_pCaster->m_nCounterspellerCount = 1;
    QueueCast(3, 0, 0);
    Run();
    // The countered spell goes off only to be identified: no projectile, no impact.
    EXPECT_EQ(m_pCaster->m_cCurrentSpell.m_bFired, 1);
    EXPECT_EQ(Fires(), 0u);
    EXPECT_TRUE(m_writer.m_projectiles.empty());
    // Moves time well past any flight and lets the master deliver what is due, so a wrongly queued
    // impact would show up as a script run.
    Advance(5000);
    m_pMaster->Update();
    EXPECT_EQ(RunCount("fin_bolt"), 0);
}

// The players who see a cast are told of it in the spell-cast notice's own layout (minor 8), and a
// counterspeller's identification in the two-object layout (minor 12): sent as numbered feedback
// (minor 11) instead, the client read an id it knows no fields for and left the record's bytes
// unread.
TEST_F(CastSpellTest, ObserversAreToldOfACastAndOfItsIdentificationInTheirOwnLayouts)
{
    CQDSCreature* l_pObserver = AddCaster(20.0f, 15.0f);
    // The observer must perceive the caster to be told of the cast; standing near is not what the
    // test relies on.
    l_pObserver->AddPerceptionEntry(m_pCaster->m_idSelf, 1, 0, 0, 0);
    const auto l_nObserverPlayer = m_app.GetPlayerByObjectId(l_pObserver->m_idSelf)->m_nPlayerId;
    CQDSItem* l_pPotion = NewItem(0x72, 1, m_pCaster->m_idSelf);
    l_pPotion->m_sDisplayName = CTavString("Tonic");

    m_pCaster->NotifySpellObservers(3, m_pCaster->m_idSelf, l_pPotion->m_idSelf);
    EXPECT_EQ(m_writer.Count(QD_MAJOR_CLIENT_SIDE_MESSAGE, 11), 0u);
    const std::vector<SentMessage> l_casts = m_writer.Of(QD_MAJOR_CLIENT_SIDE_MESSAGE, 8);
    ASSERT_EQ(l_casts.size(), 2u) << "the caster's player and the observer's";
    // Adding the two player ids checks the pair without depending on which was sent first.
    EXPECT_EQ(l_casts[0].m_nPlayerId + l_casts[1].m_nPlayerId,
              l_nObserverPlayer + m_app.GetPlayerByObjectId(m_pCaster->m_idSelf)->m_nPlayerId);
    for (const SentMessage& r_sent : l_casts) {
        // The decoder reads in sequence, so these expectations follow the layout field by field.
        // Finished at the end shows that nothing was left unread.
        WireDecoder l_cast = r_sent.Reader();
        EXPECT_EQ(l_cast.ObjectId(), m_pCaster->m_idSelf);
        EXPECT_EQ(l_cast.Dword(), 3u) << "the spell";
        EXPECT_TRUE(l_cast.Bit()) << "the item is the caster's own";
        EXPECT_FALSE(l_cast.Bit());
        EXPECT_TRUE(l_cast.Bit()) << "an item was used";
        EXPECT_FALSE(l_cast.Bit()) << "named by its display name";
        EXPECT_EQ(l_cast.String(), "Tonic");
        EXPECT_TRUE(l_cast.Finished());
    }

    m_writer.Clear();
    m_pCaster->m_aCounterspellers[0] = l_pObserver->m_idSelf;
    m_pCaster->m_nCounterspellerCount = 1;
    // A spell different from the caster's 3, so that the two spell fields can't be mistaken for
    // each other when read back.
    l_pObserver->m_nSpellId = 5;
    m_pCaster->IdentifySpellForObservers(3);
    EXPECT_EQ(m_writer.Count(QD_MAJOR_CLIENT_SIDE_MESSAGE, 11), 0u);
    const std::vector<SentMessage> l_identified = m_writer.Of(QD_MAJOR_CLIENT_SIDE_MESSAGE, 12);
    ASSERT_EQ(l_identified.size(), 2u) << "the caster's player and the counterspeller's";
    for (const SentMessage& r_sent : l_identified) {
        WireDecoder l_in = r_sent.Reader();
        EXPECT_EQ(l_in.ObjectId(), m_pCaster->m_idSelf);
        EXPECT_EQ(l_in.ObjectId(), l_pObserver->m_idSelf);
        EXPECT_EQ(l_in.Dword(), 3u);
        EXPECT_EQ(l_in.Dword(), 5u) << "the counterspeller's own spell";
        EXPECT_TRUE(l_in.Bit()) << "both know the spell";
        EXPECT_TRUE(l_in.Finished());
    }
}

// One row of the concentration table: the damage taken, the d20 shown, and whether the cast
// survives.
struct ConcentrationCase {
    const char* m_pName;
    int32_t m_nDamage;
    int m_nRoll;
    bool m_bKept;
};

void PrintTo(const ConcentrationCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ConcentrationTest : public CastSpellTest, public ::testing::WithParamInterface<ConcentrationCase> {};

TEST_P(ConcentrationTest, DamageWhileConjuringTestsTheClassLevelOfTheSpell)
{
    const ConcentrationCase& r_case = GetParam();
    auto* l_pHandler = new CQDSEffectListHandler;
    // The handler is filled before it is handed to the master, so that the damage applied below
    // finds its effect handling in place.
    l_pHandler->InitializeEffects();
    m_pMaster->SetEffectListHandler(l_pHandler);
    // A wizard's third-level spell, innate level 1: the class's level counts.
    Spell(4).m_bUseConcentration = 1;
    Spell(4).m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 3;
    QueueCast(4, 0, 0);
    Update(m_pCaster, 0);
    // Half a second in, the cast is still conjuring; the animation check below stops the test if
    // the hit would land in another phase.
    Update(m_pCaster, 500);
    ASSERT_EQ(m_pCaster->m_nAnimation, 15);
    // Several equal rolls are queued, so the result doesn't depend on how many d20 are drawn
    // before the concentration check.
    for (int i = 0; i < 8; ++i) {
        m_dice.D20(r_case.m_nRoll);
    }
    auto* l_pDamage = new CGameEffect(1);
    l_pDamage->m_nType = 38;
    l_pDamage->SetDurationType(CGameEffect::DURATION_INSTANT);
    l_pDamage->SetNumIntegers(19);
    for (int32_t i = 0; i < 19; ++i) {
        // The first integer carries the damage. The next twelve amounts are -1, meaning no damage
        // of that kind, and the last six are 0.
        l_pDamage->SetInteger(i, i == 0 ? r_case.m_nDamage : i < 13 ? -1 : 0);
    }
    m_pCaster->ApplyEffect(l_pDamage, 0, 0);
    // DC 3 + damage + 10 against the roll.
    const std::vector<int32_t> l_numbers = Numbers(m_pCaster->m_idSelf);
    // With 2 damage the DC is 3 + 2 + 10 = 15: a roll of 15 holds and 14 fails. Using the innate
    // level 1 would give 13, and the 14 would wrongly hold. With 10 damage the DC is 23, and even
    // a rolled 20 fails.
    EXPECT_EQ(std::count(l_numbers.begin(), l_numbers.end(), 72), r_case.m_bKept ? 0 : 1);
    // A lost cast leaves the action queue empty, while a kept one is still queued because its time
    // is not up.
    EXPECT_EQ(QueuedIds(m_pCaster).empty(), !r_case.m_bKept);
}

INSTANTIATE_TEST_SUITE_P(Hits, ConcentrationTest,
                         ::testing::Values(ConcentrationCase{"TwoDamageRollFifteen", 2, 15, true},
                                           ConcentrationCase{"TwoDamageRollFourteen", 2, 14, false},
                                           ConcentrationCase{"TenDamageRollTwenty", 10, 20, false}),
                         [](const ::testing::TestParamInfo<ConcentrationCase>& a_info) { return a_info.param.m_pName; });

}  // namespace
}  // namespace qdv::test
