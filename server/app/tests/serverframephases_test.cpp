// The frame's time by phase: nested phases charge only the innermost, and nothing is charged
// while the recorder is off or outside a frame.
#include <gtest/gtest.h>

#include <chrono>

#include "serverapp/serverframephases.h"

namespace {

void Spin(std::chrono::microseconds a_duration)
{
    const auto l_end = std::chrono::steady_clock::now() + a_duration;
    while (std::chrono::steady_clock::now() < l_end) {
    }
}

constexpr uint64_t kMillisecond = 1000000;  // nanoseconds

TEST(ServerFramePhases, NestedPhasesChargeTheInnermostAndAddUpToTheFrame)
{
    CServerFramePhases l_phases;
    l_phases.SetEnabled(true);
    const auto l_start = std::chrono::steady_clock::now();
    l_phases.BeginFrame();
    l_phases.Enter(CServerFramePhases::kAILevel4);
    Spin(std::chrono::milliseconds(2));
    l_phases.Enter(CServerFramePhases::kPathSearch);
    Spin(std::chrono::milliseconds(3));
    l_phases.Leave();
    Spin(std::chrono::milliseconds(1));
    l_phases.Leave();
    l_phases.Enter(CServerFramePhases::kUpdatePass);
    Spin(std::chrono::milliseconds(1));
    l_phases.Leave();
    l_phases.EndFrame();
    const uint64_t l_nFrame = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - l_start).count());

    EXPECT_GE(l_phases.Time(CServerFramePhases::kAILevel4), 3 * kMillisecond);
    EXPECT_GE(l_phases.Time(CServerFramePhases::kPathSearch), 3 * kMillisecond);
    EXPECT_GE(l_phases.Time(CServerFramePhases::kUpdatePass), 1 * kMillisecond);
    uint64_t l_nSum = 0;
    for (int l_nPhase = 0; l_nPhase < CServerFramePhases::kPhaseCount; ++l_nPhase) {
        l_nSum += l_phases.Time(l_nPhase);
    }
    EXPECT_LE(l_nSum, l_nFrame);
    EXPECT_GE(l_nSum, 7 * kMillisecond);
    // The search's time is not the AI level's as well: the level had 3 ms of its own.
    EXPECT_LT(l_phases.Time(CServerFramePhases::kAILevel4), l_nSum - l_phases.Time(CServerFramePhases::kPathSearch) + 1);
    EXPECT_EQ(l_phases.Time(CServerFramePhases::kCombatRound), 0u);

    // The next frame starts from nothing.
    l_phases.BeginFrame();
    l_phases.EndFrame();
    EXPECT_EQ(l_phases.Time(CServerFramePhases::kPathSearch), 0u);
    EXPECT_EQ(l_phases.Time(CServerFramePhases::kPhaseCount), 0u);
    EXPECT_STREQ(CServerFramePhases::Name(CServerFramePhases::kPathSearch), "path searches");
    EXPECT_STREQ(CServerFramePhases::Name(CServerFramePhases::kPhaseCount), "?");
}

TEST(ServerFramePhases, OffOrOutsideAFrameNothingIsChargedAndUnevenCallsDoNoHarm)
{
    CServerFramePhases l_phases;
    ASSERT_FALSE(l_phases.Enabled());
    {
        // Off: the scope guard of the process's recorder does nothing either.
        const CServerFramePhase l_scope(CServerFramePhases::kNetwork);
    }
    l_phases.BeginFrame();
    l_phases.Enter(CServerFramePhases::kNetwork);
    Spin(std::chrono::microseconds(500));
    l_phases.Leave();
    l_phases.EndFrame();
    EXPECT_EQ(l_phases.Time(CServerFramePhases::kNetwork), 0u);

    l_phases.SetEnabled(true);
    // Outside a frame (before the first one) nothing counts.
    l_phases.Enter(CServerFramePhases::kNetwork);
    Spin(std::chrono::microseconds(500));
    l_phases.Leave();
    EXPECT_EQ(l_phases.Time(CServerFramePhases::kNetwork), 0u);

    // Deeper than the stack keeps, more leaves than enters: the frame still closes.
    l_phases.BeginFrame();
    for (int i = 0; i < 40; ++i) {
        l_phases.Enter(i % 2 == 0 ? CServerFramePhases::kPathSearch : CServerFramePhases::kCombatRound);
    }
    Spin(std::chrono::microseconds(500));
    for (int i = 0; i < 45; ++i) {
        l_phases.Leave();
    }
    l_phases.Enter(CServerFramePhases::kUpdatePass);
    l_phases.EndFrame();
    EXPECT_GT(l_phases.Time(CServerFramePhases::kPathSearch) + l_phases.Time(CServerFramePhases::kCombatRound), 0u);
}

}  // namespace
