// Animation control of the client objects: the state and one-shot sets, the transitions between
// states with their follow-ups, one-shots that keep playing, and the timed queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientworld/qdccreature.h"
#include "clientworldfixture.h"

namespace qdv::test {
namespace object_animation_test {

constexpr uint32_t kObject = 0x80000030u;

class AnimationTest : public ClientWorldTest {
protected:
    TestObject* MakeWithModel(uint8_t a_nType)
    {
        TestObject* l_pObject = Make<TestObject>(a_nType, kObject);
        l_pObject->LoadModel(CResRef("c_test"), CQDCObject::kWholeModel);
        return l_pObject;
    }
    std::vector<uint16_t> Queued(const CQDCObject& a_object) const
    {
        std::vector<uint16_t> l_ids;
        for (uint16_t i = 0; i < a_object.GetQueueCount(); ++i) {
            l_ids.push_back(a_object.GetQueueEntry(i).m_nAnimation);
        }
        return l_ids;
    }
};

struct SetCase {
    const char* m_pName;
    uint8_t m_nType;
    uint16_t m_nAnimation;
    int m_bState;
    int m_bOneShot;
};

void PrintTo(const SetCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class AnimationSets : public AnimationTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(AnimationSets, EachKindHasItsOwnStatesAndOneShots)
{
    TestObject l_object(GetParam().m_nType, QD_OBJECT_INVALID);
    EXPECT_EQ(l_object.HasAnimation(GetParam().m_nAnimation), GetParam().m_bState);
    EXPECT_EQ(l_object.IsOneShotAnimation(GetParam().m_nAnimation), GetParam().m_bOneShot);
    EXPECT_EQ(l_object.SetDefaultAnimation(GetParam().m_nAnimation), GetParam().m_bState);
    EXPECT_EQ(l_object.GetDefaultAnimation(), GetParam().m_bState != 0 ? GetParam().m_nAnimation : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationSets,
    ::testing::Values(SetCase{"CreatureSits", QD_OBJECT_TYPE_CREATURE, 36, 1, 0},
                      SetCase{"CreatureLastCustomLoop", QD_OBJECT_TYPE_CREATURE, 120, 1, 0},
                      SetCase{"CreatureCastLoop", QD_OBJECT_TYPE_CREATURE, 261, 1, 0},
                      SetCase{"CreatureAttack", QD_OBJECT_TYPE_CREATURE, 205, 0, 1},
                      SetCase{"CreatureLastTransition", QD_OBJECT_TYPE_CREATURE, 325, 0, 1},
                      SetCase{"CreatureWalkIsNeither", QD_OBJECT_TYPE_CREATURE, 3, 0, 0},
                      SetCase{"DoorOpen", QD_OBJECT_TYPE_DOOR, 50, 1, 0},
                      SetCase{"DoorTransition", QD_OBJECT_TYPE_DOOR, 304, 0, 1},
                      SetCase{"DoorNotPlaceableTransition", QD_OBJECT_TYPE_DOOR, 400, 0, 0},
                      SetCase{"PlaceableActivated", QD_OBJECT_TYPE_PLACEABLE, 76, 1, 0},
                      SetCase{"PlaceableTransition", QD_OBJECT_TYPE_PLACEABLE, 404, 0, 1},
                      SetCase{"ItemHasNone", QD_OBJECT_TYPE_ITEM, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SetCase>& a_info) { return a_info.param.m_pName; });

TEST(AnimationGroups, MovementParryAndAttackIds)
{
    for (uint16_t l_nId : {2, 3, 4, 78, 79, 84, 85, 86, 87}) {
        EXPECT_EQ(CQDCObject::IsStationaryAnimation(l_nId), 0) << l_nId;
    }
    EXPECT_EQ(CQDCObject::IsStationaryAnimation(5), 1);
    EXPECT_EQ(CQDCObject::IsStationaryAnimation(88), 1);
    for (uint16_t l_nId : {206, 207, 208, 262}) {
        EXPECT_EQ(CQDCObject::IsParryAnimation(l_nId), 1) << l_nId;
    }
    EXPECT_EQ(CQDCObject::IsParryAnimation(205), 0);
    for (uint16_t l_nId : {200, 205, 263, 265}) {
        EXPECT_EQ(CQDCObject::IsAttackAnimation(l_nId), 1) << l_nId;
    }
    EXPECT_EQ(CQDCObject::IsAttackAnimation(206), 0);
    EXPECT_EQ(CQDCObject::IsAttackAnimation(266), 0);
}

// ---- Transitions ----

struct TransitionCase {
    const char* m_pName;
    uint8_t m_nType;
    int16_t m_nDefault;
    uint16_t m_nCurrent;
    uint16_t m_nNew;
    // The transition queued (0: none) and its follow-up (0: none).
    uint16_t m_nTransition;
    uint16_t m_nFollowUp;
};

void PrintTo(const TransitionCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class Transitions : public AnimationTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, ANewStateQueuesItsTransitionAndFollowUp)
{
    const TransitionCase& r_case = GetParam();
    TestObject* l_pObject = MakeWithModel(r_case.m_nType);
    l_pObject->m_nDefaultAnimation = r_case.m_nDefault;
    l_pObject->m_nAnimation = r_case.m_nCurrent;
    l_pObject->QueueTimedAnimation(14, 500, 1.0f, nullptr, 9000);
    l_pObject->m_fAnimationSpeed = 1.5f;
    EXPECT_EQ(l_pObject->PlayAnimation(r_case.m_nNew), 1);
    EXPECT_EQ(l_pObject->GetDefaultAnimation(), r_case.m_nNew);
    // What waited before goes: only the transition is queued.
    EXPECT_EQ(Queued(*l_pObject),
              r_case.m_nTransition != 0 ? std::vector<uint16_t>{r_case.m_nTransition} : std::vector<uint16_t>{});
    if (r_case.m_nTransition != 0) {
        const CQDCAnimCallbackData* l_pData = l_pObject->GetQueueEntry(0).m_pData;
        if (r_case.m_nFollowUp == 0) {
            EXPECT_EQ(l_pData, nullptr);
        } else {
            ASSERT_NE(l_pData, nullptr);
            EXPECT_EQ(l_pData->m_nKind, 5);
            EXPECT_EQ(l_pData->m_nReactionAnimation, r_case.m_nFollowUp);
            EXPECT_EQ(l_pData->m_nExtraDelay, 1000);
            EXPECT_FLOAT_EQ(l_pData->m_fSpeed, 1.5f);
        }
    }
    // The new state plays at once: no one-shot is running.
    ASSERT_FALSE(l_pObject->Model()->m_aPlays.empty());
    EXPECT_EQ(l_pObject->Model()->m_aPlays.back().m_nAnimation, r_case.m_nNew);
    EXPECT_FLOAT_EQ(l_pObject->Model()->m_aPlays.back().m_fSpeed, 1.5f);
    EXPECT_EQ(l_pObject->GetAnimation(), r_case.m_nNew);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Transitions,
    ::testing::Values(TransitionCase{"StandUpFromSitting", QD_OBJECT_TYPE_CREATURE, 36, 36, 0, 240, 0},
                      TransitionCase{"SitDown", QD_OBJECT_TYPE_CREATURE, 0, 0, 36, 239, 0},
                      TransitionCase{"GetUpFromDeadOnTheFront", QD_OBJECT_TYPE_CREATURE, 6, 6, 0, 225, 223},
                      TransitionCase{"DieOnTheBackWhileKnockedDown", QD_OBJECT_TYPE_CREATURE, 7, 7, 8, 220, 222},
                      TransitionCase{"KnockedDownToDeadGetsTheLaterRule", QD_OBJECT_TYPE_CREATURE, 5, 5, 6, 219, 221},
                      TransitionCase{"DeadOnTheFrontToKnockedDown", QD_OBJECT_TYPE_CREATURE, 6, 6, 5, 219, 0},
                      TransitionCase{"FirstCustomLoopIn", QD_OBJECT_TYPE_CREATURE, 0, 0, 97, 282, 0},
                      TransitionCase{"LastCustomLoopOut", QD_OBJECT_TYPE_CREATURE, 120, 120, 0, 325, 0},
                      TransitionCase{"WorshipIn", QD_OBJECT_TYPE_CREATURE, 0, 0, 39, 271, 0},
                      TransitionCase{"PlainStateHasNoTransition", QD_OBJECT_TYPE_CREATURE, 0, 0, 52, 0, 0},
                      TransitionCase{"DoorFromDestroyedToOpen", QD_OBJECT_TYPE_DOOR, 22, 22, 50, 300, 0},
                      TransitionCase{"DoorFromDestroyedToClosed", QD_OBJECT_TYPE_DOOR, 22, 22, 0, 301, 0},
                      TransitionCase{"DoorDestroyedWhileOpen", QD_OBJECT_TYPE_DOOR, 50, 50, 22, 302, 0},
                      TransitionCase{"DoorDestroyedWhileClosed", QD_OBJECT_TYPE_DOOR, 0, 0, 22, 303, 0},
                      TransitionCase{"DoorToState72", QD_OBJECT_TYPE_DOOR, 0, 0, 72, 304, 0},
                      TransitionCase{"PlaceableToState72", QD_OBJECT_TYPE_PLACEABLE, 0, 0, 72, 404, 0},
                      TransitionCase{"PlaceableOpens", QD_OBJECT_TYPE_PLACEABLE, 0, 0, 75, 402, 0}),
    [](const ::testing::TestParamInfo<TransitionCase>& a_info) { return a_info.param.m_pName; });

TEST_F(AnimationTest, StandingAndStandingStillSwapWithoutPlaying)
{
    TestObject* l_pObject = MakeWithModel(QD_OBJECT_TYPE_CREATURE);
    l_pObject->m_nDefaultAnimation = 1;
    EXPECT_EQ(l_pObject->PlayAnimation(0), 1);
    EXPECT_EQ(l_pObject->GetDefaultAnimation(), 0);
    EXPECT_TRUE(l_pObject->Model()->m_aPlays.empty());
    EXPECT_EQ(l_pObject->GetQueueCount(), 0);
}

TEST_F(AnimationTest, ARunningOneShotPlaysOnAndTheNewStateWaitsForItsEnd)
{
    TestObject* l_pObject = MakeWithModel(QD_OBJECT_TYPE_CREATURE);
    EXPECT_EQ(l_pObject->PlayAnimation(10), 1);
    EXPECT_EQ(l_pObject->GetAnimation(), 10);
    EXPECT_EQ(l_pObject->GetDefaultAnimation(), 0) << "a one-shot leaves the state alone";
    l_pObject->m_nOneShotTimeLeft = 400;
    EXPECT_EQ(l_pObject->PlayAnimation(36), 1);
    EXPECT_EQ(l_pObject->GetDefaultAnimation(), 36);
    EXPECT_EQ(l_pObject->GetAnimation(), 10);
    EXPECT_EQ(l_pObject->Model()->m_aPlays.size(), 1u);
    EXPECT_EQ(l_pObject->ReplayDefaultAnimation(), 1);
    EXPECT_EQ(l_pObject->m_nOneShotTimeLeft, 0);
    EXPECT_EQ(l_pObject->Model()->m_aPlays.back().m_nAnimation, 36);
    // While walking, the state is played at once.
    l_pObject->m_nAnimation = 4;
    l_pObject->m_nOneShotTimeLeft = 400;
    EXPECT_EQ(l_pObject->PlayAnimation(0), 1);
    EXPECT_EQ(l_pObject->GetAnimation(), 0);
}

TEST_F(AnimationTest, OverlaysStopAndTheRunGaitIsMarked)
{
    TestObject* l_pObject = MakeWithModel(QD_OBJECT_TYPE_PLACEABLE);
    l_pObject->m_nDefaultAnimation = 0;
    l_pObject->Model()->m_nRunningOverlay = 71;
    l_pObject->PlayAnimation(4);
    EXPECT_EQ(l_pObject->m_nGaitWord, 2);
    ASSERT_EQ(l_pObject->Model()->m_aOverlays.size(), 1u);
    EXPECT_EQ(l_pObject->Model()->m_aOverlays[0], (std::pair<uint16_t, int32_t>{71, 0}));
    l_pObject->Model()->m_nRunningOverlay = 0xffff;
    l_pObject->PlayAnimation(70);
    l_pObject->PlayAnimation(10);
    EXPECT_EQ(l_pObject->m_nGaitWord, 0);
    EXPECT_EQ(l_pObject->Model()->m_aOverlays.back(), (std::pair<uint16_t, int32_t>{70, 0}))
        << "the drink that was playing stops";
}

TEST_F(AnimationTest, AReportedStateOfACreatureIsPlayedWithTheEngineFlag)
{
    CQDCCreature* l_pCreature = Make<CQDCCreature>(kObject);
    l_pCreature->m_pModel = std::make_unique<RecordingModel>();
    RecordingModel* l_pModel = static_cast<RecordingModel*>(l_pCreature->GetAnimBase());
    l_pCreature->m_nReportedAnimation = 63;
    l_pCreature->PlayAnimation(267);
    EXPECT_EQ(l_pModel->m_aPlays.back().m_nFlags, 2);
    EXPECT_EQ(l_pCreature->m_bReportedState, 0);
    l_pCreature->m_nReportedAnimation = 36;
    l_pCreature->m_nFidgetClock = 900;
    l_pCreature->PlayAnimation(10);
    EXPECT_EQ(l_pModel->m_aPlays.back().m_nFlags, 2);
    EXPECT_EQ(l_pCreature->m_bReportedState, 1);
    EXPECT_EQ(l_pCreature->m_nFidgetClock, 0u);
    l_pCreature->m_nReportedAnimation = 0;
    l_pCreature->PlayAnimation(11);
    EXPECT_EQ(l_pModel->m_aPlays.back().m_nFlags, 0);
}

// ---- The timed queue ----

struct LateCase {
    const char* m_pName;
    uint32_t m_nLate;
    uint32_t m_nDuration;
    float m_fSpeed;
    uint32_t m_nReportedDuration;
    float m_fReportedSpeed;
};

void PrintTo(const LateCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class LateEntry : public AnimationTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateEntry, EndsAtItsPlannedEnd)
{
    const LateCase& r_case = GetParam();
    TestObject* l_pObject = Make<TestObject>(QD_OBJECT_TYPE_CREATURE, kObject);
    l_pObject->QueueTimedAnimation(205, r_case.m_nDuration, r_case.m_fSpeed, nullptr, 0);
    Advance(r_case.m_nLate);
    uint16_t l_nAnimation = 0;
    float l_fSpeed = 0.0f;
    uint32_t l_nDuration = 0;
    CQDCAnimCallbackData* l_pData = nullptr;
    EXPECT_EQ(l_pObject->PeekQueuedAnimation(l_nAnimation, l_fSpeed, l_nDuration, l_pData), 1);
    EXPECT_EQ(l_nAnimation, 205);
    EXPECT_EQ(l_nDuration, r_case.m_nReportedDuration);
    EXPECT_FLOAT_EQ(l_fSpeed, r_case.m_fReportedSpeed);
}

INSTANTIATE_TEST_SUITE_P(Cases, LateEntry,
                         ::testing::Values(LateCase{"OnTime", 0, 500, 1.0f, 500, 1.0f},
                                           LateCase{"Late300", 300, 500, 1.0f, 200, 2.5f},
                                           LateCase{"Late480", 480, 500, 1.0f, 50, 10.0f},
                                           LateCase{"PastItsEnd", 900, 500, 1.0f, 50, 10.0f},
                                           LateCase{"ZeroDuration", 20, 0, 2.0f, 50, 1.0f}),
                         [](const ::testing::TestParamInfo<LateCase>& a_info) { return a_info.param.m_pName; });

TEST_F(AnimationTest, AnEntryIsDueOnlyOnceItsDelayHasPassed)
{
    TestObject* l_pObject = Make<TestObject>(QD_OBJECT_TYPE_CREATURE, kObject);
    uint16_t l_nAnimation = 7;
    float l_fSpeed = 0.0f;
    uint32_t l_nDuration = 0;
    CQDCAnimCallbackData* l_pData = nullptr;
    EXPECT_EQ(l_pObject->PeekQueuedAnimation(l_nAnimation, l_fSpeed, l_nDuration, l_pData), 0);
    EXPECT_EQ(l_nAnimation, 0);
    l_pObject->QueueTimedAnimation(205, 600, 1.0f, nullptr, 100);
    Advance(99);
    EXPECT_EQ(l_pObject->PeekQueuedAnimation(l_nAnimation, l_fSpeed, l_nDuration, l_pData), 0);
    EXPECT_EQ(l_nAnimation, 0);
    EXPECT_EQ(l_nDuration, 500u);
    EXPECT_FLOAT_EQ(l_fSpeed, 1.0f);
    Advance(1);
    EXPECT_EQ(l_pObject->PeekQueuedAnimation(l_nAnimation, l_fSpeed, l_nDuration, l_pData), 1);
    EXPECT_EQ(l_nDuration, 600u);
    // The base's queueing: 500 ms at speed 1, due now.
    l_pObject->PopQueuedAnimation();
    l_pObject->QueueAnimation(11, nullptr);
    EXPECT_EQ(l_pObject->PeekQueuedAnimation(l_nAnimation, l_fSpeed, l_nDuration, l_pData), 1);
    EXPECT_EQ(l_nAnimation, 11);
    EXPECT_EQ(l_nDuration, 500u);
}

TEST_F(AnimationTest, TheQueueKeepsDueOrderAndInsertionOrderForEqualTimes)
{
    TestObject* l_pObject = Make<TestObject>(QD_OBJECT_TYPE_CREATURE, kObject);
    l_pObject->QueueTimedAnimation(1, 500, 1.0f, nullptr, 200);
    l_pObject->QueueTimedAnimation(2, 500, 1.0f, nullptr, 100);
    l_pObject->QueueTimedAnimation(3, 500, 1.0f, nullptr, 200);
    l_pObject->QueueTimedAnimation(4, 500, 1.0f, nullptr, 0);
    EXPECT_EQ(Queued(*l_pObject), (std::vector<uint16_t>{4, 2, 1, 3}));
    l_pObject->PopQueuedAnimation();
    EXPECT_EQ(Queued(*l_pObject), (std::vector<uint16_t>{2, 1, 3}));
    EXPECT_EQ(l_pObject->GetQueueEntry(3).m_bUsed, 0u);
    EXPECT_EQ(l_pObject->GetQueueEntry(3).m_nDuration, 500u);
    l_pObject->ClearAnimationQueue();
    l_pObject->PopQueuedAnimation();
    EXPECT_EQ(l_pObject->GetQueueCount(), 0);
}

TEST_F(AnimationTest, TheQueueGrowsByEightRefusesRepeatedDataAndStopsAt255)
{
    TestObject* l_pObject = Make<TestObject>(QD_OBJECT_TYPE_CREATURE, kObject);
    auto* l_pData = new CQDCAnimCallbackData();
    l_pObject->QueueTimedAnimation(200, 500, 1.0f, l_pData, 0);
    l_pObject->QueueTimedAnimation(201, 500, 1.0f, l_pData, 0);
    EXPECT_EQ(Queued(*l_pObject), std::vector<uint16_t>{200});
    for (int i = 1; i < 8; ++i) {
        l_pObject->QueueTimedAnimation(10, 500, 1.0f, nullptr, 0);
    }
    EXPECT_EQ(l_pObject->GetQueueCapacity(), 8);
    l_pObject->QueueTimedAnimation(10, 500, 1.0f, new CQDCAnimCallbackData(), 0);
    EXPECT_EQ(l_pObject->GetQueueCapacity(), 16);
    EXPECT_EQ(l_pObject->GetQueueCount(), 9);
    EXPECT_EQ(l_pObject->GetQueueEntry(0).m_pData, l_pData) << "the old entries are kept";
    while (l_pObject->GetQueueCount() < CQDCObject::kMaxQueuedAnimations) {
        l_pObject->QueueTimedAnimation(11, 500, 1.0f, nullptr, 0);
    }
    const size_t l_nLines = App().GetClientLog().GetLines().size();
    l_pObject->QueueTimedAnimation(12, 500, 1.0f, new CQDCAnimCallbackData(), 0);
    EXPECT_EQ(l_pObject->GetQueueCount(), 255);
    ASSERT_EQ(App().GetClientLog().GetLines().size(), l_nLines + 1);
    EXPECT_NE(std::string(App().GetClientLog().GetLines().back().CStr()).find("queue of object 80000030 is full"),
              std::string::npos);
}

}  // namespace object_animation_test
}  // namespace qdv::test
