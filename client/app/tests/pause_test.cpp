// Game pause and time stop: which clock each object follows, and the calendar across a pause.
#include "clientfixture.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"

namespace qdv::test {
namespace {

// Switches the game pause (kind 1) and the time stop (kind 2) on and off and checks which clock an
// object is given. Objects in the exempt list follow the pause clock, or the time stop clock while
// a time stop holds; the others stay on the world clock, which stands still. Time moves only when
// a test advances the fixture's clock value, and a timer takes that step in at its next update.
// The first fixture supplies timers, module and area, the second adds three creatures and the
// in-game GUI, and the parameterised ones repeat one scenario over several cases.
class PauseTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        CQDClientAppInternal& r_in = Internal();
        r_in.m_pWorldTimer = new CQDWorldTimer();
        r_in.m_pPauseTimer = new CQDWorldTimer();
        r_in.m_pTimeStopTimer = new CQDWorldTimer();
        r_in.m_pModule = new CQDCModule();
        r_in.m_pModule->SetCurrentArea(new CQDCArea());
        // One update each, with no time advanced in between, starts the three clocks from the same
        // reading. The calendar test relies on this when it compares them after a pause.
        for (CQDWorldTimer* l_pTimer : {r_in.m_pWorldTimer, r_in.m_pPauseTimer, r_in.m_pTimeStopTimer}) {
            l_pTimer->Update();
        }
    }
    // The pointers are cleared once their objects are deleted, so that the base teardown, which
    // runs last, does not find pointers to freed timers or a freed module.
    void TearDown() override
    {
        CQDClientAppInternal& r_in = Internal();
        delete r_in.m_pWorldTimer;
        delete r_in.m_pPauseTimer;
        delete r_in.m_pTimeStopTimer;
        delete r_in.m_pModule;
        r_in.m_pWorldTimer = r_in.m_pPauseTimer = r_in.m_pTimeStopTimer = nullptr;
        r_in.m_pModule = nullptr;
        ClientTest::TearDown();
    }

    // The clock value is in microseconds. The argument is widened before the multiplication
    // because a 32-bit product would wrap above 4,294,967 ms, a little over 71 minutes.
    void Advance(uint32_t a_nMs) { m_clock.m_nValue += int64_t{a_nMs} * 1000; }
    // Makes a new list for each call, since the list is passed on as a unique_ptr and cannot be
    // used for a second switch.
    static std::unique_ptr<std::vector<uint32_t>> Ids(std::vector<uint32_t> a_ids)
    {
        return std::make_unique<std::vector<uint32_t>>(std::move(a_ids));
    }
    // Returns day and time of day in milliseconds as a pair, so one comparison covers both.
    std::pair<uint32_t, uint32_t> WorldTime(const CQDWorldTimer* a_pTimer)
    {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        a_pTimer->GetWorldTime(&l_nDay, &l_nTime);
        return {l_nDay, l_nTime};
    }
};

