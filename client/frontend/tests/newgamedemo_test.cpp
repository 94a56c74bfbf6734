// A single-player game begun from the main menu on the demo installation, pressed as a player
// presses it: New, Other, the module list with "demo", Load, an existing character, the in-process
// server loading the module, the character selection with the vault's character, Play, and the
// player's creature in the yard with the demo's line for an entering player in the log. Cancel at
// the character selection returns to the module list instead, and the in-process server is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "clientfrontend/qdfrontend.h"
#include "clientpanels/paneloptionsgame.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "newgamefixture.h"
#include "gamerules/qdplayoptions.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"

namespace frontend_test {
namespace {

class NewGameDemoTest : public NewGameTest {
protected:
    // The main menu up, the legal screen gone, the vault holding one character of the test's.
    void StartAtTheMainMenu()
    {
        WriteCharacter("localvault", "hero", "Aldo");
        StartClient("Disable Movies=1\n");
        Driver().StartShell();
        ASSERT_TRUE(Driver().RunUntil([&] { return Driver().FindPanel("PRE_MAIN") != nullptr; }, 8.0));
        ASSERT_TRUE(Driver().RunUntil([&] { return App().GetLogoSequence() == nullptr; }, 2.0));
    }
    // From the main menu to the character selection with the vault's character listed.
    void ReachCharacterSelection()
    {
        ASSERT_TRUE(Driver().Press("PRE_MAIN", "NewButton"));
        ASSERT_TRUE(Driver().Press("PRE_CAMPAIGN", "OtherButton"));
        CPanelLoadModule* l_pList = LoadModulePanel();
        ASSERT_NE(l_pList, nullptr);
        EXPECT_TRUE(IsTopPanel("pre_loadmod"));
        const std::vector<std::string> l_names = Names(*l_pList);
        ASSERT_NE(std::find(l_names.begin(), l_names.end(), "demo"), l_names.end())
            << ::testing::PrintToString(l_names);
        l_pList->m_moduleList.m_tabs.Select(
            static_cast<int32_t>(std::find(l_names.begin(), l_names.end(), "demo") - l_names.begin()));
        ASSERT_TRUE(Driver().Press("PRE_LOADMOD", "LoadButton"));
        ASSERT_TRUE(Driver().Press("PRE_CHARTYPE", "UsePremadeButton"));
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                CServerTavApp* l_pServer = g_pAppManager->GetServerApp();
                return l_pServer != nullptr && l_pServer->GetServerState() != QD_SERVER_STATE_IDLE;
            },
            20.0))
            << "the in-process server never loaded the module";
        EXPECT_NE(ClientLog().find("asked the server \"Module.Load demo\""), std::string::npos) << ClientLog();
        ASSERT_NE(App().GetPlayModulePanel(), nullptr);
        EXPECT_EQ(App().GetPlayModulePanel()->GetOrigin(), CPanelPlayModule::kOriginModuleList);
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                CPanelPlayModule* l_pPanel = App().GetPlayModulePanel();
                return l_pPanel != nullptr && l_pPanel->m_bPlayAllowed != 0 &&
                       l_pPanel->SelectByResRef(CResRef("hero")) != 0 && App().GetLoadScreen() == nullptr;
            },
            20.0))
            << "the selection never offered the vault's character";
    }
};

TEST_F(NewGameDemoTest, NewOtherLoadAndPlayStandThePlayerInTheYard)
{
    ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(ReachCharacterSelection());
    ASSERT_TRUE(Driver().Press("PRE_PLAYMOD", "PlayButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return App().GetFrontEnd()->GetJoinState() == CQDFrontEnd::kPlaying; }, 30.0))
        << "the join stopped in state " << App().GetFrontEnd()->GetJoinState() << "\n"
        << ClientLog();
    EXPECT_EQ(App().GetFrontEnd()->GetChosenCharacter(), CResRef("hero"));
    ASSERT_NE(App().GetModule()->GetCurrentArea(), nullptr);
    EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_cResRef, CResRef("demo_yard"));
    EXPECT_NE(App().GetPlayerCreature(), nullptr);
    EXPECT_TRUE(Driver().RunUntil([&] { return ClientLog().find("demo: a player entered") != std::string::npos; }, 5.0))
        << ClientLog();
}

TEST_F(NewGameDemoTest, TheGameOptionsSetTheInProcessServersDifficulty)
{
    ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(ReachCharacterSelection());
    ASSERT_TRUE(Driver().Press("PRE_PLAYMOD", "PlayButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return App().GetFrontEnd()->GetJoinState() == CQDFrontEnd::kPlaying; }, 30.0))
        << ClientLog();
    CServerTavApp* l_pServer = g_pAppManager->GetServerApp();
    ASSERT_NE(l_pServer, nullptr);
    CQDPlayOptions* l_pOptions = l_pServer->GetInternal()->m_pServerOptions;
    ASSERT_NE(l_pOptions, nullptr);
    ASSERT_NE(l_pOptions->m_nDifficultyLevel, 4);

    // The in-game screen, its difficulty slider at the hardest of its five steps, and OK.
    auto* l_pGame = new CPanelOptionsGame(1);
    l_pGame->OpenOnTop();
    ASSERT_TRUE(CPanelOptionsGame::OwnsDifficulty()) << "a single-player game sets its own difficulty";
    l_pGame->m_difficultySlider.SetPosition(3, 1);
    l_pGame->OnOk();
    EXPECT_TRUE(Driver().RunUntil([&] { return l_pOptions->m_nDifficultyLevel == 4; }, 5.0))
        << "the server's difficulty stayed " << l_pOptions->m_nDifficultyLevel;
}

// The server's status reports (module running, ready) fill the details page before the player
// ever turns to it: at least the game-setting line that every description ends with.
TEST_F(NewGameDemoTest, TheServersStatusDescribesTheServerOnTheDetailsPage)
{
    ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(ReachCharacterSelection());
    CPanelPlayModule* l_pPanel = App().GetPlayModulePanel();
    ASSERT_NE(l_pPanel, nullptr);
    const std::string l_sText = l_pPanel->m_detailsBox.GetText().CStr();
    const std::string l_sLabel = g_pTlkTable->FetchText(53065).CStr();
    EXPECT_FALSE(l_sLabel.empty());
    EXPECT_NE(l_sText.find(l_sLabel + ": "), std::string::npos) << "details: \"" << l_sText << "\"";
}

TEST_F(NewGameDemoTest, CancelAtTheCharacterSelectionReturnsToTheModuleListWithoutTheServer)
{
    ASSERT_NO_FATAL_FAILURE(StartAtTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(ReachCharacterSelection());
    ASSERT_TRUE(Driver().Press("PRE_PLAYMOD", "CancelButton"));
    Driver().Run(0.5);
    EXPECT_FALSE(HasServer());
    EXPECT_EQ(App().GetPlayModulePanel(), nullptr);
    ASSERT_NE(LoadModulePanel(), nullptr);
    EXPECT_TRUE(IsTopPanel("pre_loadmod"));
    EXPECT_EQ(Driver().FindPanel("PRE_MAIN"), nullptr) << "the front end does not end the game behind the panels";
}

}  // namespace
}  // namespace frontend_test
