/*
 * Checks the level-up, time-stop and pause buttons that hang on the party bar of the in-game HUD.
 * The fixture first writes small GUI models into the test install, then builds the HUD and loads
 * the bar, because a button gets its model and parent from a bar that has one. The tests send
 * notices and pause changes to the HUD and compare two things: the bit mask of wanted buttons and
 * the models really loaded. These can differ, as the mask also changes while the HUD is hidden or
 * has no party bar. Further tests follow clicks to sent messages and the level-up value to an open
 * character sheet.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "hudflowsfixture.h"
#include "lumarin/texture.h"
#include "testsupport/guimodelwriter.h"

namespace hud_test {
namespace {

class PortraitButtonsTest : public HudFlowsTest {
public:
    void SetUp() override
    {
        // The base goes first, since the model files below are written into its install.
        HudFlowsTest::SetUp();
        // The party bar's model with the node the buttons hang on, and the three buttons.
        qdv::test::GuiModel l_bar;
        l_bar.m_sName = "tst_partybar";
        l_bar.m_quads.push_back(qdv::test::GuiQuad{});
        l_bar.m_nodes.push_back(qdv::test::GuiNode{"Portrait", 10.0f, 10.0f, 0.0f});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_install, l_bar));
        // These files must exist before a button is shown, as showing it loads its model by name.
        for (const char* l_pName : {"CTL_BTN_PB_LVLUP", "CTL_BTN_PB_TMSTP", "CTL_BTN_PB_PAUSE", "GUI_empty"}) {
            qdv::test::GuiModel l_button;
            l_button.m_sName = l_pName;
            l_button.m_quads.push_back(qdv::test::GuiQuad{});
            l_button.m_states = {"up", "down"};
            ASSERT_TRUE(qdv::test::WriteGuiModel(m_install, l_button));
        }
        ASSERT_EQ(Hud().Build(), 1);
        ASSERT_NE(Hud().m_pPartyBar, nullptr);
        // Replaces whatever model the bar had after Build with the small one written above, which
        // has the "Portrait" node.
        Hud().m_pPartyBar->LoadModel("tst_partybar");
        ASSERT_NE(Hud().m_pPartyBar->m_pModel, nullptr) << "the buttons hang on the party bar's model";
    }
    void TearDown() override
    {
        // The models go with the HUD's panels; then the engine's shared empty texture they used.
        Hud().Teardown();
        ReleaseEmptyTexture();
        // The base goes last, after the HUD has let go of its panels.
        HudFlowsTest::TearDown();
    }
};

TEST_F(PortraitButtonsTest, TheSameLevelUpNoticeTwicePlaysTheSoundOnce)
{
    Hud().SetLevelUpAvailable(1);
    // The repeated notice finds the button already up, so it must neither play the sound again nor
    // disturb the button.
    Hud().SetLevelUpAvailable(1);
    EXPECT_EQ(SoundsNamed("gui_level_up"), 1);
    // Compares the whole mask, so a stray bit of another button would fail too.
    EXPECT_EQ(Hud().m_nBarButtonsShown, CQDGuiInGame::kBarLevelUp);
    EXPECT_NE(Hud().m_levelUpButton.m_pModel, nullptr);
    EXPECT_EQ(Hud().m_levelUpButton.m_pParent, Hud().m_pPartyBar.get());
    EXPECT_EQ(Hud().m_levelUpButton.m_pModel->GetName(), std::string("CTL_BTN_PB_LVLUP"));

    // The notice taken back removes the button.
    Hud().SetLevelUpAvailable(0);
    EXPECT_EQ(Hud().m_levelUpButton.m_pModel, nullptr);
    EXPECT_EQ(Hud().m_levelUpButton.m_pParent, nullptr);
    EXPECT_EQ(Hud().m_nBarButtonsShown, 0u);
    // Still one: taking the notice back is silent.
    EXPECT_EQ(SoundsNamed("gui_level_up"), 1);
}

TEST_F(PortraitButtonsTest, ANoticeWhileHiddenWaitsForShowAll)
{
    Hud().HideAll();
    Hud().SetLevelUpAvailable(3);
    // While hidden, the wish is kept as a bit and no model is loaded. ShowAll then turns the kept
    // bit into a button.
    EXPECT_EQ(Hud().m_nBarButtonsShown & CQDGuiInGame::kBarLevelUp, CQDGuiInGame::kBarLevelUp);
    EXPECT_EQ(Hud().m_levelUpButton.m_pModel, nullptr);
    Hud().ShowAll();
    EXPECT_NE(Hud().m_levelUpButton.m_pModel, nullptr);
}

TEST_F(PortraitButtonsTest, HidingSeveralButtonsAnswersTheOnesLeft)
{
    Hud().ShowBarButtons(CQDGuiInGame::kBarPause);
    ASSERT_NE(Hud().m_pauseButton.m_pModel, nullptr);
    // The time-stop button was never shown. Naming it in the mask does no harm, and the result is
    // the mask of what remains, here 0.
    EXPECT_EQ(Hud().HideBarButtons(CQDGuiInGame::kBarTimeStop | CQDGuiInGame::kBarPause), 0u);
    EXPECT_EQ(Hud().m_pauseButton.m_pModel, nullptr);

    Hud().SetLevelUpAvailable(1);
    Hud().ShowBarButtons(CQDGuiInGame::kBarPause);
    // Mask 6 covers the pause bit but not the level-up bit. With both shown, removing 6 leaves
    // level-up, whose model must stay loaded.
    EXPECT_EQ(Hud().HideBarButtons(6), CQDGuiInGame::kBarLevelUp);
    EXPECT_NE(Hud().m_levelUpButton.m_pModel, nullptr);
}

// A plain TEST with a HUD that was never built, so there is no bar to hang a button on.
TEST(PortraitButtonsAlone, WithoutAPartyBarOnlyTheBitsChange)
{
    CQDGuiInGame l_hud;
    // The result is 0 although the bit is recorded, so it must not be read as the new mask.
    EXPECT_EQ(l_hud.ShowBarButtons(CQDGuiInGame::kBarPause), 0);
    EXPECT_EQ(l_hud.m_nBarButtonsShown, CQDGuiInGame::kBarPause);
    EXPECT_EQ(l_hud.m_pauseButton.m_pModel, nullptr);
    EXPECT_EQ(l_hud.HideBarButtons(CQDGuiInGame::kBarPause), 0u);
}

// Pairs the kinds handed to OnPauseChange with the button bits they must raise.
struct PauseCase {
    const char* m_pName;
    uint32_t m_nKinds;
    uint32_t m_nBits;
};

void PrintTo(const PauseCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class PortraitPause : public PortraitButtonsTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PortraitPause, ShowsTheKindsButtonWhileItLasts)
{
    const PauseCase& r_case = GetParam();
    // The second argument tells start (1) from end (0). The same kinds are passed to both calls.
    Hud().OnPauseChange(r_case.m_nKinds, 1);
    EXPECT_EQ(Hud().m_nBarButtonsShown, r_case.m_nBits);
    // Comparing two booleans checks absence as well as presence: in the "TimeStop" case the pause
    // button must have no model.
    EXPECT_EQ(Hud().m_timeStopButton.m_pModel != nullptr, (r_case.m_nBits & CQDGuiInGame::kBarTimeStop) != 0);
    EXPECT_EQ(Hud().m_pauseButton.m_pModel != nullptr, (r_case.m_nBits & CQDGuiInGame::kBarPause) != 0);
    Hud().OnPauseChange(r_case.m_nKinds, 0);
    EXPECT_EQ(Hud().m_nBarButtonsShown, 0u);
    EXPECT_EQ(Hud().m_timeStopButton.m_pModel, nullptr);
    EXPECT_EQ(Hud().m_pauseButton.m_pModel, nullptr);
}

// Kinds combine as bits: 3 is 1 | 2 and must raise both buttons at once.
INSTANTIATE_TEST_SUITE_P(Hud, PortraitPause,
                         ::testing::Values(PauseCase{"TimeStop", 1, CQDGuiInGame::kBarTimeStop},
                                           PauseCase{"GamePause", 2, CQDGuiInGame::kBarPause},
                                           PauseCase{"Both", 3, CQDGuiInGame::kBarTimeStop | CQDGuiInGame::kBarPause}),
                         [](const ::testing::TestParamInfo<PauseCase>& a_info) { return a_info.param.m_pName; });

TEST_F(PortraitButtonsTest, TheClicksAskForTheLevelUpAndThePause)
{
    Hud().SetLevelUpAvailable(1);
    Hud().ShowBarButtons(CQDGuiInGame::kBarTimeStop | CQDGuiInGame::kBarPause);
    // The handlers are called directly, so neither pointer position nor hit testing plays a part.
    Hud().m_levelUpButton.m_click();
    Hud().m_pauseButton.m_click();
    Hud().m_timeStopButton.m_click();
    EXPECT_EQ(Sent(29, 4), 1u);
    EXPECT_EQ(Sent(6, 24), 1u);
    // One message from each of the first two buttons makes 2, so neither the third click nor
    // showing the buttons sent anything.
    EXPECT_EQ(SentAll(), 2u) << "the time-stop button sends nothing";
}

TEST_F(PortraitButtonsTest, AnOpenSheetOfThePlayerHearsTheNotice)
{
    // The sheet is opened before the notice, so the value must be pushed to it rather than read on
    // opening.
    Hud().ShowCharacterSheet(kPlayer);
    ASSERT_NE(Hud().m_pCharacterSheet, nullptr);
    Hud().SetLevelUpAvailable(2);
    // The sheet gets the number itself, 2, not a mere yes or no.
    EXPECT_EQ(Hud().m_pCharacterSheet->m_nLevelUpValue, 2);
    Hud().SetLevelUpAvailable(0);
    EXPECT_EQ(Hud().m_pCharacterSheet->m_nLevelUpValue, 0);
}

}  // namespace
}  // namespace hud_test