TEST_F(PauseTest, EachPauseKindSparesOnlyItsExemptObjects)
{
    CQDClientAppInternal& r_in = Internal();
    constexpr uint32_t kExempt = 7;
    constexpr uint32_t kOther = 8;
    EXPECT_EQ(r_in.GetActiveTimer(kExempt), r_in.m_pWorldTimer);

    // The id is given twice on purpose: the stored list must hold it once.
    r_in.SetPauseState(1, 1, Ids({kExempt, kExempt}));
    EXPECT_EQ(r_in.GetPauseState(), 1);
    ASSERT_NE(r_in.m_pPauseExempt, nullptr);
    EXPECT_EQ(r_in.m_pPauseExempt->size(), 1u);
    EXPECT_EQ(r_in.GetActiveTimer(kExempt), r_in.m_pPauseTimer);
    EXPECT_EQ(r_in.GetActiveTimer(kOther), r_in.m_pWorldTimer);
    // The invalid id gets the world clock even while a pause is on.
    EXPECT_EQ(r_in.GetActiveTimer(CQDClientAppInternal::kInvalidObjectId), r_in.m_pWorldTimer);
    EXPECT_EQ(r_in.m_pModule->GetCurrentArea()->m_bScenePaused, 1);
    EXPECT_TRUE(r_in.m_pWorldTimer->IsPaused());

    // A second switch-on changes nothing, not even the exempt list.
    r_in.SetPauseState(1, 1, Ids({kOther}));
    EXPECT_EQ(r_in.GetActiveTimer(kOther), r_in.m_pWorldTimer);

    // With both kinds on, the time stop wins: the state reads 2, the exempt object changes to the
    // time stop clock, and the pause clock is itself paused.
    r_in.SetPauseState(2, 1, Ids({kExempt}));
    EXPECT_EQ(r_in.GetPauseState(), 2);
    EXPECT_EQ(r_in.GetActiveTimer(kExempt), r_in.m_pTimeStopTimer);
    EXPECT_EQ(r_in.GetActiveTimer(kOther), r_in.m_pWorldTimer);
    EXPECT_TRUE(r_in.m_pPauseTimer->IsPaused());
    // Only the time stop has shown feedback; the game pause switched on earlier added none.
    EXPECT_EQ(r_in.m_aFeedbackShown, (std::vector<uint16_t>{205}));

    // Ending the time stop under the game pause keeps the world frozen.
    r_in.SetPauseState(2, 0, Ids({kExempt}));
    EXPECT_EQ(r_in.GetPauseState(), 1);
    EXPECT_TRUE(r_in.m_pWorldTimer->IsPaused());
    EXPECT_EQ(r_in.m_pModule->GetCurrentArea()->m_bScenePaused, 1);
    EXPECT_EQ(r_in.GetActiveTimer(kExempt), r_in.m_pPauseTimer);
    EXPECT_EQ(r_in.m_aFeedbackShown, (std::vector<uint16_t>{205, 206}));

    r_in.SetPauseState(1, 0, nullptr);
    EXPECT_EQ(r_in.GetPauseState(), 0);
    EXPECT_FALSE(r_in.m_pWorldTimer->IsPaused());
    EXPECT_EQ(r_in.m_pModule->GetCurrentArea()->m_bScenePaused, 0);
    // The list is left empty, not null. The difference matters, because a null list spares every
    // object.
    EXPECT_TRUE(r_in.m_pPauseExempt->empty());
    EXPECT_EQ(r_in.GetActiveTimer(kExempt), r_in.m_pWorldTimer);
}

TEST_F(PauseTest, WithoutAnExemptListEveryObjectIsSpared)
{
    CQDClientAppInternal& r_in = Internal();
    r_in.SetPauseState(2, 1, nullptr);
    EXPECT_EQ(r_in.m_pPauseExempt, nullptr);
    EXPECT_EQ(r_in.GetActiveTimer(5), r_in.m_pTimeStopTimer);
    // The argument is a mask over the kinds that are on: with only the time stop on, 3 gives 2.
    EXPECT_EQ(r_in.TestPauseFlags(3), 2);
}

// The clock is paused at 1000 ms and 60000 ms pass, yet the reading stays put, even through an
// update. After the pause another 500 ms adds exactly 500, so the minute spent paused never enters
// the calendar.
TEST_F(PauseTest, CalendarGoesOnFromTheFrozenReadingAfterTheGamePause)
{
    CQDClientAppInternal& r_in = Internal();
    Advance(1000);
    r_in.m_pWorldTimer->Update();
    r_in.SetPauseState(1, 1, Ids({1}));
    const auto l_frozen = WorldTime(r_in.m_pWorldTimer);
    Advance(60000);
    r_in.m_pWorldTimer->Update();
    EXPECT_EQ(WorldTime(r_in.m_pWorldTimer), l_frozen);
    r_in.SetPauseState(1, 0, nullptr);
    EXPECT_EQ(WorldTime(r_in.m_pWorldTimer), l_frozen);
    // The clocks that spared objects followed read the same once the pause is over.
    EXPECT_EQ(WorldTime(r_in.m_pPauseTimer), l_frozen);
    EXPECT_EQ(WorldTime(r_in.m_pTimeStopTimer), l_frozen);
    Advance(500);
    r_in.m_pWorldTimer->Update();
    const auto l_later = WorldTime(r_in.m_pWorldTimer);
    EXPECT_EQ(l_later.first, l_frozen.first);
    EXPECT_EQ(l_later.second, l_frozen.second + 500);
}

