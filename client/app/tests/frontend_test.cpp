// Single player in one process through the front end: the command line's module starts in the
// in-process server, the client joins it through the in-process hand-over, enters with the local
// vault's character and ends behind a closed load screen in the module and area the server
// announced; the return to the main menu then ends the server and clears the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfixture.h"
#include "clientfrontend/qdfrontend.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "testsupport/hostrun.h"

namespace qdv::test {
namespace {

class FrontEndTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(RunTool({QDV_QDDEMOBUILD_PATH, m_install.Root(), std::string(QDV_SOURCE_DIR) + "/data/demo",
                             std::string(QDV_SOURCE_DIR) + "/data/rules"}))
            << "qddemobuild made no demo installation";
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Server Options]\nGame Port=0\n[Profile]\nPlayer Name=Solo\n"));
        const std::vector<uint8_t> l_character = CharacterFileBytes({"Walker", "Tester", 16, 20, 0});
        // The walker is the vault's only character: the demo's ready one goes.
        std::filesystem::remove(m_install.Path("localvault/demo_hero.bic"));
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/walker.bic",
                                        std::string(l_character.begin(), l_character.end())));
        ASSERT_TRUE(StartClient());
    }
    // Program passes (a client frame and a server frame each, 50 ms apart) until the condition holds.
    bool RunUntil(const std::function<bool()>& a_condition, int a_nPasses = 600)
    {
        int64_t l_nExitCode = 0;
        for (int i = 0; i < a_nPasses; ++i) {
            if (a_condition()) {
                return true;
            }
            if (!RunMainLoopPass(l_nExitCode)) {
                return a_condition();
            }
            m_clock.m_nValue += 50000;
        }
        return a_condition();
    }
    std::string Logs()
    {
        std::string l_sSteps = "steps:";
        for (const std::string& r_sStep : Program().m_aSteps) {
            l_sSteps += "\n  " + r_sStep;
        }
        return l_sSteps + "\n" + m_install.ReadFile("logs/qdhostLog1.txt") + m_install.ReadFile("logs/qdgameLog1.txt");
    }
};

TEST_F(FrontEndTest, TheCommandLinesModuleIsPlayedInThisProcessAndTheReturnEndsIt)
{
    App().SetNewModuleName(CTavString("demo"));
    App().StartShell();
    CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
    ASSERT_NE(l_pFrontEnd, nullptr);
    ASSERT_TRUE(RunUntil([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; })) << Logs();

    EXPECT_FALSE(m_pManager->m_bMultiplayer);
    EXPECT_STREQ(l_pFrontEnd->GetChosenCharacter().GetResRefStr().CStr(), "walker");
    CQDCModule* l_pModule = App().GetModule();
    ASSERT_NE(l_pModule, nullptr);
    EXPECT_STREQ(l_pModule->m_sResourceName.CStr(), "demo");
    ASSERT_NE(l_pModule->GetCurrentArea(), nullptr);
    EXPECT_STREQ(l_pModule->GetCurrentArea()->m_cResRef.GetResRefStr().CStr(), "demo_yard");
    EXPECT_EQ(App().GetLoadScreen(), nullptr) << "the load screen ended";
    EXPECT_EQ(Internal().m_bLoadScreenUp, 0);

    // The server placed the player's creature in the area it told the client to load.
    CServerTavApp* l_pServer = m_pManager->GetServerApp();
    ASSERT_NE(l_pServer, nullptr);
    CTavLinkedList<CQDSPlayer>& r_players = l_pServer->GetPlayerList();
    ASSERT_EQ(r_players.Count(), 1);
    CQDSPlayer* l_pPlayer = r_players.GetAtPos(r_players.GetHeadPos());
    CQDSCreature* l_pCreature = l_pServer->GetCreatureById(l_pPlayer->GetGameObjectId());
    ASSERT_NE(l_pCreature, nullptr);
    ASSERT_TRUE(RunUntil([&] { return l_pCreature->m_oidArea != QD_OBJECT_INVALID; })) << Logs();
    EXPECT_EQ(l_pCreature->m_oidArea | 0x80000000u, l_pModule->GetCurrentArea()->m_idSelf);

    App().ReturnToMainMenu();
    EXPECT_EQ(m_pManager->GetServerApp(), nullptr) << "the game's server went with it";
    EXPECT_EQ(App().GetModule(), nullptr);
    EXPECT_EQ(l_pFrontEnd->GetJoinState(), CQDFrontEnd::kNoGame);
    EXPECT_NE(Internal().m_pMainMenu, nullptr);
    // The command line's module is played once: the main menu stays.
    RunUntil([] { return false; }, 10);
    EXPECT_EQ(m_pManager->GetServerApp(), nullptr);
}

TEST_F(FrontEndTest, ACharacterTheServerSendsBackToTheChoiceEndsTheJoin)
{
    App().SetNewModuleName(CTavString("demo"));
    App().StartShell();
    CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
    ASSERT_TRUE(RunUntil([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kEntering; })) << Logs();
    // What Login minor 16 leaves: the choice may be made again.
    Internal().m_preGame.m_bMayChoose = 1;
    ASSERT_TRUE(RunUntil([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kNoGame; }, 5)) << Logs();
    EXPECT_NE(Logs().find("the server refused character walker"), std::string::npos) << Logs();
    // A client that ends with this game ends with the status of a refusal and says so (the main
    // menu then forgets it: a player goes on from there).
    EXPECT_NE(Logs().find("ended: The server refused the character walker: no reason given (exit status 5)"),
              std::string::npos) << Logs();
    EXPECT_EQ(m_pManager->GetServerApp(), nullptr);
    EXPECT_NE(Internal().m_pMainMenu, nullptr);
}

TEST_F(FrontEndTest, AnEmptyVaultEndsTheJoinAtTheMainMenu)
{
    ASSERT_TRUE(m_install.WriteFile("localvault/walker.bic", ""));
    std::filesystem::remove(m_install.Path("localvault/walker.bic"));
    App().SetNewModuleName(CTavString("demo"));
    App().StartShell();
    CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
    ASSERT_TRUE(RunUntil([&] {
        return m_pManager->GetServerApp() == nullptr && l_pFrontEnd->GetJoinState() == CQDFrontEnd::kNoGame &&
               Internal().m_nReturnsToMainMenu > 0;
    })) << Logs();
    EXPECT_NE(Logs().find("the local vault holds no character"), std::string::npos) << Logs();
    EXPECT_NE(Logs().find("ended: The local vault holds no character to play. (exit status 1)"), std::string::npos)
        << Logs();
    EXPECT_NE(Internal().m_pMainMenu, nullptr);
}

}  // namespace
}  // namespace qdv::test
