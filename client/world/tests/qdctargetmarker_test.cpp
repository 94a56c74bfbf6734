// The marks queued actions leave in the world: the ring's name by the target's reaction and size,
// where the ring stands or hangs, the shared walk marker, and the targeting feedback option.
#include "clientworld/qdctargetmarker.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "clientapp/qdclientoptions.h"
#include "clientapp/qdcwalkorder.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcvisualeffectobject.h"
#include "effectworldfixture.h"

namespace qdv::test {
namespace {

// Drives a target marker against a small area with its own appearance table and ring models. The
// name tests ask ModelNameFor directly with an action and an object id; the others call Show,
// inspect the ring's model, place, scene and attachment, and then often Hide it. Show also depends
// on the options, click mode and walk order kept in the client application's internals, so each
// test sets those before showing. Counts of live Gobs tell a ring of the marker's own from a
// shared or absent one.
constexpr uint32_t kCreature = 0x80000301u;
constexpr uint32_t kThing = 0x80000302u;
// No test makes an object with this id, so it stands for a target the client cannot find.
constexpr uint32_t kNobody = 0x80000399u;
constexpr uint16_t kActionWalk = 0;
constexpr uint16_t kActionAttack = 4;
constexpr uint16_t kActionUse = 9;

class TargetMarkerTest : public EffectWorldTest {
protected:
    TargetMarkerTest()
    {
        // The application's internals point at a member of this fixture, so the destructor has to
        // clear the pointer before that member is destroyed.
        In().m_pOptions = &m_options;
        AreaScene();
        // Appearance rows by "SIZECATEGORY": 1 tiny, 2 small, 3 medium, 4 large, 5 huge, none, 7.
        Tables().m_pAppearance =
            MakeTable("Label  SIZECATEGORY", {"Tiny  1", "Small  2", "Medium  3", "Large  4", "Huge  5", "None  ****",
                                              "Odd  7"});
        for (const char* l_pRing : {"gui_hostiles", "gui_hostilem", "gui_hostilel", "gui_hostileh", "gui_nonhostiles",
                                    "gui_nonhostilem", "gui_nonhostilel", "gui_nonhostileh", "qdc_body"}) {
            // Each model carries an animation named "default", the one a shown ring is expected to
            // run.
            WriteModel(l_pRing, EffectModel(l_pRing, {{"default", 1.0f}}));
        }
    }
    ~TargetMarkerTest() override
    {
        // Hiding comes first, while the walk order, the scene and the objects a ring may hang on
        // still stand; members and the base fixture are torn down after this body.
        m_marker.Hide();
        In().m_pWalkOrder.reset();
        In().m_pOptions = nullptr;
    }
    // The id is fixed, so a test adds one creature at most. The appearance is a row number counted
    // from 0, not a size: row 3 holds category 4, large.
    CQDCCreature* AddCreature(uint8_t a_nReaction, uint16_t a_nAppearance)
    {
        CQDCCreature* l_pCreature = Make<CQDCCreature>(kCreature);
        l_pCreature->m_nReactionByte = a_nReaction;
        l_pCreature->m_nAppearanceType = a_nAppearance;
        l_pCreature->m_vPosition = Vector{4.0f, 5.0f, 0.0f};
        return l_pCreature;
    }
    // Installs a fresh walk order in place of any earlier one and returns its marker. The walk
    // order keeps hold of that marker, so a test must not delete it.
    CQDCVisualEffectObject* WalkMarker()
    {
        In().m_pWalkOrder = std::make_unique<CQDCWalkOrder>();
        return In().m_pWalkOrder->ShowMarker(Vector{1.0f, 1.0f, 0.0f}, nullptr);
    }

