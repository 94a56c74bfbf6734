// The command object's debugger link against a debugger program faked on loopback TCP, and a
// compiled script that asks for the debugger.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "serverapp/qdclienthost.h"
#include "scriptcommandsfixture.h"
#include "scriptcompiler/scriptcompiler.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavdebug.h"
#include "testsupport/textsources.h"

namespace qdv::test {
namespace {

using Clock = std::chrono::steady_clock;

// A listening socket on 127.0.0.1 (an ephemeral port unless one is asked for) and, once started, a
// thread that plays the debugger program: it accepts the game, records what the game sends until
// the game goes quiet, sends its own messages, and waits for the game to close. Every wait is
// bounded, so a game that never connects only costs the accept limit.
class FakeDebugger {
public:
    explicit FakeDebugger(uint16_t a_nPort = 0)
    {
        m_hListen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int l_nReuse = 1;
        ::setsockopt(m_hListen, SOL_SOCKET, SO_REUSEADDR, &l_nReuse, sizeof(l_nReuse));
        sockaddr_in l_address{};
        l_address.sin_family = AF_INET;
        l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        l_address.sin_port = htons(a_nPort);
        socklen_t l_nLength = sizeof(l_address);
        if (m_hListen >= 0 && ::bind(m_hListen, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)) == 0 &&
            ::listen(m_hListen, 1) == 0 &&
            ::getsockname(m_hListen, reinterpret_cast<sockaddr*>(&l_address), &l_nLength) == 0) {
            m_nPort = ntohs(l_address.sin_port);
        }
    }
    ~FakeDebugger()
    {
        Join();
        if (m_hListen >= 0) {
            ::close(m_hListen);
        }
    }
    FakeDebugger(const FakeDebugger&) = delete;
    FakeDebugger& operator=(const FakeDebugger&) = delete;

    // With a_bHangUp the connection is closed as soon as it is accepted.
    void Start(std::vector<std::string> a_replies, bool a_bHangUp = false)
    {
        m_thread = std::thread([this, a_replies, a_bHangUp]() { Serve(a_replies, a_bHangUp); });
    }
    void Join()
    {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // Whether a connection waits to be accepted right now. A connect completes in the kernel
    // before the game's call returns, so this needs no waiting.
    bool HasPendingConnection() const
    {
        pollfd l_listen{m_hListen, POLLIN, 0};
        return ::poll(&l_listen, 1, 0) == 1;
    }

    uint16_t m_nPort = 0;
    bool m_bAccepted = false;
    // What the game sent before the first reply and after each one.
    std::vector<std::string> m_received;
    bool m_bClosedByGame = false;

private:
    void Serve(const std::vector<std::string>& a_replies, bool a_bHangUp)
    {
        pollfd l_listen{m_hListen, POLLIN, 0};
        if (::poll(&l_listen, 1, 5000) != 1) {
            return;
        }
        const int l_hSocket = ::accept(m_hListen, nullptr, nullptr);
        if (l_hSocket < 0) {
            return;
        }
        m_bAccepted = true;
        if (!a_bHangUp) {
            m_received.push_back(ReadUntilQuiet(l_hSocket));
            for (const std::string& l_sReply : a_replies) {
                if (::send(l_hSocket, l_sReply.data(), l_sReply.size(), MSG_NOSIGNAL) !=
                    static_cast<ssize_t>(l_sReply.size())) {
                    break;
                }
                m_received.push_back(ReadUntilQuiet(l_hSocket));
            }
            char l_byte = 0;
            pollfd l_wait{l_hSocket, POLLIN, 0};
            m_bClosedByGame = ::poll(&l_wait, 1, 5000) == 1 && ::recv(l_hSocket, &l_byte, 1, 0) == 0;
        }
        ::close(l_hSocket);
    }

    // Bytes until the game has sent something and then stayed quiet for a moment, or it closed,
    // or the overall limit passed.
    static std::string ReadUntilQuiet(int a_hSocket)
    {
        std::string l_sBytes;
        const auto l_deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < l_deadline) {
            pollfd l_wait{a_hSocket, POLLIN, 0};
            if (::poll(&l_wait, 1, l_sBytes.empty() ? 50 : 200) != 1) {
                if (!l_sBytes.empty()) {
                    break;
                }
                continue;
            }
            char l_buffer[4096];
            const ssize_t l_nRead = ::recv(a_hSocket, l_buffer, sizeof(l_buffer), MSG_PEEK);
            if (l_nRead <= 0) {
                break;
            }
            ::recv(a_hSocket, l_buffer, static_cast<size_t>(l_nRead), 0);
            l_sBytes.append(l_buffer, static_cast<size_t>(l_nRead));
        }
        return l_sBytes;
    }

