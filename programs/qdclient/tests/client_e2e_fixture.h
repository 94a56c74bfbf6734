// The end-to-end fixture of the game client: the real dedicated server as its own process on the
// demo installation, the client library joined to it over loopback UDP through its own network
// layer, a scripted player in the same game as the witness, every received message captured.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <iostream>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "math3d/vector.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "platform/window.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavversion.h"
#include "net/tavapp.h"
#include "clientfrontend/qdfrontend.h"
#include "testsupport/childprocess.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test::client_e2e {

namespace fs = std::filesystem;

constexpr const char* kPassword = "letmein";
// The server admits game masters only with a password of their own.
constexpr const char* kGameMasterPassword = "masterkey";
// How long a step may take at most: the cases wait for the event a step ends with, and a machine
// loaded by a parallel build may take several times as long as an idle one.
constexpr int kJoinMs = 20000;
constexpr int kStepMs = 20000;
constexpr uint32_t kLoopback = 0x7F000001u;
constexpr uint32_t kInvalidId = 0x7f000000u;
// The server sends its object ids with the top bit set; the scripted player keeps them without.
constexpr uint32_t kSentIdBit = 0x80000000u;

inline std::string ReadText(const std::string& a_sPath)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    std::stringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

class ClientEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules")) << "the rules tables of data/rules";
        m_sGame = m_install.Path("game");
        ASSERT_TRUE(CopyDemoInstallation(QDV_QDDEMOBUILD_PATH, QDV_SOURCE_DIR, m_sGame))
            << "qddemobuild made no demo installation";
        // The client plays from an installation of its own, the same content as the server's.
        ASSERT_TRUE(CopyDemoInstallation(QDV_QDDEMOBUILD_PATH, QDV_SOURCE_DIR, m_install.Root()));
        // The cases bring their own characters: the demo's ready one stays out of the client's vault
        // (the server's copy keeps it for the cases that play it).
        fs::remove(m_install.Path("localvault/demo_hero.bic"));
    }

    void TearDown() override
    {
        m_watcher.reset();
        StopClient();
        m_server.Stop();
        if (HasFailure()) {
            std::cerr << ServerLog() << "\nclient log:\n" << ClientLog() << "\n";
        }
    }

    // With the flag the game-master password is not on the command line: qdhost reads it from
    // its environment, as the test has set it.
    void StartServer(bool a_bGameMasterPasswordFromEnvironment = false)
    {
        std::vector<std::string> l_arguments = {"-playerpassword", kPassword, "-elc", "0", "-publicserver", "0",
                                                "-module", "demo"};
        if (!a_bGameMasterPasswordFromEnvironment) {
            l_arguments.insert(l_arguments.end(), {"-dmpassword", kGameMasterPassword});
        }
        std::string l_sError;
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame, l_arguments, kJoinMs, m_nPort, l_sError))
            << "qdhost did not run the module: " << l_sError;
    }

    // The scripted witness: joined, its character uploaded and its creature in the entry area.
    void EnterWatcher(const char* a_pName)
    {
        m_watcher = std::make_unique<ScriptedClient>(&m_rules);
        ScriptedClient& r_client = *m_watcher;
        ASSERT_TRUE(r_client.Connect(m_nPort, a_pName, kPassword, kJoinMs)) << r_client.Error();
        ASSERT_TRUE(r_client.UploadCharacter(CharacterFileBytes({a_pName, "Tester", 30, 20, 0})));
        ASSERT_TRUE(r_client.WaitFor([&] { return r_client.ReceivedMessage(2, 5); }, kStepMs))
            << "the witness was not admitted";
        ASSERT_TRUE(r_client.ReportModuleReady());
        ASSERT_TRUE(r_client.WaitFor([&] { return r_client.AreaMessages() > 0; }, kStepMs))
            << "no area for the witness";
        ASSERT_TRUE(r_client.ReportAreaLoaded());
        ASSERT_TRUE(r_client.WaitFor(
            [&] {
                const SeenObject* l_pOwn = r_client.Object(r_client.OwnCreature());
                return l_pOwn != nullptr && l_pOwn->present && r_client.Area() != ScriptedClient::kInvalidId;
            },
            kStepMs))
            << "the witness's creature never arrived";
    }

    // The game client as the program makes it, without windows: its start-up over the client's own
    // installation folder, in a networked game, with every received message captured.
    void StartClient()
    {
        ResetClientProgram();
        GetClientProgram().m_bHeadless = true;
        // Nobody is at the screen, as for the headless program: a "+connect" join plays the
        // vault's first character on the selection panel. Cases that choose there clear it.
        GetClientProgram().m_bUnattended = true;
        qdv::window::SetDisplayModes(&m_desktop);
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->ReadVersionInfo();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pManager->m_bMultiplayer = true;
        SetClientConnectionKind(CQDClientApp::kConnectionKindPlayer);
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        const std::string l_sPort = std::to_string(FreeUdpPort());
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Profile]\nClient Port=" + l_sPort + "\n"));
        App().StartInputCapture(CTavString("received"));
        ASSERT_EQ(App().Initialize(), 0) << "the client did not start";
        m_bClientStarted = true;
        App().PostInitialize();
        App().SetNetworkActive(1);
    }

    void StopClient()
    {
        if (m_pManager == nullptr) {
            return;
        }
        if (m_bClientStarted) {
            if (App().GetNetworkLayer() != nullptr && App().GetNetworkLayer()->IsConnectedToServer()) {
                App().GetNetworkLayer()->DisconnectFromServer();
                for (int i = 0; i < 5; ++i) {
                    ProgramPass();
                }
            }
            App().Shutdown();
            App().Uninitialize();
        }
        m_pManager.reset();
        g_pAppManager = nullptr;
        ResetClientProgram();
        qdv::window::SetDisplayModes(nullptr);
        g_pTavBase = nullptr;
        m_pBase.reset();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDCMessage& Message() { return *App().GetClientMessage(); }

    // The join as "+connect" makes it with nobody at the screen: the connect panel joins the server,
    // the character selection it opens plays the first character of the local vault, the module
    // and its area load behind the load screen until play begins.
    void JoinThroughFrontEnd(const char* a_pName)
    {
        const std::vector<uint8_t> l_character = CharacterFileBytes({a_pName, "Tester", 30, 20, 0});
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/" + ToLower(a_pName) + ".bic",
                                        std::string(l_character.begin(), l_character.end())));
        CQDClientConnectTarget* l_pTarget = App().GetConnectTarget();
        l_pTarget->SetAddress(CTavString(("127.0.0.1:" + std::to_string(m_nPort)).c_str()));
        l_pTarget->SetPassword(CTavString(kPassword));
        App().StartShell();
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_NE(l_pFrontEnd, nullptr);
        ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; }, kJoinMs))
            << "the front end's join stopped in state " << l_pFrontEnd->GetJoinState() << "; received "
            << ReceivedKeys();
    }

    static std::string ToLower(std::string a_sText)
    {
        for (char& r_c : a_sText) {
            r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
        }
        return a_sText;
    }

    // The installation's client settings for a client program of its own: a free client port.
    void WriteClientSettings(const char* a_pPlayer)
    {
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Profile]\nClient Port=" + std::to_string(FreeUdpPort()) +
                                                             "\nPlayer Name=" + a_pPlayer + "\n"));
        const std::vector<uint8_t> l_character = CharacterFileBytes({a_pPlayer, "Tester", 30, 20, 0});
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/" + ToLower(a_pPlayer) + ".bic",
                                        std::string(l_character.begin(), l_character.end())));
    }
    // The environment of a client program: its single-instance lock and settings in the installation.
    std::vector<std::string> ClientEnvironment(const std::vector<std::string>& a_extra = {}) const
    {
        std::vector<std::string> l_environment = {"XDG_RUNTIME_DIR=" + m_install.Root(),
                                                  "XDG_CONFIG_HOME=" + m_install.Root()};
        l_environment.insert(l_environment.end(), a_extra.begin(), a_extra.end());
        return l_environment;
    }

    // One pass of the program's main loop, as the program runs it: the client's frame between the
    // clearing of the buffers and their swap, which finishes the frame (without it the software
    // rasterizer falls seconds behind the frames handed to it, and a later frame waits for them
    // all), or a waiting message or window event instead.
    static void ProgramPass()
    {
        int64_t l_nExitCode = 0;
        RunMainLoopPass(l_nExitCode);
    }

    // The least time of a pass, as a headless qdclient paces its frames under test
    // (QDCLIENT_LEAST_FRAME_MS, set by CTest for the end-to-end tests); else 2 ms between passes.
    static std::chrono::milliseconds LeastPass()
    {
        static const std::chrono::milliseconds s_least = [] {
            const char* l_pValue = std::getenv("QDCLIENT_LEAST_FRAME_MS");
            const long l_nMs = l_pValue != nullptr ? std::strtol(l_pValue, nullptr, 10) : 0;
            return std::chrono::milliseconds(l_nMs > 0 && l_nMs <= 1000 ? l_nMs : 0);
        }();
        return s_least;
    }

    // Runs client frames (the witness's too) until the condition holds or the time is up.
    bool Play(const std::function<bool()>& a_condition, int a_nMilliseconds = kStepMs)
    {
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
        for (;;) {
            const auto l_passStart = std::chrono::steady_clock::now();
            ProgramPass();
            if (m_watcher != nullptr) {
                m_watcher->Pump();
            }
            if (a_condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= l_end) {
                return false;
            }
            std::this_thread::sleep_until(std::max(l_passStart + LeastPass(),
                                                   std::chrono::steady_clock::now() + std::chrono::milliseconds(2)));
        }
    }

    // Every server message the client received so far, from its capture file.
    std::vector<CQDPlaybackRecord> Received()
    {
        std::vector<CQDPlaybackRecord> l_messages;
        CTavFile* l_pFile = App().GetCaptureFile();
        if (l_pFile == nullptr) {
            return l_messages;
        }
        l_pFile->Flush();
        CTavFile l_copy(CTavString("HD0:received"), 10, "rb");
        if (!l_copy.IsOpen()) {
            return l_messages;
        }
        std::deque<CQDPlaybackRecord> l_records;
        CQDClientAppInternal::ReadInputCaptureFile(l_copy, l_records);
        for (CQDPlaybackRecord& r_record : l_records) {
            if (r_record.m_cKind == 'M' && r_record.m_bOnlineServices == 0) {
                l_messages.push_back(std::move(r_record));
            }
        }
        return l_messages;
    }

    bool HasReceived(uint8_t a_nMajor, uint8_t a_nMinor)
    {
        for (const CQDPlaybackRecord& r_message : Received()) {
            if (r_message.m_aBytes.size() >= 3 && r_message.m_aBytes[0] == 'P' && r_message.m_aBytes[1] == a_nMajor &&
                r_message.m_aBytes[2] == a_nMinor) {
                return true;
            }
        }
        return false;
    }

    std::string ReceivedKeys()
    {
        std::string l_sText;
        for (const CQDPlaybackRecord& r_message : Received()) {
            if (r_message.m_aBytes.size() >= 3) {
                l_sText += std::to_string(r_message.m_aBytes[1]) + "." + std::to_string(r_message.m_aBytes[2]) + " ";
            }
        }
        return l_sText;
    }

    // Writes a payload through the client's message object and hands it to the core sender.
    bool SendPayload(uint8_t a_nMajor, uint8_t a_nMinor, const std::function<void(CQDCMessage&)>& a_write)
    {
        CQDCMessage& r_message = Message();
        r_message.CreateWriteMessage(64, -1);
        a_write(r_message);
        uint8_t* l_pBuffer = nullptr;
        uint32_t l_nSize = 0;
        return r_message.GetWriteMessage(&l_pBuffer, &l_nSize) != 0 &&
               r_message.SendPlayerMessage(a_nMajor, a_nMinor, l_pBuffer, l_nSize) != 0;
    }

    std::string ClientLog()
    {
        if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
            g_pTavBase->m_pDebug->FlushLogFile();
        }
        std::string l_sText;
        std::error_code l_error;
        for (const auto& r_entry : fs::directory_iterator(m_install.Path("logs"), l_error)) {
            if (r_entry.path().filename().string().rfind("qdgameLog", 0) == 0) {
                l_sText += ReadText(r_entry.path().string());
            }
        }
        return l_sText;
    }

    std::string ServerLog() const
    {
        std::string l_sText = "console:\n" + m_server.Output();
        std::error_code l_error;
        for (const auto& r_entry : fs::recursive_directory_iterator(m_sGame, l_error)) {
            const bool l_bLogs = r_entry.path().parent_path().filename().string().rfind("logs", 0) == 0;
            if (r_entry.path().extension() == ".txt" && l_bLogs) {
                l_sText += "log " + r_entry.path().filename().string() + ":\n" + ReadText(r_entry.path().string());
            }
        }
        return l_sText;
    }

    static uint32_t CreatureNamed(const ScriptedClient& a_client, const std::string& a_sName)
    {
        for (const auto& r_entry : a_client.Objects()) {
            const std::string& r_sName = r_entry.second.name;
            if (r_entry.second.type == 5 && (r_sName == a_sName || r_sName.rfind(a_sName + " ", 0) == 0)) {
                return r_entry.first;
            }
        }
        return 0;
    }

    // ---- The game-master join ----
    // The join of a game-master client ("-dmc"): its connection asks for game-master rights with the
    // server's game-master password, and the selection panel plays the first character of the
    // game-master vault ("DMVAULT:") as a game master's character, then loads module and area as a
    // player's join does. Afterwards the network layer reports the game-master login.
    // With the flag the password is the client's environment's, as the program takes it.
    void JoinAsGameMaster(const char* a_pName, bool a_bPasswordFromEnvironment = false)
    {
        const std::vector<uint8_t> l_character = CharacterFileBytes({a_pName, "Master", 30, 20, 0});
        ASSERT_TRUE(m_install.MakeDir("dmvault"));
        ASSERT_TRUE(m_install.WriteFile("dmvault/" + ToLower(a_pName) + ".bic",
                                        std::string(l_character.begin(), l_character.end())));
        App().SetDungeonMasterClient(1);
        CQDClientConnectTarget* l_pTarget = App().GetConnectTarget();
        l_pTarget->SetAddress(CTavString(("127.0.0.1:" + std::to_string(m_nPort)).c_str()));
        if (a_bPasswordFromEnvironment) {
            ApplyEnvironmentPassword();
        } else {
            l_pTarget->SetPassword(CTavString(kGameMasterPassword));
        }
        App().StartShell();
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_NE(l_pFrontEnd, nullptr);
        ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; }, kJoinMs))
            << "the game master's join stopped in state " << l_pFrontEnd->GetJoinState() << "; received "
            << ReceivedKeys();
        ASSERT_NE(App().GetNetworkLayer()->GetGameMasterState(), 0)
            << "the server did not log the client in as a game master";
    }

    RulesTables m_rules;
    TempInstall m_install;
    std::string m_sGame;
    ServerProcess m_server;
    uint16_t m_nPort = 0;
    std::unique_ptr<ScriptedClient> m_watcher;
    qdv::window::ListedDisplayModes m_desktop{{{1024, 768, 32, 60}}};
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    bool m_bClientStarted = false;
};

}  // namespace qdv::test::client_e2e