    CQDClientOptions m_options;
    CQDCTargetMarker m_marker;
};

enum class Target { kNone, kCreature, kThing };

// Reaction and appearance matter only for a creature target; the other cases leave them at 0.
struct NameCase {
    const char* m_pName;
    uint16_t m_nAction;
    Target m_target;
    uint8_t m_nReaction;
    uint16_t m_nAppearance;
    const char* m_pModel;
};
void PrintTo(const NameCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class TargetMarkerNameTest : public TargetMarkerTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(TargetMarkerNameTest, TheRingSaysHostileOrNotInTheCreaturesSize)
{
    const NameCase& r_case = GetParam();
    uint32_t l_oidTarget = kNobody;
    if (r_case.m_target == Target::kCreature) {
        l_oidTarget = AddCreature(r_case.m_nReaction, r_case.m_nAppearance)->m_idSelf;
    } else if (r_case.m_target == Target::kThing) {
        l_oidTarget = Make<TestObject>(uint8_t{9}, kThing)->m_idSelf;
    }
    // The name comes from the action and the id alone, so the target must already exist here, but
    // no marker has to be shown.
    EXPECT_STREQ(CQDCTargetMarker::ModelNameFor(r_case.m_nAction, l_oidTarget).CStr(), r_case.m_pModel);
}

// Categories 1 and 2 share the letter s. For NeutralLarge, row 3 holds category 4, which gives l
// and so "gui_nonhostilel". An empty cell, category 7 and row 99 past the table all fall back to
// m. An unknown target still gets a hostile ring for an attack, while a known object that is no
// creature gets the walk marker's model even then.
INSTANTIATE_TEST_SUITE_P(
    Names, TargetMarkerNameTest,
    ::testing::Values(NameCase{"HostileTiny", kActionAttack, Target::kCreature, 2, 0, "gui_hostiles"},
                      NameCase{"HostileSmall", kActionAttack, Target::kCreature, 2, 1, "gui_hostiles"},
                      NameCase{"FriendlyMedium", kActionUse, Target::kCreature, 1, 2, "gui_nonhostilem"},
                      NameCase{"NeutralLarge", kActionUse, Target::kCreature, 0, 3, "gui_nonhostilel"},
                      NameCase{"HostileHuge", kActionAttack, Target::kCreature, 5, 4, "gui_hostileh"},
                      NameCase{"SizeCellEmpty", kActionAttack, Target::kCreature, 2, 5, "gui_hostilem"},
                      NameCase{"SizeOutsideTheLetters", kActionUse, Target::kCreature, 1, 6, "gui_nonhostilem"},
                      NameCase{"AppearancePastTheTable", kActionUse, Target::kCreature, 1, 99, "gui_nonhostilem"},
                      NameCase{"AttackOnAnUnknownTarget", kActionAttack, Target::kNone, 0, 0, "gui_hostilem"},
                      NameCase{"OtherActionOnAnUnknownTarget", kActionUse, Target::kNone, 0, 0, "gui_walkto"},
                      NameCase{"AnObjectThatIsNoCreature", kActionAttack, Target::kThing, 0, 0, "gui_walkto"}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(TargetMarkerTest, WithoutTheAppearanceTableEveryCreatureIsMedium)
{
    Tables().m_pAppearance.reset();
    // Row 4 is the huge one and would give the letter h if the table were there, so the m shows
    // the fallback.
    AddCreature(2, 4);
    EXPECT_STREQ(CQDCTargetMarker::ModelNameFor(kActionAttack, kCreature).CStr(), "gui_hostilem");
}

TEST_F(TargetMarkerTest, AnAttackOnAnUnknownTargetStandsAtThePointAndGoesWithHide)
{
    // Taken before the first show, so the equal count at the end proves that Hide destroyed the
    // ring and whatever came with it.
    const int32_t l_nLive = Gob::CountLive();
    m_marker.Show(kActionAttack, kNobody, Vector{7.0f, 8.0f, 0.5f});
    Gob* l_pRing = m_marker.GetOwnMarker();
    ASSERT_NE(l_pRing, nullptr);
    EXPECT_STREQ(l_pRing->GetModelName(), "gui_hostilem");
    EXPECT_STREQ(l_pRing->GetName(), "feedbackvfx");
    EXPECT_FLOAT_EQ(l_pRing->GetPosition().x, 7.0f);
    EXPECT_FLOAT_EQ(l_pRing->GetPosition().y, 8.0f);
    EXPECT_EQ(l_pRing->GetScene(), AreaScene());
    EXPECT_EQ(l_pRing->GetAnimateAlways(), 1);
    EXPECT_EQ(RunName(LastRun(l_pRing)), "default");
    // A second show while one stands makes no second ring.
    m_marker.Show(kActionAttack, kNobody, Vector{1.0f, 1.0f, 0.0f});
    EXPECT_EQ(m_marker.GetOwnMarker(), l_pRing);
    m_marker.Hide();
    EXPECT_FALSE(m_marker.IsShown());
    EXPECT_EQ(Gob::CountLive(), l_nLive);
}

TEST_F(TargetMarkerTest, AnObjectThatIsNoCreatureHasTheMarkerMovedToIt)
{
    TestObject* l_pThing = Make<TestObject>(uint8_t{9}, kThing);
    l_pThing->m_vPosition = Vector{12.0f, 13.0f, 1.0f};
    // The point passed is the origin, so the 12 and 13 found below can only come from the object's
    // own position.
    m_marker.Show(kActionUse, kThing, Vector{0.0f, 0.0f, 0.0f});
    ASSERT_NE(m_marker.GetOwnMarker(), nullptr);
    EXPECT_STREQ(m_marker.GetOwnMarker()->GetModelName(), "gui_walkto");
    EXPECT_FLOAT_EQ(m_marker.GetOwnMarker()->GetPosition().x, 12.0f);
    EXPECT_FLOAT_EQ(m_marker.GetOwnMarker()->GetPosition().y, 13.0f);
    EXPECT_EQ(m_marker.GetOwnMarker()->GetScene(), AreaScene());
}

TEST_F(TargetMarkerTest, ACreaturesRingHangsOnItsBodyInTheBodysScene)
{
    CQDCCreature* l_pCreature = AddCreature(2, 3);
    // The ring hangs on the creature's whole-model part, so the body has to be loaded before the
    // marker is shown.
    ASSERT_EQ(l_pCreature->LoadModel(CResRef("qdc_body"), CQDCObject::kWholeModel, 0), 1);
    Gob* l_pBody = l_pCreature->GetPartObject(CQDCObject::kWholeModel);
    ASSERT_NE(l_pBody, nullptr);
    // A scene other than the area's tells the two apart: the ring must join the scene its body is
    // in.
    auto l_pScene = std::make_unique<Scene>("bodyscene");
    l_pBody->SetScene(l_pScene.get());
    m_marker.Show(kActionAttack, kCreature, Vector{4.0f, 5.0f, 0.0f});
    Gob* l_pRing = m_marker.GetOwnMarker();
    ASSERT_NE(l_pRing, nullptr);
    EXPECT_STREQ(l_pRing->GetModelName(), "gui_hostilel");
    EXPECT_NE(l_pBody->m_attached.Contains(l_pRing), 0);
    EXPECT_EQ(l_pRing->GetScene(), l_pScene.get());
    m_marker.Hide();
    // The body must no longer list the ring once it is hidden, or it would go on referring to a
    // ring that is gone.
    EXPECT_EQ(l_pBody->m_attached.Contains(l_pRing), 0);
    // The scene is a local that ends with this test while the creature lives on in the fixture, so
    // the body leaves it first.
    l_pBody->SetScene(nullptr);
}

TEST_F(TargetMarkerTest, ARingOutlivesTheCreatureItHungOnUntilItIsHidden)
{
    CQDCCreature* l_pCreature = AddCreature(1, 2);
    ASSERT_EQ(l_pCreature->LoadModel(CResRef("qdc_body"), CQDCObject::kWholeModel, 0), 1);
    m_marker.Show(kActionUse, kCreature, Vector{4.0f, 5.0f, 0.0f});
    ASSERT_NE(m_marker.GetOwnMarker(), nullptr);
    // Destroys the creature and its body while the ring is up; l_pCreature is dangling from here
    // on. The ring must still take an update and a Hide without reaching for the body.
    m_objects.clear();
    m_marker.GetOwnMarker()->Update(0.1f);
    m_marker.Hide();
    EXPECT_FALSE(m_marker.IsShown());
}

TEST_F(TargetMarkerTest, AWalkSharesTheWalkMarkerAndLeavesItAliveWhenItGoes)
{
    CQDCVisualEffectObject* l_pWalk = WalkMarker();
    ASSERT_NE(l_pWalk, nullptr);
    In().m_bWalkMarkerWanted = 1;
    // Counted after the walk marker was made, so its own Gob is already included and an unchanged
    // count means Show added nothing.
    const int32_t l_nLive = Gob::CountLive();
    m_marker.Show(kActionWalk, QD_OBJECT_INVALID, Vector{3.0f, 3.0f, 0.0f});
    EXPECT_EQ(m_marker.IsShared(), 1);
    // A shared marker is not reported as an own one, so a null here does not mean that nothing is
    // shown; IsShared and IsShown tell that.
    EXPECT_EQ(m_marker.GetOwnMarker(), nullptr);
    EXPECT_EQ(Gob::CountLive(), l_nLive) << "no ring of its own";
    EXPECT_EQ(l_pWalk->GetEffectGob()->GetScene(), AreaScene());
    m_marker.Hide();
    EXPECT_EQ(In().m_pWalkOrder->GetMarker(), l_pWalk);
    // Hide only takes the shared marker out of the scene; the walk order still holds it for its
    // next use.
    EXPECT_EQ(l_pWalk->GetEffectGob()->GetScene(), nullptr);
    EXPECT_EQ(m_marker.IsShared(), 0);
}

TEST_F(TargetMarkerTest, AWalkMarkerWithoutAPendingWalkStaysOutOfTheScene)
{
    CQDCVisualEffectObject* l_pWalk = WalkMarker();
    ASSERT_NE(l_pWalk, nullptr);
    In().m_bWalkMarkerWanted = 0;
    m_marker.Show(kActionWalk, QD_OBJECT_INVALID, Vector{3.0f, 3.0f, 0.0f});
    // Sharing and being visible are separate: the entry counts as shared although the marker has
    // no scene.
    EXPECT_EQ(m_marker.IsShared(), 1);
    EXPECT_EQ(l_pWalk->GetEffectGob()->GetScene(), nullptr);
}

TEST_F(TargetMarkerTest, AWalkEntryOutlivesTheWalkOrder)
{
    ASSERT_NE(WalkMarker(), nullptr);
    m_marker.Show(kActionWalk, QD_OBJECT_INVALID, Vector{3.0f, 3.0f, 0.0f});
    // The walk order goes while the entry still refers to its marker, so the Hide that follows has
    // to cope with a marker that no longer exists.
    In().m_pWalkOrder.reset();
    m_marker.Hide();
    EXPECT_FALSE(m_marker.IsShown());
}

// No walk order is installed here, so there is nothing to share, and a walk does not fall back to
// a ring of its own.
TEST_F(TargetMarkerTest, AWalkBeforeAnyWalkOrderMarksNothing)
{
    m_marker.Show(kActionWalk, QD_OBJECT_INVALID, Vector{3.0f, 3.0f, 0.0f});
    EXPECT_FALSE(m_marker.IsShown());
}

struct OptionCase {
    const char* m_pName;
    uint8_t m_nMode;
    uint8_t m_nClickMode;
    uint16_t m_nAction;
    bool m_bShown;
};
void PrintTo(const OptionCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class TargetMarkerOptionTest : public TargetMarkerTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(TargetMarkerOptionTest, TheOptionAndTheActionDecideWhetherAMarkerShows)
{
    const OptionCase& r_case = GetParam();
    m_options.m_nTargetingFeedbackMode = r_case.m_nMode;
    In().m_nClickMode = r_case.m_nClickMode;
    // The target is unknown, so a shown ring is the marker's own and adds exactly one Gob; a
    // refused show must add none, not even briefly left over.
    const int32_t l_nLive = Gob::CountLive();
    m_marker.Show(r_case.m_nAction, kNobody, Vector{1.0f, 2.0f, 0.0f});
    EXPECT_EQ(m_marker.IsShown(), r_case.m_bShown);
    EXPECT_EQ(Gob::CountLive(), l_nLive + (r_case.m_bShown ? 1 : 0)) << "nothing is made when none shows";
    // The click mode lives in the application's internals and the fixture's destructor does not
    // reset it, so the test puts it back.
    In().m_nClickMode = CQDClientAppInternal::kClickOrdinary;
}

// The click mode decides only under mode 1: 0 shows nothing and 2 shows the ring. Mode 0 stays
// dark even with click mode 2, and mode 7 behaves like 2. Actions 17 and 36 are refused under mode
// 2, where an attack on the same unknown target shows.
INSTANTIATE_TEST_SUITE_P(
    Options, TargetMarkerOptionTest,
    ::testing::Values(OptionCase{"ModeNone", 0, 0, kActionAttack, false},
                      OptionCase{"ModeNoneWhileDriving", 0, 2, kActionAttack, false},
                      OptionCase{"ModeInputStateOrdinary", 1, 0, kActionAttack, false},
                      OptionCase{"ModeInputStateTwo", 1, 2, kActionAttack, true},
                      OptionCase{"ModeAlways", 2, 0, kActionAttack, true},
                      OptionCase{"ModeOutsideTheRangeCountsAsAlways", 7, 0, kActionAttack, true},
                      OptionCase{"Action17NeverMarks", 2, 0, 17, false},
                      OptionCase{"Action36NeverMarks", 2, 0, 36, false}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(TargetMarkerTest, WithoutClientOptionsNothingShows)
{
    // The same kind of attack shows a ring with the fixture's untouched options, so the missing
    // options are what suppresses it.
    In().m_pOptions = nullptr;
    m_marker.Show(kActionAttack, kNobody, Vector{1.0f, 2.0f, 0.0f});
    EXPECT_FALSE(m_marker.IsShown());
}

}  // namespace
}  // namespace qdv::test