    int m_hListen = -1;
    std::thread m_thread;
};

// A port on loopback where nothing listens: one the system just handed out and took back.
uint16_t ClosedPort()
{
    FakeDebugger l_gone;
    return l_gone.m_nPort;
}

class DebuggerLinkTest : public ScriptCommandsTest {
protected:
    void TearDown() override
    {
        m_commands.CloseDebuggerLink();
        m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
        ScriptCommandsTest::TearDown();
    }
    void WriteSettings(const std::string& a_sLines)
    {
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Server Options]\n" + a_sLines));
    }
    std::string Settings() { return m_install.ReadFile("qdvplayer.ini"); }
    // Receives until something arrives or five seconds passed.
    std::string ReceiveSome()
    {
        uint8_t l_buffer[64];
        const auto l_deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < l_deadline) {
            int32_t l_nSize = sizeof(l_buffer);
            const int32_t l_bArrived = m_commands.ReceiveFromDebugger(l_buffer, l_nSize);
            EXPECT_GE(l_bArrived, 0);
            if (l_bArrived == 1) {
                return std::string(reinterpret_cast<char*>(l_buffer), static_cast<size_t>(l_nSize));
            }
        }
        return "<nothing>";
    }

    std::unique_ptr<CQDSModule> m_pModule;
};

TEST_F(DebuggerLinkTest, BytesTravelBothWaysAndALostPeerEndsTheSession)
{
    FakeDebugger l_debugger;
    ASSERT_NE(l_debugger.m_nPort, 0);
    WriteSettings("Debugger Port=" + std::to_string(l_debugger.m_nPort) + "\n");
    l_debugger.Start({"D42e"});

    ASSERT_EQ(m_commands.OpenDebuggerLink(), 1);
    // The address was not set: the loopback default is written back and used.
    EXPECT_NE(Settings().find("Debugger IP Address=127.0.0.1"), std::string::npos);
    const uint8_t l_aHello[] = {'G', '0', 'X', 'e'};
    // A second connect is refused and leaves the open link alone.
    EXPECT_EQ(m_commands.OpenDebuggerLink(), 0);
    EXPECT_EQ(m_commands.SendToDebugger(l_aHello, sizeof(l_aHello)), 1);
    EXPECT_EQ(ReceiveSome(), "D42e");
    // The game closes its end and the fake sees it.
    m_commands.CloseDebuggerLink();
    l_debugger.Join();
    ASSERT_EQ(l_debugger.m_received.size(), 2u);
    EXPECT_EQ(l_debugger.m_received[0], "G0Xe");
    EXPECT_TRUE(l_debugger.m_bClosedByGame);

    // A closed link takes nothing, and reading it gives the end message at once.
    EXPECT_EQ(m_commands.SendToDebugger(l_aHello, sizeof(l_aHello)), 0);
    EXPECT_EQ(ReceiveSome(), "D0Xe");

    // A debugger that hangs up: the next receive is the end message.
    FakeDebugger l_rude;
    WriteSettings("Debugger Port=" + std::to_string(l_rude.m_nPort) + "\n");
    l_rude.Start({}, true);
    ASSERT_EQ(m_commands.OpenDebuggerLink(), 1);
    l_rude.Join();
    EXPECT_EQ(ReceiveSome(), "D0Xe");
}

