// A single-player game of the demo saved and loaded back from the main menu: the load panel's OK
// starts the in-process server, joins it and asks for the save, and the front end follows the
// load into the saved game's area as it follows a started module, with the character the server
// enters from the save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "clientfrontend/qdfrontend.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "newgamefixture.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavdebug.h"

namespace frontend_test {
namespace {

constexpr const char* kSaveFile = "saves/000002 - Kept/QDV Demo.sav";

class LoadGameDemoTest : public NewGameTest {
protected:
    CQDFrontEnd& FrontEnd() { return *App().GetFrontEnd(); }
    bool Playing() { return FrontEnd().GetJoinState() == CQDFrontEnd::kPlaying; }

    // The demo started from the command line, its player in the yard, and the game saved there.
    void PlayAndSave()
    {
        WriteCharacter("localvault", "hero", "Aldo");
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Server Options]\nGame Port=0\n[Profile]\nPlayer Name=Solo\n"));
        StartClient("Disable Movies=1\n");
        App().SetNewModuleName(CTavString("demo"));
        Driver().StartShell();
        ASSERT_TRUE(Driver().RunUntil([&] { return Playing(); }, 40.0)) << ClientLog();
        CServerTavApp* l_pServer = g_pAppManager->GetServerApp();
        ASSERT_NE(l_pServer, nullptr);
        ASSERT_EQ(l_pServer->GetPlayerList().Count(), 1);
        CQDSPlayer* l_pPlayer = l_pServer->GetPlayerList().GetAtPos(l_pServer->GetPlayerList().GetHeadPos());
        ASSERT_TRUE(l_pServer->SaveGame(2, CTavString("Kept"), CTavString("QDV Demo"), l_pPlayer, 0, CTavString()));
        ASSERT_TRUE(Driver().RunUntil([&] { return std::filesystem::exists(m_install.Path(kSaveFile)); }, 20.0))
            << ClientLog();
    }
};

TEST_F(LoadGameDemoTest, ASaveLoadedFromTheMainMenuIsEnteredInItsArea)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndSave());
    // The options menu's Exit Game: the return runs in the next frame.
    App().EndGame();
    ASSERT_TRUE(Driver().RunUntil([&] { return Driver().FindPanel("PRE_MAIN") != nullptr; }, 2.0));
    ASSERT_EQ(FrontEnd().GetJoinState(), CQDFrontEnd::kNoGame);

    ASSERT_TRUE(Driver().Press("PRE_MAIN", "LoadButton"));
    ASSERT_TRUE(IsTopPanel("pre_loadgame"));
    ASSERT_TRUE(Driver().Press("PRE_LOADGAME", "OkButton"));
    ASSERT_TRUE(HasServer()) << "OK started the in-process server";
    EXPECT_EQ(Internal().m_pLoadGamePanel, nullptr) << "the load panel closed as the load began";
    EXPECT_EQ(FrontEnd().GetJoinState(), CQDFrontEnd::kEntering);

    ASSERT_TRUE(Driver().RunUntil([&] { return Playing(); }, 30.0))
        << "the join stopped in state " << FrontEnd().GetJoinState() << "\n"
        << ClientLog();
    EXPECT_EQ(FrontEnd().GetChosenCharacter(), CResRef("saved")) << "nothing was chosen or uploaded";
    ASSERT_NE(App().GetModule(), nullptr);
    ASSERT_NE(App().GetModule()->GetCurrentArea(), nullptr);
    EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_cResRef, CResRef("demo_yard"));
    EXPECT_NE(App().GetPlayerCreature(), nullptr);
    EXPECT_EQ(App().GetLoadScreen(), nullptr) << "the load screen ended";
    EXPECT_EQ(Driver().FindPanel("PRE_MAIN"), nullptr);
    EXPECT_NE(ClientLog().find("entered demo_yard with character saved"), std::string::npos) << ClientLog();
}

// The return to the main menu run outside a frame (a message box's answer, a lost connection's
// handling) leaves nothing behind that keeps the next load from reaching the server.
TEST_F(LoadGameDemoTest, ALoadAfterAReturnOutsideAFrameIsEnteredInItsArea)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndSave());
    App().ReturnToMainMenu();
    ASSERT_TRUE(Driver().RunUntil([&] { return Driver().FindPanel("PRE_MAIN") != nullptr; }, 2.0));
    ASSERT_EQ(FrontEnd().GetJoinState(), CQDFrontEnd::kNoGame);
    ASSERT_TRUE(Driver().Press("PRE_MAIN", "LoadButton"));
    ASSERT_TRUE(IsTopPanel("pre_loadgame"));
    ASSERT_TRUE(Driver().Press("PRE_LOADGAME", "OkButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return Playing(); }, 30.0))
        << "the join stopped in state " << FrontEnd().GetJoinState() << "\n"
        << ClientLog();
    ASSERT_NE(App().GetModule(), nullptr);
    ASSERT_NE(App().GetModule()->GetCurrentArea(), nullptr);
    EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_cResRef, CResRef("demo_yard"));
}

// The options menu's load during play: the server loads the save into the running game, and the
// front end follows it into the area with the save's character, not the one the game began with.
TEST_F(LoadGameDemoTest, ASaveLoadedDuringPlayIsEnteredWithTheSavesCharacter)
{
    ASSERT_NO_FATAL_FAILURE(PlayAndSave());
    ASSERT_NE(FrontEnd().GetChosenCharacter(), CResRef("saved")) << "the game began with a chosen character";
    const size_t l_nLogBefore = ClientLog().size();
    ASSERT_NE(App().GetClientMessage(), nullptr);
    ASSERT_NE(App().GetClientMessage()->SendLoadGameRequest(2, CTavString("Kept"), CTavString("QDV Demo"), 0), 0);
    ASSERT_TRUE(Driver().RunUntil([&] { return FrontEnd().GetJoinState() == CQDFrontEnd::kEntering; }, 20.0))
        << ClientLog();
    ASSERT_TRUE(Driver().RunUntil([&] { return Playing(); }, 30.0)) << ClientLog();
    EXPECT_EQ(FrontEnd().GetChosenCharacter(), CResRef("saved"));
    EXPECT_NE(ClientLog().find("entered demo_yard with character saved", l_nLogBefore), std::string::npos)
        << ClientLog().substr(l_nLogBefore);
}

}  // namespace
}  // namespace frontend_test
