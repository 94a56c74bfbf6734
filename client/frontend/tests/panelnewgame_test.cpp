// The campaign and chapter panels, the multiplayer menu and the message of the day: which chapters
// a campaign's progress unlocks, the requests a chapter sends, a failed connection, the campaign
// buttons without expansions, the menu's two ways back to the main menu, and the popup's check box.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientfrontend/panelcampaign.h"
#include "clienthud/panelloadscreen.h"
#include "clientfrontend/panelmotd.h"
#include "clientfrontend/panelmultiplayermenu.h"
#include "clientfrontend/panelnewgame.h"
#include "clientfrontend/paneloptionsserver.h"
#include "clientfrontend/panelserverconnect.h"
#include "guitoolkit/guiman.h"
#include "lumarin/safepointer.h"
#include "newgamefixture.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace frontend_test {
namespace {

// Checks how the new game panels lead to one another, mostly through a running client and from
// outside: which panel can be found, which admin frames were recorded, whether a server exists.
// Chapter states and codes are plain functions and are tested without a client. Panels are created
// with new and usually end through their own buttons or CancelAllPanels; only the message popup is
// deleted by its test. Where a test must know that a panel is gone, it takes a SafePointer to the
// panel's m_life beforehand and asks that, because the raw pointer may no longer be read.
struct UnlockCase {
    const char* m_pName;
    int32_t m_nCampaign;
    int32_t m_nLevel;
    // Prelude to Chapter4.
    std::vector<CPanelNewGame::EState> m_states;
};

void PrintTo(const UnlockCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class ChapterUnlock : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(ChapterUnlock, FollowsTheLevelReached)
{
    const UnlockCase& r_case = GetParam();
    // The button id itself is the index into m_states, without an offset. That works only while
    // kPrelude is 0 and each row lists five states.
    for (int32_t i = CPanelNewGame::kPrelude; i <= CPanelNewGame::kChapter4; ++i) {
        EXPECT_EQ(CPanelNewGame::ChapterState(r_case.m_nCampaign, i, r_case.m_nLevel),
                  r_case.m_states[static_cast<size_t>(i)])
            << CPanelNewGame::kButtonTags[i];
    }
}

// The aliases keep the rows below short enough to read as columns. With auto they keep the
// enumerator's own type, so the lists build a vector of EState without casts.
constexpr auto kH = CPanelNewGame::kHidden;
constexpr auto kD = CPanelNewGame::kDisabled;
constexpr auto kE = CPanelNewGame::kEnabled;

// In the base campaign, level 3 enables the Prelude and the first two chapters, and level 6 all
// five buttons. The same level counts differently per expansion: level 2 enables three chapters in
// the first but two in the second. Buttons an expansion has no chapter for are hidden, not
// disabled, and the second expansion's first chapter is open even at level 0.
INSTANTIATE_TEST_SUITE_P(Campaigns, ChapterUnlock,
                         ::testing::Values(UnlockCase{"NewPlayerOnlyThePrelude", 0, 0, {kE, kD, kD, kD, kD}},
                                           UnlockCase{"BaseLevel3", 0, 3, {kE, kE, kE, kD, kD}},
                                           UnlockCase{"BaseLevel6", 0, 6, {kE, kE, kE, kE, kE}},
                                           UnlockCase{"FirstExpansionLevel2", 1, 2, {kH, kE, kE, kE, kH}},
                                           UnlockCase{"SecondExpansionLevel2", 2, 2, {kH, kE, kE, kD, kH}},
                                           UnlockCase{"SecondExpansionLevel0", 2, 0, {kH, kE, kD, kD, kH}}),
                         [](const ::testing::TestParamInfo<UnlockCase>& a_info) {
                             // GoogleTest builds the test's name from this, so each case name must
                             // be unique and made of letters and digits only, without spaces or
                             // dashes.
                             return std::string(a_info.param.m_pName);
                         });

TEST(ChapterCodes, EachCampaignButtonHasItsCodeAndModule)
{
    // The codes checked here read as ten times the campaign plus the chapter: campaign 1 with
    // chapter 2 gives 12, campaign 2 with chapter 3 gives 23. The Prelude's code is 0, so 0 is a
    // real chapter and cannot stand for none; kNoChapter does that.
    EXPECT_EQ(CPanelNewGame::ChapterCode(0, CPanelNewGame::kPrelude), 0u);
    EXPECT_EQ(CPanelNewGame::ChapterCode(0, CPanelNewGame::kChapter4), 4u);
    EXPECT_EQ(CPanelNewGame::ChapterCode(1, CPanelNewGame::kChapter2), 12u);
    EXPECT_EQ(CPanelNewGame::ChapterCode(2, CPanelNewGame::kChapter3), 23u);
    EXPECT_EQ(CPanelNewGame::ChapterCode(1, CPanelNewGame::kPrelude), CPanelNewGame::kNoChapter);
    EXPECT_EQ(CPanelNewGame::ChapterCode(2, CPanelNewGame::kChapter4), CPanelNewGame::kNoChapter);
    // Code 5 lies just past the base campaign's last code, 4, and 14 would be a fourth chapter of
    // the first expansion. The two functions refuse differently: ChapterModule with null,
    // LoadRequest with an empty string.
    EXPECT_EQ(CPanelNewGame::ChapterModule(5), nullptr);
    EXPECT_EQ(CPanelNewGame::LoadRequest(14), "");
}

struct RequestCase {
    const char* m_pName;
    int32_t m_nCampaign;
    uint32_t m_nCode;
    const char* m_pLoad;
};

void PrintTo(const RequestCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

// NewGameTest already brings in testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would add a second Test base and make the class ambiguous.
class ChapterRequests : public NewGameTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(ChapterRequests, LoadAndRunTheChapterThenOpenCharacterSelection)
{
    const RequestCase& r_case = GetParam();
    StartClient("Disable Movies=1\n");
    // Recording has to start before OnConnected, which sends the requests compared below.
    RecordAdminFrames();
    App().SetCampaign(r_case.m_nCampaign);
    auto* l_pPanel = new CPanelNewGame();
    l_pPanel->OpenOnTop();
    // Taken while the panel still lives. OnConnected ends the panel, so from then on only this
    // pointer may be asked about it; it reads null once the panel is gone.
    SafePointer<CGuiObjectLife> l_alive(&l_pPanel->m_life);
    // Setting the code and reporting the connection by hand leaves out the chapter button, the
    // character question and the real connecting, so only the step after a successful connect is
    // tested.
    l_pPanel->m_nChapterCode = r_case.m_nCode;
    l_pPanel->OnConnected(CPanelNewGame::kResultConnected);
    // The whole list is compared, so the order counts and no further frame may be sent. Code 12,
    // for example, must give the load of XP1-Interlude first and then the run.
    EXPECT_EQ(m_adminFrames, (std::vector<std::string>{r_case.m_pLoad, "sModule.Run"}));
    EXPECT_EQ(l_alive.Get(), nullptr) << "the panel hands over";
    ASSERT_NE(App().GetPlayModulePanel(), nullptr);
    EXPECT_EQ(App().GetPlayModulePanel()->GetOrigin(), CPanelPlayModule::kOriginNewGame);
    // Asserted because the next check reads the screen's label through this pointer.
    ASSERT_NE(App().GetLoadScreen(), nullptr);
    EXPECT_EQ(std::string(App().GetLoadScreen()->m_descLabel.m_text.GetAllText().CStr()),
              TalkText(CPanelNewGame::kStrRefWait));
}

// The module names follow no common pattern: code 11 loads a name with a dash and a space, 12 an
// interlude without a number, and 23 a name with an underscore. A request can therefore not be put
// together from the chapter number.
INSTANTIATE_TEST_SUITE_P(Codes, ChapterRequests,
                         ::testing::Values(RequestCase{"Prelude", 0, 0, "sModule.Load Prelude"},
                                           RequestCase{"Chapter4", 0, 4, "sModule.Load Chapter4"},
                                           RequestCase{"FirstExpansionChapter1", 1, 11, "sModule.Load XP1-Chapter 1"},
                                           RequestCase{"FirstExpansionInterlude", 1, 12, "sModule.Load XP1-Interlude"},
                                           RequestCase{"SecondExpansionChapter3", 2, 23, "sModule.Load XP2_Chapter3"}),
                         [](const ::testing::TestParamInfo<RequestCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(NewGameTest, AFailedConnectEndsTheServerAndClearsTheChapter)
{
    StartClient("Disable Movies=1\n");
    RecordAdminFrames();
    auto* l_pPanel = new CPanelNewGame();
    l_pPanel->OpenOnTop();
    // A real server must exist first; without one the later check that there is none would pass
    // without proving anything.
    ASSERT_EQ(App().CreateInProcessServer(), 1);
    // Any code but 0 will do, because 0 is what the failed connect must leave behind.
    l_pPanel->m_nChapterCode = 2;
    // Hidden as it would be behind a connection under way, so finding it on top afterwards shows
    // that OnConnected brought it back.
    l_pPanel->Hide();
    l_pPanel->OnConnected(CPanelServerConnect::kResultCancelled);
    EXPECT_FALSE(HasServer());
    EXPECT_EQ(l_pPanel->m_nChapterCode, 0u);
    // A cancelled connect must not ask for a module, so neither the load nor the run may have been
    // recorded.
    EXPECT_TRUE(m_adminFrames.empty());
    EXPECT_TRUE(IsTopPanel("pre_newgame"));
    l_pPanel->OnCancel();
}

TEST_F(NewGameTest, TheChapterButtonsFollowTheStoredProgress)
{
    StartClient("Disable Movies=1\n");
    App().SetCampaign(0);
    auto* l_pPanel = new CPanelNewGame();
    l_pPanel->OpenOnTop();
    EXPECT_EQ(l_pPanel->m_aButtons[CPanelNewGame::kPrelude].IsEnabled(), 1);
    EXPECT_EQ(l_pPanel->m_aButtons[CPanelNewGame::kChapter1].IsEnabled(), 0) << "a new player has reached nothing";
    // In the base campaign this button is taken out of the layout, whereas the chapters not yet
    // reached stay visible and disabled.
    EXPECT_TRUE(IsDislodged(l_pPanel->m_aButtons[CPanelNewGame::kOther]));
    // A chapter not reached starts nothing.
    l_pPanel->OnChapter1();
    // The handler was called directly, past the disabled button, so it has to check the progress
    // itself and not rely on the button being unclickable.
    EXPECT_EQ(Driver().FindPanel("PRE_CHARTYPE"), nullptr);
    l_pPanel->OnPrelude();
    EXPECT_NE(Driver().FindPanel("PRE_CHARTYPE"), nullptr);
    // Cancelling the question brings the chapters back.
    ASSERT_TRUE(Driver().Press("PRE_CHARTYPE", "CancelButton"));
    EXPECT_TRUE(IsTopPanel("pre_newgame"));
    // Asking for the character type has not yet started a server, so cancelling leaves none to
    // end.
    EXPECT_FALSE(HasServer());
    l_pPanel->OnCancel();
    EXPECT_NE(Driver().FindPanel("PRE_CAMPAIGN"), nullptr);
}

TEST_F(NewGameTest, HostingTheQuestionsCancelBringsBackTheChaptersWithTheirServerOptions)
{
    StartClient("Disable Movies=1\n");
    // Has to be set before the panel is created: the panel then opens as PRE_NEWGAMEM and brings
    // the server options along as its companion.
    g_pAppManager->m_bMultiplayer = true;
    App().SetCampaign(0);
    auto* l_pPanel = new CPanelNewGame();
    l_pPanel->OpenOnTop();
    ASSERT_NE(Driver().FindPanel("PRE_NEWGAMEM"), nullptr);
    CPanelOptionsServer* l_pCompanion = l_pPanel->m_pCompanion;
    ASSERT_NE(l_pCompanion, nullptr);
    // Both values must be ones the options accept, a name that is not empty and a count from 1 to
    // 96, or the save on Cancel would be refused and the name could not be read back.
    l_pCompanion->m_serverName.SetText(CTavString("Chapter Hall"));
    l_pCompanion->m_maxPlayers.SetText(CTavString("4"));
    SafePointer<CGuiObjectLife> l_companion(&l_pCompanion->m_life);
    l_pPanel->OnPrelude();
    // m_nOpenState is a set of bits, so only the hidden bit is tested. The companion is hidden
    // rather than closed and comes back together with the chapters.
    EXPECT_NE(l_pCompanion->m_nOpenState & CPanel::kHidden, 0u) << "the companion waits hidden with the chapters";
    ASSERT_TRUE(Driver().Press("PRE_CHARTYPE", "CancelButton"));
    EXPECT_EQ(l_pCompanion->m_nOpenState & CPanel::kHidden, 0u);
    EXPECT_EQ(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    // Cancel saves the options once and lets them go with the panel.
    l_pPanel->OnCancel();
    EXPECT_EQ(l_companion.Get(), nullptr);
    CTavString l_sName;
    // Read from the player settings file itself, because the edit box that held the name went with
    // the companion.
    ASSERT_TRUE(g_pTavBase->m_pIni->ReadIniEntry(l_sName, CTavString(".\\qdvplayer.ini"), CTavString("Server Options"),
                                                 CTavString("Server Name")));
    EXPECT_STREQ(l_sName.CStr(), "Chapter Hall");
    // Closes what the Cancel led to, so that no panel is left open at the end of the test.
    Gui().CancelAllPanels();
}

struct CampaignCase {
    const char* m_pName;
    // A set of bits: 2 is the second expansion alone and 3 is both.
    uint32_t m_nExpansions;
    int32_t m_bMovies;
    // Base, first and second expansion, official, cancel, other.
    std::vector<bool> m_shown;
};

void PrintTo(const CampaignCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class CampaignButtons : public NewGameTest, public ::testing::WithParamInterface<CampaignCase> {};

TEST_P(CampaignButtons, ShowWhatIsInstalled)
{
    const CampaignCase& r_case = GetParam();
    StartClient("Disable Movies=1\n");
    // Set before the panel is created, so that it already finds these expansions when it arranges
    // its buttons.
    SetExpansions(r_case.m_nExpansions);
    auto* l_pPanel = new CPanelCampaign(r_case.m_bMovies);
    l_pPanel->OpenOnTop();
    for (int32_t i = 0; i < CPanelCampaign::kButtons; ++i) {
        // In movies mode the other button is not compared, so the last value of such a row has no
        // effect.
        if (i == CPanelCampaign::kOther && r_case.m_bMovies != 0) {
            continue;
        }
        // A button that is not installed is dislodged, so shown means not dislodged; whether it is
        // enabled is not asked here.
        EXPECT_EQ(!IsDislodged(l_pPanel->m_aButtons[i]), r_case.m_shown[static_cast<size_t>(i)])
            << CPanelCampaign::kButtonTags[i];
    }
    l_pPanel->OnCancel();
}

// Without expansions two buttons go and the others stay. In movies mode the official button goes
// too: with only the second expansion, just base, second expansion and cancel are expected.
INSTANTIATE_TEST_SUITE_P(
    Expansions, CampaignButtons,
    ::testing::Values(CampaignCase{"NoExpansion", 0, 0, {true, false, false, true, true, true}},
                      CampaignCase{"BothExpansions", 3, 0, {true, true, true, true, true, true}},
                      CampaignCase{"SecondOnlyInMovies", 2, 1, {true, false, true, false, true, false}}),
    [](const ::testing::TestParamInfo<CampaignCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(NewGameTest, TheBaseCampaignLeadsToItsChaptersAndOtherModulesToTheModuleList)
{
    StartClient("Disable Movies=1\n");
    auto* l_pCampaign = new CPanelCampaign(0);
    l_pCampaign->OpenOnTop();
    ASSERT_TRUE(Driver().Press("PRE_CAMPAIGN", "QDVButton"));
    EXPECT_EQ(App().GetCampaign(), 0);
    // The campaign panel leaves when it opens the chapters, so from here on the test reaches
    // panels by name and no longer uses l_pCampaign.
    EXPECT_EQ(Driver().FindPanel("PRE_CAMPAIGN"), nullptr);
    ASSERT_NE(Driver().FindPanel("PRE_NEWGAME"), nullptr);
    ASSERT_TRUE(Driver().Press("PRE_NEWGAME", "CancelButton"));
    // This is the campaign panel that the chapters' Cancel opened, not the one created above.
    ASSERT_TRUE(Driver().Press("PRE_CAMPAIGN", "OtherButton"));
    EXPECT_NE(LoadModulePanel(), nullptr);
    EXPECT_EQ(Driver().FindPanel("PRE_CAMPAIGN"), nullptr);
}

// The multiplayer menu's way back: its Cancel, and the cancel slot every open panel hears when the
// front end is reset.
class MultiplayerMenuBack : public NewGameTest, public ::testing::WithParamInterface<bool> {};

// True presses the menu's own button, false takes the reset that reaches all open panels. Both
// must end the menu and create the main menu, so the checks are shared.
TEST_P(MultiplayerMenuBack, BringsTheMainMenuBack)
{
    StartClient("Disable Movies=1\n");
    auto* l_pMenu = new CPanelMultiplayerMenu();
    l_pMenu->OpenOnTop();
    // Needed because both ways end the menu, after which l_pMenu may not be read.
    SafePointer<CGuiObjectLife> l_alive(&l_pMenu->m_life);
    if (GetParam()) {
        ASSERT_TRUE(Driver().Press("PRE_MULTIPLAYER", "CancelButton"));
    } else {
        Gui().CancelAllPanels();
    }
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_NE(Internal().m_pMainMenu, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, MultiplayerMenuBack, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& a_info) {
                             return std::string(a_info.param ? "CancelButton" : "CancelSlot");
                         });

TEST_F(NewGameTest, TheMultiplayerMenuHostsANewGameThroughTheCampaigns)
{
    StartClient("Disable Movies=1\n");
    // Decides where the campaigns' Cancel leads. With it set, the way back is the multiplayer
    // menu.
    g_pAppManager->m_bMultiplayer = true;
    auto* l_pMenu = new CPanelMultiplayerMenu();
    l_pMenu->OpenOnTop();
    ASSERT_TRUE(Driver().Press("PRE_MULTIPLAYER", "NewButton"));
    EXPECT_EQ(Driver().FindPanel("PRE_MULTIPLAYER"), nullptr);
    ASSERT_NE(Driver().FindPanel("PRE_CAMPAIGN"), nullptr);
    // Cancelled while hosting, the campaigns lead back to the multiplayer menu.
    ASSERT_TRUE(Driver().Press("PRE_CAMPAIGN", "CancelButton"));
    EXPECT_NE(Driver().FindPanel("PRE_MULTIPLAYER"), nullptr);
    Gui().CancelAllPanels();
}

TEST_F(NewGameTest, HidingTheMessageOfTheDaysCheckBoxLeavesItsCaption)
{
    StartClient("Disable Movies=1\n");
    auto* l_pPopup = new CPanelMessageOfTheDay();
    l_pPopup->OpenOnTop();
    l_pPopup->SetTitleByStrRef(9031);
    l_pPopup->SetMessage(CTavString("Welcome to the hall."));
    EXPECT_EQ(std::string(l_pPopup->m_messageBox.GetText().CStr()), "Welcome to the hall.");
    ASSERT_FALSE(IsDislodged(l_pPopup->m_checkBox));
    l_pPopup->HideCheckBox();
    EXPECT_TRUE(IsDislodged(l_pPopup->m_checkBox));
    // The caption is a label of its own, so dislodging the check box must not change its text.
    EXPECT_EQ(std::string(l_pPopup->m_neverShowLabel.m_text.GetAllText().CStr()), "Do not show again");
    // Nothing was set for the close button: a click on it leaves the popup up.
    ASSERT_TRUE(Driver().Press("PRE_MOTD_POPUP", "CloseButton"));
    EXPECT_NE(Driver().FindPanel("PRE_MOTD_POPUP"), nullptr);
    // The popup does not end itself, so the test owns it. It is closed first, to leave the open
    // panels, and deleted after that; the other way round the GUI would still hold a freed panel.
    l_pPopup->CloseOnTop(0);
    delete l_pPopup;
}

}  // namespace
}  // namespace frontend_test
