// The game master's task bar: the difficulty the server reports moves the slider without an echo,
// the manifest switch alternates its messages, and the trigger and pause captions follow the real
// states.
#include "clientpanels/paneldmtaskbar.h"

#include "dmfixture.h"

namespace dm_test {
namespace {

class TaskBarTest : public DmPanelTest {};

TEST_F(TaskBarTest, ADifficultyFromTheServerMovesTheSliderWithoutSending)
{
    CPanelDMTaskBar l_bar;
    EXPECT_EQ(l_bar.m_difficulty.m_nPosition, CPanelDMTaskBar::kDefaultDifficulty);
    l_bar.SetDifficultyFromServer(4);
    EXPECT_EQ(l_bar.m_difficulty.m_nPosition, 4);
    EXPECT_EQ(l_bar.m_difficulty.m_nTooltipStrRef, CPanelDMTaskBar::kTooltipDifficulty + 4);
    // The same value again moves nothing and leaves no mark behind.
    l_bar.SetDifficultyFromServer(4);
    EXPECT_TRUE(m_pMessage->m_aSent.empty());
    // The game master's own move is sent.
    l_bar.m_difficulty.SetPosition(1, 1);
    ASSERT_EQ(m_pMessage->Count(31, 17), 1u);
    EXPECT_EQ(DmPayload(m_pMessage->Sent(31, 17)[0]), Le32(1));
    // Out of range from the server: held at the last difficulty.
    l_bar.SetDifficultyFromServer(9);
    EXPECT_EQ(l_bar.m_nSliderValue, l_bar.m_nSliderMaximum);
    EXPECT_EQ(m_pMessage->Count(31, 17), 1u);
}

TEST_F(TaskBarTest, ManifestTwiceSendsManifestThenInvisible)
{
    m_pPlayer->m_bInvisible = 1;
    CPanelDMTaskBar l_bar;
    EXPECT_EQ(l_bar.m_nManifestCaption, CPanelDMTaskBar::kCaptionInvisible);
    l_bar.ToggleManifest();
    EXPECT_EQ(l_bar.m_nManifestCaption, CPanelDMTaskBar::kCaptionManifest);
    EXPECT_EQ(m_pPlayer->m_bInvisible, 0);
    l_bar.ToggleManifest();
    EXPECT_EQ(l_bar.m_nManifestCaption, CPanelDMTaskBar::kCaptionInvisible);
    EXPECT_EQ(Minors(31), (std::vector<uint8_t>{48, 49}));
    for (const qdv::test::RecordedMessage& r_message : m_pMessage->m_aSent) {
        EXPECT_EQ(DmPayload(r_message), Le32(0x7f000000u));
    }
}

TEST_F(TaskBarTest, AManifestCreatureStartsWithTheManifestCaption)
{
    m_pPlayer->m_bInvisible = 0;
    CPanelDMTaskBar l_bar;
    EXPECT_EQ(l_bar.m_nManifestCaption, CPanelDMTaskBar::kCaptionManifest);
    l_bar.ToggleManifest();
    EXPECT_EQ(Minors(31), (std::vector<uint8_t>{49}));
}

TEST_F(TaskBarTest, TriggerCaptionsFollowTheOutlines)
{
    CPanelDMTaskBar l_bar;
    EXPECT_EQ(l_bar.m_nTriggerCaption, CPanelDMTaskBar::kCaptionTriggersHidden);
    EXPECT_EQ(App().IsTriggerDisplayOn(), 0);
    l_bar.ToggleTriggers();
    EXPECT_EQ(l_bar.m_nTriggerCaption, CPanelDMTaskBar::kCaptionTriggersShown);
    EXPECT_EQ(App().IsTriggerDisplayOn(), 1);
    l_bar.ToggleTriggers();
    EXPECT_EQ(l_bar.m_nTriggerCaption, CPanelDMTaskBar::kCaptionTriggersHidden);
    EXPECT_EQ(App().IsTriggerDisplayOn(), 0);
}

TEST_F(TaskBarTest, APauseFromElsewhereRecaptionsWithinAFrame)
{
    CPanelDMTaskBar l_bar;
    l_bar.Open();
    EXPECT_EQ(l_bar.m_nPauseCaption, CPanelDMTaskBar::kCaptionRunning);
    App().SetPauseFlag(1, 1);
    m_pGui->Update(0.016f);
    EXPECT_EQ(l_bar.m_nPauseCaption, CPanelDMTaskBar::kCaptionPaused);
    App().SetPauseFlag(1, 0);
    m_pGui->Update(0.016f);
    EXPECT_EQ(l_bar.m_nPauseCaption, CPanelDMTaskBar::kCaptionRunning);
    l_bar.Close(0);
}

}  // namespace
}  // namespace dm_test