// The same with creatures in the client's world and the in-game GUI up.
class PauseWorldTest : public PauseTest {
protected:
    static constexpr uint32_t kPlayer = 0x80000001u;
    static constexpr uint32_t kExempt = 0x80000002u;
    static constexpr uint32_t kNeighbour = 0x80000003u;

    void SetUp() override
    {
        PauseTest::SetUp();
        CQDClientAppInternal& r_in = Internal();
        // The fixture owns the array, the GUI and the play options; the client internals only get
        // raw pointers to them, which TearDown has to clear.
        m_pObjects = std::make_unique<CQDGameObjectArray>();
        r_in.m_pGameObjects = m_pObjects.get();
        r_in.m_nPlayerCreatureId = kPlayer;
        r_in.m_pGuiInGame = &m_gui;
        r_in.m_pPlayOptions = &m_playOptions;
        for (uint32_t l_nId : {kPlayer, kExempt, kNeighbour}) {
            auto* l_pCreature = new CQDCCreature(l_nId);
            // The model object has to exist before GetAnimBase is used to name its model on the
            // next line.
            l_pCreature->m_pModel = std::make_unique<CQDCAnimBase>();
            l_pCreature->GetAnimBase()->SetModel("c_dummy");
            ASSERT_EQ(l_pCreature->Register(m_pObjects.get()), CQDGameObjectArray::RESULT_OK);
        }
    }
    void TearDown() override
    {
        CQDClientAppInternal& r_in = Internal();
        r_in.m_pGuiInGame = nullptr;
        r_in.m_pPlayOptions = nullptr;
        r_in.m_pGameObjects = nullptr;
        // The array goes before the base teardown deletes the module, the area and the timers.
        m_pObjects.reset();
        PauseTest::TearDown();
    }

    CQDCCreature* Creature(uint32_t a_nId) { return App().GetClientCreature(a_nId); }
    // One client frame of a_nMs: the clocks step as the frame steps them (the world timer only
    // without a pause, the pause timer only without a time stop), then every creature's model
    // plays for the step of the clock it follows, in the area's scene.
    void Frame(uint32_t a_nMs)
    {
        CQDClientAppInternal& r_in = Internal();
        Advance(a_nMs);
        if (r_in.TestPauseFlags(3) == 0) {
            r_in.m_pWorldTimer->Update();
        }
        if (r_in.TestPauseFlags(2) == 0) {
            r_in.m_pPauseTimer->Update();
        }
        r_in.m_pTimeStopTimer->Update();
        for (uint32_t l_nId : {kPlayer, kExempt, kNeighbour}) {
            // The step of the last update in seconds: a 40 ms frame gives 40000 microseconds, so
            // 0.04.
            const float l_fSeconds =
                static_cast<float>(r_in.GetActiveTimer(l_nId)->GetMicrosecondsSinceUpdate()) * 1e-6f;
            r_in.m_pModule->GetCurrentArea()->AdvanceAnimation(*Creature(l_nId)->GetAnimBase(), l_fSeconds);
        }
    }
    float Played(uint32_t a_nId) { return Creature(a_nId)->GetAnimBase()->m_fAnimationTime; }
    std::pair<uint32_t, uint32_t> ObjectTime(uint32_t a_nId)
    {
        return {Creature(a_nId)->m_nWorldDay, Creature(a_nId)->m_nWorldTime};
    }

    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    CQDGuiInGame m_gui;
    CQDPlayOptions m_playOptions;
};

struct PauseKindsCase {
    const char* m_pName;
    std::vector<uint8_t> m_kinds;  // switched on in this order, off in the reverse one
};