TEST_F(DebuggerLinkTest, AMissingPortIsWrittenBackAs5122AndUsed)
{
    WriteSettings("");
    // Another program may hold 5122 on this machine; the connection is then only checked when
    // the port is ours.
    FakeDebugger l_debugger(5122);
    if (l_debugger.m_nPort == 5122) {
        l_debugger.Start({});
    }
    const int32_t l_bConnected = m_commands.OpenDebuggerLink();
    m_commands.CloseDebuggerLink();
    l_debugger.Join();
    EXPECT_NE(Settings().find("Debugger Port=5122"), std::string::npos);
    if (l_debugger.m_nPort == 5122) {
        EXPECT_EQ(l_bConnected, 1);
        EXPECT_TRUE(l_debugger.m_bAccepted);
    }
}

TEST_F(DebuggerLinkTest, SettingsThatNameNoUsableEndpointConnectNothing)
{
    const std::string l_aSettings[] = {
        "Debugger Port=" + std::to_string(ClosedPort()) + "\n",
        "Debugger Port=0\n",
        "Debugger Port=99999\n",
        "Debugger Port=5122\nDebugger IP Address=not.a.dotted.address\n",
    };
    for (const std::string& l_sSettings : l_aSettings) {
        SCOPED_TRACE(l_sSettings);
        WriteSettings(l_sSettings);
        EXPECT_EQ(m_commands.OpenDebuggerLink(), 0);
        uint8_t l_byte = 0;
        EXPECT_EQ(m_commands.SendToDebugger(&l_byte, 1), 0);
    }
}

// The client of the process as the debugger link sees it: how often it showed and hid the panel
// that holds the game.
class WaitPanelClient : public CQDClientHost {
public:
    bool IsMultiplayer() override { return false; }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t*, uint32_t, int) override { return 0; }
    void UpdateMainWindowTitle() override {}
    void SaveScreenshot(const CTavString&, int32_t) override {}
    void ShowDebuggerWaitPanel() override { ++m_nShown; }
    void HideDebuggerWaitPanel() override { ++m_nHidden; }
    bool IsFullScreen() override { return false; }

    int m_nShown = 0;
    int m_nHidden = 0;
};

TEST_F(DebuggerLinkTest, TheClientHoldsTheGameBehindItsWaitPanelWhileTheLinkIsUp)
{
    auto l_pOwned = std::make_unique<WaitPanelClient>();
    WaitPanelClient* l_pClient = l_pOwned.get();
    m_manager.TakeClientApp(std::move(l_pOwned));
    // Nothing answers and no debug-server program is configured: no panel.
    WriteSettings("Debugger Port=" + std::to_string(ClosedPort()) + "\n");
    EXPECT_EQ(m_commands.OpenDebuggerLink(), 0);
    EXPECT_EQ(l_pClient->m_nShown, 0);

    FakeDebugger l_debugger;
    WriteSettings("Debugger Port=" + std::to_string(l_debugger.m_nPort) + "\n");
    l_debugger.Start({});
    ASSERT_EQ(m_commands.OpenDebuggerLink(), 1);
    EXPECT_EQ(l_pClient->m_nShown, 1);
    EXPECT_EQ(l_pClient->m_nHidden, 0);
    m_commands.CloseDebuggerLink();
    l_debugger.Join();
    EXPECT_EQ(l_pClient->m_nHidden, 1);
}

