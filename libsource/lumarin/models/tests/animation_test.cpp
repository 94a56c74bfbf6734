// Animation runs on objects made from small text models: the events a run fires as it starts,
// advances, wraps, ends and fades, the poses it leaves on the parts, and the names it is found by.
// Frame times are passed in; times are binary fractions, so that sums are exact.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gobfixture.h"
#include "lumarin/animation.h"
#include "lumarin/asciimodel.h"
#include "lumarin/controllereval.h"
#include "lumarin/windmanager.h"

namespace animation_test {

// "walk" moves the head from z 0 to z 4 over its second; "idle" leaves it; "default" is what an
// unknown name plays.
const char* const kHero =
    "newmodel hero\n"
    "classification character\n"
    "beginmodelgeom hero\n"
    "node dummy hero\n parent NULL\nendnode\n"
    "node dummy head\n parent hero\nendnode\n"
    "endmodelgeom hero\n"
    "newanim walk hero\n length 1\n transtime 0.25\n event 0 step\n event 0.5 mid\n event 1 end\n"
    " node dummy hero\n  parent NULL\n endnode\n"
    " node dummy head\n  parent hero\n  positionkey 2\n   0 0 0 0\n   1 0 0 4\n endnode\n"
    "doneanim walk hero\n"
    "newanim idle hero\n length 2\n transtime 0.25\n node dummy hero\n  parent NULL\n endnode\ndoneanim idle hero\n"
    "newanim default hero\n length 0.5\n node dummy hero\n  parent NULL\n endnode\ndoneanim default hero\n"
    "donemodel hero\n";

// Plays the hero's animations at twice the distance; its own "default" is never the fallback,
// since the chain goes on to the hero.
const char* const kKid =
    "newmodel kid\n"
    "setsupermodel kid hero\n"
    "setanimationscale 2\n"
    "beginmodelgeom kid\n"
    "node dummy kid\n parent NULL\nendnode\n"
    "node dummy head\n parent kid\nendnode\n"
    "endmodelgeom kid\n"
    "newanim default kid\n length 3\n node dummy kid\n  parent NULL\n endnode\ndoneanim default kid\n"
    "donemodel kid\n";

// Event callbacks are plain functions and are registered here with null user data, so the log they
// write to is reached through this pointer. It is set only between SetUp and TearDown.
std::vector<std::string>* s_pLog = nullptr;

// Dereferences the log pointer unchecked, so no object with this callback may still send events
// once the pointer is null.
void Log(CLumObject*, const char* a_pEvent, void*) { s_pLog->push_back(a_pEvent); }

using Events = std::vector<std::string>;

// Gives each test an empty event log and one object made from a model text. Make installs the text
// and creates the object, PlayAnimation starts runs, and Step advances them and returns what was
// fired. Tests then compare events, run state and the pose of the head.
class AnimationTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        s_pLog = &m_log;
    }
    void TearDown() override
    {
        // The object goes first because deleting it sends events, "Dying" among them, and the
        // logger still needs a valid log to write to.
        m_object.reset();
        s_pLog = nullptr;
        GobTest::TearDown();
        // Loading by name installed the loader's supermodel search; later suites read texts without it.
        SetSuperModelLoader(nullptr);
    }
    // The object of the model text, logging every event.
    Gob* Make(const char* a_pName, const char* a_pText)
    {
        // The file is named after the model because NewGob is given just the name. Calling Make
        // again replaces the object: the new one is created first, then the old one is deleted, so
        // what the old one sends while dying lands in the same log.
        EXPECT_TRUE(m_install.WriteFile(std::string(a_pName) + ".mdl", a_pText));
        m_object.reset(NewGob(a_pName, nullptr, nullptr));
        if (m_object != nullptr) {
            m_object->AddEventCallback(&Log, "*", nullptr);
        }
        return m_object.get();
    }
    // Gives the playing run of that name, or null when it is not playing; the time and length
    // outputs are not wanted here.
    AnimRun* Run(const char* a_pName) { return m_object->GetAnimationTime(a_pName, nullptr, nullptr); }
    float HeadZ() { return m_object->FindPart("head")->m_position.z; }
    // The events the updates fire.
    Events Step(float a_fElapsed, int a_nFrames = 1)
    {
        // Clearing first drops what PlayAnimation logged, so the result holds just the events of
        // these updates, in the order they were sent.
        m_log.clear();
        for (int i = 0; i < a_nFrames; ++i) {
            m_object->Update(a_fElapsed);
        }
        return m_log;
    }

    std::vector<std::string> m_log;
    std::unique_ptr<Gob> m_object;
};