// GoogleTest finds this overload through the namespace of the type and prints the case's name in
// place of its raw bytes.
void PrintTo(const PauseKindsCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class PauseKindsTest : public PauseWorldTest, public ::testing::WithParamInterface<PauseKindsCase> {};

TEST_P(PauseKindsTest, TheExemptCreatureKeepsMovingWhileItsNeighboursAndTheWorldClockStandStill)
{
    CQDClientAppInternal& r_in = Internal();
    // A frame without a pause gives all models the same played time to start from, which the later
    // checks compare against.
    Frame(40);
    const float l_fBefore = Played(kExempt);
    EXPECT_FLOAT_EQ(Played(kNeighbour), l_fBefore);

    for (uint8_t l_nKind : GetParam().m_kinds) {
        r_in.SetPauseState(l_nKind, 1, Ids({kExempt}));
    }
    EXPECT_EQ(Creature(kExempt)->GetAnimBase()->AnimatesWhilePaused(), 1);
    EXPECT_EQ(Creature(kNeighbour)->GetAnimBase()->AnimatesWhilePaused(), 0);
    // Holds before any frame has run: switching the pause on already gives the creature the time
    // of its new clock.
    EXPECT_EQ(ObjectTime(kExempt), WorldTime(r_in.GetActiveTimer(kExempt)));
    // Only an object of the list is refreshed.
    r_in.RefreshExemptObject(kNeighbour);
    EXPECT_EQ(Creature(kNeighbour)->GetAnimBase()->AnimatesWhilePaused(), 0);

    const auto l_frozen = WorldTime(r_in.m_pWorldTimer);
    for (int i = 0; i < 3; ++i) {
        Frame(40);
    }
    // Three frames of 40 ms make 0.12 s. The tolerance allows for rounding in the summed float
    // steps.
    EXPECT_NEAR(Played(kExempt), l_fBefore + 0.12f, 1e-5f);
    EXPECT_FLOAT_EQ(Played(kNeighbour), l_fBefore);
    EXPECT_FLOAT_EQ(Played(kPlayer), l_fBefore);
    EXPECT_EQ(WorldTime(r_in.m_pWorldTimer), l_frozen);

    const std::vector<uint8_t>& r_kinds = GetParam().m_kinds;
    // Runs backwards and stops before index 0, whose kind is ended after the loop. For {1, 2} the
    // body runs once, with i = 1; for a single kind it does not run at all.
    for (size_t i = r_kinds.size(); i-- > 1;) {
        // Ending the time stop under the game pause: the world stays frozen, the spared creature
        // moves on by the pause clock.
        r_in.SetPauseState(r_kinds[i], 0, Ids({kExempt}));
        // Read after the switch-off, so the 0.04 s expected next is the frame's step alone.
        const float l_fPlayed = Played(kExempt);
        Frame(40);
        EXPECT_NEAR(Played(kExempt), l_fPlayed + 0.04f, 1e-5f);
        EXPECT_FLOAT_EQ(Played(kNeighbour), l_fBefore);
        EXPECT_EQ(WorldTime(r_in.m_pWorldTimer), l_frozen);
    }
    r_in.SetPauseState(r_kinds[0], 0, nullptr);
    EXPECT_EQ(r_in.GetPauseState(), 0);
    // Handed back to the world clock: the model no longer plays through a pause, and the time the
    // object reads on from is the world's, which goes on from the frozen reading.
    EXPECT_EQ(Creature(kExempt)->GetAnimBase()->AnimatesWhilePaused(), 0);
    EXPECT_EQ(WorldTime(r_in.m_pWorldTimer), l_frozen);
    EXPECT_EQ(ObjectTime(kExempt), l_frozen);
    Frame(40);
    // Only the 40 ms of this frame are added. The frames that passed during the pause are not made
    // up for, neither here nor in the world clock below.
    EXPECT_NEAR(Played(kNeighbour), l_fBefore + 0.04f, 1e-5f);
    EXPECT_EQ(WorldTime(r_in.m_pWorldTimer), std::make_pair(l_frozen.first, l_frozen.second + 40));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PauseKindsTest,
                         ::testing::Values(PauseKindsCase{"GamePause", {1}}, PauseKindsCase{"TimeStop", {2}},
                                           PauseKindsCase{"GamePauseThenTimeStop", {1, 2}}),
                         [](const ::testing::TestParamInfo<PauseKindsCase>& a_info) {
                             // GoogleTest builds the test names from this, so each case name must
                             // be unique and made of letters, digits or underscores.
                             return std::string(a_info.param.m_pName);
                         });

struct PauseIndicatorCase {
    const char* m_pName;
    uint8_t m_nKind;
    // 0 no list, 1 a list without the player's creature, 2 one with it.
    int m_nList;
    int32_t m_bDisabled;
    int32_t m_bShown;
};

void PrintTo(const PauseIndicatorCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class PauseIndicatorTest : public PauseWorldTest, public ::testing::WithParamInterface<PauseIndicatorCase> {};

TEST_P(PauseIndicatorTest, ShowsOnlyWhenThePlayersCreatureStandsStill)
{
    const PauseIndicatorCase& r_case = GetParam();
    CQDClientAppInternal& r_in = Internal();
    m_playOptions.m_bPauseIndicatorDisabled = r_case.m_bDisabled;
    // Stays null for list kind 0. That spares everyone, the player's creature too, so no indicator
    // is expected in that case.
    std::unique_ptr<std::vector<uint32_t>> l_pList;
    if (r_case.m_nList == 1) {
        l_pList = Ids({kExempt});
    } else if (r_case.m_nList == 2) {
        l_pList = Ids({kExempt, kPlayer});
    }
    r_in.SetPauseState(r_case.m_nKind, 1, std::move(l_pList));
    // Each kind has its own notice bit, 2 for the game pause and 4 for the time stop. The bit is
    // set even when the indicator stays hidden, as in the case where the play options disable it.
    const uint32_t l_nNotice = r_case.m_nKind == 2 ? 4u : 2u;
    EXPECT_EQ(m_gui.m_bPauseIndicatorShown, r_case.m_bShown);
    EXPECT_EQ(m_gui.m_nPauseNotices, l_nNotice);

    r_in.SetPauseState(r_case.m_nKind, 0, nullptr);
    EXPECT_EQ(m_gui.m_bPauseIndicatorShown, 0);
    EXPECT_EQ(m_gui.m_nPauseNotices, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseIndicatorTest,
                         ::testing::Values(PauseIndicatorCase{"PlayerStandsStill", 1, 1, 0, 1},
                                           PauseIndicatorCase{"TimeStopPlayerStandsStill", 2, 1, 0, 1},
                                           PauseIndicatorCase{"PlayerSpared", 1, 2, 0, 0},
                                           PauseIndicatorCase{"NoListSparesEveryone", 2, 0, 0, 0},
                                           PauseIndicatorCase{"DisabledByPlayOptions", 1, 1, 1, 0}),
                         [](const ::testing::TestParamInfo<PauseIndicatorCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(PauseWorldTest, ThePortraitShowsTheButtonOfTheKindThatHolds)
{
    CQDClientAppInternal& r_in = Internal();
    // Kind 2 is the time stop, kind 1 the game pause; the portrait's button bits are 2 and 4.
    r_in.SetPauseState(2, 1, Ids({kExempt}));
    EXPECT_EQ(m_gui.m_nBarButtonsShown, CQDGuiInGame::kBarTimeStop);
    // The second kind adds its button and leaves the first in place, unlike the clocks, where the
    // time stop alone decides.
    r_in.SetPauseState(1, 1, Ids({kExempt}));
    EXPECT_EQ(m_gui.m_nBarButtonsShown, CQDGuiInGame::kBarTimeStop | CQDGuiInGame::kBarPause);
    r_in.SetPauseState(2, 0, nullptr);
    EXPECT_EQ(m_gui.m_nBarButtonsShown, CQDGuiInGame::kBarPause);
    r_in.SetPauseState(1, 0, nullptr);
    EXPECT_EQ(m_gui.m_nBarButtonsShown, 0u);
}

TEST_F(PauseWorldTest, BothNoticesStayOnUntilTheirOwnKindEnds)
{
    CQDClientAppInternal& r_in = Internal();
    r_in.SetPauseState(1, 1, Ids({kExempt}));
    r_in.SetPauseState(2, 1, Ids({kExempt}));
    // Both notice bits together: 2 for the game pause plus 4 for the time stop.
    EXPECT_EQ(m_gui.m_nPauseNotices, 6u);
    r_in.SetPauseState(2, 0, Ids({kExempt}));
    EXPECT_EQ(m_gui.m_nPauseNotices, 2u);
    // The game pause still holds and the player's creature is not in the list, so the indicator
    // stays up after the time stop ends.
    EXPECT_EQ(m_gui.m_bPauseIndicatorShown, 1);
}

}  // namespace
}  // namespace qdv::test
