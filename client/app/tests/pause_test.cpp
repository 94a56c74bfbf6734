// Game pause and time stop: which clock each object follows, and the calendar across a pause.
#include "clientfixture.h"
#include "gamerules/qdworldtimer.h"

namespace qdv::test {
namespace {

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
        for (CQDWorldTimer* l_pTimer : {r_in.m_pWorldTimer, r_in.m_pPauseTimer, r_in.m_pTimeStopTimer}) {
            l_pTimer->Update();
        }
    }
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

    void Advance(uint32_t a_nMs) { m_clock.m_nValue += int64_t{a_nMs} * 1000; }
    static std::unique_ptr<std::vector<uint32_t>> Ids(std::vector<uint32_t> a_ids)
    {
        return std::make_unique<std::vector<uint32_t>>(std::move(a_ids));
    }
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

    r_in.SetPauseState(1, 1, Ids({kExempt, kExempt}));
    EXPECT_EQ(r_in.GetPauseState(), 1);
    ASSERT_NE(r_in.m_pPauseExempt, nullptr);
    EXPECT_EQ(r_in.m_pPauseExempt->size(), 1u);
    EXPECT_EQ(r_in.GetActiveTimer(kExempt), r_in.m_pPauseTimer);
    EXPECT_EQ(r_in.GetActiveTimer(kOther), r_in.m_pWorldTimer);
    EXPECT_EQ(r_in.GetActiveTimer(CQDClientAppInternal::kInvalidObjectId), r_in.m_pWorldTimer);
    EXPECT_EQ(r_in.m_pModule->GetCurrentArea()->m_bScenePaused, 1);
    EXPECT_TRUE(r_in.m_pWorldTimer->IsPaused());

    // A second switch-on changes nothing, not even the exempt list.
    r_in.SetPauseState(1, 1, Ids({kOther}));
    EXPECT_EQ(r_in.GetActiveTimer(kOther), r_in.m_pWorldTimer);

    r_in.SetPauseState(2, 1, Ids({kExempt}));
    EXPECT_EQ(r_in.GetPauseState(), 2);
    EXPECT_EQ(r_in.GetActiveTimer(kExempt), r_in.m_pTimeStopTimer);
    EXPECT_EQ(r_in.GetActiveTimer(kOther), r_in.m_pWorldTimer);
    EXPECT_TRUE(r_in.m_pPauseTimer->IsPaused());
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
    EXPECT_TRUE(r_in.m_pPauseExempt->empty());
    EXPECT_EQ(r_in.GetActiveTimer(kExempt), r_in.m_pWorldTimer);
}

TEST_F(PauseTest, WithoutAnExemptListEveryObjectIsSpared)
{
    CQDClientAppInternal& r_in = Internal();
    r_in.SetPauseState(2, 1, nullptr);
    EXPECT_EQ(r_in.m_pPauseExempt, nullptr);
    EXPECT_EQ(r_in.GetActiveTimer(5), r_in.m_pTimeStopTimer);
    EXPECT_EQ(r_in.TestPauseFlags(3), 2);
}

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

}  // namespace
}  // namespace qdv::test
