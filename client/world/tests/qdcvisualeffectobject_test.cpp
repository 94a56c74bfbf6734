// Effect objects at a place: their phases and sounds in world time, the lingering and the
// deletion inside the AI list's walk, the rows' models, and the walk marker kept for reuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientapp/qdclientoptions.h"
#include "clientapp/qdcwalkorder.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcvisualeffectobject.h"
#include "math3d/quaternion.h"
#include "effectworldfixture.h"
#include "sound/tavsoundsource.h"

namespace qdv::test {
namespace {

// Drives effect objects through their phases by stepping world time in milliseconds and checking
// the state, sounds, animation runs and models left behind. The fixture builds a small effects
// table whose row numbers the tests rely on, then hands out effects that either delete themselves
// or are owned by the test. Most timing checks come in pairs, a step to one millisecond before a
// change and a step of one more, so both sides of each boundary are pinned. An effect must be
// loaded before its phase is set, and it must be in the AI list for time to reach it.
constexpr const char* kEffectColumns =
    "Label  OrientWithGround  LowQuality  Imp_HeadCon_Node  Imp_Impact_Node  Imp_Root_M_Node  SoundImpact  "
    "SoundDuration  SoundCessation  ShakeType  ShakeDuration  ShakeDelay";

class EffectObjectTest : public EffectWorldTest {
protected:
    EffectObjectTest()
    {
        // The index is the row number, so 41 entries make row 40 the last valid one and row 41 the
        // first out of range. Filler rows have every cell but the label empty.
        std::vector<std::string> l_rows(41, "Filler  ****  ****  ****  ****  ****  ****  ****  ****  ****  ****  ****");
        l_rows[0] = "Burst  ****  ****  ****  qfx_burst  ****  qfs_imp  qfs_loop  qfs_end  ****  ****  ****";
        l_rows[1] = "Low  ****  qfx_low  ****  qfx_burst  ****  ****  ****  ****  ****  ****  ****";
        l_rows[2] = "Nothing  ****  ****  ****  ****  ****  qfs_imp  ****  ****  ****  ****  ****";
        l_rows[3] = "Missing  ****  ****  ****  ****  qfx_nothere  ****  ****  ****  ****  ****  ****";
        l_rows[4] = "Still  ****  ****  qfx_still  ****  ****  ****  ****  ****  ****  ****  ****";
        l_rows[5] = "Shaker  ****  ****  ****  qfx_burst  ****  ****  ****  ****  2  1.5  0.25";
        l_rows[40] = "Slow  ****  ****  ****  qfx_burst  ****  ****  ****  ****  ****  ****  ****";
        Tables().m_pVisualeffects = MakeTable(kEffectColumns, l_rows);
    }

