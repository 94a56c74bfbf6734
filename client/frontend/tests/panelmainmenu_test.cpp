// The main menu: its six captioned buttons bound from the layout, the game master's look, the
// expansion captions, the multiplayer road through the login, the movies, the first frame's
// cancel of every open panel, and Exit, pressed as a player presses it, ending the client with 0.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientfrontend/panelcampaign.h"
#include "clientfrontend/panelmainmenu.h"
#include "clientfrontend/panelmultiplayermenu.h"
#include "clientmultiplayer/panelmultilogin.h"
#include "clientpanels/panelloadgame.h"
#include "clientpanels/paneloptionspregame.h"
#include "frontendfixture.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"
#include "serverapp/qdappmanager.h"

namespace frontend_test {
namespace {

// Shows the main menu from a small PRE_MAIN layout, presses its buttons and checks which panel,
// backdrop and multiplayer flag follow. SetUp only writes the layout and the two caption models;
// the tests start the client themselves, since some must add further layouts and models first.
// Menu() reads the client's own pointer on each call, so null means the menu was given up, as
// after Exit, Load or a login that goes on. Movies and Options only hide it, and closing their
// panels shows the same menu again.
class MainMenuTest : public FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        WriteButtonLayout("PRE_MAIN",
                          {"ExitButton", "MultiButton", "LoadButton", "MoviesButton", "NewButton", "OptionsButton"},
                          {{"XP1", 10, 300, 0}, {"XP2", 10, 350, 0}});
        WriteModel(qdv::test::FlatPanelModel("CTL_XP1_TEXT", 40, 10, {1, 2, 3}));
        WriteModel(qdv::test::FlatPanelModel("CTL_XP2_TEXT", 40, 10, {3, 2, 1}));
    }
    CPanelMainMenu* Menu() { return static_cast<CPanelMainMenu*>(Internal().m_pMainMenu.get()); }
};

TEST_F(MainMenuTest, TheSixButtonsAreBoundAndExitEndsTheClientWithZero)
{
    StartClient("Disable Movies=1\n");
    // Takes the whole way through the logo sequence, where the other tests of the menu call
    // ShowMainMenu directly. The wait ends as soon as the sequence is gone and gives up after 7.6
    // s.
    Driver().StartShell();
    ASSERT_TRUE(Driver().RunUntil([&] { return App().GetLogoSequence() == nullptr; }, 7.6));
    EXPECT_EQ(Driver().TopPanelTags(), std::vector<std::string>{"pre_main"}) << "resource names are lower case";
    CPanel* l_pMenu = Driver().FindPanel("PRE_MAIN");
    ASSERT_NE(l_pMenu, nullptr);
    for (const char* l_pTag : CPanelMainMenu::kButtonTags) {
        EXPECT_NE(qdv::test::FrontEndDriver::FindControl(l_pMenu, l_pTag), nullptr) << l_pTag;
    }
    ASSERT_TRUE(Driver().Press("PRE_MAIN", "ExitButton"));
    // The press only asks for the end; the client needs some frames to act on it and to take the
    // menu down.
    Driver().Run(1.0);
    EXPECT_TRUE(Driver().HasEnded());
    EXPECT_EQ(Driver().ExitCode(), 0);
    EXPECT_EQ(Menu(), nullptr);
}

TEST_F(MainMenuTest, AGameMastersMenuHasNewAndLoadDisabledAndItsOwnBackground)
{
    StartClient();
    // Set before the menu is shown, because the menu is checked straight after it is made, with no
    // frame run.
    App().SetDungeonMasterClient(1);
    App().ShowMainMenu();
    ASSERT_NE(Menu(), nullptr);
    for (int32_t i = 0; i < CPanelMainMenu::kButtons; ++i) {
        const bool l_bDisabled = i == CPanelMainMenu::kNew || i == CPanelMainMenu::kLoad;
        EXPECT_EQ(Menu()->m_aButtons[i].IsEnabled(), l_bDisabled ? 0 : 1) << CPanelMainMenu::kButtonTags[i];
    }
    // Checks the look as well as the state: a button could refuse presses and still be drawn as
    // enabled.
    EXPECT_TRUE(Menu()->m_aButtons[CPanelMainMenu::kNew].IsShowing("disabled"));
}