// The name, speed, start time and flags are what a case passes in; the last three fields are the
// time, weight and transition time expected of the new run before its first update.
struct StartCase {
    const char* m_pName;
    float m_fSpeed;
    float m_fStartTime;
    int m_nFlags;
    float m_fTime;
    float m_fWeight;
    float m_fTransitionTime;
};

void PrintTo(const StartCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(AnimationTest, NewRunsStartWhereSpeedAndStartTimeSay)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    const StartCase l_aCases[] = {
        // Just before 0, so that an event at 0 fires on the first update.
        {"Forwards", 1.0f, 0.0f, 0, -0.00001f, 0.0f, 0.25f},
        {"Backwards", -1.0f, 0.0f, 0, 1.00001f, 0.0f, 0.25f},
        {"Standing", 0.0f, 0.0f, 0, 0.0f, 0.0f, 0.25f},
        {"StartTime", 1.0f, 0.5f, 0, 0.5f, 0.0f, 0.25f},
        {"StartTimeBeyondTheLength", -1.0f, 7.0f, 0, 1.0f, 0.0f, 0.25f},
        {"NegativeStartTime", 1.0f, -3.0f, 0, -0.00001f, 0.0f, 0.25f},
        {"NoFadeIn", 1.0f, 0.0f, AnimRun::kNoFadeIn, -0.00001f, 1.0f, 0.0f},
    };
    // The cases share one object, so each must leave no run behind. The log is cleared at the top
    // because ending the previous case's run may have written to it.
    for (const StartCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        m_log.clear();
        // Asked for in capitals, found as "walk": names match without regard to case, and the
        // event carries the model's own spelling.
        ASSERT_EQ(m_object->PlayAnimation("WALK", r_case.m_fSpeed, r_case.m_nFlags, r_case.m_fStartTime), 1);
        EXPECT_EQ(m_log, Events{"startwalk"});
        AnimRun* l_pRun = Run("walk");
        ASSERT_NE(l_pRun, nullptr);
        EXPECT_EQ(l_pRun->m_fTime, r_case.m_fTime);
        EXPECT_EQ(l_pRun->m_fWeight, r_case.m_fWeight);
        EXPECT_EQ(l_pRun->m_fTransitionTime, r_case.m_fTransitionTime);
        // A null name ends what is playing and still answers 1. Without it the next case would
        // replay the existing run, which keeps its time and weight instead of starting afresh.
        EXPECT_EQ(m_object->PlayAnimation(nullptr, 0.0f, 0, 0.0f), 1);
        EXPECT_EQ(m_object->m_runs.Num(), 0);
    }
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, 0, 0.0f), 1);
    // The run goes from -0.00001 to about 0.0156, which passes 0, so the event at time 0 fires.
    // Starting exactly at 0 would not show it as passed.
    EXPECT_EQ(Step(1.0f / 64.0f), Events{"step"});
}

