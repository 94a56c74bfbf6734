// The real server behind the shell in a temporary installation: a dedicated server application
// made by the app manager, a clock the test moves, and a client of the test's own that joins over
// loopback and keeps the messages the server sends it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamerules/programkind.h"
#include "hostshell/hostserver.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "platform/os.h"
#include "net/qdmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

class HostTestClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = static_cast<int64_t>(microseconds);
        return true;
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(microseconds / 1000); }
    uint64_t microseconds = 5000000;
};

// A client of the test that talks to the server through real sockets and keeps the game messages
// it receives.
class HostLoopbackApp : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t* a_pBytes, uint32_t a_nLength, int) override
    {
        received.emplace_back(a_pBytes, a_pBytes + a_nLength);
        return 1;
    }
    // The texts of the server chat lines received (major 9, minor 5).
    std::vector<std::string> ServerChatLines() const
    {
        std::vector<std::string> l_out;
        for (const std::vector<uint8_t>& r_bytes : received) {
            if (r_bytes.size() > 3 && r_bytes[0] == 'P' && r_bytes[1] == 9 && r_bytes[2] == 5) {
                CQDMessage l_reader;
                l_reader.SetReadMessage(r_bytes.data() + 3, static_cast<uint32_t>(r_bytes.size() - 3), 0);
                l_out.emplace_back(l_reader.ReadString().CStr());
            }
        }
        return l_out;
    }
    std::vector<std::vector<uint8_t>> received;
};

class HostServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::os::SetClock(&m_clock);
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->ReadVersionInfo();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_DEDICATED_SERVER;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->m_nProgramKind = PROGRAM_KIND_DEDICATED_SERVER;
        m_pManager->m_bMultiplayer = true;
    }

    void TearDown() override
    {
        m_client.Shutdown();
        m_pManager->DestroyServerApp();
        g_pAppManager = nullptr;
        m_pManager.reset();
        m_pBase->m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        m_pBase.reset();
        ProgramKind = PROGRAM_KIND_CLIENT;
        qdv::os::SetClock(nullptr);
        TavClearQuitRequest();
    }

    void StartServer(const std::string& a_sPlayerIni)
    {
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", a_sPlayerIni));
        ASSERT_NE(m_pManager->CreateServerApp(), nullptr);
    }

    // Connects a client named a_sName and runs frames until the server has admitted it.
    void Join(const char* a_pName)
    {
        ASSERT_TRUE(m_client.Initialize(&m_clientApp));
        ASSERT_TRUE(m_client.OpenPort(kNetKindIp, 0, 0, 0));
        const int l_nPort = m_facade.GetGamePort();
        ASSERT_GT(l_nPort, 0);
        const int32_t l_nServer = m_client.GetInternal()->m_pSocketLayer->FindOrAddAddress(
            kNetKindIp, qdv::sock::kLoopbackAddress, nullptr, static_cast<uint16_t>(l_nPort));
        ASSERT_TRUE(m_client.ConnectToServerAt(l_nServer, l_nServer, a_pName, 0,
                                               m_pManager->GetServerApp()->GetBuildNumber(), "", 10, kNetRolePlayer));
        for (int i = 0; i < 400 && !(m_client.IsConnectedToServer() && m_facade.GetPlayerCount() > 0); ++i) {
            Frame();
        }
        ASSERT_TRUE(m_client.IsConnectedToServer());
        ASSERT_EQ(m_facade.GetPlayerCount(), 1);
    }

    void Frame()
    {
        m_pManager->RunServerFrame();
        m_client.ProcessReceivedPackets(true);
        m_client.UpdateTimers(kNetSideClient);
        m_clock.microseconds += 2000;
    }

    // Runs frames until the client has heard that the server ended its connection.
    bool ClientDropped()
    {
        for (int i = 0; i < 400 && m_client.IsConnectedToServer(); ++i) {
            Frame();
        }
        return !m_client.IsConnectedToServer();
    }

    std::string Log()
    {
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    HostTestClock m_clock;
    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    CHostServerFacade m_facade;
    HostLoopbackApp m_clientApp;
    CNetworkLayer m_client;
};

}  // namespace qdv::test
