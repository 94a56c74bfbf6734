// The models of doors, placeables and triggers: the animation number each plays under which name,
// in which mode and at which speed, what each answers, the model class their engine objects are
// made with and which part bytes load.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientvisuals/qdcobjectmodels.h"
#include "lumarin/gob.h"
#include "qdcanimfixture.h"

namespace qdcobjectmodels_test {

// Loads door, placeable and trigger models, requests animations from them and checks what reaches
// the engine. RecordPlay, installed as the engine's play watcher, appends each request to the
// global g_played, which the fixture empties before a test. The two parameterised suites run one
// table row per test: they load a model, ask for a name, play once and read that single record
// through OnlyPlay. The other tests cover a speed of zero, the load rules of the three kinds and
// requests to models that hold no part.
struct Played {
    std::string m_sName;
    float m_fSpeed;
    int m_nFlags;
};

// The engine's play watcher takes a plain function; the test keeps what it saw here.
std::vector<Played> g_played;
void RecordPlay(Gob*, const char* a_pName, float a_fSpeed, int a_nFlags)
{
    // Building a std::string from a null pointer is undefined, so a null name is stored as "" and
    // looks the same as an empty one.
    g_played.push_back(Played{a_pName != nullptr ? a_pName : "", a_fSpeed, a_nFlags});
}

class ObjectModelTest : public qdcanim_test::AnimModelTest {
protected:
    void SetUp() override
    {
        AnimModelTest::SetUp();
        // The tables also expect names missing from this list, such as "opened1" and "damage": a
        // row checks what the engine was asked to play, not what the body was written with.
        WriteBody("q_thing", {"closed", "die", "dead", "default"});
        // The list outlives a single test, and plays left over from an earlier one would break the
        // count in OnlyPlay.
        g_played.clear();
        SetGobPlayObserver(&RecordPlay);
    }
    void TearDown() override
    {
        // The watcher goes before the base tears down, so nothing played during that is recorded.
        SetGobPlayObserver(nullptr);
        AnimModelTest::TearDown();
    }
    template <class T>
    T* MakeModel()
    {
        auto l_pOwned = std::make_unique<T>();
        // Taken before the move, which leaves l_pOwned null. The fixture's m_models owns the
        // model, so a test must not delete the returned pointer.
        T* l_pModel = l_pOwned.get();
        m_models.push_back(std::move(l_pOwned));
        return l_pModel;
    }
    // The one play the request made.
    static Played OnlyPlay()
    {
        // An ASSERT macro would not compile here, because it returns without a value and this
        // function returns a Played.
        EXPECT_EQ(g_played.size(), 1u);
        // Calling back() on an empty vector is undefined. The marker's flags of -1 match no table
        // row, so a missing play also fails the caller's comparisons.
        return g_played.empty() ? Played{"<none>", 0.0f, -1} : g_played.back();
    }
};

// The tables fill this by position, so reordering or inserting a field shifts the values of every
// row.
struct AnimationCase {
    const char* m_pWhat;
    uint16_t m_nNumber;
    // Copied to the model by the door test only.
    int32_t m_bDeadFlag;
    // What GetAnimationName answers, and what the engine is asked to play.
    const char* m_pName;
    // Differs from m_pName for numbers a model does not know: door number 1 answers "pause" but
    // plays "".
    const char* m_pPlayed;
    int m_nMode;
    float m_fSpeed;
    int32_t m_nAnswer;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnimationCase.
void PrintTo(const AnimationCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pWhat;
}
// GoogleTest accepts only letters, digits and underscores here, and the names must be unique
// within a suite, which binds the row labels.
std::string CaseName(const ::testing::TestParamInfo<AnimationCase>& a_info)
{
    return a_info.param.m_pWhat;
}

// Every request asks for speed 0.5 and play flags the models must not read.
constexpr float kAskedSpeed = 0.5f;
// The rows expect modes 0 to 3, so a model that passed 0x80 on, even combined with its own mode,
// would fail.
constexpr int32_t kIgnoredFlags = 0x80;

class DoorAnimations : public ObjectModelTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(DoorAnimations, PlayTheirNameInTheirModeAndTheOthersPlayTheEmptyName)
{
    const AnimationCase& r_case = GetParam();
    CQDCDoorModel* l_pDoor = MakeModel<CQDCDoorModel>();
    // Decides number 72: "default" with 0, "dead" with 1. Number 305 stays "pause" although its
    // row sets the flag.
    l_pDoor->m_bDeadAnimation = r_case.m_bDeadFlag;
    ASSERT_EQ(l_pDoor->LoadModel(CResRef("q_thing"), CQDCAnimBase::kBodyPart), 1);
    EXPECT_EQ(l_pDoor->GetAnimationName(r_case.m_nNumber), r_case.m_pName);
    EXPECT_EQ(l_pDoor->PlayAnimation(r_case.m_nNumber, kAskedSpeed, kIgnoredFlags, 0.0f), r_case.m_nAnswer);
    const Played l_played = OnlyPlay();
    EXPECT_EQ(l_played.m_sName, r_case.m_pPlayed);
    EXPECT_EQ(l_played.m_nFlags, r_case.m_nMode);
    EXPECT_FLOAT_EQ(l_played.m_fSpeed, r_case.m_fSpeed);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DoorAnimations,
    ::testing::Values(AnimationCase{"FirstDamage", 14, 0, "damage", "damage", 3, kAskedSpeed, 1},
                      AnimationCase{"LastDamage", 216, 0, "damage", "damage", 3, kAskedSpeed, 1},
                      AnimationCase{"Closed", 22, 0, "closed", "closed", 2, kAskedSpeed, 1},
                      AnimationCase{"OpenedOneWay", 50, 0, "opened1", "opened1", 2, kAskedSpeed, 1},
                      AnimationCase{"OpenedTheOtherWay", 51, 0, "opened2", "opened2", 2, kAskedSpeed, 1},
                      AnimationCase{"DestroyedWithoutTheFlag", 72, 0, "default", "default", 2, kAskedSpeed, 1},
                      AnimationCase{"DestroyedWithTheFlag", 72, 1, "dead", "dead", 2, kAskedSpeed, 1},
                      AnimationCase{"Opening", 300, 0, "opening1", "opening1", 3, kAskedSpeed, 1},
                      AnimationCase{"OpeningTheOtherWay", 301, 0, "opening2", "opening2", 3, kAskedSpeed, 1},
                      AnimationCase{"Closing", 302, 0, "closing1", "closing1", 3, kAskedSpeed, 1},
                      AnimationCase{"ClosingTheOtherWay", 303, 0, "closing2", "closing2", 3, kAskedSpeed, 1},
                      AnimationCase{"Breaking", 304, 0, "die", "die", 3, kAskedSpeed, 1},
                      AnimationCase{"NumberOutsideTheTable", 1, 0, "pause", "", 0, 1.0f, 1},
                      AnimationCase{"CreatureOnlyNumber", 305, 1, "pause", "", 0, 1.0f, 1}),
    CaseName);

class PlaceableAnimations : public ObjectModelTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(PlaceableAnimations, PlayTheirNameInTheirModeAndOnlyChangesAnswerPlayed)
{
    const AnimationCase& r_case = GetParam();
    CQDCPlaceableModel* l_pPlaceable = MakeModel<CQDCPlaceableModel>();
    ASSERT_EQ(l_pPlaceable->LoadModel(CResRef("q_thing"), CQDCAnimBase::kBodyPart), 1);
    EXPECT_EQ(l_pPlaceable->GetAnimationName(r_case.m_nNumber), r_case.m_pName);
    EXPECT_EQ(l_pPlaceable->PlayAnimation(r_case.m_nNumber, kAskedSpeed, kIgnoredFlags, 0.0f), r_case.m_nAnswer);
    const Played l_played = OnlyPlay();
    EXPECT_EQ(l_played.m_sName, r_case.m_pPlayed);
    EXPECT_EQ(l_played.m_nFlags, r_case.m_nMode);
    EXPECT_FLOAT_EQ(l_played.m_fSpeed, r_case.m_fSpeed);
}

// States such as 73 "on" play in mode 0 and answer 0; changes such as 400 "on2off" play in mode 1
// and answer 1. The states 72 to 76 interrupt the damage numbers, which resume at 77. Door number
// 300 is unknown here, so it plays "" at 1.0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, PlaceableAnimations,
    ::testing::Values(AnimationCase{"Default", 0, 0, "default", "default", 0, kAskedSpeed, 0},
                      AnimationCase{"NumberOutsideTheTable", 1, 0, "default", "", 0, 1.0f, 1},
                      AnimationCase{"FirstDamage", 14, 0, "damage", "damage", 1, kAskedSpeed, 1},
                      AnimationCase{"LastDamage", 216, 0, "damage", "damage", 1, kAskedSpeed, 1},
                      AnimationCase{"Dead", 72, 0, "dead", "dead", 0, kAskedSpeed, 0},
                      AnimationCase{"On", 73, 0, "on", "on", 0, kAskedSpeed, 0},
                      AnimationCase{"Off", 74, 0, "off", "off", 0, kAskedSpeed, 0},
                      AnimationCase{"Open", 75, 0, "open", "open", 0, kAskedSpeed, 0},
                      AnimationCase{"Close", 76, 0, "close", "close", 0, kAskedSpeed, 0},
                      AnimationCase{"DamageRightAfterTheStates", 77, 0, "damage", "damage", 1, kAskedSpeed, 1},
                      AnimationCase{"OnToOff", 400, 0, "on2off", "on2off", 1, kAskedSpeed, 1},
                      AnimationCase{"OffToOn", 401, 0, "off2on", "off2on", 1, kAskedSpeed, 1},
                      AnimationCase{"Opening", 402, 0, "close2open", "close2open", 1, kAskedSpeed, 1},
                      AnimationCase{"Closing", 403, 0, "open2close", "open2close", 1, kAskedSpeed, 1},
                      AnimationCase{"Breaking", 404, 0, "die", "die", 1, kAskedSpeed, 1},
                      AnimationCase{"DoorOnlyNumber", 300, 0, "default", "", 0, 1.0f, 1}),
    CaseName);

TEST_F(ObjectModelTest, ASpeedOfZeroPlaysAtOne)
{
    CQDCDoorModel* l_pDoor = MakeModel<CQDCDoorModel>();
    CQDCPlaceableModel* l_pPlaceable = MakeModel<CQDCPlaceableModel>();
    ASSERT_EQ(l_pDoor->LoadModel(CResRef("q_thing"), CQDCAnimBase::kBodyPart), 1);
    ASSERT_EQ(l_pPlaceable->LoadModel(CResRef("q_thing"), CQDCAnimBase::kBodyPart), 1);
    EXPECT_EQ(l_pDoor->PlayAnimation(304, 0.0f, 0, 0.0f), 1);
    EXPECT_EQ(l_pPlaceable->PlayAnimation(404, 0.0f, 0, 0.0f), 1);
    // Must stop the test on failure, since the next lines index both entries: the door's play
    // first, then the placeable's.
    ASSERT_EQ(g_played.size(), 2u);
    EXPECT_FLOAT_EQ(g_played[0].m_fSpeed, 1.0f);
    EXPECT_FLOAT_EQ(g_played[1].m_fSpeed, 1.0f);
}

// Each kind's engine object carries its class as its name, by which the scene tells the objects
// apart; only the door refuses a part byte, and none of them keeps the state word.
TEST_F(ObjectModelTest, EachKindLoadsWithItsClassAndOnlyTheDoorRefusesAPartByte)
{
    // The unique_ptr makes a case move-only, so the loop below has to take each one by reference.
    struct Case {
        const char* m_pWhat;
        std::unique_ptr<CQDCAnimBase> m_pModel;
        uint8_t m_nKind;
        const char* m_pClass;
        bool m_bAnyPart;
    };
    Case l_cases[] = {
        {"trigger", std::make_unique<CQDCTriggerModel>(), CQDCAnimBase::kModelTrigger, "trigger", true},
        {"door", std::make_unique<CQDCDoorModel>(), CQDCAnimBase::kModelDoor, "door", false},
        {"placeable", std::make_unique<CQDCPlaceableModel>(), CQDCAnimBase::kModelPlaceable, "placeable", true},
    };
    for (Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.m_pWhat);
        CQDCAnimBase* l_pModel = r_case.m_pModel.get();
        EXPECT_EQ(l_pModel->m_nModelKind, r_case.m_nKind);
        // Read again for each case, because the models of earlier cases stay alive in l_cases: the
        // door's baseline already includes the trigger's object.
        const int32_t l_nLive = Gob::CountLive();
        EXPECT_EQ(l_pModel->LoadModel(CResRef("q_missing"), CQDCAnimBase::kBodyPart), 0);
        EXPECT_EQ(l_pModel->LoadModel(CResRef("q_thing"), 0), r_case.m_bAnyPart ? 1 : 0);
        EXPECT_EQ(Gob::CountLive(), l_nLive + (r_case.m_bAnyPart ? 1 : 0));
        ASSERT_EQ(l_pModel->LoadModel(CResRef("Q_Thing"), CQDCAnimBase::kBodyPart), 1);
        // The second load took the first one's place.
        EXPECT_EQ(Gob::CountLive(), l_nLive + 1);
        Gob* l_pObject = l_pModel->GetPartObject(CQDCAnimBase::kBodyPart);
        ASSERT_NE(l_pObject, nullptr);
        // rfind with position 0 matches only at the start, so the name may carry a suffix after
        // the class.
        EXPECT_EQ(std::string(l_pObject->GetName()).rfind(r_case.m_pClass, 0), 0u) << l_pObject->GetName();
        EXPECT_STREQ(l_pObject->GetModelName(), "q_thing");
        EXPECT_EQ(l_pModel->m_cRememberedTexture, CResRef("q_thing"));
        EXPECT_EQ(l_pModel->m_nWord, 0);
        // A failed load keeps the model it had.
        EXPECT_EQ(l_pModel->LoadModel(CResRef("q_missing"), CQDCAnimBase::kBodyPart), 0);
        EXPECT_EQ(l_pModel->GetPartObject(CQDCAnimBase::kBodyPart), l_pObject);
    }
}

