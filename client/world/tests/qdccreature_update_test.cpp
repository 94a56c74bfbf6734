// The client creature's frame: fidgets of the idle animation at their intervals, the queued entries
// it plays and the data it keeps from them, one-shots handing back to the default, the idle variant
// of the stance, the weapon-drawn and combat-ready overlays, the look-at target, the waiting
// appearance change and the deletion after the removal fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "clientapp/clientsubsystems.h"
#include "lumarin/gob.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworldfixture.h"
#include "net/networklayer.h"
#include "platform/crtrand.h"

namespace qdv::test {
namespace creature_update_test {

// Base of the creature ids. Tests that need more than one creature add 1 or the random seed to it,
// so that no two share an id.
constexpr uint32_t kCreature = 0x80000050u;

// Frames are driven by hand: the clock moves only when a test advances it, and the recording model
// keeps what it was asked to play, so timings can be checked to the millisecond.
class CreatureUpdateTest : public ClientWorldTest {
protected:
    // A registered creature with a recording full character model, standing idle.
    CQDCCreature* MakeCreature(uint32_t a_nId = kCreature)
    {
        CQDCCreature* l_pCreature = Make<CQDCCreature>(a_nId);
        l_pCreature->m_pModel = std::make_unique<RecordingModel>();
        l_pCreature->SetModelType(1);
        return l_pCreature;
    }
    // The cast is unchecked. It holds for creatures from MakeCreature, and for the avatar below,
    // whose model derives from RecordingModel.
    static RecordingModel* ModelOf(CQDCCreature* a_pCreature)
    {
        return static_cast<RecordingModel*>(a_pCreature->GetAnimBase());
    }
    // The clock moves first, so the frame sees the whole step as elapsed. Only the given creature
    // is updated. AIUpdate without a step gives a frame in which no time has passed, which the
    // tests use to start a queued entry at its full length.
    void Step(CQDCCreature* a_pCreature, uint32_t a_nMilliseconds)
    {
        Advance(a_nMilliseconds);
        a_pCreature->AIUpdate();
    }
    // Both ends belong to the range: 53, 54, 55 and 56 are fidgets.
    static bool IsFidget(uint16_t a_nAnimation) { return a_nAnimation >= 53 && a_nAnimation <= 56; }
};

// ---- Fidgets ----

TEST_F(CreatureUpdateTest, FidgetsComeAtTheDrawnIntervalsOnlyWhileIdle)
{
    // The intervals that may be drawn, in milliseconds: one minute to two and a half in steps of
    // half a minute.
    const std::set<uint32_t> l_allowed = {60000, 90000, 120000, 150000};
    constexpr uint32_t kFrame = 1000;
    for (uint32_t l_nSeed : {3u, 17u, 4242u}) {
        // Seeded before the creature is made, because its first interval is already there when it
        // is read below.
        CrtSrand(l_nSeed);
        CQDCCreature* l_pCreature = MakeCreature(kCreature + l_nSeed);
        RecordingModel* l_pModel = ModelOf(l_pCreature);
        // Copied before the first step: when a fidget starts, the member is replaced by the
        // interval of the next one.
        uint32_t l_nInterval = l_pCreature->m_nFidgetInterval;
        uint32_t l_nSinceLast = 0;
        int l_nFidgets = 0;
        // An hour of idling, a frame a second.
        for (int l_nFrame = 0; l_nFrame < 3600; ++l_nFrame) {
            // Remembers how many plays there were, so that the scan after the step looks at this
            // frame's plays alone and no fidget is counted twice.
            const size_t l_nPlays = l_pModel->m_aPlays.size();
            // Taken before the step, because afterwards the creature already shows the fidget.
            const uint16_t l_nBefore = l_pCreature->GetAnimation();
            Step(l_pCreature, kFrame);
            l_nSinceLast += kFrame;
            bool l_bFidgeted = false;
            for (size_t i = l_nPlays; i < l_pModel->m_aPlays.size(); ++i) {
                l_bFidgeted = l_bFidgeted || IsFidget(l_pModel->m_aPlays[i].m_nAnimation);
            }
            if (!l_bFidgeted) {
                continue;
            }
            ++l_nFidgets;
            EXPECT_EQ(l_nBefore, 0) << "a fidget starts only from the idle animation";
            // The frame in which the last fidget played does not count towards the next.
            const uint32_t l_nExpected = l_nFidgets == 1 ? l_nInterval : l_nInterval + kFrame;
            // With an interval of 90000 the first fidget must come after exactly 90000 ms, a later
            // one after 91000.
            EXPECT_EQ(l_nSinceLast, l_nExpected) << "seed " << l_nSeed << " fidget " << l_nFidgets;
            // The fidget that just started has drawn the next interval, so the new value is
            // fetched here for the following round.
            l_nInterval = l_pCreature->m_nFidgetInterval;
            EXPECT_EQ(l_allowed.count(l_nInterval), 1u) << l_nInterval;
            l_nSinceLast = 0;
        }
        // The longest gap is 150 s plus the one frame that does not count, 151 s in all. 3600 /
        // 151 is 23.8, so 23 whole gaps fit whatever is drawn.
        EXPECT_GE(l_nFidgets, 23) << "an hour holds at least 3600 / 151 fidgets";
    }
}

// Each case departs from the idle creature with a full model that does fidget: by its default
// animation, its stance, its model type or the lack of a model.
struct NoFidgetCase {
    const char* m_pName;
    bool m_bModel;
    uint8_t m_nModelType;
    int16_t m_nDefault;
    uint8_t m_nStanceByte;
};

void PrintTo(const NoFidgetCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class NoFidgets : public CreatureUpdateTest, public ::testing::WithParamInterface<NoFidgetCase> {};

TEST_P(NoFidgets, NoFidgetOutsideTheIdleAnimationOfAFullModel)
{
    const NoFidgetCase& r_case = GetParam();
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->SetModelType(r_case.m_nModelType);
    l_pCreature->m_nStanceByte = r_case.m_nStanceByte;
    // Default and current animation are set to the same value, so the creature rests in that state
    // and the first frame has no reason to switch it.
    l_pCreature->m_nDefaultAnimation = r_case.m_nDefault;
    l_pCreature->m_nAnimation = static_cast<uint16_t>(r_case.m_nDefault);
    if (!r_case.m_bModel) {
        l_pCreature->DestroyModel();
    }
    // 400 seconds are more than twice the longest interval of 150, so a fidget that was allowed
    // would show.
    for (int l_nFrame = 0; l_nFrame < 400; ++l_nFrame) {
        Step(l_pCreature, 1000);
        ASSERT_FALSE(IsFidget(l_pCreature->GetAnimation())) << "frame " << l_nFrame;
        // The queue is checked as well, since a fidget could have been queued without having
        // started yet.
        ASSERT_EQ(l_pCreature->GetQueueCount(), 0) << "frame " << l_nFrame;
    }
}

// The alert case pairs animation 1 with stance byte 2, because a plain stance would calm the
// creature back to animation 0 and make it idle.
INSTANTIATE_TEST_SUITE_P(Cases, NoFidgets,
                         ::testing::Values(NoFidgetCase{"Seated", true, 1, 36, 0},
                                           NoFidgetCase{"AlertStance", true, 1, 1, 2},
                                           NoFidgetCase{"NotAFullModel", true, 0, 0, 0},
                                           NoFidgetCase{"NoModel", false, 1, 0, 0}),
                         [](const ::testing::TestParamInfo<NoFidgetCase>& a_info) { return a_info.param.m_pName; });

// ---- One-shots ----

struct OneShotCase {
    // The step is one single frame after the start, so a long one tests a frame that overshoots
    // the end.
    const char* m_pName;
    uint32_t m_nLength;
    uint32_t m_nStep;
    // Whether the default plays again in the frame of the step.
    bool m_bEnded;
};

void PrintTo(const OneShotCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class OneShots : public CreatureUpdateTest, public ::testing::WithParamInterface<OneShotCase> {};

TEST_P(OneShots, AOneShotThatRunsOutHandsBackToTheDefaultInTheSameFrame)
{
    const OneShotCase& r_case = GetParam();
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->QueueTimedAnimation(10, r_case.m_nLength, 1.0f, nullptr, 0);
    // Starts the entry without time passing, so the whole length is still left when it is checked.
    l_pCreature->AIUpdate();
    ASSERT_EQ(l_pCreature->GetAnimation(), 10);
    // An entry of no length still gets the queue's shortest play.
    const uint32_t l_nLength = std::max<uint32_t>(r_case.m_nLength, CQDCObject::kMinimumLateDuration);
    // For length 0 the larger value is the minimum duration. The zero-length case ends after a
    // step of 50, so raising that constant above 50 would break it.
    ASSERT_EQ(l_pCreature->m_nOneShotTimeLeft, static_cast<int32_t>(l_nLength));
    Step(l_pCreature, r_case.m_nStep);
    if (r_case.m_bEnded) {
        EXPECT_EQ(l_pCreature->GetAnimation(), 0);
        EXPECT_EQ(l_pCreature->m_nOneShotTimeLeft, 0);
        // The default must really have been played on the model; a changed animation number alone
        // would not be enough.
        EXPECT_EQ(ModelOf(l_pCreature)->m_aPlays.back().m_nAnimation, 0);
    } else {
        EXPECT_EQ(l_pCreature->GetAnimation(), 10);
        EXPECT_EQ(l_pCreature->m_nOneShotTimeLeft, static_cast<int32_t>(l_nLength - r_case.m_nStep));
    }
}

// 799 of 800 ms leaves 1 and the animation goes on; 800 leaves nothing and already counts as
// ended. A step of 5000 must leave 0, not a negative rest.
INSTANTIATE_TEST_SUITE_P(Cases, OneShots,
                         ::testing::Values(OneShotCase{"StepShorter", 800, 799, false},
                                           OneShotCase{"StepExactlyTheRest", 800, 800, true},
                                           OneShotCase{"StepLonger", 800, 5000, true},
                                           OneShotCase{"ZeroLengthEntryEndsAfterItsShortestPlay", 0, 50, true}),
                         [](const ::testing::TestParamInfo<OneShotCase>& a_info) { return a_info.param.m_pName; });

// A frame longer than the rest of a swing ends it before the body's "hit" event: the blow is
// reported as the swing ends, once, or a slow machine would never show it land.
TEST_F(CreatureUpdateTest, ASwingThatEndsBeforeItsHitEventReportsTheHitOnce)
{
    CQDCCreature* l_pAttacker = MakeCreature();
    CQDCCreature* l_pTarget = MakeCreature(kCreature + 1);
    // Handed over with the queued entry; the test does not delete it.
    auto* l_pBlow = new CQDCAnimCallbackData();
    l_pBlow->m_nKind = CQDCAnimCallbackData::kAttack;
    l_pBlow->m_oidAttacker = kCreature;
    l_pBlow->m_oidTarget = kCreature + 1;
    l_pBlow->m_nAttackResult = 1;
    l_pBlow->m_nReactionAnimation = 214;
    l_pAttacker->QueueTimedAnimation(200, 800, 1.0f, l_pBlow, 0);
    // Starts the swing with its full 800 ms left. The blow must not be reported yet.
    l_pAttacker->AIUpdate();
    ASSERT_EQ(l_pAttacker->GetAnimation(), 200);
    EXPECT_EQ(l_pTarget->GetQueueCount(), 0) << "the blow has not landed yet";
    // One frame of 1500 ms covers the whole swing of 800, so the end is all that can report the
    // blow.
    Step(l_pAttacker, 1500);
    EXPECT_EQ(l_pAttacker->GetAnimation(), 0);
    // The target itself is not updated, so its reaction stays in the queue, where it can be
    // counted.
    ASSERT_EQ(l_pTarget->GetQueueCount(), 1) << "the target reacts to the blow";
    EXPECT_EQ(l_pTarget->GetQueueEntry(0).m_nAnimation, 214);
    // The next frames and a swing without a record report nothing more.
    l_pTarget->ClearAnimationQueue();
    Step(l_pAttacker, 100);
    // A second swing, this time with no record. If the first blow's data were still held as
    // unreported, the end of this swing would queue the reaction again.
    l_pAttacker->QueueTimedAnimation(201, 800, 1.0f, nullptr, 0);
    l_pAttacker->AIUpdate();
    Step(l_pAttacker, 1500);
    EXPECT_EQ(l_pTarget->GetQueueCount(), 0);
}

TEST_F(CreatureUpdateTest, AFidgetWithDataHoldsItsFlagUntilItEnds)
{
    CQDCCreature* l_pCreature = MakeCreature();
    // Fidget number 53 comes through the queue with a record, the way that raises the flag; 54
    // below comes without one.
    l_pCreature->QueueTimedAnimation(53, 700, 1.0f, new CQDCAnimCallbackData(), 0);
    l_pCreature->AIUpdate();
    ASSERT_EQ(l_pCreature->GetAnimation(), 53);
    EXPECT_EQ(l_pCreature->m_bFidgetPlaying, 1);
    // Exactly the entry's length, which is enough to end it.
    Step(l_pCreature, 700);
    EXPECT_EQ(l_pCreature->GetAnimation(), 0);
    EXPECT_EQ(l_pCreature->m_bFidgetPlaying, 0);
    // The clock stands at zero after the ending frame, so the 700 ms of the fidget do not count
    // towards the next interval.
    EXPECT_EQ(l_pCreature->m_nFidgetClock, 0u);
    // Without data the server's fidget sets no flag.
    l_pCreature->QueueTimedAnimation(54, 700, 1.0f, nullptr, 0);
    l_pCreature->AIUpdate();
    ASSERT_EQ(l_pCreature->GetAnimation(), 54);
    EXPECT_EQ(l_pCreature->m_bFidgetPlaying, 0);
}

// ---- Queued entries ----

struct EntryCase {
    // The hit and cast flags say which of the creature's two holders must receive the record. With
    // both false it must end up in neither.
    const char* m_pName;
    uint16_t m_nAnimation;
    bool m_bData;
    int16_t m_nDefault;
    // Expected afterwards.
    bool m_bHitData;
    bool m_bCastData;
    int16_t m_nDefaultAfter;
};

void PrintTo(const EntryCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class QueuedEntries : public CreatureUpdateTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(QueuedEntries, TheEntryPlaysOnceAndItsDataGoesWhereItBelongs)
{
    const EntryCase& r_case = GetParam();
    CQDCCreature* l_pCreature = MakeCreature();
    // The creature rests in its default before the entry arrives, so a changed default afterwards
    // can come only from playing the entry.
    l_pCreature->m_nDefaultAnimation = r_case.m_nDefault;
    l_pCreature->m_nAnimation = static_cast<uint16_t>(r_case.m_nDefault);
    CQDCAnimCallbackData* l_pData = nullptr;
    if (r_case.m_bData) {
        l_pData = new CQDCAnimCallbackData();
        l_pData->m_nKind = CQDCAnimCallbackData::kAttack;
        l_pData->m_oidAttacker = kCreature;
        l_pData->m_oidTarget = 0x80000077u;
        l_pData->m_nDamage = 6;
        // 65000 does not fit a signed 16-bit number and would come back as -536 from one, so the
        // comparison below also guards the width of the field.
        l_pData->m_nSpecialAttack = 65000;
        // A second record chained to the first. It has to travel with it, as later attacks of a
        // round are reached through this pointer.
        l_pData->m_pNext = new CQDCAnimCallbackData();
    }
    l_pCreature->QueueTimedAnimation(r_case.m_nAnimation, 900, 1.5f, l_pData, 0);
    l_pCreature->AIUpdate();
    EXPECT_EQ(l_pCreature->GetAnimation(), r_case.m_nAnimation);
    EXPECT_EQ(l_pCreature->GetQueueCount(), 0);
    // The full 900 ms are left, because the frame that starts the entry passes no time.
    EXPECT_EQ(l_pCreature->m_nOneShotTimeLeft, 900);
    const RecordingModel::Play& r_play = ModelOf(l_pCreature)->m_aPlays.back();
    EXPECT_EQ(r_play.m_nAnimation, r_case.m_nAnimation);
    EXPECT_FLOAT_EQ(r_play.m_fSpeed, 1.5f);
    EXPECT_EQ(r_play.m_nFlags, CQDCAnimBase::kPlayOnce);
    // Dereferenced in every case, with or without data: the creature is expected to hold a hit
    // record at all times, with damage 0 and an invalid target while nothing is stored.
    const CQDCAnimCallbackData& r_hit = *l_pCreature->m_pHitCallbackData;
    EXPECT_EQ(r_hit.m_nDamage, r_case.m_bHitData ? 6 : 0);
    EXPECT_EQ(r_hit.m_oidTarget, r_case.m_bHitData ? 0x80000077u : QD_OBJECT_INVALID);
    EXPECT_EQ(r_hit.m_pNext != nullptr, r_case.m_bHitData) << "the round's next attack comes along";
    EXPECT_EQ(l_pCreature->m_nSpecialAttack, r_case.m_bHitData ? 65000 : 0);
    // The cast record is held apart from the hit record, so a spell does not overwrite a blow.
    EXPECT_EQ(l_pCreature->m_pCastCallbackData->m_nDamage, r_case.m_bCastData ? 6 : 0);
    EXPECT_EQ(l_pCreature->GetDefaultAnimation(), r_case.m_nDefaultAfter);
}

// Default 36 falls back to 0 for swing 201 but survives animations 70 and 239. Animation 17 puts
// its data in the cast record, 201 in the hit record and 10 in neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueuedEntries,
    ::testing::Values(EntryCase{"SwingWithData", 201, true, 0, true, false, 0},
                      EntryCase{"SwingWithoutDataLeavesTheHitData", 264, false, 0, false, false, 0},
                      EntryCase{"CastWithData", 17, true, 0, false, true, 0},
                      EntryCase{"ReactionDataIsFreed", 10, true, 0, false, false, 0},
                      EntryCase{"SeatedDefaultGivesWayToAnAttack", 201, true, 36, true, false, 0},
                      EntryCase{"SeatedDefaultStaysForAPotion", 70, false, 36, false, false, 36},
                      EntryCase{"SeatedDefaultStaysForTheSitTransition", 239, false, 36, false, false, 36}),
    [](const ::testing::TestParamInfo<EntryCase>& a_info) { return a_info.param.m_pName; });

TEST_F(CreatureUpdateTest, AnEntryWaitsWhileAOneShotPlays)
{
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->QueueTimedAnimation(10, 1000, 1.0f, nullptr, 0);
    l_pCreature->QueueTimedAnimation(11, 1000, 1.0f, nullptr, 0);
    // One frame takes one entry: 10 starts and 11 stays queued until its time is over.
    l_pCreature->AIUpdate();
    EXPECT_EQ(l_pCreature->GetAnimation(), 10);
    Step(l_pCreature, 400);
    EXPECT_EQ(l_pCreature->GetAnimation(), 10);
    EXPECT_EQ(l_pCreature->GetQueueCount(), 1);
    // The first ends and the second starts in the same frame.
    Step(l_pCreature, 600);
    // 400 and 600 ms use up the first entry's 1000 exactly, and the second must follow without a
    // frame of the default in between.
    EXPECT_EQ(l_pCreature->GetAnimation(), 11);
    EXPECT_EQ(l_pCreature->GetQueueCount(), 0);
}

// ---- Movement end, idle variants and the look-at target ----

TEST_F(CreatureUpdateTest, AWalkWithoutPathEndsInTheStateItLeft)
{
    CQDCCreature* l_pCreature = MakeCreature();
    // The walk is written straight into the current animation, with no path behind it and the
    // default still 0. The frame finds nothing to follow and falls back to that default.
    l_pCreature->m_nAnimation = 2;
    l_pCreature->QueueTimedAnimation(10, 500, 1.0f, nullptr, 60000);
    l_pCreature->AIUpdate();
    EXPECT_EQ(l_pCreature->GetAnimation(), 0);
    EXPECT_EQ(l_pCreature->GetDefaultAnimation(), 0);
    EXPECT_EQ(l_pCreature->GetQueueCount(), 0) << "the waiting entries go with the walk";
}

TEST_F(CreatureUpdateTest, OnlyARunningCorrectionMovesAStandingCreature)
{
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->SetPosition(5.0f, 5.0f, 0.0f);
    // Several frames, because a pull towards the unset path position could be gradual; the
    // creature must not move at all.
    for (int i = 0; i < 3; ++i) {
        Step(l_pCreature, 100);
    }
    EXPECT_FLOAT_EQ(l_pCreature->GetPosition().x, 5.0f) << "no path position was ever written";
    EXPECT_FLOAT_EQ(l_pCreature->GetPosition().y, 5.0f);
    // The goal is written before the correction starts, half a unit from where the creature
    // stands.
    l_pCreature->m_vPathPosition = {5.5f, 5.0f, 0.0f};
    l_pCreature->StartPositionCorrection();
    // One frame longer than the correction, so the creature must be exactly at the goal and not
    // somewhere on the way or beyond it.
    Step(l_pCreature, 600);
    EXPECT_FLOAT_EQ(l_pCreature->GetPosition().x, 5.5f) << "the correction's time has run out";
}

// A stance byte, the animation the creature rests in, and the idle animation it should settle
// into: 0 is plain, 1 is alert.
struct IdleCase {
    const char* m_pName;
    uint8_t m_nStanceByte;
    uint16_t m_nCurrent;
    uint16_t m_nExpected;
};

void PrintTo(const IdleCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class IdleVariants : public CreatureUpdateTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleVariants, TheStanceChoosesTheIdleAnimation)
{
    const IdleCase& r_case = GetParam();
    CQDCCreature* l_pCreature = MakeCreature();
    // Model type 0 does not fidget, so nothing but the stance can change the animation.
    l_pCreature->SetModelType(0);
    l_pCreature->m_nStanceByte = r_case.m_nStanceByte;
    l_pCreature->m_nAnimation = r_case.m_nCurrent;
    l_pCreature->m_nDefaultAnimation = static_cast<int16_t>(r_case.m_nCurrent);
    // The first frame moves the default over, the next plays it.
    Step(l_pCreature, 100);
    Step(l_pCreature, 100);
    EXPECT_EQ(l_pCreature->GetAnimation(), r_case.m_nExpected);
    EXPECT_EQ(l_pCreature->GetDefaultAnimation(), r_case.m_nExpected);
}

// Bytes 2, 3 and 14 lead to the alert idle; 0, 1, 12 and 200 lead to the plain one. A byte outside
// the known groups therefore calms the creature.
INSTANTIATE_TEST_SUITE_P(Cases, IdleVariants,
                         ::testing::Values(IdleCase{"AlertFromIdle", 2, 0, 1}, IdleCase{"AlertStaysAlert", 3, 1, 1},
                                           IdleCase{"GroupThreeAlert", 14, 0, 1}, IdleCase{"PlainStanceCalms", 0, 1, 0},
                                           IdleCase{"GroupTwoCalms", 12, 1, 0}, IdleCase{"OtherByteCalms", 200, 1, 0},
                                           IdleCase{"PlainStaysIdle", 1, 0, 0}),
                         [](const ::testing::TestParamInfo<IdleCase>& a_info) { return a_info.param.m_pName; });

TEST_F(CreatureUpdateTest, TheStationaryFacingTurnsToALookAtTargetThatExists)
{
    CQDCCreature* l_pCreature = MakeCreature();
    TestObject* l_pTarget = Make<TestObject>(QD_OBJECT_TYPE_PLACEABLE, 0x80000060u);
    l_pCreature->SetPosition(1.0f, 1.0f, 0.0f);
    // The offset from the creature is 3, 4 and 7. Height is dropped and 3, 4 has length 5, which
    // gives the facing 0.6, 0.8, 0.
    l_pTarget->SetPosition(4.0f, 5.0f, 7.0f);
    l_pCreature->m_oidFacingTarget = 0x80000060u;
    Step(l_pCreature, 100);
    EXPECT_NEAR(l_pCreature->m_vStationaryFacing.x, 0.6f, 1e-6);
    EXPECT_NEAR(l_pCreature->m_vStationaryFacing.y, 0.8f, 1e-6);
    EXPECT_FLOAT_EQ(l_pCreature->m_vStationaryFacing.z, 0.0f);
    // Gone, or straight on the creature: the facing stays.
    l_pCreature->m_oidFacingTarget = 0x80000061u;
    // No object has the id 0x80000061, so the lookup fails and the last facing must be left as it
    // was.
    Step(l_pCreature, 100);
    EXPECT_NEAR(l_pCreature->m_vStationaryFacing.x, 0.6f, 1e-6);
    // Same spot as the creature: the offset has length zero and gives no direction, so normalising
    // it would spoil the stored facing.
    l_pTarget->SetPosition(1.0f, 1.0f, 0.0f);
    l_pCreature->m_oidFacingTarget = 0x80000060u;
    Step(l_pCreature, 100);
    EXPECT_NEAR(l_pCreature->m_vStationaryFacing.y, 0.8f, 1e-6);
}

// ---- Overlays ----

TEST_F(CreatureUpdateTest, TheWeaponDrawnFlagFollowsItsOverlaysWithinASecond)
{
    CQDCCreature* l_pCreature = MakeCreature();
    RecordingModel* l_pModel = ModelOf(l_pCreature);
    // Makes the model report overlay 248 as running. The flag is not set directly but has to be
    // derived from this.
    l_pModel->m_nRunningOverlay = 248;
    Step(l_pCreature, 600);
    EXPECT_EQ(l_pCreature->m_bWeaponDrawn, 0) << "checked once a second";
    // Brings the total to 1200 ms, past the one-second mark that the first 600 did not reach.
    Step(l_pCreature, 600);
    EXPECT_EQ(l_pCreature->m_bWeaponDrawn, 1);
    // The value for no running overlay. The recorded calls are cleared too, so the comparison
    // below sees just what the next frame asks for.
    l_pModel->m_nRunningOverlay = 0xffff;
    l_pModel->m_aOverlays.clear();
    // Set to zero beforehand, so the check below fails if the frame leaves its 1100 ms on the
    // clock.
    l_pCreature->m_nFidgetClock = 0;
    Step(l_pCreature, 1100);
    EXPECT_EQ(l_pCreature->m_bWeaponDrawn, 0);
    EXPECT_EQ(l_pCreature->m_nFidgetClock, 0u) << "the fidget clock starts again";
    // Both overlays are switched off, in this order, although only 248 had been running.
    const std::vector<std::pair<uint16_t, int32_t>> l_aOff = {{246, 0}, {248, 0}};
    EXPECT_EQ(l_pModel->m_aOverlays, l_aOff);
}

// The state a refresh of the ready pose reads, and the overlay calls it must make.
struct ReadyCase {
    const char* m_pName;
    uint8_t m_nWeaponKind;
    uint32_t m_nRightBaseItem;  // 0: empty hand
    uint32_t m_nLeftBaseItem;
    int32_t m_bCombatReady;
    // 0xffff lets poses start; 0 holds back every pose, the shield's included.
    uint16_t m_nStanceWord;
    uint16_t m_nRunningOverlay;
    // Overlay number with 1 for start or 0 for stop. The lists are compared whole, so order counts
    // and an extra call fails the case.
    std::vector<std::pair<uint16_t, int32_t>> m_aOverlays;
};

void PrintTo(const ReadyCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class ReadyPoses : public CreatureUpdateTest, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(ReadyPoses, TheRefreshStartsThePoseOfTheWeaponUnlessSomethingBlocksIt)
{
    const ReadyCase& r_case = GetParam();
    CQDCCreature* l_pCreature = MakeCreature();
    RecordingModel* l_pModel = ModelOf(l_pCreature);
    l_pModel->m_nWeaponKind = r_case.m_nWeaponKind;
    l_pModel->m_nRunningOverlay = r_case.m_nRunningOverlay;
    l_pCreature->m_bCombatReady = r_case.m_bCombatReady;
    l_pCreature->m_nStanceWord = r_case.m_nStanceWord;
    // The item is made first, because the slot is given nothing but its id and the refresh has to
    // find the item through it.
    if (r_case.m_nRightBaseItem != 0) {
        Make<CQDCItem>(0x80000070u, r_case.m_nRightBaseItem);
        l_pCreature->SetItemInSlot(CQDCCreature::kSlotRightHand, 0x80000070u);
    }
    if (r_case.m_nLeftBaseItem != 0) {
        Make<CQDCItem>(0x80000071u, r_case.m_nLeftBaseItem);
        l_pCreature->SetItemInSlot(CQDCCreature::kSlotLeftHand, 0x80000071u);
    }
    // The result is 1 even in the cases where no pose starts. It is 0 when there is no model, as
    // the next test shows.
    EXPECT_EQ(l_pCreature->UpdateCombatReadyPose(1, 1), 1);
    EXPECT_EQ(l_pModel->m_aOverlays, r_case.m_aOverlays);
}

// The two-handed pose 270 needs an item in the right hand and is refused for base item 47, while
// the crossbow's 268 starts with an empty hand. Base item 15 on the left brings 242. Being combat
// ready suppresses 270 but leaves 242; a running overlay such as 40 or 247 stops everything.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadyPoses,
    ::testing::Values(
        ReadyCase{"TwoHanded", CQDCAnimBase::kWeaponTwoHanded, 1, 0, 0, 0xffff, 0xffff, {{270, 1}}},
        ReadyCase{"PolearmExcludedItem", CQDCAnimBase::kWeaponPolearm, 47, 0, 0, 0xffff, 0xffff, {}},
        ReadyCase{"TwoHandedEmptyHand", CQDCAnimBase::kWeaponTwoHanded, 0, 0, 0, 0xffff, 0xffff, {}},
        ReadyCase{"Crossbow", CQDCAnimBase::kWeaponCrossbow, 0, 0, 0, 0xffff, 0xffff, {{268, 1}}},
        ReadyCase{"ShieldAndSword", CQDCAnimBase::kWeaponOneHandedShield, 2, 15, 0, 0xffff, 0xffff, {{242, 1}}},
        ReadyCase{
            "CombatReadyKeepsOnlyTheShield", CQDCAnimBase::kWeaponTwoHanded, 1, 15, 1, 0xffff, 0xffff, {{242, 1}}},
        ReadyCase{"StanceWordZero", CQDCAnimBase::kWeaponCrossbow, 0, 15, 0, 0, 0xffff, {}},
        ReadyCase{"BlockedByAnOverlay", CQDCAnimBase::kWeaponCrossbow, 0, 15, 0, 0xffff, 40, {}},
        ReadyCase{"WeaponDrawnBlocks", CQDCAnimBase::kWeaponTwoHanded, 1, 0, 0, 0xffff, 247, {}}),
    [](const ::testing::TestParamInfo<ReadyCase>& a_info) { return a_info.param.m_pName; });

TEST_F(CreatureUpdateTest, ReleasingTheReadyPoseKeepsTheShieldWhenAsked)
{
    CQDCCreature* l_pCreature = MakeCreature();
    RecordingModel* l_pModel = ModelOf(l_pCreature);
    l_pModel->m_nRunningOverlay = 270;
    // Becoming combat ready must end the weapon's pose by itself, with no separate refresh.
    l_pCreature->SetCombatReady(1);
    EXPECT_EQ(l_pCreature->m_bCombatReady, 1);
    const std::vector<std::pair<uint16_t, int32_t>> l_aPoseOff = {{270, 0}};
    EXPECT_EQ(l_pModel->m_aOverlays, l_aPoseOff);
    l_pModel->m_aOverlays.clear();
    l_pModel->m_nRunningOverlay = 242;
    // With 0 for both arguments the shield's overlay is let go as well, not just the weapon's
    // pose.
    EXPECT_EQ(l_pCreature->UpdateCombatReadyPose(0, 0), 1);
    const std::vector<std::pair<uint16_t, int32_t>> l_aShieldOff = {{242, 0}};
    EXPECT_EQ(l_pModel->m_aOverlays, l_aShieldOff);
    l_pCreature->DestroyModel();
    // Without a model there is nothing to pose, and the call has to say so with 0 instead of
    // touching a missing model.
    EXPECT_EQ(l_pCreature->UpdateCombatReadyPose(1, 1), 0);
}

TEST_F(CreatureUpdateTest, TheReadyPoseIsRefreshedEveryTwoSeconds)
{
    CQDCCreature* l_pCreature = MakeCreature();
    RecordingModel* l_pModel = ModelOf(l_pCreature);
    // The crossbow's pose needs no item in the hand, so the weapon kind alone is enough for the
    // refresh to start it.
    l_pModel->m_nWeaponKind = CQDCAnimBase::kWeaponCrossbow;
    Step(l_pCreature, 1999);
    EXPECT_TRUE(l_pModel->m_aOverlays.empty());
    // The single millisecond that completes 2000. The refresh belongs to the frame that reaches
    // the mark, and the countdown then holds a full 2000 again.
    Step(l_pCreature, 1);
    const std::vector<std::pair<uint16_t, int32_t>> l_aPose = {{268, 1}};
    EXPECT_EQ(l_pModel->m_aOverlays, l_aPose);
    EXPECT_EQ(l_pCreature->m_nReadyPoseCountdown, 2000);
}

TEST_F(CreatureUpdateTest, TheConjureVisualsRunWhileACastingAnimationPlaysAndForgetTheSpellAfter)
{
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->m_nCastSpell = 31;
    l_pCreature->m_bFastCast = 1;
    l_pCreature->m_nAnimation = 250;
    // Called directly and not through a frame, so that nothing else changes the animation number
    // written above.
    l_pCreature->UpdateCastVisuals();
    EXPECT_EQ(l_pCreature->m_bConjureVisualsRunning, 1);
    EXPECT_EQ(l_pCreature->m_bFastCast, 0) << "a cast clears the flag";
    EXPECT_EQ(l_pCreature->m_nCastSpell, 31);
    l_pCreature->m_nAnimation = 0;
    l_pCreature->UpdateCastVisuals();
    EXPECT_EQ(l_pCreature->m_bConjureVisualsRunning, 0);
    // -1 stands for no spell. While the casting animation ran the number had to stay, since the
    // visuals depend on it.
    EXPECT_EQ(l_pCreature->m_nCastSpell, -1);
    // Conjuring a spell the rules do not know runs the visuals' state all the same.
    l_pCreature->m_nCastSpell = 99999;
    l_pCreature->m_nAnimation = 15;
    l_pCreature->UpdateCastVisuals();
    // An unknown spell names no models, so every slot stays empty. The running state is set all
    // the same, which lets the end of the animation clean up as usual.
    for (const Gob* l_pVisual : l_pCreature->m_castVisuals.m_apConjure) {
        EXPECT_EQ(l_pVisual, nullptr);
    }
    EXPECT_EQ(l_pCreature->m_bConjureVisualsRunning, 1);
}

// ---- The game master's avatar ----

// Keeps the alpha the object asks of it, engine object or not.
class AlphaModel : public RecordingModel {
public:
    int32_t SetAlpha(float a_fAlpha, uint8_t a_nPart) override
    {
        m_fAlpha = a_fAlpha;
        m_nAlphaPart = a_nPart;
        return 1;
    }
    uint8_t m_nAlphaPart = 0;
};

// Sets up a connected game master client whose player creature is the avatar. The avatar has not
// had a frame yet when a test begins, so each test can choose the settings that its first frame
// will take over.
class GameMasterAvatarTest : public CreatureUpdateTest {
protected:
    GameMasterAvatarTest()
    {
        // Points into this fixture. The member dies before the base class is torn down, so the
        // destructor has to clear the pointer again.
        In().m_pNetworkLayer = &m_layer;
        m_layer.GetInternal()->m_nCurrentServerWindow = 0;
        m_layer.GetInternal()->m_bConnected = true;
        In().m_pGuiInGame = new CQDGuiInGame();
        App().SetDungeonMasterClient(1);
        m_pAvatar = MakeCreature(kCreature);
        // Replaces the model that MakeCreature installed by one that also keeps the part the alpha
        // was asked for.
        m_pAvatar->m_pModel = std::make_unique<AlphaModel>();
        App().SetPlayerCreatureId(kCreature);
    }
    ~GameMasterAvatarTest() override
    {
        App().SetDungeonMasterClient(0);
        // The interface was made with plain new in the constructor and belongs to this fixture.
        // The pointer is cleared after the delete, so later teardown does not find a dead object.
        delete In().m_pGuiInGame;
        In().m_pGuiInGame = nullptr;
        In().m_pNetworkLayer = nullptr;
    }
    CQDGuiInGame& Gui() { return *In().m_pGuiInGame; }
    // The three colour parts must be the same grey and the fourth, the opacity, always 1: the
    // marker is dimmed, never made transparent.
    void ExpectMarker(int32_t a_bEnabled, float a_fGrey)
    {
        EXPECT_EQ(Gui().IsAvatarMarkerEnabled(), a_bEnabled);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(Gui().m_afAvatarMarkerColor[i], a_fGrey) << i;
        }
        EXPECT_FLOAT_EQ(Gui().m_afAvatarMarkerColor[3], 1.0f);
    }

    CNetworkLayer m_layer;
    CQDCCreature* m_pAvatar = nullptr;
};

TEST_F(GameMasterAvatarTest, TheAvatarTakesEverySkillAndTheInvisibilityOnce)
{
    // Has to be set before the first frame, because that is when the setting is copied to the
    // avatar.
    Gui().m_bDMInvisibility = 1;
    // Spoils the red part, so a white marker afterwards proves that the frame wrote the colour.
    Gui().m_afAvatarMarkerColor[0] = 0.0f;
    Step(m_pAvatar, 100);
    ExpectMarker(1, 1.0f);
    EXPECT_EQ(m_pAvatar->GetStats()->m_bAllSkillsUsable, 1);
    EXPECT_EQ(m_pAvatar->GetStats()->m_nAvatarInvisibility, 1);
    EXPECT_EQ(m_pAvatar->m_nDisplayMode, 3);
    EXPECT_FLOAT_EQ(m_pAvatar->GetAlpha(), 0.5f);
    // The half alpha has to be asked for the model as a whole and not for a single part.
    EXPECT_EQ(static_cast<AlphaModel*>(m_pAvatar->GetAnimBase())->m_nAlphaPart, CQDCObject::kWholeModel);
    // Once: a later change of the setting is not taken over by the frame.
    Gui().m_bDMInvisibility = 0;
    Step(m_pAvatar, 100);
    EXPECT_EQ(m_pAvatar->GetStats()->m_nAvatarInvisibility, 1);
    EXPECT_FLOAT_EQ(m_pAvatar->GetAlpha(), 0.5f);
}

TEST_F(GameMasterAvatarTest, TheMarkerGreysWhileAnotherCreatureIsControlled)
{
    Step(m_pAvatar, 100);
    ExpectMarker(1, 1.0f);
    EXPECT_FLOAT_EQ(m_pAvatar->GetAlpha(), 1.0f) << "visible game master, opaque avatar";
    // Unlike the invisibility, the marker is not settled once: it is switched off and greyed in
    // the next frame and comes back as soon as the state returns to 0.
    App().SetPossessionState(1);
    Step(m_pAvatar, 100);
    ExpectMarker(0, 0.5f);
    App().SetPossessionState(0);
    Step(m_pAvatar, 100);
    ExpectMarker(1, 1.0f);
}

TEST_F(GameMasterAvatarTest, NothingForAPlayersConnectionOrAnotherCreature)
{
    CQDCCreature* l_pOther = MakeCreature(kCreature + 1);
    // The client still belongs to a game master here, so it is the creature's id alone that keeps
    // it from being treated as the avatar.
    Step(l_pOther, 100);
    EXPECT_EQ(Gui().IsAvatarMarkerEnabled(), 0);
    EXPECT_EQ(l_pOther->GetStats()->m_bAllSkillsUsable, 0);
    // Switched off before the avatar's first frame. After one the skills would already have been
    // granted and the check below would prove nothing.
    App().SetDungeonMasterClient(0);
    Step(m_pAvatar, 100);
    EXPECT_EQ(Gui().IsAvatarMarkerEnabled(), 0);
    EXPECT_EQ(m_pAvatar->GetStats()->m_bAllSkillsUsable, 0);
}

// ---- Appearance change and deletion ----

struct CountdownCase {
    const char* m_pName;
    // Milliseconds until the waiting change is applied. 0 means that nothing waits, and 1 has a
    // meaning of its own, shown by the first case and by the next test.
    int32_t m_nDelay;
    uint32_t m_nStep;
    int32_t m_nDelayAfter;
    int32_t m_nRebuilds;
};

void PrintTo(const CountdownCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class AppearanceCountdown : public CreatureUpdateTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(AppearanceCountdown, TheWaitingChangeIsAppliedWhenItsTimeRunsOut)
{
    const CountdownCase& r_case = GetParam();
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->m_nRebuildDelay = r_case.m_nDelay;
    // Just the head is marked, which makes the wider rebuild expected below stand out. The bits
    // are also set in the case with delay 0, where they must not trigger anything.
    l_pCreature->m_nPendingRebuildFlags = CQDCCreature::kChangeHead;
    Step(l_pCreature, r_case.m_nStep);
    EXPECT_EQ(l_pCreature->m_nRebuildDelay, r_case.m_nDelayAfter);
    EXPECT_EQ(l_pCreature->m_nModelRebuilds, r_case.m_nRebuilds);
    // The flags of the last rebuild mean something only if there was one.
    if (r_case.m_nRebuilds != 0) {
        // A waiting change rebuilds the whole model and then every other part, whatever bits waited.
        EXPECT_EQ(l_pCreature->m_nLastRebuildFlags, CQDCCreature::kChangeAppearanceType | CQDCCreature::kFullRebuild);
        EXPECT_EQ(l_pCreature->m_nPendingRebuildFlags, 0u);
    }
}

// 300 less 100 leaves 200 and the change waits on. 100 less 100, and 50 less 100, both end at 0
// with one rebuild, not at a negative rest. A delay of 1 is cleared with no rebuild, as no
// appearance build is marked pending here.
INSTANTIATE_TEST_SUITE_P(Cases, AppearanceCountdown,
                         ::testing::Values(CountdownCase{"OneIsCleared", 1, 500, 0, 0},
                                           CountdownCase{"LongerThanTheStep", 300, 100, 200, 0},
                                           CountdownCase{"EqualToTheStep", 100, 100, 0, 1},
                                           CountdownCase{"ShorterThanTheStep", 50, 100, 0, 1},
                                           CountdownCase{"NothingWaits", 0, 100, 0, 0}),
                         [](const ::testing::TestParamInfo<CountdownCase>& a_info) { return a_info.param.m_pName; });

// A countdown that runs down to exactly 1 (the value a pause sets) still applies the stored change:
// a creature standing still never asks for the body it lacks.
TEST_F(CreatureUpdateTest, AStoredChangeWhoseCountdownRunsDownToOneIsApplied)
{
    CQDCCreature* l_pCreature = MakeCreature();
    l_pCreature->m_nRebuildDelay = 500;
    // This mark sets the test apart from the case with delay 1 above: with it, a countdown of 1
    // must not be dropped as empty.
    l_pCreature->m_bAppearanceBuildPending = 1;
    // 500 less 499 lands exactly on 1. Nothing may be rebuilt in this frame.
    Step(l_pCreature, 499);
    ASSERT_EQ(l_pCreature->m_nRebuildDelay, 1);
    EXPECT_EQ(l_pCreature->m_nModelRebuilds, 0);
    // The next frame of 16 ms finds the 1 and must apply the change once, clearing countdown and
    // mark together.
    Step(l_pCreature, 16);
    EXPECT_EQ(l_pCreature->m_nRebuildDelay, 0);
    EXPECT_EQ(l_pCreature->m_nModelRebuilds, 1);
    EXPECT_EQ(l_pCreature->m_bAppearanceBuildPending, 0);
}

TEST_F(CreatureUpdateTest, TheCameraGoesBackToThePlayersCreatureAfterTheChange)
{
    CQDCCreature* l_pOther = MakeCreature(kCreature + 1);
    CQDCCreature* l_pPlayer = MakeCreature(kCreature);
    App().SetPlayerCreatureId(kCreature);
    // The camera follows an engine object: the creature has one.
    ModelOf(l_pPlayer)->m_pModel = new Gob("creature");
    // Both creatures get the same waiting change and camera request, so the test can show that the
    // request is honoured for the player's creature and not for the other.
    for (CQDCCreature* l_pCreature : {l_pOther, l_pPlayer}) {
        l_pCreature->m_bCameraPending = 1;
        l_pCreature->m_nCameraMode = 2;
        l_pCreature->m_nRebuildDelay = 300;
    }
    // The clock is advanced once and then both are updated. Step for each would advance it twice,
    // and the countdowns would no longer agree.
    Advance(100);
    l_pOther->AIUpdate();
    l_pPlayer->AIUpdate();
    EXPECT_EQ(App().GetModule()->m_oidCameraTarget, QD_OBJECT_INVALID) << "the change still waits";
    // 200 ms were left of the 300, so this frame finishes both countdowns.
    Advance(300);
    l_pOther->AIUpdate();
    EXPECT_EQ(App().GetModule()->m_oidCameraTarget, QD_OBJECT_INVALID) << "not the player's creature";
    // The other creature keeps its request: the mark is cleared when the camera moves, not when
    // the change is applied.
    EXPECT_EQ(l_pOther->m_bCameraPending, 1);
    l_pPlayer->AIUpdate();
    EXPECT_EQ(App().GetModule()->m_oidCameraTarget, kCreature);
    EXPECT_EQ(App().GetModule()->m_nCameraPlacement, 2) << "in the mode the change stored";
    EXPECT_EQ(l_pPlayer->m_bCameraPending, 0);
    EXPECT_EQ(l_pPlayer->m_nCameraMode, 0u);
}

TEST_F(CreatureUpdateTest, ARemovedCreatureDeletesItselfOnceItsFadeHasRunOut)
{
    // Made with plain new, then registered and listed by hand, because the creature deletes itself
    // in the last step. The test must not delete it, nor use this pointer after that.
    auto* l_pCreature = new CQDCCreature(kCreature);
    ASSERT_EQ(l_pCreature->Register(In().m_pGameObjects), CQDGameObjectArray::RESULT_OK);
    ASSERT_EQ(AIList().AddObject(l_pCreature), 1);
    // Starts the fade of 500 ms. The destroyed mark below is what turns its end into a deletion.
    l_pCreature->StartFinalFadeOut(500);
    l_pCreature->m_bDestroyed = 1;
    // Without a player's creature to see it, a creature is out of view at once; its time counts
    // from then.
    Step(l_pCreature, 400);
    ASSERT_EQ(CQDCCreature::GetClientCreatureById(kCreature), l_pCreature);
    EXPECT_EQ(l_pCreature->m_nFadeState, CQDCObject::kFadeHidden);
    // If the first 400 ms counted, 800 would have passed and the creature would be gone. Counted
    // from being hidden it is 400 of 500, so it must still be found.
    Step(l_pCreature, 400);
    ASSERT_EQ(CQDCCreature::GetClientCreatureById(kCreature), l_pCreature);
    // 600 ms since it was hidden, past the 500: this update deletes the creature.
    Step(l_pCreature, 200);
    // Looked up by id, since the pointer is dead by now. The creature must have left both the
    // object array and the update list, or the next frame would call into freed memory.
    EXPECT_EQ(CQDCCreature::GetClientCreatureById(kCreature), nullptr);
    EXPECT_EQ(AIList().GetCount(), 0);
}

}  // namespace creature_update_test
}  // namespace qdv::test