struct CaptionCase {
    const char* m_pName;
    // A bit mask: 1 is the first expansion and 2 the second, so 3 shows both captions and 0
    // neither.
    uint32_t m_nExpansions;
    bool m_bFirst;
    bool m_bSecond;
};

void PrintTo(const CaptionCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class ExpansionCaptions : public MainMenuTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(ExpansionCaptions, FollowTheInstalledExpansions)
{
    StartClient();
    SetExpansions(GetParam().m_nExpansions);
    App().ShowMainMenu();
    ASSERT_NE(Menu(), nullptr);
    // The caption of an expansion that is not installed has no model at all, so a null pointer
    // here means that no caption is shown.
    Gob* l_pFirst = Menu()->m_xp1Caption.GetModel();
    Gob* l_pSecond = Menu()->m_xp2Caption.GetModel();
    EXPECT_EQ(l_pFirst != nullptr, GetParam().m_bFirst);
    EXPECT_EQ(l_pSecond != nullptr, GetParam().m_bSecond);
    if (l_pSecond != nullptr) {
        // Makes sure the second caption does not carry the first one's model; the comparison
        // ignores case because the client may hold resource names in lower case.
        EXPECT_STRCASEEQ(l_pSecond->GetModelName(), "CTL_XP2_TEXT");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExpansionCaptions,
                         ::testing::Values(CaptionCase{"None", 0, false, false}, CaptionCase{"FirstOnly", 1, true, false},
                                           CaptionCase{"SecondOnly", 2, false, true}, CaptionCase{"Both", 3, true, true}),
                         [](const ::testing::TestParamInfo<CaptionCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(MainMenuTest, AFailedOrCancelledLoginLeavesTheMenuUpWithTheMultiplayerFlagCleared)
{
    StartClient();
    App().ShowMainMenu();
    // The results that do not lead on, among them a login panel destroyed without an answer. The
    // flag is raised again for each one, so a value cleared by the round before cannot pass for a
    // result.
    for (uint32_t l_nResult : {0u, 2u, CPanel::kResultDestroyed}) {
        g_pAppManager->m_bMultiplayer = true;
        Menu()->OnLoginDone(l_nResult);
        EXPECT_FALSE(g_pAppManager->m_bMultiplayer) << l_nResult;
        ASSERT_NE(Menu(), nullptr);
        EXPECT_TRUE(Menu()->IsOpen());
    }
}

// Multiplayer: the login on top of the menu with the multiplayer flag set; a login that goes on
// hands the menu's place to the multiplayer menu over the fog.
TEST_F(MainMenuTest, MultiplayerOpensTheLoginAndASignInThatGoesOnOpensTheMultiplayerMenu)
{
    WriteModel(qdv::test::FlatPanelModel("PNL_FOG", 800, 600, {70, 74, 82}));
    WriteButtonLayout("MULTI_LOGIN", {"OkButton", "CancelButton"});
    WriteButtonLayout("PRE_MULTIPLAYER", {"NewButton", "CancelButton"});
    StartClient();
    App().ShowMainMenu();
    ASSERT_TRUE(Driver().Press("PRE_MAIN", "MultiButton"));
    auto* l_pLogin = dynamic_cast<CPanelMultiLogin*>(Driver().FindPanel("MULTI_LOGIN"));
    ASSERT_NE(l_pLogin, nullptr) << "the login panel opens";
    EXPECT_TRUE(g_pAppManager->m_bMultiplayer);
    // The menu must outlive the login, because the login's result comes back to it.
    ASSERT_NE(Menu(), nullptr) << "the menu waits behind the login";
    EXPECT_EQ(Driver().FindPanel("PRE_MULTIPLAYER"), nullptr);

    // Cancelled: the menu stays, the flag goes.
    ASSERT_TRUE(Driver().Press("MULTI_LOGIN", "CancelButton"));
    EXPECT_EQ(Driver().FindPanel("MULTI_LOGIN"), nullptr);
    EXPECT_FALSE(g_pAppManager->m_bMultiplayer);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(Menu()->IsOpen());

    // Signed in (the services off: the login goes on at once).
    ASSERT_TRUE(Driver().Press("PRE_MAIN", "MultiButton"));
    // Looked up anew: the cancel above took the first login panel away, and the old pointer with
    // it.
    l_pLogin = dynamic_cast<CPanelMultiLogin*>(Driver().FindPanel("MULTI_LOGIN"));
    ASSERT_NE(l_pLogin, nullptr);
    l_pLogin->m_nameBox.SetText(CTavString("Bo"));
    l_pLogin->m_passwordBox.SetText(CTavString("hunter2"));
    // Everything happens within this call: the login closes, the main menu goes and the
    // multiplayer menu opens, while the multiplayer flag stays set.
    l_pLogin->Login();
    EXPECT_EQ(Driver().FindPanel("MULTI_LOGIN"), nullptr);
    EXPECT_EQ(Menu(), nullptr) << "the main menu made way";
    EXPECT_NE(dynamic_cast<CPanelMultiplayerMenu*>(Driver().FindPanel("PRE_MULTIPLAYER")), nullptr);
    EXPECT_TRUE(g_pAppManager->m_bMultiplayer);
    ASSERT_NE(App().GetBackdrop(), nullptr);
    EXPECT_STRCASEEQ(App().GetBackdrop()->GetModel()->GetModelName(), "PNL_FOG");
}

// Movies: the campaign choice in its movies mode with the menu hidden; its Cancel brings the menu
// back.
TEST_F(MainMenuTest, MoviesOpensTheCampaignChoiceInMoviesModeUntilItCloses)
{
    WriteButtonLayout("PRE_CAMP_MOVIES", {"QDVButton", "CancelButton"});
    StartClient();
    App().ShowMainMenu();
    ASSERT_TRUE(Driver().Press("PRE_MAIN", "MoviesButton"));
    // The cast checks the panel's type as well as its tag and gives null if either is wrong.
    auto* l_pCampaign = dynamic_cast<CPanelCampaign*>(Driver().FindPanel("PRE_CAMP_MOVIES"));
    ASSERT_NE(l_pCampaign, nullptr);
    EXPECT_EQ(l_pCampaign->m_bMovies, 1);
    ASSERT_NE(Menu(), nullptr);
    // kHidden is one bit of the open state, so it is masked out; the menu still exists and is only
    // out of sight.
    EXPECT_NE(Menu()->m_nOpenState & CPanel::kHidden, 0u);
    ASSERT_TRUE(Driver().Press("PRE_CAMP_MOVIES", "CancelButton"));
    EXPECT_EQ(Driver().FindPanel("PRE_CAMP_MOVIES"), nullptr);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->m_nOpenState & CPanel::kHidden, 0u);
}

// Options: the options menu over its backdrop with the main menu hidden; its close brings the
// main menu back and takes the backdrop away.
TEST_F(MainMenuTest, OptionsOpensTheOptionsMenuOverItsBackdropUntilItCloses)
{
    WriteModel(qdv::test::FlatPanelModel("PNL_OPT_SPLASH", 800, 600, {56, 60, 70}));
    StartClient();
    App().ShowMainMenu();
    ASSERT_TRUE(Driver().Press("PRE_MAIN", "OptionsButton"));
    CPanel* l_pOptions = Driver().FindPanel("OPTIONS_PREGAME");
    ASSERT_NE(l_pOptions, nullptr);
    EXPECT_NE(Menu()->m_nOpenState & CPanel::kHidden, 0u);
    ASSERT_NE(App().GetBackdrop(), nullptr);
    // A backdrop can stand without a model, so this is checked before the model's name is read.
    ASSERT_NE(App().GetBackdrop()->GetModel(), nullptr);
    EXPECT_STRCASEEQ(App().GetBackdrop()->GetModel()->GetModelName(), "PNL_OPT_SPLASH");
    // Calls the close handler directly instead of pressing a button; the main menu and the
    // backdrop are back in order when it returns.
    static_cast<CPanelOptionsPregame*>(l_pOptions)->OnClose();
    EXPECT_EQ(Driver().FindPanel("OPTIONS_PREGAME"), nullptr);
    EXPECT_EQ(Menu()->m_nOpenState & CPanel::kHidden, 0u);
    EXPECT_EQ(App().GetBackdrop(), nullptr);
}

TEST_F(MainMenuTest, LoadOpensTheSinglePlayerLoadPanelOverTheFogAndCancelBringsTheMenuBack)
{
    WriteModel(qdv::test::FlatPanelModel("PNL_FOG", 800, 600, {70, 74, 82}));
    StartClient();
    App().ShowMainMenu();
    // A flag a networked visit left behind does not make this load a hosted one.
    g_pAppManager->m_bMultiplayer = true;
    ASSERT_TRUE(Driver().Press("PRE_MAIN", "LoadButton"));
    EXPECT_EQ(Menu(), nullptr) << "the load leads on: the menu goes";
    EXPECT_FALSE(g_pAppManager->m_bMultiplayer);
    auto* l_pLoad = dynamic_cast<CPanelLoadGame*>(Internal().m_pLoadGamePanel.get());
    ASSERT_NE(l_pLoad, nullptr);
    // Not in game and with the PRE_LOADGAME layout: the panel must be the one for loading from the
    // menu.
    EXPECT_EQ(l_pLoad->IsInGame(), 0);
    EXPECT_TRUE(l_pLoad->m_cLayoutName == CResRef("PRE_LOADGAME"));
    ASSERT_NE(App().GetBackdrop(), nullptr);
    EXPECT_STRCASEEQ(App().GetBackdrop()->GetModel()->GetModelName(), "PNL_FOG");
    l_pLoad->Cancel();
    EXPECT_EQ(Internal().m_pLoadGamePanel, nullptr);
    // Load gave the menu up instead of hiding it, so the cancel has to make a new one.
    EXPECT_NE(Menu(), nullptr);
    // The result stays readable from the app after the panel itself is gone; 2 stands for the
    // cancel.
    EXPECT_EQ(App().GetLoadGamePanelResult(), 2u);
}

// A panel left open behind the menu, counting its cancels.
class LeftOverPanel : public CPanel {
public:
    // Does not call the base class, so a cancel is only counted and the panel stays open. That
    // suits the objects on the stack below and lets a second cancel show up in the count.
    int OnEscape() override
    {
        ++m_nCancels;
        return 0;
    }
    int32_t m_nCancels = 0;
};

TEST_F(MainMenuTest, ItsFirstFrameCancelsEveryPanelLeftOpenOnceAndSparesAMessageShownAfterIt)
{
    StartClient();
    LeftOverPanel l_panel;
    // Opened before the menu, so it belongs to what the menu's first frame has to cancel.
    l_panel.Open();
    App().ShowMainMenu();
    // The reason a game ended, shown once the menu is up.
    LeftOverPanel l_message;
    l_message.Open();
    // Showing the menu cancels nothing by itself; that waits for its first frame.
    EXPECT_EQ(l_panel.m_nCancels, 0);
    // Runs well past the first frame, so a cancel repeated on later frames would bring the count
    // above 1.
    Driver().Run(0.5);
    EXPECT_EQ(l_panel.m_nCancels, 1);
    EXPECT_EQ(l_message.m_nCancels, 0);
    EXPECT_EQ(Menu()->m_nFirstFrames, 1);
}

TEST_F(MainMenuTest, QuitProgramPostsTheQuitWithZero)
{
    StartClient();
    // Works without any menu and only posts the quit; the client ends during the frames that
    // follow.
    QuitProgram();
    Driver().Run(0.1);
    EXPECT_TRUE(Driver().HasEnded());
    EXPECT_EQ(Driver().ExitCode(), 0);
}

}  // namespace
}  // namespace frontend_test