    // A registered effect of the row, loaded; it deletes itself when done.
    CQDCVisualEffectObject* Registered(uint16_t a_nRow)
    {
        // The pointer is owned by nobody here and dangles once the effect has finished, so callers
        // copy m_idSelf first and ask about the id afterwards.
        auto* l_pEffect = new CQDCVisualEffectObject(true);
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(l_pEffect->Load(a_nRow));
        return l_pEffect;
    }
    // An unregistered effect of the row kept by the test.
    CQDCVisualEffectObject* Kept(uint16_t a_nRow)
    {
        m_objects.push_back(std::make_unique<CQDCVisualEffectObject>(false));
        auto* l_pEffect = static_cast<CQDCVisualEffectObject*>(m_objects.back().get());
        EXPECT_TRUE(l_pEffect->Load(a_nRow));
        // m_objects already owns the effect; if it also deleted itself when done, it would be
        // freed twice.
        l_pEffect->m_bDeleteWhenDone = 0;
        return l_pEffect;
    }
    // Checks both the object array and the AI list, so a false answer proves the effect has left
    // both, while a true one needs only one of them.
    bool Exists(uint32_t a_nId) { return App().GetGameObject(a_nId) != nullptr || AIList().HasObject(a_nId) != 0; }
};

TEST_F(EffectObjectTest, PhasesRunInWorldTimeWithTheRowsSoundsUntilTheObjectDeletesItself)
{
    CQDCVisualEffectObject* l_pEffect = Registered(0);
    // Taken now because the object is gone by the end of the test and its members can't be read
    // then.
    const uint32_t l_nId = l_pEffect->m_idSelf;
    ASSERT_NE(App().GetGameObject(l_nId), nullptr);
    ASSERT_TRUE(AIList().HasObject(l_nId));
    l_pEffect->SetPosition(10.0f, 20.0f, 1.0f);
    l_pEffect->SetPhase(1);
    ASSERT_EQ(GetPlayedClientSounds().size(), 1u);
    EXPECT_EQ(GetPlayedClientSounds()[0].m_cName, CResRef("qfs_imp"));
    EXPECT_EQ(GetPlayedClientSounds()[0].m_nGroup, 11);
    // The impact sound plays 1.5 above the effect's own position: 1.0 + 1.5 = 2.5.
    EXPECT_FLOAT_EQ(GetPlayedClientSounds()[0].m_vPosition.z, 2.5f);
    EXPECT_EQ(RunName(LastRun(l_pEffect->GetEffectGob())), "impact");
    EXPECT_EQ(LastRun(l_pEffect->GetEffectGob())->m_nFlags & AnimRun::kPlayOnce, AnimRun::kPlayOnce);

    Frame(999);
    EXPECT_EQ(l_pEffect->m_nPhase, 1);
    Frame(1);
    // Not a one-shot: the duration loops with its sound, for as long as nobody ends it.
    EXPECT_EQ(l_pEffect->m_nPhase, 2);
    EXPECT_NE(l_pEffect->GetDurationSound(), nullptr);
    EXPECT_EQ(RunName(LastRun(l_pEffect->GetEffectGob())), "duration");
    EXPECT_EQ(LastRun(l_pEffect->GetEffectGob())->m_nFlags & AnimRun::kPlayOnce, 0);
    // Ten minutes in a single step: even a huge time step must not push a looping duration on to
    // the next phase.
    Frame(600000);
    EXPECT_EQ(l_pEffect->m_nPhase, 2);

    // Only this explicit call ends the duration; it must also release the looping sound before the
    // cessation sound plays.
    l_pEffect->SetPhase(3);
    EXPECT_EQ(l_pEffect->GetDurationSound(), nullptr);
    EXPECT_EQ(GetPlayedClientSounds().back().m_cName, CResRef("qfs_end"));
    Frame(500);
    // The cessation lasts 500 ms, after which the effect lingers for 3000 ms. The object therefore
    // survives 2999 ms more and goes on the next one.
    EXPECT_EQ(l_pEffect->m_bEnding, 1);
    Frame(2999);
    ASSERT_TRUE(Exists(l_nId));
    // Gone from the array and the AI list inside the list's own walk.
    Frame(1);
    EXPECT_FALSE(Exists(l_nId));
    // Walks the list once more after the deletion, since an entry left behind would be touched
    // here.
    AIList().UpdateObjects();
}

struct OneShotCase {
    const char* name;
    int32_t noLinger;
    int32_t deleteWhenDone;
    uint32_t lastFrameWithIt;  // ms after the start; the next millisecond ends it
};

// gtest finds this through argument-dependent lookup, so it must stay in the namespace of
// OneShotCase; without it a failing case is printed as raw bytes.
void PrintTo(const OneShotCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

class OneShotTest : public EffectObjectTest, public ::testing::WithParamInterface<OneShotCase> {};

TEST_P(OneShotTest, EndsAfterItsImpactAndItsLinger)
{
    const OneShotCase& c = GetParam();
    CQDCVisualEffectObject* l_pEffect = c.deleteWhenDone != 0 ? Registered(0) : Kept(0);
    if (c.deleteWhenDone == 0) {
        // A kept effect starts unregistered, so the test does by hand what Registered gets from
        // the constructor. The id has to be set before registering, and without the AI list entry
        // Frame would never advance the effect.
        l_pEffect->SetId(0x80000200u);
        ASSERT_EQ(l_pEffect->Register(In().m_pGameObjects), 0);
        ASSERT_EQ(AIList().AddObject(l_pEffect), 1);
    }
    const uint32_t l_nId = l_pEffect->m_idSelf;
    l_pEffect->m_bOneShot = 1;
    l_pEffect->m_bNoLinger = c.noLinger;
    l_pEffect->m_bLeaveSceneWhenDone = 1;
    l_pEffect->SetScene(AreaScene());
    l_pEffect->SetPhase(1);
    Frame(c.lastFrameWithIt);
    ASSERT_TRUE(Exists(l_nId));
    EXPECT_EQ(l_pEffect->m_bDone, 0);
    // This holds during the linger too: in the 3999 ms case the impact ended long before, yet the
    // phase is still 1.
    EXPECT_EQ(l_pEffect->m_nPhase, 1) << "a one-shot never enters its duration";
    Frame(1);
    if (c.deleteWhenDone != 0) {
        EXPECT_FALSE(Exists(l_nId));
        // The effect has been deleted, so the checks below would read freed memory.
        return;
    }
    EXPECT_EQ(l_pEffect->m_bDone, 1);
    EXPECT_EQ(l_pEffect->GetEffectGob()->GetScene(), nullptr);
}

// The impact takes 1000 ms, so without a linger the last frame is at 999. With one it is 1000 +
// 3000 - 1 = 3999. The case names become part of the test names and so must be unique and purely
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, OneShotTest,
                         ::testing::Values(OneShotCase{"DeletedInTheFrameItsImpactEnds", 1, 1, 999},
                                           OneShotCase{"DeletedAfterLingering", 0, 1, 3999},
                                           OneShotCase{"KeptAndOutOfTheScene", 1, 0, 999}),
                         [](const auto& a_info) { return std::string(a_info.param.name); });

TEST_F(EffectObjectTest, RowFortyPlaysEveryPhaseAtFourFifthsOfItsSpeed)
{
    // Row 0 is the control: it shows that the slower speed belongs to row 40 and not to every
    // effect.
    for (const auto& [l_nRow, l_fSpeed] : std::vector<std::pair<uint16_t, float>>{{40, 0.8f}, {0, 1.0f}}) {
        CQDCVisualEffectObject* l_pEffect = Kept(l_nRow);
        for (uint16_t l_nPhase : {1, 2, 3}) {
            l_pEffect->SetPhase(l_nPhase);
            const AnimRun* l_pRun = LastRun(l_pEffect->GetEffectGob());
            ASSERT_NE(l_pRun, nullptr);
            EXPECT_FLOAT_EQ(l_pRun->m_fSpeed, l_fSpeed) << "row " << l_nRow << " phase " << l_nPhase;
        }
    }
}

TEST_F(EffectObjectTest, AnImpactTheModelLacksEndsAtTheNextUpdate)
{
    // Otherwise a self-deleting effect without an "impact" would stay for ever.
    CQDCVisualEffectObject* l_pEffect = Registered(4);
    const uint32_t l_nId = l_pEffect->m_idSelf;
    l_pEffect->m_bOneShot = 1;
    l_pEffect->SetPhase(1);
    // With no "impact" animation to measure, the phase has no length, so the first update of any
    // size ends it. The 3000 ms linger then still applies.
    EXPECT_EQ(l_pEffect->m_nPhaseTimer, 0);
    Frame(16);
    EXPECT_EQ(l_pEffect->m_bEnding, 1);
    Frame(3000);
    EXPECT_FALSE(Exists(l_nId));
}

TEST_F(EffectObjectTest, RowsNameTheirModelOrAreRefused)
{
    struct Case {
        uint16_t row;
        int32_t high;
        bool loads;
        const char* model;  // null: no model
    };
    // Row 1 changes model with the quality option, while row 0 has no low-quality cell and keeps
    // its normal model. Row 2 names no model and still loads; row 3 names one that doesn't exist
    // and is refused. Row 41 is just past the table and 65535 is the largest row number the type
    // can hold.
    const Case l_cases[] = {
        {0, 1, true, "qfx_burst"}, {1, 1, true, "qfx_burst"}, {1, 0, true, "qfx_low"}, {0, 0, true, "qfx_burst"},
        {2, 1, true, nullptr},     {3, 1, false, nullptr},    {41, 1, false, nullptr}, {65535, 1, false, nullptr},
    };
    CQDClientOptions l_options;
    In().m_pOptions = &l_options;
    for (const Case& c : l_cases) {
        l_options.m_bHighVisualEffects = c.high;
        CQDCVisualEffectObject l_effect(false);
        EXPECT_EQ(l_effect.Load(c.row), c.loads) << "row " << c.row;
        if (c.model == nullptr) {
            EXPECT_EQ(l_effect.GetEffectGob(), nullptr) << "row " << c.row;
            // Without a model there is no engine object, and the checks below would dereference
            // null.
            continue;
        }
        ASSERT_NE(l_effect.GetEffectGob(), nullptr) << "row " << c.row;
        EXPECT_STREQ(l_effect.GetEffectGob()->GetModelName(), c.model) << "row " << c.row << " high " << c.high;
        EXPECT_STREQ(l_effect.GetEffectGob()->GetName(), "visualeffect");
        EXPECT_EQ(l_effect.GetEffectGob()->GetUserData(), &l_effect);
        EXPECT_EQ(l_effect.GetEffectModel()->m_nModelKind, CQDCAnimBase::kModelEffect);
        EXPECT_EQ(l_effect.m_nRow, c.row);
    }
    // The options live on this function's stack, so the shared pointer must be cleared before they
    // go out of scope.
    In().m_pOptions = nullptr;
}

TEST_F(EffectObjectTest, TheRowsShakeAsksTheCameraForALongShake)
{
    CQDCVisualEffectObject l_effect(false);
    // Loading alone asks for the shake; no phase is set. The row's seconds become milliseconds:
    // 1.5 gives 1500 and 0.25 gives 250. Type 2 fills the quake fields and leaves the bump at
    // zero.
    ASSERT_TRUE(l_effect.Load(5));
    const CQDCModule& r_module = *App().GetModule();
    EXPECT_EQ(r_module.m_nQuakeRemaining, 1500u);
    EXPECT_EQ(r_module.m_nQuakeDelay, 250u);
    EXPECT_EQ(r_module.m_nBumpRemaining, 0u);
}

TEST_F(EffectObjectTest, RowsThirtyNineAndFortyTurnToThePlayersCreature)
{
    CQDCCreature* l_pPlayer = Make<CQDCCreature>(0x80000500u);
    l_pPlayer->SetPosition(10.0f, 3.0f, 0.0f);
    // The creature must be placed and made the player's before any effect is positioned, because
    // the effect turns towards it during SetPosition.
    App().SetPlayerCreatureId(l_pPlayer->m_idSelf);
    struct Case {
        uint16_t row;
        Vector point;
        Vector facing;  // where the model's forward axis ends up
    };
    // The expected facing is the unit vector from the point to the creature at (10, 3). From (0,
    // 3) the offset (10, 0) gives (1, 0); from (10, 8) the offset (0, -5) gives (0, -1). Row 0
    // doesn't turn and keeps the default forward axis.
    const Case l_cases[] = {
        {40, Vector{0.0f, 3.0f, 0.0f}, Vector{1.0f, 0.0f, 0.0f}},
        {40, Vector{10.0f, 8.0f, 0.0f}, Vector{0.0f, -1.0f, 0.0f}},
        // Standing on the creature: no direction to turn to.
        {40, Vector{10.0f, 3.0f, 0.0f}, Vector{0.0f, 1.0f, 0.0f}},
        {0, Vector{0.0f, 3.0f, 0.0f}, Vector{0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : l_cases) {
        CQDCVisualEffectObject* l_pEffect = Kept(c.row);
        l_pEffect->SetPosition(c.point);
        const Vector l_vForward =
            RotateVectorByQuaternion(l_pEffect->GetEffectGob()->GetOrientation(), Vector{0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(l_vForward.x, c.facing.x, 1e-5f) << "row " << c.row << " at " << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(l_vForward.y, c.facing.y, 1e-5f) << "row " << c.row << " at " << c.point.x << ", " << c.point.y;
        EXPECT_FLOAT_EQ(l_pEffect->GetEffectGob()->GetPosition().x, c.point.x);
        // The white highlight the effect models carry is not on these rows.
        EXPECT_EQ(l_pEffect->GetEffectModel()->m_abTintEnabled[3], c.row == 40 ? 0 : 1) << "row " << c.row;
    }
    App().SetPlayerCreatureId(QD_OBJECT_INVALID);
}

TEST_F(EffectObjectTest, TheWalkMarkerIsOneObjectRestartedAtEachNewPlace)
{
    CQDCWalkOrder l_order;
    CQDCVisualEffectObject* l_pMarker = l_order.ShowMarker(Vector{3.0f, 4.0f, 0.0f}, AreaScene());
    ASSERT_NE(l_pMarker, nullptr);
    // Counted after the first showing, so the same count after the second proves that no further
    // entry was added.
    const int32_t l_nListed = AIList().GetCount();
    ASSERT_TRUE(AIList().HasObject(l_pMarker->m_idSelf));
    EXPECT_EQ(l_pMarker->GetEffectGob()->GetScene(), AreaScene());
    EXPECT_EQ(l_pMarker->GetEffectGob()->GetAnimateAlways(), 1);
    // Its impact loops while it shows.
    EXPECT_EQ(LastRun(l_pMarker->GetEffectGob())->m_nFlags & AnimRun::kPlayOnce, 0);
    // Although the impact loops, the marker is done after 1000 ms and leaves the scene; it isn't
    // deleted, which lets the next call return the same pointer.
    Frame(1000);
    EXPECT_EQ(l_pMarker->m_bDone, 1);
    EXPECT_EQ(l_pMarker->GetEffectGob()->GetScene(), nullptr);

    // Leaves the marker idle for far longer than an impact lasts, so a timer that kept running
    // would end the next showing early.
    Frame(5000);
    EXPECT_EQ(l_order.ShowMarker(Vector{8.0f, 9.0f, 0.0f}, AreaScene()), l_pMarker);
    EXPECT_EQ(AIList().GetCount(), l_nListed);
    EXPECT_EQ(l_pMarker->m_bDone, 0);
    EXPECT_EQ(l_pMarker->m_nPhase, 1);
    EXPECT_EQ(l_pMarker->GetEffectGob()->GetScene(), AreaScene());
    EXPECT_FLOAT_EQ(l_pMarker->GetEffectGob()->GetPosition().x, 8.0f);
    // The time it stood done does not count against its new impact.
    Frame(999);
    EXPECT_EQ(l_pMarker->m_bDone, 0);
    Frame(1);
    EXPECT_EQ(l_pMarker->m_bDone, 1);
}

}  // namespace
}  // namespace qdv::test
