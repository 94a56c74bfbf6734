// Saving and loading in a single-player game on the demo, with the server in this process: the
// options menu pauses and resumes the server's game, the save panel saves as "first", the server
// writes its folder below "SAVES:", the load panel lists it on top, and loading it puts the
// player's creature back where it stood at the save. A player left with one hit point beside the
// goblin falls, the module offers the death panel and Respawn raises the player again.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "client_e2e_fixture.h"
#include "clientapp/clientprogram.h"
#include "clientfrontend/qdfrontend.h"
#include "clientgui/paneldeathoptions.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelloadgame.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientpanels/panelsavegame.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "testsupport/hostrun.h"

namespace qdv::test::client_e2e {
namespace {

class ClientSavesEndToEnd : public ClientEndToEnd {
protected:
    void TearDown() override
    {
        if (m_pManager != nullptr) {
            m_pManager->DestroyServerApp();
        }
        ClientEndToEnd::TearDown();
    }
    // Program passes (a client frame and a frame of the in-process server) until the condition
    // holds or the time is up.
    bool Pass(const std::function<bool()>& a_condition, int a_nMilliseconds = kStepMs)
    {
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
        int64_t l_nExitCode = 0;
        for (;;) {
            if (a_condition()) {
                return true;
            }
            if (!RunMainLoopPass(l_nExitCode) || std::chrono::steady_clock::now() >= l_end) {
                return a_condition();
            }
        }
    }
    // The command line's module played in this process with the vault's only character.
    void StartSinglePlayer()
    {
        const std::vector<uint8_t> l_character = CharacterFileBytes({"Walker", "Tester", 16, 20, 0});
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/walker.bic", std::string(l_character.begin(), l_character.end())));
        ASSERT_NO_FATAL_FAILURE(StartClient());
        m_pManager->m_bMultiplayer = false;
        App().SetNetworkActive(0);
        App().SetNewModuleName(CTavString("demo"));
        App().StartShell();
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_NE(l_pFrontEnd, nullptr);
        ASSERT_TRUE(Pass([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; }, kJoinMs))
            << "the join stopped in state " << l_pFrontEnd->GetJoinState();
        ASSERT_TRUE(Pass([&] { return ServerCreature() != nullptr && App().GetPlayerCreature() != nullptr; }))
            << "no creature for the player";
    }
    CServerTavApp* Server() const { return m_pManager != nullptr ? m_pManager->GetServerApp() : nullptr; }
    CQDSCreature* ServerCreature() const
    {
        CServerTavApp* l_pServer = Server();
        if (l_pServer == nullptr || l_pServer->GetPlayerList().Count() != 1) {
            return nullptr;
        }
        CTavLinkedList<CQDSPlayer>& r_players = l_pServer->GetPlayerList();
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(r_players.GetHeadPos());
        return l_pPlayer != nullptr ? l_pServer->GetCreatureById(l_pPlayer->GetGameObjectId()) : nullptr;
    }
    static bool Near(const float* a_pServer, const Vector& a_vWanted)
    {
        return std::fabs(a_pServer[0] - a_vWanted.x) < 0.05f && std::fabs(a_pServer[1] - a_vWanted.y) < 0.05f;
    }
    std::string Situation(const Vector& a_vSaved)
    {
        std::string l_sText = "load panel ";
        l_sText += App().GetInternal()->m_pLoadGamePanel != nullptr ? "open" : "closed";
        CQDSCreature* l_pBack = ServerCreature();
        l_sText += l_pBack != nullptr ? "; server creature at " + std::to_string(l_pBack->m_vPosition[0]) + "," +
                                            std::to_string(l_pBack->m_vPosition[1])
                                      : "; no server creature";
        l_sText += " (saved at " + std::to_string(a_vSaved.x) + "," + std::to_string(a_vSaved.y) + ")";
        l_sText += App().GetPlayerCreature() != nullptr ? "; client creature" : "; no client creature";
        l_sText += App().GetModule() != nullptr && App().GetModule()->GetCurrentArea() != nullptr ? "; area"
                                                                                               : "; no area";
        l_sText += "; load screen " + std::to_string(App().GetInternal()->m_bLoadScreenUp);
        return l_sText;
    }
    bool HasArchive(const std::string& a_sFolder) const
    {
        std::error_code l_error;
        for (const auto& r_entry : std::filesystem::directory_iterator(m_install.Path("saves/" + a_sFolder), l_error)) {
            if (r_entry.path().extension() == ".sav") {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ClientSavesEndToEnd, TheMenuPausesTheGameAndASaveComesBackWithTheCreatureWhereItStood)
{
    ASSERT_NO_FATAL_FAILURE(StartSinglePlayer());
    CQDGuiInGame* l_pHud = App().GetGuiInGame();
    ASSERT_NE(l_pHud, nullptr);

    // The options menu pauses the server's game while it is open.
    l_pHud->OnOptionsButton();
    CPanelOptionsMain* l_pMenu = l_pHud->m_pOptionsPanel.get();
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(l_pMenu->m_saveButton.IsEnabled(), 1) << "the game's host saves";
    ASSERT_TRUE(Pass([&] { return Server()->GetPauseState() != 0; })) << "the server never paused";
    l_pMenu->OnResume();
    ASSERT_TRUE(Pass([&] { return Server()->GetPauseState() == 0; })) << "the server never resumed";

    // Where the creature stands at the save.
    CQDSCreature* l_pCreature = ServerCreature();
    const Vector l_vSaved{l_pCreature->m_vPosition[0], l_pCreature->m_vPosition[1], l_pCreature->m_vPosition[2]};

    // The save panel saves as "first" into the new-save slot.
    auto* l_pSave = static_cast<CPanelSaveGame*>(App().ShowSaveGamePanel());
    ASSERT_NE(l_pSave, nullptr);
    l_pSave->Confirm();
    ASSERT_NE(l_pSave->GetNamePopup(), nullptr);
    l_pSave->GetNamePopup()->m_nameEdit.SetText(CTavString("first"));
    l_pSave->GetNamePopup()->Accept();
    ASSERT_EQ(App().GetInternal()->m_pSaveGamePanel, nullptr) << "the panel closed with the request";
    ASSERT_TRUE(Pass([&] {
        return HasArchive("000002 - first") && !m_pManager->GetLoadSaveRequest()->m_bPending;
    })) << "the server wrote no save";

    // The creature moves on.
    l_pCreature = ServerCreature();
    l_pCreature->SetPosition(l_vSaved.x + 2.0f, l_vSaved.y + 1.0f, l_vSaved.z, 0);
    ASSERT_FALSE(Near(l_pCreature->m_vPosition, l_vSaved));

    // The load panel lists the save on top; loading it brings the creature back.
    auto* l_pLoad = static_cast<CPanelLoadGame*>(App().ShowLoadGamePanel(1));
    ASSERT_NE(l_pLoad, nullptr);
    ASSERT_GE(l_pLoad->m_saveList.GetItemCount(), 1);
    EXPECT_STREQ(l_pLoad->GetRow(0)->GetSaveName().CStr(), "first");
    EXPECT_EQ(l_pLoad->m_saveList.GetValue(0), 2);
    l_pLoad->Confirm();
    ASSERT_NE(l_pLoad->GetPrompt(), nullptr) << "a load during play asks first";
    l_pLoad->GetPrompt()->CloseOnTopWithOk();
    ASSERT_TRUE(Pass(
        [&] {
            CQDSCreature* l_pBack = ServerCreature();
            return App().GetInternal()->m_pLoadGamePanel == nullptr && l_pBack != nullptr &&
                   Near(l_pBack->m_vPosition, l_vSaved) && App().GetPlayerCreature() != nullptr &&
                   App().GetModule() != nullptr && App().GetModule()->GetCurrentArea() != nullptr;
        },
        kJoinMs))
        << "the saved game did not come back: " << Situation(l_vSaved) << "; received " << ReceivedKeys();
    const Vector l_vClient = App().GetPlayerCreature()->GetPosition();
    EXPECT_NEAR(l_vClient.x, l_vSaved.x, 0.05f);
    EXPECT_NEAR(l_vClient.y, l_vSaved.y, 0.05f);
}

TEST_F(ClientSavesEndToEnd, APlayerTheGoblinKillsGetsTheDeathPanelAndRespawnRaisesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartSinglePlayer());
    CQDGuiInGame* l_pHud = App().GetGuiInGame();
    ASSERT_NE(l_pHud, nullptr);
    // One hit point, next to the goblin by the pillar.
    CQDSCreature* l_pCreature = ServerCreature();
    l_pCreature->m_nCurrentHitPoints = 1;
    l_pCreature->SetPosition(21.0f, 22.0f, 0.0f, 0);
    ASSERT_TRUE(Pass(
        [&] {
            CQDSCreature* l_pNow = ServerCreature();
            return l_pNow != nullptr && l_pNow->m_nCurrentHitPoints <= 0 && l_pHud->m_pDeathOptions != nullptr &&
                   l_pHud->m_pDeathOptions->IsOpen();
        },
        2 * kJoinMs))
        << "the player did not fall to the goblin with the death panel open; hit points "
        << (ServerCreature() != nullptr ? ServerCreature()->m_nCurrentHitPoints : -99) << "; received "
        << ReceivedKeys();
    CPanelDeathOptions* l_pDeath = l_pHud->m_pDeathOptions.get();
    l_pDeath->OnRespawnClicked();
    ASSERT_TRUE(Pass(
        [&] {
            CQDSCreature* l_pNow = ServerCreature();
            return l_pNow != nullptr && l_pNow->m_nCurrentHitPoints == l_pNow->GetMaxHitPoints(1) &&
                   (l_pHud->m_pDeathOptions == nullptr || !l_pHud->m_pDeathOptions->IsOpen());
        },
        kJoinMs))
        << "Respawn did not raise the player; hit points "
        << (ServerCreature() != nullptr ? ServerCreature()->m_nCurrentHitPoints : -99) << "; received "
        << ReceivedKeys();
}

}  // namespace
}  // namespace qdv::test::client_e2e