// Scripts compiled against a small declaration set: the debugger request and an integer print.
class DebuggedScriptTest : public DebuggerLinkTest {
protected:
    void SetUp() override
    {
        DebuggerLinkTest::SetUp();
        ASSERT_TRUE(m_install.MakeDir("override"));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        std::string l_sDeclarations = "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n"
                                      "#define ENGINE_STRUCTURE_1 event\n#define ENGINE_STRUCTURE_2 location\n"
                                      "#define ENGINE_STRUCTURE_3 talent\n#define ENGINE_STRUCTURE_4 itemproperty\n";
        for (int32_t i = 0; i <= 578; ++i) {
            l_sDeclarations += i == 4     ? "void PrintInteger(int nValue, int nFlag = 0);\n"
                               : i == 578 ? "void DebugBreak();\n"
                                          : "void Unused" + std::to_string(i) + "();\n";
        }
        m_sources.Add("debugspec", l_sDeclarations);
        m_sources.Add("askdebugger", "void main()\n{\n    int nA = 41;\n    DebugBreak();\n    PrintInteger(nA + 1);\n}\n");
        m_compiler.SetSourceLoader(&m_sources);
        m_compiler.SetGenerateDebuggerOutput(1);
        m_compiler.SetIdentifierSpecification("debugspec");
        ASSERT_EQ(m_compiler.CompileFile("askdebugger"), 0) << m_compiler.GetLastError().CStr();

        m_pModule = std::make_unique<CQDSModule>(CTavString("debugged"), 0);
        m_app.GetInternal()->m_nModuleId = m_pModule->m_idSelf;
        m_pModule->m_bScriptDebugAllowed = 1;
        m_vm.m_bEnableDebugger = 1;
    }
    // Runs the script; true when it ran to its end (its print reached the log).
    bool RunToTheEnd()
    {
        const size_t l_nBefore = Log().size();
        EXPECT_EQ(m_vm.RunScript("askdebugger", NewCreature()->m_idSelf, 1), 1);
        return Log().substr(l_nBefore) == "42\n";
    }
    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    TextSources m_sources;
    CScriptCompiler m_compiler;
};

TEST_F(DebuggedScriptTest, ADebuggerThatContinuesOrVanishesLetsTheScriptRunOn)
{
    FakeDebugger l_debugger;
    WriteSettings("Debugger Port=" + std::to_string(l_debugger.m_nPort) + "\n");
    l_debugger.Start({"D41e"});
    EXPECT_TRUE(RunToTheEnd());
    l_debugger.Join();
    ASSERT_EQ(l_debugger.m_received.size(), 2u);
    // The machine showed the stopped script (it names its variable) before it was told to go on.
    EXPECT_NE(l_debugger.m_received[0].find("nA"), std::string::npos);
    EXPECT_TRUE(l_debugger.m_bClosedByGame);

    FakeDebugger l_rude;
    WriteSettings("Debugger Port=" + std::to_string(l_rude.m_nPort) + "\n");
    l_rude.Start({}, true);
    EXPECT_TRUE(RunToTheEnd());
    l_rude.Join();
    EXPECT_TRUE(l_rude.m_bAccepted);

    // Nothing listening: no debugger, and the script goes on.
    WriteSettings("Debugger Port=" + std::to_string(ClosedPort()) + "\n");
    EXPECT_TRUE(RunToTheEnd());
}

TEST_F(DebuggedScriptTest, NoConnectionUnlessBothTheMachineAndTheModuleAllowIt)
{
    FakeDebugger l_debugger;
    WriteSettings("Debugger Port=" + std::to_string(l_debugger.m_nPort) + "\n");
    struct Case {
        const char* m_pName;
        int32_t m_bEnabled;
        uint8_t m_bModuleAllows;
    };
    const Case l_cases[] = {
        {"debugger not enabled", 0, 1},
        {"module forbids", 1, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        m_vm.m_bEnableDebugger = l_case.m_bEnabled;
        m_pModule->m_bScriptDebugAllowed = l_case.m_bModuleAllows;
        EXPECT_TRUE(RunToTheEnd());
        EXPECT_FALSE(l_debugger.HasPendingConnection());
    }
}

}  // namespace
}  // namespace qdv::test
