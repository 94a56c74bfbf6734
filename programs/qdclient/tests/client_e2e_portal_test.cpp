// The move through a portal between two real servers: the first runs a demo whose flagstones send
// whoever steps on them to the second server; the client asks its player once, naming the host,
// and only with the player's word carries the character over.
#include "client_e2e_fixture.h"

#include "clientapp/qdclientconnection.h"
#include "clientgui/panelokcancel.h"
#include "clientgui/panelportal.h"
#include "clienthud/qdguiingame.h"

namespace qdv::test::client_e2e {
namespace {

class ClientPortal : public ClientEndToEnd {
protected:
    void TearDown() override
    {
        ClientEndToEnd::TearDown();
        m_destination.Stop();
        if (HasFailure()) {
            std::cerr << "destination console:\n" << m_destination.Output() << "\nportal server logs:\n";
            std::error_code l_error;
            for (const auto& r_entry : fs::recursive_directory_iterator(m_install.Path("portalgame"), l_error)) {
                if (r_entry.path().extension() == ".txt" &&
                    r_entry.path().parent_path().filename().string().rfind("logs", 0) == 0) {
                    std::cerr << ReadText(r_entry.path().string()) << "\n";
                }
            }
        }
    }

    // The destination: the plain demo, open without a password.
    void StartDestination()
    {
        std::string l_sError;
        ASSERT_TRUE(m_destination.StartServing(QDV_QDHOST_PATH, m_sGame,
                                               {"-elc", "0", "-publicserver", "0", "-module", "demo"}, kJoinMs,
                                               m_nDestinationPort, l_sError))
            << "the destination did not run: " << l_sError;
    }

    // The first server: the demo built again with the flagstones sending players to the destination,
    // straight away or through the portal panel.
    void StartPortalServer(bool a_bPanel)
    {
        const std::string l_sFolder = m_install.Path("portalgame");
        const std::string l_sSource(QDV_SOURCE_DIR);
        std::vector<std::string> l_command = {QDV_QDDEMOBUILD_PATH, "--portal",
                                              "127.0.0.1:" + std::to_string(m_nDestinationPort)};
        if (a_bPanel) {
            l_command.push_back("--portal-panel");
        }
        for (const std::string& r_arg : {l_sFolder, l_sSource + "/data/demo", l_sSource + "/data/rules",
                                         l_sSource + "/data/host/dialog.txt"}) {
            l_command.push_back(r_arg);
        }
        ASSERT_TRUE(RunTool(l_command)) << "qddemobuild made no portal demo";
        std::string l_sError;
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, l_sFolder,
                                          {"-playerpassword", kPassword, "-elc", "0", "-publicserver", "0", "-module",
                                           "demo"},
                                          kJoinMs, m_nPort, l_sError))
            << "the portal server did not run: " << l_sError;
    }

    CQDClientConnection& Connection() { return *App().CreateConnectionStateMachine(); }

    std::string ServerPortOfClient()
    {
        const std::string l_sAddress = App().GetNetworkLayer()->GetServerAddressText().CStr();
        const size_t l_nColon = l_sAddress.rfind(':');
        return l_nColon == std::string::npos ? std::string() : l_sAddress.substr(l_nColon + 1);
    }

    // Joined to the portal server, the client's creature walks onto the flagstones.
    void WalkOntoTheFlagstones(bool a_bPanel)
    {
        ASSERT_NO_FATAL_FAILURE(StartDestination());
        ASSERT_NO_FATAL_FAILURE(StartPortalServer(a_bPanel));
        ASSERT_NO_FATAL_FAILURE(StartClient());
        ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
        ASSERT_EQ(ServerPortOfClient(), std::to_string(m_nPort));
        CQDCArea* l_pArea = App().GetModule()->GetCurrentArea();
        ASSERT_NE(l_pArea, nullptr);
        ASSERT_TRUE(Message().SendMoveToPoint(l_pArea->m_idSelf, Vector{12.0f, 7.0f, 0.0f}, 0, 1, 0, 1, kInvalidId));
    }
    // A direct move: the question of the move comes up, naming the host.
    void StepOntoTheFlagstones()
    {
        ASSERT_NO_FATAL_FAILURE(WalkOntoTheFlagstones(false));
        ASSERT_TRUE(Play([&] { return Connection().GetState() == CQDClientConnection::kDirectQuestion; }, kStepMs))
            << "no question of a move came up; the transfer is in state " << Connection().GetState()
            << "; received " << ReceivedKeys();
        ASSERT_NE(Connection().GetQuestion(), nullptr);
        EXPECT_NE(std::string(Connection().GetQuestion()->m_label.m_text.GetAllText().CStr()).find("127.0.0.1"), std::string::npos)
            << "the question does not name the host: " << Connection().GetQuestion()->m_label.m_text.GetAllText().CStr();
    }

    ServerProcess m_destination;
    uint16_t m_nDestinationPort = 0;
};