TEST_F(AnimationTest, ReplayingARunningAnimationReusesItsRun)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, 0, 0.0f), 1);
    // Half a second in two updates is longer than the 0.25 s transition, so the walk is at full
    // weight and at time 0.49999 when the idle joins it.
    Step(0.25f, 2);
    // Synchronised, the idle run takes the walk's time and leaves the walk below it.
    m_log.clear();
    ASSERT_EQ(m_object->PlayAnimation("idle", 1.0f, AnimRun::kSynchronise, 0.0f), 1);
    EXPECT_EQ(m_log, Events{});
    AnimRun* l_pIdle = Run("idle");
    ASSERT_NE(l_pIdle, nullptr);
    EXPECT_EQ(l_pIdle->m_fTime, Run("walk")->m_fTime);
    Step(0.125f);
    const float l_fTime = l_pIdle->m_fTime;
    // One update of 0.125 s is half of the 0.25 s transition, hence half the weight.
    EXPECT_EQ(l_pIdle->m_fWeight, 0.5f);

    m_log.clear();
    // Without the synchronise flag the same request now takes over: the walk is ended with its
    // done event and the idle announces its start, but its run object, time and weight carry on,
    // so the pose does not jump.
    ASSERT_EQ(m_object->PlayAnimation("idle", 1.0f, 0, 0.0f), 1);
    EXPECT_EQ(m_log, (Events{"donewalk", "startidle"}));
    EXPECT_EQ(Run("idle"), l_pIdle);
    EXPECT_EQ(l_pIdle->m_fTime, l_fTime);
    EXPECT_EQ(l_pIdle->m_fWeight, 0.5f);
    EXPECT_EQ(m_object->m_runs.Num(), 1);
}

TEST_F(AnimationTest, AFinishedFadeInDropsTheRunsBelowWithoutEvents)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, AnimRun::kNoFadeIn, 0.0f), 1);
    ASSERT_EQ(m_object->PlayAnimation("idle", 1.0f, AnimRun::kOverlay, 0.0f), 1);
    ASSERT_EQ(m_object->PlayAnimation("default", 1.0f, AnimRun::kSynchronise, 0.0f), 1);
    // The idle overlay stays on top; the walk under the default goes once the default is in full.
    EXPECT_EQ(Step(0.125f), Events{"step"});
    EXPECT_EQ(m_object->m_runs.Num(), 3);
    // The second 0.125 s completes the fade-in of the default, and the walk it covers is dropped.
    // No "donewalk" is sent, unlike a run that is stopped or replaced.
    EXPECT_EQ(Step(0.125f), Events{});
    ASSERT_EQ(m_object->m_runs.Num(), 2);
    EXPECT_EQ(Run("walk"), nullptr);
    // Index 0 is the top of the list. The overlay holds that place although the default was
    // started after it.
    EXPECT_EQ(m_object->m_runs[0], Run("idle"));
    EXPECT_EQ(Run("idle")->m_fWeight, 1.0f);
}

// Describes how a play-once run is expected to leave: how many updates its fade takes and the
// weight it has when it is marked done.
struct EndCase {
    const char* m_pName;
    int m_nFlags;
    // Updates from the one that reaches the end to the one that ends the fade, both included.
    int m_nFadeFrames;
    float m_fLastWeight;
};

void PrintTo(const EndCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(AnimationTest, PlayOnceRunsFadeOutAtTheEndThenSendDone)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    const float l_fFrame = 1.0f / 64.0f;
    const EndCase l_aCases[] = {
        // Twice the fade-in speed: 0.125 s for a transition time of 0.25.
        {"TransitionTime", AnimRun::kPlayOnce, 8, 0.0f},
        {"NoTransition", AnimRun::kPlayOnce | AnimRun::kNoFadeIn, 1, 1.0f},
    };
    for (const EndCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, r_case.m_nFlags, 0.0f), 1);
        AnimRun* l_pRun = Run("walk");
        // Starting at -0.00001, 64 frames of 1/64 s bring the time to 0.99999, just short of the
        // end, so the next frame is the one that reaches it.
        Step(l_fFrame, 64);
        EXPECT_LT(l_pRun->m_fTime, 1.0f);
        EXPECT_EQ(l_pRun->m_fWeight, 1.0f);
        EXPECT_EQ(Step(l_fFrame), Events{"end"});
        // The time is held at the length instead of wrapping, which keeps the head at its last key
        // while the weight falls.
        EXPECT_EQ(l_pRun->m_fTime, 1.0f);
        EXPECT_NEAR(HeadZ(), 4.0f, 1e-4f);
        int l_nFrames = 1;
        // Each frame takes 2 * (1/64) / 0.25 = 0.125 off the weight, so eight frames, counting the
        // one that reached the end, bring it from 1 to 0. Without a transition the run is done at
        // once and the loop is not entered. The limit of 100 stops the loop if the run never gets
        // done.
        while (l_pRun->m_nDone == 0 && l_nFrames < 100) {
            EXPECT_LT(l_pRun->m_fWeight, 1.0f);
            EXPECT_EQ(Step(l_fFrame), Events{});
            ++l_nFrames;
        }
        EXPECT_EQ(l_nFrames, r_case.m_nFadeFrames);
        EXPECT_EQ(l_pRun->m_fWeight, r_case.m_fLastWeight);
        // A run marked done stays in the list until the following update, which sends "donewalk"
        // and removes it; the pointer is not used after that.
        EXPECT_EQ(Run("walk"), l_pRun);
        EXPECT_EQ(Step(l_fFrame), Events{"donewalk"});
        EXPECT_EQ(m_object->m_runs.Num(), 0);
    }
}