TEST_F(ObjectModelTest, AModelThatDidNotLoadIgnoresAnimationRequests)
{
    CQDCDoorModel* l_pDoor = MakeModel<CQDCDoorModel>();
    CQDCPlaceableModel* l_pPlaceable = MakeModel<CQDCPlaceableModel>();
    CQDCTriggerModel* l_pTrigger = MakeModel<CQDCTriggerModel>();
    ASSERT_EQ(l_pDoor->LoadModel(CResRef("q_missing"), CQDCAnimBase::kBodyPart), 0);
    EXPECT_EQ(l_pDoor->LoadModel(CResRef("q_thing"), 254), 0);
    // The casts give the braced list a single element type, without which it cannot be deduced.
    for (CQDCAnimBase* l_pModel : {static_cast<CQDCAnimBase*>(l_pDoor), static_cast<CQDCAnimBase*>(l_pPlaceable),
                                   static_cast<CQDCAnimBase*>(l_pTrigger)}) {
        EXPECT_EQ(l_pModel->GetPartObject(CQDCAnimBase::kBodyPart), nullptr);
        // 304 is the door's "die" and 404 the placeable's, so both kinds get a number that answers
        // 1 once loaded.
        EXPECT_EQ(l_pModel->PlayAnimation(304, 1.0f, 0, 0.0f), 0);
        EXPECT_EQ(l_pModel->PlayAnimation(404, 1.0f, 0, 0.0f), 0);
    }
    EXPECT_TRUE(g_played.empty());
}

}  // namespace qdcobjectmodels_test