TEST_F(ClientPortal, WithThePlayersWordTheCharacterMovesToTheOtherServerAndEntersTheYard)
{
    ASSERT_NO_FATAL_FAILURE(StepOntoTheFlagstones());
    CPanelOkCancel* l_pQuestion = Connection().GetQuestion();
    l_pQuestion->CloseOnTopWithOk();
    EXPECT_EQ(Connection().GetQuestion(), nullptr) << "the answered question is gone";

    CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
    int l_nQuestions = 0;
    bool l_bAsking = false;
    ASSERT_TRUE(Play(
        [&] {
            // Every question that comes up again counts, wherever it lives.
            const bool l_bAskingNow = Connection().GetQuestion() != nullptr;
            if (l_bAskingNow && !l_bAsking) {
                ++l_nQuestions;
            }
            l_bAsking = l_bAskingNow;
            CQDCModule* l_pModule = App().GetModule();
            CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
            return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying &&
                   ServerPortOfClient() == std::to_string(m_nDestinationPort) && l_pArea != nullptr &&
                   l_pArea->m_cResRef.GetResRefStr() == CTavString("demo_yard");
        },
        2 * kJoinMs))
        << "the client did not arrive in the destination's yard; the front end is in state "
        << l_pFrontEnd->GetJoinState() << ", the transfer in state " << Connection().GetState();
    EXPECT_EQ(l_nQuestions, 0) << "the player was asked more than once";
    // The destination text names a place: it never becomes the text the client answers a password
    // request with.
    EXPECT_STRNE(App().GetInternal()->m_sServerText.CStr(), CQDClientConnection::kTargetPlaceholder);
    EXPECT_EQ(Connection().GetState(), CQDClientConnection::kIdle);

    // The destination has the character: another player there sees her.
    ScriptedClient l_witness(&m_rules);
    ASSERT_TRUE(l_witness.Connect(m_nDestinationPort, "Bob", "", kJoinMs)) << l_witness.Error();
    ASSERT_TRUE(l_witness.UploadCharacter(CharacterFileBytes({"Bob", "Tester", 30, 20, 0})));
    ASSERT_TRUE(l_witness.WaitFor([&] { return l_witness.ReceivedMessage(2, 5); }, kStepMs));
    ASSERT_TRUE(l_witness.ReportModuleReady());
    ASSERT_TRUE(l_witness.WaitFor([&] { return l_witness.AreaMessages() > 0; }, kStepMs));
    ASSERT_TRUE(l_witness.ReportAreaLoaded());
    EXPECT_TRUE(Play(
        [&] {
            l_witness.Pump();
            return CreatureNamed(l_witness, "Ada") != 0;
        },
        kStepMs))
        << "the destination's other player never saw the moved character";
    // The password of the first server went nowhere else: the destination's log never shows it.
    EXPECT_EQ(m_destination.Output().find(kPassword), std::string::npos);
}

// Not a direct move: the portal panel comes up with what the destination tells about itself, and
// Cancel gives the move up (the first server hears 42/2 false) and the player stays.
TEST_F(ClientPortal, ThePortalPanelShowsTheDestinationAndCancelKeepsThePlayerWhereItWas)
{
    ASSERT_NO_FATAL_FAILURE(WalkOntoTheFlagstones(true));
    ASSERT_TRUE(Play(
        [&] {
            CQDGuiInGame* l_pGui = App().GetGuiInGame();
            CPanelPortal* l_pPanel = l_pGui != nullptr ? l_pGui->m_pPortalPanel.get() : nullptr;
            return Connection().GetState() == CQDClientConnection::kPortalPanel && l_pPanel != nullptr &&
                   l_pPanel->IsOpen() && std::string(l_pPanel->m_sInformation.CStr()).find("demo") != std::string::npos;
        },
        kStepMs))
        << "the portal panel never showed the destination; the transfer is in state " << Connection().GetState()
        << "; received " << ReceivedKeys();
    EXPECT_EQ(Connection().GetQuestion(), nullptr) << "no direct question on a move through the panel";
    CPanelPortal* l_pPanel = App().GetGuiInGame()->m_pPortalPanel.get();
    l_pPanel->OnCancelClicked();
    EXPECT_EQ(App().GetGuiInGame()->m_pPortalPanel, nullptr) << "the closed portal panel is deleted";
    EXPECT_EQ(Connection().GetState(), CQDClientConnection::kIdle);
    const auto l_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    Play([&] { return std::chrono::steady_clock::now() >= l_until; }, 3000);
    EXPECT_EQ(App().GetFrontEnd()->GetJoinState(), CQDFrontEnd::kPlaying);
    EXPECT_EQ(ServerPortOfClient(), std::to_string(m_nPort));
    ASSERT_NE(App().GetModule(), nullptr);
    ASSERT_NE(App().GetModule()->GetCurrentArea(), nullptr);
    EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_cResRef.GetResRefStr(), CTavString("demo_yard"));
}

TEST_F(ClientPortal, RefusingTheMoveLeavesThePlayerWhereItWas)
{
    ASSERT_NO_FATAL_FAILURE(StepOntoTheFlagstones());
    Connection().GetQuestion()->CloseOnTopWithCancel();
    EXPECT_EQ(Connection().GetState(), CQDClientConnection::kIdle);
    // Some frames later the client still plays on the first server.
    const auto l_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    Play([&] { return std::chrono::steady_clock::now() >= l_until; }, 3000);
    EXPECT_EQ(App().GetFrontEnd()->GetJoinState(), CQDFrontEnd::kPlaying);
    EXPECT_EQ(ServerPortOfClient(), std::to_string(m_nPort));
    ASSERT_NE(App().GetModule(), nullptr);
    ASSERT_NE(App().GetModule()->GetCurrentArea(), nullptr);
    EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_cResRef.GetResRefStr(), CTavString("demo_yard"));
    EXPECT_EQ(App().GetInternal()->m_nPendingDataLength, 0u) << "no character file was asked for";
}

}  // namespace
}  // namespace qdv::test::client_e2e