TEST_F(AnimationTest, AQueuedRunWaitsUntilTheRunBelowEnds)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, AnimRun::kPlayOnce | AnimRun::kNoFadeIn, 0.0f), 1);
    m_log.clear();
    // The queued run is put on top of the list straight away, but it sends no start event and its
    // time stands still until it is released.
    ASSERT_EQ(m_object->PlayAnimation("idle", 1.0f, AnimRun::kQueued, 0.0f), 1);
    EXPECT_EQ(m_log, Events{});
    AnimRun* l_pIdle = Run("idle");
    ASSERT_EQ(m_object->m_runs[0], l_pIdle);
    // The walk is now at 0.49999, just before the event at 0.5, so "mid" comes with the next
    // update.
    EXPECT_EQ(Step(0.5f), Events{"step"});
    EXPECT_EQ(Step(0.375f), Events{"mid"});
    EXPECT_EQ(l_pIdle->m_fTime, -0.00001f);
    // The walk would pass 1 in this update, which releases the idle in the same update. The idle
    // advances by the full 0.1875 s, not just by what is left after the walk's end, and so has
    // 0.1875 / 0.25 = 0.75 of its weight.
    EXPECT_EQ(Step(0.1875f), (Events{"startidle", "end"}));
    EXPECT_EQ(l_pIdle->m_nFlags & AnimRun::kQueued, 0);
    EXPECT_EQ(l_pIdle->m_fWeight, 0.75f);
    EXPECT_EQ(Step(0.125f), Events{"donewalk"});
    EXPECT_EQ(m_object->m_runs.Num(), 1);
    EXPECT_NEAR(l_pIdle->m_fTime, 0.3125f, 1e-4f);
}

// A case plays the walk at a speed and applies its steps as separate updates; the events and time
// are those expected after the last one.
struct WrapCase {
    const char* m_pName;
    float m_fSpeed;
    int m_nFlags;
    std::vector<float> m_steps;
    // The events of the last step.
    Events m_events;
    float m_fTime;
};

void PrintTo(const WrapCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

TEST_F(AnimationTest, LoopingRunsWrapAndFireEveryPassedEventOnce)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    // The times follow from the start just outside the range: forwards -0.00001 + 0.75 + 0.5 =
    // 1.24999 wraps to 0.24999, backwards 1.00001 - 0.75 - 0.5 = -0.24999 wraps to 0.75001. With
    // kLoopEvents the loop event comes before the events passed on either side of the wrap.
    const WrapCase l_aCases[] = {
        {"Forwards", 1.0f, 0, {0.75f}, {"step", "mid"}, 0.74999f},
        {"ForwardsOverTheEnd", 1.0f, AnimRun::kLoopEvents, {0.75f, 0.5f}, {"loopwalk", "end", "step"}, 0.24999f},
        {"WithoutLoopEvents", 1.0f, 0, {0.75f, 0.5f}, {"end", "step"}, 0.24999f},
        {"Backwards", -1.0f, 0, {0.75f}, {"end", "mid"}, 0.25001f},
        {"BackwardsOverTheStart", -1.0f, AnimRun::kLoopEvents, {0.75f, 0.5f}, {"loopwalk", "step", "end"}, 0.75001f},
        // Time standing still passes no event.
        {"Standing", 0.0f, 0, {0.5f, 0.5f}, {}, 0.0f},
    };
    for (const WrapCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        ASSERT_EQ(m_object->PlayAnimation("walk", r_case.m_fSpeed, r_case.m_nFlags | AnimRun::kNoFadeIn, 0.0f), 1);
        Events l_events;
        for (float l_fStep : r_case.m_steps) {
            l_events = Step(l_fStep);
        }
        EXPECT_EQ(l_events, r_case.m_events);
        float l_fTime = 0.0f;
        ASSERT_NE(m_object->GetAnimationTime("walk", &l_fTime, nullptr), nullptr);
        EXPECT_NEAR(l_fTime, r_case.m_fTime, 1e-6f);
        // The two keys make the height 4 times the time, and a run without fade-in has full
        // weight, so the pose confirms the wrapped time.
        EXPECT_NEAR(HeadZ(), 4.0f * r_case.m_fTime, 1e-5f);
        // The text "NULL" serves like a null name here. If the run stayed, the next case would
        // continue from its time.
        m_object->PlayAnimation("NULL", 0.0f, 0, 0.0f);
    }
}

TEST_F(AnimationTest, CurrentWithStopEndsTheFirstRunThatIsNeitherQueuedNorAnOverlay)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, 0, 0.0f), 1);
    ASSERT_EQ(m_object->PlayAnimation("idle", 1.0f, AnimRun::kOverlay, 0.0f), 1);
    ASSERT_EQ(m_object->PlayAnimation("default", 1.0f, AnimRun::kQueued, 0.0f), 1);
    m_log.clear();
    EXPECT_EQ(m_object->PlayAnimation("current", 1.0f, AnimRun::kStop, 0.0f), 1);
    EXPECT_EQ(m_log, Events{"donewalk"});
    EXPECT_EQ(Run("walk"), nullptr);
    EXPECT_EQ(m_object->m_runs.Num(), 2);
    m_log.clear();
    // What remains is an overlay and a queued run, and "current" picks neither, so the answer is
    // 0. Stopping a named animation that is not playing also answers 0, and does not start it.
    EXPECT_EQ(m_object->PlayAnimation("current", 1.0f, AnimRun::kStop, 0.0f), 0);
    EXPECT_EQ(m_object->PlayAnimation("walk", 1.0f, AnimRun::kStop, 0.0f), 0);
    EXPECT_EQ(m_log, Events{});
    EXPECT_EQ(m_object->m_runs.Num(), 2);
}

TEST_F(AnimationTest, AnimationsNotPlayingAnswerMinusOneAndTheirLength)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, AnimRun::kPlayOnce | AnimRun::kNoFadeIn, 0.0f), 1);
    // The first two updates reach 0.99999, the third reaches the end and marks the run done, and
    // the fourth removes it.
    Step(0.5f, 4);
    ASSERT_EQ(Run("walk"), nullptr);
    const struct {
        const char* m_pName;
        // "IDLE" is matched without regard to case, "nosuch" falls back to the default's 0.5, and
        // a null name has no animation, so its length is -1.
        float m_fLength;
    } l_aCases[] = {{"walk", 1.0f}, {"IDLE", 2.0f}, {"nosuch", 0.5f}, {nullptr, -1.0f}};
    for (const auto& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName != nullptr ? r_case.m_pName : "null");
        float l_fTime = 0.0f;
        float l_fLength = 0.0f;
        EXPECT_EQ(m_object->GetAnimationTime(r_case.m_pName, &l_fTime, &l_fLength), nullptr);
        EXPECT_EQ(l_fTime, -1.0f);
        EXPECT_EQ(l_fLength, r_case.m_fLength);
    }
}

TEST_F(AnimationTest, UnknownNamesPlayTheDefaultAtTheEndOfTheSupermodelChain)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    Model* l_pHero = m_object->GetModel();
    // Making the kid deletes the hero's object, so the test holds its own reference to the model,
    // under the fixture as owner. The pointer comparisons below need the model alive, and the same
    // owner must be given when the reference is released.
    Model::AddRef(l_pHero, this);
    ASSERT_NE(Make("kid", kKid), nullptr);
    Model* l_pKid = m_object->GetModel();
    ASSERT_EQ(l_pKid->m_pSuperModel, l_pHero);
    Animation* l_pHeroDefault = FindAnimation(l_pHero, "default");
    ASSERT_NE(l_pHeroDefault, nullptr);
    EXPECT_EQ(FindAnimation(l_pHero, "nosuch"), l_pHeroDefault);
    EXPECT_EQ(FindAnimation(l_pKid, "nosuch"), l_pHeroDefault);
    // The kid's own default is found when asked for by name; it is passed over only as the
    // fallback for an unknown name.
    EXPECT_EQ(FindAnimation(l_pKid, "Default"), l_pKid->m_animations[0]);
    EXPECT_EQ(FindAnimation(l_pKid, nullptr), nullptr);
    // The animation scale applies to what the kid takes from its supermodel. Its own animations
    // play at 1.
    EXPECT_EQ(GetAnimationScale(l_pKid, FindAnimation(l_pKid, "walk")), 2.0f);
    EXPECT_EQ(GetAnimationScale(l_pKid, l_pKid->m_animations[0]), 1.0f);

    ASSERT_EQ(m_object->PlayAnimation("nosuch", 1.0f, 0, 0.0f), 1);
    EXPECT_EQ(m_log.back(), "startdefault");
    EXPECT_EQ(m_object->m_runs[0]->m_pAnimation, l_pHeroDefault);
    // The hero's walk moves the kid's head twice as far.
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, AnimRun::kNoFadeIn, 0.5f), 1);
    EXPECT_EQ(Run("walk")->m_fPositionScale, 2.0f);
    Step(0.25f);
    // The run starts at exactly 0.5 and reaches 0.75, where the hero's head would be at 3;
    // doubled, that is 6. The position scale shared by the controllers must then be back at 1, or
    // later poses would be stretched.
    EXPECT_EQ(HeadZ(), 6.0f);
    EXPECT_EQ(GetControllerPositionScale(), 1.0f);
    m_object.reset();
    MaxTree::Unref(l_pHero, this);
}

TEST_F(AnimationTest, AHandlerThatDeletesTheObjectEndsTheUpdate)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    m_object->AddEventCallback([](CLumObject* a_pObject, const char*, void*) { delete a_pObject; }, "mid", nullptr);
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, 0, 0.0f), 1);
    ASSERT_EQ(m_object->PlayAnimation("idle", 1.0f, AnimRun::kOverlay, 0.0f), 1);
    // The handler deletes the object, so the fixture must give up ownership first or TearDown
    // would delete it again. The pointer must not be used once Update returns.
    Gob* l_pObject = m_object.release();
    const int32_t l_nLive = Gob::CountLive();
    m_log.clear();
    l_pObject->Update(0.75f);
    EXPECT_EQ(Gob::CountLive(), l_nLive - 1);
    // The deleting handler came before the logger, which saw "Dying" instead.
    EXPECT_EQ(m_log, (Events{"step", "Dying"}));
}

// The head's position keys reach the handlers while the run is applied, before the run's own
// events; the report target is gone again after the update.
TEST_F(AnimationTest, RunsThatReportKeysReportThemWhileApplied)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, AnimRun::kReportKeys | AnimRun::kNoFadeIn, 0.0f), 1);
    EXPECT_EQ(Step(0.5f), (Events{"ReportKey", "ReportKey", "step"}));
    EXPECT_EQ(GetControllerReportRun(), nullptr);
    // Replaying keeps the time of 0.49999, so the next update passes "mid" and not "step". The new
    // flags replace the old ones, and no keys are reported any more.
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, AnimRun::kNoFadeIn, 0.0f), 1);
    EXPECT_EQ(Step(0.25f), Events{"mid"});
}

TEST_F(AnimationTest, ObjectsUpdateOncePerSceneFrameAndMovingWindSourcesPushTheAir)
{
    ASSERT_NE(Make("hero", kHero), nullptr);
    Scene l_scene("stage");
    ASSERT_EQ(m_object->SetScene(&l_scene), 1);
    m_object->SetWindSource(1, 7);
    ASSERT_EQ(m_object->PlayAnimation("walk", 1.0f, AnimRun::kNoFadeIn, 0.0f), 1);
    m_object->SetPosition(3.0f, 4.0f, 0.0f);
    l_scene.AdvanceFrameStamp();
    m_object->Update(0.25f);
    // The frame stamp has not moved since the last call, so this one changes nothing: the walk
    // stays near 0.25 and no further wind source is added.
    m_object->Update(0.25f);
    EXPECT_NEAR(Run("walk")->m_fTime, 0.25f, 1e-4f);
    l_scene.AdvanceFrameStamp();
    m_object->Update(0.25f);
    EXPECT_NEAR(Run("walk")->m_fTime, 0.5f, 1e-4f);
    // Radius 1, strength the object's, and a life as long as the move of the frame.
    const List<PointSourceWind>& r_sources = l_scene.GetWindManager()->GetPointSources();
    ASSERT_EQ(r_sources.Num(), 2);
    // The object moved from the origin to (3, 4, 0), a distance of 5, in the first frame and not
    // at all in the second, hence lives of 5 and 0.
    EXPECT_EQ(r_sources[0], (PointSourceWind{3.0f, 4.0f, 0.0f, 1.0f, 5.0f, 7.0f}));
    EXPECT_EQ(r_sources[1], (PointSourceWind{3.0f, 4.0f, 0.0f, 1.0f, 0.0f, 7.0f}));
    // The scene is a local and is destroyed before the fixture's object, so the object has to
    // leave it here.
    m_object->SetScene(nullptr);
}

// The animated mesh shows its frames at a sample period of 0, and keys sharing their time hold the
// later key from that time on; no step divides by the zero span.
TEST_F(AnimationTest, EqualKeyTimesAndAZeroSamplePeriodStayFinite)
{
    Model* l_pMade = testsupport::MakeAnimatedMeshModel("flagpole");
    for (int32_t i = 0; i < l_pMade->m_pRoot->m_children.Num(); ++i) {
        if (MdlNodeAnimMesh* l_pMesh = l_pMade->m_pRoot->m_children[i]->AsAnimMesh()) {
            l_pMesh->m_fSamplePeriod = 0.0f;
        }
    }
    MdlNode* l_pFlag = l_pMade->m_animations[0]->m_pRoot->m_children[0];
    // Both the controllers and their data are emptied, so the keys added below are the only ones
    // the node has.
    l_pFlag->m_controllers.SetCount(0);
    l_pFlag->m_controllerData.SetCount(0);
    const float l_aTimes[4] = {0.0f, 1.0f, 1.0f, 2.0f};
    const float l_aValues[12] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 5.0f};
    ASSERT_GE(l_pFlag->AddController(kControllerPosition, 4, 3, l_aTimes, l_aValues), 0);
    const std::string l_sName = Install(l_pMade);
    m_object.reset(NewGob(l_sName.c_str(), nullptr, nullptr));
    ASSERT_NE(m_object, nullptr);
    ASSERT_EQ(m_object->PlayAnimation("wave", 1.0f, AnimRun::kNoFadeIn, 0.0f), 1);
    const struct {
        float m_fStep;
        float m_fZ;
    } l_aSteps[] = {{0.5f, 0.5f}, {0.5f, 1.0f}, {0.25f, 3.5f}, {0.75f, 5.0f}};
    for (const auto& r_step : l_aSteps) {
        m_object->Update(r_step.m_fStep);
        const Vector& r_position = m_object->FindPart("flag")->m_position;
        EXPECT_TRUE(std::isfinite(r_position.x) && std::isfinite(r_position.y) && std::isfinite(r_position.z));
        EXPECT_NEAR(r_position.z, r_step.m_fZ, 1e-4f);
    }
}

}  // namespace animation_test
